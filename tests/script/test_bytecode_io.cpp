// The builder: raw access, patching, compiled tokens, the typed readers'
// errors, the writer's refusals and round trips from writer to reader.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "XScriptBuilder.h"
#include "bytecode_test_util.h"

using namespace huge;
using bctest::hex;
using bctest::toHex;

namespace {

// The position fields matter to the printed forms and to debug entries: the column shown is pos
// minus lineStart, and the row is line plus one. The compiled type is derived from the lexer kind,
// so tests that need another one set it afterwards.
XCStoken lexToken(const char* text, XTokenType kind, int line = 0, int lineStart = 0, int pos = 0)
{
    xstd::XToken t;
    t.text = text;
    t.type = kind;
    t.position.line = line;
    t.position.lineStart = lineStart;
    t.position.pos = pos;
    t.size = static_cast<uint32_t>(std::strlen(text));
    return XCStoken(t);
}

// Sets the compiled type directly, which gives tests the types that have no lexer kind of their
// own, such as stack slots. The index is the slot number written for those.
XCStoken typed(uint8_t type, const char* text = "", uint16_t index = 0)
{
    XCStoken t(text, type);
    t.index = index;
    return t;
}

}  // namespace

TEST(BytecodeBuilder, RawAccessMovesCursorAndUsed)
{
    // A builder over existing bytes counts them as used but starts its cursor at 0, so the next
    // write without a position would overwrite them.
    std::vector<uint8_t> prog = {0, 0};
    XScriptBuilder b(&prog);
    EXPECT_EQ(b.used(), 2u);
    EXPECT_EQ(b.cursor(), 0u);
    EXPECT_EQ(b.lastLine(), -1);

    // Position 5 lies past the two existing bytes, so bytes 2 to 4 are filled with zeros. The
    // cursor follows the written byte to 6.
    b.writeByte(0x31, 5);  // grows with zeros
    EXPECT_EQ(toHex(prog), "00 00 00 00 00 31");
    EXPECT_EQ(b.cursor(), 6u);
    EXPECT_EQ(b.used(), 6u);

    const uint8_t bytes[] = {1, 2, 3};
    // Three bytes at position 1 cover 1 to 3. The cursor moves back to 4 while used stays at 6, so
    // the two are independent once something is patched.
    b.writeData(bytes, 3, 1);  // inside: no growth
    EXPECT_EQ(toHex(prog), "00 01 02 03 00 31");
    EXPECT_EQ(b.cursor(), 4u);
    EXPECT_EQ(b.used(), 6u);

    uint8_t out[2] = {};
    EXPECT_EQ(b.readData(out, 2, 2), 2u);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(b.cursor(), 4u);

    // Two bytes from position 5 would need 7 of the 6 available. The report names the requested
    // position and size, and the cursor stays where the last good read left it.
    auto e = bctest::report([&] { b.readData(out, 2, 5); });
    EXPECT_EQ(bctest::first(e).type(), "scriptBuilder");
    EXPECT_EQ(bctest::first(e).mess(), "The end of the file has been exceeded!");
    EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), 5);
    EXPECT_EQ(bctest::first(e).getExtendInt("dataSize"), 2);
    EXPECT_EQ(b.cursor(), 4u);

    // readByte: 0 without moving at the end, and at an opcode byte 0 it is 0 as well.
    EXPECT_EQ(b.readByte(5), 0x31);
    EXPECT_EQ(b.cursor(), 6u);
    EXPECT_EQ(b.readByte(), 0);
    EXPECT_EQ(b.cursor(), 6u);
    EXPECT_EQ(b.readByte(0), 0);  // the cursor stands at the end
    b.setCursor(0);
    // The byte at 4 is a real 0, so the result looks the same as at the end of the program. The
    // moved cursor is what tells the two cases apart.
    EXPECT_EQ(b.readByte(4), 0);
    EXPECT_EQ(b.cursor(), 5u);
}

TEST(BytecodeBuilder, PatchingAJumpInPlace)
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    b.writeMaxStack(0);
    b.setCursor(2);
    b.writeByte(OP_JMP);
    // The operand's own start is remembered, not the instruction's, because the later patch
    // rewrites the kind byte together with the offset.
    const int32_t at = static_cast<int32_t>(b.cursor());
    b.writeOffset(od_offset{0});
    b.writeByte(OP_PUSH).writeStack(od_stack{3});
    b.writeByte(OP_RETURN);
    const size_t len = prog.size();
    // The offset operand has a fixed size of 5 bytes, so patching it from 3 to 7 moves none of the
    // code behind it. The cursor is left at 8, on the PUSH opcode.
    b.writeOffset(od_offset{40}, at);
    EXPECT_EQ(prog.size(), len);
    EXPECT_EQ(b.cursor(), size_t(at) + 5);
    EXPECT_EQ(toHex(prog), "00 00 2c 04 28 00 00 00 0b 0a 03 00 31");
    // Going back to used() is needed before appending. From 8 the next byte would replace the PUSH
    // instead of extending the program.
    b.setCursor(b.used());
    b.writeByte(OP_CLOSURE_END);
    EXPECT_EQ(prog.back(), OP_CLOSURE_END);

    b.writeMaxStack(7);
    EXPECT_EQ(prog[0], 7);
    EXPECT_EQ(b.cursor(), prog.size());  // the header write keeps the cursor
}

