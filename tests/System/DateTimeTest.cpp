// Dates, the calendar clock and the user's date formats.

#include "Support/FreshProcess.h"
#include "System/Fixtures.h"

namespace {

// The text reads "year-month-day hour:minute"; the seconds, and whatever else the record holds,
// stay zero from its initialiser. Nothing checks the ranges here, so a month of 14 reaches
// LongDateToSeconds as it stands.
LongDateTime SecondsOf(const char* inText)
{
    LongDateRec date {};
    sscanf(inText, "%hd-%hd-%hd %hd:%hd", &date.year, &date.month, &date.day, &date.hour, &date.minute);
    LongDateTime seconds = 0;
    LongDateToSeconds(&date, &seconds);
    return seconds;
}

// The locale has to be set before the process first asks for its formats, which are then kept.
// That is why the tests that call this run in a fresh process.
const Intl0Rec& FormatsIn(const char* inLocale)
{
    setenv("LC_ALL", inLocale, true);
    return **reinterpret_cast<Intl0Hndl>(GetIntlResource(0));
}

}

TEST(DateTest, TheClocksRangeRunsFrom1904To2040)
{
    EXPECT_EQ(SecondsOf("1904-1-1 0:0"), 0);
    // Month 14 of 2003 is February 2004, and day 0 is the day before its first: 31 January 2004.
    EXPECT_EQ(SecondsOf("2003-14-0 0:0"), SecondsOf("2004-1-31 0:0"));
    const LongDateTime last = UINT32_MAX;
    LongDateRec date;
    LongSecondsToDate(&last, &date);
    EXPECT_EQ((std::vector<int> { date.year, date.month, date.day, date.hour, date.minute, date.second }),
        (std::vector { 2040, 2, 6, 6, 28, 15 }));
    // 6 February is day 31 + 6 = 37. The year begins on a Sunday, so days 36 to 42 are its sixth
    // week, and Monday counts as 2.
    EXPECT_EQ(
        (std::vector<int> { date.dayOfWeek, date.dayOfYear, date.weekOfYear, date.pm }), (std::vector { 2, 37, 6, 0 }));
}

TEST(DateTest, SettingTheClockLeavesTheHostAloneAndItRunsOn)
{
    SimulatedClockStart();
    // Read before the clock is set: had SetTime moved the host's own clock back to 1999, the last
    // check would find it earlier than this.
    const time_t host = time(nullptr);
    const DateTimeRec date { 1999, 12, 31, 23, 59, 0 };
    SetTime(&date);
    DelaySeconds(60);
    UInt32 now = 0;
    GetDateTime(&now);
    EXPECT_NEAR(now, SecondsOf("2000-1-1 0:0"), 1);
    EXPECT_GE(time(nullptr), host);
}

TEST(DateTest, AFieldIsSteppedOrTypedIntoWithoutDisturbingTheOthers)
{
    // A case steps the field by its delta or, where delta is 0, types its keys. A null after means
    // that the change is refused. A step wraps inside its field, so 9:59 becomes 9:00, and a day
    // too late for the new month is drawn back, 31 January to 29 February. With the twelve-hour
    // flag a typed hour keeps its half of the day: 3 typed at 21:00 gives 15:00.
    const struct {
        const char* before;
        LongDateField field;
        SInt8 delta;
        std::string_view keys;
        UInt32 flags;
        const char* after;
    } cases[] = {
        { "2004-1-31 9:59", minuteField, 1, "", 0, "2004-1-31 9:00" },
        { "2004-1-31 9:00", monthField, 1, "", 0, "2004-2-29 9:00" },
        { "2004-2-29 9:00", yearField, -1, "", 0, "2003-2-28 9:00" },
        { "2004-4-1 9:00", dayField, -1, "", 0, "2004-4-30 9:00" },
        { "2004-4-1 11:00", hourField, 1, "", togChar12HourMask, "2004-4-1 12:00" },
        { "2004-4-1 9:00", pmField, 1, "", 0, "2004-4-1 21:00" },
        { "2004-5-1 9:00", monthField, 0, "12", 0, "2004-12-1 9:00" },
        { "2004-5-1 9:00", hourField, 0, "17", 0, "2004-5-1 17:00" },
        { "2004-5-1 21:00", hourField, 0, "3", togChar12HourMask, "2004-5-1 15:00" },
        { "2004-5-1 9:00", hourField, 0, "12", togChar12HourMask, "2004-5-1 0:00" },
        { "2004-5-1 21:00", pmField, 0, "a", 0, "2004-5-1 9:00" },
        { "2004-5-1 9:00", monthField, 0, "0", 0, nullptr },
        { "2004-5-1 9:00", minuteField, 0, "x", 0, nullptr },
        { "2039-5-1 9:00", yearField, 1, "", 0, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const TogglePB parameters { smallDateMask | dateStdMask | c.flags, " AM", " PM" };
        LongDateTime seconds = SecondsOf(c.before);
        // A step has no key, so one zero character stands in for it and ToggleDate is still called
        // once. Typed keys share the same seconds: "12" makes the month 1 and then 12.
        for (const char key : c.keys.empty() ? std::string_view("\0", 1) : c.keys)
            EXPECT_EQ(ToggleDate(&seconds, c.field, c.delta, key, &parameters) == toggleOK, c.after != nullptr);
        EXPECT_EQ(seconds, SecondsOf(c.after != nullptr ? c.after : c.before));
    }
}

TEST(DateTest, ThePlainLocaleHasATwelveHourClock)
{
    // The formats are made once per process, from the locale of that time.
    if (RanInFreshProcess())
        return;
    const Intl0Rec& formats = FormatsIn("C.UTF-8");
    EXPECT_EQ(formats.dateOrder, kDateOrderMDY);
    EXPECT_EQ(formats.timeCycle, timeCycle12);
    EXPECT_STREQ(formats.eveStr, " PM");
}

TEST(DateTest, TheFormatsFollowTheLocale)
{
    // The formats are made once per process, from the locale of that time.
    if (RanInFreshProcess())
        return;
    const Intl0Rec& formats = FormatsIn("de_DE.UTF-8");
    EXPECT_EQ(formats.dateOrder, kDateOrderDMY);
    EXPECT_EQ(formats.dateSep, '.');
    EXPECT_EQ(formats.timeCycle, timeCycle24);
    EXPECT_NE(formats.shrtDateFmt & dayLdingZ, 0);
}

TEST(DateTest, ALocalDateBecomesAnAbsoluteTimeThroughTheUsersZone)
{
    const LongDateTime start2001 = SecondsOf("2001-1-1 0:0");
    // Starts at 1, so that a result never written cannot pass for the 0 that a zone on GMT
    // expects.
    double absolute = 1;
    ASSERT_EQ(UCConvertLongDateTimeToKyAbsoluteTime(start2001, &absolute), noErr);
    const KyTimeZoneRef zone = KyTimeZoneCopySystem();
    // Absolute time counts from the start of 2001 in GMT. Local midnight comes earlier in a zone
    // ahead of it: one hour ahead gives -3600.
    EXPECT_EQ(absolute, -KyTimeZoneGetSecondsFromGMT(zone, absolute));
    KyRelease(zone);
    for (const LongDateTime extreme : { INT64_MIN, INT64_MAX }) {
        ASSERT_EQ(UCConvertLongDateTimeToKyAbsoluteTime(extreme, &absolute), noErr);
        EXPECT_TRUE(std::isfinite(absolute));
        EXPECT_EQ(absolute > 0, extreme > 0);
    }
    EXPECT_EQ(UCConvertLongDateTimeToKyAbsoluteTime(0, nullptr), paramErr);
}
