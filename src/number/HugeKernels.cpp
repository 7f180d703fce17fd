// Limb kernels: fill, copy, counts, comparisons, addition, subtraction,
// shifts, bitwise operations, single-limb multiplication and division, the
// schoolbook product and the classical long division.

#include "HugeKernels.h"
#include "HugeTuning.h"

#include <utility>

#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace huge {

namespace {

// One limb step of an addition: returns a + b + carry, carry updated.
inline uint64_t addc(uint64_t a, uint64_t b, unsigned char& carry) noexcept
{
#if defined(__x86_64__)
    unsigned long long r;
    carry = _addcarry_u64(carry, a, b, &r);
    return r;
#else
    uint128_t s = static_cast<uint128_t>(a) + b + carry;
    carry = static_cast<unsigned char>(s >> 64);
    return static_cast<uint64_t>(s);
#endif
}

// One limb step of a subtraction: returns a - b - borrow, borrow updated.
inline uint64_t subb(uint64_t a, uint64_t b, unsigned char& borrow) noexcept
{
#if defined(__x86_64__)
    unsigned long long r;
    borrow = _subborrow_u64(borrow, a, b, &r);
    return r;
#else
    uint64_t r = a - b - borrow;
    borrow = static_cast<unsigned char>((a < b) || (a - b < borrow));
    return r;
#endif
}

inline unsigned clz64(uint64_t x) noexcept { return static_cast<unsigned>(__builtin_clzll(x)); }
inline unsigned ctz64(uint64_t x) noexcept { return static_cast<unsigned>(__builtin_ctzll(x)); }

// Two's-complement negation of d[0..n) in place.
void negateInPlace(uint64_t* d, uint64_t n) noexcept
{
    uint64_t i = 0;
    // -x = ~x + 1: the +1 stops at the first limb that does not overflow,
    // i.e. the first non-zero limb of x.
    while (i < n && d[i] == 0)
        ++i;
    if (i == n)
        return;
    d[i] = ~d[i] + 1;
    for (++i; i < n; ++i)
        d[i] = ~d[i];
}

}  // namespace

// ---- fill and copy --------------------------------------------------------

void limbZero(uint64_t* d, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        d[i] = 0;
}

void limbCopy(uint64_t* d, const uint64_t* a, uint64_t n) noexcept
{
    if (d == a)
        return;
    for (uint64_t i = 0; i < n; ++i)
        d[i] = a[i];
}

void limbCopyZeroExtend(uint64_t* d, uint64_t dm, const uint64_t* a, uint64_t m) noexcept
{
    uint64_t c = dm < m ? dm : m;
    for (uint64_t i = c; i-- > 0;)
        d[i] = a[i];
    for (uint64_t i = m; i < dm; ++i)
        d[i] = 0;
}

// ---- tests and counts -----------------------------------------------------

uint64_t limbIsZero(const uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        if (a[i])
            return 0;
    return 1;
}

uint64_t limbIsOne(const uint64_t* a, uint64_t n) noexcept
{
    if (n == 0 || a[0] != 1)
        return 0;
    return limbIsZero(a + 1, n - 1);
}

uint64_t limbIsAllOnes(const uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        if (a[i] != ~uint64_t(0))
            return 0;
    return 1;
}

uint64_t limbCountTrailingZeros(const uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        if (a[i])
            return 64 * i + ctz64(a[i]);
    return 64 * n;
}

uint64_t limbCountLeadingZeros(const uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = n; i-- > 0;)
        if (a[i])
            return 64 * (n - 1 - i) + clz64(a[i]);
    return 64 * n;
}

