// Dates, time zones, locales and date formatters. A NULL time zone is universal time.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const struct OpaqueKyTimeZone* KyTimeZoneRef;
typedef struct OpaqueKyDateFormatter* KyDateFormatterRef;

#define kKyAbsoluteTimeIntervalSince1970 978307200.0

typedef struct KyGregorianDate {
    SInt32 year;
    SInt8 month;
    SInt8 day;
    SInt8 hour;
    SInt8 minute;
    double second;
} KyGregorianDate;
typedef struct KyGregorianUnits {
    SInt32 years;
    SInt32 months;
    SInt32 days;
    SInt32 hours;
    SInt32 minutes;
    double seconds;
} KyGregorianUnits;
enum PX_TYPED(KyOptionFlags) {
    kKyGregorianUnitsYears = 0x01,
    kKyGregorianUnitsMonths = 0x02,
    kKyGregorianUnitsDays = 0x04,
    kKyGregorianUnitsHours = 0x08,
    kKyGregorianUnitsMinutes = 0x10,
    kKyGregorianUnitsSeconds = 0x20,
    kKyGregorianAllUnits = 0x3F,
};

/// The present time. It runs with the kernel clock, real or simulated, and never steps back.
PLEXA_EXPORT KyAbsoluteTime KyAbsoluteTimeGetCurrent(void);
/// Convert between a time and its calendar fields.
PLEXA_EXPORT KyGregorianDate KyAbsoluteTimeGetGregorianDate(KyAbsoluteTime inTime, KyTimeZoneRef inZone);
PLEXA_EXPORT KyAbsoluteTime KyGregorianDateGetAbsoluteTime(KyGregorianDate inDate, KyTimeZoneRef inZone);
/// inLater minus inEarlier, spread over the units asked for, largest first.
PLEXA_EXPORT KyGregorianUnits KyAbsoluteTimeGetDifferenceAsGregorianUnits(
    KyAbsoluteTime inLater, KyAbsoluteTime inEarlier, KyTimeZoneRef inZone, KyOptionFlags inUnits);

PLEXA_EXPORT KyTypeID KyDateGetTypeID(void);
/// A time as an object, and back.
PLEXA_EXPORT KyDateRef KyDateCreate(KyAllocatorRef inAllocator, KyAbsoluteTime inTime);
PLEXA_EXPORT KyAbsoluteTime KyDateGetAbsoluteTime(KyDateRef inDate);

/// The user's time zone.
PLEXA_EXPORT KyTimeZoneRef KyTimeZoneCopySystem(void);
/// How far the zone is ahead of universal time at a moment.
PLEXA_EXPORT KyTimeInterval KyTimeZoneGetSecondsFromGMT(KyTimeZoneRef inZone, KyAbsoluteTime inTime);

/// The user's locale, and one for an identifier such as "en_GB".
PLEXA_EXPORT KyLocaleRef KyLocaleCopyCurrent(void);
PLEXA_EXPORT KyLocaleRef KyLocaleCreate(KyAllocatorRef inAllocator, KyStringRef inIdentifier);
PLEXA_EXPORT KyStringRef KyLocaleGetIdentifier(KyLocaleRef inLocale);
/// The canonical form of a locale identifier: language and region joined by an underscore, keywords after an at
/// sign ("zh-tw@collation=stroke" gives "zh_TW@collation=stroke"). The caller releases it; null when it is not one.
PLEXA_EXPORT KyStringRef KyLocaleCreateCanonicalLocaleIdentifierFromString(
    KyAllocatorRef inAllocator, KyStringRef inLocaleIdentifier);
/// The locale identifier of a script system's language code, which names the language alone whatever the region
/// code; the caller releases it. NULL for a language code that names no language it knows.
PLEXA_EXPORT KyStringRef KyLocaleCreateCanonicalLocaleIdentifierFromScriptManagerCodes(
    KyAllocatorRef inAllocator, LangCode inLanguage, RegionCode inRegion);
/// The user's languages, best first: the preference "OrvelLanguages", else those of the environment.
PLEXA_EXPORT KyArrayRef KyLocaleCopyPreferredLanguages(void);
/// The name of a language or locale identifier in the locale's own language; NULL when it has none.
PLEXA_EXPORT KyStringRef KyLocaleCopyLanguageDisplayName(KyLocaleRef inDisplayLocale, KyStringRef inLanguage);

typedef KyIndex KyDateFormatterStyle;
enum PX_TYPED(KyDateFormatterStyle) {
    kKyDateFormatterNoStyle = 0,
    kKyDateFormatterShortStyle,
    kKyDateFormatterMediumStyle,
    kKyDateFormatterLongStyle,
    kKyDateFormatterFullStyle,
};
/// A formatter for the user's time zone; NULL for an unknown style.
PLEXA_EXPORT KyDateFormatterRef KyDateFormatterCreate(KyAllocatorRef inAllocator, KyLocaleRef inLocale,
    KyDateFormatterStyle inDateStyle, KyDateFormatterStyle inTimeStyle);
/// A time as text.
PLEXA_EXPORT KyStringRef KyDateFormatterCreateStringWithAbsoluteTime(
    KyAllocatorRef inAllocator, KyDateFormatterRef inFormatter, KyAbsoluteTime inTime);

PX_END_C
