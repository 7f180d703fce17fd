#pragma once
// norik: the program's one main window. Start-up builds it once and
// publishes it through mainWindow; every other part of the user interface
// finds the current page, view, model, cell table and undo stack through its
// accessors.
//
// Where the members live:
//   norik.cpp         constructor, destructor, accessors, keys, close
//   norikForm.cpp     the form (setupUi, retranslateUi)
//   norikLog.cpp      the log, the script check, print and printline
//   norikConfig.cpp   keyword list, style sheet, window layout file
//   norikToolBar.cpp  the tool bar and its panel switches
//   norikPanel.cpp    the basic tool panel and the style tools that follow
//                     the current cell
//   norikPages.cpp    the page set
//   norikCache.cpp    the per-user cache of open pages and its list
//   norikStyle.cpp    the style and number-format commands and their slots
//
// The engine and the window run on the UI thread only.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XPasteMode.h"
#include "XFormatRule.h"
#include "XToolColorButton.h"
#include "XKVNode.h"
#include "XString.h"

class KeyWordHint;
class QFrame;
class QGridLayout;
class QTimer;
class QSplashScreen;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class XCellTableModel;
class XCellTableView;
class XPageCacheKeeper;
class XTablePage;
class XBackgroundColor;
class XComboBox;
class XCommonToolButton;
class XFontComboBox;
namespace huge {
class XCellExtend;
class XCellTable;
}
namespace xstd {
class XFileLock;
class XUndoableActions;
struct XRect;
class XMergedRects;
}

class norik;

// The main window, set by start-up right after the window's constructor has
// returned (null while it runs), valid until main returns.
extern norik* mainWindow;
// The start-up splash screen, valid during start-up only (null otherwise).
extern QSplashScreen* splashScreen;

class norik : public QMainWindow
{
    Q_OBJECT
public:
    static const char kVersion[]; // "1.0.2"

    explicit norik(QWidget* parent = nullptr);
    ~norik() override;

    // ---- accessors (change nothing) ----
    QTabWidget* tabWidget() const { return m_tabWidget; }
    int currentIndex() const;
    int indexOfPage(QWidget* pageWidget) const;
    int currentPageIndex() const;
    XTablePage* currentPage() const;
    XCellTableView* currentTableView() const;
    huge::XCellTable* currentCellTable() const;
    XCellTableModel* currentModel() const;
    xstd::XUndoableActions* currentUndoableActions() const;

    // ---- commands on the current page ----
    void refreshRects(const std::vector<xstd::XRect>& rects);
    void undo();
    void redo();
    // The per-user data folder (see xstd::userDataDir).
    xstd::XString userDataDir() const;

    // ---- log and script check ----
    // A line break, then the text in red; the text is HTML and is not
    // escaped: callers escape text that is not their own HTML (file names,
    // exception texts) with xstd::escapeHtml.
    void logError(const xstd::XString& text);
    // Plain text appended as it is; callers begin a new line with "\n". A
    // text above 20,000 characters (a printed value of 400,000 digits) shows
    // its start and its length: laid out whole it would hold the window.
    void logText(const xstd::XString& text);
    // Compiles the script and logs its bytecode listing; runs nothing. A text
    // that does not compile raises the compiler's error report.
    void checkScript(const xstd::XString& script, int row, short col);

    // ---- keyword list, style sheet, layout ----
    void loadKeywords();
    void loadStyleSheet();
    bool restLayout(const xstd::XString& fileName);
    void saveLayout(const xstd::XString& fileName);

    // ---- tool bar and panels ----
    void initToolBar();
    void initBaseTools();
    void openHelp();
    void showBasePanel(QObject* sender);
    void showExtraPanel(QObject* sender);
    // The clicked checkable button's state becomes the current grid's
    // reference marking.
    void setMarkReferences(QObject* sender);
    // The panel shows this style record (null: the current table's default
    // record); with no page open and no record it shows nothing new.
    void updateStyleTools(huge::XCellExtend* record);
    // The current page's selection name (see XTablePage::selectionRangeName);
    // empty with no page open.
    QString currentRangeName(bool lastOnly) const;

    // ---- style commands on the current selection (norikStyle.cpp) ----
    // Each builds one undoable style action over the selected rectangles of
    // the current page and repaints them; without a selection or a page
    // they do nothing.
    void setFontBold();
    void setFontItalic();
    void setFontUnderline();
    void expandFontSize();
    void reduceFontSize();
    void setMultLine();
    void clearStyle();
    void copyStyle();
    void pasteStyle();
    // The clipboard into the current grid (pending cut cells are not moved).
    void paste(XPasteMode mode);
    // The style brush on the current grid, with the selection as its source.
    void startStyleBrush();
    // A border kind (1 to 10) in the line-colour button's colour.
    void setBorder(uint8_t kind);
    void setBorderColor(const xstd::XMergedRects& rects, const QColor& color);
    void setAlignment(uint8_t axis, uint8_t position);
    void setFormatRule(uint8_t code, const huge::XFormatRule& rule);
    void expandMantissa();
    void reduceMantissa();
    void expandBreakSize();
    void reduceBreakSize();
    void togglePercent();
    void toggleMod();
    void toggleSign();
    void toggleCommaBreak();
    void toggleQuoteBreak();
    void setRadix(uint8_t radix);
    bool selectionIsBold();
    bool selectionIsItalic();
    bool selectionIsUnderline();
    bool selectionHasPercent();
    bool selectionHasMod();
    bool selectionHasSign();
    int16_t selectionMaxMantissa();
    uint8_t selectionMaxBreakSize();

