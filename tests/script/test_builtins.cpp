// The built-in functions, called through the environment's table.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeVariant.h"
#include "XHash.h"
#include "XScriptEnv.h"
#include "XTime.h"
#include "python_ref.h"
#include "script_test_util.h"

using namespace huge;
using scripttest::reportOf;

namespace {

// Runs the script language's built-in functions by name and checks the text, kind or error each
// call gives. Every test goes through call, which builds a new environment, looks the name up in
// it and executes the function found on a list of arguments, so one call leaves nothing in the
// environment for the next. Expected answers are literals, standard math results, the values' own
// methods, or lines printed by a Python script. Tests that use Python run it once for the whole
// table and then read its output in the order it was printed.
HugeVariant call(const char* name, std::vector<HugeVariant> args = {})
{
    XScriptEnv_base env;
    HugeVariant* f = env.getVar(name);
    // An unknown name is turned into an exception here, because the pointer is dereferenced just
    // below. A misspelt name therefore fails with that name in the message.
    if (!f)
        throw std::runtime_error(std::string("no built-in ") + name);
    // With no arguments the function receives a null pointer and a count of 0, so a built-in has
    // to look at the count before it reads an argument.
    return f->exec(args.empty() ? nullptr : args.data(), static_cast<int>(args.size()));
}

// Builds an integer from decimal text, for values such as 2^128 that no integer literal can hold.
HugeInteger bigOf(const char* text)
{
    HugeInteger x;
    x.fromString(text);
    return x;
}

// Writes each byte as two lower-case digits, high half first, so that 0x0a gives "0a". That is the
// form of Python's hexdigest, which lets digests be compared as plain text.
std::string hexOf(const HugeVariant& v)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : v.toData()) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TEST(Builtins, GcdAndLcmMatchPython)
{
    // Signs, zeros, big values and more than two arguments: every argument
    // counts and neither answer is ever negative.
    const std::vector<std::vector<const char*>> lists = {
        {"12", "18"},
        {"0", "35"},
        {"24", "36"},
        {"340282366920938463463374607431768211456", "1208925819614629174706176"},
        {"982451653", "57885161"},
        {"12", "-18"},
        {"-4", "-6"},
        {"-12", "18"},
        {"0", "0"},
        {"-7"},
        {"12", "18", "4"},
        {"2", "3", "5"},
        {"-6", "10", "-15", "0"},
        {"18446744073709551616", "-36893488147419103232", "1024", "98304"},
    };
    // One program is built for the whole table, so Python is run once. Each list adds two output
    // lines, gcd first and lcm second. The comma left after the last argument is legal in a Python
    // call.
    std::string script = "import math\n";
    for (const auto& list : lists) {
        std::string args;
        for (const char* a : list)
            args += std::string(a) + ",";
        script += "print(math.gcd(" + args + ")); print(math.lcm(" + args + "))\n";
    }
    std::istringstream want(pyref::run(script));
    // This loop must walk the lists in the same order as the one that wrote the script, since a
    // line of output is matched to its list by position alone.
    for (const auto& list : lists) {
        std::vector<HugeVariant> args;
        std::string shown;
        for (const char* a : list) {
            args.emplace_back(bigOf(a));
            shown += std::string(a) + " ";
        }
        SCOPED_TRACE(shown);
        std::string g, l;
        // Both lines are read before anything is checked, so a wrong gcd does not shift the lines
        // used for the lists after it. For 12, 18, 4 they are 2 and 36.
        std::getline(want, g);
        std::getline(want, l);
        EXPECT_EQ(call("gcd", args).toString(), g);
        EXPECT_EQ(call("lcm", args).toString(), l);
    }
}

