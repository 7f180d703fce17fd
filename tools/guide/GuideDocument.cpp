#include "GuideDocument.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "GuideLines.h"
#include "GuidePictures.h"

namespace {

const char kTable[] = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\" "
                      "style=\"border-color:#b8c2cc; margin-top:4px; margin-bottom:8px;\">";
const char kHead[] = "<tr style=\"background-color:#e6edf5;\">";
const char kMono[] = "<span style=\"font-family:'DejaVu Sans Mono'; font-size:9pt;\">";
const char kLink[] = "<a style=\"color:#1f4e79; text-decoration:none;\" href=\"#%1\">%2</a>";
// What a table cell takes from its column's width: the padding on both sides
// and the rule, in pixels.
constexpr double kCellInset = 2 * 4 + 2;

QString u(const std::string& s) { return QString::fromUtf8(s.c_str()); }

QString escaped(const std::string& s) { return u(s).toHtmlEscaped(); }

QString mono(const QString& escapedText) { return kMono + escapedText + "</span>"; }

// Code that the layout does not break: its spaces end no line, and a word
// joiner holds it together after each mark after which a line may end
// (a slash, a hyphen, a closing bracket).
QString unbroken(QString text)
{
    static const QRegularExpression breaking("([/\\-)\\]}?!|%])(?=.)");
    return text.replace(' ', QChar::Nbsp).replace(breaking, "\\1" + QString(QChar(0x2060)));
}

// A name the program shows, quoted in the text (“格式刷”), is held
// together by word joiners and spaces that end no line: the layout breaks
// CJK text between any two characters, and half a button's name on each
// line reads as two words.
QString heldQuotes(const QString& text)
{
    static const QRegularExpression quote(QString::fromUtf8("\u201c[^\u201d*]{1,16}\u201d"));
    QString out;
    int from = 0;
    for (auto m = quote.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch q = m.next();
        out += text.mid(from, q.capturedStart() - from);
        const QString quoted = q.captured();
        for (int i = 0; i < quoted.size(); ++i)
            out += (i ? QString(QChar(0x2060)) : QString()) + (quoted[i] == ' ' ? QChar(QChar::Nbsp) : quoted[i]);
        from = q.capturedEnd();
    }
    return out + text.mid(from);
}

// The class of a character of code, by which a term is told from a longer
// token around it: a name's letters and digits, an operator's marks.
int codeClass(QChar c)
{
    if (c.isLetterOrNumber() || c == '_')
        return 1;
    return QString("+-*/%<>=!&|^~?:").contains(c) ? 2 : 0;
}

// Code as a term is looked for in it: without spaces and without the
// ellipses that stand for what a form leaves open ("%{ ... }" holds "%{}").
QString squeezed(QString code)
{
    code.remove(QString::fromUtf8("\u2026")).remove("...");
    code.remove(QRegularExpression("\\s"));
    return code;
}

// Whether the code holds the term as a whole token: "*" is not in "**",
// "i" not in "if", "=" not in "==".
bool holdsTerm(const QString& code, const QString& term)
{
    const QString c = squeezed(code), t = squeezed(term);
    for (int at = c.indexOf(t); at >= 0 && !t.isEmpty(); at = c.indexOf(t, at + 1)) {
        const int end = at + t.size();
        const bool before = at == 0 || codeClass(t.front()) == 0 || codeClass(c[at - 1]) != codeClass(t.front());
        const bool after = end == c.size() || codeClass(t.back()) == 0 || codeClass(c[end]) != codeClass(t.back());
        if (before && after)
            return true;
    }
    return false;
}

// A header row that repeats on every page the table runs over.
QString headerRow(const QStringList& titles, const QList<int>& widths)
{
    QString row = QString("<thead>") + kHead;
    for (int i = 0; i < titles.size(); ++i)
        row += QString("<th align=\"left\" width=\"%1%\">%2</th>").arg(widths.value(i)).arg(titles[i]);
    return row + "</tr></thead>";
}

QString link(const std::string& anchor, const QString& text) { return QString(kLink).arg(u(anchor), text); }

// The value kinds of a method line (GuideSource.h) as the guide names them.
QString kindsText(const std::vector<std::string>& kinds)
{
    static const std::map<std::string, QString> names = {
        {"int", "整数"},   {"float", "浮点数"}, {"complex", "复数"}, {"mod", "模整数"},
        {"time", "时间"},  {"string", "字符串"}, {"data", "数据"},   {"bool", "布尔值"},
        {"range", "区域"}, {"function", "函数"}, {"closure", "闭包"},
    };
    QStringList out;
    for (const std::string& k : kinds) {
        const auto it = names.find(k);
        out << (it == names.end() ? u(k) : it->second);
    }
    return out.join("、");
}

} // namespace

