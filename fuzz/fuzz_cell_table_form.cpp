// The document form's reader: any bytes either open or end with a report,
// never read outside the data, and a form refused as damaged leaves the
// table it was read into as it was; a table that opened saves again, and
// what it saves opens again without a report of damage.

#include <cstdint>
#include <string>

#include "XException.h"
#include "fuzz_cell_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    fuzzcell::checkReadWriteRead(
        std::vector<uint8_t>(data, data + size),
        [](huge::XCellTable& t, const std::vector<uint8_t>& form) { t.fromVector(form, 4); },
        [](const huge::XCellTable& t) { return t.toVector(); }, stop);
    return 0;
}
