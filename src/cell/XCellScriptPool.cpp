/*
 * Keeps one item per distinct bytecode in a hash map whose keys point into the items' own
 * programs. share and acquire both go through findOrMake and then count the handle; release undoes
 * that and frees the item at the last count. The shape index follows each change, and since it
 * files items by their text, an item must leave it before its text is replaced.
 */
#include "XCellScriptPool.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace huge {

bool XCellScriptPool::Bytes::operator==(const Bytes& other) const
{
    // The size test keeps memcmp away from the data pointer of an empty vector, which may be null.
    return size == other.size && (size == 0 || std::memcmp(data, other.data, size) == 0);
}

size_t XCellScriptPool::BytesHash::operator()(const Bytes& b) const
{
    // Eight bytes at a time, each word multiplied in and its high bits
    // folded down: a program of a short formula is a few dozen bytes.
    uint64_t h = 0x9e3779b97f4a7c15ull ^ b.size;
    size_t i = 0;
    for (; i + 8 <= b.size; i += 8) {
        uint64_t w;
        std::memcpy(&w, b.data + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    // The last 0 to 7 bytes go into a zeroed word: 20 bytes make two full words and a tail of 4.
    // The size in the seed tells a short tail from one that ends in real zeros.
    std::memcpy(&tail, b.data + i, b.size - i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ull;
    return static_cast<size_t>(h ^ (h >> 29));
}

xstd::h160 XCellScriptPool::keyOf(const std::vector<uint8_t>& bytecode) { return xstd::hash160(bytecode); }

XCellScriptPool::Bytes XCellScriptPool::bytesOf(const XCellScriptItem& item)
{
    return Bytes{item.bytecode().data(), item.bytecode().size()};
}

XCellScriptItem* XCellScriptPool::lookup(const std::vector<uint8_t>& bytecode) const
{
    auto it = m_items.find(Bytes{bytecode.data(), bytecode.size()});
    return it == m_items.end() ? nullptr : it->second;
}

std::pair<XCellScriptItem*, bool> XCellScriptPool::findOrMake(int32_t row, int32_t col, const xstd::XString& text,
                                                               std::vector<uint8_t>& bytecode, XCellRangeRefMap& refs)
{
    // One emplace both searches and reserves the entry. When the bytecode is already there,
    // neither bytecode nor refs has been moved from, and acquire relies on that to use refs
    // afterwards.
    const auto slot = m_items.emplace(Bytes{bytecode.data(), bytecode.size()}, nullptr);
    if (!slot.second)
        return {slot.first->second, false};
    XCellScriptItem* item = nullptr;
    try {
        item = new XCellScriptItem(this, row, col, text, std::move(bytecode), std::move(refs));
    } catch (...) {
        // Without this the map would keep an entry with a null item, which lookups and clear()
        // would then follow.
        m_items.erase(slot.first);
        throw;
    }
    // The key must stop viewing the caller's vector, which ends with the call. Changing the
    // pointer inside a map key is allowed here because the bytes are equal, so hash and equality
    // stay the same.
    slot.first->first.data = item->bytecode().data();
    slot.first->second = item;
    m_shapes.add(item);
    return {item, true};
}

void XCellScriptPool::share(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                            std::vector<uint8_t> bytecode, XCellRangeRefMap refs)
{
    XCellScriptItem* item = findOrMake(row, col, text, bytecode, refs).first;
    // A new item has count 0 until hold() gives it its first.
    out.release();
    out.hold(item);
}

namespace {

// The text with each reference's span cut out: what every cell holding a
// script shows alike (each writes its own references into the spans).
std::string outsideRefs(const std::string& text, const XCellRangeRefMap& refs)
{
    std::string out = text;
    std::vector<std::pair<int32_t, int16_t>> spans;
    for (const auto& entry : refs)
        spans.emplace_back(entry.second.pos, entry.second.len);
    // From the last span back, so that a cut leaves the earlier positions.
    std::sort(spans.rbegin(), spans.rend());
    for (const auto& [pos, len] : spans) {
        if (pos < 0 || size_t(pos) > out.size())
            continue;
        // Each span becomes a single zero byte whatever its length, so "A1+B2" and "A10+B2"
        // compare equal while "A1 + B2" differs. A negative length counts as 0, and a span past
        // the end is cut to the text.
        out.replace(size_t(pos), std::min(size_t(std::max<int16_t>(len, 0)), out.size() - size_t(pos)), 1, '\0');
    }
    return out;
}

} // namespace

void XCellScriptPool::acquire(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                              std::vector<uint8_t> bytecode, XCellRangeRefMap refs)
{
    const auto found = findOrMake(row, col, text, bytecode, refs);
    XCellScriptItem* item = found.first;
    if (!found.second) {
        if (outsideRefs(item->text, item->ranges) != outsideRefs(text, refs))
            ++m_retexts;
        // remove() finds the bucket from item->text, so it runs before the assignment; add() then
        // files the item under the new text.
        m_shapes.remove(item);
        item->text = text;
        item->ranges = std::move(refs);
        item->dropSnapshot();
        m_shapes.add(item);
    }
    out.release();
    out.hold(item);
}

bool XCellScriptPool::release(XCellScriptRef& ref)
{
    XCellScriptItem* item = ref.item();
    // An item that left the pool (a clear) no longer names it.
    if (!item || item->pool != this)
        return false;
    if (item->count > 1) {
        --item->count;
        return true;
    }
    // The order matters: the index needs the item's text and the map needs its bytecode, so the
    // item is deleted last.
    m_shapes.remove(item);
    m_items.erase(bytesOf(*item));
    delete item;
    return true;
}

bool XCellScriptPool::contains(const std::vector<uint8_t>& bytecode) const { return lookup(bytecode) != nullptr; }

void XCellScriptPool::find(XCellScriptRef& out, const xstd::h160& key)
{
    out.release();
    for (const auto& entry : m_items) {
        if (entry.second->key() == key) {
            out.hold(entry.second);
            return;
        }
    }
}

void XCellScriptPool::clear()
{
    for (const auto& entry : m_items) {
        XCellScriptItem* item = entry.second;
        // An item without handles has nobody left to free it. For the others the null pool makes
        // XCellScriptRef::release() count down by itself.
        if (item->count == 0)
            delete item;
        else
            item->pool = nullptr;
    }
    m_items.clear();
    m_shapes.clear();
}

xstd::XString XCellScriptPool::toString(int indent) const
{
    // A negative indent would turn into a huge size_t.
    const std::string I(static_cast<size_t>(std::max(indent, 0)), ' ');
    const std::string F(4, ' ');
    std::vector<const XCellScriptItem*> items;
    for (const auto& entry : m_items)
        items.push_back(entry.second);
    // The map has no stable order, so sorting by key makes dumps comparable.
    std::sort(items.begin(), items.end(),
              [](const XCellScriptItem* a, const XCellScriptItem* b) { return a->key() < b->key(); });
    std::string out = I + "ScriptSet:{";
    for (const XCellScriptItem* item : items)
        out += "\n" + I + F + item->toString();
    out += "\n" + I + "}\n" + I + "ScriptHashSet:{";
    for (const XCellScriptItem* item : items)
        out += "\n" + I + F + item->key().toHex() + " = " + item->toString();
    out += "\n" + I + "}";
    return out;
}

}  // namespace huge
