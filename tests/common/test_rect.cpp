// Rectangles and rectangle sets. Exact forms come from worked cases; the set
// operations are also checked against a brute-force set of cells.

#include "XRect.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <sstream>

using xstd::XMergedRects;
using xstd::XRect;

namespace xstd {
// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// XRect; failures then show the corners as numbers.
void PrintTo(const XRect& r, std::ostream* os) { *os << "(" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")"; }
} // namespace xstd

namespace {

using Cells = std::set<std::pair<int, int>>;

// Both corners belong to the rectangle, hence <=. An invalid one has an end before its start and
// adds nothing, and the set keeps a shared cell once, so overlaps do not show.
Cells cellsOf(const std::vector<XRect>& rs)
{
    Cells c;
    for (const XRect& r : rs)
        for (int x = r.x1; x <= r.x2; ++x)
            for (int y = r.y1; y <= r.y2; ++y)
                c.insert({x, y});
    return c;
}

// Small rectangles near the origin; with `valid` false some are invalid.
std::vector<XRect> randomRects(std::mt19937& rng, int n, bool valid = false)
{
    // An extent of 0 gives one cell, and -1 puts the end just before the start, which makes the
    // rectangle invalid.
    std::uniform_int_distribution<int> pos(-3, 8), ext(valid ? 0 : -1, 5);
    std::vector<XRect> rs;
    for (int i = 0; i < n; ++i) {
        int x = pos(rng), y = pos(rng);
        rs.emplace_back(x, y, x + ext(rng), y + ext(rng));
    }
    return rs;
}

} // namespace

TEST(Rect, SizesTextAndValidity)
{
    const XRect null;
    EXPECT_EQ(null, XRect(0, 0, -1, -1));
    EXPECT_TRUE(null.isInvalid());
    EXPECT_EQ(null.width(), 0);
    EXPECT_EQ(null.height(), 0);
    EXPECT_EQ(null.area(), 0);
    EXPECT_EQ(null.toString(), "{tl:(null, null), br:{null, null)}");
    EXPECT_EQ(XRect(1, 2, 3, 4).toString(), "{tl:(1, 2), br:(3, 4)}");
    EXPECT_EQ(XRect(-1, 0, 2, 2).toString(), "{tl:(-1, 0), br:(2, 2)}");
    EXPECT_EQ(XRect(3, 4, 3, 4).area(), 1);
    // areas do not overflow 32 bits
    EXPECT_EQ(XRect(0, 0, 99999, 99999).area(), 10000000000LL);
    // INT_MIN to INT_MAX is 2^32 cells, so the subtraction itself has to be done in more than 32
    // bits.
    EXPECT_EQ(XRect(INT_MIN, 0, INT_MAX, 0).area(), 4294967296LL);
}

TEST(Rect, MovesAndTranspose)
{
    EXPECT_EQ(XRect(1, 2, 3, 4).translated(10, -20), XRect(11, -18, 13, -16));
    EXPECT_EQ(XRect(1, 2, 3, 4).movedTo(0, 0), XRect(0, 0, 2, 2));
    EXPECT_EQ(XRect(5, 6, 1, 2).normalize(), XRect(1, 2, 5, 6));
    EXPECT_EQ(XRect(1, 2, 3, 4).inflated(1), XRect(0, 1, 4, 5));
    // A block of 4 by 2 cells becomes 2 by 4 around the fixed corner (2, 3).
    EXPECT_EQ(XRect(2, 3, 5, 4).transposed(2, 3), XRect(2, 3, 3, 6));

    // a cell (row, column) goes to row x1 + column - y1 and column y1 + row - x1
    XPoint p(7, 4); // x = column, y = row
    p.transpose(2, 3);
    EXPECT_EQ(p, XPoint(3 + 4 - 2, 2 + 7 - 3));
    XPoint q(1, 1);
    // The first argument moves the row y and the second the column x: 1 + 10 and 1 + 20.
    // XRect::translated takes x first.
    EXPECT_EQ(q.translate(10, 20), XPoint(21, 11));
}

