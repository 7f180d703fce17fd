// The byte stream: item encodings, positions, compact integers and the
// refusal of truncated or malformed input.

#include "XByteStream.h"
#include "python_ref.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <sstream>

using xstd::XByteStreamError;

namespace {

using Bytes = std::vector<uint8_t>;

// Gives two lowercase digits per byte, high nibble first, so 0x2c becomes "2c". Python's
// bytes.hex() prints the same form, which lets the two be compared as text.
std::string hex(const Bytes& b)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

// Inverse of hex for the literals in the tables below. The bound i + 1 < s.size() holds for an
// empty string too, giving no bytes, and it drops an odd last digit. A pair that does not start
// with a hex digit makes std::stoi throw.
Bytes unhex(const std::string& s)
{
    Bytes b;
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        b.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return b;
}

} // namespace

// The same values are packed by the stream and by Python's struct, and the bytes must agree before
// they are read back, so a writer and reader that share a mistake still fail.
TEST(ByteStream, FixedWidthIntegersMatchPythonStruct)
{
    std::mt19937_64 rng(2024);
    // Edges of each width; the wider ones also show that a narrower write keeps just the low bits.
    std::vector<int64_t> values = {0, 1, -1, -2, 127, -128, 255, 32767, -32768, 65535, INT32_MAX, INT32_MIN,
                                   INT64_MAX, INT64_MIN};
    for (int i = 0; i < 40; ++i)
        values.push_back(static_cast<int64_t>(rng()));

    Bytes data;
    XByteStream w(data);
    std::ostringstream py;
    py << "import struct\nout = b''\n";
    for (int64_t v : values) {
        w.writeInt8(static_cast<int8_t>(v)).writeUInt8(static_cast<uint8_t>(v));
        w.writeUInt16(static_cast<uint16_t>(v)).writeInt32(static_cast<int32_t>(v)).writeInt64(v);
        // The '<' asks struct for little endian without padding, 16 bytes per value. Python's % is
        // never negative for a positive divisor, so these expressions narrow like the casts above:
        // v = 255 gives (255 + 128) % 256 - 128 = -1 for the signed byte.
        py << "v = " << v << "\n"
           << "out += struct.pack('<bBHiq', (v + 128) % 256 - 128, v % 256, v % 65536, "
              "(v + 2**31) % 2**32 - 2**31, v)\n";
    }
    py << "print(out.hex())\n";
    // The added newline is the one print puts after the digits.
    EXPECT_EQ(hex(data) + "\n", pyref::run(py.str()));
    EXPECT_EQ(w.pos, data.size());

    XByteStream r(data);
    for (int64_t v : values) {
        ASSERT_EQ(r.readInt8(), static_cast<int8_t>(v));
        ASSERT_EQ(r.readUInt8(), static_cast<uint8_t>(v));
        ASSERT_EQ(r.readUInt16(), static_cast<uint16_t>(v));
        ASSERT_EQ(r.readInt32(), static_cast<int32_t>(v));
        ASSERT_EQ(r.readInt64(), v);
    }
    EXPECT_TRUE(r.atEnd());
}

