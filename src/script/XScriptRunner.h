#pragma once
// The bytecode interpreter (XScriptRunner.cpp: construction, operand
// readers, the instructions and the byte-by-byte path;
// XScriptRunnerCached.cpp: the decoded path).
//
// XScriptRunner runs one compiled program: a stack machine with one result
// register, ax. It reads an opcode and its operands at a time, turns each
// operand into a run-time value (literals into values, variable operands
// into references to the variables), performs the instruction with the value
// handle's operations and goes on until the program ends; ax then holds the
// result. Names the compiler did not bind are resolved by the environment.
//
// An instruction whose operands are literals, slots, ax or external names
// is decoded once, at its first visit, and kept with links to the
// instructions that follow it; integer steps (arithmetic, comparisons, moves,
// conditional jumps) then work on the slots' values in place, with the
// results the value handle's operations give. External names are asked of
// the environment at every visit, as the byte path asks them. The rest runs
// as described above.
//
// A run, every jump backwards, every conditional jump taken, every
// instruction that reads an external name and every instruction of the byte
// path count one unit of work for the stop check (xstd::XCancel): a
// requested stop ends the run with the report "calculation cancelled" at the
// next of them, so no loop and no recursion escapes it.
//
// A string literal too long for one operand is its first part moved into
// ax and the others added to it (ADD_TO ax, "text", a form no compound
// assignment of a script takes): they are appended to ax's text up to the
// program's own length, past the cap of the texts a script joins.
//
// Every read is checked against the program's length and every opcode and
// operand kind against the known ones: a malformed program ends with an error
// report, never with a read outside its bytes. Every failure inside a run
// leaves it as an error report carrying the program position.

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "HugeVariant.h"
#include "XException.h"
#include "XScriptCode.h"
#include "XScriptData.h"
#include "XScriptEnv.h"
#include "XScriptRunStack.h"

namespace huge {

class XScriptDecoded;

class XScriptRunner
{
public:
    typedef std::vector<uint8_t> Program;

    // A whole program. The program and the environment must outlive the
    // runner; a closure made during the run takes copies of what it needs.
    // A program shorter than its 2-byte header fails with "Not a script".
    XScriptRunner(const Program& program, XScriptEnv& env, std::vector<HugeVariant>* closureVars = nullptr);
    // The same over a shared program: closures made by the run share it.
    XScriptRunner(std::shared_ptr<const Program> program, XScriptEnv& env,
                  std::vector<HugeVariant>* closureVars = nullptr);
    // A closure call: the body at `start` with room for maxStack + 10 slots.
    XScriptRunner(std::shared_ptr<const Program> program, int32_t maxStack, int32_t start,
                  std::shared_ptr<XScriptEnv> env, std::vector<HugeVariant>* closureVars);

    XScriptRunner(const XScriptRunner&) = delete;
    XScriptRunner& operator=(const XScriptRunner&) = delete;

    // Runs from the code start to the end of the program, opcode 0 or RETURN
    // and hands out ax, moved. A reference into this run's own frame is
    // handed out as a copy of its value, so the result never designates a
    // destroyed slot.
    HugeVariant run();
    HugeVariant execute() { return run(); }
    // The same run; its failure is handed back in `report` (false) instead
    // of raised: a recalculation of many failing cells pays no unwinding
    // out of the run for each of them. The report is the one run raises.
    // With `refusalLeft`, a refusal (an operation the environment refuses
    // for its operands' kinds, as a cell that reads a failed one meets) is
    // left out of `report`, which stays empty: a caller that keeps only the
    // report's text writes it with appendRefusalText, or the report itself
    // with appendRefusal.
    bool run(HugeVariant& result, xstd::XExceptionItems& report, bool refusalLeft = false);
    // The refusal's item, the one run hands back for it.
    void appendRefusal(xstd::XExceptionItems& report) const;
    // That item's text as it takes its place in a report's text (what()).
    void appendRefusalText(std::string& out) const;
    // The same for a refusal with its message and program position.
    static void appendRefusal(xstd::XExceptionItems& report, const std::string& refusal, int32_t pos);
    static void appendRefusalText(std::string& out, const std::string& refusal, int32_t pos);

    // The first instruction of a whole program as earlier runs over a
    // decoded record left it, when it is an arithmetic operation (+ - * /
    // ** %) on external names and literals, at least one a name: what
    // refusedAtStart asks the environment about.
    struct StartOperation
    {
        HugeVar::Arith op = HugeVar::kAdd;
        int32_t pos = 0;  // where run() reports a refusal of it
        // Each operand: its literal as the record keeps it, or (null) a
        // name, whose bytes are name[i] and nameSize[i] long.
        const HugeVariant* literal[2] = {nullptr, nullptr};
        const uint8_t* name[2] = {nullptr, nullptr};
        uint16_t nameSize[2] = {0, 0};
    };
    // That instruction, with the instruction cache on; false for any other
    // (or none decoded yet).
    static bool startOperation(const Program& program, const XScriptDecoded& decoded, StartOperation& out);
    // Counts the units of work run() counts before its first instruction
    // reading a name, as a caller that answers for that instruction without
    // a run must; false (nothing raised) when they met a stop, which run()
    // then raises at its first count.
    static bool countStart() noexcept;

