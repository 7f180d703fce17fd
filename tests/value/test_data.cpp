// The byte-data kind: slicing, methods, concatenation, order and text forms.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "HugeVarData.h"
#include "HugeVariant.h"
#include "python_ref.h"
#include "value_test_util.h"

using huge::HugeVariant;
using valuetest::bytes;
using valuetest::data;

namespace {

// Checks the byte-data kind behind HugeVariant: slices, named methods, joining, order, radix
// texts, conversions, and the way empty data acts as null. The helpers call and method turn plain
// integers into argument handles, so one table row can be tried through exec and through the named
// methods. The radix texts are checked against a Python script, which shares no code with the kind
// under test. Failing calls are compared by their whole error text, and several tests check
// afterwards that the operand kept its bytes.
typedef std::vector<uint8_t> Bytes;

// Five different bytes, so a slice with a wrong start or length can't match by chance. Being
// const, the vector can't be moved from by the tests that share it.
const Bytes kFive = {1, 2, 3, 4, 5};

// Runs the slice through exec, with a start and an optional count. The numbers travel as doubles,
// which hold integers exactly up to 2^53, so the positions near 2^40 used below arrive unchanged.
HugeVariant call(const HugeVariant& d, std::initializer_list<int64_t> args)
{
    std::vector<HugeVariant> a;
    for (int64_t v : args)
        a.emplace_back(static_cast<double>(v));  // the float kind's asInt64 reads them
    // What data() returns for an empty vector is unspecified, so a call without arguments passes
    // nullptr explicitly.
    return d.exec(a.empty() ? nullptr : a.data(), static_cast<int>(a.size()));
}

// The same argument handling for a method called by name. The result's kind depends on the method:
// mid gives data, size an integer.
HugeVariant method(const HugeVariant& d, const char* name, std::initializer_list<int64_t> args)
{
    std::vector<HugeVariant> a;
    for (int64_t v : args)
        a.emplace_back(static_cast<double>(v));
    return d.callMethod(name, a.empty() ? nullptr : a.data(), static_cast<int>(a.size()));
}

}  // namespace

