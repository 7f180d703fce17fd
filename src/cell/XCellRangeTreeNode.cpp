#include "XCellRangeTreeNode.h"

#include <algorithm>

#include "XCellRange.h"

namespace huge {

XCellRangeTreeNode::XCellRangeTreeNode(const xstd::XRect& rect, int32_t baseSize)
    : m_rect(rect), m_midRow(static_cast<int32_t>((int64_t(rect.x1) + rect.x2) >> 1)),
      m_midCol(static_cast<int32_t>((int64_t(rect.y1) + rect.y2) >> 1)), m_baseSize(baseSize)
{
    const int64_t rows = rect.isValid() ? int64_t(rect.x2) - rect.x1 + 1 : 0;
    const int64_t cols = rect.isValid() ? int64_t(rect.y2) - rect.y1 + 1 : 0;
    m_isLeaf = cols <= baseSize || rows <= baseSize;
}

XCellRangeTreeNode::~XCellRangeTreeNode() = default;

xstd::XRect XCellRangeTreeNode::quadrant(int q) const
{
    const xstd::XRect& r = m_rect;
    switch (q) {
    case 0: return xstd::XRect(r.x1, r.y1, m_midRow, m_midCol);
    case 1: return xstd::XRect(r.x1, m_midCol + 1, m_midRow, r.y2);
    case 2: return xstd::XRect(m_midRow + 1, r.y1, r.x2, m_midCol);
    default: return xstd::XRect(m_midRow + 1, m_midCol + 1, r.x2, r.y2);
    }
}

XCellRangeTreeNode* XCellRangeTreeNode::child(int q, bool create)
{
    if (!m_children[q] && create)
        m_children[q].reset(new XCellRangeTreeNode(quadrant(q), m_baseSize));
    return m_children[q].get();
}

bool XCellRangeTreeNode::isEmpty() const
{
    if (rangeCount() != 0)
        return false;
    for (const auto& c : m_children) {
        if (c)
            return false;
    }
    return true;
}

size_t XCellRangeTreeNode::rangeCount() const { return m_large ? m_large->size() : m_small.size(); }

bool XCellRangeTreeNode::holds(const XCellRange* range) const
{
    XCellRange* r = const_cast<XCellRange*>(range);
    if (m_large)
        return m_large->count(r) != 0;
    return std::find(m_small.begin(), m_small.end(), r) != m_small.end();
}

bool XCellRangeTreeNode::add(XCellRange* range)
{
    if (m_large)
        return m_large->insert(range).second;
    if (std::find(m_small.begin(), m_small.end(), range) != m_small.end())
        return false;
    m_small.push_back(range);
    if (m_small.size() > kSmall) {
        m_large.reset(new std::unordered_set<XCellRange*>(m_small.begin(), m_small.end()));
        m_small.clear();
        m_small.shrink_to_fit();
    }
    return true;
}

void XCellRangeTreeNode::erase(XCellRange* range)
{
    if (m_large) {
        m_large->erase(range);
        if (m_large->empty())
            m_large.reset();
        return;
    }
    auto it = std::find(m_small.begin(), m_small.end(), range);
    if (it != m_small.end()) {
        *it = m_small.back();
        m_small.pop_back();
    }
}

template <class F>
void XCellRangeTreeNode::eachRange(F&& f) const
{
    if (m_large) {
        for (XCellRange* r : *m_large)
            f(r);
    } else {
        for (XCellRange* r : m_small)
            f(r);
    }
}

void XCellRangeTreeNode::insert(const xstd::XRect& rect, XCellRange* range)
{
    if (rect == m_rect || m_isLeaf) {
        add(range);
        return;
    }
    for (int q = 0; q < 4; ++q) {
        const xstd::XRect part = quadrant(q).intersected(rect);
        if (part.isValid())
            child(q, true)->insert(part, range);
    }
}

void XCellRangeTreeNode::remove(const xstd::XRect& rect, XCellRange* range)
{
    if (rect == m_rect || m_isLeaf) {
        erase(range);
        return;
    }
    for (int q = 0; q < 4; ++q) {
        if (!m_children[q])
            continue;
        const xstd::XRect part = quadrant(q).intersected(rect);
        if (!part.isValid())
            continue;
        m_children[q]->remove(part, range);
        if (m_children[q]->isEmpty())
            m_children[q].reset();
    }
}

void XCellRangeTreeNode::getRanges(const xstd::XRect& rect, std::vector<XCellRange*>& out) const
{
    if (m_isLeaf) {
        eachRange([&](XCellRange* r) {
            if (r->ref.toRect().intersects(rect))
                out.push_back(r);
        });
        return;
    }
    eachRange([&](XCellRange* r) { out.push_back(r); });
    if (rect == m_rect) {
        for (const auto& c : m_children) {
            if (c)
                c->collectAll(out);
        }
        return;
    }
    for (int q = 0; q < 4; ++q) {
        if (!m_children[q])
            continue;
        const xstd::XRect part = quadrant(q).intersected(rect);
        if (part.isValid())
            m_children[q]->getRanges(part, out);
    }
}

void XCellRangeTreeNode::getRanges(int32_t row, int32_t col, std::vector<XCellRange*>& out) const
{
    if (m_isLeaf) {
        eachRange([&](XCellRange* r) {
            if (r->ref.contains(row, col))
                out.push_back(r);
        });
        return;
    }
    eachRange([&](XCellRange* r) { out.push_back(r); });
    for (int q = 0; q < 4; ++q) {
        const xstd::XRect quad = quadrant(q);
        if (m_children[q] && quad.x1 <= row && row <= quad.x2 && quad.y1 <= col && col <= quad.y2)
            m_children[q]->getRanges(row, col, out);
    }
}

void XCellRangeTreeNode::collectAll(std::vector<XCellRange*>& out) const
{
    eachRange([&](XCellRange* r) { out.push_back(r); });
    for (const auto& c : m_children) {
        if (c)
            c->collectAll(out);
    }
}

}  // namespace huge
