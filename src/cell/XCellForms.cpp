// XCell: the stored forms of a cell, the blob that documents and the
// clipboard carry and the key/value node, and their readers.

#include "XCell.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "XCancel.h"
#include "XCellExtend.h"
#include "XCellScriptItem.h"
#include "XCellTable.h"

namespace huge {

XCellBlob XCell::toBlob(bool withValue) const
{
    XCellBlob b;
    b.row = m_row;
    b.col = m_col;
    b.text = scriptText(false);
    if (withValue && !m_value.isNull())
        b.valueText = std::string(m_value.fmt(XFormatRule()));
    b.state = m_state;
    if (m_stored) {
        // As the read found them: the text was not compiled since.
        b.refs = *m_stored;
    } else if (m_script) {
        // The shared script's references, each carrying the broken mark of
        // the cell's own reference: the text writes a broken reference with
        // its old coordinates, and only this mark keeps it from coming back
        // to life as a live reference to whatever sits there when read.
        b.refs.reserve(m_script->ranges.size());
        for (const auto& entry : m_script->ranges) {
            XCellRangeRef r = entry.second;
            const XCellRange* own = m_ranges ? m_ranges->find(r.id) : nullptr;
            r.refErrors = own ? own->ref.refErrors : 0;
            b.refs.push_back(r);
        }
    }
    if (m_extend)
        b.style = m_extend->toVector();
    return b;
}

std::vector<uint8_t> XCell::toVector() const { return toBlob().write(); }

std::vector<uint8_t> XCell::stateToVector() const
{
    return {static_cast<uint8_t>(m_state & 0xFF), static_cast<uint8_t>(m_state >> 8)};
}

std::string XCell::readStyle(const std::function<void(XCellExtend&)>& read, const XCellExtend* prototype)
{
    m_valueText.reset();
    std::unique_ptr<XCellExtend> fresh;
    if (!m_extend) {
        if (!prototype)
            return {};
        fresh.reset(prototype->clone());
    }
    try {
        read(fresh ? *fresh : *m_extend);
    } catch (const std::exception& e) {
        // The style is read before the text, which must not go with it: the
        // cell keeps its text and shows in the default style.
        m_extend.reset(prototype ? prototype->clone() : nullptr);
        return xstd::messageOf(e);
    }
    if (fresh)
        m_extend = std::move(fresh);
    return {};
}

void XCell::markBroken(const std::vector<XCellRangeRef>& stored)
{
    if (!m_ranges)
        return;
    for (const XCellRangeRef& s : stored) {
        if (!s.isBroken())
            continue;
        if (XCellRange* own = m_ranges->find(s.id))
            own->ref.refErrors = s.refErrors;
    }
    // A relative reference carried past the table's edge (a formula pasted
    // near the top or the left) was lost when the list was made.
}

void XCell::setValueText(XCellTable* table, const xstd::XString& valueText, int32_t row, int32_t col)
{
    // The value text is compiled so that a number comes back as the number.
    // A text value whose text does not read back as itself (two words, a
    // formula's look, a cell name) becomes a string literal of the text, so
    // the cell gets the same value and keeps it across save and open.
    if (valueText.empty()) {
        setText_(table, valueText, row, col, false);
        return;
    }
    bool same = false, unseen = false;
    try {
        setText_(table, valueText, row, col, false);
        same = !m_ranges && !m_value.isNull() && m_value.fmt(XFormatRule()) == valueText;
        // Stopped, the value was not seen: the text stays as it was given
        // rather than turning into a string on a guess. A text that does not
        // compile needs no value to be seen to be a string.
        unseen = !same && xstd::XCancel::requested();
    } catch (const xstd::XExceptionItems&) {
        same = false;
    }
    if (!same && !unseen)
        setText_(table, valueText.quoted(), row, col, false);
}

XCell& XCell::fromBlob(XCellTable* table, const XCellBlob& b, uint32_t mode, const XCellExtend* prototype,
                       std::string* styleFailure)
{
    m_state = b.state;
    if ((mode == pasteStyles || mode == pasteAll) && (!b.style.empty() || !b.styleDamage.empty())) {
        const std::string failure = readStyle(
            [&b](XCellExtend& style) {
                // A style the record could not frame is refused as one
                // its reader cannot read.
                if (!b.styleDamage.empty())
                    throw std::runtime_error(b.styleDamage);
                style.fromVector(b.style);
            },
            prototype);
        if (styleFailure)
            *styleFailure = failure;
    }
    if (mode == pasteTexts || mode == pasteAll) {
        compileText_(table, b.readableText(), b.row, b.col, false);
        markBroken(b.refs);
    } else if (mode == pasteValues) {
        setValueText(table, b.valueText, b.row, b.col);
    }
    return *this;
}

void XCell::keepUncompiled(const XCellBlob& b)
{
    clear();
    const std::string text = b.readableText();
    if (text.empty())
        return;
    // Kept as compileText_ keeps a text: without its leading "=".
    m_text.reset(new xstd::XString(text[0] == '=' ? text.substr(1) : text));
    m_stored.reset(new std::vector<XCellRangeRef>(b.refs));
    cancel_();
}

bool XCell::compileKept(XCellTable* table)
{
    assert(m_stored && m_text);
    XCellBlob kept;
    kept.row = m_row;
    kept.col = m_col;
    kept.refs = std::move(*m_stored);
    kept.text = std::move(*m_text);
    compileText_(table, kept.text, m_row, m_col, false);
    // A stopped compile leaves the text as a plain one with the stop's
    // error (compileText_ raises no stop): it stays uncompiled instead.
    if (xstd::XCancel::requested() && !m_script && m_text) {
        keepUncompiled(kept);
        return false;
    }
    markBroken(kept.refs);
    // Compiled, it is still not calculated.
    cancel_();
    return true;
}

XCell& XCell::fromVector(XCellTable* table, const std::vector<uint8_t>& blob, uint32_t mode,
                         const XCellExtend* prototype)
{
    return fromBlob(table, XCellBlob::read(blob), mode, prototype);
}

XCell& XCell::pasteFromVector(XCellTable* table, const std::vector<uint8_t>& blob, uint32_t mode,
                              const XCellExtend* prototype)
{
    fromVector(table, blob, mode, prototype);
    // Values carry no references; one that compiled to references keeps its
    // script, whose references then read as broken.
    if (mode == pasteValues)
        m_ranges.reset();
    return *this;
}

xstd::XJson XCell::stateToJson() const
{
    xstd::XJson node;
    node["isDeleted"] = (m_state & isDeleted) != 0;
    node["isInvalid"] = (m_state & isInvalid) != 0;
    return node;
}

XCell& XCell::stateFromJson(const xstd::XJson& node)
{
    const auto setBit = [this](uint16_t bit, bool on) {
        m_state = static_cast<uint16_t>(on ? (m_state | bit) : (m_state & ~bit));
    };
    setBit(isDeleted, node["isDeleted"].toBool());
    setBit(isInvalid, node["isInvalid"].toBool());
    return *this;
}

xstd::XJson XCell::toJson() const
{
    xstd::XJson node;
    node["row"] = static_cast<int64_t>(m_row);
    node["col"] = static_cast<int64_t>(m_col);
    node["state"] = stateToJson();
    // A broken reference is written "#REF#", which reads back broken: its
    // old coordinates would come back as a live reference to whatever
    // stands there when the node is read.
    node["text"] = text(true);
    node["value"] = m_value.isNull() ? xstd::XString() : m_value.fmt(XFormatRule());
    if (m_extend)
        node["extend"] = m_extend->toJson();
    return node;
}

XCell& XCell::fromJson(XCellTable* table, const xstd::XJson& node, uint32_t mode, const XCellExtend* prototype,
                       std::string* styleFailure)
{
    const int64_t row = node["row"].toInt64(), col = node["col"].toInt64();
    XCellTable::checkPosition(row, col);
    stateFromJson(node["state"]);
    if ((mode == pasteStyles || mode == pasteAll) && node.contains("extend")) {
        const std::string failure =
            readStyle([&node](XCellExtend& style) { style.fromJson(node["extend"]); }, prototype);
        if (styleFailure)
            *styleFailure = failure;
    }
    if (mode == pasteTexts || mode == pasteAll)
        compileText_(table, node["text"].toString(), static_cast<int32_t>(row), static_cast<int32_t>(col), false);
    else if (mode == pasteValues)
        setValueText(table, node["value"].toString(), static_cast<int32_t>(row), static_cast<int32_t>(col));
    return *this;
}

}  // namespace huge
