// The international resources. The system's 'itl0' is made from the user's locale when it is first wanted, with
// each installed script's bundle ('itlb'), formats ('itl0'), long-date words ('itl1') and tokens ('itl4'), and the
// system's 'itlc'.

#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include "Kybase/I18nLibrary.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"
#include "System/Text/NumberParts.h"
#include "System/Text/ScriptSystems.h"

#include <array>
#include <mutex>

namespace {

// Builds a set of system resources in memory and then answers requests for them. Both public
// functions first call EnsureSystemResources, which runs AddSystemResources once; after that they
// look resources up by type and ID. One Intl0Rec from SystemFormats feeds both the formats and the
// token tables, so their number symbols come from one place. The tables are found through a header
// of offsets: Tokens writes it and GetIntlResourceTable reads it, both by way of kTablePlaces.
constexpr ResType kFormatsType = 'itl0';
constexpr ResType kTokensType = 'itl4';
constexpr ResType kLongDatesType = 'itl1';
constexpr ResType kBundleType = 'itlb';
constexpr ResType kConfigurationType = 'itlc';
constexpr UInt16 kIntlDataVersion = 1;
constexpr size_t kBundleSize = 40;
constexpr size_t kConfigurationSize = 48;
constexpr size_t kNameFieldSize = 16;
constexpr size_t kLongDateWordSize = 4;
constexpr UInt8 kAbbreviationLength = 3;
constexpr SInt16 kSystemFontSize = 13;
constexpr ResID kBritishFormatsID = 2;
constexpr ResID kGermanFormatsID = 3;
constexpr SInt16 kLastIntlResource = 5;
constexpr size_t kLongestPattern = 64;
constexpr size_t kTokensHeaderSize = 64;
constexpr UInt16 kBulletToken = 78;
constexpr UInt16 kLastToken = kBulletToken;

// Where the header of an 'itl4' resource holds the offset and the length of a table.
constexpr struct {
    // The rows follow the order of the array in Tokens, which pairs the two by index; a row moved
    // here alone would give a table the other one's place.
    SInt16 table;
    size_t offsetPosition;
    size_t lengthPosition;
} kTablePlaces[] = { { smUnTokenTable, 32, 52 }, { smNumberPartsTable, 36, 56 } };

// AddFormats registers the record's raw bytes, and GetIntlResource measures against its size, so a
// change in padding would change the resource itself.
static_assert(sizeof(Intl0Rec) == 32);

// The first variable that is set and not empty decides, even if a later one differs. The encoding
// and modifier are cut off, so "de_DE.UTF-8" gives "de_DE" and "C.UTF-8" gives "en_US".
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
    // If opening the format fails, udat_toPattern is not called, the buffer stays zero and the
    // pattern comes out empty. The callers then fall back to month-day-year, a 24-hour clock and
    // their default separators.
    UErrorCode status = U_ZERO_ERROR;
    const Owned<UDateFormat*, Kybase::I18n::udat_close> format(
        Kybase::I18n::udat_open(inTimeStyle, inDateStyle, UserLocale().c_str(), nullptr, 0, nullptr, 0, &status));
    std::array<UChar, kLongestPattern> characters {};
    if (U_SUCCESS(status))
        Kybase::I18n::udat_toPattern(format, false, characters.data(), characters.size() - 1, &status);
    std::string pattern;
    // Quoted letters are words, not fields: "HH 'h' mm" becomes "HHmm", where an h left in would
    // make FillTimeFormat choose a 12-hour clock. The unused zeros of the buffer drop out with the
    // spaces.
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
        // A letter's rank is the place where it first occurs, so "dd.MM.yy" gives d 0, M 3, y 6:
        // the row "Mdy" reads 3, 0, 6 and fails, "dMy" reads 0, 3, 6 and is taken. In an empty
        // pattern the three places are all npos, which counts as sorted, so the first row wins.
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

void AddResource(ResType inType, ResID inID, ByteSpan inBytes)
try {
    const RMResourceEntry entry { inType, inID, nullptr, inBytes.data(), static_cast<Size>(inBytes.size()) };
    RMAddSystemResource(&entry);
}
PX_CATCH()

void AddFormats(ResID inID, const Intl0Rec& inFormats)
{
    AddResource(kFormatsType, inID, BytesOf(&inFormats, sizeof inFormats));
}

Intl0Rec SystemFormats()
{
    Intl0Rec formats {
        .decimalPt = '.', .thousSep = ',', .listSep = ';', .currSym1 = '$', .mornStr = " AM", .eveStr = " PM"
    };
    FillDateFormat(formats);
    FillTimeFormat(formats);
    return formats;
}

/// Two more regions of the Roman script, for an application that asks for them by ID.
void AddRegionFormats(const Intl0Rec& inSystem)
{
    // What is not assigned below stays as in the system's record, so the leading-zero flags and
    // the time cycle are still those of the user's locale.
    Intl0Rec british = inSystem;
    british.currSym1 = '\xA3';
    british.dateOrder = kDateOrderDMY;
    british.dateSep = '/';
    AddFormats(kBritishFormatsID, british);
    Intl0Rec german = inSystem;
    german.decimalPt = ',';
    german.thousSep = '.';
    german.currSym1 = 'E';
    german.currSym2 = 'U';
    german.currSym3 = 'R';
    german.dateOrder = kDateOrderDMY;
    german.dateSep = '.';
    AddFormats(kGermanFormatsID, german);
}

// A counted string in a field of fixed size: "Wednesday" takes 1 length byte, 9 letters and 6
// zeros. The name must not pass 15 bytes, or the unsigned count of zeros wraps around.
void WriteName(BigEndianWriter& ioWriter, std::string_view inName)
{
    ioWriter.Write<UInt8>(inName.size()).WriteBytes(inName.data(), inName.size());
    ioWriter.WriteZeros(kNameFieldSize - 1 - inName.size());
}

void WriteLongDateWord(BigEndianWriter& ioWriter, std::string_view inWord)
{
    ioWriter.WriteBytes(inWord.data(), inWord.size()).WriteZeros(kLongDateWordSize - inWord.size());
}

/// Day and month names, the long date's form and its five separators, then the version.
ByteVector LongDates()
{
    constexpr std::string_view kDays[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday" };
    constexpr std::string_view kMonths[] = { "January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December" };
    BigEndianWriter writer;
    for (const std::string_view day : kDays)
        WriteName(writer, day);
    for (const std::string_view month : kMonths)
        WriteName(writer, month);
    writer.Write<UInt8>(0).Write<UInt8>(0).Write<UInt8>(0).Write<UInt8>(kAbbreviationLength);
    for (const std::string_view word : { "", ", ", " ", ", ", "" })
        WriteLongDateWord(writer, word);
    writer.Write<UInt16>(kIntlDataVersion);
    return writer.Take();
}

/// The IDs of the script's resources, its encoding, language and layout, the version, and its system font.
ByteVector Bundle(ScriptCode inScript)
{
    BigEndianWriter writer;
    for (const SInt16 selector : { smScriptNumber, smScriptDate, smScriptSort, smScriptFlags, smScriptToken })
        writer.Write<SInt16>(GetScriptVariable(inScript, selector));
    writer.Write<SInt16>(inScript).Write<SInt16>(GetScriptVariable(inScript, smScriptLang));
    writer.Write<SInt8>(0).Write<SInt8>(0);
    writer.Write<SInt16>(GetScriptVariable(inScript, smScriptKeys))
        .Write<SInt16>(GetScriptVariable(inScript, smScriptIcon));
    writer.Write<UInt16>(kIntlDataVersion);
    // 22 bytes are written by now, so 14 zeros follow and the last two words end exactly at byte
    // 40.
    writer.WriteZeros(kBundleSize - 4 - writer.Position());
    writer.Write<SInt16>(GetScriptVariable(inScript, smScriptSysFond)).Write<SInt16>(kSystemFontSize);
    return writer.Take();
}

/// The system script, the version, then flags that nothing has set.
ByteVector Configuration()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(GetScriptManagerVariable(smSysScript)).Write<UInt16>(kIntlDataVersion);
    writer.WriteZeros(kConfigurationSize - writer.Position());
    return writer.Take();
}

/// The first bullet-like character that the script's encoding holds.
std::string BulletOfScript(ScriptCode inScript)
{
    constexpr char32_t kBulletCandidates[] = { U'\u2022', U'\u30FB', U'\u00B7', U'*' };
    for (const char32_t candidate : kBulletCandidates) {
        std::string bytes = EncodedCharacter(candidate, EncodingOfScript(inScript));
        if (!bytes.empty())
            return bytes;
    }
    return "*";
}

/// The table's length, its last token, one offset for each token, then the strings: the bullet, and an empty
/// string for every token that has none.
ByteVector UntokenTable(ScriptCode inScript)
{
    const std::string bullet = BulletOfScript(inScript);
    // Offsets count from the start of the table. Two words and 79 token offsets take 4 + 158
    // bytes, so the shared empty string lies at 162 and the bullet at 163; with a bullet of one
    // byte the table is 165 bytes long.
    const size_t emptyEntry = 4 + 2 * (kLastToken + 1);
    const size_t bulletEntry = emptyEntry + 1;
    BigEndianWriter writer;
    writer.Write<UInt16>(bulletEntry + 1 + bullet.size()).Write<UInt16>(kLastToken);
    for (UInt16 token = 0; token <= kLastToken; ++token)
        writer.Write<UInt16>(token == kBulletToken ? bulletEntry : emptyEntry);
    writer.Write<UInt8>(0).Write<UInt8>(bullet.size()).WriteBytes(bullet.data(), bullet.size());
    return writer.Take();
}

/// The version, then the symbols of number formats: the decimal point, the thousands separator and the minus sign.
ByteVector NumberParts(const Intl0Rec& inFormats)
{
    BigEndianWriter writer;
    // The space is laid out first because the patches below write into bytes that already exist.
    // The version must not be zero: StringToFormatRec and ExtendedToString refuse such a table.
    writer.Write<UInt16>(kIntlDataVersion).WriteZeros(kNumberPartsSize - writer.Position());
    writer.Patch<UInt8>(kDecimalPointPlace, inFormats.decimalPt);
    writer.Patch<UInt8>(kThousandsSeparatorPlace, inFormats.thousSep);
    writer.Patch<UInt8>(kMinusSignPlace, '-');
    return writer.Take();
}

/// A header that gives where each table lies, then the tables.
ByteVector Tokens(ScriptCode inScript, const Intl0Rec& inFormats)
{
    const ByteVector tables[] = { UntokenTable(inScript), NumberParts(inFormats) };
    BigEndianWriter writer;
    writer.WriteZeros(kTokensHeaderSize);
    for (size_t index = 0; index < std::size(tables); ++index) {
        // The position is taken before the table is written, so it is the table's start. With a
        // one-byte bullet the first table lies at 64 with length 165 and the second at 229.
        writer.Patch<UInt32>(kTablePlaces[index].offsetPosition, writer.Position());
        writer.Patch<UInt32>(kTablePlaces[index].lengthPosition, tables[index].size());
        writer.WriteBytes(tables[index]);
    }
    return writer.Take();
}

void AddSystemResources()
{
    const Intl0Rec formats = SystemFormats();
    AddFormats(0, formats);
    AddRegionFormats(formats);
    const ByteVector longDates = LongDates();
    // A region's date formats and its long dates share their id, and a region chosen for dates takes both.
    for (const ResID region : { kBritishFormatsID, kGermanFormatsID })
        AddResource(kLongDatesType, region, longDates);
    for (const ScriptCode script : kInstalledScripts) {
        const auto id = static_cast<ResID>(GetScriptVariable(script, smScriptNumber));
        // The record with ID 0 has been added above, so a script with that number must not add it
        // twice. The long dates have no such earlier entry and are added for every script.
        if (id != 0)
            AddFormats(id, formats);
        AddResource(kLongDatesType, id, longDates);
        AddResource(kBundleType, script, Bundle(script));
        AddResource(kTokensType, static_cast<ResID>(GetScriptVariable(script, smScriptToken)), Tokens(script, formats));
    }
    AddResource(kConfigurationType, 0, Configuration());
}

void EnsureSystemResources()
{
    static std::once_flag sOnce;
    // Other threads wait here until the first has finished. AddSystemResources must not lead back
    // to this function, or it would wait for itself. If it throws, the next call tries again.
    std::call_once(sOnce, AddSystemResources);
}

}

