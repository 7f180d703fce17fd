// Long texts where the window shows them: the formula bar and the value
// browser show a long text a window at a time (XTextWindow) while the whole
// text stays the cell's, the bar's own undo history, the format overlay the
// colouring fills, a wrapped cell's long value, and the short words the hint
// label and the keyword pop-up take.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdlib>
#include <random>
#include <tuple>

#include "KeyWordHint.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellScriptScan.h"
#include "XTextPositions.h"
#include "XFormatOverlay.h"
#include "XTextWindow.h"
#include "XValueBrowser.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

// A number literal of n digits: "1000…", with a digit every 1,000 places
// that tells the places apart.
QString literal(int n)
{
    QString s(n, '0');
    s[0] = '1';
    for (int i = 1000; i < n; i += 1000)
        s[i] = QChar('1' + (i / 1000) % 9);
    return s;
}

// A controller with a formula bar, as a page wires them.
struct BarFixture
{
    BarFixture()
    {
        controller.setMainEditor(&bar);
        bar.setLineWrapMode(QTextEdit::NoWrap);
        bar.resize(600, 80);
        bar.show();
    }
    void begin(const QString& text) { controller.beginEdit(0, 0, text); }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        sendKey(&bar, key, mods, text);
    }
    void type(const QString& text)
    {
        for (QChar c : text)
            key(0, Qt::NoModifier, c);
    }
    int shown() const { return bar.document()->characterCount() - 1; }

    XCellEditor controller;
    XCellScriptEditor bar;
};

} // namespace

// ---- the format overlay ----

// Random sets and merges against a model that keeps one format per
// character; every position's format is then compared, and the block
// layouts get exactly the model's ranges.
TEST(LongText, FormatOverlayFollowsAPerCharacterModel)
{
    std::mt19937 rng(testseed::testSeed("long text"));
    const int n = 200;
    std::vector<QTextCharFormat> model(n);
    XFormatOverlay overlay;
    auto colour = [](int i) {
        QTextCharFormat f;
        f.setForeground(QColor(i % 256, (i * 7) % 256, 3));
        return f;
    };
    for (int op = 0; op < 600; ++op) {
        const int start = static_cast<int>(rng() % n), length = static_cast<int>(rng() % 30);
        const int end = std::min(n, start + length);
        if (op % 5 == 4) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            overlay.merge(start, end - start, bold);
            for (int i = start; i < end; ++i)
                model[i].merge(bold);
        } else {
            const QTextCharFormat f = colour(op);
            overlay.set(start, end - start, f);
            for (int i = start; i < end; ++i)
                model[i] = f;
        }
        if (op % 100 == 99)
            overlay.clear(), model.assign(n, QTextCharFormat());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(overlay.formatAt(i), model[i]) << "op " << op << " at " << i;
    }
    // Three blocks of a document: each layout holds the ranges of its own
    // characters (the block's separator included), in block positions.
    QTextDocument doc;
    doc.setPlainText(QString(60, 'a') + "\n" + QString(60, 'b') + "\n" + QString(77, 'c'));
    overlay.apply(&doc);
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (int i = 0; i < b.length(); ++i) {
            QTextCharFormat got;
            for (const QTextLayout::FormatRange& r : b.layout()->formats())
                if (r.start <= i && i < r.start + r.length)
                    got = r.format;
            ASSERT_EQ(got, model[b.position() + i]) << b.position() + i;
        }
}

// ---- the window ----

