// Binding a text object to a window or a port, and the rectangles of its frame, view and text: how the width of the
// text follows the frame, and growing and zooming a window that the object fills.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/ThemeMetrics.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// Stands in when the theme gives no scroll bar width. It is the finished adjust, so nothing is
// taken off it.
constexpr UInt8 kDefaultWidthAdjust = 15;
/// The text width of an object whose frame gives none.
constexpr SInt16 kDefaultPageWidth = 552;
constexpr SInt16 kMinGrowSize = 64;
constexpr SInt16 kMaxGrowSize = 32000;
// Pixels kept free below the first line's ascent when RUVSetFrameBounds stretches a frame that is
// too short.
constexpr SInt32 kMinFrameRoom = 3;
// Bits of the digest that the engine's DisplayChanged returns, tested with & because several can
// be set at once. 8 or 32 leads to a forced update, 16 to an adjustment of the scroll bars.
constexpr SInt16 kDisplayRedraw = 8;
constexpr SInt16 kDisplayScrollSize = 16;
constexpr SInt16 kDisplayRedrawAll = 32;

// Shared by every object. Zero means not measured yet, and GetScrollbarWidthAdjust fills it on
// first use.
UInt8 gScrollbarWidthAdjust = 0;

// The object pointer is tested before its engine is read, so a null object gives false instead of
// a crash.
bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

// Reads through both pointers without a test, so IsValid has to come first, as it does in the
// calls below.
bool IsFunctionEnabled(RUVObject inObject)
{
    return inObject->fDozazirudu->IsFunctionEnabled();
}

/// A 32-bit edge or size as a 16-bit coordinate: one beyond the coordinates stops at the last of them, so that a frame
/// wider than a coordinate reaches to there rather than wrapping its edge round to the other side.
SInt16 Clip16(SInt64 inValue)
{
    using Limits = std::numeric_limits<SInt16>;
    // For example 40000 becomes 32767 and -40000 becomes -32768. The parameter is 64 bits wide, so
    // callers can add two 32-bit values in SInt64 and clip the sum without overflow.
    return static_cast<SInt16>(std::clamp<SInt64>(inValue, Limits::min(), Limits::max()));
}

Rect Rect16(const TLongRect& inRect)
{
    return Rect { Clip16(inRect.top), Clip16(inRect.left), Clip16(inRect.bottom), Clip16(inRect.right) };
}

/// Shows the start of the text (its end when it runs right to left), keeping the selection.
void ShowTextStart(RUVObject inObject)
{
    // ShowSelection scrolls to wherever the selection is, so the selection is moved to the start
    // for a moment and put back afterwards. The saved range must be read before the first
    // SetSelectionRange.
    CDozazirudu* engine = inObject->fDozazirudu;
    TCharOffsetRange saved {};
    engine->GetSelectionRange(&saved);
    const SInt32 offset = engine->GetDirection() == kDirectionRightToLeft ? engine->CountCharsBytes() : 0;
    engine->SetSelectionRange(TCharOffsetRange(offset, offset), false, false, false);
    inObject->ShowSelection(false, true);
    engine->SetSelectionRange(saved, false, false, false);
}

}

// Width adjust, view rectangle and text width.

UInt8 OpaqueRUVObject::GetScrollbarWidthAdjust()
{
    // The theme is asked once and the result kept, so a theme that changes its bar width later is
    // not noticed. Only the low byte of the metric counts, less one: a metric of 16 gives an
    // adjust of 15.
    if (gScrollbarWidthAdjust == 0) {
        SInt32 metric = 0;
        gScrollbarWidthAdjust = GetThemeMetric(kThemeMetricScrollBarWidth, &metric) == noErr
            ? static_cast<UInt8>((metric & 0xFF) - 1)
            : kDefaultWidthAdjust;
    }
    return gScrollbarWidthAdjust;
}

// This is the engine's view, already without the room for scroll bars that SetViewRect takes off.
// fDocViewRect holds the frame with that room still in it.
void OpaqueRUVObject::GetViewRect(Rect* outRect) const
{
    fDozazirudu->GetViewRect(outRect);
}

// Records the whole frame, decides whether the object is a pane, and hands the display the part
// left for text. With an adjust of 15, a frame from 0 to 400 across with a vertical bar gives a
// view from 0 to 385.
void OpaqueRUVObject::SetViewRect(const Rect* inRect)
{
    fDocViewRect = *inRect;
    // An object that covers exactly its window's port bounds is not a pane, and any other frame
    // makes it one. The flag decides whether the frame follows the window in WindowResized and
    // whether growing and zooming are allowed. Without a window it keeps its last value.
    if (WindowRef window = GetDocumentWindowRef(); window != nullptr) {
        Rect bounds {};
        GetWindowPortBounds(window, &bounds);
        fIsAPane = !EqualRect(&bounds, inRect);
    }
    Rect view = *inRect;
    const UInt8 adjust = GetScrollbarWidthAdjust();
    if (fHasVScrollBar)
        view.right = Clip16(view.right - adjust);
    // The bottom strip goes to a horizontal bar, or to the grow icon when no vertical bar is
    // there. A grow icon beside a vertical bar alone costs the text no height.
    if (fHasHScrollBar || (fDrawGrowIcon && !fHasVScrollBar))
        view.bottom = Clip16(view.bottom - adjust);
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->SetViewRect(view);
}

