// Starts whose calculation is stopped: what the window shows and keeps
// after a stop; and the page cache across stopped starts, edits, deletes,
// tab closes, kills and clean closes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <random>
#include <set>

#include "XCancel.h"
#include "XCellScriptEditor.h"
#include "cache_test_util.h"
#include "test_seed.h"

namespace {

const std::string kCancelled = std::string("valueError: ") + xstd::XCancel::kMessage;

// The progress display that stops the calculation, as a press of Escape
// there does: at its n-th turn with the window shown, or at the first turn
// at which a condition holds. Counts the turns.
class Escape
{
public:
    explicit Escape(int turn) : Escape([this, turn] { return turns >= turn; }) {}
    explicit Escape(std::function<bool()> when)
        : m_progress([this, when](QDialog*) {
              ++turns;
              if (when())
                  xstd::XCancel::request();
          })
    {
    }
    int turns = 0;

private:
    Progress m_progress;
};

// 57 cells of asin(0.5 / 57) ... asin(56.5 / 57) in A1:A57 (floats, whose
// texts take some work to make), then in A58 a loop without end that reads
// A57, so that it runs after them.
std::vector<CellText> arcsinesThenALoop()
{
    std::vector<CellText> texts;
    for (int k = 0; k < 57; ++k)
        texts.push_back({k, 0, "asin(" + std::to_string(k) + ".5 / 57)"});
    texts.push_back({57, 0, "for (var i = 0; A57 != 0; i += 1) { }; 1"});
    return texts;
}

// Whether the window being built has calculated A57 of a page: its A58 runs.
bool aLoopRuns()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* w = qobject_cast<norik*>(top);
        for (int i = 0; w && i < w->tabWidget()->count(); ++i) {
            const huge::XCell* cell = w->pageAt(i)->table().getCell(56, 0);
            if (cell && !cell->value().isNull())
                return true;
        }
    }
    return false;
}

int cancelledCells(const huge::XCellTable& table)
{
    int n = 0;
    table.visitCells(table.mainRect(), [&n](const huge::XCell* c) { n += c->valueText() == kCancelled; });
    return n;
}

// The log has the report of a read that the stop left with that many cells
// not calculated.
bool logCounts(const WindowFixture& f, int cells)
{
    return f.log().contains(
        QRegularExpression(QString("(^|\\D)%1 cells failed to load: calculation cancelled").arg(cells)));
}

std::set<std::string> pageFiles(const QString& cache)
{
    std::set<std::string> files;
    for (const QString& name : QDir(cache).entryList({"page*.norik"}, QDir::Files))
        files.insert(name.toStdString());
    return files;
}

std::set<std::string> listedFiles(const QString& list)
{
    std::set<std::string> files;
    const xstd::XKVNode root = parse(readAll(list));
    const xstd::XKVNode::Array* pages = root["pages"].array();
    for (size_t i = 0; pages && i < pages->size(); ++i) {
        const std::string name = (*pages)[i]["cacheFileName"].toString();
        if (!name.empty())
            files.insert(QFileInfo(QString::fromStdString(name)).fileName().toStdString());
    }
    return files;
}

} // namespace

// Escape at the start stops the calculation of whatever page is being read,
// a document as well as a cached page, and every page read after it: the
// window comes up with every text, the cells not calculated show the stop
// and the log counts them, and the value browser shows the current cell
// (the first page's A1, which was calculated) as it stands. A document stays
// the clean page of its file, which nothing writes; a cached page keeps its
// file.
TEST(StoppedStarts, EscapeStopsDocumentAndCachedPagesAlike)
{
    struct Case
    {
        const char* what;
        bool document, cached;
    };
    const Case cases[] = {{"a document", true, false}, {"a cached page", false, true}, {"both", true, true}};
    const std::vector<CellText> texts = arcsinesThenALoop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        const QString doc = f.dir.path("long.norik"), cached = f.appData.cacheDir() + "/page1.norik";
        ASSERT_NO_FATAL_FAILURE(writeUncalculated(doc, texts));
        const QByteArray docBytes = readAll(doc);
        QStringList entries, tabs;
        if (c.document) {
            entries << QString("{pageName: 'long.norik', fileName: '%1'}").arg(doc);
            tabs << "long.norik";
        }
        if (c.cached) {
            ASSERT_NO_FATAL_FAILURE(writeUncalculated(cached, texts));
            entries << QString("{pageName: 'cached', cacheFileName: '%1'}").arg(cached);
            tabs << "cached";
        }
        f.appData.writeList(("{activeIndex: 0, pages: [" + entries.join(", ") + "]}").toUtf8());
        {
            Escape escape(aLoopRuns);
            ASSERT_NO_THROW(f.restart());
        }
        norik* w = f.window;
        ASSERT_EQ(tabTexts(w), tabs);
        for (int i = 0; i < w->tabWidget()->count(); ++i) {
            XTablePage* page = w->pageAt(i);
            const huge::XCellTable& table = page->table();
            for (const auto& [row, col, text] : texts) {
                const huge::XCell* cell = table.getCell(row, col);
                ASSERT_NE(cell, nullptr) << row;
                EXPECT_EQ(cell->scriptText(false), text);
            }
            EXPECT_EQ(table.getCell(57, 0)->valueText(), kCancelled);
            const int stopped = cancelledCells(table);
            EXPECT_TRUE(logCounts(f, stopped)) << stopped << "\n" << f.log().toStdString();
            const bool isDocument = c.document && i == 0;
            EXPECT_EQ(page->isModified(), !isDocument);
            EXPECT_EQ(page->fileName(), isDocument ? doc : QString());
            EXPECT_EQ(page->cacheFileName(), isDocument ? QString() : cached);
        }
        // The page read first was stopped in A58: its A1 has a value.
        XTablePage* first = w->pageAt(0);
        EXPECT_NE(cellText(first).toStdString(), kCancelled);
        EXPECT_EQ(first->tbCellValue()->toPlainText(), cellText(first));
        EXPECT_EQ(cancelledCells(first->table()), 1);

        closeWindow(w);
        EXPECT_EQ(readAll(doc), docBytes);
        for (int i = 0; i < tabs.size(); ++i)
            EXPECT_EQ(listedCacheFile(f.appData.cacheList(), i), c.document && i == 0 ? QString() : cached);
    }
}