uint64_t limbSignificantLength(const uint64_t* a, uint64_t n) noexcept
{
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

// ---- comparisons ----------------------------------------------------------

int limbCompare(const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    for (uint64_t i = n; i-- > 0;)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}

int limbCompareInt(const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    if (m > n) {
        if (!limbIsZero(a + n, m - n))
            return 1;
        return limbCompare(a, b, n);
    }
    if (n > m) {
        if (!limbIsZero(b + m, n - m))
            return -1;
    }
    return limbCompare(a, b, m);
}

int limbCompareFrac(const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t c = m < n ? m : n;
    for (uint64_t k = 1; k <= c; ++k) {
        uint64_t x = a[m - k], y = b[n - k];
        if (x != y)
            return x > y ? 1 : -1;
    }
    if (m > n)
        return limbIsZero(a, m - n) ? 0 : 1;
    if (n > m)
        return limbIsZero(b, n - m) ? 0 : -1;
    return 0;
}

// ---- addition and subtraction ---------------------------------------------

namespace {

#if defined(__x86_64__)
// d[0..n) = a +/- b + the incoming carry (0 or 1), n a non-zero multiple of
// 4; returns the carry out. One adc/sbb chain, four limbs a round; lea and
// jrcxz leave the carry flag alone. The compiler's own loops round-trip the
// flag through a register at every limb, several times slower.
#define NORIK_ADDSUB_N(name, op)                                                  \
    uint64_t name(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n, \
                  uint64_t carry) noexcept                                      \
    {                                                                             \
        int64_t idx = -static_cast<int64_t>(n);                                   \
        uint64_t t0, t1;                                                          \
        __asm__ volatile("btq $0, %[c]\n\t"                                        \
                         "1:\n\t"                                                 \
                         "movq (%[a],%[i],8), %[t0]\n\t"                          \
                         "movq 8(%[a],%[i],8), %[t1]\n\t"                         \
                         op " (%[b],%[i],8), %[t0]\n\t"                           \
                         "movq %[t0], (%[d],%[i],8)\n\t"                          \
                         op " 8(%[b],%[i],8), %[t1]\n\t"                          \
                         "movq %[t1], 8(%[d],%[i],8)\n\t"                         \
                         "movq 16(%[a],%[i],8), %[t0]\n\t"                        \
                         "movq 24(%[a],%[i],8), %[t1]\n\t"                        \
                         op " 16(%[b],%[i],8), %[t0]\n\t"                         \
                         "movq %[t0], 16(%[d],%[i],8)\n\t"                        \
                         op " 24(%[b],%[i],8), %[t1]\n\t"                         \
                         "movq %[t1], 24(%[d],%[i],8)\n\t"                        \
                         "leaq 4(%[i]), %[i]\n\t"                                 \
                         "jrcxz 2f\n\t"                                           \
                         "jmp 1b\n\t"                                             \
                         "2:\n\t"                                                 \
                         "movl $0, %k[c]\n\t"                                     \
                         "adcl $0, %k[c]\n\t"                                     \
                         : [c] "+&r"(carry), [i] "+&c"(idx), [t0] "=&r"(t0),       \
                           [t1] "=&r"(t1)                                         \
                         : [a] "r"(a + n), [b] "r"(b + n), [d] "r"(d + n)         \
                         : "cc", "memory");                                       \
        return carry;                                                             \
    }

NORIK_ADDSUB_N(addNAsm, "adcq")
NORIK_ADDSUB_N(subNAsm, "sbbq")
#undef NORIK_ADDSUB_N
#endif

}  // namespace

uint64_t limbAddN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    unsigned char c = 0;
    uint64_t i = 0;
    const uint64_t head = n % 4;
    for (; i < head; ++i)
        d[i] = addc(a[i], b[i], c);
#if defined(__x86_64__)
    if (n > head)
        return addNAsm(d + head, a + head, b + head, n - head, c);
#endif
    for (; i < n; ++i)
        d[i] = addc(a[i], b[i], c);
    return c;
}

uint64_t limbSubN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept
{
    unsigned char c = 0;
    uint64_t i = 0;
    const uint64_t head = n % 4;
    for (; i < head; ++i)
        d[i] = subb(a[i], b[i], c);
#if defined(__x86_64__)
    if (n > head)
        return subNAsm(d + head, a + head, b + head, n - head, c);
#endif
    for (; i < n; ++i)
        d[i] = subb(a[i], b[i], c);
    return c;
}


uint64_t limbAdd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    if (m < n) {
        std::swap(a, b);
        std::swap(m, n);
    }
    unsigned char c = static_cast<unsigned char>(limbAddN(d, a, b, n));
    for (uint64_t i = n; i < m; ++i)
        d[i] = addc(a[i], 0, c);
    return c;
}

uint64_t limbAddTo(uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(m >= n);
    unsigned char c = static_cast<unsigned char>(limbAddN(a, a, b, n));
    for (uint64_t i = n; c && i < m; ++i)
        a[i] = addc(a[i], 0, c);
    return c;
}

uint64_t limbSub(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    uint64_t common = m < n ? m : n;
    uint64_t top = m < n ? n : m;
    unsigned char c = static_cast<unsigned char>(limbSubN(d, a, b, common));
    uint64_t i = common;
    if (m > n) {
        for (; i < m; ++i)
            d[i] = subb(a[i], 0, c);
    } else {
        for (; i < n; ++i)
            d[i] = subb(0, b[i], c);
    }
    if (c)
        negateInPlace(d, top);
    return c;
}

