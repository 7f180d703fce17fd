// The interpreter over small programs written with the bytecode writer.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "HugeInteger.h"
#include "HugeVariant.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"
#include "python_ref.h"
#include "script_test_util.h"

using namespace huge;
using scripttest::Prog;
using scripttest::reportOf;

namespace {

// The environment and the runner are locals that end before the caller sees the value, so the
// result has to stand on its own. Globals reach further: tests below set a name through one
// environment and read it here through another, which is why they remove or restore what they
// wrote.
HugeVariant runProg(const Prog& p)
{
    XScriptEnv_base env;
    XScriptRunner r(p.bytes, env);
    return r.run();
}

TEST(Runner, AddOneAndTwoGivesThree)
{
    Prog p;
    p.op(OP_ADD).i(1).i(2);
    HugeVariant v = runProg(p);
    EXPECT_EQ(v.typeId(), VT_INT);
    EXPECT_EQ(v.toString(), "3");
    EXPECT_FALSE(v.isRef());
}

// Every two-operand instruction on large integers against Python's integers.
TEST(Runner, BinaryInstructionsMatchPython)
{
    struct Case { xop_type op; const char* py; };
    const Case cases[] = {
        {OP_ADD, "a+b"}, {OP_DEC, "a-b"}, {OP_MUL, "a*b"}, {OP_DIV, "a//b"}, {OP_PERCENT, "a%b"},
        {OP_BIT_AND, "a&b"}, {OP_BIT_OR, "a|b"}, {OP_BIT_XOR, "a^b"}, {OP_BIT_SHL, "a<<b"}, {OP_BIT_SHR, "a>>b"},
        {OP_EQU, "a==b"}, {OP_NOTEQU, "a!=b"}, {OP_LESS, "a<b"}, {OP_GREAT, "a>b"}, {OP_LESSEQU, "a<=b"},
        {OP_GREATEQU, "a>=b"},
    };
    HugeInteger a;
    a.fromString("1361129467683753853853498429728060500145");  // 2^130 + 987654321
    // Both operands are positive, so Python's flooring // and % agree with truncating division; a
    // negative operand would make the two differ.
    const int64_t b = 77;
    std::string script = "a=(1<<130)+987654321\nb=77\n";
    for (const Case& c : cases)
        script += std::string("v=") + c.py + "\nprint(str(v).lower() if isinstance(v,bool) else v)\n";
    // Python prints one line per case in table order. The loop below must walk the same table in
    // the same order, because each getline is paired with its case by position alone.
    std::istringstream want(pyref::run(script));
    for (const Case& c : cases) {
        Prog p;
        p.op(c.op).big(a).i(b);
        std::string expected;
        std::getline(want, expected);
        const HugeVariant v = runProg(p);
        // Booleans are spelled out from isZero() to match Python's True and False, which the
        // script prints in lower case.
        const std::string got = v.typeId() == VT_BOOL ? (v.isZero() ? "false" : "true") : v.toString();
        EXPECT_EQ(got, expected) << xopName(c.op);
    }
}

TEST(Runner, ProgramsTooShortAreNotScripts)
{
    // A program starts with a two-byte stack size, so zero bytes and one byte are the lengths that
    // cannot hold even the header.
    for (size_t n : {0, 1}) {
        std::vector<uint8_t> bytes(n, 0);
        XScriptEnv_base env;
        // Construction alone must fail. Since run() is not reached, the report holds a single
        // item, without the "ScriptRuntime Error" item that a failing run adds.
        auto e = reportOf([&] { XScriptRunner r(bytes, env); });
        ASSERT_EQ(e.items().size(), 1u);
        EXPECT_EQ(e.items()[0].type(), "scriptRuntime");
        EXPECT_EQ(e.mess(), "Not a script");
        EXPECT_EQ(e.getExtendInt("progSize"), static_cast<int64_t>(n));
    }
    // A header with no instructions is a valid program: nothing writes the result, so it stays
    // null.
    Prog empty;
    EXPECT_TRUE(runProg(empty).isNull());
}

TEST(Runner, UnknownInstructionIsReportedWithItsPosition)
{
    Prog p;
    p.op(OP_ADD).i(1).i(2);
    const int32_t at = p.here();
    p.raw(50);
    auto e = reportOf([&] { runProg(p); });
    ASSERT_EQ(e.items().size(), 2u);
    EXPECT_EQ(e.items()[0].mess(), "Unrecognized operation instruction 'UNKNOWN'");
    EXPECT_EQ(e.items()[0].getExtendString("operator"), "UNKNOWN");
    // The position is taken after the opcode byte has been read, hence one past the place where
    // that byte sits.
    EXPECT_EQ(e.items()[0].getExtendInt("progPos"), at + 1);
    EXPECT_EQ(e.items()[1].type(), "scriptRunner");
    EXPECT_EQ(e.items()[1].mess(), "ScriptRuntime Error");
    EXPECT_EQ(e.items()[1].getExtendInt("progPos"), at + 1);
}

// Malformed programs end in a report; none reads outside the bytes.
TEST(Runner, MalformedProgramsEndInReports)
{
    std::vector<std::vector<uint8_t>> programs;
    {   // an integer operand cut short
        Prog p; p.op(OP_ADD).i(1).i(1234567);
        // The value 1234567 needs at least three bytes, so dropping the last two cuts into the
        // operand itself and leaves the instruction before it intact.
        p.bytes.resize(p.bytes.size() - 2);
        programs.push_back(p.bytes);
    }
    {   // an instruction without its operands
        Prog p; p.op(OP_MOV);
        programs.push_back(p.bytes);
    }
    {   // an operand kind that does not exist, and a kind byte 0
        Prog p; p.op(OP_NEG).raw(14);
        programs.push_back(p.bytes);
        // A zero where an operand kind belongs must be reported, although a zero in opcode
        // position ends a program quietly. The valid ADD behind it must not turn the failure into
        // a result.
        Prog q; q.op(OP_NEG).raw(0).op(OP_ADD).i(1).i(1);
        programs.push_back(q.bytes);
    }
    {   // a negative jump target
        Prog p; p.op(OP_JMP).off(-5);
        programs.push_back(p.bytes);
    }
    {   // a slot beyond the frame's reservation
        Prog p(2); p.op(OP_MOV).slot(1000).i(1);
        programs.push_back(p.bytes);
    }
    {   // a closure variable index beyond the closure's variables, inside a call
        Prog p(4);
        // The jump carries control past the body to the MOV that makes the closure. Its target is
        // unknown until the body is written, so a placeholder goes in first and is patched
        // afterwards.
        p.op(OP_JMP); const int32_t j = p.here(); p.off(0);
        p.op(OP_CLOSURE_BEGIN).off(0);
        const int32_t start = p.here();
        p.op(OP_MOV).ax().cvar(3).op(OP_RETURN).op(OP_CLOSURE_END);
        p.patch(j, p.here());
        // The empty list captures nothing, so cvar(3) in the body has no variable to name. The
        // fault shows when EXEC runs the body, not when the closure is made.
        p.op(OP_MOV).slot(0).closure(static_cast<uint32_t>(start), 1, 0, {});
        p.op(OP_EXEC).slot(0).i(0);
        programs.push_back(p.bytes);
    }
    {   // POP on an empty stack, and more arguments than slots
        Prog p; p.op(OP_POP);
        programs.push_back(p.bytes);
        // EXEC is told of three arguments while nothing has been pushed.
        Prog q; q.op(OP_EXEC).name("sin").i(3);
        programs.push_back(q.bytes);
    }
    {   // a negative stack size in the header
        std::vector<uint8_t> b = {0xff, 0xff, OP_PUSH_NULL};
        programs.push_back(b);
    }
    for (size_t k = 0; k < programs.size(); ++k) {
        XScriptEnv_base env;
        auto e = reportOf([&] { XScriptRunner r(programs[k], env); r.run(); });
        // The wording is left open here; what matters is that each program ends in a report
        // instead of a value. The index tells which program failed the check.
        EXPECT_FALSE(e.items().empty()) << "program " << k;
    }
}

TEST(Runner, EndsAtOpcodeZeroAndAtJumpsPastTheEnd)
{
    Prog p;
    // The zero opcode stops the run with 1 + 1 still in ax; had the second ADD run, the result
    // would be 10.
    p.op(OP_ADD).i(1).i(1).raw(0).op(OP_ADD).i(5).i(5);
    EXPECT_EQ(runProg(p).toString(), "2");

    Prog q;
    q.op(OP_ADD).i(2).i(2).op(OP_JMP);
    const int32_t j = q.here();
    q.off(0).op(OP_ADD).i(9).i(9);
    // The target equals the program's length, one past the last byte. Such a jump ends the run
    // normally, keeping 4 from the first ADD instead of 18 from the skipped one.
    q.patch(j, static_cast<int32_t>(q.bytes.size()));
    EXPECT_EQ(runProg(q).toString(), "4");
}

// sum = 0; i = 1; while (i <= n) { sum += i; i += 1 }
TEST(Runner, LoopWithConditionalJumps)
{
    const int64_t n = 100;
    Prog p(3);
    p.op(OP_MOV).var(0).i(0).op(OP_MOV).var(1).i(1);
    const int32_t top = p.here();
    // The comparison leaves its result in ax, and the conditional jump reads it from there, so no
    // instruction that writes ax may come between them.
    p.op(OP_LESSEQU).var(1).i(n).op(OP_JMP_FALSE).ax();
    const int32_t exit = p.here();
    p.off(0);
    p.op(OP_ADD_TO).var(0).var(1).op(OP_ADD_TO).var(1).i(1).op(OP_JMP).off(top);
    p.patch(exit, p.here());
    // On leaving the loop ax holds the false of the last comparison, so the sum has to be moved
    // there to become the result: 5050 for n = 100.
    p.op(OP_MOV).ax().var(0);
    EXPECT_EQ(runProg(p).toString(), std::to_string(n * (n + 1) / 2));
}

TEST(Runner, TruthNamesAreBooleans)
{
    for (bool value : {false, true}) {
        // if (value) ax = 1 else ax = 2
        Prog p;
        // The two names differ in case as well as in value. For "false" the jump is taken and ax
        // becomes 2; for "TRUE" control falls through, sets 1 and returns before the second MOV.
        p.op(OP_JMP_FALSE).name(value ? "TRUE" : "false");
        const int32_t j = p.here();
        p.off(0).op(OP_MOV).ax().i(1).op(OP_RETURN);
        p.patch(j, p.here());
        p.op(OP_MOV).ax().i(2);
        EXPECT_EQ(runProg(p).toString(), value ? "1" : "2");
    }
}

TEST(Runner, MovCopiesAndRefAliases)
{
    // a = 1; b = a; a = 5; ax = b  -> 1
    Prog p;
    p.op(OP_MOV).var(0).i(1).op(OP_MOV).var(1).var(0).op(OP_MOV).var(0).i(5).op(OP_MOV).ax().var(1);
    EXPECT_EQ(runProg(p).toString(), "1");

    // REF a, b; a = 7; ax = b + 0  -> 7
    Prog q;
    // Variable 1 starts at 3 and is not written directly again. The 7 can reach it just through
    // the reference, so a REF that copied would give 3.
    q.op(OP_MOV).var(1).i(3).op(OP_REF).var(0).var(1).op(OP_MOV).var(0).i(7).op(OP_ADD).var(1).i(0);
    EXPECT_EQ(runProg(q).toString(), "7");
}

TEST(Runner, ReferenceFailuresNameTheOperation)
{
    struct Case { const char* mess; const Prog* prog; };
    Prog literalDest; literalDest.op(OP_REF).i(4).var(0);
    // The destination is given a text first, so the failing REF has a known value to put in its
    // report; the check after the loop looks for that "x".
    Prog literalSource; literalSource.op(OP_MOV).var(0).s("x").op(OP_REF).var(0).i(4);
    Prog pushRef; pushRef.op(OP_PUSH_REF).i(4);
    const Case cases[] = {
        {"Can't asign a refvalue to a const var", &literalDest},
        {"Can't reference to a const var", &literalSource},
        {"This is not a refred value", &pushRef},
    };
    for (const Case& c : cases) {
        auto e = reportOf([&] { runProg(*c.prog); });
        ASSERT_EQ(e.items().size(), 2u) << c.mess;
        EXPECT_EQ(e.items()[0].mess(), c.mess);
        EXPECT_EQ(e.items()[0].getExtendString("operate"), "OP_PUSH_REF");
        // The failing instruction is the last one and its operands have been read by then, so the
        // reported position is the program's full length.
        EXPECT_EQ(e.items()[0].getExtendInt("progPos"), static_cast<int64_t>(c.prog->bytes.size()));
        EXPECT_EQ(e.items()[1].mess(), "ScriptRuntime Error");
    }
    Prog p; p.op(OP_MOV).var(0).s("x").op(OP_REF).var(0).i(4);
    EXPECT_EQ(reportOf([&] { runProg(p); }).items()[0].getExtendString("value"), "x");
}

TEST(Runner, StandardErrorsBecomeReportsWithThePosition)
{
    Prog p;
    p.op(OP_NEG).s("text");
    auto e = reportOf([&] { runProg(p); });
    // An error raised as a standard exception becomes one item that carries both message and
    // position. Failures that start as reports, as in the tests above, gain a second item from the
    // run instead.
    ASSERT_EQ(e.items().size(), 1u);
    EXPECT_EQ(e.items()[0].type(), "scriptRunner");
    EXPECT_NE(e.items()[0].mess().find(" is not suport "), std::string::npos);
    EXPECT_EQ(e.items()[0].getExtendInt("progPos"), static_cast<int64_t>(p.bytes.size()));
}

TEST(Runner, NullCalleesAndMissingModulusContextsAreReported)
{
    // Variable 0 is never assigned in this program or the next, so the callee and the object of
    // the method call are null.
    Prog nullCall; nullCall.op(OP_EXEC).var(0).i(0);
    Prog nullMethod; nullMethod.op(OP_INVOKE).var(0).s("nothing").i(0);
    // The second number of modint names the slot that supplies the modulus. Here slot 1 holds the
    // plain integer 9, which is not a modulus context; in the next program slot 3 was never
    // filled.
    Prog noContext; noContext.op(OP_MOV).var(1).i(9).op(OP_ADD).modint(5, 1).i(1);
    Prog noSlot; noSlot.op(OP_ADD).modint(5, 3).i(1);
    for (const Prog* p : {&nullCall, &nullMethod, &noContext, &noSlot}) {
        auto e = reportOf([&] { runProg(*p); });
        EXPECT_FALSE(e.items().empty());
    }
    EXPECT_NE(reportOf([&] { runProg(nullCall); }).items()[0].mess().find("null is not suport exec()"),
              std::string::npos);
}

TEST(Runner, ModularLiteralsShareTheContextModulus)
{
    // m = modulus 7; ax = 5 (mod m) + 4  -> 2
    Prog p(2);
    // The plain 4 is taken into the modulus of the other operand: 5 + 4 = 9, and 9 mod 7 = 2. The
    // result keeps the modular kind.
    p.op(OP_MODELER).slot(0).i(7).op(OP_ADD).modint(5, 0).i(4);
    const HugeVariant v = runProg(p);
    EXPECT_EQ(v.typeId(), VT_MOD);
    EXPECT_EQ(v.toHugeInteger().toString(), "2");
}

TEST(Runner, ResultNeverRefersToADeadSlot)
{
    // REF ax, slot 0 with slot 0 = 7: the run hands out 7 itself.
    Prog p;
    // Slot 0 goes away with the run, so run() has to replace the reference in ax by the value it
    // points to before returning.
    p.op(OP_MOV).var(0).i(7).op(OP_REF).ax().var(0);
    const HugeVariant v = runProg(p);
    EXPECT_FALSE(v.isRef());
    EXPECT_EQ(v.toString(), "7");
}

TEST(Runner, BindingAGlobalToASlotStoresItsValue)
{
    XScriptEnv_base env;
    env.setVar("keep_bound", HugeVariant());
    Prog p;
    // The last MOV tells a stored value from a live binding: if the global still followed slot 0,
    // it would read 1 instead of 41.
    p.op(OP_MOV).var(0).i(41).op(OP_REF).name("keep_bound").var(0).op(OP_MOV).var(0).i(1);
    { XScriptRunner r(p.bytes, env); r.run(); }
    HugeVariant* g = env.getVar("keep_bound");
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->isRef());
    EXPECT_EQ(g->toString(), "41");
    // Globals outlive this environment, so the name is removed to keep later tests from finding
    // it.
    env.removeVar("keep_bound");
}

