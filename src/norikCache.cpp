// The per-user cache of open pages: the folder under the user's data folder,
// its list "cacheList.json" (written while the window works and when it
// closes, read at start) and the pages' cache files beside it.
//
// The list is outside input: whatever it holds, start-up ends with a usable
// window, and no name read from it makes the program write or delete a file
// other than its own cache files. The folder is the program's own: a file
// in it that is a symbolic link is never followed, written or deleted, and
// one program at a time uses it (lockCacheFolder).

#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <system_error>

#include "XException.h"
#include "XFile.h"
#include "XFileLock.h"
#include "XFileName.h"
#include "XJsonDecoder.h"
#include "XMessBox.h"
#include "XPageCacheKeeper.h"
#include "XPageCacheList.h"
#include "XSystem.h"
#include "XTablePage.h"
#include "norik.h"
#include "XUtf8.h"

namespace {

// Far beyond any list the program writes; a larger file is not read whole.
const int64_t kMaxListBytes = 16 * 1024 * 1024;

QString qtext(const xstd::XString& text) { return QString::fromStdString(text); }

// Replaces the file only when every byte was written; a link is left alone.
bool writeWhole(const xstd::XString& name, const std::string& bytes, QString& why)
{
    const std::string failure = xstd::XFile::replaceWhole(name, {bytes}, true);
    why = QString::fromStdString(failure);
    return failure.empty();
}

xstd::XKVNode defaultList()
{
    xstd::XKVNode entry;
    entry["pageName"] = "sample.norik";
    entry["cacheFileName"] = "";
    entry["fileName"] = "config/sample.norik";
    entry["splitteSize1"] = int32_t(1000);
    entry["splitteSize2"] = int32_t(9000);
    xstd::XKVNode pages;
    pages.append(entry);
    xstd::XKVNode root;
    root["activeIndex"] = int32_t(0);
    root.set("pages", pages);
    return root;
}

} // namespace

xstd::XString norik::cacheDir(bool create)
{
    const xstd::XString dir = xstd::userDataDir() + "/norik/cache";
    if (create) {
        // A folder that cannot be made shows as the failure of the first
        // file written into it, which its caller reports.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(static_cast<const std::string&>(dir)), ec);
    }
    return dir;
}

xstd::XString norik::cacheListFile() { return cacheDir(false) + "/cacheList.json"; }

bool norik::isCacheFileName(const QString& name)
{
    return huge::XPageCacheList::isCacheFileName(utf8(name), cacheDir(false));
}

bool norik::isInCacheFolder(const QString& name)
{
    return huge::XPageCacheList::reachesFolder(utf8(name), cacheDir(false));
}

bool norik::isCacheFileLink(const QString& name)
{
    const std::string file = utf8(name), folder = cacheDir(false);
    return !huge::XPageCacheList::liesInFolder(file, folder) && huge::XPageCacheList::isFileOfFolder(file, folder);
}

bool norik::isSymbolicLink(const QString& name) { return huge::XPageCacheList::isSymbolicLink(utf8(name)); }

bool norik::cacheListExists()
{
    // A dangling link is a list too: it is refused, never written through.
    std::error_code ec;
    return std::filesystem::exists(
        std::filesystem::symlink_status(std::filesystem::path(static_cast<const std::string&>(cacheListFile())), ec));
}

int norik::removeCacheTemporaries()
{
    // Only the pattern of the cache's own writes ("<name>.XXXXXX" beside the
    // file replaced), only plain files, only in the cache folder.
    static const QRegularExpression pattern("^(page[0-9]{1,9}\\.norik|cacheList\\.json)\\.[A-Za-z0-9]{6}$");
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(static_cast<const std::string&>(cacheDir(false)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const QString name = QString::fromStdString(it->path().filename().string());
        std::error_code kind;
        if (!pattern.match(name).hasMatch() || !it->is_regular_file(kind) || it->is_symlink(kind))
            continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) {
            ++removed;
            logText("\n删除了中断保存留下的临时文件：" + it->path().string());
        } else if (gone) {
            logError("\n无法删除临时文件：" + xstd::escapeHtml(it->path().string()) + " (" +
                     xstd::escapeHtml(gone.message()) + ")");
        }
    }
    return removed;
}

