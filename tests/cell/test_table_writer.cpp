// The page cache's form of a table, written a few cells at a step: it reads
// back into the same table as the document form, whatever the step size,
// and holds no value, so that making it never reads one.

#include <gtest/gtest.h>

#include <memory>

#include "XCellActionDelValues.h"
#include "XCellActionShift.h"
#include "XCellBlob.h"
#include "XCellTableWriter.h"
#include "cell_snapshot.h"

using namespace huge;
using celltest::Page;
using celltest::StoredStyle;
using celltest::snapshot;

namespace {

std::vector<uint8_t> writeInSteps(const XCellTable& table, size_t cells, size_t bytes = XCellTableWriter::kPieceBytes)
{
    XCellTableWriter writer(table);
    while (!writer.step(cells, bytes)) {
    }
    EXPECT_TRUE(writer.done());
    const size_t size = writer.size();
    std::vector<uint8_t> form;
    for (const std::vector<uint8_t>& piece : writer.take())
        form.insert(form.end(), piece.begin(), piece.end());
    EXPECT_EQ(form.size(), size);
    return form;
}

// The table read from a form; "" for the report of a read that failed.
std::string readBack(const std::vector<uint8_t>& form, std::string* report = nullptr)
{
    Page q;
    q.table.setExtend(new StoredStyle(0));
    try {
        q.table.fromVector(form, 4);
    } catch (const xstd::XExceptionItems& e) {
        if (report)
            *report = e.mess();
    }
    return snapshot(q.table);
}

// Every blob of a form, in order.
std::vector<XCellBlob> blobsOf(const std::vector<uint8_t>& form)
{
    std::vector<XCellBlob> blobs;
    for (size_t at = 28; at + 4 <= form.size();) {
        const size_t n = form[at] | form[at + 1] << 8 | form[at + 2] << 16 | size_t(form[at + 3]) << 24;
        blobs.push_back(XCellBlob::read(form.data() + at + 4, n));
        at += 4 + n;
    }
    return blobs;
}

} // namespace

// Random tables of texts, formulas, styles and flags: the form in steps of
// one cell, of a few, of a few bytes (which end inside rows) and in one go
// reads back as the document form does, the header equal to it, the cells
// row by row without a value text.
TEST(CellTableWriter, ReadsBackAsTheDocumentForm)
{
    const uint32_t seed = celltest::propertySeed("cache form");
    for (uint32_t round = 0; round < 20; ++round) {
        std::mt19937 rng(seed + round);
        SCOPED_TRACE(seed + round);
        Page p;
        celltest::fillRandom(p, rng, 8, 6);
        const std::vector<uint8_t> document = p.table.toVector();
        const std::string expected = readBack(document);
        ASSERT_EQ(expected, snapshot(p.table));
        const std::pair<size_t, size_t> steps[] = {{1, XCellTableWriter::kPieceBytes},
                                                   {5, XCellTableWriter::kPieceBytes},
                                                   {size_t(1) << 20, 1},
                                                   {size_t(1) << 20, 300},
                                                   {size_t(1) << 20, XCellTableWriter::kPieceBytes}};
        for (const auto& [cells, bytes] : steps) {
            const std::vector<uint8_t> form = writeInSteps(p.table, cells, bytes);
            EXPECT_EQ(std::vector<uint8_t>(form.begin(), form.begin() + 28),
                      std::vector<uint8_t>(document.begin(), document.begin() + 28));
            EXPECT_EQ(readBack(form), expected) << cells << " cells, " << bytes << " bytes a step";
            int32_t lastRow = -1, lastCol = -1;
            for (const XCellBlob& b : blobsOf(form)) {
                EXPECT_TRUE(b.row > lastRow || (b.row == lastRow && b.col > lastCol)) << b.row << "," << b.col;
                lastRow = b.row;
                lastCol = b.col;
                EXPECT_EQ(b.valueText, "");
            }
        }
    }
}

