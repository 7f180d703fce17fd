// Construction, wiring and teardown of a page, and the name of its selection.

#include "XTablePage.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "KeyWordHint.h"
#include "KeyWordModel.h"
#include "XCalcCellExtend.h"
#include "XCalcState.h"
#include "XCancel.h"
#include "XCell.h"
#include "XFile.h"
#include "XFormParts.h"
#include "XFileName.h"
#include "XException.h"
#include "XShownText.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XDocumentForm.h"
#include "XCommonToolButton.h"
#include "norik.h"
#include "XUtf8.h"

using F = XFormParts;

XTablePage::XTablePage(norik* owner_, const QString& pageName_)
    : QObject(nullptr), m_owner(owner_), m_pageName(pageName_), m_table(xstd::XRect(0, 0, 1024, 256), 4),
      m_undoableActions(50)
{
    setupUi();
    setSplitterSizes({1000, 9000});
    // What the user drags is what the cache list keeps.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterSizes = m_splitter->sizes(); });
    m_model = std::make_unique<XCellTableModel>(&m_table, nullptr);
    m_tableView->setModel(m_model.get());
    m_tableView->setCellEditor(&m_cellEditor);
    m_tableView->setUndoableActions(&m_undoableActions);
    m_model->table()->setExtend(new XCalcCellExtend(m_tableView->font()));
    if (m_owner)
        m_cellEditor.setKeyWordHint(m_owner->keyWordHint());
    m_cellEditor.setMainEditor(m_teCellScript);
    m_cellEditor.checkScriptHandler = [this](const std::string& text, int row, int col) {
        if (m_owner)
            m_owner->checkScript(text, row, static_cast<short>(col));
    };
    m_cellEditor.tableView = m_tableView;
    m_cellEditor.hintHandler = [this](XCellScriptEditor* editor, const std::string& word) { showHint(editor, word); };
    m_teCellScript->initFormats(m_teCellScript->font());
    m_undoListener = [this](xstd::XUndoableActions& stack, xstd::XUndoableAction* action,
                          xstd::XUndoableActionType type) { onUndoableAction(stack, action, type); };
    m_undoableActions.listeners().insert(&m_undoListener);
    m_undoListener(m_undoableActions, nullptr, static_cast<xstd::XUndoableActionType>(0));
    QItemSelectionModel* sel = m_tableView->selectionModel();
    connect(sel, &QItemSelectionModel::currentChanged, this, &XTablePage::currentChanged);
    connect(sel, &QItemSelectionModel::selectionChanged, this, &XTablePage::selectionChanged);
    // Whatever changes the current cell's value announces it to the grid:
    // an edit, one refused with what it left, a recalculation.
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        const QModelIndex c = m_tableView->currentIndex();
        if (c.isValid() && c.row() >= from.row() && c.column() >= from.column() && c.row() <= to.row() &&
            c.column() <= to.column())
            showCurrentValue();
    });
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, &XTablePage::showCurrentValue);
    initScriptTools();
    // Typing on a new page goes into A1: the page shows it as the current
    // cell (marked, named in the box, its script in the formula bar).
    m_tableView->setCurrentIndex(m_model->index(0, 0));
    m_tableView->setFocus();
}

XTablePage::~XTablePage()
{
    if (m_tableView)
        m_tableView->setCellEditor(nullptr);
    m_cellEditor.detachEditor(m_teCellScript);
    // The stack outlives the grid's registration only by this line: the
    // page's own listener goes first so no step reaches a dead page.
    m_undoableActions.listeners().erase(&m_undoListener);
    m_model.reset();
    m_tab.reset();
}

