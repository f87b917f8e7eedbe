// Check box and popup menu content, and the loop that follows the mouse while its button is down.
#include "DataBrowser/Table/ButtonObj.h"

#include "DataBrowser/Browser/PlexkitControl.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Clock.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuTracking.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Views.h>

#include <cmath>

namespace {

constexpr UInt8 kButtonlessPopupOption = 1;
constexpr SInt16 kArrowsInset = 1;
// Both gaps count from the button's left edge plus the arrows' width, and this one places the
// drawn label. With arrows 8 wide on a button at 100, the arrows cover 101 to 109 and the label
// starts at 113.
constexpr SInt16 kArrowsToLabelGap = 5;
// Used by GetLabelBounds, which anchors the menu: the same button gives 114, one more than the
// drawn label.
constexpr SInt16 kArrowsToLabelBoundsGap = 6;

// The order must match the columns of kKindSounds, and kSoundCount has to stay last because it
// sizes the arrays.
enum SoundIndex {
    kPressSound,
    kReleaseSound,
    kEnterSound,
    kExitSound,
    kSoundCount
};

/// The theme's sounds of a button kind, in the order press, release, entry and exit.
struct KindSounds {
    ThemeButtonKind kind;
    OSType sounds[kSoundCount];
};

// ButtonObj::Track searches this by kind; a kind that is not listed keeps zeros for its sounds.
constexpr KindSounds kKindSounds[] = {
    { kThemePopupButton, { 'popp', 'popr', 'pope', 'popx' } },
    { 8, { 'bevp', 'bevr', 'beve', 'bevx' } },
    { kThemeListHeaderButton, { 'bevp', 'bevr', 'beve', 'bevx' } },
    { kThemeCheckBox, { 'chkp', 'chkr', 'chke', 'chkx' } },
};

// Inactive counts as disabled too, so a popup label is dimmed in that state as well as when the
// control is unavailable.
bool IsDisabledState(UInt32 inState)
{
    return inState == kThemeStateInactive || inState == kThemeStateUnavailable
        || inState == kThemeStateUnavailableInactive;
}

PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

/// Marks a rectangle of the control as needing display.
void InvalidateInControl(ControlRef inControl, const Rect& inRect)
{
    const TRegion region(inRect);
    PX_VERIFY(PxViewSetNeedsDisplayInRegion(ViewOf(inControl), region, true));
}

/// The mouse now, global in compositing mode and else in the current port.
Point MouseNow(bool inCompositing)
{
    Point where {};
    if (inCompositing)
        GetGlobalMouse(&where);
    else
        GetMouse(&where);
    return where;
}

} // namespace

// The mouse-down loop

void TMouseDownLoop::Track(
    GrafPtr inPort, bool inCompositingEnabled, ControlRef inControl, Point inMousePt, const Rect* inRect)
{
    lastPt = inMousePt;
    const GrafPtr port = inCompositingEnabled ? kTrackMouseGlobalPort : inPort;
    // A press outside the rectangle, or a button already released, ends here without a single call
    // to Continue, so callers must have set up their result beforehand.
    if ((inRect != nullptr && !PtInRect(inMousePt, inRect)) || !StillDown())
        return;
    const TMouseCoalescer coalescer;
    const EventTime start = GetCurrentEventTime();
    Rect trackRect = inRect != nullptr ? *inRect : Rect {};
    // Two copies are kept because they serve different coordinates: trackRect stays local to
    // compare with lastPt, and waitRect becomes global when compositing to match the port being
    // tracked.
    Rect waitRect = trackRect;
    if (inCompositingEnabled && inRect != nullptr)
        ControlViewToGlobalRect(inControl, &waitRect);
    const TRegion region(waitRect);
    bool inRegion = true;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    for (;;) {
        Point where {};
        result = Wait(port, inCompositingEnabled, inRect != nullptr ? trackRect : Rect {},
            inRect != nullptr ? RgnHandle(region) : nullptr, inRegion, start, result, where);
        // Wait answers in global coordinates when compositing, so the point is converted before
        // Continue or lastPt sees it. This needs a control that still has an owner.
        if (inCompositingEnabled) {
            PX_CHECK_AS(inControl != nullptr, "control != NULL");
            PX_CHECK_AS(GetControlOwner(inControl) != nullptr, "::GetControlOwner( control ) != NULL");
            ControlGlobalToViewPoint(inControl, &where);
        }
        const bool goOn = Continue(where, result);
        // Recorded even on the final round, so after the loop lastPt holds the point where
        // tracking ended.
        lastPt = where;
        if (!goOn)
            return;
    }
}

