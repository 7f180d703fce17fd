#include "XCellVarError.h"

#include <stdexcept>

#include "HugeFloat.h"
#include "HugeInteger.h"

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

HugeVar& XCellVarError::clear()
{
    m_kind = noerror;
    m_text.clear();
    return *this;
}

EHugeVarType XCellVarError::typeId() const { return VT_CELLERROR; }
xstd::XString XCellVarError::typeName() const { return "ECellVarErrorType"; }
size_t XCellVarError::sizeOf() const { return sizeof(XCellVarError); }
bool XCellVarError::isNull() const { return m_kind == noerror; }
bool XCellVarError::isZero() const { return m_kind == noerror; }
void* XCellVarError::valuePtr() const { return const_cast<ECellVarErrorType*>(&m_kind); }
HugeVariant XCellVarError::copy() const { return make(m_kind, m_text); }
HugeVariant XCellVarError::move() { return make(m_kind, m_text); }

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

bool XCellVarError::kinds(const HugeVariant& left, const HugeVariant& right, int32_t& l, int32_t& r)
{
    if (left.typeId() != VT_CELLERROR || right.typeId() != VT_CELLERROR)
        return false;
    // Through the payload: an operand may be a reference to an error.
    l = *static_cast<const ECellVarErrorType*>(left.kind()->valuePtr());
    r = *static_cast<const ECellVarErrorType*>(right.kind()->valuePtr());
    return true;
}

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
    switch (m_kind) {
    case noerror: return "noerror";
    case valueError: return "valueError: " + m_text;
    case refError: return "refError:" + m_text;
    default: return "unknownError: " + m_text;
    }
}

}  // namespace huge
