// Every built-in function, every method name and every operator over the
// special values of each number kind (zeros of each precision, +-1, +-i,
// +-1 +-i, -1 as a complex value, tiny and huge exponents, sizes at the
// limit) and of the other kinds (times at the ends of their range, texts,
// data, functions), one value and two at a time: each call gives a value or an error
// report with a message, never a crash, a sanitizer finding or an exception
// of another type. The built-ins come from the environment's table, so a
// new one is covered when it is registered, and the method names come from
// the engine's one list of them (the range's too; tests/cell runs them on
// range values). A call that runs past its time
// is stopped by the stop request and ends as "calculation cancelled".
//
// The values themselves are checked elsewhere against mpmath, MPFR and
// Python (the complex powers of numbers on an axis at distance 1 in
// tests/number/test_imag_fn.cpp, the range edges of the powers and the
// trigonometric functions in tests/number/test_float_fn_cases.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "HugeMethodList.h"
#include "HugeVariant.h"
#include "XCancel.h"
#include "XException.h"
#include "XScript.h"
#include "XScriptEnv.h"
#include "stop_request.h"

namespace {

using huge::HugeVariant;

HugeVariant run(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr);
}

// A special value: the script text that makes it, and whether it is so
// large that only a few partners are tried with it.
struct Special
{
    const char* text;
    bool heavy;
};

const Special kSpecials[] = {
    // integers
    {"0", false},
    {"1", false},
    {"-1", false},
    {"2", false},
    {"2 ** 31", false},
    {"-(2 ** 31)", false},
    {"2 ** 32 + 1", false},
    {"2 ** 64", false},
    {"-(2 ** 64 - 1)", false},
    {"2 ** (64 * 20798) - 1", true},
    // floats
    {"0.0", false},
    {"0.0.asPrec(3)", false},
    {"-(0.0.asPrec(3))", false},
    {"1.0", false},
    {"-1.0", false},
    {"0.5", false},
    {"1.0.asPrec(3) / 3", false},
    {"2.0 ** 40", false},
    {"-(2.0 ** 40)", false},
    {"float(1) << -2147483000", false},
    {"float(1) << 2147483000", false},
    {"-(float(1) << 2147483000)", false},
    {"1.0.asPrec(20799) / 3", true},
    // complex values
    {"imag(0, 0)", false},
    {"imag(0.0.asPrec(3), 0)", false},
    {"imag(1, 0)", false},
    {"imag(-1, 0)", false},
    {"i", false},
    {"-i", false},
    {"imag(1, 1)", false},
    {"imag(1, -1)", false},
    {"imag(-1, 1)", false},
    {"imag(-1, -1)", false},
    {"imag(0, 0.5)", false},
    {"imag(2.0, 1.0)", false},
    {"imag(float(1) << -2147483000, float(1) << -2147483000)", false},
    {"imag(float(1) << 2147483000, 1)", false},
    {"imag(0, -(float(1) << 2147483000))", false},
    {"imag(1.0.asPrec(20799) / 3, 1)", true},
    // modular numbers
    {"mod(0, 7)", false},
    {"mod(1, 7)", false},
    {"mod(-1, 7)", false},
    {"mod(3, 2 ** 127 - 1)", false},
    {"mod(0, 1)", false},
    // other kinds beside the numbers: times at the ends of their range
    // (whatever the zone), texts, data, a function and a closure
    {"true", false},
    {"\"\"", false},
    {"\"-1.5\"", false},
    {"\"abc\"", false},
    {"time(2024, 5, 6, 7, 8, 9)", false},
    {"time(1970, 1, 1)", false},
    {"time(31197, 9, 1)", false},
    {"time(-27258, 5, 1)", false},
    {"\"abc\".data", false},
    {"\"\".data", false},
    {"var nothing; nothing", false},
    {"hash256(\"\")", false},
    {"sin", false},
    {"[x] x", false},
};

// The second arguments of the built-ins and the methods (the operators take
// every pair): one or two of each kind, and the ends of the range.
const char* const kSecond[] = {
    "0",    "1",     "-1",       "2 ** 64",     "0.0",           "0.0.asPrec(3)",          "-1.0",     "0.5",
    "i",    "imag(-1, 0)",       "imag(1, -1)", "imag(0, 0)",    "float(1) << 2147483000", "float(1) << -2147483000",
    "mod(1, 7)", "\"\"",
};

// The partners of a value at the size limit in the two-value calls: the
// operators take each, the built-ins the first.
const char* const kLightPartners[] = {"i", "-1", "0.5"};

// Every method name of the value kinds (the engine's one list of them): a
// kind without the method reports that, which is a clear error like any other.
const std::vector<std::string>& methods() { return huge::HugeMethodList::all(); }

// Factoring a number of hundreds of bits is slow by nature; the stop
// request ends it, and the table skips it for a large value to keep its time.
bool factors(const std::string& method)
{
    return method == "factors" || method == "euler" || method == "order" || method == "primeRoot" ||
           method == "factorial";
}

using Binary = std::function<HugeVariant(const HugeVariant&, const HugeVariant&)>;
using Unary = std::function<HugeVariant(const HugeVariant&)>;

