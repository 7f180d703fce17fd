// The modular integer kind and the modulus context.

#include <memory>
#include <random>

#include "HugeMod.h"
#include "HugeVarMod.h"
#include "kind_test_util.h"

using huge::HugeInteger;
using huge::HugeMod;
using huge::HugeVariant;

namespace {

// Each call makes a new object, so two moduli of equal value still differ by address. The sharing
// check on the sum below depends on that.
std::shared_ptr<HugeInteger> modulus(int64_t m) { return std::make_shared<HugeInteger>(m, 1); }
HugeVariant M(int64_t v, const std::shared_ptr<HugeInteger>& m) { return HugeVariant(HugeInteger(v, 1), m); }
// An empty Modulus pointer means the value has no modulus: it stays unreduced, and "mod" reports 0
// for it.
HugeVariant M(int64_t v) { return HugeVariant(HugeMod(HugeInteger(v, 1), HugeMod::Modulus())); }
int64_t modOf(const HugeVariant& v) { return v.callMethod("mod", nullptr, 0).asInt64(); }

}  // namespace

TEST(ModKind, ArithmeticTakesTheCommonModulus)
{
    const auto m7 = modulus(7), m5 = modulus(5), m7b = modulus(7);
    struct Case
    {
        HugeVariant l, r;
        char op;
        int64_t value, mod;
    };
    // A plain operand takes the modulus of the other side: 5 + 4 = 9 gives 2 mod 7. With moduli 7
    // and 5 the sum is 9 mod 5 = 4. A difference below zero wraps, 2 - 5 = -3 to 4. Without a
    // modulus, division drops the fraction, 17 / 5 = 3. The float 2.9 counts as 2, since 5 * 2 =
    // 10 gives 3, while rounding up to 3 would give 1. True counts as 1 and null leaves the value
    // as it is.
    const Case cases[] = {
        {M(5, m7), M(4, m7), '+', 2, 7},    {M(5, m7), HugeVariant(4), '+', 2, 7},
        {HugeVariant(4), M(5, m7), '+', 2, 7}, {M(5, m7), M(4, m5), '+', 4, 5},
        {M(5, m7), M(4, m7), '-', 1, 7},    {M(2, m7), M(5, m7), '-', 4, 7},
        {M(3, m7), M(5, m7), '*', 1, 7},    {M(3, m7), M(5, m7), '/', 2, 7},  // 3 * 5^-1 = 3 * 3
        {M(17), M(5), '/', 3, 0},           {M(5, m7), HugeVariant(true), '+', 6, 7},
        {M(5, m7), HugeVariant(2.9), '*', 3, 7},
        {M(5, m7), HugeVariant(), '+', 5, 7},
    };
    for (const Case& c : cases) {
        const HugeVariant got = valuetest::applyOp(c.l, c.op, c.r);
        // The kind is asserted first because a wrong one would make the value and modulus checks
        // below meaningless.
        ASSERT_EQ(got.typeId(), huge::VT_MOD) << c.l.toString() << c.op << c.r.toString();
        EXPECT_EQ(got.asInt64(), c.value) << c.l.toString() << c.op << c.r.toString();
        EXPECT_EQ(modOf(got), c.mod) << c.l.toString() << c.op << c.r.toString();
    }
    // Equal moduli: the result shares the left operand's modulus object.
    const HugeVariant sum = M(1, m7) + M(2, m7b);
    // The addresses are compared, not the values: m7b is also 7, so a value check could not tell
    // which operand's object was kept.
    EXPECT_EQ(sum.asMod_().modulus().get(), m7.get());
    EXPECT_EQ((M(-3, m7).neg()).asInt64(), 3);
    EXPECT_EQ((M(6, m7) << HugeVariant(1)).asInt64(), 5);
    // The count is 2^32 + 1 and the result is that of a shift by 1, so the high bits of the count
    // drop out. Shifting by the whole count would give 3.
    EXPECT_EQ((M(6, m7) << HugeVariant(int64_t(4294967297LL))).asInt64(), 5);
    EXPECT_EQ((M(6, m7) >> HugeVariant(1)).asInt64(), 3);
}

