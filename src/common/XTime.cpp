/*
 * Converts between a signed tick count, local calendar fields and text. Input fields pass through
 * localSeconds to mktime and are then scaled to ticks; text is first scanned into the same fields.
 * Output goes the other way: the ticks are rounded down to a whole second, which localtime_r
 * breaks down for both text forms. Rounding down rather than toward zero keeps the sub-second
 * parts non-negative before the epoch.
 */
#include "XTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xstd {

namespace {

int64_t floorDiv(int64_t a, int64_t b)
{
    // Division truncates toward zero, so an inexact negative quotient is one too high: -15 / 10
    // gives -1 and is lowered to -2.
    int64_t q = a / b;
    if ((a % b) != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// mktime of local standard-time fields; nothing when the C library cannot
// convert them. Its result -1 is also the instant 1969-12-31 23:59:59: a
// conversion that succeeded fills in the weekday, a failed one does not.
std::optional<int64_t> localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // The 1900 and 1 offsets must not overflow; such years are far beyond any tick count anyway.
    if (year < std::numeric_limits<int>::min() + 1900 || month == std::numeric_limits<int>::min())
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Fields are read as standard time even in summer. Where daylight saving adds an hour, a
    // summer 12:00 reads back from toTm as 13:00.
    tm.tm_isdst = 0;
    tm.tm_wday = -1;
    const std::time_t secs = std::mktime(&tm);
    if (secs == std::time_t(-1) && tm.tm_wday == -1)
        return std::nullopt;
    return static_cast<int64_t>(secs);
}

} // namespace

XTime::XTime(int64_t seconds) { setSeconds(seconds); }

XTime::XTime(int year, int month, int day, int hour, int minute, int second)
{
    set(year, month, day, hour, minute, second);
}

XTime::XTime(const std::string& text, const std::string& format) { set(text, format); }

void XTime::setSeconds(int64_t seconds)
{
    // Out-of-range seconds saturate: 922337203685 still fits, while 922337203686 becomes the
    // largest tick count.
    if (__builtin_mul_overflow(seconds, ticksPerSecond, &ticks_))
        ticks_ = seconds < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

XTime XTime::now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return fromTicks(int64_t(ts.tv_sec) * ticksPerSecond + ts.tv_nsec / 100);
}

int64_t nowUsecs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::optional<XTime> XTime::fromLocal(int year, int month, int day, int hour, int minute, int second)
{
    const std::optional<int64_t> secs = localSeconds(year, month, day, hour, minute, second);
    XTime t;
    // On overflow t holds a wrapped product, so it is dropped rather than returned.
    if (!secs || __builtin_mul_overflow(*secs, ticksPerSecond, &t.ticks_))
        return std::nullopt;
    return t;
}

// The fallback is also a valid instant, so a caller that must detect failure needs fromLocal.
XTime& XTime::set(int year, int month, int day, int hour, int minute, int second)
{
    *this = fromLocal(year, month, day, hour, minute, second).value_or(XTime(-1));
    return *this;
}

XTime& XTime::set(const std::string& text, const std::string& format)
{
    int f[6] = {1970, 1, 1, 0, 0, 0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Scanning stops at the first mismatch: "2024-5" with "%d-%d-%d" keeps day 1 and midnight. The
    // format may store at most six values, all int, to match the pointers passed.
    const int n = std::sscanf(text.c_str(), format.c_str(), &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
#pragma GCC diagnostic pop
    if (n <= 0)
        return *this; // nothing read (or the text ended first)
    return set(f[0], f[1], f[2], f[3], f[4], f[5]);
}

int64_t XTime::floorSecs() const { return floorDiv(ticks_, ticksPerSecond); }

int32_t XTime::msecPart() const
{
    // One tick before the epoch, this is -1 - (-1 * 1000) = 999.
    return static_cast<int32_t>(floorDiv(ticks_, 10000) - floorSecs() * 1000);
}

int32_t XTime::usecPart() const
{
    // At 12345678 ticks this is 1234567 - 1234000 = 567, and msecPart gives 234.
    return static_cast<int32_t>(floorDiv(ticks_, 10) - floorDiv(ticks_, 10000) * 1000);
}

std::tm XTime::toTm() const
{
    std::tm tm{};
    const time_t secs = static_cast<time_t>(floorSecs());
    // The zeroed fields make toString print the date as 1900-1-0.
    if (!localtime_r(&secs, &tm))
        std::memset(&tm, 0, sizeof tm);
    return tm;
}

std::string XTime::format(const std::string& fmt) const
{
    const std::tm tm = toTm();
    char buf[128] = {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &tm);
#pragma GCC diagnostic pop
    return std::string(buf, n);
}

std::string XTime::toString() const
{
    const std::tm tm = toTm();
    char buf[128];
    // The year is widened before 1900 is added, so a tm_year near the int limit cannot overflow.
    std::snprintf(buf, sizeof buf, "%ld-%d-%d %d:%d:%d.%d", long(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, usecPart());
    return buf;
}

} // namespace xstd
