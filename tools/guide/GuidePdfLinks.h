#pragma once
// Bookmarks and internal links for the guide's PDF file. Qt writes a link of
// the text as an annotation that opens a URI; the guide's links are anchors
// of its own ("#name"). This adds one incremental update to the file Qt
// wrote: those annotations become jumps to the anchor's page and place, the
// catalog gets an outline of the sections, and the file is otherwise left
// as Qt wrote it. It reads only files in the form Qt writes (one cross
// reference table, uncompressed dictionaries) and refuses anything else.

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <vector>

class GuidePdfLinks
{
public:
    // A place in the file: a page (from 0) and a height on it in PDF points
    // from the page's foot.
    struct Place
    {
        int page = 0;
        double y = 0;
    };

    struct Bookmark
    {
        QString title;
        int level = 1; // 1 for a chapter, 2 for its sections, ...
        Place place;
    };

    // The file with the update appended; throws std::runtime_error when the
    // file is not in Qt's form or names an anchor that targets do not hold.
    static QByteArray update(const QByteArray& pdf, const std::vector<Bookmark>& bookmarks,
                             const std::map<std::string, Place>& targets);
};
