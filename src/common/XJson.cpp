// The JSON text form of the key/value tree: the writer (XKVNode::toJson) and
// the reader (XJsonDecoder).
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "XJsonDecoder.h"
#include "XKVNodeDetail.h"
#include "XNumberText.h"
#include "XRadix.h"

namespace xstd {

// ---- writer -------------------------------------------------------------------

namespace {

// Tested by ASCII ranges, so the answer does not depend on the locale and bytes of 0x80 and above
// are never part of a bare name.
bool isNameStart(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A key the reader takes as one bare Label token.
bool isPlainName(const std::string& key)
{
    if (key.empty() || !isNameStart(static_cast<unsigned char>(key[0])))
        return false;
    for (unsigned char c : key) {
        if (!isNameStart(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Plain names stay bare (the cache list's keys among them); any other key
// is quoted so that it reads back as one key. The reader takes every key as
// a path, so a key that a path cannot spell (empty, or holding '.' or '[')
// would come back as another tree: it is refused.
void writeKey(std::string& out, const XString& key)
{
    if (isPlainName(key)) {
        out += key;
        return;
    }
    // Written as it is, "a.b" would come back as an entry b inside an Object a.
    if (key.empty() || key.find_first_of(".[") != std::string::npos)
        throw std::runtime_error("JSON cannot write the key \"" + key + "\": a key is read as a path");
    out += key.quoted();
}

// The shortest of the usual text (precision 15) and longer ones that reads
// back as the same double; infinities and NaN have no JSON text and are
// refused rather than written as something that reads back differently.
std::string floatText(double v)
{
    if (!std::isfinite(v))
        throw std::runtime_error("JSON cannot hold the number " + std::string(std::isnan(v) ? "NaN" : v < 0 ? "-Inf" : "Inf"));
    std::string text = doubleToString(v, -1);
    // 17 significant digits are enough for every double, so the loop needs no check after its last
    // pass. 0.5 keeps its first text; the sum 0.1 + 0.2 prints as 0.3 at 15 and 16 digits, which
    // reads back as another double, and so ends as 0.30000000000000004.
    for (int digits = 16; digits <= 17 && std::strtod(text.c_str(), nullptr) != v; ++digits)
        text = format("%.*g", digits, v);
    return text;
}

} // namespace

std::string XKVNode::toJson(uint64_t depth, uint64_t indent) const
{
    // The none node gives an empty text, while a real Null node gives "null".
    if (isNone())
        return std::string();
    std::string out;
    writeJson(out, depth, indent);
    return out;
}

// Calls itself for each child with depth + 1. depth is the level of this node's own brackets, and
// the caller has already written the break and key in front of it.
void XKVNode::writeJson(std::string& out, uint64_t depth, uint64_t indent) const
{
    // Places a closing bracket. With indent 2 and depth 1 it starts a line with 2 spaces and
    // innerBreak one with 4; with indent 0 neither adds anything, so an Array stays on one line as
    // [1, 2].
    auto outerBreak = [&] {
        if (indent > 0) {
            out += '\n';
            out.append(indent * depth, ' ');
        }
    };
    auto innerBreak = [&] {
        outerBreak();
        if (indent > 0)
            out.append(indent, ' ');
    };
    switch (kind_) {
    case XKVNodeType::Bool: out += bool_ ? "true" : "false"; break;
    case XKVNodeType::Int: out += std::to_string(int_); break;
    case XKVNodeType::Float: out += floatText(float_); break;
    case XKVNodeType::Time: out += detail::timeText(ticks_); break;
    case XKVNodeType::String: out += str_.quoted(); break;
    case XKVNodeType::Array: {
        out += '[';
        bool first = true;
        for (const XKVNode& c : *arr_) {
            if (!first)
                out += ", ";
            first = false;
            innerBreak();
            c.writeJson(out, depth + 1, indent);
        }
        // Runs for an empty container too, so with an indent the two brackets of an empty Array
        // stand on separate lines.
        outerBreak();
        out += ']';
        break;
    }
    case XKVNodeType::Object: {
        out += '{';
        bool first = true;
        for (const auto& kv : *obj_) {
            if (!first)
                out += ", ";
            first = false;
            innerBreak();
            writeKey(out, kv.first);
            out += ": ";
            kv.second.writeJson(out, depth + 1, indent);
        }
        outerBreak();
        out += '}';
        break;
    }
    default: out += "null"; break;
    }
}

// ---- reader -------------------------------------------------------------------

XToken XJsonDecoder::next()
{
    // The first byte after the blanks decides the kind of token. A byte that starts no literal,
    // number or name becomes an Operator of one byte, so the readers below meet an unexpected byte
    // as a token and can report it.
    skipBlank();
    if (isEnd())
        return XToken();
    char c = current();
    if (c == '"' || c == '\'')
        return getString();
    if ((c >= '0' && c <= '9') || c == '+' || c == '-')
        return getNumber();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return readIdentifier();
    XToken token = makeToken(XTokenType::Operator);
    token.text = XString(1, c);
    token.size = 1;
    step();
    return token;
}

void XJsonDecoder::fail(const std::string& message) const { throw std::runtime_error(errorText(message, 0)); }

void XJsonDecoder::enter(int depth) const
{
    // Depth 255 passes and 256 fails. The readers call this before they go one level down, which
    // bounds their recursion.
    if (depth >= maxDepth)
        fail("JSON nesting is deeper than " + std::to_string(maxDepth) + " levels");
}

// A false result leaves node as it was, and the caller turns it into an error that fits its place
// in the text.
bool XJsonDecoder::assignScalar(XKVNode& node, const XToken& token) const
{
    switch (token.type) {
    case XTokenType::Integer:
        // An exponent makes the number a Float: 1e5, 1e-05.
        if (!XNumberText(token.text).exp.empty())
            node = token.toDouble();
        else
            node = token.toInt();
        return true;
    case XTokenType::Float: node = token.toDouble(); return true;
    case XTokenType::String: node = token.text; return true;
    case XTokenType::Label:
        if (token.text == "null") {
            node.clear(XKVNodeType::Null);
            return true;
        }
        if (token.isBool()) {
            node = token.toBool();
            return true;
        }
        return false;
    default: return false;
    }
}

// depth comes in as the level of node and goes out as the level of the member: "a.b" below a node
// at depth 0 gives 2. Counting stops at maxDepth + 1 segments, which is already enough for enter
// to refuse the key.
XKVNode& XJsonDecoder::memberNode(XKVNode& node, const XString& key, int& depth)
{
    // A key is a path: every segment is one more level below the node.
    depth += detail::pathSegmentCount(key, maxDepth + 1);
    // Checked before createKeyPath, so a key that is too deep creates no nodes.
    enter(depth);
    // The budget is for the whole text, so each key gets only what earlier keys left.
    // createKeyPath lowers left by the elements it adds, and the difference goes into
    // m_indexesAdded.
    int64_t left = detail::keyIndexBudget(size) - m_indexesAdded;
    const int64_t before = left;
    try {
        XKVNode& member = detail::createKeyPath(node, key, left);
        m_indexesAdded += before - left;
        return member;
    } catch (const std::length_error& e) {
        // Turns the length error into the reader's own error type with the position added. fail
        // does not return, so no value is needed after it.
        fail(e.what());
    }
}

XKVNode& XJsonDecoder::decode(XKVNode& node, const XString& text)
{
    // A node of another kind loses its value here. A top-level Array therefore starts empty even
    // if node was an Array before, since it has just been made an Object.
    node.setType(XKVNodeType::Object);
    XJsonDecoder d(text);
    XToken t = d.next();
    if (t.isOperator('{')) {
        node.setType(XKVNodeType::Object);
        d.readObject(node, 0);
        return node;
    }
    if (t.isOperator('[')) {
        node.setType(XKVNodeType::Array);
        d.readArray(node, 0);
        return node;
    }
    // An empty text fails here as well, because its Null token is no value.
    if (!d.assignScalar(node, t))
        d.fail("JSON can only be one of single value, array or object");
    // A single value must be the last token: "1 2" is refused, though node already holds the 1 by
    // then.
    if (d.next().type != XTokenType::Null)
        d.fail("JSON can only be one of single value, array or object");
    return node;
}

// Each pass reads one member: key, colon, value, then a comma or the closing bracket.
void XJsonDecoder::readObject(XKVNode& node, int depth)
{
    for (;;) {
        if (position().pos == size)
            return;
        XToken k = next();
        // Accepts both an empty object and a comma after the last member.
        if (k.isOperator('}'))
            return;
        if (k.type != XTokenType::Label && k.type != XTokenType::String)
            fail("Missing field name");
        if (!next().isOperator(':'))
            fail("This is supposed to be a colon: ");
        XToken v = next();
        // memberNode adds to its argument, so each member needs a fresh copy; otherwise the depths
        // of siblings would add up.
        int childDepth = depth;
        if (v.isOperator('{')) {
            XKVNode& c = memberNode(node, k.text, childDepth);
            // A repeated key whose node already has this kind keeps its content: "a" given as
            // {"x":1} and then {"y":2} holds both x and y. Likewise the Arrays [1] and [2] join
            // into [1, 2].
            c.setType(XKVNodeType::Object);
            readObject(c, childDepth);
        } else if (v.isOperator('[')) {
            XKVNode& c = memberNode(node, k.text, childDepth);
            c.setType(XKVNodeType::Array);
            readArray(c, childDepth);
        } else {
            // The value is tried on a scratch node first, so an unknown value fails before the
            // key's path is created in the tree.
            XKVNode scratch(XKVNodeType::Null, nullptr);
            if (!assignScalar(scratch, v))
                fail("There's an unknown value(" + v.text + ") here");
            XKVNode& c = memberNode(node, k.text, childDepth);
            assignScalar(c, v);
        }
        XToken sep = next();
        if (sep.isOperator('}'))
            return;
        if (!sep.isOperator(','))
            fail("Data can only be separated by commas");
    }
}

void XJsonDecoder::readArray(XKVNode& node, int depth)
{
    for (;;) {
        if (position().pos == size)
            return;
        XToken v = next();
        if (v.isOperator(']'))
            return;
        if (v.isOperator('{')) {
            enter(depth + 1);
            // The element is appended empty and then filled in place. The reference stays valid
            // during the recursion, because that adds only to c and not to node's own storage.
            XKVNode& c = node.append(XKVNode(XKVNodeType::Object, nullptr));
            readObject(c, depth + 1);
        } else if (v.isOperator('[')) {
            enter(depth + 1);
            XKVNode& c = node.append(XKVNode(XKVNodeType::Array, nullptr));
            readArray(c, depth + 1);
        } else {
            XKVNode element(XKVNodeType::Null, nullptr);
            if (!assignScalar(element, v))
                fail("There's an unknown value(" + v.text + ") here");
            node.append(std::move(element));
        }
        XToken sep = next();
        if (sep.isOperator(']'))
            return;
        if (!sep.isOperator(','))
            fail("Data can only be separated by commas");
    }
}

} // namespace xstd
