// Reading the records of a layout resource.

#include "Appearance/Layouts/ThemeLayout.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Support/Report.h"

namespace {

// Decodes big-endian layout records straight from the resource's bytes. The constructor checks
// once that the announced boundaries and parts fit, and Boundary and Part rely on that for an
// index below the stored counts. Both fill getters end in StateData, which follows an offset held
// in the part.
constexpr size_t kHeaderSize = 8;
constexpr size_t kBoundarySize = 16;
constexpr size_t kPartSize = 118;
constexpr UInt16 kLayoutVersionZero = 0;
constexpr UInt16 kLayoutVersionOne = 1;

}

ThemeLayoutRef::ThemeLayoutRef(ByteSpan inResource)
    : ThemeLayoutRef(inResource, NewThemeDataSerial())
{
}

ThemeLayoutRef::ThemeLayoutRef(ByteSpan inResource, UInt64 inSerial)
    : fSerial(inSerial)
{
    BigEndianReader reader(inResource);
    fVersion = reader.Read<UInt16>();
    fID = reader.Read<SInt16>();
    fFlags = reader.Read<UInt16>();
    fBoundaryCount = reader.Read<UInt16>();
    // The part count lies behind the boundaries, so these are stepped over first. Two boundaries
    // and three parts need 8 + 32 + 2 + 354 = 396 bytes.
    reader.Skip(fBoundaryCount * kBoundarySize);
    fPartCount = reader.Read<UInt16>();
    if (reader.Holds(fPartCount, kPartSize))
        fBytes = inResource;
    else
        *this = {};
}

ThemeLayoutRef ThemeLayoutRef::WithID(SInt16 inID)
{
    const ThemeData data = TTheme::GetCurrent()->GetData(kTypeLayout, inID);
    return ThemeLayoutRef(data.bytes, data.serial);
}

ThemeLayoutRef ThemeLayoutRef::Indexed(SInt16 inIndex)
{
    const ThemeData data = TTheme::GetCurrent()->GetIndexedData(inIndex);
    return ThemeLayoutRef(data.bytes, data.serial);
}

ThemeLayoutRef ThemeLayoutRef::BuiltIn(SInt16 inID)
{
    return Indexed(IndexOfLayout(inID));
}

ThemeBoundary ThemeLayoutRef::Boundary(size_t inIndex) const
{
    BigEndianReader reader(fBytes.subspan(kHeaderSize + inIndex * kBoundarySize, kBoundarySize));
    // Braces evaluate their initialisers from left to right, so the reads follow the record's
    // order. The last 4 of its 16 bytes are not read.
    return { reader.Read<UInt16>(), reader.Read<SInt16>(), reader.Read<SInt16>(), reader.Read<UInt16>(),
        reader.Read<SInt16>(), reader.Read<SInt16>() };
}

// Versions 0 and 1 yield no parts, so Parts is empty for them. The check is reached only when the
// layout announces some.
size_t ThemeLayoutRef::GetPartCount() const
{
    const UInt16 version = fVersion;
    return fPartCount != 0 && PX_CHECK(version != kLayoutVersionZero && version != kLayoutVersionOne) ? fPartCount : 0;
}

ThemePart ThemeLayoutRef::Part(size_t inIndex) const
{
    const size_t firstPart = kHeaderSize + fBoundaryCount * kBoundarySize + sizeof(fPartCount);
    BigEndianReader reader(fBytes.subspan(firstPart + inIndex * kPartSize, kPartSize));
    // The state offsets remain a view into the resource, so its bytes must outlive the part.
    return { reader.Read<OSType>(), reader.Read<UInt32>(), reader.Read<UInt32>(), reader.Read<UInt32>(),
        reader.Read<UInt16>(), reader.Read<SInt16>(), reader.Read<SInt16>(), reader.Read<SInt16>(),
        reader.Read<SInt16>(), reader.Read<UInt32>(), reader.ReadBytes(kLayoutStateCount * sizeof(UInt32)) };
}

std::optional<ThemePart> ThemeLayoutRef::GetPartBySignature(LayoutAttributes inFilter, OSType inSignature) const
{
    for (const ThemePart& part : Parts()) {
        if (part.signature == inSignature && (inFilter == 0 || (part.inclusionSet & inFilter)))
            return part;
    }
    return std::nullopt;
}

std::optional<ThemeStateData> ThemeLayoutRef::GetThemePartThemeStateData(
    const ThemePart& inPart, const LayoutStates& inStates) const
{
    if (inPart.stateIndex >= inStates.size())
        return std::nullopt;
    // The part names a slot and the slot holds the state: slot 2 holding 3 picks the fourth
    // offset.
    return StateData(inPart, inStates[inPart.stateIndex]);
}

std::optional<ThemeStateData> ThemeLayoutRef::GetThemePartThemeStateData(const ThemePart& inPart) const
{
    return StateData(inPart, kLayoutStateActive);
}

std::optional<ThemeStateData> ThemeLayoutRef::StateData(const ThemePart& inPart, LayoutState inState) const
{
    if (inState >= kLayoutStateCount)
        return std::nullopt;
    const auto offset = BigEndianReader(inPart.stateOffsets.subspan(inState * sizeof(UInt32))).Read<UInt32>();

    BigEndianReader reader(fBytes);
    reader.Seek(offset);
    const ThemeStateData data { reader.Read<UInt32>(), reader.Read<OSType>(), reader.Read<SInt16>(),
        reader.Read<UInt16>(), reader.Read<SInt16>() };
    // The offset counts from the start of the layout, and 0 stands for no fill. Reading comes
    // first, and Ok tells afterwards whether the record lay within the bytes.
    return offset != 0 && reader.Ok() ? std::optional(data) : std::nullopt;
}
