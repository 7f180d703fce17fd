#include "XScriptRunner.h"

#include <string>
#include <typeinfo>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarBool.h"
#include "HugeVarInt.h"
#include "HugeVarMod.h"
#include "XException.h"
#include "XVarClosure.h"

namespace huge {

namespace {
constexpr const char* kCategory = "scriptRunner";

const std::vector<uint8_t>* checked(const std::shared_ptr<const std::vector<uint8_t>>& program)
{
    if (!program) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Not a script")
                        .setExtend("progSize", static_cast<uint64_t>(0)));
    }
    return program.get();
}

constexpr uint16_t kMaxSlot = 0x7FFF;  // slot indexes are read as signed 16-bit numbers

bool instructionCache = true;
}  // namespace

void XScriptRunner::setInstructionCache(bool on) noexcept { instructionCache = on; }

// ---- construction ---------------------------------------------------------

XScriptRunner::XScriptRunner(const Program& program, XScriptEnv& env, std::vector<HugeVariant>* closureVars)
    : m_program(&program), m_code(program, kCategory), m_env(&env), m_closureVars(closureVars)
{
    init(program);
}

XScriptRunner::XScriptRunner(std::shared_ptr<const Program> program, XScriptEnv& env,
                             std::vector<HugeVariant>* closureVars)
    : m_program(checked(program)), m_progHold(std::move(program)), m_code(*m_program, kCategory), m_env(&env),
      m_closureVars(closureVars)
{
    init(*m_program);
}

XScriptRunner::XScriptRunner(std::shared_ptr<const Program> program, int32_t maxStack, int32_t start,
                             std::shared_ptr<XScriptEnv> env, std::vector<HugeVariant>* closureVars)
    : m_program(checked(program)), m_progHold(std::move(program)), m_code(*m_program, kCategory), m_codeStart(start),
      m_env(env.get()), m_envHold(std::move(env)), m_stack(maxStack + 10), m_closureVars(closureVars)
{
}

void XScriptRunner::init(const Program& program)
{
    if (program.size() < 2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Not a script")
                        .setExtend("progSize", static_cast<uint64_t>(program.size())));
    }
    if (program.size() > 0x7FFFFFFF) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Program too large")
                        .setExtend("progSize", static_cast<uint64_t>(program.size())));
    }
    const int16_t header = static_cast<int16_t>(program[0] | (program[1] << 8));
    m_stack.setMaxStack(header);
    m_codeStart = 2;
    m_code.setCursor(2);
}

void XScriptRunner::shareDecoded(const std::shared_ptr<XScriptDecoded>& decoded)
{
    if (!decoded)
        return;
    XScriptDecoded& d = *decoded;
    if (d.m_program != m_code.data() || d.m_size != m_code.size() || d.m_start != m_codeStart) {
        d.instrs.clear();
        d.index.clear();
        d.m_program = m_code.data();
        d.m_size = m_code.size();
        d.m_start = m_codeStart;
    }
    m_decoded = decoded;
}

void XScriptRunner::fail(const xstd::XSourceLocation& where, const std::string& mess) const
{
    xstd::raise(xstd::XExceptionItem(where, kCategory).setMess(mess).setExtend("progPos", progPos()));
}

// ---- operand readers --------------------------------------------------------

uint8_t XScriptRunner::readByte(int32_t pos)
{
    if (m_code.atEnd())
        return 0;
    return m_code.readByte(pos);
}

HugeVariant& XScriptRunner::slot(uint16_t index)
{
    if (index > kMaxSlot)
        fail(XSOURCE_LOCATION, "Stack slot index out of range");
    return m_stack.at(index);
}

