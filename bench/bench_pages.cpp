// Page documents: saving and opening a page of 100,000 cells through the
// page's own save and open (offscreen Qt), each against its target of 0.5 s.
// The page holds 1,000 rows of a number and 99 formulas, each reading its
// left neighbour, and a bold, filled header row.
//
// Beside the page figures the same run times the cell table's own document
// form (build and read the table block), so that what the page layer adds
// (header sizes, the file, the grid) shows as the difference. The page runs
// first: a 100,000-cell table freed and made again several times leaves the
// heap slower for whatever runs after it.
//
// Times are the thread's CPU time and the wall time (the wall time includes
// the file system: the save's flush to disk); each step runs several times
// and the best and the median are shown. `bench_pages s 20` runs only the
// save 20 times, `o` only the open (for profiling).
//
// Then the value browser beside the formula bar: making a cell of 400,000
// digits current and painting the browser that shows it whole (target: under
// 100 ms); `v` runs only this.
//
// Last, the page cache's periodic write while the user types (`c`): a main
// window offscreen, in temporary folders, with one changed page of 100,000
// and of 1,000,000 cells (rows of a number and 99 formulas); a key goes to
// the formula bar every 30 ms and a 2 ms timer measures how long the window
// does not answer while a round of the cache writes makes the page's form
// and writes it. Printed: the longest pause (target: under 100 ms), the time
// from the round's start to the file on disk, and beside them the pause
// that writing the page in one go on the window's thread costs (as the
// periodic write did before).
//
// Long cell texts (`l`): in a shown main window offscreen, a cell whose
// text is a number literal of 10^5, 4 x 10^5 and 10^6 characters (the
// longest does not compile: 10^6 digits pass the size limit; the cell keeps
// the text and shows its error; the others are numbers, which the value
// browser shows whole), beside the same steps on a cell holding "1": making it current,
// typing one digit into the formula bar at its end and in its middle,
// committing that edit (Ctrl+S; an error window it opens is painted and
// closed), pasting the text from the clipboard into another cell (Ctrl+V:
// the literal, and a comment of that length after "1"), and opening a
// document whose A1 (current after an open) holds it beside the same
// document with "1" there. Every step is timed to the whole window painted
// (grabbed). Targets: making it current and typing under 100 ms; the open is
// to be compared with the open without the long text (the start's ratio is
// bench_startup's). `bench_pages l 5 1000000` runs one length only, and with
// NORIK_BENCH_STEP=open only the opens (for profiling). Then the formula
// bar's keys on a text of 10^6 characters (or the one length given) of
// many lines (a comment of short lines with tabs, about 140,000 of them;
// digits with line breaks) beside the one-line literal: Ctrl+A, a cut of
// the whole text and its undo and redo, Ctrl+Home/End, Shift+Ctrl+End,
// PageUp/PageDown, Return, the word deletions, a paste of the text into a
// short one and over the whole text and its undo and redo, each timed to
// the window painted (target: under 100 ms each). `bench_pages l 5 1000000
// cd` runs the keys alone on the texts named (c comment, d digits, o the
// literal), NORIK_BENCH_KEY=<start of a key's name> one key.
//
// Keystrokes in a long formula (`f`): in a shown main window offscreen, A1
// holds "1+1+…+1" of 1 (typing alone), 1,000, 10,000, 16,000 and 1,000,000
// characters (the last shown in the bar a window at a time); one digit typed into the
// formula bar at the end of the formula and in its middle, timed to the
// whole window painted (target: under 100 ms), and to the events it posts
// run (the window repaints what changed). `bench_pages f 5 16000` runs one
// length only.
//
// And data entry under the cache's own timing (also `c`): a page of 100,000
// and of 1,000,000 cells takes an edit (a number into the next row) every
// 0.3 s and every second for kEntrySeconds, while the periodic writes run as
// in the program. Printed: the longest pause of the window within each
// interval between edits (median and worst over the run, target: under
// 100 ms), the rounds written, and the longest time from an edit to a file
// on disk that holds it (target: within 10 s; an edit never written by the
// end counts from its edit to the end).

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QTextBrowser>
#include <QTextEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "XActionSetBackgroundColor.h"
#include "XActionSetFontBlod.h"
#include "XApplication.h"
#include "XCell.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellScriptEditor.h"
#include "XModal.h"
#include "XPageCacheKeeper.h"
#include "XTablePage.h"
#include "norik.h"

