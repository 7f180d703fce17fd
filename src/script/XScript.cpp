// The compiler frame: slot tables, token helpers, the compile entry, listings
// and the token lookup by place. Running a compiled program is
// XScriptRun.cpp's business: the compiler does not include the interpreter.

#include "XScript.h"

#include <climits>
#include <map>
#include <stdexcept>

#include "XCancel.h"

namespace huge {

// ---- slot tables -----------------------------------------------------------------

void ScopeRecord::grown()
{
    if (names.size() > kMaxStackSlots) {
        names.pop_back();
        throw std::length_error(xstd::format("A frame needs more than %d stack slots", int(kMaxStackSlots)));
    }
    if (size() > maxStack)
        maxStack = size();
}

int32_t ScopeRecord::findSlot(const std::string& name, bool add)
{
    for (int32_t i = size() - 1; i >= 0; --i) {
        if (names[static_cast<size_t>(i)] == name)
            return i;
    }
    return add ? pushSlot(name) : -1;
}

int32_t ScopeRecord::pushSlot(const std::string& name)
{
    names.push_back(name);
    grown();
    return size() - 1;
}

int32_t ScopeRecord::popSlot()
{
    if (!names.empty())
        names.pop_back();
    return size() - 1;
}

int32_t ScopeRecord::resizeSlots(int64_t n)
{
    if (n < 0)
        n = 0;
    if (n > static_cast<int64_t>(kMaxStackSlots))
        throw std::length_error(xstd::format("A frame needs more than %d stack slots", int(kMaxStackSlots)));
    names.resize(static_cast<size_t>(n));
    if (size() > maxStack)
        maxStack = size();
    return size() - 1;
}

void ScopeRecord::renameSlot(int32_t index, const std::string& name)
{
    if (index >= 0 && index < size())
        names[static_cast<size_t>(index)] = name;
}

bool ScopeRecord::hasSlotFrom(const std::string& name, int32_t from) const
{
    for (int32_t i = std::max(from, 0); i < size(); ++i) {
        if (names[static_cast<size_t>(i)] == name)
            return true;
    }
    return false;
}

int32_t ClosureFrame::captureSlot(const CapturedVar& var, bool add)
{
    for (size_t i = captured.size(); i-- > 0;) {
        if (captured[i] == var)
            return static_cast<int32_t>(i);
    }
    if (!add)
        return -1;
    if (captured.size() >= kMaxStackSlots)
        throw std::length_error("A closure captures too many variables");
    captured.push_back(var);
    return static_cast<int32_t>(captured.size()) - 1;
}

bool ClosureFrame::hasCaptured(uint32_t parentSlot) const
{
    for (const CapturedVar& v : captured) {
        if (!v.fromClosureVar && v.index == parentSlot)
            return true;
    }
    return false;
}

// ---- the compiler object ---------------------------------------------------------

namespace {

const std::map<std::string, int>& precedenceTable()
{
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        auto put = [&t](std::initializer_list<const char*> ops, int p) {
            for (const char* op : ops)
                t[op] = p;
        };
        put({"(", "{", "["}, XScript_base::kPrecCall);
        put({"."}, XScript_base::kPrecMember);
        put({"**", "^"}, XScript_base::kPrecPower);
        put({"_~", "_!", "_-", "_+", "_&"}, XScript_base::kPrecPrefix);
        put({">>", "<<"}, XScript_base::kPrecShift);
        put({"^|", "|", "&"}, XScript_base::kPrecBitwise);
        put({"%"}, XScript_base::kPrecPercent);
        put({"*", "/"}, XScript_base::kPrecMul);
        put({"+", "-"}, XScript_base::kPrecAdd);
        put({"==", "!=", "<", "<=", ">", ">="}, XScript_base::kPrecCompare);
        put({"&&"}, XScript_base::kPrecAnd);
        put({"||"}, XScript_base::kPrecOr);
        put({"=", "+=", "-=", "*=", "**=", "^=", "/=", "%=", "|=", "&=", "^|=", "<<=", ">>="}, XScript_base::kPrecAssign);
        put({"_base_"}, XScript_base::kPrecBase);
        put({")", "}", "]", ",", ";"}, XScript_base::kPrecCloser);
        put({""}, XScript_base::kPrecNone);
        return t;
    }();
    return table;
}

}  // namespace

