// The reference kind: forwarding to the variable, collapsing, "value", and
// detection of a variable destroyed under its references.

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "HugeMod.h"
#include "HugeVarRef.h"
#include "kind_test_util.h"

using huge::HugeVariant;

TEST(RefKind, ForwardsToTheVariable)
{
    HugeVariant x(2.5);
    HugeVariant r(&x);
    EXPECT_TRUE(r.isRef());
    EXPECT_EQ(r.refTarget(), &x);
    EXPECT_EQ(r.typeId(), huge::VT_FLOAT);
    EXPECT_EQ(r.typeName(), "HugeFloat");
    EXPECT_EQ(r.sin().toString(), x.sin().toString());
    EXPECT_EQ(r.toString(), x.toString());

    HugeVariant n(255);
    HugeVariant rn(&n);
    EXPECT_EQ(rn.callMethod("hex", nullptr, 0).toString(), "0xFF");
    EXPECT_EQ((rn + HugeVariant(1)).asInt64(), 256);
    EXPECT_EQ((HugeVariant(1) + rn).asInt64(), 256);
    EXPECT_EQ(rn.typeName(), "HugeInteger");
    EXPECT_EQ(rn.typeId(), huge::VT_INT);
    // Each call looks at the variable anew.
    n = HugeVariant(7);
    EXPECT_EQ(rn.asInt64(), 7);
    // Errors are the target's, with its type name.
    EXPECT_THROW_TEXT(r | HugeVariant(1.0), "HugeFloat is not suport bitOr(|)");
}

TEST(RefKind, ValueCopyAndCollapse)
{
    HugeVariant x(5);
    HugeVariant r(&x);
    HugeVariant v = r.callMethod("value", nullptr, 0);
    x = HugeVariant(9);
    EXPECT_EQ(v.asInt64(), 5);
    EXPECT_FALSE(v.isRef());

    HugeVariant c(r);  // copying a reference copies the value
    EXPECT_FALSE(c.isRef());
    EXPECT_EQ(c.asInt64(), 9);

    HugeVariant rr(&r);  // a reference to a variable holding a reference
    EXPECT_EQ(rr.refTarget(), &x);
    HugeVariant s;
    s.setRef(&r);
    EXPECT_EQ(s.refTarget(), &x);

    // Assigning through a reference lands in the variable.
    rr = HugeVariant(11);
    EXPECT_EQ(x.asInt64(), 11);
    EXPECT_TRUE(rr.isRef());
}

TEST(RefKind, ValueIsTheTargetKindsOwnMethodFirst)
{
    // A variable answers "value" as the value it holds would: a modular
    // integer gives its residue as a plain integer, whether it is asked
    // directly, through a reference or through a chain of them.
    const huge::HugeMod::Modulus m7 = std::make_shared<huge::HugeInteger>(huge::HugeInteger(7));
    HugeVariant x(huge::HugeMod(huge::HugeInteger(5), m7));
    HugeVariant r(&x);
    HugeVariant rr;
    rr.setRef(&r);
    for (const HugeVariant* h : {&x, &r, &rr}) {
        const HugeVariant v = h->callMethod("value", nullptr, 0);
        EXPECT_EQ(v.typeId(), huge::VT_INT);
        EXPECT_EQ(v.toString(), "5");
        EXPECT_FALSE(v.isRef());
    }
    // A kind without its own "value" gets the copy of the variable's value.
    for (HugeVariant held : {HugeVariant(5), HugeVariant("text"), HugeVariant(2.5)}) {
        HugeVariant var = held;
        HugeVariant ref(&var);
        const HugeVariant v = ref.callMethod("value", nullptr, 0);
        EXPECT_EQ(v.typeId(), held.typeId());
        EXPECT_EQ(v.toString(), held.toString());
        EXPECT_FALSE(v.isRef());
    }
}

TEST(RefKind, NullVariable)
{
    HugeVariant x;
    HugeVariant r(&x);
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(r.isZero());
    EXPECT_FALSE(r.isNegative());
    EXPECT_EQ(r.typeId(), huge::VT_NULL);
    EXPECT_EQ(r.typeName(), "null");
    EXPECT_EQ((HugeVariant(1) + r).asInt64(), 1);
    EXPECT_TRUE(r.callMethod("value", nullptr, 0).isNull());
    EXPECT_TRUE(r.toData().empty());
    // Asked directly, it answers as the null value does.
    EXPECT_THROW_TEXT(r.callMethod("nothing", nullptr, 0), "null is not suport nothing()");
}

