// The interpreter: construction, operand readers, the instructions (exec)
// and the byte-by-byte path that reads every instruction afresh.

#include "XScriptRunner.h"

#include <cassert>
#include <string>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "HugeMod.h"
#include "HugeVarMod.h"
#include "XCancel.h"
#include "XException.h"
#include "XVarClosure.h"

namespace huge {

namespace {
constexpr const char* kCategory = "scriptRunner";

// Used in the constructors' initializer lists, so that a null program is refused before m_code
// dereferences it. Members are initialized in the order of their declaration: m_program has to be
// declared before m_progHold, or this would look at a pointer already moved from.
const std::vector<uint8_t>* checked(const std::shared_ptr<const std::vector<uint8_t>>& program)
{
    if (!program) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Not a script")
                        .setExtend("progSize", static_cast<uint64_t>(0)));
    }
    return program.get();
}

// One switch for all runners. When it is off, run() goes through byteStep alone and startOperation
// declines each program.
bool instructionCache = true;
}  // namespace

void XScriptRunner::setInstructionCache(bool on) noexcept { instructionCache = on; }

// ---- construction ---------------------------------------------------------

XScriptRunner::XScriptRunner(const Program& program, XScriptEnv& env, std::vector<HugeVariant>* closureVars)
    : m_program(&program), m_code(program, kCategory), m_env(&env), m_closureVars(closureVars)
{
    // The program and the environment are only borrowed here and have to outlive the runner;
    // ensureShared takes hold of them once a closure needs them.
    init(program);
}

XScriptRunner::XScriptRunner(std::shared_ptr<const Program> program, XScriptEnv& env,
                             std::vector<HugeVariant>* closureVars)
    : m_program(checked(program)), m_progHold(std::move(program)), m_code(*m_program, kCategory), m_env(&env),
      m_closureVars(closureVars)
{
    init(*m_program);
}

// Runs a closure's body inside a program. There is no init() here, because the start and the stack
// size come from the closure instead of the program's header. The cursor is set by run().
XScriptRunner::XScriptRunner(std::shared_ptr<const Program> program, int32_t maxStack, int32_t start,
                             std::shared_ptr<XScriptEnv> env, std::vector<HugeVariant>* closureVars)
    : m_program(checked(program)), m_progHold(std::move(program)), m_code(*m_program, kCategory), m_codeStart(start),
      m_env(env.get()), m_envHold(std::move(env)), m_stack(maxStack + 10), m_closureVars(closureVars)
{
}

// Reads the header of a whole program: two bytes, low byte first, give the stack maximum, and the
// code begins at byte 2. The bytes 0x0C 0x01 give 0x010C, or 268. From 0x8000 up the number is
// negative and setMaxStack refuses it.
void XScriptRunner::init(const Program& program)
{
    if (program.size() < 2) {
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptRuntime")
                        .setMess("Not a script")
                        .setExtend("progSize", static_cast<uint64_t>(program.size())));
    }
    // Positions in the program are kept as int32_t, so a byte beyond this limit could not be
    // addressed.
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
    // A decoded record fits one program address, size and start. On a mismatch it is emptied and
    // relabelled, so that no instruction decoded from another program is run. This also ends the
    // literals that a StartOperation may still point to.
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
    // At the end of the program this gives 0 instead of failing, which is how run() can stop a run
    // by setting the cursor to the program's size. An operand cut off there is an error, see
    // readOperand.
    if (m_code.atEnd())
        return 0;
    return m_code.readByte(pos);
}

// A slot that does not exist yet is created, with null slots below it, as long as the reservation
// has room. The reference may be kept for the run, as the stack does not move its slots.
HugeVariant& XScriptRunner::slot(uint16_t index)
{
    if (index > kMaxSlot)
        fail(XSOURCE_LOCATION, "Stack slot index out of range");
    return m_stack.at(index);
}

// A negative pos reads on from the cursor. The kind byte is only peeked at here, because the typed
// reader chosen by it starts from that same byte.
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
    // Both tests must stay ahead of the cast: valuePtr carries no type, and the static_cast checks
    // nothing itself.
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
    // The operand stores only the imaginary part; the real part is a zero made here.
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
    // The buffer is shared by all external operands, so the cursor has to go back to the start for
    // each new name.
    m_extend.cursor = 0;
    return m_env->getExtend(m_extend);
}

