// The text engine's seam towards the layout service.

#include "Dozazirudu/Unicode/RunaWrappers.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/Fonts.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Plexa/ThemeText.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

// Forwards the text engine's layout, style, line and caret requests to the layout service, and
// adds steps of its own mainly in the functions towards the end. Drawing is bracketed by
// BeginLayoutDwContext and EndLayoutDwContext, which put a port's context on the layout as a
// control and take it off again. Copying a style measures it, sizes a handle and writes into it;
// pasting rebuilds a temporary style from the handle and copies its attributes over. The font
// functions turn a legacy number or a name into a font id, and a font id into a name. Nothing is
// kept here between calls: what lasts lives in the layouts, styles and handles passed in.
OSStatus RunaCreateTextLayoutWithTextPtrWrapper(ConstUniCharArrayPtr iText, UniCharArrayOffset iTextOffset,
    UniCharCount iTextLength, UniCharCount iTextTotalLength, ItemCount iNumberOfRuns, const UniCharCount iRunLengths[],
    RunaStyle iStyles[], RunaTextLayout* oTextLayout)
{
    return RunaCreateTextLayoutWithTextPtr(
        iText, iTextOffset, iTextLength, iTextTotalLength, iNumberOfRuns, iRunLengths, iStyles, oTextLayout);
}

OSStatus RunaDisposeTextLayoutWrapper(RunaTextLayout iTextLayout)
{
    return RunaDisposeTextLayout(iTextLayout);
}

// BeginLayoutDwContext calls this as its last step, once the context's origin matches the port's.
// The context comes first here and the port second, the reverse of SkBeginDwContext.
OSStatus DwClipToSkClipWrapper(DwContextRef inContext, GrafPtr inPort)
{
    return ClipDwSContextToSkClip(inContext, inPort);
}

OSStatus RunaGetTextLayoutRefConWrapper(RunaTextLayout iTextLayout, PxRefCon* oRefCon)
{
    return RunaGetTextLayoutRefCon(iTextLayout, oRefCon);
}

OSStatus RunaSetTextLayoutRefConWrapper(RunaTextLayout iTextLayout, PxRefCon iRefCon)
{
    return RunaSetTextLayoutRefCon(iTextLayout, iRefCon);
}

OSStatus RunaSetTextPointerLocationWrapper(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iText,
    UniCharArrayOffset iTextOffset, UniCharCount iTextLength, UniCharCount iTextTotalLength)
{
    return RunaSetTextPointerLocation(iTextLayout, iText, iTextOffset, iTextLength, iTextTotalLength);
}

OSStatus RunaGetTextLocationWrapper(RunaTextLayout iTextLayout, void** oText, Boolean* oTextIsStoredInHandle,
    UniCharArrayOffset* oOffset, UniCharCount* oTextLength, UniCharCount* oTextTotalLength)
{
    return RunaGetTextLocation(iTextLayout, oText, oTextIsStoredInHandle, oOffset, oTextLength, oTextTotalLength);
}

// Passes only the new address. When the offset or the lengths change as well,
// RunaSetTextPointerLocationWrapper is the call that carries them.
OSStatus RunaTextMovedWrapper(RunaTextLayout iTextLayout, ConstUniCharArrayPtr iNewLocation)
{
    return RunaTextMoved(iTextLayout, iNewLocation);
}

// Tells the layout where text went in and how much, not which characters: an insertion of 3 units
// at offset 10 is passed as 10 and 3.
OSStatus RunaTextInsertedWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iInsertionLocation, UniCharCount iInsertionLength)
{
    return RunaTextInserted(iTextLayout, iInsertionLocation, iInsertionLength);
}

OSStatus RunaTextDeletedWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iDeletedRangeStart, UniCharCount iDeletedRangeLength)
{
    return RunaTextDeleted(iTextLayout, iDeletedRangeStart, iDeletedRangeLength);
}

OSStatus RunaSetRunStyleWrapper(
    RunaTextLayout iTextLayout, RunaStyle iStyle, UniCharArrayOffset iRunStart, UniCharCount iRunLength)
{
    return RunaSetRunStyle(iTextLayout, iStyle, iRunStart, iRunLength);
}

OSStatus RunaGetRunStyleWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, RunaStyle* oStyle,
    UniCharArrayOffset* oRunStart, UniCharCount* oRunLength)
{
    return RunaGetRunStyle(iTextLayout, iOffset, oStyle, oRunStart, oRunLength);
}

