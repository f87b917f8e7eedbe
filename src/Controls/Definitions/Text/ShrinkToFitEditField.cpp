// The shrink-to-fit edit field: creation with its display window and their shared window group, the geometry that
// makes the window fit the text, drawing, the data tags, the display window's events and disposal.

#include "Controls/Definitions/Text/ShrinkToFitEditField.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/Ports/DeviceLooper.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Displays.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/RunaFonts.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/AccessibilityEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/ThemeTextPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Shows a control's editable text in a display window of its own, which lies over the parent
// window and is resized as the text changes. CreateField makes that window and joins it to a
// group, then hands both in a collection to ShrinkToFitEditFieldCDEF, whose initialise message
// builds the private record and the text object. Later messages and events look the record up
// again from the control, so the record is the state that drawing, geometry and data access share.
// A change of text or style runs through AdjustAndNotify, which measures the lines, moves the
// window and reports a new control region. Until creation succeeds CreationUndo owns what was
// made; afterwards HandleDispose takes it down.
constexpr OSType kTextItem = 'text';
constexpr OSType kStyleItem = 'styl';
// The window and group items carry bare references. JoinCommonGroup and CreateField write them and
// ReadCreationItems reads them back under the same tags, so the type stored under a tag has to
// stay the type read from it.
constexpr OSType kDisplayWindowItem = 'dspw';
constexpr OSType kOriginalGroupItem = 'orwg';
constexpr OSType kDisplayGroupItem = 'dspg';

// A private event that CreateField sends to the parent window before it makes a field. Fields
// already in that window listen for it in ParentWindowEventHandler.
constexpr OSType kFieldEventClass = 'stf ';
constexpr UInt32 kNewFieldEventKind = 1;

constexpr UInt32 kShrinkToFitFeatures = kControlSupportsFocus | kControlWantsActivate | kControlHandlesTracking
    | kControlSupportsDataAccess | 0x100 | kControlSupportsCalcBestRect | 0x800000;
constexpr WindowAttributes kDisplayWindowAttributes = kWindowNoShadowAttribute;
// FindOrMakeCommonGroup uses these attributes both to search for a group and to make one, so the
// two stay in step. MoveDisplayWindow takes the move-together attribute off for the length of one
// move.
constexpr WindowGroupAttributes kCommonGroupAttributes = kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether
    | kWindowGroupAttrSharedActivation | kWindowGroupAttrHideOnCollapse;
const KyStringRef kCommonGroupName = KYSTR("orvel.plexa.windowgroup.common");
constexpr DwWindowLevelKey kDesktopFieldLevelKey = 18;
constexpr RUVFrameOptions kTextFrameOptions = 0x80169840;
constexpr ThemeFontID kFallbackThemeFont = 200;
constexpr RUVControlTag kDrawingContextControl = kRUVLayoutDrawingContextTag;
// Passed to the creation and to the release of a port context alike; change it for both or for
// neither.
constexpr UInt32 kDrawingContextOptions = 1;
constexpr UInt32 kNoSubstitutionAttribute = 276;
// Tested against the attributes of a bounds-changed event: a plain move of the view lacks this bit
// and causes no new layout.
constexpr UInt32 kSizeChangedAttribute = 0x4;
// One half in 16.16 fixed point, added before the shift in WholePixels so that it rounds instead
// of cutting off.
constexpr Fixed kHalfPixel = 0x8000;
constexpr SInt16 kFocusRingRoom = 4;
// Equals the outset that CalcControlRect uses with the focus, so insetting the focused control
// rectangle by it gives a ring rectangle of the text rectangle's size. SyncTEBounds also shifts
// the text by it.
constexpr SInt16 kFocusRingInset = 3;
constexpr size_t kMaxCreationText = 255;

constexpr ThemeBrush kSelectedBackgroundBrush = 24;
constexpr ThemeTextColor kSelectedTextColor = 44;
constexpr ThemeBrush kPlainBackgroundBrush = 11;
constexpr ThemeTextColor kPlainTextColor = 21;

constexpr ControlKind kShrinkToFitKind { kControlKindSignatureOrvel, kControlKindShrinkToFitEditText };

/// The font fallbacks that every field shares, made on first use.
RunaFontFallbacks sFontFallbacks = nullptr;

SInt16 Width(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.right - inRect.left);
}

SInt16 Height(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.bottom - inRect.top);
}

// Rounds to the nearest pixel, halves upward: 0x00028000 (2.5) becomes 0x00030000 and gives 3,
// while 0x00027FFF gives 2.
SInt32 WholePixels(Fixed inValue)
{
    return (inValue + kHalfPixel) >> 16;
}

Rect LocalBounds(ControlRef inControl)
{
    Rect bounds {};
    GetControlBounds(inControl, &bounds);
    return bounds;
}

/// The view's bounds moved so that their top left is (0, 1), where the display window shows them.
Rect BoundsInDisplayWindow(ControlRef inControl)
{
    // For bounds with left 100, top 40, right 300 and bottom 60 the offsets are -100 and -39,
    // which gives left 0, top 1, right 200 and bottom 21. The size is unchanged.
    Rect rect = LocalBounds(inControl);
    OffsetRect(&rect, static_cast<SInt16>(-rect.left), static_cast<SInt16>(1 - rect.top));
    return rect;
}

/// The view's bounds on the screen.
Rect GlobalBounds(ControlRef inControl)
{
    const WindowRef window = GetControlOwner(inControl);
    Rect rect = LocalBounds(inControl);
    if (_IsControlCompositingEnabled(inControl)) {
        // The frame starts at (0, 0) because it is given in the view's own coordinates. It is
        // converted to the window's coordinates first and to the screen's after that.
        PxRect frame { { 0, 0 }, { static_cast<float>(Width(rect)), static_cast<float>(Height(rect)) } };
        PxViewConvertRect(&frame, inControl, nullptr);
        rect = ToSkRect(frame);
        PlexkitWindowToGlobalRect(window, &rect);
        return rect;
    }
    // LocalToGlobal works on the current port, so the owner's port has to be set while the two
    // corners are converted. The earlier port comes back when this object goes out of scope.
    const SavedPort port(GetWindowPort(window));
    // A Point holds the vertical coordinate first, hence top before left here and v before h in
    // the result.
    Point topLeft { rect.top, rect.left };
    Point bottomRight { rect.bottom, rect.right };
    LocalToGlobal(&topLeft);
    LocalToGlobal(&bottomRight);
    return Rect { topLeft.v, topLeft.h, bottomRight.v, bottomRight.h };
}

}

// Reads the record's handle from the control on each call instead of keeping it. The data member
// is null before initialisation and again after FreeRecord, so callers that can run at such times
// test it before they use Data().
ShrinkToFitEditFieldGlobals ShrinkToFitGlobalsOf(
    ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    ShrinkToFitEditFieldGlobals globals;
    globals.control = inControl;
    globals.message = inMessage;
    globals.param = inParam;
    globals.data = reinterpret_cast<ShrinkToFitEditFieldPrivateData>(GetControlDataHandle(inControl));
    return globals;
}

GrafPtr DisplayPort(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    return GetWindowPort(inGlobals.Data().displayWindow);
}

// Hiding and showing nest through invisibilityCount, and the text object is told only at the
// outermost pair. For hide, hide, show, show the count runs 1, 2, 1, 0, and the control is set at
// the first and the last step. Each hide needs its own show, on early returns too.
void SetTextVisibility(const ShrinkToFitEditFieldGlobals& inGlobals, bool inVisible)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    if (inVisible) {
        // A show without an earlier hide is refused, which keeps the count from dropping below
        // zero and a later hide from being lost.
        if (!PX_CHECK(data.invisibilityCount > 0))
            return;
        if (--data.invisibilityCount > 0)
            return;
    } else if (data.invisibilityCount++ > 0) {
        return;
    }
    const RUVControlTag tag = kRUVVisibilityTag;
    RUVControlData value {};
    value.uValue = inVisible ? 1 : 0;
    PX_VERIFY(RUVSetRUVObjectControls(data.textObject, false, 1, &tag, &value));
}

