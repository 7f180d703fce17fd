// The stored forms: the cell blob and its paste modes, the document and
// clipboard forms of a table, the plain text beside them, and the checked
// readers that refuse damaged data without touching the table.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>

#include "XCellActionCopyRect.h"
#include "XCellActionMoveRect.h"
#include "XCellActionSetDatas.h"
#include "XCellActionSetTexts.h"
#include "XCellActionShift.h"
#include "XCellBlob.h"
#include "XCellScript.h"
#include "XCellScriptItem.h"
#include "XDocumentForm.h"
#include "XJsonDecoder.h"
#include "XTextMatrix.h"
#include "cell_snapshot.h"
#include "cycle_oracle.h"
#include "deadline.h"
#include "peak_memory.h"

using namespace huge;
using celltest::Page;
using celltest::StoredStyle;
using celltest::snapshot;
using celltest::storedTag;

namespace {

void putI32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
}

int32_t getI32(const std::vector<uint8_t>& in, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(in.at(at + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

void putField(std::vector<uint8_t>& out, const std::vector<uint8_t>& field)
{
    putI32(out, static_cast<int32_t>(field.size()));
    out.insert(out.end(), field.begin(), field.end());
}

std::vector<uint8_t> header(xstd::XRect main, int32_t maxRow, int32_t maxCol, int32_t baseSize)
{
    std::vector<uint8_t> out;
    for (int32_t v : {main.x1, main.y1, main.x2, main.y2, maxRow, maxCol, baseSize})
        putI32(out, v);
    return out;
}

std::vector<uint8_t> blobOf(int32_t row, int32_t col, const std::string& text)
{
    XCellBlob b;
    b.row = row;
    b.col = col;
    b.text = text;
    return b.write();
}

// Reads a blob into the named cell (created), answers "" or the report's message.
std::string readInto(Page& p, const std::string& name, const std::vector<uint8_t>& blob, uint32_t mode,
                     const XCellExtend* prototype, bool paste = false)
{
    const XCellRef r = celltest::at(name);
    XCell* cell = p.table.getOrCreateCell(r.row(), r.col());
    p.table.removeCellRanges(cell);
    try {
        if (paste)
            cell->pasteFromVector(&p.table, blob, mode, prototype);
        else
            cell->fromVector(&p.table, blob, mode, prototype);
    } catch (const xstd::XExceptionItems& e) {
        p.table.addCellRanges(cell);
        return e.mess();
    }
    p.table.addCellRanges(cell);
    p.table.calcAll();
    return "";
}

}  // namespace

TEST(CellBlob, ModesTakeTheirParts)
{
    Page src;
    src.put("A1", "7");
    src.put("B2", "A1+1");
    src.cell("B2")->setExtend(new StoredStyle(9));
    src.cell("B2")->setState(XCell::isInvalid);
    const std::vector<uint8_t> blob = src.cell("B2")->toVector();

    const StoredStyle prototype(0);
    const struct { uint32_t mode; const char* text; int style; } cases[] = {
        {4, "C4+1", 9},  // text moved from B2 to D5, style read into a clone of the prototype
        {2, "C4+1", -1},
        {3, "", 9},      // style and state only
        {7, "", -1},     // an unknown mode takes the state alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Page p;
        EXPECT_EQ(readInto(p, "D5", blob, c.mode, &prototype), "");
        EXPECT_EQ(p.text("D5"), c.text);
        EXPECT_EQ(storedTag(p.cell("D5")), c.style);
        EXPECT_EQ(p.cell("D5")->state(), XCell::isInvalid);
    }

    Page q;
    q.put("A1", "1");
    q.put("B2", "$A$1+1");
    Page p;
    EXPECT_EQ(readInto(p, "D5", q.cell("B2")->toVector(), 4, nullptr), "");
    EXPECT_EQ(p.text("D5"), "$A$1+1");
    // No style and no prototype: the style block is ignored.
    EXPECT_EQ(readInto(p, "E5", blob, 3, nullptr), "");
    EXPECT_EQ(p.cell("E5")->extend(), nullptr);
}

TEST(CellBlob, ValueTextUsesTheDefaultRule)
{
    Page src;
    src.put("A1", "255");
    StoredStyle* hex = new StoredStyle(1);
    hex->formatRule().radix = 16;
    src.cell("A1")->setExtend(hex);
    EXPECT_NE(src.value("A1"), "255");  // the style shows it otherwise
    const XCellBlob b = XCellBlob::read(src.cell("A1")->toVector());
    EXPECT_EQ(b.valueText, "255");
    EXPECT_EQ(b.text, "255");

    Page p;
    EXPECT_EQ(readInto(p, "C3", src.cell("A1")->toVector(), 1, nullptr), "");
    EXPECT_EQ(p.text("C3"), "255");
    EXPECT_EQ(p.value("C3"), "255");

    // A blob without text clears the target in mode 2.
    p.put("D1", "5");
    EXPECT_EQ(readInto(p, "D1", blobOf(0, 0, ""), 2, nullptr), "");
    EXPECT_TRUE(p.cell("D1")->isEmpty());
}

TEST(CellBlob, ValuesOnlyKeepTextValues)
{
    // A text value pastes as the same text, whatever it looks like.
    const struct { const char* text; const char* value; } cases[] = {
        {"\"hello world\"", "hello world"},
        {"\"1+1\"", "1+1"},
        {"\"B1\"", "B1"},
        {"\"a\\tb\"", "a\tb"},
        {"word", "word"},
        {"6*7", "42"},
        {"-12", "-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Page src;
        src.put("B1", "3");
        src.put("A1", c.text);
        ASSERT_EQ(src.value("A1"), c.value);
        Page p;
        p.put("B1", "99");
        EXPECT_EQ(readInto(p, "C2", src.cell("A1")->toVector(), 1, nullptr, true), "");
        EXPECT_EQ(p.value("C2"), c.value);
        EXPECT_EQ(p.cell("C2")->ranges(), nullptr);
    }
}

TEST(CellBlob, PasteOfValuesDropsReferences)
{
    // A value text that reads as a reference becomes its text, never a link.
    XCellBlob b;
    b.row = 0;
    b.col = 0;
    b.valueText = "A1";
    Page p;
    p.put("A1", "5");
    EXPECT_EQ(readInto(p, "C1", b.write(), 1, nullptr, true), "");
    EXPECT_EQ(p.cell("C1")->ranges(), nullptr);
    EXPECT_EQ(p.value("C1"), "A1");
}

TEST(CellBlob, ReferenceBlockLength)
{
    Page p;
    p.put("A1", "1");
    p.put("C3", "A1 + r:2");
    const XCellScriptItem* item = p.cell("C3")->script().item();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->ranges.size(), 2u);
    EXPECT_EQ(item->rangesToVector().size(), 2u + 2u * (4u + 27u));
}

TEST(CellBlob, DamagedBlobsAreRefused)
{
    Page src;
    src.put("A1", "1");
    src.put("B2", "A1*3");
    src.cell("B2")->setExtend(new StoredStyle(5));
    const std::vector<uint8_t> good = src.cell("B2")->toVector();

    std::vector<std::vector<uint8_t>> bad;
    // Every cut of a good blob short of its style's length (a cut from
    // there on costs the style alone).
    const size_t styleAt = good.size() - 4 - XCellBlob::read(good).style.size();
    for (size_t n = 0; n < styleAt; ++n)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    XCellBlob b = XCellBlob::read(good);
    const auto with = [&](auto change) {
        XCellBlob copy = b;
        change(copy);
        return copy.write();
    };
    bad.push_back(with([](XCellBlob& x) { x.row = -1; }));
    bad.push_back(with([](XCellBlob& x) { x.row = XCellRef::kMaxRow + 1; }));
    bad.push_back(with([](XCellBlob& x) { x.col = XCellRef::kMaxCol + 1; }));
    bad.push_back(with([](XCellBlob& x) { x.col = -5; }));
    // A state block of one byte, a reference count larger than the block,
    // a reference word one byte short.
    {
        std::vector<uint8_t> v;
        putI32(v, 1);
        putI32(v, 1);
        putField(v, {});
        putField(v, {});
        putField(v, {1});
        bad.push_back(v);
        std::vector<uint8_t> w;
        putI32(w, 1);
        putI32(w, 1);
        putField(w, {});
        putField(w, {});
        putField(w, {0, 0});
        std::vector<uint8_t> refs = {3, 0};
        putField(refs, std::vector<uint8_t>(27, 0));
        putField(w, refs);
        bad.push_back(w);
        std::vector<uint8_t> x(w.begin(), w.begin() + 22);
        std::vector<uint8_t> short_refs = {1, 0};
        putField(short_refs, std::vector<uint8_t>(26, 0));
        putField(x, short_refs);
        putField(x, {});
        bad.push_back(x);
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        Page p;
        p.put("D4", "11");
        const std::string before = snapshot(p.table);
        EXPECT_NE(readInto(p, "D4", bad[i], 4, nullptr), "");
        EXPECT_EQ(snapshot(p.table), before);
    }
}

TEST(CellBlob, KeyValueNode)
{
    Page src;
    src.put("A1", "2");
    src.put("B1", "A1*5");
    src.cell("B1")->setState(XCell::isDeleted);
    const xstd::XJson node = src.cell("B1")->toJson();
    EXPECT_EQ(node["row"].toInt64(), 0);
    EXPECT_EQ(node["col"].toInt64(), 1);
    EXPECT_EQ(node["text"].toString(), "A1*5");
    EXPECT_EQ(node["value"].toString(), "10");
    EXPECT_TRUE(node["state"]["isDeleted"].toBool());
    EXPECT_FALSE(node["state"]["isInvalid"].toBool());
    EXPECT_FALSE(node.contains("extend"));

    Page p;
    p.put("A3", "4");
    XCell* cell = p.table.getOrCreateCell(2, 2);
    cell->fromJson(&p.table, node, 2, nullptr);
    p.table.addCellRanges(cell);
    p.table.calcAll();
    EXPECT_EQ(p.text("C3"), "B3*5");
    EXPECT_EQ(cell->state(), XCell::isDeleted);
}

// ---- the table's forms ----

TEST(CellTableForm, EmptyTableIs28Bytes)
{
    XCellTable t(xstd::XRect(0, 0, 99, 25), 8);
    t.getOrCreateCell(40, 300);  // raises maxRow and maxCol, then goes
    t.removeCell(40, 300);
    const std::vector<uint8_t> form = t.toVector();
    const xstd::XRect main = t.mainRect();
    EXPECT_EQ(form, header(main, 40, 300, 8));
    ASSERT_EQ(form.size(), 28u);

    XCellTable back(xstd::XRect(0, 0, 9, 9), 2);
    back.fromVector(form, 4);
    EXPECT_EQ(back.mainRect(), main);
    EXPECT_EQ(back.maxRow(), 40);
    EXPECT_EQ(back.maxCol(), 300);
    EXPECT_EQ(back.baseSize(), 8);

    // maxCol is stored widened and read as its low 16 bits.
    back.fromVector(header(xstd::XRect(0, 0, 9, 9), 3, 70000, 4), 4);
    EXPECT_EQ(back.maxCol(), 4464);
}

// A form larger than a document holds is refused as soon as it would pass
// the limit, not made whole first. A long number pasted over a page takes
// little memory in its cells, which share it, but its digits twice in each
// cell's field: 100,000 cells of a 10,000-digit number make a form of 2 GB.
// At its own size a form is made whole; a byte less, it is refused.
TEST(CellTableForm, AFormPastTheLargestBlockIsRefusedBeforeItIsMadeWhole)
{
    const std::string tooLarge = XDocumentForm::kBlockTooLarge;
    const auto refusal = [](const XCellTable& t, size_t largest) -> std::string {
        try {
            t.toVector(largest);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    };
    Page small;
    small.put("A1", "2 ** 100");
    small.put("B2", "A1 + 1");
    const std::vector<uint8_t> whole = small.table.toVector();
    EXPECT_EQ(small.table.toVector(whole.size()), whole);
    EXPECT_EQ(refusal(small.table, whole.size() - 1), tooLarge);

    Page p;
    const std::string digits = "9" + std::string(9999, '1');
    p.undo.do_(new XCellActionSetTexts(&p.table, XTextMatrix(std::vector<std::vector<xstd::XString>>{{digits}}),
                                       xstd::XMergedRects({xstd::XRect(0, 0, 4999, 19)})));
    ASSERT_TRUE(p.value("T5000") == digits);
    const double before = peakMb();
    {
        const Deadline deadline("a form past the limit", std::chrono::seconds(20));
        EXPECT_EQ(refusal(p.table, size_t(1) << 20), tooLarge);
    }
    EXPECT_LT(peakMb() - before, 200.0);
}

TEST(CellTableForm, CellsComeAfterWhatTheyReferTo)
{
    Page p;
    p.put("B1", "A1*2");
    p.put("A1", "1");
    const std::vector<uint8_t> form = p.table.toVector();
    // The first blob starts after the header and its length word.
    ASSERT_GT(form.size(), 36u);
    EXPECT_EQ(getI32(form, 32), 0);  // A1: row 0, column 0
    EXPECT_EQ(getI32(form, 36), 0);
    const size_t second = 32 + static_cast<size_t>(getI32(form, 28));
    EXPECT_EQ(getI32(form, second + 4), 0);  // B1: row 0, column 1
    EXPECT_EQ(getI32(form, second + 8), 1);

    // A blob field of length 0 is skipped; the rest read and recalculate.
    std::vector<uint8_t> withGap(form.begin(), form.begin() + 28);
    putI32(withGap, 0);
    withGap.insert(withGap.end(), form.begin() + 28, form.end());
    Page q;
    q.table.fromVector(withGap, 4);
    EXPECT_EQ(q.value("B1"), "2");
    EXPECT_EQ(q.text("B1"), "A1*2");
    EXPECT_EQ(snapshot(q.table), snapshot(p.table));
}

TEST(CellTableForm, ACycleInTheIndexDoesNotStopTheSave)
{
    // A cycle written without the edit's check: the save still writes every
    // cell, and the open gives the texts back, the cycle's cells holding its
    // error, their references indexed.
    Page p;
    p.put("C1", "5");
    p.put("B1", "C1+1");
    p.put("D1", "B1*2");
    XCell* b1 = p.cell("B1");
    p.table.removeCellRanges(b1);
    b1->setText_(&p.table, "D1+C1");
    p.table.addCellRanges(b1);
    std::vector<uint8_t> form;
    ASSERT_NO_THROW(form = p.table.toVector());
    EXPECT_NO_THROW(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 0, 3)})));
    Page q;
    try {
        q.table.fromVector(form, 4);
        ADD_FAILURE() << "the stored cycle is not reported";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_NE(e.mess().find("There is cyclic dependence: D1->B1->D1"), std::string::npos) << e.mess();
    }
    for (const char* name : {"B1", "C1", "D1"})
        EXPECT_EQ(q.text(name), p.text(name)) << name;
    EXPECT_EQ(q.value("C1"), "5");
    for (const char* name : {"B1", "D1"}) {
        EXPECT_TRUE(q.cell(name)->isOnCycle()) << name;
        EXPECT_EQ(q.value(name), "valueError: There is cyclic dependence: D1->B1->D1") << name;
        EXPECT_EQ(q.table.dependCells().count(q.cell(name)), 1u) << name;
    }
    // An edit that breaks it calculates both.
    q.put("D1", "C1 * 3");
    EXPECT_EQ(q.value("B1"), "20");
    EXPECT_FALSE(q.cell("B1")->isOnCycle());
}

