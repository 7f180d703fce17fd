// The style actions on a table built here: what each sets, font-size steps,
// clearing, number display fields, undo giving every record back, and
// overlapping selection rectangles.
#include <gtest/gtest.h>

#include <QColor>
#include <memory>

#include "XActionClearStyle.h"
#include "XActionExpandFontSize.h"
#include "XActionReduceFontSize.h"
#include "XActionSetAlignment.h"
#include "XActionSetBackgroundColor.h"
#include "XActionSetFontBlod.h"
#include "XActionSetFontItalic.h"
#include "XActionSetFontName.h"
#include "XActionSetFontSize.h"
#include "XActionSetFontUnderline.h"
#include "XActionSetFormatRule.h"
#include "XActionSetMultline.h"
#include "XActionSetTextColor.h"
#include "XCellActionSetText.h"
#include "style_test_util.h"

using xstd::XRect;

namespace {

// The font sizes that pressing the button again and again gives, from a start.
std::vector<int> fontSizeSteps(bool expand, int start, int presses)
{
    // A fresh page for each call, so no size and no undo step of an earlier case is left over.
    StylePage p;
    p.style(0, 0, [&](XCalcCellExtend& r) { r.extFlags.fontSize = static_cast<int16_t>(start); });
    // Taken after the starting size is set, so undoing the presses has to end at that size and not
    // at an empty cell.
    const auto before = p.snapshot();
    std::vector<int> out;
    // Each press is an action of its own that starts from the size the last one left, so the
    // rounding carries over: 11 * 1.1 = 12.1 gives 12, while 19 * 1.1 = 20.9 gives 20.
    for (int i = 0; i < presses; ++i) {
        const auto rects = rectSet({XRect(0, 0, 0, 0)});
        if (expand)
            p.undo.do_(new XActionExpandFontSize(&p.table, rects));
        else
            p.undo.do_(new XActionReduceFontSize(&p.table, rects));
        out.push_back(p.styleAt(0, 0)->extFlags.fontSize);
    }
    // One undo for each press, also for a press that left the size where it was, such as the
    // second one from 7.
    for (int i = 0; i < presses; ++i)
        p.undo.undo_();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used
    // in a function that returns the sizes.
    EXPECT_TRUE(p.snapshot() == before) << "undo of every step";
    return out;
}

} // namespace

// Expanding gives the size times 1.1 cut to a whole number, but at least one more: 1 * 1.1 would
// be cut back to 1, so it gives 2. Reducing gives the size times 0.9, also cut, with 6 as the
// lowest result: 72 * 0.9 = 64.8 gives 64, 6 * 0.9 = 5.4 stays at 6, and a start of 5 is raised to
// 6.
TEST(StyleActions, FontSizeSequences)
{
    struct Case
    {
        const char* name;
        bool expand;
        int start;
        // One entry for each press, so the length of the list also sets how often the button is
        // pressed.
        std::vector<int> sizes;
    } cases[] = {
        {"expand from 10", true, 10, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24}},
        {"expand from 0", true, 0, {1, 2, 3}},
        // 29789 * 1.1 = 32767.9 and 29790 * 1.1 = 32769: the field holds at most 32767.
        {"expand stops at the largest size", true, 29789, {32767, 32767, 32767}},
        {"expand just below the top", true, 29790, {32767, 32767}},
        {"reduce from 72", false, 72, {64, 57, 51, 45, 40, 36, 32, 28, 25, 22, 19, 17, 15, 13}},
        {"reduce from 9", false, 9, {8}},
        {"reduce from 7", false, 7, {6, 6}},
        {"reduce from 5", false, 5, {6}},
        {"reduce from the top", false, 32767, {29490}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontSizeSteps(c.expand, c.start, static_cast<int>(c.sizes.size())), c.sizes) << c.name;
}

