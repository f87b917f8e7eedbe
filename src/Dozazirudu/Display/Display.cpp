// The display's object and view: its set-up, the view rectangle, the background, the drawing environment, scrolling
// and the invalidated area of a compositing client.

#include "Dozazirudu/Display/Display.h"

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Display/OffScreen.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/EngineGlobals.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Support/Report.h"

#include <Platform/DwColor.h>
#include <Platform/DwContext.h>
#include <Platform/KyBase.h>
#include <Platform/Memory.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/InputState.h>

#include <algorithm>
#include <new>

// Keeps what one display needs to put laid-out text on screen and turns changes of view, colour,
// zoom or scroll position into redrawing. IDozaziruduDisplay sets the starting state and
// SetHandlers then connects the frames and the line object, which the geometry and scrolling
// methods use without asking whether they exist. Drawing is bracketed by SetDrawEnv and
// RestoreDrawEnv, which narrow the port's clip and put it back. Scrolling first moves the frames'
// position, then either shifts pixels in the port and draws the uncovered strip, or, for a
// compositing text object, gathers a rectangle and broadcasts it to the client. The white colour,
// the line pool and the last-edit flags are shared between displays.
SInt16 CDozaziruduDisplay::fLastEditAction = 0;
DwColorRef CDozaziruduDisplay::fWhiteRef = nullptr;
CTempLines* gTempLines = nullptr;

namespace {

constexpr UInt16 kWhite = 0xFFFF;
constexpr SInt16 kSectLinesGrowth = 2;

bool IsWhite(const RGBColor& inColor)
{
    return inColor.red == kWhite && inColor.green == kWhite && inColor.blue == kWhite;
}

// A rectangle turned over, with its top below its bottom, counts as empty too, as does the
// all-zero one that a cleared invalidated area holds.
bool IsEmpty(const Rect& inRect)
{
    return inRect.top >= inRect.bottom || inRect.left >= inRect.right;
}

}

// An array whose block memory was too short for is none: pooled, it would lend every later draw an array that cannot
// hold a line.
void* CTempLines::CreateNewReference()
{
    // The non-throwing form lets short memory come back as null, which the pool hands on to its
    // caller.
    auto* lines = new (std::nothrow) CArray;
    if (lines == nullptr)
        return nullptr;
    lines->IArray(sizeof(TSectLines), kSectLinesGrowth);
    if (lines->GetElementHandle() == nullptr) {
        delete lines;
        return nullptr;
    }
    return lines;
}

void CTempLines::FreeReference(void* inReference)
{
    // The pool knows its objects only as untyped pointers, so the cast back to the type made in
    // CreateNewReference has to happen before the delete.
    auto* lines = static_cast<CArray*>(inReference);
    lines->Free();
    delete lines;
}

void CDozaziruduDisplay::InitDisplay(Boolean permitOffScreen)
{
    gOffScreen.IOffScreen(permitOffScreen);
    // A second call keeps the existing pool, whose arrays may be on loan, while the offscreen
    // world and the line class are started again.
    if (gTempLines == nullptr) {
        gTempLines = new CTempLines;
        gTempLines->ITempLines();
    }
    CLine::Start();
}

void CDozaziruduDisplay::IDozaziruduDisplay()
{
    fDrawEnvLevel = 0;
    fDirection = static_cast<SInt8>(GetDefaultLineDirection());
    fHasViewRect = false;
    fViewRect = fInvalidatedArea = Rect {};
    fRedraw = fAutoIndent = false;
    fDrawVisLevel = 0;
    // One white colour serves every display: the first to be set up makes it, and Free gives back
    // only a display's own references, never this one.
    if (fWhiteRef == nullptr)
        fWhiteRef = CreateDisplayColor({ kWhite, kWhite, kWhite });
    // White stands when there is no current port; otherwise the port's own background colour
    // overwrites it.
    fBackground = { kWhite, kWhite, kWhite };
    GrafPtr port = nullptr;
    GetPort(&port);
    if (port != nullptr)
        GetBackColor(&fBackground);
    fBackgroundType = kRUVBackgroundColor;
    fImage = nullptr;
    // On both roads the display ends up holding a reference of its own, so Free can release it
    // without knowing whether the colour is the shared white.
    fBackgroundRef = IsWhite(fBackground) ? DwColorRetain(fWhiteRef) : CreateDisplayColor(fBackground);
    fUserSetBackgroundColorRef = nullptr;
    fInvalidRunsBounds = false;
    fDisplayIsWindow = true;
    fDwContext = nullptr;
    fClipRgn = nullptr;
    fDisableDwClipSyncToSk = false;
}

