/*
 * Holds a cell's style record and converts it to and from a packed byte layout and a JSON tree.
 * Both forms leave the number rule to the base class and handle font name, colours and flags here.
 * The byte form carries no field names, so toVector and fromVector must keep the same order and
 * widths. Its flag block packs the bit fields into two bytes, which operator== also compares.
 * fromVector checks the lengths before it changes the record, while fromJson assigns each member
 * as it reads it.
 */
#include "XCalcCellExtend.h"

#include <QColor>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "XByteStream.h"
#include "XUtf8.h"

// Packs by shifts, so the stored byte does not depend on how the compiler lays out bit fields.
// Bold, underline, valign 1 and align 2 give 1 + 4 + 16 + 128 = 149.
uint8_t XCalcCellFlags::styleByte() const
{
    return static_cast<uint8_t>(bold | italic << 1 | underLine << 2 | multLine << 3 | valign << 4 | align << 6);
}

// The inverse of styleByte. The eight bits fill the fields exactly, so no byte value is refused:
// 149 gives back bold, underline, valign 1 and align 2.
void XCalcCellFlags::setStyleByte(uint8_t b)
{
    bold = b & 1;
    italic = (b >> 1) & 1;
    underLine = (b >> 2) & 1;
    multLine = (b >> 3) & 1;
    valign = (b >> 4) & 3;
    align = (b >> 6) & 3;
}

// Two bits for each edge, top lowest: top 1, left 2, bottom 0 and right 3 give 1 + 8 + 0 + 192 =
// 201.
uint8_t XCalcCellFlags::borderByte() const
{
    return static_cast<uint8_t>(borderTop | borderLeft << 2 | borderBottom << 4 | borderRight << 6);
}

void XCalcCellFlags::setBorderByte(uint8_t b)
{
    borderTop = b & 3;
    borderLeft = (b >> 2) & 3;
    borderBottom = (b >> 4) & 3;
    borderRight = (b >> 6) & 3;
}

XCalcCellExtend::XCalcCellExtend(const QFont& font) : fontName(font.family())
{
    // Must come before the font's values, which it would otherwise reset to plain text at size 10.
    initFlags();
    extFlags.bold = font.bold() ? 1 : 0;
    extFlags.italic = font.italic() ? 1 : 0;
    extFlags.underLine = font.underline() ? 1 : 0;
    extFlags.fontSize = static_cast<int16_t>(font.pointSize());
}

XCalcCellExtend::XCalcCellExtend(const XCalcCellExtend& other) = default;
XCalcCellExtend::~XCalcCellExtend() = default;

// The copy is allocated with new, and the caller becomes its owner.
huge::XCellExtend* XCalcCellExtend::clone() const { return new XCalcCellExtend(*this); }

XCalcCellExtend& XCalcCellExtend::assign(const huge::XCellExtend& other)
{
    // A record of another type raises std::bad_cast here, before any member has changed.
    const auto& o = dynamic_cast<const XCalcCellExtend&>(other);
    formatRule() = o.formatRule();
    fontName = o.fontName;
    colors = o.colors;
    extFlags = o.extFlags;
    return *this;
}

XCalcCellExtend& XCalcCellExtend::transpose()
{
    std::swap(colors.borderTop, colors.borderLeft);
    std::swap(colors.borderBottom, colors.borderRight);
    // std::swap cannot bind to bit fields, so the styles go through copies. Top 1 and left 2
    // become top 2 and left 1, and a second call restores them.
    const uint8_t top = extFlags.borderTop, bottom = extFlags.borderBottom;
    extFlags.borderTop = extFlags.borderLeft;
    extFlags.borderLeft = top;
    extFlags.borderBottom = extFlags.borderRight;
    extFlags.borderRight = bottom;
    return *this;
}

void XCalcCellExtend::initFlags()
{
    extFlags.bold = 0;
    extFlags.italic = 0;
    extFlags.underLine = 0;
    extFlags.multLine = 0;
    extFlags.valign = 1;
    extFlags.align = 0;
    extFlags.fontSize = 10;
    // Clears the four edge styles at once. The border colours are not touched.
    extFlags.setBorderByte(0);
}

