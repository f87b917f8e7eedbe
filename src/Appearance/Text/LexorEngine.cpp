// Breaking theme text into lines, cutting it, and drawing it in a box.

#include "Appearance/Text/LexorEngine.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DebugPrinters.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/DwColor.h>
#include <Platform/KyAttributedString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPorts.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Lays out one string in a theme font, then measures, cuts or draws it from that layout. The
// constructor or Init supplies font and string. Measuring and drawing go through VerifyLayout,
// which keeps the lines held in fLines when they answer the new request and otherwise has Layout
// rebuild them. GetCalculatedLineBounds just reads the held lines, so it needs an earlier request
// that succeeded. Init discards the layout, since its lines depend on both font and string.
constexpr float kUnnecessaryPixelWidthFudge = 1;
// Stroke width per unit of font size: a 12 point font is stroked 0.288 wide.
constexpr float kSynthesizedBoldThicknessFactor = 0.024f;
// Sideways shift per unit of height in the text matrix: a point 8 above the baseline moves 2 to
// the right.
constexpr float kSynthesizedItalicCComponent = 0.25f;

bool IsLineBreak(UniChar inCharacter)
{
    return inCharacter == '\n' || inCharacter == '\r';
}

bool CheckForLF(KyStringRef inString)
{
    for (KyIndex i = 0, length = KyStringGetLength(inString); i < length; ++i) {
        if (IsLineBreak(KyStringGetCharacterAtIndex(inString, i)))
            return true;
    }
    return false;
}

bool IsDebugString(KyStringRef inString)
{
    // Read once, so a change of the variable after the first call has no effect.
    static const char* const sDebugString = std::getenv("ThemeTextDebugString");
    return sDebugString != nullptr && ToStdString(inString) == sDebugString;
}

double WidthOf(LxLineRef inLine)
{
    return LxLineGetTypographicBounds(inLine, {}, nullptr, nullptr, nullptr);
}

LxLineTruncationType TruncationType(PxThemeTextTruncation inPosition)
{
    // Everything but the middle cuts at the end, kPxThemeTextTruncationNone included.
    return inPosition == kPxThemeTextTruncationMiddle ? kLxLineTruncationMiddle : kLxLineTruncationEnd;
}

/// The name of a flushness or a truncation position, as the dump shows it.
const char* NameOf(const std::array<const char*, 3>& inNames, UInt32 inValue)
{
    return inValue < inNames.size() ? inNames[inValue] : "unknown";
}

void DumpPxThemeTextInfo(const _PxThemeTextInfo& inInfo)
{
    constexpr std::array<const char*, 3> kHorizontal { "kPxThemeTextHorizontalFlushLeft",
        "kPxThemeTextHorizontalFlushCenter", "kPxThemeTextHorizontalFlushRight" };
    constexpr std::array<const char*, 3> kVertical { "kPxThemeTextVerticalFlushTop", "kPxThemeTextVerticalFlushCenter",
        "kPxThemeTextVerticalFlushBottom" };
    constexpr std::array<const char*, 3> kTruncation { "kPxThemeTextTruncationNone", "kPxThemeTextTruncationMiddle",
        "kPxThemeTextTruncationEnd" };
    std::fprintf(stderr,
        "\nversion: %d\n\tfontID: %d\n\tHFlush: %s\n\tVFlush: %s\n\toptions: %d\n\ttruncPos: %s\n\ttruncMaxLines: %d",
        int(inInfo.version), int(inInfo.fontID), NameOf(kHorizontal, inInfo.horizontalFlushness),
        NameOf(kVertical, inInfo.verticalFlushness), int(inInfo.options),
        NameOf(kTruncation, inInfo.truncationPosition), int(inInfo.truncationMaxLines));
    if (inInfo.fontID == kThemeCurrentPortFont) {
        const GrafPtr port = GetSkGlobalsThePort();
        std::fprintf(stderr, "\n\t\tfont: %d\n\t\t face: %d\n\t\t size: %d\n", int(GetPortTextFont(port)),
            int(GetPortTextFace(port)), int(GetPortTextSize(port)));
    } else {
        std::fputc('\n', stderr);
    }
}