// Sets the text width. A width from the caller is used as it is, so it must already leave out the
// scroll bar; a negative one, or one too small for the bar, is worked out from the frame instead.
void OpaqueRUVObject::PageSetupChanged(Boolean inUpdateDisplay, SInt16 inNewWidth)
{
    const SInt16 adjust = GetScrollbarWidthAdjust();
    SInt32 width = inNewWidth;
    if (inNewWidth < 0 || (fHasVScrollBar && inNewWidth < adjust)) {
        // With an adjust of 15 and a vertical bar, a frame 400 wide gives 385. An empty frame
        // falls back to 552, which the bar then reduces to 537.
        width = fDocViewRect.right - fDocViewRect.left;
        if (width < 1 || (fHasVScrollBar && width <= adjust))
            width = kDefaultPageWidth;
        if (fHasVScrollBar)
            width -= adjust;
    }
    CDisplayChanges changes;
    // TLongPoint takes the vertical part first, so the 0 is the height and the width comes second.
    fDozazirudu->SetTextBoundsSize(TLongPoint(0, width), &changes, 0);
    // Without the update the changes collected here are dropped, so a caller that passes false has
    // to see to the display itself, as SetWordWrap does.
    if (inUpdateDisplay)
        DisplayChanged(changes);
}

// Switches wrapping, gives the text the width that goes with the new mode, then puts the scroll
// position back and redraws as the digest asks.
void OpaqueRUVObject::SetWordWrap(Boolean inAutoWrap)
{
    CDisplayChanges changes;
    fDozazirudu->SetWordWrap(inAutoWrap, &changes);
    // Read before the text width changes, because the position is restored from this copy at the
    // end.
    TLongPoint scrolled {};
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->GetScrolledValues(&scrolled);
    Rect view {};
    GetViewRect(&view);
    // Without wrapping the text keeps its height and takes the fixed no-wrap width, so the frame
    // no longer breaks its lines.
    if (!inAutoWrap) {
        TLongPoint size {};
        fDozazirudu->GetTextBoundsSize(&size, false, 0);
        fDozazirudu->SetTextBoundsSize(TLongPoint(size.v, kNoWrapTextWidth), &changes, 0);
    } else if (fWrapAroundViewRect) {
        // The view already leaves out the scroll bar, so its width can be passed on without taking
        // the bar off a second time.
        PageSetupChanged(false, Clip16(view.right - view.left));
    } else {
        // A negative width makes PageSetupChanged take the width from the frame.
        PageSetupChanged(false, -1);
        SInt32 originH = 0;
        SInt32 originV = 0;
        fDozazirudu->GetFrames()->GetFramesOrigin(&originH, &originV);
        TLongPoint size {};
        fDozazirudu->GetTextBoundsSize(&size, false, 0);
        // Wrapped text may end short of the view's right edge, and the strip beyond it can still
        // show the long unwrapped lines. With the origin at 0 and a text width of 500, a view
        // reaching to 700 has 500 to 700 erased; a view reaching to 400 gives an empty rectangle
        // and nothing is erased.
        Rect beyond = view;
        beyond.left = Clip16(SInt64 { originH } + size.h);
        if (!EmptyRect(&beyond) && fDozazirudu->GetDisplayHandler() != nullptr && GetDocumentPort() != nullptr) {
            PrepareToDraw drawing(this);
            EraseRect(&beyond);
        }
    }
    // A hidden object has its new mode and width by now but is neither scrolled nor redrawn.
    if (!fDozazirudu->GetVisibilityState())
        return;
    const SInt16 digest = fDozazirudu->DisplayChanged(changes);
    // Text that was at its start needs no scrolling back, and the frames are told of a zero
    // offset. Otherwise the display is scrolled to the old position and both bars are set to the
    // same values, so that thumb and text agree.
    if (scrolled.v == 0 && scrolled.h == 0) {
        fDozazirudu->GetFrames()->FramesScrolled(0, 0);
    } else if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr) {
        // Scroll takes a pointer it could write through, so it gets a copy and the bars below
        // still read the saved values.
        TLongPoint again = scrolled;
        display->Scroll(&again);
        for (const Boolean isVert : { true, false })
            if (CScrollBar* bar = ScrollBarWithControl(isVert); bar != nullptr)
                bar->SetControlValue(isVert ? scrolled.v : scrolled.h);
    }
    if (digest & (kDisplayRedraw | kDisplayRedrawAll))
        ForceUpdate();
    if (digest & kDisplayScrollSize)
        AdjustControls(false, true);
    ShowSelection(true, true);
}

// Refits an object that fills its window to the port's present bounds. A pane keeps the frame its
// client gave it, so nothing happens for one. Binding, sizing and zooming all end up here.
void OpaqueRUVObject::WindowResized()
{
    if (fIsAPane)
        return;
    GrafPtr port = GetDocumentPort();
    if (port == nullptr)
        return;
    // The drawing context has to match the port before the frame changes and the controls are
    // adjusted.
    FollowNewPixels();
    Rect bounds {};
    GetPortBounds(port, &bounds);
    fDozazirudu->GetFrames()->SetFramesOrigin(bounds.left, bounds.top);
    SetViewRect(&bounds);
    AdjustControls(true, true);
}

