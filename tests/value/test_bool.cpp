// The boolean kind: conversions, text, bytes, and the operations it lacks.

#include <gtest/gtest.h>

#include <functional>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarBool.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVariant;

// Pins down how a boolean behaves behind a HugeVariant handle: its type queries, bytes and text,
// its copies and conversions, and the exact error text of the operations it lacks. The tests go
// through the handle, so they cover its dispatch together with the kind. Conversions and failing
// operations are held in tables of cases that a loop runs row by row. Each test builds its own
// handles, so the tests don't depend on their order.
TEST(BoolKind, QueriesBytesAndText)
{
    const HugeVariant t(true), f(false);
    EXPECT_EQ(t.typeId(), huge::VT_BOOL);
    EXPECT_EQ(t.typeName(), "boolean");
    EXPECT_TRUE(t.typeInfo() == typeid(bool));
    // false is zero but not null, so a handle holding it is not null-acting.
    EXPECT_TRUE(f.isZero());
    EXPECT_FALSE(f.isNull());
    EXPECT_EQ(f.typeName(), "boolean");
    EXPECT_FALSE(t.isZero());
    EXPECT_EQ(t.toData(), valuetest::bytes({1}));
    EXPECT_EQ(f.toData(), valuetest::bytes({0}));
    EXPECT_EQ(t.asInt64(), 1);
    EXPECT_EQ(f.asDouble(), 0.0);
    EXPECT_EQ(t.toString(), "true");
    EXPECT_EQ(f.toString(), "false");
    // Radix 16 and the percent flag would change the text of a number. A boolean has to ignore
    // both and still print its word.
    huge::XFormatRule hexRule;
    hexRule.radix = 16;
    hexRule.percent = 1;
    EXPECT_EQ(t.fmt(hexRule), "true");
    EXPECT_EQ(t.fmtBin(huge::defaultFormatRule), "true");
    EXPECT_TRUE(t.asBool_());
    EXPECT_FALSE(f.asBool_());
}

TEST(BoolKind, CopyAndMoveKeepTheFlag)
{
    HugeVariant t(true);
    HugeVariant c = t.copy();
    // The move has to come before the last check, which reads t again to show that its flag was
    // not taken away.
    HugeVariant m = t.move();
    EXPECT_TRUE(c.asBool_());
    EXPECT_TRUE(m.asBool_());
    EXPECT_TRUE(t.asBool_()) << "a boolean's move copies";
}

TEST(BoolKind, AsTypeTable)
{
    struct Case
    {
        int id;
        const char* name;  // type name of the result ("null" for none)
        const char* trueText;
        // Rows that expect "null" have empty texts, because the result is an empty handle and that
        // prints nothing.
        const char* falseText;
    };
    // The float, complex and modular conversions are left out of this table, since the loop
    // further down checks their values instead of their text.
    const Case cases[] = {
        {huge::VT_BOOL, "boolean", "true", "false"},
        {huge::VT_INT, "HugeInteger", "1", "0"},
        {huge::VT_STRING, "string", "true", "false"},
        {huge::VT_NULL, "null", "", ""},
        {huge::VT_TIME, "null", "", ""},
        {huge::VT_FUNC, "null", "", ""},
        {huge::VT_CLOSURE, "null", "", ""},
        {huge::VT_MODELER, "null", "", ""},
        {huge::VT_CELLERROR, "null", "", ""},
    };
    for (const Case& c : cases) {
        const HugeVariant t = HugeVariant(true).asType(c.id);
        const HugeVariant f = HugeVariant(false).asType(c.id);
        EXPECT_EQ(t.typeName(), c.name) << c.id;
        EXPECT_EQ(t.toString(), c.trueText) << c.id;
        EXPECT_EQ(f.toString(), c.falseText) << c.id;
    }
    // The number forms hold 1 and 0 at one limb.
    for (bool b : {true, false}) {
        const HugeVariant v(b);
        // One expected number serves the integer, float, complex and modular forms of the same
        // flag.
        const int want = b ? 1 : 0;
        const HugeVariant i = v.asType(huge::VT_INT);
        EXPECT_EQ(i.asInt_().size(), 1u);
        EXPECT_EQ(i.asInt_().toInt64(), want);
        const HugeVariant fl = v.asType(huge::VT_FLOAT);
        EXPECT_EQ(fl.typeName(), "HugeFloat");
        EXPECT_EQ(fl.asFloat_().precision(), 1);
        EXPECT_EQ(fl.asDouble(), want);
        const HugeVariant z = v.asType(huge::VT_IMAG);
        EXPECT_EQ(z.typeName(), "HugeImag");
        EXPECT_EQ(z.asImag_().re.toDouble(), want);
        EXPECT_TRUE(z.asImag_().im.isNull()) << "the imaginary part has no limbs";
        const HugeVariant m = v.asType(huge::VT_MOD);
        EXPECT_EQ(m.typeName(), "HugeMod");
        EXPECT_EQ(m.asMod_().value().toInt64(), want);
        // The modular form carries just the value 1 or 0, and no modulus is made up for it.
        EXPECT_FALSE(m.asMod_().hasModulus());
    }
}

