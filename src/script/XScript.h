#pragma once
// huge::XScript_base: the one-pass script compiler.
//
// The compiler reads tokens from a XScriptDecoder and writes bytecode through
// a XScriptBuilder into the program bytes it owns. There is no syntax tree:
// every expression yields one compiled token that names where its value is
// (ax, a stack slot, or an operand that is written in place), and whoever
// consumes the value writes that token as an operand.
//
// Compile-time slot tables mirror the run-time stacks: the root frame for the
// script's top level and one ClosureFrame per closure literal being compiled.
// Every PUSH/POP/POPTO the compiler writes goes with the matching change of
// the table, so a slot index written into an operand names the same value at
// run time.
//
// Names bind to the innermost frame's slots first, then to the variables of
// every enclosing frame, which a closure captures by value; a name that no
// frame holds is an external name resolved by the environment at run time.
//
// Where the members are built:
//   XScript.cpp        slot tables (ScopeRecord, ClosureFrame), the
//                      precedence table, token and frame helpers, errors,
//                      compile(), decode(), decodeTo(), tokenAt()
//   XScriptExpr.cpp    expressions: eval, getData, getParams,
//                      getInvokeParams, getClouserParams, operand chains
//   XScriptStmt.cpp    statements: compileStatement, compileVar, compileIf,
//                      compileFor, compileIif, compileClosure, resolveName
//   XScriptLiteral.cpp literals too long for one operand, written as parts
//                      that the program joins: fitsOneOperand, longLiteral
//   XScriptRun.cpp     run(): the one member that uses the interpreter

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "XCStoken.h"
#include "XException.h"
#include "XScriptBuilder.h"
#include "XScriptDecoder.h"
#include "XScriptDebug.h"

namespace huge {

class XScriptEnv;
class HugeVariant;

// The stack-slot table of one frame: one name per run-time slot, bottom
// first ("" for a temporary). Growing beyond what a slot index or a frame
// header can hold (32767 slots) throws std::length_error.
class ScopeRecord
{
public:
    std::vector<std::string> names;
    int32_t maxStack = 0;

    int32_t size() const { return static_cast<int32_t>(names.size()); }
    // The topmost slot carrying the name, or -1 (with add: a new slot).
    int32_t findSlot(const std::string& name, bool add);
    int32_t pushSlot(const std::string& name);
    int32_t pushTemp() { return pushSlot(std::string()); }
    int32_t popSlot();
    int32_t resizeSlots(int64_t n);
    void renameSlot(int32_t index, const std::string& name);
    bool hasSlotFrom(const std::string& name, int32_t from) const;
    void clear()
    {
        names.clear();
        maxStack = 0;
    }

private:
    void grown();
};

// What a closure captures: a slot of the frame around it, or a variable that
// the frame around it captured itself (copied into a slot of that frame right
// after the literal, since a closure operand lists slots only).
struct CapturedVar
{
    bool fromClosureVar = false;
    uint32_t index = 0;
    bool operator==(const CapturedVar& o) const { return fromClosureVar == o.fromClosureVar && index == o.index; }
};

class ClosureFrame : public ScopeRecord
{
public:
    std::vector<CapturedVar> captured;
    // Position of the entry in captured, searched from the end; appended when
    // absent and add is set, else -1.
    int32_t captureSlot(const CapturedVar& var, bool add);
    int32_t captureSlot(uint32_t parentSlot, bool add) { return captureSlot(CapturedVar{false, parentSlot}, add); }
    bool hasCaptured(uint32_t parentSlot) const;
};

struct LoopRecord
{
    std::vector<uint32_t> breakJumps;
    std::vector<uint32_t> continueJumps;
    // Closure frames open when the loop began: a break inside a closure body
    // must not jump out of that body into the loop around the literal.
    size_t closureDepth = 0;
};

// Runs its callable when it goes out of scope, normally or by an exception.
class XScopeGuard
{
public:
    explicit XScopeGuard(std::function<void()> fn) : m_fn(std::move(fn)) {}
    ~XScopeGuard()
    {
        if (m_fn)
            m_fn();
        m_fn = nullptr;
    }
    XScopeGuard(const XScopeGuard&) = delete;
    XScopeGuard& operator=(const XScopeGuard&) = delete;

private:
    std::function<void()> m_fn;
};

class XScript_base
{
public:
    // The lexer and the builder stay owned by the caller; the builder must
    // write into program(). The text is held by the lexer.
    XScript_base(XScriptDecoder* lexer, XScriptBuilder* builder, const xstd::XString& text = xstd::XString());
    virtual ~XScript_base();
    XScript_base(const XScript_base&) = delete;
    XScript_base& operator=(const XScript_base&) = delete;

