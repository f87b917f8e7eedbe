// The base of the cell content objects, the font they carry, and the geometry every cell type shares.
#include "DataBrowser/Table/ContentObjects.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Clock.h>
#include <Platform/KyString.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/International.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/ThemeTracks.h>

#include <cmath>

namespace {

/// The theme track kinds that are progress bars, and the relevance bar.
constexpr UInt32 kProgressTrackKinds[] = { 3, 4, 7, 8 };
constexpr UInt32 kRelevanceTrackKind = 5;
constexpr UInt16 kLargeIconSize = 64;
constexpr UInt16 kMediumIconSize = 32;
constexpr UInt16 kSmallIconSize = 16;
constexpr UInt16 kMiniIconHeight = 12;

/// The truncation that a text column's option byte asks for.
enum : UInt8 {
    kTruncateOptionAtStart = 1,
    kTruncateOptionAtEnd = 2,
    kTruncateOptionNone = 3,
};

// Shared by MeasureString and DrawHilitedString, so that text is measured with the same font,
// state and one-line limit that it is drawn with.
PxThemeTextInfo TextInfo(const FontCache::FontStyle& inFontStyle)
{
    PxThemeTextInfo info {};
    info.state = inFontStyle.State();
    info.fontID = inFontStyle.ThemeFont();
    info.truncationPosition = kPxThemeTextTruncationMiddle;
    info.truncationMaxLines = 1;
    return info;
}

// Works on one axis through references to its two edges, and reads the extent before either edge
// moves. Top 10 and bottom 30 with size 16 give 10 + 10 - 8 = 12 and 28. A larger size spills over
// both sides: 40 gives 0 to 40. A reversed rectangle counts as extent 0.
void CenterRect(Rect* ioRect, UInt16 inSize, bool inVertical)
{
    SInt16& low = inVertical ? ioRect->top : ioRect->left;
    SInt16& high = inVertical ? ioRect->bottom : ioRect->right;
    const SInt32 extent = std::max(0, SInt32(high) - SInt32(low));
    low = static_cast<SInt16>(low + extent / 2 - SInt32(inSize) / 2);
    high = static_cast<SInt16>(low + inSize);
}

/// Replaces the string by a truncated copy. A string that memory is too short to copy is left whole, to run over its
/// rectangle rather than be lost.
bool TruncateToWidth(
    KyStringRef& ioString, SInt16 inWidth, const FontCache::FontStyle& inFontStyle, Truncation inTruncation)
{
    KyMutableStringRef copy = KyStringCreateMutableCopy(nullptr, 0, ioString);
    PX_REQUIRE_AS(copy != nullptr, "tempString != NULL", nullptr, false);
    PX_CHECK_AS(copy != ioString, "tempString != theString");
    PX_VERIFY(TruncateThemeText(
        copy, inFontStyle.ThemeFont(), inFontStyle.State(), inWidth, static_cast<TruncCode>(inTruncation), nullptr));
    // The string passed in must be a reference that the caller owns: it is released here, and the
    // caller owns the copy in its place. The release waits until the copy exists, so the early
    // return leaves the original intact.
    KyRelease(ioString);
    ioString = copy;
    return true;
}

} // namespace

Point MeasureString(KyStringRef inString, const FontCache::FontStyle& inFontStyle)
{
    PxThemeTextInfo info = TextInfo(inFontStyle);
    float width = 0;
    float height = 0;
    PX_VERIFY(PxThemeGetTextDimensions(inString, 0, &info, &width, &height, nullptr));
    // Point lists v before h, so the height comes first. A width of 40.2 becomes 41, where 40
    // would be too narrow for the text.
    return Point { static_cast<SInt16>(std::ceil(height)), static_cast<SInt16>(std::ceil(width)) };
}

// Fonts