TEST(Builtins, ArgumentCountRules)
{
    EXPECT_EQ(call("gcd").toString(), "0");
    EXPECT_EQ(call("lcm").toString(), "0");
    EXPECT_EQ(call("gcd", {HugeVariant("abc")}).toString(), "abc");  // one argument: a copy, not converted
    // Without an argument exp answers as for 0, since exp(0) is 1. ln and log differ here: ln
    // gives null, log gives 0.
    EXPECT_EQ(call("exp").toString(), "1");
    EXPECT_TRUE(call("ln").isNull());
    EXPECT_EQ(call("log").toString(), "0");
    EXPECT_EQ(call("sin").toString(), "0");
    EXPECT_EQ(call("max").toString(), "0");
    EXPECT_EQ(call("float").toString(), "0");
    EXPECT_EQ(call("abs").toString(), "0");

    // 3 and 3.0 are equal as numbers, so the kind of the result is what tells which of the two was
    // returned.
    const HugeVariant m = call("max", {HugeVariant(1), HugeVariant(3), HugeVariant(3.0)});
    EXPECT_EQ(m.typeId(), VT_INT);  // ties keep the earlier argument
    EXPECT_EQ(m.toString(), "3");
    EXPECT_EQ(call("min", {HugeVariant(4), HugeVariant(-2), HugeVariant(7)}).toString(), "-2");
    // A null argument takes part in the comparison and is not skipped: against 5 it is the smaller
    // one and comes back as null.
    EXPECT_TRUE(call("min", {HugeVariant(), HugeVariant(5)}).isNull());
    EXPECT_EQ(call("max", {HugeVariant(2)}).toString(), "2");
}

TEST(Builtins, ModNeedsExactlyTwoArguments)
{
    // The result is a modular value, not a plain integer: it keeps its modulus, and 10 reduced by
    // 7 leaves 3.
    const HugeVariant v = call("mod", {HugeVariant(10), HugeVariant(7)});
    EXPECT_EQ(v.typeId(), VT_MOD);
    EXPECT_EQ(v.toHugeInteger().toString(), "3");
    // The counts on both sides of two are tried, and none at all. reportOf fails the test if the
    // call returns a value or throws a plain exception.
    for (size_t n : {0u, 1u, 3u}) {
        std::vector<HugeVariant> args(n, HugeVariant(5));
        auto e = reportOf([&] { call("mod", args); });
        // This is an ASSERT because the lines below index the first item, which must exist.
        ASSERT_EQ(e.items().size(), 1u);
        EXPECT_EQ(e.items()[0].type(), "scriptRuntime");
        EXPECT_EQ(e.mess(), "mod(value,modeleter) function need two args! ");
        EXPECT_TRUE(e.items()[0].hasExtend("args"));
    }
}

