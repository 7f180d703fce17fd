// The range index: where references are stored, queries, bounds and the
// O(1) maintenance of a node that many formulas name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "XCellRange.h"
#include "XCellRangeTree.h"
#include "XException.h"
#include "test_seed.h"

using namespace huge;

namespace {

XCellRange rangeOf(const std::string& text)
{
    XCellRange r;
    EXPECT_TRUE(r.ref.parse(text)) << text;
    return r;
}

// The nodes holding the reference, with their depth below the root.
void holders(const XCellRangeTreeNode* node, const XCellRange* r, int depth,
             std::vector<std::pair<xstd::XRect, int>>& out)
{
    if (node->holds(r))
        out.emplace_back(node->rect(), depth);
    for (int q = 0; q < 4; ++q) {
        if (node->child(q))
            holders(node->child(q), r, depth + 1, out);
    }
}

std::vector<std::pair<xstd::XRect, int>> holdersOf(const XCellRangeTree& tree, const XCellRange& r)
{
    std::vector<std::pair<xstd::XRect, int>> out;
    holders(tree.root(), &r, 0, out);
    return out;
}

void insert(XCellRangeTree& tree, XCellRange& r)
{
    const xstd::XRect part = r.ref.toRect().intersected(tree.rect());
    if (part.isValid())
        tree.root()->insert(part, &r);
}

void remove(XCellRangeTree& tree, XCellRange& r)
{
    const xstd::XRect part = r.ref.toRect().intersected(tree.rect());
    if (part.isValid())
        tree.root()->remove(part, &r);
}

}  // namespace

TEST(CellRangeTree, WhereReferencesAreStored)
{
    XCellRangeTree tree(xstd::XRect(0, 0, 1024, 256), 4);
    XCellRange a1 = rangeOf("A1");
    insert(tree, a1);
    const auto h = holdersOf(tree, a1);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].first, xstd::XRect(0, 0, 8, 2));
    EXPECT_EQ(h[0].second, 7);
    EXPECT_EQ(tree.getRanges(xstd::XRect(0, 0, 0, 0)), std::vector<XCellRange*>{&a1});

    XCellRange corner = rangeOf("IW1025");  // the cell (1024, 256)
    insert(tree, corner);
    ASSERT_EQ(holdersOf(tree, corner).size(), 1u);
    EXPECT_EQ(holdersOf(tree, corner)[0].first, xstd::XRect(1009, 253, 1024, 256));
    EXPECT_EQ(holdersOf(tree, corner)[0].second, 6);

    XCellRange all = rangeOf("A1:IW1025");
    insert(tree, all);
    ASSERT_EQ(holdersOf(tree, all).size(), 1u);
    EXPECT_EQ(holdersOf(tree, all)[0].second, 0);
    for (const xstd::XRect& q : {xstd::XRect(500, 100, 500, 100), xstd::XRect(0, 0, 1024, 256)}) {
        std::vector<XCellRange*> found = tree.getRanges(q);
        EXPECT_NE(std::find(found.begin(), found.end(), &all), found.end());
    }
    std::vector<XCellRange*> every = tree.getRanges(tree.rect());
    std::sort(every.begin(), every.end());
    every.erase(std::unique(every.begin(), every.end()), every.end());
    EXPECT_EQ(every.size(), 3u);
}

TEST(CellRangeTree, InsertTwiceRemoveOnceAndBounds)
{
    XCellRangeTree tree(xstd::XRect(0, 0, 1024, 256), 4);
    XCellRange box = rangeOf("A1:B2");
    insert(tree, box);
    insert(tree, box);
    EXPECT_EQ(tree.getRanges(xstd::XRect(1, 1, 1, 1)).size(), 1u);
    remove(tree, box);
    EXPECT_TRUE(tree.getAllRanges().empty());
    EXPECT_TRUE(tree.root()->isEmpty());  // the nodes made for it are gone

    try {
        tree.getRanges(xstd::XRect(0, 0, 2000, 0));
        ADD_FAILURE() << "out of bound query answered";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess(), "Rect is out of bound");
        EXPECT_EQ(e.getExtendString("nodeRect"), xstd::XRect(0, 0, 1024, 256).toString());
    }
    EXPECT_THROW(XCellRangeTree(xstd::XRect(), 4), xstd::XExceptionItems);

    // Partly outside: stored for its inside part; wholly outside: not at all.
    XCellRange across = rangeOf("IV1:IZ1");
    XCellRange outside = rangeOf("JA1:JB2");
    insert(tree, across);
    insert(tree, outside);
    EXPECT_EQ(tree.getRanges(xstd::XRect(0, 256, 0, 256)).size(), 1u);
    EXPECT_EQ(tree.getAllRanges().size(), holdersOf(tree, across).size());
}

