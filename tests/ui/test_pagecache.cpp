// The per-user page cache: cache file names, a page's entry, the list the
// window writes at its close and reads at the next start, and what a
// damaged or hostile list can and cannot make the program do.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "FrmExit.h"
#include "XCell.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XJsonDecoder.h"
#include "XMBAction.h"
#include "XTablePage.h"
#include "ui_test_util.h"

namespace {

// 2 ** 100 as Python prints it.
const char kTwoPow100[] = "1267650600228229401496703205376";

void edit(XTablePage* page, const char* text) { page->tableView->pushSetTextAction(0, 0, text, false); }

QString cellText(XTablePage* page)
{
    return page->model->data(page->model->index(0, 0), Qt::DisplayRole).toString();
}

QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(bytes);
}

// A document whose A1 holds `text`, written by a page outside any window.
void writeDocument(const QString& name, const char* text)
{
    QDir().mkpath(QFileInfo(name).path());
    XTablePage doc(nullptr, "doc");
    edit(&doc, text);
    ASSERT_TRUE(doc.save(name)) << name.toStdString();
}

xstd::XKVNode parse(const QString& json)
{
    xstd::XKVNode node;
    xstd::XJsonDecoder::decode(node, json.toUtf8().toStdString());
    return node;
}

QStringList tabTexts(norik* w)
{
    QStringList texts;
    for (int i = 0; i < w->tabWidget()->count(); ++i)
        texts << w->tabWidget()->tabText(i);
    return texts;
}

QColor tabColor(norik* w, int i) { return w->tabWidget()->tabBar()->tabTextColor(i); }

// Closes the window through the exit dialog's "退出"; the window that reports
// failed cache writes, when it shows, is answered with the button named
// `failureAnswer`. Answers that window's text ("" when it did not show).
QString closeWindow(norik* w, const QString& failureAnswer = "close")
{
    QString failureText;
    ModalAnswers answers([&](QDialog* d) {
        if (auto* exit = qobject_cast<FrmExit*>(d)) {
            exit->okButton->click();
            return;
        }
        auto* box = qobject_cast<XMessBox*>(d);
        ASSERT_NE(box, nullptr);
        failureText = box->browser()->toPlainText();
        for (XMBAction* b : box->findChildren<XMBAction*>())
            if (b->name() == failureAnswer)
                b->click();
    });
    w->show();
    w->close();
    return failureText;
}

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
        EXPECT_EQ(page->fileName, c.fileName) << name;
        EXPECT_EQ(page->cacheFileName, c.cacheFileName) << name;
        EXPECT_TRUE(f.log().mid(before.size()).contains(c.logged)) << name << f.log().toStdString();
    }
    // A page cached with a failed cycle edit comes back with its texts and
    // its cache file, not with the document's contents.
    {
        XTablePage cyclic(nullptr, "c");
        edit(&cyclic, "B1");
        EXPECT_ANY_THROW(cyclic.tableView->pushSetTextAction(0, 1, "A1", false));
        ASSERT_TRUE(cyclic.save(cache + "/page4.norik"));
    }
    f.window->closeAllPages();
    XTablePage* restored = f.window->addPage(0, "c");
    restored->fromJson(parse("{cacheFileName: '" + cache + "/page4.norik', fileName: 'doc.norik'}"));
    ASSERT_NE(restored->table.getCell(0, 0), nullptr);
    EXPECT_EQ(restored->table.getCell(0, 0)->scriptText(false), "B1");
    EXPECT_TRUE(restored->isModified());
    EXPECT_EQ(restored->fileName, "doc.norik");
    EXPECT_EQ(restored->cacheFileName, cache + "/page4.norik");

    // The entry given back names the cache file only when asked to.
    XTablePage* page = f.window->pageAt(0);
    page->pageName = "x";
    page->cacheFileName = cache + "/page3.norik";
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
            p->splitter->resize(400, 2000);
        reference.splitter->setSizes(c.sizes);
        page.fromJson(parse(c.entry));
        EXPECT_EQ(page.splitter->sizes(), reference.splitter->sizes()) << c.entry;
    }
    XTablePage a(nullptr, "a"), b(nullptr, "b");
    for (XTablePage* p : {&a, &b})
        p->splitter->resize(400, 2000);
    a.splitter->setSizes({200, 800});
    b.splitter->setSizes({30, 1000});
    EXPECT_NE(a.splitter->sizes(), b.splitter->sizes()); // the comparison can tell them apart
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
    EXPECT_EQ(w->pageAt(1)->cacheFileName, "");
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
    EXPECT_NE(f.window->pageAt(8)->cacheFileName, f.window->pageAt(9)->cacheFileName);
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
    w->pageAt(1)->cacheFileName = cache + "/page7.norik";
    ASSERT_NO_FATAL_FAILURE(writeAll(cache + "/page8.norik/keep", "x")); // a folder with a file: cannot be deleted
    w->pageAt(2)->cacheFileName = cache + "/page8.norik";

    const QString shown = closeWindow(w, "cancel");
    EXPECT_TRUE(shown.contains("页面[<b>two</b>]的未保存修改无法写入用户缓存")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("页面[page1]")) << shown.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->pageAt(0)->isModified());
    EXPECT_TRUE(w->pageAt(1)->isModified());
    EXPECT_TRUE(f.log().contains("无法删除缓存文件：" + cache + "/page8.norik")) << f.log().toStdString();
    const xstd::XKVNode list = parse(readAll(f.appData.cacheList()));
    EXPECT_EQ(list["pages[0].cacheFileName"].toString(), (cache + "/page1.norik").toStdString());
    EXPECT_EQ(list["pages[1].cacheFileName"].toString(), "");
    EXPECT_EQ(list["pages[2].cacheFileName"].toString(), "");

    EXPECT_FALSE(closeWindow(w, "close").isEmpty());
    EXPECT_FALSE(w->isVisible());
}
