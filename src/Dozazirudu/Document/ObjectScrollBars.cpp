// A text object's own scroll bars: where they sit beside the frame, how their range and value follow the text and its
// scrolled position (and the client's scroll information, with or without bars), how a click on one scrolls the
// text, and their activation, invalidation and drawing with the grow box.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/DrawingSetUp.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

namespace {

/// The parts of a scroll bar that a click scrolls by.
enum : SInt16 {
    // What a hit test gives when the point is on no part of the bar. TrackScrollBarClick takes it
    // as a miss, and TrackScrollBarAction returns at once for it.
    kNoPart = 0,
    kUpArrowPart = 20,
    kDownArrowPart = 21,
    kPageUpPart = 22,
    kPageDownPart = 23,
    kThumbPart = 129,
};
constexpr SInt32 kArrowStep = 16;
// Positive amounts move towards the start of the text and negative ones towards its end. This is
// one above the lowest SInt32, so that negating it cannot overflow.
constexpr SInt32 kToTheEnd = -2147483647;
constexpr SInt32 kToTheStart = 2147483647;
constexpr SInt32 kInitialMaximum = 10;
constexpr ThemeGrowDirection kGrowRightAndDown = kThemeGrowRight | kThemeGrowDown;

/// Holds the controls of bars made for an object without a window; it lives as long as the process.
WindowRef ScratchWindow()
{
    // Made on the first call and kept, null included if the window cannot be made. It is created
    // invisible, and its title is a Pascal string: the length byte 4, then four characters.
    static WindowRef const window = [] {
        const Rect empty {};
        static const UInt8 title[] = { 4, 't', 'o', 't', 'o' };
        return NewCWindow(nullptr, &empty, title, false, 0, nullptr, false, 0);
    }();
    return window;
}

// Called by the control while the mouse button is held in it. The bar record is found through the
// control's reference, which IScrollBar set to the record's address, so the record must stay where
// it is as long as the control lives.
void ScrollBarActionProc(ControlRef control, ControlPartCode part)
{
    auto* bar = reinterpret_cast<CScrollBar*>(GetControlReference(control));
    if (bar != nullptr && bar->GetControlDocument() != nullptr)
        bar->GetControlDocument()->TrackScrollBarAction(control, part);
}

SInt16 Width(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.right - inRect.left);
}

SInt16 Height(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.bottom - inRect.top);
}

}

ControlRef NewScrollBar(WindowRef window)
{
    if (window == nullptr)
        window = ScratchWindow();
    const Rect bounds {};
    ControlRef control = nullptr;
    const OSStatus status = CreateScrollBarControl(window, &bounds, 0, 0, kInitialMaximum, 0, true, nullptr, &control);
    PX_CHECK_AS(status == noErr, "status == 0 ");
    return status == noErr ? control : nullptr;
}

// The bar record.

void CScrollBar::IScrollBar(ControlRef sBar, RUVObject document)
{
    fScrollBar = sBar;
    fDocument = document;
    // A control that could not be made leaves a record with its document but no control; methods
    // that ask HasControl then pass it over.
    if (sBar == nullptr)
        return;
    // The cached values are read back from the control, because SetControlValue and SetMaxValue
    // return early when the new value equals the cached one and would otherwise skip a needed
    // change.
    fCurrVal = fOldVal = GetControlValue();
    fMaxVal = GetControlMaximum();
    SetControlReference(reinterpret_cast<PxRefCon>(this));
    fActionUPP = NewControlActionUPP(ScrollBarActionProc);
    SetControlAction(sBar, fActionUPP);
}

void CScrollBar::xFree()
{
    // The control goes first, as it still holds the action procedure. Both fields are then
    // cleared, so a second call does nothing.
    if (fScrollBar != nullptr)
        DisposeControl(fScrollBar);
    if (fActionUPP != nullptr)
        DisposeControlActionUPP(fActionUPP);
    fScrollBar = nullptr;
    fActionUPP = nullptr;
}

