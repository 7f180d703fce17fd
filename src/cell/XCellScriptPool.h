#pragma once
// huge::XCellScriptPool: a table's compiled cell scripts, one item per
// distinct bytecode, found by the hash160 of the bytecode.
//
// Invariants: every item is in both containers, under its own key in the
// map; no two items have the same key; an item's count is the number of
// handles holding it; the shape index holds only items of the pool.

#include <map>
#include <set>
#include <vector>

#include "XCellScriptItem.h"
#include "XCellScriptRef.h"
#include "XCellScriptShapes.h"

namespace huge {

class XCellScriptPool
{
public:
    typedef std::set<XCellScriptItem*> ScriptSet;
    typedef std::map<xstd::h160, XCellScriptItem*> ScriptHashSet;

    XCellScriptPool() = default;
    XCellScriptPool(const XCellScriptPool&) = delete;
    XCellScriptPool& operator=(const XCellScriptPool&) = delete;
    ~XCellScriptPool() { clear(); }

    static xstd::h160 keyOf(const std::vector<uint8_t>& bytecode);

    // The item for the bytecode into the (empty) handle: an existing one
    // unchanged (share) or with the given text and references (acquire);
    // otherwise a new item made from the arguments.
    void share(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
               const std::vector<uint8_t>& bytecode, const XCellRangeRefMap& refs);
    void acquire(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                 const std::vector<uint8_t>& bytecode, const XCellRangeRefMap& refs);
    // Gives back one count of the handle's item (the handle stays as it is);
    // the last count removes and frees the item. False when the pool does
    // not hold the item.
    bool release(XCellScriptRef& ref);
    bool contains(const std::vector<uint8_t>& bytecode) const;
    // The item that the text (without its "=") would compile to at (row,
    // col), found without compiling it; null when the pool cannot tell.
    XCellScriptItem* findCompiled(const std::string& text, int32_t row, int32_t col) const
    {
        return m_shapes.find(text, row, col);
    }
    // The item under the key with one more count, or null.
    void find(XCellScriptRef& out, const xstd::h160& key);
    // Empties the pool; items still held by handles leave it and are freed
    // by their last handle.
    void clear();

    size_t size() const { return m_items.size(); }
    const ScriptSet& items() const { return m_items; }
    const ScriptHashSet& keys() const { return m_keys; }

    // "ScriptSet:{" ... "}" and "ScriptHashSet:{" ... "}", indented.
    xstd::XString toString(int indent) const;

private:
    XCellScriptItem* lookup(const std::vector<uint8_t>& bytecode, xstd::h160& key) const;
    XCellScriptItem* make(int32_t row, int32_t col, const xstd::XString& text, const std::vector<uint8_t>& bytecode,
                          const XCellRangeRefMap& refs);

    ScriptSet m_items;
    ScriptHashSet m_keys;
    XCellScriptShapes m_shapes;
};

}  // namespace huge
