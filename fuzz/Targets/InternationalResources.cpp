// The international resources that the script services read: an 'itlm' resource's region map and an 'itl2'
// sorting resource comparing two texts.

#include "FuzzTarget.h"

#include "LanguageMgr/Source/LanguageManager.h"

#include <Platform/Scripts.h>

#include <cstdlib>

namespace {

// Splits the input into four parts: a region map, a sorting resource and two texts. The map is
// only parsed and its size checked, while the sorting part goes into a handle for comparing the
// texts. Seeds joins its parts in that same order.
void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 4);
    if (const std::optional<LNGRegionMap> map = RegionMapOfItlm(parts[0])) {
        // Codes run from 0 to maxCode, so a maxCode of 3 needs four entries.
        if (map->langCode.size() != static_cast<size_t>(map->maxCode) + 1)
            std::abort();
    }
    const Handle sorting = NewHandleWith(parts[1]);
    // Lengths are capped before narrowing to SInt16: a text of 300 bytes is compared as 255.
    IUMagWPString(parts[2].data(), parts[3].data(), static_cast<SInt16>(std::min<size_t>(parts[2].size(), 255)),
        static_cast<SInt16>(std::min<size_t>(parts[3].size(), 255)), sorting);
    DisposeHandle(sorting);
}

std::vector<UInt8> ResourceBytes(Handle inResource)
{
    // Both a null handle and an emptied one give no bytes.
    return inResource != nullptr && *inResource != nullptr
        ? std::vector<UInt8>(reinterpret_cast<const UInt8*>(*inResource),
            reinterpret_cast<const UInt8*>(*inResource) + GetHandleSize(inResource))
        : std::vector<UInt8>();
}

std::vector<std::vector<UInt8>> Seeds()
{
    LMGetLangMapPtr();
    const std::vector<UInt8> maps = ResourceBytes(GetResource('itlm', 0));
    std::vector<std::vector<UInt8>> seeds;
    for (const ScriptCode script : { smRoman, smJapanese, smCyrillic }) {
        const std::vector<UInt8> sorting = ResourceBytes(IUGetItlScript(2, script, -1));
        seeds.push_back(JoinParts({ maps, sorting, { 'a', 'b', 'c' }, { 'A', 'B', 'd' } }));
    }
    return seeds;
}

}

PLEXA_FUZZ_TARGET(InternationalResources, Run, Seeds);
