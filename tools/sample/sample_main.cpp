// norik-sample <file>: writes the sample document, a page that shows what
// the calculator does: big integers, floats at a chosen precision, modular
// arithmetic, a hash, sums, and a few styles.
//
// The page is filled with the same undoable edits a user makes and written
// by the page's own save, so the sample is exactly what the program reads.
// A formula that fails stops the build: the first page a new user sees must
// not show an error.

#include <QApplication>
#include <QColor>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "HugeVariant.h"
#include "XActionSetAlignment.h"
#include "XActionSetBackgroundColor.h"
#include "XActionSetFontBlod.h"
#include "XActionSetTextColor.h"
#include "XCell.h"
#include "XCellTableView.h"
#include "XException.h"
#include "XTablePage.h"

namespace {

// One row: a label in column A (a text literal) and a formula in column B.
struct Row
{
    const char* label;
    std::string formula;
};

// Rows 1 to 12; the table of powers and their sum follow.
const Row kShowcase[] = {
    {"norik 示例页 Sample page", "\"结果 Result\""},
    {"大整数 Big integer: 2 ** 521 - 1", "2 ** 521 - 1"},
    {"是素数吗 Is B2 prime?", "B2.isPrime()"},
    {"阶乘 Factorial: 50!", "50.factorial()"},
    {"圆周率 pi(20): 20 limbs, 1280 bits", "pi(20)"},
    {"根号二 sqrt(2) at 20 limbs", "sqrt(float(2).asPrec(20))"},
    {"自然常数 e(8): 8 limbs", "e(8)"},
    {"模逆 Inverse of 5 mod 2 ** 127 - 1", "mod(5, 2 ** 127 - 1) ** (-1)"},
    {"模幂 3 ** (10 ** 100) mod B2", "mod(3, B2) ** (10 ** 100)"},
    {"最大公约数 gcd(2 ** 60 - 1, 2 ** 90 - 1)", "gcd(2 ** 60 - 1, 2 ** 90 - 1)"},
    {"哈希 hash256 of the text norik", "hash256(\"norik\")"},
    {"级数 sigma(1, 100, [k] k * k)", "sigma(1, 100, [k] k * k)"},
};

constexpr int kPowersHeader = 12;           // row index of the powers' header
constexpr int kPowersFirst = 13, kPowers = 10; // k = 1..10 in A14:A23
constexpr int kSumRow = kPowersFirst + kPowers;

xstd::XMergedRects rect(int top, int left, int bottom, int right)
{
    return xstd::XMergedRects({xstd::XRect(top, left, bottom, right)});
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

void fill(XTablePage& page)
{
    XCellTableView* view = page.tableView();
    int row = 0;
    for (const Row& r : kShowcase) {
        view->pushSetTextAction(row, 0, quoted(r.label), false);
        view->pushSetTextAction(row, 1, r.formula, false);
        ++row;
    }
    view->pushSetTextAction(kPowersHeader, 0, quoted("区域求和 Sum over a range: k"), false);
    view->pushSetTextAction(kPowersHeader, 1, quoted("k ** 20"), false);
    for (int k = 1; k <= kPowers; ++k) {
        const int at = kPowersFirst + k - 1;
        view->pushSetTextAction(at, 0, std::to_string(k), false);
        view->pushSetTextAction(at, 1, "A" + std::to_string(at + 1) + " ** 20", false);
    }
    view->pushSetTextAction(kSumRow, 0, quoted("sum(B14:B23)"), false);
    view->pushSetTextAction(kSumRow, 1, "sum(B14:B23)", false);
}

void style(XTablePage& page)
{
    xstd::XUndoableActions& stack = page.undoableActions();
    const XStyleTarget target(&page.table());
    for (int header : {0, kPowersHeader}) {
        stack.do_(new XActionSetFontBlod(target, true, rect(header, 0, header, 1)));
        stack.do_(new XActionSetBackgroundColor(target, QColor(0xd6, 0xe6, 0xf5), rect(header, 0, header, 1)));
        stack.do_(new XActionSetAlignment(target, 0, 1, rect(header, 0, header, 1)));
    }
    // The powers and their sum right-aligned, so that their digits line up.
    stack.do_(new XActionSetAlignment(target, 0, 2, rect(kPowersFirst, 0, kSumRow - 1, 0)));
    stack.do_(new XActionSetAlignment(target, 0, 2, rect(kPowersFirst, 1, kSumRow, 1)));
    stack.do_(new XActionSetFontBlod(target, true, rect(kSumRow, 0, kSumRow, 1)));
    stack.do_(new XActionSetBackgroundColor(target, QColor(0xff, 0xf2, 0xcc), rect(kSumRow, 0, kSumRow, 1)));
    stack.do_(new XActionSetTextColor(target, QColor(0x1f, 0x4e, 0x79), rect(1, 1, kPowersHeader - 1, 1)));
    page.tableView()->setColumnWidth(0, 340);
    page.tableView()->setColumnWidth(1, 640);
}

// Every cell written must hold a value, not an error.
bool allValuesSound(XTablePage& page)
{
    bool sound = true;
    for (int row = 0; row <= kSumRow; ++row) {
        for (int col = 0; col < 2; ++col) {
            huge::XCell* cell = page.table().getCell(row, col);
            if (!cell || cell->value().typeId() == huge::VT_CELLERROR || cell->value().isNull()) {
                std::fprintf(stderr, "norik-sample: row %d column %d has no value: %s\n", row + 1, col + 1,
                             cell ? cell->valueText().c_str() : "(no cell)");
                sound = false;
            }
        }
    }
    return sound;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: norik-sample <file>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    XTablePage page(nullptr, "sample.norik");
    try {
        fill(page);
        style(page);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norik-sample: %s\n", e.what());
        return 1;
    }
    if (!allValuesSound(page))
        return 1;
    if (!page.save(file)) {
        std::fprintf(stderr, "norik-sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
