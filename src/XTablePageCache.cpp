// The page's entry in the per-user cache list, and its cache file: the
// document file that keeps the page's unsaved edits until the next start.

#include "XTablePage.h"

#include <QList>
#include <QSplitter>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

#include "XCalcState.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellTableWriter.h"
#include "XDocumentForm.h"
#include "XException.h"
#include "XFile.h"
#include "XPageCacheKeeper.h"
#include "norik.h"
#include "XUtf8.h"

namespace {

// A free cache file name is searched among this many numbers; a folder
// that holds them all is not one a user keeps by accident.
const int kCacheNumbers = 10000;

bool hasCells(const huge::XCellTable& table)
{
    bool any = false;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol),
                     [&any](const huge::XCell*) { any = true; });
    return any;
}

} // namespace

xstd::XKVNode XTablePage::toJson(bool withCacheFile) const
{
    xstd::XKVNode entry;
    entry["pageName"] = utf8(m_pageName);
    entry["cacheFileName"] = withCacheFile ? utf8(m_cacheFileName) : std::string();
    entry["fileName"] = utf8(m_fileName.isEmpty() ? m_copiedFrom : m_fileName);
    entry["splitteSize1"] = static_cast<int32_t>(m_splitterSizes.value(0));
    entry["splitteSize2"] = static_cast<int32_t>(m_splitterSizes.value(1));
    return entry;
}

bool XTablePage::prepareCacheFile()
{
    forgetLinkedCacheFile();
    if (m_cacheFileName.isEmpty())
        m_cacheFileName = newCacheFileName();
    return !m_cacheFileName.isEmpty();
}

xstd::XKVNode XTablePage::toJsonWithCache(bool* saved)
{
    // Written without a save marker: the page stays modified until a save
    // to its document, so a close the user cancels drops nothing.
    const uint64_t edits = m_cacheMark.edits();
    const auto taken = XPageCacheMark::Clock::now();
    const bool ok = prepareCacheFile() && writeForm(m_cacheFileName, true, [this] {
        huge::XCellTableWriter writer(m_table);
        while (!writer.step(size_t(1) << 20)) {
            // A form that outgrows a document is not made further.
            huge::XDocumentForm::checkBlock(writer.size());
        }
        return writer.take();
    });
    if (ok)
        m_cacheMark.written(edits, XCalcState::touches(&m_table) ? XCalcState::serial() : 0, taken);
    if (saved)
        *saved = ok;
    // A failed write keeps the file named: the next start then brings the
    // page back modified, with what the file last held, instead of an empty
    // clean page that no longer says anything was lost.
    return toJson(!m_cacheFileName.isEmpty());
}

bool XTablePage::forgetLinkedCacheFile()
{
    if (m_cacheFileName.isEmpty() || !norik::isSymbolicLink(m_cacheFileName))
        return false;
    if (m_owner)
        m_owner->logError("\n缓存文件是符号链接，已忽略：" + xstd::escapeHtml(utf8(m_cacheFileName)));
    m_cacheFileName.clear();
    return true;
}

bool XTablePage::removeCacheFile()
{
    // A link is left alone: only the cache's own files are ever deleted.
    if (m_cacheFileName.isEmpty() || forgetLinkedCacheFile())
        return true;
    // A write of the file under way would bring it back after the removal;
    // the writes of other pages' files do not matter here.
    if (m_owner)
        m_owner->waitForCacheWrites(m_cacheFileName);
    const std::error_code ec = xstd::XFile(utf8(m_cacheFileName)).remove(); // a missing file is no error
    if (ec) {
        if (m_owner)
            m_owner->logError("\n无法删除缓存文件：" + xstd::escapeHtml(utf8(m_cacheFileName)) + " (" +
                            xstd::escapeHtml(ec.message()) + ")");
        return false;
    }
    m_cacheFileName.clear();
    return true;
}

void XTablePage::fromJson(const xstd::XKVNode& entry)
{
    restore(huge::XPageCacheList::readEntry(entry, norik::cacheDir(false)));
}

