// A resource file as the application opens it, both in the chain and mapped on its own.

#include "FuzzTarget.h"
#include "Support/Numeric.h"

#include <Platform/Files.h>

#include <string>

namespace {

constexpr ResType kTypes[] = { 'MENU', 'WIND', 'CNTL', 'PICT', 'DATA' };
constexpr ResID kSeedID = 128;

void ReadEveryResource()
{
    for (const ResType type : kTypes) {
        for (const SInt16 index : Through<SInt16>(1, Count1Resources(type))) {
            const Handle resource = Get1IndResource(type, index);
            ResID id = 0;
            ResType foundType = 0;
            Str255 name;
            GetResInfo(resource, &id, &foundType, name);
            if (const Handle named = GetNamedResource(type, name); named != nullptr)
                ReleaseResource(named);
            ReleaseResource(resource);
        }
    }
}

void Run(ByteSpan inInput)
{
    const std::string path = WriteScratchFile("file.rsrc", inInput);
    FSRef file;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr) != noErr)
        return;
    if (const ResFileRefNum chained = FSOpenResFile(&file, fsRdPerm); chained != kResFileNotOpened) {
        ReadEveryResource();
        CloseResFile(chained);
    }
    MappedResourceFileRef mapped = nullptr;
    if (RMOpenResourceFileRef(&file, 0, 0, &mapped) == noErr) {
        Size size = 0;
        for (const ResType type : kTypes)
            RMGetResource(mapped, type, kSeedID, &size, 0);
        RMCloseResourceFile(mapped);
    }
}

std::vector<std::vector<UInt8>> Seeds()
{
    const UInt8 data[] = { 1, 2, 3, 4, 5 };
    const std::vector<std::vector<RMResourceEntry>> files = {
        {},
        { { 'DATA', kSeedID, "first", data, sizeof(data) } },
        { { 'DATA', kSeedID, nullptr, data, 2 }, { 'MENU', -1, "menu", data, sizeof(data) },
            { 'DATA', kSeedID + 1, "", data, 0 } },
    };
    std::vector<std::vector<UInt8>> seeds;
    for (const auto& entries : files) {
        const std::string path = ScratchFolder() + "/seed.rsrc";
        RMWriteResourceFile(path.c_str(), entries.data(), entries.size());
        seeds.push_back(ReadScratchFile("seed.rsrc"));
    }
    return seeds;
}

}

PLEXA_FUZZ_TARGET(ResourceFile, Run, Seeds);