void CDozaziruduDisplay::SetHandlers(TDisplayHandlers* ioHandlers, SInt16 inSizeInfo)
{
    fSelection = ioHandlers->selectionHandler;
    fDozazirudu = ioHandlers->styledTextHandler;
    fStyledText = fDozazirudu;
    fFormatter = ioHandlers->formatHandler;
    // A caller without frames gets a single-frame handler, written back into its structure so that
    // it sees the same object. Whichever handler is used, Free destroys it.
    if (ioHandlers->framesHandler == nullptr) {
        auto* frames = new CMonoFrame;
        frames->IMonoFrame();
        ioHandlers->framesHandler = frames;
    }
    fFrames = ioHandlers->framesHandler;
    // The direction was chosen in IDozaziruduDisplay, so that must have run first; the line below
    // is given the same one.
    fFrames->SetDirection(fDirection);
    fFrameFormatter = fFrames->GetFrameFormatter();
    fLine = new CLine;
    fLine->ILine(fStyledText, fDirection, ioHandlers->rulersRanges, inSizeInfo);
}

void CDozaziruduDisplay::FreeData()
{
    // What the selection and the line have cached describes the frames' data, so it is dropped
    // before that data goes.
    InvalidDraw(false);
    if (fFrames != nullptr)
        fFrames->FreeData();
}

void CDozaziruduDisplay::Free()
{
    // The pointers are set to null as their objects go, so a second call finds nothing left to
    // free. The selection, the text object and the formatter are not destroyed here.
    if (fFrames != nullptr) {
        fFrames->Free();
        delete fFrames;
        fFrames = nullptr;
    }
    if (fLine != nullptr) {
        fLine->Free();
        delete fLine;
        fLine = nullptr;
    }
    gOffScreen.PurgeOffScreen();
    if (fClipRgn != nullptr) {
        DisposeRgn(fClipRgn);
        fClipRgn = nullptr;
    }
    // Walking the addresses lets the loop clear the members themselves and not copies. Both may
    // name the same white colour; as each holds its own reference, releasing twice is balanced.
    for (DwColorRef* color : { &fBackgroundRef, &fUserSetBackgroundColorRef }) {
        if (*color != nullptr)
            KyRelease(*color);
        *color = nullptr;
    }
}

void CDozaziruduDisplay::GetClientRequestedClipBound(Rect* outBounds) const
{
    // Without a client clip the rectangle is left as the caller passed it, so
    // HasClientRequestedClipBound should be asked first.
    if (fClipRgn != nullptr)
        GetRegionBounds(fClipRgn, outBounds);
}

void CDozaziruduDisplay::GetTotalLineHight(SInt32* outHeight) const
{
    *outHeight = PixelsToFixed(GetTotalLinesPixels());
}

SInt32 CDozaziruduDisplay::GetTotalLinesPixels() const
{
    return fFrameFormatter->GetTotalLinesHeight(true);
}

UniChar* CDozaziruduDisplay::GetEchoBuffer(SInt32 inLength)
{
    EchoCharInfo* echo = GetEchoText();
    if (echo == nullptr)
        return nullptr;
    const SInt32 bytes = inLength * static_cast<SInt32>(sizeof(UniChar));
    // The buffer only grows: for 10 characters 20 bytes are needed, and a buffer of 64 is used as
    // it is. A failed growth gives null.
    if ((echo->buffer == nullptr || GetHandleSize(echo->buffer) < bytes) && echo->GrowEchoBuffer(bytes) != noErr)
        return nullptr;
    // This points into a handle's block, so it holds only until the block is next resized or
    // moved; fetch it again after anything that may do so.
    return reinterpret_cast<UniChar*>(*echo->buffer);
}

// View and geometry.

void CDozaziruduDisplay::GetViewRect(Rect* outRect) const
{
    // While imaging, a view rectangle that was set is passed over and the area comes from the clip
    // instead.
    if (fHasViewRect && !gDozaziruduImaging) {
        *outRect = fViewRect;
        return;
    }
    GrafPtr port = fStyledText != nullptr ? fStyledText->GetTextPort() : nullptr;
    if (port == nullptr) {
        *outRect = Rect {};
        return;
    }
    TempRegion clip;
    GetPortClipRegion(port, clip);
    // The client's clip replaces the port's here and is not intersected with it, so the view can
    // be larger than the port's current clip.
    if (fClipRgn != nullptr)
        CopyRgn(fClipRgn, clip);
    GetRegionBounds(clip, outRect);
}

