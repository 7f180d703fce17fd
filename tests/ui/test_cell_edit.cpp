// The cell edit controller over a real grid: commit and cancel, refused
// texts, reference editing in the grid, the editors' mouse over reference
// words, and the in-cell editor through the delegate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "XCellEditor.h"
#include "XCellRef.h"
#include "XCellScriptEditor.h"
#include "XCellTableViewItemDelegate.h"
#include "grid_fixture.h"
#include "ui_test_util.h"

namespace {

// A page's grid with its controller and formula bar, wired as a page wires them.
struct EditFixture
{
    EditFixture()
    {
        grid.view->setCellEditor(&controller);
        controller.tableView = grid.view.get();
        controller.setMainEditor(&bar);
        bar.show();
    }
    ~EditFixture() { grid.view->setCellEditor(nullptr); }
    std::string cellText(int row, int col) const
    {
        const huge::XCell* cell = grid.table.getCell(row, col);
        return cell ? std::string(cell->text(true)) : std::string("<none>");
    }
    // A reference record for the word as the colouring makes it (bytes of the text).
    huge::XCellRangeRef refOf(const QString& word) const
    {
        const std::string bytes = bar.toPlainText().toUtf8().toStdString();
        huge::XCellRangeRef ref;
        ref.pos = static_cast<int32_t>(bytes.find(word.toStdString()));
        ref.len = static_cast<int16_t>(word.size());
        ref.parse(word.toStdString());
        return ref;
    }

