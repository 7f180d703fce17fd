#include "GuidePictures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <stdexcept>

#include "GuideEvaluator.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XMessBox.h"
#include "XModal.h"
#include "XTablePage.h"
#include "norik.h"

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

} // namespace

const std::vector<std::string>& GuidePictures::ids()
{
    static const std::vector<std::string> all = {"window", "toolbar", "panel", "page", "log", "error"};
    return all;
}

GuidePictures::GuidePictures(const std::vector<std::string>& cells, const std::string& errorScript)
{
    // The window reads and writes its page cache under $APPDATA: a folder
    // of our own, with a list of one empty page.
    QTemporaryDir appData;
    const QByteArray oldAppData = qgetenv("APPDATA");
    qputenv("APPDATA", appData.path().toUtf8());
    QDir().mkpath(appData.path() + "/norik/cache");
    QFile list(appData.path() + "/norik/cache/cacheList.json");
    if (list.open(QIODevice::WriteOnly))
        list.write("{\"activeIndex\": 0, \"pages\": [{\"pageName\": \"page1\"}]}");
    list.close();

    {
        norik window(nullptr);
        mainWindow = &window;
        window.resize(1100, 720);
        window.show();
        settle();
        XTablePage* page = window.currentPage();
        if (!page)
            throw std::runtime_error("the window has no page");
        for (const std::string& line : cells) {
            const GuideEvaluator::Place at = GuideEvaluator::placeOf(line);
            page->tableView()->pushSetTextAction(at.row, at.col, xstd::XString(at.text), false);
        }
        page->tableView()->setColumnWidth(0, 220);
        page->tableView()->setColumnWidth(1, 420);
        page->tableView()->setCurrentIndex(page->tableView()->model()->index(1, 1));
        // The log of the build (user name, temporary folders) is no example.
        window.sysInfo()->clear();
        window.logText("示例：日志显示程序的消息和脚本 print 写下的内容。");
        settle();

        m_pictures["window"] = window.grab().toImage();
        m_pictures["toolbar"] = window.toolBar()->grab().toImage();
        m_pictures["panel"] = window.stackedWidget()->grab().toImage();
        m_pictures["page"] = page->tab()->grab().toImage();
        m_pictures["log"] = window.sysInfo()->grab().toImage();

        // The error window as the program shows it for a refused edit.
        try {
            page->tableView()->pushSetTextAction(30, 0, xstd::XString(errorScript), false);
            throw std::runtime_error("the error example was not refused: " + errorScript);
        } catch (const xstd::XExceptionItems& e) {
            const XModal::Hook old = XModal::setHook([this](QDialog* d) {
                settle();
                m_pictures["error"] = d->grab().toImage();
                d->reject();
            });
            XMessBox::showError(QString::fromStdString(e.toHtml()), "");
            XModal::setHook(old);
        }
        mainWindow = nullptr;
    }
    qputenv("APPDATA", oldAppData);
}

QImage GuidePictures::picture(const std::string& id) const
{
    const auto it = m_pictures.find(id);
    return it == m_pictures.end() ? QImage() : it->second;
}
