// Making, keeping and drawing the images and patterns of pixel-map lists.

#include "Appearance/AppearanceCore/PixMapDrawing.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/PxGeometry.h>

#include <cstdio>
#include <unordered_map>

namespace {

// Turns the pixels of pixel-map lists into images and pattern colours, and plots, stretches, tiles
// or erases with them. Most drawing first asks for the plot data of a list and index, then looks
// up the image made from those pixels, creating it on first use. Images and pattern colours sit in
// separate caches, both keyed by the address of the pixels, so pixels must stay put and unchanged
// while they are cached. Cached references are borrowed; functions that hand one to their caller
// add a reference first. Blending two images bypasses the caches and uses one shared buffer
// instead.
constexpr char kPlexkitDomain[] = "orvel.Plexa";
constexpr size_t kBytesPerPixel = 4;
constexpr size_t kAlphaByte = 3;
constexpr UInt32 kFullByte = 255;

/// The address of an image's pixels tells the list, the index and the variant apart.
template<typename Reference>
using PixelCache = std::unordered_map<const void*, Ref<Reference>>;

PixelCache<DwImageRef>& _PxThemeGetImageCache()
{
    // Allocated once and not destroyed at exit, so code that runs late in shutdown can still use
    // it.
    static auto* const sCache = new PixelCache<DwImageRef>;
    return *sCache;
}

const UInt8* PixelAt(const RGBA32Image& inImage, size_t inX, size_t inY)
{
    return reinterpret_cast<const UInt8*>(inImage.baseAddr) + inY * inImage.rowBytes + inX * kBytesPerPixel;
}

// The cache owns the result; a caller that keeps it past the next invalidation must retain it.
DwImageRef CachedImage(const RGBA32Image& inPixels, const ListImage& inImage)
{
    // The lookup itself makes an empty slot. If creation fails the slot stays null, and the next
    // call tries again.
    Ref<DwImageRef>& image = _PxThemeGetImageCache()[inPixels.baseAddr];
    if (image == nullptr) {
        image = _PxThemeCreateDwImage(inPixels);
        PX_REQUIRE(image != NULL, "CantCreateImage", DwImageRef {});
        // Lets the dump name the list and the index, which the address alone cannot.
        DwImageSetSharedIdentifier(image, kPlexkitDomain, PackHalves(inImage.listID, inImage.index));
    }
    return image;
}

DwRect BoundsOf(DwImageRef inImage)
{
    return { {}, { static_cast<float>(DwImageGetWidth(inImage)), static_cast<float>(DwImageGetHeight(inImage)) } };
}

/// A pattern that grows with the interface's scale.
DwPatternRef _PxPixMapDwPatternCreateWithImage(DwImageRef inImage, DwPatternTiling inTiling)
{
    static constexpr DwPatternCallbacks kCallbacks {
        .drawPattern =
            [](void* inInfo, DwContextRef inContext) {
                const auto image = static_cast<DwImageRef>(inInfo);
                DwContextDrawImage(inContext, BoundsOf(image), image);
            },
        .releaseInfo = [](void* inInfo) { DwImageRelease(static_cast<DwImageRef>(inInfo)); },
    };
    const DwRect bounds = BoundsOf(inImage);
    const float scale = PxGetScaleFactor();
    // The pattern gets its own reference to the image, which releaseInfo gives back, so it
    // outlives a clearing of the image cache. A mask has no colours of its own, hence the
    // uncoloured pattern for it.
    return DwPatternCreate(DwImageRetain(inImage), bounds, DwAffineTransformMakeScale(scale, scale), bounds.size.width,
        bounds.size.height, inTiling, !DwImageIsMask(inImage), &kCallbacks);
}

// The colour is borrowed from the cache, and outColor is written on success alone. Having no RGBA
// data and failing to make the colour give the same error.
OSStatus FindPatternColor(const ListImage& inImage, DwColorRef* outColor)
{
    PlotPixMapListData plotData {};
    PX_TRY(SetupPlotData(inImage.list, inImage.index, nullptr, &plotData), "SetupFailed");
    PX_REQUIRE(plotData.hasRGBA, "NoRGBAData", kNoRGBADataErr);
    const DwColorRef color = GetDwColorFromRGBA32Image(plotData.rgbaImage, inImage);
    PX_REQUIRE(color != NULL, "CantCreateColor", kNoRGBADataErr);
    *outColor = color;
    return noErr;
}

SInt64 TileStart(SInt64 inEdge, SInt64 inOrigin, SInt64 inStep)
{
    // Finds the last tile boundary at or before the edge. The remainder of a negative number is
    // negative in C++, so the step is added and the remainder taken again: edge -5, origin 0, step
    // 8 gives -5, then 3, and a start of -8. Without that the start would be 0, past the edge,
    // leaving a gap. A step of 0 gives the origin instead of dividing by zero.
    return inStep > 0 ? inEdge - ((inEdge - inOrigin) % inStep + inStep) % inStep : inOrigin;
}

/// memFullErr when memory cut the fill short.
OSStatus FillWithPattern(const DwRect& inDest, DwColorRef inPattern, DwPoint inStart, DwContextRef inContext)
{
    const SavedGState saved(inContext);
    // The phase is set in base space, while the start is given in the context's current space.
    // With a current transform shifted 10 to the right of the base, a start at x 3 needs a phase
    // of 13.
    const DwAffineTransform toBase =
        DwAffineTransformConcat(DwContextGetCTM(inContext), DwAffineTransformInvert(DwContextGetBaseCTM(inContext)));
    const DwPoint phase = DwPointApplyAffineTransform(inStart, toBase);
    // Whole numbers keep the tiles from starting at a fraction of a unit.
    DwContextSetPatternPhase(inContext, { std::trunc(phase.x), std::trunc(phase.y) });
    DwContextSetFillColorWithColor(inContext, inPattern);

    const bool dithered = DwContextGetAllowsDithering(inContext);
    DwContextSetAllowsDithering(inContext, false);
    // The status is kept rather than returned at once, so that dithering is put back after a
    // failed fill too.
    const OSStatus status = PaintWhole(inContext, [&] { DwContextFillRect(inContext, inDest); });
    DwContextSetAllowsDithering(inContext, dithered);
    return status;
}

/// Mixes the colours as they are without their alpha, then weighs them by the mixed alpha.
void MixPixel(const UInt8* inBase, UInt32 inBaseWeight, const UInt8* inOverlay, UInt32 inOverlayWeight, UInt8* outPixel)
{
    // Both weights are rounded up, so at a ratio of one half they add up to 256 and two opaque pixels would mix to an
    // alpha of 256, which as a byte is transparent: the alpha stops at opaque, and each premultiplied component at it.
    const UInt32 alpha =
        std::min((inBase[kAlphaByte] * inBaseWeight + inOverlay[kAlphaByte] * inOverlayWeight) / kFullByte, kFullByte);
    for (size_t i = 0; i < kAlphaByte; ++i) {
        // Divides the alpha out and applies the weight in one step; a fully transparent pixel
        // divides by 1 instead of 0. With opaque pixels of 200 and 100 at weights of 128 each, the
        // parts are 100 and 50, and the result is 150.
        const UInt32 base = inBaseWeight * inBase[i] / std::max<UInt32>(inBase[kAlphaByte], 1);
        const UInt32 overlay = inOverlayWeight * inOverlay[i] / std::max<UInt32>(inOverlay[kAlphaByte], 1);
        outPixel[i] = static_cast<UInt8>(std::min((base + overlay) * alpha / kFullByte, alpha));
    }
    outPixel[kAlphaByte] = static_cast<UInt8>(alpha);
}

}

