// How a text object is drawn and kept alive on screen: the drawing set-up, updates and redraws into a port or a
// client's context, the background, keyboard focus, visibility, the font panel, the caret's idle timer that stops
// while a menu tracks, and the safety net that unbinds an object whose window closes.

#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Accessibility.h>
#include <Plexa/Application.h>
#include <Plexa/Controls.h>
#include <Plexa/EventLoop.h>
#include <Plexa/Events.h>
#include <Plexa/FontPanel.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <Platform/DwContext.h>
#include <Platform/Fonts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

namespace {

// The engine's Draw takes one of these flag values: 1 when the object draws in its own
// surroundings, 16 when RUVDraw has made the caller's port current. RUVRedraw passes 0 instead.
constexpr UInt16 kDrawEraseFlags = 1;
constexpr UInt16 kDrawIntoCurrentPort = 16;
// GetCaretTime counts in ticks of a sixtieth of a second, while event loop timers are set in
// seconds.
constexpr double kTicksPerSecond = 60.0;
// These three are separate bits of the digest that the engine's DisplayChanged returns, so one
// digest can ask for several things: 24 asks for a redraw (8) and a scroll bar adjustment (16).
constexpr SInt16 kDisplayRedraw = 8;
constexpr SInt16 kDisplayScrollSize = 16;
constexpr SInt16 kDisplayRedrawAll = 32;

constexpr EventTypeSpec kIdleMenuTrackingEvents[] = {
    { kEventClassMenu, kEventMenuBeginTracking },
    { kEventClassMenu, kEventMenuEndTracking },
};
constexpr EventTypeSpec kWindowClosedEventSpecs[] = { { kEventClassWindow, kEventWindowClosed } };

/// The face of the font's family that a run in that font shows in when bold or italic is laid over it, so that the
/// font panel names what is drawn; the font itself when its family has no such face.
RunaFontID FaceWithStyle(RunaFontID inFont, UInt32 inFace)
{
    // Bold and italic are the only bits kept, so a run that is merely underlined shows the font
    // itself.
    const auto skew = FMFontStyle(inFace & (kFaceBold | kFaceItalic));
    FMFontFamily family = kInvalidFontFamily;
    FMFontStyle style = 0;
    if (skew == 0 || FMGetFontFamilyInstanceFromFont(inFont, &family, &style) != noErr)
        return inFont;
    // The style that the font already has in its family is kept and the new one added: an italic
    // font with bold laid over it looks for the bold italic face, not the bold one.
    const auto wanted = FMFontStyle(style | skew);
    FMFont face = kInvalidFont;
    FMFontStyle intrinsic = 0;
    // The font manager may answer with the nearest face it has and leave the rest of the style to
    // be imitated. The intrinsic style tells what the face really has, so a family with bold but
    // no bold italic fails this test when both are wanted.
    if (FMGetFontFromFontFamilyInstance(family, wanted, &face, &intrinsic) != noErr || (intrinsic & wanted) != wanted)
        return inFont;
    return face;
}

bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

bool IsVisible(RUVObject inObject)
{
    return IsValid(inObject) && inObject->fDozazirudu->GetVisibilityState();
}

// Reads through the engine without a test of its own, so callers must have passed IsValid or
// IsVisible first.
bool IsFunctionEnabled(RUVObject inObject)
{
    return inObject->fDozazirudu->IsFunctionEnabled();
}

/// The engine's idle step and what it leaves to do, clipped to the view.
void IdleStep(OpaqueRUVObject* inDocument)
{
    inDocument->Idle();
    inDocument->CheckLastEditAction(true);
}

// The part of the view that a blink may touch: the view itself, or what it shares with the bound
// the client asked for. Where the two don't meet, SectRect leaves an empty rectangle and nothing
// is drawn.
Rect IdleClip(OpaqueRUVObject* inDocument)
{
    Rect view {};
    inDocument->GetViewRect(&view);
    CDozaziruduDisplay* display = inDocument->fDozazirudu->GetDisplayHandler();
    if (display != nullptr && display->HasClientRequestedClipBound()) {
        Rect bound {};
        display->GetClientRequestedClipBound(&bound);
        SectRect(&view, &bound, &view);
    }
    return view;
}

/// The idle step in the document's port, with its origin at (0, 0) and its clip narrowed to the view. Without a region
/// to keep the clip in, the blink waits for the next tick: a clip that was not kept could not be put back.
void IdleInPort(OpaqueRUVObject* inDocument, GrafPtr inPort)
{
    TempRegion clip;
    if (clip == nullptr)
        return;
    // Puts back the port that was current when this function returns, since the timer can fire
    // while any port is current.
    const CPortSwitch switched(inPort);
    Rect bounds {};
    GetPortBounds(inPort, &bounds);
    const bool moved = bounds.left != 0 || bounds.top != 0;
    if (moved)
        SetOrigin(0, 0);
    // The clip is kept after the origin has moved and put back before the origin returns, so both
    // are done under the same origin, and the caret drawn between them is confined to the view.
    GetClip(clip);
    const Rect view = IdleClip(inDocument);
    ClipRect(&view);
    IdleStep(inDocument);
    SetClip(clip);
    if (moved)
        SetOrigin(bounds.left, bounds.top);
}

// Fires once each caret interval. A compositing object is passed over here, because it must not
// draw outside its own drawing pass; RUVIdle steps it instead. A port is preferred to a context,
// and an object with neither does nothing until the next tick.
void IdleTimer(EventLoopTimerRef /*inTimer*/, void* inDocument)
{
    auto* document = static_cast<OpaqueRUVObject*>(inDocument);
    if (document == nullptr || document->fDozazirudu == nullptr || document->IsCompositing())
        return;
    if (GrafPtr port = document->GetDocumentPort(); port != nullptr)
        return IdleInPort(document, port);
    if (DwContextRef context = document->fDozazirudu->GetDwContextRef(); context != nullptr) {
        // The clip set below can only be undone by restoring the saved state, so the save and the
        // restore must stay paired around the idle step.
        DwContextSaveGState(context);
        // The text is drawn turned over within the whole view, whatever part of it the client's bound leaves.
        Rect view {};
        document->GetViewRect(&view);
        DwClipToRectWrapper(context, IdleClip(document), view, true);
        IdleStep(document);
        DwContextRestoreGState(context);
    }
}

// Heard at the application's target, so a menu opened anywhere in the application stops the blink.
// The event is reported as not handled, which lets the other handlers for menu tracking see it
// too.
OSStatus IdleMenuTrackingHandler(EventHandlerCallRef, EventRef inEvent, void* inDocument)
{
    auto* document = static_cast<OpaqueRUVObject*>(inDocument);
    if (GetEventKind(inEvent) == kEventMenuBeginTracking)
        document->SyncCaretState(false);
    else if (GetEventKind(inEvent) == kEventMenuEndTracking)
        document->SyncCaretState(true);
    return eventNotHandledErr;
}

// Unbinds the object from a window that is going away, so that it does not go on drawing into it.
// The event is passed on as not handled for the window's other handlers.
OSStatus WindowClosedHandler(EventHandlerCallRef, EventRef inEvent, void* inDocument)
{
    if (GetEventClass(inEvent) == kEventClassWindow && GetEventKind(inEvent) == kEventWindowClosed)
        static_cast<OpaqueRUVObject*>(inDocument)->AttachObjectToWindow(nullptr, false);
    return eventNotHandledErr;
}

}

