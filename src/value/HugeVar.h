#pragma once
// The value protocol.
//
// Every value a script or a cell computes with is one object of a kind
// derived from HugeVar, built in place in a pooled block that a value handle
// (HugeVariant) owns. HugeVar is the whole protocol: 58 virtual operations in
// a fixed slot order. The base answers the queries as the null value does,
// answers callMethod with the method table every kind shares, and throws
// "<typeName> is not suport <operation>" for everything else; a kind
// overrides what it offers.
//
// Two-operand slots (add .. bitXor, equ .. less_equ) take both operands in
// script order: the handle calls them on the kind of the operand with the
// larger type id (the left one on a tie), which is one of the two operands.
// Value-producing slots that the handle calls with a result (neg, shifts,
// arithmetic, bit operations, exec, callMethod) fill a fresh null handle.
//
// Never add, remove or reorder a virtual: the slot order is the protocol.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <typeinfo>
#include <vector>

#include "XFormatRule.h"
#include "XString.h"

namespace huge {

class HugeVariant;

// Type ids. They order the operands of the two-operand operations, name the
// target of asType, and guard the typed accessors. Byte data shares id 1
// with booleans; a reference answers its target's id; 12 is not used.
enum EHugeVarType : int32_t
{
    VT_NULL = 0,
    VT_BOOL = 1,
    VT_INT = 2,
    VT_FLOAT = 3,
    VT_IMAG = 4,
    VT_MOD = 5,
    VT_TIME = 6,
    VT_STRING = 7,
    VT_FUNC = 8,
    VT_CLOSURE = 9,
    VT_CELLRANGE = 10,
    VT_MODELER = 11,
    VT_CELLERROR = 13,
};

class HugeVar
{
public:
    HugeVar() noexcept = default;
    HugeVar(const HugeVar&) noexcept = default;
    HugeVar& operator=(const HugeVar&) noexcept = default;

    // ---- identity and queries (slots 0 to 14) ---------------------------
    /* 0 */ virtual ~HugeVar();
    // Empties the payload in place and releases what it held.
    /* 1 */ virtual HugeVar& clear();
    /* 2 */ virtual EHugeVarType typeId() const;
    /* 3 */ virtual const std::type_info& typeInfo() const;
    /* 4 */ virtual xstd::XString typeName() const;
    /* 5 */ virtual size_t sizeOf() const;
    /* 6 */ virtual bool isNull() const;
    /* 7 */ virtual bool isZero() const;
    /* 8 */ virtual bool isRef() const;
    /* 9 */ virtual bool isNegative() const;
    /* 10 */ virtual bool isCellRange() const;
    /* 11 */ virtual bool isClosure() const;
    /* 12 */ virtual HugeVariant* refTarget() const;
    // Address of the payload; callers test typeId first.
    /* 13 */ virtual void* valuePtr() const;
    /* 14 */ virtual std::vector<uint8_t> toData() const;

    // ---- calls, copies, conversions (slots 15 to 21) -----------------------
    // args points at argc consecutive values; it is null when argc is 0.
    /* 15 */ virtual void exec(HugeVariant& result, const HugeVariant* args, int argc) const;
    /* 16 */ virtual void callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                                     int argc) const;
    /* 17 */ virtual HugeVariant copy() const;
    // Hands the payload to a new handle and leaves this kind empty (the kinds
    // without anything to take over copy).
    /* 18 */ virtual HugeVariant move();
    // This value as the kind of type id `id`; the null value where the kind
    // has no such conversion.
    /* 19 */ virtual HugeVariant asType(int id) const;
    /* 20 */ virtual int64_t asInt64() const;
    /* 21 */ virtual double asDouble() const;

    // ---- arithmetic and bits (slots 22 to 34) ---------------------------------
    /* 22 */ virtual void neg(HugeVariant& result) const;
    /* 23 */ virtual void shr(HugeVariant& result, const HugeVariant& count) const;
    /* 24 */ virtual void shl(HugeVariant& result, const HugeVariant& count) const;
    /* 25 */ virtual void add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 26 */ virtual void sub(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 27 */ virtual void mul(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 28 */ virtual void div(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 29 */ virtual void per(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 30 */ virtual void pow(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 31 */ virtual void bitNot(HugeVariant& result) const;
    /* 32 */ virtual void bitOr(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 33 */ virtual void bitAnd(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;
    /* 34 */ virtual void bitXor(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const;

    // ---- elementary functions (slots 35 to 49) --------------------------------
    /* 35 */ virtual HugeVariant sin() const;
    /* 36 */ virtual HugeVariant cos() const;
    /* 37 */ virtual HugeVariant tan() const;
    /* 38 */ virtual HugeVariant asin() const;
    /* 39 */ virtual HugeVariant acos() const;
    /* 40 */ virtual HugeVariant atan() const;
    /* 41 */ virtual HugeVariant sinh() const;
    /* 42 */ virtual HugeVariant cosh() const;
    /* 43 */ virtual HugeVariant tanh() const;
    /* 44 */ virtual HugeVariant asinh() const;
    /* 45 */ virtual HugeVariant acosh() const;
    /* 46 */ virtual HugeVariant atanh() const;
    /* 47 */ virtual HugeVariant exp() const;
    /* 48 */ virtual HugeVariant ln() const;
    /* 49 */ virtual HugeVariant log(const HugeVariant& base) const;

    // ---- comparisons (slots 50 to 54) -------------------------------------------
    /* 50 */ virtual bool equ(const HugeVariant& left, const HugeVariant& right) const;
    /* 51 */ virtual bool greate(const HugeVariant& left, const HugeVariant& right) const;
    /* 52 */ virtual bool greate_equ(const HugeVariant& left, const HugeVariant& right) const;
    /* 53 */ virtual bool less(const HugeVariant& left, const HugeVariant& right) const;
    /* 54 */ virtual bool less_equ(const HugeVariant& left, const HugeVariant& right) const;

    // ---- text (slots 55 to 57) ------------------------------------------------------
    // "0x" and hexadecimal digits; with n > 0 and a longer text, "0x" and the
    // last 2n digits (n bytes).
    /* 55 */ virtual xstd::XString hex(int n) const;
    /* 56 */ virtual xstd::XString fmt(XFormatRule rule) const;
    /* 57 */ virtual xstd::XString toString() const;

    // The two-operand arithmetic slots (add .. pow), and the text that the
    // base raises after the kind's name when a kind lacks one of them
    // (" is not suport add(+)").
    enum Arith : uint8_t { kAdd, kSub, kMul, kDiv, kPer, kPow };
    static const char* refusalText(Arith slot);

protected:
    // Throws std::runtime_error(typeName() + what); `what` starts with a blank,
    // for example " is not suport add(+)".
    [[noreturn]] void unsupported(const char* what) const;
};

// Writes the kind's text under the default display rule.
std::ostream& operator<<(std::ostream& os, const HugeVar& v);

}  // namespace huge
