// The user's guide (doc/guide.md) and the keyword list (config/keywords.txt)
// against the program: every registered built-in and every method of every
// value kind must be in both, and neither may name one that does not exist.
// The methods are the engine's list of them (HugeMethodList).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "GuideLines.h"
#include "GuideSource.h"
#include "HugeMethodList.h"
#include "KeyWordHint.h"
#include "KeyWordModel.h"
#include "XCellEditor.h"
#include "XCellScriptEditor.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XScript.h"
#include "XScriptEnv.h"
#include "XTablePage.h"
#include "ui_test_util.h"

namespace {

using Names = std::set<std::string>;

std::string readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

std::string join(const Names& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

Names minus(const Names& a, const Names& b)
{
    Names out;
    for (const std::string& n : a)
        if (!b.count(n))
            out.insert(n);
    return out;
}

// The names of the built-in functions, as a window and the first cell
// calculation register them.
Names builtins()
{
    WindowFixture f;
    XTablePage page(nullptr, "builtins");
    page.tableView()->pushSetTextAction(0, 0, "1", false);
    Names names;
    for (const auto& entry : huge::XScriptEnv_base::vars)
        if (entry.second.typeId() == huge::VT_FUNC)
            names.insert(entry.first);
    return names;
}

// The methods of each value kind, by the guide's names of the kinds: the
// engine's list of them, which the cell tests hold to what the kinds answer.
std::map<std::string, Names> methodsByKind()
{
    std::map<std::string, Names> methods;
    for (huge::HugeMethodKind kind : huge::HugeMethodList::kinds()) {
        const std::vector<std::string> names = huge::HugeMethodList::names(kind);
        methods[huge::HugeMethodList::kindName(kind)] = Names(names.begin(), names.end());
    }
    return methods;
}

bool hasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

struct Program
{
    std::map<std::string, Names> kinds = methodsByKind();
    Names functions = builtins();
    Names methods() const
    {
        Names all;
        for (const auto& k : kinds)
            all.insert(k.second.begin(), k.second.end());
        return all;
    }
};

const Program& program()
{
    static const Program p;
    return p;
}

const Names kLanguageWords = {"var", "if", "else", "for", "return", "break", "continue", "iif", "true", "false", "i"};

} // namespace

TEST(Guide, NamesEveryBuiltinAndMethodAndNoOther)
{
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    EXPECT_TRUE(guide.errors().empty()) << guide.errors().front();
    const Program& p = program();
    ASSERT_TRUE(p.functions.count("sigma") && p.functions.count("hash256") && p.functions.count("print"));
    ASSERT_TRUE(p.kinds.at("int").count("factorial") && p.kinds.at("range").count("height"));

    Names documented;
    for (const GuideSource::Entry& e : guide.entries(GuideSource::Kind::Functions))
        documented.insert(e.name);
    EXPECT_EQ(join(minus(p.functions, documented)), "") << "built-ins missing from the guide";
    EXPECT_EQ(join(minus(documented, p.functions)), "") << "functions in the guide that do not exist";

    Names methods;
    std::map<std::string, Names> kindsOf;
    for (const GuideSource::Entry& e : guide.entries(GuideSource::Kind::Methods)) {
        methods.insert(e.name);
        for (const std::string& kind : e.kinds) {
            ASSERT_TRUE(p.kinds.count(kind)) << "line " << e.line << ": no value kind " << kind;
            EXPECT_TRUE(p.kinds.at(kind).count(e.name)) << "line " << e.line << ": " << kind << " has no method " << e.name;
            kindsOf[e.name].insert(kind);
        }
    }
    EXPECT_EQ(join(minus(p.methods(), methods)), "") << "methods missing from the guide";
    for (const auto& kind : p.kinds) {
        for (const std::string& name : kind.second)
            EXPECT_TRUE(kindsOf[name].count(kind.first)) << "no @method line gives " << kind.first << " the method " << name;
    }
}

TEST(Guide, KeywordListHasEveryBuiltinAndMethodWithAChineseDescription)
{
    const QByteArray text = QByteArray::fromStdString(readFile(QString(NORIK_SOURCE_DIR) + "/config/keywords.txt"));
    ASSERT_FALSE(text.isEmpty());
    Names keywords;
    for (const QByteArray& line : text.split('\n')) {
        KeyWordItem item;
        if (line.startsWith('#') || !KeyWordHint::parseLine(line, &item))
            continue;
        keywords.insert(item.keyword.toStdString());
        EXPECT_TRUE(hasChinese(item.description)) << item.keyword.toStdString();
        EXPECT_TRUE(item.insertText.contains(item.keyword)) << item.keyword.toStdString();
    }
    const Program& p = program();
    Names known = p.functions;
    const Names methods = p.methods();
    known.insert(methods.begin(), methods.end());
    known.insert(kLanguageWords.begin(), kLanguageWords.end());
    EXPECT_EQ(join(minus(known, keywords)), "") << "names missing from the keyword list";
    EXPECT_EQ(join(minus(keywords, known)), "") << "keywords that name nothing";
}

// ---- The typeset guide (doc/help.pdf), read back by poppler's tools ----

namespace {

// What a poppler tool prints for the built guide; empty when it fails.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutSpaces(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

// Every piece of script the guide's source writes: code spans of its text,
// code blocks, examples, the forms and examples of functions and methods,
// the displayed scripts with their rules, and the sheets' lines.
std::vector<std::string> codeOfTheSource(const GuideSource& guide)
{
    std::vector<std::string> code;
    const auto spans = [&code](const std::string& text) {
        for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
            const size_t close = text.find('`', open + 1);
            if (close == std::string::npos)
                break;
            code.push_back(text.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    };
    using Kind = GuideSource::Kind;
    for (const GuideSource::Block& b : guide.blocks()) {
        for (const std::string& l : b.lines) {
            if (b.kind == Kind::Code)
                code.push_back(l);
            else if (b.kind == Kind::Sheet)
                code.push_back(GuideSource::isSheetEdit(l) ? l : GuideSource::trim(l.substr(l.find('=') + 1)));
            else if (b.kind != Kind::Terms)
                spans(l);
        }
        for (const auto& row : b.rows)
            for (const std::string& cell : row)
                spans(cell);
        for (const GuideSource::Example& e : b.examples)
            code.push_back(e.script);
        for (const GuideSource::Entry& e : b.entries) {
            spans(e.text);
            code.push_back(e.name);
            code.push_back(e.form);
            if (!e.example.empty())
                code.push_back(e.example);
        }
    }
    return code;
}

// The guide's PDF as poppler's XML: pages, pictures, text, links, outline.
struct PdfXml
{
    QTemporaryDir dir;
    QString xml;
    PdfXml()
    {
        const QString out = dir.path() + "/guide";
        popplerOutput("pdftohtml", {"-xml", "-q", NORIK_HELP_PDF, out});
        QFile f(out + ".xml");
        if (f.open(QIODevice::ReadOnly))
            xml = QString::fromUtf8(f.readAll());
    }
};

} // namespace

// Code reaches the page as written: no mark of the text (a "**" read as
// bold, an escaped bar) changes it. A line may break at a space or, for a
// long word in a narrow column, anywhere: spaces and the continuation marks
// are left out of the match.
TEST(GuidePdf, EveryPieceOfCodeOfTheSourceIsInThePdfAsWritten)
{
    // Lines broken in a table's column end with the continuation mark.
    const QString text = withoutSpaces(popplerOutput("pdftotext", {"-raw", NORIK_HELP_PDF, "-"}))
                             .remove(QString::fromUtf8(GuideLines::kContinued));
    ASSERT_GT(text.size(), 10000) << "pdftotext could not read " << NORIK_HELP_PDF;
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    const std::vector<std::string> code = codeOfTheSource(guide);
    ASSERT_GT(code.size(), 400u);
    for (const char* c : {"-2 ** 2", "a ** b ** c", "^|=", "||"})
        EXPECT_NE(std::find(code.begin(), code.end(), c), code.end()) << c;
    for (const std::string& c : code)
        EXPECT_TRUE(text.contains(withoutSpaces(QString::fromStdString(c)))) << "not in the PDF as written: " << c;
}

// Every picture lies within the text width, left and right margins of 18 mm
// on a page 210 mm wide; and there are as many as the source asks for.
TEST(GuidePdf, EveryPictureLiesWithinTheTextWidth)
{
    const PdfXml pdf;
    ASSERT_FALSE(pdf.xml.isEmpty());
    static const QRegularExpression page("<page number=\"(\\d+)\"[^>]* width=\"(\\d+)\"");
    static const QRegularExpression image("<image top=\"\\d+\" left=\"(-?\\d+)\" width=\"(\\d+)\"");
    int pictures = 0;
    double pageWidth = 0;
    QString pageNumber;
    for (const QString& line : pdf.xml.split('\n')) {
        const QRegularExpressionMatch p = page.match(line);
        if (p.hasMatch()) {
            pageNumber = p.captured(1);
            pageWidth = p.captured(2).toDouble();
        }
        const QRegularExpressionMatch m = image.match(line);
        if (!m.hasMatch())
            continue;
        ++pictures;
        const double left = m.captured(1).toDouble(), right = left + m.captured(2).toDouble();
        const double margin = pageWidth * 18 / 210;
        EXPECT_GE(left, margin - 2) << "a picture on page " << pageNumber.toStdString();
        EXPECT_LE(right, pageWidth - margin + 2) << "a picture on page " << pageNumber.toStdString();
    }
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    int asked = 0;
    for (const GuideSource::Block& b : guide.blocks())
        asked += b.kind == GuideSource::Kind::Picture;
    EXPECT_EQ(pictures, asked);
}

// A bookmark for every section, in order, on the page where its heading is
// printed; and the contents list links each section to that page.
TEST(GuidePdf, BookmarksAndContentsLeadToEverySection)
{
    const PdfXml pdf;
    ASSERT_FALSE(pdf.xml.isEmpty());
    static const QRegularExpression item("<item page=\"(\\d+)\">([^<]*)</item>");
    std::vector<std::pair<QString, int>> outline;
    for (auto m = item.globalMatch(pdf.xml); m.hasNext();) {
        const QRegularExpressionMatch i = m.next();
        outline.push_back({i.captured(2).trimmed(), i.captured(1).toInt()});
    }
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    std::vector<QString> headings;
    for (const GuideSource::Block& b : guide.blocks())
        if (b.kind == GuideSource::Kind::Heading)
            headings.push_back(QString::fromStdString(b.lines.front()));
    ASSERT_EQ(outline.size(), headings.size() - 1) << "every heading but the title";
    // The text of each page (pdftotext ends each with a form feed), without
    // spaces, to find the headings on.
    const QStringList pages = popplerOutput("pdftotext", {"-raw", NORIK_HELP_PDF, "-"}).split('\f');
    for (size_t i = 0; i < outline.size(); ++i) {
        const QString title = headings[i + 1];
        EXPECT_EQ(outline[i].first, title.toHtmlEscaped());
        EXPECT_TRUE(withoutSpaces(pages.value(outline[i].second - 1)).contains(withoutSpaces(title)))
            << title.toStdString() << " is not on page " << outline[i].second;
        // The contents (on the first pages) link the title to that page.
        const QString link = QString("#%1\">%2").arg(outline[i].second).arg(title.left(4).toHtmlEscaped());
        EXPECT_TRUE(pdf.xml.contains(link)) << "no contents link " << link.toStdString();
    }
}

// The index lists every built-in, every method, every keyword and the
// symbols a reader looks up (operators, the modulus context, number
// references, $, #REF#, none), each with a page: the language's words and
// symbols are marked with @term where they are told.
TEST(GuidePdf, IndexNamesEveryBuiltinMethodAndKeyword)
{
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    Names terms;
    for (const GuideSource::Block& b : guide.blocks())
        if (b.kind == GuideSource::Kind::Terms)
            terms.insert(b.lines.begin(), b.lines.end());
    EXPECT_EQ(join(minus(kLanguageWords, terms)), "") << "keywords without an @term line";
    const Names symbols = {"+", "**", "%", "~", "^|", "&&", "<<=", "%(m)", "r:N", "$", "#REF#", "none"};
    EXPECT_EQ(join(minus(symbols, terms)), "") << "symbols without an @term line";

    const QString text = popplerOutput("pdftotext", {"-raw", NORIK_HELP_PDF, "-"});
    const int index = text.lastIndexOf("索引 Index");
    ASSERT_GT(index, 0);
    const QString tail = text.mid(index);
    Names all = program().functions;
    const Names methods = program().methods();
    all.insert(methods.begin(), methods.end());
    all.insert(kLanguageWords.begin(), kLanguageWords.end());
    all.insert(terms.begin(), terms.end());
    for (const std::string& name : all) {
        const QRegularExpression entry("(^|\\s)" + QRegularExpression::escape(QString::fromStdString(name)) +
                                       "\\s+(关键字|函数|方法) \\d+");
        EXPECT_TRUE(entry.match(tail).hasMatch()) << "no index entry with a page for " << name;
    }
}

// A name that the guide explains on several @method lines, because it means
// different things for different kinds (size: limbs of a number, bytes of
// data), says in the keyword list what it means for each of those kinds.
TEST(Guide, KeywordOfSeveralMeaningsNamesEveryKind)
{
    const std::map<std::string, QString> chinese = {
        {"int", "整数"},   {"float", "浮点数"}, {"complex", "复数"}, {"mod", "模整数"},
        {"time", "时间"},  {"string", "字符串"}, {"data", "数据"},   {"bool", "布尔"},
        {"range", "区域"}, {"function", "函数"}, {"closure", "闭包"},
    };
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    std::map<std::string, std::vector<std::vector<std::string>>> lines;
    for (const GuideSource::Entry& e : guide.entries(GuideSource::Kind::Methods))
        lines[e.name].push_back(e.kinds);
    std::map<std::string, QString> descriptions;
    for (const QByteArray& line :
         QByteArray::fromStdString(readFile(QString(NORIK_SOURCE_DIR) + "/config/keywords.txt")).split('\n')) {
        KeyWordItem item;
        if (!line.startsWith('#') && KeyWordHint::parseLine(line, &item))
            descriptions[item.keyword.toStdString()] = item.description;
    }
    int several = 0;
    for (const auto& name : lines) {
        if (name.second.size() < 2)
            continue;
        ++several;
        for (const auto& kinds : name.second)
            for (const std::string& kind : kinds)
                EXPECT_TRUE(descriptions[name.first].contains(chinese.at(kind)))
                    << name.first << ": the keyword list does not say what it means for " << kind;
    }
    EXPECT_GE(several, 5) << "size, left, right, inv, isSquare, ...";
}

// ---- How code is broken into the lines of a table's column ----

TEST(GuideLines, CodeBreaksBetweenTokensAndLongNumbersAtAGroupOrWithAMark)
{
    const std::string mark = GuideLines::kContinued;
    const struct
    {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"2 ** 200", 8, {"2 ** 200"}},
        // Every line the breaking ends says that the text goes on.
        {"-2 ** 2 + 1", 8, {"-2 ** 2" + mark, "+ 1"}},
        {"gcd(2 ** 60 - 1, 2 ** 90 - 1)", 23, {"gcd(2 ** 60 - 1, 2 **" + mark, "90 - 1)"}},
        {"int(\"12345678901234567890\") * 10", 24, {"int(" + mark, "\"12345678901234567890\")" + mark, "* 10"}},
        // The last line may fill its column; the others leave one for the mark.
        {"abc defg", 7, {"abc" + mark, "defg"}},
        {"ab cdefgh", 6, {"ab" + mark, "cdefgh"}},
        // A quoted text is no place to break while it fits a line.
        {"f(\"hello world\", 12)", 17, {"f(\"hello world\"," + mark, "12)"}},
        // A word too long ends a line between tokens, a method with its dot.
        {"(sin(pi())).isSimilarZero", 20, {"(sin(pi()))" + mark, ".isSimilarZero"}},
        {"base58check(\"hello\")", 15, {"base58check(" + mark, "\"hello\")"}},
        {"(a**b)**c", 8, {"(a**b)" + mark, "**c"}},
        // A grouped number after a separator; a plain one with the mark.
        {"18,446,744,073,709,551,616", 21, {"18,446,744,073,709,", "551,616"}},
        {"1844'6744'0737'0955'1616", 21, {"1844'6744'0737'0955'", "1616"}},
        {"1606938044258990275541962", 10, {"160693804" + mark, "425899027" + mark, "5541962"}},
        {"0x91af315a86215a79", 8, {"0x91af3" + mark, "15a8621" + mark, "5a79"}},
        {"x = 0x91af315a86215a79", 8, {"x =" + mark, "0x91af3" + mark, "15a8621" + mark, "5a79"}},
        // Lines of its own stay, unmarked; a wide character takes two columns.
        {"a\nb c", 8, {"a", "b c"}},
        {"编辑被拒绝 abc", 11, {"编辑被拒绝" + mark, "abc"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = GuideLines::fit(c.text, c.columns);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    EXPECT_EQ(GuideLines::width("ab\n编辑 x\nabc"), 6);
}

// ---- How the guide's pages are cut ----

namespace {

// The text of each page of the guide, as lines without the page's number
// at its foot; spaces that end no line are read as spaces.
std::vector<QStringList> pageLines()
{
    std::vector<QStringList> pages;
    for (QString page : popplerOutput("pdftotext", {"-raw", NORIK_HELP_PDF, "-"}).split('\f')) {
        QStringList lines = page.replace(QChar::Nbsp, ' ').split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty() && lines.back().trimmed() == QString::number(pages.size() + 1))
            lines.removeLast();
        if (!lines.isEmpty())
            pages.push_back(lines);
    }
    return pages;
}

// A word of a page and its box, in points.
struct Word
{
    double left, top, right, bottom;
    QString text;
};

// The words of each page of the guide.
std::vector<std::vector<Word>> pageWords()
{
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    std::vector<std::vector<Word>> pages;
    for (const QString& line : popplerOutput("pdftotext", {"-bbox", NORIK_HELP_PDF, "-"}).split('\n')) {
        if (line.contains("<page "))
            pages.emplace_back();
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch() && !pages.empty())
            pages.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                    m.captured(4).toDouble(), m.captured(5)});
    }
    // The page's number at its foot is no text.
    for (size_t p = 0; p < pages.size(); ++p)
        if (!pages[p].empty() && pages[p].back().text == QString::number(p + 1))
            pages[p].pop_back();
    return pages;
}

// The word that begins the line below w in w's column (a table's cell,
// which starts its lines where w's line starts), where w ends its line;
// none where w does not. Words closer than a wide space are of one line of
// one column; a cell's padding keeps its neighbour's words farther. The
// line below lies closer than 1.3 lines; a table's next row lies farther,
// by the cells' padding.
std::vector<Word> nextLineOfItsColumn(const std::vector<Word>& page, const Word& w)
{
    constexpr double kGap = 6.5;
    const auto neighbour = [&page](const Word& from, bool right) -> const Word* {
        const Word* best = nullptr;
        for (const Word& o : page) {
            const double gap = right ? o.left - from.right : from.left - o.right;
            if (std::abs(o.top - from.top) < 0.5 && gap > -0.5 && gap < kGap && &o != &from && (!best || gap < (right ? best->left - from.right : from.left - best->right)))
                best = &o;
        }
        return best;
    };
    if (neighbour(w, true))
        return {};
    const Word* start = &w;
    for (const Word* left; (left = neighbour(*start, false));)
        start = left;
    const double height = w.bottom - w.top;
    std::vector<Word> out;
    for (const Word& next : page) {
        const double below = next.top - w.top;
        if (below > height / 2 && below < 1.3 * height && std::abs(next.left - start->left) < 0.5)
            out.push_back(next);
    }
    return out;
}

// Text without spaces and continuation marks, as a search reads it.
QString searchable(const QString& s)
{
    return withoutSpaces(s).remove(QString::fromUtf8(GuideLines::kContinued));
}

// A paragraph's text as it is printed: without its marks for code and bold.
QString printed(const std::string& text)
{
    return QString::fromStdString(text).remove('`').remove("**");
}

} // namespace

