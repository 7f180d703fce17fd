#pragma once
// The guide as HTML: the source's blocks, every example and entry with the
// value the engine gave it, the pictures of the window's parts, anchors at
// the sections and entries, and the contents list and the index, which name
// the pages those anchors lie on once GuidePages has laid the text out.

#include <QImage>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GuideEvaluator.h"
#include "GuideSource.h"

class GuidePictures;

class GuideDocument
{
public:
    // The page's measures in pixels of 96 to the inch, as HTML and pictures
    // count them: the text width, and the advance of the fixed-width face.
    struct Measures
    {
        double textWidth = 0;
        double monoAdvance = 0;
    };

    // A heading after the title: its level and text, and its anchor.
    struct Section
    {
        int level = 1;
        QString title;
        std::string anchor;
    };

    GuideDocument(const GuideSource& source, GuideEvaluator& evaluator, const GuidePictures& pictures,
                  const Measures& measures);

    // The examples that did not give what they promise (a value for ">" and
    // the entries, a cell error or a refused edit for ">!"), the directives
    // the document could not fill and the pictures too wide to be read; each
    // with its line.
    const std::vector<std::string>& failures() const { return m_failures; }

    const std::vector<Section>& sections() const { return m_sections; }
    const std::vector<std::pair<QString, QImage>>& images() const { return m_images; }

    // The whole text; the contents and the index show the page (from 1) of
    // each anchor that pages holds, and none for the others. A chapter asks
    // for a page break before it; the index is a table of one name a row
    // whose first cell holds the anchor "index" (GuidePaging sets it in
    // columns).
    QString html(const std::map<std::string, int>& pages) const;

    // A picture wider than the text is scaled down to it; below this scale
    // its text would be too small to read, and the build fails.
    static constexpr double kReadableScale = 0.75;

private:
    // One name of the index and where it is explained.
    struct Term
    {
        QString name;
        int kind = 0; // 0 keyword, 1 function, 2 method
        std::string anchor;
    };

    void add(const GuideSource::Block& block);
    // Paragraph text: `code` spans, typeset exactly as written, and **bold**
    // marks in the text between them.
    QString inlineText(const std::string& text);
    // The code's HTML with an anchor for the terms of the last @term lines
    // that it is the first code to hold: a term's page is the page where it
    // stands, however far its section runs.
    QString anchored(const std::string& code, const QString& html);
    // A term that no code of its section holds fails the build.
    void placeTerms();
    // The percent of the text width that a table's column of code takes: as
    // much as its widest text needs, within the bounds.
    int percent(const std::vector<std::string>& texts, int least, int most) const;
    void addHeading(const GuideSource::Block& block);
    void addExamples(const GuideSource::Block& block);
    void addEntries(const GuideSource::Block& block);
    void addShows(const GuideSource::Block& block);
    void addSheet(const GuideSource::Block& block);
    void addPicture(const GuideSource::Block& block);
    void addTable(const GuideSource::Block& block);
    // The result as a table cell; a result that breaks its promise is noted.
    QString resultCell(const GuideEvaluator::Result& r, const std::string& script, int line, bool expectError,
                       double share);
    // A script or value in the fixed-width face, broken into lines that fit
    // a column of that share of the text width (GuideLines).
    QString fitted(const std::string& text, double share) const;

    QString contents(const std::map<std::string, int>& pages) const;
    QString index(const std::map<std::string, int>& pages) const;

    GuideEvaluator& m_evaluator;
    const GuidePictures& m_pictures;
    Measures m_measures;
    QString m_body;
    std::vector<std::string> m_failures;
    std::vector<std::pair<QString, QImage>> m_images;
    std::vector<Section> m_sections;
    std::vector<Term> m_terms;
    // The terms waiting for the code that holds them, with their @term lines.
    std::vector<std::pair<size_t, int>> m_pending;
    int m_termPlaces = 0;
    bool m_title = true;
};
