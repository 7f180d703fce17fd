// The style and number-format commands on a page built here: which value
// each derives from the selection, what an empty selection does, and the
// main window's commands while no page is open.
#include <gtest/gtest.h>

#include <chrono>

#include "XCellRef.h"
#include "XPageAccess.h"
#include "XStyleCommands.h"
#include "deadline.h"
#include "style_test_util.h"
#include "ui_test_util.h"

using xstd::XRect;

namespace {

// A page whose selection the test sets; it records what it repaints.
struct TestPage : XPageAccess
{
    StylePage page;
    xstd::XMergedRects selected;
    // One entry for each refresh call, in order, so the size tells how many commands have
    // repainted.
    std::vector<xstd::XMergedRects> repainted;

    // The interface declares these methods const, while the commands must be able to change the
    // table and the stack. Casting the const away is valid because the tests create their TestPage
    // objects as non-const.
    huge::XCellTable* table() const override { return const_cast<huge::XCellTable*>(&page.table); }
    xstd::XUndoableActions* undoStack() const override { return const_cast<xstd::XUndoableActions*>(&page.undo); }
    // Gives whatever the member holds at the time of the call, so a test may change the selection
    // between two commands of the same XStyleCommands.
    xstd::XMergedRects selection() const override { return selected; }
    void refresh(const xstd::XMergedRects& rects) override { repainted.push_back(rects); }
};

} // namespace

// Two ways to decide. Bold, italic, underline and sign look at every selected record, and one cell
// that has the flag is enough to switch it off everywhere. Wrap and percent look at the current
// cell, here (0,0), the first cell of the first rectangle: wrap set at (1,1) alone still switches
// on, wrap set at (0,0) switches off. A cell without a record counts as not having the flag.
TEST(StyleCommands, TogglesDecideOverTheSelectionOrByTheCurrentCell)
{
    using Flag = std::function<int(const XCalcCellExtend&)>;
    using Prepare = std::function<void(TestPage&)>;
    struct Case
    {
        const char* name;
        Prepare prepare;
        std::function<void(XStyleCommands&)> run;
        Flag flag;
        // For the separators this is the character itself: the comma command turns an apostrophe
        // into a comma, and a comma into 0, which is no separator.
        int want; // in every selected cell afterwards
    } cases[] = {
        {"bold on where none is bold", [](TestPage&) {}, [](auto& c) { c.setFontBold(); },
         [](auto& e) { return int(e.extFlags.bold); }, 1},
        {"bold off when one is bold", [](TestPage& t) { t.page.style(1, 2, [](auto& e) { e.extFlags.bold = 1; }); },
         [](auto& c) { c.setFontBold(); }, [](auto& e) { return int(e.extFlags.bold); }, 0},
        {"italic off when one is", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.extFlags.italic = 1; }); },
         [](auto& c) { c.setFontItalic(); }, [](auto& e) { return int(e.extFlags.italic); }, 0},
        {"underline on", [](TestPage& t) { t.page.style(0, 0); }, [](auto& c) { c.setFontUnderline(); },
         [](auto& e) { return int(e.extFlags.underLine); }, 1},
        {"wrap by the current cell: on",
         [](TestPage& t) { t.page.style(1, 1, [](auto& e) { e.extFlags.multLine = 1; }); },
         [](auto& c) { c.setMultLine(); }, [](auto& e) { return int(e.extFlags.multLine); }, 1},
        {"wrap by the current cell: off",
         [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.extFlags.multLine = 1; }); },
         [](auto& c) { c.setMultLine(); }, [](auto& e) { return int(e.extFlags.multLine); }, 0},
        {"percent by the current cell",
         [](TestPage& t) { t.page.style(1, 1, [](auto& e) { e.formatRule().percent = 1; }); },
         [](auto& c) { c.togglePercent(); }, [](auto& e) { return int(e.formatRule().percent); }, 1},
        {"modulus off", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.formatRule().mod = 1; }); },
         [](auto& c) { c.toggleMod(); }, [](auto& e) { return int(e.formatRule().mod); }, 0},
        {"sign over the selection",
         [](TestPage& t) { t.page.style(1, 1, [](auto& e) { e.formatRule().sign = 1; }); },
         [](auto& c) { c.toggleSign(); }, [](auto& e) { return int(e.formatRule().sign); }, 0},
        {"comma on", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.formatRule().breakchar = '\''; }); },
         [](auto& c) { c.toggleCommaBreak(); }, [](auto& e) { return int(e.formatRule().breakchar); }, ','},
        {"comma off", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.formatRule().breakchar = ','; }); },
         [](auto& c) { c.toggleCommaBreak(); }, [](auto& e) { return int(e.formatRule().breakchar); }, 0},
        {"apostrophe on without a record", [](TestPage&) {}, [](auto& c) { c.toggleQuoteBreak(); },
         [](auto& e) { return int(e.formatRule().breakchar); }, '\''},
        {"radix", [](TestPage&) {}, [](auto& c) { c.setRadix(16); },
         [](auto& e) { return int(e.formatRule().radix); }, 16},
    };
    for (const Case& c : cases) {
        TestPage t;
        // Two separate rectangles with three cells in all, so a command that handled just the
        // first one would fail at (1,1).
        t.selected = rectSet({XRect(0, 0, 0, 0), XRect(1, 1, 1, 2)});
        c.prepare(t);
        XStyleCommands commands(t);
        c.run(commands);
        for (auto pos : {std::make_pair(0, 0), std::make_pair(1, 1), std::make_pair(1, 2)}) {
            const XCalcCellExtend* e = t.page.styleAt(pos.first, pos.second);
            // Most cases leave some of the three cells without a record, and the command has to
            // make one there.
            ASSERT_NE(e, nullptr) << c.name;
            EXPECT_EQ(c.flag(*e), c.want) << c.name << " at " << pos.first << "," << pos.second;
        }
        // ASSERT_EQ on the size: one command repaints once, however many rectangles are selected.
        ASSERT_EQ(t.repainted.size(), 1u) << c.name;
        // One undo step covers both rectangles. The records that prepare puts in place do not
        // count, as the page's style helper adds no step to this stack.
        EXPECT_EQ(t.page.undo.undoCount(), 1u) << c.name;
    }
}

