// Dates, the Gregorian calendar, time zones and date formatters.

#include "Kybase/I18nLibrary.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"

#include <Platform/KyDate.h>

#include <chrono>
#include <cmath>
#include <mutex>

using namespace Kybase;
namespace chrono = std::chrono;

namespace {

// Turns seconds counted from the start of 2001, GMT, into calendar dates and back, measures
// differences in calendar units, and formats times through ICU. Times are bounded by
// WithinCalendar before they reach the calendar or ICU, and offsets come from
// KyTimeZoneGetSecondsFromGMT, where a null zone means GMT. Steps of months go through a Gregorian
// date and back, so that they follow the lengths of months and the zone's clock changes, while
// days and smaller units are fixed numbers of seconds.
constexpr double kSecondsPerMinute = 60;
constexpr double kSecondsPerHour = 60 * kSecondsPerMinute;
constexpr double kSecondsPerDay = 24 * kSecondsPerHour;
constexpr double kMillisecondsPerSecond = 1000;
constexpr SInt32 kMonthsPerYear = 12;
// Some 28,000 years, which is within the calendar's range.
constexpr double kFurthestTime = 9e11;
constexpr chrono::sys_days kReferenceDay = chrono::year(2001) / chrono::January / 1;

KyAbsoluteTime WithinCalendar(KyAbsoluteTime inTime)
{
    // A NaN would pass through the clamp unchanged and has no defined conversion to a whole number
    // of days, so it becomes the reference time. Infinities end up at the limits.
    return std::isnan(inTime) ? 0 : std::clamp(inTime, -kFurthestTime, kFurthestTime);
}

UDate ToICU(KyAbsoluteTime inTime)
{
    return (WithinCalendar(inTime) + kKyAbsoluteTimeIntervalSince1970) * kMillisecondsPerSecond;
}

// Takes the whole units out of a number of seconds.
SInt32 TakeUnits(double& ioSeconds, double inUnit)
{
    // Truncation goes towards zero, so a negative span gives negative units and a negative rest:
    // -90 seconds hold -1 minute and leave -30. The clamp keeps the count within the result type,
    // and whatever exceeds it stays in the rest.
    const double count = std::clamp<double>(std::trunc(ioSeconds / inUnit), INT32_MIN, INT32_MAX);
    ioSeconds -= count * inUnit;
    return count;
}

// A day that the new month lacks becomes its last.
KyAbsoluteTime AddMonths(KyAbsoluteTime inTime, SInt32 inMonths, KyTimeZoneRef inZone)
{
    KyGregorianDate date = KyAbsoluteTimeGetGregorianDate(inTime, inZone);
    const auto month = chrono::year(date.year) / date.month + chrono::months(inMonths);
    date.year = static_cast<int>(month.year());
    date.month = static_cast<unsigned>(month.month());
    // One month after January 31 is February 28, or 29 in a leap year.
    date.day = std::min<unsigned>(date.day, static_cast<unsigned>((month / chrono::last).day()));
    return KyGregorianDateGetAbsoluteTime(date, inZone);
}

SInt32 WholeMonthsBetween(KyAbsoluteTime inFrom, KyAbsoluteTime inTo, KyTimeZoneRef inZone)
{
    const KyGregorianDate from = KyAbsoluteTimeGetGregorianDate(inFrom, inZone);
    const KyGregorianDate to = KyAbsoluteTimeGetGregorianDate(inTo, inZone);
    // This counts month boundaries and ignores the day and the time, so it can be one too many.
    // January 15 to March 10 gives 2, but two months on is March 15, past the end, so the answer
    // is 1. Backwards, the -2 reaches January 10, before the 15th, and becomes -1.
    const SInt32 months = (to.year - from.year) * kMonthsPerYear + to.month - from.month;
    const KyAbsoluteTime reached = AddMonths(inFrom, months, inZone);
    if (months > 0 && reached > inTo)
        return months - 1;
    return months < 0 && reached < inTo ? months + 1 : months;
}

}

struct OpaqueKyDate : KyRuntimeBase {
    static constexpr const char* kName = "KyDate";

    explicit OpaqueKyDate(KyAbsoluteTime inTime)
        : fTime(inTime)
    {
    }

    bool Equals(const OpaqueKyDate& inOther) const { return fTime == inOther.fTime; }
    // Equal doubles hash alike under std::hash, 0.0 and -0.0 included, which agrees with Equals.
    KyHashCode Hash() const { return std::hash<double>()(fTime); }