HugeVariant XScriptRunner::readOperand(int32_t pos)
{
    if (pos >= 0)
        m_code.setCursor(static_cast<size_t>(pos));
    const size_t at = m_code.cursor();
    if (at >= m_code.size())
        m_code.failEnd(XSOURCE_LOCATION, static_cast<int64_t>(at), 1);
    switch (m_code.peekByte()) {
    case OD_BOOL: return readBool();
    case OD_INT: return readInt();
    case OD_MODINT: return readModint();
    case OD_OFFSET: return readOffset();
    case OD_DOU: return readFloat();
    case OD_IMAG: return readImag();
    case OD_STR: return readStr();
    case OD_EXTEND: return readExtend();
    case OD_STACKVAR: return readStackVar();
    case OD_STACK: return readStack();
    case OD_CLOSUREVAR: return readClosureVar();
    case OD_CLOSURE: return readClosure();
    case OD_AX: return readReg();
    default:
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                        .setMess("Unrecognized operand kind!")
                        .setExtend("progPos", static_cast<int64_t>(at))
                        .setExtend("odType", static_cast<int32_t>(m_code.peekByte())));
    }
}

HugeVariant XScriptRunner::readBool(int32_t pos) { return HugeVariant(m_code.readBool(pos)); }

HugeVariant XScriptRunner::readInt(int32_t pos)
{
    HugeInteger v;
    m_code.readInt(v, pos);
    return HugeVariant(std::move(v));
}

HugeVariant XScriptRunner::readModint(int32_t pos)
{
    HugeInteger v;
    const uint16_t index = m_code.readModint(v, pos);
    const HugeVariant& context = slot(index);
    if (context.typeId() != VT_MODELER || !context.valuePtr())
        fail(XSOURCE_LOCATION, "The modulus slot holds no modulus context");
    const HugeMod::Modulus& m = *static_cast<const HugeMod::Modulus*>(context.valuePtr());
    return HugeVariant(std::move(v), m);
}

HugeVariant XScriptRunner::readOffset(int32_t pos) { return HugeVariant(static_cast<int64_t>(m_code.readOffset(pos))); }

HugeVariant XScriptRunner::readFloat(int32_t pos)
{
    HugeFloat v;
    m_code.readFloat(v, pos);
    return HugeVariant(std::move(v));
}

HugeVariant XScriptRunner::readImag(int32_t pos)
{
    HugeFloat im;
    m_code.readImag(im, pos);
    return HugeVariant(HugeFloat(0.0, 1), std::move(im));
}

HugeVariant XScriptRunner::readStr(int32_t pos)
{
    uint16_t len = 0;
    const char* text = m_code.readStr(len, pos);
    return HugeVariant(std::string(text, len));
}

HugeVariant XScriptRunner::readExtend(int32_t pos)
{
    uint16_t len = 0;
    const uint8_t* p = m_code.readExtend(len, pos);
    m_extend.bytes.assign(p, p + len);  // keeps its capacity from one operand to the next
    m_extend.cursor = 0;
    return m_env->getExtend(m_extend);
}

HugeVariant XScriptRunner::readStackVar(int32_t pos) { return HugeVariant(&slot(m_code.readStackVar(pos))); }

HugeVariant XScriptRunner::readStack(int32_t pos) { return HugeVariant(&slot(m_code.readStack(pos))); }

HugeVariant XScriptRunner::readClosureVar(int32_t pos)
{
    const uint16_t index = m_code.readClosureVar(pos);
    if (!m_closureVars)
        return HugeVariant();
    if (index >= m_closureVars->size())
        fail(XSOURCE_LOCATION, "Closure variable index out of range");
    return HugeVariant(&(*m_closureVars)[index]);
}

void XScriptRunner::ensureShared()
{
    if (!m_progHold)
        m_progHold = std::make_shared<const Program>(*m_program);
    if (!m_envHold)
        m_envHold = m_env->share();
}