// Picks one of four ways to get the next point: an immediate reading, a timed wait, a wait for the
// region's edge, or a wait for any movement. When compositing, outWhere is global.
MouseTrackingResult TMouseDownLoop::Wait(GrafPtr inPort, bool inCompositing, const Rect& inRect, RgnHandle inRegion,
    bool& ioInRegion, EventTime inStart, MouseTrackingResult inLast, Point& outWhere)
{
    MouseTrackingResult result = inLast;
    OSStatus status = noErr;
    // Works once per request: the current position is returned without waiting, together with the
    // previous result, and the flag is cleared so that the next round waits normally.
    if (forceGetMouse) {
        outWhere = MouseNow(inCompositing);
        forceGetMouse = false;
        return result;
    }
    // For actions that repeat while the mouse is held still. The wait times out after a delay
    // worked out from the time since tracking began, so Continue is called even without movement.
    // Once the mouse leaves the rectangle, the region wait takes over.
    if (continuousInRect && inRegion != nullptr && PtInRect(lastPt, &inRect)) {
        const EventTimeout timeout = CalculateDecayedScrollDelay(inStart, GetCurrentEventTime());
        status = _TrackMouseLocationWithOptions(inPort, 0, timeout, &outWhere, &result);
    } else if (inRegion != nullptr) {
        // TrackMouseRegion takes a Boolean and updates it, so the caller's bool passes through a
        // local. It gives no position, which is why the mouse is read separately.
        Boolean inside = ioInRegion;
        status = TrackMouseRegion(inPort, inRegion, &inside, &result);
        ioInRegion = inside;
        outWhere = MouseNow(inCompositing);
    } else {
        status = TrackMouseLocation(inPort, &outWhere, &result);
    }
    // A loop that can no longer follow the mouse ends as if it were released where it was last seen.
    if (status != noErr) {
        result = kMouseTrackingMouseUp;
        // lastPt is already in view coordinates, and when compositing the caller would convert it
        // a second time. A fresh global reading is used in that case instead.
        outWhere = lastPt;
        if (inCompositing)
            outWhere = MouseNow(true);
    }
    return result;
}

// Buttons

ButtonObj::ButtonObj(
    const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, ThemeButtonKind inKind)
    : buttonRect(inRect)
    , buttonKind(inKind)
    , data(ThemeButtonDrawInfo { kThemeStateActive, kThemeButtonOff, kThemeAdornmentNone })
{
    // The qualified call names this class's layout explicitly, as a derived part does not exist
    // yet during construction. buttonKind is initialised before it because the layout branches on
    // it.
    [[maybe_unused]] const bool laidOut =
        ButtonObj::AcceptDataIfNewerThanCache(inRect, inAlignment, inExtraInfo, TickCount());
    PX_CHECK_AS(laidOut, "AcceptDataIfNewerThanCache( rect, a, extraInfo, ::TickCount() )");
}