// A page whose A1 (the current cell) holds a formula of half a million
// additions reading B1, and A2 and A3 the same without a reference: a
// million characters each. Escape at the first turn of the start, which
// comes while the first of them is read, ends the start's reading of
// texts and its calculation before any cell: the window comes up with
// every text (those not compiled kept as stored, and saved so), the bar
// showing A1's; Ctrl+R on the whole sheet compiles and calculates them, and
// an edit of B1 calculates A1 again.
TEST(StoppedStarts, EscapeStopsAStartInsideAFormulaOfHalfAMillionAdditions)
{
    std::string ones = "1";
    for (int i = 0; i < 500000; ++i)
        ones += "+1";
    const std::string reading = "B1+" + ones.substr(2);
    const std::vector<CellText> texts = {{0, 0, reading}, {1, 0, ones}, {2, 0, ones}, {0, 1, "1"}};
    WindowFixture f;
    const QString cached = f.appData.cacheDir() + "/page1.norik";
    ASSERT_NO_FATAL_FAILURE(writeUncalculated(cached, texts));
    f.appData.writeList(QString("{activeIndex: 0, pages: [{pageName: 'long', cacheFileName: '%1'}]}").arg(cached).toUtf8());
    {
        Escape escape(1);
        ASSERT_NO_THROW(f.restart());
    }
    XTablePage* page = f.window->pageAt(0);
    const huge::XCellTable& table = page->table();
    for (const auto& [row, col, text] : texts) {
        const huge::XCell* cell = table.getCell(row, col);
        ASSERT_NE(cell, nullptr) << row << "," << col;
        EXPECT_EQ(cell->scriptText(false), text);
        EXPECT_EQ(cell->valueText(), kCancelled) << row << "," << col;
    }
    EXPECT_TRUE(logCounts(f, 4)) << f.log().toStdString();
    EXPECT_EQ(page->teCellScript()->script().toStdString(), reading);
    EXPECT_EQ(page->tbCellValue()->toPlainText(), cellText(page));
    EXPECT_TRUE(table.hasUncompiled());
    EXPECT_TRUE(table.getCell(2, 0)->isUncompiled());

    const QString saved = f.dir.path("saved.norik");
    ASSERT_TRUE(page->save(saved));
    EXPECT_EQ(cachedTexts(saved), cachedTexts(cached));

    {
        ModalAnswers none;
        page->tableView()->selectAll();
        QTest::keyClick(page->tableView(), Qt::Key_R, Qt::ControlModifier);
        for (const auto& shown : none.shown)
            ADD_FAILURE() << shown.text.toStdString();
    }
    EXPECT_FALSE(table.hasUncompiled());
    for (const auto& [row, col, value] : std::vector<CellText>{{0, 0, "500001"}, {1, 0, "500001"}, {2, 0, "500001"}})
        EXPECT_EQ(table.getCell(row, col)->valueText(), value) << row;
    EXPECT_EQ(cellText(page), "500001");

    page->tableView()->pushSetTextAction(0, 1, "2", false);
    EXPECT_EQ(cellText(page), "500002");
}

