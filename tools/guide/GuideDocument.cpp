#include "GuideDocument.h"

#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include "GuidePictures.h"

namespace {

const char kTable[] = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\" "
                      "style=\"border-color:#b8c2cc; margin-top:4px; margin-bottom:8px;\">";
const char kHead[] = "<tr style=\"background-color:#e6edf5;\">";
const char kMono[] = "<span style=\"font-family:'DejaVu Sans Mono'; font-size:9pt;\">";

QString u(const std::string& s) { return QString::fromUtf8(s.c_str()); }

QString escaped(const std::string& s) { return u(s).toHtmlEscaped(); }

// A script or value in the fixed-width face, line breaks kept.
QString mono(const std::string& s)
{
    QString text = escaped(s);
    text.replace("\n", "<br/>");
    return kMono + text + "</span>";
}

// Paragraph text: `code` and **bold** marks.
QString inlineText(const std::string& s)
{
    QString text = escaped(s);
    static const QRegularExpression code("`([^`]+)`");
    static const QRegularExpression bold("\\*\\*([^*]+)\\*\\*");
    text.replace(code, QString(kMono) + "\\1</span>");
    text.replace(bold, "<b>\\1</b>");
    return text;
}

QString headerRow(const QStringList& titles)
{
    QString row = kHead;
    for (const QString& t : titles)
        row += "<th align=\"left\">" + t + "</th>";
    return row + "</tr>";
}

} // namespace

GuideDocument::GuideDocument(const GuideSource& source, GuideEvaluator& evaluator, const GuidePictures& pictures)
    : m_evaluator(evaluator), m_pictures(pictures)
{
    for (const std::string& e : source.errors())
        m_failures.push_back(e);
    m_html = "<html><body>";
    for (const GuideSource::Block& b : source.blocks())
        add(b);
    m_html += "</body></html>";
}

void GuideDocument::add(const GuideSource::Block& b)
{
    using Kind = GuideSource::Kind;
    switch (b.kind) {
    case Kind::Heading: {
        const int level = std::min(b.level, 3);
        static const char* const sizes[] = {"", "20pt", "14pt", "11.5pt"};
        static const char* const colours[] = {"", "#1f4e79", "#1f4e79", "#333333"};
        // Each chapter starts a page; the title page is the first.
        const bool newPage = level == 1 && !m_firstChapter;
        if (level == 1)
            m_firstChapter = false;
        m_html += QString("<h%1 style=\"font-size:%2; color:%3;%4\">%5</h%1>")
                      .arg(level)
                      .arg(sizes[level], colours[level], newPage ? " page-break-before:always;" : "",
                           inlineText(b.lines.front()));
        break;
    }
    case Kind::Paragraph: {
        std::string joined;
        for (const std::string& l : b.lines)
            joined += (joined.empty() ? "" : " ") + l;
        m_html += "<p style=\"line-height:140%;\">" + inlineText(joined) + "</p>";
        break;
    }
    case Kind::List:
        m_html += "<ul>";
        for (const std::string& l : b.lines)
            m_html += "<li style=\"line-height:140%;\">" + inlineText(l) + "</li>";
        m_html += "</ul>";
        break;
    case Kind::Code:
        m_html += "<table cellpadding=\"6\" width=\"100%\" style=\"background-color:#f4f5f7;\"><tr><td>";
        for (const std::string& l : b.lines)
            m_html += mono(l) + "<br/>";
        m_html += "</td></tr></table>";
        break;
    case Kind::Table: addTable(b); break;
    case Kind::Examples: addExamples(b); break;
    case Kind::Functions:
    case Kind::Methods: addEntries(b); break;
    case Kind::Shows: addShows(b); break;
    case Kind::Sheet: addSheet(b); break;
    case Kind::Picture: addPicture(b); break;
    }
}

QString GuideDocument::resultCell(const GuideEvaluator::Result& r, const std::string& script, int line,
                                  bool expectError)
{
    if (r.failed() != expectError)
        m_failures.push_back("line " + std::to_string(line) + ": " + script + " gave " +
                             (r.error.empty() ? r.value : "the error " + r.error));
    QString cell;
    if (!r.error.empty())
        cell = "<span style=\"color:#c00000;\">编辑被拒绝：</span>" + mono(r.error);
    else if (r.cellError)
        cell = "<span style=\"color:#c00000;\">" + mono(r.value) + "</span>";
    else
        cell = mono(r.value);
    if (!r.log.empty())
        cell += "<br/><span style=\"color:#606060;\">日志：</span>" + mono(r.log);
    return "<td>" + cell + "</td>";
}