float FlushFactor(PxThemeTextHorizontalFlush inFlush)
{
    // The share of the spare room that goes to the left of a line: of 30 spare, 0, 15 or 30.
    return inFlush == kPxThemeTextHorizontalFlushCenter ? 0.5f : inFlush == kPxThemeTextHorizontalFlushRight ? 1 : 0;
}

/// The held font when it serves the request as it is, else one from the font caches.
ThemeFontPtr Suiting(const ThemeFontPtr& inHeld, const _PxThemeTextInfo& inInfo)
{
    // The result may be the held font itself, so a caller must compare the two before it releases
    // either.
    return inHeld != nullptr && inHeld->IsCompatible(inInfo) ? inHeld : ThemeFontCreate(inInfo);
}

/// The menu font of the port takes the port's font when that can show the text, else the menus' font. A port font that
/// cannot be made at all is the failure: null.
ThemeFontPtr FontFor(KyStringRef inString, const _PxThemeTextInfo& inInfo, const ThemeFontPtr& inHeld)
{
    if (inInfo.fontID == kThemeCurrentPortMenuFont) {
        _PxThemeTextInfo inPortFont = inInfo;
        inPortFont.fontID = kThemeCurrentPortFont;
        ThemeFontPtr font = Suiting(inHeld, inPortFont);
        PX_REQUIRE(font != NULL, "exception_CantUseCurrentPortFont", ThemeFontPtr {});
        if (font->CanRender(inString))
            return font;
        // The held font still belongs to the engine, so just a font fetched for this trial is
        // given back.
        if (font != inHeld)
            ThemeFontRelease(std::move(font));
    }
    return Suiting(inHeld, inInfo);
}

}

TLexorEngine::TLexorEngine(KyStringRef inString, ThemeFontPtr inFont)
    : fThemeFont(std::move(inFont))
{
    // Uses the font at once, so the constructor must not be given a null one. The status is
    // dropped here, and a failure shows as a null fString.
    SetString(inString);
}

TLexorEngine::~TLexorEngine()
{
    if (fThemeFont != nullptr)
        ThemeFontRelease(std::move(fThemeFont));
}

OSStatus TLexorEngine::Init(KyStringRef inString, const _PxThemeTextInfo& inInfo)
{
    // Lines laid out in the font would outlive it; a text without lines keeps a font that suits.
    if (IsLaidOut())
        Invalidate();
    // Needed even when nothing is laid out, because a request that failed leaves its width and
    // flags behind.
    InvalidateLayout();
    ThemeFontPtr font = FontFor(inString, inInfo, fThemeFont);
    if (font == nullptr) {
        // Drops the old font and string as well, so that a failed Init does not leave the engine
        // answering for the previous text.
        Invalidate();
        PX_REPORT("font != NULL", "exception_NoThemeFont", memFullErr);
        return memFullErr;
    }
    // The old font goes only once the new one is in place.
    ThemeFontPtr old = std::exchange(fThemeFont, std::move(font));
    // The attributes come from fThemeFont, so the new font must already be in place.
    const OSStatus status = SetString(inString);
    // When the held font suited the request, old and new are the same font, and releasing it would
    // give away the one in use.
    if (old != nullptr && old != fThemeFont)
        ThemeFontRelease(std::move(old));
    if (status != noErr)
        Invalidate();
    return status;
}

OSStatus TLexorEngine::SetString(KyStringRef inString)
{
    // The cached line was made from the previous string.
    fWholeLine = nullptr;
    fHasLF = !ShouldIgnoreLineFeedsInThemeTextStrings() && CheckForLF(inString);
    fDebug = IsDebugString(inString);
    // Works on a copy, so a mutable string that the caller changes later does not alter the text
    // under its layout.
    fString = fThemeFont->CreateAttributedString(Adopted(KyStringCreateCopy(nullptr, inString)));
    PX_REQUIRE(fString != NULL, "TLexorConstruct_CantCreateAttrDict", kybaseUnknownErr);
    return noErr;
}