// A line cut by a page's end would be drawn on both pages, partly beyond
// each one's text, and a search would find it twice. Every line lies within
// its page's text: margins of 18 mm and a foot of 9 mm for the number.
TEST(GuidePdf, EveryLineLiesWithinItsPagesText)
{
    const PdfXml pdf;
    ASSERT_FALSE(pdf.xml.isEmpty());
    static const QRegularExpression page("<page number=\"(\\d+)\"[^>]* height=\"(\\d+)\"");
    static const QRegularExpression text("<text top=\"(-?\\d+)\" left=\"-?\\d+\" width=\"\\d+\" height=\"(\\d+)\"[^>]*>(.*)</text>");
    double height = 0;
    QString number;
    int lines = 0;
    for (const QString& line : pdf.xml.split('\n')) {
        const QRegularExpressionMatch p = page.match(line);
        if (p.hasMatch()) {
            number = p.captured(1);
            height = p.captured(2).toDouble();
        }
        const QRegularExpressionMatch t = text.match(line);
        if (!t.hasMatch() || t.captured(3) == number)
            continue;
        ++lines;
        const double mm = height / 297, top = t.captured(1).toDouble(), bottom = top + t.captured(2).toDouble();
        EXPECT_GE(top, 18 * mm - 2) << "page " << number.toStdString() << ": " << t.captured(3).toStdString();
        EXPECT_LE(bottom, height - 27 * mm + 2) << "page " << number.toStdString() << ": " << t.captured(3).toStdString();
    }
    EXPECT_GT(lines, 1000);
}

