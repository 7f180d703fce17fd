// The listing of a program and the instruction walk.

#include <gtest/gtest.h>

#include <cstdio>

#include "HugeFloat.h"
#include "HugeImag.h"
#include "HugeVariant.h"
#include "XScriptBuilder.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"
#include "bytecode_test_util.h"

using namespace huge;
using bctest::hex;

namespace {

// "%5d " of an instruction position, then the rest of the line.
std::string at(uint64_t pos, const std::string& rest)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5d ", static_cast<int>(pos));
    return buf + rest;
}

std::vector<std::string> listing(XScriptBuilder& b, const XDebugInfo* debug = nullptr)
{
    std::vector<std::string> lines;
    b.decode(debug, [&](const xstd::XString& line) { lines.push_back(line); });
    return lines;
}

XCStoken named(const char* text, uint8_t type, uint16_t index, int line, int lineStart, int pos)
{
    xstd::XToken t;
    t.text = text;
    t.position.line = line;
    t.position.lineStart = lineStart;
    t.position.pos = pos;
    t.size = 1;
    XCStoken c(t, type);
    c.index = index;
    return c;
}

XCStoken lit(const char* text, uint8_t type)
{
    xstd::XToken t;
    t.text = text;
    return XCStoken(t, type);
}

}  // namespace