OSStatus RunaSetLayoutControlsWrapper(RunaTextLayout iLayout, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[])
{
    return RunaSetLayoutControls(iLayout, iAttributeCount, iTag, iValueSize, iValue);
}

OSStatus RunaGetLayoutControlWrapper(RunaTextLayout iLayout, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
{
    return RunaGetLayoutControl(iLayout, iTag, iExpectedValueSize, oValue, oActualValueSize);
}

OSStatus RunaSetLineControlsWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    ItemCount iAttributeCount, const RunaAttributeTag iTag[], const ByteCount iValueSize[],
    const ConstRunaAttributeValuePtr iValue[])
{
    return RunaSetLineControls(iTextLayout, iLineStart, iAttributeCount, iTag, iValueSize, iValue);
}

OSStatus RunaGetLineControlWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaAttributeTag iTag,
    ByteCount iExpectedValueSize, RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
{
    return RunaGetLineControl(iTextLayout, iLineStart, iTag, iExpectedValueSize, oValue, oActualValueSize);
}

OSStatus RunaBreakLineWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart, RunaTextMeasurement iLineWidth,
    Boolean iUseAsSoftLineBreak, UniCharArrayOffset* oLineBreak)
{
    return RunaBreakLine(iTextLayout, iLineStart, iLineWidth, iUseAsSoftLineBreak, oLineBreak);
}

// Gives back only how many breaks were made. Their offsets come from RunaGetSoftLineBreaksWrapper
// over the same range, into an array that the caller supplies with its capacity.
OSStatus RunaBatchBreakLinesWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, RunaTextMeasurement iLineWidth, ItemCount* oBreakCount)
{
    return RunaBatchBreakLines(iTextLayout, iRangeStart, iRangeLength, iLineWidth, oBreakCount);
}

OSStatus RunaSetSoftLineBreakWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineBreak)
{
    return RunaSetSoftLineBreak(iTextLayout, iLineBreak);
}

OSStatus RunaGetSoftLineBreaksWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart,
    UniCharCount iRangeLength, ItemCount iMaximumBreaks, UniCharArrayOffset oBreaks[], ItemCount* oBreakCount)
{
    return RunaGetSoftLineBreaks(iTextLayout, iRangeStart, iRangeLength, iMaximumBreaks, oBreaks, oBreakCount);
}

OSStatus RunaClearSoftLineBreaksWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iRangeStart, UniCharCount iRangeLength)
{
    return RunaClearSoftLineBreaks(iTextLayout, iRangeStart, iRangeLength);
}

OSStatus RunaGetUnjustifiedBoundsWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineStart,
    UniCharCount iLineLength, RunaTextMeasurement* oTextBefore, RunaTextMeasurement* oTextAfter,
    RunaTextMeasurement* oAscent, RunaTextMeasurement* oDescent)
{
    return RunaGetUnjustifiedBounds(iTextLayout, iLineStart, iLineLength, oTextBefore, oTextAfter, oAscent, oDescent);
}

OSStatus RunaMeasureTextImageWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iLineOffset,
    UniCharCount iLineLength, RunaTextMeasurement iLocationX, RunaTextMeasurement iLocationY, Rect* oTextImageRect)
{
    return RunaMeasureTextImage(iTextLayout, iLineOffset, iLineLength, iLocationX, iLocationY, oTextImageRect);
}

OSStatus RunaGetGlyphBoundsWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iBoundsCharStart, UniCharCount iBoundsCharLength,
    UInt16 iTypeOfBounds, ItemCount iMaxNumberOfBounds, RunoTrapezoid oGlyphBounds[], ItemCount* oActualNumberOfBounds)
{
    return RunaGetGlyphBounds(iTextLayout, iTextBasePointX, iTextBasePointY, iBoundsCharStart, iBoundsCharLength,
        iTypeOfBounds, iMaxNumberOfBounds, oGlyphBounds, oActualNumberOfBounds);
}

OSStatus RunaGetTextHighlightWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iTextBasePointX,
    RunaTextMeasurement iTextBasePointY, UniCharArrayOffset iHighlightStart, UniCharCount iHighlightLength,
    RgnHandle oHighlightRegion)
{
    return RunaGetTextHighlight(
        iTextLayout, iTextBasePointX, iTextBasePointY, iHighlightStart, iHighlightLength, oHighlightRegion);
}