// abs and sqrt are the value's own methods: a kind that has none says so,
// as its functions do. An empty value (no value, an empty text, empty data)
// is the integer 0 to them as to sin and exp: both give the integer 0, never
// an empty value.
TEST(Builtins, AbsAndSqrtAnswerAsTheMethodsDo)
{
    // The value 2 modulo 7, which has the square root 4 there. It is made through the built-in
    // because the table needs a real modular value, and the time value is made the same way.
    const HugeVariant modular = call("mod", {HugeVariant(2), HugeVariant(7)});
    const HugeVariant when = call("time", {HugeVariant(2024), HugeVariant(5), HugeVariant(6)});
    // Each row sets one of text and error and leaves the other null: text is the expected result,
    // error the exact message. The integer root is rounded down, so 17 gives 4, as 4 * 4 = 16 fits
    // and 5 * 5 = 25 does not.
    struct Case { const char* fn; HugeVariant arg; const char* text; const char* error; };
    const Case cases[] = {
        {"abs", HugeVariant(true), nullptr, "boolean is not suport abs()"},
        {"sqrt", HugeVariant(true), nullptr, "boolean is not suport sqrt()"},
        {"abs", modular, nullptr, "HugeMod is not suport abs()"},
        {"sqrt", modular, "4", nullptr},  // 4 * 4 = 16 = 2 (mod 7)
        {"abs", HugeVariant("x"), nullptr, "string is not suport abs()"},
        {"sqrt", HugeVariant("16"), nullptr, "string is not suport sqrt()"},
        {"abs", when, nullptr, "time is not suport abs()"},
        {"sqrt", HugeVariant(std::vector<uint8_t>{1, 2}), nullptr, "data is not suport sqrt()"},
        {"abs", HugeVariant(), "0", nullptr},
        {"sqrt", HugeVariant(), "0", nullptr},
        {"abs", HugeVariant(""), "0", nullptr},
        {"sqrt", HugeVariant(""), "0", nullptr},
        {"abs", HugeVariant(std::vector<uint8_t>{}), "0", nullptr},
        {"sqrt", HugeVariant(std::vector<uint8_t>{}), "0", nullptr},
        {"abs", HugeVariant(-5), "5", nullptr},
        {"sqrt", HugeVariant(17), "4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fn) + "(" + c.arg.typeName() + ")");
        try {
            const HugeVariant v = call(c.fn, {c.arg});
            // Reaching this line means that the call returned, which is right only for a row
            // without an error. The two are compared as pointers, so this asks whether an error
            // was expected, not what it says.
            EXPECT_EQ(c.error, nullptr) << "no error: " << v.toString();
            if (c.text) {
                EXPECT_EQ(v.toString(), c.text);
                // Checked apart from the text, so that the result must be a real value and not
                // just something that prints as expected.
                EXPECT_FALSE(v.isNull()) << "an empty value";
            }
        } catch (const std::runtime_error& e) {
            EXPECT_NE(c.error, nullptr) << e.what();
            // The EXPECT above does not stop the test, so this guard keeps a null error from being
            // compared as text when a row that should succeed throws.
            if (c.error) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
        }
    }
}

TEST(Builtins, TimeFromItsParts)
{
    // Taken before the call, so the time the built-in returns can be equal or later but not
    // earlier. Comparing whole seconds makes a call within the same second pass.
    const xstd::XTime before = xstd::XTime::now();
    const HugeVariant now = call("time");
    EXPECT_EQ(now.typeId(), VT_TIME);
    EXPECT_LE(before.toSecs(), now.asTime_().toSecs());
    // The hour, minute and second left out count as 0, so three arguments give midnight of that
    // day.
    const HugeVariant day = call("time", {HugeVariant(2024), HugeVariant(5), HugeVariant(17)});
    EXPECT_TRUE(day.asTime_() == xstd::XTime(2024, 5, 17, 0, 0, 0));
    const HugeVariant full = call("time", {HugeVariant(2001), HugeVariant(2), HugeVariant(3), HugeVariant(4),
                                           HugeVariant(5), HugeVariant(6), HugeVariant(99)});
    EXPECT_TRUE(full.asTime_() == xstd::XTime(2001, 2, 3, 4, 5, 6));

    // A date a time cannot hold is refused, never cut to another year: a
    // field beyond 32 bits (2^64 + 2024 is no 2024), a year past the tick
    // count, fields that normalise past it.
    const std::vector<std::vector<HugeVariant>> beyond = {
        {HugeVariant(99999999), HugeVariant(1), HugeVariant(1)},
        {HugeVariant(bigOf("18446744073709553640")), HugeVariant(1), HugeVariant(1)},
        {HugeVariant(int64_t(1) << 40)},
        {HugeVariant(1e30)},
        {HugeVariant("1e30")},
        {HugeVariant(-40000), HugeVariant(1), HugeVariant(1)},
        {HugeVariant(2024), HugeVariant(int64_t(INT32_MIN))},
        {HugeVariant(2024), HugeVariant(1), HugeVariant(int64_t(INT32_MAX))},
        {HugeVariant(2024), HugeVariant(1), HugeVariant(1), HugeVariant(int64_t(1) << 32)},
        {now},
    };
    // All rows must end in the same message, whether the year is an integer, a float, a text or,
    // in the last row, a time value. Each row has at least one argument, so args[0] can be shown
    // on failure.
    for (const auto& args : beyond) {
        try {
            const HugeVariant t = call("time", args);
            ADD_FAILURE() << args[0].toString() << ": " << t.toString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The date lies outside the range of time values (about the years -27258 to 31197)");
        }
    }
    // Far years that it holds, and an argument after the sixth, which is never read.
    EXPECT_EQ(call("time", {HugeVariant(31000), HugeVariant(6)}).callMethod("year", nullptr, 0).toString(), "31000");
    EXPECT_EQ(call("time", {HugeVariant(-27000), HugeVariant(6)}).callMethod("year", nullptr, 0).toString(), "-27000");
    // The seventh argument is 2^70, which would be refused as a date field. The call still
    // succeeds, so it is not even range-checked.
    EXPECT_TRUE(call("time", {HugeVariant(2001), HugeVariant(2), HugeVariant(3), HugeVariant(4), HugeVariant(5),
                              HugeVariant(6), HugeVariant(bigOf("1180591620717411303424"))})
                    .asTime_() == xstd::XTime(2001, 2, 3, 4, 5, 6));
}

TEST(Builtins, Mathematics)
{
    // The base comes first and the value second: log(2, 8) is 3 because 2^3 = 8. With a single
    // argument the base is e.
    EXPECT_NEAR(call("log", {HugeVariant(2), HugeVariant(8)}).asDouble(), 3.0, 1e-12);
    EXPECT_NEAR(call("log", {HugeVariant(8)}).asDouble(), std::log(8.0), 1e-12);
    EXPECT_EQ(call("sqrt", {HugeVariant(17)}).toString(), "4");
    // The square root of a negative integer leaves the integers and becomes complex, here 0 + 2i,
    // while 17 just above stays an integer.
    const HugeVariant root = call("sqrt", {HugeVariant(-4)});
    ASSERT_EQ(root.typeId(), VT_IMAG);
    EXPECT_NEAR(root.asImag_().re.toDouble(), 0.0, 1e-12);
    EXPECT_NEAR(root.asImag_().im.toDouble(), 2.0, 1e-12);
    // A tolerance of 0 asks for the exact double; 2.5 has an exact binary form, so no rounding is
    // allowed for.
    EXPECT_NEAR(call("abs", {HugeVariant(-2.5)}).asDouble(), 2.5, 0);
    // The modulus of a complex number is a real float and not a complex value with a zero
    // imaginary part: for 3 + 4i it is the root of 9 + 16, that is 5.
    EXPECT_EQ(call("abs", {HugeVariant(HugeFloat(3.0, 1), HugeFloat(4.0, 1))}).typeId(), VT_FLOAT);
    EXPECT_NEAR(call("abs", {HugeVariant(HugeFloat(3.0, 1), HugeFloat(4.0, 1))}).asDouble(), 5.0, 1e-12);
    const HugeVariant z = call("imag", {HugeVariant(1), HugeVariant(2)});
    EXPECT_NEAR(z.asImag_().re.toDouble(), 1.0, 0);
    EXPECT_NEAR(z.asImag_().im.toDouble(), 2.0, 0);
    EXPECT_EQ(call("ln", {HugeVariant(HugeFloat(0.0, 1), HugeFloat(1.0, 1))}).typeId(), VT_IMAG);
    EXPECT_NEAR(call("exp", {HugeVariant(1)}).asDouble(), std::exp(1.0), 1e-12);
}

// The function and the method give the same value for every number kind:
// a negative number has the complex logarithm (ln(-1) is pi i), a complex
// base makes log complex (log(i, -1) = 2), and abs of a complex number is
// its exact modulus.
TEST(Builtins, LogarithmsAgreeWithTheMethods)
{
    // The list mixes integers, floats of several precisions and complex numbers, among them -1 in
    // three forms: integer, float and complex with a zero imaginary part.
    const std::vector<HugeVariant> values = {
        HugeVariant(-1), HugeVariant(-1.0), HugeVariant(HugeInteger(bigOf("-340282366920938463463374607431768211457"))),
        HugeVariant(HugeFloat(-2.5, 3)), HugeVariant(HugeFloat(-1, 1), HugeFloat(0, 1)), HugeVariant(7),
        HugeVariant(HugeFloat(0.25, 2)), HugeVariant(HugeFloat(3, 1), HugeFloat(-4, 1))};
    for (const HugeVariant& v : values) {
        const HugeVariant f = call("ln", {v}), m = v.callMethod("ln", nullptr, 0);
        EXPECT_EQ(f.typeId(), m.typeId()) << v.toString();
        EXPECT_EQ(f.toString(), m.toString()) << v.toString();
        // log with one argument must agree with ln as well, down to the last digit of its text.
        EXPECT_EQ(call("log", {v}).toString(), m.toString()) << v.toString();
    }
    const HugeVariant l = call("ln", {HugeVariant(-1)});
    ASSERT_EQ(l.typeId(), VT_IMAG);
    EXPECT_TRUE(l.asImag_().re.isZero());
    // Compared with == and not within a tolerance: the imaginary part must be exactly pi at
    // precision 1, and the real part exactly zero.
    EXPECT_TRUE(l.asImag_().im == HugeFloat::pi(1).asPrec(1));
    try {
        call("ln", {HugeVariant(0)});
        ADD_FAILURE() << "ln(0) gave a value";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Zero can't be log");
    }

    const HugeVariant i(HugeFloat(0, 1), HugeFloat(1, 1));
    // ln(-1) is pi i and ln(i) is half of that, so the quotient is 2. The result stays of the
    // complex kind although its text is a plain "2", for an integer as for a float argument.
    for (const HugeVariant& minusOne : {HugeVariant(-1), HugeVariant(-1.0)}) {
        const HugeVariant two = call("log", {i, minusOne});
        ASSERT_EQ(two.typeId(), VT_IMAG) << minusOne.toString();
        EXPECT_EQ(two.toString(), "2");
    }
    // The negative value adds an imaginary part but leaves the real part at ln(8) / ln(2) = 3.
    EXPECT_EQ(call("log", {HugeVariant(2), HugeVariant(-8)}).asImag_().re.toString(), "3");
    // Comparing the texts shows any rounding that squaring 0.1 and taking the root again would
    // leave behind.
    EXPECT_EQ(call("abs", {HugeVariant(HugeFloat(0.1, 1), HugeFloat(0, 1))}).toString(),
              HugeVariant(0.1).toString());
}

TEST(Builtins, PiAndEAtAPrecision)
{
    for (const char* name : {"pi", "e"}) {
        const double want = name[0] == 'p' ? M_PI : M_E;
        const HugeVariant one = call(name);
        EXPECT_EQ(one.asFloat_().precision(), 1) << name;
        EXPECT_NEAR(one.asDouble(), want, 1e-15) << name;
        // The argument sets the precision of the result. It is narrowed to a double for the check,
        // so the extra digits are not compared, only the precision itself.
        const HugeVariant three = call(name, {HugeVariant(3)});
        EXPECT_EQ(three.asFloat_().precision(), 3) << name;
        EXPECT_NEAR(three.asDouble(), want, 1e-15) << name;
        for (int bad : {0, -4}) {
            auto e = reportOf([&] {
                // reportOf fails the test on a plain exception, so a runtime_error is raised again
                // as a report with the same message. Either way of refusing the precision is then
                // accepted, as long as the text mentions it.
                try {
                    call(name, {HugeVariant(bad)});
                } catch (const std::runtime_error& r) {
                    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "test").setMess(r.what()));
                }
            });
            EXPECT_NE(e.mess().find("precision"), std::string::npos) << name << " " << bad;
        }
    }
}

