#pragma once
// huge::XCellTable: the cells of one page. Every cell edit, recalculation
// and serialisation goes through it.
//
// The table stores the cells in a grid of rows, keeps the set of cells whose
// scripts have references ("Depends"), owns the range index over its main
// rectangle, the pool of shared compiled scripts and the prototype style,
// and records the largest row and column at which it placed cells.
//
// Invariants:
//   - a cell stored at rows[r][c] has row r and column c;
//   - every cell reference (kind 1) of a cell in the set is in the range
//     index under its rectangle clipped to the main rectangle, and, when
//     its rectangle reaches past the main rectangle, in the set of far
//     references too; number references never enter either. So every
//     reference touching an area is found, wherever cells were placed
//     before, and an edit moves it alike;
//   - a cell's references leave the index before its list changes or the
//     cell is deleted;
//   - every stored cell lies inside the main rectangle: placing a cell
//     outside it grows the rectangle (and rebuilds the index), so the
//     dependency walk always finds a cell's position in the index;
//   - positions are bounded by XCellRef::kMaxRow and kMaxCol; placing a
//     cell beyond them is refused with a "cellTable" report;
//   - the range index always exists, also after clear();
//   - every reference of a cell with a list is in the index, also on a
//     cycle: a cell on a cycle of references (an edit refused for closing
//     it, or a document holding it) keeps its text, and every calculation
//     that reaches it gives it the cycle's error instead of running it
//     (XCell::isOnCycle); the cells reading it are calculated after it. So
//     its references follow the edits like any others, and the edit that
//     breaks the cycle calculates it again.
//
// The invariants are asserted where they are made and where the walks rely
// on them, and a walk asserts that no other runs (walks share the table's
// buffers and the cells' marks). checkInvariants checks the whole structure
// at the ends of edits and opens. All of it is compiled in with assertions
// (the sanitizer build) and costs nothing under NDEBUG.
//
// The engine runs on one thread (the UI thread); nothing here locks.
//
// Where the members are built:
//   XCellTable.cpp        storage, registration, the pool's doors, last used row/column
//   XCellTableCalc.cpp    dependency levels, cycle search, recalculation
//   XCellTableEdit.cpp    the edit primitives: copy, move, delete, save and restore
//   XCellTableForms.cpp   the document, clipboard, text and key/value forms
//   XCellTableRanges.cpp  rewriting the references into cells that move, go or turn

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "HugeVariant.h"
#include "XCellRef.h"
#include "XKVNode.h"
#include "XCellSavedRanges.h"
#include "XCellScriptPool.h"
#include "XDocumentForm.h"
#include "XOptions.h"
#include "XRect.h"
#include "XString.h"

namespace xstd {
class XByteStream;
}

namespace huge {

class XCell;
class XCellBlob;
class XCellExtend;
class XCellRange;
class XCellRanges;
class XCellRangeTree;
class XCellScript;

// Calculation level -> the cells to calculate at that level, ascending.
typedef std::map<int32_t, std::vector<XCell*>> XCellLevels;

// Saved state of the edits, keyed by XCellRef::positionKey.
typedef std::map<uint64_t, XCell*> XCellMap;
typedef std::map<uint64_t, XCellExtend*> XCellExtendMap;

// Option bits of the edit primitives (XOptions enumerators).
enum ECellOption : uint8_t {
    CO_VALUE = 1,    // copy/move: the value only; the target keeps its object and style
    CO_CONTENT = 2,  // copy/move: script, value and references; the target keeps its object and style.
                     // getCells take/borrow: only cells with a reference list
    CO_WHOLE = 3,    // copy/move: the whole cell object
    CO_COPY = 4,     // save: copies into the map; restore: copies out of it
    CO_TAKE = 5,     // save: the objects themselves; restore: hands them back
    CO_BORROW = 7,   // save: pointers to objects that stay in the table
};

class XCellTable
{
public:
    // A null main rectangle fails with the range index's report.
    XCellTable(const xstd::XRect& mainRect, int32_t baseSize);
    XCellTable(const XCellTable&) = delete;
    XCellTable& operator=(const XCellTable&) = delete;
    ~XCellTable();

