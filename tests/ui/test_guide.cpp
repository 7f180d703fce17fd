// The user's guide (doc/guide.md) and the keyword list (config/keywords.txt)
// against the program: every registered built-in and every method of every
// value kind must be in both, and neither may name one that does not exist.
// Methods are found by asking the engine: each name that appears as a text
// in the value kinds' sources is called on a value of each kind, and the
// names the kind does not refuse ("is not suport") are its methods.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <set>
#include <string>

#include "GuideSource.h"
#include "KeyWordHint.h"
#include "KeyWordModel.h"
#include "XCellTableView.h"
#include "XException.h"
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

// The names of the built-in functions, as a window registers them.
Names builtins()
{
    WindowFixture f;
    Names names;
    for (const auto& entry : huge::XScriptEnv_base::vars)
        if (entry.second.typeId() == huge::VT_FUNC)
            names.insert(entry.first);
    return names;
}

// Every identifier written as a text in the sources of the value kinds: the
// candidates for method names.
Names candidateNames()
{
    Names names;
    static const QRegularExpression literal("\"([A-Za-z_][A-Za-z0-9_]*)\"");
    for (const char* folder : {"src/value", "src/cell", "src/script"}) {
        QDirIterator it(QString(NORIK_SOURCE_DIR) + "/" + folder, {"*.cpp"});
        while (it.hasNext()) {
            const QString text = QString::fromStdString(readFile(it.next()));
            for (auto m = literal.globalMatch(text); m.hasNext();)
                names.insert(m.next().captured(1).toStdString());
        }
    }
    return names;
}

// The methods of each value kind, by the guide's names of the kinds.
std::map<std::string, Names> methodsByKind()
{
    // A value of each kind in a variable, as scripts call methods on them;
    // the range kind is a reference to a cell that holds a boolean.
    const std::map<std::string, std::string> samples = {
        {"int", "12"}, {"float", "1.5"}, {"complex", "imag(1, 2)"}, {"mod", "mod(3, 7)"},
        {"time", "time(2024, 5, 6, 7, 8, 9)"}, {"string", "\"abc\""}, {"data", "\"abc\".data"},
        {"bool", "true"}, {"function", "sin"}, {"closure", "[x] x"}, {"range", "A1"},
    };
    XTablePage page(nullptr, "methods");
    page.tableView()->pushSetTextAction(0, 0, "true", false);
    const Names candidates = candidateNames();
    std::map<std::string, Names> methods;
    for (const auto& sample : samples) {
        for (const std::string& name : candidates) {
            const std::string script = "var v = " + sample.second + "; v." + name;
            try {
                page.tableView()->pushSetTextAction(2, 2, xstd::XString(script), false);
            } catch (const std::exception& e) {
                if (std::string(e.what()).find("is not suport") != std::string::npos)
                    continue;
                // Any other failure (a missing argument) still found the method.
            }
            methods[sample.first].insert(name);
        }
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
    // The cell built-ins are registered by the first cell run: the methods
    // are asked for first.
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
    for (const GuideSource::Entry& e : guide.entries(GuideSource::Kind::Methods)) {
        methods.insert(e.name);
        for (const std::string& kind : e.kinds) {
            ASSERT_TRUE(p.kinds.count(kind)) << "line " << e.line << ": no value kind " << kind;
            EXPECT_TRUE(p.kinds.at(kind).count(e.name)) << "line " << e.line << ": " << kind << " has no method " << e.name;
        }
    }
    EXPECT_EQ(join(minus(p.methods(), methods)), "") << "methods missing from the guide";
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
