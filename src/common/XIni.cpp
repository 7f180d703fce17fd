// The INI text form of the key/value tree: the reader (XIniDecoder) and the
// writer (XKVNode::toIni).
#include <stdexcept>

#include "XIniDecoder.h"
#include "XKVNodeDetail.h"

namespace xstd {

// ---- reader -------------------------------------------------------------------

int32_t XIniDecoder::skipBlank()
{
    int32_t start = position().pos;
    skipSpaces();
    while (!isEnd() && (current() == ';' || current() == '#'))
        skipLine();
    return position().pos - start;
}

XToken XIniDecoder::next()
{
    resetNewlineCount();
    pushPos();
    skipBlank();
    if (isEnd())
        return XToken();
    char c = current();
    if (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return readIdentifier();
    if (c == '"' || c == '\'')
        return getString();
    // Any other byte, a NUL inside the text included, is one byte of
    // punctuation; it is consumed so that the readers always move on.
    XToken token = makeToken(XTokenType::Operator);
    token.text = XString(1, c);
    token.size = 1;
    step();
    return token;
}

void XIniDecoder::fail(const std::string& message) const { throw std::runtime_error(errorText(message, 0)); }

XToken XIniDecoder::getSectionName()
{
    resetNewlineCount();
    pushPos();
    skipBlank();
    XToken token = makeToken(XTokenType::Label);
    static const XCharSet stops("]\n");
    if (skipUntilCharset(stops) == 0)
        fail("Section name must be specified");
    if (current() != ']')
        fail("Missing right bracket ']'");
    token.text = substr(token.position.pos, position().pos);
    token.size = static_cast<uint32_t>(position().pos - token.position.pos);
    step();
    return token;
}

XToken XIniDecoder::getValue()
{
    resetNewlineCount();
    pushPos();
    XToken token = makeToken(XTokenType::String);
    static const XCharSet stops(";#\n");
    skipUntilCharset(stops);
    token.text = substr(token.position.pos, position().pos);
    token.size = static_cast<uint32_t>(position().pos - token.position.pos);
    return token;
}

XKVNode& XIniDecoder::pathNode(XKVNode& target, const XString& path, int& depth)
{
    // Section names and keys are paths: every segment is one level deeper.
    depth += detail::pathSegmentCount(path, maxDepth + 1);
    if (depth > maxDepth)
        fail("INI nesting is deeper than " + std::to_string(maxDepth) + " levels");
    int64_t left = detail::keyIndexBudget(size) - m_indexesAdded;
    const int64_t before = left;
    try {
        XKVNode& node = detail::createKeyPath(target, path, left);
        m_indexesAdded += before - left;
        // A path that leads nowhere (a negative or unclosed index) would
        // leave a node no text stored into.
        if (node.isNone())
            fail("The name is no path to an entry");
        return node;
    } catch (const std::length_error& e) {
        fail(e.what());
    }
}

void XIniDecoder::readPair(XKVNode& target, const XToken& key, int depth)
{
    if (!next().isOperator('='))
        fail("An equal sign is required here");
    XString value = getValue().text.trimCopy();
    pathNode(target, key.text, depth) = value;
}

XKVNode& XIniDecoder::decodeSection(XKVNode& out, XIniDecoder& decoder)
{
    XToken name = decoder.getSectionName();
    int depth = 0;
    XKVNode& section = decoder.pathNode(out, name.text, depth);
    section.setType(XKVNodeType::Object);
    while (!decoder.isEnd()) {
        XToken t = decoder.next();
        if (t.type == XTokenType::Label || t.type == XTokenType::String) {
            decoder.readPair(section, t, depth);
        } else if (t.isOperator('[')) {
            decoder.restorePos();
            break;
        }
    }
    return out;
}

XKVNode& XIniDecoder::decode(XKVNode& out, const XString& text)
{
    out.setType(XKVNodeType::Object);
    XIniDecoder d(text);
    while (!d.isEnd()) {
        XToken t = d.next();
        if (t.isOperator('['))
            d.decodeSection(out, d);
        else if (t.type == XTokenType::Label || t.type == XTokenType::String)
            d.readPair(out, t, 0);
    }
    return out;
}

// ---- writer -------------------------------------------------------------------

namespace {

bool isNameByte(unsigned char c, bool first)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9');
}

[[noreturn]] void refuse(const std::string& what, const std::string& text)
{
    throw std::runtime_error("INI cannot write the " + what + " \"" + text + "\"");
}

// A plain name is written bare; any other key quoted, as the reader takes
// a quoted key as one key. Keys are read as paths, so one that a path
// cannot spell (empty, or holding '.' or '[') is refused.
std::string keyText(const XString& key)
{
    if (key.empty() || key.find_first_of(".[") != std::string::npos)
        refuse("key", key);
    bool plain = true;
    for (size_t i = 0; i < key.size() && plain; ++i)
        plain = isNameByte(static_cast<unsigned char>(key[i]), i == 0);
    return plain ? std::string(key) : std::string(key.quoted());
}

// Values are read raw up to a comment mark or the line's end and trimmed;
// one that would not come back so is refused.
std::string valueText(const XKVNode& v)
{
    const XString text = v.toString();
    if (text.find_first_of(";#\n", 0) != std::string::npos ||
        (!text.empty() && (isBlank(static_cast<unsigned char>(text.front())) ||
                           isBlank(static_cast<unsigned char>(text.back())))))
        refuse("value", text);
    return text;
}

// A section name is read raw up to ']' or the line's end after blanks and
// comment lines are skipped, and then as a path.
std::string sectionText(const XString& name)
{
    if (name.empty() || name.find_first_of("]\n.[", 0) != std::string::npos ||
        isBlank(static_cast<unsigned char>(name.front())) || name.front() == ';' || name.front() == '#')
        refuse("section name", name);
    return "[" + name + "]";
}

std::string entryLine(const XString& key, const XKVNode& v)
{
    // A null would come back as the empty text.
    if (v.isNull())
        refuse("null value of the key", key);
    return keyText(key) + " = " + valueText(v);
}

} // namespace

XString XKVNode::toIni(uint64_t indent) const
{
    if (isNone() || kind_ != XKVNodeType::Object)
        throw std::runtime_error("INI file configuration entry must be a value of key = value");
    // The entries outside every section come first: after a section header
    // the reader would file them into that section.
    std::string out;
    for (const auto& kv : *obj_) {
        const XKVNode& v = kv.second;
        if (v.kind_ == XKVNodeType::Array)
            throw std::runtime_error("Ini profile does not support array");
        if (v.kind_ == XKVNodeType::Object)
            continue;
        if (!out.empty())
            out += '\n';
        out += entryLine(kv.first, v);
    }
    for (const auto& kv : *obj_) {
        const XKVNode& v = kv.second;
        if (v.kind_ != XKVNodeType::Object)
            continue;
        if (!out.empty())
            out += '\n';
        out += sectionText(kv.first);
        for (const auto& entry : *v.obj_) {
            XKVNodeType k = entry.second.kind_;
            if (k == XKVNodeType::Array || k == XKVNodeType::Object)
                throw std::runtime_error("Ini profile does not support multi-level grouping");
            out += '\n';
            out.append(indent, ' ');
            out += entryLine(entry.first, entry.second);
        }
    }
    return XString(std::move(out));
}

} // namespace xstd
