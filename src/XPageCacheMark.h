#pragma once
// XPageCacheMark: a page's account with the per-user cache, kept by the page
// and read by the cache writer (XPageCacheKeeper): how many steps its undo
// stack took, which of them its cache file holds, since when it lacks one,
// and the outcome of the last write.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xstd {
class XUndoableAction;
}

class XPageCacheMark
{
public:
    using Clock = std::chrono::steady_clock;
    using RowSpans = std::vector<std::pair<int32_t, int32_t>>;

    // The rows a step of the undo stack changed (each span widened by a row
    // on either side), for the steps that change only the cells of their
    // own area: texts, pastes, deletions and copies of cells, styles. False
    // for any other step: a structure edit or a move rewrites references
    // in cells anywhere in the table.
    static bool rowsChangedBy(const xstd::XUndoableAction* action, RowSpans& rows);

    // A step of the page's undo stack: an edit (failed or not), an undo, a
    // redo, a save marker, with the rows it changed (texts, states,
    // references or styles), for a writer that keeps what it made of the
    // other rows; without `rows` every row may have changed.
    void edited(const RowSpans* rows = nullptr);
    uint64_t edits() const { return m_edits; }
    // Adds the row spans the steps after the first `edits` changed; false
    // when that is not known (an edit that changed every row, or one too
    // old to be remembered): then every row may have changed.
    bool changedRowsSince(uint64_t edits, RowSpans& rows) const;
    // Changed since its last cache write.
    bool stale() const { return m_forced || m_written != m_edits; }
    // Makes the page count as changed (a page restored without a cache file
    // of its own) or as written, whatever the count says.
    void setStale(bool stale);
    // Milliseconds since the oldest change the cache file lacks; 0 when none.
    int64_t staleMs() const;
    // The write of the page as it was after `edits` steps, taken at `taken`
    // and during the calculation `serial` (0: none), is on disk. An older
    // write than the last recorded is ignored.
    void written(uint64_t edits, uint64_t serial, Clock::time_point taken);
    // The steps the last cache write holds.
    uint64_t writtenEdits() const { return m_written; }
    // The calculation during which the last write was taken (0: none).
    uint64_t writtenSerial() const { return m_writtenSerial; }

    // The page's texts are being replaced (a document is read into it):
    // nothing of it may be written meanwhile.
    bool replacing() const { return m_replacing; }
    void setReplacing(bool replacing)
    {
        m_replacing = replacing;
        m_replacements += replacing;
    }
    // How many times its texts began to be replaced.
    uint64_t replacements() const { return m_replacements; }

    // Why the last write failed ("" after a success), as the log said it.
    std::string failure;
    // The step count at which the page's form was last found larger than a
    // document holds: until its next step a write could only fail again.
    std::optional<uint64_t> tooLargeAt;
    // The calculation (its serial) during which the page's form could not be
    // made within one turn of the event loop: the page waits for its end.
    std::optional<uint64_t> slowDuring;

private:
    // The row spans of the latest steps, each with the step's number; the
    // steps up to m_rowsKnownAfter are not remembered.
    static constexpr size_t kRowSpans = 4096;
    struct Span
    {
        uint64_t edit;
        int32_t first, last;
    };
    std::deque<Span> m_spans;
    uint64_t m_rowsKnownAfter = 0;

    uint64_t m_edits = 0;
    uint64_t m_written = 0;
    uint64_t m_writtenSerial = 0;
    bool m_forced = false;
    bool m_replacing = false;
    uint64_t m_replacements = 0;
    Clock::time_point m_staleSince;
};
