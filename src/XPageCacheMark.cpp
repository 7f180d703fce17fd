/*
 * Numbers the undo steps of a page and compares that count with the one its cache file holds.
 * rowsChangedBy turns a step into row spans, edited stores them under the step's number, and
 * changedRowsSince hands back those after a count the caller noted. written moves the held count
 * forward, so the page stays stale only if steps came meanwhile.
 */
#include "XPageCacheMark.h"

#include <typeinfo>

#include "XCellActionCopyRect.h"
#include "XCellActionDelValues.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetText.h"
#include "XCellActionSetTexts.h"
#include "XCellRef.h"
#include "XStyleAction.h"

bool XPageCacheMark::rowsChangedBy(const xstd::XUndoableAction* action, RowSpans& rows)
{
    using huge::XCellAction;
    // A save marker changes no cell.
    if (action && action->kind == 1)
        return true;
    auto* edit = const_cast<XCellAction*>(dynamic_cast<const XCellAction*>(action));
    if (!edit)
        return false;
    // The exact kinds only: a kind derived from one of them may write more.
    const std::type_info& kind = typeid(*edit);
    xstd::XMergedRects area;
    if (kind == typeid(huge::XCellActionCopyRect))
        area = edit->calcRects(xstd::XUndoableActionType::done); // the destination, whatever the step
    else if (kind == typeid(huge::XCellActionSetText) || kind == typeid(huge::XCellActionSetTexts) ||
             kind == typeid(huge::XCellActionSetDatas) || kind == typeid(huge::XCellActionDelValues) ||
             dynamic_cast<XStyleAction*>(edit))
        area = edit->selectRects(xstd::XUndoableActionType::done);
    else
        return false;
    // Rows 5 to 7 become the span 4 to 8; at the sheet's edges the widening stops at row 0 and
    // kMaxRow.
    for (const xstd::XRect& r : area) {
        if (r.isValid())
            rows.emplace_back(std::max(r.x1 - 1, 0), std::min(r.x2 + 1, huge::XCellRef::kMaxRow));
    }
    return true;
}

void XPageCacheMark::edited(const RowSpans* rows)
{
    // Asked before the count goes up: afterwards the page would already be stale and the start
    // never set.
    if (!stale())
        m_staleSince = Clock::now();
    ++m_edits;
    if (!rows || rows->size() > kRowSpans) {
        m_spans.clear();
        m_rowsKnownAfter = m_edits;
        return;
    }
    for (const auto& [first, last] : *rows)
        m_spans.push_back(Span{m_edits, first, last});
    // The oldest steps are forgotten whole, never in part.
    while (m_spans.size() > kRowSpans) {
        // If step 7 is dropped, m_rowsKnownAfter becomes 7: a caller that noted 6 gets false, one
        // that noted 7 still gets its rows.
        const uint64_t oldest = m_spans.front().edit;
        while (!m_spans.empty() && m_spans.front().edit == oldest)
            m_spans.pop_front();
        m_rowsKnownAfter = oldest;
    }
}

bool XPageCacheMark::changedRowsSince(uint64_t edits, RowSpans& rows) const
{
    if (edits < m_rowsKnownAfter)
        return false;
    for (auto span = m_spans.rbegin(); span != m_spans.rend() && span->edit > edits; ++span)
        rows.emplace_back(span->first, span->last);
    return true;
}

void XPageCacheMark::setStale(bool stale)
{
    if (stale && !this->stale())
        m_staleSince = Clock::now();
    m_forced = stale;
    if (!stale)
        m_written = m_edits;
}

int64_t XPageCacheMark::staleMs() const
{
    if (!stale())
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_staleSince).count();
}

void XPageCacheMark::written(uint64_t edits, uint64_t serial, Clock::time_point taken)
{
    // An equal count passes, so writing a page made stale by setStale alone still clears m_forced.
    if (edits < m_written)
        return;
    m_written = edits;
    m_writtenSerial = serial;
    m_forced = false;
    // Steps after `edits` came after the form was taken: the oldest of them
    // is no older than that.
    if (stale())
        m_staleSince = taken;
}
