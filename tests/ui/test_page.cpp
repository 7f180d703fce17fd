// A page: the name of the grid's selection in script reference notation,
// shown in the range-name label; the value browser beside the formula bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <vector>
#include <memory>

#include "XCell.h"
#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XTablePage.h"
#include "XUndoableAction.h"
#include "ui_test_util.h"

namespace {

// A rectangle of cells counted from 1, as a user reads them off the headers.
struct Rect
{
    int top, left, bottom, right;
};

} // namespace

TEST(PageSelection, NamesTheRangesInSelectionOrder)
{
    struct Case
    {
        std::vector<Rect> ranges; // selected one after another
        const char* last;
        const char* all;
    } cases[] = {
        {{}, "", ""},
        {{{1, 1, 1, 1}}, "A1", "A1"},
        {{{10, 28, 10, 28}}, "AB10", "AB10"},
        {{{2, 2, 5, 4}}, "B2:D5", "B2:D5"},
        {{{3, 1, 3, 4}}, "A3:D3", "A3:D3"},
        {{{1, 2, 4, 2}}, "B1:B4", "B1:B4"},
        {{{2, 2, 5, 4}, {7, 3, 7, 3}}, "C7", "B2:D5,C7"},
        {{{1, 1, 1, 1}, {1, 2, 1, 2}, {1, 3, 1, 3}}, "C1", "A1,B1,C1"},
        // Columns past Z and Z itself: bijective base 26.
        {{{1, 26, 1, 26}, {1, 27, 2, 52}}, "AA1:AZ2", "Z1,AA1:AZ2"},
    };
    for (const Case& c : cases) {
        XTablePage page(nullptr, "page1");
        QItemSelectionModel* sel = page.tableView()->selectionModel();
        sel->clear();
        for (const Rect& r : c.ranges) {
            const QItemSelection range(page.model()->index(r.top - 1, r.left - 1),
                                       page.model()->index(r.bottom - 1, r.right - 1));
            sel->select(range, QItemSelectionModel::Select);
        }
        EXPECT_EQ(page.selectionRangeName(true).toStdString(), c.last) << c.all;
        EXPECT_EQ(page.selectionRangeName(false).toStdString(), c.all);
        // The label follows every change of the selection with the last range.
        EXPECT_EQ(page.lrangeName()->text().toStdString(), c.last) << c.all;
    }
}

// The window's page set: tabs and the page list change together, and the
// lookups reach the page of the current tab even when tabs are not in
// creation order.
TEST(PageSet, AddRemoveAndLookupsFollowTheTabs)
{
    WindowFixture f;
    QTabWidget* tabs = f.window->tabWidget();
    ASSERT_EQ(tabs->count(), 1); // start-up without a cache opens one page
    EXPECT_EQ(tabs->tabText(0), "page1");
    EXPECT_EQ(f.window->addPage(5, "x"), nullptr);
    EXPECT_EQ(f.window->addPage(-1, "x"), nullptr);
    f.window->newPage(0); // before page1, so tab order differs from creation order
    f.window->newPage(7); // clamped: becomes the last tab
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "page2");
    EXPECT_EQ(tabs->tabText(1), "page1");
    EXPECT_EQ(tabs->tabText(2), "page3");
    EXPECT_EQ(tabs->currentIndex(), 2);
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        XTablePage* page = f.window->currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->pageName(), tabs->tabText(i));
        EXPECT_EQ(f.window->currentTableView(), page->tableView());
        EXPECT_EQ(f.window->currentUndoableActions(), &page->undoableActions());
        EXPECT_FALSE(page->undoableActions().isModified()); // a new page starts clean
    }
    f.window->removePage(0); // page2, the second page created
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_EQ(f.window->pages().size(), 2u);
    EXPECT_EQ(f.window->pages()[0]->pageName(), "page1");
    EXPECT_EQ(f.window->pages()[1]->pageName(), "page3");
    f.window->removePage(2); // out of range: ignored
    EXPECT_EQ(tabs->count(), 2);
    f.window->closeAllPages();
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_TRUE(f.window->pages().empty());
    EXPECT_EQ(f.window->currentTableView(), nullptr);
}

