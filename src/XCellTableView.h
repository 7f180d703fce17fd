#pragma once
// XCellTableView: the grid of one page, a QTableView over the page's
// XCellTableModel. It paints nothing itself (its item delegate draws every
// cell), keeps the selection as rectangles, the pending cut marks, the
// drag state, a style clipboard and the context menu, and turns every grid
// command into one undoable cell action on the page's undo stack.
//
// Rectangles of cells are xstd::XRect with the row in x and the column in y.
//
// Where the members live:
//   XCellTableView.cpp           construction, selection helpers, repaint,
//                                current cell, header sizes
//   XCellTableViewActions.cpp    set-text factories, undo listener, undo, redo,
//                                cut marks, recalculation
//   XCellTableViewCommands.cpp   the other factories and the guarded commands
//   XCellTableViewKeys.cpp       keyboard
//   XCellTableViewMouse.cpp      mouse and drags
//   XCellTableViewMenu.cpp       context menu
//   XCellTableViewClipboard.cpp  clipboard and style clipboard
//   XCellTableViewRefs.cpp       reference marks of the edited cell

#include <QColor>
#include <QCursor>
#include <QItemSelectionRange>
#include <QModelIndex>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "XCellRangeRef.h"
#include "XEdgedRects.h"
#include "XOptions.h"
#include "XRect.h"
#include "XString.h"
#include "XUndoableAction.h"

class QAction;
class QKeyEvent;
class QMouseEvent;
class QMenu;
class XCellEditor;
class XCellTableModel;
class XCellTableViewItemDelegate;
class XTracingAction;
namespace huge {
class XCell;
class XCellAction;
class XCellExtend;
class XCellTable;
}

class XCellTableView : public QTableView
{
    Q_OBJECT
public:
    explicit XCellTableView(QWidget* parent = nullptr);
    ~XCellTableView() override;

    XCellTableModel* cellModel() const;
    huge::XCellTable* cellTable() const;

    // ---- selection helpers ----
    void selectRect(const xstd::XRect& rect, bool clearFirst);
    void selectRects(const xstd::XMergedRects& rects, bool clearFirst);
    void repaintRanges(const QItemSelection& ranges);
    void repaintRects(const xstd::XMergedRects& rects);
    // One rect per selection range, in selection order, not normalised.
    xstd::XMergedRects selectedRects() const;
    // The stored cell at the top-left of the first selection range, or null.
    huge::XCell* currentCell() const;
    bool isIndexSelected(const QModelIndex& index) const;
    bool isCellSelected(int row, int col) const;
    huge::XCellExtend* cellAt(int row, short col) const;
    huge::XCellExtend* cellExtendAt(int row, short col);
    // (row, column, row, column) of the selection model's current index.
    xstd::XRect currentCellPos() const;
    void setUndoableActions(xstd::XUndoableActions* stack);

    // ---- header sizes: i32 count and sizes of the columns, then of the rows ----
    std::vector<uint8_t> saveHeaderSizes() const;
    // Applies a block; one that ends before its counts say raises
    // std::runtime_error, keeping the sizes applied so far.
    void restoreHeaderSizes(const std::vector<uint8_t>& data);

