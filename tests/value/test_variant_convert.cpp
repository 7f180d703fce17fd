// Calls, typed access, converters, elementary functions and text forms of
// the value handle, and the method table every kind shares.

#include <gtest/gtest.h>

#include <sstream>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVariant.h"
#include "XTime.h"
#include "value_test_util.h"

using huge::HugeVariant;

TEST(VariantConvert, AccessorsOfANullHandle)
{
    const HugeVariant null, empty("");
    for (const HugeVariant* h : {&null, &empty}) {
        EXPECT_TRUE(h->asInt_().isZero());
        EXPECT_EQ(h->asInt_().size(), 1u);
        EXPECT_TRUE(h->asFloat_().isZero());
        EXPECT_EQ(h->asFloat_().precision(), 1);
        EXPECT_TRUE(h->asImag_().re.isZero());
        EXPECT_EQ(h->asImag_().re.precision(), 1);
        // Only the real part is filled with a zero; the imaginary part stays null, so callers must
        // not expect a number there.
        EXPECT_TRUE(h->asImag_().im.isNull());
        EXPECT_TRUE(h->asMod_().isZero());
        EXPECT_FALSE(h->asMod_().hasModulus());
        EXPECT_EQ(h->asString_(), "");
        EXPECT_THROW_TEXT(h->asBool_(), "null is not bool");
        EXPECT_THROW_TEXT(h->asFunc_(), "null is not functional");
        EXPECT_THROW_TEXT(h->asTime_(), "null is not time");
    }
}

TEST(VariantConvert, AccessorsRejectOtherKinds)
{
    struct Case
    {
        // The value under test, and below it the kind name that must open each error text.
        HugeVariant v;
        const char* name;
    };
    const Case cases[] = {
        {HugeVariant("s"), "string"}, {HugeVariant(1.5), "HugeFloat"}, {HugeVariant(true), "boolean"},
        {HugeVariant(valuetest::bytes({1})), "data"},
    };
    for (const Case& c : cases) {
        const std::string n = c.name;
        if (n != "HugeInteger")
            EXPECT_THROW_TEXT(c.v.asInt_(), n + " is not int");
        // The value's own kind is left out, as the accessors reject only a mismatch. They never
        // convert: 1.5 refuses asInt_ here, although toHugeInteger accepts a float in the next
        // test.
        if (n != "HugeFloat")
            EXPECT_THROW_TEXT(c.v.asFloat_(), n + " is not float");
        EXPECT_THROW_TEXT(c.v.asImag_(), n + " is not imag");
        EXPECT_THROW_TEXT(c.v.asMod_(), n + " is not mod");
        if (n != "string")
            EXPECT_THROW_TEXT(c.v.asString_(), n + " is not string");
        EXPECT_THROW_TEXT(c.v.asFunc_(), n + " is not functional");
        EXPECT_THROW_TEXT(c.v.asTime_(), n + " is not time");
        if (n != "boolean")
            EXPECT_THROW_TEXT(c.v.asBool_(), n + " is not bool");
    }
}

