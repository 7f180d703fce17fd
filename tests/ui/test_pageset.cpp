// The window's page set: page names, the document extension rules, and the
// open, save, save-all and close commands with their dialogs answered.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <filesystem>
#include <vector>

#include "XCellScriptEditor.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XFileAsk.h"
#include "XTablePage.h"
#include "ui_test_util.h"

namespace {

// Leaves only pages with these names, in this tab order.
void resetPages(norik* w, const std::vector<QString>& names)
{
    w->closeAllPages();
    for (size_t i = 0; i < names.size(); ++i)
        w->addPage(static_cast<int>(i), names[i]);
}

QString cellText(XTablePage* page, int row, int col)
{
    return page->model()->data(page->model()->index(row, col), Qt::DisplayRole).toString();
}

} // namespace

TEST(PageSet, NewPageNameIsTheFirstFreeNumber)
{
    WindowFixture f;
    const struct
    {
        std::vector<QString> tabs;
        const char* expected;
    } cases[] = {
        {{}, "page1"},
        {{"page1", "page3"}, "page2"},
        {{"page1.norik"}, "page1"}, // only an exact match takes a name
        {{"Page1"}, "page1"},       // case matters
        {{"page2", "page1", "page3"}, "page4"},
        {{"page01"}, "page1"},
    };
    for (const auto& c : cases) {
        resetPages(f.window, c.tabs);
        EXPECT_EQ(f.window->newPageName(), c.expected) << c.tabs.size();
    }
}

// A new page shows A1 as its current cell, the cell typing goes into:
// selected, named in the box, its (empty) script in the formula bar. A
// failing first edit there undoes and redoes on A1.
TEST(PageSet, NewPageShowsA1AsTheCurrentCell)
{
    WindowFixture f;
    f.window->show();
    f.window->newPage(1);
    XTablePage* page = f.window->currentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->tabIndex(), 1);
    const QModelIndex a1 = page->model()->index(0, 0);
    EXPECT_EQ(page->tableView()->currentIndex(), a1);
    EXPECT_TRUE(page->tableView()->selectionModel()->isSelected(a1));
    EXPECT_EQ(page->lrangeName()->text(), "A1");
    EXPECT_EQ(page->cellEditor().row, 0);
    EXPECT_EQ(page->cellEditor().col, 0);
    EXPECT_EQ(page->teCellScript()->toPlainText(), "");
    EXPECT_FALSE(page->isModified());

    ModalAnswers modal;
    page->teCellScript()->setPlainText("1/0");
    page->cellEditor().commit();
    EXPECT_EQ(modal.shown.size(), 1u);
    EXPECT_TRUE(cellText(page, 0, 0).startsWith("valueError")) << cellText(page, 0, 0).toStdString();
    page->tableView()->undo();
    EXPECT_EQ(cellText(page, 0, 0), "");
    EXPECT_FALSE(page->isModified());
    page->tableView()->redo();
    EXPECT_TRUE(cellText(page, 0, 0).startsWith("valueError"));
    EXPECT_EQ(page->tableView()->currentIndex(), a1);
}