TEST(LongText, WindowNeverSplitsACharacterOrALineBreakAndShowsWholeLines)
{
    std::mt19937 rng(testseed::testSeed("long text"));
    XTextWindow window(100, 100, 10);
    EXPECT_EQ(window.place("short", 3), "short");
    EXPECT_FALSE(window.partial());
    const QString pieces[] = {"a", "\r\n", QString::fromUtf8("😀"), "\n", QString::fromUtf8("中")};
    for (int round = 0; round < 3000; ++round) {
        QString text;
        while (text.size() < 300)
            text += pieces[rng() % 5];
        const int p = static_cast<int>(rng() % (text.size() + 1));
        const QString shown = window.place(text, p);
        ASSERT_EQ(window.text(shown), text);
        ASSERT_TRUE(window.partial());
        ASSERT_GE(shown.size(), 99);
        const int start = window.start(), end = start + shown.size();
        EXPECT_LE(start, p);
        EXPECT_GE(end, std::min(p, text.size()));
        for (const int cut : {start, end})
            if (cut > 0 && cut < text.size()) {
                EXPECT_FALSE(text.at(cut).isLowSurrogate()) << round << " cut at " << cut;
                EXPECT_FALSE(text.at(cut - 1) == '\r' && text.at(cut) == '\n') << round << " cut at " << cut;
            }
    }
    // Lines shorter than a quarter of the window: it shows whole lines.
    for (int round = 0; round < 300; ++round) {
        QString text;
        while (text.size() < 300)
            text += QString(static_cast<int>(rng() % 20), 'a') + '\n';
        window.place(text, static_cast<int>(rng() % (text.size() + 1)));
        EXPECT_TRUE(window.head().isEmpty() || window.head().back() == '\n') << round;
        EXPECT_TRUE(window.tail().isEmpty() || window.tail().front() == '\n') << round;
    }
}

// ---- the formula bar ----

// A text of a million characters: the document holds a window of it, the
// controller the whole; typing at the end and in the middle, committing and
// undoing keep every other character where it was.
TEST(LongText, BarEditsAMillionCharactersThroughItsWindow)
{
    BarFixture f;
    const int n = 1000000;
    const QString text = literal(n);
    f.begin(text);
    EXPECT_TRUE(f.bar.showsPart());
    EXPECT_LE(f.shown(), XCellScriptEditor::kWholeChars + 2);
    EXPECT_EQ(f.bar.script(), text);
    EXPECT_EQ(f.bar.scriptSize(), n);
    // The window is coloured: digits in the number colour.
    EXPECT_EQ(f.bar.formatAt(5).foreground().color(), QColor(0, 128, 255));

    f.bar.moveToEnd();
    EXPECT_EQ(f.bar.caretPosition(), n);
    f.type("5");
    EXPECT_EQ(f.bar.script(), text + "5");
    EXPECT_EQ(f.controller.currentText, text + "5");
    EXPECT_EQ(f.bar.formatAt(f.bar.textCursor().position() - 1).foreground().color(), QColor(0, 128, 255));

    f.bar.setCaretPosition(n / 2);
    f.type("+");
    QString want = text + "5";
    want.insert(n / 2, '+');
    EXPECT_EQ(f.bar.script(), want);
    // The operator in the middle of the window has its own colour.
    EXPECT_EQ(f.bar.formatAt(f.bar.caretPosition() - 1 - f.bar.windowStart()).foreground().color(),
              QColor(Qt::gray));

    // Backspace twice takes the "+" and the digit before it; as in a text
    // edit, the typed "+" and the digit it had from the start come back in
    // two undo steps.
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Backspace);
    want.remove(n / 2 - 1, 2);
    EXPECT_EQ(f.bar.script(), want);
    f.key(Qt::Key_Z, Qt::ControlModifier);
    want.insert(n / 2 - 1, text.mid(n / 2 - 1, 1));
    EXPECT_EQ(f.bar.script(), want);
    f.key(Qt::Key_Z, Qt::ControlModifier);
    want.insert(n / 2, "+");
    EXPECT_EQ(f.bar.script(), want);
    f.key(Qt::Key_Z, Qt::ControlModifier);
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), text);
    f.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), text + "5");
}

// Ctrl+Home, Ctrl+End, Home and End reach the whole text; Ctrl+A takes all
// of it for the clipboard and for what is typed over it, and Ctrl+Z brings
// it back; a selection the window left behind is cut whole.
TEST(LongText, BarSelectsAndCopiesTheWholeText)
{
    BarFixture f;
    const int n = 300000;
    const QString line = literal(n);
    const QString text = line + "\n" + line;
    f.begin(text);
    f.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.bar.caretPosition(), text.size());
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.bar.caretPosition(), n + 1);
    f.key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.bar.caretPosition(), 0);
    f.key(Qt::Key_End);
    EXPECT_EQ(f.bar.caretPosition(), n);

    f.key(Qt::Key_A, Qt::ControlModifier);
    f.key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    f.type("7");
    EXPECT_EQ(f.bar.script(), "7");
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), text);

    // From the middle of the second line, Shift+Ctrl+Home selects back to the
    // start, far beyond the window; Ctrl+X cuts all of it.
    f.bar.setCaretPosition(n + 1 + n / 2);
    f.key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    f.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text.left(n + 1 + n / 2));
    EXPECT_EQ(f.bar.script(), text.mid(n + 1 + n / 2));
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), text);

    // The context menu's Select All, Undo and Redo work on the whole text.
    auto menuAction = [&f](const char* name) -> QAction* {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), f.bar.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f.bar.viewport(), &event);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                for (QAction* a : menu->actions())
                    if (a->objectName() == name) {
                        menu->hide();
                        return a;
                    }
        return nullptr;
    };
    f.bar.setCaretPosition(10);
    QAction* all = menuAction("select-all");
    ASSERT_NE(all, nullptr);
    all->trigger();
    f.bar.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    f.type("8");
    QAction* undo = menuAction("edit-undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(f.bar.script(), text);
    QAction* redo = menuAction("edit-redo");
    ASSERT_NE(redo, nullptr);
    redo->trigger();
    EXPECT_EQ(f.bar.script(), "8");
}