QWidget* XTablePage::setupUi()
{
    const QFont lightFont(QString::fromUtf8("微软雅黑 Light"));
    const QFont scriptFont = F::font("Courier New", 11);

    m_tab = std::make_unique<QWidget>();
    m_tab->setObjectName("tab");
    auto* gridLayout2 = new QGridLayout(m_tab.get());
    gridLayout2->setObjectName("gridLayout_2");
    gridLayout2->setSpacing(0);
    gridLayout2->setContentsMargins(0, 0, 0, 0);

    m_splitter = new QSplitter(m_tab.get());
    m_splitter->setObjectName("splitter");
    m_splitter->setOrientation(Qt::Vertical);

    QFrame* frameScript = F::plainFrame(m_splitter, "frameScript");
    F::setPolicy(frameScript, QSizePolicy::Expanding, QSizePolicy::Minimum, 0, 1);
    frameScript->setMinimumSize(0, 60);
    frameScript->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    frameScript->setBaseSize(0, 40);
    auto* gridLayout8 = new QGridLayout(frameScript);
    gridLayout8->setObjectName("gridLayout_8");
    gridLayout8->setSpacing(0);
    gridLayout8->setContentsMargins(0, 0, 0, 0);
    gridLayout8->setSizeConstraint(QLayout::SetDefaultConstraint);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);

    QFrame* frameCellName = F::plainFrame(frameScript, "frameCellName");
    F::setPolicy(frameCellName, QSizePolicy::Fixed, QSizePolicy::Expanding);
    frameCellName->setFont(lightFont);
    frameCellName->setStyleSheet("QFrame{background:white;}");
    auto* gridLayout5 = new QGridLayout(frameCellName);
    gridLayout5->setObjectName("gridLayout_5");
    gridLayout5->setSpacing(0);
    gridLayout5->setContentsMargins(10, 0, 10, 0);
    auto* label = new QLabel(frameCellName);
    label->setObjectName("label");
    F::setPolicy(label, QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setFont(F::font("微软雅黑 Light", 10));
    gridLayout5->addWidget(label, 0, 0, 1, 1);
    m_lrangeName = new QLabel(frameCellName);
    m_lrangeName->setObjectName("lrangeName");
    F::setPolicy(m_lrangeName, QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_lrangeName->setMinimumSize(40, 0);
    m_lrangeName->setMaximumSize(60, QWIDGETSIZE_MAX);
    m_lrangeName->setFont(F::font("微软雅黑", 10, true));
    QPalette redText = m_lrangeName->palette();
    redText.setColor(QPalette::WindowText, Qt::red);
    m_lrangeName->setPalette(redText);
    gridLayout5->addWidget(m_lrangeName, 0, 1, 1, 1);
    horizontalLayout->addWidget(frameCellName);

    QFrame* frameScriptRight = F::plainFrame(frameScript, "frameScriptRight");
    F::setPolicy(frameScriptRight, QSizePolicy::Ignored, QSizePolicy::Preferred);
    frameScriptRight->setStyleSheet("QFrame{background:white;}");
    auto* verticalLayout2 = new QVBoxLayout(frameScriptRight);
    verticalLayout2->setObjectName("verticalLayout_2");
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);

    QFrame* frame2 = F::plainFrame(frameScriptRight, "frame_2", QFrame::StyledPanel, QFrame::Raised);
    F::setPolicy(frame2, QSizePolicy::Preferred, QSizePolicy::Fixed);
    frame2->setMinimumSize(28, 0);
    frame2->setMaximumSize(QWIDGETSIZE_MAX, 28);
    auto* horizontalLayout2 = new QHBoxLayout(frame2);
    horizontalLayout2->setObjectName("horizontalLayout_2");
    horizontalLayout2->setSpacing(0);
    horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    m_frameScriptTools = F::plainFrame(frame2, "frameScriptTools");
    F::setPolicy(m_frameScriptTools, QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_frameScriptTools->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_frameScriptTools->setMinimumSize(0, 28);
    m_frameScriptTools->setMaximumSize(QWIDGETSIZE_MAX, 28);
    m_frameScriptTools->setStyleSheet("QFrame{background:white;}");
    horizontalLayout2->addWidget(m_frameScriptTools);
    m_lhintInfo = new QLabel(frame2);
    m_lhintInfo->setObjectName("lhintInfo");
    F::setPolicy(m_lhintInfo, QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_lhintInfo->setMinimumSize(0, 28);
    m_lhintInfo->setMaximumSize(QWIDGETSIZE_MAX, 28);
    m_lhintInfo->setFont(F::font("Courier New", 9));
    // Hints are words of the script's own keyword list, shown as they are.
    m_lhintInfo->setTextFormat(Qt::PlainText);
    QPalette purple = m_lhintInfo->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128, 255));
    m_lhintInfo->setPalette(purple);
    horizontalLayout2->addWidget(m_lhintInfo);
    verticalLayout2->addWidget(frame2);

    auto* splitter3 = new QSplitter(frameScriptRight);
    splitter3->setObjectName("splitter_3");
    splitter3->setOrientation(Qt::Horizontal);
    splitter3->setHandleWidth(3);
    // The formula bar and the value browser share the splitter 70 to 30.
    const auto textPane = [&](QTextEdit* pane, const char* name, QSizePolicy::Policy vertical, int stretch) {
        pane->setObjectName(name);
        F::setPolicy(pane, QSizePolicy::Expanding, vertical, stretch, 0);
        pane->setFont(scriptFont);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Plain);
    };
    m_teCellScript = new XCellScriptEditor(splitter3);
    textPane(m_teCellScript, "teCellScript", QSizePolicy::Ignored, 70);
    m_teCellScript->setLineWrapMode(QTextEdit::NoWrap);
    splitter3->addWidget(m_teCellScript);
    m_tbCellValue = new XValueBrowser(splitter3);
    textPane(m_tbCellValue, "tbCellValue", QSizePolicy::Expanding, 30);
    m_tbCellValue->setStyleSheet("\n\t\tQTextEdit{border:1px solid rgb(230,230,230);}\n"
                               "\t\tQTextEdit:!focus{background-color:rgb(250,250,250);}\n"
                               "\t\tQTextEdit:focus{background-color:rgb(255,255,255);}\n\t");
    splitter3->addWidget(m_tbCellValue);
    verticalLayout2->addWidget(splitter3);
    horizontalLayout->addWidget(frameScriptRight);
    gridLayout8->addLayout(horizontalLayout, 0, 0, 1, 1);
    m_splitter->addWidget(frameScript);

    m_tableView = new XCellTableView(m_splitter);
    m_tableView->setObjectName("tableView");
    F::setPolicy(m_tableView, QSizePolicy::Expanding, QSizePolicy::Maximum, 0, 1);
    m_tableView->setFont(F::font("Courier New", 10));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setFrameShadow(QFrame::Plain);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setShowGrid(false);
    m_splitter->addWidget(m_tableView);
    gridLayout2->addWidget(m_splitter, 0, 0, 1, 1);
    return m_tab.get();
}

