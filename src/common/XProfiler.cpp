/*
 * Times a named piece of work from construction to destruction and writes its progress to an
 * output stream. start() and reset() set the start time; report() and stop() take the milliseconds
 * since then from the same clock and print them through timeLine(), which adds a rate when the
 * count is not zero. The destructor prints a last "end" line.
 */
#include "XProfiler.h"

namespace xstd {

XTimeProfiler::XTimeProfiler(const std::string& name, uint64_t count, std::ostream& out, Clock clock)
    : out_(out), clock_(std::move(clock))
{
    start(name, count);
}

XTimeProfiler::~XTimeProfiler()
{
    try {
        stop("end");
    } catch (...) {
        // a destructor reports what it can and never throws
    }
}

void XTimeProfiler::rule() { out_ << name_ << ": -----------------------------------------------------" << std::endl; }

XTimeProfiler& XTimeProfiler::start(const std::string& name, uint64_t count)
{
    name_ = name;
    count_ = count;
    out_ << std::endl;
    rule();
    // Read after the blank line and the rule are written, so their output is not timed.
    start_ = clock_();
    out_ << "start: " << name_ << std::endl;
    return *this;
}

XTimeProfiler& XTimeProfiler::reset()
{
    start_ = clock_();
    out_ << "reset: " << name_ << " ms: " << start_.toMsecs() << ", s: " << start_.toSecs() << std::endl;
    return *this;
}

int64_t XTimeProfiler::elapsed() const { return clock_().toMsecs() - start_.toMsecs(); }

void XTimeProfiler::timeLine(const std::string& prefix, int64_t ms)
{
    const double s = double(ms) / 1000.0;
    out_ << prefix << name_ << " time: ms:" << ms << ", s:" << s;
    if (count_ != 0)
        out_ << ", times: " << double(count_) / s;
    out_ << std::endl;
}

int64_t XTimeProfiler::report(const std::string& label)
{
    const int64_t ms = elapsed();
    timeLine(label.empty() ? "report: " : label + ": ", ms);
    return ms;
}

int64_t XTimeProfiler::stop(const std::string& label)
{
    // Taken before any printing, so the output does not add to the result.
    const int64_t ms = elapsed();
    timeLine(label.empty() ? "stop: " : label + ": ", ms);
    rule();
    return ms;
}

} // namespace xstd
