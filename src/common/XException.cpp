/*
 * Builds, queries and prints error reports. An item collects its type, message, detail, location
 * and named values through chained setters. Appending it to a report moves it into a list and at
 * once writes its text onto the string that what() returns. The lookups on a report find the first
 * item holding a key and let that item convert the value, with zero or an empty string when
 * nothing matches. The HTML half draws the same items as nested tables in which inserted text is
 * escaped once, by span().
 */
#include "XException.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "XShownText.h"
#include "XTruncated.h"

namespace xstd {

namespace {

// The first pass prints into the stack buffer and learns the full length, since snprintf returns
// the length it needed even when it had to cut. 1e300 needs 301 digits, the point and 6 decimals,
// 308 characters in all, so it takes the second pass into a heap buffer.
std::string printfDouble(double v)
{
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%f", v);
    if (n < 0)
        return std::string();
    // The length leaves out the terminating zero, so 63 is the longest text that fits; at 64 the
    // last character has already been cut.
    if (n < static_cast<int>(sizeof buf))
        return std::string(buf, static_cast<size_t>(n));
    // Large magnitudes print every integer digit: size the buffer exactly.
    std::unique_ptr<char[]> big(new char[static_cast<size_t>(n) + 1]);
    std::snprintf(big.get(), static_cast<size_t>(n) + 1, "%f", v);
    return std::string(big.get(), static_cast<size_t>(n));
}

// atoi's reading: leading blanks, an optional sign, decimal digits; the
// result is the low 32 bits, sign-extended.
int64_t atoi32(const std::string& s)
{
    const char* p = s.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = (*p++ == '-');
    // Unsigned arithmetic wraps on overflow, where signed overflow would be undefined.
    // "4294967297" therefore ends as 1, and "3000000000" becomes -1294967296 in the final cast.
    uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v * 10u + static_cast<uint32_t>(*p - '0');
    // Negating while still unsigned also covers the lowest value: "-2147483648" has the magnitude
    // 2147483648, which is its own negation in 32 bits and casts to -2147483648.
    if (neg)
        v = 0u - v;
    return static_cast<int32_t>(v);
}

} // namespace

// ---- XSourceLocation ---------------------------------------------------------

std::string XSourceLocation::toString() const
{
    return "file: " + file + "\nline: " + std::to_string(line) + "\nfuncName: " + funcName;
}

// ---- XExceptionValue ---------------------------------------------------------

int64_t XExceptionValue::toInt() const
{
    // The Tag values follow the order of the variant's alternatives, so each std::get matches the
    // case it stands in and cannot throw. A new kind must be added at the same position in both.
    switch (tag()) {
    case Int:
        return std::get<int64_t>(v_);
    // A plain cast is undefined for a double outside the 64-bit range, hence the helper.
    case Double: return truncatedInt64(std::get<double>(v_));
    case String:
        return atoi32(std::get<std::string>(v_));
    default:
        return 0;
    }
}

double XExceptionValue::toDouble() const
{
    switch (tag()) {
    case Int:
        return static_cast<double>(std::get<int64_t>(v_));
    case Double:
        return std::get<double>(v_);
    // strtod takes fractions, exponents and large magnitudes, so one string can give different
    // numbers here and in toInt(): "1e3" is 1000.0 here but 1 there, where reading stops at the
    // letter.
    case String:
        return std::strtod(std::get<std::string>(v_).c_str(), nullptr);
    default:
        return 0.0;
    }
}

std::string XExceptionValue::toString() const
{
    switch (tag()) {
    case Int:
        return std::to_string(std::get<int64_t>(v_));
    case Double:
        return printfDouble(std::get<double>(v_));
    case String:
        return std::get<std::string>(v_);
    default:
        return std::string();
    }
}

void XExceptionValue::appendTo(std::string& out) const
{
    // Only the string case gains from the direct append; the numbers have to be formatted into a
    // temporary anyway.
    if (isString())
        out += std::get<std::string>(v_);
    else
        out += toString();
}

// ---- XExceptionItem -----------------------------------------------------------

XExceptionItem::XExceptionItem(const XSourceLocation& location, const std::string& category)
    : type_(category), location_(location)
{
}

XExceptionItem::XExceptionItem(XSourceLocation&& location, const std::string& category)
    : type_(category), location_(std::move(location))
{
}

// The text of e.what() is copied, so the item may outlive the exception. If e is itself a report,
// its whole joined text becomes this one message.
XExceptionItem::XExceptionItem(const XSourceLocation& location, const std::exception& e)
    : type_("exception"), mess_(e.what()), location_(location)
{
}

// Copies the value and hands the copy to the moving overload below, which is the one place where
// the list is searched and changed. The typed overloads end there too.
XExceptionItem& XExceptionItem::setExtend(const std::string& key, const XExceptionValue& value)
{
    return setExtend(key, XExceptionValue(value));
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, XExceptionValue&& value)
{
    // A linear search keeps the values in the order they were first set, which is the order in
    // which the text and HTML forms print them. It also keeps keys unique, as long as entries are
    // not added directly through extendList().
    for (auto& kv : extend_) {
        if (kv.first == key) {
            kv.second = std::move(value);
            return *this;
        }
    }
    extend_.emplace_back(key, std::move(value));
    return *this;
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, const std::string& value)
{
    return setExtend(key, XExceptionValue(value));
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, std::string&& value)
{
    return setExtend(key, XExceptionValue(std::move(value)));
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, double value)
{
    return setExtend(key, XExceptionValue(value));
}

// Values above the signed 64-bit maximum read back as negative: 18446744073709551615 is stored,
// and printed, as -1.
XExceptionItem& XExceptionItem::setExtend(const std::string& key, uint64_t value)
{
    return setExtend(key, XExceptionValue(static_cast<int64_t>(value)));
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, int64_t value)
{
    return setExtend(key, XExceptionValue(value));
}

XExceptionItem& XExceptionItem::setExtend(const std::string& key, int32_t value)
{
    return setExtend(key, XExceptionValue(static_cast<int64_t>(value)));
}

const XExceptionValue* XExceptionItem::find(const std::string& key) const
{
    // The pointer returned leads into the vector, so it holds only until the next change to the
    // extends.
    for (const auto& kv : extend_)
        if (kv.first == key)
            return &kv.second;
    return nullptr;
}

XExceptionValue XExceptionItem::getExtend(const std::string& key) const
{
    const XExceptionValue* v = find(key);
    // A missing key and a stored value of kind None look the same here; hasExtend() tells them
    // apart.
    return v ? *v : XExceptionValue();
}

XExceptionItem& XExceptionItem::setType(const std::string& type)
{
    type_ = type;
    return *this;
}

std::string XExceptionItem::type() const { return type_; }

XExceptionItem& XExceptionItem::setDetail(const std::string& detail)
{
    detail_ = detail;
    return *this;
}

std::string XExceptionItem::detail() const { return detail_; }

XExceptionItem& XExceptionItem::setMess(const std::string& mess)
{
    mess_ = mess;
    return *this;
}

std::string XExceptionItem::toString() const
{
    std::string out;
    appendText(out);
    return out;
}

void XExceptionItem::appendText(std::string& out) const
{
    // In place and at most one growth: a recalculation of many failing
    // cells makes one report text for each of them.
    size_t need = out.size() + mess_.size() + type_.size() + detail_.size() + 32;
    // The 32 above covers the fixed parts, which come to at most 31 characters: three labels,
    // "extend{", "}" and three line breaks. Each extend adds 2 for its colon and comma, and 24 for
    // a number, enough for the 20 characters of the longest integer. A double with a longer text
    // only makes the string grow again.
    for (const auto& kv : extend_)
        need += kv.first.size() + 2 + (kv.second.isString() ? kv.second.stringSize() : 24);
    // The test keeps reserve() from being called with less than the present capacity, which before
    // C++20 was a request to shrink.
    if (out.capacity() < need)
        out.reserve(need);
    XExceptionItemText text(out);
    text.mess(mess_).type(type_).detail(detail_);
    // extend() writes the key and returns the output string itself, so each value must be appended
    // before the next key is written.
    for (const auto& kv : extend_)
        kv.second.appendTo(text.extend(kv.first));
    text.end();
}

// ---- XExceptionItemText -------------------------------------------------------

XExceptionItemText& XExceptionItemText::part(const char* name, std::string_view s)
{
    // An empty part writes neither label nor line break and leaves first_ as it was. With no
    // message and the type "cell" the text thus starts directly with "type: cell".
    if (s.empty())
        return *this;
    if (!first_)
        out_ += '\n';
    first_ = false;
    out_ += name;
    out_ += s;
    return *this;
}

std::string& XExceptionItemText::extend(std::string_view key)
{
    // The first key opens the block and later ones add a comma, so two values come out as
    // "extend{a:1,b:2}". extends_ records that a brace is open and end() has to close it.
    if (!extends_) {
        if (!first_)
            out_ += '\n';
        first_ = false;
        extends_ = true;
        out_ += "extend{";
    } else {
        out_ += ',';
    }
    out_ += key;
    out_ += ':';
    return out_;
}

void XExceptionItemText::end()
{
    // An item without extends gets no brace. Resetting the flag makes a second call write nothing.
    if (extends_)
        out_ += '}';
    extends_ = false;
}

bool XExceptionItem::isExtendInt(const std::string& key) const
{
    // A missing key answers false, just like a value of another kind.
    const XExceptionValue* v = find(key);
    return v && v->isInt();
}

bool XExceptionItem::isExtendDouble(const std::string& key) const
{
    const XExceptionValue* v = find(key);
    return v && v->isDouble();
}

bool XExceptionItem::isExtendString(const std::string& key) const
{
    const XExceptionValue* v = find(key);
    return v && v->isString();
}

int64_t XExceptionItem::getExtendInt(const std::string& key) const
{
    // The stored kind need not be an integer: the value's own toInt() converts it, so a string
    // "12" gives 12. A result of 0 may also mean that the key is missing.
    const XExceptionValue* v = find(key);
    return v ? v->toInt() : 0;
}

double XExceptionItem::getExtendDouble(const std::string& key) const
{
    const XExceptionValue* v = find(key);
    return v ? v->toDouble() : 0.0;
}

std::string XExceptionItem::getExtendString(const std::string& key) const
{
    const XExceptionValue* v = find(key);
    return v ? v->toString() : std::string();
}

// Puts every field back to its default, the location included. If the item sits in a report, the
// text already written for the report's what() does not change.
void XExceptionItem::clear()
{
    type_.clear();
    mess_.clear();
    detail_.clear();
    location_ = XSourceLocation();
    extend_.clear();
}

// ---- XExceptionItems ------------------------------------------------------------

XExceptionItems& XExceptionItems::append(const XExceptionItem& item)
{
    return append(XExceptionItem(item));
}

// The text grows with each item, so what(), which is noexcept, can return a ready string without
// building or allocating anything.
XExceptionItems& XExceptionItems::append(XExceptionItem&& item)
{
    // A report mostly takes a few items on its way up: one growth for them.
    if (items_.empty())
        items_.reserve(4);
    items_.push_back(std::move(item));
    // The break depends on whether there is text so far, not on the number of items: an item with
    // an empty text at the front leaves no blank line. toString() goes by the same rule, so both
    // give the same result for unchanged items.
    if (!text_.empty())
        text_ += '\n';
    items_.back().appendText(text_);
    return *this;
}

std::string XExceptionItems::toString() const
{
    // Builds the text anew from the items. Changes made through items() therefore show here, while
    // what() keeps the text written when the items were appended.
    std::string out;
    for (const auto& it : items_) {
        if (!out.empty())
            out += '\n';
        out += it.toString();
    }
    return out;
}

std::string XExceptionItems::mess() const
{
    // Items are scanned in the order they were appended, so the message nearest the original
    // failure wins over the context added later.
    for (const auto& it : items_) {
        if (!it.mess().empty())
            return it.mess();
    }
    return std::string();
}

std::string messageOf(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for other exceptions instead of throwing. A
    // report is treated apart because its what() would return the text of all its items rather
    // than one message.
    const auto* report = dynamic_cast<const XExceptionItems*>(&e);
    return report ? report->mess() : std::string(e.what());
}

// Serves the lookups of both kinds: a null category accepts items of any type, whereas an empty
// category matches only items whose type is empty. The first item with the key wins, whatever kind
// its value has. The pointer is good until the list of items changes.
const XExceptionItem* XExceptionItems::firstWith(const std::string* category, const std::string& key) const
{
    for (const auto& it : items_) {
        if (category && it.type() != *category)
            continue;
        if (it.hasExtend(key))
            return &it;
    }
    return nullptr;
}

bool XExceptionItems::hasExtend(const std::string& key) const { return firstWith(nullptr, key) != nullptr; }

bool XExceptionItems::hasExtend(const std::string& category, const std::string& key) const
{
    return firstWith(&category, key) != nullptr;
}

int64_t XExceptionItems::getExtendInt(const std::string& key) const
{
    // The search takes two steps, first the item and then the key within it, so the conversion
    // rules stay in XExceptionItem. The other typed lookups below work the same way.
    const XExceptionItem* it = firstWith(nullptr, key);
    return it ? it->getExtendInt(key) : 0;
}

int64_t XExceptionItems::getExtendInt(const std::string& category, const std::string& key) const
{
    const XExceptionItem* it = firstWith(&category, key);
    return it ? it->getExtendInt(key) : 0;
}

double XExceptionItems::getExtendDouble(const std::string& key) const
{
    const XExceptionItem* it = firstWith(nullptr, key);
    return it ? it->getExtendDouble(key) : 0.0;
}

double XExceptionItems::getExtendDouble(const std::string& category, const std::string& key) const
{
    const XExceptionItem* it = firstWith(&category, key);
    return it ? it->getExtendDouble(key) : 0.0;
}

std::string XExceptionItems::getExtendString(const std::string& key) const
{
    const XExceptionItem* it = firstWith(nullptr, key);
    return it ? it->getExtendString(key) : std::string();
}

std::string XExceptionItems::getExtendString(const std::string& category, const std::string& key) const
{
    const XExceptionItem* it = firstWith(&category, key);
    return it ? it->getExtendString(key) : std::string();
}

// ---- HTML form ------------------------------------------------------------------

std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Each source character is looked at once, so the ampersands written here are not escaped
    // again: "a<b" becomes "a&lt;b". Text that is already escaped must not be passed in, as its
    // "&lt;" would turn into "&amp;lt;".
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string XTextStyle::toCss() const
{
    static const char hex[] = "0123456789ABCDEF";
    std::string css;
    // Without a family no font is named, and the span takes the font of the text around it.
    if (!family.empty())
        css += "font-family:'" + escapeHtml(family) + "';";
    css += "color:#";
    for (int i = 0; i < 3; ++i) {
        // Upper four bits first, then the lower four: 160 is 10 * 16 + 0 and gives "A0", so a grey
        // of 160, 160, 160 reads "#A0A0A0".
        css += hex[color[i] >> 4];
        css += hex[color[i] & 15];
    }
    css += ';';
    css += "font-size:" + std::to_string(size) + "px;";
    css += bold ? "font-weight: bold;" : "font-weight: lighter;";
    css += italic ? "font-style:italic;" : "font-style:normal;";
    css += underline ? "text-decoration:underline;" : "text-decoration:normal;";
    return css;
}

std::string spanText(const std::string& text, const XTextStyle& style)
{
    return "<span style=\"" + style.toCss() + "\">" + text + "</span>";
}

namespace {

// The arguments are family, colour, size in pixels, bold, italic and underline.
const XTextStyle kLocLabel("", {{160, 160, 160, 255}}, 12, false, false, false);
const XTextStyle kLocValue("", {{0, 0, 128, 255}}, 12, false, false, false);
const XTextStyle kMessage("", {{255, 0, 0, 255}}, 16, true, false, false);
const XTextStyle kLabel("", {{100, 100, 100, 255}}, 14, false, false, false);
const XTextStyle kValue("", {{255, 0, 0, 255}}, 14, true, false, false);
const XTextStyle kFrame("", {{100, 100, 100, 255}}, 16, false, false, false);
const XTextStyle kExtendValue("", {{255, 0, 128, 255}}, 14, false, false, false);

// A span of plain text: the text is escaped so that it shows as written.
std::string span(const std::string& text, const XTextStyle& style) { return spanText(escapeHtml(text), style); }

} // namespace

std::string XSourceLocation::toHtml() const
{
    // The result is finished markup, so callers insert it as it is; passing it through span()
    // would show the tags as text.
    return "<span>" + span("file: ", kLocLabel) + span(file, kLocValue) + span("(line: ", kLocLabel) +
           span(std::to_string(line), kLocValue) + span(")", kLocLabel) + span(", func: ", kLocLabel) +
           span(funcName, kLocValue) + "</span>";
}

std::string XExceptionItem::toHtml() const
{
    std::string h = "<table>"
                    "<tr style=\"padding:0px;line-height:125%;border-width:0px;\">"
                    "<td style=\"padding:0px;background-color:red;color:red;border-width:0px;width:5px;\">-</td>"
                    "<td style=\"padding:5px;line-height:125%;border-width:0px;\">";
    // Quoted texts are cut: a cell's whole text would hold the window.
    h += span(shownText(mess_, kShownMessageChars), kMessage);
    h += "<hr style=\"height:1px;border:none;border-top:1px dotted #d0d0d0;\"/>";
    h += "<div style=\"margin-left:2em;line-height:150%;background-color:transparent;\">";
    h += span("type:", kLabel) + span(type_, kValue);
    // Shortening comes before the escaping in span(), as for the message above, so that a cut
    // cannot fall inside a character reference such as "&amp;". An empty detail leaves out its
    // whole line, while an empty message still gets its span.
    if (!detail_.empty())
        h += "<br>" + span("detail:", kLabel) + span(shownText(detail_, kShownMessageChars), kValue);
    h += "<br>" + span("progInfo: {", kFrame) + location_.toHtml() + span("}", kFrame);
    h += "<br>" + span("extend Info{", kFrame);
    // The index is there for the separator, which goes before each value except the first.
    for (size_t i = 0; i < extend_.size(); ++i) {
        if (i)
            h += span(", ", kLabel);
        h += span(extend_[i].first + ":", kLabel);
        h += span(shownValue(extend_[i].second.toString()), kExtendValue);
    }
    h += span("}", kFrame);
    h += "</div></td></tr></table>";
    return h;
}

std::string XExceptionItems::toHtml() const
{
    // Each item's own table becomes one bordered row, in the order of appending.
    std::string h = "<table>";
    for (const auto& it : items_)
        h += "<tr><td style=\"padding:0px;line-height:125%;border:#d0d0d0;border-style:solid;border-width:1px;\">" +
             it.toHtml() + "</td></tr>";
    h += "</table>";
    return h;
}

void raise(const XExceptionItem& item)
{
    // What is thrown is a whole report, so functions further up can catch it by reference and
    // append their own items.
    XExceptionItems e;
    e.append(item);
    throw e;
}

} // namespace xstd