void TLexorEngine::Invalidate()
{
    if (fThemeFont != nullptr)
        ThemeFontRelease(std::move(fThemeFont));
    fThemeFont = nullptr;
    fString = nullptr;
    fHasLF = false;
    fDebug = false;
    fWholeLine = nullptr;
    InvalidateLayout();
}

// Keeps font, string and fWholeLine, none of which depend on the width asked for.
void TLexorEngine::InvalidateLayout()
{
    fLayoutState.reset();
    fRequestWidth = 0;
    fLines.clear();
    fBounds = {};
    fIsComplete = false;
    fIsTruncated = false;
}

bool TLexorEngine::IsCompatible(const _PxThemeTextInfo& inInfo) const
{
    PX_REQUIRE(fThemeFont != NULL, "fThemeFont != NULL", false);
    return fThemeFont->IsCompatible(inInfo);
}

KyStringRef TLexorEngine::GetThemeTextString() const
{
    // Borrowed from fString, so it must not be used after the next SetString or Invalidate.
    return fString != nullptr ? KyAttributedStringGetString(fString) : nullptr;
}

TLexorEngine::TextLayoutType TLexorEngine::TLayoutState::Type() const
{
    if (!wraps)
        return kTextLayoutTypeSingleLineOnly;
    return maxLines != 0 ? kTextLayoutTypeDeterminedNumberOfLines : kTextLayoutTypeIndeterminateNumberOfLines;
}

void TLexorEngine::VerifyLayout(_PxThemeTextInfo& ioInfo, float inWidth, float inHeight, LayoutIntent inIntent)
{
    const bool truncates = ioInfo.truncationPosition != kPxThemeTextTruncationNone;
    // A width of 0 means no limit. Text with line breaks starts out wrapping even then, because it
    // needs more than one line.
    TLayoutState wanted { inWidth, fHasLF, ioInfo.truncationPosition, 0 };
    // Left out for width 0, which the extra point would turn from no limit into a limit of one.
    if (inWidth != 0 && (ioInfo.options & kPxThemeTextBoxOptionOnePointWider))
        wanted.width += kUnnecessaryPixelWidthFudge;
    if (inWidth != 0 && !(ioInfo.options & kPxThemeTextBoxOptionDontWrap)) {
        // The line limit counts only together with a truncation. At width 100, cutting at the end
        // with a limit of 3 wraps and cuts the third line, a limit of 1 gives a single cut line,
        // and without truncation the number of lines is open.
        wanted.maxLines = truncates ? ioInfo.truncationMaxLines : 0;
        wanted.wraps = wanted.maxLines != 1;
    }

    // Kept apart from the layout's own width, since a reused layout may have been made for another
    // one, and GetCalculatedLineBounds aligns within the width requested last.
    fRequestWidth = wanted.width;
    if (!fLayoutState || !GetRequestCompatibility(wanted, inHeight, inIntent))
        Layout(wanted, inHeight);
    // A request that could not be laid out leaves the caller's flag as it was.
    if (truncates && IsLaidOut())
        ioInfo.truncationHappened = fIsTruncated;
    if (fDebug)
        DebugDump(ioInfo);
}

