// The log: red HTML error lines, plain text, the scripts' print built-ins and
// the script check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "XCancel.h"
#include "XCellScript.h"
#include "XCellScriptEditor.h"
#include "XCellTableViewGuard.h"
#include "XScriptDebug.h"
#include "XSystem.h"
#include "XTablePage.h"
#include "XCell.h"
#include "ui_test_util.h"

namespace {

huge::HugeVariant runScript(const std::string& text)
{
    huge::XScript script(text);
    script.compile();
    return script.run(nullptr);
}

QColor colorOf(QTextDocument* doc, const QString& text, int from)
{
    QTextCursor c = doc->find(text, from);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    return c.charFormat().foreground().color();
}

} // namespace

TEST(Log, StartupLinesComeFirstInOrder)
{
    TempWorkDir dir;
    const QByteArray oldAppData = qgetenv("APPDATA");
    qputenv("APPDATA", dir.path().toUtf8());
    // The cache speaks first (a list of no pages: one line), then the welcome.
    const QString list = dir.path() + "/norik/cache/cacheList.json";
    QDir().mkpath(dir.path() + "/norik/cache");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{activeIndex: -1, pages: {}}");
    file.close();
    {
        norik w;
        EXPECT_EQ(w.sysInfo()->toPlainText(), "\n用户缓冲文件列表已经存在: " + list + QString("\n欢迎使用norik!!!\n版本：1.0.2\n当前windows用户名：%1\n当前windows用户数据文件夹: %2")
                                                  .arg(QString::fromStdString(xstd::userName()), dir.path()));
    }
    qputenv("APPDATA", oldAppData);
}

