// Documents are the user's: one document has one tab, a save over a
// document someone else changed since the page read or saved it asks first,
// and the program's own sample opens as an untitled copy that no save
// writes back into the program's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <filesystem>

#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XJsonDecoder.h"
#include "XMBAction.h"
#include "XTablePage.h"
#include "ui_test_util.h"

namespace {

// A1 of a document as the page's reader sees it.
QString documentA1(const QString& name)
{
    XTablePage doc(nullptr, "doc");
    return doc.open(name) ? cellText(&doc) : QString("<unreadable>");
}

// Answers the "changed on disk" window with the button named `answer` ("" or
// a name it does not have closes it) and records the buttons it offered.
class ChangedAnswer
{
public:
    explicit ChangedAnswer(const QString& answer)
        : modal([this, answer](QDialog* d) {
              auto* box = qobject_cast<XMessBox*>(d);
              if (!box)
                  return;
              XMBAction* pressed = nullptr;
              for (XMBAction* b : box->findChildren<XMBAction*>()) {
                  buttons << b->text();
                  if (b->name() == answer)
                      pressed = b;
              }
              if (pressed)
                  pressed->click();
          })
    {
    }
    QStringList buttons;
    ModalAnswers modal;
};

// How another writer changes a document.
enum class Elsewhere { replaced, inPlace, removed };

// Another program writes A1 = text into the document: a new file renamed
// over it (as a careful writer does), or its bytes rewritten in place.
void writeElsewhere(const QString& doc, Elsewhere how, const char* text)
{
    if (how == Elsewhere::removed) {
        ASSERT_TRUE(QFile::remove(doc));
        return;
    }
    XTablePage other(nullptr, "other");
    edit(&other, text);
    if (how == Elsewhere::replaced) {
        ASSERT_TRUE(other.save(doc));
        return;
    }
    const QString scratch = doc + ".scratch";
    ASSERT_TRUE(other.save(scratch));
    const QByteArray bytes = readAll(scratch);
    ASSERT_TRUE(QFile::remove(scratch));
    ASSERT_EQ(bytes.size(), QFileInfo(doc).size()) << "the same size, so only the time can tell";
    // Past the file system's clock tick, which the page's own save used.
    QThread::msleep(30);
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Opens the document into a new tab at `index` as the user does; answers its page.
XTablePage* openDocument(norik* w, const QString& name, int index)
{
    FileAnswers answers({name});
    w->openFile(index);
    return w->pageAt(index);
}

} // namespace

// A document that is already open shows its tab, however the name reaches
// it (a relative name, "..", a link, another hard link); a second document
// gets a tab of its own.
TEST(Documents, OneDocumentOneTab)
{
    WindowFixture f;
    norik* w = f.window;
    QTabWidget* tabs = w->tabWidget();
    ASSERT_NO_FATAL_FAILURE(writeDocument(f.dir.path("a.norik"), "1"));
    ASSERT_NO_FATAL_FAILURE(writeDocument(f.dir.path("b.norik"), "2"));
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(f.dir.path("a.norik"), f.dir.path("sub/link.norik")));
    std::filesystem::create_hard_link(f.dir.path("a.norik").toStdString(),
                                      f.dir.path("sub/hard.norik").toStdString());
    {
        FileAnswers answers({"a.norik", "b.norik"});
        w->openFile(1);
        w->openFile(2);
    }
    ASSERT_EQ(tabs->count(), 3);
    XTablePage* a = w->pageAt(1);
    edit(a, "10"); // an unsaved edit the second open must not hide
    for (const char* again : {"a.norik", "./sub/../a.norik", "sub/link.norik", "sub/hard.norik"}) {
        SCOPED_TRACE(again);
        tabs->setCurrentIndex(2);
        FileAnswers answers({again});
        w->openFile(3);
        EXPECT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(w->currentPage(), a);
        EXPECT_EQ(cellText(a), "10");
        EXPECT_TRUE(a->isModified());
    }
    EXPECT_TRUE(f.log().contains("文件已经打开：" + QFileInfo(f.dir.path("a.norik")).absoluteFilePath()))
        << f.log().toStdString();
}