bool XCalcCellExtend::operator==(const XCalcCellExtend& o) const
{
    // The rule is compared in its byte form. memcmp suits the colours because six 32-bit values
    // leave no padding between them. The reserved bytes count too, so records that look alike can
    // still differ.
    return formatRuleToVector() == o.formatRuleToVector() && fontName == o.fontName &&
           std::memcmp(&colors, &o.colors, sizeof colors) == 0 && extFlags.styleByte() == o.extFlags.styleByte() &&
           extFlags.reserved1 == o.extFlags.reserved1 && extFlags.fontSize == o.extFlags.fontSize &&
           extFlags.borderByte() == o.extFlags.borderByte() && extFlags.reserved2 == o.extFlags.reserved2;
}

// ---- binary form ----

namespace {
// With the two 4-byte lengths these add up to the fixed part of a record: 4 + 8 + 4 + 24 + 6 = 46.
// The rule's 8 is the least fromVector accepts, the other two are exact.
constexpr uint32_t kRuleBytes = 8;
constexpr uint32_t kColorBytes = 24;
constexpr uint32_t kFlagBytes = 6;

// Lowest byte first whatever the machine's own order: 0x11223344 is stored as 44 33 22 11.
void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller guarantees four readable bytes. The top byte is widened to unsigned first, since 0x80
// or more shifted by 24 would run into the sign bit of an int.
uint32_t getU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
} // namespace

std::vector<unsigned char> XCalcCellExtend::toVector() const
{
    std::vector<uint8_t> out;
    const std::string name = utf8(fontName);
    out.reserve(46 + name.size());
    xstd::XByteStream w(out);
    w.writeBytes(formatRuleToVector());
    w.writeString(name);
    const QRgb c[6] = {colors.fore, colors.background, colors.borderTop, colors.borderLeft, colors.borderBottom,
                       colors.borderRight};
    // Colours and flags have fixed sizes, so their 30 bytes are written without a length in front,
    // and fromVector asks for exactly that many.
    std::vector<uint8_t> raw;
    for (QRgb v : c)
        putU32(raw, v);
    raw.push_back(extFlags.styleByte());
    raw.push_back(extFlags.reserved1);
    // Low byte, then high byte: a size of 300 (0x012C) is stored as 2C 01.
    raw.push_back(static_cast<uint8_t>(extFlags.fontSize & 0xFF));
    raw.push_back(static_cast<uint8_t>((extFlags.fontSize >> 8) & 0xFF));
    raw.push_back(extFlags.borderByte());
    raw.push_back(extFlags.reserved2);
    w.writeRaw(raw.data(), static_cast<uint32_t>(raw.size()));
    return out;
}

XCalcCellExtend& XCalcCellExtend::fromVector(const std::vector<unsigned char>& data)
{
    // The stream only reads here; it needs a mutable vector for its writers.
    xstd::XByteStream r(const_cast<std::vector<uint8_t>&>(data));
    // Everything is read into locals first, so an error in the reads or length checks leaves the
    // members as they were.
    std::vector<uint8_t> rule, name, tail;
    // Every read checks its length against the bytes left, so damaged data
    // ends in an error before anything is allocated or copied.
    try {
        rule = r.readBytes();
        name = r.readBytes();
        tail = r.readRaw(kColorBytes + kFlagBytes);
    } catch (const std::exception&) {
        throw std::runtime_error("style record is truncated");
    }
    if (rule.size() < kRuleBytes)
        throw std::runtime_error("style record's number rule is shorter than 8 bytes");
    // Bytes past the flags: a length that does not match its field (a font
    // name's shorter than the name) would shift every field after it.
    if (r.remaining() != 0)
        throw std::runtime_error("style record is longer than its fields by " + std::to_string(r.remaining()) +
                                 " bytes");

    formatRuleFromVector(rule);
    // The name ends at its first zero byte, if it has one: six bytes holding "Arial" and a zero
    // give n = 5. Without a zero the whole block is used.
    size_t n = 0;
    while (n < name.size() && name[n] != 0)
        ++n;
    fontName = QString::fromUtf8(reinterpret_cast<const char*>(name.data()), static_cast<int>(n));
    const uint8_t* p = tail.data();
    // The same order as the array in toVector. A change to one without the other would swap
    // colours in stored cells.
    QRgb* c[6] = {&colors.fore, &colors.background, &colors.borderTop, &colors.borderLeft, &colors.borderBottom,
                  &colors.borderRight};
    for (int i = 0; i < 6; ++i)
        *c[i] = getU32(p + 4 * i);
    p += kColorBytes;
    extFlags.setStyleByte(p[0]);
    extFlags.reserved1 = p[1];
    // The cast restores the sign: FF FF joins to 65535 and becomes -1, while 2C 01 gives 300.
    extFlags.fontSize = static_cast<int16_t>(p[2] | p[3] << 8);
    extFlags.setBorderByte(p[4]);
    extFlags.reserved2 = p[5];
    return *this;
}

