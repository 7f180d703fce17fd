#include "XTextPositions.h"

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

XTextPositions::XTextPositions(const std::string& utf8)
{
    m_units.assign(utf8.size() + 1, 0);
    m_starts.assign(utf8.size() + 1, false);
    int unit = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const int n = charBytes(utf8, i);
        m_starts[i] = true;
        for (int k = 0; k < n; ++k)
            m_units[i + k] = unit;
        // Only a complete four-byte sequence is a surrogate pair in UTF-16.
        unit += n == 4 ? 2 : 1;
        i += static_cast<size_t>(n);
    }
    m_units[utf8.size()] = unit;
    m_starts[utf8.size()] = true;
}

int XTextPositions::toPosition(int32_t b) const
{
    if (b < 0)
        return 0;
    if (b >= byteCount())
        return positionCount();
    return m_units[static_cast<size_t>(b)];
}

int32_t XTextPositions::toByte(int p) const
{
    if (p < 0 || p >= positionCount())
        return byteCount();
    // The first character start whose position is at or beyond p.
    for (int32_t b = 0; b < byteCount(); ++b)
        if (m_starts[static_cast<size_t>(b)] && m_units[static_cast<size_t>(b)] >= p)
            return b;
    return byteCount();
}
