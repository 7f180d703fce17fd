// Typing on a selected cell of a page: every key that types text starts the
// edit in the formula bar with its text kept, and so does text an input
// method commits; the keys the grid handles itself keep their meaning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include "XCell.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "ui_test_util.h"

namespace {

// A shown window whose page has the cell (row, 0) current and the grid focused.
struct TypingFixture
{
    TypingFixture()
    {
        page = f.window->currentPage();
        f.window->show();
        // QApplication::focusWidget() reports a widget only inside the active window, so the focus
        // checks of the tests depend on this.
        QApplication::setActiveWindow(f.window);
    }
    // Brings the grid back to a known state between cases: one cell is current, that cell alone is
    // selected, and the focus is taken back from the formula bar, where an earlier edit may have
    // left it. Pending events run before it returns.
    void selectRow(int row)
    {
        const QModelIndex cell = page->model()->index(row, 0);
        page->tableView()->setCurrentIndex(cell);
        page->tableView()->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
        page->tableView()->setFocus();
        pumpEvents();
    }
    void key(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text) { sendKey(to, key, mods, text); }
    // Reads the script stored in the cell, not its value. A cell that does not exist gives a
    // marker text, so it cannot be mistaken for one whose text is empty.
    std::string script(int row, int col) const
    {
        const huge::XCell* cell = page->table().getCell(row, col);
        return cell ? std::string(cell->text(true)) : std::string("<none>");
    }
    // Asks the model for the display text, which is the value: for the script "(2 + 3) * 4" it is
    // "20".
    QString shown(int row, int col) const
    {
        return page->model()->data(page->model()->index(row, col), Qt::DisplayRole).toString();
    }

    WindowFixture f;
    XTablePage* page = nullptr;
};

} // namespace

TEST(GridTyping, EveryTypedFirstKeyStartsTheEditWithItsText)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
        const char* rest;  // typed into the bar after it, then Ctrl+Return; null: cancelled
        const char* value; // the committed cell's value
    } cases[] = {
        {Qt::Key_Minus, Qt::NoModifier, "-", "5", "-5"},
        {Qt::Key_ParenLeft, Qt::ShiftModifier, "(", "2 + 3) * 4", "20"},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, "\"", "abc\"", "abc"},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", "7", "7"},
        {Qt::Key_Space, Qt::NoModifier, " ", "8", "8"},
        {Qt::Key_7, Qt::KeypadModifier, "7", "1", "71"},
        {Qt::Key_A, Qt::ShiftModifier, "A", nullptr, nullptr},
        {Qt::Key_Equal, Qt::NoModifier, "=", nullptr, nullptr},
        {Qt::Key_Period, Qt::NoModifier, ".", nullptr, nullptr},
        {Qt::Key_BracketLeft, Qt::NoModifier, "[", nullptr, nullptr},
        {Qt::Key_unknown, Qt::NoModifier, "\xc3\xa9", nullptr, nullptr}, // a dead key's composed é
    };
    TypingFixture t;
    // Collects the modal windows that appear from here on. The last check wants none, so an error
    // report during a commit fails the test even where the cell looks right.
    ModalAnswers answers;
    XCellScriptEditor* bar = t.page->teCellScript();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.selectRow(row);
        // The key goes to the grid, not to the bar. The two checks after it show that the focus
        // has moved and that the first character was neither lost nor doubled.
        t.key(t.page->tableView(), c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(QApplication::focusWidget(), bar);
        EXPECT_EQ(bar->toPlainText(), QString::fromUtf8(c.text));
        if (c.rest) {
            // If starting the edit left the first character selected, this typing would replace
            // it; after "(" the bar must hold "(2 + 3) * 4" as a whole.
            QTest::keyClicks(bar, c.rest);
            t.key(bar, Qt::Key_Return, Qt::ControlModifier, "\r");
            // The script keeps the typed text to the letter while the display gives its value: a
            // space and then 8 is stored as " 8" and shown as "8".
            EXPECT_EQ(t.script(row, 0), std::string(c.text) + c.rest);
            EXPECT_EQ(t.shown(row, 0), c.value);
        } else {
            // Ends the open edit without a commit, so that it does not run on into the next case.
            t.page->cellEditor().cancel();
        }
        // The next case gets a row of its own, where nothing committed so far can show up.
        ++row;
    }
    EXPECT_TRUE(answers.shown.empty());
}

