// A cell whose style record is damaged keeps its text. Opened as a document
// or from the page cache, it is calculated, shows in the default style and
// is named by the open's report; the document and the cache file the page
// writes next hold its text. So does a cell whose style length runs past
// its record, also pasted; a damaged block of column widths and row heights
// opens the table whole with the default sizes, and the log says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "XCalcCellExtend.h"
#include "XCellTableView.h"
#include "XPasteMode.h"
#include "XShownText.h"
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
// length fields set, the record cut or lengthened, the style's length in a
// cell's record set past the record's end, the block of column widths and
// row heights damaged (a count set, the file cut inside it), or (seldom) a
// byte of the document anywhere. Answers whether every text must stay: the
// damage touched styles and sizes alone.
bool damageAtRandom(QByteArray& doc, std::mt19937& rng)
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
    const size_t chosen = pick(cells.size());
    std::vector<uint8_t>& r = cells[chosen].style;
    const unsigned kind = rng() % 7;
    switch (kind) {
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
    size_t styleLength = 0;  // in `table`
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].appendField(table);
        if (i == chosen)
            styleLength = table.size() - cells[i].style.size() - 4;
    }
    if (kind == 4) {
        const uint32_t past = uint32_t(r.size()) + 1;
        length(styleLength, rng() % 2 ? past + uint32_t(rng() % 4) : uint32_t(rng()) | 0x80000000u)(table);
    }
    std::string out = huge::XDocumentForm::lengthPrefix(table.size());
    out.append(table.begin(), table.end());
    out += huge::XDocumentForm::lengthPrefix(blocks.headers.size());
    const size_t headersAt = out.size();
    out.append(blocks.headers.begin(), blocks.headers.end());
    if (kind == 5) {
        std::vector<uint8_t> h(out.begin() + long(headersAt), out.end());
        length(rng() % 2 ? 0 : 4 + 4 * (h[0] | h[1] << 8), uint32_t(rng()) | (rng() % 2 ? 0x80000000u : 0x10000u))(h);
        out.replace(headersAt, h.size(), reinterpret_cast<const char*>(h.data()), h.size());
    } else if (kind == 6) {
        out.resize(headersAt - 4 + pick(out.size() - headersAt + 4));
    }
    doc = QByteArray(out.data(), int(out.size()));
    if (rng() % 8 != 0)
        return true;
    doc[int(pick(size_t(doc.size())))] = char(rng());
    return false;
}

} // namespace

// Whatever damage a document carries, the window's open keeps every text
// the engine reads from it without styles, and refuses what the engine
// refuses; damage to styles and sizes alone keeps every text.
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
    std::map<std::string, std::string> originalTexts;
    {
        XTablePage whole(nullptr, "whole");
        ASSERT_TRUE(whole.open(name));
        originalTexts = texts(whole.table());
    }
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("NORIK_TEST_SEED=" + std::to_string(seed) + ", round " + std::to_string(round));
        std::mt19937 rng(seed + uint32_t(round));
        QByteArray bytes = original;
        const bool textsStay = damageAtRandom(bytes, rng);
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        bool engineRead = true;
        huge::XCellTable engine(xstd::XRect(0, 0, 1024, 256), 4);
        try {
            // The header block takes no part: a table read whole opens
            // with the default sizes when its sizes are damaged.
            const huge::XDocumentForm::Blocks blocks =
                huge::XDocumentForm::split(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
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
        if (textsStay) {
            EXPECT_TRUE(engineRead);
            EXPECT_EQ(texts(page.table()), originalTexts);
        }
    }
}

#ifdef NORIK_SAMPLE_DOCUMENT

