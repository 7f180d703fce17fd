#pragma once
// Breaks a script or a value into lines of a fixed-width column for the
// guide's tables. A line ends at a space where it can, never inside a
// quoted text that fits a line. A word longer than a line ends a line
// between two of its tokens (a name with the dot before it, a number, a
// quoted text, a run of operator marks); a name or a number that fits a
// line is never cut. A token longer than a line is cut: a grouped number
// just after a group's separator, which stays at the line's end, anything
// else inside the token.
//
// Every line that the breaking ends (not one the text ends itself) ends
// with kContinued, but a number's line that ends with its group separator:
// a reader tells the line the program shows as one from the lines it
// shows, and a piece such as "int(" or "2 **" never reads as a whole.

#include <string>
#include <vector>

class GuideLines
{
public:
    // The mark at the end of a line whose token goes on in the next line.
    static const char* const kContinued;

    // The lines of the text (UTF-8, its own lines kept) in columns of the
    // given width; a wide (CJK) character takes two columns.
    static std::vector<std::string> fit(const std::string& text, int columns);

    // The columns the widest of the text's own lines takes.
    static int width(const std::string& text);
};
