#include "XCellScriptPool.h"

#include <algorithm>

namespace huge {

xstd::h160 XCellScriptPool::keyOf(const std::vector<uint8_t>& bytecode) { return xstd::hash160(bytecode); }

XCellScriptItem* XCellScriptPool::lookup(const std::vector<uint8_t>& bytecode, xstd::h160& key) const
{
    key = keyOf(bytecode);
    auto it = m_keys.find(key);
    return it == m_keys.end() ? nullptr : it->second;
}

XCellScriptItem* XCellScriptPool::make(int32_t row, int32_t col, const xstd::XString& text,
                                       const std::vector<uint8_t>& bytecode, const XCellRangeRefMap& refs)
{
    auto* item = new XCellScriptItem(this, row, col, text, bytecode, refs);
    m_items.insert(item);
    m_keys.emplace(item->key, item);
    m_shapes.add(item);
    return item;
}

void XCellScriptPool::share(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                            const std::vector<uint8_t>& bytecode, const XCellRangeRefMap& refs)
{
    xstd::h160 key;
    XCellScriptItem* item = lookup(bytecode, key);
    if (!item)
        item = make(row, col, text, bytecode, refs);
    out.release();
    out.hold(item);
}

void XCellScriptPool::acquire(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                              const std::vector<uint8_t>& bytecode, const XCellRangeRefMap& refs)
{
    xstd::h160 key;
    XCellScriptItem* item = lookup(bytecode, key);
    if (item) {
        m_shapes.remove(item);
        item->text = text;
        if (&item->ranges != &refs)
            item->ranges = refs;
        m_shapes.add(item);
    } else {
        item = make(row, col, text, bytecode, refs);
    }
    out.release();
    out.hold(item);
}

bool XCellScriptPool::release(XCellScriptRef& ref)
{
    XCellScriptItem* item = ref.item();
    if (!item || m_items.find(item) == m_items.end())
        return false;
    if (item->count > 1) {
        --item->count;
        return true;
    }
    m_shapes.remove(item);
    m_keys.erase(item->key);
    m_items.erase(item);
    delete item;
    return true;
}

bool XCellScriptPool::contains(const std::vector<uint8_t>& bytecode) const
{
    xstd::h160 key;
    return lookup(bytecode, key) != nullptr;
}

void XCellScriptPool::find(XCellScriptRef& out, const xstd::h160& key)
{
    out.release();
    auto it = m_keys.find(key);
    if (it != m_keys.end())
        out.hold(it->second);
}

void XCellScriptPool::clear()
{
    for (XCellScriptItem* item : m_items) {
        if (item->count == 0)
            delete item;
        else
            item->pool = nullptr;
    }
    m_items.clear();
    m_keys.clear();
    m_shapes.clear();
}

xstd::XString XCellScriptPool::toString(int indent) const
{
    const std::string I(static_cast<size_t>(std::max(indent, 0)), ' ');
    const std::string F(4, ' ');
    std::string out = I + "ScriptSet:{";
    for (const XCellScriptItem* item : m_items)
        out += "\n" + I + F + item->toString();
    out += "\n" + I + "}\n" + I + "ScriptHashSet:{";
    for (const auto& entry : m_keys)
        out += "\n" + I + F + entry.first.toHex() + " = " + entry.second->toString();
    out += "\n" + I + "}";
    return out;
}

}  // namespace huge