// A step starts from the largest value among the selected records and gives the result to every
// selected cell, so cells with 2 and 5 digits all end at 6. Cells without a record add nothing to
// that maximum, and with no record at all the step starts from 0.
TEST(StyleCommands, MantissaAndGroupWidthSteps)
{
    using Prepare = std::function<void(TestPage&)>;
    struct Case
    {
        const char* name;
        Prepare prepare;
        std::function<void(XStyleCommands&)> run;
        // Chooses which field the check reads, as both kinds of step share this table.
        bool mantissa; // else the group width
        // For the mantissa, -1 is the lowest result: a typed -5 gives -1, and so does the step
        // from 32767, as 32768 does not fit the field. Text that is no number gives 0. The group
        // width starts at 3 for a decimal record and at 8 for a binary one, hence 4 and 2, or 9
        // and 7. It wraps within 0 to 127: one less than 0 gives 127, and one more than 127 gives
        // 0.
        int want;
    } cases[] = {
        {"expand from the default", [](TestPage& t) { t.page.style(0, 0); }, [](auto& c) { c.expandMantissa(); },
         true, 1},
        {"expand without records", [](TestPage&) {}, [](auto& c) { c.expandMantissa(); }, true, 1},
        {"reduce from the default", [](TestPage& t) { t.page.style(0, 0); }, [](auto& c) { c.reduceMantissa(); },
         true, -1},
        {"expand from 2 and 5",
         [](TestPage& t) {
             t.page.style(0, 0, [](auto& e) { e.formatRule().mantissa = 2; });
             t.page.style(1, 2, [](auto& e) { e.formatRule().mantissa = 5; });
         },
         [](auto& c) { c.expandMantissa(); }, true, 6},
        {"expand past the field", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.formatRule().mantissa = 32767; }); },
         [](auto& c) { c.expandMantissa(); }, true, -1},
        {"typed -5", [](TestPage&) {}, [](auto& c) { c.setMantissaSize("-5"); }, true, -1},
        {"typed abc", [](TestPage&) {}, [](auto& c) { c.setMantissaSize("abc"); }, true, 0},
        {"typed 12", [](TestPage&) {}, [](auto& c) { c.setMantissaSize("12"); }, true, 12},
        {"wider group, decimal", [](TestPage& t) { t.page.style(0, 0); }, [](auto& c) { c.expandBreakSize(); },
         false, 4},
        {"narrower group, decimal", [](TestPage& t) { t.page.style(0, 0); }, [](auto& c) { c.reduceBreakSize(); },
         false, 2},
        {"wider group, binary", [](TestPage& t) { t.page.style(1, 1, [](auto& e) { e.formatRule().radix = 2; }); },
         [](auto& c) { c.expandBreakSize(); }, false, 9},
        {"narrower group, binary", [](TestPage& t) { t.page.style(1, 1, [](auto& e) { e.formatRule().radix = 2; }); },
         [](auto& c) { c.reduceBreakSize(); }, false, 7},
        {"narrower group without records", [](TestPage&) {}, [](auto& c) { c.reduceBreakSize(); }, false, 127},
        {"wider group from 127", [](TestPage& t) { t.page.style(0, 0, [](auto& e) { e.formatRule().breaksize = 127; }); },
         [](auto& c) { c.expandBreakSize(); }, false, 0},
    };
    for (const Case& c : cases) {
        TestPage t;
        t.selected = rectSet({XRect(0, 0, 0, 0), XRect(1, 1, 1, 2)});
        c.prepare(t);
        XStyleCommands commands(t);
        c.run(commands);
        // All three cells must end with the same value, also those that started from another value
        // or had no record.
        for (auto pos : {std::make_pair(0, 0), std::make_pair(1, 1), std::make_pair(1, 2)}) {
            const XCalcCellExtend* e = t.page.styleAt(pos.first, pos.second);
            ASSERT_NE(e, nullptr) << c.name;
            const int got = c.mantissa ? e->formatRule().mantissa : e->formatRule().breaksize;
            EXPECT_EQ(got, c.want) << c.name << " at " << pos.first << "," << pos.second;
        }
    }
}