void norik::initCache()
{
    removeCacheTemporaries();
    const xstd::XString list = cacheListFile();
    const std::filesystem::path listPath(static_cast<const std::string&>(list));
    std::error_code ec;
    if (cacheListExists()) {
        logText("\n用户缓冲文件列表已经存在: " + list);
        return;
    }
    const xstd::XString folder = xstd::XFileName(list).path();
    if (!ec && std::filesystem::create_directories(std::filesystem::path(static_cast<const std::string&>(folder)), ec))
        logText("\n创建了用户缓冲目录：" + folder);
    if (ec) {
        // Start-up goes on with one new page; the close reports again.
        logError("\n无法创建用户缓冲目录：" + xstd::escapeHtml(folder) + " (" + xstd::escapeHtml(ec.message()) + ")");
        return;
    }
    QString why;
    if (writeWhole(list, defaultList().toJson(0, 4), why))
        logText("\n保存文件：" + list + "成功！");
    else
        logError("\n保存文件：" + xstd::escapeHtml(list) + "失败！ (" + xstd::escapeHtml(utf8(why)) + ")");
}

xstd::XKVNode norik::cacheListDocument(bool dropClean)
{
    // Stays an empty object when no tab is open, as the reader expects.
    xstd::XKVNode pagesNode;
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        XTablePage* page = pageAt(i);
        if (!page)
            continue;
        if (page->isModified()) {
            pagesNode.append(page->toJson(!page->cacheFileName().isEmpty()));
            continue;
        }
        // A stale file that cannot go is logged by the page; the list goes on.
        if (dropClean)
            page->removeCacheFile();
        pagesNode.append(page->toJson(false));
    }
    xstd::XKVNode root;
    root["activeIndex"] = static_cast<int32_t>(currentIndex());
    root.set("pages", pagesNode);
    return root;
}

xstd::XKVNode norik::saveCacheList(const xstd::XString& file, bool write, QStringList* failures)
{
    // One writer at a time: the periodic one stops and its writes land first.
    m_cacheKeeper->settle();
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        XTablePage* page = pageAt(i);
        if (!page || !page->isModified())
            continue;
        bool saved = false;
        page->toJsonWithCache(&saved);
        if (!saved && failures)
            failures->append(QString("页面[%1]的未保存修改无法写入用户缓存").arg(m_tabWidget->tabText(i)));
    }
    const xstd::XKVNode root = cacheListDocument(true);
    if (!write)
        return root;
    const std::string text = root.toJson(0, 4);
    QString why;
    if (writeWhole(file, text, why)) {
        if (file == cacheListFile())
            m_cacheKeeper->listWritten(text);
    } else {
        logError("\n无法写入用户缓冲文件列表：" + xstd::escapeHtml(file) + " (" + xstd::escapeHtml(utf8(why)) + ")");
        if (failures)
            failures->append(QString("用户缓冲文件列表无法写入：%1 (%2)").arg(qtext(file), why));
    }
    return root;
}

void norik::keepPagesCached() { m_cacheKeeper->roundNow(); }

void norik::startKeepingPages() { m_cacheKeeper->start(); }

void norik::waitForCacheWrites(const QString& file) { m_cacheKeeper->waitForWrites(file); }

std::unique_ptr<xstd::XFileLock> norik::lockCacheFolder()
{
    auto lock = std::make_unique<xstd::XFileLock>(cacheDir(true) + "/norik.lock");
    lock->lock();
    return lock;
}

xstd::XKVNode norik::saveCacheListFile(bool write, QStringList* failures)
{
    return saveCacheList(cacheListFile(), write, failures);
}

