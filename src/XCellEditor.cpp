#include "XCellEditor.h"

#include <QFontMetricsF>
#include <exception>

#include "KeyWordHint.h"
#include "XCancel.h"
#include "XCellTable.h"
#include "XCellScriptEditor.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XMessBox.h"
#include "XSignalBlocker.h"
#include "XTextPositions.h"
#include "XUndoableAction.h"
#include "XUtf8.h"

XCellEditor::XCellEditor() = default;

XCellEditor::~XCellEditor()
{
    // The editors may outlive the controller (the formula bar belongs to the page).
    if (mainEditor)
        mainEditor->cellEditor = nullptr;
    if (inCellEditor)
        inCellEditor->cellEditor = nullptr;
}

// ---- wiring ----

void XCellEditor::attach(XCellScriptEditor*& slot, XCellScriptEditor* e)
{
    if (slot && slot != e)
        slot->cellEditor = nullptr;
    slot = e;
    if (!e)
        return;
    e->cellEditor = this;
    e->setKeyWordHint(keyWordHint);
    e->setTabStopDistance(4 * QFontMetricsF(e->font()).horizontalAdvance(QLatin1Char(' ')));
}

void XCellEditor::setMainEditor(XCellScriptEditor* e)
{
    attach(mainEditor, e);
}

void XCellEditor::setCellEditor(XCellScriptEditor* e)
{
    attach(inCellEditor, e);
}

void XCellEditor::setKeyWordHint(KeyWordHint* hint)
{
    keyWordHint = hint;
    forBoth([hint](XCellScriptEditor* e) { e->setKeyWordHint(hint); });
}

void XCellEditor::detachEditor(XCellScriptEditor* e)
{
    if (mainEditor == e)
        mainEditor = nullptr;
    if (inCellEditor == e)
        inCellEditor = nullptr;
    if (e)
        e->cellEditor = nullptr;
}

XCellScriptEditor* XCellEditor::otherEditor(XCellScriptEditor* e) const
{
    if (e && e == mainEditor)
        return inCellEditor;
    if (e && e == inCellEditor)
        return mainEditor;
    return nullptr;
}

XCellScriptEditor* XCellEditor::focusedEditor() const
{
    if (mainEditor && mainEditor->hasFocus())
        return mainEditor;
    if (inCellEditor && inCellEditor->hasFocus())
        return inCellEditor;
    return nullptr;
}

XCellScriptEditor* XCellEditor::activeEditor() const
{
    XCellScriptEditor* e = focusedEditor();
    return e ? e : mainEditor;
}

// ---- the edit ----

void XCellEditor::beginEdit(int r, int c, const QString& text)
{
    forBoth([](XCellScriptEditor* e) { e->clearReferenceMark(); });
    row = r;
    col = c;
    originalText = currentText = text;
    forBoth([&text](XCellScriptEditor* e) { e->setScript(text); });
}

void XCellEditor::commit()
{
    if (tableView)
        tableView->setFocusPolicy(Qt::ClickFocus);
    const QString text = mainEditor ? mainEditor->script() : currentText;
    bool refused = false;
    if (text != originalText && row >= 0 && col >= 0 && tableView) {
        // Set first, so that a refused text is not pushed again by the next
        // commit of this edit; the user changes it and commits again.
        originalText = currentText = text;
        refused = !pushText(text);
    }
    if (!tableView)
        return;
    if (refused && mainEditor) {
        // The editor keeps a text the cell did not take, and the focus, and
        // the grid keeps marking its references, so that the user can mend it.
        mainEditor->setFocus();
        return;
    }
    tableView->setFocus();
    tableView->stopRefTracing(false);
}

bool XCellEditor::pushText(const QString& text)
{
    const xstd::XUndoableActions* stack = tableView->undoableActions();
    const xstd::XUndoableAction* before = stack ? stack->topUndo() : nullptr;
    xstd::XExceptionItems report;
    try {
        tableView->pushSetTextAction(row, col, utf8(text), true);
        return true;
    } catch (const xstd::XExceptionItems& e) {
        // A stop the user asked for: the text is the cell's, nothing to mend.
        if (xstd::XCancel::isCancellation(e))
            return true;
        report = e;
    } catch (const std::exception& e) {
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "action").setMess(e.what()));
    } catch (...) {
        report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "action").setMess("unknown error"));
    }
    // The failing action stays on the undo stack with whatever it left in
    // the cell; the cell is shown as it now is.
    tableView->repaintRects(xstd::XMergedRects().add(xstd::XRect(row, col, row, col)));
    XMessBox::showError(QString::fromUtf8(report.toHtml().c_str()), QString());
    // The set-text edit writes its text before it raises (a text that does
    // not compile, closes a cycle or fails to calculate): once the stack
    // holds it, the cell has the text and the edit is over as after a good
    // one. An edit the stack rolled back or never recorded left the cell as
    // it was (a position off the table leaves no cell).
    if (!stack || stack->topUndo() == before)
        return false;
    return text.isEmpty() || tableView->cellTable()->getCell(row, col) != nullptr;
}