TEST(VariantConvert, Converters)
{
    // Null-acting: zeros; same kind: copies; other kinds: through asType.
    const HugeVariant null;
    EXPECT_TRUE(null.toHugeInteger().isZero());
    EXPECT_EQ(null.toHugeInteger().size(), 1u);
    // Converters give null the same zeros as the accessors, but where asFunc_ and asTime_ throw,
    // toFunction returns an empty function and toXTime reads the clock.
    EXPECT_EQ(null.toHugeFloat().precision(), 1);
    EXPECT_TRUE(null.toHugeImag().im.isNull());
    EXPECT_FALSE(null.toHugeMod().hasModulus());
    EXPECT_EQ(null.toXString(), "");
    EXPECT_TRUE(null.toFunction() == nullptr);
    // The clock is read before and after the conversion, so the result must fall between the two
    // readings. The order of these lines matters, and the clock must not be set back meanwhile.
    const int64_t before = xstd::XTime::now().ticks();
    const int64_t t = null.toXTime().ticks();
    EXPECT_GE(t, before) << "a null time is the present moment";
    EXPECT_LE(t, xstd::XTime::now().ticks());

    EXPECT_EQ(HugeVariant(2.75).toHugeFloat().toDouble(), 2.75);
    // The fraction is cut towards zero; rounding down would give -3.
    EXPECT_EQ(HugeVariant(-2.75).toHugeInteger().toInt64(), -2);
    EXPECT_EQ(HugeVariant(true).toHugeInteger().toInt64(), 1);
    EXPECT_EQ(HugeVariant(true).toXString(), "true");
    EXPECT_EQ(HugeVariant("12").toHugeInteger().toInt64(), 12);
    EXPECT_EQ(HugeVariant(2.5).toHugeImag().re.toDouble(), 2.5);
    // A float becomes a modular number through its whole part, so 2.5 is stored as 2.
    EXPECT_EQ(HugeVariant(2.5).toHugeMod().value().toInt64(), 2);
    // No conversion: the zero of the wanted type.
    EXPECT_EQ(HugeVariant(xstd::XTime(90)).toXString(), "");
    // XTime(90) counts seconds, unlike fromTicks, so the integer form gives back 90 and not a
    // number of ticks.
    EXPECT_EQ(HugeVariant(xstd::XTime(90)).toHugeInteger().toInt64(), 90);
    EXPECT_TRUE(HugeVariant(valuetest::bytes({1, 2})).toHugeFloat().isZero());
    EXPECT_EQ(HugeVariant(xstd::XTime(5)).toXTime().ticks(), xstd::XTime(5).ticks());
    EXPECT_EQ(HugeVariant(1.5).asInt64(), 1);
    EXPECT_EQ(null.asInt64(), 0);
    EXPECT_EQ(null.asDouble(), 0.0);
    EXPECT_EQ(HugeVariant(2.5).asDouble(), 2.5);
}

TEST(VariantConvert, NullHandleCallsAndText)
{
    const HugeVariant null;
    EXPECT_THROW_TEXT(null.exec(nullptr, 0), "null is not suport exec()");
    EXPECT_EQ(null.callMethod("typeName", nullptr, 0).asString_(), "null");
    // Calling "sin" by name on null throws, while the member function sin() tested below answers
    // zero. The two routes are not interchangeable for a null handle.
    EXPECT_THROW_TEXT(null.callMethod("sin", nullptr, 0), "null is not suport sin()");
    EXPECT_THROW_TEXT(null.callMethod("value2", nullptr, 0), "null is not suport value2()");
    EXPECT_TRUE(null.toData().empty());
    // Empty data comes back from the method table as a null value, not as an empty data value.
    EXPECT_TRUE(null.callMethod("data", nullptr, 0).isNull());
    // Pointers to the member functions let one loop check them all. The answer is fixed and not
    // computed: cos and exp of null give 0, where the functions at zero would give 1.
    for (auto fn : {&HugeVariant::sin, &HugeVariant::cos, &HugeVariant::tan, &HugeVariant::asin, &HugeVariant::acos,
                    &HugeVariant::atan, &HugeVariant::sinh, &HugeVariant::cosh, &HugeVariant::tanh,
                    &HugeVariant::asinh, &HugeVariant::acosh, &HugeVariant::atanh, &HugeVariant::exp,
                    &HugeVariant::ln}) {
        const HugeVariant r = (null.*fn)();
        EXPECT_EQ(r.typeName(), "HugeInteger");
        EXPECT_TRUE(r.isZero());
        // The result is a real integer zero, so it no longer acts as null in later operations.
        EXPECT_FALSE(r.isNull());
    }
    EXPECT_EQ(null.log(HugeVariant(2.0)).typeName(), "HugeInteger");
    huge::XFormatRule rule;
    rule.radix = 16;
    // Plain fmt leaves null as empty text whatever the radix, but the four radix forms below print
    // a zero, with a prefix for binary and hex and none for octal.
    EXPECT_EQ(null.fmt(rule), "");
    EXPECT_EQ(null.toString(), "");
    EXPECT_EQ(null.hex(4), "");
    EXPECT_EQ(null.fmtDec(rule), "0");
    EXPECT_EQ(null.fmtBin(rule), "0b0");
    EXPECT_EQ(null.fmtOct(rule), "0");
    EXPECT_EQ(null.fmtHex(rule), "0x0");
    std::ostringstream os;
    // Streaming null writes nothing, so the text starts directly with the separator.
    os << null << '|' << HugeVariant("abc") << '|' << HugeVariant(true);
    EXPECT_EQ(os.str(), "|abc|true");
}