TEST(Builtins, RandomNumbers)
{
    const HugeVariant p = call("randprime", {HugeVariant(20)});
    const int64_t v = p.asInt64();
    // The argument is a bit count: the prime must lie from 2 up to 2^20. These are ASSERTs because
    // the range also bounds the trial division below to divisors under 1024.
    ASSERT_GE(v, 2);
    ASSERT_LT(v, int64_t(1) << 20);
    for (int64_t d = 2; d * d <= v; ++d)
        ASSERT_NE(v % d, 0) << v;
    const HugeVariant r = call("rand_bigint", {HugeVariant(100)});
    EXPECT_FALSE(r.isNegative());
    EXPECT_TRUE(r < HugeVariant(HugeInteger(1) << 100));
    // Zero bits are allowed and leave 0 as the one possible value, whereas a negative count is
    // refused below.
    EXPECT_EQ(call("rand_bigint", {HugeVariant(0)}).toString(), "0");
    EXPECT_EQ(call("rand_int", {HugeVariant(7)}).typeId(), VT_INT);

    // One bit can hold just 0 and 1, neither of them prime, so 1 is refused for randprime as well
    // as zero and negative counts.
    const std::pair<const char*, int> bad[] = {{"randprime", 1}, {"randprime", 0}, {"randprime", -3},
                                               {"rand_bigint", -1}};
    for (const auto& b : bad)
        EXPECT_THROW(call(b.first, {HugeVariant(b.second)}), std::runtime_error) << b.first << " " << b.second;
}