TEST(Rect, IntersectContainMerge)
{
    const XRect a(0, 0, 9, 9);
    // The last cell is inclusive, so sharing only (9, 9) is an overlap, while starting at x = 10
    // is not.
    EXPECT_TRUE(a.intersects(XRect(9, 9, 12, 12)));
    EXPECT_FALSE(a.intersects(XRect(10, 0, 12, 12)));
    EXPECT_EQ(a.intersected(XRect(5, 5, 14, 14)), XRect(5, 5, 9, 9));
    EXPECT_TRUE(a.intersected(XRect(20, 20, 21, 21)).isInvalid());
    // The results match taking the larger start and the smaller end on each axis; (3, 3, 1, 1)
    // therefore comes back as it went in and stays invalid.
    EXPECT_EQ(XRect().intersected(a), XRect());
    EXPECT_EQ(a.intersected(XRect(3, 3, 1, 1)), XRect(3, 3, 1, 1));
    EXPECT_TRUE(a.contains(XRect(0, 0, 9, 9)));
    EXPECT_FALSE(a.contains(XRect(0, 0, 10, 9)));

    // At the ends of the 32-bit plane the overlap's extent does not fit 32
    // bits: the first corner of the plane against its last.
    const XRect plane(INT_MIN, INT_MIN, INT_MAX, INT_MAX), first(INT_MIN, 0, INT_MIN, 0), last(INT_MAX, 0, INT_MAX, 0);
    // For first and last the overlap runs from INT_MAX to INT_MIN. That difference is -4294967295,
    // which wraps to 1 in 32 bits and would look like a valid extent, so validity has to come from
    // comparing the ends or from wider arithmetic.
    const struct
    {
        XRect a, b;
        bool meets, holds;
        XRect overlap;
    } ends[] = {
        {first, last, false, false, XRect(INT_MAX, 0, INT_MIN, 0)},
        {last, first, false, false, XRect(INT_MAX, 0, INT_MIN, 0)},
        {plane, plane, true, true, plane},
        {plane, last, true, true, last},
        {last, plane, true, false, last},
        {XRect(INT_MIN, INT_MIN, -1, -1), XRect(0, 0, INT_MAX, INT_MAX), false, false, XRect(0, 0, -1, -1)},
    };
    for (const auto& c : ends) {
        SCOPED_TRACE(c.a.toString() + " " + c.b.toString());
        EXPECT_EQ(c.a.intersects(c.b), c.meets);
        EXPECT_EQ(c.a.contains(c.b), c.holds);
        EXPECT_EQ(c.a.intersected(c.b), c.overlap);
    }

    struct Case {
        XRect a, b;
        bool ok;
        XRect result;
    };
    // merge succeeds only when one rectangle can hold exactly the union. On failure the rectangle
    // must be unchanged, so the result column repeats a.
    const Case cases[] = {
        {XRect(0, 0, 4, 9), XRect(5, 0, 9, 9), true, XRect(0, 0, 9, 9)},  // side by side in x
        {XRect(0, 0, 4, 4), XRect(0, 5, 4, 9), true, XRect(0, 0, 4, 9)},  // stacked in y
        {XRect(0, 0, 4, 4), XRect(0, 6, 4, 9), false, XRect(0, 0, 4, 4)}, // a gap at y = 5
        {XRect(0, 0, 9, 9), XRect(2, 2, 3, 3), true, XRect(0, 0, 9, 9)},  // other inside
        {XRect(2, 2, 3, 3), XRect(0, 0, 9, 9), true, XRect(0, 0, 9, 9)},  // inside other
        {XRect(), XRect(1, 1, 2, 2), true, XRect(1, 1, 2, 2)},
        {XRect(1, 1, 2, 2), XRect(), true, XRect(1, 1, 2, 2)},
        {XRect(0, 0, 9, 9), XRect(5, 5, 14, 14), false, XRect(0, 0, 9, 9)},
    };
    for (const auto& c : cases) {
        XRect r = c.a;
        EXPECT_EQ(r.merge(c.b), c.ok) << c.a.toString() << " + " << c.b.toString();
        EXPECT_EQ(r, c.result);
    }
}