TEST(GridTyping, InputMethodCommitStartsTheEditAndComposingDoesNot)
{
    TypingFixture t;
    XCellScriptEditor* bar = t.page->teCellScript();
    // Qt delivers input method events only to widgets with this attribute. The events below are
    // sent directly and would arrive without it, so it is checked by itself.
    EXPECT_TRUE(t.page->tableView()->testAttribute(Qt::WA_InputMethodEnabled));
    t.selectRow(0);
    // Preedit text without a commit string: the user is still composing, so the bar must stay
    // empty and unfocused.
    QInputMethodEvent composing(QString::fromUtf8("zhong"), {});
    QApplication::sendEvent(t.page->tableView(), &composing);
    EXPECT_EQ(bar->toPlainText(), "");
    EXPECT_NE(QApplication::focusWidget(), bar);
    QInputMethodEvent commit;
    // The quotes are part of the committed text and make it a string literal, which is why the
    // display at the end has none.
    commit.setCommitString(QString::fromUtf8("\"中文\""));
    QApplication::sendEvent(t.page->tableView(), &commit);
    pumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_EQ(bar->toPlainText(), QString::fromUtf8("\"中文\""));
    t.key(bar, Qt::Key_Return, Qt::ControlModifier, "\r");
    EXPECT_EQ(t.shown(0, 0), QString::fromUtf8("中文"));
}

// Arrows and Tab move, Delete empties, Ctrl+C copies, Escape and Alt
// shortcuts type nothing: none of them starts an edit.
TEST(GridTyping, KeysTheGridHandlesKeepTheirMeaning)
{
    TypingFixture t;
    XCellScriptEditor* bar = t.page->teCellScript();
    ModalAnswers answers;
    // A script in the tested cell makes an unwanted edit or deletion visible: its text is compared
    // after each key.
    t.page->tableView()->pushSetTextAction(1, 0, "6 * 7", false);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        // Tab, Escape and Ctrl+C carry control characters here and Alt+X a printable "x", so a
        // non-empty text alone must not count as typing.
        const char* text;
        int row, col; // the current cell afterwards
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, "", 1, 1},  {Qt::Key_Down, Qt::NoModifier, "", 2, 0},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 1, 1}, {Qt::Key_Escape, Qt::NoModifier, "\x1b", 1, 0},
        {Qt::Key_X, Qt::AltModifier, "x", 1, 0},    {Qt::Key_C, Qt::ControlModifier, "\x03", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A copy left on the clipboard by an earlier key would otherwise pass for one made by this
        // key.
        QGuiApplication::clipboard()->clear();
        t.selectRow(1);
        t.key(t.page->tableView(), c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_NE(QApplication::focusWidget(), bar);
        EXPECT_EQ(t.page->tableView()->currentIndex(), t.page->model()->index(c.row, c.col));
        EXPECT_EQ(t.script(1, 0), "6 * 7");
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const bool copied = data && data->hasFormat("xcalc_binary");
        // Holds both ways: Ctrl+C must put the binary form on the clipboard, and the other keys
        // must leave it without one.
        EXPECT_EQ(copied, c.key == Qt::Key_C);
    }
    // Delete stands apart from the table because it empties the cell that those cases compare.
    t.selectRow(1);
    t.key(t.page->tableView(), Qt::Key_Delete, Qt::NoModifier, "\x7f");
    EXPECT_NE(QApplication::focusWidget(), bar);
    EXPECT_EQ(t.shown(1, 0), "");
    EXPECT_EQ(bar->toPlainText(), "");
    EXPECT_TRUE(answers.shown.empty());
}