// The drawing set-up.

PrepareToDraw::PrepareToDraw(OpaqueRUVObject* inDocument)
    : fDocument(inDocument)
{
    // An object without a port leaves fPortSwitched unset, and the destructor then has nothing to
    // undo.
    GrafPtr port = fDocument->GetDocumentPort();
    if (port == nullptr)
        return;
    GetPort(&fSavedPort);
    SetPort(port);
    // Set before the region is asked for, so the destructor puts the old port back even when no
    // region could be had.
    fPortSwitched = true;
    fSavedClip = TempRegions().GetRegion();
    if (fSavedClip == nullptr)
        return;
    Rect frame {};
    fDocument->GetFrameRect(&frame);
    // The display, where there is one, narrows the clip by its own rules; otherwise the shared
    // routine does it. Both keep the old clip in fSavedClip and say whether they changed it, and
    // the destructor puts it back only if they did.
    if (fDocument->fDozazirudu != nullptr && fDocument->fDozazirudu->GetDisplayHandler() != nullptr)
        fClipNarrowed = fDocument->fDozazirudu->GetDisplayHandler()->ClipFurther(&frame, fSavedClip);
    else
        fClipNarrowed = ClipFurther(&frame, fSavedClip);
}

// A step that memory left without a region for the clip drew unclipped, but in its own port all the same.
PrepareToDraw::~PrepareToDraw()
{
    if (!fPortSwitched || fDocument->GetDocumentPort() == nullptr)
        return;
    // The clip belongs to the document's port, so it has to be restored while that port is still
    // current, before SetPort brings the old one back.
    if (fClipNarrowed)
        SetClip(fSavedClip);
    TempRegions().DoneWithRegion(fSavedClip);
    SetPort(fSavedPort);
}

