// The main window's style and number-format commands: each runs the
// command on the page that is current now (none open: nothing happens).

#include <QColor>
#include <QCursor>
#include <QPixmap>

#include "XActionPasteStyle.h"
#include "XBackgroundColor.h"
#include "XCellRef.h"
#include "XCellTableView.h"
#include "XComboBox.h"
#include "XFontComboBox.h"
#include "XStyleCommands.h"
#include "XTablePage.h"
#include "XTracingStyleBrush.h"
#include "XWindowPage.h"
#include "norik.h"

namespace {

// Runs f on the commands of the window's current page. A command that
// fails (one refused as too large) changed nothing: the panel, whose button
// or box already shows what the user chose, shows the current cell's style
// again before the report goes on.
template <class F>
auto onCurrentPage(norik* window, F&& f)
{
    // Both objects live for this one call. The page comes first because the commands are built
    // from it, so it is also destroyed after them. They stand outside the try: only a failure of f
    // itself leads to the panel refresh.
    XWindowPage page(window);
    XStyleCommands commands(page);
    try {
        // The deduced return type lets one helper serve void commands, bool and number queries,
        // and pasteStyle with its action pointer. The result is returned by value, even if f
        // returned a reference.
        return f(commands);
    } catch (...) {
        // The page is asked for again here, and it may be null; then there is no current cell to
        // show and only the rethrow is left.
        if (XTablePage* current = window->currentPage())
            window->updateStyleTools(current->currentCellExtend());
        // A bare throw passes on the same exception object with its type intact, so callers of any
        // command below must still expect it.
        throw;
    }
}

} // namespace

// The commands object dies when onCurrentPage returns, so neither the lambda nor its result may
// keep a reference to it.
void norik::setFontBold() { onCurrentPage(this, [](XStyleCommands& c) { c.setFontBold(); }); }
void norik::setFontItalic() { onCurrentPage(this, [](XStyleCommands& c) { c.setFontItalic(); }); }
void norik::setFontUnderline() { onCurrentPage(this, [](XStyleCommands& c) { c.setFontUnderline(); }); }
void norik::expandFontSize() { onCurrentPage(this, [](XStyleCommands& c) { c.expandFontSize(); }); }
void norik::reduceFontSize() { onCurrentPage(this, [](XStyleCommands& c) { c.reduceFontSize(); }); }
void norik::setMultLine() { onCurrentPage(this, [](XStyleCommands& c) { c.setMultLine(); }); }
void norik::clearStyle() { onCurrentPage(this, [](XStyleCommands& c) { c.clearStyle(); }); }

void norik::copyStyle()
{
    XCellTableView* view = currentTableView();
    if (!view)
        return;
    // With nothing selected the view's copyStyle is not called, so whatever the view holds from an
    // earlier copy stays available to pasteStyle.
    const xstd::XMergedRects rects = view->selectedRects();
    if (!rects.empty())
        view->copyStyle(rects);
}

void norik::pasteStyle()
{
    XCellTableView* view = currentTableView();
    if (!view || view->copiedStyleRects().empty())
        return;
    // The copied styles are keyed again by one position key made from row and column, the form the
    // command takes. get() gives up no ownership: the view's copied styles must stay alive and
    // unchanged until the paste below has run.
    huge::XCellExtendMap records;
    for (const auto& entry : view->copiedStyles())
        records[huge::XCellRef::positionKey(entry.first.row(), entry.first.col())] = entry.second.get();
    // Capturing by reference is enough, since the lambda runs before onCurrentPage returns and
    // nothing here outlives the call.
    huge::XCellAction* done = onCurrentPage(this, [&](XStyleCommands& c) {
        return c.pasteStyle(view->copiedStyleRects(), records);
    });
    // A null action means there is nothing to select, and the selection stays as it was. Otherwise
    // the action itself names the rectangles that belong to its done state.
    if (done)
        view->selectRects(done->selectRects(xstd::XUndoableActionType::done), true);
}

void norik::paste(XPasteMode mode)
{
    // This goes straight to the view and not through onCurrentPage, so an exception from it leaves
    // without the panel refresh made there.
    if (XCellTableView* view = currentTableView())
        view->pasteFromClipboard(mode);
}

void norik::startStyleBrush()
{
    // The brush is handed over as a unique_ptr, so this window keeps no pointer to it. The
    // cursor's hot spot is pixel (1, 1), near the top left corner of the image, and the image path
    // is relative to the working directory.
    if (XCellTableView* view = currentTableView())
        view->setTracing(std::make_unique<XTracingStyleBrush>(this, QCursor(QPixmap("./icons/brush_cursor.png"), 1, 1)));
}

void norik::setBorder(uint8_t kind)
{
    // The colour is read at the moment the border is set, so the button's latest choice counts;
    // without a button the border is black.
    const QColor color = m_basePanel.borderColorButton ? m_basePanel.borderColorButton->color() : QColor(Qt::black);
    onCurrentPage(this, [&](XStyleCommands& c) { c.setBorder(kind, color); });
}