namespace {

/// ruvDestRect grown by 1, and by 2 more for the focus ring; in display-window coordinates.
Rect CalcControlRect(const ShrinkToFitEditFieldGlobals& inGlobals, const Rect& inTextRect)
{
    Rect rect = inTextRect;
    const SInt16 outset = inGlobals.FocusedAndActive() ? 3 : 1;
    InsetRect(&rect, static_cast<SInt16>(-outset), static_cast<SInt16>(-outset));
    return rect;
}

Rect MovedToOrigin(Rect inRect, SInt16 inLeft, SInt16 inTop)
{
    OffsetRect(&inRect, static_cast<SInt16>(inLeft - inRect.left), static_cast<SInt16>(inTop - inRect.top));
    return inRect;
}

/// The control rectangle in the parent window's coordinates, where hit tests and regions are asked for.
Rect ControlRectInParent(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    Rect rect = CalcControlRect(inGlobals, inGlobals.Data().ruvDestRect);
    Rect content {};
    GetWindowBounds(inGlobals.Data().displayWindow, kWindowContentRgn, &content);
    const Rect global = GlobalBounds(inGlobals.control);
    const Rect local = LocalBounds(inGlobals.control);
    // Adding the content origin takes the rectangle from the display window to the screen;
    // subtracting the view's screen origin and adding its local one takes it on to the parent.
    // With content.left 574, global.left 500 and local.left 100, a left edge of 0 becomes 174.
    OffsetRect(&rect, static_cast<SInt16>(content.left - global.left + local.left),
        static_cast<SInt16>(content.top - global.top + local.top));
    return rect;
}

struct TextExtent {
    // The starting width is a floor: text without lines, or with lines narrower than two pixels,
    // still measures 2 wide and leaves the field a strip to show.
    SInt32 width = 2;
    SInt32 height = 0;
};

/// The widest line and the height of all lines, in whole pixels.
std::optional<TextExtent> MeasureLines(RUVObject inText)
{
    ItemCount lines = 0;
    if (RUVGetLineCount(inText, &lines) != noErr)
        return std::nullopt;
    TextExtent extent;
    // A line whose metrics cannot be read is passed over and the rest still count. CalcBestRect
    // differs here, as it gives up at the first such line.
    for (ItemCount line = 0; line < lines; ++line) {
        Fixed width = 0;
        Fixed height = 0;
        if (RUVGetLineMetrics(inText, static_cast<UInt32>(line), &width, &height) != noErr)
            continue;
        extent.width = std::max(extent.width, WholePixels(width));
        // Each height is rounded before it is added, so two lines of 14.5 pixels make 30 and not
        // 29. CalcBestRect adds in the same way.
        extent.height += WholePixels(height);
    }
    return extent;
}

/// The new text rectangle for the text's extent, never past the largest one.
Rect FitTextRect(const ShrinkToFitEditFieldGlobals& inGlobals, const Rect& inView, const TextExtent& inExtent)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    const Rect& most = data.maxTextRect;
    // The top comes from the largest rectangle and the sides from the current view. The cases
    // below then replace the sides according to the justification; an unknown one is reported and
    // keeps the view's sides.
    Rect fit { most.top, inView.left, static_cast<SInt16>(most.top + inExtent.height), inView.right };
    switch (data.ruvJust) {
    case kRUVFlushLeft: fit.right = static_cast<SInt16>(inView.left + inExtent.width + 1); break;
    case kRUVCenter:
        // The text is centred in the largest rectangle. With that running from 3 to 203 and text
        // 50 wide, the left edge is 3 + 150 / 2 = 78 and the right edge 78 + 50 + 2 = 130.
        fit.left = static_cast<SInt16>(most.left + (Width(most) - inExtent.width) / 2);
        fit.right = static_cast<SInt16>(fit.left + inExtent.width + 2);
        break;
    case kRUVFlushRight:
        // As wide as a flush-left frame, against the right edge.
        fit.right = most.right;
        fit.left = static_cast<SInt16>(most.right - inExtent.width - 1);
        break;
    default: PX_CHECK_MESSAGE(false, "known justification", "Unknown justification!"); break;
    }
    // Text that needs more lines than the field has room for is cut at the largest rectangle's
    // bottom, so the window stops growing there.
    fit.bottom = std::min(fit.bottom, most.bottom);
    fit.right = std::min(fit.right, most.right);
    return fit;
}

/// A port's drawing context is clipped to the port as it was when it was made: after the display window changed its
/// size the text object gets a new one, else it would draw only where the old window reached.
void RenewDrawingContext(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    DwContextRef context = nullptr;
    // If no new context can be made, the text object keeps the one it has, and the record still
    // matches it.
    if (_PxThemeCreatePortContext(DisplayPort(inGlobals), kDrawingContextOptions, &context) != noErr)
        return;
    const RUVControlTag tag = kDrawingContextControl;
    RUVControlData value {};
    value.pointerValue = context;
    PX_VERIFY(RUVSetRUVObjectControls(data.textObject, false, 1, &tag, &value));
    // The old context is released only after the text object has been given the new one; the other
    // way round the text object would for a moment hold a released context.
    if (data.context != nullptr)
        _PxThemeReleasePortContext(data.context, kDrawingContextOptions);
    data.context = context;
}

/// Moves the display window without its group following, which would move the parent window too.
void MoveDisplayWindow(const ShrinkToFitEditFieldGlobals& inGlobals, const Rect& inContent)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    Rect old {};
    GetWindowBounds(data.displayWindow, kWindowContentRgn, &old);
    const WindowGroupRef group = data.displayWindowGroup;
    const bool movesTogether = group != nullptr && TestWindowGroupAttributes(group, kWindowGroupAttrMoveTogether);
    // The third argument clears attributes and the second sets them. The attribute is put back
    // below only if it was there before, so a group that never moved together is left as it was.
    if (movesTogether)
        PX_VERIFY(ChangeWindowGroupAttributes(group, 0, kWindowGroupAttrMoveTogether));
    PX_VERIFY(SetWindowBounds(data.displayWindow, kWindowContentRgn, &inContent));
    if (movesTogether)
        PX_VERIFY(ChangeWindowGroupAttributes(group, kWindowGroupAttrMoveTogether, 0));
    // A move without a change of size leaves the port as large as before, so the drawing context
    // can stay.
    if (Width(old) != Width(inContent) || Height(old) != Height(inContent))
        RenewDrawingContext(inGlobals);
}

/// Where the display window goes for a text rectangle; its extra left offset comes out in ioOffset.
Rect DisplayWindowBounds(const ShrinkToFitEditFieldGlobals& inGlobals, const Rect& inText, SInt16& ioOffset)
{
    const Rect global = GlobalBounds(inGlobals.control);
    // The two extra pixels are the one-pixel margin that CalcControlRect puts on each side of the
    // text when the field has no focus.
    Rect window { global.top, global.left, static_cast<SInt16>(global.top + Height(inText) + 2),
        static_cast<SInt16>(global.left + Width(inText) + 2) };
    // Each justification keeps its own edge of the view in place. For centring, a view from 500 to
    // 700 with text 50 wide starts as 500 to 552, moves by (700 - 552) / 2 = 74 and ends as 574 to
    // 626. Centring also sets ioOffset to 0, where the other cases leave the caller's value.
    switch (inGlobals.Data().ruvJust) {
    case kRUVFlushRight: OffsetRect(&window, static_cast<SInt16>(global.right - window.right), 0); break;
    case kRUVFlushLeft: window.right = static_cast<SInt16>(window.right + 1); break;
    case kRUVCenter:
        OffsetRect(&window, static_cast<SInt16>((global.right - window.right) / 2), 0);
        ioOffset = 0;
        break;
    default: break;
    }
    // With the focus the margin is 3 on each side instead of 1, so the window needs 6 pixels
    // beyond the text instead of 2. The 4 are added after the alignment, so they extend the right
    // and bottom edges and leave the left and top where they were.
    if (inGlobals.FocusedAndActive()) {
        window.right = static_cast<SInt16>(window.right + kFocusRingRoom);
        window.bottom = static_cast<SInt16>(window.bottom + kFocusRingRoom);
    }
    return window;
}

