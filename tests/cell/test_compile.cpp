// Cell script compilation: the lexer's reference words, the reference
// payloads relative to the compiling cell, sharing of equal bytecode, the
// listing, and words out of bounds as compile errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XCellBuilder.h"
#include "XCellDecoder.h"
#include "XCellScript.h"
#include "XException.h"

using namespace huge;

namespace {

// Collects the text of each token until the lexer hands out its Null token, which ends the loop
// and is left out of the list, so an empty text gives an empty list.
std::vector<std::string> tokens(const std::string& text)
{
    XCellDecoder lexer(text);
    std::vector<std::string> out;
    for (xstd::XToken t = lexer.next(); t.type != XTokenType::Null; t = lexer.next())
        out.push_back(t.text);
    return out;
}

// Row and column are zero-based and belong to the cell that compiles the text; relative references
// are stored as offsets from it, so the same text can give other bytes at another cell.
std::vector<uint8_t> bytecode(const std::string& text, int row, int col)
{
    XCellScript s(text, row, col);
    s.compile();
    return s.program();
}

}  // namespace

TEST(CellCompile, LexerJoinsReferenceWords)
{
    // A colon joins two names only when both are upper-case cell names that touch it; "r:" needs a
    // lower-case r and a digit right behind. Otherwise the word falls apart, as "r:-1" does into
    // four tokens.
    const struct { const char* text; std::vector<std::string> want; } cases[] = {
        {"A1:B2+1", {"A1:B2", "+", "1"}},
        {"A1 : B2", {"A1", ":", "B2"}},
        {"$A$1:B$7*2", {"$A$1:B$7", "*", "2"}},
        {"r:3", {"r:3"}},
        {"r:x", {"r", ":", "x"}},
        {"r:-1", {"r", ":", "-", "1"}},
        {"R:3", {"R", ":", "3"}},
        {"r: 3", {"r", ":", "3"}},  // the number must follow the colon
        {"A1:a1", {"A1", ":", "a1"}},
        {"a1:B2", {"a1", ":", "B2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text), c.want) << c.text;
}

TEST(CellCompile, CellNames)
{
    // The check is about spelling, not bounds: A123456789 passes here although the compiler
    // refuses A1048577 already. Rows count from 1 without leading zeros, hence no A0 or A01.
    for (const char* yes : {"A1", "$A$1", "AB12", "A$3", "$C9", "A123456789"})
        EXPECT_TRUE(XCellDecoder::isCellName(yes)) << yes;
    for (const char* no : {"a1", "A0", "A01", "A", "12", "A$1$", "$", ""})
        EXPECT_FALSE(XCellDecoder::isCellName(no)) << no;
}

TEST(CellCompile, ReferencesAreStoredRelativeToTheCell)
{
    // Compiled at B2 (row 1, column 1).
    XCellScript s("A1 + $A$1 + A$1 + r:5 + A1:C3", 1, 1);
    s.compile();
    const XCellRangeRefMap& refs = s.ranges();
    ASSERT_EQ(refs.size(), 5u);
    // A relative part holds an offset and a "$" part the zero-based coordinate itself. From B2, A1
    // is (-1, -1) and $A$1 is (0, 0) with both flag bits set; A$1 mixes them as (0, -1) with only
    // the row's bit, 0x01. Position and length point into the text: $A$1 starts at 5 and is 4
    // long.
    const struct { int32_t row, col; uint8_t flags, kind; int32_t pos, len; } want[] = {
        {-1, -1, 0x00, CRK_CELL, 0, 2}, {0, 0, 0x11, CRK_CELL, 5, 4}, {0, -1, 0x01, CRK_CELL, 12, 3},
        {4, 4, 0x00, CRK_ROW, 18, 3},   {-1, -1, 0x00, CRK_CELL, 24, 5},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const XCellRangeRef& r = refs.at(i);
        EXPECT_EQ(r.id, uint32_t(i));
        EXPECT_EQ(r.from.row(), want[i].row);
        EXPECT_EQ(r.from.col(), want[i].col);
        EXPECT_EQ(r.from.flags(), want[i].flags);
        EXPECT_EQ(r.from.kind(), want[i].kind);
        EXPECT_EQ(r.pos, want[i].pos);
        EXPECT_EQ(r.len, want[i].len);
    }
    EXPECT_EQ(refs.at(4).to.row(), 1);  // C3 seen from B2
    EXPECT_EQ(refs.at(4).to.col(), 1);

    // The payload: tag, id, position, length, then both ends.
    std::vector<uint8_t> prog;
    XCellRangeRefMap map;
    // The builder is called directly with the position 18 and length 3 as the lexer would report
    // them, so the payload can be read without a compiled program around it.
    XScriptExtendData payload = XCellBuilder(&prog, 1, 1, &map).stringToExtend(od_extend{0, 18, 3, "r:5"});
    // The reads below use fixed byte offsets, so the size has to be right before they mean
    // anything.
    ASSERT_EQ(payload.size(), XCellBuilder::kPayloadSize);
    EXPECT_EQ(payload.data()[0], 2);  // an r: number
    EXPECT_EQ(payload.readU32(5), 18u);
    EXPECT_EQ(payload.readU32(9), 3u);
    EXPECT_EQ(payload.readU16(13), 8u);
    EXPECT_EQ(XCellRef::fromBits(payload.readU64(15)).row(), 4);
}

TEST(CellCompile, EqualRelativeFormulasCompileToEqualBytes)
{
    // A1 seen from B1 and A2 seen from B2 are both "same row, one column left", so their bytes
    // agree. Comments and blanks behind the reference leave no trace, and a "$" reference does not
    // depend on the cell at all.
    const struct { const char* a; int ra, ca; const char* b; int rb, cb; bool same; } cases[] = {
        {"A1*2", 0, 1, "A2*2", 1, 1, true},
        {"A1*2", 0, 1, "A1 * 2 /* note */", 0, 1, true},
        {"A1*2", 0, 1, "A1*2 // x", 0, 1, true},
        {"A1*2", 0, 1, " A1*2", 0, 1, false},  // a blank moves the reference's position
        {"A9*2", 8, 1, "A10*2", 9, 1, false},  // and a longer word its length
        {"$A$1*2", 0, 1, "$A$1*2", 5, 3, true},
        {"A1*2", 0, 1, "A1*3", 0, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytecode(c.a, c.ra, c.ca) == bytecode(c.b, c.rb, c.cb), c.same) << c.a << " / " << c.b;
}

// Ids belong to places in the text, not to distinct cells: merging the two would lose the position
// of the second A1.
TEST(CellCompile, TwiceWrittenReferencesGetTwoIds)
{
    XCellScript s("A1+A1", 0, 1);
    s.compile();
    ASSERT_EQ(s.ranges().size(), 2u);
    EXPECT_EQ(s.ranges().at(0).pos, 0);
    EXPECT_EQ(s.ranges().at(1).pos, 3);
}

TEST(CellCompile, OutOfBoundsReferenceWordsAreCompileErrors)
{
    const std::string longWord = "A" + std::string(40000, '1');
    // Each word is spelled like a reference but lies outside the table. AVLI is column 26*26*26 +
    // 22*676 + 12*26 + 9 = 32769, and in the sum only the second corner is too far.
    for (const std::string& text : {std::string("A0 + 1"), std::string("1 + AVLI1"), std::string("A1048577"),
                                    std::string("sum(A1:A99999999999)"), std::string("r:99999999999"),
                                    std::string("ZZZZZZZZZZZZZZZZZZ7"), longWord}) {
        XCellScript s(text, 0, 0);
        try {
            s.compile();
            ADD_FAILURE() << "compiled: " << text.substr(0, 40);
        } catch (const xstd::XExceptionItems& report) {
            EXPECT_EQ(report.items().front().type(), "compile");
            EXPECT_NE(report.mess().find("Invalid cell reference"), std::string::npos) << report.mess();
        }
    }
    // The long word is named by its start and length, at its own place.
    try {
        XCellScript s(longWord, 0, 0);
        s.compile();
    } catch (const xstd::XExceptionItems& report) {
        // The quote keeps 300 characters, the "A" and 299 ones, and then gives the full count, 1 +
        // 40000.
        const std::string quoted = "A" + std::string(299, '1') + "\u2026 (40001 characters)";
        EXPECT_EQ(report.items().front().mess().rfind("Invalid cell reference '" + quoted + "': ", 0), 0u)
            << report.mess().substr(0, 400);
        EXPECT_EQ(report.items().front().getExtendInt("scriptPos"), 0);
        EXPECT_EQ(report.items().front().getExtendInt("scriptCol"), 0);
        // The word alone has 40001 characters, so this bound fails if the report repeats it whole
        // anywhere.
        EXPECT_LT(std::string(report.what()).size(), 2000u);
    }
    // Names that are no reference words stay names.
    for (const char* text : {"a1", "total", "R2D2", "x_1"}) {
        // Compiling does not look names up, so an unknown name raises nothing and leaves no entry
        // in the ranges.
        XCellScript s(text, 0, 0);
        EXPECT_NO_THROW(s.compile()) << text;
        EXPECT_TRUE(s.ranges().empty()) << text;
    }
}

TEST(CellCompile, ListingShowsHashReferencesAndOperands)
{
    XCellScript s("A1:B2 + r:5", 2, 2);
    s.compile();
    std::vector<std::string> lines;
    s.decode(nullptr, [&](const xstd::XString& line) { lines.push_back(line); });
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\nhash: " + s.hash().toHex());
    EXPECT_EQ(lines[1], "\nranges:");
    // The stored references are relative: A1 seen from C3 is two up, two
    // left, listed with its raw coordinates (column -2 is "?", -1 "@").
    EXPECT_EQ(lines[2], " (0, 5, ?-1:@0)");
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    // The operands show the words as written, unlike the raw offsets in the ranges above.
    EXPECT_NE(all.find("A1:B2"), std::string::npos) << all;
    EXPECT_NE(all.find("r:5"), std::string::npos) << all;
}

TEST(CellCompile, ShiftedText)
{
    XCellScript s("A1 + $B$2 + r:3 // end", 0, 0);
    s.compile();
    // Two rows down and one column right turn A1 into B3; r:3 follows the rows alone, $B$2 stays,
    // and the blanks and the comment are kept.
    EXPECT_EQ(s.shiftedText(2, 1, false), "B3 + $B$2 + r:5 // end");
}
