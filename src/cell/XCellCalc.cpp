// XCell: the two roads on which a text becomes the cell's script (setText_)
// and the calculation of its value (calc_).

#include "XCell.h"

#include <memory>
#include <string>

#include "XCancel.h"
#include "XCellEnv.h"
#include "XCellScript.h"
#include "XCellScriptItem.h"
#include "XCellTable.h"
#include "XCellVarError.h"
#include "XCellVarRange.h"
#include "XException.h"
#include "XScriptRunner.h"
#include "XShownText.h"

namespace huge {

namespace {

// The cell's text is quoted by its start and length: a report is copied and
// its text rebuilt at each item it takes on its way up, which for a literal
// of a million digits cost more than the failure itself. The cell keeps the
// text whole.
xstd::XExceptionItem cellItem(xstd::XSourceLocation where, const XCell& cell, const std::string& mess,
                              const std::string& text)
{
    xstd::XExceptionItem item(std::move(where), "cell");
    item.extendList().reserve(4);
    item.setMess(mess)
        .setExtend("cellRow", cell.row())
        .setExtend("cellCol", cell.col())
        .setExtend("cellName", std::string(cell.name()))
        .setExtend("text", xstd::shownText(text));
    return item;
}

// The text the cell shows, cut for showing, as its report item quotes it.
std::string shownCellText(const XCell& cell)
{
    std::string shown;
    cell.appendText(shown, true);
    xstd::cutShown(shown, 0);
    return shown;
}

// The text of cellItem's item with the calculation's message and the cell's
// text as it shows it, as the item would append it to a report's text: the
// failures that a recalculation does not raise need only that text, and it
// is written without a copy of the cell's text.
void appendCalcItemText(std::string& out, const XCell& cell)
{
    XCellVarError::appendCellItem(out, cell.row(), cell.col(), shownCellText(cell));
}

// The text of a refusal's item, shared by the error values of the cells that
// met the same refusal at the same place of their program: the cells of one
// formula that all read a failed cell. One entry is kept, on the UI thread.
std::shared_ptr<const std::string> refusalHead(const std::string& refusal, int32_t pos)
{
    struct Last
    {
        std::string refusal;
        int32_t pos = -1;
        std::shared_ptr<const std::string> text;
    };
    static thread_local Last last;
    if (!last.text || last.pos != pos || last.refusal != refusal) {
        std::string text;
        XScriptRunner::appendRefusalText(text, refusal, pos);
        last.refusal = refusal;
        last.pos = pos;
        last.text = std::make_shared<const std::string>(std::move(text));
    }
    return last.text;
}

// The text of an error value that is not raised is written here, then
// stored at its size: grown in a string of its own, it was allocated again
// at each doubling and kept room it did not use, for each of the million
// cells that fail at once when a column their chains read is removed.
// Like the rest of the engine's state it belongs to the UI thread; the
// buffer is kept between failures, unless one made it large.
std::string& errorTextBuffer()
{
    constexpr size_t kKept = size_t(1) << 16;
    static thread_local std::string buffer;
    if (buffer.capacity() > kKept)
        std::string().swap(buffer);
    buffer.clear();
    return buffer;
}

// Whether a reference of the cell is broken or names a cell holding an
// error: the roads on which its environment refuses an operation. Looked
// at first, so that a cell whose neighbours are sound is not asked twice.
bool readsFailure(const XCellRanges* ranges)
{
    if (!ranges)
        return false;
    for (const XCellRange& r : ranges->list) {
        if (r.ref.isBroken())
            return true;
        const XCell* c = r.ref.isCellRef() ? r.cell() : nullptr;
        if (c && XCellVarError::isFailure(c->value().kind()))
            return true;
    }
    return false;
}

// The room refusedAtStart is asked in, kept from one cell to the next (on
// the UI thread, as the buffers above).
XScriptRunner::StartRefusal& startRefusal()
{
    static thread_local XScriptRunner::StartRefusal start;
    return start;
}

// The last refusal met by a first instruction all of whose names read
// failed cells (XCellEnv::namesReadFailedCells): refuses answered it from
// the operation and the literals' kinds alone, so an operation of the same
// kinds meets the same message. The million cells after a removed column
// ask the environment once. Kept on the UI thread, as the buffers above.
class FailedReads
{
public:
    bool answers(const XScriptRunner::StartOperation& operation, XScriptRunner::StartRefusal& out) const
    {
        if (!m_known || m_op != operation.op)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (m_kinds[i] != kindOf(operation.literal[i]))
                return false;
        }
        out.refusal.assign(m_refusal);
        out.pos = operation.pos;
        return true;
    }
    void keep(const XScriptRunner::StartOperation& operation, const std::string& refusal)
    {
        m_known = true;
        m_op = operation.op;
        for (int i = 0; i < 2; ++i)
            m_kinds[i] = kindOf(operation.literal[i]);
        m_refusal.assign(refusal);
    }

private:
    // What refuses asks of a literal: its kind's own type id and whether it
    // acts as null (the handle's type id follows from the two); a name is -1.
    static int64_t kindOf(const HugeVariant* literal)
    {
        if (!literal)
            return -1;
        const HugeVar* kind = literal->kind();
        return (kind ? int64_t(kind->typeId()) + 1 : 0) * 2 + (literal->isNull() ? 1 : 0);
    }