// A cached page of no cell read after the stop (its edits deleted what it
// held) is read as it is, not taken for a damaged file: it keeps its cache
// file, and the close leaves no page file that the list does not name, to
// come back at the next start as a page of its own.
TEST(StoppedStarts, APageOfNoCellReadAfterTheStopKeepsItsFile)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    ASSERT_NO_FATAL_FAILURE(writeUncalculated(cache + "/page1.norik", {{0, 0, kEndless}}));
    ASSERT_NO_FATAL_FAILURE(writeUncalculated(cache + "/page2.norik", {}));
    f.appData.writeList(QString("{activeIndex: 1, pages: [{pageName: 'page1', cacheFileName: '%1/page1.norik'}, "
                                "{pageName: 'page2', cacheFileName: '%1/page2.norik'}]}")
                            .arg(cache)
                            .toUtf8());
    {
        Escape escape(1);
        f.restart();
    }
    norik* w = f.window;
    ASSERT_EQ(tabTexts(w), (QStringList{"page1", "page2"}));
    XTablePage* empty = w->pageAt(1);
    EXPECT_EQ(empty->cacheFileName(), cache + "/page2.norik");
    EXPECT_FALSE(f.log().contains("文件打开失败")) << f.log().toStdString();
    EXPECT_TRUE(logCounts(f, 0)) << f.log().toStdString();

    // Delete on one cell, then the close.
    empty->tableView()->pushDelValuesAction(xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)}));
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    closeWindow(w);
    EXPECT_EQ(QDir(cache).entryList({"page*.norik"}, QDir::Files), (QStringList{"page1.norik", "page2.norik"}));
    EXPECT_EQ(listedCacheFile(f.appData.cacheList(), 1), cache + "/page2.norik");
    {
        Escape escape(1);
        f.restart();
    }
    EXPECT_EQ(tabTexts(f.window), (QStringList{"page1", "page2"}));
}

// A cache file number the list on disk names is not given to another page:
// a kill between a page's write and the list after it (here just after a
// tab was closed, its file gone at once, the list not yet written) must not
// leave the closed tab's entry naming that page's file, which would bring
// the page's cells back under the closed tab's name and the page itself
// without them.
TEST(StoppedStarts, ANumberTheListNamesIsNotGivenToAnotherPage)
{
    WindowFixture f("{activeIndex: 0, pages: [{pageName: 'page1'}, {pageName: 'page2'}]}");
    norik* w = f.window;
    edit(w->pageAt(0), "1");
    edit(w->pageAt(1), "2");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString cache = f.appData.cacheDir();
    ASSERT_EQ(listedCacheFile(f.appData.cacheList(), 0), cache + "/page1.norik");
    {
        ModalAnswers answers([](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d))
                box->button(QMessageBox::No)->click();
        });
        w->closePagePrompt(0);
    }
    w->newPage(1);
    XTablePage* third = w->pageAt(1);
    edit(third, "3");
    // The page's write, as a round makes it before the list; then the kill.
    bool saved = false;
    third->toJsonWithCache(&saved);
    ASSERT_TRUE(saved);
    EXPECT_NE(third->cacheFileName(), cache + "/page1.norik");
    f.restart();

    norik* back = f.window;
    ASSERT_EQ(tabTexts(back), (QStringList{"page1", "page2", "page3（恢复）"}));
    EXPECT_EQ(back->pageAt(0)->table().getCell(0, 0), nullptr);
    EXPECT_EQ(cellText(back->pageAt(1)), "2");
    EXPECT_EQ(cellText(back->pageAt(2)), "3");
    closeWindow(back);
    EXPECT_EQ(pageFiles(cache), listedFiles(f.appData.cacheList()));
}

namespace {

// The tabs as the user sees them: text, whether modified, the cells' texts.
std::string describe(norik* w)
{
    std::string out;
    for (int i = 0; i < w->tabWidget()->count(); ++i) {
        XTablePage* page = w->pageAt(i);
        out += w->tabWidget()->tabText(i).toStdString() + (page->isModified() ? " (modified):" : ":");
        page->table().visitCells(page->table().mainRect(), [&out](const huge::XCell* c) {
            out += " " + c->name() + "=" + c->scriptText(false);
        });
        out += "\n";
    }
    return out;
}

// One random session over a window and its folders: starts stopped at a
// random turn of their calculation (every start is, when a page holds the
// endless loop), edits and deletes (stopped likewise), new pages, tab closes
// with and without a save, rounds of the periodic writes, kills and clean
// closes. The steps taken are kept for a failure's message.
class Session
{
public:
    explicit Session(uint64_t seed) : m_rng(seed) { fastRounds(); }

