// The cell style record: its fixed binary form, its checked reader and its
// key/value form.
#include <gtest/gtest.h>

#include <QFont>

#include "XCalcCellExtend.h"

namespace {

// A record with every field away from its default, the reserved bytes too.
XCalcCellExtend sampleRecord()
{
    // The braces matter: with round brackets around QFont() the line would declare a function
    // instead of building a record.
    XCalcCellExtend e{QFont()};
    e.fontName = QString::fromUtf8("宋体");
    e.colors.fore = 0xFF112233u;
    e.colors.background = 0x00FFFFFFu;
    e.colors.borderTop = 0x80010203u;
    e.colors.borderRight = 0x12345678u;
    // These flags share one byte: bold adds 0x01, underLine 0x04, valign 2 adds 0x20 and align 1
    // adds 0x40, which gives the 0x65 in kSampleBytes.
    e.extFlags.bold = 1;
    e.extFlags.underLine = 1;
    e.extFlags.valign = 2;
    e.extFlags.align = 1;
    e.extFlags.reserved1 = 0x7E;
    e.extFlags.fontSize = 12;
    // Each border takes two bits of one byte: top 2 stays 0x02, left 1 becomes 0x04, bottom 3
    // becomes 0x30 and right stays 0, together 0x36.
    e.extFlags.borderTop = 2;
    e.extFlags.borderLeft = 1;
    e.extFlags.borderBottom = 3;
    e.extFlags.reserved2 = 0x99;
    e.formatRule().radix = 16;
    e.formatRule().breakchar = ',';
    e.formatRule().percent = 1;
    return e;
}

// The bytes of sampleRecord, written out by hand from the layout.
const std::vector<uint8_t> kSampleBytes = {
    8, 0, 0, 0,                                 // rule block length
    0xFF, 0xFF, 0xFF, 0xFF, 16, ',', 0x00, 0x02, // length -1, mantissa -1, radix, breakchar, breaksize, percent
    6, 0, 0, 0,                                 // font name length
    0xE5, 0xAE, 0x8B, 0xE4, 0xBD, 0x93,         // "宋体"
    0x33, 0x22, 0x11, 0xFF,                     // fore
    0xFF, 0xFF, 0xFF, 0x00,                     // background
    0x03, 0x02, 0x01, 0x80,                     // borderTop
    0, 0, 0, 0,                                 // borderLeft
    0, 0, 0, 0,                                 // borderBottom
    0x78, 0x56, 0x34, 0x12,                     // borderRight
    0x65,                                       // bold, underline, valign 2, align 1
    0x7E,                                       // reserved
    12, 0,                                      // fontSize
    0x36,                                       // borders: top 2, left 1, bottom 3, right 0
    0x99,                                       // reserved
};

} // namespace

TEST(CellStyle, FontConstructorTakesTheFontAndTheDefaults)
{
    QFont font("Courier New", 14);
    font.setBold(true);
    font.setUnderline(true);
    XCalcCellExtend e(font);
    EXPECT_EQ(e.fontName, "Courier New");
    EXPECT_EQ(e.extFlags.bold, 1);
    EXPECT_EQ(e.extFlags.italic, 0);
    EXPECT_EQ(e.extFlags.underLine, 1);
    EXPECT_EQ(e.extFlags.fontSize, 14);
    EXPECT_EQ(e.extFlags.valign, 1);
    EXPECT_EQ(e.extFlags.align, 0);
    // Background 0 stands for no fill, a meaning the key/value form has to keep as well.
    EXPECT_EQ(e.colors.background, 0u);
    EXPECT_EQ(e.formatRule().radix, 10);
    EXPECT_EQ(e.formatRule().length, -1);
    EXPECT_EQ(e.formatRule().mantissa, -1);
}

