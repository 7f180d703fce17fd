// The basic tool panel in a real window: where each control sits, its
// lists, what a click does to the selection and its undo, the style tools
// that follow the current cell, and the panel with no page open.
#include <gtest/gtest.h>

#include <functional>

#include <QFrame>
#include <QGridLayout>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "XBackgroundColor.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellRef.h"
#include "XCellTableView.h"
#include "XComboBox.h"
#include "XCommonToolButton.h"
#include "XFontComboBox.h"
#include "XSelectFontColor.h"
#include "XTablePage.h"
#include "XTracingAction.h"
#include "ui_test_util.h"

namespace {

// The layout is found by its object name, so renaming it in the panel makes this return null. The
// first test asserts the pointer before it reads positions from it.
QGridLayout* panelGrid(norik* w) { return w->baseToolFrame()->findChild<QGridLayout*>("baseToolFrameLayout"); }

// A widget's place in the grid: its top left row and column and how many rows and columns it
// covers. {0, 17, 2, 1} is column 17 across both rows of the panel.
struct Cell
{
    int row, column, rowSpan, columnSpan;
    bool operator==(const Cell& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

// Lets gtest print a mismatch in readable form: {0, 17, 2, 1} comes out as "0,17 2x1".
std::ostream& operator<<(std::ostream& os, const Cell& c)
{
    return os << c.row << "," << c.column << " " << c.rowSpan << "x" << c.columnSpan;
}

// A widget that is not in this grid gives {-1, -1, 0, 0}, because indexOf returns -1 and the
// position is then not asked for. That value equals no real grid cell, so the comparison fails
// with a readable message.
Cell cellOf(QGridLayout* grid, QWidget* w)
{
    Cell c{-1, -1, 0, 0};
    const int i = grid->indexOf(w);
    if (i >= 0)
        grid->getItemPosition(i, &c.row, &c.column, &c.rowSpan, &c.columnSpan);
    return c;
}

// The colour button in that grid cell, or null. (The colour buttons have no
// meta-object of their own, so findChild cannot tell them apart.)
XToolColorButton* colourButtonAt(norik* w, int row, int column)
{
    // itemAtPosition also finds an item that spans over the given cell. An empty cell gives null,
    // and a spacer has no widget, so the cast yields null there too.
    QLayoutItem* item = panelGrid(w)->itemAtPosition(row, column);
    return item ? dynamic_cast<XToolColorButton*>(item->widget()) : nullptr;
}

// The current page's cell record, or null.
XCalcCellExtend* recordAt(norik* w, int row, int col)
{
    // Reads with getCell, which leaves a missing cell missing, so a check does not change the
    // table it looks at. Null covers two states: no cell at that position, or a cell that has no
    // style record of its own.
    huge::XCell* cell = w->currentCellTable()->getCell(row, col);
    return cell ? static_cast<XCalcCellExtend*>(cell->extend()) : nullptr;
}

// Gives a test a style record to fill in by hand, creating the cell if needed. The fields are
// written straight into the record, so a test has to move the current cell there afterwards for
// the panel to read them.
XCalcCellExtend& giveRecord(norik* w, int row, int col)
{
    huge::XCellTable* t = w->currentCellTable();
    huge::XCell* cell = t->getOrCreateCell(row, col);
    // A new record starts as a clone of the table's default one, so changing it leaves the
    // defaults alone. A record that is already there is kept, with whatever was set in it.
    if (!cell->extend())
        cell->setExtend(t->extend()->clone());
    return *static_cast<XCalcCellExtend*>(cell->extend());
}

// Row and column count from zero: (0, 1) is B1. Moving the current index is what makes the style
// tools read another cell.
void setCurrent(norik* w, int row, int col)
{
    XTablePage* page = w->currentPage();
    page->tableView()->setCurrentIndex(page->model()->index(row, col));
}

// B2:C3 selected with B2 current.
void selectBlock(norik* w)
{
    // The current cell has to be set first: setCurrentIndex also changes the selection and would
    // reduce the block to a single cell if it came after selectRect.
    setCurrent(w, 1, 1);
    w->currentTableView()->selectRect(xstd::XRect(1, 1, 2, 2), false); // keeps the current cell
}

} // namespace

// Compares the panel with a table of expected buttons, then checks the colour buttons, combo
// boxes, separator lines and empty cells one by one.
TEST(BasicPanel, ControlsSitInTheirGridCellsWithTheirTexts)
{
    WindowFixture f;
    QGridLayout* grid = panelGrid(f.window);
    ASSERT_NE(grid, nullptr);
    // The text is the key by which the button is looked up, so it has to be unique in the panel.
    // The cell is row, column, row span, column span: Paste with {0, 0, 2, 1} fills both rows of
    // column 0.
    struct Button
    {
        const char* text;
        const char* toolTip;
        Cell cell;
        bool checkable;
    } buttons[] = {
        {"Paste", "粘贴( ctrl+v )", {0, 0, 2, 1}, false},
        {"数值", "只粘贴数值", {0, 1, 1, 1}, false},
        {"公式", "只粘贴公式", {0, 2, 1, 1}, false},
        {"格式", "只粘贴格式", {1, 1, 1, 2}, false},
        {"cut", "剪切( Ctrl + X )", {0, 3, 1, 1}, false},
        {"copy", "复制( Ctrl + C )", {1, 3, 1, 1}, false},
        {"格式刷", "格式刷", {0, 5, 2, 1}, false},
        {"清格式", "清除格式", {0, 6, 2, 1}, false},
        {"CopyStyle", "复制格式( Ctrl + Shift + C )", {0, 7, 1, 1}, false},
        {"PasteStyle", "粘贴格式( Ctrl + Shift + V )", {1, 7, 1, 1}, false},
        {"增大字体", "增大字体", {0, 14, 1, 1}, false},
        {"缩小字体", "缩小字体", {0, 15, 1, 1}, false},
        {"粗体", "粗体", {1, 8, 1, 1}, true},
        {"斜体", "斜体", {1, 9, 1, 1}, true},
        {"下划线", "下划线", {1, 10, 1, 1}, true},
        {"无表格线", "清除表格线", {0, 18, 1, 1}, false},
        {"粗框", "粗框", {0, 19, 1, 1}, false},
        {"粗框+细内线", "粗框+细内线", {0, 20, 1, 1}, false},
        {"细框", "细框", {0, 21, 1, 1}, false},
        {"细框+细内线", "细框+细内线", {0, 22, 1, 1}, false},
        {"细内线", "细内线", {1, 18, 1, 1}, false},
        {"左边线", "左边线", {1, 19, 1, 1}, false},
        {"上边线", "上边线", {1, 20, 1, 1}, false},
        {"右边线", "右边线", {1, 21, 1, 1}, false},
        {"下边线", "下边线", {1, 22, 1, 1}, false},
        {"标识引用关系", "标识出单元格之间的引用关系", {0, 24, 2, 1}, true},
        {"自动换行", "自动换行", {0, 26, 2, 1}, false},
        {"居上", "居上", {0, 27, 1, 1}, true},
        {"居左", "居左", {1, 27, 1, 1}, true},
        {"纵向居中", "纵向居中", {0, 28, 1, 1}, true},
        {"横向居中", "横向居中", {1, 28, 1, 1}, true},
        {"居下", "居下", {0, 29, 1, 1}, true},
        {"居右", "居右", {1, 29, 1, 1}, true},
        {"逗号分隔符", "逗号分隔符", {0, 31, 1, 1}, true},
        {"单引号分隔符", "单引号分隔符", {0, 32, 1, 1}, true},
        {"增加分隔符宽度", "增加分隔符宽度", {0, 33, 1, 1}, false},
        {"减小分隔符宽度", "减小分隔符宽度", {0, 34, 1, 1}, false},
        {"增加小数位", "增加小数位", {0, 35, 1, 1}, false},
        {"减小小数位", "减小小数位", {0, 36, 1, 1}, false},
        {"显示百分号", "显示百分号", {1, 31, 1, 1}, true},
        {"显示模数", "显示模数", {1, 32, 1, 1}, true},
        {"10进制，或默认进制", "10进制，或默认进制", {1, 33, 1, 1}, true},
        {"显示符号位", "显示或不显示符号位", {1, 34, 1, 1}, true},
        {"二进制", "二进制", {1, 35, 1, 1}, true},
        {"八进制", "八进制", {1, 36, 1, 1}, true},
        {"16进制", "16进制", {1, 37, 1, 1}, true},
        {"base58编码", "base58编码", {1, 38, 1, 1}, true},
        {"base64编码", "base64编码", {1, 39, 1, 1}, true},
    };
    // The loop below finds a table row without a button; this count finds the reverse, a button
    // that was added to the panel but not to the table.
    EXPECT_EQ(f.window->baseToolFrame()->findChildren<XCommonToolButton*>().size(), std::size(buttons));
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.text);
        XCommonToolButton* button = panelButton(f.window, QString::fromUtf8(b.text));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.toolTip));
        EXPECT_EQ(cellOf(grid, button), b.cell);
        EXPECT_EQ(button->isCheckable(), b.checkable);
        // After start-up only the first page's default style shows.
        const QStringList shown = {"10进制，或默认进制", "纵向居中", "居左"};
        // Holds for the plain buttons as well: one that is not checkable reports false, and none
        // of them is in the list.
        EXPECT_EQ(button->isChecked(), shown.contains(button->text()));
    }

    auto* frame = f.window->baseToolFrame();
    // The count goes over the common base class. Which colour button is which is then settled by
    // dynamic_cast, which uses the C++ type and needs no meta-object.
    EXPECT_EQ(frame->findChildren<XToolColorButton*>().size(), 3);
    auto* background = dynamic_cast<XBackgroundColor*>(colourButtonAt(f.window, 1, 11));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->toolTip(), "选择背景颜色");
    auto* fontColor = dynamic_cast<XSelectFontColor*>(colourButtonAt(f.window, 1, 12));
    ASSERT_NE(fontColor, nullptr);
    EXPECT_EQ(fontColor->toolTip(), "选择字体颜色(Select font color)");
    ASSERT_NE(f.window->basePanel().borderColorButton, nullptr);
    // The pointer kept in the panel and the widget placed in the grid must be the same object, or
    // code using the pointer would act on a button the user does not see.
    EXPECT_EQ(colourButtonAt(f.window, 0, 17), f.window->basePanel().borderColorButton);
    // The parentheses around Cell{...} are needed: the preprocessor would otherwise take the
    // commas inside the braces as separators between macro arguments.
    EXPECT_EQ(cellOf(grid, f.window->basePanel().borderColorButton), (Cell{0, 17, 2, 1}));
    EXPECT_EQ(f.window->basePanel().borderColorButton->toolTip(), "选择表格线颜色");
    EXPECT_EQ(f.window->basePanel().borderColorButton->text(), "线条颜色");
    EXPECT_EQ(f.window->basePanel().borderColorButton->color(), QColor(Qt::black));

    EXPECT_EQ(cellOf(grid, f.window->basePanel().fontNameCombo), (Cell{0, 8, 1, 4}));
    EXPECT_EQ(cellOf(grid, f.window->basePanel().fontSizeCombo), (Cell{0, 12, 1, 2}));
    EXPECT_EQ(cellOf(grid, f.window->basePanel().mantissaCombo), (Cell{0, 37, 1, 2}));

    std::vector<int> separatorColumns;
    // Several separator lines share the object name "line1", so they are collected together and
    // told apart by their column. A row of 0 with a span of 2 means the line runs the full height
    // of the panel.
    for (auto* line : frame->findChildren<QFrame*>("line1", Qt::FindDirectChildrenOnly)) {
        const Cell c = cellOf(grid, line);
        EXPECT_EQ(c.row, 0);
        EXPECT_EQ(c.rowSpan, 2);
        separatorColumns.push_back(c.column);
    }
    // Sorted so that the check depends on where the lines stand and not on the order in which they
    // were created.
    std::sort(separatorColumns.begin(), separatorColumns.end());
    // These columns lie between the groups of tools: 16, for example, parts the font tools, which
    // end in column 15, from the border tools, which start in column 17.
    EXPECT_EQ(separatorColumns, (std::vector<int>{4, 16, 23, 25, 30, 40}));

    EXPECT_EQ(grid->rowCount(), 2);
    // Columns 0 to 41. Column 41 holds just the spacer checked below, to the right of the last
    // separator in column 40.
    EXPECT_EQ(grid->columnCount(), 42);
    // Gaps in the layout that must stay free, such as (0, 39) beside the mantissa box, which
    // covers columns 37 and 38.
    for (Cell empty : {Cell{1, 13, 1, 1}, Cell{1, 14, 1, 1}, Cell{1, 15, 1, 1}, Cell{0, 39, 1, 1}})
        EXPECT_EQ(grid->itemAtPosition(empty.row, empty.column), nullptr) << empty;
    QLayoutItem* spacer = grid->itemAtPosition(0, 41);
    ASSERT_NE(spacer, nullptr);
    // spacerItem() is null for an item that holds a widget or a layout, so this tells a real
    // spacer from a control put in its place.
    EXPECT_NE(spacer->spacerItem(), nullptr);
}