HugeVariant XScriptRunner::readStackVar(int32_t pos) { return HugeVariant(&slot(m_code.readStackVar(pos))); }

HugeVariant XScriptRunner::readStack(int32_t pos) { return HugeVariant(&slot(m_code.readStack(pos))); }

// Without closure variables the operand reads as null; with them, an index past the end is an
// error. The result points at the element itself, so the vector must not reallocate while the run
// uses it.
HugeVariant XScriptRunner::readClosureVar(int32_t pos)
{
    const uint16_t index = m_code.readClosureVar(pos);
    if (!m_closureVars)
        return HugeVariant();
    if (index >= m_closureVars->size())
        fail(XSOURCE_LOCATION, "Closure variable index out of range");
    return HugeVariant(&(*m_closureVars)[index]);
}

// A closure can outlive this runner, so it needs owners for the program and the environment. A
// borrowed program is copied, once: later closures of the run share that copy, while the runner
// itself goes on reading the borrowed bytes.
void XScriptRunner::ensureShared()
{
    if (!m_progHold)
        m_progHold = std::make_shared<const Program>(*m_program);
    if (!m_envHold)
        m_envHold = m_env->share();
}

// The position argument is ignored and the operand is read at the cursor, where readOperand has
// already put it.
HugeVariant XScriptRunner::readClosure(int32_t)
{
    const od_closure_view view = m_code.readClosure(-1);
    // The start is checked against the int32_t range because it is narrowed to that type below.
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
    // The const cast picks the copying constructor, so the closure gets copies of the captured
    // slots and not references to slots that end with this run. They are stored in the operand's
    // order, which is the order readClosureVar counts in.
    for (size_t i = 0; i < view.count; ++i)
        vars.emplace_back(static_cast<const HugeVariant&>(slot(view.slot(i))));
    return HugeVariant::make<XVarClosure>(info);
}

// Gives a reference to m_ax, so an instruction can write to ax like any variable.
// appendLiteralPart recognizes ax by this address.
HugeVariant XScriptRunner::readReg(int32_t pos)
{
    m_code.readReg(pos);
    return HugeVariant(&m_ax);
}

int32_t XScriptRunner::readData(void* dest, int32_t n, int32_t pos)
{
    // Checked before the cast, where -1 would become the largest size_t.
    if (n < 0)
        fail(XSOURCE_LOCATION, "Negative byte count");
    return static_cast<int32_t>(m_code.readData(dest, static_cast<size_t>(n), pos));
}

// ---- the run loop -------------------------------------------------------------

