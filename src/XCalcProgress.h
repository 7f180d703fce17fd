#pragma once
// What the user sees of a long calculation, and the way to stop it.
//
// The engine calculates on the UI thread and turns the hook installed here
// every few tens of milliseconds (xstd::XCancel). From the start of a
// calculation (XCalcState::Scope) the hook turns the event loop, so the
// window repaints; after about 0.3 s the busy cursor shows, after about 1 s
// a small window "正在计算……" with a button "取消" appears. Escape
// anywhere, a click on the button or closing that window asks the engine
// to stop.
//
// Work that cannot turn the event loop halfway (a structure edit moving the
// cells of a large page) says how large it is before it begins: the busy
// cursor shows at once when it would be due before the work ends, and what
// the user does meanwhile is taken in at its end like the rest.
//
// While a calculation runs nothing else the user does reaches the program:
// an event filter swallows every key but Escape, and mouse, wheel, touch and
// drop events that are not for the progress window, and refuses every other
// close (a nested edit, save or close would act on cells that are being
// calculated). The window takes no focus and its button takes no keys, so
// that typing meant for the grid neither stops the calculation nor lands
// anywhere; a calculation that turned the event loop takes in what came
// until its end the same way, so nothing typed during it acts afterwards.
// The window is not modal: a modal one would make the system drop the keys
// sent to the main window, Escape among them, before any filter sees them.
//
// The tests' seam: a hook called at every turn while the progress window
// shows (a test clicks "取消" or presses Escape in it), and shorter delays.

#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QDialog;
class QPushButton;

class XCalcProgress : public QObject
{
    Q_OBJECT
public:
    // Input that comes during a calculation shorter than this stays queued
    // for after it (typing ahead over quick recalculations is kept); from
    // then on the event loop turns and input is taken in, Escape stopping
    // the calculation and everything else swallowed.
    static constexpr int kEventsDelayMs = 100;
    static constexpr int kCursorDelayMs = 300;
    static constexpr int kWindowDelayMs = 1000;
    // Work held without a turn (a structure edit, see xstd::XCancel::hold)
    // is reckoned at this many units (cells or references) a millisecond
    // on a slow machine, to tell whether its busy cursor is due.
    static constexpr int64_t kHeldUnitsPerMs = 2000;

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
    // Held work of that size begins: the busy cursor at once when it is due.
    void hold(int64_t units);
    void showWindow();
    bool inWindow(QObject* object) const;
    // Shows a window of the program that was minimised during the
    // calculation again.
    static void keepShown(QObject* watched);

    QElapsedTimer m_clock;
    // Whether this calculation has turned the event loop, and whether its
    // end is taking in the last input.
    bool m_turned = false;
    bool m_draining = false;
    bool m_cursor = false;
    std::unique_ptr<QDialog> m_window;
    QPushButton* m_cancel = nullptr;
};