TEST(Runner, AssigningToABuiltinNameReplacesItForLaterScripts)
{
    XScriptEnv_base env;
    // The copy is taken before the script overwrites the entry. Without putting it back at the
    // end, later tests in this process would find 3 in place of the function.
    const HugeVariant saved(*env.getVar("atanh"));
    Prog p; p.op(OP_MOV).name("ATANH").i(3);
    runProg(p);
    // The write used upper case and this read uses lower case, in a separate run with its own
    // environment, so the test also holds global lookup to ignoring case.
    Prog q; q.op(OP_ADD).name("atanh").i(0);
    EXPECT_EQ(runProg(q).toString(), "3");
    *env.getVar("atanh") = saved;
}

TEST(Runner, UnknownNamesReadAsTheirOwnText)
{
    // The MOV overwrites the sum, so the ADD is checked just for ending without a report. "Hello"
    // names nothing known and comes back with its capitals kept.
    Prog p; p.op(OP_ADD).name("").s("").op(OP_MOV).ax().name("Hello");
    EXPECT_EQ(runProg(p).toString(), "Hello");
}

// ---- closures ---------------------------------------------------------------

// JMP over; CLOSURE_BEGIN params; body; RETURN; CLOSURE_END. Returns the body start.
template <class Body>
int32_t closureLiteral(Prog& p, int params, Body body)
{
    p.op(OP_JMP);
    const int32_t j = p.here();
    p.off(0).op(OP_CLOSURE_BEGIN).off(params);
    // The start lies behind CLOSURE_BEGIN and its parameter count, at the first instruction of the
    // body. Callers hand this offset to closure(), so it must be taken before the body is written.
    const int32_t start = p.here();
    body(p);
    p.op(OP_RETURN).op(OP_CLOSURE_END);
    p.patch(j, p.here());
    return start;
}

