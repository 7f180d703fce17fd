#include "XNumberText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The scanner passes the control bytes and the space. Bytes from 0x80 up
// belong to UTF-8 characters and are never blank: "中5" holds no number.
inline bool isScanBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

inline bool isRadixDigit(char c, unsigned radix)
{
    switch (radix) {
    case 2: return c == '0' || c == '1';
    case 8: return c >= '0' && c <= '7';
    case 16: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    default: return c >= '0' && c <= '9';
    }
}

// Reads digits of the radix from index i into `out`, passing and dropping the
// separators '_' and '\''. Returns the index of the first byte not taken.
size_t digitRun(const char* p, size_t n, size_t i, unsigned radix, std::string& out)
{
    for (;;) {
        // The digits up to the next separator go in at once: a literal of a
        // million digits is read in a few milliseconds.
        size_t j = i;
        while (j < n && isRadixDigit(p[j], radix))
            ++j;
        out.append(p + i, j - i);
        if (j >= n || (p[j] != '_' && p[j] != '\''))
            return j;
        i = j + 1;
    }
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The low 64 bits of a digit text in radix 2, 8 or 16.
uint64_t lowBits(const std::string& digits, unsigned radix)
{
    uint64_t v = 0;
    for (char c : digits)
        v = v * radix + static_cast<uint64_t>(digitValue(c));
    return v;
}

} // namespace

void XNumberText::scan(const char* p, size_t n)
{
    int_.clear();
    mant.clear();
    exp.clear();
    prec.clear();
    radix = 10;
    neg = false;
    imag = false;
    size = 0;
    if (!p)
        n = 0;

    auto finish = [this](size_t at) { size = static_cast<uint32_t>(at); };

    size_t i = 0;
    while (i < n && isScanBlank(p[i]))
        ++i;
    if (i >= n)
        return;
    if (p[i] == '-') {
        neg = true;
        ++i;
        while (i < n && isScanBlank(p[i]))
            ++i;
        if (i >= n)
            return;
    }
    if (p[i] == '0') {
        if (i + 1 >= n) {
            int_ = "0";
            return finish(i + 1);
        }
        char x = p[i + 1];
        if (x == 'b' || x == 'B') {
            radix = 2;
            i += 2;
        } else if (x == 'o' || x == 'O') {
            radix = 8;
            i += 2;
        } else if (x == 'x' || x == 'X') {
            radix = 16;
            i += 2;
        } else {
            int_.push_back('0');
            ++i;
        }
    }

    bool hasMant = false, hasExp = false, hasImag = false;
    for (;;) {
        if (i >= n)
            return finish(i);
        size_t j = digitRun(p, n, i, radix, int_);
        if (j >= n)
            return finish(j);
        char c = p[j];
        if (c == '.') {
            if (j + 1 >= n)
                return finish(j);
            if (p[j + 1] == '.')
                return finish(digitRun(p, n, j + 2, radix, prec));
            if (!isRadixDigit(p[j + 1], radix))
                return finish(j);
            if (hasMant || (hasImag && (radix == 10 || radix == 2))) {
                // A second point: taken into the literal except in radix 2,
                // the digits after it are left unread.
                return finish(radix == 2 ? j : j + 1);
            }
            i = digitRun(p, n, j + 1, radix, mant);
            hasMant = true;
            continue;
        }
        if (radix == 10 && (c == 'e' || c == 'E')) {
            if (hasExp)
                return finish(j);
            hasExp = true;
            size_t k = j + 1;
            // A sign belongs to the exponent only when a digit follows it.
            if (k + 1 < n && (p[k] == '-' || p[k] == '+') && p[k + 1] >= '0' && p[k + 1] <= '9') {
                if (p[k] == '-')
                    exp.push_back('-');
                ++k;
            }
            i = digitRun(p, n, k, 10, exp);
            continue;
        }
        if (c == 'i' || c == 'I') {
            if (hasImag)
                return finish(j);
            imag = true;
            hasImag = true;
            i = j + 1;
            continue;
        }
        return finish(j);
    }
}

uint32_t XNumberText::precisionLimbs() const
{
    uint64_t v = 0;
    if (!prec.empty()) {
        if (radix == 10) {
            errno = 0;
            long long r = std::strtoll(prec.c_str(), nullptr, 10);
            v = static_cast<uint64_t>(r);
        } else {
            v = lowBits(prec, radix);
        }
        return static_cast<uint32_t>(v);
    }
    uint64_t I = int_.size(), M = mant.size();
    switch (radix) {
    case 16: v = (I / 2 + M / 2 + 7) / 8; break;
    case 8: v = ((I + M) * 3 + 63) / 64; break;
    case 2: v = (I + M + 63) / 64; break;
    default: v = static_cast<uint64_t>(std::llround((static_cast<double>(I + M) * 3.322 + 63.0) / 64.0)); break;
    }
    return static_cast<uint32_t>(v);
}

std::string XNumberText::toString() const
{
    if (int_.empty() && mant.empty())
        return std::string();
    std::string s;
    if (neg)
        s += '-';
    if (radix == 16)
        s += "0x";
    else if (radix == 8)
        s += "0o";
    else if (radix == 2)
        s += "0b";
    s += int_;
    if (!mant.empty())
        s += '.' + mant;
    if (!exp.empty())
        s += 'e' + exp;
    if (imag)
        s += 'i';
    if (!prec.empty())
        s += ".." + prec;
    return s;
}

std::ostream& operator<<(std::ostream& os, const XNumberText& t)
{
    os << std::endl;
    os << "int: " << t.int_ << std::endl;
    os << "mant: " << t.mant << std::endl;
    os << "exp: " << t.exp << std::endl;
    os << "prec: " << t.prec << std::endl;
    os << "radix: " << static_cast<unsigned>(t.radix) << std::endl;
    os << "neg: " << (t.neg ? "true" : "false") << std::endl;
    os << "size: " << t.size << std::endl;
    return os;
}
