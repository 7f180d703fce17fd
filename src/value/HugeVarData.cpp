/*
 * Keeps an owned byte vector and serves slicing, joining, ordering and text from it. Calls and the
 * mid and subdata methods share one path from exec through sliceByArgs to slice: the first deals
 * with missing arguments, the second settles the length and the last checks the start. Joining and
 * comparing read both operand handles through toData() instead, so the receiver's own bytes are
 * not consulted there.
 */
#include "HugeVarData.h"

#include <algorithm>
#include <stdexcept>

#include "HugeMethodList.h"
#include "HugeVarBool.h"
#include "HugeVarKindHelp.h"
#include "HugeVariant.h"
#include "XBase58.h"
#include "XRadix.h"

namespace huge {

static_assert(sizeof(HugeVarData) % 8 == 0, "a data kind fills whole 8-byte pool units");

namespace {

typedef std::vector<uint8_t> Bytes;

// The bytes from index p on, l of them (l < 0: to the end). A start before
// the first byte or past the end fails before any byte is read, as a text's
// substr does ("invalid string position").
Bytes slice(const Bytes& b, int64_t p, int64_t l)
{
    const int64_t size = static_cast<int64_t>(b.size());
    // A start equal to the size is allowed and gives empty data: with 5 bytes, 5 passes and 6
    // throws.
    if (p < 0 || p > size)
        throw std::out_of_range("invalid data position");
    // A length of 0 or more is not checked here, so the caller must ensure p + l <= size;
    // sliceByArgs does so before it passes one.
    const int64_t end = l < 0 ? size : p + l;
    return Bytes(b.begin() + p, b.begin() + end);
}

// A call d(p) or d(p, l), and the methods "mid" and "subdata" with arguments.
Bytes sliceByArgs(const Bytes& b, const HugeVariant* args, int argc)
{
    // Needs argc >= 1, which exec ensures by answering a call without arguments itself.
    const int64_t p64 = args[0].asInt64();
    if (argc == 1)
        return slice(b, p64, -1);
    // With two arguments both are cut to signed 32 bits, whereas a lone start keeps all 64:
    // 4294967298 reads as 2 here. The sum p + l below is formed in 64 bits and cannot overflow.
    const int64_t p = static_cast<int32_t>(static_cast<uint32_t>(p64));
    const int64_t l = static_cast<int32_t>(static_cast<uint32_t>(args[1].asInt64()));
    // This comes before the start is checked, so a length of 0 gives empty data even for a start
    // past the end.
    if (l <= 0)
        return Bytes();
    const int64_t size = static_cast<int64_t>(b.size());
    // With 5 bytes, (1, 3) gives bytes 1 to 3, while (3, 10) would end at 13 and falls through to
    // everything from 3 on. A negative start throws in slice on either path.
    if (p + l >= 0 && p + l <= size)
        return slice(b, p, l);
    return slice(b, p, -1);
}

xstd::XString hexText(const uint8_t* p, size_t n)
{
    return "0x" + xstd::toHexString(p, static_cast<uint32_t>(n));
}

}  // namespace

HugeVarData::~HugeVarData() = default;

HugeVar& HugeVarData::clear()
{
    // Swapping with a temporary frees the buffer; vector::clear() would keep its capacity.
    Bytes().swap(m_bytes);
    return *this;
}

EHugeVarType HugeVarData::typeId() const { return VT_BOOL; }
const std::type_info& HugeVarData::typeInfo() const { return typeid(std::vector<unsigned char>); }
xstd::XString HugeVarData::typeName() const { return "data"; }
size_t HugeVarData::sizeOf() const { return sizeof(HugeVarData); }
bool HugeVarData::isNull() const { return m_bytes.empty(); }
bool HugeVarData::isZero() const { return m_bytes.empty(); }
void* HugeVarData::valuePtr() const { return const_cast<Bytes*>(&m_bytes); }
std::vector<uint8_t> HugeVarData::toData() const { return m_bytes; }
HugeVariant HugeVarData::copy() const { return HugeVariant::make<HugeVarData>(m_bytes); }
HugeVariant HugeVarData::move() { return HugeVariant::make<HugeVarData>(m_bytes); }

void HugeVarData::exec(HugeVariant& result, const HugeVariant* args, int argc) const
{
    if (argc < 1)
        result = copy();
    else
        result = HugeVariant(sliceByArgs(m_bytes, args, argc));
}

void HugeVarData::callMethod(HugeVariant& result, const std::string& name, const HugeVariant* args,
                             int argc) const
{
    if (!HugeMethodList::owns(HugeMethodKind::Data, name)) {
        HugeVar::callMethod(result, name, args, argc);
        return;
    }
    const uint64_t size = m_bytes.size();
    if (name == "size") {
        result = HugeVariant(static_cast<int64_t>(size));
    } else if (name == "mid" || name == "subdata") {
        exec(result, args, argc);
    } else if (name == "left" || name == "right") {
        // A negative count reads as larger than any size: the whole data.
        const uint64_t n = argc < 1 ? size : static_cast<uint64_t>(args[0].asInt64());
        // Past this test n is below the size, so the iterator arithmetic stays in range: of 5
        // bytes, right(2) takes the last two and left(0) takes none.
        if (n >= size)
            result = copy();
        else if (name == "left")
            result = HugeVariant(Bytes(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(n)));
        else
            result = HugeVariant(Bytes(m_bytes.end() - static_cast<ptrdiff_t>(n), m_bytes.end()));
    } else if (name == "reverse") {
        result = HugeVariant(Bytes(m_bytes.rbegin(), m_bytes.rend()));
    } else {
        // Catches a name the list gives to this kind but no branch above answers; the base then
        // accepts or refuses it.
        HugeVar::callMethod(result, name, args, argc);
    }
}

HugeVariant HugeVarData::asType(int id) const
{
    // Presence of bytes decides, not their value: a single zero byte converts to true.
    if (id == VT_BOOL)
        return HugeVariant(!m_bytes.empty());
    if (id == VT_STRING)
        return HugeVariant(toString());
    return HugeVariant();
}

void HugeVarData::add(HugeVariant& result, const HugeVariant& left, const HugeVariant& right) const
{
    Bytes joined = left.toData();
    const Bytes tail = right.toData();
    // The lengths are checked before joined grows, and result is assigned last, after the join has
    // succeeded.
    kindhelp::checkJoinedLength(joined.size(), tail.size());
    joined.insert(joined.end(), tail.begin(), tail.end());
    result = HugeVariant(std::move(joined));
}

namespace {

// The strict order behind the four order comparisons, which swap the operands or negate it: a >= b
// is "not a < b". The first differing byte decides, so 01 ff is less than 02.
bool bytesLess(const Bytes& a, const Bytes& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

bool HugeVarData::equ(const HugeVariant& left, const HugeVariant& right) const
{
    return left.toData() == right.toData();
}

bool HugeVarData::greate(const HugeVariant& left, const HugeVariant& right) const
{
    return bytesLess(right.toData(), left.toData());
}

bool HugeVarData::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    return !bytesLess(left.toData(), right.toData());
}

bool HugeVarData::less(const HugeVariant& left, const HugeVariant& right) const
{
    return bytesLess(left.toData(), right.toData());
}

bool HugeVarData::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    return !bytesLess(right.toData(), left.toData());
}

xstd::XString HugeVarData::hex(int n) const
{
    if (m_bytes.empty())
        return xstd::XString();
    // A limit keeps the leading bytes: 01 02 03 with n = 2 gives 0x0102. Zero, a negative n or one
    // not below the size shows them all.
    const size_t count = n > 0 && static_cast<size_t>(n) < m_bytes.size() ? static_cast<size_t>(n) : m_bytes.size();
    return hexText(m_bytes.data(), count);
}

xstd::XString HugeVarData::fmt(XFormatRule rule) const
{
    if (m_bytes.empty())
        return xstd::XString();
    const uint8_t* first = m_bytes.data();
    const uint8_t* last = first + m_bytes.size();
    const uint32_t n = static_cast<uint32_t>(m_bytes.size());
    // The prefix is added after breakMantissa, so the rule works on the digits alone. Base 58 and
    // 64 carry no prefix, and any other radix, 10 included, shows hexadecimal.
    switch (rule.radix) {
    case 2:
        return "0b" + rule.breakMantissa(xstd::toBinString(first, n));
    case 8:
        return "0c" + rule.breakMantissa(xstd::toOctString(first, static_cast<int32_t>(n)));
    case 58:
        return rule.breakMantissa(xstd::toBase58(first, last));
    case 64:
        return rule.breakMantissa(xstd::toBase64(first, last));
    default:
        return "0x" + rule.breakMantissa(xstd::toHexString(first, n));
    }
}

xstd::XString HugeVarData::toString() const
{
    return m_bytes.empty() ? xstd::XString() : hexText(m_bytes.data(), m_bytes.size());
}

}  // namespace huge
