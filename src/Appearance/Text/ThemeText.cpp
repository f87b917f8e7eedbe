// The public calls that draw, measure and cut theme text, and that tell a theme font as a port's font.

#include "Appearance/Text/TextEngine.h"

#include "Appearance/AppearanceCore/ColorArithmetic.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Fonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaDrawing.h>

#include <cmath>
#include <cstring>

namespace {

// Checks a caller's request, turns it into the engine's private text info and passes it to
// DataEngine, which lays out, draws and cuts the text. PxThemeDrawTextBox and
// PxThemeGetTextDimensions take a caller's struct. Most of the older calls build an info with
// MakeTextInfo, and the box and measuring ones among them then go through those two. Drawing calls
// that may come without a context use DrawAsPort, which falls back on one made for the current
// port. The last calls answer with a font's family, name, size and style, or set them in the port.
bool VALID_FONT_ID(ThemeFontID inID)
{
    return inID <= kThemeEmphasizedSystemDetailFont || (inID >= kThemeMenuTitleFont && inID <= kThemeMiniSystemFont)
        || inID == kThemeCurrentPortFont || (inID >= kThemeFirstPrivateFont && inID <= kThemeLastPrivateFont);
}

/// A caller's request of any version in its longest form. What the engine answers goes back when the scope ends.
class CallersTextInfo : public _PxThemeTextInfo {
public:
    // The caller's pointer must be non-null and stay valid until this object goes, since the
    // destructor writes through it. Fields that the caller's version lacks stay zero from the
    // base's initialiser.
    explicit CallersTextInfo(PxThemeTextInfo* ioInfo)
        : _PxThemeTextInfo {}
        , fOriginal(reinterpret_cast<UInt8*>(ioInfo))
    {
        _PxThemeTextInfo* const copy = this;
        // Copies just the fields ahead of the filler, so a caller with a short struct is not read
        // past its end. The version is among what this copy brings in, which is why the test below
        // can only come after it.
        std::memcpy(copy, fOriginal, offsetof(_PxThemeTextInfo, filler));
        if (version == kPxThemeTextInfoTilloVersionZero || version == kPxThemeTextInfoPrivateVersion)
            std::memcpy(&customSize, fOriginal + offsetof(_PxThemeTextInfo, customSize), sizeof(customSize));
    }

