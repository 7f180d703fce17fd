// XCellTable: the stored forms of a table. The document form and the
// clipboard form are written with XByteStream, one cell blob per cell; the
// plain text goes beside the clipboard form; the key/value form and the
// dump are for tools and debugging.
//
// Both binary forms arrive from outside (files, the clipboard of another
// process), so their readers check the whole form before they change
// anything: every length against the data left, every count against what
// the data can hold, every rectangle and position against the table's
// bounds. The key/value form's reader checks its area, every cell's
// position and every cell's text the same way.

#include "XCellTable.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "XByteStream.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellBlob.h"
#include "XCellExtend.h"
#include "XCellRangeTree.h"
#include "XCellVarError.h"
#include "XDocumentForm.h"
#include "XException.h"
#include "XScript.h"
#include "XShownText.h"
#include "XTextMatrix.h"

namespace huge {

namespace {

constexpr size_t kHeaderSize = 28;

// The cell was left uncalculated by a stop (it holds the stop's error).
bool isCancelled(const XCell* cell)
{
    const HugeVariant& value = cell->value();
    return value.typeId() == VT_CELLERROR &&
           static_cast<const XCellVarError*>(value.kind())->hasText(xstd::XCancel::kMessage);
}

// Marks every cell of the table with a text as not calculated (a value
// alone stays as it is), turning to the window as a read does; answers how
// many it marked.
size_t leaveUncalculated(const XCellTable& table)
{
    size_t marked = 0;
    table.visitCells(table.storedRect(), [&marked](XCell* cell) {
        xstd::XCancel::pass();
        if (!isCancelled(cell))
            cell->cancel_();
        marked += isCancelled(cell);
    });
    return marked;
}

[[noreturn]] void damagedForm(const std::string& why, size_t size)
{
    xstd::raise(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable")
                    .setMess("The table data is damaged: " + why)
                    .setExtend("size", static_cast<int64_t>(size)));
}

xstd::XRect readRect(XByteStream& r)
{
    xstd::XRect rect;
    rect.x1 = r.readInt32();
    rect.y1 = r.readInt32();
    rect.x2 = r.readInt32();
    rect.y2 = r.readInt32();
    return rect;
}

void writeRect(XByteStream& w, const xstd::XRect& rect)
{
    w.writeInt32(rect.x1).writeInt32(rect.y1).writeInt32(rect.x2).writeInt32(rect.y2);
}

uint32_t lengthAt(const std::vector<uint8_t>& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

// The number of blob fields from `at` on that can hold a blob, counted up
// to the first field that does not fit (the reader reports that one in its
// turn): at most one per 12 bytes of data.
size_t countBlobs(const std::vector<uint8_t>& data, size_t at)
{
    size_t count = 0;
    while (data.size() - at >= 4 && lengthAt(data, at) <= data.size() - at - 4) {
        count += lengthAt(data, at) >= XCellBlob::kMinSize ? 1 : 0;
        at += 4 + lengthAt(data, at);
    }
    return count;
}

// The blob fields from the stream's position to the end, each checked;
// empty fields are skipped.
std::vector<XCellBlob> readBlobs(const std::vector<uint8_t>& data, size_t at)
{
    std::vector<XCellBlob> blobs;
    blobs.reserve(countBlobs(data, at));
    while (at < data.size()) {
        if (data.size() - at < 4)
            damagedForm("a cell's length runs past the end", data.size());
        const size_t n = lengthAt(data, at);
        at += 4;
        if (n > data.size() - at)
            damagedForm("a cell runs past the end", data.size());
        if (n != 0)
            blobs.push_back(XCellBlob::read(data.data() + at, n));
        at += n;
    }
    return blobs;
}

// The order to read the blobs in: by position, row by row, a position's
// blobs in their stored order. A document stores its cells in dependency
// order, which runs down the columns of a page whose formulas read along
// its rows. Read in that order, the cells and their lists would lie in
// memory column by column, and every later pass over the page (a structure
// edit's moves, the index's rebuild, a walk), which goes row by row, would
// wait on memory at each cell: removing a column of a million cells took
// 1.7 times as long as on the same page made in place.
std::vector<uint32_t> placeOrder(const std::vector<XCellBlob>& blobs)
{
    constexpr unsigned kIndexBits = 29, kColBits = 15;
    static_assert(XCellRef::kMaxCol < (1 << kColBits) && XCellRef::kMaxRow < (1 << 20),
                  "a position and a blob's index make one 64-bit key");
    std::vector<uint32_t> order(blobs.size());
    if (blobs.size() >= (size_t(1) << kIndexBits)) {
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
    std::vector<uint64_t> keys(blobs.size());
    for (size_t i = 0; i < blobs.size(); ++i) {
        assert(blobs[i].row >= 0 && blobs[i].col >= 0);
        keys[i] = uint64_t(blobs[i].row) << (kColBits + kIndexBits) | uint64_t(blobs[i].col) << kIndexBits | i;
    }
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = static_cast<uint32_t>(keys[i] & ((uint64_t(1) << kIndexBits) - 1));
    return order;
}

// An integer of the key/value form: the writer writes Int nodes, each
// within the bounds of what it stands for.
int64_t jsonInt(const xstd::XJson& value, int64_t lo, int64_t hi, const std::string& what)
{
    if (value.type() != xstd::XKVNodeType::Int || value.toInt64() < lo || value.toInt64() > hi)
        damagedForm(what + " is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), 0);
    return value.toInt64();
}

// The key/value form's area and index base size, checked as the document
// form's are.
xstd::XRect jsonArea(const xstd::XJson& node, int32_t& baseSize)
{
    const xstd::XJson& main = node["mainRect"];
    if (!main.isArray() || main.size() < 4)
        damagedForm("index is out bound!", 0);
    if (main.size() > 4)
        damagedForm("the table's area is more than four corners", 0);
    int32_t corner[4];
    for (int i = 0; i < 4; ++i)
        corner[i] = static_cast<int32_t>(jsonInt(main.at(i), INT32_MIN, INT32_MAX, "a corner of the table's area"));
    const xstd::XRect rect(corner[0], corner[1], corner[2], corner[3]);
    if (!XCellRef::onSheet(rect))
        damagedForm("the main rectangle is not a rectangle of the table", 0);
    if (rect.x1 != 0 || rect.y1 != 0)
        damagedForm("the table's area does not start at A1", 0);
    // No base size, or 0, is the page's.
    const xstd::XJson& base = node["baseSize"];
    baseSize = 4;
    if (node.contains("baseSize") && !(base.type() == xstd::XKVNodeType::Int && base.toInt64() == 0))
        baseSize = static_cast<int32_t>(jsonInt(base, 1, XCellRef::kMaxRow + 1, "the index base size"));
    return rect;
}

// Every cell node of the key/value form, level by level: each an object
// with a text string, whose position lies inside the form's area, as the
// writer puts them.
std::vector<const xstd::XJson*> jsonCells(const xstd::XJson& node, const xstd::XRect& area)
{
    const xstd::XJson& levels = node["cells"];
    if (!levels.isArray())
        damagedForm("the cells are not a list of levels", 0);
    std::vector<const xstd::XJson*> cells;
    for (uint64_t i = 0; i < levels.size(); ++i) {
        const xstd::XJson& level = levels.at(static_cast<int64_t>(i));
        if (!level.isArray())
            damagedForm("a level of the cells is not a list", 0);
        for (uint64_t j = 0; j < level.size(); ++j) {
            const xstd::XJson& cell = level.at(static_cast<int64_t>(j));
            if (!cell.isObject())
                damagedForm("a cell is not an object", 0);
            const int32_t row = static_cast<int32_t>(jsonInt(cell["row"], 0, XCellRef::kMaxRow, "a cell's row"));
            const int32_t col = static_cast<int32_t>(jsonInt(cell["col"], 0, XCellRef::kMaxCol, "a cell's column"));
            if (!area.contains(xstd::XRect(row, col, row, col)))
                damagedForm("the cell " + XCellRef(row, col).toString(false) + " lies outside the table's area", 0);
            // Every cell's text is written, as a string: a cell read without
            // one would be emptied, a number read as its digits.
            if (cell["text"].type() != xstd::XKVNodeType::String)
                damagedForm("the cell " + XCellRef(row, col).toString(false) + " has no text string", 0);
            cells.push_back(&cell);
        }
    }
    return cells;
}

// One entry of an open's report: a cell with its text as it is and why it
// failed (the reasons of one cell joined), or a stop (no name).
struct Failure
{
    xstd::XString name;
    std::string text;
    std::string reason;
};

// A document of many failing cells is named by its first few: the report
// stays short however large the document.
constexpr size_t kNamed = 20;

// The entries of an open's report. The first kNamed are kept whole; past
// them the cells are only counted, so that a document of a million failing
// cells (a column that a page's chains read removed) costs no entry and no
// copy of its text for each.
class Failures
{
public:
    // A failure of the cell; text() gives its text as the report quotes it,
    // asked for only when the cell is named. A cell failing on several
    // counts (its style and its text while it is read, its calculation
    // after) is one entry with its reasons joined.
    template <class Text>
    void add(const XCell* cell, Text&& text, const std::string& reason)
    {
        if (const auto at = m_entryOf.find(cell); at != m_entryOf.end()) {
            m_list[at->second].reason += "; " + reason;
        } else if (m_list.size() < kNamed) {
            m_entryOf.emplace(cell, m_list.size());
            m_list.push_back({cell->name(), text(), reason});
        } else if (m_reading) {
            m_more += m_readPast.insert(cell).second;
        } else {
            m_more += !m_readPast.count(cell);
        }
    }
    // The cells that fail from here on are calculated, each once.
    void readingDone() { m_reading = false; }
    void addStop(const std::string& reason)
    {
        if (m_list.size() < kNamed)
            m_list.push_back({"", "", reason});
        else
            ++m_more;
    }
    const std::vector<Failure>& named() const { return m_list; }
    bool isNamed(const XCell* cell) const { return m_entryOf.count(cell) != 0; }
    // The entries past the named.
    size_t more() const { return m_more; }

private:
    std::vector<Failure> m_list;
    std::unordered_map<const XCell*, size_t> m_entryOf;
    // The cells past the named that failed while the document was read: a
    // calculation failing too counts them no more.
    std::unordered_set<const XCell*> m_readPast;
    size_t m_more = 0;
    bool m_reading = true;
};

constexpr char kDefaultStyle[] = ": the cell has the default style";

// Raises the report of an open from its entries, when there are any; a
// stop's entry (`stopEntry`) stands for the `uncalculated` cells it left.
void reportFailures(const Failures& failures, bool stopEntry, size_t uncalculated)
{
    const std::vector<Failure>& named = failures.named();
    if (named.empty())
        return;
    std::string list;
    xstd::XExceptionItems report;
    for (const Failure& f : named) {
        if (!list.empty())
            list += "; ";
        // Each text quoted by its start and length: a failing literal of a
        // million characters would make the report a million long.
        list += f.name.empty() ? f.reason : f.name + " \"" + xstd::shownText(f.text) + "\": " + f.reason;
    }
    if (failures.more() > 0)
        list += xstd::format("; and %d more", int(failures.more()));
    const size_t failedCells = named.size() + failures.more() - stopEntry + uncalculated;
    report.append(xstd::XExceptionItem(XSOURCE_LOCATION, "cellTable")
                      .setMess(xstd::format("%d cells failed to load: %s", int(failedCells), list))
                      .setExtend("failed", static_cast<int64_t>(failedCells)));
    for (const Failure& f : named) {
        xstd::XExceptionItem item(XSOURCE_LOCATION, "cell");
        item.setMess(f.reason);
        // A stop is no cell's failure.
        if (!f.name.empty())
            item.setExtend("cellName", std::string(f.name)).setExtend("text", xstd::shownText(f.text));
        report.append(item);
    }
    throw report;
}

}  // namespace

xstd::XRect XCellTable::storedRect() const
{
    xstd::XRect r = m_mainRect;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].empty())
            continue;
        r.x2 = std::max<int32_t>(r.x2, static_cast<int32_t>(row));
        r.y2 = std::max<int32_t>(r.y2, static_cast<int32_t>(m_rows[row].size()) - 1);
    }
    return r;
}

xstd::XRect XCellTable::writeFormHeader(XByteStream& w) const
{
    const xstd::XRect all = storedRect();
    writeRect(w, all);
    w.writeInt32(m_maxRow).writeInt32(m_maxCol).writeInt32(m_baseSize);
    return all;
}

std::vector<uint8_t> XCellTable::toVector(size_t largest) const
{
    std::vector<uint8_t> out;
    XByteStream w(out);
    const xstd::XMergedRects rects({writeFormHeader(w)});
    const WalkScope walk(*this);
    // Every stored cell, each after the cells it reads; the cells of a
    // cycle, and those reading them, come last, so that a save never loses
    // a user's text.
    const std::vector<std::pair<int32_t, XCell*>>* order = &levelOrder(&rects, true, {});
    // A cell blob of a short formula takes about 80 bytes.
    out.reserve(kHeaderSize + order->size() * 96);
    for (const auto& entry : *order) {
        // A long number pasted over a page takes little memory in the cells
        // (they share it) but its size in every cell's field: past what a
        // document holds, the form is not made further.
        const XCellBlob blob = entry.second->toBlob();
        XDocumentForm::checkBlock(out.size() + blob.fieldSize(), largest);
        blob.appendField(out);
    }
    return out;
}

void XCellTable::fromVector(const std::vector<uint8_t>& data, uint32_t pasteMode)
{
    if (data.size() < kHeaderSize)
        damagedForm("shorter than its header", data.size());
    std::vector<uint8_t>& bytes = const_cast<std::vector<uint8_t>&>(data);  // the stream only reads
    XByteStream r(bytes);
    const xstd::XRect main = readRect(r);
    const int32_t maxRow = r.readInt32();
    // maxCol is stored widened; its low 16 bits are the column.
    const int16_t maxCol = static_cast<int16_t>(static_cast<uint16_t>(r.readInt32()));
    const int32_t baseSize = r.readInt32();
    if (!XCellRef::onSheet(main))
        damagedForm("the main rectangle is not a rectangle of the table", data.size());
    // The writer stores the area from A1 to the last stored cell; an area
    // that starts elsewhere, or a cell outside it, is no table it wrote, and
    // a table opened from it would lose cells at its next save.
    if (main.x1 != 0 || main.y1 != 0)
        damagedForm("the table's area does not start at A1", data.size());
    if (maxRow < 0 || maxRow > XCellRef::kMaxRow || maxCol < 0)
        damagedForm("the last row or column is out of bounds", data.size());
    if (baseSize < 1 || baseSize > XCellRef::kMaxRow + 1)
        damagedForm("the index base size is out of bounds", data.size());
    const std::vector<XCellBlob> blobs = readBlobs(data, kHeaderSize);
    for (const XCellBlob& b : blobs) {
        if (!main.contains(xstd::XRect(b.row, b.col, b.row, b.col)))
            damagedForm("the cell " + XCellRef(b.row, b.col).toString(false) + " lies outside the table's area",
                        data.size());
    }

    clear();
    m_maxRow = maxRow;
    m_maxCol = maxCol;
    resetRangeTree(main, baseSize);
    // At most one script per cell: a document of distinct formulas then
    // fills the pool without regrowing it.
    m_pool.reserve(blobs.size());
    // The programs kept for the calculation below go with the read, however
    // it ends.
    const XScopeGuard keeping([this] {
        m_keepingPrograms = false;
        m_readPrograms.clear();
    });
    m_keepingPrograms = true;
    Failures failures;
    std::unordered_set<const XCell*> unread;
    // The cells are read by position (placeOrder); their failures are
    // reported in the document's order all the same.
    struct ReadFailure
    {
        uint32_t blob;
        XCell* cell;
        std::string style, text;
    };
    std::vector<ReadFailure> readFailures;
    for (const uint32_t i : placeOrder(blobs)) {
        const XCellBlob& b = blobs[i];
        // The window goes on answering while a large document is read, also
        // inside the compile of one long text; a stop ends the compiling,
        // never the reading (readCell).
        xstd::XCancel::pass();
        XCell* cell = getOrCreateCell(b.row, b.col);
        // A position stored twice reads again into the same cell, whose
        // list must not be replaced while the index points into it.
        removeCellRanges(cell);
        std::string styleFailure, textFailure;
        try {
            const xstd::XCancel::Passing reading;
            readCell(cell, b, pasteMode, &styleFailure);
        } catch (const std::exception& e) {
            textFailure = xstd::messageOf(e);
            unread.insert(cell);
        }
        if (!styleFailure.empty() || !textFailure.empty())
            readFailures.push_back({i, cell, std::move(styleFailure), std::move(textFailure)});
        addCellRanges(cell);
    }
    std::sort(readFailures.begin(), readFailures.end(),
              [](const ReadFailure& x, const ReadFailure& y) { return x.blob < y.blob; });
    for (const ReadFailure& f : readFailures) {
        const XCellBlob& b = blobs[f.blob];
        // Quoted as the cell holds it: a text that failed stays as read, a
        // read one shows its broken references as "#REF#".
        if (!f.style.empty()) {
            failures.add(
                f.cell, [&] { return f.text.empty() ? std::string(f.cell->text(true)) : b.readableText(); },
                f.style + kDefaultStyle);
        }
        if (!f.text.empty())
            failures.add(f.cell, [&] { return b.readableText(); }, f.text);
    }
    // Every stored cell is calculated once, after the cells it reads. The
    // cells of a cycle that the document holds keep their texts and take
    // the cycle's error, which the report names once per cycle (a read
    // that was stopped leaves them, as every cell, not calculated).
    failures.readingDone();
    bool stopped = false;
    // The stop is one entry of the report, standing for every cell it left
    // uncalculated (none, when it came with no formula left): the count
    // names them all.
    size_t uncalculated = 0;
    // Only the failures the report may name need their reasons: those of
    // the cells it names already (for their styles) and the first ones. The
    // list is full before 2 * kNamed failures past those of the texts the
    // read named: each other failure either joins a named cell or takes a
    // place.
    CalcFailures failed;
    failed.described = [&](const XCell* cell, size_t listed) {
        return listed < 2 * kNamed + unread.size() || failures.isNamed(cell);
    };
    if (xstd::XCancel::requested()) {
        // Stopped while reading: nothing is calculated, so the cells need no
        // order; each is left as not calculated, the window answering all
        // along (the walk that orders a million cells would hold it for
        // most of a second).
        stopped = true;
        failures.addStop(xstd::XCancel::kMessage);
        uncalculated = leaveUncalculated(*this);
        m_cyclesUnmarked = true;
    } else {
        std::vector<XCell*> cells;
        collectCells(cells, xstd::XMergedRects({storedRect()}));
        const WalkScope walk(*this);
        try {
            calcOrdered(levelOrder(nullptr, false, cells), nullptr, &failed);
        } catch (const xstd::XExceptionItems& e) {
            stopped = xstd::XCancel::isCancellation(e);
            if (stopped) {
                failures.addStop(e.mess());
                uncalculated = static_cast<size_t>(std::count_if(cells.begin(), cells.end(), isCancelled));
            }
        }
    }
    for (const CalcFailure& f : failed.list) {
        // A text that did not compile is named once, by the read.
        if (!unread.count(f.cell))
            failures.add(f.cell, [&] { return std::string(f.cell->text(true)); }, f.reason);
    }
    checkInvariants();
    reportFailures(failures, stopped, uncalculated);
}

void XCellTable::keepReadProgram(const XCell* cell, std::vector<uint8_t>&& program)
{
    if (m_keepingPrograms)
        m_readPrograms[cell] = std::move(program);
}

bool XCellTable::takeReadProgram(const XCell* cell, std::vector<uint8_t>& program)
{
    const auto it = m_readPrograms.find(cell);
    if (it == m_readPrograms.end())
        return false;
    program = std::move(it->second);
    m_readPrograms.erase(it);
    return true;
}

void XCellTable::readCell(XCell* cell, const XCellBlob& b, uint32_t pasteMode, std::string* styleFailure)
{
    // A position stored twice is read again: what its first text kept goes.
    if (!m_readPrograms.empty())
        m_readPrograms.erase(cell);
    const bool texts = pasteMode == XCell::pasteTexts || pasteMode == XCell::pasteAll;
    if (!texts || !xstd::XCancel::requested()) {
        cell->fromBlob(this, b, pasteMode, m_prototype.get(), styleFailure);
        // A text the stop cut short is left plain with the stop's error.
        const bool cutShort = texts && xstd::XCancel::requested() && cell->plainText() && !cell->script() &&
                              isCancelled(cell);
        if (!cutShort)
            return;
    } else {
        // The state and the style are read as ever: they cost no compile.
        const uint32_t stateAndStyle = pasteMode == XCell::pasteAll ? uint32_t(XCell::pasteStyles) : 0;
        cell->fromBlob(this, b, stateAndStyle, m_prototype.get(), styleFailure);
    }
    // After a stop the texts are kept as they are stored, whatever their
    // size: the window answers at once, and the text is compiled when it is
    // next calculated (compileUncompiled).
    cell->keepUncompiled(b);
    m_uncompiled = m_uncompiled || cell->isUncompiled();
}

bool XCellTable::compileUncompiled()
{
    if (!m_uncompiled) {
        markStandingCycles();
        return true;
    }
    // The compile lets the window answer and ends at a stop, leaving the
    // texts not reached as they were.
    const xstd::XCancel::Passing compiling;
    bool stopped = false;
    visitCells(storedRect(), [&](XCell* cell) {
        if (stopped || !cell->isUncompiled())
            return;
        xstd::XCancel::pass();
        // Also between texts the pool holds compiled, which take no token.
        if (xstd::XCancel::requested()) {
            stopped = true;
            return;
        }
        assert(!cell->ranges());
        try {
            stopped = !cell->compileKept(this);
        } catch (const xstd::XExceptionItems&) {
            // The text keeps its error value, as a read leaves a failing one.
        }
        addCellRanges(cell);
    });
    m_uncompiled = stopped;
    if (!stopped)
        markStandingCycles();
    checkInvariants();
    return !stopped;
}

void XCellTable::markStandingCycles()
{
    // A read stopped before its calculation left the cells of the cycles
    // the document holds without their mark. Once every kept text is
    // compiled, and before any edit changes the page, each cycle it holds
    // came with the document: its cells take the mark a calculation would
    // have left, so that an edit moving them does not take the cycle for
    // one it closed.
    if (!m_cyclesUnmarked)
        return;
    m_cyclesUnmarked = false;
    const WalkScope walk(*this);
    levelOrder(nullptr, false, {});
    if (!m_walkUnplaced)
        return;
    for (const WalkNode& node : m_walkNodes) {
        if (node.part != 0)
            node.cell->m_onCycle = true;
    }
}

std::vector<uint8_t> XCellTable::saveRectsToVector(const xstd::XMergedRects& rects) const
{
    std::vector<uint8_t> out;
    XByteStream w(out);
    w.writeInt32(static_cast<int32_t>(rects.size()));
    for (const xstd::XRect& rect : rects)
        writeRect(w, rect);
    std::vector<XCell*> cells;
    collectCells(cells, rects);
    for (const XCell* cell : cells)
        cell->toBlob().appendField(out);
    return out;
}

xstd::XMergedRects XCellTable::loadRects(const std::vector<uint8_t>& data) const
{
    std::vector<uint8_t>& bytes = const_cast<std::vector<uint8_t>&>(data);  // the stream only reads
    XByteStream r(bytes);
    xstd::XMergedRects rects;
    try {
        const int32_t n = r.readInt32();
        // A count the data cannot hold is refused before anything is reserved.
        if (n < 0 || uint64_t(n) * 16 > r.remaining())
            damagedForm("the number of rectangles does not fit the data", data.size());
        for (int32_t i = 0; i < n; ++i) {
            const xstd::XRect rect = readRect(r);
            if (!XCellRef::onSheet(rect))
                damagedForm("a rectangle is not a rectangle of the table", data.size());
            rects.add(rect, false);
        }
    } catch (const xstd::XByteStreamError& e) {
        damagedForm(e.what(), data.size());
    }
    rects.normalize();
    return rects;
}

bool XCellTable::loadRectsFromVector(const std::vector<uint8_t>& data, xstd::XMergedRects& rects,
                                     std::map<uint64_t, std::vector<uint8_t>>& blobs) const
{
    xstd::XMergedRects readRects = loadRects(data);
    std::map<uint64_t, std::vector<uint8_t>> readBlobs;
    const size_t n = static_cast<size_t>(static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24));
    size_t at = 4 + 16 * n;  // loadRects checked that the rects fit
    while (at < data.size()) {
        if (data.size() - at < 4)
            damagedForm("a cell's length runs past the end", data.size());
        const size_t len = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                           uint32_t(data[at + 3]) << 24;
        at += 4;
        if (len > data.size() - at)
            damagedForm("a cell runs past the end", data.size());
        if (len != 0) {
            const XCellBlob b = XCellBlob::read(data.data() + at, len);
            // The writer stores the cells inside the copied rectangles only.
            if (!readRects.contains(b.row, b.col))
                damagedForm("the cell " + XCellRef(b.row, b.col).toString(false) + " lies outside the copied area",
                            data.size());
            readBlobs[XCellRef::positionKey(b.row, b.col)].assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                                                                  data.begin() + static_cast<std::ptrdiff_t>(at + len));
        }
        at += len;
    }
    rects = std::move(readRects);
    blobs = std::move(readBlobs);
    return true;
}

