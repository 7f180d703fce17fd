#pragma once
// Property-test helpers for the cell edits: a canonical snapshot of a table
// and random small tables.
//
// The snapshot lists every cell that holds anything, in position order, as
// one line: name, text (broken references as "#REF#"), value text, state,
// style bytes and the reference list (each reference with its id, its
// coordinates and its count of invalidations). Two tables with equal
// snapshots look and behave alike to the user.
//
// Random tables are seeded: the seed is printed, NORIK_TEST_SEED replays it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellExtend.h"
#include "XCellTable.h"
#include "cell_test_util.h"

namespace celltest {

// A style record with stored bytes: its tag (4 bytes) and the number rule.
struct StoredStyle : XCellExtend
{
    int32_t tag;
    explicit StoredStyle(int32_t t = 0) : tag(t) {}
    XCellExtend* clone() const override { return new StoredStyle(*this); }
    XCellExtend& assign(const XCellExtend& other) override
    {
        *this = static_cast<const StoredStyle&>(other);
        return *this;
    }
    std::vector<unsigned char> toVector() const override
    {
        std::vector<unsigned char> out = formatRuleToVector();
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(uint32_t(tag) >> (8 * i)));
        return out;
    }
    XCellExtend& fromVector(const std::vector<unsigned char>& data) override
    {
        if (data.size() < 12)
            return *this;
        formatRuleFromVector(data);
        tag = static_cast<int32_t>(data[8] | data[9] << 8 | data[10] << 16 | uint32_t(data[11]) << 24);
        return *this;
    }
};

inline int storedTag(const XCell* c)
{
    return c && c->extend() ? static_cast<const StoredStyle*>(c->extend())->tag : -1;
}

inline std::string snapshot(const XCellTable& table)
{
    std::vector<XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, XCellRef::kMaxRow, XCellRef::kMaxCol)}));
    std::ostringstream out;
    for (const XCell* c : cells) {
        const bool hasText = c->plainText() != nullptr;
        if (c->isEmpty() && !hasText && c->state() == 0)
            continue;
        out << c->name() << " | " << c->text(true) << " | " << c->valueText() << " | " << c->state() << " |";
        if (c->extend()) {
            for (unsigned char b : c->extend()->toVector())
                out << ' ' << int(b);
        }
        out << " |";
        for (const XCellRangeRef& r : c->rangeRefs())
            out << ' ' << r.id << '=' << r.toString(false) << '/' << r.refErrors;
        out << '\n';
    }
    return out.str();
}

// A seed for one property test: NORIK_TEST_SEED when set, else a fresh one.
inline uint32_t propertySeed(const char* what)
{
    uint32_t seed = std::random_device{}();
    if (const char* env = std::getenv("NORIK_TEST_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    std::printf("[ seed %s ] NORIK_TEST_SEED=%u\n", what, seed);
    return seed;
}

inline xstd::XString cellName(int32_t row, int32_t col) { return XCellRef(row, col).toString(false); }

// Fills rows 0..rows-1, columns 0..cols-1 of the page: numbers, words,
// texts of two words, and formulas over cells placed before them (so no
// cycle) that cannot fail, some cells styled or flagged. The page's table gets a stored
// prototype style so that pasted styles have a record to read into.
inline void fillRandom(Page& p, std::mt19937& rng, int rows = 6, int cols = 5)
{
    p.table.setExtend(new StoredStyle(0));
    static const char* const words[] = {"apple", "pear", "\"two words\"", "\"x\\ty\""};
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (pick(3) == 0)
                continue;
            const xstd::XString name = cellName(r, c);
            const int before = r * cols + c;
            std::string text;
            const int kind = before == 0 ? pick(2) : pick(6);
            if (kind == 0) {
                text = std::to_string(pick(2001) - 1000);
            } else if (kind == 1) {
                text = words[pick(4)];
            } else {
                const int k = pick(before);
                const xstd::XString ref = cellName(k / cols, k % cols);
                // Formulas that cannot fail, whatever their cells hold
                // (texts, error values of references broken by a paste):
                // plain references and counts.
                if (kind == 2)
                    text = ref;
                else if (kind == 3)
                    text = "$" + std::string(ref.substr(0, 1)) + "$" + std::string(ref.substr(1));
                else if (kind == 4 && r > 0)
                    text = "count(A1:" + cellName(r - 1, cols - 1) + ")";
                else if (r > 0)
                    text = "count(" + cellName(0, c) + ":" + cellName(r - 1, c) + ")";
                else
                    text = "count(" + ref + ")";
            }
            p.set(name, text);
            XCell* cell = p.cell(name);
            if (!cell)
                continue;
            if (pick(4) == 0)
                cell->setExtend(new StoredStyle(pick(100) + 1));
            if (pick(5) == 0)
                cell->setState(static_cast<uint16_t>(pick(3) + 1));
        }
    }
}

}  // namespace celltest