GuideDocument::GuideDocument(const GuideSource& source, GuideEvaluator& evaluator, const GuidePictures& pictures,
                             const Measures& measures)
    : m_evaluator(evaluator), m_pictures(pictures), m_measures(measures)
{
    for (const std::string& e : source.errors())
        m_failures.push_back(e);
    for (const GuideSource::Block& b : source.blocks())
        add(b);
    placeTerms();
}

QString GuideDocument::html(const std::map<std::string, int>& pages) const
{
    QString body = m_body;
    body.replace("<!--contents-->", contents(pages));
    body.replace("<!--index-->", index(pages));
    return "<html><body>" + body + "</body></html>";
}

QString GuideDocument::inlineText(const std::string& s)
{
    static const QRegularExpression bold("\\*\\*([^*]+)\\*\\*");
    const QStringList parts = u(s).split('`');
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i % 2 == 1 && i + 1 < parts.size()) {
            out += anchored(parts[i].toStdString(), mono(unbroken(parts[i].toHtmlEscaped())));
            continue;
        }
        const QString text = heldQuotes(parts[i]).toHtmlEscaped();
        out += (i % 2 == 1 ? "`" : "") + QString(text).replace(bold, "<b>\\1</b>");
    }
    return out;
}

QString GuideDocument::anchored(const std::string& code, const QString& html)
{
    QString anchor;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        Term& term = m_terms[it->first];
        if (!holdsTerm(u(code), term.name)) {
            ++it;
            continue;
        }
        if (anchor.isEmpty())
            anchor = "t" + QString::number(++m_termPlaces);
        term.anchor = anchor.toStdString();
        it = m_pending.erase(it);
    }
    return anchor.isEmpty() ? html : "<a name=\"" + anchor + "\">" + html + "</a>";
}

void GuideDocument::placeTerms()
{
    for (const auto& p : m_pending)
        m_failures.push_back("line " + std::to_string(p.second) + ": the term " + m_terms[p.first].name.toStdString() +
                             " stands in no code of its section after its @term line");
    m_pending.clear();
}

void GuideDocument::add(const GuideSource::Block& b)
{
    using Kind = GuideSource::Kind;
    switch (b.kind) {
    case Kind::Heading: addHeading(b); break;
    case Kind::Paragraph: {
        std::string joined;
        for (const std::string& l : b.lines)
            joined += (joined.empty() ? "" : " ") + l;
        m_body += "<p style=\"line-height:140%;\">" + inlineText(joined) + "</p>";
        break;
    }
    case Kind::List:
        m_body += "<ul>";
        for (const std::string& l : b.lines)
            m_body += "<li style=\"line-height:140%;\">" + inlineText(l) + "</li>";
        m_body += "</ul>";
        break;
    case Kind::Code:
        // As written: every space kept, no line broken.
        m_body += "<table cellpadding=\"6\" width=\"100%\" style=\"background-color:#f4f5f7;\"><tr><td>";
        for (const std::string& l : b.lines)
            m_body += "<p style=\"white-space:pre; margin:0;\">" + mono(escaped(l)) + "</p>";
        m_body += "</td></tr></table>";
        break;
    case Kind::Table: addTable(b); break;
    case Kind::Examples: addExamples(b); break;
    case Kind::Functions:
    case Kind::Methods: addEntries(b); break;
    case Kind::Shows: addShows(b); break;
    case Kind::Sheet: addSheet(b); break;
    case Kind::Picture: addPicture(b); break;
    case Kind::Contents: m_body += "<!--contents-->"; break;
    case Kind::Index: m_body += "<!--index-->"; break;
    case Kind::Terms:
        if (m_sections.empty()) {
            m_failures.push_back("line " + std::to_string(b.line) + ": @term before the first section");
            break;
        }
        // Each term's place is the first code after the line that holds it.
        for (const std::string& w : b.lines) {
            m_pending.push_back({m_terms.size(), b.line});
            m_terms.push_back({u(w), 0, std::string()});
        }
        break;
    }
}

