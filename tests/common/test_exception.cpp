// Error reports: values, items, reports, the raise/context/wrap pattern and
// the HTML form.

#include "XException.h"

#include <gtest/gtest.h>

#include "XShownText.h"

#include <stdexcept>

using xstd::XExceptionItem;
using xstd::XExceptionItems;
using xstd::XSourceLocation;

namespace {

// The text of an HTML fragment: everything outside the tags.
std::string stripTags(const std::string& html)
{
    // Relies on inserted text being escaped: a raw '<' in it would hide what follows up to the
    // next '>'. Entities such as &lt; are kept as they stand, not decoded.
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

// Counts matches that do not overlap, as the search resumes behind the last one: "aa" is found
// twice in "aaaa". The needle must not be empty, or the search would find the same place without
// end.
size_t countOf(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size()))
        ++n;
    return n;
}

} // namespace

TEST(ExceptionValue, ConversionsOfEveryKind)
{
    struct Case {
        XExceptionValue v;
        std::string text;
        int64_t asInt;
        double asDouble;
    };
    // Doubles lose their fraction towards zero (-2.9 reads as -2), and 1e20, beyond the 64-bit
    // range, stops at INT64_MAX. Text is read up to the first character that does not fit a
    // number, and gives 0 if there is none. 4294967297 is 2^32 + 1, so its low 32 bits are 1,
    // while the double reading keeps the full number.
    const Case cases[] = {
        {XExceptionValue(), "", 0, 0.0},
        {XExceptionValue(int64_t(-5)), "-5", -5, -5.0},
        {XExceptionValue(INT64_MIN), "-9223372036854775808", INT64_MIN, -9223372036854775808.0},
        {XExceptionValue(1.5), "1.500000", 1, 1.5},
        {XExceptionValue(2.9), "2.900000", 2, 2.9},
        {XExceptionValue(-2.9), "-2.900000", -2, -2.9},
        {XExceptionValue(1e20), "100000000000000000000.000000", INT64_MAX, 1e20},
        {XExceptionValue(std::string("12abc")), "12abc", 12, 12.0},
        {XExceptionValue(std::string("  -7.25x")), "  -7.25x", -7, -7.25},
        {XExceptionValue(std::string("abc")), "abc", 0, 0.0},
        // atoi keeps the low 32 bits of a longer number
        {XExceptionValue(std::string("4294967297")), "4294967297", 1, 4294967297.0},
    };
    for (const auto& c : cases) {
        // Names the value in a failure message; the number checks alone would not tell which row
        // failed.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.v.toString(), c.text);
        EXPECT_EQ(c.v.toInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.asDouble);
    }
}

TEST(ExceptionValue, AssignmentTakesKindAndPayload)
{
    // One variable passes through several kinds, so a tag or payload left over from the previous
    // assignment would show in the next check.
    XExceptionValue v(std::string("text"));
    v = 3;
    EXPECT_TRUE(v.isInt());
    EXPECT_EQ(v.toString(), "3");
    XExceptionValue w(2.5);
    v = w;
    EXPECT_TRUE(v.isDouble());
    v = std::string("again");
    EXPECT_TRUE(v.isString());
    // The value is 2^64 - 1, whose bits read as a signed 64-bit integer are -1.
    v = size_t(18446744073709551615u); // an unsigned size keeps its 64 bits
    EXPECT_EQ(v.toInt(), -1);
    v.reset();
    EXPECT_TRUE(v.isNone());
    EXPECT_EQ(v.tag(), 0);
}

TEST(ExceptionItem, TextListsTheNonEmptyPartsInOrder)
{
    EXPECT_EQ(XExceptionItem().toString(), "");

    // The order of the text is fixed and does not follow the calls: the type is given first here
    // but printed after the message. The source location is left out of this text.
    XExceptionItem h(XSourceLocation("a.cpp", 1, "f"), "h256");
    h.setMess("Not a hex string, the length of hex string should be even")
        .setExtend("string", "abc")
        .setExtend("stringSize", size_t(3));
    EXPECT_EQ(h.toString(), "mess: Not a hex string, the length of hex string should be even\n"
                            "type: h256\n"
                            "extend{string:abc,stringSize:3}");

    XExceptionItem d;
    d.setDetail("only detail");
    EXPECT_EQ(d.toString(), "detail: only detail");
}