XScript_base::XScript_base(XScriptDecoder* lexer, XScriptBuilder* builder, const xstd::XString&)
    : m_lexer(lexer), m_builder(builder)
{
    precedenceTable();
}

XScript_base::~XScript_base() = default;

int XScript_base::precedence(const std::string& op)
{
    const auto& table = precedenceTable();
    auto it = table.find(op);
    return it == table.end() ? kPrecNone : it->second;
}

uint32_t XScript_base::line() const { return static_cast<uint32_t>(m_lexer->position().line + 1); }

ScopeRecord& XScript_base::currentFrame()
{
    if (m_closures.empty())
        return m_root;
    return m_closures.back();
}

ScopeRecord& XScript_base::frameAt(size_t level)
{
    return level == 0 ? m_root : m_closures[level - 1];
}

void XScript_base::applyModulus(XCStoken& tok) const
{
    if (tok.type != CT_INT && tok.type != CT_FLOAT)
        return;
    if (tok.modMark != 0xFFFE)
        tok.modMark = currentMark();
    if (static_cast<int16_t>(tok.modMark) >= 0)
        tok.type = CT_MODINT;
}

XCStoken XScript_base::makeToken(uint8_t type)
{
    XCStoken tok(m_lexer->makeToken(XTokenType::Null), type);
    tok.type = type;
    applyModulus(tok);
    return tok;
}

XCStoken XScript_base::makeToken(const xstd::XString& text, uint8_t type)
{
    XCStoken tok = makeToken(type);
    tok.text = text;
    return tok;
}

XCStoken XScript_base::stackToken(int32_t slot)
{
    XCStoken tok = makeToken(CT_STACK);
    tok.index = static_cast<uint16_t>(slot);
    return tok;
}

namespace {

// Bytes of a token's text from which nextToken keeps it for a second read.
constexpr size_t kLongToken = 1024;

}  // namespace

// A statement reads its first token to tell its kind and, for an
// expression, puts it back for eval to read again; a literal of a million
// digits would be scanned (and checked) twice. A long token therefore comes
// back from here when the lexer stands where its read began or at the token
// itself: the lexer's token is a function of its position alone.
XCStoken XScript_base::nextToken()
{
    // One unit a token: between two tokens no number is half made. A
    // requested stop ends the compile inside a Passing scope too (a read
    // keeps the texts it did not compile as they are).
    if (m_stopCheck) {
        xstd::XCancel::tick();
        if (xstd::XCancel::requested())
            throw xstd::XCancelled();
    }
    const int32_t from = m_lexer->position().pos;
    if (m_longToken && (from == m_longTokenFrom || from == m_longToken->position.pos)) {
        m_lexer->setPosition(m_longTokenEnd);
        return XCStoken(*m_longToken);
    }
    xstd::XToken tok = m_lexer->next();
    if (tok.text.size() >= kLongToken) {
        m_longToken = tok;
        m_longTokenFrom = from;
        m_longTokenEnd = m_lexer->position();
    }
    return XCStoken(tok);
}

void XScript_base::putBack(const XCStoken& tok) { m_lexer->setPosition(tok.position); }

void XScript_base::emit(xop_type op) { m_builder->emitOp(m_debug, line(), op, -1); }

void XScript_base::emitNoLine(xop_type op) { m_builder->writeByte(op, -1); }

void XScript_base::writeTok(const XCStoken& tok, bool debug) { m_builder->writeTok(debug ? m_debug : nullptr, tok, -1); }

void XScript_base::writeAx() { m_builder->writeReg(OD_AX, -1); }

uint32_t XScript_base::codePos() const { return static_cast<uint32_t>(m_builder->cursor()); }

uint32_t XScript_base::writeOffsetHere()
{
    const uint32_t at = codePos();
    m_builder->writeOffset(od_offset{0}, -1);
    return at;
}

void XScript_base::patchOffset(uint32_t at, uint32_t target)
{
    m_builder->writeOffset(od_offset{static_cast<int32_t>(target)}, static_cast<int32_t>(at));
    m_builder->setCursor(m_builder->used());
}

void XScript_base::moveToAx(const XCStoken& t, int32_t keepBelow, bool debugOperand)
{
    xop_type op = t.refClass();
    // A reference must not outlive its slot: one to a slot that is about to
    // be popped is moved as a copy.
    if (op == OP_REF && (t.type == CT_STACK || t.type == CT_STACKVAR) && static_cast<int16_t>(t.index) >= keepBelow)
        op = OP_MOV;
    emit(op);
    writeAx();
    writeTok(t, debugOperand);
}