namespace {

uint32_t u32At(const QByteArray& b, int at)
{
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= uint32_t(uint8_t(b.at(at + i))) << (8 * i);
    return n;
}

void setU32(QByteArray& b, int at, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(uint8_t(n >> (8 * i)));
}

// Adds one to the style length of A1's record among the cell fields from
// `at` to `end`: the style then runs a byte past the record.
void lengthenA1Style(QByteArray& b, int at, int end)
{
    while (at + 4 <= end) {
        const int n = int(u32At(b, at));
        const huge::XCellBlob r = huge::XCellBlob::read(reinterpret_cast<const uint8_t*>(b.constData()) + at + 4, size_t(n));
        if (r.row == 0 && r.col == 0) {
            const int length = at + 4 + n - 4 - int(r.style.size());
            ASSERT_EQ(u32At(b, length), r.style.size());
            setU32(b, length, u32At(b, length) + 1);
            return;
        }
        at += 4 + n;
    }
    FAIL() << "no A1 record";
}

// The sample document's column widths and row heights (the header block
// starts 8 + the table's length into the file) damaged in place.
struct SizesCase
{
    const char* what;
    std::function<void(QByteArray&, int headers)> damage;
    std::function<std::string(const QByteArray& whole, int headers)> reason;
};

std::vector<SizesCase> sizesDamages()
{
    const std::string truncated = "header sizes block is truncated";
    const auto fixed = [](std::string r) { return [r](const QByteArray&, int) { return r; }; };
    const auto cutAfter = [](int n) {
        return [n](const QByteArray& whole, int headers) {
            return "damaged document: a block of " + std::to_string(u32At(whole, headers - 4)) + " bytes, but only " +
                   std::to_string(n) + " bytes follow";
        };
    };
    return {
        {"the column count 2^31 - 1", [](QByteArray& b, int h) { setU32(b, h, 0x7FFFFFFFu); }, fixed(truncated)},
        {"the row count 2^31 - 1",
         [](QByteArray& b, int h) { setU32(b, h + 4 + 4 * int(u32At(b, h)), 0x7FFFFFFFu); }, fixed(truncated)},
        {"cut inside the widths", [](QByteArray& b, int h) { b.truncate(h + 100); }, cutAfter(100)},
        {"cut inside the last height", [](QByteArray& b, int) { b.chop(2); },
         [cutAfter](const QByteArray& whole, int headers) {
             return cutAfter(int(u32At(whole, headers - 4)) - 2)(whole, headers);
         }},
        {"cut inside the block's length", [](QByteArray& b, int h) { b.truncate(h - 2); },
         fixed("damaged document: it ends inside a block length")},
    };
}

// The sample as the build writes it, opened by a page of its own.
struct Sample
{
    Sample() : bytes(readAll(NORIK_SAMPLE_DOCUMENT)), page(nullptr, "sample")
    {
        EXPECT_TRUE(page.open(NORIK_SAMPLE_DOCUMENT));
        tableEnd = 4 + int(u32At(bytes, 0));
        headers = tableEnd + 4;
    }
    QByteArray bytes;
    XTablePage page;
    int tableEnd = 0;  // where the table block ends in the file
    int headers = 0;   // where the header block starts
};

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

const XCalcCellExtend* styleOf(const XTablePage* page, int row, int col)
{
    const huge::XCell* cell = page->table().getCell(row, col);
    return cell ? dynamic_cast<const XCalcCellExtend*>(cell->extend()) : nullptr;
}

// Every text of the sample, every style but A1's as the sample has it, A1's
// the default one when `a1Default`.
void expectSampleCells(const XTablePage* page, const Sample& sample, bool a1Default)
{
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(texts(page->table()), texts(sample.page.table()));
    sample.page.table().visitCells(sample.page.table().mainRect(), [&](const huge::XCell* c) {
        const XCalcCellExtend* want = dynamic_cast<const XCalcCellExtend*>(c->extend());
        const XCalcCellExtend* got = styleOf(page, c->row(), c->col());
        if (c->row() == 0 && c->col() == 0 && a1Default) {
            EXPECT_TRUE(hasDefaultStyle(page, 0)) << "A1";
            EXPECT_FALSE(want && got && *want == *got) << "A1 keeps the sample's style";
        } else {
            EXPECT_TRUE(want && got ? *want == *got : !want && !got) << std::string(c->name());
        }
        EXPECT_EQ(page->table().getCell(c->row(), c->col())->valueText(), c->valueText()) << std::string(c->name());
    });
}

std::vector<int> sizesOf(const QHeaderView* header)
{
    std::vector<int> out;
    for (int i = 0; i < header->count(); ++i)
        out.push_back(header->sectionSize(i));
    return out;
}

// The grid's column widths and row heights are those of a new page's grid
// (`asNew`) or the sample's.
void expectSizes(const XTablePage* page, const Sample& sample, bool asNew)
{
    const XTablePage fresh(nullptr, "fresh");
    const XTablePage& want = asNew ? fresh : sample.page;
    EXPECT_EQ(sizesOf(page->tableView()->horizontalHeader()), sizesOf(want.tableView()->horizontalHeader()));
    EXPECT_EQ(sizesOf(page->tableView()->verticalHeader()), sizesOf(want.tableView()->verticalHeader()));
}

std::string a1StyleLine(const Sample& sample)
{
    return "1 cells failed to load: A1 \"" + xstd::shownText(sample.page.table().getCell(0, 0)->text(true)) +
           "\": the style runs past the end of its cell: the cell has the default style";
}

std::string sizesLine(const std::string& reason)
{
    return "column widths and row heights failed to load: " + reason + ": the columns and rows have the default sizes";
}

// A road into a window: the file opened with Ctrl+O, or restored as the
// cached page of the next start. Answers the page.
using Road = std::function<XTablePage*(WindowFixture&, const QByteArray& file, QString& name)>;

std::vector<std::pair<const char*, Road>> roads()
{
    return {
        {"Ctrl+O",
         [](WindowFixture& f, const QByteArray& file, QString& name) -> XTablePage* {
             name = QFileInfo(f.dir.path("sample copy.norik")).absoluteFilePath();
             writeFile(name, file);
             FileAnswers answers({name});
             f.window->openFile(1);
             XTablePage* page = f.window->pageAt(1);
             EXPECT_TRUE(page && page->fileName() == name);
             return page;
         }},
        {"the page cache",
         [](WindowFixture& f, const QByteArray& file, QString& name) -> XTablePage* {
             name = f.appData.cacheDir() + "/page1.norik";
             QDir().mkpath(f.appData.cacheDir());
             writeFile(name, file);
             f.appData.writeList(("{activeIndex: 0, pages: [{pageName: 'p1', cacheFileName: '" + name + "'}]}").toUtf8());
             f.restart();
             return f.window->pageAt(0);
         }},
    };
}

} // namespace