// A save over the page's document asks first when someone else wrote,
// replaced or removed it since the page read or saved it: 取消 writes
// nothing, 另存为 asks for a name, 覆盖 writes. Saves over an unchanged
// document, the page's own saves included, ask nothing.
TEST(Documents, ASaveOverAChangedDocumentAsksFirst)
{
    struct Case
    {
        const char* what;
        Elsewhere how;
        const char* answer;        // the button pressed; "" closes the window
        const char* saveAsName;    // the name the save dialog is answered with
        const char* documentAfter; // A1 of the document afterwards
        bool pageClean;
    };
    const Case cases[] = {
        {"cancelled", Elsewhere::replaced, "cancel", nullptr, "9", false},
        {"closed", Elsewhere::replaced, "", nullptr, "9", false},
        {"overwritten", Elsewhere::replaced, "overwrite", nullptr, "5", true},
        {"saved as another", Elsewhere::replaced, "saveAs", "other.norik", "9", true},
        {"written in place", Elsewhere::inPlace, "cancel", nullptr, "9", false},
        {"removed", Elsewhere::removed, nullptr, nullptr, "5", true}, // nothing to lose: no question
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        norik* w = f.window;
        const QString doc = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
        ASSERT_NO_FATAL_FAILURE(writeDocument(doc, "1"));
        XTablePage* page = openDocument(w, "doc.norik", 1);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->fileName(), doc);
        EXPECT_FALSE(page->changedOnDisk());

        // Saves of the page's own never ask.
        {
            ChangedAnswer none("cancel");
            edit(page, "4");
            w->savePage(1);
            edit(page, "5");
            w->savePage(1);
            EXPECT_TRUE(none.modal.shown.empty());
            EXPECT_EQ(documentA1(doc), "5");
        }
        edit(page, "6");
        edit(page, "5");
        ASSERT_NO_FATAL_FAILURE(writeElsewhere(doc, c.how, "9"));
        EXPECT_TRUE(page->changedOnDisk());

        ChangedAnswer answer(c.answer ? c.answer : "");
        FileAnswers names(c.saveAsName ? std::vector<QString>{c.saveAsName} : std::vector<QString>{});
        w->savePage(1);
        if (c.answer) {
            ASSERT_EQ(answer.modal.shown.size(), 1u);
            EXPECT_EQ(answer.modal.shown[0].title, "文件已被修改");
            EXPECT_TRUE(answer.modal.shown[0].text.contains(doc)) << answer.modal.shown[0].text.toStdString();
            EXPECT_EQ(answer.buttons, (QStringList{"覆盖", "另存为", "取消"}));
        } else {
            EXPECT_TRUE(answer.modal.shown.empty());
        }
        EXPECT_EQ(names.asked.size(), c.saveAsName ? 1u : 0u);
        EXPECT_EQ(documentA1(doc), c.documentAfter);
        EXPECT_EQ(page->isModified(), !c.pageClean);
        if (c.saveAsName) {
            const QString other = QFileInfo(f.dir.path(c.saveAsName)).absoluteFilePath();
            EXPECT_EQ(page->fileName(), other);
            EXPECT_EQ(documentA1(other), "5");
        }
        if (c.pageClean) {
            // The page's own again: the next save asks nothing.
            ChangedAnswer none("cancel");
            edit(page, "7");
            w->savePage(1);
            EXPECT_TRUE(none.modal.shown.empty());
        }
    }
}

// A page saved as the document another, clean tab shows: that tab closes,
// so one tab holds the document, and its next save is its own (nothing to
// ask). A tab with unsaved edits on it is never written over (the page set's
// tests cover that refusal).
TEST(Documents, APageSavedAsAnothersDocumentLeavesOneTabOnIt)
{
    WindowFixture f;
    norik* w = f.window;
    const QString doc = QFileInfo(f.dir.path("doc.norik")).absoluteFilePath();
    ASSERT_NO_FATAL_FAILURE(writeDocument(doc, "1"));
    ASSERT_NE(openDocument(w, "doc.norik", 1), nullptr);
    const int tabs = w->tabWidget()->count();
    w->newPage(2);
    XTablePage* page = w->pageAt(2);
    edit(page, "2");
    {
        FileAnswers answers({"doc.norik"});
        w->savePageAs(2);
    }
    EXPECT_EQ(documentA1(doc), "2");
    ASSERT_EQ(w->tabWidget()->count(), tabs);
    EXPECT_EQ(w->documentPage(doc), page);
    edit(page, "3");
    ChangedAnswer answer("cancel");
    w->savePage(page->tabIndex());
    EXPECT_TRUE(answer.modal.shown.empty());
    EXPECT_EQ(documentA1(doc), "3");
    EXPECT_FALSE(page->isModified());
}

// The first start's sample page is an untitled copy of the program's own
// sample: clean, and kept as the sample by the cache list while it stays
// so; its first save asks for a name (starting outside the program's
// folder) and never writes the sample; edited and not saved, it comes back
// with its edits after a restart, still untitled.
TEST(Documents, TheSampleOpensAsAnUntitledCopy)
{
    WindowFixture f(nullptr);
    const QString sample = f.dir.path("config/sample.norik");
    ASSERT_NO_FATAL_FAILURE(writeDocument(sample, "2 ** 100"));
    const QByteArray shipped = readAll(sample);
    f.restart();
    norik* w = f.window;
    ASSERT_EQ(w->tabWidget()->count(), 1);
    XTablePage* page = w->pageAt(0);
    EXPECT_EQ(w->tabWidget()->tabText(0), "sample.norik");
    EXPECT_EQ(cellText(page), "1267650600228229401496703205376");
    EXPECT_EQ(page->fileName(), "");
    EXPECT_EQ(page->copiedFrom(), "config/sample.norik");
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(w->tabWidget()->tabBar()->tabTextColor(0), QColor(Qt::black));

    // Edited and kept by the cache: it comes back edited, untitled and red.
    edit(page, "3");
    w->saveCacheListFile(true);
    f.restart();
    w = f.window;
    page = w->pageAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(cellText(page), "3");
    EXPECT_EQ(page->fileName(), "");
    EXPECT_EQ(page->copiedFrom(), "config/sample.norik");
    EXPECT_TRUE(page->isModified());

    // The first save asks for a name; the sample stays as it was shipped.
    {
        FileAnswers answers({"mine"});
        w->savePage(0);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].start, "sample.norik");
    }
    const QString mine = QFileInfo(f.dir.path("mine.norik")).absoluteFilePath();
    EXPECT_EQ(page->fileName(), mine);
    EXPECT_EQ(page->copiedFrom(), "");
    EXPECT_EQ(documentA1(mine), "3");
    EXPECT_EQ(readAll(sample), shipped);

    // Opened by hand, the sample is an untitled copy too.
    XTablePage* copy = openDocument(w, "config/sample.norik", 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->fileName(), "");
    EXPECT_EQ(cellText(copy), "1267650600228229401496703205376");
    edit(copy, "4");
    {
        FileAnswers answers({""});
        w->savePage(1); // asks, and is cancelled
        EXPECT_EQ(answers.asked.size(), 1u);
    }
    EXPECT_EQ(readAll(sample), shipped);
}
