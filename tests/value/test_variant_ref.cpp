// The value handle with references: assignment and setters land in the
// final target, setRef replaces the handle's own content, constructors
// collapse chains, and no handle is left referring to itself.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeVarRef.h"
#include "HugeVarString.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVariant;

TEST(VariantRef, AssignmentsGoThroughToTheTarget)
{
    typedef std::function<void(HugeVariant&)> Store;
    struct Case
    {
        const char* what;
        Store store;
        std::string want;  // the target's text afterwards
    };
    huge::HugeVarString kindObject{xstd::XString("kind")};
    const Case cases[] = {
        {"move", [](HugeVariant& h) { h = HugeVariant(7); }, "7"},
        {"copy", [](HugeVariant& h) { const HugeVariant v("copied"); h = v; }, "copied"},
        {"kind", [&](HugeVariant& h) { h = static_cast<const huge::HugeVar&>(kindObject); }, "kind"},
        {"setBool", [](HugeVariant& h) { h.setBool(false); }, "false"},
        {"setInt", [](HugeVariant& h) { h.setInt(-3); }, "-3"},
        {"setInt64", [](HugeVariant& h) { h.setInt64(int64_t(1) << 40); }, "1099511627776"},
        {"setInteger", [](HugeVariant& h) { h.setInteger(huge::HugeInteger(12, 1)); }, "12"},
        {"setDouble", [](HugeVariant& h) { h.setDouble(0.5); }, HugeVariant(0.5).toString()},
        {"setString", [](HugeVariant& h) { h.setString("s"); }, "s"},
        {"setFunc", [](HugeVariant& h) { h.setFunc([](const HugeVariant*, int) { return HugeVariant(); }); },
         "HugeVariant func(HugeVariant* _args, int _argc)"},
        {"+=", [](HugeVariant& h) { h += HugeVariant(1); }, "2"},
        {"^=", [](HugeVariant& h) { h ^= HugeVariant(10); }, "1"},
        {"<<=", [](HugeVariant& h) { h <<= HugeVariant(4); }, "16"},
    };
    for (const Case& c : cases) {
        HugeVariant x(1);
        HugeVariant h(&x);
        ASSERT_TRUE(h.isRef());
        c.store(h);
        EXPECT_TRUE(h.isRef()) << c.what << ": the handle stays a reference";
        EXPECT_EQ(h.refTarget(), &x) << c.what;
        EXPECT_FALSE(x.isRef()) << c.what;
        EXPECT_EQ(x.toString(), c.want) << c.what;
    }
}

TEST(VariantRef, SetRefReplacesTheHandlesOwnContent)
{
    HugeVariant x(1), y(2);
    HugeVariant h(&x);
    h.setRef(&y);
    EXPECT_EQ(h.refTarget(), &y);
    EXPECT_EQ(x.asInt64(), 1) << "the old target is untouched";
    h = HugeVariant(5);
    EXPECT_EQ(y.asInt64(), 5);
    EXPECT_EQ(x.asInt64(), 1);
    // clear drops the reference itself, never the target.
    h.clear();
    EXPECT_EQ(h.kind(), nullptr);
    EXPECT_EQ(y.asInt64(), 5);
}

TEST(VariantRef, ConstructionCollapsesChains)
{
    HugeVariant z(3), y(2);
    HugeVariant x(&y);  // x -> y
    EXPECT_EQ(HugeVariant(&x).refTarget(), &y) << "a reference to a reference points at the value";
    y.setRef(&z);       // now x -> y -> z
    EXPECT_EQ(HugeVariant(&x).refTarget(), &z) << "two hops are followed";
    // From a reference kind: the same target.
    HugeVariant r(&z);
    const HugeVariant fromKind(*static_cast<const huge::HugeVarRef*>(r.kind()));
    EXPECT_EQ(fromKind.refTarget(), &z);
    EXPECT_EQ(r.refTarget(), &z);
    // A copy of a reference is a copy of the value.
    const HugeVariant copy(r);
    EXPECT_FALSE(copy.isRef());
    EXPECT_EQ(copy.asInt64(), 3);
    EXPECT_EQ(r.typeName(), "HugeInteger");
    EXPECT_EQ(r.typeId(), huge::VT_INT);
}

TEST(VariantRef, NoHandleRefersToItself)
{
    HugeVariant x(1);
    EXPECT_THROW_TEXT(x.setRef(&x), "a variable cannot refer to itself");
    EXPECT_FALSE(x.isRef());
    EXPECT_EQ(x.asInt64(), 1);
    // Through another reference to itself.
    HugeVariant h(&x);
    EXPECT_THROW_TEXT(x.setRef(&h), "a variable cannot refer to itself");
    EXPECT_EQ(x.asInt64(), 1);
    // Storing a reference to the target into the target changes nothing.
    h = HugeVariant(&x);
    EXPECT_FALSE(x.isRef());
    EXPECT_EQ(x.asInt64(), 1);
    x = HugeVariant(&x);
    EXPECT_FALSE(x.isRef());
    EXPECT_EQ(x.asInt64(), 1);
    EXPECT_EQ((h + HugeVariant(1)).asInt64(), 2);
}

TEST(VariantRef, OperatorsSeeTheTargetsValue)
{
    HugeVariant x(2.5), n;
    const HugeVariant r(&x), rn(&n);
    EXPECT_EQ(r.typeName(), "HugeFloat");
    EXPECT_EQ((r + HugeVariant(1)).asDouble(), 3.5);
    EXPECT_EQ((HugeVariant(1) - r).asDouble(), -1.5);
    EXPECT_TRUE(r.sin() == x.sin());
    EXPECT_EQ(r.asFloat_().toDouble(), 2.5);
    // A reference to a null variable acts as the null value.
    EXPECT_TRUE(rn.isNull());
    EXPECT_EQ(rn.typeName(), "null");
    EXPECT_TRUE(rn == HugeVariant(0));
    EXPECT_EQ((rn + HugeVariant(1)).asInt64(), 1);
    EXPECT_EQ((HugeVariant(1) + rn).asInt64(), 1);
    EXPECT_TRUE(rn.asInt_().isZero());
    // Assigning through a reference to a null variable fills the variable.
    HugeVariant w(&n);
    w += HugeVariant(4);
    EXPECT_EQ(n.asInt64(), 4);
    EXPECT_TRUE(w.isRef());
    // asBool_ looks through references at the kind.
    HugeVariant b(true), d(valuetest::bytes({1}));
    EXPECT_TRUE(HugeVariant(&b).asBool_());
    EXPECT_THROW_TEXT(HugeVariant(&d).asBool_(), "data is not bool");
}