    // ---- storage ----
    // Replaces the range index by one over mainRect and registers the
    // references of every cell of the set in it.
    void resetRangeTree(const xstd::XRect& mainRect, int32_t baseSize);
    // Deletes every cell and every pooled script; the index becomes empty
    // (over the same rectangle). maxRow, maxCol, mainRect and the prototype stay.
    void clear();
    // Null for a position without a cell (negative ones included).
    XCell* getCell(int32_t row, int32_t col) const;
    // The cell, created when missing. A position out of bounds is refused.
    XCell* getOrCreateCell(int32_t row, int32_t col);
    // Puts the cell in the slot (position set, registered, the previous
    // occupant unregistered) and returns the previous occupant. With null:
    // empties the slot and returns its occupant, leaving its references to
    // the caller.
    XCell* setCell(int32_t row, int32_t col, XCell* cell);
    // Replaces an existing cell by an empty one carrying a clone of its
    // style; returns the old cell (unregistered), or null.
    XCell* newCell(int32_t row, int32_t col);
    // Stored cells inside the rectangles, rectangle by rectangle, row by
    // row; with CO_CONTENT only cells with a reference list.
    void collectCells(std::vector<XCell*>& out, const xstd::XMergedRects& rects,
                      xstd::XOptions options = xstd::XOptions()) const;
    // f(cell) for every stored cell of the rectangle, row by row; touches
    // only the stored part of the grid.
    template <class F>
    void visitCells(const xstd::XRect& rect, F&& f) const;
    void setExtend(XCellExtend* prototype);
    XCellExtend* extend() const { return m_prototype.get(); }
    // The largest row (column) of the rect holding a non-empty cell; 0 when none.
    int32_t lastUsedRow(const xstd::XRect& rect) const;
    int32_t lastUsedCol(const xstd::XRect& rect) const;

    int32_t maxRow() const { return m_maxRow; }
    int16_t maxCol() const { return m_maxCol; }
    const xstd::XRect& mainRect() const { return m_mainRect; }
    int32_t baseSize() const { return m_baseSize; }
    XCellRangeTree* rangeTree() const { return m_rangeTree.get(); }
    // The cell references of registered cells whose rectangles reach past
    // the main rectangle (broken ones included; not those off the table).
    const std::unordered_set<XCellRange*>& farRanges() const { return m_far; }
    // Appends the cell references of registered cells (broken ones
    // included) whose rectangles touch the rects, with repeats: the index
    // answers for the parts inside the main rectangle, the far references
    // for the rest.
    void rangesTouching(const xstd::XMergedRects& rects, std::vector<XCellRange*>& out) const;
    // The largest last row (rows) or column of the references touching the
    // rect, as rangesTouching finds them; -1 when none.
    int32_t lastRefEnd(const xstd::XRect& rect, bool rows) const;
    XCellScriptPool& scriptPool() { return m_pool; }
    const XCellScriptPool& scriptPool() const { return m_pool; }
    // The cells whose references are registered.
    const std::unordered_set<XCell*>& dependCells() const { return m_depends; }
    // Raises a "cellTable" report unless 0 <= row <= kMaxRow and 0 <= col <= kMaxCol.
    static void checkPosition(int64_t row, int64_t col);
    // Asserts the invariants above over the whole table: every stored cell
    // in its slot and inside the main rectangle, the set and the index in
    // step with the cells' references, every cell with a list registered.
    // It costs what the table holds, so tables larger than kCheckedCells are
    // left alone (the edits of a large table would otherwise each cost a
    // walk over it). Compiled out under NDEBUG.
#ifdef NDEBUG
    void checkInvariants() const {}
#else
    void checkInvariants() const;
#endif
    static constexpr size_t kCheckedCells = 4096;

    // ---- the pool's doors ----
    // Both take the compiled script's program and references: the script
    // is spent afterwards, and the cell reads its references from the item.
    void shareScript(XCellScriptRef& out, int32_t row, int32_t col, XCellScript& script);
    void acquireScript(XCellScriptRef& out, int32_t row, int32_t col, XCellScript& script);

    // ---- registration of references ----
    // Writes the text into the cell at (row, col) as an edit does: compiled,
    // not calculated, its references registered in place of the old ones.
    // An empty text creates no cell. Returns the cell (null when there is
    // none). A text that does not compile stays in the cell with its error,
    // and its report is raised.
    XCell* writeCellText(int32_t row, int32_t col, const xstd::XString& text, bool replaceShared);
    // The same with the text (without its "=") compiled by the caller
    // (XCell::takeCompiled_), or with a pooled item (XCell::holdScript_).
    XCell* writeCellScript(int32_t row, int32_t col, const xstd::XString& source, XCellScript& script);
    XCell* writeCellItem(int32_t row, int32_t col, XCellScriptItem* item);
    void addCellRanges(XCell* cell);
    void removeCellRanges(XCell* cell);
    void addRanges(XCellRanges* list);
    void removeRanges(XCellRanges* list);

