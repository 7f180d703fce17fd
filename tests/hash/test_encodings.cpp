/*
 * Checks base58, base58 with a four-byte check, and base64, in both directions. Tables of small
 * cases fix the exact texts and the rules for rejected input, then a large set of byte strings is
 * compared with a Python script and decoded back. The decoders treat the caller's vector
 * differently, and the tests prefill it to show this: fromBase58 replaces it on success and keeps
 * it on failure, fromBase58Check empties it on failure, and fromBase64 appends.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "hex_text.h"
#include "python_ref.h"
#include "XBase58.h"

using Bytes = std::vector<uint8_t>;

namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// This and b64 go through the pointer-range forms; the string forms are compared separately in the
// tables.
std::string b58(const Bytes& b) { return xstd::toBase58(b.data(), b.data() + b.size()); }
std::string b64(const Bytes& b) { return xstd::toBase64(b.data(), b.data() + b.size()); }

// Each call advances the caller's generator, so the order of calls decides which bytes an input
// gets.
Bytes randomBytes(std::mt19937& rng, size_t n)
{
    Bytes b(n);
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

} // namespace

TEST(Base58, EncodesKnownValues)
{
    // Each leading zero byte becomes one "1" and the rest is written as a number: {0, 0, 1} gives
    // "11" plus "2". For 0xff, 255 = 4 * 58 + 23, and digits 4 and 23 are "5" and "Q".
    struct Case
    {
        Bytes data;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0x00}, "1"},
        {Bytes(8, 0), "11111111"},
        {{0x00, 0x00, 0x01}, "112"},
        {bytesOf("abc"), "ZiCa"},
        {{0xff}, "5Q"},
        {{0x39}, "z"},   // 57, the last digit
        {{0x3a}, "21"},  // 58
        {{0x00, 0x3a}, "121"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b58(c.data), c.text);
        EXPECT_EQ(xstd::toBase58(std::string(c.data.begin(), c.data.end())), c.text);
    }
}

TEST(Base58, DecodesAndRejects)
{
    // White space is accepted before and after the digits. A text of blanks alone decodes to no
    // bytes, just like the empty text.
    struct Case
    {
        const char* text;
        bool ok;
        Bytes data;
    } cases[] = {
        {"", true, {}},
        {" \t\r\n\v\f", true, {}},
        {"  112\n", true, {0x00, 0x00, 0x01}},
        {"11", true, {0x00, 0x00}},
        {"ZiCa", true, bytesOf("abc")},
        {"5Q  ", true, {0xff}},
        {"0", false, {}},
        {"O", false, {}},
        {"I", false, {}},
        {"l", false, {}},
        {"+", false, {}},
        {"11 2", false, {}},  // a digit after white space
        {"Zi\x80", false, {}}, // bytes above 0x7f are neither digits nor blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // The filler bytes make it visible whether the call touched the vector.
        Bytes out = {0xaa, 0xbb};
        EXPECT_EQ(xstd::fromBase58(c.text, out), c.ok);
        // Success replaces the old contents, failure leaves them alone.
        EXPECT_EQ(out, c.ok ? c.data : Bytes({0xaa, 0xbb}));
        // The returning form has no status: a rejected text yields an empty vector, the same
        // result as for "".
        EXPECT_EQ(xstd::fromBase58(std::string(c.text)), c.data);
    }
    // The string forms stop at an embedded zero byte.
    Bytes out;
    // Reading ends at the zero byte, so "zz" is ignored and "112" gives two zero bytes and a 1.
    EXPECT_TRUE(xstd::fromBase58(std::string("112\0zz", 6), out));
    EXPECT_EQ(out, Bytes({0, 0, 1}));
}

TEST(Base58Check, KnownValuesAndCorruption)
{
    // The text encodes the data followed by four check bytes, so even empty data has one: "x4Luh"
    // stands for the bytes 25 23 22 84, the low half of the FNV-1a start value in little-endian
    // order.
    struct Case
    {
        Bytes data;
        const char* text;
    } cases[] = {
        {{}, "x4Luh"},
        {bytesOf("abc"), "4h3c6K3eix"},
        {{0x00}, "16ifi61"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xstd::toBase58Check(c.data), c.text);
        Bytes out = {1, 2, 3};
        EXPECT_TRUE(xstd::fromBase58Check(c.text, out));
        EXPECT_EQ(out, c.data);
    }

    // Any one character changed breaks the check and empties the vector.
    const std::string good = "4h3c6K3eix";
    // Ten positions with 57 other digits each make 570 altered texts. Each is still valid base58,
    // so the check has to be what rejects it.
    for (size_t i = 0; i < good.size(); ++i) {
        for (char c : std::string(xstd::kBase58Alphabet)) {
            if (c == good[i])
                continue;
            std::string bad = good;
            bad[i] = c;
            Bytes out = {1};
            EXPECT_FALSE(xstd::fromBase58Check(bad, out)) << bad;
            EXPECT_TRUE(out.empty());
        }
    }
    // Three bytes or fewer cannot hold a check; malformed base58 fails too.
    for (const char* text : {"", "1", "111", "5Q", "ZiCa", "4h3c6K3eix!"}) {
        Bytes out = {1};
        EXPECT_FALSE(xstd::fromBase58Check(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Base64, KnownValues)
{
    // Lengths 0 to 4 cover each remainder modulo 3: one byte left over ends in "==", two in "=",
    // none without padding.
    struct Case
    {
        const char* data;
        const char* text;
    } cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xstd::toBase64(std::string(c.data)), c.text);
        EXPECT_EQ(xstd::fromBase64<std::string>(c.text), c.data);
        EXPECT_EQ(xstd::fromBase64(std::string(c.text)), bytesOf(c.data));
    }
    EXPECT_EQ(xstd::base64Value('A'), 0);
    EXPECT_EQ(xstd::base64Value('a'), 26);
    EXPECT_EQ(xstd::base64Value('0'), 52);
    EXPECT_EQ(xstd::base64Value('+'), 62);
    EXPECT_EQ(xstd::base64Value('/'), 63);
    // "=" and characters outside the alphabet share the value 0 with "A", so the value alone
    // cannot show whether a character is valid.
    EXPECT_EQ(xstd::base64Value('='), 0);
    EXPECT_EQ(xstd::base64Value('-'), 0);
}

// The decoder is strict about characters and length but lenient about where
// "=" stands; it appends to what the vector holds.
TEST(Base64, DecoderRules)
{
    // Each group of four stands alone. "=" counts as value 0; in third place it drops the middle
    // byte, in fourth place the last. "AB=C" would be 00 10 02 and loses the 10, "A=AA" loses
    // nothing, and "====" keeps one byte.
    struct Case
    {
        const char* text;
        bool ok;
        Bytes data;
    } cases[] = {
        {"YQ", false, {}},
        {"YW Jj", false, {}},
        {"YWJj\n", false, {}},
        {"YW-j", false, {}},
        {"A=AA", true, {0, 0, 0}},
        {"AAAA", true, {0, 0, 0}},
        {"AB=C", true, {0x00, 0x02}},
        {"YQ==YWJj", true, bytesOf("aabc")},
        {"====", true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // The byte already present must stay in front of decoded data, and must be all that is
        // left after a rejected text.
        Bytes out = {0x7f};
        EXPECT_EQ(xstd::fromBase64(c.text, out), c.ok);
        Bytes expected = {0x7f};
        if (c.ok)
            expected.insert(expected.end(), c.data.begin(), c.data.end());
        EXPECT_EQ(out, expected);
        EXPECT_EQ(xstd::fromBase64(c.text), c.data);
        EXPECT_EQ(xstd::fromBase64<std::string>(std::string(c.text)), std::string(c.data.begin(), c.data.end()));
    }
}

// Random byte strings of every length up to 300, all-zero strings, strings
// with leading zeros and a few long ones, against Python: base58 by repeated
// division of the big-endian number, base58check with FNV-1a computed there,
// base64 by the base64 module. Every text must decode back to its bytes.
TEST(Encodings, MatchPythonAndRoundTrip)
{
    std::mt19937 rng(1214);
    std::vector<Bytes> inputs;
    for (size_t len = 0; len <= 300; ++len)
        inputs.push_back(randomBytes(rng, len));
    // All-zero strings have no number part, so their base58 text consists of "1" digits alone.
    for (size_t len : {1, 2, 3, 4, 5, 31, 32, 33, 100})
        inputs.push_back(Bytes(len, 0));
    for (size_t zeros : {1, 2, 7}) {
        Bytes b(zeros, 0);
        Bytes tail = randomBytes(rng, 20);
        // Makes the first tail byte non-zero, so that the string has exactly the intended number
        // of leading zeros.
        tail[0] |= 1;
        b.insert(b.end(), tail.begin(), tail.end());
        inputs.push_back(b);
    }
    for (size_t len : {1000, 4096, 6007})
        inputs.push_back(randomBytes(rng, len));
    // The largest number that fits in 2000 bytes, which makes carries run long.
    inputs.push_back(Bytes(2000, 0xff));

    std::ostringstream input;
    for (const Bytes& b : inputs)
        input << hashtest::hex(b.data(), b.size()) << '\n';
    // An empty result is printed as "-" so that each line keeps three words. The middle word needs
    // no such mark, since four check bytes always give some text.
    const char* script = R"(
import sys, base64
A = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'
def b58(data):
    n, digits = int.from_bytes(data, 'big'), []
    while n:
        n, r = divmod(n, 58)
        digits.append(A[r])
    return '1' * (len(data) - len(data.lstrip(b'\0'))) + ''.join(reversed(digits))
def check(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
    return (h & 0xffffffff).to_bytes(4, 'little')
for line in open(sys.argv[1]):
    data = bytes.fromhex(line.strip())
    print(b58(data) or '-', b58(data + check(data)), base64.b64encode(data).decode() or '-')
)";
    const std::vector<std::string> lines = pyref::lines(pyref::run(script, input.str()));
    // Answers are matched to inputs by position, so a different count ends the test here.
    ASSERT_EQ(lines.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Bytes& b = inputs[i];
        // At most eight bytes are shown, to keep messages about long inputs short.
        SCOPED_TRACE(std::to_string(b.size()) + " bytes: " + hashtest::hex(b.data(), std::min<size_t>(b.size(), 8)));
        std::istringstream want(lines[i]);
        std::string w58, w58check, w64;
        want >> w58 >> w58check >> w64;
        const std::string t58 = b58(b), t58check = xstd::toBase58Check(b), t64 = b64(b);
        EXPECT_EQ(t58.empty() ? "-" : t58, w58);
        EXPECT_EQ(t58check, w58check);
        EXPECT_EQ(t64.empty() ? "-" : t64, w64);

        Bytes back;
        EXPECT_TRUE(xstd::fromBase58(t58, back));
        EXPECT_EQ(back, b);
        EXPECT_TRUE(xstd::fromBase58Check(t58check, back));
        EXPECT_EQ(back, b);
        // Needed because fromBase64 appends; the two base58 decoders above replace what back held.
        back.clear();
        EXPECT_TRUE(xstd::fromBase64(t64, back));
        EXPECT_EQ(back, b);
    }
}