bool ButtonObj::AcceptDataIfNewerThanCache(
    const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    // When the base refuses the data as no newer than what is cached, the present rectangle stays
    // untouched.
    if (!BrowserObj::AcceptDataIfNewerThanCache(inRect, inAlignment, inExtraInfo, inTimeStamp))
        return false;
    // Check boxes and popup buttons have their rectangle worked out first; other kinds go into
    // AlignRect with the one they already hold.
    if (buttonKind == kThemeCheckBox)
        CalcCheckboxRect(&buttonRect);
    else if (buttonKind == kThemePopupButton)
        CalcPopupMenuRect(&buttonRect);
    AlignRect(inRect, &buttonRect, inAlignment);
    MarkCachedDataValidAsOfCurrentTime();
    return true;
}

void ButtonObj::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    Draw(kNotHilited, false, inState, inContext);
}

void ButtonObj::Draw(const TDeviceRenderer::Context& inContext)
{
    Draw(kThemeStateActive, inContext);
}

bool ButtonObj::HitTest(const Rect& inMouseRect) const
{
    return BrowserObj::HitTest(inMouseRect);
}

void ButtonObj::GetDragRgn(RgnHandle ioRgn) const
{
    BrowserObj::GetDragRgn(ioRgn);
}

// An empty hook: Draw calls it last, with the rectangle left for the label, and a kind that has
// text overrides it.
void ButtonObj::LabelProc(const Rect*, const PxThemeButtonDrawInfo*, HiliteMode, bool, const TDeviceRenderer::Context&)
{
}

// Records the state without drawing; Tracker::Redraw arranges the display separately.
void ButtonObj::NewState(UInt32 inState)
{
    data._ThemeButtonDrawInfo().state = inState;
}

// The shorter overloads end up here. It paints the button or the popup arrows, then hands the
// remaining area to LabelProc.
void ButtonObj::Draw(
    HiliteMode inHiliteMode, bool inDrawHilite, UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK_AS(Prepped(), "prepped");
    if (!inContext.RectInUpdateRgn(buttonRect))
        return;
    DwContextRef context = inContext.dwsContext();
    PxRect bounds;
    PxRectFromSkRect(&buttonRect, &bounds);
    // Outside compositing the old pixels are still there, so the background is filled before
    // drawing. List header buttons are exempt.
    if (buttonKind != kThemeListHeaderButton && !inContext.Compositing())
        DwContextFillRect(context, bounds);
    ThemeButtonDrawInfo& info = data._ThemeButtonDrawInfo();
    // A pressed button stays pressed whatever state is passed in, so an ordinary redraw during
    // tracking does not release it. To show a release, the stored state must be changed before
    // Draw is called, as Tracker::Continue does.
    if (info.state != kThemeStatePressed)
        info.state = inState;
    PxThemeButtonDrawInfo drawInfo {};
    drawInfo.state = info.state;
    drawInfo.kind = buttonKind;
    drawInfo.value = info.value;
    drawInfo.adornment = info.adornment;
    PxRect label = bounds;
    if (buttonKind == kHackSleekPopupButton) {
        float height = 0;
        float width = 0;
        if (DwImageRef arrows = GetSleekPopupArrowsImage(inHiliteMode, &height, &width)) {
            // Centres the arrows vertically on a whole pixel: arrows 9 high in a button 20 high
            // start floor(5.5), or 5, below the top.
            const PxRect place { { bounds.origin.x + kArrowsInset,
                                     bounds.origin.y + std::floor((bounds.size.height - height) / 2) },
                { width, height } };
            PX_VERIFY(PxViewDrawDwImage(context, &place, arrows));
        }
        // The label moves right and shrinks by the same amount, so its right edge stays put. If
        // the image could not be loaded the label is still laid out, just without arrows.
        const float shift = width + kArrowsToLabelGap;
        label.origin.x += shift;
        label.size.width -= shift;
    } else {
        PX_VERIFY(PxThemeDrawButton(&bounds, &drawInfo, context, kPxThemeOrientationNormal, &label));
    }
    Rect labelRect;
    PxRectToSkRect(&label, &labelRect);
    LabelProc(&labelRect, &drawInfo, inHiliteMode, inDrawHilite, inContext);
}