void GuideDocument::addHeading(const GuideSource::Block& b)
{
    placeTerms();
    const int level = std::min(b.level, 3);
    static const char* const sizes[] = {"", "20pt", "14pt", "11.5pt"};
    static const char* const colours[] = {"", "#1f4e79", "#1f4e79", "#333333"};
    QString text = inlineText(b.lines.front());
    // Each chapter starts a page; the title page is the first, and the
    // title is no section of its own.
    const QString newPage = level == 1 && !m_title ? " page-break-before:always;" : "";
    if (!m_title) {
        const std::string anchor = "s" + std::to_string(m_sections.size() + 1);
        m_sections.push_back({level, u(b.lines.front()).remove('`'), anchor});
        text = "<a name=\"" + u(anchor) + "\">" + text + "</a>";
    }
    m_title = false;
    m_body += QString("<h%1 style=\"font-size:%2; color:%3;%4\">%5</h%1>")
                  .arg(level)
                  .arg(sizes[level], colours[level], newPage, text);
}

QString GuideDocument::fitted(const std::string& text, double share) const
{
    const double width = share * m_measures.textWidth - kCellInset;
    const int columns = std::max(8, int(std::floor(width / m_measures.monoAdvance)) - 1);
    QStringList lines;
    for (const std::string& line : GuideLines::fit(text, columns))
        lines << unbroken(u(line).toHtmlEscaped());
    return mono(lines.join("<br/>"));
}

QString GuideDocument::resultCell(const GuideEvaluator::Result& r, const std::string& script, int line,
                                  bool expectError, double share)
{
    if (r.failed() != expectError)
        m_failures.push_back("line " + std::to_string(line) + ": " + script + " gave " +
                             (r.error.empty() ? r.value : "the error " + r.error));
    QString cell;
    if (!r.error.empty())
        cell = "<span style=\"color:#c00000;\">编辑失败，错误窗口：</span><br/>" + fitted(r.error, share);
    else if (r.cellError)
        cell = "<span style=\"color:#c00000;\">" + fitted(r.value, share) + "</span>";
    else
        cell = fitted(r.value, share);
    if (!r.log.empty())
        cell += "<br/><span style=\"color:#606060;\">日志：</span>" + fitted(r.log, share);
    return "<td>" + cell + "</td>";
}

int GuideDocument::percent(const std::vector<std::string>& texts, int least, int most) const
{
    int widest = 0;
    for (const std::string& t : texts)
        widest = std::max(widest, GuideLines::width(t));
    // fitted() keeps a column spare; one more holds a line's mark.
    const double wanted = ((widest + 2) * m_measures.monoAdvance + kCellInset) / m_measures.textWidth;
    return std::min(most, std::max(least, int(std::ceil(100 * wanted))));
}

void GuideDocument::addExamples(const GuideSource::Block& b)
{
    std::vector<std::string> scripts;
    for (const GuideSource::Example& e : b.examples)
        scripts.push_back(e.script);
    // The scripts' column as wide as they need, up to a point: the values
    // break more easily than code does.
    const int left = percent(scripts, 30, 55);
    m_body += kTable + headerRow({"脚本 Script", "结果 Result"}, {left, 100 - left});
    int line = b.line;
    for (const GuideSource::Example& e : b.examples) {
        const GuideEvaluator::Result r = m_evaluator.evaluate(e.script);
        m_body += "<tr><td>" + anchored(e.script, fitted(e.script, left / 100.0)) + "</td>" +
                  resultCell(r, e.script, line++, e.error, (100 - left) / 100.0) + "</tr>";
    }
    m_body += "</table>";
}

