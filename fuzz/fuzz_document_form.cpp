// The document's framing: any bytes either split into the table block and
// the header-size block or end with a report of damage to the table's
// frame, never read outside the data; damage after the table block costs
// the header block alone (it is then empty, the table the same as without
// anything after it); header sizes that read write back to the same bytes;
// a table block the cell engine opens saves again.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "XDocumentForm.h"
#include "XException.h"
#include "fuzz_cell_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    huge::XDocumentForm::Blocks blocks;
    try {
        blocks = huge::XDocumentForm::split(data, size);
    } catch (const std::runtime_error&) {
        return 0;
    }
    fuzzcell::check(blocks.table.size() + blocks.headers.size() <= size, "blocks larger than the data");
    fuzzcell::check(blocks.headersDamage.empty() || blocks.headers.empty(), "a damaged header block was taken");
    if (size >= 4) {
        const huge::XDocumentForm::Blocks tableOnly = huge::XDocumentForm::split(data, 4 + blocks.table.size());
        fuzzcell::check(tableOnly.table == blocks.table && tableOnly.headersDamage.empty(),
                        "what follows the table changed it");
    }
    try {
        const huge::XDocumentForm::HeaderSizes sizes = huge::XDocumentForm::headerSizes(blocks.headers);
        const std::vector<uint8_t> again = huge::XDocumentForm::headerBlock(sizes);
        fuzzcell::check(again.size() <= blocks.headers.size() + 8, "header sizes grew");
        const huge::XDocumentForm::HeaderSizes reread = huge::XDocumentForm::headerSizes(again);
        fuzzcell::check(reread.columns == sizes.columns && reread.rows == sizes.rows, "header sizes do not round-trip");
    } catch (const std::runtime_error&) {
    }
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    table.setExtend(new fuzzcell::Style);
    try {
        table.fromVector(blocks.table, 4);
        table.toVector();
    } catch (const xstd::XExceptionItems&) {
    }
    return 0;
}