xstd::XString XCellTable::rectsToText(const xstd::XMergedRects& rects) const
{
    const xstd::XRect b = rects.boundingRect();
    std::string out;
    if (b.isInvalid())
        return out;
    const XFormatRule rule;
    // A block up to a whole column of the sheet is written whole, each empty
    // position as "none". A larger one (the whole sheet, whole rows of a wide
    // table) would be billions of "none": it ends at its last row that holds
    // a cell and each row at its last cell, positions a paste of the text
    // leaves alone as it leaves "none". Either way the work follows the rows
    // and the stored cells, never the area.
    const bool whole = b.area() <= kWholeTextCells;
    const auto lastStored = [&](int64_t row) {
        int64_t col = b.y1 - 1;
        if (row < int64_t(m_rows.size())) {
            const std::vector<XCell*>& cells = m_rows[static_cast<size_t>(row)];
            for (col = std::min<int64_t>(b.y2, int64_t(cells.size()) - 1); col >= b.y1; --col)
                if (cells[static_cast<size_t>(col)])
                    break;
        }
        return col;
    };
    int64_t lastRow = whole ? b.x2 : std::max<int64_t>(b.x1, std::min<int64_t>(b.x2, int64_t(m_rows.size()) - 1));
    if (!whole)
        while (lastRow > b.x1 && lastStored(lastRow) < b.y1)
            --lastRow;
    for (int64_t row = b.x1; row <= lastRow; ++row) {
        if (row != b.x1)
            out += '\n';
        const int64_t lastCol = whole ? b.y2 : std::max<int64_t>(lastStored(row), b.y1);
        for (int64_t col = b.y1; col <= lastCol; ++col) {
            if (col != b.y1)
                out += '\t';
            const XCell* cell = getCell(static_cast<int32_t>(row), static_cast<int32_t>(col));
            if (cell && !cell->value().isNull())
                out += cell->value().fmt(rule).quoted();
            else
                out += "none";
        }
    }
    return out;
}