// The button's rectangle without the arrows, for the arrow-style popup only. The width is cut to a
// whole number before it is added.
Rect ButtonObj::GetLabelBounds() const
{
    PX_CHECK_AS(buttonKind == kHackSleekPopupButton, "buttonKind == kHackSleekPopupButton");
    float width = 0;
    GetSleekPopupArrowsImage(kNotHilited, nullptr, &width);
    Rect bounds = buttonRect;
    bounds.left = static_cast<SInt16>(bounds.left + static_cast<SInt16>(width) + kArrowsToLabelBoundsGap);
    return bounds;
}

// Follows a press until release and returns whether the mouse was inside at the end. A press
// outside, or on a button that is not active, returns the tracker's flag unchanged.
bool ButtonObj::Track(Point inWhere, Tracker& ioTracker)
{
    PX_CHECK_AS(Prepped(), "prepped");
    if (!PtInRect(inWhere, &buttonRect) || data._ThemeButtonDrawInfo().state != kThemeStateActive)
        return ioTracker.mouseInButtonRect;
    ioTracker.button = this;
    ioTracker.mouseInButtonRect = true;
    std::ranges::fill(ioTracker.sounds, OSType(0));
    // Shows the button pressed before the loop starts and sets mouseInButtonRect. A click so quick
    // that the loop finds the button already up therefore still counts as inside.
    [[maybe_unused]] const bool pressed = ioTracker.Continue(inWhere, kMouseTrackingMouseDown);
    PX_CHECK_AS(pressed, "tracker.Continue(where, kMouseTrackingMousePressed)");
    if (const auto* kind = std::ranges::find(kKindSounds, buttonKind, &KindSounds::kind); kind != std::end(kKindSounds))
        std::ranges::copy(kind->sounds, ioTracker.sounds);
    const GrafPtr port = ioTracker.context != nullptr ? reinterpret_cast<GrafPtr>(ioTracker.context->port()) : nullptr;
    // A null rectangle makes the loop report all movement, and Continue then works out entering
    // and leaving itself.
    ioTracker.Track(
        port, ioTracker.compositing, ioTracker.control, inWhere, ioTracker.allMovement ? nullptr : &buttonRect);
    // The button returns to active wherever the mouse was released, since the next Track refuses
    // any other state. The outcome lives in mouseInButtonRect, which the release does not alter.
    data._ThemeButtonDrawInfo().state = kThemeStateActive;
    NewState(kThemeStateActive);
    ioTracker.button = nullptr;
    return ioTracker.mouseInButtonRect;
}

ButtonObj::Tracker::Tracker(
    bool inCompositing, ControlRef inControl, bool inAllMovement, const TDeviceRenderer::Context* inContext)
    : compositing(inCompositing)
    , control(inControl)
    , allMovement(inAllMovement)
    , context(inContext)
{
    // A context is needed only outside compositing, where Redraw draws directly instead of
    // invalidating.
    PX_CHECK_AS(compositing || context != nullptr, "inContext != NULL");
}

// Keeps the button's look in step with the mouse: pressed while inside, active while outside. Only
// a release ends the loop.
bool ButtonObj::Tracker::Continue(Point& ioWhere, MouseTrackingResult inTrackingResult)
{
    PX_REQUIRE_AS(button != nullptr, "button != NULL", nullptr, false);
    // Plain drags are turned into entries and exits by comparing with the last known side. A drag
    // from inside to outside becomes an exit; one that stays on the same side falls through to the
    // default case and redraws nothing.
    if (inTrackingResult == kMouseTrackingMouseDragged) {
        const bool inside = PtInRect(ioWhere, &button->buttonRect);
        if (inside != mouseInButtonRect)
            inTrackingResult = inside ? kMouseTrackingMouseEntered : kMouseTrackingMouseExited;
    }
    ThemeDrawState& state = button->data._ThemeButtonDrawInfo().state;
    switch (inTrackingResult) {
    case kMouseTrackingMouseUp: return false;
    case kMouseTrackingMouseDown:
    case kMouseTrackingMouseEntered:
        PX_CHECK_AS(state == kThemeStateActive, "state == kThemeStateActive");
        mouseInButtonRect = true;
        state = kThemeStatePressed;
        break;
    case kMouseTrackingMouseExited:
        PX_CHECK_AS(state == kThemeStatePressed, "state == kThemeStatePressed");
        mouseInButtonRect = false;
        state = kThemeStateActive;
        break;
    default: return true;
    }
    Redraw(state);
    return true;
}