TEST(BytecodeBuilder, WriterRefusesWhatItsFieldsCannotSay)
{
    std::vector<uint8_t> prog = {0, 0};
    XScriptBuilder b(&prog);
    b.setCursor(2);

    HugeInteger huge64k(int64_t(1), 8200);  // 8,200 limbs: a payload over 65,535 bytes
    // Setting the highest limb stops the magnitude from being trimmed. It then takes 8199 * 8 + 1
    // = 65,593 bytes, whereas the value 1 alone would fit in one.
    huge64k[8199] = 1;
    HugeFloat bigFloat(1.0, 8200);
    // Floats drop their low zero bytes, so 1.0 would shrink to a single byte even at this
    // precision. A nonzero lowest byte forces all 65,600 to be written.
    bigFloat[0] = 1;
    od_closure wide;
    wide.captured.assign(65536, 1);
    od_extend longName;
    longName.name = std::string(70000, 'n');

    const struct { const char* what; std::function<void()> write; } cases[] = {
        {"string", [&] { b.writeStr(od_str{std::string(65536, 's')}); }},
        {"integer", [&] { b.writeInt(od_int{huge64k}); }},
        {"modint", [&] { b.writeModint(od_modint{1, huge64k}); }},
        {"float", [&] { b.writeFloat(od_float{bigFloat}); }},
        {"imag", [&] { b.writeImag(od_imag{bigFloat}); }},
        {"captured list", [&] { b.writeClosure(wide); }},
        {"external name", [&] { b.writeExtend(longName); }},
        {"string token", [&] { b.writeTok(nullptr, typed(CT_STRING, std::string(65536, 's').c_str())); }},
    };
    // All cases share one builder, and each must leave it exactly as it was, without even a kind
    // byte. A partial write would also show up in the cases after it.
    for (const auto& c : cases) {
        auto e = bctest::report(c.write);
        EXPECT_EQ(bctest::first(e).type(), "scriptBuilder") << c.what;
        EXPECT_EQ(bctest::first(e).mess(), "The data is too long for its 16-bit length!") << c.what;
        EXPECT_GT(bctest::first(e).getExtendInt("dataSize"), 65535) << c.what;
        EXPECT_EQ(toHex(prog), "00 00") << c.what;
        EXPECT_EQ(b.cursor(), 2u) << c.what;
        EXPECT_EQ(b.used(), 2u) << c.what;
    }

    // The largest that fits is written whole.
    b.writeStr(od_str{std::string(65535, 's')});
    // The header takes 2 bytes, the kind and length 3, and the text 65,535. The length field at
    // bytes 3 and 4 is then at its maximum, ff ff.
    EXPECT_EQ(prog.size(), 2u + 3u + 65535u);
    EXPECT_EQ(prog[3], 0xff);
    EXPECT_EQ(prog[4], 0xff);

    // The slot count stops at 32767 although its field has 16 bits. A refused value leaves the
    // header as it was, and the largest accepted one is stored low byte first as ff 7f.
    auto e = bctest::report([&] { b.writeMaxStack(32768); });
    EXPECT_EQ(bctest::first(e).getExtendInt("slotCount"), 32768);
    EXPECT_EQ(prog[0], 0);
    b.writeMaxStack(32767);
    EXPECT_EQ(prog[0], 0xff);
    EXPECT_EQ(prog[1], 0x7f);

    // A closure layout that its record cannot hold is refused too.
    XCStoken clo(CT_CLOSURE);
    // The values stand for start, stack size, parameter count and captured count, in that order.
    // 70000 is a valid integer but too large for the 16-bit stack size. A text in the same place
    // gets a different message.
    clo.values = {int64_t(10), int64_t(70000), int64_t(0), int64_t(0)};
    EXPECT_EQ(bctest::first(bctest::report([&] { b.writeTok(nullptr, clo); })).mess(),
              "The closure layout value is out of range!");
    clo.values = {int64_t(10), std::string("x"), int64_t(0), int64_t(0)};
    EXPECT_EQ(bctest::first(bctest::report([&] { b.writeTok(nullptr, clo); })).mess(),
              "The closure layout holds no integer here!");
}