std::vector<std::vector<xstd::XString>> XCellTable::textToMatrix(const std::string& text)
{
    return XTextMatrix(text, SIZE_MAX, SIZE_MAX).toRows();
}

xstd::XJson XCellTable::toJson() const
{
    xstd::XJson node;
    const xstd::XRect all = storedRect();
    xstd::XJson main(xstd::XKVNodeType::Array, nullptr);
    for (int32_t v : {all.x1, all.y1, all.x2, all.y2})
        main.append(xstd::XJson() = static_cast<int64_t>(v));
    node["mainRect"] = main;
    node["maxRow"] = static_cast<int64_t>(m_maxRow);
    node["maxCol"] = static_cast<int64_t>(m_maxCol);
    node["baseSize"] = static_cast<int64_t>(m_baseSize);
    xstd::XJson cells(xstd::XKVNodeType::Array, nullptr);
    const xstd::XMergedRects rects({all});
    const WalkScope walk(*this);
    int32_t level = -1;
    for (const auto& entry : levelOrder(&rects, true, {})) {
        if (entry.first != level || cells.size() == 0) {
            cells.append(xstd::XJson(xstd::XKVNodeType::Array, nullptr));
            level = entry.first;
        }
        cells.at(static_cast<int64_t>(cells.size()) - 1).append(entry.second->toJson());
    }
    node["cells"] = cells;
    return node;
}

