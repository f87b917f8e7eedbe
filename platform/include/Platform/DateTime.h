// The calendar clock and its dates. Seconds count from the start of 1904, in local time.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef SInt64 LongDateTime;

/// Seconds since the start of 1904 in universal time.
typedef struct UTCDateTime {
    UInt16 highSeconds;
    UInt32 lowSeconds;
    UInt16 fraction;
} UTCDateTime;

typedef struct DateTimeRec {
    SInt16 year, month, day, hour, minute, second;
    SInt16 dayOfWeek; ///< 1 is Sunday.
} DateTimeRec;

typedef struct LongDateRec {
    SInt16 era; ///< 0, or -1 before the year 1.
    SInt16 year, month, day;
    SInt16 hour; ///< Always 0 to 23.
    SInt16 minute, second, dayOfWeek, dayOfYear, weekOfYear, pm, res1, res2, res3;
} LongDateRec;

/// Read the clock.
PLEXA_EXPORT void GetDateTime(UInt32* outSeconds);
PLEXA_EXPORT OSErr ReadDateTime(UInt32* outSeconds);

/// Set the clock for this process; the host's clock stays as it is.
PLEXA_EXPORT OSErr SetDateTime(UInt32 inSeconds);

/// The same clock in signed 64-bit seconds, which go on past 2040 where the 32-bit count wraps.
PLEXA_EXPORT void GetLongDateTime(LongDateTime* outSeconds);
PLEXA_EXPORT OSErr SetLongDateTime(LongDateTime inSeconds);
PLEXA_EXPORT void SetTime(const DateTimeRec* inDate);

PLEXA_EXPORT void LongSecondsToDate(const LongDateTime* inSeconds, LongDateRec* outDate);

/// Reads the fields from era to second; one that is out of its range carries into the next.
PLEXA_EXPORT void LongDateToSeconds(const LongDateRec* inDate, LongDateTime* outSeconds);

/// The same moment in seconds since 2001.
PLEXA_EXPORT OSStatus UCConvertUTCDateTimeToKyAbsoluteTime(const UTCDateTime* inDate, double* outTime);
/// The same for a local date and time, through the user's time zone at that moment.
PLEXA_EXPORT OSStatus UCConvertLongDateTimeToKyAbsoluteTime(LongDateTime inLocalSeconds, double* outTime);

typedef SInt8 LongDateField;
enum PX_TYPED(LongDateField) {
    eraField = 0,
    yearField,
    monthField,
    dayField,
    hourField,
    minuteField,
    secondField,
    dayOfWeekField,
    dayOfYearField,
    weekOfYearField,
    pmField
};

enum PX_TYPED(UInt32) {
    dateStdMask = 0x7E,              ///< The fields from year to second.
    togDelta12HourMask = 0x10000000, ///< Stepping the hour stays within the half of the day.
    togCharZCycleMask = 0x20000000,  ///< Typed 12-hour values run from 0 to 11.
    togChar12HourMask = 0x40000000,  ///< Typed hours are 12-hour values.
    smallDateMask = 0x80000000,      ///< The result must fit the 32-bit clock.
};

typedef struct TogglePB {
    UInt32 togFlags;
    char amChars[4]; ///< In upper case.
    char pmChars[4];
    UInt32 reserved[4];
} TogglePB;

typedef SInt16 ToggleResults;
enum PX_TYPED(ToggleResults) {
    toggleUndefined = 0,
    toggleOK = 1,
    toggleBadField = 2,
    toggleBadDelta = 3,
    toggleBadChar = 4,
    toggleUnknown = 5,
    toggleBadNum = 6,
    toggleOutOfRange = 7
};

/// Steps one field by inDelta, wrapping without a carry, or for a delta of 0 types a character into it: a digit
/// joins the field's last digit where that gives a good value, and else stands alone. The day is cut to the month's
/// length. Only toggleOK changes the seconds.
PLEXA_EXPORT ToggleResults ToggleDate(
    LongDateTime* ioSeconds, LongDateField inField, SInt8 inDelta, SInt16 inCharacter, const TogglePB* inParameters);

PX_END_C
