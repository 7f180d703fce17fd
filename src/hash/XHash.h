#pragma once
// Streaming hash engines (SHA-256, RIPEMD-160, SHA-1, SHA-512 and HMAC over
// SHA-256 and SHA-512), the 32-byte and 20-byte digest values with their hex
// text, and the composite digests hash256 (SHA-256 of SHA-256) and hash160
// (RIPEMD-160 of SHA-256).
//
// Every engine follows the same calling order: construct (or `reset`), any
// number of `write` calls, one `finalize`. `finalize` does not reset the
// engine: writing more afterwards continues the padded stream, so reuse an
// engine only after `reset`. The engines allocate nothing and validate
// nothing; the caller passes valid pointers and an output area of the
// digest's size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace xstd {

class XSha256
{
public:
    static constexpr size_t OUTPUT_SIZE = 32;
    static constexpr size_t BLOCK_SIZE = 64;

    XSha256();
    XSha256& write(const unsigned char* data, uint64_t len);
    void finalize(unsigned char* out);
    XSha256& reset();

private:
    void transform(const unsigned char* block);

    uint32_t state_[8];
    unsigned char buffer_[64];
    uint64_t count_;
};

class XRipemd160
{
public:
    static constexpr size_t OUTPUT_SIZE = 20;
    static constexpr size_t BLOCK_SIZE = 64;

    XRipemd160();
    XRipemd160& write(const unsigned char* data, uint64_t len);
    void finalize(unsigned char* out);
    XRipemd160& reset();

private:
    void transform(const unsigned char* block);

    uint32_t state_[5];
    unsigned char buffer_[64];
    uint64_t count_;
};

class XSha1
{
public:
    static constexpr size_t OUTPUT_SIZE = 20;
    static constexpr size_t BLOCK_SIZE = 64;

    XSha1();
    XSha1& write(const unsigned char* data, uint64_t len);
    XSha1& write(const std::string& data);
    void finalize(unsigned char* out);
    XSha1& reset();

private:
    void transform(const unsigned char* block);

    // The constants of steps 0-19, 20-39, 40-59 and 60-79; the transform
    // reads them from here.
    uint32_t roundK_[4];
    uint32_t state_[5];
    unsigned char buffer_[64];
    uint64_t count_;
};

class XSha512
{
public:
    static constexpr size_t OUTPUT_SIZE = 64;
    static constexpr size_t BLOCK_SIZE = 128;

    XSha512();
    XSha512& write(const unsigned char* data, uint64_t len);
    void finalize(unsigned char* out);
    XSha512& reset();

private:
    void transform(const unsigned char* block);

    uint64_t state_[8];
    unsigned char buffer_[128];
    uint64_t count_;
};

// HMAC objects serve one message under one key; they have no reset.
class XHmacSha256
{
public:
    static constexpr size_t OUTPUT_SIZE = 32;

    XHmacSha256(const unsigned char* key, uint64_t keyLen);
    XHmacSha256& write(const unsigned char* data, uint64_t len)
    {
        inner_.write(data, len);
        return *this;
    }
    void finalize(unsigned char* out);

private:
    XSha256 outer_;
    XSha256 inner_;
};

class XHmacSha512
{
public:
    static constexpr size_t OUTPUT_SIZE = 64;

    XHmacSha512(const unsigned char* key, uint64_t keyLen);
    XHmacSha512& write(const unsigned char* data, uint64_t len)
    {
        inner_.write(data, len);
        return *this;
    }
    void finalize(unsigned char* out);

private:
    XSha512 outer_;
    XSha512 inner_;
};

// ---- digest values ---------------------------------------------------------

// A fixed-size digest. Its bytes are kept in the order the hash function puts
// them out; the hex text shows them from the last to the first, as the digits
// of a number whose least significant byte is byte 0.
template <size_t N>
class XFixedHash
{
public:
    static constexpr size_t SIZE = N;

    XFixedHash() { std::memset(bytes_, 0, N); }
    explicit XFixedHash(const unsigned char* src) { std::memcpy(bytes_, src, N); }

    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }
    static constexpr size_t size() { return N; }
    unsigned char& operator[](size_t i) { return bytes_[i]; }
    unsigned char operator[](size_t i) const { return bytes_[i]; }
    const unsigned char* begin() const { return bytes_; }
    const unsigned char* end() const { return bytes_ + N; }

    bool isZero() const
    {
        for (size_t i = 0; i < N; ++i)
            if (bytes_[i])
                return false;
        return true;
    }

    // 2N lower-case hex digits, byte N-1 first.
    std::string toHex() const;

    // Reads the hex text written by toHex (either case, an optional "0x" or
    // "0X" prefix). A shorter text fills the low bytes and leaves the others
    // zero; of a longer text only the last 2N characters are read. An odd
    // number of digits or a character that is not a hex digit raises an
    // error report.
    XFixedHash& fromHex_(const std::string& text);

    friend bool operator==(const XFixedHash& a, const XFixedHash& b) { return std::memcmp(a.bytes_, b.bytes_, N) == 0; }
    friend bool operator!=(const XFixedHash& a, const XFixedHash& b) { return !(a == b); }
    friend bool operator<(const XFixedHash& a, const XFixedHash& b) { return std::memcmp(a.bytes_, b.bytes_, N) < 0; }

private:
    unsigned char bytes_[N];
};

using h256 = XFixedHash<32>;
using h160 = XFixedHash<20>;

extern template class XFixedHash<32>;
extern template class XFixedHash<20>;

std::ostream& operator<<(std::ostream& os, const h256& h);
std::ostream& operator<<(std::ostream& os, const h160& h);

// ---- composite digests -----------------------------------------------------

// SHA-256 of the SHA-256 digest of everything written.
class XHash256
{
public:
    static constexpr size_t OUTPUT_SIZE = 32;

    XHash256& write(const unsigned char* data, uint64_t len)
    {
        sha_.write(data, len);
        return *this;
    }
    void finalize(unsigned char* out);
    XHash256& reset()
    {
        sha_.reset();
        return *this;
    }

private:
    XSha256 sha_;
};

// RIPEMD-160 of the SHA-256 digest of everything written.
class XHash160
{
public:
    static constexpr size_t OUTPUT_SIZE = 20;

    XHash160& write(const unsigned char* data, uint64_t len)
    {
        sha_.write(data, len);
        return *this;
    }
    void finalize(unsigned char* out);
    XHash160& reset()
    {
        sha_.reset();
        return *this;
    }

private:
    XSha256 sha_;
};

h256 hash256(const unsigned char* first, const unsigned char* last);
h256 hash256(const unsigned char* data, uint32_t len);
h256 hash256(const std::string& data);
h256 hash256(const std::vector<unsigned char>& data);
h256 hash256(const std::vector<char>& data);

h160 hash160(const unsigned char* first, const unsigned char* last);
h160 hash160(const unsigned char* data, uint32_t len);
h160 hash160(const std::string& data);
h160 hash160(const std::vector<unsigned char>& data);
h160 hash160(const std::vector<char>& data);

} // namespace xstd