// Makes the context again for the current port, but only where the engine created it. A context
// that came from elsewhere is left alone.
void OpaqueRUVObject::FollowNewPixels()
{
    if (GrafPtr port = GetDocumentPort(); port != nullptr && fDozazirudu->WeCreatedDwContext())
        fDozazirudu->CreateDwContextRef(port);
}

// A client that resizes the window itself then gives the object its frame: the window may have new pixels by now.
void OpaqueRUVObject::SizeTextFrame(const TLongRect& inNewFrameRect, UInt32 /*inFrame*/)
{
    FollowNewPixels();
    PrepareToDraw drawing(this);
    const Rect view = Rect16(inNewFrameRect);
    // Updated once with the old frame and once with the new, so that both the area being left and
    // the area being taken are redrawn.
    ForceUpdate();
    SetViewRect(&view);
    ForceUpdate();
    // The text width follows the frame only when the text wraps to the view or is a single line
    // with a width. Otherwise the frame changes around text of unchanged width.
    if (fWrapAroundViewRect || fDozazirudu->GetSingleLineWithWidth()) {
        SInt32 width = view.right - view.left;
        // The scroll bar is taken off here because PageSetupChanged uses a given width as it
        // stands: a frame 400 wide gives 385 with an adjust of 15.
        if (fHasVScrollBar)
            width -= GetScrollbarWidthAdjust();
        PageSetupChanged(true, Clip16(width));
    }
    AdjustControls(true, true);
}

// Takes a size instead of edges and keeps the frame's top left corner. Unlike the other form, it
// fits the text to the new width whenever word wrap is on, whatever fWrapAroundViewRect says.
void OpaqueRUVObject::SizeTextFrame(SInt16 inHeight, SInt16 inWidth, UInt32 inFrame)
{
    FollowNewPixels();
    PrepareToDraw drawing(this);
    Rect frame = fDocViewRect;
    // The sum is made in int and then clipped: a left edge of 100 with a width of 32700 stops at
    // 32767.
    frame.right = Clip16(frame.left + inWidth);
    frame.bottom = Clip16(frame.top + inHeight);
    ForceUpdate();
    SetViewRect(&frame);
    ForceUpdate();
    SInt32 width = frame.right - frame.left;
    if (fHasVScrollBar)
        width -= GetScrollbarWidthAdjust();
    // Unwrapped text keeps the width it has, since taking the frame's width would undo the wide
    // setting made by SetWordWrap.
    if (!fDozazirudu->GetFormatter()->HasWordWrap()) {
        TLongPoint current {};
        fDozazirudu->GetTextBoundsSize(&current, false, 0);
        width = current.h;
    }
    CDisplayChanges changes;
    fDozazirudu->SetTextBoundsSize(TLongPoint(0, width), &changes, static_cast<SInt32>(inFrame));
    if (fDozazirudu->GetVisibilityState()) {
        fDozazirudu->DisplayChanged(changes);
        AdjustControls(true, true);
    }
}

// Binding.

OSStatus OpaqueRUVObject::AttachObjectToWindow(GrafPtr iWindow, Boolean isActualWindow)
{
    // The old window must be read before the fields below are overwritten, as the clean-up and the
    // handlers both need it.
    const WindowRef oldWindow = GetDocumentWindowRef();
    if (iWindow == nullptr) {
        PX_VERIFY_AS(fDozazirudu->StopTalvinEventHandler(), "status == 0 ");
        fWindow = nullptr;
        fGWorldWindow = nullptr;
    } else {
        // The argument may be a window or a plain port, so it is compared as a bare address. A
        // window's own port therefore counts as a different destination from the window.
        const void* destination = iWindow;
        if (oldWindow != nullptr && oldWindow != destination) {
            // The drag client, idle handlers, close handler and movies belong to the old window,
            // so they go while it is still the document's window.
            FreeDragClient();
            RemoveIdleProcedure();
            RemoveIdleMenuHandler();
            RemoveWindowClosedSafetyNet();
            StopAndDetachMovies(oldWindow);
        }
        // For a real window the argument is a WindowRef passed as a GrafPtr, and the port is
        // fetched from it. Otherwise the argument is the port itself and the object has no window.
        if (isActualWindow) {
            fWindow = reinterpret_cast<WindowRef>(iWindow);
            fGWorldWindow = GetWindowPort(fWindow);
        } else {
            fWindow = nullptr;
            fGWorldWindow = iWindow;
        }
    }
    // The window and port fields must be set by now, because BindToDocumentPort finds its port
    // through GetDocumentPort.
    PX_PROPAGATE(BindToDocumentPort(oldWindow, iWindow, isActualWindow));
    if (iWindow != nullptr)
        InstallHandlersOnDocumentWindow(oldWindow);
    return noErr;
}

