/*
 * Lets a cell range act as the value it refers to: arithmetic, functions, comparisons and
 * conversions fetch that value through referenced() and repeat the operation on it. unary, binary
 * and compare hold the steps these share. An invalid range is caught before the fetch and gives a
 * neutral answer such as an empty handle, 0 or false, while exec and callMethod answer with a
 * refError. exec picks a value out of the range by two indexes, and callMethod divides names
 * between the range and the referenced value. Copies carry the range, not the value.
 */
#include "XCellVarRange.h"

#include <climits>
#include <stdexcept>

#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "XCell.h"
#include "XCellVarError.h"
#include "XScriptEnv.h"

namespace huge {

XCellVarRange::~XCellVarRange() = default;

HugeVariant XCellVarRange::make(const XCellRange& range) { return HugeVariant::make<XCellVarRange>(range); }

// The pointer leads into the kind held by v, so it must not be used after that kind is gone. An
// invalid range is returned like any other: callers that care have to test for it.
const XCellRange* XCellVarRange::rangeOf(const HugeVariant& v)
{
    // The kind's own payload: the handle's valuePtr answers null for a
    // range over an empty cell, which acts as null.
    if (!v.isCellRange())
        return nullptr;
    return static_cast<const XCellRange*>(v.kind()->valuePtr());
}

HugeVar& XCellVarRange::clear()
{
    // The error mark has to come second, as this assignment replaces the whole range and any mark
    // on it.
    m_range = XCellRange();
    m_range.ref.addRefError(true);  // a cleared range value reads nothing
    return *this;
}

EHugeVarType XCellVarRange::typeId() const { return VT_CELLRANGE; }
const std::type_info& XCellVarRange::typeInfo() const { return typeid(XCellRange*); }
xstd::XString XCellVarRange::typeName() const { return "XCellRange*"; }
size_t XCellVarRange::sizeOf() const { return sizeof(XCellVarRange); }
bool XCellVarRange::isCellRange() const { return true; }
// Gives the range itself and not the referenced value; rangeOf casts the pointer back to exactly
// this type.
void* XCellVarRange::valuePtr() const { return const_cast<XCellRange*>(&m_range); }

// A range can be null in two ways: it is invalid, or it is valid and the value it refers to is
// null. So a null answer does not tell that the reference is broken.
bool XCellVarRange::isNull() const
{
    if (isInvalid())
        return true;
    // referenced() answers by reference and may use scratch to hold the value, so scratch has to
    // live as long as the answer is used. The same pair of lines recurs in the methods below for
    // this reason.
    HugeVariant scratch;
    return referenced(scratch).isNull();
}

bool XCellVarRange::isZero() const
{
    if (isInvalid())
        return true;
    HugeVariant scratch;
    return referenced(scratch).isZero();
}

// The bytes are those of the referenced value; the range's own place is not in them.
std::vector<uint8_t> XCellVarRange::toData() const
{
    if (isInvalid())
        return {};
    HugeVariant scratch;
    return referenced(scratch).toData();
}

// The new value holds the same range and goes on referring to the cells, rather than fixing what
// they hold now.
HugeVariant XCellVarRange::copy() const { return make(m_range); }
// Leaves m_range untouched, so this value is as usable afterwards as after copy().
HugeVariant XCellVarRange::move() { return make(m_range); }

// An invalid range gives an empty handle for every id, even one that the referenced value's own
// asType would refuse.
HugeVariant XCellVarRange::asType(int id) const
{
    if (isInvalid())
        return HugeVariant();
    HugeVariant scratch;
    return referenced(scratch).asType(id);
}

int64_t XCellVarRange::asInt64() const
{
    if (isInvalid())
        return 0;
    HugeVariant scratch;
    return referenced(scratch).asInt64();
}

double XCellVarRange::asDouble() const
{
    if (isInvalid())
        return 0;
    HugeVariant scratch;
    return referenced(scratch).asDouble();
}

// Runs fn on the referenced value. fn must return its result by value, as nothing may point into
// scratch once this returns.
template <class Fn>
HugeVariant XCellVarRange::unary(Fn fn) const
{
    if (isInvalid())
        return HugeVariant();
    HugeVariant scratch;
    return fn(referenced(scratch));
}

void XCellVarRange::neg(HugeVariant& result) const
{
    result = unary([](const HugeVariant& v) { return v.neg(); });
}

// The count is passed on as it came; if it is a range itself, resolving it is left to the shift of
// the referenced value.
void XCellVarRange::shr(HugeVariant& result, const HugeVariant& count) const
{
    result = unary([&](const HugeVariant& v) { return v >> count; });
}

void XCellVarRange::shl(HugeVariant& result, const HugeVariant& count) const
{
    result = unary([&](const HugeVariant& v) { return v << count; });
}

void XCellVarRange::bitNot(HugeVariant& result) const
{
    // A null value is answered here with an empty handle and never reaches its bitNot, whereas neg
    // and the shifts pass a null on.
    result = unary([](const HugeVariant& v) { return v.isNull() ? HugeVariant() : v.bitNot(); });
}

// Replaces the operand that is this range by its value and keeps the order of the two, which sub,
// div, per and pow depend on. With a cell holding 3, range - 5 becomes op(3, 5) = -2 and 5 - range
// becomes op(5, 3) = 2. Only one side is replaced: if the other is a range too, it enters op as it
// is and is resolved by the operator called there.
template <class Op>
void XCellVarRange::binary(HugeVariant& result, const HugeVariant& left, const HugeVariant& right, Op op) const
{
    if (isInvalid()) {
        // The other operand does not matter here: an invalid range on either side gives an empty
        // result, not an error value.
        result = HugeVariant();
        return;
    }
    HugeVariant scratch;
    const HugeVariant& v = referenced(scratch);
    result = isSelf(left) ? op(v, right) : op(left, v);
}

void XCellVarRange::add(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a + b; });
}