void SetJustification(RUVObject inText, SInt16 inJust)
{
    const RUVControlTag tag = kRUVJustificationTag;
    RUVControlData value {};
    value.sValue = inJust;
    PX_VERIFY(RUVSetRUVObjectControls(inText, false, 1, &tag, &value));
}

void SetFrame(const ShrinkToFitEditFieldPrivateDataRec& inData, const Rect& inRect)
{
    RUVSetFrameBounds(inData.textObject, inRect.top, inRect.left, inRect.bottom, inRect.right, inData.textFrame);
}

}

// Refits the text rectangle and the display window to the text, and returns true only when it has
// moved them. Callers use that answer to decide whether the control's region must be reported as
// changed.
bool AdjustRectanglesAfterTextChange(const ShrinkToFitEditFieldGlobals& inGlobals, bool inForceAdjustment)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // Hidden so that nothing is drawn while the frame is at its temporary size. Each return below
    // shows the text again, which a new return path must do as well.
    SetTextVisibility(inGlobals, false);
    Rect view {};
    RUVGetViewRect(data.textObject, &view);
    const Rect& most = data.maxTextRect;
    // The lines are measured in a frame as large as the field may get. Measured in the present,
    // shrunken frame, text that has grown would wrap at the old width and the field could not
    // widen.
    SetFrame(data,
        Rect { view.top, view.left, static_cast<SInt16>(view.top + Height(most)),
            static_cast<SInt16>(view.left + Width(most)) });
    const std::optional<TextExtent> extent = MeasureLines(data.textObject);
    if (!extent) {
        PX_REPORT("err == noErr", "AdjustRectanglesAfterTextChange_cleanup", noErr);
        SetTextVisibility(inGlobals, true);
        return false;
    }
    Rect fit = FitTextRect(inGlobals, view, *extent);
    bool force = inForceAdjustment;
    if (data.ruvJust == kRUVCenter)
        force = !EqualRect(&fit, &data.ruvDestRect);
    if (EqualRect(&fit, &view) && !force) {
        SetTextVisibility(inGlobals, true);
        return false;
    }
    // The extra left offset starts at 1, and DisplayWindowBounds turns it into 0 for centred text.
    SInt16 offset = 1;
    // The window is moved first, as a change of size also gives the text object a new drawing
    // context for the steps below.
    MoveDisplayWindow(inGlobals, DisplayWindowBounds(inGlobals, fit, offset));
    // Worked out from ruvDestRect before that is overwritten, so that the area the text covered
    // until now is marked for drawing.
    const Rect old = MovedToOrigin(CalcControlRect(inGlobals, data.ruvDestRect), 0, 1);
    InvalWindowRect(data.displayWindow, &old);
    RUVResizeFrame(data.textObject, static_cast<UInt32>(Width(fit)), static_cast<UInt32>(Height(fit)), data.textFrame);
    // Kept for DrawClippedToField, which adds this rectangle to its clip so that the text's former
    // place is painted over too.
    data.lastRuvDestRect = data.ruvDestRect;
    // From the screen-side fit to a left edge inside the window: a flush-left field gets 1 + 1 = 2
    // without the focus and 1 + 3 = 4 with it, a centred one 0 + 1 = 1 or 0 + 3 = 3.
    const SInt16 left = static_cast<SInt16>(offset + (inGlobals.FocusedAndActive() ? 3 : 1));
    OffsetRect(&fit, static_cast<SInt16>(left - fit.left), 0);
    data.ruvDestRect = fit;
    SetJustification(data.textObject, data.ruvJust);
    SetFrame(data, fit);
    SetTextVisibility(inGlobals, true);
    return true;
}

// The control's region is computed from ruvDestRect, so it is reported as changed when the
// rectangles were adjusted and not otherwise. Call this after anything that alters the text or its
// style.
void AdjustAndNotify(const ShrinkToFitEditFieldGlobals& inGlobals, bool inForceAdjustment)
{
    if (AdjustRectanglesAfterTextChange(inGlobals, inForceAdjustment))
        SendControlStructureRegionChanged(inGlobals.control);
}

// Drawing.

namespace {

void PrepareColors(const ShrinkToFitEditFieldGlobals& inGlobals, const DeviceLooper::Pass& inPass)
{
    // While editing, the normal colours apply; the selected look is for a field that is
    // highlighted without having the focus.
    if (inGlobals.Focused()) {
        NormalizeColorAndPen();
        return;
    }
    const bool selected = GetControlHilite(inGlobals.control) == kShrinkToFitSelectedHilite;
    SetThemeBackground(selected ? kSelectedBackgroundBrush : kPlainBackgroundBrush, inPass.depth, inPass.IsColor());
    SetThemeTextColor(selected ? kSelectedTextColor : kPlainTextColor, inPass.depth, inPass.IsColor());
}

void MyDrawingProc(const ShrinkToFitEditFieldGlobals& inGlobals, const DeviceLooper::Pass& inPass)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    const Rect area = MovedToOrigin(CalcControlRect(inGlobals, data.ruvDestRect), 0, 0);
    {
        // The block ends before the text is drawn, so the saved colours and pen are back and the
        // theme context is gone by then.
        const StSaveColorPenState saved;
        SetUpControlBackground(inGlobals.control, inPass.depth, inPass.IsColor());
        PrepareColors(inGlobals, inPass);
        PortContext context;
        // Without a context the white ground and the focus ring are left out, but the text below
        // is still drawn.
        if (_PxThemeCreateContext(context.Out()) != noErr) {
            PX_REPORT("err == noErr", "CantCreateContext", noErr);
        } else {
            DwContextSetRGBFillColor(context.Get(), 1, 1, 1, 1);
            DwContextFillRect(context.Get(), ToPxRect(area));
            if (inGlobals.FocusedAndActive()) {
                // With the focus, area is the text rectangle grown by 3 on each side. The inset
                // takes that off again and leaves the 3 pixels around it for the ring.
                Rect ring = area;
                InsetRect(&ring, kFocusRingInset, kFocusRingInset);
                const PxRect ringRect = ToPxRect(ring);
                PX_VERIFY(PxThemeDrawFocusRect(&ringRect, true, context.Get(), kPxThemeOrientationNormal));
            }
        }
    }
    RUVDrawInRectangle(data.textObject, &data.ruvDestRect);
}

}

// Draws into the display window's port, not the control's own. An invisible control or one without
// a record draws nothing.
void HandleDraw(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    GrafPtr port = nullptr;
    Rect bounds {};
    if (inGlobals.data == nullptr || !ControlIsVisible(inGlobals.control, &port, &bounds))
        return;
    const SavedPort saved(DisplayPort(inGlobals));
    // Starts as an empty region; DrawClippedToField stores the port's clip in it and sets it back
    // from there.
    const OwnedRegion savedClip;
    DrawClippedToField(inGlobals, savedClip);
}

void DrawClippedToField(const ShrinkToFitEditFieldGlobals& inGlobals, RgnHandle ioSavedClip)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // Without a region to keep it in, the clip is left as the drawing sets it.
    if (PX_CHECK_AS(ioSavedClip != nullptr, "savedClip != NULL"))
        GetClip(ioSavedClip);
    // The clip covers both the text's previous rectangle and the present control rectangle. With
    // the present one alone, a field that had just shrunk would leave remains of its old text.
    const OwnedRegion clip(data.lastRuvDestRect);
    const OwnedRegion control(MovedToOrigin(CalcControlRect(inGlobals, data.ruvDestRect), 0, 0));
    UnionRgn(clip, control, clip);
    SetClip(clip);
    // The looper calls this for its passes and supplies the depth and colour that choose the theme
    // brushes, so the drawing must not carry state from one pass to the next.
    const auto draw = [&](const DeviceLooper::Pass& inPass) { MyDrawingProc(inGlobals, inPass); };
    DeviceLooper::Draw(clip.Get(), draw);
    if (ioSavedClip != nullptr)
        SetClip(ioSavedClip);
}

// Best size, data tags.