// Expects the new state to be stored already. Compositing only marks the area for a later draw;
// otherwise the button is drawn at once and the context synchronized, so the change shows while
// the loop still holds control.
void ButtonObj::Tracker::Redraw(ThemeDrawState inState)
{
    if (compositing) {
        InvalidateInControl(control, button->buttonRect);
        button->NewState(inState);
        return;
    }
    PX_REQUIRE_AS(context != nullptr, "context != NULL", nullptr);
    button->Draw(inState, *context);
    DwContextSynchronize(context->dwsContext());
}

// Check boxes and popup menus

CheckboxButton::CheckboxButton(const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo)
    : ButtonObj(inRect, inAlignment, inExtraInfo, kThemeCheckBox)
{
}

// An option value of 1 selects the popup drawn as arrows and text; any other value gives the
// theme's popup button.
PopupMenuButton::PopupMenuButton(
    const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt8 inOptions)
    : ButtonObj(inRect, inAlignment, inExtraInfo,
        inOptions == kButtonlessPopupOption ? kHackSleekPopupButton : ThemeButtonKind(kThemePopupButton))
    , fontStyle(nullptr, true)
{
}

bool PopupMenuButton::AcceptDataIfNewerThanCache(const Rect& inRect, const FontCache::FontStyle& inFont,
    const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    if (inFont != fontStyle) {
        fontStyle = inFont;
        MarkCachedDataValidAsOfCurrentTime();
    }
    // The alignment is not a parameter of its own here; it comes from the justification of the
    // font.
    return AcceptDataIfNewerThanCache(inRect, inFont.Just(), inExtraInfo, inTimeStamp);
}

// Draws the text of the chosen menu item, and nothing at all when there is no menu or the item's
// text cannot be had.
void PopupMenuButton::LabelProc(const Rect* inBounds, const PxThemeButtonDrawInfo*, HiliteMode inHiliteMode, bool,
    const TDeviceRenderer::Context& inContext)
{
    KyStringRef text = nullptr;
    if (data._MenuRef() == nullptr || CopyMenuItemTextAsKyString(data._MenuRef(), data._MenuItemIndex(), &text) != noErr
        || text == nullptr)
        return;
    const SaveFontStateAsNeeded font(fontStyle);
    // Later tests override earlier ones: white is used for arrow-style popups on an alternate
    // fill, but a disabled state replaces it with the inactive colour.
    ThemeTextColor color = kThemeTextColorListView;
    if (buttonKind == kHackSleekPopupButton && inHiliteMode == kAlternateFill)
        color = kThemeTextColorWhite;
    if (IsDisabledState(fontStyle.State()))
        color = kThemeTextColorPlacardInactive;
    PX_VERIFY(_SetThemeTextColorWithContext(color, kBrowserDrawingDepth, true, inContext.dwsContext()));
    PxThemeTextInfo info {};
    info.state = fontStyle.State();
    info.fontID = fontStyle.ThemeFont();
    info.horizontalFlushness = kPxThemeTextHorizontalFlushLeft;
    info.verticalFlushness = kPxThemeTextVerticalFlushCenter;
    info.options = kPxThemeTextBoxOptionAlwaysAntialias;
    // The text stays on one line; an item too long for the button loses its middle and keeps both
    // ends.
    info.truncationPosition = kPxThemeTextTruncationMiddle;
    info.truncationMaxLines = 1;
    PxRect bounds;
    PX_VERIFY(PxThemeDrawTextBox(
        text, PxRectFromSkRect(inBounds, &bounds), &info, inContext.dwsContext(), kPxThemeOrientationNormal));
    // The text was copied above and is owned here, so any return added between the two must
    // release it as well.
    KyRelease(text);
}