namespace {

constexpr int kRows = 1000, kCols = 100;
constexpr int kEntrySeconds = 40;
constexpr double kEntryDelayTargetMs = 10000;
constexpr double kTargetMs = 500, kBrowserTargetMs = 100;
int g_repeat = 5;

using Clock = std::chrono::steady_clock;

double wallMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

struct Timing
{
    std::vector<double> cpu, wall;
};

// Runs the step once per repeat, timing only the step itself.
template <class Prepare, class Step>
Timing timeSteps(Prepare&& prepare, Step&& step)
{
    Timing t;
    for (int i = 0; i < g_repeat; ++i) {
        prepare();
        const double c0 = benchtime::threadMs(), w0 = wallMs();
        step();
        t.cpu.push_back(benchtime::threadMs() - c0);
        t.wall.push_back(wallMs() - w0);
    }
    return t;
}

// A target of 0 is none.
void report(const char* what, const Timing& t, double targetMs)
{
    const benchtime::Stats cpu = benchtime::stats(t.cpu), wall = benchtime::stats(t.wall);
    std::printf("%-44s cpu best %8.1f median %8.1f ms   wall best %8.1f median %8.1f ms", what, cpu.best, cpu.median,
                wall.best, wall.median);
    // Judged on the CPU time, as the other cell benchmarks are: on a shared
    // machine the wall time mostly measures the other processes.
    if (targetMs > 0)
        std::printf("   target < %.0f ms %s", targetMs, cpu.median < targetMs ? "(met)" : "(MISSED)");
    std::printf("\n");
}

std::string name(int row, int col) { return huge::XCellRef(row, col).toString(false); }

// Rows of a number and 99 formulas, each reading its left neighbour,
// straight into the table (filling is not what is measured).
void fillRows(huge::XCellTable& table, int rows)
{
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            huge::XCell* cell = table.getOrCreateCell(r, c);
            cell->setText_(&table, c == 0 ? std::to_string(r) : name(r, c - 1) + " + 1");
            table.addCellRanges(cell);
        }
    }
    table.calcAll();
}

// The cells, then the header row's style through the page's own undoable
// style actions.
void fillPage(XTablePage& page)
{
    huge::XCellTable& table = page.table();
    fillRows(table, kRows);
    const xstd::XMergedRects header({xstd::XRect(0, 0, 0, kCols - 1)});
    page.undoableActions().do_(new XActionSetFontBlod(XStyleTarget(&table), true, header));
    page.undoableActions().do_(new XActionSetBackgroundColor(XStyleTarget(&table), QColor(200, 220, 240), header));
}

bool checkOpened(XTablePage& page)
{
    huge::XCell* last = page.table().getCell(kRows - 1, kCols - 1);
    // The last row starts at 999 and adds 1 in each of 99 columns.
    return last && last->valueText() == std::to_string(kRows - 1 + kCols - 1);
}

void saveAndOpen(bool save, bool open)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bench.norik");
    XTablePage page(nullptr, "bench");
    fillPage(page);
    if (!page.save(file)) {
        std::fprintf(stderr, "bench_pages: cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    std::printf("page of %d cells, document of %lld bytes\n", kRows * kCols,
                static_cast<long long>(QFileInfo(file).size()));

    if (save) {
        bool ok = true;
        report("save the page (XTablePage::save)", timeSteps([] {}, [&] { ok = page.save(file) && ok; }), kTargetMs);
        if (!ok)
            std::printf("  a save failed\n");
        std::vector<uint8_t> block;
        report("table block alone (toVector)", timeSteps([] {}, [&] { block = page.table().toVector(); }), 0);
    }
    if (open) {
        std::unique_ptr<XTablePage> back;
        bool ok = true;
        report("open the page (XTablePage::open)",
               timeSteps([&] { back.reset(new XTablePage(nullptr, "back")); },
                         [&] { ok = back->open(file) && checkOpened(*back) && ok; }),
               kTargetMs);
        if (!ok)
            std::printf("  an open failed or gave wrong values\n");
        const std::vector<uint8_t> block = page.table().toVector();
        std::unique_ptr<huge::XCellTable> table;
        report("table block alone (fromVector)",
               timeSteps([&] { table.reset(new huge::XCellTable(xstd::XRect(0, 0, 1024, 256), 4)); },
                         [&] { table->fromVector(block, huge::XCell::pasteAll); }),
               0);
        table.reset();
    }
}

