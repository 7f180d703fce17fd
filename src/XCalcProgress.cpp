#include "XCalcProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "XCalcState.h"
#include "XCancel.h"
#include "XException.h"
#include "norik.h"

namespace {

// UI thread only, like the engine whose calculations it shows.
XCalcProgress* progress = nullptr;
XCalcProgress::Hook testHook;
int eventsDelay = XCalcProgress::kEventsDelayMs;
int cursorDelay = XCalcProgress::kCursorDelayMs;
int windowDelay = XCalcProgress::kWindowDelayMs;

// The events that carry keys: none but Escape acts during a calculation,
// wherever it is sent.
bool isKeyInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The other events by which a user acts on a window (the pointer, touch,
// drops); these never reach anything but the progress window while a
// calculation runs.
bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

XCalcProgress::~XCalcProgress() = default;

void XCalcProgress::install()
{
    if (progress)
        return;
    progress = new XCalcProgress();
    XCalcState::setListener(&XCalcProgress::onCalculation);
    xstd::XCancel::setHook([] {
        if (progress)
            progress->turn();
    });
    xstd::XCancel::setHoldHook([](int64_t units) {
        if (progress)
            progress->hold(units);
    });
}

void XCalcProgress::uninstall()
{
    if (!progress)
        return;
    xstd::XCancel::setHook(xstd::XCancel::Hook());
    xstd::XCancel::setHoldHook(xstd::XCancel::HoldHook());
    XCalcState::setListener(nullptr);
    progress->end();
    delete progress;
    progress = nullptr;
}

XCalcProgress::Hook XCalcProgress::setHook(Hook hook)
{
    Hook old = std::move(testHook);
    testHook = std::move(hook);
    return old;
}

void XCalcProgress::setDelays(int eventsMs, int cursorMs, int windowMs)
{
    eventsDelay = eventsMs < 0 ? kEventsDelayMs : eventsMs;
    cursorDelay = cursorMs < 0 ? kCursorDelayMs : cursorMs;
    windowDelay = windowMs < 0 ? kWindowDelayMs : windowMs;
}

QDialog* XCalcProgress::window() { return progress ? progress->m_window.get() : nullptr; }

void XCalcProgress::whenIdle(std::function<void()> work, int retryMs)
{
    QTimer::singleShot(0, [work = std::move(work), retryMs]() mutable {
        if (!XCalcState::running()) {
            work();
            return;
        }
        auto again = [work = std::move(work), retryMs]() mutable { whenIdle(std::move(work), retryMs); };
        QTimer::singleShot(retryMs, std::move(again));
    });
}

void XCalcProgress::onCalculation(bool begins)
{
    if (!progress)
        return;
    if (begins)
        progress->begin();
    else
        progress->end();
}

void XCalcProgress::begin()
{
    m_clock.start();
    m_turned = false;
    if (qApp)
        qApp->installEventFilter(this);
}

void XCalcProgress::end()
{
    const bool stopped = xstd::XCancel::requested();
    // Hidden before the last turn, which also tells the window system: what
    // follows a start's calculation (the main window) may take a while
    // before the next turn of the event loop.
    if (m_window)
        m_window->hide();
    // A calculation that held the thread long enough without a turn (a
    // structure edit of a large page) takes in what came meanwhile too.
    if ((m_turned || m_clock.elapsed() >= eventsDelay) && qApp) {
        // What came since the last turn is swallowed like the rest, not
        // carried out once the calculation is over. Whatever is painted
        // meanwhile runs to its end, and the hook stays still.
        const xstd::XCancel::Passing painting;
        m_draining = true;
        try {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } catch (...) {
            // A calculation's end raises nothing: what failed is not its own.
        }
        m_draining = false;
        m_turned = false;
    }
    if (qApp)
        qApp->removeEventFilter(this);
    // The cells not calculated show the stop; the log says it once.
    if (stopped && mainWindow)
        mainWindow->logError("\n" + xstd::escapeHtml(xstd::XCancel::kMessage));
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
    if (m_window) {
        m_window.reset();
        m_cancel = nullptr;
    }
}

void XCalcProgress::hold(int64_t units)
{
    if (!XCalcState::running() || !qApp || m_draining || m_cursor)
        return;
    // No turn comes before the held work ends: the cursor shows now when
    // the work would still run at the time it is due.
    if (m_clock.elapsed() + units / kHeldUnitsPerMs < cursorDelay)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
}

void XCalcProgress::turn()
{
    // The engine also runs outside a calculation the user started (a
    // script check, tools): there is nothing to show then.
    if (!XCalcState::running() || !qApp || m_draining)
        return;
    const qint64 ms = m_clock.elapsed();
    if (ms < eventsDelay)
        return;
    m_turned = true;
    if (!m_cursor && ms >= cursorDelay) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    if (!m_window && ms >= windowDelay)
        showWindow();
    // Paints, timers and the input the filter lets through (the progress
    // window's, and Escape, which asks for the stop).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (m_window && testHook) {
        Hook hook = testHook; // the hook may replace itself while it runs
        hook(m_window.get());
    }
}

void XCalcProgress::showWindow()
{
    QWidget* const active = QApplication::activeWindow();
    // A title and a close button (closing stops), no minimising: a window
    // manager minimises a dialog together with the window it belongs to,
    // and with both minimised Escape reaches no window of the program. The
    // hints name the functions the window allows (move, resize, close);
    // where a window manager minimises it all the same, the filter below
    // shows the windows again.
    auto* dialog = new QDialog(active, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint);
    m_window.reset(dialog);
    dialog->setObjectName("calcProgress");
    dialog->setWindowTitle("正在计算……");
    // Shown beside the window that has the focus, which keeps it: nothing
    // the user was editing loses the focus, and Escape reaches the filter
    // from wherever it is pressed. Where none of the program's windows has
    // it (the pages calculated at start-up, before the main window shows),
    // the progress window takes it, so that Escape reaches the program.
    if (active)
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel("正在计算……", dialog);
    label->setObjectName("calcProgressText");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    m_cancel = new QPushButton("取消", dialog);
    m_cancel->setObjectName("calcProgressCancel");
    // A click stops, no key: Space or Return typed ahead must not.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    row->addWidget(m_cancel);
    row->addStretch(1);
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, [] { xstd::XCancel::request(); });
    dialog->setMinimumWidth(240);
    dialog->show();
    dialog->raise();
    if (!active)
        dialog->activateWindow();
}