// The clipboard's data of a selection in a long text of many paragraphs
// (a line separator, a no-break space, tabs, Chinese text and an emoji
// among them) is the text edit's own for the same characters: its plain
// text, HTML and OpenDocument text, as the bar gives them for a short text.
TEST(LongText, BarCopiesWhatTheTextEditCopies)
{
    const QString part = QStringLiteral("ab\tc  d\nxy") + QChar(QChar::LineSeparator) + QStringLiteral("z") +
                         QChar(QChar::Nbsp) + QStringLiteral("q\n\n<b>&amp;</b> \u4e2d\u6587 ") +
                         QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("\nlast");
    QString filler;
    while (filler.size() <= XCellScriptEditor::kWholeChars)
        filler += QStringLiteral("// a\tcomment\n");
    const auto copied = [](BarFixture& f, int from, int to) {
        f.bar.setCaretPosition(from);
        f.bar.setCaretPosition(to, true);
        f.key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const QByteArray odf = data->data(QStringLiteral("application/vnd.oasis.opendocument.text"));
        // The OpenDocument file is a zip whose entries carry the time they
        // were written: its size stands for it.
        return std::make_tuple(data->text(), data->html(), odf.size());
    };
    BarFixture shortBar, longBar;
    shortBar.begin(part);
    longBar.begin(filler + part);
    ASSERT_TRUE(longBar.bar.showsPart() || longBar.bar.scriptSize() > XCellScriptEditor::kWholeChars);
    const int n = static_cast<int>(part.size());
    for (const auto& [from, to] : {std::pair{0, n}, {4, 29}, {9, 13}, {17, 23}, {34, n}, {n - 1, 0}}) {
        SCOPED_TRACE(testing::Message() << from << ".." << to);
        const auto expected = copied(shortBar, from, to);
        EXPECT_EQ(copied(longBar, filler.size() + from, filler.size() + to), expected);
    }
    // A cut gives the same data.
    const auto expected = copied(shortBar, 4, 29);
    longBar.bar.setCaretPosition(filler.size() + 4);
    longBar.bar.setCaretPosition(filler.size() + 29, true);
    longBar.key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(longBar.bar.script(), filler + part.left(4) + part.mid(29));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), std::get<0>(expected));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->html(), std::get<1>(expected));
}