OSStatus RunaOffsetToPositionWrapper(RunaTextLayout iTextLayout, UniCharArrayOffset iOffset, Boolean iIsLeading,
    RunaCaret* oMainCaret, RunaCaret* oSecondCaret, Boolean* oCaretIsSplit)
{
    return RunaOffsetToPosition(iTextLayout, iOffset, iIsLeading, oMainCaret, oSecondCaret, oCaretIsSplit);
}

OSStatus RunaNextCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset)
{
    return RunaNextCursorPosition(iTextLayout, iOldOffset, iMovementType, oNewOffset);
}

OSStatus RunaPreviousCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset)
{
    return RunaPreviousCursorPosition(iTextLayout, iOldOffset, iMovementType, oNewOffset);
}

OSStatus RunaRightwardCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset)
{
    return RunaRightwardCursorPosition(iTextLayout, iOldOffset, iMovementType, oNewOffset);
}

OSStatus RunaLeftwardCursorPositionWrapper(
    RunaTextLayout iTextLayout, UniCharArrayOffset iOldOffset, UInt16 iMovementType, UniCharArrayOffset* oNewOffset)
{
    return RunaLeftwardCursorPosition(iTextLayout, iOldOffset, iMovementType, oNewOffset);
}

OSStatus RunaCreateStyleWrapper(RunaStyle* oStyle)
{
    return RunaCreateStyle(oStyle);
}

OSStatus RunaCreateAndCopyStyleWrapper(RunaStyle iStyle, RunaStyle* oStyle)
{
    return RunaCreateAndCopyStyle(iStyle, oStyle);
}

OSStatus RunaDisposeStyleWrapper(RunaStyle iStyle)
{
    return RunaDisposeStyle(iStyle);
}

OSStatus RunaCopyAttributesWrapper(RunaStyle iSourceStyle, RunaStyle iDestinationStyle)
{
    return RunaCopyAttributes(iSourceStyle, iDestinationStyle);
}

OSStatus RunaSetAttributesWrapper(RunaStyle iStyle, ItemCount iAttributeCount, const RunaAttributeTag iTag[],
    const ByteCount iValueSize[], const ConstRunaAttributeValuePtr iValue[])
{
    return RunaSetAttributes(iStyle, iAttributeCount, iTag, iValueSize, iValue);
}

OSStatus RunaGetAttributeWrapper(RunaStyle iStyle, RunaAttributeTag iTag, ByteCount iExpectedValueSize,
    RunaAttributeValuePtr oValue, ByteCount* oActualValueSize)
{
    return RunaGetAttribute(iStyle, iTag, iExpectedValueSize, oValue, oActualValueSize);
}

OSStatus RunaGetAllAttributesWrapper(RunaStyle iStyle, RunaAttributeInfo oAttributeInfoArray[],
    ItemCount iTagValuePairArraySize, ItemCount* oTagValuePairCount)
{
    return RunaGetAllAttributes(iStyle, oAttributeInfoArray, iTagValuePairArraySize, oTagValuePairCount);
}

OSStatus RunaClearAttributesWrapper(RunaStyle iStyle, ItemCount iTagCount, const RunaAttributeTag iTag[])
{
    return RunaClearAttributes(iStyle, iTagCount, iTag);
}

OSStatus RunaStyleIsEmptyWrapper(RunaStyle iStyle, Boolean* isClear)
{
    return RunaStyleIsEmpty(iStyle, isClear);
}

OSStatus RunaCompareStylesWrapper(RunaStyle iFirstStyle, RunaStyle iSecondStyle, RunaStyleComparison* oComparison)
{
    return RunaCompareStyles(iFirstStyle, iSecondStyle, oComparison);
}

OSStatus RunaSetFontFeaturesWrapper(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[])
{
    return RunaSetFontFeatures(iStyle, iFeatureCount, iType, iSelector);
}

OSStatus RunaClearFontFeaturesWrapper(RunaStyle iStyle, ItemCount iFeatureCount, const RunaFontFeatureType iType[],
    const RunaFontFeatureSelector iSelector[])
{
    return RunaClearFontFeatures(iStyle, iFeatureCount, iType, iSelector);
}

OSStatus RunaGetAllFontFeaturesWrapper(RunaStyle iStyle, ItemCount iMaximumFeatureCount,
    RunaFontFeatureType oFeatureType[], RunaFontFeatureSelector oFeatureSelector[], ItemCount* oActualFeatureCount)
{
    return RunaGetAllFontFeatures(iStyle, iMaximumFeatureCount, oFeatureType, oFeatureSelector, oActualFeatureCount);
}

