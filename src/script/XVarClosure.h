#pragma once
// Closure values.
//
// A closure literal compiles into a body that the surrounding code jumps
// over and a closure operand naming the body's start, its stack size, its
// parameter count and the enclosing slots it captures. Reading the operand
// makes an XVarClosure; calling it runs the body in a fresh interpreter over
// the same program, the call's arguments as the first slots of its stack.
//
// A closure keeps alive what it runs: it shares ownership of the program and
// of a copy of the environment, so it can be stored in a global or a cell
// value and called after the run that made it is gone.

#include <memory>
#include <vector>

#include "HugeVar.h"
#include "HugeVariant.h"

namespace huge {

class XScriptEnv;
class XScriptDecoded;

struct ClosureVarInfo
{
    const std::vector<uint8_t>* prog = nullptr;  // the program holding the body
    int32_t maxStack = 0;
    XScriptEnv* env_ = nullptr;                  // resolves the body's external names
    int32_t start = 0;                           // the body's first instruction
    int32_t params = 0;

    std::shared_ptr<const std::vector<uint8_t>> progHold;
    std::shared_ptr<XScriptEnv> envHold;
    // The body's decoded instructions, shared by the calls (and copies) of
    // the closure; made at the first call.
    mutable std::shared_ptr<XScriptDecoded> decoded;

    ClosureVarInfo() : m_vars(std::make_shared<std::vector<HugeVariant>>()) {}
    // Copies every field; the closure variables are copied one by one.
    ClosureVarInfo(const ClosureVarInfo& o);
    ClosureVarInfo& operator=(const ClosureVarInfo& o);

    // The captured values, owned by the closure value.
    std::vector<HugeVariant>& closureVars() const noexcept { return *m_vars; }
    // The same storage, shared: a call holds it while the body runs, so a
    // body that replaces the very value it runs from still finds its variables.
    const std::shared_ptr<std::vector<HugeVariant>>& sharedVars() const noexcept { return m_vars; }

private:
    std::shared_ptr<std::vector<HugeVariant>> m_vars;
};

class XVarClosure : public HugeVar
{
public:
    explicit XVarClosure(const ClosureVarInfo& info) : m_info(info) {}
    XVarClosure(const XVarClosure& o) : HugeVar(), m_info(o.m_info) {}
    ~XVarClosure() override;

    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    const std::type_info& typeInfo() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    bool isRef() const override;
    bool isNegative() const override;
    bool isCellRange() const override;
    bool isClosure() const override;
    void* valuePtr() const override;
    void exec(HugeVariant& result, const HugeVariant* args, int argc) const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    const ClosureVarInfo& info() const noexcept { return m_info; }

    // Calls nested deeper than this fail with an error report instead of
    // exhausting the machine stack.
    static constexpr int kMaxDepth = 400;

private:
    ClosureVarInfo m_info;
};

}  // namespace huge
