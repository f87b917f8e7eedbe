// ICU's collation, calendars, date and number formats, from their library, which is loaded the first time that one of
// them is asked for: a program that shows a window before it sorts by language or formats a date does not map it at
// start.
#pragma once

#include "Kybase/UnicodeLibrary.h"

#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/unum.h>

#include <string>

namespace Kybase::I18n {

// Each does what ICU's call of the same name does. Without the library the opening calls give null and set the
// status to U_MISSING_RESOURCE_ERROR, a comparison orders by code unit, a pattern is empty and the rest do nothing.
UCollator* ucol_open(const char* inLocale, UErrorCode* ioStatus);
void ucol_close(UCollator* inCollator);
void ucol_setAttribute(
    UCollator* inCollator, UColAttribute inAttribute, UColAttributeValue inValue, UErrorCode* ioStatus);
UCollationResult ucol_strcoll(const UCollator* inCollator, const UChar* inSource, int32_t inSourceLength,
    const UChar* inTarget, int32_t inTargetLength);
UDateFormat* udat_open(UDateFormatStyle inTimeStyle, UDateFormatStyle inDateStyle, const char* inLocale,
    const UChar* inTimeZone, int32_t inTimeZoneLength, const UChar* inPattern, int32_t inPatternLength,
    UErrorCode* ioStatus);
void udat_close(UDateFormat* inFormat);
int32_t udat_toPattern(
    const UDateFormat* inFormat, UBool inLocalized, UChar* outPattern, int32_t inCapacity, UErrorCode* ioStatus);
int32_t udat_format(const UDateFormat* inFormat, UDate inDate, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus);
UCalendar* ucal_open(
    const UChar* inZone, int32_t inZoneLength, const char* inLocale, UCalendarType inType, UErrorCode* ioStatus);
void ucal_close(UCalendar* inCalendar);
void ucal_setMillis(UCalendar* inCalendar, UDate inDate, UErrorCode* ioStatus);
int32_t ucal_get(const UCalendar* inCalendar, UCalendarDateFields inField, UErrorCode* ioStatus);
UNumberFormat* unum_open(UNumberFormatStyle inStyle, const UChar* inPattern, int32_t inPatternLength,
    const char* inLocale, UParseError* outError, UErrorCode* ioStatus);
void unum_close(UNumberFormat* inFormat);
int32_t unum_formatInt64(const UNumberFormat* inFormat, int64_t inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus);
int32_t unum_formatDouble(const UNumberFormat* inFormat, double inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus);

/// The text that a formatting call writes, given a buffer and its capacity; empty when the call fails.
template<typename Format>
std::u16string FormattedText(Format inFormat)
{
    constexpr size_t kLikelyLength = 64;
    return Unicode::Written(inFormat, kLikelyLength).value_or(u"");
}

}