TEST(CellStyle, BinaryFormIsTheGoldenRecordAndReadsBack)
{
    const XCalcCellExtend e = sampleRecord();
    EXPECT_EQ(e.toVector(), kSampleBytes);
    // The fixed part is 46 bytes: 4 for the rule length, 8 for the rule, 4 for the name length, 24
    // for six colours and 6 for the flags. The two characters of the name take 3 bytes each in
    // UTF-8.
    EXPECT_EQ(kSampleBytes.size(), 46u + 6u);

    XCalcCellExtend back(QFont("x"));
    back.fromVector(kSampleBytes);
    EXPECT_TRUE(back == e);
    // The reserved bytes are checked by themselves, so the test does not depend on operator==
    // looking at them.
    EXPECT_EQ(back.extFlags.reserved1, 0x7E);
    EXPECT_EQ(back.extFlags.reserved2, 0x99);

    XCalcCellExtend empty{QFont()};
    // A default QFont may bring a family name, so it has to be cleared before the fixed 46 bytes
    // can be measured.
    empty.fontName.clear();
    EXPECT_EQ(empty.toVector().size(), 46u);
}

TEST(CellStyle, TruncatedOrDamagedRecordIsRefusedAndChangesNothing)
{
    std::vector<std::vector<uint8_t>> bad;
    // Takes each prefix from 0 to 51 bytes; the complete 52-byte record is left out because it is
    // valid.
    for (size_t n = 0; n < kSampleBytes.size(); ++n)
        bad.emplace_back(kSampleBytes.begin(), kSampleBytes.begin() + static_cast<long>(n));
    // A font name length far beyond the data.
    std::vector<uint8_t> hugeName = kSampleBytes;
    // Offset 12 follows the 4-byte rule length and the 8-byte rule, so these four bytes are the
    // font name length.
    hugeName[12] = hugeName[13] = hugeName[14] = hugeName[15] = 0xFF;
    bad.push_back(hugeName);
    // A rule block shorter than the rule.
    bad.push_back({4, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0});
    // Bytes past the flags: one more, or a font name length one short.
    bad.push_back(kSampleBytes);
    bad.back().push_back(0);
    bad.push_back(kSampleBytes);
    // With length 5 instead of 6 the name's last byte, 0x93, is read as the start of the fore
    // colour. Everything after it moves by one and a byte is left over at the end.
    bad.back()[12] = static_cast<uint8_t>(bad.back()[12] - 1);
    for (const auto& bytes : bad) {
        // A fresh record for each input, so a field changed by one refused read cannot affect the
        // next comparison.
        XCalcCellExtend e = sampleRecord();
        EXPECT_THROW(e.fromVector(bytes), std::runtime_error) << "length " << bytes.size();
        EXPECT_TRUE(e == sampleRecord()) << "length " << bytes.size();
    }
}

TEST(CellStyle, LongerRuleBlockIsSkippedWhole)
{
    std::vector<uint8_t> bytes = kSampleBytes;
    // The stored length grows from 8 to 12 to match the four bytes inserted behind the rule. The
    // reader must move on by this length, not by the size of its own rule; otherwise 0xAA to 0xDD
    // would be taken as the font name length.
    bytes[0] = 12;
    bytes.insert(bytes.begin() + 12, {0xAA, 0xBB, 0xCC, 0xDD});
    XCalcCellExtend e{QFont()};
    e.fromVector(bytes);
    EXPECT_TRUE(e == sampleRecord());
}

TEST(CellStyle, TransposeSwapsBordersAndTwiceIsIdentity)
{
    XCalcCellExtend e = sampleRecord();
    e.transpose();
    // Top changes places with left, and right with bottom, for the colours and the line styles
    // alike. The sample gives the two sides of each pair different values, so a missed swap shows.
    EXPECT_EQ(e.colors.borderLeft, 0x80010203u);
    EXPECT_EQ(e.colors.borderTop, 0u);
    EXPECT_EQ(e.colors.borderBottom, 0x12345678u);
    EXPECT_EQ(e.extFlags.borderLeft, 2);
    EXPECT_EQ(e.extFlags.borderTop, 1);
    EXPECT_EQ(e.extFlags.borderRight, 3);
    EXPECT_EQ(e.extFlags.borderBottom, 0);
    EXPECT_EQ(e.colors.fore, 0xFF112233u);
    e.transpose();
    EXPECT_TRUE(e == sampleRecord());
}