// A name of the guide's code is never cut at a line's end, a
// span of code in the text is printed on one line, and a number of a value
// too long for its column is cut only after a group's separator or with
// the continuation mark at the line's end.
TEST(GuidePdf, NoNameNumberOrCodeSpanIsSplitAcrossLines)
{
    const std::vector<QStringList> pages = pageLines();
    ASSERT_GT(pages.size(), 20u);
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    std::set<QString> tokens;
    static const QRegularExpression token("[A-Za-z_][A-Za-z0-9_]*|[0-9][0-9A-Za-z_.,']*");
    for (const std::string& c : codeOfTheSource(guide))
        for (auto m = token.globalMatch(QString::fromStdString(c)); m.hasNext();)
            tokens.insert(m.next().captured());
    ASSERT_TRUE(tokens.count("isSimilarZero") && tokens.count("base58check") && tokens.count("200"));

    static const QRegularExpression tail("[A-Za-z0-9_]+$"), head("^[A-Za-z0-9_]+"), longNumber("[0-9][0-9,']{3,}[0-9]$");
    const QString mark = QString::fromUtf8(GuideLines::kContinued);
    int continued = 0;
    const std::vector<std::vector<Word>> words = pageWords();
    ASSERT_EQ(words.size(), pages.size());
    for (size_t p = 0; p < words.size(); ++p) {
        for (const Word& w : words[p]) {
            continued += w.text.endsWith(mark);
            const QString end = tail.match(w.text).captured();
            if (end.isEmpty())
                continue;
            for (const Word& next : nextLineOfItsColumn(words[p], w)) {
                const QString start = head.match(next.text).captured();
                if (start.isEmpty())
                    continue;
                const std::string where = "page " + std::to_string(p + 1) + ": " + w.text.toStdString() + " / " + next.text.toStdString();
                EXPECT_FALSE(longNumber.match(w.text).hasMatch() && start.front().isDigit())
                    << "a number cut without a mark, " << where;
                EXPECT_FALSE(!end.front().isDigit() && tokens.count(end + start)) << "a name cut, " << where;
            }
        }
    }
    EXPECT_GT(continued, 5) << "the long values of the examples";

    // The spans of code in paragraphs, lists, tables and entries' texts.
    std::vector<std::string> spans;
    for (const GuideSource::Block& b : guide.blocks()) {
        std::vector<std::string> texts = b.lines;
        for (const auto& row : b.rows)
            texts.insert(texts.end(), row.begin(), row.end());
        for (const GuideSource::Entry& e : b.entries)
            texts.push_back(e.text);
        if (b.kind == GuideSource::Kind::Code || b.kind == GuideSource::Kind::Sheet)
            continue;
        static const QRegularExpression span("`([^`]+)`");
        for (const std::string& t : texts)
            for (auto m = span.globalMatch(QString::fromStdString(t)); m.hasNext();)
                spans.push_back(m.next().captured(1).toStdString());
    }
    ASSERT_GT(spans.size(), 100u);
    for (const std::string& s : spans) {
        const QString want = withoutSpaces(QString::fromStdString(s));
        bool found = false;
        for (const QStringList& page : pages)
            for (const QString& line : page)
                found = found || withoutSpaces(line).contains(want);
        EXPECT_TRUE(found) << "a span of code not on one line: " << s;
    }
}

