// The interpreter's decoded path: instructions decoded at their first visit
// and kept with links to their successors, integer steps done on the slots'
// values in place. It must give exactly what the byte path (XScriptRunner.cpp)
// gives; whatever it does not cover it leaves to exec or to the byte path.

#include "XScriptRunner.h"

#include <typeinfo>

#include "HugeInteger.h"
#include "HugeVarBool.h"
#include "HugeVarInt.h"
#include "XCancel.h"

namespace huge {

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
    // A program runs its code once where it has no loop: a formula of half
    // a million additions is as many instructions decoded here, each once,
    // and looks at the stop request as it goes. Nothing is changed yet.
    xstd::XCancel::tick();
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
            od.at = static_cast<uint32_t>(m_code.cursor());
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
            case OD_EXTEND: {
                // Its bytes are checked here and read again at every visit.
                od.place = kExtend;
                uint16_t len = 0;
                m_code.readExtend(len);
                out.extend = true;
                break;
            }
            default: ok = false; break;  // operands read afresh at every visit
            }
            if (od.kind == OD_INT || od.kind == OD_OFFSET) {
                od.hasNumber = true;
                od.number = od.literal.asInt64();
            }
        }
        out.next = static_cast<uint32_t>(m_code.cursor());
        // Where a jump goes is known once: the forward ones pay nothing for
        // the stop check. The target is read as the byte path reads it.
        const int64_t to = static_cast<int32_t>(out.od[0].number);
        if (ok && op == OP_JMP && out.od[0].hasNumber && to >= 0)
            out.jump = to <= static_cast<int64_t>(pos) ? kJumpBack : kJumpForward;
    } catch (...) {
        ok = false;  // the byte path reports the fault where it meets it
    }
    m_code.setCursor(saved);
    return ok;
}

HugeVariant XScriptRunner::operandOf(const CachedOperand& od)
{
    // The name is asked with the cursor after it, where a failure of the
    // environment reports it on the byte path too.
    if (od.place == kExtend)
        return readExtend(static_cast<int32_t>(od.at));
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
    if (ci.extend) {
        // As byteStep: every operand read first, then the names about to be
        // written shown to the environment, from after the instruction.
        m_code.setCursor(ci.next);
        const size_t at[3] = {ci.od[0].at, ci.od[1].at, ci.od[2].at};
        checkWrites(ci.op, ci.count, at);
    }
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
// Its block may be shared with other values (a copy shares it): the steps
// below write into it in place only while it is not, and otherwise give the
// integer a new value whole.
HugeInteger* plainInt(HugeVariant& h)
{
    HugeVar* k = h.kind();
    if (!k || !isKind<HugeVarInt>(k))
        return nullptr;
    HugeInteger& v = static_cast<HugeVarInt*>(k)->heldValue();
    return v.isNull() ? nullptr : &v;
}

bool holdsRef(const HugeVariant& h) { return h.kind() && h.kind()->isRef(); }

// One-limb shortcuts with exactly the results of the general operations
// (which they leave to when the operands are longer, or a sum carries).
inline bool oneLimb(const HugeInteger& a, const HugeInteger& b) { return a.size() == 1 && b.size() == 1; }

// A one-limb value is copied into d's own limb; a longer one is copied
// (copyInt, for a value changed next) or shared (shareInt, an assignment).
inline bool copyOneLimb(HugeInteger& d, const HugeInteger& s)
{
    if (!oneLimb(d, s) || d.isShared())
        return false;
    d.setSignByte(s.signByte());
    d[0] = s[0];
    return true;
}

inline void copyInt(HugeInteger& d, const HugeInteger& s)
{
    if (!copyOneLimb(d, s))
        d = s;
}

inline void shareInt(HugeInteger& d, const HugeInteger& s)
{
    if (!copyOneLimb(d, s))
        d.shareFrom(s);
}

inline void addToInt(HugeInteger& d, const HugeInteger& b)
{
    // The one-limb sum is written into d's own limb; += copies a shared block.
    uint64_t r;
    if (!d.isShared() && oneLimb(d, b) && d.isNegative() == b.isNegative() && !__builtin_add_overflow(d[0], b[0], &r))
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
        copyInt(dst, a);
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
    return k ? &k->heldValue() : nullptr;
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
        // A name may stand for a function: as on the byte path, each visit
        // counts one unit of work, so a long line of calls sees the stop
        // (with the cursor on the instruction, where byteStep looks).
        if (ci.extend)
            xstd::XCancel::tick();
        m_code.setCursor(ci.next);
        const CachedOperand* od = ci.od;
        // The steps in place work on handles: an instruction reading an
        // external name goes to exec whole (OP_NULL is never kept).
        switch (ci.extend ? static_cast<uint8_t>(OP_NULL) : ci.op) {
        case OP_POPTO:
            if (!od[0].hasNumber)
                break;
            if (m_stack.size() != static_cast<uint64_t>(od[0].number))
                m_stack.resize(static_cast<uint64_t>(od[0].number));
            at = follow(at, false);
            continue;
        case OP_JMP:
            // Forward first: the common jump pays for no other test.
            if (ci.jump == kJumpForward) {
                m_code.setCursor(static_cast<size_t>(od[0].number));
                at = follow(at, true);
                continue;
            }
            if (ci.jump != kJumpBack)
                break;
            m_code.setCursor(static_cast<size_t>(od[0].number));
            at = follow(at, true);
            // Every loop comes round by a jump backwards, a conditional jump
            // taken or the byte path: the stop check counts those alone,
            // last, where no value read before is needed again.
            xstd::XCancel::tick();
            continue;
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
            if (jump)
                xstd::XCancel::tick();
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
                shareInt(*d, *s);
            else
                dst = HugeVarInt::sharing(*s);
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
        if (m_refused)
            return;  // the run ends here, the cursor where a raise leaves it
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