// ---- key/value form ----

namespace {
// In the order of the colour arrays in toJson and fromJson. Both test for index 1 to find the
// background, so it must stay second.
const char* const kColorKeys[6] = {"fore", "background", "borderTop", "borderLeft", "borderBottom", "borderRight"};

// A background of 0 (no fill) is written with its zero alpha so that it
// reads back as no fill; every other colour is written opaque.
xstd::XString colorName(QRgb v, bool isBackground)
{
    // No fill becomes "#00000000", while 0xFF336699 becomes "#336699". A text colour of 0 is
    // written as "#000000" and reads back as 0xFF000000, so its alpha differs afterwards.
    const QString name = isBackground && v == 0 ? QColor::fromRgba(0).name(QColor::HexArgb)
                                                : QColor(qRed(v), qGreen(v), qBlue(v)).name();
    return xstd::XString(utf8(name));
}

QRgb colorValue(const xstd::XJson& node, bool isBackground)
{
    const QColor c(QString::fromUtf8(node.toString().c_str()));
    // An empty or unreadable background is no fill, not a black one.
    if (isBackground && !c.isValid())
        return 0;
    // For the other five colours unreadable text ends up here as well, and an invalid QColor
    // yields opaque black.
    return c.rgba();
}
} // namespace

xstd::XJson XCalcCellExtend::toJson() const
{
    xstd::XJson node;
    node["formatRule"] = formatRuleToJson();
    node["fontName"] = xstd::XString(utf8(fontName));
    const QRgb c[6] = {colors.fore, colors.background, colors.borderTop, colors.borderLeft, colors.borderBottom,
                       colors.borderRight};
    xstd::XJson& cs = node["colors"];
    for (int i = 0; i < 6; ++i)
        cs[kColorKeys[i]] = colorName(c[i], i == 1);
    // The two reserved bytes have no key here, and fromJson leaves those of its record alone.
    xstd::XJson& f = node["extFlags"];
    f["bold"] = extFlags.bold != 0;
    f["italic"] = extFlags.italic != 0;
    f["underLine"] = extFlags.underLine != 0;
    f["multLine"] = extFlags.multLine != 0;
    f["valign"] = static_cast<int64_t>(extFlags.valign);
    f["align"] = static_cast<int64_t>(extFlags.align);
    f["fontSize"] = static_cast<int64_t>(extFlags.fontSize);
    f["borderTop"] = static_cast<int64_t>(extFlags.borderTop);
    f["borderLeft"] = static_cast<int64_t>(extFlags.borderLeft);
    f["borderBottom"] = static_cast<int64_t>(extFlags.borderBottom);
    f["borderRight"] = static_cast<int64_t>(extFlags.borderRight);
    return node;
}

XCalcCellExtend& XCalcCellExtend::fromJson(const xstd::XJson& node)
{
    formatRuleFromJson(node["formatRule"]);
    fontName = QString::fromUtf8(node["fontName"].toString().c_str());
    const xstd::XJson& cs = node["colors"];
    QRgb* c[6] = {&colors.fore, &colors.background, &colors.borderTop, &colors.borderLeft, &colors.borderBottom,
                  &colors.borderRight};
    for (int i = 0; i < 6; ++i)
        *c[i] = colorValue(cs[kColorKeys[i]], i == 1);
    const xstd::XJson& f = node["extFlags"];
    extFlags.bold = f["bold"].toBool() ? 1 : 0;
    extFlags.italic = f["italic"].toBool() ? 1 : 0;
    extFlags.underLine = f["underLine"].toBool() ? 1 : 0;
    extFlags.multLine = f["multLine"].toBool() ? 1 : 0;
    // The mask keeps the value within the two-bit field: 5 becomes 1. A missing valign reads as 0,
    // which is top, and not as the centred default of initFlags.
    extFlags.valign = f["valign"].toInt64() & 3;
    extFlags.align = f["align"].toInt64() & 3;
    extFlags.fontSize = static_cast<int16_t>(f["fontSize"].toInt64());
    extFlags.borderTop = f["borderTop"].toInt64() & 3;
    extFlags.borderLeft = f["borderLeft"].toInt64() & 3;
    extFlags.borderBottom = f["borderBottom"].toInt64() & 3;
    extFlags.borderRight = f["borderRight"].toInt64() & 3;
    return *this;
}
