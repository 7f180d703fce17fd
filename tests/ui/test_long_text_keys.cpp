// The formula bar's keys on a text longer than its window, beside a plain
// QTextEdit that holds the whole text with the bar's options: the same key
// events go to both, and the texts, the selections, the undo steps and the
// cell's committed text must be the same.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XTablePage.h"
#include "XTextColumns.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

// One key of a sequence: a key code with its modifiers and text.
struct Key
{
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text = QString();
};

const Key kCtrlHome{Qt::Key_Home, Qt::ControlModifier};
const Key kCtrlEnd{Qt::Key_End, Qt::ControlModifier};
const Key kUndo{Qt::Key_Z, Qt::ControlModifier};
Key typed(QChar c)
{
    const int key = c == '\n' ? int(Qt::Key_Return) : c == '\t' ? int(Qt::Key_Tab) : int(c.toUpper().unicode());
    return {key, Qt::NoModifier, c == '\n' ? QString("\r") : QString(c)};
}

// The key pressed and released, and the events it posts run once (the
// window follows the view after such an event).
void press(QWidget* to, const Key& k)
{
    QKeyEvent down(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, k.key, k.mods, k.text);
    QApplication::sendEvent(to, &up);
    QCoreApplication::processEvents();
}

// A page's formula bar beside a plain editor with the bar's options and
// size. The fonts are set to one that the tests' machines install, in both.
struct Twin
{
    Twin()
    {
        top = page.tab();
        bar = page.teCellScript();
        const QFont font("DejaVu Sans Mono", 11);
        bar->setFont(font);
        bar->initFormats(font);
        page.cellEditor().setMainEditor(bar); // the tab stops from the font
        plain.setFont(font);
        plain.setLineWrapMode(QTextEdit::NoWrap);
        plain.setTabStopDistance(bar->tabStopDistance());
        top->resize(900, 400);
        top->show();
        // The same viewport: the plain editor's frame may differ from the bar's.
        const QSize view = bar->viewport()->size();
        plain.resize(view + (plain.size() - plain.viewport()->size()));
        plain.show();
        pumpEvents();
        plain.resize(plain.size() + view - plain.viewport()->size());
        pumpEvents();
    }
    void begin(const QString& text)
    {
        // A1 holds the text (one that does not compile as well), and the
        // edit of A1 begins.
        try {
            page.tableView()->pushSetTextAction(0, 0, text.toStdString(), false);
        } catch (const std::exception&) {
        }
        pumpEvents();
        page.cellEditor().beginEdit(0, 0, text);
        plain.setPlainText(text);
    }
    // The key to both. Return in the bar repeats the line's indentation,
    // which the plain editor is given after its Return.
    void key(const Key& k)
    {
        press(bar, k);
        const QString indent = k.key == Qt::Key_Return && k.mods == Qt::NoModifier ? lineIndent() : QString();
        // The plain editor lays a long text out bit by bit while it waits
        // for events; the keys see it laid out whole, as a user who looks
        // at it does.
        plain.document()->documentLayout()->documentSize();
        press(&plain, k);
        if (!indent.isEmpty())
            plain.textCursor().insertText(indent);
    }
    void keys(const std::vector<Key>& ks)
    {
        for (const Key& k : ks)
            key(k);
    }
    // The plain editor's indentation before its caret, as the bar takes it.
    QString lineIndent() const
    {
        const QString text = plain.toPlainText();
        const int caret = plain.textCursor().position();
        int i = caret - 1;
        while (i >= 0 && text[i].unicode() <= 0xFF && text[i] != '\n')
            --i;
        QString indent;
        for (int k = i + 1; k < caret && text[k].unicode() <= 32; ++k)
            indent += text[k];
        return indent;
    }
    QString cell()
    {
        const huge::XCell* c = page.table().getCell(0, 0);
        return c ? QString::fromStdString(c->scriptText(false)) : QString();
    }
    // Ctrl+Return commits the bar's text to the cell.
    void commit() { sendKey(bar, Qt::Key_Return, Qt::ControlModifier, QString()); }

    // A text that does not compile is refused with an error window,
    // closed at once; the cell keeps the text.
    ModalAnswers answers;
    XTablePage page{nullptr, "twin"};
    QWidget* top = nullptr;
    XCellScriptEditor* bar = nullptr;
    QTextEdit plain;
};

// Whether the bar and the plain editor hold the same text and selection.
::testing::AssertionResult same(const Twin& t)
{
    const QString a = t.bar->script(), b = t.plain.toPlainText();
    if (a != b) {
        int at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        return ::testing::AssertionFailure() << "texts of " << a.size() << " and " << b.size()
                                             << " characters differ from " << at << ": bar \""
                                             << a.mid(at, 20).toStdString() << "\", plain \""
                                             << b.mid(at, 20).toStdString() << "\"";
    }
    const QTextCursor c = t.plain.textCursor();
    if (t.bar->caretPosition() != c.position() || t.bar->anchorPosition() != c.anchor())
        return ::testing::AssertionFailure() << "selections differ: bar " << t.bar->anchorPosition() << ".."
                                             << t.bar->caretPosition() << ", plain " << c.anchor() << ".."
                                             << c.position();
    return ::testing::AssertionSuccess();
}