// Must be called with a layout state present. A false answer costs just a new layout, whereas a
// wrong true would show lines broken or cut for another request.
bool TLexorEngine::GetRequestCompatibility(const TLayoutState& inWanted, float inHeight, LayoutIntent inIntent) const
{
    // A layout cut at a height serves only a drawing from the top of a box no taller than it.
    if (!fIsComplete && (inIntent != kLayoutForDraw || inHeight == 0 || fBounds.height < inHeight))
        return false;
    const float width = inWanted.width;
    const bool isMadeForWidth = fLayoutState->width == width;
    // The bounds are rounded up to whole points, so this errs towards a new layout.
    const bool fits = fBounds.width <= width;
    const size_t count = fLines.size();
    switch (inWanted.Type()) {
    // An uncut line serves other widths it fits in: one 80 wide, made for 200, also answers 100. A
    // cut line was fitted to its width and answers that width alone.
    case kTextLayoutTypeSingleLineOnly:
        // A request that cuts nothing is laid out afresh, so that its answer never depends on an earlier one.
        return count == 1 && inWanted.truncation != kPxThemeTextTruncationNone && width != 0
            && fLayoutState->truncation == inWanted.truncation && (fIsTruncated ? isMadeForWidth : fits);
    case kTextLayoutTypeDeterminedNumberOfLines:
        if (count == 1)
            return fIsTruncated ? inWanted.maxLines == 1 && isMadeForWidth : fits;
        // Several lines were broken for one width, and even a wider one could break them
        // elsewhere.
        if (!isMadeForWidth)
            return false;
        // A cut layout must have exactly the wanted number of lines, as its last line holds all
        // the rest. An uncut one never met its limit, so 2 lines also serve a limit of 5.
        return fIsTruncated ? count == inWanted.maxLines && fLayoutState->truncation == inWanted.truncation
                            : count <= inWanted.maxLines;
    // With no limit on the lines nothing may be missing, so a cut layout is refused.
    case kTextLayoutTypeIndeterminateNumberOfLines: return !fIsTruncated && (count == 1 ? fits : isMadeForWidth);
    }
    return false;
}

void TLexorEngine::Layout(TLayoutState inWanted, float inHeight)
{
    // Infinity lets the line breaks alone end the lines, however long a paragraph is.
    if (fHasLF && inWanted.width == 0)
        inWanted.width = std::numeric_limits<float>::infinity();
    // Must precede the layout calls below, which read width, limit and truncation from here.
    fLayoutState = inWanted;
    fLines.clear();
    fBounds = {};
    fIsTruncated = false;
    fIsComplete = false;
    // A line that memory was too short for, or lines that it ran out among, leave no layout, so that the next request
    // lays the text out again.
    ScopeExit forget([this] {
        fLayoutState.reset();
        fLines.clear();
        fBounds = {};
    });
    // Dismissing the guard is what keeps the new layout, so each failure path ends without one.
    if (inWanted.wraps ? LayoutLines(inHeight) : LayoutSingleLine())
        forget.Dismiss();
}

bool TLexorEngine::LayoutSingleLine()
{
    // One line takes in the whole text, so no height can leave part of it out.
    fIsComplete = true;
    if (!AddLine(Truncated(WholeLine())))
        return false;
    PX_CHECK(!fLines.empty(), "NoLineInfo");
    return true;
}

const Ref<LxLineRef>& TLexorEngine::WholeLine()
{
    // Made at the first need and shared by single line layouts and TruncateThemeText, whatever
    // their width. A failed creation is tried again at the next call.
    if (fWholeLine == nullptr)
        fWholeLine = Adopted(LxLineCreateWithAttributedString(fString));
    return fWholeLine;
}

bool TLexorEngine::LayoutLines(float inHeight)
{
    const auto typesetter = Adopted(LxTypesetterCreateWithAttributedString(fString));
    PX_REQUIRE(typesetter != NULL, "CantCreateTypesetter", false);
    const KyIndex length = KyAttributedStringGetLength(fString);
    KyIndex start = 0;
    // Stops after the first line that passes the height, so that a line partly in view is still
    // there. For height 30 and lines of 12 the total goes 12, 24, 36, and three lines are made.
    // Height 0 lays out everything.
    while (start < length && !(inHeight != 0 && fBounds.height > inHeight)) {
        if (!AddLine(NextLine(typesetter, start)))
            return false;
    }
    // False when the height ended the loop early, which later limits the requests this layout may
    // serve.
    fIsComplete = start >= length;
    return true;
}

