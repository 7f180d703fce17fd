// The page set and the per-user cache of the main window.
//
// The cache and the document commands are still hooks: they do nothing and
// the cache opens no tab, so start-up adds one empty page.

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "XUndoableAction.h"
#include "norik.h"

// ---- lookups and commands that reach the current page ------------------------------

// The position in the page list (creation order) of the page shown by the
// widget; tabs may be in another order.
int norik::indexOfPage(QWidget* pageWidget) const
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i]->tab == pageWidget)
            return static_cast<int>(i);
    return -1;
}

XCellTableView* norik::currentTableView() const
{
    XTablePage* page = currentPage();
    return page ? page->tableView : nullptr;
}

huge::XCellTable* norik::currentCellTable() const
{
    XTablePage* page = currentPage();
    return page ? &page->table : nullptr;
}

XCellTableModel* norik::currentModel() const
{
    XTablePage* page = currentPage();
    return page ? page->model : nullptr;
}

xstd::XUndoableActions* norik::currentUndoableActions() const
{
    XTablePage* page = currentPage();
    return page ? &page->undoableActions : nullptr;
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
    if (index < 0 || index > static_cast<int>(pages.size()))
        return nullptr;
    auto* page = new XTablePage(this, pageName);
    m_tabWidget->insertTab(index, page->tab, pageName);
    pages.push_back(page);
    page->tableView->setFocus();
    page->undoableActions.save(); // a new page starts clean
    return page;
}

void norik::removePage(int index)
{
    if (index < 0 || index >= static_cast<int>(pages.size()))
        return;
    const int at = indexOfPage(m_tabWidget->widget(index));
    if (at < 0)
        return;
    XTablePage* page = pages[static_cast<size_t>(at)];
    m_tabWidget->removeTab(index);
    pages.erase(pages.begin() + at);
    delete page;
}

void norik::closeAllPages()
{
    // No current-tab change may reach pages that are being deleted.
    m_tabWidget->blockSignals(true);
    for (XTablePage* page : pages)
        delete page;
    pages.clear();
    m_tabWidget->clear();
    m_tabWidget->blockSignals(false);
}

void norik::newPage(int index)
{
    index = std::min(index, m_tabWidget->count());
    if (addPage(index, newPageName()))
        m_tabWidget->setCurrentIndex(index);
}
void norik::openFile(int) {} // waits for XTablePage and its document file
void norik::savePage(int) {} // waits for XTablePage and its document file
void norik::savePageAs(int) {} // waits for XTablePage and its document file
void norik::saveAll() {} // waits for XTablePage and its document file
void norik::closePagePrompt(int) {} // waits for XTablePage

// ---- per-user cache ---------------------------------------------------------------

void norik::initCache() {} // waits for the page cache entries
bool norik::cacheListExists() { return false; } // waits for the cache list
void norik::loadCacheList() {} // waits for the cache list
xstd::XKVNode norik::saveCacheListFile(bool) { return xstd::XKVNode(); } // waits for the cache list

// ---- page-bar slots ---------------------------------------------------------------

void norik::onPageBarChanged(int)
{
    xstd::XUndoableActions* stack = currentUndoableActions();
    if (!stack)
        return;
    if (undoButton)
        undoButton->setEnabled(stack->canUndo());
    if (redoButton)
        redoButton->setEnabled(stack->canRedo());
    // The panel's style tools follow the current cell once pages hold one.
}

void norik::tabCloseRequested(int tabIndex) { closePagePrompt(tabIndex); }

// ---- basic tool panel -------------------------------------------------------------

void norik::initBaseTools() {} // waits for the basic tool panel (tool panels issue)
