/*
 * Runs, copies and prints closure values. exec counts the nesting depth, takes shared holds on the
 * program, environment and captured variables, then starts a fresh XScriptRunner at the body's
 * start with the arguments moved onto its stack. Copying gives the new closure its own captured
 * values, while program, environment and decoded instructions stay shared.
 */
#include "XVarClosure.h"

#include <cstdio>

#include "XException.h"
#include "XScriptRunner.h"

namespace huge {

static_assert(HugeVariant::kindUnits<XVarClosure>() < 64, "a closure kind fits a small pool block");

// decoded is shared as it stands: copies made before the first call get null here and later make
// their own, while copies made after it reuse the same one.
ClosureVarInfo::ClosureVarInfo(const ClosureVarInfo& o)
    : prog(o.prog), maxStack(o.maxStack), env_(o.env_), start(o.start), params(o.params), progHold(o.progHold),
      envHold(o.envHold), decoded(o.decoded), m_vars(std::make_shared<std::vector<HugeVariant>>(*o.m_vars))
{
}

ClosureVarInfo& ClosureVarInfo::operator=(const ClosureVarInfo& o)
{
    if (this != &o) {
        // The copy is made first, so a throw while copying the variables leaves this object
        // unchanged. m_vars is then replaced, not overwritten, and a running call keeps the old
        // vector it holds.
        ClosureVarInfo c(o);
        prog = c.prog;
        maxStack = c.maxStack;
        env_ = c.env_;
        start = c.start;
        params = c.params;
        progHold = std::move(c.progHold);
        envHold = std::move(c.envHold);
        decoded = std::move(c.decoded);
        m_vars = std::move(c.m_vars);
    }
    return *this;
}

XVarClosure::~XVarClosure() = default;

HugeVar& XVarClosure::clear()
{
    m_info.closureVars().clear();
    return *this;
}

EHugeVarType XVarClosure::typeId() const { return VT_CLOSURE; }
const std::type_info& XVarClosure::typeInfo() const { return typeid(ClosureVarInfo); }
xstd::XString XVarClosure::typeName() const { return "ClosureVarInfo"; }
size_t XVarClosure::sizeOf() const { return sizeof(XVarClosure); }
bool XVarClosure::isNull() const { return false; }
bool XVarClosure::isZero() const { return false; }
bool XVarClosure::isRef() const { return false; }
bool XVarClosure::isNegative() const { return false; }
bool XVarClosure::isCellRange() const { return false; }
bool XVarClosure::isClosure() const { return true; }
// Points at the ClosureVarInfo that typeInfo() names, so a caller casts to that type, not to
// XVarClosure.
void* XVarClosure::valuePtr() const { return const_cast<ClosureVarInfo*>(&m_info); }

namespace {
int g_depth = 0;

struct DepthGuard
{
    DepthGuard()
    {
        // The check precedes the increment because no destructor runs when a constructor throws.
        // With g_depth at 399 a call still enters and makes it 400; the next one is refused.
        if (g_depth >= XVarClosure::kMaxDepth) {
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRunner")
                            .setMess("Closure calls nested too deeply")
                            .setExtend("depth", static_cast<int32_t>(g_depth)));
        }
        ++g_depth;
    }
    ~DepthGuard() { --g_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

void XVarClosure::exec(HugeVariant& result, const HugeVariant* args, int argc) const
{
    DepthGuard depth;
    // Hold what the body runs on: the call may replace the value it runs from.
    std::shared_ptr<const std::vector<uint8_t>> prog = m_info.progHold;
    std::shared_ptr<XScriptEnv> env = m_info.envHold;
    std::shared_ptr<std::vector<HugeVariant>> vars = m_info.sharedVars();
    if (!prog || !env) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRunner").setMess("A closure without a program"));
    }
    XScriptRunner runner(prog, m_info.maxStack, m_info.start, env, vars.get());
    if (!m_info.decoded)
        m_info.decoded = std::make_shared<XScriptDecoded>();
    runner.shareDecoded(m_info.decoded);
    for (int i = 0; i < argc; ++i) {
        // The arguments are the caller's slots: their values pass into the
        // new frame, a reference argument as a reference.
        runner.stack().push(std::move(const_cast<HugeVariant&>(args[i])));
    }
    // Assigned last: result may be the variable holding this closure, so no member is touched
    // afterwards.
    result = runner.execute();
}

HugeVariant XVarClosure::copy() const { return HugeVariant::make<XVarClosure>(m_info); }
// Copies as well, so the source keeps its captured values.
HugeVariant XVarClosure::move() { return HugeVariant::make<XVarClosure>(m_info); }

xstd::XString XVarClosure::fmt(XFormatRule) const { return toString(); }

xstd::XString XVarClosure::toString() const
{
    char head[192];
    // The text needs at most 112 characters: 47 fixed ones, 32 hex digits for two 64-bit pointers
    // and 33 for three 32-bit integers with sign. A longer format needs a new count against head.
    std::snprintf(head, sizeof head, "prog: %llx, maxStack: %d, env_: %llx, start: %d, params: %d, ",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_info.prog)), m_info.maxStack,
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(m_info.env_)), m_info.start,
                  m_info.params);
    std::string s(head);
    s += "closureVars: [";
    const std::vector<HugeVariant>& vars = m_info.closureVars();
    for (size_t i = 0; i < vars.size(); ++i) {
        if (i)
            s += ", ";
        s += vars[i].toString();
    }
    s += "]";
    return s;
}

}  // namespace huge
