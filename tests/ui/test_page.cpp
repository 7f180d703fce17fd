// A page: the name of the grid's selection in script reference notation,
// shown in the range-name label.
#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <vector>

#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"

namespace {

// A rectangle of cells counted from 1, as a user reads them off the headers.
struct Rect
{
    int top, left, bottom, right;
};

} // namespace

TEST(PageSelection, NamesTheRangesInSelectionOrder)
{
    struct Case
    {
        std::vector<Rect> ranges; // selected one after another
        const char* last;
        const char* all;
    } cases[] = {
        {{}, "", ""},
        {{{1, 1, 1, 1}}, "A1", "A1"},
        {{{10, 28, 10, 28}}, "AB10", "AB10"},
        {{{2, 2, 5, 4}}, "B2:D5", "B2:D5"},
        {{{3, 1, 3, 4}}, "A3:D3", "A3:D3"},
        {{{1, 2, 4, 2}}, "B1:B4", "B1:B4"},
        {{{2, 2, 5, 4}, {7, 3, 7, 3}}, "C7", "B2:D5,C7"},
        {{{1, 1, 1, 1}, {1, 2, 1, 2}, {1, 3, 1, 3}}, "C1", "A1,B1,C1"},
        // Columns past Z and Z itself: bijective base 26.
        {{{1, 26, 1, 26}, {1, 27, 2, 52}}, "AA1:AZ2", "Z1,AA1:AZ2"},
    };
    for (const Case& c : cases) {
        XTablePage page(nullptr, "page1");
        QItemSelectionModel* sel = page.tableView->selectionModel();
        sel->clear();
        for (const Rect& r : c.ranges) {
            const QItemSelection range(page.model->index(r.top - 1, r.left - 1),
                                       page.model->index(r.bottom - 1, r.right - 1));
            sel->select(range, QItemSelectionModel::Select);
        }
        EXPECT_EQ(page.selectionRangeName(true).toStdString(), c.last) << c.all;
        EXPECT_EQ(page.selectionRangeName(false).toStdString(), c.all);
        // The label follows every change of the selection with the last range.
        EXPECT_EQ(page.lrangeName->text().toStdString(), c.last) << c.all;
    }
}
