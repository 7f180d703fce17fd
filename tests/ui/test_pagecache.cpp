// The per-user page cache: cache file names, a page's entry, the list the
// window writes at its close and reads at the next start, and what a
// damaged or hostile list can and cannot make the program do.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSysInfo>
#include <atomic>
#include <climits>
#include <functional>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <future>
#include <system_error>
#include <thread>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <sys/stat.h>

#include "FrmExit.h"
#include "XCalcProgress.h"
#include "XCalcState.h"
#include "XCancel.h"
#include "XCellBlob.h"
#include "XCellRef.h"
#include "XDocumentForm.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XFileAsk.h"
#include "XFileLock.h"
#include "XJsonDecoder.h"
#include "XMBAction.h"
#include "XActionSetBackgroundColor.h"
#include "XActionSetFontBlod.h"
#include "XCellExtend.h"
#include "XPageCacheKeeper.h"
#include "XTablePage.h"
#include "XWriteQueue.h"
#include "cache_test_util.h"
#include "ui_test_util.h"

namespace {

// 2 ** 100 as Python prints it.
const char kTwoPow100[] = "1267650600228229401496703205376";

void writeAll(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(bytes);
}

QColor tabColor(norik* w, int i) { return w->tabWidget()->tabBar()->tabTextColor(i); }

} // namespace

// The first free number from 1, created at once so that it stays taken;
// freed numbers come back. Only "<cache folder>/page<digits>.norik" counts as
// a cache file. A folder that refuses files ends the search with a logged "".
TEST(PageCache, CacheFileNames)
{
    WindowFixture f;
    const QString dir = f.appData.cacheDir();
    XTablePage* page = f.window->pageAt(0);
    EXPECT_EQ(page->newCacheFileName(), dir + "/page1.norik");
    EXPECT_TRUE(QFile::exists(dir + "/page1.norik"));
    EXPECT_EQ(page->newCacheFileName(), dir + "/page2.norik");
    ASSERT_TRUE(QFile::remove(dir + "/page1.norik"));
    EXPECT_EQ(page->newCacheFileName(), dir + "/page1.norik");
    EXPECT_EQ(page->newCacheFileName(), dir + "/page3.norik");

    const struct
    {
        QString name;
        bool ours;
    } names[] = {
        {dir + "/page1.norik", true},
        {dir + "/page0042.norik", true},
        {dir + "/page.norik", false},
        {dir + "/pagex.norik", false},
        {dir + "/page1.norik.txt", false},
        {dir + "/page1.NORIK", false},
        {dir + "/page１.norik", false}, // a digit, but not an ASCII one
        {dir + "/sub/page1.norik", false},
        {dir + "/../page1.norik", false},
        {dir + "/page1/../../x.norik", false},
        {f.dir.path("page1.norik"), false},
        {"page1.norik", false},
        {"", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(norik::isCacheFileName(n.name), n.ours) << n.name.toStdString();

    ASSERT_TRUE(QDir(dir).removeRecursively());
    ASSERT_NO_FATAL_FAILURE(writeAll(dir, "a file where the folder should be"));
    EXPECT_EQ(page->newCacheFileName(), "");
    EXPECT_TRUE(f.log().contains("无法创建缓存文件：" + dir)) << f.log().toStdString();
}

// An entry restores names, sizes and contents: from the cache file (the page
// stays modified and keeps the file name as written), else from the
// document (clean, the name made absolute), else nothing. Names that are
// not ours, damaged sizes and unreadable files are dropped, so that no later
// save writes over what the entry named.
TEST(PageCache, EntryRestoresThePage)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    ASSERT_NO_FATAL_FAILURE(writeDocument(f.dir.path("doc.norik"), "2 ** 100"));
    ASSERT_NO_FATAL_FAILURE(writeDocument(cache + "/page3.norik", "7"));
    const QString doc = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
    const struct
    {
        QString entry;
        const char* a1;
        bool modified;
        QString fileName, cacheFileName;
        const char* logged;
    } cases[] = {
        {"{pageName: 'n'}", "", false, "", "", ""},
        {"{fileName: 'doc.norik', splitteSize1: 200, splitteSize2: 800}", kTwoPow100, false, doc, "", ""},
        {"{cacheFileName: '" + cache + "/page3.norik', fileName: 'doc.norik', splitteSize1: 0, splitteSize2: 500}",
         "7", true, "doc.norik", cache + "/page3.norik", ""},
        {"{cacheFileName: '" + doc + "', fileName: 'doc.norik'}", kTwoPow100, false, doc, "", "缓存文件名无效，已忽略："},
        {"{cacheFileName: '" + cache + "/page9.norik', fileName: 'doc.norik'}", kTwoPow100, true, "doc.norik", "", "文件打开失败："},
        {"{fileName: 'missing.norik', splitteSize1: -5, splitteSize2: 100}", "", true, "", "", "文件打开失败："},
        {"{fileName: 'notes.txt', splitteSize1: 1000000000000, splitteSize2: 5}", "", false, "", "",
         "文件名不是*.norik文档，已忽略：notes.txt"},
    };
    for (const auto& c : cases) {
        f.window->closeAllPages();
        XTablePage* page = f.window->addPage(0, "x");
        const QString before = f.log();
        page->fromJson(parse(c.entry));
        const std::string name = c.entry.toStdString();
        EXPECT_EQ(cellText(page), c.a1) << name;
        EXPECT_EQ(page->isModified(), c.modified) << name;
        EXPECT_EQ(page->fileName(), c.fileName) << name;
        EXPECT_EQ(page->cacheFileName(), c.cacheFileName) << name;
        EXPECT_TRUE(f.log().mid(before.size()).contains(c.logged)) << name << f.log().toStdString();
    }
    // A page cached with a failed cycle edit comes back with its texts and
    // its cache file, not with the document's contents.
    {
        XTablePage cyclic(nullptr, "c");
        edit(&cyclic, "B1");
        EXPECT_ANY_THROW(cyclic.tableView()->pushSetTextAction(0, 1, "A1", false));
        ASSERT_TRUE(cyclic.save(cache + "/page4.norik"));
    }
    f.window->closeAllPages();
    XTablePage* restored = f.window->addPage(0, "c");
    restored->fromJson(parse("{cacheFileName: '" + cache + "/page4.norik', fileName: 'doc.norik'}"));
    ASSERT_NE(restored->table().getCell(0, 0), nullptr);
    EXPECT_EQ(restored->table().getCell(0, 0)->scriptText(false), "B1");
    EXPECT_TRUE(restored->isModified());
    EXPECT_EQ(restored->fileName(), "doc.norik");
    EXPECT_EQ(restored->cacheFileName(), cache + "/page4.norik");

    // The entry given back names the cache file only when asked to.
    XTablePage* page = f.window->pageAt(0);
    page->setPageName("x");
    page->setCacheFileName(cache + "/page3.norik");
    EXPECT_EQ(page->toJson(true)["cacheFileName"].toString(), (cache + "/page3.norik").toStdString());
    EXPECT_EQ(page->toJson(false)["cacheFileName"].toString(), "");
    EXPECT_EQ(page->toJson(false)["pageName"].toString(), "x");
}

// Splitter sizes come back as written; a zero, missing, negative or absurd
// size gives 30 : 1000. The splitter fits what it is given to its height and
// to the panes' minimum sizes, so each case is compared with a splitter of
// the same height given the expected pair directly.
TEST(PageCache, EntrySplitterSizes)
{
    TempAppData data;
    const struct
    {
        const char* entry;
        QList<int> sizes;
    } cases[] = {
        {"{splitteSize1: 200, splitteSize2: 800}", {200, 800}},
        {"{splitteSize1: 1000, splitteSize2: 9000}", {1000, 9000}},
        {"{}", {30, 1000}},
        {"{splitteSize1: 0, splitteSize2: 500}", {30, 1000}},
        {"{splitteSize1: 500}", {30, 1000}},
        {"{splitteSize1: -5, splitteSize2: 100}", {30, 1000}},
        {"{splitteSize1: 1000000000000, splitteSize2: 5}", {30, 1000}},
        {"{splitteSize1: 'abc', splitteSize2: 5}", {30, 1000}},
    };
    for (const auto& c : cases) {
        XTablePage page(nullptr, "x"), reference(nullptr, "r");
        for (XTablePage* p : {&page, &reference})
            p->splitter()->resize(400, 2000);
        reference.splitter()->setSizes(c.sizes);
        page.fromJson(parse(c.entry));
        EXPECT_EQ(page.splitter()->sizes(), reference.splitter()->sizes()) << c.entry;
    }
    XTablePage a(nullptr, "a"), b(nullptr, "b");
    for (XTablePage* p : {&a, &b})
        p->splitter()->resize(400, 2000);
    a.splitter()->setSizes({200, 800});
    b.splitter()->setSizes({30, 1000});
    EXPECT_NE(a.splitter()->sizes(), b.splitter()->sizes()); // the comparison can tell them apart
}

// A new user gets the folder and the default list, byte for byte, which
// opens the sample document; the next start finds the list.
TEST(PageCache, FirstStartWritesTheDefaultList)
{
    WindowFixture f(nullptr);
    const QString list = f.appData.cacheList();
    EXPECT_EQ(readAll(list), QByteArray("{\n"
                                        "    activeIndex: 0, \n"
                                        "    pages: [\n"
                                        "        {\n"
                                        "            cacheFileName: \"\", \n"
                                        "            fileName: \"config/sample.norik\", \n"
                                        "            pageName: \"sample.norik\", \n"
                                        "            splitteSize1: 1000, \n"
                                        "            splitteSize2: 9000\n"
                                        "        }\n"
                                        "    ]\n"
                                        "}"));
    EXPECT_TRUE(f.log().contains("创建了用户缓冲目录：" + f.appData.cacheDir())) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("保存文件：" + list + "成功！")) << f.log().toStdString();
    EXPECT_EQ(tabTexts(f.window), QStringList{"sample.norik"});

    ASSERT_NO_FATAL_FAILURE(writeDocument(f.dir.path("config/sample.norik"), "2 ** 100"));
    f.restart();
    EXPECT_TRUE(f.log().contains("用户缓冲文件列表已经存在: " + list)) << f.log().toStdString();
    ASSERT_EQ(tabTexts(f.window), QStringList{"sample.norik"});
    XTablePage* page = f.window->pageAt(0);
    EXPECT_EQ(cellText(page), kTwoPow100);
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(tabColor(f.window, 0), QColor(Qt::black));
}