TEST(BytecodeBuilder, TypedReadersCheckTheKindByte)
{
    // One operand of every kind, then each reader pointed at the wrong one.
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    // The positions are collected in the same order as the readers listed below, since entry k of
    // both lists must belong to the same kind. A new kind has to be added at the same place in
    // each.
    std::vector<int32_t> at;
    auto mark = [&] { at.push_back(static_cast<int32_t>(b.cursor())); };
    mark(); b.writeBool(od_bool{true});
    mark(); b.writeInt(od_int{HugeInteger(5)});
    mark(); b.writeModint(od_modint{2, HugeInteger(5)});
    mark(); b.writeOffset(od_offset{9});
    mark(); b.writeFloat(od_float{HugeFloat(1.5, 1)});
    mark(); b.writeImag(od_imag{HugeFloat(2.0, 1)});
    mark(); b.writeStr(od_str{"s"});
    od_extend ex;
    ex.name = "n";
    mark(); b.writeExtend(ex);
    mark(); b.writeStackVar(od_stackvar{1});
    mark(); b.writeStack(od_stack{2});
    mark(); b.writeClosureVar(od_closurevar{3});
    mark(); b.writeClosure(od_closure{2, 1, 0, {}});
    mark(); b.writeReg(OD_AX);

    const std::vector<std::pair<const char*, std::function<void(int32_t)>>> readers = {
        {"This is not a OD_BOOL operand!", [&](int32_t p) { b.readBool(p); }},
        {"This is not a OD_INT operand!", [&](int32_t p) { b.readInt(p); }},
        {"This is not a OD_MODINT operand!", [&](int32_t p) { b.readModint(p); }},
        {"This is not a OD_OFFSET operand!", [&](int32_t p) { b.readOffset(p); }},
        {"This is not a OD_DOU operand!", [&](int32_t p) { b.readFloat(p); }},
        {"This is not a OD_IMAG operand!", [&](int32_t p) { b.readImag(p); }},
        {"This is not a OD_STR operand!", [&](int32_t p) { b.readStr(p); }},
        {"This is not a OD_EXTEND operand!", [&](int32_t p) { b.readExtend(p); }},
        {"This is not a OD_STACKVAR operand!", [&](int32_t p) { b.readStackVar(p); }},
        {"This is not a OD_STACK operand!", [&](int32_t p) { b.readStack(p); }},
        {"This is not a OD_CLOSUREVAR operand!", [&](int32_t p) { b.readClosureVar(p); }},
        {"This is not a OD_CLOSURE operand!", [&](int32_t p) { b.readClosure(p); }},
        {"This is not a OD_AX operand!", [&](int32_t p) { b.readReg(p); }},
    };
    ASSERT_EQ(readers.size(), at.size());
    for (size_t k = 0; k < readers.size(); ++k) {
        // Each reader is pointed at the operand of the next kind, and the last one wraps around to
        // the bool at the front.
        const int32_t wrong = at[(k + 1) % at.size()];
        // Position 1 lies inside the bool operand and is the start of none, so a cursor still
        // standing there shows that the refused read did not move it.
        b.setCursor(1);
        auto e = bctest::report([&] { readers[k].second(wrong); });
        EXPECT_EQ(bctest::first(e).type(), "scriptBuilder");
        EXPECT_EQ(bctest::first(e).mess(), readers[k].first);
        EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), wrong);
        EXPECT_EQ(bctest::first(e).hasExtend("dataSize"), k == 0);  // the bool reader names its size
        EXPECT_EQ(b.cursor(), 1u);
        readers[k].second(at[k]);  // the right one reads and moves
        // A correct read ends where the next operand begins, which checks the size of each record.
        // The last one ends at the end of the program.
        EXPECT_EQ(b.cursor(), k + 1 < at.size() ? size_t(at[k + 1]) : prog.size());
    }

    // writeReg accepts OD_AX and refuses the stack kind with the same message the reader gives.
    // The error carries the position passed in, here 7.
    auto e = bctest::report([&] { b.writeReg(OD_STACK, 7); });
    EXPECT_EQ(bctest::first(e).mess(), "This is not a OD_AX operand!");
    EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), 7);
}

TEST(BytecodeBuilder, TruncatedOperandsReportTheEndInsteadOfOverReading)
{
    std::vector<uint8_t> whole;
    {
        XScriptBuilder w(&whole);
        w.writeInt(od_int{HugeInteger(int64_t(0x123456789), 2)});
    }
    // The whole operand is 16 bytes: kind, length, 8 bytes of header and 5 of magnitude. Each cut
    // ends inside one of these parts, and the report gives the operand's start, 0, rather than the
    // place where the bytes ran out.
    for (size_t n = 1; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
        cut.shrink_to_fit();
        XScriptBuilder b(&cut);
        auto e = bctest::report([&] { b.readInt(); });
        EXPECT_EQ(bctest::first(e).mess(), "The end of the file has been exceeded!") << n;
        EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), 0) << n;
        EXPECT_EQ(b.cursor(), 0u);
    }
    // Magnitude bytes beyond what the header's limb count holds.
    std::vector<uint8_t> bad = hex("02 11 00 01 00 00 00 00 00 00 00 01 02 03 04 05 06 07 08 09");
    XScriptBuilder b(&bad);
    EXPECT_EQ(bctest::first(bctest::report([&] { b.readInt(); })).mess(), "Bad number operand!");
    // A limb count the pool refuses.
    std::vector<uint8_t> big = hex("05 08 00 ff ff 00 00 00 00 00 00");
    XScriptBuilder f(&big);
    EXPECT_EQ(bctest::first(bctest::report([&] { f.readFloat(); })).mess(), "Bad number operand!");
}