void XCellVarRange::sub(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a - b; });
}

void XCellVarRange::mul(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a * b; });
}

void XCellVarRange::div(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a / b; });
}

void XCellVarRange::per(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a % b; });
}

void XCellVarRange::pow(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a.pow(b); });
}

void XCellVarRange::bitOr(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a | b; });
}

void XCellVarRange::bitAnd(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) { return a & b; });
}

void XCellVarRange::bitXor(HugeVariant& result, const HugeVariant& l, const HugeVariant& r) const
{
    // The left operand's own kind runs the xor, without the handle's
    // choice by type id.
    binary(result, l, r, [](const HugeVariant& a, const HugeVariant& b) {
        // An empty handle has no kind to call, so the handle's own bitXor has to deal with it.
        if (!a.kind())
            return a.bitXor(b);
        // `a` is the referenced value if the range stood on the left, otherwise the left operand
        // as it came. The kind writes its answer into `out`.
        HugeVariant out;
        a.kind()->bitXor(out, a, b);
        return out;
    });
}

// The functions from here to ln share unary's rule for an invalid range: an empty handle, no
// error. Arguments outside a function's domain are left to the referenced value.
HugeVariant XCellVarRange::sin() const { return unary([](const HugeVariant& v) { return v.sin(); }); }
HugeVariant XCellVarRange::cos() const { return unary([](const HugeVariant& v) { return v.cos(); }); }
HugeVariant XCellVarRange::tan() const { return unary([](const HugeVariant& v) { return v.tan(); }); }
HugeVariant XCellVarRange::asin() const { return unary([](const HugeVariant& v) { return v.asin(); }); }
HugeVariant XCellVarRange::acos() const { return unary([](const HugeVariant& v) { return v.acos(); }); }
HugeVariant XCellVarRange::atan() const { return unary([](const HugeVariant& v) { return v.atan(); }); }
HugeVariant XCellVarRange::sinh() const { return unary([](const HugeVariant& v) { return v.sinh(); }); }
HugeVariant XCellVarRange::cosh() const { return unary([](const HugeVariant& v) { return v.cosh(); }); }
HugeVariant XCellVarRange::tanh() const { return unary([](const HugeVariant& v) { return v.tanh(); }); }
HugeVariant XCellVarRange::asinh() const { return unary([](const HugeVariant& v) { return v.asinh(); }); }
HugeVariant XCellVarRange::acosh() const { return unary([](const HugeVariant& v) { return v.acosh(); }); }
HugeVariant XCellVarRange::atanh() const { return unary([](const HugeVariant& v) { return v.atanh(); }); }
HugeVariant XCellVarRange::exp() const { return unary([](const HugeVariant& v) { return v.exp(); }); }
HugeVariant XCellVarRange::ln() const { return unary([](const HugeVariant& v) { return v.ln(); }); }