    // What a run refused at its first instruction met, and the room to
    // ask the environment in, kept by the caller from one check to the next.
    struct StartRefusal
    {
        std::string refusal;  // the message, as refusal() gives it
        int32_t pos = 0;      // the position, as progPos() gives it
        XScriptExtendData extend;
    };
    // Whether the environment refuses a program's first instruction, as
    // startOperation found it, for what its operands stand for now: run()
    // would then end there with that refusal, having done nothing else. A
    // recalculation in which most cells read a failed one (a removed
    // column that a million formulas read through their neighbours) asks
    // this before it builds a runner; false whenever run() must tell. It
    // counts the work run() counts up to there, so a stop requested
    // meanwhile is raised as run() would meet it.
    static bool refusedAtStart(const StartOperation& operation, XScriptEnv& env, StartRefusal& out);
    // The refusal's message; with progPos() it makes the item's text.
    const std::string& refusal() const noexcept { return m_refusal; }

    // ---- readers (pos -1: the cursor; each leaves the cursor after what it read) ----
    uint8_t readByte(int32_t pos = -1);
    HugeVariant readOperand(int32_t pos = -1);
    HugeVariant readBool(int32_t pos = -1);
    HugeVariant readInt(int32_t pos = -1);
    HugeVariant readModint(int32_t pos = -1);
    HugeVariant readOffset(int32_t pos = -1);
    HugeVariant readFloat(int32_t pos = -1);
    HugeVariant readImag(int32_t pos = -1);
    HugeVariant readStr(int32_t pos = -1);
    HugeVariant readExtend(int32_t pos = -1);
    HugeVariant readStackVar(int32_t pos = -1);
    HugeVariant readStack(int32_t pos = -1);
    HugeVariant readClosureVar(int32_t pos = -1);
    HugeVariant readClosure(int32_t pos = -1);
    HugeVariant readReg(int32_t pos = -1);
    int32_t readData(void* dest, int32_t n, int32_t pos = -1);

    // Whether runs keep decoded instructions (on by default). Off, every
    // instruction is read from its bytes at every visit: the reference that
    // the decoded path must agree with, for tests and measurements. One
    // switch for the process, not locked (the engine runs on one thread).
    static void setInstructionCache(bool on) noexcept;

    // Runs keep their decoded instructions in `decoded` (which must stay
    // with one program that does not change, as a closure's does), so that
    // later runs from the same start find them; a record made for another
    // program or start is emptied first.
    void shareDecoded(const std::shared_ptr<XScriptDecoded>& decoded);

    int32_t progPos() const noexcept { return static_cast<int32_t>(m_code.cursor()); }
    int32_t codeStart() const noexcept { return m_codeStart; }
    int32_t size() const noexcept { return static_cast<int32_t>(m_code.size()); }
    XScriptRunStack& stack() noexcept { return m_stack; }
    HugeVariant& ax() noexcept { return m_ax; }
    XScriptEnv& env() noexcept { return *m_env; }

private:
    friend class XScriptDecoded;
    static constexpr uint16_t kMaxSlot = 0x7FFF;  // slot indexes are read as signed 16-bit numbers

