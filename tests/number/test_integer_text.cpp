// Integer texts in every radix and number reading: edge cases as tables,
// and random numbers checked against GMP and against Python's own
// formatting and base64 module.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "HugeInteger.h"
#include "HugeKernels.h"
#include "HugeRadix.h"
#include "XFormatRule.h"
#include "XNumberText.h"
#include "integer_reference.h"

using huge::HugeInteger;
using huge::XFormatRule;
using gmpref::fromLimbs;
using gmpref::Mpz;

namespace {

// Fields not named here keep what XFormatRule's own constructor gives them, so a test that wants a
// sign, a percent or decimals sets them on the returned copy. A breakchar of 0 means no grouping,
// and a breaksize of 0 leaves the group length to the radix: 3 digits for decimal, 4 for hex, 8
// for binary.
XFormatRule rule(int radix, char breakchar = 0, int breaksize = 0)
{
    XFormatRule r;
    r.radix = static_cast<uint8_t>(radix);
    r.breakchar = static_cast<uint8_t>(breakchar);
    r.breaksize = static_cast<uint8_t>(breaksize);
    return r;
}

// There is no status to check: text without digits reads as zero, and a number too large for a
// block leaves through the exception that fromString throws.
HugeInteger read(const std::string& text)
{
    HugeInteger x;
    x.fromString(text);
    return x;
}

// GMP writes hex digits in lower case and toString in upper case, so reference text passes through
// here before comparison. Digits and signs stay as they are.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// One limb holding v, with the given limb count.
HugeInteger word(uint64_t v, size_t count = 1, bool negative = false)
{
    std::vector<uint64_t> limbs(count, 0);
    // Needs a count of at least 1. The limbs above this one stay zero, so the same value can be
    // held in blocks of different sizes.
    limbs[0] = v;
    HugeInteger x;
    x.resize(count, false);
    // Copies all the limbs, leading zeros too. The tests of raw bytes and of widths depend on the
    // block keeping its full length.
    huge::limbCopy(x.limbs(), limbs.data(), count);
    // Set without looking at the value, so word(0, n, true) yields a zero that still carries the
    // negative sign.
    x.setSign(negative);
    return x;
}

} // namespace

// ---- writing: the documented forms --------------------------------------

TEST(IntegerText, NullAndZeroUnderEveryRadix)
{
    // A default-constructed integer is not the same as one holding zero: it prints a bare "0" even
    // where zero prints "0.00", "0%" or "0x0".
    const HugeInteger null;
    for (int radix : {2, 8, 10, 16}) {
        XFormatRule r = rule(radix);
        EXPECT_EQ(null.toString(r), "0") << radix;
        r.percent = 1;
        r.mantissa = 2;
        EXPECT_EQ(null.toString(r), "0") << radix;
    }
    // Radixes 58 and 64 encode the bytes of the block, and a null integer has none, so the text is
    // empty instead of "0".
    EXPECT_EQ(null.toString(rule(58)), "");
    EXPECT_EQ(null.toString(rule(64)), "");
    EXPECT_EQ(null.toHexString(0, 0), "0");

    const HugeInteger zero = word(0);
    XFormatRule two = rule(10);
    two.mantissa = 2;
    XFormatRule pct = rule(10);
    pct.percent = 1;
    XFormatRule hexTwo = rule(16);
    hexTwo.mantissa = 2;
    EXPECT_EQ(zero.toString(rule(10)), "0");
    EXPECT_EQ(zero.toString(two), "0.00");
    EXPECT_EQ(zero.toString(pct), "0%");
    EXPECT_EQ(zero.toString(hexTwo), "0.00");
    EXPECT_EQ(zero.toString(rule(2)), "0");
    EXPECT_EQ(zero.toString(rule(8)), "0");
    EXPECT_EQ(zero.toHexString(0, 0), "0x0");
    // The raw forms show the block and not the number. Base58 writes one '1' for each leading zero
    // byte, hence eight; base64 needs 11 characters for 64 bits and one '=' to fill the last group
    // of four.
    EXPECT_EQ(zero.toString(rule(58)), "11111111");
    EXPECT_EQ(zero.toString(rule(64)), "AAAAAAAAAAA=");
}

