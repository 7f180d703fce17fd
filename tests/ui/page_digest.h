#pragma once
// A digest of what a page file keeps of a table, and of what a page file
// holds: every cell's position, text (as the file writes it, with its
// references' broken marks) and style bytes, in position order; values are
// calculated again when a file is read, so they are left out, and so are
// cells that hold neither text nor style. A page file written from a table
// has the table's digest. Shared by the kill driver
// (tests/tools/cache_kill_driver.cpp) and the test that reads what its
// kills left (test_cachekills.cpp).
//
// The file is compared as written, not as a window shows it once read: the
// reader shares one script among the cells whose formulas compile alike,
// with the text of the first it reads, so cells that showed one formula
// spelt two ways (a formula committed as written otherwise, and cells moved
// since) come back spelt one way.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "XCell.h"
#include "XCellBlob.h"
#include "XCellRef.h"
#include "XCellTable.h"
#include "XDocumentForm.h"

namespace pagedigest {

// A cell's part of the digest, by position.
using Cells = std::map<std::pair<int32_t, int32_t>, std::string>;

inline void add(Cells& cells, const huge::XCellBlob& b)
{
    if (b.text.empty() && b.style.empty())
        return;
    std::string marks;
    for (const huge::XCellRangeRef& r : b.refs)
        marks += std::to_string(r.refErrors) + ",";
    std::string style;
    char hex[3];
    for (unsigned char byte : b.style) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        style += hex;
    }
    cells[{b.row, b.col}] = b.text + " | " + marks + " | " + style;
}

inline Cells cellsOf(const huge::XCellTable& table)
{
    Cells cells;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol),
                     [&](const huge::XCell* c) { add(cells, c->toBlob(false)); });
    return cells;
}

// The cells of a page file, read by the engine's checked readers; raises
// what they raise for a damaged file.
inline Cells cellsOf(const std::vector<uint8_t>& file)
{
    Cells cells;
    const huge::XDocumentForm::Blocks blocks = huge::XDocumentForm::split(file.data(), file.size());
    const std::vector<uint8_t>& t = blocks.table;
    // The table's form: a header of seven i32, then each blob after its length.
    for (size_t at = 28; at + 4 <= t.size();) {
        const size_t n = t[at] | t[at + 1] << 8 | t[at + 2] << 16 | size_t(t[at + 3]) << 24;
        add(cells, huge::XCellBlob::read(t.data() + at + 4, std::min(n, t.size() - at - 4)));
        at += 4 + n;
    }
    return cells;
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
inline std::string of(const Cells& cells)
{
    uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const auto& [at, cell] : cells) {
        const int32_t pos[2] = {at.first, at.second};
        const uint64_t size = cell.size();
        mix(pos, sizeof pos);
        mix(&size, sizeof size);
        mix(cell.data(), cell.size());
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

inline std::string of(const huge::XCellTable& table) { return of(cellsOf(table)); }

// The same as text, a line a cell ("<name> | <text> | <broken marks> |
// <style bytes in hex>"), for a look at what two digests disagree on.
inline std::string lines(const Cells& cells)
{
    std::string out;
    for (const auto& [at, cell] : cells)
        out += huge::XCellRef(at.first, at.second).toString(false) + " | " + cell + "\n";
    return out;
}

} // namespace pagedigest
