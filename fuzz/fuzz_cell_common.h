#pragma once
// Shared by the cell harnesses: a page's table with a stored style
// prototype, the stop of a calculation that runs too long, and a stop for
// findings that are no crash.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "XCancel.h"
#include "XCellExtend.h"
#include "XCellTable.h"
#include "XException.h"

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

// A report of damaged data (the forms' and the blob's own), told apart by
// its message: the words may also stand in a cell text a report quotes.
inline bool isDamage(const xstd::XExceptionItems& e)
{
    const std::string m = e.mess();
    return m.rfind("The table data is damaged", 0) == 0 || m.rfind("The cell data is damaged", 0) == 0;
}

// A cell text may loop for ever, which is no fault: the user stops such a
// calculation (Escape), and so does the harness once a calculation has run
// for its time. arm() starts the time of the next calculation; the stop
// road is exercised instead of a timeout.
class StopAfter
{
public:
    explicit StopAfter(std::chrono::milliseconds budget) : m_budget(budget)
    {
        xstd::XCancel::setHook([this] {
            if (std::chrono::steady_clock::now() > m_deadline)
                xstd::XCancel::request();
        });
        arm();
    }
    ~StopAfter()
    {
        xstd::XCancel::setHook(xstd::XCancel::Hook());
        xstd::XCancel::clear();
    }
    StopAfter(const StopAfter&) = delete;
    StopAfter& operator=(const StopAfter&) = delete;
    void arm()
    {
        xstd::XCancel::clear();
        m_deadline = std::chrono::steady_clock::now() + m_budget;
    }

private:
    std::chrono::milliseconds m_budget;
    std::chrono::steady_clock::time_point m_deadline;
};

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzzcell
