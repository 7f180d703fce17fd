/*
 * Holds what cells with equal bytecode share, and works out the digest and the text snapshot only
 * on first request. The digest stays valid because the bytecode is fixed, but the snapshot has to
 * be dropped whenever the text or the references change.
 */
#include "XCellScriptItem.h"

#include <cassert>

#include "XByteStream.h"
#include "XCellScriptPool.h"
#include "XScriptRunner.h"

namespace huge {

XCellScriptItem::XCellScriptItem(XCellScriptPool* pool_, int32_t row_, int32_t col_, const xstd::XString& text_,
                                 std::vector<uint8_t>&& bytecode, XCellRangeRefMap&& refs)
    : pool(pool_), row(row_), col(col_), text(text_),
      program(std::make_shared<const std::vector<uint8_t>>(std::move(bytecode))), ranges(std::move(refs)),
      decoded(std::make_shared<XScriptDecoded>())
{
}

XCellScriptItem::~XCellScriptItem() = default;

const xstd::h160& XCellScriptItem::key() const
{
    if (!m_key)
        m_key.reset(new xstd::h160(XCellScriptPool::keyOf(bytecode())));
    return *m_key;
}

xstd::XString XCellScriptItem::toString() const { return key().toHex() + ":" + std::to_string(count); }

const std::shared_ptr<const XCellScriptItem::Snapshot>& XCellScriptItem::snapshot() const
{
    if (!m_snapshot)
        m_snapshot = std::make_shared<const Snapshot>(Snapshot{text, ranges});
    // Catches a text replaced without dropSnapshot(); of the references only the number is
    // compared.
    assert(m_snapshot->text == text && m_snapshot->ranges.size() == ranges.size());
    return m_snapshot;
}

// Two references take 2 + 2 * (4 + 27) = 64 bytes.
std::vector<uint8_t> XCellScriptItem::rangesToVector() const
{
    std::vector<uint8_t> out;
    XByteStream w(out);
    w.writeUInt16(static_cast<uint16_t>(ranges.size()));
    for (const auto& entry : ranges)
        w.writeBytes(entry.second.toVector());
    return out;
}

}  // namespace huge
