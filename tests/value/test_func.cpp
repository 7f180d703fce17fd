// The function kind: calls, equality by callable type, text and conversions.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "HugeVarFunc.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVariant;

namespace {

// Both literals are compared character for character. kName also begins the error text of
// unsupported operations in the tests below, so a change to the kind's name shows up in several of
// them.
const char* const kName = "functinal: HugeVariant(HugeVariant* _args, int argc)";
const char* const kText = "HugeVariant func(HugeVariant* _args, int _argc)";

// Two built-in-like callables of distinct types.
HugeVariant sinLike()
{
    // Each evaluation of one lambda expression gives the same closure type, so two calls of this
    // function hold callables of equal type, while the lambda in cosLike has a type of its own.
    // With no arguments it returns null instead of reading args[0].
    return HugeVariant([](const HugeVariant* args, int argc) { return argc > 0 ? args[0].sin() : HugeVariant(); });
}

HugeVariant cosLike()
{
    return HugeVariant([](const HugeVariant* args, int argc) { return argc > 0 ? args[0].cos() : HugeVariant(); });
}

// Counts its arguments; remembers what it was given.
struct Recorder
{
    // The results go out through pointers because the callable is copied into the Function and its
    // operator is const. The variables pointed to must outlive every call.
    const HugeVariant** seenArgs;
    int* seenCount;
    HugeVariant operator()(const HugeVariant* args, int argc) const
    {
        *seenArgs = args;
        *seenCount = argc;
        return HugeVariant(static_cast<double>(argc));
    }
};

// Both functions convert to the same pointer type, so a comparison by callable type alone could
// not separate them.
HugeVariant plainOne(const HugeVariant*, int) { return HugeVariant(1.0); }
HugeVariant plainTwo(const HugeVariant*, int) { return HugeVariant(2.0); }

}  // namespace

TEST(FuncKind, IdentityAndText)
{
    const HugeVariant f = sinLike();
    EXPECT_EQ(f.typeId(), huge::VT_FUNC);
    EXPECT_EQ(f.typeName(), kName);
    EXPECT_EQ(f.toString(), kText);
    // A radix of 2 would alter the digits of a number, but a function's text must ignore the rule
    // in both formatting calls.
    huge::XFormatRule rule;
    rule.radix = 2;
    EXPECT_EQ(f.fmt(rule), kText);
    EXPECT_EQ(f.fmtHex(rule), kText);
    EXPECT_FALSE(f.isZero()) << "a function with a callable is true";
    EXPECT_TRUE(f.typeInfo() == typeid(HugeVariant::Function));
    EXPECT_EQ(f.callMethod("typeName", nullptr, 0).asString_(), kName);
    // The result counts as null and still has a kind that names itself "data", so isNull() does
    // not imply that kind() is a null pointer.
    const HugeVariant d = f.callMethod("data", nullptr, 0);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.kind()->typeName(), "data");
}

TEST(FuncKind, CallPassesArgumentsWhereTheyLie)
{
    // The start values, address 1 and count -1, match no expected result, so the checks below pass
    // only if the callable really ran. The pointer is compared and never dereferenced.
    const HugeVariant* seen = reinterpret_cast<const HugeVariant*>(1);
    int count = -1;
    const HugeVariant f(HugeVariant::Function(Recorder{&seen, &count}));
    const HugeVariant args[3] = {HugeVariant(1.0), HugeVariant(2.0), HugeVariant(3.0)};
    EXPECT_EQ(f.exec(args, 3).asDouble(), 3.0);
    // Equal addresses prove that exec handed over the caller's array itself and not a copy of it.
    EXPECT_EQ(seen, args);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(f.exec(nullptr, 0).asDouble(), 0.0);
    EXPECT_EQ(seen, nullptr);
    // What the callable throws passes through unchanged.
    const HugeVariant thrower([](const HugeVariant*, int) -> HugeVariant { throw std::runtime_error("inside"); });
    EXPECT_THROW_TEXT(thrower.exec(nullptr, 0), "inside");
}

TEST(FuncKind, EmptyFunctionIsNull)
{
    const HugeVariant e{HugeVariant::Function()};
    EXPECT_TRUE(e.isNull());
    EXPECT_TRUE(e.isZero());
    EXPECT_EQ(e.typeName(), "null");
    EXPECT_EQ(e.toString(), "");
    // The variant reports null although it still holds a kind, which is why exec below can answer
    // with null instead of throwing.
    ASSERT_NE(e.kind(), nullptr);
    EXPECT_TRUE(e.exec(nullptr, 0).isNull()) << "the held empty function is still asked, and gives null";
    EXPECT_TRUE(HugeVariant(e).isNull());
    EXPECT_TRUE(e.toFunction() == nullptr);
}