// The confirm button commits the formula bar's text to the current cell as
// one undoable step; the cancel button restores the text the edit began with.
TEST(PageSet, ScriptToolButtonsCommitAndCancel)
{
    XTablePage page(nullptr, "page1");
    page.tab()->resize(640, 480);
    page.tab()->show();
    page.tableView()->setCurrentIndex(page.model()->index(0, 0));
    QApplication::processEvents();
    const QList<QToolButton*> buttons = page.frameScriptTools()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "(Esc)");
    EXPECT_EQ(buttons[1]->text(), "(Ctrl+S)");

    page.cellEditor().beginEdit(0, 0, "");
    page.teCellScript()->setPlainText("1+2");
    buttons[0]->click();
    EXPECT_EQ(page.teCellScript()->toPlainText(), "");
    EXPECT_FALSE(page.undoableActions().canUndo());

    page.cellEditor().beginEdit(0, 0, "");
    page.teCellScript()->setPlainText("1+2");
    buttons[1]->click();
    QApplication::processEvents();
    EXPECT_TRUE(page.undoableActions().canUndo());
    EXPECT_EQ(page.model()->data(page.model()->index(0, 0), Qt::DisplayRole).toString(), "3");
}

// The tab turns red with an edit and black again when undo reaches the save
// marker; the formula bar and the value browser follow the current cell.
TEST(PageState, TabColourAndFormulaBarFollowTheUndoStack)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    ASSERT_NE(page, nullptr);
    QTabBar* bar = f.window->tabWidget()->tabBar();
    page->tableView()->setCurrentIndex(page->model()->index(0, 0));
    page->tableView()->pushSetTextAction(0, 0, "2 ** 10", false);
    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(bar->tabTextColor(0), QColor(Qt::red));
    EXPECT_EQ(page->teCellScript()->toPlainText(), "2 ** 10");
    page->tableView()->setCurrentIndex(page->model()->index(1, 1));
    page->tableView()->setCurrentIndex(page->model()->index(0, 0));
    EXPECT_EQ(page->tbCellValue()->toPlainText(), "1024");
    page->undoableActions().undo_();
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(bar->tabTextColor(0), QColor(Qt::black));
    EXPECT_EQ(page->teCellScript()->toPlainText(), "");
    page->setModified(true); // restored from the cache: stays red until saved
    page->undoableActions().redo_();
    page->undoableActions().undo_();
    EXPECT_EQ(bar->tabTextColor(0), QColor(Qt::red));
}

// The value browser shows the current cell's value after every step, not
// only when another cell becomes current: an edit of the cell, an edit of a
// cell it reads, a refused edit (with what it left), undo and redo.
TEST(PageValueBrowser, FollowsEveryStepOfTheCurrentCell)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    ModalAnswers answers;
    const auto shown = [page](int row, int col) {
        return page->model()->data(page->model()->index(row, col), Qt::DisplayRole).toString();
    };
    const auto commit = [page](const char* text) {
        page->teCellScript()->setPlainText(QString::fromUtf8(text));
        page->cellEditor().commit();
    };
    page->tableView()->pushSetTextAction(0, 1, "1", false);
    page->tableView()->setCurrentIndex(page->model()->index(0, 0));
    commit("B1 * 6");
    EXPECT_EQ(page->tbCellValue()->toPlainText(), "6");
    page->tableView()->pushSetTextAction(0, 1, "7", false); // the cell it reads
    EXPECT_EQ(page->tbCellValue()->toPlainText(), "42");
    commit("1 +* (");
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(page->tbCellValue()->toPlainText(), "42");
    EXPECT_EQ(page->tbCellValue()->toPlainText(), shown(0, 0));
    struct Step
    {
        bool undo;
        const char* value;
    } steps[] = {{true, "42"}, {true, "6"}, {true, ""}, {false, "6"}, {false, "42"}};
    for (const Step& s : steps) {
        if (s.undo)
            page->tableView()->undo();
        else
            page->tableView()->redo();
        page->tableView()->setCurrentIndex(page->model()->index(0, 0));
        EXPECT_EQ(page->tbCellValue()->toPlainText(), s.value) << (s.undo ? "undo" : "redo");
        EXPECT_EQ(page->tbCellValue()->toPlainText(), shown(0, 0));
    }
    commit("\"<b>bold</b> &amp;\""); // a string value is no markup, nor is its script
    EXPECT_EQ(page->tbCellValue()->toPlainText(), "<b>bold</b> &amp;");
    EXPECT_EQ(page->teCellScript()->toPlainText(), "\"<b>bold</b> &amp;\"");
    page->cellEditor().commit(); // the bar's text again: nothing changes
    EXPECT_EQ(page->table().getCell(0, 0)->text(true), "\"<b>bold</b> &amp;\"");
}

