/*
 * Handles what one cell owns: its copies, texts, reference list, value and style; nothing is
 * compiled or calculated here. Contents taken from another cell bring a copy of its reference
 * list, which is given this cell as owner and then offset when the formula is to read as one at a
 * new place. The list may be replaced only while the cell is out of the table's index, so a caller
 * unregisters it first. The display text is built on demand and dropped when the value or style is
 * replaced.
 */
#include "XCell.h"

#include <algorithm>
#include <cassert>

#include "XBlockPool.h"
#include "XCellExtend.h"
#include "XCellScriptItem.h"
#include "XCellTable.h"

namespace huge {

namespace {

// Every table's cells (the engine runs on the user interface's thread).
xstd::XBlockPool cellPool(sizeof(XCell), size_t(1) << 18);

}  // namespace

void* XCell::operator new(size_t size)
{
    // The pool hands out blocks of one size, so the request, rounded up to a multiple of 8 (100
    // gives 104), has to match it.
    assert((size + 7) / 8 * 8 == cellPool.blockSize());
    (void)size;
    return cellPool.allocate();
}

void XCell::operator delete(void* cell) noexcept { cellPool.release(cell); }

XCell::XCell(int32_t row, int32_t col) : m_row(row), m_col(static_cast<int16_t>(col)) {}

// The new cell starts unregistered, unsteady and unsettled: those marks keep their defaults until
// the table or a run sets them.
XCell::XCell(const XCell& other) : m_row(other.m_row), m_col(other.m_col), m_state(other.m_state)
{
    copyFrom(other);
}

XCell::XCell(const XCell& other, int32_t row, int32_t col) : XCell(other)
{
    // The delegated constructor has built the cell at the old place, so the list still needs the
    // distance: from row 2 to row 5, dRow is 3 and a relative reference moves three rows down.
    const int32_t dRow = row - other.m_row, dCol = col - other.m_col;
    assert((!m_stored || (dRow == 0 && dCol == 0)) && "an uncompiled text is compiled before it is placed elsewhere");
    setPosition(row, col);
    if (dRow != 0 || dCol != 0)
        m_onCycle = false;
    if (m_ranges)
        m_ranges->offset(dRow, dCol, false);
}

// A registered cell's references are in its table's index, which points
// into its list: they leave the index before the list changes or goes.
XCell::~XCell() { assert(!m_registered && "a cell leaves the index before it is deleted"); }

void XCell::copyFrom(const XCell& other)
{
    m_script = other.m_script;
    m_value = HugeVariant(other.m_value);
    copyRangesFrom(other.m_ranges.get());
    m_onCycle = other.m_onCycle;
    m_codeRead = other.m_codeRead;
    m_text.reset(other.m_text ? new xstd::XString(*other.m_text) : nullptr);
    m_stored.reset(other.m_stored ? new std::vector<XCellRangeRef>(*other.m_stored) : nullptr);
    m_extend.reset(other.m_extend ? other.m_extend->clone() : nullptr);
    m_valueText.reset();
}

XCell& XCell::operator=(const XCell& other)
{
    // Without this return, clearing m_value below would wipe the source before it is read.
    if (this == &other)
        return *this;
    m_row = other.m_row;
    m_col = other.m_col;
    m_script = other.m_script;
    m_value.clear();
    m_value = HugeVariant(other.m_value);
    m_settled = false;
    copyRangesFrom(other.m_ranges.get());
    m_onCycle = other.m_onCycle;
    m_codeRead = other.m_codeRead;
    m_text.reset(other.m_text ? new xstd::XString(*other.m_text) : nullptr);
    m_stored.reset(other.m_stored ? new std::vector<XCellRangeRef>(*other.m_stored) : nullptr);
    // An existing style record is assigned in place, so a pointer got from extend() stays valid;
    // otherwise the source's record is cloned.
    if (!other.m_extend)
        m_extend.reset();
    else if (m_extend)
        m_extend->assign(*other.m_extend);
    else
        m_extend.reset(other.m_extend->clone());
    m_valueText.reset();
    return *this;
}

void XCell::copyRangesFrom(const XCellRanges* list)
{
    assert(!m_registered);
    if (!list) {
        m_ranges.reset();
        return;
    }
    // An existing list object is overwritten, not replaced, so a pointer from ranges() still
    // holds, though not one to an entry.
    if (m_ranges)
        *m_ranges = *list;
    else
        m_ranges.reset(new XCellRanges(*list));
    // The copied entries came from another cell's list; from here on they belong to this one.
    m_ranges->setOwner(this);
}

void XCell::setPosition(int32_t row, int32_t col)
{
    m_row = row;
    // Columns are kept in 16 bits, so the caller must pass one no greater than 32767.
    m_col = static_cast<int16_t>(col);
}

xstd::XString XCell::name() const { return XCellRef(m_row, m_col).toString(false); }

XCellRange* XCell::range(uint32_t id) const { return m_ranges ? m_ranges->find(id) : nullptr; }

std::vector<XCellRangeRef> XCell::rangeRefs() const
{
    return m_ranges ? m_ranges->rangeRefs() : std::vector<XCellRangeRef>();
}

void XCell::setValue(const HugeVariant& v)
{
    m_value.clear();
    m_value = HugeVariant(v);
    // A value set from outside is no run's result, so neither mark may vouch for it.
    m_steady = false;
    m_settled = false;
    m_valueText.reset();
}

bool XCell::isEmpty() const
{
    return !m_script && (!m_text || m_text->empty()) && m_value.isNull() && !m_extend;
}

xstd::XString XCell::text(bool showRefErrors) const
{
    if (m_text && m_stored && showRefErrors &&
        std::any_of(m_stored->begin(), m_stored->end(), [](const XCellRangeRef& r) { return r.isBroken(); })) {
        // Not compiled, the text still writes a broken reference with the
        // coordinates it had: shown as a compiled one shows it.
        XCellBlob kept;
        kept.row = m_row;
        kept.col = m_col;
        kept.text = *m_text;
        kept.refs = *m_stored;
        return kept.shownText();
    }
    // Plain text goes before the script: a text that failed to compile is shown as it was typed.
    if (m_text)
        return *m_text;
    if (m_script)
        return scriptText(showRefErrors);
    return valueText();
}

xstd::XString XCell::scriptText(bool showRefErrors) const
{
    if (!m_script)
        return m_text ? *m_text : xstd::XString();
    std::string out;
    out.reserve(m_script->text.size() + 16);
    appendScriptText(out, showRefErrors);
    return out;
}

void XCell::appendText(std::string& out, bool showRefErrors) const
{
    // The script's text is written straight into out, without a temporary string; the order of
    // preference is that of text().
    if (m_script && !m_text)
        appendScriptText(out, showRefErrors);
    else
        out += text(showRefErrors);
}

void XCell::appendScriptText(std::string& out, bool showRefErrors) const
{
    assert(m_script);
    // Stands in for the list of a script cell that has none, so the rewriting below needs no null
    // case.
    static const XCellRangeList none;
    const XCellRangeList& list = m_ranges ? m_ranges->list : none;
    // References are fetched by their index in the list, so the text shows where they point now,
    // after moves, and not where they were compiled.
    XCellRangeRef::appendRewritten(
        out, m_script->text, list.size(), [&list](size_t i) -> const XCellRangeRef& { return list[i].ref; },
        showRefErrors);
}

const xstd::XString& XCell::valueText() const
{
    // Filled on the first call and kept; code that changes the value or the style must reset it,
    // or the old text stays on show.
    if (!m_valueText) {
        const XFormatRule rule = m_extend ? m_extend->formatRule() : XFormatRule();
        m_valueText.reset(new xstd::XString(m_value.fmt(rule)));
    }
    return *m_valueText;
}

XCellRanges XCell::makeRanges(XCellTable* table, const XCellRangeRefMap& refs)
{
    XCellRanges list;
    list.list.reserve(refs.size());
    // Placed elsewhere than where it was compiled (a paste), a reference
    // may leave the table or turn inside out like a copied one.
    for (const auto& entry : refs)
        list.list.emplace_back(table, this, entry.second.placedAt(m_row, m_col));
    return list;
}

XCellRanges* XCell::swapRanges(XCellRanges* list)
{
    assert(!m_registered);
    // Released before the new list goes in, since reset would otherwise delete the list the caller
    // is to receive.
    XCellRanges* old = m_ranges.release();
    m_ranges.reset(list);
    if (list)
        list->setOwner(this);
    return old;
}

void XCell::setRanges(const XCellRanges& list) { copyRangesFrom(&list); }

// Builds a fresh list from the script and leaves the cell's own untouched; without a script the
// list is empty.
XCellRanges XCell::scriptRanges(XCellTable* table)
{
    return m_script ? makeRanges(table, m_script->ranges) : XCellRanges();
}

void XCell::resetRanges(XCellTable* table, const XCellRangeRefMap& refs)
{
    assert(!m_registered);
    // The new list is complete before the old one is deleted, so a failed allocation leaves the
    // cell its old list.
    m_ranges.reset(new XCellRanges(makeRanges(table, refs)));
}

// Goes back to the references as the script has them, losing what moves or edits did to the list.
void XCell::updateRanges(XCellTable* table)
{
    if (!m_script)
        m_ranges.reset();
    else
        resetRanges(table, m_script->ranges);
}

void XCell::setRangesFrom(const XCellRanges& list, int32_t row, int32_t col)
{
    setRanges(list);
    // The list reads as at (row, col): taken from row 2 into a cell at row 6, its relative
    // references move down by 4.
    m_ranges->offset(m_row - row, m_col - col, false);
}

void XCell::offset(int32_t dRow, int32_t dCol, bool force)
{
    setPosition(m_row + dRow, m_col + dCol);
    if (m_ranges)
        m_ranges->offset(dRow, dCol, force);
}

// The mark of isCodeRead stays too, as scripts elsewhere may still read this cell's text.
void XCell::clear()
{
    assert(!m_registered);
    m_value.clear();
    m_steady = false;
    m_settled = false;
    m_text.reset();
    m_stored.reset();
    m_script.release();
    m_ranges.reset();
    m_onCycle = false;
    m_valueText.reset();
}

void XCell::setData(const XCell* src, bool shift)
{
    if (!src) {
        clear();
        return;
    }
    if (src == this)
        return;
    m_script = src->m_script;
    m_valueText.reset();
    m_value.clear();
    m_value = HugeVariant(src->m_value);
    m_settled = false;
    m_text.reset(src->m_text ? new xstd::XString(*src->m_text) : nullptr);
    m_stored.reset(src->m_stored ? new std::vector<XCellRangeRef>(*src->m_stored) : nullptr);
    copyRangesFrom(src->m_ranges.get());
    m_onCycle = !shift && src->m_onCycle;
    // Joined, not overwritten: the readers of this cell's former text remain, and those of the
    // source may follow it here.
    m_codeRead = m_codeRead || src->m_codeRead;
    assert((!m_stored || !shift || (m_row == src->m_row && m_col == src->m_col)) &&
           "an uncompiled text is compiled before it is placed elsewhere");
    // A copy of a formula to another position moves its relative
    // references and keeps its "$" ones, whichever copy makes it.
    if (shift && m_ranges)
        m_ranges->offset(m_row - src->m_row, m_col - src->m_col, false);
}

void XCell::setExtend(XCellExtend* extend)
{
    m_extend.reset(extend);
    // The number rule comes from the style, so the text formatted under the former one no longer
    // holds.
    m_valueText.reset();
}

XCellExtend* XCell::takeExtend()
{
    m_valueText.reset();
    return m_extend.release();
}

}  // namespace huge