OSStatus RunaGetAllFontVariationsWrapper(RunaStyle iStyle, ItemCount iVariationCount,
    RunaFontVariationAxis oVariationAxes[], RunaFontVariationValue oRunaFontVariationValues[],
    ItemCount* oActualVariationCount)
{
    return RunaGetAllFontVariations(
        iStyle, iVariationCount, oVariationAxes, oRunaFontVariationValues, oActualVariationCount);
}

OSStatus RunaFontIDtoFONDWrapper(RunaFontID iFontID, SInt16* oFONDNumber, Style* oFONDStyle)
{
    return RunaFontIDtoFOND(iFontID, oFONDNumber, oFONDStyle);
}

OSStatus RunaFONDtoFontIDWrapper(SInt16 iFONDNumber, Style iFONDStyle, RunaFontID* oFontID)
{
    return RunaFONDtoFontID(iFONDNumber, iFONDStyle, oFontID);
}

// Calls the service's cursor-offset query rather than a plain offset one, with the movement type
// fixed to clusters, so callers cannot choose a finer unit. The primary offset is passed by
// address as both input and output, so it needs a value before the call.
OSStatus RunaPositionToOffsetWrapper(RunaTextLayout iTextLayout, RunaTextMeasurement iLocationX,
    RunaTextMeasurement iLocationY, UniCharArrayOffset* ioPrimaryOffset, Boolean* oIsLeading,
    UniCharArrayOffset* oSecondaryOffset)
{
    return RunaPositionToCursorOffset(
        iTextLayout, iLocationX, iLocationY, kRunaByCharacterCluster, ioPrimaryOffset, oIsLeading, oSecondaryOffset);
}

// Leaves either a context that is begun, set on the layout, aligned and clipped, or null.
// DrawWithDwContext relies on that null to know that there is nothing to end.
void BeginLayoutDwContext(RunaTextLayout iTextLayout, GrafPtr iTextPort, DwContextRef* ioDwContext)
{
    // A failed begin may not have written the variable, so it is set to null here. The layout has
    // not been touched yet and keeps the controls it had.
    if (SkBeginDwContext(iTextPort, ioDwContext) != noErr) {
        *ioDwContext = nullptr;
        return;
    }
    const RunaAttributeTag tag = kRunaDwContextTag;
    const ByteCount size = sizeof(DwContextRef);
    // An attribute value is passed by address: this points at the caller's variable that holds the
    // context reference, and the size above is that of the reference, not of the context.
    const ConstRunaAttributeValuePtr value = ioDwContext;
    RunaSetLayoutControls(iTextLayout, 1, &tag, &size, &value);
    // The origin is matched to the port's before the clip is set, so that the layout's coordinates
    // and the clip refer to the same place in the port.
    SyncDwContextOriginWithPort(*ioDwContext, iTextPort);
    DwClipToSkClipWrapper(*ioDwContext, iTextPort);
}

// Undoes BeginLayoutDwContext in reverse order, and must be given the same layout and port. It is
// meant for a context that was really begun; DrawWithDwContext skips it for a null one.
void EndLayoutDwContext(RunaTextLayout iTextLayout, GrafPtr iTextPort, DwContextRef* ioDwContext)
{
    const RunaAttributeTag tag = kRunaDwContextTag;
    // The control goes before the context ends, so that the layout is never left holding a
    // reference to an ended context.
    RunaClearLayoutControls(iTextLayout, 1, &tag);
    SkEndDwContext(iTextPort, ioDwContext);
}

// Does not lock the handle, unlike its paste counterpart: the handle still has to be resized, and
// a locked block may be unable to grow. The callee locks it once the size is settled.
OSStatus RunaCopyToHandleWrapper(RunaStyle iStyle, Handle oStyleHandle)
{
    return RUVCopyRunaiStyleToHandleWrapper(iStyle, oStyleHandle);
}

