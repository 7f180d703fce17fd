/*
 * Turns bytes into base58 or base64 text and back, and can protect base58 data with a four-byte
 * check value. Base58 treats its whole input as one big-endian number and rescales it between
 * bases, while base64 handles each group of three bytes on its own. The pointer versions do the
 * work and the string overloads hand over to them. The check pair wraps the base58 pair: the value
 * is appended before encoding, then compared and cut off after decoding. Decoders answer false for
 * text they refuse, but they treat the output vector differently: base58 replaces it, base64
 * appends to it.
 */
#include "XBase58.h"

#include <cstdint>
#include <cstring>

#include "XCancel.h"

namespace xstd {

const char kBase58Alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// Base58 numbers are converted in big steps: the encoder keeps its digits in
// limbs of five base-58 digits (58^5 < 2^30) and takes four input bytes per
// pass, the decoder keeps 32-bit limbs and takes five characters per pass.
// Both are still quadratic in the length, but with a small constant.
constexpr uint64_t kBase58Pow5 = 58ull * 58 * 58 * 58 * 58;

// Digit value of each byte in the base58 alphabet, -1 for the others.
struct Base58Table
{
    // Signed, so that -1 can mark a refused byte beside the digits 0 to 57.
    int8_t value[256];
    Base58Table()
    {
        std::memset(value, -1, sizeof value);
        for (int i = 0; i < 58; ++i)
            value[static_cast<unsigned char>(kBase58Alphabet[i])] = static_cast<int8_t>(i);
    }
};
const Base58Table kBase58Table;

// Takes an unsigned byte and ignores the locale. NUL is not a space, so loops that skip spaces
// stop at the end of the text.
inline bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline const unsigned char* bytesOf(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

} // namespace

// ---- base58 ----------------------------------------------------------------

std::string toBase58(const unsigned char* first, const unsigned char* last)
{
    // Leading zero bytes add nothing to the number and would be lost, so they are counted here and
    // written as one '1' each.
    size_t zeros = 0;
    while (first != last && *first == 0) {
        ++first;
        ++zeros;
    }
    const size_t n = static_cast<size_t>(last - first);

    // The number in limbs of base 58^5, least significant first. Each pass
    // multiplies it by 2^32 and adds the next four bytes (the first pass
    // takes the n % 4 odd bytes). Passes go in pairs through one loop: the
    // second pass works on each limb right after the first, so the two carry
    // chains overlap instead of running one after the other.
    std::vector<uint32_t> limbs;
    // A byte needs about 1.366 base58 digits; 138/100 rounds that up, and a limb holds five
    // digits.
    limbs.reserve(n * 138 / 500 + 2);
    // Moves first onward as it reads, so the calls must come in input order.
    auto readChunk = [&first](size_t k) {
        uint64_t v = 0;
        for (size_t i = 0; i < k; ++i)
            v = (v << 8) | *first++;
        return v;
    };
    auto singlePass = [&limbs](uint64_t carry, unsigned shift) {
        for (uint32_t& limb : limbs) {
            const uint64_t t = (uint64_t(limb) << shift) + carry;
            limb = static_cast<uint32_t>(t % kBase58Pow5);
            carry = t / kBase58Pow5;
        }
        // A carry below 2^32 can need two limbs: the bytes FF FF FF FF give 4294967295 = 6 *
        // 656356768 + 356826687, stored as 356826687 and then 6.
        while (carry) {
            limbs.push_back(static_cast<uint32_t>(carry % kBase58Pow5));
            carry /= kBase58Pow5;
        }
    };
    // The odd bytes go first so that only whole chunks of four remain. No limbs exist yet, so this
    // pass just stores the value.
    if (n % 4)
        singlePass(readChunk(n % 4), static_cast<unsigned>(8 * (n % 4)));
    size_t chunks = n / 4;
    for (; chunks >= 2; chunks -= 2) {
        // quadratic: a long number looks at the stop request between passes
        XCancel::tick(static_cast<int32_t>(limbs.size() / 4 + 1));
        uint64_t carryA = readChunk(4), carryB = readChunk(4);
        for (uint32_t& limb : limbs) {
            // A limb is below 58^5 and a carry below 2^32, so t stays below 58^5 * 2^32, which
            // fits 64 bits, and the new carry is below 2^32 again.
            const uint64_t t = (uint64_t(limb) << 32) + carryA;
            const uint64_t a = t % kBase58Pow5;
            carryA = t / kBase58Pow5;
            const uint64_t u = (a << 32) + carryB;
            limb = static_cast<uint32_t>(u % kBase58Pow5);
            carryB = u / kBase58Pow5;
        }
        // What is left of carryA forms limbs the second pass has not seen yet, so each is still
        // shifted by 32 bits and joined with carryB before it is stored.
        while (carryA || carryB) {
            const uint64_t a = carryA % kBase58Pow5;
            carryA /= kBase58Pow5;
            const uint64_t u = (a << 32) + carryB;
            limbs.push_back(static_cast<uint32_t>(u % kBase58Pow5));
            carryB = u / kBase58Pow5;
        }
    }
    if (chunks)
        singlePass(readChunk(4), 32);

    std::string text;
    text.reserve(zeros + limbs.size() * 5);
    text.append(zeros, '1');
    for (size_t i = limbs.size(); i-- > 0;) {
        char digits[5];
        uint32_t limb = limbs[i];
        // The remainder yields the lowest digit first, so the five places fill from the back. The
        // fixed width keeps zero digits inside the number.
        for (int k = 4; k >= 0; --k) {
            digits[k] = kBase58Alphabet[limb % 58];
            limb /= 58;
        }
        text.append(digits, 5);
    }
    // Drop the leading zero digits of the number itself.
    const size_t firstDigit = text.find_first_not_of('1', zeros);
    // The bytes 01 00 make the limb 256 = 4 * 58 + 24, written "1115R" and cut to "5R". The search
    // starts after the '1's that stand for zero bytes, so those stay.
    text.erase(zeros, (firstDigit == std::string::npos ? text.size() : firstDigit) - zeros);
    return text;
}

std::string toBase58(const std::string& data)
{
    return toBase58(bytesOf(data.data()), bytesOf(data.data()) + data.size());
}

bool fromBase58(const char* text, std::vector<uint8_t>& out)
{
    const unsigned char* p = bytesOf(text);
    while (isSpace(*p))
        ++p;
    size_t zeros = 0;
    while (*p == '1') {
        ++p;
        ++zeros;
    }
    const unsigned char* digits = p;
    // All digits are checked before any is converted, so readChunk never meets a -1 and a refusal
    // leaves out untouched.
    while (*p && !isSpace(*p)) {
        if (kBase58Table.value[*p] < 0)
            return false;
        ++p;
    }
    const unsigned char* digitsEnd = p;
    while (isSpace(*p))
        ++p;
    // Spaces may surround the number but not split it: "5R 5R" is refused.
    if (*p)
        return false;

    // The number in 32-bit limbs, least significant first. Each pass
    // multiplies it by 58^5 and adds the next five digits (the first pass
    // takes the n % 5 odd digits); passes go in pairs as in the encoder.
    const size_t n = static_cast<size_t>(digitsEnd - digits);
    std::vector<uint32_t> limbs;
    limbs.reserve(n * 733 / 4000 + 2);
    auto readChunk = [&digits](size_t k) {
        uint64_t v = 0;
        for (size_t i = 0; i < k; ++i)
            v = v * 58 + static_cast<uint64_t>(kBase58Table.value[*digits++]);
        return v;
    };
    auto singlePass = [&limbs](uint64_t carry, uint64_t factor) {
        for (uint32_t& limb : limbs) {
            const uint64_t t = limb * factor + carry;
            limb = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        // One limb is enough: the carry is below 58^5, both as a chunk of at most five digits and
        // as the high half of a product.
        if (carry)
            limbs.push_back(static_cast<uint32_t>(carry));
    };
    if (n % 5) {
        uint64_t factor = 1;
        for (size_t k = 0; k < n % 5; ++k)
            factor *= 58;
        singlePass(readChunk(n % 5), factor);
    }
    size_t chunks = n / 5;
    for (; chunks >= 2; chunks -= 2) {
        // The amount reported grows with the limb count, as a pass over a longer number costs
        // more.
        XCancel::tick(static_cast<int32_t>(limbs.size() / 4 + 1));
        uint64_t carryA = readChunk(5), carryB = readChunk(5);
        for (uint32_t& limb : limbs) {
            const uint64_t t = limb * kBase58Pow5 + carryA;
            carryA = t >> 32;
            // Only the low 32 bits of t are the first pass's limb; its high half has already gone
            // into carryA.
            const uint64_t u = (t & 0xffffffffu) * kBase58Pow5 + carryB;
            limb = static_cast<uint32_t>(u);
            carryB = u >> 32;
        }
        while (carryA || carryB) {
            const uint64_t u = (carryA & 0xffffffffu) * kBase58Pow5 + carryB;
            carryA >>= 32;
            limbs.push_back(static_cast<uint32_t>(u));
            carryB = u >> 32;
        }
    }
    if (chunks)
        singlePass(readChunk(5), kBase58Pow5);

    std::vector<uint8_t> bytes;
    bytes.reserve(zeros + limbs.size() * 4);
    bytes.assign(zeros, 0);
    // Only zeros above the first non-zero byte are padding. "5R" gives the limb 256, or 00 00 01
    // 00, and comes out as 01 00.
    bool leading = true;
    for (size_t i = limbs.size(); i-- > 0;) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            const uint8_t b = static_cast<uint8_t>(limbs[i] >> shift);
            if (leading && b == 0)
                continue;
            leading = false;
            bytes.push_back(b);
        }
    }
    out.swap(bytes);
    return true;
}