// The radix forms change the rule's radix and nothing else.
TEST(VariantConvert, RadixFormsOfAnInteger)
{
    const HugeVariant v(255);
    huge::XFormatRule rule;
    // None of the helpers picks radix 58, so a helper that kept the caller's radix would print
    // different digits and fail.
    rule.radix = 58;
    huge::XFormatRule want = rule;
    want.radix = 16;
    EXPECT_EQ(v.fmtHex(rule), v.fmt(want));
    want.radix = 2;
    EXPECT_EQ(v.fmtBin(rule), v.fmt(want));
    want.radix = 8;
    EXPECT_EQ(v.fmtOct(rule), v.fmt(want));
    want.radix = 10;
    // The literal pins the decimal text itself; the other checks only compare two routes with each
    // other.
    EXPECT_EQ(v.fmtDec(rule), "255");
    EXPECT_EQ(v.fmtDec(rule), v.fmt(want));
}

TEST(VariantConvert, BaseMethodTable)
{
    // 2.0 lies in the domain of every function in the list below, including acosh, which needs at
    // least 1. The names asin, acos and atanh, which need an argument from -1 to 1, are not in the
    // list.
    const HugeVariant x(2.0);
    const HugeVariant two(2.0), three(3.0);
    const HugeVariant args[2] = {HugeVariant(8.0), three};
    // The elementary function names call the kind's own function.
    for (const char* name : {"sin", "cos", "tan", "atan", "sinh", "cosh", "tanh", "asinh", "exp", "ln", "acosh"}) {
        const HugeVariant viaMethod = x.callMethod(name, args, 2);
        // Two surplus arguments are passed in one call and none in the other; equal text shows
        // that they have no effect.
        EXPECT_EQ(viaMethod.toString(), x.callMethod(name, nullptr, 0).toString()) << "arguments are ignored";
        EXPECT_TRUE(viaMethod == x.callMethod(name, nullptr, 0)) << name;
    }
    EXPECT_TRUE(x.callMethod("sin", nullptr, 0) == x.sin());
    EXPECT_TRUE(x.callMethod("ln", nullptr, 0) == x.ln());
    // Method names are case sensitive, and the error repeats the name as it was given.
    EXPECT_THROW_TEXT(x.callMethod("Sin", nullptr, 0), "HugeFloat is not suport Sin()");
    const HugeVariant eight(8.0);
    // The single argument is the base: log of 8 to base 2 is 3. The tolerance allows for rounding
    // in the last digits.
    EXPECT_NEAR(eight.callMethod("log", &two, 1).asDouble(), 3.0, 1e-15);
    // Without an argument, "hex" behaves as hex(0).
    EXPECT_EQ(eight.callMethod("hex", nullptr, 0).asString_(), eight.hex(0));
    EXPECT_EQ(eight.callMethod("typeName", nullptr, 0).asString_(), "HugeFloat");
    EXPECT_EQ(eight.callMethod("data", nullptr, 0).toData(), eight.toData());
}
