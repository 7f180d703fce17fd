// GCC 12 warns about std::regex internals when optimising with sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>

#include "XFileName.h"

using xstd::XFileName;

// The last slash splits path from name, and a backslash does so only where the text has no slash:
// "a\b/c\d" gives the name "c\d". The extension runs from the last dot of the name, so a dot in a
// folder's name does not count, and ".cfg" is all extension with an empty bare name.
TEST(FileName, Parts)
{
    struct Case {
        const char *text, *path, *name, *bare, *ext, *root;
    } cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", "c", ".txt", ""},
        {"C:\\dir\\file.tar.gz", "C:\\dir", "file.tar.gz", "file.tar", ".gz", "C:"},
        {"file", "", "file", "file", "", ""},
        {"file.txt", "", "file.txt", "file", ".txt", ""},
        {".cfg", "", ".cfg", "", ".cfg", ""},
        {"dir.old/file", "dir.old", "file", "file", "", ""},
        {"a\\b/c\\d", "a\\b", "c\\d", "c\\d", "", ""},
        {"\\share\\x", "\\share", "x", "x", "", "\\"},
        {"/usr/x", "/usr", "x", "x", "", "/"},
        {"x:y:z", "", "x:y:z", "x:y:z", "", "x:y:"},
        {"", "", "", "", "", ""},
        {"dir/", "dir", "", "", "", ""},
    };
    for (const Case& c : cases) {
        XFileName f(c.text);
        EXPECT_EQ(f.path(), c.path) << c.text;
        EXPECT_EQ(f.name(), c.name) << c.text;
        EXPECT_EQ(f.name(false), c.bare) << c.text;
        EXPECT_EQ(f.ext(), c.ext) << c.text;
        EXPECT_EQ(f.root(), c.root) << c.text;
        // Path, separator and name must join to the text again. Texts without a separator are left
        // out: their path is empty, so the character at its end would be the name's own first one.
        size_t sep = f.find_last_of("/\\");
        if (sep != std::string::npos) {
            EXPECT_EQ(std::string(f.path()) + f[f.path().size()] + f.name(), std::string(f)) << c.text;
        }
    }
}

// Only the last extension is exchanged, the dot is supplied where the argument lacks it, and an
// empty argument takes the dot away too.
TEST(FileName, ChangeExtension)
{
    struct Case {
        const char *text, *ext, *want;
    } cases[] = {
        {"a.doc", "txt", "a.txt"},
        {"a.doc", ".txt", "a.txt"},
        {"a", "txt", "a.txt"},
        {"a.doc", "", "a"},
        {"dir.old/file", ".txt", "dir.old/file.txt"},
        {"", "txt", ".txt"},
        {"x/a.tar.gz", "zip", "x/a.tar.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFileName(c.text).changeExt(c.ext), c.want) << c.text << " " << c.ext;
}

// The length limits are 2 and 255, counted in bytes: one letter is too short, 256 too long. A
// blank may stand inside a name but not at either end, and a dot may open a name but not close it.
TEST(FileName, Validity)
{
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", false},       {"a", false},      {"ab", true},     {"a b", true},      {" ab", false},
        {"ab ", false},    {"ab.", false},    {".ab", true},    {"a/b", false},     {"a:b", false},
        {"a\tb", false},   {"a\\b", false},   {"a*b", false},   {"a?b", false},     {"a\"b", false},
        {"a<b", false},    {"a>b", false},    {"a|b", false},   {"a\nb", false},    {"中文", true},
        {"文件.txt", true}, {std::string(255, 'x'), true},       {std::string(256, 'x'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFileName(c.text).isValid(), c.valid) << c.text;
}

TEST(FileName, ValidityAgreesWithTheNamePattern)
{
    // The rule written as a regular expression, matched against the whole text.
    const std::regex pattern(
        "[^\\s\\\\/:\\*\\?\\\"<>\\|](\\x20|[^\\s\\\\/:\\*\\?\\\"<>\\|])*[^\\s\\\\/:\\*\\?\\\"<>\\|\\.]$");
    // The Chinese character is drawn from byte by byte, so broken UTF-8 turns up as well.
    const std::string alphabet = "ab. \t\n\r\v\f\\/:*?\"<>|\xe4\xb8\xad";
    std::mt19937 gen(13);
    for (int i = 0; i < 3000; ++i) {
        std::string t;
        // Texts have 0 to 5 bytes, so the upper length limit, which the pattern does not express,
        // plays no part here.
        for (int n = static_cast<int>(gen() % 6); n > 0; --n)
            t += gen() % 2 ? 'a' : alphabet[gen() % alphabet.size()];
        bool want = !t.empty() && std::regex_match(t, pattern);
        EXPECT_EQ(XFileName(t).isValid(), want) << xstd::escape(t);
    }
}

TEST(FileName, AbsoluteForm)
{
    std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(XFileName("x.norik").absolute(), cwd + "/x.norik");
    EXPECT_EQ(XFileName("/etc/x").absolute(), "/etc/x");
    XFileName f("a/b.txt");
    // Unlike absolute(), which returns the full form, this changes the object itself.
    f.makeAbsolute();
    EXPECT_EQ(f, cwd + "/a/b.txt");
    EXPECT_TRUE(XFileName("q.txt").isSame(XFileName(cwd + "/q.txt")));
    EXPECT_FALSE(XFileName("q.txt").isSame(XFileName("Q.txt")));
}
