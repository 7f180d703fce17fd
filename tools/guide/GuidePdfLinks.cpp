/*
 * Adds bookmarks and inner links to a finished PDF by appending to it, leaving its own bytes as
 * they are. update() reads the cross reference table, finds the catalog and the pages, and gathers
 * new and changed objects in one map. It then writes them after the old end with a table and
 * trailer that lead back to the old ones. A changed object keeps its number, and readers take the
 * newest entry. Input that fails a check ends in refuse(), which throws before anything is
 * returned.
 */
#include "GuidePdfLinks.h"

#include <QRegularExpression>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error("PDF links: " + why); }

// The cross reference table that "startxref" names: object number to offset.
std::map<int, int> readXref(const QByteArray& pdf, int* tableOffset)
{
    // A PDF that was updated by appending holds several of these; the last one is in force.
    const int at = pdf.lastIndexOf("startxref");
    if (at < 0)
        refuse("no startxref");
    bool ok = false;
    *tableOffset = pdf.mid(at + 9, 24).trimmed().split('\n').front().trimmed().toInt(&ok);
    if (!ok || *tableOffset <= 0 || *tableOffset >= pdf.size() || !pdf.mid(*tableOffset).startsWith("xref"))
        refuse("no cross reference table where startxref points");
    std::map<int, int> offsets;
    int pos = pdf.indexOf('\n', *tableOffset) + 1;
    while (pos > 0 && pos < pdf.size() && !pdf.mid(pos).startsWith("trailer")) {
        const int end = pdf.indexOf('\n', pos);
        const QList<QByteArray> head = pdf.mid(pos, end - pos).trimmed().split(' ');
        if (end < 0 || head.size() != 2)
            refuse("unreadable cross reference section");
        const int first = head[0].toInt(), count = head[1].toInt();
        pos = end + 1;
        // An entry takes 20 bytes: a ten digit offset, a space, a five digit generation, a space,
        // the letter at index 17 and a two byte line end. Free entries (f) are left out, so a
        // section "0 3" whose object 0 is free yields objects 1 and 2.
        for (int i = 0; i < count; ++i, pos += 20) {
            if (pos + 20 > pdf.size())
                refuse("cross reference table cut short");
            const QByteArray entry = pdf.mid(pos, 20);
            if (entry[17] == 'n')
                offsets[first + i] = entry.left(10).toInt();
        }
    }
    return offsets;
}

// The dictionary of object n as written: up to its stream or its end.
QByteArray objectText(const QByteArray& pdf, const std::map<int, int>& offsets, int n)
{
    const auto it = offsets.find(n);
    // The object's own heading must stand at the offset, so a wrong table is noticed before text
    // from elsewhere is taken for a dictionary.
    if (it == offsets.end() || !pdf.mid(it->second, 32).startsWith(QByteArray::number(n) + " 0 obj"))
        refuse("object " + std::to_string(n) + " is not where the table says");
    const int start = pdf.indexOf("obj", it->second) + 3;
    int end = pdf.indexOf("endobj", start);
    // The text stops where stream data begins, so the searches in it cannot match binary content.
    const int stream = pdf.indexOf("stream", start);
    if (stream >= 0 && stream < end)
        end = stream;
    if (end < 0)
        refuse("object " + std::to_string(n) + " has no end");
    return pdf.mid(start, end - start).trimmed();
}

// The reference must follow the key directly: "/Pages 2 0 R" gives 2. Generations other than 0 do
// not match and are refused.
int referenceAfter(const QByteArray& dict, const char* key)
{
    static const QRegularExpression ref("^\\s*(\\d+)\\s+0\\s+R");
    const int at = dict.indexOf(key);
    const QRegularExpressionMatch m = at < 0 ? QRegularExpressionMatch() : ref.match(QString::fromLatin1(dict.mid(at + int(strlen(key)))));
    if (!m.hasMatch())
        refuse(std::string("no reference after ") + key);
    return m.captured(1).toInt();
}

// A text string: UTF-16 with its byte order mark, in hex.
QByteArray textString(const QString& s)
{
    QByteArray hex = "<FEFF";
    // The added bit makes five hex digits, and mid(1) drops the leading 1 to keep the zeros: the
    // letter A is 10041, then 0041. A character beyond 16 bits is two QChars and so comes out as
    // the surrogate pair UTF-16 asks for.
    for (QChar c : s)
        hex += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return hex + ">";
}

// Fixed notation with two decimals, since PDF numbers have no exponents.
QByteArray number(double v) { return QByteArray::number(v, 'f', 2); }

