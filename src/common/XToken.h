#pragma once
// Tokens and text positions shared by every tokenizer: XStringPos (a place in
// a text), xstd::XToken (one token with its type, text, position and extent)
// and xstd::XRingStack (the five most recent saved positions, used to step
// back after a failed attempt).

#include <cstdint>
#include <string>

#include "XString.h"

// A position in a text. Rows and columns shown to users are line + 1 and
// pos - lineStart (a byte count from 0).
struct XStringPos
{
    int32_t line = 0;      // line feeds passed since the start of the text
    int32_t lineStart = 0; // byte offset of the first byte of the current line
    int32_t pos = 0;       // byte offset of the next unread byte
    int32_t charIndex = 0; // UTF-8 characters passed (a line feed counts one)
};

// Token kinds. The kind 4 is named "float" in texts; the enumerator is Float.
// The tokenizer base never produces Bool: true and false come as Labels.
enum class XTokenType : uint32_t {
    Null = 0,
    Operator = 1,
    Bool = 2,
    Integer = 3,
    Float = 4,
    Imag = 5,
    String = 6,
    Label = 7,
};

namespace xstd {

using ::XStringPos;
using ::XTokenType;

class XToken
{
public:
    XString text;                // literal content, canonical number, operator byte or identifier
    XTokenType type = XTokenType::Null;
    XStringPos position;         // where the token begins
    uint32_t size = 0;           // bytes of the source the token covers

    XToken() = default;
    explicit XToken(XTokenType t) : type(t) {}
    XToken(const XToken&) = default;
    XToken(XToken&&) noexcept = default;
    XToken& operator=(const XToken&) = default;
    XToken& operator=(XToken&&) noexcept = default;

    // An Operator token whose text is exactly the byte c.
    bool isOperator(char c) const { return type == XTokenType::Operator && text.size() == 1 && text[0] == c; }
    // A Label "true" or "false" (case-sensitive).
    bool isBool() const { return type == XTokenType::Label && (text == "true" || text == "false"); }
    bool toBool() const { return isBool() && text == "true"; }
    // Numeric value of an Integer or float token; 0 for any other type.
    int64_t toInt() const;
    double toDouble() const;
    // Content of a String token; "" for any other type.
    std::string toString() const { return type == XTokenType::String ? std::string(text) : std::string(); }

    // "Null", "Operator", "Bool", "Integer", "float", "Imag", "String",
    // "Label"; "Unknown" for a value outside 0 to 7.
    static std::string typeName(uint32_t t);
    static std::string typeName(XTokenType t) { return typeName(static_cast<uint32_t>(t)); }
    // One line: type, text, row, column, offset and size.
    XString debugText() const;
};

// A fixed ring of the five newest saved positions.
class XRingStack
{
public:
    static constexpr uint32_t capacity = 5;

    XStringPos slots[capacity];
    uint32_t count = 0;  // slots in use, 0 to 5
    uint32_t oldest = 0; // slot of the oldest entry after an overwriting push
    uint32_t head = 0;   // slot the next push writes

    // Stores p as the newest entry. On a full ring, overwrites the oldest
    // entry when `overwrite` is set, else refuses (false).
    bool push(const XStringPos& p, bool overwrite);
    // Copies the newest entry into `out` (the zero position on an empty
    // ring); with `remove` set, also takes it off the ring.
    XStringPos& pop(XStringPos& out, bool remove);
    // The newest entry; the zero position on an empty ring.
    const XStringPos& top() const;
};

} // namespace xstd