namespace FontCache {

// Unless the style is to be taken as given, fields whose flag is off get fixed values, so
// FontStyle can compare styles field by field without meeting leftovers. A null style becomes the
// default control font. The result is a separate copy, so a caller may assign it to the very
// record it passed, as ReparseFont does.
ControlFontStyleRec ParseFontStyle(const ControlFontStyleRec* inFontStyle)
{
    ControlFontStyleRec style {};
    style.flags = kFontStyleUseFont;
    style.font = kDefaultControlFont;
    if (inFontStyle != nullptr)
        style = *inFontStyle;
    if ((style.flags & kFontStyleUseJust) != 0)
        style.just = static_cast<SInt16>(NormalizeAlignment(static_cast<Alignment>(style.just)));
    if ((style.flags & kFontStyleAsGiven) != 0)
        return style;
    // A theme font travels in the font field too, under its own flag: resetting the field would lose it.
    if ((style.flags & (kFontStyleUseFont | kFontStyleUseThemeFont)) == 0)
        style.font = kDefaultControlFont;
    if ((style.flags & kFontStyleUseSize) == 0)
        style.size = 0;
    if ((style.flags & kFontStyleUseFace) == 0)
        style.style = 0;
    if ((style.flags & kFontStyleUseMode) == 0)
        style.mode = 0;
    if ((style.flags & kFontStyleUseJust) == 0)
        style.just = 0;
    return style;
}

ThemeFontID ThemeFont(const ControlFontStyleRec* inFontStyle)
{
    // Asked for every cell that is drawn: the answer is found without applying the style to the port.
    return inFontStyle == nullptr ? ThemeFontID(kThemeCurrentPortFont) : CalculateControlThemeFont(inFontStyle);
}

void Update() { }

FontStyle::FontStyle(const ControlFontStyleRec* inStyle, bool inAllowCompression)
    : fontState(kThemeStateActive)
    , fontStyle(ParseFontStyle(inStyle))
    , allowCompression(inAllowCompression)
{
    // Set in the body because the class declares themeFontID ahead of fontStyle: in the
    // initializer list it would be computed from a style not yet constructed.
    themeFontID = FontCache::ThemeFont(&fontStyle);
}

// Changes the record only, as Size and Style do: themeFontID still belongs to the old values until
// ReparseFont runs, and measuring and drawing go by themeFontID.
SInt16 FontStyle::Font(SInt16 inFont)
{
    fontStyle.font = inFont;
    fontStyle.flags |= kFontStyleUseFont;
    return inFont;
}

SInt16 FontStyle::Size(SInt16 inSize)
{
    fontStyle.size = inSize;
    fontStyle.flags |= kFontStyleUseSize;
    return inSize;
}

SInt16 FontStyle::Style(SInt16 inStyle)
{
    fontStyle.style = inStyle;
    fontStyle.flags |= kFontStyleUseFace;
    return inStyle;
}

Alignment FontStyle::Just() const
{
    if ((fontStyle.flags & kFontStyleUseJust) == 0)
        return kFlushLeft;
    return NormalizeAlignment(static_cast<Alignment>(fontStyle.just));
}

Alignment FontStyle::Just(Alignment inAlignment)
{
    fontStyle.flags |= kFontStyleUseJust;
    fontStyle.just = static_cast<SInt16>(inAlignment);
    return inAlignment;
}

void FontStyle::ReparseFont()
{
    fontStyle = ParseFontStyle(&fontStyle);
    themeFontID = FontCache::ThemeFont(&fontStyle);
}

void FontStyle::GetInfo(FontInfo* outFontInfo) const
{
    PX_REQUIRE_AS(outFontInfo != nullptr, "outFontInfo != NULL", nullptr);
    // themeFontID may be kThemeCurrentPortFont, which stands for the port's own font, so the style
    // has to be in the port until the query is done.
    const SaveFontStateAsNeeded font(&fontStyle);
    PX_VERIFY(GetThemeFontInfo(themeFontID, GetApplicationTextEncoding(), fontState, outFontInfo));
}

SInt16 FontStyle::FullFontHeight() const
{
    FontInfo info {};
    GetInfo(&info);
    return static_cast<SInt16>(info.ascent + info.descent + info.leading);
}

// Just() is compared in normalized form, so a style with no justification equals one that asks for
// flush left. The draw state counts too: LabelObj lays its text out again when a cell goes from
// active to inactive.
bool FontStyle::operator!=(const FontStyle& inOther) const
{
    return fontState != inOther.fontState || Font() != inOther.Font() || Size() != inOther.Size()
        || Style() != inOther.Style() || Just() != inOther.Just();
}

} // namespace FontCache

