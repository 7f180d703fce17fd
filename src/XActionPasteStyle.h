#pragma once
// Pastes copied style records onto the destination, repeating the copied
// block across it. The tiles start at the top-left corner of the
// destination's bounding rectangle, so separate destination rectangles
// share one grid; a source position without a record clears the style of
// the destination cells that map onto it. A single destination cell grows
// to the size of the copied block, with that cell as its top-left corner.
//
// The action keeps its own clones of the copied records, so every redo
// pastes the same styles, whatever happened to the clipboard or brush
// that supplied them.

#include "XStyleAction.h"

class XActionPasteStyle : public XStyleAction
{
public:
    // records: the copied records, keyed by the source position they came
    // from (no null entries); they stay the caller's.
    XActionPasteStyle(const XStyleTarget& target, const xstd::XMergedRects& dest, const xstd::XMergedRects& src,
                      const huge::XCellExtendMap& records);
    ~XActionPasteStyle() override;

    XActionPasteStyle& do_() override;

    const xstd::XMergedRects& srcRects() const { return m_srcRects; }

private:
    // A one-cell destination becomes as large as the source's bounding rectangle.
    static xstd::XMergedRects grown(const xstd::XMergedRects& dest, const xstd::XMergedRects& src);

    xstd::XMergedRects m_srcRects;
    huge::XCellExtendMap m_srcExtends;
};
