// The message window: its sizing rules, its buttons and the error window.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFrame>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include "XMBAction.h"
#include "ui_test_util.h"

namespace {
// Expected positions below are computed from this size, so the tests hold on any primary screen.
QSize available() { return QGuiApplication::primaryScreen()->availableSize(); }
} // namespace

TEST(MessBox, ErrorWindowIsShortCentredAndHasOneCloseButton)
{
    // Filled while the window is up and compared before the second showError call, whose callback
    // appends to it again.
    std::vector<QString> buttons;
    ModalAnswers answers([&](QDialog* d) {
        for (XMBAction* b : d->findChildren<XMBAction*>())
            buttons.push_back(b->name() + "|" + b->text());
    });
    XMessBox::showError("one line", "");
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, "错误信息");
    // The part before the bar is the button's name, empty here; an empty title argument likewise
    // selected the default title above.
    EXPECT_EQ(buttons, std::vector<QString>{"|关闭"});
    const QSize a = available();
    EXPECT_EQ(answers.shown[0].geometry, QRect((a.width() - 600) / 2, (a.height() - 340) / 2, 600, 340));

    XMessBox::showError("x", "own title");
    EXPECT_EQ(answers.shown[1].title, "own title");
}

TEST(MessBox, TallReportIsCutTo70PercentAndShowsFromTheTop)
{
    // Starts at -1 so that a callback that never ran can't pass for a cursor at the top.
    int cursorAt = -1;
    ModalAnswers answers([&](QDialog* d) { cursorAt = static_cast<XMessBox*>(d)->browser()->textCursor().position(); });
    QString html;
    for (int i = 0; i < 300; ++i)
        html += QString("line %1<br>").arg(i);
    XMessBox::showError(html, "");
    ASSERT_EQ(answers.shown.size(), 1u);
    const QSize a = available();
    // The cast drops the fraction: an available height of 1001 gives h = 700, a window 740 high
    // and a top edge at 130.
    const int h = static_cast<int>(0.7 * a.height());
    EXPECT_EQ(answers.shown[0].geometry, QRect((a.width() - 600) / 2, (a.height() - h - 40) / 2, 600, h + 40));
    EXPECT_EQ(cursorAt, 0);
}

TEST(MessBox, ButtonsNameTheResultAndAHandlerCanKeepTheWindowOpen)
{
    XMessBox box("t");
    int calls = 0;
    QObject* seen = nullptr;
    box.insertHtml("<b>x</b>")
        .addButton("keep", "Keep", [&](QObject* o) {
            ++calls;
            seen = o;
            // False keeps the window open and leaves the result empty.
            return false;
        })
        .addFocusedButton("go", "Go")
        .fitToContents();
    // A vector rather than a flag, so the final comparison also proves that the callback ran
    // exactly once.
    std::vector<bool> openAfterKeep;
    ModalAnswers answers([&](QDialog* d) {
        auto buttons = d->findChildren<XMBAction*>();
        ASSERT_EQ(buttons.size(), 2);
        buttons[0]->click();
        openAfterKeep.push_back(d->isVisible());
        EXPECT_EQ(static_cast<XMessBox*>(d)->result(), "");
        // This button has no handler, so the click closes the window and its name becomes what
        // run() returns.
        buttons[1]->click();
    });
    EXPECT_EQ(box.run(), "go");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, box.findChildren<XMBAction*>()[0]);
    EXPECT_EQ(openAfterKeep, std::vector<bool>{true});
    EXPECT_FALSE(box.isVisible());
}

TEST(MessBox, TextButtonSizeFollowsItsText)
{
    XMessBox box("t");
    for (const QString text : {"关闭", "A much longer button text"}) {
        // Declared after its parent box, the button is destroyed first and detaches itself, so the
        // box doesn't delete it again.
        XMBAction b(&box, "n", text, nullptr);
        const QRect r = QFontMetrics(b.font()).boundingRect(text);
        EXPECT_EQ(b.width(), r.width() + 54) << text.toStdString();
        // Text 15 high gives 30 through the floor of 24; text 30 high gives 36.
        EXPECT_EQ(b.height(), std::max(r.height(), 24) + 6);
    }
}

TEST(MessBox, MessageWindowAnswersCloseOrNothing)
{
    {
        ModalAnswers answers([](QDialog* d) { d->findChild<XMBAction*>()->click(); });
        EXPECT_EQ(XMessBox::showMessage("m", "d", ""), "close");
        EXPECT_EQ(answers.shown[0].title, "消息窗口");
        EXPECT_TRUE(answers.shown[0].text.contains("m"));
    }
    // Created after the block above has destroyed the first helper, so this window gets Escape and
    // not the click.
    ModalAnswers answers([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(XMessBox::showMessage("m", "d", "t"), "");
}