SaveFontStateAsNeeded::SaveFontStateAsNeeded(const ControlFontStyleRec* inFontStyle)
{
    SetFontStyle(inFontStyle);
}

SaveFontStateAsNeeded::~SaveFontStateAsNeeded()
{
    if (restoreFontState)
        RestoreFontState(&savedFontState);
}

void SaveFontStateAsNeeded::SetFontStyle(const ControlFontStyleRec* inFontStyle)
{
    PX_CHECK(!restoreFontState);
    PX_REQUIRE_AS(inFontStyle != nullptr, "fontStylePtr != NULL", nullptr);
    // Any other theme font is named to the theme calls by its id, so the port can stay as it is.
    if (FontCache::ThemeFont(inFontStyle) != kThemeCurrentPortFont)
        return;
    SaveFontState(&savedFontState);
    const ControlFontStyleRec style = FontCache::ParseFontStyle(inFontStyle);
    // Only fields with their flag set can force a change. A style that flags just size 12, on a
    // port already at 12, leaves the port alone, and the destructor then restores nothing.
    const bool differs = ((style.flags & kFontStyleUseFont) != 0 && style.font != savedFontState.font)
        || ((style.flags & kFontStyleUseSize) != 0 && style.size != savedFontState.size)
        || ((style.flags & kFontStyleUseMode) != 0 && style.mode != savedFontState.mode)
        || ((style.flags & kFontStyleUseFace) != 0 && style.style != savedFontState.face);
    if (!differs)
        return;
    restoreFontState = true;
    FontState ignored {};
    SetUpFontStyle(&style, &ignored);
}

// The base object

void BrowserObj::OffsetBy(SInt16 inDH, SInt16 inDV)
{
    OffsetRect(&Bounds(), inDH, inDV);
}

bool BrowserObj::AcceptDataIfNewerThanCache(
    const Rect& inRect, Alignment, const ExtraUncachedLayoutInfo&, UInt32 inTimeStamp)
{
    // A stamp equal to the layout's tick counts as newer data: a value stamped 500 may have
    // changed after a layout made in that same tick. Accepting doesn't stamp the object;
    // MarkCachedDataValidAsOfCurrentTime does.
    if (!CachedDataIsOlderThan(inTimeStamp))
        return false;
    Bounds() = inRect;
    return true;
}

bool BrowserObj::HitTest(const Rect& inRect) const
{
    Rect common;
    return SectRectEmptyIsValid(&const_Bounds(), &inRect, &common);
}

void BrowserObj::GetDragRgn(RgnHandle ioRgn) const
{
    RectRgn(ioRgn, &const_Bounds());
}

void BrowserObj::MarkCachedDataValidAsOfCurrentTime()
{
    // Stays true from here on: MarkCachedDataInvalid zeroes only the stamp, so Prepped tells that
    // a layout was once marked valid, not that it still is.
    prepped = true;
    timeStamp = TickCount();
}

bool LabelObj::AcceptDataIfNewerThanCache(const Rect& inRect, const FontCache::FontStyle& inFont,
    const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    // The font is stored before the virtual call below, because a layout reads it through Font().
    // Invalidating sets the stamp to 0, which is not above any inTimeStamp, so the cached layout
    // counts as old.
    if (Font() != inFont) {
        Font() = inFont;
        MarkCachedDataInvalid();
    }
    return AcceptDataIfNewerThanCache(inRect, Font().Just(), inExtraInfo, inTimeStamp);
}

// Geometry

SInt32 ThemeMetricValue(UInt32 inThemeMetric)
{
    SInt32 value = 0;
    // A metric of 0 leaves the callers an empty rectangle: CenterRect with size 0 turns 10 to 30
    // into 20 to 20.
    if (PX_VERIFY(GetThemeMetric(static_cast<ThemeMetric>(inThemeMetric), &value)) != noErr)
        return 0;
    return value;
}