TEST(PageSet, DocumentExtensionRules)
{
    const struct
    {
        const char* name;
        bool opens;
        const char* savedAs;
    } cases[] = {
        {"data.norik", true, "data.norik"},
        {"DATA.NORIK", true, "DATA.NORIK"},
        {"report.Norik", true, "report.Norik"},
        {"report", false, "report.norik"},
        {"report.txt", false, "report.norik"},
        {"data.txt", false, "data.norik"},
        {"a.norik.txt", false, "a.norik.norik"},
        {"my.docs/report", false, "my.docs/report.norik"},
        {"my.docs\\report", false, "my.docs\\report.norik"},
        {"/tmp/x.y/report.norikx", false, "/tmp/x.y/report.norik"},
        {"my.norik/report", false, "my.norik/report.norik"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(norik::isDocumentFileName(c.name), c.opens) << c.name;
        EXPECT_EQ(norik::documentFileName(c.name), c.savedAs) << c.name;
    }
}

// Opening: only documents, a new tab named after the file with its path as
// tool tip, twice gives two pages; a damaged file leaves no tab at all.
TEST(PageSet, OpenMakesATabOnlyForAReadableDocument)
{
    WindowFixture f;
    QTabWidget* tabs = f.window->tabWidget();
    {
        XTablePage doc(nullptr, "x");
        edit(&doc, "2 ** 100");
        ASSERT_TRUE(doc.save(f.dir.path("<i>DATA.NORIK")));
    }
    QFile bad(f.dir.path("bad.norik"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("\xff\xff\xff\x7f" "abc", 7)); // oversized length, truncated
    bad.close();
    QFile txt(f.dir.path("data.txt"));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.close();

    ASSERT_EQ(tabs->count(), 1);
    {
        ModalAnswers modal;
        FileAnswers answers({"data.txt", "bad.norik", "", "data.<i>x", "missing.norik"});
        f.window->openFile(1);
        f.window->openFile(1);
        f.window->openFile(1); // cancelled
        f.window->openFile(1); // a name that looks like markup
        f.window->openFile(1); // a document that is not there
        ASSERT_EQ(answers.asked.size(), 5u);
        EXPECT_EQ(answers.asked[0].caption, "请选择要打开的文件");
        // The two documents that could not be read each say so, and why.
        ASSERT_EQ(modal.shown.size(), 2u);
        EXPECT_TRUE(modal.shown[0].text.contains("文件打开失败：" + QFileInfo(f.dir.path("bad.norik")).absoluteFilePath()))
            << modal.shown[0].text.toStdString();
        EXPECT_TRUE(modal.shown[1].text.contains("文件打开失败：" + QFileInfo(f.dir.path("missing.norik")).absoluteFilePath()))
            << modal.shown[1].text.toStdString();
        EXPECT_TRUE(modal.shown[1].text.contains("No such file")) << modal.shown[1].text.toStdString();
    }
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "page1");
    EXPECT_TRUE(f.log().contains("文件扩展名必须是*.norik, 但你的文件扩展名是：.txt")) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("文件扩展名必须是*.norik, 但你的文件扩展名是：.<i>x")) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("文件打开失败：" + QFileInfo(f.dir.path("bad.norik")).absoluteFilePath())) << f.log().toStdString();

    const QString path = QFileInfo(f.dir.path("<i>DATA.NORIK")).absoluteFilePath();
    {
        XTablePage doc(nullptr, "y");
        edit(&doc, "7");
        ASSERT_TRUE(doc.save(f.dir.path("second.norik")));
    }
    {
        FileAnswers answers({"<i>DATA.NORIK", "second.norik"});
        f.window->openFile(0);
        f.window->openFile(9); // clamped to the end
    }
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "<i>DATA.NORIK");
    // Shown as the path it is, also where a name looks like markup.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tabs->tabToolTip(0)).toPlainText(), path);
    XTablePage* page = f.window->pageAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->fileName(), path);
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(cellText(page, 0, 0), "1267650600228229401496703205376");
    EXPECT_EQ(tabs->tabText(2), "second.norik");
    EXPECT_EQ(cellText(f.window->pageAt(2), 0, 0), "7");
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(f.window->pageAt(3), nullptr);
}

