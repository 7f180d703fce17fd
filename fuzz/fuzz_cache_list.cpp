// The cache list's entries turned into pages, over a temporary cache folder
// ("@/" in the input) that holds a readable page, a damaged one, a link to a
// document outside and a dangling link: whatever the list says, no entry keeps a cache file
// name outside the folder or one that is a link, no two entries share one
// for writing, the entries stay within their bound and sizes within theirs,
// and each page named is read from its file (as start-up does) without a
// crash, the victim document untouched.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

#include "XDocumentForm.h"
#include "XException.h"
#include "XJsonDecoder.h"
#include "XPageCacheList.h"
#include "fuzz_cell_common.h"

namespace {

void writeFile(const std::string& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Folder
{
    std::string root, cache, victim, victimBytes;
    Folder()
    {
        char name[] = "/tmp/norik_fuzz_cache_XXXXXX";
        fuzzcell::check(mkdtemp(name) != nullptr, "no temporary folder");
        root = name;
        cache = root + "/norik/cache";
        std::system(("mkdir -p " + cache).c_str());
        huge::XCellTable table(xstd::XRect(0, 0, 16, 16), 4);
        table.setExtend(new fuzzcell::Style);
        const std::vector<uint8_t> form = table.toVector();
        const std::vector<uint8_t> headers = huge::XDocumentForm::headerBlock({{64, 80}, {20}});
        const std::string page = huge::XDocumentForm::lengthPrefix(form.size()) + std::string(form.begin(), form.end()) +
                                 huge::XDocumentForm::lengthPrefix(headers.size()) +
                                 std::string(headers.begin(), headers.end());
        writeFile(cache + "/page1.norik", page);
        writeFile(cache + "/page2.norik", page.substr(0, page.size() / 2));
        victim = root + "/victim.norik";
        victimBytes = page;
        writeFile(victim, page);
        fuzzcell::check(symlink(victim.c_str(), (cache + "/page3.norik").c_str()) == 0, "no link");
        fuzzcell::check(symlink((root + "/missing").c_str(), (cache + "/page4.norik").c_str()) == 0, "no link");
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Folder& f = folder();
    // "@/" stands for the cache folder, so that lists can name its files.
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '@' && i + 1 < size && data[i + 1] == '/') {
            text += f.cache;
            continue;
        }
        text += char(data[i]);
    }
    xstd::XKVNode root;
    try {
        xstd::XJsonDecoder::decode(root, text);
    } catch (const std::exception&) {
        return 0;
    }
    const huge::XPageCacheList list = huge::XPageCacheList::read(root, f.cache);
    fuzzcell::check(list.pages.size() <= huge::XPageCacheList::kMaxPages, "too many pages");
    std::set<std::string> written;
    for (const huge::XPageCacheList::Entry& e : list.pages) {
        fuzzcell::check(e.splitter1 > 0 && e.splitter2 > 0 && e.splitter1 <= huge::XPageCacheList::kMaxSplitterSize &&
                            e.splitter2 <= huge::XPageCacheList::kMaxSplitterSize,
                        "splitter size out of range");
        fuzzcell::check(e.fileName.empty() || huge::XPageCacheList::isDocumentFileName(e.fileName), "not a document");
        if (e.cacheFileName.empty())
            continue;
        fuzzcell::check(e.cacheFileName.compare(0, f.cache.size() + 1, f.cache + "/") == 0 &&
                            e.cacheFileName.find('/', f.cache.size() + 1) == std::string::npos,
                        "a cache file outside the folder");
        fuzzcell::check(!huge::XPageCacheList::isSymbolicLink(e.cacheFileName), "a cache file that is a link");
        fuzzcell::check(e.sharedCacheFile || written.insert(e.cacheFileName).second, "two pages write one file");
        // The page's contents, as start-up reads them.
        const std::string bytes = readFile(e.cacheFileName);
        try {
            const huge::XDocumentForm::Blocks blocks =
                huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            huge::XCellTable table(xstd::XRect(0, 0, 1024, 256), 4);
            table.setExtend(new fuzzcell::Style);
            table.fromVector(blocks.table, 4);
            if (!blocks.headers.empty())
                huge::XDocumentForm::headerSizes(blocks.headers);
        } catch (const std::exception&) {
        }
    }
    fuzzcell::check(readFile(f.victim) == f.victimBytes, "the document behind a link changed");
    return 0;
}
