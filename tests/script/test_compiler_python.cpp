// Integer expressions against Python. Python parses each text with this
// language's precedence table (every binary operator grouping to the left,
// "%" above "*" and "/", prefix minus below "**") and evaluates it with
// truncating division; the compiled code is stepped here by a small integer
// machine (straight-line code: moves, pushes, pops and arithmetic) and must
// give the same value. So the test checks what the compiler decides: the
// order of operations and the slots it keeps values in.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "python_ref.h"
#include "HugeVariant.h"
#include "compiler_test_util.h"

namespace {

// Runs the program's instructions on 64-bit integers. Returns false for an
// instruction outside the straight-line integer subset.
bool stepProgram(huge::XScript& script, int64_t& result, std::string& why)
{
    using namespace huge;
    // One vector backs both slot operand kinds: od_stackvar and od_stack index it from the bottom.
    // It grows only through pushes, so a slot read or written before its push is out of range and
    // fails the run.
    std::vector<int64_t> stack;
    int64_t ax = 0;
    // Once false it stays false. The text in why is set for an unsupported operand or instruction,
    // but stays empty for a bad slot or a zero divisor.
    bool ok = true;
    auto value = [&](const prog_od& od) -> int64_t {
        if (od.kind == OD_AX)
            return ax;
        if (const auto* v = std::get_if<od_stackvar>(&od.value))
            return v->slot < stack.size() ? stack[v->slot] : (ok = false, 0);
        if (const auto* v = std::get_if<od_stack>(&od.value))
            return v->slot < stack.size() ? stack[v->slot] : (ok = false, 0);
        if (od.kind == OD_INT)
            return od.toInt64();
        ok = false;
        why = "operand " + od.valueText();
        return 0;
    };
    // A move can write only ax or a slot that is already on the stack; it never makes a new one,
    // and a constant as destination fails.
    auto store = [&](const prog_od& od, int64_t v) {
        if (od.kind == OD_AX)
            ax = v;
        else if (const auto* s = std::get_if<od_stackvar>(&od.value))
            s->slot < stack.size() ? void(stack[s->slot] = v) : void(ok = false);
        else if (const auto* t = std::get_if<od_stack>(&od.value))
            t->slot < stack.size() ? void(stack[t->slot] = v) : void(ok = false);
        else
            ok = false;
    };
    // The callback returns nothing and so cannot end the walk; after a failure it ignores each
    // remaining instruction, which keeps the first reason in why.
    script.decodeTo([&](xop_type op, const std::vector<prog_od>& ods) {
        if (!ok)
            return;
        switch (op) {
        case OP_PUSH: stack.push_back(value(ods[0])); break;
        // The operand is the height to cut back to, not a number of entries to drop: with three
        // entries, POPTO 1 leaves only slot 0.
        case OP_POPTO: stack.resize(static_cast<size_t>(ods[0].toInt64())); break;
        case OP_MOV: store(ods[0], value(ods[1])); break;
        // Arithmetic leaves its result in ax, overwriting the previous one. Both operands are read
        // before the assignment, so ax may itself be an operand.
        case OP_NEG: ax = -value(ods[0]); break;
        case OP_ADD: ax = value(ods[0]) + value(ods[1]); break;
        case OP_DEC: ax = value(ods[0]) - value(ods[1]); break;
        case OP_MUL: ax = value(ods[0]) * value(ods[1]); break;
        // C++ division truncates towards zero, as the reference does by hand: -7 / 2 gives -3 and
        // -7 % 2 gives -1, where Python's own operators would give -4 and 1.
        case OP_DIV: { int64_t b = value(ods[1]); ax = b ? value(ods[0]) / b : (ok = false, 0); break; }
        case OP_PERCENT: { int64_t b = value(ods[1]); ax = b ? value(ods[0]) % b : (ok = false, 0); break; }
        case OP_POW: {
            const int64_t b = value(ods[0]);
            const int64_t e = value(ods[1]);
            int64_t r = 1;
            // A negative exponent would leave 1 here, but the reference skips exponents below 0 or
            // above 64, so such texts are not stepped.
            for (int64_t i = 0; i < e; ++i)
                r *= b;
            ax = r;
            break;
        }
        default:
            ok = false;
            why = "instruction " + xopName(op);
        }
    });
    // The value of the last statement is expected in ax, not on top of the stack.
    result = ax;
    return ok;
}

// The right operand is parsed at its operator's own level, and only a strictly higher one
// continues it, so equal operators group to the left: 2 ** 3 ** 2 is 8 ** 2 = 64. Prefix minus
// parses at 253, just below the powers, so -2 ** 2 is -4. Results beyond 2 ** 62 are skipped,
// which keeps compared values within int64_t. A skipped text still prints a line, so output and
// input lines stay paired.
const char* const kPythonReference = R"PY(
import sys
PREC = {'**': 254, '^': 254, '%': 250, '*': 249, '/': 249, '+': 248, '-': 248}
LIMIT = 2 ** 62

class Skip(Exception):
    pass

def tokens(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif c.isdigit():
            j = i
            while j < len(text) and text[j].isdigit():
                j += 1
            out.append(int(text[i:j])); i = j
        elif c.isalpha():
            out.append(c); i += 1
        elif text.startswith('**', i):
            out.append('**'); i += 2
        else:
            out.append(c); i += 1
    return out

def check(v):
    if abs(v) > LIMIT:
        raise Skip()
    return v

def apply(op, a, b):
    if op in ('**', '^'):
        if b < 0 or b > 64:
            raise Skip()
        return check(a ** b)
    if op in ('/', '%'):
        if b == 0:
            raise Skip()
        q = abs(a) // abs(b)
        if (a < 0) != (b < 0):
            q = -q
        return q if op == '/' else a - q * b
    return check({'+': a + b, '-': a - b, '*': a * b}[op])

def evaluate(text, env):
    toks = tokens(text)
    pos = [0]
    def peek():
        return toks[pos[0]] if pos[0] < len(toks) else None
    def take():
        t = peek(); pos[0] += 1; return t
    def operand():
        t = take()
        if t == '(':
            v = expr(2)
            assert take() == ')'
            return v
        if t == '-':
            return check(-expr(253, prefix=True))
        if isinstance(t, int):
            return t
        return env[t]
    def expr(level, prefix=False):
        v = operand()
        while peek() in PREC and PREC[peek()] > level:
            op = take()
            v = apply(op, v, expr(PREC[op]))
        return v
    return expr(2)

env = {'a': 7, 'b': -3, 'c': 12}
for line in sys.stdin.read().splitlines():
    try:
        print(evaluate(line, env))
    except Skip:
        print('skip')
)PY";

// Each parenthesis lowers depth, which bounds the recursion. With afterPower set the result is a
// single operand without a leading minus.
std::string randomExpression(std::mt19937& rng, int depth, bool afterPower = false)
{
    const char* ops[] = {"+", "-", "*", "/", "%", "**", "^"};
    auto operand = [&](bool power) -> std::string {
        const unsigned pick = rng() % 10;
        if (depth > 0 && pick < 3)
            return "(" + randomExpression(rng, depth - 1) + ")";
        // The nested call has depth 0 and afterPower set, so the minus stands before a bare
        // variable or number. No exponent starts with a bare minus, though a parenthesised one or
        // b can still be negative.
        if (pick < 5 && !power)
            return "-" + randomExpression(rng, 0, true);
        if (pick < 7)
            return std::string(1, "abc"[rng() % 3]);
        return std::to_string(rng() % 13);
    };
    if (afterPower)
        return operand(true);
    std::string s = operand(false);
    const int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i) {
        const char* op = ops[rng() % 7];
        // For "*" op[1] is the terminating null, so only "**" and "^" count as powers.
        const bool power = op[0] == '^' || op[1] == '*';
        s += std::string(" ") + op + " " + operand(power);
    }
    return s;
}

