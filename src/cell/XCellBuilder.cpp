/*
 * Translates between reference words in a script's text and the payloads its bytecode carries.
 * When compiling, a word shaped like a reference is parsed, made relative to the builder's row and
 * column, stored in the ranges map and written as a payload holding its map id. When printing,
 * that id leads back to the map entry, which is placed at the builder's position again. Everything
 * else goes to the base builder.
 */
#include "XCellBuilder.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "XCellDecoder.h"
#include "XException.h"
#include "XShownText.h"

namespace huge {

namespace {

bool isRefWordShape(const std::string& w) { return !w.empty() && XCellBuilder::cellEndLength(w, 0) == w.size(); }

}  // namespace

// Matches a prefix only: "$AB$12+1" gives 6, "AB" gives 0 for want of digits, and "A1B" gives 2. A
// caller that wants a whole word must compare the result with the word's size.
size_t XCellBuilder::cellEndLength(const std::string& text, size_t at)
{
    size_t p = at;
    if (p < text.size() && text[p] == '$')
        ++p;
    const size_t letters = p;
    while (p < text.size() && text[p] >= 'A' && text[p] <= 'Z')
        ++p;
    if (p == letters)
        return 0;
    if (p < text.size() && text[p] == '$')
        ++p;
    const size_t digits = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9')
        ++p;
    return p == digits ? 0 : p - at;
}

uint8_t XCellBuilder::tagOf(uint8_t kind)
{
    switch (kind) {
    case CRK_ROW: return 2;
    case CRK_COL: return 3;
    case CRK_NUMBER: return 4;
    default: return 5;
    }
}

bool XCellBuilder::isRangeName(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return XCellDecoder::isCellName(text);
    return XCellDecoder::isCellName(text.substr(0, colon)) && XCellDecoder::isCellName(text.substr(colon + 1));
}

bool XCellBuilder::looksLikeReference(const std::string& text)
{
    if (text == XCellRangeRef::kLostText)
        return true;
    // The number is not looked at here, so a malformed one reaches the parser instead of passing
    // as a plain name.
    if (text.size() >= 2 && text[1] == ':' && (text[0] == 'r' || text[0] == 'c' || text[0] == 'n'))
        return true;
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return isRefWordShape(text);
    // Split at the first colon only: "A1:B2:C3" leaves "B2:C3" as the second half, which is no
    // single end, so the word stays a plain name.
    return isRefWordShape(text.substr(0, colon)) && isRefWordShape(text.substr(colon + 1));
}

void XCellBuilder::refuse(const od_extend& rec, const char* why) const
{
    int64_t line = 1, lineStart = 0;
    if (m_text) {
        const size_t end = std::min<size_t>(rec.textPos, m_text->size());
        for (size_t i = 0; i < end; ++i) {
            if ((*m_text)[i] == '\n') {
                ++line;
                lineStart = static_cast<int64_t>(i) + 1;
            }
        }
    }
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "compile")
                    .setMess(xstd::format("Invalid cell reference '%s': %s", xstd::shownText(rec.name), why))
                    .setExtend("scriptPos", static_cast<int64_t>(rec.textPos))
                    .setExtend("scriptLine", line)
                    .setExtend("scriptCol", static_cast<int64_t>(rec.textPos) - lineStart));
}

XScriptExtendData XCellBuilder::stringToExtend(const od_extend& rec)
{
    if (!m_ranges || !looksLikeReference(rec.name))
        return XScriptBuilder::stringToExtend(rec);
    // The length is narrowed to 16 bits below, so a longer word has to stop here.
    if (rec.name.size() > static_cast<size_t>(INT16_MAX))
        refuse(rec, "the word is too long");
    // "#REF#" is the reference that names no cell, as texts write it.
    XCellRangeRef ref = rec.name == XCellRangeRef::kLostText ? XCellRangeRef::lost() : XCellRangeRef();
    if (!ref.isBroken() && !ref.parse(rec.name))
        refuse(rec, "rows run from 1 to 1048576 and columns from A to AVLH");
    // The map's size serves as the next free id, which holds as long as no entry is removed while
    // compiling. A word that occurs twice gets two entries, each with its own position.
    ref.id = static_cast<uint32_t>(m_ranges->size());
    ref.pos = static_cast<int32_t>(rec.textPos);
    ref.len = static_cast<int16_t>(rec.name.size());
    // With zero-based positions, B3 compiled at row 2, column 0 is kept as row +0, column +1.
    ref.offset(-m_row, -m_col, false);
    (*m_ranges)[static_cast<int>(ref.id)] = ref;

    // The payload's whole size at once: the writes then fill it in place
    // instead of growing it field by field.
    XScriptExtendData out;
    out.bytes.resize(kPayloadSize);
    out.setTag(tagOf(ref.from.kind()));
    out.writeU32(ref.id);
    out.writeU32(static_cast<uint32_t>(ref.pos));
    out.writeU32(static_cast<uint32_t>(static_cast<int32_t>(ref.len)));
    out.writeU16(8);
    out.writeU64(ref.from.bits());
    out.writeU16(8);
    out.writeU64(ref.to.bits());
    assert(out.cursor == kPayloadSize && "the fields fill the payload exactly");
    out.cursor = 0;
    return out;
}

od_extend XCellBuilder::extendToString(XScriptExtendData& data)
{
    if (data.size() == 0)
        return od_extend();
    const uint8_t tag = data.data()[0];
    // Five bytes are the tag and the id, all that is read here; the rest comes from the map entry.
    if (m_ranges && (tag == 5 || tag == 2 || tag == 3 || tag == 4) && data.size() >= 5) {
        const uint32_t id = data.readU32(1);
        auto it = m_ranges->find(static_cast<int>(id));
        if (it != m_ranges->end()) {
            od_extend rec;
            rec.refId = id;
            rec.textPos = static_cast<uint32_t>(it->second.pos);
            rec.textLen = static_cast<uint32_t>(static_cast<int32_t>(it->second.len));
            rec.name = it->second.toRelString(m_row, m_col, false);
            return rec;
        }
    }
    return XScriptBuilder::extendToString(data);
}

}  // namespace huge