void XTablePage::initScriptTools()
{
    m_frameScriptTools->blockSignals(true);
    m_frameScriptTools->setStyleSheet("QFrame{background:white;}");
    auto* layout = new QHBoxLayout(m_frameScriptTools);
    layout->blockSignals(true);
    layout->setObjectName("frameScriptToolsLayout");
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    struct Tool {
        const char* text;
        const char* tip;
        const char* icon;
        XCommonToolButton::Handler handler;
    };
    const Tool tools[] = {
        {"(Esc)", "取消(Esc)", "./icons/cancel.png", [this](QObject*) { m_cellEditor.cancel(); }},
        {"(Ctrl+S)", "确认(Ctrl+S)", "./icons/ok.png", [this](QObject*) { m_cellEditor.commit(); }},
    };
    for (const Tool& t : tools) {
        auto* b = new XCommonToolButton(t.handler, QIcon(QPixmap(t.icon)), QString::fromUtf8(t.text),
                                        QString::fromUtf8(t.tip), Qt::ToolButtonTextBesideIcon, m_frameScriptTools);
        b->blockSignals(true);
        b->setIconSize(QSize(24, 24));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(b, 0, Qt::Alignment());
        b->blockSignals(false);
    }
    layout->blockSignals(false);
    m_frameScriptTools->blockSignals(false);
}

QString XTablePage::rangeName(int top, int left, int bottom, int right)
{
    const xstd::XString first = huge::XCellRef(top, left).toString(false);
    if (top == bottom && left == right)
        return QString::fromStdString(first);
    const xstd::XString last = huge::XCellRef(bottom, right).toString(false);
    return QString::fromStdString(first + ":" + last);
}

QString XTablePage::selectionRangeName(bool lastOnly) const
{
    const QItemSelection selection = m_tableView->selectionModel()->selection();
    if (selection.isEmpty())
        return QString();
    if (lastOnly) {
        const QItemSelectionRange& r = selection.last();
        return rangeName(r.top(), r.left(), r.bottom(), r.right());
    }
    QString joined;
    for (const QItemSelectionRange& r : selection) {
        if (!joined.isEmpty())
            joined += ",";
        joined += rangeName(r.top(), r.left(), r.bottom(), r.right());
    }
    return joined;
}