    ~CallersTextInfo()
    {
        // Without a truncation position the caller's byte stays as it was. The write is by offset
        // into the raw bytes because the caller's struct may be shorter than the private one.
        if (truncationPosition != kPxThemeTextTruncationNone)
            fOriginal[offsetof(_PxThemeTextInfo, truncationHappened)] = truncationHappened;
    }

private:
    UInt8* const fOriginal;
};

// The count tells how many lines there are, even when fewer rectangles are stored: with 5 lines
// and truncationMaxLines at 3, the count is 5 and 3 rectangles are copied. The caller's array must
// therefore hold truncationMaxLines entries, and a maximum of 0 copies none.
void StoreLines(const std::vector<DwRect>& inLines, PxThemeTilloTextInfo* outInfo)
{
    outInfo->outCalculatedLineCount = static_cast<UInt32>(inLines.size());
    if (outInfo->outCalculatedLineBounds != nullptr)
        std::copy_n(inLines.begin(), std::min<size_t>(inLines.size(), outInfo->truncationMaxLines),
            outInfo->outCalculatedLineBounds);
}

// Gives the first item stored under the tag, or nothing when the collection is null, the item is
// missing or its size differs from Value's. The size goes in as the room available and comes back
// as the item's own, so a 2-byte item is refused where a 4-byte one is asked for.
template<typename Value>
std::optional<Value> ItemOf(Collection inCollection, CollectionTag inTag)
{
    Value value {};
    SInt32 size = sizeof(value);
    const bool isThere = inCollection != nullptr && GetCollectionItem(inCollection, inTag, 0, &size, &value) == noErr;
    return isThere && size == sizeof(value) ? std::optional(value) : std::nullopt;
}

// Maps the options and tagged items of the older box calls onto one info. A null collection is
// fine: each item then falls back, on MakeTextInfo's value or on 0.
_PxThemeTextInfo TextBoxCollectionToTextInfo(
    ThemeFontID inFont, ThemeDrawState inState, SInt16 inJust, OptionBits inOptions, Collection inCollection)
{
    _PxThemeTextInfo info = MakeTextInfo(inFont, inState);
    info.horizontalFlushness = GetFlushnessFlushFromHorizJust(inJust);
    SetBits(info.options, kPxThemeTextBoxOptionStronglyVertical, inOptions & kThemeTextStronglyVertical);
    if (const auto code = ItemOf<SInt32>(inCollection, kThemeTextTruncationTag))
        info.truncationPosition = GetThemeTextTruncationFromTruncCode(*code);
    // A missing item reads as 0, and a value that matches neither case leaves the vertical
    // flushness that MakeTextInfo chose.
    switch (ItemOf<SInt16>(inCollection, kThemeTextVerticalJustificationTag).value_or(0)) {
    case kThemeTextCentered: info.verticalFlushness = kPxThemeTextVerticalFlushCenter; break;
    case kThemeTextFlushRight: info.verticalFlushness = kPxThemeTextVerticalFlushBottom; break;
    }
    info.customSize = ItemOf<float>(inCollection, kThemeTextCustomSizeTag).value_or(0);
    info.truncationMaxLines = ItemOf<UInt32>(inCollection, kThemeTextMaxLinesTag).value_or(0);
    return info;
}

/// Runs `inDraw(context)` with a context that draws where the current port does, its y axis pointing up.
template<typename Draw>
OSStatus DrawAsPort(DwContextRef inContext, const char* inFailureLabel, Draw inDraw)
{
    const GrafPtr port = GetSkGlobalsThePort();
    if (inContext != nullptr) {
        // The caller's graphics state has to be kept before the origin and clip are changed, and
        // it is held until inDraw has returned.
        const SavedGState saved(inContext);
        PX_VERIFY(SyncDwContextOriginWithPort(inContext, port));
        PX_VERIFY(ClipDwSContextToSkClip(inContext, port));
        return inDraw(inContext);
    }
    PortContext context;
    PX_TRY(_PxThemeCreatePortContext(port, kPortContextUsualOptions, context.Out()), inFailureLabel);
    // Only a context made here takes the port's text colour; one that the caller passed keeps its
    // own fill colour.
    SyncDwContextFillColorWithPortTextColor(context, port);
    return inDraw(context.Get());
}

/// The rectangle stays in the port's coordinates: the context is the port's own, flipped, so the text lands where the
/// classic box draws it. The box clips itself to the rectangle unless the options say not to.
OSStatus DrawTextInPortRect(KyStringRef inString, const DwRect* inRect, _PxThemeTextInfo inInfo, DwContextRef inContext)
{
    // The info is taken by value, so whatever PxThemeDrawTextBox writes back lands in this copy
    // and not with the caller.
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return PxThemeDrawTextBox(inString, inRect, AsTextInfo(&inInfo), inContext, kPxThemeOrientationNormal);
    });
}

SInt16 RoundedUp(float inValue)
{
    return ToCoordinate(std::ceil(inValue));
}

}

PxThemeTextHorizontalFlush GetFlushnessFlushFromHorizJust(SInt16 inJust)
{
    switch (inJust) {
    case kThemeTextFlushLeft: return kPxThemeTextHorizontalFlushLeft;
    case kThemeTextFlushRight: return kPxThemeTextHorizontalFlushRight;
    case kThemeTextCentered: return kPxThemeTextHorizontalFlushCenter;
    }
    // Any other value, the default justification included, follows the system's writing direction:
    // a nonzero one is right to left, and flushes right.
    return GetSysDirection() != 0 ? kPxThemeTextHorizontalFlushRight : kPxThemeTextHorizontalFlushLeft;
}

PxThemeTextTruncation GetThemeTextTruncationFromTruncCode(SInt32 inCode)
{
    switch (inCode) {
    case truncEnd: return kPxThemeTextTruncationEnd;
    case truncMiddle: return kPxThemeTextTruncationMiddle;
    }
    // Codes other than end and middle mean that the text is not cut.
    return kPxThemeTextTruncationNone;
}

