// The log (the system-information browser), the script check and the
// scripts' print built-ins.

#include <QTextBrowser>

#include "XCellScript.h"
#include "XShownText.h"
#include "XScriptDebug.h"
#include "XScriptEnv.h"
#include "norik.h"

namespace {
QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Far beyond any message of the program with the texts it quotes cut
// (xstd::shownText), a few file names of the longest a path can be
// included: a longer one quotes something whole. Laid out in well under a
// millisecond per thousand characters.
constexpr int kLongestError = 20000;

// The error line as the log shows it: a line quoting a long text whole
// would hold the window while Qt lays it out (a million characters took
// minutes), so it is cut, never inside a character reference.
QString shownLine(const QString& html)
{
    if (html.size() <= kLongestError)
        return html;
    int cut = kLongestError;
    const int amp = html.lastIndexOf('&', cut - 1);
    if (amp >= 0 && html.indexOf(';', amp) >= cut)
        cut = amp;
    if (cut > 0 && html.at(cut - 1).isHighSurrogate())
        --cut;
    return html.left(cut) + QString::fromUtf8("\u2026 (%1 characters)").arg(html.size());
}

// The same for a plain text (a printed value of 400,000 digits): its start
// and its length.
QString shownPlain(const QString& text)
{
    if (text.size() <= kLongestError)
        return text;
    const int cut = text.at(kLongestError - 1).isHighSurrogate() ? kLongestError - 1 : kLongestError;
    return text.left(cut) + QString::fromUtf8("\u2026 (%1 characters)").arg(text.size());
}
} // namespace

// A new line scrolls into view: the log says why something failed (a cache
// write that waits for room on the disk) while the user works elsewhere.
void norik::logError(const xstd::XString& text)
{
    m_tbSysInfo->moveCursor(QTextCursor::End);
    m_tbSysInfo->insertHtml(
        QString("<br><span style=\"color:%1\">%2</span>").arg("#FF0000").arg(shownLine(utf8(text))));
    m_tbSysInfo->ensureCursorVisible();
}

void norik::logText(const xstd::XString& text)
{
    m_tbSysInfo->moveCursor(QTextCursor::End);
    // Plain text in the log's own format, not in the red of an error line before it.
    m_tbSysInfo->setCurrentCharFormat(QTextCharFormat());
    m_tbSysInfo->insertPlainText(shownPlain(utf8(text)));
    m_tbSysInfo->ensureCursorVisible();
}

void norik::checkScript(const xstd::XString& script, int row, short col)
{
    // Compiled as the cell (row, col) compiles it, so references resolve
    // relative to that cell and the listing shows them as the cell sees them.
    huge::XCellScript compiler(script, row, col);
    huge::XDebugInfo debug(script);
    compiler.compile(&debug);
    compiler.decode(&debug, [this](const xstd::XString& line) { logText("\n" + line); });
}

// Plain text, so a script's output shows exactly as printed, markup included.
void norik::writeValues(const huge::HugeVariant* args, int count)
{
    for (int i = 0; i < count; ++i)
        logText(i ? " " + args[i].toString() : args[i].toString());
}

void norik::registerPrintFunctions()
{
    auto& vars = huge::XScriptEnv_base::vars;
    m_savedPrint = vars["print"];
    m_savedPrintline = vars["printline"];
    vars["print"].setFunc([this](const huge::HugeVariant* args, int count) {
        writeValues(args, count);
        return huge::HugeVariant();
    });
    vars["printline"].setFunc([this](const huge::HugeVariant* args, int count) {
        logText("\n");
        writeValues(args, count);
        return huge::HugeVariant();
    });
}