TEST(RefKind, MoveTakesTheVariablesPayload)
{
    HugeVariant x(3);
    HugeVariant r(&x);
    HugeVariant taken = r.move();
    EXPECT_EQ(taken.asInt64(), 3);
    EXPECT_TRUE(x.isNull());
}

// A reference whose variable is destroyed acts as null and fails every
// operation that would read the variable; nothing reads freed memory.
TEST(RefKind, VariableDestroyedUnderItsReference)
{
    auto x = std::make_unique<HugeVariant>(HugeVariant(42));
    HugeVariant r(x.get());
    HugeVariant r2(r.refTarget());
    x.reset();
    for (HugeVariant* h : {&r, &r2}) {
        EXPECT_TRUE(h->isNull());
        EXPECT_EQ(h->typeId(), huge::VT_NULL);
        EXPECT_EQ(h->refTarget(), nullptr);
        EXPECT_EQ(h->toString(), "");
        EXPECT_THROW_TEXT(h->callMethod("value", nullptr, 0), "reference target is gone");
        EXPECT_THROW_TEXT(h->exec(nullptr, 0), "reference target is gone");
        EXPECT_THROW_TEXT(h->toData(), "reference target is gone");
    }
    // Assigning to a handle whose reference lost its target replaces the reference.
    r = HugeVariant(1);
    EXPECT_FALSE(r.isRef());
    EXPECT_EQ(r.asInt64(), 1);

    // A growing vector moves its handles: references into the old storage are caught.
    std::vector<HugeVariant> slots;
    slots.reserve(1);
    slots.emplace_back(5);
    HugeVariant rs(&slots[0]);
    slots.emplace_back(6);
    EXPECT_TRUE(rs.isNull());
    EXPECT_THROW_TEXT(rs.callMethod("value", nullptr, 0), "reference target is gone");
}

TEST(RefKind, ReleasingReferencesLeavesNoRegistration)
{
    const size_t before = huge::HugeVarRef::liveCount();
    {
        HugeVariant x(1);
        HugeVariant a(&x), b(&x);
        HugeVariant c(a);  // a copy of the value, not a reference
        EXPECT_EQ(huge::HugeVarRef::liveCount(), before + 2);
    }
    EXPECT_EQ(huge::HugeVarRef::liveCount(), before);
}

// Many variables, several references each, variables and references leaving
// in scrambled order: every surviving reference still reads its own variable,
// every reference whose variable left is dangling, and nothing stays registered.
TEST(RefKind, RegistryKeepsManyTargetsApart)
{
    const size_t before = huge::HugeVarRef::liveCount();
    constexpr int kTargets = 600;
    std::vector<std::unique_ptr<HugeVariant>> targets;
    std::vector<std::unique_ptr<HugeVariant>> refs;
    std::vector<int> refTarget;
    for (int t = 0; t < kTargets; ++t)
        targets.push_back(std::make_unique<HugeVariant>(t));
    for (int k = 0; k < 3; ++k) {
        for (int t = 0; t < kTargets; ++t) {
            refs.push_back(std::make_unique<HugeVariant>(targets[t].get()));
            refTarget.push_back(t);
        }
    }
    EXPECT_EQ(huge::HugeVarRef::liveCount(), before + 3 * kTargets);

    std::mt19937 rng(12345);
    std::vector<int> order(kTargets);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    // Drop a third of the references first, then half the variables.
    std::vector<bool> refGone(refs.size(), false);
    for (size_t i = 0; i < refs.size(); ++i) {
        if (rng() % 3 == 0) {
            refs[i].reset();
            refGone[i] = true;
        }
    }
    std::vector<bool> targetGone(kTargets, false);
    for (int i = 0; i < kTargets / 2; ++i) {
        targets[order[i]].reset();
        targetGone[order[i]] = true;
    }
    for (size_t i = 0; i < refs.size(); ++i) {
        if (refGone[i])
            continue;
        const int t = refTarget[i];
        ASSERT_TRUE(refs[i]->isRef());
        if (targetGone[t]) {
            EXPECT_EQ(refs[i]->refTarget(), nullptr);
            EXPECT_THROW_TEXT(refs[i]->callMethod("value", nullptr, 0), "reference target is gone");
        } else {
            EXPECT_EQ(refs[i]->refTarget(), targets[t].get());
            EXPECT_EQ(refs[i]->asInt64(), t);
        }
    }
    refs.clear();
    EXPECT_EQ(huge::HugeVarRef::liveCount(), before);
    targets.clear();
    EXPECT_EQ(huge::HugeVarRef::liveCount(), before);
}
