// The clipboard as another process may have filled it: flavours of any identifier, well-formed or not, with data of
// any size and any flags, on the item that the scrap reads and on others; then listed and read with the scrap calls,
// with lists and buffers of any room.

#include "FuzzTarget.h"

#include "Support/KyValues.h"

#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>

namespace {

constexpr size_t kFlavorCount = 6;

/// The item that the scrap writes and reads, and another that it never reads.
constexpr uintptr_t kScrapItem = 'BOOP';
constexpr uintptr_t kOtherItem = 2;

/// A byte of the controls for each flavour: its item, its flags, and whether its identifier is the one that a
/// four-byte type has, or the bytes themselves.
constexpr UInt8 kOnOtherItem = 0x01;
constexpr UInt8 kNamedByType = 0x02;
constexpr UInt8 kFlagBitsShift = 2;

/// The most flavours that a caller's list holds here, and the most bytes that it reads of one.
constexpr UInt32 kLargestListRoom = 8;
constexpr Size kLargestReadRoom = 64;

Ref<KyStringRef> IdentifierOf(ByteSpan inName, bool inNamedByType)
{
    if (inNamedByType && inName.size() == sizeof(OSType)) {
        BigEndianReader reader(inName);
        const auto tag = Adopted(UTCreateStringForOSType(reader.Read<OSType>()));
        return Adopted(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag, nullptr));
    }
    return Adopted(KyStringCreateWithBytes(
        nullptr, inName.data(), static_cast<KyIndex>(inName.size()), kKyStringEncodingUTF8, false));
}

/// Puts the flavours straight on the clipboard's pasteboard, as another process would.
void PutFlavors(const std::vector<ByteSpan>& inParts, ByteSpan inControls)
{
    ClearCurrentScrap();
    PasteboardRef clipboard = nullptr;
    if (PasteboardCreate(kPasteboardClipboard, &clipboard) != noErr)
        return;
    for (size_t index = 0; index < kFlavorCount; ++index) {
        const UInt8 control = index < inControls.size() ? inControls[index] : 0;
        const auto identifier = IdentifierOf(inParts[1 + 2 * index], control & kNamedByType);
        if (identifier == nullptr)
            continue;
        const ByteSpan bytes = inParts[2 + 2 * index];
        const auto data = MakeData(bytes.data(), bytes.size());
        const auto item = reinterpret_cast<PasteboardItemID>(control & kOnOtherItem ? kOtherItem : kScrapItem);
        PasteboardPutItemFlavor(clipboard, item, identifier, data, control >> kFlagBitsShift);
    }
    KyRelease(clipboard);
}

void ReadFlavor(ScrapRef inScrap, ScrapFlavorType inType, Size inRoom)
{
    ScrapFlavorFlags flags = 0;
    GetScrapFlavorFlags(inScrap, inType, &flags);
    Size size = 0;
    GetScrapFlavorSize(inScrap, inType, &size);
    std::vector<UInt8> bytes(kLargestReadRoom);
    Size room = inRoom;
    GetScrapFlavorData(inScrap, inType, &room, bytes.data());
    if (Handle whole = NewHandle(0)) {
        SInt32 offset = 0;
        GetScrap(whole, inType, &offset);
        DisposeHandle(whole);
    }
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, 1 + 2 * kFlavorCount);
    const ByteSpan controls = parts[0];
    PutFlavors(parts, controls);

    ScrapRef scrap = nullptr;
    if (GetCurrentScrap(&scrap) != noErr)
        return;
    UInt32 count = 0;
    GetScrapFlavorCount(scrap, &count);
    const UInt8 roomControl = controls.size() > kFlavorCount ? controls[kFlavorCount] : 0;
    UInt32 listed = roomControl % (kLargestListRoom + 1);
    std::vector<ScrapFlavorInfo> infos(kLargestListRoom);
    GetScrapFlavorInfoList(scrap, &listed, infos.data());
    const Size readRoom = static_cast<Size>(roomControl >> 4) * (kLargestReadRoom / 16);
    for (UInt32 index = 0; index < std::min(listed, kLargestListRoom); ++index)
        ReadFlavor(scrap, infos[index].flavorType, readRoom);
    for (const ScrapFlavorType type : { kScrapFlavorTypeText, kScrapFlavorTypeTextStyle, kScrapFlavorTypeUnicode,
             kScrapFlavorTypePicture, kScrapReservedFlavorType })
        ReadFlavor(scrap, type, readRoom);
}

std::vector<UInt8> Seed(
    std::vector<UInt8> inControls, const std::vector<std::pair<std::string, std::string>>& inFlavors)
{
    std::vector<std::vector<UInt8>> parts { std::move(inControls) };
    for (size_t index = 0; index < kFlavorCount; ++index) {
        const auto& [name, data] = index < inFlavors.size() ? inFlavors[index] : std::pair<std::string, std::string>();
        parts.emplace_back(name.begin(), name.end());
        parts.emplace_back(data.begin(), data.end());
    }
    return JoinParts(parts);
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr UInt8 kSenderOnly = kScrapFlavorMaskSenderOnly << kFlagBitsShift;
    return {
        Seed({ kNamedByType, kNamedByType | kSenderOnly, kNamedByType | kOnOtherItem, 0, 0, 0, 0x48 },
            { { "TEXT", "Hello" }, { "utxt", std::string("H\0i\0", 4) }, { "PICT", "xy" } }),
        Seed({ 0, 0, 0, 0, 0, 0, 0xF8 },
            { { "dyn.orvel.ostype.6162", "xy" }, { "dyn.orvel.ostype.616263646566", "xy" },
                { "dyn.orvel.ostype.ffffffff", "xy" }, { "DYN.ORVEL.OSTYPE.61626364", "xy" },
                { "dyn.orvel.ostype.61626364", "xy" }, { "public.utf8-plain-text", "plain" } }),
        Seed({ kNamedByType, kNamedByType, 0, 0, 0, 0, 0x11 },
            { { "srft", "reserved" }, { "TEXT", "" }, { "orvel.traditional-kiv-plain-text", "classic" },
                { "", "nameless" } }),
    };
}

}

PLEXA_FUZZ_TARGET(ScrapFlavors, Run, Seeds);
