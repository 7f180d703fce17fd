// A cell whose style record is damaged keeps its text. Opened as a document
// or from the page cache, it is calculated, shows in the default style and
// is named by the open's report; the document and the cache file the page
// writes next hold its text.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "XCalcCellExtend.h"
#include "XCellBlob.h"
#include "XDocumentForm.h"
#include "XTablePage.h"
#include "cache_test_util.h"
#include "test_seed.h"
#include "ui_test_util.h"

namespace {

// The damaged cell: A22 = 9 in a style of its own; A23 reads it.
constexpr int kRow = 21;
const char kFontName[] = "DejaVu Sans";  // 11 bytes: the record is 57 bytes long

using Damage = std::function<void(std::vector<uint8_t>& record)>;

// Damages: a length field of the record set to n, or the record cut to its
// first n bytes (n counted from its end when negative).
Damage length(size_t at, uint32_t n)
{
    return [at, n](std::vector<uint8_t>& r) {
        for (size_t i = 0; i < 4; ++i)
            r.at(at + i) = static_cast<uint8_t>(n >> (8 * i));
    };
}

Damage cut(long n)
{
    return [n](std::vector<uint8_t>& r) { r.resize(static_cast<size_t>(n < 0 ? long(r.size()) + n : n)); };
}

// Writes the document A1 = 4, A22 = 9 (bold, red, in kFontName), A23 =
// A22 + 1, whose A22 style record is then damaged, into `name`.
void writeDamaged(const QString& name, const Damage& damage)
{
    {
        XTablePage doc(nullptr, "doc");
        doc.tableView()->pushSetTextAction(0, 0, "4", false);
        doc.tableView()->pushSetTextAction(kRow, 0, "9", false);
        doc.tableView()->pushSetTextAction(kRow + 1, 0, "A22 + 1", false);
        QFont font(kFontName);
        font.setBold(true);
        auto* style = new XCalcCellExtend(font);
        style->colors.fore = 0xFFFF0000;
        doc.table().getCell(kRow, 0)->setExtend(style);
        ASSERT_TRUE(doc.save(name));
    }
    const QByteArray bytes = readAll(name);
    const huge::XDocumentForm::Blocks blocks =
        huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    const std::vector<uint8_t>& t = blocks.table;
    std::vector<uint8_t> table(t.begin(), t.begin() + 28);
    bool damaged = false;
    for (size_t at = 28; at + 4 <= t.size();) {
        const size_t n = t[at] | t[at + 1] << 8 | t[at + 2] << 16 | size_t(t[at + 3]) << 24;
        huge::XCellBlob b = huge::XCellBlob::read(t.data() + at + 4, n);
        if (b.row == kRow && b.col == 0) {
            ASSERT_EQ(b.style.size(), 46u + sizeof kFontName - 1);
            damage(b.style);
            damaged = true;
        }
        b.appendField(table);
        at += 4 + n;
    }
    ASSERT_TRUE(damaged);
    std::string out = huge::XDocumentForm::lengthPrefix(table.size());
    out.append(table.begin(), table.end());
    out += huge::XDocumentForm::lengthPrefix(blocks.headers.size());
    out.append(blocks.headers.begin(), blocks.headers.end());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(out.data(), qint64(out.size())), qint64(out.size()));
}

bool hasDefaultStyle(const XTablePage* page, int row)
{
    const huge::XCell* cell = page->table().getCell(row, 0);
    const auto* style = cell ? dynamic_cast<const XCalcCellExtend*>(cell->extend()) : nullptr;
    const auto* prototype = dynamic_cast<const XCalcCellExtend*>(page->table().extend());
    return style && prototype && *style == *prototype;
}

// The page as the damaged document opens: every text, A22 in the default
// style, A23 calculated from it; the log names A22 before the open's success.
void expectOpened(XTablePage* page, const QString& log, const QString& file, const std::string& reason)
{
    ASSERT_NE(page, nullptr);
    const huge::XCellTable& t = page->table();
    for (const auto& [row, text, value] : {std::tuple<int, const char*, const char*>{0, "4", "4"},
                                           {kRow, "9", "9"},
                                           {kRow + 1, "A22 + 1", "10"}}) {
        const huge::XCell* cell = t.getCell(row, 0);
        ASSERT_NE(cell, nullptr) << "row " << row;
        EXPECT_EQ(cell->text(true), text);
        EXPECT_EQ(cell->valueText(), value);
    }
    EXPECT_EQ(page->model()->data(page->model()->index(kRow, 0), Qt::DisplayRole).toString(), "9");
    EXPECT_TRUE(hasDefaultStyle(page, kRow));
    const QString line =
        QString::fromStdString("1 cells failed to load: A22 \"9\": " + reason + ": the cell has the default style");
    const int reported = log.indexOf(line);
    EXPECT_GE(reported, 0) << log.toStdString();
    EXPECT_GT(log.indexOf("文件打开成功：" + file), reported) << log.toStdString();
}