TEST(CellTableForm, EveryStoredCellIsWritten)
{
    XCellTable t(xstd::XRect(0, 0, 3, 3), 4);
    t.getOrCreateCell(0, 0)->setText_(&t, "3");
    XCell* far = t.getOrCreateCell(500, 40);
    far->setText_(&t, "A1*4");
    t.addCellRanges(far);
    t.calcAll();
    XCellTable back(xstd::XRect(0, 0, 3, 3), 4);
    back.fromVector(t.toVector(), 4);
    ASSERT_NE(back.getCell(500, 40), nullptr);
    EXPECT_EQ(std::string(back.getCell(500, 40)->valueText()), "12");
    EXPECT_EQ(snapshot(back), snapshot(t));
}

TEST(CellTableForm, BrokenReferencesStayBroken)
{
    Page p;
    p.put("A1", "5");
    p.put("B1", "count(A1:A2)");
    p.put("C1", "count(A1) + 1");
    // Break the references as a structural edit would.
    for (const char* name : {"B1", "C1"}) {
        XCell* cell = p.cell(name);
        p.table.removeCellRanges(cell);
        for (XCellRange& r : *cell->ranges())
            r.ref.addRefError(true);
        p.table.addCellRanges(cell);
    }
    p.table.calcAll();
    ASSERT_EQ(p.text("B1"), "count(#REF#)");
    const std::string before = snapshot(p.table);

    Page q;
    q.table.fromVector(p.table.toVector(), 4);
    EXPECT_EQ(snapshot(q.table), before);
    EXPECT_EQ(q.text("B1"), "count(#REF#)");
    EXPECT_EQ(q.value("C1"), p.value("C1"));
    EXPECT_EQ(q.value("B1"), p.value("B1"));

    // Copy and paste of the formula keeps it broken too.
    std::map<uint64_t, std::vector<uint8_t>> blobs;
    xstd::XMergedRects rects;
    p.table.loadRectsFromVector(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 1, 0, 1)})), rects, blobs);
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(readInto(q, "B2", blobs.begin()->second, 2, nullptr, true), "");
    EXPECT_EQ(q.text("B2"), "count(#REF#)");
    EXPECT_EQ(q.cell("B2")->ranges()->list[0].ref.refErrors, 1);
    q.put("A2", "100");
    EXPECT_EQ(q.value("B2"), p.value("B1"));  // still no link to A2
}