TEST(Log, ErrorLinesAreRedHtmlAndTextGoesInUnchanged)
{
    WindowFixture f;
    const QString before = f.log();
    f.window->logError("abc");
    f.window->logText("abc");
    f.window->logText("<b>x</b>");
    f.window->logError("<i>y</i>"); // HTML by contract: the markup is interpreted
    EXPECT_EQ(f.log(), before + "\nabcabc<b>x</b>\ny");

    QTextDocument* doc = f.window->sysInfo()->document();
    const int start = before.size();
    EXPECT_EQ(colorOf(doc, "abc", start), QColor(255, 0, 0));
    // The plain text after a red line is not red.
    QTextCursor plain = doc->find("cabc", start);
    plain.setPosition(plain.selectionEnd());
    EXPECT_NE(plain.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(doc->find("<b>x</b>", start).charFormat().font().bold());
    EXPECT_TRUE(doc->find("y", start + 10).charFormat().font().italic());
}

// A report that quotes a long text (a failing literal of a million digits
// read from a document) is logged with the text's start and its length, not
// whole: laid out whole it held the window for minutes. The cell keeps its
// text (B5: not the current cell, whose text the formula bar shows whole).
// An error line far longer than any message is cut too, never inside a
// character reference, and so is a long plain text.
TEST(Log, LongTextsAreShownByTheirStartAndLength)
{
    WindowFixture f;
    const std::string digits(1000000, '7');
    const QString doc = f.dir.path("long.norik");
    {
        XTablePage page(nullptr, "doc");
        huge::XCellTable& table = page.table();
        huge::XCell* cell = table.getOrCreateCell(4, 1);
        EXPECT_ANY_THROW(cell->compileText_(&table, digits));
        ASSERT_TRUE(page.save(doc));
    }
    XTablePage* page = f.window->pageAt(0);
    const int before = f.log().size();
    ASSERT_TRUE(page->open(doc)) << page->lastError().toStdString();
    const QString logged = f.log().mid(before);
    EXPECT_LT(logged.size(), 3000) << logged.left(3000).toStdString();
    EXPECT_TRUE(logged.contains("B5 \"" + QString::fromStdString(digits.substr(0, 300)) + "\u2026 (1000000 characters)"))
        << logged.left(200).toStdString() << " ... " << logged.mid(300, 600).toStdString();
    // A text quoted by its start where the report was made keeps its length.
    EXPECT_EQ(logged.count("(1000000 characters)"), 2) << logged.toStdString();
    ASSERT_NE(page->table().getCell(4, 1), nullptr);
    EXPECT_EQ(page->table().getCell(4, 1)->scriptText(false), digits);

    const int lineStart = f.log().size();
    f.window->logError(std::string(30000, 'a') + "&amp;" + std::string(10000, 'b'));
    EXPECT_EQ(f.log().mid(lineStart), "\n" + QString(20000, 'a') + "\u2026 (40005 characters)");
    const int entityStart = f.log().size();
    f.window->logError(std::string(19998, 'a') + "&amp;" + std::string(10000, 'b'));
    EXPECT_EQ(f.log().mid(entityStart), "\n" + QString(19998, 'a') + "\u2026 (30003 characters)");

    // Plain text too: a value of 400,000 digits printed by a script.
    const int printStart = f.log().size();
    runScript("printline(10 ** 399999)");
    EXPECT_EQ(f.log().mid(printStart), "\n1" + QString(19999, '0') + "\u2026 (400000 characters)");
}

TEST(Log, PrintAndPrintlineWriteToTheLogAsPlainText)
{
    struct Case
    {
        const char* script;
        const char* appended;
    } cases[] = {
        {"print(1, 2, 3)", "1 2 3"},
        {"printline(1, 2, 3)", "\n1 2 3"},
        {"print()", ""},
        {"printline()", "\n"},
        {"PRINT(1); PrintLine(2 ** 70)", "1\n1180591620717411303424"},
        {"print('<b>a</b> & b')", "<b>a</b> & b"},
        {"for (var k = 0; k < 3; k += 1) print(k)", "012"},
    };
    WindowFixture f;
    for (const Case& c : cases) {
        const QString before = f.log();
        runScript(c.script);
        EXPECT_EQ(f.log(), before + QString::fromUtf8(c.appended)) << c.script;
    }
    EXPECT_TRUE(runScript("print(1)").isNull());
    EXPECT_TRUE(runScript("printline(1)").isNull());
    // Markup from a script is never interpreted.
    EXPECT_FALSE(f.window->sysInfo()->document()->find("<b>a</b>").isNull());
}

TEST(Log, PrintNoLongerReachesAWindowThatIsGone)
{
    {
        WindowFixture f;
        runScript("print(1)");
    }
    testing::internal::CaptureStdout();
    runScript("print(7)");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7");
}

TEST(Log, ScriptCheckLogsTheListingAndRunsNothing)
{
    WindowFixture f;
    const std::string text = "var x = 2;\nprintline(x * 3)";
    const QString before = f.log();
    f.window->checkScript(text, 4, 2);

    huge::XCellScript script(text, 4, 2);
    huge::XDebugInfo debug(text);
    script.compile(&debug);
    std::string listing;
    script.decode(&debug, [&](const xstd::XString& line) { listing += "\n" + line; });
    ASSERT_NE(listing.find("printline"), std::string::npos);
    EXPECT_EQ(f.log(), before + QString::fromStdString(listing));
}

// The check compiles as the cell would: a relative formula checked at two
// cells it was filled to is the same program (same hash, same relative
// references); checked at another cell it is not. A plain script would take
// A1 for a name and list no references at all.
TEST(Log, ScriptCheckResolvesReferencesRelativeToTheCell)
{
    WindowFixture f;
    // The listing up to its instructions: the hash and the reference table.
    auto header = [&f](const std::string& text, int row, short col) {
        const QString before = f.log();
        f.window->checkScript(text, row, col);
        const QString added = f.log().mid(before.size());
        return added.left(added.indexOf("code:"));
    };
    const QString atB1 = header("A1 * 2 + $A$1", 0, 1);
    const QString atC2 = header("B2 * 2 + $A$1", 1, 2);
    const QString otherCell = header("A1 * 2 + $A$1", 1, 2);
    EXPECT_TRUE(atB1.contains("hash: "));
    EXPECT_TRUE(atB1.contains("ranges:"));
    EXPECT_TRUE(atB1.contains("$A$1"));
    EXPECT_EQ(atB1, atC2);
    EXPECT_NE(atB1, otherCell);
}

TEST(Log, ScriptCheckCompileErrorReachesTheErrorWindowAndLogsNothing)
{
    WindowFixture f;
    const QString before = f.log();
    try {
        f.window->checkScript("1+", 0, 0);
        ADD_FAILURE() << "no compile error";
    } catch (const xstd::XExceptionItems& e) {
        std::vector<std::string> categories;
        for (const auto& item : e.items())
            categories.push_back(item.type());
        EXPECT_THAT(categories, testing::Contains("compile"));
    }

    // From an event handler the report reaches the event-loop guard.
    ModalAnswers answers;
    QTimer::singleShot(0, f.window, [&] { f.window->checkScript("1+", 0, 0); });
    pumpEvents();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, "错误信息");
    EXPECT_TRUE(answers.shown[0].text.contains("compile"));
    EXPECT_EQ(f.log(), before);
}