Ref<LxLineRef> TLexorEngine::NextLine(LxTypesetterRef inTypesetter, KyIndex& ioStart)
{
    const KyIndex start = ioStart;
    const KyIndex rest = KyAttributedStringGetLength(fString) - start;
    // Moves the caller's start on by the characters taken, while the line itself begins at the
    // start saved above.
    const auto take = [&](KyIndex inCount) {
        ioStart += inCount;
        return Adopted(LxTypesetterCreateLine(inTypesetter, { start, inCount }));
    };
    // The last line allowed takes all the remaining text, so that cutting it marks everything left
    // out. A limit of 0 never matches, since the left side is at least 1.
    if (fLines.size() + 1 == fLayoutState->maxLines)
        return Truncated(take(rest));

    const double width = fLayoutState->width != 0 ? fLayoutState->width : std::numeric_limits<double>::infinity();
    // At least one character is taken even when none fits. With a count of 0 the start would not
    // move, and the loop in LayoutLines would not end.
    const KyIndex count = std::max<KyIndex>(1, LxTypesetterSuggestLineBreak(inTypesetter, start, width));
    // An ordinary break is taken when the rest fits anyway, when the lines are limited, or when
    // one more point of width would still not hold the rest.
    if (count == rest || fLayoutState->maxLines != 0
        || LxTypesetterSuggestLineBreak(inTypesetter, start, width + 1) != rest)
        return take(count);

    // One more point would hold all the rest, so it is squeezed in and spares a line.
    const Ref<LxLineRef> line = take(rest);
    const auto squeezed = Adopted(LxLineCreateJustifiedLine(line, 0, width));
    // If squeezing fails, the line is used as it is, a little wider than asked for.
    return squeezed != nullptr ? squeezed : line;
}

Ref<LxLineRef> TLexorEngine::Truncated(Ref<LxLineRef> inLine)
{
    const float width = fLayoutState->width;
    // A line that fits is handed back unchanged and does not count as truncated. Testing for not
    // greater than zero also covers width 0, which sets no limit.
    if (fLayoutState->truncation == kPxThemeTextTruncationNone || !(width > 0) || WidthOf(inLine) <= width)
        return inLine;
    // A line that memory is too short to cut, or to end with the ellipsis, is no line: left whole, or cut without the
    // mark, it would pass for the text.
    const LxLineRef ellipsis = fThemeFont->GetEllipsisLine();
    if (ellipsis == nullptr)
        return nullptr;
    // Where the width is no greater than the ellipsis, no text can stand beside it, and the
    // ellipsis alone becomes the line.
    auto cut = width > fThemeFont->GetEllipsisWidth()
        ? Adopted(LxLineCreateTruncatedLine(inLine, width, TruncationType(fLayoutState->truncation), ellipsis))
        : Retained(ellipsis);
    // VerifyLayout passes this on to the caller as truncationHappened, so it is set just for a cut
    // that worked.
    fIsTruncated = cut != nullptr;
    return cut;
}

bool TLexorEngine::EndsParagraph(LxLineRef inLine) const
{
    const KyRange range = LxLineGetStringRange(inLine);
    // The length test keeps an empty range from reading the character before its start.
    return range.length > 0
        && IsLineBreak(KyStringGetCharacterAtIndex(GetThemeTextString(), range.location + range.length - 1));
}

bool TLexorEngine::AddLine(Ref<LxLineRef> inLine)
{
    // The common check for all ways of making a line: a null from any of them fails the whole
    // layout.
    PX_REQUIRE(inLine != NULL, "CantCreateLine", false);
    float ascent = 0, descent = 0;
    const double typographicWidth = LxLineGetTypographicBounds(inLine, {}, &ascent, &descent, nullptr);
    // A line that takes no room shows nothing, and is left out. A blank line of the text is kept, for the gap that it
    // leaves between the paragraphs around it.
    if (typographicWidth == 0 && !EndsParagraph(inLine)) {
        PX_REPORT("width != 0", "CantGetTypographicBounds", noErr);
        // Counts as success, so the layout goes on with the next line, and a text of such lines
        // ends up with none.
        return true;
    }
    // Whole points keep the stacked lines from drifting to fractions. An ascent of 9.2 with a
    // descent of 2.5 gives height 12 and baseline 10.
    const auto width = static_cast<float>(std::ceil(typographicWidth));
    const TLineInfo& line =
        fLines.emplace_back(TLineInfo { std::move(inLine), width, std::ceil(ascent + descent), std::ceil(ascent) });
    // The widest line, the sum of the heights, and the baseline of the first line, which
    // DrawThemeText puts at the pen.
    fBounds = { std::max(fBounds.width, line.width), fBounds.height + line.height, fLines.front().baseline };
    return true;
}