Alignment NormalizeAlignment(Alignment inAlignment)
{
    return inAlignment == kFlushDefault ? kFlushLeft : inAlignment;
}

Alignment DefaultSysAlignment()
{
    return GetSysDirection() == -1 ? kFlushRight : kFlushLeft;
}

bool LeftToRightSys()
{
    return DefaultSysAlignment() == kFlushLeft;
}

Truncation TruncOptions(UInt8 inOptions)
{
    switch (inOptions) {
    case kTruncateOptionAtStart: return kTruncateAtStart;
    case kTruncateOptionAtEnd: return kTruncateAtEnd;
    case kTruncateOptionNone: return kDontTruncate;
    default: return kTruncateMiddle;
    }
}

void VCenteredRect(Rect* ioRect, UInt16 inHeight)
{
    CenterRect(ioRect, inHeight, true);
}

void HCenteredRect(Rect* ioRect, UInt16 inWidth)
{
    CenterRect(ioRect, inWidth, false);
}

void AlignRect(const Rect& inEnclosingRect, Rect* ioRect, Alignment inAlignment)
{
    // Flush left and kNoAlignment leave the rectangle where it is; nothing pulls it to the
    // enclosing left edge. Flush right moves it along the horizontal axis only.
    switch (NormalizeAlignment(inAlignment)) {
    case kFlushRight:
        if (RectWidth(*ioRect) <= RectWidth(inEnclosingRect) && inEnclosingRect.right >= ioRect->right)
            OffsetRect(ioRect, static_cast<SInt16>(inEnclosingRect.right - ioRect->right), 0);
        return;
    case kCenter: {
        // Centers on both axes by matching middle pixels. Widths of 100 and 20, both starting at
        // 0, have their middles at 49 and 9, so the rectangle moves by 40 and spans 40 to 60.
        const SInt32 enclosingH = inEnclosingRect.left + (RectWidth(inEnclosingRect) - 1) / 2;
        const SInt32 enclosingV = inEnclosingRect.top + (RectHeight(inEnclosingRect) - 1) / 2;
        const SInt32 ownH = ioRect->left + (RectWidth(*ioRect) - 1) / 2;
        const SInt32 ownV = ioRect->top + (RectHeight(*ioRect) - 1) / 2;
        OffsetRect(ioRect, static_cast<SInt16>(enclosingH - ownH), static_cast<SInt16>(enclosingV - ownV));
        return;
    }
    default: return;
    }
}

// The width of the result follows the text, not the enclosure. With kDontTruncate, a text 140 wide
// in an enclosure from 0 to 100 overruns it: flush right gives -40 to 100, centered gives -20 to
// 120. When the result is true, the caller owns the new string in place of the old one.
bool CalcStringRect(KyStringRef& ioString, Rect inEnclRect, Rect* outStringRect, FontCache::FontStyle& inFontStyle,
    Alignment inAlignment, Truncation inTruncation)
{
    PX_REQUIRE_AS(outStringRect != nullptr, "stringRect != NULL", nullptr, false);
    if (ioString == nullptr) {
        *outStringRect = Rect {};
        return false;
    }
    // The output rectangle isn't written on this path and still holds what the caller put there.
    if (inAlignment == kNoAlignment)
        return false;
    inAlignment = NormalizeAlignment(inAlignment);
    Point size = MeasureString(ioString, inFontStyle);
    *outStringRect = inEnclRect;
    VCenteredRect(outStringRect, static_cast<UInt16>(size.v));
    PX_CHECK_AS(RectHeight(*outStringRect) == size.v, "height_(stringRect) == height");
    bool truncated = false;
    if (size.h > RectWidth(inEnclRect) && inTruncation != kDontTruncate
        && TruncateToWidth(ioString, RectWidth(inEnclRect), inFontStyle, inTruncation)) {
        // Measured again because the edges set below come from size.h; the old width would leave
        // the rectangle too wide for the shortened text.
        size = MeasureString(ioString, inFontStyle);
        truncated = true;
    }
    switch (inAlignment) {
    case kFlushRight: outStringRect->left = static_cast<SInt16>(outStringRect->right - size.h); break;
    case kFlushLeft: outStringRect->right = static_cast<SInt16>(outStringRect->left + size.h); break;
    default: InsetRect(outStringRect, static_cast<SInt16>((RectWidth(inEnclRect) - size.h) / 2), 0); break;
    }
    return truncated;
}