// Each command must stop before it makes an action: an action without cells would still leave the
// user an undo step that does nothing.
TEST(StyleCommands, AnEmptySelectionChangesNothing)
{
    TestPage t;
    // A record just outside the empty selection, so a command that fell back to the first cell
    // would change something visible.
    t.page.style(0, 0, [](auto& e) { e.extFlags.bold = 1; });
    const auto before = t.page.snapshot();
    XStyleCommands c(t);
    // The selected member of the page is never filled in this test. pasteStyle gets a source
    // rectangle, yet it has nowhere to paste to.
    const std::vector<std::function<void()>> all = {
        [&] { c.setFontBold(); },          [&] { c.setFontItalic(); },      [&] { c.setFontUnderline(); },
        [&] { c.expandFontSize(); },       [&] { c.reduceFontSize(); },     [&] { c.setMultLine(); },
        [&] { c.clearStyle(); },           [&] { c.setTextColor(Qt::red); }, [&] { c.setBackgroundColor(Qt::red); },
        [&] { c.setFontName("Mono"); },    [&] { c.setFontSize("20"); },    [&] { c.setBorder(4, Qt::red); },
        [&] { c.setSelectionBorderColor(Qt::red); }, [&] { c.setAlignment(0, 1); },
        [&] { c.expandMantissa(); },       [&] { c.reduceMantissa(); },     [&] { c.setMantissaSize("3"); },
        [&] { c.expandBreakSize(); },      [&] { c.reduceBreakSize(); },    [&] { c.togglePercent(); },
        [&] { c.toggleMod(); },            [&] { c.toggleSign(); },         [&] { c.toggleCommaBreak(); },
        [&] { c.toggleQuoteBreak(); },     [&] { c.setRadix(2); },
        [&] { c.pasteStyle(rectSet({XRect(0, 0, 0, 0)}), {}); },
    };
    // Checked after every command and not once at the end, so the index in the message points to
    // the command that made the change.
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]();
        EXPECT_EQ(t.page.undo.undoCount(), 0u) << i;
        EXPECT_TRUE(t.page.snapshot() == before) << i;
    }
    EXPECT_TRUE(t.repainted.empty());
}

