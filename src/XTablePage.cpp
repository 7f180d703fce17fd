// Construction, wiring and teardown of a page, and the name of its selection.

#include "XTablePage.h"

#include <QFile>
#include <QFrame>
#include <QSaveFile>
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

#include "KeyWordHint.h"
#include "KeyWordModel.h"
#include "XCalcCellExtend.h"
#include "XCalcState.h"
#include "XCell.h"
#include "XFileName.h"
#include "XException.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCommonToolButton.h"
#include "norik.h"

namespace {

// Keeps the policy's height-for-width setting, as a widget's default has it.
void setPolicy(QWidget* w, QSizePolicy::Policy h, QSizePolicy::Policy v, int hStretch = 0, int vStretch = 0)
{
    QSizePolicy p = w->sizePolicy();
    p.setHorizontalPolicy(h);
    p.setVerticalPolicy(v);
    p.setHorizontalStretch(hStretch);
    p.setVerticalStretch(vStretch);
    w->setSizePolicy(p);
}

QFrame* plainFrame(QWidget* parent, const char* name, QFrame::Shape shape = QFrame::NoFrame,
                   QFrame::Shadow shadow = QFrame::Plain)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

QFont sizedFont(const char* family, int points, bool bold = false)
{
    QFont f;
    f.setFamily(QString::fromUtf8(family));
    f.setPointSize(points);
    if (bold) {
        f.setBold(true);
        f.setWeight(75);
    }
    return f;
}

} // namespace

XTablePage::XTablePage(norik* owner_, const QString& pageName_)
    : QObject(nullptr), owner(owner_), pageName(pageName_), table(xstd::XRect(0, 0, 1024, 256), 4),
      undoableActions(50)
{
    setupUi();
    splitter->setSizes({1000, 9000});
    model = new XCellTableModel(&table, this);
    tableView->setModel(model);
    tableView->cellEditor = &cellEditor;
    tableView->setUndoableActions(&undoableActions);
    model->table()->setExtend(new XCalcCellExtend(tableView->font()));
    if (owner)
        cellEditor.setKeyWordHint(owner->keyWordHint);
    cellEditor.setMainEditor(teCellScript);
    cellEditor.checkScriptHandler = [this](const std::string& text, int row, int col) {
        if (owner)
            owner->checkScript(text, row, static_cast<short>(col));
    };
    cellEditor.tableView = tableView;
    cellEditor.hintHandler = [this](XCellScriptEditor* editor, const std::string& word) { showHint(editor, word); };
    teCellScript->initFormats(teCellScript->font());
    undoListener = [this](xstd::XUndoableActions& stack, xstd::XUndoableAction* action,
                          xstd::XUndoableActionType type) { onUndoableAction(stack, action, type); };
    undoableActions.listeners().insert(&undoListener);
    undoListener(undoableActions, nullptr, static_cast<xstd::XUndoableActionType>(0));
    QItemSelectionModel* sel = tableView->selectionModel();
    connect(sel, SIGNAL(currentChanged(const QModelIndex&, const QModelIndex&)), this,
            SLOT(currentChanged(const QModelIndex&, const QModelIndex&)));
    connect(sel, SIGNAL(selectionChanged(const QItemSelection&, const QItemSelection&)), this,
            SLOT(selectionChanged(const QItemSelection&, const QItemSelection&)));
    initScriptTools();
    tableView->setFocus();
}

XTablePage::~XTablePage()
{
    if (tableView)
        tableView->cellEditor = nullptr;
    cellEditor.detachEditor(teCellScript);
    // The stack outlives the grid's registration only by this line: the
    // page's own listener goes first so no step reaches a dead page.
    undoableActions.listeners().erase(&undoListener);
    delete model;
    model = nullptr;
    delete tab;
    tab = nullptr;
}