HugeVariant XScriptRunner::readClosure(int32_t)
{
    const od_closure_view view = m_code.readClosure(-1);
    if (view.maxStack > kMaxSlot || view.params > kMaxSlot || view.start > 0x7FFFFFFFu)
        fail(XSOURCE_LOCATION, "Bad closure operand");
    ensureShared();
    ClosureVarInfo info;
    info.prog = m_progHold.get();
    info.progHold = m_progHold;
    info.maxStack = view.maxStack;
    info.env_ = m_envHold.get();
    info.envHold = m_envHold;
    info.start = static_cast<int32_t>(view.start);
    info.params = view.params;
    std::vector<HugeVariant>& vars = info.closureVars();
    vars.reserve(view.count);
    for (size_t i = 0; i < view.count; ++i)
        vars.emplace_back(static_cast<const HugeVariant&>(slot(view.slot(i))));
    return HugeVariant::make<XVarClosure>(info);
}

HugeVariant XScriptRunner::readReg(int32_t pos)
{
    m_code.readReg(pos);
    return HugeVariant(&m_ax);
}

int32_t XScriptRunner::readData(void* dest, int32_t n, int32_t pos)
{
    if (n < 0)
        fail(XSOURCE_LOCATION, "Negative byte count");
    return static_cast<int32_t>(m_code.readData(dest, static_cast<size_t>(n), pos));
}

// ---- the run loop -------------------------------------------------------------

void XScriptRunner::setAx(HugeVariant&& v)
{
    // A result never writes through a reference that ax holds.
    m_ax.clear();
    m_ax = std::move(v);
}

HugeVariant XScriptRunner::finish()
{
    HugeVariant result(std::move(m_ax));
    if (result.isRef() && inFrame(result.refTarget())) {
        // The slot dies with this run: hand out its value instead.
        HugeVariant value(result);
        result.clear();
        result = std::move(value);
    }
    return result;
}

namespace {

bool isRefOperand(const HugeVariant& v) { return v.isRef() && v.refTarget(); }

[[noreturn]] void refFail(const xstd::XSourceLocation& where, const char* mess, int32_t pos, const HugeVariant& v)
{
    xstd::raise(xstd::XExceptionItem(where, "scriptRunner")
                    .setMess(mess)
                    .setExtend("operate", "OP_PUSH_REF")
                    .setExtend("progPos", pos)
                    .setExtend("value", v.toString()));
}

int32_t count32(const HugeVariant& v) { return static_cast<int32_t>(v.asInt64()); }

}  // namespace

