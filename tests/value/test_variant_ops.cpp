// Operators of the value handle: promotion by type id, operand order, the
// null-left rules and the compound forms. A probe kind records which kind
// ran an operation and in what order it received the operands.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HugeInteger.h"
#include "XTime.h"
#include "HugeVariant.h"
#include "value_test_util.h"

using huge::HugeVariant;

namespace {

// Holds the last logged call only, as each entry overwrites the one before. Tests clear it first,
// so that an empty log proves that no logging slot ran.
std::string g_log;

// A kind with a chosen type id and name that logs every two-operand call as
// "runner.op(left,right)" and answers with a string naming itself.
class Probe : public huge::HugeVar
{
public:
    // The id may be any number, since promotion compares ids only. The null flag drives both
    // isNull and isZero, which makes a probe null-acting whatever its id.
    Probe(int id, const xstd::XString& name, bool null = false) : m_id(id), m_name(name), m_null(null) {}
    huge::EHugeVarType typeId() const override { return static_cast<huge::EHugeVarType>(m_id); }
    xstd::XString typeName() const override { return m_name; }
    bool isNull() const override { return m_null; }
    bool isZero() const override { return m_null; }
    // Passes on all three fields, so a copied probe still reports the same name. The null-left
    // tests rely on this when they expect "R" from a copy of the right operand.
    HugeVariant copy() const override { return HugeVariant::make<Probe>(m_id, m_name, m_null); }
    xstd::XString toString() const override { return m_name; }

    void add(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "add", a, b); }
    void sub(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "sub", a, b); }
    void mul(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "mul", a, b); }
    void div(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "div", a, b); }
    void per(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "per", a, b); }
    void pow(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "pow", a, b); }
    void bitOr(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "or", a, b); }
    void bitAnd(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "and", a, b); }
    void bitXor(HugeVariant& r, const HugeVariant& a, const HugeVariant& b) const override { record(r, "xor", a, b); }
    // A shift slot receives only the count, so the count is logged in both places: S >>= C gives
    // "S.shr(C,C)".
    void shr(HugeVariant& r, const HugeVariant& c) const override { record(r, "shr", c, c); }
    void shl(HugeVariant& r, const HugeVariant& c) const override { record(r, "shl", c, c); }
    // Negation and bitNot answer with a text but leave g_log alone. That is why null - R can yield
    // "R.neg" in a test that also expects an empty log.
    void neg(HugeVariant& r) const override { r = HugeVariant(m_name + ".neg"); }
    void bitNot(HugeVariant& r) const override { r = HugeVariant(m_name + ".not"); }
    bool equ(const HugeVariant& a, const HugeVariant& b) const override { return cmp("equ", a, b); }
    bool greate(const HugeVariant& a, const HugeVariant& b) const override { return cmp("gt", a, b); }
    bool greate_equ(const HugeVariant& a, const HugeVariant& b) const override { return cmp("ge", a, b); }
    bool less(const HugeVariant& a, const HugeVariant& b) const override { return cmp("lt", a, b); }
    bool less_equ(const HugeVariant& a, const HugeVariant& b) const override { return cmp("le", a, b); }

private:
    // A null handle has no kind object to ask for a name, so it is written as "-"; calling
    // typeName through it would dereference a null pointer.
    static std::string nameOf(const HugeVariant& v) { return v.kind() ? std::string(v.kind()->typeName()) : "-"; }
    void record(HugeVariant& r, const char* op, const HugeVariant& a, const HugeVariant& b) const
    {
        // The text is built before r is assigned. Should r be the same handle as an operand,
        // assigning first would lose that operand's name.
        g_log = m_name + "." + op + "(" + nameOf(a) + "," + nameOf(b) + ")";
        r = HugeVariant(g_log);
    }
    bool cmp(const char* op, const HugeVariant& a, const HugeVariant& b) const
    {
        g_log = m_name + "." + op + "(" + nameOf(a) + "," + nameOf(b) + ")";
        // Each comparison answers true, so a false from != can only come from the handle negating
        // the slot's answer.
        return true;
    }

    int m_id;
    // Serves as the kind name, as the runner's label in the log and as the probe's text form.
    xstd::XString m_name;
    bool m_null;
};