namespace {

// Measures the text as it is laid out now. The size record is written only once all metrics are
// known, so after a failure the caller finds its values unchanged.
void CalcBestRect(const ShrinkToFitEditFieldGlobals& inGlobals, ControlCalcSizeRec& ioSize)
{
    const RUVObject text = inGlobals.Data().textObject;
    ItemCount lines = 0;
    if (const OSStatus status = RUVGetLineCount(text, &lines); status != noErr) {
        PX_REPORT("err == noErr", "RUVGetLineCountFailed", status);
        return;
    }
    if (lines == 1) {
        Fixed width = 0;
        Fixed height = 0;
        SInt16 ascent = 0;
        if (const OSStatus status = RUVGetAllLineMetrics(text, 0, &width, &height, &ascent, nullptr, nullptr);
            status != noErr) {
            PX_REPORT("err == noErr", "RUVGetAllLineMetricsfailed", status);
            return;
        }
        ioSize.width = static_cast<SInt16>(WholePixels(width) + 2);
        ioSize.height = static_cast<SInt16>(WholePixels(height));
        ioSize.baseLine = static_cast<SInt16>(ascent - ioSize.height);
        return;
    }
    // Taken for several lines and for none. The baseline is then 0, and text without lines gives a
    // width of 2 and a height of 0.
    SInt32 widest = 0;
    SInt32 total = 0;
    for (ItemCount line = 0; line < lines; ++line) {
        Fixed width = 0;
        Fixed height = 0;
        if (const OSStatus status = RUVGetLineMetrics(text, static_cast<UInt32>(line), &width, &height);
            status != noErr) {
            PX_REPORT("err == noErr", "RUVGetLineMetricsFailed", status);
            return;
        }
        widest = std::max(widest, WholePixels(width));
        total += WholePixels(height);
    }
    ioSize.width = static_cast<SInt16>(widest + 2);
    ioSize.height = static_cast<SInt16>(total);
    ioSize.baseLine = 0;
}

/// Replaces the whole text, with the port's colour and pen kept.
OSStatus ReplaceText(const ShrinkToFitEditFieldGlobals& inGlobals, RUVDataType inType, const void* inBytes, Size inSize)
{
    const SavedPort port(DisplayPort(inGlobals));
    const StSaveColorPenState saved;
    // The range from 0 to the end offset replaces all text, and a negative size counts as 0, which
    // empties the field. If this fails, the rectangles are not touched.
    PX_TRY(RUVSetData(inGlobals.Data().textObject, inType, inBytes, static_cast<ByteCount>(std::max<Size>(inSize, 0)),
               0, kRUVEndOffset),
        "RUVSetData_Failed");
    AdjustAndNotify(inGlobals, false);
    return noErr;
}

OSStatus SetTextFromString(const ShrinkToFitEditFieldGlobals& inGlobals, KyStringRef inText)
{
    // A null string counts as an empty one and clears the text.
    const KyIndex length = inText != nullptr ? KyStringGetLength(inText) : 0;
    std::vector<UniChar> characters(static_cast<size_t>(length));
    if (length > 0)
        KyStringGetCharacters(inText, KyRangeMake(0, length), characters.data());
    // The size is in bytes, not characters: five characters pass as 10.
    return ReplaceText(inGlobals, 'utxt', characters.data(), length * Size { sizeof(UniChar) });
}

// Copies no more than the caller's buffer holds but answers with the full length. With a buffer of
// 10 and text of 25 bytes, 10 are copied and size becomes 25, so the caller can tell that it needs
// more room. A null buffer just asks for the length.
OSStatus GetEncodedText(const ShrinkToFitEditFieldGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    Handle bytes = nullptr;
    if (const OSStatus status = RUVGetDataEncoded(inGlobals.Data().textObject, 0, kRUVEndOffset, &bytes, 'TEXT');
        status != noErr) {
        PX_REPORT("err == noErr", "RUVGetDataEncoded_Failed", status);
        ioAccess.size = 0;
        return status;
    }
    const ScopeExit dispose([bytes] { DisposeHandle(bytes); });
    const Size length = GetHandleSize(bytes);
    if (ioAccess.dataPtr != nullptr)
        std::memcpy(ioAccess.dataPtr, *bytes, static_cast<size_t>(std::clamp<Size>(ioAccess.size, 0, length)));
    ioAccess.size = length;
    return noErr;
}

KyStringRef CopyText(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    Handle units = nullptr;
    PX_REQUIRE_AS(RUVGetData(inGlobals.Data().textObject, 0, kRUVEndOffset, &units) == noErr, "err == noErr",
        "RUVGetData_Failed", KyStringRef {});
    const ScopeExit dispose([units] { DisposeHandle(units); });
    // The handle holds two-byte units, so its size in bytes is halved to get the character count.
    const auto count = static_cast<KyIndex>(GetHandleSize(units) / Size { sizeof(UniChar) });
    return KyStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(*units), count);
}

OSStatus SetSelection(const ShrinkToFitEditFieldGlobals& inGlobals, const ControlDataAccessRec& inAccess)
{
    // The size is checked first, so that a wrong buffer is refused alike whether or not the field has the focus.
    const auto selection = GivenValue<ControlEditTextSelectionRec>(inAccess);
    if (!selection)
        return kDataSizeMismatchErr;
    // Without the focus a well-formed selection is accepted and dropped; it is not kept for the
    // time when the field gets the focus.
    if (!inGlobals.Focused())
        return noErr;
    const SavedPort port(DisplayPort(inGlobals));
    // Negative offsets are raised to 0 before the cast, where they could turn into very large
    // ones: a selection from -1 to 5 becomes 0 to 5.
    const auto offset = [](SInt16 inValue) { return static_cast<RUVOffset>(std::max<SInt16>(inValue, 0)); };
    return RUVSetSelection(inGlobals.Data().textObject, offset(selection->selStart), offset(selection->selEnd));
}

ControlEditTextSelectionRec Selection(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    // A field without the focus answers with an empty selection at 0, whatever the text object may
    // still hold.
    if (!inGlobals.Focused())
        return {};
    RUVOffset start = 0;
    RUVOffset end = 0;
    RUVGetSelection(inGlobals.Data().textObject, &start, &end);
    return { static_cast<SInt16>(start), static_cast<SInt16>(end) };
}

/// A buffer of another size than the value's is refused rather than read past its end or taken in part.
template<typename Value>
OSStatus StoreValue(Value& outStored, const ControlDataAccessRec& inAccess)
{
    const auto value = GivenValue<Value>(inAccess);
    if (!value)
        return kDataSizeMismatchErr;
    outStored = *value;
    return noErr;
}

OSStatus HandleSetData(const ShrinkToFitEditFieldGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    switch (ioAccess.tag) {
    case kControlEditTextTextTag:
    case kControlEditTextFixedTextTag:
        // A size without a buffer is refused, but a null buffer with size 0 passes and empties the
        // field.
        if (ioAccess.size > 0 && ioAccess.dataPtr == nullptr)
            return paramErr;
        return ReplaceText(inGlobals, 'TEXT', ioAccess.dataPtr, ioAccess.size);
    case kControlEditTextKyStringTag: {
        const auto text = GivenValue<KyStringRef>(ioAccess);
        return text ? SetTextFromString(inGlobals, *text) : OSStatus { kDataSizeMismatchErr };
    }
    case kControlFontStyleTag:
        // A new style changes the line metrics, so it is stored, applied to the text and then
        // followed by a new fit, in that order.
        PX_PROPAGATE(StoreValue(data.style, ioAccess));
        ApplyControlFontStyleToTERecord(inGlobals);
        AdjustAndNotify(inGlobals, false);
        return noErr;
    case kControlEditTextSelectionTag: return SetSelection(inGlobals, ioAccess);
    case kControlEditTextKeyScriptBehaviorTag: return SetKeyScriptBehavior(inGlobals, ioAccess);
    case kControlEditTextKeyFilterTag: return StoreValue(data.filter, ioAccess);
    case kControlEditTextValidationProcTag: return StoreValue(data.validationProc, ioAccess);
    case kControlEditTextInlinePreUpdateProcTag: return StoreValue(data.clientPreUpdateProc, ioAccess);
    case kControlEditTextInlinePostUpdateProcTag: return StoreValue(data.clientPostUpdateProc, ioAccess);
    default: return kDataNotSupportedErr;
    }
}