struct Case
{
    const char* what;
    Damage damage;
    std::string reason;
};

// Offsets in the record: 0 the rule's length, 4 the rule, 12 the font
// name's length, 16 the name, then 24 bytes of colours and 6 of flags.
std::vector<Case> damages()
{
    const uint32_t name = sizeof kFontName - 1;
    const std::string truncated = "style record is truncated";
    const std::string shortRule = "style record's number rule is shorter than 8 bytes";
    return {
        {"the rule's length past the end", length(0, 0xFFFFFF00u), truncated},
        {"the rule's length 7", length(0, 7), truncated},
        {"the rule's length 0", length(0, 0), truncated},
        {"a rule of 7 bytes",
         [](std::vector<uint8_t>& r) {
             r.erase(r.begin() + 11);
             length(0, 7)(r);
         },
         shortRule},
        {"the rule's length 9: the name's length read from its bytes", length(0, 9), truncated},
        {"the name's length past the end", length(12, 0xFFFFFFFFu), truncated},
        {"the name's length one long", length(12, name + 1), truncated},
        {"the name's length one short", length(12, name - 1), "style record is longer than its fields by 1 bytes"},
        {"the record cut to one byte", cut(1), truncated},
        {"the record cut after its rule", cut(12), truncated},
        {"the record cut inside the name", cut(18), truncated},
        {"the record cut inside the colours", cut(16 + name + 10), truncated},
        {"the record one byte short", cut(-1), truncated},
        {"a byte past the record", [](std::vector<uint8_t>& r) { r.push_back(0); },
         "style record is longer than its fields by 1 bytes"},
    };
}

} // namespace

// Opened as the user opens a document, then saved with the page's save
// (Ctrl+S) and opened again.
TEST(DamagedStyles, ADocumentOpensWithEveryTextAndSavesThem)
{
    for (const Case& c : damages()) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        norik* w = f.window;
        const QString doc = QFileInfo(f.dir.path("styled.norik")).absoluteFilePath();
        ASSERT_NO_FATAL_FAILURE(writeDamaged(doc, c.damage));
        {
            FileAnswers answers({doc});
            w->openFile(1);
        }
        XTablePage* page = w->pageAt(1);
        ASSERT_NO_FATAL_FAILURE(expectOpened(page, f.log(), doc, c.reason));
        EXPECT_EQ(page->fileName(), doc);

        w->savePage(1);
        const std::map<std::string, std::string> saved = cachedTexts(doc);
        EXPECT_EQ(saved.count("A22") ? saved.at("A22") : "<none>", "9");
        EXPECT_EQ(saved.count("A23") ? saved.at("A23") : "<none>", "A22 + 1");
        XTablePage again(nullptr, "again");
        ASSERT_TRUE(again.open(doc));
        EXPECT_EQ(again.table().getCell(kRow, 0)->text(true), "9");
        EXPECT_EQ(again.table().getCell(kRow + 1, 0)->valueText(), "10");
        EXPECT_TRUE(hasDefaultStyle(&again, kRow));
    }
}

// Restored from its cache file at the start, then written to the cache
// after an edit and restored again.
TEST(DamagedStyles, ACachedPageComesBackWithEveryTextAndCachesThem)
{
    for (const Case& c : damages()) {
        SCOPED_TRACE(c.what);
        WindowFixture f("{activeIndex: 0, pages: []}");
        const QString cache = f.appData.cacheDir() + "/page1.norik";
        ASSERT_NO_FATAL_FAILURE(writeDamaged(cache, c.damage));
        f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'p1', cacheFileName: '" + cache + "'}]}").toUtf8());
        f.restart();
        XTablePage* page = f.window->pageAt(0);
        ASSERT_NO_FATAL_FAILURE(expectOpened(page, f.log(), cache, c.reason));

        edit(page, "5");
        ASSERT_NO_FATAL_FAILURE(keepNow(f.window));
        const std::map<std::string, std::string> cached = cachedTexts(cache);
        EXPECT_EQ(cached.count("A22") ? cached.at("A22") : "<none>", "9");
        f.restart();
        page = f.window->pageAt(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(cellText(page), "5");
        EXPECT_EQ(page->table().getCell(kRow + 1, 0)->valueText(), "10");
        EXPECT_TRUE(hasDefaultStyle(page, kRow));
        EXPECT_FALSE(f.log().contains("failed to load")) << f.log().toStdString();
    }
}