// Updates.

void OpaqueRUVObject::ForceUpdate()
{
    // Asks for the whole view to be drawn at the next update rather than drawing now. The
    // rectangle is first grown by one pixel on every side: a view with left 10 and right 210 is
    // invalidated from 9 to 211.
    PrepareToDraw drawing(this);
    Rect frame = fDocViewRect;
    InsetRect(&frame, -1, -1);
    InvalidateRect(&frame);
}

void OpaqueRUVObject::InvalidateRect(const Rect* inRect)
{
    // Only a window gathers an update region; an object drawing elsewhere has nothing to mark, and
    // the call does nothing.
    if (!DrawingIntoWindow())
        return;
    PrepareToDraw drawing(this);
    InvalWindowRect(fWindow, inRect);
}

// Answers a window's update event. The port is set up first, and everything is drawn between
// BeginUpdate and EndUpdate, where drawing is limited to the area that needs it. Without a window
// the same drawing is done with no such bracket.
void OpaqueRUVObject::UpdateEvent()
{
    PrepareToDraw drawing(this);
    if (DrawingIntoWindow())
        BeginUpdate(fWindow);
    fDozazirudu->Draw(fDocViewRect, kDrawEraseFlags);
    DrawEachControl();
    if (DrawingIntoWindow()) {
        DrawControls(fWindow);
        EndUpdate(fWindow);
    }
}

// Draws the scroll bars that have a control, then the grow box, unless the current clip leaves the
// whole frame out.
void OpaqueRUVObject::DrawEachControl()
{
    if (!FrameMeetsCurrentClip())
        return;
    for (CScrollBar* bar : { &fVScroll, &fHScroll })
        if (bar->HasControl())
            bar->Draw();
    DrawGrowBox();
}

/// The bars and the grow box lie within the frame: a clip that leaves the frame out leaves them out.
bool OpaqueRUVObject::FrameMeetsCurrentClip() const
{
    GrafPtr port = nullptr;
    GetPort(&port);
    // With no current port there is no clip to judge by, so the controls are drawn.
    if (port == nullptr)
        return true;
    TempRegion clip;
    GetClip(clip);
    return RectInRgn(&fDocViewRect, clip);
}

// Turns what the engine says of a change into work on screen. A hidden object does nothing, as
// SetVisibilityState adjusts the controls when it is shown. Only bits 8 and 16 are acted on here,
// so a digest of 48 adjusts the scroll bars without forcing an update.
void OpaqueRUVObject::DisplayChanged(const CDisplayChanges& inChanges)
{
    if (!fDozazirudu->GetVisibilityState())
        return;
    const SInt16 digest = fDozazirudu->DisplayChanged(inChanges) & 0xFF;
    if (digest & kDisplayRedraw)
        ForceUpdate();
    if (digest & kDisplayScrollSize)
        AdjustControls(false, true);
}

OSStatus ReDrawObject(RUVObject iRUVObject, const CDisplayChanges& inChanges)
{
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "reDrawObject_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu != nullptr, "iRUVObject->fDozazirudu != NULL", "reDrawObject_paramErr",
        OSStatus { paramErr });
    const SInt16 digest = iRUVObject->fDozazirudu->DisplayChanged(inChanges);
    // Either redraw bit is enough here: a digest of 32 forces an update, where
    // OpaqueRUVObject::DisplayChanged would not.
    if (digest & (kDisplayRedraw | kDisplayRedrawAll))
        iRUVObject->ForceUpdate();
    if (digest & kDisplayScrollSize)
        iRUVObject->AdjustControls(true, false);
    return noErr;
}

