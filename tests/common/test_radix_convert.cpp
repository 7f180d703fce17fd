/*
 * Checks conversion of digit arrays between bases, decimal texts of byte strings as whole numbers
 * and as fractions, and the clean-up and grouping of number texts. Random jobs from fixed seeds
 * are answered independently by Python and compared line by line, and byte strings are also sent
 * to decimal and back. Guard bytes behind short buffers show whether a conversion wrote too far.
 */
#include <gtest/gtest.h>

#include <random>

#include "XRadix.h"
#include "python_ref.h"

namespace {

std::string randomBytes(std::mt19937& gen, int maxLen)
{
    std::string s;
    for (int n = static_cast<int>(gen() % (maxLen + 1)); n > 0; --n)
        s += static_cast<char>(gen() % 4 == 0 ? 0 : gen() % 256);
    return s;
}

} // namespace

TEST(RadixConvert, WholeNumbersAgainstPython)
{
    std::mt19937 gen(21);
    struct Job {
        // Lowest digit first, each below a; the script gives digit i the weight a ** i.
        std::vector<uint8_t> digits;
        int a, b;
    };
    std::vector<Job> jobs;
    std::string feed;
    const int bases[] = {2, 3, 7, 10, 16, 58, 64, 255, 256};
    for (int i = 0; i < 200; ++i) {
        Job j;
        j.a = bases[gen() % 9];
        j.b = bases[gen() % 9];
        for (int n = static_cast<int>(gen() % 30); n > 0; --n)
            j.digits.push_back(static_cast<uint8_t>(gen() % j.a));
        feed += std::to_string(j.a) + " " + std::to_string(j.b);
        for (uint8_t d : j.digits)
            feed += " " + std::to_string(d);
        feed += "\n";
        jobs.push_back(j);
    }
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    f = [int(x) for x in line.split()]
    a, b, digits = f[0], f[1], f[2:]
    v = sum(d * a ** i for i, d in enumerate(digits))
    out = []
    while v:
        out.append(v % b)
        v //= b
    print(' '.join(map(str, out)))
)", feed));
    ASSERT_EQ(want.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Eight is the worst growth, one base-256 digit becoming eight binary ones; the extra 1
        // gives an empty job a buffer too.
        std::vector<uint8_t> dst(jobs[i].digits.size() * 8 + 1, 0);
        int32_t k = xstd::convertRadix(jobs[i].digits.data(), static_cast<int32_t>(jobs[i].digits.size()), dst.data(),
                                       static_cast<int32_t>(dst.size()), jobs[i].a, jobs[i].b);
        std::string got;
        for (int32_t d = 0; d < k; ++d)
            got += (d ? " " : "") + std::to_string(dst[size_t(d)]);
        EXPECT_EQ(got, want[i]);
    }
    const uint8_t n123[] = {3, 2, 1};
    uint8_t hex[4] = {};
    // 123 = 7 * 16 + 11, lowest digit first in both arrays.
    EXPECT_EQ(xstd::convertRadix(n123, 3, hex, 4, 10, 16), 2);
    EXPECT_EQ(hex[0], 11);
    EXPECT_EQ(hex[1], 7);
    EXPECT_EQ(xstd::convertRadix(nullptr, 3, hex, 4, 10, 16), 0);
    EXPECT_EQ(xstd::convertRadix(n123, 3, nullptr, 4, 10, 16), 0);
}

TEST(RadixConvert, NeverWritesPastTheDestination)
{
    // 999999 in base 10 needs three base-256 digits; give two and watch the guard bytes.
    const uint8_t nines[] = {9, 9, 9, 9, 9, 9};
    uint8_t buf[6] = {0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
    int32_t k = xstd::convertRadix(nines, 6, buf, 2, 10, 256);
    EXPECT_LE(k, 2);
    // 999999 is 0x0F423F: 0x3F and 0x42 are kept and 0x0F has no room.
    EXPECT_EQ(buf[0], 999999 & 0xFF);
    EXPECT_EQ(buf[1], (999999 >> 8) & 0xFF);
    EXPECT_EQ(buf[2], 0xEE);

    uint8_t small[3] = {0, 0, 0xEE};
    k = xstd::fromDecString("18446744073709551616", small, 2); // 2^64
    // The value needs nine bytes and its two lowest are zero, so no nonzero digit lands in the
    // buffer and the count is 0.
    EXPECT_EQ(k, 0);
    EXPECT_EQ(small[2], 0xEE);

    uint8_t frac[3] = {0, 0, 0xEE};
    // The last byte is the first after the point, so 0x19 sits behind 0x99.
    EXPECT_EQ(xstd::fromDecFraction("1", frac, 2), 2); // 0.1 = 0x0.1999...
    EXPECT_EQ(frac[0], 0x99);
    EXPECT_EQ(frac[1], 0x19);
    EXPECT_EQ(frac[2], 0xEE);
}

TEST(RadixConvert, DecimalTextsOfBytesAgainstPython)
{
    std::mt19937 gen(22);
    std::vector<std::string> inputs;
    std::string feed;
    for (int i = 0; i < 200; ++i) {
        inputs.push_back(randomBytes(gen, 40));
        feed += xstd::toHexString(inputs.back()) + "\n";
    }
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
from fractions import Fraction
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    b = bytes.fromhex(line)
    n = int.from_bytes(b, 'little')
    # the same bytes as a fraction whose last byte is the first after the point
    f = Fraction(n, 256 ** len(b)) if b else Fraction(0)
    digits = str(int(f * 10 ** 31) ).rjust(31, '0').rstrip('0') if f else ''
    print(n, digits or '-')
)", feed));
    ASSERT_EQ(want.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string& s = inputs[i];
        std::string dec = xstd::toDecString(s.data(), static_cast<uint32_t>(s.size()));
        // Asked for 30 digits, the function may give one more, which is why the script cuts at 31.
        // Trailing zeros are dropped, and an empty result is matched to the script's dash.
        std::string frac = xstd::toDecFraction(s.data(), static_cast<uint32_t>(s.size()), 30);
        EXPECT_EQ(dec + " " + (frac.empty() ? "-" : frac), want[i]);

        // Back from the decimal text into a buffer of the same size.
        std::vector<uint8_t> back(s.size() + 1, 0);
        int32_t k = xstd::fromDecString(dec, back.data(), static_cast<int32_t>(back.size()));
        std::string trimmed = s;
        while (!trimmed.empty() && trimmed.back() == 0)
            trimmed.pop_back();
        // Zero bytes at the end are leading zeros of the number, so the count returned leaves them
        // out.
        EXPECT_EQ(k, static_cast<int32_t>(trimmed.size()));
        EXPECT_EQ(std::string(back.begin(), back.begin() + k), trimmed);
    }
}