TEST(Disassembler, ListsEveryInstructionShape)
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    std::vector<std::string> want = {"MAXSTACK\t4"};
    b.writeMaxStack(4);
    b.setCursor(2);
    auto pos = [&] { return b.cursor(); };
    od_extend print;
    print.name = "print";
    const std::string half = HugeFloat(0.5, 1).toString();

    want.push_back(at(pos(), "PUSH_NULL   \t{stacksize: 0 -> 1}"));
    b.writeByte(OP_PUSH_NULL);
    want.push_back(at(pos(), "MOV          stackvar[ 0 ], 5{ int }"));
    b.writeByte(OP_MOV).writeStackVar(od_stackvar{0}).writeInt(od_int{HugeInteger(5)});
    want.push_back(at(pos(), "PUSH         stack[ 0 ]\t{ -> stack[1]}"));
    b.writeByte(OP_PUSH).writeStack(od_stack{0});
    want.push_back(at(pos(), "PUSH_REF     \"abc\"{ string }\t{ -> stack[2]}"));
    b.writeByte(OP_PUSH_REF).writeStr(od_str{"abc"});
    want.push_back(at(pos(), "EXEC         print{0, 5}{ extend }, param:2{ int }"));
    b.writeByte(OP_EXEC).writeExtend(print).writeInt(od_int{HugeInteger(2)});
    want.push_back(at(pos(), "INVOKE       stack[ 0 ], name:\"len\"{ string }, param:0{ int }"));
    b.writeByte(OP_INVOKE).writeStack(od_stack{0}).writeStr(od_str{"len"}).writeInt(od_int{HugeInteger(0)});
    want.push_back(at(pos(), "POPTO        1{ int }\t{stacksize: 3 -> 1}"));
    b.writeByte(OP_POPTO).writeInt(od_int{HugeInteger(1)});
    want.push_back(at(pos(), "POP         \t{stacksize: 1 -> 0}"));
    b.writeByte(OP_POP);
    want.push_back(at(pos(), "NEG          { ax }"));
    b.writeByte(OP_NEG).writeReg(OD_AX);
    want.push_back(at(pos(), "JMP_FALSE    { ax }, 120{ offset }"));
    b.writeByte(OP_JMP_FALSE).writeReg(OD_AX).writeOffset(od_offset{120});
    want.push_back(at(pos(), "MODELER      stack[ 1 ], 7{ int }"));
    b.writeByte(OP_MODELER).writeStack(od_stack{1}).writeInt(od_int{HugeInteger(7)});
    want.push_back(at(pos(), "ADD          5(mod stack[1]){ modint }(mod stack[1]), true{ bool }"));
    b.writeByte(OP_ADD).writeModint(od_modint{1, HugeInteger(5)}).writeBool(od_bool{true});
    // Bit-xor and the shifts with both operands; each next line at its own position.
    want.push_back(at(pos(), "UNKNOWN      " + half + "{ float }, " + half + "{ imag }"));
    b.writeByte(OP_BIT_XOR).writeFloat(od_float{HugeFloat(0.5, 1)}).writeImag(od_imag{HugeFloat(0.5, 1)});
    want.push_back(at(pos(), "BIT_SHR      { ax }, 1{ int }"));
    b.writeByte(OP_BIT_SHR).writeReg(OD_AX).writeInt(od_int{HugeInteger(1)});
    want.push_back(at(pos(), "BIT_SHL      { ax }, 1{ int }"));
    b.writeByte(OP_BIT_SHL).writeReg(OD_AX).writeInt(od_int{HugeInteger(1)});
    want.push_back(at(pos(), "UNKNOWN      stack[ 0 ], false{ bool }"));
    b.writeByte(OP_BITXOR_TO).writeStack(od_stack{0}).writeBool(od_bool{false});
    want.push_back(at(pos(), "BITSHR_TO    stack[ 0 ], -3{ int }"));
    b.writeByte(OP_BITSHR_TO).writeStack(od_stack{0}).writeInt(od_int{HugeInteger(-3)});
    want.push_back(at(pos(), "BITSHL_TO    stack[ 0 ], 2{ int }"));
    b.writeByte(OP_BITSHL_TO).writeStack(od_stack{0}).writeInt(od_int{HugeInteger(2)});
    b.writeByte(60);  // no opcode: skipped without operands
    want.push_back(at(pos(), "JMP          0{ offset }"));
    b.writeByte(OP_JMP).writeOffset(od_offset{0});

    // A closure: its pushes count from its parameter count.
    want.push_back(at(pos(), "CLOSURE_BEGIN params: 2"));
    b.writeByte(OP_CLOSURE_BEGIN).writeOffset(od_offset{2});
    const uint64_t body = pos();
    want.push_back(at(pos(), "PUSH         0{ closurevar }\t{ -> stack[2]}"));
    b.writeByte(OP_PUSH).writeClosureVar(od_closurevar{0});
    want.push_back(at(pos(), "REF          { ax }, stack[ 2 ]"));
    b.writeByte(OP_REF).writeReg(OD_AX).writeStack(od_stack{2});
    want.push_back(at(pos(), "RETURN      "));
    b.writeByte(OP_RETURN);
    want.push_back(at(pos(), "CLOSURE_END "));
    b.writeByte(OP_CLOSURE_END);
    want.push_back(at(pos(), "PUSH_NULL   \t{stacksize: 0 -> 1}"));
    b.writeByte(OP_PUSH_NULL);
    want.push_back(at(pos(), "MOV          stackvar[ 1 ], entry:" + std::to_string(body) +
                                 "{maxStack:3, paramCount:2, closureVarCount:2, closureVars:[0, 5]}{ closure }"));
    b.writeByte(OP_MOV).writeStackVar(od_stackvar{1}).writeClosure(od_closure{static_cast<uint32_t>(body), 3, 2, {0, 5}});
    want.push_back(at(pos(), "MOV          { ax }, sum{0, 3}{ extend }"));
    od_extend sum;
    sum.name = "sum";
    b.writeByte(OP_MOV).writeReg(OD_AX).writeExtend(sum);

    XScriptBuilder r(&prog);
    EXPECT_EQ(listing(r), want);
    EXPECT_EQ(r.cursor(), prog.size());  // the walk stops at the end of the bytes

    // A 0 byte ends the walk where it stands.
    prog.push_back(0);
    prog.push_back(OP_POP);
    XScriptBuilder r2(&prog);
    EXPECT_EQ(listing(r2), want);
}

