/*
 * Exercises the path parser and the key/value tree node through Google Test, so the expected
 * values act as a written record of the tree's behaviour. Two helpers serve the tests: one
 * flattens a parsed path into text, the other walks a tree and checks parent pointers. The node
 * tests build trees mostly by assigning through path lookups, then read them back through
 * conversions, navigation calls and iterators. Tests that copy, move, append or remove nodes
 * finish with the parent check, because those operations can leave a child pointing at a former
 * holder. Each test builds its own nodes, but the time test also changes the time zone of the
 * whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "XKVNode.h"
#include "XTime.h"

using xstd::XKVNode;
using xstd::XKVNodeType;
using xstd::XKVPath;
using xstd::XKVPathSegment;
using xstd::XKVPathSegmentType;
using xstd::XString;

namespace {

// Every child of every node names its holder as parent.
void expectLinked(const XKVNode& node)
{
    // A node that gives null for both array() and object() has no children, which ends the
    // recursion.
    if (const XKVNode::Array* a = node.array())
        for (const XKVNode& c : *a) {
            // Compares addresses, not contents: an equal copy of the holder would still fail here.
            EXPECT_EQ(c.parent(), &node);
            expectLinked(c);
        }
    if (const XKVNode::Object* o = node.object())
        for (const auto& kv : *o) {
            EXPECT_EQ(kv.second.parent(), &node) << kv.first;
            expectLinked(kv.second);
        }
}

// Turns a path into one comparable string, so "a[0]" gives "K:a I:0 " with a trailing space. An
// empty key shows as "K: ", which keeps it distinct from no segment at all.
std::string segments(const char* path)
{
    XKVPath p(path);
    std::string out;
    for (XKVPathSegment s = p.next(); s.type != XKVPathSegmentType::End; s = p.next())
        out += (s.type == XKVPathSegmentType::Key ? "K:" : "I:") + s.text + " ";
    return out;
}

TEST(KVPath, Segments)
{
    // Dots are the subtle part. "a..b" yields no empty key, but the third dot in "a...b" yields
    // one. A lone "." is one empty key while "" has no segments. A missing "]" still gives an
    // index, and a "]" without its "[" stays part of the key.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b[2].c", "K:a K:b I:2 K:c "},
        {"a[0]b", "K:a I:0 K:b "},
        {"a.[0].b", "K:a I:0 K:b "},
        {"a..b", "K:a K:b "},
        {"a...b", "K:a K: K:b "},
        {".a", "K:a "},
        {"a.", "K:a "},
        {".", "K: "},
        {"[3]", "I:3 "},
        {"a[1", "K:a I:1 "},
        {"a]b", "K:a]b "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(segments(c.first), c.second) << c.first;
}

TEST(KVNode, NewNodes)
{
    XKVNode root;
    EXPECT_EQ(root.type(), XKVNodeType::Object);
    EXPECT_EQ(root.size(), 0u);
    EXPECT_EQ(root.parent(), nullptr);

    XKVNode holder;
    XKVNode kinds[] = {
        XKVNode(XKVNodeType::Null, &holder), XKVNode(XKVNodeType::Bool, nullptr), XKVNode(XKVNodeType::Int, nullptr),
        XKVNode(XKVNodeType::Float, nullptr), XKVNode(XKVNodeType::String, nullptr), XKVNode(XKVNodeType::Array, nullptr),
    };
    // The second constructor argument sets the parent link directly.
    EXPECT_EQ(kinds[0].parent(), &holder);
    EXPECT_EQ(kinds[0].size(), 0u);
    EXPECT_FALSE(kinds[1].toBool());
    EXPECT_EQ(kinds[2].toInt64(), 0);
    EXPECT_EQ(kinds[3].toDouble(), 0.0);
    EXPECT_EQ(kinds[4].toString(), "");
    // A String counts as size 1 even when its text is empty, unlike a Null or an empty Array,
    // which report 0.
    EXPECT_EQ(kinds[4].size(), 1u);
    EXPECT_EQ(kinds[5].size(), 0u);
}

TEST(KVNode, CreatingLookups)
{
    XKVNode root;
    // Lookup on a mutable node creates what is missing: "a" becomes an Object so that it can hold
    // "b", which then takes the Int.
    root["a.b"] = 1;
    ASSERT_EQ(root["a"].type(), XKVNodeType::Object);
    EXPECT_EQ(root["a.b"].type(), XKVNodeType::Int);
    EXPECT_EQ(root["a.b"].toInt64(), 1);

    // Creating index 2 fills the gap before it with Null nodes, so the Array ends up with three
    // elements.
    root["list[2]"] = true;
    const XKVNode& list = root["list"];
    ASSERT_EQ(list.type(), XKVNodeType::Array);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.at(0).isNull());
    EXPECT_TRUE(list.at(1).isNull());
    EXPECT_TRUE(list.at(2).toBool());

    // Index text may be hexadecimal: "0x2" means 2 and gives size 3. Text that is no number, such
    // as "abc", acts as index 0 and gives size 1.
    EXPECT_TRUE(root["n[0x2]"].isNull());
    EXPECT_EQ(root["n"].size(), 3u);
    EXPECT_FALSE(root["m[abc]"].isNone());
    EXPECT_EQ(root["m"].size(), 1u);

    EXPECT_TRUE(root["a[-1]"].isNone());
    EXPECT_TRUE(root.find("a[-1]", true).isNone());
    // "z" is created before its negative index is refused, so the failed lookup still leaves a
    // Null member behind, as the next two checks show.
    EXPECT_TRUE(root["z[-1]"].isNone());
    EXPECT_TRUE(root.containsKey("z"));
    EXPECT_TRUE(root["z"].isNull());

    // An empty path has no segment to follow and finds nothing, whereas "." carries one empty key
    // and therefore creates a member named "".
    EXPECT_TRUE(root[""].isNone());
    EXPECT_FALSE(root["."].isNone());
    EXPECT_TRUE(root.containsKey(""));
    expectLinked(root);
}

TEST(KVNode, LookupsThatCannotBeWalked)
{
    XKVNode root;
    root["n"] = 5;
    // A lookup doesn't convert an existing scalar into a container. "n" must still be an Int
    // afterwards, or a mistyped path would destroy its value.
    EXPECT_TRUE(root["n.x"].isNone());
    EXPECT_TRUE(root["n[0]"].isNone());
    EXPECT_EQ(root["n"].type(), XKVNodeType::Int);
    EXPECT_TRUE(root["[0]"].isNone()); // an index on an Object

    // Going through a const reference selects the lookup that creates nothing, so "missing" must
    // not appear in the root afterwards.
    const XKVNode& c = root;
    EXPECT_TRUE(c["missing.deep"].isNone());
    EXPECT_FALSE(root.contains("missing"));
    EXPECT_FALSE(root.containsKey("missing"));

    // Writes through no node change nothing, reads answer as for Null.
    XKVNode& none = root["n.x"];
    none = 7;
    none.setAttribute("k", "v");
    none.append(XKVNode());
    // The no-node result also answers true to isNull, so isNone is needed to tell it from a stored
    // Null.
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.toInt64(), 0);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.attribute("k"), "");
    EXPECT_TRUE(none["x"].isNone());
    EXPECT_EQ(none.toJson(0, 0), "");
}

TEST(KVNode, CreatedIndexIsCapped)
{
    XKVNode root;
    EXPECT_THROW(root["x[4000000000]"], std::length_error);
    // One past the cap is the smallest index that must be refused; the cap keeps a short path from
    // demanding a huge fill of Null elements.
    EXPECT_THROW(root["y[" + std::to_string(XKVNode::maxCreatedIndex + 1) + "]"], std::length_error);
    EXPECT_FALSE(root["y[1000]"].isNone());
    EXPECT_EQ(root["y"].size(), 1001u);
    expectLinked(root);
}

TEST(KVNode, AtAppendAndSet)
{
    XKVNode arr(XKVNodeType::Array, nullptr);
    // On a mutable Array, at() with an index equal to the size appends a Null. With one element
    // present, at(2) would leave a gap and throws, and a const Array can't grow, so there even
    // at(1) throws.
    XKVNode& first = arr.at(0);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(arr.size(), 1u);
    EXPECT_THROW(arr.at(2), std::runtime_error);
    EXPECT_THROW(arr.at(-1), std::runtime_error);
    const XKVNode& carr = arr;
    EXPECT_THROW(carr.at(1), std::runtime_error);
    try {
        arr.at(5);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "index is out bound!");
    }
    XKVNode obj;
    // An Object isn't addressed by position and gives no node, while a scalar returns itself for
    // index 0.
    EXPECT_TRUE(obj.at(0).isNone());
    XKVNode str(XKVNodeType::String, nullptr);
    EXPECT_EQ(&str.at(0), &str);

    // append returns the stored child, so the assignment lands inside the Array. A hundred rounds
    // give the storage reason to grow, which must not break parent links.
    for (int i = 0; i < 100; ++i)
        arr.append(XKVNode(XKVNodeType::Int, nullptr)) = i;
    expectLinked(arr);

    XKVNode n;
    n["k"] = 1;
    n.append(XKVNode()); // not an Array: becomes one, the entries go
    EXPECT_EQ(n.type(), XKVNodeType::Array);
    EXPECT_EQ(n.size(), 1u);

    XKVNode o(XKVNodeType::Int, nullptr);
    XKVNode val(XKVNodeType::String, nullptr);
    val = "first";
    // Setting a member on an Int turns that node into an Object.
    o.set("k", val);
    EXPECT_EQ(o.type(), XKVNodeType::Object);
    XKVNode other(XKVNodeType::String, nullptr);
    other = "second";
    o.set("k", other);
    EXPECT_EQ(o["k"].toString(), "second");
    XKVNode moved(XKVNodeType::String, nullptr);
    moved = "third";
    // The two forms of set differ on an existing key: the copying one replaced "first" with
    // "second", but the moving one leaves the child alone and doesn't consume its argument. That
    // is why the same node can still be moved into "j".
    o.set("k", std::move(moved));
    EXPECT_EQ(o["k"].toString(), "second"); // an existing child stays
    EXPECT_EQ(moved.toString(), "third");
    o.set("j", std::move(moved));
    EXPECT_EQ(o["j"].toString(), "third");
    expectLinked(o);
}

TEST(KVNode, KeysAndValues)
{
    XKVNode o;
    o["a"] = 1;
    o["B"] = 2;
    o["ab"] = 3;
    o["\xC3\xA9"] = 4; // bytes above 0x7F sort after ASCII
    // Keys come back in byte order, not insertion order: "B" (0x42) precedes "a" (0x61), and "a"
    // precedes the longer "ab".
    std::vector<XString> keys = o.keys();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], "B");
    EXPECT_EQ(keys[1], "a");
    EXPECT_EQ(keys[2], "ab");
    EXPECT_EQ(keys[3], "\xC3\xA9");
    std::vector<XKVNode> values = o.values();
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].toInt64(), 2);
    // values() hands out detached copies, so changing them doesn't reach the tree.
    EXPECT_EQ(values[0].parent(), nullptr);
    EXPECT_TRUE(XKVNode(XKVNodeType::Int, nullptr).keys().empty());
}

TEST(KVNode, Conversions)
{
    XKVNode n(XKVNodeType::Null, nullptr);
    n = 2.7;
    // Conversion truncates towards zero, so 2.7 gives 2 and -2.7 gives -2, not -3.
    EXPECT_EQ(n.toInt64(), 2);
    n = -2.7;
    EXPECT_EQ(n.toInt64(), -2);
    n = std::nan("");
    // NaN counts as true because it isn't equal to zero, yet it has no integer value and converts
    // to 0.
    EXPECT_TRUE(n.toBool());
    EXPECT_EQ(n.toInt64(), 0);
    n = 1e300;
    // Values beyond the 64-bit range stop at its nearest limit.
    EXPECT_EQ(n.toInt64(), std::numeric_limits<int64_t>::max());
    n = -1e300;
    EXPECT_EQ(n.toInt64(), std::numeric_limits<int64_t>::min());
    n = 0.0;
    EXPECT_FALSE(n.toBool());

    n = "0x10";
    EXPECT_EQ(n.toInt64(), 16);
    // The apostrophe is accepted as a digit separator and skipped.
    n = "1'234.5";
    EXPECT_DOUBLE_EQ(n.toDouble(), 1234.5);
    n = "";
    EXPECT_FALSE(n.toBool());

    n = true;
    EXPECT_EQ(n.toInt64(), 1);
    EXPECT_EQ(n.toString(), "1");
    n = int64_t(-42);
    EXPECT_EQ(n.toString(), "-42");
    EXPECT_DOUBLE_EQ(n.toDouble(), -42.0);
    n = 2.5;
    EXPECT_EQ(n.toString(), "2.5");

    // Int to Time counts seconds, Time to Int milliseconds.
    n = 5;
    // 5 seconds become 50,000,000 ticks, or 10,000,000 per second. Reading the Time back as an
    // integer gives 5000, so a trip from Int through Time multiplies the number by 1000.
    EXPECT_EQ(n.timeTicks(), 50000000);
    XKVNode t(XKVNodeType::Null, nullptr);
    t.setTicks(n.timeTicks());
    EXPECT_EQ(t.type(), XKVNodeType::Time);
    EXPECT_EQ(t.toInt64(), 5000);
    EXPECT_TRUE(t.toBool());

    XKVNode arr(XKVNodeType::Array, nullptr);
    // An Array is true once it has an element, though its integer and text values stay 0 and
    // empty.
    EXPECT_FALSE(arr.toBool());
    arr.append(XKVNode());
    EXPECT_TRUE(arr.toBool());
    EXPECT_EQ(arr.toInt64(), 0);
    EXPECT_EQ(arr.toString(), "");
}

TEST(KVNode, TimeValues)
{
    // The text checked below depends on the local time zone, so it is pinned first; tzset makes
    // the C library pick up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    XKVNode n(XKVNodeType::Null, nullptr);
    n = xstd::XTime(int64_t(5));
    EXPECT_EQ(n.type(), XKVNodeType::Time);
    EXPECT_EQ(n.toInt64(), 5000);
    EXPECT_EQ(n.toDouble(), 5000.0);
    EXPECT_EQ(n.toTime(), xstd::XTime(int64_t(5)));

    XKVNode secs(XKVNodeType::Null, nullptr);
    // One day plus 3661 seconds is 1 hour, 1 minute and 1 second into 2 January 1970. The text
    // form doesn't pad its fields with zeros.
    secs = 86400 + 3661;
    xstd::XTime t = secs.toTime();
    EXPECT_EQ(t.toSecs(), 86400 + 3661);
    XKVNode back(XKVNodeType::Null, nullptr);
    back = t;
    EXPECT_EQ(back.toString(), "1970-1-2 1:1:1.0");
    EXPECT_EQ(back.toJson(), "1970-1-2 1:1:1.0");

    XKVNode fresh(XKVNodeType::Time, nullptr);
    // A new Time node and an empty String both read as a default XTime.
    EXPECT_EQ(fresh.toTime(), xstd::XTime());
    EXPECT_FALSE(fresh.toBool());
    XKVNode text(XKVNodeType::String, nullptr);
    EXPECT_EQ(text.toTime(), xstd::XTime());
}

TEST(KVNode, Attributes)
{
    XKVNode n(XKVNodeType::Bool, nullptr);
    n.setAttribute("k", "1");
    n.setAttribute("k", "2");
    // Setting an attribute that already exists keeps the first value; it doesn't overwrite.
    EXPECT_EQ(n.attribute("k"), "1");
    n = true; // same kind: attributes stay
    EXPECT_EQ(n.attribute("k"), "1");
    n = 5; // another kind: attributes go
    EXPECT_FALSE(n.hasAttributes());

    XKVNode m(XKVNodeType::Null, nullptr);
    m.setAttribute("a", "x");
    m.setType(XKVNodeType::Object); // from Null: attributes stay
    EXPECT_EQ(m.attribute("a"), "x");
    m.setType(XKVNodeType::Array); // from Object: attributes go
    EXPECT_FALSE(m.hasAttributes());

    m.setAttribute("a", "1").setAttribute("b", "2");
    m.removeAttribute("a");
    // A missing attribute reads as empty text, the same as one stored empty.
    EXPECT_EQ(m.attribute("a"), "");
    EXPECT_EQ(m.attribute("b"), "2");
    m.clearAttributes();
    EXPECT_FALSE(m.hasAttributes());
}

TEST(KVNode, CopyAndMoveKeepParentLinks)
{
    XKVNode src;
    src["a.b[3].c"] = "x";
    src["a.d"] = 1.5;
    src.setAttribute("tag", "t");

    XKVNode copy(src);
    // A copy starts as a root of its own, with attributes included and its descendants linked to
    // the copy instead of the source.
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy["a.b[3].c"].toString(), "x");
    EXPECT_EQ(copy.attribute("tag"), "t");
    expectLinked(copy);

    XKVNode moved(std::move(copy));
    // A moved-from node is left as a Null without attributes, and callers may rely on that state.
    EXPECT_TRUE(copy.isNull());
    EXPECT_FALSE(copy.hasAttributes());
    EXPECT_EQ(moved["a.d"].toDouble(), 1.5);
    expectLinked(moved);

    XKVNode holder;
    XKVNode& slot = holder["slot"];
    slot = src;
    // Assignment replaces content but not position: the target keeps its own parent, whatever the
    // source's parent was.
    EXPECT_EQ(slot.parent(), &holder);
    EXPECT_EQ(slot.attribute("tag"), "t");
    expectLinked(holder);

    XKVNode& slot2 = holder["slot2"];
    slot2 = std::move(moved);
    EXPECT_EQ(slot2.parent(), &holder);
    EXPECT_TRUE(moved.isNull());
    expectLinked(holder);

    // Assigning a node's own descendant to it.
    holder = holder["slot.a"];
    // The source lived inside the tree being overwritten, so its content has to be secured before
    // the old children are destroyed. "b" and "d" now sit directly under holder.
    EXPECT_EQ(holder["b[3].c"].toString(), "x");
    EXPECT_TRUE(holder["d"].toDouble() == 1.5);
    expectLinked(holder);
    XKVNode& b = holder["b"];
    // "b" is replaced by its own fourth element, turning from an Array into the Object that held
    // "c"; hence the path "b.c" below.
    b = std::move(b[XString("[3]")]);
    EXPECT_EQ(holder["b.c"].toString(), "x");
    expectLinked(holder);

    // Appending a node to itself.
    XKVNode arr(XKVNodeType::Array, nullptr);
    arr.append(XKVNode()) = 1;
    arr.append(arr);
    EXPECT_EQ(arr.size(), 2u);
    // The appended copy shows the Array as it was before growing: it has one element, not two.
    EXPECT_EQ(arr.at(1).size(), 1u);
    expectLinked(arr);
}

// ---- navigation ----------------------------------------------------------------

TEST(KVNodeNav, KeysIndexesAndPaths)
{
    XKVNode root;
    root["pages[0].pageName"] = "p";
    XKVNode& name = root["pages[0].pageName"];
    EXPECT_EQ(name.path(), "pages[0].pageName");
    EXPECT_EQ(name.key(), "pageName");
    EXPECT_EQ(root["pages[0]"].key(), "[0]");
    EXPECT_EQ(root["pages[0]"].index(), 0);
    EXPECT_EQ(root.path(), "");
    EXPECT_EQ(root.index(), -1);
    EXPECT_EQ(root.key(), "");
    // A path produced by a node leads back to that very node, not merely to an equal one.
    EXPECT_EQ(&root[name.path()], &name);

    XKVNode arr(XKVNodeType::Array, nullptr);
    for (int i = 0; i < 100; ++i)
        arr.append(XKVNode());
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(arr.at(i).index(), i);
        EXPECT_EQ(arr.at(i).key(), "[" + std::to_string(i) + "]");
    }

    XKVNode o;
    o["b"] = 1;
    o["a"] = 2;
    // Positions in an Object follow key order, so "b" is at 1 although it was assigned first.
    EXPECT_EQ(o.indexOf(o["b"]), 1);
    EXPECT_EQ(o.indexOf(arr.at(0)), -1);
    EXPECT_EQ(o.keyOf(arr.at(0)), "");
    EXPECT_EQ(XKVNode::none().indexOf(o["a"]), -1);
}

TEST(KVNodeNav, AncestorsAndCommonAncestor)
{
    XKVNode root;
    root["a.b.c"] = 1;
    root["a.d"] = 2;
    XKVNode* abc = &root["a.b.c"];
    XKVNode* ad = &root["a.d"];
    XKVNode* a = &root["a"];
    XKVNode* ab = &root["a.b"];

    // Ancestors run from the nearest holder up to the root and leave out the node itself.
    std::vector<XKVNode*> anc = abc->ancestors();
    ASSERT_EQ(anc.size(), 3u);
    EXPECT_EQ(anc[0], ab);
    EXPECT_EQ(anc[2], &root);
    EXPECT_TRUE(root.ancestors().empty());

    EXPECT_EQ(XKVNode::commonAncestor({abc, ad}), a);
    // A node isn't its own ancestor, so "a" can't be the answer for itself and "a.b"; the result
    // moves up to the root. An empty list, a null entry or nodes from separate trees give null.
    EXPECT_EQ(XKVNode::commonAncestor({a, ab}), &root);
    EXPECT_EQ(XKVNode::commonAncestor({ab, a}), &root);
    EXPECT_EQ(XKVNode::commonAncestor({abc}), ab);
    EXPECT_EQ(XKVNode::commonAncestor({}), nullptr);
    EXPECT_EQ(XKVNode::commonAncestor({abc, nullptr}), nullptr);
    XKVNode other;
    EXPECT_EQ(XKVNode::commonAncestor({abc, &other}), nullptr);

    EXPECT_TRUE(a->isParentOf(*ab));
    // Without the second argument only direct children count; passing true accepts deeper
    // descendants.
    EXPECT_FALSE(a->isParentOf(*abc));
    EXPECT_TRUE(a->isParentOf(*abc, true));
    EXPECT_FALSE(ab->isParentOf(*a, true));
}

TEST(KVNodeNav, RemoveCopyMove)
{
    XKVNode root;
    root["x"] = "vx";
    root["y"] = 1;
    root["arr[2]"] = 3;
    root["sub.z"] = 9;

    XKVNode stranger;
    EXPECT_FALSE(root.remove(stranger));
    // Copying is refused in both directions when one node contains the other, and the refused call
    // leaves "sub.z" at 9.
    EXPECT_FALSE(root.copy(root["sub"], root["sub.z"]));
    EXPECT_EQ(root["sub.z"].toInt64(), 9);
    EXPECT_FALSE(root.copy(root["sub.z"], root["sub"]));

    // The first argument is the source: its value replaces that of "y", and "x" disappears.
    EXPECT_TRUE(root.move(root["x"], root["y"]));
    EXPECT_EQ(root["y"].toString(), "vx");
    EXPECT_FALSE(root.containsKey("x"));

    XKVNode& arr = root["arr"];
    // Removing the first of [Null, Null, 3] shifts the rest down, so the 3 moves from index 2 to
    // 1. References to elements taken earlier shouldn't be assumed to name the same entry.
    EXPECT_TRUE(root.remove(arr.at(0)));
    EXPECT_EQ(arr.size(), 2u);
    EXPECT_EQ(arr.at(1).toInt64(), 3);
    EXPECT_TRUE(root.remove(root["sub.z"]));
    EXPECT_EQ(root["sub"].size(), 0u);
    expectLinked(root);
}

TEST(KVNodeNav, Iteration)
{
    XKVNode empty(XKVNodeType::Array, nullptr);
    EXPECT_TRUE(empty.begin() == empty.end());
    XKVNode scalar(XKVNodeType::Int, nullptr);
    // A scalar iterates as an empty range, so loops need no type check, but dereferencing its
    // begin throws.
    EXPECT_TRUE(scalar.begin() == scalar.end());
    EXPECT_TRUE(scalar.begin() <= scalar.end());
    EXPECT_FALSE(scalar.begin() < scalar.end());
    EXPECT_THROW(*scalar.begin(), std::logic_error);

    XKVNode o;
    o["b"] = 2;
    o["a"] = 1;
    auto it = o.begin();
    EXPECT_EQ(it->key, "a");
    EXPECT_EQ(it->index, 0u);
    EXPECT_EQ(it->node->toInt64(), 1);
    // Postfix increment returns the old position, which must remain readable after the iterator
    // has moved on.
    auto before = it++;
    EXPECT_EQ(before->key, "a");
    EXPECT_EQ(it->key, "b");
    EXPECT_EQ(it->index, 1u);
    EXPECT_TRUE(before < it);
    ++it;
    EXPECT_TRUE(it == o.end());
    try {
        *it;
        ADD_FAILURE() << "dereferenced an end iterator";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot dereference an end iterator.");
    }
    // Stepping beyond the end throws as well.
    EXPECT_THROW(++it, std::logic_error);

    XKVNode arr(XKVNodeType::Array, nullptr);
    for (int i = 0; i < 5; ++i)
        arr.append(XKVNode()) = i * 10;
    int64_t sum = 0;
    uint64_t steps = 0;
    for (const auto& entry : arr) {
        EXPECT_EQ(entry.index, steps++);
        // Array entries carry an empty key here, although key() on the same child would give "[0]"
        // and so on.
        EXPECT_TRUE(entry.key.empty());
        sum += entry.node->toInt64();
    }
    EXPECT_EQ(sum, 100);
}

TEST(KVNodeNav, ForEachVisitsOneLevel)
{
    XKVNode o;
    o["a"] = 1;
    o["b.c"] = 2;
    o["b.d"] = 3;
    std::vector<std::pair<std::string, uint64_t>> calls;
    // The callback runs for the node itself at the starting depth, then for its direct children
    // one deeper: 4, 5, 5. "c" and "d" under "b" aren't visited, so a full walk has to recurse
    // from the callback.
    o.forEach([&](XKVNode& n, uint64_t depth) { calls.emplace_back(n.key(), depth); }, 4);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(std::string(""), uint64_t(4)));
    EXPECT_EQ(calls[1], std::make_pair(std::string("a"), uint64_t(5)));
    EXPECT_EQ(calls[2], std::make_pair(std::string("b"), uint64_t(5)));
}

} // namespace
