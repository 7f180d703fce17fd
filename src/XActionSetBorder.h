#pragma once
// Draws the grid lines of the selected cells: one of ten border kinds, or
// (byKind 0) a new colour for all four lines of every selected cell.
//
//   1 no lines          (styled cells lose their four line styles, colours kept)
//   2 thick frame       3 thin frame        (the outer edges of the union)
//   4 thick frame with thin inner lines     5 thin inner lines
//   6 thin frame and inner lines
//   7 left, 8 top, 9 right, 10 bottom line  (where that side is an outer edge)
//
// A side of a cell is an outer edge when its neighbour on that side lies
// outside the union of the rectangles, else an inner side. Lines are
// 1 thin or 2 thick and take the action's colour. Only the cells whose
// record the kind may change are saved and restored.

#include <QColor>

#include "XStyleAction.h"

class XActionSetBorder : public XStyleAction
{
public:
    XActionSetBorder(const XStyleTarget& target, const xstd::XMergedRects& rects, uint8_t byKind, uint8_t kind,
                     const QColor& color);

    XActionSetBorder& do_() override;
    XActionSetBorder& undo_() override;

private:
    enum Side { Top, Left, Bottom, Right };
    struct Edges
    {
        bool outer[4];
        bool any() const { return outer[0] || outer[1] || outer[2] || outer[3]; }
    };

    Edges edgesAt(int32_t row, int32_t col) const;
    // Whether the operation may change the record at the position.
    bool visits(int32_t row, int32_t col) const;
    // The positions it may change, each once, rectangle by rectangle.
    void forEachVisited(const std::function<void(int32_t, int32_t)>& f) const;
    void applyAt(int32_t row, int32_t col);
    void setSide(XCalcCellExtend& record, Side side, int style) const;

    uint8_t m_byKind;
    uint8_t m_kind;
    QColor m_color;
};
