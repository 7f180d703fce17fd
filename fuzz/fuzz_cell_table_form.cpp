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
    const std::vector<uint8_t> form(data, data + size);
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    table.setExtend(new fuzzcell::Style);
    fuzzcell::putText(table, 0, 0, "5");
    fuzzcell::putText(table, 1, 0, "A1*2");
    table.calcAll();
    const std::string before = fuzzcell::look(table);
    try {
        table.fromVector(form, 4);
    } catch (const xstd::XExceptionItems& e) {
        if (fuzzcell::isDamage(e)) {
            fuzzcell::check(fuzzcell::look(table) == before, "a refused document form changed the table");
            return 0;
        }
    }
    std::vector<uint8_t> saved;
    try {
        saved = table.toVector();
    } catch (const xstd::XExceptionItems&) {
        fuzzcell::check(false, "an opened table does not save");
    }
    huge::XCellTable again(xstd::XRect(0, 0, 9, 9), 1);
    again.setExtend(new fuzzcell::Style);
    stop.arm();
    try {
        again.fromVector(saved, 4);
    } catch (const xstd::XExceptionItems& e) {
        fuzzcell::check(!fuzzcell::isDamage(e), "a saved table reads as damaged");
    }
    return 0;
}
