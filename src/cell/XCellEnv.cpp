#include "XCellEnv.h"

#include <typeinfo>

#include "XCell.h"
#include "XCellVarError.h"
#include "XCellVarRange.h"
#include "XException.h"

namespace huge {

const char* const XCellEnv::kInvalidText = "range is invalid";

namespace {

// Reference payload tags: 5 a cell or cell range, 2 r:, 3 c:, 4 n:.
bool isReferenceTag(uint8_t tag) { return tag == 5 || tag == 2 || tag == 3 || tag == 4; }

uint32_t payloadId(const uint8_t* p, size_t size)
{
    return size < 5 ? UINT32_MAX : static_cast<uint32_t>(p[1] | (p[2] << 8) | (p[3] << 16) | (uint32_t(p[4]) << 24));
}

uint32_t payloadId(const XScriptExtendData& data) { return payloadId(data.data(), data.size()); }

// Whether k is exactly a Kind (not a reference to one). The type id rules
// out the other kinds with a virtual call; comparing the type records of
// two different kinds compares their names, which every arithmetic step
// on a cell's value paid.
template <class Kind>
bool isExactly(const HugeVar* k, EHugeVarType id)
{
    return k->typeId() == id && typeid(*k) == typeid(Kind);
}

}  // namespace

XCellEnv::XCellEnv(XCell* cell) : m_cell(cell)
{
    // The environment base filled the built-in table; the cell built-ins
    // join it the first time only (a static's initialisation runs once).
    static const bool registered = (initCellFuncs(), true);
    (void)registered;
}

XCellEnv::XCellEnv(const XCellEnv& live, bool) : XScriptEnv_base(live)
{
    XCellRangeList copy;
    if (live.m_ranges) {
        copy = *live.m_ranges;
    } else if (live.m_cell && live.m_cell->ranges()) {
        copy = live.m_cell->ranges()->list;
        for (XCellRange& r : copy)
            r.owner = nullptr;  // the copy does not belong to the cell
    }
    m_ranges = std::make_shared<const XCellRangeList>(std::move(copy));
}

XCellEnv::~XCellEnv() = default;

const XCellRange* XCellEnv::find(uint32_t id) const
{
    if (m_ranges)
        return XCellRanges::find(*m_ranges, id);
    return m_cell ? m_cell->range(id) : nullptr;
}

HugeVariant XCellEnv::getExtend(XScriptExtendData& data)
{
    if (data.size() == 0)
        return HugeVariant();
    const uint8_t tag = data.data()[0];
    if (!isReferenceTag(tag)) {
        // A global variable, a closure or a name the table lacks may stand
        // for something else at the next run: only a built-in function
        // keeps its meaning (the unsteady ones count their own calls).
        HugeVariant v = XScriptEnv_base::getExtend(data);
        const HugeVariant* target = v.isRef() ? v.refTarget() : &v;
        if (!target || target->typeId() != VT_FUNC)
            XScriptEnv_base::noteUnsteady();
        return v;
    }
    const XCellRange* range = find(payloadId(data));
    if (range && !range->ref.isBroken())
        return XCellVarRange::make(*range);
    // A number reference a copy carried below 0 became a lost cell
    // reference ("#REF#") and reads as one.
    const bool cellRef = range ? range->ref.isCellRef() : tag == 5;
    return XCellVarError::make(cellRef ? refError : valueError, kInvalidText);
}

bool XCellEnv::refuses(HugeVar::Arith op, const HugeVariant& l, const HugeVariant& r, std::string& message) const
{
    // As the handle runs the operation: a null-acting left operand by fixed
    // rules (no refusal); otherwise the kind of the larger type id, a range
    // in its turn with the value it reads in its own place. A range on the
    // left is null-acting as its value is (XCellVarRange::isNull): its cell
    // is read once for both.
    const HugeVar* left = l.kind();
    HugeVariant scratch;
    const HugeVariant* read = nullptr;
    const bool leftRange = left && isExactly<XCellVarRange>(left, VT_CELLRANGE);
    if (leftRange) {
        read = static_cast<const XCellVarRange*>(left)->standsFor(scratch);
        if (!read || read->isNull())
            return false;
    } else if (l.isNull()) {
        return false;
    }
    const HugeVar* kind = HugeVariant::runnerOf(l, r);
    // Only these two kinds themselves, not a reference to one of them.
    if (isExactly<XCellVarError>(kind, VT_CELLERROR)) {
        if (static_cast<const XCellVarError*>(kind)->kind() == noerror)
            return false;
        // Written in place: a million cells reading a failed one each
        // meet this refusal.
        message.assign(XCellVarError::kTypeName).append(HugeVar::refusalText(op));
        return true;
    }
    if (!isExactly<XCellVarRange>(kind, VT_CELLRANGE))
        return false;
    if (kind == left)
        return refuses(op, *read, r, message);
    HugeVariant rightScratch;
    const HugeVariant* v = static_cast<const XCellVarRange*>(kind)->standsFor(rightScratch);
    return v && refuses(op, l, *v, message);
}

bool XCellEnv::namesReadFailedCells(const XScriptRunner::StartOperation& operation) const
{
    // As getExtend and refuses see a name: a cell reference found in the
    // list, unbroken, whose range stands for its cell's value (valueRef).
    int names = 0;
    for (int i = 0; i < 2; ++i) {
        if (operation.literal[i])
            continue;
        if (operation.nameSize[i] == 0 || operation.name[i][0] != 5)
            return false;
        const XCellRange* range = find(payloadId(operation.name[i], operation.nameSize[i]));
        if (!range || range->ref.isBroken() || !range->ref.isCellRef())
            return false;
        const XCell* c = range->cell();
        if (!c || !XCellVarError::isFailure(c->value().kind()))
            return false;
        ++names;
    }
    return names > 0;
}

std::shared_ptr<XScriptEnv> XCellEnv::share() const { return std::shared_ptr<XScriptEnv>(new XCellEnv(*this, true)); }

void XCellEnv::checkWrite(const XScriptExtendData& data)
{
    xstd::XString name;
    const char* what;
    if (data.size() != 0 && isReferenceTag(data.data()[0])) {
        const XCellRange* range = find(payloadId(data));
        name = range ? range->ref.toString(false) : xstd::XString("?");
        what = "A cell script can't assign to the cell reference '%s'";
    } else {
        od_extend rec;
        XScriptExtendData copy(data);
        decodeExtend(copy, rec);
        name = rec.name;
        what = "A cell script can't assign to the global name '%s'";
    }
    xstd::XExceptionItem item(XSOURCE_LOCATION, "cell");
    item.setMess(xstd::format(what, name)).setExtend("name", std::string(name));
    if (m_cell)
        item.setExtend("cellName", std::string(m_cell->name()));
    xstd::raise(item);
}

}  // namespace huge