// A boolean runs no operation of its own: two booleans (equal ids) make the
// left one's kind run, which fails with the base's text.
TEST(BoolKind, OperationsItLacksFailWithItsName)
{
    const HugeVariant a(true), b(false);
    // Used by the exec row, so that call has a proper argument and its failure comes from the
    // kind.
    const HugeVariant args[1] = {HugeVariant(1)};
    struct Case
    {
        // The operation is stored and not run while the table is built, so its exception is thrown
        // inside EXPECT_THROW_TEXT. The lambdas capture a, b and args by reference, which
        // therefore have to outlive the table.
        std::function<void()> run;
        // The text is the kind's name, then " is not suport " and the operation. It is compared as
        // it stands, so a change of wording or spelling in the kinds breaks these rows.
        const char* text;
    };
    // Some rows show which name is reported: != fails with the text of ==, and callMethod repeats
    // the caller's spelling, as in SIN(). The method log without an argument fails as ln(), while
    // a.log(b) fails as log(base).
    const Case cases[] = {
        {[&] { a + b; }, "boolean is not suport add(+)"},
        {[&] { a - b; }, "boolean is not suport sub(-)"},
        {[&] { a * b; }, "boolean is not suport mul(*)"},
        {[&] { a / b; }, "boolean is not suport div(/)"},
        {[&] { a % b; }, "boolean is not suport per(%)"},
        {[&] { a.pow(b); }, "boolean is not suport pow(^)"},
        {[&] { a | b; }, "boolean is not suport bitOr(|)"},
        {[&] { a & b; }, "boolean is not suport bitAnd(&)"},
        {[&] { a.bitXor(b); }, "boolean is not suport bitXor(xor)"},
        {[&] { a >> b; }, "boolean is not suport shr(>>)"},
        {[&] { a << b; }, "boolean is not suport shl(<<)"},
        {[&] { a.neg(); }, "boolean is not suport neg"},
        {[&] { a.bitNot(); }, "boolean is not suport bitNot(~)"},
        {[&] { (void)(a == b); }, "boolean is not suport equ(==)"},
        {[&] { (void)(a != b); }, "boolean is not suport equ(==)"},
        {[&] { (void)(a > b); }, "boolean is not suport greate(>)"},
        {[&] { (void)(a >= b); }, "boolean is not suport greate_equ(>=)"},
        {[&] { (void)(a < b); }, "boolean is not suport less(<)"},
        {[&] { (void)(a <= b); }, "boolean is not suport less_equ(<=)"},
        {[&] { a.exec(args, 1); }, "boolean is not suport exec()"},
        {[&] { a.sin(); }, "boolean is not suport sin()"},
        {[&] { a.log(b); }, "boolean is not suport log(base)"},
        {[&] { a.hex(0); }, "boolean is not suport hex()"},
        {[&] { a.callMethod("sin", nullptr, 0); }, "boolean is not suport sin()"},
        {[&] { a.callMethod("SIN", nullptr, 0); }, "boolean is not suport SIN()"},
        {[&] { a.callMethod("log", nullptr, 0); }, "boolean is not suport ln()"},
        {[&] { a.callMethod("hex", nullptr, 0); }, "boolean is not suport hex()"},
        {[&] { a.callMethod("abs", nullptr, 0); }, "boolean is not suport abs()"},
    };
    for (const Case& c : cases)
        EXPECT_THROW_TEXT(c.run(), c.text);
    // A failed compound operation leaves its operand unchanged.
    HugeVariant x(true);
    // The operands differ, so x would probably show it if b or some partial result had been stored
    // before the exception.
    EXPECT_THROW_TEXT(x += b, "boolean is not suport add(+)");
    EXPECT_TRUE(x.asBool_());
}

// Not every named method fails on a boolean: typeName and data still answer, and data wraps the
// byte that toData gives in a value of the data kind.
TEST(BoolKind, MethodsOfTheBaseTable)
{
    const HugeVariant t(true);
    EXPECT_EQ(t.callMethod("typeName", nullptr, 0).asString_(), "boolean");
    const HugeVariant d = t.callMethod("data", nullptr, 0);
    EXPECT_EQ(d.typeName(), "data");
    EXPECT_EQ(d.toData(), valuetest::bytes({1}));
}