bool IsThemeDataOpaque(const RGBA32Image& inPixels)
{
    // Goes by the width, not by rowBytes, so padding at the end of a row does not count. An image
    // without pixels is opaque.
    for (size_t y = 0; y < inPixels.height; ++y) {
        for (size_t x = 0; x < inPixels.width; ++x) {
            if (PixelAt(inPixels, x, y)[kAlphaByte] != kFullByte)
                return false;
        }
    }
    return true;
}

Ref<DwImageRef> _PxThemeCreateDwImage(const RGBA32Image& inPixels)
{
    const size_t size = size_t { inPixels.rowBytes } * inPixels.height;
    // No release callback is given: the pixels remain their owner's, who must keep them as long as
    // the image is in use.
    const auto provider = Adopted(DwDataProviderCreateWithData(nullptr, inPixels.baseAddr, size, nullptr));
    PX_REQUIRE(provider != NULL, "CantCreateProvider", Ref<DwImageRef> {});
    // Marking opaque pixels as having no alpha spares blending them. The scan visits every pixel
    // of an opaque image, which for cached images happens once.
    const DwImageAlphaInfo alpha =
        IsThemeDataOpaque(inPixels) ? kDwImageAlphaNoneSkipLast : kDwImageAlphaPremultipliedLast;
    return Adopted(DwImageCreate(inPixels.width, inPixels.height, CHAR_BIT, kBytesPerPixel * CHAR_BIT,
        inPixels.rowBytes, GetDisplayRGBColorspace(), alpha, provider, nullptr, true, kDwRenderingIntentDefault));
}