// Sets a plain colour behind the text and asks for a full redraw. The display is looked for first,
// so an object without one reports success whatever kind of background was given; with one, any
// kind but a colour is refused with paramErr and nothing changes.
OSStatus OpaqueRUVObject::SetBackground(const RUVBackground* inInfo)
{
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (display == nullptr)
        return noErr;
    if (inInfo->bgType != kRUVBackgroundColorType)
        return paramErr;
    display->SetDisplayBackground(inInfo->bg.color);
    ForceUpdate();
    return noErr;
}

void OpaqueRUVObject::SetDwContextRef(DwContextRef inContext)
{
    CDisplayChanges changes;
    // The last argument lets the engine give up the context it held. RUVRedraw passes false there
    // when it means to put the old one back.
    fDozazirudu->SetDwContextRef(inContext, &changes, true);
    // A change of kind 0 means the new context altered nothing on display, and the redraw is
    // spared.
    if (changes.GetChangesKind() != 0)
        DisplayChanged(changes);
}

// Focus, visibility and the font panel.

void OpaqueRUVObject::Focus(Boolean inBecomingFocused)
{
    if (!DrawingIntoWindow() && !IsCompositing())
        return;
    // The engine is told first, then the scroll bars follow, and last the caret's timer. An object
    // that neither draws into a window nor is compositing has returned before any of this.
    fDozazirudu->Focus(inBecomingFocused, true);
    fActiv = inBecomingFocused;
    ActivateScrollBars(inBecomingFocused);
    // The timer serves only objects that are not compositing. On losing focus the menu handler
    // must go as well: SyncCaretState(false) leaves it in place, and the next menu to close would
    // start the caret blinking again in an object without focus.
    if (!IsCompositing()) {
        SyncCaretState(inBecomingFocused);
        if (!inBecomingFocused)
            RemoveIdleMenuHandler();
    }
}

void OpaqueRUVObject::SetVisibilityState(Boolean inVisible)
{
    fDozazirudu->SetDrawingState(inVisible);
    fDozazirudu->SetVisibilityState(inVisible);
    // Either bar may be missing, and only those with a control are shown or hidden.
    for (const Boolean isVert : { true, false }) {
        CScrollBar* bar = ScrollBarWithControl(isVert);
        if (bar == nullptr)
            continue;
        if (inVisible)
            bar->ShowControl();
        else
            bar->HideControl();
    }
    if (!inVisible)
        return;
    AdjustControls(true, true);
    // A wish to scroll to the selection that was held over is carried out once the object is
    // visible and its controls adjusted, and then forgotten so that it happens only once.
    if (fNeedToInvokeShowSelection) {
        ShowSelection(true, fShowSelectionEnd);
        fNeedToInvokeShowSelection = false;
    }
}

// Starts or stops the blink. Stopping removes the timer alone and keeps the menu handler, since
// that handler is what starts the timer again when tracking ends.
void OpaqueRUVObject::SyncCaretState(Boolean inOn)
{
    if (inOn)
        InstallIdleProcedure();
    else
        RemoveIdleProcedure();
}

// Tells the font panel what the selection is set in. Nothing is done while the panel is hidden or
// the engine has its updating turned off. The result is noErr even when no style could be made.
OSStatus OpaqueRUVObject::UpdateTFP()
{
    if (fDozazirudu == nullptr || !fDozazirudu->GetTFPUpdating() || !FPIsFontPanelVisible())
        return noErr;
    // A style that cannot be made is reported, and the panel is told of none rather than left describing the
    // selection before this one.
    RunaStyle style = NewPanelStyle();
    // The panel sends its choices to this target: the window of the text's port if it has one,
    // otherwise the object's own view, and null when there is neither.
    EventTargetRef target = nullptr;
    if (GrafPtr port = fDozazirudu->GetTextPort(); port != nullptr && GetWindowFromPort(port) != nullptr)
        target = GetWindowEventTarget(GetWindowFromPort(port));
    else if (fStandardObjectRef != nullptr)
        target = PxObjectGetEventTarget(fStandardObjectRef);
    SetFontInfoForSelection(
        kFontPanelRunaStyleType, style != nullptr ? 1 : 0, style != nullptr ? &style : nullptr, target);
    // NewPanelStyle hands its style over to the caller, so it is disposed of here, after the panel
    // has been told.
    if (style != nullptr)
        RunaDisposeStyle(style);
    return noErr;
}