void CScrollBar::SetControlReference(PxRefCon inRefCon)
{
    ::SetControlReference(fScrollBar, inRefCon);
}

SInt32 CScrollBar::GetControlValue() const
{
    return GetControl32BitValue(fScrollBar);
}

SInt32 CScrollBar::GetControlMaximum() const
{
    return GetControl32BitMaximum(fScrollBar);
}

void CScrollBar::SetMaxValue(SInt32 maxVal)
{
    if (maxVal == fMaxVal)
        return;
    // A text shorter than its view gives a negative maximum: a text 260 high in a view of 300
    // gives -40, which is held as 0, so the bar has nowhere to go.
    fMaxVal = std::max(maxVal, SInt32 { 0 });
    SetControl32BitMaximum(fScrollBar, fMaxVal);
    Draw();
}

void CScrollBar::SetTheControlViewSize(SInt32 inSize)
{
    SetControlViewSize(fScrollBar, inSize);
}

void CScrollBar::SetControlValue(SInt32 val)
{
    if (val == fCurrVal)
        return;
    val = std::max(val, SInt32 { 0 });
    fOldVal = fCurrVal;
    fCurrVal = val;
    // A value equal to the cached maximum is sent as the maximum the control itself reports, so
    // the thumb ends at the control's own limit. fCurrVal keeps the value that was asked for.
    if (val == fMaxVal)
        val = GetControlMaximum();
    SetControl32BitValue(fScrollBar, val);
}

// Does not return until the mouse button is released; in the meantime the control calls
// ScrollBarActionProc through fActionUPP, and the text scrolls from there.
ControlPartCode CScrollBar::Track(Point inWhere)
{
    return HandleControlClick(fScrollBar, inWhere, static_cast<UInt16>(GetCurrentKeyModifiers()), fActionUPP);
}

ControlPartCode CScrollBar::TestControl(Point inWhere) const
{
    return ::TestControl(fScrollBar, inWhere);
}

void CScrollBar::Draw()
{
    if (fDocument == nullptr || fScrollBar == nullptr || !fDocument->DrawingIntoWindow()
        || !fDocument->fDozazirudu->GetDrawingState() || !IsWindowVisible(fDocument->GetDocumentWindowRef()))
        return;
    if (PxViewIsCompositingEnabled(fScrollBar)) {
        // A compositing view is marked here and drawn with the window's next update;
        // ShouldRUVDrawRenderScrollbar decides whether it is also rendered at once.
        PxViewSetNeedsDisplay(fScrollBar, true);
        if (ShouldRUVDrawRenderScrollbar())
            PxViewRender(fScrollBar);
        return;
    }
    // Without compositing the control is drawn into whatever port is current, so the window's port
    // has to be made current first.
    CPortSwitch port(GetWindowPort(fDocument->GetDocumentWindowRef()));
    DrawControlInCurrentPort(fScrollBar);
}

void CScrollBar::MoveControl(SInt16 h, SInt16 v)
{
    ::MoveControl(fScrollBar, h, v);
}

void CScrollBar::SizeControl(SInt16 width, SInt16 height)
{
    ::SizeControl(fScrollBar, width, height);
}

void CScrollBar::ShowControl()
{
    CPortSwitch port(fGPort);
    ::ShowControl(fScrollBar);
}

void CScrollBar::HideControl()
{
    CPortSwitch port(fGPort);
    ::HideControl(fScrollBar);
}

// The document's bars.

void OpaqueRUVObject::MakeScrollBars()
{
    for (const Boolean isVert : { true, false }) {
        if (!WantsScrollBar(isVert))
            continue;
        CScrollBar* bar = ScrollBarOf(isVert);
        // Frees any earlier control first, so that calling this again replaces the bar rather than
        // leaving the old control behind.
        bar->xFree();
        bar->fGPort = GetDocumentPort();
        bar->IScrollBar(NewScrollBar(GetDocumentWindowRef()), this);
        bar->fIsVert = isVert;
    }
}