    // The basic panel's controls that the commands read and the style tools
    // set (made by initBaseTools, owned by the panel's frame).
    struct BasePanel
    {
        XFontComboBox* fontNameCombo = nullptr;
        XComboBox* fontSizeCombo = nullptr;
        XComboBox* mantissaCombo = nullptr;
        XCommonToolButton* boldButton = nullptr;
        XCommonToolButton* italicButton = nullptr;
        XCommonToolButton* underlineButton = nullptr;
        XCommonToolButton* alignTopButton = nullptr;
        XCommonToolButton* alignBottomButton = nullptr;
        XCommonToolButton* alignVCenterButton = nullptr;
        XCommonToolButton* alignLeftButton = nullptr;
        XCommonToolButton* alignRightButton = nullptr;
        XCommonToolButton* alignHCenterButton = nullptr;
        XCommonToolButton* commaSeparatorButton = nullptr;
        XCommonToolButton* quoteSeparatorButton = nullptr;
        XCommonToolButton* percentButton = nullptr;
        XCommonToolButton* modButton = nullptr;
        XCommonToolButton* signButton = nullptr;
        XCommonToolButton* radix2Button = nullptr;
        XCommonToolButton* radix8Button = nullptr;
        XCommonToolButton* radix10Button = nullptr;
        XCommonToolButton* radix16Button = nullptr;
        XCommonToolButton* radix58Button = nullptr;
        XCommonToolButton* radix64Button = nullptr;
        XBackgroundColor* borderColorButton = nullptr;
    };
    const BasePanel& basePanel() const { return m_basePanel; }

    // ---- page set and per-user cache (norikPages.cpp) ----
    XTablePage* addPage(int index, const QString& pageName);
    void removePage(int index);
    void closeAllPages();
    QString newPageName() const;
    // Out-of-range indexes are ignored.
    void setTabTextColor(int index, const QColor& color);
    // Red for a modified current page, black for a clean one.
    void updateCurrentTabColor();
    void newPage(int index);
    void openFile(int index);
    void savePage(int index);
    void savePageAs(int index);
    void saveAll();
    void closePagePrompt(int index);
    // The page shown by the tab; null for an index outside the tabs.
    XTablePage* pageAt(int index) const;
    // Only a name whose extension is .norik (any case) opens as a document.
    static bool isDocumentFileName(const QString& name);
    // The name a document is saved under: a missing or other extension
    // becomes .norik; the folders of the path never change.
    static QString documentFileName(const QString& name);
    // A document the program ships (the sample): one in its own "config"
    // folder, beside the program (the working folder, which start-up makes
    // the program's folder). Such a document opens as an untitled copy, so
    // that no save of a user's writes into the program's folder.
    static bool isProgramDocument(const QString& name);
    // The page whose document is the file (one device and inode, whatever
    // the name: a link, another hard link), or null; a file that does not
    // exist has no page.
    XTablePage* documentPage(const QString& name) const;