// 10 ** 399999 has 400,000 digits: all of them are in the browser, wrapped
// to its width, and painted; moving away to a short value and back shows
// each. A long run laid out at word boundaries takes time quadratic in its
// length (minutes for 400,000 digits), so no layout of the browser ever
// finds a long document in that mode.
TEST(PageValueBrowser, ShowsFourHundredThousandDigitsWholeAndWrapped)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    f.window->show();
    page->tableView()->pushSetTextAction(0, 0, "10 ** 399999", false);
    page->tableView()->pushSetTextAction(1, 0, "7", false);
    QTextBrowser* b = page->tbCellValue();
    int wordWrappedLayouts = 0;
    QObject::connect(b->document()->documentLayout(), &QAbstractTextDocumentLayout::update, [&] {
        if (b->document()->characterCount() > 10000 &&
            b->document()->defaultTextOption().wrapMode() != QTextOption::WrapAnywhere)
            ++wordWrappedLayouts;
    });
    for (int row : {0, 1, 2, 1}) {
        page->tableView()->setCurrentIndex(page->model()->index(row, 0));
        pumpEvents();
        EXPECT_EQ(b->toPlainText().size(), row == 0 ? 400000 : row == 1 ? 1 : 0) << row;
    }
    page->tableView()->setCurrentIndex(page->model()->index(0, 0));
    pumpEvents();
    const QString text = b->toPlainText();
    ASSERT_EQ(text.size(), 400000);
    EXPECT_EQ(text.count('0'), 399999);
    EXPECT_TRUE(text.startsWith('1'));
    const QTextLayout* layout = b->document()->firstBlock().layout();
    ASSERT_GT(layout->lineCount(), 1);
    EXPECT_LE(layout->lineAt(0).naturalTextWidth(), b->viewport()->width());
    EXPECT_EQ(b->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(wordWrappedLayouts, 0);
    const QImage img = b->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

TEST(PageState, SuggestedFileName)
{
    struct Case
    {
        const char* pageName;
        const char* cacheFileName;
        const char* fileName;
        const char* suggested;
    } cases[] = {
        {"page1", "", "", "page1.norik"},
        {"notes.txt", "", "", "notes.norik"},
        {"page1", "/c/page3.norik", "", "page3.norik"},
        {"page1", "/c/page3.norik", "/d/sums.norik", "sums.norik"},
    };
    for (const Case& c : cases) {
        XTablePage page(nullptr, c.pageName);
        page.setCacheFileName(c.cacheFileName);
        if (*c.fileName)
            page.setFileName(c.fileName);
        EXPECT_EQ(page.suggestedFileName().toStdString(), c.suggested) << c.pageName;
    }
}

namespace {

QByteArray fileBytes(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t u32At(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// The document is u32, table block, u32, header block; opening it again gives
// the same cells and a clean page.
TEST(PageDocument, SaveThenOpenRoundTrip)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a.norik");
    {
        XTablePage empty(nullptr, "page1");
        ASSERT_TRUE(empty.save(name));
        const QByteArray b = fileBytes(name);
        const uint32_t len1 = u32At(b, 0);
        ASSERT_GE(b.size(), int(8 + len1));
        EXPECT_EQ(u32At(b, 4 + int(len1)), 5136u); // i32 count and sizes of 257 columns and 1025 rows
        EXPECT_EQ(b.size(), int(8 + len1 + 5136));
    }
    XTablePage page(nullptr, "page1");
    page.tableView()->pushSetTextAction(0, 0, "2 ** 100", false);
    page.tableView()->pushSetTextAction(1, 2, "A1 + 1", false);
    ASSERT_TRUE(page.save(name));
    EXPECT_FALSE(page.isModified());
    XTablePage back(nullptr, "page2");
    ASSERT_TRUE(back.open(name));
    EXPECT_FALSE(back.isModified());
    EXPECT_EQ(back.model()->data(back.model()->index(0, 0), Qt::DisplayRole).toString(),
              "1267650600228229401496703205376");
    EXPECT_EQ(back.model()->data(back.model()->index(1, 2), Qt::DisplayRole).toString(),
              "1267650600228229401496703205377");
}

// A save that cannot be written fails and leaves the existing document byte
// for byte; damaged documents fail and leave an editable page, except that
// a whole table behind damaged column widths and row heights opens with the
// default sizes.
TEST(PageDocument, FailuresKeepTheOldFileAndThePage)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a.norik");
    XTablePage good(nullptr, "page1");
    good.tableView()->pushSetTextAction(0, 0, "7", false);
    good.tableView()->setColumnWidth(0, 217);
    ASSERT_TRUE(good.save(name));
    const QByteArray before = fileBytes(name);

    // A target that cannot be written fails without touching anything.
    EXPECT_FALSE(good.save(dir.filePath("missing/folder/b.norik")));
    EXPECT_FALSE(good.save(dir.path())); // a folder, not a file
    EXPECT_EQ(fileBytes(name), before);

    const uint32_t len1 = u32At(before, 0);
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool opens; // the table is whole
    } damaged[] = {
        {"table cut short", before.left(4 + int(len1) / 2), false},
        {"length past the end", QByteArray("\xff\xff\xff\x7f", 4) + before.mid(4), false},
        {"header block cut short", before.left(before.size() - 10), true},
        {"empty file", QByteArray(), false},
        {"length cut short", before.left(2), false},
        {"negative table length", QByteArray("\x00\x00\x00\x80", 4) + before.mid(4), false},
        {"negative header length",
         before.left(4 + int(len1)) + QByteArray("\xfe\xff\xff\xff", 4) + before.mid(8 + int(len1)), true},
        {"header length past the end",
         before.left(4 + int(len1)) + QByteArray("\x00\x00\x00\x10", 4) + before.mid(8 + int(len1)), true},
        {"column count past the end",
         before.left(8 + int(len1)) + QByteArray("\xff\xff\xff\x7f", 4) + before.mid(12 + int(len1)), true},
    };
    const int defaultWidth = XTablePage(nullptr, "new").tableView()->columnWidth(0);
    ASSERT_NE(defaultWidth, 217);
    for (const auto& d : damaged) {
        const QString bad = dir.filePath("bad.norik");
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.bytes);
        f.close();
        XTablePage page(nullptr, "page1");
        if (d.opens) {
            EXPECT_TRUE(page.open(bad)) << d.what << ": " << page.lastError().toStdString();
            EXPECT_EQ(page.model()->data(page.model()->index(0, 0), Qt::DisplayRole).toString(), "7") << d.what;
            EXPECT_EQ(page.tableView()->columnWidth(0), defaultWidth) << d.what;
            EXPECT_FALSE(page.isModified()) << d.what;
            continue;
        }
        EXPECT_FALSE(page.open(bad)) << d.what;
        EXPECT_FALSE(page.lastError().isEmpty()) << d.what; // the error window's reason
        page.tableView()->pushSetTextAction(2, 2, "1 + 1", false); // still usable
        EXPECT_EQ(page.model()->data(page.model()->index(2, 2), Qt::DisplayRole).toString(), "2") << d.what;
        EXPECT_TRUE(page.save(dir.filePath("again.norik"))) << d.what;
    }
    XTablePage page(nullptr, "page1");
    EXPECT_FALSE(page.open(dir.filePath("none.norik")));
    EXPECT_TRUE(page.isModified());
}

