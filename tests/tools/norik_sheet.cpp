// norik-sheet: applies commands read from standard input, one a line, to
// one cell table (main rectangle and base size as a page has them) with an
// undo stack of 50 steps. A tool for tests and benchmarks.
//
// Each command is one entry of the command table below: its first word, a
// line of help and a handler taking the rest of the line. A line that is
// a cell name followed by "=" sets that cell's text. An error report is
// written as "error: " and its text on one line, and the run goes on.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellActionCopyRect.h"
#include "XCellActionDelValues.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetText.h"
#include "XCellActionSetTexts.h"
#include "XCellActionShift.h"
#include "XCellActionTranspose.h"
#include "XCellTable.h"
#include "XException.h"
#include "XUndoableAction.h"

namespace {

// Tabs and line breaks inside a field would break the one-line output.
std::string oneLine(const std::string& text, const char* lineBreak)
{
    // The caller picks what stands for a line break, while a tab becomes the two characters \t.
    // Carriage returns are dropped, so a "\r\n" pair gives a single lineBreak.
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += lineBreak;
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string trimLeft(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// Reads commands as text and turns them into edits of one table. The constructor fills a map from
// command word to handler; run() finds the handler by a line's first word, or else treats the line
// as CELL = TEXT. Edits go through the undo stack, except "open", which replaces the table and
// empties the stack. The handlers capture this, so a Sheet has to stay where it was built: a
// copy's handlers would still act on the first one.
class Sheet
{
public:
    Sheet() : m_table(xstd::XRect(0, 0, 1024, 256), 4), m_undo(50)
    {
        add("print", "print                every non-empty cell: name, text, value (tab-separated)",
            [this](const std::string&) { print(); });
        add("undo", "undo                 undo the last edit", [this](const std::string&) { m_undo.undo_(); });
        add("redo", "redo                 redo the last undone edit", [this](const std::string&) { m_undo.redo_(); });
        addBlockEdits();
        addShiftEdits();
        addPasteAndDelete();
    }

    // One line of input.
    void run(const std::string& rawLine)
    {
        // A raw tab turns into the characters \t here, so the words of a command are to be
        // separated by spaces. In the TEXT of paste-text that spelling becomes a tab again in
        // pasteText().
        const std::string line = trimLeft(oneLine(rawLine, " "));
        // A "#" starts a comment only as the first character after the indent; further on it
        // belongs to the command or the cell's text.
        if (line.empty() || line[0] == '#')
            return;
        // Whatever a command throws, from a wrong argument to a failing calculation, ends that
        // command alone; the next line runs as usual.
        try {
            // "=" ends the word too, so "A1=5" and "A1 = 5" both give "A1". With none of the three
            // characters present, end is npos and the whole line is the word.
            const size_t end = line.find_first_of(" \t=");
            const std::string word = line.substr(0, end);
            // Commands are looked up before cell names, so a command word wins even when "="
            // follows it.
            auto it = m_commands.find(word);
            if (it != m_commands.end()) {
                // Handlers rely on getting their arguments without leading blanks. A bare word
                // needs the npos test, since substr(npos) would throw.
                it->second.run(end == std::string::npos ? std::string() : trimLeft(line.substr(end)));
                return;
            }
            // Only the first "=" divides the line: "A1 = B1=2" sets A1 to the text "B1=2".
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error("unknown command: " + word);
            // The blanks around the "=" go, but those at the end of the text are kept as part of
            // it.
            setText(trimRight(line.substr(0, eq)), trimLeft(line.substr(eq + 1)));
        } catch (const std::exception& e) {
            report(e);
        }
    }

    void help(std::ostream& out) const
    {
        out << "usage: norik-sheet [--help]   (commands are read from standard input)\n\n"
            << "CELL = TEXT          set the cell's text as the grid does (\"none\" keeps the cell,\n"
            << "                     \"CELL =\" empties it)\n";
        // The map is sorted by word, so the help comes out in alphabetical order, whatever the
        // order in which the constructor added the commands.
        for (const auto& c : m_commands)
            out << c.second.help << '\n';
        out << "# ...                a comment\n";
    }

private:
    struct Command
    {
        // Printed as it stands, so it has to begin with the command's own word and align any
        // further lines itself.
        std::string help;
        std::function<void(const std::string&)> run;
    };

    void add(const std::string& word, const std::string& help, std::function<void(const std::string&)> run)
    {
        // Adding a word a second time replaces its earlier command.
        m_commands[word] = Command{help, std::move(run)};
    }

    // Errors go to standard output among the results, so a test sees at which point of the run
    // each occurred. The lines of a longer report are joined by " | ".
    static void report(const std::exception& e) { std::cout << "error: " << oneLine(e.what(), " | ") << '\n'; }

    static std::string trimRight(std::string s)
    {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        return s;
    }

    static huge::XCellRef cellNamed(const std::string& name)
    {
        huge::XCellRef ref;
        // Text that does not parse and a reference that parses but is no cell get the same report.
        if (!ref.parse(name) || !ref.isCell())
            throw std::runtime_error("not a cell name: " + name);
        return ref;
    }

    // "A1" or "A1:B2" (either corner first).
    static xstd::XRect rectNamed(const std::string& text)
    {
        // Without a colon the whole text names one cell, and b = a gives a rectangle of one row
        // and one column.
        const size_t colon = text.find(':');
        const huge::XCellRef a = cellNamed(text.substr(0, colon));
        const huge::XCellRef b = colon == std::string::npos ? a : cellNamed(text.substr(colon + 1));
        // x is the row and y the column. Rows and columns are ordered separately, so "B1:A2" gives
        // the same rectangle as "A1:B2".
        return xstd::XRect(std::min(a.row(), b.row()), std::min(a.col(), b.col()), std::max(a.row(), b.row()),
                           std::max(a.col(), b.col()));
    }

    static std::vector<std::string> words(const std::string& args, size_t count, const char* usage)
    {
        // Expects args without leading blanks, which run() sees to; otherwise the first word would
        // be empty. "A1  B2" gives "A1", then i skips both blanks and the last word runs to the
        // end.
        std::vector<std::string> out;
        size_t i = 0;
        while (i < args.size()) {
            const size_t end = args.find_first_of(" \t", i);
            out.push_back(args.substr(i, end - i));
            // Blanks at the end of args give npos here, which ends the loop without adding an
            // empty word.
            i = end == std::string::npos ? args.size() : args.find_first_not_of(" \t", end);
            if (i == std::string::npos)
                break;
        }
        // Too many words are refused just as too few are, so a stray argument is never ignored.
        if (out.size() != count)
            throw std::runtime_error(std::string("usage: ") + usage);
        return out;
    }

    static int32_t number(const std::string& text)
    {
        size_t used = 0;
        long v = 0;
        try {
            // stol stops at the first character that is no digit, so used is compared with the
            // length below: "12x" reads 12 with used 2 of 3 and is refused.
            v = std::stol(text, &used);
        } catch (const std::exception&) {
            // Text without a number, or one too large for a long, then fails the length test and
            // gets the same report as other bad counts.
            used = 0;
        }
        // The upper limit also keeps the cast to int32_t exact where long is wider.
        if (used != text.size() || v < 0 || v > 2000000)
            throw std::runtime_error("not a count or a row number: " + text);
        return static_cast<int32_t>(v);
    }

    // A column as letters ("C").
    static int32_t column(const std::string& text)
    {
        // Small letters are refused as well, so colIndex() is handed nothing but capitals.
        if (text.empty() || text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
            throw std::runtime_error("not a column: " + text);
        return huge::XCellRef::colIndex(text);
    }

    void push(huge::XCellAction* action) { m_undo.do_(action); }

    void addBlockEdits()
    {
        // A local, so the handlers below capture it by value: they run long after this function
        // has returned.
        const xstd::XOptions whole{huge::CO_WHOLE};
        add("copy", "copy SRC DEST        copy the cells of SRC (A1 or A1:B2) to the block whose top-left is DEST",
            [this, whole](const std::string& rest) {
                const auto w = words(rest, 2, "copy SRC DEST");
                const xstd::XRect src = rectNamed(w[0]), at = rectNamed(w[1]);
                // Only the top-left corner of DEST counts. "copy A1:B2 D5" shifts by 4 rows and 3
                // columns, which makes the destination D5:E6.
                const xstd::XRect dest = src.translated(at.x1 - src.x1, at.y1 - src.y1);
                push(new huge::XCellActionCopyRect(&m_table, xstd::XMergedRects({src}), xstd::XMergedRects({dest}),
                                                   whole));
            });
        add("move", "move SRC DEST        move the cells of SRC so that its top-left lands on DEST",
            [this, whole](const std::string& rest) {
                const auto w = words(rest, 2, "move SRC DEST");
                const xstd::XRect src = rectNamed(w[0]), at = rectNamed(w[1]);
                // A move takes the distance rather than a destination, and it is negative upwards
                // or to the left: "move C3 A1" passes -2 and -2.
                push(new huge::XCellActionMoveRect(&m_table, xstd::XMergedRects({src}), at.x1 - src.x1,
                                                   at.y1 - src.y1, whole));
            });
        add("transpose",
            "transpose SRC DEST   swap rows and columns of SRC about its top-left corner; a DEST other than\n"
            "                     that corner moves the block there first: two edits, as the grid's move\n"
            "                     and transpose commands (a report of the move is printed and the\n"
            "                     transpose runs on)",
            [this, whole](const std::string& rest) {
                const auto w = words(rest, 2, "transpose SRC DEST");
                xstd::XRect src = rectNamed(w[0]);
                const xstd::XRect at = rectNamed(w[1]);
                // With DEST at the block's own corner there is nothing to move, and the command is
                // a single edit on the undo stack.
                if (at.x1 != src.x1 || at.y1 != src.y1) {
                    // The grid's move stays made when a cell it calculates
                    // fails (the cell holds its error value); its transpose
                    // is a command of its own.
                    try {
                        push(new huge::XCellActionMoveRect(&m_table, xstd::XMergedRects({src}), at.x1 - src.x1,
                                                           at.y1 - src.y1, whole));
                    } catch (const std::exception& e) {
                        report(e);
                    }
                    // Done after a reported move too, since the block then stands at its new
                    // place. "transpose A1:B3 D1" goes on with D1:E3.
                    src = src.translated(at.x1 - src.x1, at.y1 - src.y1);
                }
                // A failure here is reported by run(), so one transpose command can print two
                // error lines.
                push(new huge::XCellActionTranspose(&m_table, src));
            });
    }

    void addShiftEdits()
    {
        add("insert-rows", "insert-rows ROW N    insert N rows before ROW (rows from 1)", [this](const std::string& rest) {
            const auto w = words(rest, 2, "insert-rows ROW N");
            // Rows are typed from 1 and counted from 0 in the table: "insert-rows 3 2" passes row
            // 2 and count 2. The column commands need no such step, as column() already returns an
            // index.
            push(new huge::XCellActionInsertRow(&m_table, number(w[0]) - 1, number(w[1])));
        });
        add("remove-rows", "remove-rows ROW N    remove N rows from ROW on", [this](const std::string& rest) {
            const auto w = words(rest, 2, "remove-rows ROW N");
            push(new huge::XCellActionRemoveRow(&m_table, number(w[0]) - 1, number(w[1])));
        });
        add("insert-cols", "insert-cols COL N    insert N columns before COL (letters)", [this](const std::string& rest) {
            const auto w = words(rest, 2, "insert-cols COL N");
            push(new huge::XCellActionInsertCol(&m_table, column(w[0]), number(w[1])));
        });
        add("remove-cols", "remove-cols COL N    remove N columns from COL on", [this](const std::string& rest) {
            const auto w = words(rest, 2, "remove-cols COL N");
            push(new huge::XCellActionRemoveCol(&m_table, column(w[0]), number(w[1])));
        });
        add("insert-cells-down", "insert-cells-down RECT   insert RECT's rows within its columns; cells below move down",
            [this](const std::string& rest) {
                // The vector from words() is a temporary, but it lasts until the whole expression
                // is done, so its first element can be passed by reference.
                push(new huge::XCellActionInsertRowRect(&m_table, rectNamed(words(rest, 1, "insert-cells-down RECT")[0])));
            });
        add("insert-cells-right", "insert-cells-right RECT  insert RECT's columns within its rows; cells right move right",
            [this](const std::string& rest) {
                push(new huge::XCellActionInsertColRect(&m_table, rectNamed(words(rest, 1, "insert-cells-right RECT")[0])));
            });
        add("remove-cells-up", "remove-cells-up RECT     remove RECT; cells below it move up", [this](const std::string& rest) {
            push(new huge::XCellActionRemoveRowRect(&m_table, rectNamed(words(rest, 1, "remove-cells-up RECT")[0])));
        });
        add("remove-cells-left", "remove-cells-left RECT   remove RECT; cells right of it move left",
            [this](const std::string& rest) {
                push(new huge::XCellActionRemoveColRect(&m_table, rectNamed(words(rest, 1, "remove-cells-left RECT")[0])));
            });
    }

    void addPasteAndDelete()
    {
        static const struct { const char* word; uint32_t mode; const char* help; } modes[] = {
            {"paste-values", huge::XCell::pasteValues,
             "paste-values A1:B2 D5  copy A1:B2 and paste its values at D5 (a one-cell destination\n"
             "                       takes the block's shape, a larger one is tiled with it)"},
            {"paste-texts", huge::XCell::pasteTexts, "paste-texts A1:B2 D5   copy and paste the formulas"},
            {"paste-styles", huge::XCell::pasteStyles, "paste-styles A1:B2 D5  copy and paste the styles"},
            {"paste-all", huge::XCell::pasteAll, "paste-all A1:B2 D5     copy and paste formulas and styles"},
        };
        for (const auto& m : modes) {
            const uint32_t mode = m.mode;
            // Each handler keeps its own copy of the usage text, so the pointer that c_str() gives
            // stays valid whenever the command runs.
            const std::string usage = std::string(m.word) + " SOURCE DEST";
            add(m.word, m.help, [this, mode, usage](const std::string& args) {
                const std::vector<std::string> w = words(args, 2, usage.c_str());
                // Unlike copy and move, the paste commands hand over the whole of DEST, because
                // its size decides between taking the block's shape and tiling.
                paste(rectNamed(w[0]), rectNamed(w[1]), mode);
            });
        }
        add("paste-text",
            "paste-text DEST TEXT   paste TEXT as plain clipboard text at DEST, as text from another program\n"
            "                       comes (\\t and \\n in TEXT stand for a tab and a line break; one line\n"
            "                       break at the end ends the last row; a one-cell DEST takes the block's\n"
            "                       shape)",
            [this](const std::string& args) {
                // Only DEST is split off, not with words(), because TEXT may hold blanks of its
                // own.
                const size_t end = args.find_first_of(" \t");
                if (end == std::string::npos)
                    throw std::runtime_error("usage: paste-text DEST TEXT");
                pasteText(rectNamed(args.substr(0, end)), trimLeft(args.substr(end)));
            });
        add("delete", "delete A1:B2         clear the cells (styled ones stay empty)", [this](const std::string& args) {
            const std::vector<std::string> w = words(args, 1, "delete RECT");
            m_undo.do_(new huge::XCellActionDelValues(&m_table, xstd::XMergedRects({rectNamed(w[0])})));
        });
        add("save", "save FILE            write the table's document form to FILE", [this](const std::string& args) {
            // The whole rest of the line is the file name, so it may contain spaces.
            const std::vector<uint8_t> data = m_table.toVector();
            std::ofstream out(args, std::ios::binary);
            out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            // A file that could not be opened is caught here too: the stream is already in a
            // failed state and the write does nothing.
            if (!out)
                throw std::runtime_error("cannot write " + args);
        });
        add("open", "open FILE            replace the table by the document form in FILE", [this](const std::string& args) {
            std::ifstream in(args, std::ios::binary);
            if (!in)
                throw std::runtime_error("cannot read " + args);
            // The extra parentheses keep this from being read as the declaration of a function.
            const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The recorded actions hold cells of the table about to be replaced, so they go first.
            // This happens only once the file has been read: an unreadable one leaves table and
            // undo steps as they were. An "open" cannot be undone.
            m_undo.clear();
            m_table.fromVector(data, huge::XCell::pasteAll);
        });
    }

    // Through the clipboard's binary form, as the grid's copy and paste go.
    void paste(const xstd::XRect& source, const xstd::XRect& dest, uint32_t mode)
    {
        xstd::XMergedRects rects;
        huge::XCellActionSetDatas::Datas blobs;
        // The source is turned into bytes before the edit begins, so a destination that overlaps
        // it still receives the cells as they were. rects and blobs are filled by this call.
        m_table.loadRectsFromVector(m_table.saveRectsToVector(xstd::XMergedRects({source})), rects, blobs);
        m_undo.do_(new huge::XCellActionSetDatas(&m_table, xstd::XMergedRects({dest}), rects, blobs, mode));
    }

    // As the grid pastes the clipboard's plain text.
    void pasteText(xstd::XRect dest, const std::string& escaped)
    {
        std::string text;
        for (size_t i = 0; i < escaped.size(); ++i) {
            // A backslash before any other character, or at the very end, is kept as it is.
            // "1\t2\n3" becomes a row of 1 and 2 and a second row with 3.
            if (escaped[i] == '\\' && i + 1 < escaped.size() && (escaped[i + 1] == 't' || escaped[i + 1] == 'n')) {
                text += escaped[++i] == 't' ? '\t' : '\n';
                continue;
            }
            text += escaped[i];
        }
        // As the grid reads it: text from other programs ends its last line
        // with a break, which makes no empty row (one would clear the cells
        // below the block).
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // The destination is checked before the text is split, and the
        // matrix keeps only what the destination reaches.
        if (dest.x1 == dest.x2 && dest.y1 == dest.y2) {
            // The text is only measured at this point; the matrix is built after the destination
            // has been checked.
            const huge::XTextMatrix::Size size = huge::XTextMatrix::measure(text);
            // Gives the last row or column, ends included: 3 rows from row 4 end at 6. The sum is
            // made in 64 bits and capped at INT32_MAX, so a huge text cannot wrap round to a
            // negative end.
            const auto end = [](int32_t from, size_t count) {
                return int32_t(std::min<int64_t>(int64_t(from) + int64_t(std::min<size_t>(count, INT32_MAX)) - 1,
                                                 INT32_MAX));
            };
            dest.x2 = end(dest.x1, size.rows);
            dest.y2 = end(dest.y1, size.cols);
        }
        const xstd::XMergedRects rects({dest});
        huge::XCellActionSetTexts::checkDestination(rects);
        // Both ends count, hence the + 1. It is added in 64 bits because a destination from 0 to
        // INT32_MAX would overflow an int32_t.
        huge::XTextMatrix matrix(text, size_t(int64_t(dest.x2) - dest.x1 + 1), size_t(int64_t(dest.y2) - dest.y1 + 1));
        push(new huge::XCellActionSetTexts(&m_table, std::move(matrix), rects));
    }

    void setText(const std::string& name, const std::string& text)
    {
        // A wrong name throws before an action is made, so it leaves no step on the undo stack.
        const huge::XCellRef at = cellNamed(name);
        m_undo.do_(new huge::XCellActionSetText(&m_table, at.row(), at.col(), text, false));
    }

    void print()
    {
        std::vector<huge::XCell*> cells;
        // Searches up to the largest row and column a reference can have, so cells outside the
        // table's main rectangle are printed too.
        m_table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, huge::XCellRef::kMaxRow,
                                                                      huge::XCellRef::kMaxCol)}));
        for (const huge::XCell* cell : cells) {
            // plainText() can be null, so it is tested first. A cell that counts as empty but
            // still has text is printed; only one with neither is skipped.
            const bool hasText = cell->plainText() && !cell->plainText()->empty();
            if (cell->isEmpty() && !hasText)
                continue;
            // With breaks and tabs in the text and value escaped, each cell stays one line whose
            // fields a test can split at the tabs.
            std::cout << cell->name() << '\t' << oneLine(cell->text(true), "\\n") << '\t'
                      << oneLine(cell->valueText(), "\\n") << '\n';
        }
    }

    huge::XCellTable m_table;
    // Declared after the table: its actions hold cells of the table's
    // pool, so the stack goes first.
    xstd::XUndoableActions m_undo;
    std::map<std::string, Command> m_commands;
};

}  // namespace

int main(int argc, char** argv)
{
    Sheet sheet;
    // Every path through the body returns, so the first argument decides: help ends with 0,
    // anything else with 2, and no command is read.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            sheet.help(std::cout);
            return 0;
        }
        std::cerr << "norik-sheet: unknown option " << argv[i] << " (try --help)\n";
        return 2;
    }
    std::string line;
    // A last line without a line break is still run.
    while (std::getline(std::cin, line))
        sheet.run(line);
    // Reported errors do not change the exit code; a test has to look for "error: " in the output.
    return 0;
}
