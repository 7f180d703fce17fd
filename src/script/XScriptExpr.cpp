// The expression compiler: precedence climbing over operands, calls, member
// calls, prefix operators, "&&"/"||" chains and modulus contexts. The
// grammar rule each parse function handles is in the comment above it:
// [x] is optional, {x} repeats, (x | y) is a choice, quoted texts are tokens.

#include "XScript.h"

namespace huge {

namespace {

int tokenPrecedence(const XCStoken& tok)
{
    return tok.xstd::XToken::type == XTokenType::Operator ? XScript_base::precedence(tok.text) : XScript_base::kPrecNone;
}

bool isAssignment(const std::string& op) { return XScript_base::precedence(op) == XScript_base::kPrecAssign; }

xop_type assignmentOp(const std::string& op)
{
    if (op == "=") return OP_MOV;
    if (op == "+=") return OP_ADD_TO;
    if (op == "-=") return OP_DEC_TO;
    if (op == "*=") return OP_MUL_TO;
    if (op == "**=" || op == "^=") return OP_POW_TO;
    if (op == "/=") return OP_DIV_TO;
    if (op == "%=") return OP_PER_TO;
    if (op == "^|=") return OP_BITXOR_TO;
    if (op == "|=") return OP_BITOR_TO;
    if (op == "&=") return OP_BITAND_TO;
    if (op == ">>=") return OP_BITSHR_TO;
    if (op == "<<=") return OP_BITSHL_TO;
    return OP_NULL;
}

}  // namespace

XCStoken XScript_base::operatorToken(const char* text) { return XCStoken(xstd::XString(text), CT_OPERATOR); }

// An operator that writes nothing of its own ("(", prefix "+" and "&", a
// modulus context) would hand on an empty operand, which no instruction
// reads: "(", "+" or "%(7)" alone would be an empty value instead of the
// incomplete expression it is. Only the next token tells: an operand that
// is there may still give no token of its own (a block whose last
// statement is an "if" leaves its value in ax). The place is where the
// operand should stand.
void XScript_base::requireOperand(const XCStoken& op)
{
    const XCStoken next = nextToken();
    const bool none = next.type == CT_NULL || next.isOperator(")") || next.isOperator("]") ||
                      next.isOperator("}") || next.isOperator(",") || next.isOperator(";");
    if (none)
        missingOperand(op); // read past the token, as the operand's reader would have
    putBack(next);
}

void XScript_base::missingOperand(const XCStoken& op)
{
    XCStoken shown = op;
    if (shown.text.size() == 2 && shown.text[0] == '_')
        shown.text.erase(0, 1);  // a prefix operator as the script wrote it
    fail(XSOURCE_LOCATION, "An operand is missing after the operator:[" + shown.toString(true) + "]", &shown);
}

bool XScript_base::usesSlotsFrom(const XCStoken& tok, int32_t base)
{
    switch (tok.type) {
    case CT_STACK:
    case CT_STACKVAR:
        return static_cast<int16_t>(tok.index) >= base;
    case CT_MODINT:
        return static_cast<int16_t>(tok.modMark) >= base;
    case CT_CLOSURE:
        for (size_t i = 4; i < tok.values.size(); ++i) {
            const int64_t* slot = std::get_if<int64_t>(&tok.values[i]);
            if (slot && *slot >= base)
                return true;
        }
        return false;
    default:
        return false;
    }
}

// The value of an expression whose slots from base on are about to go: an
// operand that needs one of them is evaluated into ax first.
XCStoken XScript_base::finishOperand(XCStoken L, int32_t base)
{
    if (usesSlotsFrom(L, base)) {
        moveToAx(L, base, true);
        // ax now holds a copy: the slots it came from are going.
        L = makeToken(CT_AX);
    }
    popTo(base, false);
    return L;
}

void XScript_base::closeChains(XCStoken& L, std::vector<uint32_t>& orJumps, std::vector<uint32_t>& andJumps)
{
    if (orJumps.empty() && andJumps.empty())
        return;
    emit(OP_JMP_FALSE);
    writeTok(L);
    andJumps.push_back(writeOffsetHere());
    const uint32_t t = codePos();
    XCStoken yes = makeToken("true", CT_BOOL);
    emit(OP_MOV);
    writeAx();
    writeTok(yes);
    emit(OP_JMP);
    const uint32_t j = writeOffsetHere();
    const uint32_t f = codePos();
    XCStoken no = makeToken("false", CT_BOOL);
    emit(OP_MOV);
    writeAx();
    writeTok(no);
    const uint32_t e = codePos();
    patchOffset(j, e);
    for (uint32_t at : orJumps)
        patchOffset(at, t);
    for (uint32_t at : andJumps)
        patchOffset(at, f);
    orJumps.clear();
    andJumps.clear();
    L = makeToken(CT_AX);
}

// expression(p) := operand { operator expression(q) }
//     taking each operator that binds tighter than p; q is the operator's
//     own precedence, one less for an assignment (they group to the right)
// operand       := data { postfix } | prefix-op expression(kPrecPrefix)
//                | "(" expression(kPrecBase) ")" { postfix }
// postfix       := "(" arguments | "[" arguments | "." member
// prefix-op     := "-" | "+" | "!" | "~" | "&"
// "&&" and "||" short-circuit: a chain of them jumps out at its first
// decisive operand and leaves true or false in ax. The value comes back in
// the token; cur receives the token that ended the expression.
XCStoken XScript_base::eval(int prec, XCStoken& cur)
{
    NestingScope nesting(*this);

    const int32_t base = currentFrame().size();
    XCStoken K;
    XCStoken L = getData(K);
    if (K.type == CT_NULL) {
        cur = K;
        return finishOperand(L, base);
    }
    if (K.type != CT_OPERATOR)
        fail(XSOURCE_LOCATION, "This must be an operator, but it is:[" + K.toString(true) + "]", &K);
    K.precedence = static_cast<int16_t>(tokenPrecedence(K));

    std::vector<uint32_t> orJumps;
    std::vector<uint32_t> andJumps;
    for (;;) {
        const bool postfix = K.isOperator("(") || K.isOperator("[") || K.isOperator(".");
        // A prefix operator in operand position also starts the operand of
        // another prefix operator ("- -x"); the right side of "**" stays closed to it.
        const bool nestedPrefix = L.type == CT_NULL && K.precedence == kPrecPrefix && prec <= kPrecPrefix;
        const bool taken = (K.type != CT_NULL && K.precedence > prec) || postfix || nestedPrefix;
        if (!taken)
            break;

        // The operator's own code may overwrite ax: keep the left value in a
        // slot. A copy, also for "&": a reference to the register would see
        // whatever the right side leaves there ("&f(1) + f(2)").
        if (L.type == CT_AX) {
            ScopeRecord& frame = currentFrame();
            const uint8_t flag = L.refFlag;
            if (frame.size() == base + 1) {
                XCStoken s = stackToken(base);
                emit(OP_MOV);
                writeTok(s);
                writeAx();
                L = s;
            } else {
                L.refFlag = 0;
                L = pushValue(L);
            }
            L.refFlag = flag;
        }

        if (L.type != CT_NULL) {
            if (K.isOperator(".")) {
                const int32_t n = currentFrame().size();
                xstd::XString name;
                const int64_t argc = getInvokeParams(name, cur);
                if (argc < 0)
                    fail(XSOURCE_LOCATION, "A member name must follow '.'", &K);
                emit(OP_INVOKE);
                writeTok(L);
                m_builder->writeStr(od_str{name}, -1);
                m_builder->writeInt(od_int{HugeInteger(argc)}, -1);
                popTo(n, false);
                L = makeToken(CT_AX);
                K = nextToken();
                K.precedence = static_cast<int16_t>(tokenPrecedence(K));
                cur = K;
                continue;
            }
            if (K.isOperator("(") || K.isOperator("[")) {
                const int32_t n = currentFrame().size();
                const int64_t argc = getParams(K, cur);
                emit(OP_EXEC);
                writeTok(L);
                m_builder->writeInt(od_int{HugeInteger(argc)}, -1);
                popTo(n, false);
                L = makeToken(CT_AX);
                K = nextToken();
                K.precedence = static_cast<int16_t>(tokenPrecedence(K));
                cur = K;
                continue;
            }
            if (K.isOperator("&&") || K.isOperator("||")) {
                const bool isAnd = K.isOperator("&&");
                const int level = isAnd ? kPrecAnd : kPrecOr;
                emit(isAnd ? OP_JMP_FALSE : OP_JMP_TRUE);
                writeTok(L);
                (isAnd ? andJumps : orJumps).push_back(writeOffsetHere());
                L = eval(level, cur);
                if (tokenPrecedence(cur) < level)
                    closeChains(L, orJumps, andJumps);
                K = cur;
                K.precedence = static_cast<int16_t>(tokenPrecedence(K));
                continue;
            }
            // Assignments group to the right: their right side takes a
            // following assignment too.
            const bool assign = isAssignment(K.text);
            XCStoken R = eval(assign ? kPrecAssign - 1 : K.precedence, cur);
            if (assign) {
                emit(assignmentOp(K.text));
                writeTok(L);
                writeTok(R);
            } else {
                m_builder->emitOp(m_debug, line(), K.text, -1);
                writeTok(L);
                writeTok(R);
                L = makeToken(CT_AX);
            }
            K = cur;
            K.precedence = static_cast<int16_t>(tokenPrecedence(K));
            continue;
        }

        // No operand stands before K: a grouping or a prefix operator.
        if (K.isOperator("(")) {
            requireOperand(K);
            L = eval(kPrecBase, cur);
            // The end of the text closes open groups: a formula typed in a cell often stops before its ")".
            if (!cur.isOperator(")")) {
                if (cur.type != CT_NULL)
                    fail(XSOURCE_LOCATION, "This must be an operator ')', but it is:[" + cur.toString(true) + "]",
                         &cur);
            }
            cur = nextToken();
        } else if (K.isOperator("_!") || K.isOperator("_-") || K.isOperator("_~")) {
            const xop_type op = K.isOperator("_!") ? OP_NOT : K.isOperator("_-") ? OP_NEG : OP_BIT_NOT;
            XCStoken R = eval(kPrecPrefix, cur);
            emit(op);
            writeTok(R);
            L = makeToken(CT_AX);
        } else if (K.isOperator("_+")) {
            requireOperand(K);
            L = eval(kPrecPrefix, cur);
        } else if (K.isOperator("_&")) {
            requireOperand(K);
            L = eval(kPrecPrefix, cur);
            L.refFlag = 1;
        } else {
            // "() + 1", "%{} + 1": an operator with nothing on its left.
            fail(XSOURCE_LOCATION, "An operand is missing before the operator:[" + K.toString(true) + "]", &K);
        }
        K = cur;
        K.precedence = static_cast<int16_t>(tokenPrecedence(K));
    }

    closeChains(L, orJumps, andJumps);
    cur = K;
    return finishOperand(L, base);
}

// ---- operands --------------------------------------------------------------------

// data := literal | name | "var" variables | "iif" conditional
//       | "[" closure
//       | "%" "(" [expression] ")" ( "{" statements "}" | expression )
//       | "%" "{" statements "}"
// A prefix operator, "(" or a closer in operand position gives no data (a
// null token, the operator in cur): eval goes on from there. Otherwise cur
// receives the token after the data.
XCStoken XScript_base::getData(XCStoken& cur)
{
    XCStoken T = nextToken();
    if (T.type == CT_NULL) {
        cur = T;
        return XCStoken();
    }
    if (T.type == CT_OPERATOR) {
        const std::string& op = T.text;
        if (op == ")" || op == "]" || op == "}" || op == "," || op == ";") {
            cur = T;
            return XCStoken();
        }
        if (op == "+" || op == "-" || op == "!" || op == "~" || op == "&") {
            T.text = "_" + op;
            cur = T;
            return XCStoken();
        }
        if (op == "(") {
            cur = T;
            return XCStoken();
        }
        if (op == "[") {
            XCStoken closure = compileClosure(cur);
            cur = nextToken();
            return closure;
        }
        if (op != "%")
            fail(XSOURCE_LOCATION, "here should be a operator data");

        // A modulus context: %(m){ block }, %(m) expression, %{ block }.
        XCStoken B = nextToken();
        if (!B.isOperator("(") && !B.isOperator("{"))
            fail(XSOURCE_LOCATION, "This should be a bracket '(' or '{' ");
        XCStoken R;
        int32_t slot = -1;
        if (B.isOperator("(")) {
            // The literals of the modulus itself stay plain.
            m_modMarks.push_back(0xFFFF);
            m_lexer->skipBlank();
            if (!m_lexer->startsWith(")")) {
                XCStoken m = eval(kPrecBase, R);
                XCStoken q = pushNull();
                slot = q.index;
                emit(OP_MODELER);
                writeTok(q);
                writeTok(m);
            } else {
                R = nextToken();
            }
            m_modMarks.pop_back();
            if (!R.isOperator(")"))
                fail(XSOURCE_LOCATION, "This should be a bracket ')' ");
            R = nextToken();
        } else {
            R = B;
        }
        m_modMarks.push_back(slot >= 0 ? static_cast<uint16_t>(slot) : 0xFFFE);
        XCStoken value;
        if (R.isOperator("{")) {
            value = compileStatement(cur, false, true);
            checkToks(cur, {operatorToken("}")});
            m_modMarks.pop_back();
            applyModulus(value);
            cur = nextToken();
        } else {
            putBack(R);
            requireOperand(T);
            value = eval(kPrecBase, cur);
            m_modMarks.pop_back();
            applyModulus(value);
        }
        return value;
    }
    if (T.type == CT_LABEL) {
        const std::string word = xstd::XString(T.text).toLowerCopy();
        if (word == "var") {
            XCStoken v = compileVar(cur);
            applyModulus(v);
            return v;
        }
        if (word == "iif") {
            XCStoken v = compileIif(cur);
            if (v.type == CT_NULL)
                return T;
            applyModulus(v);
            cur = nextToken();
            return v;
        }
        XCStoken v = resolveName(T);
        applyModulus(v);
        cur = nextToken();
        return v;
    }
    // A literal: bool, integer, float, imaginary or string.
    applyModulus(T);
    if (!fitsOneOperand(T))
        T = longLiteral(T);
    cur = nextToken();
    return T;
}

// arguments := [ expression { "," expression } ] ( ")" | "]" )
//     after "(" or "[" (open), closed by its own partner; each argument is
//     pushed; returns their number.
int64_t XScript_base::getParams(const XCStoken& open, XCStoken& cur)
{
    const char* closing = nullptr;
    if (open.isOperator("("))
        closing = ")";
    else if (open.isOperator("["))
        closing = "]";
    else
        fail(XSOURCE_LOCATION, "Here must be '(' or '['");
    int64_t argc = 0;
    for (;;) {
        XCStoken a = eval(kPrecBase, cur);
        if (a.type == CT_NULL)
            break;
        pushValue(a);
        ++argc;
        if (!cur.isOperator(","))
            break;
    }
    checkToks(cur, {operatorToken(closing)});
    return argc;
}

// member := name [ ( "(" | "[" ) arguments ]
//     after "."; -1 when no name follows, else the number of arguments.
int64_t XScript_base::getInvokeParams(xstd::XString& name, XCStoken& cur)
{
    XCStoken N = nextToken();
    if (N.type != CT_LABEL)
        return -1;
    name = N.text;
    const XStringPos saved = m_lexer->position();
    XCStoken M = nextToken();
    if (M.isOperator("(") || M.isOperator("["))
        return getParams(M, cur);
    m_lexer->setPosition(saved);
    return 0;
}

// parameters := [ name { "," name } ] "]"
//     after a closure's "["; cur receives the "]".
void XScript_base::getClouserParams(std::vector<std::string>& names, XCStoken& cur)
{
    auto bad = [this](const XCStoken& tok) {
        fail(XSOURCE_LOCATION,
             xstd::format("The list of closure parameters must end with ']' and the data at the current location is: [%s]",
                          tok.toString(false)));
    };
    for (;;) {
        XCStoken P = nextToken();
        if (P.isOperator("]")) {
            cur = P;
            return;
        }
        if (P.type != CT_LABEL)
            bad(P);
        names.push_back(P.text);
        P = nextToken();
        if (P.isOperator("]")) {
            cur = P;
            return;
        }
        if (!P.isOperator(","))
            bad(P);
    }
}

}  // namespace huge
