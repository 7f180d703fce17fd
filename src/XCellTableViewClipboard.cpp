// XCellTableView: the clipboard and the style clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstdint>

#include "XCalcState.h"
#include "XCancel.h"
#include "XCell.h"
#include "XCellActionSetTexts.h"
#include "XCellExtend.h"
#include "XCellTable.h"
#include "XCellTableModel.h"
#include "XCellTableView.h"
#include "XCellTableViewGuard.h"
#include "XTextMatrix.h"
#include "XUtf8.h"

void XCellTableView::copyStyle(const xstd::XMergedRects& rects)
{
    clearStyleClipboard();
    if (rects.empty())
        return;
    m_copiedStyleRects = rects;
    for (const xstd::XRect& r : rects)
        cellTable()->visitCells(r, [this](huge::XCell* cell) {
            if (cell->extend() && !m_copiedStyles.count(huge::XCellRef(cell->row(), cell->col())))
                m_copiedStyles[huge::XCellRef(cell->row(), cell->col())].reset(cell->extend()->clone());
        });
}

void XCellTableView::clearStyleClipboard()
{
    m_copiedStyleRects = xstd::XMergedRects();
    m_copiedStyles.clear();
}

// ---- system clipboard ----

namespace {
const char* const kBinaryFormat = "xcalc_binary";

// The clipboard's text as UTF-8. A text that ends with one line break (as
// other programs write it: LF, CR LF or CR) has no extra empty row, which
// would otherwise clear the cells below the block. `none`: there was no text.
std::string clipboardText(const QMimeData& data, bool& none)
{
    std::string body = utf8(data.text());
    none = body.empty();
    size_t lineEnd = 0;
    if (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0)
        lineEnd = 2;
    else if (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        lineEnd = 1;
    body.resize(body.size() - lineEnd);
    return body;
}

// Stretched to the block, also past the sheet's edge, where the paste is
// refused whole; a block too long for an int still ends past the edge.
xstd::XRect stretched(const xstd::XRect& cell, size_t rows, size_t cols)
{
    const auto end = [](int from, size_t count) {
        return int(std::min<int64_t>(int64_t(from) + int64_t(std::min<size_t>(count, INT32_MAX)) - 1, INT32_MAX));
    };
    xstd::XRect r = cell;
    r.x2 = end(r.x1, rows);
    r.y2 = end(r.y1, cols);
    return r;
}

// Runs a paste's reading and the edit it makes as one calculation: its
// busy cursor, progress window and stop cover the text's split, the
// compile and the writes, not the calculation alone. A stop ends it
// quietly (the edit took no step, or its cells show the stop).
template <class F>
void asCalculation(huge::XCellTable* table, F&& f)
{
    XCalcState::Scope calculating(table);
    try {
        unlessStopped(f);
    } catch (const xstd::XCancelled&) {
    }
}
} // namespace

void XCellTableView::copyToClipboard()
{
    xstd::XMergedRects rects = selectedRects();
    if (rects.empty())
        return;
    rects.normalize();
    const std::vector<unsigned char> bytes = cellTable()->saveRectsToVector(rects);
    const xstd::XString text = cellTable()->rectsToText(rects);
    auto* data = new QMimeData;
    data->setData(kBinaryFormat, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    data->setText(QString::fromUtf8(text.data(), int(text.size())));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void XCellTableView::pasteFromClipboard(XPasteMode mode)
{
    xstd::XMergedRects dest = selectedRects();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return;
    const QByteArray binary = data->data(kBinaryFormat);
    const bool oneCell = dest.size() == 1 && dest[0].x1 == dest[0].x2 && dest[0].y1 == dest[0].y2;
    if (!binary.isEmpty()) {
        // Outside input: the checked reader refuses a damaged block.
        const std::vector<unsigned char> bytes(binary.begin(), binary.end());
        xstd::XMergedRects clipRects;
        std::map<uint64_t, std::vector<unsigned char>> blobs;
        cellTable()->loadRectsFromVector(bytes, clipRects, blobs);
        // A block with no source rectangle has nothing to paste.
        if (clipRects.empty() || !clipRects.boundingRect().isValid())
            return;
        if (oneCell) {
            const xstd::XRect b = clipRects.boundingRect();
            dest = clipRects.translated(dest[0].x1 - b.x1, dest[0].y1 - b.y1);
        }
        dest.normalize();
        asCalculation(cellTable(), [&] { pushSetDatasAction(dest, std::move(blobs), mode, clipRects); });
        return;
    }
    // Text from elsewhere holds values and nothing else.
    if (mode != XPasteMode::all && mode != XPasteMode::values)
        return;
    if (!data->hasText())
        return;
    // The destination is known, and checked, before the text is split: a
    // refused paste reads the text once at most (to measure a block pasted
    // from one cell), and builds only the rows and fields it writes.
    if (!oneCell) {
        dest.normalize();
        huge::XCellActionSetTexts::checkDestination(dest);
    }
    // Read before the event loop turns, which may change the clipboard.
    bool none = false;
    const std::string text = clipboardText(*data, none);
    if (none)
        return;
    asCalculation(cellTable(), [&] {
        if (oneCell) {
            const huge::XTextMatrix::Size size = huge::XTextMatrix::measure(text);
            dest = xstd::XMergedRects(std::vector<xstd::XRect>{stretched(dest[0], size.rows, size.cols)});
        }
        dest.normalize();
        huge::XCellActionSetTexts::checkDestination(dest);
        const xstd::XRect b = dest.boundingRect();
        if (!b.isValid())
            return;
        huge::XTextMatrix matrix(text, size_t(int64_t(b.x2) - b.x1 + 1), size_t(int64_t(b.y2) - b.y1 + 1));
        pushSetTextsAction(dest, std::move(matrix));
    });
}