void XTablePage::setSplitterSizes(const QList<int>& sizes)
{
    m_splitter->setSizes(sizes);
    m_splitterSizes = sizes;
}

bool XTablePage::isModified() const { return m_modified || m_undoableActions.isModified(); }

void XTablePage::updateTabColor()
{
    if (m_owner)
        m_owner->setTabTextColor(tabIndex(), isModified() ? Qt::red : Qt::black);
}

int XTablePage::tabIndex() const { return m_owner ? m_owner->tabWidget()->indexOf(m_tab.get()) : -1; }

void XTablePage::setPageName(const QString& name)
{
    m_pageName = name;
    const int index = tabIndex();
    if (index != -1)
        m_owner->tabWidget()->setTabText(index, name);
}

void XTablePage::setFileName(const QString& name)
{
    const xstd::XFileName file(utf8(name));
    m_fileName = QString::fromStdString(file.absolute());
    m_copiedFrom.clear();
}

void XTablePage::setCopiedFrom(const QString& name)
{
    m_copiedFrom = name; // first: the name may be m_fileName itself
    m_fileName.clear();
}

bool XTablePage::changedOnDisk() const
{
    if (m_fileName.isEmpty())
        return false;
    return xstd::XFileStamp::of(utf8(m_fileName)) != m_fileStamp;
}

QString XTablePage::suggestedFileName() const
{
    if (!m_fileName.isEmpty())
        return QString::fromStdString(xstd::XFileName(utf8(m_fileName)).name(true));
    if (!m_copiedFrom.isEmpty())
        return QString::fromStdString(xstd::XFileName(utf8(m_copiedFrom)).name(true));
    if (!m_cacheFileName.isEmpty())
        return QString::fromStdString(xstd::XFileName(utf8(m_cacheFileName)).name(true));
    const xstd::XFileName page(utf8(m_pageName));
    return QString::fromStdString(page.changeExt(".norik").name(true));
}

huge::XCellExtend* XTablePage::currentCellExtend() const
{
    const QModelIndex current = m_tableView->currentIndex();
    if (!current.isValid())
        return nullptr;
    huge::XCell* cell = m_model->table()->getCell(current.row(), current.column());
    return cell ? cell->extend() : nullptr;
}

std::vector<std::vector<uint8_t>> XTablePage::documentPieces(std::vector<std::vector<uint8_t>> cells) const
{
    std::vector<uint8_t> headers = m_tableView->saveHeaderSizes();
    const auto prefix = [](size_t size) {
        const std::string length = huge::XDocumentForm::lengthPrefix(size);
        return std::vector<uint8_t>(length.begin(), length.end());
    };
    size_t size = 0;
    for (const std::vector<uint8_t>& piece : cells)
        size += piece.size();
    std::vector<std::vector<uint8_t>> pieces;
    pieces.reserve(cells.size() + 3);
    pieces.push_back(prefix(size));
    for (std::vector<uint8_t>& piece : cells)
        pieces.push_back(std::move(piece));
    pieces.push_back(prefix(headers.size()));
    pieces.push_back(std::move(headers));
    return pieces;
}

bool XTablePage::save(const QString& name)
{
    if (!writeFile(name, false))
        return false;
    m_fileStamp = xstd::XFileStamp::of(utf8(name));
    m_undoableActions.save();
    if (m_owner)
        m_owner->logText("\n文件保存成功, 保存到：" + utf8(name));
    return true;
}

bool XTablePage::writeFile(const QString& name, bool refuseLink)
{
    return writeForm(name, refuseLink, [this] {
        std::vector<std::vector<uint8_t>> form;
        form.push_back(m_table.toVector());
        return form;
    });
}

bool XTablePage::writeForm(const QString& name, bool refuseLink,
                           const std::function<std::vector<std::vector<uint8_t>>()>& form)
{
    try {
        // Both blocks before the file is touched: a table that cannot be
        // written leaves the old document as it was.
        const std::vector<std::vector<uint8_t>> pieces = documentPieces(form());
        const std::string why = xstd::XFile::replaceWhole(utf8(name), pieces, refuseLink);
        if (!why.empty())
            throw std::runtime_error("write to " + utf8(name) + " failed: " + why);
    } catch (const std::exception& e) {
        m_lastError = QString::fromStdString(xstd::shownReport(e));
        // The reason alone (a cycle report) would not say that nothing was saved.
        if (m_owner)
            m_owner->logError("\n文件保存失败：" + xstd::escapeHtml(utf8(name)) + "\n" +
                            xstd::escapeHtml(xstd::shownReport(e)));
        return false;
    }
    m_lastError.clear();
    return true;
}