// Runs the menu at the button and returns true only if the item changed. Choosing the current item
// again, or dismissing the menu, gives false.
bool PopupMenuButton::Track(Point inWhere, ControlRef inControl)
{
    PX_CHECK_AS(Prepped(), "prepped");
    ThemeDrawState& state = ButtonObj::data._ThemeButtonDrawInfo().state;
    if (!PtInRect(inWhere, &buttonRect) || state != kThemeStateActive || data._MenuRef() == nullptr)
        return false;
    const Rect anchorRect = buttonKind == kHackSleekPopupButton ? GetLabelBounds() : buttonRect;
    // Point lists its vertical member first, hence top before left.
    Point anchor { anchorRect.top, anchorRect.left };
    ControlViewToGlobalPoint(inControl, &anchor);
    if (buttonKind == kHackSleekPopupButton) {
        MenuAttributes attributes = 0;
        PX_VERIFY(GetMenuAttributes(data._MenuRef(), &attributes));
        const bool excludesMarks = (attributes & kMenuAttrExcludesMarkColumn) != 0;
        // Moves the menu left so that its item text lines up with the label. With a leading margin
        // of 5 and a mark column of 16, a global left of 300 becomes 279. Menus without a mark
        // column use the other, excluded width.
        anchor.h = static_cast<SInt16>(anchor.h - ThemeMetricValue(kThemeMetricMenuTextLeadingEdgeMargin)
            - ThemeMetricValue(
                excludesMarks ? kThemeMetricMenuExcludedMarkColumnWidth : kThemeMetricMenuMarkColumnWidth));
    }
    const MenuItemIndex before = data._MenuItemIndex();
    const SInt32 chosen = PopUpMenuSelect(data._MenuRef(), anchor.v, anchor.h, static_cast<SInt16>(before));
    // PopUpMenuSelect returns the menu ID in the high half and the item in the low half, or 0 when
    // nothing was chosen, in which case the old item is kept.
    if (chosen != 0)
        data._MenuItemIndex(static_cast<MenuItemIndex>(LowHalf(static_cast<UInt32>(chosen))));
    state = kThemeStateActive;
    return data._MenuItemIndex() != before;
}

// Returns the arrows for the highlight mode, loading each colour on first use, along with their
// size.
DwImageRef GetSleekPopupArrowsImage(HiliteMode inHiliteMode, float* outHeight, float* outWidth)
{
    struct Arrows {
        DwImageRef black = nullptr;
        DwImageRef white = nullptr;
        float height = 0;
        float width = 0;
    };
    // Created once and never deleted, so the images stay available until the process ends.
    static auto* const arrows = new Arrows;
    const bool white = inHiliteMode == kAlternateFill;
    // A reference, so the image loaded below is stored in the cache. A failed load leaves it null
    // and is tried again on the next call.
    DwImageRef& image = white ? arrows->white : arrows->black;
    if (image == nullptr) {
        image = PlexkitGetFrameworkImage(white ? KYSTR("popupArrows_white") : KYSTR("popupArrows_black"), KYSTR("png"));
        if (image != nullptr) {
            arrows->height = static_cast<float>(DwImageGetHeight(image));
            arrows->width = static_cast<float>(DwImageGetWidth(image));
        }
    }
    // One size serves both colours, recorded whenever either image loads; it is 0 by 0 until one
    // has.
    if (outHeight != nullptr)
        *outHeight = arrows->height;
    if (outWidth != nullptr)
        *outWidth = arrows->width;
    return image;
}
