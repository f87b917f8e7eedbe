// Number formats: a format of digit places compiled once, then numbers written by it with the symbols of a number
// parts table.

#include <Platform/Scripts.h>

#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/NumberParts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr UInt8 kCompiledFormatVersion = 1;
constexpr char kZeroPlace = '0';
constexpr char kDigitPlace = '#';
/// A double holds no more significant digits than this, so places beyond it would show nothing true.
constexpr size_t kMostPlaces = 17;
constexpr size_t kThousandsGroup = 3;
/// Enough for every digit of the largest finite double, its fraction and its sign.
constexpr size_t kLongestFixedText = 400;

struct Symbols {
    char decimalPoint, thousandsSeparator, minusSign;
};

std::optional<Symbols> SymbolsOf(const void* inParts, SInt32 inLength)
{
    if (inLength < static_cast<SInt32>(kNumberPartsSize))
        return std::nullopt;
    BigEndianReader reader(BytesOf(inParts, kNumberPartsSize));
    reader.Seek(kNumberPartsVersionPlace);
    if (reader.Read<UInt16>() == 0)
        return std::nullopt;
    const auto at = [&](size_t inPlace) {
        reader.Seek(inPlace);
        return static_cast<char>(reader.Read<UInt8>());
    };
    const Symbols symbols { at(kDecimalPointPlace), at(kThousandsSeparatorPlace), at(kMinusSignPlace) };
    const bool distinct = symbols.decimalPoint != symbols.thousandsSeparator;
    if (!reader.Ok() || symbols.decimalPoint == '\0' || symbols.minusSign == '\0' || !distinct)
        return std::nullopt;
    return symbols;
}

/// The places of one side of the decimal point.
struct Places {
    size_t zeros = 0, digits = 0;
};

/// Groups of three from the right, parted by the separator.
std::string Grouped(const std::string& inDigits, char inSeparator)
{
    std::string grouped;
    for (size_t index = 0; index < inDigits.size(); ++index) {
        if (index != 0 && (inDigits.size() - index) % kThousandsGroup == 0)
            grouped += inSeparator;
        grouped += inDigits[index];
    }
    return grouped;
}

/// The digits of a number's magnitude rounded to so many decimal places, the whole part and the fraction apart.
std::pair<std::string, std::string> FixedDigits(double inMagnitude, int inDecimals)
{
    char text[kLongestFixedText];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, inMagnitude, std::chars_format::fixed, inDecimals);
    const std::string fixed(text, error == std::errc() ? end : text);
    const size_t point = fixed.find('.');
    if (point == std::string::npos)
        return { fixed, {} };
    return { fixed.substr(0, point), fixed.substr(point + 1) };
}

}

NumberFormatStatus StringToFormatRec(
    ConstStr255Param inFormat, const void* inParts, SInt32 inPartsLength, NumberFormatRec* outFormat)
try {
    const auto symbols = SymbolsOf(inParts, inPartsLength);
    if (!symbols)
        return fFormatBadNumberParts;
    if (outFormat == nullptr)
        return fFormatNotCompiled;
    Places whole, fraction;
    bool inFraction = false, groups = false;
    for (const UInt8 byte : CountedBytes(inFormat)) {
        const auto character = static_cast<char>(byte);
        Places& side = inFraction ? fraction : whole;
        if (character == kZeroPlace || character == kDigitPlace) {
            side.zeros += character == kZeroPlace ? 1 : 0;
            ++side.digits;
        } else if (character == symbols->decimalPoint) {
            if (inFraction)
                return fFormatTwoDecimalPoints;
            inFraction = true;
        } else if (character == symbols->thousandsSeparator && !inFraction) {
            groups = true;
        } else {
            return fFormatUnknownSymbol;
        }
    }
    if (whole.digits + fraction.digits == 0)
        return fFormatEmpty;
    if (whole.digits > kMostPlaces || fraction.digits > kMostPlaces)
        return fFormatTooManyDigits;
    *outFormat = { kCompiledFormatVersion, static_cast<UInt8>(whole.zeros), static_cast<UInt8>(fraction.zeros),
        static_cast<UInt8>(fraction.digits), groups };
    return fFormatOK;
}
PX_CATCH(fFormatNotCompiled)

NumberFormatStatus ExtendedToString(
    double inValue, const NumberFormatRec* inFormat, const void* inParts, SInt32 inPartsLength, Str255 outString)
try {
    StoreCounted({}, outString);
    const auto symbols = SymbolsOf(inParts, inPartsLength);
    if (!symbols)
        return fFormatBadNumberParts;
    if (inFormat == nullptr || inFormat->version != kCompiledFormatVersion || outString == nullptr)
        return fFormatNotCompiled;
    if (!std::isfinite(inValue))
        return fFormatValueNotFinite;

    auto [whole, fraction] = FixedDigits(std::fabs(inValue), inFormat->fractionDigits);
    while (fraction.size() > inFormat->fractionZeros && fraction.back() == '0')
        fraction.pop_back();
    if (whole == "0")
        whole.clear();
    if (whole.size() < inFormat->integerZeros)
        whole.insert(0, inFormat->integerZeros - whole.size(), '0');
    // A number with no places shown at all is still written, as a zero.
    if (whole.empty() && fraction.empty())
        whole.push_back('0');
    const bool isZero =
        whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;

    std::string text;
    if (std::signbit(inValue) && !isZero)
        text += symbols->minusSign;
    text += inFormat->groupsThousands ? Grouped(whole, symbols->thousandsSeparator) : whole;
    if (!fraction.empty())
        text += symbols->decimalPoint + fraction;
    if (text.size() > UINT8_MAX)
        return fFormatTextTooLong;
    StoreCounted(text, outString);
    return fFormatOK;
}
PX_CATCH(fFormatTextTooLong)