TEST(ModKind, RemainderPowerAndErrors)
{
    const auto m7 = modulus(7), m5 = modulus(5);
    // The remainder leaves the modular kind: 5 % 3 is the plain integer 2, with no modulus
    // attached.
    const HugeVariant r = M(5, m7) % HugeVariant(3);
    EXPECT_EQ(r.typeId(), huge::VT_INT);
    EXPECT_EQ(r.asInt64(), 2);

    struct Case
    {
        HugeVariant base, exp;
        int64_t value, mod;
    };
    // In the first row the exponent 10 is already 3 when the power is taken: 2^3 = 8 gives 1,
    // while 2^10 = 1024 would give 2. The plain base takes the exponent's modulus there. When both
    // sides have one, the base's counts: 3^4 = 81 gives 4 mod 7, where mod 5 would give 1.
    const Case cases[] = {
        {HugeVariant(2), M(10, m7), 1, 7},  // 2^3 mod 7, the exponent reduced on building
        {M(3, m7), HugeVariant(2), 2, 7},   {M(3, m7), M(4, m5), 4, 7},
        {M(3, m7), HugeVariant(-1), 5, 7},  // the inverse of 3
        {M(2), HugeVariant(10), 1024, 0},
    };
    for (const Case& c : cases) {
        const HugeVariant got = c.base.pow(c.exp);
        ASSERT_EQ(got.typeId(), huge::VT_MOD);
        EXPECT_EQ(got.asInt64(), c.value) << c.base.toString() << "^" << c.exp.toString();
        EXPECT_EQ(modOf(got), c.mod);
    }
    // A negative exponent needs an inverse, which the kind computes under a modulus, as in the row
    // 3^-1 = 5 mod 7. Without one it throws.
    EXPECT_THROW_TEXT(M(2).pow(HugeVariant(-1)), "Power exponent can't be negative!");
    EXPECT_THROW_TEXT(M(5) % HugeVariant(0), "div with zero");
    EXPECT_THROW_TEXT(M(5) / M(0), "div with zero");
    EXPECT_THROW_TEXT(M(5, m7) & HugeVariant(1), "HugeMod is not suport bitAnd(&)");
    EXPECT_THROW_TEXT(M(5, m7).sin(), "HugeMod is not suport sin()");
    EXPECT_THROW_TEXT(M(5, m7).hex(0), "HugeMod is not suport hex()");
    EXPECT_THROW_TEXT(M(5, m7).callMethod("nope", nullptr, 0), "HugeMod is not suport nope()");
}

// A complex operand has no modular reading: the operation fails instead of
// dropping the complex value.
TEST(ModKind, ComplexOperandIsRefused)
{
    const auto m7 = modulus(7);
    const HugeVariant z(huge::HugeFloat(1.0, 1), huge::HugeFloat(2.0, 1));
    EXPECT_THROW_TEXT(M(5, m7) + z, "HugeMod is not suport add(+)");
    // The complex value stands on the left here, so the refusal must not depend on which operand's
    // kind handles the operator.
    EXPECT_THROW_TEXT(z + M(5, m7), "HugeMod is not suport add(+)");
    EXPECT_THROW_TEXT(M(5, m7) * z, "HugeMod is not suport mul(*)");
    EXPECT_THROW_TEXT(M(5, m7).pow(z), "HugeMod is not suport pow(^)");
    // Comparisons throw as well, rather than answering false. The cast to void discards the unused
    // result.
    EXPECT_THROW_TEXT((void)(M(5, m7) == z), "HugeMod is not suport equ(==)");
    EXPECT_THROW_TEXT((void)(z < M(5, m7)), "HugeMod is not suport less(<)");
}

