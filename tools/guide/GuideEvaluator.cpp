/*
 * Runs scripts through the table engine by setting them as cell text on throwaway pages and
 * reading the cells back. evaluate and show each make a new page and go through run, which sets
 * one cell, turns a refusal into an error text and reads the outcome with shown; sheet keeps one
 * page for all its lines and hands the edit lines to edit. Printed text travels through m_log,
 * which run empties before setting the cell and copies afterwards, so print and printline must be
 * installed before examples run.
 */
#include "GuideEvaluator.h"

#include "GuideSource.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "HugeVariant.h"
#include "XActionSetFormatRule.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XScriptEnv.h"
#include "XStyleTarget.h"
#include "XTablePage.h"

namespace {

// The cell that examples are written into, Z100: away from the cells that
// the examples name, so that a reference to A1 or B2:D5 makes no cycle.
constexpr int kRow = 99, kCol = 25;

xstd::XMergedRects one(int row, int col) { return xstd::XMergedRects({xstd::XRect(row, col, row, col)}); }

// The rule's words as style edits of one cell: code (as the tool panel's
// number display buttons use them) and the rule that carries the value.
std::vector<std::pair<uint8_t, huge::XFormatRule>> ruleEdits(const std::string& rule)
{
    // Each word starts from a default XFormatRule and fills one field, paired with the code that
    // goes to XActionSetFormatRule. "radix=16 sep=, group=4" becomes code 2 with radix 16, code 3
    // with breakchar ',' and code 4 with breaksize 4.
    std::vector<std::pair<uint8_t, huge::XFormatRule>> edits;
    std::istringstream in(rule);
    for (std::string word; in >> word;) {
        const size_t eq = word.find('=');
        const std::string key = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
        huge::XFormatRule r;
        if (key == "radix") {
            r.radix = static_cast<uint8_t>(std::stoi(value));
            edits.push_back({2, r});
        } else if (key == "sep" && value.size() == 1) {
            r.breakchar = static_cast<uint8_t>(value[0]);
            edits.push_back({3, r});
        } else if (key == "group") {
            r.breaksize = static_cast<uint8_t>(std::stoi(value));
            edits.push_back({4, r});
        } else if (key == "mantissa") {
            r.mantissa = static_cast<int16_t>(std::stoi(value));
            edits.push_back({1, r});
        } else if (key == "percent" && value.empty()) {
            r.percent = 1;
            edits.push_back({6, r});
        } else if (key == "mod" && value.empty()) {
            r.mod = 1;
            edits.push_back({7, r});
        } else if ((key == "sign" || key == "nosign") && value.empty()) {
            r.sign = key == "sign";
            edits.push_back({8, r});
        } else {
            throw std::invalid_argument("unknown display rule word: " + word);
        }
    }
    return edits;
}

} // namespace

GuideEvaluator::GuideEvaluator()
{
    // A first cell run fills the built-in table with the cell functions;
    // print and printline then write into the example's result.
    evaluate("sum(1)");
    auto& vars = huge::XScriptEnv_base::vars;
    auto write = [this](const huge::HugeVariant* args, int count) {
        for (int i = 0; i < count; ++i)
            m_log += (i ? " " : "") + args[i].toString();
    };
    vars["print"].setFunc([write](const huge::HugeVariant* args, int count) {
        write(args, count);
        return huge::HugeVariant();
    });
    vars["printline"].setFunc([this, write](const huge::HugeVariant* args, int count) {
        // The break comes before the text, not after it: print and then printline give two lines,
        // and a log that begins with printline begins with an empty line.
        m_log += "\n";
        write(args, count);
        return huge::HugeVariant();
    });
}

GuideEvaluator::~GuideEvaluator() = default;

std::unique_ptr<XTablePage> GuideEvaluator::freshPage() { return std::make_unique<XTablePage>(nullptr, "guide"); }

