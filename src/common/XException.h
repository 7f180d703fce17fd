#pragma once
// Structured error reports.
//
// A report (XExceptionItems) is a list of items, innermost cause first. The
// code that detects a failure raises a report with one item; every function
// above it that has context to add catches the report by reference, appends
// an item of its own and throws it on:
//
//     xstd::XExceptionItems e;
//     throw e.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cell")
//                        .setMess("bad reference")
//                        .setExtend("cellRow", row));
//
// or, shorter, xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cell").setMess(...)).
//
// A report is a std::exception; its what() is the item texts joined by "\n".

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The raise site: source path, line and full signature of the enclosing function.
#define XSOURCE_LOCATION ::xstd::XSourceLocation(__FILE__, static_cast<uint32_t>(__LINE__), __PRETTY_FUNCTION__)

namespace xstd {

// Where an error item was raised.
class XSourceLocation
{
public:
    std::string file;
    uint32_t line = 0;
    std::string funcName;

    XSourceLocation() = default;
    XSourceLocation(std::string file_, uint32_t line_, std::string funcName_)
        : file(std::move(file_)), line(line_), funcName(std::move(funcName_))
    {
    }

    // "file: <path>\nline: <n>\nfuncName: <signature>"
    std::string toString() const;
    // One line of styled spans; every inserted text is HTML-escaped.
    std::string toHtml() const;
};

// The value of one named extend of an item: none, a 64-bit integer, a double or a string.
class XExceptionValue
{
public:
    enum Tag : uint8_t { None = 0, Int = 1, Double = 2, String = 3 };

    XExceptionValue() = default;
    XExceptionValue(int64_t v) : v_(v) {}
    XExceptionValue(int32_t v) : v_(int64_t(v)) {}
    XExceptionValue(uint64_t v) : v_(static_cast<int64_t>(v)) {} // the same 64 bits
    XExceptionValue(long long v) : v_(static_cast<int64_t>(v)) {}
    XExceptionValue(double v) : v_(v) {}
    XExceptionValue(const std::string& v) : v_(v) {}
    XExceptionValue(std::string&& v) : v_(std::move(v)) {}

    XExceptionValue& operator=(int64_t v) { v_ = v; return *this; }
    XExceptionValue& operator=(int32_t v) { v_ = int64_t(v); return *this; }
    XExceptionValue& operator=(uint64_t v) { v_ = static_cast<int64_t>(v); return *this; }
    XExceptionValue& operator=(double v) { v_ = v; return *this; }
    XExceptionValue& operator=(const std::string& v) { v_ = v; return *this; }
    XExceptionValue& operator=(std::string&& v) { v_ = std::move(v); return *this; }

    void reset() { v_ = std::monostate(); }

    uint8_t tag() const { return static_cast<uint8_t>(v_.index()); }
    bool isNone() const { return tag() == None; }
    bool isInt() const { return tag() == Int; }
    bool isDouble() const { return tag() == Double; }
    bool isString() const { return tag() == String; }

    // Integer as stored; a double truncated toward zero (saturated at the
    // 64-bit limits); a string's leading decimal number as atoi reads it
    // (32-bit, sign-extended); none gives 0.
    int64_t toInt() const;
    // Integer converted; double as stored; a string as atof reads it; none 0.0.
    double toDouble() const;
    // none: ""; integer: signed decimal; double: "%f"; string: as stored.
    std::string toString() const;
    // Appends toString() to `out`; a string without a copy of its own.
    void appendTo(std::string& out) const;
    // The size of a string value; 0 for the other kinds.
    size_t stringSize() const { return isString() ? std::get<std::string>(v_).size() : 0; }

private:
    std::variant<std::monostate, int64_t, double, std::string> v_;
};

// One level of context of a report. Items are held by value in a report,
// so the class has no virtual members (a derived item would be sliced).
class XExceptionItem
{
public:
    XExceptionItem() = default;
    XExceptionItem(const XSourceLocation& location, const std::string& category);
    // The usual raise site hands over a fresh location: its texts move.
    XExceptionItem(XSourceLocation&& location, const std::string& category);
    // An item of category "exception" whose message is e.what().
    XExceptionItem(const XSourceLocation& location, const std::exception& e);

    XExceptionItem(const XExceptionItem&) = default;
    XExceptionItem(XExceptionItem&&) = default;
    XExceptionItem& operator=(const XExceptionItem&) = default;
    XExceptionItem& operator=(XExceptionItem&&) = default;

    // Sets a named value: an existing key keeps its place and takes the new
    // value (and kind); a new key is appended.
    XExceptionItem& setExtend(const std::string& key, const XExceptionValue& value);
    XExceptionItem& setExtend(const std::string& key, XExceptionValue&& value);
    XExceptionItem& setExtend(const std::string& key, const std::string& value);
    XExceptionItem& setExtend(const std::string& key, std::string&& value);
    XExceptionItem& setExtend(const std::string& key, double value);
    XExceptionItem& setExtend(const std::string& key, uint64_t value);
    XExceptionItem& setExtend(const std::string& key, int64_t value);
    XExceptionItem& setExtend(const std::string& key, int32_t value);
    XExceptionValue getExtend(const std::string& key) const;
    XExceptionItem& setType(const std::string& type);
    std::string type() const;
    XExceptionItem& setDetail(const std::string& detail);
    std::string detail() const;
    XExceptionItem& setMess(const std::string& mess);
    const std::string& mess() const { return mess_; }
    std::string toString() const;
    // Appends toString() to `out`.
    void appendText(std::string& out) const;
    std::string toHtml() const;