    GridFixture grid;
    XCellEditor controller;
    XCellScriptEditor bar;
};

huge::XCellRangeRef ref(const char* text)
{
    huge::XCellRangeRef r;
    r.parse(text);
    return r;
}

void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(CellEdit, CommitPushesOnlyAChangedText)
{
    EditFixture f;
    ModalAnswers answers;
    f.controller.beginEdit(1, 2, "");
    f.controller.commit(); // unchanged: nothing
    EXPECT_EQ(f.grid.stack.undoCount(), 0u);
    f.bar.setPlainText("6 * 7");
    f.controller.commit();
    EXPECT_EQ(f.grid.stack.undoCount(), 1u);
    EXPECT_EQ(f.cellText(1, 2), "6 * 7");
    EXPECT_EQ(f.grid.shown(1, 2), "42");
    f.controller.commit(); // the same text again: nothing
    EXPECT_EQ(f.grid.stack.undoCount(), 1u);
    EXPECT_EQ(f.controller.originalText, "6 * 7");
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(f.grid.view->focusPolicy(), Qt::ClickFocus);
}

TEST(CellEdit, RefusedTextIsReportedAndKeptInTheEditor)
{
    struct Case
    {
        const char* setup; // B1's text first, when set
        const char* text;  // committed into A1
        const char* inReport;
    } cases[] = {
        {nullptr, "1 +* (", "compile"},
        {"A1 + 1", "B1 * 2", "A1"}, // a reference cycle names its cells
    };
    for (const Case& c : cases) {
        EditFixture f;
        if (c.setup)
            f.grid.setText(0, 1, c.setup);
        const uint32_t before = f.grid.stack.undoCount();
        ModalAnswers answers;
        f.controller.beginEdit(0, 0, "");
        f.bar.setPlainText(c.text);
        f.controller.commit();
        ASSERT_EQ(answers.shown.size(), 1u) << c.text;
        EXPECT_EQ(answers.shown[0].title, QString::fromUtf8("错误信息"));
        EXPECT_TRUE(answers.shown[0].text.contains(c.inReport)) << answers.shown[0].text.toStdString();
        EXPECT_EQ(f.bar.toPlainText(), c.text); // the user can mend it
        EXPECT_EQ(f.grid.stack.undoCount(), before + 1) << c.text; // the failed action stays recorded
        f.controller.commit(); // the same text is not pushed again
        EXPECT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(f.grid.stack.undoCount(), before + 1);
        f.bar.setPlainText("5"); // mended
        f.controller.commit();
        EXPECT_EQ(f.cellText(0, 0), "5");
        EXPECT_EQ(answers.shown.size(), 1u);
    }
}

// After a failing commit the focus goes to the grid when the cell took the
// text (it shows its error, the edit is over as after a good one); a text
// no cell took (a position off the table) stays in the editor with the
// focus, for the user to mend.
TEST(CellEdit, TheFocusStaysInTheEditorOnlyForATextNoCellTook)
{
    struct Case
    {
        const char* what;
        int row;
        const char* text;
        bool taken;
    } cases[] = {
        {"a division by zero", 0, "1/0", true},
        {"a text that does not compile", 0, "1 +* (", true},
        {"a position off the table", huge::XCellRef::kMaxRow + 1, "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditFixture f;
        QWidget window;
        f.grid.view->setParent(&window);
        f.bar.setParent(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        ModalAnswers answers;
        f.controller.beginEdit(c.row, 0, "");
        f.bar.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(f.bar.hasFocus());
        f.bar.setPlainText(c.text);
        f.controller.commit();
        pumpEvents();
        QApplication::setActiveWindow(&window); // the error window has closed
        pumpEvents();
        EXPECT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(f.grid.view->hasFocus(), c.taken);
        EXPECT_EQ(f.bar.hasFocus(), !c.taken);
        EXPECT_EQ(f.bar.toPlainText(), c.text);
        if (c.taken)
            EXPECT_EQ(f.cellText(c.row, 0), c.text);
        else
            EXPECT_EQ(f.grid.table.getCell(c.row, 0), nullptr);
        f.grid.view->setParent(nullptr);
        f.bar.setParent(nullptr);
    }
}

TEST(CellEdit, CancelRestoresTheTextTheEditBeganWith)
{
    EditFixture f;
    XCellScriptEditor cell;
    f.controller.setCellEditor(&cell);
    f.controller.beginEdit(0, 0, "1");
    cell.setPlainText("1");
    f.bar.setPlainText("2");
    f.controller.commit();
    f.bar.setPlainText("3");
    cell.setPlainText("4");
    f.controller.cancel();
    EXPECT_EQ(f.bar.toPlainText(), "2"); // the committed text
    EXPECT_EQ(cell.toPlainText(), "2");
    EXPECT_EQ(f.grid.view->dragState(), XCellTableView::DragState::none);
    EXPECT_EQ(f.grid.view->editRow(), -1);
}

TEST(CellEdit, FocusInStartsReferenceEditingAndTypingUpdatesIt)
{
    EditFixture f;
    f.controller.beginEdit(4, 3, "sum(A1:B2) + C3");
    f.controller.editorFocusIn(&f.bar);
    XCellTableView& v = *f.grid.view;
    EXPECT_EQ(v.dragState(), XCellTableView::DragState::referenceEditing);
    EXPECT_EQ(v.editRow(), 4);
    EXPECT_EQ(v.editCol(), 3);
    EXPECT_EQ(v.focusPolicy(), Qt::NoFocus);
    ASSERT_EQ(v.traceRefs().size(), 2u);
    EXPECT_TRUE(v.isTracedTopEdge(0, 1) && v.isTracedLeftEdge(1, 0) && v.isTracedRightEdge(0, 1));
    EXPECT_FALSE(v.isTracedRightEdge(0, 0));
    f.bar.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.bar, "+D9");
    ASSERT_EQ(v.traceRefs().size(), 3u);
    EXPECT_TRUE(v.isTracedBottomEdge(8, 3));
    // A picked cell goes in at the caret, and the grid marks it.
    QTest::keyClicks(&f.bar, "*");
    f.controller.insertReference(ref("$E$5"));
    EXPECT_EQ(f.bar.toPlainText(), "sum(A1:B2) + C3+D9*$E$5");
    EXPECT_EQ(v.traceRefs().size(), 4u);
    f.controller.replaceReference(f.refOf("A1:B2"), ref("A1:A9"));
    EXPECT_EQ(f.bar.toPlainText(), "sum(A1:A9) + C3+D9*$E$5");
    EXPECT_TRUE(v.isTracedBottomEdge(8, 0));
}

TEST(CellEdit, MouseOverAReferenceWordHighlightsItAfterWideCharacters)
{
    EditFixture f;
    const QString text = QString::fromUtf8("\"中文😀\" + B2 + A1");
    f.controller.beginEdit(0, 5, text);
    f.controller.editorFocusIn(&f.bar);
    f.bar.resize(400, 60);
    XCellTableView& v = *f.grid.view;
    ASSERT_EQ(v.traceRefs().size(), 2u);
    QTextCursor c = f.bar.textCursor();
    c.setPosition(text.indexOf("A1") + 1);
    const QPoint overA1 = f.bar.cursorRect(c).center();
    sendMouse(f.bar.viewport(), QEvent::MouseMove, overA1, Qt::NoButton, Qt::NoButton);
    ASSERT_NE(v.currentRef(), nullptr);
    EXPECT_EQ(v.currentRef()->toString(false), "A1");
    EXPECT_EQ(v.traceRefs()[0].toString(false), "B2"); // hovering moves nothing
    sendMouse(f.bar.viewport(), QEvent::MouseButtonPress, overA1, Qt::LeftButton, Qt::LeftButton);
    sendMouse(f.bar.viewport(), QEvent::MouseButtonRelease, overA1, Qt::LeftButton, Qt::NoButton);
    ASSERT_NE(v.currentRef(), nullptr);
    EXPECT_EQ(v.currentRef(), &v.traceRefs()[0]); // pressed: the selected one, first
    EXPECT_EQ(v.traceRefs()[0].toString(false), "A1");
    EXPECT_EQ(f.bar.selectedReference, v.traceRefs()[0]);
    c.setPosition(2);
    sendMouse(f.bar.viewport(), QEvent::MouseMove, f.bar.cursorRect(c).center(), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(v.currentRef(), nullptr);
}

TEST(ReferenceMarks, RefAtPrefersTheSmallestAndTheEarlier)
{
    GridFixture g;
    XCellTableView& v = *g.view;
    v.startRefTracing(9, 9, {ref("A1:C3"), ref("B2"), ref("$B$2"), ref("E5:F6"), ref("F6:E5")});
    ASSERT_NE(v.refAt(1, 1), nullptr);
    EXPECT_EQ(v.refAt(1, 1), &v.traceRefs()[1]); // B2 inside A1:C3; $B$2 has the same rect
    EXPECT_EQ(v.refAt(0, 0), &v.traceRefs()[0]);
    EXPECT_EQ(v.refAt(5, 5), &v.traceRefs()[3]);
    EXPECT_EQ(v.refAt(9, 9), nullptr);
    EXPECT_FALSE(v.canInsertReference()); // no controller
}

TEST(ReferenceMarks, CurrentReferenceAndStopping)
{
    GridFixture g;
    XCellTableView& v = *g.view;
    huge::XCellRangeRef a = ref("A1"), b = ref("B2"), c = ref("C3");
    a.pos = 0, b.pos = 3, c.pos = 6;
    a.len = b.len = c.len = 2;
    v.startRefTracing(0, 4, {a, b, c});
    v.setCurrentRef(c, false);
    EXPECT_EQ(v.currentRef(), &v.traceRefs()[2]);
    EXPECT_TRUE(v.isActiveRefTopEdge(2, 2) && v.isActiveRefRightEdge(2, 2));
    huge::XCellRangeRef moved = c;
    moved.pos = 9; // same cell, another place in the text: not the same reference
    v.setCurrentRef(moved, true);
    EXPECT_EQ(v.currentRef(), nullptr);
    v.setCurrentRef(c, true);
    EXPECT_EQ(v.currentRef(), &v.traceRefs()[0]);
    EXPECT_EQ(v.traceRefs()[0], c);
    EXPECT_EQ(v.traceRefs()[2], a);
    v.stopRefTracing(false);
    EXPECT_EQ(v.traceRefs().size(), 3u);
    EXPECT_EQ(v.currentRef(), nullptr);
    EXPECT_EQ(v.editRow(), -1);
    EXPECT_EQ(v.editCol(), -1);
    EXPECT_EQ(v.dragState(), XCellTableView::DragState::none);
    v.stopRefTracing(true);
    EXPECT_TRUE(v.traceRefs().empty());
}

TEST(InCellEditor, CommitThroughTheDelegate)
{
    EditFixture f;
    XCellTableView& v = *f.grid.view;
    f.grid.setText(2, 1, "A1 + 1");
    f.grid.setText(0, 0, "5");
    const uint32_t steps = f.grid.stack.undoCount();
    ModalAnswers answers;
    const QModelIndex at = f.grid.index(2, 1);
    v.setCurrentIndex(at);
    v.edit(at);
    ASSERT_NE(f.controller.inCellEditor, nullptr); // the delegate registered it
    XCellScriptEditor* editor = f.controller.inCellEditor;
    EXPECT_EQ(editor->toPlainText(), "A1 + 1");
    EXPECT_EQ(editor->geometry(), v.visualRect(at));
    XCellTableViewItemDelegate* d = v.delegate();
    d->setModelData(editor, f.grid.model.get(), at); // unchanged: no undo step
    EXPECT_EQ(f.grid.stack.undoCount(), steps);
    editor->setPlainText("A1 * 3");
    d->setModelData(editor, f.grid.model.get(), at);
    EXPECT_EQ(f.grid.stack.undoCount(), steps + 1);
    EXPECT_EQ(f.grid.shown(2, 1), "15");
    editor->setPlainText("A1 *");
    d->setModelData(editor, f.grid.model.get(), at);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, QString::fromUtf8("错误信息"));
    EXPECT_TRUE(answers.shown[0].text.contains("compile"));

    // An empty cell compares with the empty text.
    const QModelIndex empty = f.grid.index(7, 7);
    editor->setPlainText("");
    const uint32_t now = f.grid.stack.undoCount();
    d->setModelData(editor, f.grid.model.get(), empty);
    EXPECT_EQ(f.grid.stack.undoCount(), now);
    EXPECT_EQ(f.cellText(7, 7), "<none>");
}

TEST(InCellEditor, AScriptThatLooksLikeMarkupOpensAsItIs)
{
    EditFixture f;
    XCellTableView& v = *f.grid.view;
    const char* script = "\"<b>x</b>\" + \"&amp;\"";
    f.grid.setText(1, 1, script);
    const uint32_t steps = f.grid.stack.undoCount();
    const QModelIndex at = f.grid.index(1, 1);
    v.setCurrentIndex(at);
    v.edit(at);
    ASSERT_NE(f.controller.inCellEditor, nullptr);
    EXPECT_EQ(f.controller.inCellEditor->toPlainText(), script);
    v.delegate()->setModelData(f.controller.inCellEditor, f.grid.model.get(), at);
    EXPECT_EQ(f.grid.stack.undoCount(), steps); // unchanged, so nothing recorded
}

TEST(CellEdit, CommitKeysAndTheKeypadEnter)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool commits;
    } cases[] = {
        {Qt::Key_Return, Qt::ControlModifier, true}, {Qt::Key_S, Qt::ControlModifier, true},
        {Qt::Key_Return, Qt::ShiftModifier, true},   {Qt::Key_Return, Qt::AltModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},     {Qt::Key_Enter, Qt::KeypadModifier, false},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.controller.beginEdit(0, 0, "");
        QTest::keyClicks(&f.bar, "7");
        QTest::keyClick(&f.bar, c.key, c.mods);
        EXPECT_EQ(f.grid.stack.undoCount(), c.commits ? 1u : 0u) << c.key << " " << c.mods;
        if (c.commits) {
            EXPECT_EQ(f.cellText(0, 0), "7");
            EXPECT_EQ(f.bar.toPlainText(), "7"); // no line break went in
        }
    }
}