void XTablePage::restore(const huge::XPageCacheList::Entry& entry)
{
    m_pageName = QString::fromStdString(entry.pageName);
    m_cacheFileName = QString::fromStdString(entry.cacheFileName);
    m_fileName = QString::fromStdString(entry.fileName);
    using Problem = huge::XPageCacheList::Problem;
    for (const auto& [problem, name] : entry.dropped) {
        const char* what = problem == Problem::ForeignCacheFile        ? "\n缓存文件名无效，已忽略："
                           : problem == Problem::LinkedCacheFile       ? "\n缓存文件是符号链接，已忽略："
                           : problem == Problem::DocumentInCacheFolder ? "\n缓存文件夹里的文件不能作为文档，本页不再以它为文档："
                                                                       : "\n文件名不是*.norik文档，已忽略：";
        if (m_owner)
            m_owner->logError(what + xstd::escapeHtml(name));
    }
    setSplitterSizes({entry.splitter1, entry.splitter2});

    if (!m_cacheFileName.isEmpty()) {
        // A link is neither followed nor kept: the page is restored as from
        // a cache file that could not be read.
        if (forgetLinkedCacheFile() || !open(m_cacheFileName)) {
            // The damaged file stays for the user: this page caches into a
            // new one. When nothing of it could be read, the document is
            // shown rather than an empty grid that a save would write over it.
            m_cacheFileName.clear();
            if (!m_fileName.isEmpty() && !hasCells(m_table) && !open(m_fileName))
                m_fileName.clear();
        }
        m_modified = true;
        if (!m_fileName.isEmpty() && norik::isProgramDocument(m_fileName))
            setCopiedFrom(m_fileName);
        // Its edits are measured against the document as it is now.
        m_fileStamp = xstd::XFileStamp::of(utf8(m_fileName));
        // The later of two pages naming one file keeps the contents and
        // gets a file of its own.
        if (entry.sharedCacheFile)
            m_cacheFileName.clear();
        // What the file holds needs no second write; a page without a file
        // of its own is written into a new one at the next turn.
        setCacheStale(m_cacheFileName.isEmpty());
        return;
    }
    if (m_fileName.isEmpty())
        return;
    // A document that could not be read must not be replaced by an empty
    // page at the next save: the page then asks for a name.
    if (!open(m_fileName)) {
        m_fileName.clear();
        return;
    }
    if (norik::isProgramDocument(m_fileName))
        setCopiedFrom(m_fileName);
    else
        setFileName(m_fileName);
    m_modified = false;
}

QString XTablePage::newCacheFileName()
{
    const QString folder = QString::fromStdString(norik::cacheDir(true));
    QString why = "所有编号都已占用";
    for (int n = 1; n <= kCacheNumbers; ++n) {
        const QString name = folder + "/page" + QString::number(n) + ".norik";
        // A link counts as taken, a dangling one too: it is never written
        // through. So does a name the list on disk still names for a page
        // whose file is gone (see XPageCacheKeeper::listed).
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(utf8(name), ec)) ||
            (m_owner && m_owner->cacheKeeper()->listed(utf8(name))))
            continue;
        try {
            // O_EXCL: a file that appeared since the test is never truncated.
            xstd::XFile(utf8(name)).open(O_WRONLY | O_CREAT | O_EXCL);
            return name;
        } catch (const std::system_error& e) {
            why = QString::fromUtf8(e.what());
            // Only a name taken meanwhile sends the search on: any other
            // refusal (no right to write, a full disk, no folder) would
            // refuse every other name too.
            if (e.code() != std::errc::file_exists)
                break;
        } catch (const std::exception& e) {
            why = QString::fromUtf8(e.what());
            break;
        }
    }
    // Once per reason: the periodic writes try again every few seconds.
    if (m_owner && m_cacheMark.failure != utf8(why))
        m_owner->logError("\n无法创建缓存文件：" + xstd::escapeHtml(utf8(folder)) + " (" + xstd::escapeHtml(utf8(why)) +
                        ")");
    m_cacheMark.failure = utf8(why);
    return QString();
}