// A save that fails after its blocks are built or while it writes leaves the
// document byte for byte; the log and the error window say it failed and
// why, and the page stays modified.
TEST(PageDocument, AFailedSaveKeepsTheDocumentAndSaysSo)
{
    const struct
    {
        const char* what;
        const char* reason; // in the log and the error window
        bool fullDisk;
    } cases[] = {
        {"full disk", "failed", true},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        XTablePage* page = f.window->currentPage();
        ASSERT_NE(page, nullptr);
        const QString name = QFileInfo(f.dir.path("<i>doc.norik")).absoluteFilePath();
        page->tableView()->pushSetTextAction(0, 0, "2 ** 64", false);
        ASSERT_TRUE(page->save(name)) << page->lastError().toStdString();
        page->setFileName(name);
        const QByteArray before = fileBytes(name);
        page->tableView()->pushSetTextAction(1, 0, "3", false);
        ModalAnswers modal;
        {
            std::unique_ptr<FileSizeLimit> limit(c.fullDisk ? new FileSizeLimit(1024) : nullptr);
            f.window->savePage(0); // the page has its file: no dialog
        }
        EXPECT_EQ(fileBytes(name), before) << c.what;
        EXPECT_TRUE(page->isModified()) << c.what;
        EXPECT_EQ(f.window->tabWidget()->tabBar()->tabTextColor(0), QColor(Qt::red)) << c.what;
        EXPECT_TRUE(f.log().contains("文件保存失败：" + name)) << c.what << ": " << f.log().toStdString();
        EXPECT_TRUE(f.log().contains(c.reason)) << c.what << ": " << f.log().toStdString();
        ASSERT_EQ(modal.shown.size(), 1u) << c.what;
        EXPECT_EQ(modal.shown[0].title, "错误信息");
        // The file name shows as typed, not as markup.
        EXPECT_TRUE(modal.shown[0].text.contains("文件保存失败：" + name)) << modal.shown[0].text.toStdString();
        EXPECT_TRUE(modal.shown[0].text.contains(c.reason)) << modal.shown[0].text.toStdString();
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).filter("doc").size(), 1) << "no temporary file is left";
    }
}

