/*
 * Reads, orders, moves, prints and stores one reference. Text enters through parse, which leaves
 * the corners of a cell range ordered; offset and moveTo then shift the ends without ordering
 * them, so an absolute record is passed to settle afterwards, as placedAt does. Printing comes
 * down to appendText and appendEnds, which decide between the coordinates and "#REF#". The stored
 * bytes are written by appendTo and read by fromStored, which must agree on order and widths.
 */
#include "XCellRangeRef.h"

#include <algorithm>
#include <utility>


namespace huge {

bool XCellRangeRef::parse(const std::string& text)
{
    // Tested before the split at the colon, which would cut "r:5" into "r" and "5".
    if (text.size() >= 2 && text[1] == ':' && (text[0] == 'r' || text[0] == 'c' || text[0] == 'n')) {
        to = XCellRef();
        return from.parse(text);
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!from.parse(text))
            return false;
        to = from;
        return true;
    }
    // When the second half fails, from has already been overwritten, so the record is of no use
    // after false.
    if (!from.parse(text.substr(0, colon)) || !to.parse(text.substr(colon + 1)))
        return false;
    normalize();
    return true;
}

XCellRangeRef& XCellRangeRef::normalize()
{
    // A number reference has a zeroed second end; ordering r:5 would swap its 5 with that 0.
    if (!from.isCell())
        return *this;
    if (from.row() > to.row()) {
        // The low four flag bits go with the row and the high four with the column, so a swapped
        // row takes its "$" along and leaves the column's behind: B$5:C2 becomes B2:C$5.
        const uint8_t fFlags = from.flags(), tFlags = to.flags();
        const int32_t r = from.row();
        from.setRaw(to.row(), from.col());
        to.setRaw(r, to.col());
        from.setFlags(static_cast<uint8_t>((fFlags & 0xF0) | (tFlags & 0x0F)));
        to.setFlags(static_cast<uint8_t>((tFlags & 0xF0) | (fFlags & 0x0F)));
    }
    if (from.col() > to.col()) {
        // Read again, because the row swap may have changed the flags. Here the high bits travel:
        // $D1:B3 becomes B1:$D3.
        const uint8_t fFlags = from.flags(), tFlags = to.flags();
        const int32_t c = from.col();
        from.setRaw(from.row(), to.col());
        to.setRaw(to.row(), c);
        from.setFlags(static_cast<uint8_t>((fFlags & 0x0F) | (tFlags & 0xF0)));
        to.setFlags(static_cast<uint8_t>((tFlags & 0x0F) | (fFlags & 0xF0)));
    }
    return *this;
}

void XCellRangeRef::appendEnds(std::string& out) const
{
    from.appendText(out, true);
    if (!from.isCell() || from == to)
        return;
    out += ':';
    to.appendText(out, true);
}

XCellRangeRef XCellRangeRef::lost()
{
    XCellRangeRef r(CRK_CELL);
    r.refErrors = 1;
    r.from.setRaw(-1, -1);
    r.from.setFlags(0x11);
    r.to = r.from;
    return r;
}

XCellRangeRef& XCellRangeRef::settle()
{
    if (from.isNumber()) {
        // An r:, c: or n: number carried below 0 counts no row or column of
        // the table, and "r:-1" would read back as other words: it is lost
        // like a cell carried off the table.
        if (from.row() < 0 && !isBroken()) {
            // The ends become cell ends, so the record is no longer a number reference. Its id,
            // pos and len stay, and it still finds its word in the text.
            const XCellRangeRef none = lost();
            from = none.from;
            to = none.to;
            refErrors = 1;
        }
        return *this;
    }
    if (!isCellRef())
        return *this;
    // A moved corner may have passed a fixed one: A1:A$3 copied four rows down has rows 5 and 3,
    // and becomes A$3:A5.
    normalize();
    if (isLost()) {
        const XCellRangeRef none = lost();
        from = none.from;
        to = none.to;
        // A reference that was broken before keeps its count instead of being set back to 1.
        if (!isBroken())
            refErrors = 1;
    }
    return *this;
}

