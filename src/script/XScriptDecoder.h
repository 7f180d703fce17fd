#pragma once
// huge::XScriptDecoder: cuts a script text into tokens for the compiler.
//
// It is the tokenizer base with four operations of its own: blanks include
// "//" line comments and "/*" block comments, identifiers are runs of
// letters, digits, "_", "@" and "$", `next` forms the script's operators, and
// every error (also those of the base's number and string readers) is a
// compile error report carrying "scriptPos", "scriptLine" and "scriptCol".
//
// A derived lexer may replace readIdentifier: `next` calls it through the
// virtual table exactly when the first byte after the blanks is "_", "@",
// "$" or an ASCII letter, and returns its token unchanged. The replacement
// must leave the position just after the token it returns.

#include "XStringDecoder.h"

namespace huge {

class XScriptDecoder : public xstd::XStringDecoder
{
public:
    explicit XScriptDecoder(const xstd::XString& text);

    int32_t skipBlank() override;
    xstd::XToken readIdentifier() override;
    xstd::XToken next() override;
    // Throws a report with one "compile" item. p == 0 means the current position.
    [[noreturn]] void raiseError(const xstd::XSourceLocation& where, const std::string& message,
                                 int32_t p) override;

    // The whole text the lexer reads.
    int32_t sourceSize() const { return size; }

    static bool isIdentifierByte(char c);

private:
    // Bytes of the well-formed UTF-8 character of two bytes or more that
    // starts at `at`; 0 for anything else.
    int utf8Length(int32_t at) const;
};

}  // namespace huge
