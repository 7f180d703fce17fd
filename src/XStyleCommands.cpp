/*
 * Turns requests for cell styles and number formats into undoable actions over the selected
 * rectangles. The queries read the stored records through forEachRecord, and the toggles and step
 * commands work out their new value from the present records before an action is built. The
 * number-format commands fill one field of a fresh XFormatRule and pass it with its FormatCode to
 * setFormatRule, which builds the action. The class keeps no state but the page reference, so a
 * call reads the selection and cells as they are at that moment.
 */
#include "XStyleCommands.h"

#include "XActionClearStyle.h"
#include "XActionExpandFontSize.h"
#include "XActionPasteStyle.h"
#include "XActionReduceFontSize.h"
#include "XActionSetAlignment.h"
#include "XActionSetBackgroundColor.h"
#include "XActionSetBorder.h"
#include "XActionSetFontBlod.h"
#include "XActionSetFontItalic.h"
#include "XActionSetFontName.h"
#include "XActionSetFontSize.h"
#include "XActionSetFontUnderline.h"
#include "XActionSetFormatRule.h"
#include "XActionSetMultline.h"
#include "XActionSetTextColor.h"
#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XPageAccess.h"

namespace {

// Tells the format action which field of the rule the command has filled, the others being
// defaults. Code and field must be set as a pair, as kPercent goes with rule.percent.
enum FormatCode : uint8_t {
    kMantissa = 1,
    kRadix = 2,
    kBreakChar = 3,
    kBreakSize = 4,
    kPercent = 6,
    kMod = 7,
    kSign = 8,
};

// The whole text must parse: "12" gives 12, while "12.5", "abc" and a number too large for an int
// give 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

// ---- selection ----------------------------------------------------------------

xstd::XMergedRects XStyleCommands::selection() const
{
    // An empty set when there is no table lets the commands test the rectangles alone before they
    // hand m_page.table() to an action.
    return m_page.table() ? m_page.selection() : xstd::XMergedRects();
}

// Only stored cells hold records: the walk visits them, not the selection's
// positions, of which a whole column has a million and the whole sheet
// billions.
template <class F>
void XStyleCommands::forEachRecord(F&& f) const
{
    const huge::XCellTable* table = m_page.table();
    if (!table)
        return;
    bool done = false;
    for (const xstd::XRect& r : selection()) {
        // The callback returns nothing and so cannot end the visit. After a hit, done makes the
        // remaining calls for this rectangle do nothing, and the test below skips the other
        // rectangles. Without the !done test a later record could overwrite the hit with false.
        table->visitCells(r, [&](const huge::XCell* cell) {
            // The unchecked cast relies on the table's records being XCalcCellExtend objects;
            // currentRecord relies on the same.
            if (!done && cell->extend())
                done = f(static_cast<const XCalcCellExtend&>(*cell->extend()));
        });
        if (done)
            return;
    }
}

bool XStyleCommands::anyRecord(bool (*test)(const XCalcCellExtend&)) const
{
    bool found = false;
    // The assignment both keeps the answer and ends the walk at the first hit, so found cannot be
    // reset by a later record.
    forEachRecord([&](const XCalcCellExtend& e) { return found = test(e); });
    return found;
}

const XCalcCellExtend* XStyleCommands::currentRecord() const
{
    huge::XCell* cell = m_page.currentCell();
    return cell && cell->extend() ? static_cast<const XCalcCellExtend*>(cell->extend()) : nullptr;
}

bool XStyleCommands::selectionIsBold() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.extFlags.bold != 0; });
}

bool XStyleCommands::selectionIsItalic() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.extFlags.italic != 0; });
}

bool XStyleCommands::selectionIsUnderline() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.extFlags.underLine != 0; });
}

bool XStyleCommands::selectionHasPercent() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.formatRule().percent != 0; });
}

bool XStyleCommands::selectionHasMod() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.formatRule().mod != 0; });
}