// Three tabs, the second current and modified: the list names a cache file
// for the second only, and the next start brings the three back with the
// second current, red and intact. Saving it to a document drops the cache file.
TEST(PageCache, ThreeTabsComeBackWithTheModifiedOneCurrentAndRed)
{
    WindowFixture f;
    norik* w = f.window;
    edit(w->pageAt(0), "1");
    {
        FileAnswers answers({"a"});
        w->savePage(0);
    }
    w->newPage(1);
    edit(w->pageAt(1), "2 ** 100");
    w->newPage(2);
    w->tabWidget()->setCurrentIndex(1);
    EXPECT_EQ(closeWindow(w), "");
    EXPECT_FALSE(w->isVisible());

    const QString cacheFile = f.appData.cacheDir() + "/page1.norik";
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    EXPECT_EQ(list["activeIndex"].toInt64(), 1);
    EXPECT_EQ(list["pages"].size(), 3u);
    EXPECT_EQ(list["pages[0].cacheFileName"].toString(), "");
    EXPECT_EQ(list["pages[0].fileName"].toString(), QFileInfo(f.dir.path("a.norik")).absoluteFilePath().toStdString());
    EXPECT_EQ(list["pages[1].cacheFileName"].toString(), cacheFile.toStdString());
    EXPECT_EQ(list["pages[2].cacheFileName"].toString(), "");

    f.restart();
    w = f.window;
    ASSERT_EQ(tabTexts(w), (QStringList{"a.norik", "page1", "page2"}));
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(tabColor(w, 0), QColor(Qt::black));
    EXPECT_EQ(tabColor(w, 1), QColor(Qt::red));
    EXPECT_EQ(tabColor(w, 2), QColor(Qt::black));
    EXPECT_EQ(cellText(w->pageAt(0)), "1");
    EXPECT_EQ(cellText(w->pageAt(1)), kTwoPow100);
    EXPECT_TRUE(w->pageAt(1)->isModified());

    FileAnswers answers({"b"});
    w->savePage(1);
    EXPECT_FALSE(QFile::exists(cacheFile));
    EXPECT_EQ(w->pageAt(1)->cacheFileName(), "");
    EXPECT_EQ(tabColor(w, 1), QColor(Qt::black));
}

// Every tab closed: the list says so and the next start shows no tab.
TEST(PageCache, ClosingWithNoTabsStartsWithNone)
{
    WindowFixture f;
    f.window->closePagePrompt(0);
    ASSERT_EQ(f.window->tabWidget()->count(), 0);
    EXPECT_EQ(closeWindow(f.window), "");
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    EXPECT_EQ(list["activeIndex"].toInt64(), -1);
    EXPECT_EQ(list["pages"].size(), 0u);
    f.restart();
    EXPECT_EQ(f.window->tabWidget()->count(), 0);
    EXPECT_FALSE(f.log().contains("已损坏")) << f.log().toStdString();
}

// A list the reader rejects starts with one new page; a valid list opens
// what it names and no more; entries that are no pages, a missing "pages"
// and an out-of-range "activeIndex" are passed over.
TEST(PageCache, DamagedListsStartWithAUsablePageSet)
{
    const struct
    {
        const char* list;
        QStringList tabs;
        int current;
        const char* logged;
    } cases[] = {
        {"", {"page1"}, 0, "用户缓冲文件列表已损坏："},
        {"{activeIndex: 0, pages: [{pageName: 'a'} 'b']}", {"page1"}, 0, "用户缓冲文件列表已损坏："},
        {"[1, 2]", {"page1"}, 0, "用户缓冲文件列表已损坏："},
        {"{activeIndex: 0}", {}, -1, ""},
        {"{activeIndex: -1, pages: {}}", {}, -1, ""},
        {"{activeIndex: 1, pages: 'abc'}", {}, -1, ""},
        {"{activeIndex: 9, pages: [{pageName: 'a'}, {pageName: 'b'}]}", {"a", "b"}, 0, ""},
        {"{activeIndex: -3, pages: [{pageName: 'a'}, {pageName: 'b'}]}", {"a", "b"}, 0, ""},
        {"{pages: [{pageName: 'a'}, {pageName: 'b'}]}", {"a", "b"}, 0, ""},
        {"{activeIndex: 1, pages: [{pageName: 'a'}, 5, {pageName: 'b'}]}", {"a", "b"}, 1, "不是页面"},
        {"{activeIndex: 0, 'pages[3000]': {pageName: 'last'}}", {"last"}, 0, "不是页面"},
        // 176 bytes whose keys would build eleven million nodes.
        {"{\"a0[999999]\":1, \"a1[999999]\":1, \"a2[999999]\":1, \"a3[999999]\":1, \"a4[999999]\":1, "
         "\"a5[999999]\":1, \"a6[999999]\":1, \"a7[999999]\":1, \"a8[999999]\":1, \"a9[999999]\":1, "
         "\"b0[999999]\":1}",
         {"page1"}, 0, "Array indexes in the keys add more elements than the text's size allows"},
    };
    for (const auto& c : cases) {
        WindowFixture f(c.list);
        EXPECT_EQ(tabTexts(f.window), c.tabs) << c.list;
        EXPECT_EQ(f.window->currentIndex(), c.current) << c.list;
        EXPECT_TRUE(f.log().contains(c.logged)) << c.list << f.log().toStdString();
    }
}

// A user data folder that cannot hold the cache: start-up logs it and gives
// one new page; the close shows that the list could not be written.
TEST(PageCache, UnusableCacheFolder)
{
    WindowFixture f;
    const QString blocker = f.dir.path("blocker");
    ASSERT_NO_FATAL_FAILURE(writeAll(blocker, "not a folder"));
    qputenv("APPDATA", blocker.toUtf8());
    f.restart();
    EXPECT_EQ(tabTexts(f.window), QStringList{"page1"});
    EXPECT_TRUE(f.log().contains("无法创建用户缓冲目录：" + blocker + "/norik/cache")) << f.log().toStdString();
    const QString shown = closeWindow(f.window);
    EXPECT_TRUE(shown.contains("用户缓冲文件列表无法写入：" + blocker + "/norik/cache/cacheList.json")) << shown.toStdString();
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_EQ(readAll(blocker), "not a folder");
}

// Names in the list that are not our cache files are neither written nor
// deleted, whether the page is edited or left clean; two entries naming one
// cache file do not save into it twice.
TEST(PageCache, HostileCacheFileNamesAreNeverWrittenOrDeleted)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    const QString victims[] = {
        f.dir.path("victim.norik"),
        cache + "/../victim.norik",
        cache + "/sub/page1.norik",
        cache + "/page1.norik.bak",
    };
    QString entries;
    for (const QString& v : victims) {
        ASSERT_NO_FATAL_FAILURE(writeDocument(v, "5"));
        entries += "{pageName: 'edited', cacheFileName: '" + v + "'}, {pageName: 'clean', cacheFileName: '" + v + "'}, ";
    }
    std::vector<QByteArray> before;
    for (const QString& v : victims)
        before.push_back(readAll(v));
    ASSERT_NO_FATAL_FAILURE(writeDocument(cache + "/page5.norik", "7"));
    entries += "{pageName: 'd1', cacheFileName: '" + cache + "/page5.norik'}, {pageName: 'd2', cacheFileName: '" +
               cache + "/page5.norik'}";
    f.appData.writeList(("{activeIndex: 0, pages: [" + entries + "]}").toUtf8());
    f.restart();
    norik* w = f.window;
    ASSERT_EQ(w->tabWidget()->count(), 10);
    EXPECT_TRUE(f.log().contains("缓存文件名无效，已忽略：" + victims[0])) << f.log().toStdString();
    for (int i = 0; i < 8; i += 2)
        edit(w->pageAt(i), "6");
    edit(w->pageAt(8), "8");
    EXPECT_EQ(cellText(w->pageAt(9)), "7");
    EXPECT_EQ(closeWindow(w), "");

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(readAll(victims[i]), before[i]) << victims[i].toStdString();
    f.restart();
    ASSERT_EQ(f.window->tabWidget()->count(), 10);
    EXPECT_EQ(cellText(f.window->pageAt(8)), "8");
    EXPECT_EQ(cellText(f.window->pageAt(9)), "7");
    EXPECT_NE(f.window->pageAt(8)->cacheFileName(), f.window->pageAt(9)->cacheFileName());
}