XCStoken XScript_base::pushValue(const XCStoken& x)
{
    // "&" pushes a reference to a variable or a slot. ax is pushed as a copy
    // even then: a slot that referred to the register would change with every
    // later result ("var y = &f(1); f(2); y", "f(&g(1), g(2))").
    const bool asRef = x.refFlag && (x.type == CT_STACKVAR || x.type == CT_STACK);
    const int32_t slot = currentFrame().pushTemp();
    emit(asRef ? OP_PUSH_REF : OP_PUSH);
    writeTok(x);
    XCStoken s = stackToken(slot);
    s.refFlag = x.refFlag;
    return s;
}

XCStoken XScript_base::pushVar(const std::string& name)
{
    const int32_t slot = currentFrame().pushSlot(name);
    XCStoken var = makeToken(name, CT_STACKVAR);
    var.index = static_cast<uint16_t>(slot);
    if (m_debug)
        m_debug->add(codePos(), var);
    emit(OP_PUSH_NULL);
    return var;
}

XCStoken XScript_base::pushNull()
{
    const int32_t slot = currentFrame().pushTemp();
    emit(OP_PUSH_NULL);
    return stackToken(slot);
}

XCStoken XScript_base::pushRef(const XCStoken& x)
{
    const int32_t slot = currentFrame().pushTemp();
    emit(OP_PUSH_REF);
    writeTok(x);
    return stackToken(slot);
}

int32_t XScript_base::pop()
{
    ScopeRecord& frame = currentFrame();
    if (frame.size() == 0) {
        const XStringPos& p = m_lexer->position();
        xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "XScript_base")
                        .setMess("It's at the bottom of the stack")
                        .setExtend("scriptPos", static_cast<int64_t>(p.pos))
                        .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
                        .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart)));
    }
    const int32_t top = frame.popSlot();
    emit(OP_POP);
    return top;
}

int32_t XScript_base::popTo(int64_t n, bool force)
{
    ScopeRecord& frame = currentFrame();
    if (!force && frame.size() <= n)
        return frame.size() - 1;
    const int32_t top = frame.resizeSlots(n);
    emit(OP_POPTO);
    m_builder->writeInt(od_int{HugeInteger(static_cast<int64_t>(frame.size()))}, -1);
    return top;
}

// ---- errors ----------------------------------------------------------------------

xstd::XExceptionItems XScript_base::raiseCompileError(const xstd::XSourceLocation& where, const std::string& message)
{
    const XStringPos& p = m_lexer->position();
    xstd::XExceptionItems report;
    report.append(xstd::XExceptionItem(where, "compile")
                      .setMess(message)
                      .setExtend("scriptPos", static_cast<int64_t>(p.pos))
                      .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
                      .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart)));
    return report;
}

void XScript_base::fail(const xstd::XSourceLocation& where, const std::string& message, const XCStoken* tok)
{
    const XStringPos& p = m_lexer->position();
    xstd::XExceptionItem item(where, "compile");
    item.setMess(message);
    if (tok)
        item.setExtend("token", std::string(tok->toString(true)));
    item.setExtend("scriptPos", static_cast<int64_t>(p.pos))
        .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
        .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart));
    xstd::raise(item);
}

bool XScript_base::checkToks(const XCStoken& tok, const std::vector<XCStoken>& expected)
{
    for (const XCStoken& e : expected) {
        if (e.type == tok.type && e.text == tok.text && e.values == tok.values)
            return true;
    }
    std::string wanted;
    for (const XCStoken& e : expected) {
        if (!wanted.empty())
            wanted += " or ";
        wanted += e.toString(true);
    }
    const XStringPos& p = m_lexer->position();
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "compile")
                    .setMess(xstd::format("[%s] is expected here, but it's actually [%s]", wanted, tok.toString(false)))
                    .setExtend("expectToks", wanted)
                    .setExtend("actualTok", std::string(tok.toString(true)))
                    .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
                    .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart)));
}

void XScript_base::enterNesting()
{
    // Deep enough for any script a person writes; a machine-made text nested
    // deeper ends here instead of in a stack overflow.
    constexpr int kMaxNesting = 256;
    if (m_nesting >= kMaxNesting)
        fail(XSOURCE_LOCATION, "The script is nested too deeply");
    ++m_nesting;
}

