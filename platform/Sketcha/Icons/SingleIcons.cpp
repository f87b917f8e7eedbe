// Icons of one size: colour icons, and the black-and-white 'ICON' and 'SICN'.
#include "Sketcha/Icons/Plotting.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"

#include <Platform/Resources.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

using namespace Sketcha;

namespace {

// Loads single-size icons from resources and turns them into images for the shared plotting code.
// Colour icons go through ImageOf, which uses the mask stored behind the record; black-and-white
// ones go through PlainImageOf or SmallImageOf, which work out the clear parts when there is no
// mask. The plotting calls convert the handle afresh each time, so changes to its bytes show at
// the next drawing. GetCIcon and DisposeCIcon are a pair: the first builds a record with two
// handles of its own, the second frees all three.
constexpr ResType kColorIconResourceType = 'cicn';
constexpr ResType kPlainIconResourceType = 'ICON';
constexpr int kPlainSide = 32;
constexpr int kSmallSide = 16;
// 32 rows of 32 bits, thus 128 bytes. A mask, where there is one, follows as another 128.
constexpr size_t kPlainSize = kPlainSide * kPlainSide / 8;
// Indexed by resource ID: 0 is stop, 1 is note and 2 is caution.
constexpr OSType kAlertIcons[] = { kAlertStopIcon, kAlertNoteIcon, kAlertCautionIcon };

// A stored colour icon has the fields of CIcon with addresses of four bytes, then the rows of the mask and of the
// black-and-white form, a colour table, and the pixels.
constexpr size_t kStoredAddressSize = 4;
// ReadBitMap takes 14 bytes, so this skip puts the depth at byte 32; the next one puts the mask's
// BitMap at byte 50.
constexpr size_t kStoredBytesBeforeDepth = 18;
constexpr size_t kStoredBytesAfterDepth = 16;

BitMap ReadBitMap(BigEndianReader& ioReader)
{
    ioReader.Skip(kStoredAddressSize);
    // A stored address means nothing in memory, so the base is null. The flag bits are masked off
    // the row length, and the braces guarantee that it is read before the bounds.
    return { nullptr, static_cast<SInt16>(ioReader.Read<UInt16>() & kSkRowBytesMask), ioReader.Read<Rect>() };
}

size_t ByteCountOf(const BitMap& inBits)
{
    // Upside-down bounds count as no rows, since a negative height would turn into a huge unsigned
    // size.
    return static_cast<size_t>(inBits.rowBytes & kSkRowBytesMask) * std::max(ToBox(inBits.bounds).Height(), 0);
}

bool IsNullOrLive(const void* inHandle)
{
    return inHandle == nullptr || IsHandleValid(static_cast<Handle>(const_cast<void*>(inHandle)));
}

/// Whether a handle holds a colour icon's record whose own handles are live, as GetCIcon makes it. Other bytes handed
/// over as a colour icon are read as none, since the addresses in them may lead anywhere.
bool IsColorIconRecord(CIconHandle inIcon)
{
    // The size is checked before any field is read, as a short handle would end within the record.
    if (!IsHandleValid(reinterpret_cast<Handle>(inIcon)) || BytesOf(inIcon).size() < sizeof(CIcon))
        return false;
    const CIcon& icon = **inIcon;
    return IsNullOrLive(icon.iconData) && IsNullOrLive(icon.iconPMap.pmTable);
}

Image ImageOf(CIconHandle inIcon)
{
    if (!IsColorIconRecord(inIcon))
        return {};
    const ByteSpan bytes = BytesOf(inIcon);
    // The mask's rows must lie wholly within the handle. The subtraction cannot wrap, because the
    // record check has already required at least sizeof(CIcon) bytes.
    if (bytes.size() - offsetof(CIcon, iconMaskData) < ByteCountOf((**inIcon).iconMask))
        return {};
    CIcon& icon = **inIcon;
    // The base address is set on a copy. It points into the handle's own block and would go stale
    // in the record if that block moved.
    BitMap mask = icon.iconMask;
    mask.baseAddr = reinterpret_cast<Ptr>(icon.iconMaskData);
    mask.rowBytes &= kSkRowBytesMask;
    return MaskedImage(Raster::Of(icon.iconPMap, icon.iconData), Raster::Of(&mask));
}

/// For an icon without a mask: the white that can be reached from the edge becomes clear.
Image WithOutsideCleared(const Raster& inBits)
{
    Image image = inBits.Copy(inBits.bounds);
    // A flood fill made of areas. The open part is the white plus a ring one pixel wide around the
    // image, and the ring is the start, so white is reached from all four edges.
    const Area open = Area(image.Bounds().Outset(1)) - inBits.MarkedArea(inBits.bounds);
    Area outside = open - image.Bounds();
    for (Area before; !(before == outside);) {
        before = outside;
        // Each pass grows by one pixel sideways and up and down, then is cut to the open part.
        // White in the third column from an open edge is reached on the third pass. Growth is
        // never diagonal, so an outline joined only at its corners still keeps its inside white.
        outside = (outside.Inset(-1, 0) | outside.Inset(0, -1)) & open;
    }
    // The ring lies outside the pixels and has to be cut off before they are written.
    for (const PixelBox& box : (outside & image.Bounds()).Boxes()) {
        for (int y = box.top; y < box.bottom; ++y)
            std::fill_n(&image.At(box.left, y), box.Width(), 0);
    }
    return image;
}

Image SmallImageOf(Handle inIcon)
{
    return WithOutsideCleared(Raster::Of(BytesOf(inIcon), kSmallSide, kSmallSide, 1));
}

Image PlainImageOf(Handle inIcon)
{
    const ByteSpan bytes = BytesOf(inIcon);
    // Fewer than 128 bytes cannot be a 32-pixel icon, so they are read as a 16-pixel one.
    if (bytes.size() < kPlainSize)
        return SmallImageOf(inIcon);
    const Raster bits = Raster::Of(bytes, kPlainSide, kPlainSide, 1);
    const Raster mask = Raster::Of(bytes.subspan(kPlainSize), kPlainSide, kPlainSide, 1);
    // Without bytes for a mask after the first 128, the clear part is found from the outline
    // instead.
    return mask.bounds.IsEmpty() ? WithOutsideCleared(bits) : MaskedImage(bits, mask);
}

}