// A1 holds 10 ** 399999 (400,000 digits, its text made before the timing),
// B1 a short value; each step makes A1 current from B1 and paints the
// browser at the size a maximised window gives it.
void showLongValue()
{
    XTablePage page(nullptr, "bench");
    page.tab()->resize(1600, 900);
    page.tab()->show();
    QApplication::processEvents();
    page.tableView()->pushSetTextAction(0, 0, "10 ** 399999", false);
    page.tableView()->pushSetTextAction(0, 1, "1", false);
    const size_t digits = page.table().getCell(0, 0)->valueText().size();
    bool ok = true;
    report("show 400,000 digits in the value browser",
           timeSteps([&] { page.tableView()->setCurrentIndex(page.model()->index(0, 1)); },
                     [&] {
                         page.tableView()->setCurrentIndex(page.model()->index(0, 0));
                         page.tbCellValue()->viewport()->grab();
                         ok = page.tbCellValue()->document()->characterCount() == int(digits) + 1 && ok;
                     }),
           kBrowserTargetMs);
    if (!ok || digits != 400000)
        std::printf("  the browser did not show the value whole\n");
}

struct Pause
{
    double cpu = 0, wall = 0;
};

// Measures the event loop's pauses while `busy` holds: the longest gap
// between two turns of a 2 ms timer, with a key typed every 30 ms, in the
// thread's CPU time (what the window's thread did without answering) and in
// wall time (which on a shared machine adds the other processes' turns).
Pause longestPause(QWidget* typedInto, const std::function<bool()>& busy)
{
    QTimer probe, typist;
    double lastWall = wallMs(), lastCpu = benchtime::threadMs();
    Pause longest;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double wall = wallMs(), cpu = benchtime::threadMs();
        longest.wall = std::max(longest.wall, wall - lastWall);
        longest.cpu = std::max(longest.cpu, cpu - lastCpu);
        lastWall = wall;
        lastCpu = cpu;
    });
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QApplication::postEvent(typedInto, new QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1"));
        QApplication::postEvent(typedInto, new QKeyEvent(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, "1"));
    });
    // The formula bar starts empty each time: what is measured must not grow.
    if (auto* editor = qobject_cast<QTextEdit*>(typedInto))
        editor->clear();
    probe.start(2);
    typist.start(30);
    lastWall = wallMs();
    lastCpu = benchtime::threadMs();
    while (busy())
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return longest;
}

// A shown window with one page over a cache folder of its own, in a
// working folder of its own, as the program starts with a one-page list.
struct BenchWindow
{
    BenchWindow() : oldWork(QDir::currentPath())
    {
        QDir::setCurrent(work.path());
        qputenv("APPDATA", appData.path().toUtf8());
        QDir().mkpath(appData.path() + "/norik/cache");
        QFile list(appData.path() + "/norik/cache/cacheList.json");
        if (list.open(QIODevice::WriteOnly))
            list.write("{activeIndex: 0, pages: [{pageName: 'bench'}]}");
        list.close();
        window = std::make_unique<norik>(nullptr);
        mainWindow = window.get();
        window->resize(1200, 800);
        window->show();
    }
    ~BenchWindow()
    {
        mainWindow = nullptr;
        window.reset();
        QDir::setCurrent(oldWork);
    }

    QTemporaryDir work, appData;
    const QString oldWork;
    std::unique_ptr<norik> window;
};

