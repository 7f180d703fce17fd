// Pasting copied styles: the tiling over the destination, the growth of a
// single destination cell, clearing where the source has no style, and
// undo and redo.
#include <gtest/gtest.h>

#include "XActionPasteStyle.h"
#include "XCellRef.h"
#include "style_test_util.h"

using xstd::XRect;

namespace {

// The copied records: each source cell's font name tells where it came
// from ("A" to "D" for the 2 x 2 block (0,0)-(1,1), row by row).
struct Clipboard
{
    huge::XCellExtendMap records;
    xstd::XMergedRects rects;
    Clipboard(const StylePage& p, std::vector<XRect> from, const std::vector<std::pair<XRect, const char*>>& styled)
        : rects(rectSet(std::move(from)))
    {
        for (const auto& s : styled) {
            auto* e = static_cast<XCalcCellExtend*>(p.prototype().clone());
            e->fontName = s.second;
            records[huge::XCellRef::positionKey(s.first.x1, s.first.y1)] = e;
        }
    }
    ~Clipboard()
    {
        for (auto& r : records)
            delete r.second;
    }
};

const std::vector<std::pair<XRect, const char*>> kBlock = {
    {XRect(0, 0, 0, 0), "A"}, {XRect(0, 1, 0, 1), "B"}, {XRect(1, 0, 1, 0), "C"}, {XRect(1, 1, 1, 1), "D"}};

// The font names of a block of cells, row by row ("." without a record).
std::vector<std::string> names(const StylePage& p, const XRect& block)
{
    std::vector<std::string> out;
    for (int r = block.x1; r <= block.x2; ++r) {
        std::string row;
        for (int c = block.y1; c <= block.y2; ++c) {
            const XCalcCellExtend* e = p.styleAt(r, c);
            row += e ? e->fontName.toStdString() : ".";
        }
        out.push_back(row);
    }
    return out;
}

} // namespace

TEST(PasteStyle, TilesTheCopiedBlockFromTheDestinationsTopLeftCorner)
{
    struct Case
    {
        const char* name;
        std::vector<XRect> dest;
        XRect view; // the block whose names are compared
        std::vector<std::string> want;
        XRect grown; // the bounding rectangle the action reports
    } cases[] = {
        {"one cell grows", {XRect(5, 5, 5, 5)}, XRect(4, 4, 7, 7), {"....", ".AB.", ".CD.", "...."}, XRect(5, 5, 6, 6)},
        {"repeated", {XRect(10, 0, 12, 4)}, XRect(10, 0, 13, 5), {"ABABA.", "CDCDC.", "ABABA.", "......"},
         XRect(10, 0, 12, 4)},
        {"smaller than the source", {XRect(3, 3, 3, 4)}, XRect(3, 3, 4, 4), {"AB", ".."}, XRect(3, 3, 3, 4)},
        {"two rectangles share one grid", {XRect(3, 0, 4, 1), XRect(3, 4, 4, 5)}, XRect(3, 0, 4, 5),
         {"AB..AB", "CD..CD"}, XRect(3, 0, 4, 5)},
        {"odd offset", {XRect(3, 0, 4, 1), XRect(3, 3, 4, 4)}, XRect(3, 0, 4, 4), {"AB.BA", "CD.DC"},
         XRect(3, 0, 4, 4)},
        {"overlapping destinations", {XRect(3, 0, 4, 2), XRect(4, 1, 5, 3)}, XRect(3, 0, 5, 3),
         {"ABA.", "CDCD", ".BAB"}, XRect(3, 0, 5, 3)},
    };
    for (const Case& c : cases) {
        StylePage p;
        Clipboard clip(p, {XRect(0, 0, 1, 1)}, kBlock);
        const auto before = p.records(16, 8);
        auto* a = new XActionPasteStyle(&p.table, rectSet(c.dest), clip.rects, clip.records);
        EXPECT_EQ(a->selectRects(xstd::XUndoableActionType::done).boundingRect(), c.grown) << c.name;
        p.undo.do_(a);
        EXPECT_EQ(names(p, c.view), c.want) << c.name;
        p.undo.undo_();
        EXPECT_EQ(p.records(16, 8), before) << c.name;
    }
}

TEST(PasteStyle, SourcePositionsWithoutStyleClearTheirDestinations)
{
    StylePage p;
    // Styled destination cells that will map onto unstyled source positions.
    for (int c = 0; c <= 5; ++c)
        p.style(8, c, [](XCalcCellExtend& r) { r.fontName = "Z"; });
    // Source: (0,0) styled "A" and (0,2) without a record; column 1 lies
    // between the two rectangles.
    Clipboard clip(p, {XRect(0, 0, 0, 0), XRect(0, 2, 0, 2)}, {{XRect(0, 0, 0, 0), "A"}});
    const auto before = p.records();
    p.undo.do_(new XActionPasteStyle(&p.table, rectSet({XRect(8, 0, 9, 5)}), clip.rects, clip.records));
    EXPECT_EQ(names(p, XRect(8, 0, 9, 5)), std::vector<std::string>({"A..A..", "A..A.."}));
    EXPECT_EQ(p.table.getCell(9, 1), nullptr); // no cell is made for no style
    p.undo.undo_();
    EXPECT_EQ(p.records(), before);
}

TEST(PasteStyle, RedoPastesTheSameStylesAfterTheClipboardWentAway)
{
    StylePage p;
    const auto before = p.records();
    auto clip = std::make_unique<Clipboard>(p, std::vector<XRect>{XRect(0, 0, 1, 1)}, kBlock);
    p.undo.do_(new XActionPasteStyle(&p.table, rectSet({XRect(6, 6, 6, 6)}), clip->rects, clip->records));
    clip.reset();
    p.undo.undo_();
    EXPECT_EQ(p.records(), before);
    p.undo.redo_();
    EXPECT_EQ(names(p, XRect(6, 6, 7, 7)), std::vector<std::string>({"AB", "CD"}));

    // A single source cell on a single cell stays one cell.
    Clipboard one(p, {XRect(0, 0, 0, 0)}, {{XRect(0, 0, 0, 0), "A"}});
    auto* a = new XActionPasteStyle(&p.table, rectSet({XRect(12, 2, 12, 2)}), one.rects, one.records);
    EXPECT_EQ(a->selectRects(xstd::XUndoableActionType::done).boundingRect(), XRect(12, 2, 12, 2));
    p.undo.do_(a);
    EXPECT_EQ(names(p, XRect(12, 1, 13, 3)), std::vector<std::string>({".A.", "..."}));

    // An empty source changes nothing.
    const auto now = p.records();
    p.undo.do_(new XActionPasteStyle(&p.table, rectSet({XRect(0, 0, 3, 3)}), xstd::XMergedRects(), one.records));
    EXPECT_EQ(p.records(), now);
}