TEST(Runner, ClosuresCaptureCopiesWhenMade)
{
    // k = 10; f = [x] x + k; k = 20; ax = f(1)  -> 11
    Prog p(4);
    p.op(OP_MOV).var(0).i(10);
    // Inside the body var(0) is the first slot of the call's own frame, here the argument x, while
    // cvar(0) is the first captured variable.
    const int32_t start = closureLiteral(p, 1, [](Prog& b) { b.op(OP_ADD).var(0).cvar(0); });
    // After the start come the slots the body needs, its parameter count, and the list of the
    // maker's slots to capture, here slot 0 holding k.
    p.op(OP_MOV).var(1).closure(static_cast<uint32_t>(start), 1, 1, {0});
    p.op(OP_MOV).var(0).i(20);
    // The call adds 1 to the captured 10. A capture by reference would see the later k = 20 and
    // give 21. POPTO then drops the argument slot and leaves ax alone.
    p.op(OP_PUSH).i(1).op(OP_EXEC).var(1).i(1).op(OP_POPTO).i(2);
    EXPECT_EQ(runProg(p).toString(), "11");
}

TEST(Runner, ClosureVariablesPersistInTheValueAndNotInCopies)
{
    // c = 0; f = [] { c += 1; c }; g = f (a copy); f(); ax = f() + g() * 100
    Prog p(6);
    p.op(OP_MOV).var(0).i(0);
    const int32_t start = closureLiteral(p, 0, [](Prog& b) {
        b.op(OP_ADD_TO).cvar(0).i(1).op(OP_MOV).ax().cvar(0);
    });
    p.op(OP_MOV).var(1).closure(static_cast<uint32_t>(start), 0, 0, {0});
    // The copy is made before any call, so both closures start with their own c = 0.
    p.op(OP_MOV).var(2).var(1);
    p.op(OP_EXEC).var(1).i(0);
    // The second call of f gives 2, saved in variable 3 because the next call overwrites ax.
    p.op(OP_EXEC).var(1).i(0).op(OP_MOV).var(3).ax();
    // The copy counts from its own zero and gives 1, so the result is 1 * 100 + 2 = 102. A counter
    // shared with f would stand at 3 here and give 302.
    p.op(OP_EXEC).var(2).i(0).op(OP_MUL).ax().i(100).op(OP_ADD).ax().var(3);
    EXPECT_EQ(runProg(p).toString(), "102");
}