HugeVariant probe(int id, const char* name, bool null = false) { return HugeVariant::make<Probe>(id, name, null); }

}  // namespace

// Runs every operator on every pair of ids. The log must show both which kind ran and that the
// operands kept their written order.
TEST(VariantOps, TheKindWithTheHigherIdRunsWithOperandsInOrder)
{
    struct Case
    {
        int l, r;
        const char* runner;
    };
    // The higher id wins and a tie goes to the left: {2, 7} runs R, {7, 2} runs L, {3, 3} runs L.
    const Case cases[] = {
        {1, 2, "R"}, {2, 1, "L"}, {3, 3, "L"}, {7, 2, "L"}, {2, 7, "R"}, {13, 9, "L"}, {8, 10, "R"}, {0, 0, "L"},
    };
    typedef std::function<void(const HugeVariant&, const HugeVariant&)> Op;
    // The label is the name of the slot expected to run, not of the operator. So != appears as
    // "equ", since it uses the same slot and negates the answer.
    const std::pair<const char*, Op> ops[] = {
        {"add", [](const HugeVariant& a, const HugeVariant& b) { a + b; }},
        {"sub", [](const HugeVariant& a, const HugeVariant& b) { a - b; }},
        {"mul", [](const HugeVariant& a, const HugeVariant& b) { a * b; }},
        {"div", [](const HugeVariant& a, const HugeVariant& b) { a / b; }},
        {"per", [](const HugeVariant& a, const HugeVariant& b) { a % b; }},
        {"pow", [](const HugeVariant& a, const HugeVariant& b) { a.pow(b); }},
        {"or", [](const HugeVariant& a, const HugeVariant& b) { a | b; }},
        {"and", [](const HugeVariant& a, const HugeVariant& b) { a & b; }},
        {"xor", [](const HugeVariant& a, const HugeVariant& b) { a.bitXor(b); }},
        {"equ", [](const HugeVariant& a, const HugeVariant& b) { (void)(a == b); }},
        {"equ", [](const HugeVariant& a, const HugeVariant& b) { (void)(a != b); }},
        {"gt", [](const HugeVariant& a, const HugeVariant& b) { (void)(a > b); }},
        {"ge", [](const HugeVariant& a, const HugeVariant& b) { (void)(a >= b); }},
        {"lt", [](const HugeVariant& a, const HugeVariant& b) { (void)(a < b); }},
        {"le", [](const HugeVariant& a, const HugeVariant& b) { (void)(a <= b); }},
    };
    for (const Case& c : cases) {
        // A left probe of id 0 would be null-acting only if its isNull held.
        const HugeVariant l = probe(c.l, "L"), r = probe(c.r, "R");
        for (const auto& op : ops) {
            // Without this, an operator that ran no slot could pass on the entry left by the one
            // before it.
            g_log.clear();
            op.second(l, r);
            // For ids 2 and 7, l - r must log "R.sub(L,R)": the right kind runs but still receives
            // L first. Swapped operands would turn the result into R minus L.
            EXPECT_EQ(g_log, std::string(c.runner) + "." + op.first + "(L,R)") << c.l << " vs " << c.r;
        }
    }
    // Comparisons return the slot's answer; != negates it.
    const HugeVariant a = probe(2, "L"), b = probe(2, "R");
    // Both probes have id 2, so the left kind runs its equ, which answers true.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
}

TEST(VariantOps, ShiftsAndUnaryRunOnTheLeftKind)
{
    // The count has the higher id, 9 against 1, and would win in a two-operand operation.
    const HugeVariant l = probe(1, "L"), count = probe(9, "C");
    EXPECT_EQ((l >> count).toString(), "L.shr(C,C)") << "the count never chooses the kind";
    EXPECT_EQ((l << count).toString(), "L.shl(C,C)");
    EXPECT_EQ(l.neg().toString(), "L.neg");
    EXPECT_EQ(l.bitNot().toString(), "L.not");
}

