// The script editor's keys, the keyword pop-up while typing, the word
// helpers and reference insertion and replacement.
#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <utility>
#include <vector>

#include "KeyWordHint.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"

namespace {

// A controller with a formula bar, an in-cell editor and a keyword pop-up.
struct KeysFixture
{
    // Wires both editors and the pop-up to one controller, as every test below needs before it
    // calls begin(). The keywords go in before fitSize(), so the pop-up is sized with its entries
    // present.
    KeysFixture()
    {
        // The fields between the bars line up with those of KeyWordItem: the word that is matched,
        // the text shown in the list, and the text inserted. An "@" in the inserted text marks
        // where the caret lands, so "sum(@)" leaves "sum()" with the caret at 4. ".abs" and "abs"
        // are separate entries, which lets a test tell whether the "." took part in the filtering.
        for (const char* k : {"sum|sum()|sum(@)|", "sqrt|sqrt()|sqrt(@)|", ".abs|.abs()|abs()|", "abs|abs()|abs(@)|",
                              "sin|sin()|sin(@)|"})
            hint.addKeywords(k);
        hint.fitSize();
        controller.setKeyWordHint(&hint);
        controller.setMainEditor(&bar);
        controller.setCellEditor(&cell);
    }
    // A destructor's body runs before the members are destroyed, so the pop-up is off the screen
    // while its listener still exists. Naming QDialog selects Qt's own hide(), whatever
    // KeyWordHint declares under that name.
    ~KeysFixture() { hint.QDialog::hide(); }
    void begin(const QString& text) { controller.beginEdit(0, 0, text); }
    // Without an anchor this only places the caret. With one it selects from `anchor` to `p` and
    // leaves the caret at `p`: anchor 1 and p 3 in "=A1+2" select "A1". textCursor() hands out a
    // copy, so the change counts only after setTextCursor().
    void caretAt(XCellScriptEditor& e, int p, int anchor = -1)
    {
        QTextCursor c = e.textCursor();
        c.setPosition(anchor < 0 ? p : anchor);
        c.setPosition(p, QTextCursor::KeepAnchor);
        e.setTextCursor(c);
    }
    QString row0() const { return hint.keyWordModel()->data(hint.keyWordModel()->index(0, 0), Qt::DisplayRole).toString(); }
    int currentRow() const { return hint.listView()->currentIndex().row(); }

    // Members are destroyed in reverse order, so the editors go first, while the controller and
    // the pop-up they are registered with still exist. Keep the editors declared last.
    KeyWordHint hint;
    XCellEditor controller;
    XCellScriptEditor bar;
    XCellScriptEditor cell;
};

} // namespace

TEST(EditorKeys, PopUpFollowsTheTypedWord)
{
    KeysFixture f;
    f.begin("");
    QTest::keyClicks(&f.bar, "su");
    EXPECT_TRUE(f.hint.isVisible());
    EXPECT_EQ(f.row0(), "sum()");
    EXPECT_EQ(f.hint.currentListener(), static_cast<KeyWordHintInf*>(&f.bar));
    // cursorRect() is in viewport coordinates, hence the mapping through the viewport. A QRect's
    // bottom is its last row of pixels, so the row just under the caret is one further down.
    const QPoint under = f.bar.viewport()->mapToGlobal(f.bar.cursorRect().bottomLeft());
    EXPECT_EQ(f.hint.pos(), QPoint(under.x(), under.y() + 1));
    QTest::keyClick(&f.bar, Qt::Key_Space);
    EXPECT_FALSE(f.hint.isVisible());
    QTest::keyClicks(&f.bar, "A");
    EXPECT_TRUE(f.hint.isVisible());
    QTest::keyClick(&f.bar, Qt::Key_1);
    EXPECT_FALSE(f.hint.isVisible()); // A1 is a cell reference
    QTest::keyClicks(&f.bar, "+x.ab");
    EXPECT_TRUE(f.hint.isVisible());
    EXPECT_EQ(f.row0(), ".abs()"); // filtered with the "." in front
    // What remains, ".a", still begins ".abs", yet the pop-up is expected to close: deleting a
    // character does not filter the list again.
    QTest::keyClick(&f.bar, Qt::Key_Backspace);
    EXPECT_FALSE(f.hint.isVisible());
    EXPECT_EQ(f.controller.currentText, "su A1+x.a");
}

