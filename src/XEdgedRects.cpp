#include "XEdgedRects.h"

#include <algorithm>

namespace {

// Tiles kept at most; past it the kept ones are forgotten (a long scroll
// through a marked column would otherwise keep every tile it passed).
constexpr size_t kMaxTiles = 256;

// The tile holding a coordinate, rounded down also below 0 (the rectangle of
// a lost reference may lie off the sheet's top or left).
int64_t tileOf(int64_t v, int64_t size) { return v >= 0 ? v / size : -((-v + size - 1) / size); }

uint64_t tileKey(int64_t tileRow, int64_t tileCol)
{
    return uint64_t(uint32_t(int32_t(tileRow))) << 32 | uint32_t(int32_t(tileCol));
}

} // namespace

XEdgedRects::XEdgedRects() = default;
XEdgedRects::~XEdgedRects() = default;

void XEdgedRects::clear()
{
    m_rects.clear();
    m_tiles.clear();
}

void XEdgedRects::assign(const std::vector<xstd::XRect>& rects)
{
    if (&rects != &m_rects)
        m_rects = rects;
    m_tiles.clear();
}

XCellEdges XEdgedRects::edgesAt(int row, int col) const
{
    if (m_rects.empty())
        return XCellEdges();
    const int64_t tr = tileOf(row, kTileRows), tc = tileOf(col, kTileCols);
    const Tile& t = tile(tr, tc);
    return t[size_t((row - tr * kTileRows) * kTileCols + (col - tc * kTileCols))];
}

const XEdgedRects::Tile& XEdgedRects::tile(int64_t tileRow, int64_t tileCol) const
{
    const uint64_t key = tileKey(tileRow, tileCol);
    auto it = m_tiles.find(key);
    if (it != m_tiles.end())
        return it->second;
    if (m_tiles.size() >= kMaxTiles)
        m_tiles.clear();
    return m_tiles.emplace(key, buildTile(tileRow, tileCol)).first->second;
}

// Each rectangle adds its part inside the tile to running counts, at the
// corners of that part only: the cover over rows and columns, a top or
// bottom edge along its row, a left or right edge down its column (an edge
// only where the rectangle's own edge lies in the tile). Summing the counts
// up then gives every cell's answer, so that a rectangle of the whole sheet
// costs no more than one of a single cell.
XEdgedRects::Tile XEdgedRects::buildTile(int64_t tileRow, int64_t tileCol) const
{
    constexpr int R = kTileRows, C = kTileCols, W = C + 1;
    const int64_t r0 = tileRow * R, c0 = tileCol * C;
    std::vector<int32_t> cover((R + 1) * W), top((R + 1) * W), bottom((R + 1) * W), left((R + 1) * W),
        right((R + 1) * W);
    const auto at = [](int64_t i, int64_t j) { return size_t(i * W + j); };
    for (const xstd::XRect& r : m_rects) {
        if (r.isInvalid())
            continue;
        const int64_t x1 = std::max<int64_t>(r.x1, r0), x2 = std::min<int64_t>(r.x2, r0 + R - 1);
        const int64_t y1 = std::max<int64_t>(r.y1, c0), y2 = std::min<int64_t>(r.y2, c0 + C - 1);
        if (x1 > x2 || y1 > y2)
            continue;
        const int64_t a = x1 - r0, c = x2 - r0, b = y1 - c0, d = y2 - c0;
        ++cover[at(a, b)];
        --cover[at(a, d + 1)];
        --cover[at(c + 1, b)];
        ++cover[at(c + 1, d + 1)];
        if (r.x1 == x1) {
            ++top[at(a, b)];
            --top[at(a, d + 1)];
        }
        if (r.x2 == x2) {
            ++bottom[at(c, b)];
            --bottom[at(c, d + 1)];
        }
        if (r.y1 == y1) {
            ++left[at(a, b)];
            --left[at(c + 1, b)];
        }
        if (r.y2 == y2) {
            ++right[at(a, d)];
            --right[at(c + 1, d)];
        }
    }
    for (int i = 0; i <= R; ++i)
        for (int j = 0; j <= C; ++j) {
            if (j > 0) {
                cover[at(i, j)] += cover[at(i, j - 1)];
                top[at(i, j)] += top[at(i, j - 1)];
                bottom[at(i, j)] += bottom[at(i, j - 1)];
            }
            if (i > 0) {
                left[at(i, j)] += left[at(i - 1, j)];
                right[at(i, j)] += right[at(i - 1, j)];
            }
        }
    // The cover's sums along rows are done; now down the columns.
    for (int i = 1; i <= R; ++i)
        for (int j = 0; j <= C; ++j)
            cover[at(i, j)] += cover[at(i - 1, j)];
    Tile tile(size_t(R * C));
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j) {
            XCellEdges& e = tile[size_t(i * C + j)];
            e.onTop = top[at(i, j)] > 0;
            e.onLeft = left[at(i, j)] > 0;
            e.onBottom = bottom[at(i, j)] > 0;
            e.onRight = right[at(i, j)] > 0;
            e.count = cover[at(i, j)] > 0;
        }
    return tile;
}
