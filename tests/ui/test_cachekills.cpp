// Kills during edits of a large page: the driver (norik-cache-kill-driver,
// tests/tools/cache_kill_driver.cpp) edits a cached page of 60,000 cells
// through the grid's commands (rows and columns inserted and removed,
// pastes, cuts, commits, undo, redo, styles) while its cache writes go on,
// and records the digest of every state the page passes through; it is
// killed (SIGKILL) at a random moment. The next start must read the page
// from its file, and the file must hold one of those states, as must every
// page file the driver saw written before the kill
// (pagedigest: texts and styles as written): never two of them mixed,
// never half an edit (only a paste, which writes its cells one by one while
// it calculates, may be taken half done, as it then stood).
//
// The seed (printed; NORIK_TEST_SEED replays it) draws each run's edits,
// the cache's waits and the moment of the kill; where the kill lands among
// the cache's writes also depends on the machine's speed. A few kills run
// in CI; NORIK_TEST_LONG=n runs n times as many.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "page_digest.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

// What a run recorded (see the driver's comment).
struct Record
{
    std::vector<std::string> states;                  // by edit number
    std::map<int, std::vector<std::string>> turns;    // by edit number
    std::map<int, std::string> edits;                 // by edit number: "<how> <what>"
    std::string timings;
    std::vector<std::pair<int, std::string>> files;   // page files written meanwhile: after which edit, what
};

Record readRecord(const QString& name)
{
    Record r;
    std::istringstream in(readAll(name).toStdString());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, rest;
        int n = 0;
        words >> kind;
        if (kind == "timings") {
            r.timings = line;
            continue;
        }
        words >> n;
        std::getline(words >> std::ws, rest);
        if (kind == "state") {
            r.states.resize(std::max<size_t>(r.states.size(), size_t(n) + 1));
            r.states[size_t(n)] = rest;
        } else if (kind == "turn") {
            r.turns[n].push_back(rest);
        } else if (kind == "edit") {
            r.edits[n] = rest;
        } else if (kind == "file") {
            r.files.emplace_back(n, rest);
        }
    }
    return r;
}

