// The table's key/value form read from JSON text: any text either reads or
// ends with a report, and a form refused as damaged leaves the table it was
// read into as it was (the reader checks the whole form first). A table
// that read writes its form again, and that form reads without damage.

#include <cstdint>
#include <string>

#include "XCell.h"
#include "XException.h"
#include "XJsonDecoder.h"
#include "fuzz_cell_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xstd::XJson node;
    try {
        xstd::XJsonDecoder::decode(node, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;  // no JSON: the tree's own reader refused it
    }
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    fuzzcell::checkReadWriteRead(
        node, [](huge::XCellTable& t, const xstd::XJson& form) { t.fromJson(form, 4); },
        [](const huge::XCellTable& t) { return t.toJson(); }, stop);
    return 0;
}
