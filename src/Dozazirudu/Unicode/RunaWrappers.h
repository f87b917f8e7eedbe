// The text engine's calls into the layout service. Most pass their arguments through; the drawing calls make sure
// that the layout draws into a context of the engine's port, a click always lands between character clusters, a
// style goes to and from a handle flattened, and a legacy font number becomes a face through the system's fonts.
// Each returns the service's status unless it says otherwise.
#pragma once

#include "Support/Report.h"

#include <Platform/KyBase.h>
#include <Platform/Runa.h>

OSStatus RunaCreateTextLayoutWithTextPtrWrapper(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
    UniCharCount iTextLength, UniCharCount iTextTotalLength, ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
    RunaStyle iStyles[], RunaTextLayout* oTextLayout);
OSStatus RunaDisposeTextLayoutWrapper(RunaTextLayout iTextLayout);
/// Clips a drawing context to the port's clip region.
OSStatus DwClipToSkClipWrapper(DwContextRef inContext, GrafPtr inPort);
OSStatus RunaGetTextLayoutRefConWrapper(RunaTextLayout iTextLayout, PxRefCon* oRefCon);
OSStatus RunaSetTextLayoutRefConWrapper(RunaTextLayout iTextLayout, PxRefCon iRefCon);
OSStatus RunaSetTextPointerLocationWrapper(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iText,
    UniCharArrayOffset iTextOffset, UniCharCount iTextLength, UniCharCount iTextTotalLength);
OSStatus RunaGetTextLocationWrapper(RunaTextLayout iTextLayout, void** oText, Boolean* oTextIsStoredInHandle,
    UniCharArrayOffset* oOffset, UniCharCount* oTextLength, UniCharCount* oTextTotalLength);
OSStatus RunaTextMovedWrapper(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iNewLocation);
OSStatus RunaTextInsertedWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iInsertionLocation, UniCharCount iInsertionLength);
OSStatus RunaTextDeletedWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iDeletedRangeStart, UniCharCount iDeletedRangeLength);
OSStatus RunaSetRunStyleWrapper(
    RunaTextLayout iTextLayout, RunaStyle iStyle, UniCharArrayOffset iRunStart, UniCharCount iRunLength);
OSStatus RunaGetRunStyleWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, RunaStyle* oStyle,
    UniCharArrayOffset* oRunStart, UniCharCount* oRunLength);
OSStatus RunaSetLayoutControlsWrapper(RunaTextLayout iLayout, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[]);
OSStatus RunaGetLayoutControlWrapper(RunaTextLayout iLayout, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
OSStatus RunaSetLineControlsWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    ItemCount iAttributeCount, const RunaAttributeTag iTag[], const ByteCount iValueSize[],
    const ConstRunaAttributeValuePtr iValue[]);
OSStatus RunaGetLineControlWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaAttributeTag iTag,
    ByteCount iExpectedValueSize, RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
OSStatus RunaBreakLineWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaTextMeasurement iLineWidth,
    Boolean iUseAsSoftLineBreak, UniCharArrayOffset* oLineBreak);
OSStatus RunaBatchBreakLinesWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, RunaTextMeasurement iLineWidth, ItemCount* oBreakCount);
OSStatus RunaSetSoftLineBreakWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineBreak);
OSStatus RunaGetSoftLineBreaksWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, ItemCount iMaximumBreaks, UniCharArrayOffset oBreaks[], ItemCount* oBreakCount);
OSStatus RunaClearSoftLineBreaksWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength);
OSStatus RunaGetUnjustifiedBoundsWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    UniCharCount iLineLength, RunaTextMeasurement* oTextBefore, RunaTextMeasurement* oTextAfter,
    RunaTextMeasurement* oAscent, RunaTextMeasurement* oDescent);
OSStatus RunaMeasureTextImageWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
    UniCharCount iLineLength, RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY, Rect* oTextImageRect);
OSStatus RunaGetGlyphBoundsWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iBoundsCharStart, UniCharCount iBoundsCharLength,
    UInt16 iTypeOfBounds, ItemCount iMaxNumberOfBounds, RunoTrapezoid oGlyphBounds[], ItemCount* oActualNumberOfBounds);
OSStatus RunaGetTextHighlightWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    RgnHandle oHighlightRegion);
OSStatus RunaOffsetToPositionWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, Boolean iIsLeading,
    RunaCaret* oMainCaret, RunaCaret* oSecondCaret, Boolean* oCaretIsSplit);
OSStatus RunaNextCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset);
OSStatus RunaPreviousCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset);
OSStatus RunaRightwardCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset);
OSStatus RunaLeftwardCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset);
OSStatus RunaCreateStyleWrapper(RunaStyle* oStyle);
OSStatus RunaCreateAndCopyStyleWrapper(RunaStyle iStyle, RunaStyle* oStyle);
OSStatus RunaDisposeStyleWrapper(RunaStyle iStyle);
OSStatus RunaCopyAttributesWrapper(RunaStyle iSourceStyle, RunaStyle iDestinationStyle);
OSStatus RunaSetAttributesWrapper(RunaStyle iStyle, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[]);
OSStatus RunaGetAttributeWrapper(RunaStyle iStyle, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize);
OSStatus RunaGetAllAttributesWrapper(RunaStyle iStyle, RunaAttributeInfo oAttributeInfoArray[],
    ItemCount iTagValuePairArraySize, ItemCount* oTagValuePairCount);