void OpaqueRUVObject::FreeScrollBars()
{
    for (const Boolean isVert : { true, false })
        if (WantsScrollBar(isVert) && ScrollBarOf(isVert)->HasControl())
            ScrollBarOf(isVert)->xFree();
}

void OpaqueRUVObject::CalcScrollBarsRects(Rect* vRect, Rect* hRect) const
{
    // With a view of top 0, left 0, bottom 200, right 300, a width of 15, both bars and a grow
    // icon, the vertical bar is top -1, left 285, bottom 186, right 301 and the horizontal one top
    // 185, left -1, bottom 201, right 286. The bars reach one pixel past the frame and share one
    // pixel where they meet.
    const Rect& f = fDocViewRect;
    const SInt16 a = GetScrollbarWidthAdjust();
    // The vertical bar gives way at the corner to a grow icon or a horizontal bar, the horizontal
    // one just to a grow icon. With both bars and no icon the corner belongs to the horizontal
    // bar.
    const bool shortened = fDrawGrowIcon || fHasHScrollBar;
    if (vRect != nullptr) {
        *vRect = Rect { static_cast<SInt16>(f.top - 1), static_cast<SInt16>(fHasVScrollBar ? f.right - a : f.right + 1),
            static_cast<SInt16>(f.bottom + 1 - (shortened ? a : 0)), static_cast<SInt16>(f.right + 1) };
    }
    if (hRect != nullptr) {
        *hRect =
            Rect { static_cast<SInt16>(fHasHScrollBar ? f.bottom - a : f.bottom + 1), static_cast<SInt16>(f.left - 1),
                static_cast<SInt16>(f.bottom + 1), static_cast<SInt16>(f.right + 1 - (fDrawGrowIcon ? a : 0)) };
    }
}

void OpaqueRUVObject::GrowBoxRect(Rect* outRect) const
{
    const Rect& f = fDocViewRect;
    const SInt16 a = GetScrollbarWidthAdjust();
    *outRect = Rect { static_cast<SInt16>(f.bottom - a), static_cast<SInt16>(f.right - a),
        static_cast<SInt16>(f.bottom + 1), static_cast<SInt16>(f.right + 1) };
}

void OpaqueRUVObject::AdjustScrollSizes()
{
    PrepareToDraw drawing(this);
    Rect vertical {};
    Rect horizontal {};
    CalcScrollBarsRects(&vertical, &horizontal);
    for (const Boolean isVert : { true, false }) {
        CScrollBar* bar = ScrollBarOf(isVert);
        if (!WantsScrollBar(isVert) || !bar->HasControl())
            continue;
        const Rect& r = isVert ? vertical : horizontal;
        bar->MoveControl(r.left, r.top);
        bar->SizeControl(Width(r), Height(r));
        // The bar's length in pixels serves as the size of the visible part; the maximum is
        // counted in pixels too, so the thumb's length follows their ratio.
        bar->SetTheControlViewSize(isVert ? Height(r) : Width(r));
    }
}

void OpaqueRUVObject::AdjustControls(Boolean needsResize, Boolean checkMaxVal)
{
    if (fDozazirudu == nullptr || (!IsWindowPresent() && fRUVScrollInfoUPP == nullptr))
        return;
    if (needsResize)
        AdjustScrollSizes();
    AdjustSingleScrollbar(true, checkMaxVal, false);
    AdjustSingleScrollbar(false, checkMaxVal, false);
}

