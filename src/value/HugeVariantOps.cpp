// Operators of the value handle. The handle does no arithmetic: it picks the
// kind that runs an operation (the operand with the larger type id, the left
// one on a tie), which receives both operands in script order and converts
// the other one itself. A null-acting left operand is answered by fixed rules.

#include "HugeVariant.h"

namespace huge {

namespace {

typedef void (HugeVar::*BinarySlot)(HugeVariant&, const HugeVariant&, const HugeVariant&) const;
typedef void (HugeVar::*ShiftSlot)(HugeVariant&, const HugeVariant&) const;
typedef bool (HugeVar::*CompareSlot)(const HugeVariant&, const HugeVariant&) const;

// The kind that runs a two-operand operation whose left operand is not
// null-acting. Its id is its kind's own: asking the handle would ask the
// kind whether it is null again, which for a range reads its cell again.
const HugeVar* runner(const HugeVariant& l, const HugeVariant& r)
{
    return l.kind()->typeId() < r.typeId() ? r.kind() : l.kind();
}

HugeVariant binary(BinarySlot slot, const HugeVariant& l, const HugeVariant& r)
{
    HugeVariant result;
    (runner(l, r)->*slot)(result, l, r);
    return result;
}

}  // namespace

const HugeVar* HugeVariant::runnerOf(const HugeVariant& l, const HugeVariant& r) { return runner(l, r); }

HugeVariant HugeVariant::operator+(const HugeVariant& r) const
{
    return isNull() ? r.copy() : binary(&HugeVar::add, *this, r);
}

HugeVariant HugeVariant::operator-(const HugeVariant& r) const
{
    return isNull() ? r.neg() : binary(&HugeVar::sub, *this, r);
}

HugeVariant HugeVariant::operator*(const HugeVariant& r) const
{
    return isNull() ? HugeVariant() : binary(&HugeVar::mul, *this, r);
}

HugeVariant HugeVariant::operator/(const HugeVariant& r) const
{
    return isNull() ? HugeVariant() : binary(&HugeVar::div, *this, r);
}

HugeVariant HugeVariant::operator%(const HugeVariant& r) const
{
    return isNull() ? HugeVariant() : binary(&HugeVar::per, *this, r);
}

HugeVariant HugeVariant::pow(const HugeVariant& r) const
{
    return isNull() ? HugeVariant() : binary(&HugeVar::pow, *this, r);
}

HugeVariant HugeVariant::operator|(const HugeVariant& r) const
{
    return isNull() ? r.copy() : binary(&HugeVar::bitOr, *this, r);
}

HugeVariant HugeVariant::operator&(const HugeVariant& r) const
{
    return isNull() ? HugeVariant() : binary(&HugeVar::bitAnd, *this, r);
}

HugeVariant HugeVariant::bitXor(const HugeVariant& r) const
{
    return isNull() ? r.copy() : binary(&HugeVar::bitXor, *this, r);
}

HugeVariant HugeVariant::operator>>(const HugeVariant& count) const
{
    HugeVariant result;
    if (!isNull())
        m_var->shr(result, count);
    return result;
}

HugeVariant HugeVariant::operator<<(const HugeVariant& count) const
{
    HugeVariant result;
    if (!isNull())
        m_var->shl(result, count);
    return result;
}

HugeVariant HugeVariant::neg() const
{
    HugeVariant result;
    if (!isNull())
        m_var->neg(result);
    return result;
}

HugeVariant HugeVariant::bitNot() const
{
    HugeVariant result;
    if (!isNull())
        m_var->bitNot(result);
    return result;
}

bool HugeVariant::operator==(const HugeVariant& r) const
{
    return isNull() ? r.isZero() : runner(*this, r)->equ(*this, r);
}

bool HugeVariant::operator!=(const HugeVariant& r) const
{
    return isNull() ? !r.isZero() : !runner(*this, r)->equ(*this, r);
}

bool HugeVariant::operator>(const HugeVariant& r) const
{
    return isNull() ? false : runner(*this, r)->greate(*this, r);
}

bool HugeVariant::operator<(const HugeVariant& r) const
{
    return isNull() ? false : runner(*this, r)->less(*this, r);
}

bool HugeVariant::operator>=(const HugeVariant& r) const
{
    return isNull() ? r.isNull() : runner(*this, r)->greate_equ(*this, r);
}

bool HugeVariant::operator<=(const HugeVariant& r) const
{
    return isNull() ? r.isNull() : runner(*this, r)->less_equ(*this, r);
}

// Compound forms: no null-left rule; the result is assigned through a
// reference the left operand holds. A failing slot leaves the operand as it was.
namespace {

void compound(BinarySlot slot, HugeVariant& l, const HugeVariant& r)
{
    const HugeVar* kind;
    if (l.typeId() < r.typeId())
        kind = r.kind();
    else if (l.kind())
        kind = l.kind();
    else
        return;  // null with a null-acting right operand stays null
    HugeVariant result;
    (kind->*slot)(result, l, r);
    l = std::move(result);
}

void compoundShift(ShiftSlot slot, HugeVariant& l, const HugeVariant& count)
{
    if (l.isNull())
        return;
    HugeVariant result;
    (l.kind()->*slot)(result, count);
    l = std::move(result);
}

}  // namespace

HugeVariant& HugeVariant::operator+=(const HugeVariant& r) { compound(&HugeVar::add, *this, r); return *this; }
HugeVariant& HugeVariant::operator-=(const HugeVariant& r) { compound(&HugeVar::sub, *this, r); return *this; }
HugeVariant& HugeVariant::operator*=(const HugeVariant& r) { compound(&HugeVar::mul, *this, r); return *this; }
HugeVariant& HugeVariant::operator/=(const HugeVariant& r) { compound(&HugeVar::div, *this, r); return *this; }
HugeVariant& HugeVariant::operator%=(const HugeVariant& r) { compound(&HugeVar::per, *this, r); return *this; }
HugeVariant& HugeVariant::operator^=(const HugeVariant& r) { compound(&HugeVar::pow, *this, r); return *this; }
HugeVariant& HugeVariant::operator>>=(const HugeVariant& c) { compoundShift(&HugeVar::shr, *this, c); return *this; }
HugeVariant& HugeVariant::operator<<=(const HugeVariant& c) { compoundShift(&HugeVar::shl, *this, c); return *this; }

}  // namespace huge
