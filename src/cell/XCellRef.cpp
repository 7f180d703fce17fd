/*
 * Moves, parses and prints one end of a reference. The kind decides which fields count: a cell
 * uses row and column, while the number kinds keep their number in m_row. The moving methods
 * change the record in place and return it for chaining. They check no bounds, so a moved cell may
 * lie outside the table until insideTable() is asked. Comparison and storage both rest on the
 * packed form made by bits().
 */
#include "XCellRef.h"

#include <climits>

namespace huge {

namespace {

// Fixed-width fields wrap; the sums go through unsigned numbers so that
// they do so without undefined behaviour.
int32_t add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// Only the low 16 bits of b count, so a step of 65536 changes nothing. Column 32767 plus 1 becomes
// -32768, which insideTable() then rejects as negative.
int16_t add16(int16_t a, int32_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a) + static_cast<uint16_t>(b)); }

// The number of an r:, c: or n: word as XString::toInt64 reads it (radix
// prefixes, "'" separators and blanks dropped, reading stops at the first
// byte that is no digit, no digit at all gives 0), but false when it does
// not fit 32 bits instead of a wrapped value.
bool readNumber(const std::string& text, int32_t& out)
{
    std::string s;
    for (char c : text) {
        // The cast matters where char is signed: bytes above 127 would otherwise be negative and
        // vanish as blanks, whereas here they stay and end the number.
        if (c != '\'' && static_cast<unsigned char>(c) > 32)
            s.push_back(c);
    }
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int base = 10;
    // The sign comes before the prefix, so "-0x10" reads as -16. A bare "0x" has no digits left
    // and gives 0.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'b' || s[i + 1] == 'B')) {
        base = 2;
        i += 2;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // A decimal digit too large for the base ends the number like any other foreign byte:
        // "0b12" gives 1.
        if (d >= base)
            break;
        v = v * base + d;
        // One more than INT32_MAX is let through because the sign is applied later: -2147483648
        // fits, and the final test refuses the positive value. Leaving early also keeps a long run
        // of digits from overflowing v.
        if (v > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

}  // namespace

namespace {

// The letters of column n appended to out: A to Z, then AA and on.
void appendColName(std::string& out, int n)
{
    // Filled from the back, as the last letter is found first. Seven letters cover any int, so 16
    // are ample.
    char letters[16];
    size_t first = sizeof letters;
    int d = n;
    do {
        letters[--first] = static_cast<char>(65 + d % 26);
        // The minus 1 is there because no letter stands for zero: 27 gives "B", then 27 / 26 - 1 =
        // 0 gives "A", so the name is "AB". Plain base 26 would give "BB".
        d = d / 26 - 1;
    } while (d >= 0 && first > 0);
    out.append(letters + first, sizeof letters - first);
}

}  // namespace

xstd::XString XCellRef::colName(int n)
{
    std::string out;
    appendColName(out, n);
    return out;
}

int32_t XCellRef::colIndex(const std::string& letters)
{
    size_t i = !letters.empty() && letters[0] == '$' ? 1 : 0;
    if (i >= letters.size())
        return 0;
    int64_t v = 0;
    for (; i + 1 < letters.size(); ++i) {
        // Letters before the last count from 1 and the last from 0, undoing the minus 1 in
        // appendColName(): "AB" is 1 * 26 + 1 = 27. The bound is tested at each step so that long
        // texts cannot overflow.
        v = v * 26 + (letters[i] - 64);
        if (v > kMaxCol)
            return kMaxCol + 1;
    }
    v = v * 26 + (letters.back() - 65);
    return v > kMaxCol ? kMaxCol + 1 : static_cast<int32_t>(v);
}

int16_t XCellRef::col() const
{
    // The number sits in m_row, not m_col; 65537 gives 1 here.
    if (isNumber())
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(m_row)));
    return m_col;
}

