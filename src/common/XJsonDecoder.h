#pragma once
// xstd::XJsonDecoder: reads the system's lenient JSON dialect into a
// key/value tree. Beyond standard JSON: keys may be bare identifiers and are
// taken as paths ("a.b", "x[2]"), strings may use double or single quotes,
// adjacent literals with the same quote are joined, a comma may follow the
// last member or element, and a container that the text ends in right after
// its opening bracket or a comma ends silently. Numbers with an exponent
// (1e5, 1e-05, 2.5e+3) are read as Float values.
//
// Errors are std::runtime_error with the message, ": " and "row: %d, col: %d"
// of the position just after the token that failed; the tokenizer's own
// errors ("Closing quote not found for string", "Here could be a number")
// arrive as error reports. A tree deeper than maxDepth levels below the node
// read into (counting containers and the segments of path keys) is refused
// with an error instead of exhausting the stack, and so is a text whose key
// indexes would add more Array elements than a small multiple of its size
// ("Array indexes in the keys add more elements than the text's size allows").

#include "XKVNode.h"
#include "XStringDecoder.h"

namespace xstd {

class XJsonDecoder : public XStringDecoder
{
public:
    static constexpr int maxDepth = 256;

    XJsonDecoder() = default;
    explicit XJsonDecoder(const XString& source) : XStringDecoder(source) {}

    // Reads `text` into `node` and returns it. An Object node keeps its
    // entries (the members read are added); any other top value replaces it.
    static XKVNode& decode(XKVNode& node, const XString& text);

    // As the tokenizer base, except that '+' and '-' start number tokens.
    XToken next() override;

    // Read the members or values up to and including the closing bracket;
    // the decoder stands just after the opening one. `depth` is the level of
    // `node` below the node that decode fills.
    void readObject(XKVNode& node, int depth = 0);
    void readArray(XKVNode& node, int depth = 0);

private:
    [[noreturn]] void fail(const std::string& message) const;
    // Stores a scalar token into node; false when the token is no value.
    bool assignScalar(XKVNode& node, const XToken& token) const;
    // The node at the key's path (created), its depth added to `depth`.
    XKVNode& memberNode(XKVNode& node, const XString& key, int& depth);
    void enter(int depth) const;

    // Array elements that indexes in keys have added so far, held to
    // detail::keyIndexBudget of the text's size.
    int64_t m_indexesAdded = 0;
};

} // namespace xstd
