#pragma once
// XEdgedRects: rectangles of cells with a per-cell record of the edges each
// cell lies on, built once when the rectangles change so that painting a
// cell costs one lookup. The grid keeps the rectangles of the current
// cell's references in one.

#include <cstdint>
#include <map>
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
    XEdgedRects();
    ~XEdgedRects();

    void clear();
    void assign(const std::vector<xstd::XRect>& rects);
    void rebuild();
    // All zero for a cell in no rectangle.
    XCellEdges edgesAt(int row, int col) const;
    const std::vector<xstd::XRect>& rects() const { return m_rects; }

private:
    static uint64_t key(int row, int col) { return uint64_t(uint32_t(row)) | uint64_t(uint16_t(col)) << 32; }
    std::vector<xstd::XRect> m_rects;
    std::map<uint64_t, XCellEdges> m_edges;
};