xstd::XString XCellRangeRef::toString(bool showRefErrors) const
{
    std::string out;
    appendText(out, showRefErrors);
    return out;
}

void XCellRangeRef::appendText(std::string& out, bool showRefErrors) const
{
    if ((showRefErrors && isBroken()) || isLost())
        out += kLostText;
    else
        appendEnds(out);
}

xstd::XString XCellRangeRef::toRelString(int32_t row, int32_t col, bool showRefErrors) const
{
    if (showRefErrors && isBroken())
        return kLostText;
    // Passing false does not hide a loss: a reference that the offset carries off the table still
    // prints "#REF#" through isLost().
    return offsetted(row, col, false).toString(false);
}

xstd::XString XCellRangeRef::toDebugString() const
{
    // Relative records list with their raw coordinates; only "#REF#" itself
    // (broken from the start) has no others to show.
    std::string out = "(" + std::to_string(pos) + ", " + std::to_string(len) + ", ";
    if (isBroken() && isLost())
        out += kLostText;
    else
        appendEnds(out);
    return out + ")";
}

xstd::XString XCellRangeRef::toRelDebugString(int32_t row, int32_t col) const
{
    return offsetted(row, col, false).toDebugString();
}

xstd::XString XCellRangeRef::rewrite(const std::string& text, const std::vector<XCellRangeRef>& refs,
                                     bool showRefErrors)
{
    std::string out;
    out.reserve(text.size() + 16);
    appendRewritten(
        out, text, refs.size(), [&refs](size_t i) -> const XCellRangeRef& { return refs[i]; }, showRefErrors);
    return out;
}

void XCellRangeRef::appendRewritten(std::string& out, const std::string& text, const XCellRangeRef** byPos, size_t n,
                                    bool showRefErrors)
{
    // Bound in the order they were compiled, the references come sorted as
    // a rule; a sort of even a few pointers would take memory of its own.
    const auto earlier = [](const XCellRangeRef* a, const XCellRangeRef* b) { return a->pos < b->pos; };
    if (!std::is_sorted(byPos, byPos + n, earlier))
        std::stable_sort(byPos, byPos + n, earlier);
    // The cursor marks how much of the text is consumed. For "A1+B2" with references at 0 and 3,
    // each 2 long, the first is written and the cursor goes to 2, then "+" is copied, the second
    // is written and the cursor ends at 5.
    size_t cursor = 0;
    for (size_t k = 0; k < n; ++k) {
        const XCellRangeRef* r = byPos[k];
        const size_t pos = static_cast<size_t>(r->pos);
        // A reference that starts inside the previous token or beyond the text is passed over with
        // the cursor unmoved, so the text there is copied as it stands.
        if (r->pos < 0 || pos < cursor || pos > text.size())
            continue;
        out.append(text, cursor, pos - cursor);
        r->appendText(out, showRefErrors);
        // A negative length counts as 0, which inserts the reference without removing text, and
        // the minimum keeps the cursor within the text.
        cursor = std::min(text.size(), pos + static_cast<size_t>(std::max<int16_t>(r->len, 0)));
    }
    if (cursor < text.size())
        out.append(text, cursor, std::string::npos);
}

XCellRangeRef& XCellRangeRef::offset(int32_t dRow, int32_t dCol, bool force)
{
    from.offset(dRow, dCol, force);
    to.offset(dRow, dCol, force);
    return *this;
}

XCellRangeRef& XCellRangeRef::moveTo(int32_t row, int32_t col, bool force)
{
    from.moveTo(row, col, force);
    to.moveTo(row, col, force);
    return *this;
}

XCellRangeRef& XCellRangeRef::transpose(int32_t r0, int32_t c0)
{
    // The kind is taken before from is changed. Only a cell reference has a second end to turn,
    // and its corners are ordered again afterwards.
    const bool cell = from.isCell();
    from.transpose(r0, c0);
    if (cell) {
        to.transpose(r0, c0);
        normalize();
    }
    return *this;
}