TEST(RadixConvert, EdgeCases)
{
    const uint8_t b0001[] = {0x00, 0x01}, ff = 0xFF, zero = 0, half = 0x80, quarter = 0x40, third = 0x55;
    EXPECT_EQ(xstd::toDecString(b0001, 2), "256");
    EXPECT_EQ(xstd::toDecString(&ff, 1), "255");
    EXPECT_EQ(xstd::toDecString(&zero, 1), "0");
    EXPECT_EQ(xstd::toDecString(nullptr, 4), "0");
    uint8_t buf[4] = {};
    EXPECT_EQ(xstd::fromDecString("256", buf, 4), 2);
    EXPECT_EQ(buf[0], 0x00);
    EXPECT_EQ(buf[1], 0x01);
    EXPECT_EQ(xstd::fromDecString("1", nullptr, 4), 0);

    EXPECT_EQ(xstd::toDecFraction(&half, 1, 10), "5");
    EXPECT_EQ(xstd::toDecFraction(&quarter, 1, 10), "25");
    EXPECT_EQ(xstd::toDecFraction(&zero, 1, 10), "");
    const uint8_t halfInTwo[] = {0x00, 0x80};
    EXPECT_EQ(xstd::toDecFraction(halfInTwo, 2, 10), "5");
    EXPECT_EQ(xstd::toDecFraction(&third, 1, 1), "33");
    // A null pointer gives "0" where a zero fraction gives an empty text.
    EXPECT_EQ(xstd::toDecFraction(nullptr, 1, 1), "0");
    uint8_t two[2] = {};
    // 0.5 is 0x80 in the byte next to the point. The zero byte below it is not counted, so the
    // result is 1 though the digit sits at index 1.
    EXPECT_EQ(xstd::fromDecFraction("5", two, 2), 1);
    EXPECT_EQ(two[0], 0x00);
    EXPECT_EQ(two[1], 0x80);
}

TEST(NumberText, GroupText)
{
    struct Case {
        const char* text;
        uint32_t n;
        // Groups are counted from the front, so a short one ends up last, and no separator follows
        // the final group.
        const char* want;
    } cases[] = {
        {"123456789", 3, "123,456,789"},
        {"1234", 3, "123,4"},
        {"", 3, ""},
        {"123", 3, "123"},
        {"12", 1, "1,2"},
        // A group size of 0 leaves the text alone.
        {"1234", 0, "1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xstd::groupText(c.text, c.n, ','), c.want) << c.text << " " << c.n;
}

TEST(NumberText, CleanNumber)
{
    struct Case {
        // Separators, blanks and a minus between digits are dropped, but the minus after e stays,
        // and letters come out in lower case. Reading ends at a second point or at an x that is
        // not part of a 0x prefix, so "1x2" gives "1".
        std::string text, want;
    } cases[] = {
        {"-1,234.5e-3kg", "-1234.5e-3"},
        {"0XFF_FF", "0xffff"},
        {"12-3", "123"},
        {"1.2.3", "1.2"},
        {"abc", "abc"},
        {" 1 000 ", "1000"},
        {"-0x1e", "-0x1e"},
        {"1x2", "1"},
        {"1E5", "1e5"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xstd::cleanNumber(c.text), c.want) << c.text;
    EXPECT_EQ(xstd::cleanNumber("12", 1), "1");
    EXPECT_EQ(xstd::cleanNumber(nullptr, 3), "");
}