TEST(DataKind, Slices)
{
    const HugeVariant d(kFive);
    struct Case
    {
        std::initializer_list<int64_t> args;
        Bytes want;
    };
    // A row is a start, then a count. From start 3 just two bytes remain, so {3, 4} gives 4 and 5.
    // Start 5 equals the size and is still allowed, giving no bytes. A count of zero or below
    // gives no bytes either.
    const Case cases[] = {
        {{}, kFive},
        {{0}, kFive},
        {{1}, {2, 3, 4, 5}},
        {{5}, {}},
        {{1, 2}, {2, 3}},
        {{0, 5}, kFive},
        {{3, 4}, {4, 5}},  // past the end: clipped to the end
        {{1, 0}, {}},
        {{1, -1}, {}},
        {{4, 1}, {5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(d, c.args).toData(), c.want);
        // Named methods are tried here with at least one argument. The call of mid without any
        // follows the loop.
        if (c.args.size() != 0) {
            EXPECT_EQ(method(d, "mid", c.args).toData(), c.want);
            EXPECT_EQ(method(d, "subdata", c.args).toData(), c.want);
        }
    }
    EXPECT_EQ(method(d, "mid", {}).toData(), kFive);
    EXPECT_EQ(d.toData(), kFive) << "slicing leaves the data unchanged";
}

// A start outside the data fails with our own message before any byte is
// read; a negative start never reads in front of the first byte.
TEST(DataKind, SlicesOutsideTheDataFail)
{
    const HugeVariant d(kFive);
    // {6} is the first start past the end. {-3, 4} would end inside the data, yet fails because
    // its start lies in front. The low 32 bits of 2^40 and of its negative are all zero, so a
    // position cut to 32 bits would wrongly become the valid start 0.
    const std::initializer_list<int64_t> bad[] = {
        {6}, {9}, {-1}, {-5}, {-3, 4}, {-1, 9}, {7, 2}, {-100, 1000}, {int64_t(1) << 40}, {-(int64_t(1) << 40)},
    };
    for (const auto& args : bad) {
        EXPECT_THROW_TEXT(call(d, args), "invalid data position");
        EXPECT_THROW_TEXT(method(d, "mid", args), "invalid data position");
        EXPECT_THROW_TEXT(method(d, "subdata", args), "invalid data position");
    }
}

TEST(DataKind, LeftRightReverseSize)
{
    const HugeVariant d(kFive);
    EXPECT_EQ(method(d, "left", {2}).toData(), bytes({1, 2}));
    EXPECT_EQ(method(d, "right", {2}).toData(), bytes({4, 5}));
    EXPECT_EQ(method(d, "left", {0}).toData(), Bytes());
    for (const char* name : {"left", "right"}) {
        EXPECT_EQ(method(d, name, {}).toData(), kFive);
        EXPECT_EQ(method(d, name, {5}).toData(), kFive);
        EXPECT_EQ(method(d, name, {9}).toData(), kFive);
        // A slice treats a negative count as zero bytes, but left and right give the whole data.
        EXPECT_EQ(method(d, name, {-1}).toData(), kFive) << "a negative count is larger than any size";
    }
    // The argument 7 has no effect, since reverse works on the whole data.
    EXPECT_EQ(method(d, "reverse", {7}).toData(), bytes({5, 4, 3, 2, 1}));
    const HugeVariant size = method(d, "size", {});
    EXPECT_EQ(size.typeName(), "HugeInteger");
    EXPECT_EQ(size.asInt64(), 5);
    EXPECT_EQ(method(d, "typeName", {}).toString(), "data");
    // Method names are case-sensitive, and the error repeats the name as the caller wrote it.
    EXPECT_THROW_TEXT(method(d, "Size", {}), "data is not suport Size()");
}

TEST(DataKind, EmptyDataActsAsNull)
{
    // Braces are needed: with parentheses, HugeVariant e(Bytes()) would declare a function.
    const HugeVariant e{Bytes()};
    EXPECT_TRUE(e.isNull());
    EXPECT_EQ(e.typeId(), huge::VT_NULL);
    EXPECT_EQ(e.typeName(), "null");
    EXPECT_EQ(e.toString(), "");
    EXPECT_EQ(e.hex(3), "");
    EXPECT_EQ(e.fmt(huge::defaultFormatRule), "");
    // The handle reports null for empty data, but here it still holds the data kind, which kind()
    // reaches directly.
    EXPECT_EQ(e.kind()->typeName(), "data");
    EXPECT_EQ(e.kind()->toString(), "") << "the kind itself gives no text for no bytes";
    EXPECT_TRUE(HugeVariant(e).isNull()) << "copying an empty data gives null";
    // Copying drops the kind altogether, so e and its copy are both null but only e has a kind to
    // ask.
    EXPECT_EQ(HugeVariant(e).kind(), nullptr);
    // Its hexadecimal text is empty also once it has become null: the null
    // value's method "hex" gives the empty text, as the handle's hex does.
    EXPECT_EQ(e.callMethod("hex", nullptr, 0).toString(), "");
    const HugeVariant copied(e);
    const HugeVariant h = copied.callMethod("hex", nullptr, 0);
    // The kind is asked for its name, not the handle. The test for a null pointer turns a missing
    // kind into a failed check instead of a crash.
    EXPECT_EQ(h.kind() ? h.kind()->typeName() : "", "string");
    EXPECT_EQ(h.toString(), "");
    EXPECT_THROW_TEXT(HugeVariant().callMethod("sin", nullptr, 0), "null is not suport sin()");
}

TEST(DataKind, HexText)
{
    const HugeVariant d(kFive);
    EXPECT_EQ(d.toString(), "0x0102030405");
    // The limit counts bytes, not digits, and keeps the first ones: 2 leaves 01 and 02. Zero, a
    // negative limit or one past the size keeps them all.
    EXPECT_EQ(d.hex(2), "0x0102");
    EXPECT_EQ(d.hex(0), "0x0102030405");
    EXPECT_EQ(d.hex(5), "0x0102030405");
    EXPECT_EQ(d.hex(9), "0x0102030405");
    EXPECT_EQ(d.hex(-2), "0x0102030405");
    EXPECT_EQ(data({0xAB, 0xCD}).toString(), "0xabcd");
    // The method "hex" cuts its count to 32 bits: 2^32 + 2 is 2.
    const HugeVariant big(static_cast<double>((int64_t(1) << 32) + 2));
    EXPECT_EQ(d.callMethod("hex", &big, 1).asString_(), "0x0102");
    EXPECT_EQ(d.callMethod("hex", nullptr, 0).asString_(), "0x0102030405");
}

// The radix texts under a display rule, checked against Python.
TEST(DataKind, FormatByRadixAgainstPython)
{
    // The samples cover leading zero bytes, which base 58 writes as one "1" each, a lone zero
    // byte, and nine bytes, which don't fit a 64-bit number. Lengths 3 and 1 give base 64 without
    // and with padding.
    const std::vector<Bytes> samples = {
        {0x00, 0x00, 0x01, 0xff}, {0x61, 0x62, 0x63}, {0xff}, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11},
        {0x00}, {0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03}};
    std::string input;
    for (const Bytes& b : samples) {
        // Writes the high half of the byte first, as bytes.fromhex expects, so 0xde becomes "de".
        for (uint8_t x : b)
            input += "0123456789abcdef"[x >> 4], input += "0123456789abcdef"[x & 15];
        input += '\n';
    }
    // The script prints five fields a line, in the order the stream below reads them. The fields
    // are split at spaces, so no sample may be empty, or its missing texts would shift the rest.
    const std::string script = R"(
import sys, base64
A = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'
def b58(b):
    n = int.from_bytes(b, 'big'); s = ''
    while n: n, r = divmod(n, 58); s = A[r] + s
    return '1' * (len(b) - len(b.lstrip(b'\0'))) + s
for line in open(sys.argv[1]).read().split():
    b = bytes.fromhex(line)
    print(b.hex(), ''.join(format(x, '08b') for x in b), format(int.from_bytes(b, 'little'), 'o'), b58(b), base64.b64encode(b).decode())
)";
    const auto lines = pyref::lines(pyref::run(script, input));
    // Stops the test if the script gave fewer lines, because the loop indexes lines by sample.
    ASSERT_EQ(lines.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const HugeVariant d(samples[i]);
        std::string hex, bin, oct, b58, b64;
        std::istringstream in(lines[i]);
        in >> hex >> bin >> oct >> b58 >> b64;
        huge::XFormatRule rule;
        // Radix 10 and 3 have no text form of their own for data and fall back to hexadecimal.
        for (int radix : {10, 16, 3}) {
            rule.radix = static_cast<uint8_t>(radix);
            EXPECT_EQ(d.fmt(rule), "0x" + hex) << radix;
        }
        rule.radix = 2;
        EXPECT_EQ(d.fmt(rule), "0b" + bin);
        rule.radix = 58;
        EXPECT_EQ(d.fmt(rule), b58);
        rule.radix = 64;
        EXPECT_EQ(d.fmt(rule), b64);
        rule.radix = 8;
        // The octal text reads the bytes as one little-endian number.
        const std::string octText = d.fmt(rule);
        ASSERT_EQ(octText.substr(0, 2), "0c");
        std::string digits = octText.substr(2);
        // Drops leading zeros, which Python doesn't print, but keeps the last digit. For text of
        // zeros only, find_first_not_of gives npos, and the minimum then leaves a single "0".
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        EXPECT_EQ(digits, oct) << octText;
    }
}

