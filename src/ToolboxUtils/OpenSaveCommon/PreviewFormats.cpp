// The short texts for sizes and dates.

#include "ToolboxUtils/OpenSaveCommon/PreviewFormats.h"

#include "Support/KyValues.h"
#include "ToolboxUtils/Data/InternationalSupport.h"

#include <cmath>

namespace {

constexpr SInt64 kKilobyte = 1024;
constexpr SInt64 kMegabyte = kKilobyte * kKilobyte;
constexpr double kSecondsPerDay = 86400;

/// A unit of two to the power of twice `halfShift` bytes.
struct SizeUnit {
    int halfShift;
    const char* key;
};

constexpr SizeUnit kLargeUnits[] = { { 20, "TB" }, { 15, "GB" }, { 10, "MB" } };

Ref<KyStringRef> FormatBytes(SInt64 inBytes)
{
    if (inBytes <= 0)
        return Retained(ToolboxString(KYSTR("ZeroKB")));
    if (inBytes < kMegabyte)
        return FormatString(
            KYSTR("%d%@"), static_cast<int>((inBytes + kKilobyte - 1) / kKilobyte), ToolboxString(KYSTR("KB")));

    const SizeUnit& unit = *std::ranges::find_if(
        kLargeUnits, [&](const SizeUnit& inUnit) { return inBytes >> 2 * inUnit.halfShift != 0; });
    const SInt64 half = SInt64 { 1 } << unit.halfShift;
    const auto whole = static_cast<int>(inBytes / half / half);
    const auto tenths = static_cast<int>(inBytes / half % half * 10 / half);
    const KyStringRef unitText = ToolboxString(MakeString(unit.key));
    if (tenths == 0)
        return FormatString(KYSTR("%d%@"), whole, unitText);
    return FormatString(KYSTR("%d%@%d%@"), whole, ToolboxString(KYSTR("DecimalPoint")), tenths, unitText);
}

}

void CopyFormatBytes(SInt64 inValue, KyStringRef* outString)
{
    *outString = KyStringCreateMutableCopy(nullptr, 0, FormatBytes(inValue));
}

KyStringRef CreateFormattedDateTimeAttribute(KyAbsoluteTime inTime)
{
    const KyAbsoluteTime now = KyAbsoluteTimeGetCurrent();
    const KyAbsoluteTime today = now - std::fmod(now, kSecondsPerDay);
    const bool isRecent = inTime >= today - kSecondsPerDay;

    const auto formatter = Adopted(KyDateFormatterCreate(nullptr, Adopted(KyLocaleCopyCurrent()),
        isRecent ? kKyDateFormatterNoStyle : kKyDateFormatterShortStyle, kKyDateFormatterShortStyle));
    auto formatted = Adopted(
        formatter != nullptr ? KyDateFormatterCreateStringWithAbsoluteTime(nullptr, formatter, inTime) : nullptr);
    if (!isRecent || formatted == nullptr)
        return formatted.Leak();

    const KyMutableStringRef text =
        KyStringCreateMutableCopy(nullptr, 0, ToolboxString(inTime >= today ? KYSTR("Today") : KYSTR("Yesterday")));
    KyStringFindAndReplace(text, KYSTR("REPLACE_WITH_TIME"), formatted, WholeRange(text), 0);
    return text;
}

bool IsValidUTCDateTime(UTCDateTime inDateTime)
{
    return inDateTime.highSeconds != 0 || inDateTime.lowSeconds != 0 || inDateTime.fraction != 0;
}
