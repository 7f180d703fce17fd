#pragma once
// Shared by the cell harnesses: a page's table with a stored style
// prototype, and a stop for findings that are no crash.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "XCellExtend.h"
#include "XCellTable.h"

namespace fuzzcell {

// A style record that reads any bytes: its first four, when there are.
struct Style : huge::XCellExtend
{
    std::vector<unsigned char> bytes;
    huge::XCellExtend* clone() const override { return new Style(*this); }
    huge::XCellExtend& assign(const huge::XCellExtend& other) override
    {
        *this = static_cast<const Style&>(other);
        return *this;
    }
    std::vector<unsigned char> toVector() const override { return bytes; }
    huge::XCellExtend& fromVector(const std::vector<unsigned char>& data) override
    {
        bytes.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(4, data.size())));
        return *this;
    }
};

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzzcell
