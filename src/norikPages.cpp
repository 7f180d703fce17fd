// The page set and the per-user cache of the main window.
//
// Hooks: the pages (XTablePage) and the cache are built by the pages issue.
// Until then the window has no page: the page lookups answer -1 or null, the
// commands on pages do nothing, and the cache opens no tab.

#include <QTabWidget>
#include <QToolButton>

#include "XUndoableAction.h"
#include "norik.h"

// ---- lookups and commands that reach the current page ------------------------------

int norik::indexOfPage(QWidget* pageWidget) const
{
    (void)pageWidget; // waits for XTablePage: compares with each page's top widget
    return -1;
}

XCellTableView* norik::currentTableView() const { return nullptr; } // waits for XTablePage
huge::XCellTable* norik::currentCellTable() const { return nullptr; } // waits for XTablePage
XCellTableModel* norik::currentModel() const { return nullptr; } // waits for XTablePage
xstd::XUndoableActions* norik::currentUndoableActions() const { return nullptr; } // waits for XTablePage

void norik::refreshRects(const std::vector<xstd::XRect>&) {} // waits for XCellTableModel::updateCells
void norik::undo() {} // waits for XCellTableView::undo
void norik::redo() {} // waits for XCellTableView::redo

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

XTablePage* norik::addPage(int, const QString&) { return nullptr; } // waits for XTablePage
void norik::removePage(int) {} // waits for XTablePage
void norik::closeAllPages() {} // waits for XTablePage
void norik::newPage(int) {} // waits for XTablePage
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