TEST(BytecodeBuilder, CompiledTokensBecomeTheirOperands)
{
    XCStoken clo(CT_CLOSURE);
    // The fourth value is the number of captured slots and the rest are the slots themselves. Here
    // 2 is followed by 0 and 4, which become the tail 02 00 00 00 04 00 of the closure operand.
    clo.values = {int64_t(120), int64_t(3), int64_t(1), int64_t(2), int64_t(0), int64_t(4)};
    XCStoken mod = typed(CT_MODINT, "5");
    mod.modMark = 2;
    // The token starts as a label so that it has text and a source position, then its type is
    // switched. Position 7 does not appear in the expected bytes, because a plain name block
    // stores the name alone.
    XCStoken ext = lexToken("abc", XTokenType::Label, 0, 0, 7);
    ext.type = CT_EXTEND;

    // Among the bool texts here "true" and "1" give 1, while "yes" gives 0 just as "false" does,
    // so unrecognized text is false and not an error.
    const struct { XCStoken tok; const char* bytes; } cases[] = {
        {typed(CT_AX), "0d"},
        {typed(CT_STACKVAR, "x", 1), "09 01 00"},
        {typed(CT_STACK, "", 3), "0a 03 00"},
        {lexToken("true", XTokenType::Bool), "01 01"},
        {typed(CT_BOOL, "1"), "01 01"},
        {typed(CT_BOOL, "false"), "01 00"},
        {typed(CT_BOOL, "yes"), "01 00"},
        {lexToken("255", XTokenType::Integer), "02 09 00 01 00 00 00 00 00 00 00 ff"},
        {mod, "03 0b 00 02 00 01 00 00 00 00 00 00 00 05"},
        {lexToken("0.5", XTokenType::Float), "05 09 00 01 00 00 00 ff ff ff ff 80"},
        {lexToken("abc", XTokenType::String), "07 03 00 61 62 63"},
        {ext, "08 06 00 01 03 00 61 62 63"},
        {clo, "0c 78 00 00 00 03 00 01 00 02 00 00 00 04 00"},
        {typed(CT_CLOSUREVAR, "c", 5), "0b 05 00"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> prog;
        XScriptBuilder b(&prog);
        b.writeTok(nullptr, c.tok);
        EXPECT_EQ(toHex(prog), toHex(hex(c.bytes))) << c.tok.toString(true);
    }

    // Refused types, with the debug entry made first.
    for (uint8_t t : {CT_NULL, CT_OPERATOR, CT_LABEL, CT_OFFSET, CT_UNKNOWN}) {
        std::vector<uint8_t> prog;
        XScriptBuilder b(&prog);
        XDebugInfo dbg("x = lbl");
        XCStoken tok = lexToken("lbl", XTokenType::Label, 0, 0, 4);
        tok.type = t;
        auto e = bctest::report([&] { b.writeTok(&dbg, tok); });
        EXPECT_EQ(bctest::first(e).mess(), "Unrecognized token!");
        EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), -1);
        EXPECT_EQ(bctest::first(e).getExtendString("token"), tok.toString(false));
        EXPECT_EQ(dbg.tokenText(0), "lbl");
        EXPECT_TRUE(prog.empty());
    }
}

// Plain decimal literals are read without the general number scanner: the
// operand must be the one the scanner's value gives, at the int64 edge too,
// and literals it does not take (longer, other radices, exponents) still read.
TEST(BytecodeBuilder, DecimalLiteralsWriteTheScannedValue)
{
    // The list crosses the points where a fast path could go wrong: 18 against 19 digits,
    // 9223372036854775808, which is one more than an int64 can hold, and 18446744073709551616,
    // which needs a second limb. Leading zeros as in "007" must not change the value.
    for (const char* text : {"0", "7", "007", "1000", "4294967296", "999999999999999999", "1000000000000000000",
                             "9223372036854775808", "18446744073709551616", "0x1f", "0b101", "0o17", "1e3",
                             "1_000"}) {
        std::vector<uint8_t> quick, general;
        XScriptBuilder(&quick).writeTok(nullptr, typed(CT_INT, text));
        XScriptBuilder(&general).writeInt(od_int{HugeInteger().fromString(text)}, -1);
        // Comparing whole operands also compares the limb count, which a check of the decimal text
        // alone would miss.
        EXPECT_EQ(toHex(quick), toHex(general)) << text;
    }
    EXPECT_EQ(std::string(typed(CT_INT, "999999999999999999").toInt().value.toString()), "999999999999999999");
    EXPECT_EQ(std::string(typed(CT_INT, "007").toInt().value.toString()), "7");
}

TEST(BytecodeBuilder, OperatorsAndLineRecords)
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    XDebugInfo dbg("a\nb\nc");
    b.emitOp(&dbg, 1, OP_PUSH_NULL);
    b.emitOp(&dbg, 1, "+");
    b.emitOp(&dbg, 2, OP_POP);
    b.emitOp(&dbg, 1, OP_RETURN);
    b.emitOp(nullptr, 3, OP_RETURN);  // no record: lastLine stays
    EXPECT_EQ(toHex(prog), "0a 03 0d 31 31");
    EXPECT_EQ(dbg.lineAt(0), 1);
    // lineAt answers for an exact program position and gives -1 in between. Finding the line of an
    // instruction without its own record means looking further back.
    EXPECT_EQ(dbg.lineAt(1), -1);
    EXPECT_EQ(dbg.lineAt(2), 2);
    EXPECT_EQ(dbg.lineAt(3), 1);
    EXPECT_EQ(b.lastLine(), 1);

    // "(" maps to opcode 0 and is refused before a byte is written. Its line record stays at
    // position 5, where the opcode would have gone.
    auto e = bctest::report([&] { b.emitOp(&dbg, 3, "(", -1); });
    EXPECT_EQ(bctest::first(e).mess(), "This is not a operand!");
    EXPECT_EQ(bctest::first(e).getExtendString("token"), "(");
    EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), -1);
    EXPECT_EQ(dbg.lineAt(5), 3);  // the line was recorded before the refusal
    EXPECT_EQ(prog.size(), 5u);
}

