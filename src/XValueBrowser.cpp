#include "XValueBrowser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <utility>

namespace {

// Longer values are laid out with the cheap settings below.
constexpr int kLongValue = 2048;

} // namespace

XValueBrowser::XValueBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // The browser lays out a whole value: no undo record of it.
    setUndoRedoEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followView(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (!m_moving && !wholeSelected())
            m_wholeSelected = false;
    });
}

XValueBrowser::~XValueBrowser() = default;

// Breaking at word boundaries costs time quadratic in an unbroken run (a
// value of 400,000 digits took minutes), so a long value wraps anywhere; and
// its scroll bar is there from the start, sparing the second layout that a
// scroll bar appearing midway would cost. The browser is emptied first: a
// changed mode lays out again what it holds, and the long value it may
// still hold must never be laid out at word boundaries.
void XValueBrowser::setValue(const QString& text)
{
    // A page built hidden (at a start or an open) gets its width in steps
    // as the window shows, and each step laid a long value out again: such
    // a value waits until the browser shows and is laid out once.
    m_hasPending = !isVisible() && text.size() > kLongValue;
    m_pending = m_hasPending ? text : QString();
    place(m_hasPending ? QString() : text);
}

void XValueBrowser::showEvent(QShowEvent* e)
{
    QTextBrowser::showEvent(e);
    if (!m_hasPending)
        return;
    // After the layouts that showing queued have given the browser its size.
    QTimer::singleShot(0, this, [this] {
        if (!m_hasPending || !isVisible())
            return;
        m_hasPending = false;
        place(std::exchange(m_pending, QString()));
    });
}

void XValueBrowser::place(const QString& text)
{
    const QScopedValueRollback<bool> moving(m_moving, true);
    const bool longValue = text.size() > kLongValue;
    m_wholeSelected = false;
    clear();
    setWordWrapMode(longValue ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(longValue ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setShown(m_window.place(text, 0), longValue);
}

// Qt lays a paragraph out and then drops its glyphs unless its layout
// caches them, and builds them again, for the whole paragraph, for the
// caret and for every paint: on 400,000 digits each build took as long as
// the layout. So a long value goes into the paragraph the empty document
// holds, its layout caching first.
void XValueBrowser::setShown(const QString& text, bool longValue)
{
    if (!longValue) {
        setPlainText(text);
        return;
    }
    clear();
    document()->firstBlock().layout()->setCacheEnabled(true);
    QTextCursor(document()).insertText(text);
    moveCursor(QTextCursor::Start);
}

void XValueBrowser::followView()
{
    if (!m_window.partial() || m_moving || m_viewPending || !m_window.scrolledToEdge(this))
        return;
    // Not while the scroll bar moves: it moves inside layouts, which must
    // not see another text.
    m_viewPending = true;
    QTimer::singleShot(0, this, [this] {
        m_viewPending = false;
        if (!m_window.partial() || !m_window.scrolledToEdge(this))
            return;
        const QScopedValueRollback<bool> moving(m_moving, true);
        // The text in the middle of the view stays there.
        const QPoint centre = viewport()->rect().center();
        const int p = m_window.positionAt(this, centre);
        const bool whole = m_wholeSelected;
        setShown(m_window.place(value(), p), true);
        m_window.scrollTo(this, p, centre);
        if (whole)
            selectAll();
    });
}

void XValueBrowser::selectWhole()
{
    selectAll();
    m_wholeSelected = true;
}

bool XValueBrowser::wholeSelected() const
{
    const QTextCursor c = textCursor();
    return c.selectionStart() == 0 && c.selectionEnd() == document()->characterCount() - 1;
}

QMimeData* XValueBrowser::createMimeDataFromSelection() const
{
    if (!m_wholeSelected || !m_window.partial() || !wholeSelected())
        return QTextBrowser::createMimeDataFromSelection();
    auto* data = new QMimeData;
    data->setText(value());
    return data;
}

void XValueBrowser::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::SelectAll)) {
        selectWhole();
        return;
    }
    QTextBrowser::keyPressEvent(e);
}

void XValueBrowser::contextMenuEvent(QContextMenuEvent* e)
{
    if (!m_window.partial()) {
        QTextBrowser::contextMenuEvent(e);
        return;
    }
    // Select All takes the whole value, which Copy then copies.
    QMenu* menu = createStandardContextMenu(e->pos());
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("select-all")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, &XValueBrowser::selectWhole);
        }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}
