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

    // The owner's whole list under its position.
    void save(const XCell* owner);
    void save(int32_t row, int32_t col, const XCellRanges& list);
    // Room for that many more lists and records, saved in one go.
    void reserve(size_t lists, size_t records);
    void clear();
    bool empty() const { return m_owners.empty(); }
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
};

}  // namespace huge