void norik::setBorderColor(const xstd::XMergedRects& rects, const QColor& color)
{
    // The caller names the rectangles here, whereas onSelectBorderColor leaves them to the
    // selection.
    onCurrentPage(this, [&](XStyleCommands& c) { c.setBorderColor(rects, color); });
}

void norik::setAlignment(uint8_t axis, uint8_t position)
{
    onCurrentPage(this, [&](XStyleCommands& c) { c.setAlignment(axis, position); });
}

void norik::setFormatRule(uint8_t code, const huge::XFormatRule& rule)
{
    onCurrentPage(this, [&](XStyleCommands& c) { c.setFormatRule(code, rule); });
}

void norik::expandMantissa() { onCurrentPage(this, [](XStyleCommands& c) { c.expandMantissa(); }); }
void norik::reduceMantissa() { onCurrentPage(this, [](XStyleCommands& c) { c.reduceMantissa(); }); }
void norik::expandBreakSize() { onCurrentPage(this, [](XStyleCommands& c) { c.expandBreakSize(); }); }
void norik::reduceBreakSize() { onCurrentPage(this, [](XStyleCommands& c) { c.reduceBreakSize(); }); }
void norik::togglePercent() { onCurrentPage(this, [](XStyleCommands& c) { c.togglePercent(); }); }
void norik::toggleMod() { onCurrentPage(this, [](XStyleCommands& c) { c.toggleMod(); }); }
void norik::toggleSign() { onCurrentPage(this, [](XStyleCommands& c) { c.toggleSign(); }); }
void norik::toggleCommaBreak() { onCurrentPage(this, [](XStyleCommands& c) { c.toggleCommaBreak(); }); }
void norik::toggleQuoteBreak() { onCurrentPage(this, [](XStyleCommands& c) { c.toggleQuoteBreak(); }); }
void norik::setRadix(uint8_t radix) { onCurrentPage(this, [&](XStyleCommands& c) { c.setRadix(radix); }); }

// The selection queries share the commands' path: one that throws also refreshes the panel first,
// and no default answer is put in its place.
bool norik::selectionIsBold() { return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionIsBold(); }); }
bool norik::selectionIsItalic()
{
    return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionIsItalic(); });
}
bool norik::selectionIsUnderline()
{
    return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionIsUnderline(); });
}
bool norik::selectionHasPercent()
{
    return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionHasPercent(); });
}
bool norik::selectionHasMod() { return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionHasMod(); }); }
bool norik::selectionHasSign() { return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionHasSign(); }); }
int16_t norik::selectionMaxMantissa()
{
    return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionMaxMantissa(); });
}
uint8_t norik::selectionMaxBreakSize()
{
    return onCurrentPage(this, [](XStyleCommands& c) { return c.selectionMaxBreakSize(); });
}

// ---- slots of the panel's colour buttons and combo boxes ----

void norik::onSetFontColor(const QColor& color, XToolColorButton::Position)
{
    // The button part is ignored, so a colour from either part is applied at once, unlike in
    // onSelectBorderColor.
    onCurrentPage(this, [&](XStyleCommands& c) { c.setTextColor(color); });
}

void norik::onSelectBackgroundColor(const QColor& color, XToolColorButton::Position)
{
    onCurrentPage(this, [&](XStyleCommands& c) { c.setBackgroundColor(color); });
}

void norik::onSelectBorderColor(const QColor& color, XToolColorButton::Position pos)
{
    // A colour reported by the drop-down part leaves the cells alone; setBorder reads the button's
    // own colour when it next sets a border.
    if (pos == XToolColorButton::DropDownPart)
        return;
    onCurrentPage(this, [&](XStyleCommands& c) { c.setSelectionBorderColor(color); });
}

void norik::onSetFontName(const QString& name)
{
    // Only a box with keyboard focus may change cells. Without this test, a name put into the box
    // by the program, say to show another cell's style, would be written back to the selection as
    // if the user had chosen it.
    if (m_basePanel.fontNameCombo && m_basePanel.fontNameCombo->hasFocus())
        onCurrentPage(this, [&](XStyleCommands& c) { c.setFontName(name); });
}

void norik::onSetFontSize(const QString& size)
{
    // Same focus rule as for the font name. The size travels on as text, so turning it into a
    // number is left to the command.
    if (m_basePanel.fontSizeCombo && m_basePanel.fontSizeCombo->hasFocus())
        onCurrentPage(this, [&](XStyleCommands& c) { c.setFontSize(size); });
}

void norik::onSetMantissaSize(const QString& size)
{
    if (m_basePanel.mantissaCombo && m_basePanel.mantissaCombo->hasFocus())
        onCurrentPage(this, [&](XStyleCommands& c) { c.setMantissaSize(size); });
}