// What only the texts hold comes back too: broken references, a cell that
// a refused edit left holding a cycle, a failing text, cells far apart.
TEST(CellTableWriter, KeepsWhatTheTextsHold)
{
    Page p;
    p.table.setExtend(new StoredStyle(0));
    p.put("A1", "5");
    p.put("B1", "count(A1:A2)");
    XCell* b1 = p.cell("B1");
    p.table.removeCellRanges(b1);
    for (XCellRange& r : *b1->ranges())
        r.ref.addRefError(true);
    p.table.addCellRanges(b1);
    p.put("C1", "D1 + 1");
    EXPECT_NE(p.set("D1", "C1 * 2"), ""); // refused: kept, shows the cycle error
    EXPECT_NE(p.set("E1", "1 / 0"), "");
    EXPECT_NE(p.set("F1", "2 +"), "");
    p.put("Z900", "A1 * 3");
    EXPECT_THROW(p.table.calcAll(), xstd::XExceptionItems); // E1 fails, the others are calculated

    std::string fromDocument, fromCache;
    const std::string expected = readBack(p.table.toVector(), &fromDocument);
    EXPECT_EQ(readBack(writeInSteps(p.table, 2), &fromCache), expected);
    EXPECT_NE(expected.find("count(#REF#)"), std::string::npos) << expected;
    EXPECT_NE(expected.find("C1 * 2"), std::string::npos) << expected;
    EXPECT_NE(expected.find("Z900 | A1 * 3 | 15"), std::string::npos) << expected;
    EXPECT_EQ(fromCache.empty(), fromDocument.empty());
}

// A table with no cell is its header alone; empty rows count toward a
// step, so a step over a long run of them ends.
TEST(CellTableWriter, EmptyTablesAndEmptyRows)
{
    XCellTable empty(xstd::XRect(0, 0, 99, 25), 8);
    EXPECT_EQ(writeInSteps(empty, 1), empty.toVector());

    XCellTable far(xstd::XRect(0, 0, 3, 3), 4);
    far.getOrCreateCell(0, 0)->setText_(&far, "1");
    far.getOrCreateCell(100000, 2)->setText_(&far, "2");
    XCellTableWriter writer(far);
    int steps = 0;
    while (!writer.step(1000))
        ++steps;
    EXPECT_GE(steps, 99);
    std::vector<uint8_t> form;
    for (const std::vector<uint8_t>& piece : writer.take())
        form.insert(form.end(), piece.begin(), piece.end());
    EXPECT_EQ(blobsOf(form).size(), 2u);
}

// Cells set past the stored area's end after every row was made, told as
// one batch of changes: the area grows with them and the form holds them.
TEST(CellTableWriter, ChangesPastTheEndGrowTheForm)
{
    XCellTable t(xstd::XRect(0, 0, 3, 3), 4);
    t.getOrCreateCell(0, 0)->setText_(&t, "1");
    XCellTableWriter writer(t);
    while (!writer.step(1000)) {
    }
    for (int32_t row : {10, 2, 300}) {
        t.getOrCreateCell(row, 1)->setText_(&t, std::to_string(row));
        writer.changed(row, row);
    }
    EXPECT_FALSE(writer.done());
    while (!writer.step(1000)) {
    }
    std::vector<uint8_t> form;
    for (const std::vector<uint8_t>& piece : writer.take())
        form.insert(form.end(), piece.begin(), piece.end());
    EXPECT_EQ(blobsOf(form).size(), 4u);
    EXPECT_EQ(readBack(form), readBack(t.toVector()));
}