OSStatus HandleGetData(const ShrinkToFitEditFieldGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    const ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    constexpr AnswerRules kSizeKept { false };
    switch (ioAccess.tag) {
    case kControlEditTextTextTag:
    case kControlEditTextFixedTextTag: return GetEncodedText(inGlobals, ioAccess);
    case kControlEditTextKyStringTag:
        // A question about the size is answered without making a string.
        if (ioAccess.dataPtr == nullptr) {
            ioAccess.size = sizeof(KyStringRef);
            return noErr;
        }
        // Checked before CopyText, which creates a string that nobody would take over if the size
        // were then refused.
        if (ioAccess.size != Size { sizeof(KyStringRef) })
            return kDataSizeMismatchErr;
        return AnswerValue(ioAccess, CopyText(inGlobals));
    case kControlFontStyleTag: return AnswerValue(ioAccess, data.style);
    case kControlEditTextSelectionTag: return AnswerValue(ioAccess, Selection(inGlobals));
    case kControlEditTextKeyScriptBehaviorTag: return AnswerValue(ioAccess, data.keyScriptBehavior);
    case kControlEditTextKeyFilterTag: return AnswerValue(ioAccess, data.filter);
    case kControlEditTextValidationProcTag: return AnswerValue(ioAccess, data.validationProc);
    case kControlEditTextInlinePreUpdateProcTag: return AnswerValue(ioAccess, data.clientPreUpdateProc);
    case kControlEditTextInlinePostUpdateProcTag: return AnswerValue(ioAccess, data.clientPostUpdateProc);
    case kControlShrinkToFitDisplayWindowTag: return AnswerValue(ioAccess, data.displayWindow, kSizeKept);
    case kControlKindTag: return AnswerValue(ioAccess, kShrinkToFitKind, kSizeKept);
    default: return kDataNotSupportedErr;
    }
}

}

// The display window and its group.

namespace {

bool GroupLiesInside(WindowGroupRef inGroup, WindowGroupRef inOuter)
{
    // The walk starts at the parent, so a group does not count as lying inside itself. It ends
    // with false at a group that has no parent.
    for (WindowGroupRef group = GetWindowGroupParent(inGroup); group != nullptr; group = GetWindowGroupParent(group)) {
        if (group == inOuter)
            return true;
    }
    return false;
}

/// Takes the parent window back out of the shared group, once, and hides the display window.
void HideDisplayWindow(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    // A group still recorded here means that the parent window has not been taken out yet. It is
    // cleared below, so a second call, such as disposal after a newer field has appeared, just
    // hides the window.
    if (data.originalWindowGroup != nullptr) {
        const WindowRef parent = GetControlOwner(inGlobals.control);
        const WindowGroupRef current = parent != nullptr ? GetWindowGroup(parent) : nullptr;
        // Two cases: the parent window sits directly in the shared group and is taken out of it,
        // or it sits in a group nested below. Then that inner group is moved up beside the shared
        // one, with its windows kept together.
        if (current != nullptr && current == data.displayWindowGroup)
            PX_VERIFY(_ReduceWindowGroup(parent));
        else if (current != nullptr && GroupLiesInside(current, data.displayWindowGroup))
            PX_VERIFY(SetWindowGroupParent(current, GetWindowGroupParent(data.displayWindowGroup)));
        data.originalWindowGroup = nullptr;
    }
    if (data.displayWindow != nullptr)
        HideWindow(data.displayWindow);
}

void ShowDisplayWindow(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShowWindow(inGlobals.Data().displayWindow);
}

/// Follows a change of the view's size: the largest text rectangle moves with the new bounds.
void SyncTEBounds(const ShrinkToFitEditFieldGlobals& inGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = inGlobals.Data();
    Rect rect = BoundsInDisplayWindow(inGlobals.control);
    // BoundsInDisplayWindow starts at (0, 1), so the text begins at left 3 and top 4.
    // AdjustAndNotify moves the left edge again to suit the focus and the justification.
    OffsetRect(&rect, kFocusRingInset, kFocusRingInset);
    data.maxTextRect = rect;
    const SavedPort port(DisplayPort(inGlobals));
    const PxRect frame = ToPxRect(rect);
    // The text object's frame has to be set before AdjustAndNotify, which starts from the view
    // rectangle that the text object reports.
    RUVSetPxRectBounds(data.textObject, &frame, nullptr, false);
    data.ruvDestRect = rect;
    AdjustAndNotify(inGlobals, false);
    RUVShowSelection(data.textObject, false);
}

OSStatus STFEventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    if (globals.data == nullptr)
        return eventNotHandledErr;
    if (IsEvent(inEvent, kEventClassControl, kEventControlBoundsChanged)) {
        if ((GetParamOrZero<UInt32>(inEvent, kEventParamAttributes) & kSizeChangedAttribute) != 0)
            SyncTEBounds(globals);
        return noErr;
    }
    if (IsEvent(inEvent, kEventClassControl, kEventControlVisibilityChanged)) {
        if (IsControlVisible(globals.control)) {
            ShowDisplayWindow(globals);
            HandleDraw(globals);
        } else {
            // Hides the window alone and leaves the groups as they are, since the control may
            // become visible again. HideDisplayWindow would also take the parent window out of the
            // shared group.
            HideWindow(globals.Data().displayWindow);
        }
        return noErr;
    }
    return eventNotHandledErr;
}

OSStatus ClickInDisplayWindow(const ShrinkToFitEditFieldGlobals& inGlobals, EventRef inEvent)
{
    Point where {};
    UInt32 modifiers = 0;
    if (ReadParam(inEvent, kEventParamMouseLocation, typeSkPoint, where) != noErr
        || ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers) != noErr) {
        PX_REPORT("err == noErr", "CantGetEventParameter", noErr);
        return eventNotHandledErr;
    }
    {
        // The mouse location arrives in screen coordinates, while the control expects those of its
        // own window. The port is set just for the conversion and is restored before the click is
        // tracked.
        const SavedPort port(GetWindowPort(GetControlOwner(inGlobals.control)));
        GlobalToLocal(&where);
    }
    // The click is passed on as if it had hit the control in its own window, so it reaches the
    // tracking message by the usual way.
    HandleControlClick(inGlobals.control, where, static_cast<UInt16>(modifiers), nullptr);
    return noErr;
}

void NotifyText(const ShrinkToFitEditFieldGlobals& inGlobals, KyStringRef inNotification)
{
    if (inGlobals.Data().textPxObject != nullptr)
        AXNotificationPxObjectNotify(inNotification, inGlobals.Data().textPxObject, 0);
}

OSStatus DisplayWindowEventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    if (globals.data == nullptr)
        return eventNotHandledErr;
    switch (GetEventClass(inEvent)) {
    case kEventClassMouse: return ClickInDisplayWindow(globals, inEvent);
    case kEventClassAccessibility: return AnswerDisplayWindowAccessibility(globals, inEvent);
    case kEventClassWindow:
        switch (GetEventKind(inEvent)) {
        case kEventWindowCursorChange: SetThemeCursor(kThemeIBeamCursor); return noErr;
        case kEventWindowShown: NotifyText(globals, KYSTR("AXCreated")); return noErr;
        case kEventWindowHidden: NotifyText(globals, KYSTR("AXUIElementDestroyed")); return noErr;
        default: return eventNotHandledErr;
        }
    default: return eventNotHandledErr;
    }
}

/// A newer field in the window hides this one's display window; older fields do not see the event.
OSStatus ParentWindowEventHandler(EventHandlerCallRef, EventRef, void* inControl)
{
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(static_cast<ControlRef>(inControl));
    if (globals.data != nullptr)
        HideDisplayWindow(globals);
    return noErr;
}

// Initialisation and disposal.

struct CreationItems {
    std::optional<ControlFontStyleRec> style;
    WindowRef displayWindow = nullptr;
    WindowGroupRef originalGroup = nullptr;
    WindowGroupRef displayGroup = nullptr;
};