TEST(Runner, ReferenceArgumentsReachTheCallersVariable)
{
    // a = 1; f = [p] { p = 9 }; f(&a); ax = a + argument slot  -> 9
    Prog p(4);
    p.op(OP_MOV).var(0).i(1);
    // The parameter slot holds a reference to the caller's variable, so this plain MOV writes
    // through it. With PUSH in place of PUSH_REF, a would stay 1.
    const int32_t start = closureLiteral(p, 1, [](Prog& b) { b.op(OP_MOV).var(0).i(9); });
    p.op(OP_MOV).var(1).closure(static_cast<uint32_t>(start), 1, 1, {});
    p.op(OP_PUSH_REF).var(0).op(OP_EXEC).var(1).i(1);
    // The argument slot (2) is null after the call: a reference left there would give 18.
    p.op(OP_ADD).var(0).var(2).op(OP_POPTO).i(2);
    EXPECT_EQ(runProg(p).toString(), "9");
}

TEST(Runner, AClosureOutlivesItsProgramAndEnvironment)
{
    HugeVariant f;
    {
        // k = 5; ax = [x] x * k
        Prog p(2);
        p.op(OP_MOV).var(0).i(5);
        const int32_t start = closureLiteral(p, 1, [](Prog& b) { b.op(OP_MUL).var(0).cvar(0); });
        p.op(OP_MOV).ax().closure(static_cast<uint32_t>(start), 1, 1, {0});
        // The bytes and the environment live on the heap inside this block so that both are really
        // gone before f is called. The closure must therefore keep whatever it needs of them
        // itself.
        auto program = std::make_unique<std::vector<uint8_t>>(p.bytes);
        auto env = std::make_unique<XScriptEnv_base>();
        XScriptRunner r(*program, *env);
        f = r.run();
        // Overwrite the bytes before they go, so a closure still reading them would fail.
        std::fill(program->begin(), program->end(), 0xEE);
    }
    ASSERT_TRUE(f.isClosure());
    // The call comes straight from C++, with no runner set up by the caller: 6 times the captured
    // 5 gives 30.
    std::vector<HugeVariant> args{HugeVariant(6)};
    EXPECT_EQ(f.exec(args.data(), 1).toString(), "30");
}

