// The string kind's operators, comparisons, conversions, methods and text forms.

#include "HugeFloat.h"
#include "HugeVarString.h"
#include "XTime.h"
#include "kind_test_util.h"
#include "python_ref.h"

using huge::HugeVariant;

namespace {

HugeVariant S(const char* s) { return HugeVariant(s); }
// This overload serves texts built at run time, such as the long ones in the size limit tests.
HugeVariant S(const std::string& s) { return HugeVariant(xstd::XString(s)); }

// The arguments are taken by value, so the call works on its own copy. An empty list is passed as
// a null pointer with a count of 0.
HugeVariant call(const HugeVariant& v, const char* name, std::vector<HugeVariant> args = {})
{
    return v.callMethod(name, args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}

}  // namespace

TEST(StringKind, Operators)
{
    struct Case
    {
        HugeVariant l, r;
        char op;
        const char* want;
    };
    // Minus takes the right text off the end and leaves the left one alone if it does not end that
    // way. Slash joins with one separator and adds none after a trailing slash or backslash. Star
    // repeats with the count on either side, 2.9 counting as 2, and a text that is no number gives
    // an empty result. Plus uses the other side's text, which for null is empty.
    const Case cases[] = {
        {S("abc.txt"), S(".txt"), '-', "abc"}, {S("abc"), S("x"), '-', "abc"},
        {S("x10"), HugeVariant(10), '-', "x"}, {S("a"), S("b"), '/', "a/b"},
        {S("a/"), S("b"), '/', "a/b"},         {S("a\\"), S("b"), '/', "a\\b"},
        {S("dir"), HugeVariant(5), '/', "dir/5"},
        {S("ab"), S("cd"), '*', ""},           {S("ab"), HugeVariant(2.9), '*', "abab"},
        {S("ab"), HugeVariant(0), '*', ""},    {HugeVariant(3), S("ab"), '*', "ababab"},
        {HugeVariant(10), S("x"), '+', "10x"}, {S("is "), HugeVariant(true), '+', "is true"},
        {S("a"), HugeVariant(), '+', "a"},
    };
    for (const Case& c : cases) {
        const HugeVariant got = valuetest::applyOp(c.l, c.op, c.r);
        EXPECT_EQ(got.toString(), c.want) << c.l.toString() << ' ' << c.op << ' ' << c.r.toString();
    }
}

TEST(StringKind, RepetitionAndPaddingLimits)
{
    EXPECT_THROW_TEXT(S("ab") * HugeVariant(-1), "repeat count can't be negative");
    // The result would take 2 * 2^40 bytes, so the length has to be checked before anything is
    // built.
    EXPECT_THROW_TEXT(S("ab") * HugeVariant(int64_t(1) << 40), "string too long");
    EXPECT_THROW_TEXT(call(S("ab"), "padLeft", {HugeVariant(-1)}), "pad width can't be negative");
    EXPECT_THROW_TEXT(call(S("ab"), "padCenter", {HugeVariant(int64_t(1) << 40)}), "string too long");
    // Up to the limit the operations work.
    EXPECT_EQ((S("ab") * HugeVariant(1000)).toString().size(), 2000u);
    EXPECT_EQ(call(S("ab"), "padRight", {HugeVariant(5000)}).toString().size(), 5000u);
}

TEST(StringKind, JoiningIsCappedLikeRepetition)
{
    // Joining builds at most what repetition and padding may (166,400
    // bytes, the largest number block), whatever kind the other side is.
    const size_t limit = 166400;
    const HugeVariant half(xstd::XString(std::string(limit / 2, 'x')));
    // Exactly the limit is still allowed. The next line adds one byte more and must fail.
    EXPECT_EQ((half + half).toString().size(), limit);
    EXPECT_THROW_TEXT(half + S(std::string(limit / 2 + 1, 'y')), "string too long");
    // The number's text "7" is one byte, which takes the full text just over the limit. The
    // swapped order below checks the number on the left.
    EXPECT_THROW_TEXT(S(std::string(limit, 'z')) + HugeVariant(7), "string too long");
    EXPECT_THROW_TEXT(HugeVariant(7) + S(std::string(limit, 'z')), "string too long");
    // Twelve doublings of a full text would need 680 MB: the first fails.
    HugeVariant s = S(std::string(limit, 'a'));
    // Each failed += must leave s unchanged, otherwise later rounds would start from another text.
    // The size check after the loop confirms it.
    for (int i = 0; i < 12; ++i)
        EXPECT_THROW_TEXT(s += s, "string too long");
    EXPECT_EQ(s.toString().size(), limit);
}

TEST(StringKind, Comparisons)
{
    // Order goes by byte value, not by alphabet: 'B' is 0x42 and 'a' is 0x61.
    EXPECT_TRUE(S("B") < S("a"));
    EXPECT_TRUE(S("ab") < S("abc"));
    // The number is compared as text: '5' is 0x35 and sorts before 'a'.
    EXPECT_FALSE(S("abc") < HugeVariant(5));
    EXPECT_TRUE(S("10") == HugeVariant(10));
    // The first byte 0xC3 is 195 against 122 for 'z'. Read as a signed char it would be -61 and
    // the order would flip.
    EXPECT_TRUE(S("\xc3\xa9") > S("z"));  // bytes compare unsigned
    EXPECT_TRUE(S("abc") >= S("abc"));
    EXPECT_TRUE(S("abc") <= S("abd"));
    // A time is refused by both + and ==, unlike the numbers, booleans and null joined above.
    // Equality throws instead of answering false.
    const HugeVariant t(xstd::XTime(int64_t(0)));
    EXPECT_THROW_TEXT(S("a") + t, "HugeInteger is not string");
    EXPECT_THROW_TEXT((void)(S("a") == t), "HugeInteger is not string");
}

TEST(StringKind, Methods)
{
    const HugeVariant h = S("hello");
    struct Case
    {
        const char* name;
        std::vector<HugeVariant> args;
        const char* want;
    };
    // Positions count from 0 and a missing text gives -1. An empty search text is found at 0 from
    // the front and at 5, the length, from the back. A count that is -1, left out or too large
    // takes the rest of the text. A start equal to the length gives an empty text, and padding
    // without a width changes nothing.
    const Case cases[] = {
        {"find", {S("l")}, "2"},          {"rfind", {S("l")}, "3"},        {"find", {S("z")}, "-1"},
        {"find", {S("")}, "0"},           {"rfind", {S("")}, "5"},         {"find", {}, "0"},
        {"substr", {1, 3}, "ell"},        {"substr", {2}, "llo"},          {"substr", {}, "hello"},
        {"substr", {1, -1}, "ello"},      {"substr", {5}, ""},             {"left", {2}, "he"},
        {"right", {-1}, "hello"},         {"right", {3}, "llo"},           {"left", {9}, "hello"},
        {"reverse", {}, "olleh"},         {"typeName", {}, "string"},      {"padLeft", {}, "hello"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(h, c.name, c.args).toString(), c.want) << c.name;
    EXPECT_EQ(call(h, "find", {S("l")}).typeId(), huge::VT_INT);

    struct Pad
    {
        const char* text;
        const char* name;
        int width;
        const char* fill;
        const char* want;
    };
    // The width is the final length, so a smaller one cuts the text: "abcdef" at 3 gives "abc".
    // Centring puts the odd fill character on the right: "abc" at 6 needs three, one before and
    // two after. A null fill means the argument is left out, and spaces are used.
    const Pad pads[] = {
        {"ab", "padLeft", 5, "*", "***ab"}, {"abc", "padCenter", 6, "-", "-abc--"},
        {"abcdef", "padRight", 3, nullptr, "abc"}, {"ab", "padRight", 4, nullptr, "ab  "},
        {"abc", "padCenter", 2, "-", "ab"},
    };
    for (const Pad& p : pads) {
        std::vector<HugeVariant> args{HugeVariant(p.width)};
        if (p.fill)
            args.emplace_back(p.fill);
        EXPECT_EQ(call(S(p.text), p.name, args).toString(), p.want) << p.text << "." << p.name;
    }
    // An empty fill pads with a zero byte. The expected string needs its explicit length, because
    // the literal would otherwise end at that byte.
    EXPECT_EQ(call(S("ab"), "padLeft", {HugeVariant(3), S("")}).toString(), std::string("\0ab", 3));

    // The start 9 lies past the length 5. A start of -1 is an error too, although -1 is accepted
    // as a count.
    EXPECT_THROW_TEXT(call(h, "substr", {9}), "invalid string position");
    EXPECT_THROW_TEXT(call(h, "substr", {-1}), "invalid string position");
    // Too many arguments give the same error as an unknown method name.
    EXPECT_THROW_TEXT(call(h, "padLeft", {1, S("x"), S("y")}), "string is not suport padLeft()");
    EXPECT_THROW_TEXT(call(h, "upper"), "string is not suport upper()");
}

TEST(StringKind, Conversions)
{
    EXPECT_EQ(S("0x10").asType(huge::VT_INT).asInt64(), 16);
    // The apostrophe is accepted as a digit separator, and blanks are skipped too, so " 1 2 "
    // below reads as 12.
    EXPECT_EQ(S("-1'000").asType(huge::VT_INT).asInt64(), -1000);
    EXPECT_EQ(S("2.5").asType(huge::VT_FLOAT).asDouble(), 2.5);
    EXPECT_EQ(S("2.5").asType(huge::VT_IMAG).typeId(), huge::VT_IMAG);
    EXPECT_EQ(S("12").asType(huge::VT_MOD).asInt64(), 12);
    // Truth depends on whether the text is empty, not on what it says.
    EXPECT_EQ(S("x").asType(huge::VT_BOOL).toString(), "true");
    EXPECT_TRUE(S("x").asType(huge::VT_TIME).isNull());
    EXPECT_EQ(S("0b101").asInt64(), 5);
    EXPECT_EQ(S(" 1 2 ").asInt64(), 12);
    EXPECT_EQ(S("0x10").asDouble(), 16.0);

    // The empty text, asked directly of the kind.
    const huge::HugeVarString empty{xstd::XString()};
    EXPECT_EQ(empty.asType(huge::VT_INT).asInt64(), 0);
    EXPECT_EQ(empty.asType(huge::VT_BOOL).toString(), "false");
    EXPECT_TRUE(empty.asType(huge::VT_STRING).isNull());
}

TEST(StringKind, HexAndRadixText)
{
    struct Hex
    {
        const char* text;
        int n;
        const char* want;
    };
    // Text that already reads as hex comes back unchanged, with or without the prefix. Other text
    // is written byte by byte: h, i and ! are 68, 69 and 21. A count of 1 keeps the last byte,
    // while 0, -1 or more than the length gives them all.
    const Hex hexes[] = {{"0x1A2b", 0, "0x1A2b"}, {"cafe", 0, "cafe"}, {"hi!", 0, "0x686921"},
                         {"hi!", 1, "0x21"},      {"hi!", -1, "0x686921"}, {"hi!", 9, "0x686921"}};
    for (const Hex& h : hexes)
        EXPECT_EQ(S(h.text).hex(h.n), h.want) << h.text << " n=" << h.n;
    // The count 2^32 + 1 acts as 1. Taken whole it would exceed the three bytes and give 0x686921.
    EXPECT_EQ(call(S("hi!"), "hex", {HugeVariant(int64_t(4294967297LL))}).toString(), "0x21");

    const HugeVariant v = S("Norik\x01\xff");
    huge::XFormatRule rule;
    struct Radix
    {
        int radix;
        std::string want;
    };
    // Python supplies the reference texts. Hex, base64 and binary follow the bytes in order, but
    // octal treats them as one number whose first byte is the lowest.
    const std::vector<std::string> ref = pyref::lines(pyref::run(
        "import base64, binascii\n"
        "b=b'Norik\\x01\\xff';print(binascii.hexlify(b).decode());print(base64.b64encode(b).decode())\n"
        "print(''.join(format(c,'08b') for c in b));print(format(int.from_bytes(b,'little'),'o'))\n"));
    // This must stop the test on failure, since the table below indexes four lines.
    ASSERT_EQ(ref.size(), 4u);
    const Radix radixes[] = {{16, ref[0]}, {64, ref[1]}, {2, ref[2]}, {8, ref[3]}, {10, "Norik\x01\xff"}};
    for (const Radix& r : radixes) {
        rule.radix = static_cast<uint8_t>(r.radix);
        // An empty reference line would mean the script gave nothing to compare with.
        ASSERT_FALSE(r.want.empty());
        EXPECT_EQ(v.fmt(rule), r.want) << "radix " << r.radix;
    }
    rule.radix = 16;
    rule.breakchar = ' ';
    // The break character goes in after every four digits, counted from the left, so the short
    // group comes last.
    EXPECT_EQ(S("abc").fmt(rule), "6162 63");
    rule.radix = 58;
    // The rule is reused, so the break character must be cleared or it could split the base 58
    // text.
    rule.breakchar = 0;
    // Each leading zero byte becomes a '1'. The last byte is 97 = 1 * 58 + 39, whose first digit 1
    // is written '2', giving "112".
    EXPECT_EQ(HugeVariant(std::string("\0\0a", 3)).fmt(rule).substr(0, 3), "112");
}
