// The border kinds on a 3 x 3 block: which side of which cell gets which
// line, what keeps its lines, and undo giving every record back.
#include <gtest/gtest.h>

#include "XActionSetBorder.h"
#include "style_test_util.h"

using xstd::XRect;

namespace {

const QRgb kRed = qRgb(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The block (1,1)-(3,3) before each case: the corner (1,1) has a thin top
// line, the centre (2,2) thick red lines on all sides, the rest no record.
void prepare(StylePage& p)
{
    p.style(1, 1, [](XCalcCellExtend& r) { r.extFlags.borderTop = 1; r.colors.borderTop = kRed; });
    p.style(2, 2, [](XCalcCellExtend& r) {
        r.extFlags.borderTop = r.extFlags.borderLeft = r.extFlags.borderBottom = r.extFlags.borderRight = 2;
        r.colors.borderTop = r.colors.borderLeft = r.colors.borderBottom = r.colors.borderRight = kRed;
    });
}

// The block's line styles, row by row, each cell as top, left, bottom and
// right ("-" for a cell without a record).
std::vector<std::string> lines(const StylePage& p)
{
    std::vector<std::string> out;
    for (int r = 1; r <= 3; ++r) {
        std::string row;
        for (int c = 1; c <= 3; ++c) {
            const XCalcCellExtend* e = p.styleAt(r, c);
            if (c > 1)
                row += " ";
            if (!e) {
                row += "----";
                continue;
            }
            const auto& f = e->extFlags;
            for (int s : {int(f.borderTop), int(f.borderLeft), int(f.borderBottom), int(f.borderRight)})
                row += char('0' + s);
        }
        out.push_back(row);
    }
    return out;
}

struct KindCase
{
    const char* name;
    uint8_t byKind;
    uint8_t kind;
    std::vector<std::string> want;
};

const std::vector<KindCase>& kindCases()
{
    static const std::vector<KindCase> cases = {
        {"1 no lines", 1, 1, {"0000 ---- ----", "---- 0000 ----", "---- ---- ----"}},
        {"2 thick frame", 1, 2, {"2200 2000 2002", "0200 2222 0002", "0220 0020 0022"}},
        {"3 thin frame", 1, 3, {"1100 1000 1001", "0100 2222 0001", "0110 0010 0011"}},
        {"4 thick frame, thin inner", 1, 4, {"2211 2111 2112", "1211 1111 1112", "1221 1121 1122"}},
        {"5 thin inner", 1, 5, {"1011 0111 0110", "1011 1111 1110", "1001 1101 1100"}},
        {"6 thin everywhere", 1, 6, {"1111 1111 1111", "1111 1111 1111", "1111 1111 1111"}},
        {"7 left", 1, 7, {"1100 ---- ----", "0100 2222 ----", "0100 ---- ----"}},
        {"8 top", 1, 8, {"1000 1000 1000", "---- 2222 ----", "---- ---- ----"}},
        {"9 right", 1, 9, {"1000 ---- 0001", "---- 2222 0001", "---- ---- 0001"}},
        {"10 bottom", 1, 10, {"1000 ---- ----", "---- 2222 ----", "0010 0010 0010"}},
        {"colour only", 0, 4, {"1000 0000 0000", "0000 2222 0000", "0000 0000 0000"}},
        {"unknown kind", 1, 11, {"1000 ---- ----", "---- 2222 ----", "---- ---- ----"}},
    };
    return cases;
}

void expectKinds(const xstd::XMergedRects& rects, const char* layout)
{
    for (const KindCase& c : kindCases()) {
        StylePage p;
        prepare(p);
        const auto before = p.records();
        p.undo.do_(new XActionSetBorder(&p.table, rects, c.byKind, c.kind, kBlue));
        EXPECT_EQ(lines(p), c.want) << layout << ": " << c.name;
        p.undo.undo_();
        EXPECT_EQ(p.records(), before) << layout << ": " << c.name << " undo";
        p.undo.redo_();
        EXPECT_EQ(lines(p), c.want) << layout << ": " << c.name << " redo";
        p.undo.undo_();
        EXPECT_EQ(p.records(), before) << layout << ": " << c.name << " second undo";
    }
}

} // namespace

TEST(BorderAction, TenKindsOnAThreeByThreeBlock)
{
    expectKinds(rectSet({XRect(1, 1, 3, 3)}), "one block");
}

TEST(BorderAction, OverlappingAndTouchingRectanglesActAsTheirUnion)
{
    // Overlapping in the middle column; three rectangles that tile the block;
    // the block given twice.
    expectKinds(rectSet({XRect(1, 1, 3, 2), XRect(1, 2, 3, 3)}), "overlapping");
    expectKinds(rectSet({XRect(1, 1, 1, 3), XRect(2, 1, 3, 1), XRect(2, 2, 3, 3)}), "touching");
    expectKinds(rectSet({XRect(1, 1, 3, 3), XRect(1, 1, 3, 3)}), "twice");
}

TEST(BorderAction, LinesTakeTheColourAndOtherSidesKeepTheirs)
{
    StylePage p;
    prepare(p);
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(1, 1, 3, 3)}), 1, 9, kBlue));
    const XCalcCellExtend* corner = p.styleAt(1, 3);
    EXPECT_EQ(corner->colors.borderRight, kBlue.rgba());
    EXPECT_EQ(corner->colors.borderTop, 0u);
    EXPECT_EQ(p.styleAt(2, 2)->colors.borderRight, kRed); // not touched

    // The colour alone: every line of every selected cell, styles kept.
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(2, 2, 2, 2)}), 0, 0, kBlue));
    const auto& c = p.styleAt(2, 2)->colors;
    for (QRgb side : {c.borderTop, c.borderLeft, c.borderBottom, c.borderRight})
        EXPECT_EQ(side, kBlue.rgba());
    EXPECT_EQ(p.styleAt(2, 2)->extFlags.borderLeft, 2);

    // Kind 1 keeps the colours.
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(2, 2, 2, 2)}), 1, 1, kRed));
    EXPECT_EQ(p.styleAt(2, 2)->extFlags.borderLeft, 0);
    EXPECT_EQ(p.styleAt(2, 2)->colors.borderLeft, kBlue.rgba());
}

