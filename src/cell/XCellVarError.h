#pragma once
// huge::XCellVarError: the cell error value (type id 13): an error kind and
// a text. It is the value of a cell whose reference is broken or whose
// calculation failed, and what range reads and the cell built-ins answer
// for bad arguments. It prints as "valueError: " + text or "refError:" +
// text; kind noerror acts as the null value.
//
// It offers no arithmetic: an operation with an error fails with the
// protocol's refusal naming "ECellVarErrorType". Having the highest type
// id, it runs every comparison it takes part in: an error equals only an
// error of the same kind, and errors order by kind.

#include <cstdint>
#include <utility>

#include "HugeVar.h"
#include "HugeVariant.h"

namespace huge {

enum ECellVarErrorType : int32_t { noerror = 0, valueError = 1, refError = 2 };

class XCellVarError : public HugeVar
{
public:
    XCellVarError(ECellVarErrorType kind, const xstd::XString& text) : m_kind(kind), m_text(text) {}
    XCellVarError(ECellVarErrorType kind, xstd::XString&& text) : m_kind(kind), m_text(std::move(text)) {}
    XCellVarError(const XCellVarError& o) : HugeVar(), m_kind(o.m_kind), m_text(o.m_text) {}
    ~XCellVarError() override;

    // A value handle holding the error.
    static HugeVariant make(ECellVarErrorType kind, const xstd::XString& text);
    static HugeVariant make(ECellVarErrorType kind, xstd::XString&& text);

    HugeVar& clear() override;
    EHugeVarType typeId() const override;
    xstd::XString typeName() const override;
    size_t sizeOf() const override;
    bool isNull() const override;
    bool isZero() const override;
    void* valuePtr() const override;
    HugeVariant copy() const override;
    HugeVariant move() override;
    HugeVariant asType(int id) const override;
    bool equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate(const HugeVariant& left, const HugeVariant& right) const override;
    bool greate_equ(const HugeVariant& left, const HugeVariant& right) const override;
    bool less(const HugeVariant& left, const HugeVariant& right) const override;
    bool less_equ(const HugeVariant& left, const HugeVariant& right) const override;
    xstd::XString fmt(XFormatRule rule) const override;
    xstd::XString toString() const override;

    ECellVarErrorType kind() const { return m_kind; }
    const xstd::XString& text() const { return m_text; }

private:
    // The kinds of both operands when both are errors.
    static bool kinds(const HugeVariant& left, const HugeVariant& right, int32_t& l, int32_t& r);

    ECellVarErrorType m_kind;
    xstd::XString m_text;
};

}  // namespace huge