TEST(EditorKeys, AnEditorThatGoesAwayIsNoLongerTheListener)
{
    KeysFixture f;
    // On the heap, so that the test can end its life while the pop-up is still listening to it. It
    // takes the place of the fixture's own in-cell editor in the controller.
    auto* inCell = new XCellScriptEditor();
    f.controller.setCellEditor(inCell);
    f.begin("");
    QTest::keyClicks(inCell, "su");
    ASSERT_TRUE(f.hint.isVisible());
    ASSERT_EQ(f.hint.currentListener(), static_cast<KeyWordHintInf*>(inCell));
    delete inCell; // as the delegate does when the in-cell edit ends
    EXPECT_EQ(f.controller.inCellEditor, nullptr);
    EXPECT_EQ(f.hint.currentListener(), nullptr);
    EXPECT_FALSE(f.hint.isVisible());
    f.hint.activate(); // a late choice reaches no one
    EXPECT_EQ(f.bar.toPlainText(), "");
}

TEST(EditorKeys, UpDownReturnAndEscDriveThePopUp)
{
    KeysFixture f;
    // The second line gives Down somewhere to take the caret: after "s" is typed the caret is at
    // 1, and the line below begins at 2.
    f.begin("\nzz");
    f.caretAt(f.bar, 0);
    QTest::keyClicks(&f.bar, "s");
    ASSERT_TRUE(f.hint.isVisible());
    ASSERT_EQ(f.currentRow(), 0);
    QTest::keyClick(&f.bar, Qt::Key_Up);
    EXPECT_EQ(f.currentRow(), 0);
    EXPECT_EQ(f.bar.textCursor().position(), 1); // the caret stays
    QTest::keyClick(&f.bar, Qt::Key_Down);
    EXPECT_EQ(f.currentRow(), 1);
    EXPECT_GT(f.bar.textCursor().position(), 1); // the caret moves too
    // Down has carried the caret to the other line, so it is put back behind the "s"; the next key
    // then makes the word "su".
    f.caretAt(f.bar, 1);
    QTest::keyClicks(&f.bar, "u");
    ASSERT_TRUE(f.hint.isVisible());
    f.hint.listView()->setCurrentIndex(f.hint.keyWordModel()->index(0, 0));
    QTest::keyClick(&f.bar, Qt::Key_Return);
    EXPECT_FALSE(f.hint.isVisible());
    EXPECT_EQ(f.bar.toPlainText(), "sum()\nzz"); // no line break
    EXPECT_EQ(f.bar.textCursor().position(), 4);  // between the brackets

    QTest::keyClicks(&f.bar, "si");
    ASSERT_TRUE(f.hint.isVisible());
    QTest::keyClick(&f.bar, Qt::Key_Escape); // closes the pop-up only
    EXPECT_FALSE(f.hint.isVisible());
    EXPECT_EQ(f.bar.toPlainText(), "sum(si)\nzz");
    // Cancelling goes back to the text given to begin(), past the completion and all typing, in
    // both editors and in the controller.
    QTest::keyClick(&f.bar, Qt::Key_Escape); // cancels the edit
    EXPECT_EQ(f.bar.toPlainText(), "\nzz");
    EXPECT_EQ(f.cell.toPlainText(), "\nzz");
    EXPECT_EQ(f.controller.currentText, "\nzz");
}

TEST(EditorKeys, CancelRestoresTheTextAsPlainText)
{
    KeysFixture f;
    // Read as rich text, this would lose its <b> tags and turn "&amp;" into "&", so a restore that
    // took it for HTML would show up in the comparisons.
    const QString original = "\"<b>x</b>\" + \"&amp;\"";
    f.begin(original);
    f.bar.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.bar, "+1");
    QTest::keyClick(&f.bar, Qt::Key_Escape);
    EXPECT_EQ(f.bar.toPlainText(), original);
    EXPECT_EQ(f.cell.toPlainText(), original);
    EXPECT_EQ(f.controller.currentText, original);
}

