#pragma once
// XCellEditor: one page's cell edit controller. It ties the edit of one
// cell's script to the page's two script editors (the formula bar, and the
// in-cell editor while the grid has one open): it holds the cell, the text
// the edit began with and the text as last typed, keeps the editors in step,
// commits or cancels, and carries out the reference operations the grid's
// mouse asks for on both editors.
//
// Operations "on both editors" visit the formula bar, then the in-cell
// editor, skipping one that is not there.

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "XCellRangeRef.h"
#include "XString.h"

class KeyWordHint;
class XCellScriptEditor;
class XCellTableView;

class XCellEditor : public QObject
{
    Q_OBJECT
public:
    using CheckScriptHandler = std::function<void(const std::string& text, int row, int col)>;
    using HintHandler = std::function<void(XCellScriptEditor* editor, const std::string& word)>;

    XCellEditor();
    ~XCellEditor() override;

    // ---- wiring ----
    void setMainEditor(XCellScriptEditor* e);
    void setCellEditor(XCellScriptEditor* e);
    void setKeyWordHint(KeyWordHint* hint);
    void detachEditor(XCellScriptEditor* e);
    XCellScriptEditor* otherEditor(XCellScriptEditor* e) const;
    XCellScriptEditor* focusedEditor() const;
    XCellScriptEditor* activeEditor() const;

    // ---- the edit ----
    void beginEdit(int row, int col, const QString& text);
    void commit();
    void cancel();
    void editorFocusIn(XCellScriptEditor* e);
    void editorFocusOut(XCellScriptEditor* e);
    void syncCursor(XCellScriptEditor* source);
    void runScriptCheck(const std::string& text);

    // ---- reference operations ----
    void hideKeyWordHint();
    void markReference(const huge::XCellRangeRef* ref);
    void clearReferenceMark();
    void replaceReference(const huge::XCellRangeRef& old, const huge::XCellRangeRef& updated);
    void insertReference(const huge::XCellRangeRef& ref);
    bool canInsertReference() const;
    // Hands a reference the mouse points at in an editor to the grid, which
    // highlights it (select: also makes it the selected one); nothing
    // without a grid.
    void setCurrentRef(const huge::XCellRangeRef& ref, bool select);

    // The byte offset in the UTF-8 text at which charPos document positions
    // (UTF-16 units) have been passed; a negative charPos, or one beyond the
    // text, gives the byte length.
    static int byteOffset(const xstd::XString& utf8, int charPos);
    int toByteOffset(int charPos) const;

    QString originalText;
    QString currentText;
    XCellTableView* tableView = nullptr;
    XCellScriptEditor* mainEditor = nullptr;
    XCellScriptEditor* inCellEditor = nullptr;
    int32_t row = -1;
    int32_t col = -1;
    CheckScriptHandler checkScriptHandler;
    KeyWordHint* keyWordHint = nullptr;
    HintHandler hintHandler;

private:
    // Pushes the set-text action; a failure is shown in the error window.
    // Answers whether the cell took the text (also after a failure).
    bool pushText(const QString& text);
    void attach(XCellScriptEditor*& slot, XCellScriptEditor* e);
    template <typename F> void forBoth(F f)
    {
        if (mainEditor)
            f(mainEditor);
        if (inCellEditor)
            f(inCellEditor);
    }
};