TEST(CellEdit, FocusLeavingForTheGridCommitsAndForTheOtherEditorDoesNot)
{
    EditFixture f;
    QWidget window;
    f.grid.view->setParent(&window);
    f.bar.setParent(&window);
    XCellScriptEditor cell(&window);
    f.controller.setCellEditor(&cell);
    window.show();
    QApplication::setActiveWindow(&window);
    f.controller.beginEdit(0, 0, "");
    f.bar.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.bar.hasFocus());
    EXPECT_EQ(f.grid.view->dragState(), XCellTableView::DragState::referenceEditing);
    f.bar.setPlainText("1 + 1");
    cell.setFocus(); // from one editor to the other: no commit, still tracing
    QApplication::processEvents();
    EXPECT_EQ(f.grid.stack.undoCount(), 0u);
    EXPECT_EQ(f.grid.view->dragState(), XCellTableView::DragState::referenceEditing);
    f.grid.view->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.grid.stack.undoCount(), 1u);
    EXPECT_EQ(f.grid.shown(0, 0), "2");
    EXPECT_EQ(f.grid.view->dragState(), XCellTableView::DragState::none);
    f.grid.view->setParent(nullptr);
    f.bar.setParent(nullptr);
}

// Ctrl+Y redoes in the editor that has the keys and in the other one, as
// Ctrl+Z undoes in both, and as the desktop's own redo key does: in the
// document's history of a short text and in the editor's own history of a
// long one. The commit then stores the redone text, also where the cell
// fails to calculate it; the grid's undo takes that edit back.
TEST(CellEdit, RedoKeysRedoInBothEditorsAndTheCommitStoresTheRedoneText)
{
    const QString longText = "1" + QString("+1").repeated(10000); // shown a window at a time
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Case
    {
        const char* what;
        QString text;
        bool inCell; // the keys go to the in-cell editor
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString typed;
        const char* value; // what the cell shows after the commit; null: the edit fails
    } cases[] = {
        {"Ctrl+Y in the bar", "1+1", false, Qt::Key_Y, ctrl, "+2", "4"},
        {"Ctrl+Y in the in-cell editor", "1+1", true, Qt::Key_Y, ctrl, "+2", "4"},
        {"Ctrl+Shift+Z in the bar", "1+1", false, Qt::Key_Z, ctrl | Qt::ShiftModifier, "+2", "4"},
        {"Ctrl+Y in the bar, a long text", longText, false, Qt::Key_Y, ctrl, "+2", "10003"},
        {"Ctrl+Y in the in-cell editor, a long text", longText, true, Qt::Key_Y, ctrl, "+2", "10003"},
        {"Ctrl+Y, a text that fails to calculate", "1+1", false, Qt::Key_Y, ctrl, "/0", nullptr},
    };
    for (const Case& c : cases) {
        EditFixture f;
        f.bar.setLineWrapMode(QTextEdit::NoWrap); // as the page's
        XCellScriptEditor cell;
        f.controller.setCellEditor(&cell);
        ModalAnswers answers;
        f.controller.beginEdit(0, 0, c.text);
        for (XCellScriptEditor* e : {&f.bar, &cell}) {
            e->moveToEnd();
            for (QChar ch : c.typed)
                sendKey(e, 0, Qt::NoModifier, ch);
        }
        const QString typed = c.text + c.typed;
        // Compared whole, told by their ends (a long text is too long to print).
        const auto holds = [](const XCellScriptEditor& e, const QString& want) {
            return e.script() == want ? testing::AssertionSuccess()
                                      : testing::AssertionFailure() << "…" << e.script().right(8).toStdString();
        };
        ASSERT_TRUE(holds(f.bar, typed)) << c.what;
        XCellScriptEditor& keys = c.inCell ? cell : f.bar;
        sendKey(&keys, Qt::Key_Z, ctrl, QString());
        EXPECT_TRUE(holds(f.bar, c.text)) << c.what;
        EXPECT_TRUE(holds(cell, c.text)) << c.what;
        sendKey(&keys, c.key, c.mods, QString());
        EXPECT_TRUE(holds(f.bar, typed)) << c.what;
        EXPECT_TRUE(holds(cell, typed)) << c.what;
        EXPECT_TRUE(f.controller.currentText == typed) << c.what;

        sendKey(&keys, Qt::Key_S, ctrl, QString());
        EXPECT_TRUE(f.cellText(0, 0) == typed.toStdString()) << c.what << ": …" << f.cellText(0, 0).substr(0, 8);
        EXPECT_EQ(f.grid.stack.undoCount(), 1u) << c.what;
        if (c.value) {
            EXPECT_EQ(f.grid.shown(0, 0), c.value) << c.what;
            EXPECT_TRUE(answers.shown.empty()) << c.what;
        } else {
            ASSERT_EQ(answers.shown.size(), 1u) << c.what;
            EXPECT_TRUE(answers.shown[0].text.contains("div with zero")) << answers.shown[0].text.toStdString();
        }
        f.grid.view->undo();
        EXPECT_EQ(f.cellText(0, 0), "<none>") << c.what;
    }
}