// A selection grown by Shift+Right or Shift+Left until the window moves on
// and leaves its anchor behind, then typed over, deleted or cut: all of it
// goes, also where the text after it begins as the selection does (the
// digits here), and Ctrl+Z brings all of it back.
TEST(LongText, BarEditsASelectionTheWindowLeftBehind)
{
    const int n = 60000, length = 12000;
    const QString text = literal(n);
    const struct
    {
        int key;
        int from; // where the selection starts; it grows away from here
    } grows[] = {{Qt::Key_Right, 20100}, {Qt::Key_Left, 40100}};
    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString typed;
        QString replacement;
    } edits[] = {
        {"type", Qt::Key_Q, Qt::NoModifier, "q", "q"},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QString(), QString()},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QString(), QString()},
        {"cut", Qt::Key_X, Qt::ControlModifier, QString(), QString()},
    };
    for (const auto& grow : grows) {
        for (const auto& edit : edits) {
            SCOPED_TRACE(std::string(edit.name) + (grow.key == Qt::Key_Right ? " after Shift+Right" : " after Shift+Left"));
            BarFixture f;
            f.begin(text);
            const int sign = grow.key == Qt::Key_Right ? 1 : -1;
            // Most of the way at once, the rest by keys.
            f.bar.setCaretPosition(grow.from);
            f.bar.setCaretPosition(grow.from + sign * (length - 50), true);
            for (int i = 0; i < 50; ++i)
                f.key(grow.key, Qt::ShiftModifier);
            ASSERT_TRUE(sign > 0 ? f.bar.windowStart() > grow.from : f.bar.windowStart() + f.shown() < grow.from);
            const int from = std::min(grow.from, grow.from + sign * length);
            f.key(edit.key, edit.mods, edit.typed);
            QString want = text;
            want.replace(from, length, edit.replacement);
            ASSERT_EQ(f.bar.script().size(), want.size());
            EXPECT_EQ(f.bar.script(), want);
            if (edit.key == Qt::Key_X) {
                EXPECT_EQ(QGuiApplication::clipboard()->text(), text.mid(from, length));
            }
            f.key(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(f.bar.script(), text);
            f.key(Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(f.bar.script(), want);
        }
    }
}


// Texts at the size where the bar starts to show a window: one shown whole
// that typing makes longer, and one just long enough for a window. Typing
// at the end, Backspace, Ctrl+Z and a selection from the end back to the
// start typed over keep the text as a model string has it.
TEST(LongText, BarEditsTextsAtTheWindowSize)
{
    const int whole = XCellScriptEditor::kWholeChars;
    for (int n : {whole - 1, whole, whole + 1, whole + 2}) {
        SCOPED_TRACE(n);
        BarFixture f;
        const QString text = literal(n);
        f.begin(text);
        EXPECT_EQ(f.bar.showsPart(), n > whole);
        f.key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(f.bar.caretPosition(), n);
        f.type("xy");
        EXPECT_EQ(f.bar.script(), text + "xy");
        for (int i = 0; i < 4; ++i)
            f.key(Qt::Key_Backspace);
        EXPECT_EQ(f.bar.script(), text.left(n - 2));
        EXPECT_EQ(f.controller.currentText, text.left(n - 2));
        f.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.bar.script(), text + "xy");
        f.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.bar.script(), text);
        f.key(Qt::Key_End, Qt::ControlModifier);
        f.key(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        f.type("q");
        EXPECT_EQ(f.bar.script(), "q");
        f.key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(f.bar.script(), text);
    }
}
// A long paste into a short text goes into the whole text (the bar then
// shows a window of it); the paste is one undo step.
TEST(LongText, BarTakesALongPasteWhole)
{
    BarFixture f;
    f.begin("1 + ");
    f.bar.moveToEnd();
    const QString pasted = literal(200000);
    QGuiApplication::clipboard()->setText(pasted);
    f.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), "1 + " + pasted);
    EXPECT_EQ(f.controller.currentText, "1 + " + pasted);
    EXPECT_TRUE(f.bar.showsPart());
    EXPECT_EQ(f.bar.caretPosition(), 4 + pasted.size());
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), "1 + ");
}

