#pragma once
// huge::XCellEnv: the environment a cell's script runs in.
//
// It resolves the reference payloads that the cell builder wrote, by id,
// through the cell's own reference list (which edits keep up to date, not
// the compiled script's map), into range values, or into cell errors when
// the reference is missing or broken. Every other name goes to the global
// table of built-ins, to which the first cell environment adds the cell
// built-ins once per process.
//
// A cell script may read the global table but never change it: assigning
// to a global name, or to a reference, is refused with an error report, so
// that no page or opened document can change what a built-in means for the
// others.
//
// A closure made by a cell script keeps a copy of its environment (share):
// the copy holds its own copy of the reference list, so the closure still
// resolves its references after the run, the list or the cell are gone.
//
// The global table is process-wide state of the one engine thread (the UI
// thread); nothing here locks.
//
// Where the members are built:
//   XCellEnv.cpp        resolution, share, the write guard
//   XCellEnvFuncs.cpp   the cell built-ins (sum, avg, count, max, min, sigma, pai)

#include <memory>
#include <vector>

#include "XCellRange.h"
#include "XCellRanges.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"

namespace huge {

class XCell;

class XCellEnv : public XScriptEnv_base
{
public:
    explicit XCellEnv(XCell* cell);
    ~XCellEnv() override;

    HugeVariant getExtend(XScriptExtendData& data) override;
    std::shared_ptr<XScriptEnv> share() const override;
    void checkWrite(const XScriptExtendData& data) override;
    // The cell error has no arithmetic: a formula reading an error cell or
    // a broken reference ends with its refusal. Told in advance, the
    // readers of a removed column and every cell after them fail without
    // raising, which cost more than the rest of their calculation.
    bool refuses(HugeVar::Arith op, const HugeVariant& l, const HugeVariant& r, std::string& message) const override;

    XCell* cell() const { return m_cell; }

    // Whether every name of the operation is a cell reference of the cell
    // that reads a cell holding an error (not broken): refuses then answers
    // from the operation and the literals' kinds alone, since each name
    // reads as a range standing for an error value, which is never null.
    bool namesReadFailedCells(const XScriptRunner::StartOperation& operation) const;

    // Stores the seven cell built-ins into the global table ("max" and "min"
    // replaced). The constructor runs it once per process.
    static void initCellFuncs();

    static const char* const kInvalidText;  // "range is invalid"

private:
    XCellEnv(const XCellEnv& live, bool detach);
    const XCellRange* find(uint32_t id) const;

    XCell* m_cell = nullptr;
    // A detached copy's own list (the live environment reads the cell's).
    std::shared_ptr<const XCellRangeList> m_ranges;
};

}  // namespace huge