void XCellEditor::cancel()
{
    if (tableView)
        tableView->setFocusPolicy(Qt::ClickFocus);
    // As plain text: a script such as "<b>1</b>" is not markup.
    forBoth([this](XCellScriptEditor* e) { e->setScriptText(originalText); });
    if (tableView) {
        tableView->stopRefTracing(false);
        tableView->setFocus();
    }
}

void XCellEditor::editorFocusIn(XCellScriptEditor*)
{
    if (!tableView)
        return;
    // Clicks on the grid now pick references instead of taking the focus.
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->startRefTracing(row, col, mainEditor ? mainEditor->references : std::vector<huge::XCellRangeRef>());
}

void XCellEditor::editorFocusOut(XCellScriptEditor*)
{
    if (focusedEditor() || !tableView || !tableView->hasFocus())
        return;
    commit();
}

void XCellEditor::syncCursor(XCellScriptEditor* source)
{
    // The editors keep their own carets; the guards only promise that both
    // editors' signals are unblocked when the call returns.
    XSignalBlocker a(mainEditor);
    XSignalBlocker b(inCellEditor);
    // While the grid marks the script's references, they follow the typing.
    if (tableView && tableView->dragState() == XCellTableView::DragState::referenceEditing && source && source->references != tableView->traceRefs())
        tableView->setTraceRefs(source->references);
}

void XCellEditor::runScriptCheck(const std::string& text)
{
    if (checkScriptHandler)
        checkScriptHandler(text, row, col);
}

// ---- reference operations ----

void XCellEditor::hideKeyWordHint()
{
    if (keyWordHint && keyWordHint->isVisible())
        keyWordHint->close();
}

void XCellEditor::markReference(const huge::XCellRangeRef* ref)
{
    if (ref)
        forBoth([ref](XCellScriptEditor* e) { e->markReference(*ref); });
}

void XCellEditor::clearReferenceMark()
{
    forBoth([](XCellScriptEditor* e) { e->clearReferenceMark(); });
}

void XCellEditor::replaceReference(const huge::XCellRangeRef& old, const huge::XCellRangeRef& updated)
{
    forBoth([&](XCellScriptEditor* e) { e->replaceReference(old, updated); });
    if (tableView && mainEditor)
        tableView->setTraceRefs(mainEditor->references);
}

void XCellEditor::insertReference(const huge::XCellRangeRef& ref)
{
    forBoth([&](XCellScriptEditor* e) { e->insertReference(ref); });
    if (tableView && mainEditor)
        tableView->setTraceRefs(mainEditor->references);
}

bool XCellEditor::canInsertReference() const
{
    XCellScriptEditor* e = activeEditor();
    if (!e)
        return false;
    const XCursorContext ctx = e->cursorContext();
    if (e->textCursor().selectedText() != ctx.word)
        return false;
    if (!ctx.before.isEmpty() && !XCellScriptEditor::isOperatorText(ctx.before))
        return false;
    if (!ctx.after.isEmpty() && !XCellScriptEditor::startsWithOperator(ctx.after))
        return false;
    // The word is trimmed, so its first character is its first non-blank.
    return ctx.word.isEmpty() || XCellScriptEditor::isWordChar(ctx.word[0]);
}

void XCellEditor::setCurrentRef(const huge::XCellRangeRef& ref, bool select)
{
    if (tableView)
        tableView->setCurrentRef(ref, select);
}

int XCellEditor::byteOffset(const xstd::XString& utf8, int charPos)
{
    return XTextPositions(utf8).toByte(charPos);
}

int XCellEditor::toByteOffset(int charPos) const
{
    return byteOffset(utf8(currentText), charPos);
}
