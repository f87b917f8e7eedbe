// Number formatters: a number as text in a locale's digits, grouping and decimal separator.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/KyNumber.h>

PX_BEGIN_C

typedef struct OpaqueKyNumberFormatter* KyNumberFormatterRef;

typedef KyIndex KyNumberFormatterStyle;
enum PX_TYPED(KyNumberFormatterStyle) {
    kKyNumberFormatterDecimalStyle = 1,
};

/// A formatter of numbers in the locale's digits and separators (1234 is "1.234" in "de_DE"); NULL for another
/// style or no locale. The caller releases it.
PLEXA_EXPORT KyNumberFormatterRef KyNumberFormatterCreate(
    KyAllocatorRef inAllocator, KyLocaleRef inLocale, KyNumberFormatterStyle inStyle);
/// A number of any Ky number type as text; the caller releases it. NULL for an unknown type.
PLEXA_EXPORT KyStringRef KyNumberFormatterCreateStringWithValue(
    KyAllocatorRef inAllocator, KyNumberFormatterRef inFormatter, KyNumberType inType, const void* inValue);

PX_END_C