TextDimensions TLexorEngine::GetThemeTextDimensions(float inWidth, _PxThemeTextInfo& ioInfo)
{
    // Height 0 asks for all lines, since a measurement must cover the whole text. If the layout
    // fails, the bounds returned are empty.
    VerifyLayout(ioInfo, inWidth, 0, kLayoutForGetDimensions);
    PX_CHECK(IsLaidOut(), "LayoutFailed");
    return fBounds;
}

std::vector<DwRect> TLexorEngine::GetCalculatedLineBounds(PxThemeTextHorizontalFlush inFlush) const
{
    std::vector<DwRect> bounds;
    if (!IsLaidOut()) {
        PX_REPORT("IsLaidOut()", "GetCalculatedLineBounds_TextNotLaidOut", paramErr);
        return bounds;
    }
    // Here y runs downward from the top of the first line, unlike in DrawLines, where it grows
    // upward.
    float y = 0;
    for (const TLineInfo& line : fLines) {
        // With a request of 100 and a line of 60, centring puts the line at x = 20. Without a
        // requested width there is nothing to align in, and every line starts at 0.
        const float spare = fRequestWidth != 0 ? fRequestWidth - line.width : 0;
        bounds.push_back({ { spare * FlushFactor(inFlush), y }, { line.width, line.height } });
        y += line.height;
    }
    return bounds;
}

OSStatus TLexorEngine::DrawThemeTextBox(
    _PxThemeTextInfo& ioInfo, const DwRect& inBox, VelmoraStyleState inStyle, DwContextRef inContext)
{
    // Only text that hangs from the top can do without the lines below its box.
    const bool isFromTop = ioInfo.verticalFlushness != kPxThemeTextVerticalFlushCenter
        && ioInfo.verticalFlushness != kPxThemeTextVerticalFlushBottom;
    // Centred and bottom text is placed by its full height, so those cases pass 0 to have every
    // line laid out.
    VerifyLayout(ioInfo, inBox.size.width, isFromTop ? inBox.size.height : 0, kLayoutForDraw);
    PX_REQUIRE(IsLaidOut(), "CantLayout", memFullErr);

    // Undoes the style, clip, antialiasing and stroke settings below on every return.
    const SavedGState saved(inContext);
    if (fDebug) {
        DwContextStrokeRect(inContext, inBox);
        PlexkitPrintPxRect("Box", &inBox);
    }
    if (const DwStyleRef style = fThemeFont->GetStyle(inStyle))
        DwContextSetStyle(inContext, style);
    // The clip is widened by the style's shadow, which would otherwise be cut off at the edge of
    // the box.
    if (!(ioInfo.options & kPxThemeTextBoxOptionDontClip)) {
        // The context's y grows upward, so the box's origin is its bottom edge, which the bottom outset moves down.
        const Rect outset = fThemeFont->GetStyleShadowOutset(inStyle);
        DwContextClipToRect(inContext,
            { { inBox.origin.x - outset.left, inBox.origin.y - outset.bottom },
                { inBox.size.width + outset.left + outset.right, inBox.size.height + outset.top + outset.bottom } });
    }

    // The caller's option outranks the font's wish to go without antialiasing.
    const bool isSmooth =
        (ioInfo.options & kPxThemeTextBoxOptionAlwaysAntialias) || !fThemeFont->ShouldDisableAntiAliasing();
    if (!isSmooth)
        DwContextSetShouldAntialias(inContext, false);
    if (fThemeFont->IsUnderlined() || fThemeFont->IsBold()) {
        // Strokes should match the text, so the fill colour is copied, and this has to follow the
        // style set above, which may change it.
        if (const auto fill = Adopted(DwContextCopyFillColor(inContext)))
            DwContextSetStrokeColorWithColor(inContext, fill);
    }
    // Bold is imitated by stroking the outlines as well as filling them. Without antialiasing
    // DrawLines strikes each line twice instead.
    if (fThemeFont->IsBold() && isSmooth) {
        DwContextSetTextDrawingMode(inContext, kDwTextFillStroke);
        DwContextSetLineWidth(inContext, fThemeFont->GetSize() * kSynthesizedBoldThicknessFactor);
    }

    // A line that memory is too short to draw is left out, which only the shortage tells of.
    const MemoryShortageWatch shortage;
    // DrawLines sets a new text matrix for each strike, so the caller's is fetched first and put
    // back afterwards.
    const DwAffineTransform textMatrix = DwContextGetTextMatrix(inContext);
    DrawLines(ioInfo, inBox, isSmooth, inContext);
    DwContextSetTextMatrix(inContext, textMatrix);
    return shortage.Happened() ? OSStatus { memFullErr } : noErr;
}