// A cycle in the table's index, which no edit lets through, does not stop a
// save: every cell is written, and the saved page is clean.
TEST(PageDocument, ACycleInTheTableDoesNotStopTheSave)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    ASSERT_NE(page, nullptr);
    const QString name = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
    page->tableView()->pushSetTextAction(0, 0, "2 ** 64", false);
    const std::pair<int, const char*> cycle[] = {{0, "B3"}, {1, "A3"}}; // A3 and B3 read each other
    for (const auto& [col, text] : cycle) {
        huge::XCell* cell = page->table().getOrCreateCell(2, col);
        cell->setText_(&page->table(), text);
        page->table().addCellRanges(cell);
    }
    page->setFileName(name);
    ModalAnswers modal;
    f.window->savePage(0);
    EXPECT_TRUE(modal.shown.empty());
    EXPECT_FALSE(page->isModified());
    EXPECT_FALSE(f.log().contains("文件保存失败：")) << f.log().toStdString();
    // The open gives the texts back, the cycle's cells with its error.
    XTablePage back(nullptr, "page2");
    back.open(name);
    for (int col : {0, 1})
        EXPECT_EQ(std::string(back.table().getCell(2, col)->text(true)), cycle[col].second);
    EXPECT_EQ(back.model()->data(back.model()->index(0, 0), Qt::DisplayRole).toString(), "18446744073709551616");
}

// A document whose formulas partly fail (a division by zero, an edit that
// closed a cycle) was saved from a working page: it opens again, clean, with
// those cells in error, the others calculated and the log naming the cells.
TEST(PageDocument, FormulasThatFailDoNotFailTheOpen)
{
    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    ASSERT_NE(page, nullptr);
    XCellTableView* view = page->tableView();
    view->pushSetTextAction(0, 0, "7", false);
    EXPECT_ANY_THROW(view->pushSetTextAction(0, 1, "1/0", false)); // the edit fails, the text stays
    view->pushSetTextAction(1, 0, "B2", false);
    EXPECT_ANY_THROW(view->pushSetTextAction(1, 1, "A2", false)); // closes a cycle
    view->pushSetTextAction(2, 0, "A1 * 6", false);
    const QString name = QFileInfo(f.dir.path("errors.norik")).absoluteFilePath();
    ASSERT_TRUE(page->save(name)) << page->lastError().toStdString();

    XTablePage back(f.window, "back");
    EXPECT_TRUE(back.open(name));
    EXPECT_TRUE(back.lastError().isEmpty());
    EXPECT_FALSE(back.isModified());
    EXPECT_EQ(back.model()->data(back.model()->index(2, 0), Qt::DisplayRole).toString(), "42");
    for (const auto& [row, col] : {std::make_pair(0, 1), std::make_pair(1, 0), std::make_pair(1, 1)}) {
        huge::XCell* cell = back.table().getCell(row, col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->value().typeId(), huge::VT_CELLERROR) << row << "," << col;
    }
    EXPECT_EQ(back.table().getCell(0, 1)->scriptText(false), "1/0");
    const QString log = f.log();
    EXPECT_TRUE(log.contains("cells failed to load")) << log.toStdString();
    EXPECT_TRUE(log.contains("B1") && log.contains("div")) << log.toStdString();
    EXPECT_TRUE(log.contains("文件打开成功：" + name)) << log.toStdString();
}
