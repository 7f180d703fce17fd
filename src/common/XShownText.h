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
// The characters of a report's message or detail that it shows: a message
// may itself quote a few texts, each cut (a document's open names its first
// twenty failing cells).
constexpr size_t kShownMessageChars = 30 * kShownChars;

// The text whole up to `limit` characters (UTF-8 code points), else its
// first `limit` characters, "…" and its length: "123…(300000 characters)".
std::string shownText(const std::string& text, size_t limit = kShownChars);

// The report as the log shows it: the text of what() (for an XExceptionItems
// the same lines: message, type, detail, extend values), the message and
// the detail cut at kShownMessageChars, every extend value at kShownChars.
std::string shownReport(const std::exception& e);

} // namespace xstd