void TLexorEngine::DrawLines(
    const _PxThemeTextInfo& inInfo, const DwRect& inBox, bool inIsSmooth, DwContextRef inContext) const
{
    const float top = PxRectGetMaxY(&inBox);
    // The pen marks the top edge of the next line. Centring text 25 high in a box from 0 to 40
    // starts it at 20 + 13 = 33.
    float pen = top;
    if (inInfo.verticalFlushness == kPxThemeTextVerticalFlushCenter)
        pen = inBox.origin.y + inBox.size.height / 2 + std::ceil(fBounds.height / 2);
    else if (inInfo.verticalFlushness == kPxThemeTextVerticalFlushBottom)
        pen = inBox.origin.y + fBounds.height;

    const float flush = FlushFactor(inInfo.horizontalFlushness);
    const float slant = fThemeFont->IsItalic() ? kSynthesizedItalicCComponent : 0;
    // The second strike lies one unit to the right and thickens the strokes.
    const int strikes = fThemeFont->IsBold() && !inIsSmooth ? 2 : 1;
    for (const TLineInfo& line : fLines) {
        // A line whose bottom edge is at or above the top of the box would not show, as happens
        // when centred or bottom text is taller than its box.
        if (pen - line.height < top) {
            const float x =
                inBox.origin.x + static_cast<float>(LxLineGetPenOffsetForFlush(line.line, flush, inBox.size.width));
            for (int strike = 0; strike < strikes; ++strike) {
                // The last two values place the baseline, which lies the line's baseline distance
                // below the pen. The slant leans the glyphs without moving the baseline.
                DwContextSetTextMatrix(inContext, { 1, 0, slant, 1, x + float(strike), pen - line.baseline });
                LxLineDraw(line.line, inContext);
            }
        }
        // Moves on for skipped lines too, or those after them would be drawn too high.
        pen -= line.height;
        // Once the pen is below the box, all the remaining lines are as well.
        if (pen < inBox.origin.y)
            break;
    }
}