// Return repeats the blanks that begin the line it ends, on any line of
// the text, in the bar and in the in-cell editor, on short texts and on
// long ones (a window of which is shown). "|" marks the caret; the text
// typed after Return follows the new indentation.
TEST(EditorKeys, ReturnRepeatsTheIndentation)
{
    // A single line without a break, so the start of the caret's line can lie far from the caret
    // itself.
    const QString far = QString(40000, '0');
    const struct Case
    {
        const char* what;
        QString text;
        QString want;
    } cases[] = {
        {"first line, a tab", "\t//a|\n\t//b\n7", "\t//a\n\t//z\n\t//b\n7"},
        {"first line, spaces", "    a|", "    a\n    //z"},
        {"first line, caret inside its indent", "\t|\tx", "\t\n\t//z\tx"},
        {"middle line", "x\n  y|\nz", "x\n  y\n  //z\nz"},
        {"last line, a tab", "x\n\ty|", "x\n\ty\n\t//z"},
        {"no indent", "x\ny|\nz", "x\ny\n//z\nz"},
        {"mixed blanks", " \t x|", " \t x\n \t //z"},
        {"a CJK character stops the walk", QString::fromUtf8("x\n  \xe4\xb8\xad  y|"),
         QString::fromUtf8("x\n  \xe4\xb8\xad  y\n  //z")},
        {"long text, its first line", "\t//a|\n" + far, "\t//a\n\t//z\n" + far},
        {"long text, a line far below the window", "\tx\n" + far + "\n  y|\nz",
         "\tx\n" + far + "\n  y\n  //z\nz"},
        {"long text, one line begun above the window", "  " + far + "|", "  " + far + "\n  //z"},
    };
    for (const Case& c : cases) {
        for (const bool inCell : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (inCell ? " (in-cell editor)" : " (bar)"));
            KeysFixture f;
            XCellScriptEditor& e = inCell ? f.cell : f.bar;
            QString text = c.text;
            const int caret = text.indexOf('|');
            // The marker's index becomes the caret position once the marker is gone. With the
            // caret inside an indent, "\t|\tx", only the tab before the caret is repeated and the
            // rest moves down behind the typed text: "\t\n\t//z\tx".
            text.remove(caret, 1);
            f.begin(text);
            // Position and result are both taken against the whole text, through
            // setCaretPosition() and script(), because the widget's own document may hold only a
            // window of a long one.
            e.setCaretPosition(caret);
            QTest::keyClick(&e, Qt::Key_Return);
            QTest::keyClicks(&e, "//z");
            // A plain truth check with the first 40 characters as its message keeps a failure from
            // printing 40000 digits.
            EXPECT_TRUE(e.script() == c.want) << e.script().left(40).toStdString();
            EXPECT_TRUE(f.controller.currentText == c.want);
        }
    }
}

// The keys a user pressed: Ctrl+Home, End, Return on a first line indented
// by a tab.
TEST(EditorKeys, ReturnAtTheFirstLinesEndKeepsItsTab)
{
    KeysFixture f;
    f.begin("\t//a\n\t//b\n7");
    // Ctrl+Home and End bring the caret to 0 and then to 4, behind "\t//a". This is the same place
    // as in the table's first case, but reached by the editor's own key handling.
    QTest::keyClick(&f.bar, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&f.bar, Qt::Key_End);
    QTest::keyClick(&f.bar, Qt::Key_Return);
    QTest::keyClicks(&f.bar, "//z");
    EXPECT_EQ(f.bar.script(), "\t//a\n\t//z\n\t//b\n7");
}

TEST(EditorKeys, CtrlZUndoesInBothEditorsAndCtrlF4ChecksTheScript)
{
    KeysFixture f;
    f.begin("1");
    f.bar.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.bar, "+2");
    // setPlainText() clears the undo history, so the typed "*3" is all this editor has to undo.
    // The bar holds its own edit, "+2", and the one Ctrl+Z pressed in the cell must take back
    // both.
    f.cell.setPlainText("1");
    f.cell.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.cell, "*3");
    QTest::keyClick(&f.cell, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.cell.toPlainText(), "1");
    EXPECT_EQ(f.bar.toPlainText(), "1");

    std::vector<std::string> checked;
    f.controller.checkScriptHandler = [&checked](const std::string& t, int, int) { checked.push_back(t); };
    f.begin(QString::fromUtf8("中+su"));
    f.bar.moveCursor(QTextCursor::End);
    QTest::keyClicks(&f.bar, "m");
    ASSERT_TRUE(f.hint.isVisible());
    // The handler must get the script as UTF-8, with the "m" just typed, exactly once, and the
    // open pop-up must close.
    QTest::keyClick(&f.bar, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0], "\xe4\xb8\xad+sum");
    EXPECT_FALSE(f.hint.isVisible());
}