// Makes a style holding the font and size of the selection, which the caller must dispose of.
// Returns null when the selection has no single font and size, when it is drawn in several
// substitute fonts, or when the style cannot be made.
RunaStyle OpaqueRUVObject::NewPanelStyle()
{
    // The colour and the style are asked for with the font and size, though the panel is told only those two: the
    // style chooses the face that it names.
    RGBColor color {};
    RUVTypeAttributes attributes[] = { { kRunaFontTag, sizeof(RunaFontID), {} },
        { kRUVSizeAttribute, sizeof(Fixed), {} }, { kRunaColorTag, sizeof(RGBColor), {} },
        { kRUVStyleAttribute, sizeof(UInt32), {} } };
    // The colour comes back through a pointer, while the other three are read from dataValue.
    // Later code finds them by position (0 font, 1 size, 3 style), so the order of the list
    // matters.
    attributes[2].data.dataPtr = &color;
    RUVContinuousFlags flags = 0;
    constexpr RUVContinuousFlags kFontAndSize = kRUVFontContinuousMask | kRUVSizeContinuousMask;
    // Both bits must be set: a selection in one font but in sizes 12 and 14 has the font bit alone
    // and gives no style.
    if (RUVGetContinuousTypeAttributes(this, &flags, std::size(attributes), attributes) != noErr
        || (flags & kFontAndSize) != kFontAndSize)
        return nullptr;
    RunaFontID font = attributes[0].data.dataValue;
    if (fDozazirudu->GetFontSubstitutionOptions()) {
        TCharOffsetRange range;
        fDozazirudu->GetSelectionRange(&range);
        Boolean substituted = false;
        // Begins as the font asked for, so that a match that changes nothing leaves the font as it
        // was.
        RunaFontID drawn = font;
        fDozazirudu->DoRunaFontMatchingForTFP(range, &drawn, &substituted);
        // A selection drawn in several fonts has no one font to show.
        if (substituted && drawn == kInvalidFont)
            return nullptr;
        font = drawn;
    }
    // Done after substitution, so the face is sought in the family that is really drawn. When the
    // selection mixes styles the bit is clear and the font is named without a style.
    if ((flags & kRUVStyleContinuousMask) != 0)
        font = FaceWithStyle(font, attributes[3].data.dataValue);
    RunaStyle style = nullptr;
    PX_REQUIRE_AS(RunaCreateStyle(&style) == noErr && style != nullptr, "oStyle != NULL", "Error", RunaStyle {});
    // The size is a fixed-point number with 16 bits of fraction, so 12 points is 12 × 65536 =
    // 786432. It is handed on unchanged.
    const auto size = Fixed(attributes[1].data.dataValue);
    const RunaAttributeTag tags[] = { kRunaFontTag, kRunaSizeTag };
    const ByteCount sizes[] = { sizeof(font), sizeof(size) };
    const ConstRunaAttributeValuePtr values[] = { &font, &size };
    if (!PX_CHECK_AS(
            RunaSetAttributes(style, std::size(tags), tags, sizes, values) == noErr, "status == noErr", "Error")) {
        // Nobody else holds the style yet, so a failure here must dispose of it before returning
        // null.
        RunaDisposeStyle(style);
        return nullptr;
    }
    return style;
}

// The caret's idle timer and the window-closed safety net.

void OpaqueRUVObject::InstallIdleProcedure()
{
    if (fIdleTimerRef == nullptr) {
        // A caret time of 30 ticks gives 30 / 60 = 0.5 seconds, used both as the wait before the
        // first blink and as the time between blinks.
        const double interval = GetCaretTime() / kTicksPerSecond;
        // The timer and the handlers below hold this object as a bare pointer, so they must be
        // removed before the object is destroyed.
        const OSStatus status =
            InstallEventLoopTimer(GetCurrentEventLoop(), interval, interval, IdleTimer, this, &fIdleTimerRef);
        PX_CHECK_AS(status == noErr, "status == noErr");
    }
    if (fIdleEventHandlerRef == nullptr) {
        const OSStatus status = InstallEventHandler(GetApplicationEventTarget(), IdleMenuTrackingHandler,
            GetEventTypeCount(kIdleMenuTrackingEvents), kIdleMenuTrackingEvents, this, &fIdleEventHandlerRef);
        PX_CHECK_AS(status == noErr, "status == noErr");
    }
    // Only a display that is a window can be closed under the object, so others need no safety
    // net.
    if (fDozazirudu->GetDisplayHandler() != nullptr && fDozazirudu->GetDisplayHandler()->GetDisplayIsWindow())
        InstallWindowClosedSafetyNet(GetDocumentWindowRef());
}