TEST(IntegerText, NegativeZeroNeverShowsAMinus)
{
    // A zero magnitude with the negative sign byte, as (-x) - (-x) or
    // reading "-0x0" gives, in one and in several limbs.
    for (size_t count : {1, 3}) {
        const HugeInteger negZero = word(0, count, true);
        // If the sign were dropped while building the value, the checks below would pass without
        // testing anything, so the test stops here in that case.
        ASSERT_TRUE(negZero.isNegative());
        XFormatRule signed16 = rule(16);
        signed16.sign = 1;
        XFormatRule signed2 = rule(2);
        signed2.sign = 1;
        XFormatRule pct = rule(10);
        pct.percent = 1;
        EXPECT_EQ(negZero.toString(rule(10)), "0");
        EXPECT_EQ(negZero.toString(pct), "0%");
        EXPECT_EQ(negZero.toString(signed16), "0");
        EXPECT_EQ(negZero.toString(signed2), "0");
        // toHexString keeps the prefix on zero, while toString with the same rule drops it.
        EXPECT_EQ(negZero.toHexString(signed16, 8), "0x0");
        EXPECT_EQ(negZero.toDecString(3, ','), "0");
    }
    EXPECT_EQ(read("-0x0").toString(), "0");
    EXPECT_TRUE(read("-0x0").isNegative());
    // A negative value whose written low bytes are all zero is written as 0.
    XFormatRule signed16 = rule(16);
    signed16.sign = 1;
    // The value is -256, but a width of one byte leaves only the low byte 00. The minus depends on
    // what is written, not on the whole value.
    EXPECT_EQ(word(0x100, 1, true).toHexString(signed16, 1), "0x0");
}