void CalcStringSelRect(const Rect& inTextRect, Rect* outSelRect)
{
    if (outSelRect == nullptr)
        return;
    *outSelRect = inTextRect;
    outSelRect->bottom += 1;
    InsetRect(outSelRect, -2, 0);
}

void HiliteRect(const Rect& inRect, const TDeviceRenderer::Context& inContext, HiliteMode inHiliteMode)
{
    ThemeBrush brush = kThemeBrushAlternatePrimaryHighlightColor;
    switch (inHiliteMode) {
    case kNotHilited: return;
    case kFillHilited: brush = kThemeBrushPrimaryHighlightColor; break;
    case kInactiveFill: brush = kThemeBrushSecondaryHighlightColor; break;
    default: break;
    }
    DwContextRef context = inContext.dwsContext();
    // The state is restored after the fill so that the brush doesn't carry over into the text
    // drawn next.
    DwContextSaveGState(context);
    PX_VERIFY(PxThemeSetFill(brush, nullptr, context, kPxThemeOrientationNormal));
    PxRect box;
    DwContextFillRect(context, *PxRectFromSkRect(&inRect, &box));
    DwContextRestoreGState(context);
}

void DrawHilitedString(KyStringRef inString, const Rect& inRect, HiliteMode inHiliteMode, bool inDrawHilite,
    const FontCache::FontStyle& inFontStyle, const TDeviceRenderer::Context& inContext)
{
    // The fill comes first, since it would cover the text. With inDrawHilite false it is skipped,
    // yet the text color below still follows the hilite mode.
    if (inHiliteMode != kNotHilited && inDrawHilite && inString != nullptr && KyStringGetLength(inString) > 0) {
        Rect selection;
        CalcStringSelRect(inRect, &selection);
        HiliteRect(selection, inContext, inHiliteMode);
    }
    ThemeTextColor color = kThemeTextColorListView;
    if (inHiliteMode == kAlternateFill)
        color = kThemeTextColorWhite;
    const UInt32 state = inFontStyle.State();
    // Tested last so that an inactive or unavailable state wins over white.
    if (state == kThemeStateInactive || state == kThemeStateUnavailable || state == kThemeStateUnavailableInactive)
        color = kThemeTextColorPlacardInactive;
    PX_VERIFY(_SetThemeTextColorWithContext(color, kBrowserDrawingDepth, true, inContext.dwsContext()));
    if (inString == nullptr)
        return;
    PxThemeTextInfo info = TextInfo(inFontStyle);
    PxRect box;
    PX_VERIFY(PxThemeDrawTextBox(
        inString, PxRectFromSkRect(&inRect, &box), &info, inContext.dwsContext(), kPxThemeOrientationNormal));
}

// Picks the largest of 64, 32 and 16 that the height holds, and 16 wide by 12 high below that:
// height 40 gives 32, 18 gives 16, and 14 gives 12. A height under 12 still gets 12 and spills
// over. The pointer returned is the one passed in.
Rect* CalcIconRect(Rect* ioRect)
{
    const SInt16 height = RectHeight(*ioRect);
    UInt16 iconHeight = kMiniIconHeight;
    UInt16 iconWidth = kSmallIconSize;
    if (height >= kLargeIconSize)
        iconHeight = iconWidth = kLargeIconSize;
    else if (height >= kMediumIconSize)
        iconHeight = iconWidth = kMediumIconSize;
    else if (height >= kSmallIconSize)
        iconHeight = iconWidth = kSmallIconSize;
    VCenteredRect(ioRect, iconHeight);
    // Too narrow a rectangle leaves the icon no width at all; in an icon and text cell the text
    // then starts one gap from the left edge.
    if (iconWidth > RectWidth(*ioRect))
        ioRect->right = ioRect->left;
    else
        ioRect->right = static_cast<SInt16>(ioRect->left + iconWidth);
    return ioRect;
}