TEST(ExceptionItem, ExtendsKeepFirstPlaceAndTakeNewKind)
{
    XExceptionItem it(XSourceLocation(), "cell");
    // The third call finds "a" already there and replaces its value and kind in place, so the list
    // stays at two entries with "a" still in front of "b".
    it.setExtend("a", 1).setExtend("b", 2.0).setExtend("a", "now text");
    ASSERT_EQ(it.extendList().size(), 2u);
    EXPECT_EQ(it.extendList()[0].first, "a");
    EXPECT_TRUE(it.isExtendString("a"));
    EXPECT_FALSE(it.isExtendInt("a"));
    EXPECT_EQ(it.toString(), "type: cell\nextend{a:now text,b:2.000000}");

    // every integer width reads back as a 64-bit integer
    it.setExtend("u64", uint64_t(3)).setExtend("i64", int64_t(-4)).setExtend("i32", int32_t(-6));
    EXPECT_EQ(it.getExtendInt("u64"), 3);
    EXPECT_EQ(it.getExtendInt("i64"), -4);
    EXPECT_EQ(it.getExtendInt("i32"), -6);
    EXPECT_TRUE(it.isExtendInt("i32"));

    // absent keys answer none, 0, 0.0, "" and false
    EXPECT_FALSE(it.hasExtend("missing"));
    EXPECT_TRUE(it.getExtend("missing").isNone());
    EXPECT_EQ(it.getExtendInt("missing"), 0);
    EXPECT_EQ(it.getExtendDouble("missing"), 0.0);
    EXPECT_EQ(it.getExtendString("missing"), "");
    EXPECT_FALSE(it.isExtendDouble("missing"));
    // keys are case-sensitive
    EXPECT_FALSE(it.hasExtend("A"));

    // clear() also resets the source location, which toString() would not reveal; hence the
    // separate check of the line.
    it.clear();
    EXPECT_EQ(it.toString(), "");
    EXPECT_EQ(it.location().line, 0u);
    EXPECT_TRUE(it.extendList().empty());
}

TEST(ExceptionItem, MadeFromStandardException)
{
    // The type is the fixed word "exception", whatever the class of the exception, and what()
    // becomes the message.
    XExceptionItem it(XSourceLocation("f.cpp", 9, "g"), std::runtime_error("div by zero"));
    EXPECT_EQ(it.type(), "exception");
    EXPECT_EQ(it.mess(), "div by zero");
    EXPECT_EQ(it.location().file, "f.cpp");
}

TEST(ExceptionItems, TextJoinsItemsWithoutLeadingBreak)
{
    XExceptionItems e;
    EXPECT_STREQ(e.what(), "");
    EXPECT_EQ(e.mess(), "");
    // An item without text still counts as an item, but adds no line break: what() has to begin
    // with "mess: second", not with a newline.
    e.append(XExceptionItem()); // empty text
    e.append(XExceptionItem(XSourceLocation(), "cell").setMess("second"));
    EXPECT_STREQ(e.what(), "mess: second\ntype: cell");
    e.append(XExceptionItem(XSourceLocation(), "action").setMess("third"));
    EXPECT_EQ(std::string(e.what()), e.toString());
    EXPECT_EQ(e.str(), e.toString());
    // mess() passes over the first item, whose message is empty, and answers with the first
    // message that has text.
    EXPECT_EQ(e.mess(), "second");
    EXPECT_EQ(e.items().size(), 3u);

    XExceptionItems copy(e);
    EXPECT_STREQ(copy.what(), e.what());
    XExceptionItems moved(std::move(copy));
    EXPECT_STREQ(moved.what(), e.what());
}

TEST(ExceptionItems, LookupsByKeyAndCategory)
{
    // "scriptPos" sits in two items on purpose. The form with a key alone searches the items in
    // the order they were appended and gives 4; the form with a category looks just at items of
    // that type and gives 9 for "action".
    XExceptionItems e;
    e.append(XExceptionItem(XSourceLocation(), "compile").setExtend("scriptPos", 4));
    e.append(XExceptionItem(XSourceLocation(), "action").setExtend("cellRow", 7).setExtend("scriptPos", 9));
    e.append(XExceptionItem(XSourceLocation(), "cell").setExtend("cellName", "B2").setExtend("ratio", 0.25));

    EXPECT_TRUE(e.hasExtend("cellRow"));
    EXPECT_FALSE(e.hasExtend("cell", "cellRow"));
    EXPECT_TRUE(e.hasExtend("action", "cellRow"));
    EXPECT_EQ(e.getExtendInt("scriptPos"), 4); // the first item that has it
    EXPECT_EQ(e.getExtendInt("action", "scriptPos"), 9);
    // The 0 stands for "not found" here. A stored 0 would read the same, so only hasExtend() can
    // tell the two apart.
    EXPECT_EQ(e.getExtendInt("cell", "cellRow"), 0);
    EXPECT_EQ(e.getExtendString("cellName"), "B2");
    EXPECT_EQ(e.getExtendString("action", "cellName"), "");
    EXPECT_EQ(e.getExtendDouble("cell", "ratio"), 0.25);
    EXPECT_EQ(e.getExtendDouble("ratio"), 0.25);
    // category words compare whole and case-sensitively
    EXPECT_FALSE(e.hasExtend("Cell", "cellName"));
}