Ref<DwImageRef> CreateDwImageForPixMap(const ListImage& inImage)
{
    RGBA32Image pixels {};
    if (SetupPlotDataDw(inImage.list, inImage.index, &pixels) != noErr)
        return nullptr;
    // The caller gets a reference of its own, so clearing the cache cannot take the image away.
    return Retained(CachedImage(pixels, inImage));
}

// On success the caller owns the image. Once the list is found, whatever keeps the image from
// being made is reported as memFullErr, with a null image.
OSStatus CreateDwImageFromPixMapList(SInt16 inListID, SInt32 inIndex, SInt16 inVariant, DwImageRef* outImage)
{
    ListImage image { {}, inListID, inIndex };
    PX_TRY_AS(GetPixMapListForVariant(inListID, inVariant, &image.list), "err == 0 ", "CantGetPixMapList");
    *outImage = CreateDwImageForPixMap(image).Leak();
    return *outImage != nullptr ? OSStatus(noErr) : memFullErr;
}

OSStatus _PxThemeCreateImage(const PxThemeImageInfo* inInfo, DwImageRef* outImage)
try {
    PX_REQUIRE(inInfo != NULL && outImage != NULL, "BadParam", paramErr);
    // Version 0 is the one layout read here, so the other fields are not looked at for any other.
    if (inInfo->version != 0)
        return paramErr;
    return CreateDwImageFromPixMapList(static_cast<SInt16>(inInfo->id), inInfo->index, inInfo->themeVariant, outImage);
}
PX_CATCH(memFullErr)

void _PxThemeInvalidateImageCache()
try {
    // Gives up the cache's references alone: images that callers or patterns retained live on, and
    // the next request makes a new one.
    _PxThemeGetImageCache().clear();
}
PX_CATCH()

void _PxThemeDumpImageCache()
try {
    for (const auto& [pixels, image] : _PxThemeGetImageCache()) {
        // Undoes the packing done when the image was cached: the high half is the list, the low
        // half the index.
        const auto identifier = static_cast<UInt32>(DwImageGetSharedIdentifier(image, kPlexkitDomain));
        std::fprintf(stderr, "list %d image %d: %zu x %zu at %p\n", HighHalf(identifier), LowHalf(identifier),
            DwImageGetWidth(image), DwImageGetHeight(image), pixels);
    }
}
PX_CATCH()

DwColorSpaceRef GetPatternColorSpace()
{
    static std::atomic<DwColorSpaceRef> sSpace;
    return KeptOnceFound(
        sSpace, [] { return DwColorSpaceCreatePattern(nullptr); }, DwColorSpaceRelease);
}