TEST(BytecodeBuilder, ReadOperandDecodesEveryKind)
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    XDebugInfo dbg("");
    XCStoken name = lexToken("sum", XTokenType::Label, 0, 0, 2);
    name.type = CT_EXTEND;
    b.writeTok(&dbg, name);
    b.writeTok(&dbg, typed(CT_MODINT, "9"));
    b.writeReg(OD_AX);
    // Two bytes that start no valid operand: the null kind and a value above the last kind.
    b.writeByte(0);
    b.writeByte(200);

    b.setCursor(0);
    prog_od a = b.readOperand(&dbg);
    EXPECT_EQ(a.kind, OD_EXTEND);
    EXPECT_EQ(a.text, "sum");
    // 0xFFFF stands for no modulus slot. Records of other kinds carry it as well, so the field can
    // be tested without looking at the kind first.
    EXPECT_EQ(a.modSlot, 0xFFFF);
    const od_extend& ex = std::get<od_extend>(a.value);
    EXPECT_EQ(ex.name, "sum");
    EXPECT_EQ(ex.textLen, 3u);
    EXPECT_EQ(ex.refId, 0u);
    EXPECT_EQ(ex.textPos, 0u);  // the base block carries the name alone

    prog_od m = b.readOperand(&dbg);
    EXPECT_EQ(m.kind, OD_MODINT);
    EXPECT_EQ(m.modSlot, 0xFFFF);  // the token had no modulus mark
    // The copy has to bring along the typed value and the display text, which are separate
    // members.
    prog_od copy(m);
    EXPECT_EQ(std::get<od_modint>(copy.value).value.toString(), "9");
    EXPECT_EQ(copy.text, "9");

    prog_od ax = b.readOperand(&dbg);
    EXPECT_EQ(ax.kind, OD_AX);
    for (int i = 0; i < 2; ++i) {
        const uint64_t before = b.cursor();
        prog_od z = b.readOperand(&dbg);
        EXPECT_EQ(z.kind, OD_NULL);
        EXPECT_TRUE(z.text.empty());
        // A null or unknown kind is returned as a null record with the cursor unmoved. A loop that
        // calls readOperand again would stay on the same byte, which is why the test steps over it
        // with readByte.
        EXPECT_EQ(b.cursor(), before);
        b.readByte();
    }
    // At the very end: a null record as well.
    EXPECT_EQ(b.readOperand(nullptr).kind, OD_NULL);
}

// Every record written and read back whole, at explicit positions too.
TEST(BytecodeBuilder, RoundTripsFromWriterToReader)
{
    HugeInteger big;
    big.fromString("-98765432109876543210987654321098765432109876543210");
    HugeFloat pi;
    pi.fromString("3.14159265358979323846264338327950288419716939937510", 3);
    od_extend ex;
    ex.name = "\xe4\xb8\xad";  // UTF-8 bytes stay bytes

    std::vector<uint8_t> prog = {0, 0};
    XScriptBuilder w(&prog);
    w.setCursor(2);
    // The values are picked to use the full width of their fields: slot 300 needs both bytes, -7
    // needs the sign, and 65535 and 0xFFFFFFFF below would change if read as signed.
    w.writeBool(od_bool{true}).writeInt(od_int{big}).writeModint(od_modint{300, big}).writeOffset(od_offset{-7});
    // The string holds a zero byte, so it is built with an explicit length. Treating it as a C
    // string anywhere on the way would cut it to "a".
    w.writeFloat(od_float{pi}).writeImag(od_imag{pi}).writeStr(od_str{std::string("a\0b", 3)}).writeExtend(ex);
    w.writeStackVar(od_stackvar{65535}).writeStack(od_stack{0}).writeClosureVar(od_closurevar{12});
    w.writeClosure(od_closure{0xFFFFFFFFu, 9, 2, {5, 6, 7}}).writeReg(OD_AX);
    const uint64_t end = w.cursor();

    // The second builder shares the bytes but has its own cursor, so the reads start after the
    // header while the writer still stands at the end.
    XScriptBuilder r(&prog);
    r.setCursor(2);
    EXPECT_TRUE(r.readBool().value);
    EXPECT_EQ(r.readInt().value.toString(), big.toString());
    od_modint m = r.readModint();
    EXPECT_EQ(m.slot, 300);
    EXPECT_EQ(m.value.toString(), big.toString());
    EXPECT_EQ(r.readOffset().position, -7);
    EXPECT_EQ(r.readFloat().value.toString(), pi.toString());
    EXPECT_EQ(r.readImag().value.toString(), pi.toString());
    EXPECT_EQ(r.readStr().text, std::string("a\0b", 3));
    EXPECT_EQ(r.readExtend().name, ex.name);
    EXPECT_EQ(r.readStackVar().slot, 65535);
    EXPECT_EQ(r.readStack().slot, 0);
    EXPECT_EQ(r.readClosureVar().index, 12);
    od_closure c = r.readClosure();
    EXPECT_EQ(c.start, 0xFFFFFFFFu);
    EXPECT_EQ(c.maxStack, 9);
    EXPECT_EQ(c.params, 2);
    EXPECT_EQ(c.captured, std::vector<uint16_t>({5, 6, 7}));
    EXPECT_EQ(r.readReg(), OD_AX);
    EXPECT_EQ(r.cursor(), end);

    // The interpreter-side reader sees the same values without records.
    XScriptCode code(prog);
    code.setCursor(2);
    EXPECT_TRUE(code.readBool());
    HugeInteger v;
    code.readInt(v);
    EXPECT_EQ(v.toString(), big.toString());
    // readModint returns the slot and puts the number into its argument, so the variable filled by
    // readInt is reused here.
    EXPECT_EQ(code.readModint(v), 300);
    EXPECT_EQ(code.readOffset(), -7);
    HugeFloat f;
    code.readFloat(f);
    code.readImag(f);
    EXPECT_EQ(f.toString(), pi.toString());
    uint16_t n = 0;
    // The text comes back as a pointer with its length in n. Callers need the length, since the
    // text can hold a zero byte.
    const char* s = code.readStr(n);
    EXPECT_EQ(std::string(s, n), std::string("a\0b", 3));
    // The block arrives undecoded: tag 01, name length 03 00, then the three name bytes. Turning
    // it into a record is a separate step, done by decodeExtend.
    const uint8_t* blk = code.readExtend(n);
    EXPECT_EQ(toHex(std::vector<uint8_t>(blk, blk + n)), "01 03 00 e4 b8 ad");
    EXPECT_EQ(code.readStackVar(), 65535);
    EXPECT_EQ(code.readStack(), 0);
    EXPECT_EQ(code.readClosureVar(), 12);
    od_closure_view cv = code.readClosure();
    ASSERT_EQ(cv.count, 3);
    EXPECT_EQ(cv.slot(2), 7);
    code.readReg();
    EXPECT_EQ(code.cursor(), end);
    EXPECT_TRUE(code.atEnd());

    // skipOperand walks the same operands.
    code.setCursor(2);
    // 13 is the number of operands written above. If one were skipped with a wrong size, the next
    // kind byte would be misread and the cursor would miss the end.
    for (int k = 0; k < 13; ++k)
        code.skipOperand();
    EXPECT_EQ(code.cursor(), end);
}

