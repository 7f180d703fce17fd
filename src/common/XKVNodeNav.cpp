// Navigation of the key/value tree through its parent links: keys, indexes
// and paths of nodes, ancestors, removing and copying between nodes of one
// tree, the child iterator and the one-level traversal.
#include <algorithm>
#include <stdexcept>

#include "XKVNode.h"

namespace xstd {

// Climbs the parent links from the node instead of searching the children, so the cost is the
// depth. A node is not its own parent. Without `deep` only the first link is tested.
bool XKVNode::isParentOf(const XKVNode& node, bool deep) const
{
    if (isNone())
        return false;
    for (const XKVNode* p = node.parent_; p; p = p->parent_) {
        if (p == this)
            return true;
        if (!deep)
            break;
    }
    return false;
}

bool XKVNode::copy(XKVNode& source, XKVNode& target)
{
    if (&source == &target || source.isNone() || target.isNone())
        return false;
    // When one node lies inside the other, replacing target's value could destroy source, and move
    // would then call remove on a dead node.
    if (source.isParentOf(target, true) || target.isParentOf(source, true))
        return false;
    target = source;
    return true;
}

bool XKVNode::move(XKVNode& source, XKVNode& target)
{
    if (!copy(source, target))
        return false;
    // Erases only when source lies below this node. Otherwise source stays where it is, and the
    // result still reports the copy.
    remove(source);
    return true;
}

// Finds the node by address, not by value, so equal siblings stay. On success the node is
// destroyed and the caller's reference to it must not be used as that node again.
bool XKVNode::remove(XKVNode& node)
{
    if (node.isNone() || !isParentOf(node, true))
        return false;
    // Not null here, because isParentOf found this node by following that link. It may be a node
    // deeper than this one.
    XKVNode* parent = node.parent_;
    if (parent->kind_ == XKVNodeType::Object) {
        for (auto it = parent->obj_->begin(); it != parent->obj_->end(); ++it) {
            if (&it->second == &node) {
                parent->obj_->erase(it);
                return true;
            }
        }
    } else if (parent->kind_ == XKVNodeType::Array) {
        Array& a = *parent->arr_;
        for (size_t i = 0; i < a.size(); ++i) {
            if (&a[i] == &node) {
                // Later elements move down one place, so pointers to them change meaning: after
                // erasing the first of [a, b, c], the address of a holds b.
                a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
    }
    return false;
}

// Linear search by address. For an Object the result is the position in key order: with keys "a"
// and "b", the node under "b" gives 1.
int64_t XKVNode::indexOf(const XKVNode& node) const
{
    if (isNone() || node.parent_ != this)
        return -1;
    if (kind_ == XKVNodeType::Array) {
        for (size_t i = 0; i < arr_->size(); ++i)
            if (&(*arr_)[i] == &node)
                return static_cast<int64_t>(i);
    } else if (kind_ == XKVNodeType::Object) {
        int64_t i = 0;
        for (const auto& kv : *obj_) {
            if (&kv.second == &node)
                return i;
            ++i;
        }
    }
    return -1;
}

// A node does not store its own key, so its holder is searched for it. Array elements give the
// path form, such as "[2]".
XString XKVNode::keyOf(const XKVNode& node) const
{
    if (isNone() || node.parent_ != this)
        return XString();
    if (kind_ == XKVNodeType::Array) {
        int64_t i = indexOf(node);
        return i < 0 ? XString() : XString("[" + std::to_string(i) + "]");
    }
    if (kind_ == XKVNodeType::Object) {
        for (const auto& kv : *obj_)
            if (&kv.second == &node)
                return kv.first;
    }
    return XString();
}

int64_t XKVNode::index() const { return parent_ ? parent_->indexOf(*this) : -1; }

XString XKVNode::key() const { return parent_ ? parent_->keyOf(*this) : XString(); }

XString XKVNode::path() const
{
    std::string text;
    for (const XKVNode* node = this; node->parent_; node = node->parent_) {
        std::string k = node->parent_->keyOf(*node);
        // Built from the leaf upwards, so the front of the text decides the separator: "pageName",
        // then "[0].pageName", then "pages[0].pageName". An index follows its key without a dot.
        if (text.empty())
            text = k;
        else if (text[0] == '[')
            text = k + text;
        else
            text = k + "." + text;
    }
    return XString(std::move(text));
}

// Nearest parent first, root last. commonAncestor relies on this order.
std::vector<XKVNode*> XKVNode::ancestors() const
{
    std::vector<XKVNode*> out;
    for (XKVNode* p = parent_; p; p = p->parent_)
        out.push_back(p);
    return out;
}

// Only nodes strictly above count: for a node and its own child the result is that node's parent.
// Null entries, or nodes from different trees, give null.
XKVNode* XKVNode::commonAncestor(std::vector<XKVNode*> nodes)
{
    if (nodes.empty())
        return nullptr;
    if (nodes.size() == 1)
        return nodes[0] ? nodes[0]->parent_ : nullptr;
    if (!nodes[0])
        return nullptr;
    std::vector<XKVNode*> first = nodes[0]->ancestors();
    size_t deepest = 0; // largest list position taken so far
    for (size_t i = 1; i < nodes.size(); ++i) {
        if (!nodes[i])
            return nullptr;
        bool found = false;
        for (XKVNode* p = nodes[i]->parent_; p && !found; p = p->parent_) {
            auto it = std::find(first.begin(), first.end(), p);
            if (it != first.end()) {
                // Positions grow towards the root along one chain, so the largest one is above
                // every node. If the second node meets the list at 0 and the third at 1, entry 1
                // holds all three.
                deepest = std::max(deepest, static_cast<size_t>(it - first.begin()));
                found = true;
            }
        }
        if (!found)
            return nullptr;
    }
    return first[deepest];
}

XKVNode::iterator XKVNode::begin() { return iterator(this, false); }

XKVNode::iterator XKVNode::end() { return iterator(this, true); }

// The callback must not add or remove children of this node while they are being visited, since
// the loops hold positions in the container.
void XKVNode::forEach(const std::function<void(XKVNode&, uint64_t)>& f, uint64_t depth)
{
    if (isNone())
        return;
    f(*this, depth);
    if (kind_ == XKVNodeType::Array) {
        for (XKVNode& c : *arr_)
            f(c, depth + 1);
    } else if (kind_ == XKVNodeType::Object) {
        for (auto& kv : *obj_)
            f(kv.second, depth + 1);
    }
}

void XKVNode::forEach(const std::function<void(const XKVNode&, uint64_t)>& f, uint64_t depth) const
{
    if (isNone())
        return;
    f(*this, depth);
    if (kind_ == XKVNodeType::Array) {
        for (const XKVNode& c : *arr_)
            f(c, depth + 1);
    } else if (kind_ == XKVNodeType::Object) {
        for (const auto& kv : *obj_)
            f(kv.second, depth + 1);
    }
}

// ---- iterator ------------------------------------------------------------------------

XKVNodeIterator::XKVNodeIterator(XKVNode* node, bool atEndPos) : node_(node)
{
    // For a null node or another kind neither position is set, and atEnd() is true from the start.
    if (node_ && node_->kind_ == XKVNodeType::Array)
        arrPos_ = atEndPos ? node_->arr_->end() : node_->arr_->begin();
    else if (node_ && node_->kind_ == XKVNodeType::Object)
        objPos_ = atEndPos ? node_->obj_->end() : node_->obj_->begin();
    // Must follow the positions, which atEnd() reads. An empty container's begin also gets
    // endIndex, matching end().
    entry_.index = atEndPos || atEnd() ? endIndex : 0;
    load();
}

int XKVNodeIterator::kindOrder() const
{
    if (node_ && node_->kind_ == XKVNodeType::Array)
        return 0;
    if (node_ && node_->kind_ == XKVNodeType::Object)
        return 1;
    return 2;
}

bool XKVNodeIterator::atEnd() const
{
    switch (kindOrder()) {
    case 0: return arrPos_ == node_->arr_->end();
    case 1: return objPos_ == node_->obj_->end();
    default: return true;
    }
}

// Refreshes the cached entry after every change of position. The key is a copy, the node a pointer
// into the tree.
void XKVNodeIterator::load()
{
    if (atEnd()) {
        entry_.key.clear();
        entry_.node = nullptr;
    } else if (kindOrder() == 0) {
        entry_.key.clear();
        entry_.node = &*arrPos_;
    } else {
        entry_.key = objPos_->first;
        entry_.node = &objPos_->second;
    }
}

// The reference is to the iterator's own entry, which the next increment overwrites.
const XKVNodeEntry& XKVNodeIterator::operator*() const
{
    if (atEnd())
        throw std::logic_error("Cannot dereference an end iterator.");
    return entry_;
}

XKVNodeIterator& XKVNodeIterator::operator++()
{
    if (atEnd())
        throw std::logic_error("Cannot dereference an end iterator.");
    if (kindOrder() == 0)
        ++arrPos_;
    else
        ++objPos_;
    ++entry_.index;
    load();
    return *this;
}

XKVNodeIterator XKVNodeIterator::operator++(int)
{
    XKVNodeIterator before = *this;
    ++*this;
    return before;
}

// Compares positions, not entry indexes: stepping past three entries leaves index 3, while end()
// carries endIndex. Both iterators must belong to the same node.
bool XKVNodeIterator::operator==(const XKVNodeIterator& o) const
{
    switch (kindOrder()) {
    case 0: return arrPos_ == o.arrPos_;
    case 1: return objPos_ == o.objPos_;
    default: return true;
    }
}

// Map iterators have no order of their own, so an Object compares step indexes; endIndex sorts
// end() last.
bool XKVNodeIterator::operator<(const XKVNodeIterator& o) const
{
    switch (kindOrder()) {
    case 0: return arrPos_ < o.arrPos_;
    case 1: return entry_.index < o.entry_.index;
    default: return false;
    }
}

bool XKVNodeIterator::operator>(const XKVNodeIterator& o) const
{
    switch (kindOrder()) {
    case 0: return arrPos_ > o.arrPos_;
    case 1: return entry_.index > o.entry_.index;
    default: return false;
    }
}

// Without children all iterators are equal, hence true here and false for the strict forms.
bool XKVNodeIterator::operator<=(const XKVNodeIterator& o) const
{
    switch (kindOrder()) {
    case 0: return arrPos_ <= o.arrPos_;
    case 1: return entry_.index <= o.entry_.index;
    default: return true;
    }
}

bool XKVNodeIterator::operator>=(const XKVNodeIterator& o) const
{
    switch (kindOrder()) {
    case 0: return arrPos_ >= o.arrPos_;
    case 1: return entry_.index >= o.entry_.index;
    default: return true;
    }
}

} // namespace xstd