void SyncDwContextFillColorWithPortTextColor(DwContextRef inContext, GrafPtr inPort)
{
    RGBColor foreground {};
    RGBAColor color = RGBToRGBAColor(*GetPortForeColor(inPort, &foreground));
    // The classic greyed text mode has no counterpart in a fill colour, so it is drawn at half
    // opacity instead.
    if (GetPortTextMode(inPort) == grayishTextOr)
        color.alpha = 0.5f;
    SetPlainContextColor(inContext, color, false);
}

OSStatus PxThemeDrawTextBox(KyStringRef inString, const PxRect* inTextRect, PxThemeTextInfo* inTextInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE(inString != NULL, "InvalidString", paramErr);
    PX_REQUIRE(inTextInfo != NULL, "InvalidTextInfo", paramErr);
    // The rectangle must pass this test before the next step dereferences it.
    PX_REQUIRE_AS(IsValidDwRect(inTextRect), "VALID_DwRECT( inTextRect )", "InvalidBoundingBox", paramErr);
    // A null rectangle has nothing to draw and counts as success. This comes before the info is
    // read, so the font is not checked and the caller's truncation flag is not touched.
    if (DwRectIsNull(*inTextRect))
        return noErr;
    // Reads through the caller's pointer, hence after the null check. It is declared before the
    // flip, so the flip is undone first and the truncation answer is stored last.
    CallersTextInfo info(inTextInfo);
    PX_REQUIRE_AS(VALID_FONT_ID(info.fontID), "VALID_FONT_ID( inTextInfo->fontID )", "InvalidThemeFontID", paramErr);
    PX_REQUIRE_CONTEXT(inContext);
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inTextRect);
    return DataEngine::DrawTextBox(inString, *inTextRect, info, inContext);
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetTextDimensions(KyStringRef inString, float inWidth, PxThemeTextInfo* inTextInfo, float* outWidth,
    float* outHeight, float* outBaseline)