// A row of a table of functions, methods or display rules is never cut by a
// page's end, and the page it is on shows its table's header above it.
TEST(GuidePdf, TableRowsStayWholeAndUnderTheirHeader)
{
    const std::vector<QStringList> pages = pageLines();
    ASSERT_GT(pages.size(), 20u);
    QString all;
    std::vector<int> pageStarts;
    for (const QStringList& page : pages) {
        pageStarts.push_back(all.size());
        all += searchable(page.join(""));
    }
    const auto pageOf = [&pageStarts](int at) {
        return int(std::upper_bound(pageStarts.begin(), pageStarts.end(), at) - pageStarts.begin());
    };
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    int from = 0, rows = 0;
    for (const GuideSource::Block& b : guide.blocks()) {
        using Kind = GuideSource::Kind;
        if (b.kind != Kind::Functions && b.kind != Kind::Methods && b.kind != Kind::Shows)
            continue;
        const QString header = b.kind == Kind::Shows ? "脚本Script" : "写法与说明Form";
        for (const GuideSource::Entry& e : b.entries) {
            // The row's text from its start: the form and its text (the
            // script, its rule and text), then the example.
            const QString first = searchable(QString::fromStdString(b.kind == Kind::Shows ? e.name + e.form : e.form) +
                                             printed(e.text));
            const int at = all.indexOf(first, from);
            ASSERT_GE(at, 0) << "line " << e.line << ": the row is not printed whole: " << first.toStdString();
            from = at + first.size();
            if (b.kind != Kind::Shows) {
                const QString example = searchable(QString::fromStdString(e.example));
                from = all.indexOf(example, from);
                ASSERT_GE(from, 0) << "line " << e.line << ": no example " << e.example;
                from += example.size();
            }
            ++rows;
            const int page = pageOf(at);
            EXPECT_EQ(pageOf(from - 1), page) << "line " << e.line << ": the row is cut by the end of page " << page;
            EXPECT_EQ(pageOf(all.lastIndexOf(header, at)), page)
                << "line " << e.line << ": no header above the row on page " << page;
        }
    }
    EXPECT_GT(rows, 100);
}