// A null-acting left operand: fixed answers, no slot runs.
TEST(VariantOps, NullLeftRules)
{
    const HugeVariant r = probe(4, "R");
    // Three ways to act as null. The last has id 5, above the 4 of R, so its slots would run if
    // the ids were compared before the null test.
    const HugeVariant lefts[] = {HugeVariant(), HugeVariant(""), probe(5, "E", true)};
    for (const HugeVariant& l : lefts) {
        g_log.clear();
        EXPECT_EQ((l + r).toString(), "R") << "a copy of the right operand";
        // Null counts as zero here, so the right operand comes back negated by its own kind.
        EXPECT_EQ((l - r).toString(), "R.neg");
        EXPECT_EQ((l | r).toString(), "R");
        EXPECT_EQ(l.bitXor(r).toString(), "R");
        // The results must be handles without any kind, which is stricter than isNull(): an empty
        // string value also acts as null but has a kind.
        for (const HugeVariant& x : {l * r, l / r, l % r, l.pow(r), l & r, l >> r, l << r, l.neg(), l.bitNot()})
            EXPECT_EQ(x.kind(), nullptr);
        EXPECT_EQ(g_log, "") << "no slot ran";
    }
    // Null minus null is null; null plus an empty value is null.
    EXPECT_EQ((HugeVariant() - HugeVariant()).kind(), nullptr);
    // The right operand is null-acting too, so the sum is a bare null handle and the string kind
    // is lost.
    EXPECT_EQ((HugeVariant() + HugeVariant("")).kind(), nullptr);
    EXPECT_EQ((HugeVariant("") + HugeVariant("abc")).toString(), "abc");
}

TEST(VariantOps, NullLeftComparisons)
{
    const HugeVariant null, zero(0.0), one(1.0), empty(""), t(true), f(false);
    struct Case
    {
        const HugeVariant* r;
        // The expected answer of ==, and one shared answer for >= and <=.
        bool eq, ge;
    };
    // Equality asks whether the right side is zero, but >= and <= ask whether it acts as null. So
    // null == 0.0 holds while null >= 0.0 does not, and neither ordering can be derived from ==.
    const Case cases[] = {
        {&null, true, true}, {&zero, true, false}, {&one, false, false},
        {&empty, true, true}, {&t, false, false}, {&f, true, false},
    };
    for (const HugeVariant& l : {null, HugeVariant("")}) {
        for (const Case& c : cases) {
            EXPECT_EQ(l == *c.r, c.eq) << c.r->toString();
            EXPECT_EQ(l != *c.r, !c.eq);
            EXPECT_EQ(l >= *c.r, c.ge);
            EXPECT_EQ(l <= *c.r, c.ge);
            // Strict comparisons with null on the left are false for every row. Against 1.0, then,
            // only != is true, so null has no place in a sorted order of numbers.
            EXPECT_FALSE(l > *c.r);
            EXPECT_FALSE(l < *c.r);
        }
    }
    const HugeVariant fn([](const HugeVariant*, int) { return HugeVariant(); });
    // Equality falls to the right side's zero test, and a function value is not zero.
    EXPECT_FALSE(null == fn);
    EXPECT_TRUE(null != fn);
}