// One action runs over a block that mixes a styled cell, a cell with a value alone and empty
// positions. Each of them must end with a record that has the new field, and the undo must take
// away the records the action made as well as put back the old one.
TEST(StyleActions, EachSetterChangesItsFieldAndUndoGivesEveryRecordBack)
{
    using Make = std::function<huge::XCellAction*(huge::XCellTable*, const xstd::XMergedRects&)>;
    using Check = std::function<bool(const XCalcCellExtend&)>;
    // The alpha of 200 differs from the opaque 255, so a setter that dropped it would fail the
    // comparison.
    const QColor teal(0, 128, 128, 200);
    struct Case
    {
        const char* name;
        // Called once in a case: the second round redoes this same action instead of building
        // another.
        Make make;
        // Looks at the field that is set and, in most cases, at a near one that must keep its
        // default, such as valign 1, align 0, font size 10 or the name Sans. For the alignment,
        // the second argument picks the field: 0 is align, 1 and also 7 are valign. The position
        // keeps its low two bits, so 6, binary 110, becomes 10, which is 2. A font size of 70000
        // is held at 32767 and does not wrap round.
        Check check;
    } cases[] = {
        {"horizontal centre", [](auto* t, auto& r) { return new XActionSetAlignment(t, 0, 1, r); },
         [](auto& e) { return e.extFlags.align == 1 && e.extFlags.valign == 1; }},
        {"vertical bottom", [](auto* t, auto& r) { return new XActionSetAlignment(t, 1, 2, r); },
         [](auto& e) { return e.extFlags.valign == 2 && e.extFlags.align == 0; }},
        {"vertical, position cut to 2 bits", [](auto* t, auto& r) { return new XActionSetAlignment(t, 7, 6, r); },
         [](auto& e) { return e.extFlags.valign == 2; }},
        {"background", [&](auto* t, auto& r) { return new XActionSetBackgroundColor(t, teal, r); },
         [](auto& e) { return e.colors.background == qRgba(0, 128, 128, 200) && e.colors.fore == 0; }},
        {"text colour", [&](auto* t, auto& r) { return new XActionSetTextColor(t, teal, r); },
         [](auto& e) { return e.colors.fore == qRgba(0, 128, 128, 200) && e.colors.background == 0; }},
        {"bold", [](auto* t, auto& r) { return new XActionSetFontBlod(t, true, r); },
         [](auto& e) { return e.extFlags.bold && !e.extFlags.italic; }},
        {"italic", [](auto* t, auto& r) { return new XActionSetFontItalic(t, true, r); },
         [](auto& e) { return e.extFlags.italic && !e.extFlags.bold; }},
        {"underline", [](auto* t, auto& r) { return new XActionSetFontUnderline(t, true, r); },
         [](auto& e) { return e.extFlags.underLine && !e.extFlags.multLine; }},
        {"wrap", [](auto* t, auto& r) { return new XActionSetMultline(t, true, r); },
         [](auto& e) { return e.extFlags.multLine && !e.extFlags.underLine; }},
        {"font name", [](auto* t, auto& r) { return new XActionSetFontName(t, "宋体", r); },
         [](auto& e) { return e.fontName == "宋体" && e.extFlags.fontSize == 10; }},
        {"font size", [](auto* t, auto& r) { return new XActionSetFontSize(t, 36, r); },
         [](auto& e) { return e.extFlags.fontSize == 36 && e.fontName == "Sans"; }},
        {"font size held at the field's limit", [](auto* t, auto& r) { return new XActionSetFontSize(t, 70000, r); },
         [](auto& e) { return e.extFlags.fontSize == 32767; }},
    };
    for (const Case& c : cases) {
        StylePage p;
        // A styled cell, a cell with a value and no style, and empty positions.
        p.style(1, 1, [](XCalcCellExtend& r) { r.colors.borderTop = qRgb(1, 2, 3); r.extFlags.borderTop = 2; });
        // This goes on the undo stack before the snapshot, so it lies below the tested action and
        // the single undo in each round does not reach it.
        p.undo.do_(new huge::XCellActionSetText(&p.table, 2, 2, "7"));
        const auto before = p.snapshot();
        // Row and column of the first corner, then of the last, both included: rows 1 to 2 and
        // columns 1 to 3, six positions with (1,1) and (2,2) among them.
        const auto rects = rectSet({XRect(1, 1, 2, 3)});
        // Round 0 runs the action and round 1 redoes it. Each round ends with an undo, so both
        // start from the same records and must give the same result.
        for (int round = 0; round < 2; ++round) {
            if (round == 0)
                p.undo.do_(c.make(&p.table, rects));
            else
                p.undo.redo_();
            for (int r = 1; r <= 2; ++r)
                for (int col = 1; col <= 3; ++col) {
                    const XCalcCellExtend* e = p.styleAt(r, col);
                    // Four of the six positions held nothing before, so a null here means that the
                    // action made no record for one of them. ASSERT ends the test before the null
                    // is followed.
                    ASSERT_NE(e, nullptr) << c.name << " " << r << "," << col;
                    EXPECT_TRUE(c.check(*e)) << c.name << " " << r << "," << col;
                }
            // The styled cell keeps what the action does not set.
            EXPECT_EQ(p.styleAt(1, 1)->extFlags.borderTop, 2) << c.name;
            EXPECT_EQ(p.styleAt(1, 1)->colors.borderTop, qRgb(1, 2, 3)) << c.name;
            EXPECT_EQ(p.styleAt(0, 1), nullptr) << c.name; // outside
            p.undo.undo_();
            EXPECT_EQ(p.records(), before.records) << c.name << " round " << round;
        }
        // This cell had a value but no record before, so taking its record back must not take the
        // value along.
        EXPECT_EQ(p.table.getCell(2, 2)->valueText(), "7") << c.name;
    }
}