// Like AttachObjectToWindow, but for real windows only, and with changeHandler false the event
// handlers stay as they are.
OSStatus OpaqueRUVObject::AttachObjectToWindowRef(WindowRef iWindowRef, Boolean changeHandler)
{
    const WindowRef oldWindow = GetDocumentWindowRef();
    if (iWindowRef == nullptr) {
        // The status is held back until the object has been unbound, so a handler that would not
        // stop does not halt the detaching. An error from the unbinding itself is returned in its
        // place.
        const OSStatus stopped =
            changeHandler ? PX_VERIFY_AS(fDozazirudu->StopTalvinEventHandler(), "status == 0 ") : OSStatus { noErr };
        fWindow = nullptr;
        PX_PROPAGATE(BindToDocumentPort(oldWindow, nullptr, true));
        return stopped;
    }
    if (oldWindow != nullptr && oldWindow != iWindowRef) {
        FreeDragClient();
        RemoveIdleProcedure();
        RemoveIdleMenuHandler();
        RemoveWindowClosedSafetyNet();
        StopAndDetachMovies(oldWindow);
    }
    fWindow = iWindowRef;
    PX_PROPAGATE(BindToDocumentPort(oldWindow, iWindowRef, true));
    return changeHandler ? InstallHandlersOnDocumentWindow(oldWindow) : OSStatus { noErr };
}

// The old window is passed along so that the installation knows where the object was before.
// Without a window there is nothing to install, and that counts as success.
OSStatus OpaqueRUVObject::InstallHandlersOnDocumentWindow(WindowRef inOldWindow)
{
    const WindowRef window = GetDocumentWindowRef();
    // A port of no window has no window target to take the handlers.
    if (window == nullptr)
        return noErr;
    return PX_VERIFY_AS(InstallTalvinEventHandler(window, inOldWindow), "status == 0 ");
}