void CDozaziruduDisplay::SetViewRect(const Rect& inRect)
{
    // Setting the same rectangle again costs nothing: caches survive and no scroll check is made.
    if (fHasViewRect && EqualRect(&inRect, &fViewRect))
        return;
    fViewRect = inRect;
    fHasViewRect = true;
    InvalidDraw(false);
    // The new rectangle must already be stored, since the check reads it back. A view that grew
    // near the end of the text would otherwise show a gap below the last line.
    CheckScroll(true);
}

void CDozaziruduDisplay::GetViewFrames(CSectFrames* outFrames) const
{
    Rect view {};
    GetViewRect(&view);
    fFrames->SectFrames(view, outFrames);
}

void CDozaziruduDisplay::InvalidDraw(Boolean invalAll)
{
    if (fSelection != nullptr)
        fSelection->Invalid(false);
    if (fLine != nullptr)
        fLine->Invalid();
    // The caches of selection and line go in either case; the flag for the runs' bounds is raised
    // only when the frames' content has moved or changed its shape.
    if (invalAll)
        InvalidateRunsBounds();
}

void CDozaziruduDisplay::InvalidateViewFramesFrom(SInt32 firstFrame, RgnHandle inClip)
{
    CSectFrames frames;
    GetViewFrames(&frames);
    // A negative number ends the walk. Frames before the first one wanted are skipped without
    // ending it.
    for (SInt32 frame = frames.GetNextFrame(); frame >= 0; frame = frames.GetNextFrame())
        if (frame >= firstFrame)
            fFrames->InvalFramePart(frame, kFrameEditInvalBounds, 0, inClip);
}

void CDozaziruduDisplay::InvalidateDisplay()
{
    RgnHandle saved = nullptr;
    // Focus limits the invalidation to the visible part of the view. The region it hands back is a
    // copy that UnFocus must receive, both to restore the clip and to dispose of it.
    Focus(&saved);
    InvalidateViewFramesFrom(0, nullptr);
    UnFocus(saved);
}

void CDozaziruduDisplay::SetDirection(char newDirection)
{
    if (newDirection == fDirection)
        return;
    fDirection = newDirection;
    fLine->SetDirection(newDirection);
    fFrames->SetDirection(newDirection);
    InvalidDraw(true);
}

void CDozaziruduDisplay::SetZoom(Point inNumer, Point inDenom)
{
    fLine->SetZoom(inNumer, inDenom);
    fFrames->SetZoom(inNumer, inDenom);
    fFrameFormatter->SetVScale(inNumer.v, inDenom.v);
    // Smaller text may no longer reach the bottom of the view. The scroll position is corrected
    // without drawing, because the caches still describe the old size until the next line drops
    // them.
    CheckScroll(false);
    InvalidDraw(true);
}

// The drawing environment.

Boolean CDozaziruduDisplay::ReadyForDrawing() const
{
    // A compositing object counts as ready even without a port and while drawing is disabled; the
    // client decides when it draws.
    if (fStyledText != nullptr && fStyledText->IsCompositing())
        return true;
    return fDrawVisLevel >= 0 && fStyledText != nullptr && fStyledText->GetTextPort() != nullptr;
}

void CDozaziruduDisplay::DisableDrawing()
{
    // Calls nest: two disables take the level from 0 to -2, and drawing resumes only after two
    // enables.
    --fDrawVisLevel;
    if (fSelection != nullptr)
        fSelection->DisableDrawing();
}

void CDozaziruduDisplay::EnableDrawing()
{
    ++fDrawVisLevel;
    if (fSelection != nullptr)
        fSelection->EnableDrawing();
    if (fDrawVisLevel == 0) {
        // Nothing was drawn while drawing was off; what is drawn from now on is laid out from the frames as they
        // stand.
        InvalidDraw(false);
        fInvalidRunsBounds = false;
    }
}

void CDozaziruduDisplay::SetDrawEnv(TDrawEnv* savedDrawEnv, Boolean /*checkUpdateRgn*/)
{
    PX_CHECK(fDrawEnvLevel >= 0);
    // Only the outermost of such calls sets anything up. The first raises the level to 1 and goes
    // on; one inside it raises it to 2 and returns with its structure unfilled. A caller that
    // allows nesting is not counted and does the full set-up.
    if (!savedDrawEnv->allowNesting) {
        ++fDrawEnvLevel;
        if (fDrawEnvLevel > 1)
            return;
    }
    savedDrawEnv->savedTextEnv.allowNesting = false;
    fStyledText->SetTextEnv(&savedDrawEnv->savedTextEnv, true);
    if (!gDozaziruduImaging)
        Focus(&savedDrawEnv->userClip);
    else
        savedDrawEnv->userClip = nullptr;
}