    // ---- dependencies, levels and cycles (XCellTableCalc.cpp) ----
    // The cells to recalculate when the cells in rects changed, in levels:
    // the owners of unbroken references touching rects (and, withOwn, the
    // stored cells inside them), then everything depending on those.
    XCellLevels getDependCells(const xstd::XMergedRects& rects, bool withOwn);
    // The seeds and every cell depending on them, directly or through other
    // cells, by level: a cell's level is the longest chain of references
    // that leads to it from a seed, so it comes after every cell it depends
    // on. The cells of a cycle share one level, each once, after every cell
    // off a cycle that they read; the cells reading them follow. No seeds:
    // every cell of the set.
    void getCalcLevels(XCellLevels& out, const std::vector<XCell*>& seeds);
    // ---- cycles ----
    // A cycle is a path of cells in which each is referred to by the next;
    // only indexed references count. Cycles that an edit closes run through
    // the cells it changed (their contents, references or places), so the
    // searches below walk from those along their readers: they cost what
    // recalculating the changed cells costs, never what the table holds.
    //
    // The cycle through the cell that a depth-first search along the
    // references from it meets first; empty when the cell lies on none.
    std::vector<XCell*> cycleThrough(XCell* cell) const;
    // A cycle the cells in rects (and the cells reading them) lie on that was
    // not there before: one holding a cell without the cycle mark
    // (XCell::isOnCycle). The cycle through the first such cell by row, then
    // column, as cycleThrough finds it; empty when there is none.
    std::vector<XCell*> newCycle(const xstd::XMergedRects& rects) const;
    // The path's cell names joined by "->", then "->" and the first name
    // again; each arrow goes from a cell to one that refers to it. A path of
    // more than kCycleNamed cells shows its first kCycleNamed and its length.
    static xstd::XString cyclicText(const std::vector<XCell*>& path);
    static constexpr size_t kCycleNamed = 8;
    // Calculates the cells level by level; a cell on a cycle takes the
    // cycle's error. A cell whose calculation fails
    // takes its error value and the others are still calculated; the first
    // failure's report is raised afterwards. Once a stop is requested
    // (xstd::XCancel) the cells left take the cancelled value and the report
    // "calculation cancelled" is raised. The one-cell rects of every
    // calculated cell, normalised, are returned or, on failure, left in
    // *done before the report is raised.
    xstd::XMergedRects calcLevels(const XCellLevels& levels, xstd::XMergedRects* done = nullptr);
    // Recalculates the cells in rects and every cell depending on them.
    // Given keepFor, the walk keeps the values it replaces for that owner
    // (see takeKept).
    xstd::XMergedRects calcRects(const xstd::XMergedRects& rects, xstd::XMergedRects* done = nullptr,
                                 const void* keepFor = nullptr);
    // Calculates every stored cell.
    xstd::XMergedRects calcAll(xstd::XMergedRects* done = nullptr);
    // Both compile the texts a stopped read kept first (compileUncompiled);
    // stopped there, they calculate nothing, leave *done empty and raise
    // "calculation cancelled".

    // ---- values kept for an undo ----
    // A step that moves many cells (a column removed before a million
    // formulas reading across it) changes the values of every cell reading
    // across the move; its undo puts the texts and references back exactly,
    // so the values they had before are known. The step's recalculation
    // keeps them (calcRects with keepFor) and its undo gives them back
    // instead of calculating every cell again.
    struct KeptValue
    {
        XCell* cell;
        HugeVariant value;
        bool steady;
        // The value was settled (XCell::isSettled): the cell gives it back.
        // Any other cell is calculated again.
        bool settled;
    };
    using KeptValues = std::vector<KeptValue>;
    // Moves the kept values into `out` when `owner` kept them and the table
    // has neither calculated nor lost a cell since; false otherwise. The table
    // lets its kept values go either way.
    bool takeKept(const void* owner, KeptValues& out);
    // Gives the settled values back to their cells, which must stand where
    // they stood when the values were kept (the step has put the cells back,
    // and nothing else changed), and keeps the values they replace for
    // `owner` in their place (the step made once more gives them back in
    // turn). `rest` receives the places of the cells to calculate again
    // (with their readers), a walk that lets the new kept values go.
    void giveBack(const void* owner, KeptValues& kept, xstd::XMergedRects& rest);
    // Lets the kept values go unless `owner` kept them: a step of another
    // edit is about to change the table.
    void dropKeptUnless(const void* owner);