QWidget* XTablePage::setupUi()
{
    const QFont lightFont(QString::fromUtf8("微软雅黑 Light"));
    const QFont scriptFont = sizedFont("Courier New", 11);

    tab = new QWidget();
    tab->setObjectName("tab");
    auto* gridLayout2 = new QGridLayout(tab);
    gridLayout2->setObjectName("gridLayout_2");
    gridLayout2->setSpacing(0);
    gridLayout2->setContentsMargins(0, 0, 0, 0);

    splitter = new QSplitter(tab);
    splitter->setObjectName("splitter");
    splitter->setOrientation(Qt::Vertical);

    QFrame* frameScript = plainFrame(splitter, "frameScript");
    setPolicy(frameScript, QSizePolicy::Expanding, QSizePolicy::Minimum, 0, 1);
    frameScript->setMinimumSize(0, 60);
    frameScript->setMaximumSize(16777215, 16777215);
    frameScript->setBaseSize(0, 40);
    auto* gridLayout8 = new QGridLayout(frameScript);
    gridLayout8->setObjectName("gridLayout_8");
    gridLayout8->setSpacing(0);
    gridLayout8->setContentsMargins(0, 0, 0, 0);
    gridLayout8->setSizeConstraint(QLayout::SetDefaultConstraint);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(0);

    QFrame* frameCellName = plainFrame(frameScript, "frameCellName");
    setPolicy(frameCellName, QSizePolicy::Fixed, QSizePolicy::Expanding);
    frameCellName->setFont(lightFont);
    frameCellName->setStyleSheet("QFrame{background:white;}");
    auto* gridLayout5 = new QGridLayout(frameCellName);
    gridLayout5->setObjectName("gridLayout_5");
    gridLayout5->setSpacing(0);
    gridLayout5->setContentsMargins(10, 0, 10, 0);
    auto* label = new QLabel(frameCellName);
    label->setObjectName("label");
    setPolicy(label, QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setFont(sizedFont("微软雅黑 Light", 10));
    gridLayout5->addWidget(label, 0, 0, 1, 1);
    lrangeName = new QLabel(frameCellName);
    lrangeName->setObjectName("lrangeName");
    setPolicy(lrangeName, QSizePolicy::Fixed, QSizePolicy::Preferred);
    lrangeName->setMinimumSize(40, 0);
    lrangeName->setMaximumSize(60, 16777215);
    lrangeName->setFont(sizedFont("微软雅黑", 10, true));
    QPalette redText = lrangeName->palette();
    redText.setColor(QPalette::WindowText, Qt::red);
    lrangeName->setPalette(redText);
    gridLayout5->addWidget(lrangeName, 0, 1, 1, 1);
    horizontalLayout->addWidget(frameCellName);

    QFrame* frameScriptRight = plainFrame(frameScript, "frameScriptRight");
    setPolicy(frameScriptRight, QSizePolicy::Ignored, QSizePolicy::Preferred);
    frameScriptRight->setStyleSheet("QFrame{background:white;}");
    auto* verticalLayout2 = new QVBoxLayout(frameScriptRight);
    verticalLayout2->setObjectName("verticalLayout_2");
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);

    QFrame* frame2 = plainFrame(frameScriptRight, "frame_2", QFrame::StyledPanel, QFrame::Raised);
    setPolicy(frame2, QSizePolicy::Preferred, QSizePolicy::Fixed);
    frame2->setMinimumSize(28, 0);
    frame2->setMaximumSize(16777215, 28);
    auto* horizontalLayout2 = new QHBoxLayout(frame2);
    horizontalLayout2->setObjectName("horizontalLayout_2");
    horizontalLayout2->setSpacing(0);
    horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    frameScriptTools = plainFrame(frame2, "frameScriptTools");
    setPolicy(frameScriptTools, QSizePolicy::Maximum, QSizePolicy::Fixed);
    frameScriptTools->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    frameScriptTools->setMinimumSize(0, 28);
    frameScriptTools->setMaximumSize(16777215, 28);
    frameScriptTools->setStyleSheet("QFrame{background:white;}");
    horizontalLayout2->addWidget(frameScriptTools);
    lhintInfo = new QLabel(frame2);
    lhintInfo->setObjectName("lhintInfo");
    setPolicy(lhintInfo, QSizePolicy::Preferred, QSizePolicy::Fixed);
    lhintInfo->setMinimumSize(0, 28);
    lhintInfo->setMaximumSize(16777215, 28);
    lhintInfo->setFont(sizedFont("Courier New", 9));
    // Hints are words of the script's own keyword list, shown as they are.
    lhintInfo->setTextFormat(Qt::PlainText);
    QPalette purple = lhintInfo->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128, 255));
    lhintInfo->setPalette(purple);
    horizontalLayout2->addWidget(lhintInfo);
    verticalLayout2->addWidget(frame2);

    auto* splitter3 = new QSplitter(frameScriptRight);
    splitter3->setObjectName("splitter_3");
    splitter3->setOrientation(Qt::Horizontal);
    splitter3->setHandleWidth(3);
    teCellScript = new XCellScriptEditor(splitter3);
    teCellScript->setObjectName("teCellScript");
    setPolicy(teCellScript, QSizePolicy::Expanding, QSizePolicy::Ignored, 70, 0);
    teCellScript->setFont(scriptFont);
    teCellScript->setFrameShape(QFrame::Panel);
    teCellScript->setFrameShadow(QFrame::Plain);
    teCellScript->setLineWrapMode(QTextEdit::NoWrap);
    splitter3->addWidget(teCellScript);
    tbCellValue = new QTextBrowser(splitter3);
    tbCellValue->setObjectName("tbCellValue");
    setPolicy(tbCellValue, QSizePolicy::Expanding, QSizePolicy::Expanding, 30, 0);
    tbCellValue->setFont(scriptFont);
    tbCellValue->setFrameShape(QFrame::Panel);
    tbCellValue->setFrameShadow(QFrame::Plain);
    tbCellValue->setStyleSheet("\n\t\tQTextEdit{border:1px solid rgb(230,230,230);}\n"
                               "\t\tQTextEdit:!focus{background-color:rgb(250,250,250);}\n"
                               "\t\tQTextEdit:focus{background-color:rgb(255,255,255);}\n\t");
    splitter3->addWidget(tbCellValue);
    verticalLayout2->addWidget(splitter3);
    horizontalLayout->addWidget(frameScriptRight);
    gridLayout8->addLayout(horizontalLayout, 0, 0, 1, 1);
    splitter->addWidget(frameScript);

    tableView = new XCellTableView(splitter);
    tableView->setObjectName("tableView");
    setPolicy(tableView, QSizePolicy::Expanding, QSizePolicy::Maximum, 0, 1);
    tableView->setFont(sizedFont("Courier New", 10));
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setFrameShadow(QFrame::Plain);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tableView->setShowGrid(false);
    splitter->addWidget(tableView);
    gridLayout2->addWidget(splitter, 0, 0, 1, 1);
    return tab;
}