// A cache file that cannot be written is shown (as plain text) before the
// window closes; cancelling keeps the window with every unsaved page still
// modified, and the list names only the cache files that were written. A
// stale cache file that cannot be deleted is logged and stops nothing.
TEST(PageCache, AFailedCacheWriteIsShownBeforeTheClose)
{
    WindowFixture f;
    norik* w = f.window;
    const QString cache = f.appData.cacheDir();
    w->newPage(1);
    w->newPage(2);
    w->pageAt(1)->setPageName("<b>two</b>");
    edit(w->pageAt(0), "1");
    edit(w->pageAt(1), "2");
    ASSERT_TRUE(QDir().mkpath(cache + "/page7.norik")); // a folder: the save fails
    w->pageAt(1)->setCacheFileName(cache + "/page7.norik");
    ASSERT_NO_FATAL_FAILURE(writeAll(cache + "/page8.norik/keep", "x")); // a folder with a file: cannot be deleted
    w->pageAt(2)->setCacheFileName(cache + "/page8.norik");

    const QString shown = closeWindow(w, "cancel");
    EXPECT_TRUE(shown.contains("页面[<b>two</b>]的未保存修改无法写入用户缓存")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("页面[page1]")) << shown.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->pageAt(0)->isModified());
    EXPECT_TRUE(w->pageAt(1)->isModified());
    EXPECT_TRUE(f.log().contains("无法删除缓存文件：" + cache + "/page8.norik")) << f.log().toStdString();
    // The page whose write failed keeps its file named, so that it comes
    // back modified rather than empty and clean.
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    EXPECT_EQ(list["pages[0].cacheFileName"].toString(), (cache + "/page1.norik").toStdString());
    EXPECT_EQ(list["pages[1].cacheFileName"].toString(), (cache + "/page7.norik").toStdString());
    EXPECT_EQ(list["pages[2].cacheFileName"].toString(), "");

    EXPECT_FALSE(closeWindow(w, "close").isEmpty());
    EXPECT_FALSE(w->isVisible());
    f.restart();
    ASSERT_EQ(tabTexts(f.window), (QStringList{"page1", "<b>two</b>", "page3"}));
    EXPECT_TRUE(f.window->pageAt(1)->isModified());
    EXPECT_EQ(tabColor(f.window, 1), QColor(Qt::red));
}

namespace {

// Moves the file's modification time an hour back, so that any write shows.
void makeOld(const QString& name)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << name.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

struct FileState
{
    QByteArray bytes;
    QDateTime modified;
    bool operator==(const FileState& o) const { return bytes == o.bytes && modified == o.modified; }
};

FileState stateOf(const QString& name)
{
    return {readAll(name), QFileInfo(name).fileTime(QFileDevice::FileModificationTime)};
}

} // namespace

// While the window works, a round of the periodic writes puts every page
// changed since its last cache write into its cache file and updates the
// list, as the close would; the page stays modified. Unchanged pages are not
// written again, and a window that then ends without its close (a kill)
// comes back with the page.
TEST(PageCache, PagesAreKeptWhileTheWindowWorks)
{
    WindowFixture f;
    norik* w = f.window;
    const QString list = f.appData.cacheList();
    edit(w->pageAt(0), "2 ** 100");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString file = listedCacheFile(list, 0);
    ASSERT_EQ(file, f.appData.cacheDir() + "/page1.norik");
    EXPECT_TRUE(w->pageAt(0)->isModified());
    EXPECT_EQ(tabColor(w, 0), QColor(Qt::red));
    EXPECT_FALSE(f.log().contains("文件保存成功")) << f.log().toStdString();

    // Unchanged since: neither the page nor the list is written again.
    makeOld(file);
    makeOld(list);
    const FileState pageBefore = stateOf(file), listBefore = stateOf(list);
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    EXPECT_TRUE(stateOf(file) == pageBefore);
    EXPECT_TRUE(stateOf(list) == listBefore);
    edit(w->pageAt(0), "7");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    EXPECT_FALSE(stateOf(file) == pageBefore);
    EXPECT_TRUE(stateOf(list) == listBefore) << "the list did not change";

    f.restart(); // no close: as after a kill
    ASSERT_EQ(tabTexts(f.window), QStringList{"page1"});
    EXPECT_EQ(cellText(f.window->pageAt(0)), "7");
    EXPECT_TRUE(f.window->pageAt(0)->isModified());
    EXPECT_EQ(tabColor(f.window, 0), QColor(Qt::red));

    // Saved to a document, the page is clean and its cache file goes.
    FileAnswers answers({"kept"});
    f.window->savePage(0);
    ASSERT_NO_FATAL_FAILURE(keepNow(f.window));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(listedCacheFile(list, 0), "");
}

// Closing a tab with Save, saved as the document a clean tab to its left
// shows: that clean tab goes, and the close must still take the tab it was
// asked for, not the one that moved into its place with its edits.
TEST(PageCache, CloseWithSaveOverAnOpenDocumentClosesOnlyItsOwnTab)
{
    WindowFixture f;
    norik* w = f.window;
    w->closeAllPages();
    for (const char* name : {"doc", "closing", "after"})
        w->addPage(w->tabWidget()->count(), name);
    edit(w->pageAt(0), "1");
    {
        FileAnswers answers({"doc"});
        w->savePage(0);
    }
    ASSERT_FALSE(w->pageAt(0)->isModified());
    XTablePage* closing = w->pageAt(1);
    XTablePage* after = w->pageAt(2);
    edit(closing, "2");
    edit(after, "3");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString afterCache = after->cacheFileName();
    ASSERT_FALSE(afterCache.isEmpty());
    ASSERT_TRUE(QFile::exists(afterCache));

    ModalAnswers modal([](QDialog* d) {
        if (auto* box = qobject_cast<QMessageBox*>(d))
            box->button(QMessageBox::Save)->click();
    });
    FileAnswers answers({"doc"});
    w->closePagePrompt(1);
    ASSERT_EQ(tabTexts(w), QStringList{"after"});
    ASSERT_EQ(w->pageAt(0), after);
    EXPECT_TRUE(after->isModified());
    EXPECT_EQ(cellText(after), "3");
    EXPECT_TRUE(QFile::exists(afterCache));
    XTablePage reread(nullptr, "check");
    ASSERT_TRUE(reread.open(f.dir.path("doc.norik")));
    EXPECT_EQ(cellText(&reread), "2");
}

// One program per data folder: a second lock of the cache folder fails
// while the first lives, and a lock left by a program that died is taken
// over. A folder that cannot be made is no lock held elsewhere: the lock
// fails and says why.
TEST(PageCache, OneProgramPerCacheFolder)
{
    TempAppData data;
    {
        std::unique_ptr<xstd::XFileLock> first = norik::lockCacheFolder();
        ASSERT_TRUE(first->isLocked());
        EXPECT_EQ(norik::lockCacheFolder()->state(), xstd::XFileLock::State::heldElsewhere);
    }
    EXPECT_TRUE(norik::lockCacheFolder()->isLocked());

    // The lock of a process that has ended, as the older lock files wrote
    // it: its number, then name and host.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    writeAll(data.cacheDir() + "/norik.lock",
             QString("%1\nnorik\n%2\n").arg(child).arg(QSysInfo::machineHostName()).toUtf8());
    EXPECT_TRUE(norik::lockCacheFolder()->isLocked());
    // Nothing, garbage, a dangling link, a folder: nobody's lock.
    const QString lock = data.cacheDir() + "/norik.lock";
    const std::function<void()> leftovers[] = {
        [&] { writeAll(lock, ""); },
        [&] { writeAll(lock, QByteArray("\x01\x02garbage", 9)); },
        [&] { QFile::link(data.path() + "/gone", lock); },
        [&] { QDir().mkpath(lock); },
    };
    for (const auto& make : leftovers) {
        make();
        std::unique_ptr<xstd::XFileLock> taken = norik::lockCacheFolder();
        EXPECT_TRUE(taken->isLocked()) << taken->error();
    }

    const QString blocker = data.path() + "/blocker";
    writeAll(blocker, "not a folder");
    qputenv("APPDATA", blocker.toUtf8());
    std::unique_ptr<xstd::XFileLock> refused = norik::lockCacheFolder();
    EXPECT_EQ(refused->state(), xstd::XFileLock::State::failed);
    EXPECT_EQ(refused->error(), std::strerror(ENOTDIR));
}