bool XCalcProgress::inWindow(QObject* object) const
{
    if (!m_window || !object)
        return false;
    if (object == m_window.get() || object == m_window->windowHandle())
        return true;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && m_window->isAncestorOf(widget);
}

void XCalcProgress::keepShown(QObject* watched)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || !window->isMinimized())
        return;
    // After the window manager's own handling of the minimise: the window
    // comes back, and with none of the program's windows active the
    // restored one takes the focus, so that Escape reaches the filter.
    QTimer::singleShot(0, window, [window] {
        if (!window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        if (!QApplication::activeWindow())
            window->activateWindow();
    });
}

bool XCalcProgress::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        xstd::XCancel::request();
        return true;
    }
    if (type == QEvent::Close) {
        // Closing the progress window stops the calculation; any other
        // window stays open until the calculation ends.
        if (inWindow(watched))
            xstd::XCancel::request();
        event->ignore();
        return true;
    }
    if (type == QEvent::Quit)
        return true;
    if (type == QEvent::WindowStateChange)
        keepShown(watched);
    // Keys go nowhere, the progress window included (its button is for
    // clicks); the pointer may reach the progress window only.
    if (isKeyInput(type) || (isPointerInput(type) && !inWindow(watched)))
        return true;
    return QObject::eventFilter(watched, event);
}
