/*
 * Checks the INI reader and writer against each other and against fixed texts. The reader turns
 * text into a tree whose top level holds plain entries and sections, taking section names and keys
 * as paths, so a dot or an index nests. The writer accepts only what the reader would give back
 * unchanged, and raises an error for the rest. Small helpers turn either side's error into a
 * string, so that tables of cases can compare it. The last tests feed in random trees, which must
 * survive the round trip, and random bytes, which must end in a tree or an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "random_text.h"
#include "XException.h"
#include "XIniDecoder.h"

using xstd::XIniDecoder;
using xstd::XKVNode;
using xstd::XKVNodeType;
using xstd::XString;

namespace {

// Decodes into a fresh node, because the reader adds to what a node already holds.
XKVNode readIni(const std::string& text)
{
    XKVNode n;
    XIniDecoder::decode(n, XString(text));
    return n;
}

// The message of the reader's runtime error, or an empty string when the text was read. An
// exception of another kind passes through and fails the test.
std::string errorOf(const std::string& text)
{
    try {
        readIni(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The same for the writer: an empty string means that the tree could be written.
std::string iniErrorOf(const XKVNode& n, uint64_t indent = 0)
{
    try {
        n.toIni(indent);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(Ini, SectionsValuesAndComments)
{
    // The value of b ends before the comment sign and loses the blank in front of it. The line
    // holding only a comment adds no entry, which the two sizes confirm.
    XKVNode n = readIni("a = 1\n[s]\nb = x ; note\n# c\n");
    EXPECT_EQ(n["a"].type(), XKVNodeType::String);
    EXPECT_EQ(n["a"].toString(), "1");
    ASSERT_EQ(n["s"].type(), XKVNodeType::Object);
    EXPECT_EQ(n["s.b"].toString(), "x");
    EXPECT_EQ(n.size(), 2u);
    EXPECT_EQ(n["s"].size(), 1u);
}

TEST(Ini, ValueAndKeyForms)
{
    struct Case
    {
        const char* text;
        const char* path;
        const char* value;
    };
    // Quotes mean something around a key but nothing in a value: "x;y" in quotes is still cut at
    // the semicolon and keeps its opening quote. A comment sign needs no blank before it.
    const Case cases[] = {
        {"k =", "k", ""},
        {"k = a = b", "k", "a = b"},
        {"k = \"x;y\"", "k", "\"x"},
        {"k=v#c", "k", "v"},
        {"1abc = v", "abc", "v"},          // the digit is skipped punctuation
        {"'a b' = q", "a b", "q"},         // quoted key
        {"'p.q' = 1", "p.q", "1"},         // quoted key with a dot nests
        {"[s] k = v", "s.k", "v"},          // header and entry on one line
        {"k\n=\nz = 1", "k", ""},          // the value starts right after '='
        {"k = \xE4\xB8\xAD\xE6\x96\x87 ", "k", "\xE4\xB8\xAD\xE6\x96\x87"}, // UTF-8 stays whole
        {"[ a b ]\nk = v", " a b .k", nullptr}, // blanks before ']' stay in the name
    };
    for (const Case& c : cases) {
        XKVNode n = readIni(c.text);
        // A null value marks the case that is checked by its section name alone: the blank after
        // the opening bracket is dropped, the one before the closing bracket is part of the name.
        if (!c.value) {
            EXPECT_TRUE(n.containsKey("a b ")) << c.text;
            continue;
        }
        EXPECT_EQ(n[c.path].toString(), c.value) << c.text;
    }
}

TEST(Ini, SectionsMergeAndKeysRepeat)
{
    // The second [s] goes on filling the first one, and the later a replaces the earlier, so s
    // ends with two entries rather than three.
    XKVNode n = readIni("[s]\na = 1\n[t]\nx = 0\n[s]\nb = 2\na = 3\n");
    EXPECT_EQ(n["s"].size(), 2u);
    EXPECT_EQ(n["s.a"].toString(), "3");
    EXPECT_EQ(n["s.b"].toString(), "2");

    // Reading is wider than writing: a dotted section name gives a tree of three levels, which the
    // writer then refuses.
    XKVNode nested = readIni("[a.b]\nk = v");
    EXPECT_EQ(nested["a.b.k"].toString(), "v");
    EXPECT_EQ(iniErrorOf(nested), "Ini profile does not support multi-level grouping");

    XKVNode comments = readIni("a = 1\n; one\n  ; two\nb = 2");
    EXPECT_EQ(comments["a"].toString(), "1");
    EXPECT_EQ(comments["b"].toString(), "2");
    EXPECT_EQ(comments.size(), 2u);

    // Decoding into a node that has entries keeps them beside the new ones.
    XKVNode kept;
    kept["old"] = "o";
    XIniDecoder::decode(kept, "new = n");
    EXPECT_EQ(kept.size(), 2u);
}

TEST(Ini, ReaderErrorsWithPositions)
{
    // A bad key is reported only after its value was read: 'k[-2]' = 1 has 11 characters and the
    // error stands at column 11. A bad section name is reported at the name's last character,
    // column 6 in [s[-1]]. Where the text ends after a line break, the row is the next one and the
    // column 0.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "Section name must be specified: row: 1, col: 1"},
        {"[abc", "Missing right bracket ']': row: 1, col: 4"},
        {"x = 1\n[abc\nk = v", "Missing right bracket ']': row: 2, col: 4"},
        {"k v", "An equal sign is required here: row: 1, col: 3"},
        {"[s]\nkey\n", "An equal sign is required here: row: 3, col: 0"},
        {"'k[4000000000]' = 1", "Array index in the key is larger than 1000000: row: 1, col: 19"},
        {"[x[4000000000]]\nk = 1", "Array index in the key is larger than 1000000: row: 1, col: 14"},
        // Names that lead to no entry would leave a null no text was read into.
        {"[s[-1]]", "The name is no path to an entry: row: 1, col: 6"},
        {"'k[-2]' = 1", "The name is no path to an entry: row: 1, col: 11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.first), c.second) << c.first;

    // The name has 301 segments, each one a level. Searching backwards from position 0 can match
    // only at the start, so the test compares the beginning of the message and leaves its position
    // open.
    std::string deep = "[a";
    for (int i = 0; i < 300; ++i)
        deep += ".a";
    deep += "]\nk = v";
    EXPECT_EQ(errorOf(deep).rfind("INI nesting is deeper than 256 levels", 0), 0u);
}

// As in JSON, indexes in section names and keys add Array elements only
// within 4096 plus two per byte of the whole text.
TEST(Ini, IndexKeysAreHeldToTheTextsSize)
{
    // A single comment line that makes no entry but counts as text. With the key's line the text
    // has 20015 bytes, which allows 4096 + 2 * 20015 = 44126 elements: index 20000 fits and 50000
    // does not.
    const std::string padding(20000, ';');
    // An index costs all the elements up to it. 'k[4000]' = 1 has 13 bytes and may add 4122
    // elements; it needs 4001. Two arrays of 2001 elements fit, a third does not. Writing to
    // k[3000] again, or to k[10] below it, adds nothing.
    const std::pair<std::string, bool> cases[] = {
        {"'k[4000]' = 1", true},
        {"'k[5000]' = 1", false},
        {"[s[2000]]\n'k[2000]' = 1", true},
        {"[s[2000]]\n'k[2000]' = 1\n[t[2000]]\n", false},
        {"'k[3000]' = 1\n'k[3000]' = 2\n'k[10]' = 3", true},
        {padding + "\n'k[20000]' = 1", true},
        {padding + "\n'k[50000]' = 1", false},
    };
    for (const auto& c : cases) {
        const std::string err = errorOf(c.first);
        if (c.second)
            EXPECT_EQ(err, "") << c.first.substr(0, 40);
        else
            EXPECT_EQ(err.rfind("Array indexes in the keys add more elements than the text's size allows: row: ", 0), 0u)
                << c.first.substr(0, 40) << ": " << err;
    }
}

// Many index keys build their Array one element at a time, each element
// linked to its holder.
TEST(Ini, ManyIndexKeysBuildOneLinkedArray)
{
    const int n = 50000;
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "[pages[" + std::to_string(i) + "]]\nname = p" + std::to_string(i) + "\n";
    XKVNode root;
    XIniDecoder::decode(root, XString(text));
    // This has to be a reference: parent() is compared by address below, and a copy would have
    // another one.
    const XKVNode& pages = root["pages"];
    ASSERT_EQ(pages.size(), uint64_t(n));
    for (int i = 0; i < n; ++i) {
        // Assertions that end the test are used here so that one broken link does not give 50000
        // reports.
        ASSERT_EQ(pages.at(i).parent(), &pages) << i;
        ASSERT_EQ(pages.at(i)["name"].toString(), "p" + std::to_string(i));
    }
}

TEST(Ini, StrayBytesAreSkippedAndTheReaderEnds)
{
    // Texts with a NUL are built with their length, since a string made from the bare literal
    // would end at the first NUL. A wrong length would cut the text or read past the literal.
    const std::string texts[] = {
        std::string("a = 1\n\0\nb = 2", 13),
        std::string("\0\0\0", 3),
        std::string("[s]\n\0 k = v\n\0", 13),
        "\x80\xFF\xC3 = ?\nb = 2",
        "!@$%^&*()\nb = 2",
        std::string("; c\n\0k = v", 10), // a NUL right after a comment line
        std::string("[s]\n# c\n\0", 9),
    };
    for (const std::string& t : texts) {
        XKVNode n = readIni(t); // must return
        // Even a text of nothing but NULs gives an Object, not a null.
        EXPECT_EQ(n.type(), XKVNodeType::Object);
    }
    // Skipping must not swallow what follows: the entry after the stray bytes is still read, on
    // the next line or right behind the NUL.
    EXPECT_EQ(readIni(texts[0])["b"].toString(), "2");
    EXPECT_EQ(readIni(texts[2])["s.k"].toString(), "v");
    EXPECT_EQ(readIni(texts[4])["b"].toString(), "2");
    EXPECT_EQ(readIni(texts[5])["k"].toString(), "v");

    // A value stops at a NUL byte only because its line does not: the NUL
    // stays in the text, the reader still finishes.
    XKVNode withNul = readIni(std::string("k = a\0b\nz = 1", 13));
    EXPECT_EQ(withNul["z"].toString(), "1");
}

TEST(Ini, Writer)
{
    XKVNode n;
    n["x"] = "1";
    n["s.k"] = "v";
    // The indent applies to entries inside a section only. Lines are joined by line breaks, with
    // none after the last.
    EXPECT_EQ(n.toIni(2), "x = 1\n[s]\n  k = v");  // entries outside sections first

    XKVNode single;
    single["a"] = "1";
    EXPECT_EQ(single.toIni(0), "a = 1");
    EXPECT_EQ(XKVNode().toIni(0), "");

    // The root must be a container of entries; a bare number or the none node has no key to be
    // written under.
    XKVNode scalar(XKVNodeType::Int, nullptr);
    EXPECT_EQ(iniErrorOf(scalar), "INI file configuration entry must be a value of key = value");
    EXPECT_EQ(iniErrorOf(XKVNode::none()), "INI file configuration entry must be a value of key = value");
    XKVNode arr;
    arr["list[0]"] = 1;
    EXPECT_EQ(iniErrorOf(arr), "Ini profile does not support array");
    XKVNode deep;
    // The section check comes before the array check here: an array inside a section is reported
    // as a level too many, while one at the top is reported as an array.
    deep["s.t[0]"] = 1;
    EXPECT_EQ(iniErrorOf(deep), "Ini profile does not support multi-level grouping");
}

TEST(Ini, RoundTrip)
{
    XKVNode n;
    n["geometry"] = "01d9d0cb00030000";
    n["label"] = "\xE8\xAE\xA1\xE7\xAE\x97 sheet";
    n["count"] = int64_t(42);
    n["main.splitterSize1"] = "120";
    n["main.splitterSize2"] = 2.5;
    n["other.flag"] = true;
    // The kinds are not compared, because 42, 2.5 and true all come back as strings, true as "1".
    // Writing the tree just read must give the same text again, though.
    for (uint64_t indent : {0u, 4u}) {
        std::string text = n.toIni(indent);
        XKVNode back = readIni(text);
        // Values come back as text; the top-level keys that sort before the
        // first section stay at the top.
        EXPECT_EQ(back.keys(), n.keys()) << text;
        EXPECT_EQ(back["count"].toString(), "42");
        EXPECT_EQ(back["geometry"].toString(), "01d9d0cb00030000");
        EXPECT_EQ(back["label"].toString(), n["label"].toString());
        EXPECT_EQ(back["main.splitterSize1"].toString(), "120");
        EXPECT_EQ(back["main.splitterSize2"].toString(), "2.5");
        EXPECT_EQ(back["other.flag"].toString(), "1");
        EXPECT_EQ(back.toIni(indent), text);
    }

    // A top-level key sorting after a section name still reads back at the
    // top: it is written before the first section.
    XKVNode late;
    // In sorted order z would follow the section a, and its line would then be read as an entry of
    // [a].
    late["a.k"] = "1";
    late["z"] = "2";
    XKVNode back = readIni(late.toIni(0));
    EXPECT_EQ(back["z"].toString(), "2");
    EXPECT_FALSE(back["a"].containsKey("z"));
    EXPECT_EQ(back["a.k"].toString(), "1");
}

TEST(Ini, KeysNeedingQuotesAndTextsThatCannotComeBack)
{
    XKVNode n;
    // set takes the key as it stands, where the index operator would read it as a path. That makes
    // it the way to build keys with dots, brackets or no characters at all in the cases below.
    n.set("a b", XKVNode(XKVNodeType::Null, nullptr)) = "1";
    n.set("k=v", XKVNode(XKVNodeType::Null, nullptr)) = "2";
    n.set("#not a comment", XKVNode(XKVNodeType::Null, nullptr)) = "3";
    n["plain_1"] = "4";
    const std::string text = n.toIni(0);
    EXPECT_NE(text.find("\"a b\" = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("plain_1 = 4"), std::string::npos) << text;
    const XKVNode back = readIni(text);
    EXPECT_EQ(back.keys(), n.keys()) << text;
    // What the reader would take otherwise is refused, never written so.
    const struct
    {
        const char* key;
        const char* value;
    } refused[] = {{"a.b", "1"}, {"x[0]", "1"}, {"", "1"}, {"k", "a;b"}, {"k", "a#b"},
                   {"k", "two\nlines"}, {"k", " lead"}, {"k", "trail\t"}};
    // A null would come back as the empty text.
    XKVNode null;
    null.set("k", XKVNode(XKVNodeType::Null, nullptr));
    EXPECT_NE(iniErrorOf(null), "");
    // Each of these would change on reading: a dot or an index in a key nests, a semicolon or hash
    // cuts the value, a line break ends it, and blanks at its ends are trimmed.
    for (const auto& r : refused) {
        XKVNode bad;
        bad.set(r.key, XKVNode(XKVNodeType::Null, nullptr)) = r.value;
        EXPECT_NE(iniErrorOf(bad), "") << '"' << r.key << "\" = \"" << r.value << '"';
    }
    // Section names get less room than keys: "#not a comment" was accepted above as a quoted key,
    // while "#s" is refused as a section.
    for (const char* section : {"", " s", ";s", "#s", "a]b", "a\nb"}) {
        XKVNode bad;
        bad.set(section, XKVNode(XKVNodeType::Object, nullptr)).set("k", XKVNode(XKVNodeType::Null, nullptr)) = "v";
        EXPECT_NE(iniErrorOf(bad), "") << '"' << section << '"';
    }
}

TEST(Ini, RandomTreesReadBackAsWritten)
{
    // Entries outside sections and sections of entries, with keys of any
    // bytes a path holds, section names and values of the bytes that come
    // back raw; whatever the writer writes reads back as the same tree.
    static const char keyAlphabet[] = "ab_Z09 =]];#'\"\\\n\t\x01\x80\xE4\xB8\xAD";
    // Bytes that end a value or start a comment are left out, as the writer refuses them in
    // values; the key alphabet has them because keys can be quoted. Keys in turn go without the
    // dot and the opening bracket, which would make them paths.
    static const char textAlphabet[] = "ab_Z09 =[\"'\\\t\x01\x80\xE4\xB8\xAD.";
    std::mt19937 rng(4711);
    auto word = [&rng](const char* alphabet, size_t size, int maxLength) {
        std::string w;
        for (int k = 1 + static_cast<int>(rng() % maxLength); k > 0; --k)
            w += alphabet[rng() % size];
        return w;
    };
    auto value = [&]() {
        std::string v = rng() % 4 == 0 ? std::string() : word(textAlphabet, sizeof textAlphabet - 1, 6);
        // Trims what the reader would trim, so that the writer accepts the value. The cast keeps
        // bytes from 0x80 up from counting as negative, and so as blanks, where char is signed.
        while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32)
            v.pop_back();
        while (!v.empty() && static_cast<unsigned char>(v.front()) <= 32)
            v.erase(0, 1);
        return v;
    };
    for (int round = 0; round < 400; ++round) {
        XKVNode tree;
        for (int i = static_cast<int>(rng() % 5); i > 0; --i) {
            const std::string key = word(keyAlphabet, sizeof keyAlphabet - 1, 4);
            if (rng() % 3 != 0) {
                tree.set(key, XKVNode(XKVNodeType::Null, nullptr)) = value();
                continue;
            }
            std::string name = word(textAlphabet, sizeof textAlphabet - 1, 5);
            // A section name is read as a path, so its dots and opening brackets must go. A blank
            // in front would be lost on reading and is replaced too; one at the end is kept by the
            // reader and may stay.
            std::replace(name.begin(), name.end(), '.', '_');
            std::replace(name.begin(), name.end(), '[', '_');
            if (static_cast<unsigned char>(name[0]) <= 32)
                name[0] = 's';
            // The loop below may add nothing, so sections without entries are covered as well.
            XKVNode& section = tree.set(name, XKVNode(XKVNodeType::Object, nullptr));
            for (int j = static_cast<int>(rng() % 4); j > 0; --j)
                section.set(word(keyAlphabet, sizeof keyAlphabet - 1, 4), XKVNode(XKVNodeType::Null, nullptr)) =
                    value();
        }
        const uint64_t indent = round % 2 == 0 ? 0 : 2;
        const std::string text = tree.toIni(indent);
        XKVNode back;
        try {
            XIniDecoder::decode(back, XString(text));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << " reading " << text;
            continue;
        }
        ASSERT_EQ(back.keys(), tree.keys()) << text;
        for (const XString& k : tree.keys()) {
            // Looks the key up in the Object itself, without reading it as a path. The key lists
            // were found equal just before, so both lookups succeed.
            const XKVNode& want = tree.object()->at(k);
            const XKVNode& got = back.object()->at(k);
            ASSERT_EQ(got.type(), want.type()) << text;
            if (want.isObject()) {
                ASSERT_EQ(got.keys(), want.keys()) << text;
                for (const XString& e : want.keys())
                    EXPECT_EQ(got.object()->at(e).toString(), want.object()->at(e).toString()) << text;
            } else {
                EXPECT_EQ(got.toString(), want.toString()) << text;
            }
        }
    }
}

} // namespace

namespace {

TEST(Ini, ArbitraryBytesEndInATreeOrAnError)
{
    // The terminating NUL of the literal is one of the bytes.
    const char bytes[] = "[]=;#'\"\\ \n\t.ab_19\x80\xC3";
    const std::string alphabet(bytes, sizeof bytes);
    randomtext::forEach(54321, alphabet, 3000, 24, [](const std::string& text) {
        // A new node for each text, or entries of earlier texts would still be in it.
        XKVNode node;
        if (randomtext::readsOrFailsWithPosition(text, [&](const std::string& t) { XIniDecoder::decode(node, XString(t)); })) {
            EXPECT_EQ(node.type(), XKVNodeType::Object) << text;  // a tree of sections and keys
        }
    });
}

} // namespace