TEST(IntegerText, DocumentedForms)
{
    struct Case { HugeInteger value; XFormatRule r; const char* expected; };
    // Decimal text shows a minus in any case; radixes 2, 8 and 16 write the bare magnitude unless
    // the sign field is set.
    XFormatRule signed16 = rule(16);
    signed16.sign = 1;
    XFormatRule commaTwo = rule(10, ',');
    commaTwo.mantissa = 2;
    XFormatRule commaPct = rule(10, ',');
    commaPct.percent = 1;
    XFormatRule pct = rule(10);
    pct.percent = 1;
    XFormatRule signedBin = rule(2);
    signedBin.sign = 1;
    XFormatRule oddRadix = rule(5);
    XFormatRule hexMant = rule(16, ' ');
    hexMant.mantissa = 5;
    // Percent multiplies by 100, so 10^18 becomes 10^20, which no longer fits one limb. Integer
    // digits are grouped from the point leftwards and mantissa digits from the point rightwards,
    // which gives "12 3456.0000 0". Radix 5 has no form of its own and comes out as plain decimal.
    // Spare zero limbs, as in word(255, 3), don't change the text.
    const Case cases[] = {
        {word(255, 1, true), rule(10), "-255"},
        {word(255, 1, true), rule(16), "0xFF"},
        {word(255, 1, true), signed16, "-0xFF"},
        {word(255, 1, true), rule(8), "0c377"},
        {word(255, 1, true), rule(2), "0b11111111"},
        {word(5, 1, true), signedBin, "-0b101"},
        {word(1234567), rule(10, ','), "1,234,567"},
        {word(1234567), commaTwo, "1,234,567.00"},
        {word(1234567), commaPct, "123,456,700%"},
        {word(0x123456), rule(16, ' '), "0x12 3456"},
        {word(0x123456), hexMant, "0x12 3456.0000 0"},
        {word(1000000000000000000ULL), pct, "100000000000000000000%"},
        {word(1234567), oddRadix, "1234567"},
        {word(0x3FF), rule(2, '_'), "0b11_11111111"},
        {word(0x3FF, 4), rule(8, ' ', 2), "0c17 77"},
        {word(255, 3), rule(10), "255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.toString(c.r), c.expected) << c.expected;

    // In this overload the first argument is the group length. With 0 and a comma the hex digits
    // come in threes, unlike the fours that a radix 16 rule with breaksize 0 gives.
    EXPECT_EQ(word(0x123456).toHexString(0, ','), "0x123,456");
    EXPECT_EQ(word(0x123456, 2).toHexString(2, '-'), "0x12-34-56");
    EXPECT_EQ(word(1234567).toDecString(3, '\''), "1'234'567");
    EXPECT_EQ(word(1234567, 1, true).toString(), "-1234567");
}

TEST(IntegerText, WidthWritesOnlyTheLowBytes)
{
    // Limbs are listed least significant first, so 0xAABB is the top one and the value has ten
    // significant bytes.
    const HugeInteger x = fromLimbs({0x1122334455667788ULL, 0xAABBULL});
    EXPECT_EQ(x.toHexString(rule(16), 0), "0xAABB1122334455667788");
    EXPECT_EQ(x.toHexString(rule(16), 3), "0x667788");
    // Nine bytes cross the limb border: all eight of the low limb and then BB from the next.
    EXPECT_EQ(x.toHexString(rule(16), 9), "0xBB1122334455667788");
    EXPECT_EQ(x.toBinString(rule(2), 1), "0b10001000");
    // The low byte is 0x88 = 136 = 2 * 64 + 1 * 8 + 0, hence 210 in octal.
    EXPECT_EQ(x.toOctString(rule(8), 1), "0c210");
    // A width larger than the value adds no leading zeros.
    EXPECT_EQ(x.toHexString(rule(16), 64), "0xAABB1122334455667788");
}

TEST(IntegerText, RawBytesAreTheWholeBlock)
{
    // The value 1 encodes its eight limb bytes 01 00 .. 00, least
    // significant first; held in two limbs it encodes sixteen.
    EXPECT_EQ(word(1).toString(rule(64)), "AQAAAAAAAAA=");
    EXPECT_EQ(word(1, 2).toString(rule(64)), "AQAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ(word(1).toString(rule(58)), "Ahg1opVcGX");  // 01 00 .. 00 read big-endian: 2^56
    // The '=' counts as a character when grouping, so the twelve characters make three full
    // groups.
    XFormatRule grouped = rule(64, ' ');
    EXPECT_EQ(word(1).toString(grouped), "AQAA AAAA AAA=");
    // The sign is not part of the raw bytes.
    EXPECT_EQ(word(1, 1, true).toString(rule(64)), "AQAAAAAAAAA=");
}

// ---- reading -------------------------------------------------------------

TEST(IntegerText, ReadingLiterals)
{
    // The expected value is decimal text for GMP. The limb count is checked apart from it, because
    // prefixed literals keep the width of their leading zeros and so may take more limbs than the
    // value needs.
    struct Case { const char* text; const char* value; bool negative; size_t limbs; };
    // The scanner stops at the first character it can't use, so "42abc" is 42. "0c17" is 0 for the
    // same reason: the octal prefix that toString writes is not one that fromString takes, which
    // is "0o". A zero mantissa stays zero under any exponent and so never meets the size limit.
    // 10^19 is still below 2^64 and takes one limb; 10^20 takes two.
    const Case cases[] = {
        {"0x1F", "31", false, 1},
        {"-0b101", "-5", true, 1},
        {"0o17", "15", false, 1},
        {"1_000", "1000", false, 1},
        {"1'000", "1000", false, 1},
        {"12.75", "12", false, 1},
        {"", "0", false, 1},
        {"abc", "0", false, 1},
        {"42abc", "42", false, 1},
        {" \t\x01 77", "77", false, 1},
        {"0c17", "0", false, 1},
        {"-0", "0", false, 1},
        {"18446744073709551616", "18446744073709551616", false, 2},
        {"0x00000000000000000FF", "255", false, 2},
        // A non-negative decimal exponent scales the integer, fraction
        // digits moved in front of the point included; a negative one is
        // not an integer's and leaves the digits before it.
        {"1e5", "100000", false, 1},
        {"1E5", "100000", false, 1},
        {"2.5e+3", "2500", false, 1},
        {"1.2345e2", "123", false, 1},
        {"-7.5e1", "-75", true, 1},
        {"12.75e0", "12", false, 1},
        {"1e-5", "1", false, 1},
        {"12.75e-1", "12", false, 1},
        {"0e999999999999", "0", false, 1},
        {"0.000e40", "0", false, 1},
        {".5e1", "5", false, 1},
        {"1e19", "10000000000000000000", false, 1},
        {"1e20", "100000000000000000000", false, 2},
    };
    for (const Case& c : cases) {
        const HugeInteger x = read(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(gmpref::same(x, Mpz(c.value)));
        EXPECT_EQ(x.isNegative(), c.negative);
        EXPECT_EQ(x.size(), c.limbs);
    }
    // "-0x0" keeps its negative sign byte, "-0" does not.
    EXPECT_TRUE(read("-0x0").isNegative());
    EXPECT_EQ(read("-0x0").size(), 1u);

    // The counted form reads only the given characters.
    HugeInteger y;
    y.fromString("12345", 3);
    EXPECT_EQ(y.toString(), "123");
}

TEST(IntegerText, ExponentBeyondTheSizeLimitFails)
{
    // This exponent doesn't fit in 64 bits itself, so it must be refused and not wrap round to a
    // small one.
    EXPECT_THROW(read("1e999999999999999999999"), std::runtime_error);
    // 10^450000 has about 1,494,868 bits and would need 23,358 limbs, against the 20,799 of the
    // largest block.
    EXPECT_THROW(read("1e450000"), std::runtime_error);
    // Just inside the limit: 10^400000 needs 20,761 limbs.
    const HugeInteger big = read("1e400000");
    Mpz ref;
    // The reference comes from a power and not from text, so it doesn't share a parsing mistake
    // with the value under test.
    mpz_ui_pow_ui(ref.z, 10, 400000);
    EXPECT_TRUE(gmpref::same(big, ref));
    EXPECT_EQ(big.toString(), "1" + std::string(400000, '0'));
}

// Plain digits too many for the largest block fail as the exponent does
// (before their conversion, which for a million digits took as long as a
// calculation); leading zeros do not count.
TEST(IntegerText, DigitsBeyondTheSizeLimitFail)
{
    // 10^400743, the smallest number with 400,744 digits, needs 1,331,240 bits or 20,801 limbs;
    // the largest block holds 20,799 limbs or 1,331,136 bits.
    for (const size_t digits : {size_t(400744), size_t(1000000)}) {
        // Caught by hand because the message is checked as well as the type. Any other exception
        // type leaves the test and fails it.
        try {
            read("1" + std::string(digits - 1, '0'));
            ADD_FAILURE() << digits << " digits were read";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Number size must less than 20800") << digits;
        }
    }
    EXPECT_EQ(read(std::string(500000, '0') + "7").toString(), "7");
    const HugeInteger big = read(std::string(100, '0') + "1" + std::string(400000, '0'));
    Mpz ref;
    mpz_ui_pow_ui(ref.z, 10, 400000);
    EXPECT_TRUE(gmpref::same(big, ref));
}

TEST(IntegerTextRandom, LargestValuesWriteAndReadBack)
{
    // The largest block holds 20,799 limbs; its decimal text has about
    // 400,700 digits and must read back within the same limit.
    std::mt19937_64 rng(gmpref::testSeed("LargestValues"));
    std::vector<uint64_t> limbs = reftest::randomLimbs(rng, 20799);
    // A full top limb puts the value just under 2^1331136, which gives the longest decimal text a
    // block can produce, 400,712 digits.
    limbs.back() = ~uint64_t(0);
    const HugeInteger x = fromLimbs(limbs, true);
    const Mpz ref(x);
    const std::string text = x.toString();
    ASSERT_EQ(text, ref.str(10));
    EXPECT_TRUE(gmpref::same(read(text), ref));
}

// ---- the converters ------------------------------------------------------

TEST(RadixConverters, ParsingKeepsTheDigitWidth)
{
    // The limb list gives the length of the result as well as its value, so a trailing 0 in it is
    // a leading zero limb that parse must keep.
    struct Case { int radix; std::string text; std::vector<uint64_t> limbs; };
    std::vector<uint64_t> widest(20799, 0);  // the value 1 in the largest block
    widest[0] = 1;
    // For radixes 2, 8 and 16 the digit count sets the size: 22 octal digits are 66 bits, hence
    // two limbs even for 2^64 - 1. The largest block takes 332,784 hex, 1,331,136 binary or
    // 443,712 octal digits, and one digit more switches to sizing by value. Decimal is sized by
    // value throughout. A sign is skipped and not kept, so "-ff" gives 255.
    const Case cases[] = {
        {16, "0", {0}},
        {16, "00000000000000000FF", {0xFF, 0}},
        {16, "ABC", {2748}},
        {16, "0xff", {255}},
        {16, "0XFF", {255}},
        {16, "+ff", {255}},
        {16, "-ff", {255}},
        {16, "fffffffffffffffff", {~uint64_t(0), 0xF}},
        {2, "101", {5}},
        {2, "0b101", {5}},
        {2, std::string(65, '1'), {~uint64_t(0), 1}},
        {8, "17", {15}},
        {8, "0c17", {15}},
        {8, "0C17", {15}},
        {8, "1777777777777777777777", {~uint64_t(0), 0}},
        {8, "2000000000000000000000", {0, 1}},
        {10, "255", {255}},
        {10, "18446744073709551616", {0, 1}},
        {10, "000000000000000000000000000000000000007", {7}},
        // Leading zeros widen the block as long as a block holds the width;
        // a wider text is read by its value.
        {16, std::string(332783, '0') + "1", widest},
        {16, std::string(332784, '0') + "1", {1}},
        {2, std::string(1331135, '0') + "1", widest},
        {2, std::string(1331136, '0') + "1", {1}},
        {8, std::string(443711, '0') + "1", widest},
        {8, std::string(443712, '0') + "1", {1}},
        {16, std::string(400000, '0'), {0}},
    };
    for (const Case& c : cases) {
        // A new converter for each case, so no limbs remain from the case before. It is deleted
        // through the base pointer, which needs a virtual destructor in XRadixInt.
        std::unique_ptr<huge::XRadixInt> conv;
        switch (c.radix) {
        case 2: conv.reset(new huge::XRadixInt2); break;
        case 8: conv.reset(new huge::XRadixInt8); break;
        case 10: conv.reset(new huge::XRadixInt10); break;
        default: conv.reset(new huge::XRadixInt16); break;
        }
        conv->parse(c.text);
        // Must stop on a size mismatch, since the loop below indexes conv->limbs by the expected
        // length.
        ASSERT_EQ(conv->limbs.size(), c.limbs.size()) << c.text;
        for (size_t i = 0; i < c.limbs.size(); ++i)
            EXPECT_EQ(conv->limbs[i], c.limbs[i]) << c.text << " limb " << i;
    }

    for (const char* empty : {"", "+", "-", "0x", "0X"}) {
        huge::XRadixInt16 hex;
        hex.parse(empty);
        EXPECT_TRUE(hex.isEmpty()) << empty;
    }
    huge::XRadixInt10 dec;
    // Decimal zeros alone leave no limbs, whereas the hex text "0" in the table above gives one
    // zero limb.
    dec.parse("0000");
    EXPECT_TRUE(dec.isEmpty());
}

TEST(RadixConverters, FormattingAndGrouping)
{
    const uint64_t five = 5, eight = 8, ff = 255, zero = 0;
    const uint64_t two64[2] = {0, 1};
    EXPECT_EQ(huge::XRadixInt2(&five, 1).format(rule(2)), "101");
    EXPECT_EQ(huge::XRadixInt8(&eight, 1).format(rule(8)), "10");
    // The converters write bare digits; prefixes and signs are added by HugeInteger.
    EXPECT_EQ(huge::XRadixInt16(&ff, 1).format(rule(16)), "FF");
    EXPECT_EQ(huge::XRadixInt10(&ff, 1).format(rule(10)), "255");
    EXPECT_EQ(huge::XRadixInt10(two64, 2).format(rule(10)), "18446744073709551616");
    for (int radix : {2, 8, 10, 16}) {
        // The rule's radix deliberately differs from the converter's in most rounds: zero is "0"
        // under each of them, without a separator.
        EXPECT_EQ(huge::XRadixInt10(&zero, 1).format(rule(radix, ',')), "0");
        EXPECT_EQ(huge::XRadixInt2().format(rule(radix)), "0");
        EXPECT_EQ(huge::XRadixInt8().format(rule(radix)), "0");
        EXPECT_EQ(huge::XRadixInt10().format(rule(radix)), "0");
        EXPECT_EQ(huge::XRadixInt16().format(rule(radix)), "0");
    }

    // group works on the text it is given and takes the group length from the rule's radix, so an
    // empty converter is enough here.
    const huge::XRadixInt10 any;
    EXPECT_EQ(any.group("1234567", rule(10, ',')), "1,234,567");
    EXPECT_EQ(any.group("123456", rule(10, ',')), "123,456");
    EXPECT_EQ(any.group("ABCDEF", rule(16, ' ')), "AB CDEF");
    EXPECT_EQ(any.group("1111111111", rule(2, '_')), "11_11111111");
    EXPECT_EQ(any.group("1", rule(10, ',')), "1");
    EXPECT_EQ(any.group("", rule(10, ',')), "0");
    EXPECT_EQ(any.group("1234567", rule(10)), "1234567");
}

TEST(RadixConverters, DigitsCopyAndBitLength)
{
    const uint64_t v = 1234;
    EXPECT_EQ(huge::XRadixInt10(&v, 1).toDigits(), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(huge::XRadixInt10().toDigits().empty());
    const uint64_t zeros[2] = {0, 0};
    // Zero held in limbs has the single digit 0, while a converter without limbs has no digits.
    EXPECT_EQ(huge::XRadixInt10(zeros, 2).toDigits(), std::vector<uint8_t>{0});

    const uint64_t three[3] = {1, 2, 3};
    const huge::XRadixInt16 conv(three, 3);
    // Two full limbs below a top limb of 3, which has two bits: 128 + 2 = 130.
    EXPECT_EQ(conv.bitLength(), 130);
    // Filled with nines so that the zeros expected in the last two places prove that copyTo clears
    // what lies beyond its own limbs.
    uint64_t wide[5] = {9, 9, 9, 9, 9};
    conv.copyTo(wide, 5, false);
    EXPECT_EQ(std::vector<uint64_t>(wide, wide + 5), (std::vector<uint64_t>{1, 2, 3, 0, 0}));
    uint64_t narrow[2] = {9, 9};
    conv.copyTo(narrow, 2, false);
    EXPECT_EQ(std::vector<uint64_t>(narrow, narrow + 2), (std::vector<uint64_t>{1, 2}));
    // When the destination is too short, the flag picks the end that is kept: false the low limbs,
    // true the high ones.
    conv.copyTo(narrow, 2, true);
    EXPECT_EQ(std::vector<uint64_t>(narrow, narrow + 2), (std::vector<uint64_t>{2, 3}));
    EXPECT_EQ(huge::XRadixInt2().bitLength(), 0);
}

// ---- random cross-checks -------------------------------------------------

namespace {

std::vector<size_t> someSizes(std::mt19937_64& rng)
{
    // Fixed sizes on both sides of 32, 64 and 128 limbs, then random ones. The generator comes in
    // by reference, so the caller's later draws continue the same sequence.
    std::vector<size_t> sizes{1, 2, 3, 16, 31, 32, 33, 34, 63, 64, 65, 127, 129, 500, 1000, 2000};
    for (int i = 0; i < 12; ++i)
        sizes.push_back(1 + rng() % 2000);
    return sizes;
}

} // namespace

TEST(IntegerTextRandom, EveryRadixAgainstGmpAndBackAgain)
{
    std::mt19937_64 rng(gmpref::testSeed("IntegerTextRandom"));
    for (size_t n : someSizes(rng)) {
        const bool negative = rng() & 1;
        const HugeInteger x = fromLimbs(reftest::randomLimbs(rng, n), negative);
        const Mpz ref(x);
        // The magnitude is kept apart from the signed reference because GMP would put the minus
        // before its digits, while the expected text has a prefix between the two.
        Mpz mag(x);
        mpz_abs(mag.z, mag.z);
        SCOPED_TRACE("limbs " + std::to_string(n));

        const std::string dec = x.toString();
        ASSERT_EQ(dec, ref.str(10));
        XFormatRule signed16 = rule(16);
        signed16.sign = 1;
        const std::string sign = negative ? "-" : "";
        EXPECT_EQ(x.toString(signed16), sign + "0x" + upper(mag.str(16)));
        EXPECT_EQ(x.toString(rule(16)), "0x" + upper(mag.str(16)));
        EXPECT_EQ(x.toString(rule(8)), "0c" + mag.str(8));
        EXPECT_EQ(x.toString(rule(2)), "0b" + mag.str(2));

        // Reading back: decimal through the scanner, the other radixes
        // through the literal prefixes that the scanner takes.
        EXPECT_TRUE(gmpref::same(read(dec), ref));
        EXPECT_EQ(read(dec).isNegative(), negative);
        EXPECT_TRUE(gmpref::same(read(sign + "0x" + mag.str(16)), ref));
        // Written back with "0o", since fromString doesn't accept the "0c" of the line that
        // toString produced.
        EXPECT_TRUE(gmpref::same(read(sign + "0o" + mag.str(8)), ref));
        EXPECT_TRUE(gmpref::same(read(sign + "0b" + mag.str(2)), ref));

        // Grouped decimal text is GMP's digits with a separator every 3.
        std::string digits = mag.str(10), grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A separator goes in when the digits still to come are a multiple of three: for
            // 1234567 that is at i = 1 (six left) and i = 4 (three left).
            if (i > 0 && (digits.size() - i) % 3 == 0)
                grouped.push_back(',');
            grouped.push_back(digits[i]);
        }
        EXPECT_EQ(x.toDecString(3, ','), sign + grouped);
    }
}

TEST(IntegerTextRandom, DecimalAroundThePowersOfTen)
{
    // Values next to 10^k for k around the 19 * 2^j split points, and
    // values with long inner runs of zero digits, exercise the padding of
    // the divide-and-conquer halves.
    std::mt19937_64 rng(gmpref::testSeed("DecimalAroundThePowersOfTen"));
    // 10^19 is the largest power of ten in one limb. The exponents run from 18 to 19 * 8192 + 1 =
    // 155,649; for d = -1 the cast wraps, and the unsigned sum wraps back to one less.
    std::vector<unsigned long> ks;
    for (unsigned long j = 0; j <= 13; ++j)
        for (long d : {-1L, 0L, 1L})
            ks.push_back(19UL * (1UL << j) + static_cast<unsigned long>(d));
    ks.push_back(12345);
    for (unsigned long k : ks) {
        Mpz p;
        mpz_ui_pow_ui(p.z, 10, k);
        // The three values are k nines, a 1 with k zeros, and the same with a final 1, so the
        // digit count changes between the first two.
        for (int delta : {-1, 0, 1}) {
            Mpz v;
            if (delta < 0)
                mpz_sub_ui(v.z, p.z, 1);
            else
                mpz_add_ui(v.z, p.z, static_cast<unsigned long>(delta));
            const std::string text = v.str(10);
            const HugeInteger x = read(text);
            ASSERT_TRUE(gmpref::same(x, v)) << "10^" << k << " + " << delta;
            ASSERT_EQ(x.toString(), text) << "10^" << k << " + " << delta;
        }
        // A random high part times 10^k plus a small low part.
        Mpz v;
        // The text becomes the digits of h, then k - 1 zeros and a 7. A lower half that lost its
        // leading zeros would shorten it.
        const HugeInteger h = fromLimbs(reftest::randomLimbs(rng, 1 + rng() % 40));
        const Mpz hr(h);
        mpz_mul(v.z, hr.z, p.z);
        mpz_add_ui(v.z, v.z, 7);
        const std::string text = v.str(10);
        ASSERT_EQ(read(text).toString(), text) << "10^" << k;
    }
}

TEST(IntegerTextRandom, AgainstPythonFormattingAndBase64)
{
    std::mt19937_64 rng(gmpref::testSeed("AgainstPython"));
    // Named by the process: two runs of the tests at once must not read
    // each other's numbers.
    const std::string base = testing::TempDir() + "norik_int_text_" + std::to_string(getpid());
    const std::string script = base + ".py";
    const std::string input = base + ".in";
    const std::string output = base + ".out";
    // The files go when the test ends, passed or not.
    struct Removed
    {
        // A failed ASSERT returns from the test at once, so the removal sits in a destructor. The
        // object is declared before the stream that reads the output, so it is destroyed after
        // that stream has closed.
        std::vector<std::string> paths;
        ~Removed()
        {
            for (const std::string& p : paths)
                std::remove(p.c_str());
        }
    } removed{{script, input, output}};
    {
        // The enclosing block closes the file, and so flushes it, before Python is started.
        std::ofstream py(script);
        // Python may refuse decimal text beyond a set number of digits, 4300 by default, and 300
        // limbs give about 5,780. The limit is lifted only where the function exists. Each input
        // line is a hex value and a limb count; raw is the whole block in little-endian order, as
        // the radix 58 and 64 forms encode it.
        py << "import sys, base64\n"
              "if hasattr(sys, 'set_int_max_str_digits'): sys.set_int_max_str_digits(0)\n"
              "A = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'\n"
              "def b58(b):\n"
              "    n = int.from_bytes(b, 'big'); s = ''\n"
              "    while n: n, r = divmod(n, 58); s = A[r] + s\n"
              "    return '1' * (len(b) - len(b.lstrip(b'\\0'))) + s\n"
              "for line in sys.stdin:\n"
              "    h, count = line.split()\n"
              "    v = int(h, 16); raw = v.to_bytes(8 * int(count), 'little')\n"
              "    print(format(v, 'd'), format(v, 'X'), format(v, 'o'), format(v, 'b'),\n"
              "          base64.b64encode(raw).decode(), b58(raw))\n";
    }
    // Kept in the order in which the lines are written, because the results are matched to the
    // values by position alone.
    std::vector<HugeInteger> values;
    {
        // Python's own conversions are quadratic; GMP covers the large sizes.
        std::vector<size_t> sizes{1, 2, 3, 31, 32, 33, 64, 65, 200};
        for (int i = 0; i < 8; ++i)
            sizes.push_back(1 + rng() % 300);
        std::ofstream in(input);
        for (size_t n : sizes) {
            // Some values carry zero limbs above their top.
            std::vector<uint64_t> limbs = reftest::randomLimbs(rng, n);
            // Roughly one value in three gets one to three zero limbs on top. These change only
            // the base58 and base64 texts, and the count sent to Python is taken after the resize
            // so that both sides encode the same bytes.
            if (rng() % 3 == 0)
                limbs.resize(n + 1 + rng() % 3, 0);
            values.push_back(fromLimbs(limbs));
            Mpz m(values.back());
            in << m.str(16) << ' ' << limbs.size() << '\n';
        }
    }
    const std::string cmd = std::string(NORIK_PYTHON) + " " + script + " < " + input + " > " + output;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream out(output);
    for (const HugeInteger& x : values) {
        std::string dec, hex, oct, bin, b64, b58;
        // One line of output holds six fields without inner spaces, and none is empty because a
        // block has at least one limb. Too little output stops the test here, before stale or
        // empty strings are compared.
        ASSERT_TRUE(static_cast<bool>(out >> dec >> hex >> oct >> bin >> b64 >> b58));
        SCOPED_TRACE("limbs " + std::to_string(x.size()));
        EXPECT_EQ(x.toString(rule(10)), dec);
        EXPECT_EQ(x.toString(rule(16)), "0x" + hex);
        EXPECT_EQ(x.toString(rule(8)), "0c" + oct);
        EXPECT_EQ(x.toString(rule(2)), "0b" + bin);
        EXPECT_EQ(x.toString(rule(64)), b64);
        EXPECT_EQ(x.toString(rule(58)), b58);
    }
}