// The sample document with A1's style length one byte longer than A1's
// record: the 48 texts open, A1 in the default style and named in the log,
// by either road; saved (or cached after an edit) and opened again, every
// text stays.
TEST(DamagedStyles, AStyleLengthPastItsRecordCostsTheSampleItsStyleOnly)
{
    const Sample sample;
    QByteArray damaged = sample.bytes;
    ASSERT_NO_FATAL_FAILURE(lengthenA1Style(damaged, 4 + 28, sample.tableEnd));
    for (const auto& [what, road] : roads()) {
        SCOPED_TRACE(what);
        WindowFixture f;
        QString name;
        XTablePage* page = road(f, damaged, name);
        ASSERT_NO_FATAL_FAILURE(expectSampleCells(page, sample, true));
        expectSizes(page, sample, false);
        const QString log = f.log();
        const int reported = log.indexOf(QString::fromStdString(a1StyleLine(sample)));
        EXPECT_GE(reported, 0) << log.toStdString();
        EXPECT_GT(log.indexOf("文件打开成功：" + name), reported) << log.toStdString();

        if (page == f.window->pageAt(1)) {
            f.window->savePage(1);
        } else {
            edit(page, "5");
            page->tableView()->undo();
            ASSERT_NO_FATAL_FAILURE(keepNow(f.window));
        }
        XTablePage again(nullptr, "again");
        ASSERT_TRUE(again.open(name)) << again.lastError().toStdString();
        expectSampleCells(&again, sample, true);
    }
}

