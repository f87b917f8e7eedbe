// The file types that installed importers read, listed once for the life of the process.

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include "Dozazirudu/Media/MediaLibrary.h"

#include "Support/Report.h"

#include <Platform/Components.h>

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr OSType kGraphicsImporterType = 'grip';
constexpr OSType kMovieImporterType = 'eat ';
constexpr OSType kSoundManufacturer = 'soun';
constexpr UInt32 kSkippedComponentFlag = 0x1000;
constexpr OSType kJPEGFileType = 'JPG ';

/// The sub-types of the components of a description, in the component manager's order.
OSStatus ListSubTypes(const ComponentDescription& inLookingFor, std::vector<UInt32>* outTypes)
{
    const SInt32 count = CountComponents(&inLookingFor);
    outTypes->reserve(static_cast<size_t>(std::max<SInt32>(count, 0)) + 1);
    for (Component component = FindNextComponent(nullptr, &inLookingFor); component != nullptr;
         component = FindNextComponent(component, &inLookingFor)) {
        ComponentDescription found {};
        PX_PROPAGATE(GetComponentInfo(component, &found, nullptr, nullptr, nullptr));
        outTypes->push_back(found.componentSubType);
    }
    return noErr;
}

/// What installs the importers of a list before it is made: none, or the media library's graphics importers.
using InstallProc = OSStatus (*)();

OSStatus NoMemory(const char* inNoMemoryText)
{
    ReportFailure(inNoMemoryText, "EXIT_NO_MEMORY", nullptr, __FILE__, __LINE__, memFullErr);
    return memFullErr;
}

/// The list, made on first use once its importers are installed; a list that cannot be made for want of memory is
/// reported with the text given, and made on the next request.
OSStatus GiveList(std::optional<std::vector<UInt32>>& ioList, const ComponentDescription& inLookingFor, bool inAddJPEG,
    InstallProc inInstall, const char* inNoMemoryText, UInt32** outTypes, UInt32* outCount)
{
    *outTypes = nullptr;
    *outCount = 0;
    if (!ioList) {
        try {
            if (inInstall != nullptr && inInstall() == memFullErr)
                return NoMemory(inNoMemoryText);
            std::vector<UInt32> types;
            PX_PROPAGATE(ListSubTypes(inLookingFor, &types));
            if (inAddJPEG)
                types.push_back(kJPEGFileType);
            ioList = std::move(types);
        } catch (const std::bad_alloc&) {
            return NoMemory(inNoMemoryText);
        }
    }
    *outTypes = ioList->data();
    *outCount = static_cast<UInt32>(ioList->size());
    return noErr;
}

}

OSStatus FindAllGIComponents(UInt32** outTypes, UInt32* outCount)
{
    static std::optional<std::vector<UInt32>> sAcceptedFlavorTypes;
    // The media library's importers are installed as the list is made, so that it knows them whatever asks first.
    const ComponentDescription graphics { kGraphicsImporterType, 0, 0, 0, kSkippedComponentFlag };
    return GiveList(sAcceptedFlavorTypes, graphics, true, Media::InstallGraphicsImporterComponents,
        PX_REPORT_PREFIX "gAcceptedFlavorTypes != nil", outTypes, outCount);
}

OSStatus FindAllSoundComponents(UInt32** outTypes, UInt32* outCount)
{
    static std::optional<std::vector<UInt32>> sSupportedSoundTypes;
    const ComponentDescription sounds { kMovieImporterType, 0, kSoundManufacturer, 0, kSkippedComponentFlag };
    return GiveList(sSupportedSoundTypes, sounds, false, nullptr, PX_REPORT_PREFIX "gSupportedSoundTypes != nil",
        outTypes, outCount);
}

bool IsSoundComponentType(OSType inType)
{
    UInt32* types = nullptr;
    UInt32 count = 0;
    return FindAllSoundComponents(&types, &count) == noErr && std::find(types, types + count, inType) != types + count;
}