TEST(Builtins, PrintWritesTheTextOfEachValue)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(call("print", {HugeVariant(5), HugeVariant(0), HugeVariant("x y")}).isNull());
    call("printline", {HugeVariant("a"), HugeVariant(2)});
    call("printline");
    call("print");
    // print puts a blank between values and ends without a line feed, so the first printline goes
    // on directly after "x y". printline without arguments gives a bare line feed, and print
    // without arguments gives nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "5 0 x y" "a 2\n" "\n");
}

// Digests against Python's hashlib (hash160 where its OpenSSL still offers
// RIPEMD-160); base58 and base58check against a small Python encoder; base64
// against Python's base64. The empty text has the digests of no bytes.
TEST(Builtins, DigestsAndEncodingsMatchPython)
{
    // The second input needs its length given, since as a C string it would end at its first zero
    // byte. Its two leading zero bytes must come out as two "1" digits in base58.
    const std::vector<std::string> inputs = {"abc", std::string("\0\0\x01\xff", 4), "The quick brown fox", ""};
    std::string script = R"(import hashlib, base64, sys
data = open(sys.argv[1], 'rb').read().split(b'\n--\n')[:-1]
A = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz'
def b58(b):
    n = int.from_bytes(b, 'big'); s = ''
    while n: n, r = divmod(n, 58); s = A[r] + s
    return '1' * (len(b) - len(b.lstrip(b'\0'))) + s
def fnv(b):
    h = 0xcbf29ce484222325
    for c in b: h = ((h ^ c) * 0x100000001b3) & 0xffffffffffffffff
    return h
def h160(d):
    try:
        return hashlib.new('ripemd160', hashlib.sha256(d).digest()).hexdigest()
    except ValueError:
        return '-'
for d in data:
    print(hashlib.sha256(hashlib.sha256(d).digest()).hexdigest())
    print(h160(d))
    print(b58(d))
    print(b58(d + (fnv(d) & 0xffffffff).to_bytes(4, 'little')))
    print(base64.b64encode(d).decode())
)";
    // Each input is closed by the separator, the empty one included, so four inputs split into
    // five pieces and the script drops the last. An input that contained the separator itself
    // would be split and put the answers out of step.
    std::string input;
    for (const std::string& s : inputs)
        input += s + "\n--\n";
    std::istringstream want(pyref::run(script, input));
    for (const std::string& s : inputs) {
        // The script prints five lines for each input, and they must be read in its print order,
        // even the hash160 line that may go unused.
        std::string h256, h160, b58, b58c, b64;
        std::getline(want, h256);
        std::getline(want, h160);
        std::getline(want, b58);
        std::getline(want, b58c);
        std::getline(want, b64);
        const HugeVariant arg(s);
        EXPECT_EQ(hexOf(call("hash256", {arg})), h256) << "input of " << s.size() << " bytes";
        // The length is checked in any case; the content is checked only where Python could
        // compute the digest and did not print "-".
        EXPECT_EQ(call("hash160", {arg}).toData().size(), 20u);
        if (h160 != "-") {
            EXPECT_EQ(hexOf(call("hash160", {arg})), h160) << "input of " << s.size() << " bytes";
        }
        EXPECT_EQ(call("base58", {arg}).toString(), b58);
        EXPECT_EQ(call("base58check", {arg}).toString(), b58c);
        EXPECT_EQ(call("base64", {arg}).toString(), b64);

        // Each encoding is decoded from Python's text and not from the built-in's own output, so a
        // fault shared by encoder and decoder cannot hide. The names ending in str are compared as
        // text, the others as bytes.
        EXPECT_EQ(call("decbase58", {HugeVariant(b58)}).toData(), std::vector<uint8_t>(s.begin(), s.end()));
        EXPECT_EQ(call("decbase58str", {HugeVariant(b58)}).toString(), s);
        EXPECT_EQ(call("decbase58checkstr", {HugeVariant(b58c)}).toString(), s);
        EXPECT_EQ(call("decbase58check", {HugeVariant(b58c)}).toData(), std::vector<uint8_t>(s.begin(), s.end()));
        EXPECT_EQ(call("decbase64str", {HugeVariant(b64)}).toString(), s);
        EXPECT_EQ(call("decbase64", {HugeVariant(b64)}).toData(), std::vector<uint8_t>(s.begin(), s.end()));
    }
    EXPECT_EQ(call("hash256", {HugeVariant("abc")}).toData().size(), 32u);
    EXPECT_EQ(call("hash160", {HugeVariant("abc")}).toData().size(), 20u);
}