// The sample document whose block of column widths and row heights is
// damaged: the table opens whole with a new grid's sizes, and the log says
// why before the open's success.
TEST(DamagedStyles, DamagedSizesOpenTheSampleWithTheDefaultSizes)
{
    const Sample sample;
    {
        const XTablePage fresh(nullptr, "fresh");
        ASSERT_NE(sizesOf(sample.page.tableView()->horizontalHeader()), sizesOf(fresh.tableView()->horizontalHeader()))
            << "the sample keeps sizes of its own";
    }
    for (const SizesCase& c : sizesDamages()) {
        QByteArray damaged = sample.bytes;
        c.damage(damaged, sample.headers);
        const std::string line = sizesLine(c.reason(sample.bytes, sample.headers));
        for (const auto& [what, road] : roads()) {
            SCOPED_TRACE(std::string(c.what) + ", " + what);
            WindowFixture f;
            QString name;
            XTablePage* page = road(f, damaged, name);
            ASSERT_NO_FATAL_FAILURE(expectSampleCells(page, sample, false));
            expectSizes(page, sample, true);
            const QString log = f.log();
            const int reported = log.indexOf(QString::fromStdString(line));
            EXPECT_GE(reported, 0) << line << "\n" << log.toStdString();
            EXPECT_GT(log.indexOf("文件打开成功：" + name), reported) << log.toStdString();
            EXPECT_FALSE(log.contains("cells failed to load")) << log.toStdString();
        }
    }
}

// The sample copied whole to the clipboard, A1's style length there one
// byte past its record: a paste of everything brings every text with A1 in
// the default style, a paste of styles gives A1 the default style.
TEST(DamagedStyles, APastedStyleLengthPastItsRecordCostsTheStyleOnly)
{
    const Sample sample;
    const huge::XCellTable& t = sample.page.table();
    xstd::XRect all(0, 0, 0, 0);
    t.visitCells(t.mainRect(), [&all](const huge::XCell* c) {
        all.x2 = std::max(all.x2, c->row());
        all.y2 = std::max(all.y2, c->col());
    });
    const std::vector<uint8_t> form = t.saveRectsToVector(xstd::XMergedRects({all}));
    QByteArray clip(reinterpret_cast<const char*>(form.data()), int(form.size()));
    ASSERT_NO_FATAL_FAILURE(lengthenA1Style(clip, 4 + 16, clip.size()));
    const auto putOnClipboard = [&clip] {
        auto* data = new QMimeData;
        data->setData("xcalc_binary", clip);
        data->setText("copied");
        QGuiApplication::clipboard()->setMimeData(data);
    };

    WindowFixture f;
    XTablePage* page = f.window->currentPage();
    ASSERT_NE(page, nullptr);
    const QModelIndex a1 = page->model()->index(0, 0);
    page->tableView()->setCurrentIndex(a1);
    page->tableView()->selectionModel()->select(a1, QItemSelectionModel::ClearAndSelect);
    putOnClipboard();
    page->tableView()->paste(XPasteMode::all);
    ASSERT_NO_FATAL_FAILURE(expectSampleCells(page, sample, true));

    // Styles only, onto A1 in a style of its own.
    QFont font("DejaVu Sans");
    font.setItalic(true);
    page->table().getCell(0, 0)->setExtend(new XCalcCellExtend(font));
    ASSERT_FALSE(hasDefaultStyle(page, 0));
    putOnClipboard();
    page->tableView()->paste(XPasteMode::styles);
    expectSampleCells(page, sample, true);
    page->tableView()->undo();
    EXPECT_FALSE(hasDefaultStyle(page, 0));
    EXPECT_TRUE(styleOf(page, 0, 0) && styleOf(page, 0, 0)->extFlags.italic);
}

#endif