XCellRangeRef& XCellRangeRef::setCorners(int32_t fromRow, int32_t fromCol, int32_t toRow, int32_t toCol)
{
    from.setRaw(fromRow, fromCol);
    to.setRaw(toRow, toCol);
    return *this;
}

XCellRangeRef& XCellRangeRef::moveLeftEdge(int32_t n)
{
    // A positive n moves the edge left and widens the rectangle: from column 5, n = 2 gives column
    // 3.
    from.setCol(from.col() - n, true);
    return *this;
}

XCellRangeRef& XCellRangeRef::moveTopEdge(int32_t n)
{
    from.setRow(from.row() - n, true);
    return *this;
}

XCellRangeRef& XCellRangeRef::setColSpan(int32_t n)
{
    // n is the distance between the edges, not the number of columns: from column 3, n = 2 ends at
    // column 5 and covers three columns, and 0 leaves one.
    to.setCol(from.col() + n, true);
    return *this;
}

XCellRangeRef& XCellRangeRef::setRowSpan(int32_t n)
{
    to.setRow(from.row() + n, true);
    return *this;
}

bool XCellRangeRef::contains(int32_t row, int32_t col) const
{
    // Both ends are included, and the test relies on ordered corners.
    return from.row() <= row && row <= to.row() && from.col() <= col && col <= to.col();
}

// Rows go into the rectangle's x and columns into its y.
xstd::XRect XCellRangeRef::toRect() const { return xstd::XRect(from.row(), from.col(), to.row(), to.col()); }

XCellRangeRef& XCellRangeRef::addRefError(bool up)
{
    if (up)
        ++refErrors;
    else if (refErrors > 0)
        --refErrors;
    return *this;
}

namespace {

void putLittle(std::vector<uint8_t>& out, uint64_t v, int bytes)
{
    // Lowest byte first, whatever the machine's own order: 0x0102 in two bytes is written as 02
    // 01.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t getLittle(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    // Runs from the last byte to the first, so that the first one ends up lowest.
    for (int i = bytes; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

}  // namespace

std::vector<uint8_t> XCellRangeRef::toVector() const
{
    std::vector<uint8_t> out;
    out.reserve(kStoredSize);
    appendTo(out);
    return out;
}

void XCellRangeRef::appendTo(std::vector<uint8_t>& out) const
{
    // The widths 4 + 4 + 2 + 1 + 8 + 8 make the 27 of kStoredSize, and fromStored reads at the
    // matching offsets 0, 4, 8, 10, 11 and 19. Changing one width shifts every later field.
    putLittle(out, id, 4);
    putLittle(out, static_cast<uint32_t>(pos), 4);
    putLittle(out, static_cast<uint16_t>(len), 2);
    putLittle(out, static_cast<uint8_t>(refErrors), 1);
    putLittle(out, from.bits(), 8);
    putLittle(out, to.bits(), 8);
}

bool XCellRangeRef::fromVector(const std::vector<uint8_t>& data)
{
    if (data.size() < kStoredSize)
        return false;
    fromStored(data.data());
    return true;
}

void XCellRangeRef::fromStored(const uint8_t* data)
{
    id = static_cast<uint32_t>(getLittle(data, 4));
    // Goes through the unsigned type of the same width to recover the sign: four bytes of FF come
    // back as -1.
    pos = static_cast<int32_t>(static_cast<uint32_t>(getLittle(data + 4, 4)));
    len = static_cast<int16_t>(static_cast<uint16_t>(getLittle(data + 8, 2)));
    refErrors = static_cast<uint16_t>(data[10]);
    from = XCellRef::fromBits(getLittle(data + 11, 8));
    to = XCellRef::fromBits(getLittle(data + 19, 8));
}

// Carries the id and the two ends only; the place in the text and the broken count are left out.
XScriptExtendData XCellRangeRef::toExtend() const
{
    XScriptExtendData out;
    out.setTag(5);
    out.writeU32(id);
    const uint64_t ends[2] = {from.bits(), to.bits()};
    for (uint64_t e : ends) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<uint8_t>(e >> (8 * i));
        out.writeBytes(b, 8);
    }
    return out;
}

}  // namespace huge