TEST(BorderAction, SingleCellAndRectanglesSideBySide)
{
    StylePage p;
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(5, 5, 5, 5)}), 1, 4, kBlue));
    const auto& f = p.styleAt(5, 5)->extFlags;
    EXPECT_EQ(std::vector<int>({int(f.borderTop), int(f.borderLeft), int(f.borderBottom), int(f.borderRight)}),
              std::vector<int>({2, 2, 2, 2}));
    p.undo.undo_();
    EXPECT_EQ(p.styleAt(5, 5), nullptr);

    // Kind 5 on a lone cell changes no side, yet gives it a record; undo takes it.
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(5, 5, 5, 5)}), 1, 5, kBlue));
    ASSERT_NE(p.styleAt(5, 5), nullptr);
    EXPECT_EQ(p.styleAt(5, 5)->toVector(), p.prototype().toVector());
    p.undo.undo_();
    EXPECT_EQ(p.styleAt(5, 5), nullptr);

    // A thin frame round two rectangles side by side: where they meet, nothing.
    p.undo.do_(new XActionSetBorder(&p.table, rectSet({XRect(0, 0, 2, 1), XRect(0, 2, 2, 3)}), 1, 3, kBlue));
    EXPECT_EQ(p.styleAt(1, 1), nullptr);
    EXPECT_EQ(p.styleAt(1, 2), nullptr);
    EXPECT_EQ(p.styleAt(0, 1)->extFlags.borderRight, 0);
    EXPECT_EQ(p.styleAt(0, 1)->extFlags.borderTop, 1);
    EXPECT_EQ(p.styleAt(0, 2)->extFlags.borderLeft, 0);
    EXPECT_EQ(p.styleAt(2, 3)->extFlags.borderRight, 1);
    EXPECT_EQ(p.styleAt(2, 3)->extFlags.borderBottom, 1);
}
