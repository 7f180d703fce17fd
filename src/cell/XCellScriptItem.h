#pragma once
// huge::XCellScriptItem: one compiled cell script kept in a table's pool.
//
// Every cell whose text compiles to the same bytecode (the same formula
// relative to its cell) shares one item: one program, one text and one map
// of relative references. Cells hold it through counted handles
// (XCellScriptRef). The bytecode, key, row and column never change; the
// pool's acquire can replace the text and the references (and drops the
// snapshot of the old ones).
//
// An item lives while a handle holds it. When its pool is cleared (or
// destroyed) the item leaves the pool but stays alive for the handles that
// still hold it, which then free it themselves; so a handle never reaches a
// freed item or a freed pool.

#include <cstdint>
#include <memory>
#include <vector>

#include "XCellRangeRef.h"
#include "XHash.h"
#include "XString.h"

namespace huge {

class XCellScriptPool;
class XScriptDecoded;

class XCellScriptItem
{
public:
    XCellScriptItem(XCellScriptPool* pool, int32_t row, int32_t col, const xstd::XString& text,
                    std::vector<uint8_t>&& bytecode, XCellRangeRefMap&& refs);
    XCellScriptItem(const XCellScriptItem&) = delete;
    XCellScriptItem& operator=(const XCellScriptItem&) = delete;
    ~XCellScriptItem();

    XCellScriptPool* pool;  // null once the item left its pool
    int32_t row;
    int32_t col;
    xstd::XString text;
    // Shared with the runs and the closures made by them, so a run never
    // copies the program.
    std::shared_ptr<const std::vector<uint8_t>> program;
    XCellRangeRefMap ranges;
    uint32_t count = 0;
    // Instructions the interpreter decoded, kept for the next run.
    std::shared_ptr<XScriptDecoded> decoded;

    const std::vector<uint8_t>& bytecode() const { return *program; }
    // The digest of the bytecode that names the item in dumps
    // (XCellScriptPool::keyOf), worked out when first asked.
    const xstd::h160& key() const;
    // The key's hex text, ":" and the count.
    xstd::XString toString() const;
    // A u16 count, then per reference in id order a u32 length 27 and its
    // 27-byte stored form.
    std::vector<uint8_t> rangesToVector() const;

    // The text and references as they stand, for a value that writes its
    // text later from them (a failed cell's error, XCellVarError): shared by
    // every such value while the item keeps them. Made when first asked;
    // the pool drops it when it gives the item another text.
    struct Snapshot
    {
        xstd::XString text;
        XCellRangeRefMap ranges;
    };
    const std::shared_ptr<const Snapshot>& snapshot() const;
    void dropSnapshot() { m_snapshot.reset(); }

private:
    mutable std::unique_ptr<xstd::h160> m_key;
    mutable std::shared_ptr<const Snapshot> m_snapshot;
};

}  // namespace huge