// A reference a copy carries off the table names no cell: every text writes
// it "#REF#" (the editor's, the document's and the clipboard's), and that
// reads back as the same broken reference, never as the coordinates it was
// carried to.
TEST(CellTableForm, LostReferencesAreWrittenAsRefAndReadBack)
{
    const struct {
        std::vector<std::pair<const char*, const char*>> cells;
        xstd::XRect src, dest;
        const char* cell;
        const char* text;
    } cases[] = {
        {{{"C3", "A1 + 7"}}, xstd::XRect(2, 2, 2, 2), xstd::XRect(0, 1, 0, 1), "B1", "#REF# + 7"},
        {{{"C3", "A1 + D1"}}, xstd::XRect(1, 1, 3, 2), xstd::XRect(0, 5, 2, 6), "G2", "#REF# + #REF#"},
        {{{"C3", "sum(A1:B2) * $D$1 + B3"}}, xstd::XRect(2, 2, 2, 2), xstd::XRect(0, 1, 0, 1), "B1",
         "sum(#REF#) * $D$1 + A1"},
        {{{"D1", "-A$6 - B1"}}, xstd::XRect(0, 3, 0, 3), xstd::XRect(0, 0, 0, 0), "A1", "-#REF# - #REF#"},
        // r:, c: and n: numbers carried below 0 ("r:-1" reads as other words)
        {{{"F8", "$A$1 + r:2 + c:4"}}, xstd::XRect(7, 5, 7, 5), xstd::XRect(4, 3, 4, 3), "D5", "$A$1 + #REF# + c:2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Page p;
        p.put("A1", "2");
        for (const auto& cell : c.cells)
            p.put(cell.first, cell.second);
        try {
            p.undo.do_(new XCellActionCopyRect(&p.table, xstd::XMergedRects({c.src}), xstd::XMergedRects({c.dest}),
                                               xstd::XOptions(CO_WHOLE)));
            ADD_FAILURE() << "an error value used in arithmetic fails the calculation";
        } catch (const xstd::XExceptionItems& e) {
            // The report shows the text as the editor does.
            EXPECT_EQ(e.getExtendString("cell", "text"), c.text);
        }
        const XCell* cell = p.cell(c.cell);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(true), c.text);
        EXPECT_EQ(cell->text(false), c.text);
        EXPECT_EQ(XCellBlob::read(cell->toVector()).text, c.text);
        EXPECT_EQ(cell->toJson()["text"].toString(), c.text);
        EXPECT_NE(p.value(c.cell).find("Error"), std::string::npos) << p.value(c.cell);

        // Saved and opened, and pasted as formulas, it stays the same.
        Page q;
        try {
            q.table.fromVector(p.table.toVector(), 4);
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_NE(e.mess().find(std::string(c.cell) + " \""), std::string::npos) << e.mess();
        }
        EXPECT_EQ(snapshot(q.table), snapshot(p.table));
        const XCellRef at = celltest::at(c.cell);
        std::map<uint64_t, std::vector<uint8_t>> blobs;
        xstd::XMergedRects rects;
        p.table.loadRectsFromVector(
            p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(at.row(), at.col(), at.row(), at.col())})), rects,
            blobs);
        EXPECT_ANY_THROW(readInto(q, "J20", blobs.begin()->second, 2, nullptr, true));  // its calculation fails
        EXPECT_EQ(q.text("J20").find("#REF#"), std::string(c.text).find("#REF#")) << q.text("J20");
        // The word nobody could have meant otherwise is that broken reference too.
        q.set("K1", c.text);
        const auto firstLine = [](const std::string& v) { return v.substr(0, v.find('\n')); };
        EXPECT_EQ(firstLine(q.value("K1")), firstLine(q.value(c.cell)));
    }
    Page p;
    p.put("A1", "#REF#");
    EXPECT_EQ(p.value("A1"), "refError:range is invalid");
    p.put("A2", "count(#REF#) + iif(#REF# == #REF#, 1, 0)");
    EXPECT_EQ(p.cell("A2")->ranges()->size(), 3u);
}

