#pragma once
// Character formats laid over a text document without changing it: the
// ranges go into the blocks' layouts as additional formats, as a syntax
// highlighter's do. So colouring never enters the document's undo history
// (an undo would otherwise take back a colouring instead of the typing, and
// the re-colouring after it would push new steps) and never counts as a
// change of the text.
//
// Positions are document positions. The ranges are kept sorted and
// disjoint; a later format replaces or merges into the earlier ones where
// they overlap. Ranges set from left to right (as the colouring sets them)
// are appended; any other costs a search and a shift of the ranges after it,
// and a lookup is a binary search.

#include <QTextCharFormat>
#include <QTextLayout>
#include <vector>

class QTextDocument;

class XFormatOverlay
{
public:
    void clear() { m_ranges.clear(); }
    void set(int start, int length, const QTextCharFormat& format);
    void merge(int start, int length, const QTextCharFormat& format);
    // The format at position p; an empty format where none lies.
    QTextCharFormat formatAt(int p) const;
    // Puts the ranges into the document's block layouts and has them redrawn.
    void apply(QTextDocument* document) const;

private:
    // The index of the first range that ends after p.
    size_t firstEndingAfter(int p) const;
    // Cuts the range across p, so that none crosses it; answers the index of
    // the first range at or after p.
    size_t splitAt(int p);

    std::vector<QTextLayout::FormatRange> m_ranges;
};
