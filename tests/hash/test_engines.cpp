/*
 * Checks the SHA-1, SHA-256, SHA-512 and RIPEMD-160 engines and the two HMAC classes built on
 * SHA-2. Helpers feed a message to a fresh engine in pieces of chosen sizes and return the digest
 * as hex, so one expected value serves both whole and streamed input. Expected values are
 * published vectors and the answers of a Python script, which are read back column by column in
 * the order of kAlgos. The last test works on the engines directly to cover reuse after reset and
 * keys longer than a block.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "hex_text.h"
#include "python_ref.h"
#include "XHash.h"

namespace {

// Callers pass the length separately, so zero bytes in random messages and keys are hashed like
// others.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Feeds `msg` to a fresh engine in pieces whose sizes cycle through `pieces`
// (an empty list means one write) and returns the digest as hex.
template <class Engine>
std::string digestHex(const std::string& msg, const std::vector<size_t>& pieces = {})
{
    // A new engine per call means that no state carries over between digests.
    Engine e;
    size_t pos = 0, k = 0;
    // The last piece is cut to what remains: "abc" with sizes 1 and 20 is written as 1 and 2
    // bytes. A zero size makes an empty write and does not advance pos, so a non-empty list needs
    // at least one non-zero size.
    while (!pieces.empty() && pos < msg.size()) {
        size_t n = std::min(pieces[k++ % pieces.size()], msg.size() - pos);
        e.write(bytes(msg) + pos, n);
        pos += n;
    }
    // Writes the whole message when no pieces were given. After the loop nothing is left, and this
    // becomes an empty write that must not alter the digest.
    e.write(bytes(msg) + pos, msg.size() - pos);
    unsigned char out[Engine::OUTPUT_SIZE];
    e.finalize(out);
    return hashtest::hex(out, sizeof out);
}

// Picks the engine by name at run time, so that tables and loops can hold algorithms as text. An
// unknown name throws, which fails the running test.
std::string digestHex(const std::string& algo, const std::string& msg, const std::vector<size_t>& pieces = {})
{
    if (algo == "sha1")
        return digestHex<xstd::XSha1>(msg, pieces);
    if (algo == "sha256")
        return digestHex<xstd::XSha256>(msg, pieces);
    if (algo == "sha512")
        return digestHex<xstd::XSha512>(msg, pieces);
    if (algo == "ripemd160")
        return digestHex<xstd::XRipemd160>(msg, pieces);
    throw std::invalid_argument(algo);
}

// Same piecewise feeding as digestHex, but the key goes in at construction, before any message
// byte.
template <class Hmac>
std::string hmacHex(const std::string& key, const std::string& msg, const std::vector<size_t>& pieces = {})
{
    Hmac h(bytes(key), key.size());
    size_t pos = 0, k = 0;
    while (!pieces.empty() && pos < msg.size()) {
        size_t n = std::min(pieces[k++ % pieces.size()], msg.size() - pos);
        h.write(bytes(msg) + pos, n);
        pos += n;
    }
    h.write(bytes(msg) + pos, msg.size() - pos);
    unsigned char out[Hmac::OUTPUT_SIZE];
    h.finalize(out);
    return hashtest::hex(out, sizeof out);
}

std::string randomBytes(std::mt19937& rng, size_t n)
{
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xff);
    return s;
}

// The order must match the columns the Python script prints, because the answers are read in this
// sequence.
const char* const kAlgos[] = {"sha1", "sha256", "sha512", "ripemd160"};

} // namespace

// The example messages published with FIPS 180 and with RIPEMD-160.
TEST(HashEngines, PublishedTestVectors)
{
    // 56 and 112 bytes are the shortest lengths whose padding spills into another block: 56 + 1 +
    // 8 is 65, over 64, and for SHA-512 with its 16-byte length field 112 + 1 + 16 is 129, over
    // 128.
    const std::string m448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string m896 = "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
                             "mnopqrstnopqrstu";
    // A million bytes run through thousands of blocks, so an error in carrying state from block to
    // block shows up.
    const std::string million(1000000, 'a');
    std::string digits80;
    for (int i = 0; i < 8; ++i)
        digits80 += "1234567890";
    struct Case
    {
        const char* algo;
        std::string msg;
        const char* digest;
    } cases[] = {
        {"sha1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"sha1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"sha1", m448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"sha1", million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"sha256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256", m448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"sha256", million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {"sha512", "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"sha512", "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"sha512", m896,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {"sha512", million,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
        {"ripemd160", "", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"ripemd160", "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"ripemd160", "message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"ripemd160", "abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"ripemd160", m448, "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {"ripemd160", digits80,
         "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
        {"ripemd160", million, "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.algo) + " of " + std::to_string(c.msg.size()) + " bytes");
        EXPECT_EQ(digestHex(c.algo, c.msg), c.digest);
        // The same message streamed in odd pieces crosses every buffer path.
        EXPECT_EQ(digestHex(c.algo, c.msg, {1, 20, 8, 35, 5, 0, 200}), c.digest);
    }
}

// RFC 4231 cases 1, 2 and 6 (a short key, a text key, a key longer than
// one block).
TEST(HashEngines, HmacPublishedTestVectors)
{
    // The 131-byte key exceeds both block sizes, 64 and 128, so both classes have to shorten it by
    // hashing. The other two keys fit and are used as they are.
    struct Case
    {
        std::string key, msg;
        const char* mac256;
        const char* mac512;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key of " + std::to_string(c.key.size()) + " bytes");
        EXPECT_EQ(hmacHex<xstd::XHmacSha256>(c.key, c.msg), c.mac256);
        EXPECT_EQ(hmacHex<xstd::XHmacSha512>(c.key, c.msg), c.mac512);
    }
}

// Every message length from 0 to 300 bytes (each block boundary of both block
// sizes, and the pad boundaries 55/56/63/64/65 and 111/112/127/128/129), each
// written in random pieces, against Python's hashlib and hmac. The HMAC keys
// run through the lengths around both block sizes.
TEST(HashEngines, MatchPythonOnEveryLengthUpTo300)
{
    std::mt19937 rng(20261214);
    // Keys of 65, 127 and 128 bytes are longer than a SHA-256 block but not than a SHA-512 block,
    // so the two classes treat them differently.
    const size_t keyLengths[] = {0, 5, 31, 32, 63, 64, 65, 127, 128, 129, 200, 257};
    struct Row
    {
        std::string msg, key;
        std::vector<size_t> pieces;
    };
    std::vector<Row> rows;
    std::ostringstream input;
    for (size_t len = 0; len <= 300; ++len) {
        // The 12 is the number of key lengths and has to follow that array: message length 100
        // takes entry 4, a 63-byte key. Braced initializers run left to right, so the message is
        // drawn from the generator before the key.
        Row r{randomBytes(rng, len), randomBytes(rng, keyLengths[len % 12]), {}};
        // Four sizes from 0 to 149, repeated in turn until the message is used up.
        for (int k = 0; k < 4; ++k)
            r.pieces.push_back(rng() % 150);
        input << hashtest::hex(r.msg) << ' ' << hashtest::hex(r.key) << '\n';
        // The row is moved from last, after its message and key have been written to the script's
        // input.
        rows.push_back(std::move(r));
    }
    // The line is stripped of its newline alone and split at single spaces, because the message or
    // the key may be empty and the space then still marks its place. Each answer has six words,
    // with "-" holding the column of an algorithm Python lacks.
    const char* script = R"(
import sys, hashlib, hmac
def digest(name, data):
    try:
        return hashlib.new(name, data).hexdigest()
    except ValueError:
        return '-'   # this Python's hashlib lacks the algorithm
for line in open(sys.argv[1]):
    msg_hex, key_hex = (line.rstrip('\n').split(' ') + [''])[:2]
    msg, key = bytes.fromhex(msg_hex), bytes.fromhex(key_hex)
    print(' '.join([digest(a, msg) for a in ('sha1', 'sha256', 'sha512', 'ripemd160')] +
                   [hmac.new(key, msg, 'sha256').hexdigest(), hmac.new(key, msg, 'sha512').hexdigest()]))
)";
    const std::vector<std::string> lines = pyref::lines(pyref::run(script, input.str()));
    // Guards the shared index below; rows and answers belong together by position.
    ASSERT_EQ(lines.size(), rows.size());
    bool ripemdChecked = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE("message of " + std::to_string(r.msg.size()) + " bytes, key of " + std::to_string(r.key.size()));
        std::istringstream want(lines[i]);
        // The word is extracted before the test for "-", so that a skipped algorithm still uses up
        // its column and the MACs are read from the right place.
        for (const char* algo : kAlgos) {
            std::string expected;
            want >> expected;
            if (expected == "-")
                continue;
            // Remembers whether at least one RIPEMD-160 answer was really compared.
            ripemdChecked |= std::string(algo) == "ripemd160";
            EXPECT_EQ(digestHex(algo, r.msg, r.pieces), expected) << algo;
        }
        std::string mac256, mac512;
        want >> mac256 >> mac512;
        EXPECT_EQ(hmacHex<xstd::XHmacSha256>(r.key, r.msg, r.pieces), mac256);
        EXPECT_EQ(hmacHex<xstd::XHmacSha512>(r.key, r.msg, r.pieces), mac512);
    }
    // Lack of the algorithm in Python prints a note and does not fail the test.
    if (!ripemdChecked)
        std::cout << "note: Python's hashlib has no ripemd160 here; RIPEMD-160 was checked against the published vectors only\n";
}

// finalize does not reset; reset makes the engine fresh again, and a key longer
// than a block acts as its own digest.
TEST(HashEngines, ResetAndLongKeys)
{
    std::mt19937 rng(7);
    const std::string msg = randomBytes(rng, 150);
    // The engine is taken by value, so each call works on its own copy. The array is taken by
    // reference, which keeps its type and lets sizeof give the digest length.
    auto again = [&](auto engine, auto& out) {
        engine.write(bytes(msg), msg.size()).finalize(out);
        // Without reset the second message would continue from the finished state. The split at 70
        // leaves 6 bytes past a 64-byte block, and for SHA-512 the second write is the one that
        // crosses 128.
        engine.reset().write(bytes(msg), 70).write(bytes(msg) + 70, 80);
        unsigned char second[sizeof out];
        engine.finalize(second);
        return std::equal(std::begin(out), std::end(out), second);
    };
    unsigned char o20[20], o32[32], o64[64];
    EXPECT_TRUE(again(xstd::XSha1(), o20));
    EXPECT_TRUE(again(xstd::XSha256(), o32));
    EXPECT_TRUE(again(xstd::XSha512(), o64));
    EXPECT_TRUE(again(xstd::XRipemd160(), o20));

    // 129 bytes exceed the 64-byte block of SHA-256, so the MAC must equal the one keyed with the
    // key's own digest.
    const std::string longKey = randomBytes(rng, 129);
    unsigned char keyDigest[64];
    // Fills only the first 32 bytes of the buffer, which is why the key built from it below is
    // given the length 32.
    xstd::XSha256().write(bytes(longKey), longKey.size()).finalize(keyDigest);
    EXPECT_EQ(hmacHex<xstd::XHmacSha256>(longKey, msg),
              hmacHex<xstd::XHmacSha256>(std::string(reinterpret_cast<char*>(keyDigest), 32), msg));
    // For SHA-512 the key has to exceed 128 bytes. Its 64-byte digest overwrites the earlier one
    // and fills the whole buffer.
    const std::string longerKey = randomBytes(rng, 257);
    xstd::XSha512().write(bytes(longerKey), longerKey.size()).finalize(keyDigest);
    EXPECT_EQ(hmacHex<xstd::XHmacSha512>(longerKey, msg),
              hmacHex<xstd::XHmacSha512>(std::string(reinterpret_cast<char*>(keyDigest), 64), msg));

    // The string form of write must take the full size of the string, just like the form with
    // pointer and length.
    xstd::XSha1 viaString, viaBytes;
    unsigned char a[20], b[20];
    viaString.write(msg).finalize(a);
    viaBytes.write(bytes(msg), msg.size()).finalize(b);
    EXPECT_TRUE(std::equal(a, a + 20, b));
}