// ---- compile entry ---------------------------------------------------------------

XCStoken XScript_base::compile(XDebugInfo* debugInfo)
{
    if (debugInfo)
        m_debug = debugInfo;
    m_root.clear();
    m_modMarks.clear();
    m_loops.clear();
    m_closures.clear();
    m_listDepth = 0;
    m_nesting = 0;
    m_lexer->setPosition(XStringPos());

    XCStoken result;
    try {
        const uint8_t header[2] = {0, 0};
        m_builder->writeData(header, 2, -1);
        XCStoken end;
        while (!m_lexer->isEnd()) {
            m_lexer->skipBlank();
            if (m_lexer->isEnd())
                break;
            end = XCStoken();
            result = compileStatement(end, false, true);
        }
        if (result.type != CT_NULL && result.type != CT_AX) {
            moveToAx(result, 0, true);
            popTo(0, false);
            result = makeToken(CT_AX);
        }
        if (m_builder->used() > static_cast<uint64_t>(INT32_MAX))
            fail(XSOURCE_LOCATION, "The program is too long");
        m_builder->writeMaxStack(static_cast<uint64_t>(m_root.maxStack));
    } catch (xstd::XExceptionItems& report) {
        const XStringPos& p = m_lexer->position();
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "compile")
                          .setMess("ScriptCompile Error")
                          .setExtend("scriptPos", static_cast<int64_t>(p.pos))
                          .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
                          .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart)));
        throw xstd::XExceptionItems(report);
    } catch (const std::exception& e) {
        // Any other failure (a frame or a literal too large) becomes a report
        // of its own: one item with the failure's text at the reading place.
        const XStringPos& p = m_lexer->position();
        xstd::XExceptionItems report;
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "compile")
                          .setMess(e.what())
                          .setExtend("scriptPos", static_cast<int64_t>(p.pos))
                          .setExtend("scriptLine", static_cast<int64_t>(p.line) + 1)
                          .setExtend("scriptCol", static_cast<int64_t>(p.pos - p.lineStart)));
        throw report;
    }
    return result;
}

// ---- listings and lookups --------------------------------------------------------

void XScript_base::decode(XDebugInfo* debugInfo, const XScriptBuilder::LineSink& out)
{
    XScriptBuilder reader(&m_program);
    reader.decode(debugInfo ? debugInfo : m_debug, out);
}

void XScript_base::decodeTo(const XScriptBuilder::InstructionSink& perInstruction)
{
    XScriptBuilder reader(&m_program);
    reader.decodeTo(perInstruction);
}

// The last token that starts before the lexer's position is `past` the place
// asked for, read from the start of the text; null when the text cannot be
// read that far. The lexer's position is left as it was.
XCStoken XScript_base::lastTokenBefore(const std::function<bool(const XStringPos&)>& past)
{
    const XStringPos saved = m_lexer->position();
    XScopeGuard restore([this, saved] { m_lexer->setPosition(saved); });
    m_lexer->setPosition(XStringPos());
    XCStoken candidate;
    try {
        while (!m_lexer->isEnd() && !past(m_lexer->position())) {
            XCStoken tok(m_lexer->next());
            if (tok.xstd::XToken::type != XTokenType::Null)
                candidate = tok;
        }
    } catch (const std::exception&) {
        return XCStoken();
    }
    return candidate;
}

XCStoken XScript_base::tokenAt(int line, int col)
{
    if (line < 0 || col < 0)
        return XCStoken();
    const XCStoken candidate = lastTokenBefore([line, col](const XStringPos& p) {
        return p.line + 1 > line || (p.line + 1 == line && p.pos - p.lineStart > col);
    });
    const XStringPos& c = candidate.position;
    if (candidate.xstd::XToken::type != XTokenType::Null && c.line + 1 == line && c.pos - c.lineStart <= col)
        return candidate;
    return XCStoken();
}

XCStoken XScript_base::tokenAt(int pos)
{
    if (pos < 0 || pos >= m_lexer->sourceSize())
        return XCStoken();
    const XCStoken candidate = lastTokenBefore([pos](const XStringPos& p) { return p.pos > pos; });
    if (candidate.xstd::XToken::type != XTokenType::Null && candidate.position.pos <= pos)
        return candidate;
    return XCStoken();
}

}  // namespace huge