CreationItems ReadCreationItems(Collection inCollection)
{
    CreationItems items;
    // An absent item reads as no value or null. HandleInitializeCore refuses only a missing
    // display window; without a style it uses an empty one.
    items.style = READ_CREATION_ITEM(ControlFontStyleRec, inCollection, kStyleItem);
    items.displayWindow = READ_CREATION_ITEM(WindowRef, inCollection, kDisplayWindowItem).value_or(nullptr);
    items.originalGroup = READ_CREATION_ITEM(WindowGroupRef, inCollection, kOriginalGroupItem).value_or(nullptr);
    items.displayGroup = READ_CREATION_ITEM(WindowGroupRef, inCollection, kDisplayGroupItem).value_or(nullptr);
    return items;
}

// Frees the handle and clears it in the control as well, so that later lookups find a null record
// instead of a freed one.
void FreeRecord(ShrinkToFitEditFieldGlobals& ioGlobals)
{
    DisposeHandle(reinterpret_cast<Handle>(ioGlobals.data));
    ioGlobals.data = nullptr;
    SetControlDataHandle(ioGlobals.control, nullptr);
}

void DeleteTextAndFree(ShrinkToFitEditFieldGlobals& ioGlobals)
{
    ShrinkToFitEditFieldPrivateDataRec& data = ioGlobals.Data();
    // The text confirms what an input method is still composing as it goes, and draws that with the context.
    RUVDeleteObject(std::exchange(data.textObject, nullptr));
    if (data.context != nullptr)
        _PxThemeReleasePortContext(std::exchange(data.context, nullptr), kDrawingContextOptions);
    // The record goes last because it holds the pointers to both the text object and the context.
    FreeRecord(ioGlobals);
}

/// The object controls of a new text object: its events, font substitution and fallbacks, the drawing context.
void SetTextObjectControls(ShrinkToFitEditFieldGlobals& ioGlobals, RUVObject inText)
{
    // One place for each tag that may be set below. The fallbacks and the context are optional, so
    // count, not this constant, says how many entries are filled. A further tag needs a larger
    // array.
    constexpr size_t kTagCount = 4;
    RUVControlTag tags[kTagCount] {};
    RUVControlData values[kTagCount] {};
    size_t count = 0;
    const void* keys[] = { KYSTR("TextInput") };
    // Routes the text object's text input events to the control's event target.
    const void* targets[] = { GetControlEventTarget(ioGlobals.control) };
    const auto dictionary =
        Adopted(KyDictionaryCreate(nullptr, keys, targets, std::size(keys), &kKyTypeDictionaryKeyCallBacks, nullptr));
    // A local whose address goes into the values, so it must stay alive until the controls are set
    // at the end of this method.
    RUVTalvinEventInfo events { true, 0, 1, dictionary };
    tags[count] = kRUVTalvinEventHandlersTag;
    values[count++].pointerValue = &events;
    tags[count] = kRUVDoFontSubstitutionTag;
    values[count++].uValue = 1;
    // If this fails, the pointer stays null, the tag is left out, and the next field to be created
    // tries again.
    if (sFontFallbacks == nullptr)
        PX_VERIFY(_CreateThemeRunaFontFallbacks(kFallbackThemeFont, &sFontFallbacks));
    if (sFontFallbacks != nullptr) {
        tags[count] = kRUVFontFallbacksTag;
        values[count++].pointerValue = sFontFallbacks;
    }
    if (_PxThemeCreatePortContext(DisplayPort(ioGlobals), kDrawingContextOptions, &ioGlobals.Data().context) == noErr) {
        tags[count] = kDrawingContextControl;
        values[count++].pointerValue = ioGlobals.Data().context;
    }
    PX_CHECK(count <= kTagCount, "countTags <= kTagCount");
    PX_VERIFY(RUVSetRUVObjectControls(inText, false, static_cast<ItemCount>(count), tags, values));
}

OSStatus MakeTextObject(ShrinkToFitEditFieldGlobals& ioGlobals, const Rect& inRect)
{
    ShrinkToFitEditFieldPrivateDataRec& data = ioGlobals.Data();
    const PxRect frame = ToPxRect(inRect);
    RUVObject text = nullptr;
    // On failure the record is freed here, so the caller just passes the status on and must not
    // touch the record afterwards.
    if (const OSStatus status = RUVCreateObject(&frame, kTextFrameOptions, &text); status != noErr) {
        PX_REPORT("err == noErr", "CantAllocateRUVObject", status);
        FreeRecord(ioGlobals);
        return status;
    }
    if (const OSStatus status =
            RUVAttachObjectToWindow(text, reinterpret_cast<GrafPtr>(ioGlobals.Data().displayWindow), true);
        status != noErr) {
        PX_REPORT("err == noErr", "CantAttachRUVObjectToWindow", status);
        // Deleted through the local variable, because the record does not hold the text object
        // until the attachment has succeeded.
        RUVDeleteObject(text);
        FreeRecord(ioGlobals);
        return status;
    }
    data.textObject = text;
    SetTextObjectControls(ioGlobals, text);
    const UInt8 noSubstitution = 0;
    const RUVRunaAttributeTagData attribute { kNoSubstitutionAttribute, sizeof(noSubstitution), &noSubstitution };
    RUVTypeAttributes typed { kRUVRunaAttributeAttribute, sizeof(attribute), {} };
    typed.data.dataPtr = const_cast<RUVRunaAttributeTagData*>(&attribute);
    PX_VERIFY(RUVSetTypeAttributes(text, 1, &typed, 0, kRUVEndOffset));
    // Set before SetFrame, which passes this frame number on.
    data.textFrame = 0;
    SetFrame(data, inRect);
    // Both rectangles start out equal, so the first drawing has a valid former rectangle to join
    // to its clip.
    data.ruvDestRect = data.lastRuvDestRect = inRect;
    return noErr;
}

OSStatus HandleInitializeCore(ShrinkToFitEditFieldGlobals& ioGlobals, const CreationItems& inItems)
{
    ioGlobals.data = NewPrivateRecord<ShrinkToFitEditFieldPrivateDataRec>(ioGlobals.control);
    PX_REQUIRE_AS(ioGlobals.data != nullptr, "handle != nil", "CantAllocatePrivateData", OSStatus { memFullErr });
    ShrinkToFitEditFieldPrivateDataRec& data = ioGlobals.Data();
    data.displayWindow = inItems.displayWindow;
    data.originalWindowGroup = inItems.originalGroup;
    data.displayWindowGroup = inItems.displayGroup;
    // A system direction of 0 means left to right; other values start the field flush right.
    data.ruvJust = GetSysDirection() == 0 ? kRUVFlushLeft : kRUVFlushRight;
    data.style = inItems.style.value_or(ControlFontStyleRec {});
    data.keyScriptBehavior = kControlKeyScriptBehaviorAllowAnyScript;
    // Tested before DisplayPort, which needs the window. The record is freed, but a window is
    // never disposed of here: until creation has succeeded, CreationUndo does that.
    if (data.displayWindow == nullptr) {
        FreeRecord(ioGlobals);
        return paramErr;
    }
    const SavedPort port(DisplayPort(ioGlobals));
    const NormalPen pen;
    const Rect rect = BoundsInDisplayWindow(ioGlobals.control);
    data.maxTextRect = rect;
    PX_PROPAGATE(MakeTextObject(ioGlobals, rect));
    if (const OSStatus status = InstallTextInputHandler(ioGlobals); status != noErr) {
        PX_REPORT("err == noErr", "CantInstallTextInputHandlers", status);
        DeleteTextAndFree(ioGlobals);
        return status;
    }
    static constexpr EventTypeSpec kFieldEvents[] = { { kEventClassControl, kEventControlBoundsChanged },
        { kEventClassControl, kEventControlVisibilityChanged } };
    PX_VERIFY(InstallEventHandler(GetControlEventTarget(ioGlobals.control), STFEventHandler, std::size(kFieldEvents),
        kFieldEvents, ioGlobals.control, nullptr));
    // The control itself stays hidden from accessibility; the field is announced through
    // textPxObject instead.
    PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(ioGlobals.control), true);
    InstallAccessibilityHandlers(ioGlobals);
    if (IsControlVisible(ioGlobals.control)) {
        ShowDisplayWindow(ioGlobals);
        NotifyText(ioGlobals, KYSTR("AXCreated"));
    }
    return noErr;
}

