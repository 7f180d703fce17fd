/*
 * GoogleTest cases for the byte-set type XCharSet and the string type XString. Most tests walk a
 * table of inputs and expected results and stream the input into the failure message, so a failing
 * row can be told from its neighbours. XCharSet comes first because the trimming, filtering and
 * searching tests pass such sets, or description strings read by the same grammar, to XString.
 * Where a method has a copying form, the tests also check that the source text stays unchanged.
 */
#include <gtest/gtest.h>

#include <random>

#include "XString.h"

using xstd::XCharSet;
using xstd::XString;

namespace {

// Asks the set about all 256 byte values in rising order, so expected strings must be sorted by
// byte value: "0-2--" is listed as "-012" because '-' (0x2D) comes before '0' (0x30). The counter
// is an int because an unsigned char would wrap to 0 and never end the loop.
std::string members(const XCharSet& s)
{
    std::string r;
    for (int v = 0; v < 256; ++v)
        if (s.contains(static_cast<unsigned char>(v)))
            r += static_cast<char>(v);
    return r;
}

} // namespace

TEST(CharSet, DescriptionGrammar)
{
    struct Case {
        const char* desc;
        std::string members;
        // Counts bytes as the description adds them, repeats included: "aab" has two members but a
        // count of 3.
        uint32_t count;
    } cases[] = {
        {"a-c", "abc", 3},
        {"aab", "ab", 3},
        {"x-", "x", 1},
        {"-", "", 0},
        {"", "", 0},
        {"--", "-", 1},
        {"0-2--", "-012", 4},
        {"a-c-e", "abce", 4},
        {"-\x03", "\x01\x02\x03", 3},
        {"z-a", "z", 1},
    };
    for (const Case& c : cases) {
        XCharSet s(c.desc);
        EXPECT_EQ(members(s), c.members) << c.desc;
        EXPECT_EQ(s.count, c.count) << c.desc;
    }
    XCharSet az("a-z");
    EXPECT_EQ(members(az), "abcdefghijklmnopqrstuvwxyz");
}

TEST(CharSet, RangesReachTheHighBytes)
{
    // A range ending at or above 0x80 covers those bytes and stops at 0xFF.
    XCharSet high("\x80-\xff");
    // 0xFF - 0x80 + 1 = 128. The count alone would not show where the range lies, so both ends and
    // the byte just below are probed too.
    EXPECT_EQ(high.count, 128u);
    EXPECT_TRUE(high.contains(0x80));
    EXPECT_TRUE(high.contains(0xFF));
    EXPECT_FALSE(high.contains(0x7F));
    // The explicit length keeps the leading zero byte; read as a C string, this description would
    // be empty.
    XCharSet all(std::string("\0-\xff", 3));
    EXPECT_EQ(all.count, 256u);
}

TEST(CharSet, TextForm)
{
    // Output follows byte order, not the order of the description, so the digits move ahead of the
    // letters. A run of only two, as in "abx", is written out and not folded into a range.
    EXPECT_EQ(XCharSet("a-z0-9").toString(), "[0-9a-z]");
    EXPECT_EQ(XCharSet("\t\n\r ").toString(), "[\\t\\n\\r ]");
    EXPECT_EQ(XCharSet("").toString(), "[]");
    EXPECT_EQ(XCharSet("abx").toString(), "[abx]");
    EXPECT_EQ(XCharSet("\x01\x02").toString(), "[\\x01\\x02]");
}

TEST(String, TrimmingTakesOnlyAsciiBlanks)
{
    struct Case {
        // Control bytes such as 0x01 and 0x1F count as blanks here, like space, tab and newline.
        // Only noBlanks also loses the blanks inside the text.
        std::string in, trim, left, right, noBlanks;
    } cases[] = {
        {" \tab \n", "ab", "ab \n", " \tab", "ab"},
        {"   ", "", "", "", ""},
        {"", "", "", "", ""},
        {"\x01" "a b\x1f", "a b", "a b\x1f", "\x01" "a b", "ab"},
        // UTF-8 text is never blank: "中" stays whole at either end.
        {"中", "中", "中", "中", "中"},
        {" 中 文 ", "中 文", "中 文 ", " 中 文", "中文"},
        {"\xe4\xb8\xad\x20", "\xe4\xb8\xad", "\xe4\xb8\xad ", "\xe4\xb8\xad", "\xe4\xb8\xad"},
    };
    for (const Case& c : cases) {
        // Each call gets a fresh XString, so no result can depend on what an earlier trim did to
        // the object.
        EXPECT_EQ(XString(c.in).trim(), c.trim) << c.in;
        EXPECT_EQ(XString(c.in).trimCopy(), c.trim) << c.in;
        EXPECT_EQ(XString(c.in).trimLeft(), c.left) << c.in;
        EXPECT_EQ(XString(c.in).trimRight(), c.right) << c.in;
        EXPECT_EQ(XString(c.in).removeBlanks(), c.noBlanks) << c.in;
    }
    XString copied(" x ");
    EXPECT_EQ(copied.trimCopy(), "x");
    EXPECT_EQ(copied, " x ");
}

