// The per-user cache of open pages: the folder under the user's data folder,
// its list "cacheList.json" (written while the window works and when it
// closes, read at start) and the pages' cache files beside it.
//
// The list is outside input: whatever it holds, start-up ends with a usable
// window, and no name read from it makes the program write or delete a file
// other than its own cache files. The folder is the program's own: a file
// in it that is a symbolic link is never followed, written or deleted, and
// one program at a time uses it (lockCacheFolder).

#include <QApplication>
#include <QLockFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <system_error>

#include "XCalcState.h"
#include "XException.h"
#include "XFile.h"
#include "XFileName.h"
#include "XJsonDecoder.h"
#include "XMessBox.h"
#include "XPageCacheList.h"
#include "XSystem.h"
#include "XTablePage.h"
#include "norik.h"
#include "XUtf8.h"

namespace {

// Far beyond any list the program writes; a larger file is not read whole.
const int64_t kMaxListBytes = 16 * 1024 * 1024;

QString qtext(const xstd::XString& text) { return QString::fromStdString(text); }
// Edits reach the cache file within this long of the last cache write
// while no calculation runs; a turn that finds one running asks again soon.
const int kKeepIntervalMs = 5000;
const int kKeepRetryMs = 250;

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

xstd::XKVNode norik::saveCacheList(const xstd::XString& file, bool write, QStringList* failures, bool changedOnly)
{
    // Stays an empty object when no tab is open, as the reader expects.
    xstd::XKVNode pagesNode;
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        XTablePage* page = pageAt(i);
        if (!page)
            continue;
        if (!page->isModified()) {
            // A stale file that cannot go is logged by the page; the close goes on.
            page->removeCacheFile();
            pagesNode.append(page->toJson(false));
            continue;
        }
        if (changedOnly && !page->cacheStale()) {
            pagesNode.append(page->toJson(true));
            continue;
        }
        bool saved = false;
        pagesNode.append(page->toJsonWithCache(&saved));
        // Written again after the next edit, and at the close in any case:
        // not every few seconds into the log.
        if (!saved && changedOnly)
            page->setCacheStale(false);
        if (!saved && failures)
            failures->append(QString("页面[%1]的未保存修改无法写入用户缓存").arg(m_tabWidget->tabText(i)));
    }
    xstd::XKVNode root;
    root["activeIndex"] = static_cast<int32_t>(currentIndex());
    root.set("pages", pagesNode);
    const std::string text = root.toJson(0, 4);
    if (!write || (changedOnly && text == m_writtenCacheList))
        return root;
    QString why;
    if (writeWhole(file, text, why)) {
        m_writtenCacheList = text;
    } else {
        // The same list fails again at the next turn: it is logged once.
        if (!changedOnly || m_failedCacheList != text)
            logError("\n无法写入用户缓冲文件列表：" + xstd::escapeHtml(file) + " (" + xstd::escapeHtml(utf8(why)) + ")");
        m_failedCacheList = text;
        if (failures)
            failures->append(QString("用户缓冲文件列表无法写入：%1 (%2)").arg(qtext(file), why));
    }
    return root;
}

void norik::keepPagesCached()
{
    // A calculation turns the event loop now and then, and a modal window
    // may be open in the middle of a command: the pages wait for a quiet turn.
    if (XCalcState::running() || QApplication::activeModalWidget()) {
        m_keepTimer->start(kKeepRetryMs);
        return;
    }
    m_keepTimer->start(kKeepIntervalMs);
    saveCacheList(cacheListFile(), true, nullptr, true);
}

void norik::startKeepingPages()
{
    if (!m_keepTimer) {
        m_keepTimer = new QTimer(this);
        m_keepTimer->setSingleShot(true);
        connect(m_keepTimer, &QTimer::timeout, this, [this] { keepPagesCached(); });
    }
    m_keepTimer->start(kKeepIntervalMs);
}

std::unique_ptr<QLockFile> norik::lockCacheFolder(bool* heldElsewhere)
{
    *heldElsewhere = false;
    const QString folder = qtext(cacheDir(true));
    auto lock = std::make_unique<QLockFile>(folder + "/norik.lock");
    // Never stale while its program lives, however long it runs; the lock of
    // a program that died is taken over (QLockFile checks its process).
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    *heldElsewhere = lock->error() == QLockFile::LockFailedError;
    return nullptr;
}

xstd::XKVNode norik::saveCacheListFile(bool write, QStringList* failures)
{
    return saveCacheList(cacheListFile(), write, failures);
}

bool norik::loadPages(const xstd::XString& file)
{
    xstd::XFile in(file);
    if (isSymbolicLink(qtext(file))) {
        logError("\n用户缓冲文件列表是符号链接，已忽略：" + xstd::escapeHtml(file));
        return false;
    }
    if (!in.exists())
        return false;
    // Only a plain file is read (a folder or a pipe in its place is not).
    try {
        if (std::filesystem::is_regular_file(in.status()))
            in.open(O_RDONLY);
    } catch (const std::exception&) {
    }
    if (!in.isOpen() || in.size() > kMaxListBytes) {
        logError("\n无法读取用户缓冲文件列表：" + xstd::escapeHtml(file));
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
    int added = 0;
    for (const huge::XPageCacheList::Entry& entry : list.pages) {
        XTablePage* page = addPage(added++, QString::fromStdString(entry.pageName));
        if (!page)
            break;
        page->restore(entry);
        setTabTextColor(page->tabIndex(), page->isModified() ? Qt::red : Qt::black);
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
