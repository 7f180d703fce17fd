#pragma once
// Time points: 100-nanosecond ticks of the system clock since
// 1970-01-01 00:00:00 UTC. Calendar fields and texts are local time, through
// the C library's mktime and localtime_r, so the TZ environment decides the zone.
// Instants before 1970 convert like any other.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace xstd {

class XTime
{
public:
    static constexpr int64_t ticksPerSecond = 10000000;

    // The epoch.
    XTime() = default;
    // That many whole seconds after the epoch.
    explicit XTime(int64_t seconds);
    // Local calendar fields; see set().
    XTime(int year, int month, int day, int hour, int minute, int second);
    // The epoch, then set(text, format).
    XTime(const std::string& text, const std::string& format);

    static XTime now();
    static XTime fromTicks(int64_t ticks)
    {
        XTime t;
        t.ticks_ = ticks;
        return t;
    }

    // The instant of local calendar fields as standard time (month 1..12);
    // out-of-range fields normalise as mktime does (month 13 is January of
    // the next year, day 0 the last day of the month before). Nothing when
    // the tick count cannot hold the instant (beyond about the years -27258
    // and 31197) or the C library cannot convert the fields.
    static std::optional<XTime> fromLocal(int year, int month, int day, int hour, int minute, int second);
    // fromLocal's instant; one second before the epoch where it has none.
    XTime& set(int year, int month, int day, int hour, int minute, int second);
    // Reads year, month, day, hour, minute and second from the text with the
    // scanf format, e.g. "%d-%d-%d %d:%d:%d". A text that yields no field
    // leaves the time unchanged; fields that are missing default to
    // 1970-01-01 00:00:00.
    XTime& set(const std::string& text, const std::string& format);

    int64_t ticks() const { return ticks_; }
    // Whole counts since the epoch, truncated toward zero.
    int64_t toSecs() const { return ticks_ / ticksPerSecond; }
    int64_t toMsecs() const { return ticks_ / 10000; }
    int64_t toUsecs() const { return ticks_ / 10; }
    // The millisecond within the second and the microsecond within the
    // millisecond, 0..999 (counted forward from the second's start also
    // before the epoch).
    int32_t msecPart() const;
    int32_t usecPart() const;

    // The local breakdown of the second that holds the instant (all zero when
    // the C library cannot break it down).
    std::tm toTm() const;
    // strftime of the breakdown into 128 bytes; "" when the result does not fit.
    std::string format(const std::string& fmt) const;
    // "year-month-day hour:minute:second.usecPart", numbers without leading zeros.
    std::string toString() const;

    bool operator==(const XTime& o) const { return ticks_ == o.ticks_; }
    bool operator!=(const XTime& o) const { return ticks_ != o.ticks_; }
    bool operator<(const XTime& o) const { return ticks_ < o.ticks_; }
    bool operator<=(const XTime& o) const { return ticks_ <= o.ticks_; }
    bool operator>(const XTime& o) const { return ticks_ > o.ticks_; }
    bool operator>=(const XTime& o) const { return ticks_ >= o.ticks_; }

private:
    void setSeconds(int64_t seconds);
    // The whole second that holds the instant (rounded down, also before the epoch).
    int64_t floorSecs() const;

    int64_t ticks_ = 0;
};

// Microseconds of the system clock since the epoch.
int64_t nowUsecs();

} // namespace xstd
