// Time points, with the time zone pinned; calendar results are checked
// against Python's calendar and datetime modules.

#include "XTime.h"
#include "python_ref.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <sstream>

using xstd::XTime;

namespace {

// Pins TZ for one test and puts the old value back afterwards.
class ZoneGuard
{
public:
    explicit ZoneGuard(const char* tz)
    {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

struct Fields {
    int y, mo, d, h, mi, s;
};

const Fields kDates[] = {
    {1970, 1, 1, 0, 0, 0},   {1969, 12, 31, 23, 59, 59}, {1960, 1, 1, 0, 0, 0},  {1900, 3, 1, 12, 30, 15},
    {1601, 1, 1, 0, 0, 0},   {2000, 2, 29, 6, 7, 8},     {2021, 11, 5, 8, 3, 9}, {2038, 1, 19, 3, 14, 8},
    {3000, 12, 31, 23, 59, 59}, {3001, 1, 1, 0, 0, 0},   {9999, 12, 31, 1, 2, 3},
};

} // namespace

TEST(Time, EpochAndDerivedCounts)
{
    const XTime epoch(int64_t(0));
    EXPECT_EQ(epoch, XTime());
    EXPECT_EQ(epoch.toSecs(), 0);
    EXPECT_EQ(epoch.toMsecs(), 0);
    EXPECT_EQ(epoch.toUsecs(), 0);
    EXPECT_EQ(epoch.msecPart(), 0);
    EXPECT_EQ(epoch.usecPart(), 0);

    const XTime t = XTime::fromTicks(15002345);
    EXPECT_EQ(t.toSecs(), 1);
    EXPECT_EQ(t.toMsecs(), 1500);
    EXPECT_EQ(t.toUsecs(), 1500234);
    EXPECT_EQ(t.msecPart(), 500);
    EXPECT_EQ(t.usecPart(), 234);
    EXPECT_EQ(XTime(int64_t(3)).ticks(), 30000000);
    EXPECT_LT(XTime(int64_t(-1)), epoch);

    // before the epoch the whole counts truncate toward zero, while the parts
    // count forward from the start of the second
    const XTime before = XTime::fromTicks(-70); // 7 microseconds before
    EXPECT_EQ(before.toUsecs(), -7);
    EXPECT_EQ(before.toSecs(), 0);
    EXPECT_EQ(before.msecPart(), 999);
    EXPECT_EQ(before.usecPart(), 993);
}

TEST(Time, CalendarFieldsMatchPython)
{
    std::ostringstream py;
    py << "import calendar, datetime\n";
    for (const Fields& f : kDates)
        py << "d = datetime.datetime(" << f.y << "," << f.mo << "," << f.d << "," << f.h << "," << f.mi << "," << f.s
           << ")\nprint(calendar.timegm(d.timetuple()), (d.weekday() + 1) % 7, d.timetuple().tm_yday - 1)\n";
    std::istringstream want(pyref::run(py.str()));

    for (const Fields& f : kDates) {
        int64_t secs;
        int wday, yday;
        ASSERT_TRUE(want >> secs >> wday >> yday);
        SCOPED_TRACE(std::to_string(f.y) + "-" + std::to_string(f.mo) + "-" + std::to_string(f.d));
        {
            ZoneGuard utc("UTC");
            const XTime t(f.y, f.mo, f.d, f.h, f.mi, f.s);
            EXPECT_EQ(t.toSecs(), secs);
            const std::tm tm = t.toTm();
            EXPECT_EQ(tm.tm_year + 1900, f.y);
            EXPECT_EQ(tm.tm_mon + 1, f.mo);
            EXPECT_EQ(tm.tm_mday, f.d);
            EXPECT_EQ(tm.tm_hour, f.h);
            EXPECT_EQ(tm.tm_min, f.mi);
            EXPECT_EQ(tm.tm_sec, f.s);
            EXPECT_EQ(tm.tm_wday, wday);
            EXPECT_EQ(tm.tm_yday, yday);
        }
        {
            // eight hours east of UTC, without daylight saving
            ZoneGuard east("XST-8");
            EXPECT_EQ(XTime(f.y, f.mo, f.d, f.h, f.mi, f.s).toSecs(), secs - 8 * 3600);
        }
    }
}

TEST(Time, OutOfRangeFieldsNormalise)
{
    ZoneGuard utc("UTC");
    EXPECT_EQ(XTime(2021, 13, 1, 0, 0, 0), XTime(2022, 1, 1, 0, 0, 0));
    EXPECT_EQ(XTime(2021, 3, 0, 0, 0, 0), XTime(2021, 2, 28, 0, 0, 0));
    EXPECT_EQ(XTime(2021, 1, 0, 0, 0, 0), XTime(2020, 12, 31, 0, 0, 0));
    EXPECT_EQ(XTime(2021, 5, 5, 24, 0, 0), XTime(2021, 5, 6, 0, 0, 0));
    EXPECT_EQ(XTime(1969, 12, 31, 23, 59, 60), XTime(int64_t(0)));
}

// An instant holds when its ticks fit the signed 64-bit count (about the
// years -27258 to 31197); the reference counts the seconds with Python's
// proleptic calendar, moved by whole 400-year cycles of 146097 days into
// the years datetime knows.
TEST(Time, FromLocalRefusesWhatTheTicksCannotHold)
{
    const Fields cases[] = {
        {31197, 9, 14, 2, 48, 5},    {31197, 9, 14, 2, 48, 6},    {31197, 9, 14, 2, 47, 65},  {31198, 1, 1, 0, 0, 0},
        {-27258, 4, 19, 21, 11, 55}, {-27258, 4, 19, 21, 11, 54}, {-27258, 4, 20, 0, 0, 0},  {-27259, 12, 31, 0, 0, 0},
        {2024, 5, 6, 7, 8, 9},       {99999999, 1, 1, 0, 0, 0},   {-99999999, 1, 1, 0, 0, 0}, {31197, 9, 15, 0, 0, 0},
        {31197, 8, 45, 0, 0, 0},     {2024, 2147483647, 1, 0, 0, 0}, {2024, 1, 2147483647, 0, 0, 0},
        {2024, 1, 1, 0, 0, 2147483647}, {2024, 1, 1, -2147483647, 0, 0}, {2147483647, 12, 31, 23, 59, 59},
        {-2147483647 - 1, 1, 1, 0, 0, 0}, {2024, -2147483647 - 1, 1, 0, 0, 0},
    };
    std::ostringstream py;
    py << "import datetime\n"
          "def secs(y, mo, d, h, mi, s):\n"
          "    y += (mo - 1) // 12; mo = (mo - 1) % 12 + 1\n"
          "    k = (y - 2000) // 400\n"
          "    days = datetime.date(y - 400 * k, mo, 1).toordinal() - datetime.date(1970, 1, 1).toordinal()\n"
          "    return (days + k * 146097 + d - 1) * 86400 + h * 3600 + mi * 60 + s\n";
    for (const Fields& f : cases)
        py << "t = secs(" << f.y << "," << f.mo << "," << f.d << "," << f.h << "," << f.mi << "," << f.s
           << ")\nprint(t, int(-2**63 <= t * 10**7 < 2**63))\n";
    std::istringstream want(pyref::run(py.str()));
    ZoneGuard utc("UTC");
    int held = 0;
    for (const Fields& f : cases) {
        std::string secs;
        int holds;
        ASSERT_TRUE(want >> secs >> holds);
        SCOPED_TRACE(std::to_string(f.y) + "-" + std::to_string(f.mo) + "-" + std::to_string(f.d) + " " +
                     std::to_string(f.h) + ":" + std::to_string(f.mi) + ":" + std::to_string(f.s));
        const std::optional<XTime> t = XTime::fromLocal(f.y, f.mo, f.d, f.h, f.mi, f.s);
        ASSERT_EQ(t.has_value(), holds == 1) << secs;
        if (t) {
            ++held;
            EXPECT_EQ(std::to_string(t->toSecs()), secs);
            EXPECT_EQ(XTime(f.y, f.mo, f.d, f.h, f.mi, f.s), *t);
        } else {
            // set() keeps its one second before the epoch: never a wrapped
            // or saturated instant in another year
            EXPECT_EQ(XTime(f.y, f.mo, f.d, f.h, f.mi, f.s), XTime(int64_t(-1)));
        }
    }
    EXPECT_GT(held, 0);
    EXPECT_LT(held, int(sizeof cases / sizeof cases[0]));
    // mktime's own -1 is an instant like any other
    EXPECT_EQ(XTime::fromLocal(1969, 12, 31, 23, 59, 59), XTime(int64_t(-1)));
}

TEST(Time, TextScan)
{
    ZoneGuard utc("UTC");
    const std::string fmt = "%d-%d-%d %d:%d:%d";
    EXPECT_EQ(XTime("2021-11-05 08:03:09", fmt), XTime(2021, 11, 5, 8, 3, 9));
    EXPECT_EQ(XTime("1950-06-15 12:00:00", fmt), XTime(1950, 6, 15, 12, 0, 0));
    EXPECT_EQ(XTime("abc", fmt), XTime());
    EXPECT_EQ(XTime("", fmt), XTime());
    XTime t(int64_t(1234));
    t.set("abc", fmt);
    EXPECT_EQ(t.toSecs(), 1234);
    // fields the text does not give start at 1970-01-01 00:00:00
    EXPECT_EQ(XTime("2021-11", fmt), XTime(2021, 11, 1, 0, 0, 0));
}

TEST(Time, TextFormMatchesPython)
{
    {
        ZoneGuard utc("UTC");
        XTime t = XTime::fromTicks(XTime(2021, 11, 5, 8, 3, 9).ticks() + 12345 * 10);
        EXPECT_EQ(t.toString(), "2021-11-5 8:3:9.345");
        EXPECT_EQ(XTime(2021, 1, 1, 9, 5, 3).toString(), "2021-1-1 9:5:3.0");
        EXPECT_EQ(XTime::fromTicks(XTime(2021, 1, 1, 0, 0, 0).ticks() + 70).toString(), "2021-1-1 0:0:0.7");
        EXPECT_EQ(XTime(1960, 2, 29, 23, 0, 1).toString(), "1960-2-29 23:0:1.0");
    }
    {
        ZoneGuard east("XST-8");
        EXPECT_EQ(XTime().toString(), "1970-1-1 8:0:0.0");
    }

    // random instants on both sides of the epoch
    ZoneGuard utc("UTC");
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<int64_t> dist(-60000000000000000LL, 60000000000000000LL); // about +-190 years
    std::vector<XTime> times;
    std::ostringstream py;
    py << "import datetime\nbase = datetime.datetime(1970, 1, 1)\n";
    for (int i = 0; i < 60; ++i) {
        times.push_back(XTime::fromTicks(dist(rng)));
        py << "d = base + datetime.timedelta(microseconds=" << times.back().ticks() << " // 10)\n"
           << "print('%d-%d-%d %d:%d:%d.%d' % (d.year, d.month, d.day, d.hour, d.minute, d.second, "
              "d.microsecond % 1000))\n";
    }
    std::istringstream want(pyref::run(py.str()));
    std::string line;
    for (const XTime& t : times) {
        ASSERT_TRUE(std::getline(want, line));
        EXPECT_EQ(t.toString(), line) << t.ticks();
    }
}

TEST(Time, StrftimeForm)
{
    ZoneGuard utc("UTC");
    const XTime t(2021, 11, 5, 8, 3, 9);
    EXPECT_EQ(t.format("%Y"), "2021");
    EXPECT_EQ(t.format("%Y-%m-%d %H:%M:%S"), "2021-11-05 08:03:09");
    EXPECT_EQ(XTime(1955, 7, 4, 0, 0, 0).format("%Y/%j"), "1955/185");
    EXPECT_EQ(t.format(std::string(127, 'x')), std::string(127, 'x'));
    EXPECT_EQ(t.format(std::string(128, 'x')), "");
}

TEST(Time, ClockReadsNow)
{
    // The references read the clock the program reads: time() reads the
    // kernel's coarse copy, which can still show the last second for a few
    // milliseconds after the precise clock has passed into the next one.
    const auto seconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return int64_t(ts.tv_sec);
    };
    const int64_t before = seconds();
    const XTime now = XTime::now();
    const int64_t us = xstd::nowUsecs();
    const int64_t after = seconds();
    EXPECT_GE(now.toSecs(), before);
    EXPECT_LE(now.toSecs(), after);
    EXPECT_GE(us, now.toUsecs());
    EXPECT_LE(us / 1000000, after);
}
