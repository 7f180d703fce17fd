#include "XPageCacheMark.h"

void XPageCacheMark::edited()
{
    if (!stale())
        m_staleSince = Clock::now();
    ++m_edits;
}

void XPageCacheMark::setStale(bool stale)
{
    if (stale && !this->stale())
        m_staleSince = Clock::now();
    m_forced = stale;
    if (!stale)
        m_written = m_edits;
}

int64_t XPageCacheMark::staleMs() const
{
    if (!stale())
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_staleSince).count();
}

void XPageCacheMark::written(uint64_t edits, uint64_t serial, Clock::time_point taken)
{
    if (edits < m_written)
        return;
    m_written = edits;
    m_writtenSerial = serial;
    m_forced = false;
    // Steps after `edits` came after the form was taken: the oldest of them
    // is no older than that.
    if (stale())
        m_staleSince = taken;
}