    // ---- edit primitives (XCellTableEdit.cpp) ----
    XCell* copyCell(const XCell* src, int32_t row, int32_t col, xstd::XOptions options);
    XCell* moveCell(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol, xstd::XOptions options);
    void removeCell(int32_t row, int32_t col);
    void deleteCells(const xstd::XMergedRects& rects);
    void clearCells(const xstd::XMergedRects& rects);
    void moveCells(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol, xstd::XOptions options);
    // Tiles the cells of src over dest; overlapping sets are refused, an
    // empty source does nothing.
    void copyRects(const xstd::XMergedRects& dest, const xstd::XMergedRects& src, xstd::XOptions options);
    void transposeCells(const xstd::XRect& rect, xstd::XOptions options);
    void setMainRect(const xstd::XRect& rect);

    void getCells(XCellMap& out, const xstd::XMergedRects& rects, xstd::XOptions options);
    void getExtends(XCellExtendMap& out, const xstd::XMergedRects& rects, xstd::XOptions options);
    void restoreCells(XCellMap& saved, const xstd::XMergedRects& rects, xstd::XOptions options);
    void setExtends(XCellExtendMap& saved, const xstd::XMergedRects& rects, xstd::XOptions options);
    // Gives the saved lists back to the cells at their positions (within
    // the limit; all of them when it is empty). A kept shift is moved back
    // over every other registered cell (the limit must be empty then): the
    // cells that the edit took out are put back after this.
    void restoreRanges(const XCellSavedRanges& saved, const xstd::XMergedRects& limit);
    // Tiles the styles saved from src (keyed by source position) over dest.
    void pasteExtends(const xstd::XMergedRects& dest, XCellExtendMap& styles, const xstd::XMergedRects& src,
                      xstd::XOptions options);