// Returns a borrowed colour, or null. As with images, a failed attempt leaves an empty slot that
// the next call fills.
DwColorRef GetDwColorFromRGBA32Image(const RGBA32Image& inPixels, const ListImage& inImage)
{
    // Read once, so the choice of pattern holds for the life of the process, as the cached colours
    // require.
    static const bool sScalePatterns = PlexkitGetEnvironmentVariable(KYSTR("PlexkitScalePatterns")) == 1;
    static auto* const sDict = new PixelCache<DwColorRef>;
    Ref<DwColorRef>& color = (*sDict)[inPixels.baseAddr];
    if (color == nullptr) {
        const DwImageRef patternImage = CachedImage(inPixels, inImage);
        PX_REQUIRE(patternImage != NULL, "CantCreateImage", DwColorRef {});
        const auto create = sScalePatterns ? _PxPixMapDwPatternCreateWithImage : DwPatternCreateWithImage;
        const auto pattern = Adopted(create(patternImage, kDwPatternTilingNoDistortion));
        // The one component of a coloured pattern's colour is its alpha.
        constexpr float kOpaque = 1;
        color = Adopted(DwColorCreateWithPattern(GetPatternColorSpace(), pattern, &kOpaque));
    }
    return color;
}

OSStatus CreateDwColorFromPixMap(const ListImage& inImage, DwColorRef* outColor)
{
    PX_PROPAGATE(FindPatternColor(inImage, outColor));
    // The found colour belongs to the cache; this reference is the caller's to release.
    DwColorRetain(*outColor);
    return noErr;
}

OSStatus ApplyPixMapListToContext(const ListImage& inImage, bool inForeground, DwContextRef context)
{
    PX_REQUIRE_AS(inImage.list, "pixList != nil", "NilPixList", paramErr);
    PX_REQUIRE_AS(context != nullptr, "context != nil", "NilContext", paramErr);
    // Borrowed from the cache, so nothing is released here.
    DwColorRef color = nullptr;
    PX_PROPAGATE(FindPatternColor(inImage, &color));
    (inForeground ? DwContextSetStrokeColorSpace : DwContextSetFillColorSpace)(context, GetPatternColorSpace());
    (inForeground ? DwContextSetStrokeColorWithColor : DwContextSetFillColorWithColor)(context, color);
    return noErr;
}

OSStatus PlotPixMapList(const Rect& inDest, const ListImage& inImage, CTabHandle inColorTable, DwContextRef inContext)
{
    if (!inImage.list || inContext == nullptr)
        return paramErr;
    PlotPixMapListData plot {};
    PX_TRY(SetupPlotData(inImage.list, inImage.index, inColorTable, &plot), "PlotPixList_SetupFailed");
    // Drawn at its natural size from the top left corner: a 16 wide image at left 10 reaches 26,
    // even if the destination ends at 22. With RGBA data, the clip below then cuts off the excess.
    const Rect drawn = MakeRect(inDest.left, inDest.top, inDest.left + plot.width, inDest.top + plot.height);
    const GrafPtr port = GetSkGlobalsThePort();
    if (!plot.hasRGBA) {
        // The copying call takes both kinds of map through a BitMap pointer; the pixel map itself
        // is not converted.
        const auto asBits = [](const PixMap& inMap) { return reinterpret_cast<const BitMap*>(&inMap); };
        const BitMap* mask = plot.hasShadow ? asBits(plot.shadowPixMap) : &plot.mask;
        SmartCopyMask(asBits(plot.pixMap), mask, GetPortBitMap(port), &plot.mask.bounds, &plot.mask.bounds, &drawn);
        return noErr;
    }

    // The saved state undoes the origin and the clip on return. The origin has to be synchronized
    // before clipping, since the destination is in the port's coordinates.
    const SavedGState saved(inContext);
    SyncDwContextOriginWithPort(inContext, port);
    _PxThemePrepareContext(port, inContext);
    DwContextClipToRect(inContext, ToPxRect(inDest));
    return StretchPixMapListDw(ToPxRect(drawn), inImage, inContext);
}