// Does the part common to both ways of attaching. A null destination takes the object apart from
// its port; any other relies on the caller having set the window or port already.
OSStatus OpaqueRUVObject::BindToDocumentPort(WindowRef inOldWindow, const void* inDestination, Boolean inIntoWindow)
{
    if (inDestination == nullptr) {
        FreeDragClient();
        RemoveIdleProcedure();
        RemoveIdleMenuHandler();
        RemoveWindowClosedSafetyNet();
        FreeScrollBars();
        // The context goes before the text port is cleared, as it was made for that port.
        fDozazirudu->ReleaseDwContextRef(true);
        StopAndDetachMovies(nullptr);
        fDozazirudu->SetTextPort(nullptr);
        if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
            display->SetDisplayIsWindow(false);
        return noErr;
    }
    GrafPtr port = GetDocumentPort();
    PX_REQUIRE_AS(port != nullptr, "winPort != NULL", "AttachObject_ParamErr", OSStatus { paramErr });
    // Port and context come first, since PrepareToDraw and everything after it draw through them.
    // The scroll bars are made before WindowResized because that ends by adjusting them.
    fDozazirudu->SetTextPort(port);
    if (CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->SetDisplayIsWindow(inIntoWindow);
    fDozazirudu->CreateDwContextRef(port);
    PrepareToDraw drawing(this);
    MakeScrollBars();
    WindowResized();
    // An object that is active already gets no later activation to draw its controls, so they are
    // placed and drawn here.
    if (fDozazirudu->GetVisibilityState() && (fActiv || fScrollBarActiveState)) {
        AdjustControls(true, true);
        DrawEachControl();
    }
    // The old window was left as it is compared with the destination as given, a window's own port included: the
    // caret's timer goes with that comparison, or a focused object bound to its window's port would stop blinking.
    if (fActiv && inOldWindow != inDestination)
        InstallIdleProcedure();
    InitDragging(fSupportDragAndDrop);
    return noErr;
}

// Growing and zooming.

void OpaqueRUVObject::GrowWindowEvent(const EventRecord& inEvent)
{
    if (!DrawingIntoWindow())
        return;
    // For GrowWindow the top and left are the smallest height and width, the bottom and right the
    // largest.
    const Rect limits { kMinGrowSize, kMinGrowSize, kMaxGrowSize, kMaxGrowSize };
    // The result packs the height in the high half and the width in the low half, and is 0 when
    // the size did not change. 0x012C0190 means 300 high and 400 wide.
    const SInt32 size = GrowWindow(fWindow, inEvent.where, &limits);
    if (size != 0)
        SizeDocumentWindow(LowHalf(static_cast<UInt32>(size)), HighHalf(static_cast<UInt32>(size)));
}

// Does nothing for a pane, whose frame is not the window's to change. Otherwise the window is
// sized first, as WindowResized reads the new bounds from the port.
void OpaqueRUVObject::SizeDocumentWindow(SInt16 inH, SInt16 inV)
{
    if (!DrawingIntoWindow() || fIsAPane)
        return;
    SizeWindow(fWindow, inH, inV, true);
    WindowResized();
}

void OpaqueRUVObject::ZoomWindowEvent(SInt16 inPart)
{
    if (!DrawingIntoWindow() || fIsAPane)
        return;
    // Invalidated at the old place here and at the new place once the window has been zoomed, as
    // the bars move in between.
    InvalidateScrollBars(true);
    if (IsWindowVisible(fWindow)) {
        // The old contents are erased while the port still has its old bounds. The block ends the
        // drawing set-up before the window changes size.
        PrepareToDraw drawing(this);
        Rect bounds {};
        GetPortBounds(GetDocumentPort(), &bounds);
        EraseRect(&bounds);
    }
    ZoomWindow(fWindow, inPart, true);
    WindowResized();
    InvalidateScrollBars(true);
}

// The text rectangle.

OSStatus OpaqueRUVObject::TextRectBounds(TLongRect* outTextRect, Boolean inSumLineHeights)
{
    // Measures the text itself, as opposed to the frame around it. The width is that of the widest
    // line. The height is either the sum of the line heights or the display's own total, or the
    // default line height when there is no text or no display.
    CDozazirudu* engine = fDozazirudu;
    const SInt32 lines = engine->GetFormatter()->CountLines();
    // The height is kept in pixels, wider than its 16.16 form: the text of some two thousand lines is taller than that
    // form holds, and its rectangle is as tall as it is.
    SInt64 height = 0;
    SInt32 width = 0;
    if (!inSumLineHeights && engine->CountCharsBytes() > 0 && engine->GetDisplayHandler() != nullptr) {
        height = engine->GetDisplayHandler()->GetTotalLinesPixels();
    } else if (!inSumLineHeights) {
        SInt32 defaultHeight = 0;
        engine->GetDefaultHight(&defaultHeight);
        height = defaultHeight >> 16;
    }
    // Heights are added in 16.16 form and shifted once at the end, so fractions are not lost line
    // by line: two lines of 12.5 give 25, not 24. The sum needs 64 bits for long text.
    SInt64 summedHeight = 0;
    for (SInt32 line = 0; line < lines; ++line) {
        SInt32 lineWidth = 0;
        SInt32 lineHeight = 0;
        SInt16 ascent = 0;
        SInt16 descent = 0;
        SInt16 leading = 0;
        // The first line that cannot be measured ends the call with its status, and the caller's
        // rectangle is left untouched.
        const OSStatus status = engine->GetLineMetrics(
            static_cast<UInt32>(line), &lineWidth, &lineHeight, &ascent, &descent, &leading, inSumLineHeights);
        PX_REQUIRE_AS(status == noErr, "status == 0 ", "GETLINEMETRICS_FAILED", status);
        width = std::max(width, lineWidth);
        if (inSumLineHeights)
            summedHeight += lineHeight;
    }
    if (inSumLineHeights)
        height = summedHeight >> 16;
    TLongRect frame {};
    engine->GetFrames()->GetLongTextBounds(0, &frame, true);
    const SInt32 textWidth = width >> 16;
    TLongRect text(frame.top, frame.left, ToSInt32(static_cast<double>(frame.top + height)), frame.left + textWidth);
    // The ruler at offset 0 decides for the whole text, even if later paragraphs are justified
    // differently. The default setting is resolved by the direction of the text.
    SInt8 justification = RulerJustificationAt(engine, 0);
    if (justification == kJustDefault)
        justification = engine->GetDirection() == kDirectionRightToLeft ? kJustRight : kJustLeft;
    if (justification == kJustRight) {
        text.left = frame.right - textWidth;
        text.right = frame.right;
    } else if (justification == kJustCenter) {
        // In a frame from 0 to 400, text 100 wide has 300 to spare and lies from 150 to 250. Text
        // 500 wide has -100 to spare, starts at -50 and sticks out equally on both sides.
        const SInt32 spare = (frame.right - frame.left) - textWidth;
        text.left = text.left + spare / 2;
        text.right = text.left + textWidth;
    }
    *outTextRect = text;
    return noErr;
}

// Sums the lines, while RUVGetRectBounds asks for the display's total instead, so the two heights
// can differ.
OSStatus OpaqueRUVObject::GetTextRectBounds(TLongRect* outTextRect)
{
    return TextRectBounds(outTextRect, true);
}

// The calls.

OSStatus RUVAttachObjectToWindow(RUVObject iRUVObject, GrafPtr iWindow, Boolean iIsActualWindow)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvAttachObjectToWindow_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvAttachObjectToWindow_Disabled", OSStatus { kRUVFunctionDisabledErr });
    PX_TRY_AS(
        iRUVObject->AttachObjectToWindow(iWindow, iIsActualWindow), "status == 0 ", "ruvAttachObjectToWindow_attach");
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

// The common body of the two calls below, which differ in whether the event handlers move to the
// new window.
OSStatus AttachToWindowRef(RUVObject inObject, WindowRef inWindow, Boolean inChangeHandler)
{
    PX_REQUIRE_AS(
        IsValid(inObject), "iRUVObject != NULL", "ruvAttachObjectToWindowRef_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(IsFunctionEnabled(inObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvAttachObjectToWindowRef_Disabled", OSStatus { kRUVFunctionDisabledErr });
    PX_TRY_AS(inObject->AttachObjectToWindowRef(inWindow, inChangeHandler), "status == 0 ",
        "ruvAttachObjectToWindowRef_attach");
    return noErr;
}

}

OSStatus RUVAttachObjectToWindowRef(RUVObject iRUVObject, WindowRef iWindowRef)
try {
    // With true the handlers are installed on the new window, or stopped when the window is null.
    return AttachToWindowRef(iRUVObject, iWindowRef, true);
}
PX_CATCH(memFullErr)