void XTablePage::initScriptTools()
{
    frameScriptTools->blockSignals(true);
    frameScriptTools->setStyleSheet("QFrame{background:white;}");
    auto* layout = new QHBoxLayout(frameScriptTools);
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
        {"(Esc)", "取消(Esc)", "./icons/cancel.png", [this](QObject*) { cellEditor.cancel(); }},
        {"(Ctrl+S)", "确认(Ctrl+S)", "./icons/ok.png", [this](QObject*) { cellEditor.commit(); }},
    };
    for (const Tool& t : tools) {
        auto* b = new XCommonToolButton(t.handler, QIcon(QPixmap(t.icon)), QString::fromUtf8(t.text),
                                        QString::fromUtf8(t.tip), Qt::ToolButtonTextBesideIcon, frameScriptTools);
        b->blockSignals(true);
        b->setIconSize(QSize(24, 24));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(b, 0, Qt::Alignment());
        b->blockSignals(false);
    }
    layout->blockSignals(false);
    frameScriptTools->blockSignals(false);
}

QString XTablePage::rangeName(int top, int left, int bottom, int right)
{
    const xstd::XString first = huge::XCellRef(top, left).toString(false);
    if (top == bottom && left == right)
        return QString::fromLocal8Bit(first.c_str());
    const xstd::XString last = huge::XCellRef(bottom, right).toString(false);
    return QString::fromLocal8Bit((first + ":" + last).c_str());
}

