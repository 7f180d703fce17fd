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
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    table.setExtend(new fuzzcell::Style);
    fuzzcell::putText(table, 0, 0, "5");
    fuzzcell::putText(table, 1, 0, "A1*2");
    table.calcAll();
    const std::string before = fuzzcell::look(table);
    try {
        table.fromJson(node, 4);
    } catch (const xstd::XExceptionItems& e) {
        if (fuzzcell::isDamage(e)) {
            fuzzcell::check(fuzzcell::look(table) == before, "a refused key/value form changed the table");
            return 0;
        }
    }
    xstd::XJson written;
    try {
        written = table.toJson();
    } catch (const xstd::XExceptionItems&) {
        fuzzcell::check(false, "a table read from its key/value form does not write it");
    }
    huge::XCellTable again(xstd::XRect(0, 0, 9, 9), 1);
    again.setExtend(new fuzzcell::Style);
    stop.arm();
    try {
        again.fromJson(written, 4);
    } catch (const xstd::XExceptionItems& e) {
        fuzzcell::check(!fuzzcell::isDamage(e), "a written key/value form reads as damaged");
    }
    return 0;
}
