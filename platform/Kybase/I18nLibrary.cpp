// Loading ICU's internationalisation library when it is first needed, and calling into it.

#include "Kybase/I18nLibrary.h"

#include "Kybase/UnicodeLibrary.h"

#include <dlfcn.h>

#include <string>
#include <string_view>

namespace Kybase::I18n {

namespace {

constexpr const char* kLibraryName = "libicui18n.so." U_ICU_VERSION_SHORT;

void* Load()
{
    // The common library is loaded first, by its own loader, which makes the default locale that a collator reads.
    Unicode::uloc_getDefault();
    return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

void* Library()
{
    static void* const sLibrary = Load();
    return sLibrary;
}

/// A call of the library by its name.
template<typename Function>
Function* Find(const char* inName)
{
    void* const library = Library();
    return library != nullptr ? reinterpret_cast<Function*>(Unicode::FindCall(library, inName)) : nullptr;
}

// Looked up once each, by the name of the call that it stands for.
#define PX_I18N_CALL(inCall) static auto* const sCall = Find<decltype(::inCall)>(#inCall)

template<typename Result>
Result* Missing(UErrorCode* ioStatus)
{
    if (ioStatus != nullptr && U_SUCCESS(*ioStatus))
        *ioStatus = U_MISSING_RESOURCE_ERROR;
    return nullptr;
}

}

UCollator* ucol_open(const char* inLocale, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucol_open);
    return sCall != nullptr ? sCall(inLocale, ioStatus) : Missing<UCollator>(ioStatus);
}

void ucol_close(UCollator* inCollator)
{
    PX_I18N_CALL(ucol_close);
    if (sCall != nullptr)
        sCall(inCollator);
}

void ucol_setAttribute(
    UCollator* inCollator, UColAttribute inAttribute, UColAttributeValue inValue, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucol_setAttribute);
    if (sCall != nullptr)
        sCall(inCollator, inAttribute, inValue, ioStatus);
}

UCollationResult ucol_strcoll(const UCollator* inCollator, const UChar* inSource, int32_t inSourceLength,
    const UChar* inTarget, int32_t inTargetLength)
{
    PX_I18N_CALL(ucol_strcoll);
    if (sCall != nullptr)
        return sCall(inCollator, inSource, inSourceLength, inTarget, inTargetLength);
    const std::u16string_view source(
        inSource, inSourceLength < 0 ? std::char_traits<UChar>::length(inSource) : inSourceLength);
    const std::u16string_view target(
        inTarget, inTargetLength < 0 ? std::char_traits<UChar>::length(inTarget) : inTargetLength);
    return source < target ? UCOL_LESS : target < source ? UCOL_GREATER : UCOL_EQUAL;
}

UDateFormat* udat_open(UDateFormatStyle inTimeStyle, UDateFormatStyle inDateStyle, const char* inLocale,
    const UChar* inTimeZone, int32_t inTimeZoneLength, const UChar* inPattern, int32_t inPatternLength,
    UErrorCode* ioStatus)
{
    PX_I18N_CALL(udat_open);
    return sCall != nullptr
        ? sCall(inTimeStyle, inDateStyle, inLocale, inTimeZone, inTimeZoneLength, inPattern, inPatternLength, ioStatus)
        : Missing<UDateFormat>(ioStatus);
}

void udat_close(UDateFormat* inFormat)
{
    PX_I18N_CALL(udat_close);
    if (sCall != nullptr)
        sCall(inFormat);
}

int32_t udat_toPattern(
    const UDateFormat* inFormat, UBool inLocalized, UChar* outPattern, int32_t inCapacity, UErrorCode* ioStatus)
{
    PX_I18N_CALL(udat_toPattern);
    if (sCall != nullptr)
        return sCall(inFormat, inLocalized, outPattern, inCapacity, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

int32_t udat_format(const UDateFormat* inFormat, UDate inDate, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(udat_format);
    if (sCall != nullptr)
        return sCall(inFormat, inDate, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

UCalendar* ucal_open(
    const UChar* inZone, int32_t inZoneLength, const char* inLocale, UCalendarType inType, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_open);
    return sCall != nullptr ? sCall(inZone, inZoneLength, inLocale, inType, ioStatus) : Missing<UCalendar>(ioStatus);
}

void ucal_close(UCalendar* inCalendar)
{
    PX_I18N_CALL(ucal_close);
    if (sCall != nullptr)
        sCall(inCalendar);
}

void ucal_setMillis(UCalendar* inCalendar, UDate inDate, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_setMillis);
    if (sCall != nullptr)
        sCall(inCalendar, inDate, ioStatus);
    else
        Missing<void>(ioStatus);
}

int32_t ucal_get(const UCalendar* inCalendar, UCalendarDateFields inField, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_get);
    if (sCall != nullptr)
        return sCall(inCalendar, inField, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

UNumberFormat* unum_open(UNumberFormatStyle inStyle, const UChar* inPattern, int32_t inPatternLength,
    const char* inLocale, UParseError* outError, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_open);
    return sCall != nullptr ? sCall(inStyle, inPattern, inPatternLength, inLocale, outError, ioStatus)
                            : Missing<UNumberFormat>(ioStatus);
}

void unum_close(UNumberFormat* inFormat)
{
    PX_I18N_CALL(unum_close);
    if (sCall != nullptr)
        sCall(inFormat);
}

int32_t unum_formatInt64(const UNumberFormat* inFormat, int64_t inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_formatInt64);
    if (sCall != nullptr)
        return sCall(inFormat, inNumber, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

int32_t unum_formatDouble(const UNumberFormat* inFormat, double inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_formatDouble);
    if (sCall != nullptr)
        return sCall(inFormat, inNumber, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

}