TEST(EditorWords, RangesAroundAPosition)
{
    KeysFixture f;
    f.begin("sum(A1:B2)");
    // ":" counts as part of a word here, so position 6, on the colon, gives the whole range
    // "A1:B2", from 4 up to but not including 9.
    EXPECT_EQ(f.bar.wordRangeAt(6).start, 4);
    EXPECT_EQ(f.bar.wordRangeAt(6).end, 9);
    EXPECT_EQ(f.bar.textBefore(4), "(");
    // -1 says that no word lies before the start of the text. At the other end the result is held
    // to the text's length, so 99 gives 10.
    EXPECT_EQ(f.bar.wordStartBefore(0), -1);
    EXPECT_EQ(f.bar.textAfter(0), "sum");
    EXPECT_EQ(f.bar.wordEndAfter(9), 10);
    EXPECT_EQ(f.bar.wordEndAfter(10), 10);
    EXPECT_EQ(f.bar.wordEndAfter(99), 10);
    f.begin("a   ");
    // A run of blanks is passed over as one piece, from 1 to 4, while a position inside it has an
    // empty word range, 2 to 2.
    EXPECT_EQ(f.bar.wordEndAfter(1), 4);
    EXPECT_EQ(f.bar.wordRangeAt(2).start, 2);
    EXPECT_EQ(f.bar.wordRangeAt(2).end, 2);
}

TEST(EditorReferences, InsertOnlyWhereAnOperandMayStand)
{
    struct Case
    {
        const char* text;
        // Counted in UTF-16 units, not bytes: 3 is behind two CJK characters and a "+". Where the
        // two differ, the selected text is replaced, so "A1" in "=A1+2" becomes "B2".
        int anchor, caret;
        const char* after; // the text after inserting B2
        bool canInsert;
    } cases[] = {
        {"=", 1, 1, "=B2", true},
        {"=A1", 3, 3, "=A1", false},
        {"=A1+2", 1, 3, "=B2+2", true},
        {"x ", 2, 2, "x ", false},
        {"sum(", 4, 4, "sum(B2", true},
        {"a>=", 3, 3, "a>=B2", true},
        {"return ", 7, 7, "return B2", true},
        {"f(1)", 4, 4, "f(1)", false},
        {"sum", 1, 1, "sum", false},
        {"(+1)", 1, 1, "(B2+1)", true},
        {"\xe4\xb8\xad\xe6\x96\x87+", 3, 3, "\xe4\xb8\xad\xe6\x96\x87+B2", true},
    };
    huge::XCellRangeRef b2;
    ASSERT_TRUE(b2.parse("B2"));
    for (const Case& c : cases) {
        KeysFixture f;
        f.begin(QString::fromUtf8(c.text));
        f.caretAt(f.bar, c.caret, c.anchor);
        EXPECT_EQ(f.controller.canInsertReference(), c.canInsert) << c.text;
        // Called even where canInsertReference() said no, since insertReference() must itself
        // leave such a text alone. "x " refuses an operand, but "return ", also a word and a
        // blank, takes one.
        f.bar.insertReference(b2);
        EXPECT_EQ(f.bar.toPlainText(), QString::fromUtf8(c.after)) << c.text;
    }
}

TEST(EditorReferences, ReplaceAtByteOffsetsAfterWideCharacters)
{
    // Each prefix but the empty one has different lengths in bytes and in UTF-16 units: the quoted
    // emoji with its "+" is 7 bytes but 5 units. An offset used without conversion would miss A1.
    for (const char* prefix : {"", "\xe4\xb8\xad\xe6\x96\x87+", "\"\xf0\x9f\x98\x80\"+", "\xc3\xa9+"}) {
        KeysFixture f;
        const std::string text = std::string(prefix) + "A1*2";
        f.begin(QString::fromUtf8(text.c_str()));
        // The colouring's record of A1, positioned in bytes.
        ASSERT_EQ(f.bar.references.size(), 1u) << prefix;
        // A copy, so that it stays valid should colouring the changed text refill the vector.
        const huge::XCellRangeRef a1 = f.bar.references[0];
        EXPECT_EQ(a1.pos, static_cast<int32_t>(std::string(prefix).size()));
        huge::XCellRangeRef c7;
        ASSERT_TRUE(c7.parse("$C$7"));
        f.controller.markReference(&a1);
        const int docPos = QString::fromUtf8(prefix).size();
        EXPECT_EQ(f.bar.formatAt(docPos).foreground().color(), QColor(Qt::red)) << prefix;
        // A1 covers docPos and docPos + 1, so this is the "*", which the red mark must not reach.
        EXPECT_EQ(f.bar.formatAt(docPos + 2).foreground().color(), QColor(Qt::gray)) << prefix;
        f.controller.replaceReference(a1, c7);
        EXPECT_EQ(f.bar.toPlainText().toUtf8().toStdString(), std::string(prefix) + "$C$7*2");
        EXPECT_EQ(f.cell.toPlainText().toUtf8().toStdString(), std::string(prefix) + "$C$7*2");
    }
}

