// The images of pixel-map lists as Dwend images and patterns, and the ways to draw them.
#pragma once

#include "Appearance/AppearanceCore/PixMapList.h"
#include "Support/Ref.h"

#include <Platform/DwColor.h>

/// One image of a list.
struct ListImage {
    PixMapListRec list;
    SInt16 listID = 0;
    SInt32 index = 0;
};

bool IsThemeDataOpaque(const RGBA32Image& inPixels);

/// An image that borrows the pixels.
Ref<DwImageRef> _PxThemeCreateDwImage(const RGBA32Image& inPixels);

/// Each image is made once and then shared, until the cache is emptied.
Ref<DwImageRef> CreateDwImageForPixMap(const ListImage& inImage);
OSStatus CreateDwImageFromPixMapList(SInt16 inListID, SInt32 inIndex, SInt16 inVariant, DwImageRef* outImage);

/// The colour is borrowed, and lasts as long as the process.
DwColorRef GetDwColorFromRGBA32Image(const RGBA32Image& inPixels, const ListImage& inImage);
OSStatus CreateDwColorFromPixMap(const ListImage& inImage, DwColorRef* outColor);
OSStatus ApplyPixMapListToContext(const ListImage& inImage, bool inForeground, DwContextRef context);
DwColorSpaceRef GetPatternColorSpace();

/// Draw an image at its own size: in the current port through a context of it, or in any context.
OSStatus PlotPixMapList(const Rect& inDest, const ListImage& inImage, CTabHandle inColorTable, DwContextRef inContext);
OSStatus PlotPixMapListDw(
    const DwRect& inDest, const ListImage& inImage, CTabHandle inColorTable, DwContextRef inContext);

/// Upright where y points down.
OSStatus StretchPixMapListDw(const DwRect& inDest, const ListImage& inImage, DwContextRef inContext);
OSStatus ErasePixMapListMask(const Rect& inDest, const PixMapListRec& inList, SInt32 inIndex);

/// The point of the grid through the origin that lies at or before a rectangle's corner.
DwPoint FindTileStartDw(const DwRect& inDest, DwPoint inTileOrigin, UInt32 inWidth, UInt32 inHeight);
Point FindTileStart(const Rect& inDest, const Point* inTileOrigin, SInt16 inWidth, SInt16 inHeight);

/// With an overlay, that image is mixed in by the ratio, and the context is left clipped to the destination.
/// memFullErr when memory cut the tiling short.
OSStatus TilePixMapListDw(const DwRect& inDest, const ListImage& inImage, const ListImage* inOverlay, float inRatio,
    DwPoint inTileOrigin, DwContextRef inContext);

/// The mixture of two images, repeated to fill a size, bottom row first. It is good until the next call.
RGBA32Image GetTiledImageFromRGBA32Images(
    const RGBA32Image& inBase, const RGBA32Image& inOverlay, float inRatio, DwSize inSize);
