#pragma once
// A digest of what a page file keeps of a table: every stored cell's
// position, text and style bytes, in position order (values are calculated
// again when a file is read, so they are left out). Two tables with one
// digest come back alike from a page file. Shared by the kill driver
// (tests/tools/cache_kill_driver.cpp) and the test that reads what its
// kills left (test_cachekills.cpp).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellRef.h"
#include "XCellTable.h"

namespace pagedigest {

// FNV-1a over the bytes, 64 bits: the driver records a digest for every
// state a page passes through, so it must be cheap and never hold cells.
inline void mix(uint64_t& h, const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

inline void mixField(uint64_t& h, const std::string& bytes)
{
    const uint64_t size = bytes.size();
    mix(h, &size, sizeof size);
    mix(h, bytes.data(), bytes.size());
}

// The digest as 16 hexadecimal digits; also the number of cells it covers.
inline std::string of(const huge::XCellTable& table, size_t* cells = nullptr)
{
    uint64_t h = 14695981039346656037ull;
    size_t n = 0;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol), [&](const huge::XCell* c) {
        const std::string text = c->scriptText(true);
        const std::vector<unsigned char> style = c->extend() ? c->extend()->toVector() : std::vector<unsigned char>();
        if (text.empty() && style.empty())
            return;
        const int32_t at[2] = {c->row(), c->col()};
        mix(h, at, sizeof at);
        mixField(h, text);
        mixField(h, std::string(style.begin(), style.end()));
        ++n;
    });
    if (cells)
        *cells = n;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// What the digest covers, as text: a line a cell ("<name> | <text> |
// <style bytes in hex>"), for a look at what two digests disagree on.
inline std::string lines(const huge::XCellTable& table)
{
    std::string out;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol), [&](const huge::XCell* c) {
        const std::string text = c->scriptText(true);
        const std::vector<unsigned char> style = c->extend() ? c->extend()->toVector() : std::vector<unsigned char>();
        if (text.empty() && style.empty())
            return;
        out += std::string(c->name()) + " | " + text + " |";
        char hex[3];
        for (unsigned char b : style) {
            std::snprintf(hex, sizeof hex, "%02x", b);
            out += hex;
        }
        out += "\n";
    });
    return out;
}

} // namespace pagedigest
