#pragma once
// Typesets the guide: the source's blocks as HTML, every example and entry
// with the value the engine gave it, the pictures of the window's parts,
// printed on A4 pages of a PDF file.

#include <QImage>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "GuideEvaluator.h"
#include "GuideSource.h"

class GuidePictures;

class GuideDocument
{
public:
    GuideDocument(const GuideSource& source, GuideEvaluator& evaluator, const GuidePictures& pictures);

    // The examples that did not give what they promise (a value for ">" and
    // the entries, a cell error or a refused edit for ">!"), and the
    // directives the document could not fill; each with its line.
    const std::vector<std::string>& failures() const { return m_failures; }

    QString html() const { return m_html; }
    bool writePdf(const QString& file) const;

private:
    void add(const GuideSource::Block& block);
    void addExamples(const GuideSource::Block& block);
    void addEntries(const GuideSource::Block& block);
    void addShows(const GuideSource::Block& block);
    void addSheet(const GuideSource::Block& block);
    void addPicture(const GuideSource::Block& block);
    void addTable(const GuideSource::Block& block);
    // The result as a table cell; a result that breaks its promise is noted.
    QString resultCell(const GuideEvaluator::Result& r, const std::string& script, int line, bool expectError);

    GuideEvaluator& m_evaluator;
    const GuidePictures& m_pictures;
    QString m_html;
    std::vector<std::string> m_failures;
    std::vector<std::pair<QString, QImage>> m_images;
    bool m_firstChapter = true;
};