void GuideDocument::addEntries(const GuideSource::Block& b)
{
    const bool methods = b.kind == GuideSource::Kind::Methods;
    std::vector<std::string> forms, examples;
    for (const GuideSource::Entry& e : b.entries) {
        forms.push_back(e.form);
        examples.push_back(e.example);
    }
    const int form = percent(forms, 28, 36), example = percent(examples, 28, 40), result = 100 - form - example;
    m_body += kTable + headerRow({"写法与说明 Form", "例子 Example", "结果 Result"}, {form, example, result});
    for (const GuideSource::Entry& e : b.entries) {
        const std::string anchor = (methods ? "m" : "f") + std::to_string(e.line);
        m_terms.push_back({u(e.name), methods ? 2 : 1, anchor});
        const GuideEvaluator::Result r = m_evaluator.evaluate(e.example);
        // A method says which kinds of value have it.
        const QString kinds =
            methods ? "<br/><span style=\"color:#505050;\">适用于：" + kindsText(e.kinds) + "</span>" : QString();
        m_body += "<tr><td><a name=\"" + u(anchor) + "\">" + fitted(e.form, form / 100.0) + "</a><br/>" +
                  inlineText(e.text) + kinds + "</td><td>" + fitted(e.example, example / 100.0) + "</td>" +
                  resultCell(r, e.example, e.line, false, result / 100.0) + "</tr>";
    }
    m_body += "</table>";
}

void GuideDocument::addShows(const GuideSource::Block& b)
{
    m_body += kTable + headerRow({"脚本 Script", "显示规则", "说明", "单元格显示"}, {20, 24, 30, 26});
    for (const GuideSource::Entry& e : b.entries) {
        GuideEvaluator::Result r;
        try {
            r = m_evaluator.show(e.name, e.form);
        } catch (const std::exception& x) {
            r.error = x.what();
        }
        m_body += "<tr><td>" + fitted(e.name, 0.2) + "</td><td>" + fitted(e.form, 0.24) + "</td><td>" +
                  inlineText(e.text) + "</td>" + resultCell(r, e.name, e.line, false, 0.26) + "</tr>";
    }
    m_body += "</table>";
}

void GuideDocument::addSheet(const GuideSource::Block& b)
{
    std::vector<GuideEvaluator::SheetStep> steps;
    try {
        steps = m_evaluator.sheet(b.lines);
    } catch (const std::exception& x) {
        m_failures.push_back("line " + std::to_string(b.line) + ": " + x.what());
        return;
    }
    int line = b.line;
    for (const GuideEvaluator::SheetStep& step : steps) {
        if (!step.edit.empty()) {
            ++line;
            m_body += "<p style=\"line-height:140%;\">编辑 Edit：" + mono(escaped(step.edit)) + "</p>";
            if (!step.error.empty()) {
                m_failures.push_back("line " + std::to_string(line) + ": the edit " + step.edit +
                                     " was refused: " + step.error);
                continue;
            }
        }
        std::vector<std::string> texts;
        for (const GuideEvaluator::Cell& c : step.cells)
            texts.push_back(c.text);
        const int text = percent(texts, 30, 50);
        m_body += kTable + headerRow({"单元格 Cell", "脚本 Script", "值 Value"}, {12, text, 88 - text});
        for (const GuideEvaluator::Cell& c : step.cells) {
            if (step.edit.empty())
                ++line;
            // A sheet shows cell errors on purpose only where its text says so.
            const bool expectError = c.text.find("/*error*/") != std::string::npos;
            const QString script = anchored(c.text, fitted(c.text, text / 100.0));
            m_body += "<tr><td>" + mono(escaped(c.name)) + "</td><td>" + script + "</td>" +
                      resultCell(c.result, c.name + " = " + c.text, line, expectError, (88 - text) / 100.0) + "</tr>";
        }
        m_body += "</table>";
    }
}

