#pragma once
// Where a style action works: the main window that made it and the cell
// table of the page that was current then. The style actions never reach
// the window again; they work on that table alone, so an undo after a page
// switch still changes the right page, and a test can hand a table of its
// own. With no page open the table is null and the actions do nothing.

class norik;
namespace huge {
class XCellTable;
}

class XStyleTarget
{
public:
    // The window's current cell table; a null window or no page gives none.
    XStyleTarget(norik* window);
    // A table of one's own, with no window.
    XStyleTarget(huge::XCellTable* table) : table(table) {}

    norik* window = nullptr;
    huge::XCellTable* table = nullptr;
};
