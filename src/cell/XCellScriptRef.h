#pragma once
// huge::XCellScriptRef: a cell's counted handle on a pooled compiled script.
// A non-null handle holds one count of its item; copies add one, releases
// take one, and the last release frees the item (through its pool while
// the item is still in one).

#include <vector>

#include "XCellRangeRef.h"
#include "XString.h"

namespace huge {

class XCellScriptItem;

class XCellScriptRef
{
public:
    XCellScriptRef() = default;
    XCellScriptRef(const XCellScriptRef& other);
    XCellScriptRef(XCellScriptRef&& other) noexcept : m_item(other.m_item) { other.m_item = nullptr; }
    ~XCellScriptRef() { release(); }
    XCellScriptRef& operator=(const XCellScriptRef& other);
    XCellScriptRef& operator=(XCellScriptRef&& other) noexcept;

    // Takes an item with one more count (the pool's share and acquire).
    void hold(XCellScriptItem* item);
    void release();

    XCellScriptItem* item() const { return m_item; }
    XCellScriptItem* operator->() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }

    // The item's text with every reference token replaced by the text of
    // the given reference that stands at the same position ("#REF#" for a
    // broken one when asked); empty for a null handle.
    xstd::XString text(const std::vector<XCellRangeRef>& refs, bool showRefErrors) const;

private:
    XCellScriptItem* m_item = nullptr;
};

}  // namespace huge
