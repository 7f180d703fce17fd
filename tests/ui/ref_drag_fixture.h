#pragma once
// A real grid whose formula bar edits J10, wired as a page wires them, and
// the mouse on the grid: for reference editing by clicks and drags.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <vector>

#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "grid_fixture.h"

struct RefDragFixture
{
    // The bar edits J10 (far from the cells the tests point at) with text.
    explicit RefDragFixture(const char* text)
    {
        grid.view->setCellEditor(&controller);
        controller.tableView = grid.view.get();
        controller.setMainEditor(&bar);
        bar.show();
        controller.beginEdit(9, 9, text);
        controller.editorFocusIn(&bar);
        bar.moveCursor(QTextCursor::End);
    }
    ~RefDragFixture() { grid.view->setCellEditor(nullptr); }

    QWidget* port() const { return grid.view->viewport(); }
    QRect cell(int row, int col) const { return grid.view->visualRect(grid.index(row, col)); }
    void hover(const QPoint& at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void dragTo(const QPoint& at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void send(QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, at, port()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(port(), &e);
    }
    // Press at from, drag through the points, release at the last one.
    void drag(const QPoint& from, const std::vector<QPoint>& through)
    {
        QTest::mousePress(port(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint& p : through)
            dragTo(p);
        QTest::mouseRelease(port(), Qt::LeftButton, Qt::NoModifier, through.empty() ? from : through.back());
    }

    GridFixture grid;
    XCellEditor controller;
    XCellScriptEditor bar;
};