// The cache folder is the program's own: a cache file that is a link to a
// file, to a folder or to nothing is logged and never restored from,
// written, followed or deleted, whatever happens to its page; the page is
// cached into a file of its own. A list that is a link is refused alike.
TEST(PageCache, SymbolicLinksInTheCacheAreLeftAlone)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    const QString victimFile = f.dir.path("victim.norik"), victimFolder = f.dir.path("folder"),
                  missing = f.dir.path("missing.norik");
    writeDocument(victimFile, "5");
    writeAll(victimFolder + "/inside.txt", "keep");
    const QString links[] = {cache + "/page1.norik", cache + "/page2.norik", cache + "/page3.norik"};
    ASSERT_TRUE(QFile::link(victimFile, links[0]));
    ASSERT_TRUE(QFile::link(victimFolder, links[1]));
    ASSERT_TRUE(QFile::link(missing, links[2]));
    makeOld(victimFile);
    const FileState victimBefore = stateOf(victimFile), insideBefore = stateOf(victimFolder + "/inside.txt");

    // Restored from, written at a turn and at the close, deleted when the
    // page is clean: each page meets the link one of these ways.
    QString entries;
    for (int i = 0; i < 3; ++i)
        entries += QString("{pageName: 'edited%1', cacheFileName: '%2'}, {pageName: 'clean%1', cacheFileName: '%2'}, ")
                       .arg(i)
                       .arg(links[i]);
    f.appData.writeList(("{activeIndex: 0, pages: [" + entries + "]}").toUtf8());
    f.restart();
    norik* w = f.window;
    ASSERT_EQ(w->tabWidget()->count(), 6);
    for (const QString& link : links)
        EXPECT_TRUE(f.log().contains("缓存文件是符号链接，已忽略：" + link)) << f.log().toStdString();
    EXPECT_EQ(cellText(w->pageAt(0)), "");
    for (int i = 0; i < 6; i += 2) {
        edit(w->pageAt(i), "6");
        EXPECT_EQ(w->pageAt(i)->cacheFileName(), "");
    }
    // A link someone puts in place of a page's file meanwhile.
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString ownFile = w->pageAt(0)->cacheFileName();
    EXPECT_TRUE(norik::isCacheFileName(ownFile) && !links->contains(ownFile)) << ownFile.toStdString();
    ASSERT_TRUE(QFile::remove(ownFile) && QFile::link(victimFile, ownFile));
    edit(w->pageAt(0), "8");
    // And one in place of a clean page's file.
    FileAnswers answers({"saved"});
    w->savePage(1);
    w->pageAt(1)->setCacheFileName(links[0]);
    EXPECT_EQ(closeWindow(w), "");

    EXPECT_TRUE(stateOf(victimFile) == victimBefore);
    EXPECT_TRUE(stateOf(victimFolder + "/inside.txt") == insideBefore);
    EXPECT_EQ(QDir(victimFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"inside.txt"});
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo(missing).isSymLink());
    for (const QString& link : QStringList{links[0], links[1], links[2], ownFile})
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();

    // Each edited page came back from a file of its own.
    f.restart();
    for (int i = 0; i < 6; i += 2) {
        EXPECT_TRUE(norik::isCacheFileName(f.window->pageAt(i)->cacheFileName())) << i;
        EXPECT_EQ(cellText(f.window->pageAt(i)), i == 0 ? "8" : "6") << i;
    }

    // A dangling link does not end the search for a free name.
    const QString next = f.window->pageAt(1)->newCacheFileName();
    EXPECT_TRUE(norik::isCacheFileName(next) && !QFileInfo(next).isSymLink()) << next.toStdString();

    // The list itself a link: refused at the start, not written through at the close.
    const QString listTarget = f.dir.path("list.json");
    writeAll(listTarget, WindowFixture::kOnePage);
    ASSERT_TRUE(QFile::remove(f.appData.cacheList()) && QFile::link(listTarget, f.appData.cacheList()));
    const FileState listBefore = stateOf(listTarget);
    f.restart();
    EXPECT_TRUE(f.log().contains("用户缓冲文件列表是符号链接，已忽略：")) << f.log().toStdString();
    edit(f.window->pageAt(0), "9");
    ASSERT_NO_FATAL_FAILURE(keepNow(f.window));
    EXPECT_TRUE(closeWindow(f.window).contains("用户缓冲文件列表无法写入"));
    EXPECT_TRUE(stateOf(listTarget) == listBefore);
    EXPECT_TRUE(QFileInfo(f.appData.cacheList()).isSymLink());
}

// What writes cut short by a kill left goes at the next start: plain files
// of the cache writes' own pattern in the cache folder, nothing else.
TEST(PageCache, TemporariesOfInterruptedWritesGoAtTheStart)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    const struct
    {
        QString name;
        bool removed;
    } files[] = {
        {cache + "/page1.norik.Ab3xYz", true},
        {cache + "/page12.norik.000000", true},
        {cache + "/cacheList.json.q1W2e3", true},
        {cache + "/page1.norik.Ab3xY", false},
        {cache + "/page1.norik.Ab3xYz7", false},
        {cache + "/page1.norik.Ab-xYz", false},
        {cache + "/doc.norik.Ab3xYz", false},
        {cache + "/notes.json.Ab3xYz", false},
        {cache + "/page1.norik", false},
        {cache + "/cacheList.json.bak", false},
        {f.appData.path() + "/norik/page1.norik.Ab3xYz", false},
        {f.dir.path("page1.norik.Ab3xYz"), false},
    };
    for (const auto& c : files)
        writeAll(c.name, "partial");
    ASSERT_TRUE(QDir().mkpath(cache + "/page2.norik.Fo1der"));
    ASSERT_TRUE(QFile::link(f.dir.path("page1.norik.Ab3xYz"), cache + "/page3.norik.L1nked"));
    f.restart();
    for (const auto& c : files)
        EXPECT_EQ(QFileInfo::exists(c.name), !c.removed) << c.name.toStdString();
    EXPECT_TRUE(QFileInfo(cache + "/page2.norik.Fo1der").isDir());
    EXPECT_TRUE(QFileInfo(cache + "/page3.norik.L1nked").isSymLink());
    EXPECT_EQ(readAll(f.dir.path("page1.norik.Ab3xYz")), "partial");
}

// A write the system refuses says why in its own words, and leaves the old
// file and no temporary one: a document's save, a page's cache write and
// the list's write, with the file size limit standing in for a full disk.
TEST(PageCache, AFailedWriteSaysWhy)
{
    WindowFixture f;
    norik* w = f.window;
    const QString cache = f.appData.cacheDir();
    const QString doc = f.dir.path("doc.norik");
    writeDocument(doc, "1");
    const QByteArray docBefore = readAll(doc);
    edit(w->pageAt(0), "2 ** 100");
    const std::string why = std::strerror(EFBIG); // "File too large"

    std::optional<FileSizeLimit> limit(std::in_place, 16); // fewer bytes than any page or list
    const bool saved = w->pageAt(0)->save(doc);
    const QString saveError = w->pageAt(0)->lastError();
    const QString shown = closeWindow(w, "cancel");
    limit.reset();

    EXPECT_FALSE(saved);
    EXPECT_TRUE(saveError.endsWith(QString::fromStdString(": " + why))) << saveError.toStdString();
    EXPECT_EQ(readAll(doc), docBefore);
    EXPECT_TRUE(shown.contains(QString::fromStdString("(" + why + ")"))) << shown.toStdString();
    EXPECT_TRUE(f.log().contains(QString::fromStdString(why))) << f.log().toStdString();
    EXPECT_FALSE(f.log().contains("Unknown error"));
    const QStringList left = QDir(cache).entryList(QDir::Files) + QDir(f.dir.path()).entryList(QDir::Files);
    for (const QString& name : left)
        EXPECT_FALSE(QRegularExpression("\\.[A-Za-z0-9]{6}$").match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(w->pageAt(0)->isModified());
}

// A calculation that runs long turns the event loop, and the page it
// calculates is written meanwhile: the edit that started it (its text; the
// values are calculated again at the open) and every edit before reach the
// cache while it runs, so a kill then loses neither.
TEST(PageCache, AnEditReachesTheCacheWhileItsCalculationRuns)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(0, -1, -1, -1);
    XTablePage* page = w->pageAt(0);
    edit(page, "12345");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString file = page->cacheFileName();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_FALSE(page->cacheStale());

    std::map<std::string, std::string> during;
    QString listDuring;
    {
        Progress progress([&](QDialog*) {
            // The turns of the periodic writes come by themselves.
            if (during.empty() && !w->cacheKeeper()->busy() && cachedTexts(file).count("A2")) {
                during = cachedTexts(file);
                listDuring = listedCacheFile(f.appData.cacheList(), 0);
                xstd::XCancel::request();
            }
        });
        EXPECT_ANY_THROW(page->tableView()->pushSetTextAction(1, 0, kEndless, false));
    }
    EXPECT_EQ(during["A1"], "12345");
    EXPECT_EQ(during["A2"], kEndless);
    EXPECT_EQ(listDuring, file);

    // As after a kill: the page comes back with both texts (its endless
    // calculation stopped at once).
    w->cacheKeeper()->settle();
    {
        Progress stop([](QDialog*) { xstd::XCancel::request(); });
        f.restart();
    }
    XTablePage* back = f.window->pageAt(0);
    ASSERT_NE(back->table().getCell(1, 0), nullptr);
    EXPECT_EQ(back->table().getCell(1, 0)->scriptText(false), kEndless);
    EXPECT_EQ(cellText(back), "12345");
    EXPECT_TRUE(back->isModified());
}

