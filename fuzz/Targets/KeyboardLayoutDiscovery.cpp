// The files of a Keyboard Layouts folder as anyone who can write there leaves them: a resource file of layouts and
// their icons, and an XML layout with the icon file beside it, turned into a cache block that must be whole, and
// whose layouts' icons and key data are then used as the keyboard menu and the key translators use them.

#include "FuzzTarget.h"
#include "KeyLayoutSeeds.h"

#include "InputSources/InputSourceCache.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"

#include <Platform/Icons.h>
#include <Platform/KyURL.h>
#include <Platform/UnicodeKeyTranslation.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kParts = 3;

Ref<KyURLRef> URLOf(const std::string& inPath)
{
    return Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(inPath.c_str()), KyIndex(inPath.size()), false));
}

void UseLayouts(const InputSourceDataCacheHeader* inHeader)
{
    for (const KeyboardLayoutDataInfo& layout : KeyboardLayoutTable(inHeader)) {
        const ByteSpan icon = ResourceBlockPiece(inHeader, layout.iconOffset, layout.iconSize);
        IconRef iconRef = nullptr;
        if (!icon.empty()
            && GetIconRefFromIconFamilyPtr(
                   reinterpret_cast<const IconFamilyResource*>(icon.data()), Size(icon.size()), &iconRef)
                == noErr) {
            PlotIconRef(&kDrawingBounds, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, iconRef);
            ReleaseIconRef(iconRef);
        }
        const ByteSpan uchr = ResourceBlockPiece(inHeader, layout.uchrOffset, layout.uchrSize);
        if (!uchr.empty())
            TranslateEveryKey(reinterpret_cast<const UCKeyboardLayout*>(uchr.data()), uchr.size());
        const ByteSpan kchr = ResourceBlockPiece(inHeader, layout.kchrOffset, layout.kchrSize);
        UInt32 state = 0;
        if (!kchr.empty())
            KeyTranslate(kchr.data(), 0, &state);
    }
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, kParts);
    const std::string resources = WriteScratchFile("Layouts/Fuzzed.rsrc", parts[0]);
    const std::string xml = WriteScratchFile("Layouts/Fuzzed.keylayout", parts[1]);
    WriteScratchFile("Layouts/Fuzzed.icns", parts[2]);
    UseDrawingPort();

    const Ref<KyURLRef> urls[] = { URLOf(resources), URLOf(xml) };
    IntlFCFileInfo files[std::size(urls)] {};
    for (size_t i = 0; i < std::size(urls); ++i) {
        files[i].criteriaType = kIntlFCFileExtensionCriteria;
        files[i].info.url = urls[i];
    }
    const InputSourceCacheRebuildCallback noCallback = nullptr;
    IntlFCCachedData made {};
    if (KeyboardLayoutFileInterrogator(
            const_cast<InputSourceCacheRebuildCallback*>(&noCallback), files, std::size(files), nullptr, &made)
        != noErr)
        return;
    // The block is read in place by every process, so what a build makes of any files must pass the readers' check.
    const ByteSpan block(static_cast<const UInt8*>(made.data), made.size);
    if (!IsValidInputSourceCache(block))
        std::abort();
    UseLayouts(reinterpret_cast<const InputSourceDataCacheHeader*>(block.data()));
    std::free(const_cast<void*>(made.data));
}

std::vector<UInt8> ResourceFileBytes(const std::vector<RMResourceEntry>& inEntries)
{
    const std::string path = ScratchFolder() + "/seed.rsrc";
    RMWriteResourceFile(path.c_str(), inEntries.data(), inEntries.size());
    return ReadScratchFile("seed.rsrc");
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::vector<UInt8> kchr = MakeDefaultKeyLayout();
    const std::vector<UInt8> mask(64, 0x5A);
    const ByteSpan family = GetDefaultIconFamily();
    const std::vector<UInt8> icon(family.begin(), family.end());
    const std::vector<UInt8> resources = ResourceFileBytes({
        { 'KCHR', 0, "Plain", kchr.data(), Size(kchr.size()) },
        { 'kcs#', 0, nullptr, mask.data(), Size(mask.size()) },
        { 'KCHR', 16384, "Second", kchr.data(), Size(kchr.size()) },
        { 'kcns', 16384, nullptr, icon.data(), Size(icon.size()) },
    });
    const std::vector<UInt8> xml(kSeedLayouts[1].begin(), kSeedLayouts[1].end());
    return { JoinParts({ resources, xml, icon }), JoinParts({ {}, xml, {} }), JoinParts({ resources, {}, {} }) };
}

}

PLEXA_FUZZ_TARGET(KeyboardLayoutDiscovery, Run, Seeds);