void CalcCheckboxRect(Rect* ioRect)
{
    HCenteredRect(ioRect, static_cast<UInt16>(ThemeMetricValue(kThemeMetricCheckBoxWidth)));
    VCenteredRect(ioRect, static_cast<UInt16>(ThemeMetricValue(kThemeMetricCheckBoxHeight)));
}

void CalcPopupMenuRect(Rect* ioRect)
{
    VCenteredRect(ioRect, static_cast<UInt16>(ThemeMetricValue(kThemeMetricPopupButtonHeight)));
}

// Takes either a data browser property type or a theme track kind, and leaves the rectangle alone
// for a kind that is in neither group.
void CalcTrackRect(Rect* ioRect, UInt32 inKind)
{
    const bool progress = inKind == kDataBrowserProgressBarType
        || std::find(std::begin(kProgressTrackKinds), std::end(kProgressTrackKinds), inKind)
            != std::end(kProgressTrackKinds);
    const bool relevance = inKind == kDataBrowserRelevanceRankType || inKind == kRelevanceTrackKind;
    if (!progress && !relevance)
        return;
    InsetRect(ioRect, 0, 2);
    const UInt32 metric = progress ? kThemeMetricLargeProgressBarThickness : kThemeMetricNormalProgressBarThickness;
    VCenteredRect(ioRect, static_cast<UInt16>(ThemeMetricValue(metric)));
}

// Narrows a cell's rectangle to one part. For icon and text in a cell from 0 to 100 and 18 high,
// offset 4 gives 4 to 96, the icon takes 4 to 20, and with a gap of 3 the text takes 23 to 96.
OSStatus CalcHorizontalLayout(Rect* ioRect, DataBrowserPropertyType inType, DataBrowserPropertyPart inPart,
    UInt16 inOffset, UInt16 inIconAndTextGap)
{
    if (inPart == 0)
        return noErr;
    // The inset is made before the part is checked, so a kNoSuchPartErr result leaves the
    // rectangle inset; part 0 leaves it untouched.
    InsetRect(ioRect, static_cast<SInt16>(inOffset), 0);
    if (inPart == kBrowserWholeCellPart)
        return noErr;
    switch (inType) {
    case kDataBrowserTextType:
    case kDataBrowserDateTimeType: return inPart == kDataBrowserTextType ? noErr : kNoSuchPartErr;
    case kDataBrowserIconType:
        if (inPart != kDataBrowserIconType)
            return kNoSuchPartErr;
        CalcIconRect(ioRect);
        return noErr;
    case kDataBrowserCheckboxType:
        if (inPart != kDataBrowserCheckboxType)
            return kNoSuchPartErr;
        CalcCheckboxRect(ioRect);
        return noErr;
    case kDataBrowserPopupMenuType:
        if (inPart != kDataBrowserPopupMenuType)
            return kNoSuchPartErr;
        CalcPopupMenuRect(ioRect);
        return noErr;
    case kDataBrowserProgressBarType:
    case kDataBrowserSliderType:
    case kDataBrowserRelevanceRankType:
        if (inPart != inType)
            return kNoSuchPartErr;
        CalcTrackRect(ioRect, inType);
        return noErr;
    case kDataBrowserIconAndTextType: {
        if (inPart != kDataBrowserIconType && inPart != kDataBrowserTextType)
            return kNoSuchPartErr;
        // Worked out on a copy, because the text part keeps the cell's full height and right edge.
        Rect icon = *ioRect;
        CalcIconRect(&icon);
        if (inPart == kDataBrowserIconType)
            *ioRect = icon;
        else
            ioRect->left = static_cast<SInt16>(icon.right + inIconAndTextGap);
        return noErr;
    }
    default: return kNoSuchPartErr;
    }
}