// The first save of a page asks with the suggested name and forces the
// extension; a page with a file saves without asking; Save As always asks.
TEST(PageSet, SaveNamesTheDocumentAndCleansThePage)
{
    WindowFixture f;
    QTabWidget* tabs = f.window->tabWidget();
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("my.docs"));
    const struct
    {
        const char* answer;
        const char* file; // relative to the working folder
    } cases[] = {
        {"report", "report.norik"},
        {"report.txt", "report.norik"},
        {"report.NORIK", "report.NORIK"},
        {"my.docs/report", "my.docs/report.norik"},
    };
    for (const auto& c : cases) {
        resetPages(f.window, {"page1"});
        XTablePage* page = f.window->pageAt(0);
        edit(page, "7");
        QFile::remove(f.dir.path(c.file));
        EXPECT_EQ(tabs->tabBar()->tabTextColor(0), QColor(Qt::red));
        const QString suggested = page->suggestedFileName();
        EXPECT_EQ(suggested, "page1.norik");
        FileAnswers answers({c.answer});
        f.window->savePage(0);
        ASSERT_EQ(answers.asked.size(), 1u) << c.answer;
        EXPECT_EQ(answers.asked[0].kind, XFileAsk::Kind::Save);
        EXPECT_EQ(answers.asked[0].caption, "请选择保存文件名");
        EXPECT_EQ(answers.asked[0].start, suggested);
        const QString path = QFileInfo(f.dir.path(c.file)).absoluteFilePath();
        EXPECT_TRUE(QFile::exists(path)) << c.answer;
        EXPECT_EQ(page->fileName(), path);
        EXPECT_EQ(tabs->tabText(0), QFileInfo(path).fileName());
        EXPECT_EQ(QTextDocumentFragment::fromHtml(tabs->tabToolTip(0)).toPlainText(), path);
        EXPECT_FALSE(page->isModified());
        EXPECT_EQ(tabs->tabBar()->tabTextColor(0), QColor(Qt::black));
    }
    XTablePage* page = f.window->pageAt(0);
    const QString first = page->fileName();
    {
        FileAnswers answers({});
        edit(page, "8");
        f.window->savePage(0); // has a file: no dialog
        EXPECT_TRUE(answers.asked.empty());
        EXPECT_FALSE(page->isModified());
        f.window->savePageAs(0); // always asks; cancelled changes nothing
        EXPECT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(page->fileName(), first);
    }
    {
        FileAnswers answers({"other"});
        f.window->savePageAs(0);
        EXPECT_EQ(tabs->tabText(0), "other.norik");
        EXPECT_TRUE(QFile::exists(f.dir.path("other.norik")));
    }
    f.window->closeAllPages();
    FileAnswers none({"x"});
    f.window->savePage(0); // no page: nothing asked, nothing written
    EXPECT_TRUE(none.asked.empty());
}

// Save As onto a document another tab shows leaves one tab on it: a clean
// tab is closed once the file holds the saving page, a tab with unsaved
// edits is shown instead and keeps them, nothing written. Opening the file
// afterwards finds the one tab; undo, redo and the next save stay on it.
TEST(PageSet, SaveAsOntoADocumentOpenInAnotherTab)
{
    for (const bool otherEdited : {false, true}) {
        SCOPED_TRACE(otherEdited ? "the other tab has unsaved edits" : "the other tab is clean");
        WindowFixture f;
        QTabWidget* tabs = f.window->tabWidget();
        const QString path = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
        QFile::remove(path);
        resetPages(f.window, {"page1"});
        XTablePage* other = f.window->pageAt(0);
        edit(other, "1");
        {
            FileAnswers answers({"doc"});
            f.window->savePage(0);
        }
        ASSERT_EQ(other->fileName(), path);
        if (otherEdited)
            edit(other, "2");
        f.window->addPage(1, "page2");
        XTablePage* page = f.window->pageAt(1);
        EXPECT_ANY_THROW(edit(page, "1 / 0")); // a failing edit: the page holds its error
        tabs->setCurrentIndex(1);

        ModalAnswers modal;
        {
            FileAnswers answers({"doc"});
            f.window->savePageAs(1);
        }
        if (otherEdited) {
            ASSERT_EQ(tabs->count(), 2);
            ASSERT_EQ(modal.shown.size(), 1u);
            EXPECT_TRUE(modal.shown[0].text.contains(path)) << modal.shown[0].text.toStdString();
            EXPECT_EQ(tabs->currentIndex(), other->tabIndex());
            EXPECT_TRUE(other->isModified());
            EXPECT_EQ(cellText(other, 0, 0), "2");
            EXPECT_TRUE(page->isModified());
            EXPECT_TRUE(page->fileName().isEmpty());
            XTablePage reread(nullptr, "check");
            ASSERT_TRUE(reread.open(path));
            EXPECT_EQ(cellText(&reread, 0, 0), "1"); // not written over
            continue;
        }
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_TRUE(modal.shown.empty());
        ASSERT_EQ(f.window->pageAt(0), page);
        EXPECT_EQ(page->fileName(), path);
        EXPECT_FALSE(page->isModified());
        EXPECT_TRUE(f.log().contains("关闭了显示同一文件的另一页")) << f.log().toStdString();
        {
            FileAnswers answers({"doc.norik"});
            f.window->openFile(1); // the one tab is shown
        }
        ASSERT_EQ(tabs->count(), 1);
        page->tableView()->undo();
        EXPECT_TRUE(page->isModified());
        page->tableView()->redo();
        EXPECT_FALSE(page->isModified());
        edit(page, "3");
        f.window->savePage(0);
        ASSERT_FALSE(page->isModified());
        XTablePage reread(nullptr, "check");
        ASSERT_TRUE(reread.open(path));
        EXPECT_EQ(cellText(&reread, 0, 0), "3");
    }
}