TEST(Runner, AClosureStoredInAGlobalIsCallableLater)
{
    XScriptEnv_base env;
    env.setVar("stored_fn", HugeVariant());
    {
        Prog p(1);
        const int32_t start = closureLiteral(p, 1, [](Prog& b) { b.op(OP_ADD).var(0).i(100); });
        p.op(OP_MOV).name("stored_fn").closure(static_cast<uint32_t>(start), 1, 1, {});
        // The closure is made from a copy of the bytes that ends with this block, so the later
        // call cannot lean on the program that created it.
        std::vector<uint8_t> program = p.bytes;
        XScriptRunner r(program, env);
        r.run();
    }
    Prog call(2);
    // A different program in a different environment finds the closure by name, spelled in another
    // case, and gets 1 + 100.
    call.op(OP_PUSH).i(1).op(OP_EXEC).name("Stored_Fn").i(1);
    EXPECT_EQ(runProg(call).toString(), "101");
    env.removeVar("stored_fn");
}

TEST(Runner, AClosureReturningItsOwnSlotHandsOutTheValue)
{
    // f = [] { v = 8; REF ax, v }; ax = f() + 1  -> 9
    Prog p(2);
    // The body returns a reference to its own slot, which ends with the call. The value 8 has to
    // be taken out first, or the caller's + 1 would read a dead slot.
    const int32_t start = closureLiteral(p, 0, [](Prog& b) { b.op(OP_MOV).var(0).i(8).op(OP_REF).ax().var(0); });
    p.op(OP_MOV).var(0).closure(static_cast<uint32_t>(start), 1, 0, {});
    p.op(OP_EXEC).var(0).i(0).op(OP_ADD).ax().i(1);
    EXPECT_EQ(runProg(p).toString(), "9");
}

