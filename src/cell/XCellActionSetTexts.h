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
// matrix is laid, holds more than kMaxWrittenCells positions
// (checkDestination, which a paste asks before it reads its text).
//
// A text laid over more than one position is compiled once: where it has
// no references, every cell holds the one pooled script (a relative
// formula still compiles for each cell, where the pool does not already
// hold its script). Compiling and writing count their work for the stop
// request: a stop there puts every cell back and refuses the edit, so
// the undo stack records nothing; a stop in the calculation that follows
// leaves the cells not calculated "calculation cancelled", the edit
// recorded. A redo writes to its end (only its calculation stops).

#include <memory>
#include <string_view>
#include <vector>

#include "XCellAction.h"
#include "XCellScriptRef.h"
#include "XException.h"
#include "XString.h"
#include "XTextMatrix.h"

namespace huge {

class XCellScript;

class XCellActionSetTexts : public XCellAction
{
public:
    typedef std::vector<std::vector<xstd::XString>> Matrix;

    XCellActionSetTexts(XCellTable* table, const xstd::XMergedRects& destRects, const Matrix& texts);
    // The matrix taken as it is (a paste's, built for the destination).
    XCellActionSetTexts(XCellTable* table, XTextMatrix&& texts, const xstd::XMergedRects& destRects);
    // Raises the refusal of a destination off the sheet or over too many
    // positions; the constructors ask it first.
    static void checkDestination(const xstd::XMergedRects& destRects);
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
    // What the write knows of a field of the matrix laid over more than
    // one position: not met yet, compiled into the pooled item that its
    // cells hold, or written cell by cell (references, or a failure).
    struct Field
    {
        enum State { unknown, pooled, each } state = unknown;
        XCellScriptRef item;
    };
    // One text into one cell; the cell when it now has references.
    XCell* writeText(int32_t row, int32_t col, std::string_view text, Field* field);
    // The text compiled at (row, col), the stop request counted; false when
    // it does not compile (the cell's own write then reports it).
    static bool compile(XCellScript& script);
    // Raises the cycle report when the calculation found a written cell on a cycle.
    void refuseCycles(const std::vector<XCell*>& written) const;

    xstd::XMergedRects m_destRects;
    xstd::XMergedRects m_changedRects;
    XCellMap m_savedCells;
    XTextMatrix m_texts;
};

}  // namespace huge
