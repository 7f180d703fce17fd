// The run stack and the environment's table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XScriptData.h"
#include "XScriptEnv.h"
#include "XScriptRunStack.h"
#include "script_test_util.h"

using namespace huge;
using scripttest::reportOf;

namespace {

// Pointers and references into the stack must stay valid while it grows and shrinks within the
// capacity given at construction, so the test keeps the address of slot 0 and compares it after
// filling all five slots.
TEST(RunStack, SlotsGrowAndShrinkWithoutMoving)
{
    XScriptRunStack s(5);
    s.push(HugeVariant(1));
    const HugeVariant* first = &s.at(0);
    for (int i = 0; i < 4; ++i)
        s.push_null();
    EXPECT_EQ(&s.at(0), first);
    EXPECT_EQ(s.size(), 5u);

    s.resize(5);
    EXPECT_EQ(s.size(), 5u);
    s.resize(2);
    EXPECT_EQ(s.size(), 2u);
    s.at(2);  // an index equal to the count appends one slot
    EXPECT_EQ(s.size(), 3u);
    EXPECT_TRUE(s.at(2).isNull());
    // peek counts down from the top, starting at 1: with three slots, peek(1) is index 2 and
    // peek(3) is index 0, while a depth of 0 gives a null pointer instead of a report.
    EXPECT_EQ(s.peek(0), nullptr);
    EXPECT_EQ(s.peek(1), &s.at(2));
    EXPECT_EQ(s.peek(3), &s.at(0));
    s.resize(0);
    EXPECT_EQ(s.size(), 0u);
    // Emptying the stack keeps its storage, so the next push lands at the same address as the very
    // first one.
    EXPECT_EQ(&s.push_null(), first);
}

TEST(RunStack, GrowingPastTheReservationIsRefused)
{
    XScriptRunStack s(2);
    s.push_null();
    s.push_null();
    const HugeVariant* first = &s.at(0);
    // Both slots are taken, so each call asks for more than the stack can give: a third slot, a
    // larger reservation, or a depth below the bottom. They run in turn on the same stack, so each
    // refusal must leave the size and slot addresses intact for the next.
    const std::vector<std::function<void()>> grows = {
        [&] { s.push_null(); }, [&] { s.at(2); }, [&] { s.resize(9); }, [&] { s.setMaxStack(50); },
        [&] { s.peek(3); }};
    for (const auto& grow : grows) {
        auto e = reportOf(grow);
        ASSERT_FALSE(e.items().empty());
        EXPECT_EQ(e.items()[0].type(), "XScriptRunStack");
        EXPECT_EQ(s.size(), 2u);
        EXPECT_EQ(&s.at(0), first);
    }
    s.resize(0);
    EXPECT_FALSE(reportOf([&] { s.pop(); }).items().empty());
}

TEST(RunStack, PushingReferencesAndCopies)
{
    XScriptRunStack s(6);
    HugeVariant& var = s.push(HugeVariant(5));
    HugeVariant ref(&var);

    // The cast selects the overload that copies, which follows the reference and stores the 5 it
    // finds there.
    s.push(static_cast<const HugeVariant&>(ref));  // a copy of the value
    EXPECT_FALSE(s.at(1).isRef());
    s.push_ref_(ref);  // a reference to the same variable
    EXPECT_EQ(s.at(2).refTarget(), &var);
    // Assigning to a slot that holds a reference writes through it: var becomes 8, while the copy
    // in slot 1 keeps 5.
    s.at(2) = HugeVariant(8);
    EXPECT_EQ(var.toString(), "8");
    EXPECT_EQ(s.at(1).toString(), "5");

    HugeVariant moved(&var);
    s.push(std::move(moved));  // taking a reference over keeps it one
    EXPECT_EQ(s.at(3).refTarget(), &var);

    HugeVariant& nullVar = s.push_null();
    // Without the cast the temporary would be taken over as a reference, like moved above; as a
    // const reference it is copied, and the copy of a null target is null.
    s.push(static_cast<const HugeVariant&>(HugeVariant(&nullVar)));
    EXPECT_TRUE(s.at(5).isNull());

    // All six slots are in use by now, yet the single report is about the argument not being a
    // reference, and nothing is added.
    auto e = reportOf([&] { s.push_ref_(HugeVariant(3)); });
    ASSERT_EQ(e.items().size(), 1u);
    EXPECT_EQ(e.mess(), "This is not a refred var");
    EXPECT_EQ(e.getExtendString("varType"), "HugeInteger");
    EXPECT_EQ(s.size(), 6u);
}

// ---- the environment ---------------------------------------------------------

XScriptExtendData plainName(const std::string& name)
{
    od_extend rec;
    rec.name = name;
    return encodeExtend(rec);
}

// getExtend folds the name to lower case before searching. A hit gives a reference to the table's
// own entry, so all three spellings share one target; a miss gives the name as text in its
// original spelling.
TEST(ScriptEnv, NamesAreLookedUpInLowerCase)
{
    XScriptEnv_base env;
    HugeVariant* sin = env.getVar("sin");
    ASSERT_NE(sin, nullptr);
    for (const char* spelling : {"SIN", "Sin", "sin"}) {
        XScriptExtendData d = plainName(spelling);
        HugeVariant v = env.getExtend(d);
        EXPECT_TRUE(v.isRef()) << spelling;
        EXPECT_EQ(v.refTarget(), sin) << spelling;
    }
    XScriptExtendData hello = plainName("Hello");
    HugeVariant text = env.getExtend(hello);
    EXPECT_EQ(text.typeId(), VT_STRING);
    EXPECT_EQ(text.toString(), "Hello");
    EXPECT_EQ(env.getVar("Hello"), nullptr);
}

TEST(ScriptEnv, OtherTagsGiveNull)
{
    XScriptEnv_base env;
    // Each of these payloads must end in a null value; an exception from getExtend would fail the
    // test.
    const std::vector<std::vector<uint8_t>> payloads = {{}, {0, 1, 0, 'a'}, {2, 1, 0, 's'}, {1, 9, 0, 's'}, {1}};
    for (const auto& bytes : payloads) {
        XScriptExtendData d(bytes);
        EXPECT_TRUE(env.getExtend(d).isNull());
    }
}

TEST(ScriptEnv, SetGetAndRemoveUseTheNameAsGiven)
{
    XScriptEnv_base env;
    env.setVar("printLine_test", HugeVariant(4));
    ASSERT_NE(env.getVar("printLine_test"), nullptr);
    EXPECT_EQ(env.getVar("printLine_test")->toString(), "4");
    XScriptExtendData d = plainName("printLine_test");
    EXPECT_EQ(env.getExtend(d).typeId(), VT_STRING);  // scripts look up "printline_test"
    env.removeVar("printLine_test");
    // Removing a name that is already gone does nothing.
    env.removeVar("printLine_test");
    EXPECT_EQ(env.getVar("printLine_test"), nullptr);
}

TEST(ScriptEnv, TheTableHoldsTheBuiltinsAndTheTruthValues)
{
    XScriptEnv_base env;
    // The names are in lower case because script lookups are folded to it. Even pi and e are
    // stored as functions, not as numbers.
    for (const char* name : {"print", "printline", "exp", "log", "sin", "atanh", "max", "min", "pi", "e",
                             "randprime", "ln", "rand_int", "rand_bigint", "mod", "int", "float", "imag", "time",
                             "gcd", "lcm", "abs", "sqrt", "hash256", "hash160", "base58", "base58check",
                             "decbase58", "decbase58str", "decbase58check", "decbase58checkstr", "base64",
                             "decbase64", "decbase64str"}) {
        HugeVariant* v = env.getVar(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->typeId(), VT_FUNC) << name;
    }
    EXPECT_EQ(env.getVar("i")->typeId(), VT_IMAG);
    EXPECT_EQ(env.getVar("true")->typeId(), VT_BOOL);
    EXPECT_FALSE(env.getVar("true")->isZero());
    EXPECT_TRUE(env.getVar("false")->isZero());
    // Two functions of the same type still compare unequal when they are different functions.
    EXPECT_FALSE(*env.getVar("sin") == *env.getVar("cos"));
}

}  // namespace