void XScriptRunner::exec(uint8_t op, HugeVariant* o)
{
    switch (op) {
    case OP_MOV:
        if (o[1].isRef())
            o[0] = HugeVariant(o[1]);
        else
            o[0] = std::move(o[1]);
        break;
    case OP_REF: {
        if (!isRefOperand(o[0]))
            refFail(XSOURCE_LOCATION, "Can't asign a refvalue to a const var", progPos(), o[0]);
        if (!isRefOperand(o[1]))
            refFail(XSOURCE_LOCATION, "Can't reference to a const var", progPos(), o[0]);
        HugeVariant* target = o[0].refTarget();
        HugeVariant* source = o[1].refTarget();
        if (target == source)
            break;  // a variable bound to itself stays what it is
        if (!inFrame(target) && inFrame(source)) {
            // A variable that outlives this run (a global entry, a closure
            // variable, a caller's variable) cannot designate one of its
            // slots: it takes the slot's value instead.
            HugeVariant value(*source);
            target->clear();
            *target = std::move(value);
        } else {
            target->setRef(source);
        }
        break;
    }
    case OP_ADD: setAx(o[0] + o[1]); break;
    case OP_DEC: setAx(o[0] - o[1]); break;
    case OP_MUL: setAx(o[0] * o[1]); break;
    case OP_DIV: setAx(o[0] / o[1]); break;
    case OP_POW: setAx(o[0].pow(o[1])); break;
    case OP_PERCENT: setAx(o[0] % o[1]); break;
    case OP_MODELER: o[0] = HugeVariant::make<HugeVarModeler>(o[1].toHugeInteger()); break;
    case OP_PUSH_NULL: m_stack.push_null(); break;
    case OP_PUSH:
        if (o[0].isRef())
            m_stack.push(static_cast<const HugeVariant&>(o[0]));
        else
            m_stack.push(std::move(o[0]));
        break;
    case OP_PUSH_REF:
        if (!isRefOperand(o[0]))
            refFail(XSOURCE_LOCATION, "This is not a refred value", progPos(), o[0]);
        m_stack.push_ref_(o[0]);
        break;
    case OP_POP: m_stack.pop(); break;
    case OP_POPTO: m_stack.resize(static_cast<uint64_t>(o[0].asInt64())); break;
    case OP_EXEC: {
        const int32_t k = count32(o[1]);
        HugeVariant* args = m_stack.peek(k);
        setAx(o[0].exec(args, k));
        break;
    }
    case OP_INVOKE: {
        const int32_t k = count32(o[2]);
        HugeVariant* args = m_stack.peek(k);
        setAx(o[0].callMethod(o[1].toString(), args, k));
        break;
    }
    case OP_NOT: setAx(HugeVariant(o[0].isZero())); break;
    case OP_NEG: setAx(o[0].neg()); break;
    case OP_EQU: setAx(HugeVariant(o[0] == o[1])); break;
    case OP_NOTEQU: setAx(HugeVariant(!(o[0] == o[1]))); break;
    case OP_LESS: setAx(HugeVariant(o[0] < o[1])); break;
    case OP_GREAT: setAx(HugeVariant(o[0] > o[1])); break;
    case OP_LESSEQU: setAx(HugeVariant(o[0] <= o[1])); break;
    case OP_GREATEQU: setAx(HugeVariant(o[0] >= o[1])); break;
    case OP_AND: setAx(HugeVariant(!o[0].isZero() && !o[1].isZero())); break;
    case OP_OR: setAx(HugeVariant(!o[0].isZero() || !o[1].isZero())); break;
    case OP_BIT_OR: setAx(o[0] | o[1]); break;
    case OP_BIT_AND: setAx(o[0] & o[1]); break;
    case OP_BIT_NOT: setAx(o[0].bitNot()); break;
    case OP_BIT_XOR: setAx(o[0].bitXor(o[1])); break;
    case OP_BIT_SHR: setAx(o[0] >> o[1]); break;
    case OP_BIT_SHL: setAx(o[0] << o[1]); break;
    case OP_ADD_TO: o[0] += o[1]; break;
    case OP_DEC_TO: o[0] -= o[1]; break;
    case OP_MUL_TO: o[0] *= o[1]; break;
    case OP_DIV_TO: o[0] /= o[1]; break;
    case OP_POW_TO: o[0] ^= o[1]; break;
    case OP_PER_TO: o[0] %= o[1]; break;
    case OP_BITOR_TO: o[0] = o[0] | o[1]; break;
    case OP_BITAND_TO: o[0] = o[0] & o[1]; break;
    case OP_BITXOR_TO: o[0] = o[0].bitXor(o[1]); break;
    case OP_BITSHR_TO: o[0] >>= o[1]; break;
    case OP_BITSHL_TO: o[0] <<= o[1]; break;
    case OP_JMP: {
        const int64_t to = static_cast<int32_t>(o[0].asInt64());
        if (to < 0)
            fail(XSOURCE_LOCATION, "Negative jump target");
        m_code.setCursor(static_cast<size_t>(to));
        break;
    }
    case OP_JMP_TRUE:
    case OP_JMP_FALSE: {
        const bool zero = o[0].isZero();
        if (zero == (op == OP_JMP_FALSE)) {
            const int64_t to = static_cast<int32_t>(o[1].asInt64());
            if (to < 0)
                fail(XSOURCE_LOCATION, "Negative jump target");
            m_code.setCursor(static_cast<size_t>(to));
        }
        break;
    }
    case OP_CLOSURE_BEGIN:
    case OP_CLOSURE_END:
        break;
    default:
        break;
    }
}

