// The cells an edit leaves failing: the readers of a removed column (their
// references read "#REF#") and every cell reading them in turn. Each keeps
// its own report as its error value, the edit raises the first, and undo,
// redo, a save opened again give the same cells and texts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "XCellActionSetText.h"
#include "XCellActionShift.h"
#include "cell_test_util.h"
#include "table_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::tableSnapshot;

namespace {

// A failing cell after column B is removed: its name and text there, the
// interpreter's message and the program positions of its report's run
// items, the innermost first (a closure's run, then the cell's own).
struct Failing
{
    const char* name;
    const char* text;
    const char* mess;
    std::vector<int> progPos;
};

// The value of a failing cell: a report of the interpreter's items and the
// cell's own, joined as the report's text.
std::string errorValue(const Failing& f)
{
    const XCellRef at = celltest::at(f.name);
    std::string out = "valueError: ";
    for (size_t i = 0; i < f.progPos.size(); ++i) {
        out += "mess: " + std::string(i == 0 ? f.mess : "ScriptRuntime Error") + "\ntype: scriptRunner\n";
        out += "extend{progPos:" + std::to_string(f.progPos[i]) + "}\n";
    }
    out += "mess: XCell::calc Error\ntype: cell\nextend{cellRow:" + std::to_string(at.row()) +
           ",cellCol:" + std::to_string(at.col()) + ",cellName:" + f.name + ",text:" + f.text + "}";
    return out;
}

std::string reportText(const xstd::XExceptionItems& report) { return report.what(); }

// Column A holds numbers, column B reads it; the other cells read column B
// or one another through operators, ranges, functions and closures.
void fill(Page& p)
{
    const char* cells[][2] = {
        {"A1", "1"},           {"A2", "2"},
        {"A3", "3"},           {"A4", "4"},
        {"B1", "A1 + 1"},      {"B2", "A2 + 1"},
        {"B3", "A3 + 1"},      {"C1", "B1 + 1"},
        {"C2", "B2 * 2"},      {"C3", "-B3"},
        {"C4", "sum(B1:B3)"},  {"D1", "C1 + C2"},
        {"D2", "count(C1:C4)"}, {"D3", "sum(C1:C3)"},
        {"D4", "1 + C2"},      {"E1", "D1 + 1"},
        {"E2", "sqrt(C1)"},    {"E3", "sigma(1, 2, [x] D3 + x)"},
        {"E4", "pai(1, 2, [x] x + C1)"},
        {"F1", "sigma(1, 1, [x] C1 / x)"}, {"F2", "2 ** C2"},
        {"F3", "C3 % 2"},         {"F4", "C4 - 1"},
        {"F5", "0 * D2 + E1"},
    };
    for (const auto& c : cells)
        p.put(c[0], c[1]);
}

// The cells failing once column B is gone, in the order the recalculation
// meets them (the order an opened document names them in).
const std::vector<Failing>& failing()
{
    static const std::vector<Failing> cases = {
        // Readers of the removed column: the reference reads "#REF#".
        {"B1", "#REF# + 1", "ECellVarErrorType is not suport add(+)", {51}},
        {"B2", "#REF# * 2", "ECellVarErrorType is not suport mul(*)", {51}},
        {"B3", "-#REF#", "ECellVarErrorType is not suport neg", {39}},
        {"B4", "sum(#REF#)", "ECellVarErrorType is not suport add(+)", {61}},
        // Readers of those error cells, and theirs.
        {"C1", "B1 + B2", "ECellVarErrorType is not suport add(+)", {75}},
        {"E1", "sigma(1, 1, [x] B1 / x)", "ECellVarErrorType is not suport div(/)", {80, 118}},
        {"D2", "sqrt(B1)", "ECellVarErrorType is not suport sqrt()", {62}},
        {"E2", "2 ** B2", "ECellVarErrorType is not suport pow(^)", {51}},
        {"C3", "sum(B1:B3)", "ECellVarErrorType is not suport add(+)", {61}},
        {"E3", "B3 % 2", "ECellVarErrorType is not suport per(%)", {51}},
        {"C4", "1 + B2", "ECellVarErrorType is not suport add(+)", {51}},
        {"D4", "pai(1, 2, [x] x + B1)", "ECellVarErrorType is not suport add(+)", {80, 116}},
        {"E4", "B4 - 1", "ECellVarErrorType is not suport sub(-)", {51}},
        {"D1", "C1 + 1", "ECellVarErrorType is not suport add(+)", {51}},
        {"D3", "sigma(1, 2, [x] C3 + x)", "ECellVarErrorType is not suport add(+)", {80, 118}},
        {"E5", "0 * C2 + D1", "ECellVarErrorType is not suport add(+)", {92}},
    };
    return cases;
}

void expectFailing(const Page& p, const char* when)
{
    SCOPED_TRACE(when);
    for (const Failing& f : failing()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(p.text(f.name), f.text);
        EXPECT_EQ(p.value(f.name), errorValue(f));
    }
    // Errors are values: a count of the cells still counts them.
    EXPECT_EQ(p.text("C2"), "count(B1:B4)");
    EXPECT_EQ(p.value("C2"), "4");
}

}  // namespace

