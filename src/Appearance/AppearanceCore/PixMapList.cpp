// Finding pixel-map lists, and the masks and pixels inside them.

#include "Appearance/AppearanceCore/PixMapList.h"

#include "Appearance/AppearanceCore/Theme.h"
#include "Appearance/AppearanceCore/ThemeContext.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>

namespace {

// Wraps a strip of equally sized images from the theme's memory and hands out bitmaps, pixel maps
// and RGBA views that borrow its bytes. The constructor reads the header and checks the size once,
// so the later offset sums need no check of their own. After the header come the masks, then the
// images, then the shadows. GetPixMapListForVariant fetches a list from the current theme, and the
// setup and getter functions check an index before they ask the list for a view.
// GetPixMapListHitRegion goes on from there and turns a mask into a region fitted to a part.
constexpr UInt16 kTrueColorDepth = 32;
constexpr UInt16 kWordBits = 16;

// Rows are padded to whole 16-bit words: 17 bits round up to two words, so 4 bytes.
size_t PaddedRowBytes(size_t inBits)
{
    return (inBits + kWordBits - 1) / kWordBits * sizeof(UInt16);
}

CTabHandle ColorTableOf(const PixMapListRec& inList)
{
    return TTheme::GetCurrent()->GetData(kTypeColorTable, inList.ColorTableID()).As<CTabHandle>();
}

/// The corner of an image that shows in a smaller part.
Rect CroppedTo(Rect inImage, SInt32 inWidth, SInt32 inHeight, UInt16 inAnchor)
{
    // A part larger than the image gets the whole image, and each axis is decided alone. For an
    // image from 0 to 20 and a part 12 wide, a right anchor gives 8 to 20 and any other 0 to 12.
    const SInt32 width = std::min(inWidth, RectWidth(inImage));
    const SInt32 height = std::min(inHeight, RectHeight(inImage));
    const SInt32 left = IsRightAnchor(inAnchor) ? inImage.right - width : inImage.left;
    const SInt32 top = IsBottomAnchor(inAnchor) ? inImage.bottom - height : inImage.top;
    return MakeRect(left, top, left + width, top + height);
}

}

PixMapListRec::PixMapListRec(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    fVersion = reader.Read<UInt16>();
    fFlags = reader.Read<UInt16>();
    fBounds = reader.Read<Rect>();
    fDepth = reader.Read<UInt16>();
    reader.Skip(sizeof(UInt16) + sizeof(Point));
    fColorTableID = reader.Read<SInt16>();
    fCount = reader.Read<UInt16>();

    // The signs of the sides are tested before the sizes are worked out, because a negative side
    // would turn into a huge unsigned number. For three 10 by 4 images of depth 8 with a mask each
    // and no shadows, the masks take 3 * 8 bytes and the images 3 * 40, so at least 144 bytes must
    // follow the header.
    const bool isSound = reader.Ok() && Width() >= 0 && Height() >= 0 && fDepth <= kTrueColorDepth
        && reader.Remaining()
            >= ShadowsOffset() + (HasShadow() && !HasRGBA() ? MaskCount() * ImageSize(kTrueColorDepth) : 0);
    // A list that fails is reset as a whole, so its count is 0 as well and every index is refused
    // later.
    if (isSound)
        fPixels = inResource.data() + reader.Position();
    else
        *this = {};
}

size_t PixMapListRec::RowBytes(size_t inDepth) const
{
    return PaddedRowBytes(Width() * inDepth);
}

size_t PixMapListRec::ShadowsOffset() const
{
    // An RGBA list stores its images at 32 bits, whatever depth its header gives.
    return ImagesOffset() + fCount * ImageSize(HasRGBA() ? kTrueColorDepth : fDepth);
}

Ptr PixMapListRec::At(size_t inOffset) const
{
    // The map records take a writable pointer, so const is dropped here, though the bytes still
    // belong to the list's memory.
    return reinterpret_cast<Ptr>(const_cast<UInt8*>(fPixels + inOffset));
}