void OpaqueRUVObject::RemoveIdleProcedure()
{
    if (fIdleTimerRef == nullptr)
        return;
    const OSStatus status = RemoveEventLoopTimer(fIdleTimerRef);
    PX_CHECK_AS(status == noErr, "status == noErr");
    // Forgotten even if the removal failed, so that InstallIdleProcedure will start a new timer
    // when next asked.
    fIdleTimerRef = nullptr;
}

// Kept apart from RemoveIdleProcedure because the handler has to outlive the timer while a menu
// tracks. Focus calls it when the object loses focus.
void OpaqueRUVObject::RemoveIdleMenuHandler()
{
    if (fIdleEventHandlerRef == nullptr)
        return;
    const OSStatus status = RemoveEventHandler(fIdleEventHandlerRef);
    PX_CHECK_AS(status == noErr, "status == noErr");
    fIdleEventHandlerRef = nullptr;
}

void OpaqueRUVObject::InstallWindowClosedSafetyNet(WindowRef inWindow)
{
    // The object holds one such handler at a time: while one is installed, a call naming another
    // window changes nothing. RemoveWindowClosedSafetyNet has to come first for an object that
    // moves between windows.
    if (fWindowClosedEventHandlerRef != nullptr || inWindow == nullptr)
        return;
    const OSStatus status = InstallEventHandler(GetWindowEventTarget(inWindow), WindowClosedHandler,
        GetEventTypeCount(kWindowClosedEventSpecs), kWindowClosedEventSpecs, this, &fWindowClosedEventHandlerRef);
    PX_CHECK_AS(status == noErr,
        "InstallEventHandler( GetWindowEventTarget(window), GetWindowClosedHandlerUPP(), GetEventTypeCount( "
        "kWindowClosedEventSpecs ), kWindowClosedEventSpecs, this, &fWindowClosedEventHandlerRef ) == 0 ");
    // Cleared on failure so that the next call tries again instead of taking the handler for
    // installed.
    if (status != noErr)
        fWindowClosedEventHandlerRef = nullptr;
}

void OpaqueRUVObject::RemoveWindowClosedSafetyNet()
{
    if (fWindowClosedEventHandlerRef == nullptr)
        return;
    const OSStatus status = RemoveEventHandler(fWindowClosedEventHandlerRef);
    PX_CHECK_AS(status == noErr, "RemoveEventHandler(fWindowClosedEventHandlerRef) == 0 ");
    fWindowClosedEventHandlerRef = nullptr;
}

void OpaqueRUVObject::StopAndDetachMovies(WindowRef /*inWindow*/)
{
    // A document read from a file keeps the movies it holds as runs, but with no movie service none of them ever
    // plays, in this window or any other: there is none to stop.
}

// The calls.

void RUVUpdate(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvUpdate_paramErr");
    // This must follow the IsVisible test, which proves that there is an engine to ask.
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvUpdate_Disabled");
    iRUVObject->UpdateEvent();
}
PX_CATCH()

void RUVDraw(RUVObject iRUVObject, GWorldPtr iDrawPort)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvDraw_paramErr");
    PX_REQUIRE_AS(iRUVObject->IsWindowPresent(), "iRUVObject->IsWindowPresent()", "ruvDraw_paramErr");
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvDraw_Disabled");
    Rect view {};
    iRUVObject->GetViewRect(&view);
    // Without a port of the caller's, the text is drawn where the object normally draws, and the
    // scroll bars and grow box with it. Into a port the caller names, only the text goes, and the
    // port that was current is put back after.
    if (iDrawPort == nullptr) {
        iRUVObject->fDozazirudu->Draw(view, kDrawEraseFlags);
        iRUVObject->DrawEachControl();
        return;
    }
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(iDrawPort);
    iRUVObject->fDozazirudu->Draw(view, kDrawIntoCurrentPort);
    SetPort(saved);
}
PX_CATCH()

