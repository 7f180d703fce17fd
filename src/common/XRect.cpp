/*
 * Cell geometry in which points and rectangles are moved, mirrored, cut and joined, and a set of
 * rectangles is a plain vector that normalize() rewrites into disjoint pieces. Cutting a set runs
 * XRect::subtract on each member and gathers the leftovers in a new vector, while adding just
 * appends. Callers that pass norm as false can batch several changes, but the set may then hold
 * overlapping members until normalize() runs. Moves and sizes go through the wrapping helpers;
 * comparisons that need a coordinate plus one widen to int64_t first.
 */
#include "XRect.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace xstd {

namespace {

// 32-bit two's-complement arithmetic without signed overflow.
int32_t wadd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t wsub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t wneg(int32_t a) { return wsub(0, a); }

// Walks the cells; answers true when f asked to stop.
bool walkCells(const XRect& r, const std::function<bool(int, int)>& f)
{
    if (r.isInvalid())
        return false;
    // The counters are 64-bit because a 32-bit one could not step past a corner at 2^31 - 1, so
    // the loop would not end.
    for (int64_t x = r.x1; x <= r.x2; ++x)
        for (int64_t y = r.y1; y <= r.y2; ++y)
            if (f(static_cast<int>(x), static_cast<int>(y)))
                return true;
    return false;
}

// width (or height) as a signed number in the high half, the first
// coordinate sign-extended in the low half, summed modulo 2^64.
uint64_t sortKey(int32_t extent, int32_t first)
{
    // A negative first coordinate borrows one from the high half, yet keys still sort by extent
    // and then by signed coordinate. Extent 5 with first -1 gives 4 * 2^32 + 4294967295, just
    // below extent 5 with first 0 and above extent 4 with its largest first, 4 * 2^32 +
    // 2147483647.
    return (static_cast<uint64_t>(static_cast<uint32_t>(extent)) << 32) +
           static_cast<uint64_t>(static_cast<int64_t>(first));
}

} // namespace

// ---- XPoint -----------------------------------------------------------------------

XPoint& XPoint::translate(int32_t dy, int32_t dx)
{
    x = wadd(x, dx);
    y = wadd(y, dy);
    return *this;
}

XPoint& XPoint::transpose(int32_t py, int32_t px)
{
    // Moves the pivot to the origin, where the mirror is a plain swap, and moves back. With px = 1
    // and py = 2, the point (4, 3) becomes (3, 1), then (1, 3), then (2, 5).
    translate(wneg(py), wneg(px));
    std::swap(x, y);
    return translate(py, px);
}

// ---- XRect --------------------------------------------------------------------------

int32_t XRect::width() const { return isValid() ? wadd(wsub(x2, x1), 1) : 0; }
// The result wraps as width() does: y1 = -2^31 with y2 = 2^31 - 1 spans 2^32 rows and comes out as
// 0.
int32_t XRect::height() const { return isValid() ? wadd(wsub(y2, y1), 1) : 0; }

int64_t XRect::area() const
{
    if (isInvalid())
        return 0;
    // The sides are worked out again in 64 bits because width() and height() can wrap; a product
    // that does not fit is clamped to the int64_t maximum.
    const int64_t w = int64_t(x2) - x1 + 1;
    const int64_t h = int64_t(y2) - y1 + 1;
    int64_t a;
    if (__builtin_mul_overflow(w, h, &a))
        return std::numeric_limits<int64_t>::max(); // only the whole 32-bit plane
    return a;
}

XRect& XRect::translate(int32_t dx, int32_t dy)
{
    x1 = wadd(x1, dx);
    x2 = wadd(x2, dx);
    y1 = wadd(y1, dy);
    y2 = wadd(y2, dy);
    return *this;
}

// Both corners shift by the same wrapped difference, so the size is kept: (2, 3, 5, 7) moved to
// (0, 0) becomes (0, 0, 3, 4).
XRect& XRect::moveTo(int32_t x, int32_t y) { return translate(wsub(x, x1), wsub(y, y1)); }

XRect& XRect::normalize()
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    return *this;
}

// A negative d shrinks, and too much of it leaves an invalid rectangle: (0, 0, 2, 2) with d = -2
// becomes (2, 2, 0, 0).
XRect XRect::inflated(int32_t d) const { return XRect(wsub(x1, d), wsub(y1, d), wadd(x2, d), wadd(y2, d)); }

