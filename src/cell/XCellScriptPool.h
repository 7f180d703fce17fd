#pragma once
// huge::XCellScriptPool: a table's compiled cell scripts, one item per
// distinct bytecode, found by the bytecode itself.
//
// Invariants: every item is in the map under a view of its own bytecode;
// no two items have the same bytecode; an item's count is the number of
// handles holding it; the shape index holds only items of the pool.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "XCellScriptItem.h"
#include "XCellScriptRef.h"
#include "XCellScriptShapes.h"

namespace huge {

class XCellScriptPool
{
public:
    // A view of an item's bytecode: the item's program never changes and
    // outlives its entry. An entry made for a new item first views the
    // bytecode it was looked up with, then the item's equal copy: so a new
    // item costs one search of the map, not two.
    struct Bytes
    {
        mutable const uint8_t* data;
        size_t size;
        bool operator==(const Bytes& other) const;
    };
    struct BytesHash
    {
        size_t operator()(const Bytes& b) const;
    };
    // Hashed, not ordered, and no digest on the way: a document of many
    // distinct formulas adds as many items, each at a small constant cost.
    typedef std::unordered_map<Bytes, XCellScriptItem*, BytesHash> ScriptSet;

    XCellScriptPool() = default;
    XCellScriptPool(const XCellScriptPool&) = delete;
    XCellScriptPool& operator=(const XCellScriptPool&) = delete;
    ~XCellScriptPool() { clear(); }

    // The digest that names an item in dumps (hash160 of the bytecode).
    static xstd::h160 keyOf(const std::vector<uint8_t>& bytecode);

    // The item for the bytecode into the (empty) handle: an existing one
    // unchanged (share) or with the given text and references (acquire);
    // otherwise a new item made from the arguments. The bytecode and the
    // references are taken by value: a caller done with its compiled script
    // moves them in, so a new item copies neither.
    void share(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
               std::vector<uint8_t> bytecode, XCellRangeRefMap refs);
    void acquire(XCellScriptRef& out, int32_t row, int32_t col, const xstd::XString& text,
                 std::vector<uint8_t> bytecode, XCellRangeRefMap refs);
    // How many times acquire gave an item a text that reads otherwise
    // outside its references (the same script written otherwise): every
    // cell holding the item shows the new text, wherever it stands.
    uint64_t retexts() const { return m_retexts; }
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
    // The item whose key (keyOf) it is, with one more count, or null. It
    // looks at every item: for tools, not for the edits.
    void find(XCellScriptRef& out, const xstd::h160& key);
    // Empties the pool; items still held by handles leave it and are freed
    // by their last handle.
    void clear();
    // Room for n items, so that a document of many distinct formulas is
    // read without the map growing (and moving every entry) on the way.
    void reserve(size_t n) { m_items.reserve(n); }

    size_t size() const { return m_items.size(); }
    const ScriptSet& items() const { return m_items; }

    // "ScriptSet:{" ... "}" and "ScriptHashSet:{" ... "}", indented, the
    // items in the order of their keys.
    xstd::XString toString(int indent) const;

private:
    XCellScriptItem* lookup(const std::vector<uint8_t>& bytecode) const;
    // The item of the bytecode, made from the arguments when there is none;
    // whether it was made. A new item takes the bytecode and the references.
    std::pair<XCellScriptItem*, bool> findOrMake(int32_t row, int32_t col, const xstd::XString& text,
                                                 std::vector<uint8_t>& bytecode, XCellRangeRefMap& refs);
    static Bytes bytesOf(const XCellScriptItem& item);

    ScriptSet m_items;
    XCellScriptShapes m_shapes;
    uint64_t m_retexts = 0;
};

}  // namespace huge