OSStatus RunaClearAttributesWrapper(RunaStyle iStyle, ItemCount iTagCount, const RunaAttributeTag iTag[]);
OSStatus RunaStyleIsEmptyWrapper(RunaStyle iStyle, Boolean* isClear);
OSStatus RunaCompareStylesWrapper(RunaStyle iFirstStyle, RunaStyle iSecondStyle, RunaStyleComparison* oComparison);
OSStatus RunaSetFontFeaturesWrapper(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[]);
OSStatus RunaClearFontFeaturesWrapper(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[]);
OSStatus RunaGetAllFontFeaturesWrapper(RunaStyle iStyle, ItemCount iMaximumFeatureCount,
    RunaFontFeatureType oFeatureType[], RunaFontFeatureSelector oFeatureSelector[], ItemCount* oActualFeatureCount);
OSStatus RunaGetAllFontVariationsWrapper(RunaStyle iStyle, ItemCount iVariationCount,
    RunaFontVariationAxis oVariationAxes[], RunaFontVariationValue oRunaFontVariationValues[],
    ItemCount* oActualVariationCount);
OSStatus RunaFontIDtoFONDWrapper(RunaFontID iFontID, SInt16* oFONDNumber, Style* oFONDStyle);
OSStatus RunaFONDtoFontIDWrapper(SInt16 iFONDNumber, Style iFONDStyle, RunaFontID* oFontID);

/// A point-to-offset query by character cluster, so that a click never parts a letter from its marks.
OSStatus RunaPositionToOffsetWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iLocationX,
    RunaTextMeasurement iLocationY, UniCharArrayOffset* ioPrimaryOffset, Boolean* oIsLeading,
    UniCharArrayOffset* oSecondaryOffset);

/// Flattens a style into a handle, which is resized to fit; a handle that cannot grow gives the memory error.
OSStatus RunaCopyToHandleWrapper(RunaStyle iStyle, Handle oStyleHandle);
OSStatus RUVCopyRunaiStyleToHandleWrapper(RunaStyle iStyle, Handle oStyleHandle);
/// Gives a style the attributes of the one flattened in a handle. A stream of other than one style leaves the style
/// as it was and answers 0.
OSStatus RunaPasteFromHandleWrapper(RunaStyle iStyle, Handle iStyleHandle);
/// The same, for a handle that the caller has locked.
OSStatus RUVPasteRunaiStyleFromHandleWrapper(RunaStyle iStyle, Handle iStyleHandle);

/// The face of the application font of a legacy font's script, or of the views font when that script is not
/// enabled, has no such face, or the number is -1. The number passed in only chooses the script.
OSStatus MapSkSystemFontToRunaiFontID(RunaFontID* theFontID, SInt16 skFONDID);

/// Begins a context on the port for a layout to draw into, as its layout control kRunaDwContextTag; ioDwContext
/// stays null when none can be begun.
void BeginLayoutDwContext(RunaTextLayout iTextLayout, GrafPtr iTextPort, DwContextRef* ioDwContext);
/// Takes a context begun for one call off the layout again and ends it.
void EndLayoutDwContext(RunaTextLayout iTextLayout, GrafPtr iTextPort, DwContextRef* ioDwContext);

/// Begins a context only when the engine neither draws into one of its own nor serves the system itself. The engine
/// is any that answers IsDwContextAvailable, IsSystemClient and GetTextPort, as the Unicode engine does.
template<typename Engine>
void SetupDwContext(RunaTextLayout iTextLayout, Engine* iOwnerObject, GrafPtr iTextPort, DwContextRef* ioDwContext)
{
    if (iOwnerObject->IsDwContextAvailable() || iOwnerObject->IsSystemClient())
        return;
    BeginLayoutDwContext(iTextLayout, iTextPort, ioDwContext);
}

/// One drawing call of the service with the engine's port context around it when the engine has none.
template<typename Engine, typename Call>
OSStatus DrawWithDwContext(RunaTextLayout iTextLayout, Engine* ownerObject, Call inCall)
{
    DwContextRef begun = nullptr;
    const GrafPtr textPort = ownerObject->GetTextPort();
    SetupDwContext(iTextLayout, ownerObject, textPort, &begun);
    const OSStatus status = inCall();
    if (begun != nullptr)
        EndLayoutDwContext(iTextLayout, textPort, &begun);
    return status;
}

template<typename Engine>
OSStatus RunaDrawTextWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset, UniCharCount iLineLength,
    RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY, Engine* ownerObject)
{
    return DrawWithDwContext(iTextLayout, ownerObject,
        [&] { return RunaDrawText(iTextLayout, iLineOffset, iLineLength, iLocationX, iLocationY); });
}

template<typename Engine>
OSStatus RunaHighlightTextWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    Engine* ownerObject)
{
    return DrawWithDwContext(iTextLayout, ownerObject, [&] {
        return RunaHighlightText(iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength);
    });
}

template<typename Engine>
OSStatus RunaHighlightInactiveTextWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    Engine* ownerObject)
{
    return DrawWithDwContext(iTextLayout, ownerObject, [&] {
        return RunaHighlightInactiveText(
            iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength);
    });
}

template<typename Engine>
OSStatus RunaUnhighlightTextWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    Engine* ownerObject)
{
    return DrawWithDwContext(iTextLayout, ownerObject, [&] {
        return RunaUnhighlightText(iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength);
    });
}

/// The first name of the font under the code, decoded in the form of the platform that it is stored for: a Unicode
/// name as big-endian UTF-16, any other in the legacy encoding. Null when the font has none; the caller releases it.
KyStringRef CopyRunaFontName(RunaFontID inFont, FontNameCode inCode);
/// The font whose name under the code is the string, whatever its characters; the service's status when none is.
OSStatus FindRunaFontFromName(KyStringRef inName, FontNameCode inCode, RunaFontID* outFont);