TEST(Disassembler, DebugRecordGivesTokensAndSourceLines)
{
    const std::string src = "x = 5\ny = x";
    XDebugInfo dbg(src);
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    b.writeMaxStack(2);
    b.setCursor(2);
    b.emitOp(&dbg, 1, "=");
    b.writeTok(&dbg, named("x", CT_STACKVAR, 0, 0, 0, 0));
    b.writeTok(&dbg, lit("5", CT_INT));
    const uint64_t second = b.cursor();
    b.emitOp(&dbg, 2, "=");
    b.writeTok(&dbg, named("y", CT_STACKVAR, 1, 1, 6, 6));
    b.writeTok(&dbg, named("x", CT_STACKVAR, 0, 1, 6, 10));
    b.emitOp(&dbg, 2, OP_PUSH);
    b.writeTok(&dbg, named("t", CT_STACK, 1, 1, 6, 10));

    XScriptBuilder r(&prog);
    const std::vector<std::string> want = {
        "MAXSTACK\t2",
        "\ncode: x = 5",
        "-----------",
        at(2, "MOV          x{ stackvar[ 0 ] }, 5{ int }"),
        "\ncode: y = x",
        "-----------",
        at(second, "MOV          y{ stackvar[ 1 ] }, x{ stackvar[ 0 ] }"),
        at(second + 7, "PUSH         t{ stack[ 1 ] }\t{ -> stack[0]}"),
    };
    EXPECT_EQ(listing(r, &dbg), want);

    // Without the record: kind names and indexes only, no source lines.
    const std::vector<std::string> plain = {
        "MAXSTACK\t2",
        at(2, "MOV          stackvar[ 0 ], 5{ int }"),
        at(second, "MOV          stackvar[ 1 ], stackvar[ 0 ]"),
        at(second + 7, "PUSH         stack[ 1 ]\t{ -> stack[0]}"),
    };
    EXPECT_EQ(listing(r), plain);
}

TEST(Disassembler, SmallAndMalformedPrograms)
{
    for (size_t n : {0u, 1u}) {
        std::vector<uint8_t> prog(n, 0);
        XScriptBuilder b(&prog);
        for (int walk = 0; walk < 2; ++walk) {
            auto e = bctest::report([&] {
                if (walk == 0)
                    b.decode(nullptr, [](const xstd::XString&) {});
                else
                    b.decodeTo([](xop_type, const std::vector<prog_od>&) {});
            });
            EXPECT_EQ(bctest::first(e).type(), "scriptBuilder");
            EXPECT_EQ(bctest::first(e).mess(), "Not a script, program is too small");
            EXPECT_EQ(bctest::first(e).getExtendInt("progSize"), int64_t(n));
            EXPECT_NE(bctest::first(e).location().file.find("src/script/XScriptBuilder"), std::string::npos);
        }
    }

    // The header alone, with a source line recorded for position 2.
    std::vector<uint8_t> two = {3, 0};
    XScriptBuilder b(&two);
    XDebugInfo dbg("1+1");
    dbg.addLine(2, 1);
    EXPECT_EQ(listing(b), std::vector<std::string>({"MAXSTACK\t3"}));
    EXPECT_EQ(listing(b, &dbg), std::vector<std::string>({"MAXSTACK\t3", "\ncode: 1+1", "---------"}));

    // A stray end of closure and pops below zero keep listing.
    std::vector<uint8_t> odd = hex("00 00 30 0d 30 0d");
    XScriptBuilder o(&odd);
    EXPECT_EQ(listing(o), std::vector<std::string>({"MAXSTACK\t0", at(2, "CLOSURE_END "),
                                                    at(3, "POP         \t{stacksize: 0 -> -1}"),
                                                    at(4, "CLOSURE_END "),
                                                    at(5, "POP         \t{stacksize: -1 -> -2}")}));

    // Crafted sizes (a float past a double's range, an integer past 64 bits)
    // count from the largest size a listing keeps instead of overflowing.
    {
        std::vector<uint8_t> crafted;
        XScriptBuilder w(&crafted);
        w.writeMaxStack(1);
        w.setCursor(2);
        HugeInteger over;
        over.fromString("-99999999999999999999999");
        w.writeByte(OP_POPTO).writeFloat(od_float{HugeFloat().fromString("1e400", 2)});
        const uint64_t push = w.cursor();
        w.writeByte(OP_PUSH_NULL);
        w.writeByte(OP_CLOSURE_BEGIN).writeInt(od_int{over});
        const uint64_t pop = w.cursor();
        w.writeByte(OP_POP);
        const std::vector<std::string> lines = listing(w);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[2], at(push, "PUSH_NULL   \t{stacksize: 2147483647 -> 2147483648}"));
        EXPECT_EQ(lines[4], at(pop, "POP         \t{stacksize: -2147483648 -> -2147483649}"));
    }

    // An unknown operand kind reads as a null record without consuming, and
    // the walk goes on from that byte.
    std::vector<uint8_t> unk = hex("00 00 0b 3c 31");
    XScriptBuilder u(&unk);
    EXPECT_EQ(listing(u), std::vector<std::string>({"MAXSTACK\t0", at(2, "PUSH         null{ null }\t{ -> stack[0]}"),
                                                    at(4, "RETURN      ")}));

    // A truncated operand ends the walk with the reader's report; the lines
    // before it stay emitted.
    std::vector<uint8_t> cut = hex("00 00 0a 0b 02 09 00 01 00");
    XScriptBuilder c(&cut);
    std::vector<std::string> got;
    auto e = bctest::report([&] { c.decode(nullptr, [&](const xstd::XString& l) { got.push_back(l); }); });
    EXPECT_EQ(bctest::first(e).mess(), "The end of the file has been exceeded!");
    EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), 4);
    EXPECT_EQ(got, std::vector<std::string>({"MAXSTACK\t0", at(2, "PUSH_NULL   \t{stacksize: 0 -> 1}")}));
}

