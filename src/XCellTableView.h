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
//   XCellTableViewKeys.cpp       keyboard and input method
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
#include <memory>
#include <vector>

#include "XCellRangeRef.h"
#include "XEdgedRects.h"
#include "XOptions.h"
#include "XPasteMode.h"
#include "XRect.h"
#include "XString.h"
#include "XUndoableAction.h"

class QAction;
class QInputMethodEvent;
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
class XTextMatrix;
}

class XCellTableView : public QTableView
{
    Q_OBJECT
public:
    // The view's mode.
    enum class DragState : uint8_t { none = 0, copyDrag = 1, moveDrag = 2, referenceEditing = 3 };
    // What a reference drag does (refMode), or would do from the zone under
    // the mouse (hoverRefMode): draw a new reference, move the reference by
    // the corner grabbed, or move one of its edges.
    enum class RefMode : uint8_t {
        none = 0, newReference = 1,
        moveTopLeft = 2, moveTopRight = 3, moveBottomLeft = 4, moveBottomRight = 5,
        topEdge = 6, bottomEdge = 7, leftEdge = 8, rightEdge = 9,
    };
    // A side of a rectangle of cells (or of its pixels) and a corner of it.
    enum class Edge : uint8_t { top, left, bottom, right };
    enum class Corner : uint8_t { topLeft, topRight, bottomLeft, bottomRight };
    // The four drag cursors, loaded from the program's icons.
    struct Cursors
    {
        QCursor copyCursor, moveCursor, hResizeCursor, vResizeCursor;
    };
    // The context menu and its items (children of the view).
    struct Menu
    {
        QMenu* tableMenu = nullptr;
        QAction *actCopy = nullptr, *actCut = nullptr, *actPaste = nullptr, *actPasteText = nullptr,
                *actPasteScript = nullptr, *actPasteStyle = nullptr, *actRecalc = nullptr, *actSum = nullptr,
                *actAvg = nullptr;
        QAction* actStruct[2][4] = {}; // {insert row, insert col, remove row, remove col} x {whole, block}
        QAction* actTranspose = nullptr;
    };

    explicit XCellTableView(QWidget* parent = nullptr);
    ~XCellTableView() override;

    XCellTableModel* cellModel() const;
    huge::XCellTable* cellTable() const;