// The index's names read in order, page after page: each page's left column
// before its right one.
TEST(GuidePdf, IndexReadsInOrder)
{
    const std::vector<QStringList> pages = pageLines();
    static const QRegularExpression entry("^(\\S+) (关键字|函数|方法) ");
    QStringList names;
    bool index = false;
    for (const QStringList& page : pages) {
        for (const QString& line : page) {
            index = index || line.trimmed() == "索引 Index";
            const QRegularExpressionMatch m = entry.match(line);
            if (index && m.hasMatch())
                names << m.captured(1);
        }
    }
    ASSERT_GT(names.size(), 100);
    QStringList sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (int i = 0; i < names.size(); ++i)
        ASSERT_EQ(names[i].toStdString(), sorted[i].toStdString()) << "the index's name " << i + 1 << " is out of order";
}

// The formula bar's table of keys names its undo and redo keys, and each
// does in a formula bar what the table says: Ctrl+Z takes the typing back,
// Ctrl+Y and Ctrl+Shift+Z bring it again.
TEST(GuidePdf, FormulaBarKeysUndoAndRedoAsTheTableSays)
{
    // The section's rows: after its heading and the table's header (the
    // contents name the heading too), up to the next section.
    QStringList rows;
    bool in = false;
    for (const QStringList& page : pageLines())
        for (int i = 0; i < page.size(); ++i) {
            if (page[i].startsWith("11.3 "))
                in = false;
            if (in)
                rows << page[i];
            if (page[i] == QString::fromUtf8("11.2 公式栏 The formula bar") && i + 1 < page.size() &&
                page[i + 1] == QString::fromUtf8("按键 作用"))
                in = true, ++i;
        }
    ASSERT_GT(rows.size(), 4) << "no table of the formula bar's keys";
    const auto rowOf = [&rows](const QString& key) {
        for (const QString& row : rows)
            if (row.section(' ', 0, 0).split(QString::fromUtf8("、")).contains(key))
                return row.section(' ', 1);
        return QString();
    };
    struct Case
    {
        const char* key;
        int code;
        Qt::KeyboardModifiers mods;
        bool redo;
    } cases[] = {
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, false},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, true},
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, true},
    };
    for (const Case& c : cases) {
        const QString does = rowOf(c.key);
        EXPECT_TRUE(does.contains(QString::fromUtf8(c.redo ? "重做" : "撤销"))) << c.key << ": " << does.toStdString();
        XCellEditor controller;
        XCellScriptEditor bar;
        controller.setMainEditor(&bar);
        controller.beginEdit(0, 0, "1");
        bar.moveToEnd();
        for (QChar ch : QString("+2"))
            sendKey(&bar, 0, Qt::NoModifier, ch);
        if (c.redo)
            sendKey(&bar, Qt::Key_Z, Qt::ControlModifier, QString());
        sendKey(&bar, c.code, c.mods, QString());
        EXPECT_EQ(bar.script(), c.redo ? "1+2" : "1") << c.key;
    }
}

// No page ends with a heading, and none holds a single line.
TEST(GuidePdf, NoPageEndsWithAHeadingOrHoldsOneLine)
{
    const std::vector<QStringList> pages = pageLines();
    ASSERT_GT(pages.size(), 20u);
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    std::set<QString> headings;
    for (const GuideSource::Block& b : guide.blocks())
        if (b.kind == GuideSource::Kind::Heading)
            headings.insert(withoutSpaces(printed(b.lines.front())));
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_GE(pages[p].size(), 2) << "page " << p + 1 << " holds one line: " << pages[p].join("").toStdString();
        EXPECT_FALSE(headings.count(withoutSpaces(pages[p].back()))) << "page " << p + 1 << " ends with a heading";
    }
}

// ---- The index's pages, code broken in tables, the program's names ----