// Flattens in two passes: the first asks for the size, the second writes into the handle resized
// to it. A failure in the first pass leaves the handle as it was; one in the second leaves it
// resized, with contents not to be relied on.
OSStatus RUVCopyRunaiStyleToHandleWrapper(RunaStyle iStyle, Handle oStyleHandle)
{
    ByteCount streamBufferSize = 0;
    // With a buffer size of 0 and no buffer, this call only reports the bytes needed. It passes no
    // style runs and a single style, since a style is saved here without any text.
    OSStatus status = RunaFlattenStyleRunsToStream(
        kRunaFlattenedStylesFormat, 0, 0, nullptr, 1, &iStyle, 0, nullptr, &streamBufferSize);
    PX_REQUIRE_AS(status == noErr, "status == 0 ", "RUVCopyRunaiStyleToHandleWrapper_Err", status);
    // The resize replaces the old size whether larger or smaller: a handle of 500 bytes and a
    // style that needs 120 end at 120. Paste later takes the handle's size as the stream's length,
    // so the fit must be exact.
    SetHandleSize(oStyleHandle, streamBufferSize);
    // SetHandleSize returns nothing and reports through MemError, which has to be read before
    // another memory call replaces it.
    if (const OSErr error = MemError(); error != noErr)
        return error;
    // The state is saved and put back rather than simply unlocked afterwards, so a handle that the
    // caller had locked stays locked.
    const SInt8 state = HGetState(oStyleHandle);
    // The next call gets the block's bare address and may allocate memory, which could move an
    // unlocked block while it is being written.
    HLock(oStyleHandle);
    ByteCount actualStreamBufferSize = 0;
    status = RunaFlattenStyleRunsToStream(kRunaFlattenedStylesFormat, 0, 0, nullptr, 1, &iStyle, streamBufferSize,
        *oStyleHandle, &actualStreamBufferSize);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    PX_CHECK(streamBufferSize == actualStreamBufferSize);
    // Reached whether or not the second pass succeeded, so a failure does not leave the handle
    // locked.
    HSetState(oStyleHandle, state);
    return status;
}

// Locks the handle around the real work and then restores its earlier state, on success and
// failure alike. A caller that already holds the lock can use RUVPasteRunaiStyleFromHandleWrapper
// directly.
OSStatus RunaPasteFromHandleWrapper(RunaStyle iStyle, Handle iStyleHandle)
{
    const SInt8 state = HGetState(iStyleHandle);
    HLock(iStyleHandle);
    const OSStatus status = RUVPasteRunaiStyleFromHandleWrapper(iStyle, iStyleHandle);
    HSetState(iStyleHandle, state);
    return status;
}

// Goes through a temporary style, so the target is not touched until the stream has proved to hold
// exactly one style. The handle must stay locked throughout, because its address is read once and
// passed to a call that may allocate.
OSStatus RUVPasteRunaiStyleFromHandleWrapper(RunaStyle iStyle, Handle iStyleHandle)
{
    const ByteCount streamBufferSize = GetHandleSize(iStyleHandle);
    // Starts as null so that the failure path can tell whether the service made a style that must
    // be disposed of.
    RunaStyle temporary = nullptr;
    ItemCount actualStyles = 0;
    // Makes room for one style and no runs, to match what the copy function writes. The count that
    // comes back tells how many styles the stream has.
    const OSStatus status = RunaUnflattenStyleRunsFromStream(kRunaFlattenedStylesFormat, 0, streamBufferSize,
        *iStyleHandle, 0, 1, nullptr, &temporary, nullptr, &actualStyles);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    PX_CHECK(actualStyles == 1);
    // The status alone is not enough: a stream can be read without error and still hold no style
    // or several. With a count of 2 and status noErr, the target is left alone and noErr is
    // returned.
    if (status != noErr || actualStyles != 1) {
        // Styles beyond the first were never made; a stream of several still made one.
        if (temporary != nullptr)
            RunaDisposeStyle(temporary);
        return status;
    }
    const OSStatus copied = RunaCopyAttributes(temporary, iStyle);
    PX_CHECK_AS(copied == noErr, "status == 0 ");
    // The temporary belongs to this function and is disposed of whether or not the attributes were
    // copied.
    RunaDisposeStyle(temporary);
    return copied;
}