// Random edits of a long text against a model string: typing, Backspace,
// Delete, caret moves by key and to any place, selections typed over, and
// the same replayed backward by undo and forward by redo.
TEST(LongText, BarEditsFollowAModelOfTheText)
{
    const uint64_t seed = testseed::testSeed("long text");
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    BarFixture f;
    QString model = literal(120000);
    for (int i = 7; i < model.size(); i += 5000)
        model[i] = '\n'; // lines, so that Home and End stop in the text
    for (int i = 11; i < model.size(); i += 3001)
        model[i] = QChar(0x4E2D); // and characters of three UTF-8 bytes
    const QString start = model;
    f.begin(model);
    auto caret = [&] { return f.bar.caretPosition(); };
    for (int op = 0; op < 150; ++op) {
        const int what = static_cast<int>(rng() % 8);
        const int p = caret();
        switch (what) {
        case 0:
            f.type("x");
            model.insert(p, 'x');
            break;
        case 1:
            f.key(Qt::Key_Backspace);
            if (p > 0)
                model.remove(p - 1, 1);
            break;
        case 2:
            f.key(Qt::Key_Delete);
            if (p < model.size())
                model.remove(p, 1);
            break;
        case 3:
            f.bar.setCaretPosition(static_cast<int>(rng() % (model.size() + 1)));
            break;
        case 4: {
            // A selection of up to 40,000 characters back, typed over.
            const int from = std::max(0, p - static_cast<int>(rng() % 40000));
            f.bar.setCaretPosition(from);
            f.bar.setCaretPosition(p, true);
            f.type("y");
            model.replace(from, p - from, "y");
            break;
        }
        case 5:
            f.key(Qt::Key_Right);
            break;
        case 6:
            f.key(rng() % 2 ? Qt::Key_End : Qt::Key_Home);
            break;
        default:
            f.key(Qt::Key_PageDown);
            break;
        }
        ASSERT_EQ(f.bar.script().size(), model.size()) << "op " << op << " kind " << what;
        ASSERT_EQ(f.bar.script(), model) << "op " << op << " kind " << what;
        ASSERT_EQ(f.controller.currentText, model) << "op " << op;
        ASSERT_LE(f.shown(), 3 * XCellScriptEditor::kWholeChars) << "op " << op;
    }
    const QString end = model;
    for (int i = 0; i < 200 && f.bar.script() != start; ++i)
        f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), start);
    for (int i = 0; i < 200 && f.bar.script() != end; ++i)
        f.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.bar.script(), end);
}

// The window is coloured as a pass over the whole text colours it, wherever
// it starts: inside a long comment, a long string, a long name, a long
// number. The reference is the lexer's pass over the whole text (gaps,
// strings and tokens by their kind); the bar starts its own passes at token
// boundaries it noted before the window.
TEST(LongText, BarColoursItsWindowAsTheWholeTextReads)
{
    const uint64_t seed = testseed::testSeed("long text");
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    BarFixture f;
    for (int round = 0; round < 4; ++round) {
        QString text;
        while (text.size() < 150000) {
            const int n = 1 + static_cast<int>(rng() % 30000);
            switch (rng() % 6) {
            case 0: text += "/* " + QString(n, 'x') + " */ "; break;
            case 1: text += "\"" + QString(n, 'y') + "\" + "; break;
            case 2: text += QString(n, 'z') + " + "; break;
            case 3: text += literal(std::min(n, 1000)) + " * "; break;
            case 4: text += "sum(A1, B2) - "; break;
            default: text += QString::fromUtf8("\"中\" + "); break;
            }
        }
        text += "1";
        // The colour of every character by the whole text's pass, and the
        // texts the lexer rejected with the token each names. The bar reads
        // no further than its window's end: it marks the token that the
        // last text rejected before that end names.
        std::vector<QColor> want;
        struct Rejection
        {
            int at, from, to; // the rejected text; the token it names
        };
        std::vector<Rejection> rejected;
        auto reference = [&] {
            const std::string bytes = text.toStdString();
            const XTextPositions at(bytes);
            want.assign(static_cast<size_t>(text.size()), QColor());
            rejected.clear();
            auto paint = [&](int32_t from, int32_t to, XCellScriptEditor::FormatRole role) {
                for (int i = at.toPosition(from); i < at.toPosition(to); ++i)
                    want[static_cast<size_t>(i)] = f.bar.formats[role].foreground().color();
            };
            xstd::XToken previous;
            for (const XCellScriptPiece& piece : XCellScriptScan::scan(bytes)) {
                if (piece.kind == XCellScriptPiece::Rejected) {
                    paint(piece.from, piece.to, XCellScriptEditor::Plain);
                    const xstd::XToken& t = piece.token;
                    const bool none = t.type == XTokenType::Null;
                    const int32_t from = none ? piece.from : t.position.pos;
                    const int32_t to = none ? piece.to : t.position.pos + static_cast<int32_t>(t.size);
                    rejected.push_back({at.toPosition(piece.from), at.toPosition(from), at.toPosition(to)});
                    continue;
                }
                if (piece.kind == XCellScriptPiece::TrailingGap) {
                    paint(piece.from, piece.to, XCellScriptEditor::Gap);
                    continue;
                }
                const xstd::XToken& t = piece.token;
                paint(piece.from, t.position.pos, XCellScriptEditor::Gap);
                if (t.type == XTokenType::String) {
                    paint(t.position.pos, piece.tokenEnd, XCellScriptEditor::StringLiteral);
                    paint(piece.tokenEnd, piece.to, XCellScriptEditor::Gap);
                } else {
                    paint(t.position.pos, t.position.pos + static_cast<int32_t>(t.size),
                          XCellScriptEditor::formatRole(t, previous.isOperator('.')));
                }
                previous = t;
            }
        };
        auto check = [&](const char* what) {
            const QColor errorColour = f.bar.formats[XCellScriptEditor::ErrorMark].foreground().color();
            for (int jump = 0; jump < 6; ++jump) {
                f.bar.setCaretPosition(jump == 0 ? text.size() : static_cast<int>(rng() % text.size()));
                ASSERT_EQ(f.bar.script(), text) << what;
                const int start = f.bar.windowStart();
                const Rejection* marked = nullptr;
                for (const Rejection& r : rejected)
                    if (r.at < start + f.shown())
                        marked = &r;
                for (int k = 0; k < 200; ++k) {
                    const int p = static_cast<int>(rng() % f.shown()), q = start + p;
                    const QColor expected =
                        marked && marked->from <= q && q < marked->to ? errorColour : want[static_cast<size_t>(q)];
                    ASSERT_EQ(f.bar.formatAt(p).foreground().color(), expected)
                        << what << ": round " << round << " jump " << jump << " at " << q;
                }
            }
        };
        reference();
        f.begin(text);
        ASSERT_NO_FATAL_FAILURE(check("as begun"));
        // Edits that change how the text after them reads: the boundaries
        // noted after them no longer hold.
        const char* const typed[] = {"\"", "/*", "*/", " ", "q"};
        for (int edit = 0; edit < 3; ++edit) {
            const int p = static_cast<int>(rng() % text.size());
            const QString t = typed[rng() % 5];
            f.bar.setCaretPosition(p);
            f.type(t);
            text.insert(p, t);
        }
        reference();
        ASSERT_NO_FATAL_FAILURE(check("after edits"));
    }
}

