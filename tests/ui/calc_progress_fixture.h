#pragma once
// The progress display as the tests drive it: installed with no delays and
// answered by the test at every turn of the event loop while its window
// shows, and its "取消" button clicked.

#include <QDialog>
#include <QPushButton>
#include <functional>

#include <gtest/gtest.h>

#include "XCalcProgress.h"

// The progress display installed with no delays, answered by `answer` at
// every turn while its window shows; `turns` counts the turns answered.
class Progress
{
public:
    explicit Progress(std::function<void(QDialog*)> answer)
    {
        XCalcProgress::install();
        XCalcProgress::setDelays(0, 0, 0);
        XCalcProgress::setHook([this, answer](QDialog* d) {
            ++turns;
            answer(d);
        });
    }
    ~Progress()
    {
        XCalcProgress::setHook(XCalcProgress::Hook());
        XCalcProgress::setDelays(-1, -1, -1);
        XCalcProgress::uninstall();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    int turns = 0;
};

inline void clickCancel(QDialog* d)
{
    auto* cancel = d->findChild<QPushButton*>("calcProgressCancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
}