    // ---- the decoded path (XScriptRunnerCached.cpp) ----
    // An instruction decoded at the first visit of its position, so that a
    // loop neither decodes its literals nor walks its bytes again. Only
    // instructions whose operands are literals, slots, ax or external names
    // are kept; the others always take the byte path. An external name (a
    // cell reference, a global, a function) is only located: what it stands
    // for may change from one run to the next.
    enum OperandPlace : uint8_t { kLiteral, kSlot, kAx, kExtend };
    // An OP_JMP decoded: to a literal target after it, or at or before it
    // (where the decoded path counts work for the stop check), or neither.
    enum JumpKind : uint8_t { kJumpOther, kJumpForward, kJumpBack };
    struct CachedOperand
    {
        uint8_t kind = 0;       // the operand kind byte
        uint8_t place = kLiteral;
        uint16_t slot = 0;      // slot operands
        uint32_t at = 0;        // where the operand starts
        bool hasNumber = false; // integer and offset literals
        int64_t number = 0;     // their asInt64()
        HugeVariant literal;    // literal operands, as the byte path reads them
    };
    struct CachedInstr
    {
        uint8_t op = 0;
        uint8_t count = 0;
        uint8_t jump = kJumpOther;  // OP_JMP only
        bool extend = false;        // an operand is an external name: only exec runs it
        uint32_t pos = 0;          // position of the instruction
        uint32_t next = 0;         // position after the instruction
        int32_t nextTo = -1;       // cache index of the instruction at next, -1 not known yet
        int32_t jumpTo = -1;       // cache index of a literal jump target, -1 not known yet
        uint32_t slotsNeeded = 0;  // highest slot operand + 1
        CachedOperand od[3];
    };
    // Cache index of the instruction at pos (decoding it at its first
    // visit), -1 when it is not kept.
    int32_t cachedAt(size_t pos);
    // The instruction that runs after `from` (at the cursor), remembered.
    int32_t follow(int32_t from, bool jumped);
    int32_t followSlow(int32_t from, bool jumped);
    bool decodeAt(size_t pos, CachedInstr& out);
    void runCached();
    bool intStep(uint8_t op, bool variable, HugeInteger& a, const HugeInteger& b);
    // Runs a cached instruction through exec (slot operands exist).
    void cachedStep(const CachedInstr& ci);
    // Reads and runs the instruction at the cursor; true at the program's end.
    bool byteStep();
    // Whether operand i of the opcode is stored into or referenced (a
    // destination, or the source of a reference binding).
    static bool storesInto(uint8_t op, int i);
    // Shows the environment the external-name operand at pos before it is written.
    void checkWrite(size_t pos);
    // checkWrite for each of the n operands (starting at at[i]) that is an
    // external name the instruction writes, once all of them are read.
    void checkWrites(uint8_t op, int n, const size_t* at);
    // The handle an operand designates: its slot, ax or the literal (which
    // the callers only read). Slot operands exist (slotsNeeded was checked);
    // an external name has no handle of its own (operandOf reads it).
    HugeVariant& handleOf(const CachedOperand& od)
    {
        assert(od.place != kExtend);
        if (od.place == kSlot)
            return m_stack.values()[od.slot];
        return od.place == kAx ? m_ax : const_cast<HugeVariant&>(od.literal);
    }
    HugeVariant operandOf(const CachedOperand& od);
    void setAxBool(bool b);
    HugeInteger* axInt();
    // ax's own Kind, or the spare one moved into ax (ax's integer or boolean
    // going to its own spare); null when ax holds something else and no
    // spare is free (then setAx gives it a fresh value).
    template <class Kind>
    Kind* axAs(HugeVariant& spare);

    // ---- the byte path and what both paths share (XScriptRunner.cpp) ----
    void init(const Program& program);
    // Whether h is a variable of this run (a stack slot or ax).
    bool inFrame(const HugeVariant* h) const noexcept { return h == &m_ax || m_stack.owns(h); }
    HugeVariant& slot(uint16_t index);
    void setAx(HugeVariant&& v);
    void exec(uint8_t op, HugeVariant* ops);
    // ADD_TO ax, "text": the next part of a long string literal, appended to
    // ax's text; false for any other ADD_TO.
    bool appendLiteralPart(HugeVariant& target, const HugeVariant& part);
    HugeVariant finish();
    void ensureShared();
    [[noreturn]] void fail(const xstd::XSourceLocation& where, const std::string& mess) const;
    // Whether the environment refuses `l op r` in advance (XScriptEnv::
    // refuses): the run then ends after the instruction, with the refusal
    // as its report.
    bool refused(HugeVar::Arith op, const HugeVariant& l, const HugeVariant& r)
    {
        m_refused = m_env->refuses(op, l, r, m_refusal);
        return m_refused;
    }

    const Program* m_program = nullptr;
    std::shared_ptr<const Program> m_progHold;  // shared with the closures of this run
    XScriptCode m_code;                          // bytes, size and the cursor
    int32_t m_codeStart = 2;
    XScriptEnv* m_env = nullptr;
    std::shared_ptr<XScriptEnv> m_envHold;       // shared with the closures of this run
    XScriptRunStack m_stack;
    std::vector<HugeVariant>* m_closureVars = nullptr;
    HugeVariant m_ax;
    XScriptExtendData m_extend;  // reused for every external-name operand
    // An integer and a boolean that ax held before: ax swaps between them
    // where a loop alternates the two kinds instead of making new values.
    HugeVariant m_spareInt;
    HugeVariant m_spareBool;
    std::shared_ptr<XScriptDecoded> m_decoded;
    bool m_refused = false;
    std::string m_refusal;
};

// The instructions a runner decoded, kept for further runs of the same
// program from the same start (the calls of one closure share them).
class XScriptDecoded
{
    friend class XScriptRunner;
    const void* m_program = nullptr;  // the program's bytes, size and start they belong to
    size_t m_size = 0;
    int32_t m_start = 0;
    std::vector<XScriptRunner::CachedInstr> instrs;
    std::vector<int32_t> index;  // by position - code start: -1 not seen, -2 not cached
};

// Inline: both paths end most instructions here.
inline void XScriptRunner::setAx(HugeVariant&& v)
{
    // A result never writes through a reference that ax holds.
    m_ax.clear();
    m_ax = std::move(v);
}

inline int32_t XScriptRunner::follow(int32_t from, bool jumped)
{
    const CachedInstr& ci = m_decoded->instrs[static_cast<size_t>(from)];
    const int32_t link = jumped ? ci.jumpTo : ci.nextTo;
    return link >= 0 ? link : followSlow(from, jumped);
}

}  // namespace huge
