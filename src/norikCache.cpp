// The per-user cache of open pages: the folder under the user's data folder,
// its list "cacheList.json" (written when the window closes, read at start)
// and the pages' cache files beside it.
//
// The list is outside input: whatever it holds, start-up ends with a usable
// window, and no name read from it makes the program write or delete a file
// other than its own cache files.

#include <QFile>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextDocument>
#include <filesystem>
#include <set>
#include <system_error>

#include "XException.h"
#include "XFileName.h"
#include "XJsonDecoder.h"
#include "XMessBox.h"
#include "XSystem.h"
#include "XTablePage.h"
#include "norik.h"

namespace {

// Far beyond any list the program writes; a larger file is not read whole.
const qint64 kMaxListBytes = 16 * 1024 * 1024;
// Each page is a set of widgets: a list naming more is damage or an attack.
const int kMaxPages = 256;

QString qtext(const xstd::XString& text) { return QString::fromStdString(text); }
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Replaces the file only when every byte was written.
bool writeWhole(const xstd::XString& name, const std::string& bytes, QString& why)
{
    QSaveFile file(qtext(name));
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
        return false;
    }
    const qint64 n = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), n) != n || !file.commit()) {
        why = file.errorString();
        return false;
    }
    return true;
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
    const QString prefix = qtext(cacheDir(false)) + "/page";
    const QString suffix = ".norik";
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (QChar c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool norik::cacheListExists()
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(static_cast<const std::string&>(cacheListFile())), ec);
}

void norik::initCache()
{
    const xstd::XString list = cacheListFile();
    const std::filesystem::path listPath(static_cast<const std::string&>(list));
    std::error_code ec;
    if (std::filesystem::exists(listPath, ec)) {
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

xstd::XKVNode norik::saveCacheList(const xstd::XString& file, bool write, QStringList* failures)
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
        bool saved = false;
        pagesNode.append(page->toJsonWithCache(&saved));
        if (!saved && failures)
            failures->append(QString("页面[%1]的未保存修改无法写入用户缓存").arg(m_tabWidget->tabText(i)));
    }
    xstd::XKVNode root;
    root["activeIndex"] = static_cast<int32_t>(currentIndex());
    root.set("pages", pagesNode);
    QString why;
    if (write && !writeWhole(file, root.toJson(0, 4), why)) {
        logError("\n无法写入用户缓冲文件列表：" + xstd::escapeHtml(file) + " (" + xstd::escapeHtml(utf8(why)) + ")");
        if (failures)
            failures->append(QString("用户缓冲文件列表无法写入：%1 (%2)").arg(qtext(file), why));
    }
    return root;
}

xstd::XKVNode norik::saveCacheListFile(bool write, QStringList* failures)
{
    return saveCacheList(cacheListFile(), write, failures);
}

bool norik::loadPages(const xstd::XString& file)
{
    QFile in(qtext(file));
    if (!in.exists())
        return false;
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxListBytes) {
        logError("\n无法读取用户缓冲文件列表：" + xstd::escapeHtml(file));
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    xstd::XKVNode root;
    try {
        xstd::XJsonDecoder::decode(root, xstd::XString(bytes.toStdString()));
    } catch (const std::exception& e) {
        logError("\n用户缓冲文件列表已损坏：" + xstd::escapeHtml(file) + "\n" + xstd::escapeHtml(e.what()));
        return false;
    }
    if (!root.isObject()) {
        logError("\n用户缓冲文件列表已损坏：" + xstd::escapeHtml(file));
        return false;
    }

    // An empty object stands for no pages; anything but an array holds none.
    const xstd::XKVNode::Array* entries = root["pages"].array();
    std::set<QString> cacheFiles;
    int added = 0;
    size_t skipped = 0; // logged once: a list may hold a million of them
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        const xstd::XKVNode& entry = (*entries)[i];
        if (added == kMaxPages) {
            logError(QString("\n用户缓冲文件列表的页面多于%1个，其余的已忽略").arg(kMaxPages).toUtf8().toStdString());
            break;
        }
        if (!entry.isObject()) {
            ++skipped;
            continue;
        }
        XTablePage* page = addPage(added++, QString::fromStdString(entry["pageName"].toString()));
        if (!page)
            break;
        page->fromJson(entry);
        // Two pages saving into one file at the next close would lose one's
        // edits: the later page keeps the contents and gets a file of its own.
        if (!page->cacheFileName.isEmpty() && !cacheFiles.insert(page->cacheFileName).second)
            page->cacheFileName.clear();
        setTabTextColor(page->tabIndex(), page->isModified() ? Qt::red : Qt::black);
    }
    if (skipped)
        logError(QString("\n用户缓冲文件列表有%1项不是页面，已忽略").arg(skipped).toUtf8().toStdString());

    const xstd::XKVNode& active = root["activeIndex"];
    const int64_t index = active.isNone() ? 0 : active.toInt64();
    if (index >= 0 && index < m_tabWidget->count())
        m_tabWidget->setCurrentIndex(static_cast<int>(index));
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
