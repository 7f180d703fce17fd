// The page set of the main window: adding, finding, opening, saving and
// closing its pages and colouring their tabs.

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XFileAsk.h"
#include "XFileName.h"
#include "XMessBox.h"
#include "XModal.h"
#include "XPageCacheList.h"
#include "XSystem.h"
#include "XTablePage.h"
#include "XUndoableAction.h"
#include "norik.h"
#include "XUtf8.h"

namespace {

// Plain text (a file name, a reason from the system) as HTML that shows it
// as it is, its line breaks kept.
QString plainHtml(const QString& text)
{
    return QString::fromStdString(xstd::escapeHtml(utf8(text))).replace("\n", "<br>");
}

// The error window for a document the user asked to open or save: what
// failed, the file and why. All three are plain text (the file name and
// the system's reason come from outside).
void showFileError(const char* what, const QString& path, const QString& reason)
{
    XMessBox::showError(XMessBox::messageTable(plainHtml(QString::fromUtf8(what) + path), plainHtml(reason)), QString());
}

// Asks what to do with a document that changed on disk since the page read
// or saved it: "overwrite", "saveAs", or anything else for a cancel (also a
// window closed without a button).
QString askChangedOnDisk(const QString& path)
{
    XMessBox box("文件已被修改");
    const QString message = "本页打开或保存这个文件之后，它在磁盘上已被修改：\n" + path;
    const QString detail = "覆盖：用本页的内容替换它，别处对它的修改将会丢失\n"
                           "另存为：把本页保存为另一个文件\n"
                           "取消：不保存";
    box.insertHtml(XMessBox::messageTable(plainHtml(message), plainHtml(detail)));
    box.addButton("overwrite", "覆盖").addButton("saveAs", "另存为").addFocusedButton("cancel", "取消").fitToContents();
    return box.run();
}

// Both names reach one existing file: one device and inode, however the
// names spell it (links, "." or "..", another hard link). A name that
// reaches nothing is no open document's.
bool sameFile(const QString& a, const QString& b) { return xstd::isSameFile(utf8(a), utf8(b)); }

// The cache folder holds the pages' unsaved edits, written and removed by
// the program: a document there would be overwritten by a page's cache or
// taken for one, and a document that is a cache file under another name (a
// hard link) would show the cache's bytes as the user's. Refused with a
// window that names the folder; the next file dialog does not start there
// again.
bool refuseCacheFolder(const char* what, const QString& path)
{
    if (!norik::isInCacheFolder(path))
        return false;
    XFileAsk::setLastFolder(QString());
    const QString folder = QString::fromStdString(norik::cacheDir(false));
    const QString why = norik::isCacheFileLink(path)
                            ? "这个文件是本程序缓存文件夹里的文件（另一个名字的硬链接），缓存文件夹用来保存各页未保存的修改，"
                              "文档不能是那里的文件：\n"
                            : "这是本程序的缓存文件夹，用来保存各页未保存的修改，文档不能在这里打开或保存：\n";
    showFileError(what, path, why + folder);
    return true;
}

// A tab's tool tip is its document's path. Qt shows a tool tip that looks
// like markup as markup, and a file name may: show it as the text it is.
QString pathToolTip(const QString& path)
{
    return "<p style='white-space:pre'>" + path.toHtmlEscaped() + "</p>";
}

} // namespace

// ---- lookups and commands that reach the current page ------------------------------

// The position in the page list (creation order) of the page shown by the
// widget; tabs may be in another order.
int norik::indexOfPage(QWidget* pageWidget) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->tab() == pageWidget)
            return static_cast<int>(i);
    return -1;
}

XCellTableView* norik::currentTableView() const
{
    XTablePage* page = currentPage();
    return page ? page->tableView() : nullptr;
}

huge::XCellTable* norik::currentCellTable() const
{
    XTablePage* page = currentPage();
    return page ? &page->table() : nullptr;
}

XCellTableModel* norik::currentModel() const
{
    XTablePage* page = currentPage();
    return page ? page->model() : nullptr;
}

xstd::XUndoableActions* norik::currentUndoableActions() const
{
    XTablePage* page = currentPage();
    return page ? &page->undoableActions() : nullptr;
}

void norik::refreshRects(const std::vector<xstd::XRect>& rects)
{
    if (XCellTableModel* m = currentModel())
        m->updateCells(rects);
}

void norik::undo()
{
    if (XCellTableView* v = currentTableView())
        v->undo();
}

void norik::redo()
{
    if (XCellTableView* v = currentTableView())
        v->redo();
}

// ---- page set --------------------------------------------------------------------

QString norik::newPageName() const
{
    const int tabs = m_tabWidget->count();
    for (int n = 1;; ++n) {
        QString name = QString("page%1").arg(n);
        bool taken = false;
        for (int i = 0; i < tabs && !taken; ++i)
            taken = m_tabWidget->tabText(i) == name;
        if (!taken)
            return name;
    }
}