TEST(DataKind, FormatGroupsTheDigits)
{
    const HugeVariant d(kFive);
    huge::XFormatRule rule;
    rule.radix = 16;
    rule.breakchar = '_';
    // The group size counts digits from the left, so 4 hexadecimal digits are two bytes and the
    // odd fifth byte stands alone as 05.
    rule.breaksize = 4;
    EXPECT_EQ(d.fmt(rule), "0x0102_0304_05");
    EXPECT_EQ(d.fmtHex(rule), "0x0102_0304_05");
    rule.radix = 2;
    rule.breaksize = 0;  // the binary default groups by 8
    EXPECT_EQ(data({0x81, 0x02}).fmt(rule), "0b10000001_00000010");
}

TEST(DataKind, Concatenation)
{
    const HugeVariant d = data({1, 2});
    EXPECT_EQ((d + data({3})).toData(), bytes({1, 2, 3}));
    // A boolean on the right joins as its single byte, 1 or 0, while null and empty data add
    // nothing.
    EXPECT_EQ((d + HugeVariant(true)).toData(), bytes({1, 2, 1}));
    EXPECT_EQ((d + HugeVariant(false)).toData(), bytes({1, 2, 0}));
    EXPECT_EQ((d + HugeVariant()).toData(), bytes({1, 2}));
    EXPECT_EQ((d + HugeVariant(Bytes())).toData(), bytes({1, 2}));
    EXPECT_EQ((HugeVariant() + d).toData(), bytes({1, 2})) << "a null left operand gives the right one";
    // Equal ids: the boolean on the left runs and has no addition.
    EXPECT_THROW_TEXT(HugeVariant(true) + d, "boolean is not suport add(+)");
    EXPECT_THROW_TEXT(d - data({1}), "data is not suport sub(-)");
    EXPECT_THROW_TEXT(d.neg(), "data is not suport neg");
    EXPECT_THROW_TEXT(d.asInt64(), "data is not suport asInt64()");
    HugeVariant x = data({9});
    x += data({8});
    EXPECT_EQ(x.toData(), bytes({9, 8}));
}

