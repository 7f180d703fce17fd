// Script texts through the compiler, the listing and the interpreter: every
// text compiles or fails with a report, and every program that cannot loop
// runs to a value or to a report. Anything else (a crash, a sanitizer
// finding, another exception escaping) is a fault.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "HugeVariant.h"
#include "XException.h"
#include "XScript.h"
#include "fuzz_bounds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    huge::XDebugInfo debug(text);
    huge::XScript script(text);
    try {
        script.compile(&debug);
    } catch (const xstd::XExceptionItems& report) {
        (void)report.toString();
        return 0;
    }
    try {
        script.decode(&debug, [](const xstd::XString&) {});
    } catch (const xstd::XExceptionItems&) {
        std::fprintf(stderr, "the listing of a compiled program failed\n");
        std::abort();
    }
    if (!fuzzbounds::endsSurely(script.program()) || fuzzbounds::namesFactoring(text))
        return 0;
    try {
        // A number function at a high precision may run for minutes.
        fuzzbounds::StopAfter stop(std::chrono::seconds(2));
        huge::HugeVariant value = script.run(nullptr);
        fuzzbounds::showValue(value);
    } catch (const xstd::XExceptionItems& report) {
        (void)report.toString();
    }
    return 0;
}
