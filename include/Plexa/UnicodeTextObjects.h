// Unicode text objects: styled Unicode text laid out in a frame, set and read, selected, measured, hit-tested and
// drawn into a port or into a client's drawing context.
#pragma once

#include <Platform/DwTypes.h>
#include <Platform/Memory.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// A text object.
typedef struct OpaqueRUVObject* RUVObject;

/// An offset in UTF-16 units of an object's text.
typedef UInt32 RUVOffset;
enum {
    kRUVUseCurrentSelection = 0xFFFFFFFF, ///< the selection's start or end
    kRUVEndOffset = 0x7FFFFFFF,           ///< the end of the text
};

/// A kind of data: 'utxt' is UTF-16 in the machine's byte order.
typedef FourCharCode RUVDataType;

/// How a new object is made; each bit by its number.
typedef UInt32 RUVFrameOptions;
enum PX_TYPED(RUVFrameOptions) {
    kRUVDrawGrowIconMask = 1U << 0,
    kRUVShowWindowMask = 1U << 1,
    kRUVWantHScrollBarMask = 1U << 2,
    kRUVWantVScrollBarMask = 1U << 3,
    kRUVNoTSMEverMask = 1U << 4, ///< refused: inline input cannot be switched off
    kRUVReadOnlyMask = 1U << 5,
    kRUVNoKeyboardSyncMask = 1U << 6,
    kRUVNoSelectionMask = 1U << 7,
    kRUVSaveStylesAsSTYLResourceMask = 1U << 8,
    kOutputTextInUnicodeEncodingMask = 1U << 9,
    kRUVDoNotInstallDragProcsMask = 1U << 10,
    kRUVAlwaysWrapAtViewEdgeMask = 1U << 11,
    kRUVDontDrawSelectionWhenInactiveMask = 1U << 13,
    kRUVSingleLineOnlyMask = 1U << 14,
    kRUVDisableDragAndDropMask = 1U << 15,
    kRUVUseSkforImagingMask = 1U << 16,
    kRUVMonostyledTextMask = 1U << 17,
    kRUVDoSingleLineSelectionMask = 1U << 18,
    kRUVDoCompositingMask = 1U << 19, ///< the object draws only when its client asks it to
    kRUVForceSelectionDrawingOnArrowKeyMask = 1U << 20,
    kRUVDontWordWrapMask = 1U << 21,       ///< each paragraph is one line
    kRUVDoFontSubstitutionMask = 1U << 22, ///< characters the font lacks come from fallback fonts
    kRUVPxTextViewMask = 1U << 23,
    kRUVSystemClientMask = 1U << 31,
};

/// The kinds of elements that are counted and found.
typedef OSType RUVElementType;
enum PX_TYPED(RUVElementType) {
    kRUVCharacterElement = 'cha ',
    kRUVWordElement = 'cwor',
    kRUVLineElement = 'clin',
    kRUVParagraphElement = 'cpar',
    kRUVStyleRunElement = 'tsty',
};

/// The statuses of text objects besides the system's.
enum {
    kRUVErrReadOnlyText = -5250,
    kRUVCantDisableTSMErr = -22013,
    kRUVPointOutsideLineErr = -22017,  ///< the point lies outside its line
    kRUVPointOutsideFrameErr = -22018, ///< the point lies outside the frame
    kRUVFunctionDisabledErr = -22019,
};

/// Makes an object for the frame (none: no frame yet), not bound to any window. The object draws with
/// RUVRedraw when kRUVDoCompositingMask is given.
PLEXA_EXPORT OSStatus RUVCreateObject(const PxRect* iFrameRect, RUVFrameOptions iFrameOptions, RUVObject* oRUVObject);
/// Frees the object and everything it owns.
PLEXA_EXPORT void RUVDeleteObject(RUVObject iRUVObject);

/// Replaces the range with the data, as one change that can be undone; a leading U+FEFF of 'utxt' is dropped.
PLEXA_EXPORT OSStatus RUVSetData(RUVObject iRUVObject, RUVDataType iDataType, const void* iDataPtr, ByteCount iDataSize,
    RUVOffset iReplaceStartOffset, RUVOffset iReplaceEndOffset);
/// The range's UTF-16 units in a new handle, which the caller disposes of.
PLEXA_EXPORT OSStatus RUVGetData(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, Handle* oDataHandle);
/// The size of the text in UTF-16: two bytes a unit.
PLEXA_EXPORT ByteCount RUVDataSize(RUVObject iRUVObject);

PLEXA_EXPORT OSStatus RUVSetSelection(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset);
PLEXA_EXPORT void RUVGetSelection(RUVObject iRUVObject, RUVOffset* oStartOffset, RUVOffset* oEndOffset);

PLEXA_EXPORT OSStatus RUVGetLineCount(RUVObject iRUVObject, ItemCount* oLineTotal);
/// The line's width and height (its ascent and descent) in 16.16; paramErr past the last line.
PLEXA_EXPORT OSStatus RUVGetLineMetrics(
    RUVObject iRUVObject, UInt32 iLineNumber, Fixed* oLineWidth, Fixed* oLineHeight);
/// Where the offset's caret stands: the top left of its line's box at the character.
PLEXA_EXPORT OSStatus RUVOffsetToPoint(RUVObject iRUVObject, RUVOffset iOffset, Point* oPoint);
/// The offset nearest the point, on a boundary between clusters; below the last line the end of the text with
/// kRUVPointOutsideLineErr, outside the frame kRUVPointOutsideFrameErr. The offset is stored either way.
PLEXA_EXPORT OSStatus RUVPointToOffset(RUVObject iRUVObject, Point iPoint, RUVOffset* oOffset);

/// How many elements of the kind the range holds.
PLEXA_EXPORT OSStatus RUVCountElements(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, ItemCount* oCount);
/// The element of the index, counted from the range's start.
PLEXA_EXPORT OSStatus RUVFindElementByIndex(RUVObject iRUVObject, RUVOffset iContainerStart, RUVOffset iContainerEnd,
    RUVElementType iDesiredType, SInt32 iIndex, RUVOffset* oElementStart, RUVOffset* oElementEnd);

/// Draws the rectangle of the object into the context, which is lent for the call.
PLEXA_EXPORT void RUVRedraw(RUVObject iRUVObject, DwContextRef iDwContextRef, const Rect* iRedrawRect);
/// Draws the object's view into the port (none: the port it is bound to).
PLEXA_EXPORT void RUVDraw(RUVObject iRUVObject, GWorldPtr iDrawPort);

PX_END_C