OSStatus PlotPixMapListDw(
    const DwRect& inDest, const ListImage& inImage, CTabHandle inColorTable, DwContextRef inContext)
{
    PX_REQUIRE(inImage.list, "InvalidPixList", paramErr);
    PX_REQUIRE_CONTEXT(inContext);
    PlotPixMapListData plot {};
    PX_TRY(SetupPlotData(inImage.list, inImage.index, inColorTable, &plot), "PlotPixList_SetupFailed");
    // A list without RGBA data draws nothing here and is no error, unlike in PlotPixMapList, which
    // copies its bits to the port.
    if (!plot.hasRGBA)
        return noErr;
    const DwImageRef image = CachedImage(plot.rgbaImage, inImage);
    if (image == nullptr)
        return memFullErr;
    // Uses the destination's origin alone; its size is ignored and the image is neither stretched
    // nor flipped.
    DwContextDrawImage(inContext, { inDest.origin, BoundsOf(image).size }, image);
    return noErr;
}

// Scales the image to the whole destination and draws it flipped, in contrast to PlotPixMapListDw.
OSStatus StretchPixMapListDw(const DwRect& inDest, const ListImage& inImage, DwContextRef inContext)
{
    if (!inImage.list || inContext == nullptr)
        return paramErr;
    const Ref<DwImageRef> image = CreateDwImageForPixMap(inImage);
    PX_REQUIRE(image != NULL, "CantCreateImage", memFullErr);
    DrawDwImageFlipped(inContext, inDest, image);
    return noErr;
}

OSStatus ErasePixMapListMask(const Rect& inDest, const PixMapListRec& inList, SInt32 inIndex)
{
    BitMap mask {};
    PX_PROPAGATE(GetPixMapListMask(inList, inIndex, &mask));
    const OwnedRegion region;
    // Without memory for a region the full bounds are erased, moved to the destination, and the
    // caller still learns of the shortage.
    if (region == nullptr) {
        Rect place = inList.Bounds();
        OffsetRect(&place, ToCoordinate(inDest.left - place.left), ToCoordinate(inDest.top - place.top));
        EraseRect(&place);
        return memFullErr;
    }
    const OSStatus status = BitMapToRegion(region, &mask);
    // If the mask cannot become a region, its bounding rectangle stands in, so too much is erased
    // rather than nothing. The status still reports the failure.
    if (status != noErr)
        RectRgn(region, &mask.bounds);
    // The region lies where the mask's bounds are, so it moves by the difference: bounds at left 4
    // and a destination at left 30 make 26.
    OffsetRgn(region, ToCoordinate(inDest.left - mask.bounds.left), ToCoordinate(inDest.top - mask.bounds.top));
    EraseRgn(region);
    return status;
}

// For a destination at x 100, a tile origin of 3 and a width of 16, the start is 99, which is 3
// plus six tiles. Fractions are given up before the search.
DwPoint FindTileStartDw(const DwRect& inDest, DwPoint inTileOrigin, UInt32 inWidth, UInt32 inHeight)
{
    return { static_cast<float>(TileStart(ToSInt32(inDest.origin.x), ToSInt32(inTileOrigin.x), inWidth)),
        static_cast<float>(TileStart(ToSInt32(inDest.origin.y), ToSInt32(inTileOrigin.y), inHeight)) };
}

Point FindTileStart(const Rect& inDest, const Point* inTileOrigin, SInt16 inWidth, SInt16 inHeight)
{
    const Point origin = inTileOrigin != nullptr ? *inTileOrigin : Point {};
    // A tile without extent has no grid to search, so the origin itself is the answer.
    if (!PX_CHECK(inWidth != 0) || !PX_CHECK(inHeight != 0))
        return origin;
    return ToSkPoint(FindTileStartDw(ToPxRect(inDest), ToPxPoint(origin), inWidth, inHeight));
}