TEST(FailingReaders, RemovedColumnsReadersAndTheirChainsKeepTheirReports)
{
    Page p;
    fill(p);
    // 2, 3, 4 in column B; C1 = 3, C2 = 6, C3 = -4, C4 = 9.
    EXPECT_EQ(p.value("D1"), "9");
    EXPECT_EQ(p.value("D3"), "5");
    EXPECT_EQ(p.value("E1"), "10");
    EXPECT_EQ(p.value("E3"), "13");  // (5 + 1) + (5 + 2)
    EXPECT_EQ(p.value("E4"), "20");  // (1 + 3) * (2 + 3)
    const std::string before = tableSnapshot(p.table);

    // The edit is made and raises the first failing cell's report.
    const uint32_t steps = p.undo.undoCount();
    std::string report;
    try {
        p.undo.do_(new XCellActionRemoveCol(&p.table, 1, 1));
    } catch (const xstd::XExceptionItems& e) {
        report = reportText(e);
    }
    EXPECT_EQ(report, errorValue(failing().front()).substr(std::string("valueError: ").size()) +
                          "\nmess: XUndoableActions do Error\ntype: action");
    ASSERT_EQ(p.undo.undoCount(), steps + 1);
    expectFailing(p, "done");
    const std::string after = tableSnapshot(p.table);

    EXPECT_NO_THROW(p.undo.undo_());
    EXPECT_EQ(tableSnapshot(p.table), before);
    EXPECT_NO_THROW(p.undo.redo_());
    expectFailing(p, "redone");
    EXPECT_EQ(tableSnapshot(p.table), after);

    // Saved and opened: the open names every failing cell with its text and
    // message, and the cells show the same errors.
    Page opened;
    std::string openReport;
    try {
        opened.table.fromVector(p.table.toVector(), XCell::pasteAll);
    } catch (const xstd::XExceptionItems& e) {
        openReport = e.mess();
    }
    std::string named;
    for (const Failing& f : failing())
        named += (named.empty() ? "" : "; ") + std::string(f.name) + " \"" + f.text + "\": " + f.mess;
    EXPECT_EQ(openReport, std::to_string(failing().size()) + " cells failed to load: " + named);
    expectFailing(opened, "opened");
    EXPECT_EQ(tableSnapshot(opened.table), after);
}

TEST(FailingReaders, AReportIsTheSameWhetherItsFailureIsRaisedOrNot)
{
    // A recalculation raises its first failure and keeps the others' reports
    // as their values' texts only: each reader of the failing A1 must hold
    // the text it holds when it fails alone, and so is raised. The texts
    // are short, longer than a report quotes, and not ASCII.
    const std::string digits(700, '7');
    const std::vector<std::pair<const char*, std::string>> readers = {
        {"B1", "A1 + 1"},
        {"B2", "A1 + " + digits},
        {"B3", "\"数值\" + A1"},
        {"B4", "sigma(1, 2, [x] A1 * x)"},
        {"C1", "B1 - 1"},
    };
    Page p;
    p.put("A1", "2");
    for (const auto& r : readers)
        p.put(r.first, r.second);
    EXPECT_NE(p.set("A1", "1 / 0"), "");  // A1's failure is the one raised
    std::vector<std::string> kept;
    for (const auto& r : readers) {
        kept.push_back(p.value(r.first));
        EXPECT_EQ(kept.back().rfind("valueError: ", 0), 0u) << r.first;
    }
    for (size_t i = 0; i < readers.size(); ++i) {
        SCOPED_TRACE(readers[i].first);
        const XCellRef at = celltest::at(readers[i].first);
        std::string raised;
        try {
            p.table.calcRects(xstd::XMergedRects({xstd::XRect(at.row(), at.col(), at.row(), at.col())}));
        } catch (const xstd::XExceptionItems& e) {
            raised = reportText(e);
        }
        EXPECT_EQ(p.value(readers[i].first), kept[i]);
        EXPECT_EQ("valueError: " + raised, kept[i]);
    }
}

