/*
 * Checks the JSON reader and writer: the loose dialect that is read, the exact layout that is
 * written, and the errors with their positions. Keys are read as paths, so one key can build
 * several levels or a long Array, and several tests pin the limits on depth, index and added
 * elements that keep a short text from building a huge tree. Most round trips go through sameTree,
 * which compares kinds as well as values. The closing tests use random trees and random bytes with
 * fixed seeds, so that a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "random_text.h"
#include "XException.h"
#include "XJsonDecoder.h"

using xstd::XJson;
using xstd::XJsonDecoder;
using xstd::XKVNode;
using xstd::XKVNodeType;
using xstd::XString;

namespace {

// Decodes into a fresh node; the reader merges into an Object that is passed to it.
XKVNode parse(const std::string& text)
{
    XKVNode n;
    XJsonDecoder::decode(n, text);
    return n;
}

// The text of the runtime error that decoding raises; "" when none.
std::string errorOf(const std::string& text)
{
    try {
        parse(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Deep equality of kind and value (attributes are not part of the text form).
::testing::AssertionResult sameTree(const XKVNode& a, const XKVNode& b, const std::string& at = "")
{
    // Kinds are compared first, because everything after this switches on the kind of a alone and
    // reads b in the same way.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << "kind differs at '" << at << "'";
    switch (a.type()) {
    case XKVNodeType::Array:
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "size differs at '" << at << "'";
        for (uint64_t i = 0; i < a.size(); ++i) {
            // The path grows with each level, so a failure deep in the tree names the place, such
            // as ".list[1].k".
            auto r = sameTree(a.at(static_cast<int64_t>(i)), b.at(static_cast<int64_t>(i)), at + "[" + std::to_string(i) + "]");
            if (!r)
                return r;
        }
        return ::testing::AssertionSuccess();
    case XKVNodeType::Object:
        // Comparing the key lists first guarantees that each lookup in b below finds its key.
        if (a.keys() != b.keys())
            return ::testing::AssertionFailure() << "keys differ at '" << at << "'";
        for (const XString& k : a.keys()) {
            auto r = sameTree(a.object()->at(k), b.object()->at(k), at + "." + k);
            if (!r)
                return r;
        }
        return ::testing::AssertionSuccess();
    case XKVNodeType::Float:
        // Exact comparison is intended: a number that is written and read must give the very same
        // double.
        if (a.toDouble() == b.toDouble())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "value differs at '" << at << "'";
    default:
        // Null, Bool, Int and String end here. Since the kinds are known to be equal, equal text
        // means equal value.
        if (a.toString() == b.toString())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "value differs at '" << at << "': " << a.toString() << " / " << b.toString();
    }
}

TEST(Json, WriterLayout)
{
    XKVNode n;
    n["a"] = 1;
    n["b[0]"] = true;
    n["b[1]"] = false;
    EXPECT_EQ(n.toJson(0, 0), "{a: 1, b: [true, false]}");
    // With an indent the blank after each comma stays, now in front of the line break. An indent
    // of 0 keeps the whole text on one line.
    EXPECT_EQ(n.toJson(0, 4), "{\n    a: 1, \n    b: [\n        true, \n        false\n    ]\n}");

    XKVNode empty(XKVNodeType::Array, nullptr);
    EXPECT_EQ(empty.toJson(0, 0), "[]");
    EXPECT_EQ(empty.toJson(0, 4), "[\n]");
    // The first argument is the level at which the value stands: at level 1 with an indent of 4,
    // the closing bracket is moved in by four blanks.
    EXPECT_EQ(empty.toJson(1, 4), "[\n    ]");

    XKVNode s(XKVNodeType::Null, nullptr);
    EXPECT_EQ(s.toJson(), "null");
    // Assigning changes the kind of the node, so the one node serves for a string, an integer and
    // a float in turn.
    s = "a\tb\"c";
    EXPECT_EQ(s.toJson(), "\"a\\tb\\\"c\"");
    s = int64_t(-7);
    EXPECT_EQ(s.toJson(), "-7");
    s = 2.5;
    EXPECT_EQ(s.toJson(), "2.5");
}

TEST(Json, ReadsTheDialect)
{
    XKVNode a = parse("{name: 'x', n: 1,}");
    EXPECT_EQ(a["name"].toString(), "x");
    EXPECT_EQ(a["n"].toInt64(), 1);

    // 'x[2]' fills up the two elements before it, which gives a size of 3. A value under an empty
    // key has no place to go and is dropped without an error.
    XKVNode paths = parse("{'a.b': 1, 'x[2]': 'v', '': 3}");
    EXPECT_EQ(paths["a.b"].toInt64(), 1);
    EXPECT_EQ(paths["x"].size(), 3u);
    EXPECT_EQ(paths["x[2]"].toString(), "v");
    EXPECT_FALSE(paths.containsKey(""));

    // What a repeated key does depends on the value: a plain value replaces the earlier one,
    // Objects are merged and Arrays are joined.
    EXPECT_EQ(parse("{a: 1, a: 2}")["a"].toInt64(), 2);
    XKVNode merged = parse("{a: {x: 1}, a: {y: 2}}");
    EXPECT_EQ(merged["a.x"].toInt64(), 1);
    EXPECT_EQ(merged["a.y"].toInt64(), 2);
    XKVNode appended = parse("{a: [1], a: [2]}");
    EXPECT_EQ(appended["a"].size(), 2u);
    // A path cannot go through a plain value: a stays 1 and the second entry is dropped.
    EXPECT_EQ(parse("{a: 1, 'a.b': 2}")["a"].toInt64(), 1);
    // Neighbouring strings in single quotes are joined. With different quotes the same thing is an
    // error, as a case further down shows.
    EXPECT_EQ(parse("{a: 'x' 'y'}")["a"].toString(), "xy");
    EXPECT_EQ(parse("{a: '\"q\"'}")["a"].toString(), "\"q\"");

    // The spelling decides the kind, not the value: 1e5 is a whole number and still a Float, while
    // the hexadecimal form gives an Int.
    XKVNode nums = parse("{a: 0x1F, b: -2, c: 1.5, d: 1e5, e: 1e-05, f: -2.5e+3, g: 1e+15}");
    EXPECT_EQ(nums["a"].type(), XKVNodeType::Int);
    EXPECT_EQ(nums["a"].toInt64(), 31);
    EXPECT_EQ(nums["b"].toInt64(), -2);
    EXPECT_EQ(nums["c"].type(), XKVNodeType::Float);
    EXPECT_EQ(nums["c"].toDouble(), 1.5);
    EXPECT_EQ(nums["d"].type(), XKVNodeType::Float);
    EXPECT_EQ(nums["d"].toDouble(), 1e5);
    EXPECT_EQ(nums["e"].toDouble(), 1e-05);
    EXPECT_EQ(nums["f"].toDouble(), -2.5e3);
    EXPECT_EQ(nums["g"].toDouble(), 1e15);

    XKVNode lit = parse("[null, true, false, 'a', [], {}]");
    ASSERT_EQ(lit.type(), XKVNodeType::Array);
    ASSERT_EQ(lit.size(), 6u);
    EXPECT_TRUE(lit.at(0).isNull());
    EXPECT_TRUE(lit.at(1).toBool());
    EXPECT_EQ(lit.at(2).type(), XKVNodeType::Bool);
    EXPECT_EQ(lit.at(4).type(), XKVNodeType::Array);
    EXPECT_EQ(lit.at(5).type(), XKVNodeType::Object);
}

TEST(Json, TopValuesAndEarlyEnds)
{
    EXPECT_EQ(parse("5").type(), XKVNodeType::Int);
    EXPECT_EQ(parse("5").toInt64(), 5);
    EXPECT_EQ(parse("'x'").toString(), "x");
    EXPECT_TRUE(parse("null").isNull());
    // Once the first Object or Array is closed, the reader stops and ignores the rest. After a
    // single value such as 5, more text is an error.
    EXPECT_EQ(parse("{} x").size(), 0u);
    XKVNode first = parse("[1] [2]");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.at(0).toInt64(), 1);
    // A text that ends right after an opening brace or a comma is taken as it is. With a blank
    // behind it, the same text is an error in the cases of the next test.
    EXPECT_EQ(parse("{").type(), XKVNodeType::Object);
    XKVNode open = parse("[1,");
    ASSERT_EQ(open.size(), 1u);

    XKVNode n;
    n["a"] = 1;
    // An Object read into an Object adds to it, whereas an Array or a plain value replaces
    // whatever the node held.
    XJsonDecoder::decode(n, "{b: 2}");
    EXPECT_EQ(n["a"].toInt64(), 1);
    EXPECT_EQ(n["b"].toInt64(), 2);
    XJsonDecoder::decode(n, "[1]");
    EXPECT_EQ(n.type(), XKVNodeType::Array);
    EXPECT_EQ(n.size(), 1u);
    XJsonDecoder::decode(n, "7");
    EXPECT_EQ(n.type(), XKVNodeType::Int);
}

TEST(Json, ReaderErrorsWithPositions)
{
    // Columns count from 1 and point at the last character of the piece that was refused: True in
    // {a: True} takes columns 5 to 8 and is reported at 8. An empty text has column 0. Literals
    // are matched by case, so True and Nan are unknown values.
    const std::pair<const char*, const char*> cases[] = {
        {"", "JSON can only be one of single value, array or object: row: 1, col: 0"},
        {"5 6", "JSON can only be one of single value, array or object: row: 1, col: 3"},
        {"foo", "JSON can only be one of single value, array or object: row: 1, col: 3"},
        {"12i", "JSON can only be one of single value, array or object: row: 1, col: 3"},
        {"{a: True}", "There's an unknown value(True) here: row: 1, col: 8"},
        {"{a: 12i}", "There's an unknown value(12i) here: row: 1, col: 7"},
        {"{1a: 2}", "Missing field name: row: 1, col: 2"},
        {"{a 1}", "This is supposed to be a colon: : row: 1, col: 4"},
        {"[1 2]", "Data can only be separated by commas: row: 1, col: 4"},
        {"{ ", "Missing field name: row: 1, col: 2"},
        {"[1, ", "There's an unknown value() here: row: 1, col: 4"},
        {"{a: 1", "Data can only be separated by commas: row: 1, col: 5"},
        {"{a: 'x' \"y\"}", "Data can only be separated by commas: row: 1, col: 11"},
        {"{\n  a: 1,\n  b: ?\n}", "There's an unknown value(?) here: row: 3, col: 6"},
        {"{a: Nan}", "There's an unknown value(Nan) here: row: 1, col: 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.first), c.second) << c.first;
}

TEST(Json, TokenizerErrorsArriveAsReports)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{a: 'x}", "Closing quote not found for string"},
        {"{a: +1}", "Here could be a number"},
        {"[-]", "Here could be a number"},
    };
    for (const auto& c : cases) {
        // These errors arise while the text is split into pieces, and arrive as a list of items in
        // place of a message with row and column. Any other kind of exception leaves this block
        // and fails the test.
        try {
            parse(c.first);
            ADD_FAILURE() << c.first;
        } catch (const xstd::XExceptionItems& e) {
            ASSERT_FALSE(e.items().empty());
            EXPECT_EQ(e.items()[0].mess(), c.second) << c.first;
            EXPECT_EQ(e.items()[0].type(), "stringDecoder");
        }
    }
}

TEST(Json, DeepNestingIsRefused)
{
    // Exactly 256 levels are allowed; 257 are refused further down.
    std::string ok = std::string(256, '[') + std::string(256, ']');
    EXPECT_NO_THROW(parse(ok));

    // None of these brackets is closed, so the limit has to stop the reader on the way in. The
    // column is left out of the comparison because it differs between the two openings.
    for (const char* open : {"[", "{a: "}) {
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += open;
        std::string err = errorOf(deep);
        EXPECT_EQ(err.rfind("JSON nesting is deeper than 256 levels: row: 1, col: ", 0), 0u) << err;
    }
    EXPECT_NE(errorOf(std::string(257, '[') + std::string(257, ']')), "");

    // Path keys nest too: each segment is a level.
    std::string key = "a";
    for (int i = 0; i < 300; ++i)
        key += ".a";
    EXPECT_EQ(errorOf("{'" + key + "': 1}").rfind("JSON nesting is deeper than 256 levels", 0), 0u);
    // Levels from keys and from braces add up: 200 Objects with a key of two segments each come to
    // 400 levels.
    std::string nested;
    for (int i = 0; i < 200; ++i)
        nested += "{'a.a': ";
    EXPECT_EQ(errorOf(nested).rfind("JSON nesting is deeper than 256 levels", 0), 0u);
    EXPECT_EQ(parse("{'" + std::string("a.a.a.a") + "': 1}")["a.a.a.a"].toInt64(), 1);
}

TEST(Json, HugeIndexKeysAreRefused)
{
    std::string err = errorOf("{'x[4000000000]': 1}");
    // The index is checked after the value was read: column 19 is the 1 behind the colon.
    EXPECT_EQ(err, "Array index in the key is larger than 1000000: row: 1, col: 19");
    // This index has 20 digits and does not fit into 64 bits. It must be refused and not wrap
    // round to a small one.
    EXPECT_NE(errorOf("{'a.b[99999999999999999999]': {}}"), "");
    EXPECT_EQ(parse("{'x[3]': 1}")["x"].size(), 4u);
}

// Every node of the tree, the root included.
size_t nodeCount(const XKVNode& n)
{
    size_t count = 1;
    // The pointers are null for a node of another kind, so a plain value counts as just itself.
    if (const XKVNode::Array* a = n.array())
        for (const XKVNode& c : *a)
            count += nodeCount(c);
    if (const XKVNode::Object* o = n.object())
        for (const auto& c : *o)
            count += nodeCount(c.second);
    return count;
}

// Indexes in keys add Array elements only within a budget of 4096 plus two
// per byte of the text, counted over the whole text: a text of N bytes never
// builds more than a small multiple of N nodes. Elements that exist already
// cost nothing.
TEST(Json, IndexKeysAreHeldToTheTextsSize)
{
    // Ten keys of 16 bytes each. Every index is below the limit of 1000000 for a single key, yet
    // together they ask for ten million elements from about 160 bytes.
    std::string list = "{";
    for (int i = 0; list.size() < 160; ++i)
        list += "\"a" + std::to_string(i) + "[999999]\":1, ";
    list += "}";
    // Blanks count as text: with them the last accepted case has 20015 bytes and may add 4096 + 2
    // * 20015 = 44126 elements, enough for index 20000 but not for 50000.
    const std::string padding(20000, ' ');
    const struct
    {
        // An index of n costs n + 1 elements in an empty Array: 4095 uses up exactly the fixed
        // part of the budget. Along one path the costs add up, so 1001 + 1001 + 3001 = 5003 is
        // refused, and so are two Arrays of 4001 in separate Objects.
        std::string text;
        bool accepted;
    } cases[] = {
        {list, false},
        {"{'x[4095]': 1}", true},
        {"{'x[5000]': 1}", false},
        {"{'a[2000]': 1, 'b[2000]': 1}", true},
        {"{'a[2000]': 1, 'b[2000]': 1, 'c[2000]': 1}", false},
        {"{'a[2000]': 1, 'a[2000]': 2, 'a[7]': 3, 'a[1999]': 4}", true},
        {"{'s.t[1000].u[1000].v[1000]': 1}", true},
        {"{'s.t[1000].u[1000].v[3000]': 1}", false},
        {"{x: [{'y[4000]': 1}, {'y[4000]': 1}]}", false},
        {"{" + padding + "'x[20000]': 1}", true},
        {"{" + padding + "'x[50000]': 1}", false},
    };
    for (const auto& c : cases) {
        const std::string name = c.text.substr(0, 60);
        const std::string err = errorOf(c.text);
        if (!c.accepted) {
            EXPECT_EQ(err.rfind("Array indexes in the keys add more elements than the text's size allows: row: 1, col: ", 0),
                      0u)
                << name << ": " << err;
            continue;
        }
        ASSERT_EQ(err, "") << name;
        // Two of the three nodes per byte are the budget for indexes; the third leaves room for
        // the nodes that the text spells out itself.
        EXPECT_LE(nodeCount(parse(c.text)), 4096 + 3 * c.text.size()) << name;
    }
    EXPECT_EQ(parse("{'a[2000]': 1, 'a[2000]': 2, 'a[7]': 3}")["a[2000]"].toInt64(), 2);
}

// A list of many index keys, as a cache list of many pages may be written
// ("pages[i].pageName"), builds its Array one element at a time: every node
// is linked to its holder and holds its value. (Each key once adopted every
// element again: 320,000 keys took two minutes.)
TEST(Json, ManyIndexKeysBuildOneLinkedArray)
{
    const int n = 100000;
    std::string text = "{";
    for (int i = 0; i < n; ++i)
        text += "'pages[" + std::to_string(i) + "].pageName': 'p" + std::to_string(i) + "', 'pages[" +
                std::to_string(i) + "].size': " + std::to_string(i) + ", ";
    text += "}";
    const XKVNode root = parse(text);
    // References are needed here and for page below, because parent() is compared with their
    // addresses.
    const XKVNode& pages = root["pages"];
    ASSERT_TRUE(pages.isArray());
    ASSERT_EQ(pages.size(), uint64_t(n));
    EXPECT_EQ(pages.parent(), &root);
    for (int i = 0; i < n; ++i) {
        const XKVNode& page = pages.at(i);
        ASSERT_EQ(page.parent(), &pages) << i;
        ASSERT_EQ(page["pageName"].parent(), &page) << i;
        ASSERT_EQ(page["pageName"].toString(), "p" + std::to_string(i));
        ASSERT_EQ(page["size"].toInt64(), i);
    }
    // The path is put together by following the parent links upwards, so it also proves the chain
    // from a leaf to the root.
    EXPECT_EQ(pages.at(n - 1)["pageName"].path(), "pages[" + std::to_string(n - 1) + "].pageName");
}

TEST(Json, CacheListRoundTrip)
{
    XJson list;
    list["activeIndex"] = 1;
    // The names hold what needs care in a string: UTF-8, backslashes, double quotes and blanks, as
    // well as an empty text.
    const char* names[][3] = {
        {"sheet one", "page1.norik", "/home/u/a b.norik"},
        {"\xE8\xAE\xA1\xE7\xAE\x97", "page2.norik", "C:\\docs\\\"q\".norik"},
        {"", "page3.norik", ""},
    };
    for (int i = 0; i < 3; ++i) {
        XKVNode page;
        page["pageName"] = names[i][0];
        page["cacheFileName"] = names[i][1];
        page["fileName"] = names[i][2];
        page["splitteSize1"] = 120 + i;
        page["splitteSize2"] = int64_t(-1) * i;
        // The first append turns the new entry into an Array. The page is filled before it is
        // handed over.
        list["pages"].append(page);
    }
    std::string text = list.toJson(0, 4);
    XJson back;
    XJsonDecoder::decode(back, text);
    EXPECT_TRUE(sameTree(list, back)) << text;
    EXPECT_EQ(back["pages[1].pageName"].toString(), names[1][0]);
    EXPECT_EQ(back["pages[1].fileName"].toString(), names[1][2]);
}

TEST(Json, RoundTripOfEveryTextKind)
{
    XKVNode n;
    n["nul"].clear();
    n["yes"] = true;
    // Written as a subtraction because 9223372036854775808 alone does not fit into a long long,
    // even with a minus sign in front.
    n["big"] = int64_t(-9223372036854775807LL - 1);
    n["str"] = std::string("line\nfeed \x01 \\ 'q'", 17);
    n["flt"] = 2.5;
    n["tiny"] = 1e-05;
    // A whole number too, but sameTree demands that it come back as a Float, unlike the 2.0 at the
    // end of this test.
    n["huge"] = 1e+15;
    n["neg"] = -0.125;
    // Leaves list[0] without a value, so an element that was only filled up must survive the round
    // trip as well.
    n["list[1].k"] = "v";
    n["obj.inner"] = 0;
    for (uint64_t indent : {0u, 2u, 4u}) {
        XKVNode back = parse(n.toJson(0, indent));
        EXPECT_TRUE(sameTree(n, back)) << n.toJson(0, indent);
    }
    XKVNode whole(XKVNodeType::Float, nullptr);
    whole = 2.0;
    EXPECT_EQ(parse(whole.toJson()).type(), XKVNodeType::Int); // written "2"
}

TEST(Json, KeysThatAreNoPlainNameAreQuoted)
{
    XKVNode n;
    // set stores the key as it stands; the index operator would take it for a path.
    n.set("}", XKVNode(XKVNodeType::Null, nullptr)) = 3;
    EXPECT_EQ(n.toJson(), "{\"}\": 3}");
    XKVNode m;
    m.set("a b", XKVNode(XKVNodeType::Null, nullptr)) = 1;
    m.set("\xE4\xB8\xAD", XKVNode(XKVNodeType::Null, nullptr)) = "x";
    m.set("1st", XKVNode(XKVNodeType::Null, nullptr)) = true;
    m.set("q\"'\\\n", XKVNode(XKVNodeType::Null, nullptr)) = 2;
    m["plain_Name9"] = 4;
    const std::string text = m.toJson();
    EXPECT_NE(text.find("plain_Name9: 4"), std::string::npos) << "plain names stay bare: " << text;
    EXPECT_NE(text.find("\"a b\": 1"), std::string::npos) << text;
    for (uint64_t indent : {0u, 4u})
        EXPECT_TRUE(sameTree(m, parse(m.toJson(0, indent)))) << m.toJson(0, indent);
    EXPECT_TRUE(sameTree(n, parse(n.toJson())));
    // A key is read as a path: one that a path cannot spell is refused.
    for (const char* key : {"", "a.b", "x[1]"}) {
        XKVNode bad;
        // Storing such a key works. The refusal comes from the writer, since reading "a.b" back
        // would give two levels.
        bad.set(key, XKVNode(XKVNodeType::Null, nullptr)) = 1;
        EXPECT_THROW(bad.toJson(), std::runtime_error) << '"' << key << '"';
    }
}

TEST(Json, NumbersReadBackOrAreRefused)
{
    // Values at the edges of the format: the smallest and the largest finite double, the smallest
    // normal one, and fractions that need 17 digits to come back exactly.
    const double values[] = {0.1,
                             1.0 / 3,
                             -2.0 / 3,
                             123456789.12345679,
                             1e-300,
                             5e-324,
                             -2.2250738585072014e-308,
                             1.7976931348623157e308,
                             9007199254740993.0,
                             1e+15,
                             1e21,
                             -1e-05,
                             6.02214076e23};
    for (double v : values) {
        XKVNode n;
        n["v"] = v;
        const XKVNode back = parse(n.toJson());
        EXPECT_EQ(back["v"].toDouble(), v) << n.toJson();
    }
    // JSON has no infinities and no NaN: they are refused, never written
    // as a text that reads back as another value (or loses its sign).
    const struct
    {
        double v;
        const char* message;
    } refused[] = {{std::numeric_limits<double>::infinity(), "JSON cannot hold the number Inf"},
                   {-std::numeric_limits<double>::infinity(), "JSON cannot hold the number -Inf"},
                   {std::numeric_limits<double>::quiet_NaN(), "JSON cannot hold the number NaN"}};
    for (const auto& r : refused) {
        XKVNode n;
        // The number sits inside an Array, so the refusal must reach the caller from a nested
        // level.
        n["list[0]"] = r.v;
        try {
            n.toJson();
            ADD_FAILURE() << r.message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}

// A random tree of every kind the reader makes, with keys of any bytes a
// path can hold.
XKVNode randomTree(std::mt19937_64& rng, int depth)
{
    // The dot and the opening bracket are missing because they would make the key a path, which
    // the writer refuses. A closing bracket alone does no harm.
    static const char keyAlphabet[] = "}{ :,\"'\\\n\t]=;#aZ_09-+\x80\xE4\xB8\xAD\x01\x7F";
    static const std::string keyBytes(keyAlphabet, sizeof keyAlphabet - 1);
    XKVNode node;
    // The root takes kind 7 and so goes to the default branch, which sets entries. Of the nine
    // kinds, 7 and 8 both lead there, so Objects come up more often than other kinds.
    const int kind = depth == 0 ? 7 : static_cast<int>(rng() % 9);
    switch (kind) {
    case 0: node.clear(); break;
    case 1: node = rng() % 2 == 0; break;
    case 2: node = static_cast<int64_t>(rng()); break;
    case 3: {
        // Any finite double that is not a small whole number (those are
        // written as integers and come back as Int).
        double v;
        // Random bits can also form an infinity or a NaN, which cannot be written. The bits are
        // drawn again until the number is finite and is either a fraction or at least 1e16 in
        // size.
        do {
            uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v) || (std::trunc(v) == v && std::fabs(v) < 1e16));
        node = v;
        break;
    }
    case 4: case 5: {
        std::string text;
        // Up to five bytes of any value, including NUL and sequences that are not UTF-8.
        for (int i = static_cast<int>(rng() % 6); i > 0; --i)
            text += static_cast<char>(rng() % 256);
        node = text;
        break;
    }
    case 6:
        node.setType(XKVNodeType::Array);
        // Nodes at depth 3 get no children, which ends the recursion. An Array at that depth stays
        // empty.
        if (depth < 3)
            for (int i = static_cast<int>(rng() % 4); i > 0; --i)
                node.append(randomTree(rng, depth + 1));
        break;
    default:
        if (depth < 3)
            for (int i = static_cast<int>(rng() % 5); i > 0; --i) {
                std::string key;
                for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k)
                    key += keyBytes[rng() % keyBytes.size()];
                node.set(key, randomTree(rng, depth + 1));
            }
        break;
    }
    return node;
}

TEST(Json, RandomTreesReadBackAsWritten)
{
    std::mt19937_64 rng(20260);
    for (int round = 0; round < 400; ++round) {
        const XKVNode tree = randomTree(rng, 0);
        // Every third round is written with an indent, the others on one line.
        const uint64_t indent = round % 3 == 0 ? 4 : 0;
        const std::string text = tree.toJson(0, indent);
        XKVNode back;
        try {
            XJsonDecoder::decode(back, text);
        } catch (const std::exception& e) {
            // Reports the text that could not be read and goes on, so one bad tree does not hide
            // the rest.
            ADD_FAILURE() << e.what() << " reading " << text;
            continue;
        }
        EXPECT_TRUE(sameTree(tree, back)) << text;
    }
}

} // namespace

namespace {

// Arbitrary bytes either read, as a value whose written text reads back
// unchanged, or fail with an error that says where; the reader never hangs or touches
// memory outside the text (the sanitizer build checks the latter).
TEST(Json, ArbitraryBytesEndInAValueOrAnError)
{
    // The terminating NUL of the literal is one of the bytes.
    const char bytes[] = "{}[]:,'\"\\ \n\t.-+0123456789eEixabnulltrufs_\x80\xC3\xE4\xF0";
    const std::string alphabet(bytes, sizeof bytes);
    randomtext::forEach(12345, alphabet, 3000, 24, [](const std::string& text) {
        // A new node for each text: an Object left from an earlier one would be merged with the
        // next.
        XKVNode node;
        if (!randomtext::readsOrFailsWithPosition(text, [&](const std::string& t) { XJsonDecoder::decode(node, t); }))
            return;
        // What is read, the writer writes as a text that reads back to the
        // same text (a float of integer value, "1E3", comes back an integer).
        XKVNode back;
        // The comparison is between two written texts and not between trees, because a change from
        // Float to Int is allowed here and sameTree would reject it.
        const std::string written = node.toJson(0, 0);
        EXPECT_NO_THROW(XJsonDecoder::decode(back, written)) << written << " from " << text;
        EXPECT_EQ(back.toJson(0, 0), written) << "from " << text;
    });
}

} // namespace
