#pragma once
// What the harnesses share: the test that a program ends, and the stop of
// a calculation that runs past its time.
//
// The interpreter has no step limit, so a harness runs only programs that
// cannot loop: read linearly from the code start, every jump goes forward to
// the start of an instruction of that reading, and there is no closure (a
// closure can call itself). The run then only ever moves forward along the
// same instructions and ends.

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XCancel.h"
#include "XException.h"
#include "XScriptBuilder.h"

namespace fuzzbounds {

// A calculation may run long, which is no fault: the user stops it
// (Escape), and so does a harness once a calculation has run for its time. arm() starts the time of the next calculation; the stop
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

inline bool endsSurely(const std::vector<uint8_t>& program)
{
    std::vector<uint8_t> copy = program;
    huge::XScriptBuilder reader(&copy);
    std::set<int64_t> starts;
    std::vector<int64_t> targets;
    bool ok = true;
    int64_t start = 2;
    try {
        reader.decodeTo([&](huge::xop_type op, const std::vector<huge::prog_od>& ods) {
            const int64_t end = static_cast<int64_t>(reader.cursor());
            starts.insert(start);
            if (op == huge::OP_CLOSURE_BEGIN || op == huge::OP_CLOSURE_END)
                ok = false;
            for (const huge::prog_od& od : ods) {
                if (const auto* offset = std::get_if<huge::od_offset>(&od.value)) {
                    if (offset->position < end)
                        ok = false;
                    targets.push_back(offset->position);
                }
                if (std::holds_alternative<huge::od_closure>(od.value))
                    ok = false;
            }
            start = end;
        });
    } catch (const xstd::XExceptionItems&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    // An unknown opcode is skipped by the reading without a call, so the
    // starts after one are off: a jump there is refused, never misjudged
    // (and the run stops at the unknown opcode with an error anyway).
    starts.insert(start);  // the end of the program
    for (int64_t t : targets) {
        if (!starts.count(t))
            return false;
    }
    return ok;
}

// Methods that factor their number (Pollard's rho on a number of a few
// hundred bits can take minutes or longer): slow by nature, not faulty, so a
// harness leaves inputs that name them alone.
inline bool namesFactoring(const std::string& bytes)
{
    std::string lower(bytes);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* name : {"factors", "euler", "order", "primeroot"}) {
        if (lower.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// The text of a result; a kind without a text form may say so.
inline void showValue(const huge::HugeVariant& value)
{
    try {
        (void)value.toString();
    } catch (const std::exception&) {
    }
}

}  // namespace fuzzbounds