TEST(BytecodeReader, InterpreterCategoryAndUnknownKinds)
{
    // After the header comes 0e, which is 14 and one past the last kind, followed by a valid bool
    // at position 3.
    std::vector<uint8_t> prog = hex("00 00 0e 01 01");
    XScriptCode code(prog, "scriptRunner");
    code.setCursor(2);
    auto e = bctest::report([&] { code.skipOperand(); });
    EXPECT_EQ(bctest::first(e).type(), "scriptRunner");
    EXPECT_EQ(bctest::first(e).mess(), "Unrecognized operand kind!");
    EXPECT_EQ(bctest::first(e).getExtendInt("progPos"), 2);
    // The refused skip left the cursor at 2, so this read meets the same byte and complains about
    // its kind. At the end of the program the same call reports the end instead.
    e = bctest::report([&] { code.readBool(); });
    EXPECT_EQ(bctest::first(e).mess(), "This is not a OD_BOOL operand!");
    EXPECT_EQ(code.readBool(3), true);
    EXPECT_EQ(code.cursor(), 5u);
    e = bctest::report([&] { code.readBool(); });
    EXPECT_EQ(bctest::first(e).mess(), "The end of the file has been exceeded!");
    EXPECT_EQ(code.maxStack(), 0);
}

TEST(CompiledToken, KindMapsAndConstruction)
{
    // Lexer kind 8 and larger values fall back to the unknown type 16. 1000 also checks that the
    // kind is not cut down to a byte first, which would turn it into 232.
    const struct { uint32_t lex; int type; } toType[] = {{0, 0}, {1, 1}, {2, 5}, {3, 7}, {4, 10}, {5, 11}, {6, 12},
                                                        {7, 6}, {8, 16}, {1000, 16}};
    for (const auto& c : toType)
        EXPECT_EQ(int(XCStoken::tokenTypeOfLexKind(c.lex)), c.type) << c.lex;
    // The way back loses detail: 7, 8 and 9 all become lexer kind 3, which maps forward to 7.
    // Converting a type to a lexer kind and back therefore does not restore it.
    const struct { int type; uint32_t lex; } toLex[] = {{0, 0}, {1, 1}, {2, 8}, {3, 8}, {4, 8}, {5, 2}, {6, 7},
                                                       {7, 3}, {8, 3}, {9, 3}, {10, 4}, {11, 5}, {12, 6},
                                                       {13, 8}, {14, 8}, {15, 8}, {16, 8}};
    for (const auto& c : toLex)
        EXPECT_EQ(XCStoken::lexKindOfTokenType(static_cast<uint8_t>(c.type)), c.lex) << c.type;

    XCStoken s(CT_STACK);
    // The compiled token has its own type member that hides the inherited one, so the base value
    // needs the qualified name. The constructor fills both, and code that sets the type later
    // changes just the compiled one.
    EXPECT_EQ(uint32_t(s.xstd::XToken::type), 8u);
    EXPECT_EQ(s.modMark, 0xFFFF);
    EXPECT_EQ(uint32_t(XCStoken(CT_INT).xstd::XToken::type), 3u);
    XCStoken lbl = lexToken("go", XTokenType::Label);
    EXPECT_EQ(lbl.type, CT_LABEL);
    EXPECT_TRUE(lbl.isLabel());
    EXPECT_TRUE(lbl.isLabel("go"));
    EXPECT_FALSE(lbl.isLabel("Go"));
    // Text and kind must both match: a string literal containing "+" is not an operator.
    EXPECT_FALSE(lexToken("+", XTokenType::String).isOperator("+"));
    EXPECT_TRUE(lexToken("+", XTokenType::Operator).isOperator("+"));
    EXPECT_EQ(XCStoken(lexToken("x", XTokenType::Label), CT_STACKVAR).type, CT_STACKVAR);

    for (uint8_t t : {CT_AX, CT_STACKVAR, CT_STACK, CT_INT, CT_EXTEND}) {
        XCStoken tok(t);
        EXPECT_EQ(tok.refClass(), OP_MOV);
        tok.refFlag = 1;
        // The reference flag matters for the register, variables and stack slots. An integer or an
        // external name stays a plain MOV even with the flag set.
        EXPECT_EQ(tok.refClass(), t == CT_INT || t == CT_EXTEND ? OP_MOV : OP_REF) << int(t);
    }
}

