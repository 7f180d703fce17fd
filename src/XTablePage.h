#pragma once
// One page of the main window: one tab holding a grid of cells, the formula
// bar above it and the page's own undo stack.
//
//   XTablePage.cpp        construction, state, the document file
//   XTablePageCache.cpp   the page's entry in the per-user cache list

#include <QItemSelection>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "XCellEditor.h"
#include "XCellTable.h"
#include "XFileStamp.h"
#include "XKVNode.h"
#include "XPageCacheList.h"
#include "XPageCacheMark.h"
#include "XUndoableAction.h"
#include "XValueBrowser.h"

class QFrame;
class QLabel;
class QSplitter;
class QWidget;
class XCellScriptEditor;
class XCellTableModel;
class XCellTableView;
class norik;
namespace huge {
class XCellExtend;
}

class XTablePage : public QObject
{
    Q_OBJECT
public:
    // owner may be null (a page outside a window, as the tests build it).
    XTablePage(norik* owner, const QString& pageName);
    ~XTablePage() override;

    // Builds the widget tree and answers its top widget; called once.
    QWidget* setupUi();
    // Fills the frame of the script tools with the cancel and confirm buttons.
    void initScriptTools();

    // The selection in script reference notation ("B2:D5", "C7"): the last
    // range only, or every range in selection order joined with ",".
    QString selectionRangeName(bool lastOnly) const;
    // One range's name: the cell for a single cell, else both corners.
    static QString rangeName(int top, int left, int bottom, int right);

    // Unsaved: restored from the cache and not yet saved, or the undo
    // stack's newest entry is not a save marker.
    bool isModified() const;
    void updateTabColor();
    int tabIndex() const;
    void setPageName(const QString& name);
    // The page's document: its absolute name. The page is no copy then.
    void setFileName(const QString& name);
    // The page holds what it read from one of the program's own documents
    // (the sample), which a save never writes: it stays untitled, and its
    // entry in the cache list names that document as it was named, so that
    // an unchanged copy opens again at the next start.
    void setCopiedFrom(const QString& name);
    const QString& copiedFrom() const { return m_copiedFrom; }
    // The page's document changed on disk (written, replaced or removed by
    // someone else) since this page last read or saved it.
    bool changedOnDisk() const;
    QString suggestedFileName() const;
    huge::XCellExtend* currentCellExtend() const;

    // The document file: u32 length and the table's form, then u32 length
    // and the grid's header sizes. Both blocks are built before the file is
    // touched and the file is replaced only when every write succeeded (see
    // xstd::XFile::replaceWhole), so a failed save leaves the old document as
    // it was; a name that is a symbolic link is saved where it leads. The
    // page is then clean. Logged either way; lastError says why a save
    // failed, in the system's words ("No space left on device").
    bool save(const QString& fileName);
    // The same file, written without touching the undo stack (the page keeps
    // its state) and logged only when it fails: the cache's writes. With
    // `refuseLink` a name that is a symbolic link is left alone and fails.
    bool writeFile(const QString& fileName, bool refuseLink);
    // Empties the page and reads the file; a damaged file ends in a logged
    // error and leaves an editable page. A whole table behind a damaged
    // block of column widths and row heights opens with the default sizes,
    // and the log says so. The model is reset, and A1 becomes the current
    // cell.
    bool open(const QString& fileName);

    // ---- the page's entry in the cache list (XTablePageCache.cpp) ----
    // pageName, cacheFileName (empty unless withCacheFile), fileName and the
    // two splitter sizes as last given or dragged (see setSplitterSizes).
    xstd::XKVNode toJson(bool withCacheFile) const;
    // Gives the splitter between the formula bar and the grid these sizes,
    // which the cache list then keeps as they are: a splitter that was never
    // laid out (the tab was not shown) answers sizes of no meaning, and one
    // that was fits them to its height, so its own answer would drift from
    // start to start. Only a drag of the user changes them.
    void setSplitterSizes(const QList<int>& sizes);
    // Saves the page into its cache file (choosing one when it has none; a
    // link is never written through) and answers its entry, which names the
    // cache file whenever the page has one, also after a failed write (the
    // next start then brings the page back modified); `saved` (when given)
    // says whether the write succeeded. The file holds the cache's form of
    // the table (see huge::XCellTableWriter), written here in one go.
    xstd::XKVNode toJsonWithCache(bool* saved = nullptr);
    // Makes sure the page has a cache file to write (a link is forgotten, a
    // new name chosen when it has none); false (logged) when none can be made.
    bool prepareCacheFile();
    // The pieces of a document file around a table's form (given in
    // pieces to be joined): its length, then the grid's header sizes after
    // theirs.
    std::vector<std::vector<uint8_t>> documentPieces(std::vector<std::vector<uint8_t>> cells) const;
    // Deletes the cache file and forgets its name; a file someone else
    // removed is no error. A file that cannot be deleted is logged and its
    // name kept; answers false then.
    bool removeCacheFile();
    // Restores names, splitter sizes and contents from an entry of the cache
    // list (see huge::XPageCacheList); names it drops are logged.
    void fromJson(const xstd::XKVNode& entry);
    void restore(const huge::XPageCacheList::Entry& entry);
    // Chooses and creates the first free "<cache folder>/page<n>.norik";
    // "" (logged) when none can be created within a bounded search. A name
    // that exists in any form (a dangling link too) or cannot be created is
    // passed over.
    QString newCacheFileName();
    // A cache file name that is a symbolic link is logged and forgotten, the
    // link left as it is; answers whether it was one.
    bool forgetLinkedCacheFile();