// The scroll bar at the window's end moves the window on, so that the
// mouse reaches the whole text; what was in view stays in view.
TEST(LongText, BarWindowFollowsTheScrollBar)
{
    BarFixture f;
    const QString text = literal(200000);
    f.begin(text);
    QScrollBar* bar = f.bar.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int startBefore = f.bar.windowStart();
    const int caret = f.bar.caretPosition();
    bar->setValue(bar->maximum());
    pumpEvents();
    EXPECT_GT(f.bar.windowStart(), startBefore);
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(f.bar.script(), text);
    // Scrolling leaves the caret where it was, as in a plain text editor;
    // typing lands there (the window comes back to it).
    EXPECT_EQ(f.bar.caretPosition(), caret);
    f.type("z");
    EXPECT_EQ(f.bar.script(), text.left(caret) + "z" + text.mid(caret));
}

// ---- the value browser ----

TEST(LongText, ValueBrowserShowsALongValueAWindowAtATime)
{
    XValueBrowser b;
    b.resize(300, 200);
    b.show();
    const QString value = literal(1500000);
    b.setValue(value);
    EXPECT_TRUE(b.showsPart());
    EXPECT_LE(b.document()->characterCount(), XValueBrowser::kWindowChars + 2);
    EXPECT_EQ(b.value(), value);
    QScrollBar* bar = b.verticalScrollBar();
    bar->setValue(bar->maximum());
    pumpEvents();
    EXPECT_GT(b.windowStart(), 0);
    EXPECT_EQ(b.value(), value);
    b.selectWhole();
    b.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), value);
    b.setValue("42");
    EXPECT_FALSE(b.showsPart());
    EXPECT_EQ(b.toPlainText(), "42");
    // A long string of many lines (and a line break at its end) comes back
    // as it went in, whole.
    QString lines;
    for (int i = 0; i < 600; ++i)
        lines += QString("line %1\t\n").arg(i);
    b.setValue(lines);
    EXPECT_FALSE(b.showsPart());
    EXPECT_EQ(b.value(), lines);
    EXPECT_EQ(b.document()->blockCount(), 601);
}

