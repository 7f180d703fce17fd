// The page set of the main window: adding, finding, opening, saving and
// closing its pages and colouring their tabs.

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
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
#include "XTablePage.h"
#include "XUndoableAction.h"
#include "norik.h"
#include "XUtf8.h"

namespace {

// The error window for a document the user asked to open or save: what
// failed, the file and why. All three are plain text (the file name and
// the system's reason come from outside).
void showFileError(const char* what, const QString& path, const QString& reason)
{
    const auto html = [](const QString& text) {
        return QString::fromStdString(xstd::escapeHtml(utf8(text))).replace("\n", "<br>");
    };
    XMessBox::showError(XMessBox::messageTable(html(QString::fromUtf8(what) + path), html(reason)), QString());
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
    page->setFileName(path);
    m_tabWidget->setTabText(index, name);
    m_tabWidget->setTabToolTip(index, pathToolTip(path));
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
    return true;
}

void norik::savePage(int index) { savePageAt(index, false); }

void norik::savePageAs(int index) { savePageAt(index, true); }

void norik::saveAll()
{
    // Only pages actually written count: a cancelled or failed save is not
    // an updated file.
    int saved = 0;
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        XTablePage* page = pageAt(i);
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
    removePage(index);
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