// The first byte holds the sign in bit 7 and the number of magnitude bytes in its low bits; the
// magnitude follows, little endian. 300 is 0x012c, so it gives 02 2c 01, and zero has no body. The
// writer shortens positive values only: negative ones take the full 4 or 8 bytes, as -1 does with
// 84 01000000.
TEST(ByteStream, CompactIntegers)
{
    struct Case {
        int64_t v;
        bool wide;
        std::string bytes;
    };
    const Case cases[] = {
        {0, false, "00"},
        {300, false, "022c01"},
        {-1, false, "8401000000"},
        {-300, false, "842c010000"},
        {INT32_MAX, false, "04ffffff7f"},
        {INT32_MIN, false, "8400000080"},
        {0x10000, false, "03000001"},
        {int64_t(1) << 32, true, "050000000001"},
        {-1, true, "880100000000000000"},
        {INT64_MIN, true, "880000000000000080"},
        {INT64_MAX, true, "08ffffffffffffff7f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Bytes data;
        XByteStream w(data);
        if (c.wide)
            w.writeCompactInt64(c.v);
        else
            w.writeCompactInt(static_cast<int32_t>(c.v));
        EXPECT_EQ(hex(data), c.bytes);
        EXPECT_EQ(w.pos, data.size());
        XByteStream r(data);
        // Both branches widen to int64_t, so the 32-bit result is compared with its sign kept.
        EXPECT_EQ(c.wide ? r.readCompactInt64() : r.readCompactInt(), c.v);
        EXPECT_EQ(r.pos, data.size());
    }

    // forms a writer does not make but a reader takes
    const std::pair<std::string, int32_t> reads[] = {
        {"822c01", -300},    // negative with a short magnitude
        {"04ffffffff", -1},  // four bytes with the top bit set
        {"c12c", -44},       // bit 6 of the count is ignored
    };
    for (const auto& [bytes, v] : reads) {
        Bytes data = unhex(bytes);
        XByteStream r(data);
        EXPECT_EQ(r.readCompactInt(), v) << bytes;
        EXPECT_EQ(r.pos, data.size());
    }

    // random values round-trip in both widths
    std::mt19937_64 rng(77);
    Bytes data;
    XByteStream w(data);
    std::vector<int64_t> values;
    for (int i = 0; i < 200; ++i) {
        // Shifting by 0 to 63 bits spreads the values over every magnitude length; unshifted
        // random numbers would nearly all need the full eight bytes. The 32-bit write takes the
        // low half of the same value.
        int64_t v = static_cast<int64_t>(rng()) >> (rng() % 64);
        values.push_back(v);
        w.writeCompactInt64(v).writeCompactInt(static_cast<int32_t>(v));
    }
    XByteStream r(data);
    for (int64_t v : values) {
        ASSERT_EQ(r.readCompactInt64(), v);
        ASSERT_EQ(r.readCompactInt(), static_cast<int32_t>(v));
    }
}

TEST(ByteStream, StringsBlocksAndRawBytes)
{
    Bytes data;
    XByteStream w(data);
    w.writeString("abc");
    EXPECT_EQ(hex(data), "03000000616263");
    // Raw bytes get no length prefix, unlike strings, byte arrays and blocks, so the reader must
    // know the count. It is passed here as 2 because the literal begins with a zero byte.
    w.writeString("").writeBytes({}).writeBytes({1, 2}).writeBlock("xyz", 3).writeRaw("\x00\xff", 2);
    EXPECT_EQ(hex(data), "03000000616263" "00000000" "00000000" "020000000102" "0300000078797a" "00ff");

    XByteStream r(data);
    EXPECT_EQ(r.readString(), "abc");
    EXPECT_EQ(r.readString(), "");
    EXPECT_EQ(r.readBytes(), Bytes{});
    EXPECT_EQ(r.readBytes(), (Bytes{1, 2}));
    char buf[8] = {};
    EXPECT_EQ(r.readBlock(buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    EXPECT_EQ(r.readRaw(2), (Bytes{0, 0xff}));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readRaw(0), Bytes{});
    // The last argument is a position: the read starts at 0 instead of the end, and pos continues
    // from there.
    EXPECT_EQ(r.readRaw(buf, 2, 0), 2u);
    EXPECT_EQ(r.pos, 2u);

    // a string keeps every byte, zeros included
    Bytes d2;
    XByteStream(d2).writeString(std::string("a\0b", 3));
    EXPECT_EQ(XByteStream(d2).readString(), std::string("a\0b", 3));
}

// A position argument moves the stream: pos ends just behind the bytes handled there, and the next
// call without a position goes on from that point.
TEST(ByteStream, ExplicitPositions)
{
    Bytes data;
    XByteStream w(data);
    // Writing past the end fills the gap with zeros: ten of them, then the four bytes of the
    // integer.
    w.writeInt32(7, 10);
    EXPECT_EQ(data.size(), 14u);
    EXPECT_EQ(w.pos, 14u);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 10), Bytes(10, 0));
    w.writeUInt8(9); // continues at 14
    EXPECT_EQ(data.size(), 15u);
    EXPECT_EQ(data[14], 9);

    Bytes twenty(20, 0xAA);
    XByteStream o(twenty);
    o.pos = 12;
    // The explicit 0 overrides pos = 12. The write replaces four bytes in place, and the fifth,
    // still aa, shows that nothing beyond them changed.
    o.writeInt32(1, 0);
    EXPECT_EQ(twenty.size(), 20u);
    EXPECT_EQ(o.pos, 4u);
    EXPECT_EQ(hex(twenty).substr(0, 10), "01000000aa");

    o.writeRaw(nullptr, 5, 16);
    EXPECT_EQ(o.pos, 4u); // a null pointer writes nothing
    // With a real pointer, a length of zero still moves pos to the given position, unlike the null
    // pointer above.
    o.writeRaw("x", 0, 16);
    EXPECT_EQ(o.pos, 16u);
    EXPECT_EQ(twenty.size(), 20u);

    // ensureSize only grows the buffer: 5 leaves the 20 bytes alone, 22 appends two zeros.
    o.ensureSize(5);
    EXPECT_EQ(twenty.size(), 20u);
    o.ensureSize(22);
    EXPECT_EQ(twenty.size(), 22u);
    EXPECT_EQ(twenty[21], 0);

    XByteStream r(twenty);
    EXPECT_EQ(r.readInt32(0), 1);
    EXPECT_EQ(r.readUInt8(19), 0xAA);
    EXPECT_EQ(r.pos, 20u);
}