HugeVariant XScriptRunner::finish()
{
    // A reference to a variable outside the frame is handed out as a reference; one to a slot of
    // this frame is replaced by its value.
    HugeVariant result(std::move(m_ax));
    if (result.isRef() && inFrame(result.refTarget())) {
        // The slot dies with this run: hand out its value instead.
        HugeVariant value(result);
        // Assigning to a variant that holds a reference writes to the variable behind it, so the
        // reference is dropped first. Otherwise the value would go back into the slot.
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

// Carries out one instruction on operands already read. An operand that is a reference lets the
// instruction write to the variable itself, computed results go to ax, and jumps only move the
// cursor. Operands that are not references may be moved from, so a caller must not pass a value it
// wants to keep. Checks on writing external names have to be done before the call.
void XScriptRunner::exec(uint8_t op, HugeVariant* o)
{
    switch (op) {
    case OP_MOV:
        // A source variable has to keep its value, so it is copied. Any other operand belongs to
        // this instruction and can be emptied.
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
            // The old binding goes first, or the assignment would write through it into another
            // variable.
            target->clear();
            *target = std::move(value);
        } else {
            target->setRef(source);
        }
        break;
    }
    case OP_ADD:
        // A refused operation raises nothing: ax keeps its old value, and the run ends because
        // byteStep returns m_refused. The same holds for the five operations that follow.
        if (!refused(HugeVar::kAdd, o[0], o[1]))
            setAx(o[0] + o[1]);
        break;
    case OP_DEC:
        if (!refused(HugeVar::kSub, o[0], o[1]))
            setAx(o[0] - o[1]);
        break;
    case OP_MUL:
        if (!refused(HugeVar::kMul, o[0], o[1]))
            setAx(o[0] * o[1]);
        break;
    case OP_DIV:
        if (!refused(HugeVar::kDiv, o[0], o[1]))
            setAx(o[0] / o[1]);
        break;
    case OP_POW:
        if (!refused(HugeVar::kPow, o[0], o[1]))
            setAx(o[0].pow(o[1]));
        break;
    case OP_PERCENT:
        if (!refused(HugeVar::kPer, o[0], o[1]))
            setAx(o[0] % o[1]);
        break;
    case OP_MODELER: o[0] = HugeVariant::make<HugeVarModeler>(o[1].toHugeInteger()); break;
    case OP_PUSH_NULL: m_stack.push_null(); break;
    // Moving a reference would push the reference itself, and a callee could then change the
    // caller's variable. The const cast picks the copying push, so the slot gets the value.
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
    // With five slots, POPTO 3 destroys slots 3 and 4. A negative count becomes a huge unsigned
    // number, which the stack refuses as an overflow.
    case OP_POPTO: m_stack.resize(static_cast<uint64_t>(o[0].asInt64())); break;
    case OP_EXEC: {
        // The arguments are the top k slots, passed as a pointer to the lowest, or null for k = 0.
        // They stay on the stack after the call; removing them takes a separate instruction.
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
    // Both operands have been read by now, so nothing is short-circuited here, and the result is a
    // boolean rather than one of the operands.
    case OP_AND: setAx(HugeVariant(!o[0].isZero() && !o[1].isZero())); break;
    case OP_OR: setAx(HugeVariant(!o[0].isZero() || !o[1].isZero())); break;
    case OP_BIT_OR: setAx(o[0] | o[1]); break;
    case OP_BIT_AND: setAx(o[0] & o[1]); break;
    case OP_BIT_NOT: setAx(o[0].bitNot()); break;
    case OP_BIT_XOR: setAx(o[0].bitXor(o[1])); break;
    case OP_BIT_SHR: setAx(o[0] >> o[1]); break;
    case OP_BIT_SHL: setAx(o[0] << o[1]); break;
    case OP_ADD_TO:
        // The literal case is tried first; when it does not apply, the usual addition runs. Unlike
        // the plain forms above, the compound forms do not ask refused().
        if (!appendLiteralPart(o[0], o[1]))
            o[0] += o[1];
        break;
    case OP_DEC_TO: o[0] -= o[1]; break;
    case OP_MUL_TO: o[0] *= o[1]; break;
    case OP_DIV_TO: o[0] /= o[1]; break;
    // On these variants ^= raises to a power; exclusive or goes through bitXor, as in
    // OP_BITXOR_TO.
    case OP_POW_TO: o[0] ^= o[1]; break;
    case OP_PER_TO: o[0] %= o[1]; break;
    case OP_BITOR_TO: o[0] = o[0] | o[1]; break;
    case OP_BITAND_TO: o[0] = o[0] & o[1]; break;
    case OP_BITXOR_TO: o[0] = o[0].bitXor(o[1]); break;
    case OP_BITSHR_TO: o[0] >>= o[1]; break;
    case OP_BITSHL_TO: o[0] <<= o[1]; break;
    // Targets are absolute byte positions that count the header, so the first instruction of a
    // whole program is at 2.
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
        // Jumps when the condition matches the opcode. For a zero value, JMP_FALSE compares true
        // with true and jumps, while JMP_TRUE compares true with false and goes on to the next
        // instruction.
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
    // An opcode without a known operand count does not get here from byteStep, which reports it
    // before reading operands.
    default:
        break;
    }
}

// ADD_TO ax, "text" is the next part of a string literal too long for one
// operand (the compiler's XScriptLiteral.cpp): no compound assignment of a
// script has ax as its target. The part is appended to ax's text in place
// and past the cap of the texts a script joins, as far as the program's
// own length: a literal is no longer than the program that holds it, so
// only a program not made by the compiler (one that jumps back over the
// parts) meets the cap there.
bool XScriptRunner::appendLiteralPart(HugeVariant& target, const HugeVariant& part)
{
    // The type tests guard the two casts below. When one fails nothing has been changed, so
    // OP_ADD_TO can still do the ordinary addition.
    if (target.refTarget() != &m_ax || part.isRef() || part.typeId() != VT_STRING || m_ax.typeId() != VT_STRING ||
        m_ax.isRef())
        return false;
    auto* text = static_cast<xstd::XString*>(m_ax.kind()->valuePtr());
    const auto* tail = static_cast<const xstd::XString*>(part.kind()->valuePtr());
    // In a program of 70000 bytes, a text of 60000 takes a part of 9000, but a part of 12000 would
    // make 72000 and is left to the ordinary addition.
    if (text->size() + tail->size() > m_code.size())
        return false;
    text->append(*tail);
    return true;
}

// Tells whether operand i can be written through. The second operand of OP_REF counts, because the
// variable bound to it can change it later, and OP_PUSH_REF counts for the same reason. The
// compound forms are tested as a range, so the opcodes from OP_ADD_TO to OP_BITSHL_TO must stay
// together in the enumeration.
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
    // Reading the name again moved the cursor back into the instruction. It is restored before the
    // environment is asked, so that an error raised there reports the position after the operands.
    m_code.setCursor(cursor);
    m_env->checkWrite(XScriptExtendData(p, len));
}