// The nulls stand for the left edge and the zoom, which the viewer keeps as they are; only the
// height is set.
QByteArray destination(int pageObject, const GuidePdfLinks::Place& p)
{
    return "[" + QByteArray::number(pageObject) + " 0 R /XYZ null " + number(p.y) + " null]";
}

} // namespace

QByteArray GuidePdfLinks::update(const QByteArray& pdf, const std::vector<Bookmark>& bookmarks,
                                 const std::map<std::string, Place>& targets)
{
    int oldTable = 0;
    const std::map<int, int> offsets = readXref(pdf, &oldTable);
    const QByteArray trailer = pdf.mid(pdf.indexOf("trailer", oldTable));
    const int root = referenceAfter(trailer, "/Root");
    const int size = trailer.mid(trailer.indexOf("/Size") + 5, 16).trimmed().split(' ').front().split('\n').front().toInt();
    // New objects are numbered from /Size upwards, so it must lie above the highest number in use,
    // or they would replace existing objects.
    if (size <= offsets.rbegin()->first)
        refuse("a /Size below the objects");
    const QByteArray catalog = objectText(pdf, offsets, root);
    const QByteArray pagesDict = objectText(pdf, offsets, referenceAfter(catalog, "/Pages"));

    std::vector<int> pages;
    const int kids = pagesDict.indexOf("/Kids");
    const int open = pagesDict.indexOf('[', kids), close = pagesDict.indexOf(']', kids);
    if (kids < 0 || open < 0 || close < open)
        refuse("the page tree has no kids");
    static const QRegularExpression ref("(\\d+)\\s+0\\s+R");
    // Kids are listed in reading order, so the index in pages is the page number from 0 that Place
    // uses.
    for (auto m = ref.globalMatch(QString::fromLatin1(pagesDict.mid(open, close - open))); m.hasNext();) {
        const int page = m.next().captured(1).toInt();
        // The line end after the name tells a page from an inner node, whose type is /Pages.
        if (!objectText(pdf, offsets, page).contains("/Type /Page\n"))
            refuse("a page tree of more than one level");
        pages.push_back(page);
    }
    const auto pageObject = [&](const Place& p) {
        if (p.page < 0 || p.page >= int(pages.size()))
            refuse("a place on page " + std::to_string(p.page + 1) + " of " + std::to_string(pages.size()));
        return pages[size_t(p.page)];
    };

    std::map<int, QByteArray> written; // object number -> its dictionary
    // Links to anchors of the guide become jumps.
    static const QRegularExpression uri("/URI \\(#([^)]*)\\)");
    static const QRegularExpression rect("/Rect \\[[^\\]]*\\]");
    for (const auto& o : offsets) {
        const QByteArray dict = objectText(pdf, offsets, o.first);
        if (!dict.contains("/Subtype /Link"))
            continue;
        const QString text = QString::fromLatin1(dict);
        const QRegularExpressionMatch m = uri.match(text);
        if (!m.hasMatch()) {
            // Qt writes a link for an anchor that only names a place (an
            // empty URI); it leads nowhere and goes.
            if (dict.contains("/URI ()"))
                written[o.first] = "<<\n/Type /Annot\n/Subtype /Link\n/Rect [0 0 0 0]\n/Border [0 0 0]\n>>";
            // A link with another address, such as a web page, stays as it was written.
            continue;
        }
        const auto target = targets.find(m.captured(1).toStdString());
        if (target == targets.end())
            refuse("a link to the unknown anchor " + m.captured(1).toStdString());
        // The new dictionary keeps the link's rectangle and puts a destination in place of the URI
        // action. An unknown anchor was refused above, so a broken link in the guide stops the
        // build of the file.
        written[o.first] = "<<\n/Type /Annot\n/Subtype /Link\n" + rect.match(text).captured(0).toLatin1() +
                           "\n/Border [0 0 0]\n/Dest " + destination(pageObject(target->second), target->second) +
                           "\n>>";
    }

    // The outline: a tree by levels, each item with its parent, siblings,
    // children and the count of its descendants, every item open.
    const int outlines = size;
    // With a /Size of 120 the outline is object 120 and the first bookmark object 121. The vectors
    // below hold bookmark indexes, with -1 for none; obj() turns an index into a reference.
    const int first = outlines + 1;
    const int n = int(bookmarks.size());
    std::vector<int> parent(size_t(n), -1), prev(size_t(n), -1), next(size_t(n), -1), firstChild(size_t(n), -1),
        lastChild(size_t(n), -1), count(size_t(n), 0);
    std::vector<int> stack; // open items by level
    int topFirst = -1, topLast = -1, topCount = 0;
    for (int i = 0; i < n; ++i) {
        // Closes items of the same or a deeper level; what remains on top is the parent. Levels 1,
        // 2, 2, 1 make the second and third items children of the first, and the fourth empties
        // the stack and stands at the top.
        while (!stack.empty() && bookmarks[size_t(stack.back())].level >= bookmarks[size_t(i)].level)
            stack.pop_back();
        const int p = stack.empty() ? -1 : stack.back();
        parent[size_t(i)] = p;
        // Refers to the tail of the sibling list this item joins. The old tail is linked to the
        // item before the item takes its place.
        int& last = p < 0 ? topLast : lastChild[size_t(p)];
        if (last >= 0) {
            next[size_t(last)] = i;
            prev[size_t(i)] = last;
        } else {
            (p < 0 ? topFirst : firstChild[size_t(p)]) = i;
        }
        last = i;
        for (int a = p; a >= 0; a = parent[size_t(a)])
            ++count[size_t(a)];
        // Counts items of all levels, because the outline's /Count is the number of visible items
        // and every item is open.
        ++topCount;
        stack.push_back(i);
    }
    const auto obj = [&](int i) { return QByteArray::number(first + i) + " 0 R"; };
    // Without bookmarks neither an outline nor a changed catalog is written.
    if (n > 0) {
        written[outlines] = "<<\n/Type /Outlines\n/First " + obj(topFirst) + "\n/Last " + obj(topLast) + "\n/Count " +
                            QByteArray::number(topCount) + "\n>>";
        for (int i = 0; i < n; ++i) {
            const Bookmark& b = bookmarks[size_t(i)];
            QByteArray d = "<<\n/Title " + textString(b.title) + "\n/Parent " +
                           (parent[size_t(i)] < 0 ? QByteArray::number(outlines) + " 0 R" : obj(parent[size_t(i)]));
            if (prev[size_t(i)] >= 0)
                d += "\n/Prev " + obj(prev[size_t(i)]);
            if (next[size_t(i)] >= 0)
                d += "\n/Next " + obj(next[size_t(i)]);
            if (firstChild[size_t(i)] >= 0)
                d += "\n/First " + obj(firstChild[size_t(i)]) + "\n/Last " + obj(lastChild[size_t(i)]) + "\n/Count " +
                     QByteArray::number(count[size_t(i)]);
            written[first + i] = d + "\n/Dest " + destination(pageObject(b.place), b.place) + "\n>>";
        }
        QByteArray c = catalog;
        // The last ">>" closes the catalog itself, while earlier ones may close dictionaries
        // inside it. The entries must go in before it.
        c.insert(c.lastIndexOf(">>"), "/Outlines " + QByteArray::number(outlines) + " 0 R\n/PageMode /UseOutlines\n");
        written[root] = c;
    }

    // The old bytes keep their positions, so the offsets in the old table stay valid.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    std::map<int, int> at;
    for (const auto& w : written) {
        // The offset is noted before the object is appended, so it points at the object's number.
        at[w.first] = out.size();
        out += QByteArray::number(w.first) + " 0 obj\n" + w.second + "\nendobj\n";
    }
    const int table = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    // One subsection for each run of consecutive numbers.
    for (auto it = at.begin(); it != at.end();) {
        // Objects 12, 15, 120 and 121 give the sections "12 1", "15 1" and "120 2". The space
        // before each newline brings an entry to its 20 bytes.
        auto end = it;
        int count = 0;
        while (end != at.end() && end->first == it->first + count)
            ++end, ++count;
        out += QByteArray::number(it->first) + " " + QByteArray::number(count) + "\n";
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    // One more than the highest number: with an outline at 120 and three bookmarks up to 123 it is
    // 124. If existing objects alone were changed, the old size stands.
    const int newSize = std::max(size, at.empty() ? size : at.rbegin()->first + 1);
    out += "trailer\n<<\n/Size " + QByteArray::number(newSize) + "\n/Root " + QByteArray::number(root) + " 0 R";
    // Readers take these entries from the newest trailer, so the document information has to be
    // named again.
    if (trailer.contains("/Info"))
        out += "\n/Info " + QByteArray::number(referenceAfter(trailer, "/Info")) + " 0 R";
    // /Prev leads to the old table, where readers find the objects that were not written again.
    out += "\n/Prev " + QByteArray::number(oldTable) + "\n>>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}
