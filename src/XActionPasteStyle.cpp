/*
 * Turns a paste of styles into a destination fixed at construction and a private set of cloned
 * records. The constructor makes the destination disjoint, then lets grown enlarge a single cell,
 * so the base class already holds the full area when do_ saves the old records and pastes.
 */
#include "XActionPasteStyle.h"

#include <algorithm>

#include "XCellExtend.h"
#include "XCellRef.h"
#include "XCellTable.h"

XActionPasteStyle::XActionPasteStyle(const XStyleTarget& target, const xstd::XMergedRects& dest,
                                     const xstd::XMergedRects& src, const huge::XCellExtendMap& records)
    : XStyleAction(target, grown(disjoint(dest), src)), m_srcRects(src)
{
    for (const auto& entry : records)
        if (entry.second)
            m_srcExtends[entry.first] = entry.second->clone();
}

XActionPasteStyle::~XActionPasteStyle() { clearExtends(m_srcExtends); }

xstd::XMergedRects XActionPasteStyle::grown(const xstd::XMergedRects& dest, const xstd::XMergedRects& src)
{
    if (dest.size() != 1 || dest[0].area() != 1)
        return dest;
    const xstd::XRect s = src.boundingRect();
    if (s.isInvalid())
        return dest;
    // x counts rows and y columns: a source over rows 2 to 4 pasted at row 10 ends at 10 + 4 - 2 =
    // 12.
    xstd::XRect d = dest[0];
    // Held inside the grid near its last row or column.
    d.x2 = static_cast<int32_t>(std::min<int64_t>(int64_t(d.x1) + s.x2 - s.x1, huge::XCellRef::kMaxRow));
    d.y2 = static_cast<int32_t>(std::min<int64_t>(int64_t(d.y1) + s.y2 - s.y1, huge::XCellRef::kMaxCol));
    return xstd::XMergedRects(std::vector<xstd::XRect>{d});
}

XActionPasteStyle& XActionPasteStyle::do_()
{
    if (!m_table || rects.empty() || m_srcRects.empty())
        return *this;
    saveRecords();
    m_table->pasteExtends(rects, m_srcExtends, m_srcRects, xstd::XOptions(huge::CO_COPY));
    return *this;
}
