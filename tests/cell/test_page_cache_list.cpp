// The cache folder is the program's: a name that reaches it, however it is
// spelt (links of the file or of its folders, "..", a dangling link that a
// save would write through, a hard link to one of its files), is never a
// document, and a list naming one as a page's document gets a page that
// keeps it as its unsaved edits instead.

#include "XPageCacheList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "XJsonDecoder.h"

namespace fs = std::filesystem;
using huge::XPageCacheList;

namespace {

class PageCacheListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/norik_cachelist_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        cache = root / "cache";
        fs::create_directories(cache / "sub");
        fs::create_directories(root / "docs");
        fs::create_directories(root / "cacheX");
        std::ofstream(cache / "page1.norik") << "x";
        std::ofstream(root / "docs" / "x.norik") << "x";
        fs::create_directory_symlink("../cache", root / "docs" / "into");
        fs::create_symlink("../cache/page9.norik", root / "docs" / "dangling.norik"); // page9 does not exist
        fs::create_symlink("dangling.norik", root / "docs" / "chain.norik");
        fs::create_symlink("loop.norik", root / "docs" / "loop.norik");
        fs::create_symlink("x.norik", root / "docs" / "plain-link.norik");
        fs::create_directory_symlink("cache", root / "cachelink");
        // Other names of one file: of a cache file, and of a document.
        fs::create_hard_link(cache / "page1.norik", root / "docs" / "hard.norik");
        fs::create_symlink("hard.norik", root / "docs" / "to-hard.norik");
        fs::create_hard_link(root / "docs" / "x.norik", root / "docs" / "x-hard.norik");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string at(const std::string& name) const { return (root / name).string(); }

    fs::path root, cache;
};

} // namespace

TEST_F(PageCacheListTest, NamesThatReachTheCacheFolder)
{
    struct Case
    {
        const char* name;
        bool reaches;
    } cases[] = {
        {"cache/page1.norik", true},
        {"cache/new.norik", true},          // not there yet: a save would make it there
        {"cache/sub/deeper.norik", true},   // below it
        {"docs/../cache/page1.norik", true},
        {"docs/into/page1.norik", true},    // a folder link
        {"docs/dangling.norik", true},      // a save writes through the link
        {"docs/chain.norik", true},         // link to a link
        {"docs/x.norik", false},
        {"docs/plain-link.norik", false},
        {"docs/loop.norik", false},         // leads nowhere: no read or write gets there
        {"cache.norik", false},             // a name that only begins like the folder
        {"cacheX/page1.norik", false},
        {"cache", true},                    // the folder itself
        {"docs/hard.norik", true},          // a cache file under another name
        {"docs/to-hard.norik", true},       // a link to that name
        {"docs/x-hard.norik", false},       // a document's other name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XPageCacheList::reachesFolder(at(c.name), cache.string()), c.reaches) << c.name;
        // The folder as the user data path may spell it: through a link.
        EXPECT_EQ(XPageCacheList::reachesFolder(at(c.name), at("cachelink")), c.reaches) << c.name << " (link)";
    }
    // A relative name is taken from the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(root / "docs");
    EXPECT_TRUE(XPageCacheList::reachesFolder("into/page1.norik", cache.string()));
    EXPECT_FALSE(XPageCacheList::reachesFolder("x.norik", cache.string()));
    fs::current_path(before);
}

// A list written when a page could be saved into the cache folder names one
// file as one page's cache file and another's document. Neither page takes
// it as a document: a page file of the cache's own name becomes the page's
// cache file (shared, so the later page is written into a file of its own),
// anything else in the folder is only dropped.
TEST_F(PageCacheListTest, ADocumentInTheCacheFolderIsNoDocument)
{
    const std::string folder = cache.string();
    const std::string page1 = folder + "/page1.norik";
    const std::string text = "{activeIndex: 0, pages: ["
                             "{pageName: 'page1', cacheFileName: '" + page1 + "'},"
                             "{pageName: 'page1.norik', fileName: '" + page1 + "'},"
                             "{pageName: 'b', fileName: '" + folder + "/page7.norik'},"
                             "{pageName: 'c', fileName: '" + at("docs/into/page1.norik") + "'},"
                             "{pageName: 'd', fileName: '" + folder + "/sub/deeper.norik'},"
                             "{pageName: 'e', fileName: '" + at("docs/x.norik") + "'},"
                             "{pageName: 'f', fileName: '" + at("docs/hard.norik") + "'}]}";
    xstd::XKVNode root;
    xstd::XJsonDecoder::decode(root, text);
    const XPageCacheList list = XPageCacheList::read(root, folder);
    ASSERT_EQ(list.pages.size(), 7u);
    struct Expect
    {
        std::string cacheFile;
        bool shared;
        bool dropped;
    } expect[] = {
        {page1, false, false},
        {page1, true, true},                     // restored from it, written into a file of its own
        {folder + "/page7.norik", false, true}, // a cache file name: it holds the page
        {"", false, true},                       // spelt through a link: only dropped
        {"", false, true},                       // not a page file's name
        {"", false, false},
        {"", false, true},                       // a cache file's hard link: only dropped
    };
    for (size_t i = 0; i < list.pages.size(); ++i) {
        const XPageCacheList::Entry& e = list.pages[i];
        SCOPED_TRACE(e.pageName);
        EXPECT_EQ(e.cacheFileName, expect[i].cacheFile);
        EXPECT_EQ(e.sharedCacheFile, expect[i].shared);
        EXPECT_EQ(!e.dropped.empty(), expect[i].dropped);
        if (expect[i].dropped) {
            ASSERT_EQ(e.dropped.size(), 1u);
            EXPECT_EQ(e.dropped[0].first, XPageCacheList::Problem::DocumentInCacheFolder);
        }
        EXPECT_EQ(e.fileName, i == 5 ? at("docs/x.norik") : "");
    }
}