    // Convenience overloads for the remaining integer types and C strings.
    XExceptionItem& setExtend(const std::string& key, const char* value) { return setExtend(key, std::string(value ? value : "")); }
    XExceptionItem& setExtend(const std::string& key, uint32_t value) { return setExtend(key, static_cast<uint64_t>(value)); }
    XExceptionItem& setExtend(const std::string& key, long long value) { return setExtend(key, static_cast<int64_t>(value)); }
    XExceptionItem& setExtend(const std::string& key, unsigned long long value) { return setExtend(key, static_cast<uint64_t>(value)); }

    std::vector<std::pair<std::string, XExceptionValue>>& extendList() { return extend_; }
    const std::vector<std::pair<std::string, XExceptionValue>>& extendList() const { return extend_; }
    const XSourceLocation& location() const { return location_; }

    bool hasExtend(const std::string& key) const { return find(key) != nullptr; }
    bool isExtendInt(const std::string& key) const;
    bool isExtendDouble(const std::string& key) const;
    bool isExtendString(const std::string& key) const;
    int64_t getExtendInt(const std::string& key) const;
    double getExtendDouble(const std::string& key) const;
    std::string getExtendString(const std::string& key) const;

    void clear();

private:
    const XExceptionValue* find(const std::string& key) const;

    std::string type_;
    std::string mess_;
    std::string detail_;
    XSourceLocation location_;
    std::vector<std::pair<std::string, XExceptionValue>> extend_;
};

// An item's text (XExceptionItem::appendText) written part by part onto a
// string, for a caller that needs the text of an item it need not build:
// a recalculation of a million failing cells keeps only their texts. The
// parts come in the item's order: message, type, detail, then the extends;
// an empty message, type or detail is left out.
class XExceptionItemText
{
public:
    explicit XExceptionItemText(std::string& out) : out_(out) {}
    XExceptionItemText& mess(std::string_view mess) { return part("mess: ", mess); }
    XExceptionItemText& type(std::string_view type) { return part("type: ", type); }
    XExceptionItemText& detail(std::string_view detail) { return part("detail: ", detail); }
    // Writes the key of the next extend; its value is appended to the
    // string returned, as XExceptionValue::appendTo writes it.
    std::string& extend(std::string_view key);
    // Closes the extends, if any: the text is whole.
    void end();

private:
    XExceptionItemText& part(const char* name, std::string_view s);

    std::string& out_;
    bool first_ = true;
    bool extends_ = false;
};

// A whole error report.
class XExceptionItems : public std::exception
{
public:
    XExceptionItems() = default;
    XExceptionItems(const XExceptionItems& o) : std::exception(), items_(o.items_), text_(o.text_) {}
    XExceptionItems(XExceptionItems&& o) noexcept : std::exception(), items_(std::move(o.items_)), text_(std::move(o.text_)) {}
    XExceptionItems& operator=(const XExceptionItems& o)
    {
        items_ = o.items_;
        text_ = o.text_;
        return *this;
    }
    XExceptionItems& operator=(XExceptionItems&& o) noexcept
    {
        items_ = std::move(o.items_);
        text_ = std::move(o.text_);
        return *this;
    }
    ~XExceptionItems() override = default;

    const char* what() const noexcept override { return text_.c_str(); }
    virtual std::string toString() const;
    std::string str() const { return toString(); }

    // Copies the item to the end and extends the text; returns the report so
    // that a raise site can append and throw in one statement.
    XExceptionItems& append(const XExceptionItem& item);
    XExceptionItems& append(XExceptionItem&& item);

    std::vector<XExceptionItem>& items() { return items_; }
    const std::vector<XExceptionItem>& items() const { return items_; }

    // The first non-empty message, or "".
    std::string mess() const;
    std::string toHtml() const;

    bool hasExtend(const std::string& key) const;
    bool hasExtend(const std::string& category, const std::string& key) const;
    int64_t getExtendInt(const std::string& key) const;
    int64_t getExtendInt(const std::string& category, const std::string& key) const;
    double getExtendDouble(const std::string& key) const;
    double getExtendDouble(const std::string& category, const std::string& key) const;
    std::string getExtendString(const std::string& key) const;
    std::string getExtendString(const std::string& category, const std::string& key) const;

private:
    const XExceptionItem* firstWith(const std::string* category, const std::string& key) const;

    std::vector<XExceptionItem> items_;
    std::string text_;
};

// Throws a new report holding the one item.
[[noreturn]] void raise(const XExceptionItem& item);

// The message of a failure: a report's first message, any other
// exception's what().
std::string messageOf(const std::exception& e);

// ---- HTML -----------------------------------------------------------------

// The style of one span of rich text.
struct XTextStyle
{
    std::string family;
    std::array<uint8_t, 4> color{{0, 0, 0, 255}}; // red, green, blue, alpha (alpha is never written)
    uint32_t size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    XTextStyle() = default;
    XTextStyle(std::string family_, std::array<uint8_t, 4> color_, uint32_t size_, bool bold_, bool italic_, bool underline_)
        : family(std::move(family_)), color(color_), size(size_), bold(bold_), italic(italic_), underline(underline_)
    {
    }

    std::string toCss() const;
};

// "<span style=\"css\">" + text + "</span>". The text is inserted as it is:
// callers that insert plain text escape it first (escapeHtml).
std::string spanText(const std::string& text, const XTextStyle& style);

// Replaces & < > " ' by character references so that the text shows as written.
std::string escapeHtml(const std::string& text);

} // namespace xstd

using xstd::XExceptionValue;
using xstd::XTextStyle;
