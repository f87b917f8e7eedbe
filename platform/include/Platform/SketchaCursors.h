// The cursor's image and visibility.
#pragma once

#include <Platform/SketchaTypes.h>

PX_BEGIN_C

typedef UInt16 Bits16[16];

/// Rows of sixteen pixels, high bit leftmost: black where `data` is set, else white where `mask` is set.
typedef struct Cursor {
    Bits16 data;
    Bits16 mask;
    Point hotSpot;
} Cursor, *CursPtr, **CursHandle;

typedef struct CCrsr {
    PixMapHandle crsrMap; ///< describes `crsrData`
    Handle crsrData;
    Bits16 crsr1Data;
    Bits16 crsrMask;
    Point crsrHotSpot;
} CCrsr, *CCrsrPtr, **CCrsrHandle;

enum PX_TYPED(SInt16) {
    iBeamCursor = 1,
    crossCursor = 2,
    plusCursor = 3,
    watchCursor = 4
};

/// Sets the arrow and makes the cursor visible, however often it was hidden.
PLEXA_EXPORT void InitCursor(void);
PLEXA_EXPORT void SetCursor(const Cursor* inCursor);
PLEXA_EXPORT void SetCCursor(CCrsrHandle inCursor);
/// These two nest.
PLEXA_EXPORT void HideCursor(void);
PLEXA_EXPORT void ShowCursor(void);
/// Hides the cursor until the mouse moves.
PLEXA_EXPORT void ObscureCursor(void);
/// Returns its argument.
PLEXA_EXPORT Cursor* GetSkGlobalsArrow(Cursor* outCursor);

/// A 'CURS' resource or one of the system's cursors, which stays Sketcha's; null if there is neither.
PLEXA_EXPORT CursHandle GetCursor(SInt16 inID);
/// A new cursor from a 'crsr' resource or a frame of the system's counting hand, or null.
PLEXA_EXPORT CCrsrHandle GetCCursor(SInt16 inID);
/// A flattened cursor is big-endian: the hot spot's v and h, width and height (16 bits each), then a premultiplied
/// 32-bit 0xAARRGGBB for each pixel, row by row. The caller disposes of the result; kSkCorruptDataErr for other data,
/// and for a hot spot that is not on the image.
PLEXA_EXPORT OSStatus SkUnflattenCCursor(const void* inBytes, Size inSize, CCrsrHandle* outCursor);
PLEXA_EXPORT void DisposeCCursor(CCrsrHandle inCursor);

/// The cursors of the cursor service.
typedef SInt32 TessidCursor;
enum PX_TYPED(TessidCursor) {
    kTessidAlias = 2,
    kTessidNotAllowed = 3,
    kTessidCopy = 5,
    kTessidClosedHand = 11,
    kTessidOpenHand = 12,
    kTessidPointingHand = 13,
    kTessidResizeLeft = 17,
    kTessidResizeRight = 18,
    kTessidResizeLeftRight = 19,
    kTessidCross = 20,
    kTessidResizeUp = 21,
    kTessidResizeDown = 22,
    kTessidResizeUpDown = 23,
    kTessidContextualMenu = 24,
    kTessidPoof = 25,
};

/// Gives resNotFound for any other number.
PLEXA_EXPORT OSStatus TessidSet(TessidCursor inCursor);

PX_END_C