namespace {

// Both are the last valid index and not a count, so they can stand in a rectangle as its included
// far corner.
constexpr int32_t kLastRow = huge::XCellRef::kMaxRow, kLastCol = huge::XCellRef::kMaxCol;

// A plain record at C3 and a bold one of 7 digits at the sheet's last cell;
// the whole sheet selected.
void selectWholeSheet(TestPage& t)
{
    t.page.style(2, 2);
    // Bold and 7 digits are set here and nowhere else on the page, so a test that finds them has
    // read the far corner.
    t.page.style(kLastRow, kLastCol, [](auto& e) {
        e.extFlags.bold = 1;
        e.formatRule().mantissa = 7;
    });
    t.selected = rectSet({XRect(0, 0, kLastRow, kLastCol)});
}

} // namespace

// The whole sheet selected: the toggles and steps read the records of the
// stored cells, the far corner's among them, not of every position.
TEST(StyleCommands, TheWholeSheetsRecordsAreReadFromItsStoredCells)
{
    TestPage t;
    selectWholeSheet(t);
    XStyleCommands c(t);
    // Two cells are stored, so reading their records takes next to no time, while a walk over all
    // positions would not. The object has a name so that it lives until the end of the test.
    const Deadline deadline("reading the whole sheet's records", std::chrono::seconds(30));
    EXPECT_TRUE(c.selectionIsBold());
    EXPECT_FALSE(c.selectionIsItalic());
    EXPECT_FALSE(c.selectionHasSign());
    // The largest of the default at C3 and the 7 in the corner.
    EXPECT_EQ(c.selectionMaxMantissa(), 7);
    // Asking about the selection must not create records on the way.
    EXPECT_EQ(t.page.styleAt(0, 0), nullptr);
}

// The whole sheet selected: each command that would give every position a
// record is refused when it is made, with its report, and changes nothing;
// clearing the styles, which touches the stored cells alone, is done. A
// whole column takes its style.
TEST(StyleCommands, AStyleForEveryPositionOfTheWholeSheetIsRefused)
{
    TestPage t;
    selectWholeSheet(t);
    XStyleCommands c(t);
    const Deadline deadline("styling the whole sheet", std::chrono::seconds(60));
    const auto before = t.page.snapshot();
    // A function and not a stored pointer, because the record is removed and brought back in the
    // course of the test.
    const auto far = [&] { return t.page.styleAt(kLastRow, kLastCol); };
    // Includes a paste with a source of one cell: what counts is the number of cells written, not
    // the size of the source.
    const std::vector<std::function<void()>> refused = {
        [&] { c.setFontBold(); },       [&] { c.setFontItalic(); },      [&] { c.expandFontSize(); },
        [&] { c.setMultLine(); },       [&] { c.setTextColor(Qt::red); }, [&] { c.setFontName("Mono"); },
        [&] { c.setBorder(4, Qt::red); }, [&] { c.setAlignment(0, 1); }, [&] { c.expandMantissa(); },
        [&] { c.togglePercent(); },     [&] { c.setRadix(2); },
        [&] { c.pasteStyle(rectSet({XRect(2, 2, 2, 2)}), {}); },
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        // Reaching the line after the call means that nothing was thrown, which is reported as a
        // failure; the loop still goes on to the remaining commands.
        try {
            refused[i]();
            ADD_FAILURE() << i << " accepted";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_EQ(e.mess(), "Too many cells to write in one edit") << i;
        }
        // The refusal has to come before anything is put on the undo stack or written to the
        // table, so no half-styled sheet is left and there is nothing to undo.
        EXPECT_EQ(t.page.undo.undoCount(), 0u) << i;
        EXPECT_TRUE(t.page.snapshot() == before) << i;
        ASSERT_NE(far(), nullptr) << i;
        EXPECT_EQ(far()->extFlags.bold, 1) << i;
        EXPECT_EQ(t.page.styleAt(0, 0), nullptr) << i;
    }

    // The same selection is still set. Clearing has two stored cells to deal with, however large
    // the rectangle is.
    c.clearStyle();
    EXPECT_EQ(far(), nullptr);
    EXPECT_EQ(t.page.styleAt(2, 2), nullptr);
    t.page.undo.undo_();
    ASSERT_NE(far(), nullptr);
    // The undo must bring back the full record of the corner, its number format included.
    EXPECT_EQ(far()->formatRule().mantissa, 7);

    // The same commands object now works on column 3, which held no record so far: C3 is in column
    // 2 and the bold cell in the last column.
    t.selected = rectSet({XRect(0, 3, kLastRow, 3)});
    c.setFontItalic();
    // The first row, one far down and the last stand for the whole column; checking each row would
    // add nothing but time.
    for (int row : {0, 700000, kLastRow}) {
        ASSERT_NE(t.page.styleAt(row, 3), nullptr) << row;
        EXPECT_EQ(t.page.styleAt(row, 3)->extFlags.italic, 1) << row;
    }
}

