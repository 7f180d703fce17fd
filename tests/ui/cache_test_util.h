#pragma once
// Helpers of the tests of the page cache and of the start: the list and the
// page files as the window wrote them, the window's close through the exit
// dialog, the periodic writes run to their end, the progress display
// answered by a test, and page files of texts never calculated.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTabWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrmExit.h"
#include "XCell.h"
#include "XCellBlob.h"
#include "XCellRef.h"
#include "XDocumentForm.h"
#include "XJsonDecoder.h"
#include "XMBAction.h"
#include "XPageCacheKeeper.h"
#include "calc_progress_fixture.h"
#include "ui_test_util.h"

// Loops for ever (a start or an edit holding it must be stopped).
inline constexpr char kEndless[] = "var t = 0; for (var i = 0; true; i += 1) { t = i }; t";

inline xstd::XKVNode parse(const QString& json)
{
    xstd::XKVNode node;
    xstd::XJsonDecoder::decode(node, json.toUtf8().toStdString());
    return node;
}

inline QStringList tabTexts(norik* w)
{
    QStringList texts;
    for (int i = 0; i < w->tabWidget()->count(); ++i)
        texts << w->tabWidget()->tabText(i);
    return texts;
}

// The cache file the list names for its page at that position.
inline QString listedCacheFile(const QString& list, int page)
{
    return QString::fromStdString(parse(readAll(list))["pages[" + std::to_string(page) + "].cacheFileName"].toString());
}

// Closes the window through the exit dialog's "退出"; the window that reports
// failed cache writes, when it shows, is answered with the button named
// `failureAnswer`. Answers that window's text ("" when it did not show).
inline QString closeWindow(norik* w, const QString& failureAnswer = "close")
{
    QString failureText;
    ModalAnswers answers([&](QDialog* d) {
        if (auto* exit = qobject_cast<FrmExit*>(d)) {
            exit->okButton->click();
            return;
        }
        auto* box = qobject_cast<XMessBox*>(d);
        ASSERT_NE(box, nullptr);
        failureText = box->browser()->toPlainText();
        for (XMBAction* b : box->findChildren<XMBAction*>())
            if (b->name() == failureAnswer)
                b->click();
    });
    w->show();
    w->close();
    return failureText;
}

// Runs the events until the condition holds (at most 20 s).
inline void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One round of the periodic cache writes, begun now and run to its end.
inline void keepNow(norik* w)
{
    w->keepPagesCached();
    waitFor([w] { return !w->cacheKeeper()->busy(); });
    ASSERT_FALSE(w->cacheKeeper()->busy());
}

// The texts of the cells a page file holds, by cell name, read without
// calculating anything (a text may loop without end).
inline std::map<std::string, std::string> cachedTexts(const QString& file)
{
    std::map<std::string, std::string> texts;
    const QByteArray bytes = readAll(file);
    const huge::XDocumentForm::Blocks blocks =
        huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    const std::vector<uint8_t>& t = blocks.table;
    for (size_t at = 28; at + 4 <= t.size();) {
        const size_t n = t[at] | t[at + 1] << 8 | t[at + 2] << 16 | size_t(t[at + 3]) << 24;
        const huge::XCellBlob b = huge::XCellBlob::read(t.data() + at + 4, n);
        texts[std::string(huge::XCellRef(b.row, b.col).toString(false))] = b.text;
        at += 4 + n;
    }
    return texts;
}

struct CellText
{
    int row, col;
    std::string text;
};

// A page document holding the texts, none calculated: a text may loop for
// ever.
inline void writeUncalculated(const QString& name, const std::vector<CellText>& texts)
{
    XTablePage doc(nullptr, "doc");
    huge::XCellTable& table = doc.table();
    for (const auto& [row, col, text] : texts) {
        huge::XCell* c = table.getOrCreateCell(row, col);
        try {
            c->compileText_(&table, text);
        } catch (const std::exception&) {
            // A text that does not compile is kept with its error.
        }
        table.addCellRanges(c);
    }
    ASSERT_TRUE(doc.save(name)) << name.toStdString();
}