namespace {

[[noreturn]] void innermost(int arg)
{
    // The location macro stands here, not in a helper, because the test below expects this
    // function's name in the report. raise() throws a report that holds this single item.
    xstd::raise(XExceptionItem(XSOURCE_LOCATION, "cell").setMess("inner").setExtend("arg", arg));
}

void middle()
{
    // Caught by reference so that the item is added to the report in flight. The new item goes
    // behind the inner one, so the items run from the cause outwards.
    try {
        innermost(5);
    } catch (XExceptionItems& e) {
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "action").setMess("middle"));
    }
}

void wrapper()
{
    // The order of the handlers matters: a report is itself a std::exception, so with the general
    // handler first it would be wrapped as plain text and lose its items. The out_of_range thrown
    // here passes the first handler and is wrapped by the second.
    try {
        throw std::out_of_range("index 12");
    } catch (XExceptionItems&) {
        throw;
    } catch (std::exception& ex) {
        XExceptionItems e;
        throw e.append(XExceptionItem(XSOURCE_LOCATION, "main").setMess(ex.what()));
    }
}

} // namespace

TEST(ExceptionItems, RaiseAddContextAndWrap)
{
    try {
        middle();
        FAIL() << "nothing thrown";
    } catch (const std::exception& ex) { // a report is a standard exception
        // The pointer form of the cast gives null for another exception type instead of throwing,
        // and the assertion then stops the test before the pointer is used.
        const auto* e = dynamic_cast<const XExceptionItems*>(&ex);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->items().size(), 2u);
        EXPECT_EQ(e->items()[0].type(), "cell");
        EXPECT_EQ(e->items()[1].type(), "action");
        EXPECT_STREQ(ex.what(), "mess: inner\ntype: cell\nextend{arg:5}\nmess: middle\ntype: action");
        // The location must be that of the innermost raise, not of the place that added context.
        // File and function are searched for a part only, since the path and the spelling around
        // the function name depend on the build.
        const XSourceLocation& loc = e->items()[0].location();
        EXPECT_NE(loc.file.find("test_exception.cpp"), std::string::npos);
        EXPECT_NE(loc.funcName.find("innermost(int)"), std::string::npos) << loc.funcName;
        EXPECT_GT(loc.line, 0u);
        EXPECT_EQ(loc.toString(),
                  "file: " + loc.file + "\nline: " + std::to_string(loc.line) + "\nfuncName: " + loc.funcName);
    }
    try {
        wrapper();
        FAIL() << "nothing thrown";
    } catch (XExceptionItems& e) {
        ASSERT_EQ(e.items().size(), 1u);
        EXPECT_EQ(e.items()[0].mess(), "index 12");
        EXPECT_EQ(e.items()[0].type(), "main");
    }
}

// ---- HTML form ---------------------------------------------------------------

TEST(ExceptionHtml, StyleCss)
{
    // Color parts are written as two hex digits: 171 is 10 * 16 + 11, so AB. The fourth part does
    // not reach the CSS, be it 0 here or 255 below.
    EXPECT_EQ(XTextStyle("Arial", {{1, 2, 171, 0}}, 9, true, true, true).toCss(),
              "font-family:'Arial';color:#0102AB;font-size:9px;font-weight: bold;font-style:italic;"
              "text-decoration:underline;");
    // An empty font name drops the font-family entry altogether, while a style flag that is off is
    // still written, as "normal".
    EXPECT_EQ(xstd::spanText("x", XTextStyle("", {{255, 0, 0, 255}}, 16, true, false, false)),
              "<span style=\"color:#FF0000;font-size:16px;font-weight: bold;font-style:normal;"
              "text-decoration:normal;\">x</span>");
}