OSStatus RUVBindObjectToWindowRef(RUVObject iRUVObject, WindowRef iWindowRef)
try {
    // With false the object is bound or unbound and its event handlers are not touched.
    return AttachToWindowRef(iRUVObject, iWindowRef, false);
}
PX_CATCH(memFullErr)

void RUVSetViewRect(RUVObject iRUVObject, const Rect* iViewRect)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvSetViewRect_paramErr");
    PX_REQUIRE_AS(iViewRect != nullptr, "iViewRect != NULL", "ruvSetViewRect_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvSetViewRect_Disabled");
    // The rectangle goes straight to the display. The object's own frame, its pane flag and the
    // room for scroll bars are not worked out again, as they would be by the object's SetViewRect.
    if (CDozaziruduDisplay* display = iRUVObject->fDozazirudu->GetDisplayHandler(); display != nullptr)
        display->SetViewRect(*iViewRect);
    if (iRUVObject->fDozazirudu->GetVisibilityState())
        ShowTextStart(iRUVObject);
}
PX_CATCH()

void RUVGetViewRect(RUVObject iRUVObject, Rect* oViewRect)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "ruvGetViewRect_paramErr");
    PX_REQUIRE_AS(oViewRect != nullptr, "oViewRect != NULL", "ruvGetViewRect_paramErr");
    iRUVObject->GetFrameRect(oViewRect);
}
PX_CATCH()

void RUVSetFrameBounds(
    RUVObject iRUVObject, SInt32 iTop, SInt32 iLeft, SInt32 iBottom, SInt32 iRight, RUVFrameID iRUVFrameID)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvSetFrameBounds_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvSetFrameBounds_Disabled");
    // Moves the frames' origin and then sizes the frame to the edges given. If the text is not
    // scrolled and no inline input is going on, its start is brought into view at the end.
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (iBottom - iTop > 0 && ShouldHaveEnoughRoomForDrawingWorkaround()) {
        // Room for the first line's ascent and the caret below it.
        SInt32 width = 0;
        SInt32 height = 0;
        SInt16 ascent = 0;
        SInt16 descent = 0;
        SInt16 leading = 0;
        // With the top at 10, an ascent of 12 and a bottom of 20, the bottom moves to 25. An empty
        // frame is not stretched, and metrics that fail leave the bottom as it was given.
        if (engine->GetLineMetrics(0, &width, &height, &ascent, &descent, &leading, true) == noErr
            && iBottom < iTop + ascent + kMinFrameRoom)
            iBottom = iTop + ascent + kMinFrameRoom;
    }
    // When compositing, the place goes into the local view and the rest works from 0: 100, 50,
    // 300, 450 becomes 0, 0, 200, 400. The bottom and right must be reduced before the top and
    // left are cleared.
    if (iRUVObject->IsCompositing()) {
        engine->SetLocalView(Rect { Clip16(iTop), Clip16(iLeft), Clip16(iBottom), Clip16(iRight) });
        iBottom -= iTop;
        iRight -= iLeft;
        iTop = iLeft = 0;
    }
    engine->GetFrames()->SetFramesOrigin(iLeft, iTop);
    iRUVObject->SizeTextFrame(TLongRect(iTop, iLeft, iBottom, iRight), iRUVFrameID);
    // An empty or hidden frame has nothing to bring into view.
    if (!(iTop < iBottom && iLeft < iRight && engine->GetVisibilityState()))
        return;
    TLongPoint scrolled {};
    if (engine->GetDisplayHandler() != nullptr)
        engine->GetDisplayHandler()->GetScrolledValues(&scrolled);
    const auto* inlineEngine = dynamic_cast<const CTSMDozazirudu*>(engine);
    // The selection is not moved during inline input, nor when the user has scrolled away from the
    // start. An engine of another class skips this step too.
    if (inlineEngine != nullptr && !inlineEngine->IsInlineInputActive() && scrolled.v == 0 && scrolled.h == 0) {
        const Boolean syncDisabled = engine->GetKbdSyncDisabledState();
        TCharOffsetRange saved {};
        engine->GetSelectionRange(&saved);
        // Keyboard syncing is off while the selection is moved for a moment, so that the move does
        // not change the user's keyboard. The earlier state is put back, which may itself have
        // been off.
        engine->SetKbdSyncDisabledState(true);
        engine->SetSelectionRange(TCharOffsetRange(0, 0), false, false, false);
        iRUVObject->ShowSelection(false, true);
        engine->SetSelectionRange(saved, false, false, false);
        engine->SetKbdSyncDisabledState(syncDisabled);
    }
}
PX_CATCH()

void RUVResizeFrame(RUVObject iRUVObject, UInt32 iWidth, UInt32 iHeight, RUVFrameID iRUVFrameID)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvResizeFrame_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvResizeFrame_Disabled");
    // SizeTextFrame takes the height first, the reverse of this call's order. Sizes beyond 32767
    // are clipped to it.
    iRUVObject->SizeTextFrame(Clip16(iHeight), Clip16(iWidth), iRUVFrameID);
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    SInt8 justification = RulerJustificationAt(engine, 0);
    if (justification != kJustLeft) {
        TCharOffsetRange selection {};
        engine->GetSelectionRange(&selection);
        const AttrObjModifier modifier(kAttrJustification, &justification, sizeof(justification), 0);
        engine->UpdateRangeRulers(selection, modifier, false);
    }
}
PX_CATCH()