    /// Property lists store this form.
    std::string Describe() const
    {
        const KyGregorianDate date = KyAbsoluteTimeGetGregorianDate(fTime, nullptr);
        // Whole seconds are written with two digits and others with nine decimals: 5 gives 05, and
        // 5.25 gives 05.250000000. The null zone above makes the time GMT, as the final Z says.
        const KyStringRef format = date.second == std::floor(date.second) ? KYSTR("%04d-%02d-%02dT%02d:%02d:%02.0fZ")
                                                                          : KYSTR("%04d-%02d-%02dT%02d:%02d:%012.9fZ");
        return ToUTF8(Adopted(KyStringCreateWithFormat(
            nullptr, nullptr, format, date.year, date.month, date.day, date.hour, date.minute, date.second)));
    }

    const KyAbsoluteTime fTime;
};

// Takes over the calendar and closes it when destroyed. A null calendar is allowed, and its offset
// is then 0.
struct OpaqueKyTimeZone : KyRuntimeBase {
    static constexpr const char* kName = "KyTimeZone";

    explicit OpaqueKyTimeZone(UCalendar* inCalendar)
        : fCalendar(inCalendar)
    {
    }

    /// A calendar in the system's zone. It is set to each date that an offset is asked for, one date at a time.
    mutable std::mutex fMutex;
    const Owned<UCalendar*, I18n::ucal_close> fCalendar;
};

struct OpaqueKyDateFormatter : KyRuntimeBase {
    static constexpr const char* kName = "KyDateFormatter";

    /// Null when neither the date nor the time is shown.
    Owned<UDateFormat*, I18n::udat_close> fFormat;
};

KyGregorianDate KyAbsoluteTimeGetGregorianDate(KyAbsoluteTime inTime, KyTimeZoneRef inZone)
try {
    const double local = WithinCalendar(inTime) + KyTimeZoneGetSecondsFromGMT(inZone, inTime);
    // Rounding down, not towards zero, puts times before 2001 on the right day: -1 is day -1 with
    // 86399 seconds left, which is December 31, 2000, 23:59:59.
    const double days = std::floor(local / kSecondsPerDay);
    const chrono::year_month_day day = kReferenceDay + chrono::days(static_cast<SInt32>(days));

    // The field first holds all the seconds of the day. Hours and then minutes are taken out of
    // it, and the seconds with their fraction remain.
    KyGregorianDate date = { .year = static_cast<int>(day.year()), .second = local - days * kSecondsPerDay };
    date.month = static_cast<unsigned>(day.month());
    date.day = static_cast<unsigned>(day.day());
    date.hour = TakeUnits(date.second, kSecondsPerHour);
    date.minute = TakeUnits(date.second, kSecondsPerMinute);
    return date;
}
PX_CATCH(KyGregorianDate {})

KyAbsoluteTime KyGregorianDateGetAbsoluteTime(KyGregorianDate inDate, KyTimeZoneRef inZone)
try {
    // Months and days out of range carry over: month 14 of 2001 is February 2002, and January 32
    // is February 1.
    const auto month = chrono::year(inDate.year) / chrono::January + chrono::months(inDate.month - 1);
    const double days = (chrono::sys_days(month / 1) - kReferenceDay).count() + inDate.day - 1;
    const double local =
        days * kSecondsPerDay + inDate.hour * kSecondsPerHour + inDate.minute * kSecondsPerMinute + inDate.second;
    // The offset depends on the moment sought, so it is looked up twice, first as if the local
    // time were GMT. Take a zone that goes from one hour ahead to two at T. Local time T + 30
    // minutes first gets two hours, which gives the estimate T - 90 minutes. There the offset is
    // one hour, and the result is T - 30 minutes.
    const KyAbsoluteTime estimate = local - KyTimeZoneGetSecondsFromGMT(inZone, local);
    return local - KyTimeZoneGetSecondsFromGMT(inZone, estimate);
}
PX_CATCH(KyAbsoluteTime {})

KyGregorianUnits KyAbsoluteTimeGetDifferenceAsGregorianUnits(
    KyAbsoluteTime inLater, KyAbsoluteTime inEarlier, KyTimeZoneRef inZone, KyOptionFlags inUnits)
try {
    KyGregorianUnits units = {};
    const SInt32 months = WholeMonthsBetween(inEarlier, inLater, inZone);
    if (inUnits & kKyGregorianUnitsYears)
        units.years = months / kMonthsPerYear;
    // Years that were not asked for stay in the months: 14 months are 1 year and 2 months, or 14
    // months when only months are wanted.
    if (inUnits & kKyGregorianUnitsMonths)
        units.months = months - units.years * kMonthsPerYear;

    const SInt32 counted = units.years * kMonthsPerYear + units.months;
    // The start is moved by the months already reported, and only the remainder is split further.
    // An unmoved start skips the calendar, because a local time in an hour that the clocks repeat
    // stands for two moments and may come back as the other one.
    double rest =
        WithinCalendar(inLater) - (counted != 0 ? AddMonths(inEarlier, counted, inZone) : WithinCalendar(inEarlier));
    // Larger units must be taken first. A unit that was not asked for stays in the rest and falls
    // to the next smaller one: 90000 seconds are 1 day and 1 hour, or 25 hours without days.
    if (inUnits & kKyGregorianUnitsDays)
        units.days = TakeUnits(rest, kSecondsPerDay);
    if (inUnits & kKyGregorianUnitsHours)
        units.hours = TakeUnits(rest, kSecondsPerHour);
    if (inUnits & kKyGregorianUnitsMinutes)
        units.minutes = TakeUnits(rest, kSecondsPerMinute);
    if (inUnits & kKyGregorianUnitsSeconds)
        units.seconds = rest;
    return units;
}
PX_CATCH(KyGregorianUnits {})