TEST(Runner, ClosureFailuresCarryOneItemPerRun)
{
    // inner = [] mod(5); outer = [] inner(); outer()
    XScriptEnv_base env;
    env.setVar("inner_fn", HugeVariant());
    Prog p(2);
    // Pushing one argument for a function that wants two makes the failure start in the innermost
    // call.
    const int32_t inner = closureLiteral(p, 0, [](Prog& b) { b.op(OP_PUSH).i(5).op(OP_EXEC).name("mod").i(1); });
    const int32_t outer = closureLiteral(p, 0, [](Prog& b) { b.op(OP_EXEC).name("inner_fn").i(0); });
    p.op(OP_MOV).name("inner_fn").closure(static_cast<uint32_t>(inner), 2, 0, {});
    p.op(OP_MOV).var(0).closure(static_cast<uint32_t>(outer), 2, 0, {});
    p.op(OP_EXEC).var(0).i(0);
    auto e = reportOf([&] { XScriptRunner r(p.bytes, env); r.run(); });
    // The first item is the failure itself; then the inner closure, the outer closure and the main
    // program each add one as the error passes through, innermost first.
    ASSERT_EQ(e.items().size(), 4u);
    EXPECT_EQ(e.items()[0].mess(), "mod(value,modeleter) function need two args! ");
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ(e.items()[k].mess(), "ScriptRuntime Error");
    // The last item comes from the main program, whose EXEC was its final instruction, so its
    // position is the length of the bytes.
    EXPECT_EQ(e.items()[3].getExtendInt("progPos"), static_cast<int64_t>(p.bytes.size()));
    env.removeVar("inner_fn");
}

