// XCellTableView: the keyboard. The modifier set must match exactly; keys
// handled here never reach the base class.

#include <QKeyEvent>

#include "XCell.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTableView.h"
#include "norik.h"

namespace {
bool startsEdit(int key) { return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Underscore; }
} // namespace

void XCellTableView::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C: copyToClipboard(); break;
        case Qt::Key_V: paste(4); break;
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
    // A typed letter, digit or underscore starts editing in the formula bar,
    // appended to the cell's text there; the bar taking the focus begins the
    // edit. Without an edit controller nothing happens.
    if (startsEdit(key)) {
        if (cellEditor && cellEditor->mainEditor) {
            XCellScriptEditor* bar = cellEditor->mainEditor;
            bar->setFocus();
            bar->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
            bar->insertPlainText(e->text());
        }
        return;
    }
    QTableView::keyPressEvent(e);
}