void HandleDispose(ShrinkToFitEditFieldGlobals& ioGlobals)
{
    if (ioGlobals.data != nullptr) {
        ShrinkToFitEditFieldPrivateDataRec& data = ioGlobals.Data();
        // Stopped first, so that the timer cannot run while the record is being taken apart.
        StopCaretTimer(ioGlobals);
        if (data.invisibilityCount > 0) {
            PX_CHECK(data.invisibilityCount == 1);
            // However deeply the hiding is nested, the count is set to 1 so that a single show
            // brings it to 0 and makes the text visible before it is deleted.
            data.invisibilityCount = 1;
            SetTextVisibility(ioGlobals, true);
        }
        if (data.displayWindow != nullptr && IsWindowVisible(data.displayWindow))
            NotifyText(ioGlobals, KYSTR("AXUIElementDestroyed"));
        // Cleared after the notice above and before the window is hidden below. The window's
        // hidden event then finds no object in NotifyText, and the end of the field is not
        // announced twice.
        data.textPxObject = nullptr;
        if (data.textElement != nullptr)
            KyRelease(std::exchange(data.textElement, nullptr));
        // The references are cleared as the handlers are removed. The parent window can outlive
        // the field, and its handler would otherwise be called with a control that is gone.
        for (EventHandlerRef* handler : { &data.textInputHandlerRef, &data.parentWindowHandler, &data.appHandler }) {
            if (*handler != nullptr)
                RemoveEventHandler(std::exchange(*handler, nullptr));
        }
        // Copied because DeleteTextAndFree frees the record. The window itself is disposed of
        // after that, since the text object is attached to it and may still draw while it is
        // deleted.
        const WindowRef display = data.displayWindow;
        HideDisplayWindow(ioGlobals);
        DeleteTextAndFree(ioGlobals);
        if (display != nullptr) {
            PX_VERIFY(_ReduceWindowGroup(display));
            DisposeWindow(display);
        }
    }
    SetControlDataHandle(ioGlobals.control, nullptr);
}

SInt32 HitTest(const ShrinkToFitEditFieldGlobals& inGlobals, Point inPoint)
{
    // The shrunken rectangle is tested, not the control's full bounds: a click beside short text
    // misses the field.
    const Rect rect = ControlRectInParent(inGlobals);
    return GetControlHilite(inGlobals.control) < kShrinkToFitInactiveHilite && PtInRect(inPoint, &rect)
        ? SInt32 { kShrinkToFitFieldPart }
        : SInt32 { kControlNoPart };
}

void ControlRegion(const ShrinkToFitEditFieldGlobals& inGlobals, RgnHandle ioRegion)
{
    const Rect rect = ControlRectInParent(inGlobals);
    RectRgn(ioRegion, &rect);
}

PxRefCon AnswerWithRecord(ShrinkToFitEditFieldGlobals& ioGlobals, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    switch (inMessage) {
    case kControlMsgDraw: HandleDraw(ioGlobals); return 0;
    case kControlMsgHitTest: return HitTest(ioGlobals, UnpackPoint(static_cast<UInt32>(inParam)));
    case kCalcRegionsMessage:
        // A parameter that is not positive is ignored here instead of being used as a region
        // handle.
        if (inParam > 0)
            ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam));
        return 0;
    case kControlMsgCalcControlRegion: ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam)); return 0;
    case kControlMsgCalcBestRect: CalcBestRect(ioGlobals, *reinterpret_cast<ControlCalcSizeRec*>(inParam)); return 0;
    case kControlMsgHandleTracking: return HandleTracking(ioGlobals, *reinterpret_cast<ControlTrackingRec*>(inParam));
    case kControlMsgFocus: return HandleFocus(ioGlobals, static_cast<ControlFocusPart>(inParam));
    case kControlMsgKeyDown: return HandleKeyDown(ioGlobals, *reinterpret_cast<ControlKeyDownRec*>(inParam));
    // The activation state is in the low byte; the higher bits are masked off.
    case kControlMsgActivate: HandleActivate(ioGlobals, (inParam & 0xFF) != 0); return 0;
    case kControlMsgSetData: return HandleSetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kControlMsgGetData: return HandleGetData(ioGlobals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    default:
        // Edit commands are recognised by their range of message numbers. Anything outside it is
        // answered with 0.
        if (inMessage >= kControlMsgFirstEditCommand && inMessage <= kControlMsgLastEditCommand)
            return HandleEditCommandMessage(ioGlobals, inMessage);
        return 0;
    }
}

}

PxRefCon ShrinkToFitEditFieldCDEF(SInt16, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(inControl, inMessage, inParam);
    switch (inMessage) {
    case kControlMsgInitialize:
        return HandleInitializeCore(globals, ReadCreationItems(reinterpret_cast<Collection>(inParam)));
    case kControlMsgDispose: HandleDispose(globals); return 0;
    case kControlMsgGetFeatures: return PxRefCon { kShrinkToFitFeatures };
    case kControlMsgTestNewMsgSupport: return kControlSupportsNewMessages;
    default: break;
    }
    // Initialisation, disposal and the two questions about abilities are dealt with above and need
    // no record. Without one, data access reports an error and the remaining messages are answered
    // with 0.
    if (globals.data == nullptr)
        return inMessage == kControlMsgSetData || inMessage == kControlMsgGetData ? PxRefCon { memFullErr } : 0;
    return AnswerWithRecord(globals, inMessage, inParam);
}

// Creation.

namespace {

/// What creation made so far, undone unless creation succeeds.
struct CreationUndo {
    // The parent is borrowed and never disposed of. The other members are filled in as the steps
    // succeed, so the destructor undoes just what was reached.
    WindowRef parent = nullptr;
    WindowRef display = nullptr;
    WindowGroupRef madeGroup = nullptr;
    bool parentMarked = false;
    EventHandlerRef parentHandler = nullptr;
    bool done = false;

