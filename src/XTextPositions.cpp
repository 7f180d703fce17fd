#include "XTextPositions.h"

#include <algorithm>

int XTextPositions::charBytes(const std::string& utf8, size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int want = 1;
    if (lead >= 0xC0 && lead < 0xE0)
        want = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        want = 3;
    else if (lead >= 0xF0 && lead < 0xF8)
        want = 4;
    int n = 1;
    while (n < want && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

XTextPositions::XTextPositions(const std::string& utf8) : m_bytes(static_cast<int32_t>(utf8.size()))
{
    m_ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (m_ascii)
        return;
    m_units.assign(utf8.size() + 1, 0);
    int unit = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const int n = charBytes(utf8, i);
        for (int k = 0; k < n; ++k)
            m_units[i + k] = unit;
        // Only a complete four-byte sequence is a surrogate pair in UTF-16.
        unit += n == 4 ? 2 : 1;
        i += static_cast<size_t>(n);
    }
    m_units[utf8.size()] = unit;
}

int XTextPositions::toPosition(int32_t b) const
{
    if (b < 0)
        return 0;
    if (b >= byteCount())
        return positionCount();
    return m_ascii ? b : m_units[static_cast<size_t>(b)];
}

int32_t XTextPositions::toByte(int p) const
{
    if (p < 0 || p >= positionCount())
        return byteCount();
    if (m_ascii)
        return p;
    // The first byte whose position is at or beyond p: every byte of a
    // character has the character's position, so that byte begins one.
    const auto at = std::lower_bound(m_units.begin(), m_units.end() - 1, p);
    return static_cast<int32_t>(at - m_units.begin());
}
