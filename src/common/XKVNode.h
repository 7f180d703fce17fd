#pragma once
// xstd::XKVNode: the general document tree. A node holds one value of one of
// eight kinds (nothing, boolean, 64-bit integer, double, time point, text,
// array of nodes, object of nodes ordered by key), may carry a small map of
// text attributes and knows the node that holds it. Nested values are reached
// through path texts of keys and indexes such as "pages[0].pageName".
// xstd::XJson is another name of the same type.
//
// "No node": a lookup that finds nothing returns XKVNode::none(), a shared
// read-only placeholder. Every operation accepts it: reads answer as for a
// Null node, writes change nothing and lookups give none() again. Test for it
// with isNone().
//
// Parent links: every child's parent() names the node that holds it; every
// operation that adds, moves or copies children keeps this true.

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "XString.h"
#include "XTime.h"

namespace xstd {

class XKVNodeIterator;

enum class XKVNodeType : uint32_t {
    Null = 0,
    Bool = 1,
    Int = 2,
    Float = 3,
    Time = 4,
    String = 5,
    Array = 6,
    Object = 7,
};

enum class XKVPathSegmentType : uint32_t {
    End = 0,
    Key = 1,
    Index = 2,
};

// One step of a path: a key or an index (kept as its text).
struct XKVPathSegment
{
    XString text;
    XKVPathSegmentType type = XKVPathSegmentType::End;

    XKVPathSegment() = default;
    XKVPathSegment(const XString& t, XKVPathSegmentType k) : text(t), type(k) {}
    explicit XKVPathSegment(int64_t index) : text(std::to_string(index)), type(XKVPathSegmentType::Index) {}
};

// A path being read segment by segment. Keys are separated by '.', indexes
// stand in brackets: "a.b[2].c". There is no quoting: a key cannot hold '.'
// or '[', an index cannot hold ']'.
struct XKVPath
{
    XString text;
    uint64_t position = 0;

    XKVPath() = default;
    XKVPath(const XString& t) : text(t) {}
    XKVPath(const char* t) : text(t) {}

    // The next segment; End at the end of the text.
    XKVPathSegment next();
};

class XKVNode
{
public:
    using Array = std::vector<XKVNode>;
    using Object = std::map<XString, XKVNode>;
    using Attributes = std::map<XString, XString>;
    using iterator = XKVNodeIterator;

    // The largest index that a creating path step extends an Array to. Paths
    // come from outside (JSON and INI keys such as "x[4000000000]"), so a
    // creating step beyond it throws std::length_error instead of allocating
    // without limit.
    static constexpr int64_t maxCreatedIndex = 1000000;

    // An empty Object without parent.
    XKVNode();
    // A node of the kind with its initial value; `parent` is only recorded,
    // the node is not inserted anywhere.
    XKVNode(XKVNodeType kind, XKVNode* parent);
    // Deep copy without parent.
    XKVNode(const XKVNode& other);
    // Takes kind, value and attributes over; the source is left Null.
    XKVNode(XKVNode&& other) noexcept;
    virtual ~XKVNode();

    // The shared placeholder for "no node".
    static XKVNode& none();
    bool isNone() const { return this == &none(); }

    XKVNodeType type() const { return kind_; }
    XKVNode* parent() const { return parent_; }
    bool isNull() const { return kind_ == XKVNodeType::Null; }
    bool isArray() const { return kind_ == XKVNodeType::Array; }
    bool isObject() const { return kind_ == XKVNodeType::Object; }

    // ---- kind and value ----
    // Makes the node Null (dropping value and attributes) unless it already
    // has the kind `keep`.
    XKVNode& clear(XKVNodeType keep = XKVNodeType::Null);
    // Changes the kind, the value starting fresh; nothing when unchanged.
    XKVNode& setType(XKVNodeType kind);