TEST(LongText, AValueSetWhileTheBrowserIsHiddenIsLaidOutWhenItShows)
{
    // The page is built hidden: its long value waits, and only the last one
    // set counts (a short one is shown at once and drops the long one).
    QWidget window;
    window.resize(400, 300);
    auto* b = new XValueBrowser(&window);
    b->resize(300, 200);
    const QString first = literal(5000), last = literal(600000);
    b->setValue(first);
    b->setValue(last);
    EXPECT_TRUE(b->document()->isEmpty());
    EXPECT_EQ(b->value(), last);
    window.show();
    pumpEvents();
    EXPECT_TRUE(b->showsPart());
    EXPECT_EQ(b->value(), last);
    EXPECT_TRUE(last.startsWith(b->toPlainText()));
    window.hide();
    b->setValue(first);
    b->setValue("42");
    EXPECT_EQ(b->toPlainText(), "42");
    window.show();
    pumpEvents();
    EXPECT_EQ(b->toPlainText(), "42");
    EXPECT_EQ(b->value(), "42");
}

// ---- a page ----

// A1 holds a literal of a million digits, which fails: the error the cell
// shows quotes it by its start and length. Made current, the bar shows a
// window of it; an edit at the end and one in the middle are committed; the
// page saved and opened again holds the text byte for byte.
TEST(LongText, PageKeepsTheWholeTextThroughEditSaveAndOpen)
{
    WindowFixture f;
    f.window->resize(1200, 800);
    f.window->show();
    XTablePage* page = f.window->currentPage();
    XCellTableView* view = page->tableView();
    const QString text = literal(1000000);
    EXPECT_ANY_THROW(view->pushSetTextAction(0, 0, text.toStdString(), false));
    view->pushSetTextAction(0, 1, "2", false);
    view->setCurrentIndex(page->model()->index(0, 1));
    view->setCurrentIndex(page->model()->index(0, 0));
    pumpEvents();
    XCellScriptEditor* bar = page->teCellScript();
    EXPECT_TRUE(bar->showsPart());
    EXPECT_EQ(bar->script(), text);
    const std::string error = page->table().getCell(0, 0)->valueText();
    EXPECT_LT(error.size(), 4000u);
    EXPECT_NE(error.find("(1000000 characters)"), std::string::npos);
    EXPECT_EQ(page->tbCellValue()->value().toStdString(), error);

    // The edit fails (two literals of half a million digits): its error
    // window is closed at once, the cell keeps the text.
    ModalAnswers answers;
    bar->setFocus();
    bar->moveToEnd();
    sendKey(bar, Qt::Key_7, Qt::NoModifier, "7");
    bar->setCaretPosition(500000);
    sendKey(bar, Qt::Key_Plus, Qt::NoModifier, "+");
    sendKey(bar, Qt::Key_S, Qt::ControlModifier, QString());
    QString want = text + "7";
    want.insert(500000, '+');
    ASSERT_EQ(QString::fromStdString(page->table().getCell(0, 0)->scriptText(false)), want);

    const QString doc = f.dir.path("long.norik");
    ASSERT_TRUE(page->save(doc));
    XTablePage* back = f.window->addPage(1, "back");
    ASSERT_TRUE(back->open(doc)) << back->lastError().toStdString();
    EXPECT_EQ(QString::fromStdString(back->table().getCell(0, 0)->scriptText(false)), want);
    EXPECT_EQ(back->teCellScript()->script(), want);
    EXPECT_EQ(back->cellEditor().originalText, want);
}

// A literal of 200,000 digits pasted as text into the grid (one operand of
// the program holds about 157,800): the cell's value is the number, which
// a decimal literal's own text is; a cell reading it calculates; the value
// browser shows it; the page saved and opened again holds both.
TEST(LongText, PastedLongLiteralCalculatesSavesAndOpens)
{
    WindowFixture f;
    f.window->resize(1200, 800);
    f.window->show();
    XTablePage* page = f.window->currentPage();
    XCellTableView* view = page->tableView();
    QString digits = literal(200000);
    digits[199999] = '7';
    QGuiApplication::clipboard()->setText(digits);
    view->selectRects(xstd::XMergedRects(std::vector<xstd::XRect>{xstd::XRect(0, 0, 0, 0)}), true);
    view->paste(XPasteMode::all);
    view->pushSetTextAction(0, 1, "-A1", false);
    view->setCurrentIndex(page->model()->index(0, 1));
    view->setCurrentIndex(page->model()->index(0, 0));
    pumpEvents();
    auto expectNumbers = [&](XTablePage* p) {
        ASSERT_TRUE(p->table().getCell(0, 0) && p->table().getCell(0, 1));
        EXPECT_TRUE(QString::fromStdString(p->table().getCell(0, 0)->valueText()) == digits);
        EXPECT_TRUE(QString::fromStdString(p->table().getCell(0, 1)->valueText()) == "-" + digits);
    };
    expectNumbers(page);
    EXPECT_TRUE(page->tbCellValue()->value() == digits);

    const QString doc = f.dir.path("literal.norik");
    ASSERT_TRUE(page->save(doc));
    XTablePage* back = f.window->addPage(1, "back");
    ASSERT_TRUE(back->open(doc)) << back->lastError().toStdString();
    expectNumbers(back);
}

