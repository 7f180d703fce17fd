// The protocol base: the null value's answers and the error text of every
// operation a kind does not override.

#include <gtest/gtest.h>

#include <functional>

#include "HugeVar.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVar;
using huge::HugeVariant;

namespace {

// A kind that overrides nothing but its name and null test.
class Bare : public HugeVar
{
public:
    // The base puts this name at the front of each error text, so the expected messages below
    // start with "bare".
    xstd::XString typeName() const override { return "bare"; }
    // Must be false: a null-acting value gets fixed answers from the handle, and its slots would
    // not be reached.
    bool isNull() const override { return false; }
};

}  // namespace

TEST(VariantProtocol, BaseAnswersAreTheNullValues)
{
    // The base class is not abstract; an instance of it stands for the null value itself.
    const HugeVar base;
    EXPECT_EQ(base.typeId(), huge::VT_NULL);
    EXPECT_EQ(base.typeName(), "null");
    EXPECT_TRUE(base.typeInfo() == typeid(HugeVar));
    EXPECT_EQ(base.sizeOf(), 0u);
    EXPECT_TRUE(base.isNull());
    EXPECT_TRUE(base.isZero());
    EXPECT_FALSE(base.isRef());
    EXPECT_FALSE(base.isNegative());
    EXPECT_FALSE(base.isCellRange());
    EXPECT_FALSE(base.isClosure());
    EXPECT_EQ(base.refTarget(), nullptr);
    EXPECT_EQ(base.valuePtr(), nullptr);
    EXPECT_TRUE(base.toData().empty());
    // Copying or moving the null value gives a handle without a kind, not a handle that holds a
    // base object.
    EXPECT_EQ(base.copy().kind(), nullptr);
    // Not const like base above, because move and clear are called on it.
    HugeVar moved;
    EXPECT_EQ(moved.move().kind(), nullptr);
    // clear returns the object itself, so calls can be chained.
    EXPECT_EQ(&moved.clear(), &moved);
}

TEST(VariantProtocol, EveryMissingOperationNamesTheKindAndTheOperation)
{
    // k reaches the slots directly, while v holds the same kind in a handle, for operands and for
    // calls by name.
    const Bare k;
    const HugeVariant v = HugeVariant::make<Bare>();
    HugeVariant r;
    // Wrapping each call delays it until the checking loop, so the exception is raised inside the
    // macro and not while the table is built. The lambdas capture by reference, so k, v and r must
    // outlive the table.
    typedef std::function<void()> Call;
    // Operator slots name their symbol in the text, as in "add(+)", except neg. The "hex" row,
    // called by name with an argument, expects the asInt64() error: the argument is converted to a
    // number first, and that fails before the hex slot is reached. "Exp" matches no method name
    // because of its capital, so it is reported as it was given.
    const std::pair<Call, const char*> cases[] = {
        {[&] { k.exec(r, nullptr, 0); }, "bare is not suport exec()"},
        {[&] { k.asType(2); }, "bare is not suport asType()"},
        {[&] { k.asInt64(); }, "bare is not suport asInt64()"},
        {[&] { k.asDouble(); }, "bare is not suport asDouble()"},
        {[&] { k.neg(r); }, "bare is not suport neg"},
        {[&] { k.shr(r, v); }, "bare is not suport shr(>>)"},
        {[&] { k.shl(r, v); }, "bare is not suport shl(<<)"},
        {[&] { k.add(r, v, v); }, "bare is not suport add(+)"},
        {[&] { k.sub(r, v, v); }, "bare is not suport sub(-)"},
        {[&] { k.mul(r, v, v); }, "bare is not suport mul(*)"},
        {[&] { k.div(r, v, v); }, "bare is not suport div(/)"},
        {[&] { k.per(r, v, v); }, "bare is not suport per(%)"},
        {[&] { k.pow(r, v, v); }, "bare is not suport pow(^)"},
        {[&] { k.bitNot(r); }, "bare is not suport bitNot(~)"},
        {[&] { k.bitOr(r, v, v); }, "bare is not suport bitOr(|)"},
        {[&] { k.bitAnd(r, v, v); }, "bare is not suport bitAnd(&)"},
        {[&] { k.bitXor(r, v, v); }, "bare is not suport bitXor(xor)"},
        {[&] { k.sin(); }, "bare is not suport sin()"},
        {[&] { k.cos(); }, "bare is not suport cos()"},
        {[&] { k.tan(); }, "bare is not suport tan()"},
        {[&] { k.asin(); }, "bare is not suport asin()"},
        {[&] { k.acos(); }, "bare is not suport acos()"},
        {[&] { k.atan(); }, "bare is not suport atan()"},
        {[&] { k.sinh(); }, "bare is not suport sinh()"},
        {[&] { k.cosh(); }, "bare is not suport cosh()"},
        {[&] { k.tanh(); }, "bare is not suport tanh()"},
        {[&] { k.asinh(); }, "bare is not suport asinh()"},
        {[&] { k.acosh(); }, "bare is not suport acosh()"},
        {[&] { k.atanh(); }, "bare is not suport atanh()"},
        {[&] { k.exp(); }, "bare is not suport exp()"},
        {[&] { k.ln(); }, "bare is not suport ln()"},
        {[&] { k.log(v); }, "bare is not suport log(base)"},
        {[&] { k.equ(v, v); }, "bare is not suport equ(==)"},
        {[&] { k.greate(v, v); }, "bare is not suport greate(>)"},
        {[&] { k.greate_equ(v, v); }, "bare is not suport greate_equ(>=)"},
        {[&] { k.less(v, v); }, "bare is not suport less(<)"},
        {[&] { k.less_equ(v, v); }, "bare is not suport less_equ(<=)"},
        {[&] { k.hex(0); }, "bare is not suport hex()"},
        {[&] { k.fmt(huge::defaultFormatRule); }, "bare is not suport fmt()"},
        {[&] { k.toString(); }, "bare is not suport toString()"},
        // The method table reaches the same slots by name.
        {[&] { v.callMethod("atanh", nullptr, 0); }, "bare is not suport atanh()"},
        {[&] { v.callMethod("log", &v, 1); }, "bare is not suport log(base)"},
        {[&] { v.callMethod("hex", &v, 1); }, "bare is not suport asInt64()"},
        {[&] { v.callMethod("", nullptr, 0); }, "bare is not suport ()"},
        {[&] { v.callMethod("Exp", nullptr, 0); }, "bare is not suport Exp()"},
    };
    // One missing override is checked per row, so a new slot in the base needs a row of its own to
    // be covered.
    for (const auto& c : cases)
        EXPECT_THROW_TEXT(c.first(), c.second);
    // The handle's own wrappers reach the same errors.
    EXPECT_THROW_TEXT(v.exec(nullptr, 0), "bare is not suport exec()");
    EXPECT_THROW_TEXT(v.toString(), "bare is not suport toString()");
    // The error names fmt() and not fmtHex, since the radix forms only set the radix and pass the
    // work to the kind's fmt.
    EXPECT_THROW_TEXT(v.fmtHex(huge::defaultFormatRule), "bare is not suport fmt()");
    // Two names work for a kind that overrides almost nothing: "typeName" uses its name, and
    // "data" uses the base's empty data, which comes back as null.
    EXPECT_EQ(v.callMethod("typeName", nullptr, 0).asString_(), "bare");
    EXPECT_TRUE(v.callMethod("data", nullptr, 0).isNull());
}
