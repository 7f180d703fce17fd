// Files beside the program: the keyword list, the style sheet and the
// window layout file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include "KeyWordHint.h"
#include "XScriptEnv.h"
#include "ui_test_util.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed ASSERT leaves just this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

double splitRatio(norik* w)
{
    const QList<int> s = w->mainSplitter()->sizes();
    // value gives 0 for a pane that is missing, so a splitter with no second pane, or a collapsed
    // one, yields -1 instead of a division by zero.
    return s.value(1) ? double(s.value(0)) / s.value(1) : -1;
}

} // namespace

TEST(Keywords, LineTable)
{
    // A line needs exactly four fields; blanks around them and a carriage return at the end are
    // dropped. A third field that opens with a quote loses its first and last character, so "abc
    // gives ab and a lone quote gives nothing. A # makes a comment only as the first character
    // after blanks.
    struct Case
    {
        const char* line;
        bool taken;
        const char* fields[4];
    } cases[] = {
        {"sin |  sin(x)  | \"sin(@)\" | sine", true, {"sin", "sin(x)", "sin(@)", "sine"}},
        {"a|b|\"abc|d", true, {"a", "b", "ab", "d"}},
        {"a|\"|c|d", true, {"a", "", "c", "d"}},
        {"a|b|c|", true, {"a", "b", "c", ""}},
        {"a|b|c|d\r", true, {"a", "b", "c", "d"}},
        {"\xe6\xb1\x82\xe5\x92\x8c|sum|sum(@)|\xe6\xb1\x82\xe5\x92\x8c", true, {"求和", "sum", "sum(@)", "求和"}},
        {"a|b|c", false, {}},
        {"a|b|c|d|e", false, {}},
        {"", false, {}},
        {"# comment", false, {}},
        {"# keyword | shown text | inserted text | description", false, {}},
        {" \t#a|b|c|d", false, {}},
        {"a#|b|c|d", true, {"a#", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        KeyWordItem item;
        ASSERT_EQ(KeyWordHint::parseLine(c.line, &item), c.taken) << c.line;
        // For a refused line the contents of item are not part of the contract, so they are not
        // looked at.
        if (!c.taken)
            continue;
        EXPECT_EQ(item.keyword, QString::fromUtf8(c.fields[0])) << c.line;
        EXPECT_EQ(item.showText, QString::fromUtf8(c.fields[1])) << c.line;
        EXPECT_EQ(item.insertText, QString::fromUtf8(c.fields[2])) << c.line;
        EXPECT_EQ(item.description, QString::fromUtf8(c.fields[3])) << c.line;
    }
}

TEST(Keywords, FileInFileOrderWithEitherLineEndAndCaseFreeLookup)
{
    TempWorkDir dir;
    const QByteArray text = "sin|sin(x)|sin(@)|sine\nbad line\nSum|sum()|sum(@)|first\nsum|sum()|sum(@)|second\n";
    // The same text with both line ends must give the same three entries; the line without
    // separators is skipped.
    for (const QByteArray& bytes : {text, QByteArray(text).replace("\n", "\r\n")}) {
        ASSERT_NO_FATAL_FAILURE(writeFile(dir.path("config/keywords.txt"), bytes));
        // The window is made after the file is written, because it reads the list while it is
        // being built.
        norik w;
        const auto& items = w.keyWordHint()->keywords();
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].description, "sine");
        EXPECT_EQ(items[2].description, "second");
        // Upper case SUM matches both Sum and sum. The one that stands first in the file wins,
        // which its description proves.
        ASSERT_NE(w.keyWordHint()->findKeyword("SUM"), nullptr);
        EXPECT_EQ(w.keyWordHint()->findKeyword("SUM")->description, "first");
        EXPECT_EQ(w.keyWordHint()->findKeyword("cos"), nullptr);
    }
    QFile::remove(dir.path("config/keywords.txt"));
    norik w;
    EXPECT_TRUE(w.keyWordHint()->keywords().empty());
}

TEST(Keywords, OurOwnListCoversEveryBuiltin)
{
    QFile f(QString(NORIK_SOURCE_DIR) + "/config/keywords.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    KeyWordHint hint;
    hint.addKeywords(f.readAll());
    // Gathers the gaps instead of stopping at the first, so one run names all the keywords the
    // list lacks.
    std::vector<std::string> missing;
    // Fills vars, so it has to come before the loop that reads it.
    huge::XScriptEnv_base::initVars();
    for (const auto& entry : huge::XScriptEnv_base::vars)
        if (!hint.findKeyword(entry.first))
            missing.push_back(entry.first);
    // These names are checked from a list of their own, so a new cell builtin has to be added here
    // by hand.
    for (const char* cellBuiltin : {"sum", "avg", "count", "max", "min", "sigma", "pai"})
        if (!hint.findKeyword(cellBuiltin))
            missing.push_back(cellBuiltin);
    EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing);
    for (const KeyWordItem& item : hint.keywords()) {
        EXPECT_FALSE(item.description.isEmpty()) << item.keyword.toStdString();
        EXPECT_FALSE(item.keyword.startsWith('#')) << item.keyword.toStdString(); // a comment taken as an entry
    }
}

