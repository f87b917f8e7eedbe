// Pixel maps, colour tables and offscreen worlds, and the copying of pixels between them.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

/// A seed that no colour table has had.
PLEXA_EXPORT SInt32 GetCTSeed(void);
/// A new table, or null: a 'clut' resource (null when it is damaged), else the standard colours of that depth, or
/// its greys for the depth plus 32.
PLEXA_EXPORT CTabHandle GetCTable(SInt16 inID);
/// A new table from big-endian bytes laid out as a ColorTable, with a fresh seed; kSkCorruptDataErr if they fall short
/// or the size is below -1.
PLEXA_EXPORT OSStatus SkUnflattenCTable(const void* inBytes, Size inSize, CTabHandle* outTable);
PLEXA_EXPORT void DisposeCTable(CTabHandle inTable);

/// An empty pixel map of depth 32. Disposing of it disposes of its colour table, but not of its pixels.
PLEXA_EXPORT PixMapHandle NewPixMap(void);
PLEXA_EXPORT void DisposePixMap(PixMapHandle inPixMap);
/// The address of the top-left pixel. For a window's port this is in the window's buffer, and lasts until that is
/// resized.
PLEXA_EXPORT Ptr GetPixBaseAddr(PixMapHandle inPixMap);
PLEXA_EXPORT SInt32 GetPixRowBytes(PixMapHandle inPixMap);
PLEXA_EXPORT Rect* GetPixBounds(PixMapHandle inPixMap, Rect* outBounds);
PLEXA_EXPORT SInt16 GetPixDepth(PixMapHandle inPixMap);
/// Pixels never move and are never purged, so locking only says whether there are any.
PLEXA_EXPORT Boolean LockPixels(PixMapHandle inPixMap);
PLEXA_EXPORT void UnlockPixels(PixMapHandle inPixMap);
/// Mark the pixels of an offscreen world as ones that may be purged between uses, or as ones that may not. The mark
/// is kept and answered by GetPixelsState, but memory never purges them, so they are still there when marked back.
/// A pixel map that no world owns keeps no mark.
PLEXA_EXPORT void AllowPurgePixels(PixMapHandle inPixMap);
PLEXA_EXPORT void NoPurgePixels(PixMapHandle inPixMap);

typedef UInt32 GWorldFlags;
enum PX_TYPED(GWorldFlags) {
    pixPurge = 1 << 0,
    noNewDevice = 1 << 1,
    useTempMem = 1 << 2,
    keepLocal = 1 << 3,
    pixelsPurgeable = 1 << 6, ///< In GetPixelsState: the pixels are marked as ones that may be purged.
    pixelsLocked = 1 << 7,    ///< In GetPixelsState: the pixels stay where they are.
    reallocPix = 1 << 20,
    gwFlagErr = 1u << 31,
};

/// pixelsLocked for a pixel map that has pixels, since they never move, with pixelsPurgeable while they are marked
/// so; 0 for one without.
PLEXA_EXPORT GWorldFlags GetPixelsState(PixMapHandle inPixMap);

/// A port with zeroed pixels of its own, of depth 1, 2, 4, 8, 16 or 32. Depth 0 means the screen's: the bounds are
/// then global, and the port's start at (0, 0). The table is copied. paramErr for empty bounds.
PLEXA_EXPORT SkErr NewGWorld(GWorldPtr* outWorld, SInt16 inDepth, const Rect* inBounds, CTabHandle inTable,
    GDHandle inDevice, GWorldFlags inFlags);
/// The same over the caller's pixels, which must outlive the world.
PLEXA_EXPORT SkErr NewGWorldFromPtr(GWorldPtr* outWorld, UInt32 inDepth, const Rect* inBounds, CTabHandle inTable,
    GDHandle inDevice, GWorldFlags inFlags, Ptr inPixels, SInt32 inRowBytes);
/// Gives a world new bounds or a new depth, keeping the pixels at its top left. Returns reallocPix, or gwFlagErr.
PLEXA_EXPORT GWorldFlags UpdateGWorld(GWorldPtr* ioWorld, SInt16 inDepth, const Rect* inBounds, CTabHandle inTable,
    GDHandle inDevice, GWorldFlags inFlags);
PLEXA_EXPORT void DisposeGWorld(GWorldPtr inWorld);
PLEXA_EXPORT void GetGWorld(CGrafPtr* outPort, GDHandle* outDevice);
/// An offscreen world brings its own device; for other ports a null device means the main screen.
PLEXA_EXPORT void SetGWorld(CGrafPtr inPort, GDHandle inDevice);
PLEXA_EXPORT PixMapHandle GetGWorldPixMap(GWorldPtr inWorld);
PLEXA_EXPORT GDHandle GetGWorldDevice(GWorldPtr inWorld);

/// Copies and scales pixels; the two areas may overlap. Black takes the current port's foreground colour and white its
/// background. The mask, in destination coordinates, may be null; the current port's clip applies when it is the
/// destination.
PLEXA_EXPORT void CopyBits(const BitMap* inSource, const BitMap* inDest, const Rect* inSourceRect,
    const Rect* inDestRect, SInt16 inMode, RgnHandle inMask);
/// Copies where the mask is black, and blends where it is grey.
PLEXA_EXPORT void CopyMask(const BitMap* inSource, const BitMap* inMask, const BitMap* inDest, const Rect* inSourceRect,
    const Rect* inMaskRect, const Rect* inDestRect);
/// Shifts the pixels of a rectangle of the current port and erases what that vacates, which `outUpdate` (or null)
/// receives.
PLEXA_EXPORT void ScrollRect(const Rect* inRect, SInt16 inDH, SInt16 inDV, RgnHandle outUpdate);

/// The pixels of the current port under a region of its local coordinates, kept so that they can be put back.
typedef struct OpaqueSkRegionBits* SkRegionBitsRef;

/// Saves what the current port shows under the region; null when the region is empty or there is no memory.
PLEXA_EXPORT SkRegionBitsRef SkSaveRegionBits(RgnHandle inRegion);
/// Puts saved pixels back into the current port within the region, and frees them. paramErr without pixels or a
/// port; memFullErr, with nothing put back, when memory runs out for the copy.
PLEXA_EXPORT OSStatus SkRestoreRegionBits(RgnHandle inRegion, SkRegionBitsRef inBits);
/// Frees saved pixels without putting them back; nothing for null.
PLEXA_EXPORT void SkDisposeRegionBits(SkRegionBitsRef inBits);

/// The colours of one pixel map, opaque where the other is black. The caller disposes of the image's data.
PLEXA_EXPORT OSStatus CreateRGBA32FromPixMaps(PixMapHandle inSource, PixMapHandle inMask, RGBA32Image* outImage);
/// Frees the `baseAddr` of such an image.
PLEXA_EXPORT void DisposeRGBA32ImageData(Ptr inPixels);

PX_END_C
