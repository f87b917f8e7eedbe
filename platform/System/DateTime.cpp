// The calendar clock, dates in the Gregorian calendar, and the editing of a date field by field.

#include <Platform/DateTime.h>
#include <Platform/KyDate.h>

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "System/Bytes.h"
#include "System/Calendar.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace chrono = std::chrono;

namespace {

// Keeps a clock in local seconds counted from 1904, as the host's time plus an offset held for
// this process, and converts such counts to calendar fields and back. Setting the clock changes
// the offset alone, so it keeps running with the host. ToggleDate splits the seconds into a
// record, lets ChangeField step a field or take a typed character, repairs the hour and the day,
// and joins the record into seconds again.
constexpr int kMonthsPerYear = 12;
constexpr int kDaysPerWeek = 7;
constexpr int kHoursPerHalfDay = 12;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kLastYear = 9999;
constexpr int kYearsPerCentury = 100;
constexpr int kDecimalBase = 10;
constexpr double kFractionsPerSecond = 65536;

// About 29,000 years either way, which a 16-bit year can still hold.
constexpr LongDateTime kFarthestSeconds = 910'000'000'000;

/// How far this process has set its clock ahead of the host's.
std::atomic<SInt64> sClockOffset;

LongDateTime HostLocalSeconds()
{
    const KyAbsoluteTime now = KyAbsoluteTimeGetCurrent();
    // The zone's offset is the one in force at this moment. Flooring rounds times before 2001 down
    // too, where a cast would round them up.
    return kSecondsFrom1904To2001
        + static_cast<SInt64>(std::floor(now + KyTimeZoneGetSecondsFromGMT(Adopted(KyTimeZoneCopySystem()), now)));
}

chrono::year_month MonthOf(const LongDateRec& inDate)
{
    // Chrono has a year 0, so year 1 of era -1 becomes 0 and year 5 becomes -4. The month is added
    // as a distance, so month 13 carries into the next January.
    return chrono::year(inDate.era < 0 ? 1 - inDate.year : inDate.year) / chrono::January
        + chrono::months(inDate.month - 1);
}

int DaysInMonth(const LongDateRec& inDate)
{
    return static_cast<unsigned>((MonthOf(inDate) / chrono::last).day());
}

struct FieldRange {
    int first;
    int last;

    bool Holds(int inValue) const { return inValue >= first && inValue <= last; }