void cachePauses(int rows)
{
    BenchWindow bench;
    norik* window = bench.window.get();
    XTablePage* page = window->pageAt(0);
    fillRows(page->table(), rows);
    const std::string label = std::to_string(rows * kCols) + " cells";

    std::vector<double> cpuPauses, wallPauses, rounds, oneGo, typingCpu, typingWall;
    for (int i = 0; i < g_repeat; ++i) {
        const double t0 = wallMs();
        const Pause typing = longestPause(page->teCellScript(), [&] { return wallMs() - t0 < 1000; });
        typingCpu.push_back(typing.cpu);
        typingWall.push_back(typing.wall);
        page->tableView()->pushSetTextAction(rows, 0, std::to_string(i), false);
        const double w0 = wallMs();
        window->keepPagesCached();
        const Pause round = longestPause(page->teCellScript(), [&] { return window->cacheKeeper()->busy(); });
        rounds.push_back(wallMs() - w0);
        cpuPauses.push_back(round.cpu);
        wallPauses.push_back(round.wall);
        const double c0 = wallMs();
        page->writeFile("whole.norik", true);
        oneGo.push_back(wallMs() - c0);
    }
    const benchtime::Stats cpu = benchtime::stats(cpuPauses), wall = benchtime::stats(wallPauses),
                           round = benchtime::stats(rounds), whole = benchtime::stats(oneGo),
                           aloneCpu = benchtime::stats(typingCpu), aloneWall = benchtime::stats(typingWall);
    // Judged on the CPU time, as the other page benchmarks are.
    std::printf("cache write, %-14s longest pause cpu median %6.1f worst %6.1f ms   wall median %6.1f worst %6.1f ms"
                "   target < 100 ms %s\n",
                label.c_str(), cpu.median, cpu.worst, wall.median, wall.worst, cpu.worst < 100 ? "(met)" : "(MISSED)");
    std::printf("cache write, %-14s typing alone: longest pause cpu median %6.1f worst %6.1f ms   wall median %6.1f "
                "worst %6.1f ms\n",
                label.c_str(), aloneCpu.median, aloneCpu.worst, aloneWall.median, aloneWall.worst);
    std::printf("cache write, %-14s round to disk median %7.1f ms; the page written in one go on the window's "
                "thread: median %7.1f ms\n",
                label.c_str(), round.median, whole.median);
}

// An edit every `everyMs` into a page of `rows` rows of kCols cells.
void dataEntry(int rows, int everyMs)
{
    BenchWindow bench;
    norik* window = bench.window.get();
    XTablePage* page = window->pageAt(0);
    fillRows(page->table(), rows);
    page->tableView()->pushSetTextAction(rows, 0, "0", false);
    // The page's first form, as after the edits that made it.
    window->keepPagesCached();
    while (window->cacheKeeper()->busy())
        QApplication::processEvents(QEventLoop::AllEvents, 5);

    std::vector<double> cpuPauses, wallPauses, editTimes;
    double lastWall = wallMs(), lastCpu = benchtime::threadMs(), cpuLongest = 0, wallLongest = 0;
    QTimer probe, typist;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double wall = wallMs(), cpu = benchtime::threadMs();
        wallLongest = std::max(wallLongest, wall - lastWall);
        cpuLongest = std::max(cpuLongest, cpu - lastCpu);
        lastWall = wall;
        lastCpu = cpu;
    });
    // Each edit ends the interval before it; the edit's own time counts in
    // the next one, as the user waits for it too.
    const uint64_t firstEdit = page->cacheMark().edits() + 1;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        cpuPauses.push_back(cpuLongest);
        wallPauses.push_back(wallLongest);
        cpuLongest = wallLongest = 0;
        const int n = int(editTimes.size());
        editTimes.push_back(wallMs());
        page->tableView()->pushSetTextAction(rows + 1 + n, 0, std::to_string(n), false);
    });
    // When each edit was first held by a file on disk.
    std::vector<double> cachedAt;
    const double t0 = wallMs();
    probe.start(2);
    typist.start(everyMs);
    while (wallMs() - t0 < kEntrySeconds * 1000.0) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        const uint64_t written = page->cacheMark().writtenEdits();
        while (written >= firstEdit + cachedAt.size() && cachedAt.size() < editTimes.size())
            cachedAt.push_back(wallMs());
    }
    typist.stop();
    probe.stop();
    double latest = 0;
    for (size_t i = 0; i < editTimes.size(); ++i)
        latest = std::max(latest, (i < cachedAt.size() ? cachedAt[i] : wallMs()) - editTimes[i]);
    const benchtime::Stats cpu = benchtime::stats(cpuPauses), wall = benchtime::stats(wallPauses);
    const std::string label = std::to_string(rows * kCols) + " cells, edit every " + std::to_string(everyMs) + " ms";
    std::printf("data entry, %-38s pause cpu median %6.1f worst %6.1f ms   wall median %6.1f worst %6.1f ms   "
                "target < 100 ms %s\n",
                label.c_str(), cpu.median, cpu.worst, wall.median, wall.worst,
                cpu.worst < 100 ? "(met)" : "(MISSED)");
    std::printf("data entry, %-38s %zu edits, %zu cached; latest edit to disk %7.1f ms   target < %.0f ms %s\n",
                label.c_str(), editTimes.size(), cachedAt.size(), latest, kEntryDelayTargetMs,
                latest < kEntryDelayTargetMs ? "(met)" : "(MISSED)");
}


