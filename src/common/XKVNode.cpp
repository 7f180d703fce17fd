/*
 * Implements a tree of nodes, each holding one scalar or an Array or Object of child nodes,
 * reached by text paths such as "a[0].b". A path is cut into segments one at a time, and child()
 * resolves each from the node the previous one gave. Lookups that fail return a shared
 * placeholder, on which the mutating methods return early. resetValue and installValue set a
 * node's kind together with the matching storage. Children carry a link to their parent, so code
 * that copies, moves or enlarges a container has to set those links again.
 */
#include "XKVNode.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "XKVNodeDetail.h"
#include "XRadix.h"
#include "XTruncated.h"

namespace xstd {

// ---- paths ---------------------------------------------------------------------

XKVPathSegment XKVPath::next()
{
    // Traced on "a[0].b": Key a leaves position 1 at the bracket, Index 0 leaves it at 4 on the
    // dot, and the third call skips that dot and gives Key b. A position beyond the text counts as
    // its end.
    const size_t n = text.size();
    size_t i = static_cast<size_t>(std::min<uint64_t>(position, n));
    if (i >= n)
        return XKVPathSegment(XString(), XKVPathSegmentType::End);
    if (text[i] == '[') {
        size_t close = text.find(']', i + 1);
        // An unclosed bracket takes the rest of the text as its index, so "x[2" gives Key x and
        // Index 2.
        if (close == std::string::npos) {
            position = n;
            return XKVPathSegment(XString(text.substr(i + 1)), XKVPathSegmentType::Index);
        }
        position = close + 1;
        return XKVPathSegment(XString(text.substr(i + 1, close - i - 1)), XKVPathSegmentType::Index);
    }
    if (text[i] == '.')
        ++i;
    size_t stop = text.find_first_of(".[", i);
    if (stop == std::string::npos) {
        position = n;
        return XKVPathSegment(XString(text.substr(i)), XKVPathSegmentType::Key);
    }
    // A dot is consumed with the key before it, but a bracket is left in place, since the next
    // call recognises an index by it.
    position = text[stop] == '.' ? stop + 1 : stop;
    return XKVPathSegment(XString(text.substr(i, stop - i)), XKVPathSegmentType::Key);
}

// Stops at limit, so an overlong path costs no more than limit steps; a result equal to limit
// means that many segments or more.
int detail::pathSegmentCount(const std::string& path, int limit)
{
    XKVPath p{XString(path)};
    int n = 0;
    while (n < limit && p.next().type != XKVPathSegmentType::End)
        ++n;
    return n;
}

// A text of 100 bytes may add 4096 + 200 = 4296 elements. A negative size counts as 0.
int64_t detail::keyIndexBudget(int64_t textBytes)
{
    // The slack keeps small sparse lists ("pages[30]" in a short text) readable.
    const int64_t kSlack = 4096, kPerByte = 2;
    return kSlack + kPerByte * std::max<int64_t>(textBytes, 0);
}

// Walks like find with create set, but checks each index before child() enlarges an Array. budget
// is lowered in place, so the caller can see how much was used. Nodes created before a throw stay
// in the tree.
XKVNode& detail::createKeyPath(XKVNode& node, const std::string& path, int64_t& budget)
{
    XKVPath p{XString(path)};
    XKVPathSegment seg = p.next();
    if (seg.type == XKVPathSegmentType::End || node.isNone())
        return XKVNode::none();
    XKVNode* at = &node;
    for (; seg.type != XKVPathSegmentType::End && !at->isNone(); seg = p.next()) {
        // Other kinds need no check: child() gives none for an index into them and adds nothing.
        if (seg.type == XKVPathSegmentType::Index && (at->isArray() || at->isNull())) {
            const int64_t index = seg.text.toInt64();
            const int64_t size = at->isArray() ? static_cast<int64_t>(at->size()) : 0;
            // Comes before index + 1 is formed below, so an extreme index is refused first. A
            // negative index passes both tests, and child() then answers with none, which ends the
            // walk.
            if (index > XKVNode::maxCreatedIndex)
                throw std::length_error("Array index in the key is larger than " +
                                        std::to_string(XKVNode::maxCreatedIndex));
            // Only new elements are charged: index 9 in an Array of 3 costs 10 - 3 = 7, and an
            // index that already exists costs nothing.
            if (index >= size) {
                if (index + 1 - size > budget)
                    throw std::length_error("Array indexes in the keys add more elements than the text's size allows");
                budget -= index + 1 - size;
            }
        }
        at = &at->child(seg, true);
    }
    return *at;
}

// ---- construction ----------------------------------------------------------------

XKVNode::XKVNode() { resetValue(XKVNodeType::Object); }

XKVNode::XKVNode(XKVNodeType kind, XKVNode* parent) : parent_(parent) { resetValue(kind); }

// The parent link is not copied, since the copy belongs to whoever stores it. Attributes get a map
// of their own.
XKVNode::XKVNode(const XKVNode& other) : kind_(XKVNodeType::Null)
{
    copyValueFrom(other);
    if (other.attrs_)
        attrs_ = std::make_unique<Attributes>(*other.attrs_);
}

XKVNode::XKVNode(XKVNode&& other) noexcept : kind_(XKVNodeType::Null)
{
    // Taking over from the shared placeholder would reset it, so a move from none just leaves this
    // node Null.
    if (other.isNone())
        return;
    takeValueFrom(other);
    attrs_ = std::move(other.attrs_);
}

XKVNode::~XKVNode() = default;

// One object, built on the first call, serves all failed lookups, so a write to it would be seen
// by every holder of such a result.
XKVNode& XKVNode::none()
{
    // Never written: every mutating operation returns early on it.
    static XKVNode placeholder(XKVNodeType::Null, nullptr);
    return placeholder;
}

// ---- value storage -----------------------------------------------------------------

void XKVNode::resetValue(XKVNodeType kind)
{
    // Every value field is reset, so nothing of the former kind remains. An Array or Object gets
    // its storage at once, because size(), child() and the conversions use arr_ and obj_ without a
    // null test. Attributes and the parent link stay.
    kind_ = kind;
    bool_ = false;
    int_ = 0;
    float_ = 0.0;
    ticks_ = 0;
    str_.clear();
    arr_.reset();
    obj_.reset();
    if (kind == XKVNodeType::Array)
        arr_ = std::make_unique<Array>();
    else if (kind == XKVNodeType::Object)
        obj_ = std::make_unique<Object>();
}

// One level is enough. Grandchildren point to the children, which stay at their addresses when
// only the owning pointer changes hands; children that do move adopt their own in the move
// constructor.
void XKVNode::adoptChildren()
{
    if (kind_ == XKVNodeType::Array && arr_) {
        for (XKVNode& c : *arr_)
            c.parent_ = this;
    } else if (kind_ == XKVNodeType::Object && obj_) {
        for (auto& kv : *obj_)
            kv.second.parent_ = this;
    }
}

void XKVNode::grow(size_t size)
{
    // Only the new elements need their parent link, unless the storage
    // moved: adopting every element at each step would make a list of n
    // index keys ("pages[i].pageName") cost n * n.
    const XKVNode* oldData = arr_->data();
    const size_t oldSize = arr_->size();
    arr_->resize(size, XKVNode(XKVNodeType::Null, nullptr));
    // Elements moved to a new block lose their parent links, because the move constructor does not
    // carry them, so the old elements need them again too.
    if (arr_->data() != oldData) {
        adoptChildren();
        return;
    }
    for (size_t i = oldSize; i < size; ++i)
        (*arr_)[i].parent_ = this;
}

// The new value is passed in already owned, so resetValue may destroy the old one even if the new
// value came from inside it. The parent links are set last, when the storage is in place.
void XKVNode::installValue(XKVNodeType kind, bool b, int64_t i, double d, int64_t ticks, XString s,
                           std::unique_ptr<Array> arr, std::unique_ptr<Object> obj)
{
    resetValue(XKVNodeType::Null);
    kind_ = kind;
    bool_ = b;
    int_ = i;
    float_ = d;
    ticks_ = ticks;
    str_ = std::move(s);
    arr_ = std::move(arr);
    obj_ = std::move(obj);
    adoptChildren();
}

// Replaces the value (not the attributes) by a deep copy of other's.
void XKVNode::copyValueFrom(const XKVNode& other)
{
    // Copying the container copies each child by the copy constructor, and so the whole subtree.
    // The copies are complete before installValue drops the old value.
    std::unique_ptr<Array> arr;
    std::unique_ptr<Object> obj;
    if (other.kind_ == XKVNodeType::Array)
        arr = std::make_unique<Array>(other.arr_ ? *other.arr_ : Array());
    else if (other.kind_ == XKVNodeType::Object)
        obj = std::make_unique<Object>(other.obj_ ? *other.obj_ : Object());
    installValue(other.kind_, other.bool_, other.int_, other.float_, other.ticks_, other.str_, std::move(arr),
                 std::move(obj));
}

// Takes other's value over and leaves other Null (attributes untouched).
void XKVNode::takeValueFrom(XKVNode& other)
{
    const XKVNodeType kind = other.kind_;
    XString s = std::move(other.str_);
    std::unique_ptr<Array> arr = std::move(other.arr_);
    std::unique_ptr<Object> obj = std::move(other.obj_);
    const bool b = other.bool_;
    const int64_t i = other.int_;
    const double d = other.float_;
    const int64_t ticks = other.ticks_;
    // Moving out the pointers leaves other's kind without its storage, so it is reset to Null.
    // This has to come before installValue, which may destroy other if it lies inside this node.
    other.resetValue(XKVNodeType::Null);
    installValue(kind, b, i, d, ticks, std::move(s), std::move(arr), std::move(obj));
}

// ---- kind and value ------------------------------------------------------------------

XKVNode& XKVNode::clear(XKVNodeType keep)
{
    // keep names a kind to leave alone: a node already of that kind keeps its value and its
    // attributes. Any other node becomes Null and loses both.
    if (isNone() || kind_ == keep)
        return *this;
    resetValue(XKVNodeType::Null);
    attrs_.reset();
    return *this;
}

XKVNode& XKVNode::setType(XKVNodeType kind)
{
    if (isNone() || kind_ == kind)
        return *this;
    // Drops the attributes along with the old value, except on a Null node, where clear() does
    // nothing and the attributes stay.
    clear(XKVNodeType::Null);
    resetValue(kind);
    return *this;
}

// Shared body of the scalar assignments; it ends in a return, so it must be the last thing in a
// function. Assigning the same kind keeps the attributes, as with an Int over an Int, while a
// change of kind drops them.
#define XKV_ASSIGN_SCALAR(KIND, STMT)         \
    if (isNone())                             \
        return *this;                         \
    clear(KIND);                              \
    if (kind_ != KIND)                        \
        resetValue(KIND);                     \
    STMT;                                     \
    return *this

XKVNode& XKVNode::operator=(bool v) { XKV_ASSIGN_SCALAR(XKVNodeType::Bool, bool_ = v); }
XKVNode& XKVNode::operator=(int32_t v) { XKV_ASSIGN_SCALAR(XKVNodeType::Int, int_ = v); }
XKVNode& XKVNode::operator=(int64_t v) { XKV_ASSIGN_SCALAR(XKVNodeType::Int, int_ = v); }
XKVNode& XKVNode::operator=(uint32_t v) { XKV_ASSIGN_SCALAR(XKVNodeType::Int, int_ = v); }
// Values above the signed range wrap: 18446744073709551615 is stored as -1.
XKVNode& XKVNode::operator=(uint64_t v) { XKV_ASSIGN_SCALAR(XKVNodeType::Int, int_ = static_cast<int64_t>(v)); }
XKVNode& XKVNode::operator=(double v) { XKV_ASSIGN_SCALAR(XKVNodeType::Float, float_ = v); }
XKVNode& XKVNode::setTicks(int64_t ticks) { XKV_ASSIGN_SCALAR(XKVNodeType::Time, ticks_ = ticks); }
XKVNode& XKVNode::operator=(const char* v) { XKV_ASSIGN_SCALAR(XKVNodeType::String, str_ = XString(v)); }
XKVNode& XKVNode::operator=(const std::string& v) { XKV_ASSIGN_SCALAR(XKVNodeType::String, str_ = v); }
XKVNode& XKVNode::operator=(const XString& v) { XKV_ASSIGN_SCALAR(XKVNodeType::String, str_ = v); }

#undef XKV_ASSIGN_SCALAR

XKVNode& XKVNode::operator=(const Array& v)
{
    if (isNone())
        return *this;
    auto copy = std::make_unique<Array>(v); // before clearing: v may live in this node
    clear(XKVNodeType::Array);
    if (kind_ != XKVNodeType::Array)
        resetValue(XKVNodeType::Array);
    arr_ = std::move(copy);
    // The copied elements do not yet have this node as their parent.
    adoptChildren();
    return *this;
}

XKVNode& XKVNode::operator=(const Object& v)
{
    if (isNone())
        return *this;
    // Copied before clearing, as for an Array, because v may live in this node.
    auto copy = std::make_unique<Object>(v);
    clear(XKVNodeType::Object);
    if (kind_ != XKVNodeType::Object)
        resetValue(XKVNodeType::Object);
    obj_ = std::move(copy);
    adoptChildren();
    return *this;
}

XKVNode& XKVNode::operator=(const XKVNode& other)
{
    if (this == &other || isNone())
        return *this;
    // Copy first: other may lie inside this node's own value.
    XKVNode tmp(other);
    clear(tmp.kind_);
    takeValueFrom(tmp);
    // Attributes of the source replace this node's own. If it has none, the node's own survive
    // only when the kind did not change, since clear() has dropped them otherwise.
    if (tmp.attrs_)
        attrs_ = std::move(tmp.attrs_);
    return *this;
}

XKVNode& XKVNode::operator=(XKVNode&& other) noexcept
{
    if (this == &other || isNone())
        return *this;
    // Assigning a failed lookup empties the node, and its attributes go too unless it was already
    // Null.
    if (other.isNone()) {
        clear(XKVNodeType::Null);
        return *this;
    }
    // Take the source over first: it may lie inside this node's own value.
    XKVNode tmp(std::move(other));
    clear(tmp.kind_);
    takeValueFrom(tmp);
    if (tmp.attrs_)
        attrs_ = std::move(tmp.attrs_);
    return *this;
}

// ---- paths and lookup ------------------------------------------------------------------

XKVNode& XKVNode::operator[](const XString& path) { return find(path, true); }

// Leaves the tree as it is. The non-const form creates missing steps as it goes, so even reading
// through it can add Null nodes.
const XKVNode& XKVNode::operator[](const XString& path) const { return find(path); }

// Advances the caller's path as it walks and stops at the first step that gives none. An empty
// path gives none, not this node.
XKVNode& XKVNode::find(XKVPath& path, bool create)
{
    if (isNone())
        return none();
    XKVPathSegment seg = path.next();
    if (seg.type == XKVPathSegmentType::End)
        return none();
    XKVNode* node = &child(seg, create);
    while (!node->isNone()) {
        seg = path.next();
        if (seg.type == XKVPathSegmentType::End)
            break;
        node = &node->child(seg, create);
    }
    return *node;
}

const XKVNode& XKVNode::find(XKVPath& path) const
{
    if (isNone())
        return none();
    XKVPathSegment seg = path.next();
    if (seg.type == XKVPathSegmentType::End)
        return none();
    const XKVNode* node = &child(seg);
    while (!node->isNone()) {
        seg = path.next();
        if (seg.type == XKVPathSegmentType::End)
            break;
        node = &node->child(seg);
    }
    return *node;
}

XKVNode& XKVNode::find(const XString& path, bool create)
{
    XKVPath p(path);
    return find(p, create);
}

const XKVNode& XKVNode::find(const XString& path) const
{
    XKVPath p(path);
    return find(p);
}

XKVNode& XKVNode::child(const XKVPathSegment& seg, bool create)
{
    if (isNone())
        return none();
    // The const lookup does the work. Casting const away is allowed because this method was called
    // on a non-const node.
    if (!create)
        return const_cast<XKVNode&>(static_cast<const XKVNode*>(this)->child(seg));
    if (seg.type == XKVPathSegmentType::Key) {
        // Only a Null node may turn into an Object; a scalar or Array is not overwritten by a path
        // that runs through it.
        if (kind_ != XKVNodeType::Object && kind_ != XKVNodeType::Null)
            return none();
        setType(XKVNodeType::Object);
        auto it = obj_->find(seg.text);
        if (it == obj_->end())
            it = obj_->emplace(seg.text, XKVNode(XKVNodeType::Null, nullptr)).first;
        it->second.parent_ = this;
        return it->second;
    }
    if (seg.type == XKVPathSegmentType::Index) {
        if (kind_ != XKVNodeType::Array && kind_ != XKVNodeType::Null)
            return none();
        int64_t index = seg.text.toInt64();
        if (index < 0)
            return none();
        // Tested before the limit below, so elements beyond maxCreatedIndex that append added can
        // still be reached.
        if (kind_ == XKVNodeType::Array && static_cast<uint64_t>(index) < arr_->size())
            return (*arr_)[static_cast<size_t>(index)];
        if (index > maxCreatedIndex)
            throw std::length_error("path index is too large: " + std::string(seg.text));
        setType(XKVNodeType::Array);
        // The gap is filled with Null nodes: index 3 on a Null node makes an Array of 4 elements.
        grow(static_cast<size_t>(index) + 1);
        return (*arr_)[static_cast<size_t>(index)];
    }
    return none();
}

const XKVNode& XKVNode::child(const XKVPathSegment& seg) const
{
    if (isNone())
        return none();
    if (seg.type == XKVPathSegmentType::Key) {
        if (kind_ != XKVNodeType::Object)
            return none();
        auto it = obj_->find(seg.text);
        return it == obj_->end() ? none() : it->second;
    }
    if (seg.type == XKVPathSegmentType::Index) {
        if (kind_ != XKVNodeType::Array)
            return none();
        int64_t index = seg.text.toInt64();
        if (index < 0 || static_cast<uint64_t>(index) >= arr_->size())
            return none();
        return (*arr_)[static_cast<size_t>(index)];
    }
    return none();
}

// An entry whose value is Null counts as present; an empty path does not.
bool XKVNode::contains(const XString& path) const { return !find(path).isNone(); }

bool XKVNode::contains(int64_t index) const
{
    return kind_ == XKVNodeType::Array && index >= 0 && static_cast<uint64_t>(index) < arr_->size();
}

bool XKVNode::contains(const XKVPathSegment& seg) const { return !child(seg).isNone(); }

// The key is compared literally, so "a.b" means one key with a dot in it, whereas contains() would
// read it as a path.
bool XKVNode::containsKey(const XString& key) const
{
    return kind_ == XKVNodeType::Object && obj_->count(key) != 0;
}

// ---- children --------------------------------------------------------------------------

uint64_t XKVNode::size() const
{
    switch (kind_) {
    case XKVNodeType::Null: return 0;
    case XKVNodeType::Array: return arr_->size();
    case XKVNodeType::Object: return obj_->size();
    default: return 1;
    }
}

// On an Array of 3, at(3) appends a Null node and returns it, while at(4) and at(-1) throw. A
// scalar or Null node returns itself whatever the index, and an Object gives none.
XKVNode& XKVNode::at(int64_t index)
{
    if (isNone())
        return none();
    if (kind_ == XKVNodeType::Object)
        return none();
    if (kind_ != XKVNodeType::Array)
        return *this;
    if (index >= 0 && static_cast<uint64_t>(index) < arr_->size())
        return (*arr_)[static_cast<size_t>(index)];
    if (index >= 0 && static_cast<uint64_t>(index) == arr_->size())
        return append(XKVNode(XKVNodeType::Null, nullptr));
    throw std::runtime_error("index is out bound!");
}

const XKVNode& XKVNode::at(int64_t index) const
{
    if (isNone())
        return none();
    if (kind_ == XKVNodeType::Object)
        return none();
    if (kind_ != XKVNodeType::Array)
        return *this;
    if (index >= 0 && static_cast<uint64_t>(index) < arr_->size())
        return (*arr_)[static_cast<size_t>(index)];
    // A const node cannot grow, so an index equal to the size throws here too.
    throw std::runtime_error("index is out bound!");
}

XKVNode& XKVNode::append(const XKVNode& node)
{
    if (isNone())
        return none();
    return append(XKVNode(node)); // copy first: node may be this node or lie inside it
}

XKVNode& XKVNode::append(XKVNode&& node)
{
    if (isNone())
        return none();
    if (kind_ != XKVNodeType::Array) {
        // node may lie inside this node's value: take it over before clearing.
        XKVNode taken(std::move(node));
        // A scalar or Object is discarded and does not become the first element: appending x to
        // the Int 5 gives [x].
        clear(XKVNodeType::Array);
        resetValue(XKVNodeType::Array);
        return append(std::move(taken));
    }
    const XKVNode* oldData = arr_->data();
    arr_->push_back(std::move(node));
    if (arr_->data() != oldData)
        adoptChildren();
    else
        arr_->back().parent_ = this;
    // The reference is good only until a later append or grow makes the vector move its elements.
    return arr_->back();
}

XKVNode& XKVNode::set(const XString& key, const XKVNode& node)
{
    if (isNone())
        return none();
    // node may lie inside this node's value, which the clearing or the replacement below would
    // destroy. The key is used literally, not as a path.
    XKVNode copy(node);
    if (kind_ != XKVNodeType::Object) {
        clear(XKVNodeType::Object);
        resetValue(XKVNodeType::Object);
    }
    auto it = obj_->find(key);
    if (it == obj_->end())
        it = obj_->emplace(key, XKVNode(XKVNodeType::Null, nullptr)).first;
    it->second = std::move(copy);
    it->second.parent_ = this;
    return it->second;
}

XKVNode& XKVNode::set(const XString& key, XKVNode&& node)
{
    if (isNone())
        return none();
    if (kind_ != XKVNodeType::Object) {
        XKVNode taken(std::move(node));
        clear(XKVNodeType::Object);
        resetValue(XKVNodeType::Object);
        return set(key, std::move(taken));
    }
    auto it = obj_->find(key);
    if (it == obj_->end()) {
        it = obj_->emplace(key, std::move(node)).first;
        it->second.parent_ = this;
    }
    return it->second;
}

std::vector<XString> XKVNode::keys() const
{
    std::vector<XString> out;
    if (kind_ == XKVNodeType::Object)
        for (const auto& kv : *obj_)
            out.push_back(kv.first);
    return out;
}

// Gives deep copies, so changing them leaves the tree alone. The parent links are cut because the
// copies belong to the caller. A scalar has no values here, although its size() is 1.
std::vector<XKVNode> XKVNode::values() const
{
    std::vector<XKVNode> out;
    if (kind_ == XKVNodeType::Object) {
        for (const auto& kv : *obj_)
            out.push_back(kv.second);
    } else if (kind_ == XKVNodeType::Array) {
        out.assign(arr_->begin(), arr_->end());
    }
    for (XKVNode& n : out)
        n.parent_ = nullptr;
    return out;
}

// ---- conversions -------------------------------------------------------------------------

bool XKVNode::toBool() const
{
    switch (kind_) {
    case XKVNodeType::Bool: return bool_;
    case XKVNodeType::Int: return int_ != 0;
    case XKVNodeType::Float: return float_ != 0.0; // NaN is true
    // Less than a whole millisecond counts as zero: 9999 ticks are false and 10000 are true.
    case XKVNodeType::Time: return ticks_ / 10000 != 0;
    // Only the length counts, so the texts "0" and "false" are true.
    case XKVNodeType::String: return !str_.empty();
    case XKVNodeType::Array: return !arr_->empty();
    case XKVNodeType::Object: return !obj_->empty();
    default: return false;
    }
}

int64_t XKVNode::toInt64() const
{
    switch (kind_) {
    case XKVNodeType::Bool: return bool_ ? 1 : 0;
    case XKVNodeType::Int: return int_;
    case XKVNodeType::Float: return xstd::truncatedInt64(float_);
    // Whole milliseconds at 10000 ticks each: 15000000 ticks give 1500.
    case XKVNodeType::Time: return ticks_ / 10000;
    case XKVNodeType::String: return str_.toInt64();
    default: return 0;
    }
}

double XKVNode::toDouble() const
{
    switch (kind_) {
    case XKVNodeType::Bool: return bool_ ? 1.0 : 0.0;
    case XKVNodeType::Int: return static_cast<double>(int_);
    case XKVNodeType::Float: return float_;
    // The division is done in integers, so part of a millisecond is lost here too: 15000 ticks
    // give 1.0.
    case XKVNodeType::Time: return static_cast<double>(ticks_ / 10000);
    case XKVNodeType::String: return str_.toDouble();
    default: return 0.0;
    }
}

// An Int is read as seconds, though toInt64 gives a Time in milliseconds: Int 1 becomes 10000000
// ticks, and a Time of that many ticks converts to 1000. Other kinds give 0.
int64_t XKVNode::timeTicks() const
{
    if (kind_ == XKVNodeType::Time)
        return ticks_;
    if (kind_ == XKVNodeType::Int) {
        // Seconds to ticks, saturating at the ends of the 64-bit range.
        int64_t ticks;
        if (__builtin_mul_overflow(int_, int64_t(10000000), &ticks))
            ticks = int_ < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return ticks;
    }
    return 0;
}

XString XKVNode::toString() const
{
    switch (kind_) {
    // Differs from the JSON text, which spells a Bool as true or false.
    case XKVNodeType::Bool: return bool_ ? "1" : "0";
    case XKVNodeType::Int: return XString(std::to_string(int_));
    // Uses the usual precision only; floatText in the JSON writer adds digits where they are
    // needed to read back the same double.
    case XKVNodeType::Float: return XString(doubleToString(float_, -1));
    case XKVNodeType::Time: return XString(detail::timeText(ticks_));
    case XKVNodeType::String: return str_;
    // Null, Array and Object all give an empty text, which looks the same as an empty String.
    default: return XString();
    }
}

// ---- attributes ----------------------------------------------------------------------------

XString XKVNode::attribute(const XString& key) const
{
    // A missing attribute gives the same empty text as one stored empty.
    if (!attrs_)
        return XString();
    auto it = attrs_->find(key);
    return it == attrs_->end() ? XString() : it->second;
}

XKVNode& XKVNode::setAttribute(const XString& key, const XString& value)
{
    if (isNone())
        return *this;
    // The map is made on first use, so a node that never had attributes carries only a null
    // pointer.
    if (!attrs_)
        attrs_ = std::make_unique<Attributes>();
    attrs_->emplace(key, value);
    return *this;
}

XKVNode& XKVNode::removeAttribute(const XString& key)
{
    if (!isNone() && attrs_)
        attrs_->erase(key);
    return *this;
}

XKVNode& XKVNode::clearAttributes()
{
    if (!isNone())
        attrs_.reset();
    return *this;
}

} // namespace xstd