void GuideDocument::addExamples(const GuideSource::Block& b)
{
    m_html += kTable + headerRow({"脚本 Script", "结果 Result"});
    int line = b.line;
    for (const GuideSource::Example& e : b.examples) {
        const GuideEvaluator::Result r = m_evaluator.evaluate(e.script);
        m_html += "<tr><td width=\"45%\">" + mono(e.script) + "</td>" + resultCell(r, e.script, line++, e.error) + "</tr>";
    }
    m_html += "</table>";
}

void GuideDocument::addEntries(const GuideSource::Block& b)
{
    m_html += kTable + headerRow({"写法 Form", "说明", "例子 Example", "结果 Result"});
    for (const GuideSource::Entry& e : b.entries) {
        const GuideEvaluator::Result r = m_evaluator.evaluate(e.example);
        m_html += "<tr><td width=\"22%\">" + mono(e.form) + "</td><td width=\"33%\">" + inlineText(e.text) +
                  "</td><td width=\"22%\">" + mono(e.example) + "</td>" + resultCell(r, e.example, e.line, false) +
                  "</tr>";
    }
    m_html += "</table>";
}

void GuideDocument::addShows(const GuideSource::Block& b)
{
    m_html += kTable + headerRow({"脚本 Script", "显示规则", "说明", "单元格显示"});
    for (const GuideSource::Entry& e : b.entries) {
        GuideEvaluator::Result r;
        try {
            r = m_evaluator.show(e.name, e.form);
        } catch (const std::exception& x) {
            r.error = x.what();
        }
        m_html += "<tr><td>" + mono(e.name) + "</td><td>" + mono(e.form) + "</td><td>" + inlineText(e.text) +
                  "</td>" + resultCell(r, e.name, e.line, false) + "</tr>";
    }
    m_html += "</table>";
}

void GuideDocument::addSheet(const GuideSource::Block& b)
{
    std::vector<GuideEvaluator::Cell> cells;
    try {
        cells = m_evaluator.sheet(b.lines);
    } catch (const std::exception& x) {
        m_failures.push_back("line " + std::to_string(b.line) + ": " + x.what());
        return;
    }
    m_html += kTable + headerRow({"单元格 Cell", "文本 Text", "值 Value"});
    int line = b.line;
    for (const GuideEvaluator::Cell& c : cells) {
        ++line;
        // A sheet shows cell errors on purpose only where its text says so.
        const bool expectError = c.text.find("/*error*/") != std::string::npos;
        m_html += "<tr><td width=\"12%\">" + mono(c.name) + "</td><td width=\"44%\">" + mono(c.text) + "</td>" +
                  resultCell(c.result, c.name + " = " + c.text, line, expectError) + "</tr>";
    }
    m_html += "</table>";
}

void GuideDocument::addPicture(const GuideSource::Block& b)
{
    const QImage image = m_pictures.picture(b.lines[0]);
    if (image.isNull()) {
        m_failures.push_back("line " + std::to_string(b.line) + ": no picture " + b.lines[0]);
        return;
    }
    const QString name = "picture:" + u(b.lines[0]);
    m_images.push_back({name, image});
    // At most the text width (about 640 px at the page's resolution).
    const int width = std::min(image.width(), 640);
    m_html += QString("<p align=\"center\"><img src=\"%1\" width=\"%2\"/><br/><span style=\"color:#505050;\">%3</span></p>")
                  .arg(name)
                  .arg(width)
                  .arg(inlineText(b.lines[1]));
}

void GuideDocument::addTable(const GuideSource::Block& b)
{
    m_html += kTable;
    bool head = true;
    for (const std::vector<std::string>& row : b.rows) {
        m_html += head ? kHead : "<tr>";
        for (const std::string& cell : row)
            m_html += QString(head ? "<th align=\"left\">%1</th>" : "<td>%1</td>").arg(inlineText(cell));
        m_html += "</tr>";
        head = false;
    }
    m_html += "</table>";
}

bool GuideDocument::writePdf(const QString& file) const
{
    QPdfWriter writer(file);
    writer.setTitle("norik 用户指南");
    writer.setCreator("norik");
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);

    QTextDocument doc;
    QFont font("WenQuanYi Micro Hei");
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    for (const auto& image : m_images)
        doc.addResource(QTextDocument::ImageResource, QUrl(image.first), image.second);
    doc.setHtml(m_html);
    doc.print(&writer);
    return QFile(file).size() > 0;
}