    // ---- stored forms (XCellTableForms.cpp) ----
    // The document form: the main rectangle (grown to cover every stored
    // cell), maxRow, maxCol and the index's base size as seven i32, then
    // every stored cell's blob, each after the cells it refers to (the
    // cells of a cycle, and those reading them, last). A form that would
    // pass `largest` bytes raises XDocumentForm::kBlockTooLarge as soon as
    // it would, instead of being made whole first.
    std::vector<uint8_t> toVector(size_t largest = XDocumentForm::kLargestBlock) const;
    // The document form's header (the seven i32 above); answers the area
    // it names, storedRect().
    xstd::XRect writeFormHeader(xstd::XByteStream& w) const;
    // Replaces the table by a document form. The whole form is checked
    // first (every length and position, and an area that starts at A1 and
    // holds every stored cell, as the writer keeps it): a damaged one raises
    // a "cellTable" report and leaves the table as it was. Cells whose text
    // fails keep their error value; the cells of a reference cycle keep their
    // texts with the cycle's error; a cell whose style cannot be read keeps
    // its text with the default style. After the recalculation one report
    // names such cells, each once, with their texts as they show them and
    // every reason (a cycle once, by its first cell; a long list by its
    // first entries and their count), and the other cells stay.
    // A stopped read keeps every text: the cells not calculated hold the
    // cancelled value and the report says "calculation cancelled".
    // A read stopped part-way compiles no further text: the cells it had
    // not compiled keep their texts and stored references as they are
    // (XCell::isUncompiled, saved again unchanged) and show the stop. Every
    // calculation and every edit compiles them first (compileUncompiled).
    void fromVector(const std::vector<uint8_t>& data, uint32_t pasteMode);
    // Compiles the texts a stopped read kept uncompiled and registers their
    // references, so that edits and calculations see what they read; the
    // cells keep the stop's error until they are calculated. Nothing to do
    // (no such text): true at once. A stop on the way (the compile counts
    // its tokens) leaves the rest uncompiled and answers false; a text that
    // does not compile keeps its error value. Once all are compiled, the
    // cells on the cycles the page holds take the cycle mark
    // (XCell::isOnCycle): those cycles are not the next edit's.
    bool compileUncompiled();
    // Whether a stopped read left texts uncompiled (some may have gone since).
    bool hasUncompiled() const { return m_uncompiled; }
    // A long plain text (no cell reference: it is compiled again where it
    // is calculated) that a read compiled keeps its program until the read
    // calculates it, so that a long literal is not scanned and converted
    // twice. Only while fromVector runs, for a text compiled at its own
    // cell; takeReadProgram hands the program over once.
    static constexpr size_t kKeptProgramChars = 4096;
    void keepReadProgram(const XCell* cell, std::vector<uint8_t>&& program);
    bool takeReadProgram(const XCell* cell, std::vector<uint8_t>& program);
    // The clipboard form: the number of rects, the rects, then the blob of
    // every stored cell inside them.
    std::vector<uint8_t> saveRectsToVector(const xstd::XMergedRects& rects) const;
    // Reads a clipboard form into its rects (normalised) and the blobs by
    // source position (a later blob for a position replaces an earlier
    // one). Checked like fromVector, a blob outside the rects included; on a
    // report rects and blobs are left as they were. Answers true.
    bool loadRectsFromVector(const std::vector<uint8_t>& data, xstd::XMergedRects& rects,
                             std::map<uint64_t, std::vector<uint8_t>>& blobs) const;
    xstd::XMergedRects loadRects(const std::vector<uint8_t>& data) const;
    // The plain text beside the clipboard form: the bounding rect row by
    // row, tab-separated, each non-null value quoted under the default
    // number display rule, "none" elsewhere. A bounding rect of more than
    // kWholeTextCells positions ends at its last row holding a stored cell,
    // each row at its last stored cell (a row without one is "none").
    xstd::XString rectsToText(const xstd::XMergedRects& rects) const;
    // One whole column of the sheet.
    static constexpr int64_t kWholeTextCells = int64_t(XCellRef::kMaxRow) + 1;
    // Reads such a text back into rows of fields: split at line breaks (LF,
    // CR LF or CR) and tabs (empty parts kept), each field unescaped, its
    // quotes dropped.
    static std::vector<std::vector<xstd::XString>> textToMatrix(const std::string& text);
    // The key/value form: "mainRect" (the area from A1 to the last stored
    // cell), "maxRow", "maxCol", "baseSize" and "cells", the cells' nodes
    // in lists by calculation level.
    xstd::XJson toJson() const;
    // Replaces the table by a key/value form, checked whole first as
    // fromVector checks its form (an area of four numbers from A1 on the
    // sheet, every cell a node with a text string placed inside it): a
    // damaged one raises a "cellTable" report and leaves the table as it was.
    void fromJson(const xstd::XJson& node, uint32_t pasteMode);
    // A debugging dump of the pool, the dependent cells and the rows.
    xstd::XString toString(int indent) const;
    // Every stored cell: the main rectangle grown to cover them.
    xstd::XRect storedRect() const;
    // ---- reference rewriting (XCellTableRanges.cpp) ----
    // They rewrite the cell references (kind 1, unbroken) that other cells
    // hold, keep the range index in step and save each owner's whole list
    // into `saved` under its position before its first change (a list
    // already saved there stays, so one record shared by several calls
    // holds every list as it was before the first). Only references
    // touching the area are looked at (rangesTouching), wherever they lie.
    //
    // References into an area about to move by (dRow, dCol): a reference
    // the area covers wholly moves, "$" parts included; on a purely vertical
    // (horizontal) move, a reference whose top or bottom (left or right)
    // edge lies in the area has that edge moved, as long as the range does
    // not turn inside out. So rows inserted inside a range stretch it.
    // A range an insertion carries past the sheet's last row (column) keeps
    // its end on that edge; a reference whose first corner goes past breaks.
    //
    // These three append to `reshaped` (when given) the owners of the
    // references they touch that do not move as a whole with the cells they
    // name: those whose value may change and must be calculated again.
    void moveRanges(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol, XCellSavedRanges& saved,
                    std::vector<XCell*>* reshaped = nullptr);
    // What moveRanges(rects, dRow, dCol) would do, asked before it is made:
    // the last row and column that the references it would rewrite reach
    // now; -1 where it would rewrite none. Broken references and ranges it
    // would leave as they are reach nothing.
    struct MoveReach
    {
        int64_t lastRow = -1, lastCol = -1;
    };
    MoveReach moveReach(const xstd::XMergedRects& rects, int32_t dRow, int32_t dCol) const;
    // References lying wholly inside the removed area get one more
    // reference error (they print "#REF#" and evaluate to a reference error).
    void invalidateRanges(const xstd::XMergedRects& removed, XCellSavedRanges& saved,
                          std::vector<XCell*>* reshaped = nullptr);
    // References lying wholly inside the rect are mirrored with it about its
    // top-left corner.
    void transposeRanges(const xstd::XRect& rect, XCellSavedRanges& saved);
    // The rows (rows) or columns of `removed` are about to go: a reference
    // whose columns (rows) lie within the removed band and that reaches into
    // it from above or below shrinks to the rows that remain (an end in the
    // removed rows moves to the first remaining row past them). References
    // wholly inside are left to invalidateRanges; what lies beyond the band
    // is left to moveRanges.
    void shrinkRanges(const xstd::XRect& removed, bool rows, XCellSavedRanges& saved,
                      std::vector<XCell*>* reshaped = nullptr);

private:
    // Reads one blob of a document into the cell: compiled, or kept
    // uncompiled once a stop is requested.
    void readCell(XCell* cell, const XCellBlob& b, uint32_t pasteMode, std::string* styleFailure);
    // f(rectangle, reference) for what rangesTouching appends, without a
    // list: the rectangle comes from the index, so a caller that needs no
    // more reads no reference (XCellTableRanges.cpp). An f that answers a
    // bool stops the visit with false.
    template <class F>
    void visitTouching(const xstd::XMergedRects& rects, F&& f) const;
    // The indexed references touching the rects, each once, in a fixed order.
    std::vector<XCellRange*> touchingRanges(const xstd::XMergedRects& rects) const;
    // Whether rangesTouching(rects) would find a reference of rectangle b
    // held by a registered cell, answered without the index.
    bool touchesArea(const xstd::XRect& b, const xstd::XMergedRects& rects) const;
    // f(cell) for every registered cell, the stored ones row by row (so
    // that what f touches lies together), then any taken out of its slot.
    void forEachRegistered(const std::function<void(XCell*)>& f) const;
    // Builds the index again over the main rectangle in one pass over the
    // registered cells: `first` (when given) may rewrite a cell's records
    // just before they go in, so that an edit that moves most references
    // reads every list once.
    void rebuildIndex(const std::function<void(XCell*)>& first);
    // Takes the cell out of the set of registered cells, leaving the index
    // as it is (it is about to be built again).
    void unregisterStale(XCell* cell);
    // Moves back the references that the saved shift moved (see
    // XCellSavedRanges), but those of the owners of saved lists, which have
    // their records back already, and builds the index again.
    void unshiftRanges(const XCellSavedRanges& saved);
    // Takes the entry out of the index, gives it the new record and indexes it again.
    void replaceRange(XCellRange* range, const XCellRangeRef& ref);
    // The same for many entries. When they are a good part of the index,
    // the records change in place and the index is built again: cheaper
    // than moving every entry (inserting a row above every formula).
    void replaceRanges(const std::vector<std::pair<XCellRange*, XCellRangeRef>>& changes);
    // Whether changing that many indexed references is done best by
    // building the index again.
    bool worthReindexing(size_t changed) const;
    // The slot of the position, storage grown for it (bounds checked, the
    // main rectangle grown to cover it).
    XCell*& slot(int32_t row, int32_t col);
    // The slot of the position when the storage has one, else null: what
    // getCell reads, and what a walk asks the memory for ahead.
    XCell* const* storedSlot(int32_t row, int32_t col) const
    {
        if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
            return nullptr;
        const std::vector<XCell*>& r = m_rows[static_cast<size_t>(row)];
        return static_cast<size_t>(col) < r.size() ? &r[static_cast<size_t>(col)] : nullptr;
    }
    // Grows the main rectangle so that it covers the position.
    void coverPosition(int32_t row, int32_t col);
    void raiseMax(int32_t row, int32_t col);
    // Rectangles of dependency queries, clipped to the main rectangle.
    xstd::XRect clipped(const xstd::XRect& rect) const;
    // The cells to calculate, as (level, cell) by level: the stored cells in
    // rects (withOwn) and the owners of the unbroken references touching
    // rects, or the seeds (no seeds and no rects: every registered cell),
    // and every cell depending on them.
    // The result lives in a buffer of the table until the next walk. Though
    // const, it renumbers the walk and writes the walk marks of the cells it
    // visits (bookkeeping that no reader of the cells sees); it runs inside a
    // WalkScope, as the other private steps of a walk do.
    const std::vector<std::pair<int32_t, XCell*>>& levelOrder(const xstd::XMergedRects* rects, bool withOwn,
                                                              const std::vector<XCell*>& seeds) const;
    // A cell whose calculation failed (a cycle counts once, by the cell
    // standing for it) and why: "" unless its reason was wanted.
    struct CalcFailure
    {
        XCell* cell;
        std::string reason;
    };
    // The failures of a walk. A reason costs the failure's report, which a
    // failure that is only counted does without: `described` tells, before
    // a cell runs, whether its reason is wanted should it fail (given how
    // many failures are listed by then); unset, every reason is.
    struct CalcFailures
    {
        std::vector<CalcFailure> list;
        std::function<bool(const XCell*, size_t listed)> described;
    };
    // Calculates the cells of a level order. The walk's own order runs in
    // the order its cells were placed when that is nearer in memory
    // (runNearer), no cell lies on a cycle and no failure is listed; the
    // failure raised is the first by the level order either way.
    xstd::XMergedRects calcOrdered(const std::vector<std::pair<int32_t, XCell*>>& order, xstd::XMergedRects* done,
                                   CalcFailures* failures = nullptr, KeptValues* keep = nullptr);
    // Asks the memory for what the cells a few turns ahead will read: those
    // of a level order or of a run order.
    template <class Order>
    void prefetchAhead(const Order& order, size_t i) const;
    // Fills m_walkRun from the last walk's placement and tells whether it
    // steps more often than the level order to a cell close in memory to
    // the one before (ties go to it, so that small walks take it too).
    bool runNearer() const;
    // Appends the places of `part` that hold no cell, as rectangles; false
    // once they make more than a few (a sparse area).
    bool emptyPlaces(const xstd::XRect& part, std::vector<xstd::XRect>& out) const;
    // Moves the cell's value into `keep` before the walk replaces it.
    static void keepValue(XCell* cell, KeptValues& keep);
    void dropKept();
    // The cycle mark on the cells of every cycle the page holds, once the
    // texts a stopped read kept are compiled (m_cyclesUnmarked).
    void markStandingCycles();
    // compileUncompiled for calcRects and calcAll, raising their stop.
    void compileBeforeCalc(xstd::XMergedRects* done);
    // The one-cell rects of the cells (within `box`, their bounding box),
    // normalised. `marks`, when given, holds a bit for each place of the
    // box, row by row, set where a cell of the order stands.
    xstd::XMergedRects cellRects(const std::vector<std::pair<int32_t, XCell*>>& order, const xstd::XRect& box,
                                 const std::vector<uint64_t>* marks = nullptr) const;
    // After the placing pass of a walk: numbers the strongly connected parts
    // of the unplaced cells that hold a cycle (WalkNode::part) and picks the
    // cell standing for each (m_walkParts).
    void markCycles() const;
    // The cycle through the node's cell, as cycleThrough finds it.
    std::vector<XCell*> cyclePath(uint32_t node) const;
    // The error text of the part's cells, made once per walk.
    const xstd::XString& cycleMessage(uint32_t part) const;
    // The stored cells that a cell's unbroken cell references name.
    void referencedCells(const XCell* cell, std::vector<XCell*>& out) const;
    // Calls f(p, q) for every destination position p of dest and its tiled
    // source position q; nothing when src is empty.
    void tile(const xstd::XMergedRects& dest, const xstd::XMergedRects& src,
              const std::function<void(int32_t, int32_t, int32_t, int32_t)>& f) const;
    void deleteSlotCell(int32_t row, int32_t col);
    // Unregisters the cell at the position and clears it (partial) or deletes it.
    void emptyPosition(int32_t row, int32_t col, bool partial);
    // A whole move of the row's cells in columns c1 to c2 by dCol, as
    // moveCells makes it cell by cell, the destinations on the sheet.
    void shiftRow(int32_t row, int32_t c1, int32_t c2, int32_t dCol);
    // Inserts (add) or removes the cell references of a list in the index.
    void indexRanges(XCellRanges* list, bool add);
    // The same for one cell reference: its part inside the main rectangle
    // in the tree, and the reference among the far ones when it reaches past.
    void indexRange(XCellRange& range, bool add);
    // A rectangle on the table that the main rectangle does not hold.
    bool reachesPast(const xstd::XRect& rect) const;

