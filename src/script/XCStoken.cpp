// The compiled token: kind maps, predicates, operand values and text forms.

#include "XCStoken.h"

#include <limits>

#include "XException.h"
#include "XShownText.h"

namespace huge {

namespace {

// Turns tokens from the lexer into compiled tokens and reads their operand values back out. A
// token carries two kinds: the compiled one in type, which hides the base class's field, and the
// lexer's in xstd::XToken::type; the constructors set both. The value readers check the compiled
// kind and give a zero, false or empty value for another kind instead of failing, while a
// closure's layout is checked entry by entry. The names below are indexed by the CT_ constants, so
// their order must match.
const char* const kTypeNames[] = {"null",  "operator", "ax",   "stackvar", "stack",  "bool",
                                  "label", "int",      "modint", "offset", "float",  "imag",
                                  "string", "extend",  "closure", "closurevar"};

}  // namespace

XCStoken::XCStoken(const xstd::XToken& tok, uint8_t t) : xstd::XToken(tok), type(t)
{
    // CT_NULL asks for the kind to be derived from the lexer's; another t overrides it and leaves
    // the lexer's kind as copied.
    if (type == CT_NULL)
        type = tokenTypeOfLexKind(static_cast<uint32_t>(tok.type));
}

XCStoken::XCStoken(const xstd::XString& txt, uint8_t t) : type(t)
{
    text = txt;
    // The lexer's kind is Null whatever t is, so isOperator answers false for a token made here,
    // even with CT_OPERATOR.
    xstd::XToken::type = XTokenType::Null;
}

XCStoken::XCStoken(uint8_t t) : type(t)
{
    xstd::XToken::type = static_cast<XTokenType>(lexKindOfTokenType(t));
}

uint8_t XCStoken::tokenTypeOfLexKind(uint32_t lexKind)
{
    // Indexed by the lexer's kind, so the order matters: 3 gives CT_INT and 7 gives CT_LABEL.
    static const uint8_t map[] = {CT_NULL, CT_OPERATOR, CT_BOOL, CT_INT, CT_FLOAT, CT_IMAG, CT_STRING, CT_LABEL};
    return lexKind < 8 ? map[lexKind] : static_cast<uint8_t>(CT_UNKNOWN);
}

uint32_t XCStoken::lexKindOfTokenType(uint8_t t)
{
    // Not a full inverse of tokenTypeOfLexKind: CT_MODINT and CT_OFFSET also become 3, which maps
    // back to CT_INT. Kinds the lexer does not produce, such as CT_AX, become 8, which maps back
    // to CT_UNKNOWN.
    switch (t) {
    case CT_NULL: return 0;
    case CT_OPERATOR: return 1;
    case CT_BOOL: return 2;
    case CT_LABEL: return 7;
    case CT_INT: case CT_MODINT: case CT_OFFSET: return 3;
    case CT_FLOAT: return 4;
    case CT_IMAG: return 5;
    case CT_STRING: return 6;
    default: return 8;
    }
}

xstd::XString XCStoken::typeName(uint8_t t)
{
    return t <= CT_CLOSUREVAR ? xstd::XString(kTypeNames[t]) : xstd::XString("unknown");
}

bool XCStoken::isLabel(const std::string& name) const
{
    // An empty name matches any label.
    return type == CT_LABEL && (name.empty() || text == name);
}

bool XCStoken::isOperator(const std::string& op) const
{
    // Tests the lexer's kind, not the compiled one, unlike isLabel.
    return xstd::XToken::type == XTokenType::Operator && text == op;
}

bool XCStoken::isOperator(const char* op) const
{
    return xstd::XToken::type == XTokenType::Operator && text.compare(op) == 0;
}

xop_type XCStoken::refClass() const
{
    // The flag counts only for the accumulator-like and stack kinds listed here; on another kind
    // it is ignored and the operand is OP_MOV.
    if (refFlag && (type == CT_AX || type == CT_STACKVAR || type == CT_STACK))
        return OP_REF;
    return OP_MOV;
}

od_bool XCStoken::toBool() const
{
    od_bool r;
    r.value = type == CT_BOOL && (text == "true" || text == "1");
    return r;
}

namespace {

// A literal of decimal digits alone that an int64_t holds, the common
// literal of a formula ("7", "1000"): read without the general scanner.
bool smallDecimal(const std::string& text, int64_t& value)
{
    // Eighteen digits reach at most 10^18 - 1, below the int64_t limit of about 9.22 * 10^18, so
    // the loop needs no overflow check. A sign or a prefix also fails here and leaves the text to
    // fromString.
    if (text.empty() || text.size() > 18)
        return false;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        // "42" gives 0, then 4, then 4 * 10 + 2 = 42.
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

}  // namespace

od_int XCStoken::toInt() const
{
    od_int r;
    int64_t small = 0;
    // Only CT_INT is read: a CT_MODINT or CT_OFFSET token yields 0 here, though both share the
    // lexer's integer kind.
    if (type == CT_INT && smallDecimal(text, small))
        r.value = HugeInteger(small);
    else if (type == CT_INT)
        r.value.fromString(text);
    else
        r.value = HugeInteger(0);
    return r;
}

od_modint XCStoken::toModint() const
{
    od_modint r;
    if (type == CT_MODINT) {
        // The slot comes from the token's mark, not from its text, which holds the value alone.
        r.slot = modMark;
        r.value.fromString(text);
    } else {
        r.value = HugeInteger(0);
    }
    return r;
}

od_float XCStoken::toFloat() const
{
    od_float r;
    if (type == CT_FLOAT)
        r.value.fromString(text, 0);
    else
        r.value = HugeFloat(0, 1);
    return r;
}

od_imag XCStoken::toImag() const
{
    od_imag r;
    if (type == CT_IMAG)
        r.value.fromString(text, 0);
    else
        r.value = HugeFloat(0, 1);
    return r;
}

od_str XCStoken::toStr() const
{
    od_str r;
    if (type == CT_STRING)
        r.text = text;
    return r;
}

od_extend XCStoken::toExtend() const
{
    od_extend r;
    if (type == CT_EXTEND) {
        // An extend operand refers to its source by start and length, so it is meaningful only
        // together with the text the token was cut from.
        r.textPos = static_cast<uint32_t>(position.pos);
        r.textLen = size;
        r.name = text;
    }
    return r;
}

od_closure XCStoken::toClosure() const
{
    od_closure r;
    if (type != CT_CLOSURE)
        return r;
    // Reads one layout entry, raising when it is absent, not an integer, negative or above the
    // limit. The checks come before the narrowing casts below, which would otherwise wrap
    // silently. raise must not return, as values[i] is read right after it.
    auto entry = [&](size_t i, int64_t limit) -> int64_t {
        if (i >= values.size() || !std::holds_alternative<int64_t>(values[i])) {
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                            .setMess("The closure layout holds no integer here!")
                            .setExtend("index", static_cast<uint64_t>(i))
                            .setExtend("token", xstd::shownText(text)));
        }
        int64_t v = std::get<int64_t>(values[i]);
        if (v < 0 || v > limit) {
            xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "scriptBuilder")
                            .setMess("The closure layout value is out of range!")
                            .setExtend("index", static_cast<uint64_t>(i))
                            .setExtend("value", v));
        }
        return v;
    };
    r.start = static_cast<uint32_t>(entry(0, std::numeric_limits<int32_t>::max()));
    r.maxStack = static_cast<uint16_t>(entry(1, kMaxStackSlots));
    r.params = static_cast<uint16_t>(entry(2, kMaxStackSlots));
    // The layout is start, stack size and parameter count at 0 to 2, with captured slots from 4
    // on; entry 3 is not read here. Values {10, 5, 2, 0, 3, 4} give start 10, maxStack 5, params 2
    // and captured {3, 4}.
    for (size_t i = 4; i < values.size(); ++i)
        r.captured.push_back(static_cast<uint16_t>(entry(i, kMaxStackSlots)));
    return r;
}