    CreationUndo() = default;
    CreationUndo(const CreationUndo&) = delete;
    ~CreationUndo()
    {
        if (done)
            return;
        if (parentHandler != nullptr)
            RemoveEventHandler(parentHandler);
        if (display != nullptr)
            DisposeWindow(display);
        // Asked before the parent is taken out of its group, since the answer would be lost
        // afterwards.
        const bool parentInMadeGroup = madeGroup != nullptr && GetWindowGroup(parent) == madeGroup;
        if (parentMarked)
            _ReduceWindowGroup(parent);
        // Released here only if the parent never joined the group that was made; otherwise taking
        // the parent out is the step that deals with the group.
        if (madeGroup != nullptr && !parentInMadeGroup)
            ReleaseWindowGroup(madeGroup);
    }
};

OSStatus AddItem(Collection inCollection, OSType inTag, SInt32 inSize, const void* inData)
{
    PX_TRY(AddCollectionItem(inCollection, inTag, kCreationItemID, inSize, inData), "AddCollectionItemFailed");
    return noErr;
}

template<typename Value>
OSStatus AddValue(Collection inCollection, OSType inTag, const Value& inValue)
{
    // Stores the value's own bytes and size, so it suits plain records and references, and the
    // reader has to ask for the same type.
    return AddItem(inCollection, inTag, sizeof(Value), &inValue);
}

OSStatus MakeDisplayWindow(const Rect& inBounds, CreationUndo& ioUndo)
{
    // The window is written straight into the undo record, so any later failure disposes of it.
    PX_TRY(CreateNewWindow(kHelpWindowClass, kDisplayWindowAttributes, &inBounds, &ioUndo.display),
        "CreateSTFDisplayWindowFailed");
    PxObjectSetAccessibilityIgnored(reinterpret_cast<PxObjectRef>(ioUndo.display), true);
    return noErr;
}

/// The group that the display window and the parent window share, made when the parent is in none yet.
OSStatus FindOrMakeCommonGroup(
    WindowRef inParent, WindowClass inParentClass, CreationUndo& ioUndo, WindowGroupRef* outGroup)
{
    *outGroup = _FindContainingWindowGroup(inParent, kCommonGroupName, kCommonGroupAttributes);
    // A group that was found is not entered in the undo record, because other fields may be using
    // it; a failed creation must not release it.
    if (*outGroup != nullptr)
        return noErr;
    PX_TRY(CreateWindowGroup(kCommonGroupAttributes, &ioUndo.madeGroup), "CantCreateWindowGroup");
    *outGroup = ioUndo.madeGroup;
    PX_VERIFY(SetWindowGroupName(ioUndo.madeGroup, kCommonGroupName));
    // For the desktop the new group gets a window level of its own. For other parents it is nested
    // in the parent's present group and so keeps that group's place among the windows.
    if (inParentClass == kDesktopWindowClass) {
        PX_TRY(SetWindowGroupLevel(ioUndo.madeGroup, DwWindowLevelForKey(kDesktopFieldLevelKey)),
            "CantSetWindowGroupLevel");
    } else {
        PX_TRY(SetWindowGroupParent(ioUndo.madeGroup, GetWindowGroup(inParent)), "CantSetWindowGroupParent");
    }
    return noErr;
}

OSStatus JoinCommonGroup(WindowRef inParent, Collection inCollection, CreationUndo& ioUndo)
{
    // Read before the parent changes its group at the end of this method; after that the original
    // group could no longer be found this way.
    const WindowGroupRef original = GetWindowGroup(inParent);
    PX_REQUIRE(original != nullptr, "CantGetWindowGroup", OSStatus { errInvalidWindowRef });
    PX_PROPAGATE(AddValue(inCollection, kOriginalGroupItem, original));
    PX_TRY(_SetParentGroupProperty(inParent), "CantSetWindowGroup");
    // Set as soon as the parent has its property, so that a failure in any later step takes the
    // parent back out.
    ioUndo.parentMarked = true;
    PX_TRY(_SetParentGroupProperty(ioUndo.display), "CantSetWindowGroup");
    WindowClass parentClass = 0;
    GetWindowClass(inParent, &parentClass);
    WindowGroupRef common = nullptr;
    PX_PROPAGATE(FindOrMakeCommonGroup(inParent, parentClass, ioUndo, &common));
    PX_PROPAGATE(AddValue(inCollection, kDisplayGroupItem, common));
    PX_TRY(SetWindowGroup(ioUndo.display, common), "CantSetWindowGroup");
    // Placing the display window behind the window in front of the parent puts it directly above
    // the parent. There is nothing to do if the parent is frontmost or the display window is
    // already next to it.
    if (const WindowRef front = GetPreviousWindow(inParent); front != nullptr && front != ioUndo.display)
        PX_VERIFY(SendBehind(ioUndo.display, front));
    // A desktop window stays in its own group; there the display window alone joins the shared
    // one.
    if (parentClass != kDesktopWindowClass)
        PX_TRY(SetWindowGroup(inParent, common), "CantSetWindowGroup");
    return noErr;
}

OSStatus InstallWindowHandlers(ControlRef inControl, CreationUndo& ioUndo)
{
    static constexpr EventTypeSpec kParentEvents[] = { { kFieldEventClass, kNewFieldEventKind } };
    // The reference is kept in the undo record because the handler sits on the parent window,
    // which does not go away with the field.
    PX_TRY(InstallEventHandler(GetWindowEventTarget(ioUndo.parent), ParentWindowEventHandler, std::size(kParentEvents),
               kParentEvents, inControl, &ioUndo.parentHandler),
        "CantInstallWindowEventHandler");
    static constexpr EventTypeSpec kDisplayEvents[] = {
        { kEventClassMouse, kEventMouseDown },
        { kEventClassWindow, kEventWindowCursorChange },
        { kEventClassWindow, kEventWindowShown },
        { kEventClassWindow, kEventWindowHidden },
        { kEventClassAccessibility, kEventAccessibleGetChildAtPoint },
        { kEventClassAccessibility, kEventAccessibleGetFocusedChild },
        { kEventClassAccessibility, kEventAccessibleGetNamedAttribute },
    };
    PX_TRY(InstallEventHandler(GetWindowEventTarget(ioUndo.display), DisplayWindowEventHandler,
               std::size(kDisplayEvents), kDisplayEvents, inControl, nullptr),
        "CantInstallWindowEventHandler");
    return noErr;
}

OSStatus CreateField(WindowRef inWindow, const Rect& inBounds, ConstStr255Param inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl)
{
    // Sent before this field installs its own handler, so the fields already in the window hear it
    // and the new one does not hide itself.
    NewEvent(kFieldEventClass, kNewFieldEventKind).Send(GetWindowEventTarget(inWindow), kEventTargetDontPropagate);
    const Collection collection = NewCollection();
    PX_REQUIRE(collection != nullptr, "NewCollectionFailed", OSStatus { memFullErr });
    // The collection is needed until the control has been created, as the initialise message reads
    // its items from it.
    const ScopeExit dispose([collection] { DisposeCollection(collection); });
    // The first byte of the string is its length and the characters follow, so four letters are
    // stored as 4 and then the letters. A null string gives length 0.
    const size_t length = inText != nullptr ? std::min<size_t>(inText[0], kMaxCreationText) : 0;
    PX_PROPAGATE(AddItem(collection, kTextItem, static_cast<SInt32>(length), inText != nullptr ? inText + 1 : nullptr));
    if (inStyle != nullptr)
        PX_PROPAGATE(AddValue(collection, kStyleItem, *inStyle));
    CreationUndo undo;
    undo.parent = inWindow;
    PX_PROPAGATE(MakeDisplayWindow(inBounds, undo));
    PX_PROPAGATE(AddValue(collection, kDisplayWindowItem, undo.display));
    PX_PROPAGATE(JoinCommonGroup(inWindow, collection, undo));
    const ControlDefSpec definition { kControlDefProcPtr, { ShrinkToFitEditFieldCDEF } };
    PX_TRY(CreateCustomControl(inWindow, &inBounds, &definition, collection, outControl), "CantCreateCustomControl");
    if (const OSStatus status = InstallWindowHandlers(*outControl, undo); status != noErr) {
        // The view's disposal takes the display window and the groups with it.
        undo.display = nullptr;
        // From here on the control owns these things. Left in the undo record they would be
        // released a second time after DisposeControl.
        undo.parentMarked = false;
        undo.madeGroup = nullptr;
        // If the handler on the parent was installed and the second installation failed, the
        // handler goes into the record, where HandleDispose finds and removes it.
        if (undo.parentHandler != nullptr)
            ShrinkToFitGlobalsOf(*outControl).Data().parentWindowHandler = std::exchange(undo.parentHandler, nullptr);
        DisposeControl(std::exchange(*outControl, nullptr));
        return status;
    }
    const ShrinkToFitEditFieldGlobals globals = ShrinkToFitGlobalsOf(*outControl);
    // The handler changes owner before done is set; from then on the undo record touches nothing.
    globals.Data().parentWindowHandler = undo.parentHandler;
    undo.done = true;
    // Only now does the view stand in its window, where its visibility is known.
    if (IsControlVisible(*outControl) && !IsWindowVisible(undo.display)) {
        ShowDisplayWindow(globals);
        NotifyText(globals, KYSTR("AXCreated"));
    }
    return noErr;
}

}

// Checks the arguments before anything is made or sent. The control reference is set to null right
// after its own check, so a caller whose bounds or window are refused finds null there.
OSStatus CreateShrinkToFitEditControl(WindowRef inWindow, const Rect* inBounds, ConstStr255Param inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl)
try {
    PX_REQUIRE_AS(outControl != nullptr, "outControl != NULL", "ControlRefPointerNotProvided", OSStatus { paramErr });
    *outControl = nullptr;
    PX_REQUIRE_AS(inBounds != nullptr, "boundsRect != NULL", "BoundsRectNotProvided", OSStatus { paramErr });
    PX_REQUIRE_AS(
        IsValidWindowPtr(inWindow), "IsValidWindowPtr(window)", "InvalidWindow", OSStatus { errInvalidWindowRef });
    return CreateField(inWindow, *inBounds, inText, inStyle, outControl);
}
PX_CATCH(memFullErr)