// A refused edit becomes Result::error instead of leaving as an exception. The cell is read after
// a refusal too, so value and cellError describe what the page holds even when error is set.
GuideEvaluator::Result GuideEvaluator::run(XTablePage& page, int row, int col, const std::string& text)
{
    Result result;
    m_log.clear();
    try {
        page.tableView()->pushSetTextAction(row, col, xstd::XString(text), false);
    } catch (const xstd::XExceptionItems& e) {
        result.error = e.mess();
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    const Result cell = shown(page, row, col);
    result.value = cell.value;
    result.cellError = cell.cellError;
    result.log = m_log;
    return result;
}

GuideEvaluator::Result GuideEvaluator::evaluate(const std::string& script)
{
    std::unique_ptr<XTablePage> page = freshPage();
    return run(*page, kRow, kCol, script);
}

GuideEvaluator::Result GuideEvaluator::show(const std::string& script, const std::string& rule)
{
    std::unique_ptr<XTablePage> page = freshPage();
    // The rule goes onto the still empty cell first, one action per word, and the script follows
    // on the same page, so its value is read with the rule in force.
    const XStyleTarget target(&page->table());
    for (const auto& edit : ruleEdits(rule))
        page->undoableActions().do_(new XActionSetFormatRule(target, edit.second, edit.first, one(kRow, kCol)));
    return run(*page, kRow, kCol, script);
}

GuideEvaluator::Place GuideEvaluator::placeOf(const std::string& line)
{
    // The first '=' ends the name and later ones belong to the text: "A1 = x=2" gives "A1" and
    // "x=2". Stopping at the nearer of '=' and the first space also accepts "A1=5".
    const size_t eq = line.find('=');
    Place p;
    p.name = line.substr(0, std::min(eq, line.find(' ')));
    const size_t digits = p.name.find_first_of("0123456789");
    if (eq == std::string::npos || digits == 0 || digits == std::string::npos ||
        p.name.find_first_not_of("0123456789", digits) != std::string::npos ||
        p.name.substr(0, digits).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        throw std::invalid_argument("a sheet line is \"A1 = text\": " + line);
    p.row = std::stoi(p.name.substr(digits)) - 1;
    p.col = huge::XCellRef::colIndex(p.name.substr(0, digits));
    p.text = line.substr(eq + 1);
    p.text.erase(0, p.text.find_first_not_of(' '));
    return p;
}

namespace {

// "A1" or "A1:B2" as a rectangle (rows as x, columns as y).
xstd::XRect rectNamed(const std::string& name)
{
    const size_t colon = name.find(':');
    const auto corner = [](const std::string& cell) {
        return GuideEvaluator::placeOf(cell + " = ");
    };
    const GuideEvaluator::Place a = corner(name.substr(0, colon));
    // Without a colon both corners are the same cell: "A1" becomes (0, 0, 0, 0), while "A1:B2"
    // becomes (0, 0, 1, 1).
    const GuideEvaluator::Place b = colon == std::string::npos ? a : corner(name.substr(colon + 1));
    return xstd::XRect(a.row, a.col, b.row, b.col);
}

int rowCount(const std::string& text)
{
    const int n = std::stoi(text);
    if (n < 1)
        throw std::invalid_argument("not a row number or count: " + text);
    return n;
}

} // namespace

std::string GuideEvaluator::edit(XTablePage& page, const std::string& line)
{
    const std::vector<std::string> w = GuideSource::words(line);
    if (w.size() != 3)
        throw std::invalid_argument("an edit is \"copy A1:B2 D5\", \"move A1 B5\", \"insert-rows 1 2\" or "
                                    "\"remove-rows 1 2\": " + line);
    XCellTableView* view = page.tableView();
    const xstd::XOptions whole{huge::CO_WHOLE};
    // An XExceptionItems is the engine's refusal and is returned as text for the guide. The
    // std::invalid_argument that rectNamed and rowCount throw for a badly written line is not
    // caught here and reaches the caller.
    try {
        if (w[0] == "copy" || w[0] == "move") {
            const xstd::XRect from = rectNamed(w[1]), at = rectNamed(w[2]);
            // The first corner of the target gives the offset; its size is not used. For "copy
            // A1:B2 D5" dRow is 4 and dCol is 3, so the copy covers D5:E6. Copying is given the
            // target rectangle, moving the offsets themselves.
            const int dRow = at.x1 - from.x1, dCol = at.y1 - from.y1;
            if (w[0] == "copy")
                view->pushCopyRectAction(xstd::XMergedRects({from}), from.translated(dRow, dCol), whole);
            else
                view->pushMoveRectAction(xstd::XMergedRects({from}), dRow, dCol, whole);
        } else if (w[0] == "insert-rows") {
            view->pushInsertRowAction(rowCount(w[1]) - 1, rowCount(w[2]));
        } else {
            view->pushRemoveRowAction(rowCount(w[1]) - 1, rowCount(w[2]));
        }
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return std::string();
}

GuideEvaluator::Result GuideEvaluator::shown(const XTablePage& page, int row, int col)
{
    Result r;
    // Where the table has no cell the pointer is null, and the result keeps its empty value and
    // false cellError.
    if (const huge::XCell* cell = page.table().getCell(row, col)) {
        r.value = cell->valueText();
        r.cellError = cell->value().typeId() == huge::VT_CELLERROR;
    }
    return r;
}

std::vector<GuideEvaluator::SheetStep> GuideEvaluator::sheet(const std::vector<std::string>& lines)
{
    std::unique_ptr<XTablePage> page = freshPage();
    std::vector<SheetStep> steps(1);
    std::vector<std::pair<int, int>> places;
    // Later cells change earlier ones: every cell set shows its value as the
    // last of them left it, before the edits.
    const auto settle = [&] {
        std::vector<Cell>& cells = steps.front().cells;
        // places[i] belongs to cells[i]. A refused cell keeps what run reported; for the others
        // value and cellError are replaced, while the log stays that of their own run.
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].result.error.empty()) {
                const Result now = shown(*page, places[i].first, places[i].second);
                cells[i].result.value = now.value;
                cells[i].result.cellError = now.cellError;
            }
    };
    for (const std::string& line : lines) {
        if (GuideSource::isSheetEdit(line)) {
            // Happens once, at the first edit. After that edit the page no longer shows the values
            // that the first step has to report.
            if (steps.size() == 1)
                settle();
            SheetStep step;
            step.edit = line;
            step.error = edit(*page, line);
            page->table().visitCells(page->table().mainRect(), [&](const huge::XCell* cell) {
                Cell c;
                c.name = cell->name();
                c.text = cell->text(true);
                c.result = shown(*page, cell->row(), cell->col());
                step.cells.push_back(c);
            });
            // The added '=' lets placeOf read a bare name. Comparing numbers puts A2 before A10,
            // which comparing the names as text would not, and B1 before A2, since the row counts
            // first.
            std::sort(step.cells.begin(), step.cells.end(), [](const Cell& a, const Cell& b) {
                const Place x = placeOf(a.name + " ="), y = placeOf(b.name + " =");
                return std::make_pair(x.row, x.col) < std::make_pair(y.row, y.col);
            });
            steps.push_back(step);
            continue;
        }
        if (steps.size() > 1)
            throw std::invalid_argument("a sheet sets its cells before its edits: " + line);
        const Place p = placeOf(line);
        Cell c;
        c.name = p.name, c.text = p.text;
        places.push_back({p.row, p.col});
        c.result = run(*page, p.row, p.col, c.text);
        steps.front().cells.push_back(c);
    }
    if (steps.size() == 1)
        settle();
    return steps;
}