QString zeros(int n) { return QString(n, '0'); }

} // namespace

// The cases a user met: word moves and deletions, line moves and undo
// steps on texts longer than the window, each against the plain editor and
// against the text the user meant.
TEST(LongTextKeys, BarEditsAsAPlainEditorDoes)
{
    const Key ctrlDelete{Qt::Key_Delete, Qt::ControlModifier}, ctrlBackspace{Qt::Key_Backspace, Qt::ControlModifier};
    const Key ctrlRight{Qt::Key_Right, Qt::ControlModifier}, del{Qt::Key_Delete};
    const Key up{Qt::Key_Up}, down{Qt::Key_Down}, pageUp{Qt::Key_PageUp}, pageDown{Qt::Key_PageDown};
    const Key shiftUp{Qt::Key_Up, Qt::ShiftModifier}, shiftPageUp{Qt::Key_PageUp, Qt::ShiftModifier};
    const Key five = typed('5');
    const QString lineThenZeros = "12\n" + zeros(39997), zerosThenLine = zeros(39997) + "\n12";
    const struct
    {
        const char* what;
        QString text;
        std::vector<Key> keys;
        QString want;
    } cases[] = {
        {"Ctrl+Delete from the start", zeros(40000), {kCtrlHome, ctrlDelete}, ""},
        {"Ctrl+Backspace from the end", zeros(40000), {kCtrlEnd, ctrlBackspace}, ""},
        {"Shift+Ctrl+Right, Delete", zeros(40000), {kCtrlHome, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}, del}, ""},
        {"Ctrl+Right, type", zeros(40000), {kCtrlHome, ctrlRight, five}, zeros(40000) + "5"},
        {"Up to a short line, type", lineThenZeros, {kCtrlEnd, up, five}, "125\n" + zeros(39997)},
        {"Shift+Up, Delete", lineThenZeros, {kCtrlEnd, shiftUp, del}, "12"},
        {"PageUp to a short line, type", lineThenZeros, {kCtrlEnd, pageUp, five}, "125\n" + zeros(39997)},
        {"Shift+PageUp, Delete", lineThenZeros, {kCtrlEnd, shiftPageUp, del}, "12"},
        {"Down to a short line, type", zerosThenLine, {kCtrlHome, down, five}, zeros(39997) + "\n512"},
        {"PageDown to a short line, type", zerosThenLine, {kCtrlHome, pageDown, five}, zeros(39997) + "\n512"},
        {"all typed over, undone", zeros(40000), {{Qt::Key_A, Qt::ControlModifier}, typed('5'), typed('6'), kUndo},
         zeros(40000)},
        {"a line break between typing, undone once", zeros(40000),
         {{Qt::Key_End}, typed('1'), typed('\n'), typed('2'), kUndo}, zeros(40000) + "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Twin t;
        t.begin(c.text);
        t.keys(c.keys);
        EXPECT_TRUE(same(t));
        EXPECT_TRUE(t.plain.toPlainText() == c.want); // the reference itself
        t.commit();
        const QString cell = t.cell();
        EXPECT_TRUE(cell == c.want) << "the cell holds " << cell.size() << " characters: "
                                    << cell.left(20).toStdString() << "…";
    }
}