bool XScriptRunner::storesInto(uint8_t op, int i)
{
    if (i == 1)
        return op == OP_REF;
    return i == 0 && (op == OP_MOV || op == OP_REF || op == OP_MODELER || op == OP_PUSH_REF ||
                      (op >= OP_ADD_TO && op <= OP_BITSHL_TO));
}

void XScriptRunner::checkWrite(size_t pos)
{
    const size_t cursor = m_code.cursor();
    uint16_t len = 0;
    const uint8_t* p = m_code.readExtend(len, static_cast<int32_t>(pos));
    m_code.setCursor(cursor);
    m_env->checkWrite(XScriptExtendData(p, len));
}

bool XScriptRunner::byteStep()
{
    const uint8_t op = readByte();
    if (op == OP_NULL || op == OP_RETURN)
        return true;
    const int n = xopOperandCount(op);
    if (n < 0) {
        const std::string name = xopName(static_cast<xop_type>(op));
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                        .setMess(xstd::format("Unrecognized operation instruction '%s'", name))
                        .setExtend("operator", name)
                        .setExtend("progPos", progPos()));
    }
    // Each operand is built in place (no temporary, no assignment); the ones
    // the instruction does not take stay null. Where an operand starts is
    // noted, so that an external name about to be written can be shown to
    // the environment.
    size_t at[3] = {0, 0, 0};
    auto read = [this, &at](int i) {
        at[i] = m_code.cursor();
        return readOperand();
    };
    HugeVariant ops[3] = {n > 0 ? read(0) : HugeVariant(), n > 1 ? read(1) : HugeVariant(),
                          n > 2 ? read(2) : HugeVariant()};
    for (int i = 0; i < n; ++i) {
        if (storesInto(op, i) && m_code.data()[at[i]] == OD_EXTEND)
            checkWrite(at[i]);
    }
    exec(op, ops);
    return false;
}

HugeVariant XScriptRunner::run()
{
    // A closure start outside the program ends the run at once.
    m_code.setCursor(m_codeStart < 0 ? m_code.size() : static_cast<size_t>(m_codeStart));
    if (!m_decoded)
        shareDecoded(std::make_shared<XScriptDecoded>());
    try {
        for (;;) {
            if (instructionCache)
                runCached();
            if (byteStep())
                return finish();
        }
    } catch (xstd::XExceptionItems& e) {
        e.append(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                     .setMess("ScriptRuntime Error")
                     .setExtend("progPos", progPos()));
        throw;
    } catch (const std::exception& e) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                        .setMess(e.what())
                        .setExtend("progPos", progPos()));
    }
}

// ---- decoded instructions -----------------------------------------------------

int32_t XScriptRunner::cachedAt(size_t pos)
{
    if (m_codeStart < 0 || pos < static_cast<size_t>(m_codeStart) || pos >= m_code.size())
        return -1;
    const size_t k = pos - static_cast<size_t>(m_codeStart);
    if (k >= m_decoded->index.size())
        m_decoded->index.resize(k + 1, -1);
    const int32_t i = m_decoded->index[k];
    if (i != -1)
        return i < 0 ? -1 : i;
    CachedInstr ci;
    if (!decodeAt(pos, ci)) {
        m_decoded->index[k] = -2;
        return -1;
    }
    ci.pos = static_cast<uint32_t>(pos);
    m_decoded->instrs.push_back(std::move(ci));
    m_decoded->index[k] = static_cast<int32_t>(m_decoded->instrs.size() - 1);
    return m_decoded->index[k];
}

int32_t XScriptRunner::followSlow(int32_t from, bool jumped)
{
    const int32_t i = cachedAt(m_code.cursor());  // may move the cache
    (jumped ? m_decoded->instrs[from].jumpTo : m_decoded->instrs[from].nextTo) = i;
    return i;
}