// While a calculation may change a page, its form is made within one turn
// of the event loop, so only for so long: a page too large for that (here
// every page of more than one look's cells, the limit lowered to nothing)
// is not made while the calculation runs, which would hold the window and
// keep the stop from it, and is written once the calculation is over, with
// the edit that started it. The rounds go on meanwhile.
TEST(PageCache, APageTooLargeForOneTurnWaitsForItsCalculationsEnd)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(0, -1, -1, -1);
    w->cacheKeeper()->setCalcTurnMs(0);
    XTablePage* page = w->pageAt(0);
    huge::XCellTable& table = page->table();
    for (int r = 2; r < 3002; ++r)
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
    edit(page, "12345");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString file = page->cacheFileName();
    ASSERT_EQ(cachedTexts(file).count("A2"), 0u);
    const QByteArray before = readAll(file);

    int roundsDuring = 0, turns = 0;
    bool changedDuring = false;
    {
        Progress progress([&](QDialog*) {
            changedDuring = changedDuring || readAll(file) != before;
            if (!w->cacheKeeper()->busy()) {
                w->keepPagesCached();
                ++roundsDuring;
            }
            if (++turns >= 40 && roundsDuring >= 3)
                xstd::XCancel::request();
        });
        EXPECT_ANY_THROW(page->tableView()->pushSetTextAction(1, 0, kEndless, false));
    }
    EXPECT_GE(roundsDuring, 3);
    EXPECT_FALSE(changedDuring) << "the page's form was made during its calculation";

    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const std::map<std::string, std::string> texts = cachedTexts(file);
    EXPECT_EQ(texts.at("A1"), "12345");
    EXPECT_EQ(texts.at("A2"), kEndless);
    EXPECT_EQ(texts.at("A3002"), "3001");
}

namespace {

// A list of the cache files "page1.norik" ... "page<n>.norik".
QByteArray listOfPages(const QString& cache, int pages)
{
    QByteArray list = "{activeIndex: 0, pages: [";
    for (int i = 1; i <= pages; ++i)
        list += QString("%1{pageName: 'p%2', cacheFileName: '%3/page%2.norik'}")
                    .arg(i > 1 ? ", " : "")
                    .arg(i)
                    .arg(cache)
                    .toUtf8();
    return list + "]}";
}

} // namespace

// A stop at the start, with many cached pages of endless calculations,
// reaches every page's calculation: each page comes with all its texts, its
// cells show the stop, and the log counts every cell left uncalculated.
TEST(PageCache, AStopAtTheStartReachesEveryPage)
{
    constexpr int kPages = 45;
    WindowFixture f("{activeIndex: 0, pages: []}");
    const std::vector<CellText> texts = {{0, 0, kEndless}, {1, 0, "A1 + 1"}, {0, 1, "A2 * 2"}};
    for (int i = 1; i <= kPages; ++i)
        ASSERT_NO_FATAL_FAILURE(writeUncalculated(f.appData.cacheDir() + QString("/page%1.norik").arg(i), texts));
    f.appData.writeList(listOfPages(f.appData.cacheDir(), kPages));
    QElapsedTimer sinceStop;
    {
        Progress stop([&](QDialog*) {
            if (!sinceStop.isValid()) {
                sinceStop.start();
                xstd::XCancel::request();
            }
        });
        f.restart();
    }
    std::printf("stop at the start with %d pages: the start ended %lld ms after the stop\n", kPages,
                static_cast<long long>(sinceStop.elapsed()));
    norik* w = f.window;
    ASSERT_EQ(w->tabWidget()->count(), kPages);
    const std::string cancelled = std::string("valueError: ") + xstd::XCancel::kMessage;
    for (int i = 0; i < kPages; ++i) {
        const huge::XCellTable& table = w->pageAt(i)->table();
        for (const auto& [row, col, text] : texts) {
            const huge::XCell* cell = table.getCell(row, col);
            ASSERT_NE(cell, nullptr) << "page " << i;
            EXPECT_EQ(cell->scriptText(false), text);
            EXPECT_EQ(cell->valueText(), cancelled) << "page " << i;
        }
    }
    EXPECT_EQ(f.log().count("3 cells failed to load: calculation cancelled"), kPages) << f.log().toStdString();
}

// A page's form is made in slices between events; an edit that comes in
// between starts it again, so the file holds the page as it stood at one
// moment, with the edit.
TEST(PageCache, APageEditedWhileItsFormIsMadeIsMadeAgain)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(-1, -1, -1, 0);
    XTablePage* page = w->pageAt(0);
    huge::XCellTable& table = page->table();
    for (int r = 0; r < 3000; ++r) {
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
        table.getOrCreateCell(r, 1)->setText_(&table, "1");
    }
    edit(page, "first");
    w->keepPagesCached();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->cacheKeeper()->busy()) << "made in one slice";
    page->tableView()->pushSetTextAction(2999, 1, "\"last\"", false);
    page->tableView()->pushSetTextAction(0, 0, "\"new first\"", false);
    waitFor([w] { return !w->cacheKeeper()->busy(); });
    ASSERT_FALSE(w->cacheKeeper()->busy());
    const std::map<std::string, std::string> texts = cachedTexts(page->cacheFileName());
    EXPECT_EQ(texts.size(), 6000u);
    EXPECT_EQ(texts.at("A1"), "\"new first\"");
    EXPECT_EQ(texts.at("B3000"), "\"last\"");
    EXPECT_EQ(texts.at("A1500"), "1499");
}

namespace {

// Every cell of a table that holds anything, in position order: name, text
// and style bytes. Two tables alike here come back alike from a file.
std::string textsAndStyles(const huge::XCellTable& table)
{
    std::string out;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol), [&](const huge::XCell* c) {
        const std::string text = c->scriptText(true);
        const std::vector<unsigned char> style = c->extend() ? c->extend()->toVector() : std::vector<unsigned char>();
        if (text.empty() && style.empty())
            return;
        out += std::string(c->name()) + " | " + text + " | " + std::string(style.begin(), style.end()) + "\n";
    });
    return out;
}

// The page a cache file holds, opened as the next start opens it.
std::string cachedPage(const QString& file)
{
    XTablePage back(nullptr, "back");
    EXPECT_TRUE(back.open(file)) << back.lastError().toStdString();
    return textsAndStyles(back.table());
}

} // namespace

// A calculation may change a page's texts between turns of the event loop
// (a long paste writes its cells so, where a stop can reach it), and the
// cache goes on writing meanwhile. Each file it writes then holds the page as
// it stood at one turn: never rows made at one turn beside rows made at
// another, which a kill would leave as a page that never was.
TEST(PageCache, TextsChangedDuringACalculationReachTheFileAsTheyStoodAtOneTurn)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(0, -1, -1, 0);
    // A loaded machine may hold the process for longer than the program's
    // own limit on a form made within one turn; this page is small.
    w->cacheKeeper()->setCalcTurnMs(60000);
    XTablePage* page = w->pageAt(0);
    huge::XCellTable& table = page->table();
    for (int r = 0; r < 4000; ++r)
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
    page->tableView()->pushSetTextAction(0, 1, "1", false);
    std::set<std::string> states;
    QByteArray lastFile;
    int files = 0;
    const auto look = [&] {
        if (!QFile::exists(page->cacheFileName()))
            return;
        const QByteArray now = readAll(page->cacheFileName());
        if (now == lastFile)
            return;
        lastFile = now;
        ++files;
        EXPECT_TRUE(states.count(cachedPage(page->cacheFileName()))) << "file " << files << " mixes turns";
    };
    {
        XCalcState::Scope calculating(&table);
        for (int turn = 0; turn < 60 && !::testing::Test::HasFailure(); ++turn) {
            // Rows the form has made already and rows it has not.
            for (const int row : {turn % 7, 3999 - turn})
                table.getCell(row, 0)->setText_(&table, "\"t" + std::to_string(turn) + "\"");
            states.insert(textsAndStyles(table));
            QCoreApplication::processEvents();
            look();
        }
        // The file goes to the disk on the writer's thread, which a loaded
        // disk may keep past the turns above.
        waitFor([&] {
            look();
            return files > 0 || ::testing::Test::HasFailure();
        });
    }
    EXPECT_GT(files, 0) << "no file was written during the calculation";
}