    bool m_known = false;
    HugeVar::Arith m_op = HugeVar::kAdd;
    int64_t m_kinds[2] = {-1, -1};
    std::string m_refusal;
};

// Whether the cell's program is refused at its first instruction, asked
// without a runner (XScriptRunner::refusedAtStart), or answered as the last
// cell whose names all read failed cells was.
bool refusedFirst(const XCellScriptItem& item, XCellEnv& env, XScriptRunner::StartRefusal& out)
{
    static thread_local FailedReads last;
    XScriptRunner::StartOperation operation;
    if (!item.decoded || !XScriptRunner::startOperation(*item.program, *item.decoded, operation))
        return false;
    const bool failedReads = env.namesReadFailedCells(operation);
    if (failedReads && last.answers(operation, out))
        return XScriptRunner::countStart();
    if (!XScriptRunner::refusedAtStart(operation, env, out))
        return false;
    if (failedReads)
        last.keep(operation, out.refusal);
    return true;
}

}  // namespace

namespace {

// Values that are data alone: a function or closure may carry an environment
// with the references of the cell's old place, and an error's text names places.
bool plainData(const HugeVariant& v)
{
    switch (v.typeId()) {
    case VT_NULL:
    case VT_BOOL:
    case VT_INT:
    case VT_FLOAT:
    case VT_IMAG:
    case VT_MOD:
    case VT_TIME:
    case VT_STRING: return true;
    default: return false;
    }
}

}  // namespace

void XCell::storeResult(HugeVariant&& result, uint64_t unsteadyBefore)
{
    // A reference (to a global entry, say) is stored as its target's value:
    // the cell must never alias a variable that its next value would
    // overwrite. A range value is stored as the value it reads.
    HugeVariant v = result.isRef() ? HugeVariant(result) : std::move(result);
    if (const XCellRange* range = XCellVarRange::rangeOf(v)) {
        HugeVariant read;
        range->value(read);
        v = std::move(read);
    }
    m_value.clear();
    m_value = std::move(v);
    m_settled = XScriptEnv_base::unsteadyCount() == unsteadyBefore;
    m_steady = m_settled && plainData(m_value);
    m_valueText.reset();
}

void XCell::storeError(const std::exception& report, bool settled)
{
    // The value is shown by the cell, the value browser and every reader: a
    // report that still quotes a long text (the cell's own is quoted by its
    // start already) is shown as the log shows it.
    std::string text = report.what();
    if (text.size() > xstd::kShownMessageChars)
        text = xstd::shownReport(report);
    storeErrorText(std::move(text), settled);
}

void XCell::storeErrorText(std::string&& text, bool settled)
{
    storeErrorValue(XCellVarError::make(valueError, xstd::XString(std::move(text))), settled);
}

void XCell::storeErrorValue(HugeVariant&& error, bool settled)
{
    m_value.clear();
    m_steady = false;
    m_settled = settled;
    m_value = std::move(error);
    m_valueText.reset();
}

void XCell::storeCycle(const xstd::XString& message)
{
    storeError(std::runtime_error(message));
    m_onCycle = true;
}

void XCell::cancel_()
{
    // A value-only cell has nothing to calculate: its value is the data.
    if (m_script || m_text)
        storeError(xstd::XCancelled());
}

void XCell::runProgram(const std::vector<uint8_t>& program)
{
    const uint64_t before = XScriptEnv_base::unsteadyCount();
    XCellEnv env(this);
    XScriptRunner runner(program, env);
    storeResult(runner.execute(), before);
}

XCell& XCell::setText_(XCellTable* table, const xstd::XString& text, int32_t row, int32_t col, bool replaceShared)
{
    return assignText(table, text, row, col, replaceShared, true);
}

XCell& XCell::compileText_(XCellTable* table, const xstd::XString& text, int32_t row, int32_t col,
                           bool replaceShared)
{
    return assignText(table, text, row, col, replaceShared, false);
}