TEST(CellRangeTree, LeafShapes)
{
    // Narrow in one direction and at most 16 long in the other: a leaf.
    EXPECT_TRUE(XCellRangeTreeNode(xstd::XRect(0, 0, 15, 2), 4).isLeaf());
    EXPECT_TRUE(XCellRangeTreeNode(xstd::XRect(0, 0, 0, 9), 4).isLeaf());
    EXPECT_FALSE(XCellRangeTreeNode(xstd::XRect(0, 0, 4, 4), 4).isLeaf());
    // Longer narrow nodes split along their length only.
    XCellRangeTreeNode tall(xstd::XRect(0, 0, 99, 2), 4);
    EXPECT_FALSE(tall.isLeaf());
    EXPECT_EQ(tall.quadrant(0), xstd::XRect(0, 0, 49, 2));
    EXPECT_EQ(tall.quadrant(2), xstd::XRect(50, 0, 99, 2));
    EXPECT_FALSE(tall.quadrant(1).isValid());
    EXPECT_FALSE(tall.quadrant(3).isValid());
}

TEST(CellRangeTree, AHotNodeHoldsManyReferences)
{
    // 100,000 formulas naming $A$1 share one leaf; adding and removing them
    // one by one stays cheap, and queries of the neighbours do not read them.
    XCellRangeTree tree(xstd::XRect(0, 0, 1024, 256), 4);
    std::vector<XCellRange> refs(100000, rangeOf("$A$1"));
    XCellRange neighbour = rangeOf("B2");
    for (XCellRange& r : refs)
        insert(tree, r);
    insert(tree, neighbour);
    EXPECT_EQ(tree.getRanges(0, 0).size(), refs.size());
    EXPECT_EQ(tree.getRanges(1, 1), std::vector<XCellRange*>{&neighbour});
    for (size_t i = 0; i < refs.size(); i += 2)
        remove(tree, refs[i]);
    EXPECT_EQ(tree.getRanges(0, 0).size(), refs.size() / 2);
    for (size_t i = 1; i < refs.size(); i += 2)
        remove(tree, refs[i]);
    remove(tree, neighbour);
    EXPECT_TRUE(tree.root()->isEmpty());
}

namespace {

// Every node depth first: its rectangle, its own references in order, and
// which children it has.
void dump(const XCellRangeTreeNode* node, std::string& out)
{
    std::vector<XCellRange*> all;
    node->collectAll(all);
    out += node->rect().toString() + ":";
    for (size_t i = 0; i < node->rangeCount(); ++i)
        out += " " + std::to_string(reinterpret_cast<uintptr_t>(all[i]) % 1000003);
    out += "\n";
    for (int q = 0; q < 4; ++q) {
        out += node->child(q) ? "+" : "-";
        if (node->child(q))
            dump(node->child(q), out);
    }
}

std::string dump(const XCellRangeTree& tree)
{
    std::string out;
    dump(tree.root(), out);
    return out;
}

// Random cell references with corners in the first `rows` rows and `cols`
// columns: a quarter of them ranges reaching up to `spanRows` rows and
// `spanCols` columns further, a quarter naming one cell near the top left
// (a node past the small vector), the rest one cell each.
std::vector<XCellRange> randomCellRefs(std::mt19937_64& rng, int count, int rows, int cols, int spanRows,
                                       int spanCols)
{
    auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<uint64_t>(n)); };
    const int32_t hotCol = std::min(5, cols - 1);
    std::vector<XCellRange> refs(static_cast<size_t>(count));
    for (XCellRange& r : refs) {
        const int32_t row = pick(rows), col = pick(cols);
        switch (pick(4)) {
        case 0: r.ref.setCorners(row, col, row + pick(spanRows), col + pick(spanCols)); break;
        case 1: r.ref.setCorners(5, hotCol, 5, hotCol); break;
        default: r.ref.setCorners(row, col, row, col); break;
        }
        r.ref.from.setKind(CRK_CELL);
        r.ref.to.setKind(CRK_CELL);
    }
    return refs;
}

}  // namespace