XCellRef& XCellRef::setRow(int32_t v, bool force)
{
    if (m_kind == CRK_CELL) {
        if (force || !rowFixed())
            m_row = v;
    } else if (m_kind == CRK_ROW || m_kind == CRK_NUMBER) {
        m_row = v;
    }
    return *this;
}

XCellRef& XCellRef::setCol(int32_t v, bool force)
{
    if (m_kind == CRK_CELL) {
        if (force || !colFixed())
            m_col = static_cast<int16_t>(v);
    } else if (m_kind == CRK_COL || m_kind == CRK_NUMBER) {
        m_row = static_cast<int16_t>(v);
    }
    return *this;
}

XCellRef& XCellRef::shiftRow(int32_t d)
{
    if (m_kind == CRK_CELL) {
        if (!rowFixed())
            m_row = add32(m_row, d);
    } else if (m_kind == CRK_ROW || m_kind == CRK_NUMBER) {
        m_row = add32(m_row, d);
    }
    return *this;
}

XCellRef& XCellRef::shiftCol(int32_t d)
{
    if (m_kind == CRK_CELL) {
        if (!colFixed())
            m_col = add16(m_col, d);
    } else if (m_kind == CRK_COL || m_kind == CRK_NUMBER) {
        // The step is cut to 16 bits as it is for a cell's column, whereas offset() adds dCol
        // whole to a "c:" number.
        m_row = add32(m_row, static_cast<int16_t>(d));
    }
    return *this;
}

XCellRef& XCellRef::shiftNumber(int32_t d)
{
    if (isNumber())
        m_row = add32(m_row, d);
    return *this;
}

XCellRef& XCellRef::offset(int32_t dRow, int32_t dCol, bool force)
{
    switch (m_kind) {
    case CRK_CELL:
        if (force || !rowFixed())
            m_row = add32(m_row, dRow);
        if (force || !colFixed())
            m_col = add16(m_col, dCol);
        break;
    case CRK_ROW: m_row = add32(m_row, dRow); break;
    case CRK_COL: m_row = add32(m_row, dCol); break;
    // This kind follows both directions, so n:5 moved by (2, 3) becomes n:10.
    case CRK_NUMBER: m_row = add32(add32(m_row, dRow), dCol); break;
    default: break;
    }
    return *this;
}

XCellRef& XCellRef::moveTo(int32_t row, int32_t col, bool force)
{
    switch (m_kind) {
    case CRK_CELL:
        if (force || !rowFixed())
            m_row = row;
        if (force || !colFixed())
            m_col = static_cast<int16_t>(col);
        break;
    case CRK_ROW: m_row = row; break;
    case CRK_COL: m_row = col; break;
    case CRK_NUMBER: m_row = add32(row, col); break;
    default: break;
    }
    return *this;
}

XCellRef& XCellRef::transpose(int32_t r0, int32_t c0)
{
    if (m_kind == CRK_ROW) {
        m_kind = CRK_COL;
    } else if (m_kind == CRK_COL) {
        m_kind = CRK_ROW;
    } else if (m_kind == CRK_CELL) {
        // The swap happens relative to (r0, c0), and both shifts are forced so that "$"
        // coordinates are mirrored too. Row 5, column 2 about (1, 1) becomes (4, 1), then (1, 4),
        // and ends at row 2, column 5.
        offset(-r0, -c0, true);
        const int32_t row = m_row;
        m_row = m_col;
        m_col = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(row)));
        // Swapping the nibbles lets each "$" follow its coordinate: a fixed row, 0x01, becomes a
        // fixed column, 0x10.
        m_flags = static_cast<uint8_t>((m_flags >> 4) | (m_flags << 4));
        offset(r0, c0, true);
    }
    return *this;
}

xstd::XRect XCellRef::toRect() const
{
    if (m_kind != CRK_CELL)
        return xstd::XRect();
    return xstd::XRect(m_row, m_col, m_row, m_col);
}

