#pragma once
// Rectangles of whole cells with inclusive corners, and ordered rectangle
// sets that normalise into a disjoint cover of their union.
//
// Coordinates are 32-bit; moves and sizes wrap in two's complement like the
// hardware does, and areas are 64-bit so that no rectangle overflows them.

#include "XString.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace xstd {

struct XPoint
{
    int32_t x = 0;
    int32_t y = 0;

    XPoint() = default;
    XPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // Both take the y value first.
    XPoint& translate(int32_t dy, int32_t dx);
    // Mirrors about the diagonal through the pivot (px, py).
    XPoint& transpose(int32_t py, int32_t px);

    bool operator==(const XPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const XPoint& o) const { return !(*this == o); }
};

struct XRect
{
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = -1;
    int32_t y2 = -1;

    // The null rect (0, 0, -1, -1), which is invalid.
    XRect() = default;
    XRect(int32_t x1_, int32_t y1_, int32_t x2_, int32_t y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}

    bool isValid() const { return x1 <= x2 && y1 <= y2; }
    bool isInvalid() const { return !isValid(); }

    // 0 when invalid.
    int32_t width() const;
    int32_t height() const;
    int64_t area() const;

    XRect& translate(int32_t dx, int32_t dy);
    XRect translated(int32_t dx, int32_t dy) const { return XRect(*this).translate(dx, dy); }
    XRect& moveTo(int32_t x, int32_t y);
    XRect movedTo(int32_t x, int32_t y) const { return XRect(*this).moveTo(x, y); }
    // Orders each pair of corner coordinates.
    XRect& normalize();
    XRect inflated(int32_t d) const;

    // In the header: the index and every move test them once per
    // reference, a million times an edit on a large page.
    bool intersects(const XRect& o) const
    {
        return int64_t(std::min(x2, o.x2)) - std::max(x1, o.x1) >= 0 &&
               int64_t(std::min(y2, o.y2)) - std::max(y1, o.y1) >= 0;
    }
    // This rectangle when it is invalid, else `o` when that is invalid, else
    // the overlap (invalid when there is none).
    XRect intersected(const XRect& o) const
    {
        if (isInvalid())
            return *this;
        if (o.isInvalid())
            return o;
        return XRect(std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2));
    }
    bool contains(const XRect& o) const
    {
        return o.y1 >= y1 && o.y1 <= y2 && o.y2 >= y1 && o.y2 <= y2 && o.x1 >= x1 && o.x1 <= x2 && o.x2 >= x1 &&
               o.x2 <= x2;
    }

    // Grows to the union when that is a rectangle; answers whether it was.
    bool merge(const XRect& o);
    // Appends the parts of this rectangle outside `o`; answers whether they overlapped.
    bool subtract(const XRect& o, std::vector<XRect>& out) const;
    // Appends the parts of `o` outside this rectangle; answers true when the
    // union needs no piece of `o` beyond those appended (merged or overlapping).
    bool unite(const XRect& o, std::vector<XRect>& out) const;

    // Mirrors about the diagonal through (px, py).
    XRect& transpose(int32_t px, int32_t py);
    XRect transposed(int32_t px, int32_t py) const { return XRect(*this).transpose(px, py); }

    // f(x, y) for every cell, x outer, y inner; stops when f answers true.
    void forEachCell(const std::function<bool(int, int)>& f) const;

    std::string toString() const;

    bool operator==(const XRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
    bool operator!=(const XRect& o) const { return !(*this == o); }
};

class XMergedRects
{
public:
    std::vector<XRect> rects;

    XMergedRects() = default;
    XMergedRects(std::vector<XRect> r) : rects(std::move(r)) {}

    size_t size() const { return rects.size(); }
    bool empty() const { return rects.empty(); }
    const XRect& operator[](size_t i) const { return rects[i]; }
    std::vector<XRect>::const_iterator begin() const { return rects.begin(); }
    std::vector<XRect>::const_iterator end() const { return rects.end(); }

    XMergedRects& add(const XMergedRects& other, bool normalize = true) { return add(other.rects, normalize); }
    XMergedRects& add(const std::vector<XRect>& other, bool normalize = true);
    XMergedRects& add(const XRect& r, bool normalize = true);
    XMergedRects& remove(const XRect& r, bool normalize = true);
    XMergedRects& remove(const XMergedRects& other, bool normalize = true);

    // Makes the members pairwise disjoint, keeping their union, in a fixed
    // order: narrow vertical strips are merged first, then rows of equal
    // height; the result is ordered by height, then by first row, then column.
    void normalize();

    bool contains(int32_t x, int32_t y) const;
    // Exact for a normalised set: the covered area of `r` equals its area.
    bool contains(const XRect& r) const;
    bool anyContains(const XRect& r) const;
    bool intersects(const XRect& r) const;
    bool intersects(const XMergedRects& other) const;
    XMergedRects intersected(const XRect& r) const;
    XMergedRects& intersect(const XRect& r);
    XMergedRects intersected(const XMergedRects& other) const;
    XMergedRects united(const XMergedRects& other) const;
    // A normalised copy with the rect added / with the other set's rects removed.
    XMergedRects united(const XRect& r) const;
    XMergedRects subtracted(const XMergedRects& other) const;
    XMergedRects& translate(int32_t dx, int32_t dy);
    XMergedRects translated(int32_t dx, int32_t dy) const { return XMergedRects(*this).translate(dx, dy); }
    XRect boundingRect() const;

    // Every cell of every valid member, in member order; invalid members are
    // skipped. f answering true ends the whole walk.
    void forEachCell(const std::function<bool(int, int)>& f) const;

    XString toString(int32_t indent = 0) const;

    bool operator==(const XMergedRects& o) const { return rects == o.rects; }
};

std::ostream& operator<<(std::ostream& os, const XMergedRects& set);

} // namespace xstd

using xstd::XPoint;
