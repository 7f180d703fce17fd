#include "XCellBlob.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>

#include "XCellBuilder.h"
#include "XCellRef.h"
#include "XException.h"

namespace huge {

namespace {

[[noreturn]] void damaged(const std::string& why, size_t size)
{
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellBlob")
                    .setMess("The cell data is damaged: " + why)
                    .setExtend("size", static_cast<int64_t>(size)));
}

// A bounded reader over a blob's bytes: every read checks its length
// against what is left first.
class Cursor
{
public:
    Cursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t left() const { return m_size - m_at; }
    uint32_t u32(const char* what)
    {
        const uint8_t* b = take(4, what);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    // The u32 at the position, which stays; there must be four bytes left.
    uint32_t peekU32() const
    {
        assert(left() >= 4);
        const uint8_t* b = m_data + m_at;
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    uint16_t u16(const char* what)
    {
        const uint8_t* b = take(2, what);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    // A u32 length and that many bytes.
    std::pair<const uint8_t*, size_t> field(const char* what)
    {
        const size_t n = u32(what);
        return {take(n, what), n};
    }
    const uint8_t* take(size_t n, const char* what)
    {
        if (n > left())
            damaged(std::string(what) + " runs past the end", m_size);
        const uint8_t* p = m_data + m_at;
        m_at += n;
        return p;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

std::vector<XCellRangeRef> refsFromBlock(const uint8_t* block, size_t size, size_t blobSize)
{
    std::vector<XCellRangeRef> refs;
    if (size == 0)
        return refs;
    Cursor r(block, size);
    const uint16_t count = r.u16("the reference count");
    // Each reference takes its length word and 27 bytes: a count the block
    // cannot hold is refused before anything is reserved.
    if (uint64_t(count) * (4 + XCellRangeRef::kStoredSize) != r.left())
        damaged("the reference list does not match its count", blobSize);
    refs.resize(count);
    for (XCellRangeRef& ref : refs) {
        const auto f = r.field("a reference");
        if (f.second != XCellRangeRef::kStoredSize)
            damaged("a reference is not 27 bytes long", blobSize);
        ref.fromStored(f.first);
    }
    return refs;
}

// A reference as older versions printed every cell reference: the
// coordinates of its ends, whatever they were.
std::string rawText(const XCellRangeRef& r)
{
    if (!r.isCellRef() || r.from == r.to)
        return r.from.toString(true);
    return r.from.toString(true) + ":" + r.to.toString(true);
}

// The length of the reference word at `at`: a cell end, or two joined by
// ":"; or r:, c:, n: and a signed number. 0 when none stands there.
size_t wordLength(const std::string& text, size_t at, bool cell)
{
    if (!cell) {
        if (text.compare(at, 2, "r:") != 0 && text.compare(at, 2, "c:") != 0 && text.compare(at, 2, "n:") != 0)
            return 0;
        size_t p = at + 2;
        if (p < text.size() && text[p] == '-')
            ++p;
        const size_t digits = p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9')
            ++p;
        return p == digits ? 0 : p - at;
    }
    const size_t first = XCellBuilder::cellEndLength(text, at);
    if (first == 0 || at + first >= text.size() || text[at + first] != ':')
        return first;
    const size_t second = XCellBuilder::cellEndLength(text, at + first + 1);
    return second == 0 ? first : first + 1 + second;
}

}  // namespace

std::string XCellBlob::readableText() const
{
    return withLostWords([this](const XCellRangeRef& r) {
        return r.isCellRef() && r.isBroken() && r.offsetted(row, col, false).isLost();
    });
}

std::string XCellBlob::shownText() const
{
    return withLostWords([](const XCellRangeRef& r) { return r.isCellRef() && r.isBroken(); });
}

std::string XCellBlob::withLostWords(const std::function<bool(const XCellRangeRef&)>& carriedOff) const
{
    if (std::none_of(refs.begin(), refs.end(), carriedOff))
        return text;
    // The text is the script's own with each reference word replaced by
    // the cell's reference: between two references it is the script's, as
    // long as the stored positions say. Each word is found where the gap
    // before it ends, and its length is that of the text it was printed as,
    // or of the reference word standing there; where neither tells, the
    // rest stays as it is.
    std::vector<const XCellRangeRef*> byPos;
    for (const XCellRangeRef& r : refs)
        byPos.push_back(&r);
    std::stable_sort(byPos.begin(), byPos.end(),
                     [](const XCellRangeRef* a, const XCellRangeRef* b) { return a->pos < b->pos; });
    std::string out;
    size_t done = 0;
    int64_t scriptAt = 0;
    for (const XCellRangeRef* r : byPos) {
        if (r->pos < scriptAt || r->len <= 0)
            break;
        const uint64_t start = done + uint64_t(r->pos - scriptAt);
        if (start > text.size())
            break;
        const std::string raw = rawText(r->offsetted(row, col, false));
        size_t n = 0;
        bool lost = false;
        if (text.compare(start, std::strlen(XCellRangeRef::kLostText), XCellRangeRef::kLostText) == 0) {
            n = std::strlen(XCellRangeRef::kLostText);
        } else if (text.compare(start, raw.size(), raw) == 0) {
            n = raw.size();
            lost = carriedOff(*r);
        } else {
            n = wordLength(text, start, r->isCellRef());
        }
        if (n == 0)
            break;
        out.append(text, done, start - done);
        out.append(lost ? std::string(XCellRangeRef::kLostText) : text.substr(start, n));
        done = start + n;
        scriptAt = int64_t(r->pos) + r->len;
    }
    out.append(text, done, std::string::npos);
    return out;
}

std::vector<uint8_t> XCellBlob::write() const
{
    std::vector<uint8_t> out;
    appendField(out);
    return std::vector<uint8_t>(out.begin() + 4, out.end());
}

size_t XCellBlob::refsSize() const { return refs.empty() ? 0 : 2 + refs.size() * (4 + XCellRangeRef::kStoredSize); }

size_t XCellBlob::blobSize() const
{
    return 8 + 4 + text.size() + 4 + valueText.size() + 4 + 2 + 4 + refsSize() + 4 + style.size();
}

void XCellBlob::appendField(std::vector<uint8_t>& out) const
{
    // Written straight into out, without a temporary per field: a document
    // is a hundred thousand of these.
    [[maybe_unused]] const size_t start = out.size();
    const size_t n = blobSize();
    const auto u32 = [&out](size_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto bytes = [&](const void* p, size_t size) {
        u32(size);
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + size);
    };
    u32(n);
    u32(static_cast<uint32_t>(row));
    u32(static_cast<uint32_t>(col));
    bytes(text.data(), text.size());
    bytes(valueText.data(), valueText.size());
    const uint8_t st[2] = {static_cast<uint8_t>(state & 0xFF), static_cast<uint8_t>(state >> 8)};
    bytes(st, 2);
    u32(refsSize());
    if (!refs.empty()) {
        out.push_back(static_cast<uint8_t>(refs.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(refs.size() >> 8));
        for (const XCellRangeRef& r : refs) {
            u32(XCellRangeRef::kStoredSize);
            r.appendTo(out);
        }
    }
    bytes(style.data(), style.size());
    assert(out.size() - start == fieldSize());
}

void XCellBlob::readPosition(const uint8_t* data, size_t size, int32_t& row, int32_t& col)
{
    if (size < kMinSize)
        damaged("a cell is shorter than its position", size);
    Cursor r(data, size);
    row = static_cast<int32_t>(r.u32("the row"));
    col = static_cast<int32_t>(r.u32("the column"));
    if (row < 0 || row > XCellRef::kMaxRow || col < 0 || col > XCellRef::kMaxCol)
        damaged("a cell lies outside the table", size);
}

XCellBlob XCellBlob::read(const uint8_t* data, size_t size)
{
    XCellBlob b;
    readPosition(data, size, b.row, b.col);
    Cursor r(data, size);
    r.take(kMinSize, "the position");
    const auto text = r.field("the text");
    b.text.assign(reinterpret_cast<const char*>(text.first), text.second);
    const auto value = r.field("the value text");
    b.valueText.assign(reinterpret_cast<const char*>(value.first), value.second);
    const auto state = r.field("the state");
    if (state.second < 2)
        damaged("the state is shorter than two bytes", size);
    b.state = static_cast<uint16_t>(state.first[0] | state.first[1] << 8);
    const auto refs = r.field("the references");
    b.refs = refsFromBlock(refs.first, refs.second, size);
    // The style's length, or its bytes, past the record's end: the record
    // around it is framed, so only the style is lost.
    if (r.left() < 4) {
        b.styleDamage = "the style's length runs past the end of its cell";
    } else if (r.peekU32() > r.left() - 4) {
        b.styleDamage = "the style runs past the end of its cell";
    } else {
        const auto style = r.field("the style");
        b.style.assign(style.first, style.first + style.second);
    }
    return b;
}

}  // namespace huge