bool waitForLine(const QString& record, const QString& start, QProcess& driver, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && driver.state() == QProcess::Running) {
        if (readAll(record).contains(("\n" + start).toUtf8()) || readAll(record).startsWith(start.toUtf8()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int killsToRun(int base)
{
    const char* env = std::getenv("NORIK_TEST_LONG");
    return base * (env ? std::max(1, std::atoi(env)) : 1);
}

QString driverPath() { return QString::fromUtf8(NORIK_CACHE_KILL_DRIVER); }

// The page files a start on the folder reads, as the next run of the
// program reads them: the page of each tab, restored from its cache file.
QStringList pageFilesAtTheNextStart(const QString& appData)
{
    const QByteArray old = qgetenv("APPDATA");
    qputenv("APPDATA", appData.toUtf8());
    TempWorkDir dir;
    QStringList files;
    {
        auto* w = new norik(nullptr);
        mainWindow = w;
        // A page whose file could not be read forgets its name.
        for (int i = 0; i < w->tabWidget()->count(); ++i)
            files << w->pageAt(i)->cacheFileName();
        mainWindow = nullptr;
        delete w;
    }
    qputenv("APPDATA", old);
    return files;
}

std::string digestOfFile(const QString& name)
{
    const QByteArray bytes = readAll(name);
    return pagedigest::of(pagedigest::cellsOf(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

} // namespace

TEST(CacheKills, APageAfterAKillIsOneStateOfItsHistory)
{
    const uint64_t seed = testseed::testSeed("cache kills");
    std::mt19937_64 rng(seed);
    const int kills = killsToRun(3);
    QTemporaryDir base;
    const QString start = base.filePath("start.norik");
    ASSERT_EQ(QProcess::execute(driverPath(), {"make", start}), 0) << "the driver could not write the page";

    int killed = 0, edits = 0, writes = 0, turns = 0, halfPastes = 0;
    for (int k = 0; k < kills; ++k) {
        const uint64_t runSeed = rng();
        const int killAfterMs = 200 + static_cast<int>(rng() % 4000);
        SCOPED_TRACE("kill " + std::to_string(k) + ": driver seed " + std::to_string(runSeed) + ", killed " +
                     std::to_string(killAfterMs) + " ms after its start state");
        const QString run = base.filePath(QString::number(k));
        const QString cache = run + "/appdata/norik/cache";
        ASSERT_TRUE(QDir().mkpath(cache));
        ASSERT_TRUE(QDir().mkpath(run + "/work"));
        ASSERT_TRUE(QFile::copy(start, cache + "/page1.norik"));
        {
            QFile list(cache + "/cacheList.json");
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(("{activeIndex: 0, pages: [{pageName: \"page1\", cacheFileName: \"" + cache +
                        "/page1.norik\"}]}")
                           .toUtf8());
        }
        const QString recordFile = run + "/record.txt";
        QProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("APPDATA", run + "/appdata");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        driver.setProcessEnvironment(env);
        driver.setWorkingDirectory(run + "/work");
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(driverPath(), {"run", recordFile, QString::number(runSeed)});
        ASSERT_TRUE(driver.waitForStarted());
        ASSERT_TRUE(waitForLine(recordFile, "state 0 ", driver, 120000)) << "the driver did not start its edits";
        // Every other kill waits for the driver's first page file: on a busy
        // machine the cache's first write may come later than any of the
        // delays, and the kills would then test no written page.
        if (k % 2 == 1) {
            ASSERT_TRUE(waitForLine(recordFile, "file ", driver, 120000)) << "the driver wrote no page file";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ASSERT_EQ(driver.state(), QProcess::Running) << "the driver ended before the kill";
        ::kill(static_cast<pid_t>(driver.processId()), SIGKILL);
        ASSERT_TRUE(driver.waitForFinished(30000));
        ++killed;

        const Record r = readRecord(recordFile);
        SCOPED_TRACE(r.timings);
        std::set<std::string> seen(r.states.begin(), r.states.end());
        seen.erase("");
        for (const auto& [n, digests] : r.turns) {
            turns += int(digests.size());
            const bool progressive = r.edits.count(n) && r.edits.at(n).rfind("progressive", 0) == 0;
            for (const std::string& d : digests) {
                seen.insert(d);
                // A whole edit turns the event loop only before it changes
                // cells or once it has changed them all; a kill may have
                // cut its last line short, so its after state may be missing.
                const bool before = size_t(n) >= 1 && r.states.size() > size_t(n - 1) && d == r.states[size_t(n - 1)];
                const bool after = r.states.size() > size_t(n) && d == r.states[size_t(n)];
                const bool last = r.states.size() <= size_t(n);
                if (progressive)
                    halfPastes += !before && !after;
                else
                    EXPECT_TRUE(before || after || last)
                        << "the event loop turned in the middle of edit " << n << " (" << r.edits.at(n) << ")";
            }
        }
        edits += int(r.states.size()) - 1;
        writes += int(r.files.size());
        // Each of them the next start would have read, had the kill come then.
        for (const auto& [n, digest] : r.files)
            EXPECT_TRUE(seen.count(digest)) << "the page file written by edit " << n
                                            << " was never one of the page's states";

        const QStringList pages = pageFilesAtTheNextStart(run + "/appdata");
        ASSERT_EQ(pages.join(", ").toStdString(), (cache + "/page1.norik").toStdString())
            << "the next start did not read the page from its file";
        std::string tail;
        for (int n = std::max(1, int(r.states.size()) - 4); n <= int(r.states.size()); ++n)
            if (r.edits.count(n))
                tail += "\n  edit " + std::to_string(n) + ": " + r.edits.at(n);
        EXPECT_TRUE(seen.count(digestOfFile(pages[0])))
            << "after " << r.states.size() - 1 << " edits and " << r.files.size()
            << " page files the page file the next start reads was never one of the page's states; its last edits:"
            << tail;
        if (::testing::Test::HasFailure()) {
            base.setAutoRemove(false);
            ADD_FAILURE() << "the run is kept in " << run.toStdString()
                          << " (norik-cache-kill-driver replay and dump show what its page file mixed)";
            break;
        }
    }
    std::printf("[ cache kills ] %d kills after %d edits in all; %d page files written meanwhile, %d turns during "
                "edits, %d of them half a paste\n",
                killed, edits, writes, turns, halfPastes);
    EXPECT_GT(writes, 0) << "no page file was written during the edits: the kills tested nothing";
}