// An invalid side counts as empty, so the other one is the union. On a false answer this rectangle
// is unchanged.
bool XRect::merge(const XRect& o)
{
    if (isInvalid()) {
        *this = o;
        return true;
    }
    if (o.isInvalid())
        return true;
    // Same columns: the union is a rectangle if the rows overlap or touch. (0, 0, 4, 2) and (0, 3,
    // 4, 5) give (0, 0, 4, 5), since row 3 is not beyond 2 + 1; starting at row 4 would leave a
    // gap.
    if (x1 == o.x1 && width() == o.width()) {
        if (int64_t(o.y1) > int64_t(y2) + 1 || int64_t(y1) > int64_t(o.y2) + 1)
            return false;
        y1 = std::min(y1, o.y1);
        y2 = std::max(y2, o.y2);
        return true;
    }
    if (y1 == o.y1 && height() == o.height()) {
        if (int64_t(o.x1) > int64_t(x2) + 1 || int64_t(x1) > int64_t(o.x2) + 1)
            return false;
        x1 = std::min(x1, o.x1);
        x2 = std::max(x2, o.x2);
        return true;
    }
    if (contains(o))
        return true;
    if (o.contains(*this)) {
        *this = o;
        return true;
    }
    return false;
}

bool XRect::subtract(const XRect& o, std::vector<XRect>& out) const
{
    if (isInvalid())
        return false;
    if (o.isInvalid() || !intersects(o)) {
        out.push_back(*this);
        return false;
    }
    XRect r = *this;
    // The strips above and below take the full width, then the left and right ones take just the
    // rows that remain, so no two pieces overlap. Cutting (3, 3, 5, 5) from (0, 0, 9, 9) appends
    // (0, 0, 9, 2), (0, 6, 9, 9), (0, 3, 2, 5) and (6, 3, 9, 5). Each - 1 or + 1 follows a strict
    // comparison and so cannot overflow.
    if (r.y1 < o.y1) {
        out.emplace_back(r.x1, r.y1, r.x2, o.y1 - 1);
        r.y1 = o.y1;
    }
    if (r.y2 > o.y2) {
        out.emplace_back(r.x1, o.y2 + 1, r.x2, r.y2);
        r.y2 = o.y2;
    }
    if (r.x1 < o.x1) {
        out.emplace_back(r.x1, r.y1, o.x1 - 1, r.y2);
        r.x1 = o.x1;
    }
    if (r.x2 > o.x2)
        out.emplace_back(o.x2 + 1, r.y1, r.x2, r.y2);
    return true;
}

bool XRect::unite(const XRect& o, std::vector<XRect>& out) const
{
    // The merge is tried on a copy, so this rectangle does not change and nothing is appended when
    // it succeeds. Past this point both rectangles are valid, because merge() answers true if
    // either is not.
    XRect m = *this;
    if (m.merge(o))
        return true;
    if (!intersects(o)) {
        out.push_back(o);
        return false;
    }
    XRect r = o;
    // Here the left and right strips take the full height and come first, the reverse of
    // subtract(), so the same shapes are split differently.
    if (r.x1 < x1) {
        out.emplace_back(r.x1, r.y1, x1 - 1, r.y2);
        r.x1 = x1;
    }
    if (r.x2 > x2) {
        out.emplace_back(x2 + 1, r.y1, r.x2, r.y2);
        r.x2 = x2;
    }
    if (r.y1 < y1) {
        out.emplace_back(r.x1, r.y1, r.x2, y1 - 1);
        r.y1 = y1;
    }
    if (r.y2 > y2)
        out.emplace_back(r.x1, y2 + 1, r.x2, r.y2);
    return true;
}

XRect& XRect::transpose(int32_t px, int32_t py)
{
    translate(wneg(px), wneg(py));
    std::swap(x1, y1);
    std::swap(x2, y2);
    normalize();
    return translate(px, py);
}

void XRect::forEachCell(const std::function<bool(int, int)>& f) const { walkCells(*this, f); }

std::string XRect::toString() const
{
    if (isInvalid())
        return "{tl:(null, null), br:{null, null)}";
    return "{tl:(" + std::to_string(x1) + ", " + std::to_string(y1) + "), br:(" + std::to_string(x2) + ", " +
           std::to_string(y2) + ")}";
}