// The text forms name the token in reports: a literal or a name of forty
// thousand characters is quoted by its start and length, as a cell's text
// is, so that the report stays a few lines long.
xstd::XString XCStoken::toString(bool brief) const
{
    // This form ignores brief: it carries no row or column.
    if (type == CT_AX)
        return xstd::format("type: %s", typeName(type));
    std::string body = (type == CT_STACKVAR || type == CT_STACK)
                           ? xstd::format("type: %s, idx: '%d'", typeName(type), int(index))
                           : xstd::format("type: %s, token: '%s'", typeName(type), xstd::shownText(text));
    if (brief)
        return body;
    return xstd::format("row: %d, col: %d", position.line + 1, position.pos - position.lineStart) + ", " + body;
}

xstd::XString XCStoken::toShortString() const
{
    if (type == CT_AX)
        return "ax";
    if (type == CT_STACK)
        return xstd::format("stack[%d]", int(index));
    // A CT_STACKVAR token is shown by its text here, whereas toString shows its index.
    return xstd::format("%s:%s", typeName(type), xstd::shownText(text));
}

xstd::XString XCStoken::valuesText() const
{
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            s += ',';
        // A value that is not an int64_t is taken as a std::string, so a further alternative in
        // the variant would need its own branch. Values 5, "a" and 7 give "5,a,7"; an empty list
        // gives "".
        if (std::holds_alternative<int64_t>(values[i]))
            s += std::to_string(std::get<int64_t>(values[i]));
        else
            s += std::get<std::string>(values[i]);
    }
    return s;
}

}  // namespace huge
