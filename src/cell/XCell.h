#pragma once
// huge::XCell: one cell of a table.
//
// A cell holds its position, its text, the compiled script behind the text,
// the references that script makes to other cells, its value, the cached
// display text of that value and its style. A text whose compiled script
// has references is shared: references compile relative to the cell, so one
// pooled script serves every cell holding the same relative formula, and
// each cell keeps its own list of the references placed at its position. A
// text without references stays the cell's own plain text and is compiled
// again whenever the cell is calculated, except where a paste laid one
// text over many cells: they share its pooled script, with empty lists.
//
// The reference list is the authority for what the cell refers to:
// evaluation, the cell's text and the range index read it; moves and
// structural edits rewrite it while the handle keeps the same script.
//
// States: empty (nothing), shared (pooled script and list), plain (its own
// text), failed text (the text that failed, as far as setText_ got), value
// only (a value or a style without a script), uncompiled (a text a stopped
// read kept as it was stored, with its stored references, not compiled: its
// value is the stop's error until it is compiled, see
// XCellTable::compileUncompiled, and calculated).
//
// Where the members are built:
//   XCell.cpp        construction, copies, texts, reference lists, contents
//   XCellCalc.cpp    setText_ and calc_
//   XCellForms.cpp   the cell blob and the key/value node

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XCellBlob.h"
#include "XCellRangeRef.h"
#include "XCellRanges.h"
#include "XCellScriptRef.h"
#include "XException.h"
#include "XKVNode.h"
#include "XString.h"

namespace huge {

class XCellExtend;
class XCellScript;
class XCellScriptItem;
class XCellTable;

class XCell final
{
public:
    // State flags: kept, copied and stored; nothing else reads them.
    enum : uint16_t { isDeleted = 1, isInvalid = 2 };

    XCell(int32_t row, int32_t col);
    // A copy at the same position: one more count on the script, the value,
    // a copy of the list owned by the new cell, the plain text, a clone of
    // the style, the cycle mark; no cached value text.
    XCell(const XCell& other);
    // The same placed at (row, col): the list moves by the difference, "$"
    // coordinates staying. Placed elsewhere it is a new formula, without
    // the cycle mark.
    XCell(const XCell& other, int32_t row, int32_t col);
    virtual ~XCell();
    XCell& operator=(const XCell& other);
    XCell* clone(int32_t row, int32_t col) const { return new XCell(*this, row, col); }
    // Cells come from a pool of their own: a page's cells lie together in
    // memory, in the order they were made (see XBlockPool).
    static void* operator new(size_t size);
    static void operator delete(void* cell) noexcept;

    // ---- accessors ----
    int32_t row() const { return m_row; }
    int32_t col() const { return m_col; }
    // Used by the table when it places the cell.
    void setPosition(int32_t row, int32_t col);
    uint16_t state() const { return m_state; }
    void setState(uint16_t state) { m_state = state; }
    // Column letters and row + 1 ("B3" for row 2, column 1).
    xstd::XString name() const;
    XCellRanges* ranges() const { return m_ranges.get(); }
    // The list entry with that id, or null.
    XCellRange* range(uint32_t id) const;
    std::vector<XCellRangeRef> rangeRefs() const;
    const XCellScriptRef& script() const { return m_script; }
    // The plain text, or null.
    const xstd::XString* plainText() const { return m_text.get(); }
    // The text is kept as a stopped read found it, not compiled: the cell
    // has no script and no reference list, whatever its text names.
    bool isUncompiled() const { return m_stored != nullptr; }
    const HugeVariant& value() const { return m_value; }
    // A copy of the value (a reference is dereferenced, so the cell never
    // aliases another variable); drops the cached text.
    void setValue(const HugeVariant& v);
    XCellExtend* extend() const { return m_extend.get(); }
    // No pooled script, no plain text (or ""), a null value and no style.
    // A text whose value is null ("var x") is content: edits move and keep it.
    bool isEmpty() const;
    // The last run gave plain data (no error, function or range) and read
    // nothing but the values of the cell's references and built-ins that
    // answer by their arguments alone (no place of a reference: its name,
    // corners or size, nor a cell's script): moved together with the cells
    // it names, the cell would calculate the same value again. False until
    // a run says so.
    bool isSteady() const { return m_steady; }
    // The last calculation ran to its end (a value or the script's own
    // failure, not a stop or a cycle) and read nothing unsteady: where the
    // cell stands with the same text and references, it would calculate
    // the same value again. Steady values are settled ones of plain data.
    bool isSettled() const { return m_settled; }
    // A script has read this cell's text (r.code): the text is part of a
    // value elsewhere, so an edit that rewrites the cell's references must
    // calculate it again, and with it the cells that read it. Set by the
    // readers' calculations (bookkeeping of a const cell, hence mutable),
    // it stays with the cell and its copies: a reader may read it again at
    // any time, and an extra calculation is all a stale mark costs.
    bool isCodeRead() const { return m_codeRead; }
    void noteCodeRead() const { m_codeRead = true; }
    // The last calculation found the cell on a reference cycle: its value is
    // the cycle's error (see m_onCycle).
    bool isOnCycle() const { return m_onCycle; }