TEST(CompiledToken, ValuesAndTexts)
{
    XCStoken clo(CT_CLOSURE);
    clo.values = {int64_t(120), int64_t(3), int64_t(1), int64_t(2), int64_t(0), int64_t(4)};
    od_closure c = clo.toClosure();
    EXPECT_EQ(c.start, 120u);
    EXPECT_EQ(c.maxStack, 3);
    EXPECT_EQ(c.params, 1);
    EXPECT_EQ(c.captured, std::vector<uint16_t>({0, 4}));
    EXPECT_EQ(clo.valuesText(), "120,3,1,2,0,4");
    // The list can hold texts beside integers, and valuesText joins both with commas in their
    // stored order.
    clo.values.push_back(std::string("z"));
    EXPECT_EQ(clo.valuesText(), "120,3,1,2,0,4,z");

    // Values asked of the wrong type are the empty ones.
    XCStoken str = typed(CT_STRING, "12");
    // The text "12" is not parsed because the type says string. A zero or empty result therefore
    // does not show whether the token held such a value or had the wrong type.
    EXPECT_TRUE(str.toInt().value.isZero());
    EXPECT_EQ(str.toModint().slot, 0xFFFF);
    EXPECT_FALSE(str.toBool().value);
    EXPECT_TRUE(str.toFloat().value.isZero());
    EXPECT_TRUE(typed(CT_INT, "1").toStr().text.empty());
    EXPECT_TRUE(typed(CT_INT, "1").toExtend().name.empty());
    EXPECT_TRUE(str.toClosure().captured.empty());

    XCStoken ext = lexToken("Total", XTokenType::Label, 1, 10, 14);
    ext.type = CT_EXTEND;
    od_extend e = ext.toExtend();
    // textPos is the absolute position 14, not the column, which would be 14 - 10 = 4.
    EXPECT_EQ(e.textPos, 14u);
    EXPECT_EQ(e.textLen, 5u);
    EXPECT_EQ(e.name, "Total");

    XCStoken st = typed(CT_STACK, "", 3);
    EXPECT_EQ(st.toString(true), "type: stack, idx: '3'");
    EXPECT_EQ(typed(CT_INT, "12").toString(true), "type: int, token: '12'");
    EXPECT_EQ(typed(CT_AX).toString(false), "type: ax");
    XCStoken pos = lexToken("12", XTokenType::Integer, 2, 20, 25);
    // The row is 2 + 1 = 3, counted from one, while the column is 25 - 20 = 5, counted from zero.
    EXPECT_EQ(pos.toString(false), "row: 3, col: 5, type: int, token: '12'");
    EXPECT_EQ(st.toShortString(), "stack[3]");
    EXPECT_EQ(typed(CT_AX).toShortString(), "ax");
    EXPECT_EQ(typed(CT_STRING, "q").toShortString(), "string:q");
    EXPECT_EQ(XCStoken::typeName(99), "unknown");
}

TEST(DecodedOperand, ConversionsAndCopies)
{
    // Kind and value are set separately and nothing here ties them together, so each row below has
    // to name a matching pair.
    auto rec = [](xod_type kind, prog_od::Value v) {
        prog_od p;
        p.kind = kind;
        p.value = std::move(v);
        return p;
    };
    HugeInteger negBig;
    // The value is -(2^64 + 5). Its int64 conversion takes the low limb with the sign and gives
    // -5, so big integers wrap where floats saturate.
    negBig.fromString("-18446744073709551621");  // low limb 5
    od_extend ex;
    ex.textPos = 12;
    // Past a double's range the float converts to an infinity, past the
    // 64-bit limits the integer saturates.
    const auto huge = [](const char* text) { return HugeFloat().fromString(text, 2); };
    const double inf = std::numeric_limits<double>::infinity();
    const int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
    // Fractions are cut toward zero: -2.75 gives -2, and 0.5 gives 0 while still being true. A
    // slot is read as signed 16 bits, so 0xFFFF becomes -1. Number texts may carry a radix prefix,
    // outer spaces and ' between digits, and an external name converts to its source position.
    const struct { prog_od od; bool b; int64_t i; double d; } cases[] = {
        {prog_od(), false, 0, 0.0},
        {rec(OD_AX, std::monostate()), false, 0, 0.0},
        {rec(OD_BOOL, od_bool{true}), true, 1, 1.0},
        {rec(OD_INT, od_int{HugeInteger(-42)}), true, -42, -42.0},
        {rec(OD_INT, od_int{negBig}), true, -5, -18446744073709551621.0},
        {rec(OD_INT, od_int{HugeInteger(0)}), false, 0, 0.0},
        {rec(OD_OFFSET, od_offset{40}), true, 40, 40.0},
        {rec(OD_CLOSURE, od_closure{0, 1, 1, {}}), false, 0, 0.0},
        {rec(OD_DOU, od_float{HugeFloat(-2.75, 1)}), true, -2, -2.75},
        {rec(OD_IMAG, od_imag{HugeFloat(0.5, 1)}), true, 0, 0.5},
        {rec(OD_DOU, od_float{huge("1e400")}), true, top, inf},
        {rec(OD_IMAG, od_imag{huge("-1e400")}), true, bottom, -inf},
        {rec(OD_DOU, od_float{huge("1e19")}), true, top, 1e19},
        {rec(OD_DOU, od_float{huge("-9223372036854775808")}), true, bottom, -9223372036854775808.0},
        {rec(OD_DOU, od_float{huge("-1e19")}), true, bottom, -1e19},
        {rec(OD_STR, od_str{"0x1F"}), true, 31, 31.0},
        {rec(OD_STR, od_str{"0b101"}), true, 5, 5.0},
        {rec(OD_STR, od_str{" 1'000 "}), true, 1000, 1000.0},
        {rec(OD_STR, od_str{"2.5"}), true, 2, 2.5},
        {rec(OD_STR, od_str{""}), false, 0, 0.0},
        {rec(OD_EXTEND, ex), true, 12, 12.0},
        {rec(OD_STACKVAR, od_stackvar{0xFFFF}), true, -1, -1.0},
        {rec(OD_STACK, od_stack{0}), false, 0, 0.0},
        {rec(OD_CLOSUREVAR, od_closurevar{3}), true, 3, 3.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.od.toBool(), c.b) << c.od.displayText();
        EXPECT_EQ(c.od.toInt64(), c.i) << c.od.displayText();
        EXPECT_DOUBLE_EQ(c.od.toDouble(), c.d) << c.od.displayText();
        prog_od copy;
        copy.copyValue(c.od);
        EXPECT_EQ(copy.displayText(), c.od.displayText());
    }

    prog_od odd;
    // 20 lies past the last kind, 13. copyValue refuses such a record instead of copying a value
    // whose type it cannot tell.
    odd.kind = static_cast<xod_type>(20);
    prog_od target = rec(OD_BOOL, od_bool{true});
    auto e = bctest::report([&] { target.copyValue(odd); });
    EXPECT_EQ(bctest::first(e).mess(), "Unknow prog_od data type");
    EXPECT_EQ(bctest::first(e).getExtendString("prog_od_data"), "{ unknown }");
    target.clear();
    EXPECT_EQ(target.kind, OD_NULL);
    EXPECT_EQ(target.displayText(), "null{ null }");
}

