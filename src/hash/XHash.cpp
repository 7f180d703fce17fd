/*
 * Computes SHA-256, SHA-512, SHA-1 and RIPEMD-160 digests incrementally, builds HMACs and
 * two-stage hashes on top of them, and turns digests into hex text and back. Each engine keeps a
 * chaining state, a one-block buffer and a byte count: write passes data through absorb, which
 * calls transform once per full block, and finalize sends the pad and the bit length through the
 * same write before it stores the state words. A finalized engine has its padding mixed in, so it
 * needs reset before it can take another message. The HMAC classes drive an outer and an inner
 * engine, the composite classes feed one digest into a second hash, and the hash256 and hash160
 * functions wrap construction, write and finalize in one call.
 */
#include "XHash.h"

#include "XException.h"
#include "XRadix.h"
#include "XString.h"

namespace xstd {

namespace {

// n must lie between 1 and 31: with 0 the right shift would be by 32, which is undefined for a
// 32-bit value. The amounts used here run from 1 to 30.
inline uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t ror(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
// Same rule as the 32-bit rotations with 64 in place of 32: n must lie between 1 and 63.
inline uint64_t ror64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

// Builds the word byte by byte, so the result depends neither on the host's byte order nor on the
// alignment of p; absorb relies on that when it hands over the caller's memory directly. Each byte
// is widened to uint32_t before its shift, because a byte of 0x80 or more shifted left by 24 as an
// int would run into the sign bit. Bytes 01 02 03 04 give 0x01020304.
inline uint32_t readBE32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// The mirror image of readBE32, used for the message words of RIPEMD-160: bytes 01 02 03 04 give
// 0x04030201.
inline uint32_t readLE32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// The first four bytes become the upper half. That half has to be widened before the shift by 32,
// since shifting a 32-bit value by its full width is undefined.
inline uint64_t readBE64(const unsigned char* p)
{
    return (uint64_t(readBE32(p)) << 32) | readBE32(p + 4);
}
// Each cast keeps the low 8 bits of the shifted value, so no masks are needed: 0x01020304 is
// stored as 01 02 03 04.
inline void writeBE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
inline void writeLE32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
inline void writeBE64(unsigned char* p, uint64_t v)
{
    writeBE32(p, static_cast<uint32_t>(v >> 32));
    writeBE32(p + 4, static_cast<uint32_t>(v));
}
// The low word goes first and is itself little-endian, so a length of 24 bits is stored as 18
// followed by seven zero bytes. writeBE64 puts the same 0x18 in the last byte.
inline void writeLE64(unsigned char* p, uint64_t v)
{
    writeLE32(p, static_cast<uint32_t>(v));
    writeLE32(p + 4, static_cast<uint32_t>(v >> 32));
}

// The buffering shared by every engine: top up a partial block, transform
// whole blocks straight from the caller's memory, keep the rest.
template <size_t B, class Transform>
inline void absorb(unsigned char* buffer, uint64_t& count, const unsigned char* data, uint64_t len, Transform transform)
{
    // Leaves before data is looked at, so a zero length never reaches memcpy with a pointer that
    // may be null.
    if (len == 0)
        return;
    // The count of bytes taken so far doubles as the fill level of the buffer: with 64-byte blocks
    // and a count of 70, one block is done and 6 bytes are waiting. This is why every copy below
    // has to move count in step with the data.
    size_t filled = static_cast<size_t>(count % B);
    // Runs when the new data completes the partial block. With 60 bytes waiting and 10 arriving, 4
    // complete the block and 6 remain for the code below. If the block stays incomplete, filled
    // keeps its value and the final copy appends to the waiting bytes.
    if (filled > 0 && filled + len >= B) {
        size_t take = B - filled;
        std::memcpy(buffer + filled, data, take);
        count += take;
        data += take;
        len -= take;
        transform(buffer);
        // The buffered block is used up, so whatever is left over must be stored from the start of
        // the buffer again.
        filled = 0;
    }
    // A length of B or more gets here only with filled at 0, because any waiting bytes would have
    // been completed and transformed above. No block is therefore hashed ahead of older bytes
    // still in the buffer.
    while (len >= B) {
        transform(data);
        count += B;
        data += B;
        len -= B;
    }
    // The rest is shorter than the free space, so it fits and never fills the buffer completely. A
    // full buffer would look empty to the next call, since count % B would be 0.
    if (len > 0) {
        std::memcpy(buffer + filled, data, static_cast<size_t>(len));
        count += len;
    }
}

// The pad: 0x80, then zeros up to B - L bytes short of a block boundary
// (L = 8, or 16 for SHA-512), a whole extra block when the message already
// ends there.
template <size_t B, size_t L>
inline size_t padLength(uint64_t count)
{
    // The result runs from 1 to B. For B = 64 and L = 8: a count of 3 gives 1 + 116 % 64 = 53, and
    // 3 + 53 + 8 = 64; a count of 55 gives 1; a count of 56 gives 64, which pushes the length into
    // one more block. Starting from 2 * B keeps the unsigned subtraction above zero even for count
    // % B = B - 1.
    return 1 + ((2 * B - L - 1 - static_cast<size_t>(count % B)) % B);
}

// The initializer sets the first byte and the language zeroes the others. The size must be at
// least the longest pad: padLength can return B, which is 128 for SHA-512. The engines with
// 64-byte blocks use a prefix of the same array.
const unsigned char kPad[128] = {0x80};

// ---- SHA-256 ---------------------------------------------------------------

const uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The chaining values before the first block, copied whole by reset. Their order is that of the
// working variables a to h in transform.
const uint32_t IV256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Bitwise choice: where x has a 1 the result takes the bit of y, elsewhere that of z. With x = 1,
// z ^ (y ^ z) leaves y; with x = 0 the masked part vanishes and z remains.
inline uint32_t ch32(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Bitwise majority: a result bit is 1 when at least two of the three inputs have it. For x = 1, y
// = 0, z = 1 the first term is 0 and the second is 1 & 1 = 1.
inline uint32_t maj32(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }
// The names here differ in the case of their first letter alone. The capitalized pair mixes
// working variables inside a round and is made of three rotations.
inline uint32_t Sigma0_256(uint32_t x) { return ror(x, 2) ^ ror(x, 13) ^ ror(x, 22); }
inline uint32_t Sigma1_256(uint32_t x) { return ror(x, 6) ^ ror(x, 11) ^ ror(x, 25); }
// The lower-case pair extends the message schedule. Its last term is a plain shift that drops
// bits, not a rotation, so it can't be swapped for the capitalized pair.
inline uint32_t sigma0_256(uint32_t x) { return ror(x, 7) ^ ror(x, 18) ^ (x >> 3); }
inline uint32_t sigma1_256(uint32_t x) { return ror(x, 17) ^ ror(x, 19) ^ (x >> 10); }

// One round; the caller rotates the roles of the eight working variables
// instead of moving their values.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, k, w)                      \
    do {                                                                \
        uint32_t t1 = h + Sigma1_256(e) + ch32(e, f, g) + (k) + (w);    \
        uint32_t t2 = Sigma0_256(a) + maj32(a, b, c);                   \
        d += t1;                                                        \
        h = t1 + t2;                                                    \
    } while (0)

// ---- SHA-512 ---------------------------------------------------------------

const uint64_t K512[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

// SHA-512 starting values, in 64-bit words. The upper half of each word equals the IV256 word in
// the same position, which helps when checking the table.
const uint64_t IV512[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
                           0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

// The same choice and majority functions as for SHA-256, on 64-bit words.
inline uint64_t ch64(uint64_t x, uint64_t y, uint64_t z) { return z ^ (x & (y ^ z)); }
inline uint64_t maj64(uint64_t x, uint64_t y, uint64_t z) { return (x & y) | (z & (x | y)); }
// Capitalized for the working variables and lower-case for the schedule, as with SHA-256, but with
// rotation amounts of their own; the two sets are not interchangeable.
inline uint64_t Sigma0_512(uint64_t x) { return ror64(x, 28) ^ ror64(x, 34) ^ ror64(x, 39); }
inline uint64_t Sigma1_512(uint64_t x) { return ror64(x, 14) ^ ror64(x, 18) ^ ror64(x, 41); }
inline uint64_t sigma0_512(uint64_t x) { return ror64(x, 1) ^ ror64(x, 8) ^ (x >> 7); }
inline uint64_t sigma1_512(uint64_t x) { return ror64(x, 19) ^ ror64(x, 61) ^ (x >> 6); }

// The 64-bit twin of SHA256_ROUND. The w argument is an assignment expression, so it must appear
// exactly once in the body, or the schedule word would be updated twice. t1 has to read h before
// the last line overwrites it. The names a to h stand without parentheses and must be plain
// variables, and the arguments must not use the names t1 or t2, which the body declares itself.
#define SHA512_ROUND(a, b, c, d, e, f, g, h, k, w)                      \
    do {                                                                \
        uint64_t t1 = h + Sigma1_512(e) + ch64(e, f, g) + (k) + (w);    \
        uint64_t t2 = Sigma0_512(a) + maj64(a, b, c);                   \
        d += t1;                                                        \
        h = t1 + t2;                                                    \
    } while (0)

// ---- SHA-1 -----------------------------------------------------------------

const uint32_t IV160[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};

// The choice function for steps 0 to 19 of SHA-1. This and the next two functions are passed by
// name as the f argument of SHA1_STEP.
inline uint32_t sha1Ch(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// Used in two separate stretches, steps 20 to 39 and 60 to 79, which differ by their round
// constant.
inline uint32_t sha1Parity(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// The majority function, for steps 40 to 59.
inline uint32_t sha1Maj(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (z & (x | y)); }

// One step with rotated roles: the new a lands in e and b is rotated in
// place, so the next step is called with (e, a, b, c, d).
#define SHA1_STEP(a, b, c, d, e, f, k, w)                               \
    do {                                                                \
        e += rol(a, 5) + f(b, c, d) + (k) + (w);                        \
        b = rol(b, 30);                                                 \
    } while (0)

// ---- RIPEMD-160 ------------------------------------------------------------

inline uint32_t rmdF1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
// A choice as in ch32, written the long way: y where x has a 1, z where it has a 0. The two terms
// can't overlap, so the | never meets two ones.
inline uint32_t rmdF2(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
// Serves the middle group of both lines, the one place where the left and the right line use the
// same function.
inline uint32_t rmdF3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
// Also a choice, but here z is the selector: x where z has a 1, y where it has a 0. Its arguments
// therefore can't be exchanged with those of rmdF2.
inline uint32_t rmdF4(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
// Used in the last group of the left line and in the first of the right one, as the right line
// goes through the five functions in reverse.
inline uint32_t rmdF5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

// One step of either line: the new b lands in a and c is rotated in place,
// so the next step is called with (e, a, b, c, d).
#define RMD_STEP(f, a, b, c, d, e, x, k, s)                             \
    do {                                                                \
        a = rol(a + f(b, c, d) + (x) + (k), s) + e;                     \
        c = rol(c, 10);                                                 \
    } while (0)

} // namespace

// ---- SHA-256 ---------------------------------------------------------------

XSha256::XSha256() : state_{}, buffer_{}, count_(0) { reset(); }

// Makes the engine ready for a new message and returns it, so that a write can be chained on. The
// buffer needs no clearing: with count_ at 0 it counts as empty, and old bytes are overwritten
// before transform can read them.
XSha256& XSha256::reset()
{
    std::memcpy(state_, IV256, sizeof state_);
    count_ = 0;
    return *this;
}

// Mixes one 64-byte block into state_. It touches neither buffer_ nor count_, so absorb may call
// it on its own buffer or on the caller's memory and do the counting itself.
void XSha256::transform(const unsigned char* block)
{
    // The rounds work on copies because the old state is needed once more at the end, where the
    // result is added to it.
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    // The 64 schedule words share these sixteen variables: word t lives in w(t % 16). They start
    // without a value, and rounds 0 to 15 assign each of them before it is first read.
    uint32_t w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15;

    // For the first sixteen rounds the schedule is the block itself. Each word is loaded inside
    // the macro argument, right where it is used, and stays in its variable for the later rounds.
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[0], (w0 = readBE32(block + 0)));
    // After a round the new a is in the variable h and the new e in d, so the next call starts its
    // list with h. Shifting the list one place per round brings it back to a, b, c and so on every
    // eight rounds.
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[1], (w1 = readBE32(block + 4)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[2], (w2 = readBE32(block + 8)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[3], (w3 = readBE32(block + 12)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[4], (w4 = readBE32(block + 16)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[5], (w5 = readBE32(block + 20)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[6], (w6 = readBE32(block + 24)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[7], (w7 = readBE32(block + 28)));
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[8], (w8 = readBE32(block + 32)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[9], (w9 = readBE32(block + 36)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[10], (w10 = readBE32(block + 40)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[11], (w11 = readBE32(block + 44)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[12], (w12 = readBE32(block + 48)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[13], (w13 = readBE32(block + 52)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[14], (w14 = readBE32(block + 56)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[15], (w15 = readBE32(block + 60)));
    // From here each word is computed in place. In round 16, w0 still holds word 0, so += adds
    // word t - 16, while w14, w9 and w1 are words t - 2, t - 7 and t - 15.
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[16], (w0 += sigma1_256(w14) + w9 + sigma0_256(w1)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[17], (w1 += sigma1_256(w15) + w10 + sigma0_256(w2)));
    // w0 was replaced two rounds earlier and now stands for word 16, which is word t - 2 for round
    // 18. The updates feed on each other, so these lines can't be reordered.
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[18], (w2 += sigma1_256(w0) + w11 + sigma0_256(w3)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[19], (w3 += sigma1_256(w1) + w12 + sigma0_256(w4)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[20], (w4 += sigma1_256(w2) + w13 + sigma0_256(w5)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[21], (w5 += sigma1_256(w3) + w14 + sigma0_256(w6)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[22], (w6 += sigma1_256(w4) + w15 + sigma0_256(w7)));
    // The indices wrap around: word t - 7 of round 23 is word 16, which is in w0 because 16 % 16 =
    // 0.
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[23], (w7 += sigma1_256(w5) + w0 + sigma0_256(w8)));
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[24], (w8 += sigma1_256(w6) + w1 + sigma0_256(w9)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[25], (w9 += sigma1_256(w7) + w2 + sigma0_256(w10)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[26], (w10 += sigma1_256(w8) + w3 + sigma0_256(w11)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[27], (w11 += sigma1_256(w9) + w4 + sigma0_256(w12)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[28], (w12 += sigma1_256(w10) + w5 + sigma0_256(w13)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[29], (w13 += sigma1_256(w11) + w6 + sigma0_256(w14)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[30], (w14 += sigma1_256(w12) + w7 + sigma0_256(w15)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[31], (w15 += sigma1_256(w13) + w8 + sigma0_256(w0)));
    // Round 32 starts the next pass over the sixteen words. The schedule expressions repeat those
    // of rounds 16 to 31, and the K256 index alone goes on counting.
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[32], (w0 += sigma1_256(w14) + w9 + sigma0_256(w1)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[33], (w1 += sigma1_256(w15) + w10 + sigma0_256(w2)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[34], (w2 += sigma1_256(w0) + w11 + sigma0_256(w3)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[35], (w3 += sigma1_256(w1) + w12 + sigma0_256(w4)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[36], (w4 += sigma1_256(w2) + w13 + sigma0_256(w5)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[37], (w5 += sigma1_256(w3) + w14 + sigma0_256(w6)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[38], (w6 += sigma1_256(w4) + w15 + sigma0_256(w7)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[39], (w7 += sigma1_256(w5) + w0 + sigma0_256(w8)));
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[40], (w8 += sigma1_256(w6) + w1 + sigma0_256(w9)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[41], (w9 += sigma1_256(w7) + w2 + sigma0_256(w10)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[42], (w10 += sigma1_256(w8) + w3 + sigma0_256(w11)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[43], (w11 += sigma1_256(w9) + w4 + sigma0_256(w12)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[44], (w12 += sigma1_256(w10) + w5 + sigma0_256(w13)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[45], (w13 += sigma1_256(w11) + w6 + sigma0_256(w14)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[46], (w14 += sigma1_256(w12) + w7 + sigma0_256(w15)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[47], (w15 += sigma1_256(w13) + w8 + sigma0_256(w0)));
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[48], (w0 += sigma1_256(w14) + w9 + sigma0_256(w1)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[49], (w1 += sigma1_256(w15) + w10 + sigma0_256(w2)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[50], (w2 += sigma1_256(w0) + w11 + sigma0_256(w3)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[51], (w3 += sigma1_256(w1) + w12 + sigma0_256(w4)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[52], (w4 += sigma1_256(w2) + w13 + sigma0_256(w5)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[53], (w5 += sigma1_256(w3) + w14 + sigma0_256(w6)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[54], (w6 += sigma1_256(w4) + w15 + sigma0_256(w7)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[55], (w7 += sigma1_256(w5) + w0 + sigma0_256(w8)));
    SHA256_ROUND(a, b, c, d, e, f, g, h, K256[56], (w8 += sigma1_256(w6) + w1 + sigma0_256(w9)));
    SHA256_ROUND(h, a, b, c, d, e, f, g, K256[57], (w9 += sigma1_256(w7) + w2 + sigma0_256(w10)));
    SHA256_ROUND(g, h, a, b, c, d, e, f, K256[58], (w10 += sigma1_256(w8) + w3 + sigma0_256(w11)));
    SHA256_ROUND(f, g, h, a, b, c, d, e, K256[59], (w11 += sigma1_256(w9) + w4 + sigma0_256(w12)));
    SHA256_ROUND(e, f, g, h, a, b, c, d, K256[60], (w12 += sigma1_256(w10) + w5 + sigma0_256(w13)));
    SHA256_ROUND(d, e, f, g, h, a, b, c, K256[61], (w13 += sigma1_256(w11) + w6 + sigma0_256(w14)));
    SHA256_ROUND(c, d, e, f, g, h, a, b, K256[62], (w14 += sigma1_256(w12) + w7 + sigma0_256(w15)));
    SHA256_ROUND(b, c, d, e, f, g, h, a, K256[63], (w15 += sigma1_256(w13) + w8 + sigma0_256(w0)));

    // 64 rounds are eight full turns of the variable names, so a again belongs to state_[0], b to
    // state_[1], and so on. The additions wrap modulo 2^32, as the algorithm requires.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

// May be called any number of times with pieces of any size; the digest depends on the joined
// bytes, not on how they were cut. Returns the engine so that calls can be chained.
XSha256& XSha256::write(const unsigned char* data, uint64_t len)
{
    absorb<64>(buffer_, count_, data, len, [this](const unsigned char* p) { transform(p); });
    return *this;
}

// Stores 32 bytes at out, which must have room for them. The padding goes through write and
// changes both state_ and count_, so a second call without reset would give a different result.
void XSha256::finalize(unsigned char* out)
{
    unsigned char length[8];
    // The length in bits has to be taken before the padding is written, because write also counts
    // the pad bytes. A message of 3 bytes is recorded as 24.
    writeBE64(length, count_ << 3);
    // Brings the count to 56 modulo 64, leaving room for exactly the 8 length bytes. The pad
    // length is computed from count_ before write begins to change it.
    write(kPad, padLength<64, 8>(count_));
    // Completes the last block, so absorb transforms it at once and state_ holds the final value
    // when the loop below reads it.
    write(length, 8);
    for (int i = 0; i < 8; ++i)
        writeBE32(out + 4 * i, state_[i]);
}

// ---- SHA-512 ---------------------------------------------------------------

XSha512::XSha512() : state_{}, buffer_{}, count_(0) { reset(); }

// Works like the SHA-256 reset, with the 64-bit starting values.
XSha512& XSha512::reset()
{
    std::memcpy(state_, IV512, sizeof state_);
    count_ = 0;
    return *this;
}

// The same scheme as the SHA-256 transform with 128-byte blocks, 64-bit words and 80 rounds. The
// changing order of the arguments and the in-place schedule follow the same pattern.
void XSha512::transform(const unsigned char* block)
{
    uint64_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    uint64_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
    // Eighty schedule words pass through these sixteen variables, in five passes: one that loads
    // the block and four that recompute the words.
    uint64_t w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15;

    // The offsets advance by 8 rather than 4, so the sixteen loads cover bytes 0 to 127 of the
    // block.
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[0], (w0 = readBE64(block + 0)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[1], (w1 = readBE64(block + 8)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[2], (w2 = readBE64(block + 16)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[3], (w3 = readBE64(block + 24)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[4], (w4 = readBE64(block + 32)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[5], (w5 = readBE64(block + 40)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[6], (w6 = readBE64(block + 48)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[7], (w7 = readBE64(block + 56)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[8], (w8 = readBE64(block + 64)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[9], (w9 = readBE64(block + 72)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[10], (w10 = readBE64(block + 80)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[11], (w11 = readBE64(block + 88)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[12], (w12 = readBE64(block + 96)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[13], (w13 = readBE64(block + 104)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[14], (w14 = readBE64(block + 112)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[15], (w15 = readBE64(block + 120)));
    // First computed word: w0 holds word 0, and words 14, 9 and 1 are added to it, the two outer
    // ones through sigma1_512 and sigma0_512.
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[16], (w0 += sigma1_512(w14) + w9 + sigma0_512(w1)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[17], (w1 += sigma1_512(w15) + w10 + sigma0_512(w2)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[18], (w2 += sigma1_512(w0) + w11 + sigma0_512(w3)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[19], (w3 += sigma1_512(w1) + w12 + sigma0_512(w4)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[20], (w4 += sigma1_512(w2) + w13 + sigma0_512(w5)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[21], (w5 += sigma1_512(w3) + w14 + sigma0_512(w6)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[22], (w6 += sigma1_512(w4) + w15 + sigma0_512(w7)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[23], (w7 += sigma1_512(w5) + w0 + sigma0_512(w8)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[24], (w8 += sigma1_512(w6) + w1 + sigma0_512(w9)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[25], (w9 += sigma1_512(w7) + w2 + sigma0_512(w10)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[26], (w10 += sigma1_512(w8) + w3 + sigma0_512(w11)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[27], (w11 += sigma1_512(w9) + w4 + sigma0_512(w12)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[28], (w12 += sigma1_512(w10) + w5 + sigma0_512(w13)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[29], (w13 += sigma1_512(w11) + w6 + sigma0_512(w14)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[30], (w14 += sigma1_512(w12) + w7 + sigma0_512(w15)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[31], (w15 += sigma1_512(w13) + w8 + sigma0_512(w0)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[32], (w0 += sigma1_512(w14) + w9 + sigma0_512(w1)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[33], (w1 += sigma1_512(w15) + w10 + sigma0_512(w2)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[34], (w2 += sigma1_512(w0) + w11 + sigma0_512(w3)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[35], (w3 += sigma1_512(w1) + w12 + sigma0_512(w4)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[36], (w4 += sigma1_512(w2) + w13 + sigma0_512(w5)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[37], (w5 += sigma1_512(w3) + w14 + sigma0_512(w6)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[38], (w6 += sigma1_512(w4) + w15 + sigma0_512(w7)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[39], (w7 += sigma1_512(w5) + w0 + sigma0_512(w8)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[40], (w8 += sigma1_512(w6) + w1 + sigma0_512(w9)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[41], (w9 += sigma1_512(w7) + w2 + sigma0_512(w10)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[42], (w10 += sigma1_512(w8) + w3 + sigma0_512(w11)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[43], (w11 += sigma1_512(w9) + w4 + sigma0_512(w12)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[44], (w12 += sigma1_512(w10) + w5 + sigma0_512(w13)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[45], (w13 += sigma1_512(w11) + w6 + sigma0_512(w14)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[46], (w14 += sigma1_512(w12) + w7 + sigma0_512(w15)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[47], (w15 += sigma1_512(w13) + w8 + sigma0_512(w0)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[48], (w0 += sigma1_512(w14) + w9 + sigma0_512(w1)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[49], (w1 += sigma1_512(w15) + w10 + sigma0_512(w2)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[50], (w2 += sigma1_512(w0) + w11 + sigma0_512(w3)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[51], (w3 += sigma1_512(w1) + w12 + sigma0_512(w4)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[52], (w4 += sigma1_512(w2) + w13 + sigma0_512(w5)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[53], (w5 += sigma1_512(w3) + w14 + sigma0_512(w6)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[54], (w6 += sigma1_512(w4) + w15 + sigma0_512(w7)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[55], (w7 += sigma1_512(w5) + w0 + sigma0_512(w8)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[56], (w8 += sigma1_512(w6) + w1 + sigma0_512(w9)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[57], (w9 += sigma1_512(w7) + w2 + sigma0_512(w10)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[58], (w10 += sigma1_512(w8) + w3 + sigma0_512(w11)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[59], (w11 += sigma1_512(w9) + w4 + sigma0_512(w12)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[60], (w12 += sigma1_512(w10) + w5 + sigma0_512(w13)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[61], (w13 += sigma1_512(w11) + w6 + sigma0_512(w14)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[62], (w14 += sigma1_512(w12) + w7 + sigma0_512(w15)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[63], (w15 += sigma1_512(w13) + w8 + sigma0_512(w0)));
    // The last pass, rounds 64 to 79, which SHA-256 doesn't have. It continues from the words left
    // by round 63.
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[64], (w0 += sigma1_512(w14) + w9 + sigma0_512(w1)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[65], (w1 += sigma1_512(w15) + w10 + sigma0_512(w2)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[66], (w2 += sigma1_512(w0) + w11 + sigma0_512(w3)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[67], (w3 += sigma1_512(w1) + w12 + sigma0_512(w4)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[68], (w4 += sigma1_512(w2) + w13 + sigma0_512(w5)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[69], (w5 += sigma1_512(w3) + w14 + sigma0_512(w6)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[70], (w6 += sigma1_512(w4) + w15 + sigma0_512(w7)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[71], (w7 += sigma1_512(w5) + w0 + sigma0_512(w8)));
    SHA512_ROUND(a, b, c, d, e, f, g, h, K512[72], (w8 += sigma1_512(w6) + w1 + sigma0_512(w9)));
    SHA512_ROUND(h, a, b, c, d, e, f, g, K512[73], (w9 += sigma1_512(w7) + w2 + sigma0_512(w10)));
    SHA512_ROUND(g, h, a, b, c, d, e, f, K512[74], (w10 += sigma1_512(w8) + w3 + sigma0_512(w11)));
    SHA512_ROUND(f, g, h, a, b, c, d, e, K512[75], (w11 += sigma1_512(w9) + w4 + sigma0_512(w12)));
    SHA512_ROUND(e, f, g, h, a, b, c, d, K512[76], (w12 += sigma1_512(w10) + w5 + sigma0_512(w13)));
    SHA512_ROUND(d, e, f, g, h, a, b, c, K512[77], (w13 += sigma1_512(w11) + w6 + sigma0_512(w14)));
    SHA512_ROUND(c, d, e, f, g, h, a, b, K512[78], (w14 += sigma1_512(w12) + w7 + sigma0_512(w15)));
    SHA512_ROUND(b, c, d, e, f, g, h, a, K512[79], (w15 += sigma1_512(w13) + w8 + sigma0_512(w0)));

    // 80 rounds are ten full turns of eight names, so the variables line up with the state words
    // again. These additions wrap modulo 2^64.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
    state_[5] += f;
    state_[6] += g;
    state_[7] += h;
}

// The block size given to absorb here must agree with the 128 in finalize and with the bytes
// transform reads, since all three divide the same count_.
XSha512& XSha512::write(const unsigned char* data, uint64_t len)
{
    absorb<128>(buffer_, count_, data, len, [this](const unsigned char* p) { transform(p); });
    return *this;
}

void XSha512::finalize(unsigned char* out)
{
    // 128-bit length field; messages stay far below 2^61 bytes, so its upper
    // half is zero.
    unsigned char length[16] = {};
    // The count fills the last 8 of the 16 bytes. The offset matters because the field is
    // big-endian as a whole, so its low half comes last.
    writeBE64(length + 8, count_ << 3);
    // Brings the count to 112 modulo 128. An empty message gets 1 + 239 % 128 = 112 pad bytes, and
    // with the 16 length bytes that makes one full block.
    write(kPad, padLength<128, 16>(count_));
    write(length, 16);
    // Writes all eight words, so out needs room for 64 bytes.
    for (int i = 0; i < 8; ++i)
        writeBE64(out + 8 * i, state_[i]);
}

// ---- SHA-1 -----------------------------------------------------------------

XSha1::XSha1() : roundK_{0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6}, state_{}, buffer_{}, count_(0)
{
    // Sets the chaining values and the count. The round constants in roundK_ come from the
    // initializer list and are not restored by reset, so they must keep their values for the life
    // of the object.
    reset();
}

// Goes back to an empty message and leaves roundK_ as it is.
XSha1& XSha1::reset()
{
    std::memcpy(state_, IV160, sizeof state_);
    count_ = 0;
    return *this;
}

// Mixes one 64-byte block into the five state words in 80 steps. The steps form four stretches of
// twenty, each with its own pair of function and constant.
void XSha1::transform(const unsigned char* block)
{
    // Local copies of the four constants, one for each stretch of twenty steps.
    const uint32_t k0 = roundK_[0], k1 = roundK_[1], k2 = roundK_[2], k3 = roundK_[3];
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    // As in SHA-256, a window of sixteen words: steps 0 to 15 load it and each later step replaces
    // its oldest word.
    uint32_t w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15;

    SHA1_STEP(a, b, c, d, e, sha1Ch, k0, (w0 = readBE32(block + 0)));
    // The new a of the previous step is in the variable e, so the list moves one place per step.
    // With five names the order repeats every five steps.
    SHA1_STEP(e, a, b, c, d, sha1Ch, k0, (w1 = readBE32(block + 4)));
    SHA1_STEP(d, e, a, b, c, sha1Ch, k0, (w2 = readBE32(block + 8)));
    SHA1_STEP(c, d, e, a, b, sha1Ch, k0, (w3 = readBE32(block + 12)));
    SHA1_STEP(b, c, d, e, a, sha1Ch, k0, (w4 = readBE32(block + 16)));
    SHA1_STEP(a, b, c, d, e, sha1Ch, k0, (w5 = readBE32(block + 20)));
    SHA1_STEP(e, a, b, c, d, sha1Ch, k0, (w6 = readBE32(block + 24)));
    SHA1_STEP(d, e, a, b, c, sha1Ch, k0, (w7 = readBE32(block + 28)));
    SHA1_STEP(c, d, e, a, b, sha1Ch, k0, (w8 = readBE32(block + 32)));
    SHA1_STEP(b, c, d, e, a, sha1Ch, k0, (w9 = readBE32(block + 36)));
    SHA1_STEP(a, b, c, d, e, sha1Ch, k0, (w10 = readBE32(block + 40)));
    SHA1_STEP(e, a, b, c, d, sha1Ch, k0, (w11 = readBE32(block + 44)));
    SHA1_STEP(d, e, a, b, c, sha1Ch, k0, (w12 = readBE32(block + 48)));
    SHA1_STEP(c, d, e, a, b, sha1Ch, k0, (w13 = readBE32(block + 52)));
    SHA1_STEP(b, c, d, e, a, sha1Ch, k0, (w14 = readBE32(block + 56)));
    SHA1_STEP(a, b, c, d, e, sha1Ch, k0, (w15 = readBE32(block + 60)));
    // Step 16, the first computed word: the exclusive or of words 13, 8, 2 and 0, which are t - 3,
    // t - 8, t - 14 and t - 16, rotated by one bit. The function and constant stay those of the
    // first stretch until step 19.
    SHA1_STEP(e, a, b, c, d, sha1Ch, k0, (w0 = rol(w13 ^ w8 ^ w2 ^ w0, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Ch, k0, (w1 = rol(w14 ^ w9 ^ w3 ^ w1, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Ch, k0, (w2 = rol(w15 ^ w10 ^ w4 ^ w2, 1)));
    // Step 19 needs word 16, which step 16 has just put into w0. Each of these lines depends on
    // the earlier ones having run.
    SHA1_STEP(b, c, d, e, a, sha1Ch, k0, (w3 = rol(w0 ^ w11 ^ w5 ^ w3, 1)));
    // Step 20: the function changes to sha1Parity and the constant to k1. The stretches are twenty
    // steps long while the window holds sixteen words, so the change falls on w4 and not on w0.
    SHA1_STEP(a, b, c, d, e, sha1Parity, k1, (w4 = rol(w1 ^ w12 ^ w6 ^ w4, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k1, (w5 = rol(w2 ^ w13 ^ w7 ^ w5, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k1, (w6 = rol(w3 ^ w14 ^ w8 ^ w6, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k1, (w7 = rol(w4 ^ w15 ^ w9 ^ w7, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k1, (w8 = rol(w5 ^ w0 ^ w10 ^ w8, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k1, (w9 = rol(w6 ^ w1 ^ w11 ^ w9, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k1, (w10 = rol(w7 ^ w2 ^ w12 ^ w10, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k1, (w11 = rol(w8 ^ w3 ^ w13 ^ w11, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k1, (w12 = rol(w9 ^ w4 ^ w14 ^ w12, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k1, (w13 = rol(w10 ^ w5 ^ w15 ^ w13, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k1, (w14 = rol(w11 ^ w6 ^ w0 ^ w14, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k1, (w15 = rol(w12 ^ w7 ^ w1 ^ w15, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k1, (w0 = rol(w13 ^ w8 ^ w2 ^ w0, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k1, (w1 = rol(w14 ^ w9 ^ w3 ^ w1, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k1, (w2 = rol(w15 ^ w10 ^ w4 ^ w2, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k1, (w3 = rol(w0 ^ w11 ^ w5 ^ w3, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k1, (w4 = rol(w1 ^ w12 ^ w6 ^ w4, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k1, (w5 = rol(w2 ^ w13 ^ w7 ^ w5, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k1, (w6 = rol(w3 ^ w14 ^ w8 ^ w6, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k1, (w7 = rol(w4 ^ w15 ^ w9 ^ w7, 1)));
    // Step 40: majority function and third constant, up to step 59.
    SHA1_STEP(a, b, c, d, e, sha1Maj, k2, (w8 = rol(w5 ^ w0 ^ w10 ^ w8, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Maj, k2, (w9 = rol(w6 ^ w1 ^ w11 ^ w9, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Maj, k2, (w10 = rol(w7 ^ w2 ^ w12 ^ w10, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Maj, k2, (w11 = rol(w8 ^ w3 ^ w13 ^ w11, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Maj, k2, (w12 = rol(w9 ^ w4 ^ w14 ^ w12, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Maj, k2, (w13 = rol(w10 ^ w5 ^ w15 ^ w13, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Maj, k2, (w14 = rol(w11 ^ w6 ^ w0 ^ w14, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Maj, k2, (w15 = rol(w12 ^ w7 ^ w1 ^ w15, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Maj, k2, (w0 = rol(w13 ^ w8 ^ w2 ^ w0, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Maj, k2, (w1 = rol(w14 ^ w9 ^ w3 ^ w1, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Maj, k2, (w2 = rol(w15 ^ w10 ^ w4 ^ w2, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Maj, k2, (w3 = rol(w0 ^ w11 ^ w5 ^ w3, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Maj, k2, (w4 = rol(w1 ^ w12 ^ w6 ^ w4, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Maj, k2, (w5 = rol(w2 ^ w13 ^ w7 ^ w5, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Maj, k2, (w6 = rol(w3 ^ w14 ^ w8 ^ w6, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Maj, k2, (w7 = rol(w4 ^ w15 ^ w9 ^ w7, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Maj, k2, (w8 = rol(w5 ^ w0 ^ w10 ^ w8, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Maj, k2, (w9 = rol(w6 ^ w1 ^ w11 ^ w9, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Maj, k2, (w10 = rol(w7 ^ w2 ^ w12 ^ w10, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Maj, k2, (w11 = rol(w8 ^ w3 ^ w13 ^ w11, 1)));
    // Step 60: back to sha1Parity, now with k3, for the last twenty steps.
    SHA1_STEP(a, b, c, d, e, sha1Parity, k3, (w12 = rol(w9 ^ w4 ^ w14 ^ w12, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k3, (w13 = rol(w10 ^ w5 ^ w15 ^ w13, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k3, (w14 = rol(w11 ^ w6 ^ w0 ^ w14, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k3, (w15 = rol(w12 ^ w7 ^ w1 ^ w15, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k3, (w0 = rol(w13 ^ w8 ^ w2 ^ w0, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k3, (w1 = rol(w14 ^ w9 ^ w3 ^ w1, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k3, (w2 = rol(w15 ^ w10 ^ w4 ^ w2, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k3, (w3 = rol(w0 ^ w11 ^ w5 ^ w3, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k3, (w4 = rol(w1 ^ w12 ^ w6 ^ w4, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k3, (w5 = rol(w2 ^ w13 ^ w7 ^ w5, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k3, (w6 = rol(w3 ^ w14 ^ w8 ^ w6, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k3, (w7 = rol(w4 ^ w15 ^ w9 ^ w7, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k3, (w8 = rol(w5 ^ w0 ^ w10 ^ w8, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k3, (w9 = rol(w6 ^ w1 ^ w11 ^ w9, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k3, (w10 = rol(w7 ^ w2 ^ w12 ^ w10, 1)));
    SHA1_STEP(a, b, c, d, e, sha1Parity, k3, (w11 = rol(w8 ^ w3 ^ w13 ^ w11, 1)));
    SHA1_STEP(e, a, b, c, d, sha1Parity, k3, (w12 = rol(w9 ^ w4 ^ w14 ^ w12, 1)));
    SHA1_STEP(d, e, a, b, c, sha1Parity, k3, (w13 = rol(w10 ^ w5 ^ w15 ^ w13, 1)));
    SHA1_STEP(c, d, e, a, b, sha1Parity, k3, (w14 = rol(w11 ^ w6 ^ w0 ^ w14, 1)));
    SHA1_STEP(b, c, d, e, a, sha1Parity, k3, (w15 = rol(w12 ^ w7 ^ w1 ^ w15, 1)));

    // 80 is a multiple of five, so after the last step each name is back in its own role and can
    // be added to the matching state word.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

XSha1& XSha1::write(const unsigned char* data, uint64_t len)
{
    absorb<64>(buffer_, count_, data, len, [this](const unsigned char* p) { transform(p); });
    return *this;
}

// Hashes every byte of the string by its size, so an embedded zero byte is part of the message and
// no terminator is added.
XSha1& XSha1::write(const std::string& data)
{
    return write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

// Stores 20 bytes at out. The order is that of the other engines: take the bit length first, then
// pad, then append the length, then read state_.
void XSha1::finalize(unsigned char* out)
{
    unsigned char length[8];
    writeBE64(length, count_ << 3);
    write(kPad, padLength<64, 8>(count_));
    write(length, 8);
    // Five state words rather than eight, each with its most significant byte first.
    for (int i = 0; i < 5; ++i)
        writeBE32(out + 4 * i, state_[i]);
}

// ---- RIPEMD-160 ------------------------------------------------------------

XRipemd160::XRipemd160() : state_{}, buffer_{}, count_(0) { reset(); }

// Starts from the same five words as SHA-1. The two algorithms part ways in transform and in the
// byte order of their input, length and output.
XRipemd160& XRipemd160::reset()
{
    std::memcpy(state_, IV160, sizeof state_);
    count_ = 0;
    return *this;
}

// Runs two independent lines of 80 steps over the same block and folds both into state_ at the
// end.
void XRipemd160::transform(const unsigned char* block)
{
    // The words are fetched once into an array because both lines read them in permuted orders.
    // Unlike the SHA engines, this one computes no further words: each group of sixteen steps uses
    // each of the sixteen words once per line.
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readLE32(block + 4 * i);

    // Both lines start from the same chaining values. The suffix l marks the left line and r the
    // right one, and state_ stays unchanged until both are done.
    uint32_t al = state_[0], bl = state_[1], cl = state_[2], dl = state_[3], el = state_[4];
    uint32_t ar = al, br = bl, cr = cl, dr = dl, er = el;

    // The left and the right line interleaved, step by step.
    RMD_STEP(rmdF1, al, bl, cl, dl, el, x[0], 0x00000000u, 11);
    // The right line's first step. The two lines share nothing but the read-only words in x, so
    // their interleaving has no effect on the result; the order within a single line does.
    RMD_STEP(rmdF5, ar, br, cr, dr, er, x[5], 0x50a28be6u, 8);
    RMD_STEP(rmdF1, el, al, bl, cl, dl, x[1], 0x00000000u, 14);
    RMD_STEP(rmdF5, er, ar, br, cr, dr, x[14], 0x50a28be6u, 9);
    RMD_STEP(rmdF1, dl, el, al, bl, cl, x[2], 0x00000000u, 15);
    RMD_STEP(rmdF5, dr, er, ar, br, cr, x[7], 0x50a28be6u, 9);
    RMD_STEP(rmdF1, cl, dl, el, al, bl, x[3], 0x00000000u, 12);
    RMD_STEP(rmdF5, cr, dr, er, ar, br, x[0], 0x50a28be6u, 11);
    RMD_STEP(rmdF1, bl, cl, dl, el, al, x[4], 0x00000000u, 5);
    RMD_STEP(rmdF5, br, cr, dr, er, ar, x[9], 0x50a28be6u, 13);
    RMD_STEP(rmdF1, al, bl, cl, dl, el, x[5], 0x00000000u, 8);
    RMD_STEP(rmdF5, ar, br, cr, dr, er, x[2], 0x50a28be6u, 15);
    RMD_STEP(rmdF1, el, al, bl, cl, dl, x[6], 0x00000000u, 7);
    RMD_STEP(rmdF5, er, ar, br, cr, dr, x[11], 0x50a28be6u, 15);
    RMD_STEP(rmdF1, dl, el, al, bl, cl, x[7], 0x00000000u, 9);
    RMD_STEP(rmdF5, dr, er, ar, br, cr, x[4], 0x50a28be6u, 5);
    RMD_STEP(rmdF1, cl, dl, el, al, bl, x[8], 0x00000000u, 11);
    RMD_STEP(rmdF5, cr, dr, er, ar, br, x[13], 0x50a28be6u, 7);
    RMD_STEP(rmdF1, bl, cl, dl, el, al, x[9], 0x00000000u, 13);
    RMD_STEP(rmdF5, br, cr, dr, er, ar, x[6], 0x50a28be6u, 7);
    RMD_STEP(rmdF1, al, bl, cl, dl, el, x[10], 0x00000000u, 14);
    RMD_STEP(rmdF5, ar, br, cr, dr, er, x[15], 0x50a28be6u, 8);
    RMD_STEP(rmdF1, el, al, bl, cl, dl, x[11], 0x00000000u, 15);
    RMD_STEP(rmdF5, er, ar, br, cr, dr, x[8], 0x50a28be6u, 11);
    RMD_STEP(rmdF1, dl, el, al, bl, cl, x[12], 0x00000000u, 6);
    RMD_STEP(rmdF5, dr, er, ar, br, cr, x[1], 0x50a28be6u, 14);
    RMD_STEP(rmdF1, cl, dl, el, al, bl, x[13], 0x00000000u, 7);
    RMD_STEP(rmdF5, cr, dr, er, ar, br, x[10], 0x50a28be6u, 14);
    RMD_STEP(rmdF1, bl, cl, dl, el, al, x[14], 0x00000000u, 9);
    RMD_STEP(rmdF5, br, cr, dr, er, ar, x[3], 0x50a28be6u, 12);
    RMD_STEP(rmdF1, al, bl, cl, dl, el, x[15], 0x00000000u, 8);
    RMD_STEP(rmdF5, ar, br, cr, dr, er, x[12], 0x50a28be6u, 6);
    // Second group, steps 16 to 31: rmdF2 on the left and rmdF4 on the right. The lists start with
    // el and er because sixteen steps are three full turns of five names plus one, and that shift
    // carries on into the later groups.
    RMD_STEP(rmdF2, el, al, bl, cl, dl, x[7], 0x5a827999u, 7);
    RMD_STEP(rmdF4, er, ar, br, cr, dr, x[6], 0x5c4dd124u, 9);
    RMD_STEP(rmdF2, dl, el, al, bl, cl, x[4], 0x5a827999u, 6);
    RMD_STEP(rmdF4, dr, er, ar, br, cr, x[11], 0x5c4dd124u, 13);
    RMD_STEP(rmdF2, cl, dl, el, al, bl, x[13], 0x5a827999u, 8);
    RMD_STEP(rmdF4, cr, dr, er, ar, br, x[3], 0x5c4dd124u, 15);
    RMD_STEP(rmdF2, bl, cl, dl, el, al, x[1], 0x5a827999u, 13);
    RMD_STEP(rmdF4, br, cr, dr, er, ar, x[7], 0x5c4dd124u, 7);
    RMD_STEP(rmdF2, al, bl, cl, dl, el, x[10], 0x5a827999u, 11);
    RMD_STEP(rmdF4, ar, br, cr, dr, er, x[0], 0x5c4dd124u, 12);
    RMD_STEP(rmdF2, el, al, bl, cl, dl, x[6], 0x5a827999u, 9);
    RMD_STEP(rmdF4, er, ar, br, cr, dr, x[13], 0x5c4dd124u, 8);
    RMD_STEP(rmdF2, dl, el, al, bl, cl, x[15], 0x5a827999u, 7);
    RMD_STEP(rmdF4, dr, er, ar, br, cr, x[5], 0x5c4dd124u, 9);
    RMD_STEP(rmdF2, cl, dl, el, al, bl, x[3], 0x5a827999u, 15);
    RMD_STEP(rmdF4, cr, dr, er, ar, br, x[10], 0x5c4dd124u, 11);
    RMD_STEP(rmdF2, bl, cl, dl, el, al, x[12], 0x5a827999u, 7);
    RMD_STEP(rmdF4, br, cr, dr, er, ar, x[14], 0x5c4dd124u, 7);
    RMD_STEP(rmdF2, al, bl, cl, dl, el, x[0], 0x5a827999u, 12);
    RMD_STEP(rmdF4, ar, br, cr, dr, er, x[15], 0x5c4dd124u, 7);
    RMD_STEP(rmdF2, el, al, bl, cl, dl, x[9], 0x5a827999u, 15);
    RMD_STEP(rmdF4, er, ar, br, cr, dr, x[8], 0x5c4dd124u, 12);
    RMD_STEP(rmdF2, dl, el, al, bl, cl, x[5], 0x5a827999u, 9);
    RMD_STEP(rmdF4, dr, er, ar, br, cr, x[12], 0x5c4dd124u, 7);
    RMD_STEP(rmdF2, cl, dl, el, al, bl, x[2], 0x5a827999u, 11);
    RMD_STEP(rmdF4, cr, dr, er, ar, br, x[4], 0x5c4dd124u, 6);
    RMD_STEP(rmdF2, bl, cl, dl, el, al, x[14], 0x5a827999u, 7);
    RMD_STEP(rmdF4, br, cr, dr, er, ar, x[9], 0x5c4dd124u, 15);
    RMD_STEP(rmdF2, al, bl, cl, dl, el, x[11], 0x5a827999u, 13);
    RMD_STEP(rmdF4, ar, br, cr, dr, er, x[1], 0x5c4dd124u, 13);
    RMD_STEP(rmdF2, el, al, bl, cl, dl, x[8], 0x5a827999u, 12);
    RMD_STEP(rmdF4, er, ar, br, cr, dr, x[2], 0x5c4dd124u, 11);
    // Third group: both lines use rmdF3, so the constant, the word order and the rotation amounts
    // are what keep them apart.
    RMD_STEP(rmdF3, dl, el, al, bl, cl, x[3], 0x6ed9eba1u, 11);
    RMD_STEP(rmdF3, dr, er, ar, br, cr, x[15], 0x6d703ef3u, 9);
    RMD_STEP(rmdF3, cl, dl, el, al, bl, x[10], 0x6ed9eba1u, 13);
    RMD_STEP(rmdF3, cr, dr, er, ar, br, x[5], 0x6d703ef3u, 7);
    RMD_STEP(rmdF3, bl, cl, dl, el, al, x[14], 0x6ed9eba1u, 6);
    RMD_STEP(rmdF3, br, cr, dr, er, ar, x[1], 0x6d703ef3u, 15);
    RMD_STEP(rmdF3, al, bl, cl, dl, el, x[4], 0x6ed9eba1u, 7);
    RMD_STEP(rmdF3, ar, br, cr, dr, er, x[3], 0x6d703ef3u, 11);
    RMD_STEP(rmdF3, el, al, bl, cl, dl, x[9], 0x6ed9eba1u, 14);
    RMD_STEP(rmdF3, er, ar, br, cr, dr, x[7], 0x6d703ef3u, 8);
    RMD_STEP(rmdF3, dl, el, al, bl, cl, x[15], 0x6ed9eba1u, 9);
    RMD_STEP(rmdF3, dr, er, ar, br, cr, x[14], 0x6d703ef3u, 6);
    RMD_STEP(rmdF3, cl, dl, el, al, bl, x[8], 0x6ed9eba1u, 13);
    RMD_STEP(rmdF3, cr, dr, er, ar, br, x[6], 0x6d703ef3u, 6);
    RMD_STEP(rmdF3, bl, cl, dl, el, al, x[1], 0x6ed9eba1u, 15);
    RMD_STEP(rmdF3, br, cr, dr, er, ar, x[9], 0x6d703ef3u, 14);
    RMD_STEP(rmdF3, al, bl, cl, dl, el, x[2], 0x6ed9eba1u, 14);
    RMD_STEP(rmdF3, ar, br, cr, dr, er, x[11], 0x6d703ef3u, 12);
    RMD_STEP(rmdF3, el, al, bl, cl, dl, x[7], 0x6ed9eba1u, 8);
    RMD_STEP(rmdF3, er, ar, br, cr, dr, x[8], 0x6d703ef3u, 13);
    RMD_STEP(rmdF3, dl, el, al, bl, cl, x[0], 0x6ed9eba1u, 13);
    RMD_STEP(rmdF3, dr, er, ar, br, cr, x[12], 0x6d703ef3u, 5);
    RMD_STEP(rmdF3, cl, dl, el, al, bl, x[6], 0x6ed9eba1u, 6);
    RMD_STEP(rmdF3, cr, dr, er, ar, br, x[2], 0x6d703ef3u, 14);
    RMD_STEP(rmdF3, bl, cl, dl, el, al, x[13], 0x6ed9eba1u, 5);
    RMD_STEP(rmdF3, br, cr, dr, er, ar, x[10], 0x6d703ef3u, 13);
    RMD_STEP(rmdF3, al, bl, cl, dl, el, x[11], 0x6ed9eba1u, 12);
    RMD_STEP(rmdF3, ar, br, cr, dr, er, x[0], 0x6d703ef3u, 13);
    RMD_STEP(rmdF3, el, al, bl, cl, dl, x[5], 0x6ed9eba1u, 7);
    RMD_STEP(rmdF3, er, ar, br, cr, dr, x[4], 0x6d703ef3u, 7);
    RMD_STEP(rmdF3, dl, el, al, bl, cl, x[12], 0x6ed9eba1u, 5);
    RMD_STEP(rmdF3, dr, er, ar, br, cr, x[13], 0x6d703ef3u, 5);
    // Fourth group: the functions of the second group trade sides, rmdF4 now on the left and rmdF2
    // on the right, with new constants.
    RMD_STEP(rmdF4, cl, dl, el, al, bl, x[1], 0x8f1bbcdcu, 11);
    RMD_STEP(rmdF2, cr, dr, er, ar, br, x[8], 0x7a6d76e9u, 15);
    RMD_STEP(rmdF4, bl, cl, dl, el, al, x[9], 0x8f1bbcdcu, 12);
    RMD_STEP(rmdF2, br, cr, dr, er, ar, x[6], 0x7a6d76e9u, 5);
    RMD_STEP(rmdF4, al, bl, cl, dl, el, x[11], 0x8f1bbcdcu, 14);
    RMD_STEP(rmdF2, ar, br, cr, dr, er, x[4], 0x7a6d76e9u, 8);
    RMD_STEP(rmdF4, el, al, bl, cl, dl, x[10], 0x8f1bbcdcu, 15);
    RMD_STEP(rmdF2, er, ar, br, cr, dr, x[1], 0x7a6d76e9u, 11);
    RMD_STEP(rmdF4, dl, el, al, bl, cl, x[0], 0x8f1bbcdcu, 14);
    RMD_STEP(rmdF2, dr, er, ar, br, cr, x[3], 0x7a6d76e9u, 14);
    RMD_STEP(rmdF4, cl, dl, el, al, bl, x[8], 0x8f1bbcdcu, 15);
    RMD_STEP(rmdF2, cr, dr, er, ar, br, x[11], 0x7a6d76e9u, 14);
    RMD_STEP(rmdF4, bl, cl, dl, el, al, x[12], 0x8f1bbcdcu, 9);
    RMD_STEP(rmdF2, br, cr, dr, er, ar, x[15], 0x7a6d76e9u, 6);
    RMD_STEP(rmdF4, al, bl, cl, dl, el, x[4], 0x8f1bbcdcu, 8);
    RMD_STEP(rmdF2, ar, br, cr, dr, er, x[0], 0x7a6d76e9u, 14);
    RMD_STEP(rmdF4, el, al, bl, cl, dl, x[13], 0x8f1bbcdcu, 9);
    RMD_STEP(rmdF2, er, ar, br, cr, dr, x[5], 0x7a6d76e9u, 6);
    RMD_STEP(rmdF4, dl, el, al, bl, cl, x[3], 0x8f1bbcdcu, 14);
    RMD_STEP(rmdF2, dr, er, ar, br, cr, x[12], 0x7a6d76e9u, 9);
    RMD_STEP(rmdF4, cl, dl, el, al, bl, x[7], 0x8f1bbcdcu, 5);
    RMD_STEP(rmdF2, cr, dr, er, ar, br, x[2], 0x7a6d76e9u, 12);
    RMD_STEP(rmdF4, bl, cl, dl, el, al, x[15], 0x8f1bbcdcu, 6);
    RMD_STEP(rmdF2, br, cr, dr, er, ar, x[13], 0x7a6d76e9u, 9);
    RMD_STEP(rmdF4, al, bl, cl, dl, el, x[14], 0x8f1bbcdcu, 8);
    RMD_STEP(rmdF2, ar, br, cr, dr, er, x[9], 0x7a6d76e9u, 12);
    RMD_STEP(rmdF4, el, al, bl, cl, dl, x[5], 0x8f1bbcdcu, 6);
    RMD_STEP(rmdF2, er, ar, br, cr, dr, x[7], 0x7a6d76e9u, 5);
    RMD_STEP(rmdF4, dl, el, al, bl, cl, x[6], 0x8f1bbcdcu, 5);
    RMD_STEP(rmdF2, dr, er, ar, br, cr, x[10], 0x7a6d76e9u, 15);
    RMD_STEP(rmdF4, cl, dl, el, al, bl, x[2], 0x8f1bbcdcu, 12);
    RMD_STEP(rmdF2, cr, dr, er, ar, br, x[14], 0x7a6d76e9u, 8);
    // Fifth group: rmdF5 on the left, and rmdF1 with a zero constant on the right, the reverse of
    // the first group.
    RMD_STEP(rmdF5, bl, cl, dl, el, al, x[4], 0xa953fd4eu, 9);
    RMD_STEP(rmdF1, br, cr, dr, er, ar, x[12], 0x00000000u, 8);
    RMD_STEP(rmdF5, al, bl, cl, dl, el, x[0], 0xa953fd4eu, 15);
    RMD_STEP(rmdF1, ar, br, cr, dr, er, x[15], 0x00000000u, 5);
    RMD_STEP(rmdF5, el, al, bl, cl, dl, x[5], 0xa953fd4eu, 5);
    RMD_STEP(rmdF1, er, ar, br, cr, dr, x[10], 0x00000000u, 12);
    RMD_STEP(rmdF5, dl, el, al, bl, cl, x[9], 0xa953fd4eu, 11);
    RMD_STEP(rmdF1, dr, er, ar, br, cr, x[4], 0x00000000u, 9);
    RMD_STEP(rmdF5, cl, dl, el, al, bl, x[7], 0xa953fd4eu, 6);
    RMD_STEP(rmdF1, cr, dr, er, ar, br, x[1], 0x00000000u, 12);
    RMD_STEP(rmdF5, bl, cl, dl, el, al, x[12], 0xa953fd4eu, 8);
    RMD_STEP(rmdF1, br, cr, dr, er, ar, x[5], 0x00000000u, 5);
    RMD_STEP(rmdF5, al, bl, cl, dl, el, x[2], 0xa953fd4eu, 13);
    RMD_STEP(rmdF1, ar, br, cr, dr, er, x[8], 0x00000000u, 14);
    RMD_STEP(rmdF5, el, al, bl, cl, dl, x[10], 0xa953fd4eu, 12);
    RMD_STEP(rmdF1, er, ar, br, cr, dr, x[7], 0x00000000u, 6);
    RMD_STEP(rmdF5, dl, el, al, bl, cl, x[14], 0xa953fd4eu, 5);
    RMD_STEP(rmdF1, dr, er, ar, br, cr, x[6], 0x00000000u, 8);
    RMD_STEP(rmdF5, cl, dl, el, al, bl, x[1], 0xa953fd4eu, 12);
    RMD_STEP(rmdF1, cr, dr, er, ar, br, x[2], 0x00000000u, 13);
    RMD_STEP(rmdF5, bl, cl, dl, el, al, x[3], 0xa953fd4eu, 13);
    RMD_STEP(rmdF1, br, cr, dr, er, ar, x[13], 0x00000000u, 6);
    RMD_STEP(rmdF5, al, bl, cl, dl, el, x[8], 0xa953fd4eu, 14);
    RMD_STEP(rmdF1, ar, br, cr, dr, er, x[14], 0x00000000u, 5);
    RMD_STEP(rmdF5, el, al, bl, cl, dl, x[11], 0xa953fd4eu, 11);
    RMD_STEP(rmdF1, er, ar, br, cr, dr, x[0], 0x00000000u, 15);
    RMD_STEP(rmdF5, dl, el, al, bl, cl, x[6], 0xa953fd4eu, 8);
    RMD_STEP(rmdF1, dr, er, ar, br, cr, x[3], 0x00000000u, 13);
    RMD_STEP(rmdF5, cl, dl, el, al, bl, x[15], 0xa953fd4eu, 5);
    RMD_STEP(rmdF1, cr, dr, er, ar, br, x[9], 0x00000000u, 11);
    RMD_STEP(rmdF5, bl, cl, dl, el, al, x[13], 0xa953fd4eu, 6);
    RMD_STEP(rmdF1, br, cr, dr, er, ar, x[11], 0x00000000u, 11);

    // New word i is the old word i + 1 plus the left line's variable i + 2 and the right line's i
    // + 3, counted modulo 5. For i = 0 that is state_[1], cl and dr. The result waits in t because
    // the old state_[0] is still needed.
    uint32_t t = state_[1] + cl + dr;
    state_[1] = state_[2] + dl + er;
    state_[2] = state_[3] + el + ar;
    state_[3] = state_[4] + al + br;
    // Reads the old state_[0], so t may be stored there only after this line.
    state_[4] = state_[0] + bl + cr;
    state_[0] = t;
}

// Buffers and counts just as the SHA engines with 64-byte blocks do; the little-endian reading
// happens later, inside transform.
XRipemd160& XRipemd160::write(const unsigned char* data, uint64_t len)
{
    absorb<64>(buffer_, count_, data, len, [this](const unsigned char* p) { transform(p); });
    return *this;
}

// Stores 20 bytes at out. The steps match those of SHA-1, but the length and the state words are
// written with the least significant byte first; mixing up the two orders would give a wrong
// digest without any error.
void XRipemd160::finalize(unsigned char* out)
{
    unsigned char length[8];
    // For a message of 3 bytes the field is 18 followed by seven zeros.
    writeLE64(length, count_ << 3);
    write(kPad, padLength<64, 8>(count_));
    write(length, 8);
    for (int i = 0; i < 5; ++i)
        writeLE32(out + 4 * i, state_[i]);
}

// ---- HMAC ------------------------------------------------------------------

namespace {

// Loads the outer and inner engines with the key block xor-ed with the
// outer pad 0x5c and the inner pad 0x36. A key longer than one block is
// replaced by its digest.
template <class Engine>
void hmacInit(Engine& outer, Engine& inner, const unsigned char* key, uint64_t keyLen)
{
    // The block starts zeroed, so a short key, or the digest of a long one, is extended with zeros
    // to the full block. A key of exactly B bytes is used as it is. With a key length of 0 the
    // pointer is never read and the block stays zero.
    constexpr size_t B = Engine::BLOCK_SIZE;
    unsigned char block[B] = {};
    if (keyLen > B)
        Engine().write(key, keyLen).finalize(block);
    else if (keyLen > 0)
        std::memcpy(block, key, static_cast<size_t>(keyLen));

    // Covers the whole block and not just the key bytes, so the zero extension turns into pad
    // bytes as well.
    for (size_t i = 0; i < B; ++i)
        block[i] ^= 0x5c;
    // A full block goes into a fresh engine, so it is transformed right away. For a key byte of
    // 0x01 the outer engine gets 0x5d here, and the inner one gets 0x5d ^ 0x6a = 0x37 below, which
    // is 0x01 ^ 0x36.
    outer.write(block, B);
    // 0x5c ^ 0x6a == 0x36: turns the outer pad into the inner one.
    for (size_t i = 0; i < B; ++i)
        block[i] ^= 0x6a;
    // Leaves the inner engine ready to take message bytes directly behind its key block. The outer
    // one waits until hmacFinalize gives it the inner digest.
    inner.write(block, B);
}

// Closes the inner hash and uses its digest as the message of the outer one. Both engines are
// finalized afterwards, and resetting them would also drop the key block that hmacInit loaded, so
// another message needs a newly constructed object.
template <class Engine>
void hmacFinalize(Engine& outer, Engine& inner, unsigned char* out)
{
    // Holds the inner digest, which has to be complete before the outer engine can take it in.
    unsigned char temp[Engine::OUTPUT_SIZE];
    inner.finalize(temp);
    outer.write(temp, sizeof temp).finalize(out);
}

} // namespace

// The engines are members and so are already constructed when this body runs. They have the same
// role-free interface, so the order of arguments matters: outer first, inner second, here as well
// as in finalize.
XHmacSha256::XHmacSha256(const unsigned char* key, uint64_t keyLen) { hmacInit(outer_, inner_, key, keyLen); }

// The result is as long as the digest of the outer engine, and out must have room for it.
void XHmacSha256::finalize(unsigned char* out) { hmacFinalize(outer_, inner_, out); }

// The same construction over the SHA-512 pair. hmacInit takes the block size from the engine, so
// the limit above which a key is hashed first follows from it.
XHmacSha512::XHmacSha512(const unsigned char* key, uint64_t keyLen) { hmacInit(outer_, inner_, key, keyLen); }

void XHmacSha512::finalize(unsigned char* out) { hmacFinalize(outer_, inner_, out); }

// ---- digest values ---------------------------------------------------------

namespace {

// Indexed by a value from 0 to 15. The letters are lower-case, so toHex writes lower-case text,
// while fromHex_ leaves the judgement of each digit to hexDigitValue.
const char kHexDigits[] = "0123456789abcdef";


// Gives the label that fromHex_ attaches to its errors. Any size other than 32 would be called
// h160, which holds because the template is instantiated for 32 and 20 alone.
template <size_t N>
const char* digestCategory()
{
    return N == 32 ? "h256" : "h160";
}

// "charIndex" is the number of the pair being read, counted from the end of
// the text: the number of bytes decoded before the failure.
[[noreturn]] void raiseBadDigit(const XSourceLocation& where, const char* category, const std::string& text,
                                unsigned char c, size_t pairIndex)
{
    // Puts the offending character into the message as a one-character string and attaches the
    // entire input next to the pair number. The function is declared as not returning, and
    // fromHex_ counts on that: it goes on to use the digit value without another test.
    raise(XExceptionItem(where, category)
              .setMess(format("Not a hex string, Unexpected '%s' character occurred", std::string(1, static_cast<char>(c))))
              .setExtend("hexString", text)
              .setExtend("charIndex", static_cast<int64_t>(pairIndex)));
}

} // namespace

// Prints the bytes from last to first, so bytes_[0] ends up as the final two digits. A 32-byte
// value with bytes_[0] = 0x01 and zeros elsewhere gives 62 zeros followed by 01. The text has 2 *
// N digits and no 0x in front.
template <size_t N>
std::string XFixedHash<N>::toHex() const
{
    std::string text;
    text.reserve(2 * N);
    // The test compares i and then lowers it, so the body sees N - 1 down to 0. A usual i >= 0
    // test would never fail for an unsigned index.
    for (size_t i = N; i-- > 0;) {
        // High half first: a byte of 0xab appends a and then b. Within a byte the digits keep
        // their normal order; it is the order of the bytes that is reversed.
        text += kHexDigits[bytes_[i] >> 4];
        text += kHexDigits[bytes_[i] & 15];
    }
    return text;
}

// The inverse of toHex: the last pair of digits becomes bytes_[0]. Short text fills the low bytes
// and leaves the rest zero, so 0x1234 gives bytes_[0] = 0x34 and bytes_[1] = 0x12. Empty text
// gives the zero value without an error.
template <size_t N>
XFixedHash<N>& XFixedHash<N>::fromHex_(const std::string& text)
{
    // Clearing first is what supplies the zeros for short text. It also means the former value is
    // gone if the text is then rejected, and pairs decoded before a bad digit stay in place.
    std::memset(bytes_, 0, N);
    const size_t length = text.size();
    if (length == 0)
        return *this;

    // The prefix is taken off the digit count alone. The positions below are counted from the end
    // of the whole text, so the loop stops before it gets to the prefix. Text made up of the bare
    // prefix leaves no digits and yields zero.
    size_t digits = length;
    if (length >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        digits -= 2;

    // An odd count would leave half a byte at the front: abc is refused and 0abc accepted. The
    // prefix is two characters long and doesn't affect the parity. The size reported with the
    // error is that of the full text, prefix included.
    if (digits % 2 != 0)
        raise(XExceptionItem(XSOURCE_LOCATION, digestCategory<N>())
                  .setMess("Not a hex string, the length of hex string should be even")
                  .setExtend("string", text)
                  .setExtend("stringSize", static_cast<uint64_t>(length)));

    // The text is read from its end, one pair of digits per byte. Digits
    // beyond the digest's width are still checked, so a stray character in
    // front of the digits is reported instead of silently skipped.
    const size_t pairs = digits / 2;
    // For 0x1234 the length is 6 and there are 2 pairs: i = 0 reads positions 4 and 5, i = 1 reads
    // positions 2 and 3. As 2 * pairs never exceeds the length, the index can't fall below zero.
    for (size_t i = 0; i < pairs; ++i) {
        // The characters are kept as unsigned so that values from 0x80 up stay positive whatever
        // the sign of char on the platform.
        const unsigned char highChar = static_cast<unsigned char>(text[length - 2 - 2 * i]);
        const unsigned char lowChar = static_cast<unsigned char>(text[length - 1 - 2 * i]);
        // The low digit is checked first, so it is the one reported when
        // both are bad.
        const int low = hexDigitValue(lowChar);
        // A negative value marks a character that is not a hex digit. It must be caught before the
        // two halves are combined, or it would spoil the byte.
        if (low < 0)
            raiseBadDigit(XSOURCE_LOCATION, digestCategory<N>(), text, lowChar, i);
        const int high = hexDigitValue(highChar);
        if (high < 0)
            raiseBadDigit(XSOURCE_LOCATION, digestCategory<N>(), text, highChar, i);
        // Keeps the N pairs nearest the end, the least significant ones. For the 20-byte type a
        // text of 42 digits has its first pair checked but not stored. The digits f and 0 combine
        // to 15 * 16 + 0 = 240.
        if (i < N)
            bytes_[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return *this;
}

// The member bodies stand in this source file and not in a header, so other source files can link
// against just the sizes instantiated here. A new digest size needs a line of its own, and
// digestCategory would need a label for it.
template class XFixedHash<32>;
template class XFixedHash<20>;

// Prints the reversed byte order of toHex, so the text can be given back to fromHex_ to get the
// same value.
std::ostream& operator<<(std::ostream& os, const h256& h) { return os << h.toHex(); }
std::ostream& operator<<(std::ostream& os, const h160& h) { return os << h.toHex(); }

// ---- composite digests -----------------------------------------------------

void XHash256::finalize(unsigned char* out)
{
    // Holds the inner SHA-256 digest. The second stage hashes these 32 raw bytes, not their hex
    // text.
    unsigned char first[XSha256::OUTPUT_SIZE];
    sha_.finalize(first);
    // The reset is essential: after finalize the engine still carries the first message and its
    // padding. Afterwards sha_ is finalized once more and must be reset again before it takes new
    // data.
    sha_.reset().write(first, sizeof first).finalize(out);
}

// SHA-256 over the message, then RIPEMD-160 over the 32-byte digest, which leaves 20 bytes at out.
void XHash160::finalize(unsigned char* out)
{
    unsigned char first[XSha256::OUTPUT_SIZE];
    sha_.finalize(first);
    // The second stage uses a temporary engine, which lives until the end of this statement. sha_
    // is left finalized, so this object too needs a reset before another message.
    XRipemd160().write(first, sizeof first).finalize(out);
}

namespace {

// An empty input is hashed from a valid pointer, never from a null one.
const unsigned char kNoBytes[1] = {0};

template <class Hasher, class Digest>
Digest digestOf(const unsigned char* data, uint64_t len)
{
    // finalize writes straight into the digest's storage, so Digest must be at least as wide as
    // the output of Hasher. The calls below keep to that by pairing XHash256 with h256 and
    // XHash160 with h160.
    Digest d;
    Hasher().write(len ? data : kNoBytes, len).finalize(d.data());
    return d;
}

// Views characters as bytes without copying, so the result is valid no longer than the container
// it came from.
inline const unsigned char* bytesOf(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

} // namespace

// last points one past the final byte and must not lie before first: a negative distance would
// turn into a huge unsigned length. Equal pointers give the digest of the empty input.
h256 hash256(const unsigned char* first, const unsigned char* last)
{
    return digestOf<XHash256, h256>(first, static_cast<uint64_t>(last - first));
}
// The length is 32 bits wide here; for larger inputs use the pointer pair, whose distance is
// carried as 64 bits.
h256 hash256(const unsigned char* data, uint32_t len) { return digestOf<XHash256, h256>(data, len); }
// Goes by the size of the string, so embedded zero bytes are hashed too and the terminator is not.
h256 hash256(const std::string& data) { return digestOf<XHash256, h256>(bytesOf(data.data()), data.size()); }
// An empty vector may return a null pointer from data(); digestOf swaps it for kNoBytes, so this
// overload needs no test of its own.
h256 hash256(const std::vector<unsigned char>& data) { return digestOf<XHash256, h256>(data.data(), data.size()); }
h256 hash256(const std::vector<char>& data) { return digestOf<XHash256, h256>(bytesOf(data.data()), data.size()); }

// The same contract for the pointers as in the hash256 form, with a 20-byte result.
h160 hash160(const unsigned char* first, const unsigned char* last)
{
    return digestOf<XHash160, h160>(first, static_cast<uint64_t>(last - first));
}
h160 hash160(const unsigned char* data, uint32_t len) { return digestOf<XHash160, h160>(data, len); }
// Each hash160 overload gives the same digest for the same bytes, whichever container holds them,
// because they all end in digestOf with the same pair of types.
h160 hash160(const std::string& data) { return digestOf<XHash160, h160>(bytesOf(data.data()), data.size()); }
h160 hash160(const std::vector<unsigned char>& data) { return digestOf<XHash160, h160>(data.data(), data.size()); }
h160 hash160(const std::vector<char>& data) { return digestOf<XHash160, h160>(bytesOf(data.data()), data.size()); }

} // namespace xstd