void OpaqueRUVObject::AdjustSingleScrollbar(Boolean isVert, Boolean checkMaxVal, Boolean ignoreScrollInfoUPP)
{
    CScrollBar* bar = ScrollBarWithControl(isVert);
    // AdjustScrollBarValues passes true to leave the client's procedure out: RUVScroll calls it
    // after a scroll that the client itself asked for.
    const bool callback = fRUVScrollInfoUPP != nullptr && !ignoreScrollInfoUPP;
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if ((bar == nullptr && !callback) || display == nullptr)
        return;
    Rect v {};
    fDozazirudu->GetViewRect(&v);
    bool maxChanged = false;
    if (checkMaxVal) {
        CFrames* frames = fDozazirudu->GetFrames();
        const SInt32 max = isVert ? frames->GetTotalHeight() - Height(v) : frames->GetTotalWidth() - Width(v);
        if (bar != nullptr)
            bar->SetMaxValue(max);
        if (max != GetMaxScrollValueFromDocument(isVert)) {
            maxChanged = true;
            RememberMaxScrollValueInDocument(max, isVert);
        }
    }
    TLongPoint scrolled {};
    display->GetScrolledValues(&scrolled);
    const SInt32 value = isVert ? scrolled.v : scrolled.h;
    // Compared before the new value is remembered in the next step; the other order would find
    // them equal each time, and no movement would be passed on.
    const bool changed = value != GetPrevScrollValueFromDocument(isVert) || maxChanged;
    RememberScrolledValueInDocument(value, isVert);
    if (!changed)
        return;
    // The maximum was set above, before the value, since a control holds its value within the
    // maximum it has at that moment.
    if (bar != nullptr)
        bar->SetControlValue(value);
    if (callback)
        fRUVScrollInfoUPP(value, GetMaxScrollValueFromDocument(isVert), isVert ? 1 : 0, fScrollInfoRefCon);
}

void OpaqueRUVObject::AdjustScrollBarValues()
{
    for (const Boolean isVert : { true, false })
        if (ScrollBarOf(isVert)->HasControl())
            AdjustSingleScrollbar(isVert, false, true);
}

void OpaqueRUVObject::ActivateScrollBars(Boolean becomingActive)
{
    for (const Boolean isVert : { true, false }) {
        CScrollBar* bar = ScrollBarOf(isVert);
        if (!WantsScrollBar(isVert) || !bar->HasControl())
            continue;
        // The bars are switched off just when the object goes inactive and fScrollBarActiveState
        // is false. With the state set, an inactive object keeps its bars usable.
        if (!becomingActive && !fScrollBarActiveState) {
            DeactivateControl(*bar);
            continue;
        }
        EnableControl(*bar);
        ActivateControl(*bar);
        if (!IsControlVisible(*bar) && fDozazirudu->GetDrawingState())
            bar->ShowControl();
    }
    if (fHasVScrollBar || fHasHScrollBar || fDrawGrowIcon)
        InvalidateScrollBars(false);
    DrawGrowBox();
}

void OpaqueRUVObject::SetScrollBarActiveState(Boolean inState)
{
    // Stored first, because ActivateScrollBars and DrawGrowBox read it. Turning the state off does
    // not by itself disable the bars: they then follow fActiv, so those of an active object stay
    // enabled.
    fScrollBarActiveState = inState;
    ActivateScrollBars(inState ? inState : fActiv);
}

void OpaqueRUVObject::InvalidateScrollBars(Boolean eraseNow)
{
    Rect vertical {};
    Rect horizontal {};
    CalcScrollBarsRects(&vertical, &horizontal);
    if (fHasVScrollBar)
        InvalidateRect(&vertical);
    if (fHasHScrollBar)
        InvalidateRect(&horizontal);
    CDozaziruduDisplay* display = fDozazirudu->GetDisplayHandler();
    if (!eraseNow || display == nullptr || GetDocumentPort() == nullptr)
        return;
    PrepareToDraw drawing(this);
    if (fHasVScrollBar)
        display->EraseRectWithBackground(&vertical);
    if (fHasHScrollBar)
        display->EraseRectWithBackground(&horizontal);
    if (fDrawGrowIcon) {
        Rect grow {};
        GrowBoxRect(&grow);
        display->EraseRectWithBackground(&grow);
    }
}

