// The records and constants that all of Sketcha, the port-based drawing library, shares.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef GrafPtr GWorldPtr;
typedef SInt16 SkErr;

enum PX_TYPED(OSStatus) {
    kSkInvalidPortErr = -3950,
    kSkCorruptDataErr = -3954,
    kSkInvalidDepthErr = -157,
    kSkNoSuchDisplayErr = -6229,
};

/// Eight rows of eight pixels, high bit leftmost. A set bit takes the foreground colour.
typedef struct Pattern {
    UInt8 pat[8];
} Pattern;

/// How a source meets the pixels under it. A "src" mode and its "pat" twin act alike, for every operation.
enum PX_TYPED(SInt16) {
    srcCopy = 0,
    srcOr = 1,
    srcXor = 2,
    srcBic = 3,
    notSrcCopy = 4,
    notSrcOr = 5,
    notSrcXor = 6,
    notSrcBic = 7,
    patCopy = 8,
    patOr = 9,
    patXor = 10,
    patBic = 11,
    notPatCopy = 12,
    notPatOr = 13,
    notPatXor = 14,
    notPatBic = 15,
    kSkModeBlend = 32, ///< mixes source and destination, weighting the source by the op colour
    kSkModeAddPin = 33,
    kSkModeAddOver = 34,
    kSkModeSubPin = 35,
    kSkModeTransparent = 36, ///< copies all but the background colour
    kSkModeMax = 37,
    kSkModeSubOver = 38,
    kSkModeMin = 39,
    grayishTextOr = 49,
    kSkModeHilite = 50, ///< exchanges the background and highlight colours
    ditherCopy = 64,
};

typedef struct ColorSpec {
    SInt16 value;
    RGBColor rgb;
} ColorSpec;

typedef struct ColorTable {
    SInt32 ctSeed;
    SInt16 ctFlags;
    SInt16 ctSize; ///< the number of entries less one
    ColorSpec ctTable[1];
} ColorTable, *CTabPtr, **CTabHandle;

/// The parts of a `rowBytes` field.
enum PX_TYPED(UInt16) {
    kSkRowBytesMask = 0x7FFF,
    kSkPixMapFlag = 0x8000
};

/// One bit per pixel, high bit leftmost, set for black. Rows may have any length.
typedef struct BitMap {
    Ptr baseAddr;
    SInt16 rowBytes;
    Rect bounds;
} BitMap, *BitMapPtr;

enum PX_TYPED(SInt16) {
    kSkIndexedPixels = 0,
    RGBDirect = 16
};

/// Begins as a BitMap does and may be passed for one; `rowBytes` then carries kSkPixMapFlag. Pixels of 16 and 32 bits
/// are words in host order (1-5-5-5; premultiplied 0xAARRGGBB). Shallower ones index `pmTable`, or a ramp from white to
/// black.
typedef struct PixMap {
    Ptr baseAddr;
    SInt16 rowBytes;
    Rect bounds;
    SInt16 pmVersion;
    SInt16 packType;
    SInt32 packSize;
    Fixed hRes, vRes;
    SInt16 pixelType;
    SInt16 pixelSize;
    SInt16 cmpCount;
    SInt16 cmpSize;
    OSType pixelFormat;
    CTabHandle pmTable;
    void* pmExt; ///< Sketcha's own; null in a pixel map that the caller builds
} PixMap, *PixMapPtr, **PixMapHandle;

enum PX_TYPED(SInt16) {
    kSkPlainPattern = 0,
    kSkColorPattern = 1,
    kSkRGBPattern = 2,
    kSkPatternOwnedFlag = 0x80
};

/// A plain pattern keeps its eight bytes in `patData`; a colour pattern keeps there the pixels that `patMap` describes.
typedef struct PixPat {
    SInt16 patType;
    PixMapHandle patMap;
    Handle patData;
    Pattern pat1Data; ///< what stands for the pattern in black and white
} PixPat, *PixPatPtr, **PixPatHandle;

/// A screen, or the device of an offscreen world.
typedef struct GDevice {
    SInt16 gdType;
    SInt16 gdFlags; ///< one bit for each device attribute
    PixMapHandle gdPMap;
    struct GDevice** gdNextGD;
    Rect gdRect;
} GDevice, *GDPtr, **GDHandle;

/// Premultiplied 32-bit pixels, each row rowBytes after the one above. Images of the theme's pixel-map lists and those
/// made from a pixel map and its mask hold the bytes red, green, blue, alpha; a drag image (SetDragImageWithRGBA32)
/// holds native 32-bit words with alpha first, as a 32-bit offscreen world does.
typedef struct RGBA32Image {
    Ptr baseAddr;
    UInt32 width, height, rowBytes;
} RGBA32Image;

/// The status of this thread's last call that made a region, a port, a pattern or an offscreen world.
PLEXA_EXPORT SkErr SkError(void);

PX_END_C
