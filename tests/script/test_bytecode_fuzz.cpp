// Random and truncated programs: every walk over them ends normally or with
// an error report, never outside the bytes (run this under the sanitizers).

#include <gtest/gtest.h>

#include <random>

#include "XScriptBuilder.h"

using namespace huge;

namespace {

// Lists, walks and steps through a program with all three readers; any
// exception other than an error report fails the test.
void walkAll(const std::vector<uint8_t>& bytes)
{
    // The walk uses its own copy and asks for the spare capacity to be dropped, so that a read
    // past the last byte leaves the allocation and the sanitizer can see it.
    std::vector<uint8_t> prog = bytes;
    prog.shrink_to_fit();
    // An error report counts as a normal end and is caught first. Other standard exceptions, such
    // as a failed allocation from a wild length, become test failures labelled with the walk they
    // came from.
    auto guard = [&](const char* what, const std::function<void()>& f) {
        try {
            f();
        } catch (const xstd::XExceptionItems&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
    };
    XDebugInfo dbg("a\nb");
    dbg.addLine(2, 1);
    dbg.addLine(5, 2);
    guard("decode", [&] {
        XScriptBuilder b(&prog);
        b.decode(&dbg, [](const xstd::XString&) {});
    });
    guard("decodeTo", [&] {
        XScriptBuilder b(&prog);
        // Decoding alone would not touch the conversions, so each operand is also turned into text
        // and a number.
        b.decodeTo([](xop_type, const std::vector<prog_od>& ods) {
            for (const prog_od& od : ods) {
                od.displayText();
                od.toDouble();
            }
        });
    });
    // The interpreter's way: opcode, operand count, each operand by kind.
    guard("code", [&] {
        XScriptCode code(prog, "scriptRunner");
        // The first two bytes are the stack-size header, not code. For a program of 0 or 1 bytes
        // this puts the cursor past the end, which the reads must cope with too.
        code.setCursor(2);
        HugeInteger i;
        HugeFloat f;
        // The cap makes the walk end even if a reader failed to advance. Normally it stops at
        // opcode 0, which readOpcode also returns at the end of the bytes.
        for (int steps = 0; steps < 100000; ++steps) {
            uint8_t op = code.readOpcode();
            if (op == 0)
                break;
            int n = xopOperandCount(op);
            for (int k = 0; k < n; ++k) {
                uint16_t len = 0;
                // The reader is picked by the kind byte found, not by what the opcode would
                // expect, so changed operands still reach their matching reader.
                switch (code.peekByte()) {
                case OD_BOOL: code.readBool(); break;
                case OD_INT: code.readInt(i); break;
                case OD_MODINT: code.readModint(i); break;
                case OD_OFFSET: code.readOffset(); break;
                case OD_DOU: code.readFloat(f); break;
                case OD_IMAG: code.readImag(f); break;
                case OD_STR: code.readStr(len); break;
                case OD_EXTEND: {
                    const uint8_t* d = code.readExtend(len);
                    XScriptExtendData data(d, len);
                    od_extend rec;
                    decodeExtend(data, rec);
                    break;
                }
                case OD_STACKVAR: code.readStackVar(); break;
                case OD_STACK: code.readStack(); break;
                case OD_CLOSUREVAR: code.readClosureVar(); break;
                case OD_CLOSURE: {
                    od_closure_view v = code.readClosure();
                    for (size_t s = 0; s < v.count; ++s)
                        (void)v.slot(s);
                    break;
                }
                case OD_AX: code.readReg(); break;
                // Kind bytes with no reader of their own land here. skipOperand answers an unknown
                // one such as 14 with an error report, which ends the walk through the guard.
                default: code.skipOperand(); break;
            }
            }
        }
    });
}

std::vector<uint8_t> sampleProgram()
{
    std::vector<uint8_t> prog;
    XScriptBuilder b(&prog);
    b.writeMaxStack(3);
    // Writing the header leaves the cursor at 0, so without this step the first opcode would
    // overwrite it.
    b.setCursor(2);
    HugeInteger big;
    big.fromString("123456789012345678901234567890");
    od_extend name;
    name.name = "sum";
    // Together these instructions use all the operand kinds except null, so cuts and mutations can
    // hit each layout. The jump targets 80 and 60 need not land on an instruction for the walk
    // above, which reads offsets without following them.
    b.writeByte(OP_PUSH_NULL);
    b.writeByte(OP_MOV).writeStackVar(od_stackvar{0}).writeInt(od_int{big});
    b.writeByte(OP_MODELER).writeStack(od_stack{1}).writeInt(od_int{HugeInteger(97)});
    b.writeByte(OP_ADD).writeModint(od_modint{1, HugeInteger(5)}).writeFloat(od_float{HugeFloat(2.5, 2)});
    b.writeByte(OP_EXEC).writeExtend(name).writeInt(od_int{HugeInteger(1)});
    b.writeByte(OP_INVOKE).writeReg(OD_AX).writeStr(od_str{"toString"}).writeInt(od_int{HugeInteger(0)});
    b.writeByte(OP_JMP).writeOffset(od_offset{80});
    b.writeByte(OP_CLOSURE_BEGIN).writeOffset(od_offset{1});
    b.writeByte(OP_MOV).writeReg(OD_AX).writeClosureVar(od_closurevar{0});
    b.writeByte(OP_RETURN).writeByte(OP_CLOSURE_END);
    b.writeByte(OP_MOV).writeStackVar(od_stackvar{2}).writeClosure(od_closure{60, 2, 1, {0, 1}});
    b.writeByte(OP_JMP_TRUE).writeBool(od_bool{true}).writeOffset(od_offset{2});
    b.writeByte(OP_NEG).writeImag(od_imag{HugeFloat(1.0, 1)});
    return prog;
}

}  // namespace

TEST(BytecodeFuzz, EveryTruncationOfAProgram)
{
    const std::vector<uint8_t> prog = sampleProgram();
    // The bound is inclusive, so the run covers the empty program, cuts inside the header and
    // inside each operand, and the whole program.
    for (size_t n = 0; n <= prog.size(); ++n)
        walkAll(std::vector<uint8_t>(prog.begin(), prog.begin() + static_cast<long>(n)));
}

TEST(BytecodeFuzz, RandomBytesAndMutations)
{
    // A fixed seed makes each round produce the same program on every run, so a failing round can
    // be repeated.
    std::mt19937 rng(1214);
    const std::vector<uint8_t> base = sampleProgram();
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> p;
        if (round % 2 == 0) {
            // Pure noise, biased toward real opcodes and kinds.
            p.resize(rng() % 64);
            // About a third of the bytes are drawn from 0 to 15, which covers the kind bytes 0 to
            // 13. Uniform bytes alone would seldom form an operand that gets past its kind check.
            for (uint8_t& c : p)
                c = static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 16 : rng() % 256);
        } else {
            // A real program with a few bytes changed and maybe cut short.
            p = base;
            for (int k = 0, m = 1 + static_cast<int>(rng() % 4); k < m; ++k)
                p[rng() % p.size()] = static_cast<uint8_t>(rng());
            // The new size runs from 0 up to the full length, so a mutated program may also become
            // empty or stay whole.
            if (rng() % 2)
                p.resize(rng() % (p.size() + 1));
        }
        walkAll(p);
    }
}
