/*
 * Draws, removes or recolours cell borders, deciding side by side whether a cell lies on the edge
 * of the selected area. do_ first clones the records of the positions that visits accepts, then
 * runs applyAt on every cell; undo_ walks the same positions and puts the clones back. visits and
 * applyAt must therefore agree: a record changed at a position that visits rejects would not be
 * restored.
 */
#include "XActionSetBorder.h"

#include "XCalcCellExtend.h"
#include "XCell.h"
#include "XCellRef.h"
#include "XCellTable.h"

namespace {

// The numbers are the kind codes that callers pass in, so they must keep their values.
enum Kind : uint8_t {
    kNone = 1,
    kThickFrame = 2,
    kThinFrame = 3,
    kThickFrameThinInner = 4,
    kThinInner = 5,
    kThinAll = 6,
    kLeftLine = 7,
    kTopLine = 8,
    kRightLine = 9,
    kBottomLine = 10,
};

const int kThin = 1;
const int kThick = 2;

} // namespace

XActionSetBorder::XActionSetBorder(const XStyleTarget& target, const xstd::XMergedRects& rects, uint8_t byKind,
                                   uint8_t kind, const QColor& color)
    : XStyleAction(target, rects), m_byKind(byKind), m_kind(kind), m_color(color)
{
}

// In a block of rows 1 to 2 and columns 1 to 2, cell (1, 1) has outer top and left sides and inner
// bottom and right ones. Where two rectangles touch, the sides between them are inner.
XActionSetBorder::Edges XActionSetBorder::edgesAt(int32_t row, int32_t col) const
{
    Edges e;
    e.outer[Top] = !rects.contains(row - 1, col);
    e.outer[Left] = !rects.contains(row, col - 1);
    e.outer[Bottom] = !rects.contains(row + 1, col);
    e.outer[Right] = !rects.contains(row, col + 1);
    return e;
}

// Depends only on the kind and the rectangles, not on what the cells hold, so do_ and undo_ get
// the same answer for a position.
bool XActionSetBorder::visits(int32_t row, int32_t col) const
{
    if (m_byKind == 0)
        return true;
    switch (m_kind) {
    case kThickFrame:
    case kThinFrame:
        return edgesAt(row, col).any();
    case kLeftLine:
        return edgesAt(row, col).outer[Left];
    case kTopLine:
        return edgesAt(row, col).outer[Top];
    case kRightLine:
        return edgesAt(row, col).outer[Right];
    case kBottomLine:
        return edgesAt(row, col).outer[Bottom];
    default:
        return true;
    }
}

void XActionSetBorder::forEachVisited(const std::function<void(int32_t, int32_t)>& f) const
{
    rects.forEachCell([&](int row, int col) {
        if (visits(row, col))
            f(row, col);
        return false;
    });
}

// Style and colour are set together, so a newly drawn line does not keep the colour of an older
// one.
void XActionSetBorder::setSide(XCalcCellExtend& record, Side side, int style) const
{
    const QRgb rgba = m_color.rgba();
    switch (side) {
    case Top:
        record.extFlags.borderTop = style & 3;
        record.colors.borderTop = rgba;
        break;
    case Left:
        record.extFlags.borderLeft = style & 3;
        record.colors.borderLeft = rgba;
        break;
    case Bottom:
        record.extFlags.borderBottom = style & 3;
        record.colors.borderBottom = rgba;
        break;
    case Right:
        record.extFlags.borderRight = style & 3;
        record.colors.borderRight = rgba;
        break;
    }
}

void XActionSetBorder::applyAt(int32_t row, int32_t col)
{
    const Edges e = edgesAt(row, col);
    const Side sides[] = {Top, Left, Bottom, Right};
    // Recolouring leaves the line styles alone, so a side without a line stays without one.
    if (m_byKind == 0) {
        XCalcCellExtend& r = recordAt(row, col);
        const QRgb rgba = m_color.rgba();
        r.colors.borderTop = r.colors.borderLeft = r.colors.borderBottom = r.colors.borderRight = rgba;
        return;
    }
    switch (m_kind) {
    // Looks the cell up instead of calling recordAt, so a cell without a record does not gain one
    // just to have no lines.
    case kNone:
        if (huge::XCell* cell = m_table->getCell(row, col)) {
            if (cell->extend()) {
                auto& flags = static_cast<XCalcCellExtend*>(cell->extend())->extFlags;
                flags.borderTop = flags.borderLeft = flags.borderBottom = flags.borderRight = 0;
            }
        }
        break;
    case kThickFrame:
    case kThinFrame:
        // Tested before recordAt, because visits skips inner cells and their records are not
        // saved.
        if (e.any()) {
            XCalcCellExtend& r = recordAt(row, col);
            for (Side s : sides)
                if (e.outer[s])
                    setSide(r, s, m_kind == kThickFrame ? kThick : kThin);
        }
        break;
    // Kind 5 leaves the outer sides as they were; kind 4 makes them thick.
    case kThickFrameThinInner:
    case kThinInner: {
        XCalcCellExtend& r = recordAt(row, col);
        for (Side s : sides) {
            if (!e.outer[s])
                setSide(r, s, kThin);
            else if (m_kind == kThickFrameThinInner)
                setSide(r, s, kThick);
        }
        break;
    }
    case kThinAll: {
        XCalcCellExtend& r = recordAt(row, col);
        for (Side s : sides)
            setSide(r, s, kThin);
        break;
    }
    case kLeftLine:
    case kTopLine:
    case kRightLine:
    case kBottomLine: {
        const Side s = m_kind == kLeftLine ? Left : m_kind == kTopLine ? Top : m_kind == kRightLine ? Right : Bottom;
        if (e.outer[s])
            setSide(recordAt(row, col), s, kThin);
        break;
    }
    default:
        break;
    }
}

XActionSetBorder& XActionSetBorder::do_()
{
    if (!m_table || rects.empty())
        return *this;
    // A redo saves afresh, so the clones of the earlier run go first.
    clearExtends(m_savedExtends);
    forEachVisited([this](int32_t row, int32_t col) {
        huge::XCell* cell = m_table->getCell(row, col);
        if (cell && cell->extend())
            m_savedExtends[huge::XCellRef::positionKey(row, col)] = cell->extend()->clone();
    });
    rects.forEachCell([this](int row, int col) {
        applyAt(row, col);
        return false;
    });
    return *this;
}

XActionSetBorder& XActionSetBorder::undo_()
{
    if (!m_table || rects.empty())
        return *this;
    forEachVisited([this](int32_t row, int32_t col) {
        auto it = m_savedExtends.find(huge::XCellRef::positionKey(row, col));
        if (it != m_savedExtends.end() && it->second) {
            // The cell takes over the clone; the map's pointer is then cleared so that it is not
            // freed twice. One undo uses up the saved records, so another needs a do_ before it.
            m_table->getOrCreateCell(row, col)->setExtend(it->second);
            it->second = nullptr;
        } else if (huge::XCell* cell = m_table->getCell(row, col)) {
            // Nothing was saved for this position, so its record came after the save and is
            // dropped.
            if (cell->extend())
                cell->setExtend(nullptr);
        }
    });
    return *this;
}