// A wrapped cell too short for its long value is painted from the value's
// first lines only: what shows is what Qt paints of the whole value ("2000…"
// and "1000…" differ in the first digit, which shows).
TEST(LongText, WrappedCellShowsTheFirstLinesOfALongValue)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    XCellTableView* view = page->tableView();
    view->pushSetTextAction(0, 0, "10 ** 399999", false);
    view->pushSetTextAction(1, 0, "2 * 10 ** 399999", false);
    const XCalcCellExtend* style = nullptr;
    for (int row : {0, 1}) {
        auto* s = static_cast<XCalcCellExtend*>(page->model()->cellExtendOrCreate(row, 0));
        s->extFlags.multLine = 1;
        s->extFlags.valign = XCalcCellFlags::kVCentre;
        style = s;
    }
    f.window->resize(1000, 700);
    f.window->show();
    view->setColumnWidth(0, 120);
    view->setRowHeight(0, 40);
    view->setRowHeight(1, 40);
    view->setCurrentIndex(page->model()->index(5, 5));
    view->selectionModel()->clearSelection();
    pumpEvents();
    const QImage img = view->viewport()->grab().toImage();
    const QRect one = view->visualRect(page->model()->index(0, 0)), two = view->visualRect(page->model()->index(1, 0));
    const QRect textOne = one.adjusted(3, 3, -3, -3), textTwo = two.adjusted(3, 3, -3, -3);
    EXPECT_NE(img.copy(textOne), img.copy(textTwo));

    // Qt's own painting of the whole value, as the delegate painted it before.
    QImage whole(textOne.size(), img.format());
    whole.fill(Qt::white);
    {
        QPainter p(&whole);
        QFont font(style->fontName, -1, -1, false);
        if (style->extFlags.fontSize > 0)
            font.setPointSize(style->extFlags.fontSize);
        // As the view's painter takes it: over the viewport's font.
        p.setFont(font.resolve(view->viewport()->font()));
        p.setPen(QColor(qRed(style->colors.fore), qGreen(style->colors.fore), qBlue(style->colors.fore)));
        p.drawText(QRect(QPoint(0, 0), textOne.size()), Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignVCenter,
                   QString::fromStdString(page->table().getCell(0, 0)->valueText()));
    }
    // The same glyphs in the same places (their anti-aliasing may differ
    // by a grey level).
    const QImage cell = img.copy(textOne);
    int differ = 0, ink = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            ink += qGray(whole.pixel(x, y)) < 128;
            differ += (qGray(cell.pixel(x, y)) < 128) != (qGray(whole.pixel(x, y)) < 128);
        }
    EXPECT_GT(ink, 50);
    EXPECT_LE(differ, 3);
}

// ---- short words ----

// The hint label names an unknown word under the caret by its start; the
// keyword pop-up completes no word longer than any keyword.
TEST(LongText, HintAndPopUpTakeShortWords)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    page->showHint(nullptr, std::string(100000, 'q'));
    EXPECT_LT(page->lhintInfo()->text().size(), 400);
    EXPECT_TRUE(page->lhintInfo()->text().startsWith(QString(300, 'q')));

    f.window->show();
    XCellScriptEditor* bar = page->teCellScript();
    bar->setFocus();
    sendKey(bar, Qt::Key_S, Qt::NoModifier, "s");
    sendKey(bar, Qt::Key_U, Qt::NoModifier, "u");
    EXPECT_TRUE(f.window->keyWordHint()->isVisible());
    bar->moveToEnd();
    bar->insertPlainText(QString(XCellScriptEditor::kLongestCompletedWord, 'u'));
    sendKey(bar, Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_FALSE(f.window->keyWordHint()->isVisible());
}