KyTypeID KyDateGetTypeID()
try {
    return TypeIDOf<OpaqueKyDate>();
}
PX_CATCH(KyTypeID {})

KyDateRef KyDateCreate(KyAllocatorRef, KyAbsoluteTime inTime)
try {
    return New<OpaqueKyDate>(inTime);
}
PX_CATCH(nullptr)

KyAbsoluteTime KyDateGetAbsoluteTime(KyDateRef inDate)
{
    // A null date reads as the reference time itself.
    return inDate != nullptr ? inDate->fTime : 0;
}

KyTimeZoneRef KyTimeZoneCopySystem()
try {
    UErrorCode error = U_ZERO_ERROR;
    // A null zone name makes ICU use the default time zone.
    return New<OpaqueKyTimeZone>(I18n::ucal_open(nullptr, -1, nullptr, UCAL_GREGORIAN, &error));
}
PX_CATCH(nullptr)

KyTimeInterval KyTimeZoneGetSecondsFromGMT(KyTimeZoneRef inZone, KyAbsoluteTime inTime)
try {
    if (inZone == nullptr || inZone->fCalendar == nullptr)
        return 0;
    // The lock covers setting the calendar and both reads, since another thread's time in between
    // would give the offset of the wrong moment.
    const std::lock_guard lock(inZone->fMutex);
    UErrorCode error = U_ZERO_ERROR;
    I18n::ucal_setMillis(inZone->fCalendar, ToICU(inTime), &error);
    const int32_t standard = I18n::ucal_get(inZone->fCalendar, UCAL_ZONE_OFFSET, &error);
    const int32_t summer = I18n::ucal_get(inZone->fCalendar, UCAL_DST_OFFSET, &error);
    // ICU calls do nothing once the status has failed, so one check at the end covers all three.
    return U_SUCCESS(error) ? (standard + summer) / kMillisecondsPerSecond : 0;
}
PX_CATCH(KyTimeInterval {})

KyDateFormatterRef KyDateFormatterCreate(
    KyAllocatorRef, KyLocaleRef inLocale, KyDateFormatterStyle inDateStyle, KyDateFormatterStyle inTimeStyle)
try {
    // Indexed by the formatter style, so the order has to follow the values of
    // KyDateFormatterStyle.
    constexpr UDateFormatStyle kStyles[] = { UDAT_NONE, UDAT_SHORT, UDAT_MEDIUM, UDAT_LONG, UDAT_FULL };
    // As a size_t, a negative style is a huge number, so one comparison refuses both ends.
    if (static_cast<size_t>(inDateStyle) >= std::size(kStyles)
        || static_cast<size_t>(inTimeStyle) >= std::size(kStyles))
        return nullptr;
    auto* formatter = New<OpaqueKyDateFormatter>();
    if (inDateStyle != kKyDateFormatterNoStyle || inTimeStyle != kKyDateFormatterNoStyle) {
        UErrorCode error = U_ZERO_ERROR;
        // ICU takes the time style before the date style, the reverse of this function's
        // parameters.
        formatter->fFormat.Reset(I18n::udat_open(kStyles[inTimeStyle], kStyles[inDateStyle],
            ToUTF8(KyLocaleGetIdentifier(inLocale)).c_str(), nullptr, -1, nullptr, -1, &error));
    }
    return formatter;
}
PX_CATCH(nullptr)

KyStringRef KyDateFormatterCreateStringWithAbsoluteTime(
    KyAllocatorRef, KyDateFormatterRef inFormatter, KyAbsoluteTime inTime)
try {
    if (inFormatter == nullptr)
        return nullptr;
    std::u16string text;
    // Without a format the result is an empty string, while a null formatter gives null.
    if (const UDateFormat* format = inFormatter->fFormat) {
        text = I18n::FormattedText([&](UChar* outText, int32_t inCapacity, UErrorCode* ioStatus) {
            return I18n::udat_format(format, ToICU(inTime), outText, inCapacity, nullptr, ioStatus);
        });
    }
    // The caller receives the reference and has to release the string.
    return MakeString(text).Leak();
}
PX_CATCH(nullptr)
