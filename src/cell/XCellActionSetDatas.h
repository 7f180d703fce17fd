#pragma once
// huge::XCellActionSetDatas: the undoable paste of a block of copied cells
// (the blobs of the clipboard form) over a destination, in one paste mode:
// values, texts (formulas), styles or everything.
//
// A destination of one cell anchors the block there in its own shape;
// any other destination is tiled with the block, which repeats over a
// larger one. Where the block had no cell, a destination cell loses its
// contents (its style stays), except when only styles are pasted. Pasted
// formulas move their relative references with the paste. A destination
// (or a block) that runs past the sheet's last row or column is refused
// when the edit is made, as is one that would write more cells than
// kMaxWrittenCells (one cell tiled over the whole sheet).
//
// A paste that would close a reference cycle is refused: the cells are put
// back as they were and the report names the cycle; the undo stack records
// no step. Undo restores the saved cells and empties what the paste created.
// The blobs are kept for the edit's whole life, so redo pastes them again.
// The writes count their work for the stop request: a stop there puts every
// cell back and refuses the edit (no step); a stop in the calculation that
// follows leaves the cells not calculated "calculation cancelled".

#include <cstdint>
#include <map>
#include <vector>

#include "XCell.h"
#include "XCellAction.h"

namespace huge {

class XCellActionSetDatas : public XCellAction
{
public:
    typedef std::map<uint64_t, std::vector<uint8_t>> Datas;

    // The blobs are taken by value: a paste that is done with them moves them in.
    XCellActionSetDatas(XCellTable* table, const xstd::XMergedRects& destRects, const xstd::XMergedRects& srcRects,
                        Datas datas, uint32_t pasteMode);
    ~XCellActionSetDatas() override;

    XCellActionSetDatas& do_() override;
    XCellActionSetDatas& undo_() override;
    XCellActionSetDatas& rollback_() override;

    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    // Tiles the blobs over the destination; the cells that now have references.
    std::vector<XCell*> paste();

    const xstd::XMergedRects& destRects() const { return m_destRects; }
    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void prepare();
    // The positions paste() writes, or a number past kMaxWrittenCells.
    int64_t imageCount() const;
    // One blob into the cell at the position; the cell when it now has references.
    XCell* pasteOne(int32_t row, int32_t col, const std::vector<uint8_t>& blob);
    bool stylesOnly() const { return m_pasteMode == XCell::pasteStyles; }
    // Puts the saved cells back, the saved map kept (copy) or handed over.
    void putBack(bool keepSaved);
    void restore(xstd::XUndoableActionType kind);

    xstd::XMergedRects m_destRects;
    xstd::XMergedRects m_changedRects;
    XCellMap m_savedCells;
    xstd::XMergedRects m_srcRects;
    Datas m_datas;
    uint32_t m_pasteMode;
};

}  // namespace huge