    // A remainder can be negative in C++, hence the second addition of count. In the range 1 to
    // 12, 13 gives 1 and 0 gives 12.
    int Wrapped(int inValue) const
    {
        const int count = last - first + 1;
        return first + ((inValue - first) % count + count) % count;
    }
};

struct Field {
    SInt16* value;
    FieldRange range;
};

// The result points into inDate and must not outlive it. A null value marks a field that can't be
// edited. The day's range follows the month the record holds now.
Field FindField(LongDateRec& inDate, LongDateField inField)
{
    switch (inField) {
    case yearField: return { &inDate.year, { 1, kLastYear } };
    case monthField: return { &inDate.month, { 1, kMonthsPerYear } };
    case dayField: return { &inDate.day, { 1, DaysInMonth(inDate) } };
    case hourField: return { &inDate.hour, { 0, kLastHour } };
    case minuteField: return { &inDate.minute, { 0, kLastMinute } };
    case secondField: return { &inDate.second, { 0, kLastMinute } };
    case pmField: return { &inDate.pm, { 0, 1 } };
    default: return {};
    }
}

ToggleResults Step(const Field& inField, int inDelta, bool inWraps)
{
    const int value = *inField.value + inDelta;
    if (!inWraps && !inField.range.Holds(value))
        return toggleOutOfRange;
    *inField.value = inField.range.Wrapped(value);
    return toggleOK;
}

ToggleResults TypeDigit(const Field& inField, int inDigit)
{
    // The digit is tried behind the field's last digit, then alone. Typing 5 at minute 34 gives
    // 45; typing 3 at minute 47 would give 73, so the minute becomes 3.
    for (const int value : { *inField.value % kDecimalBase * kDecimalBase + inDigit, inDigit }) {
        if (inField.range.Holds(value)) {
            *inField.value = value;
            return toggleOK;
        }
    }
    return toggleBadNum;
}

ToggleResults TypeMarker(LongDateRec& ioDate, SInt16 inCharacter, const TogglePB& inParameters)
{
    // The letter that tells the two markers apart is the one to type.
    const auto [am, pm] = std::ranges::mismatch(inParameters.amChars, inParameters.pmChars);
    const auto typed =
        static_cast<char>(inCharacter >= 'a' && inCharacter <= 'z' ? inCharacter - 'a' + 'A' : inCharacter);
    // Equal markers have no differing letter, so the end must be ruled out before am and pm are
    // dereferenced.
    if (am == std::end(inParameters.amChars) || (typed != *am && typed != *pm))
        return toggleBadChar;
    ioDate.pm = typed == *pm;
    return toggleOK;
}

ToggleResults ChangeField(
    LongDateRec& ioDate, LongDateField inWhich, int inDelta, SInt16 inCharacter, const TogglePB& inParameters)
{
    Field field = FindField(ioDate, inWhich);
    if (field.value == nullptr)
        return toggleBadField;
    if (inDelta == 0 && inWhich == pmField)
        return TypeMarker(ioDate, inCharacter, inParameters);
    if (inDelta == 0 && (inCharacter < '0' || inCharacter > '9'))
        return toggleBadChar;

    if (inWhich == hourField
        && (inParameters.togFlags & (inDelta != 0 ? togDelta12HourMask : togChar12HourMask)) != 0) {
        field.range = (inParameters.togFlags & togCharZCycleMask) != 0 ? FieldRange { 0, kHoursPerHalfDay - 1 }
                                                                       : FieldRange { 1, kHoursPerHalfDay };
        // Hour 15 becomes 3 in the range 1 to 12, and hour 0 becomes 12. The pm marker stays, so a
        // step from 11 to 12 in the morning ends at hour 0 in ToggleDate.
        ioDate.hour = field.range.Wrapped(ioDate.hour);
    } else if (inWhich == hourField) {
        const ToggleResults result = inDelta != 0 ? Step(field, inDelta, true) : TypeDigit(field, inCharacter - '0');
        // ToggleDate rebuilds the hour from this marker, so it must follow the new hour; otherwise
        // a step from 11 to 12 would end at 0.
        ioDate.pm = ioDate.hour >= kHoursPerHalfDay;
        return result;
    }
    if (inDelta != 0)
        return Step(field, inDelta, inWhich != yearField);
    // The century stays and the digit shifts into the last two places: typing 5 in 1987 gives 1900
    // + 70 + 5, or 1975.
    if (inWhich == yearField)
        ioDate.year = ioDate.year / kYearsPerCentury * kYearsPerCentury + ioDate.year % kDecimalBase * kDecimalBase
            + (inCharacter - '0');
    return inWhich == yearField ? ToggleResults(toggleOK) : TypeDigit(field, inCharacter - '0');
}

}

void GetDateTime(UInt32* outSeconds)
try {
    StoreIfWanted(outSeconds, HostLocalSeconds() + sClockOffset);
}
PX_CATCH()

void GetLongDateTime(LongDateTime* outSeconds)
try {
    StoreIfWanted(outSeconds, HostLocalSeconds() + sClockOffset);
}
PX_CATCH()