TEST(ByteStream, TruncatedAndMalformedInputIsRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(XByteStream&)> read;
    };
    // The huge lengths and positions guard against 32-bit wraparound in the bounds check:
    // 0xFFFFFFFE + 4 wraps to 2, which would seem to fit the two bytes present. Some rows carry
    // enough data and must be refused for another reason, such as a block of 3 for a buffer of 2,
    // or a compact count of 5 followed by five bytes.
    const Case cases[] = {
        {"int8 on nothing", "", [](XByteStream& s) { s.readInt8(); }},
        {"uint16 short", "01", [](XByteStream& s) { s.readUInt16(); }},
        {"int32 short", "010203", [](XByteStream& s) { s.readInt32(); }},
        {"int64 short", "01020304050607", [](XByteStream& s) { s.readInt64(); }},
        {"position past end", "0102", [](XByteStream& s) { s.readUInt8(100); }},
        {"position near 2^32", "0102", [](XByteStream& s) { s.readInt32(0xFFFFFFFEu); }},
        {"string length short", "0300", [](XByteStream& s) { s.readString(); }},
        {"string body short", "05000000616263", [](XByteStream& s) { s.readString(); }},
        {"string length huge", "ffffffff61", [](XByteStream& s) { s.readString(); }},
        {"bytes length huge", "feffffff", [](XByteStream& s) { s.readBytes(); }},
        {"block body short", "0400000001", [](XByteStream& s) { char b[8]; s.readBlock(b, 8); }},
        {"block longer than buffer", "0300000001020304", [](XByteStream& s) { char b[2]; s.readBlock(b, 2); }},
        {"raw short", "0102", [](XByteStream& s) { s.readRaw(3); }},
        {"raw into buffer short", "0102", [](XByteStream& s) { char b[4]; s.readRaw(b, 4); }},
        {"compact count above 4", "050102030405", [](XByteStream& s) { s.readCompactInt(); }},
        {"compact negative count above 4", "8501020304", [](XByteStream& s) { s.readCompactInt(); }},
        {"compact body short", "022c", [](XByteStream& s) { s.readCompactInt(); }},
        {"compact on nothing", "", [](XByteStream& s) { s.readCompactInt(); }},
        {"compact64 count above 8", "09010203040506070809", [](XByteStream& s) { s.readCompactInt64(); }},
        {"compact64 body short", "880102", [](XByteStream& s) { s.readCompactInt64(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes data = unhex(c.bytes);
        XByteStream s(data);
        EXPECT_THROW(c.read(s), XByteStreamError);
        // This holds even where the length prefix itself was readable: "string body short" must
        // leave pos at 0, not at 4.
        EXPECT_EQ(s.pos, 0u) << "a refused read moves nothing";
        EXPECT_EQ(data, unhex(c.bytes));
    }

    // The length says 5 but one byte follows; the message has to name the read that was refused.
    Bytes data = unhex("0500000061");
    try {
        XByteStream(data).readString();
        FAIL() << "nothing thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("readString"), std::string::npos) << e.what();
    }
}
