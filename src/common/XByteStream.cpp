/*
 * Turns integers, strings and byte blocks into little-endian bytes in the caller's vector and
 * back. Reads resolve their position with at(), get a checked pointer from peek() and move pos
 * only once the item has passed its checks, so a read that throws leaves pos where it was. Writes
 * go through place(), which grows the vector and moves pos before the bytes are stored. Both
 * directions share pos, so a read straight after a write starts past what was written, unless it
 * passes a position.
 */
#include "XByteStream.h"

#include <cstring>

namespace xstd {

namespace {

// Takes at most 8 bytes, and 0 bytes give 0. The bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234. Each
// byte is widened before the shift, since a shift of 32 or more on an int is undefined.
uint64_t little(const uint8_t* b, unsigned bytes)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i)
        v |= uint64_t(b[i]) << (8 * i);
    return v;
}

// The position reported is that of the part that did not fit: for a string at 10 whose text is cut
// short, it is 14, past the 4-byte length.
[[noreturn]] void fail(const std::string& what, uint64_t at, uint64_t need, size_t size)
{
    throw XByteStreamError("XByteStream: " + what + " needs " + std::to_string(need) + " bytes at position " +
                           std::to_string(at) + " but the data holds " + std::to_string(size) + " bytes");
}

} // namespace

const uint8_t* XByteStream::peek(uint64_t p, uint64_t count, const char* what) const
{
    const size_t size = data->size();
    // Compares with what is left instead of adding p + count, which could wrap for a huge count.
    // With 10 bytes of data, p = 8 and count = 3 fail because 3 > 2; p = 10 with count = 0 passes.
    if (p > size || count > size - p)
        fail(what, p, count, size);
    return data->data() + p;
}

// Returns where the caller must store count bytes. The sum is made in 64 bits so that passing the
// 32-bit range is seen before pos or the vector changes.
uint8_t* XByteStream::place(uint32_t p, uint64_t count)
{
    const uint64_t end = uint64_t(p) + count;
    if (end > npos)
        throw XByteStreamError("XByteStream: a write of " + std::to_string(count) + " bytes at position " +
                               std::to_string(p) + " passes the 32-bit position range");
    pos = static_cast<uint32_t>(end);
    ensureSize(static_cast<size_t>(end));
    // Taken after the resize, which may move the vector's storage.
    return data->data() + p;
}

// Leaves pos alone; place() moves it separately.
XByteStream& XByteStream::ensureSize(size_t size)
{
    if (data->size() < size)
        data->resize(size, 0);
    return *this;
}

// ---- fixed-width integers ------------------------------------------------------------

uint64_t XByteStream::readLittle(uint32_t position, unsigned bytes, const char* what)
{
    const uint32_t p = at(position);
    const uint64_t v = little(peek(p, bytes, what), bytes);
    pos = p + bytes;
    return v;
}

