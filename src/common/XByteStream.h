#pragma once
// Little-endian reading and writing of integers, length-prefixed strings and
// byte blocks at a position in a byte vector that the caller owns.
//
// Every operation takes a position as its last argument; npos (-1, the
// default) means the current position `pos`. Afterwards `pos` is just past
// the item. Writes grow the vector (zero-filling any gap) and chain; reads
// check the item against the vector's end before they touch it and throw
// XByteStreamError on truncated or malformed input.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace xstd {

class XByteStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class XByteStream
{
public:
    static constexpr uint32_t npos = 0xFFFFFFFFu;

    std::vector<uint8_t>* data;
    uint32_t pos = 0;

    explicit XByteStream(std::vector<uint8_t>& bytes) : data(&bytes) {}

    // Bytes left after the current position.
    size_t remaining() const { return pos < data->size() ? data->size() - pos : 0; }
    bool atEnd() const { return pos >= data->size(); }

    int8_t readInt8(uint32_t position = npos);
    uint8_t readUInt8(uint32_t position = npos);
    uint16_t readUInt16(uint32_t position = npos);
    int32_t readInt32(uint32_t position = npos);
    int64_t readInt64(uint32_t position = npos);
    int32_t readCompactInt(uint32_t position = npos);
    int64_t readCompactInt64(uint32_t position = npos);
    std::string readString(uint32_t position = npos);
    std::vector<uint8_t> readBytes(uint32_t position = npos);
    // Copies a length-prefixed block into buffer, which holds `capacity`
    // bytes; a longer block is an error. Returns the block's length.
    uint32_t readBlock(void* buffer, uint32_t capacity, uint32_t position = npos);
    std::vector<uint8_t> readRaw(uint32_t count, uint32_t position = npos);
    uint32_t readRaw(void* buffer, uint32_t count, uint32_t position = npos);

    // Grows the vector to at least `size` bytes (new bytes 0); never shrinks.
    XByteStream& ensureSize(size_t size);

    XByteStream& writeInt8(int8_t v, uint32_t position = npos);
    XByteStream& writeUInt8(uint8_t v, uint32_t position = npos);
    XByteStream& writeUInt16(uint16_t v, uint32_t position = npos);
    XByteStream& writeInt32(int32_t v, uint32_t position = npos);
    XByteStream& writeInt64(int64_t v, uint32_t position = npos);
    XByteStream& writeCompactInt(int32_t v, uint32_t position = npos);
    XByteStream& writeCompactInt64(int64_t v, uint32_t position = npos);
    XByteStream& writeString(const std::string& s, uint32_t position = npos);
    XByteStream& writeBytes(const std::vector<uint8_t>& bytes, uint32_t position = npos);
    XByteStream& writeBlock(const void* p, uint32_t count, uint32_t position = npos);
    // A null pointer writes nothing and leaves pos unchanged.
    XByteStream& writeRaw(const void* p, uint32_t count, uint32_t position = npos);

private:
    uint32_t at(uint32_t position) const { return position == npos ? pos : position; }
    // The `count` bytes at p, after checking that they lie inside the data.
    const uint8_t* peek(uint64_t p, uint64_t count, const char* what) const;
    const uint8_t* prefixed(uint32_t p, uint32_t& n, const char* what) const;
    uint8_t* place(uint32_t p, uint64_t count);
    uint64_t readLittle(uint32_t position, unsigned bytes, const char* what);
    XByteStream& writeLittle(uint64_t v, unsigned bytes, uint32_t position);
    uint64_t readCompact(uint32_t position, unsigned maxBytes, const char* what);
    XByteStream& writeCompact(uint64_t magnitude, bool negative, unsigned width, uint32_t position);
};

} // namespace xstd

using xstd::XByteStream;