QString XTablePage::selectionRangeName(bool lastOnly) const
{
    const QItemSelection selection = tableView->selectionModel()->selection();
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

bool XTablePage::isModified() const { return modified || undoableActions.isModified(); }

void XTablePage::updateTabColor()
{
    if (owner)
        owner->setTabTextColor(tabIndex(), isModified() ? Qt::red : Qt::black);
}

int XTablePage::tabIndex() const { return owner ? owner->tabWidget()->indexOf(tab) : -1; }

void XTablePage::setPageName(const QString& name)
{
    pageName = name;
    const int index = tabIndex();
    if (index != -1)
        owner->tabWidget()->setTabText(index, name);
}

void XTablePage::setFileName(const QString& name)
{
    const xstd::XFileName file(name.toUtf8().toStdString());
    fileName = QString::fromStdString(file.absolute());
}

QString XTablePage::suggestedFileName() const
{
    if (!fileName.isEmpty())
        return QString::fromStdString(xstd::XFileName(fileName.toUtf8().toStdString()).name(true));
    if (!cacheFileName.isEmpty())
        return QString::fromStdString(xstd::XFileName(cacheFileName.toUtf8().toStdString()).name(true));
    const xstd::XFileName page(pageName.toUtf8().toStdString());
    return QString::fromStdString(page.changeExt(".norik").name(true));
}

huge::XCellExtend* XTablePage::currentCellExtend() const
{
    const QModelIndex current = tableView->currentIndex();
    if (!current.isValid())
        return nullptr;
    huge::XCell* cell = model->table()->getCell(current.row(), current.column());
    return cell ? cell->extend() : nullptr;
}

namespace {

// Writes the block after its length as four little-endian bytes; a short
// write fails the save.
void writeBlock(QSaveFile& file, const std::vector<uint8_t>& block)
{
    if (block.size() >= 0x80000000u)
        throw std::runtime_error("document block of 2 GiB or more");
    const uint32_t n = static_cast<uint32_t>(block.size());
    const char len[4] = {char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char((n >> 24) & 0xff)};
    const auto size = static_cast<qint64>(block.size());
    if (file.write(len, 4) != 4 || file.write(reinterpret_cast<const char*>(block.data()), size) != size)
        throw std::runtime_error("write to " + file.fileName().toUtf8().toStdString() +
                                 " failed: " + file.errorString().toUtf8().toStdString());
}

// Reads a length and that many bytes, straight into the block. The file
// ending where a length would start is a missing block (empty); a length
// cut short, a negative length or one past the end of the file is damage,
// found before anything is allocated for it.
std::vector<uint8_t> readBlock(QFile& file)
{
    unsigned char len[4] = {0, 0, 0, 0};
    const qint64 lenBytes = file.read(reinterpret_cast<char*>(len), 4);
    if (lenBytes <= 0)
        return {};
    if (lenBytes != 4)
        throw std::runtime_error("damaged document: it ends inside a block length");
    const int32_t n = static_cast<int32_t>(uint32_t(len[0]) | uint32_t(len[1]) << 8 | uint32_t(len[2]) << 16 |
                                           uint32_t(len[3]) << 24);
    if (n < 0)
        throw std::runtime_error("damaged document: a block length of " + std::to_string(n) + " bytes");
    const qint64 left = file.size() - file.pos();
    if (n > left)
        throw std::runtime_error("damaged document: a block of " + std::to_string(n) + " bytes, but only " +
                                 std::to_string(std::max<qint64>(0, left)) + " bytes follow");
    std::vector<uint8_t> block(static_cast<size_t>(n));
    if (n > 0 && file.read(reinterpret_cast<char*>(block.data()), n) != n)
        throw std::runtime_error("read of " + file.fileName().toUtf8().toStdString() + " failed: " +
                                 file.errorString().toUtf8().toStdString());
    return block;
}

} // namespace

bool XTablePage::save(const QString& name)
{
    try {
        // Both blocks before the file is touched: a table that cannot be
        // written (a reference cycle) leaves the old document as it was.
        const std::vector<uint8_t> cells = table.toVector();
        const std::vector<uint8_t> headers = tableView->saveHeaderSizes();
        QSaveFile file(name);
        // Unbuffered: a buffered write that fails (a full disk) is found only
        // when the buffer is flushed inside commit, and commit then still
        // puts the cut-short file in place of the document.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            lastError = file.errorString();
            if (owner)
                owner->logError("\n无法写入文件： " + xstd::escapeHtml(name.toUtf8().toStdString()) + "\n" +
                                xstd::escapeHtml(lastError.toUtf8().toStdString()));
            return false;
        }
        writeBlock(file, cells);
        writeBlock(file, headers);
        if (!file.commit())
            throw std::runtime_error("write to " + name.toUtf8().toStdString() + " failed: " +
                                     file.errorString().toUtf8().toStdString());
    } catch (const std::exception& e) {
        lastError = QString::fromUtf8(e.what());
        // The reason alone (a cycle report) would not say that nothing was saved.
        if (owner)
            owner->logError("\n文件保存失败：" + xstd::escapeHtml(name.toUtf8().toStdString()) + "\n" +
                            xstd::escapeHtml(e.what()));
        return false;
    }
    lastError.clear();
    undoableActions.save();
    if (owner)
        owner->logText("\n文件保存成功, 保存到：" + name.toUtf8().toStdString());
    return true;
}

