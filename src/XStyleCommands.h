#pragma once
// The style and number-format commands of the tool panel, on one page: each
// reads the selection, derives its value, builds one style action over the
// selected rectangles, pushes it on the page's undo stack and repaints the
// cells the action reports. With no selection, or no page open, a command
// does nothing. The main window's handlers run these on its current page.
//
// Bold, italic, underline and sign are toggled over the whole selection (on
// unless some selected cell has it); wrap, percent, modulus and the
// separators by the current cell alone (the top-left cell of the first
// selection range).

#include <QColor>
#include <QString>
#include <cstdint>

#include "XCellTable.h"
#include "XFormatRule.h"
#include "XRect.h"

class XPageAccess;
namespace huge {
class XCellAction;
}
class XCalcCellExtend;

class XStyleCommands
{
public:
    explicit XStyleCommands(XPageAccess& page) : m_page(page) {}

    void setFontBold();
    void setFontItalic();
    void setFontUnderline();
    void expandFontSize();
    void reduceFontSize();
    void setMultLine();
    void clearStyle();
    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setFontName(const QString& name);
    // The text read as a base-10 integer, 0 when it is not one.
    void setFontSize(const QString& text);
    void setBorder(uint8_t kind, const QColor& color);
    // The colour of every line of the rectangles, their styles kept.
    void setBorderColor(const xstd::XMergedRects& rects, const QColor& color);
    // The colour for the selection's lines (a click on the line-colour
    // button's main part).
    void setSelectionBorderColor(const QColor& color);
    void setAlignment(uint8_t axis, uint8_t position);
    void setFormatRule(uint8_t code, const huge::XFormatRule& rule);
    // Pastes copied records (keyed by their source positions) onto the
    // selection; answers the pushed action, or null when nothing was made.
    huge::XCellAction* pasteStyle(const xstd::XMergedRects& src, const huge::XCellExtendMap& records);

    // ---- number format: one field of a default rule, then setFormatRule ----
    void expandMantissa();
    void reduceMantissa();
    // The text read as a base-10 integer (0 when it is not one).
    void setMantissaSize(const QString& text);
    void expandBreakSize();
    void reduceBreakSize();
    void togglePercent();
    void toggleMod();
    void toggleSign();
    void toggleCommaBreak();
    void toggleQuoteBreak();
    void setRadix(uint8_t radix);

    // ---- selection queries (positions without a record are skipped) ----
    bool selectionIsBold() const;
    bool selectionIsItalic() const;
    bool selectionIsUnderline() const;
    bool selectionHasPercent() const;
    bool selectionHasMod() const;
    bool selectionHasSign() const;
    // The largest mantissa, never below 0.
    int16_t selectionMaxMantissa() const;
    // The largest effective group size; 0 without records.
    uint8_t selectionMaxBreakSize() const;

    // A 32-bit mantissa kept as the field's signed 16 bits; a negative one
    // becomes -1 (the default).
    static int16_t mantissaField(int32_t value);

private:
    // Answers the selection, or an empty set when no page is open.
    xstd::XMergedRects selection() const;
    // Whether any record in the selection answers true.
    bool anyRecord(bool (*test)(const XCalcCellExtend&)) const;
    // Calls f on every record in the selection until f answers true.
    template <class F>
    void forEachRecord(F&& f) const;
    // The current cell's record, or null.
    const XCalcCellExtend* currentRecord() const;
    void setMantissa(int32_t value);
    void setBreakSize(int value);

    XPageAccess& m_page;
};
