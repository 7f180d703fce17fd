// Start-up time of the program: from starting the process to its main window
// shown on the X display, beside the float tables (initHugeTables(64)) alone,
// which start-up leaves to their first reader or the first idle moment
// after the window shows. Run it under Xvfb:
//
//   xvfb-run -a build/bench/bench/bench_startup [path of norik]
//
// The window is watched for by tests/tools/xscreen.py (one X connection that
// polls the top-level windows every millisecond for a viewable one named
// "norik" as wide as the main window), started and connected before the
// program. Target: under 0.5 s.
//
// A second case starts with three cached pages of 100,000 cells each: a
// temporary APPDATA holding a cache list that names three cache files, each
// written by the page's own save (half the cells 20-digit integers, half a
// relative formula on the integer to their left). Recorded, without a target.
//
// Then starts with one cached page whose A1, the current cell after the
// start, holds a cell text of 10^5, 4 x 10^5 and 10^6 characters (a number
// literal; the last is too large and shows its error), beside the same page
// with "1" in A1. Besides the shown window each start is timed until the
// window answers (xscreen.py pings it twice through its event loop, so the
// work that showing it queued, the first paint, is done). Target: within
// 1.5 times the start without the long text.
//
// Then a start with one cached page whose A1 holds a formula of 500,000
// additions reading B1 (a million characters), recorded; and one whose A2
// and A3 hold the same formula without a reference, and one whose A1, A2
// and A3 all hold it without one, each stopped with Escape (xdotool) 0.2 s
// after its progress window shows: the time from the start to that window,
// and from Escape to the main window shown and answering, with the
// processor time norik used meanwhile. Target: under 0.5 s, whatever the
// size of the texts (the texts not compiled at Escape stay uncompiled).
//
// Last, a start with one cached page of a million cells (10,000 rows of a
// number and 99 formulas, each reading its left neighbour), stopped with
// Escape 0.2 s after its progress window shows: the longest the window then
// goes without answering a ping (sent every 20 ms, to the progress window
// and then the main window). Target: under 0.5 s, whatever the number of
// cells (the cells left are read, and marked as not calculated, with the
// window answering).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HugeFloat.h"

#ifdef NORIK_BENCH_CACHE
#include <QApplication>
#include <QFile>

#include "XCell.h"
#include "XCellRef.h"
#include "XTablePage.h"
#endif

#ifndef NORIK_XSCREEN
#define NORIK_XSCREEN "tests/tools/xscreen.py"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

bool readLine(FILE* f, std::string& line)
{
    char buf[256];
    if (!fgets(buf, sizeof buf, f))
        return false;
    line = buf;
    return true;
}

// The processor time (user + system) a process has used so far, in ms.
double cpuMs(pid_t pid)
{
    std::string stat = run("cat /proc/" + std::to_string(pid) + "/stat 2>/dev/null");
    size_t p = stat.rfind(')');
    if (p == std::string::npos)
        return -1;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    size_t i = p + 2;
    while (i < stat.size()) {
        size_t e = stat.find(' ', i);
        fields.push_back(stat.substr(i, e - i));
        if (e == std::string::npos)
            break;
        i = e + 1;
    }
    if (fields.size() < 13)
        return -1;
    const double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    return ticks * 1000.0 / sysconf(_SC_CLK_TCK);
}

struct Start
{
    double wallMs = -1;
    double cpuMs = -1;
    double answerMs = -1; // until the window answered
};

