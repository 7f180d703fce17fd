// The clipboard's text: any bytes split into a matrix of fields (a field
// ends at a tab, a line at LF, CR LF or a lone CR); pasted
// over a cell as the text paste does (the destination stretched to the
// block), undone, the table is as before.

#include <algorithm>
#include <cstdint>
#include <string>

#include "XCell.h"
#include "XCellActionSetTexts.h"
#include "XException.h"
#include "XUndoableAction.h"
#include "fuzz_cell_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::vector<xstd::XString>> matrix = huge::XCellTable::textToMatrix(text);
    size_t width = 0, fields = 0;
    for (const auto& row : matrix) {
        width = std::max(width, row.size());
        fields += row.size();
    }
    // Every separator ends a field: line ends + tabs + 1 fields in all, in
    // line ends + 1 rows. A line ends at LF, at CR LF (one end) and at a lone CR.
    size_t lineEnds = 0, tabs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            ++tabs;
        else if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lineEnds;
    }
    fuzzcell::check(fields == lineEnds + tabs + 1, "fields lost or made up");
    fuzzcell::check(matrix.size() == lineEnds + 1, "rows lost or made up");
    fuzzcell::StopAfter stop(std::chrono::seconds(2));
    huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
    xstd::XUndoableActions undo(50);
    table.getOrCreateCell(0, 0)->setText_(&table, "3");
    const int32_t rows = static_cast<int32_t>(std::min<size_t>(matrix.size(), huge::XCellRef::kMaxRow));
    const int32_t cols = static_cast<int32_t>(std::min<size_t>(width, huge::XCellRef::kMaxCol));
    const xstd::XMergedRects dest({xstd::XRect(1, 1, rows, cols)});
    stop.arm();
    try {
        undo.do_(new huge::XCellActionSetTexts(&table, dest, matrix));
    } catch (const xstd::XExceptionItems&) {
    }
    stop.arm();
    try {
        undo.undo_();
    } catch (const xstd::XExceptionItems&) {
    }
    std::vector<huge::XCell*> cells;
    table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol)}));
    fuzzcell::check(cells.size() == 1 && cells[0]->valueText() == "3", "undo of a text paste left cells behind");
    return 0;
}