void XCellTable::fromJson(const xstd::XJson& node, uint32_t pasteMode)
{
    int32_t baseSize = 4;
    const xstd::XRect rect = jsonArea(node, baseSize);
    const std::vector<const xstd::XJson*> elements = jsonCells(node, rect);
    clear();
    resetRangeTree(rect, baseSize);
    for (const xstd::XJson* element : elements) {
        const int32_t row = static_cast<int32_t>((*element)["row"].toInt64());
        const int32_t col = static_cast<int32_t>((*element)["col"].toInt64());
        XCell* cell = getOrCreateCell(row, col);
        removeCellRanges(cell);
        try {
            cell->fromJson(this, *element, pasteMode, m_prototype.get());
        } catch (const xstd::XExceptionItems&) {
            // The cell keeps its error value, as on the binary road.
        }
        addCellRanges(cell);
    }
    calcAll();
    checkInvariants();
}

xstd::XString XCellTable::toString(int indent) const
{
    const std::string p(static_cast<size_t>(std::max(indent, 0)), ' '), f(4, ' ');
    std::string out = p + "Scripts:{\n" + m_pool.toString(4) + "\n" + p + "}\n" + p + "Depends:{";
    std::vector<XCell*> depends(m_depends.begin(), m_depends.end());
    std::sort(depends.begin(), depends.end(), [](const XCell* a, const XCell* b) {
        return a->row() != b->row() ? a->row() < b->row() : a->col() < b->col();
    });
    for (const XCell* cell : depends) {
        out += "\n" + p + f + cell->name() + ":=[";
        bool first = true;
        for (const XCellRange& r : *cell->ranges()) {
            out += (first ? "" : ", ") + std::to_string(r.ref.id) + "=" + r.ref.toString(true);
            first = false;
        }
        out += "]";
    }
    out += "\n" + p + "}\n" + p + "Table:{";
    for (size_t row = 0; row < m_rows.size(); ++row) {
        out += "\n" + p + std::to_string(row + 1);
        for (const XCell* cell : m_rows[row])
            out += cell ? "\t" + cell->name() + "=" + std::string(cell->value().toString()) : std::string("\tnull");
    }
    out += "\n" + p + "}";
    return out;
}

}  // namespace huge