bool XCellRef::parse(const std::string& text)
{
    // Lower-case prefixes cannot clash with column letters, which must be capitals. "r:" with
    // nothing after it is accepted as number 0.
    if (text.size() >= 2 && text[1] == ':' && (text[0] == 'r' || text[0] == 'c' || text[0] == 'n')) {
        int32_t n = 0;
        if (!readNumber(text.substr(2), n))
            return false;
        m_kind = text[0] == 'r' ? CRK_ROW : text[0] == 'c' ? CRK_COL : CRK_NUMBER;
        m_row = n;
        return true;
    }
    if (text.size() < 2)
        return false;
    size_t p = 0;
    if (text[p] == '$') {
        // Flags are written before the rest is checked, so a failed parse may leave them changed;
        // row, column and kind are stored only on success.
        m_flags = static_cast<uint8_t>((m_flags & 0x0F) | 0x10);
        ++p;
    }
    const size_t letters = p;
    while (p < text.size() && text[p] >= 'A' && text[p] <= 'Z')
        ++p;
    // Both letters and something after them are required, which refuses "$1" and "AB".
    if (p == letters || p == text.size())
        return false;
    const int32_t col = colIndex(text.substr(letters, p - letters));
    if (text[p] == '$') {
        m_flags = static_cast<uint8_t>((m_flags & 0xF0) | 0x01);
        ++p;
    }
    const size_t digits = p;
    int64_t row = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        row = row * 10 + (text[p] - '0');
        // The text counts rows from 1, so 1048576 is the last one accepted and becomes row
        // 1048575. Testing inside the loop also stops overflow.
        if (row > int64_t(kMaxRow) + 1)
            return false;
        ++p;
    }
    // Refuses a missing row number, trailing text as in "A1x", row 0, and the kMaxCol + 1 that
    // colIndex() gives for letters out of range.
    if (p == digits || p != text.size() || row < 1 || col > kMaxCol)
        return false;
    m_row = static_cast<int32_t>(row - 1);
    m_col = static_cast<int16_t>(col);
    m_kind = CRK_CELL;
    return true;
}

xstd::XString XCellRef::toString(bool withDollar) const
{
    std::string s;
    appendText(s, withDollar);
    return s;
}

void XCellRef::appendText(std::string& out, bool withDollar) const
{
    switch (m_kind) {
    case CRK_CELL:
        if (withDollar && colFixed())
            out += '$';
        appendColName(out, m_col);
        if (withDollar && rowFixed())
            out += '$';
        // Widened before adding 1, since a wrapped row may be INT32_MAX.
        out += std::to_string(static_cast<int64_t>(m_row) + 1);
        return;
    case CRK_ROW: out += "r:"; break;
    case CRK_COL: out += "c:"; break;
    case CRK_NUMBER: out += "n:"; break;
    default: out += "unknown"; return;
    }
    out += std::to_string(m_row);
}

uint64_t XCellRef::bits() const
{
    // Each field goes through an unsigned type first; otherwise a negative row or column would
    // spread its sign bits over the fields above. B3 without "$" gives 0x0100000100000002.
    return static_cast<uint32_t>(m_row) | (static_cast<uint64_t>(static_cast<uint16_t>(m_col)) << 32) |
           (static_cast<uint64_t>(m_flags) << 48) | (static_cast<uint64_t>(m_kind) << 56);
}

XCellRef XCellRef::fromBits(uint64_t v)
{
    XCellRef r;
    r.m_row = static_cast<int32_t>(static_cast<uint32_t>(v));
    r.m_col = static_cast<int16_t>(static_cast<uint16_t>(v >> 32));
    r.m_flags = static_cast<uint8_t>(v >> 48);
    // The kind is taken unchecked, so a value outside the enum survives the round trip and prints
    // as "unknown".
    r.m_kind = static_cast<uint8_t>(v >> 56);
    return r;
}

}  // namespace huge
