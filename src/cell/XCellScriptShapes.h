#pragma once
// huge::XCellScriptShapes: the pool's index of its scripts by the shape of
// their texts, so that a text can find the script it would compile to
// without being compiled.
//
// A relative formula copied down a column has a different text in every
// cell ("A1 + 1", "A2 + 1", ...) but one compiled script, and compiling is
// most of what opening or filling a large table costs. The shape of a text
// is the text with every word that looks like a cell reference masked
// (its length kept). A script is indexed when the masked words of its text
// are exactly its references, all of them unbroken cell references. A text
// of the same shape then compiles to that script at (row, col) when each of
// the script's references, placed at (row, col), lies inside the table,
// reads back as itself, and is written in the text at the reference's
// place: the text differs from the script's own only inside reference
// words that lex, resolve and encode as the script's references do (no
// other word of the text looks like a reference, so no variable can take
// such a name). Anything else is left to the compiler.
//
// A script whose references are all "$" coordinates has one text wherever
// it is copied; it is not indexed, only remembered as the last item, so
// that a run of cells holding its text finds it, while a column of
// distinct constants ("$A$1 * 1", "$A$1 * 2", ...) adds nothing to the
// index.
//
// Invariants: every indexed item is alive and in the pool; an item is
// indexed under the shape of its current text, at most once; the last item
// found or added qualifies and is an item of the pool (the pool removes an
// item before it frees it).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace huge {

class XCellScriptItem;

class XCellScriptShapes
{
public:
    // The text with each reference-shaped word masked; the masked words'
    // (position, length) pairs go to *words when given.
    static std::string shapeOf(const std::string& text, std::vector<std::pair<size_t, size_t>>* words = nullptr);
    // A hash of shapeOf(text), worked out without building the shape: the
    // index is keyed by it, and a text whose shape nothing shares (a
    // column of distinct constants) costs no allocation to look up. Texts
    // of different shapes may share a key; compilesTo tells them apart.
    static uint64_t shapeKey(const std::string& text);

    // Indexes the item when its text and references qualify.
    void add(XCellScriptItem* item);
    // Takes the item out of the index (before its text changes or it is freed).
    void remove(XCellScriptItem* item);
    void clear()
    {
        m_byShape.clear();
        m_last = nullptr;
    }
    // The indexed item that the text compiles to at (row, col), or null.
    XCellScriptItem* find(const std::string& text, int32_t row, int32_t col) const;

    // Items kept per shape: a shape shared by many relative variants (a
    // reference one, two, three... columns to the left) keeps the latest.
    static constexpr size_t kPerShape = 8;

private:
    static bool qualifies(const XCellScriptItem& item);
    // Some reference of the script has a coordinate without "$".
    static bool moves(const XCellScriptItem& item);
    static bool compilesTo(const XCellScriptItem& item, const std::string& text, int32_t row, int32_t col);

    // The items of a shape, oldest first, kept in the index's own node: a
    // shape nothing else shares costs one allocation.
    struct Bucket
    {
        XCellScriptItem* items[kPerShape];
        uint8_t count = 0;
    };
    std::unordered_map<uint64_t, Bucket> m_byShape;
    // The item the last search found or the last one added, or null.
    mutable XCellScriptItem* m_last = nullptr;
};

}  // namespace huge
