// The clipboard's binary form: any bytes either read or end with a report
// that leaves the outputs alone; what reads pastes in every mode as an
// undoable edit, and undo gives the table back.

#include <cstdint>
#include <string>

#include "XCell.h"
#include "XCellActionSetDatas.h"
#include "XException.h"
#include "XUndoableAction.h"
#include "fuzz_cell_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> form(data, data + size);
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    table.setExtend(new fuzzcell::Style);
    xstd::XUndoableActions undo(50);
    xstd::XMergedRects rects({xstd::XRect(3, 3, 3, 3)});
    huge::XCellActionSetDatas::Datas blobs;
    try {
        table.loadRectsFromVector(form, rects, blobs);
    } catch (const xstd::XExceptionItems&) {
        fuzzcell::check(rects == xstd::XMergedRects({xstd::XRect(3, 3, 3, 3)}) && blobs.empty(),
                        "a refused clipboard changed the outputs");
        return 0;
    }
    // Some cells for the paste to meet: a number, a formula over it.
    table.getOrCreateCell(1, 1)->setText_(&table, "5");
    huge::XCell* f = table.getOrCreateCell(2, 1);
    f->setText_(&table, "B2*2");
    table.addCellRanges(f);
    table.calcAll();
    const std::string before = fuzzcell::look(table);
    const uint32_t mode = static_cast<uint32_t>(size % 4) + 1;
    const xstd::XMergedRects dest({size % 3 ? xstd::XRect(1, 1, 1, 1) : xstd::XRect(0, 0, 4, 3)});
    stop.arm();
    try {
        undo.do_(new huge::XCellActionSetDatas(&table, dest, rects, blobs, mode));
    } catch (const xstd::XExceptionItems&) {
        // A paste refused (a cycle it would close, the sheet's edge) is no
        // step; one whose cell fails to calculate stays recorded.
    }
    stop.arm();
    try {
        undo.undo_();
    } catch (const xstd::XExceptionItems&) {
    }
    fuzzcell::check(fuzzcell::look(table) == before, "undo of a paste did not give the table back");
    return 0;
}