bool XStyleCommands::selectionHasSign() const
{
    return anyRecord([](const XCalcCellExtend& e) { return e.formatRule().sign != 0; });
}

int16_t XStyleCommands::selectionMaxMantissa() const
{
    // Starting at 0 hides negative mantissas: records with -1 and 2 give 2, and records that all
    // have -1 give 0.
    int16_t best = 0;
    forEachRecord([&](const XCalcCellExtend& e) {
        if (e.formatRule().mantissa >= best)
            best = e.formatRule().mantissa;
        // Answering false keeps the walk going, since a maximum needs every record.
        return false;
    });
    return best;
}

uint8_t XStyleCommands::selectionMaxBreakSize() const
{
    uint8_t best = 0;
    forEachRecord([&](const XCalcCellExtend& e) {
        // This compares the result of breakSize(), not the raw breaksize field that setBreakSize
        // writes.
        if (e.formatRule().breakSize() > best)
            best = e.formatRule().breakSize();
        return false;
    });
    return best;
}

// ---- style commands -------------------------------------------------------------

void XStyleCommands::setFontBold()
{
    const auto rects = selection();
    // The new state is read from the records before the action exists. One bold record among plain
    // ones gives false, and a selection without records gives true.
    if (!rects.empty())
        m_page.push(new XActionSetFontBlod(m_page.table(), !selectionIsBold(), rects));
}

void XStyleCommands::setFontItalic()
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetFontItalic(m_page.table(), !selectionIsItalic(), rects));
}

void XStyleCommands::setFontUnderline()
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetFontUnderline(m_page.table(), !selectionIsUnderline(), rects));
}

void XStyleCommands::expandFontSize()
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionExpandFontSize(m_page.table(), rects));
}

void XStyleCommands::reduceFontSize()
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionReduceFontSize(m_page.table(), rects));
}

void XStyleCommands::setMultLine()
{
    const auto rects = selection();
    if (rects.empty())
        return;
    const XCalcCellExtend* cur = currentRecord();
    // A current cell without a record counts as not wrapped, so the command then turns wrapping
    // on.
    m_page.push(new XActionSetMultline(m_page.table(), !(cur && cur->extFlags.multLine), rects));
}

void XStyleCommands::clearStyle()
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionClearStyle(m_page.table(), rects));
}

void XStyleCommands::setTextColor(const QColor& color)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetTextColor(m_page.table(), color, rects));
}

void XStyleCommands::setBackgroundColor(const QColor& color)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetBackgroundColor(m_page.table(), color, rects));
}

void XStyleCommands::setFontName(const QString& name)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetFontName(m_page.table(), name, rects));
}

void XStyleCommands::setFontSize(const QString& text)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetFontSize(m_page.table(), toInt(text), rects));
}

void XStyleCommands::setBorder(uint8_t kind, const QColor& color)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetBorder(m_page.table(), rects, 1, kind, color));
}

void XStyleCommands::setBorderColor(const xstd::XMergedRects& rects, const QColor& color)
{
    // The rectangles are the caller's, so the test for an empty set lies there, as in
    // setSelectionBorderColor. The two zeros, where setBorder passes 1 and a kind, go with
    // changing the colour alone.
    m_page.push(new XActionSetBorder(m_page.table(), rects, 0, 0, color));
}

void XStyleCommands::setSelectionBorderColor(const QColor& color)
{
    const auto rects = selection();
    if (!rects.empty())
        setBorderColor(rects, color);
}

void XStyleCommands::setAlignment(uint8_t axis, uint8_t position)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetAlignment(m_page.table(), axis, position, rects));
}

void XStyleCommands::setFormatRule(uint8_t code, const huge::XFormatRule& rule)
{
    const auto rects = selection();
    if (!rects.empty())
        m_page.push(new XActionSetFormatRule(m_page.table(), rule, code, rects));
}

