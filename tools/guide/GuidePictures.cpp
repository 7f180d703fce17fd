#include "GuidePictures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>
#include <cmath>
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

// A column of one colour from top to bottom: a gap between two controls.
bool plainColumn(const QImage& image, int x)
{
    const QRgb first = image.pixel(x, 0);
    for (int y = 1; y < image.height(); ++y)
        if (image.pixel(x, y) != first)
            return false;
    return true;
}

// A picture too wide to be read at the text width cut into as few pieces
// as are needed, each at the gap between two controls nearest to an even
// share, and the pieces laid one under the other.
QImage inRows(const QImage& image, int width)
{
    const int most = int(width / 0.9);
    if (image.width() <= most)
        return image;
    const int count = (image.width() + most - 1) / most;
    std::vector<std::pair<int, int>> pieces;
    int start = 0;
    for (int i = 1; i <= count; ++i) {
        int end = image.width();
        if (i < count) {
            const int aim = image.width() * i / count;
            int gap = -1;
            for (int d = 0; d < most / 4 && gap < 0; ++d) {
                if (plainColumn(image, aim - d))
                    gap = aim - d;
                else if (plainColumn(image, aim + d))
                    gap = aim + d;
            }
            if (gap < 0)
                throw std::runtime_error("a picture has no gap to be cut at");
            end = gap;
        }
        pieces.push_back({start, end});
        start = end;
        while (start < image.width() && plainColumn(image, start))
            ++start;
    }
    constexpr int kBetween = 10;
    int used = 0;
    for (const auto& piece : pieces)
        used = std::max(used, piece.second - piece.first);
    QImage rows(used, int(pieces.size()) * (image.height() + kBetween) - kBetween, QImage::Format_RGB32);
    rows.fill(image.pixel(0, 0));
    QPainter p(&rows);
    for (size_t i = 0; i < pieces.size(); ++i)
        p.drawImage(QPoint(0, int(i) * (image.height() + kBetween)), image,
                    QRect(pieces[i].first, 0, pieces[i].second - pieces[i].first, image.height()));
    return rows;
}

// The grid's columns made to end at the edge of its view: the last column
// seen takes the room left, so that none is shown cut.
void fitColumns(XCellTableView* view)
{
    const int room = view->viewport()->width();
    int used = 0, col = 0;
    while (used + view->columnWidth(col) < room)
        used += view->columnWidth(col++);
    if (room - used >= 40 || col == 0)
        view->setColumnWidth(col, room - used);
    else
        view->setColumnWidth(col - 1, view->columnWidth(col - 1) + room - used);
}

// The error window grown to show its whole report: on a screen of the
// offscreen platform's size it shows only the first layers of a report of
// four, and the rest is reached by scrolling.
void showWholeReport(QDialog* d)
{
    QTextBrowser* browser = d->findChild<QTextBrowser*>();
    for (int pass = 0; browser && pass < 4; ++pass) {
        browser->document()->setTextWidth(browser->viewport()->width());
        const int hidden = int(std::ceil(browser->document()->size().height())) - browser->viewport()->height();
        if (hidden <= 0)
            return;
        d->resize(d->width(), d->height() + hidden);
        settle();
    }
}

} // namespace

const std::vector<std::string>& GuidePictures::ids()
{
    static const std::vector<std::string> all = {"window", "toolbar", "panel", "page", "log", "error"};
    return all;
}

GuidePictures::GuidePictures(const std::vector<std::string>& cells, const std::string& errorScript, int textWidth)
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
        window.show();
        settle();
        XTablePage* page = window.currentPage();
        if (!page)
            throw std::runtime_error("the window has no page");
        for (const std::string& line : cells) {
            const GuideEvaluator::Place at = GuideEvaluator::placeOf(line);
            page->tableView()->pushSetTextAction(at.row, at.col, xstd::XString(at.text), false);
        }
        page->tableView()->setCurrentIndex(page->tableView()->model()->index(1, 1));
        page->tableView()->setColumnWidth(0, 170);
        page->tableView()->setColumnWidth(1, 330);
        // The log of the build (user name, temporary folders) is no example.
        window.sysInfo()->clear();
        window.logText("示例：日志显示程序的消息和脚本 print 写下的内容。");

        // The whole window as wide as its tool panel, so that no control is
        // cut, shown whole at the text width; the tool bar and the panel at
        // their own width, cut into rows at gaps between their controls.
        const int panelWidth = window.stackedWidget()->sizeHint().width();
        window.resize(std::max(panelWidth, window.minimumSizeHint().width()) + 16, 440);
        settle();
        fitColumns(page->tableView());
        settle();
        m_pictures["window"] = window.grab().toImage();
        // The tool bar's own controls, without the empty rest of its row.
        QToolBar* bar = window.toolBar();
        m_pictures["toolbar"] =
            inRows(bar->grab(QRect(0, 0, std::min(bar->width(), bar->sizeHint().width()), bar->height())).toImage(),
                   textWidth);
        m_pictures["panel"] = inRows(window.stackedWidget()->grab().toImage(), textWidth);

        // The page and the log at the text's width, read at full size: the
        // panel, shown above, would hold the window wider.
        window.stackedWidget()->hide();
        settle();
        window.resize(textWidth, 560);
        settle();
        settle();
        page->tableView()->setColumnWidth(0, 170);
        page->tableView()->setColumnWidth(1, 330);
        fitColumns(page->tableView());
        settle();
        m_pictures["page"] = page->tab()->grab().toImage();
        m_pictures["log"] = window.sysInfo()->grab().toImage();

        // The error window as the program shows it for a refused edit.
        try {
            page->tableView()->pushSetTextAction(30, 0, xstd::XString(errorScript), false);
            throw std::runtime_error("the error example was not refused: " + errorScript);
        } catch (const xstd::XExceptionItems& e) {
            const XModal::Hook old = XModal::setHook([this, textWidth](QDialog* d) {
                d->resize(std::min(d->width(), textWidth), d->height());
                settle();
                showWholeReport(d);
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

bool GuidePictures::overview(const std::string& id) { return id == "window"; }

QImage GuidePictures::picture(const std::string& id) const
{
    const auto it = m_pictures.find(id);
    return it == m_pictures.end() ? QImage() : it->second;
}
