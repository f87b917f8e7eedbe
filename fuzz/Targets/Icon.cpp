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

/// A stored colour icon of 16 by 16 pixels at 4 bits, with a two-colour table.
std::vector<UInt8> ColorIconBytes()
{
    constexpr SInt16 kSide = 16, kDepth = 4;
    constexpr SInt16 kPixelRowBytes = kSide * kDepth / 8, kBitRowBytes = kSide / 8;
    constexpr size_t kBytesBeforeDepth = 18, kBytesAfterDepth = 16;
    constexpr Rect kBounds { 0, 0, kSide, kSide };
    BigEndianWriter writer;
    const auto writeBitMap = [&](SInt16 inRowBytes) {
        writer.Write<UInt32>(0).Write<SInt16>(inRowBytes).Write<Rect>(kBounds);
    };
    writeBitMap(kPixelRowBytes);
    writer.WriteZeros(kBytesBeforeDepth).Write<SInt16>(kDepth).WriteZeros(kBytesAfterDepth);
    writeBitMap(kBitRowBytes);
    writeBitMap(kBitRowBytes);
    writer.Write<UInt32>(0);
    for (SInt16 row = 0; row < 2 * kSide; ++row)
        writer.Write<UInt16>(row < kSide ? 0xFFFF : 0x5AA5);
    writer.Write<SInt32>(0).Write<SInt16>(0).Write<SInt16>(1);
    writer.Write<SInt16>(0)
        .Write<RGBColor>({ 0xFFFF, 0xFFFF, 0xFFFF })
        .Write<SInt16>(1)
        .Write<RGBColor>({ 0, 0, 0x8000 });
    for (SInt16 row = 0; row < kSide; ++row)
        writer.WriteZeros(kPixelRowBytes / 2).Write<UInt32>(0x11111111);
    return writer.Take();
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
    BigEndianWriter shortMember;
    shortMember.Write<OSType>(kIconFamilyType).Write<UInt32>(18).Write<OSType>(kLarge32BitData).Write<UInt32>(10);
    shortMember.WriteZeros(2);
    return {
        JoinParts({ familyBytes, flattenedBytes, oneBit, ColorIconBytes() }),
        JoinParts({ BytesOf(shortMember), {}, {}, {} }),
        JoinParts({ {}, {}, oneBit, {} }),
        JoinParts({ {}, {}, {}, ColorIconBytes() }),
    };
}

}

PLEXA_FUZZ_TARGET(Icon, Run, Seeds);
