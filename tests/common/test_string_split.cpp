// GCC 12 warns about std::regex internals when optimising with sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "XString.h"
#include "XStringRegex.h"
#include "python_ref.h"

using xstd::XString;
using Pieces = std::vector<XString>;

TEST(Split, AtTextOrByte)
{
    struct Case {
        const char* text;
        const char* sep;
        // Every separator cut adds one piece, so neighbouring or trailing separators leave empty
        // pieces, and empty text gives one empty piece. Matching runs left to right without
        // overlap: "a:::b" is cut at the first two colons, leaving ":b".
        Pieces want;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {"a::b::", "::", {"a", "b", ""}},
        {"a:::b", "::", {"a", ":b"}},
        {"::", "::", {"", ""}},
        // An empty separator cuts nowhere.
        {"abc", "", {"abc"}},
        {"", "", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XString(c.text).split(std::string(c.sep)), c.want) << c.text << " at " << c.sep;
    EXPECT_EQ(XString("l1\nl2\n").split('\n'), (Pieces{"l1", "l2", ""}));
    EXPECT_EQ(XString(std::string("a\0b", 3)).split('\0'), (Pieces{"a", "b"}));

    Pieces list{"x", "y"};
    // The pieces are appended and the return value is the size of the whole list, not the number
    // added: 2 + 3 = 5 here, then 5 + 2 = 7 below.
    EXPECT_EQ(XString("1,2,3").split(",", list), 5u);
    EXPECT_EQ(list, (Pieces{"x", "y", "1", "2", "3"}));
    EXPECT_EQ(XString("1;2").split(';', list), 7u);
}

TEST(Split, AgreesWithPythonOnRandomTexts)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 gen(6);
    std::vector<std::pair<std::string, std::string>> cases;
    std::string feed;
    for (int i = 0; i < 200; ++i) {
        std::string t, sep;
        for (int k = gen() % 20; k > 0; --k)
            t += "ab,"[gen() % 3];
        // The separator has one or two bytes and is never empty, because Python's str.split raises
        // an error on an empty one. The three-letter alphabet makes hits and overlaps frequent.
        for (int k = 1 + gen() % 2; k > 0; --k)
            sep += "ab,"[gen() % 3];
        cases.emplace_back(t, sep);
        // The brackets keep an empty text visible as "[]". As the alphabet has no space, the
        // script can split each line at its single space and strip the brackets.
        feed += "[" + t + "] [" + sep + "]\n";
    }
    std::vector<std::string> want = pyref::lines(pyref::run(R"(
import sys
for line in open(sys.argv[1]).read().split('\n')[:-1]:
    t, sep = (w[1:-1] for w in line.split(' '))
    print('|'.join(t.split(sep)), t.replace(sep, '<' + sep + '>'), sep=' ')
)", feed));
    // This must stop the test, since the loop below indexes want by case number.
    ASSERT_EQ(want.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        XString t(cases[i].first);
        Pieces pieces = t.split(cases[i].second);
        std::string got;
        for (size_t k = 0; k < pieces.size(); ++k)
            got += (k ? "|" : "") + pieces[k];
        // Mirrors the script's output line: the pieces joined by '|', a space, then the text with
        // each separator wrapped in angle brackets.
        got += " " + t.replaceAllCopy(cases[i].second, "<" + cases[i].second + ">");
        EXPECT_EQ(got, want[i]) << cases[i].first << " / " << cases[i].second;
    }
}

TEST(Replace, AllOccurrences)
{
    struct Case {
        const char *text, *from, *to, *want;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "x", "y", "abc"},
        {"", "a", "b", ""},
        {"a.b.c", ".", "", "abc"},
        // An empty `from` changes nothing instead of looping.
        {"abc", "", "x", "abc"},
    };
    // The search goes on after the inserted text, so "aaa" with "a" to "aa" ends at six letters.
    // The copying form runs first, while s can still be compared with the original text.
    for (const Case& c : cases) {
        XString s(c.text);
        EXPECT_EQ(s.replaceAllCopy(c.from, c.to), c.want);
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(s.replaceAll(c.from, c.to), c.want);
        EXPECT_EQ(s, c.want);
    }
}

TEST(Regex, MatchesAndPositions)
{
    const std::regex digits("[0-9]+");
    XString s("a1b22c333");
    EXPECT_EQ(regexCount(s, digits), 3u);
    EXPECT_EQ(regexPositions(s, digits), (std::vector<size_t>{1, 3, 6}));
    EXPECT_EQ(regexGet(s, digits, 1), "22");
    EXPECT_EQ(regexGet(s, digits, 5), "");
    EXPECT_EQ(regexPos(s, digits, 1), 3u);
    // Match 1 starts at byte 3. There is no match 5, and the expected 3 equals the number of
    // matches, not the start of the last one, which is 6.
    EXPECT_EQ(regexPos(s, digits, 5), 3u);
    EXPECT_EQ(regexFindAll(s, digits), (Pieces{"1", "22", "333"}));
    Pieces list{"pre"};
    EXPECT_EQ(regexFindAll(s, digits, list), 4u);
    EXPECT_EQ(regexCount(XString("abc"), digits), 0u);

    // regexMatch must cover the whole text, while regexSearch accepts a hit anywhere in it.
    EXPECT_FALSE(regexMatch(XString("abc"), std::regex("b")));
    EXPECT_TRUE(regexSearch(XString("abc"), std::regex("b")));
    EXPECT_TRUE(regexMatch(XString("abc"), std::regex("a.c")));

    // An empty match moves the search on by one byte.
    EXPECT_EQ(regexCount(XString("ab"), std::regex("x*")), 3u);
}

TEST(Regex, SplitAndReplace)
{
    const std::regex digits("[0-9]+");
    struct Case {
        const char* text;
        // A match at the start leaves an empty first piece, but one at the end adds none: "a1"
        // gives only "a", whereas XString::split would add an empty piece.
        Pieces want;
    } cases[] = {
        {"a1b22c", {"a", "b", "c"}},
        {"1a", {"", "a"}},
        {"a1", {"a"}},
        {"abc", {"abc"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regexSplit(XString(c.text), digits), c.want) << c.text;
    Pieces list{"x"};
    EXPECT_EQ(regexSplit(XString("a1b"), digits, list), 3u);

    // The replacement uses the standard ECMAScript codes: $& is the whole match, $1 and $2 are the
    // groups, and $$ is a literal dollar sign.
    EXPECT_EQ(regexReplace(XString("a1b2"), std::regex("[0-9]"), "<$&>"), "a<1>b<2>");
    EXPECT_EQ(regexReplace(XString("k=v"), std::regex("(\\w)=(\\w)"), "$2=$1 $$"), "v=k $");
}