// The form is made in slices while edits of every kind come between them
// (texts, deletions, copies, styles, undo and redo, inserted rows, moves):
// what it made before an edit is kept, the rows the edit changed are made
// again, and each file written holds the page as it stood at one moment.
// Checked against the page itself: whenever the cache holds the page's
// latest step, the file opened again shows every cell's text and style as
// the page does.
TEST(PageCache, EditsBetweenSlicesReachTheFileAsThePageStands)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(0, -1, -1, 0);
    XTablePage* page = w->pageAt(0);
    XCellTableView* view = page->tableView();
    huge::XCellTable& table = page->table();
    for (int r = 0; r < 4000; ++r) {
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
        table.getOrCreateCell(r, 1)->setText_(&table, "\"row " + std::to_string(r) + "\"");
    }
    const uint32_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    auto rects = [](int row, int col, int rows) { return xstd::XMergedRects({xstd::XRect(row, col, row + rows, col)}); };
    int checked = 0, edits = 0, duringRounds = 0;
    for (int turn = 0; edits < 300 && turn < 20000; ++turn) {
        const int row = pick(4100), col = pick(3);
        // Edits mostly while a round runs; now and then none for some
        // turns, so that a round may end.
        const bool editing = pick(w->cacheKeeper()->busy() ? 2 : 8) == 0;
        edits += editing;
        duringRounds += editing && w->cacheKeeper()->busy();
        try {
            switch (editing ? pick(9) : -1) {
            case -1:
                break;
            case 0:
            case 1:
                view->pushSetTextAction(row, col, std::to_string(pick(100000)), false);
                break;
            case 2:
                view->pushSetTextAction(row, col, "A" + std::to_string(pick(4000) + 1) + " + 1", false);
                break;
            case 3:
                view->pushDelValuesAction(rects(row, 0, pick(3)));
                break;
            case 4:
                view->pushCopyRectAction(rects(pick(4000), 1, pick(4)), xstd::XRect(row, 2, row, 2),
                                         xstd::XOptions(huge::CO_WHOLE));
                break;
            case 5:
                page->undoableActions().do_(pick(2) ? static_cast<huge::XCellAction*>(new XActionSetFontBlod(
                                                          XStyleTarget(&table), pick(2) == 0, rects(row, col, pick(3))))
                                                    : new XActionSetBackgroundColor(XStyleTarget(&table),
                                                                                    QColor(pick(256), 200, 100),
                                                                                    rects(row, col, pick(3))));
                break;
            case 6:
                if (pick(2))
                    view->undo();
                else
                    view->redo();
                break;
            default:
                if (pick(10) == 0)
                    view->pushInsertRowAction(row, 1);
                else if (pick(10) == 0)
                    view->pushMoveRectAction(rects(row, 1, 2), pick(5), 0, xstd::XOptions(5));
                break;
            }
        } catch (const std::exception&) {
            // A failing edit stays on the stack like any other.
        }
        // One slice at most each (a pass without a time limit).
        for (int slices = pick(4); slices >= 0; --slices)
            QCoreApplication::processEvents();
        // Every few edits the round that runs (begun before some of them)
        // is let finish.
        if (editing && pick(20) == 0)
            waitFor([&] { return !page->cacheStale() && !w->cacheKeeper()->busy(); });
        if (!page->cacheStale() && !w->cacheKeeper()->busy()) {
            ASSERT_EQ(cachedPage(page->cacheFileName()), textsAndStyles(table)) << "turn " << turn;
            ++checked;
        }
    }
    waitFor([&] { return !page->cacheStale() && !w->cacheKeeper()->busy(); });
    ASSERT_FALSE(page->cacheStale());
    EXPECT_EQ(cachedPage(page->cacheFileName()), textsAndStyles(table));
    EXPECT_GT(checked, 10);
    EXPECT_GT(duringRounds, 100);
}

// A commit in the formula bar that writes a shared formula otherwise (the
// same script: "A3000 * 2" for "A3000*2") gives every cell sharing it that
// text, rows away from the committed cell (here C1000 to C3000, whose
// formulas compile alike): a form begun before it is made again there too,
// so the file shows the page as it stands, not rows made before as they were.
TEST(PageCache, ACommitThatRespellsASharedFormulaReachesEveryCellOfIt)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(-1, -1, -1, 0);
    XTablePage* page = w->pageAt(0);
    huge::XCellTable& table = page->table();
    for (int r = 0; r < 3000; ++r) {
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
        huge::XCell* c = table.getOrCreateCell(r, 2);
        c->compileText_(&table, "A" + std::to_string(r + 1) + "*2");
        table.addCellRanges(c);
    }
    edit(page, "first");
    w->keepPagesCached();
    // Slices of about 500 cells: past row 1000, short of the end.
    for (int slice = 0; slice < 6; ++slice)
        QCoreApplication::processEvents();
    ASSERT_TRUE(w->cacheKeeper()->busy()) << "made in six slices";
    page->tableView()->pushSetTextAction(2999, 2, "A3000 * 2", true);
    ASSERT_EQ(table.getCell(999, 2)->scriptText(true), "A1000 * 2") << "the cells sharing the formula kept their text";
    waitFor([w] { return !w->cacheKeeper()->busy(); });
    ASSERT_FALSE(w->cacheKeeper()->busy());
    EXPECT_EQ(cachedPage(page->cacheFileName()), textsAndStyles(table));
}

// Whatever a write raises on the worker thread (a failed allocation, a
// random source that fails while the temporary file is named, something
// that is no std::exception) is that write's failure, told like a full
// disk; the writes after it are made.
TEST(WriteQueue, WhatAWriteRaisesIsItsFailure)
{
    QObject context;
    std::vector<std::string> made;
    XWriteQueue queue(&context, [&made](const std::string& name, const XWriteQueue::Pieces&) -> std::string {
        if (name == "alloc")
            throw std::bad_alloc();
        if (name == "random")
            throw std::system_error(std::make_error_code(std::errc::no_such_device), "random_device");
        if (name == "other")
            throw 7;
        made.push_back(name);
        return "";
    });
    std::map<std::string, std::string> told;
    for (const char* name : {"alloc", "random", "other", "fine"})
        queue.write(name, {}, [&told, name](const std::string& why) { told[name] = why; });
    queue.waitIdle();
    waitFor([&] { return told.size() == 4; });
    EXPECT_NE(told["alloc"].find("bad_alloc"), std::string::npos) << told["alloc"];
    EXPECT_NE(told["random"].find("random_device"), std::string::npos) << told["random"];
    EXPECT_FALSE(told["other"].empty());
    EXPECT_EQ(told["fine"], "");
    EXPECT_EQ(made, std::vector<std::string>{"fine"});
}

// The worker's own bookkeeping may fail too: an outcome whose telling cannot
// be posted (no memory for the event) is posted again a moment later, so
// every outcome is told, in order, and the program goes on (an exception
// there once ended it). A queue that can tell nothing still ends.
TEST(WriteQueue, AnOutcomeThatCannotBePostedIsToldLater)
{
    QObject context;
    const auto writer = [](const std::string& name, const XWriteQueue::Pieces&) -> std::string {
        return name == "full" ? "No space left on device" : "";
    };
    std::vector<std::pair<std::string, std::string>> told;
    {
        std::atomic<int> refusals{5};
        XWriteQueue queue(&context, writer, [&refusals] {
            if (refusals.fetch_sub(1) > 0)
                throw std::bad_alloc();
        });
        for (const char* name : {"a", "full", "b"})
            queue.write(name, {}, [&told, name](const std::string& why) { told.emplace_back(name, why); });
        queue.waitIdle();
        waitFor([&] { return told.size() == 3; });
        EXPECT_LE(refusals.load(), 0);
    }
    using Told = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(told, (Told{{"a", ""}, {"full", "No space left on device"}, {"b", ""}}));

    told.clear();
    {
        XWriteQueue queue(&context, writer, [] { throw std::bad_alloc(); });
        queue.write("a", {}, [&told](const std::string& why) { told.emplace_back("a", why); });
        queue.waitIdle();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.empty());
}

// Waiting for one file's writes does not wait for another's: a page's own
// cache file is removed at once while a large page's file is still being
// written; a wait for the large file ends once it is written.
TEST(WriteQueue, AWaitForOneFileIgnoresTheOthers)
{
    QObject context;
    std::promise<void> opened;
    const std::shared_future<void> gate = opened.get_future().share();
    std::atomic<bool> released{false};
    XWriteQueue queue(&context, [gate](const std::string& name, const XWriteQueue::Pieces&) -> std::string {
        if (name == "large")
            gate.wait();
        return "";
    });
    queue.write("large", {}, [](const std::string&) {});
    queue.write("small", {}, [](const std::string&) {});
    queue.write("other", {}, [](const std::string&) {});
    queue.waitFor("mine"); // returns with the large write still held
    std::thread opener([&] {
        released = true;
        opened.set_value();
    });
    queue.waitFor("small"); // queued behind the large one
    EXPECT_TRUE(released);
    opener.join();
    queue.waitIdle();
}

// Edits that come faster than the form is made would start it again for
// ever: once the oldest unwritten edit is old enough, the page is made in one
// go and written with the edits up to then.
TEST(PageCache, EditsFasterThanTheFormStillReachTheCache)
{
    WindowFixture f;
    norik* w = f.window;
    w->cacheKeeper()->setTimings(-1, 300, -1, 0);
    XTablePage* page = w->pageAt(0);
    huge::XCellTable& table = page->table();
    for (int r = 0; r < 3000; ++r)
        table.getOrCreateCell(r, 0)->setText_(&table, std::to_string(r));
    page->tableView()->pushSetTextAction(0, 1, "0", false);
    w->keepPagesCached();
    int edits = 0;
    while (w->cacheKeeper()->busy() && edits < 100000) {
        QCoreApplication::processEvents();
        page->tableView()->pushSetTextAction(0, 1, std::to_string(++edits), false);
    }
    ASSERT_FALSE(w->cacheKeeper()->busy());
    EXPECT_GT(edits, 1);
    const int written = std::stoi(cachedTexts(page->cacheFileName()).at("B1"));
    EXPECT_GE(written, 1);
    EXPECT_LE(written, edits);
}