TEST(Builtins, NullOrMissingInputToCodecsGivesTheEmptyString)
{
    for (const char* name : {"base58", "base58check", "decbase58", "decbase58str", "decbase58check",
                             "decbase58checkstr", "base64", "decbase64", "decbase64str"}) {
        EXPECT_EQ(call(name).typeId(), VT_NULL) << name;  // the empty string is null-acting
        EXPECT_EQ(call(name).toString(), "") << name;
    }
    // The base58check functions are missing from this list because a null argument is not the same
    // as none for them: encoding it gives a check, and decoding it is an error.
    for (const char* name : {"base58", "decbase58", "decbase58str", "base64", "decbase64", "decbase64str"}) {
        for (const HugeVariant& r : {call(name, {HugeVariant()}), call(name, {HugeVariant("")})}) {
            EXPECT_EQ(r.typeId(), VT_NULL) << name;
            EXPECT_EQ(r.toString(), "") << name;
        }
    }
}

// No bytes still carry a check: the empty text (null once copied) encodes as
// the check alone (FNV-1a of nothing, 0xcbf29ce484222325, low four bytes
// little-endian, in base58: the Python encoder above gives "x4Luh"), which
// decodes back to no bytes; the empty text is too short to hold a check.
TEST(Builtins, Base58CheckOfNoBytesIsTheCheckAlone)
{
    // Null, an empty text and empty data are three ways to pass no bytes, and all must give the
    // same text. The check bytes behind it are 25 23 22 84.
    for (const HugeVariant& arg : {HugeVariant(), HugeVariant(""), HugeVariant(std::vector<uint8_t>())})
        EXPECT_EQ(call("base58check", {arg}).toString(), "x4Luh");
    EXPECT_TRUE(call("decbase58check", {HugeVariant("x4Luh")}).toData().empty());
    EXPECT_EQ(call("decbase58checkstr", {HugeVariant("x4Luh")}).toString(), "");
    for (const char* name : {"decbase58check", "decbase58checkstr"}) {
        // A single blank is refused with the same message as an empty text.
        for (const HugeVariant& arg : {HugeVariant(), HugeVariant(""), HugeVariant(" ")}) {
            try {
                call(name, {arg});
                ADD_FAILURE() << name;
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "not a base58check string");
            }
        }
    }
}

