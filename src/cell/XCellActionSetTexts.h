#pragma once
// huge::XCellActionSetTexts: the undoable edit that writes a matrix of
// texts over a destination (the paste of plain clipboard text).
//
// The matrix repeats over a larger destination and is cut off at a smaller
// one; short rows are padded with "none", which leaves a cell as it is. An
// empty text clears an existing cell (object and style kept) and creates
// none. After the write every written cell is checked for a cycle through
// it; when there is one, every written cell lying on a cycle keeps its new
// text but loses its references from the range index (as the one-cell
// edit's cell does), nothing is recalculated and the report names the
// first cycle found. Undo restores every saved cell and empties the
// positions whose cells the edit created.

#include <vector>

#include "XCellAction.h"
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

    // Writes the matrix; raises the cycle report.
    void setRectTexts_();

    const xstd::XMergedRects& changedRects() const { return m_changedRects; }

private:
    void restore(xstd::XUndoableActionType kind);
    // One text into one cell; the cell when it now has references.
    XCell* writeText(int32_t row, int32_t col, const xstd::XString& text);
    // Unregisters every written cell that lies on a cycle; the first cycle.
    std::vector<XCell*> refuseCycles(const std::vector<XCell*>& written);

    xstd::XMergedRects m_destRects;
    xstd::XMergedRects m_changedRects;
    XCellMap m_savedCells;
    Matrix m_texts;
};

}  // namespace huge