namespace {

/// Sets the view and the destination in 32-bit edges, as both forms of the call do.
void SetRectBounds(RUVObject inObject, const Rect* inView, const TLongRect* inDestination, Boolean inUpdate)
{
    // The view is set first, because a wrapping object takes its destination's sides from it
    // further down.
    CDozazirudu* engine = inObject->fDozazirudu;
    if (inView != nullptr)
        inObject->SetViewRect(inView);
    CDisplayChanges changes;
    // A new view alone leaves the text bounds untouched unless the object wraps to its view.
    if (inObject->isWrapAroundViewRect() || inDestination != nullptr) {
        TLongRect destination {};
        if (inDestination != nullptr) {
            destination = *inDestination;
        } else {
            // With no destination given, the present one is rebuilt from the frames' origin and
            // the text bounds.
            SInt32 h = 0;
            SInt32 v = 0;
            engine->GetFrames()->GetFramesOrigin(&h, &v);
            TLongPoint size {};
            engine->GetTextBoundsSize(&size, true, 0);
            destination = TLongRect(v, h, v + size.v, h + size.h);
        }
        // The view overrides the sides that were asked for: a destination from 0 to 600 with a
        // view from 10 to 385 becomes 10 to 385, and only its top and bottom count.
        if (inObject->isWrapAroundViewRect()) {
            Rect view {};
            inObject->GetViewRect(&view);
            destination.left = view.left;
            destination.right = view.right;
        }
        SInt32 h = 0;
        SInt32 v = 0;
        engine->GetFrames()->GetFramesOrigin(&h, &v);
        if (destination.left != h || destination.top != v)
            engine->GetFrames()->SetFramesOrigin(destination.left, destination.top);
        engine->SetTextBoundsSize(
            TLongPoint(destination.bottom - destination.top, destination.right - destination.left), &changes, 0);
    }
    if (engine->GetVisibilityState() && inUpdate && IsFunctionEnabled(inObject)) {
        // Drawing is off while the text is formatted, so that nothing half laid out is shown, and
        // the update that follows draws the finished text.
        engine->SetDrawingState(false);
        engine->GetFormatter()->Format(0, -1, nullptr, nullptr);
        engine->SetDrawingState(true);
        inObject->ForceUpdate();
        const SInt16 digest = engine->DisplayChanged(changes);
        // A new view moves the edges the bars sit on, so they are adjusted even if the digest does
        // not ask for it.
        if ((digest & kDisplayScrollSize) || inView != nullptr)
            inObject->AdjustControls(true, true);
    }
}

}

void RUVSetRectBounds(RUVObject iRUVObject, const Rect* iViewRect, const RUVLongRect* iDestinationRect, Boolean iUpdate)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvSetRectBounds_paramErr");
    PX_REQUIRE_AS(iViewRect != nullptr || iDestinationRect != nullptr, "iViewRect != NULL || iDestinationRect != NULL",
        "ruvSetRectBounds_paramErr");
    // A disabled object still accepts a destination on its own; only a new view needs it enabled.
    PX_REQUIRE_AS(iViewRect == nullptr || IsFunctionEnabled(iRUVObject), "theDozazirudu->IsFunctionEnabled()",
        "ruvSetRectBounds_Disabled");
    TLongRect destination {};
    if (iDestinationRect != nullptr)
        destination =
            TLongRect(iDestinationRect->top, iDestinationRect->left, iDestinationRect->bottom, iDestinationRect->right);
    SetRectBounds(iRUVObject, iViewRect, iDestinationRect != nullptr ? &destination : nullptr, iUpdate);
}
PX_CATCH()

void RUVSetPxRectBounds(RUVObject iRUVObject, const PxRect* iViewRect, const PxRect* iDestinationRect, Boolean iUpdate)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvSetPxRectBounds_paramErr");
    PX_REQUIRE_AS(iViewRect != nullptr || iDestinationRect != nullptr, "iViewRect != NULL || iDestinationRect != NULL",
        "ruvSetPxRectBounds_paramErr");
    PX_REQUIRE_AS(iViewRect == nullptr || IsFunctionEnabled(iRUVObject), "dozazirudu->IsFunctionEnabled()",
        "ruvSetPxRectBounds_Disabled");
    Rect view {};
    if (iViewRect != nullptr)
        PxRectToSkRect(iViewRect, &view);
    TLongRect destination {};
    if (iDestinationRect != nullptr) {
        // The destination passes through a Rect, so this form is held to 16-bit coordinates, while
        // RUVSetRectBounds keeps its 32-bit edges.
        Rect enclosing {};
        PxRectToSkRect(iDestinationRect, &enclosing);
        destination = TLongRect(enclosing.top, enclosing.left, enclosing.bottom, enclosing.right);
    }
    SetRectBounds(iRUVObject, iViewRect != nullptr ? &view : nullptr,
        iDestinationRect != nullptr ? &destination : nullptr, iUpdate);
}
PX_CATCH()