TEST(EditorReferences, ChoosingAnEntryReplacesTheWord)
{
    KeysFixture f;
    f.begin("x+su+1");
    // Right behind "su", which starts at 2. The inserted "sum(" is four long, so the caret ends at
    // 2 + 4 = 6, between the brackets, where "pi" then goes in.
    f.caretAt(f.bar, 4);
    KeyWordItem sum{"sum", "sum()", "sum(@)", ""};
    bool close = false;
    f.bar.keyWordClicked(&sum, &close);
    EXPECT_TRUE(close);
    EXPECT_EQ(f.bar.toPlainText(), "x+sum()+1");
    EXPECT_EQ(f.bar.textCursor().position(), 6);
    KeyWordItem pi{"pi", "pi", "pi", ""};
    f.bar.keyWordClicked(&pi, &close); // an empty word: inserted at the caret
    EXPECT_EQ(f.bar.toPlainText(), "x+sum(pi)+1");
    f.bar.keyWordClicked(nullptr, &close);
    EXPECT_EQ(f.bar.toPlainText(), "x+sum(pi)+1");
}

// A closing bracket typed right before the one a completion put there steps
// over it, also for completions nested in one another; once the caret has
// left the pair, or for another kind of bracket, it is written.
TEST(EditorKeys, TypedClosingBracketStepsOverTheCompletedOne)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, bool>> steps; // typed text, then Return to complete it
        const char* moves;                               // 'L'/'R': Left/Right before the last typing
        const char* last;
        const char* text;
        int caret;
    };
    // In the nested case "sqr" completes to "sqrt()" with the caret at 5, and "ab" makes it
    // "sqrt(abs())" with the caret at 9. The "x" moves it to 10 and the two brackets only step to
    // 12. "LR" and "RL" return the caret to 5, but having left the pair is enough for ")" to be
    // written.
    const Case cases[] = {
        {"one completion", {{"sqr", true}}, "", "2)", "sqrt(2)", 7},
        {"nested completions", {{"sqr", true}, {"ab", true}}, "", "x))", "sqrt(abs(x))", 12},
        {"typed after the completion", {{"sqr", true}, {"2+ab", true}}, "", "1))*3", "sqrt(2+abs(1))*3", 16},
        {"another kind of bracket", {{"sqr", true}}, "", "]", "sqrt(])", 6},
        {"the caret left the pair", {{"sqr", true}}, "LR", ")", "sqrt())", 6},
        {"the caret left past the end", {{"sqr", true}}, "RL", ")", "sqrt())", 6},
        {"no completion", {{"sqrt(", false}}, "", "2))", "sqrt(2))", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeysFixture f;
        f.begin("");
        for (const auto& [typed, complete] : c.steps) {
            QTest::keyClicks(&f.bar, typed);
            if (complete) {
                ASSERT_TRUE(f.hint.isVisible());
                ASSERT_EQ(f.currentRow(), 0);
                QTest::keyClick(&f.bar, Qt::Key_Return);
            }
        }
        for (const char* m = c.moves; *m; ++m)
            QTest::keyClick(&f.bar, *m == 'L' ? Qt::Key_Left : Qt::Key_Right);
        QTest::keyClicks(&f.bar, c.last);
        EXPECT_EQ(f.bar.toPlainText(), c.text);
        EXPECT_EQ(f.bar.textCursor().position(), c.caret);
        // Stepping over a bracket moves the caret without changing the text, and the controller's
        // copy must still agree with the bar.
        EXPECT_EQ(f.controller.currentText, c.text);
    }
}
