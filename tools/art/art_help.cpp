// The help document: our user's guide (Markdown text in doc/guide.md)
// typeset on A4 pages.

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

// Reads the guide as UTF-8 Markdown, lets QTextDocument lay it out in 10.5 point type and prints
// it to a PDF with 20 mm margins. A guide that cannot be opened returns false before the writer
// exists, so the pdf path stays untouched.
bool writeHelp(const QString& guide, const QString& pdf)
{
    QFile in(guide);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(in.readAll());

    QPdfWriter writer(pdf);
    writer.setTitle("norik user's guide");
    writer.setCreator("norik");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);

    QTextDocument doc;
    QFont font("Noto Sans");
    font.setPointSizeF(10.5);
    doc.setDefaultFont(font);
    doc.setMarkdown(text);
    doc.print(&writer);
    return QFile::exists(pdf);
}