// What earlier versions wrote for a lost reference (the raw coordinates a
// copy carried it to) reads as "#REF#" where the blob's stored references
// show it: a broken reference that, placed at the blob's cell, lies off the
// table and prints as the word standing at its place.
TEST(CellBlob, OldTextsOfLostReferencesReadAsRef)
{
    const struct {
        const char* srcText;
        const char* src;
        const char* dest;
        const char* written;  // as the earlier version wrote it
        const char* read;
    } cases[] = {
        {"A1 + 7", "C3", "B1", "@-1 + 7", "#REF# + 7"},
        {"A1 + D1", "C3", "G2", "E0 + H0", "#REF# + #REF#"},
        {"$D1 * 2", "C3", "C2", "$D0 * 2", "#REF# * 2"},
        {"A$6", "D1", "A1", ">$6", "#REF#"},
        {"B3 + A1 + B2:C3", "C3", "B1", "A1 + @-1 + A0:B1", "A1 + #REF# + #REF#"},
        {"sum(A1:B2) + A3", "C3", "C1", "sum(A-1:B0) + A1", "sum(#REF#) + A1"},
        // Not told apart: the stored word is not where the references say.
        {"A1 + 7", "C3", "B1", "(@-1) + 7", "(@-1) + 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const XCellRef src = celltest::at(c.src), dest = celltest::at(c.dest);
        XCellScript script(c.srcText, src.row(), src.col());
        script.compile();
        XCellBlob b;
        b.row = dest.row();
        b.col = dest.col();
        b.text = c.written;
        for (const auto& entry : script.ranges()) {
            XCellRangeRef r = entry.second;
            const XCellRangeRef placed = r.offsetted(dest.row(), dest.col(), false);
            if (placed.from.row() < 0 || placed.from.col() < 0 || placed.to.row() < 0 || placed.to.col() < 0)
                r.refErrors = 1;
            b.refs.push_back(r);
        }
        EXPECT_EQ(b.readableText(), c.read);
        Page p;
        p.put("A1", "5");
        try {
            readInto(p, c.dest, b.write(), 4, nullptr);
        } catch (const xstd::XExceptionItems&) {
            // a broken reference added to a number fails the calculation
        }
        EXPECT_EQ(p.text(c.dest), c.read);
    }
}

TEST(CellTableForm, OpeningReportsEveryFailedCell)
{
    std::vector<uint8_t> form = header(xstd::XRect(0, 0, 9, 9), 0, 0, 4);
    putField(form, blobOf(0, 0, "4"));
    putField(form, blobOf(1, 0, "1+"));
    putField(form, blobOf(2, 0, "A1*2"));
    putField(form, blobOf(3, 1, "3)"));
    Page p;
    p.put("J9", "stale");
    try {
        p.table.fromVector(form, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        const std::string m = e.mess();
        EXPECT_NE(m.find("2 cells failed to load"), std::string::npos) << m;
        EXPECT_NE(m.find("A2 \"1+\""), std::string::npos) << m;
        EXPECT_NE(m.find("B4 \"3)\""), std::string::npos) << m;
    }
    EXPECT_EQ(p.value("A1"), "4");
    EXPECT_EQ(p.value("A3"), "8");
    EXPECT_EQ(p.cell("J9"), nullptr);
    EXPECT_EQ(p.text("A2"), "1+");

    // A cell whose calculation fails is named with its text too.
    std::vector<uint8_t> failing = header(xstd::XRect(0, 0, 9, 9), 0, 0, 4);
    putField(failing, blobOf(0, 0, "0"));
    putField(failing, blobOf(0, 1, "1 / A1"));
    try {
        Page f;
        f.table.fromVector(failing, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_NE(e.mess().find("1 cells failed to load: B1 \"1 / A1\": div with zero"), std::string::npos) << e.mess();
        ASSERT_EQ(e.items().size(), 2u);
        EXPECT_EQ(e.items()[1].getExtendString("cellName"), "B1");
    }

    // A stored cycle is reported and leaves the table able to save again.
    std::vector<uint8_t> cyclic = header(xstd::XRect(0, 0, 9, 9), 0, 0, 4);
    putField(cyclic, blobOf(0, 0, "B1+1"));
    putField(cyclic, blobOf(0, 1, "A1+1"));
    putField(cyclic, blobOf(0, 2, "7"));
    Page q;
    try {
        q.table.fromVector(cyclic, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_NE(e.mess().find("There is cyclic dependence: "), std::string::npos) << e.mess();
    }
    EXPECT_EQ(q.value("C1"), "7");
    EXPECT_NO_THROW(q.table.toVector());
}

// A failing text of a million characters (a literal too large for an
// integer) is quoted in the report by its start and its length, so
// that showing the report takes no time; the cell keeps the whole text.
TEST(CellTableForm, AFailingLongTextIsQuotedByItsStart)
{
    const std::string digits(1000000, '7');
    std::vector<uint8_t> form = header(xstd::XRect(0, 0, 9, 9), 0, 0, 4);
    putField(form, blobOf(0, 0, digits));
    putField(form, blobOf(1, 0, "2"));
    Page p;
    try {
        p.table.fromVector(form, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        const std::string m = e.mess();
        EXPECT_LT(m.size(), 1000u) << m.substr(0, 2000);
        EXPECT_EQ(m.rfind("1 cells failed to load: A1 \"" + digits.substr(0, 300) + "\u2026 (1000000 characters)\": ", 0),
                  0u)
            << m.substr(0, 2000);
    }
    EXPECT_EQ(p.text("A1"), digits);
    EXPECT_EQ(p.value("A2"), "2");
}

// A long text without references is compiled by the read and calculated
// from that program; a position stored twice is calculated from its last
// text, whichever of its texts compiled. Values from Python: int('7' * 5000)
// % 1000 == 777.
TEST(CellTableForm, ALongPlainTextIsCalculatedFromItsLastText)
{
    const std::string sevens(5000, '7'), eights(5000, '8'), broken = sevens + " +";
    std::vector<uint8_t> form = header(xstd::XRect(0, 0, 9, 9), 0, 0, 4);
    putField(form, blobOf(0, 0, sevens));
    putField(form, blobOf(0, 1, sevens + " % 1000"));
    putField(form, blobOf(1, 0, sevens));
    putField(form, blobOf(1, 0, broken));
    putField(form, blobOf(2, 0, broken));
    putField(form, blobOf(2, 0, eights));
    putField(form, blobOf(3, 0, sevens));
    putField(form, blobOf(3, 0, "7"));
    Page p;
    try {
        p.table.fromVector(form, XCell::pasteAll);
        ADD_FAILURE() << "A2's text does not compile";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_NE(e.mess().find("A2"), std::string::npos) << e.mess().substr(0, 500);
    }
    // Read, calculated again, moved down a row by an insert and back by its
    // undo and redo, then saved and opened again.
    Page q;
    const auto expectValues = [&](Page& at, int shift) {
        const auto name = [shift](int row, int col) { return XCellRef(row + shift, col).toString(false); };
        EXPECT_EQ(at.value(name(0, 0)), sevens);
        EXPECT_EQ(at.value(name(0, 1)), "777");
        EXPECT_EQ(at.text(name(1, 0)), broken);
        EXPECT_EQ(at.value(name(1, 0)).rfind("valueError: ", 0), 0u) << at.value(name(1, 0)).substr(0, 100);
        EXPECT_EQ(at.value(name(2, 0)), eights);
        EXPECT_EQ(at.value(name(3, 0)), "7");
    };
    const auto quietly = [](auto step) {
        try {
            step();
        } catch (const xstd::XExceptionItems&) {
        }
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        switch (round) {
        case 1: quietly([&] { p.table.calcAll(); }); break;
        case 2: quietly([&] { p.undo.do_(new XCellActionInsertRow(&p.table, 0, 1)); }); break;
        case 3: quietly([&] { p.undo.undo_(); }); break;
        case 4: quietly([&] { p.undo.redo_(); }); break;
        case 5: quietly([&] { q.table.fromVector(p.table.toVector(), XCell::pasteAll); }); break;
        }
        expectValues(round == 5 ? q : p, round == 2 || round >= 4 ? 1 : 0);
    }
}

TEST(CellTableForm, ALongReportNamesItsFirstFailuresAndALongCycleOnce)
{
    // 30 texts that do not compile: the report names 20 and counts the rest.
    std::vector<uint8_t> form = header(xstd::XRect(0, 0, 99, 9), 0, 0, 4);
    for (int r = 0; r < 30; ++r)
        putField(form, blobOf(r, 0, "1 +"));
    Page p;
    try {
        p.table.fromVector(form, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess().rfind("30 cells failed to load: A1 \"1 +\": ", 0), 0u) << e.mess();
        EXPECT_NE(e.mess().find("A20 \"1 +\""), std::string::npos);
        EXPECT_EQ(e.mess().find("A21 \"1 +\""), std::string::npos);
        EXPECT_NE(e.mess().find("; and 10 more"), std::string::npos);
        EXPECT_EQ(e.items().size(), 21u);
    }
    EXPECT_EQ(p.text("A30"), "1 +");

    // Stored from the last row up, as a document stores cells after what
    // they read: the report still names the first 20 stored, in their order.
    std::vector<uint8_t> upward = header(xstd::XRect(0, 0, 99, 9), 0, 0, 4);
    for (int r = 29; r >= 0; --r)
        putField(upward, blobOf(r, 0, r % 2 ? "1 +" : "2 +"));
    Page u;
    try {
        u.table.fromVector(upward, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess().rfind("30 cells failed to load: A30 \"1 +\": ", 0), 0u) << e.mess();
        EXPECT_LT(e.mess().find("A29 \"2 +\""), e.mess().find("A28 \"1 +\""));
        EXPECT_NE(e.mess().find("A11 \"2 +\""), std::string::npos);
        EXPECT_EQ(e.mess().find("A10 \"1 +\""), std::string::npos);
        EXPECT_EQ(e.items().size(), 21u);
    }
    EXPECT_EQ(u.text("A1"), "2 +");
    EXPECT_EQ(u.text("A30"), "1 +");

    // A stored cycle of 300 cells, each reading the one above, the first
    // the last: one entry whose text names eight cells and the length.
    std::vector<uint8_t> cyclic = header(xstd::XRect(0, 0, 299, 9), 0, 0, 4);
    putField(cyclic, blobOf(0, 1, "B300 + 1"));
    for (int r = 1; r < 300; ++r)
        putField(cyclic, blobOf(r, 1, "B" + std::to_string(r) + " + 1"));
    Page q;
    try {
        q.table.fromVector(cyclic, 4);
        ADD_FAILURE() << "no report";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess(), "1 cells failed to load: B1 \"B300 + 1\": There is cyclic dependence: "
                            "B2->B3->B4->B5->B6->B7->B8->B9->...->B2 (300 cells)");
    }
    EXPECT_EQ(q.value("B150"), "valueError: There is cyclic dependence: B2->B3->B4->B5->B6->B7->B8->B9->...->B2 (300 cells)");
    q.put("B1", "1");
    EXPECT_EQ(q.value("B300"), "300");
}

TEST(CellTableForm, DamagedFormsLeaveTheTable)
{
    Page src;
    src.put("A1", "1");
    src.put("B1", "A1+1");
    const std::vector<uint8_t> good = src.table.toVector();
    const xstd::XRect ok(0, 0, 9, 9);
    std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 27),
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        header(xstd::XRect(5, 0, 4, 9), 0, 0, 4),
        header(xstd::XRect(-1, 0, 4, 9), 0, 0, 4),
        header(xstd::XRect(0, 0, XCellRef::kMaxRow + 1, 9), 0, 0, 4),
        header(xstd::XRect(0, 0, 9, XCellRef::kMaxCol + 1), 0, 0, 4),
        header(ok, -1, 0, 4),
        header(ok, XCellRef::kMaxRow + 1, 0, 4),
        header(ok, 0, 40000, 4),  // a negative column once cut to 16 bits
        header(ok, 0, 0, 0),
        header(ok, 0, 0, -3),
    };
    std::vector<uint8_t> v = header(ok, 0, 0, 4);
    putI32(v, 100);  // a field longer than the data
    v.push_back(1);
    bad.push_back(v);
    v = header(ok, 0, 0, 4);
    putField(v, {1, 0, 0, 0, 2, 0});  // a blob shorter than its position
    bad.push_back(v);
    v = header(ok, 0, 0, 4);
    putField(v, blobOf(0, 0, "1"));
    putField(v, blobOf(XCellRef::kMaxRow + 1, 0, "1"));
    bad.push_back(v);
    v = header(ok, 0, 0, 4);
    putField(v, blobOf(0, XCellRef::kMaxCol + 1, "1"));
    bad.push_back(v);
    // The area the writer keeps starts at A1 and holds every stored cell.
    for (const xstd::XRect& area : {xstd::XRect(1, 0, 9, 9), xstd::XRect(0, 2, 9, 9)}) {
        v = header(area, 0, 0, 4);
        putField(v, blobOf(5, 5, "1"));
        bad.push_back(v);
    }
    for (const auto& outside : {std::make_pair(10, 0), std::make_pair(3, 10)}) {
        v = header(ok, 0, 0, 4);
        putField(v, blobOf(0, 0, "1"));
        putField(v, blobOf(outside.first, outside.second, "A1+1"));
        bad.push_back(v);
    }
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        Page p;
        p.put("C3", "42");
        p.put("D3", "C3+1");
        const std::string before = snapshot(p.table);
        try {
            p.table.fromVector(bad[i], 4);
            ADD_FAILURE() << "accepted";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_NE(e.mess().find("damaged"), std::string::npos) << e.mess();
        }
        EXPECT_EQ(snapshot(p.table), before);
        p.put("C3", "1");
        EXPECT_EQ(p.value("D3"), "2");
    }
}

TEST(CellClipForm, RectsAndBlobs)
{
    Page p;
    p.put("A1", "1");
    p.put("F6", "A1+5");
    p.put("C3", "99");  // outside both rects
    const xstd::XMergedRects rects({xstd::XRect(0, 0, 1, 1), xstd::XRect(5, 5, 5, 5)});
    const std::vector<uint8_t> form = p.table.saveRectsToVector(rects);
    const int32_t expected[] = {2, 0, 0, 1, 1, 5, 5, 5, 5};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(getI32(form, 4 * i), expected[i]) << i;
    size_t at = 36;
    std::vector<std::pair<int32_t, int32_t>> positions;
    while (at < form.size()) {
        positions.emplace_back(getI32(form, at + 4), getI32(form, at + 8));
        at += 4 + static_cast<size_t>(getI32(form, at));
    }
    EXPECT_EQ(positions, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {5, 5}}));

    // Two blobs for one position: the later one wins.
    std::vector<uint8_t> twice;
    putI32(twice, 1);
    for (int32_t v : {0, 0, 0, 0})
        putI32(twice, v);
    putField(twice, blobOf(0, 0, "1"));
    putField(twice, blobOf(0, 0, "2"));
    xstd::XMergedRects read;
    std::map<uint64_t, std::vector<uint8_t>> blobs;
    EXPECT_TRUE(p.table.loadRectsFromVector(twice, read, blobs));
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(XCellBlob::read(blobs.begin()->second).text, "2");
    EXPECT_EQ(read, xstd::XMergedRects({xstd::XRect(0, 0, 0, 0)}));

    // A cycle elsewhere does not stop the copy: the copy costs what it
    // copies, and a paste of the cells checks for cycles where they land.
    p.set("A1", "F6");
    p.table.removeCellRanges(p.cell("A1"));
    p.cell("A1")->setText_(&p.table, "F6+1");
    p.table.addCellRanges(p.cell("A1"));
    EXPECT_NO_THROW(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(2, 2, 2, 2)})));
}

