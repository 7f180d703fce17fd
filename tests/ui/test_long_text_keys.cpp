// The formula bar's keys on a text longer than its window, beside a plain
// QTextEdit that holds the whole text with the bar's options: the same key
// events go to both, and the texts, the selections, the undo steps and the
// cell's committed text must be the same.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <cstdlib>
#include <random>
#include <vector>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XTablePage.h"
#include "XTextColumns.h"
#include "ui_test_util.h"

namespace {

unsigned testSeed()
{
    const char* env = std::getenv("NORIK_TEST_SEED");
    const unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : std::random_device{}();
    std::printf("[ seed ] NORIK_TEST_SEED=%u\n", seed);
    return seed;
}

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
Key typed(QChar c) { return {c == '\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode()), Qt::NoModifier, c}; }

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
        sendKey(bar, k.key, k.mods, k.text);
        const QString indent = k.key == Qt::Key_Return && k.mods == Qt::NoModifier ? lineIndent() : QString();
        sendKey(&plain, k.key, k.mods, k.text);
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
        if (i < 0)
            return QString();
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

// Columns measured from the font against the layout of a plain editor:
// the x of every position, the position of x anywhere along the line (on
// the edges too) and the step from line to line, over lines of digits,
// names, operators, blanks and tabs, and lines with Chinese characters
// (another font, taller).
TEST(LongTextKeys, ColumnsAreTheLayouts)
{
    std::mt19937 rng(testSeed());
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
        const int n = static_cast<int>(rng() % 300);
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
        for (int i = 0; i <= line.size(); ++i)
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
