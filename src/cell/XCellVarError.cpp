/*
 * Builds, compares and prints cell errors, and writes out the text of a deferred one when it is
 * asked for. A set m_head is what marks an error as deferred, and it decides how m_text is read.
 * shownText() yields the cell's part, deferredText() joins it to the head, and text(), hasText()
 * and toString() start from there. Of these only text() stores the result and so ends the deferred
 * state. Comparisons look at the kinds alone and never cause a text to be written.
 */
#include "XCellVarError.h"

#include <cassert>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "HugeFloat.h"
#include "HugeInteger.h"
#include "XCellRef.h"
#include "XException.h"
#include "XShownText.h"

namespace huge {

XCellVarError::~XCellVarError() = default;

HugeVariant XCellVarError::make(ECellVarErrorType kind, const xstd::XString& text)
{
    return HugeVariant::make<XCellVarError>(kind, text);
}

HugeVariant XCellVarError::make(ECellVarErrorType kind, xstd::XString&& text)
{
    return HugeVariant::make<XCellVarError>(kind, std::move(text));
}

// The head must not be null: without it the error would count as written out, and text() would
// answer `shown` alone.
HugeVariant XCellVarError::makeDeferred(std::shared_ptr<const std::string> head, int32_t row, int32_t col,
                                        std::string&& shown)
{
    assert(head);
    return HugeVariant::make<XCellVarError>(std::move(head), row, col, std::move(shown));
}

HugeVariant XCellVarError::makeDeferred(std::shared_ptr<const std::string> head, int32_t row, int32_t col,
                                        std::shared_ptr<const XCellScriptItem::Snapshot> script)
{
    assert(head && script);
    return HugeVariant::make<XCellVarError>(std::move(head), row, col, std::move(script));
}

void XCellVarError::appendCellItem(std::string& out, int32_t row, int32_t col, std::string_view shown)
{
    xstd::XExceptionItemText text(out);
    text.mess(kCellItemMess).type("cell");
    text.extend("cellRow") += std::to_string(row);
    text.extend("cellCol") += std::to_string(col);
    XCellRef(row, col).appendText(text.extend("cellName"), false);
    text.extend("text") += shown;
    text.end();
}

// Used to reserve room before the item is appended: a shown text of 20 bytes gives 148.
size_t XCellVarError::cellItemBound(size_t shown)
{
    // The fixed words, two numbers of at most 11 characters and a name of
    // at most 16, with room to spare.
    return 128 + shown;
}

size_t XCellVarError::shownBound()
{
    // Up to four bytes a character, and the mark of the cut.
    return 4 * xstd::kShownChars + 64;
}

// Without a script the text comes back as it was given, so cutting it is up to whoever made the
// error; only the text rebuilt from a script is cut here. Nothing is stored, so every call with a
// script rebuilds it.
std::string XCellVarError::shownText() const
{
    if (!m_script)
        return m_text;
    // As the cell wrote its text: the formula's, with each reference placed
    // at the cell, in the references' order.
    std::vector<XCellRangeRef> refs;
    refs.reserve(m_script->ranges.size());
    for (const auto& entry : m_script->ranges)
        refs.push_back(entry.second.placedAt(m_row, m_col));
    // The callback hands out references into refs, which therefore has to be complete by now and
    // stay unchanged during the call.
    std::string out;
    XCellRangeRef::appendRewritten(
        out, m_script->text, refs.size(), [&refs](size_t i) -> const XCellRangeRef& { return refs[i]; }, true);
    xstd::cutShown(out, 0);
    return out;
}

// Reads m_head unchecked, so it may be called only while the error is deferred. With a head of 100
// bytes and a shown text of 20 the reserve is 100 + 1 + 148 = 249 bytes.
std::string XCellVarError::deferredText() const
{
    const std::string shown = shownText();
    std::string out;
    out.reserve(m_head->size() + 1 + cellItemBound(shown.size()));
    out += *m_head;
    out += '\n';
    appendCellItem(out, m_row, m_col, shown);
    return out;
}

const xstd::XString& XCellVarError::text() const
{
    if (m_head) {
        // The order matters: deferredText() still needs the head, the script and, without a
        // script, the shown text in m_text. Only when the whole text has replaced it may the parts
        // go; from then on m_text means the whole text.
        m_text = xstd::XString(deferredText());
        m_head.reset();
        m_script.reset();
    }
    return m_text;
}

bool XCellVarError::hasText(std::string_view s) const
{
    // A string shorter than the head fails the first test, since substr stops at its end. A full
    // comparison writes the text into a temporary, and the error stays deferred.
    if (!m_head)
        return m_text == s;
    // A deferred text begins with its head: most texts differ there.
    return s.substr(0, m_head->size()) == *m_head && deferredText() == s;
}

HugeVar& XCellVarError::clear()
{
    m_kind = noerror;
    m_text.clear();
    // The head has to go too, or text() would still write out the old failure. The position may
    // stay, as it is read only for a deferred error.
    m_head.reset();
    m_script.reset();
    return *this;
}

EHugeVarType XCellVarError::typeId() const { return VT_CELLERROR; }
xstd::XString XCellVarError::typeName() const { return kTypeName; }
size_t XCellVarError::sizeOf() const { return sizeof(XCellVarError); }
bool XCellVarError::isNull() const { return m_kind == noerror; }

// The type id alone does not allow the cast below: another class could answer the same id. The
// typeid test admits exactly this class, and a null pointer gives false.
bool XCellVarError::isFailure(const HugeVar* kind)
{
    return kind && kind->typeId() == VT_CELLERROR && typeid(*kind) == typeid(XCellVarError) &&
           static_cast<const XCellVarError*>(kind)->m_kind != noerror;
}
bool XCellVarError::isZero() const { return m_kind == noerror; }
// Points at the kind, not the text; kinds() reads it back through this pointer.
void* XCellVarError::valuePtr() const { return const_cast<ECellVarErrorType*>(&m_kind); }
HugeVariant XCellVarError::copy() const { return HugeVariant::make<XCellVarError>(*this); }
// Copies as copy() does, so this error keeps its text or its parts; a deferred error stays
// deferred in the new value and shares its head and script.
HugeVariant XCellVarError::move() { return HugeVariant::make<XCellVarError>(*this); }

HugeVariant XCellVarError::asType(int id) const
{
    switch (id) {
    case VT_BOOL: return HugeVariant(m_kind != noerror);
    case VT_INT: return HugeVariant(static_cast<int>(m_kind));
    case VT_FLOAT: return HugeVariant(HugeFloat(static_cast<int>(m_kind), 1));
    case VT_STRING: return HugeVariant(toString());
    default: throw std::runtime_error("can't type convert");
    }
}

// Fills l and r only when it answers true, so callers must test the answer before they read them.
bool XCellVarError::kinds(const HugeVariant& left, const HugeVariant& right, int32_t& l, int32_t& r)
{
    if (left.typeId() != VT_CELLERROR || right.typeId() != VT_CELLERROR)
        return false;
    // Through the payload: an operand may be a reference to an error.
    l = *static_cast<const ECellVarErrorType*>(left.kind()->valuePtr());
    r = *static_cast<const ECellVarErrorType*>(right.kind()->valuePtr());
    return true;
}

// Two errors with different texts are equal if their kinds match. If one side is not an error, all
// five comparisons answer false, so neither less nor greate_equ holds; between errors, valueError
// (1) is less than refError (2).
bool XCellVarError::equ(const HugeVariant& left, const HugeVariant& right) const
{
    int32_t l, r;
    return kinds(left, right, l, r) && l == r;
}

bool XCellVarError::greate(const HugeVariant& left, const HugeVariant& right) const
{
    int32_t l, r;
    return kinds(left, right, l, r) && l > r;
}

bool XCellVarError::greate_equ(const HugeVariant& left, const HugeVariant& right) const
{
    int32_t l, r;
    return kinds(left, right, l, r) && l >= r;
}

bool XCellVarError::less(const HugeVariant& left, const HugeVariant& right) const
{
    int32_t l, r;
    return kinds(left, right, l, r) && l < r;
}

bool XCellVarError::less_equ(const HugeVariant& left, const HugeVariant& right) const
{
    int32_t l, r;
    return kinds(left, right, l, r) && l <= r;
}

xstd::XString XCellVarError::fmt(XFormatRule) const { return toString(); }

xstd::XString XCellVarError::toString() const
{
    // A deferred text is written for the caller alone: a save of a page of
    // failed cells must not keep every text it wrote.
    std::string written;
    // `whole` may refer to `written`, which is declared outside the expression so that it lives
    // until the return.
    const std::string& whole = m_head ? (written = deferredText()) : m_text;
    switch (m_kind) {
    case noerror: return "noerror";
    case valueError: return "valueError: " + whole;
    case refError: return "refError:" + whole;
    default: return "unknownError: " + whole;
    }
}

}  // namespace huge