    // ---- per-user cache of open pages (norikCache.cpp) ----
    // "<user data folder>/norik/cache"; with create set the folder is made
    // when missing (a failure is not raised: the first file written there
    // fails and its caller reports it).
    static xstd::XString cacheDir(bool create);
    static xstd::XString cacheListFile();
    // Only "<cache folder>/page<digits>.norik" is a cache file: the list is
    // outside input, and any other name it holds must never be written to
    // or deleted.
    static bool isCacheFileName(const QString& name);
    // The file the name reaches (its links followed) lies in the cache
    // folder, or is one of its files under another name (a hard link): the
    // program's own, where no document is opened or saved.
    static bool isInCacheFolder(const QString& name);
    // The name reaches a file of the cache folder as a hard link from
    // outside it.
    static bool isCacheFileLink(const QString& name);
    // The name itself is a symbolic link (dangling or not).
    static bool isSymbolicLink(const QString& name);
    // Locks the cache folder (made when missing) for one program; the lock
    // holds while the answer lives. Its state says whether it was taken, is
    // held by a living program, or failed (a folder that cannot be made or
    // written; its error() says why). A lock file that no living program
    // holds, whatever it holds or is, is taken over (see xstd::XFileLock).
    static std::unique_ptr<xstd::XFileLock> lockCacheFolder();
    bool cacheListExists();
    // Removes what writes interrupted by a kill left in the cache folder:
    // plain files "page<n>.norik.XXXXXX" and "cacheList.json.XXXXXX" only.
    // Answers how many went.
    int removeCacheTemporaries();
    // Removes those temporary files, then makes the folder and the default
    // list when there is no list.
    void initCache();
    // Builds the list from the tabs (caching every modified page, dropping
    // the cache files of clean ones) and writes it when `write` is set, all
    // before it returns (the close): the periodic writes are stopped and
    // waited for first. Every failure is logged and, when `failures` is
    // given, added to it.
    xstd::XKVNode saveCacheList(const xstd::XString& file, bool write, QStringList* failures = nullptr);
    // The list of the tabs as they stand: every modified page's entry names
    // its cache file (when it has one), a clean page's none. With
    // `dropClean` the cache files of clean pages are deleted first.
    xstd::XKVNode cacheListDocument(bool dropClean);
    // Keeping the pages cached while the window works (see
    // XPageCacheKeeper): keepPagesCached begins a round at once (unless one
    // runs), startKeepingPages starts the periodic turns (the constructor
    // calls it), waitForCacheWrites waits until no write of that cache file
    // is queued or under way (other pages' files may still be written).
    void keepPagesCached();
    void startKeepingPages();
    void waitForCacheWrites(const QString& file);
    XPageCacheKeeper* cacheKeeper() const { return m_cacheKeeper.get(); }
    // At start, after the list: a page file in the cache folder that no
    // entry of the list names (a kill came between the file and the list)
    // comes back as a modified page when it holds anything and is removed
    // when it is empty. Files named by `listed` (the list's names) are not
    // touched. Answers how many pages came back.
    int recoverOrphanCacheFiles(const std::vector<std::string>& listed);
    xstd::XKVNode saveCacheListFile(bool write, QStringList* failures = nullptr);
    // Rebuilds the tabs from a list; false (logged, no tab added) when the
    // list cannot be read or is not a list.
    bool loadPages(const xstd::XString& file, std::vector<std::string>* listed = nullptr);
    bool loadCacheList();

    // Shows a start-up step on the splash screen while there is one.
    static void showStep(const QString& text);

    // The keyword pop-up (a top-level window the window owns).
    KeyWordHint* keyWordHint() const { return m_keyWordHint.get(); }
    // The pages, in creation order (tabs may be in another).
    const std::vector<std::unique_ptr<XTablePage>>& pages() const { return m_pages; }

private:
    // Shows what could not be cached before the window closes; true when
    // the user closes anyway.
    bool confirmCacheFailures(const QStringList& failures);
    // Saves the tab's page, asking for a name when `ask` is set or the page
    // has none; true only when the file was written.
    bool savePageAt(int index, bool ask);

public:
    // The tool bar's undo and redo buttons and the panel switch shown as
    // active (set by the tool bar).
    QToolButton* undoButton() const { return m_undoButton; }
    QToolButton* redoButton() const { return m_redoButton; }
    QToolButton* activePanelButton() const { return m_activePanelButton; }

    // The form's widgets that other parts use.
    QStackedWidget* stackedWidget() const { return m_stackedWidget; }
    QFrame* baseToolFrame() const { return m_baseToolFrame; }
    QSplitter* mainSplitter() const { return m_splitter2; }
    QTextBrowser* sysInfo() const { return m_tbSysInfo; }
    QToolBar* toolBar() const { return m_toolBar; }

public Q_SLOTS:
    void onSetFontColor(const QColor& _color, XToolColorButton::Position _pos);
    void onSelectBackgroundColor(const QColor& _color, XToolColorButton::Position _pos);
    // A pick in the pop-up only sets the button's colour; a click on its
    // main part colours the selection's lines.
    void onSelectBorderColor(const QColor& _color, XToolColorButton::Position _pos);
    // The combo boxes act only while they have the keyboard focus, so that
    // showing the current cell's style in them changes nothing.
    void onSetFontName(const QString& _name);
    void onSetFontSize(const QString& _size);
    void onSetMantissaSize(const QString& _size);
    void onPageBarChanged(int tabIndex);
    void tabCloseRequested(int tabIndex);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupUi(QMainWindow* window);
    void retranslateUi(QMainWindow* window);
    void registerPrintFunctions();
    void writeValues(const huge::HugeVariant* args, int count);

    BasePanel m_basePanel;
    std::unique_ptr<KeyWordHint> m_keyWordHint;
    std::vector<std::unique_ptr<XTablePage>> m_pages;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    QToolButton* m_activePanelButton = nullptr;

    QWidget* m_centralWidget = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_stackedWidgetPage1 = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QFrame* m_baseToolFrame = nullptr;
    QWidget* m_stackedWidgetPage2 = nullptr;
    QSplitter* m_splitter2 = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QTextBrowser* m_tbSysInfo = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QToolBar* m_toolBar = nullptr;

    // The periodic cache writes; made before the first page and stopped
    // before the last one goes.
    std::unique_ptr<XPageCacheKeeper> m_cacheKeeper;

    // The built-ins "print" and "printline" that the window's own replaced;
    // put back by the destructor, so that no script calls into a window that is gone.
    huge::HugeVariant m_savedPrint;
    huge::HugeVariant m_savedPrintline;
};