    void showHint(QWidget* editor, const std::string& word);
    // The value browser shows the current cell's value, as plain text (a
    // long one a window at a time, see XValueBrowser); a value it already
    // shows is not set again (a long one costs a layout).
    void showCurrentValue();
    void onUndoableAction(xstd::XUndoableActions& stack, xstd::XUndoableAction* action,
                          xstd::XUndoableActionType type);

    // ---- state (the window and the tests read it) ----
    norik* owner() const { return m_owner; }
    // Restored from the cache and not yet saved (see isModified).
    void setModified(bool modified) { m_modified = modified; }
    // Changed since the page was last written to its cache file.
    bool cacheStale() const { return m_cacheMark.stale(); }
    void setCacheStale(bool stale) { m_cacheMark.setStale(stale); }
    // The page's account with the cache writes.
    XPageCacheMark& cacheMark() { return m_cacheMark; }
    const XPageCacheMark& cacheMark() const { return m_cacheMark; }
    const QString& pageName() const { return m_pageName; }
    const QString& cacheFileName() const { return m_cacheFileName; }
    void setCacheFileName(const QString& name) { m_cacheFileName = name; }
    const QString& fileName() const { return m_fileName; }
    // Why the last save or open failed (plain text, for the error window);
    // empty after a success.
    const QString& lastError() const { return m_lastError; }
    // The parts the page owns, reached for their own operations.
    huge::XCellTable& table() { return m_table; }
    const huge::XCellTable& table() const { return m_table; }
    XCellEditor& cellEditor() { return m_cellEditor; }
    xstd::XUndoableActions& undoableActions() { return m_undoableActions; }
    const xstd::XUndoableActions& undoableActions() const { return m_undoableActions; }
    // The page's widgets (owned by the widget tree under tab).
    XCellTableModel* model() const { return m_model.get(); }
    XCellTableView* tableView() const { return m_tableView; }
    XCellScriptEditor* teCellScript() const { return m_teCellScript; }
    XValueBrowser* tbCellValue() const { return m_tbCellValue; }
    QLabel* lrangeName() const { return m_lrangeName; }
    QLabel* lhintInfo() const { return m_lhintInfo; }
    QFrame* frameScriptTools() const { return m_frameScriptTools; }
    QWidget* tab() const { return m_tab.get(); }
    QSplitter* splitter() const { return m_splitter; }

public Q_SLOTS:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

private:
    norik* m_owner;
    bool m_modified = false;
    XPageCacheMark m_cacheMark;
    // The table's count of shared scripts that took a new text, as the
    // cache was last told of the page's steps.
    uint64_t m_toldRetexts = 0;
    QString m_pageName;
    QString m_cacheFileName;
    QString m_fileName;
    QString m_copiedFrom;
    // The document as this page last read or wrote it (see changedOnDisk).
    xstd::XFileStamp m_fileStamp;
    QString m_lastError;
    huge::XCellTable m_table;
    XCellEditor m_cellEditor;
    std::unique_ptr<XCellTableModel> m_model;
    XCellTableView* m_tableView = nullptr;
    XCellScriptEditor* m_teCellScript = nullptr;
    XValueBrowser* m_tbCellValue = nullptr;
    QLabel* m_lrangeName = nullptr;
    QLabel* m_lhintInfo = nullptr;
    QFrame* m_frameScriptTools = nullptr;
    // The widget tree's top, which the tab widget shows but never deletes.
    std::unique_ptr<QWidget> m_tab;
    QSplitter* m_splitter = nullptr;
    QList<int> m_splitterSizes;
    xstd::XUndoableActions m_undoableActions;
    xstd::XUndoableListener m_undoListener;

    // The value bytes the browser shows, so that repaints of the current
    // cell do not set it again.
    std::string m_shownValue;
    // The table block of a document: a table read whole whose formulas
    // partly fail is opened, a refused form raises.
    void readTable(const std::vector<uint8_t>& block);
    bool readFile(const QString& name);
    // The edit, the value browser and the tool panel follow the cell at
    // `current`; `moved`: it just became current.
    void followCell(const QModelIndex& current, bool moved);
    // writeFile with the table's form made by `form`.
    bool writeForm(const QString& name, bool refuseLink,
                   const std::function<std::vector<std::vector<uint8_t>>()>& form);
};