bool fromBase58(const std::string& text, std::vector<uint8_t>& out) { return fromBase58(text.c_str(), out); }

std::vector<uint8_t> fromBase58(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // The result is dropped, so refused text and empty text both return an empty vector.
    fromBase58(text.c_str(), bytes);
    return bytes;
}

// ---- base58check -----------------------------------------------------------

uint32_t base58CheckValue(const unsigned char* data, size_t len)
{
    // This is 64-bit FNV-1a cut to its low 32 bits, not the double SHA-256 of the common
    // Base58Check format, so the texts are not interchangeable with that format.
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < len; ++i) {
        hash ^= data[i];
        hash *= 0x100000001b3ull;
    }
    return static_cast<uint32_t>(hash);
}

std::string toBase58Check(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> withCheck(data);
    const uint32_t check = base58CheckValue(data.data(), data.size());
    // The low byte goes first; fromBase58Check compares in the same order.
    for (int i = 0; i < 4; ++i)
        withCheck.push_back(static_cast<uint8_t>(check >> (8 * i)));
    return toBase58(withCheck.data(), withCheck.data() + withCheck.size());
}

bool fromBase58Check(const char* text, std::vector<uint8_t>& out)
{
    // Fewer than four bytes cannot hold a check value. Exactly four are an empty payload, accepted
    // when the value matches. Unlike fromBase58, a failure here empties out.
    if (!fromBase58(text, out) || out.size() < 4) {
        out.clear();
        return false;
    }
    const size_t n = out.size() - 4;
    const uint32_t check = base58CheckValue(out.data(), n);
    for (int i = 0; i < 4; ++i) {
        if (out[n + i] != static_cast<uint8_t>(check >> (8 * i))) {
            out.clear();
            return false;
        }
    }
    out.resize(n);
    return true;
}

