// International values from outside: the cache block that another process publishes, and the script's 'itlb',
// 'itl0', 'itl1' and 'itlc' resources, each field read at its offset within its resource.

#include "FuzzTarget.h"

#include "Keyboards/Source/InternationalPrefs.h"
#include "Support/KyValues.h"

#include <cstdlib>

namespace {

constexpr ResID kFormatsID = 1;

void ReadCacheBlock(ByteSpan inBlock)
{
    if (IntlSetInitValues(inBlock.data(), static_cast<Size>(inBlock.size())) != noErr)
        return;
    // A block that was taken comes out whole again and is taken again.
    Ptr again = nullptr;
    Size size = 0;
    IntlGetInitValues(&again, &size);
    if (again != nullptr && IntlSetInitValues(again, size) != noErr)
        std::abort();
    DisposePtr(again);
}

void ReadResources(const std::vector<ByteSpan>& inParts)
{
    const ResourceFileScope file({ EntryOf('itlb', smRoman, inParts[1]), EntryOf('itl0', kFormatsID, inParts[2]),
        EntryOf('itl1', kFormatsID, inParts[3]), EntryOf('itlc', 0, inParts[4]) });
    if (!file.IsOpen())
        return;
    for (const std::string_view key : IntlValueKeys()) {
        if (const KyTypeRef value = CopyResourceIntlValue(smRoman, MakeString(key)))
            KyRelease(value);
    }
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 5);
    ReadCacheBlock(parts[0]);
    ReadResources(parts);
}

std::vector<UInt8> ResourceBytes(ResType inType, ResID inID)
{
    const Handle resource = GetResource(inType, inID);
    return resource != nullptr ? std::vector<UInt8>(*resource, *resource + GetHandleSize(resource))
                               : std::vector<UInt8>();
}

std::vector<std::vector<UInt8>> Seeds()
{
    GetIntlResource(0);
    Ptr block = nullptr;
    Size size = 0;
    IntlGetInitValues(&block, &size);
    std::vector<UInt8> cache(block, block + size);
    DisposePtr(block);
    std::vector<UInt8> bundle = ResourceBytes('itlb', smRoman);
    // The seed's bundle names the seed's own formats.
    if (bundle.size() >= 4)
        bundle[1] = bundle[3] = kFormatsID;
    return { JoinParts({ cache, bundle, ResourceBytes('itl0', 0), ResourceBytes('itl1', 0), ResourceBytes('itlc', 0) }),
        JoinParts({ {}, bundle, { ',', '.' }, { 1, 2, 3 }, {} }) };
}

}

PLEXA_FUZZ_TARGET(InternationalValues, Run, Seeds);
