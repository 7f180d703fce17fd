#pragma once
// XPageCacheMark: a page's account with the per-user cache, kept by the page
// and read by the cache writer (XPageCacheKeeper): how many steps its undo
// stack took, which of them its cache file holds, since when it lacks one,
// and the outcome of the last write.

#include <chrono>
#include <cstdint>
#include <string>

class XPageCacheMark
{
public:
    using Clock = std::chrono::steady_clock;

    // A step of the page's undo stack: an edit (failed or not), an undo, a
    // redo, a save marker.
    void edited();
    uint64_t edits() const { return m_edits; }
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
    // The calculation during which the last write was taken (0: none).
    uint64_t writtenSerial() const { return m_writtenSerial; }

    // The page's texts are being replaced (a document is read into it):
    // nothing of it may be written meanwhile.
    bool replacing() const { return m_replacing; }
    void setReplacing(bool replacing) { m_replacing = replacing; }

    // Why the last write failed ("" after a success), as the log said it.
    std::string failure;

private:
    uint64_t m_edits = 0;
    uint64_t m_written = 0;
    uint64_t m_writtenSerial = 0;
    bool m_forced = false;
    bool m_replacing = false;
    Clock::time_point m_staleSince;
};
