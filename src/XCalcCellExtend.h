#pragma once
// XCalcCellExtend: the style record of one cell as the user interface sees
// it (font, six colours, flags, font size, border styles) beside the number
// display rule that the engine's base record holds.
//
// The binary form travels inside every cell blob (documents, the per-user
// cache, the clipboard), so its layout is fixed byte for byte:
//   u32 8 | rule (8) | u32 n | font name (n, UTF-8) | 6 x u32 colours |
//   flags byte | reserved | i16 fontSize | border styles byte | reserved
// 46 + n bytes, little-endian, no header.
//
// Colours are QRgb values; a background of exactly 0 means no fill. Every
// drawing use takes red, green and blue as an opaque colour.

#include <QFont>
#include <QRgb>
#include <QString>
#include <cstdint>

#include "XCellExtend.h"

// The six colours, in stored order.
struct XCalcCellColors
{
    QRgb fore = 0;
    QRgb background = 0;
    QRgb borderTop = 0;
    QRgb borderLeft = 0;
    QRgb borderBottom = 0;
    QRgb borderRight = 0;
};

// The 6-byte flag block; the bit fields fill each byte from its lowest bit.
// Border styles: 0 none, 1 thin, 2 thick (3 paints as thick on the top and
// left edges, thin on the others). valign 0 top, 1 centre, 2 bottom; align
// 0 left, 1 centre, 2 right.
struct XCalcCellFlags
{
    uint8_t bold : 1;
    uint8_t italic : 1;
    uint8_t underLine : 1;
    uint8_t multLine : 1;
    uint8_t valign : 2;
    uint8_t align : 2;
    uint8_t reserved1 = 0;
    int16_t fontSize = 10;
    uint8_t borderTop : 2;
    uint8_t borderLeft : 2;
    uint8_t borderBottom : 2;
    uint8_t borderRight : 2;
    uint8_t reserved2 = 0;

    // The alignment codes of valign and align, and the axis argument of the
    // alignment commands (0 sets align, 1 valign).
    static constexpr uint8_t kTop = 0, kVCentre = 1, kBottom = 2;
    static constexpr uint8_t kLeft = 0, kHCentre = 1, kRight = 2;
    static constexpr uint8_t kHorizontal = 0, kVertical = 1;

    // A border style as the two-bit fields hold it; thickTopLeft is thick
    // on the top and left edges and thin on the others.
    enum class Border : uint8_t { none = 0, thin = 1, thick = 2, thickTopLeft = 3 };
    Border topBorder() const { return Border(borderTop); }
    Border leftBorder() const { return Border(borderLeft); }
    Border bottomBorder() const { return Border(borderBottom); }
    Border rightBorder() const { return Border(borderRight); }

    XCalcCellFlags()
        : bold(0), italic(0), underLine(0), multLine(0), valign(1), align(0),
          borderTop(0), borderLeft(0), borderBottom(0), borderRight(0)
    {
    }
    uint8_t styleByte() const;
    void setStyleByte(uint8_t b);
    uint8_t borderByte() const;
    void setBorderByte(uint8_t b);
};

class XCalcCellExtend : public huge::XCellExtend
{
public:
    // The default rule, the font's family, all colours 0, the default flags
    // with bold, italic, underline and point size taken from the font.
    explicit XCalcCellExtend(const QFont& font);
    XCalcCellExtend(const XCalcCellExtend& other);
    ~XCalcCellExtend() override;

    huge::XCellExtend* clone() const override;
    // The other record must be an XCalcCellExtend.
    XCalcCellExtend& assign(const huge::XCellExtend& other) override;
    // Swaps top with left and bottom with right, colours and styles.
    XCalcCellExtend& transpose() override;
    xstd::XJson toJson() const override;
    std::vector<unsigned char> toVector() const override;
    // Never fails: missing members read as 0, false or empty (a missing or
    // unreadable background reads as no fill).
    XCalcCellExtend& fromJson(const xstd::XJson& node) override;
    // Reads the binary form; bytes that end before the fields do, or a rule
    // block shorter than 8 bytes, raise std::runtime_error and leave the
    // record unchanged.
    XCalcCellExtend& fromVector(const std::vector<unsigned char>& data) override;

    // The default flag block; the reserved bytes stay.
    void initFlags();

    bool operator==(const XCalcCellExtend& o) const;
    bool operator!=(const XCalcCellExtend& o) const { return !(*this == o); }

    QString fontName;
    XCalcCellColors colors;
    XCalcCellFlags extFlags;
};