struct BinaryOp
{
    const char* name;
    Binary op;
};

HugeVariant truth(bool b) { return HugeVariant(b); }

const BinaryOp kBinaryOps[] = {
    {"+", [](const HugeVariant& a, const HugeVariant& b) { return a + b; }},
    {"-", [](const HugeVariant& a, const HugeVariant& b) { return a - b; }},
    {"*", [](const HugeVariant& a, const HugeVariant& b) { return a * b; }},
    {"/", [](const HugeVariant& a, const HugeVariant& b) { return a / b; }},
    {"%", [](const HugeVariant& a, const HugeVariant& b) { return a % b; }},
    {"**", [](const HugeVariant& a, const HugeVariant& b) { return a.pow(b); }},
    {"|", [](const HugeVariant& a, const HugeVariant& b) { return a | b; }},
    {"&", [](const HugeVariant& a, const HugeVariant& b) { return a & b; }},
    {"^", [](const HugeVariant& a, const HugeVariant& b) { return a.bitXor(b); }},
    {">>", [](const HugeVariant& a, const HugeVariant& b) { return a >> b; }},
    {"<<", [](const HugeVariant& a, const HugeVariant& b) { return a << b; }},
    {"==", [](const HugeVariant& a, const HugeVariant& b) { return truth(a == b); }},
    {"!=", [](const HugeVariant& a, const HugeVariant& b) { return truth(a != b); }},
    {"<", [](const HugeVariant& a, const HugeVariant& b) { return truth(a < b); }},
    {">", [](const HugeVariant& a, const HugeVariant& b) { return truth(a > b); }},
    {"<=", [](const HugeVariant& a, const HugeVariant& b) { return truth(a <= b); }},
    {">=", [](const HugeVariant& a, const HugeVariant& b) { return truth(a >= b); }},
    {"+=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c += b; return c; }},
    {"-=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c -= b; return c; }},
    {"*=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c *= b; return c; }},
    {"/=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c /= b; return c; }},
    {"%=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c %= b; return c; }},
    {"**=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c ^= b; return c; }},
    {">>=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c >>= b; return c; }},
    {"<<=", [](const HugeVariant& a, const HugeVariant& b) { HugeVariant c = a.copy(); c <<= b; return c; }},
};

const std::pair<const char*, Unary> kUnaryOps[] = {
    {"-", [](const HugeVariant& a) { return a.neg(); }},
    {"~", [](const HugeVariant& a) { return a.bitNot(); }},
    {"text", [](const HugeVariant& a) { return HugeVariant(a.toString()); }},
};

// Runs one call under a stop request by time (the hook turns every
// XCancel::kPollMillis), shows its value as text, and fails the test for
// anything but a value or an error report with a message.
class Table : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { huge::XScriptEnv_base::initVars(); }

    void TearDown() override
    {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    }

    // Returns false for the report of a kind without the method, which
    // names it before any argument is read.
    bool check(const std::string& what, const std::function<HugeVariant()>& call, bool text = true)
    {
        StopAtTurn stop(text ? kTurns : kShortTurns);
        try {
            const HugeVariant value = call();
            if (text)
                (void)value.toString();
            ++values;
        } catch (const xstd::XExceptionItems& report) {
            EXPECT_FALSE(report.toString().empty()) << what;
            ++errors;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()), "") << what;
            ++errors;
            return std::string(e.what()).find(" is not suport ") == std::string::npos;
        } catch (...) {
            ADD_FAILURE() << what << ": an exception of an unknown type";
        }
        return true;
    }

    // The values of texts, made by the interpreter.
    template <class List, class Text>
    static std::vector<HugeVariant> made(const List& list, Text text)
    {
        std::vector<HugeVariant> out;
        for (const auto& item : list) {
            try {
                out.push_back(run(text(item)));
            } catch (const std::exception& e) {
                ADD_FAILURE() << text(item) << " does not make a value: " << e.what();
                out.emplace_back();
            }
        }
        return out;
    }
    static std::vector<HugeVariant> specials()
    {
        return made(kSpecials, [](const Special& s) { return s.text; });
    }
    static std::vector<HugeVariant> seconds()
    {
        return made(kSecond, [](const char* t) { return t; });
    }

    // Turns of the hook a call may take: about 60 ms, and 20 ms for one at
    // the size limit, whose text is not formed (the one-value calls form it).
    static constexpr int kTurns = 4;
    static constexpr int kShortTurns = 2;
    int values = 0;
    int errors = 0;
};

// A built-in answers an argument with a value or an error, never with
// nothing (the empty value: no kind at all; an empty text or data it
// computed is a value). Only max, min, gcd and lcm hand an argument back as
// it is (the earlier of equals, one argument's gcd), so they give nothing
// back for an empty argument.
void expectSomething(const std::string& name, const HugeVariant* args, int n, const HugeVariant& result,
                     const std::string& what)
{
    if (result.kind() != nullptr)
        return;
    const bool handsBack = name == "max" || name == "min" || name == "gcd" || name == "lcm";
    bool emptyArgument = false;
    for (int i = 0; i < n; ++i)
        emptyArgument = emptyArgument || args[i].isNull();
    EXPECT_TRUE(handsBack && emptyArgument) << what << " gives an empty value";
}

std::vector<std::pair<std::string, HugeVariant>> builtins()
{
    std::vector<std::pair<std::string, HugeVariant>> out;
    for (const auto& [name, value] : huge::XScriptEnv_base::vars) {
        const std::string n(name.c_str());
        // printing writes its arguments and nothing else
        if (value.typeId() == huge::VT_FUNC && n != "print" && n != "printline")
            out.emplace_back(n, value);
    }
    return out;
}

TEST_F(Table, EveryBuiltinGivesAValueOrAnError)
{
    const std::vector<HugeVariant> v = specials(), second = seconds();
    const auto fns = builtins();
    ASSERT_FALSE(fns.empty());
    const size_t n = v.size();
    for (const auto& entry : fns) {
        // Named copies: a lambda cannot capture a structured binding before C++20.
        const std::string& name = entry.first;
        const auto& fn = entry.second;
        check(name + "()", [&, f = fn] { return f.exec(nullptr, 0); });
        for (size_t a = 0; a < n; ++a) {
            const std::string one = name + "(" + kSpecials[a].text + ")";
            check(one, [&, f = fn] {
                HugeVariant r = f.exec(&v[a], 1);
                expectSomething(name, &v[a], 1, r, one);
                return r;
            });
            if (kSpecials[a].heavy)
                continue;  // below, with the light partners
            for (size_t b = 0; b < second.size(); ++b) {
                const HugeVariant args[2] = {v[a], second[b]};
                const std::string two = name + "(" + kSpecials[a].text + ", " + kSecond[b] + ")";
                check(two, [&, f = fn] {
                    HugeVariant r = f.exec(args, 2);
                    expectSomething(name, args, 2, r, two);
                    return r;
                });
            }
        }
    }
    EXPECT_GT(values, 0);
    EXPECT_GT(errors, 0);
}

TEST_F(Table, EveryMethodGivesAValueOrAnError)
{
    const std::vector<HugeVariant> v = specials(), second = seconds();
    const size_t n = v.size();
    ASSERT_TRUE(std::count(methods().begin(), methods().end(), "microseconds") &&
                std::count(methods().begin(), methods().end(), "height"));
    for (const std::string& method : methods()) {
        for (size_t a = 0; a < n; ++a) {
            if (kSpecials[a].heavy && factors(method))
                continue;
            const std::string on = std::string(kSpecials[a].text) + "." + method;
            const bool known = check(on + "()", [&] { return v[a].callMethod(method, nullptr, 0); });
            if (kSpecials[a].heavy || !known)
                continue;
            for (size_t b = 0; b < second.size(); ++b)
                check(on + "(" + kSecond[b] + ")", [&] { return v[a].callMethod(method, &second[b], 1); });
        }
    }
}

TEST_F(Table, EveryOperatorGivesAValueOrAnError)
{
    const std::vector<HugeVariant> v = specials();
    const size_t n = v.size();
    for (size_t a = 0; a < n; ++a) {
        for (const auto& [name, op] : kUnaryOps)
            check(std::string(name) + "(" + kSpecials[a].text + ")", [&, f = op] { return f(v[a]); });
        for (size_t b = 0; b < n; ++b) {
            if (kSpecials[a].heavy || kSpecials[b].heavy)
                continue;
            for (const BinaryOp& op : kBinaryOps) {
                check(std::string("(") + kSpecials[a].text + ") " + op.name + " (" + kSpecials[b].text + ")",
                      [&] { return op.op(v[a], v[b]); });
            }
        }
    }
}

// The values at the size limit, with a few light partners on either side.
TEST_F(Table, ValuesAtTheSizeLimitWithLightPartners)
{
    const std::vector<HugeVariant> v = specials();
    const std::vector<HugeVariant> partners = made(kLightPartners, [](const char* t) { return t; });
    const auto fns = builtins();
    for (size_t a = 0; a < v.size(); ++a) {
        if (!kSpecials[a].heavy)
            continue;
        for (size_t k = 0; k < partners.size(); ++k) {
            const std::string x = kSpecials[a].text, y = kLightPartners[k];
            for (int order = 0; order < 2; ++order) {
                const HugeVariant& l = order == 0 ? v[a] : partners[k];
                const HugeVariant& r = order == 0 ? partners[k] : v[a];
                const std::string lt = order == 0 ? x : y, rt = order == 0 ? y : x;
                for (const BinaryOp& op : kBinaryOps)
                    check("(" + lt + ") " + op.name + " (" + rt + ")", [&] { return op.op(l, r); }, false);
                const HugeVariant args[2] = {l, r};
                for (size_t f = 0; k == 0 && f < fns.size(); ++f) {
                    const HugeVariant& fn = fns[f].second;
                    check(fns[f].first + "(" + lt + ", " + rt + ")", [&] { return fn.exec(args, 2); }, false);
                }
            }
        }
    }
}

}  // namespace