void CDozaziruduDisplay::RestoreDrawEnv(const TDrawEnv& savedDrawEnv)
{
    // Needs the structure from the matching SetDrawEnv with the same nesting flag, or the level
    // goes wrong. Inner calls bring it from 2 to 1 and touch nothing; the outermost brings it to 0
    // and restores.
    if (!savedDrawEnv.allowNesting) {
        --fDrawEnvLevel;
        if (fDrawEnvLevel != 0)
            return;
    }
    // The clip goes back before the text environment, the reverse of the set-up. The imaging flag
    // must be the same as at SetDrawEnv, or the saved clip would be neither restored nor disposed
    // of.
    if (!gDozaziruduImaging)
        UnFocus(savedDrawEnv.userClip);
    fStyledText->RestoreTextEnv(savedDrawEnv.savedTextEnv, true);
}

void CDozaziruduDisplay::Focus(RgnHandle* savedClip)
{
    *savedClip = nullptr;
    GrafPtr port = fStyledText->GetTextPort();
    if (port == nullptr)
        return;
    Rect view {};
    GetViewRect(&view);
    TempRegion clip;
    TempRegion viewRegion;
    TempRegion visible;
    *savedClip = NewRgn();
    // A clip that cannot be saved is left as it is: it could not be put back.
    if (*savedClip == nullptr)
        return;
    // Saves the port's own clip but starts the narrowing from the client's where there is one. The
    // save has to come before SetPortClipRegion replaces what is in the port.
    GetCurrentClipRgn(clip, *savedClip);
    RectRgn(viewRegion, &view);
    SectRgn(clip, viewRegion, clip);
    GetPortVisibleRegion(port, visible);
    SectRgn(clip, visible, clip);
    SetPortClipRegion(port, clip);
}

void CDozaziruduDisplay::UnFocus(RgnHandle savedClip)
{
    // Neither value is a saved region, so there is nothing to put back or dispose of. Focus leaves
    // null when it had no port or could not make the copy.
    if (savedClip == nullptr || savedClip == kNoUserClip)
        return;
    if (GrafPtr port = fStyledText->GetTextPort(); port != nullptr)
        SetPortClipRegion(port, savedClip);
    // Done even when the port is gone, since the copy belongs to this call.
    DisposeRgn(savedClip);
}

void CDozaziruduDisplay::Focus(Boolean becomingFocused, Boolean turnSelOn)
{
    if (fSelection != nullptr)
        fSelection->Focus(becomingFocused, turnSelOn);
    // The offscreen world is given up when focus is lost.
    if (!becomingFocused)
        gOffScreen.PurgeOffScreen();
}

void CDozaziruduDisplay::GetCurrentClipRgn(RgnHandle currClip, RgnHandle saveClip) const
{
    GrafPtr port = fStyledText->GetTextPort();
    if (port == nullptr)
        return;
    GetPortClipRegion(port, currClip);
    // The copy must be taken before the client's clip overwrites the working region; otherwise the
    // client's clip would later be restored as if it were the port's.
    if (saveClip != nullptr)
        CopyRgn(currClip, saveClip);
    if (fClipRgn != nullptr)
        CopyRgn(fClipRgn, currClip);
}

void CDozaziruduDisplay::SetPortClipRgn(RgnHandle inRegion) const
{
    if (GrafPtr port = fStyledText->GetTextPort(); port != nullptr)
        SetPortClipRegion(port, inRegion);
}

void CDozaziruduDisplay::SetClientRequestedClipBound(const Rect* clipRect)
{
    // Null takes the client's clip away, after which the port's own applies again. Otherwise the
    // region is made once and reshaped by later calls.
    if (clipRect == nullptr) {
        if (fClipRgn != nullptr)
            DisposeRgn(fClipRgn);
        fClipRgn = nullptr;
        return;
    }
    if (fClipRgn == nullptr)
        fClipRgn = NewRgn();
    RectRgn(fClipRgn, clipRect);
}

// The background.

void CDozaziruduDisplay::SetDisplayBackground(const RGBColor& newColor)
{
    // The colour already in force changes nothing: no reference is made, no layout told and no
    // edit flag raised.
    if (EqualRGB(newColor, fBackground))
        return;
    fBackground = newColor;
    fBackgroundType = kRUVBackgroundColor;
    if (fUserSetBackgroundColorRef != nullptr)
        KyRelease(fUserSetBackgroundColorRef);
    fUserSetBackgroundColorRef = IsWhite(newColor) ? DwColorRetain(fWhiteRef) : CreateDisplayColor(newColor);
    TellLayoutsOfBackground();
    // The flag is added to those already waiting: 64 becomes 192. The field is static, so displays
    // share it until ForgetLastEditAction clears it.
    fLastEditAction = static_cast<SInt16>(fLastEditAction | kLastEditBackgroundChanged);
}

