#include "XValueBrowser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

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
    const QScopedValueRollback<bool> moving(m_moving, true);
    const bool longValue = text.size() > kLongValue;
    m_wholeSelected = false;
    clear();
    setWordWrapMode(longValue ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(longValue ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setPlainText(m_window.place(text, 0));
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
        setPlainText(m_window.place(value(), p));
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
