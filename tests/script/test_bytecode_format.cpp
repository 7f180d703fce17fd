// The program format byte for byte: vocabulary, operand payloads and the
// external-name block.

#include <gtest/gtest.h>

#include <random>

#include "XScriptBuilder.h"
#include "bytecode_test_util.h"
#include "common/python_ref.h"

using namespace huge;
using bctest::hex;
using bctest::toHex;

namespace {

HugeInteger integer(const std::string& text)
{
    HugeInteger v;
    v.fromString(text);
    return v;
}

// The second argument fixes the limb count at one. Integer payloads store that count next to the
// sign, so the expected strings for these values carry 01 00 right after the length.
HugeInteger oneLimb(int64_t v) { return HugeInteger(v, 1); }

}  // namespace

TEST(BytecodeVocabulary, OperatorsMapToOpcodes)
{
    // Matching is on the exact text: "+" gives 3 while "+ " with a trailing space gives 0. Unary
    // forms carry an underscore, so "_!" is 17 and a bare "!" is 0. Two spellings may share an
    // opcode, as "**" and "^" do for 7, which is why exclusive or is written "^|". A result of 0
    // means the text has no opcode.
    const struct { const char* text; int op; } cases[] = {
        {"=", 1},    {"+", 3},    {"-", 4},    {"*", 5},    {"/", 6},     {"**", 7},   {"^", 7},
        {"%", 8},    {"_!", 17},  {"_-", 18},  {"==", 19},  {"!=", 20},   {"<", 21},   {">", 22},
        {"<=", 23},  {">=", 24},  {"&&", 25},  {"||", 26},  {"|", 27},    {"&", 28},   {"_~", 29},
        {"^|", 30},  {">>", 31},  {"<<", 32},  {"+=", 33},  {"-=", 34},   {"*=", 35},  {"/=", 36},
        {"**=", 37}, {"^=", 37},  {"%=", 38},  {"|=", 39},  {"&=", 40},   {"^|=", 41}, {">>=", 42},
        {"<<=", 43}, {"(", 0},    {",", 0},    {"_+", 0},   {"_&", 0},    {"", 0},     {"+ ", 0},
        {"!", 0},    {"~", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(xopFromOperator(c.text)), c.op) << c.text;
}

TEST(BytecodeVocabulary, NamesAndOperandCounts)
{
    // A name alone does not tell whether a byte is an instruction. 30 and 41 are called UNKNOWN
    // like 50 and 255, yet they take two operands, while 0, 50 and 255 give -1. Code that steps
    // over operands has to go by the count.
    const struct { int op; const char* name; int operands; } ops[] = {
        {0, "NULL", -1},       {1, "MOV", 2},         {2, "REF", 2},          {9, "MODELER", 2},
        {10, "PUSH_NULL", 0},  {11, "PUSH", 1},       {14, "POPTO", 1},       {15, "EXEC", 2},
        {16, "INVOKE", 3},     {18, "NEG", 1},        {29, "BIT_NOT", 1},     {30, "UNKNOWN", 2},
        {39, "BITOR_TO", 2},   {41, "UNKNOWN", 2},    {43, "BITSHL_TO", 2},   {44, "JMP", 1},
        {46, "JMP_FALSE", 2},  {47, "CLOSURE_BEGIN", 1}, {48, "CLOSURE_END", 0}, {49, "RETURN", 0},
        {50, "UNKNOWN", -1},   {255, "UNKNOWN", -1},
    };
    for (const auto& c : ops) {
        EXPECT_EQ(xopName(static_cast<xop_type>(c.op)), c.name) << c.op;
        EXPECT_EQ(xopOperandCount(static_cast<uint8_t>(c.op)), c.operands) << c.op;
    }
    // The position in this list is the kind byte that opens an operand: "int" stands at 2 and
    // "extend" at 8, the 02 and 08 leading the golden strings below. Reordering the kinds would
    // change the stored format.
    const char* kinds[] = {"null",   "bool",  "int",      "modint", "offset",     "float",   "imag",
                           "string", "extend", "stackvar", "stack", "closurevar", "closure", "ax"};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(xodName(static_cast<xod_type>(k)), kinds[k]);
    // 14 is the first value past the last kind, so it checks the edge of the name lookup, and 200
    // checks a value far beyond it.
    EXPECT_EQ(xodName(static_cast<xod_type>(14)), "unknown");
    EXPECT_EQ(xodName(static_cast<xod_type>(200)), "unknown");
}

// The byte strings every reader relies on.
TEST(BytecodeGolden, OperandsAndInstructions)
{
    // Each case runs its writer on a fresh builder over an empty vector, so the bytes start at
    // position 0 with no stack-size header in front.
    struct Case {
        const char* what;
        std::function<void(XScriptBuilder&)> write;
        const char* bytes;
    };
    // An integer is its kind, a 16-bit length, then an 8-byte header of limb count, sign and
    // zeros, then the magnitude without its high zero bytes. For -300 the magnitude is 0x012c, two
    // bytes, so the length is 8 + 2 = 0a, the sign byte is 01 and the tail is 2c 01. A modint puts
    // its 16-bit slot before that header. A float or imag keeps its exponent in the header's last
    // four bytes.
    const Case cases[] = {
        {"plain name abc", [](XScriptBuilder& b) { od_extend e; e.name = "abc"; b.writeExtend(e); },
         "08 06 00 01 03 00 61 62 63"},
        {"ADD 1, 2",
         [](XScriptBuilder& b) {
             // With no debug info the opcode byte is all that emitOp adds. The two operands follow
             // with 12 bytes each, so the instruction takes 25 bytes.
             b.emitOp(nullptr, 1, OP_ADD);
             b.writeInt(od_int{oneLimb(1)});
             b.writeInt(od_int{oneLimb(2)});
         },
         "03 02 09 00 01 00 00 00 00 00 00 00 01 02 09 00 01 00 00 00 00 00 00 00 02"},
        {"modint 5 in slot 2", [](XScriptBuilder& b) { b.writeModint(od_modint{2, oneLimb(5)}); },
         "03 0b 00 02 00 01 00 00 00 00 00 00 00 05"},
        {"JMP 40", [](XScriptBuilder& b) { b.writeOp("=", -1); b.writeByte(OP_JMP, 0); b.writeOffset(od_offset{40}); },
         "2c 04 28 00 00 00"},
        {"PUSH stack 3", [](XScriptBuilder& b) { b.writeByte(OP_PUSH); b.writeStack(od_stack{3}); }, "0b 0a 03 00"},
        {"RETURN", [](XScriptBuilder& b) { b.emitOp(nullptr, 0, OP_RETURN); }, "31"},
        {"closure", [](XScriptBuilder& b) { b.writeClosure(od_closure{120, 3, 1, {0, 4}}); },
         "0c 78 00 00 00 03 00 01 00 02 00 00 00 04 00"},
        {"integer 255", [](XScriptBuilder& b) { b.writeInt(od_int{oneLimb(255)}); },
         "02 09 00 01 00 00 00 00 00 00 00 ff"},
        {"integer 0 is the header alone", [](XScriptBuilder& b) { b.writeInt(od_int{oneLimb(0)}); },
         "02 08 00 01 00 00 00 00 00 00 00"},
        {"negative keeps the sign in the header", [](XScriptBuilder& b) { b.writeInt(od_int{oneLimb(-300)}); },
         "02 0a 00 01 00 01 00 00 00 00 00 2c 01"},
        {"unused high limbs keep their count", [](XScriptBuilder& b) { b.writeInt(od_int{HugeInteger(int64_t(7), 3)}); },
         "02 09 00 03 00 00 00 00 00 00 00 07"},
        // 0.5 = 1.0 x 2^-1: the exponent -1, the single top byte 0x80.
        {"float 0.5 at one limb", [](XScriptBuilder& b) { b.writeFloat(od_float{HugeFloat(0.5, 1)}); },
         "05 09 00 01 00 00 00 ff ff ff ff 80"},
        // -6 = -1.5 x 2^2 at two limbs: the mantissa's top byte 0xc0 alone.
        {"imag -6 at two limbs", [](XScriptBuilder& b) { b.writeImag(od_imag{HugeFloat(-6.0, 2)}); },
         "06 09 00 02 00 01 00 02 00 00 00 c0"},
        {"string", [](XScriptBuilder& b) { b.writeStr(od_str{"hi"}); }, "07 02 00 68 69"},
        {"empty string", [](XScriptBuilder& b) { b.writeStr(od_str{""}); }, "07 00 00"},
        {"bools", [](XScriptBuilder& b) { b.writeBool(od_bool{true}); b.writeBool(od_bool{false}); }, "01 01 01 00"},
        {"slots", [](XScriptBuilder& b) { b.writeStackVar(od_stackvar{0x1234}); b.writeClosureVar(od_closurevar{5}); },
         "09 34 12 0b 05 00"},
        {"negative offset", [](XScriptBuilder& b) { b.writeOffset(od_offset{-2}); }, "04 fe ff ff ff"},
        {"ax", [](XScriptBuilder& b) { b.writeReg(OD_AX); }, "0d"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> prog;
        XScriptBuilder b(&prog);
        c.write(b);
        // Both sides pass through toHex, so a mismatch prints two readable byte strings and the
        // spacing of the table text does not matter. The JMP case also shows overwriting: "="
        // first puts opcode 1 at the cursor, then the write at explicit position 0 replaces it.
        EXPECT_EQ(toHex(prog), toHex(hex(c.bytes))) << c.what;
        EXPECT_EQ(b.used(), prog.size()) << c.what;
    }
}

TEST(BytecodeGolden, PayloadCodersAgreeWithTheirSizes)
{
    // These sizes leave out the kind byte but include the 16-bit length where a record has one.
    // That makes 10 fixed bytes for an integer or float and 12 for a modint, whose slot adds two.
    // A closure has no length field: 4 + 2 + 2 + 2 bytes and two for each of its three captured
    // slots give 16.
    const od_int i{integer("-123456789012345678901234567890")};
    const od_modint m{7, integer("98765432109876543210")};
    const od_float f{HugeFloat(3.25, 3)};
    const od_closure c{9, 2, 1, {1, 2, 3}};
    od_extend e;
    e.name = "total";
    // One buffer serves all the records, and each encode starts at its front. Bytes past the
    // current record's size are left over from earlier ones, so the last check compares just the
    // first 10.
    std::vector<uint8_t> buf(256);
    EXPECT_EQ(i.encode(buf.data()), i.size());
    EXPECT_EQ(i.size(), 13u + 10u);  // 97 bits -> 13 bytes
    EXPECT_EQ(m.encode(buf.data()), m.size());
    EXPECT_EQ(m.size(), 9u + 12u);   // 67 bits -> 9 bytes
    EXPECT_EQ(f.encode(buf.data()), f.size());
    EXPECT_EQ(f.size(), 1u + 10u);   // 1.101b: the top byte only
    EXPECT_EQ(c.encode(buf.data()), c.size());
    EXPECT_EQ(c.size(), 16u);
    EXPECT_EQ(e.encode(buf.data()), e.size());
    EXPECT_EQ(e.size(), 10u);
    EXPECT_EQ(toHex(std::vector<uint8_t>(buf.begin(), buf.begin() + 10)), "08 00 01 05 00 74 6f 74 61 6c");
}

// Integer magnitudes are the low little-endian bytes of the value; Python's
// int.to_bytes is the reference.
TEST(BytecodeGolden, IntegerMagnitudesMatchPython)
{
    // The fixed seed makes the values repeatable, and the listed ones sit on byte and limb edges
    // such as 255/256 and 2**64. Zero has no magnitude bytes, so it prints "-" to keep three
    // fields on the line for the stream reads below.
    const std::string script = R"PY(
import random
r = random.Random(20261214)
vals = [0, 1, 255, 256, 2**64 - 1, 2**64, -(2**64), 2**127 + 3, -(10**40)]
vals += [r.getrandbits(r.randint(1, 900)) * r.choice([1, -1]) for _ in range(40)]
for v in vals:
    n = (abs(v).bit_length() + 7) // 8
    print(v, abs(v).to_bytes(n, 'little').hex() if n else '-', 1 if v < 0 else 0)
)PY";
    for (const std::string& line : pyref::lines(pyref::run(script))) {
        std::istringstream in(line);
        std::string dec, mag;
        int neg = 0;
        in >> dec >> mag >> neg;
        if (mag == "-")
            mag.clear();
        od_int rec{integer(dec)};
        std::vector<uint8_t> prog;
        XScriptBuilder b(&prog);
        b.writeInt(rec);
        // 11 bytes are the kind, the length and the header. The assertion stops the test before
        // the fixed indexes below could run past a shorter program.
        ASSERT_GE(prog.size(), 11u) << dec;
        // The length counts what follows it, hence the 3 bytes taken off. The value 256 has
        // magnitude 00 01, so the length is 10 and the whole operand 13 bytes.
        const size_t len = prog[1] | (prog[2] << 8);
        EXPECT_EQ(len, prog.size() - 3) << dec;
        EXPECT_EQ(prog[3] | (prog[4] << 8), int(rec.value.size())) << dec;
        EXPECT_EQ(prog[5], neg != 0 && dec != "0" ? 1 : 0) << dec;
        std::string got;
        for (size_t k = 11; k < prog.size(); ++k) {
            static const char d[] = "0123456789abcdef";
            got += d[prog[k] >> 4];
            got += d[prog[k] & 15];
        }
        EXPECT_EQ(got, mag) << dec;
        b.setCursor(0);
        od_int back = b.readInt();
        EXPECT_EQ(back.value.toString(), rec.value.toString()) << dec;
        // The limb count is compared by itself because equal decimal texts do not show whether
        // unused high limbs survived the trip.
        EXPECT_EQ(back.value.size(), rec.value.size()) << dec;
        EXPECT_EQ(b.cursor(), prog.size());
    }
}

// A float drops its low zero bytes and reads back with the same precision,
// exponent, sign and limbs.
TEST(BytecodeGolden, FloatsRoundTripAtTheirPrecision)
{
    std::mt19937_64 rng(77);
    for (int prec = 1; prec <= 6; ++prec) {
        for (const char* text : {"0", "1", "-0.75", "3.14159265358979323846264338327950288", "1e300", "-2.5e-40",
                                 "123456789.000000001"}) {
            od_float f{HugeFloat()};
            f.value.fromString(text, prec);
            std::vector<uint8_t> prog;
            XScriptBuilder b(&prog);
            b.writeFloat(f);
            // The imag record directly follows the float, so reading it back also proves that
            // readFloat stopped exactly at the end of its own record.
            b.writeImag(od_imag{f.value});
            b.setCursor(0);
            od_float back = b.readFloat();
            od_imag backImag = b.readImag();
            for (const HugeFloat* v : {&back.value, &backImag.value}) {
                // This has to be an assertion, since the limb loop below indexes both values up to
                // the size of the one read back.
                ASSERT_EQ(v->size(), f.value.size()) << text << " @" << prec;
                EXPECT_EQ(v->exponent(), f.value.exponent()) << text;
                EXPECT_EQ(v->isNegative(), f.value.isNegative()) << text;
                for (uint32_t k = 0; k < v->size(); ++k)
                    EXPECT_EQ((*v)[k], f.value[k]) << text << " limb " << k;
            }
        }
        // Random mantissas whose low bytes are zero to varying depths.
        for (int t = 0; t < 20; ++t) {
            HugeFloat v(1.0, prec);
            for (int k = 0; k < prec; ++k)
                v[k] = rng();
            // Setting the top bit keeps the random mantissa normalized, the form in which 1.0 has
            // 0x80 as its top byte.
            v[prec - 1] |= uint64_t(1) << 63;
            // At most 8 * prec - 1 bytes are cleared, so the top byte with its set bit survives.
            // With two limbs the highest byte cleared is number 14 of 0 to 15, and z = 9 clears
            // the second byte of limb 1.
            const unsigned zeroBytes = static_cast<unsigned>(rng() % (8 * prec));
            for (unsigned z = 0; z < zeroBytes; ++z)
                v[z / 8] &= ~(uint64_t(0xff) << (8 * (z % 8)));
            od_float rec{v};
            std::vector<uint8_t> buf(rec.size());
            ASSERT_EQ(rec.encode(buf.data()), buf.size());
            // This is an upper bound because a random byte just above the cleared ones may itself
            // be zero and be dropped too. With two limbs and 5 cleared bytes the record takes at
            // most 10 + 16 - 5 = 21 bytes.
            EXPECT_LE(buf.size(), 10u + 8 * prec - zeroBytes);
            od_float back;
            ASSERT_EQ(back.decode(buf.data(), buf.size()), buf.size());
            for (int k = 0; k < prec; ++k)
                EXPECT_EQ(back.value[k], v[k]);
        }
    }
}

TEST(ExtendData, BufferWritesAndReads)
{
    XScriptExtendData d;
    // Writing at position 3 of an empty buffer fills the gap with zeros, and the cursor ends
    // behind the value at 3 + 4 = 7. The chained writes below carry on from there.
    d.writeU32(7, 3);
    EXPECT_EQ(toHex(d.bytes), "00 00 00 07 00 00 00");
    EXPECT_EQ(d.cursor, 7u);
    d.writeU8(0xab).writeU16(0x1234).writeU64(0x0102030405060708ull).writeString("xy");
    EXPECT_EQ(toHex(d.bytes), "00 00 00 07 00 00 00 ab 34 12 08 07 06 05 04 03 02 01 02 00 78 79");
    // An explicit position also moves the cursor, so this read leaves it at 7 and the following
    // reads need no position.
    EXPECT_EQ(d.readU32(3), 7u);
    EXPECT_EQ(d.readU8(), 0xab);
    EXPECT_EQ(d.readU16(), 0x1234);
    EXPECT_EQ(d.readU64(), 0x0102030405060708ull);
    EXPECT_EQ(d.readString(), "xy");
    EXPECT_EQ(d.cursor, d.size());
    // Position 18 holds the string's 16-bit length. readBytes takes the same length-prefixed
    // layout as readString and returns the bytes without the prefix.
    EXPECT_EQ(d.readBytes(18), std::vector<uint8_t>({'x', 'y'}));

    // Overwriting inside never shrinks.
    d.writeU8(1, 0);
    EXPECT_EQ(d.size(), 22u);

    XScriptExtendData t(hex("01 03 00 61 62 63"));
    // setTag overwrites byte 0 and leaves the cursor at 1, ready for the fields behind the tag. On
    // an empty block it creates that byte.
    t.setTag(4);
    EXPECT_EQ(toHex(t.bytes), "04 03 00 61 62 63");
    EXPECT_EQ(t.cursor, 1u);
    XScriptExtendData empty;
    empty.setTag(2);
    EXPECT_EQ(toHex(empty.bytes), "02");
}

TEST(ExtendData, ReadsPastTheEndAndOverlongBlocksAreRefused)
{
    XScriptExtendData d(hex("05 00 61 62"));  // claims 5 bytes, holds 2
    // The string and byte reads fail on their claimed length, readU32(1) needs bytes 1 to 4 of a
    // 4-byte block, readU8(4) starts right at the end, and the last position lies far past it.
    for (auto f : std::vector<std::function<void()>>{
             [&] { d.readString(0); }, [&] { d.readBytes(0); }, [&] { d.readU32(1); },
             [&] { d.readU8(4); }, [&] { d.readU64(); }, [&] { d.readU16(0xFFFFFFF0u); }}) {
        d.cursor = 0;
        auto e = bctest::report(f);
        EXPECT_EQ(bctest::first(e).type(), "scriptBuilder");
        EXPECT_EQ(bctest::first(e).mess(), "The end of the file has been exceeded!");
        EXPECT_EQ(d.cursor, 0u);
    }
    XScriptExtendData w;
    // 65536 is one more than a 16-bit length can say. The refusal comes before any byte is stored,
    // so not even a length is left behind, while 65535 still fits and takes two bytes more.
    auto e = bctest::report([&] { w.writeString(std::string(65536, 'a')); });
    EXPECT_EQ(bctest::first(e).getExtendInt("dataSize"), 65536);
    EXPECT_TRUE(w.bytes.empty());
    w.writeString(std::string(65535, 'a'));
    EXPECT_EQ(w.size(), 65537u);
}

TEST(ExtendData, PlainNameCoder)
{
    od_extend rec;
    rec.name = "sum";
    XScriptExtendData d = encodeExtend(rec);
    EXPECT_EQ(toHex(d.bytes), "01 03 00 73 75 6d");
    // The encoded block comes back with its cursor at 0, which lets decodeExtend read it without a
    // reset.
    EXPECT_EQ(d.cursor, 0u);

    od_extend back;
    // These two fields are preset because a plain block holds just a tag and a name. Decoding sets
    // name and textLen and has to leave both of them alone.
    back.refId = 9;
    back.textPos = 4;
    decodeExtend(d, back);
    EXPECT_EQ(back.name, "sum");
    EXPECT_EQ(back.textLen, 3u);
    EXPECT_EQ(back.refId, 9u);
    EXPECT_EQ(back.textPos, 4u);

    // An unknown tag, an empty block and a lone byte share one error, which carries the block's
    // size and its hex text without spaces. The preset name "keep" shows that a refused block
    // leaves the record unchanged.
    const struct { const char* bytes; int64_t size; const char* data; } bad[] = {
        {"02 05 00 00 00", 5, "0205000000"},
        {"", 0, ""},
        {"ff", 1, "ff"},
    };
    for (const auto& c : bad) {
        XScriptExtendData x(hex(c.bytes));
        od_extend r;
        r.name = "keep";
        auto e = bctest::report([&] { decodeExtend(x, r); });
        const auto& item = bctest::first(e);
        EXPECT_EQ(item.type(), "scriptBuilder");
        EXPECT_EQ(item.mess(), "Unrecognized external identification!");
        EXPECT_EQ(item.getExtendInt("extendSize"), c.size);
        EXPECT_EQ(item.getExtendString("extendData"), c.data);
        EXPECT_EQ(r.name, "keep");
    }
    // A tag-1 block whose name runs past the end is refused, not over-read.
    XScriptExtendData cut(hex("01 09 00 61"));
    od_extend r;
    EXPECT_EQ(bctest::first(bctest::report([&] { decodeExtend(cut, r); })).mess(),
              "The end of the file has been exceeded!");
}
