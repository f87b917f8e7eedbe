// Number formatters: a number in a locale's digits, grouping and decimal separator.

#include "Kybase/Strings.h"

#include <Platform/KyDate.h>
#include <Platform/KyNumberFormatter.h>

#include <unicode/numfmt.h>

#include <memory>
#include <optional>

using namespace Kybase;

struct OpaqueKyNumberFormatter : KyRuntimeBase {
    static constexpr const char* kName = "KyNumberFormatter";

    std::unique_ptr<icu::NumberFormat> fFormat;
};

namespace {

/// The value of a number of any type, as ICU takes it: whole numbers stay whole. None for an unknown type.
std::optional<icu::Formattable> ValueOf(KyNumberType inType, const void* inValue)
{
    const auto number = Adopted(KyNumberCreate(nullptr, inType, inValue));
    if (number == nullptr)
        return std::nullopt;
    if (KyNumberIsFloatType(number)) {
        double value = 0;
        KyNumberGetValue(number, kKyNumberFloat64Type, &value);
        return icu::Formattable(value);
    }
    SInt64 value = 0;
    KyNumberGetValue(number, kKyNumberSInt64Type, &value);
    return icu::Formattable(static_cast<int64_t>(value));
}

}

KyNumberFormatterRef KyNumberFormatterCreate(KyAllocatorRef, KyLocaleRef inLocale, KyNumberFormatterStyle inStyle)
{
    if (inLocale == nullptr || inStyle != kKyNumberFormatterDecimalStyle)
        return nullptr;
    const icu::Locale locale(ToUTF8(KyLocaleGetIdentifier(inLocale)).c_str());
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, error));
    if (U_FAILURE(error) || format == nullptr)
        return nullptr;
    auto* formatter = New<OpaqueKyNumberFormatter>();
    formatter->fFormat = std::move(format);
    return formatter;
}

KyStringRef KyNumberFormatterCreateStringWithValue(
    KyAllocatorRef, KyNumberFormatterRef inFormatter, KyNumberType inType, const void* inValue)
{
    if (inFormatter == nullptr || inValue == nullptr)
        return nullptr;
    const auto value = ValueOf(inType, inValue);
    if (!value)
        return nullptr;
    icu::UnicodeString text;
    UErrorCode error = U_ZERO_ERROR;
    inFormatter->fFormat->format(*value, text, error);
    if (U_FAILURE(error))
        return nullptr;
    return MakeString(std::u16string(text.getBuffer(), text.length())).Leak();
}