void TLexorEngine::DrawThemeText(DwContextRef inContext, VelmoraStyleState inStyle, float inRotation)
{
    _PxThemeTextInfo info { .options = kPxThemeTextBoxOptionDontWrap };
    info.horizontalFlushness =
        GetSysDirection() != 0 ? kPxThemeTextHorizontalFlushRight : kPxThemeTextHorizontalFlushLeft;
    // Width 0 gives the text's natural size, which then serves as its own box.
    const TextDimensions size = GetThemeTextDimensions(0, info);

    Point pen {};
    GetPen(&pen);
    const SavedGState saved(inContext);
    // The pen counts down from the top of the port while the context counts up: in a port 200
    // high, a pen at v = 50 becomes y = 150. Rotating after this move turns the text around the
    // pen.
    DwContextTranslateCTM(inContext, pen.h, float(RectHeight(BoundsOf(GetSkGlobalsThePort())) - pen.v));
    DwContextRotateCTM(inContext, inRotation);
    // The box is set so that the first baseline falls on y = 0: with height 12 and baseline 10 it
    // reaches from -2 to 10.
    DrawThemeTextBox(info, { { 0, size.baseline - size.height }, { size.width, size.height } }, inStyle, inContext);
    // The pen goes on along the rotated baseline, by the text's width in both directions.
    Move(ToCoordinate(size.width * std::cos(inRotation)), ToCoordinate(-size.width * std::sin(inRotation)));
}

// Null stands both for a text that needs no cut and for a failure, so the caller cannot tell these
// apart.
Ref<KyStringRef> TLexorEngine::TruncateThemeText(SInt16 inWidth, PxThemeTextTruncation inPosition)
{
    _PxThemeTextInfo unwrapped {};
    // Allows one point over the given width: a text 101 wide passes uncut for 100.
    const float width = inWidth + kUnnecessaryPixelWidthFudge;
    if (GetThemeTextDimensions(0, unwrapped).width <= width)
        return nullptr;
    // Without the font's ellipsis the string would be cut with no mark, or with no room kept for it.
    if (fThemeFont->GetEllipsisLine() == nullptr)
        return nullptr;

    // Stands when less than one point is left beside the ellipsis, and the result is then the
    // ellipsis alone.
    KyRange replaced = WholeRange(GetThemeTextString());
    // For a width of 50 and an ellipsis of 8, the text kept gets 51 - 8 = 43.
    if (const float room = width - fThemeFont->GetEllipsisWidth(); room >= 1) {
        PX_REQUIRE(WholeLine() != NULL, "CantCreateLine", Ref<KyStringRef> {});
        // Emptied first, so that a length of 0 afterwards shows that no range was reported.
        replaced = {};
        // The callback is told which characters are to go. Noting them is all that is wanted, so
        // it supplies no token.
        const auto noteRange = [](KyRange inRange, void* outRange) -> LxLineRef {
            *static_cast<KyRange*>(outRange) = inRange;
            return nullptr;
        };
        // Called for the range it reports. The line it may return is adopted just so that it is
        // released.
        Adopted(LxLineCreateTruncatedLineWithTokenCallback(
            WholeLine(), room, TruncationType(inPosition), noteRange, &replaced));
    }
    if (replaced.length == 0)
        return nullptr;
    const auto truncated = Adopted(KyStringCreateMutableCopy(nullptr, 0, GetThemeTextString()));
    PX_REQUIRE(truncated != NULL, "CantCreateMutableString", Ref<KyStringRef> {});
    KyStringReplace(truncated, replaced, GetEllipsisString());
    return truncated;
}

void TLexorEngine::DebugDump(const _PxThemeTextInfo& inInfo) const
{
    KyShow(fString);
    std::fprintf(stderr, "HasLF: %s\n", fHasLF ? "true" : "false");
    DumpPxThemeTextInfo(inInfo);
    // This is the width after VerifyLayout has added its extra point, so it can exceed what the
    // caller passed.
    std::fprintf(stderr, "inWidth = %f\n", fRequestWidth);
    std::fprintf(stderr, "lines: %zu, width: %f, height: %f, truncated: %s\n", fLines.size(), fBounds.width,
        fBounds.height, fIsTruncated ? "true" : "false");
    for (const TLineInfo& line : fLines) {
        const KyRange range = LxLineGetStringRange(line.line);
        std::fprintf(stderr, "\t\tLineEndOffset: %ld, Width: %f, Height: %f, Baseline: %f\n",
            long { range.location + range.length }, line.width, line.height, line.baseline);
    }
    std::fprintf(stderr, "Calculated:  width = %f; height = %f; baseline = %f\n", fBounds.width, fBounds.height,
        fBounds.baseline);
}