OSErr SetLongDateTime(LongDateTime inSeconds)
try {
    if (inSeconds < -kFarthestSeconds || inSeconds > kFarthestSeconds)
        return paramErr;
    sClockOffset = inSeconds - HostLocalSeconds();
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ReadDateTime(UInt32* outSeconds)
try {
    GetDateTime(outSeconds);
    return outSeconds != nullptr ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSErr SetDateTime(UInt32 inSeconds)
try {
    return SetLongDateTime(inSeconds);
}
PX_CATCH(memFullErr)

void SetTime(const DateTimeRec* inDate)
try {
    if (inDate == nullptr)
        return;
    const LongDateRec date { 0, inDate->year, inDate->month, inDate->day, inDate->hour, inDate->minute,
        inDate->second };
    LongDateTime seconds = 0;
    LongDateToSeconds(&date, &seconds);
    // Dates beyond the unsigned 32-bit count settle at its ends, in 1904 or 2040, instead of
    // wrapping around.
    SetDateTime(std::clamp<LongDateTime>(seconds, 0, UINT32_MAX));
}
PX_CATCH()

void LongSecondsToDate(const LongDateTime* inSeconds, LongDateRec* outDate)
try {
    if (inSeconds == nullptr || outDate == nullptr)
        return;
    const chrono::sys_seconds moment(
        chrono::seconds(std::clamp(*inSeconds, -kFarthestSeconds, kFarthestSeconds) - kSecondsFrom1904To1970));
    // Floor keeps the time of day from going negative: one second before 1970 is the previous day
    // at 23:59:59.
    const chrono::sys_days day = chrono::floor<chrono::days>(moment);
    const chrono::year_month_day date(day);
    const chrono::hh_mm_ss time(moment - day);
    const chrono::sys_days newYear(date.year() / chrono::January / 1);
    const int year = static_cast<int>(date.year());

    *outDate = {};
    outDate->era = year < 1 ? -1 : 0;
    outDate->year = year < 1 ? 1 - year : year;
    outDate->month = static_cast<unsigned>(date.month());
    outDate->day = static_cast<unsigned>(date.day());
    outDate->hour = time.hours().count();
    outDate->minute = time.minutes().count();
    outDate->second = time.seconds().count();
    outDate->dayOfWeek = chrono::weekday(day).c_encoding() + 1;
    outDate->dayOfYear = (day - newYear).count() + 1;
    // Weeks begin on Sunday, and week 1 holds January 1. In 2022 that was a Saturday, so January 2
    // gives (1 + 6) / 7 + 1 = 2.
    outDate->weekOfYear = (outDate->dayOfYear - 1 + chrono::weekday(newYear).c_encoding()) / kDaysPerWeek + 1;
    outDate->pm = outDate->hour >= kHoursPerHalfDay;
}
PX_CATCH()

void LongDateToSeconds(const LongDateRec* inDate, LongDateTime* outSeconds)
try {
    if (inDate == nullptr)
        return;
    // Fields out of range carry over, as they are added as distances: January 32 is February 1.
    // The marker and the weekday are not read.
    const chrono::sys_seconds moment = chrono::sys_days(MonthOf(*inDate) / 1) + chrono::days(inDate->day - 1)
        + chrono::hours(inDate->hour) + chrono::minutes(inDate->minute) + chrono::seconds(inDate->second);
    StoreIfWanted(outSeconds, moment.time_since_epoch().count() + kSecondsFrom1904To1970);
}
PX_CATCH()

OSStatus UCConvertUTCDateTimeToKyAbsoluteTime(const UTCDateTime* inDate, double* outTime)
try {
    if (inDate == nullptr || outTime == nullptr)
        return paramErr;
    const SInt64 seconds = SInt64(inDate->highSeconds) << UINT32_WIDTH | inDate->lowSeconds;
    *outTime = static_cast<double>(seconds - kSecondsFrom1904To2001) + inDate->fraction / kFractionsPerSecond;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UCConvertLongDateTimeToKyAbsoluteTime(LongDateTime inLocalSeconds, double* outTime)
try {
    if (outTime == nullptr)
        return paramErr;
    // In floating point, so that no date of the whole 64-bit range overflows on its way to 2001.
    const double local = static_cast<double>(inLocalSeconds) - static_cast<double>(kSecondsFrom1904To2001);
    const auto zone = Adopted(KyTimeZoneCopySystem());
    // The zone is asked by absolute time, so the local time serves for a first guess. If +1 hour
    // turns to +2 at 01:00 UTC, local 01:30 first finds +2 and estimates 23:30, where +1 holds, so
    // the result is 00:30.
    const double estimate = local - KyTimeZoneGetSecondsFromGMT(zone, local);
    *outTime = local - KyTimeZoneGetSecondsFromGMT(zone, estimate);
    return noErr;
}
PX_CATCH(memFullErr)

ToggleResults ToggleDate(
    LongDateTime* ioSeconds, LongDateField inField, SInt8 inDelta, SInt16 inCharacter, const TogglePB* inParameters)
try {
    if (ioSeconds == nullptr || inParameters == nullptr)
        return toggleUnknown;
    LongDateRec date;
    LongSecondsToDate(ioSeconds, &date);
    if (const ToggleResults result = ChangeField(date, inField, inDelta, inCharacter, *inParameters);
        result != toggleOK)
        return result;
    // 12 with pm 0 gives hour 0, 12 with pm 1 gives 12, and 3 with pm 1 gives 15.
    date.hour = date.hour % kHoursPerHalfDay + date.pm * kHoursPerHalfDay;
    // January 31 stepped to February stops at its last day; without this the conversion would
    // carry it into March.
    date.day = std::min<int>(date.day, DaysInMonth(date));

    LongDateTime seconds = 0;
    LongDateToSeconds(&date, &seconds);
    if ((inParameters->togFlags & smallDateMask) != 0 && !std::in_range<UInt32>(seconds))
        return toggleOutOfRange;
    *ioSeconds = seconds;
    return toggleOK;
}
PX_CATCH(ToggleResults {})
