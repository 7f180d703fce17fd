// The time kind and the handle's time constructor.

#include "HugeVarTime.h"

#include <cstring>
#include <ctime>

#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"
#include "XBase58.h"
#include "XRadix.h"

namespace huge {

static_assert(HugeVariant::kindUnits<HugeVarTime>() == 2, "a time kind is the table pointer and the tick count");
static_assert(alignof(HugeVarTime) <= 8, "a time kind fits the pool's 8-byte alignment");

HugeVariant::HugeVariant(const xstd::XTime& t) : HugeVariant(make<HugeVarTime>(t)) {}
// Assigning a fresh handle replaces whatever kind this one held before.
HugeVariant& HugeVariant::setTime(const xstd::XTime& t) { return *this = HugeVariant(t); }

namespace {

// Times compare only with times: another operand converts to null, and the
// typed access of null fails with "null is not time".
struct Ticks
{
    HugeVariant lHolder, rHolder;
    int64_t l, r;

    Ticks(const HugeVariant& left, const HugeVariant& right)
    {
        const EHugeVarType lt = left.typeId(), rt = right.typeId();
        // Operands of the same kind are read in place. Otherwise one side is converted: left if it
        // is not a time, else right. The ticks are copied into l and r, so the comparisons work on
        // plain 64-bit integers.
        if (lt == rt) {
            l = left.asTime_().ticks();
            r = right.asTime_().ticks();
        } else if (lt != VT_TIME) {
            lHolder = left.asType(VT_TIME);
            l = lHolder.asTime_().ticks();
            r = right.asTime_().ticks();
        } else {
            rHolder = kindhelp::kindAsType(right, VT_TIME);
            l = left.asTime_().ticks();
            r = rHolder.asTime_().ticks();
        }
    }
};

}  // namespace

HugeVarTime::~HugeVarTime() = default;

HugeVar& HugeVarTime::clear()
{
    // The value returns to a default-constructed time, but the kind stays a time and isNull()
    // still answers false.
    m_time = xstd::XTime();
    return *this;
}

EHugeVarType HugeVarTime::typeId() const { return VT_TIME; }
const std::type_info& HugeVarTime::typeInfo() const { return typeid(xstd::XTime); }
xstd::XString HugeVarTime::typeName() const { return "time"; }
size_t HugeVarTime::sizeOf() const { return sizeof(HugeVarTime); }
bool HugeVarTime::isNull() const { return false; }
// Whole seconds decide here, not ticks: a time whose toSecs() is 0 counts as zero whatever its
// fraction.
bool HugeVarTime::isZero() const { return m_time.toSecs() == 0; }
void* HugeVarTime::valuePtr() const { return const_cast<xstd::XTime*>(&m_time); }

std::vector<uint8_t> HugeVarTime::toData() const
{
    // The unsigned cast keeps the bit pattern of a negative count and makes the right shifts below
    // fill with zeros.
    const uint64_t t = static_cast<uint64_t>(m_time.ticks());
    std::vector<uint8_t> bytes(8);
    // The low byte goes first whatever the byte order of the machine: 258 ticks (0x0102) give 2, 1
    // and six zeros.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(t >> (8 * i));
    return bytes;
}

HugeVariant HugeVarTime::copy() const { return HugeVariant::make<HugeVarTime>(m_time); }
// Moving is a plain copy, so the source keeps its time.
HugeVariant HugeVarTime::move() { return copy(); }

HugeVariant HugeVarTime::asType(int id) const
{
    // Only VT_INT yields the seconds; every other id gives the integer 0, not null.
    return HugeVariant(id == VT_INT ? m_time.toSecs() : int64_t(0));
}

int64_t HugeVarTime::asInt64() const { return m_time.toSecs(); }
double HugeVarTime::asDouble() const { return static_cast<double>(m_time.toSecs()); }

void HugeVarTime::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args, int argc) const
{
    if (!HugeMethodList::owns(HugeMethodKind::Time, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    const int64_t secs = m_time.toSecs();
    // The calendar fields are computed on call, so the names that need only tick arithmetic skip
    // that conversion.
    auto fields = [&] { return m_time.toTm(); };
    // struct tm counts years from 1900 and months from 0, hence the corrections: a tm_year of 124
    // is 2024. Its weekday is passed on as it is, with 0 for Sunday. The singular sub-second names
    // give the remainder within the next larger unit, while "microseconds" gives the full count.
    // With 1234567 microseconds in total, "millisecond" is 1234 - 1000 * 1 = 234 and "microsecond"
    // is 1234567 - 1000 * 1234 = 567.
    if (name == "year")
        result = HugeVariant(static_cast<int64_t>(fields().tm_year) + 1900);
    else if (name == "month")
        result = HugeVariant(fields().tm_mon + 1);
    else if (name == "day")
        result = HugeVariant(fields().tm_mday);
    else if (name == "week")
        result = HugeVariant(fields().tm_wday);
    else if (name == "hour")
        result = HugeVariant(fields().tm_hour);
    else if (name == "minute")
        result = HugeVariant(fields().tm_min);
    else if (name == "second")
        result = HugeVariant(fields().tm_sec);
    else if (name == "microsecond")
        result = HugeVariant(m_time.toUsecs() - 1000 * m_time.toMsecs());
    else if (name == "microseconds")
        result = HugeVariant(m_time.toUsecs());
    else if (name == "millisecond")
        result = HugeVariant(m_time.toMsecs() - 1000 * secs);
    else
        HugeVar::callMethod(result, name, args, argc);
}

bool HugeVarTime::equ(const HugeVariant& left, const HugeVariant& right) const
{
    // The comparisons use full tick resolution, so two times within the same second can still
    // differ.
    Ticks t(left, right);
    return t.l == t.r;
}

bool HugeVarTime::greate(const HugeVariant& left, const HugeVariant& right) const
{
    Ticks t(left, right);
    return t.l > t.r;
}

bool HugeVarTime::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Ticks t(left, right);
    return t.l >= t.r;
}

bool HugeVarTime::less(const HugeVariant& left, const HugeVariant& right) const
{
    Ticks t(left, right);
    return t.l < t.r;
}

bool HugeVarTime::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    Ticks t(left, right);
    return t.l <= t.r;
}

xstd::XString HugeVarTime::fmt(XFormatRule rule) const
{
    // The radix forms encode the eight bytes of toData(), low byte first, and not the tick count
    // as a number: for a count of 1 the byte 01 comes before seven zero bytes.
    const std::vector<uint8_t> b = toData();
    const std::string raw(b.begin(), b.end());
    switch (rule.radix) {
    case 2:
        return xstd::toBinString(raw);
    case 8:
        return xstd::toOctString(raw);
    case 16:
        return xstd::toHexString(raw);
    case 58:
        return xstd::toBase58(raw);
    case 64:
        return xstd::toBase64(raw);
    // Any other radix falls back to the readable time text.
    default:
        return toString();
    }
}

xstd::XString HugeVarTime::toString() const { return m_time.toString(); }

}  // namespace huge
