// norik-sheet: applies commands read from standard input, one a line, to
// one cell table (main rectangle and base size as a page has them) with an
// undo stack of 50 steps. A tool for tests and benchmarks.
//
// Each command is one entry of the command table below: its first word, a
// line of help and a handler taking the rest of the line. A line that is
// a cell name followed by "=" sets that cell's text. An error report is
// written as "error: " and its text on one line, and the run goes on.

#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "XCell.h"
#include "XCellActionSetText.h"
#include "XCellTable.h"
#include "XException.h"
#include "XUndoableAction.h"

namespace {

// Tabs and line breaks inside a field would break the one-line output.
std::string oneLine(const std::string& text, const char* lineBreak)
{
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

class Sheet
{
public:
    Sheet() : m_table(xstd::XRect(0, 0, 1024, 256), 4), m_undo(50)
    {
        add("print", "print                every non-empty cell: name, text, value (tab-separated)",
            [this](const std::string&) { print(); });
        add("undo", "undo                 undo the last edit", [this](const std::string&) { m_undo.undo_(); });
        add("redo", "redo                 redo the last undone edit", [this](const std::string&) { m_undo.redo_(); });
    }

    // One line of input.
    void run(const std::string& rawLine)
    {
        const std::string line = trimLeft(oneLine(rawLine, " "));
        if (line.empty() || line[0] == '#')
            return;
        try {
            const size_t end = line.find_first_of(" \t=");
            const std::string word = line.substr(0, end);
            auto it = m_commands.find(word);
            if (it != m_commands.end()) {
                it->second.run(end == std::string::npos ? std::string() : trimLeft(line.substr(end)));
                return;
            }
            const size_t eq = line.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error("unknown command: " + word);
            setText(trimRight(line.substr(0, eq)), trimLeft(line.substr(eq + 1)));
        } catch (const std::exception& e) {
            std::cout << "error: " << oneLine(e.what(), " | ") << '\n';
        }
    }

    void help(std::ostream& out) const
    {
        out << "usage: norik-sheet [--help]   (commands are read from standard input)\n\n"
            << "CELL = TEXT          set the cell's text as the grid does (\"none\" keeps the cell,\n"
            << "                     \"CELL =\" empties it)\n";
        for (const auto& c : m_commands)
            out << c.second.help << '\n';
        out << "# ...                a comment\n";
    }

private:
    struct Command
    {
        std::string help;
        std::function<void(const std::string&)> run;
    };

    void add(const std::string& word, const std::string& help, std::function<void(const std::string&)> run)
    {
        m_commands[word] = Command{help, std::move(run)};
    }

    static std::string trimRight(std::string s)
    {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.pop_back();
        return s;
    }

    static huge::XCellRef cellNamed(const std::string& name)
    {
        huge::XCellRef ref;
        if (!ref.parse(name) || !ref.isCell())
            throw std::runtime_error("not a cell name: " + name);
        return ref;
    }

    void setText(const std::string& name, const std::string& text)
    {
        const huge::XCellRef at = cellNamed(name);
        m_undo.do_(new huge::XCellActionSetText(&m_table, at.row(), at.col(), text, false));
    }

    void print()
    {
        std::vector<huge::XCell*> cells;
        m_table.collectCells(cells, xstd::XMergedRects({xstd::XRect(0, 0, huge::XCellRef::kMaxRow,
                                                                      huge::XCellRef::kMaxCol)}));
        for (const huge::XCell* cell : cells) {
            const bool hasText = cell->plainText() && !cell->plainText()->empty();
            if (cell->isEmpty() && !hasText)
                continue;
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            sheet.help(std::cout);
            return 0;
        }
        std::cerr << "norik-sheet: unknown option " << argv[i] << " (try --help)\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line))
        sheet.run(line);
    return 0;
}