void XScriptRunner::checkWrites(uint8_t op, int n, const size_t* at)
{
    for (int i = 0; i < n; ++i) {
        if (storesInto(op, i) && m_code.data()[at[i]] == OD_EXTEND)
            checkWrite(at[i]);
    }
}

// Reads and runs one instruction; true means that the run is over, by a return, by the end of the
// program or by a refusal.
bool XScriptRunner::byteStep()
{
    xstd::XCancel::tick();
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
    // A braced list is evaluated from left to right, which matters because each operand starts
    // where the one before it ended.
    HugeVariant ops[3] = {n > 0 ? read(0) : HugeVariant(), n > 1 ? read(1) : HugeVariant(),
                          n > 2 ? read(2) : HugeVariant()};
    // This has to come before exec, so that a write the environment does not allow leaves no
    // trace.
    checkWrites(op, n, at);
    exec(op, ops);
    return m_refused;
}

// The throwing form: a failure or a refusal that the other run() puts in the report is thrown from
// here.
HugeVariant XScriptRunner::run()
{
    HugeVariant result;
    xstd::XExceptionItems report;
    if (!run(result, report))
        throw report;
    return result;
}

bool XScriptRunner::run(HugeVariant& result, xstd::XExceptionItems& report, bool refusalLeft)
{
    // A closure start outside the program ends the run at once.
    m_code.setCursor(m_codeStart < 0 ? m_code.size() : static_cast<size_t>(m_codeStart));
    if (!m_decoded)
        shareDecoded(std::make_shared<XScriptDecoded>());
    // A runner that ended in a refusal may be run again, so the mark of the earlier run is
    // cleared.
    m_refused = false;
    try {
        // A call counts as one step: recursion without loops is counted too.
        xstd::XCancel::tick();
        // The cached path runs first and leaves the cursor at the instruction it did not take.
        // byteStep takes that single one, and the loop returns to the cached path.
        for (;;) {
            if (instructionCache)
                runCached();
            if (m_refused || byteStep())
                break;
        }
        if (!m_refused) {
            result = finish();
            return true;
        }
        report = xstd::XExceptionItems();
        // With refusalLeft the report stays empty, and the caller builds what it needs with
        // appendRefusal or appendRefusalText before the next run.
        if (!refusalLeft)
            appendRefusal(report);
        return false;
    } catch (xstd::XExceptionItems& e) {
        // The items raised by the instruction are kept, and the position in the script is added
        // after them. The result is not assigned on this path.
        report = std::move(e);
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                          .setMess("ScriptRuntime Error")
                          .setExtend("progPos", progPos()));
    } catch (const std::exception& e) {
        report = xstd::XExceptionItems();
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory)
                          .setMess(e.what())
                          .setExtend("progPos", progPos()));
    }
    return false;
}