TEST(ExceptionHtml, ItemLayout)
{
    XExceptionItem it(XSourceLocation("src/a.cpp", 42, "void f()"), "cell");
    it.setMess("boom").setExtend("k1", 1).setExtend("k2", "v").setExtend("k3", 0.5);
    const std::string h = it.toHtml();
    // rfind() with position 0 can match at the very start only, so this is a test for a prefix.
    EXPECT_EQ(h.rfind("<table><tr style=\"padding:0px;line-height:125%;border-width:0px;\">"
                      "<td style=\"padding:0px;background-color:red;color:red;border-width:0px;width:5px;\">-</td>",
                      0),
              0u);
    EXPECT_NE(h.find("<hr style=\"height:1px;border:none;border-top:1px dotted #d0d0d0;\"/>"), std::string::npos);
    // The leading "-" is the content of the narrow red cell. The parts run together because just
    // tags stood between them.
    EXPECT_EQ(stripTags(h), "-boomtype:cellprogInfo: {file: src/a.cpp(line: 42), func: void f()}"
                            "extend Info{k1:1, k2:v, k3:0.500000}");
    // Three extends need two separators, so none follows the last one.
    EXPECT_EQ(countOf(h, ">, </span>"), 2u);
    EXPECT_EQ(h.find("detail:"), std::string::npos);

    // Empty message and detail leave no trace in the HTML, but the type, the location and the
    // extend braces are shown even when empty, unlike in toString().
    XExceptionItem bare(XSourceLocation(), "");
    bare.setDetail("why");
    EXPECT_EQ(stripTags(bare.toHtml()), "-type:detail:whyprogInfo: {file: (line: 0), func: }extend Info{}");
}

TEST(ExceptionHtml, EveryInsertedTextIsEscaped)
{
    // Markup is placed in the file, function, type, message, detail, and in the key and value of
    // an extend, so a part inserted without escaping is caught below.
    XExceptionItem it(XSourceLocation("dir/<x>&y.cpp", 3, "std::vector<int> f(const char*)"), "a<b");
    it.setMess("<b>bold</b> & \"q\"").setDetail("<i>").setExtend("<k>", "<script>alert(1)</script>");
    const std::string h = it.toHtml();
    // The layout uses none of these as tags of its own, so a hit anywhere in the HTML comes from
    // inserted text.
    for (const char* raw : {"<b>", "<i>", "<script>", "<k>", "<x>", "<int>", "a<b"})
        EXPECT_EQ(h.find(raw), std::string::npos) << raw;
    EXPECT_NE(h.find("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;"), std::string::npos);
    EXPECT_NE(h.find("std::vector&lt;int&gt; f(const char*)"), std::string::npos);
    EXPECT_NE(h.find("dir/&lt;x&gt;&amp;y.cpp"), std::string::npos);
    EXPECT_NE(h.find("&lt;k&gt;:"), std::string::npos);

    // the report only adds its own frame around the item tables
    XExceptionItems e;
    EXPECT_EQ(e.toHtml(), "<table></table>");
    e.append(it);
    EXPECT_EQ(e.toHtml(), "<table><tr><td style=\"padding:0px;line-height:125%;border:#d0d0d0;border-style:solid;"
                          "border-width:1px;\">" +
                              h + "</td></tr></table>");
}

// A quoted text is shown whole up to the limit, else by its first
// characters, "…" and its length in characters (not bytes); a cut never
// splits a character.
TEST(ShownText, LongTextsShowTheirStartAndLength)
{
    const std::string han = "\xe6\x95\xb0"; // one character, three bytes
    std::string hans;
    for (int i = 0; i < 400; ++i)
        hans += han;
    // Limits count characters, not bytes: three han and an "x" are 10 bytes but 4 characters, and
    // limit 2 keeps the first 6 bytes. Likewise 400 han are 1200 bytes, of which 300 * 3 = 900
    // stay.
    const struct
    {
        std::string text;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"", 3, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc\u2026 (4 characters)"},
        {han + han + han, 3, han + han + han},
        {han + han + han + "x", 2, han + han + "\u2026 (4 characters)"},
        {std::string(300, '7'), xstd::kShownChars, std::string(300, '7')},
        {std::string(300000, '7'), xstd::kShownChars, std::string(300, '7') + "\u2026 (300000 characters)"},
        {hans, xstd::kShownChars, hans.substr(0, 900) + "\u2026 (400 characters)"},
    };
    // In place, behind a part that is longer than the limit and is kept.
    const std::string before = "before " + hans;
    for (const auto& c : cases) {
        EXPECT_EQ(xstd::shownText(c.text, c.limit), c.shown) << c.text.substr(0, 20) << " / " << c.limit;
        std::string written = before + c.text;
        // The start is a byte offset, here 7 + 1200 = 1207, while the limit counts the characters
        // from there on. Counting from the start of the string would cut the part in front.
        xstd::cutShown(written, before.size(), c.limit);
        EXPECT_EQ(written, before + c.shown) << c.text.substr(0, 20) << " / " << c.limit;
    }
}

