#pragma once
// What the user sees of a long calculation, and the way to stop it.
//
// The engine calculates on the UI thread and turns the hook installed here
// every few tens of milliseconds (xstd::XCancel). From the start of a
// calculation (XCalcState::Scope) the hook turns the event loop, so the
// window repaints; after about 0.3 s the busy cursor shows, after about 1 s
// a small modal window "正在计算……" with a button "取消" appears. Escape
// anywhere, the button or closing that window asks the engine to stop.
//
// While a calculation runs no other input reaches the program: an event
// filter swallows key, mouse, wheel, touch and drop events that are not for
// the progress window, and refuses every other close (a nested edit, save
// or close would act on cells that are being calculated).
//
// The tests' seam: a hook called at every turn while the progress window
// shows (a test clicks "取消" or presses Escape in it), and shorter delays.

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

class QDialog;
class QPushButton;

class XCalcProgress : public QObject
{
    Q_OBJECT
public:
    // Input that comes during a calculation shorter than this stays queued
    // for after it (typing ahead is kept); from then on the event loop turns.
    static constexpr int kEventsDelayMs = 100;
    static constexpr int kCursorDelayMs = 300;
    static constexpr int kWindowDelayMs = 1000;

    // Installs the engine's hook and the calculation listener; start-up
    // calls it once the application object exists. uninstall takes them away.
    static void install();
    static void uninstall();

    using Hook = std::function<void(QDialog*)>;
    // Installs the test hook (an empty one removes it); returns the one it replaces.
    static Hook setHook(Hook hook);
    // Milliseconds before the event loop turns, before the busy cursor and
    // before the window; a negative value restores the program's own.
    static void setDelays(int eventsMs, int cursorMs, int windowMs);
    // The progress window while it shows, else null.
    static QDialog* window();
    // Runs the work at the next turn of the event loop when no calculation
    // runs then; else tries again every retryMs. For work that timers start
    // and that touches the engine or the pages.
    static void whenIdle(std::function<void()> work, int retryMs = 100);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    XCalcProgress() = default;
    ~XCalcProgress() override;

    static void onCalculation(bool begins);
    void begin();
    void end();
    // One turn of the engine's hook: cursor, window, pending events.
    void turn();
    void showWindow();
    bool inWindow(QObject* object) const;

    QElapsedTimer m_clock;
    bool m_cursor = false;
    std::unique_ptr<QDialog> m_window;
    QPushButton* m_cancel = nullptr;
};