// The two selected blocks share the cell (3,3). The command must repaint both of them in full
// while naming the shared cell once.
TEST(StyleCommands, FontSizeTextAndTheRepaintedRectangles)
{
    TestPage t;
    t.selected = rectSet({XRect(2, 2, 3, 3), XRect(3, 3, 4, 4)});
    XStyleCommands c(t);
    // Text that is no number counts as 0, and the command is still carried out: it writes the size
    // and repaints, which makes it the first of the two entries below.
    c.setFontSize("abc");
    EXPECT_EQ(t.page.styleAt(2, 2)->extFlags.fontSize, 0);
    c.setFontSize("18");
    EXPECT_EQ(t.page.styleAt(4, 4)->extFlags.fontSize, 18);
    // ASSERT, because the lines below read the second entry, the one from the size 18.
    ASSERT_EQ(t.repainted.size(), 2u);
    EXPECT_TRUE(t.repainted[1].contains(XRect(2, 2, 3, 3)));
    EXPECT_TRUE(t.repainted[1].contains(XRect(3, 3, 4, 4)));
    int64_t area = 0;
    for (const XRect& r : t.repainted[1])
        area += r.area();
    // Two blocks of 4 cells less the one they share: 4 + 4 - 1 = 7.
    EXPECT_EQ(area, 7);
}

TEST(StyleCommands, WindowCommandsDoNothingWhileNoPageIsOpen)
{
    WindowFixture f;
    norik* w = f.window;
    // With the last tab gone the window has no current table, and each command must find that out
    // by itself before it reads a selection or builds an action.
    w->closeAllPages(); // the user may close every tab
    // The precondition of all that follows: with a page still open, the commands would run on it
    // and the test would prove nothing.
    ASSERT_EQ(w->currentCellTable(), nullptr);
    const std::vector<std::function<void()>> all = {
        [&] { w->setFontBold(); },        [&] { w->setFontItalic(); },       [&] { w->setFontUnderline(); },
        [&] { w->expandFontSize(); },     [&] { w->reduceFontSize(); },      [&] { w->setMultLine(); },
        [&] { w->clearStyle(); },         [&] { w->copyStyle(); },           [&] { w->pasteStyle(); },
        [&] { w->paste(XPasteMode::all); },             [&] { w->startStyleBrush(); },
        [&] { w->setBorder(2); },         [&] { w->setAlignment(1, 2); },    [&] { w->expandMantissa(); },
        [&] { w->reduceMantissa(); },     [&] { w->expandBreakSize(); },     [&] { w->reduceBreakSize(); },
        [&] { w->togglePercent(); },      [&] { w->toggleMod(); },           [&] { w->toggleSign(); },
        [&] { w->toggleCommaBreak(); },   [&] { w->toggleQuoteBreak(); },    [&] { w->setRadix(8); },
        [&] { w->setFormatRule(1, huge::XFormatRule()); },
        [&] { w->setBorderColor(rectSet({XRect(0, 0, 1, 1)}), Qt::red); },
        [&] { w->onSetFontColor(Qt::red, XToolColorButton::MainPart); },
        [&] { w->onSelectBackgroundColor(Qt::red, XToolColorButton::DropDownPart); },
        [&] { w->onSelectBorderColor(Qt::red, XToolColorButton::MainPart); },
        [&] { w->onSetFontName("Mono"); }, [&] { w->onSetFontSize("9"); }, [&] { w->onSetMantissaSize("2"); },
    };
    // There is no result to compare here; the commands pass by returning without following a null
    // table.
    for (const auto& command : all)
        command();
    // The questions about the selection must answer as well, with false for a flag and 0 for a
    // maximum, the same as for a selection without records.
    EXPECT_FALSE(w->selectionIsBold());
    EXPECT_FALSE(w->selectionHasSign());
    EXPECT_EQ(w->selectionMaxMantissa(), 0);
    EXPECT_EQ(w->selectionMaxBreakSize(), 0);
}