bool XTablePage::open(const QString& name)
{
    table.clear();
    undoableActions.clear();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = file.errorString();
        if (owner)
            owner->logError("\n文件打开失败：" + xstd::escapeHtml(name.toUtf8().toStdString()) + "\n" +
                            xstd::escapeHtml(lastError.toUtf8().toStdString()));
        return false;
    }
    try {
        {
            XCalcState::Scope calculating;
            readTable(readBlock(file));
        }
        const std::vector<uint8_t> headers = readBlock(file);
        // A file without its second block keeps the grid's sizes.
        if (!headers.empty())
            tableView->restoreHeaderSizes(headers);
    } catch (const std::exception& e) {
        lastError = QString::fromUtf8(e.what());
        tableView->viewport()->update();
        // Name the file as well as the damage: the user may open several.
        if (owner)
            owner->logError("\n文件打开失败：" + xstd::escapeHtml(name.toUtf8().toStdString()) + "\n" +
                            xstd::escapeHtml(e.what()));
        return false;
    }
    lastError.clear();
    tableView->viewport()->update();
    undoableActions.save();
    if (owner)
        owner->logText("\n文件打开成功：" + name.toUtf8().toStdString());
    return true;
}

// A document whose table was read whole opens even when some of its
// formulas fail (a division by zero, an edit that closed a cycle): the page
// had them when it was saved, the cells show their errors and the log names
// them. Refusing it would leave the user no way to open their own work.
// Only a table form the engine refuses (it then stores no cell) is damage.
void XTablePage::readTable(const std::vector<uint8_t>& block)
{
    try {
        table.fromVector(block, 4);
    } catch (const std::exception& e) {
        bool read = false;
        table.visitCells(table.mainRect(), [&read](huge::XCell*) { read = true; });
        if (!read)
            throw;
        if (owner)
            owner->logError("\n" + xstd::escapeHtml(e.what()));
    }
}

void XTablePage::showHint(QWidget*, const std::string& word)
{
    KeyWordItem* item = owner && owner->keyWordHint ? owner->keyWordHint->findKeyword(word) : nullptr;
    if (!item)
        lhintInfo->setText(QString::fromStdString(word));
    else
        lhintInfo->setText(item->description.isEmpty() ? item->showText : item->description);
}

namespace {

// The tool panel follows the current cell of the page the user sees only.
void showStyleTools(XTablePage* page, huge::XCell* cell)
{
    if (page->owner && page->owner->currentPage() == page)
        page->owner->updateStyleTools(cell ? cell->extend() : nullptr);
}

} // namespace

// Every step refreshes the same things; the action and its kind are not read.
void XTablePage::onUndoableAction(xstd::XUndoableActions& stack, xstd::XUndoableAction*, xstd::XUndoableActionType)
{
    if (owner) {
        if (owner->undoButton)
            owner->undoButton->setEnabled(stack.canUndo());
        if (owner->redoButton)
            owner->redoButton->setEnabled(stack.canRedo());
        owner->updateCurrentTabColor();
    }
    const QModelIndex current = tableView->currentIndex();
    if (!current.isValid())
        return;
    huge::XCell* cell = model->table()->getCell(current.row(), current.column());
    teCellScript->setText(cell ? QString::fromStdString(cell->scriptText(true)) : QString());
    showStyleTools(this, cell);
}

// The edit follows the current cell: its script into the formula bar, its
// value into the value browser.
void XTablePage::currentChanged(const QModelIndex& current, const QModelIndex&)
{
    huge::XCell* cell = model->table()->getCell(current.row(), current.column());
    if (cell) {
        cellEditor.beginEdit(current.row(), current.column(), QString::fromStdString(cell->scriptText(true)));
        tbCellValue->setText(QString::fromStdString(cell->valueText()));
    } else {
        cellEditor.beginEdit(current.row(), current.column(), QString());
        tbCellValue->setText(QString());
    }
    showStyleTools(this, cell);
}

void XTablePage::selectionChanged(const QItemSelection&, const QItemSelection&)
{
    lrangeName->setText(selectionRangeName(true));
}