TEST(Disassembler, EmptySinkWritesToStandardOutput)
{
    std::vector<uint8_t> prog = hex("01 00 31");
    XScriptBuilder b(&prog);
    testing::internal::CaptureStdout();
    b.decode(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "MAXSTACK\t1\n" + at(2, "RETURN      ") + "\n");
}

TEST(Disassembler, DecodeToHandsOverEachInstruction)
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    b.writeMaxStack(1);
    b.setCursor(2);
    XDebugInfo dbg("a");
    b.emitOp(&dbg, 1, OP_PUSH_NULL);
    b.writeByte(99);
    b.writeByte(OP_INVOKE).writeTok(&dbg, named("a", CT_STACKVAR, 0, 0, 0, 0)).writeStr(od_str{"m"}).writeInt(od_int{HugeInteger(0)});
    b.writeByte(OP_JMP).writeOffset(od_offset{2});

    std::vector<std::pair<xop_type, std::vector<int>>> seen;
    XScriptBuilder r(&prog);
    r.decodeTo([&](xop_type op, const std::vector<prog_od>& ods) {
        std::vector<int> kinds;
        for (const prog_od& od : ods) {
            kinds.push_back(od.kind);
            EXPECT_TRUE(od.text.empty());  // the walk has no debug record
        }
        seen.emplace_back(op, kinds);
    });
    const std::vector<std::pair<xop_type, std::vector<int>>> want = {
        {OP_PUSH_NULL, {}},
        {OP_INVOKE, {OD_STACKVAR, OD_STR, OD_INT}},
        {OP_JMP, {OD_OFFSET}},
    };
    EXPECT_EQ(seen, want);
    EXPECT_EQ(r.cursor(), prog.size());
}

