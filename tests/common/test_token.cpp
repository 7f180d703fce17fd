/*
 * Checks how a token's type and text together decide its conversions and debug text, and how a
 * ring of five string positions behaves as a bounded stack. The token tests build a token from a
 * type and a text, then call one query on it. The ring tests push numbered positions and pop them
 * back newest first, so a wrong slot or count shows up as a wrong number. The second argument of
 * push chooses between overwriting and refusing when full; that of pop chooses between removing
 * and peeking.
 */
#include <gtest/gtest.h>

#include "XToken.h"

using xstd::XRingStack;
using xstd::XToken;

namespace {

XToken tok(XTokenType type, const char* text)
{
    XToken t(type);
    t.text = text;
    return t;
}

XStringPos at(int32_t pos)
{
    XStringPos p;
    p.pos = pos;
    return p;
}

TEST(Token, TypeNames)
{
    // Indexed by the numeric value of the type, so the order matters.
    const char* names[] = {"Null", "Operator", "Bool", "Integer", "float", "Imag", "String", "Label"};
    for (uint32_t t = 0; t < 8; ++t)
        EXPECT_EQ(XToken::typeName(t), names[t]);
    EXPECT_EQ(XToken::typeName(8u), "Unknown");
    EXPECT_EQ(XToken::typeName(0xFFFFFFFFu), "Unknown");
}

TEST(Token, NewTokensAreEmpty)
{
    XToken a;
    EXPECT_EQ(a.type, XTokenType::Null);
    EXPECT_TRUE(a.text.empty());
    EXPECT_EQ(a.size, 0u);
    EXPECT_EQ(a.position.pos, 0);
    XToken b(XTokenType::Label);
    EXPECT_EQ(b.type, XTokenType::Label);
    EXPECT_TRUE(b.text.empty());
}

TEST(Token, OperatorAndBoolTests)
{
    EXPECT_TRUE(tok(XTokenType::Operator, "(").isOperator('('));
    // A match needs the Operator type and a text of exactly that one character.
    EXPECT_FALSE(tok(XTokenType::Operator, "((").isOperator('('));
    EXPECT_FALSE(tok(XTokenType::Label, "(").isOperator('('));
    EXPECT_FALSE(tok(XTokenType::Operator, ")").isOperator('('));

    EXPECT_TRUE(tok(XTokenType::Label, "true").isBool());
    EXPECT_TRUE(tok(XTokenType::Label, "true").toBool());
    EXPECT_TRUE(tok(XTokenType::Label, "false").isBool());
    EXPECT_FALSE(tok(XTokenType::Label, "false").toBool());
    EXPECT_FALSE(tok(XTokenType::Label, "True").isBool());
    EXPECT_FALSE(tok(XTokenType::String, "true").isBool());
    EXPECT_FALSE(tok(XTokenType::String, "true").toBool());
}

TEST(Token, ValueConversionsDependOnTheType)
{
    EXPECT_EQ(tok(XTokenType::Integer, "42").toInt(), 42);
    EXPECT_EQ(tok(XTokenType::Integer, "0x1F").toInt(), 31);
    EXPECT_EQ(tok(XTokenType::Float, "1.5").toInt(), 1);
    EXPECT_DOUBLE_EQ(tok(XTokenType::Float, "1.5").toDouble(), 1.5);
    // The text is parsed as a floating-point number even though the type is Integer.
    EXPECT_DOUBLE_EQ(tok(XTokenType::Integer, "1e-5").toDouble(), 1e-5);
    // Numeric text is not enough: a String, Label or Imag token converts to zero.
    EXPECT_EQ(tok(XTokenType::String, "12").toInt(), 0);
    EXPECT_EQ(tok(XTokenType::Label, "12").toDouble(), 0.0);
    EXPECT_EQ(tok(XTokenType::Imag, "2i").toInt(), 0);
    EXPECT_EQ(tok(XTokenType::String, "abc").toString(), "abc");
    EXPECT_EQ(tok(XTokenType::Integer, "12").toString(), "");
}

TEST(Token, DebugText)
{
    XToken label = tok(XTokenType::Label, "abc");
    label.size = 3;
    EXPECT_EQ(label.debugText(), "type: Label, token: abc, line: 1, col: 0, pos: 0, size: 3");

    XToken str = tok(XTokenType::String, "a\"b");
    // Line is stored from zero and printed from one; the column is pos minus lineStart, here 6 - 4
    // = 2.
    str.position.line = 1;
    str.position.lineStart = 4;
    str.position.pos = 6;
    str.size = 6;
    EXPECT_EQ(str.debugText(), "type: String, token: \"a\"b\", line: 2, col: 2, pos: 6, size: 6");

    // The i is added while printing, as the text holds just 2.
    XToken imag = tok(XTokenType::Imag, "2");
    EXPECT_EQ(imag.debugText(), "type: Imag, token: 2i, line: 1, col: 0, pos: 0, size: 0");
}

TEST(RingStack, OverwritingPushKeepsTheFiveNewest)
{
    XRingStack ring;
    for (int32_t i = 1; i <= 6; ++i)
        EXPECT_TRUE(ring.push(at(i), true));
    EXPECT_EQ(ring.count, 5u);
    EXPECT_EQ(ring.top().pos, 6);
    XStringPos out;
    for (int32_t want = 6; want >= 2; --want)
        EXPECT_EQ(ring.pop(out, true).pos, want);
    EXPECT_EQ(ring.count, 0u);
    // Preloaded with 99 to show that popping an empty ring yields position 0 and not what out held
    // before.
    out = at(99);
    EXPECT_EQ(ring.pop(out, true).pos, 0);
    EXPECT_EQ(ring.top().pos, 0);
}

TEST(RingStack, RefusingPushAndPeek)
{
    XRingStack ring;
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_TRUE(ring.push(at(i), false));
    EXPECT_FALSE(ring.push(at(6), false));
    XStringPos out;
    // A peek returns the newest entry and leaves the count at 5.
    EXPECT_EQ(ring.pop(out, false).pos, 5);
    EXPECT_EQ(ring.count, 5u);
    for (int32_t want = 5; want >= 1; --want)
        EXPECT_EQ(ring.pop(out, true).pos, want);

    XRingStack three;
    for (int32_t i = 1; i <= 3; ++i)
        three.push(at(i), true);
    EXPECT_EQ(three.pop(out, false).pos, 3);
    EXPECT_EQ(three.count, 3u);
}

TEST(RingStack, WrapsAroundTheSlots)
{
    XRingStack ring;
    XStringPos out;
    // Interleave pushes and pops so that head passes slot 4 several times.
    int32_t next = 1;
    for (int round = 0; round < 7; ++round) {
        ring.push(at(next++), true);
        ring.push(at(next++), true);
        EXPECT_EQ(ring.pop(out, true).pos, next - 1);
    }
    // A bounded stack that drops its bottom entry when a sixth arrives:
    // the pushes of 10 and 12 each pushed out the oldest survivor.
    EXPECT_EQ(ring.count, 4u);
    // Each round leaves its odd number behind. The pushes of 10, 12 and 14 find five entries and
    // drop 1, 3 and 5, so 7 to 13 remain.
    int32_t expect[] = {13, 11, 9, 7};
    for (int32_t want : expect)
        EXPECT_EQ(ring.pop(out, true).pos, want);
}

} // namespace