XCell& XCell::assignText(XCellTable* table, const xstd::XString& text, int32_t row, int32_t col, bool replaceShared,
                         bool calculate)
{
    clear();
    if (text.empty())
        return *this;
    const xstd::XString source = text[0] == '=' ? xstd::XString(text.substr(1)) : text;
    const int32_t compileRow = row == -1 ? m_row : row;
    const int32_t compileCol = col == -1 ? m_col : col;
    try {
        // A text of a formula the pool already holds (the same relative
        // formula in a neighbouring cell) takes that script without being
        // compiled again: opening or filling a large table is mostly that.
        if (table && !replaceShared) {
            if (XCellScriptItem* item = table->scriptPool().findCompiled(source, compileRow, compileCol)) {
                m_script.hold(item);
                m_ranges.reset(new XCellRanges(makeRanges(table, item->ranges)));
                if (calculate && !m_ranges->hasCellRefs())
                    calc_(table);
                return *this;
            }
        }
        XCellScript script(source, compileRow, compileCol);
        // A text read from a document (the reader lets the event loop turn,
        // XCancel::Passing) counts its tokens, so that the window answers
        // while a long one compiles, and a stop ends it (the reader keeps
        // the text uncompiled); an edit's text is compiled whole
        // without a turn, in the middle of the cells the edit writes.
        script.setStopCheck(xstd::XCancel::passing());
        script.compile();
        install(table, source, script, replaceShared, calculate);
    } catch (xstd::XExceptionItems& report) {
        m_text.reset(new xstd::XString(source));
        // A stopped calculation is no fault of the text: the cell keeps it
        // and shows that it was not calculated; the recalculation that
        // follows reports the stop.
        if (xstd::XCancel::isCancellation(report)) {
            cancel_();
            return *this;
        }
        report.append(cellItem(XSOURCE_LOCATION, *this, "XCell::setText Error", source));
        storeError(report);
        throw;
    } catch (const std::exception& e) {
        throw wrapped(e, source);
    }
    return *this;
}

void XCell::install(XCellTable* table, const xstd::XString& source, XCellScript& script, bool replaceShared,
                    bool calculate)
{
    if (!script.ranges().empty() && table) {
        if (replaceShared)
            table->acquireScript(m_script, script.row(), script.col(), script);
        else
            table->shareScript(m_script, script.row(), script.col(), script);
        m_ranges.reset(new XCellRanges(makeRanges(table, m_script->ranges)));
        // Numbers alone (r:, c:, n:) depend on no cell: their value is
        // known now. With cell references the caller registers them,
        // checks for a cycle and recalculates.
        if (calculate && !m_ranges->hasCellRefs())
            calc_(table);
    } else {
        m_text.reset(new xstd::XString(source));
        if (calculate)
            runProgram(script.program());
        else if (table && source.size() >= XCellTable::kKeptProgramChars && script.row() == m_row &&
                 script.col() == m_col)
            table->keepReadProgram(this, std::move(script.program()));
    }
}

XCell& XCell::takeCompiled_(XCellTable* table, const xstd::XString& source, XCellScript& script)
{
    clear();
    install(table, source, script, false, false);
    return *this;
}

XCell& XCell::holdScript_(XCellTable* table, XCellScriptItem* item)
{
    clear();
    m_script.hold(item);
    m_ranges.reset(new XCellRanges(makeRanges(table, item->ranges)));
    return *this;
}

xstd::XExceptionItems XCell::wrapped(const std::exception& e, const std::string& text) const
{
    xstd::XExceptionItems report;
    report.append(cellItem(XSOURCE_LOCATION, *this, e.what(), text));
    return report;
}

XCell& XCell::calc_(XCellTable* table)
{
    xstd::XExceptionItems report;
    if (!calcKeeping_(table, report))
        throw report;
    return *this;
}

bool XCell::calcKeeping_(XCellTable* table, xstd::XExceptionItems& report, Report kept)
{
    const bool whole = kept == Report::whole;
    if (!m_script && !m_text)
        return true;
    // Its text is not compiled: what it reads is unknown until the table
    // compiles it.
    if (m_stored) {
        cancel_();
        return true;
    }
    m_onCycle = false;
    const uint64_t before = XScriptEnv_base::unsteadyCount();
    try {
        m_valueText.reset();
        if (m_script) {
            XCellEnv env(this);
            // A cell reading a failed one is mostly refused at once: it is
            // told so without a runner.
            XScriptRunner::StartRefusal& start = startRefusal();
            if (readsFailure(m_ranges.get()) && refusedFirst(*m_script.item(), env, start))
                return storeRefused(start.refusal, start.pos, report, kept, before);
            XScriptRunner runner(m_script->program, env);
            runner.shareDecoded(m_script->decoded);
            HugeVariant result;
            if (runner.run(result, report, true)) {
                storeResult(std::move(result), before);
                return true;
            }
            if (report.items().empty())
                return storeRefused(runner.refusal(), runner.progPos(), report, kept, before);
        } else {
            // The plain road compiles its text again at the cell's own
            // position, as part of the calculation: a stop ends it there.
            // A long text the read compiled runs the program it kept.
            std::vector<uint8_t> program;
            if (table && m_text->size() >= XCellTable::kKeptProgramChars && table->takeReadProgram(this, program)) {
                runProgram(program);
                return true;
            }
            XCellScript script(*m_text, m_row, m_col);
            script.setStopCheck(true);
            script.compile();
            runProgram(script.program());
            return true;
        }
    } catch (xstd::XExceptionItems& e) {
        report = std::move(e);
    } catch (const std::exception& e) {
        // On the shared road the failure becomes the cell's error value
        // without ending the recalculation; on the plain road it is raised.
        report = wrapped(e, text(true));
        if (!m_script)
            return false;
        storeError(report);
        return true;
    }
    return failedRun(report, before, whole);
}

