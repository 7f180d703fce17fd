// XCellTableView: the keyboard and the input method. The modifier set must
// match exactly; keys handled here never reach the base class.

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTableView.h"
#include "norik.h"

namespace {
// Whether a key types text into the cell: it carries text without control
// characters (Tab, Return, Backspace and Escape carry control text and keep
// their meaning in the grid) and no Ctrl, Alt or Meta turns it into a
// shortcut.
bool typesText(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}
} // namespace

// The typed text starts editing in the formula bar, appended to the cell's
// text there; the bar taking the focus begins the edit. Without an edit
// controller nothing happens.
void XCellTableView::startTypedEdit(const QString& text)
{
    if (!m_cellEditor || !m_cellEditor->mainEditor)
        return;
    XCellScriptEditor* bar = m_cellEditor->mainEditor;
    bar->setFocus();
    bar->moveToEnd();
    bar->insertPlainText(text);
}

void XCellTableView::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C: copyToClipboard(); break;
        case Qt::Key_V: paste(XPasteMode::all); break;
        case Qt::Key_X: cutSelection(); break;
        case Qt::Key_Z: undo(); break;
        case Qt::Key_Y: redo(); break;
        case Qt::Key_R: recalcSelection(); break;
        case Qt::Key_S:
            if (mainWindow)
                mainWindow->savePage(mainWindow->currentIndex());
            break;
        case Qt::Key_O:
            if (mainWindow)
                mainWindow->openFile(mainWindow->currentIndex() + 1);
            break;
        case Qt::Key_N:
            if (mainWindow)
                mainWindow->newPage(mainWindow->currentIndex() + 1);
            break;
        case Qt::Key_B:
            if (mainWindow)
                mainWindow->setFontBold();
            break;
        case Qt::Key_I:
            if (mainWindow)
                mainWindow->setFontItalic();
            break;
        case Qt::Key_U:
            if (mainWindow)
                mainWindow->setFontUnderline();
            break;
        case Qt::Key_F4:
            if (huge::XCell* cell = currentCell())
                if (mainWindow)
                    mainWindow->checkScript(cell->scriptText(false), cell->row(), static_cast<short>(cell->col()));
            break;
        default: break;
        }
        return;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (key == Qt::Key_C)
            copyStyle(selectedRects());
        else if (key == Qt::Key_V && mainWindow)
            mainWindow->pasteStyle(); // the copied styles onto the selection, one undo step
        return;
    }
    switch (key) {
    case Qt::Key_Delete: delSelectData(); return;
    case Qt::Key_Escape: clearCopyCutMarks(); return;
    default: break;
    }
    // Every printable first key is kept: "-5", "(2 + 3)" and "\"abc\"" must
    // reach the cell whole.
    if (typesText(e)) {
        startTypedEdit(e->text());
        return;
    }
    QTableView::keyPressEvent(e);
}

// Text an input method commits (Chinese, say) starts the edit as a typed
// key does. The composition before it stays with the input method: moving
// the focus while it composes would make it drop the composition.
void XCellTableView::inputMethodEvent(QInputMethodEvent* e)
{
    if (e->commitString().isEmpty()) {
        QTableView::inputMethodEvent(e);
        return;
    }
    startTypedEdit(e->commitString());
    e->accept();
}