void CDozaziruduDisplay::TellLayoutsOfBackground()
{
    // Only the Unicode engine lays its text out; unhighlighted text is filled with the new colour from now on.
    auto* unicode = dynamic_cast<CUnicodeDozazirudu*>(fStyledText);
    if (unicode == nullptr)
        return;
    RunaUnhighlightData unhighlightData {};
    unhighlightData.dataType = kRunaBackgroundColor;
    unicode->FillUnhighlightBackGroundColor(&unhighlightData.unhighlightData.backColor);
    PX_VERIFY_AS(unicode->UpdateRunaUnlightFunction(unhighlightData),
        "static_cast<CUnicodeDozazirudu*>(fStyledText)->UpdateRunaUnlightFunction( &unhighlightData ) == 0 ");
}

RUVBackgroundType CDozaziruduDisplay::GetBackgroundColor(RGBColor* outColor) const
{
    if (outColor != nullptr)
        *outColor = fBackground;
    return fBackgroundType;
}

DwColorRef CDozaziruduDisplay::GetBackgroundColorRef() const
{
    // A colour set later wins over the one found at set-up. The reference is lent: a caller that
    // keeps it must retain it.
    return fUserSetBackgroundColorRef != nullptr ? fUserSetBackgroundColorRef : fBackgroundRef;
}

Rect CDozaziruduDisplay::PortOrViewBounds() const
{
    Rect bounds {};
    if (GrafPtr port = fStyledText->GetObjectGrafPort(); port != nullptr)
        GetPortBounds(port, &bounds);
    else
        GetViewRect(&bounds);
    return bounds;
}

Boolean CDozaziruduDisplay::EraseWithBackground(const Rect* iRect, RgnHandle iRgn)
{
    const bool isColour = GetBackgroundColor(nullptr) == kRUVBackgroundColor;
    DwContextRef ctx = fDwContext;
    // The answer says whether the background is a colour, not whether anything was filled.
    // Compositing, imaging and a missing context return it without painting.
    if (fStyledText->IsCompositing() || gDozaziruduImaging)
        return isColour;
    if (!PX_CHECK_AS(
            iRect != nullptr || iRgn != nullptr, "iRect != NULL || iRgn != NULL", "eraseWithBackground_paramErr"))
        return false;
    if (ctx == nullptr)
        return isColour;
    DwSaveGStateWrapper(ctx);
    Rect r {};
    // A region is filled as its bounding rectangle, notches and holes included.
    if (iRect != nullptr)
        r = *iRect;
    else
        GetRegionBounds(iRgn, &r);
    CalcClipRect(&r);
    if (isColour)
        DwContextSetFillColorWithColor(ctx, GetBackgroundColorRef());
    // Turned up the other way, the rectangle's top is below its bottom: the fill wants them in order.
    Rect flipped {};
    SkToDwCoordinates(PortOrViewBounds(), r, &flipped);
    if (flipped.top > flipped.bottom)
        std::swap(flipped.top, flipped.bottom);
    DwFillRectWrapper(ctx, flipped);
    DwRestoreGStateWrapper(ctx);
    return isColour;
}

// Scrolling.

void CDozaziruduDisplay::GetScrolledValues(TLongPoint* outValues) const
{
    outValues->v = fFrames->GetVScrolledPix();
    outValues->h = fFrames->GetHScrolledPix();
}

void CDozaziruduDisplay::AdjustScrollValues(TLongPoint* ioValues) const
{
    Rect view {};
    GetViewRect(&view);
    TLongPoint scrolled {};
    GetScrolledValues(&scrolled);
    auto adjust = [](SInt32* ioAmount, SInt32 inTotal, SInt32 inView, SInt32 inScrolled) {
        // A positive amount moves back towards the start and cannot exceed what is scrolled. A
        // negative one goes towards the end and stops at the room left: with a total of 1000, a
        // view of 300 and 600 scrolled, the room is 100, so -250 becomes -100.
        if (*ioAmount > 0) {
            *ioAmount = std::min(*ioAmount, inScrolled);
            return;
        }
        // Computed in 64 bits because the subtractions, and negating the smallest 32-bit amount,
        // could overflow. Text shorter than the view leaves negative room, so the amount becomes
        // 0.
        const int64_t room = static_cast<int64_t>(inTotal) - inView - inScrolled;
        *ioAmount = room <= 0 ? 0 : static_cast<SInt32>(-std::min<int64_t>(-static_cast<int64_t>(*ioAmount), room));
    };
    adjust(&ioValues->v, fFrames->GetTotalHeight(), view.bottom - view.top, scrolled.v);
    adjust(&ioValues->h, fFrames->GetTotalWidth(), view.right - view.left, scrolled.h);
}

