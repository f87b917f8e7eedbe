// Capturing and restoring the state of the current port, piece by piece and on a stack.
#include "ToolboxUtils/Drawing/DrawingState.h"

#include "LowMem/FontInput.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDevices.h>
#include <Plexa/Controls.h>
#include <Plexa/International.h>
#include <Plexa/ThemeText.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Saves the current port's drawing settings, either into records that the caller holds or as
// entries on one shared stack, and puts them back later. A stacked save notes its flags and the
// port, then fills just the pieces asked for; the matching restore applies those pieces from the
// top entry and pops it. The font, colour and pen helpers serve both routes. Restoring mostly goes
// through calls that act on the current port, so the right port must be current first.
struct DrawingState {
    DrawingStateFlags flags = 0;
    ColorPenState colorState {};
    OwnedRegion clipRgn { nullptr };
    OwnedRegion visRgn { nullptr };
    FontState fontState {};
    RGBColor opColor {};
    RGBColor hiliteColor {};
    Point origin {};
    CGrafPtr port = nullptr;
};

/// Made by the first save; the last entry is the top.
Immortal<std::optional<std::vector<DrawingState>>> sArray;

// Any number but these three gives no value, and ApplyFont then uses it as a plain font number.
std::optional<ThemeFontID> ThemeFontFor(SInt16 inControlFont)
{
    switch (inControlFont) {
    case kControlFontBigSystemFont: return kThemeSystemFont;
    case kControlFontSmallSystemFont: return kThemeSmallSystemFont;
    case kControlFontSmallBoldSystemFont: return kThemeSmallEmphasizedSystemFont;
    default: return std::nullopt;
    }
}

// A theme font is taken whole: the style's own face and size count only when
// kControlAddToMetaFontMask is set as well. With a plain font, or none, each flagged piece is
// applied by itself.
void ApplyFont(const ControlFontStyleRec& inStyle)
{
    const bool hasFont = inStyle.flags & kControlUseFontMask;
    const auto themeFont = hasFont ? ThemeFontFor(inStyle.font) : std::nullopt;
    if (themeFont)
        UseThemeFont(*themeFont, GetApplicationScript());
    else if (hasFont)
        TextFont(inStyle.font);

    if (themeFont && !(inStyle.flags & kControlAddToMetaFontMask))
        return;
    if (inStyle.flags & kControlUseFaceMask)
        TextFace(inStyle.style);
    // With kControlAddFontSizeMask the size is an offset: 2 over a default of 12 gives 14.
    if (inStyle.flags & kControlUseSizeMask)
        TextSize(inStyle.size + (inStyle.flags & kControlAddFontSizeMask ? DefaultFontSize() : 0));
}

}

void SaveFontState(FontState* outState)
{
    SavePortFontState(GetSkGlobalsThePort(), outState);
}

void SavePortFontState(CGrafPtr inPort, FontState* outState)
{
    *outState = { GetPortTextFont(inPort), GetPortTextSize(inPort), GetPortTextFace(inPort), GetPortTextMode(inPort) };
}

void RestoreFontState(const FontState* inState)
{
    TextFont(inState->font);
    TextSize(inState->size);
    TextFace(inState->face);
    TextMode(inState->mode);
}

void RestorePortFontState(CGrafPtr inPort, const FontState* inState)
{
    // RestoreFontState acts on the current port, so inPort has to be current before it runs.
    const SavedPort saved(inPort);
    RestoreFontState(inState);
}

void NormalizeGlyphState(GlyphState* outState)
{
    *outState = { GetFractEnable(), GetPreserveGlyph() };
    // Cleared only after the capture above; the other way round, both would be saved as false and
    // never turned on again.
    SetFractEnable(false);
    SetPreserveGlyph(false);
}

void RestoreGlyphState(const GlyphState* inState)
{
    // A setting saved as off is left alone, even if it has been turned on since.
    if (inState->saveFractEnable)
        SetFractEnable(true);
    if (inState->savePreserveGlyph)
        SetPreserveGlyph(true);
}

void SetUpFontStyle(const ControlFontStyleRec* inStyle, FontState* outSavedState)
{
    // Saved even when there is no style to apply, so the caller can restore in every case. The
    // record has no colours or patterns, so those that a style sets are not undone by it.
    SaveFontState(outSavedState);
    if (inStyle != nullptr && inStyle->flags != 0)
        SetUpControlFontStyle(inStyle);
}

void SetUpControlFontStyle(const ControlFontStyleRec* inStyle)
{
    ApplyFont(*inStyle);
    if (inStyle->flags & kControlUseModeMask)
        TextMode(inStyle->mode);
    if (inStyle->flags & kControlUseForeColorMask) {
        // A solid pattern lets the pen paint wholly in the new colour; a leftover one would let
        // the background through.
        PenPat(&kBlackPattern);
        RGBForeColor(&inStyle->foreColor);
    }
    if (inStyle->flags & kControlUseBackColorMask) {
        BackPat(&kWhitePattern);
        RGBBackColor(&inStyle->backColor);
    }
}