// ---- long cell texts ----

// A step's time to the window painted: the step, then the whole window
// grabbed (which lays out and paints every widget in it).
template <class Prepare, class Step>
Timing timePainted(QWidget* window, Prepare&& prepare, Step&& step)
{
    return timeSteps(
        [&] {
            prepare();
            QApplication::processEvents();
            window->grab();
        },
        [&] {
            step();
            QApplication::processEvents();
            window->grab();
        });
}

void sendKey(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text), release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

// A number literal of `chars` digits: "1000…".
std::string longLiteral(size_t chars) { return "1" + std::string(chars - 1, '0'); }

void longText(size_t chars)
{
    BenchWindow bench;
    // An error window (a refused commit) is painted and closed, as a user
    // would close it at once.
    const XModal::Hook oldHook = XModal::setHook([](QDialog* box) {
        box->grab();
        box->reject();
    });
    norik* window = bench.window.get();
    XTablePage* page = window->pageAt(0);
    XCellTableView* view = page->tableView();
    XCellScriptEditor* bar = page->teCellScript();
    const std::string literal = longLiteral(chars);
    const auto at = [&](int col) { return page->model()->index(0, col); };
    const auto current = [&](int col) { view->setCurrentIndex(at(col)); };
    // A1 the long text, B1 and C1 short ones. A literal too large for a
    // number fails: the cell keeps it and shows its error.
    // E1 holds a short line above the literal, for moves between them.
    const auto reset = [&] {
        const std::string texts[] = {literal, "1", "2", "", "12\n" + literal};
        for (int col = 0; col < 5; ++col) {
            try {
                view->pushSetTextAction(0, col, texts[col], false);
            } catch (const std::exception&) {
            }
        }
    };
    reset();
    const std::string label = std::to_string(chars) + " chars";
    // `NORIK_BENCH_STEP=open` runs the opens alone (for profiling).
    const char* only = std::getenv("NORIK_BENCH_STEP");
    const bool all = !only || std::string(only) != "open";
    std::printf("-- a cell text of %zu characters (%s)\n", chars,
                page->table().getCell(0, 0)->valueText().size() == chars ? "a number" : "an error");
    auto line = [&](const std::string& what) { return what + ", " + label; };

    if (all) {
    report(line("make it current").c_str(), timePainted(window, [&] { current(1); }, [&] { current(0); }), 100);
    report("  (a short cell: make it current)", timePainted(window, [&] { current(2); }, [&] { current(1); }), 0);

    for (const bool middle : {false, true}) {
        const std::string what = middle ? "type a digit in its middle" : "type a digit at its end";
        report(line(what).c_str(),
               timePainted(window,
                           [&] {
                               current(1);
                               current(0);
                               bar->setCaretPosition(middle ? int(chars / 2) : int(chars));
                           },
                           [&] { sendKey(bar, Qt::Key_5, Qt::NoModifier, "5"); }),
               100);
    }
    // Keys computed on the whole text: a word move over the whole literal
    // (the window goes to its end), the deletion of that word, and Up from
    // the literal's end to the short line above it (beyond the window).
    const struct
    {
        const char* what;
        int col;
        bool atEnd;
        int key;
        Qt::KeyboardModifiers mods;
    } wholeKeys[] = {
        {"Ctrl+Right over it from its start", 0, false, Qt::Key_Right, Qt::ControlModifier},
        {"Ctrl+Delete of it from its start", 0, false, Qt::Key_Delete, Qt::ControlModifier},
        {"Ctrl+Backspace of it from its end", 0, true, Qt::Key_Backspace, Qt::ControlModifier},
        {"Up from its end to a line above it", 4, true, Qt::Key_Up, Qt::NoModifier},
        {"Shift+PageUp from its end", 4, true, Qt::Key_PageUp, Qt::ShiftModifier},
    };
    for (const auto& k : wholeKeys)
        report(line(k.what).c_str(),
               timePainted(window,
                           [&] {
                               current(1);
                               current(k.col);
                               bar->setCaretPosition(k.atEnd ? bar->scriptSize() : 0);
                           },
                           [&] { sendKey(bar, k.key, k.mods); }),
               100);
    report(line("commit the typed digit (Ctrl+S)").c_str(),
           timePainted(window,
                       [&] {
                           current(1);
                           current(0);
                           bar->moveToEnd();
                           sendKey(bar, Qt::Key_5, Qt::NoModifier, "5");
                       },
                       [&] { sendKey(bar, Qt::Key_S, Qt::ControlModifier); }),
           0);
    reset();

    for (const bool comment : {false, true}) {
        const std::string text = comment ? "1 //" + std::string(chars - 4, 'x') : literal;
        report(line(comment ? "paste a comment (Ctrl+V)" : "paste it (Ctrl+V)").c_str(),
               timePainted(window,
                           [&] {
                               QGuiApplication::clipboard()->setText(QString::fromStdString(text));
                               current(3);
                           },
                           [&] { sendKey(view, Qt::Key_V, Qt::ControlModifier); }),
               0);
    }

    }
    // Two documents, one with the long text in A1 and one with "1" there.
    QTemporaryDir dir;
    const QString withLong = dir.filePath("long.norik"), withShort = dir.filePath("short.norik");
    page->save(withLong);
    view->pushSetTextAction(0, 0, "1", false);
    page->save(withShort);
    for (const bool isLong : {true, false}) {
        XTablePage* opened = nullptr;
        report(isLong ? line("open a document with it in A1").c_str() : "  (the same document, \"1\" in A1: open)",
               timePainted(window,
                           [&] {
                               if (opened)
                                   window->removePage(opened->tabIndex());
                               opened = nullptr;
                           },
                           [&] {
                               opened = window->addPage(1, "opened");
                               opened->open(isLong ? withLong : withShort);
                               window->tabWidget()->setCurrentIndex(1);
                           }),
               0);
        if (opened)
            window->removePage(opened->tabIndex());
    }
    XModal::setHook(oldHook);
}

