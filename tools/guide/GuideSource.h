#pragma once
// The user's guide as its author writes it (doc/guide.md): a small Markdown
// with lines that the guide generator fills in from the program itself.
//
//   # ## ###            headings (a level-1 heading starts a new page)
//   - text              a list item
//   | a | b |           a table row; the first row is the header, a row of
//                       dashes under it is skipped
//   four spaces         a code line, printed as it stands
//   > script            an example: the build evaluates the script in a cell
//                       and prints its value beside it
//   >! script           an example whose value is a cell error, or whose
//                       edit fails with an error report
//   @fn name | form | text | example
//                       a built-in function: call form, description, example
//   @method kinds | name | form | text | example
//                       a method; kinds are the value kinds that have it
//                       (int float complex mod time string data bool range
//                       function closure), separated by spaces
//   @show script | rule | text
//                       a value shown under a number display rule (words:
//                       radix=N, sep=C, group=N, mantissa=N, percent, sign, nosign,
//                       mod)
//   @sheet ... @end     cells set in order ("A1 = text" a line), printed
//                       with their texts and values
//   @picture id | caption
//                       a picture of a part of the window
//   @contents           the list of the sections with their pages
//   @index              the alphabetical index of the functions, methods
//                       and keywords with their pages
//   @term word ...      language keywords and symbols (a term with a space
//                       in `code` marks) that the text after the line
//                       explains: the index points to the first code of
//                       the section after the line that holds the term,
//                       and the build fails where none does
//
// A sheet's lines may also be edits of the cells set before them, as the
// grid makes them: "copy A1:B2 D5", "move A1:B2 D5", "insert-rows ROW N",
// "remove-rows ROW N" (rows from 1).
//
// Everything else is paragraph text, in which `code` and **bold** are marked.
// The parser knows nothing of the program: it only reads the text, so the
// checks that compare the guide with the program can use it too.

#include <string>
#include <vector>

class GuideSource
{
public:
    enum class Kind { Heading, Paragraph, List, Table, Code, Examples, Functions, Methods, Shows, Sheet, Picture, Contents, Index, Terms };

    struct Example
    {
        std::string script;
        bool error = false; // written with ">!"
    };

    // One @fn, @method or @show line.
    struct Entry
    {
        std::vector<std::string> kinds; // @method only
        std::string name;               // function or method name; the script of @show
        std::string form;               // call form; the display rule of @show
        std::string text;
        std::string example;            // empty for @show
        int line = 0;
    };

    struct Block
    {
        Kind kind;
        int level = 0;                            // heading level
        int line = 0;                             // first source line, from 1
        std::vector<std::string> lines;           // paragraph, list items, code, sheet lines, picture id and caption, terms
        std::vector<std::vector<std::string>> rows; // table cells
        std::vector<Example> examples;
        std::vector<Entry> entries;
    };

    // Reads the text; a malformed directive line is kept in errors() with its
    // line number and the block it would have made is left out.
    explicit GuideSource(const std::string& text);

    const std::vector<Block>& blocks() const { return m_blocks; }
    const std::vector<std::string>& errors() const { return m_errors; }

    // Every entry of the given kind (Functions, Methods or Shows), in order.
    std::vector<Entry> entries(Kind kind) const;

    // The fields of "a | b | c": trimmed, bars inside `code` marks kept.
    static std::vector<std::string> splitFields(const std::string& text);
    static std::string trim(const std::string& text);
    // The words of the text, split at white space.
    static std::vector<std::string> words(const std::string& text);
    // Whether a sheet's line is an edit ("copy ...") rather than a cell.
    static bool isSheetEdit(const std::string& line);

private:
    void addLine(const std::string& line, int number);
    Block& open(Kind kind, int number);
    void close() { m_open = false; }

    std::vector<Block> m_blocks;
    std::vector<std::string> m_errors;
    bool m_open = false;
    bool m_inSheet = false;
};