try {
    PX_REQUIRE(inString != NULL, "InvalidString", paramErr);
    PX_REQUIRE(inTextInfo != NULL, "InvalidTextInfo", paramErr);
    CallersTextInfo info(inTextInfo);
    PX_REQUIRE_AS(VALID_FONT_ID(info.fontID), "VALID_FONT_ID( inTextInfo->fontID )", "InvalidThemeFontID", paramErr);
    // A width of 0 is allowed and means measuring without wrapping. Written this way round, the
    // test refuses a NaN as well.
    PX_REQUIRE(inWidth >= 0, "InvalidTextWidth", paramErr);

    // Only this version of the struct has fields for line bounds. The cast below is valid for no
    // other, so the lines are neither asked for nor stored otherwise.
    const bool wantsLines = info.version == kPxThemeTextInfoTilloVersionZero;
    TextDimensions size;
    std::vector<DwRect> lines;
    PX_PROPAGATE(DataEngine::GetTextDimensions(inString, inWidth, info, &size, wantsLines ? &lines : nullptr));
    if (wantsLines)
        StoreLines(lines, reinterpret_cast<PxThemeTilloTextInfo*>(inTextInfo));
    StoreIfWanted(outWidth, size.width);
    StoreIfWanted(outHeight, size.height);
    StoreIfWanted(outBaseline, size.baseline);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeTextDimensions(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    Boolean inWrapToWidth, Point* ioBounds, SInt16* outBaseline)
try {
    PX_REQUIRE(ioBounds != NULL, "InvalidBounds", paramErr);
    // A width of 0 would be taken further down as a request not to wrap, so it is refused here
    // when wrapping was asked for.
    if (inWrapToWidth)
        PX_REQUIRE(ioBounds->h > 0, "CantWrapZeroWidth", paramErr);
    _PxThemeTextInfo info = MakeTextInfo(inFontID, inState);
    info.options = kPxThemeTextBoxOptionOnePointWider;
    TextDimensions size;
    PX_PROPAGATE(PxThemeGetTextDimensions(
        inString, inWrapToWidth ? ioBounds->h : 0, AsTextInfo(&info), &size.width, &size.height, &size.baseline));
    *ioBounds = { RoundedUp(size.height), inWrapToWidth ? ioBounds->h : RoundedUp(size.width) };
    // The baseline is given relative to the bottom of the box, and ioBounds->v already holds the
    // new height here. With a height of 15.2 and a baseline of 12.4 the result is 13 - 16 = -3.
    StoreIfWanted(outBaseline, static_cast<SInt16>(RoundedUp(size.baseline) - ioBounds->v));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _GetThemeTextDimensionsWithOptions(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    DwPoint* ioBounds, SInt16* outBaseline, OptionBits inOptions, Collection inCollection)
try {
    PX_REQUIRE(ioBounds != NULL, "InvalidBounds", paramErr);
    _PxThemeTextInfo info =
        TextBoxCollectionToTextInfo(inFontID, inState, kThemeTextFlushDefault, inOptions, inCollection);
    // Text is measured unwrapped only when kThemeTextMeasureUnwrapped is set and
    // kThemeTextAlwaysWrap is not; the latter wins when both are set.
    const bool wraps = !(inOptions & kThemeTextMeasureUnwrapped) || (inOptions & kThemeTextAlwaysWrap);
    const float wrapWidth = wraps ? ioBounds->x : 0;
    TextDimensions size;
    PX_PROPAGATE(
        PxThemeGetTextDimensions(inString, wrapWidth, AsTextInfo(&info), &size.width, &size.height, &size.baseline));
    const SInt16 height = RoundedUp(size.height);
    ioBounds->y = height;
    // A wrapped measurement leaves the caller's width as it came in, unless the options ask for
    // the width that the text really takes. An unwrapped one always reports it.
    if (wrapWidth == 0 || (inOptions & kThemeTextReportWidth))
        ioBounds->x = RoundedUp(size.width);
    StoreIfWanted(outBaseline, static_cast<SInt16>(ToCoordinate(size.baseline) - height));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeTextLength(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, SInt16* outTextLength)
try {
    PX_REQUIRE(VALID_FONT_ID(inFontID), "GetThemeTextLength_InvalidThemeFontID", paramErr);
    PX_REQUIRE(outTextLength != NULL, "GetThemeTextLength_InvalidTextLength", paramErr);
    PX_REQUIRE(inString != NULL, "GetThemeTextLength_InvalidString", paramErr);
    // Unlike GetThemeTextDimensions, this sets no one-point-wider option and does not round the
    // width up, so the two can differ for the same string.
    _PxThemeTextInfo info = MakeTextInfo(inFontID, inState);
    TextDimensions size;
    PX_PROPAGATE(DataEngine::GetTextDimensions(inString, 0, info, &size));
    *outTextLength = ToCoordinate(size.width);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTextBox(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, Boolean inWrapToWidth,
    const Rect* inBoundingBox, SInt16 inJust, DwContextRef inContext)
try {
    return _DrawThemeTextBox(inString, inFontID, inState, inWrapToWidth, inBoundingBox, inJust, inContext);
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeTextBox(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, Boolean inWrapToWidth,
    const Rect* inBoundingBox, SInt16 inJust, DwContextRef inContext)
try {
    PX_REQUIRE(inBoundingBox != NULL, "InvalidBoundingBox", paramErr);
    _PxThemeTextInfo info = MakeTextInfo(inFontID, inState);
    info.horizontalFlushness = GetFlushnessFlushFromHorizJust(inJust);
    info.options = kPxThemeTextBoxOptionOnePointWider
        | (inWrapToWidth ? kPxThemeTextBoxOptionNone : kPxThemeTextBoxOptionDontWrap);

    // A shadow may reach past the box, so the clip test uses the box grown by the outset. A box
    // from 10 to 110 with outsets of 2 and 3 is tested from 8 to 113, and text whose shadow alone
    // is visible still gets drawn.
    Rect outset {};
    PX_VERIFY(DataEngine::GetFontInfo(info, nullptr, &outset));
    const Rect reach = MakeRect(inBoundingBox->left - outset.left, inBoundingBox->top - outset.top,
        inBoundingBox->right + outset.right, inBoundingBox->bottom + outset.bottom);
    const OwnedRegion clip;
    GetClip(clip);
    // Text wholly outside the current port's clip is skipped as a success, before a context is
    // made and before the string is checked.
    if (!RectInRgn(&reach, clip))
        return noErr;
    return DrawAsPort(inContext, "DrawThemeTextBox_CantCreateDwContext", [&](DwContextRef inPortContext) {
        // The status is kept so that the context is synchronized whether or not drawing succeeded,
        // and while it still exists.
        const OSStatus status = DrawTextInPortRect(inString, RectToDwRect(inBoundingBox), info, inPortContext);
        DwContextSynchronize(inPortContext);
        return status;
    });
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeTextBoxWithOptions(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    const DwRect* inTextRect, SInt16 inJust, DwContextRef inContext, OptionBits inOptions, Collection inCollection)
try {
    // There is no fallback on the port here: the caller has to bring a context. The string,
    // rectangle and font are checked by PxThemeDrawTextBox.
    PX_REQUIRE_CONTEXT(inContext);
    return DrawTextInPortRect(inString, inTextRect,
        TextBoxCollectionToTextInfo(inFontID, inState, inJust, inOptions, inCollection), inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeText(
    KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState, float inRotation, DwContextRef inContext)
try {
    PX_REQUIRE(inString != NULL, "DrawThemeText_InvalidString", paramErr);
    PX_REQUIRE(VALID_FONT_ID(inFontID), "DrawThemeText_InvalidThemeFontID", paramErr);
    return DrawAsPort(inContext, "DrawThemeText_CantCreateDwContext", [&](DwContextRef inPortContext) {
        return DataEngine::DrawText(inString, MakeTextInfo(inFontID, inState), inRotation, inPortContext);
    });
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTruncatedText(KyStringRef, ThemeFontID, ThemeDrawState, const Rect*, SInt16, float, KyStringRef,
    TruncCode, GrafPtr, Boolean, DwContextRef, Rect*)
try {
    // Nothing is drawn and no output is stored; the call only reports itself and fails.
    PX_CHECK_MESSAGE(false, "", "Someone is calling DrawThemeTruncatedText!");
    return unimpErr;
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeTruncatedText(KyStringRef, ThemeFontID, ThemeDrawState, const Rect*, SInt16, float, KyStringRef,
    TruncCode, GrafPtr, Boolean, DwContextRef, Rect*)
try {
    PX_CHECK_MESSAGE(false, "", "Someone is calling _DrawThemeTruncatedText!");
    return unimpErr;
}
PX_CATCH(memFullErr)

OSStatus _TruncateThemeText(KyStringRef inString, ThemeFontID inFontID, ThemeDrawState inState,
    SInt16 inPixelWidthLimit, TruncCode inTruncWhere, KyStringRef* outTruncatedString, Boolean* outTruncated)
try {
    PX_REQUIRE(VALID_FONT_ID(inFontID), "TruncateThemeText_InvalidThemeFontID", paramErr);
    PX_REQUIRE(inString != NULL, "TruncateThemeText_InvalidString", paramErr);
    PX_REQUIRE(outTruncatedString != NULL, "TruncateThemeText_InvalidTruncatedString", paramErr);
    _PxThemeTextInfo info = MakeTextInfo(inFontID, inState);
    info.truncationPosition = GetThemeTextTruncationFromTruncCode(inTruncWhere);
    // A null result stands for text that was not cut. The caller then gets the original string,
    // retained, so it owns one reference to release in both cases.
    const Ref<KyStringRef> truncated = DataEngine::TruncateText(inString, info, inPixelWidthLimit);
    StoreIfWanted(outTruncated, truncated != nullptr);
    *outTruncatedString = Retained(truncated != nullptr ? truncated.Get() : inString).Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TruncateThemeText(KyMutableStringRef ioString, ThemeFontID inFontID, ThemeDrawState inState,
    SInt16 inPixelWidthLimit, TruncCode inTruncWhere, Boolean* outTruncated)
try {
    Ref<KyStringRef> truncated;
    PX_TRY_AS(
        _TruncateThemeText(ioString, inFontID, inState, inPixelWidthLimit, inTruncWhere, truncated.Out(), outTruncated),
        "err == 0 ", "CantTruncateThemeText");
    // When nothing was cut, the result is ioString itself, so comparing the pointers is enough,
    // and the string is not replaced with its own contents.
    if (truncated != ioString)
        KyStringReplace(ioString, WholeRange(ioString), truncated);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeTextShadowOutset(ThemeFontID inFontID, ThemeDrawState inState, Rect* outOutset)
try {
    PX_REQUIRE(outOutset != NULL, "InvalidRect", paramErr);
    // Shares GetFontInfo with GetThemeFontInfo: each passes null for the half of the answer that
    // it does not want.
    PX_TRY(
        DataEngine::GetFontInfo(MakeTextInfo(inFontID, inState), nullptr, outOutset), "CantGetThemeTextShadowOutsetDw");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeFontInfo(ThemeFontID inFontID, TextEncoding, ThemeDrawState inState, FontInfo* outFontInfo)
try {
    PX_REQUIRE(VALID_FONT_ID(inFontID), "GetThemeFontInfo_InvalidThemeFontID", paramErr);
    PX_REQUIRE(outFontInfo != NULL, "GetThemeFontInfo_InvalidFontInfo", paramErr);
    return DataEngine::GetFontInfo(MakeTextInfo(inFontID, inState), outFontInfo, nullptr);
}
PX_CATCH(memFullErr)

OSStatus GetThemeFontCore(ThemeFontID inThemeFontID, ScriptCode inScriptID, Str255 outName, SInt16* outFamily,
    SInt16* outSize, Style* outStyle)
{
    PX_REQUIRE_AS(VALID_FONT_ID(inThemeFontID), "VALID_FONT_ID( inThemeFontID )", "InvalidThemeFontID", paramErr);
    const auto script =
        inScriptID == smSystemScript ? static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript)) : inScriptID;
    if (const ConstStringPtr name = OstrelGetSkFontForScript(inThemeFontID, script, outSize, outStyle)) {
        // A Pascal string starts with its length, so a name of 6 characters takes 7 bytes.
        if (outName != nullptr)
            std::copy_n(name, name[0] + 1, outName);
        if (outFamily != nullptr)
            GetFNum(name, outFamily);
        return noErr;
    }

    // With no font of its own for the script, the size and style come from the Roman entry, and
    // the family from the script's system font. That variable packs the family in its high half
    // and a size in its low half: 0x4000000C gives family 0x4000, and the 12 is not used.
    const ConstStringPtr font = OstrelGetSkFontForScript(inThemeFontID, smRoman, outSize, outStyle);
    PX_REQUIRE(font != NULL, "NoFontFound", resNotFound);
    const SInt16 family = HighHalf(GetScriptVariable(script, smScriptSysFondSize));
    StoreIfWanted(outFamily, family);
    if (outName != nullptr)
        GetFontName(family, outName);
    return noErr;
}

OSStatus GetThemeFont(
    ThemeFontID inThemeFontID, ScriptCode inScriptID, Str255 outName, SInt16* outSize, Style* outStyle)
try {
    if (inThemeFontID != kThemeCurrentPortFont)
        return GetThemeFontCore(inThemeFontID, inScriptID, outName, nullptr, outSize, outStyle);
    // The port's font has no entry to look up, so its values are read straight from the port, and
    // the script plays no part.
    const GrafPtr port = GetSkGlobalsThePort();
    if (outName != nullptr)
        GetFontName(GetPortTextFont(port), outName);
    StoreIfWanted(outSize, GetPortTextSize(port));
    StoreIfWanted(outStyle, GetPortTextFace(port));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UseThemeFont(ThemeFontID inThemeFontID, ScriptCode inScriptID)
try {
    // The port's font is already in use, so there is nothing to set.
    if (inThemeFontID == kThemeCurrentPortFont)
        return noErr;
    SInt16 family = 0, size = 0;
    Style style = kFacePlain;
    // The whole lookup comes before the first setter, so a failure leaves the port's font, size
    // and face as they were.
    PX_TRY(GetThemeFontCore(inThemeFontID, inScriptID, nullptr, &family, &size, &style), "CantGetThemeFontCore");
    TextFont(family);
    TextSize(size);
    TextFace(style);
    return noErr;
}
PX_CATCH(memFullErr)
