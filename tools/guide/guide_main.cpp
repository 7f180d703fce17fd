// norik-guide <guide text> <pdf file>: typesets the user's guide. Run in the
// folder that holds the program's icons/ and config/, which the window
// pictures need. Every example is evaluated by the engine and printed with
// the value it gave; an example that does not give what it promises (a
// value, or for ">!" an error) fails the run, and with it the build.

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <exception>

#include "GuideDocument.h"
#include "GuideEvaluator.h"
#include "GuidePages.h"
#include "GuidePictures.h"
#include "GuideSource.h"

namespace {

// The window picture shows the cells of the guide's first sheet, and the
// error window the report of its first example that is refused.
void pictureInputs(const GuideSource& source, std::vector<std::string>& cells, std::string& errorScript)
{
    for (const GuideSource::Block& b : source.blocks()) {
        if (b.kind == GuideSource::Kind::Sheet && cells.empty())
            for (const std::string& line : b.lines)
                if (!GuideSource::isSheetEdit(line))
                    cells.push_back(line);
        if (b.kind == GuideSource::Kind::Examples && errorScript.empty())
            for (const GuideSource::Example& e : b.examples)
                if (e.error && errorScript.empty())
                    errorScript = e.script;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: norik-guide <guide text> <pdf file>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "norik-guide: cannot read %s\n", argv[1]);
        return 1;
    }
    const GuideSource source(in.readAll().toStdString());
    try {
        std::vector<std::string> cells;
        std::string errorScript;
        pictureInputs(source, cells, errorScript);
        GuidePages pages;
        const GuideDocument::Measures measures = pages.measures();
        const GuidePictures pictures(cells, errorScript, int(measures.textWidth));
        GuideEvaluator evaluator;
        const GuideDocument document(source, evaluator, pictures, measures);
        for (const std::string& f : document.failures())
            std::fprintf(stderr, "norik-guide: %s: %s\n", argv[1], f.c_str());
        if (!document.failures().empty())
            return 1;
        pages.write(document, QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norik-guide: %s\n", e.what());
        return 1;
    }
    return 0;
}
