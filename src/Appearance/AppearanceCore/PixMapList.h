// Pixel-map lists: the theme file's strips of images of one size, each with a mask, read where they lie.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/SketchaTypes.h>
#include <Plexa/Types.h>

constexpr OSStatus kNoRGBADataErr = -69;

/// A view of a list. One that is made of nothing, or of bytes too few for what they announce, is null.
class PixMapListRec {
public:
    PixMapListRec() = default;
    explicit PixMapListRec(ByteSpan inResource);

    explicit operator bool() const { return fPixels != nullptr; }

    const Rect& Bounds() const { return fBounds; }
    SInt32 Width() const { return fBounds.right - fBounds.left; }
    SInt32 Height() const { return fBounds.bottom - fBounds.top; }
    UInt16 Count() const { return fCount; }
    UInt16 Version() const { return fVersion; }
    UInt16 Depth() const { return fDepth; }
    SInt16 ColorTableID() const { return fColorTableID; }
    bool IsIndexed() const { return fDepth < kLeastDirectDepth; }
    bool IsOpaque() const { return (fFlags & kOpaqueFlag) != 0; }
    bool HasShadow() const { return fVersion >= kPixListVersionShadows && (fFlags & kShadowFlag) != 0; }
    bool HasRGBA() const { return fVersion >= kPixListVersionRGBA && (fFlags & kPixMapRGBAFlag) != 0; }
    bool HasImage(SInt32 inIndex) const { return inIndex >= 0 && inIndex < fCount && Width() > 0 && Height() > 0; }

    /// These borrow the list's memory. The index is that of an image, and the list has what is asked for.
    BitMap Mask(size_t inIndex) const;
    PixMap Pixels(size_t inIndex) const;
    PixMap Shadow(size_t inIndex) const;
    RGBA32Image RGBA(size_t inIndex) const;

    static constexpr UInt16 kPixListVersionShadows = 2;
    static constexpr UInt16 kPixListVersionRGBA = 3;

private:
    enum : UInt16 {
        kSharedMaskFlag = 1 << 0,
        kShadowFlag = 1 << 1,
        kPixMapRGBAFlag = 1 << 2,
        kOpaqueFlag = 1 << 3,
    };
    static constexpr UInt16 kLeastDirectDepth = 16;

    size_t RowBytes(size_t inDepth) const;
    size_t ImageSize(size_t inDepth) const { return RowBytes(inDepth) * Height(); }
    size_t MaskCount() const { return fFlags & kSharedMaskFlag ? 1 : fCount; }
    size_t MaskIndex(size_t inIndex) const { return fFlags & kSharedMaskFlag ? 0 : inIndex; }
    size_t ImagesOffset() const { return MaskCount() * ImageSize(1); }
    size_t ShadowsOffset() const;
    Ptr At(size_t inOffset) const;
    PixMap MakePixMap(size_t inOffset, UInt16 inDepth) const;

    const UInt8* fPixels = nullptr;
    Rect fBounds {};
    UInt16 fVersion = 0;
    UInt16 fFlags = 0;
    UInt16 fDepth = 0;
    UInt16 fCount = 0;
    SInt16 fColorTableID = 0;
};

/// All that it takes to draw one image with a port's calls.
struct PlotPixMapListData {
    PixMap pixMap;
    BitMap mask;
    PixMap shadowPixMap;
    RGBA32Image rgbaImage;
    SInt16 width;
    SInt16 height;
    Boolean hasShadow;
    Boolean hasRGBA;
};

/// Id 0 is a null list, and no error.
OSStatus GetPixMapListForVariant(
    SInt16 inID, SInt16 inVariant, PixMapListRec* outList, CTabHandle* outColorTable = nullptr);
OSStatus GetPixMapList(SInt16 inID, PixMapListRec* outList, CTabHandle* outColorTable = nullptr);

OSStatus SetupPlotData(
    const PixMapListRec& inList, SInt32 inIndex, CTabHandle inColorTable, PlotPixMapListData* outData);
OSStatus SetupPlotDataDw(const PixMapListRec& inList, SInt32 inIndex, RGBA32Image* outImage);
OSStatus GetPixMapListMask(const PixMapListRec& inList, SInt32 inIndex, BitMap* outMask);
OSStatus GetPixMapListShadowMask(const PixMapListRec& inList, SInt32 inIndex, PixMap* outShadow);
OSStatus GetPixMapListRGBAImage(const PixMapListRec& inList, SInt32 inIndex, RGBA32Image* outImage);

/// The mask of an image, cropped at the anchor's corner or stretched so that it fits a part.
OSStatus GetPixMapListHitRegion(
    SInt16 inID, SInt32 inIndex, const DwRect& inPartRect, UInt16 inAnchor, RgnHandle ioRegion);