OSStatus TilePixMapListDw(const DwRect& inDest, const ListImage& inImage, const ListImage* inOverlay, float inRatio,
    DwPoint inTileOrigin, DwContextRef inContext)
{
    PX_CHECK(inContext != NULL);
    RGBA32Image pixels {};
    PX_TRY_AS(SetupPlotDataDw(inImage.list, inImage.index, &pixels), "err == 0 ", "SetupFailed");
    const DwPoint start = FindTileStartDw(inDest, inTileOrigin, pixels.width, pixels.height);
    // A single image repeats as a cached pattern colour. A blend depends on the ratio as well, so
    // it is mixed afresh on each call.
    if (inOverlay == nullptr) {
        const DwColorRef color = GetDwColorFromRGBA32Image(pixels, inImage);
        return PX_CHECK(color != NULL) ? FillWithPattern(inDest, color, start, inContext) : noErr;
    }

    RGBA32Image overlay {};
    PX_TRY_AS(SetupPlotDataDw(inOverlay->list, inOverlay->index, &overlay), "err == 0 ", "SetupFailed");
    // The blended image may begin up to a tile before the destination, and without the clip would
    // paint over what lies there.
    DwContextClipToRect(inContext, inDest);
    // The plot reaches the destination's far edges from the tile start, which may lie up to a tile before it: an
    // image only as large as the destination would leave that strip unpainted.
    const DwSize reach { std::ceil(DwRectGetMaxX(inDest) - start.x), std::ceil(DwRectGetMaxY(inDest) - start.y) };
    const Ref<DwImageRef> dwImage =
        _PxThemeCreateDwImage(GetTiledImageFromRGBA32Images(pixels, overlay, inRatio, reach));
    PX_REQUIRE(dwImage != NULL, "CantCreateImage", memFullErr);
    return PaintWhole(inContext, [&] { DwContextDrawImage(inContext, { start, BoundsOf(dwImage).size }, dwImage); });
}

// Repeats the base over the wanted size while mixing in the overlay. The result points into a
// static buffer: it is valid until the next call and is not the caller's to free. Both images need
// at least one row and one column, as their sizes are divisors here.
RGBA32Image GetTiledImageFromRGBA32Images(
    const RGBA32Image& inBase, const RGBA32Image& inOverlay, float inRatio, DwSize inSize)
{
    static std::vector<UInt8> sBuffer;
    const auto extent = [](UInt32 inImage, float inWanted) {
        // At least one whole base image is made: a base 8 wide gives 20 when 20 is wanted, but 8
        // when 5 is.
        return std::max<UInt32>(inImage, std::clamp<SInt32>(ToSInt32(inWanted), 0, kSkMaxCoordinate));
    };
    const UInt32 width = extent(inBase.width, inSize.width);
    const UInt32 height = extent(inBase.height, inSize.height);
    const size_t rowBytes = width * kBytesPerPixel;
    // Grows when needed and never shrinks, so repeated blends of similar size do not allocate.
    sBuffer.resize(std::max(sBuffer.size(), rowBytes * height));

    // A ratio beyond 0 to 1 would give one weight more than a whole byte and the other less than none.
    const float ratio = std::clamp(inRatio, 0.0f, 1.0f);
    // Rounds to the nearest of 255 parts: a ratio of 0.25 weighs the overlay 64 and the base 191.
    const auto weight = [](float inShare) { return static_cast<UInt32>(ToSInt32(inShare * kFullByte + 0.5f)); };
    for (size_t y = 0; y < height; ++y) {
        // Rows are written bottom up: with a height of 20, source row 0 lands in row 19. The
        // unflipped drawing in TilePixMapListDw counts on this order.
        UInt8* row = &sBuffer[(height - 1 - y) * rowBytes];
        const size_t sourceY = y % inBase.height;
        for (size_t x = 0; x < width; ++x) {
            const size_t sourceX = x % inBase.width;
            // An overlay smaller than the base repeats, for the rows and columns beyond its own are not its pixels.
            MixPixel(PixelAt(inBase, sourceX, sourceY), weight(1 - ratio),
                PixelAt(inOverlay, sourceX % inOverlay.width, sourceY % inOverlay.height), weight(ratio),
                row + x * kBytesPerPixel);
        }
    }
    // Describes the part just written, with its own row length; the buffer may be larger from an
    // earlier call.
    return { reinterpret_cast<Ptr>(sBuffer.data()), width, height, static_cast<UInt32>(rowBytes) };
}