bool norik::loadPages(const xstd::XString& file, std::vector<std::string>* listed)
{
    xstd::XFile in(file);
    if (isSymbolicLink(qtext(file))) {
        logError("\n用户缓冲文件列表是符号链接，已忽略：" + xstd::escapeHtml(file));
        return false;
    }
    if (!in.exists())
        return false;
    // Only a plain file is read: a pipe or a device in its place would
    // block the start or never end.
    std::string why;
    try {
        in.openRegular();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (in.isOpen() && in.size() > kMaxListBytes)
        why = "larger than " + std::to_string(kMaxListBytes) + " bytes";
    if (!why.empty()) {
        logError("\n无法读取用户缓冲文件列表：" + xstd::escapeHtml(file) + " (" + xstd::escapeHtml(why) + ")");
        return false;
    }
    const xstd::XString bytes = in.readAll();
    in.close();
    xstd::XKVNode root;
    try {
        xstd::XJsonDecoder::decode(root, bytes);
    } catch (const std::exception& e) {
        logError("\n用户缓冲文件列表已损坏：" + xstd::escapeHtml(file) + "\n" + xstd::escapeHtml(e.what()));
        return false;
    }
    if (!root.isObject()) {
        logError("\n用户缓冲文件列表已损坏：" + xstd::escapeHtml(file));
        return false;
    }

    const huge::XPageCacheList list = huge::XPageCacheList::read(root, cacheDir(false));
    std::vector<XTablePage*> added;
    for (const huge::XPageCacheList::Entry& entry : list.pages) {
        if (listed) {
            listed->push_back(entry.cacheFileName);
            listed->push_back(entry.fileName);
            // A page file the list named as a document is nobody's: it
            // comes back as a recovered page below.
            for (const auto& dropped : entry.dropped)
                if (dropped.first != huge::XPageCacheList::Problem::DocumentInCacheFolder)
                    listed->push_back(dropped.second);
        }
        XTablePage* page = addPage(static_cast<int>(added.size()), QString::fromStdString(entry.pageName));
        if (!page)
            break;
        added.push_back(page);
    }
    // Every page is made before any is read and calculated: a stop during
    // the calculations then reaches the pages left at once, without the
    // making of their widgets between them.
    for (size_t i = 0; i < added.size(); ++i) {
        added[i]->restore(list.pages[i]);
        setTabTextColor(added[i]->tabIndex(), added[i]->isModified() ? Qt::red : Qt::black);
    }
    if (list.truncated)
        logError(utf8(QString("\n用户缓冲文件列表的页面多于%1个，其余的已忽略").arg(huge::XPageCacheList::kMaxPages)));
    // Logged once: a list may hold a million of them.
    if (list.skipped)
        logError(utf8(QString("\n用户缓冲文件列表有%1项不是页面，已忽略").arg(list.skipped)));
    if (list.activeIndex >= 0 && list.activeIndex < m_tabWidget->count())
        m_tabWidget->setCurrentIndex(static_cast<int>(list.activeIndex));
    return true;
}

bool norik::loadCacheList() { return loadPages(cacheListFile()); }

int norik::recoverOrphanCacheFiles(const std::vector<std::string>& listed)
{
    namespace fs = std::filesystem;
    // Files are told apart by what they are, not by how they are spelt.
    std::set<std::pair<dev_t, ino_t>> named;
    for (const std::string& name : listed) {
        struct stat st;
        if (!name.empty() && ::stat(name.c_str(), &st) == 0)
            named.emplace(st.st_dev, st.st_ino);
    }
    static const QRegularExpression pattern("^page([0-9]{1,9})\\.norik$");
    std::map<long long, std::string> orphans; // by number: they come back in the order they were made
    std::error_code ec;
    for (fs::directory_iterator it(static_cast<const std::string&>(cacheDir(false)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const QRegularExpressionMatch match = pattern.match(QString::fromStdString(it->path().filename().string()));
        struct stat st;
        // Only plain files of the cache's own names: never a link or a folder.
        if (!match.hasMatch() || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            named.count({st.st_dev, st.st_ino}))
            continue;
        if (st.st_size == 0) {
            // Made for a write that a kill cut off before any byte.
            std::error_code gone;
            if (fs::remove(it->path(), gone))
                logText("\n删除了空的缓存文件：" + it->path().string());
            continue;
        }
        orphans.emplace(match.captured(1).toLongLong(), it->path().string());
    }
    int recovered = 0;
    for (const auto& [number, name] : orphans) {
        if (m_tabWidget->count() >= static_cast<int>(huge::XPageCacheList::kMaxPages)) {
            logError("\n页面太多，未恢复缓存文件：" + xstd::escapeHtml(name));
            continue;
        }
        const QString title = QString("page%1（恢复）").arg(number);
        XTablePage* page = addPage(m_tabWidget->count(), title);
        huge::XPageCacheList::Entry entry;
        entry.pageName = utf8(title);
        entry.cacheFileName = name;
        page->restore(entry);
        // A file that cannot be read stays for the user, without a page
        // that would only be empty.
        if (page->cacheFileName().isEmpty()) {
            removePage(page->tabIndex());
            logError("\n缓存文件无法恢复，已保留：" + xstd::escapeHtml(name));
            continue;
        }
        setTabTextColor(page->tabIndex(), Qt::red);
        logText("\n恢复了用户缓冲文件列表中没有的缓存文件：" + name);
        ++recovered;
    }
    return recovered;
}

bool norik::confirmCacheFailures(const QStringList& failures)
{
    XMessBox box("缓存保存失败");
    QString text = "下列未保存的修改无法写入用户缓存，退出后将会丢失：\n\n" + failures.join("\n") +
                   "\n\n原因见系统信息中的红色记录。取消退出后，可以先修改或保存这些页面。";
    // Tab texts and paths come from files: shown as typed, never as markup.
    box.insertHtml(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    box.addButton("close", "仍然退出").addFocusedButton("cancel", "取消退出").fitToContents();
    return box.run() == "close";
}