OSStatus RUVGetRectBounds(RUVObject iRUVObject, Rect* oViewRect, RUVLongRect* oDestinationRect, RUVLongRect* oTextRect)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "BAD_RUVOBJECT", OSStatus { paramErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    // A hidden object may not have been laid out since its last change, so it is formatted before
    // anything is measured.
    if (!engine->GetVisibilityState())
        engine->GetFormatter()->FormatAll();
    if (oViewRect != nullptr)
        iRUVObject->GetFrameRect(oViewRect);
    if (oDestinationRect != nullptr) {
        SInt32 h = 0;
        SInt32 v = 0;
        engine->GetFrames()->GetFramesOrigin(&h, &v);
        TLongPoint size {};
        engine->GetTextBoundsSize(&size, true, 0);
        *oDestinationRect = RUVLongRect { v, h, v + size.v, h + size.h };
    }
    if (oTextRect != nullptr) {
        TLongRect text {};
        PX_PROPAGATE(iRUVObject->TextRectBounds(&text, false));
        *oTextRect = RUVLongRect { text.top, text.left, text.bottom, text.right };
    }
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

// Turns edges into an origin and a size: top 10, left 20, bottom 110, right 220 gives the origin
// 20, 10 and a size of 200 by 100.
PxRect PxRectOf(const TLongRect& inRect)
{
    return PxRect { { static_cast<float>(inRect.left), static_cast<float>(inRect.top) },
        { static_cast<float>(inRect.right - inRect.left), static_cast<float>(inRect.bottom - inRect.top) } };
}

}

// The rectangle is cleared before the key is looked at, so a bar that does not exist or a key that
// is not known gives an empty rectangle with noErr.
OSStatus RUVGetPxRect(RUVObject iRUVObject, RUVRectKey iRUVRectKey, PxRect* oRectangle)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvGetPxRectBounds_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(oRectangle != nullptr, "oRectangle != NULL", "ruvGetPxRectBounds_paramErr", OSStatus { paramErr });
    *oRectangle = PxRect {};
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    if (!engine->GetVisibilityState())
        engine->GetFormatter()->FormatAll();
    Rect frame {};
    iRUVObject->GetFrameRect(&frame);
    TLongRect result {};
    switch (iRUVRectKey) {
    case kRUVFrameRectKey: result = TLongRect(frame.top, frame.left, frame.bottom, frame.right); break;
    case kRUVDestinationRectKey: engine->GetFrames()->GetDestinationBounds(&result); break;
    case kRUVTextRectKey: PX_PROPAGATE(iRUVObject->GetTextRectBounds(&result)); break;
    case kRUVVerticalScrollBarRectKey:
    case kRUVHorizontalScrollBarRectKey: {
        const Boolean isVert = iRUVRectKey == kRUVVerticalScrollBarRectKey;
        if (!iRUVObject->ScrollBarOf(isVert)->HasControl())
            return noErr;
        // A bar fills the gap between view and frame. For a frame 400 wide and 300 high with an
        // adjust of 15 and both bars, the vertical one spans 385 to 400 across and the horizontal
        // one 285 to 300 down.
        Rect view {};
        engine->GetViewRect(&view);
        result =
            TLongRect(isVert ? frame.top : view.bottom, isVert ? view.right : frame.left, frame.bottom, frame.right);
        break;
    }
    case kRUVScrollableTextRectKey: {
        // Text that scrolls sideways is reported with its full rectangle. Otherwise just the
        // height is filled in, and the origin and width stay 0.
        if (iRUVObject->fHScroll.HasControl() && !iRUVObject->isWrapAroundViewRect()) {
            PX_PROPAGATE(iRUVObject->GetTextRectBounds(&result));
            break;
        }
        if (engine->GetDisplayHandler() != nullptr)
            oRectangle->size.height = static_cast<float>(engine->GetDisplayHandler()->GetTotalLinesPixels());
        return noErr;
    }
    default: return noErr;
    }
    *oRectangle = PxRectOf(result);
    return noErr;
}
PX_CATCH(memFullErr)

void RUVGrowWindow(RUVObject iRUVObject, const EventRecord* iEvent)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvGrowWindow_paramErr");
    PX_REQUIRE_AS(iEvent != nullptr, "iEvent != NULL", "ruvGrowWindow_paramErr");
    // A pane does not own the window's size, so it is turned away here before the window is
    // touched.
    PX_REQUIRE_AS(!iRUVObject->IsPane(), "iRUVObject->IsPane() == false", "ruvGrowWindow_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvGrowWindow_Disabled");
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvGrowWindow_paramErr");
    iRUVObject->GrowWindowEvent(*iEvent);
}
PX_CATCH()

void RUVZoomWindow(RUVObject iRUVObject, SInt16 iPart)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvZoomWindow_paramErr");
    PX_REQUIRE_AS(!iRUVObject->IsPane(), "iRUVObject->IsPane() == false", "ruvZoomWindow_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvZoomWindow_Disabled");
    // Zooming refits and redraws the object at once, so a hidden one is refused.
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvZoomWindow_paramErr");
    iRUVObject->ZoomWindowEvent(iPart);
}
PX_CATCH()
