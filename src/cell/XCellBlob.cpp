#include "XCellBlob.h"

#include "XByteStream.h"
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

std::vector<uint8_t> refsToVector(const std::vector<XCellRangeRef>& refs)
{
    std::vector<uint8_t> out;
    if (refs.empty())
        return out;
    XByteStream w(out);
    w.writeUInt16(static_cast<uint16_t>(refs.size()));
    for (const XCellRangeRef& r : refs)
        w.writeBytes(r.toVector());
    return out;
}

std::vector<XCellRangeRef> refsFromVector(const std::vector<uint8_t>& block, size_t blobSize)
{
    std::vector<XCellRangeRef> refs;
    if (block.empty())
        return refs;
    std::vector<uint8_t> data(block);
    XByteStream r(data);
    const uint16_t count = r.readUInt16();
    // Each reference takes its length word and 27 bytes: a count the block
    // cannot hold is refused before anything is reserved.
    if (uint64_t(count) * (4 + XCellRangeRef::kStoredSize) != r.remaining())
        damaged("the reference list does not match its count", blobSize);
    refs.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> word = r.readBytes();
        XCellRangeRef ref;
        if (word.size() != XCellRangeRef::kStoredSize || !ref.fromVector(word))
            damaged("a reference is not 27 bytes long", blobSize);
        refs.push_back(ref);
    }
    return refs;
}

}  // namespace

std::vector<uint8_t> XCellBlob::write() const
{
    std::vector<uint8_t> out;
    out.reserve(32 + text.size() + valueText.size() + style.size());
    XByteStream w(out);
    w.writeInt32(row).writeInt32(col).writeString(text).writeString(valueText);
    w.writeBytes({static_cast<uint8_t>(state & 0xFF), static_cast<uint8_t>(state >> 8)});
    w.writeBytes(refsToVector(refs));
    w.writeBytes(style);
    return out;
}

void XCellBlob::readPosition(const std::vector<uint8_t>& blob, int32_t& row, int32_t& col)
{
    if (blob.size() < kMinSize)
        damaged("a cell is shorter than its position", blob.size());
    std::vector<uint8_t>& data = const_cast<std::vector<uint8_t>&>(blob);  // the stream only reads
    XByteStream r(data);
    row = r.readInt32();
    col = r.readInt32();
    if (row < 0 || row > XCellRef::kMaxRow || col < 0 || col > XCellRef::kMaxCol)
        damaged("a cell lies outside the table", blob.size());
}

XCellBlob XCellBlob::read(const std::vector<uint8_t>& blob)
{
    XCellBlob b;
    readPosition(blob, b.row, b.col);
    std::vector<uint8_t>& data = const_cast<std::vector<uint8_t>&>(blob);  // the stream only reads
    XByteStream r(data);
    r.pos = kMinSize;
    try {
        b.text = r.readString();
        b.valueText = r.readString();
        const std::vector<uint8_t> state = r.readBytes();
        if (state.size() < 2)
            damaged("the state is shorter than two bytes", blob.size());
        b.state = static_cast<uint16_t>(state[0] | (state[1] << 8));
        b.refs = refsFromVector(r.readBytes(), blob.size());
        b.style = r.readBytes();
    } catch (const xstd::XByteStreamError& e) {
        damaged(e.what(), blob.size());
    }
    return b;
}

}  // namespace huge