TEST(FuncKind, EqualityByCallableType)
{
    // s1 and s2 come from separate calls, so their equality cannot rest on being the same object.
    const HugeVariant s1 = sinLike(), s2 = sinLike(), c = cosLike();
    EXPECT_TRUE(s1 == s2);
    EXPECT_FALSE(s1 != s2);
    EXPECT_FALSE(s1 == c);
    EXPECT_TRUE(s1 != c);
    EXPECT_TRUE(s1 == s1.copy());
    // Plain functions share a type; equality still tells them apart.
    const HugeVariant p1(&plainOne), p1b(&plainOne), p2(&plainTwo);
    EXPECT_TRUE(p1 == p1b);
    EXPECT_FALSE(p1 == p2);
    EXPECT_FALSE(p1 == s1);
    // Anything but a function converts to null and fails, on either side.
    const HugeVariant one(1.0), text("abc"), nothing;
    // A float, a string and a null on the right all fail in the same way, and != throws as well
    // instead of answering true.
    for (const HugeVariant* other : {&one, &text, &nothing}) {
        EXPECT_THROW_TEXT((void)(s1 == *other), "null is not functional");
        EXPECT_THROW_TEXT((void)(s1 != *other), "null is not functional");
    }
    // The side matters only for null: a float on the left still throws, while a null on the left
    // gives plain false.
    EXPECT_THROW_TEXT((void)(one == s1), "null is not functional");
    EXPECT_FALSE(nothing == s1) << "a null left operand is answered by the handle";
    EXPECT_THROW_TEXT((void)(s1 < s2), std::string(kName) + " is not suport less(<)");
}

TEST(FuncKind, OperationsItLacks)
{
    const HugeVariant f = sinLike();
    const HugeVariant one(1.0);
    const std::string n = kName;
    EXPECT_THROW_TEXT(f + one, n + " is not suport add(+)");
    EXPECT_THROW_TEXT(one + f, n + " is not suport add(+)");  // the function's id is higher
    EXPECT_THROW_TEXT(f.sin(), n + " is not suport sin()");
    EXPECT_THROW_TEXT(f.callMethod("sin", nullptr, 0), n + " is not suport sin()");
    // The error names the operation that was reached, not the method asked for: "log" without
    // arguments is reported as ln().
    EXPECT_THROW_TEXT(f.callMethod("log", nullptr, 0), n + " is not suport ln()");
    EXPECT_THROW_TEXT(f.callMethod("hex", nullptr, 0), n + " is not suport hex()");
    EXPECT_THROW_TEXT(f.callMethod("call", nullptr, 0), n + " is not suport call()");
    EXPECT_THROW_TEXT(f.asInt64(), n + " is not suport asInt64()");
    EXPECT_THROW_TEXT(f.asDouble(), n + " is not suport asDouble()");
    EXPECT_THROW_TEXT(f.neg(), n + " is not suport neg");
}

TEST(FuncKind, ConversionsCopiesAndMoves)
{
    // The lambda captures this counter by reference, so the copies and the moved value below all
    // add to the same variable.
    int calls = 0;
    HugeVariant f([&calls](const HugeVariant*, int) {
        ++calls;
        return HugeVariant(true);
    });
    // For each of these ids the conversion gives null and does not throw. VT_FUNC, asked for next,
    // gives a working copy.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 9, 13})
        EXPECT_TRUE(f.asType(id).isNull()) << id;
    HugeVariant c = f.asType(huge::VT_FUNC);
    EXPECT_TRUE(c == f);
    EXPECT_NE(c.kind(), f.kind()) << "an independent copy";
    c.exec(nullptr, 0);
    EXPECT_EQ(calls, 1);
    // The extracted function can be called without the variant and still reaches the same counter,
    // which goes from 1 to 2.
    HugeVariant::Function fn = f.toFunction();
    fn(nullptr, 0);
    EXPECT_EQ(calls, 2);
    // The move comes after the other uses of f because it leaves f null. The callable lives on in
    // m and takes the counter to 3.
    HugeVariant m = f.move();
    EXPECT_TRUE(f.isNull()) << "moving a function empties the source";
    EXPECT_EQ(m.exec(nullptr, 0).toString(), "true");
    EXPECT_EQ(calls, 3);
    EXPECT_THROW_TEXT(HugeVariant(1.0).asFunc_(), "HugeFloat is not functional");
    EXPECT_THROW_TEXT(HugeVariant().asFunc_(), "null is not functional");
}