TEST(ModKind, ComparisonsMethodsAndText)
{
    const auto m7 = modulus(7), m5 = modulus(5), m11 = modulus(11);
    // Comparison looks at the residues and ignores the moduli, so 3 mod 7 equals 3 mod 5 and also
    // the plain 3.
    EXPECT_TRUE(M(3, m7) == M(3, m5));
    EXPECT_TRUE(M(3, m7) == HugeVariant(3));
    EXPECT_TRUE(M(2, m7) < M(3, m5));
    EXPECT_TRUE(HugeVariant(4) > M(3, m7));

    EXPECT_EQ(M(5, m7).callMethod("value", nullptr, 0).typeId(), huge::VT_INT);
    EXPECT_EQ(modOf(M(5)), 0);
    // The inverse of 4 mod 11 is 3, since 4 * 3 = 12 leaves 1.
    EXPECT_EQ(M(4, m11).callMethod("inv", nullptr, 0).asInt64(), 3);
    // Both 4 and 7 are roots of 5 mod 11 (16 and 49 leave 5), so the test squares the result
    // instead of expecting a particular root.
    const HugeVariant root = M(5, m11).callMethod("sqrt", nullptr, 0);
    EXPECT_EQ((root * root).asInt64(), 5);
    // Without a modulus the root is the integer one, rounded down: 17 gives 4.
    EXPECT_EQ(M(17).callMethod("sqrt", nullptr, 0).asInt64(), 4);
    EXPECT_EQ(M(5, m11).callMethod("isSquare", nullptr, 0).toString(), "true");
    // The nonzero squares mod 11 are 1, 3, 4, 5 and 9, so 5 has a root and 2 has none.
    EXPECT_EQ(M(2, m11).callMethod("canSqrt", nullptr, 0).toString(), "false");
    EXPECT_EQ(M(4).callMethod("isSquare", nullptr, 0).toString(), "false");
    EXPECT_THROW_TEXT(M(4).callMethod("inv", nullptr, 0), "inv() needs a modulus");

    huge::XFormatRule rule;
    EXPECT_EQ(M(12, m7).toString(), "5");
    // The modulus is left out of the text unless the rule asks for it. A value without one then
    // shows 0.
    rule.mod = 1;
    EXPECT_EQ(M(12, m7).fmt(rule), "5 (mod 7)");
    EXPECT_EQ(M(12).fmt(rule), "12 (mod 0)");

    const HugeVariant v = M(12, m7);
    EXPECT_EQ(v.asType(huge::VT_INT).typeId(), huge::VT_INT);
    // Converting to the modular kind drops the modulus, even though the source already is of that
    // kind.
    EXPECT_FALSE(v.asType(huge::VT_MOD).asMod_().hasModulus());
    EXPECT_EQ(v.asType(huge::VT_IMAG).typeId(), huge::VT_IMAG);
    EXPECT_EQ(v.asType(huge::VT_STRING).toString(), "5");
    EXPECT_TRUE(v.asType(huge::VT_TIME).isNull());
    // The residue comes first and the modulus second, each in eight bytes with the lowest byte
    // first.
    EXPECT_EQ(v.toData(), std::vector<uint8_t>({5, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ModKind, ModulusContext)
{
    HugeVariant ctx = HugeVariant::make<huge::HugeVarModeler>(HugeInteger(int64_t(13), 1));
    EXPECT_EQ(ctx.typeId(), huge::VT_MODELER);
    EXPECT_EQ(ctx.typeName(), "std::shared_ptr<huge::HugeInteger>");
    // This reference points at the pointer stored inside ctx, so it must not be used once ctx is
    // moved from below.
    const auto& shared = *static_cast<const std::shared_ptr<HugeInteger>*>(ctx.valuePtr());
    const HugeVariant lit = HugeVariant(HugeInteger(int64_t(20), 1), shared);
    // The literal is reduced as it is built: 20 mod 13 = 7.
    EXPECT_EQ(lit.asInt64(), 7);
    EXPECT_EQ(lit.asMod_().modulus().get(), shared.get());
    EXPECT_EQ(ctx.asInt64(), 13);
    EXPECT_EQ(ctx.asType(huge::VT_INT).asInt64(), 13);
    EXPECT_EQ(ctx.asType(huge::VT_BOOL).toString(), "true");
    EXPECT_TRUE(ctx.asType(huge::VT_STRING).isNull());
    EXPECT_THROW_TEXT(ctx + HugeVariant(1), "std::shared_ptr<huge::HugeInteger> is not suport add(+)");

    HugeVariant copy = ctx.copy();
    HugeVariant moved = ctx.move();
    EXPECT_TRUE(ctx.isNull());
    EXPECT_EQ(copy.asInt64(), 13);
    EXPECT_EQ(moved.asInt64(), 13);
    // The modulus outlives every context while a value still holds it.
    copy.clear();
    moved.clear();
    // By now ctx is empty from the move and both other contexts are cleared, so the literal's own
    // share keeps the 13 alive.
    EXPECT_EQ(lit.callMethod("mod", nullptr, 0).asInt64(), 13);
}

// Random operands of several limbs, odd and even moduli: sums, products and
// powers against GMP.
TEST(ModKind, RandomOperandsMatchGmp)
{
    // The fixed seed gives the same operands on every run, so a failing round can be repeated.
    std::mt19937_64 rng(7019);
    auto randomMpz = [&](kindtest::Mpz& out, int limbs) {
        std::vector<uint64_t> w(limbs);
        for (auto& x : w)
            x = rng();
        // The words go in lowest first (-1), eight bytes each, in the machine's own byte order and
        // with all bits used.
        mpz_import(out.z, w.size(), -1, 8, 0, 0, w.data());
    };
    // The sizes cycle at different lengths, so operands come out both longer and shorter than the
    // modulus. Odd rounds get an odd modulus and even rounds an even one.
    for (int round = 0; round < 60; ++round) {
        kindtest::Mpz a, b, e, m, r;
        randomMpz(m, 1 + round % 4);
        if (round % 2)
            mpz_setbit(m.z, 0);
        else
            mpz_clrbit(m.z, 0);
        // Bit 1 keeps the modulus at 2 or more. Clearing bit 0 alone could leave zero, and GMP
        // cannot divide by that.
        mpz_setbit(m.z, 1);
        randomMpz(a, 1 + round % 5);
        randomMpz(b, 1 + round % 3);
        randomMpz(e, 1 + round % 2);
        const auto mod = std::make_shared<HugeInteger>(kindtest::fromMpz(m.z));
        const HugeVariant va(kindtest::fromMpz(a.z), mod), vb(kindtest::fromMpz(b.z), mod);
        // The exponent stays a plain integer. Built with the modulus it would be reduced, and the
        // power would no longer match mpz_powm, which gets the full e.
        const HugeVariant ve(kindtest::fromMpz(e.z));

        mpz_add(r.z, a.z, b.z);
        mpz_mod(r.z, r.z, m.z);
        EXPECT_EQ(kindtest::gmpText(va + vb), r.str());
        mpz_sub(r.z, a.z, b.z);
        // mpz_mod never returns a negative result, so the expected value is a proper residue even
        // when a is less than b.
        mpz_mod(r.z, r.z, m.z);
        EXPECT_EQ(kindtest::gmpText(va - vb), r.str());
        mpz_mul(r.z, a.z, b.z);
        mpz_mod(r.z, r.z, m.z);
        EXPECT_EQ(kindtest::gmpText(va * vb), r.str());
        mpz_powm(r.z, a.z, e.z, m.z);
        EXPECT_EQ(kindtest::gmpText(va.pow(ve)), r.str()) << "round " << round;
    }
}