Handle GetIntlResource(SInt16 inNumber)
try {
    EnsureSystemResources();
    if (inNumber < 0 || inNumber > kLastIntlResource)
        return nullptr;
    // The number is added to the type's last character, so 4 turns 'itl0' into 'itl4'.
    const Handle resource = GetResource(kFormatsType + inNumber, 0);
    LoadResource(resource);
    return inNumber != 0 || HandleBytes(resource).size() >= sizeof(Intl0Rec) ? resource : nullptr;
}
PX_CATCH(nullptr)

void GetIntlResourceTable(ScriptCode inScript, SInt16 inTable, Handle* outHandle, SInt32* outOffset, SInt32* outLength)
try {
    // Cleared first, so an unknown table, or one that fails the check below, leaves null and
    // zeros.
    StoreIfWanted(outHandle, nullptr);
    StoreIfWanted(outOffset, 0);
    StoreIfWanted(outLength, 0);
    EnsureSystemResources();
    for (const auto& place : kTablePlaces) {
        if (place.table != inTable)
            continue;
        const Handle resource = GetResource(kTokensType, GetScriptVariable(inScript, smScriptToken));
        BigEndianReader reader(HandleBytes(resource));
        reader.Seek(place.offsetPosition);
        const UInt32 offset = reader.Read<UInt32>();
        reader.Seek(place.lengthPosition);
        const UInt32 length = reader.Read<UInt32>();
        // The header's word is not enough: the whole table must lie within the resource before
        // anything is stored. The offset handed out counts from the start of the resource.
        reader.Seek(offset);
        if (!reader.Holds(length, 1))
            return;
        StoreIfWanted(outHandle, resource);
        StoreIfWanted(outOffset, offset);
        StoreIfWanted(outLength, length);
    }
}
PX_CATCH()