TEST(CellClipForm, DamagedClipboardIsRefused)
{
    std::vector<std::vector<uint8_t>> bad;
    const auto form = [](std::initializer_list<int32_t> words) {
        std::vector<uint8_t> v;
        for (int32_t w : words)
            putI32(v, w);
        return v;
    };
    bad.push_back({});
    bad.push_back({1, 0});
    bad.push_back(form({-1}));
    bad.push_back(form({0x7FFFFFFF, 0, 0, 0, 0}));
    bad.push_back(form({1, 0, 0, 0}));
    bad.push_back(form({1, 3, 0, 2, 0}));
    bad.push_back(form({1, 0, 0, XCellRef::kMaxRow + 1, 0}));
    bad.push_back(form({1, 0, -1, 0, 0}));
    bad.push_back(form({1, 0, 0, 0, XCellRef::kMaxCol + 1}));
    std::vector<uint8_t> v = form({1, 0, 0, 0, 0});
    putI32(v, 50);
    bad.push_back(v);
    v = form({1, 0, 0, 0, 0});
    putField(v, {9, 9, 9});
    bad.push_back(v);
    // The writer stores only cells inside the copied rectangles.
    v = form({2, 0, 0, 0, 0, 2, 2, 3, 3});
    putField(v, blobOf(0, 0, "1"));
    putField(v, blobOf(1, 1, "2"));
    bad.push_back(v);
    Page p;
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        xstd::XMergedRects rects({xstd::XRect(7, 7, 7, 7)});
        std::map<uint64_t, std::vector<uint8_t>> blobs = {{1, {1}}};
        EXPECT_THROW(p.table.loadRectsFromVector(bad[i], rects, blobs), xstd::XExceptionItems);
        EXPECT_EQ(rects, xstd::XMergedRects({xstd::XRect(7, 7, 7, 7)}));
        EXPECT_EQ(blobs.size(), 1u);
    }
    xstd::XMergedRects rects;
    std::map<uint64_t, std::vector<uint8_t>> blobs;
    EXPECT_TRUE(p.table.loadRectsFromVector(form({0}), rects, blobs));
    EXPECT_TRUE(rects.empty());
}

TEST(CellClipForm, PlainText)
{
    Page p;
    p.put("B2", "x");
    p.put("D1", "12");
    p.put("D2", "\"say \\\"hi\\\"\"");
    const struct { std::vector<xstd::XRect> rects; const char* text; } cases[] = {
        {{}, ""},
        {{xstd::XRect(0, 0, 0, 0)}, "none"},
        {{xstd::XRect(0, 0, 1, 1)}, "none\tnone\nnone\t\"x\""},
        {{xstd::XRect(0, 3, 0, 3), xstd::XRect(1, 4, 1, 4)}, "\"12\"\tnone\n\"say \\\"hi\\\"\"\tnone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(p.table.rectsToText(xstd::XMergedRects(c.rects))), c.text);
    }
}

// A block of more than a whole column of the sheet (the whole sheet, whole
// rows of a wide table) ends at its last row holding a cell and each row at
// its last cell; up to that size every position is written. The text
// follows the rows and the cells, so the whole sheet is written at once.
TEST(CellClipForm, PlainTextOfBlocksWiderThanAColumn)
{
    const Deadline deadline("PlainTextOfBlocksWiderThanAColumn", std::chrono::seconds(60));
    const int32_t R = XCellRef::kMaxRow, C = XCellRef::kMaxCol;
    Page p;
    p.put("A1", "1");
    p.put("C3", "\"x\"");
    p.put(XCellRef(R, C).toString(false), "A1+1");
    const auto lines = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (char c : text) {
            if (c == '\n')
                out.emplace_back();
            else
                out.back().push_back(c);
        }
        return out;
    };
    const auto nones = [](int64_t n) {
        std::string s;
        for (int64_t i = 0; i < n; ++i)
            s += i ? "\tnone" : "none";
        return s;
    };
    ASSERT_EQ(XCellTable::kWholeTextCells, int64_t(R) + 1);
    // The whole sheet: the rows between hold nothing.
    std::vector<std::string> sheet = lines(p.table.rectsToText(xstd::XMergedRects({xstd::XRect(0, 0, R, C)})));
    ASSERT_EQ(sheet.size(), size_t(R) + 1);
    EXPECT_EQ(sheet[0], "\"1\"");
    EXPECT_EQ(sheet[1], "none");
    EXPECT_EQ(sheet[2], "none\tnone\t\"x\"");
    EXPECT_EQ(sheet[3], "none");
    EXPECT_EQ(sheet[size_t(R) - 1], "none");
    EXPECT_EQ(sheet[size_t(R)], nones(C) + "\t\"2\"");
    // A whole column is written whole.
    std::vector<std::string> column = lines(p.table.rectsToText(xstd::XMergedRects({xstd::XRect(0, 2, R, 2)})));
    ASSERT_EQ(column.size(), size_t(R) + 1);
    EXPECT_EQ(column[2], "\"x\"");
    EXPECT_EQ(column[3], "none");
    EXPECT_EQ(column[size_t(R)], "none");
    const struct
    {
        xstd::XRect rect;
        std::string text;
    } cases[] = {
        {xstd::XRect(1, 0, 2, C), "none\t" + nones(C) + "\nnone\tnone\t\"x\"\t" + nones(C - 2)}, // two whole rows
        {xstd::XRect(0, 0, R, 1), "\"1\""},                       // two columns: to A1 only
        {xstd::XRect(0, 1, R, 2), "none\nnone\nnone\t\"x\""},      // B and C: rows to C3
        {xstd::XRect(5, 5, R, 10), "none"},                         // no cell at all
        {xstd::XRect(R - 1, C - 40, R, C), nones(41) + "\n" + nones(40) + "\t\"2\""}, // small: whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.toString());
        EXPECT_EQ(std::string(p.table.rectsToText(xstd::XMergedRects({c.rect}))), c.text);
    }
}