    std::vector<std::vector<XCell*>> m_rows;
    std::unordered_set<XCell*> m_depends;
    std::unique_ptr<XCellRangeTree> m_rangeTree;
    // The references in the index (a reference stored in several nodes counts once).
    size_t m_indexed = 0;
    // The cell references reaching past the main rectangle. They are few on
    // a page (what a formula names beyond the cells placed so far), so the
    // areas of edits that reach past it look through them one by one; the
    // dependency walk never needs them (every cell lies inside the main
    // rectangle, where the index holds their parts).
    std::unordered_set<XCellRange*> m_far;
    XCellScriptPool m_pool;
    // A stopped read kept texts uncompiled (compileUncompiled).
    bool m_uncompiled = false;
    // A stopped read left the cycles' cells without their mark
    // (markStandingCycles).
    bool m_cyclesUnmarked = false;
    // The programs of long plain texts the running read compiled, by cell
    // (keepReadProgram); m_keepingPrograms while a read runs.
    std::unordered_map<const XCell*, std::vector<uint8_t>> m_readPrograms;
    bool m_keepingPrograms = false;
    std::unique_ptr<XCellExtend> m_prototype;
    int32_t m_maxRow = 0;
    int16_t m_maxCol = 0;
    xstd::XRect m_mainRect;
    int32_t m_baseSize = 1;
    // Numbers the dependency walks, whose marks the cells keep.
    mutable uint32_t m_walk = 0;
    // Counts the calculations and the cells deleted: kept values stay good
    // while it stands where their walk left it. Walks that only read the
    // order (a save) leave it.
    uint64_t m_serial = 0;
    KeptValues m_kept;
    const void* m_keptOwner = nullptr;
    uint64_t m_keptSerial = 0;
    // The walks' buffers, kept from one walk to the next so that a large
    // recalculation does not fault in fresh memory every time. Walks never
    // nest.
    struct WalkNode
    {
        XCell* cell;
        int32_t level;
        uint32_t waiting;  // edges from cells not placed yet
        uint32_t firstEdge;
        uint32_t edgeCount;
        uint32_t part;  // the cyclic part it lies in, from 1; 0 for none
        uint32_t rank;  // its place in the level order
    };
    mutable std::vector<WalkNode> m_walkNodes;
    mutable std::vector<uint32_t> m_walkEdges;
    mutable std::vector<uint32_t> m_walkReady;
    mutable std::vector<XCellRange*> m_walkFound;
    mutable std::vector<xstd::XRect> m_walkPlaces;
    mutable std::vector<std::pair<int32_t, XCell*>> m_walkOrder;
    // The nodes in the order the walk placed them: each cell still after
    // those it reads, but a placed cell's readers follow it at once, so a
    // chain of references is met along its length. Where the chains run
    // along the rows of a page filled row by row, a level runs down a
    // column and this order meets the cells near each other in memory;
    // where they run down the columns, the levels do.
    mutable std::vector<uint32_t> m_walkPlaced;
    // The same cells as (rank in m_walkOrder, cell), made by runNearer.
    mutable std::vector<std::pair<uint32_t, XCell*>> m_walkRun;
    mutable std::vector<uint64_t> m_walkKeys;
    mutable std::vector<size_t> m_walkOpenRuns;  // cellRects: each column's open run
    // The bounding box of the last walk's cells, and the places of those
    // calculated in its own order, a bit each (calcOrdered).
    mutable xstd::XRect m_walkBox;
    mutable std::vector<uint64_t> m_walkMarks;
    // Whether the last levelOrder left cells unplaced by its first pass:
    // cells on a cycle of indexed references or behind one.
    mutable bool m_walkUnplaced = false;
    // The level of the cycles' cells in the last walk's order (-1: none),
    // the node standing for each cyclic part and the parts' error texts.
    mutable int32_t m_walkCycleLevel = -1;
    mutable std::vector<uint32_t> m_walkParts;
    mutable std::vector<xstd::XString> m_walkCycleTexts;
    // Set from the start of a walk to the end of its use of the buffers and
    // marks above.
    mutable bool m_walking = false;
    // A walk for the scope: the public members that walk hold one; asserts
    // that none runs already (a cell calculated by a walk starts no other).
    class WalkScope
    {
    public:
        explicit WalkScope(const XCellTable& table) : m_table(table)
        {
            assert(!table.m_walking && "walks of the table never nest");
            table.m_walking = true;
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
        ~WalkScope() { m_table.m_walking = false; }

    private:
        const XCellTable& m_table;
    };
};

template <class F>
void XCellTable::visitCells(const xstd::XRect& rect, F&& f) const
{
    if (!rect.isValid() || rect.x2 < 0 || rect.y2 < 0)
        return;
    const int64_t lastRow = std::min<int64_t>(rect.x2, int64_t(m_rows.size()) - 1);
    for (int64_t r = std::max(rect.x1, 0); r <= lastRow; ++r) {
        const std::vector<XCell*>& row = m_rows[static_cast<size_t>(r)];
        const int64_t lastCol = std::min<int64_t>(rect.y2, int64_t(row.size()) - 1);
        for (int64_t c = std::max(rect.y1, 0); c <= lastCol; ++c) {
            if (XCell* cell = row[static_cast<size_t>(c)])
                f(cell);
        }
    }
}

}  // namespace huge
