// The statement compiler: statement lists and blocks, var, if/else, for with
// break and continue, return, iif and closure literals, and name resolution.
// The grammar rule each parse function handles is in the comment above it,
// in the notation of XScriptExpr.cpp.

#include "XScript.h"

namespace huge {

namespace {

struct CountScope
{
    int& count;
    explicit CountScope(int& c) : count(c) { ++count; }
    ~CountScope() { --count; }
};

bool isCloser(const XCStoken& t) { return t.isOperator(")") || t.isOperator("]") || t.isOperator("}"); }

}  // namespace

// statements := { statement }     up to a closer or the end (single: one
//                                  statement, ended by ";" or ",")
// statement  := ";" | ","
//             | "var" variables
//             | "if" conditional-statement
//             | "for" loop
//             | ( "return" | "ret" ) [ expression ] ";"
//             | ( "break" | "continue" ) ";"
//             | "{" statements "}"
//             | expression
// A closer ")" "]" "}" ends the list (end receives it); at the script's own
// level it is an error.
XCStoken XScript_base::compileStatement(XCStoken& end, bool single, bool popAtEnd)
{
    NestingScope nesting(*this);
    CountScope lists(m_listDepth);

    XCStoken result;
    const int32_t depth = currentFrame().size();
    for (;;) {
        const XStringPos P = m_lexer->position();
        XCStoken T = nextToken();
        if (T.type == CT_NULL)
            break;
        if (T.isOperator(";") || T.isOperator(",")) {
            if (single) {
                end = T;
                break;
            }
            continue;
        }
        if (isCloser(T)) {
            // At the script's own level a closer matches nothing.
            if (m_listDepth == 1)
                fail(XSOURCE_LOCATION, "There is no opening bracket for [" + T.text + "]", &T);
            end = T;
            break;
        }
        if (T.isLabel("var")) {
            result = compileVar(end);
            if (!end.isOperator(";") && end.type != CT_NULL)
                putBack(end);
        } else if (T.isLabel("if")) {
            result = compileIf(end);
        } else if (T.isLabel("for")) {
            result = compileFor(end);
        } else if (T.isLabel("return") || T.isLabel("ret")) {
            XCStoken R = nextToken();
            if (R.isOperator(";")) {
                end = R;
                emit(OP_MOV);
                writeAx();
                m_builder->writeInt(od_int{HugeInteger(0)}, -1);
            } else {
                putBack(R);
                XCStoken e;
                XCStoken v = eval(kPrecBase, e);
                end = e;
                if (!e.isOperator(";") && e.type != CT_NULL)
                    putBack(e);
                // The frame ends with the return: no reference to its slots may leave.
                if (v.type != CT_AX)
                    moveToAx(v, 0, true);
            }
            popTo(depth, false);
            emit(OP_RETURN);
            result = makeToken(CT_AX);
        } else if (T.isLabel("break") || T.isLabel("continue")) {
            // A loop is reachable only from its own frame: a closure body
            // inside a loop has no loop of its own to leave.
            if (m_loops.empty() || m_loops.back().closureDepth != m_closures.size())
                fail(XSOURCE_LOCATION, "'" + T.text + "' is allowed only inside a for loop", &T);
            emit(OP_JMP);
            const uint32_t at = writeOffsetHere();
            if (T.text == "break")
                m_loops.back().breakJumps.push_back(at);
            else
                m_loops.back().continueJumps.push_back(at);
            end = nextToken();
            checkToks(end, {operatorToken(";")});
        } else if (T.isOperator("{")) {
            result = compileStatement(end, false, true);
            checkToks(end, {operatorToken("}")});
        } else {
            m_lexer->setPosition(P);
            XCStoken e;
            result = eval(kPrecBase, e);
            end = e;
            if (!e.isOperator(";") && e.type != CT_NULL)
                putBack(e);
        }
        if (single)
            break;
    }
    if (result.type != CT_NULL && result.type != CT_AX) {
        // ax outlives the slots: the frame's own list pops them all at its end,
        // while ax stays the frame's value. So no reference to a slot goes there.
        moveToAx(result, 0, false);
        result = makeToken(CT_AX);
    }
    if (popAtEnd)
        popTo(depth, false);
    return result;
}

// variables := name [ "=" expression ] { "," name [ "=" expression ] }
//     after "var"; the value is the last variable declared.
XCStoken XScript_base::compileVar(XCStoken& end)
{
    XCStoken result;
    for (;;) {
        XCStoken N = nextToken();
        if (N.type != CT_LABEL)
            fail(XSOURCE_LOCATION, xstd::format("Variable name is expected here, but it is: [%s]", N.toString(false)),
                 &N);
        end = nextToken();
        if (end.isOperator("=")) {
            XCStoken v = eval(kPrecBase, end);
            result = pushValue(v);
            currentFrame().renameSlot(result.index, N.text);
        } else {
            result = pushVar(N.text);
        }
        if (!end.isOperator(","))
            return result;
    }
}

// A body that should be one statement starts with a closing bracket: the
// bracket closes nothing the body opened ("if (c) ) 2", "[x] ) + 1"), and
// swallowing it would let a malformed text compile.
void XScript_base::requireBody(const XCStoken& first)
{
    if (isCloser(first))
        fail(XSOURCE_LOCATION, "A statement is missing before [" + first.text + "]", &first);
}

// body := "{" statements "}" | statement
//     after its first token was read into end.
XCStoken XScript_base::readBlockOrStatement(XCStoken& end)
{
    if (end.isOperator("{")) {
        XCStoken r = compileStatement(end, false, true);
        checkToks(end, {operatorToken("}")});
        return r;
    }
    requireBody(end);
    putBack(end);
    return compileStatement(end, true, true);
}

// conditional-statement := "(" statements ")" body
//                          { "else" "if" "(" statements ")" body }
//                          [ "else" body ]
//     after "if"; a condition may declare variables, which live to the end
//     of the whole statement.
XCStoken XScript_base::compileIf(XCStoken& end)
{
    const int32_t depth0 = currentFrame().size();
    bool declared = false;
    auto condition = [&]() {
        end = nextToken();
        if (!end.isOperator("("))
            throw raiseCompileError(XSOURCE_LOCATION, "If statement must be followed by a condition");
        XCStoken c = compileStatement(end, false, false);
        checkToks(end, {operatorToken(")")});
        if (currentFrame().size() > depth0)
            declared = true;
        return c;
    };
    std::vector<uint32_t> exits;
    bool haveF = false;
    uint32_t F = 0;
    auto branch = [&](const XCStoken& c) {
        emitNoLine(OP_JMP_FALSE);
        writeTok(c);
        F = writeOffsetHere();
        haveF = true;
        end = nextToken();
        readBlockOrStatement(end);
        emitNoLine(OP_JMP);
        exits.push_back(writeOffsetHere());
    };

    branch(condition());
    const int32_t depthE = currentFrame().size();
    end = nextToken();
    while (end.isLabel("else")) {
        patchOffset(F, codePos());
        haveF = false;
        popTo(depthE, false);
        end = nextToken();
        if (end.isLabel("if")) {
            branch(condition());
            end = nextToken();
            continue;
        }
        readBlockOrStatement(end);
        emitNoLine(OP_JMP);
        exits.push_back(writeOffsetHere());
        end = nextToken();
        break;
    }
    putBack(end);
    const uint32_t E = codePos();
    if (haveF)
        patchOffset(F, E);
    for (uint32_t at : exits)
        patchOffset(at, E);
    // Variables of the conditions exist on some paths only (an else-if's
    // condition never ran on the first branch's path): pin the stack on all.
    popTo(depth0, declared);
    return XCStoken();
}

// loop := "(" statement ";" expression ";" expression ")" body
//     after "for": initialiser, condition, step; "break" and "continue" in
//     the body leave or step the loop.
XCStoken XScript_base::compileFor(XCStoken& end)
{
    const size_t loopDepth = m_loops.size();
    LoopRecord record;
    record.closureDepth = m_closures.size();
    m_loops.push_back(record);
    XScopeGuard dropLoop([this, loopDepth] { m_loops.resize(loopDepth); });

    end = nextToken();
    checkToks(end, {operatorToken("(")});
    const int32_t depth = currentFrame().size();
    compileStatement(end, true, false);
    if (!end.isOperator(";"))
        fail(XSOURCE_LOCATION, xstd::format("This should be a [;], but it's actually a [%s]", end.toString(false)));
    const int32_t depth2 = currentFrame().size();

    const uint32_t condPos = codePos();
    popTo(depth2, true);
    XCStoken c = eval(kPrecBase, end);
    emitNoLine(OP_JMP_FALSE);
    writeTok(c);
    const uint32_t exitJump = writeOffsetHere();
    emitNoLine(OP_JMP);
    const uint32_t bodyJump = writeOffsetHere();

    const uint32_t stepPos = codePos();
    popTo(depth2, true);
    eval(kPrecBase, end);
    emitNoLine(OP_JMP);
    m_builder->writeOffset(od_offset{static_cast<int32_t>(condPos)}, -1);

    patchOffset(bodyJump, codePos());
    popTo(depth2, true);
    checkToks(end, {operatorToken(")")});
    end = nextToken();
    readBlockOrStatement(end);
    emitNoLine(OP_JMP);
    m_builder->writeOffset(od_offset{static_cast<int32_t>(stepPos)}, -1);

    const uint32_t endPos = codePos();
    popTo(depth, true);
    patchOffset(exitJump, endPos);
    for (uint32_t at : m_loops.back().breakJumps)
        patchOffset(at, endPos);
    for (uint32_t at : m_loops.back().continueJumps)
        patchOffset(at, stepPos);
    return XCStoken();
}

// ---- iif and closures --------------------------------------------------------------

// conditional := "(" expression "," expression "," expression ")"
//     after "iif"; a null token when no "(" follows (then "iif" is a name).
XCStoken XScript_base::compileIif(XCStoken& end)
{
    end = nextToken();
    if (!end.isOperator("("))
        return XCStoken();
    auto require = [this, &end](const char* op) {
        if (!end.isOperator(op))
            fail(XSOURCE_LOCATION, "IIF (condition, value_1, value_2) requires three parameters", &end);
    };
    XCStoken c = eval(kPrecBase, end);
    emit(OP_JMP_FALSE);
    writeTok(c);
    const uint32_t F = writeOffsetHere();
    require(",");
    const int32_t depth = currentFrame().size();
    // The result is a plain ax operand: nothing after this could tell that ax
    // refers to a slot and copy it before the slot is popped. So a reference
    // to a slot is moved as a copy.
    XCStoken a = eval(kPrecBase, end);
    moveToAx(a, 0, true);
    emit(OP_JMP);
    const uint32_t J = writeOffsetHere();
    require(",");
    patchOffset(F, codePos());
    popTo(depth, false);
    XCStoken b = eval(kPrecBase, end);
    moveToAx(b, 0, true);
    require(")");
    patchOffset(J, codePos());
    return makeToken(CT_AX);
}

// closure := parameters ( "{" statements "}" | statement )
//     after "["; the body runs on a stack of its own.
XCStoken XScript_base::compileClosure(XCStoken& end)
{
    emit(OP_JMP);
    const uint32_t J = writeOffsetHere();
    emit(OP_CLOSURE_BEGIN);
    const uint32_t K = writeOffsetHere();
    const uint32_t start = codePos();

    std::vector<std::string> params;
    getClouserParams(params, end);
    checkToks(end, {operatorToken("]")});

    const size_t depth = m_closures.size();
    const size_t marks = m_modMarks.size();
    m_closures.emplace_back();
    XScopeGuard dropFrame([this, depth, marks] {
        if (m_closures.size() > depth)
            m_closures.resize(depth);
        m_modMarks.resize(marks);
    });
    // The body runs on its own stack, where a modulus context's slot of the
    // code around it does not exist: its literals are plain.
    m_modMarks.push_back(0xFFFF);
    for (const std::string& p : params)
        m_closures.back().pushSlot(p);

    end = nextToken();
    XCStoken body;
    if (end.isOperator("{")) {
        body = compileStatement(end, false, true);
        checkToks(end, {operatorToken("}")});
    } else {
        requireBody(end);
        putBack(end);
        body = compileStatement(end, true, true);
        if (end.isOperator(";"))
            putBack(end);
    }
    if (body.type != CT_NULL && body.type != CT_AX) {
        emitNoLine(body.refClass());
        writeAx();
        writeTok(body);
    }
    emitNoLine(OP_RETURN);
    emit(OP_CLOSURE_END);
    patchOffset(J, codePos());
    patchOffset(K, static_cast<uint32_t>(params.size()));

    ClosureFrame frame = std::move(m_closures.back());
    m_closures.pop_back();
    m_modMarks.resize(marks);

    // Variables that the code around the literal captured itself are copied
    // into slots of that code, since a closure operand lists slots only.
    std::vector<int64_t> slots;
    for (const CapturedVar& v : frame.captured) {
        if (v.fromClosureVar) {
            XCStoken cv = makeToken(CT_CLOSUREVAR);
            cv.index = static_cast<uint16_t>(v.index);
            slots.push_back(pushValue(cv).index);
        } else {
            slots.push_back(v.index);
        }
    }
    XCStoken closure = makeToken("closure", CT_CLOSURE);
    closure.values = {static_cast<int64_t>(start), static_cast<int64_t>(frame.maxStack),
                      static_cast<int64_t>(params.size()), static_cast<int64_t>(slots.size())};
    for (int64_t s : slots)
        closure.values.emplace_back(s);
    return closure;
}

XCStoken XScript_base::resolveIn(size_t level, const std::string& name)
{
    const int32_t slot = frameAt(level).findSlot(name, false);
    if (slot >= 0) {
        XCStoken var = makeToken(name, CT_STACKVAR);
        var.index = static_cast<uint16_t>(slot);
        return var;
    }
    if (level == 0)
        return XCStoken();
    const XCStoken outer = resolveIn(level - 1, name);
    if (outer.type == CT_NULL)
        return XCStoken();
    const CapturedVar captured{outer.type == CT_CLOSUREVAR, outer.index};
    XCStoken var = makeToken(name, CT_CLOSUREVAR);
    var.index = static_cast<uint16_t>(m_closures[level - 1].captureSlot(captured, true));
    return var;
}

XCStoken XScript_base::resolveName(const XCStoken& ident)
{
    XCStoken r = resolveIn(m_closures.size(), ident.text);
    if (r.type == CT_NULL) {
        r = ident;
        r.type = CT_EXTEND;
        return r;
    }
    // Keep the source place of the name for listings and messages.
    static_cast<xstd::XToken&>(r) = static_cast<const xstd::XToken&>(ident);
    return r;
}

}  // namespace huge