TEST(CellStyle, CloneAndAssignCopyEveryField)
{
    const XCalcCellExtend e = sampleRecord();
    // The caller owns what clone returns. It comes back as the base type, hence the cast before
    // the comparison.
    std::unique_ptr<huge::XCellExtend> c(e.clone());
    EXPECT_TRUE(*static_cast<XCalcCellExtend*>(c.get()) == e);
    XCalcCellExtend a{QFont()};
    a.assign(e);
    EXPECT_TRUE(a == e);
}

TEST(CellStyle, KeyValueFormRoundTripsAndKeepsNoFill)
{
    XCalcCellExtend e = sampleRecord();
    e.colors.background = 0;
    const xstd::XJson node = e.toJson();
    // The text form drops the alpha byte: 0xFF112233 is written as #112233, and a border colour of
    // 0 looks the same as opaque black.
    EXPECT_EQ(node["colors"]["fore"].toString(), "#112233");
    EXPECT_EQ(node["colors"]["borderLeft"].toString(), "#000000");
    EXPECT_EQ(node["formatRule"]["radix"].toInt64(), 16);
    EXPECT_EQ(node["extFlags"]["fontSize"].toInt64(), 12);
    EXPECT_EQ(node["fontName"].toString(), "宋体");

    XCalcCellExtend back{QFont()};
    back.fromJson(node);
    EXPECT_EQ(back.colors.background, 0u) << "no fill must stay no fill";
    EXPECT_EQ(back.colors.fore, 0xFF112233u);
    // The border went in as 0 and returns with full alpha, so the two records cannot be compared
    // as a whole. The parts that do survive are compared one by one below.
    EXPECT_EQ(back.colors.borderLeft, 0xFF000000u);
    EXPECT_EQ(back.fontName, QString::fromUtf8("宋体"));
    EXPECT_EQ(back.formatRuleToVector(), e.formatRuleToVector());
    EXPECT_EQ(back.extFlags.styleByte(), e.extFlags.styleByte());
    EXPECT_EQ(back.extFlags.borderByte(), e.extFlags.borderByte());
    EXPECT_EQ(back.extFlags.fontSize, 12);

    // A filled background comes back opaque.
    e.colors.background = 0x00FFFFFFu;
    back.fromJson(e.toJson());
    EXPECT_EQ(back.colors.background, 0xFFFFFFFFu);
}

TEST(CellStyle, KeyValueReaderConvertsAndCuts)
{
    XCalcCellExtend e = sampleRecord();
    // An empty node resets the record instead of leaving it alone. Missing numbers become 0, not
    // the constructor's defaults of radix 10 and length -1, while a missing fore colour becomes
    // opaque black and a missing background no fill.
    e.fromJson(xstd::XJson());
    EXPECT_EQ(e.formatRule().radix, 0);
    EXPECT_EQ(e.formatRule().length, 0);
    EXPECT_TRUE(e.fontName.isEmpty());
    EXPECT_EQ(e.colors.fore, 0xFF000000u);
    EXPECT_EQ(e.colors.background, 0u);
    EXPECT_EQ(e.extFlags.valign, 0);
    EXPECT_EQ(e.extFlags.fontSize, 0);
    EXPECT_EQ(e.extFlags.borderByte(), 0);

    xstd::XJson node;
    // valign has two bits, so 6, binary 110, is cut to binary 10, which is 2.
    node["extFlags"]["valign"] = int64_t(6);
    // fontSize has 16 bits, so 70000 wraps to 4464.
    node["extFlags"]["fontSize"] = int64_t(70000);
    // A number given as text is converted, and the boolean below becomes 1.
    node["formatRule"]["radix"] = "16";
    node["formatRule"]["chinese"] = true;
    e.fromJson(node);
    EXPECT_EQ(e.extFlags.valign, 2);
    EXPECT_EQ(e.extFlags.fontSize, 70000 - 65536);
    EXPECT_EQ(e.formatRule().radix, 16);
    EXPECT_EQ(e.formatRule().chinese, 1);
}