huge::XCellAction* XStyleCommands::pasteStyle(const xstd::XMergedRects& src, const huge::XCellExtendMap& records)
{
    const auto rects = selection();
    // With no source rectangles nothing is pushed either, so the undo stack stays as it was.
    if (rects.empty() || src.empty())
        return nullptr;
    return m_page.push(new XActionPasteStyle(m_page.table(), rects, src, records));
}

// ---- number format ----------------------------------------------------------------

int16_t XStyleCommands::mantissaField(int32_t value)
{
    // Drops the high 16 bits, then reads the rest as signed: 70000 becomes 4464, while 40000
    // becomes -25536 and is returned as -1.
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(value));
    return low < 0 ? int16_t(-1) : low;
}

void XStyleCommands::setMantissa(int32_t value)
{
    huge::XFormatRule rule;
    rule.mantissa = mantissaField(value);
    setFormatRule(kMantissa, rule);
}

// Where the records have the default -1, the maximum reads as 0 and this sets 1. The sum is made
// in 32 bits, so 32767 + 1 reaches mantissaField as 32768 and becomes -1.
void XStyleCommands::expandMantissa() { setMantissa(int32_t(selectionMaxMantissa()) + 1); }
// A maximum of 2 gives 1, and 0 gives -1, which puts the field back to its default.
void XStyleCommands::reduceMantissa() { setMantissa(int32_t(selectionMaxMantissa()) - 1); }
void XStyleCommands::setMantissaSize(const QString& text) { setMantissa(toInt(text)); }

void XStyleCommands::setBreakSize(int value)
{
    huge::XFormatRule rule;
    // The mask keeps the low seven bits, so the value assigned lies between 0 and 127: 3 + 1
    // stores 4.
    rule.breaksize = static_cast<uint8_t>(value) & 127;
    setFormatRule(kBreakSize, rule);
}

void XStyleCommands::expandBreakSize() { setBreakSize(static_cast<int8_t>(selectionMaxBreakSize()) + 1); }
void XStyleCommands::reduceBreakSize() { setBreakSize(static_cast<int8_t>(selectionMaxBreakSize()) - 1); }

void XStyleCommands::togglePercent()
{
    const XCalcCellExtend* cur = currentRecord();
    huge::XFormatRule rule;
    // A current cell without a record counts as off. The other selected cells are not asked, yet
    // all of them get the resulting value.
    rule.percent = !(cur && cur->formatRule().percent);
    setFormatRule(kPercent, rule);
}

void XStyleCommands::toggleMod()
{
    const XCalcCellExtend* cur = currentRecord();
    huge::XFormatRule rule;
    rule.mod = !(cur && cur->formatRule().mod);
    setFormatRule(kMod, rule);
}

void XStyleCommands::toggleSign()
{
    huge::XFormatRule rule;
    rule.sign = !selectionHasSign();
    setFormatRule(kSign, rule);
}

void XStyleCommands::toggleCommaBreak()
{
    const XCalcCellExtend* cur = currentRecord();
    huge::XFormatRule rule;
    // One field holds either separator, so a current cell with the quote gets the comma in its
    // place; only a comma already there is cleared to 0.
    rule.breakchar = cur && cur->formatRule().breakchar == ',' ? 0 : ',';
    setFormatRule(kBreakChar, rule);
}

void XStyleCommands::toggleQuoteBreak()
{
    const XCalcCellExtend* cur = currentRecord();
    huge::XFormatRule rule;
    // The mirror of toggleCommaBreak: a comma in the current cell is replaced by the quote, and a
    // second call clears it.
    rule.breakchar = cur && cur->formatRule().breakchar == '\'' ? 0 : '\'';
    setFormatRule(kBreakChar, rule);
}

void XStyleCommands::setRadix(uint8_t radix)
{
    huge::XFormatRule rule;
    // The radix goes in as given; unlike the toggles, this reads no present value first.
    rule.radix = radix;
    setFormatRule(kRadix, rule);
}