TEST(CellClipForm, TextToMatrix)
{
    typedef std::vector<std::vector<xstd::XString>> M;
    const struct { const char* text; M rows; } cases[] = {
        {"", {{""}}},
        {"a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\tc\nd", {{"a", "b", "c"}, {"d"}}},
        {"x\n", {{"x"}, {""}}},
        {"\"q\"\tnone\ta\\tb", {{"q", "none", "a\tb"}}},
        // CR LF and a lone CR end a line as LF does; an escaped CR stays in its field.
        {"1\t2\r\n3\t4", {{"1", "2"}, {"3", "4"}}},
        {"\"a\"\r\"b\"\n\"c\"", {{"a"}, {"b"}, {"c"}}},
        {"x\r\n", {{"x"}, {""}}},
        {"x\r\r\n", {{"x"}, {""}, {""}}},
        {"\"a\\rb\"\t\r", {{"a\rb", ""}, {""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XCellTable::textToMatrix(c.text), c.rows);
    }
}

TEST(CellTableForm, DumpAndKeyValueForm)
{
    XCellTable empty(xstd::XRect(0, 0, 9, 9), 4);
    const std::string pool = empty.scriptPool().toString(4);
    EXPECT_EQ(std::string(empty.toString(0)), "Scripts:{\n" + pool + "\n}\nDepends:{\n}\nTable:{\n}");

    Page p;
    p.put("A1", "3");
    p.put("B2", "A1*A1");
    Page q;
    q.table.fromJson(p.table.toJson(), 4);
    EXPECT_EQ(snapshot(q.table), snapshot(p.table));
    xstd::XJson shortRect;
    shortRect["mainRect"].append(xstd::XJson() = int64_t(1));
    EXPECT_THROW(q.table.fromJson(shortRect, 4), xstd::XExceptionItems);
    EXPECT_EQ(q.value("B2"), "9");
}

TEST(CellTableForm, DamagedKeyValueFormsLeaveTheTable)
{
    // The key/value form is checked whole before the table is replaced, as
    // the binary forms are: a form its writer never writes is refused and
    // the table stays as it was, calculated.
    const std::string cell = "{row: 0, col: 0, text: '5'}";
    const auto form = [](const std::string& area, const std::string& cells) {
        return "{mainRect: [" + area + "], maxRow: 0, maxCol: 0, baseSize: 4, cells: " + cells + "}";
    };
    const std::string bad[] = {
        form("0, 0, 1099, 99", "[[" + cell + ", {row: -5, col: 40000, text: '1'}]]"),  // off the sheet
        form("0, 0, 1099, 99", "[[" + cell + "], [{row: 99999, col: 0, text: 'A1 + 1'}]]"),  // past its area
        form("0, 0, 1099, 99", "[[{row: 0, col: 100, text: '1'}]]"),
        form("0, 0, 1099, 99", "[[{row: 0, col: 32768, text: '1'}]]"),
        form("0, 0, 4294968319, 99", "[[" + cell + "]]"),  // a corner that wraps to 1023 in 32 bits
        form("1, 0, 1099, 99", "[[{row: 5, col: 5, text: '1'}]]"),
        form("0, 0, 1099", "[]"),
        form("0, 0, 1099, 99, 5", "[[" + cell + "]]"),  // an area of five numbers
        form("0, 0, 1099, '99'", "[[" + cell + "]]"),
        form("0, 0, 1099, 99.5", "[[" + cell + "]]"),
        form("0, 0, 1099, 99", "[[" + cell + ", {row: 1, col: 0}]]"),  // a cell without a text
        form("0, 0, 1099, 99", "[[{row: 1, col: 0, text: 7}]]"),
        form("0, 0, 1099, 99", "[[{row: 1, col: 0, text: {a: '1'}}]]"),
        form("0, 0, 1099, 99", "[[{row: 1, col: 0, text: ['1']}]]"),
        form("0, 0, 1099, 99", "[[{row: 1, col: 0, text: true}]]"),
        form("0, 0, 1099, 99", "[[{row: 1, col: 0, text: null, value: '1'}]]"),
        form("0, 0, 1099, 99", "5"),
        form("0, 0, 1099, 99", "[" + cell + "]"),
        form("0, 0, 1099, 99", "[[7]]"),
        form("0, 0, 1099, 99", "[[{row: '3', col: 0, text: '1'}]]"),
        form("0, 0, 1099, 99", "[[{col: 0, text: '1'}]]"),
        "{mainRect: [0, 0, 1099, 99], baseSize: -3, cells: []}",
        "{mainRect: [0, 0, 1099, 99]}",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        xstd::XJson node;
        xstd::XJsonDecoder::decode(node, text);
        Page p;
        p.put("Z9", "42");
        p.put("Z10", "Z9 + 1");
        p.put("A1", "1");
        const std::string before = snapshot(p.table);
        try {
            p.table.fromJson(node, XCell::pasteAll);
            ADD_FAILURE() << "accepted";
        } catch (const xstd::XExceptionItems& e) {
            EXPECT_NE(e.mess().find("damaged"), std::string::npos) << e.mess();
        }
        EXPECT_EQ(snapshot(p.table), before);
        p.put("Z9", "2");
        EXPECT_EQ(p.value("Z10"), "3");
    }
    // Whole forms read: a cell on the area's last row and column, and a form
    // without a base size (the page's).
    const struct { std::string text; const char* name; const char* value; } good[] = {
        {form("0, 0, 1099, 99", "[[{row: 1099, col: 99, text: '7'}], [" + cell + "]]"), "CV1100", "7"},
        {"{mainRect: [0, 0, 1099, 99], cells: [[{row: 2, col: 2, text: '8'}]]}", "C3", "8"},
    };
    for (const auto& g : good) {
        SCOPED_TRACE(g.text);
        xstd::XJson node;
        xstd::XJsonDecoder::decode(node, g.text);
        Page p;
        p.put("Z9", "42");
        ASSERT_NO_THROW(p.table.fromJson(node, XCell::pasteAll));
        EXPECT_EQ(p.cell("Z9"), nullptr);
        EXPECT_EQ(p.value(g.name), g.value);
    }
}

TEST(CellTableForm, EveryFormKeepsABrokenReferenceBroken)
{
    // B1 reads A5, whose row goes or which another cell is moved over: the
    // reference breaks. Written out and read back, in each form, it stays
    // broken when a cell is put at A5 again.
    const struct
    {
        const char* edit;
        std::function<XCellAction*(XCellTable&)> make;
    } edits[] = {
        {"row 5 removed", [](XCellTable& t) { return new XCellActionRemoveRow(&t, 4, 1); }},
        {"A7 moved onto A5",
         [](XCellTable& t) { return new XCellActionMoveRect(&t, xstd::XMergedRects({xstd::XRect(6, 0, 6, 0)}), -2, 0,
                                                            xstd::XOptions(CO_WHOLE)); }},
    };
    const struct
    {
        const char* form;
        std::function<void(XCellTable& from, XCellTable& to)> copy;
    } forms[] = {
        {"document", [](XCellTable& from, XCellTable& to) { to.fromVector(from.toVector(), XCell::pasteAll); }},
        {"key/value", [](XCellTable& from, XCellTable& to) { to.fromJson(from.toJson(), XCell::pasteAll); }},
    };
    for (const auto& e : edits) {
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(e.edit) + ", " + f.form + " form");
            Page p;
            p.put("A5", "7");
            p.put("A7", "3");
            p.put("B1", "A5 + 1");
            // B1 then adds 1 to a reference error, which fails the edit;
            // the edit stays made.
            EXPECT_THROW(p.undo.do_(e.make(p.table)), xstd::XExceptionItems);
            ASSERT_EQ(p.text("B1"), "#REF# + 1");
            Page q;
            try {
                f.copy(p.table, q.table);
            } catch (const xstd::XExceptionItems&) {
                // the open names B1, whose calculation fails
            }
            q.set("A5", "70");
            EXPECT_EQ(q.text("B1"), "#REF# + 1");
            // The error of adding to a reference error, not 71.
            EXPECT_EQ(q.value("B1").rfind("valueError: ", 0), 0u) << q.value("B1");
        }
    }
}