PixMap PixMapListRec::MakePixMap(size_t inOffset, UInt16 inDepth) const
{
    constexpr Fixed kResolution = 72 << 16;
    constexpr UInt16 kDeepestIndexed = 8;
    const bool hasComponents = inDepth > kDeepestIndexed;
    PixMap map {};
    map.baseAddr = At(inOffset);
    // The flag shares the field with the row length, so the field is not the plain stride.
    map.rowBytes = static_cast<SInt16>(RowBytes(inDepth) | kSkPixMapFlag);
    map.bounds = fBounds;
    map.hRes = map.vRes = kResolution;
    map.pixelType = inDepth < kLeastDirectDepth ? kSkIndexedPixels : RGBDirect;
    map.pixelSize = static_cast<SInt16>(inDepth);
    map.cmpCount = hasComponents ? 3 : 1;
    // Depth 8 gives one component of 8 bits, depth 16 three of 5, and depth 32 three of 8. The
    // colour table stays null here, and SetupPlotData fills it in.
    map.cmpSize = static_cast<SInt16>(!hasComponents ? inDepth : inDepth <= kLeastDirectDepth ? 5 : 8);
    return map;
}

BitMap PixMapListRec::Mask(size_t inIndex) const
{
    return { At(MaskIndex(inIndex) * ImageSize(1)), static_cast<SInt16>(RowBytes(1)), fBounds };
}

PixMap PixMapListRec::Pixels(size_t inIndex) const
{
    return MakePixMap(ImagesOffset() + inIndex * ImageSize(fDepth), fDepth);
}

PixMap PixMapListRec::Shadow(size_t inIndex) const
{
    // There are as many shadows as masks, so images that share one mask share one shadow too.
    return MakePixMap(ShadowsOffset() + MaskIndex(inIndex) * ImageSize(kTrueColorDepth), kTrueColorDepth);
}

RGBA32Image PixMapListRec::RGBA(size_t inIndex) const
{
    return { At(ImagesOffset() + inIndex * ImageSize(kTrueColorDepth)), static_cast<UInt32>(Width()),
        static_cast<UInt32>(Height()), static_cast<UInt32>(RowBytes(kTrueColorDepth)) };
}

OSStatus GetPixMapListForVariant(SInt16 inID, SInt16 inVariant, PixMapListRec* outList, CTabHandle* outColorTable)
{
    *outList = {};
    // Both results are cleared first, so every early return leaves a null list and no stale table.
    StoreIfWanted(outColorTable, nullptr);
    if (inID == 0)
        return noErr;
    // A list that memory was too short to read is no list that the theme lacks: the next request reads it.
    const MemoryShortageWatch shortage;
    const PixMapListRec list(TTheme::GetCurrent()->GetDataForVariant(kTypePixMapList, inID, inVariant).bytes);
    if (!list)
        return shortage.Happened() ? OSStatus(memFullErr) : OSStatus(resNotFound);
    // The table is looked up only for a caller that wants it and a list that is indexed. The list
    // is stored after that, so a missing table leaves the caller with a null list.
    if (outColorTable != nullptr && list.IsIndexed()) {
        PX_REQUIRE_AS(list.ColorTableID() != 0, "pixList->clutID", "LoadPixList_NoColorTable", resNotFound);
        *outColorTable = ColorTableOf(list);
        PX_REQUIRE_AS(*outColorTable != nullptr, "*pColorTable", "LoadPixList_CTabNotFound", resNotFound);
    }
    *outList = list;
    return noErr;
}

OSStatus GetPixMapList(SInt16 inID, PixMapListRec* outList, CTabHandle* outColorTable)
{
    return GetPixMapListForVariant(inID, kThemeVariantCurrent, outList, outColorTable);
}

