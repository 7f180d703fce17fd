#pragma once
// Texts as the log and the message windows show them. A report may quote a
// cell's whole text (a literal of a million digits that failed), and laying
// out a million characters holds the window for minutes: what is shown is
// the text's start and its length; the text itself stays whole where it is
// kept (the cell, the report).

#include <cstddef>
#include <exception>
#include <string>

namespace xstd {

// The characters of a quoted text that a report shows.
constexpr size_t kShownChars = 300;
// Room for the mark that shownText puts after a text it cut ("… (N
// characters)") and for the words a report puts around such a text (a
// compile error names a token as "row: R, col: C, type: string, token:
// '…'"): a value quoted by its start where the report was made is not cut
// again (which would lose its length) when the report is shown.
constexpr size_t kShownMarkChars = 96;
// The characters of a report's message or detail that it shows: a message
// may itself quote a few texts, each cut (a document's open names its first
// twenty failing cells).
constexpr size_t kShownMessageChars = 30 * kShownChars;

// The text whole up to `limit` characters (UTF-8 code points), else its
// first `limit` characters, "…" and its length: "123…(300000 characters)".
std::string shownText(const std::string& text, size_t limit = kShownChars);
// The same in place, on the part of `text` from byte `from` on: a report
// written straight into one string quotes its texts there.
void cutShown(std::string& text, size_t from, size_t limit = kShownChars);

// A quoted value as a report shows it: cut at kShownChars, but whole when it
// is within kShownMarkChars of that (a value quoted by its start before).
std::string shownValue(const std::string& text);

// The report as the log shows it: the text of what() (for an XExceptionItems
// the same lines: message, type, detail, extend values), the message and
// the detail cut at kShownMessageChars, every extend value at kShownChars
// (one cut before keeps its mark).
std::string shownReport(const std::exception& e);

} // namespace xstd