TEST(Rect, SubtractAndUnitePieces)
{
    std::vector<XRect> out;
    // The strips before and after the hole in y come first at full width, then the left and right
    // parts of its rows: 30 + 40 + 9 + 12 = 91 cells, which is 100 - 9.
    EXPECT_TRUE(XRect(0, 0, 9, 9).subtract(XRect(3, 3, 5, 5), out));
    EXPECT_EQ(out, (std::vector<XRect>{{0, 0, 9, 2}, {0, 6, 9, 9}, {0, 3, 2, 5}, {6, 3, 9, 5}}));
    out.clear();
    EXPECT_TRUE(XRect(3, 3, 5, 5).subtract(XRect(0, 0, 9, 9), out));
    EXPECT_TRUE(out.empty());
    // False means nothing was cut: out then receives the rectangle itself, or nothing if it is
    // invalid. True with an empty out means it was covered.
    EXPECT_FALSE(XRect(0, 0, 1, 1).subtract(XRect(5, 5, 6, 6), out));
    EXPECT_EQ(out, std::vector<XRect>{XRect(0, 0, 1, 1)});
    out.clear();
    EXPECT_FALSE(XRect().subtract(XRect(0, 0, 1, 1), out));
    EXPECT_TRUE(out.empty());

    // Only the part of the argument outside this rectangle is added, 50 + 25 cells, and the
    // rectangle itself is not.
    EXPECT_TRUE(XRect(0, 0, 9, 9).unite(XRect(5, 5, 14, 14), out));
    EXPECT_EQ(out, (std::vector<XRect>{{10, 5, 14, 14}, {5, 10, 9, 14}}));
    out.clear();
    EXPECT_FALSE(XRect(0, 0, 1, 1).unite(XRect(5, 5, 6, 6), out));
    EXPECT_EQ(out, std::vector<XRect>{XRect(5, 5, 6, 6)});

    // pieces cover exactly the difference, whatever the two rectangles
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        auto rs = randomRects(rng, 2);
        std::vector<XRect> pieces;
        rs[0].subtract(rs[1], pieces);
        Cells want = cellsOf({rs[0]});
        for (auto c : cellsOf({rs[1]}))
            want.erase(c);
        ASSERT_EQ(cellsOf(pieces), want) << rs[0].toString() << " - " << rs[1].toString();
        // Areas count a shared cell twice and the set counts it once, so equality proves that the
        // pieces do not overlap.
        ASSERT_EQ(cellsOf(pieces).size(), [&] { size_t n = 0; for (auto& p : pieces) n += size_t(p.area()); return n; }());
    }
}

TEST(Rect, ForEachCellOrderAndStop)
{
    std::vector<std::pair<int, int>> seen;
    // x is the outer loop and y the inner one. The answer false asks for the next cell; true ends
    // the walk after the current one.
    XRect(1, 5, 2, 6).forEachCell([&](int x, int y) { seen.push_back({x, y}); return false; });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 5}, {1, 6}, {2, 5}, {2, 6}}));
    seen.clear();
    XRect(1, 5, 2, 6).forEachCell([&](int x, int y) { seen.push_back({x, y}); return seen.size() == 3; });
    EXPECT_EQ(seen.size(), 3u);
    seen.clear();
    XRect().forEachCell([&](int x, int y) { seen.push_back({x, y}); return false; });
    EXPECT_TRUE(seen.empty());
}

TEST(MergedRects, NormalFormsInMemberOrder)
{
    struct Case {
        std::vector<XRect> in, out;
    };
    // In the first case the shared columns 5 to 9 become one strip over the full height 0 to 14,
    // with the rest of both squares left and right: 50 + 50 + 75 = 175 cells, the same as 100 +
    // 100 - 25.
    const Case cases[] = {
        {{{0, 0, 9, 9}, {5, 5, 14, 14}}, {{0, 0, 4, 9}, {10, 5, 14, 14}, {5, 0, 9, 14}}},
        {{{0, 0, 4, 4}, {5, 0, 9, 4}}, {{0, 0, 9, 4}}},
        {{{0, 0, 4, 4}, {0, 5, 4, 9}}, {{0, 0, 4, 9}}},
        {{{0, 0, 9, 9}, {3, 3, 5, 5}}, {{0, 0, 9, 9}}},
        {{{0, 0, 0, 5}, {0, 0, 5, 0}}, {{1, 0, 5, 0}, {0, 0, 0, 5}}}, // the flatter piece first
        {{{0, 0, -1, -1}}, {{0, 0, -1, -1}}},                         // one member stays as it is
        {{{2, 2, 3, 3}, {0, 0, -1, -1}}, {{2, 2, 3, 3}}},
        {{{0, 5, 3, 2}, {0, 0, 1, 1}}, {{0, 5, 3, 2}, {0, 0, 1, 1}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        XMergedRects s(c.in);
        s.normalize();
        EXPECT_EQ(s.rects, c.out) << XMergedRects(c.in).toString();
    }
}

TEST(MergedRects, NormalizeKeepsTheUnionDisjointAndStable)
{
    std::mt19937 rng(12345);
    for (int i = 0; i < 400; ++i) {
        std::vector<XRect> in = randomRects(rng, 2 + i % 5, true);
        XMergedRects s(in);
        s.normalize();
        ASSERT_EQ(cellsOf(s.rects), cellsOf(in)) << XMergedRects(in).toString();
        int64_t total = 0;
        for (const XRect& r : s) {
            ASSERT_TRUE(r.isValid());
            total += r.area();
        }
        ASSERT_EQ(size_t(total), cellsOf(in).size()) << "members overlap";
        XMergedRects again(s);
        // Comparing whole sets also fixes the member order, so a second pass may not even reorder.
        again.normalize();
        ASSERT_EQ(again, s) << "normal form is not stable";
    }
}

TEST(MergedRects, SetOperationsMatchCellSets)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        XMergedRects a(randomRects(rng, 3));
        // Members must be disjoint for contains below, because a cell shared by two members counts
        // twice in it.
        a.normalize();
        const XRect r = randomRects(rng, 1)[0];
        const Cells ca = cellsOf(a.rects), cr = cellsOf({r});

        Cells diff = ca;
        for (auto c : cr)
            diff.erase(c);
        XMergedRects removed(a);
        removed.remove(r, true);
        ASSERT_EQ(cellsOf(removed.rects), diff);

        Cells inter;
        for (auto c : ca)
            if (cr.count(c))
                inter.insert(c);
        ASSERT_EQ(cellsOf(a.intersected(r).rects), inter);
        ASSERT_EQ(a.intersects(r), !inter.empty());
        // r is inside when the shared cells are r's own cells. An invalid r has none, so both
        // sides are empty and contains must answer true.
        ASSERT_EQ(a.contains(r), inter == cr);

        XMergedRects other(randomRects(rng, 2));
        Cells uni = ca;
        for (auto c : cellsOf(other.rects))
            uni.insert(c);
        ASSERT_EQ(cellsOf(a.united(other).rects), uni);
    }
}

