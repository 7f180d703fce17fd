#include "XCellSavedRanges.h"

#include <algorithm>
#include <cassert>

#include "XCell.h"
#include "XCellRanges.h"

namespace huge {

namespace {

bool before(const XCellSavedRanges::Owner& a, const XCellSavedRanges::Owner& b)
{
    return a.row != b.row ? a.row < b.row : a.col < b.col;
}

bool samePlace(const XCellSavedRanges::Owner& a, const XCellSavedRanges::Owner& b)
{
    return a.row == b.row && a.col == b.col;
}

}  // namespace

void XCellSavedRanges::save(const XCell* owner) { save(owner->row(), owner->col(), *owner->ranges()); }

void XCellSavedRanges::save(int32_t row, int32_t col, const XCellRanges& list)
{
    const Owner next{row, col, static_cast<uint32_t>(m_records.size()), static_cast<uint32_t>(list.size()),
                     list.flag};
    if (!m_owners.empty() && m_ordered) {
        // The rewriters come by position: a repeat is the last list saved.
        if (samePlace(m_owners.back(), next))
            return;
        m_ordered = before(m_owners.back(), next);
    }
    m_owners.push_back(next);
    for (const XCellRange& r : list)
        m_records.push_back(r.ref);
}

void XCellSavedRanges::reserve(size_t lists, size_t records)
{
    m_owners.reserve(m_owners.size() + lists);
    m_records.reserve(m_records.size() + records);
}

void XCellSavedRanges::clear()
{
    m_owners.clear();
    m_records.clear();
    m_ordered = true;
    m_hasShift = false;
    m_shift = Shift();
    m_shifted.clear();
}

void XCellSavedRanges::setShift(const Shift& shift)
{
    assert(canShift());
    m_shift = shift;
    m_hasShift = true;
}

const std::vector<XCellSavedRanges::Owner>& XCellSavedRanges::owners() const
{
    if (!m_ordered) {
        // Saves of several rewriters: a stable order keeps the first list of
        // each position first, the one saved before any change.
        std::stable_sort(m_owners.begin(), m_owners.end(), before);
        m_owners.erase(std::unique(m_owners.begin(), m_owners.end(), samePlace), m_owners.end());
        m_ordered = true;
    }
    return m_owners;
}

xstd::XMergedRects XCellSavedRanges::positions() const
{
    std::vector<std::pair<int32_t, int32_t>> places;
    places.reserve(owners().size());
    for (const Owner& o : owners())
        places.emplace_back(o.row, o.col);
    return joined(std::move(places));
}

xstd::XMergedRects XCellSavedRanges::joined(std::vector<std::pair<int32_t, int32_t>> places)
{
    std::sort(places.begin(), places.end());
    // Neighbours in a row join into one strip first, so that the
    // normalisation sees a few strips instead of one rect per position.
    xstd::XMergedRects out;
    for (const auto& p : places) {
        if (!out.rects.empty()) {
            xstd::XRect& last = out.rects.back();
            if (last.x1 == p.first && int64_t(last.y2) + 1 >= p.second) {
                last.y2 = std::max(last.y2, p.second);
                continue;
            }
        }
        out.rects.emplace_back(p.first, p.second, p.first, p.second);
    }
    out.normalize();
    return out;
}

}  // namespace huge