bool XScriptRunner::decodeAt(size_t pos, CachedInstr& out)
{
    const size_t saved = m_code.cursor();
    bool ok = true;
    try {
        m_code.setCursor(pos);
        const uint8_t op = m_code.readByte();
        const int n = xopOperandCount(op);
        ok = op != OP_NULL && op != OP_RETURN && n >= 0 && n <= 3;
        out.op = op;
        out.count = static_cast<uint8_t>(n);
        for (int i = 0; ok && i < n; ++i) {
            CachedOperand& od = out.od[i];
            od.kind = m_code.peekByte();
            switch (od.kind) {
            case OD_BOOL:
            case OD_INT:
            case OD_OFFSET:
            case OD_DOU:
            case OD_IMAG:
            case OD_STR: od.literal = readOperand(); break;  // literals: built once
            case OD_STACKVAR:
            case OD_STACK:
                od.place = kSlot;
                od.slot = od.kind == OD_STACKVAR ? m_code.readStackVar() : m_code.readStack();
                ok = od.slot <= kMaxSlot;
                if (od.slot + 1u > out.slotsNeeded)
                    out.slotsNeeded = od.slot + 1u;
                break;
            case OD_AX:
                od.place = kAx;
                m_code.readReg();
                break;
            default: ok = false; break;  // operands read afresh at every visit
            }
            if (od.kind == OD_INT || od.kind == OD_OFFSET) {
                od.hasNumber = true;
                od.number = od.literal.asInt64();
            }
        }
        out.next = static_cast<uint32_t>(m_code.cursor());
    } catch (...) {
        ok = false;  // the byte path reports the fault where it meets it
    }
    m_code.setCursor(saved);
    return ok;
}

HugeVariant XScriptRunner::operandOf(const CachedOperand& od)
{
    if (od.place != kLiteral)
        return HugeVariant(&handleOf(od));
    // The literal's own copy, even of a null-acting one (an empty text stays
    // a text), as reading it afresh gives.
    return od.literal.kind() ? od.literal.kind()->copy() : HugeVariant();
}

void XScriptRunner::cachedStep(const CachedInstr& ci)
{
    HugeVariant ops[3] = {ci.count > 0 ? operandOf(ci.od[0]) : HugeVariant(),
                          ci.count > 1 ? operandOf(ci.od[1]) : HugeVariant(),
                          ci.count > 2 ? operandOf(ci.od[2]) : HugeVariant()};
    exec(ci.op, ops);
}

namespace {

// Whether k is exactly a Kind. The type records are compared by address:
// one record per kind in the program; a miss only forgoes the shortcut.
template <class Kind>
inline bool isKind(const HugeVar* k)
{
    return &typeid(*k) == &typeid(Kind);
}

// The integer a handle holds itself (not through a reference), with a block.
HugeInteger* plainInt(HugeVariant& h)
{
    HugeVar* k = h.kind();
    if (!k || !isKind<HugeVarInt>(k))
        return nullptr;
    HugeInteger& v = static_cast<HugeVarInt*>(k)->mutableValue();
    return v.isNull() ? nullptr : &v;
}

bool holdsRef(const HugeVariant& h) { return h.kind() && h.kind()->isRef(); }

// One-limb shortcuts with exactly the results of the general operations
// (which they leave to when the operands are longer, or a sum carries).
inline bool oneLimb(const HugeInteger& a, const HugeInteger& b) { return a.size() == 1 && b.size() == 1; }

inline void assignInt(HugeInteger& d, const HugeInteger& s)
{
    if (oneLimb(d, s)) {
        *d.header() = *s.header();
        d[0] = s[0];
    } else {
        d = s;
    }
}

inline void addToInt(HugeInteger& d, const HugeInteger& b)
{
    uint64_t r;
    if (oneLimb(d, b) && d.isNegative() == b.isNegative() && !__builtin_add_overflow(d[0], b[0], &r))
        d[0] = r;
    else
        d += b;
}

// Two one-limb non-negative integers compare by their limbs.
inline bool smallPair(const HugeInteger& a, const HugeInteger& b)
{
    return oneLimb(a, b) && !a.isNegative() && !b.isNegative();
}

// dst = a + b or a - b; any of the three may be the same integer.
void sumInto(HugeInteger& dst, const HugeInteger& a, const HugeInteger& b, bool subtract)
{
    if (&dst == &b && &dst != &a) {
        dst = subtract ? a - b : a + b;
        return;
    }
    if (&dst != &a)
        assignInt(dst, a);
    if (subtract)
        dst -= b;
    else
        addToInt(dst, b);
}

HugeInteger product(uint8_t op, const HugeInteger& a, const HugeInteger& b)
{
    switch (op) {
    case OP_MUL:
    case OP_MUL_TO: return a * b;
    case OP_DIV:
    case OP_DIV_TO: return a / b;
    default: return a % b;
    }
}

}  // namespace

