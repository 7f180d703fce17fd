#pragma once
// The undoable edits that insert or remove rows or columns, whole across
// the table or within the band of one rectangle:
//   XCellActionInsertRow, XCellActionInsertCol     whole rows / columns
//   XCellActionRemoveRow, XCellActionRemoveCol
//   XCellActionInsertRowRect, XCellActionInsertColRect   within a band
//   XCellActionRemoveRowRect, XCellActionRemoveColRect
// They share one engine, XCellActionShift, which works along one axis.
//
// Inserting moves every cell from the band to the last one in use by the
// band's size (down or right); the inserted positions keep the styles they
// had, as empty cells holding only a style. Removing takes the band's cells
// out and moves the cells past it back to close the gap. References follow
// the places that move, to the table's end, whether cells stand there or
// not (beyond the main rectangle too): a reference wholly inside removed
// cells breaks ("#REF#"), one that reaches into them shrinks to what
// remains, and rows inserted inside a range stretch it, whatever its "$"
// marks.
//
// Everything that can fail is checked when the edit is made, before the
// first change: a band outside the table, or an insertion that would push a
// cell holding something (a text, a value or a style) past the last row or
// column, is refused with a report and no edit is created. References do
// not refuse it: a range an insertion carries past the edge keeps its end
// on the edge (a range down to the last row stays "the rest of the
// column"), and a reference whose first corner would leave the sheet
// breaks ("#REF#"). An insertion that moves cells past the main rectangle
// grows it first (to a multiple of 16) and never shrinks it.
//
// The band edits can close a reference cycle (a range that reaches beyond
// the band keeps its place while the cells inside move); they look for one
// afterwards and refuse it with "There is cyclic dependence: " and the
// cycle, putting the table back as it was first; the undo stack records no
// step for it.
// Whole rows and columns move every reference with the cells and cannot
// close a cycle.

#include <cstdint>
#include <vector>

#include "XCellAction.h"

namespace huge {

class XCellActionShift : public XCellAction
{
public:
    ~XCellActionShift() override;

    XCellActionShift& do_() override;
    XCellActionShift& undo_() override;
    XCellActionShift& rollback_() override { return undo_(); }
    // The areas were found before the texts a stopped read kept were
    // compiled: found again once their references are known.
    void prepare_() override;

    // The inserted or removed band (whole edits: across the current main rectangle).
    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    // The recalculated cells, the band and the areas moved from and to.
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    // The cells to calculate again: the owners of references that did not
    // move as a whole with what they name (stretched, shrunk, broken, or
    // with cells moving under them), and the cells that moved or had
    // references rewritten unless they are steady (XCell::isSteady) and no
    // script reads their text (XCell::isCodeRead). A steady cell that moved
    // with everything it names keeps its value, and so do the cells that
    // read it; one that reads a place (a reference's name or corners) is
    // not steady.
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    const xstd::XRect& bandRect() const { return m_band; }
    const xstd::XRect& movedRect() const { return m_movedRect; }
    // Where the moved area lands, cut at the sheet's edge.
    const xstd::XRect& destRect() const { return m_destRect; }
    const xstd::XMergedRects& changedRects() const { return m_changedRects; }
    int32_t count() const;

protected:
    // band: the rows (rows) or columns inserted or removed, within its
    // other extent; whole: the band spans the table across.
    XCellActionShift(XCellTable* table, const xstd::XRect& band, bool rows, bool insert, bool whole,
                     const char* name);

private:
    void prepare();
    // The last row (column) of the moving area, which starts at `moved`'s
    // first and runs to the table's end. An insertion refuses to carry a
    // cell holding something past the end and grows the main rectangle to
    // hold the cells it moves; a removal looks at the cells and at every
    // reference reaching in from the band on.
    int32_t insertionLast(const xstd::XRect& moved);
    int32_t removalLast(const xstd::XRect& moved);
    // Puts the table back as it was before do_, without recalculating.
    void revert();
    // Refuses a reference cycle that do_ closed (band edits).
    void refuseCycle();
    // After do_: the moved cells and the owners of rewritten references.
    xstd::XMergedRects changedAreas();
    // (dRow, dCol) of one step of the band's size.
    int32_t stepRows() const { return m_rows ? count() : 0; }
    int32_t stepCols() const { return m_rows ? 0 : count(); }
    // The area in which references are rewritten: a whole edit's reaches
    // across every column (row), also past the main rectangle.
    xstd::XMergedRects refArea(const xstd::XRect& rect) const;
    xstd::XRect currentBand() const;
    // An insertion, before its references move: appends the owners of the
    // references that the moved cells come into past the moving area,
    // which it leaves where they are.
    void noteArrivals(std::vector<XCell*>& reshaped) const;
    // Records the positions of the reshaped owners before and after do_.
    void noteReshaped(const std::vector<XCell*>& owners);
    // Where a cell at `key` before do_ stands after it.
    uint64_t placeAfter(uint64_t key) const;
    // The band and the areas moved from and to, normalised.
    xstd::XMergedRects touchedAreas() const;
    // Rects holding every cell whose value the last step kept, where the
    // cells stand once this step has moved them.
    xstd::XMergedRects keptPlaces() const;
    // f(row, col) for the position before do_ of every owner of rewritten
    // references that calcRects does not find among the moved cells: the
    // owners of saved lists, then those outside that the shift alone
    // moved; until f answers false.
    template <class F>
    void forEachRewriter(F&& f) const;
    // Every cell of the areas and every owner of saved lists, the old way,
    // for an edit that leaves too many cells unsteady to list one by one.
    xstd::XMergedRects allTouched() const;

    xstd::XRect m_band;
    bool m_rows;
    bool m_insert;
    bool m_whole;
    const char* m_name;
    bool m_applied = false;
    xstd::XRect m_movedRect;
    xstd::XRect m_destRect;
    XCellMap m_savedCells;
    XCellSavedRanges m_savedRanges;
    xstd::XMergedRects m_changedRects;
    // Position keys of the reshaped owners before and after do_.
    std::vector<uint64_t> m_reshapedBefore;
    std::vector<uint64_t> m_reshapedAfter;
};

// Whole rows and columns: the first row (column) and how many.
class XCellActionInsertRow : public XCellActionShift
{
public:
    XCellActionInsertRow(XCellTable* table, int32_t row, int32_t count);
};

class XCellActionInsertCol : public XCellActionShift
{
public:
    XCellActionInsertCol(XCellTable* table, int32_t col, int32_t count);
};

class XCellActionRemoveRow : public XCellActionShift
{
public:
    XCellActionRemoveRow(XCellTable* table, int32_t row, int32_t count);
};

class XCellActionRemoveCol : public XCellActionShift
{
public:
    XCellActionRemoveCol(XCellTable* table, int32_t col, int32_t count);
};

// Within a band: the rect's rows (row edits) or columns (column edits).
class XCellActionInsertRowRect : public XCellActionShift
{
public:
    XCellActionInsertRowRect(XCellTable* table, const xstd::XRect& rect);
};

class XCellActionInsertColRect : public XCellActionShift
{
public:
    XCellActionInsertColRect(XCellTable* table, const xstd::XRect& rect);
};

class XCellActionRemoveRowRect : public XCellActionShift
{
public:
    XCellActionRemoveRowRect(XCellTable* table, const xstd::XRect& rect);
};

class XCellActionRemoveColRect : public XCellActionShift
{
public:
    XCellActionRemoveColRect(XCellTable* table, const xstd::XRect& rect);
};

}  // namespace huge