    // ---- action factories: push one action and bring the grid up to date ----
    huge::XCellAction* pushSetTextAction(int row, int col, const xstd::XString& text, bool replaceShared);
    huge::XCellAction* pushSetTextsAction(const xstd::XMergedRects& destination,
                                          const std::vector<std::vector<xstd::XString>>& texts);
    huge::XCellAction* pushSetDatasAction(const xstd::XMergedRects& destination,
                                          const std::map<uint64_t, std::vector<uint8_t>>& blobs, int pasteMode,
                                          const xstd::XMergedRects& clipRects);
    // Null, and nothing pushed, when no cell inside is non-empty.
    huge::XCellAction* pushDelValuesAction(const xstd::XMergedRects& rects);
    huge::XCellAction* pushCopyRectAction(const xstd::XMergedRects& source, const xstd::XRect& destination,
                                          xstd::XOptions options);
    huge::XCellAction* pushMoveRectAction(const xstd::XMergedRects& source, int dRow, int dCol, xstd::XOptions options);
    huge::XCellAction* pushTransposeAction(const xstd::XRect& rect);
    huge::XCellAction* pushInsertRowAction(int row, int count);
    huge::XCellAction* pushInsertColAction(int col, int count);
    huge::XCellAction* pushRemoveRowAction(int row, int count);
    huge::XCellAction* pushRemoveColAction(int col, int count);
    huge::XCellAction* pushInsertRowRectAction(const xstd::XRect& rect);
    huge::XCellAction* pushInsertColRectAction(const xstd::XRect& rect);
    huge::XCellAction* pushRemoveRowRectAction(const xstd::XRect& rect);
    huge::XCellAction* pushRemoveColRectAction(const xstd::XRect& rect);
    void onUndoableAction(xstd::XUndoableActions& stack, xstd::XUndoableAction* action,
                          xstd::XUndoableActionType type);

    // ---- commands: the guarded ones log a failure as a red line; a refused
    // selection opens the error window with a short message ----
    // The ends of a copy or move drag (dragSourceRect to dragTargetRect).
    int copySelectData(xstd::XOptions options);
    int moveSelectData(xstd::XOptions options);
    // Moves the pending cut cells to the selection's top-left.
    void pasteCutRects();
    int delSelectData();
    int transposeRect();
    // Moves pending cut cells whatever the mode, else pastes the clipboard.
    void paste(int mode);
    void startSumTracing();
    void startAvgTracing();
    int insertRow();
    int insertCol();
    int removeRow();
    int removeCol();
    int insertRowRect();
    int insertColRect();
    int removeRowRect();
    int removeColRect();
    void undo();
    void redo();
    void cutSelection();
    void clearCopyCutMarks();
    void recalcSelection();
    void resizeSelectedColumns(int width);
    void resizeSelectedRows(int height);
    void setTracing(XTracingAction* tool);

    // ---- clipboard: "xcalc_binary" beside tab-separated text ----
    void copyToClipboard();
    void pasteFromClipboard(int mode);

    // ---- mouse geometry: pixel rects as {top, left, bottom, right} ----
    xstd::XRect pixelRect(const xstd::XRect& cells) const;
    static xstd::XRect cornerZone(const xstd::XRect& pixels, int8_t corner);
    static xstd::XRect edgeZone(const xstd::XRect& pixels, int8_t edge);
    bool onCopyHandle(int y, int x) const;
    bool onMoveBorder(int y, int x) const;
    QCursor cursorAt(QMouseEvent* e);
    bool updateCopyTarget(const QPoint& pos);
    bool updateMoveTarget(const QPoint& pos);
    // The cell under pos, or the nearest cell of the grid when pos lies
    // outside it, so a drag never reaches row or column -1.
    QModelIndex clampedIndexAt(const QPoint& pos) const;

    // ---- context menu ----
    void initTableMenu();

    // ---- style clipboard ----
    void copyStyle(const xstd::XMergedRects& rects);
    void clearStyleClipboard();

