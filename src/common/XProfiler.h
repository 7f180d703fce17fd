#pragma once
// Wall-clock timing of a named piece of work, reported line by line on an
// output stream (standard output unless told otherwise). With an operation
// count it also prints the operations per second.

#include "XTime.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

namespace xstd {

class XTimeProfiler
{
public:
    using Clock = std::function<XTime()>;

    // Starts at once. The stream and the clock are there for callers that
    // want the lines elsewhere or a clock of their own.
    explicit XTimeProfiler(const std::string& name, uint64_t count = 0, std::ostream& out = std::cout,
                           Clock clock = &XTime::now);
    ~XTimeProfiler();

    XTimeProfiler(const XTimeProfiler&) = delete;
    XTimeProfiler& operator=(const XTimeProfiler&) = delete;

    // Prints the header and takes the start time.
    XTimeProfiler& start(const std::string& name, uint64_t count = 0);
    // Takes the start time again and prints it.
    XTimeProfiler& reset();
    // Elapsed milliseconds, printed after the label ("report" when empty).
    int64_t report(const std::string& label = std::string());
    // The same with the label "stop", then the closing rule.
    int64_t stop(const std::string& label = std::string());
    int64_t elapsed() const;

private:
    void timeLine(const std::string& prefix, int64_t ms);
    void rule();

    XTime start_;
    uint64_t count_ = 0;
    std::string name_;
    std::ostream& out_;
    Clock clock_;
};

} // namespace xstd

using xstd::XTimeProfiler;