uint64_t limbSubFrom(uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(m >= n);
    unsigned char c = static_cast<unsigned char>(limbSubN(a, a, b, n));
    for (uint64_t i = n; c && i < m; ++i)
        a[i] = subb(a[i], 0, c);
    if (c)
        negateInPlace(a, m);
    return c;
}

uint64_t limbInc(uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        if (++a[i] != 0)
            return 0;
    return 1;
}

uint64_t limbDec(uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        if (a[i]-- != 0)
            return 0;
    return 1;
}

// ---- shifts ---------------------------------------------------------------

void limbShlSmall(uint64_t* a, uint64_t n, unsigned s) noexcept
{
    limbShlSmallTo(a, a, n, s);
}

void limbShlSmallTo(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept
{
    s &= 63;
    if (s == 0) {
        limbCopy(d, a, n);
        return;
    }
    for (uint64_t i = n - 1; i > 0; --i)
        d[i] = (a[i] << s) | (a[i - 1] >> (64 - s));
    d[0] = a[0] << s;
}

void limbShlSmallToExt(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept
{
    s &= 63;
    if (s == 0) {
        // Copy from the top so that d may equal a.
        d[n] = 0;
        for (uint64_t i = n; i-- > 0;)
            d[i] = a[i];
        return;
    }
    d[n] = a[n - 1] >> (64 - s);
    for (uint64_t i = n - 1; i > 0; --i)
        d[i] = (a[i] << s) | (a[i - 1] >> (64 - s));
    d[0] = a[0] << s;
}

void limbShl(uint64_t* a, uint64_t n, uint64_t s) noexcept
{
    if (s == 0)
        return;
    if (s >= 64 * n) {
        limbZero(a, n);
        return;
    }
    uint64_t w = s / 64;
    unsigned b = static_cast<unsigned>(s % 64);
    if (w) {
        for (uint64_t i = n; i-- > w;)
            a[i] = a[i - w];
        limbZero(a, w);
    }
    if (b)
        limbShlSmallTo(a + w, a + w, n - w, b);
}

void limbShrSmall(uint64_t* a, uint64_t n, unsigned s) noexcept
{
    limbShrSmallTo(a, a, n, s);
}

void limbShrSmallTo(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept
{
    s &= 63;
    if (s == 0) {
        limbCopy(d, a, n);
        return;
    }
    for (uint64_t i = 0; i + 1 < n; ++i)
        d[i] = (a[i] >> s) | (a[i + 1] << (64 - s));
    d[n - 1] = a[n - 1] >> s;
}

void limbShrSmallToDrop(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept
{
    s &= 63;
    if (s == 0) {
        limbCopy(d, a, n - 1);
        return;
    }
    for (uint64_t i = 0; i + 1 < n; ++i)
        d[i] = (a[i] >> s) | (a[i + 1] << (64 - s));
}

void limbShr(uint64_t* a, uint64_t n, uint64_t s) noexcept
{
    if (s == 0)
        return;
    if (s >= 64 * n) {
        limbZero(a, n);
        return;
    }
    uint64_t w = s / 64;
    unsigned b = static_cast<unsigned>(s % 64);
    if (w) {
        for (uint64_t i = 0; i + w < n; ++i)
            a[i] = a[i + w];
        limbZero(a + n - w, w);
    }
    if (b)
        limbShrSmallTo(a, a, n - w, b);
}

// ---- bitwise --------------------------------------------------------------

void limbNot(uint64_t* d, const uint64_t* a, uint64_t n) noexcept
{
    for (uint64_t i = 0; i < n; ++i)
        d[i] = ~a[i];
}

void limbAnd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(m >= n && n >= 1);
    bool ext = (b[n - 1] >> 63) != 0;
    for (uint64_t i = 0; i < n; ++i)
        d[i] = a[i] & b[i];
    for (uint64_t i = n; i < m; ++i)
        d[i] = ext ? a[i] : 0;
}

void limbOr(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(m >= n && n >= 1);
    bool ext = (b[n - 1] >> 63) != 0;
    for (uint64_t i = 0; i < n; ++i)
        d[i] = a[i] | b[i];
    for (uint64_t i = n; i < m; ++i)
        d[i] = ext ? ~uint64_t(0) : a[i];
}

void limbXor(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(m >= n && n >= 1);
    bool ext = (b[n - 1] >> 63) != 0;
    for (uint64_t i = 0; i < n; ++i)
        d[i] = a[i] ^ b[i];
    for (uint64_t i = n; i < m; ++i)
        d[i] = ext ? ~a[i] : a[i];
}

// ---- multiplication and division ------------------------------------------

void limbMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept
{
    assert(k != 0);
    if (k == 1) {
        limbCopy(d, a, n);
        return;
    }
    uint64_t carry = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint128_t p = static_cast<uint128_t>(a[i]) * k + carry;
        d[i] = static_cast<uint64_t>(p);
        carry = static_cast<uint64_t>(p >> 64);
    }
    d[n] = carry;
}

namespace {

uint64_t addMul1Portable(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k, uint64_t carry) noexcept
{
    uint64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint128_t p0 = static_cast<uint128_t>(a[i]) * k + d[i] + carry;
        d[i] = static_cast<uint64_t>(p0);
        uint128_t p1 = static_cast<uint128_t>(a[i + 1]) * k + d[i + 1] + static_cast<uint64_t>(p0 >> 64);
        d[i + 1] = static_cast<uint64_t>(p1);
        carry = static_cast<uint64_t>(p1 >> 64);
    }
    if (i < n) {
        uint128_t p = static_cast<uint128_t>(a[i]) * k + d[i] + carry;
        d[i] = static_cast<uint64_t>(p);
        carry = static_cast<uint64_t>(p >> 64);
    }
    return carry;
}

#if defined(__x86_64__)
// Processors with BMI2 (mulx) and ADX (adcx/adox) run the row product with
// two independent carry chains: one adds each product's low word to the
// previous product's high word, the other adds that into the destination.
bool detectMulx() noexcept
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ((b >> 8) & 1) && ((b >> 19) & 1);
}

const bool kHasMulx = detectMulx();
bool useMulx = kHasMulx;

// d[0..n) += a[0..n) * k + carry, n a non-zero multiple of 4; returns the
// carry limb.
uint64_t addMul1Mulx(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k, uint64_t carry) noexcept
{
    const uint64_t* ae = a + n;
    uint64_t* de = d + n;
    int64_t idx = -static_cast<int64_t>(n);
    uint64_t hi, lo;
    __asm__ volatile(
        "xorl %%eax, %%eax\n\t"  // clears CF and OF
        "1:\n\t"
        "mulxq (%[a],%[i],8), %[lo], %[hi]\n\t"
        "adcxq %[c], %[lo]\n\t"
        "adoxq (%[d],%[i],8), %[lo]\n\t"
        "movq %[lo], (%[d],%[i],8)\n\t"
        "mulxq 8(%[a],%[i],8), %[lo], %[c]\n\t"
        "adcxq %[hi], %[lo]\n\t"
        "adoxq 8(%[d],%[i],8), %[lo]\n\t"
        "movq %[lo], 8(%[d],%[i],8)\n\t"
        "mulxq 16(%[a],%[i],8), %[lo], %[hi]\n\t"
        "adcxq %[c], %[lo]\n\t"
        "adoxq 16(%[d],%[i],8), %[lo]\n\t"
        "movq %[lo], 16(%[d],%[i],8)\n\t"
        "mulxq 24(%[a],%[i],8), %[lo], %[c]\n\t"
        "adcxq %[hi], %[lo]\n\t"
        "adoxq 24(%[d],%[i],8), %[lo]\n\t"
        "movq %[lo], 24(%[d],%[i],8)\n\t"
        "leaq 4(%[i]), %[i]\n\t"  // lea and jrcxz leave both carry flags alone
        "jrcxz 2f\n\t"
        "jmp 1b\n\t"
        "2:\n\t"
        "movl $0, %%eax\n\t"
        "adcxq %%rax, %[c]\n\t"
        "adoxq %%rax, %[c]\n\t"
        : [c] "+&r"(carry), [i] "+&c"(idx), [lo] "=&r"(lo), [hi] "=&r"(hi)
        : [a] "r"(ae), [d] "r"(de), "d"(k)
        : "rax", "cc", "memory");
    return carry;
}
#endif

}  // namespace

