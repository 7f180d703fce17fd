// Arbitrary bytes as a bytecode program: the listing and the instruction
// walk end normally or with a report, and a program that cannot loop runs to
// a value, to a report or to the stop of a run past its time, never outside
// its bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XException.h"
#include "XScriptBuilder.h"
#include "XScriptEnv.h"
#include "XScriptRunner.h"
#include "fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exact-size copies, so that a read past the end reaches the sanitizer.
    std::vector<uint8_t> program(data, data + size);
    program.shrink_to_fit();
    huge::XDebugInfo debug("a\nb");
    try {
        // The listing prints every constant: the decimal digits of one of
        // the largest floats take a while, and stop as a calculation does.
        fuzzbounds::StopAfter stop(std::chrono::seconds(2));
        std::vector<uint8_t> copy = program;
        huge::XScriptBuilder lister(&copy);
        lister.decode(&debug, [](const xstd::XString&) {});
    } catch (const xstd::XExceptionItems& report) {
        (void)report.toString();
    }
    if (!fuzzbounds::endsSurely(program) ||
        fuzzbounds::namesFactoring(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    try {
        // A number function at a high precision may run for minutes.
        fuzzbounds::StopAfter stop(std::chrono::seconds(2));
        huge::XScriptEnv_base env;
        huge::XScriptRunner runner(program, env);
        huge::HugeVariant value = runner.run();
        fuzzbounds::showValue(value);
    } catch (const xstd::XExceptionItems& report) {
        (void)report.toString();
    }
    return 0;
}