    xstd::XMergedRects copiedStyleRects;
    std::map<huge::XCellRef, huge::XCellExtend*> copiedStyles; // owned clones
    XCellTableViewItemDelegate* delegate = nullptr;
    bool markReferences = false;
    bool syncSectionResize = false;
    xstd::XUndoableActions* undoableActions = nullptr;
    xstd::XUndoableListener undoListener;
    uint8_t dragState = 0; // 0 none, 1 copy drag, 2 move drag, 3 reference editing
    QItemSelectionRange dragRange;
    xstd::XRect dragSourceRect;
    xstd::XRect dragTargetRect;
    xstd::XMergedRects cutRects;
    XEdgedRects refEdges;
    XTracingAction* tracing = nullptr; // owned
    QColor cutColor;
    QColor editColor;
    QModelIndex dragIndex;
    QModelIndex pressIndex;
    int32_t pressRow = -1;
    int32_t pressCol = -1;
    QCursor copyCursor, moveCursor, hResizeCursor, vResizeCursor;
    std::vector<huge::XCellRangeRef> traceRefs;
    huge::XCellRangeRef* currentRef = nullptr;
    huge::XCellRangeRef editRef;
    int32_t editRow = -1;
    int32_t editCol = -1;
    uint8_t refMode = 0;
    uint8_t hoverRefMode = 0;
    XCellEditor* cellEditor = nullptr; // not owned
    QMenu* tableMenu = nullptr;
    QAction *actCopy = nullptr, *actCut = nullptr, *actPaste = nullptr, *actPasteText = nullptr,
            *actPasteScript = nullptr, *actPasteStyle = nullptr, *actRecalc = nullptr, *actSum = nullptr,
            *actAvg = nullptr;
    QAction* actStruct[2][4] = {}; // {insert row, insert col, remove row, remove col} x {whole, block}
    QAction* actTranspose = nullptr;

    // ---- reference marks of the edited cell (reference editing) ----
    // Ends any marking, then marks the references of the cell (row, col).
    void startRefTracing(int row, int col, const std::vector<huge::XCellRangeRef>& refs);
    // Ends the marking; the list is dropped only when clearRefs is set.
    void stopRefTracing(bool clearRefs);
    // The marked reference of smallest area that holds the cell (the
    // earlier one on equal areas); null when none.
    huge::XCellRangeRef* refAt(int row, int col);
    // The script text changed: its references replace the marked ones.
    void setTraceRefs(const std::vector<huge::XCellRangeRef>& refs);
    // Highlights the marked reference equal to ref (position, length and
    // ends); moveToFront also makes it the first of the list.
    void setCurrentRef(const huge::XCellRangeRef& ref, bool moveToFront);
    xstd::XMergedRects traceRefsRects() const;
    void repaintTraceRefs();
    // Whether a clicked cell may now go into the edited script as a reference.
    bool canInsertReference() const;

    // The traced references' edges (reference editing).
    bool isTracedTopEdge(int row, int col) const;
    bool isTracedLeftEdge(int row, int col) const;
    bool isTracedBottomEdge(int row, int col) const;
    bool isTracedRightEdge(int row, int col) const;
    bool isActiveRefTopEdge(int row, int col) const;
    bool isActiveRefLeftEdge(int row, int col) const;
    bool isActiveRefBottomEdge(int row, int col) const;
    bool isActiveRefRightEdge(int row, int col) const;

public Q_SLOTS:
    void hsectionResized(int logicalIndex, int oldSize, int newSize);
    void vsectionResized(int logicalIndex, int oldSize, int newSize);
    void aboutTableMenuToShow();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    // Reference editing: the hovered zone's offer, the press that grabs a
    // reference or starts a new one, the drag feedback and the rewrite.
    QCursor refCursorAt(const QPoint& pos);
    QCursor offerRef(huge::XCellRangeRef* ref, uint8_t mode, const QCursor& cursor);
    bool pressReference(QMouseEvent* e);
    void moveReferenceTarget(const QModelIndex& idx);
    void releaseReference();
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Records the current cell when asked, pushes, repaints what the action
    // changed and selects what it leaves when asked.
    huge::XCellAction* pushAction(huge::XCellAction* action, bool recordCurrent, bool select);
    // Pushes the action as one calculation (XCalcState) and repaints what it
    // changed, also when it fails: a failing or stopped edit stays recorded
    // and may have changed cells. Errors reach the caller.
    void runAction(huge::XCellAction* action);
    bool inTraced(int row, int col, int edge) const;
    bool inActive(int row, int col, int edge) const;
};