// ---- the bar's keys on a long text of many lines ----

// Texts of `chars` characters: a comment of short lines with tabs (about
// 140,000 lines for 10^6 characters), digits with a line break after every
// seven, and the one-line literal.
std::string manyLineText(size_t chars, char kind)
{
    std::string s;
    s.reserve(chars + 16);
    if (kind == 'c') {
        s = "1 //";
        for (int i = 0; s.size() < chars; ++i)
            s += i % 3 == 0 ? "\n\t// a" : i % 3 == 1 ? "\n\t\t//x=1" : "\n//yz";
    } else if (kind == 'd') {
        for (int i = 0; s.size() < chars; ++i)
            s += i % 8 == 7 ? '\n' : char('0' + i % 10);
    } else {
        s = longLiteral(chars);
    }
    s.resize(chars);
    return s;
}

// The formula bar's keys on A1's long text, each from the caret place a
// user would press it at, timed to the window painted (target: under
// 100 ms each). The undo and redo steps undo and redo a cut or a paste of
// the whole text. `NORIK_BENCH_KEY=<name>` runs the keys whose name starts
// so (for profiling).
void barKeys(size_t chars, char kind)
{
    BenchWindow bench;
    const XModal::Hook oldHook = XModal::setHook([](QDialog* box) { box->reject(); });
    norik* window = bench.window.get();
    XTablePage* page = window->pageAt(0);
    XCellTableView* view = page->tableView();
    XCellScriptEditor* bar = page->teCellScript();
    const std::string text = manyLineText(chars, kind);
    for (int col = 0; col < 2; ++col) {
        try {
            view->pushSetTextAction(0, col, col == 0 ? text : "1", false);
        } catch (const std::exception&) {
        }
    }
    const QString clip = QString::fromStdString(text);
    const auto current = [&](int col) { view->setCurrentIndex(page->model()->index(0, col)); };
    const auto key = [&](int k, Qt::KeyboardModifiers mods, const QString& typed = QString()) {
        sendKey(bar, k, mods, typed);
        QApplication::processEvents();
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
    const auto all = [&] { key(Qt::Key_A, ctrl); };
    const auto cut = [&] { all(); key(Qt::Key_X, ctrl); };
    const auto paste = [&] { QGuiApplication::clipboard()->setText(clip); key(Qt::Key_V, ctrl); };
    const auto undo = [&] { key(Qt::Key_Z, ctrl); };
    const int size = int(text.size());
    const struct
    {
        const char* what;
        int col;    // the cell edited
        int caret;  // the caret's place before: -1 the end
        std::function<void()> before;
        int key;
        Qt::KeyboardModifiers mods;
        QString typed;
    } keys[] = {
        {"Ctrl+A", 0, 0, {}, Qt::Key_A, ctrl, {}},
        {"Ctrl+X of it all", 0, 0, all, Qt::Key_X, ctrl, {}},
        {"Ctrl+Z after Ctrl+A, Ctrl+X", 0, 0, cut, Qt::Key_Z, ctrl, {}},
        {"Ctrl+Z again", 0, 0, [&] { cut(); undo(); }, Qt::Key_Z, ctrl, {}},
        {"Ctrl+Y after that undo", 0, 0, [&] { cut(); undo(); }, Qt::Key_Y, ctrl, {}},
        {"Ctrl+Home", 0, -1, {}, Qt::Key_Home, ctrl, {}},
        {"Ctrl+End", 0, 0, {}, Qt::Key_End, ctrl, {}},
        {"Shift+Ctrl+End", 0, 0, {}, Qt::Key_End, ctrl | shift, {}},
        {"PageDown", 0, 0, {}, Qt::Key_PageDown, none, {}},
        {"PageUp", 0, -1, {}, Qt::Key_PageUp, none, {}},
        {"Return in its middle", 0, size / 2, {}, Qt::Key_Return, none, "\r"},
        {"Ctrl+Backspace in its middle", 0, size / 2, {}, Qt::Key_Backspace, ctrl, {}},
        {"Ctrl+Delete in its middle", 0, size / 2, {}, Qt::Key_Delete, ctrl, {}},
        {"Ctrl+V of it into \"1\"", 1, -1, [&] { QGuiApplication::clipboard()->setText(clip); }, Qt::Key_V, ctrl, {}},
        {"Ctrl+V of it over it all", 0, 0, [&] { QGuiApplication::clipboard()->setText(clip); all(); }, Qt::Key_V,
         ctrl, {}},
        {"Ctrl+Z of that paste", 0, 0, [&] { all(); paste(); }, Qt::Key_Z, ctrl, {}},
        {"Ctrl+Y of that paste", 0, 0, [&] { all(); paste(); undo(); }, Qt::Key_Y, ctrl, {}},
    };
    const char* only = std::getenv("NORIK_BENCH_KEY");
    const char* kindName = kind == 'c' ? "comment lines" : kind == 'd' ? "digit lines" : "one-line literal";
    std::printf("-- the bar's keys on %zu characters, %s (%zu lines)\n", chars, kindName,
                size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    if (!only || std::string("make it current").rfind(only, 0) == 0)
        report((std::string("make it current, ") + kindName).c_str(),
               timePainted(window, [&] { current(1); }, [&] { current(0); }), 100);
    for (const auto& k : keys) {
        if (only && std::string(k.what).rfind(only, 0) != 0)
            continue;
        report((std::string(k.what) + ", " + kindName).c_str(),
               timePainted(window,
                           [&] {
                               current(k.col == 0 ? 1 : 0);
                               current(k.col);
                               bar->setCaretPosition(k.caret < 0 ? bar->scriptSize() : k.caret);
                               if (k.before)
                                   k.before();
                           },
                           [&] { sendKey(bar, k.key, k.mods, k.typed); }),
               100);
        // Leave the edit, and A1 as it was.
        sendKey(bar, Qt::Key_Escape, none);
        QApplication::processEvents();
    }
    XModal::setHook(oldHook);
}

// ---- keystrokes in a long formula ----

// "1+1+…+1" of `chars` characters (odd lengths end in a "1").
std::string sumOfOnes(size_t chars)
{
    std::string s;
    s.reserve(chars);
    while (s.size() + 2 <= chars)
        s += "1+";
    s += '1';
    return s;
}

// One character typed into the formula bar at the end and in the middle of
// a formula A1 holds, timed to the window painted. From 16,384 characters
// on the bar shows a window of the text.
void formulaKeys(size_t chars)
{
    BenchWindow bench;
    const XModal::Hook oldHook = XModal::setHook([](QDialog* box) { box->reject(); });
    norik* window = bench.window.get();
    XTablePage* page = window->pageAt(0);
    XCellTableView* view = page->tableView();
    XCellScriptEditor* bar = page->teCellScript();
    const std::string formula = sumOfOnes(chars);
    for (int col = 0; col < 2; ++col) {
        try {
            view->pushSetTextAction(0, col, col == 0 ? formula : "1", false);
        } catch (const std::exception&) {
        }
    }
    const auto current = [&](int col) { view->setCurrentIndex(page->model()->index(0, col)); };
    for (const bool middle : {false, true}) {
        const std::string what = std::string("type a digit ") + (middle ? "in the middle of" : "at the end of") +
                                 " 1+1+...+1, " + std::to_string(chars) + " chars";
        const auto prepare = [&] {
            current(1);
            current(0);
            bar->setCaretPosition(middle ? int(chars / 2) : int(chars));
        };
        const auto type = [&] { sendKey(bar, Qt::Key_5, Qt::NoModifier, "5"); };
        report(what.c_str(), timePainted(window, prepare, type), 100);
        // As the window answers a key: the events it posts run and it
        // repaints what changed, without a painting of the whole window.
        report("  (the same, its events run)", timeSteps(
                                                   [&] {
                                                       prepare();
                                                       QApplication::processEvents();
                                                   },
                                                   [&] {
                                                       type();
                                                       QApplication::processEvents();
                                                   }),
               0);
    }
    XModal::setHook(oldHook);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's: an error that escapes an event is shown in the error window.
    XApplication app(argc, argv);
    const std::string pick = argc > 1 ? argv[1] : "sovlfc";
    if (argc > 2)
        g_repeat = std::max(1, std::atoi(argv[2]));
    const bool save = pick.find('s') != std::string::npos, open = pick.find('o') != std::string::npos;
    if (save || open)
        saveAndOpen(save, open);
    if (pick.find('v') != std::string::npos)
        showLongValue();
    if (pick.find('l') != std::string::npos) {
        // `bench_pages l 5 1000000` runs one length only.
        const size_t only = argc > 3 ? size_t(std::atoll(argv[3])) : 0;
        // `bench_pages l 5 1000000 c` runs the bar's keys on one text only
        // (c comment lines, d digit lines, o the one-line literal).
        for (const size_t chars : {100000, 400000, 1000000})
            if ((!only || only == chars) && argc <= 4)
                longText(chars);
        const std::string kinds = argc > 4 ? argv[4] : "cdo";
        for (const char kind : kinds)
            barKeys(only ? only : 1000000, kind);
    }
    if (pick.find('f') != std::string::npos) {
        // `bench_pages f 5 16000` runs one length only.
        const size_t only = argc > 3 ? size_t(std::atoll(argv[3])) : 0;
        // A formula of one character first: what typing costs whatever the length.
        for (const size_t chars : {1, 1000, 10000, 16000, 1000000})
            if (!only || only == chars)
                formulaKeys(chars);
    }
    if (pick.find('c') != std::string::npos) {
        cachePauses(1000);
        cachePauses(10000);
        for (const int rows : {1000, 10000})
            for (const int everyMs : {300, 1000})
                dataEntry(rows, everyMs);
    }
    return 0;
}
