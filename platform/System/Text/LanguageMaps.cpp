// The script services' maps between regions, languages and scripts, and the 'itlm' resource that holds them.
//
// The 'itlm' here is our own record, big-endian: a version (1), a format (0), the number of run tables (0), then
// the offset and the length of the script, the language and the region data. Each is a list of associations: the
// highest code, the default, the number of pairs, then the pairs {source, destination}.

#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <mutex>
#include <span>
#include <vector>

namespace {

constexpr ResType kMapsType = 'itlm';
constexpr UInt16 kMapsVersion = 1, kMapsFormat = 0;
constexpr size_t kSectionCount = 3;

struct Association {
    SInt16 source;
    SInt16 destination;
};

constexpr Association kScriptLanguages[] = {
    { smRoman, 0 },
    { smJapanese, 11 },
    { smTradChinese, 19 },
    { smKorean, 23 },
    { smArabic, 12 },
    { smHebrew, 10 },
    { smGreek, 14 },
    { smCyrillic, 32 },
    { smThai, 22 },
    { smSimpChinese, 33 },
    { smCentralEuroRoman, 25 },
};

constexpr Association kLanguageScripts[] = {
    { 0, smRoman },
    { 1, smRoman },
    { 2, smRoman },
    { 3, smRoman },
    { 4, smRoman },
    { 5, smRoman },
    { 6, smRoman },
    { 7, smRoman },
    { 8, smRoman },
    { 9, smRoman },
    { 10, smHebrew },
    { 11, smJapanese },
    { 12, smArabic },
    { 13, smRoman },
    { 14, smGreek },
    { 15, smRoman },
    { 16, smRoman },
    { 17, smRoman },
    { 18, smRoman },
    { 19, smTradChinese },
    { 20, smArabic },
    { 21, smDevanagari },
    { 22, smThai },
    { 23, smKorean },
    { 24, smCentralEuroRoman },
    { 25, smCentralEuroRoman },
    { 26, smCentralEuroRoman },
    { 27, smCentralEuroRoman },
    { 28, smCentralEuroRoman },
    { 29, smRoman },
    { 30, smRoman },
    { 31, smArabic },
    { 32, smCyrillic },
    { 33, smSimpChinese },
};

/// Regions and their languages, as the localisations name them.
constexpr Association kRegionLanguages[] = {
    { 0, 0 },
    { 1, 1 },
    { 2, 0 },
    { 3, 2 },
    { 4, 3 },
    { 5, 4 },
    { 6, 4 },
    { 7, 5 },
    { 8, 6 },
    { 9, 7 },
    { 10, 8 },
    { 11, 1 },
    { 12, 9 },
    { 13, 10 },
    { 14, 11 },
    { 15, 0 },
    { 16, 12 },
    { 17, 13 },
    { 18, 1 },
    { 19, 2 },
    { 20, 14 },
    { 36, 3 },
    { 42, 25 },
    { 49, 32 },
    { 50, 0 },
    { 51, 23 },
    { 52, 33 },
    { 53, 19 },
    { 54, 22 },
    { 71, 8 },
    { 92, 2 },
    { 108, 0 },
};

SInt16 HighestSource(std::span<const Association> inPairs)
{
    SInt16 highest = 0;
    for (const Association& pair : inPairs)
        highest = std::max(highest, pair.source);
    return highest;
}

void WriteSection(BigEndianWriter& ioWriter, std::span<const Association> inPairs)
{
    ioWriter.Write<SInt16>(HighestSource(inPairs)).Write<SInt16>(0).Write<SInt16>(inPairs.size());
    for (const Association& pair : inPairs)
        ioWriter.Write<SInt16>(pair.source).Write<SInt16>(pair.destination);
}

std::vector<UInt8> MapsResource()
{
    constexpr size_t kHeaderSize = 6 + kSectionCount * 8;
    const std::span<const Association> sections[] = { kScriptLanguages, kLanguageScripts, kRegionLanguages };
    BigEndianWriter body;
    BigEndianWriter header;
    header.Write<UInt16>(kMapsVersion).Write<UInt16>(kMapsFormat).Write<UInt16>(0);
    for (const auto& section : sections) {
        const size_t start = body.Position();
        WriteSection(body, section);
        header.Write<UInt32>(kHeaderSize + start).Write<UInt32>(body.Position() - start);
    }
    std::vector<UInt8> bytes = header.Take();
    const std::vector<UInt8>& rest = body.Bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

/// The words of a map: highest code, default, then an order and a destination for each code.
std::vector<SInt16> MapWords(std::span<const Association> inPairs)
{
    const SInt16 highest = HighestSource(inPairs);
    std::vector<SInt16> words { highest, 0 };
    for (SInt16 code = 0; code <= highest; ++code)
        words.insert(words.end(), { code, 0 });
    for (const Association& pair : inPairs)
        words[2 + 2 * pair.source + 1] = pair.destination;
    return words;
}

struct Maps {
    Maps()
        : languages(MapWords(kLanguageScripts))
        , scripts(MapWords(kScriptLanguages))
    {
        const std::vector<UInt8> resource = MapsResource();
        const RMResourceEntry entry { kMapsType, 0, nullptr, resource.data(), static_cast<Size>(resource.size()) };
        RMAddSystemResource(&entry);
    }

    std::vector<SInt16> languages;
    std::vector<SInt16> scripts;
};

const Maps& TheMaps()
{
    static Immortal<Maps> sMaps;
    return *sMaps;
}

}

const SInt16* LMGetLangMapPtr()
try {
    return TheMaps().languages.data();
}
PX_CATCH(nullptr)

const SInt16* LMGetScriptMapPtr()
try {
    return TheMaps().scripts.data();
}
PX_CATCH(nullptr)
