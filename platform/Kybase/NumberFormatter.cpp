// Number formatters: a number in a locale's digits, grouping and decimal separator.

#include "Kybase/I18nLibrary.h"
#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"

#include <Platform/KyDate.h>
#include <Platform/KyNumberFormatter.h>

#include <optional>
#include <variant>

using namespace Kybase;

// Formats numbers through an ICU format that is opened for one locale and closed with the
// formatter. A raw value and its type first pass through a temporary KyNumber in ValueOf, which
// sorts them into a 64-bit integer or a double, and that choice selects the ICU call that writes
// the text. A bad argument, an unknown type or an empty result gives null.
struct OpaqueKyNumberFormatter : KyRuntimeBase {
    static constexpr const char* kName = "KyNumberFormatter";

    Owned<UNumberFormat*, I18n::unum_close> fFormat;
};

namespace {

/// The value of a number of any type, as ICU takes it: whole numbers stay whole. None for an unknown type.
std::optional<std::variant<int64_t, double>> ValueOf(KyNumberType inType, const void* inValue)
{
    const auto number = Adopted(KyNumberCreate(nullptr, inType, inValue));
    if (number == nullptr)
        return std::nullopt;
    // Whole numbers avoid double, which holds them exactly only up to 2^53: 9007199254740993 would
    // be formatted as 9007199254740992.
    if (KyNumberIsFloatType(number)) {
        double value = 0;
        KyNumberGetValue(number, kKyNumberFloat64Type, &value);
        return value;
    }
    SInt64 value = 0;
    KyNumberGetValue(number, kKyNumberSInt64Type, &value);
    return static_cast<int64_t>(value);
}

}

KyNumberFormatterRef KyNumberFormatterCreate(KyAllocatorRef, KyLocaleRef inLocale, KyNumberFormatterStyle inStyle)
try {
    if (inLocale == nullptr || inStyle != kKyNumberFormatterDecimalStyle)
        return nullptr;
    UErrorCode error = U_ZERO_ERROR;
    // Owned before the status is looked at, so a format that was opened is closed on each way out
    // until it moves into the formatter.
    Owned<UNumberFormat*, I18n::unum_close> format(
        I18n::unum_open(UNUM_DECIMAL, nullptr, 0, ToUTF8(KyLocaleGetIdentifier(inLocale)).c_str(), nullptr, &error));
    if (U_FAILURE(error) || format == nullptr)
        return nullptr;
    auto* formatter = New<OpaqueKyNumberFormatter>();
    formatter->fFormat = std::move(format);
    return formatter;
}
PX_CATCH(nullptr)

KyStringRef KyNumberFormatterCreateStringWithValue(
    KyAllocatorRef, KyNumberFormatterRef inFormatter, KyNumberType inType, const void* inValue)
try {
    if (inFormatter == nullptr || inValue == nullptr)
        return nullptr;
    const auto value = ValueOf(inType, inValue);
    if (!value)
        return nullptr;
    const UNumberFormat* format = inFormatter->fFormat;
    // The variant's type picks the branch at compile time: int64_t goes to unum_formatInt64 and
    // double to unum_formatDouble. The status goes to FormattedText, and this function looks only
    // at the text that comes back.
    const std::u16string text = std::visit(
        [&](auto inNumber) {
            return I18n::FormattedText([&](UChar* outText, int32_t inCapacity, UErrorCode* ioStatus) {
                if constexpr (std::is_same_v<decltype(inNumber), double>)
                    return I18n::unum_formatDouble(format, inNumber, outText, inCapacity, nullptr, ioStatus);
                else
                    return I18n::unum_formatInt64(format, inNumber, outText, inCapacity, nullptr, ioStatus);
            });
        },
        *value);
    return text.empty() ? nullptr : MakeString(text).Leak();
}
PX_CATCH(nullptr)