// Tries the script's application font first and falls back to the views font of the system script.
// Success in the first part returns at once; any failure there drops through to the second without
// being reported.
OSStatus MapSkSystemFontToRunaiFontID(RunaFontID* theFontID, SInt16 skFONDID)
{
    if (skFONDID != -1) {
        const ScriptCode theScript = GetScriptFromFont(skFONDID);
        // The script is asked whether it is enabled before its font is used; 0 means that it is
        // not, and leads to the fallback.
        if (GetScriptVariable(theScript, smScriptEnabled) != 0) {
            // The script variable comes back wider than a font number, so it is narrowed to the 16
            // bits that a legacy number takes.
            const SInt16 applicationFont = SInt16(GetScriptVariable(theScript, smScriptAppFond));
            if (RunaFONDtoFontID(applicationFont, kFacePlain, theFontID) == noErr)
                return noErr;
        }
    }
    Str255 name {};
    SInt16 size = 0;
    const OSStatus viewsStatus = GetViewsFont(smSystemScript, name, &size);
    PX_CHECK_AS(viewsStatus == noErr, "status == noErr");
    SInt16 fontNumber = 0;
    // Without a views font, the system script's application font is used, so a number is still
    // found. Otherwise the name is looked up, and the number starts at 0 in case the lookup gives
    // none.
    if (viewsStatus != noErr)
        fontNumber = SInt16(GetScriptVariable(smSystemScript, smScriptAppFond));
    else
        GetFNum(name, &fontNumber);
    const OSStatus status = RunaFONDtoFontID(fontNumber, kFacePlain, theFontID);
    PX_CHECK_AS(status == noErr, "status == noErr", "EXIT");
    return status;
}

namespace {

// Counted in bytes, not characters: a UTF-16 name fits up to 128 units, a single-byte one up to
// 256 characters.
constexpr size_t kLongestFontName = 256;

}

// Works in two steps, because the search accepts a name of any platform but does not say which one
// it found. The index that it returns is used to ask for the platform, and that decides the
// decoding. A failed search gives null.
KyStringRef CopyRunaFontName(RunaFontID inFont, FontNameCode inCode)
{
    std::array<char, kLongestFontName> bytes {};
    ByteCount length = 0;
    ItemCount index = 0;
    if (RunaFindFontName(inFont, inCode, kFontNoPlatformCode, kFontNoScriptCode, kFontNoLanguageCode, bytes.size(),
            bytes.data(), &length, &index)
        != noErr)
        return nullptr;
    // Set beforehand because the status of the next call is not tested: if that call leaves it
    // unwritten, the name is decoded as Roman.
    FontPlatformCode platform = kFontLegacyPlatform;
    // Only the platform is wanted here, so the buffer is null with size 0, and the other results
    // are declined.
    RunaGetIndFontName(inFont, index, 0, nullptr, nullptr, nullptr, &platform, nullptr, nullptr);
    const KyStringEncoding encoding =
        platform == kFontUnicodePlatform ? kKyStringEncodingUTF16BE : kKyStringEncodingRoman;
    // The reported length may exceed the buffer, so it is capped: a name of 300 bytes is read as
    // its first 256. The last argument says that the bytes are plain text without a byte order
    // mark.
    return KyStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
        static_cast<KyIndex>(std::min<ByteCount>(length, bytes.size())), encoding, false);
}

// Searches by the string's UTF-16 units, written out as big-endian bytes, the form in which
// CopyRunaFontName decodes a Unicode name. Script and language are left open, so a name in any
// language can match.
OSStatus FindRunaFontFromName(KyStringRef inName, FontNameCode inCode, RunaFontID* outFont)
{
    // A null string is refused with paramErr before its length is asked for; outFont is then left
    // unwritten.
    PX_REQUIRE(inName != nullptr, "FindRunaFontFromName_NoName", OSStatus { paramErr });
    // The Unicode form holds every name, whichever characters it has.
    const KyIndex count = KyStringGetLength(inName);
    std::vector<UniChar> units(static_cast<size_t>(count));
    KyStringGetCharacters(inName, KyRangeMake(0, count), units.data());
    std::string bytes;
    // The high byte goes first, whatever the machine's own byte order: 0x00E9 becomes 00 E9 and
    // 0x4E2D becomes 4E 2D. Surrogate pairs need no special care, since their two units keep their
    // order.
    for (const UniChar unit : units)
        bytes += { static_cast<char>(unit >> CHAR_BIT), static_cast<char>(unit & 0xFF) };
    // The length is in bytes, twice the number of units, so a name of 9 units is passed as 18. It
    // is passed explicitly because the zero high bytes of plain Latin letters would end a C string
    // early.
    return RunaFindFontFromName(
        bytes.data(), bytes.size(), inCode, kFontUnicodePlatform, kFontNoScriptCode, kFontNoLanguageCode, outFont);
}
