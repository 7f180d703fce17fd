#pragma once
// Lays the guide out on A4 pages (cut by GuidePaging) and writes the PDF
// file: the contents and the index get the pages of their anchors (laid out
// again until those pages hold still), each page gets its number at its
// foot, and the file gets bookmarks for the sections and links that jump to
// them (GuidePdfLinks).

#include <QString>
#include <map>
#include <memory>
#include <string>

#include "GuideDocument.h"

class QPdfWriter;
class QBuffer;
class QTextDocument;
class GuidePaging;

class GuidePages
{
public:
    GuidePages();
    ~GuidePages();

    // The measures the document's HTML is made for.
    GuideDocument::Measures measures() const;

    // Typesets the document into the file; throws std::runtime_error.
    void write(const GuideDocument& document, const QString& file);

private:
    // The page (from 1) of every anchor, and its height on the page in
    // device units from the top of the text.
    static std::map<std::string, std::pair<int, double>> anchors(QTextDocument& text, const GuidePaging& paging);

    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
};
