#pragma once
// xstd::XIniDecoder: reads INI text into a key/value tree of one level of
// sections holding text values; XKVNode::toIni writes such a tree back.
//
// Reading: entries before the first section header go to the root; a header
// "[name]" selects (or creates) the section reached by the name used as a
// path; "key = value" stores the value, trimmed, as a String at the key used
// as a path below the root or section. Lines starting with ';' or '#' are
// comments, and a value ends at the end of its line or at a ';' or '#'.
// Keys are identifiers or quoted literals; any other byte outside an entry
// (digits, punctuation, a NUL byte, bytes of 0x80 and above) is skipped.
//
// Errors are std::runtime_error with the message, ": " and
// "row: %d, col: %d" of the current position: "Section name must be
// specified", "Missing right bracket ']'", "An equal sign is required here",
// a section name or key that is no path to an entry (a negative or unclosed
// index), and the limits on section and key paths (nesting deeper than
// maxDepth levels, an index beyond XKVNode::maxCreatedIndex, indexes that
// together add more Array elements than a small multiple of the text's
// size). The reader stores only texts; the writer refuses what would not
// read back as it is (a null, a key or text the format cannot spell).

#include "XKVNode.h"
#include "XStringDecoder.h"

namespace xstd {

class XIniDecoder : public XStringDecoder
{
public:
    static constexpr int maxDepth = 256;

    XIniDecoder() = default;
    explicit XIniDecoder(const XString& source) : XStringDecoder(source) {}

    // Reads `text` into `out` (made an Object; an existing Object keeps its
    // entries) and returns it.
    static XKVNode& decode(XKVNode& out, const XString& text);

    // Blanks, then whole comment lines.
    int32_t skipBlank() override;
    // Null at the end, a Label for an identifier, a String for a quoted
    // literal, else a one-byte Operator (nothing is read as a number).
    XToken next() override;

    // The name after "[" up to "]" (the blanks before "]" stay).
    XToken getSectionName();
    // The text after "=" up to the end of the line or a ';' or '#'.
    XToken getValue();
    // Reads one section, its header's "[" already read, into out.
    XKVNode& decodeSection(XKVNode& out, XIniDecoder& decoder);

private:
    [[noreturn]] void fail(const std::string& message) const;
    void readPair(XKVNode& target, const XToken& key, int depth);
    XKVNode& pathNode(XKVNode& target, const XString& path, int& depth);

    // Array elements that indexes in keys have added so far, held to
    // detail::keyIndexBudget of the text's size.
    int64_t m_indexesAdded = 0;
};

} // namespace xstd