    void step()
    {
        norik* w = m_fixture.window;
        const int tabs = w->tabWidget()->count();
        const int op = int(m_rng() % 100);
        if (op < 40 && tabs > 0)
            editCell(w, int(m_rng() % tabs));
        else if (op < 50 && tabs > 0)
            deleteCells(w, int(m_rng() % tabs));
        else if (op < 58)
            newPage(w);
        else if (op < 66 && tabs > 0)
            closeTab(w, int(m_rng() % tabs), m_rng() % 2);
        else if (op < 76)
            keepRound(w);
        else if (op < 84)
            kill();
        else if (op < 92)
            runEvents(int(m_rng() % 200));
        else
            cleanClose();
    }

    // After a clean close the folder holds exactly the page files the list
    // names, and the next start shows the same tabs with the same texts.
    void cleanClose()
    {
        note("clean close");
        const std::string before = describe(m_fixture.window);
        closeWindow(m_fixture.window);
        ASSERT_EQ(pageFiles(m_fixture.appData.cacheDir()), listedFiles(m_fixture.appData.cacheList()))
            << trail << "log:" << m_fixture.log().toStdString() << folder();
        start();
        ASSERT_EQ(describe(m_fixture.window), before) << trail;
    }

    std::string trail;

private:
    // The cache folder's files with their sizes, and the list, for a failure.
    std::string folder() const
    {
        std::string out = "\nfiles:";
        for (const QFileInfo& i : QDir(m_fixture.appData.cacheDir()).entryInfoList(QDir::Files))
            out += " " + i.fileName().toStdString() + " (" + std::to_string(i.size()) + " bytes)";
        return out + "\nlist: " + readAll(m_fixture.appData.cacheList()).toStdString();
    }

    void note(const std::string& what) { trail += what + "\n"; }
    int stopTurn() { return 1 + int(m_rng() % 4); }

    // The periodic writes without their delays, in half of the runs: rounds
    // then also come while calculations turn the event loop.
    void fastRounds()
    {
        if (m_rng() % 2)
            m_fixture.window->cacheKeeper()->setTimings(0, -1, -1, 0);
    }

    void start()
    {
        {
            Escape escape(stopTurn());
            m_fixture.restart();
        }
        fastRounds();
    }

    void editCell(norik* w, int tab)
    {
        static const char* const texts[] = {"7", "A1 + 1", "asin(0.5)", "\"x\"", kEndless, "2 ** 100", "B1 * 2"};
        const int row = int(m_rng() % 3), col = int(m_rng() % 2);
        const char* text = texts[m_rng() % 7];
        note("edit tab " + std::to_string(tab) + " " + huge::XCellRef(row, col).toString(false) + " = " + text);
        Escape escape(stopTurn());
        try {
            w->pageAt(tab)->tableView()->pushSetTextAction(row, col, text, false);
        } catch (const std::exception&) {
            // A stopped or failing edit stays on the stack like any other.
        }
    }

    void newPage(norik* w)
    {
        note("new page");
        w->newPage(w->tabWidget()->count());
    }

    void keepRound(norik* w)
    {
        note("round of the cache");
        ASSERT_NO_FATAL_FAILURE(keepNow(w));
    }

    // The window ends without its close, its writes given made.
    void kill()
    {
        note("kill");
        start();
    }

    void deleteCells(norik* w, int tab)
    {
        const int row = int(m_rng() % 3);
        note("delete on tab " + std::to_string(tab) + " row " + std::to_string(row + 1));
        Escape escape(stopTurn());
        w->pageAt(tab)->tableView()->pushDelValuesAction(xstd::XMergedRects({xstd::XRect(row, 0, row, 1)}));
    }

    void closeTab(norik* w, int tab, bool save)
    {
        note("close tab " + std::to_string(tab) + (save ? ", saved" : ", not saved"));
        FileAnswers files({m_fixture.dir.path(QString("doc%1.norik").arg(++m_documents))});
        ModalAnswers answers([save](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d))
                box->button(save ? QMessageBox::Save : QMessageBox::No)->click();
        });
        Escape escape(stopTurn());
        w->closePagePrompt(tab);
    }

    void runEvents(int ms)
    {
        note("events for " + std::to_string(ms) + " ms");
        QElapsedTimer clock;
        clock.start();
        waitFor([&clock, ms] { return clock.elapsed() >= ms; });
    }

    std::mt19937_64 m_rng;
    WindowFixture m_fixture;
    int m_documents = 0;
};

} // namespace

// Whatever a session did before (stopped starts, stopped edits, deletes,
// closed tabs, kills), each clean close leaves in the cache folder exactly
// the page files its list names, and the next start shows the same tabs
// with the same texts.
TEST(StoppedStarts, RandomSessionsLeaveTheCacheAsTheListSays)
{
    const uint64_t seed = testseed::testSeed("stopped starts");
    SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed));
    Session session(seed);
    for (int step = 0; step < 150; ++step)
        ASSERT_NO_FATAL_FAILURE(session.step()) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(session.cleanClose());
}
