// The content object of a text cell.
#include "DataBrowser/Table/TextObj.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaRegions.h>

// Lays out, draws and hit-tests the text of one cell. The object keeps a retained original string,
// while data holds the string to draw, which layout may swap for a truncated copy.
// AcceptDataIfNewerThanCache has to run first: it fits textRect to the text, stores the string and
// marks the cache valid. Truncated, SelectionRect and Draw check for that state, and HitTest and
// GetDragRgn reach the same check through SelectionRect.
TextObj::TextObj(UInt8 inOptions)
    : options(inOptions)
    , fontStyle(nullptr, true)
{
}

TextObj::~TextObj()
{
    if (original != nullptr)
        KyRelease(original);
}

void TextObj::OriginalString(KyStringRef inString)
{
    // The new string is retained before the old one is released, so passing the string already
    // held cannot free it in between.
    if (inString != nullptr)
        KyRetain(inString);
    if (original != nullptr)
        KyRelease(original);
    original = inString;
}

bool TextObj::Truncated() const
{
    PX_CHECK_AS(Prepped(), "prepped");
    // Compares references, not characters. Layout keeps this meaningful by storing the original
    // itself when the text fits.
    return data._KyStringRef() != original;
}

void TextObj::SelectionRect(Rect& outRect) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    CalcStringSelRect(textRect, &outRect);
}

bool TextObj::HitTest(const Rect& inRect) const
{
    Rect selection;
    SelectionRect(selection);
    Rect scratch;
    return SectRectEmptyIsValid(&selection, &inRect, &scratch);
}

void TextObj::GetDragRgn(RgnHandle ioRgn) const
{
    Rect selection;
    SelectionRect(selection);
    // RectRgn replaces whatever ioRgn held before; it does not add to it.
    RectRgn(ioRgn, &selection);
}

void TextObj::AcceptDataIfNewerThanCacheSimple(const Rect& inBounds, Alignment inAlignment, UInt32 inTimeStamp,
    bool& outCacheModified, bool& outNeedsComplexRelayout)
{
    outCacheModified = false;
    outNeedsComplexRelayout = false;
    if (!CachedDataIsOlderThan(inTimeStamp))
        return;
    // A zero time stamp means there is no earlier layout to reuse, so the text goes on to be
    // measured.
    if (TimeStamp() == 0) {
        textRect = inBounds;
        outNeedsComplexRelayout = true;
        return;
    }
    const SInt16 newWidth = RectWidth(inBounds);
    const SInt16 newHeight = RectHeight(inBounds);
    const SInt16 currWidth = RectWidth(textRect);
    const SInt16 currHeight = RectHeight(textRect);
    if (newWidth == currWidth && newHeight == currHeight)
        return;
    // The shortcut needs text that was shown whole and uncondensed, because its measured size then
    // still holds in a wider cell. For flush right text 60 wide in a cell from 100 to 200, right
    // stays 200 and left becomes 140.
    if (!Truncated() && newWidth > currWidth && (Font().Style() & kCondenseFace) == 0) {
        const Alignment alignment = NormalizeAlignment(inAlignment);
        if (alignment == kFlushLeft && newHeight == currHeight)
            return;
        textRect = inBounds;
        VCenteredRect(&textRect, static_cast<UInt16>(currHeight));
        if (alignment == kCenter) {
            HCenteredRect(&textRect, static_cast<UInt16>(currWidth));
        } else if (alignment == kFlushLeft) {
            textRect.right = static_cast<SInt16>(textRect.left + currWidth);
        } else {
            PX_CHECK_AS(alignment == kFlushRight, "a == kFlushRight");
            textRect.left = static_cast<SInt16>(textRect.right - currWidth);
        }
        outCacheModified = true;
        return;
    }
    textRect = inBounds;
    outNeedsComplexRelayout = true;
}

bool TextObj::AcceptDataIfNewerThanCache(
    const Rect& inBounds, Alignment inAlignment, const ExtraUncachedLayoutInfo&, UInt32 inTimeStamp)
{
    PX_CHECK_AS(Font().Just() == NormalizeAlignment(inAlignment), "Font().Just() == ::NormalizeAlignment(a)");
    if (original != nullptr) {
        bool modified = false;
        bool needsRelayout = false;
        AcceptDataIfNewerThanCacheSimple(inBounds, inAlignment, inTimeStamp, modified, needsRelayout);
        if (!needsRelayout)
            return modified;
    } else {
        // On the first layout the client's string is still in data. Keeping it as the original
        // lets later layouts start from the full text and not from a truncated copy.
        textRect = inBounds;
        OriginalString(data._KyStringRef());
    }
    // Drops the copy made by an earlier layout. With a null original, data becomes null too and
    // the rectangle is emptied.
    data._KyStringRef(original);
    if (original == nullptr) {
        textRect = Rect {};
    } else {
        fontStyle.ReparseFont();
        PX_CHECK_AS((Font().Style() & kCondenseFace) == 0, "_IsFlagOff(Font().Style(), condense)");
        const SaveFontStateAsNeeded font(fontStyle);
        // The local needs its own reference because CalcStringRect can put a truncated string in
        // its place. The release below gives up whichever string the local then holds, once data
        // has been given it.
        KyStringRef string = static_cast<KyStringRef>(KyRetain(original));
        const bool truncated =
            CalcStringRect(string, textRect, &textRect, fontStyle, Font().Just(), TruncOptions(options));
        data._KyStringRef(string);
        KyRelease(string);
        PX_CHECK_AS(!truncated || data._KyStringRef() != OriginalString(),
            "!truncated || (data._KyStringRef() != OriginalString())");
    }
    MarkCachedDataValidAsOfCurrentTime();
    return true;
}

void TextObj::Draw(
    HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK_AS(Prepped(), "prepped");
    KyStringRef string = data._KyStringRef();
    if (string == nullptr)
        return;
    Rect selection;
    CalcStringSelRect(textRect, &selection);
    if (!inContext.RectInUpdateRgn(selection))
        return;
    // Layout measured with the state in fontStyle, so the caller has to draw with that same state.
    PX_CHECK_AS(inState == fontStyle.State(), "state == fontStyle.State()");
    const SaveFontStateAsNeeded font(fontStyle);
    DrawHilitedString(string, textRect, inHiliteMode, inDrawHilite, fontStyle, inContext);
}

void TextObj::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    Draw(kNotHilited, true, inState, inContext);
}

void TextObj::Draw(const TDeviceRenderer::Context& inContext)
{
    Draw(kNotHilited, true, kThemeStateActive, inContext);
}
