#pragma once
// huge::XCellVarError: the cell error value (type id 13): an error kind and
// a text. It is the value of a cell whose reference is broken or whose
// calculation failed, and what range reads and the cell built-ins answer
// for bad arguments. It prints as "valueError: " + text or "refError:" +
// text; kind noerror acts as the null value.
//
// The error a failed calculation leaves keeps its text in parts until it is
// first asked for (deferred): the failure's own items, shared by every cell
// that failed the same way, then the cell's position and its text as shown
// (or, where its references are its formula's own placed at the cell, the
// formula's text and references, shared by the cells of that formula, from
// which the shown text is written). A removal that breaks the chains of a
// million cells leaves a million of these; written out, their texts took a
// quarter of a gigabyte and most of the time. The parts are copies or
// snapshots that never change, so the text is the one the failure wrote even
// after the cell moves or its text changes. The text is written on the UI
// thread, as the engine runs.
//
// It offers no arithmetic: an operation with an error fails with the
// protocol's refusal naming "ECellVarErrorType". Having the highest type
// id, it runs every comparison it takes part in: an error equals only an
// error of the same kind, and errors order by kind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "HugeVar.h"
#include "HugeVariant.h"
#include "XCellScriptItem.h"

namespace huge {

enum ECellVarErrorType : int32_t { noerror = 0, valueError = 1, refError = 2 };

class XCellVarError : public HugeVar
{
public:
    XCellVarError(ECellVarErrorType kind, const xstd::XString& text) : m_kind(kind), m_text(text) {}
    XCellVarError(ECellVarErrorType kind, xstd::XString&& text) : m_kind(kind), m_text(std::move(text)) {}
    // A deferred valueError: `head` then, on a line of its own, the item of
    // the cell at (row, col) whose text showed `shown`.
    XCellVarError(std::shared_ptr<const std::string> head, int32_t row, int32_t col, std::string&& shown)
        : m_kind(valueError), m_text(std::move(shown)), m_head(std::move(head)), m_row(row), m_col(col)
    {
    }
    // The same where the cell's text is `script`'s placed at (row, col).
    XCellVarError(std::shared_ptr<const std::string> head, int32_t row, int32_t col,
                  std::shared_ptr<const XCellScriptItem::Snapshot> script)
        : m_kind(valueError), m_head(std::move(head)), m_script(std::move(script)), m_row(row), m_col(col)
    {
    }
    XCellVarError(const XCellVarError& o)
        : HugeVar(), m_kind(o.m_kind), m_text(o.m_text), m_head(o.m_head), m_script(o.m_script), m_row(o.m_row),
          m_col(o.m_col)
    {
    }
    ~XCellVarError() override;

    // A value handle holding the error.
    static HugeVariant make(ECellVarErrorType kind, const xstd::XString& text);
    // Whether the kind is exactly a cell error of a failure (not noerror,
    // which acts as null): what a cell reading it meets.
    static bool isFailure(const HugeVar* kind);
    static HugeVariant make(ECellVarErrorType kind, xstd::XString&& text);
    static HugeVariant makeDeferred(std::shared_ptr<const std::string> head, int32_t row, int32_t col,
                                    std::string&& shown);
    static HugeVariant makeDeferred(std::shared_ptr<const std::string> head, int32_t row, int32_t col,
                                    std::shared_ptr<const XCellScriptItem::Snapshot> script);

    static constexpr const char* kTypeName = "ECellVarErrorType";
    static constexpr const char* kCellItemMess = "XCell::calc Error";

    // The item a failed calculation adds for its cell, as it stands in a
    // report's text: "mess: XCell::calc Error", its type, then the cell's
    // row, column, name and `shown` (its text, already cut for showing).
    static void appendCellItem(std::string& out, int32_t row, int32_t col, std::string_view shown);
    // At most how long that item is for a text `shown` bytes long.
    static size_t cellItemBound(size_t shown);
    // At most how many bytes a text cut for showing takes.
    static size_t shownBound();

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
    // Writes a deferred text out first, and keeps it.
    const xstd::XString& text() const;
    // Whether the text is `s`, without writing a deferred one.
    bool hasText(std::string_view s) const;

private:
    // The kinds of both operands when both are errors.
    static bool kinds(const HugeVariant& left, const HugeVariant& right, int32_t& l, int32_t& r);

    // The whole text of a deferred error, and the cell's text in it.
    std::string deferredText() const;
    std::string shownText() const;

    ECellVarErrorType m_kind;
    // Deferred, the cell's text as shown (unless m_script); otherwise the
    // whole text.
    mutable xstd::XString m_text;
    mutable std::shared_ptr<const std::string> m_head;
    mutable std::shared_ptr<const XCellScriptItem::Snapshot> m_script;
    int32_t m_row = 0;
    int32_t m_col = 0;
};

}  // namespace huge
