#pragma once
// huge::XCellActionSetTexts: the undoable edit that writes a matrix of
// texts over a destination (the paste of plain clipboard text).
//
// The matrix repeats over a larger destination and is cut off at a smaller
// one; short rows are padded with "none", which leaves a cell as it is. An
// empty text clears an existing cell (object and style kept) and creates
// none. Every text is written: one that does not compile stays in its cell
// with its error. Then the written cells and their readers are calculated,
// cells on a cycle taking the cycle's error. The report names a cycle
// through a written cell first, else the first text that did not compile,
// else the first cell whose calculation failed. Undo restores every saved
// cell and empties the positions whose cells the edit created. A
// destination that runs past the sheet's last row or column is refused
// when the edit is made, as is one whose bounding rectangle, over which the
// matrix is laid, holds more than kMaxWrittenCells positions.

#include <memory>
#include <vector>

#include "XCellAction.h"
#include "XException.h"
#include "XString.h"

namespace huge {

class XCellActionSetTexts : public XCellAction
{
public:
    typedef std::vector<std::vector<xstd::XString>> Matrix;

    XCellActionSetTexts(XCellTable* table, const xstd::XMergedRects& destRects, const Matrix& texts);
    ~XCellActionSetTexts() override;

    XCellActionSetTexts& do_() override;
    XCellActionSetTexts& undo_() override;
    XCellActionSetTexts& rollback_() override;

    xstd::XMergedRects selectRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects updateRects(xstd::XUndoableActionType kind) override;
    xstd::XMergedRects calcRects(xstd::XUndoableActionType kind) override;

    // Writes the matrix; the first report of a text that does not compile
    // goes into `failure` (when empty) and the write goes on. Returns the
    // written cells that hold references.
    std::vector<XCell*> setRectTexts_(std::unique_ptr<xstd::XExceptionItems>& failure);

    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void restore(xstd::XUndoableActionType kind);
    // One text into one cell; the cell when it now has references.
    XCell* writeText(int32_t row, int32_t col, const xstd::XString& text);
    // Raises the cycle report when the calculation found a written cell on a cycle.
    void refuseCycles(const std::vector<XCell*>& written) const;

    xstd::XMergedRects m_destRects;
    xstd::XMergedRects m_changedRects;
    XCellMap m_savedCells;
    Matrix m_texts;
};

}  // namespace huge