// Starts the program on its own display with that APPDATA: its process.
pid_t launch(const std::string& exe, const std::string& appData)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("APPDATA", appData.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        freopen("/dev/null", "w", stderr);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// One start of the program: the wall time to its shown main window and the
// processor time it had used by then (wallMs -1 on failure).
Start timeOneStart(const std::string& exe, const std::string& appData)
{
    FILE* watcher = popen("python3 " NORIK_XSCREEN " answer norik 1000 60", "r");
    std::string line;
    if (!watcher || !readLine(watcher, line) || line != "ready\n")
        return Start();
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = launch(exe, appData);
    Start s;
    if (readLine(watcher, line)) {
        s.wallMs = msSince(t0);
        s.cpuMs = cpuMs(pid);
        if (readLine(watcher, line) && line == "answered\n")
            s.answerMs = msSince(t0);
        else
            s.wallMs = -1;
    }
    pclose(watcher);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return s;
}

struct Starts
{
    double wallMs = -1; // medians
    double bestMs = -1;
    double worstMs = -1;
    double cpuMs = -1;
    double answerMs = -1; // median
    size_t runs = 0;
};

Starts timeStarts(const std::string& exe, const std::string& appData, int runs)
{
    std::vector<double> walls, cpus, answers;
    for (int i = 0; i < runs; ++i) {
        Start s = timeOneStart(exe, appData);
        if (s.wallMs < 0)
            return Starts();
        walls.push_back(s.wallMs);
        cpus.push_back(s.cpuMs);
        answers.push_back(s.answerMs);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    std::sort(answers.begin(), answers.end());
    return {walls[walls.size() / 2], walls.front(), walls.back(), cpus[cpus.size() / 2], answers[answers.size() / 2],
            walls.size()};
}

#ifdef NORIK_BENCH_CACHE
// Three pages of 1000 rows by 100 columns saved as cache files, and the list
// that names them with the second page current.
bool prepareCache(const std::string& appData)
{
    const std::string dir = appData + "/norik/cache";
    run("mkdir -p '" + dir + "'");
    std::string pages;
    for (int p = 1; p <= 3; ++p) {
        XTablePage page(nullptr, "bench");
        for (int r = 0; r < 1000; ++r) {
            for (int c = 0; c < 100; ++c) {
                const std::string text = c % 2 == 0 ? std::to_string(10000000 + r) + std::to_string(1000000000000 + c)
                                                    : huge::XCellRef(r, c - 1).toString(false) + " * " +
                                                          std::to_string(c);
                huge::XCell* cell = page.table().getOrCreateCell(r, c);
                page.table().removeCellRanges(cell);
                cell->setText_(&page.table(), text);
                page.table().addCellRanges(cell);
            }
        }
        page.table().calcAll();
        const std::string file = dir + "/page" + std::to_string(p) + ".norik";
        if (!page.save(QString::fromStdString(file)))
            return false;
        pages += std::string(p > 1 ? ", " : "") + "{pageName: \"big" + std::to_string(p) + "\", cacheFileName: \"" +
                 file + "\", splitteSize1: 1000, splitteSize2: 9000}";
    }
    QFile list(QString::fromStdString(dir + "/cacheList.json"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    list.write(("{activeIndex: 1, pages: [" + pages + "]}").c_str());
    return true;
}

struct CellText
{
    int row, col;
    std::string text;
};

// One cached page of the cells (set in order, each calculated as it is
// set), and the list that names it.
bool prepareOnePage(const std::string& appData, const std::vector<CellText>& cells)
{
    const std::string dir = appData + "/norik/cache";
    run("mkdir -p '" + dir + "'");
    XTablePage page(nullptr, "long");
    for (const CellText& c : cells) {
        huge::XCell* cell = page.table().getOrCreateCell(c.row, c.col);
        page.table().removeCellRanges(cell);
        try {
            cell->setText_(&page.table(), c.text);
        } catch (const std::exception&) {
            // A literal too large for a number: the cell keeps it with its error.
        }
        page.table().addCellRanges(cell);
    }
    const std::string file = dir + "/page1.norik";
    if (!page.save(QString::fromStdString(file)))
        return false;
    QFile list(QString::fromStdString(dir + "/cacheList.json"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    list.write(("{activeIndex: 0, pages: [{pageName: \"long\", cacheFileName: \"" + file +
                "\", splitteSize1: 1000, splitteSize2: 9000}]}")
                   .c_str());
    return true;
}

// Starts with the page of prepareOnePage, in a temporary APPDATA; the page
// of A1 `a1` and B1 "2" by default.
Starts timeOnePage(const std::string& exe, const std::vector<CellText>& cells, int runs)
{
    char dir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(dir))
        return Starts();
    Starts s;
    if (prepareOnePage(dir, cells))
        s = timeStarts(exe, dir, runs);
    run(std::string("rm -rf ") + dir);
    return s;
}

Starts timeOnePage(const std::string& exe, const std::string& a1, int runs)
{
    return timeOnePage(exe, {{0, 0, a1}, {0, 1, "2"}}, runs);
}

// "<word>+1+1...": the word and n additions of 1.
std::string additions(const std::string& word, int n)
{
    std::string s = word;
    s.reserve(word.size() + 2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s += "+1";
    return s;
}

// A start stopped with Escape (sent by xdotool, as a user presses it) 0.2 s
// after its progress window shows: the milliseconds from the start to that
// window, and from Escape to the main window shown and answering (-1 when
// the progress window never showed, the start not being stoppable).
struct Stopped
{
    double progressMs = -1, shownMs = -1, answerMs = -1;
    // The processor time norik used from Escape until it answered.
    double answerCpuMs = -1;
};

Stopped timeOneStop(const std::string& exe, const std::string& appData)
{
    Stopped s;
    FILE* watcher = popen("python3 " NORIK_XSCREEN " answer norik 1000 60", "r");
    std::string line;
    if (!watcher || !readLine(watcher, line) || line != "ready\n")
        return s;
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = launch(exe, appData);
    const std::string progress = "xdotool search --onlyvisible --name '^正在计算……$' >/dev/null 2>&1";
    while (msSince(t0) < 60000) {
        if (std::system(progress.c_str()) == 0) {
            s.progressMs = msSince(t0);
            break;
        }
        usleep(10000);
    }
    if (s.progressMs >= 0) {
        usleep(200000);
        const double cpuBefore = cpuMs(pid);
        const Clock::time_point escape = Clock::now();
        std::system("xdotool key Escape");
        if (readLine(watcher, line)) {
            s.shownMs = msSince(escape);
            if (readLine(watcher, line) && line == "answered\n") {
                s.answerMs = msSince(escape);
                s.answerCpuMs = cpuMs(pid) - cpuBefore;
            }
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pclose(watcher);
    return s;
}

// Runs `start` with a copy of the APPDATA `dir` prepared: each start reads
// the page as it was written, and a stopped start leaves the cache as the
// close would have.
template <class Start>
auto onFreshCopy(const std::string& dir, Start start)
{
    const std::string copy = dir + "-run";
    run("cp -r " + dir + " " + copy);
    run("sed -i 's|" + dir + "/|" + copy + "/|' " + copy + "/norik/cache/cacheList.json");
    auto result = start(copy);
    run("rm -rf " + copy);
    return result;
}

// The median of the runs' times from Escape to the window answering.
Stopped timeStops(const std::string& exe, const std::vector<CellText>& cells, int runs)
{
    char dir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(dir))
        return Stopped();
    std::vector<Stopped> all;
    if (prepareOnePage(dir, cells)) {
        for (int i = 0; i < runs; ++i) {
            all.push_back(onFreshCopy(dir, [&exe](const std::string& appData) { return timeOneStop(exe, appData); }));
            if (all.back().answerMs < 0)
                break;
        }
    }
    run(std::string("rm -rf ") + dir);
    if (all.empty() || all.back().answerMs < 0)
        return all.empty() ? Stopped() : all.back();
    std::sort(all.begin(), all.end(), [](const Stopped& a, const Stopped& b) { return a.answerMs < b.answerMs; });
    return all[all.size() / 2];
}

// A start stopped with Escape 0.2 s after its progress window shows, the
// window pinged every 20 ms from then on (xscreen.py stopped): the longest
// time it went without answering, in ms (-1 on failure).
double longestAfterStop(const std::string& exe, const std::string& appData)
{
    FILE* watcher = popen("python3 " NORIK_XSCREEN " stopped 8", "r");
    std::string line;
    if (!watcher || !readLine(watcher, line) || line != "ready\n")
        return -1;
    const pid_t pid = launch(exe, appData);
    double longest = -1;
    while (readLine(watcher, line)) {
        if (line.rfind("longest ", 0) == 0)
            longest = std::atof(line.c_str() + 8);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pclose(watcher);
    return longest;
}

// The median of the runs' longest waits after Escape, on a cached page of
// 10,000 rows of a number and 99 formulas, each reading its left
// neighbour: a million cells.
double longestAfterStops(const std::string& exe, int runs)
{
    std::vector<CellText> cells;
    cells.reserve(1000000);
    for (int r = 0; r < 10000; ++r) {
        for (int c = 0; c < 100; ++c)
            cells.push_back({r, c, c == 0 ? std::to_string(r + 1) : huge::XCellRef(r, c - 1).toString(false) + " + 1"});
    }
    char dir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(dir))
        return -1;
    std::vector<double> all;
    if (prepareOnePage(dir, cells)) {
        for (int i = 0; i < runs; ++i) {
            all.push_back(onFreshCopy(dir, [&exe](const std::string& appData) { return longestAfterStop(exe, appData); }));
            if (all.back() < 0)
                break;
        }
    }
    run(std::string("rm -rf ") + dir);
    if (all.empty() || all.back() < 0)
        return -1;
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
}
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef NORIK_EXE
    std::string exe = argc > 1 ? argv[1] : NORIK_EXE;
#else
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup <path of norik>\n");
        return 2;
    }
    std::string exe = argv[1];
#endif
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_startup needs an X display: run it under xvfb-run\n");
        return 2;
    }

    const Clock::time_point t0 = Clock::now();
    huge::initHugeTables(64);
    const double tables = msSince(t0);

    char dir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const Starts plain = timeStarts(exe, dir, 7);
    run(std::string("rm -rf ") + dir);
    if (plain.runs == 0) {
        std::fprintf(stderr, "norik did not show its window\n");
        return 1;
    }
    std::printf("initHugeTables(64) alone:            %8.1f ms\n", tables);
    std::printf("start to shown main window (median): %8.1f ms   (best %.1f, worst %.1f, %zu runs)\n", plain.wallMs,
                plain.bestMs, plain.worstMs, plain.runs);
    std::printf("start to the window answering:       %8.1f ms   (median)\n", plain.answerMs);
    std::printf("processor time of norik until then:  %8.1f ms   (median)\n", plain.cpuMs);
    std::printf("target: under 500 ms %s\n", plain.wallMs < 500 ? "(met)" : "(MISSED)");

#ifdef NORIK_BENCH_CACHE
    char cacheDir[] = "/tmp/norik-bench-XXXXXX";
    if (!mkdtemp(cacheDir))
        return 1;
    Starts cached;
    // The pages are built and saved here, off screen, before any timing.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    QApplication app(qargc, qargv);
    if (!prepareCache(cacheDir)) {
        std::fprintf(stderr, "could not write the cache pages\n");
        return 1;
    }
    cached = timeStarts(exe, cacheDir, 5);
    run(std::string("rm -rf ") + cacheDir);
    if (cached.runs == 0) {
        std::fprintf(stderr, "norik did not show its window with three cached pages\n");
        return 1;
    }
    std::printf("start with 3 cached pages of 100,000 cells (median): %8.1f ms   (best %.1f, worst %.1f, %zu runs)\n",
                cached.wallMs, cached.bestMs, cached.worstMs, cached.runs);
    std::printf("processor time of norik until then:                  %8.1f ms   (median)\n", cached.cpuMs);
    std::printf("recorded: no target for the start with cached pages\n");

    const Starts plainPage = timeOnePage(exe, "1", 5);
    std::printf("start with one cached page, \"1\" in A1 (median):    shown %8.1f ms   answering %8.1f ms\n",
                plainPage.wallMs, plainPage.answerMs);
    for (const size_t chars : {100000, 400000, 1000000}) {
        const Starts s = timeOnePage(exe, "1" + std::string(chars - 1, '0'), 5);
        if (s.runs == 0) {
            std::fprintf(stderr, "norik did not answer with a text of %zu characters\n", chars);
            return 1;
        }
        const double ratio = s.answerMs / plainPage.answerMs;
        std::printf("start with one cached page, %7zu chars in A1:      shown %8.1f ms   answering %8.1f ms   "
                    "%.2f times   target < 1.5 %s\n",
                    chars, s.wallMs, s.answerMs, ratio, ratio < 1.5 ? "(met)" : "(MISSED)");
    }

    // A formula of 500,000 additions reading B1 (a million characters) in A1.
    const Starts sum = timeOnePage(exe, {{0, 0, additions("B1", 500000)}, {0, 1, "2"}}, 5);
    std::printf("start with one cached page, 500,000 additions in A1:  shown %8.1f ms   answering %8.1f ms   "
                "%.2f times the page of \"1\"   (recorded)\n",
                sum.wallMs, sum.answerMs, sum.answerMs / plainPage.answerMs);
    // The same in A1 and, without a reference, in A2 and A3; then A1, A2 and
    // A3 all without one: each stopped with Escape at its progress window.
    struct StopCase
    {
        const char* name;
        std::vector<CellText> cells;
    };
    const StopCase stops[] = {
        {"A1 reading B1, A2, A3",
         {{0, 0, additions("B1", 500000)},
          {0, 1, "2"},
          {1, 0, additions("1", 500000)},
          {2, 0, additions("1", 500000)}}},
        {"A1, A2, A3",
         {{0, 0, additions("1", 500000)}, {1, 0, additions("1", 500000)}, {2, 0, additions("1", 500000)}}},
    };
    for (const StopCase& c : stops) {
        const Stopped stop = timeStops(exe, c.cells, 5);
        if (stop.progressMs < 0) {
            std::printf("start with three formulas of 500,000 additions (%s): no progress window, Escape cannot "
                        "stop it\n",
                        c.name);
            continue;
        }
        std::printf("start with three formulas of 500,000 additions (%s): progress window after %8.1f ms; Escape "
                    "0.2 s later: window shown %8.1f ms and answering %8.1f ms after Escape, %8.1f ms of processor "
                    "time (median)   target: under 500 ms %s\n",
                    c.name, stop.progressMs, stop.shownMs, stop.answerMs, stop.answerCpuMs,
                    stop.answerMs < 500 ? "(met)" : "(MISSED)");
    }
    const double longest = longestAfterStops(exe, 3);
    std::printf("start with a cached page of 1,000,000 cells stopped with Escape 0.2 s after its progress window: "
                "longest wait for an answer after Escape %8.1f ms (median)   target: under 500 ms %s\n",
                longest, longest >= 0 && longest < 500 ? "(met)" : "(MISSED)");
#endif
    return 0;
}
