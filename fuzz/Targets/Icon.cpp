// Icons as they come from outside: an 'icns' family, a flattened icon, an 'ICN#' and a 'cicn', each plotted.

#include "FuzzTarget.h"

#include <Platform/Icons.h>

namespace {

constexpr ResID kIconResourceID = 128;
constexpr size_t kLargeOneBitBytes = 32 * 32 / 8;

void PlotAndRelease(IconRef inIcon)
{
    PlotIconRef(&kDrawingBounds, kAlignNone, kTransformNone, kIconServicesNormalUsageFlag, inIcon);
    ReleaseIconRef(inIcon);
}

void ReadFamily(ByteSpan inFamily)
{
    IconRef icon = nullptr;
    if (GetIconRefFromIconFamilyPtr(
            reinterpret_cast<const IconFamilyResource*>(inFamily.data()), static_cast<Size>(inFamily.size()), &icon)
        == noErr)
        PlotAndRelease(icon);
}

void ReadFlattened(ByteSpan inBytes)
{
    const Handle flattened = NewHandleWith(inBytes);
    IconRef icon = nullptr;
    if (_UnlattenIconRef(flattened, &icon) == noErr)
        PlotAndRelease(icon);
    DisposeHandle(flattened);
}

void ReadResources()
{
    IconSuiteRef suite = nullptr;
    if (GetIconSuite(&suite, kIconResourceID, kSelectorAllAvailableData) == noErr) {
        PlotIconSuite(&kDrawingBounds, kAlignNone, kTransformNone, suite);
        DisposeIconSuite(suite, true);
    }
    if (const CIconHandle color = GetCIcon(kIconResourceID); color != nullptr) {
        PlotCIcon(&kDrawingBounds, color);
        DisposeCIcon(color);
    }
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 4);
    UseDrawingPort();
    ReadFamily(parts[0]);
    ReadFlattened(parts[1]);
    const ResourceFileScope file({ EntryOf('icns', kIconResourceID, parts[0]),
        EntryOf('ICN#', kIconResourceID, parts[2]), EntryOf('cicn', kIconResourceID, parts[3]) });
    ReadResources();
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<UInt8> oneBit(2 * kLargeOneBitBytes);
    for (size_t i = 0; i < oneBit.size(); ++i)
        oneBit[i] = static_cast<UInt8>(i < kLargeOneBitBytes ? 0xAA : 0xFF);
    IconSuiteRef suite = nullptr;
    NewIconSuite(&suite);
    AddIconToSuite(NewHandleWith(oneBit), suite, kLarge1BitMask);
    IconFamilyHandle family = nullptr;
    IconSuiteToIconFamily(suite, kSelectorAllAvailableData, &family);
    DisposeIconSuite(suite, true);
    const auto familyBytes = TakeHandleBytes(reinterpret_cast<Handle>(family));

    IconRef icon = nullptr;
    std::vector<UInt8> flattenedBytes;
    GetIconRefFromIconFamilyPtr(
        reinterpret_cast<const IconFamilyResource*>(familyBytes.data()), static_cast<Size>(familyBytes.size()), &icon);
    if (Handle flattened = nullptr; icon != nullptr && _FlattenIconRef(icon, &flattened) == noErr)
        flattenedBytes = TakeHandleBytes(flattened);
    if (icon != nullptr)
        ReleaseIconRef(icon);
    return {
        JoinParts({ familyBytes, flattenedBytes, oneBit, {} }),
        JoinParts({ {}, {}, oneBit, {} }),
    };
}

}

PLEXA_FUZZ_TARGET(Icon, Run, Seeds);
