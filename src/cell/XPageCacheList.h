#pragma once
// The per-user list of open pages ("cacheList.json", parsed) as start-up
// reads it: every entry checked and turned into what one page is restored
// from. The list is outside input: no name taken from it makes the program
// write, delete or follow anything but its own cache files.
//
// A list is an Object whose "pages" is an Array of entries (anything else
// holds none) and whose "activeIndex" names the current tab. An entry is an
// Object with "pageName", "cacheFileName", "fileName", "splitteSize1" and
// "splitteSize2"; an element that is no Object is counted and passed over,
// and at most kMaxPages entries are taken.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "XKVNode.h"

namespace huge {

class XPageCacheList
{
public:
    // Each page is a set of widgets: a list naming more is damage or an attack.
    static constexpr size_t kMaxPages = 256;
    // Splitter sizes are pixels; beyond this a size is damage, not a layout.
    static constexpr int64_t kMaxSplitterSize = 1000000;

    // Why a name of an entry was dropped (the name goes with it, for the log).
    enum class Problem {
        ForeignCacheFile, // not "<cache folder>/page<digits>.norik"
        LinkedCacheFile,  // a symbolic link: never followed, written or deleted
        NotADocument,     // the document name does not end in .norik
        DocumentInCacheFolder, // the cache folder is the program's: no document lives there
    };

    struct Entry
    {
        std::string pageName;
        std::string cacheFileName; // "" or one of the cache's own files, no link
        std::string fileName;      // "" or a *.norik name outside the cache folder
        int32_t splitter1 = 30;    // both sizes in 1..kMaxSplitterSize, else 30 : 1000
        int32_t splitter2 = 1000;
        // The cache file is named by an earlier entry too: this page is
        // restored from it but must be written into a file of its own, or
        // two pages saving into one file would lose one's edits.
        bool sharedCacheFile = false;
        std::vector<std::pair<Problem, std::string>> dropped;
    };

    std::vector<Entry> pages;
    int64_t activeIndex = 0;
    size_t skipped = 0;     // elements that are no entry
    bool truncated = false; // entries beyond kMaxPages were left out

    // The list from its parsed tree; `cacheFolder` is the folder cache files
    // must be in (no '/' at its end).
    static XPageCacheList read(const xstd::XKVNode& root, const std::string& cacheFolder);
    // One entry, checked alone (a shared cache file is found by read).
    static Entry readEntry(const xstd::XKVNode& entry, const std::string& cacheFolder);

    // Only "<cacheFolder>/page<1 to 9 ASCII digits>.norik" is a cache file.
    static bool isCacheFileName(const std::string& name, const std::string& cacheFolder);
    // A name whose extension is .norik in any case.
    static bool isDocumentFileName(const std::string& name);
    // The file `name` reaches lies in `folder` or below it (liesInFolder),
    // or is one of its files under another name (isFileOfFolder).
    static bool reachesFolder(const std::string& name, const std::string& folder);
    // The file `name` reaches, its symbolic links followed as a document's
    // reads and writes follow them ("." and ".." resolved), lies in `folder`
    // or below it.
    static bool liesInFolder(const std::string& name, const std::string& folder);
    // The existing file `name` reaches is, by device and inode, one of the
    // plain files in `folder` itself: a hard link to one of them, wherever
    // it lies. Only a file with more than one name is looked for there.
    static bool isFileOfFolder(const std::string& name, const std::string& folder);
    // The name itself is a symbolic link, dangling or not.
    static bool isSymbolicLink(const std::string& name);
};

} // namespace huge