// Finds out whether a program begins with one of six arithmetic operations on literals and
// external names, so that refusedAtStart can try it without a runner. The literals in out point
// into the decoded record and the names into the program, so both must stay unchanged while out is
// in use. After false, out may be half filled.
bool XScriptRunner::startOperation(const Program& program, const XScriptDecoded& decoded, StartOperation& out)
{
    // The record as shareDecoded keeps it for a whole program's run, its
    // first instruction decoded already.
    constexpr int32_t start = 2;
    // The record has to describe this very program from its header on, and a negative index means
    // that the first instruction is not decoded yet.
    if (!instructionCache || program.size() <= static_cast<size_t>(start) || program.size() > 0x7FFFFFFF ||
        decoded.m_program != program.data() || decoded.m_size != program.size() || decoded.m_start != start ||
        decoded.index.empty() || decoded.index[0] < 0)
        return false;
    const CachedInstr& ci = decoded.instrs[static_cast<size_t>(decoded.index[0])];
    switch (ci.op) {
    case OP_ADD: out.op = HugeVar::kAdd; break;
    case OP_DEC: out.op = HugeVar::kSub; break;
    case OP_MUL: out.op = HugeVar::kMul; break;
    case OP_DIV: out.op = HugeVar::kDiv; break;
    case OP_POW: out.op = HugeVar::kPow; break;
    case OP_PERCENT: out.op = HugeVar::kPer; break;
    default: return false;
    }
    if (ci.count != 2 || !ci.extend)
        return false;
    XScriptCode code(program, kCategory);
    for (int i = 0; i < 2; ++i) {
        const CachedOperand& od = ci.od[i];
        out.literal[i] = nullptr;
        out.name[i] = nullptr;
        out.nameSize[i] = 0;
        if (od.place == kLiteral) {
            out.literal[i] = &od.literal;
            continue;
        }
        if (od.place != kExtend)
            return false;
        try {
            out.name[i] = code.readExtend(out.nameSize[i], static_cast<int32_t>(od.at));
        } catch (...) {
            return false;  // the byte path reports it where it meets it
        }
    }
    // Where the decoded path leaves the cursor when exec refuses.
    out.pos = static_cast<int32_t>(ci.next);
    return true;
}

bool XScriptRunner::countStart() noexcept
{
    // The run and the instruction reading a name.
    try {
        xstd::XCancel::tick();
        xstd::XCancel::tick();
        return true;
    } catch (...) {
        // A tick that throws is not reported from here: refusedAtStart gives false, and the
        // ordinary run takes over.
        return false;
    }
}

// True means that the operation would be refused, with the text and position in out. False decides
// nothing: the operation may be fine or may have failed while reading a name, and the program has
// to be run to know.
bool XScriptRunner::refusedAtStart(const StartOperation& operation, XScriptEnv& env, StartRefusal& out)
{
    if (!countStart())
        return false;
    try {
        // The names are read in the operands' order, as cachedStep reads
        // them; a literal is looked at where it is kept (the refusal asks
        // only its kind).
        HugeVariant read[2];
        // Each pointer leads to a kept literal or to an entry of read, which owns the value until
        // refuses() has looked at it.
        const HugeVariant* ops[2];
        for (int i = 0; i < 2; ++i) {
            if (operation.literal[i]) {
                ops[i] = operation.literal[i];
                continue;
            }
            out.extend.bytes.assign(operation.name[i], operation.name[i] + operation.nameSize[i]);
            out.extend.cursor = 0;
            read[i] = env.getExtend(out.extend);
            ops[i] = &read[i];
        }
        if (!env.refuses(operation.op, *ops[0], *ops[1], out.refusal))
            return false;
    } catch (...) {
        return false;  // run() meets it and reports it as its own
    }
    out.pos = operation.pos;
    return true;
}

// Only valid after a run that ended in a refusal and before the next one, which clears the mark.
void XScriptRunner::appendRefusal(xstd::XExceptionItems& report) const
{
    assert(m_refused);
    appendRefusal(report, m_refusal, progPos());
}

// Takes the text and the position as arguments, so it also serves a refusal found by
// refusedAtStart, where no runner exists.
void XScriptRunner::appendRefusal(xstd::XExceptionItems& report, const std::string& refusal, int32_t pos)
{
    // The report the refusal would have raised, without raising it.
    report.append(xstd::XExceptionItem(XSOURCE_LOCATION, kCategory).setMess(refusal).setExtend("progPos", pos));
}

void XScriptRunner::appendRefusalText(std::string& out) const
{
    assert(m_refused);
    appendRefusalText(out, m_refusal, progPos());
}

// A change to the item built in appendRefusal has to be repeated here, or the two forms of the
// same refusal will differ.
void XScriptRunner::appendRefusalText(std::string& out, const std::string& refusal, int32_t pos)
{
    // appendRefusal's item, written without it: a million cells that read
    // a failed one each need this text alone.
    xstd::XExceptionItemText text(out);
    text.mess(refusal).type(kCategory);
    // The number is appended straight to the output text, so end() may only follow once it is
    // written.
    text.extend("progPos") += std::to_string(pos);
    text.end();
}

}  // namespace huge