// A size step builds on the old size, so a cell visited twice would show it: 20 gives 22 once but
// 24 twice, and 18 once but 16 twice. A second visit could also save the changed record as the old
// one, which the comparisons after each undo would catch.
TEST(StyleActions, OverlappingRectanglesChangeEachCellOnceAndUndoGivesItsRecordBack)
{
    // Two selections sharing the block (1,1)-(2,2), and the same cell twice.
    const auto overlapping = rectSet({XRect(0, 0, 2, 2), XRect(1, 1, 3, 3), XRect(2, 2, 2, 2)});
    using Make = std::function<huge::XCellAction*(huge::XCellTable*)>;
    struct Case
    {
        const char* name;
        Make make;
        // -1 stands for no record at all, as after clearing. Bold must leave the size at 20.
        int centreSize; // the font size of the styled cell (1,1) afterwards
    } cases[] = {
        {"expand", [&](auto* t) { return new XActionExpandFontSize(t, overlapping); }, 22},
        {"reduce", [&](auto* t) { return new XActionReduceFontSize(t, overlapping); }, 18},
        {"bold", [&](auto* t) { return new XActionSetFontBlod(t, true, overlapping); }, 20},
        {"clear", [&](auto* t) { return new XActionClearStyle(t, overlapping); }, -1},
    };
    for (const Case& c : cases) {
        StylePage p;
        p.style(1, 1, [](XCalcCellExtend& r) { r.extFlags.fontSize = 20; r.fontName = "Mono"; });
        // (2,2) lies in all three rectangles and (3,3) in the second alone, so the undo is tried
        // on records reached once and more than once.
        p.style(2, 2, [](XCalcCellExtend& r) { r.extFlags.fontSize = 12; });
        p.style(3, 3, [](XCalcCellExtend& r) { r.colors.fore = qRgb(9, 9, 9); });
        const auto before = p.snapshot();
        // Kept in a variable because the rectangles are asked for before the action runs; they
        // have to be right as soon as it is built.
        huge::XCellAction* a = c.make(&p.table);
        // The action's rectangles cover the union once.
        int64_t area = 0;
        for (const XRect& r : a->refreshRects(xstd::XUndoableActionType::done))
            area += r.area();
        // The two blocks of 9 share 4 cells, and the third rectangle lies inside the shared part
        // and adds nothing, which leaves 14.
        EXPECT_EQ(area, 9 + 9 - 4) << c.name;
        p.undo.do_(a);
        const XCalcCellExtend* centre = p.styleAt(1, 1);
        EXPECT_EQ(centre ? centre->extFlags.fontSize : -1, c.centreSize) << c.name;
        // Twice round, since a redo that spoiled the saved records would pass the first undo and
        // show up at the next.
        for (int i = 0; i < 2; ++i) {
            p.undo.undo_();
            EXPECT_TRUE(p.records() == before.records) << c.name << " undo " << i;
            p.undo.redo_();
            const XCalcCellExtend* again = p.styleAt(1, 1);
            EXPECT_EQ(again ? again->extFlags.fontSize : -1, c.centreSize) << c.name << " redo " << i;
        }
        // The loop ends on a redo, so one more undo is due to reach the starting records.
        p.undo.undo_();
        EXPECT_TRUE(p.records() == before.records) << c.name;
    }
}