    XKVNode& operator=(bool v);
    XKVNode& operator=(int32_t v);
    XKVNode& operator=(int64_t v);
    XKVNode& operator=(uint32_t v);
    XKVNode& operator=(uint64_t v);
    XKVNode& operator=(long long v) { return *this = static_cast<int64_t>(v); }
    XKVNode& operator=(unsigned long long v) { return *this = static_cast<uint64_t>(v); }
    XKVNode& operator=(double v);
    XKVNode& operator=(const XTime& v);
    XKVNode& operator=(const char* v);
    XKVNode& operator=(const std::string& v);
    XKVNode& operator=(const XString& v);
    XKVNode& operator=(const Array& v);
    XKVNode& operator=(const Object& v);
    XKVNode& operator=(const XKVNode& other);
    XKVNode& operator=(XKVNode&& other) noexcept;

    // ---- paths and lookup ----
    // The node at the path, creating what is missing; none() when the path
    // cannot be walked. The const form creates nothing.
    XKVNode& operator[](const XString& path);
    const XKVNode& operator[](const XString& path) const;
    XKVNode& operator[](const char* path) { return (*this)[XString(path)]; }
    const XKVNode& operator[](const char* path) const { return (*this)[XString(path)]; }

    XKVNode& find(XKVPath& path, bool create);
    const XKVNode& find(XKVPath& path) const;
    XKVNode& find(const XString& path, bool create);
    const XKVNode& find(const XString& path) const;
    // One step of a walk.
    XKVNode& child(const XKVPathSegment& seg, bool create);
    const XKVNode& child(const XKVPathSegment& seg) const;

    bool contains(const XString& path) const;
    bool contains(const char* path) const { return contains(XString(path)); }
    bool contains(int64_t index) const;
    bool contains(const XKVPathSegment& seg) const;
    // The text is one key, not a path.
    bool containsKey(const XString& key) const;

    // ---- children ----
    // Entries of an Array or Object, 0 for Null, 1 for any other kind.
    uint64_t size() const;
    // Array element; index == size() appends a Null element. Other indexes
    // throw std::runtime_error("index is out bound!"). An Object gives
    // none(), any other kind the node itself.
    XKVNode& at(int64_t index);
    const XKVNode& at(int64_t index) const;
    // Adds a child at the end, making the node an Array first.
    XKVNode& append(const XKVNode& node);
    XKVNode& append(XKVNode&& node);
    // Sets the child at one key, making the node an Object first. By move,
    // only a missing key takes the node; an existing child stays as it is.
    XKVNode& set(const XString& key, const XKVNode& node);
    XKVNode& set(const XString& key, XKVNode&& node);
    std::vector<XString> keys() const;
    // Copies of the children (without parent).
    std::vector<XKVNode> values() const;

    // Direct access to the containers (null unless the node has that kind).
    const Array* array() const { return kind_ == XKVNodeType::Array ? arr_.get() : nullptr; }
    const Object* object() const { return kind_ == XKVNodeType::Object ? obj_.get() : nullptr; }

    // ---- conversions ----
    bool toBool() const;
    int64_t toInt64() const;
    double toDouble() const;
    XTime toTime() const;
    // The time value as 100-ns ticks since 1970 (what toTime holds), and the
    // Time assignment from ticks.
    int64_t timeTicks() const;
    XKVNode& setTicks(int64_t ticks);
    XString toString() const;

    // ---- attributes ----
    XString attribute(const XString& key) const;
    // Adds the pair; a key already set keeps its old value.
    XKVNode& setAttribute(const XString& key, const XString& value);
    XKVNode& removeAttribute(const XString& key);
    XKVNode& clearAttributes();
    bool hasAttributes() const { return attrs_ != nullptr; }

    // ---- text forms ----
    // JSON text; depth is the nesting level of this node, indent the spaces
    // per level (0 for one line).
    std::string toJson(uint64_t depth = 0, uint64_t indent = 0) const;
    // INI text of an Object of sections and values.
    XString toIni(uint64_t indent = 0) const;