bool XCell::storeRefused(const std::string& refusal, int32_t pos, xstd::XExceptionItems& report, Report kept,
                         uint64_t unsteadyBefore)
{
    // A refusal left out of the report: its text is enough unless the
    // whole would be cut for showing, or the report is wanted. The text is
    // kept in parts (XCellVarError) when it is surely short.
    if (kept == Report::none) {
        if (storeRefusal(refusalHead(refusal, pos), unsteadyBefore))
            return false;
        std::string& value = errorTextBuffer();
        XScriptRunner::appendRefusalText(value, refusal, pos);
        if (storeUnraised(value, unsteadyBefore))
            return false;
    }
    XScriptRunner::appendRefusal(report, refusal, pos);
    return failedRun(report, unsteadyBefore, kept != Report::runItems);
}

bool XCell::failedRun(xstd::XExceptionItems& report, uint64_t unsteadyBefore, bool whole)
{
    if (xstd::XCancel::isCancellation(report)) {
        cancel_();
        return true;
    }
    if (!whole && storeUnraised(errorTextBuffer().append(report.what()), unsteadyBefore))
        return false;
    // The cell's text is quoted as the cell shows it: a broken reference's
    // coordinates name a cell the text no longer reads.
    report.append(cellItem(XSOURCE_LOCATION, *this, XCellVarError::kCellItemMess, text(true)));
    storeError(report, XScriptEnv_base::unsteadyCount() == unsteadyBefore);
    return false;
}

bool XCell::rangesAsScripted() const
{
    // The cell writes its text from its script's and its own references
    // (appendText); these are the script's placed at the cell unless a move
    // rewrote or broke one apart from the formula.
    if (!m_script || m_text)
        return false;
    const XCellRangeRefMap& scripted = m_script->ranges;
    const size_t own = m_ranges ? m_ranges->list.size() : 0;
    if (own != scripted.size())
        return false;
    size_t i = 0;
    for (const auto& entry : scripted) {
        const XCellRangeRef placed = entry.second.placedAt(m_row, m_col);
        const XCellRangeRef& ref = m_ranges->list[i++].ref;
        if (ref != placed || ref.isBroken() != placed.isBroken())
            return false;
    }
    return true;
}

bool XCell::storeRefusal(std::shared_ptr<const std::string> head, uint64_t unsteadyBefore)
{
    const bool settled = XScriptEnv_base::unsteadyCount() == unsteadyBefore;
    // The cells of one formula share its text and references, from which
    // the value writes the cell's text when it is read.
    if (rangesAsScripted() &&
        head->size() + 1 + XCellVarError::cellItemBound(XCellVarError::shownBound()) <= xstd::kShownMessageChars) {
        storeErrorValue(XCellVarError::makeDeferred(std::move(head), m_row, m_col, m_script->snapshot()), settled);
        return true;
    }
    std::string shown = shownCellText(*this);
    if (head->size() + 1 + XCellVarError::cellItemBound(shown.size()) > xstd::kShownMessageChars)
        return false;
    storeErrorValue(XCellVarError::makeDeferred(std::move(head), m_row, m_col, std::move(shown)), settled);
    return true;
}

bool XCell::storeUnraised(std::string& value, uint64_t unsteadyBefore)
{
    // Only the value's text is wanted: the cell's item is written into it
    // without being built, unless the whole would be cut for showing (that
    // needs the items). The value takes a copy at the text's size, so that
    // a million error values take no more memory than their texts.
    if (!value.empty())
        value += '\n';
    appendCalcItemText(value, *this);
    if (value.size() > xstd::kShownMessageChars)
        return false;
    storeErrorText(std::string(value), XScriptEnv_base::unsteadyCount() == unsteadyBefore);
    return true;
}

}  // namespace huge