namespace {

// A run of text of one font on one line of a page, as poppler's XML gives
// it (in its pixels); href is the page a link leads to, 0 for no link.
struct PdfText
{
    double top = 0, left = 0, width = 0, height = 0;
    bool mono = false;
    QString text;
    int href = 0;
    double right() const { return left + width; }
};

// The runs of text of each page, and the page of each bookmark's title.
struct PdfRuns
{
    std::vector<std::vector<PdfText>> pages;
    std::map<QString, int> outline;
};

QString xmlText(QString s)
{
    static const QRegularExpression tag("<[^>]*>");
    s.remove(tag);
    return s.replace("&#34;", "\"").replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
}

PdfRuns pdfRuns()
{
    const PdfXml pdf;
    PdfRuns out;
    std::set<QString> mono;
    static const QRegularExpression font("<fontspec id=\"(\\d+)\"[^>]* family=\"([^\"]*)\"");
    static const QRegularExpression text(
        "<text top=\"(-?\\d+)\" left=\"(-?\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\" font=\"(\\d+)\">(.*)</text>");
    // A page number's run holds its link alone (poppler also gives the
    // separators between the numbers links of their own).
    static const QRegularExpression link("^<a href=\"[^\"]*#(\\d+)\">\\d+</a>$");
    static const QRegularExpression item("<item page=\"(\\d+)\">([^<]*)</item>");
    for (const QString& line : pdf.xml.split('\n')) {
        if (line.startsWith("<page "))
            out.pages.emplace_back();
        const QRegularExpressionMatch f = font.match(line);
        if (f.hasMatch() && f.captured(2).contains("Mono"))
            mono.insert(f.captured(1));
        const QRegularExpressionMatch t = text.match(line);
        if (t.hasMatch() && !out.pages.empty()) {
            PdfText run;
            run.top = t.captured(1).toDouble();
            run.left = t.captured(2).toDouble();
            run.width = t.captured(3).toDouble();
            run.height = t.captured(4).toDouble();
            run.mono = mono.count(t.captured(5)) > 0;
            run.text = xmlText(t.captured(6));
            run.href = link.match(t.captured(6)).captured(1).toInt();
            out.pages.back().push_back(run);
        }
        const QRegularExpressionMatch i = item.match(line);
        if (i.hasMatch())
            out.outline[xmlText(i.captured(2)).trimmed()] = i.captured(1).toInt();
    }
    return out;
}

bool onOneLine(const PdfText& a, const PdfText& b) { return std::abs(a.top - b.top) <= 3; }

// The runs of the run's line, from left to right.
std::vector<const PdfText*> lineOf(const std::vector<PdfText>& page, const PdfText& run)
{
    std::vector<const PdfText*> line;
    for (const PdfText& o : page)
        if (onOneLine(o, run))
            line.push_back(&o);
    std::sort(line.begin(), line.end(), [](const PdfText* a, const PdfText* b) { return a->left < b->left; });
    return line;
}

// Code as the search reads it: without spaces, marks and the ellipses that
// stand for what a form leaves open.
QString squeezedCode(QString s)
{
    return withoutSpaces(s).remove(QString::fromUtf8(GuideLines::kContinued)).remove("...").remove(QChar(0x2026));
}

int codeClass(QChar c)
{
    if (c.isLetterOrNumber() || c == '_')
        return 1;
    return QString("+-*/%<>=!&|^~?:").contains(c) ? 2 : 0;
}

// Whether the code holds the term as a token of its own: "*" is not in
// "**", nor "i" in "if".
bool holdsToken(const QString& code, const QString& term)
{
    for (int at = code.indexOf(term); at >= 0; at = code.indexOf(term, at + 1)) {
        const int end = at + term.size();
        if ((at == 0 || codeClass(term.front()) == 0 || codeClass(code[at - 1]) != codeClass(term.front())) &&
            (end == code.size() || codeClass(term.back()) == 0 || codeClass(code[end]) != codeClass(term.back())))
            return true;
    }
    return false;
}

// A line's runs of code: runs that touch are one piece of code (a mark
// that the layout may not break after is followed by a run of its own), a
// space or other text between them parts them.
QStringList codeOfLine(const std::vector<const PdfText*>& line)
{
    QStringList pieces;
    const PdfText* last = nullptr;
    for (const PdfText* r : line) {
        if (!r->mono) {
            if (!r->text.trimmed().isEmpty())
                last = nullptr;
            continue;
        }
        if (last && r->left - last->right() < 1.5)
            pieces.back() += r->text;
        else
            pieces << r->text;
        last = r;
    }
    return pieces;
}

// Whether the page prints the term in its code.
bool printsCode(const std::vector<PdfText>& page, const QString& term)
{
    for (const PdfText& run : page)
        if (run.mono)
            for (const QString& code : codeOfLine(lineOf(page, run)))
                if (holdsToken(squeezedCode(code), squeezedCode(term)))
                    return true;
    return false;
}

// The name of the index's row that the link belongs to: the last code left
// of the link on its line.
QString indexName(const std::vector<PdfText>& page, const PdfText& link)
{
    std::vector<const PdfText*> left;
    for (const PdfText* r : lineOf(page, link))
        if (r->left < link.left)
            left.push_back(r);
    const QStringList code = codeOfLine(left);
    return code.isEmpty() ? QString() : code.back().trimmed();
}

} // namespace

// Every page number of the index is a link to that page, and the page
// prints the name in its code: an entry leads to where its term stands,
// not to where its section starts.
TEST(GuidePdf, IndexEntriesLeadToThePagesWhereTheirTermsStand)
{
    const PdfRuns pdf = pdfRuns();
    ASSERT_GT(pdf.pages.size(), 20u);
    ASSERT_TRUE(pdf.outline.count("索引 Index"));
    const int index = pdf.outline.at("索引 Index");
    int links = 0;
    std::set<QString> names;
    std::map<QString, std::set<int>> pagesOf;
    for (size_t p = size_t(index - 1); p < pdf.pages.size(); ++p) {
        for (const PdfText& link : pdf.pages[p]) {
            if (link.href == 0)
                continue;
            ++links;
            const QString name = indexName(pdf.pages[p], link);
            ASSERT_FALSE(name.isEmpty()) << "page " << p + 1 << ": a link without a name: " << link.text.toStdString();
            names.insert(name);
            pagesOf[name].insert(link.href);
            const std::string entry = name.toStdString() + " " + link.text.trimmed().toStdString();
            EXPECT_EQ(link.text.trimmed(), QString::number(link.href)) << entry << " leads to page " << link.href;
            ASSERT_LT(link.href, index) << entry;
            EXPECT_TRUE(printsCode(pdf.pages[size_t(link.href - 1)], name))
                << "the index's " << entry << ": page " << link.href << " does not print " << entry;
        }
    }
    EXPECT_GT(links, 150);
    for (const char* n : {"!=", "#REF#", "r:N", "<<=", "/* */", "..", "0x", "_", "i", "&", "mod", "hex", "\"", "\\"})
        EXPECT_TRUE(names.count(n)) << "no index entry " << n;

    // Built-ins that a section teaches before the function table lists them
    // are found in the index at that section too.
    const struct { const char* name; const char* section; const char* next; } taught[] = {
        {"sum", "3 引用、区域与 $ 标记 References and ranges", "4 脚本语言 The script language"},
        {"avg", "3 引用、区域与 $ 标记 References and ranges", "4 脚本语言 The script language"},
        {"count", "3 引用、区域与 $ 标记 References and ranges", "4 脚本语言 The script language"},
        {"pi", "5.2 浮点数 float (Big float)", "5.3 复数 complex"},
        {"asPrec", "5.2 浮点数 float (Big float)", "5.3 复数 complex"},
        {"isSimilarZero", "5.2 浮点数 float (Big float)", "5.3 复数 complex"},
        {"time", "5.7 时间 time", "5.8 数据 data (bytes)"},
        {"data", "5.8 数据 data (bytes)", "5.9 函数与闭包 function, closure"},
        {"int", "5.11 转换 Conversions", "6 内置函数 Built-in functions"},
        {"float", "5.11 转换 Conversions", "6 内置函数 Built-in functions"},
    };
    for (const auto& t : taught) {
        ASSERT_TRUE(pdf.outline.count(QString::fromUtf8(t.section)) && pdf.outline.count(QString::fromUtf8(t.next)))
            << t.section;
        const int from = pdf.outline.at(QString::fromUtf8(t.section)), to = pdf.outline.at(QString::fromUtf8(t.next));
        const std::set<int>& at = pagesOf[QString::fromUtf8(t.name)];
        EXPECT_TRUE(at.lower_bound(from) != at.end() && *at.lower_bound(from) <= to)
            << "the index's " << t.name << " has no page from " << from << " to " << to;
    }
}