TEST(CellTableForm, ABrokenReferenceIsQuotedAsTheCellShowsIt)
{
    // C5 reads B1 and B2; row 1 goes, and C4 shows "#REF# + B1". Its error
    // value and an open's report quote that text, not "B1 + B1", which the
    // broken reference's old coordinates would spell.
    Page p;
    p.put("B1", "1");
    p.put("B2", "2");
    p.put("C5", "B1 + B2");
    const auto quotesTheText = [](const std::string& report) {
        return report.find("text:#REF# + B1") != std::string::npos && report.find("B1 + B1") == std::string::npos;
    };
    EXPECT_THROW(p.undo.do_(new XCellActionRemoveRow(&p.table, 0, 1)), xstd::XExceptionItems);
    ASSERT_EQ(p.text("C4"), "#REF# + B1");
    EXPECT_TRUE(quotesTheText(p.value("C4"))) << p.value("C4");
    p.undo.undo_();
    EXPECT_EQ(p.text("C5"), "B1 + B2");
    EXPECT_EQ(p.value("C5"), "3");
    p.undo.redo_();
    ASSERT_EQ(p.text("C4"), "#REF# + B1");
    EXPECT_TRUE(quotesTheText(p.value("C4"))) << p.value("C4");

    Page q;
    try {
        q.table.fromVector(p.table.toVector(), XCell::pasteAll);
        ADD_FAILURE() << "C4's failure is not reported";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess().rfind("1 cells failed to load: C4 \"#REF# + B1\": ", 0), 0u) << e.mess();
        EXPECT_TRUE(quotesTheText(e.what())) << e.what();
    }
    EXPECT_EQ(q.text("C4"), "#REF# + B1");
    EXPECT_TRUE(quotesTheText(q.value("C4"))) << q.value("C4");
}

namespace {

// A style record that refuses a record whose first byte is kRefused, as the
// window's record refuses a damaged one.
struct FussyStyle : StoredStyle
{
    static constexpr unsigned char kRefused = 0xEE;
    using StoredStyle::StoredStyle;
    XCellExtend* clone() const override { return new FussyStyle(*this); }
    XCellExtend& fromVector(const std::vector<unsigned char>& data) override
    {
        if (!data.empty() && data[0] == kRefused)
            throw std::runtime_error("style record is truncated");
        return StoredStyle::fromVector(data);
    }
};

// Gives the cell a style record that FussyStyle refuses to read.
void refuseStyle(Page& p, const std::string& name)
{
    auto* style = new StoredStyle(3);
    style->formatRule().length = FussyStyle::kRefused;
    p.cell(name)->setExtend(style);
}

// Opens the form of `from` into `into`, whose styles are FussyStyle records;
// answers the open's report ("" when it raised none).
std::string openFussy(const Page& from, Page& into)
{
    into.table.setExtend(new FussyStyle(7));
    try {
        into.table.fromVector(from.table.toVector(), XCell::pasteAll);
    } catch (const xstd::XExceptionItems& e) {
        return e.mess();
    }
    return "";
}

}  // namespace

TEST(CellTableForm, ACellWhoseStyleCannotBeReadKeepsItsText)
{
    // The style is read before the text. A cell whose style is refused still
    // reads its text, is calculated and takes the default style (the
    // prototype's); the open's report names it once, with each of its
    // failures, and the cells reading it are calculated from it.
    Page p;
    p.put("A1", "4");
    p.put("A2", "A1 + 1");
    EXPECT_NE(p.set("A3", "1+"), "");
    EXPECT_NE(p.set("A4", "A1 / 0"), "");
    p.put("A5", "A2 * 2");
    p.cell("A1")->setExtend(new StoredStyle(3));
    for (const char* name : {"A2", "A3", "A4"})
        refuseStyle(p, name);
    Page q;
    std::string mess = openFussy(p, q);
    const std::string refused = "style record is truncated: the cell has the default style";
    EXPECT_EQ(mess.rfind("3 cells failed to load: ", 0), 0u) << mess;
    for (const std::string& named : {"A2 \"A1 + 1\": " + refused, "A3 \"1+\": " + refused + "; ",
                                    "A4 \"A1 / 0\": " + refused + "; "}) {
        EXPECT_NE(mess.find(named), std::string::npos) << named << "\n" << mess;
        EXPECT_EQ(mess.find(named.substr(0, 3)), mess.rfind(named.substr(0, 3))) << "named twice: " << mess;
    }
    for (const char* name : {"A1", "A2", "A3", "A4", "A5"})
        EXPECT_EQ(q.text(name), p.text(name)) << name;
    EXPECT_EQ(q.value("A2"), "5");
    EXPECT_EQ(q.value("A5"), "10");
    EXPECT_EQ(storedTag(q.cell("A1")), 3);
    for (const char* name : {"A2", "A3", "A4"})
        EXPECT_EQ(storedTag(q.cell(name)), 7) << name;

    // Saved again, the cells open with the default style and their texts.
    Page r;
    mess = openFussy(q, r);
    EXPECT_EQ(mess.rfind("2 cells failed to load: ", 0), 0u) << mess;
    EXPECT_EQ(mess.find("style"), std::string::npos) << mess;
    EXPECT_EQ(snapshot(r.table), snapshot(q.table));

    // Pasted, the cell takes its text with the default style too.
    xstd::XMergedRects clip;
    XCellActionSetDatas::Datas blobs;
    ASSERT_TRUE(q.table.loadRectsFromVector(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(1, 0, 1, 0)})),
                                            clip, blobs));
    EXPECT_NO_THROW(q.undo.do_(new XCellActionSetDatas(&q.table, xstd::XMergedRects({xstd::XRect(1, 1, 1, 1)}), clip,
                                                       blobs, XCell::pasteAll)));
    EXPECT_EQ(q.text("B2"), "B1 + 1");
    EXPECT_EQ(storedTag(q.cell("B2")), 7);
}

// Past the cells it names, the report counts each failing cell once: a
// cell whose style is refused and whose calculation fails too is one, and
// so is a cell whose calculation alone fails.
TEST(CellTableForm, APastTheNamedCellFailingOnTwoCountsIsCountedOnce)
{
    Page p;
    for (int row = 0; row < 30; ++row) {
        const std::string at = "A" + std::to_string(row + 1);
        EXPECT_NE(p.set(at, "1 / 0"), "");
        refuseStyle(p, at);
    }
    for (int row = 0; row < 5; ++row)
        EXPECT_NE(p.set("B" + std::to_string(row + 1), "A" + std::to_string(row + 1) + " + 1"), "");
    Page q;
    std::string mess = openFussy(p, q);
    EXPECT_EQ(mess.rfind("35 cells failed to load: ", 0), 0u) << mess;
    EXPECT_NE(mess.find("; and 15 more"), std::string::npos) << mess;

    // A cell named for its style whose calculation fails after many others
    // is named with both reasons.
    Page r;
    for (int row = 0; row < 60; ++row)
        EXPECT_NE(r.set("A" + std::to_string(row + 1), "1 / 0"), "");
    EXPECT_NE(r.set("Z1", "A1 + 1"), "");
    refuseStyle(r, "Z1");
    Page s;
    mess = openFussy(r, s);
    EXPECT_EQ(mess.rfind("61 cells failed to load: Z1 \"A1 + 1\": style record is truncated: the cell has the "
                         "default style; ECellVarErrorType is not suport add(+); A1 \"1 / 0\": ",
                         0),
              0u)
        << mess;
    EXPECT_NE(mess.find("; and 41 more"), std::string::npos) << mess;
}

namespace {

// `form` with the record of the cell at (row, col) among the fields from
// `at` on replaced by `record`.
std::vector<uint8_t> withRecord(const std::vector<uint8_t>& form, size_t at, int32_t row, int32_t col,
                                const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> out(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(at));
    while (at < form.size()) {
        const size_t n = static_cast<uint32_t>(getI32(form, at));
        const std::vector<uint8_t> field(form.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                         form.begin() + static_cast<std::ptrdiff_t>(at + 4 + n));
        const bool hit = getI32(field, 0) == row && getI32(field, 4) == col;
        putField(out, hit ? record : field);
        at += 4 + n;
    }
    return out;
}

}  // namespace

