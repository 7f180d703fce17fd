#pragma once
// The compiled token: one operand as the compiler hands it to the bytecode
// writer. Literals keep their source text; the writer parses them when it
// encodes them. The record also says where an operand lives at run time
// (stack slot, captured variable, result register, external name) and, for a
// closure literal, carries the closure's layout.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "XScriptData.h"
#include "XString.h"
#include "XToken.h"

namespace huge {

enum XCStokenType : uint8_t {
    CT_NULL = 0, CT_OPERATOR = 1, CT_AX = 2, CT_STACKVAR = 3, CT_STACK = 4, CT_BOOL = 5,
    CT_LABEL = 6, CT_INT = 7, CT_MODINT = 8, CT_OFFSET = 9, CT_FLOAT = 10, CT_IMAG = 11,
    CT_STRING = 12, CT_EXTEND = 13, CT_CLOSURE = 14, CT_CLOSUREVAR = 15,
    CT_UNKNOWN = 16  // what tokenTypeOfLexKind gives for a lexer kind outside 0..7
};

class XCStoken : public xstd::XToken
{
public:
    using Value = std::variant<int64_t, std::string>;

    uint8_t type = CT_NULL;
    uint16_t index = 0;          // stack slot or captured-variable index
    uint16_t modMark = 0xFFFF;   // modulus context slot of a literal; 0xFFFF none
    int16_t precedence = 0;      // kept by the expression compiler while it climbs
    uint8_t refFlag = 0;         // written with a leading "&"
    std::vector<Value> values;   // closure layout: start, maxStack, params, count, slots...

    XCStoken() = default;
    explicit XCStoken(const xstd::XToken& tok, uint8_t type = 0);
    XCStoken(const xstd::XString& text, uint8_t type);
    explicit XCStoken(uint8_t type);

    static uint8_t tokenTypeOfLexKind(uint32_t lexKind);
    static uint32_t lexKindOfTokenType(uint8_t type);
    static xstd::XString typeName(uint8_t type);

    bool isLabel(const std::string& name = std::string()) const;
    bool isStack() const { return type == CT_STACK; }
    bool isStackVar() const { return type == CT_STACKVAR; }
    bool isOperator(const std::string& op) const;
    // The compiler asks with literals at every operator: no string is made.
    bool isOperator(const char* op) const;
    // REF for a reference-flagged ax, stackvar or stack token; MOV otherwise.
    xop_type refClass() const;

    od_bool toBool() const;
    od_int toInt() const;
    od_modint toModint() const;
    od_float toFloat() const;
    od_imag toImag() const;
    od_str toStr() const;
    od_extend toExtend() const;
    // Raises an error report when an entry it reads is not an integer or
    // does not fit its field.
    od_closure toClosure() const;

    xstd::XString toString(bool brief) const;
    xstd::XString toShortString() const;
    xstd::XString valuesText() const;
};

}  // namespace huge