// ---- XMergedRects ----------------------------------------------------------------------

XMergedRects& XMergedRects::add(const std::vector<XRect>& other, bool norm)
{
    // Inserting a vector's own range into itself is undefined behaviour, so adding a set to itself
    // goes through a copy.
    if (&other == &rects) {
        const std::vector<XRect> copy = other;
        rects.insert(rects.end(), copy.begin(), copy.end());
    } else {
        rects.insert(rects.end(), other.begin(), other.end());
    }
    if (norm)
        normalize();
    return *this;
}

XMergedRects& XMergedRects::add(const XRect& r, bool norm)
{
    rects.push_back(r);
    if (norm)
        normalize();
    return *this;
}

XMergedRects& XMergedRects::remove(const XRect& r, bool norm)
{
    std::vector<XRect> result;
    std::vector<XRect> pieces;
    bool cut = false;
    for (const XRect& m : rects) {
        pieces.clear();
        // An invalid member appends nothing here and so drops out of the set, even when r touches
        // nothing.
        cut |= m.subtract(r, pieces);
        result.insert(result.end(), pieces.begin(), pieces.end());
    }
    rects.swap(result);
    // If nothing was cut, the members are left as they were, so a set that was not normalised
    // before stays that way.
    if (cut && norm)
        normalize();
    return *this;
}

XMergedRects& XMergedRects::remove(const XMergedRects& other, bool norm)
{
    const std::vector<XRect> cutters = other.rects; // `other` may be this set
    // Normalising waits until after the last cut, which spares a full rebuild for each cutter.
    for (const XRect& r : cutters)
        remove(r, false);
    if (norm)
        normalize();
    return *this;
}

void XMergedRects::normalize()
{
    if (rects.size() < 2)
        return;

    // Cut every member into vertical slabs at every x edge of the set.
    std::vector<int64_t> edges;
    // For (0, 0, 3, 1) and (2, 0, 5, 1) the edges are 0, 2, 4 and 6. Each rectangle yields two
    // pieces two cells wide, the duplicates at column 2 fuse in the first join, and the second
    // join turns the three slabs into (0, 0, 5, 1).
    edges.reserve(rects.size() * 2);
    for (const XRect& r : rects) {
        edges.push_back(r.x1);
        // The right edge is stored as one past the last column, so rectangles that touch share an
        // edge and a slab runs from one edge up to the next.
        edges.push_back(int64_t(r.x2) + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<XRect> pieces;
    for (const XRect& r : rects) {
        size_t k = static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), int64_t(r.x1)) - edges.begin());
        const int64_t end = int64_t(r.x2) + 1;
        // Both x1 and end are in the edge list, so a valid rectangle is covered exactly by the
        // slabs between them.
        for (; k + 1 < edges.size() && edges[k + 1] <= end; ++k)
            pieces.emplace_back(static_cast<int32_t>(edges[k]), r.y1, static_cast<int32_t>(edges[k + 1] - 1), r.y2);
    }

    // Join the pieces of each slab along y.
    std::sort(pieces.begin(), pieces.end(), [](const XRect& a, const XRect& b) {
        const uint64_t ka = sortKey(a.width(), a.x1), kb = sortKey(b.width(), b.x1);
        return ka != kb ? ka < kb : a.y1 < b.y1;
    });
    rects.clear();
    for (const XRect& p : pieces) {
        if (!rects.empty()) {
            XRect& cur = rects.back();
            // Sorting has put pieces of one slab side by side with y1 rising, so comparing with
            // the last output is enough. The maximum matters because a piece may lie wholly inside
            // the current one.
            if (p.width() == cur.width() && p.x1 == cur.x1 && int64_t(p.y1) <= int64_t(cur.y2) + 1) {
                cur.y2 = std::max(cur.y2, p.y2);
                continue;
            }
        }
        rects.push_back(p);
    }

    // Then join rows of equal height along x.
    std::sort(rects.begin(), rects.end(), [](const XRect& a, const XRect& b) {
        const uint64_t ka = sortKey(a.height(), a.y1), kb = sortKey(b.height(), b.y1);
        return ka != kb ? ka < kb : a.x1 < b.x1;
    });
    pieces.swap(rects);
    rects.clear();
    for (const XRect& p : pieces) {
        if (!rects.empty()) {
            XRect& cur = rects.back();
            if (p.height() == cur.height() && p.y1 == cur.y1 && int64_t(p.x1) <= int64_t(cur.x2) + 1) {
                cur.x2 = std::max(cur.x2, p.x2);
                continue;
            }
        }
        rects.push_back(p);
    }
}

