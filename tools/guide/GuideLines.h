#pragma once
// Breaks a script or a value into lines of a fixed-width column for the
// guide's tables. A line ends at a space where it can, never inside a
// quoted text that fits a line. A word longer than a line ends a line
// between two of its tokens (a name with the dot before it, a number, a
// quoted text, a run of operator marks); a name or a number that fits a
// line is never cut. A token longer than a line is cut: a grouped number
// just after a group's separator, which stays at the line's end, anything
// else at the line's end with kContinued there.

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
};