    // Compiles the whole text into program(); throws a compile error report.
    virtual XCStoken compile(XDebugInfo* debugInfo = nullptr);
    virtual void decode(XDebugInfo* debugInfo = nullptr, const XScriptBuilder::LineSink& out = XScriptBuilder::LineSink());
    virtual void decodeTo(const XScriptBuilder::InstructionSink& perInstruction);
    virtual XCStoken tokenAt(int line, int col);
    virtual XCStoken tokenAt(int pos);
    virtual HugeVariant run(XScriptEnv* env);
    virtual xstd::XExceptionItems raiseCompileError(const xstd::XSourceLocation& where, const std::string& message);

    std::vector<uint8_t>& program() { return m_program; }
    const std::vector<uint8_t>& program() const { return m_program; }
    XScriptDecoder* lexer() const { return m_lexer; }
    XScriptBuilder* builder() const { return m_builder; }
    XDebugInfo* debugInfo() const { return m_debug; }
    // Whether compile counts its tokens with xstd::XCancel::tick, so that a
    // long text lets the window answer, and stops at a requested stop (the
    // report "calculation cancelled"), inside XCancel::Passing too. Off by default:
    // an edit compiles its text whole without turning the event loop, in the
    // middle of the cells it writes.
    void setStopCheck(bool on) { m_stopCheck = on; }

    // How tightly each operator binds, weakest first. Prefix operators are
    // looked up with a leading "_" ("_-" for the minus of "-x").
    enum Precedence : int {
        kPrecNone = 0,       // no operator: ends every expression
        kPrecCloser = 1,     // ) } ] , ;
        kPrecBase = 2,       // a whole expression: every operator binds tighter
        kPrecAssign = 244,   // = += -= *= **= ^= /= %= |= &= ^|= <<= >>= (right to left)
        kPrecOr = 245,       // ||
        kPrecAnd = 246,      // &&
        kPrecCompare = 247,  // == != < <= > >=
        kPrecAdd = 248,      // + -
        kPrecMul = 249,      // * /
        kPrecPercent = 250,  // %
        kPrecBitwise = 251,  // ^| | &
        kPrecShift = 252,    // >> <<
        kPrecPrefix = 253,   // prefix ~ ! - + &
        kPrecPower = 254,    // ** ^
        kPrecMember = 255,   // .
        kPrecCall = 256,     // ( { [
    };
    // The operator's Precedence; kPrecNone for a text that is none.
    static int precedence(const std::string& op);

    // ---- frame helpers ----
    bool checkToks(const XCStoken& tok, const std::vector<XCStoken>& expected);
    ScopeRecord& currentFrame();
    XCStoken makeToken(uint8_t type);
    XCStoken makeToken(const xstd::XString& text, uint8_t type);
    XCStoken stackToken(int32_t slot);
    XCStoken pushValue(const XCStoken& x);
    XCStoken pushVar(const std::string& name);
    XCStoken pushNull();
    XCStoken pushRef(const XCStoken& x);
    int32_t pop();
    int32_t popTo(int64_t n, bool force);

    // ---- expressions ----
    XCStoken eval(int prec, XCStoken& cur);
    XCStoken getData(XCStoken& cur);
    int64_t getParams(const XCStoken& open, XCStoken& cur);
    int64_t getInvokeParams(xstd::XString& name, XCStoken& cur);
    void getClouserParams(std::vector<std::string>& names, XCStoken& cur);