    // ---- selection helpers ----
    // The rects replace the selection (clearFirst: after clearing it
    // first); the current cell stays where it is, never dropped.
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
    // The same over a matrix the paste built for the destination, taken as it is.
    huge::XCellAction* pushSetTextsAction(const xstd::XMergedRects& destination, huge::XTextMatrix&& texts);
    huge::XCellAction* pushSetDatasAction(const xstd::XMergedRects& destination,
                                          std::map<uint64_t, std::vector<uint8_t>> blobs, XPasteMode mode,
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
    void paste(XPasteMode mode);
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
    // The view takes the tool; null ends the active one.
    void setTracing(std::unique_ptr<XTracingAction> tool);

    // ---- clipboard: "xcalc_binary" beside tab-separated text ----
    void copyToClipboard();
    void pasteFromClipboard(XPasteMode mode);

    // ---- mouse geometry: pixel rects as {top, left, bottom, right} ----
    xstd::XRect pixelRect(const xstd::XRect& cells) const;
    // The zone, 5 pixels across, around a corner, and along a side between
    // the corner zones.
    static xstd::XRect cornerZone(const xstd::XRect& pixels, Corner corner);
    static xstd::XRect edgeZone(const xstd::XRect& pixels, Edge edge);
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

    // ---- state the page, the delegate, the editors and the window read ----
    // The style clipboard: the copied rectangles and clones of the copied
    // cells' style records, keyed by cell position.
    const xstd::XMergedRects& copiedStyleRects() const { return m_copiedStyleRects; }
    const std::map<huge::XCellRef, std::unique_ptr<huge::XCellExtend>>& copiedStyles() const { return m_copiedStyles; }
    XCellTableViewItemDelegate* delegate() const { return m_delegate; }
    // When set, the delegate draws the edges of refEdges (the tool bar's
    // reference-marking button sets it).
    bool markReferences() const { return m_markReferences; }
    void setMarkReferences(bool on) { m_markReferences = on; }
    // False only while the view itself resizes header sections.
    bool syncSectionResize() const { return m_syncSectionResize; }
    xstd::XUndoableActions* undoableActions() const { return m_undoableActions; }
    DragState dragState() const { return m_dragState; }
    const xstd::XRect& dragTargetRect() const { return m_dragTargetRect; }
    const xstd::XMergedRects& cutRects() const { return m_cutRects; }
    const XEdgedRects& refEdges() const { return m_refEdges; }
    // The active tracing tool (owned by the view); null when none.
    XTracingAction* tracing() const { return m_tracing.get(); }
    const QColor& cutColor() const { return m_cutColor; }
    const QColor& editColor() const { return m_editColor; }
    const Cursors& cursors() const { return m_cursors; }
    const std::vector<huge::XCellRangeRef>& traceRefs() const { return m_traceRefs; }
    // The highlighted reference, pointing into traceRefs; null when none.
    const huge::XCellRangeRef* currentRef() const { return m_currentRef; }
    int32_t editRow() const { return m_editRow; }
    int32_t editCol() const { return m_editCol; }
    RefMode hoverRefMode() const { return m_hoverRefMode; }
    // The page's cell edit controller (not owned); the page sets it.
    XCellEditor* cellEditor() const { return m_cellEditor; }
    void setCellEditor(XCellEditor* editor) { m_cellEditor = editor; }
    const Menu& menu() const { return m_menu; }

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

    // Typed text on the grid: the formula bar takes the focus and the text
    // is appended to the cell's script there.
    void startTypedEdit(const QString& text);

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
    QCursor offerRef(huge::XCellRangeRef* ref, RefMode mode, const QCursor& cursor);
    bool pressReference(QMouseEvent* e);
    void moveReferenceTarget(const QModelIndex& idx);
    void releaseReference();
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Records the current cell when asked, pushes, repaints what the action
    // changed and selects what it leaves when asked.
    huge::XCellAction* pushAction(huge::XCellAction* action, bool recordCurrent, bool select);
    // Pushes the action as one calculation (XCalcState), repaints what it
    // changed and, when asked, selects what it leaves, also when it fails: a
    // failing or stopped edit stays recorded and may have changed cells.
    // Errors reach the caller afterwards.
    void runAction(huge::XCellAction* action, bool select);
    // refEdges takes the cell-kind references of the cell at current (the
    // current cell); answers whether they changed.
    bool followCurrentRefs(const QModelIndex& current);
    bool inTraced(int row, int col, Edge edge) const;
    bool inActive(int row, int col, Edge edge) const;

    xstd::XMergedRects m_copiedStyleRects;
    std::map<huge::XCellRef, std::unique_ptr<huge::XCellExtend>> m_copiedStyles;
    XCellTableViewItemDelegate* m_delegate = nullptr; // a child of the view
    bool m_markReferences = false;
    bool m_syncSectionResize = false;
    xstd::XUndoableActions* m_undoableActions = nullptr; // the page's
    xstd::XUndoableListener m_undoListener;
    DragState m_dragState = DragState::none;
    QItemSelectionRange m_dragRange;
    xstd::XRect m_dragSourceRect;
    xstd::XRect m_dragTargetRect;
    xstd::XMergedRects m_cutRects;
    XEdgedRects m_refEdges;
    std::unique_ptr<XTracingAction> m_tracing;
    QColor m_cutColor;
    QColor m_editColor;
    QModelIndex m_dragIndex;
    QModelIndex m_pressIndex;
    int32_t m_pressRow = -1;
    int32_t m_pressCol = -1;
    Cursors m_cursors;
    std::vector<huge::XCellRangeRef> m_traceRefs;
    huge::XCellRangeRef* m_currentRef = nullptr;
    huge::XCellRangeRef m_editRef;
    int32_t m_editRow = -1;
    int32_t m_editCol = -1;
    RefMode m_refMode = RefMode::none;
    RefMode m_hoverRefMode = RefMode::none;
    XCellEditor* m_cellEditor = nullptr; // not owned
    Menu m_menu;
};
