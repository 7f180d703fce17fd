#pragma once
// Evaluates the guide's examples with the program's own engine: each script
// is set into a cell of a page as a user's edit, and the guide prints what
// the cell then shows. What the scripts print goes into the result as well.

#include <memory>
#include <string>
#include <vector>

class XTablePage;

class GuideEvaluator
{
public:
    struct Result
    {
        std::string value;   // the cell's text as the grid shows it
        std::string log;     // what print and printline wrote
        std::string error;   // the report's message when the edit was refused
        bool cellError = false;
        bool failed() const { return cellError || !error.empty(); }
    };

    struct Cell
    {
        std::string name, text;
        Result result;
    };

    GuideEvaluator();
    ~GuideEvaluator();

    // The script as the text of a cell of an empty page.
    Result evaluate(const std::string& script);
    // The same under a number display rule ("radix=16 sep=, group=4", see
    // GuideSource.h); an unknown word of the rule throws std::invalid_argument.
    Result show(const std::string& script, const std::string& rule);
    // A sheet of the guide (GuideSource.h): its "A1 = text" lines set in
    // order into an empty page, then its edits made one after another.
    struct SheetStep
    {
        std::string edit;        // the edit line; empty for the cells as set
        std::string error;       // the report of a refused edit
        std::vector<Cell> cells; // the cells set, in the order of their lines;
                                 // after an edit every non-empty cell by rows
    };
    // Throws std::invalid_argument for a line that is neither a cell nor an
    // edit, and for a cell line after an edit.
    std::vector<SheetStep> sheet(const std::vector<std::string>& lines);

    // A sheet line "B12 = text" as its cell (row 11, column 1) and text;
    // throws std::invalid_argument for a line that names no cell.
    struct Place
    {
        int row, col;
        std::string name, text;
    };
    static Place placeOf(const std::string& line);

private:
    Result run(XTablePage& page, int row, int col, const std::string& text);
    std::unique_ptr<XTablePage> freshPage();
    // Makes the edit line on the page; a refused edit's report is returned.
    static std::string edit(XTablePage& page, const std::string& line);
    static Result shown(const XTablePage& page, int row, int col);

    std::string m_log;
};