void CDozaziruduDisplay::Scroll(TLongPoint* ioValues)
{
    // The amount is cut in the caller's own structure, which afterwards tells how far the text
    // really moved.
    AdjustScrollValues(ioValues);
    if (ioValues->v == 0 && ioValues->h == 0)
        return;
    if (fDozazirudu == nullptr || fDozazirudu->IsFrameScrollable()) {
        // The position moves even when nothing can be drawn now, so the next drawing finds the
        // frames in the right place.
        fFrames->FramesScrolled(ioValues->h, ioValues->v);
        InvalidateRunsBounds();
    }
    if (!ReadyForDrawing())
        return;
    if (fStyledText->IsCompositing()) {
        CompositingScroll(ioValues);
        // The client draws again what moved, from the frames as they now stand.
        fInvalidRunsBounds = false;
        return;
    }
    TempRegion clip;
    TempRegion invalid;
    TDrawEnv env {};
    env.allowNesting = false;
    SetDrawEnv(&env, true);
    // Read after SetDrawEnv, when the port's clip is already narrowed to the visible view, so
    // pixels outside it are not shifted unless a client clip takes its place.
    GetCurrentClipRgn(clip, nullptr);
    Rect bounds {};
    GetRegionBounds(clip, &bounds);
    if (ScrollRect(bounds, ioValues->h, ioValues->v, invalid, false)) {
        fUpdateOnScroll = true;
        Rect uncovered {};
        GetRegionBounds(invalid, &uncovered);
        Draw(uncovered, kDrawEraseLines);
        fUpdateOnScroll = false;
    }
    // What moved is in place and what it uncovered is drawn, also when it uncovered nothing.
    fInvalidRunsBounds = false;
    RestoreDrawEnv(env);
}

Boolean CDozaziruduDisplay::ScrollRect(
    const Rect& rectToScroll, SInt32 hPix, SInt32 vPix, RgnHandle invalidRgn, Boolean move)
{
    RGBColor colour {};
    const RUVBackgroundType bgType = GetBackgroundColor(&colour);
    if (fStyledText->IsCompositing())
        return InvalidateScrolledRect(rectToScroll, hPix, vPix, invalidRgn);
    Rect clipRect {};
    GetViewRect(&clipRect);
    if (hPix != 0) {
        SInt32 originH = 0;
        SInt32 originV = 0;
        fFrames->GetFramesOrigin(&originH, &originV);
        TLongPoint size {};
        fFrames->GetTextBoundsSize(&size, true, 0);
        // Blank space right of the text is kept out of the move: with an origin of 10, a width of
        // 500 and 100 scrolled, the text ends at 410, and a view reaching 600 is cut there.
        const SInt32 textRight = originH + size.h - fFrames->GetHScrolledPix();
        if (textRight < clipRect.right)
            clipRect.right = ClipToInt(textRight);
    }
    return DoScrollRect(rectToScroll, hPix, vPix, invalidRgn, clipRect,
        bgType == kRUVBackgroundColor ? &colour : nullptr, move, fStyledText->GetTextPort(), fDwContext);
}

Boolean CDozaziruduDisplay::InvalidateScrolledRect(const Rect& inRect, SInt32 inH, SInt32 inV, RgnHandle outInvalid)
{
    // A compositing client moves pixels only of the whole view: a part of it moved would carry what lies around the
    // part along. Nothing moves; the part and where its text goes are drawn again, from the frames as they now stand.
    Rect moved = inRect;
    OffsetRect(&moved, ClipToInt(inH), ClipToInt(inV));
    Rect both {};
    // The union covers both where the text was and where it goes: rows 50 to 100 moved by -30 land
    // on 20 to 70, so 20 to 100 is drawn again.
    UnionRect(&inRect, &moved, &both);
    Rect view {};
    GetViewRect(&view);
    Rect shown {};
    // The caller's region is emptied here because it may come from the pool with an old shape.
    if (!SectRect(&both, &view, &shown)) {
        SetEmptyRgn(outInvalid);
        return false;
    }
    AddToInvalidatedArea(&shown);
    BroadcastInvalidatedArea();
    RectRgn(outInvalid, &shown);
    return true;
}