// Checks the fixed entries of the combo boxes, then acts as a user who picks one and looks for the
// value in the selected cells.
TEST(BasicPanel, ComboBoxListsAndWiring)
{
    WindowFixture f;
    auto items = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    EXPECT_EQ(items(f.window->basePanel().fontSizeCombo), QStringList({"6", "8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                           "22", "24", "26", "28", "36", "48", "72"}));
    EXPECT_EQ(items(f.window->basePanel().mantissaCombo), QStringList({"-1", "0", "1", "2", "3", "4", "6", "8", "12", "16", "24",
                                                           "32", "64", "128", "258", "512", "1025"}));
    // These two have to show values that are not in their lists, such as the font size 13 used in
    // a later test, and a box that is not editable can show just its own entries.
    EXPECT_TRUE(f.window->basePanel().fontSizeCombo->isEditable());
    EXPECT_TRUE(f.window->basePanel().mantissaCombo->isEditable());
    EXPECT_FALSE(f.window->basePanel().fontNameCombo->isEditable());
    EXPECT_EQ(f.window->basePanel().fontNameCombo->count(), 0); // filled when its list first opens

    // An activation by the user (the combo box has the focus) reaches the
    // selection as one undoable step.
    f.window->show();
    // A widget gets the keyboard focus only inside the active window, so without this the
    // hasFocus() assertion in the loop would fail.
    QApplication::setActiveWindow(f.window);
    selectBlock(f.window);
    xstd::XUndoableActions* stack = f.window->currentUndoableActions();
    struct Case
    {
        QComboBox* combo;
        const char* text;
        // Turns one style field into an int, so that a single loop can check fields of different
        // types and places in the record.
        std::function<int(const XCalcCellExtend&)> field;
        int want;
    } cases[] = {
        {f.window->basePanel().fontSizeCombo, "20", [](auto& e) { return int(e.extFlags.fontSize); }, 20},
        {f.window->basePanel().mantissaCombo, "12", [](auto& e) { return int(e.formatRule().mantissa); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.combo->setFocus();
        ASSERT_TRUE(c.combo->hasFocus());
        const uint32_t before = stack->undoCount();
        // Sends the signal a user's choice would send. The text travels as its argument, so the
        // box need not show it first.
        Q_EMIT c.combo->textActivated(c.text);
        // The block has four cells, yet the choice must cost one undo step. Two opposite corners,
        // B2 and C3, are then read to see that it reached across the block.
        EXPECT_EQ(stack->undoCount(), before + 1);
        for (auto pos : {std::make_pair(1, 1), std::make_pair(2, 2)}) {
            XCalcCellExtend* e = recordAt(f.window, pos.first, pos.second);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(c.field(*e), c.want);
        }
    }
}

// Clicks one button after another on the same block, reads the changed field in B2 and undoes the
// click before the next case.
TEST(BasicPanel, ButtonsChangeTheSelectionAsOneUndoableStep)
{
    WindowFixture f;
    selectBlock(f.window);
    xstd::XUndoableActions* stack = f.window->currentUndoableActions();
    // Taken from the table's default record, so the case for the larger font asks for "more than
    // the default" and does not depend on what the default is.
    const int defaultSize = static_cast<const XCalcCellExtend*>(f.window->currentCellTable()->extend())->extFlags.fontSize;
    using Field = std::function<int(const XCalcCellExtend&)>;
    struct Case
    {
        const char* button;
        // Reads one field from a record that did not exist before the click, so the wanted value
        // is counted from the defaults: bold goes from 0 to 1.
        Field field;
        int want; // in B2 and C3
    } cases[] = {
        {"粗体", [](auto& e) { return int(e.extFlags.bold); }, 1},
        {"斜体", [](auto& e) { return int(e.extFlags.italic); }, 1},
        {"居右", [](auto& e) { return int(e.extFlags.align); }, 2},
        {"居下", [](auto& e) { return int(e.extFlags.valign); }, 2},
        {"自动换行", [](auto& e) { return int(e.extFlags.multLine); }, 1},
        {"增大字体", [=](auto& e) { return int(e.extFlags.fontSize > defaultSize); }, 1},
        {"16进制", [](auto& e) { return int(e.formatRule().radix); }, 16},
        {"base58编码", [](auto& e) { return int(e.formatRule().radix); }, 58},
        {"显示百分号", [](auto& e) { return int(e.formatRule().percent); }, 1},
        {"单引号分隔符", [](auto& e) { return int(e.formatRule().breakchar); }, '\''},
        {"增加小数位", [](auto& e) { return int(e.formatRule().mantissa); }, 1},
        // B2 lies on the block's top and left edges.
        {"粗框", [](auto& e) { return int(e.extFlags.borderTop); }, 2},
        {"左边线", [](auto& e) { return int(e.extFlags.borderLeft); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        XCommonToolButton* button = panelButton(f.window, QString::fromUtf8(c.button));
        ASSERT_NE(button, nullptr);
        const uint32_t before = stack->undoCount();
        button->click();
        // Exactly one step is required: with more, the single undo below would leave part of the
        // change behind and spoil the next case.
        EXPECT_EQ(stack->undoCount(), before + 1);
        XCalcCellExtend* b2 = recordAt(f.window, 1, 1);
        ASSERT_NE(b2, nullptr);
        EXPECT_EQ(c.field(*b2), c.want);
        f.window->undo();
        // Undo must take the new record away again and not merely put default values into it. This
        // also gives the next case a block without styles.
        EXPECT_EQ(recordAt(f.window, 1, 1), nullptr);
        EXPECT_EQ(recordAt(f.window, 2, 2), nullptr);
    }
}

// Sets a colour on each tool and clicks its main area; the colour must arrive in the matching
// field of B2.
TEST(BasicPanel, ColourButtonsColourTheSelection)
{
    WindowFixture f;
    // Shown so that the buttons have their laid-out size, from which the click position below is
    // computed.
    f.window->show();
    selectBlock(f.window);
    struct Case
    {
        XToolColorButton* button;
        std::function<QRgb(const XCalcCellExtend&)> field;
    } cases[] = {
        {colourButtonAt(f.window, 1, 11), [](auto& e) { return e.colors.background; }},
        {colourButtonAt(f.window, 1, 12), [](auto& e) { return e.colors.fore; }},
        {f.window->basePanel().borderColorButton, [](auto& e) { return e.colors.borderLeft; }},
    };
    const QColor red(200, 10, 20);
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr);
        c.button->setColor(red);
        QTest::mouseClick(c.button, Qt::LeftButton, Qt::NoModifier, c.button->mainRect().center());
        XCalcCellExtend* b2 = recordAt(f.window, 1, 1);
        ASSERT_NE(b2, nullptr);
        // The mask drops the alpha byte, so just red, green and blue are compared: (200, 10, 20)
        // is 0xC80A14 on both sides.
        EXPECT_EQ(QColor(c.field(*b2)).rgb() & 0xFFFFFF, red.rgb() & 0xFFFFFF);
        f.window->undo();
    }
}

// Moves the current cell through a styled cell, one with unusual values, one without a record and
// an absent one, and compares the whole set of style tools after each move.
TEST(BasicPanel, StyleToolsFollowTheCurrentCell)
{
    WindowFixture f;
    norik* w = f.window;
    auto& bold = giveRecord(w, 0, 1); // B1
    bold.extFlags.bold = 1;
    bold.extFlags.valign = 0;
    bold.extFlags.align = 2;
    bold.extFlags.fontSize = 13; // not in the size list
    bold.formatRule().radix = 58;
    bold.formatRule().breakchar = '\'';
    bold.formatRule().mantissa = 4;
    bold.formatRule().sign = 1;
    // The values 3, 7 and '_' have no button in the vertical alignment, radix and separator
    // groups. Those groups must then show nothing checked, where a default button would misstate
    // the cell.
    auto& odd = giveRecord(w, 0, 2); // C1
    odd.extFlags.valign = 3;
    odd.extFlags.italic = 1;
    odd.formatRule().radix = 7;
    odd.formatRule().breakchar = '_';
    odd.formatRule().percent = 1;
    odd.formatRule().mod = 1;
    // Differs from J1, used further down, where there is no cell at all. Both have to show the
    // table's defaults.
    w->currentCellTable()->getOrCreateCell(0, 3); // D1: a cell without a record
    const auto& proto = *static_cast<const XCalcCellExtend*>(w->currentCellTable()->extend());
    // The family combo box has no entries before its list first opens, so
    // it can only show a family once that list is there, and only one of
    // the list.
    w->basePanel().fontNameCombo->showPopup();
    w->basePanel().fontNameCombo->hidePopup();
    // Two entries are needed because B1 and C1 get different families; with the same one, a box
    // that did not follow the cell would go unnoticed.
    ASSERT_GE(w->basePanel().fontNameCombo->count(), 2);
    bold.fontName = w->basePanel().fontNameCombo->itemText(1);
    odd.fontName = w->basePanel().fontNameCombo->itemText(0);

    using B = XCommonToolButton* norik::BasePanel::*;
    // Pointers to the panel's members, so the loop can check the buttons that must be off as well
    // as those that must be on.
    const B all[] = {&norik::BasePanel::boldButton,           &norik::BasePanel::italicButton,         &norik::BasePanel::underlineButton,
                     &norik::BasePanel::alignTopButton,       &norik::BasePanel::alignBottomButton,    &norik::BasePanel::alignVCenterButton,
                     &norik::BasePanel::alignLeftButton,      &norik::BasePanel::alignRightButton,     &norik::BasePanel::alignHCenterButton,
                     &norik::BasePanel::commaSeparatorButton, &norik::BasePanel::quoteSeparatorButton, &norik::BasePanel::percentButton,
                     &norik::BasePanel::modButton,            &norik::BasePanel::signButton,           &norik::BasePanel::radix2Button,
                     &norik::BasePanel::radix8Button,         &norik::BasePanel::radix10Button,        &norik::BasePanel::radix16Button,
                     &norik::BasePanel::radix58Button,        &norik::BasePanel::radix64Button};
    // The order of the cases matters. C1 follows B1, so the radix 58 button that B1 checked has to
    // be cleared although no other radix button takes over. B1 comes again at the end to show that
    // its style returns after the defaults.
    struct Case
    {
        const char* name;
        int col;
        QString size, family, mantissa;
        std::vector<B> checked;
    } cases[] = {
        {"styled", 1, "13", bold.fontName, "4",
         {&norik::BasePanel::boldButton, &norik::BasePanel::alignTopButton, &norik::BasePanel::alignRightButton, &norik::BasePanel::quoteSeparatorButton,
          &norik::BasePanel::signButton, &norik::BasePanel::radix58Button}},
        {"values outside the groups", 2, QString::number(proto.extFlags.fontSize), odd.fontName, "-1",
         {&norik::BasePanel::italicButton, &norik::BasePanel::alignLeftButton, &norik::BasePanel::percentButton, &norik::BasePanel::modButton}},
        {"no record", 3, QString::number(proto.extFlags.fontSize), QString(), "-1",
         {&norik::BasePanel::alignVCenterButton, &norik::BasePanel::alignLeftButton, &norik::BasePanel::radix10Button}},
        {"no cell", 9, QString::number(proto.extFlags.fontSize), QString(), "-1",
         {&norik::BasePanel::alignVCenterButton, &norik::BasePanel::alignLeftButton, &norik::BasePanel::radix10Button}},
        {"styled again", 1, "13", bold.fontName, "4",
         {&norik::BasePanel::boldButton, &norik::BasePanel::alignTopButton, &norik::BasePanel::alignRightButton, &norik::BasePanel::quoteSeparatorButton,
          &norik::BasePanel::signButton, &norik::BasePanel::radix58Button}},
    };
    xstd::XUndoableActions* stack = w->currentUndoableActions();
    // Counted after the records were set up, so a later difference can come only from moving
    // between cells.
    const uint32_t steps = stack->undoCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrent(w, 0, c.col);
        EXPECT_EQ(w->basePanel().fontSizeCombo->currentText(), c.size);
        if (!c.family.isEmpty()) { // the default family need not be installed
            EXPECT_EQ(w->basePanel().fontNameCombo->currentText(), c.family);
        }
        EXPECT_EQ(w->basePanel().mantissaCombo->currentText(), c.mantissa);
        for (B b : all) {
            // A button missing from the case's list is expected to be off, so a check left over
            // from the cell before is a failure.
            const bool want = std::find(c.checked.begin(), c.checked.end(), b) != c.checked.end();
            EXPECT_EQ((w->basePanel().*b)->isChecked(), want) << (w->basePanel().*b)->text().toStdString();
        }
    }
    // Following the cell started no command.
    EXPECT_EQ(stack->undoCount(), steps);
    // J1 was made current and its defaults were shown, but looking at it must not have created a
    // cell.
    EXPECT_EQ(w->currentCellTable()->getCell(0, 9), nullptr);
}

// Besides a move of the current cell, three other events have to refresh the tools: a pushed step,
// an undone step and a change of page.
TEST(BasicPanel, StyleToolsFollowStepsAndPages)
{
    WindowFixture f;
    norik* w = f.window;
    // The first page's tab becomes current as it is added: its defaults show at once.
    const auto& proto = *static_cast<const XCalcCellExtend*>(w->currentCellTable()->extend());
    EXPECT_EQ(w->basePanel().fontSizeCombo->currentText(), QString::number(proto.extFlags.fontSize));
    EXPECT_TRUE(w->basePanel().radix10Button->isChecked());
    EXPECT_TRUE(w->basePanel().alignVCenterButton->isChecked());

    selectBlock(w);
    w->setFontBold(); // not through the button, so only the step's listener can check it
    EXPECT_TRUE(w->basePanel().boldButton->isChecked());

    // A new page shows its own current cell; going back shows the first one's.
    w->newPage(w->currentIndex() + 1);
    ASSERT_EQ(w->tabWidget()->count(), 2);
    // The new page's current cell is not bold, so the check seen for the first page must go.
    EXPECT_FALSE(w->basePanel().boldButton->isChecked());
    w->tabWidget()->setCurrentIndex(0);
    EXPECT_TRUE(w->basePanel().boldButton->isChecked());

    // The first page is current again, so this takes back its bold step. The button has to follow
    // although the current cell did not move.
    w->undo();
    EXPECT_FALSE(w->basePanel().boldButton->isChecked());
}

// A style refused as too large (the whole sheet selected) changed nothing:
// the button the user clicked and the box whose entry the user chose show
// the current cell's style again.
TEST(BasicPanel, ARefusedStyleLeavesThePanelShowingTheCurrentCell)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    QApplication::setActiveWindow(w);
    XCellTableView* view = w->currentTableView();
    // This puts text into the last row and column given by the constants. It is done before the
    // steps are counted, so it does not disturb the comparison below.
    view->pushSetTextAction(huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol, "1", false);
    setCurrent(w, 0, 0);
    // Selected after the current cell is set, since setCurrentIndex would bring the selection down
    // to A1 and the style would then be small enough to be accepted.
    view->selectAll();
    const QString size = w->basePanel().fontSizeCombo->currentText();
    ASSERT_FALSE(w->basePanel().boldButton->isChecked());
    const uint32_t steps = w->currentUndoableActions()->undoCount();
    const struct
    {
        const char* what;
        std::function<void()> choose;
    } cases[] = {
        {"bold", [&] { w->basePanel().boldButton->click(); }},
        {"font size",
         [&] {
             XComboBox* box = w->basePanel().fontSizeCombo;
             box->setFocus();
             // The signal alone does not change what the box shows. The text is set as a real
             // choice would set it, so the check below sees whether the panel puts the old size
             // back.
             box->setCurrentText("20");
             Q_EMIT box->textActivated("20");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The exception has to travel out through the click or the signal to this point. If the
        // command returns normally, ADD_FAILURE records that and the state checks still run.
        try {
            c.choose();
            ADD_FAILURE() << "not refused";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_EQ(e.mess(), "Too many cells to write in one edit");
        }
        // The refused style must leave no empty step behind, or the user's next undo would appear
        // to do nothing.
        EXPECT_EQ(w->currentUndoableActions()->undoCount(), steps);
        EXPECT_FALSE(w->basePanel().boldButton->isChecked());
        EXPECT_EQ(w->basePanel().fontSizeCombo->currentText(), size);
    }
}

// An editable combo box activates its edit text when the editing ends (as
// when its own list opens) if that text names an entry other than its
// current one: showing a cell's style must not leave such a text behind.
TEST(BasicPanel, PassingThroughAComboBoxShowingTheCellStartsNoCommand)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    QApplication::setActiveWindow(w);
    // Styled before the block is selected: the boxes take their texts when B2 becomes current.
    auto& styled = giveRecord(w, 1, 1);
    styled.extFlags.fontSize = 20;
    styled.formatRule().mantissa = 12;
    selectBlock(w);
    // Without 20 and 12 in the boxes the rest would prove nothing, because the test is about texts
    // that came from the cell.
    ASSERT_EQ(w->basePanel().fontSizeCombo->currentText(), "20");
    ASSERT_EQ(w->basePanel().mantissaCombo->currentText(), "12");
    xstd::XUndoableActions* stack = w->currentUndoableActions();
    const uint32_t steps = stack->undoCount();
    // The casts give both pointers the same type, as the braced list in the loop requires.
    for (QComboBox* combo : {static_cast<QComboBox*>(w->basePanel().fontSizeCombo), static_cast<QComboBox*>(w->basePanel().mantissaCombo)}) {
        combo->setFocus();
        ASSERT_TRUE(combo->hasFocus());
        combo->showPopup();
        combo->hidePopup();
        // Opening the list and losing the focus are two separate ends of editing, and both are
        // gone through for each box.
        w->currentTableView()->setFocus();
        ASSERT_FALSE(combo->hasFocus());
    }
    EXPECT_EQ(stack->undoCount(), steps);
    // B2 already has these values, so applying them again would not show there. C3 is selected too
    // and would have gained a record, which makes it the cell to look at.
    EXPECT_EQ(recordAt(w, 2, 2), nullptr);
}

// The button is already checked because radix 10 is the default shown. The click must still write
// 10 to the selection and leave the button checked, though a click on a checkable button by itself
// would switch it off.
TEST(BasicPanel, RadixButtonSetsItsRadixEvenWhenShownChecked)
{
    WindowFixture f;
    selectBlock(f.window);
    EXPECT_TRUE(f.window->basePanel().radix10Button->isChecked());
    const uint32_t before = f.window->currentUndoableActions()->undoCount();
    f.window->basePanel().radix10Button->click();
    // One step is expected even though the radix shown stays 10: the cells now get a record that
    // holds it explicitly.
    EXPECT_EQ(f.window->currentUndoableActions()->undoCount(), before + 1);
    XCalcCellExtend* b2 = recordAt(f.window, 1, 1);
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->formatRule().radix, 10);
    EXPECT_TRUE(f.window->basePanel().radix10Button->isChecked()); // shown again from the cell
}

// The mark is a property of the single grid, while the button is shared by the pages. The brush is
// checked on the second page.
TEST(BasicPanel, MarkReferencesAndStyleBrushActOnTheCurrentGrid)
{
    WindowFixture f;
    norik* w = f.window;
    XCommonToolButton* mark = panelButton(w, "标识引用关系");
    XCellTableView* first = w->currentTableView();
    mark->click();
    EXPECT_TRUE(first->markReferences());
    mark->click();
    EXPECT_FALSE(first->markReferences());
    // Switched on a third time so that the first grid is marked when the new page appears; the new
    // grid must not take the mark over.
    mark->click();
    w->newPage(w->currentIndex() + 1);
    EXPECT_TRUE(mark->isChecked()); // the button keeps its state
    EXPECT_FALSE(w->currentTableView()->markReferences());
    EXPECT_TRUE(first->markReferences());

    // The brush replaces a tool that is waiting for its target.
    XCellTableView* view = w->currentTableView();
    view->startSumTracing();
    // Kept just to compare addresses later, so it is not dereferenced once the brush has taken its
    // place.
    XTracingAction* sum = view->tracing();
    ASSERT_NE(sum, nullptr);
    panelButton(w, "格式刷")->click();
    // Both checks are needed: a brush that merely ended the sum tool would leave null, which also
    // differs from the old pointer.
    EXPECT_NE(view->tracing(), nullptr);
    EXPECT_NE(view->tracing(), sum);
}

// Operates the panel after the last page is closed. There is no table, selection or undo stack to
// act on then, so the handlers have to notice the absent page themselves.
TEST(BasicPanel, WithNoPageOpenEveryControlDoesNothing)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    QApplication::setActiveWindow(w);
    w->closeAllPages();
    ASSERT_EQ(w->currentPage(), nullptr);
    // Taken after the pages were closed, so messages from closing do not count. Later equality
    // means that no control logged anything.
    const QString log = f.log();
    for (XCommonToolButton* b : w->baseToolFrame()->findChildren<XCommonToolButton*>())
        b->click();
    for (XToolColorButton* b : w->baseToolFrame()->findChildren<XToolColorButton*>())
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->mainRect().center());
    for (QComboBox* c : {static_cast<QComboBox*>(w->basePanel().fontSizeCombo), static_cast<QComboBox*>(w->basePanel().mantissaCombo),
                         static_cast<QComboBox*>(w->basePanel().fontNameCombo)}) {
        c->setFocus();
        Q_EMIT c->textActivated("12");
    }
    // The clicks above have toggled the checkable buttons, so this puts one into a known state
    // before the call that must leave it alone.
    w->basePanel().radix16Button->setChecked(true);
    w->updateStyleTools(nullptr); // nothing to show: the buttons stay as they are
    EXPECT_TRUE(w->basePanel().radix16Button->isChecked());
    EXPECT_EQ(w->currentPage(), nullptr);
    EXPECT_EQ(f.log(), log);
    // With no page there is no range to name. The comparison accepts both a null and an empty
    // string, since Qt treats them as equal.
    EXPECT_EQ(w->currentRangeName(true), QString());
}