bool fromBase58Check(const std::string& text, std::vector<uint8_t>& out) { return fromBase58Check(text.c_str(), out); }

// ---- base64 ----------------------------------------------------------------

std::string toBase64(const unsigned char* first, const unsigned char* last)
{
    const size_t n = static_cast<size_t>(last - first);
    std::string text;
    if (n == 0)
        return text;
    // Every started group of three takes four characters: 4 bytes give 8.
    text.resize((n + 2) / 3 * 4);
    char* o = &text[0];
    const char* abc = kBase64Alphabet;
    const unsigned char* p = first;
    for (size_t groups = n / 3; groups > 0; --groups, p += 3) {
        const uint32_t v = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        *o++ = abc[v >> 18];
        *o++ = abc[(v >> 12) & 63];
        *o++ = abc[(v >> 6) & 63];
        *o++ = abc[v & 63];
    }
    // p now stands at the one or two bytes left over. The single byte 77 gives the values 19 and
    // 16, so "TQ==".
    switch (n % 3) {
    case 1:
        *o++ = abc[p[0] >> 2];
        *o++ = abc[(p[0] & 3) << 4];
        *o++ = '=';
        *o++ = '=';
        break;
    case 2:
        *o++ = abc[p[0] >> 2];
        *o++ = abc[((p[0] & 3) << 4) | (p[1] >> 4)];
        *o++ = abc[(p[1] & 15) << 2];
        *o++ = '=';
        break;
    default:
        break;
    }
    return text;
}

std::string toBase64(const std::string& data)
{
    return toBase64(bytesOf(data.data()), bytesOf(data.data()) + data.size());
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Padding also lands here as 0, and fromBase64 relies on that; it must reject foreign
    // characters itself before calling.
    return 0;
}

bool fromBase64(const char* text, std::vector<uint8_t>& out)
{
    size_t count = 0;
    for (const char* p = text; *p; ++p, ++count) {
        const char c = *p;
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                        || c == '/' || c == '=';
        if (!ok)
            return false;
    }
    // Whole groups of four let the loop below read p[1] to p[3] without passing the terminator.
    // Both checks run before the first push_back, so a refusal adds nothing.
    if (count % 4 != 0)
        return false;

    out.reserve(out.size() + count / 4 * 3);
    for (const char* p = text; *p; p += 4) {
        const int s0 = base64Value(p[0]), s1 = base64Value(p[1]);
        const int s2 = base64Value(p[2]), s3 = base64Value(p[3]);
        // For "TQ==" the values 19 and 16 give 76 | 1 = 77; the two '=' then suppress the second
        // and third bytes.
        out.push_back(static_cast<uint8_t>((s0 << 2) | (s1 >> 4)));
        if (p[2] != '=')
            out.push_back(static_cast<uint8_t>(((s1 & 15) << 4) | (s2 >> 2)));
        if (p[3] != '=')
            out.push_back(static_cast<uint8_t>(((s2 & 3) << 6) | s3));
    }
    return true;
}

bool fromBase64(const std::string& text, std::vector<uint8_t>& out) { return fromBase64(text.c_str(), out); }

} // namespace xstd