// A line of code in a table that the breaking ends after an opening bracket
// or an operator carries the continuation mark: "int(" alone on a line
// reads as a script of its own.
TEST(GuidePdf, CodeBrokenAfterABracketOrOperatorMarksItsContinuation)
{
    const PdfRuns pdf = pdfRuns();
    ASSERT_GT(pdf.pages.size(), 20u);
    ASSERT_TRUE(pdf.outline.count("索引 Index"));
    const QString mark = QString::fromUtf8(GuideLines::kContinued);
    int lines = 0;
    // The index's names stand one under the other, each a line of its own.
    for (size_t p = 0; p + 1 < size_t(pdf.outline.at("索引 Index")); ++p) {
        const std::vector<PdfText>& page = pdf.pages[p];
        for (const PdfText& run : page) {
            const QString text = run.text.trimmed();
            if (!run.mono || text.isEmpty())
                continue;
            // The run ends its line in its column, and the line starts at
            // the left of the first run joined to it.
            const std::vector<const PdfText*> line = lineOf(page, run);
            const auto at = std::find(line.begin(), line.end(), &run);
            if (at + 1 != line.end() && (*(at + 1))->left - run.right() < 6)
                continue;
            auto first = at;
            while (first != line.begin() && (*first)->left - (*(first - 1))->right() < 6)
                --first;
            // The next line of that column is code too.
            bool goesOn = false;
            for (const PdfText& next : page) {
                const double below = next.top - run.top;
                goesOn = goesOn || (next.mono && std::abs(next.left - (*first)->left) < 1 && below > run.height / 2 &&
                                    below < 1.6 * run.height);
            }
            if (!goesOn)
                continue;
            ++lines;
            EXPECT_FALSE(QString("([{+-*/%<>=!&|^~").contains(text.back()))
                << "page " << p + 1 << ": a line of code ends in " << text.toStdString() << " without "
                << mark.toStdString();
        }
    }
    EXPECT_GT(lines, 20) << "lines of code that go on in their column";
}

// A name that the program shows, quoted in the text (a button's “格式刷”),
// is printed on one line, however the text around it is broken.
TEST(GuidePdf, TheProgramsQuotedNamesStayOnOneLine)
{
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    std::set<QString> quoted;
    static const QRegularExpression quote(QString::fromUtf8("\u201c[^\u201d*`]{1,16}\u201d"));
    for (const GuideSource::Block& b : guide.blocks()) {
        using Kind = GuideSource::Kind;
        std::vector<std::string> texts;
        if (b.kind == Kind::Paragraph || b.kind == Kind::List || b.kind == Kind::Picture)
            texts = b.lines;
        for (const auto& row : b.rows)
            texts.insert(texts.end(), row.begin(), row.end());
        for (const GuideSource::Entry& e : b.entries)
            texts.push_back(e.text);
        for (const std::string& t : texts)
            for (auto m = quote.globalMatch(QString::fromStdString(t)); m.hasNext();)
                quoted.insert(m.next().captured());
    }
    ASSERT_TRUE(quoted.count(QString::fromUtf8("\u201c格式刷\u201d")));
    const std::vector<QStringList> pages = pageLines();
    for (const QString& q : quoted) {
        bool found = false;
        for (const QStringList& page : pages)
            for (const QString& line : page)
                found = found || withoutSpaces(line).contains(withoutSpaces(q));
        EXPECT_TRUE(found) << "not on one line: " << q.toStdString();
    }
}

// ---- Sentences that must say what the program does ----

namespace {

// The innermost message of the report that compiling and running the text
// raises; empty when it gives a value.
std::string innermostFailure(const std::string& text)
{
    try {
        huge::XScript script(text);
        script.compile();
        (void)script.run(nullptr);
    } catch (const xstd::XExceptionItems& e) {
        return e.items().empty() ? std::string("(empty report)") : e.items().front().mess();
    }
    return std::string();
}

// The value the text gives, as a cell shows it.
std::string valueOf(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr).toString();
}

} // namespace