bool XMergedRects::contains(int32_t x, int32_t y) const
{
    for (const XRect& r : rects)
        if (r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2)
            return true;
    return false;
}

// Adds up the overlap with each member, so several members can cover r together; overlapping
// members would count shared cells twice. An invalid r has area 0 and gets true, even from an
// empty set.
bool XMergedRects::contains(const XRect& r) const
{
    int64_t covered = 0;
    for (const XRect& m : rects)
        covered += m.intersected(r).area();
    return covered == r.area();
}

// One member alone must hold r. In the set (1, 0, 1, 0), (0, 0, 0, 1) the rectangle (0, 0, 1, 0)
// passes contains() but fails here.
bool XMergedRects::anyContains(const XRect& r) const
{
    for (const XRect& m : rects)
        if (m.contains(r))
            return true;
    return false;
}

bool XMergedRects::intersects(const XRect& r) const
{
    for (const XRect& m : rects)
        if (m.intersects(r))
            return true;
    return false;
}

bool XMergedRects::intersects(const XMergedRects& other) const
{
    for (const XRect& m : rects)
        if (other.intersects(m))
            return true;
    return false;
}

XMergedRects XMergedRects::intersected(const XRect& r) const
{
    XMergedRects out;
    for (const XRect& m : rects) {
        XRect i = m.intersected(r);
        if (i.isValid())
            out.rects.push_back(i);
    }
    // Clipping can give neighbours equal heights or widths, so pieces that could not be joined
    // before may be joined now.
    out.normalize();
    return out;
}

XMergedRects& XMergedRects::intersect(const XRect& r)
{
    *this = intersected(r);
    return *this;
}

// Pairs are tested in member order and the overlaps are not normalised. Two disjoint sets give
// disjoint pieces, but touching ones stay separate.
XMergedRects XMergedRects::intersected(const XMergedRects& other) const
{
    XMergedRects out;
    for (const XRect& a : rects)
        for (const XRect& b : other.rects) {
            XRect i = a.intersected(b);
            if (i.isValid())
                out.rects.push_back(i);
        }
    return out;
}

XMergedRects XMergedRects::united(const XMergedRects& other) const
{
    XMergedRects out(*this);
    out.add(other, true);
    return out;
}

XMergedRects XMergedRects::united(const XRect& r) const
{
    XMergedRects out(*this);
    out.add(r, true);
    return out;
}

XMergedRects XMergedRects::subtracted(const XMergedRects& other) const
{
    XMergedRects out(*this);
    out.remove(other, true);
    return out;
}

XMergedRects& XMergedRects::translate(int32_t dx, int32_t dy)
{
    for (XRect& r : rects)
        r.translate(dx, dy);
    return *this;
}

// An empty set gives the null rectangle, which is invalid, so check isValid() before using the
// corners.
XRect XMergedRects::boundingRect() const
{
    if (rects.empty())
        return XRect();
    XRect b = rects.front();
    for (const XRect& r : rects) {
        b.x1 = std::min(b.x1, r.x1);
        b.y1 = std::min(b.y1, r.y1);
        b.x2 = std::max(b.x2, r.x2);
        b.y2 = std::max(b.y2, r.y2);
    }
    return b;
}

void XMergedRects::forEachCell(const std::function<bool(int, int)>& f) const
{
    for (const XRect& r : rects)
        if (walkCells(r, f))
            return;
}

XString XMergedRects::toString(int32_t indent) const
{
    // A negative indent counts as 0; cast to size_t it would ask for a huge string.
    const std::string pad(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
    std::string s = pad + "{";
    for (const XRect& r : rects)
        s += pad + "\n    " + r.toString();
    s += pad + "\n}";
    return XString(std::move(s));
}

std::ostream& operator<<(std::ostream& os, const XMergedRects& set) { return os << set.toString(0); }

} // namespace xstd