// A write that fails (a full disk; here the file size limit) leaves the old
// file and is tried again every few seconds until it succeeds, without a
// further edit; the log says why once, in view, and says when it worked
// again. A kill after that loses nothing.
TEST(PageCache, AFailedWriteIsTriedAgainUntilItSucceeds)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    w->cacheKeeper()->setTimings(0, -1, 50, -1);
    for (int i = 0; i < 200; ++i)
        w->logText("\nfilling the log");
    edit(w->pageAt(0), "103");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString file = w->pageAt(0)->cacheFileName();
    ASSERT_EQ(cachedTexts(file)["A1"], "103");

    std::optional<FileSizeLimit> limit(std::in_place, 16);
    w->pageAt(0)->tableView()->pushSetTextAction(1, 0, "104", false);
    const QString why = QString::fromStdString(std::strerror(EFBIG));
    waitFor([&] { return f.log().count(why) >= 1; });
    QElapsedTimer retries;
    retries.start();
    waitFor([&] { return retries.elapsed() > 400; });
    limit.reset();

    EXPECT_EQ(f.log().count("无法写入缓存文件：" + file), 1) << f.log().toStdString();
    EXPECT_EQ(f.log().count(why), 1) << f.log().toStdString();
    EXPECT_EQ(cachedTexts(file)["A1"], "103") << "the old file stays";
    EXPECT_TRUE(w->pageAt(0)->cacheStale());
    QTextBrowser* log = w->sysInfo();
    EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(log->viewport()->rect().contains(log->cursorRect())) << "the reason is out of view";

    waitFor([&] { return !w->pageAt(0)->cacheStale() && !w->cacheKeeper()->busy(); });
    EXPECT_FALSE(w->pageAt(0)->cacheStale());
    EXPECT_TRUE(f.log().contains("缓存文件又可以写入了：" + file)) << f.log().toStdString();
    EXPECT_EQ(cachedTexts(file)["A2"], "104");

    f.restart(); // no close: as after a kill
    ASSERT_NE(f.window->pageAt(0)->table().getCell(1, 0), nullptr);
    EXPECT_EQ(f.window->pageAt(0)->table().getCell(1, 0)->scriptText(false), "104");
}

// A page whose form outgrows what a document holds (the limit lowered here)
// fails as soon as it does: the log says why, no window opens, its old file
// stays and the round goes on to the next page. Its next edit, which makes
// it small again, is written.
TEST(PageCache, APageLargerThanADocumentHoldsFailsAndTheRoundGoesOn)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    ModalAnswers answers;
    w->cacheKeeper()->setTimings(0, -1, 50, -1);
    XTablePage* big = w->pageAt(0);
    edit(big, "103");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString file = big->cacheFileName();
    ASSERT_EQ(cachedTexts(file)["A1"], "103");

    w->cacheKeeper()->setLargestForm(4000);
    big->tableView()->pushSetTextAction(1, 0, std::string(5000, '7').c_str(), false);
    w->newPage(1);
    XTablePage* small = w->pageAt(1);
    edit(small, "2 ** 100");
    waitFor([&] { return !small->cacheStale() && !w->cacheKeeper()->busy(); });
    const QString why = huge::XDocumentForm::kBlockTooLarge;
    EXPECT_EQ(f.log().count("无法写入缓存文件：" + file + " (" + why + ")"), 1) << f.log().toStdString();
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(cachedTexts(file).count("A2"), 0u) << "the old file stays";
    EXPECT_TRUE(big->cacheStale());
    EXPECT_EQ(cachedTexts(small->cacheFileName())["A1"], "2 ** 100");

    big->tableView()->pushSetTextAction(1, 0, "104", false);
    waitFor([&] { return !big->cacheStale() && !w->cacheKeeper()->busy(); });
    EXPECT_TRUE(f.log().contains("缓存文件又可以写入了：" + file)) << f.log().toStdString();
    EXPECT_EQ(cachedTexts(file)["A2"], "104");
    EXPECT_TRUE(answers.shown.empty());
}

// A failed write that an undo to the saved state made moot (the retry finds
// the page clean) leaves no mark that holds the page back: its next edit is
// written.
TEST(PageCache, AnEditAfterAFailureUndoneToTheSavedStateIsWritten)
{
    WindowFixture f;
    norik* w = f.window;
    w->show();
    w->cacheKeeper()->setTimings(0, -1, 50, -1);
    XTablePage* page = w->pageAt(0);
    edit(page, "103");
    ASSERT_TRUE(page->save(f.dir.path("saved.norik")));
    ASSERT_FALSE(page->isModified());

    std::optional<FileSizeLimit> limit(std::in_place, 16);
    page->tableView()->pushSetTextAction(1, 0, "104", false);
    const QString why = QString::fromStdString(std::strerror(EFBIG));
    waitFor([&] { return f.log().count(why) >= 1; });
    page->tableView()->undo();
    ASSERT_FALSE(page->isModified());
    // The retries find the page clean and write nothing; once writing
    // works again, the list's retry succeeds and no retry is left.
    QElapsedTimer retries;
    retries.start();
    waitFor([&] { return retries.elapsed() > 300 && !w->cacheKeeper()->busy(); });
    limit.reset();
    waitFor([&] { return f.log().contains("用户缓冲文件列表又可以写入了"); });
    retries.restart();
    waitFor([&] { return retries.elapsed() > 300 && !w->cacheKeeper()->busy(); });

    page->tableView()->pushSetTextAction(2, 0, "105", false);
    waitFor([&] { return !page->cacheStale() && !w->cacheKeeper()->busy(); });
    EXPECT_FALSE(page->cacheStale());
    ASSERT_FALSE(page->cacheFileName().isEmpty());
    EXPECT_EQ(cachedTexts(page->cacheFileName())["A3"], "105");
}

// A kill between a new page file and the list that names it leaves a file
// no list names: at the next start it comes back as a modified page (an
// empty one is removed, one that cannot be read stays for the user, links
// and names not the cache's own are left alone), and the next list names
// it. Closing the tab without saving removes its file, so it does not come
// back again.
TEST(PageCache, PageFilesNoListNamesComeBack)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    const QString victim = f.dir.path("victim.norik");
    ASSERT_NO_FATAL_FAILURE(writeDocument(victim, "5"));
    ASSERT_NO_FATAL_FAILURE(writeDocument(cache + "/page2.norik", "7"));
    ASSERT_NO_FATAL_FAILURE(writeDocument(cache + "/page6.norik", "6"));
    ASSERT_NO_FATAL_FAILURE(writeDocument(cache + "/notes.norik", "8"));
    writeAll(cache + "/page3.norik", "");
    writeAll(cache + "/page4.norik", "damaged bytes");
    ASSERT_TRUE(QFile::link(victim, cache + "/page5.norik"));
    const QByteArray victimBefore = readAll(victim);
    // The list names a page file as the second tab's document (a save could
    // once put documents there): the page keeps it as its unsaved edits.
    f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'page1'}, {pageName: 'doc', fileName: '" + cache +
                         "/page6.norik'}]}")
                            .toUtf8());
    f.restart();
    norik* w = f.window;
    ASSERT_EQ(tabTexts(w), (QStringList{"page1", "doc", "page2（恢复）"}));
    XTablePage* recovered = w->pageAt(2);
    EXPECT_EQ(cellText(recovered), "7");
    EXPECT_TRUE(recovered->isModified());
    EXPECT_EQ(tabColor(w, 2), QColor(Qt::red));
    EXPECT_EQ(recovered->cacheFileName(), cache + "/page2.norik");
    EXPECT_FALSE(QFileInfo::exists(cache + "/page3.norik"));
    EXPECT_EQ(readAll(cache + "/page4.norik"), "damaged bytes");
    EXPECT_TRUE(f.log().contains("缓存文件无法恢复，已保留：" + cache + "/page4.norik")) << f.log().toStdString();
    EXPECT_TRUE(QFileInfo(cache + "/page5.norik").isSymLink());
    EXPECT_EQ(readAll(victim), victimBefore);
    EXPECT_EQ(cellText(w->pageAt(1)), "6");
    EXPECT_TRUE(w->pageAt(1)->isModified());
    EXPECT_EQ(w->pageAt(1)->cacheFileName(), cache + "/page6.norik");
    EXPECT_EQ(w->pageAt(1)->fileName(), "");
    EXPECT_TRUE(f.log().contains("缓存文件夹里的文件不能作为文档，本页不再以它为文档：" + cache + "/page6.norik"))
        << f.log().toStdString();

    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    EXPECT_EQ(listedCacheFile(f.appData.cacheList(), 2), cache + "/page2.norik");
    // A new page's file takes the first free number: the empty one's.
    edit(w->pageAt(0), "1");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    EXPECT_EQ(w->pageAt(0)->cacheFileName(), cache + "/page1.norik");

    {
        ModalAnswers answers([](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d))
                box->button(QMessageBox::No)->click();
        });
        w->closePagePrompt(2);
    }
    EXPECT_FALSE(QFileInfo::exists(cache + "/page2.norik"));
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    f.restart();
    EXPECT_EQ(tabTexts(f.window), (QStringList{"page1", "doc"}));
}