Boolean CDozaziruduDisplay::CheckScroll(Boolean doUpdate)
{
    TLongPoint scrolled {};
    GetScrolledValues(&scrolled);
    // Text that stands at its start cannot leave a gap that scrolling back would close.
    if (scrolled.v == 0 && scrolled.h == 0)
        return false;
    Rect view {};
    GetViewRect(&view);
    // The gap can be larger than what is scrolled when the whole text is shorter than the view: the content goes
    // back to its start and no further, also where no scroll follows to cut the amount.
    const auto gap = [](SInt32 inScrolled, SInt32 inView, SInt32 inTotal) {
        // With 600 scrolled, a view of 500 and a total of 1000, the gap is 100. With 50 scrolled
        // and a total of 200, the sum gives 350 and is cut to 50.
        return std::clamp<SInt32>(inScrolled + inView - inTotal, 0, std::max<SInt32>(inScrolled, 0));
    };
    TLongPoint amount {};
    if (scrolled.v != 0)
        amount.v = gap(scrolled.v, view.bottom - view.top, fFrames->GetTotalHeight());
    if (scrolled.h != 0)
        amount.h = gap(scrolled.h, view.right - view.left, fFrames->GetTotalWidth());
    if (amount.v <= 0 && amount.h <= 0)
        return false;
    if (doUpdate)
        Scroll(&amount);
    else
        fFrames->FramesScrolled(amount.h, amount.v);
    return true;
}

void CDozaziruduDisplay::CompositingScroll(TLongPoint* ioValues)
{
    // With a drawing context set, the client is not asked to scroll.
    if (fDwContext != nullptr || fDozazirudu == nullptr)
        return;
    Rect view {};
    GetViewRect(&view);
    // A client that moves no pixels itself redraws what moved.
    if (fDozazirudu->GetScrollProc() == nullptr) {
        AddToInvalidatedArea(&view);
        BroadcastInvalidatedArea();
        return;
    }
    // Sideways movement is not handed to the client as a shift; the whole view is redrawn.
    if (ioValues->h != 0) {
        AddToInvalidatedArea(&view);
        BroadcastInvalidatedArea();
        return;
    }
    // The area may have been added while the view was larger: only what lies in the view now counts. Nothing to
    // redraw is an empty band at the view's top, wherever the client placed the view.
    Rect r {};
    if (!SectRect(&fInvalidatedArea, &view, &r))
        r = { view.top, view.left, view.top, view.right };
    // The view is split into a band to redraw and a rest to move. In a view from 0 to 400, an area
    // of 0 to 40 leaves 40 to 400 to move; an area of 300 to 350 is stretched down to 400 and
    // leaves 0 to 300.
    const bool fromTop = r.top == view.top;
    if (!fromTop)
        r.bottom = view.bottom;
    r.left = view.left;
    r.right = view.right;
    AddToInvalidatedArea(&r);
    BroadcastInvalidatedArea();
    if (fromTop)
        view.top = r.bottom;
    else
        view.bottom = r.top;
    if (!(fDozazirudu->IsPxTextViewAdm() && fDozazirudu->IsFrameScrollable())) {
        DwRect area {};
        ConvertSkRectToDwRect(view, &area);
        // What the invalidated area leaves of the view may be nothing, or turned over: then nothing moves.
        if (area.size.width > 0.0 && area.size.height > 0.0)
            fDozazirudu->BroadcastScrollUnits(static_cast<float>(ioValues->h), static_cast<float>(ioValues->v), area);
    }
    if (fDozazirudu->IsPxTextView() && !fDozazirudu->IsPxTextViewAdm()) {
        // The strip that the move uncovers lies at the end the text moves away from: for a part
        // from 40 to 400, -30 gives 370 to 400 and +30 gives 40 to 70.
        Rect strip = view;
        if (ioValues->v < 0)
            strip.top = ClipToInt(strip.bottom + ioValues->v);
        else if (ioValues->v > 0)
            strip.bottom = ClipToInt(strip.top + ioValues->v);
        AddToInvalidatedArea(&strip);
        BroadcastInvalidatedArea();
    }
}