bool limbSetUseMulx(bool on) noexcept
{
#if defined(__x86_64__)
    bool old = useMulx;
    useMulx = on && kHasMulx;
    return old;
#else
    (void)on;
    return false;
#endif
}

uint64_t limbAddMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept
{
#if defined(__x86_64__)
    if (useMulx && n >= 4) {
        uint64_t r = n % 4;
        uint64_t carry = addMul1Portable(d, a, r, k, 0);
        return addMul1Mulx(d + r, a + r, n - r, k, carry);
    }
#endif
    return addMul1Portable(d, a, n, k, 0);
}

uint64_t limbSubMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept
{
#if defined(__x86_64__)
    if (useMulx && n >= kMulxSubMulLimbs) {
        // d - a k = ~(~d + a k) over n limbs, with the carry of the sum as
        // the borrow.
        for (uint64_t i = 0; i < n; ++i)
            d[i] = ~d[i];
        uint64_t c = limbAddMul1(d, a, n, k);
        for (uint64_t i = 0; i < n; ++i)
            d[i] = ~d[i];
        return c;
    }
#endif
    uint64_t borrow = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint128_t p = static_cast<uint128_t>(a[i]) * k + borrow;
        uint64_t lo = static_cast<uint64_t>(p);
        borrow = static_cast<uint64_t>(p >> 64);
        uint64_t x = d[i];
        d[i] = x - lo;
        borrow += (x < lo);
    }
    return borrow;
}