TEST(FailingReaders, TheFailureRaisedIsTheFirstByLevelWhicheverCellFailsFirst)
{
    // The chain A1, B1, C1 is calculated along its length before A2, so C1
    // fails first; A2 reads nothing and comes first by level, so its report
    // is the one raised. C1 holds the same text as when it is raised alone.
    Page p;
    p.put("A1", "2");
    p.put("B1", "A1 + 1");
    p.put("C1", "1 / (B1 - 2)");
    EXPECT_NE(p.set("A2", "1 / 0"), "");
    EXPECT_NE(p.set("A1", "1"), "");
    EXPECT_EQ(p.value("C1").rfind("valueError: ", 0), 0u);
    const auto raised = [&](const std::function<void()>& calc) {
        try {
            calc();
        } catch (const xstd::XExceptionItems& e) {
            return "valueError: " + reportText(e);
        }
        return std::string("nothing raised");
    };
    EXPECT_EQ(raised([&] { p.table.calcAll(); }), p.value("A2"));
    const std::string chained = p.value("C1");
    EXPECT_EQ(raised([&] { p.table.calcRects(xstd::XMergedRects({xstd::XRect(0, 2, 0, 2)})); }), chained);
    EXPECT_EQ(p.value("C1"), chained);
}

TEST(FailingReaders, AReportWrittenLateIsTheOneItsFailureWrote)
{
    // A failed cell's report is written when it is first read. Values taken
    // before a row and a column are inserted (the failing cells move and
    // fail again at their new places) still read as the failures wrote
    // them; the moved cells read as their failures raised alone do.
    Page p;
    fill(p);
    const auto raised = [](const std::function<void()>& edit) {
        try {
            edit();
        } catch (const xstd::XExceptionItems& e) {
            return "valueError: " + reportText(e);
        }
        return std::string("nothing raised");
    };
    raised([&] { p.undo.do_(new XCellActionRemoveCol(&p.table, 1, 1)); });
    const std::vector<Failing>& cases = failing();
    std::vector<HugeVariant> taken;
    for (const Failing& f : cases)
        taken.push_back(p.cell(f.name)->value());
    raised([&] { p.undo.do_(new XCellActionInsertRow(&p.table, 0, 1)); });
    raised([&] { p.undo.do_(new XCellActionInsertCol(&p.table, 0, 1)); });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(std::string(taken[i].toString()), errorValue(cases[i]));
        const XCellRef at = celltest::at(cases[i].name);
        const std::string moved = XCellRef(at.row() + 1, at.col() + 1).toString(false);
        const std::string shown = p.value(moved);
        EXPECT_EQ(raised([&] {
                      p.table.calcRects(xstd::XMergedRects({xstd::XRect(at.row() + 1, at.col() + 1, at.row() + 1,
                                                                         at.col() + 1)}));
                  }),
                  shown);
    }
    EXPECT_NO_THROW(p.undo.undo_());
    EXPECT_NO_THROW(p.undo.undo_());
    expectFailing(p, "moved back");
}

TEST(FailingReaders, AReportKeepsTheTextItsFormulaHadWhenItFailed)
{
    // The cells of one formula that failed write their reports from the
    // formula's text when read. Committed otherwise in one of them ("A1+1"
    // for "A1 + 1"), the formula takes the new text in every cell; a report
    // not yet read still quotes the text its cell failed with.
    Page p;
    for (const char* cell : {"A1", "A2", "A3"})
        EXPECT_NE(p.set(cell, "1 / 0"), "");
    for (const char* cell : {"B1", "B2", "B3"})
        EXPECT_NE(p.set(cell, std::string("A") + (cell + 1) + " + 1"), "");
    const HugeVariant early = p.cell("B3")->value();
    try {
        p.undo.do_(new XCellActionSetText(&p.table, 0, 1, "A1+1", true));
    } catch (const xstd::XExceptionItems&) {
    }
    EXPECT_EQ(p.text("B2"), "A2+1");
    const std::string mess = "ECellVarErrorType is not suport add(+)";
    EXPECT_EQ(p.value("B2"), errorValue({"B2", "A2 + 1", mess.c_str(), {51}}));
    EXPECT_EQ(std::string(early.toString()), errorValue({"B3", "A3 + 1", mess.c_str(), {51}}));
    EXPECT_EQ(p.value("B1"), errorValue({"B1", "A1+1", mess.c_str(), {51}}));
    // Failing again, B2 quotes the text it has now.
    try {
        p.undo.do_(new XCellActionSetText(&p.table, 1, 0, "2 / 0", false));
    } catch (const xstd::XExceptionItems&) {
    }
    EXPECT_EQ(p.value("B2"), errorValue({"B2", "A2+1", mess.c_str(), {51}}));
}