// A hard link to the document another tab shows names that document: Save
// As onto it is a save onto the document. A tab with unsaved edits on it is
// shown instead and nothing is written. A clean one stays: the save
// replaced the name it wrote, and the tab's own name still holds the text
// the tab shows. Each name then opens its own tab.
TEST(PageSet, SaveAsOntoAHardLinkOfADocumentOpenInAnotherTab)
{
    const auto a1 = [](const QString& path) {
        XTablePage reread(nullptr, "check");
        return reread.open(path) ? cellText(&reread, 0, 0) : QString("<unreadable>");
    };
    for (const bool otherEdited : {false, true}) {
        SCOPED_TRACE(otherEdited ? "the other tab has unsaved edits" : "the other tab is clean");
        WindowFixture f;
        QTabWidget* tabs = f.window->tabWidget();
        const QString doc = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
        const QString link = QFileInfo(f.dir.path("link.norik")).absoluteFilePath();
        resetPages(f.window, {"page1"});
        XTablePage* other = f.window->pageAt(0);
        edit(other, "1");
        {
            FileAnswers answers({"doc"});
            f.window->savePage(0);
        }
        ASSERT_EQ(other->fileName(), doc);
        std::filesystem::create_hard_link(doc.toStdString(), link.toStdString());
        if (otherEdited)
            edit(other, "2");
        f.window->addPage(1, "page2");
        XTablePage* page = f.window->pageAt(1);
        edit(page, "5");
        tabs->setCurrentIndex(1);

        ModalAnswers modal;
        {
            FileAnswers answers({"link"});
            f.window->savePageAs(1);
        }
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(a1(doc), "1");
        EXPECT_FALSE(f.log().contains("关闭了显示同一文件的另一页")) << f.log().toStdString();
        if (otherEdited) {
            ASSERT_EQ(modal.shown.size(), 1u);
            EXPECT_TRUE(modal.shown[0].text.contains(link)) << modal.shown[0].text.toStdString();
            EXPECT_EQ(tabs->currentIndex(), other->tabIndex());
            EXPECT_EQ(cellText(other, 0, 0), "2");
            EXPECT_TRUE(page->isModified());
            EXPECT_TRUE(page->fileName().isEmpty());
            EXPECT_EQ(a1(link), "1"); // not written over
            continue;
        }
        EXPECT_TRUE(modal.shown.empty());
        EXPECT_EQ(page->fileName(), link);
        EXPECT_FALSE(page->isModified());
        EXPECT_EQ(a1(link), "5");
        EXPECT_EQ(other->fileName(), doc);
        EXPECT_FALSE(other->isModified());
        for (XTablePage* shown : {other, page}) {
            FileAnswers answers({shown->fileName()});
            f.window->openFile(2);
            EXPECT_EQ(tabs->count(), 2);
            EXPECT_EQ(f.window->currentPage(), shown);
        }
    }
}