    // ---- texts ----
    // The plain text; else the shared script's text for this cell; else the value text.
    xstd::XString text(bool showRefErrors) const;
    // The plain text (or ""), or the pooled text rewritten with this cell's
    // own references ("#REF#" for broken ones when asked).
    xstd::XString scriptText(bool showRefErrors) const;
    // text(showRefErrors) appended to out; a formula's text is written from
    // its references where the cell keeps them.
    void appendText(std::string& out, bool showRefErrors) const;
    // The value under the style's number rule (the default rule without a
    // style), cached until the value or the style changes.
    const xstd::XString& valueText() const;
    void clearValueText() { m_valueText.reset(); }

    // ---- references ----
    // A list of the relative references placed at this cell ("$" staying),
    // each settled (XCellRangeRef::settle).
    XCellRanges makeRanges(XCellTable* table, const XCellRangeRefMap& refs);
    // Installs the list (owned from now on, entries re-owned); returns the
    // previous one, whose ownership passes to the caller.
    XCellRanges* swapRanges(XCellRanges* list);
    void setRanges(const XCellRanges& list);
    XCellRanges scriptRanges(XCellTable* table);
    void resetRanges(XCellTable* table, const XCellRangeRefMap& refs);
    void updateRanges(XCellTable* table);
    void setRangesFrom(const XCellRanges& list, int32_t row, int32_t col);
    void offset(int32_t dRow, int32_t dCol, bool force);

    // ---- contents ----
    // Value, plain text, script, list, cached text and the cycle mark go;
    // position, state and style stay.
    void clear();
    // Takes src's script, value, plain text and list (copied, re-owned). With
    // shift the list moves by the position difference, "$" coordinates
    // staying, as a copy of the formula to this position reads (a new
    // formula, without the cycle mark); without, the contents move here as
    // they are, cycle mark included. Null: clear().
    void setData(const XCell* src, bool shift);
    // Takes ownership of the style (null allowed); drops the cached text.
    void setExtend(XCellExtend* extend);
    // Hands the style over to the caller; the cell keeps none.
    XCellExtend* takeExtend();
    // Makes the text the cell's script (compile position (row, col), -1
    // meaning the cell's own) and calculates a script that reads no cell, whose
    // value is known at once. See XCellCalc.cpp. A calculation stopped on
    // the way leaves the text and the cancelled value, and is not raised.
    XCell& setText_(XCellTable* table, const xstd::XString& text, int32_t row = -1, int32_t col = -1,
                    bool replaceShared = false);
    // The same without calculating anything: for the edits and the readers,
    // which calculate the cells they wrote together with their readers, so
    // that one edit runs each script once. A text that does not compile
    // raises its report and the cell keeps the text with that error.
    XCell& compileText_(XCellTable* table, const xstd::XString& text, int32_t row = -1, int32_t col = -1,
                        bool replaceShared = false);
    // compileText_ of a text (without its "=") already compiled, by a caller
    // that wants the compile stoppable (a paste): the script is spent.
    XCell& takeCompiled_(XCellTable* table, const xstd::XString& source, XCellScript& script);
    // Makes the pooled item the cell's script, with the references placed
    // at the cell, as a text found in the pool does, nothing compiled or
    // calculated. The paste of one text over many cells compiles it once
    // and every cell holds the item, also a text without references
    // (shared, not plain: one program and one text for all of them).
    XCell& holdScript_(XCellTable* table, XCellScriptItem* item);
    // Runs the script and stores its value; the cycle mark goes. A stopped
    // calculation (see xstd::XCancel) is not raised: the cell takes the
    // error value of cancel_().
    XCell& calc_(XCellTable* table);
    // What a failure that calcKeeping_ hands back holds. A recalculation
    // raises its first failure alone, and building the items of each of the
    // others made much of a large failing recalculation's time; the cell's
    // value has the whole report's text all the same.
    enum class Report {
        whole,     // the report calc_ raises
        runItems,  // the interpreter's items, which give the failure's message;
                   // the cell's own item is left out
        none,      // as runItems, but a refusal (the failure of a cell that
                   // reads a failed one) leaves the report empty
    };
    // calc_ that hands a failure it would raise back in `report` (false)
    // instead: the cell holds its error value all the same. The table's
    // recalculation takes the failures of many cells so.
    bool calcKeeping_(XCellTable* table, xstd::XExceptionItems& report, Report kept = Report::whole);
    // A cell with a text takes the error value "calculation cancelled": it
    // was not calculated. A value-only cell keeps its value.
    void cancel_();
    // Keeps the blob's text (its readable text) and its references as they
    // are stored, without compiling them: the cell becomes uncompiled and
    // holds the cancelled value. Position, state and style stay; an empty
    // text leaves the cell without one.
    void keepUncompiled(const XCellBlob& blob);
    // Compiles the kept text at the cell's position as a read would have
    // (compileText_, the stored broken references broken again); the caller
    // registers the references. A stop on the way (the compile counts its
    // tokens) leaves the cell uncompiled as it was and answers false; a
    // text that does not compile raises its report, the cell keeping it
    // with its error.
    bool compileKept(XCellTable* table);

