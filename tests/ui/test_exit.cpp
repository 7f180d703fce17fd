// Closing the main window: only the exit dialog's "ok" closes it.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "FrmExit.h"
#include "ui_test_util.h"

TEST(ExitDialog, OnlyOkClosesTheWindowAndWritesTheLayout)
{
    struct Case
    {
        const char* name;
        std::function<void(FrmExit*)> answer;
        bool closes;
    } cases[] = {
        {"退出", [](FrmExit* d) { d->okButton->click(); }, true},
        {"取消", [](FrmExit* d) { d->cancelButton->click(); }, false},
        {"Escape", [](FrmExit* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close button", [](FrmExit* d) { d->close(); }, false},
    };
    for (const Case& c : cases) {
        // The "ok" case closes its window, so each case starts with a fresh fixture.
        WindowFixture f;
        f.window->show();
        QString version;
        // Set up before close(), because the dialog is answered while that call is still running.
        ModalAnswers answers([&](QDialog* d) {
            auto* dialog = qobject_cast<FrmExit*>(d);
            // A failed ASSERT leaves only this lambda, not the test; version then stays empty and
            // the check below fails too.
            ASSERT_NE(dialog, nullptr);
            version = dialog->lVersion->text();
            c.answer(dialog);
        });
        f.window->close();
        EXPECT_EQ(answers.shown.size(), 1u) << c.name;
        EXPECT_EQ(version, "1.0.2");
        EXPECT_EQ(f.window->isVisible(), !c.closes) << c.name;
        EXPECT_EQ(QFile::exists(f.dir.path("layout/norik.ini")), c.closes) << c.name;
        if (c.closes) {
            QSettings ini(f.dir.path("layout/norik.ini"), QSettings::IniFormat);
            // The list comparison is exact, so an extra, missing or reordered key fails.
            EXPECT_EQ(ini.allKeys(), (QStringList{"geometry", "splitterSize1", "splitterSize2", "windowState"}));
        }
    }
}

TEST(ExitDialog, RunsItsOwnModalLoopWithoutAHook)
{
    FrmExit dialog;
    EXPECT_EQ(dialog.lVersion->text(), "1.0.1");
    EXPECT_EQ(dialog.resultText(), "");
    // Queued before run(), which blocks until the dialog is answered: the zero timer fires once
    // the dialog's own event loop turns, and the click makes run() return "cancel".
    QTimer::singleShot(0, dialog.cancelButton, &QPushButton::click);
    EXPECT_EQ(dialog.run(), "cancel");
}
