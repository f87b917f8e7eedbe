// Drawing the theme's numbered images, alone and as the pieces of a control. The context's y axis points up.
#pragma once

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Support/Ref.h"

#include <Plexa/Private/ThemePrivate.h>

/// Where an image goes in its destination, along one axis. The start is the left or the top.
enum ThemeImageDrawMethod : UInt32 {
    kImageAtStart,
    kImageAtEnd,
    kImageCentered,
    kImageStretched,
    kImageTiled
};

using ThemeImageDrawFlags = UInt32;
enum : ThemeImageDrawFlags {
    kImagePhaseIsIndex = 1 << 1,
    kImagePhaseShiftsX = 1 << 2,
    kImagePhaseShiftsY = 1 << 3,
    kImageIsClipped = 1 << 5,
};

struct ThemeImageDrawInfo {
    ThemeImageID id;
    ThemeImageSize size;
    ThemeDrawState state;
    DwRect dest;
    ThemeImageDrawMethod hMethod;
    ThemeImageDrawMethod vMethod;
    DwPoint phase;
    DwSize clipSize; ///< 0 stands for the image's own width or height.
    ThemeImageDrawFlags flags;
};

struct Draw3PieceInfo {
    ThemeImageID min;
    ThemeImageID max;
    ThemeImageID fill;
    FloatRect edgeSizes;
    ThemeImageDrawFlags flags;
    float modValue;
};

struct Draw9PieceInfo {
    ThemeImageID tl, t, tr, l, fill, r, bl, b, br;
    FloatRect edgeSizes;
    ThemeImageDrawFlags flags;
    float modValue;
};

ThemeDrawState _BitfieldThemeDrawStateToRealDrawState(ThemeDrawState inState);
OSStatus _ThemeImageMapToActual(
    ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, SInt16* outListID, UInt16* outIndex);

/// The caller releases the image.
OSStatus _ThemeImageCreate(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, DwImageRef* outImage);
OSStatus _ThemeImageCreateIndexModifier(
    ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier, DwImageRef* outImage);

OSStatus _ThemeImageGetSize(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, DwSize* outSize);
OSStatus _ThemeImageGetCount(ThemeImageID inID, ThemeImageSize inSize, UInt16* outCount);
OSStatus _ThemeImageGetHitRegion(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, RgnHandle outRegion);

/// The same as values. A failure is reported, and gives null or no size.
Ref<DwImageRef> ThemeImage(
    ThemeImageID inID, ThemeImageSize inSize = kThemeImageSizeNormal, ThemeDrawState inState = kThemeStateActive);
DwSize SizeOfThemeImage(
    ThemeImageID inID, ThemeImageSize inSize = kThemeImageSizeNormal, ThemeDrawState inState = kThemeStateActive);
DwSize SizeOfImage(DwImageRef inImage);

OSStatus _ThemeImageTile(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier,
    const DwRect& inRect, DwContextRef inContext);
OSStatus _ThemeImageDraw(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState, UInt32 inIndexModifier,
    ThemeImageDrawMethod inHMethod, ThemeImageDrawMethod inVMethod, const DwRect& inRect, const DwSize* inClipSize,
    bool inFocused, DwContextRef inContext);

/// When focused, all of the images get one ring.
OSStatus _ThemeImageDrawMultiple(
    const ThemeImageDrawInfo* inImages, UInt32 inCount, bool inFocused, DwContextRef inContext);
OSStatus _ThemeImageDraw3Piece(const Draw3PieceInfo& inInfo, ThemeImageSize inSize, ThemeDrawState inState,
    const DwRect& inBounds, bool inHorizontal, bool inFocused, DwContextRef inContext);
OSStatus _ThemeImageDraw9Piece(const Draw9PieceInfo& inInfo, ThemeImageSize inSize, ThemeDrawState inState,
    const DwRect& inBounds, bool inFillCenter, bool inFocused, DwContextRef inContext);

/// An unfocused, unclipped image.
OSStatus DrawThemeImage(ThemeImageID inID, ThemeImageSize inSize, ThemeDrawState inState,
    ThemeImageDrawMethod inHMethod, ThemeImageDrawMethod inVMethod, const DwRect& inRect, DwContextRef inContext);
