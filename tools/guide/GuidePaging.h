#pragma once
// Cuts the guide's text, laid out as one long page, into pages. A page ends
// only where nothing is cut: between two paragraphs, tables or table rows,
// or between two lines of a paragraph that leaves at least two lines on
// each side. A heading stays with what follows it, a picture with its
// caption, a table's first row with its header; a table that runs on to the
// next page starts that page with its header again; a chapter (a block that
// asks for a page break before it) starts a page. The index (the table whose
// first cell holds the anchor "index") is set in two columns, the left one
// filled before the right one on each page. Each line is drawn on exactly
// one page, so the text of the file holds it once.

#include <utility>
#include <vector>

class QPainter;
class QTextBlock;
class QTextDocument;
class QTextFrame;

class GuidePaging
{
public:
    // A band of the text, from top to bottom, drawn on a page at (x, y),
    // all in device units.
    struct Slice
    {
        int page = 0;
        double top = 0;
        double bottom = 0;
        double x = 0;
        double y = 0;
        double width = 0;
        bool repeated = false; // a table's header drawn again
        int block = -1;        // the paragraph whose lines it starts within
    };

    // text is laid out without pages (its page height is -1), pageHeight is
    // the height of a page's text.
    GuidePaging(QTextDocument& text, double pageHeight);

    const std::vector<Slice>& slices() const { return m_slices; }
    int pageCount() const { return m_slices.empty() ? 0 : m_slices.back().page + 1; }

    // The page (from 0) of a height of the text, and that height on the page.
    std::pair<int, double> place(double y) const;

    // Draws the page's slices; the painter's origin is the top left corner
    // of the page's text.
    void draw(QPainter& painter, int page) const;

private:
    // A place where a page may end.
    struct Cut
    {
        double y = 0;
        bool allowed = true; // false: only where nothing allowed fits
        bool forced = false; // a page must end here
        int header = -1;     // the table header that starts the next page
        int block = -1;      // the paragraph it cuts
    };

    struct Band
    {
        double top = -1;
        double bottom = -1;
    };

    void collect();
    void addBlock(const QTextBlock& block, bool& keep);
    void addTable(QTextFrame* frame, bool& keep);
    void paginate();
    // The end of a page that starts at from with room left on it.
    Cut next(double from, double room) const;
    // Sets the index into columns from the page's height y; returns the
    // last page it uses.
    int fillIndex(int page, double y);

    QTextDocument& m_text;
    double m_height;
    double m_width;
    double m_end = 0;
    std::vector<Cut> m_cuts;
    std::vector<Band> m_headers;
    Band m_index;
    std::vector<double> m_indexCuts;
    std::vector<Slice> m_slices;
};