TEST(VariantOps, CompoundForms)
{
    // The kind of the higher id runs; the result replaces the left operand.
    HugeVariant x = probe(2, "L");
    x += probe(5, "R");
    EXPECT_EQ(x.toString(), "R.add(L,R)");
    // x now holds the text answer of the first operation, so it needs a fresh probe before the
    // next one.
    x = probe(5, "L");
    x -= probe(2, "R");
    EXPECT_EQ(x.toString(), "L.sub(L,R)");
    // No null-left rule: a null left operand is passed to the right kind.
    const struct
    {
        std::function<void(HugeVariant&, const HugeVariant&)> op;
        // The slot that must run. Note that ^= is expected to reach pow: it raises to a power,
        // while exclusive or goes through bitXor.
        const char* name;
    } ops[] = {
        {[](HugeVariant& a, const HugeVariant& b) { a += b; }, "add"},
        {[](HugeVariant& a, const HugeVariant& b) { a -= b; }, "sub"},
        {[](HugeVariant& a, const HugeVariant& b) { a *= b; }, "mul"},
        {[](HugeVariant& a, const HugeVariant& b) { a /= b; }, "div"},
        {[](HugeVariant& a, const HugeVariant& b) { a %= b; }, "per"},
        {[](HugeVariant& a, const HugeVariant& b) { a ^= b; }, "pow"},
    };
    for (const auto& op : ops) {
        HugeVariant n;
        op.op(n, probe(3, "R"));
        // Here the compound form differs from the plain one: null * R gives null without running a
        // slot, but null *= R runs "R.mul(-,R)".
        EXPECT_EQ(n.toString(), std::string("R.") + op.name + "(-,R)");
        // Null with null stays null and runs nothing.
        HugeVariant m;
        // The call on n above has just filled the log, so it must be cleared before checking that
        // nothing runs.
        g_log.clear();
        op.op(m, HugeVariant());
        EXPECT_EQ(m.kind(), nullptr);
        // An empty value on the right counts as null as well, so m does not take over its kind.
        op.op(m, HugeVariant(""));
        EXPECT_EQ(m.kind(), nullptr);
        EXPECT_EQ(g_log, "");
        // A null-acting left kind with a null right runs its own slot.
        HugeVariant e = probe(3, "E", true);
        // Having a kind is enough to run its slot, even if the value acts as null. The plain
        // operators would have given their fixed answer here.
        op.op(e, HugeVariant());
        EXPECT_EQ(e.toString(), std::string("E.") + op.name + "(E,-)");
    }
    HugeVariant s = probe(1, "S");
    // The count's id 7 is above 1, yet the left kind runs, as with the plain shifts.
    s >>= probe(7, "C");
    EXPECT_EQ(s.toString(), "S.shr(C,C)");
    s = probe(1, "S");
    s <<= probe(7, "C");
    EXPECT_EQ(s.toString(), "S.shl(C,C)");
    HugeVariant n;
    // There is no left kind to run, so the handle simply stays null.
    n >>= probe(7, "C");
    EXPECT_EQ(n.kind(), nullptr);
    HugeVariant e("");
    // The plain form would return a null handle here; the compound form keeps the value and its
    // string kind.
    e <<= probe(7, "C");
    EXPECT_EQ(e.kind()->typeName(), "string") << "a null-acting left operand is left unchanged";
}

TEST(VariantOps, NumbersAcrossKinds)
{
    // null + 5 is 5, null - 5 is -5, null | 5 is 5, through the integer kind.
    const HugeVariant five(5), null;
    EXPECT_EQ((null + five).typeName(), "HugeInteger");
    EXPECT_EQ((null + five).asInt64(), 5);
    // Goes through the integer's own negation, the real counterpart of "R.neg" above.
    EXPECT_EQ((null - five).asInt64(), -5);
    EXPECT_EQ((null | five).asInt64(), 5);
    EXPECT_EQ(null.bitXor(five).asInt64(), 5);
    // With null as zero, 0 & 5 would be 0, but the answer is null and not an integer zero.
    EXPECT_TRUE((null & five).isNull());
    HugeVariant n;
    // No copy rule applies here: the integer kind's own addition receives the null left operand
    // and must treat it as zero to reach 5.
    n += five;
    EXPECT_EQ(n.typeName(), "HugeInteger");
    EXPECT_EQ(n.asInt64(), 5);
    // A boolean meets an integer in the integer's kind.
    EXPECT_EQ((HugeVariant(true) + five).asInt64(), 6);
    // The integer kind compares them, with true read as 1.
    EXPECT_TRUE(HugeVariant(true) == HugeVariant(1));
    // A time left of an integer runs the time kind, which has no addition.
    EXPECT_THROW_TEXT(HugeVariant(xstd::XTime::fromTicks(0)) + five, "time is not suport add(+)");
    // 5 plus a string runs the string kind, with the integer still on the left.
    EXPECT_EQ((five + HugeVariant("abc")).typeName(), "string");
}