uint64_t limbDiv1(uint64_t* q, const uint64_t* a, uint64_t n, uint64_t v) noexcept
{
    assert(v != 0);
    uint64_t r = 0;
    for (uint64_t i = n; i-- > 0;)
        q[i] = divWord128(r, a[i], v, &r);
    return r;
}

void limbMulAdd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept
{
    assert(limbIsZero(d, m));
    assert(limbDisjoint(d, m + n, a, m) && limbDisjoint(d, m + n, b, n));
    for (uint64_t j = 0; j < n; ++j)
        d[j + m] = limbAddMul1(d + j, a, m, b[j]);
}

uint64_t limbDivRem(uint64_t* q, uint64_t* num, uint64_t nn, const uint64_t* v, uint64_t nv) noexcept
{
    assert(nn >= nv && nv >= 1 && (v[nv - 1] >> 63) != 0);
    // Top quotient limb: the top nv limbs of the numerator are below 2V.
    uint64_t* top = num + (nn - nv);
    uint64_t qtop = 0;
    if (limbCompare(top, v, nv) >= 0) {
        unsigned char c = 0;
        for (uint64_t i = 0; i < nv; ++i)
            top[i] = subb(top[i], v[i], c);
        qtop = 1;
    }
    if (nn == nv)
        return qtop;

    const uint64_t v1 = v[nv - 1];
    const uint64_t v0 = nv >= 2 ? v[nv - 2] : 0;
    for (uint64_t j = nn - nv; j-- > 0;) {
        uint64_t* w = num + j;  // window w[0..nv]
        uint64_t n2 = w[nv], n1 = w[nv - 1];
        uint64_t qh;
        if (n2 >= v1) {
            // The window's top equals the divisor's top limb (it never
            // exceeds it): the estimate saturates.
            qh = ~uint64_t(0);
        } else {
            uint64_t rh;
            qh = divWord128(n2, n1, v1, &rh);
            // Refine with the second divisor limb: while qh*v0 exceeds
            // rh:n0, qh is too large (at most two steps).
            if (nv >= 2) {
                uint64_t n0 = w[nv - 2];
                for (;;) {
                    uint128_t lhs = static_cast<uint128_t>(qh) * v0;
                    uint128_t rhs = (static_cast<uint128_t>(rh) << 64) | n0;
                    if (lhs <= rhs)
                        break;
                    --qh;
                    uint64_t r2 = rh + v1;
                    if (r2 < rh)
                        break;  // the remainder no longer fits a limb
                    rh = r2;
                }
            }
        }
        if (qh == 0) {
            q[j] = 0;
            continue;
        }
        uint64_t borrow = limbSubMul1(w, v, nv, qh);
        uint64_t t = w[nv];
        w[nv] = t - borrow;
        if (t < borrow) {
            // Negative: add V back until the addition carries out of the
            // window, which brings it back to a non-negative value.
            bool wrapped;
            do {
                --qh;
                unsigned char c = 0;
                for (uint64_t i = 0; i < nv; ++i)
                    w[i] = addc(w[i], v[i], c);
                uint64_t old = w[nv];
                w[nv] = old + c;
                wrapped = c && old == ~uint64_t(0);
            } while (!wrapped);
        }
        q[j] = qh;
    }
    return qtop;
}

// ---- word helpers ---------------------------------------------------------

uint64_t mulMod64(uint64_t a, uint64_t b, uint64_t m) noexcept
{
    uint128_t p = static_cast<uint128_t>(a) * b;
    uint64_t r;
    divWord128(static_cast<uint64_t>(p >> 64) % m, static_cast<uint64_t>(p), m, &r);
    return r;
}

unsigned bitLength64(uint64_t x) noexcept
{
    return x ? 64 - clz64(x) : 0;
}

}  // namespace huge