    // ---- place in the tree ----
    // Copies source into target unless they are the same node or one lies
    // below the other.
    bool copy(XKVNode& source, XKVNode& target);
    // copy, then remove(source) from this node.
    bool move(XKVNode& source, XKVNode& target);
    // Erases a node lying anywhere below this one from its parent.
    bool remove(XKVNode& node);
    bool isParentOf(const XKVNode& node, bool deep = false) const;
    int64_t indexOf(const XKVNode& node) const;
    XString keyOf(const XKVNode& node) const;
    int64_t index() const;
    XString key() const;
    XString path() const;
    std::vector<XKVNode*> ancestors() const;
    static XKVNode* commonAncestor(std::vector<XKVNode*> nodes);

    iterator begin();
    iterator end();
    // Calls f for this node with `depth`, then for each direct child with
    // depth + 1; it does not descend further.
    void forEach(const std::function<void(XKVNode&, uint64_t)>& f, uint64_t depth = 0);
    void forEach(const std::function<void(const XKVNode&, uint64_t)>& f, uint64_t depth = 0) const;

private:
    friend class XKVNodeIterator;

    void resetValue(XKVNodeType kind);
    void copyValueFrom(const XKVNode& other);
    void takeValueFrom(XKVNode& other);
    // Drops the current value and installs the given one. The parts arrive
    // by value, so they may come from a node inside the value being dropped.
    void installValue(XKVNodeType kind, bool b, int64_t i, double d, int64_t ticks, XString s,
                      std::unique_ptr<Array> arr, std::unique_ptr<Object> obj);
    // Points every direct child's parent link at this node.
    void adoptChildren();
    // Grows the Array to `size` Null elements (size above the current one),
    // keeping the parent links in amortised constant time per element.
    void grow(size_t size);
    void writeJson(std::string& out, uint64_t depth, uint64_t indent) const;

    XKVNodeType kind_ = XKVNodeType::Object;
    std::unique_ptr<Attributes> attrs_;
    XKVNode* parent_ = nullptr;
    bool bool_ = false;
    int64_t int_ = 0;   // Int value
    double float_ = 0;  // Float value
    int64_t ticks_ = 0; // Time value: 100-ns ticks since 1970
    XString str_;
    std::unique_ptr<Array> arr_;
    std::unique_ptr<Object> obj_;
};

using XJson = XKVNode;

// One child seen through an iterator.
struct XKVNodeEntry
{
    uint64_t index = 0; // step index
    XString key;        // Object key; empty for an Array element
    XKVNode* node = nullptr;
};

// Iterator over the children of one node: Array order or key order.
class XKVNodeIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XKVNodeEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const XKVNodeEntry*;
    using reference = const XKVNodeEntry&;

    static constexpr uint64_t endIndex = ~uint64_t(0);

    XKVNodeIterator() = default;
    XKVNodeIterator(XKVNode* node, bool atEnd);

    bool atEnd() const;
    // Throws std::logic_error("Cannot dereference an end iterator.") at the end.
    const XKVNodeEntry& operator*() const;
    const XKVNodeEntry* operator->() const { return &**this; }
    XKVNodeIterator& operator++();
    XKVNodeIterator operator++(int);

    bool operator==(const XKVNodeIterator& o) const;
    bool operator!=(const XKVNodeIterator& o) const { return !(*this == o); }
    bool operator<(const XKVNodeIterator& o) const;
    bool operator>(const XKVNodeIterator& o) const;
    bool operator<=(const XKVNodeIterator& o) const;
    bool operator>=(const XKVNodeIterator& o) const;

private:
    void load();
    int kindOrder() const; // 0 Array, 1 Object, 2 other

    XKVNode* node_ = nullptr;
    XKVNode::Array::iterator arrPos_{};
    XKVNode::Object::iterator objPos_{};
    XKVNodeEntry entry_;
};

} // namespace xstd
