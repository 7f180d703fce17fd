// The program side of the kill property of the page cache
// (tests/ui/test_cachekills.cpp): a window edits a large page without end
// and records every state the page passes through, until the test kills it.
//
//   norik-cache-kill-driver make <page file>
//       writes the page the runs start from: 3,000 rows of 20 cells (texts,
//       numbers, formulas that share their scripts down a column, a chain
//       down column E, sums over ranges) and some styled blocks.
//   norik-cache-kill-driver run <record file> <seed>
//       builds the window on $APPDATA's cache (the test's list names the
//       page file as page1's cache file), with the cache's waits and the
//       calculations' event-loop turns drawn from the seed, then edits the
//       page through the grid's own commands, a draw of the seed each: rows
//       and columns inserted and removed (whole or in a block), blocks
//       copied and pasted in every paste mode, cut and pasted, texts
//       committed as the formula bar commits them (a shared formula written
//       otherwise among them), undo, redo, styles and deletions.
//   norik-cache-kill-driver replay <seed> <first> <last> <folder>
//       makes a run's edits 1 to <last> one after the other (the edits are
//       the seed's alone, whatever the timing), prints each state's digest
//       and writes the page after edits <first> to <last> as text
//       (pagedigest::lines) into <folder>/state-<n>.txt;
//   norik-cache-kill-driver dump <page file> <text file>
//       writes what a page file holds as the same text: the two tell what
//       a page file that matches no state mixed.
//
// The record gets one line a step, each written whole by one write(), so
// a kill leaves every line it has:
//   state <n> <digest>   the page after n edits (0: as the start read it)
//   edit <n> <how> <what>  edit n begins; <how> is "progressive" for an edit
//                        that writes its cells one by one while it
//                        calculates (a paste, or its undo or redo), else
//                        "whole": its turns must show the page before or
//                        after it, never half changed
//   turn <n> <digest>    the page at a turn of the event loop during edit n
//                        (a long calculation turns it) at which the cache
//                        may take its form
//   file <n> <digest>    the page file was replaced since the last look
//                        (looked at after each edit); what it now holds
// The digest is pagedigest::of. The cache takes its forms on the event
// loop's turns only, so every state a page file can hold is recorded before
// the cache can take it.

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "XActionSetBackgroundColor.h"
#include "XActionSetFontBlod.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCalcProgress.h"
#include "XCellTableView.h"
#include "XModal.h"
#include "XPageCacheKeeper.h"
#include "XPasteMode.h"
#include "XStyleTarget.h"
#include "XTablePage.h"
#include "norik.h"
#include "page_digest.h"

namespace {

constexpr int kRows = 3000;
constexpr int kCols = 20;

std::string cellName(int row, int col) { return huge::XCellRef(row, col).toString(false); }

// The text of the page's cell at (row, col): 60,000 cells in all.
std::string initialText(int r, int c)
{
    const std::string row = std::to_string(r + 1);
    switch (c) {
    case 0:
        return std::to_string(r + 1);
    case 1:
        return "\"t" + row + "\"";
    case 2:
        return "A" + row + "*2";
    case 3:
        return "C" + row + "+A" + row;
    case 4:
        return r == 0 ? "1" : "E" + std::to_string(r) + "+1";
    case 5:
        return "sum(A" + row + ":A" + std::to_string(r + 3) + ")";
    default:
        return (r + c) % 7 == 0 ? "\"w" + std::to_string(r * kCols + c) + "\"" : std::to_string(r * kCols + c);
    }
}

int makePage(const char* file)
{
    XTablePage doc(nullptr, "doc");
    huge::XCellTable& table = doc.table();
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            huge::XCell* cell = table.getOrCreateCell(r, c);
            cell->compileText_(&table, initialText(r, c));
            table.addCellRanges(cell);
        }
    }
    for (int block = 0; block < 12; ++block) {
        const int row = block * 250, col = block % kCols;
        const xstd::XMergedRects rects({xstd::XRect(row, col, row + 40, col + 3)});
        doc.undoableActions().do_(new XActionSetBackgroundColor(XStyleTarget(&table), QColor(block * 20, 180, 90), rects));
        if (block % 3 == 0)
            doc.undoableActions().do_(new XActionSetFontBlod(XStyleTarget(&table), true, rects));
    }
    return doc.save(QString::fromLocal8Bit(file)) ? 0 : 1;
}