OSStatus RUVDrawObject(RUVObject iRUVObject, const PxRect* iClipRect, UInt32 iDrawItems)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvDrawObject_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState() && iRUVObject->IsWindowPresent(),
        "iRUVObject->IsWindowPresent()", "ruvDrawObject_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvDrawObject_Disabled", OSStatus { kRUVFunctionDisabledErr });
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    Rect area {};
    iRUVObject->GetViewRect(&area);
    // The caller's rectangle can only narrow the drawing: it is cut down to the part within the
    // view. It limits the text alone, as DrawEachControl goes by the port's clip.
    if (iClipRect != nullptr) {
        Rect clip {};
        PxRectToSkRect(iClipRect, &clip);
        SectRect(&area, &clip, &area);
    }
    CSelection* selection = engine->GetSelectionHandler();
    // The selection is held back only when the caller did not ask for text with selection and its
    // drawing level is not already below zero. With both text bits set, the selection is drawn.
    const bool hide =
        selection != nullptr && selection->GetDrawingLevel() >= 0 && (iDrawItems & kRUVDrawTextWithSelectionMask) == 0;
    const bool text = (iDrawItems & (kRUVDrawTextWithoutSelectionMask | kRUVDrawTextWithSelectionMask)) != 0;
    if (hide)
        selection->DisableDrawing();
    if (text)
        engine->Draw(area, kDrawEraseFlags);
    // Must match the DisableDrawing above, under the same condition, or the selection would stay
    // hidden in later drawing.
    if (hide)
        selection->EnableDrawing();
    if (iDrawItems & kRUVDrawScrollBarsMask)
        iRUVObject->DrawEachControl();
    return noErr;
}
PX_CATCH(memFullErr)

void RUVRedraw(RUVObject iRUVObject, DwContextRef iDwContextRef, const Rect* iRedrawRect)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "EXIT");
    PX_REQUIRE_AS(iDwContextRef != nullptr, "iDwContextRef != NULL", "EXIT");
    PX_REQUIRE_AS(iRedrawRect != nullptr && !EmptyRect(iRedrawRect), "!EmptyRect( iRedrawRect )", "EXIT");
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    CDozaziruduDisplay& display = *engine->GetDisplayHandler();
    CDisplayChanges changes;
    // A context the engine made for its port is set aside for the redraw, not given up: the object draws through it
    // again after.
    const DwContextRef own = engine->WeCreatedDwContext() ? engine->GetDwContextRef() : nullptr;
    // True when the engine had no context of its own making. Both switches of context use the same
    // value, so a context that was set aside is never given up on the way.
    const bool giveUp = own == nullptr;
    engine->SetDwContextRef(iDwContextRef, &changes, giveUp);
    display.SetRedrawMode(true);
    Rect view {};
    display.GetViewRect(&view);
    // Saved before the axes are turned over, so that the caller gets its context back with the
    // transform and clip it came with.
    DwContextSaveGState(iDwContextRef);
    // A view's context runs down from its top; the engine draws upwards from the bottom of its view.
    DwContextTranslateCTM(iDwContextRef, 0, static_cast<float>(view.bottom - view.top));
    DwContextScaleCTM(iDwContextRef, 1, -1);
    DwClipToRectWrapper(iDwContextRef, view, view, true);
    engine->Draw(*iRedrawRect, 0);
    // The range covers the whole text, from its start to its length, whatever part the caller
    // asked to have redrawn.
    engine->ExtraAdornment(KyRange { 0, engine->CountCharsBytes() });
    iRUVObject->GetDragObject()->DrawDropCaret();
    // Everything drawn for the caller, the drop caret included, must come before this, while the
    // flipped axes still hold.
    DwContextRestoreGState(iDwContextRef);
    display.SetRedrawMode(false);
    display.ClearInvalidatedArea();
    engine->SetDwContextRef(own, &changes, giveUp);
}
PX_CATCH()