// Save All may close a clean tab whose document a page without a file is
// saved as; it goes on with the pages after it.
TEST(PageSet, SaveAllGoesOnAfterClosingATab)
{
    WindowFixture f;
    resetPages(f.window, {"doc", "a", "b"});
    edit(f.window->pageAt(0), "1");
    {
        FileAnswers answers({"doc"});
        f.window->savePage(0);
    }
    ASSERT_FALSE(f.window->pageAt(0)->isModified());
    XTablePage* a = f.window->pageAt(1);
    XTablePage* b = f.window->pageAt(2);
    edit(a, "2");
    edit(b, "3");
    FileAnswers answers({"doc", "b"});
    f.window->saveAll();
    EXPECT_EQ(answers.asked.size(), 2u);
    ASSERT_EQ(f.window->tabWidget()->count(), 2);
    EXPECT_FALSE(a->isModified());
    EXPECT_FALSE(b->isModified());
    EXPECT_TRUE(f.log().contains("更新了 2 个文件")) << f.log().toStdString();
}

// Save All reports only the pages it wrote: one saved, one cancelled and one
// failing to write give 1.
TEST(PageSet, SaveAllCountsOnlyThePagesItSaved)
{
    WindowFixture f;
    resetPages(f.window, {"a", "b", "c", "d"});
    for (int i : {0, 1, 2})
        edit(f.window->pageAt(i), "1");
    ModalAnswers modal;
    FileAnswers answers({"a", "", "no-such-folder/c"});
    f.window->saveAll();
    EXPECT_EQ(answers.asked.size(), 3u); // the clean page d is not saved
    EXPECT_EQ(modal.shown.size(), 1u);   // the failed write is shown, the cancel is not
    EXPECT_TRUE(f.log().contains("更新了 1 个文件")) << f.log().toStdString();
    EXPECT_FALSE(f.window->pageAt(0)->isModified());
    EXPECT_TRUE(f.window->pageAt(1)->isModified());
    EXPECT_TRUE(f.window->pageAt(2)->isModified());
}

// The close prompt: a clean page closes without a question; Cancel, and a
// Save that was cancelled or failed, keep the page; No and a written Save
// close it.
TEST(PageSet, ClosePromptKeepsUnsavedEdits)
{
    const struct
    {
        bool modified;
        QMessageBox::StandardButton answer;
        const char* fileAnswer; // for the save dialog
        bool closed;
        bool written;
    } cases[] = {
        {false, QMessageBox::NoButton, "", true, false},
        {true, QMessageBox::Cancel, "", false, false},
        {true, QMessageBox::No, "", true, false},
        {true, QMessageBox::Save, "", false, false},                  // dialog cancelled
        {true, QMessageBox::Save, "no-such-folder/x", false, false}, // write failed
        {true, QMessageBox::Save, "kept", true, true},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        resetPages(f.window, {"one", "<b>two</b>"});
        XTablePage* page = f.window->pageAt(1);
        if (c.modified)
            edit(page, "5");
        QString info;
        ModalAnswers modal([&](QDialog* d) {
            if (qobject_cast<XMessBox*>(d))
                return; // the error window of a failed save
            auto* box = qobject_cast<QMessageBox*>(d);
            ASSERT_NE(box, nullptr);
            auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            info = label->text();
            box->button(c.answer)->click();
        });
        FileAnswers files({c.fileAnswer});
        f.window->closePagePrompt(1);
        const bool failed = c.answer == QMessageBox::Save && *c.fileAnswer && !c.written;
        EXPECT_EQ(modal.shown.size(), (c.modified ? 1u : 0u) + (failed ? 1u : 0u)) << c.answer;
        if (c.modified) {
            EXPECT_TRUE(info.startsWith("[<b>two</b>]页已经修改，是否保存？")) << info.toStdString();
        }
        EXPECT_EQ(f.window->tabWidget()->count(), c.closed ? 1 : 2) << c.answer << c.fileAnswer;
        EXPECT_EQ(QFile::exists(f.dir.path("kept.norik")), c.written);
    }
}