class Driver : public QObject
{
public:
    // A null record: a replay, which records nothing.
    Driver(const char* record, uint64_t seed) : m_rng(seed), m_pace(~seed)
    {
        if (!record)
            return;
        m_fd = ::open(record, O_WRONLY | O_CREAT | O_APPEND | O_TRUNC, 0644);
        if (m_fd < 0) {
            std::perror(record);
            std::exit(2);
        }
    }

    // Builds the window on the page its list names, with the draws' waits,
    // and begins the edits.
    void start()
    {
        open();
        qApp->installEventFilter(this);
        schedule();
    }

    // The same edits one after the other, no event loop between them:
    // writes the page as it stands after each edit from `first` to `last`
    // into <folder>/state-<n>.txt (pagedigest::lines), for a look at what
    // a run's page file holds.
    void replay(int first, int last, const std::string& folder)
    {
        open();
        for (int n = 0; n <= last; ++n) {
            if (n > 0)
                play(plan());
            std::printf("state %d %s\n", n, pagedigest::of(*m_table).c_str());
            if (n >= first)
                writeFile(folder + "/state-" + std::to_string(n) + ".txt", pagedigest::lines(pagedigest::cellsOf(*m_table)));
        }
    }

    static void writeFile(const std::string& name, const std::string& bytes)
    {
        FILE* f = std::fopen(name.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
            std::exit(3);
    }

private:
    void open()
    {
        const int delays[] = {0, 100, 1000};
        const int forces[] = {200, 1000, 6000};
        const int slices[] = {0, 1, 10};
        const int turns[] = {0, 20, 100};
        const int delay = delays[pick(3)], force = forces[pick(3)], slice = slices[pick(3)], turn = turns[pick(3)];
        // The progress window never shows: only the turns matter here.
        XCalcProgress::setDelays(turn, 1 << 30, 1 << 30);
        m_window = new norik(nullptr);
        mainWindow = m_window;
        m_window->cacheKeeper()->setTimings(delay, force, -1, slice);
        m_page = m_window->pageAt(0);
        if (!m_page || m_page->cacheFileName().isEmpty()) {
            std::fprintf(stderr, "the list named no cached page\n");
            std::exit(2);
        }
        m_view = m_page->tableView();
        m_table = &m_page->table();
        record("timings delay " + std::to_string(delay) + " force " + std::to_string(force) + " slice " +
               std::to_string(slice) + " turn " + std::to_string(turn));
        fileChanged();
        record("state 0 " + pagedigest::of(*m_table));
    }

protected:
    // The cache makes its forms from its own timers' events: while an edit
    // runs, a turn of the event loop that reaches them may take the page as
    // it then stands.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_inEdit && event->type() == QEvent::Timer && watched->parent() == m_window->cacheKeeper())
            record("turn " + std::to_string(m_edits) + " " + pagedigest::of(*m_table));
        return false;
    }

private:
    // A draw from 0 to n - 1 (n > 0).
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<uint64_t>(n)); }

    void record(const std::string& line)
    {
        if (m_fd < 0)
            return;
        const std::string text = line + "\n";
        if (::write(m_fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::exit(3);
    }

    void fileChanged()
    {
        struct stat st = {};
        const std::string name = m_page->cacheFileName().toStdString();
        if (::stat(name.c_str(), &st) != 0)
            return;
        const auto stamp = std::make_pair(uint64_t(st.st_ino), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        if (stamp != m_stamp && m_stamp.first != 0) {
            // Replaced whole by a rename: read, it is one write or the next.
            QFile file(QString::fromStdString(name));
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            std::string digest = "unreadable";
            try {
                digest = pagedigest::of(pagedigest::cellsOf(std::vector<uint8_t>(bytes.begin(), bytes.end())));
            } catch (const std::exception&) {
            }
            record("file " + std::to_string(m_edits) + " " + digest);
        }
        m_stamp = stamp;
    }

    void schedule()
    {
        // Drawn apart from the edits, which a replay draws alike.
        const int wait = m_pace() % 4 == 0 ? int(m_pace() % 40) : 0;
        QTimer::singleShot(wait, this, [this] { edit(); });
    }

    // A rectangle starting among the page's first rows and columns (now
    // and then anywhere within the cells in use or a little past them), up
    // to `rows` and `cols` more rows and columns in size.
    xstd::XRect somewhere(int rows, int cols)
    {
        const xstd::XRect sheet(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol);
        const bool anywhere = pick(10) == 0;
        const int lastRow = std::max(m_table->lastUsedRow(sheet), 0), lastCol = std::max(m_table->lastUsedCol(sheet), 0);
        // Within the grid's rows and columns: a selection reaches no further.
        const int gridRows = m_view->model()->rowCount(), gridCols = m_view->model()->columnCount();
        const int r = pick(std::min((anywhere ? lastRow : std::min(lastRow, kRows)) + 3, gridRows));
        const int c = pick(std::min((anywhere ? lastCol : std::min(lastCol, kCols)) + 2, gridCols));
        return xstd::XRect(r, c, std::min(r + pick(rows + 1), gridRows - 1), std::min(c + pick(cols + 1), gridCols - 1));
    }

    // The committed text: the cell's own formula written otherwise (the
    // same script: every cell sharing it now reads so), a number, or a new
    // formula.
    std::string commitText(int row, int col)
    {
        const huge::XCell* cell = m_table->getCell(row, col);
        std::string text = cell ? cell->scriptText(false) : std::string();
        if (pick(2) == 0 && text.find_first_of("+*") != std::string::npos) {
            std::string out;
            const bool spaced = text.find(' ') != std::string::npos;
            for (char ch : text) {
                if (ch == ' ')
                    continue;
                if (!spaced && (ch == '+' || ch == '*'))
                    out += std::string(" ") + ch + " ";
                else
                    out += ch;
            }
            return out;
        }
        if (pick(2) == 0)
            return std::to_string(pick(100000));
        return cellName(pick(kRows), pick(6)) + "+" + std::to_string(pick(10));
    }

    // An edit drawn from the seed: what it is, whether it writes its cells
    // one by one while it calculates (a paste: a long one may be taken half
    // done), and the grid's command that makes it.
    struct Edit
    {
        std::string what;
        bool progressive = false;
        std::function<void()> run;
    };

    static bool writesProgressively(const xstd::XUndoableAction* action)
    {
        return dynamic_cast<const huge::XCellActionSetDatas*>(action) ||
               dynamic_cast<const huge::XCellActionSetTexts*>(action);
    }

    Edit structureEdit()
    {
        const bool block = pick(4) == 0;
        const xstd::XRect r = somewhere(block ? 5 : 1, block ? 2 : 1);
        const std::string where = (block ? " in " : " at ") + r.toString();
        XCellTableView* v = m_view;
        switch (pick(4)) {
        case 0:
            return {"insert rows" + where, false, [=] { block ? v->insertRowRect() : v->insertRow(); }};
        case 1:
            return {"remove rows" + where, false, [=] { block ? v->removeRowRect() : v->removeRow(); }};
        case 2:
            return {"insert columns" + where, false, [=] { block ? v->insertColRect() : v->insertCol(); }};
        default:
            return {"remove columns" + where, false, [=] { block ? v->removeColRect() : v->removeCol(); }};
        }
    }

    Edit plan()
    {
        const int kind = pick(100);
        XCellTableView* v = m_view;
        if (kind < 40)
            return structureEdit();
        if (kind < 54) {
            const XPasteMode modes[] = {XPasteMode::all, XPasteMode::formulas, XPasteMode::values,
                                        XPasteMode::styles};
            const XPasteMode mode = modes[pick(4)];
            const xstd::XRect from = somewhere(59, 7), to = somewhere(0, 0);
            return {"paste mode " + std::to_string(int(mode)) + " of " + from.toString() + " at " + to.toString(), true,
                    [=] {
                        v->selectRect(from, true);
                        v->copyToClipboard();
                        v->selectRect(to, true);
                        v->pasteFromClipboard(mode);
                    }};
        }
        if (kind < 60) {
            const xstd::XRect from = somewhere(59, 7), to = somewhere(0, 0);
            return {"cut " + from.toString() + " and paste at " + to.toString(), false, [=] {
                        v->selectRect(from, true);
                        v->cutSelection();
                        v->selectRect(to, true);
                        v->paste(XPasteMode::all);
                    }};
        }
        if (kind < 72) {
            // Half of them in the formula columns of the page's first rows,
            // where a commit may give a shared formula a new text.
            xstd::XRect at = somewhere(0, 0);
            if (pick(2) == 0) {
                const int row = pick(std::min(m_view->model()->rowCount(), kRows)), col = 2 + pick(3);
                at = xstd::XRect(row, col, row, col);
            }
            const std::string text = commitText(at.x1, at.y1);
            return {"commit " + cellName(at.x1, at.y1) + " = " + text, false, [=] {
                        try {
                            v->pushSetTextAction(at.x1, at.y1, text, true);
                        } catch (const std::exception&) {
                            // A failing edit stays on the stack like any other.
                        }
                    }};
        }
        if (kind < 80)
            return {"undo", writesProgressively(m_page->undoableActions().topUndo()), [=] { v->undo(); }};
        if (kind < 88)
            return {"redo", writesProgressively(m_page->undoableActions().topRedo()), [=] { v->redo(); }};
        if (kind < 94) {
            const xstd::XRect r = somewhere(29, 3);
            const bool bold = pick(2) == 0, colour = pick(2) == 0;
            const QColor c(pick(256), 120, 200);
            XTablePage* page = m_page;
            huge::XCellTable* table = m_table;
            return {"style " + r.toString(), false, [=] {
                        const xstd::XMergedRects rects({r});
                        try {
                            page->undoableActions().do_(
                                colour ? static_cast<huge::XCellAction*>(
                                             new XActionSetBackgroundColor(XStyleTarget(table), c, rects))
                                       : new XActionSetFontBlod(XStyleTarget(table), bold, rects));
                        } catch (const std::exception&) {
                        }
                    }};
        }
        const xstd::XRect r = somewhere(19, 2);
        return {"delete " + r.toString(), false, [=] {
                    v->selectRect(r, true);
                    v->delSelectData();
                }};
    }

    static void play(const Edit& e)
    {
        try {
            e.run();
        } catch (const std::exception&) {
            // What the program's event-loop guard would show: a failing
            // edit stays on the stack like any other.
        }
    }

    void edit()
    {
        ++m_edits;
        const Edit e = plan();
        record("edit " + std::to_string(m_edits) + (e.progressive ? " progressive " : " whole ") + e.what);
        m_inEdit = true;
        play(e);
        m_inEdit = false;
        record("state " + std::to_string(m_edits) + " " + pagedigest::of(*m_table));
        fileChanged();
        schedule();
    }

    std::mt19937_64 m_rng, m_pace;
    int m_fd = -1;
    norik* m_window = nullptr;
    XTablePage* m_page = nullptr;
    XCellTableView* m_view = nullptr;
    huge::XCellTable* m_table = nullptr;
    int m_edits = 0;
    bool m_inEdit = false;
    std::pair<uint64_t, int64_t> m_stamp{0, 0};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // No window of the run waits for an answer: one that shows is closed.
    XModal::setHook([](QDialog* d) { d->reject(); });
    if (argc == 3 && std::string(argv[1]) == "make")
        return makePage(argv[2]);
    if (argc == 4 && std::string(argv[1]) == "dump") {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        Driver::writeFile(argv[3], pagedigest::lines(pagedigest::cellsOf(std::vector<uint8_t>(bytes.begin(), bytes.end()))));
        return 0;
    }
    XCalcProgress::install();
    if (argc == 6 && std::string(argv[1]) == "replay") {
        Driver driver(nullptr, std::strtoull(argv[2], nullptr, 10));
        driver.replay(std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
        return 0;
    }
    if (argc != 4 || std::string(argv[1]) != "run") {
        std::fprintf(stderr,
                     "usage: %s make <page file> | run <record file> <seed> | replay <seed> <first> <last> <folder>"
                     " | dump <page file> <text file>\n",
                     argv[0]);
        return 2;
    }
    Driver driver(argv[2], std::strtoull(argv[3], nullptr, 10));
    driver.start();
    return app.exec();
}