void GuideDocument::addPicture(const GuideSource::Block& b)
{
    const QImage image = m_pictures.picture(b.lines[0]);
    if (image.isNull()) {
        m_failures.push_back("line " + std::to_string(b.line) + ": no picture " + b.lines[0]);
        return;
    }
    const double scale = std::min(1.0, m_measures.textWidth / image.width());
    if (scale < kReadableScale && !GuidePictures::overview(b.lines[0]))
        m_failures.push_back("line " + std::to_string(b.line) + ": the picture " + b.lines[0] + " is " +
                             std::to_string(image.width()) + " pixels wide, too wide to be read at the text width");
    const QString name = "picture:" + u(b.lines[0]);
    m_images.push_back({name, image});
    m_body += QString("<p align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"/><br/>"
                      "<span style=\"color:#505050;\">%4</span></p>")
                  .arg(name)
                  .arg(int(std::floor(image.width() * scale)))
                  .arg(int(std::floor(image.height() * scale)))
                  .arg(inlineText(b.lines[1]));
}

void GuideDocument::addTable(const GuideSource::Block& b)
{
    m_body += kTable;
    bool head = true;
    for (const std::vector<std::string>& row : b.rows) {
        m_body += head ? QString("<thead>") + kHead : QString("<tr>");
        for (const std::string& cell : row)
            m_body += QString(head ? "<th align=\"left\">%1</th>" : "<td>%1</td>").arg(inlineText(cell));
        m_body += head ? "</tr></thead>" : "</tr>";
        head = false;
    }
    m_body += "</table>";
}

QString GuideDocument::contents(const std::map<std::string, int>& pages) const
{
    QString out = "<h2 style=\"font-size:14pt; color:#1f4e79;\">目录 Contents</h2>"
                  "<table cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">";
    for (const Section& s : m_sections) {
        const auto page = pages.find(s.anchor);
        const QString number = page == pages.end() ? QString() : QString::number(page->second);
        const QString title = s.title.toHtmlEscaped();
        out += QString("<tr><td style=\"padding-left:%1px;%2\">%3</td><td align=\"right\" width=\"10%\">%4</td></tr>")
                   .arg((s.level - 1) * 18)
                   .arg(s.level == 1 ? " font-weight:bold;" : "")
                   .arg(link(s.anchor, title), link(s.anchor, number));
    }
    return out + "</table>";
}

QString GuideDocument::index(const std::map<std::string, int>& pages) const
{
    // A term that names a function or a method (mod, hex, marked where the
    // text explains them) is listed with that kind's pages.
    std::set<QString> named[3];
    for (const Term& t : m_terms)
        named[t.kind].insert(t.name);
    const auto kindOf = [&named](const Term& t) {
        if (t.kind != 0)
            return t.kind;
        return named[1].count(t.name) ? 1 : named[2].count(t.name) ? 2 : 0;
    };
    // By name, without regard to case; each name with its kinds in order and
    // the pages of each kind.
    std::map<QString, std::pair<QString, std::vector<std::vector<std::string>>>> names;
    for (const Term& t : m_terms) {
        auto& entry = names[t.name.toLower() + '\t' + t.name];
        entry.first = t.name;
        entry.second.resize(3);
        entry.second[size_t(kindOf(t))].push_back(t.anchor);
    }
    static const char* const kinds[] = {"关键字", "函数", "方法"};
    QStringList rows;
    for (const auto& n : names) {
        QStringList refs;
        for (size_t k = 0; k < 3; ++k) {
            // Each page once, in order.
            std::map<int, std::string> atPage;
            for (const std::string& anchor : n.second.second[k]) {
                const auto page = pages.find(anchor);
                atPage.insert({page == pages.end() ? 0 : page->second, anchor});
            }
            QStringList numbers;
            for (const auto& p : atPage)
                numbers << link(p.second, p.first ? QString::number(p.first) : QString("?"));
            if (!numbers.isEmpty())
                refs << QString(kinds[k]) + " " + numbers.join("、");
        }
        // The first name holds the anchor by which the paging finds the index.
        const QString name = mono(n.second.first.toHtmlEscaped());
        rows << "<tr><td>" + (rows.isEmpty() ? "<a name=\"index\">" + name + "</a>" : name) + "</td><td>" +
                    refs.join("；") + "</td></tr>";
    }
    // One name a row, half the text wide: the paging sets it in two columns.
    QString out = "<table cellspacing=\"0\" cellpadding=\"2\" width=\"50%\">" + rows.join("");
    return out + "</table>";
}