TEST(DataKind, JoiningIsCappedLikeText)
{
    // Byte data joins up to the largest number block's size (166,400
    // bytes) and is refused past it, before anything is built.
    const size_t limit = 166400;
    const HugeVariant half(Bytes(limit / 2, 7));
    EXPECT_EQ((half + half).toData().size(), limit);
    // The halves are 83,200 bytes each. Together they reach the limit exactly and pass, and one
    // byte more is refused.
    EXPECT_THROW_TEXT(half + HugeVariant(Bytes(limit / 2 + 1, 7)), "string too long");
    EXPECT_THROW_TEXT(HugeVariant(Bytes(limit, 1)) + data({2}), "string too long");
    // Doubling a full block fails at once instead of growing without end.
    HugeVariant x(Bytes(limit, 3));
    // Both operands and the target are the same handle here, so the failure must come before x is
    // touched.
    EXPECT_THROW_TEXT(x += x, "string too long");
    EXPECT_EQ(x.toData().size(), limit);
}

TEST(DataKind, ByteStringOrder)
{
    struct Case
    {
        Bytes l, r;
        int order;  // sign of l - r
    };
    // The first differing byte decides, and only a common prefix lets the length decide. So {0xff}
    // is above {0x01, 0x00}, although 255 is below 256 as a number. {0x7f} below {0x80} needs
    // unsigned bytes, since 0x80 is negative as a signed char.
    const Case cases[] = {
        {{1, 2}, {1, 2}, 0},          {{1, 2}, {1, 2, 0}, -1}, {{1, 2}, {1, 1, 0xff}, 1},
        {{0xff}, {0x01, 0x00}, 1},    {{0x7f}, {0x80}, -1},    {{0}, {0, 0}, -1},
        {{2}, {}, 1},
    };
    for (const Case& c : cases) {
        const HugeVariant l(c.l), r(c.r);
        if (c.l.empty())
            continue;  // an empty left operand is the null value
        EXPECT_EQ(l == r, c.order == 0);
        EXPECT_EQ(l != r, c.order != 0);
        EXPECT_EQ(l < r, c.order < 0);
        EXPECT_EQ(l <= r, c.order <= 0);
        EXPECT_EQ(l > r, c.order > 0);
        EXPECT_EQ(l >= r, c.order >= 0);
    }
    // Data left of a boolean compares bytes; a boolean on the left fails.
    EXPECT_TRUE(data({1}) == HugeVariant(true));
    // false reads as the single byte 0, a prefix of the two zero bytes, so the longer data is
    // greater.
    EXPECT_TRUE(data({0, 0}) > HugeVariant(false));
    EXPECT_THROW_TEXT((void)(HugeVariant(true) == data({1})), "boolean is not suport equ(==)");
}

TEST(DataKind, ConversionsAndCopies)
{
    const HugeVariant d = data({0xAB, 0xCD});
    EXPECT_EQ(d.asType(huge::VT_STRING).asString_(), "0xabcd");
    EXPECT_TRUE(d.asType(huge::VT_BOOL).asBool_());
    for (int id : {0, 2, 3, 4, 5, 6, 8, 9, 13})
        EXPECT_TRUE(d.asType(id).isNull()) << id;
    EXPECT_EQ(d.toXString(), "0xabcd");
    EXPECT_TRUE(d.typeInfo() == typeid(std::vector<unsigned char>));
    // asBool_ demands a boolean and does not convert, unlike asType just above.
    EXPECT_THROW_TEXT(d.asBool_(), "data is not bool");
    HugeVariant m = d;
    HugeVariant moved = m.move();
    EXPECT_EQ(moved.toData(), bytes({0xAB, 0xCD}));
    EXPECT_EQ(m.toData(), bytes({0xAB, 0xCD})) << "moving data copies it";
    Bytes source = {7, 8};
    // The cast selects the overload for a const vector, which must leave source intact. The rvalue
    // overload further down may take its buffer, so source isn't read again after that.
    const HugeVariant fromConst(static_cast<const Bytes&>(source));
    EXPECT_EQ(source, bytes({7, 8}));
    EXPECT_EQ(fromConst.toData(), source);
    const HugeVariant taken(std::move(source));
    EXPECT_EQ(taken.toData(), bytes({7, 8}));
}