TEST(CellRangeTree, ARebuildInPlaceEndsAsAFreshTree)
{
    // Cells, ranges, ranges reaching past the rectangle and a node that many
    // references name (its set grows past the small vector); then another
    // set, fewer and elsewhere: the nodes left empty go.
    const uint64_t seed = testseed::testSeed("range tree rebuilt in place");
    std::mt19937_64 rng(seed);
    auto randomRefs = [&rng](int count, int rows) { return randomCellRefs(rng, count, rows, 300, 40, 9); };
    const xstd::XRect area(0, 0, 1024, 256);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        std::vector<XCellRange> before = randomRefs(3000, 1100), after = randomRefs(round == 3 ? 0 : 800, 300);
        XCellRangeTree reused(area, 4), fresh(area, 4);
        for (XCellRange& r : before)
            insert(reused, r);
        reused.clearRanges();
        XCellRangeTreeNode* hint = nullptr;
        for (XCellRange& r : after) {
            const xstd::XRect part = r.ref.toRect().intersected(area);
            if (part.isValid())
                reused.insertNew(part, &r, hint);
            insert(fresh, r);
        }
        reused.prune();
        EXPECT_EQ(dump(reused), dump(fresh));
        EXPECT_EQ(reused.root()->isEmpty(), after.empty());
    }
}

TEST(CellRangeTree, PointQueriesAlongAPathAnswerAsFromTheRoot)
{
    // A walk asks for cell after cell and starts again from the root only
    // when it leaves the last path. Over sparse and dense parts, ranges
    // stored above the leaves, a node past the small vector, and a tall
    // narrow index, the answers (in order) are those of a query from the
    // root, whether the next cell is a neighbour or anywhere.
    const uint64_t seed = testseed::testSeed("range tree point path");
    std::mt19937_64 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<uint64_t>(n)); };
    for (const xstd::XRect& area : {xstd::XRect(0, 0, 1024, 256), xstd::XRect(0, 0, 10239, 3)}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " area " + area.toString());
        const int32_t rows = area.x2 + 1, cols = area.y2 + 1;
        // The lower rows stay sparse.
        std::vector<XCellRange> refs = randomCellRefs(rng, 4000, rows / 4, cols, 300, 40);
        XCellRangeTree tree(area, 4);
        for (XCellRange& r : refs)
            insert(tree, r);
        XCellRangeTreeNode::PointPath path;
        int32_t row = 0, col = 0;
        for (int i = 0; i < 20000; ++i) {
            switch (pick(4)) {
            case 0: row = pick(rows), col = pick(cols); break;
            case 1: row = std::min(row + 1, area.x2); break;
            case 2: col = std::min(col + 1, area.y2); break;
            default: row = std::max(row - pick(3), 0), col = std::max(col - pick(3), 0); break;
            }
            std::vector<XCellRange*> along;
            tree.root()->getRanges(row, col, along, path);
            ASSERT_EQ(along, tree.getRanges(row, col)) << "row " << row << " col " << col;
        }
        // Row by row, as a walk over a page meets its cells: each leaf is
        // met again a row later, where its references are kept by cell.
        for (int32_t r = 0; r < std::min(rows, 96); ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                std::vector<XCellRange*> along;
                tree.root()->getRanges(r, c, along, path);
                ASSERT_EQ(along, tree.getRanges(r, c)) << "row " << r << " col " << c;
            }
        }
    }
}