TEST(CellTableForm, AStyleLengthPastItsRecordCostsTheStyleOnly)
{
    // The style is a record's last field, and the record's own length is
    // known: a style length that runs past the record's end, or a record cut
    // inside its style, loses the style alone. The text before it is read,
    // calculated and kept, in the document form and in the clipboard form.
    Page p;
    p.put("A1", "4");
    p.put("B2", "A1 * 3");
    p.put("C3", "B2 + 1");
    for (const char* name : {"A1", "B2", "C3"})
        p.cell(name)->setExtend(new StoredStyle(3));
    const std::vector<uint8_t> good = p.cell("B2")->toVector();
    const size_t styleSize = XCellBlob::read(good).style.size();
    ASSERT_GT(styleSize, 0u);
    const size_t styleAt = good.size() - 4 - styleSize;  // the style's length
    const auto withLength = [&](uint32_t n) {
        std::vector<uint8_t> b = good;
        for (size_t i = 0; i < 4; ++i)
            b[styleAt + i] = static_cast<uint8_t>(n >> (8 * i));
        return b;
    };
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    const std::string pastEnd = "the style runs past the end of its cell";
    const std::string lengthPastEnd = "the style's length runs past the end of its cell";
    const struct
    {
        const char* what;
        std::vector<uint8_t> record;
        std::string reason;
    } cases[] = {
        {"one byte long", withLength(uint32_t(styleSize + 1)), pastEnd},
        {"2^31", withLength(0x80000000u), pastEnd},
        {"all ones", withLength(0xFFFFFFFFu), pastEnd},
        {"cut one byte short", cut(good.size() - 1), pastEnd},
        {"cut after the length", cut(styleAt + 4), pastEnd},
        {"cut inside the length", cut(styleAt + 2), lengthPastEnd},
        {"no style length", cut(styleAt), lengthPastEnd},
    };
    const std::vector<uint8_t> form = p.table.toVector();
    const std::vector<uint8_t> clip = p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 2, 2)}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const XCellBlob b = XCellBlob::read(c.record);
        EXPECT_EQ(b.text, "A1 * 3");
        EXPECT_TRUE(b.style.empty());
        EXPECT_EQ(b.styleDamage, c.reason);

        Page q;
        q.table.setExtend(new StoredStyle(7));
        std::string mess;
        try {
            q.table.fromVector(withRecord(form, 28, 1, 1, c.record), XCell::pasteAll);
        } catch (const xstd::XExceptionItems& e) {
            mess = e.mess();
        }
        EXPECT_EQ(mess, "1 cells failed to load: B2 \"A1 * 3\": " + c.reason + ": the cell has the default style");
        for (const char* name : {"A1", "B2", "C3"})
            EXPECT_EQ(q.text(name), p.text(name)) << name;
        EXPECT_EQ(q.value("C3"), "13");
        EXPECT_EQ(storedTag(q.cell("A1")), 3);
        EXPECT_EQ(storedTag(q.cell("B2")), 7);
        EXPECT_EQ(storedTag(q.cell("C3")), 3);

        // Pasted with everything, and styles only onto a styled cell.
        xstd::XMergedRects rects;
        XCellActionSetDatas::Datas blobs;
        ASSERT_TRUE(q.table.loadRectsFromVector(withRecord(clip, 20, 1, 1, c.record), rects, blobs));
        EXPECT_NO_THROW(q.undo.do_(new XCellActionSetDatas(&q.table, xstd::XMergedRects({xstd::XRect(4, 4, 6, 6)}),
                                                           rects, blobs, XCell::pasteAll)));
        EXPECT_EQ(q.text("F6"), "E5 * 3");
        EXPECT_EQ(q.value("G7"), "13");
        EXPECT_EQ(storedTag(q.cell("E5")), 3);
        EXPECT_EQ(storedTag(q.cell("F6")), 7);
        q.cell("A1")->setExtend(new StoredStyle(5));
        q.cell("B2")->setExtend(new StoredStyle(5));
        EXPECT_NO_THROW(q.undo.do_(new XCellActionSetDatas(&q.table, xstd::XMergedRects({xstd::XRect(0, 0, 2, 2)}),
                                                           rects, blobs, XCell::pasteStyles)));
        EXPECT_EQ(storedTag(q.cell("A1")), 3);
        EXPECT_EQ(storedTag(q.cell("B2")), 7);
        EXPECT_EQ(q.text("B2"), "A1 * 3");
        q.undo.undo_();
        EXPECT_EQ(storedTag(q.cell("A1")), 5);
        EXPECT_EQ(storedTag(q.cell("B2")), 5);
        q.undo.undo_();
        EXPECT_EQ(q.text("F6"), "");
    }
}

TEST(CellTableForm, SaveThenOpenKeepsRandomTables)
{
    const uint32_t seed = celltest::propertySeed("save and open");
    for (uint32_t round = 0; round < 30; ++round) {
        std::mt19937 rng(seed + round);
        SCOPED_TRACE(seed + round);
        Page p;
        celltest::fillRandom(p, rng);
        Page q;
        q.table.setExtend(new StoredStyle(0));
        q.table.fromVector(p.table.toVector(), 4);
        EXPECT_EQ(snapshot(q.table), snapshot(p.table));
    }
}

TEST(CellTableForm, ARefusedEditLeavesThePageSavable)
{
    // The refused cell keeps its text and its cycle: neither stops a save, a
    // copy or a paste, and the open gives the cycle back with its error.
    Page p;
    p.put("A1", "1");
    p.put("B1", "A1+1");
    EXPECT_NE(p.set("A1", "B1*2"), "");
    EXPECT_EQ(p.text("A1"), "B1*2");
    std::vector<uint8_t> form;
    EXPECT_NO_THROW(form = p.table.toVector());
    EXPECT_NO_THROW(p.table.saveRectsToVector(xstd::XMergedRects({xstd::XRect(0, 0, 0, 1)})));
    EXPECT_NE(p.set("C5", "B1+10"), "");  // it reads the cycle's error
    EXPECT_EQ(p.value("C5").rfind("valueError: ", 0), 0u);
    Page q;
    try {
        q.table.fromVector(form, 4);
        ADD_FAILURE() << "the stored cycle is not reported";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_NE(e.mess().find("There is cyclic dependence: "), std::string::npos) << e.mess();
    }
    EXPECT_EQ(q.text("A1"), "B1*2");
    EXPECT_NO_THROW(q.table.toVector());
}

// Literals longer than one operand of a program holds (200,000 digits, a
// text of 300,000 bytes) in cells written as the grid writes them, typed
// and pasted as texts: they calculate, save and open, undo and redo; one
// beyond the integers' size is the size error. A decimal literal's value is
// its own text.
TEST(CellTableForm, LongLiteralsCalculateSaveAndOpen)
{
    std::string digits = "9";
    for (int i = 1; digits.size() < 200000; ++i)
        digits += std::to_string(i * 7919 % 1000);
    std::string text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "\xE7\xAC\xAC" + std::to_string(i) + " ";  // 第
    const std::string tooLarge = "1" + std::string(400712, '0');
    Page p;
    p.put("A1", digits);
    p.put("B1", "-A1");
    p.put("C1", "A1 == " + digits);
    p.put("A2", "\"" + text + "\"");
    p.put("B2", "A2.data.size");
    EXPECT_EQ(p.set("A3", tooLarge), "Number size must less than 20800");
    XCellActionSetTexts::Matrix pasted = {{digits + " + 1", "'" + text + "'"}};
    xstd::XMergedRects row4;
    row4.add(xstd::XRect(3, 0, 3, 1), false);
    p.undo.do_(new XCellActionSetTexts(&p.table, row4, pasted));

    std::string plusOne = digits;
    for (size_t i = plusOne.size(); i-- > 0 && ++plusOne[i] > '9';)
        plusOne[i] = '0';
    auto expectValues = [&](const Page& q) {
        EXPECT_TRUE(q.value("A1") == digits);
        EXPECT_TRUE(q.value("B1") == "-" + digits);
        EXPECT_EQ(q.value("C1"), "true");
        EXPECT_TRUE(q.value("A2") == text);
        EXPECT_EQ(q.value("B2"), std::to_string(text.size()));
        EXPECT_EQ(q.value("A3").rfind("valueError: mess: Number size must less than 20800", 0), 0u);
        EXPECT_TRUE(q.value("A4") == plusOne);
        EXPECT_TRUE(q.value("B4") == text);
        EXPECT_TRUE(q.text("A1") == digits);
    };
    expectValues(p);
    Page q;
    try {
        q.table.fromVector(p.table.toVector(), 4);
        ADD_FAILURE() << "A3 opened without its error";
    } catch (const xstd::XExceptionItems& e) {
        EXPECT_EQ(e.mess().rfind("1 cells failed to load: A3 ", 0), 0u) << e.mess().substr(0, 100);
    }
    expectValues(q);

    p.undo.undo_();  // the paste
    p.undo.undo_();  // A3
    p.undo.undo_();  // B2
    p.undo.undo_();  // A2
    EXPECT_EQ(p.value("A2"), "");
    EXPECT_EQ(p.value("B2"), "");
    p.undo.redo_();
    p.undo.redo_();
    p.undo.redo_();
    p.undo.redo_();
    expectValues(p);
}