void GetColorAndPenState(ColorPenState* outState, Boolean)
{
    const CGrafPtr port = GetSkGlobalsThePort();
    const PixPatHandle pen = SkPeekPortPenPixPat(port);
    // A pattern that Sk owns is left out, as the pen state taken below has its plain form.
    outState->pnPixPat = pen != nullptr && !IsPixPatOwnedBySk(pen) ? pen : nullptr;

    outState->bkPixPat = SkPeekPortBackPixPat(port);
    outState->bkPatternIsValid = outState->bkPixPat != nullptr;
    // The plain bits are copied out and the handle dropped. The valid flag was set before this, so
    // valid with a null handle means that bkPat is the one to use.
    if (outState->bkPatternIsValid && IsPixPatOwnedBySk(outState->bkPixPat)) {
        std::memcpy(&outState->bkPat, *(**outState->bkPixPat).patData, sizeof(Pattern));
        outState->bkPixPat = nullptr;
    }

    GetForeColor(&outState->foreColor);
    GetBackColor(&outState->backColor);
    SkGetPatternOrigin(&outState->patternOrigin);
    GetPenState(&outState->pen);
    outState->textMode = GetPortTextMode(port);
}

void SetColorAndPenState(const ColorPenState* inState, Boolean)
{
    // This sets a plain pen pattern, so it must come before PenPixPat, which it would otherwise
    // replace.
    SetPenState(&inState->pen);
    RGBForeColor(&inState->foreColor);
    RGBBackColor(&inState->backColor);
    if (inState->pnPixPat != nullptr)
        PenPixPat(inState->pnPixPat);
    // Without the valid flag, the background pattern stays as it is.
    if (inState->bkPatternIsValid && inState->bkPixPat != nullptr)
        BackPixPat(inState->bkPixPat);
    else if (inState->bkPatternIsValid)
        BackPat(&inState->bkPat);
    SkSetPatternOrigin(inState->patternOrigin);
    TextMode(inState->textMode);
}

void NormalizeColorAndPen()
{
    NormalizeForegroundAndPen();
    BackColor(whiteColor);
    BackPat(&kWhitePattern);
    SkSetPatternOrigin({});
}

void NormalizeForegroundAndPen()
{
    RGBForeColor(&kBlackRGB);
    // Resets the pen's size, mode and pattern but neither the colour nor the text mode, which are
    // set apart.
    PenNormal();
    TextMode(srcOr);
}

Boolean IsPixPatOwnedBySk(PixPatHandle inPixPat)
{
    PX_REQUIRE(inPixPat != NULL, nullptr, false);
    PX_REQUIRE(*inPixPat != NULL, nullptr, false);
    const SInt16 type = (**inPixPat).patType;
    return type == kSkPlainPattern || (type & kSkPatternOwnedFlag) != 0;
}

void SaveSkDrawingState(DrawingStateFlags inFlags)
{
    if (!*sArray)
        sArray->emplace();
    // The reference is good only until the next push, which may move the entries.
    DrawingState& state = (*sArray)->emplace_back();
    state.flags = inFlags;
    // Noted whatever the flags are, so that the restore can compare ports.
    GetPort(&state.port);

    if (inFlags & kDrawingStateColorAndPen) {
        GetColorAndPenState(&state.colorState);
        GetPortOpColor(state.port, &state.opColor);
        GetPortHiliteColor(state.port, &state.hiliteColor);
    }
    // A region is made only when asked for; the restore takes a null one as nothing to put back.
    if (inFlags & kDrawingStateClip)
        state.clipRgn.Reset(GetPortClipRegion(state.port, NewRgn()));
    if (inFlags & kDrawingStateVisRgn)
        state.visRgn.Reset(GetPortVisibleRegion(state.port, NewRgn()));
    if (inFlags & kDrawingStateFont)
        SaveFontState(&state.fontState);
    if (inFlags & kDrawingStateOrigin)
        state.origin = TopLeftOf(BoundsOf(state.port));
}

void RestoreSkDrawingState()
{
    // The stack may never have been made, or may have been emptied; both end here, before back()
    // is called on nothing.
    PX_REQUIRE_AS(sArray->has_value(), "sArray != NULL", "SkDrawingStateUnderflow");
    PX_REQUIRE_AS(!(*sArray)->empty(), "state != NULL", "SkDrawingStateUnderflow");
    const DrawingState* state = &(*sArray)->back();
    const CGrafPtr port = GetSkGlobalsThePort();
    PX_CHECK(state->port == port);

    // Goes first, as the saved visible region is in the coordinates of this origin and SetOrigin
    // would shift it if it were already in place.
    if (state->flags & kDrawingStateOrigin)
        SetOrigin(state->origin.h, state->origin.v);
    if (state->clipRgn != nullptr)
        SetClip(state->clipRgn);
    if (state->visRgn != nullptr)
        SetPortVisibleRegion(port, state->visRgn);
    if (state->flags & kDrawingStateFont)
        RestoreFontState(&state->fontState);
    if (state->flags & kDrawingStateColorAndPen) {
        SetColorAndPenState(&state->colorState);
        OpColor(&state->opColor);
        HiliteColor(&state->hiliteColor);
    }
    (*sArray)->pop_back();
}

void PlexkitRestoreGWorld(CGrafPtr inPort, GDHandle inDevice)
{
    // SetPort leaves the device alone, so that is set separately.
    SetPort(inPort);
    SetGDevice(inDevice);
}

SInt16 GetCurrentDepth(CGrafPtr inPort)
{
    return (**GetPortPixMap(inPort)).pixelSize;
}
