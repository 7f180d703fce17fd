#pragma once
// XNumberText: splits a number literal at the start of a text into its parts
// (sign, radix, integer digits, fraction digits, exponent, precision digits and
// the imaginary mark) and records how many bytes it took. It computes no value:
// the tokenizer builds number tokens from it and the big-number parsers read
// the digit texts and the requested precision.
//
// Shape of a literal, every part but the digits optional:
//   [blanks] ['-'] [0b|0o|0x] digits ['.' digits] [e|E [+|-] digits] [i|I] ['..' digits]
// Underscores and apostrophes among the digits are separators and are dropped.
// The parts after the integer digits may come in any order, each at most once.
//
// The exponent (radix 10 only) may carry a sign. The sign is kept in `exp`:
// a '-' stays as the first byte of `exp` ("1e-5" gives exp "-5"), a '+' is
// dropped ("2.5e+3" gives exp "3"). A sign is taken only when a decimal digit
// follows it; otherwise the literal ends after the 'e' ("1e-x" takes "1e").
// So `exp` is either empty, plain digits, or '-' followed by digits.

#include <cstdint>
#include <ostream>
#include <string>

class XNumberText
{
public:
    std::string int_;   // integer digits as written, separators dropped (the literal's "int" part)
    std::string mant;   // fraction digits, after the point
    std::string exp;    // exponent digits, decimal; a leading '-' for a negative exponent
    std::string prec;   // precision digits after "..", in the literal's radix
    uint8_t radix = 10; // 2, 8, 10 or 16
    bool imag = false;  // ends in the imaginary mark 'i' or 'I'
    bool neg = false;   // began with '-' (after any blanks)
    uint32_t size = 0;  // bytes taken from the start of the text, leading blanks included

    XNumberText() = default;
    XNumberText(const char* p, size_t n) { scan(p, n); }
    explicit XNumberText(const std::string& s) { scan(s); }

    // Scans the literal at the start of the n bytes into this record. Never
    // fails: a text with no literal leaves `int_` and `mant` empty.
    void scan(const char* p, size_t n);
    void scan(const std::string& s) { scan(s.data(), s.size()); }

    // The precision in 64-bit limbs that the literal asks for: the precision
    // digits when present, else an estimate from the number of digits.
    uint32_t precisionLimbs() const;

    // The literal in canonical form: separators dropped, lower-case radix
    // prefix, "" when there are neither integer nor fraction digits.
    std::string toString() const;
};

// Multi-line dump of the parts, for debugging.
std::ostream& operator<<(std::ostream& os, const XNumberText& t);

namespace xstd {
using ::XNumberText;
}