// Undo and redo of a cut or a paste of the whole text (many lines, and one
// line) give the text back as the plain editor does, and the bar shows a
// window of it again, not the whole text in its document: every later key
// would lay the whole text out.
TEST(LongTextKeys, UndoneWholeTextEditsShowAWindow)
{
    const Key all{Qt::Key_A, Qt::ControlModifier}, cut{Qt::Key_X, Qt::ControlModifier};
    const Key paste{Qt::Key_V, Qt::ControlModifier}, redo{Qt::Key_Y, Qt::ControlModifier};
    QString lines;
    while (lines.size() < 60000)
        lines += "\t// a\n12345\n";
    const struct
    {
        const char* what;
        QString text;
        std::vector<Key> keys;
    } cases[] = {
        {"cut, undone", lines, {all, cut, kUndo}},
        {"cut, undone, redone, undone", lines, {all, cut, kUndo, redo, kUndo}},
        {"cut of one line, undone", zeros(60000), {all, cut, kUndo}},
        {"pasted over itself, undone, redone", lines, {all, {Qt::Key_C, Qt::ControlModifier}, paste, kUndo, redo}},
        {"cut from the middle, undone", lines, {{Qt::Key_PageDown}, {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier}, cut, kUndo}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Twin t;
        t.begin(c.text);
        t.keys(c.keys);
        EXPECT_TRUE(same(t));
        EXPECT_TRUE(t.bar->showsPart());
        EXPECT_LT(t.bar->document()->characterCount(), 4 * XCellScriptEditor::kWholeChars);
    }
}

// A paste that makes a short text long (the bar starts to show a window of
// it) keeps the text it was pasted into, wherever the caret stands: at the
// text's start the bar once showed, and committed, the pasted part alone.
TEST(LongTextKeys, PasteThatMakesTheTextLongKeepsIt)
{
    const Key copy{Qt::Key_C, Qt::ControlModifier}, paste{Qt::Key_V, Qt::ControlModifier};
    const Key shiftRight{Qt::Key_Right, Qt::ShiftModifier}, shiftHome{Qt::Key_Home, Qt::ShiftModifier};
    const std::vector<Key> copyFive = {kCtrlHome, shiftRight, shiftRight, shiftRight, shiftRight, shiftRight, copy};
    const auto then = [&](std::vector<Key> keys) {
        keys.insert(keys.begin(), copyFive.begin(), copyFive.end());
        return keys;
    };
    const QString lines = zeros(84) + "\n" + zeros(16265);
    const struct
    {
        const char* what;
        QString text;
        std::vector<Key> keys;
    } cases[] = {
        {"at the start", zeros(16380), then({kCtrlHome, paste})},
        {"after the first character", zeros(16380), then({kCtrlHome, {Qt::Key_Right}, paste})},
        {"at the end", zeros(16380), then({kCtrlEnd, paste})},
        {"over a selection at the start", zeros(16380), then({kCtrlHome, shiftRight, paste, paste})},
        {"after an undo, at the start", lines, {kCtrlHome, typed('('), {Qt::Key_End}, shiftHome, copy, kUndo, paste}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Twin t;
        t.begin(c.text);
        t.keys(c.keys);
        ASSERT_TRUE(same(t));
        t.key(kUndo);
        EXPECT_TRUE(same(t)) << "after undo";
        t.key({Qt::Key_Y, Qt::ControlModifier});
        EXPECT_TRUE(same(t)) << "after redo";
        const QString plain = t.plain.toPlainText();
        t.commit();
        EXPECT_TRUE(t.cell() == plain) << "the cell holds " << t.cell().size() << " characters, the plain editor "
                                       << plain.size();
    }
}

// The in-cell editor wraps its lines. On a long text its word moves and
// deletions, typing over all of it and undo act on the whole text as a
// plain editor that wraps at the same width does; a line move from the
// text's start stays among the lines the window holds whole.
TEST(LongTextKeys, InCellEditorEditsTheWholeText)
{
    const Key ctrlDelete{Qt::Key_Delete, Qt::ControlModifier}, ctrlBackspace{Qt::Key_Backspace, Qt::ControlModifier};
    const Key ctrlRight{Qt::Key_Right, Qt::ControlModifier};
    const struct
    {
        QString text;
        std::vector<Key> keys;
    } cases[] = {
        {zeros(20000), {kCtrlHome, ctrlDelete}},
        {zeros(20000), {kCtrlEnd, ctrlBackspace}},
        {zeros(20000), {kCtrlHome, ctrlRight, typed('5')}},
        {zeros(20000), {{Qt::Key_A, Qt::ControlModifier}, typed('5'), typed('6'), kUndo}},
        {"12\n" + zeros(19997), {kCtrlHome, {Qt::Key_Down}, {Qt::Key_Down}, typed('5')}},
    };
    for (const auto& c : cases) {
        Twin t;
        XCellScriptEditor cell;
        t.page.cellEditor().setCellEditor(&cell);
        const QFont font("DejaVu Sans Mono", 11);
        cell.setFont(font);
        cell.initFormats(font);
        t.page.cellEditor().setCellEditor(&cell);
        QTextEdit plain;
        plain.setFont(font);
        plain.setTabStopDistance(cell.tabStopDistance());
        cell.resize(300, 120);
        cell.show();
        plain.resize(plain.size() + cell.viewport()->size() - plain.viewport()->size());
        plain.show();
        pumpEvents();
        plain.resize(plain.size() + cell.viewport()->size() - plain.viewport()->size());
        cell.setScriptText(c.text);
        plain.setPlainText(c.text);
        for (const Key& k : c.keys) {
            press(&cell, k);
            plain.document()->documentLayout()->documentSize();
            press(&plain, k);
        }
        EXPECT_TRUE(cell.script() == plain.toPlainText()) << cell.script().size() << " and "
                                                           << plain.toPlainText().size() << " characters";
        EXPECT_EQ(cell.caretPosition(), plain.textCursor().position());
    }
}

// Undo and redo step for step as in the plain editor: typing joins the
// typing before it, a run of Backspace or Delete joins up, but not across
// text typed at another time; a selection typed over, a paste and a line
// break are steps of their own.
TEST(LongTextKeys, UndoTakesThePlainEditorsSteps)
{
    const Key left{Qt::Key_Left}, right{Qt::Key_Right}, backspace{Qt::Key_Backspace}, del{Qt::Key_Delete};
    const Key shiftLeft{Qt::Key_Left, Qt::ShiftModifier}, copy{Qt::Key_C, Qt::ControlModifier};
    const Key paste{Qt::Key_V, Qt::ControlModifier}, home{Qt::Key_Home};
    const struct
    {
        const char* what;
        std::vector<Key> keys;
    } cases[] = {
        {"typing on", {typed('a'), typed('b'), typed('c')}},
        {"typing elsewhere", {typed('a'), left, left, typed('b')}},
        {"Backspace run", {backspace, backspace, backspace}},
        {"Delete run", {left, left, left, del, del}},
        {"typed, then Backspace into the text before", {typed('a'), typed('b'), backspace, backspace, backspace}},
        {"a selection typed over, then typing", {shiftLeft, shiftLeft, typed('x'), typed('y')}},
        {"typing, then Delete", {typed('q'), left, del}},
        {"copy, paste, type", {shiftLeft, shiftLeft, copy, right, paste, typed('z'), paste}},
        {"line breaks", {typed('1'), typed('\n'), typed('\n'), typed('2'), home, backspace}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Twin t;
        t.begin("1 + " + zeros(40000) + " * 3");
        t.keys({kCtrlEnd, left, left, left, left});
        t.keys(c.keys);
        ASSERT_TRUE(same(t));
        const QString start = "1 + " + zeros(40000) + " * 3";
        int steps = 0;
        while (t.plain.toPlainText() != start && steps < 20) {
            t.key(kUndo);
            ++steps;
            ASSERT_TRUE(same(t)) << "after " << steps << " undo steps";
        }
        EXPECT_EQ(t.bar->script(), start);
        for (int i = 0; i < steps; ++i) {
            t.key({Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier});
            ASSERT_TRUE(same(t)) << "after " << i + 1 << " redo steps";
        }
    }
}

// Columns measured from the font against the layout of a plain editor:
// the x of every position, the position of x anywhere along the line (on
// the edges too) and the step from line to line, over lines of digits,
// names, operators, blanks and tabs, and lines with Chinese characters
// (another font, taller).
TEST(LongTextKeys, ColumnsAreTheLayouts)
{
    std::mt19937 rng(testseed::testSeed("bar keys"));
    QTextEdit plain;
    plain.setFont(QFont("DejaVu Sans Mono", 11));
    plain.setLineWrapMode(QTextEdit::NoWrap);
    plain.setTabStopDistance(4 * QFontMetricsF(plain.font()).horizontalAdvance(' '));
    plain.resize(400, 300);
    plain.show();
    const QString ascii = "0123456789abcxyzAB+-*/()., =\t";
    const QString wide = QString::fromUtf8("0123456789ab+- \t中文");
    QString text;
    for (int l = 0; l < 60; ++l) {
        const QString& from = l % 3 == 2 ? wide : ascii;
        // Some lines as long as a window, where x runs into hundreds of
        // thousands of pixels.
        const int n = static_cast<int>(rng() % (l % 20 == 7 ? 40000 : 300));
        for (int i = 0; i < n; ++i)
            text += from[static_cast<int>(rng() % from.size())];
        text += l % 4 == 0 ? "   \n" : "\n";
    }
    plain.setPlainText(text);
    pumpEvents();
    const XTextColumns columns(plain.document()->defaultFont(),
                               plain.document()->defaultTextOption().tabStopDistance(), plain.viewport());
    QAbstractTextDocumentLayout* layout = plain.document()->documentLayout();
    for (QTextBlock b = plain.document()->begin(); b.next().isValid(); b = b.next()) {
        const QString line = b.text();
        const QTextLine tl = b.layout()->lineAt(0);
        for (int i = 0; i <= line.size(); i += line.size() > 1000 ? 97 : 1)
            ASSERT_EQ(columns.x(line, i), tl.cursorToX(i)) << "line " << b.blockNumber() << " at " << i;
        const qreal width = tl.cursorToX(line.size());
        for (int k = 0; k < 400; ++k) {
            // Reals of any fraction, and the edges themselves.
            const qreal x = k % 4 == 0 ? tl.cursorToX(static_cast<int>(rng() % (line.size() + 1)))
                                       : (rng() % 1000000) / 1e6 * (width + 40) - 10;
            ASSERT_EQ(columns.position(line, x), tl.xToCursor(x)) << "line " << b.blockNumber() << " x " << x;
        }
        const qreal step = layout->blockBoundingRect(b.next()).top() - layout->blockBoundingRect(b).top();
        ASSERT_EQ(columns.lineHeight(line), step) << "line " << b.blockNumber();
    }
}

// The stops a window's first paragraph is given: a part of a line laid out
// alone from a cut (QTextLayout with those stops, its x's from the cut's x
// on) has every position where the whole line's layout has it. Cuts on a
// stop and off every stop (a Chinese character, whose font is another,
// takes the line off the grid of the digits' columns), before, at and
// after tabs, and runs of tabs.
TEST(LongTextKeys, TabStopsFromACutAreTheWholeLines)
{
    QWidget device;
    const QFont font("DejaVu Sans Mono", 11);
    const qreal tab = 4 * QFontMetricsF(font).horizontalAdvance(' ');
    const XTextColumns columns(font, tab, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tab);
    const auto laidOut = [&](QTextLayout& layout, const QTextOption& o) {
        layout.setTextOption(o);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return layout.lineAt(0);
    };
    const QString cn = QString::fromUtf8("中");
    const QString digits = "0123456789";
    const struct
    {
        QString line;
        std::vector<int> cuts;
    } cases[] = {
        {"12\t345\t\t6\t" + digits + "\t7", {1, 2, 3, 4, 6, 7, 8, 9}},
        {cn + "12\t345\t\t6\t" + digits + "\t7", {1, 2, 3, 4, 5, 7, 8, 9, 10}},
        {cn + digits + digits + digits + "\t1\t\t\t22\t333\t4444\t55555", {1, 5, 17, 30, 31, 32, 33, 35}},
        {cn + cn + "ab" + cn + "\t" + cn + "\t1", {1, 2, 3, 4, 5, 6, 7}},
        {"\t\t\t\t" + cn + "x\t\t", {1, 2, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        QTextLayout whole(c.line, font, &device);
        const QTextLine w = laidOut(whole, option);
        for (const int cut : c.cuts) {
            SCOPED_TRACE(c.line.toStdString() + " cut at " + std::to_string(cut));
            const qreal from = columns.x(c.line, cut);
            ASSERT_EQ(from, w.cursorToX(cut));
            const QString part = c.line.mid(cut);
            QTextOption withStops = option;
            QList<QTextOption::Tab> stops;
            for (const qreal x : columns.tabStopsFrom(part, from))
                stops.append(QTextOption::Tab(x, QTextOption::LeftTab));
            withStops.setTabs(stops);
            QTextLayout alone(part, font, &device);
            const QTextLine a = laidOut(alone, withStops);
            for (int i = 0; i <= part.size(); ++i)
                EXPECT_EQ(from + a.cursorToX(i), w.cursorToX(cut + i)) << "at " << cut + i;
        }
    }
}

// The window's first line beside the plain editor's whole line where the
// window starts off a stop of it: the x of every position of the window's
// first two paragraphs is the plain editor's. The roads that brought a
// tab into such a window: one put where no stop lies near (the Chinese
// characters long before take the line off the digits' grid, and the
// tabs lie at the line's end, by the caret), a tab typed into a first
// line that had none, a line with tabs joined to it, and that join undone
// (the paragraph split off keeps no stops of the first); and a paste of
// thousands of tabs there, which puts the window again on a stop.
TEST(LongTextKeys, WindowOffAStopSetsItsTabsWhereTheLinesAre)
{
    const Key del{Qt::Key_Delete}, tabKey = typed('\t');
    const QString cn = QString::fromUtf8("中文");
    const Key paste{Qt::Key_V, Qt::ControlModifier};
    QString manyTabs;
    for (int i = 0; i < 3000; ++i)
        manyTabs += i % 3 ? "\t" : "\t7";
    const struct
    {
        const char* what;
        QString text;
        int caret; // -1: the keys place it
        std::vector<Key> keys;
        bool stops; // whether the window's first paragraph ends given stops
        QString clipboard = QString();
    } cases[] = {
        {"no stop near, tabs by the caret", cn + zeros(70000) + "\t1\t22\t333\t\t4", -1, {kCtrlEnd}, true},
        {"a tab typed into a first line without tabs", zeros(40000), 20001, {tabKey, typed('5'), tabKey}, true},
        {"a line with tabs joined to the first line", zeros(30001) + "\n\t1\t22\t333" + zeros(20000), 30001, {del},
         true},
        {"a joined line with tabs split again by undo",
         cn + zeros(26500) + "\t" + zeros(3500) + "\n\t1\t22\t333" + zeros(20000), 30003, {del, kUndo}, true},
        {"Chinese characters in the window's first line", zeros(30001) + "\n" + cn + "1\t2" + zeros(20000), 30001,
         {del, tabKey}, true},
        // Thousands of stops would take the layout seconds: the window is
        // put again, on a stop.
        {"thousands of tabs pasted into the first line", zeros(40000), 20001, {paste}, false, manyTabs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Twin t;
        t.begin(c.text);
        QGuiApplication::clipboard()->setText(c.clipboard);
        if (c.caret >= 0) {
            t.bar->setCaretPosition(c.caret);
            QTextCursor plainCaret = t.plain.textCursor();
            plainCaret.setPosition(c.caret);
            t.plain.setTextCursor(plainCaret);
        }
        t.keys(c.keys);
        ASSERT_TRUE(same(t));
        ASSERT_TRUE(t.bar->showsPart());
        const QTextDocument* shown = t.bar->document();
        const QTextBlock first = shown->begin();
        // The road under test: a window off a stop, its first line given stops.
        ASSERT_GT(first.blockFormat().leftMargin(), 0);
        ASSERT_EQ(first.blockFormat().tabPositions().isEmpty(), !c.stops);
        EXPECT_LE(first.blockFormat().tabPositions().size(), XCellScriptEditor::kMostFirstStops);
        shown->documentLayout()->documentSize();
        t.plain.document()->documentLayout()->documentSize();
        const int start = t.bar->windowStart();
        for (QTextBlock b = first; b.isValid() && b.blockNumber() < 2; b = b.next()) {
            const QTextLine inBar = b.layout()->lineAt(0);
            const QTextBlock p = t.plain.document()->findBlock(start + b.position());
            const QTextLine inPlain = p.layout()->lineAt(0);
            // Positions a misplaced tab would move: from each tab on, and
            // some besides.
            const QString line = b.text();
            for (int i = 0; i <= line.size(); ++i) {
                const bool nearTab = line.lastIndexOf('\t', i - 1) >= std::max(0, i - 3);
                if (!nearTab && i % 97 != 0 && i != line.size())
                    continue;
                // The line's x holds the paragraph's margin.
                ASSERT_EQ(inBar.cursorToX(i), inPlain.cursorToX(start + b.position() + i - p.position()))
                    << "paragraph " << b.blockNumber() << ", text position " << start + b.position() + i;
            }
        }
    }
}

// ---- random sequences beside the plain editor ----

namespace {

// One step of a sequence: a key, or a click (with Shift or not) at a point
// of the view given as fractions of its size.
struct Step
{
    Key key;
    const char* name;
    bool click = false;
    double fx = 0, fy = 0;
};

// The keys a sequence draws from, by weight: every key that moves the
// caret or edits on the whole text, with and without Shift, typing,
// cutting, copying, pasting, undo and redo. The keys the bar takes for
// itself (commit, cancel, the script check) are left out; Return's
// indentation is given to the plain editor as the bar makes it.
std::vector<std::pair<Step, int>> keyPool()
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = ctrl | shift;
    std::vector<std::pair<Step, int>> pool = {
        {{{Qt::Key_Backspace, none}, "Backspace"}, 4},
        {{{Qt::Key_Delete, none}, "Delete"}, 4},
        {{{Qt::Key_Backspace, ctrl}, "Ctrl+Backspace"}, 3},
        {{{Qt::Key_Delete, ctrl}, "Ctrl+Delete"}, 3},
        {{{Qt::Key_Left, none}, "Left"}, 3},
        {{{Qt::Key_Right, none}, "Right"}, 3},
        {{{Qt::Key_Left, shift}, "Shift+Left"}, 2},
        {{{Qt::Key_Right, shift}, "Shift+Right"}, 2},
        {{{Qt::Key_Left, ctrl}, "Ctrl+Left"}, 4},
        {{{Qt::Key_Right, ctrl}, "Ctrl+Right"}, 4},
        {{{Qt::Key_Left, ctrlShift}, "Ctrl+Shift+Left"}, 3},
        {{{Qt::Key_Right, ctrlShift}, "Ctrl+Shift+Right"}, 3},
        {{{Qt::Key_Up, none}, "Up"}, 4},
        {{{Qt::Key_Down, none}, "Down"}, 4},
        {{{Qt::Key_Up, shift}, "Shift+Up"}, 2},
        {{{Qt::Key_Down, shift}, "Shift+Down"}, 2},
        {{{Qt::Key_PageUp, none}, "PageUp"}, 3},
        {{{Qt::Key_PageDown, none}, "PageDown"}, 3},
        {{{Qt::Key_PageUp, shift}, "Shift+PageUp"}, 2},
        {{{Qt::Key_PageDown, shift}, "Shift+PageDown"}, 2},
        {{{Qt::Key_Home, none}, "Home"}, 3},
        {{{Qt::Key_End, none}, "End"}, 3},
        {{{Qt::Key_Home, shift}, "Shift+Home"}, 2},
        {{{Qt::Key_End, shift}, "Shift+End"}, 2},
        {{{Qt::Key_Home, ctrl}, "Ctrl+Home"}, 2},
        {{{Qt::Key_End, ctrl}, "Ctrl+End"}, 2},
        {{{Qt::Key_Home, ctrlShift}, "Ctrl+Shift+Home"}, 1},
        {{{Qt::Key_End, ctrlShift}, "Ctrl+Shift+End"}, 1},
        {{{Qt::Key_A, ctrl}, "Ctrl+A"}, 1},
        {{{Qt::Key_C, ctrl}, "Ctrl+C"}, 2},
        {{{Qt::Key_X, ctrl}, "Ctrl+X"}, 2},
        {{{Qt::Key_V, ctrl}, "Ctrl+V"}, 3},
        {{{Qt::Key_Insert, ctrl}, "Ctrl+Insert"}, 1},
        {{{Qt::Key_Delete, shift}, "Shift+Delete"}, 1},
        {{{Qt::Key_Insert, shift}, "Shift+Insert"}, 1},
        {{{Qt::Key_Z, ctrl}, "Ctrl+Z"}, 5},
        {{{Qt::Key_Z, ctrlShift}, "Ctrl+Shift+Z"}, 2},
        {{{Qt::Key_Y, ctrl}, "Ctrl+Y"}, 2},
        {{typed('\n'), "Return"}, 2},
        {{typed('\t'), "Tab"}, 1},
        {{{}, "click", true}, 3},
        {{{0, shift}, "Shift+click", true}, 2},
    };
    for (QChar c : QString("0123456789+-*/(). =,abxyz"))
        pool.push_back({{typed(c), "type"}, 1});
    return pool;
}

// A text of about n characters: one line, many lines, a run of one
// character, or pieces of each. Lines are made of numbers, names, runs of
// one character and operators, blanks and tabs between them.
QString makeText(std::mt19937& rng, int n, int kind)
{
    const QString between = QString::fromUtf8("+-*/(). =,\t ");
    auto below = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    auto piece = [&](int most) {
        QString s;
        switch (below(4)) {
        case 0: // a number
            for (int i = below(std::min(most, 400)) + 1; i > 0; --i)
                s += QChar('0' + below(10));
            break;
        case 1: // a name
            for (int i = below(12) + 1; i > 0; --i)
                s += QChar('a' + below(26));
            break;
        case 2: // a run of one character
            s = QString(below(std::min(most, 30000)) + 1, below(3) ? QChar('0') : QChar('x'));
            break;
        default:
            break;
        }
        return s + between[below(between.size())];
    };
    QString text;
    text.reserve(n + 64);
    while (text.size() < n) {
        const int rest = n - text.size();
        const int k = kind == 3 ? below(3) : kind;
        if (k == 0) {
            text += piece(rest);
        } else if (k == 1) { // lines, mostly short, some longer than the window
            const int r = below(100);
            const int len = r < 80 ? below(90) : r < 97 ? below(3000) : 20000 + below(40000);
            QString line;
            while (line.size() < std::min(len, rest))
                line += piece(len - line.size());
            text += line.left(len) + '\n';
        } else { // a run of one character, now and then a line break
            text += QString(std::min(rest, 1 + below(kind == 2 ? n : 30000)), QChar('0'));
            if (below(3) == 0)
                text += '\n';
        }
    }
    if (kind == 3 && below(2))
        text.insert(below(text.size()), QString::fromUtf8("中文"));
    return text.left(n);
}

std::string describe(const std::vector<Step>& steps)
{
    std::string s;
    for (const Step& step : steps) {
        s += s.empty() ? "" : ", ";
        s += step.name;
        if (std::string(step.name) == "type")
            s += " '" + (step.key.text == "\t" ? std::string("\\t") : step.key.text.toStdString()) + "'";
        if (step.click)
            s += " (" + std::to_string(step.fx).substr(0, 4) + ", " + std::to_string(step.fy).substr(0, 4) + ")";
    }
    return s;
}

// A click in both: the plain editor is first scrolled to show the lines
// the bar shows where the bar shows them (the text under the point at the
// same place); a point where it cannot be scrolled so is skipped.
void click(Twin& t, const Step& step)
{
    QWidget* view = t.bar->viewport();
    const QPoint at(static_cast<int>(step.fx * view->width()), static_cast<int>(step.fy * view->height()));

    const int shown = t.bar->cursorForPosition(at).position();
    QTextCursor inBar(t.bar->document());
    inBar.setPosition(shown);
    QTextCursor inPlain(t.plain.document());
    inPlain.setPosition(t.bar->windowStart() + shown);
    const QRect there = t.bar->cursorRect(inBar);
    QScrollBar* h = t.plain.horizontalScrollBar();
    QScrollBar* v = t.plain.verticalScrollBar();
    const QRect here = t.plain.cursorRect(inPlain);
    h->setValue(h->value() + here.left() - there.left());
    v->setValue(v->value() + here.top() - there.top());
    if (t.plain.cursorRect(inPlain).topLeft() != there.topLeft())
        return;
    // The two are aligned to whole pixels: a point within a pixel or two of
    // a boundary between rows or between characters is skipped as well.
    const auto hit = [&](int dx, int dy) { return t.plain.cursorForPosition(at + QPoint(dx, dy)).position(); };
    if (hit(0, -2) != hit(0, 2) || hit(-1, 0) != hit(1, 0))
        return;
    const Qt::KeyboardModifiers mods = step.key.mods;
    QTest::mouseClick(t.plain.viewport(), Qt::LeftButton, mods, at);
    QTest::mouseClick(view, Qt::LeftButton, mods, at);
}

// Runs the steps on the text from its start: the index of the first step
// after which the bar and the plain editor differ (or of the commit, the
// steps' count), or -1 when they agree throughout.
int run(Twin& t, const QString& text, const std::vector<Step>& steps, std::string* why)
{
    QGuiApplication::clipboard()->clear();
    t.bar->setCurrentCharFormat(QTextCharFormat());
    t.plain.setCurrentCharFormat(QTextCharFormat());
    t.begin(text);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].click)
            click(t, steps[i]);
        else
            t.key(steps[i].key);
        const ::testing::AssertionResult r = same(t);
        if (!r) {
            *why = r.message();
            return static_cast<int>(i);
        }
    }
    t.commit();
    // The cell drops a leading "=".
    const QString plain = t.plain.toPlainText();
    if (t.cell() != (plain.startsWith('=') ? plain.mid(1) : plain)) {
        *why = "the cell holds " + std::to_string(t.cell().size()) + " characters, the plain editor " +
               std::to_string(t.plain.toPlainText().size());
        return static_cast<int>(steps.size());
    }
    return -1;
}

// The steps without those that the failure does not need, found by
// leaving each out in turn (for at most a minute).
std::vector<Step> shrink(Twin& t, const QString& text, std::vector<Step> steps)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string why;
    for (size_t i = steps.size(); i-- > 0 && std::chrono::steady_clock::now() < deadline;) {
        std::vector<Step> fewer = steps;
        fewer.erase(fewer.begin() + static_cast<long>(i));
        if (run(t, text, fewer, &why) >= 0)
            steps = fewer;
    }
    return steps;
}

} // namespace

// Random sequences of keys and clicks on texts from just below the window's
// size to a million characters (one line, many lines, runs of one
// character, mixed), each sent to the bar and to a plain editor holding the
// whole text: after every step the texts and the selections are the same,
// and the committed cell holds the plain editor's text. A failure names the
// seed and the shortest sequence found that still fails.
TEST(LongTextKeys, BarFollowsAPlainEditorOverRandomKeys)
{
    const uint64_t seed = testseed::testSeed("bar keys");
    std::mt19937 rng(seed);
    const bool longRun = std::getenv("NORIK_TEST_LONG") != nullptr;
    const int sequences = longRun ? 20000 : 2000;
    // NORIK_TEST_SEQUENCE=n runs only the seed's sequence n, as a failure names it.
    const char* only = std::getenv("NORIK_TEST_SEQUENCE");
    const int one = only ? std::atoi(only) : -1;
    const auto pool = keyPool();
    int total = 0;
    for (const auto& p : pool)
        total += p.second;
    auto draw = [&] {
        int r = static_cast<int>(rng() % total);
        for (const auto& p : pool)
            if ((r -= p.second) < 0) {
                Step step = p.first;
                step.fx = (rng() % 1000) / 1000.0;
                step.fy = (rng() % 1000) / 1000.0;
                return step;
            }
        return pool.front().first;
    };
    Twin t;
    // Nothing to paint: the two are compared by their texts, selections and
    // the places of their lines.
    t.bar->setUpdatesEnabled(false);
    t.plain.setUpdatesEnabled(false);
    const int whole = XCellScriptEditor::kWholeChars;
    for (int s = 0; s < sequences; ++s) {
        // Most texts near the window's size, some ten times as long, a few
        // of a million characters.
        const int r = static_cast<int>(rng() % 100);
        const bool million = s % 200 == 199;
        const int n = million ? 1000000 : r < 85 ? whole - 40 + static_cast<int>(rng() % 4000)
                                                 : 20000 + static_cast<int>(rng() % 180000);
        const int kind = static_cast<int>(rng() % 4);
        const QString text = makeText(rng, n, kind);
        std::vector<Step> steps(20 + rng() % 41);
        for (Step& step : steps)
            step = draw();
        if (one >= 0 && s != one)
            continue;
        std::string why;
        const int failed = run(t, text, steps, &why);
        if (failed < 0)
            continue;
        steps.resize(static_cast<size_t>(std::min<int>(failed + 1, static_cast<int>(steps.size()))));
        const std::vector<Step> fewest = shrink(t, text, steps);
        run(t, text, fewest, &why);
        FAIL() << "NORIK_TEST_SEED=" << seed << ", sequence " << s << ": a text of " << n << " characters (kind "
               << kind << "), keys: " << describe(fewest) << "\n" << why;
    }
}