void norik::setTabTextColor(int index, const QColor& color)
{
    if (index < 0 || index >= m_tabWidget->count())
        return;
    m_tabWidget->tabBar()->setTabTextColor(index, color);
}

void norik::updateCurrentTabColor()
{
    if (XTablePage* page = currentPage())
        setTabTextColor(m_tabWidget->currentIndex(), page->isModified() ? Qt::red : Qt::black);
}

XTablePage* norik::addPage(int index, const QString& pageName)
{
    if (index < 0 || index > static_cast<int>(m_pages.size()))
        return nullptr;
    // Registered before its tab: the first tab becomes current while it is
    // inserted, and the tab-change slot must find the page behind it.
    XTablePage* page = m_pages.emplace_back(std::make_unique<XTablePage>(this, pageName)).get();
    m_tabWidget->insertTab(index, page->tab(), pageName);
    page->tableView()->setFocus();
    page->undoableActions().save(); // a new page starts clean
    return page;
}

void norik::removePage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pages.size()))
        return;
    const int at = indexOfPage(m_tabWidget->widget(index));
    if (at < 0)
        return;
    // The user closed the tab with its edits saved or dropped: its cache
    // file goes too, or the next start would bring it back as a page whose
    // file no list names. The list follows at once.
    m_pages[static_cast<size_t>(at)]->removeCacheFile();
    // Still listed while its tab goes (the tab change looks pages up);
    // deleted after it has left the list.
    m_tabWidget->removeTab(index);
    const std::unique_ptr<XTablePage> page = std::move(m_pages[static_cast<size_t>(at)]);
    m_pages.erase(m_pages.begin() + at);
    keepPagesCached();
}

void norik::closeAllPages()
{
    // No current-tab change may reach pages that are being deleted.
    m_tabWidget->blockSignals(true);
    m_pages.clear();
    m_tabWidget->clear();
    m_tabWidget->blockSignals(false);
}

void norik::newPage(int index)
{
    index = std::min(index, m_tabWidget->count());
    if (addPage(index, newPageName()))
        m_tabWidget->setCurrentIndex(index);
}
XTablePage* norik::pageAt(int index) const
{
    const int at = indexOfPage(m_tabWidget->widget(index));
    return at < 0 ? nullptr : m_pages[static_cast<size_t>(at)].get();
}

bool norik::isDocumentFileName(const QString& name)
{
    return huge::XPageCacheList::isDocumentFileName(utf8(name));
}

QString norik::documentFileName(const QString& name)
{
    if (isDocumentFileName(name))
        return name;
    const xstd::XFileName file(utf8(name));
    return QString::fromStdString(file.changeExt(".norik"));
}

bool norik::isProgramDocument(const QString& name)
{
    const QString folder = QDir::current().filePath("config");
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(name).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !file.isEmpty() && file.startsWith(canonicalFolder + "/");
}

XTablePage* norik::documentPage(const QString& name) const
{
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        XTablePage* page = pageAt(i);
        if (page && !page->fileName().isEmpty() && sameFile(name, page->fileName()))
            return page;
    }
    return nullptr;
}

void norik::openFile(int index)
{
    index = std::min(index, m_tabWidget->count());
    const QString chosen = XFileAsk::openFileName(this, "请选择要打开的文件", "*.norik");
    if (chosen.isEmpty())
        return;
    if (!isDocumentFileName(chosen)) {
        const xstd::XFileName file(utf8(chosen));
        logError("\n文件扩展名必须是*.norik, 但你的文件扩展名是：" + xstd::escapeHtml(file.ext()));
        return;
    }
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString name = QFileInfo(chosen).fileName();
    if (refuseCacheFolder("文件打开失败：", path))
        return;
    // A second tab on one document would let each save overwrite the
    // other's edits: the tab it has is shown instead.
    if (XTablePage* open = documentPage(path)) {
        m_tabWidget->setCurrentIndex(open->tabIndex());
        logText("\n文件已经打开：" + utf8(path));
        return;
    }
    XTablePage* page = addPage(index, name);
    if (!page)
        return;
    // A damaged or unreadable file must not leave an empty tab under its
    // name: saving that tab would overwrite the original with nothing. The
    // page's open has logged why it failed.
    if (!page->open(path)) {
        const QString reason = page->lastError();
        removePage(page->tabIndex());
        showFileError("文件打开失败：", path, reason);
        return;
    }
    if (isProgramDocument(path)) {
        page->setCopiedFrom(path);
    } else {
        page->setFileName(path);
        m_tabWidget->setTabToolTip(index, pathToolTip(path));
    }
    m_tabWidget->setTabText(index, name);
    m_tabWidget->setCurrentIndex(index);
    page->removeCacheFile();
    page->setModified(false);
}

