// The time kind: calendar methods, conversions, comparisons and text forms.

#include <cstdlib>
#include <ctime>

#include "HugeVarTime.h"
#include "XTime.h"
#include "kind_test_util.h"

using huge::HugeVariant;
using xstd::XTime;

namespace {

// The calendar answers depend on the time zone: the tests read them in UTC.
struct UtcZone
{
    UtcZone()
    {
        // The last argument 1 makes setenv replace a TZ the environment already has. tzset then
        // has the C library read it again; without it a zone that was cached earlier could stay in
        // force.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};
// Being at namespace scope, its constructor runs before the test bodies below. No test names it,
// yet removing it would make the calendar answers follow the machine's zone.
const UtcZone utcZone;

// Builds a time from a raw count of 100 ns ticks, so T(10000000) is one second after the epoch.
HugeVariant T(int64_t ticks) { return HugeVariant(XTime::fromTicks(ticks)); }
int64_t method(const HugeVariant& t, const char* name) { return t.callMethod(name, nullptr, 0).asInt64(); }

}  // namespace

TEST(TimeKind, CalendarMethods)
{
    const HugeVariant t(XTime(2021, 11, 15, 10, 30, 5));
    struct Case
    {
        const char* name;
        int64_t want;
    };
    // The value of "week" is a day of the week, not a week number: 15 November 2021 was a Monday,
    // hence 1.
    const Case cases[] = {{"year", 2021}, {"month", 11}, {"day", 15},   {"hour", 10},
                          {"minute", 30}, {"second", 5}, {"week", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(method(t, c.name), c.want) << c.name;
        EXPECT_EQ(t.callMethod(c.name, nullptr, 0).typeId(), huge::VT_INT);
    }
    // 1636972205 s after the epoch is 2021-11-15 10:30:05 UTC.
    EXPECT_EQ(t.asType(huge::VT_INT).asInt64(), 1636972205);
    EXPECT_EQ(t.asInt64(), 1636972205);
    EXPECT_EQ(t.asDouble(), 1636972205.0);

    // 12 s, 345 ms, 678.9 us after the epoch, in ticks of 100 ns.
    const HugeVariant f = T(123456789);
    // The singular names give the part inside the next larger unit: after 12 s, 3456789 ticks
    // remain, which is 345 ms and 6789 ticks, and those hold 678 whole us.
    EXPECT_EQ(method(f, "millisecond"), 345);
    EXPECT_EQ(method(f, "microsecond"), 678);
    // The plural name gives the whole span instead: 123456789 / 10 = 12345678, with the last 9
    // ticks dropped.
    EXPECT_EQ(method(f, "microseconds"), 12345678);
    EXPECT_EQ(method(f, "second"), 12);
    EXPECT_THROW_TEXT(f.callMethod("hour2", nullptr, 0), "time is not suport hour2()");
    EXPECT_EQ(f.callMethod("typeName", nullptr, 0).toString(), "time");
}

TEST(TimeKind, ConversionsAndStorage)
{
    const HugeVariant t(XTime(2021, 11, 15, 10, 30, 5));
    // These targets do not throw; the answer is an integer zero, even for VT_TIME itself. Only the
    // VT_INT conversion tested above yields the seconds.
    for (int id : {huge::VT_BOOL, huge::VT_FLOAT, huge::VT_IMAG, huge::VT_STRING, huge::VT_TIME}) {
        const HugeVariant c = t.asType(id);
        EXPECT_EQ(c.typeId(), huge::VT_INT) << id;
        EXPECT_TRUE(c.isZero()) << id;
    }
    // The data form is the 64-bit tick count, lowest byte first.
    EXPECT_EQ(T(0x0102030405060708LL).toData(), std::vector<uint8_t>({8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_FALSE(T(0).isNull());
    // The zero test looks at whole seconds, cut towards zero on both sides of the epoch, while
    // T(0) is still not null.
    EXPECT_TRUE(T(9999999).isZero());
    EXPECT_TRUE(T(-9999999).isZero());
    EXPECT_FALSE(T(10000000).isZero());

    HugeVariant m = T(42);
    HugeVariant moved = m.move();
    // Moving a time copies it, so the source keeps its ticks.
    EXPECT_EQ(m.asTime_().ticks(), 42);
    EXPECT_EQ(moved.asTime_().ticks(), 42);
}

TEST(TimeKind, ComparisonsOnlyWithTimes)
{
    const HugeVariant a(XTime(2021, 11, 15, 10, 30, 5)), b(XTime(2021, 11, 15, 10, 30, 5)), later(XTime(2022, 1, 1, 0, 0, 0));
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(later > a);
    EXPECT_TRUE(a <= later);
    EXPECT_FALSE(a >= later);
    EXPECT_TRUE(T(1) > T(0));  // 100-nanosecond resolution
    EXPECT_THROW_TEXT((void)(a == HugeVariant(0)), "null is not time");
    EXPECT_THROW_TEXT((void)(HugeVariant(0) < a), "null is not time");
    EXPECT_THROW_TEXT(a + HugeVariant(1), "time is not suport add(+)");
    EXPECT_THROW_TEXT(a.neg(), "time is not suport neg");
    EXPECT_THROW_TEXT(a.hex(0), "time is not suport hex()");
    // A null left operand asks the time's zero test.
    EXPECT_TRUE(HugeVariant() == T(5));
    // T(5) lies within the first second, so it counts as zero and equals null; a date in 2022 does
    // not.
    EXPECT_FALSE(HugeVariant() == later);
}

TEST(TimeKind, RadixText)
{
    huge::XFormatRule rule;
    rule.radix = 16;
    EXPECT_EQ(T(0).fmt(rule), "0000000000000000");
    // Radix 16 and 2 write the stored bytes, lowest first, so the hex digits read backwards by
    // pairs. Zero still fills all 16 digits.
    EXPECT_EQ(T(0x0102030405060708LL).fmt(rule), "0807060504030201");
    rule.radix = 2;
    EXPECT_EQ(T(1).fmt(rule), "00000001" + std::string(56, '0'));
    rule.radix = 8;
    // Radix 8 writes the number itself without padding: 64 is octal 100.
    EXPECT_EQ(T(64).fmt(rule), "100");
    rule.radix = 64;
    // Eight bytes are 64 bits, which take 11 base64 characters and one padding sign.
    EXPECT_EQ(T(0).fmt(rule), "AAAAAAAAAAA=");
    rule.radix = 10;
    const HugeVariant t(XTime(2021, 11, 15, 10, 30, 5));
    EXPECT_EQ(t.fmt(rule), t.toString());
    EXPECT_EQ(t.toString(), XTime(2021, 11, 15, 10, 30, 5).toString());
}
