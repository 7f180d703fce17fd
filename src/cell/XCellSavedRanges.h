#pragma once
// huge::XCellSavedRanges: the reference lists that an edit is about to
// rewrite, as they were before its first change, by their owners'
// positions: what its undo gives back (XCellTable::restoreRanges).
//
// The records of every list lie in one array, so that saving the lists of
// a million formulas (a row inserted above them all) costs no allocation
// per list. A list saved under a position that holds one already is
// dropped: the first save holds the list as it was before the edit.
// Positions are read row by row, each once.
//
// An edit that moves most references of a large page by one step (a row
// inserted above a million formulas) may keep that move as one shift
// instead of a list per owner: writing every list costs more than the move
// itself. Its undo then moves back every live cell reference lying wholly
// where the shift put references, and gives the saved lists back after
// that. The edit saves the list of every owner for which that would not
// give back what it had (a reference stretched, cut at the sheet's edge,
// broken, or lying there without having moved), so only plain moves are
// recomputed, and they are exact: a move changes corners only.

#include <cstdint>
#include <utility>
#include <vector>

#include "XCellRangeRef.h"
#include "XRect.h"

namespace huge {

class XCell;
class XCellRanges;

class XCellSavedRanges
{
public:
    // One saved list: its owner's position and its records.
    struct Owner
    {
        int32_t row;
        int32_t col;
        uint32_t first;  // index of its first record
        uint32_t count;
        uint8_t flag;
    };

    // The move an undo recomputes: live cell references lying wholly inside
    // `dest` after the edit moved there whole by (dRow, dCol).
    struct Shift
    {
        xstd::XMergedRects dest;
        int32_t dRow = 0;
        int32_t dCol = 0;
    };

    // The owner's whole list under its position.
    void save(const XCell* owner);
    void save(int32_t row, int32_t col, const XCellRanges& list);
    // Room for that many more lists and records, saved in one go.
    void reserve(size_t lists, size_t records);
    // Forgets the lists and the shift; whether shifts are allowed stays.
    void clear();
    bool empty() const { return m_owners.empty() && !m_hasShift; }
    // The edit lists the owners of moved references itself (the cells that
    // moved, and shifted()), so a move may be kept as a shift.
    void allowShift() { m_shiftAllowed = true; }
    // Allowed, and no shift kept yet: one per edit.
    bool canShift() const { return m_shiftAllowed && !m_hasShift; }
    void setShift(const Shift& shift);
    // Null when the edit kept none.
    const Shift* shift() const { return m_hasShift ? &m_shift : nullptr; }
    // Owners outside the moved area whose references the shift alone moved
    // (their lists are not saved), by their positions, in the order noted.
    void noteShifted(int32_t row, int32_t col) { m_shifted.emplace_back(row, col); }
    const std::vector<std::pair<int32_t, int32_t>>& shifted() const { return m_shifted; }
    // The saved lists in position order, each position once. Though const,
    // it sorts the lists and drops repeats when saves came out of order
    // (bookkeeping of its own; what it answers is the same).
    const std::vector<Owner>& owners() const;
    size_t size() const { return owners().size(); }
    const XCellRangeRef* records(const Owner& owner) const { return m_records.data() + owner.first; }
    // The owners' positions as one-cell rects joined into strips along the
    // rows, normalised.
    xstd::XMergedRects positions() const;
    // The same for any (row, column) positions, in any order.
    static xstd::XMergedRects joined(std::vector<std::pair<int32_t, int32_t>> places);

private:
    mutable std::vector<Owner> m_owners;
    std::vector<XCellRangeRef> m_records;
    // The owners came in position order without repeats.
    mutable bool m_ordered = true;
    bool m_shiftAllowed = false;
    bool m_hasShift = false;
    Shift m_shift;
    std::vector<std::pair<int32_t, int32_t>> m_shifted;
};

}  // namespace huge