TEST(String, TrimmingWithSet)
{
    XCharSet xy("xy");
    // The spaces go as well, though the set holds only x and y: stripping just those two letters
    // would leave " ab ".
    EXPECT_EQ(XString("xx ab yx").trim(xy), "ab");
    EXPECT_EQ(XString("xyyx").trim(xy), "");
    EXPECT_EQ(XString("xyaxy").trimLeft(xy), "axy");
    EXPECT_EQ(XString("xyaxy").trimRight(xy), "xya");
    EXPECT_EQ(XString("中x").trim(xy), "中");
}

TEST(String, CaseAndFilters)
{
    // Bytes from 0x80 up pass through unchanged, so multi-byte UTF-8 characters survive; even 0xC3
    // 0x84, a capital letter with a lower-case form, is left alone by toLower.
    EXPECT_EQ(XString("aZ9\xe4\xb8\xad").toUpper(), "AZ9\xe4\xb8\xad");
    EXPECT_EQ(XString("aZ9\xc3\x84").toLower(), "az9\xc3\x84");
    XString s("AbC");
    EXPECT_EQ(s.toLowerCopy(), "abc");
    EXPECT_EQ(s, "AbC");

    EXPECT_EQ(XString("a1b2c3").keepOnly(XCharSet("0-9")), "123");
    EXPECT_EQ(XString("a1b2c3").keepOnly(std::string("a-b")), "ab");
    EXPECT_EQ(XString("a1b2c3").remove(XCharSet("0-9")), "abc");
    // A std::string argument is read as a set description, not as literal text: "--" means the
    // single byte '-', just as "a-b" above means a through b.
    EXPECT_EQ(XString("a-b").remove(std::string("--")), "ab");
    XString t("a1b2");
    EXPECT_EQ(t.keepOnlyCopy(std::string("0-9")), "12");
    EXPECT_EQ(t.removeCopy(XCharSet("0-9")), "ab");
    EXPECT_EQ(t, "a1b2");
}

TEST(String, Pieces)
{
    XCharSet xyz("xyz");
    EXPECT_EQ(XString("xyabc").leading(xyz), "xy");
    EXPECT_EQ(XString("abc").leading(xyz), "");
    // The bytes are collected from the end backwards, so the result is reversed: "zyx", not "xyz".
    EXPECT_EQ(XString("abcxyz").trailing(xyz), "zyx");

    struct Case {
        // A count beyond the length gives the whole text, and so does a negative one.
        int32_t n;
        const char* left;
        const char* right;
    } cases[] = {{0, "", ""}, {2, "ab", "de"}, {5, "abcde", "abcde"}, {9, "abcde", "abcde"}, {-1, "abcde", "abcde"}};
    for (const Case& c : cases) {
        EXPECT_EQ(XString("abcde").left(c.n), c.left) << c.n;
        EXPECT_EQ(XString("abcde").right(c.n), c.right) << c.n;
    }

    struct Between {
        const char *text, *a, *b, *want;
    } between[] = {
        {"[x]", "[", "]", "x"},
        {"abc", "q", "c", "b"},
        {"abc", "a", "", ""},
        {"abc", "", "c", "ab"},
        {"<<a>>b>>", "<<", ">>", "a>>b"},
        {"x]y[", "[", "]", ""},
    };
    // The closing mark is searched from the end: "<<a>>b>>" yields "a>>b", not "a". When the
    // closing mark stands before the opening one, the result is empty.
    for (const Between& c : between)
        EXPECT_EQ(XString(c.text).between(c.a, c.b), c.want) << c.text << " " << c.a << " " << c.b;
}