bool norik::savePageAt(int index, bool ask)
{
    XTablePage* page = pageAt(index);
    if (!page)
        return false; // nothing to save (every tab closed): nothing changes
    QString name = page->fileName();
    if (ask || name.isEmpty()) {
        name = XFileAsk::saveFileName(this, "请选择保存文件名", page->suggestedFileName(), "*.norik");
        if (name.isEmpty())
            return false;
    }
    const QString path = QFileInfo(documentFileName(name)).absoluteFilePath();
    if (refuseCacheFolder("文件保存失败：", path))
        return false;
    // A document another tab shows, by whatever name (another hard link
    // too), keeps one tab: a clean one is closed once this page holds its
    // file (it would show a text the file no longer has); one with unsaved
    // edits is shown instead, as opening the document shows it, and nothing
    // is written over its work.
    XTablePage* other = documentPage(path);
    if (other == page)
        other = nullptr;
    if (other && other->isModified()) {
        m_tabWidget->setCurrentIndex(other->tabIndex());
        showFileError("文件保存失败：", path, "这个文件已在另一页打开，那一页有未保存的修改：请先保存或关闭那一页");
        return false;
    }
    // Someone else wrote the page's document since the page read or saved
    // it (another program, or another page saved as it): overwriting it
    // would lose that without a word.
    if (page->changedOnDisk() && sameFile(path, page->fileName())) {
        const QString answer = askChangedOnDisk(path);
        if (answer == "saveAs")
            return savePageAt(index, true);
        if (answer != "overwrite")
            return false;
    }
    // The log has the failure; the window makes sure the user sees that
    // the document was not written.
    if (!page->save(path)) {
        showFileError("文件保存失败：", path, page->lastError());
        return false;
    }
    page->setFileName(path);
    page->setPageName(QFileInfo(path).fileName());
    m_tabWidget->setTabToolTip(index, pathToolTip(path));
    // The document now holds the edits: the cache file is stale.
    page->removeCacheFile();
    page->setModified(false);
    page->updateTabColor();
    // The save replaced the name it wrote: another hard link of the old
    // file still names the old text, and its tab shows that file as it is.
    if (other && sameFile(path, other->fileName())) {
        removePage(other->tabIndex());
        logText("\n关闭了显示同一文件的另一页：" + utf8(path));
    }
    return true;
}

void norik::savePage(int index) { savePageAt(index, false); }

void norik::savePageAs(int index) { savePageAt(index, true); }

void norik::saveAll()
{
    // Only pages actually written count: a cancelled or failed save is not
    // an updated file.
    // A save may close another tab (one that showed the file it chose):
    // the pages are taken first and each found again by its tab.
    std::vector<QPointer<QWidget>> tabs;
    for (int i = 0; i < m_tabWidget->count(); ++i)
        tabs.push_back(m_tabWidget->widget(i));
    int saved = 0;
    for (const QPointer<QWidget>& tab : tabs) {
        const int i = tab ? m_tabWidget->indexOf(tab) : -1;
        XTablePage* page = i < 0 ? nullptr : pageAt(i);
        if (page && page->isModified() && savePageAt(i, false))
            ++saved;
    }
    logText(utf8(QString("\n更新了 %1 个文件").arg(saved)));
}

void norik::closePagePrompt(int index)
{
    XTablePage* page = pageAt(index);
    if (!page)
        return;
    if (page->isModified()) {
        QMessageBox box;
        // The tab text comes from a file name: never markup.
        box.setTextFormat(Qt::PlainText);
        box.setText("关闭文件操作提示");
        box.setInformativeText(
            QString("[%1]页已经修改，是否保存？\n---------------------------------------\n\tSave：保存"
                    "\n\tNo: 不保存\n\tCancel: 取消操作\n---------------------------------------")
                .arg(m_tabWidget->tabText(index)));
        // The box guesses the informative text's format; a file name that
        // looks like markup must still show as typed.
        if (auto* info = box.findChild<QLabel*>("qt_msgbox_informativelabel"))
            info->setTextFormat(Qt::PlainText);
        box.setStandardButtons(QMessageBox::Save | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Save);
        XModal::exec(&box);
        // A box closed without a button click is a cancel.
        QAbstractButton* clicked = box.clickedButton();
        const QMessageBox::StandardButton answer = clicked ? box.standardButton(clicked) : QMessageBox::Cancel;
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton)
            return;
        // Closing after a cancelled or failed save would lose the edits.
        if (answer == QMessageBox::Save && !savePageAt(index, false))
            return;
    }
    // The save may have closed another tab on the same document: the tabs
    // after it moved, and `index` may now be the next page's.
    removePage(page->tabIndex());
}

// ---- page-bar slots ---------------------------------------------------------------

void norik::onPageBarChanged(int)
{
    xstd::XUndoableActions* stack = currentUndoableActions();
    if (!stack)
        return;
    if (m_undoButton)
        m_undoButton->setEnabled(stack->canUndo());
    if (m_redoButton)
        m_redoButton->setEnabled(stack->canRedo());
    updateStyleTools(currentPage()->currentCellExtend());
}

void norik::tabCloseRequested(int tabIndex) { closePagePrompt(tabIndex); }