// Clearing drops the record of each cell in the rectangle, and a cell goes with its record when it
// holds neither a value nor a text. The undo therefore has to make cells again, not just fill in
// records.
TEST(StyleActions, ClearStyleRemovesCellsLeftEmptyAndUndoBringsThemBack)
{
    StylePage p;
    p.style(0, 0, [](XCalcCellExtend& r) { r.extFlags.bold = 1; });
    p.undo.do_(new huge::XCellActionSetText(&p.table, 0, 1, "40+2"));
    p.style(0, 1, [](XCalcCellExtend& r) { r.colors.background = qRgb(255, 0, 0); });
    p.undo.do_(new huge::XCellActionSetText(&p.table, 0, 3, "var x"));
    p.style(0, 3, [](XCalcCellExtend& r) { r.extFlags.bold = 1; });
    // Both texts are already on the undo stack here, so the one undo below must take back the
    // clearing and nothing before it.
    const auto before = p.snapshot();
    p.undo.do_(new XActionClearStyle(&p.table, rectSet({XRect(0, 0, 0, 3)})));
    EXPECT_EQ(p.table.getCell(0, 0), nullptr);     // only a record: gone
    ASSERT_NE(p.table.getCell(0, 1), nullptr);     // a value: stays
    EXPECT_EQ(p.styleAt(0, 1), nullptr);
    EXPECT_EQ(p.table.getCell(0, 1)->valueText(), "42");
    EXPECT_EQ(p.table.getCell(0, 2), nullptr);     // nothing made
    ASSERT_NE(p.table.getCell(0, 3), nullptr);     // a text without a value: stays
    EXPECT_EQ(p.table.getCell(0, 3)->text(true), "var x");
    p.undo.undo_();
    EXPECT_TRUE(p.snapshot() == before);
    EXPECT_TRUE(p.styleAt(0, 0)->extFlags.bold);
}

// The code names the one field copied from the given rule into the cell: 0 is the length, 1 the
// mantissa, and so on up to 9 for the date and time style. The caller may pass a full rule without
// the cell's other settings being overwritten.
TEST(StyleActions, FormatRuleSetsOneFieldByCode)
{
    huge::XFormatRule given;
    given.length = 40;
    given.mantissa = 8;
    given.radix = 16;
    given.breakchar = ',';
    given.breaksize = 5;
    // The opposite of the 1 put into the cell below, so a copy of the whole rule would show.
    given.trimmant = 0;
    given.chinese = 1;
    given.percent = 1;
    given.mod = 1;
    given.sign = 1;
    given.dateTimeStyle = 9;
    using Field = std::function<int(const huge::XFormatRule&)>;
    struct Case
    {
        uint8_t code;
        Field field;
        int want;
    } cases[] = {
        {0, [](auto& r) { return r.length; }, 40},       {1, [](auto& r) { return r.mantissa; }, 8},
        {2, [](auto& r) { return r.radix; }, 16},        {3, [](auto& r) { return r.breakchar; }, ','},
        {4, [](auto& r) { return r.breaksize; }, 5},     {5, [](auto& r) { return r.chinese; }, 1},
        {6, [](auto& r) { return r.percent; }, 1},       {7, [](auto& r) { return r.mod; }, 1},
        {8, [](auto& r) { return r.sign; }, 1},          {9, [](auto& r) { return r.dateTimeStyle; }, 9},
    };
    for (const Case& c : cases) {
        StylePage p;
        p.style(0, 0, [](XCalcCellExtend& r) { r.formatRule().trimmant = 1; });
        p.undo.do_(new XActionSetFormatRule(&p.table, given, c.code, rectSet({XRect(0, 0, 0, 0)})));
        // The cell started from the prototype's rule, so a field that the code does not name must
        // still equal it.
        huge::XFormatRule want = p.prototype().formatRule();
        want.trimmant = 1;
        const huge::XFormatRule& got = p.styleAt(0, 0)->formatRule();
        EXPECT_EQ(c.field(got), c.want) << int(c.code);
        EXPECT_EQ(got.trimmant, 1) << int(c.code); // never copied, also not by breaksize
        // Every other field keeps the default rule.
        for (const Case& other : cases)
            if (other.code != c.code) {
                // Reading the other nine fields as well finds a code that writes into a second
                // field besides its own.
                EXPECT_EQ(other.field(got), other.field(want)) << int(c.code) << " changed " << int(other.code);
            }
    }
}