TEST(String, Justification)
{
    struct Case {
        const char* text;
        // The exact width of the result: longer text is cut to its first w bytes in all three
        // forms. When the padding is odd, center puts the extra fill on the right: "ab" in 5 gets
        // one star before and two after.
        size_t w;
        const char *center, *rjust, *ljust;
    } cases[] = {
        {"ab", 5, "*ab**", "***ab", "ab***"},
        {"ab", 4, "*ab*", "**ab", "ab**"},
        {"abcdef", 3, "abc", "abc", "abc"},
        {"abc", 3, "abc", "abc", "abc"},
        {"", 2, "**", "**", "**"},
        {"abc", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XString(c.text).center(c.w, '*'), c.center) << c.text << c.w;
        EXPECT_EQ(XString(c.text).rjust(c.w, '*'), c.rjust) << c.text << c.w;
        EXPECT_EQ(XString(c.text).ljust(c.w, '*'), c.ljust) << c.text << c.w;
    }
}

TEST(String, FindMembers)
{
    XString s("a.b.c");
    EXPECT_EQ(s.findLastOf(XCharSet(".")), 3u);
    // The dots stand at 1 and 3. The second argument is where the backward search starts, and that
    // position is included, as the next line shows with 1.
    EXPECT_EQ(s.findLastOf(XCharSet("."), 2), 1u);
    EXPECT_EQ(s.findLastOf(XCharSet("."), 1), 1u);
    EXPECT_EQ(s.findLastOf(XCharSet("z")), XString::npos);
    EXPECT_EQ(XString().findLastOf(XCharSet(".")), XString::npos);
    EXPECT_EQ(s.findFirstOf(XCharSet(".")), 1u);
    EXPECT_EQ(s.findFirstOf(XCharSet("."), 2), 3u);
    EXPECT_EQ(s.findFirstOf(XCharSet("."), 4), XString::npos);
    EXPECT_EQ(s.findFirstOf(XCharSet("."), 99), XString::npos);
    EXPECT_EQ(s.findFirstOf(std::string("b-c")), 2u);
    EXPECT_EQ(s.findLastOf(std::string("a-b")), 2u);
}

TEST(String, RepeatSuffixAndPathJoin)
{
    EXPECT_EQ(XString::repeat("ab", 3), "ababab");
    EXPECT_EQ(XString::repeat("ab", 0), "");
    EXPECT_EQ(XString::repeat(2, "xy"), "xyxy");
    // Multiplying in place by 0 leaves the text as it is, unlike repeat with 0, which gives an
    // empty string.
    for (size_t n : {0u, 1u}) {
        XString s("ab");
        s *= n;
        EXPECT_EQ(s, "ab");
    }
    XString s("ab");
    s *= 3;
    EXPECT_EQ(s, "ababab");

    // Subtraction drops a matching suffix, compared with case; if the text does not end with it,
    // nothing changes.
    EXPECT_EQ(XString("file.txt") - ".txt", "file");
    EXPECT_EQ(XString("file.txt") - ".TXT", "file.txt");
    EXPECT_EQ(XString("x") - "longer", "x");
    EXPECT_EQ(XString("abc") - "", "abc");

    struct Join {
        // One '/' is added unless the left side already ends in '/' or a backslash. An empty left
        // side still gets one, and a leading '/' on the right is kept, hence "dir//f".
        const char *a, *b, *want;
    } joins[] = {
        {"dir", "f", "dir/f"},
        {"dir\\", "f", "dir\\f"},
        {"", "f", "/f"},
        {"dir/", "/f", "dir//f"},
    };
    for (const Join& j : joins)
        EXPECT_EQ(XString(j.a) / j.b, j.want) << j.a << " " << j.b;
    // The parenthesised chain works only if /= returns a reference to p itself; with a returned
    // copy, p would stop at "a/b".
    XString p("a");
    (p /= "b") /= "c";
    EXPECT_EQ(p, "a/b/c");
}

TEST(String, ValueSemantics)
{
    XString a("abc");
    XString b(std::move(a));
    EXPECT_EQ(b, "abc");
    // A moved-from XString must be empty. The standard promises only a valid, unspecified state
    // for std::string, so this is a stronger rule.
    EXPECT_TRUE(a.empty());
    XString c;
    c = std::move(b);
    EXPECT_EQ(c, "abc");
    EXPECT_TRUE(b.empty());
    XString z(std::string("a\0b", 3));
    EXPECT_EQ(z.size(), 3u);
    EXPECT_EQ(XString(3, 'q'), "qqq");
    const std::string& asStd = c;
    EXPECT_EQ(asStd, "abc");
}
