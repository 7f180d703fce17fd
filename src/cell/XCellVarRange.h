#pragma once
// huge::XCellVarRange: the range value (type id 10), what a reference word
// evaluates to while a cell script runs.
//
// In every operation it stands for the value the reference reads (the
// first-end cell's value, or the number of an r:, c: or n: reference),
// computed afresh at each use; it adds the call form r(i, j), which reads
// any cell of the rectangle, and members such as height() and text().
//
// The value holds a copy of the bound reference, not a pointer into the
// cell's list: a range value kept by a closure, or by another cell's value,
// stays sound after the list, or the cell, that it came from is gone. It
// reads the table it names, which must outlive it.
//
// A broken reference makes the value invalid: it then acts as null, gives
// null, 0, false or "null", and its call and members give the cell error
// refError "range is invalied".

#include "HugeVar.h"
#include "HugeVariant.h"
#include "XCellRange.h"

namespace huge {

class XCellVarRange : public HugeVar
{
public:
    explicit XCellVarRange(const XCellRange& range) : m_range(range) {}
    XCellVarRange(const XCellVarRange& o) : HugeVar(), m_range(o.m_range) {}
    ~XCellVarRange() override;

    // A value handle holding a range value over a copy of the reference.
    static HugeVariant make(const XCellRange& range);
    // The bound reference of a value that holds a range value, else null.
    static const XCellRange* rangeOf(const HugeVariant& v);

    const XCellRange& range() const { return m_range; }
    bool isInvalid() const { return m_range.ref.isBroken(); }
    // The value that a two-operand operation run by the range takes in the
    // range's place (read afresh), or null for a broken reference, with
    // which it gives null.
    const HugeVariant* standsFor(HugeVariant& scratch) const { return isInvalid() ? nullptr : &referenced(scratch); }

    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    bool isCellRange() const override;
    // The address of the bound reference (an XCellRange).
    void* valuePtr() const override;
    std::vector<uint8_t> toData() const override;
    void exec(HugeVariant& result, const HugeVariant* args, int argc) const override;
    void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                    int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    int64_t asInt64() const override;
    double asDouble() const override;

    void neg(HugeVariant& result) const override;
    void shr(HugeVariant& result, const HugeVariant& count) const override;
    void shl(HugeVariant& result, const HugeVariant& count) const override;
    void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitNot(HugeVariant& result) const override;
    void bitOr(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitAnd(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;
    void bitXor(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const override;

    HugeVariant sin() const override;
    HugeVariant cos() const override;
    HugeVariant tan() const override;
    HugeVariant asin() const override;
    HugeVariant acos() const override;
    HugeVariant atan() const override;
    HugeVariant sinh() const override;
    HugeVariant cosh() const override;
    HugeVariant tanh() const override;
    HugeVariant asinh() const override;
    HugeVariant acosh() const override;
    HugeVariant atanh() const override;
    HugeVariant exp() const override;
    HugeVariant ln() const override;
    HugeVariant log(const HugeVariant& base) const override;

    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;

    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

private:
    // The referenced value, without a copy where a cell holds it.
    const HugeVariant& referenced(HugeVariant& scratch) const { return m_range.valueRef(scratch); }
    // Whether the operand is this value (also through a reference to it).
    bool isSelf(const HugeVariant& v) const { return v.kind() && v.kind()->valuePtr() == &m_range; }
    // (referenced OP right) or (left OP referenced), by the operand rule.
    template <class Op>
    void binary(HugeVariant& result, const HugeVariant& left, const HugeVariant& right, Op op) const;
    template <class Op>
    bool compare(const HugeVariant& left, const HugeVariant& right, Op op) const;
    template <class Fn>
    HugeVariant unary(Fn fn) const;
    void member(HugeVariant& result, const std::string& name) const;

    XCellRange m_range;
};

}  // namespace huge
