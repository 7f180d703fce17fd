// The event-loop guard: whatever escapes an event handler shows in the error
// window and the program carries on.
#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "XApplication.h"
#include "ui_test_util.h"

namespace {

[[noreturn]] void throwReport()
{
    xstd::XExceptionItems e;
    throw e.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable").setMess("bad cell"));
}

} // namespace

TEST(Guard, AThrowingSlotShowsInTheErrorWindowAndTheWindowKeepsWorking)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        std::vector<const char*> shown;
    } cases[] = {
        {"report", throwReport, {"bad cell", "cellTable"}},
        {"std::exception", [] { throw std::runtime_error("boom <b>"); }, {"boom <b>", "main"}},
        {"other", [] { throw 42; }, {"unknown exception", "main"}},
    };
    WindowFixture f;
    f.window->show();
    for (const Case& c : cases) {
        ModalAnswers answers;
        QTimer::singleShot(0, f.window, c.raise);
        pumpEvents();
        ASSERT_EQ(answers.shown.size(), 1u) << c.name;
        EXPECT_EQ(answers.shown[0].title, "错误信息");
        for (const char* part : c.shown)
            EXPECT_TRUE(answers.shown[0].text.contains(QString::fromUtf8(part))) << c.name << ": " << part;
    }
    // Still alive: a click on a panel switch is handled as usual.
    QToolButton* extra = toolButton(f.window, "附加");
    ASSERT_NE(extra, nullptr);
    extra->click();
    EXPECT_EQ(f.window->stackedWidget()->currentIndex(), 1);
    EXPECT_TRUE(f.window->isVisible());
}

TEST(Guard, StartupFailureNamesTheStepInTheErrorWindow)
{
    ModalAnswers answers;
    int rc = 0;
    try {
        throw std::runtime_error("no tables");
    } catch (...) {
        rc = XApplication::startupFailed(std::current_exception(), "正在初始化基础数据......", XSOURCE_LOCATION);
    }
    EXPECT_EQ(rc, 1);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.contains("no tables"));
    EXPECT_TRUE(answers.shown[0].text.contains("start-up failed at: 正在初始化基础数据......"));
}

TEST(Guard, AnErrorDuringAnOpenErrorWindowGoesToStandardError)
{
    // A handler that keeps failing while the first error window is open
    // (a timer firing inside its modal loop) must not stack windows.
    ModalAnswers answers([](QDialog*) {
        try {
            throw std::runtime_error("second");
        } catch (...) {
            XApplication::showCaught(std::current_exception(), XSOURCE_LOCATION);
        }
    });
    testing::internal::CaptureStderr();
    try {
        throw std::runtime_error("first");
    } catch (...) {
        XApplication::showCaught(std::current_exception(), XSOURCE_LOCATION);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_TRUE(answers.shown[0].text.contains("first"));
    EXPECT_NE(err.find("second"), std::string::npos);
}