OSStatus SetupPlotData(
    const PixMapListRec& inList, SInt32 inIndex, CTabHandle inColorTable, PlotPixMapListData* outData)
{
    if (inList.Version() == 0 || inList.Version() > PixMapListRec::kPixListVersionRGBA || inIndex < 0
        || inIndex >= inList.Count())
        return paramErr;
    CTabHandle table = nullptr;
    if (inList.IsIndexed()) {
        // The caller's table wins over the list's own. Having neither a table nor an id is a bad
        // parameter, while an id that leads to no table is missing data.
        if (inColorTable == nullptr && inList.ColorTableID() == 0)
            return paramErr;
        table = inColorTable != nullptr ? inColorTable : ColorTableOf(inList);
        if (table == nullptr)
            return resNotFound;
    }
    // A missing colour table is answered before an empty image.
    if (!inList.HasImage(inIndex))
        return paramErr;

    *outData = { .mask = inList.Mask(inIndex),
        .width = static_cast<SInt16>(inList.Width()),
        .height = static_cast<SInt16>(inList.Height()),
        .hasShadow = inList.HasShadow(),
        .hasRGBA = inList.HasRGBA() };
    // An RGBA image leaves here with both pixel maps zeroed, even if hasShadow is set, so hasRGBA
    // has to be looked at first.
    if (inList.HasRGBA()) {
        outData->rgbaImage = inList.RGBA(inIndex);
        return noErr;
    }
    outData->pixMap = inList.Pixels(inIndex);
    outData->pixMap.pmTable = table;
    if (inList.HasShadow())
        outData->shadowPixMap = inList.Shadow(inIndex);
    return noErr;
}

OSStatus SetupPlotDataDw(const PixMapListRec& inList, SInt32 inIndex, RGBA32Image* outImage)
{
    return PX_VERIFY(GetPixMapListRGBAImage(inList, inIndex, outImage));
}

OSStatus GetPixMapListMask(const PixMapListRec& inList, SInt32 inIndex, BitMap* outMask)
{
    // Only the index is checked, so a list with empty bounds still yields a mask, where HasImage
    // would refuse it.
    if (inIndex < 0 || inIndex >= inList.Count())
        return paramErr;
    *outMask = inList.Mask(inIndex);
    return noErr;
}

OSStatus GetPixMapListShadowMask(const PixMapListRec& inList, SInt32 inIndex, PixMap* outShadow)
{
    // RGBA lists are refused because the constructor does not count shadow bytes for them.
    if (!inList.HasImage(inIndex) || !inList.HasShadow() || inList.HasRGBA())
        return paramErr;
    *outShadow = inList.Shadow(inIndex);
    return noErr;
}

OSStatus GetPixMapListRGBAImage(const PixMapListRec& inList, SInt32 inIndex, RGBA32Image* outImage)
{
    if (!inList.HasImage(inIndex) || !inList.HasRGBA())
        return paramErr;
    *outImage = inList.RGBA(inIndex);
    return noErr;
}

OSStatus GetPixMapListHitRegion(
    SInt16 inID, SInt32 inIndex, const DwRect& inPartRect, UInt16 inAnchor, RgnHandle ioRegion)
{
    PX_REQUIRE(ioRegion != NULL, "GetPixMapListHitRegion_NoOutRegion", paramErr);
    PixMapListRec list;
    PX_TRY(GetPixMapList(inID, &list), "GetPixMapListHitRegion_NoGetPixMapList");
    BitMap mask {};
    // Id 0 gets this far as a null list without an error. Its count of 0 makes every index fail
    // here.
    PX_TRY(GetPixMapListMask(list, inIndex, &mask), "GetPixMapListHitRegion_NoGetPixMapListMask");
    PX_TRY(BitMapToRegion(ioRegion, &mask), "GetPixMapListHitRegion_NoBitMapToRegion");

    const SInt32 width = ToSInt32(inPartRect.size.width);
    const SInt32 height = ToSInt32(inPartRect.size.height);
    // Mapped onto the part's whole rectangle, a part of the image's size whose edges fall between whole units would
    // stretch the mask by one: it is moved instead.
    if (width == list.Width() && height == list.Height()) {
        OffsetRgn(ioRegion, ToCoordinate(inPartRect.origin.x), ToCoordinate(inPartRect.origin.y));
        return noErr;
    }
    // A smaller part takes the anchored corner of the mask, and a larger one takes all of it and
    // stretches it. With a 20 wide image, a 12 wide part uses 12 columns, and a 30 wide part maps
    // all 20 onto 30.
    const Rect source = CroppedTo(list.Bounds(), width, height, inAnchor);
    const Rect dest = DwRectToRect(inPartRect);
    SectRgn(ioRegion, OwnedRegion(source), ioRegion);
    if (!EmptyRgn(ioRegion))
        MapRgn(ioRegion, &source, &dest);
    return noErr;
}