// A float operand whose mantissa has lost its top bits (here a top byte of
// 0x40 under a stray sign byte) is normalised when read: its listing and its
// run end with the value the bytes stand for, instead of scaling for ever.
TEST(Disassembler, CraftedFloatOperandsAreNormalised)
{
    // MAXSTACK 1, then ADD with two operands of one limb each (header: u16
    // limbs, sign byte, 0, i32 exponent; then the mantissa's top bytes, the
    // value being 1.f x 2^exponent):
    //   float: sign 0, exponent 0, top byte 0xc0: 1.1b = 1.5;
    //   imag: sign byte 0x39 (not 0: negative), exponent 0x01ffffff, top
    //   byte 0x40: 0.1b x 2^0x01ffffff = 2^(0x01ffffff - 1).
    const std::vector<uint8_t> prog = hex("01 00 03 05 09 00 01 00 00 00 00 00 00 00 c0 06 09 00 01 00 39 00 ff ff ff 01 40");
    const HugeFloat re(1.5, 1);
    HugeFloat im(1.0, 1);
    im.setExponent(0x01ffffff - 1);
    im.setSign(true);
    {
        std::vector<uint8_t> copy = prog;
        XScriptBuilder b(&copy);
        const std::vector<std::string> lines = listing(b);
        for (const std::string& l : lines)
            EXPECT_EQ(l.find("0x40"), std::string::npos) << l;
        const std::vector<std::string> want = {
            "MAXSTACK\t1", at(2, "ADD          " + re.toString() + "{ float }, " + im.toString() + "{ imag }")};
        EXPECT_EQ(lines, want);
    }
    XScriptEnv_base env;
    XScriptRunner r(prog, env);
    const HugeVariant v = r.run();
    ASSERT_EQ(v.typeId(), VT_IMAG) << v.toString();
    const HugeImag z = v.toHugeImag();
    EXPECT_TRUE(z.re == re) << z.re.toString();
    EXPECT_TRUE(z.im == im) << z.im.toString();
}

TEST(Disassembler, AFarFloatOperandOfAHugePrecisionIsListed)
{
    // A program found by fuzzing: one of its complex operands has a part of
    // a precision far past what scripts make, in the far-exponent shape. Its
    // scientific text is built from the exact value without blocks of the
    // pool's size, so the listing goes through it to the end.
    std::vector<uint8_t> prog = hex(
        "02 00 12 02 09 00 01 00 01 00 00 01 00 00 04 0b 0d 0f 08 07 00 01 04 00 73 71 15 74 02 09 00 01 "
        "00 00 00 00 00 00 00 01 0e 02 08 00 01 00 00 00 00 00 00 00 0b 0d 03 02 09 00 01 00 00 00 00 00 "
        "00 00 03 06 09 00 01 4e 34 78 73 74 64 31 35 58 45 78 63 65 70 74 69 6f 01 00 05 09 00 01 00 00 "
        "00 01 00 00 00 80 0e 02 09 00 01 00 00 00 02 09 00 01 00 00 60 00 00 00 00 02 15 09 01 00 02 09 "
        "00 01 00 00 00 00 00 00 00 04 2e 0d 04 8c 00 00 00 3c 04 6d 00 00 00 0e 02 09 00 01 00 00 00 00 "
        "00 00 23 00 02 21 09 00 00 00 00 00 01 05 05 10 ff ff ff ff ff ff 00 01 00 00 00 f6 ff ff ff d9 "
        "ce f7 53 e3 a5 9b c4 0d 03 0a 00 00 0d 01 0a 00 00 0d 0b 02 09 00 01 00 01 10 00 00 00 00 00 00 "
        "00 00 02 0f 08 04 00 01 01 00 65 02 09 00 01 00 00 00 00 00 00 00 01 0e 02 09 00 f8 00 00 00 00 "
        "00 00 00 01 04 0a 00 00 0d 0e 02 08 00 01 00 00 00 00 00 00 00");
    XScriptBuilder b(&prog);
    std::vector<std::string> got;
    b.decode(nullptr, [&](const xstd::XString& l) { got.push_back(l); });
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[6].rfind("   54 ADD          3{ int }, -10^", 0), 0u) << got[6].substr(0, 80);
    EXPECT_EQ(got[6].substr(got[6].size() - 8), "{ imag }");
    EXPECT_EQ(got[7], "   88 MOV          null{ null }, null{ null }");
}