void OpaqueRUVObject::DrawGrowBox()
{
    if (!fDrawGrowIcon || !fDozazirudu->GetDrawingState() || GetDocumentPort() == nullptr)
        return;
    PrepareToDraw drawing(this);
    const SInt16 a = GetScrollbarWidthAdjust();
    const Point origin { static_cast<SInt16>(fDocViewRect.bottom - a), static_cast<SInt16>(fDocViewRect.right - a) };
    const bool active = fActiv && fScrollBarActiveState;
    DrawThemeStandaloneGrowBox(
        origin, kGrowRightAndDown, false, active ? ThemeDrawState { kThemeStateActive } : kThemeStateInactive);
}

void OpaqueRUVObject::TrackScrollBarAction(ControlRef control, SInt16 part)
{
    if (part == kNoPart)
        return;
    const Boolean isVert = control == fVScroll.fScrollBar;
    CScrollBar* bar = ScrollBarOf(isVert);
    Rect view {};
    fDozazirudu->GetViewRect(&view);
    SInt32 delta = 0;
    switch (part) {
    case kUpArrowPart: delta = kArrowStep; break;
    case kDownArrowPart: delta = -kArrowStep; break;
    case kPageUpPart: delta = isVert ? Height(view) : Width(view); break;
    case kPageDownPart: delta = -(isVert ? Height(view) : Width(view)); break;
    default: break;
    }
    if (part == kThumbPart) {
        const SInt32 current = bar->GetControlValue();
        // When the thumb moves, the control has already changed its value, so the movement is the
        // old value less the new one: from 100 to 140 gives -40, 40 pixels towards the end. At
        // either limit the text goes all the way instead, which covers a difference between the
        // bar's range and the text's.
        delta = bar->GetOldValue() - current;
        if (current == bar->GetControlMaximum())
            delta = kToTheEnd;
        else if (current == 0)
            delta = kToTheStart;
        // Both are set so that the next thumb movement is measured from here. SetControlValue is
        // not used, since the control shows the value already.
        bar->fCurrVal = bar->fOldVal = current;
        RememberScrolledValueInDocument(delta, isVert);
        if (delta != 0) {
            CPortSwitch port(nullptr);
            ScrollEngine(isVert ? TLongPoint(delta, 0) : TLongPoint(0, delta));
        }
        return;
    }
    ScrollEngine(isVert ? TLongPoint(delta, 0) : TLongPoint(0, delta));
    RememberScrolledValueInDocument(delta, isVert);
    // The bar's value grows towards the end while the amount falls, hence the subtraction: at 100
    // a down arrow, -16, gives 116. At 10 an up arrow gives -6, which SetControlValue raises to 0.
    if (fHasVScrollBar || fHasHScrollBar)
        bar->SetControlValue(bar->GetControlValue() - delta);
}

Boolean OpaqueRUVObject::TrackScrollBarClick(Point inLocalPoint)
{
    for (const Boolean isVert : { true, false }) {
        CScrollBar* bar = ScrollBarOf(isVert);
        if (WantsScrollBar(isVert) && bar->HasControl() && bar->TestControl(inLocalPoint) != kNoPart) {
            bar->Track(inLocalPoint);
            return true;
        }
    }
    return false;
}

OSStatus RUVSetScrollbarState(RUVObject iRUVObject, Boolean iActiveState)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr,
        "iRUVObject != NULL && iRUVObject->fDozazirudu != NULL", "ruvSetScrollbarState_paramErr",
        OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->IsFunctionEnabled(), "iRUVObject->fDozazirudu->IsFunctionEnabled()",
        "ruvSetScrollbarState_Disabled", OSStatus { kRUVFunctionDisabledErr });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvSetScrollbarState_Disabled", OSStatus { paramErr });
    iRUVObject->SetScrollBarActiveState(iActiveState);
    return noErr;
}
PX_CATCH(memFullErr)
