// Reading the dialog and alert templates, their extensions and their colour tables, field by field.
#include "Dialogs/DialogResources.h"

#include "Windows/Source/WindowCreation.h"

#include <algorithm>

namespace {

constexpr size_t kDialogTitleOffset = 20;
constexpr size_t kAlertAutoPositionOffset = 12;
constexpr size_t kAlertExtensionV0TitleOffset = 28;
constexpr size_t kAlertExtensionV1TitleOffset = 12;
constexpr size_t kColorTableHeaderSize = 8;
constexpr size_t kColorEntrySize = 8;

/// Reads a title that must lie wholly inside the resource.
bool ReadWholeTitle(BigEndianReader& ioReader, Str255 outTitle)
{
    ioReader.ReadCountedString(outTitle);
    return ioReader.Ok();
}

}

UInt16 AutoPositionOf(ByteSpan inResource, size_t inWordOffset, const Rect& inBounds)
{
    if (inBounds.top == kAutoPositionTop)
        return 0;
    BigEndianReader reader(inResource);
    reader.Seek(inWordOffset);
    const AutoPosition position { reader.Read<UInt16>() };
    return reader.Ok() && position.IsValid() ? position.word : UInt16 { 0 };
}

std::optional<DialogTemplateRecord> ReadDialogTemplate(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    DialogTemplateRecord dialog {};
    dialog.boundsRect = reader.Read<Rect>();
    dialog.procID = reader.Read<SInt16>();
    dialog.visible = reader.Read<UInt8>() != 0;
    reader.Skip(1);
    dialog.goAwayFlag = reader.Read<UInt8>() != 0;
    reader.Skip(1);
    dialog.refCon = reader.Read<SInt32>();
    dialog.itemsID = reader.Read<SInt16>();
    if (!reader.Ok() || !ReadWholeTitle(reader, dialog.title))
        return std::nullopt;
    const size_t afterTitle = kDialogTitleOffset + 1 + dialog.title[0];
    dialog.autoPosition = AutoPositionOf(inResource, afterTitle + afterTitle % 2, dialog.boundsRect);
    return dialog;
}

std::optional<AlertTemplateRecord> ReadAlertTemplate(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    AlertTemplateRecord alert {};
    alert.boundsRect = reader.Read<Rect>();
    alert.itemsID = reader.Read<SInt16>();
    alert.stages = reader.Read<UInt16>();
    if (!reader.Ok())
        return std::nullopt;
    alert.autoPosition = AutoPositionOf(inResource, kAlertAutoPositionOffset, alert.boundsRect);
    return alert;
}

std::optional<UInt32> ReadExtendedDialogFlags(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    reader.Skip(sizeof(SInt16));
    const UInt32 flags = reader.Read<UInt32>();
    return reader.Ok() ? std::optional(flags) : std::nullopt;
}

ExtendedAlertRecord ReadExtendedAlert(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    SInt16 version = reader.Read<SInt16>();
    // A version that this reader does not know counts as present, however short it is.
    if (!reader.Ok() || (version != 0 && version != 1))
        return {};
    // A record that ends early is still present: the fields it lacks are 0.
    ExtendedAlertRecord alert;
    alert.flags = reader.Read<UInt32>();
    alert.refCon = reader.Read<UInt32>();
    alert.useThemeWindow = reader.Read<UInt8>() != 0;
    if (!reader.Ok())
        return alert;
    if (version == 0) {
        const bool fits = inResource.size() > kAlertExtensionV0TitleOffset
            && inResource[kAlertExtensionV0TitleOffset] + kAlertExtensionV0TitleOffset + 1 <= inResource.size();
        if (!fits)
            version = 1;
    }
    reader.Seek(version == 0 ? kAlertExtensionV0TitleOffset : kAlertExtensionV1TitleOffset);
    if (!ReadWholeTitle(reader, alert.title))
        alert.title[0] = 0;
    return alert;
}

std::optional<RGBColor> ReadContentColor(ByteSpan inTable)
{
    BigEndianReader reader(inTable);
    reader.Skip(sizeof(UInt32) + sizeof(UInt16));
    const SInt16 size = reader.Read<SInt16>();
    if (!reader.Ok() || size < 0 || !reader.Holds(static_cast<size_t>(size) + 1, kColorEntrySize))
        return std::nullopt;
    const auto colorOf = [&](size_t inEntry) {
        BigEndianReader entry(inTable);
        entry.Seek(kColorTableHeaderSize + inEntry * kColorEntrySize);
        const UInt16 value = entry.Read<UInt16>();
        return std::pair { value, entry.Read<RGBColor>() };
    };
    for (size_t entry = static_cast<size_t>(size) + 1; entry-- > 0;) {
        const auto [value, color] = colorOf(entry);
        if (value == 0)
            return color;
    }
    return colorOf(0).second;
}
