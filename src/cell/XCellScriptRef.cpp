/*
 * Keeps an item's count equal to the number of handles on it. Freeing goes through the pool while
 * the item has one, and is done here once the pool has let it go.
 */
#include "XCellScriptRef.h"

#include "XCellScriptItem.h"
#include "XCellScriptPool.h"

namespace huge {

XCellScriptRef::XCellScriptRef(const XCellScriptRef& other) { hold(other.m_item); }

XCellScriptRef& XCellScriptRef::operator=(const XCellScriptRef& other)
{
    // Handles on the same item are left alone; releasing first could free the item about to be
    // held.
    if (other.m_item != m_item) {
        XCellScriptItem* item = other.m_item;
        release();
        hold(item);
    }
    return *this;
}

XCellScriptRef& XCellScriptRef::operator=(XCellScriptRef&& other) noexcept
{
    if (this != &other) {
        release();
        m_item = other.m_item;
        other.m_item = nullptr;
    }
    return *this;
}

// Overwrites m_item without giving back its count, so release() has to come first.
void XCellScriptRef::hold(XCellScriptItem* item)
{
    m_item = item;
    if (item)
        ++item->count;
}

void XCellScriptRef::release()
{
    XCellScriptItem* item = m_item;
    if (!item)
        return;
    if (item->pool) {
        item->pool->release(*this);
    } else if (item->count <= 1) {
        delete item;  // it left its pool: the last handle frees it
    } else {
        --item->count;
    }
    // Cleared only now, because the pool's release reads the item from this handle.
    m_item = nullptr;
}

xstd::XString XCellScriptRef::text(const std::vector<XCellRangeRef>& refs, bool showRefErrors) const
{
    if (!m_item)
        return xstd::XString();
    return XCellRangeRef::rewrite(m_item->text, refs, showRefErrors);
}

}  // namespace huge
