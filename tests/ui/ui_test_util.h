#pragma once
// Helpers of the widget tests: a temporary working folder, a main window
// built in it, the answering of modal windows, and pages' A1 and documents.

#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XFileAsk.h"
#include "XMessBox.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCommonToolButton.h"
#include "XModal.h"
#include "XTablePage.h"
#include "norik.h"

// Runs the posted events and zero timers a few times over.
inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A1 of the page set to the text by the undoable edit the grid makes.
inline void edit(XTablePage* page, const char* text) { page->tableView()->pushSetTextAction(0, 0, text, false); }

// A1 of the page as the grid shows it.
inline QString cellText(XTablePage* page)
{
    return page->model()->data(page->model()->index(0, 0), Qt::DisplayRole).toString();
}

// A document whose A1 holds `text`, written by a page outside any window.
inline void writeDocument(const QString& name, const char* text)
{
    QDir().mkpath(QFileInfo(name).path());
    XTablePage doc(nullptr, "doc");
    edit(&doc, text);
    ASSERT_TRUE(doc.save(name)) << name.toStdString();
}

inline QByteArray readAll(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lowers the largest file this process may write while it lives. Writes
// past it fail as on a full disk because the program's application object,
// which the tests run in, ignores the signal such a write raises: the tests
// leave it as the program leaves it, so a program that did not would end
// here too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old;
};

// A key pressed and released on the widget, and the events it posts run.
inline void sendKey(QWidget* to, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
    pumpEvents();
}

// The tool bar button with that text, or null.
inline QToolButton* toolButton(norik* w, const QString& text)
{
    for (QToolButton* b : w->toolBar()->findChildren<QToolButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The basic tool panel's button with that text, or null.
inline XCommonToolButton* panelButton(norik* w, const QString& text)
{
    for (auto* b : w->baseToolFrame()->findChildren<XCommonToolButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Answers the file dialogs with the given names in turn ("" cancels) and
// records what was asked.
class FileAnswers
{
public:
    explicit FileAnswers(std::vector<QString> answers) : m_answers(std::move(answers))
    {
        m_old = XFileAsk::setHook(
            [this](XFileAsk::Kind kind, const QString& caption, const QString& start, const QString&) {
                asked.push_back({kind, caption, start});
                if (m_next >= m_answers.size())
                    return QString();
                return m_answers[m_next++];
            });
    }
    ~FileAnswers() { XFileAsk::setHook(m_old); }

    struct Ask
    {
        XFileAsk::Kind kind;
        QString caption, start;
    };
    std::vector<Ask> asked;

private:
    std::vector<QString> m_answers;
    size_t m_next = 0;
    XFileAsk::Hook m_old;
};

// Makes a fresh temporary folder the working folder while it lives.
class TempWorkDir
{
public:
    TempWorkDir() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~TempWorkDir() { QDir::setCurrent(m_old); }
    QString path(const QString& name = QString()) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }

private:
    QString m_old;
    QTemporaryDir m_dir;
};

// Answers every modal window with `answer` while it lives (the earlier hook
// comes back at its end), and records what each showed.
class ModalAnswers
{
public:
    struct Shown
    {
        QString title;
        QString text;   // the message window's plain text, when it is one
        QString html;
        QRect geometry;
    };

    explicit ModalAnswers(std::function<void(QDialog*)> answer = [](QDialog*) {})
    {
        m_old = XModal::setHook([this, answer](QDialog* d) {
            Shown s{d->windowTitle(), QString(), QString(), d->geometry()};
            if (auto* box = qobject_cast<XMessBox*>(d)) {
                s.text = box->browser()->toPlainText();
                s.html = box->browser()->toHtml();
            }
            shown.push_back(s);
            answer(d);
        });
    }
    ~ModalAnswers() { XModal::setHook(m_old); }

    std::vector<Shown> shown;

private:
    XModal::Hook m_old;
};

// Points $APPDATA (the per-user data folder, home of the page cache) at a
// fresh temporary folder while it lives.
class TempAppData
{
public:
    TempAppData() : m_had(qEnvironmentVariableIsSet("APPDATA")), m_old(qgetenv("APPDATA"))
    {
        qputenv("APPDATA", m_dir.path().toUtf8());
    }
    ~TempAppData()
    {
        if (m_had)
            qputenv("APPDATA", m_old);
        else
            qunsetenv("APPDATA");
    }
    QString path() const { return m_dir.path(); }
    QString cacheDir() const { return m_dir.path() + "/norik/cache"; }
    QString cacheList() const { return cacheDir() + "/cacheList.json"; }
    // Writes the cache list the next window starts from.
    void writeList(const QByteArray& text) const
    {
        QDir().mkpath(cacheDir());
        QFile f(cacheList());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text);
    }

private:
    QTemporaryDir m_dir;
    bool m_had;
    QByteArray m_old;
};

// A main window built in a temporary working folder with a temporary
// $APPDATA (so that its layout file, configuration and page cache are the
// test's own), published as mainWindow. Unless told otherwise it starts
// from a cache list of one empty page "page1".
class WindowFixture
{
public:
    static constexpr const char* kOnePage = "{activeIndex: 0, pages: [{pageName: \"page1\"}]}";

    explicit WindowFixture(const char* cacheList = kOnePage) : window(start(appData, cacheList)) {}
    ~WindowFixture() { stop(); }
    QString log() const { return window->sysInfo()->toPlainText(); }
    // A new window in the same folders, as the next run of the program.
    void restart()
    {
        stop();
        window = start(appData, nullptr);
    }

    TempWorkDir dir;
    TempAppData appData;
    norik* window;

private:
    // A null list keeps what the folder holds.
    static norik* start(const TempAppData& data, const char* cacheList)
    {
        if (cacheList)
            data.writeList(cacheList);
        auto* w = new norik(nullptr);
        mainWindow = w;
        return w;
    }
    void stop()
    {
        mainWindow = nullptr;
        delete window;
        window = nullptr;
    }
};