// The cache folder holds the pages' unsaved edits: no document is saved
// into it or opened from it, however the name reaches it (a link to a page
// file, a link to the folder, "..", a hard link to a page file), and the
// window that refuses names the folder. The page that asked keeps its edits, the page whose file was
// chosen keeps its file, and the next dialog does not start there. After
// the close every page has a file of its own that the list names once, and
// the next start gives both back.
TEST(PageCache, TheCacheFolderHoldsNoDocument)
{
    WindowFixture f;
    norik* w = f.window;
    const QString cache = f.appData.cacheDir();
    XTablePage* first = w->pageAt(0);
    edit(first, "7700");
    ASSERT_NO_FATAL_FAILURE(keepNow(w));
    const QString kept = first->cacheFileName();
    ASSERT_EQ(kept, cache + "/page1.norik");
    const QByteArray keptBytes = readAll(kept);
    ASSERT_TRUE(QDir().mkpath(f.dir.path("docs")));
    ASSERT_TRUE(QFile::link(cache, f.dir.path("docs/into")));
    ASSERT_TRUE(QFile::link(kept, f.dir.path("docs/link.norik")));
    ASSERT_TRUE(QFile::link(cache + "/page5.norik", f.dir.path("docs/dangling.norik")));
    std::filesystem::create_hard_link(kept.toStdString(), f.dir.path("docs/hard.norik").toStdString());
    w->newPage(1);
    XTablePage* second = w->pageAt(1);
    edit(second, "880");
    const QString saves[] = {kept, cache + "/new.norik", cache + "/../cache/page1", f.dir.path("docs/into/page1.norik"),
                             f.dir.path("docs/link.norik"), f.dir.path("docs/dangling.norik"),
                             f.dir.path("docs/hard.norik")};
    for (const QString& name : saves) {
        SCOPED_TRACE("save as " + name.toStdString());
        ModalAnswers modal;
        {
            FileAnswers answers({name});
            w->savePageAs(1);
        }
        ASSERT_EQ(modal.shown.size(), 1u);
        EXPECT_TRUE(modal.shown[0].text.contains("文件保存失败")) << modal.shown[0].text.toStdString();
        EXPECT_TRUE(modal.shown[0].text.contains("缓存文件夹")) << modal.shown[0].text.toStdString();
        EXPECT_TRUE(modal.shown[0].text.contains(cache)) << modal.shown[0].text.toStdString();
        EXPECT_TRUE(second->isModified());
        EXPECT_EQ(second->fileName(), "");
        EXPECT_EQ(readAll(kept), keptBytes);
        EXPECT_FALSE(QFileInfo::exists(cache + "/new.norik"));
        EXPECT_FALSE(QFileInfo::exists(cache + "/page5.norik"));
        EXPECT_FALSE(XFileAsk::startFolder().startsWith(cache)) << XFileAsk::startFolder().toStdString();
    }
    for (const QString& name : {kept, f.dir.path("docs/into/page1.norik"), f.dir.path("docs/link.norik"),
                                f.dir.path("docs/hard.norik")}) {
        SCOPED_TRACE("open " + name.toStdString());
        ModalAnswers modal;
        {
            FileAnswers answers({name});
            w->openFile(2);
        }
        ASSERT_EQ(modal.shown.size(), 1u);
        EXPECT_TRUE(modal.shown[0].text.contains("文件打开失败")) << modal.shown[0].text.toStdString();
        EXPECT_TRUE(modal.shown[0].text.contains(cache)) << modal.shown[0].text.toStdString();
        EXPECT_EQ(tabTexts(w), (QStringList{"page1", "page2"}));
    }

    closeWindow(w);
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    std::set<QString> files;
    for (int i = 0; i < 2; ++i)
        files.insert(listedCacheFile(f.appData.cacheList(), i));
    EXPECT_EQ(files, (std::set<QString>{cache + "/page1.norik", cache + "/page2.norik"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(list["pages[" + std::to_string(i) + "].fileName"].toString(), "");
    f.restart();
    EXPECT_EQ(tabTexts(f.window), (QStringList{"page1", "page2"}));
    EXPECT_EQ(cellText(f.window->pageAt(0)), "7700");
    EXPECT_EQ(cellText(f.window->pageAt(1)), "880");
}

// Splitter sizes are kept as given or dragged, for the tab shown and for
// the tabs never shown alike: starting and closing again and again leaves
// them as they were.
TEST(PageCache, SplitterSizesDoNotDrift)
{
    WindowFixture f("{activeIndex: 0, pages: [{pageName: 'a', splitteSize1: 264, splitteSize2: 329}, "
                    "{pageName: 'b', splitteSize1: 13, splitteSize2: 700}, {pageName: 'c'}]}");
    for (int run = 0; run < 3; ++run) {
        f.window->resize(900, 700);
        EXPECT_EQ(closeWindow(f.window), "");
        const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
        const std::pair<int64_t, int64_t> expected[] = {{264, 329}, {13, 700}, {30, 1000}};
        for (int i = 0; i < 3; ++i) {
            const std::string at = "pages[" + std::to_string(i) + "].";
            EXPECT_EQ(list[at + "splitteSize1"].toInt64(), expected[i].first) << run << " " << i;
            EXPECT_EQ(list[at + "splitteSize2"].toInt64(), expected[i].second) << run << " " << i;
        }
        f.restart();
    }
    // What the user drags is kept as the splitter shows it.
    f.window->show();
    QSplitter* splitter = f.window->pageAt(0)->splitter();
    splitter->setSizes({120, 400});
    splitter->splitterMoved(120, 1); // as a drag of its handle tells
    const QList<int> dragged = splitter->sizes();
    EXPECT_EQ(closeWindow(f.window), "");
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    EXPECT_EQ(list["pages[0].splitteSize1"].toInt64(), dragged.value(0));
    EXPECT_EQ(list["pages[0].splitteSize2"].toInt64(), dragged.value(1));
}

// Only regular files are read: a list, a cache file or a document that is
// a FIFO or a device is refused at once (the start would wait for a writer
// or read without end), logged, and the start goes on.
TEST(PageCache, PipesAndDevicesAreNotRead)
{
    WindowFixture f;
    const QString cache = f.appData.cacheDir();
    ASSERT_EQ(mkfifo((cache + "/page2.norik").toUtf8().constData(), 0644), 0);
    ASSERT_EQ(mkfifo(f.dir.path("pipe.norik").toUtf8().constData(), 0644), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", f.dir.path("zero.norik")));
    f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'c', cacheFileName: '" + cache +
                         "/page2.norik'}, {pageName: 'p', fileName: '" + f.dir.path("pipe.norik") +
                         "'}, {pageName: 'z', fileName: '" + f.dir.path("zero.norik") + "'}]}")
                            .toUtf8());
    f.restart();
    ASSERT_EQ(tabTexts(f.window), (QStringList{"c", "p", "z"}));
    EXPECT_EQ(f.log().count("not a regular file"), 3) << f.log().toStdString();
    EXPECT_EQ(f.window->pageAt(1)->fileName(), ""); // never saved over the pipe

    ASSERT_TRUE(QFile::remove(f.appData.cacheList()));
    ASSERT_EQ(mkfifo(f.appData.cacheList().toUtf8().constData(), 0644), 0);
    f.restart();
    EXPECT_EQ(tabTexts(f.window), QStringList{"page1"});
    EXPECT_TRUE(f.log().contains("无法读取用户缓冲文件列表：" + f.appData.cacheList() + " (not a regular file)"))
        << f.log().toStdString();
}

// The search for a free cache file name ends at the first refusal that
// another name would meet too (here: the names are too long for the
// system, their folder not), and says why once however often it is tried.
TEST(PageCache, TheFreeNameSearchEndsAtARefusalOfEveryName)
{
    WindowFixture f;
    XTablePage* page = f.window->pageAt(0);
    // A data folder whose cache folder's path is 4,090 bytes long: it can
    // be made, "<cache folder>/page<n>.norik" is too long to be created.
    const int length = PATH_MAX - 6 - int(std::strlen("/norik/cache"));
    QString deep = f.dir.path();
    while (deep.size() + 203 <= length)
        deep += "/" + QString(200, 'd');
    deep += "/" + QString(length - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), length);
    qputenv("APPDATA", deep.toUtf8());
    const QString first = page->newCacheFileName();
    const QString second = page->newCacheFileName();
    const QString folder = QString::fromStdString(norik::cacheDir(false));
    qputenv("APPDATA", f.appData.path().toUtf8());
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder itself could be made";
    EXPECT_EQ(f.log().count("无法创建缓存文件："), 1) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains(QString::fromStdString(std::strerror(ENAMETOOLONG)))) << f.log().toStdString();
    EXPECT_EQ(page->newCacheFileName(), f.appData.cacheDir() + "/page1.norik");
}