TEST(Runner, EndlessRecursionEndsInAReport)
{
    XScriptEnv_base env;
    env.setVar("again_fn", HugeVariant());
    Prog p(1);
    // The body looks itself up through the global at each call and has no exit, so the nesting
    // limit is what ends it.
    const int32_t start = closureLiteral(p, 0, [](Prog& b) { b.op(OP_EXEC).name("again_fn").i(0); });
    p.op(OP_MOV).name("again_fn").closure(static_cast<uint32_t>(start), 1, 0, {});
    p.op(OP_EXEC).name("again_fn").i(0);
    auto e = reportOf([&] { XScriptRunner r(p.bytes, env); r.run(); });
    ASSERT_FALSE(e.items().empty());
    // Just the first item is compared, since the number of items behind it depends on how deep the
    // calls went.
    EXPECT_EQ(e.items()[0].mess(), "Closure calls nested too deeply");
    env.removeVar("again_fn");
}

TEST(Runner, ClosureValuesAreTrueAndShowTheirVariables)
{
    Prog p(2);
    p.op(OP_MOV).var(0).i(1).op(OP_MOV).var(1).s("a");
    const int32_t start = closureLiteral(p, 0, [](Prog&) {});
    p.op(OP_MOV).ax().closure(static_cast<uint32_t>(start), 0, 0, {0, 1});
    const HugeVariant f = runProg(p);
    EXPECT_FALSE(f.isZero());
    EXPECT_EQ(f.typeId(), VT_CLOSURE);
    const std::string text = f.toString();
    // The text before the list is left unchecked. The variables appear in capture order, slot 0
    // and then slot 1.
    EXPECT_EQ(text.substr(text.find("closureVars: [")), "closureVars: [1, a]");
}

}  // namespace
