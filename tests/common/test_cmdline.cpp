// The command-line parser on a table of argument vectors.

#include "XCommandLine.h"

#include <gtest/gtest.h>

#include <stdexcept>

using xstd::XCommandLine;
using xstd::XString;

namespace {

using Options = std::map<XString, std::vector<XString>>;

// The strings are taken by value so that data() yields writable buffers that live until the call
// ends. Unlike the argv of main, this array has no closing null pointer, so the count is the
// parser's one bound.
XCommandLine parse(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    XCommandLine c;
    c.parse(static_cast<int>(argv.size()), argv.data());
    return c;
}

} // namespace

TEST(CommandLine, ArgumentVectors)
{
    struct Case {
        std::vector<std::string> args;
        Options want;
    };
    // A name is split at its first '=' if it starts with a letter, underscore or dash and holds no
    // dot: "k=v=w" gives k the value "v=w", while "1x=2" stays whole. Bare words get "1"; a dashed
    // word takes the next plain argument.
    const Case cases[] = {
        {{"prog"}, {}},
        {{"prog", "a=1", "b", "a=2"}, {{"a", {"1", "2"}}, {"b", {"1"}}}},
        {{"prog", "-o", "out.txt"}, {{"-o", {"out.txt"}}}},
        {{"prog", "--size=10"}, {{"--size", {"10"}}}},
        {{"prog", "-x"}, {{"-x", {""}}}},
        {{"prog", "1x=2"}, {{"1x=2", {"1"}}}},
        {{"prog", "a.b=c"}, {{"a.b=c", {"1"}}}},
        {{"prog", "-a.b=c", "v"}, {{"-a.b=c", {"v"}}}},
        {{"prog", "k=v=w", "e="}, {{"k", {"v=w"}}, {"e", {""}}}},
        {{"prog", "-1=2", "_u-2=x"}, {{"-1", {"2"}}, {"_u-2", {"x"}}}},
        {{"prog", "-o", ""}, {{"-o", {""}}}},
        // a dashed option followed by another option keeps the empty value
        {{"prog", "-a", "-b", "v"}, {{"-a", {""}}, {"-b", {"v"}}}},
        {{"prog", "-a", "k=v"}, {{"-a", {""}}, {"k", {"v"}}}},
        {{"prog", "-n", "1", "-n", "2"}, {{"-n", {"1", "2"}}}},
    };
    for (const auto& c : cases) {
        const XCommandLine cl = parse(c.args);
        EXPECT_EQ(cl.programName, "prog");
        EXPECT_EQ(cl.options, c.want) << testing::PrintToString(c.args);
    }
}

TEST(CommandLine, QueriesAndText)
{
    const XCommandLine cl = parse({"prog", "b=x", "a=1", "-o", "f", "b=y"});
    // The first member of the pair is true when the option is missing. For the repeated b, get
    // returns the earliest value, x.
    EXPECT_EQ(cl.get("b"), std::make_pair(false, XString("x")));
    EXPECT_EQ(cl.get("missing"), std::make_pair(true, XString()));
    EXPECT_TRUE(cl.has("-o"));
    EXPECT_FALSE(cl.has("o"));
    // Options print in the map's key order, and '-' sorts before letters.
    EXPECT_EQ(cl.toString(), "-o = f\na = 1\nb = [\"x\", \"y\"]");
    EXPECT_EQ(parse({"prog"}).toString(), "");

    XCommandLine empty;
    // This call proves that something is thrown; the try block below would pass silently if
    // nothing were.
    EXPECT_THROW(empty.parse(0, nullptr), std::runtime_error);
    try {
        empty.parse(0, nullptr);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Less than one parameter");
    }
}