// What a report shows (its HTML for the message window, its text for the
// log) quotes each long text by its start; the report keeps the whole text.
TEST(ShownText, ReportsShowLongTextsCut)
{
    const std::string digits(300000, '9');
    XExceptionItems report;
    report.append(XExceptionItem(XSourceLocation("a.cpp", 1, "f"), "cell")
                      .setMess("The data is too long for its 16-bit length!")
                      .setDetail(digits)
                      .setExtend("text", digits)
                      .setExtend("short", digits.substr(0, 9000))
                      .setExtend("row", 3));
    // A message or detail may itself quote a few cut texts: its own limit is wider.
    const std::string shown = std::string(300, '9') + "\u2026 (300000 characters)";
    // The detail is cut at 9000 characters and an extend at 300, so "short", with exactly 9000, is
    // cut although a detail of that length would be whole.
    const std::string detail = std::string(9000, '9') + "\u2026 (300000 characters)";
    const std::string quoted = std::string(300, '9') + "\u2026 (9000 characters)";
    for (const std::string& text : {report.toHtml(), xstd::shownReport(report)}) {
        // The quoted parts come to about 9000 + 300 + 300 = 9600 characters; the rest of the bound
        // leaves room for labels and HTML.
        EXPECT_LT(text.size(), 15000u);
        // One of the two is the detail, the other the extend "text".
        EXPECT_EQ(countOf(text, "\u2026 (300000 characters)"), 2u) << text.substr(0, 3000);
        EXPECT_NE(text.find(detail), std::string::npos);
        EXPECT_EQ(countOf(text, quoted), 1u);
        EXPECT_NE(text.find("The data is too long for its 16-bit length!"), std::string::npos);
    }
    EXPECT_EQ(xstd::shownReport(report), "mess: The data is too long for its 16-bit length!\ntype: cell\ndetail: " +
                                             detail + "\nextend{text:" + shown + ",short:" + quoted + ",row:3}");
    // Cutting happens only on the way out: the stored value and what() still have the 300000
    // digits, so a caller that wants short output has to go through shownReport() or toHtml().
    EXPECT_EQ(report.items()[0].getExtendString("text"), digits);
    EXPECT_NE(std::string(report.what()).find(digits), std::string::npos);
    // A plain exception has no separate parts, so its whole text gets the wider limit of a detail.
    EXPECT_EQ(xstd::shownReport(std::runtime_error(digits)), detail);
    EXPECT_EQ(xstd::shownReport(std::runtime_error("short")), "short");

    // A value quoted by its start where the report was made keeps its
    // length when the report is shown, also among the words that name a
    // token at its place; one just longer is cut.
    XExceptionItems cut;
    // The longest case of such a quote: 60 characters of words and numbers, 300 of the token, 25
    // for the ellipsis and length, and the closing quote, 386 together. It has to stay whole,
    // whereas the 397 characters of "other" are cut to 300.
    const std::string token = "row: 2147483647, col: 2147483647, type: closurevar, token: '" +
                              std::string(300, '7') + "\u2026 (2147483647 characters)'";
    cut.append(XExceptionItem(XSourceLocation("a.cpp", 1, "f"), "cell")
                   .setExtend("text", shown)
                   .setExtend("token", token)
                   .setExtend("other", std::string(397, '8')));
    const std::string other = std::string(300, '8') + "\u2026 (397 characters)";
    for (const std::string& text : {cut.toHtml(), xstd::shownReport(cut)}) {
        // A second cut would replace the true length by that of the quote: "text" would claim 321
        // characters instead of 300000.
        EXPECT_EQ(countOf(text, shown), 1u) << text;
        EXPECT_EQ(countOf(text, std::string(300, '7') + "\u2026 (2147483647 characters)"), 1u) << text;
        EXPECT_EQ(countOf(text, other), 1u) << text;
    }
}
