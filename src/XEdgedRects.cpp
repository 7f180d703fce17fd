#include "XEdgedRects.h"

XEdgedRects::XEdgedRects() = default;
XEdgedRects::~XEdgedRects() = default;

void XEdgedRects::clear()
{
    m_rects.clear();
    m_edges.clear();
}

void XEdgedRects::assign(const std::vector<xstd::XRect>& rects)
{
    m_edges.clear();
    if (&rects != &m_rects)
        m_rects = rects;
    rebuild();
}

void XEdgedRects::rebuild()
{
    m_edges.clear();
    for (const xstd::XRect& r : m_rects) {
        for (int64_t row = r.x1; row <= r.x2; ++row)
            for (int64_t col = r.y1; col <= r.y2; ++col) {
                XCellEdges e;
                e.onTop = row == r.x1;
                e.onLeft = col == r.y1;
                e.onBottom = row == r.x2;
                e.onRight = col == r.y2;
                e.count = 1;
                m_edges[key(int(row), int(col))] |= e;
            }
    }
}

XCellEdges XEdgedRects::edgesAt(int row, int col) const
{
    auto it = m_edges.find(key(row, col));
    return it == m_edges.end() ? XCellEdges() : it->second;
}