// Stores the low bytes of v only, so a negative value goes out as its two's complement pattern.
XByteStream& XByteStream::writeLittle(uint64_t v, unsigned bytes, uint32_t position)
{
    uint8_t* b = place(at(position), bytes);
    for (unsigned i = 0; i < bytes; ++i)
        b[i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
}

int8_t XByteStream::readInt8(uint32_t position) { return static_cast<int8_t>(readLittle(position, 1, "readInt8")); }
uint8_t XByteStream::readUInt8(uint32_t position) { return static_cast<uint8_t>(readLittle(position, 1, "readUInt8")); }
uint16_t XByteStream::readUInt16(uint32_t position)
{
    return static_cast<uint16_t>(readLittle(position, 2, "readUInt16"));
}
int32_t XByteStream::readInt32(uint32_t position)
{
    return static_cast<int32_t>(static_cast<uint32_t>(readLittle(position, 4, "readInt32")));
}
int64_t XByteStream::readInt64(uint32_t position) { return static_cast<int64_t>(readLittle(position, 8, "readInt64")); }

XByteStream& XByteStream::writeInt8(int8_t v, uint32_t position) { return writeLittle(uint8_t(v), 1, position); }
XByteStream& XByteStream::writeUInt8(uint8_t v, uint32_t position) { return writeLittle(v, 1, position); }
XByteStream& XByteStream::writeUInt16(uint16_t v, uint32_t position) { return writeLittle(v, 2, position); }
XByteStream& XByteStream::writeInt32(int32_t v, uint32_t position) { return writeLittle(uint32_t(v), 4, position); }
XByteStream& XByteStream::writeInt64(int64_t v, uint32_t position) { return writeLittle(uint64_t(v), 8, position); }

// ---- compact integers ----------------------------------------------------------------
//
// A count byte n and the value's n low bytes, least significant first. A
// negative value sets bit 7 of the count and stores its magnitude in the
// full width (4 or 8 bytes).

uint64_t XByteStream::readCompact(uint32_t position, unsigned maxBytes, const char* what)
{
    const uint32_t p = at(position);
    const uint8_t b = *peek(p, 1, what);
    const bool negative = (b & 0x80) != 0;
    // The count of a negative value is the low six bits; a positive one uses the whole byte, so a
    // stray bit 6 there exceeds maxBytes and throws.
    const unsigned n = negative ? (b & 0x3F) : b;
    if (n > maxBytes)
        throw XByteStreamError(std::string("XByteStream: ") + what + " has a count of " + std::to_string(n) +
                               " bytes at position " + std::to_string(p) + " (at most " + std::to_string(maxBytes) +
                               ")");
    const uint64_t magnitude = little(peek(uint64_t(p) + 1, n, what), n);
    pos = p + 1 + n;
    // Unsigned negation wraps, and the callers' casts keep the low bits: 84 05 00 00 00 gives 0 -
    // 5, which reads as -5.
    return negative ? 0 - magnitude : magnitude;
}

int32_t XByteStream::readCompactInt(uint32_t position)
{
    return static_cast<int32_t>(static_cast<uint32_t>(readCompact(position, 4, "readCompactInt")));
}

int64_t XByteStream::readCompactInt64(uint32_t position)
{
    return static_cast<int64_t>(readCompact(position, 8, "readCompactInt64"));
}

XByteStream& XByteStream::writeCompact(uint64_t magnitude, bool negative, unsigned width, uint32_t position)
{
    unsigned n = width;
    // Finds the fewest bytes that hold the value: 300 (0x12C) gives n = 2 and is stored as 02 2C
    // 01, while 0 is the single byte 00. Testing n < width first keeps the shift below 64.
    if (!negative)
        for (n = 0; n < width && (magnitude >> (8 * n)) != 0; ++n) {
        }
    uint8_t* b = place(at(position), 1 + n);
    b[0] = static_cast<uint8_t>(negative ? 0x80 | n : n);
    for (unsigned i = 0; i < n; ++i)
        b[1 + i] = static_cast<uint8_t>(magnitude >> (8 * i));
    return *this;
}

XByteStream& XByteStream::writeCompactInt(int32_t v, uint32_t position)
{
    const uint32_t u = static_cast<uint32_t>(v);
    // Negates in unsigned arithmetic because -v would overflow for the smallest int32_t, whose
    // magnitude 0x80000000 still fits the 4 bytes.
    return v < 0 ? writeCompact(0u - u, true, 4, position) : writeCompact(u, false, 4, position);
}

XByteStream& XByteStream::writeCompactInt64(int64_t v, uint32_t position)
{
    const uint64_t u = static_cast<uint64_t>(v);
    return v < 0 ? writeCompact(0 - u, true, 8, position) : writeCompact(u, false, 8, position);
}

// ---- strings, blocks and raw bytes ------------------------------------------------------
//
// The length prefix is checked against what remains before anything is
// allocated, so a corrupt length cannot ask for gigabytes.

// The bytes of a length-prefixed item at p; `n` receives the length.
const uint8_t* XByteStream::prefixed(uint32_t p, uint32_t& n, const char* what) const
{
    n = static_cast<uint32_t>(little(peek(p, 4, what), 4));
    // The sum is 64-bit so that a position near the top of the range cannot wrap to the start of
    // the data.
    return peek(uint64_t(p) + 4, n, what);
}

std::string XByteStream::readString(uint32_t position)
{
    const uint32_t p = at(position);
    uint32_t n;
    const uint8_t* b = prefixed(p, n, "readString");
    std::string s(reinterpret_cast<const char*>(b), n);
    pos = p + 4 + n;
    return s;
}

std::vector<uint8_t> XByteStream::readBytes(uint32_t position)
{
    const uint32_t p = at(position);
    uint32_t n;
    const uint8_t* b = prefixed(p, n, "readBytes");
    std::vector<uint8_t> v(b, b + n);
    pos = p + 4 + n;
    return v;
}

uint32_t XByteStream::readBlock(void* buffer, uint32_t capacity, uint32_t position)
{
    const uint32_t p = at(position);
    uint32_t n;
    const uint8_t* b = prefixed(p, n, "readBlock");
    // Checked before anything is copied or pos moves, so the caller can try again with a larger
    // buffer.
    if (n > capacity)
        throw XByteStreamError("XByteStream: readBlock found a block of " + std::to_string(n) +
                               " bytes at position " + std::to_string(p) + " for a buffer of " +
                               std::to_string(capacity));
    // memcpy must not be given a null pointer even for 0 bytes, and an empty block may come with a
    // null buffer.
    if (n)
        std::memcpy(buffer, b, n);
    pos = p + 4 + n;
    return n;
}

std::vector<uint8_t> XByteStream::readRaw(uint32_t count, uint32_t position)
{
    const uint32_t p = at(position);
    const uint8_t* b = peek(p, count, "readRaw");
    std::vector<uint8_t> v(b, b + count);
    pos = p + count;
    return v;
}

uint32_t XByteStream::readRaw(void* buffer, uint32_t count, uint32_t position)
{
    const uint32_t p = at(position);
    const uint8_t* b = peek(p, count, "readRaw");
    if (count)
        std::memcpy(buffer, b, count);
    pos = p + count;
    return count;
}

XByteStream& XByteStream::writeString(const std::string& s, uint32_t position)
{
    // Without this test the cast below would cut the length and store a prefix that does not match
    // the text.
    if (s.size() > npos)
        throw XByteStreamError("XByteStream: a string of " + std::to_string(s.size()) + " bytes has no 32-bit length");
    return writeBlock(s.data(), static_cast<uint32_t>(s.size()), position);
}

XByteStream& XByteStream::writeBytes(const std::vector<uint8_t>& bytes, uint32_t position)
{
    if (bytes.size() > npos)
        throw XByteStreamError("XByteStream: a block of " + std::to_string(bytes.size()) +
                               " bytes has no 32-bit length");
    return writeBlock(bytes.data(), static_cast<uint32_t>(bytes.size()), position);
}

XByteStream& XByteStream::writeBlock(const void* p, uint32_t count, uint32_t position)
{
    writeLittle(count, 4, position);
    // Uses pos, which writeLittle has just left past the prefix, not position, which would
    // overwrite the prefix. "abc" at 0 becomes 03 00 00 00 61 62 63 and pos ends at 7. The source
    // must lie outside this vector, since growing it may move the storage.
    uint8_t* b = place(pos, count);
    if (count)
        std::memcpy(b, p, count);
    return *this;
}

// Stores no length, so the reader must know count to get the bytes back with readRaw.
XByteStream& XByteStream::writeRaw(const void* p, uint32_t count, uint32_t position)
{
    if (!p)
        return *this;
    uint8_t* b = place(at(position), count);
    if (count)
        std::memcpy(b, p, count);
    return *this;
}

} // namespace xstd