// A text that fails to compile on a token of 40,000 digits: the error
// window quotes the token by its start and length (in the message and in
// the token's value), and names its exact place, whether the text was
// committed in the formula bar or checked with the script check; the cell
// shows the same short report and keeps its whole text.
TEST(Log, ALongTokenIsQuotedByItsStartInTheErrorWindow)
{
    const std::string text = "1 " + std::string(40000, '4');
    const QString quoted = QString(300, '4') + "\u2026 (40000 characters)";
    struct Case
    {
        const char* what;
        std::function<void(XTablePage*)> fail;
    };
    const Case cases[] = {
        {"committed in the formula bar",
         [&text](XTablePage* page) {
             page->tableView()->setCurrentIndex(page->model()->index(0, 0));
             page->teCellScript()->setScriptText(QString::fromStdString(text));
             page->cellEditor().commit();
         }},
        {"the script check", [&text](XTablePage* page) {
             QTimer::singleShot(0, page->owner(), [&text, page] { page->owner()->checkScript(text, 0, 0); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        XTablePage* page = f.window->currentPage();
        ModalAnswers answers;
        c.fail(page);
        pumpEvents();
        ASSERT_EQ(answers.shown.size(), 1u);
        const QString shown = answers.shown[0].text;
        EXPECT_EQ(answers.shown[0].title, "错误信息");
        EXPECT_LT(shown.size(), 3000) << shown.left(3000).toStdString();
        EXPECT_EQ(shown.count(quoted), 2) << shown.toStdString();
        EXPECT_TRUE(shown.contains("scriptPos:40002")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("scriptCol:40002")) << shown.toStdString();
    }

    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    {
        ModalAnswers answers;
        EXPECT_ANY_THROW(page->tableView()->pushSetTextAction(0, 1, text, false));
    }
    const huge::XCell* cell = page->table().getCell(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->scriptText(false), text);
    EXPECT_LT(cell->valueText().size(), 3000u);
    EXPECT_TRUE(QString::fromStdString(cell->valueText()).contains(quoted)) << cell->valueText();
}

// A grid command's failure becomes one red line and the command goes on: a
// report as it is, any other standard exception as an item of category
// "action" at the command's own place; a stop the user asked for adds nothing
// here, in either form (the calculation logs it once where it ends).
TEST(Log, GuardedCommandsLogTheirFailuresAndGoOn)
{
    WindowFixture f;
    xstd::XExceptionItems report;
    report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cell").setMess("bad cell"));
    xstd::XExceptionItems stopReport;
    stopReport.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable").setMess(xstd::XCancel::kMessage));
    const xstd::XSourceLocation here = XSOURCE_LOCATION;
    struct Case
    {
        const char* name;
        std::function<void()> command;
        std::vector<std::string> logged;  // parts of the added text; none: nothing added
    } cases[] = {
        {"success", [] {}, {}},
        {"report", [&] { throw report; }, {"cell", "bad cell"}},
        {"standard exception", [] { throw std::length_error("too long"); }, {"action", "too long", here.funcName}},
        {"stop as a report", [&] { throw stopReport; }, {}},
        {"stop as raised", [] { throw xstd::XCancelled(); }, {}},
    };
    for (const Case& c : cases) {
        const QString before = f.log();
        guarded(here, c.command);
        const QString added = f.log().mid(before.size());
        EXPECT_EQ(added.isEmpty(), c.logged.empty()) << c.name << ": " << added.toStdString();
        for (const std::string& part : c.logged)
            EXPECT_TRUE(added.contains(QString::fromStdString(part))) << c.name << ": " << part;
    }
}
