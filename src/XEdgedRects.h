#pragma once
// XEdgedRects: rectangles of cells that answer, for any cell, on which of
// their edges it lies. The grid keeps the rectangles of the current cell's
// references in one and asks it for every cell it paints.
//
// A rectangle may cover the whole sheet, so nothing is worked out over the
// rectangles' area: the answers are worked out a tile of cells at a time,
// for the tiles that are asked about (the ones on the screen), from the
// rectangles directly, and kept until the rectangles change. A tile costs
// the number of rectangles plus its own cells, whatever their size.
// It lives on the window's thread: edgesAt fills the tiles of a const object.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "XRect.h"

// The edges of one cell: first row, first column, last row, last column of
// some rectangle; count is non-zero when the cell lies in any.
struct XCellEdges
{
    uint8_t onTop = 0;
    uint8_t onLeft = 0;
    uint8_t onBottom = 0;
    uint8_t onRight = 0;
    uint32_t count = 0;

    XCellEdges& operator|=(const XCellEdges& o)
    {
        onTop |= o.onTop;
        onLeft |= o.onLeft;
        onBottom |= o.onBottom;
        onRight |= o.onRight;
        count |= o.count;
        return *this;
    }
};

class XEdgedRects
{
public:
    // The cells of one tile: rows by columns.
    static constexpr int kTileRows = 32;
    static constexpr int kTileCols = 16;

    XEdgedRects();
    ~XEdgedRects();

    void clear();
    // Takes the rectangles and forgets the answers worked out so far.
    void assign(const std::vector<xstd::XRect>& rects);
    // All zero for a cell in no rectangle.
    XCellEdges edgesAt(int row, int col) const;
    const std::vector<xstd::XRect>& rects() const { return m_rects; }
    // The cells whose answers are kept: those of the tiles asked about.
    size_t heldCells() const { return m_tiles.size() * size_t(kTileRows * kTileCols); }

private:
    using Tile = std::vector<XCellEdges>;
    const Tile& tile(int64_t tileRow, int64_t tileCol) const;
    Tile buildTile(int64_t tileRow, int64_t tileCol) const;

    std::vector<xstd::XRect> m_rects;
    mutable std::unordered_map<uint64_t, Tile> m_tiles;
};
