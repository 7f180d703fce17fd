/*
 * Checks double SHA-256 (hash256), RIPEMD-160 over SHA-256 (hash160) and the hex text of their
 * digest types. Expected digests come from fixed literals and from a Python script that takes the
 * messages as hex lines and answers one line per message, matched by position. Byte order ties the
 * parts together: data() holds the bytes as the hash puts them out, while toHex writes them from
 * last to first and fromHex_ reads them back that way. The hex tests cover round trips, texts
 * shorter or longer than the digest, and the reports thrown for malformed ones.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "hex_text.h"
#include "python_ref.h"
#include "XException.h"
#include "XHash.h"

using xstd::h160;
using xstd::h256;

namespace {

// The pointer carries no length, so callers pass the size themselves and embedded zero bytes
// count. It is valid while the string lives unchanged.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Takes pairs of digits from the end, so "aabbcc" becomes "ccbbaa". The text needs an even length;
// with an odd one the first digit would be left out.
std::string reversedHex(const std::string& hex)
{
    std::string r;
    // Testing i >= 2 before the subtraction keeps the unsigned index from wrapping: for four
    // digits i is 4, then 2, then 0.
    for (size_t i = hex.size(); i >= 2; i -= 2)
        r += hex.substr(i - 2, 2);
    return r;
}

} // namespace

TEST(Digests, KnownValues)
{
    EXPECT_EQ(xstd::hash256(std::string()).toHex(), "56944c5d3f98413ef45cf54545538103cc9f298e0575820ad3591376e2e0f65d");
    EXPECT_EQ(xstd::hash256(std::string("abc")).toHex(), "58636c3ec08c12d55aedda056d602d5bcca72d8df6a69b519b72d32dc2428b4f");
    EXPECT_EQ(xstd::hash160(std::string()).toHex(), "cb9f3b7c6fb1cf2c13a40637c189bdd066a272b4");
    EXPECT_EQ(xstd::hash160(std::string("abc")).toHex(), "33dce478a942391c98a36aa5d74424148ce91bbb");
    // Byte 0 is the first byte the hash function puts out.
    const h256 empty = xstd::hash256(std::string());
    // The text of this digest ends in "5d" and starts with "56": the last pair is byte 0 and the
    // first pair is byte 31.
    EXPECT_EQ(empty[0], 0x5d);
    EXPECT_EQ(empty[31], 0x56);
}

// hash256 and hash160 of random messages against Python's
// sha256(sha256(m)) and ripemd160(sha256(m)); the hex text lists the digest
// bytes from last to first.
TEST(Digests, MatchPython)
{
    // A fixed seed gives the same messages on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    std::vector<std::string> msgs;
    // SHA-256 pads with at least one byte and an eight-byte length, so 55 + 1 + 8 just fills a
    // 64-byte block while 56 bytes need a second one. The lengths around 64 and 128 test the block
    // edges themselves.
    for (size_t len : {0, 1, 3, 31, 32, 33, 55, 56, 63, 64, 65, 100, 127, 128, 129, 300, 1000}) {
        std::string m(len, '\0');
        for (char& c : m)
            c = static_cast<char>(rng());
        msgs.push_back(m);
    }
    // Hex keeps newlines and zero bytes inside a message from breaking the one-line-per-message
    // format. The empty message becomes a blank line, which the script decodes to no bytes.
    std::ostringstream input;
    for (const std::string& m : msgs)
        input << hashtest::hex(m) << '\n';
    // The outer hashes take the 32 raw bytes of the inner digest, not its hex text. Printing "-"
    // for a missing RIPEMD-160 keeps two words on each line for the parsing below.
    const char* script = R"(
import sys, hashlib
for line in open(sys.argv[1]):
    inner = hashlib.sha256(bytes.fromhex(line.strip())).digest()
    try:
        h160 = hashlib.new('ripemd160', inner).hexdigest()
    except ValueError:
        h160 = '-'   # this Python's hashlib lacks RIPEMD-160
    print(hashlib.sha256(inner).hexdigest(), h160)
)";
    const std::vector<std::string> lines = pyref::lines(pyref::run(script, input.str()));
    // Stops the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(lines.size(), msgs.size());
    for (size_t i = 0; i < msgs.size(); ++i) {
        SCOPED_TRACE(std::to_string(msgs[i].size()) + " bytes");
        std::istringstream want(lines[i]);
        std::string w256, w160;
        want >> w256 >> w160;
        const h256 d256 = xstd::hash256(msgs[i]);
        // Python prints bytes in output order, so its text matches data() directly and toHex after
        // reversal.
        EXPECT_EQ(hashtest::hex(d256.data(), d256.size()), w256);
        EXPECT_EQ(d256.toHex(), reversedHex(w256));
        if (w160 != "-") {
            const h160 d160 = xstd::hash160(msgs[i]);
            EXPECT_EQ(hashtest::hex(d160.data(), d160.size()), w160);
            EXPECT_EQ(d160.toHex(), reversedHex(w160));
        }
    }
}

// Every front end hashes the same bytes, embedded zeros included; the
// streaming hashers give the same digest in pieces and again after reset.
TEST(Digests, FrontEndsAndStreamingAgree)
{
    // The explicit length of 13 is needed because a plain literal would end at the first zero
    // byte, leaving "ab".
    const std::string msg("ab\0cd\0\0efghij", 13);
    const std::vector<unsigned char> ubytes(msg.begin(), msg.end());
    const std::vector<char> cbytes(msg.begin(), msg.end());
    const unsigned char* p = bytes(msg);

    const h256 ref256 = xstd::hash256(msg);
    EXPECT_EQ(xstd::hash256(p, p + msg.size()), ref256);
    EXPECT_EQ(xstd::hash256(p, static_cast<uint32_t>(msg.size())), ref256);
    EXPECT_EQ(xstd::hash256(ubytes), ref256);
    EXPECT_EQ(xstd::hash256(cbytes), ref256);
    // Shows that the reference itself covers the bytes after the first zero; the forms compared
    // above then cover them too.
    EXPECT_NE(xstd::hash256(std::string("ab")), ref256);

    const h160 ref160 = xstd::hash160(msg);
    EXPECT_EQ(xstd::hash160(p, p + msg.size()), ref160);
    EXPECT_EQ(xstd::hash160(p, static_cast<uint32_t>(msg.size())), ref160);
    EXPECT_EQ(xstd::hash160(ubytes), ref160);
    EXPECT_EQ(xstd::hash160(cbytes), ref160);

    // Empty inputs of every form are the digest of no bytes.
    const h256 none = xstd::hash256(std::string());
    EXPECT_EQ(xstd::hash256(std::vector<unsigned char>()), none);
    EXPECT_EQ(xstd::hash256(p, p), none);
    EXPECT_EQ(xstd::hash160(std::vector<char>()), xstd::hash160(std::string()));

    xstd::XHash256 s256;
    xstd::XHash160 s160;
    // The second round starts from hashers that have already been finalized, so it passes only if
    // reset clears their old state.
    for (int round = 0; round < 2; ++round) {
        // The pieces add up to 0 + 5 + 0 + 8 = 13 bytes, and the empty writes must leave the state
        // unchanged.
        s256.reset().write(p, 0).write(p, 5).write(p + 5, 0).write(p + 5, 8);
        s160.reset().write(p, 1).write(p + 1, 12);
        h256 d256;
        h160 d160;
        // finalize fills the digest's storage in output order, so no reversal is needed before
        // comparing.
        s256.finalize(d256.data());
        s160.finalize(d160.data());
        EXPECT_EQ(d256, ref256);
        EXPECT_EQ(d160, ref160);
    }
}

TEST(DigestHex, ReadsWhatItWrites)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 20; ++i) {
        const h256 a = xstd::hash256(std::to_string(rng()));
        const h160 b = xstd::hash160(std::to_string(rng()));
        EXPECT_EQ(h256().fromHex_(a.toHex()), a);
        EXPECT_EQ(h160().fromHex_(b.toHex()), b);
        std::string upper = a.toHex();
        // The cast to unsigned char matters because toupper is undefined for negative values other
        // than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(h256().fromHex_(upper), a);
        EXPECT_EQ(h256().fromHex_("0X" + upper), a);
        EXPECT_EQ(h256().fromHex_("0x" + a.toHex()), a);
    }
    std::ostringstream os;
    os << xstd::hash160(std::string("abc"));
    EXPECT_EQ(os.str(), "33dce478a942391c98a36aa5d74424148ce91bbb");
}

TEST(DigestHex, ShortAndLongTexts)
{
    // 64 digits fill the 32 bytes of an h256, and the first 40 of them fill the 20 bytes of an
    // h160.
    const std::string d64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const std::string d40 = d64.substr(0, 40);
    const h256 full = h256().fromHex_(d64);
    const h160 full160 = h160().fromHex_(d40);

    struct Case
    {
        std::string text;
        std::string expectHex; // the digest's own hex text afterwards
    } cases256[] = {
        {"", std::string(64, '0')},
        {"0x", std::string(64, '0')},
        {"ff", std::string(62, '0') + "ff"},
        {"0x0102", std::string(60, '0') + "0102"},
        // Digits beyond the digest's width are read and dropped.
        {"00" + d64, d64},
        {"0x0000" + d64, d64},
    };
    for (Case& c : cases256) {
        SCOPED_TRACE(c.text);
        // Starting from a filled digest shows that a short text also clears the bytes it does not
        // reach: "0x0102" must leave 60 zeros in front of "0102".
        h256 h = full;
        EXPECT_EQ(h.fromHex_(c.text).toHex(), c.expectHex);
    }
    EXPECT_EQ(h160().fromHex_("0x" + d40), full160);
    EXPECT_EQ(h160().fromHex_("00" + d40), full160);
    // The last 40 digits are the ones kept, and they start at 64 - 40 = 24.
    EXPECT_EQ(h160().fromHex_(d64), h160().fromHex_(d64.substr(24)));
}

// Malformed texts raise an error report of category "h256" or "h160" naming
// the text and where reading stopped; the digest keeps what was read.
TEST(DigestHex, StrayCharactersBeforeTheDigitsAreRejected)
{
    const std::string d64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // The stray characters stand in front of the 64 digits that fill an h256, so digits beyond the
    // width are dropped but still have to be valid. The second, third and fourth texts also have
    // an odd length.
    for (const std::string& text : {"zz" + d64, "z" + d64, "0x1" + d64, "not hex at all " + d64, " 0" + d64}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(h256().fromHex_(text), xstd::XExceptionItems);
        EXPECT_THROW(h160().fromHex_(text), xstd::XExceptionItems);
    }
}

TEST(DigestHex, MalformedTextsRaiseReports)
{
    // The reported size counts the whole text, prefix included: "0x1" gives 3, not 1.
    struct OddCase
    {
        std::string text;
        int64_t size;
    } odd[] = {{"1", 1}, {"0x1", 3}, {"0x123", 5}, {std::string(39, 'a'), 39}};
    for (const OddCase& c : odd) {
        SCOPED_TRACE(c.text);
        for (int which = 0; which < 2; ++which) {
            // Both digests start out non-zero, so the isZero check below proves that fromHex_
            // clears the digest before it reports an odd length.
            h256 a = xstd::hash256(std::string("x"));
            h160 b = xstd::hash160(std::string("x"));
            try {
                // The two calls yield different types, and the casts to void give the conditional
                // a common one.
                which ? (void)b.fromHex_(c.text) : (void)a.fromHex_(c.text);
                ADD_FAILURE() << "no report";
            } catch (const xstd::XExceptionItems& e) {
                ASSERT_EQ(e.items().size(), 1u);
                const xstd::XExceptionItem& item = e.items()[0];
                EXPECT_EQ(item.type(), which ? "h160" : "h256");
                EXPECT_EQ(item.mess(), "Not a hex string, the length of hex string should be even");
                EXPECT_EQ(item.getExtendString("string"), c.text);
                EXPECT_TRUE(item.isExtendInt("stringSize"));
                EXPECT_EQ(item.getExtendInt("stringSize"), c.size);
                // Searching for a part of the name leaves room for a directory in the path and for
                // a longer spelling of the function name.
                EXPECT_NE(item.location().file.find("XHash"), std::string::npos);
                EXPECT_NE(item.location().funcName.find("fromHex_"), std::string::npos);
                EXPECT_TRUE(which ? b.isZero() : a.isZero());
            }
        }
    }

    // Pairs are numbered from the end of the text, starting at 0, because reading runs from the
    // last pair to the first. In "q0abcdef" the pairs ef, cd and ab are stored first, so the
    // failing "q0" has index 3 and "abcdef" remains.
    struct BadCase
    {
        std::string text;
        char bad;
        int64_t pairIndex;
        std::string leftHex; // the low bytes decoded before the failure
    } bad[] = {
        {"0xg234", 'g', 1, "34"},
        {"zz", 'z', 0, ""},
        {"az", 'z', 0, ""},
        {"za", 'z', 0, ""},
        {"1 34", ' ', 1, "34"},
        {"0x-1", '-', 0, ""},
        {"abcdeG", 'G', 0, ""},
        {"q0abcdef", 'q', 3, "abcdef"},
    };
    for (const BadCase& c : bad) {
        SCOPED_TRACE(c.text);
        // Declared outside the try block so that the partly filled digest can be examined after
        // the exception.
        h256 h;
        try {
            h.fromHex_(c.text);
            ADD_FAILURE() << "no report";
        } catch (const xstd::XExceptionItems& e) {
            ASSERT_EQ(e.items().size(), 1u);
            const xstd::XExceptionItem& item = e.items()[0];
            EXPECT_EQ(item.type(), "h256");
            EXPECT_EQ(item.mess(), std::string("Not a hex string, Unexpected '") + c.bad + "' character occurred");
            EXPECT_EQ(item.getExtendString("hexString"), c.text);
            EXPECT_TRUE(item.isExtendInt("charIndex"));
            EXPECT_EQ(item.getExtendInt("charIndex"), c.pairIndex);
            EXPECT_NE(std::string(e.what()).find("type: h256"), std::string::npos);
        }
        EXPECT_EQ(h.toHex(), std::string(64 - c.leftHex.size(), '0') + c.leftHex);
    }

    // For h160 the bad digit is in the last pair, "1g", so the index is 0 and the prefix does not
    // count.
    try {
        h160().fromHex_("0x1g");
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.items().at(0).type(), "h160");
        EXPECT_EQ(e.items().at(0).getExtendInt("charIndex"), 0);
    }
}
