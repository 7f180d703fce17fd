#pragma once
// Helpers of the widget tests: a temporary working folder, a main window
// built in it, and the answering of modal windows.

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "XMessBox.h"
#include "XModal.h"
#include "norik.h"

// Runs the posted events and zero timers a few times over.
inline void pumpEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The tool bar button with that text, or null.
inline QToolButton* toolButton(norik* w, const QString& text)
{
    for (QToolButton* b : w->toolBar()->findChildren<QToolButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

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

// A main window built in a temporary working folder (so that its layout
// file and configuration are the test's own), published as mainWindow.
class WindowFixture
{
public:
    WindowFixture() : window(new norik(nullptr)) { mainWindow = window; }
    ~WindowFixture()
    {
        mainWindow = nullptr;
        delete window;
    }
    QString log() const { return window->sysInfo()->toPlainText(); }

    TempWorkDir dir;
    norik* window;
};