// A form larger than a piece comes in several, none much larger than one:
// joined, they are the form.
TEST(CellTableWriter, ALargeFormComesInPieces)
{
    Page p;
    XCellTable& t = p.table;
    const std::string text = "\"" + std::string(100, 'x') + "\"";
    for (int r = 0; r < 12000; ++r)
        t.getOrCreateCell(r, 0)->setText_(&t, text);
    XCellTableWriter writer(t);
    while (!writer.step(1000)) {
    }
    const std::vector<std::vector<uint8_t>> pieces = writer.take();
    EXPECT_GE(pieces.size(), 2u);
    std::vector<uint8_t> form;
    for (const std::vector<uint8_t>& piece : pieces) {
        EXPECT_LE(piece.size(), XCellTableWriter::kPieceBytes + 4096);
        form.insert(form.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(readBack(form), readBack(t.toVector()));
}

// Edits between the steps, each told to the writer by the rows it changed
// (a structure edit by changedAll), against the model of the table itself:
// whenever the form is done, it reads back as the table then stands,
// whatever was made before the edits. Texts, deletions, styles, undo and
// redo, inserted rows, a table that grows and shrinks at its end.
// A row of long texts (a long number pasted over a whole row) is made over
// several steps, each of about the bytes asked for, and the form is whole.
TEST(CellTableWriter, ARowOfLongTextsIsMadeOverSeveralSteps)
{
    Page p;
    XCellTable& t = p.table;
    const std::string text = "\"" + std::string(20000, 'x') + "\"";
    for (int c = 0; c < 200; ++c)
        t.getOrCreateCell(1, c)->setText_(&t, text);
    t.getOrCreateCell(2, 0)->setText_(&t, "7");
    XCellTableWriter writer(t);
    int steps = 0;
    size_t before = writer.size();
    while (!writer.step(size_t(1) << 20, 100000)) {
        EXPECT_LE(writer.size() - before, 100000u + text.size() + 64) << "step " << steps;
        before = writer.size();
        ++steps;
    }
    EXPECT_GE(steps, 30);
    std::vector<uint8_t> form;
    for (const std::vector<uint8_t>& piece : writer.take())
        form.insert(form.end(), piece.begin(), piece.end());
    EXPECT_EQ(readBack(form), readBack(t.toVector()));
    EXPECT_EQ(blobsOf(form).size(), 201u);
}

TEST(CellTableWriter, EditsBetweenStepsAreMadeAgain)
{
    const uint32_t seed = celltest::propertySeed("cache form under edits");
    for (uint32_t round = 0; round < 12; ++round) {
        std::mt19937 rng(seed + round);
        SCOPED_TRACE(seed + round);
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        Page p;
        celltest::fillRandom(p, rng, 40, 6);
        // A failing edit (a formula reading a text) stays recorded as done.
        auto push = [&p](xstd::XUndoableAction* action) {
            try {
                p.undo.do_(action);
            } catch (const xstd::XExceptionItems&) {
            }
        };
        auto writer = std::make_unique<XCellTableWriter>(p.table);
        int forms = 0;
        for (int turn = 0; turn < 400; ++turn) {
            // Now and then steps of a few bytes, which leave a row half made.
            const size_t bytes = pick(3) == 0 ? size_t(1 + pick(4000)) : XCellTableWriter::kPieceBytes;
            if (writer->step(size_t(1 + pick(40)), bytes)) {
                std::vector<uint8_t> form;
                for (const std::vector<uint8_t>& piece : writer->take())
                    form.insert(form.end(), piece.begin(), piece.end());
                ASSERT_EQ(readBack(form), readBack(p.table.toVector())) << "turn " << turn;
                ++forms;
                writer = std::make_unique<XCellTableWriter>(p.table);
            }
            const int row = pick(4) == 0 ? 40 + pick(30) : pick(40), col = pick(6);
            const std::string name = celltest::cellName(row, col);
            switch (pick(7)) {
            case 0:
                p.set(name, std::to_string(pick(1000)));
                writer->changed(row, row);
                break;
            case 1:
                p.set(name, "\"" + std::string(size_t(pick(3000)), 'w') + "\"");
                writer->changed(row, row);
                break;
            case 2:
                p.set(name, std::string(celltest::cellName(pick(40), pick(6))) + " + 1");
                writer->changed(row, row);
                break;
            case 3: {
                const xstd::XRect rect(row, 0, row + pick(3), 5);
                push(new XCellActionDelValues(&p.table, xstd::XMergedRects({rect})));
                writer->changed(rect.x1, rect.x2);
                break;
            }
            case 4:
                if (XCell* cell = p.table.getCell(row, col)) {
                    cell->setExtend(new StoredStyle(pick(100) + 1));
                    writer->changed(row, row);
                }
                break;
            case 5: {
                // Undo and redo give back rows the writer may have made
                // since: told as the whole table, like the structure edits.
                if (pick(2) == 0)
                    p.undo.undo_();
                else
                    p.undo.redo_();
                writer->changedAll();
                break;
            }
            default:
                if (pick(8) == 0) {
                    push(new XCellActionInsertRow(&p.table, pick(40), 1));
                    writer->changedAll();
                }
                break;
            }
        }
        EXPECT_GT(forms, 0);
    }
}