HugeVariant XCellVarRange::log(const HugeVariant& base) const
{
    return unary([&](const HugeVariant& v) { return v.log(base); });
}

// Keeps the sides in order as binary does: with a cell holding 3, range < 5 asks op(3, 5) and 7 <
// range asks op(7, 3). An invalid range makes all five comparisons false, so it does not even
// equal itself, and a false less does not imply greate_equ.
template <class Op>
bool XCellVarRange::compare(const HugeVariant& left, const HugeVariant& right, Op op) const
{
    if (isInvalid())
        return false;
    HugeVariant scratch;
    const HugeVariant& v = referenced(scratch);
    return isSelf(left) ? op(v, right) : op(left, v);
}

bool XCellVarRange::equ(const HugeVariant& l, const HugeVariant& r) const
{
    return compare(l, r, [](const HugeVariant& a, const HugeVariant& b) { return a == b; });
}

bool XCellVarRange::greate(const HugeVariant& l, const HugeVariant& r) const
{
    return compare(l, r, [](const HugeVariant& a, const HugeVariant& b) { return a > b; });
}

bool XCellVarRange::greate_equ(const HugeVariant& l, const HugeVariant& r) const
{
    return compare(l, r, [](const HugeVariant& a, const HugeVariant& b) { return a >= b; });
}

bool XCellVarRange::less(const HugeVariant& l, const HugeVariant& r) const
{
    return compare(l, r, [](const HugeVariant& a, const HugeVariant& b) { return a < b; });
}

bool XCellVarRange::less_equ(const HugeVariant& l, const HugeVariant& r) const
{
    return compare(l, r, [](const HugeVariant& a, const HugeVariant& b) { return a <= b; });
}

xstd::XString XCellVarRange::fmt(XFormatRule rule) const
{
    if (isInvalid())
        return "null";
    HugeVariant scratch;
    return referenced(scratch).fmt(rule);
}

xstd::XString XCellVarRange::toString() const
{
    if (isInvalid())
        return "null";
    // Only a reference that is not to a single cell goes through referenced(); a single cell gives
    // its own value text directly.
    if (!m_range.ref.isCellRef()) {
        HugeVariant scratch;
        return referenced(scratch).toString();
    }
    const XCell* cell = m_range.cell();
    // A place without a cell prints "null" here, while the member "text" answers an empty string
    // for it.
    return cell ? cell->valueText() : xstd::XString("null");
}

namespace {

// The kind of a call argument: the first end's kind of a range value that
// does not act as null, else 1.
uint8_t argKind(const HugeVariant& a)
{
    // For a plain number r is null, and the && stops before r is used. A plain number and a range
    // over an empty cell thus both count as CRK_CELL, which lets exec tell only real row and
    // column references apart.
    const XCellRange* r = XCellVarRange::rangeOf(a);
    return r && !a.isNull() ? r->ref.from.kind() : static_cast<uint8_t>(CRK_CELL);
}

// An index as a 64-bit number; one too large for that stays outside any
// rectangle.
int64_t argIndex(const HugeVariant& a)
{
    // The test comes before toInt64 so that it is never handed a number it cannot hold. The limit
    // is a little strict: 2^62 - 1 has 62 bits and passes, 2^62 has 63 and already becomes
    // INT64_MAX.
    const HugeInteger n = a.toHugeInteger();
    if (n.bitLength() > 62)
        return n.isNegative() ? INT64_MIN : INT64_MAX;
    return n.toInt64();
}

}  // namespace