    // ---- stored forms (XCellForms.cpp) ----
    // Paste modes: which parts of a stored cell a reader takes. Every mode
    // takes the state flags; other numbers take only them.
    enum PasteMode : uint32_t { pasteValues = 1, pasteTexts = 2, pasteStyles = 3, pasteAll = 4 };
    // The cell blob (XCellBlob) of this cell. Without `withValue` its value
    // text stays empty: the value is neither read nor formatted, so the blob
    // holds only what an edit settles before the cell is calculated.
    std::vector<uint8_t> toVector() const;
    XCellBlob toBlob(bool withValue = true) const;
    // Reads a blob into this cell, whose position stays: the blob's row and
    // column are the compile position of its text, so relative references
    // move by the difference. A damaged blob raises its report and leaves
    // the cell as it was; a text that fails to compile raises the cell's
    // report (the cell keeps its error value). The prototype (may be null)
    // gives a cell without style the record that reads the blob's style.
    // A style record that cannot be read, or one the blob could not frame
    // (XCellBlob::styleDamage), costs the cell nothing else: the cell takes
    // the default style (a clone of the prototype, or none) and reads its
    // text; the reason goes to `styleFailure` when one is given.
    // The text is compiled, not calculated (compileText_): the table's
    // reader and the paste calculate the cells they read.
    XCell& fromVector(XCellTable* table, const std::vector<uint8_t>& blob, uint32_t mode,
                      const XCellExtend* prototype);
    XCell& fromBlob(XCellTable* table, const XCellBlob& blob, uint32_t mode, const XCellExtend* prototype,
                    std::string* styleFailure = nullptr);
    // fromVector; with values only the cell keeps no reference list.
    XCell& pasteFromVector(XCellTable* table, const std::vector<uint8_t>& blob, uint32_t mode,
                           const XCellExtend* prototype);
    xstd::XJson toJson() const;
    // The key/value node; a style that cannot be read as in fromBlob.
    XCell& fromJson(XCellTable* table, const xstd::XJson& node, uint32_t mode, const XCellExtend* prototype,
                    std::string* styleFailure = nullptr);
    std::vector<uint8_t> stateToVector() const;
    xstd::XJson stateToJson() const;
    XCell& stateFromJson(const xstd::XJson& node);

private:
    friend class XCellTable;

