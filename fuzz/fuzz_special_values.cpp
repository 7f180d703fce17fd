// Random expressions over the special values of the number kinds (zeros of
// each precision, +-1, +-i, +-1 +-i, tiny and huge exponents, sizes at the
// limit) and of times, texts and data, built from the input bytes out of
// the built-in functions, the methods of the engine's list and the
// operators, compiled and run: each gives a value or an error report, never
// a crash or a sanitizer finding. A calculation that runs past its time is
// stopped as the user would stop it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeInteger.h"
#include "HugeMethodList.h"
#include "HugeVariant.h"
#include "XException.h"
#include "XScript.h"
#include "XScriptEnv.h"
#include "fuzz_bounds.h"

namespace {

const char* const kValues[] = {
    "0", "1", "-1", "2", "3", "2 ** 31", "-(2 ** 31)", "2 ** 32 + 1", "2 ** 64", "-(2 ** 63)",
    "2 ** (64 * 20798) - 1", "0.0", "0.0.asPrec(3)", "-(0.0.asPrec(3))", "1.0", "-1.0", "0.5", "-0.5",
    "1.0.asPrec(3) / 3", "2.0 ** 40", "-(2.0 ** 40)", "float(1) << -2147483000", "float(1) << 2147483000",
    "float(1) << -715827882", "float(1) << 715827882", "-(float(1) << 2147483000)", "1.0.asPrec(20799) / 3",
    "imag(0, 0)", "imag(0.0.asPrec(3), 0)", "imag(1, 0)", "imag(-1, 0)", "i", "-i", "imag(1, 1)",
    "imag(1, -1)", "imag(-1, 1)", "imag(-1, -1)", "imag(0, 0.5)", "imag(0, 2)", "imag(2.0, 1.0)",
    "imag(float(1) << -2147483000, 1)", "imag(float(1) << 2147483000, 1)", "mod(0, 7)", "mod(1, 7)",
    "mod(-1, 7)", "mod(3, 2 ** 127 - 1)", "mod(0, 1)", "true", "\"\"", "\"-1.5\"", "\"abc\"",
    "time(2024, 5, 6, 7, 8, 9)", "time(31197, 9, 1)", "time(-27258, 5, 1)", "\"abc\".data", "hash256(\"\")",
};

const char* const kBinary[] = {"+", "-", "*", "/", "%", "**", "|", "&", "^", ">>", "<<",
                               "==", "!=", "<", ">", "<=", ">="};
// The operators that have an assignment form (x += y).
const char* const kAssigning[] = {"+", "-", "*", "/", "%", "**", "|", "&", "^", ">>", "<<"};
const char* const kUnary[] = {"-", "~", "!"};
// The method names: the engine's one list of them, every kind's.
const std::vector<std::string>& methodNames() { return huge::HugeMethodList::all(); }

// The built-ins of the environment's table, printing left out.
std::vector<std::string> builtinNames()
{
    huge::XScriptEnv_base::initVars();
    std::vector<std::string> out;
    for (const auto& [name, value] : huge::XScriptEnv_base::vars) {
        const std::string n(name.c_str());
        if (value.typeId() == huge::VT_FUNC && n != "print" && n != "printline")
            out.push_back(n);
    }
    return out;
}

// Reads choices from the input bytes; past their end every choice is 0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t pick(size_t n)
    {
        const size_t b = m_at < m_size ? m_data[m_at] : 0;
        ++m_at;
        return b % n;
    }
    bool done() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

template <size_t N>
const char* choose(Bytes& in, const char* const (&list)[N])
{
    return list[in.pick(N)];
}

// The choices are read in the order of the text (left operand, operator,
// right operand), each into a variable of its own.
std::string expression(Bytes& in, const std::vector<std::string>& builtins, int depth)
{
    const size_t shape = depth <= 0 || in.done() ? 0 : in.pick(5);
    switch (shape) {
    case 1: {
        const std::string left = expression(in, builtins, depth - 1);
        const std::string op = choose(in, kBinary);
        const std::string right = expression(in, builtins, depth - 1);
        return "(" + left + ") " + op + " (" + right + ")";
    }
    case 2: {
        const std::string op = choose(in, kUnary);
        return op + "(" + expression(in, builtins, depth - 1) + ")";
    }
    case 3: {
        std::string text = builtins[in.pick(builtins.size())] + "(";
        const size_t args = in.pick(3);
        for (size_t k = 0; k < args; ++k)
            text += (k ? ", " : "") + expression(in, builtins, depth - 1);
        return text + ")";
    }
    case 4: {
        const std::string on = expression(in, builtins, depth - 1);
        const std::string method = methodNames()[in.pick(methodNames().size())];
        const std::string arg = in.pick(2) ? expression(in, builtins, depth - 1) : std::string();
        return "(" + on + ")." + method + "(" + arg + ")";
    }
    default:
        return choose(in, kValues);
    }
}

// A number of thousands of limbs, whose decimal text takes a quadratic
// conversion of seconds in this build: the one-value texts of the tests
// form it, here it would leave time for little else.
bool longNumber(const huge::HugeVariant& value)
{
    constexpr int64_t kLong = 1000;
    switch (value.typeId()) {
    case huge::VT_INT: return static_cast<int64_t>(value.asInt_().size()) > kLong;
    case huge::VT_FLOAT: return value.asFloat_().precision() > kLong;
    case huge::VT_IMAG:
        return value.asImag_().re.precision() > kLong || value.asImag_().im.precision() > kLong;
    default: return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> builtins = builtinNames();
    Bytes in(data, size);
    std::string text = expression(in, builtins, 4);
    if (in.pick(4) == 1) {
        // the same through an assignment operator on a variable
        const std::string op = choose(in, kAssigning);
        text = "var x = " + text + "; x " + op + "= (" + expression(in, builtins, 3) + "); x";
    }
    huge::XDebugInfo debug(text);
    huge::XScript script(text);
    try {
        script.compile(&debug);
    } catch (const xstd::XExceptionItems& report) {
        // an assignment operator the language lacks (x === y) is refused
        (void)report.toString();
        return 0;
    }
    try {
        // a call at the size limit may run long: the stop ends it
        fuzzbounds::StopAfter stop(std::chrono::milliseconds(250));
        huge::HugeVariant value = script.run(nullptr);
        if (!longNumber(value))
            fuzzbounds::showValue(value);
    } catch (const xstd::XExceptionItems& report) {
        (void)report.toString();
    }
    return 0;
}