CIconHandle GetCIcon(SInt16 inResourceID)
try {
    BigEndianReader reader(BytesOf(GetResource(kColorIconResourceType, inResourceID)));
    const BitMap colors = ReadBitMap(reader);
    reader.Skip(kStoredBytesBeforeDepth);
    const auto depth = reader.Read<SInt16>();
    reader.Skip(kStoredBytesAfterDepth);
    const BitMap mask = ReadBitMap(reader);
    const BitMap plain = ReadBitMap(reader);
    reader.Skip(kStoredAddressSize);
    const ByteSpan bits = reader.ReadBytes(ByteCountOf(mask) + ByteCountOf(plain));
    Owned<CTabHandle, DisposeCTable> table(ReadColorTable(reader));
    const ByteSpan pixels = reader.ReadBytes(ByteCountOf(colors));
    // One check covers all the reads above. Only depths up to 8 are taken, as the pixels are
    // looked up in a colour table. The mask and black-and-white rows need extra room at the end of
    // the record.
    const CIconHandle icon = reader.Ok() && IsValidDepth(depth) && depth <= 8 ? NewRecord<CIcon>(bits.size()) : nullptr;
    if (icon == nullptr)
        return nullptr;

    // The stored table may list its entries in any order, each with the pixel value that it stands for.
    Owned<CTabHandle, DisposeCTable> ordered(GetCTable(depth));
    for (const ColorSpec& entry : EntriesOf(table)) {
        // An entry goes to the place that its value names: value 5 lands at index 5 even if it is
        // listed first. Values outside the table are dropped.
        if (entry.value >= 0 && entry.value < std::ssize(EntriesOf(ordered)))
            EntriesOf(ordered)[entry.value] = entry;
    }
    CIcon& record = **icon;
    DescribePixels(record.iconPMap, ToBox(colors.bounds), depth, colors.rowBytes);
    // From here the icon owns the table, and DisposeCIcon frees it. The table as read is freed on
    // return.
    record.iconPMap.pmTable = ordered.Leak();
    record.iconMask = mask;
    record.iconBMap = plain;
    record.iconData = CopyToHandle(pixels);
    std::ranges::copy(bits, reinterpret_cast<UInt8*>(*icon) + offsetof(CIcon, iconMaskData));
    return icon;
}
PX_CATCH(nullptr)

void DisposeCIcon(CIconHandle inIcon)
try {
    // Other handles are left alone, as their bytes would be taken for handles to dispose of. The
    // record goes last because the other two are read from it.
    if (!IsColorIconRecord(inIcon))
        return;
    DisposeCTable((**inIcon).iconPMap.pmTable);
    DisposeHandle((**inIcon).iconData);
    DisposeHandle(reinterpret_cast<Handle>(inIcon));
}
PX_CATCH()

void PlotCIcon(const Rect* inRect, CIconHandle inIcon)
try {
    PlotCIconHandle(inRect, kAlignNone, kTransformNone, inIcon);
}
PX_CATCH()

OSErr PlotCIconHandle(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, CIconHandle inIcon)
try {
    return PlotInPort(inRect, ImageOf(inIcon), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

OSStatus _PlotCIconHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, CIconHandle inIcon)
try {
    return PlotInContext(inContext, inRect, ImageOf(inIcon), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

Handle GetIcon(SInt16 inResourceID)
try {
    const Handle resource = GetResource(kPlainIconResourceType, inResourceID);
    // A resource comes first; only the IDs 0 to 2 have a drawn substitute.
    if (resource != nullptr || inResourceID < 0 || inResourceID >= std::ssize(kAlertIcons))
        return resource;
    static Handle sAlertIcons[std::size(kAlertIcons)];
    Handle& icon = sAlertIcons[inResourceID];
    // Made once per ID and kept, so later calls get the same handle. Only dark opaque pixels set a
    // bit; light parts inside the outline come back as white when it is plotted.
    if (icon == nullptr)
        icon = CopyToHandle(BitsOf(RenderIcon(SystemIconDrawing(kAlertIcons[inResourceID]), kPlainSide), true));
    return icon;
}
PX_CATCH(nullptr)

void PlotIcon(const Rect* inRect, Handle inIcon)
try {
    PlotIconHandle(inRect, kAlignNone, kTransformNone, inIcon);
}
PX_CATCH()

OSErr PlotIconHandle(const Rect* inRect, IconAlignmentType inAlign, IconTransformType inTransform, Handle inIcon)
try {
    return PlotInPort(inRect, PlainImageOf(inIcon), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

OSStatus _PlotIconHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, Handle inIcon)
try {
    return PlotInContext(inContext, inRect, PlainImageOf(inIcon), { inAlign, inTransform });
}
PX_CATCH(memFullErr)

OSStatus _PlotSICNHandleInContext(DwContextRef inContext, const DwRect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, Handle inIcon)
try {
    // Goes straight to the 16-pixel reading, whereas the call above would take 128 bytes or more
    // as a 32-pixel icon.
    return PlotInContext(inContext, inRect, SmallImageOf(inIcon), { inAlign, inTransform });
}
PX_CATCH(memFullErr)