TEST(MergedRects, QueriesAndEdgeCases)
{
    XMergedRects twice({{0, 0, 1, 1}, {0, 0, 1, 1}});
    EXPECT_FALSE(twice.contains(XRect(0, 0, 1, 1))); // the overlap counts twice before normalising
    twice.normalize();
    EXPECT_TRUE(twice.contains(XRect(0, 0, 1, 1)));
    EXPECT_TRUE(XMergedRects().contains(XRect())); // an invalid rectangle is in every set

    XMergedRects s({{0, 0, 9, 9}, {5, 5, 14, 14}});
    EXPECT_TRUE(s.contains(12, 12));
    EXPECT_FALSE(s.contains(12, 2));
    // anyContains wants a single member that holds the rectangle whole; here x = 12 is past the
    // end of the first member and y = 3 lies before the second.
    EXPECT_FALSE(s.anyContains(XRect(3, 3, 12, 4)));
    EXPECT_TRUE(s.anyContains(XRect(1, 1, 2, 2)));
    EXPECT_EQ(s.boundingRect(), XRect(0, 0, 14, 14));
    EXPECT_EQ(XMergedRects().boundingRect(), XRect());
    EXPECT_TRUE(s.intersects(XMergedRects({{14, 14, 20, 20}})));
    // This rectangle meets the bounding rectangle only in the corner that neither member covers,
    // so a bounding test alone would give the wrong answer.
    EXPECT_FALSE(s.intersects(XMergedRects({{10, 0, 20, 4}})));
    EXPECT_EQ(s.translated(1, 2)[1], XRect(6, 7, 15, 16));

    // removing a rectangle that touches nothing leaves order and overlaps alone
    XMergedRects keep({{0, 0, 9, 9}, {5, 5, 14, 14}});
    keep.remove(XRect(50, 50, 60, 60), true);
    EXPECT_EQ(keep, s);

    // intersected with a set: every pair in order, not normalised
    XMergedRects pairs = s.intersected(XMergedRects({{0, 0, 20, 20}, {0, 0, 20, 20}}));
    EXPECT_EQ(pairs.rects, (std::vector<XRect>{{0, 0, 9, 9}, {0, 0, 9, 9}, {5, 5, 14, 14}, {5, 5, 14, 14}}));

    EXPECT_EQ(XMergedRects({{0, 0, 9, 9}}).toString(0), "{\n    {tl:(0, 0), br:(9, 9)}\n}");
    EXPECT_EQ(XMergedRects().toString(0), "{\n}");
    std::ostringstream os;
    os << XMergedRects({{1, 2, 3, 4}});
    EXPECT_EQ(os.str(), "{\n    {tl:(1, 2), br:(3, 4)}\n}");
}

TEST(MergedRects, ForEachCellSkipsInvalidMembers)
{
    std::vector<std::pair<int, int>> seen;
    XMergedRects({{0, 0, 0, 1}, {0, 0, -1, -1}, {5, 5, 5, 5}}).forEachCell([&](int x, int y) {
        seen.push_back({x, y});
        return false;
    });
    // The members are walked in order, and the middle one has no cells to visit.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {5, 5}}));

    seen.clear();
    XMergedRects({{0, 0, 0, 1}, {5, 5, 5, 5}}).forEachCell([&](int x, int y) {
        seen.push_back({x, y});
        return true; // the first answer of true ends the whole walk
    });
    EXPECT_EQ(seen.size(), 1u);
}