TEST(BytecodeBuilder, ErrorAtCursorIsReturnedNotThrown)
{
    std::vector<uint8_t> prog = {0, 0, 0};
    XScriptBuilder b(&prog);
    b.setCursor(2);
    xstd::XExceptionItems e = b.errorAtCursor(XSOURCE_LOCATION, "odd");
    ASSERT_EQ(e.items().size(), 1u);
    // This type is spelled with a capital S, unlike the "scriptBuilder" of the errors the builder
    // throws, so code that compares types has to treat them as different.
    EXPECT_EQ(e.items()[0].type(), "ScriptBuilder");
    EXPECT_EQ(e.items()[0].mess(), "odd");
    EXPECT_EQ(e.items()[0].getExtendInt("progPos"), 2);
}

TEST(BytecodeReader, NotAScriptAndUnknownInstructions)
{
    // A script needs at least its 2-byte header. Exactly two bytes pass the check below, where a
    // thrown report would fail the test.
    for (size_t n : {0u, 1u}) {
        auto e = bctest::report([&] { XScriptCode::checkScript(n); });
        EXPECT_EQ(bctest::first(e).type(), "scriptRuntime");
        EXPECT_EQ(bctest::first(e).mess(), "Not a script");
        EXPECT_EQ(bctest::first(e).getExtendInt("progSize"), int64_t(n));
    }
    XScriptCode::checkScript(2);

    // Every byte above the last opcode is refused just after it is read.
    for (int op : {50, 60, 128, 255}) {
        std::vector<uint8_t> prog = {0, 0, 0x0a, static_cast<uint8_t>(op), 0x31};
        XScriptCode code(prog, "scriptRunner");
        code.setCursor(2);
        EXPECT_EQ(code.readOpcode(), OP_PUSH_NULL);
        auto e = bctest::report([&] { code.readOpcode(); });
        const auto& item = bctest::first(e);
        EXPECT_EQ(item.type(), "scriptRunner");
        EXPECT_EQ(item.mess(), "Unrecognized operation instruction 'UNKNOWN'");
        EXPECT_EQ(item.getExtendString("operator"), "UNKNOWN");
        // The byte stands at position 3, but the report says 4 because the cursor had already
        // moved past it. Operand errors, in contrast, name the operand's start.
        EXPECT_EQ(item.getExtendInt("progPos"), 4);
    }
    // The opcodes without a name of their own are still instructions; the
    // end of the bytes and a 0 byte read as 0.
    std::vector<uint8_t> prog = {0, 0, OP_BIT_XOR, OP_BITXOR_TO, 0, OP_RETURN};
    XScriptCode code(prog);
    code.setCursor(2);
    EXPECT_EQ(code.readOpcode(), OP_BIT_XOR);
    EXPECT_EQ(code.readOpcode(), OP_BITXOR_TO);
    // This 0 is a byte of the program, so the cursor moves past it and RETURN can still be read.
    // The last call returns 0 at the end without moving, so a caller needs the cursor to tell the
    // two apart.
    EXPECT_EQ(code.readOpcode(), 0);
    EXPECT_EQ(code.readOpcode(), OP_RETURN);
    EXPECT_EQ(code.readOpcode(), 0);
    EXPECT_EQ(code.cursor(), prog.size());
}
