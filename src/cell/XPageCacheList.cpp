#include "XPageCacheList.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "XFile.h"
#include "XFileName.h"
#include "XSystem.h"

namespace huge {

bool XPageCacheList::isCacheFileName(const std::string& name, const std::string& cacheFolder)
{
    const std::string prefix = cacheFolder + "/page", suffix = ".norik";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool XPageCacheList::isDocumentFileName(const std::string& name)
{
    return xstd::XFileName(name).ext().toLowerCopy() == ".norik";
}

bool XPageCacheList::reachesFolder(const std::string& name, const std::string& folder)
{
    return liesInFolder(name, folder) || isFileOfFolder(name, folder);
}

bool XPageCacheList::liesInFolder(const std::string& name, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path within = fs::weakly_canonical(fs::path(folder), ec);
    if (ec || within.empty())
        return false;
    const fs::path absolute = fs::absolute(fs::path(name), ec);
    if (ec)
        return false;
    // Where a write through the name's links lands (a dangling link too),
    // then with the links of its folders resolved.
    const std::string target = xstd::XFile::linkTarget(absolute.string());
    if (target.empty())
        return false; // a loop of links: no read or write gets anywhere
    const fs::path file = fs::weakly_canonical(fs::path(target), ec);
    if (ec)
        return false;
    return std::mismatch(within.begin(), within.end(), file.begin(), file.end()).first == within.end();
}

bool XPageCacheList::isFileOfFolder(const std::string& name, const std::string& folder)
{
    namespace fs = std::filesystem;
    xstd::XFileIdentity file;
    if (!xstd::fileIdentity(name, file) || file.links < 2)
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        // A link in the folder is none of its files: the cache never follows one.
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        xstd::XFileIdentity entry;
        if (xstd::fileIdentity(it->path().string(), entry) && entry.sameFile(file))
            return true;
    }
    return false;
}

bool XPageCacheList::isSymbolicLink(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(name, ec));
}

XPageCacheList::Entry XPageCacheList::readEntry(const xstd::XKVNode& node, const std::string& cacheFolder)
{
    Entry e;
    e.pageName = node["pageName"].toString();
    e.cacheFileName = node["cacheFileName"].toString();
    e.fileName = node["fileName"].toString();
    // A name outside the cache folder would later be overwritten with this
    // page or deleted as a stale cache file; a link would be followed.
    if (!e.cacheFileName.empty() && !isCacheFileName(e.cacheFileName, cacheFolder)) {
        e.dropped.emplace_back(Problem::ForeignCacheFile, e.cacheFileName);
        e.cacheFileName.clear();
    } else if (!e.cacheFileName.empty() && isSymbolicLink(e.cacheFileName)) {
        e.dropped.emplace_back(Problem::LinkedCacheFile, e.cacheFileName);
        e.cacheFileName.clear();
    }
    // Ctrl+S writes to the page's file without asking: only a document may be one.
    if (!e.fileName.empty() && !isDocumentFileName(e.fileName)) {
        e.dropped.emplace_back(Problem::NotADocument, e.fileName);
        e.fileName.clear();
    } else if (!e.fileName.empty() && reachesFolder(e.fileName, cacheFolder)) {
        // No document lives in the cache folder, where the cache writes and
        // removes page files. A page file named so holds the page all the
        // same: its contents are the page's unsaved edits, kept there.
        e.dropped.emplace_back(Problem::DocumentInCacheFolder, e.fileName);
        if (e.cacheFileName.empty() && isCacheFileName(e.fileName, cacheFolder) && !isSymbolicLink(e.fileName))
            e.cacheFileName = e.fileName;
        e.fileName.clear();
    }
    const int64_t s1 = node["splitteSize1"].toInt64(), s2 = node["splitteSize2"].toInt64();
    if (s1 > 0 && s2 > 0 && s1 <= kMaxSplitterSize && s2 <= kMaxSplitterSize) {
        e.splitter1 = static_cast<int32_t>(s1);
        e.splitter2 = static_cast<int32_t>(s2);
    }
    return e;
}

XPageCacheList XPageCacheList::read(const xstd::XKVNode& root, const std::string& cacheFolder)
{
    XPageCacheList list;
    const xstd::XKVNode& active = root["activeIndex"];
    list.activeIndex = active.isNone() ? 0 : active.toInt64();
    const xstd::XKVNode::Array* entries = root["pages"].array();
    std::set<std::string> cacheFiles;
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        const xstd::XKVNode& node = (*entries)[i];
        if (!node.isObject()) {
            ++list.skipped;
            continue;
        }
        if (list.pages.size() == kMaxPages) {
            list.truncated = true;
            break;
        }
        Entry e = readEntry(node, cacheFolder);
        e.sharedCacheFile = !e.cacheFileName.empty() && !cacheFiles.insert(e.cacheFileName).second;
        list.pages.push_back(std::move(e));
    }
    return list;
}

} // namespace huge
