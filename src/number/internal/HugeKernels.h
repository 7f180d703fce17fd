#pragma once
// Limb kernels: the inner loops of all big-number arithmetic.
//
// They work on plain arrays of unsigned 64-bit limbs, least significant limb
// first, and know nothing of blocks, headers, signs or exponents. Every array
// is read as an unsigned number except in the three bitwise kernels, which
// widen the shorter operand by its own top bit. Lengths are at least 1 unless
// a kernel says otherwise. The kernels allocate nothing and throw nothing,
// except the fast multiplication and division entries at the end, which take
// scratch space from the limb pool.
//
// Arguments come in one order: the destination first (with its length
// where it has its own), then each source array followed by its length, then
// the scalars. Where two source arrays are given, m is the first array's
// length and n the second's. The stated preconditions are assert()ed: the
// sanitizer build checks them, the optimised builds compile them out.

#include <cassert>
#include <cstdint>

namespace huge {

typedef unsigned __int128 uint128_t;

// True when d[0..dn) and a[0..an) share no limb (for the assertions).
inline bool limbDisjoint(const uint64_t* d, uint64_t dn, const uint64_t* a, uint64_t an) noexcept
{
    const auto p = reinterpret_cast<uintptr_t>(d), q = reinterpret_cast<uintptr_t>(a);
    return p + 8 * dn <= q || q + 8 * an <= p;
}

// ---- fill and copy --------------------------------------------------------
void limbZero(uint64_t* d, uint64_t n) noexcept;
// n may be 0; d may equal a.
void limbCopy(uint64_t* d, const uint64_t* a, uint64_t n) noexcept;
// d[0..min(dm,m)) = a, d[m..dm) = 0 when dm > m; copies from the top down.
void limbCopyZeroExtend(uint64_t* d, uint64_t dm, const uint64_t* a, uint64_t m) noexcept;

// ---- tests and counts -----------------------------------------------------
uint64_t limbIsZero(const uint64_t* a, uint64_t n) noexcept;
uint64_t limbIsOne(const uint64_t* a, uint64_t n) noexcept;
uint64_t limbIsAllOnes(const uint64_t* a, uint64_t n) noexcept;
uint64_t limbCountTrailingZeros(const uint64_t* a, uint64_t n) noexcept;  // 64n for zero
uint64_t limbCountLeadingZeros(const uint64_t* a, uint64_t n) noexcept;   // 64n for zero
uint64_t limbSignificantLength(const uint64_t* a, uint64_t n) noexcept;   // 0 for zero

// ---- comparisons: 1, 0 or -1 ----------------------------------------------
int limbCompare(const uint64_t* a, const uint64_t* b, uint64_t n) noexcept;
// Integers aligned at limb 0 (zero top limbs do not matter).
int limbCompareInt(const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
// Fractions aligned at their top limbs (float mantissas).
int limbCompareFrac(const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;

// ---- addition and subtraction ---------------------------------------------
// d[0..max(m,n)) = a + b; returns the carry. d may equal a or b.
uint64_t limbAdd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
// d[0..n) = a + b and d[0..n) = a - b (modulo 2^(64n), no negation) over
// equal lengths, n >= 0; return the carry or borrow. d may equal a or b.
uint64_t limbAddN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept;
uint64_t limbSubN(uint64_t* d, const uint64_t* a, const uint64_t* b, uint64_t n) noexcept;
// a += b in place, m >= n; returns the carry out of a's top limb.
uint64_t limbAddTo(uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
// d[0..max(m,n)) = |a - b|; returns 1 when a < b. d may equal a or b.
uint64_t limbSub(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
// a = |a - b| in place, m >= n; returns 1 when a < b.
uint64_t limbSubFrom(uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
uint64_t limbInc(uint64_t* a, uint64_t n) noexcept;  // carry out (a was all ones)
uint64_t limbDec(uint64_t* a, uint64_t n) noexcept;  // borrow out (a was zero)

// ---- shifts ("Small" kernels take 1 <= s <= 63 and use s mod 64) ----------
void limbShl(uint64_t* a, uint64_t n, uint64_t s) noexcept;  // any s; s >= 64n clears
void limbShlSmall(uint64_t* a, uint64_t n, unsigned s) noexcept;
void limbShlSmallTo(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept;
// d[0..n] = a << s, d[n] receiving the bits out of a's top limb.
void limbShlSmallToExt(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept;
void limbShr(uint64_t* a, uint64_t n, uint64_t s) noexcept;  // any s; s >= 64n clears
void limbShrSmall(uint64_t* a, uint64_t n, unsigned s) noexcept;
void limbShrSmallTo(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept;
// d[0..n-1) = low n-1 limbs of a >> s; nothing written when n = 1.
void limbShrSmallToDrop(uint64_t* d, const uint64_t* a, uint64_t n, unsigned s) noexcept;

// ---- bitwise (m >= n; b widened by the top bit of b[n-1]) -----------------
void limbNot(uint64_t* d, const uint64_t* a, uint64_t n) noexcept;
void limbAnd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
void limbOr(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
void limbXor(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;

// ---- multiplication and division ------------------------------------------
// d[0..n] = a * k (k != 0); for k = 1 the limbs are copied and d[n] left alone.
// d may equal a when it has room for n + 1 limbs.
void limbMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept;
// q[0..n) = a / v; returns a mod v. q may equal a.
uint64_t limbDiv1(uint64_t* q, const uint64_t* a, uint64_t n, uint64_t v) noexcept;
// Schoolbook d[0..m+n) = a * b; d[0..m) must be 0 on entry; d must not
// overlap a or b.
void limbMulAdd(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n) noexcept;
// Long division of N (nn limbs) by the normalised V (nv limbs, top bit set),
// nn >= nv >= 1: q[0..nn-nv) the quotient below its top limb, N replaced by
// the remainder (low nv limbs, the rest 0); returns the top quotient limb.
uint64_t limbDivRem(uint64_t* q, uint64_t* num, uint64_t nn, const uint64_t* v, uint64_t nv) noexcept;

// Row helpers: d[0..n) += a * k, returning the carry limb; d[0..n) -= a * k,
// returning the borrow limb.
uint64_t limbAddMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept;
uint64_t limbSubMul1(uint64_t* d, const uint64_t* a, uint64_t n, uint64_t k) noexcept;
// The row helpers use mulx/adcx/adox where the processor has them. Turning
// that off (tests of the portable path) returns the previous setting; it
// cannot be turned on where the processor lacks them.
bool limbSetUseMulx(bool on) noexcept;

// ---- word helpers ---------------------------------------------------------
uint64_t mulMod64(uint64_t a, uint64_t b, uint64_t m) noexcept;
unsigned bitLength64(uint64_t x) noexcept;
// 128 / 64 division, hi < d: returns the quotient and stores the remainder.
inline uint64_t divWord128(uint64_t hi, uint64_t lo, uint64_t d, uint64_t* rem) noexcept
{
    assert(hi < d);
#if defined(__x86_64__)
    uint64_t q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    *rem = r;
    return q;
#else
    uint128_t x = (static_cast<uint128_t>(hi) << 64) | lo;
    *rem = static_cast<uint64_t>(x % d);
    return static_cast<uint64_t>(x / d);
#endif
}

// ---- fast products and quotients (scratch from the limb pool) -------------
// d[0..m+n) = a * b for any m, n >= 1, choosing schoolbook, Karatsuba,
// Toom-3, Toom-4 or number-theoretic transforms by size (the same array twice takes
// the squaring kernels). d must not overlap a or b. Throws the pool's size error
// only when scratch space would exceed the pool limit.
void limbMul(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n);
// d[0..2n) = a * a; d must not overlap a.
void limbSqr(uint64_t* d, const uint64_t* a, uint64_t n);
// Karatsuba products of equal-length operands (schoolbook at
// kKaratsubaThreshold limbs and below): out[0..2n) = a * b, and
// out[0..2n) = a * a; out must not overlap the operands.
void karatsubaMul(uint64_t* out, const uint64_t* a, const uint64_t* b, uint64_t n);
void karatsubaSquare(uint64_t* out, const uint64_t* a, uint64_t n);
// d[0..m+n) = a * b by number-theoretic transforms modulo three primes
// (b null: a * a, with n = m); any m, n >= 1, d must not overlap a or b.
// limbMul and limbSqr take this path from kNttThreshold limbs on.
void limbMulNtt(uint64_t* d, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n);
// The shortest length of at least `limbs` that limbMulWrap takes.
uint64_t limbWrapLength(uint64_t limbs);
// d[0..len) = a * b modulo 2^(64 len) - 1 (0 may come out as all ones), len
// from limbWrapLength, 1 <= m, n <= len; d must not overlap a or b. Half
// the transform of the whole product, for a product whose top or bottom
// part is known beforehand.
void limbMulWrap(uint64_t* d, uint64_t len, const uint64_t* a, uint64_t m, const uint64_t* b, uint64_t n);
// Same contract as limbDivRem, but divide-and-conquer for large operands.
// inv, when given, is limbInvertApprox(inv, v, nv), kept by a caller that
// divides by v many times: the full quotient blocks then take it whatever
// their size.
uint64_t limbDivRemFast(uint64_t* q, uint64_t* num, uint64_t nn, const uint64_t* v, uint64_t nv,
                        const uint64_t* inv = nullptr);
// y[0..k] = floor((2^(128k) - 1) / d) for the normalised d[0..k), give or
// take a few units (Newton's iteration); y must not overlap d.
void limbInvertApprox(uint64_t* y, const uint64_t* d, uint64_t k);
// One quotient block: {w, n + b} / {v, n} (v normalised, b <= n) through y
// from limbInvertApprox(y, v + n - b, b), the reciprocal of the divisor's
// top b limbs: q gets the b low quotient limbs, the remainder stays in
// w[0..n) and w[n..n+b) becomes 0; returns the quotient's top limb (0 or
// 1). Exact whatever the reciprocal's last units.
uint64_t limbDivBlockInv(uint64_t* q, uint64_t* w, const uint64_t* v, uint64_t n, uint64_t b, const uint64_t* y);

// ---- number theory on limb arrays (HugeModInverse.cpp) --------------------
// a (na limbs) replaced by its inverse modulo m (nm limbs), binary method.
void limbModInverse(uint64_t* a, uint64_t na, const uint64_t* m, uint64_t nm);

}  // namespace huge