TEST(ScriptCompilerPython, IntegerExpressionsMatchPython)
{
    std::vector<std::string> texts = {
        "1 + 2 * 3", "-2 ** 2", "(-2) ** 2", "7 % 4 * 2", "2 * 7 % 4", "-7 / 2", "-7 % 2", "7 % -3",
        "2 ** 3 ** 2", "2 ^ 3 * 2", "a - b - c", "a / b * c", "100 / 7 % 3", "- -a", "-a ** 2 + b",
    };
    // The fixed seed gives the same 400 texts on each run, so a failure can be repeated.
    std::mt19937 rng(7120);
    for (int i = 0; i < 400; ++i)
        texts.push_back(randomExpression(rng, 2));

    std::string script = kPythonReference;
    script += "\n";
    std::ostringstream input;
    for (const std::string& t : texts)
        input << t << "\n";
    // The expressions reach Python on its standard input.
    std::istringstream expected(pyref::run(script, input.str()));

    int compared = 0;
    // The expected line is read before anything can skip the text; otherwise later texts would be
    // compared with the wrong results.
    for (const std::string& t : texts) {
        std::string want;
        std::getline(expected, want);
        if (want == "skip")
            continue;
        // These values must equal env in the Python text. Being variables, they also make the
        // compiler read operands from slots.
        const std::string text = "var a = 7; var b = -3; var c = 12; " + t;
        huge::XScript script(text);
        try {
            script.compile();
        } catch (const xstd::XExceptionItems& e) {
            // A text that fails to compile is reported and the rest still run, whereas an
            // instruction the stepper cannot handle ends the test.
            ADD_FAILURE() << t << ": " << e.toString();
            continue;
        }
        int64_t got = 0;
        std::string why;
        ASSERT_TRUE(stepProgram(script, got, why)) << t << ": " << why;
        EXPECT_EQ(std::to_string(got), want) << t << "\n" << scripttest::listing(script);
        // The interpreter agrees on the same program.
        EXPECT_EQ(script.run(nullptr).toString(), want) << t;
        ++compared;
    }
    // Guards against a run in which every text was skipped and nothing was checked.
    EXPECT_GT(compared, 0);
}

}  // namespace