TEST(StyleSheet, LoadedWhenPresentAndKeptWhenMissing)
{
    WindowFixture f;
    const TempWorkDir& dir = f.dir;
    EXPECT_EQ(qApp->styleSheet(), ""); // no file: nothing changes
    ASSERT_NO_FATAL_FAILURE(writeFile(dir.path("config/style.css"), "QLabel { color: red; }"));
    f.window->loadStyleSheet();
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");
    QFile::remove(dir.path("config/style.css"));
    // With the file gone the call must leave the sheet that is already set, not replace it with an
    // empty one.
    f.window->loadStyleSheet();
    EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");
    // The style sheet belongs to the whole application and would stay in force for later tests,
    // the empty check above included.
    qApp->setStyleSheet(QString());
}

TEST(Layout, FirstRunSplitsSixToOneAndClosingWritesAllKeys)
{
    WindowFixture f;
    f.window->show();
    // False tells that there was no file to read; the window then falls back to the six to one
    // split.
    EXPECT_FALSE(f.window->restLayout("layout/norik.ini"));
    EXPECT_NEAR(splitRatio(f.window), 6.0, 0.1);

    f.window->mainSplitter()->setSizes({300, 100});
    f.window->saveLayout("layout/norik.ini");
    // Moves the panes to one to one first, so a ratio of 3 afterwards can only have come from the
    // file. Ratios are compared because a splitter scales its sizes to the room it has.
    f.window->mainSplitter()->setSizes({100, 100});
    EXPECT_TRUE(f.window->restLayout("layout/norik.ini"));
    EXPECT_NEAR(splitRatio(f.window), 3.0, 0.1);
}

TEST(Layout, SplitterValuesThatAreNotUsableGiveNineToOne)
{
    // Zero, text that is no number, missing keys and a negative size all lead to nine to one. The
    // last case holds usable values and keeps its own ratio of 3.
    struct Case
    {
        const char* size1;
        const char* size2;
        double ratio;
    } cases[] = {
        {"0", "500", 9.0}, {"abc", "3", 9.0}, {nullptr, nullptr, 9.0}, {"-5", "1000", 9.0}, {"300", "100", 3.0},
    };
    WindowFixture f;
    f.window->show();
    for (const Case& c : cases) {
        // Removes the last case's file, or its splitter keys would still be there in the case that
        // writes none.
        QFile::remove(f.dir.path("layout/norik.ini"));
        {
            // The inner block ends the life of ini, which writes its values to the file before
            // restLayout reads it.
            QSettings ini(f.dir.path("layout/norik.ini"), QSettings::IniFormat);
            // These bytes are no geometry Qt can restore, so the window has to stay where it was
            // while the splitter is still set.
            ini.setValue("geometry", QByteArray("damaged"));
            if (c.size1) {
                ini.setValue("splitterSize1", c.size1);
                ini.setValue("splitterSize2", c.size2);
            }
        }
        const QRect before = f.window->geometry();
        EXPECT_TRUE(f.window->restLayout("layout/norik.ini"));
        EXPECT_NEAR(splitRatio(f.window), c.ratio, 0.1) << (c.size1 ? c.size1 : "none");
        EXPECT_EQ(f.window->geometry(), before);
    }
}

TEST(Layout, GeometryFromAnotherScreenKeepsTheWindowOnThisOne)
{
    QWidget elsewhere;
    // Never shown: it serves to produce real geometry bytes for a place far outside a common
    // screen.
    elsewhere.setGeometry(5000, 4000, 900, 700);
    const QByteArray geometry = elsewhere.saveGeometry();

    WindowFixture f;
    f.window->show();
    {
        QSettings ini(f.dir.path("layout/norik.ini"), QSettings::IniFormat);
        // No splitter keys are written, since the window's place alone is tested here.
        ini.setValue("geometry", geometry);
    }
    f.window->restLayout("layout/norik.ini");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // An overlap is enough: the window may hang over an edge, as long as part of it can be reached
    // on this screen.
    EXPECT_TRUE(screen.intersects(f.window->frameGeometry())) << f.window->frameGeometry().x();
}