void RUVDrawInRectangle(RUVObject iRUVObject, const Rect* iRect)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvDrawInRectangle_paramErr");
    CDozazirudu* engine = iRUVObject->fDozazirudu;
    Rect area {};
    if (iRect != nullptr)
        area = *iRect;
    else
        iRUVObject->GetViewRect(&area);
    // The text is laid out to the given rectangle for this one drawing only. The frames' origin
    // and the text's size are kept first, because the two calls that follow overwrite both.
    SInt32 originH = 0;
    SInt32 originV = 0;
    engine->GetFrames()->GetFramesOrigin(&originH, &originV);
    TLongPoint size {};
    engine->GetTextBoundsSize(&size, false, 0);
    engine->GetFrames()->SetFramesOrigin(area.left, area.top);
    iRUVObject->SizeTextFrame(TLongRect(area.top, area.left, area.bottom, area.right), 0);
    engine->Draw(area, kDrawEraseFlags);
    engine->GetFrames()->SetFramesOrigin(originH, originV);
    // The changes from putting the size back are dropped and not passed to DisplayChanged, so the
    // return to the old layout prompts no redraw by itself.
    CDisplayChanges ignored;
    engine->SetTextBoundsSize(size, &ignored, 0);
}
PX_CATCH()

void RUVForceUpdate(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsVisible(iRUVObject), "iRUVObject != NULL", "ruvForceUpdate_paramErr");
    PX_REQUIRE_AS(
        IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvForceUpdate_Disabled");
    iRUVObject->ForceUpdate();
}
PX_CATCH()

OSStatus RUVSetBackground(RUVObject iRUVObject, const RUVBackground* iBackgroundInfo)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject) && iBackgroundInfo != nullptr, "iRUVObject != NULL", "ruvSetBackground_paramErr",
        OSStatus { paramErr });
    // Changing the background counts as a change to the document, and is refused while the client
    // may not modify it.
    PX_REQUIRE_AS(iRUVObject->ClientCanModify(), "iRUVObject->ClientCanModify()", "ruvSetBackground_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    PX_TRY_AS(iRUVObject->SetBackground(iBackgroundInfo), "status == 0 ", "ruvSetBackground_setBackground");
    return noErr;
}
PX_CATCH(memFullErr)

void RUVFocus(RUVObject iRUVObject, Boolean iBecomingFocused)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvFocus_paramErr");
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvFocus_Disabled");
    // Accessibility is told only when focus is gained, and only for an object that has a view to
    // name.
    if (iBecomingFocused && iRUVObject->GetPxObjectRef() != nullptr)
        AXNotificationPxObjectNotify(KYSTR("AXFocusedUIElementChanged"), iRUVObject->GetPxObjectRef(), 0);
    iRUVObject->Focus(iBecomingFocused);
    // Comes after Focus, so the panel describes the selection as it stands in the new focus state.
    iRUVObject->UpdateTFP();
}
PX_CATCH()

OSStatus RUVActivate(RUVObject iRUVObject, RUVFrameID /*iRUVFrameID*/, Boolean iActivationState)
try {
    // Only the state of the scroll bars changes here; the text's focus and the caret belong to
    // RUVFocus. The frame is ignored.
    return RUVSetScrollbarState(iRUVObject, iActivationState);
}
PX_CATCH(memFullErr)

void RUVIdle(RUVObject iRUVObject)
try {
    PX_REQUIRE_AS(IsValid(iRUVObject), "iRUVObject != NULL", "ruvIdle_paramErr");
    PX_REQUIRE_AS(IsFunctionEnabled(iRUVObject), "iRUVObject->fDozazirudu->IsFunctionEnabled()", "ruvIdle_Disabled");
    // The client's idle call steps the objects that IdleTimer passes over, and those the engine
    // marks through IsPxTextViewAdm. For any other object the call does nothing, since its own
    // timer does the blinking.
    if (iRUVObject->IsCompositing() || iRUVObject->fDozazirudu->IsPxTextViewAdm())
        IdleStep(iRUVObject);
}
PX_CATCH()

UInt32 RUVGetSleepTicks(RUVObject iRUVObject)
try {
    // A null object never needs waking, so the answer is the largest signed 32-bit number,
    // 2147483647 ticks or about 414 days.
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", "ruvGetSleepTicks_paramErr", UInt32 { 0x7FFFFFFF });
    return iRUVObject->GetSleepTicks();
}
PX_CATCH(UInt32 {})