Boolean CDozaziruduDisplay::IsSelectionVisible(const Rect& visRect, TLongPoint* outScroll, Boolean matchPrevious,
    Boolean visSelEnd, const TCharOffsetRange* useThisSelection, Boolean singleLineOnly)
{
    TCharOffsetRange range {};
    if (useThisSelection != nullptr)
        range = *useThisSelection;
    else
        fSelection->GetSelectionRange(&range);
    const TCharOffset offset = visSelEnd ? range.rangeEnd : range.rangeStart;
    TLongPoint top {};
    SInt16 height = 0;
    CharToPoint(offset, &top.v, &top.h, &height);
    const SInt32 bottom = top.v + height;
    TLongRect vis {};
    fFrames->DrawToAbs(visRect, &vis);
    const bool above = top.v < vis.top;
    const bool below = bottom > vis.bottom;
    const SInt32 visHeight = visRect.bottom - visRect.top;
    SInt32 v = 0;
    // For a single line only the sideways position counts.
    if (!singleLineOnly && (above || below)) {
        if (matchPrevious && height < visHeight) {
            // Brings the line's bottom to the middle of the view: with a view of 0 to 400 and a
            // line from 500 to 520, the amount is -320 and the bottom lands on 200.
            v = vis.bottom - bottom - visHeight / 2;
        } else {
            // The smallest move that shows the line: one from 500 to 520 in a view of 0 to 400
            // needs -120.
            v = below ? vis.bottom - bottom : 0;
            // A line taller than the view cannot fit, so its top wins: from 100 to 600 in a view
            // of 0 to 400, -200 would put the top at -100, and the amount becomes -100.
            if (top.v + v < vis.top)
                v += vis.top - (top.v + v);
        }
    }
    const SInt32 width = visRect.right - visRect.left;
    SInt32 h = 0;
    // Sideways the character goes to the middle, so that typing on does not scroll at every step;
    // in a single line it goes just to the edge. With a view of 0 to 300 and a character at 350,
    // that is -200 or -50.
    if (top.h < vis.left)
        h = vis.left - top.h + (singleLineOnly ? 0 : width / 2);
    else if (top.h > vis.right)
        h = vis.right - top.h - (singleLineOnly ? 0 : width / 2);
    outScroll->v = v;
    outScroll->h = h;
    return v == 0 && h == 0;
}

float CDozaziruduDisplay::CalculatePercentDocumentScrolled(float inMax) const
{
    Rect view {};
    GetViewRect(&view);
    const auto total = static_cast<float>(fFrames->GetTotalHeight());
    // Adds the share scrolled past to the share in view: 300 of a maximum of 1000 and a view of
    // 200 in 1000 give 50. The maximum is a divisor and must not be zero.
    return (static_cast<float>(fFrames->GetVScrolledPix()) / inMax + static_cast<float>(view.bottom - view.top) / total)
        * 100.0f;
}

// The invalidated area of a compositing client.

void CDozaziruduDisplay::AddToInvalidatedArea(const Rect* newInvalidatedArea)
{
    if (!fStyledText->IsCompositing() || fRedraw)
        return;
    Rect s {};
    // Clipped to the stored view rectangle, not to the fallback from the port's clip: without a
    // view rectangle nothing is gathered.
    if (!SectRect(newInvalidatedArea, &fViewRect, &s))
        return;
    // A union with the cleared all-zero rectangle could stretch the area to the origin, so the
    // first part is taken as it is. Later parts widen one bounding box: 0 to 20 and 300 to 320
    // become 0 to 320.
    if (IsEmpty(fInvalidatedArea))
        fInvalidatedArea = s;
    else
        UnionRect(&fInvalidatedArea, &s, &fInvalidatedArea);
}

void CDozaziruduDisplay::BroadcastInvalidatedArea()
{
    if (!fStyledText->IsCompositing() || fRedraw || IsEmpty(fInvalidatedArea) || fDozazirudu == nullptr)
        return;
    // Nothing here clears the area: it keeps growing with later additions until
    // ClearInvalidatedArea is called.
    fDozazirudu->BroadcastInvalidatedArea(&fInvalidatedArea);
}

void CDozaziruduDisplay::GetCurrentMouseLocation(Point* outPoint, Boolean isGlobalToLocal)
{
    if (fStyledText->IsCompositing() && fDozazirudu != nullptr && fDozazirudu->GetMouseLocationProc() != nullptr) {
        // The client converts the point it is given: asked for the mouse in its own coordinates, it is given the
        // mouse's place on the screen.
        if (isGlobalToLocal)
            GetGlobalMouse(outPoint);
        // The client answers through SetCurrentMouseLocation, and the stored point is then read.
        // Without an answer that is the last point known. When no conversion to local is asked
        // for, the caller's point is the question and must be filled in beforehand.
        fDozazirudu->AskClientForCurrentMouseLocation(isGlobalToLocal, *outPoint);
        *outPoint = fCurrentMouseLocation;
        return;
    }
    GetMouse(outPoint);
}