bool XTablePage::open(const QString& name)
{
    // Taken before the read: a write meanwhile shows as a change later.
    const xstd::XFileStamp stamp = xstd::XFileStamp::of(utf8(name));
    const bool read = readFile(name);
    // The grid starts over at A1, whose script the formula bar then shows.
    // Making it current (the read reset the model, so it changes) already
    // began the edit there: the bar is not filled and coloured twice, which
    // for a text of a million characters took as long as calculating it.
    m_tableView->setCurrentIndex(m_model->index(0, 0));
    followCell(m_model->index(0, 0), false);
    if (!read) {
        // Name the file as well as the damage: the user may open several.
        if (m_owner)
            m_owner->logError("\n文件打开失败：" + xstd::escapeHtml(utf8(name)) + "\n" +
                            xstd::escapeHtml(utf8(m_lastError)));
        return false;
    }
    m_fileStamp = stamp;
    m_lastError.clear();
    m_undoableActions.save();
    if (m_owner)
        m_owner->logText("\n文件打开成功：" + utf8(name));
    return true;
}

// Empties the table and reads the file into it as one reset of the model;
// false with lastError set when it cannot be read or is damaged.
bool XTablePage::readFile(const QString& name)
{
    // The cache writes pass the page by while its cells are half read.
    struct Replacing
    {
        XPageCacheMark& mark;
        explicit Replacing(XPageCacheMark& m) : mark(m) { mark.setReplacing(true); }
        ~Replacing() { mark.setReplacing(false); }
    } replacing(m_cacheMark);
    std::vector<uint8_t> headers;
    std::string headersDamage;
    {
        const XCellTableModel::Reset reset(*m_model);
        m_table.clear();
        m_undoableActions.clear();
        // Only a regular file is read: a pipe or a device named in a list or
        // chosen by mistake would block the window or never end.
        xstd::XFile file(utf8(name));
        try {
            file.openRegular();
        } catch (const std::exception& e) {
            const auto* system = dynamic_cast<const std::system_error*>(&e);
            m_lastError = QString::fromStdString(system ? system->code().message() : std::string(e.what()));
            return false;
        }
        try {
            errno = 0;
            const xstd::XString bytes = file.readAll();
            if (int64_t(bytes.size()) < file.size())
                throw std::runtime_error("read of " + utf8(name) + " failed: " +
                                         (errno ? std::strerror(errno) : "the file became shorter while it was read"));
            huge::XDocumentForm::Blocks blocks =
                huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            XCalcState::Scope calculating(&m_table);
            readTable(blocks.table);
            headers = std::move(blocks.headers);
            headersDamage = std::move(blocks.headersDamage);
        } catch (const std::exception& e) {
            m_lastError = QString::fromStdString(xstd::shownReport(e));
            return false;
        }
    }
    // After the reset, which gives every row and column the default size.
    // A file without its second block keeps those, and so does one whose
    // block is damaged: the sizes are read whole before any applies, and a
    // table read whole is the user's work, which the sizes must not cost.
    // The log says so, as it names the cells that lost their styles.
    try {
        if (headersDamage.empty() && !headers.empty())
            m_tableView->restoreHeaderSizes(headers);
    } catch (const std::exception& e) {
        headersDamage = xstd::shownReport(e);
    }
    if (!headersDamage.empty() && m_owner)
        m_owner->logError("\n" + xstd::escapeHtml("column widths and row heights failed to load: " + headersDamage +
                                                   ": the columns and rows have the default sizes"));
    return true;
}