namespace {

// Every cell's text by name, as the cell shows it.
std::map<std::string, std::string> texts(const huge::XCellTable& table)
{
    std::map<std::string, std::string> out;
    table.visitCells(xstd::XRect(0, 0, huge::XCellRef::kMaxRow, huge::XCellRef::kMaxCol),
                     [&out](const huge::XCell* c) { out[std::string(c->name())] = std::string(c->text(true)); });
    return out;
}

// A damage picked at random: a byte of a style record changed, one of its
// length fields set, the record cut or lengthened, or (seldom) a byte of
// the document anywhere.
void damageAtRandom(QByteArray& doc, std::mt19937& rng)
{
    const huge::XDocumentForm::Blocks blocks =
        huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(doc.constData()), size_t(doc.size()));
    const std::vector<uint8_t>& t = blocks.table;
    std::vector<uint8_t> table(t.begin(), t.begin() + 28);
    std::vector<huge::XCellBlob> cells;
    for (size_t at = 28; at + 4 <= t.size();) {
        const size_t n = t[at] | t[at + 1] << 8 | t[at + 2] << 16 | size_t(t[at + 3]) << 24;
        cells.push_back(huge::XCellBlob::read(t.data() + at + 4, n));
        at += 4 + n;
    }
    const auto pick = [&rng](size_t n) { return size_t(rng() % std::max<size_t>(n, 1)); };
    std::vector<uint8_t>& r = cells[pick(cells.size())].style;
    switch (rng() % 5) {
    case 0:
        if (!r.empty())
            r[pick(r.size())] = uint8_t(rng());
        break;
    case 1:
        if (r.size() >= 16)
            length(rng() % 2 ? 0 : 12, rng() % 4 ? uint32_t(rng() % 80) : uint32_t(rng()))(r);
        break;
    case 2: r.resize(pick(r.size() + 1)); break;
    case 3: r.insert(r.begin() + long(pick(r.size() + 1)), uint8_t(rng())); break;
    default: break;
    }
    for (const huge::XCellBlob& b : cells)
        b.appendField(table);
    std::string out = huge::XDocumentForm::lengthPrefix(table.size());
    out.append(table.begin(), table.end());
    out += huge::XDocumentForm::lengthPrefix(blocks.headers.size());
    out.append(blocks.headers.begin(), blocks.headers.end());
    doc = QByteArray(out.data(), int(out.size()));
    if (rng() % 8 == 0)
        doc[int(pick(size_t(doc.size())))] = char(rng());
}

} // namespace

// Whatever damage a document carries, the window's open keeps every text
// the engine reads from it without styles, and refuses what the engine
// refuses.
TEST(DamagedStyles, TheWindowKeepsEveryTextTheEngineReads)
{
    const uint64_t seed = testseed::testSeed("damaged styles");
    const int rounds = std::getenv("NORIK_TEST_LONG") ? 20000 : 150;
    TempWorkDir dir;
    const QString name = dir.path("styled.norik");
    {
        XTablePage doc(nullptr, "doc");
        const char* const cells[] = {"4", "A1 * 2", "\"two words\"", "sum(A1:A2)", "1 / 0", "word"};
        for (int i = 0; i < 6; ++i) {
            try {
                doc.tableView()->pushSetTextAction(i, i % 2, cells[i], false);
            } catch (const xstd::XExceptionItems&) {
                // 1 / 0 fails and keeps its text
            }
            QFont font(i % 2 ? "DejaVu Sans" : "");
            font.setItalic(i % 3 == 0);
            doc.table().getCell(i, i % 2)->setExtend(new XCalcCellExtend(font));
        }
        ASSERT_TRUE(doc.save(name));
    }
    const QByteArray original = readAll(name);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed) + ", round " + std::to_string(round));
        std::mt19937 rng(seed + uint32_t(round));
        QByteArray bytes = original;
        damageAtRandom(bytes, rng);
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        bool engineRead = true;
        huge::XCellTable engine(xstd::XRect(0, 0, 1024, 256), 4);
        try {
            const huge::XDocumentForm::Blocks blocks =
                huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            (void)huge::XDocumentForm::headerSizes(blocks.headers);
            try {
                engine.fromVector(blocks.table, huge::XCell::pasteAll);
            } catch (const xstd::XExceptionItems& e) {
                engineRead = e.mess().find("cells failed to load") != std::string::npos;
            }
        } catch (const std::runtime_error&) {
            engineRead = false;
        }
        XTablePage page(nullptr, "page");
        EXPECT_EQ(page.open(name), engineRead) << page.lastError().toStdString();
        if (engineRead) {
            EXPECT_EQ(texts(page.table()), texts(engine));
        }
    }
}