// Sentences that once told what the program does not do, in the printed
// guide: each says what it does, and the old wording is gone.
TEST(GuidePdf, SentencesSayWhatTheProgramDoes)
{
    const QString pdf = withoutSpaces(popplerOutput("pdftotext", {"-raw", NORIK_HELP_PDF, "-"}))
                            .remove(QString::fromUtf8(GuideLines::kContinued));
    ASSERT_GT(pdf.size(), 10000) << "pdftotext could not read " << NORIK_HELP_PDF;
    struct Case { const char* said; const char* gone; };
    const Case cases[] = {
        // a line break does not end a statement
        {"语句之间用;分隔", "语句用;或换行分隔"},
        {"换行和空格一样只是空白，不结束语句", nullptr},
        // the grid draws no square: the corner is what is dragged
        {"或按住选区的右下角拖动", "小方块"},
        {"拖动选区的右下角（鼠标移到那里时指针变成复制的样子）", nullptr},
        // the quick start's sheet goes on a page of its own
        {"所以这个例子写在一页新的页面上：再按Ctrl+N新建一页", nullptr},
        // the time range as the program states it
        {"大约在-27258到31197之间", "-27257"},
        // where the literals end
        {"最多400712个十进制位）", nullptr},
        {"字符串字面量多长都可以", nullptr},
        {"得到的字符串最多166400个字节", nullptr},
        // the sum tool's steps in the order that works, and its way out
        {"先选择区域，再在右键菜单中选“计算汇总值”或“计算平均值”，然后单击目标单元格", "后选择区域"},
        {"工具仍在，再单击一个单元格即可；Esc退出工具，什么也不写", nullptr},
        // what a string's bytes mean for reverse and hex, and a leading +
        {"reverse也按字节倒序", nullptr},
        {"\"计算器\".reverse把每个汉字的3个字节也倒了过来，得到的不是正确的UTF-8文字", nullptr},
        {"开头的+不读：int(\"+12\")是0", nullptr},
        {"s.hex(n)只留下最后n个字节", nullptr},
        // bits and digits counted as the guide promises
        {"当作32个二进制位的有符号整数", "32位的有符号整数"},
        {"64个二进制位的FNV-1a", "64位FNV-1a"},
        {"移动的二进制位数", "移位的位数"},
        {"显示的十进制位多了", "显示的位数"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(c.said))) << "not in the guide: " << c.said;
        if (c.gone) {
            EXPECT_FALSE(pdf.contains(QString::fromUtf8(c.gone))) << "still in the guide: " << c.gone;
        }
    }

    // The script of two lines that the guide shows fails with the error it
    // quotes, the first code of the paragraph after it.
    const GuideSource guide(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    const auto& blocks = guide.blocks();
    size_t at = 0;
    while (at < blocks.size() && !(blocks[at].kind == GuideSource::Kind::Paragraph &&
                                   blocks[at].lines.front().find("不结束语句") != std::string::npos))
        ++at;
    ASSERT_LT(at + 2, blocks.size()) << "no paragraph on line breaks";
    ASSERT_EQ(blocks[at + 1].kind, GuideSource::Kind::Code);
    std::string script;
    for (const std::string& l : blocks[at + 1].lines)
        script += l + "\n";
    const std::string quote = blocks[at + 2].lines.front();
    const size_t open = quote.find('`');
    ASSERT_NE(open, std::string::npos);
    const std::string quoted = quote.substr(open + 1, quote.find('`', open + 1) - open - 1);
    EXPECT_EQ(quoted, "This must be an operator");
    EXPECT_EQ(innermostFailure(script).rfind(quoted, 0), 0u) << innermostFailure(script);

    // The first and last years of the time range are the program's.
    EXPECT_EQ(innermostFailure("time(-27258, 6, 1)"), "");
    EXPECT_NE(innermostFailure("time(-27259, 6, 1)"), "");
    EXPECT_EQ(innermostFailure("time(31197, 6, 1)"), "");
    EXPECT_NE(innermostFailure("time(31198, 6, 1)"), "");

    // The claims, by the engine; the bytes come from the test's own reversal
    // and hex.
    const QByteArray word = QByteArray::fromStdString("计算器");
    QByteArray reversed(word.size(), 0);
    std::reverse_copy(word.begin(), word.end(), reversed.begin());
    struct Value { const char* script; std::string shown; };
    const Value values[] = {
        {"int(\"+12\")", "0"},
        {"int(\"-12\")", "-12"},
        {"float(\"+1.5\")", "0"},
        {"\"abc\".reverse", "cba"},
        {"\"计算器\".reverse.data", "0x" + reversed.toHex().toStdString()},
        {"\"a-b-c\".hex(2)", "0x" + QByteArray("-c").toHex().toUpper().toStdString()},
    };
    for (const Value& v : values)
        EXPECT_EQ(valueOf(v.script), v.shown) << v.script;
    EXPECT_FALSE(QString::fromStdString(valueOf("\"计算器\".reverse")).contains(QString::fromUtf8("计算器")));
}

// The guide promises to write "二进制位" and "十进制位", never a bare "位";
// what is left once the words that hold the character for other reasons
// (位置, 按位, the panel's 小数位 and 符号位, …) are taken out is a bare one.
// The keyword list keeps the same promise.
TEST(Guide, NoBareBitOrDigitWord)
{
    const QString guide = QString::fromStdString(readFile(QString(NORIK_SOURCE_DIR) + "/doc/guide.md"));
    const QString keywords = QString::fromStdString(readFile(QString(NORIK_SOURCE_DIR) + "/config/keywords.txt"));
    ASSERT_TRUE(guide.contains(QString::fromUtf8("不单说“位”"))) << "the guide no longer states its promise";
    const char* const words[] = {"不单说“位”", "二进制位", "十进制位", "位置", "按位", "移位", "位移",
                                 "单位",        "符号位",   "小数位",   "进位", "借位"};
    for (const QString* text : {&guide, &keywords}) {
        QString rest = *text;
        for (const char* w : words)
            rest.replace(QString::fromUtf8(w), "*");
        for (int at = rest.indexOf(QString::fromUtf8("位")); at >= 0; at = rest.indexOf(QString::fromUtf8("位"), at + 1))
            ADD_FAILURE() << (text == &guide ? "guide.md" : "keywords.txt")
                          << ": a bare 位 in: " << rest.mid(std::max(0, at - 12), 24).toStdString();
    }
}

// The keyword list describes base58check's check as it is and counts bits
// in 二进制位, as the guide does (a "64 位" type or hash keeps its name).
TEST(Guide, KeywordListDescribesChecksAndBitsAsTheGuideDoes)
{
    const QByteArray text = QByteArray::fromStdString(readFile(QString(NORIK_SOURCE_DIR) + "/config/keywords.txt"));
    ASSERT_FALSE(text.isEmpty());
    std::map<std::string, QString> descriptions;
    for (const QByteArray& line : text.split('\n')) {
        KeyWordItem item;
        if (!line.startsWith('#') && KeyWordHint::parseLine(line, &item))
            descriptions[item.keyword.toStdString()] = item.description + " " + item.showText;
    }
    EXPECT_TRUE(descriptions["base58check"].contains(QString::fromUtf8("数据的 64 个二进制位的 FNV-1a 哈希值的低 4 个字节")))
        << descriptions["base58check"].toStdString();
    const QRegularExpression bitsAsDigits(QString::fromUtf8("(\\d|\\bn) ?位|位数|\\d ?字节 FNV"));
    for (const auto& [keyword, description] : descriptions)
        EXPECT_FALSE(description.contains(bitsAsDigits)) << keyword << ": " << description.toStdString();
    for (const char* keyword : {"pi", "randprime", "rand_bigint", "rand_int"})
        EXPECT_TRUE(descriptions[keyword].contains(QString::fromUtf8("二进制位"))) << keyword;
    // What a string's bytes mean for hex and reverse, and the leading + that
    // int does not read.
    const struct { const char* keyword; const char* says; } says[] = {
        {"hex", "s.hex(n) 只留下最后 n 个字节"},
        {"reverse", "按字节倒序（\"计算器\".reverse 把汉字的字节也倒过来，得到的不是正确的 UTF-8 文字）"},
        {"int", "开头的 + 不读，int(\"+12\") 是 0"},
        {"float", "开头的 + 不读"},
    };
    for (const auto& k : says)
        EXPECT_TRUE(descriptions[k.keyword].contains(QString::fromUtf8(k.says))) << descriptions[k.keyword].toStdString();
}