    void copyFrom(const XCell& other);
    // The pooled text rewritten with the cell's references, appended to out.
    void appendScriptText(std::string& out, bool showRefErrors) const;
    // Stores a run's result: a range value becomes the value it reads, a
    // reference its target's value. `unsteadyBefore` is the environment's
    // count of unsteady reads when the run began.
    void storeResult(HugeVariant&& result, uint64_t unsteadyBefore);
    // The report's text as the cell's valueError value; `settled` as for
    // isSettled (a run's own failure that read nothing unsteady).
    void storeError(const std::exception& report, bool settled = false);
    // The same for a report's text as it is shown.
    void storeErrorText(std::string&& text, bool settled);
    // An error value as the cell's value.
    void storeErrorValue(HugeVariant&& error, bool settled);
    // A run's report on the shared or plain road: a stop makes the cell
    // cancelled (true: no failure); any other report takes the cell's item
    // and becomes its error value (false). Without `whole`, the item is
    // written into the value's text alone (see calcKeeping_).
    bool failedRun(xstd::XExceptionItems& report, uint64_t unsteadyBefore, bool whole);
    // A run refused (the message and the program position of a refusal
    // the run left out of its report), stored as the report `kept` asks
    // for: failedRun's answer.
    bool storeRefused(const std::string& refusal, int32_t pos, xstd::XExceptionItems& report, Report kept,
                      uint64_t unsteadyBefore);
    // A failure that is not raised: the run's report text with the cell's
    // item written after it (in `value`, a scratch buffer) becomes the
    // error value (true), unless the whole would be cut for showing (false:
    // nothing stored).
    bool storeUnraised(std::string& value, uint64_t unsteadyBefore);
    // The same for a refusal left out of the report, whose item's text is
    // `head`: the value keeps its text in parts (XCellVarError's deferred
    // text) unless the whole could be cut for showing (false).
    bool storeRefusal(std::shared_ptr<const std::string> head, uint64_t unsteadyBefore);
    // Whether the cell's references are its script's placed at the cell, so
    // that the script's text and references give the cell's text.
    bool rangesAsScripted() const;
    // The error of the reference cycle the cell lies on, and the cycle mark.
    void storeCycle(const xstd::XString& message);
    // compileText_, and with `calculate` the calculation of a script that
    // reads no cell, run from the program just compiled.
    XCell& assignText(XCellTable* table, const xstd::XString& text, int32_t row, int32_t col, bool replaceShared,
                      bool calculate);
    // The compiled script made the cell's: shared with its references,
    // plain without; see assignText.
    void install(XCellTable* table, const xstd::XString& source, XCellScript& script, bool replaceShared,
                 bool calculate);
    // Runs a program compiled from the cell's plain text and stores its result.
    void runProgram(const std::vector<uint8_t>& program);
    // A report of one "cell" item made from another exception.
    xstd::XExceptionItems wrapped(const std::exception& e, const std::string& text) const;
    void copyRangesFrom(const XCellRanges* list);
    // The stored style read by `read` into the cell's record (or a clone of
    // the prototype). A read that fails leaves the cell the default style;
    // the answer is then its reason, else "".
    std::string readStyle(const std::function<void(XCellExtend&)>& read, const XCellExtend* prototype);
    // The value text of a values-only read made the cell's text.
    void setValueText(XCellTable* table, const xstd::XString& valueText, int32_t row, int32_t col);
    // Marks the references the blob stored as broken broken again.
    void markBroken(const std::vector<XCellRangeRef>& stored);

    int32_t m_row;
    int16_t m_col;
    uint16_t m_state = 0;
    std::unique_ptr<XCellRanges> m_ranges;
    XCellScriptRef m_script;
    std::unique_ptr<xstd::XString> m_text;
    // An uncompiled cell's stored references (its text is m_text); null for
    // every other cell.
    std::unique_ptr<std::vector<XCellRangeRef>> m_stored;
    mutable std::unique_ptr<xstd::XString> m_valueText;
    std::unique_ptr<XCellExtend> m_extend;
    HugeVariant m_value;
    bool m_steady = false;
    bool m_settled = false;
    mutable bool m_codeRead = false;
    // The table's bookkeeping, not part of the cell's content (copies start
    // without it): whether its references are registered, and the mark a
    // dependency walk leaves on the cells it visits.
    bool m_registered = false;
    // The last calculation found the cell on a cycle of references and gave
    // it the cycle's error instead of running its script. The mark goes
    // with the cell where it moves and into a copy kept for undo; a copy
    // placed elsewhere is a new formula and starts without it, and so does a
    // new text. An edit that leaves a cycle refuses it only when a cell on
    // it lacks the mark: a cycle that was there before is no fault of the
    // edit (a block moved or rows inserted across it).
    bool m_onCycle = false;
    mutable uint32_t m_walk = 0;
    mutable uint32_t m_walkIndex = 0;
};

}  // namespace huge