void XCellVarRange::exec(HugeVariant& result, const HugeVariant* args, int argc) const
{
    if (isInvalid()) {
        result = XCellVarError::make(refError, XCellRange::kInvalidText);
        return;
    }
    // Has to precede the reads of args[0] and args[1]. As validity is tested first, an invalid
    // range called with a wrong number of arguments reports the refError.
    if (argc != 2) {
        result = XCellVarError::make(valueError, "here should 2 args");
        return;
    }
    const uint8_t k0 = argKind(args[0]), k1 = argKind(args[1]);
    int64_t i = argIndex(args[0]), j = argIndex(args[1]);
    // Lets the caller name the column first: a row argument ends up in i and a column argument in
    // j. A column of index 4 followed by a plain 2 is swapped to i = 2, j = 4, and so is a plain
    // number followed by a row. A first argument of kind CRK_ROW, two of the same kind, or a plain
    // number followed by a column stay as they are.
    if (k0 != k1 && k0 != CRK_ROW && (k1 == CRK_ROW || k0 == CRK_COL))
        std::swap(i, j);
    // The indexes are not checked against the rectangle here; valueAt gets them as they are, the
    // clamped extremes included.
    m_range.valueAt(result, i, j);
}

// Expects a valid range, which callMethod has made sure of. The names tested here must cover the
// ones the method list gives the range, except "value".
void XCellVarRange::member(HugeVariant& result, const std::string& name) const
{
    // Every member but the text answers with the reference's place or a
    // cell's script, which a structure edit can change while every value
    // stays: the cell that reads one is not steady (XCell::isSteady).
    if (name != "text")
        XScriptEnv_base::noteUnsteady();
    const XCellRangeRef& ref = m_range.ref;
    const XCellRef& f = ref.from;
    const XCellRef& t = ref.to;
    if (name == "name") {
        result = HugeVariant(ref.toString(false));
    } else if (name == "height") {
        // Both ends count, so rows 2 to 5 give 5 - 2 + 1 = 4 and a single row gives 1. The cast on
        // the first term makes the whole sum 64-bit.
        result = HugeVariant(int64_t(t.row()) - f.row() + 1);
    } else if (name == "width") {
        result = HugeVariant(int64_t(t.col()) - f.col() + 1);
    } else if (name == "top") {
        // The four edges are the stored indexes, with nothing added for display.
        result = HugeVariant(int64_t(f.row()));
    } else if (name == "left") {
        result = HugeVariant(int64_t(f.col()));
    } else if (name == "bottom") {
        result = HugeVariant(int64_t(t.row()));
    } else if (name == "right") {
        result = HugeVariant(int64_t(t.col()));
    } else if (name == "text") {
        const XCell* cell = m_range.cell();
        result = HugeVariant(cell ? cell->valueText() : xstd::XString());
    } else if (name == "code") {
        const XCell* cell = m_range.cell();
        // The read is noted on the cell that is read, in addition to the unsteady mark set above;
        // without a cell there is nothing to note and the answer is an empty text.
        if (cell)
            cell->noteCodeRead();
        result = HugeVariant(cell ? cell->scriptText(false) : xstd::XString());
    } else {
        // A name the method list gives the range but this table lacks.
        throw std::logic_error("the range has no member " + name);
    }
}

void XCellVarRange::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                               int argc) const
{
    // Comes before the names are looked at, so even "name" or "top" of an invalid range answers
    // the refError.
    if (isInvalid()) {
        result = XCellVarError::make(refError, XCellRange::kInvalidText);
        return;
    }
    // The range's own names; every other name is the referenced value's.
    if (HugeMethodList::owns(HugeMethodKind::Range, name) && name != "value") {
        // "value" is kept out of this branch because member() has no case for it and would throw.
        // Arguments given with a range name are ignored.
        member(result, name);
        return;
    }
    HugeVariant scratch;
    // A null value has no method called on it: for names other than "value", result then stays as
    // the caller passed it in.
    const HugeVariant& v = referenced(scratch);
    if (name == "value")
        result = HugeVariant(v);
    else if (!v.isNull())
        result = v.callMethod(name, args, argc);
}

}  // namespace huge