// A document whose table was read whole opens even when some of its
// formulas fail (a division by zero, an edit that closed a cycle): the page
// had them when it was saved, the cells show their errors and the log names
// them. Refusing it would leave the user no way to open their own work.
// Only a table form the engine refuses (it then stores no cell) is damage.
// A stop is never damage: the engine reports one only after it has read the
// whole form (a page of no cell included), and a file taken for damaged
// would be left behind while the page caches into another.
void XTablePage::readTable(const std::vector<uint8_t>& block)
{
    try {
        m_table.fromVector(block, 4);
    } catch (const std::exception& e) {
        bool read = xstd::XCancel::isCancellation(e);
        m_table.visitCells(m_table.mainRect(), [&read](huge::XCell*) { read = true; });
        if (!read)
            throw;
        if (m_owner)
            m_owner->logError("\n" + xstd::escapeHtml(xstd::shownReport(e)));
    }
}

void XTablePage::showHint(QWidget*, const std::string& word)
{
    KeyWordItem* item = m_owner && m_owner->keyWordHint() ? m_owner->keyWordHint()->findKeyword(word) : nullptr;
    // The name under the caret may be any word of the script, a long one too:
    // the one-line label shows its start.
    if (!item)
        m_lhintInfo->setText(QString::fromStdString(xstd::shownText(word)));
    else
        m_lhintInfo->setText(item->description.isEmpty() ? item->showText : item->description);
}

namespace {

// The tool panel follows the current cell of the page the user sees only.
void showStyleTools(XTablePage* page, huge::XCell* cell)
{
    if (page->owner() && page->owner()->currentPage() == page)
        page->owner()->updateStyleTools(cell ? cell->extend() : nullptr);
}

} // namespace

// Every step refreshes the same things, a failing one too (it stays on the
// stack and may have changed cells): the page is changed, and the formula
// bar, the value browser and the tool panel show the current cell as it now
// is. The action tells the cache which rows it changed, unless a shared
// script took a new text on the way (a formula committed as written
// otherwise): every cell holding it then reads so, wherever it stands.
void XTablePage::onUndoableAction(xstd::XUndoableActions& stack, xstd::XUndoableAction* action,
                                  xstd::XUndoableActionType)
{
    XPageCacheMark::RowSpans rows;
    const uint64_t retexts = m_table.scriptPool().retexts();
    const bool known = retexts == m_toldRetexts && XPageCacheMark::rowsChangedBy(action, rows);
    m_toldRetexts = retexts;
    m_cacheMark.edited(known ? &rows : nullptr);
    if (m_owner) {
        if (m_owner->undoButton())
            m_owner->undoButton()->setEnabled(stack.canUndo());
        if (m_owner->redoButton())
            m_owner->redoButton()->setEnabled(stack.canRedo());
        m_owner->updateCurrentTabColor();
    }
    const QModelIndex current = m_tableView->currentIndex();
    if (current.isValid())
        followCell(current, false);
}

// The edit begins afresh at the cell: a step may have moved another cell
// under the current position (an inserted row) or changed this one, and
// the bar's text is what the next commit stores, measured against the text
// the edit began with. An edit already on the cell whose bar holds the
// cell's text is left as it is (the focus, the caret and the marked
// references of a refused text the user is mending stay).
void XTablePage::followCell(const QModelIndex& current, bool moved)
{
    huge::XCell* cell = m_table.getCell(current.row(), current.column());
    const QString script = cell ? QString::fromStdString(cell->scriptText(true)) : QString();
    if (moved || m_cellEditor.row != current.row() || m_cellEditor.col != current.column() ||
        m_teCellScript->script() != script)
        m_cellEditor.beginEdit(current.row(), current.column(), script);
    else
        m_cellEditor.originalText = m_cellEditor.currentText = script;
    showCurrentValue();
    showStyleTools(this, cell);
}

void XTablePage::showCurrentValue()
{
    const QModelIndex current = m_tableView->currentIndex();
    const huge::XCell* cell = current.isValid() ? m_table.getCell(current.row(), current.column()) : nullptr;
    static const xstd::XString none;
    const xstd::XString& value = cell ? XCellTableModel::shownValue(*cell) : none;
    if (value == m_shownValue)
        return;
    m_shownValue = value;
    m_tbCellValue->setValue(QString::fromUtf8(value.data(), static_cast<int>(value.size())));
}

// The edit follows the current cell: its script into the formula bar, its
// value into the value browser.
void XTablePage::currentChanged(const QModelIndex& current, const QModelIndex&)
{
    followCell(current, true);
}

void XTablePage::selectionChanged(const QItemSelection&, const QItemSelection&)
{
    m_lrangeName->setText(selectionRangeName(true));
}