    // ---- statements ----
    // The list's value ends in ax, which outlives every slot of the frame:
    // a reference to a slot is moved there as a copy.
    XCStoken compileStatement(XCStoken& end, bool single, bool popAtEnd);
    XCStoken compileVar(XCStoken& end);
    XCStoken compileIf(XCStoken& end);
    XCStoken compileFor(XCStoken& end);
    XCStoken compileIif(XCStoken& end);
    XCStoken compileClosure(XCStoken& end);
    XCStoken resolveName(const XCStoken& ident);

protected:
    std::vector<uint8_t> m_program;
    XScriptDecoder* m_lexer;
    XScriptBuilder* m_builder;
    std::vector<uint16_t> m_modMarks;
    ScopeRecord m_root;
    std::vector<LoopRecord> m_loops;
    std::vector<ClosureFrame> m_closures;
    XDebugInfo* m_debug = nullptr;

private:
    // One level of nesting (eval or a statement list) for as long as it
    // lives, bounded so that a deeply nested text ends in an error and not in
    // a stack overflow; the count is restored also when an error passes.
    class NestingScope
    {
    public:
        explicit NestingScope(XScript_base& s) : m_count(s.m_nesting), m_at(s.m_nesting) { s.enterNesting(); }
        ~NestingScope() { m_count = m_at; }
        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        int& m_count;
        int m_at;
    };

    // Nesting of statement lists: 1 is the compile entry's own list.
    int m_listDepth = 0;
    // Nesting of eval and statement lists together, bounded so that a deeply
    // nested text ends in an error and not in a stack overflow.
    int m_nesting = 0;
    // The last long token read (see nextToken), the byte offset the read
    // started from and the lexer's position after it.
    std::optional<xstd::XToken> m_longToken;
    int32_t m_longTokenFrom = -1;
    xstd::XStringPos m_longTokenEnd;
    bool m_stopCheck = false;

    uint16_t currentMark() const { return m_modMarks.empty() ? 0xFFFF : m_modMarks.back(); }
    void applyModulus(XCStoken& tok) const;
    uint32_t line() const;
    XCStoken nextToken();
    void putBack(const XCStoken& tok);
    void emit(xop_type op);
    void emitNoLine(xop_type op);
    void writeTok(const XCStoken& tok, bool debug = true);
    void writeAx();
    uint32_t writeOffsetHere();
    void patchOffset(uint32_t at, uint32_t target);
    uint32_t codePos() const;
    // MOV or REF ax, t; a reference to a slot at or above keepBelow (about to
    // be popped) is moved as a copy.
    void moveToAx(const XCStoken& t, int32_t keepBelow, bool debugOperand);
    void closeChains(XCStoken& L, std::vector<uint32_t>& orJumps, std::vector<uint32_t>& andJumps);
    XCStoken finishOperand(XCStoken L, int32_t base);
    static bool usesSlotsFrom(const XCStoken& tok, int32_t base);
    XCStoken readBlockOrStatement(XCStoken& end);
    XCStoken lastTokenBefore(const std::function<bool(const XStringPos&)>& past);
    void requireBody(const XCStoken& first);
    XCStoken resolveIn(size_t level, const std::string& name);
    ScopeRecord& frameAt(size_t level);
    [[noreturn]] void fail(const xstd::XSourceLocation& where, const std::string& message, const XCStoken* tok = nullptr);
    void requireOperand(const XCStoken& op);
    [[noreturn]] void missingOperand(const XCStoken& op);
    void enterNesting();
    static XCStoken operatorToken(const char* text);

    // A literal whose bytes pass an operand's 16-bit length is built from
    // parts that fit (XScriptLiteral.cpp); its value is in the token returned.
    static bool fitsOneOperand(const XCStoken& tok);
    XCStoken longLiteral(const XCStoken& tok);
    void longInteger(const HugeInteger& v);
    void longFloat(const HugeFloat& f, bool imaginary);
    void longString(const std::string& text);
};

// A compiler that owns its plain script lexer and bytecode writer: what a
// script without cell references (tests, tools, the script check) compiles with.
class XScript : public XScript_base
{
public:
    explicit XScript(const xstd::XString& text)
        : XScript_base(&m_ownLexer, &m_ownBuilder, text), m_ownLexer(text), m_ownBuilder(&m_program)
    {
    }

private:
    XScriptDecoder m_ownLexer;
    XScriptBuilder m_ownBuilder;
};

}  // namespace huge
