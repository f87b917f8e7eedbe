// Loading ICU's internationalisation library when it is first needed, and calling into it.

#include "Kybase/I18nLibrary.h"

#include "Kybase/Strings.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/Ref.h"

#include <Platform/KyDate.h>
#include <Platform/Memory.h>

#include <atomic>
#include <new>
#include <string>
#include <string_view>

namespace Kybase::I18n {

namespace {

constexpr const char* kLibraryName = "libicui18n.so." U_ICU_VERSION_SHORT;

// The library makes its root collation, the cache of the collations of the locales and each locale's own at their
// first use, and keeps a failure that memory ran short for as the answer for good: the root's and that of the current
// locale, which comparisons collate by, are made apart as soon as the library is loaded.
bool MakeCollations(void* inLibrary)
{
    const auto open = reinterpret_cast<decltype(&::ucol_open)>(Unicode::FindCall(inLibrary, "ucol_open"));
    const auto close = reinterpret_cast<decltype(&::ucol_close)>(Unicode::FindCall(inLibrary, "ucol_close"));
    if (open == nullptr || close == nullptr)
        return true;
    const std::string current = ToUTF8(KyLocaleGetIdentifier(Adopted(KyLocaleCopyCurrent())));
    if (current.empty())
        return false;
    return MadeApart([&] {
        for (const char* locale : { "", current.c_str() }) {
            UErrorCode status = U_ZERO_ERROR;
            if (UCollator* const collator = open(locale, &status))
                close(collator);
        }
        return true;
    });
}

constinit Unicode::LazyLibrary sLibrary { kLibraryName, MakeCollations };

template<typename Result>
Result* Missing(UErrorCode* ioStatus, UErrorCode inWhy = U_MISSING_RESOURCE_ERROR)
{
    if (ioStatus != nullptr && U_SUCCESS(*ioStatus))
        *ioStatus = inWhy;
    return nullptr;
}

/// A call of the library by its name, kept once found; null when the library or the call is missing, or, with the
/// status set to say so, when memory is too short to load the library now, which a later call tries again.
template<typename Function>
Function* Find(std::atomic<Function*>& ioCall, const char* inName, UErrorCode* ioStatus)
{
    if (Function* const call = ioCall.load(std::memory_order_acquire))
        return call;
    void* library = nullptr;
    try {
        // The common library is loaded first, by its own loader, which makes the default locale that a collator
        // reads.
        Unicode::uloc_getDefault();
        library = sLibrary.Get();
    } catch (const std::bad_alloc&) {
        NoteMemoryShortage();
        return Missing<Function>(ioStatus, U_MEMORY_ALLOCATION_ERROR);
    }
    auto* const call = library != nullptr ? reinterpret_cast<Function*>(Unicode::FindCall(library, inName)) : nullptr;
    if (call != nullptr)
        ioCall.store(call, std::memory_order_release);
    return call;
}

// Looked up by the name of the call that it stands for, until it is found.
#define PX_I18N_CALL(inCall, inStatus)                                                                                 \
    static constinit std::atomic<decltype(::inCall)*> sAddress { nullptr };                                            \
    auto* const call = Find(sAddress, #inCall, inStatus)

}

UCollator* ucol_open(const char* inLocale, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucol_open, ioStatus);
    return call != nullptr ? call(inLocale, ioStatus) : Missing<UCollator>(ioStatus);
}

void ucol_close(UCollator* inCollator)
{
    PX_I18N_CALL(ucol_close, nullptr);
    if (call != nullptr)
        call(inCollator);
}

void ucol_setAttribute(
    UCollator* inCollator, UColAttribute inAttribute, UColAttributeValue inValue, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucol_setAttribute, ioStatus);
    if (call != nullptr)
        call(inCollator, inAttribute, inValue, ioStatus);
}

UCollationResult ucol_strcoll(const UCollator* inCollator, const UChar* inSource, int32_t inSourceLength,
    const UChar* inTarget, int32_t inTargetLength)
{
    PX_I18N_CALL(ucol_strcoll, nullptr);
    if (call != nullptr)
        return call(inCollator, inSource, inSourceLength, inTarget, inTargetLength);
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
    PX_I18N_CALL(udat_open, ioStatus);
    return call != nullptr
        ? call(inTimeStyle, inDateStyle, inLocale, inTimeZone, inTimeZoneLength, inPattern, inPatternLength, ioStatus)
        : Missing<UDateFormat>(ioStatus);
}

void udat_close(UDateFormat* inFormat)
{
    PX_I18N_CALL(udat_close, nullptr);
    if (call != nullptr)
        call(inFormat);
}

int32_t udat_toPattern(
    const UDateFormat* inFormat, UBool inLocalized, UChar* outPattern, int32_t inCapacity, UErrorCode* ioStatus)
{
    PX_I18N_CALL(udat_toPattern, ioStatus);
    if (call != nullptr)
        return call(inFormat, inLocalized, outPattern, inCapacity, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

int32_t udat_format(const UDateFormat* inFormat, UDate inDate, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(udat_format, ioStatus);
    if (call != nullptr)
        return call(inFormat, inDate, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

UCalendar* ucal_open(
    const UChar* inZone, int32_t inZoneLength, const char* inLocale, UCalendarType inType, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_open, ioStatus);
    return call != nullptr ? call(inZone, inZoneLength, inLocale, inType, ioStatus) : Missing<UCalendar>(ioStatus);
}

void ucal_close(UCalendar* inCalendar)
{
    PX_I18N_CALL(ucal_close, nullptr);
    if (call != nullptr)
        call(inCalendar);
}

void ucal_setMillis(UCalendar* inCalendar, UDate inDate, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_setMillis, ioStatus);
    if (call != nullptr)
        call(inCalendar, inDate, ioStatus);
    else
        Missing<void>(ioStatus);
}

int32_t ucal_get(const UCalendar* inCalendar, UCalendarDateFields inField, UErrorCode* ioStatus)
{
    PX_I18N_CALL(ucal_get, ioStatus);
    if (call != nullptr)
        return call(inCalendar, inField, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

UNumberFormat* unum_open(UNumberFormatStyle inStyle, const UChar* inPattern, int32_t inPatternLength,
    const char* inLocale, UParseError* outError, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_open, ioStatus);
    return call != nullptr ? call(inStyle, inPattern, inPatternLength, inLocale, outError, ioStatus)
                           : Missing<UNumberFormat>(ioStatus);
}

void unum_close(UNumberFormat* inFormat)
{
    PX_I18N_CALL(unum_close, nullptr);
    if (call != nullptr)
        call(inFormat);
}

int32_t unum_formatInt64(const UNumberFormat* inFormat, int64_t inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_formatInt64, ioStatus);
    if (call != nullptr)
        return call(inFormat, inNumber, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

int32_t unum_formatDouble(const UNumberFormat* inFormat, double inNumber, UChar* outText, int32_t inCapacity,
    UFieldPosition* ioPosition, UErrorCode* ioStatus)
{
    PX_I18N_CALL(unum_formatDouble, ioStatus);
    if (call != nullptr)
        return call(inFormat, inNumber, outText, inCapacity, ioPosition, ioStatus);
    Missing<void>(ioStatus);
    return 0;
}

}
