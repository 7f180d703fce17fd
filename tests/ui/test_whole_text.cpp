// The formula bar's whole-text store beside a QTextDocument edited through
// QTextCursor: random edits, edit blocks, undo and redo go to both, and the
// texts, the carets, the anchors, the undo and redo availability and the
// reported changes must agree after every step.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cstdlib>
#include <random>
#include <string>

#include "XWholeText.h"
#include "test_seed.h"

namespace {

// The document's text with '\n' between its paragraphs.
QString rawText(const QTextDocument& d)
{
    QString t = d.toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return t;
}

// A document and the store beside it, and a copy of the store's text kept
// up to date by its reported changes alone.
struct Pair
{
    explicit Pair(const QString& start)
        : whole([this](int from, int removed, int added) {
              shadow.replace(from, removed, whole.text().mid(from, added));
          })
    {
        doc.setPlainText(start);
        whole.setPlainText(start);
        cursor = QTextCursor(&doc);
    }
    QTextDocument doc;
    QTextCursor cursor;
    QString shadow;
    XWholeText whole;
};

::testing::AssertionResult same(const Pair& p)
{
    const QString a = p.whole.text(), b = rawText(p.doc);
    if (a != b) {
        int at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        const auto shown = [at](const QString& s) {
            return s.mid(at, 30).replace('\n', QStringLiteral("\\n")).toStdString();
        };
        return ::testing::AssertionFailure() << "texts of " << a.size() << " and " << b.size() << " differ from "
                                             << at << ": store \"" << shown(a) << "\", document \"" << shown(b)
                                             << "\"";
    }
    if (p.shadow != a)
        return ::testing::AssertionFailure() << "the reported changes give another text";
    if (p.whole.position() != p.cursor.position() || p.whole.anchor() != p.cursor.anchor())
        return ::testing::AssertionFailure() << "selections differ: store " << p.whole.anchor() << ".."
                                             << p.whole.position() << ", document " << p.cursor.anchor() << ".."
                                             << p.cursor.position();
    if (p.whole.isUndoAvailable() != p.doc.isUndoAvailable() || p.whole.isRedoAvailable() != p.doc.isRedoAvailable())
        return ::testing::AssertionFailure() << "undo/redo availability differs";
    return ::testing::AssertionSuccess();
}

// A short text to type or paste: mostly one character, now and then a few
// with line breaks of each kind.
QString someText(std::mt19937& rng)
{
    static const char* const pieces[] = {"a", "b", "7", " ", "\t", "x", "(", "\n", "ab\ncd", "\r\nq", "z\r", "12 34",
                                         "\n\n", "中"};
    const int n = rng() % 3 == 0 ? 1 + rng() % 3 : 1;
    QString s;
    for (int i = 0; i < n; ++i)
        s += QString::fromUtf8(pieces[rng() % (sizeof pieces / sizeof *pieces)]);
    return s;
}

// One random step on both; its name for a failure's message.
std::string step(Pair& p, std::mt19937& rng)
{
    const int size = p.whole.size();
    const auto anywhere = [&] { return static_cast<int>(rng() % static_cast<unsigned>(size + 1)); };
    switch (rng() % 16) {
    case 0:
    case 1: {
        const int at = anywhere();
        const bool keep = rng() % 3 == 0;
        p.cursor.setPosition(at, keep ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        p.whole.setPosition(at, keep);
        return "move";
    }
    case 2:
    case 3:
    case 4: {
        // Typing: a character at the caret, often right after the last.
        const QString t = someText(rng);
        p.cursor.insertText(t);
        p.whole.insertText(t);
        return "type";
    }
    case 5:
        p.cursor.insertBlock();
        p.whole.insertBlock();
        return "Return";
    case 6:
        p.cursor.removeSelectedText();
        p.whole.removeSelectedText();
        return "remove selection";
    case 7:
    case 8:
        p.cursor.deletePreviousChar();
        p.whole.deletePreviousChar();
        return "Backspace";
    case 9:
        if (p.cursor.hasSelection() || p.cursor.position() < size) {
            const int next = p.cursor.hasSelection() ? 0 : p.cursor.position() + 1;
            p.cursor.deleteChar();
            p.whole.deleteNext(next);
        }
        return "Delete";
    case 10: {
        // A paste of a plain fragment, as a text edit pastes.
        const QString t = someText(rng) + someText(rng);
        p.cursor.insertFragment(QTextDocumentFragment::fromPlainText(t));
        p.whole.pasteText(t);
        return "paste";
    }
    case 11: {
        // An edit block opened at the caret, with a few edits in it.
        p.cursor.beginEditBlock();
        p.whole.beginEditBlock(p.whole.position());
        const QString t = someText(rng);
        p.cursor.insertText(t);
        p.whole.insertText(t);
        p.cursor.deletePreviousChar();
        p.whole.deletePreviousChar();
        p.cursor.endEditBlock();
        p.whole.endEditBlock();
        return "block at the caret";
    }
    case 12: {
        // Another cursor replaces a range.
        const int a = anywhere(), b = anywhere();
        const QString t = rng() % 2 ? someText(rng) : QString();
        QTextCursor other(&p.doc);
        other.setPosition(a);
        other.setPosition(b, QTextCursor::KeepAnchor);
        other.insertText(t);
        p.whole.replaceAside(std::min(a, b), std::max(a, b), t);
        return "replace aside";
    }
    case 13:
    case 14:
        p.doc.undo(&p.cursor);
        p.whole.undo();
        return "undo";
    default:
        p.doc.redo(&p.cursor);
        p.whole.redo();
        return "redo";
    }
}

// Both texts and carets, for a failure's trace.
std::string state(const Pair& p)
{
    const auto text = [](QString s) { return s.replace('\n', QStringLiteral("|")).toStdString(); };
    return "[" + text(p.whole.text()) + " " + std::to_string(p.whole.anchor()) + ".." +
           std::to_string(p.whole.position()) + " / " + text(rawText(p.doc)) + " " + std::to_string(p.cursor.anchor()) +
           ".." + std::to_string(p.cursor.position()) + "]";
}

QString startText(std::mt19937& rng)
{
    QString s;
    for (int i = static_cast<int>(rng() % 60); i > 0; --i)
        s += someText(rng);
    return s;
}

} // namespace

// Random edits from random starts: the store and the document agree after
// every step, also once the history goes on below in a document that had the
// first edits.
TEST(WholeText, EditsAndHistoryAsADocumentsOverRandomSteps)
{
    const uint64_t seed = testseed::testSeed("whole text");
    std::mt19937 rng(seed);
    const int runs = std::getenv("NORIK_TEST_LONG") ? 20000 : 1500;
    for (int run = 0; run < runs; ++run) {
        const QString start = startText(rng);
        Pair p(start);
        std::string trail;
        // Half the runs hand over to the store after a few edits made in a
        // document of their own, as a paste makes a short text long.
        const bool below = run % 2 == 1;
        if (below) {
            auto* before = new QTextDocument;
            before->setPlainText(start);
            QTextCursor c(before);
            // Whole lines put in at a line's start: the store numbers the
            // characters it takes over as a fresh text's, which such
            // lines keep (no two characters around them continue each
            // other in the document's buffer either).
            for (int i = static_cast<int>(rng() % 8); i > 0; --i) {
                QString line = QString::number(rng() % 1000) + "\n";
                const QString now = rawText(*before);
                const int at = static_cast<int>(rng() % static_cast<unsigned>(now.size() + 1));
                const int lineStart = at == 0 ? 0 : static_cast<int>(now.lastIndexOf('\n', at - 1)) + 1;
                c.setPosition(lineStart);
                p.cursor.setPosition(lineStart);
                c.insertText(line);
                p.cursor.insertText(line);
            }
            if (rng() % 2) {
                before->undo(&c);
                p.doc.undo(&p.cursor);
            }
            p.whole.setBelow(before);
            p.whole.setPosition(c.position());
            p.cursor.setPosition(c.position());
            // The paste that made the text long.
            const QString t = someText(rng) + someText(rng);
            p.cursor.insertFragment(QTextDocumentFragment::fromPlainText(t));
            p.whole.pasteText(t);
            trail = "below, paste, ";
        }
        ASSERT_TRUE(same(p)) << "NORIK_TEST_SEED=" << seed << " run " << run << ": " << trail;
        for (int s = 0; s < 40; ++s) {
            const std::string before = std::getenv("NORIK_TEST_TRACE") ? state(p) : std::string();
            trail += step(p, rng);
            if (std::getenv("NORIK_TEST_TRACE") && (!same(p) || std::string(std::getenv("NORIK_TEST_TRACE")) == "2"))
                trail += " from " + before + " to " + state(p);
            trail += ", ";
            ASSERT_TRUE(same(p)) << "NORIK_TEST_SEED=" << seed << " run " << run << " from \""
                                 << start.left(60).toStdString() << "\": " << trail;
        }
    }
}

// Lines and characters the bar's keys read.
TEST(WholeText, LinesAndCharacters)
{
    XWholeText w(nullptr);
    w.setPlainText(QString::fromUtf8("ab\r\ncd\rxyz\xe2\x80\xa9q\xc2\xa0"));
    EXPECT_EQ(w.text(), QString::fromUtf8("ab\ncd\nxyz\nq\xc2\xa0"));
    EXPECT_EQ(w.plainText(), QString::fromUtf8("ab\ncd\nxyz\nq "));
    const struct
    {
        int p, start, end;
    } cases[] = {{0, 0, 2}, {2, 0, 2}, {3, 3, 5}, {6, 6, 9}, {9, 6, 9}, {10, 10, 12}, {12, 10, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(w.blockStart(c.p), c.start) << c.p;
        EXPECT_EQ(w.blockEnd(c.p), c.end) << c.p;
    }
}

// The history handed down to the document a short text was edited in: undo
// into it and redo back, and the store's steps above it come back as the
// document's do. Text typed on after the redone paste joins it in one undo
// step in the document, so it must in the store too.
TEST(WholeText, HistoryBelowGivesTheTextBackAsItTookIt)
{
    const struct
    {
        const char* what;
        std::vector<const char*> steps;
    } cases[] = {
        {"undo into it, redo both, type on, undo", {"undo", "undo", "redo", "redo", "type", "undo", "undo"}},
        {"undo into it, redo it, type, undo", {"undo", "undo", "redo", "type", "undo", "undo", "redo"}},
        {"undo into it twice, redo all, type on", {"undo", "undo", "undo", "redo", "redo", "redo", "type", "undo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString start = "ab\ncd";
        Pair p(start);
        auto* before = new QTextDocument;
        before->setPlainText(start);
        QTextCursor in(before);
        for (const char* line : {"12\n", "34\n"}) {
            in.setPosition(0);
            p.cursor.setPosition(0);
            in.insertText(line);
            p.cursor.insertText(line);
        }
        p.whole.setBelow(before);
        p.cursor.movePosition(QTextCursor::End);
        p.whole.setPosition(p.whole.size());
        p.cursor.insertFragment(QTextDocumentFragment::fromPlainText("xy"));
        p.whole.pasteText("xy");
        ASSERT_TRUE(same(p));
        for (const std::string step : c.steps) {
            if (step == "undo") {
                p.doc.undo(&p.cursor);
                p.whole.undo();
            } else if (step == "redo") {
                p.doc.redo(&p.cursor);
                p.whole.redo();
            } else {
                p.cursor.insertText("z");
                p.whole.insertText("z");
            }
            ASSERT_TRUE(same(p)) << "after " << step << ": " << p.whole.text().toStdString();
        }
    }
}