// A digest call without an argument has nothing to digest; a null or empty
// argument is the empty byte string, whose digests are those of no bytes
// (the same as the engine's, which the Python check above ties to hashlib).
TEST(Builtins, DigestsOfNullOrEmptyInputAreThoseOfNoBytes)
{
    // With no argument at all the result is null, not the digest of no bytes that a null argument
    // gives below.
    EXPECT_EQ(call("hash256").typeId(), VT_NULL);
    EXPECT_EQ(call("hash160").typeId(), VT_NULL);
    const xstd::h256 h256 = xstd::hash256(std::string());
    const xstd::h160 h160 = xstd::hash160(std::string());
    for (const HugeVariant& arg : {HugeVariant(), HugeVariant(""), HugeVariant(std::vector<uint8_t>())}) {
        EXPECT_EQ(call("hash256", {arg}).toData(), std::vector<uint8_t>(h256.begin(), h256.end()));
        EXPECT_EQ(call("hash160", {arg}).toData(), std::vector<uint8_t>(h160.begin(), h160.end()));
    }
}

TEST(Builtins, DecodersRefuseBadText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"decbase58", "not a base58 string"}, {"decbase58str", "not a base58 string"},
        {"decbase58check", "not a base58check string"}, {"decbase58checkstr", "not a base58check string"},
        {"decbase64", "not a base64 string"}, {"decbase64str", "not a base64 string"}};
    for (const auto& c : cases) {
        try {
            call(c.first, {HugeVariant("0OIl!!")});
            ADD_FAILURE() << c.first;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.second);
        }
    }
    // A valid base58 text whose check does not match.
    EXPECT_THROW(call("decbase58check", {HugeVariant("3yZe7d")}), std::runtime_error);
}

}  // namespace