TEST(StyleActions, FormatRuleRedisplaysTheValueAndAnUnknownCodeStillGivesRecords)
{
    StylePage p;
    p.undo.do_(new huge::XCellActionSetText(&p.table, 0, 0, "255"));
    EXPECT_EQ(p.table.getCell(0, 0)->valueText(), "255");
    // The default rule but for its radix, and code 2 copies just that.
    huge::XFormatRule hex;
    hex.radix = 16;
    p.undo.do_(new XActionSetFormatRule(&p.table, hex, 2, rectSet({XRect(0, 0, 0, 0)})));
    // The value itself stays 255 while its shown text depends on the rule, so the action must make
    // the text again, and so must its undo.
    EXPECT_NE(p.table.getCell(0, 0)->valueText(), "255"); // shown again under the new radix
    p.undo.undo_();
    EXPECT_EQ(p.table.getCell(0, 0)->valueText(), "255");

    const auto before = p.records();
    // Code 10 is one past the last field, so nothing is copied, yet the four empty positions each
    // get a record equal to the prototype. The undo has to remove all four.
    p.undo.do_(new XActionSetFormatRule(&p.table, hex, 10, rectSet({XRect(1, 0, 2, 1)})));
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c <= 1; ++c) {
            ASSERT_NE(p.styleAt(r, c), nullptr);
            EXPECT_EQ(p.styleAt(r, c)->toVector(), p.prototype().toVector());
        }
    p.undo.undo_();
    EXPECT_EQ(p.records(), before);
}

TEST(StyleActions, NothingHappensWithoutRectanglesOrWithoutAPage)
{
    StylePage p;
    p.style(0, 0);
    const auto before = p.snapshot();
    p.undo.do_(new XActionSetFontSize(&p.table, 30, xstd::XMergedRects()));
    // The last corner lies before the first, so this rectangle holds no cell and the record at
    // (0,0) must survive.
    p.undo.do_(new XActionClearStyle(&p.table, rectSet({XRect(0, 0, -1, -1)})));
    EXPECT_TRUE(p.snapshot() == before);
    // One undo for each of the two actions; neither may alter the record while being undone.
    p.undo.undo_();
    p.undo.undo_();
    EXPECT_TRUE(p.snapshot() == before);

    // No page open: the window has no current table, the actions do nothing.
    xstd::XUndoableActions stack(50);
    const auto rects = rectSet({XRect(0, 0, 3, 3)});
    // The casts tell which constructor is meant: this action is built from a window here and from
    // a table in the tests above, and a bare nullptr would not say which.
    stack.do_(new XActionSetFontBlod(static_cast<norik*>(nullptr), true, rects));
    stack.do_(new XActionClearStyle(static_cast<huge::XCellTable*>(nullptr), rects));
    stack.undo_();
    stack.undo_();
    // No expectation follows. The test passes when doing, undoing and redoing all get through
    // without a table to work on.
    stack.redo_();
}