template <class Kind>
inline Kind* XScriptRunner::axAs(HugeVariant& spare)
{
    HugeVar* k = m_ax.kind();
    if (k && isKind<Kind>(k))
        return static_cast<Kind*>(k);
    if (k) {
        HugeVariant& park = isKind<HugeVarInt>(k) ? m_spareInt : m_spareBool;
        if (park.kind() || (!isKind<HugeVarInt>(k) && !isKind<HugeVarBool>(k)))
            return nullptr;
        m_ax.swap(park);
    }
    if (!spare.kind())
        return nullptr;
    m_ax.swap(spare);
    return static_cast<Kind*>(m_ax.kind());
}

inline void XScriptRunner::setAxBool(bool b)
{
    if (HugeVarBool* k = axAs<HugeVarBool>(m_spareBool))
        k->setValue(b);
    else
        setAx(HugeVariant(b));
}

inline HugeInteger* XScriptRunner::axInt()
{
    HugeVarInt* k = axAs<HugeVarInt>(m_spareInt);
    return k ? &k->mutableValue() : nullptr;
}

// Runs cached instructions from the cursor for as long as there are some:
// integer arithmetic, comparisons, moves and jumps on the values where they
// live (no operand values, no references, no fresh blocks where the old
// ones fit), with the same results as the general operations; any other
// instruction through exec with operands built from the cache. Returns with
// the cursor on an instruction for the byte path.
void XScriptRunner::runCached()
{
    int32_t at = cachedAt(m_code.cursor());
    while (at >= 0) {
        const CachedInstr& ci = m_decoded->instrs[static_cast<size_t>(at)];
        // Slot operands that do not exist yet are appended by the byte path.
        if (m_stack.size() < ci.slotsNeeded) {
            m_code.setCursor(ci.pos);
            return;
        }
        m_code.setCursor(ci.next);
        const CachedOperand* od = ci.od;
        switch (ci.op) {
        case OP_POPTO:
            if (!od[0].hasNumber)
                break;
            if (m_stack.size() != static_cast<uint64_t>(od[0].number))
                m_stack.resize(static_cast<uint64_t>(od[0].number));
            at = follow(at, false);
            continue;
        case OP_JMP: {
            const int64_t to = static_cast<int32_t>(od[0].number);
            if (!od[0].hasNumber || to < 0)
                break;
            m_code.setCursor(static_cast<size_t>(to));
            at = follow(at, true);
            continue;
        }
        case OP_JMP_TRUE:
        case OP_JMP_FALSE: {
            const int64_t to = static_cast<int32_t>(od[1].number);
            if (!od[1].hasNumber || to < 0)
                break;
            HugeVar* kind = handleOf(od[0]).kind();
            bool zero;
            if (kind && isKind<HugeVarBool>(kind))
                zero = !static_cast<HugeVarBool*>(kind)->value();
            else if (kind && isKind<HugeVarInt>(kind))
                zero = kind->isZero();
            else
                break;
            const bool jump = zero == (ci.op == OP_JMP_FALSE);
            if (jump)
                m_code.setCursor(static_cast<size_t>(to));
            at = follow(at, jump);
            continue;
        }
        case OP_MOV: {
            if (od[0].place == kLiteral)
                break;
            HugeVariant& dst = handleOf(od[0]);
            const HugeInteger* s = plainInt(handleOf(od[1]));
            if (!s || holdsRef(dst))
                break;
            HugeInteger* d = &dst == &m_ax ? axInt() : plainInt(dst);
            if (d)
                assignInt(*d, *s);
            else
                dst = HugeVariant(*s);
            at = follow(at, false);
            continue;
        }
        case OP_LESS: {
            // The loop test, kept apart from the other two-integer steps.
            const HugeInteger* a = plainInt(handleOf(od[0]));
            const HugeInteger* b = a ? plainInt(handleOf(od[1])) : nullptr;
            if (!b)
                break;
            setAxBool(smallPair(*a, *b) ? (*a)[0] < (*b)[0] : *a < *b);
            at = follow(at, false);
            continue;
        }
        case OP_ADD_TO: {
            HugeInteger* a = od[0].place == kLiteral ? nullptr : plainInt(handleOf(od[0]));
            const HugeInteger* b = a ? plainInt(handleOf(od[1])) : nullptr;
            if (!b)
                break;
            addToInt(*a, *b);
            at = follow(at, false);
            continue;
        }
        case OP_ADD:
        case OP_DEC:
        case OP_MUL:
        case OP_DIV:
        case OP_PERCENT:
        case OP_EQU:
        case OP_NOTEQU:
        case OP_GREAT:
        case OP_LESSEQU:
        case OP_GREATEQU:
        case OP_DEC_TO:
        case OP_MUL_TO:
        case OP_DIV_TO:
        case OP_PER_TO: {
            HugeInteger* a = plainInt(handleOf(od[0]));
            const HugeInteger* b = a ? plainInt(handleOf(od[1])) : nullptr;
            if (!b || !intStep(ci.op, od[0].place != kLiteral, *a, *b))
                break;
            at = follow(at, false);
            continue;
        }
        default: break;
        }
        cachedStep(ci);
        at = cachedAt(m_code.cursor());
    }
}

