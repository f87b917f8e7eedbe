// The international resources. The system's 'itl0' is made from the user's locale when it is first wanted.

#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include "System/Bytes.h"

#include <unicode/udat.h>

#include <array>
#include <mutex>

namespace {

constexpr ResType kFormatsType = 'itl0';
constexpr ResType kTokensType = 'itl4';
constexpr SInt16 kLastIntlResource = 5;
constexpr size_t kLongestPattern = 64;

// Where the header of an 'itl4' resource holds the offset and the length of a table.
constexpr struct {
    SInt16 table;
    size_t offsetPosition;
    size_t lengthPosition;
} kTablePlaces[] = { { smUnTokenTable, 32, 52 }, { smNumberPartsTable, 36, 56 } };

static_assert(sizeof(Intl0Rec) == 32);

std::string UserLocale()
{
    for (const char* variable : { "LC_ALL", "LC_TIME", "LANG" }) {
        const char* value = getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string name(value, strcspn(value, ".@"));
        return name == "C" || name == "POSIX" ? "en_US" : name;
    }
    return "en_US";
}

/// The locale's pattern, less its quoted text and whatever is not ASCII.
std::string Pattern(UDateFormatStyle inTimeStyle, UDateFormatStyle inDateStyle)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUDateFormatPointer format(
        udat_open(inTimeStyle, inDateStyle, UserLocale().c_str(), nullptr, 0, nullptr, 0, &status));
    std::array<UChar, kLongestPattern> characters {};
    if (U_SUCCESS(status))
        udat_toPattern(format.getAlias(), false, characters.data(), characters.size() - 1, &status);
    std::string pattern;
    bool isQuoted = false;
    for (const UChar character : characters) {
        if (character == u'\'')
            isQuoted = !isQuoted;
        else if (!isQuoted && character > u' ' && character <= u'~')
            pattern += static_cast<char>(character);
    }
    return pattern;
}

bool Has(std::string_view inPattern, std::string_view inField)
{
    return inPattern.find(inField) != inPattern.npos;
}

char Separator(std::string_view inPattern, char inDefault)
{
    const size_t found = inPattern.find_first_of("/.-:");
    return found != inPattern.npos ? inPattern[found] : inDefault;
}

void FillDateFormat(Intl0Rec& ioFormats)
{
    constexpr std::pair<std::string_view, UInt8> kOrders[] = { { "Mdy", kDateOrderMDY }, { "dMy", kDateOrderDMY },
        { "yMd", kDateOrderYMD }, { "Myd", kDateOrderMYD }, { "dyM", kDateOrderDYM }, { "ydM", kDateOrderYDM } };
    const std::string pattern = Pattern(UDAT_NONE, UDAT_SHORT);
    for (const auto& [letters, order] : kOrders) {
        if (std::ranges::is_sorted(letters, {}, [&](char inLetter) { return pattern.find(inLetter); })) {
            ioFormats.dateOrder = order;
            break;
        }
    }
    ioFormats.shrtDateFmt = (Has(pattern, "dd") ? dayLdingZ : 0) | (Has(pattern, "MM") ? mntLdingZ : 0)
        | (Has(pattern, "yy") ? 0 : kDateShowsCentury);
    ioFormats.dateSep = Separator(pattern, '/');
}

void FillTimeFormat(Intl0Rec& ioFormats)
{
    const std::string pattern = Pattern(UDAT_SHORT, UDAT_NONE);
    ioFormats.timeCycle = Has(pattern, "h") ? timeCycle12 : Has(pattern, "K") ? timeCycleZero : timeCycle24;
    ioFormats.timeFmt = secLeadingZ | minLeadingZ | (Has(pattern, "HH") || Has(pattern, "hh") ? hrLeadingZ : 0);
    ioFormats.timeSep = Separator(pattern, ':');
}

void AddSystemFormats()
{
    Intl0Rec formats {
        .decimalPt = '.', .thousSep = ',', .listSep = ';', .currSym1 = '$', .mornStr = " AM", .eveStr = " PM"
    };
    FillDateFormat(formats);
    FillTimeFormat(formats);
    const RMResourceEntry entry { kFormatsType, 0, nullptr, &formats, sizeof formats };
    RMAddSystemResource(&entry);
}

}

Handle GetIntlResource(SInt16 inNumber)
{
    static std::once_flag sOnce;
    std::call_once(sOnce, AddSystemFormats);
    if (inNumber < 0 || inNumber > kLastIntlResource)
        return nullptr;
    const Handle resource = GetResource(kFormatsType + inNumber, 0);
    LoadResource(resource);
    return inNumber != 0 || HandleBytes(resource).size() >= sizeof(Intl0Rec) ? resource : nullptr;
}

void GetIntlResourceTable(ScriptCode inScript, SInt16 inTable, Handle* outHandle, SInt32* outOffset, SInt32* outLength)
{
    StoreIfWanted(outHandle, nullptr);
    StoreIfWanted(outOffset, 0);
    StoreIfWanted(outLength, 0);
    for (const auto& place : kTablePlaces) {
        if (place.table != inTable)
            continue;
        const Handle resource = GetResource(kTokensType, GetScriptVariable(inScript, smScriptToken));
        BigEndianReader reader(HandleBytes(resource));
        reader.Seek(place.offsetPosition);
        const UInt32 offset = reader.Read<UInt32>();
        reader.Seek(place.lengthPosition);
        const UInt32 length = reader.Read<UInt32>();
        reader.Seek(offset);
        if (!reader.Holds(length, 1))
            return;
        StoreIfWanted(outHandle, resource);
        StoreIfWanted(outOffset, offset);
        StoreIfWanted(outLength, length);
    }
}
