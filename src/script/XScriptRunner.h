#pragma once
// The bytecode interpreter.
//
// XScriptRunner runs one compiled program: a stack machine with one result
// register, ax. It reads an opcode and its operands at a time, turns each
// operand into a run-time value (literals into values, variable operands
// into references to the variables), performs the instruction with the value
// handle's operations and goes on until the program ends; ax then holds the
// result. Names the compiler did not bind are resolved by the environment.
//
// Every read is checked against the program's length and every opcode and
// operand kind against the known ones: a malformed program ends with an error
// report, never with a read outside its bytes. Every failure inside a run
// leaves it as an error report carrying the program position.

#include <cstdint>
#include <memory>
#include <vector>

#include "HugeVariant.h"
#include "XScriptBuilder.h"
#include "XScriptData.h"
#include "XScriptEnv.h"
#include "XScriptRunStack.h"

namespace huge {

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

    int32_t progPos() const noexcept { return static_cast<int32_t>(m_code.cursor()); }
    int32_t codeStart() const noexcept { return m_codeStart; }
    int32_t size() const noexcept { return static_cast<int32_t>(m_code.size()); }
    XScriptRunStack& stack() noexcept { return m_stack; }
    HugeVariant& ax() noexcept { return m_ax; }
    XScriptEnv& env() noexcept { return *m_env; }

private:
    void init(const Program& program);
    // Whether h is a variable of this run (a stack slot or ax).
    bool inFrame(const HugeVariant* h) const noexcept { return h == &m_ax || m_stack.owns(h); }
    HugeVariant& slot(uint16_t index);
    void setAx(HugeVariant&& v);
    void exec(uint8_t op, HugeVariant* ops);
    HugeVariant finish();
    void ensureShared();
    [[noreturn]] void fail(const xstd::XSourceLocation& where, const std::string& mess) const;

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
};

}  // namespace huge