// Two-integer instructions; false for a compound assignment to a literal.
bool XScriptRunner::intStep(uint8_t op, bool variable, HugeInteger& a, const HugeInteger& b)
{
    switch (op) {
    case OP_ADD:
    case OP_DEC:
        if (HugeInteger* d = axInt())
            sumInto(*d, a, b, op == OP_DEC);
        else
            setAx(HugeVariant(op == OP_DEC ? a - b : a + b));
        return true;
    case OP_MUL:
    case OP_DIV:
    case OP_PERCENT: {
        HugeInteger r = product(op, a, b);
        if (HugeInteger* d = axInt())
            *d = std::move(r);
        else
            setAx(HugeVariant(std::move(r)));
        return true;
    }
    case OP_EQU: setAxBool(a == b); return true;
    case OP_NOTEQU: setAxBool(!(a == b)); return true;
    case OP_GREAT: setAxBool(smallPair(a, b) ? a[0] > b[0] : a > b); return true;
    case OP_LESSEQU: setAxBool(smallPair(a, b) ? a[0] <= b[0] : a <= b); return true;
    case OP_GREATEQU: setAxBool(smallPair(a, b) ? a[0] >= b[0] : a >= b); return true;
    case OP_DEC_TO:
        if (!variable)
            return false;
        a -= b;
        return true;
    default:  // the other compound assignments
        if (!variable)
            return false;
        a = product(op, a, b);
        return true;
    }
}

}  // namespace huge
