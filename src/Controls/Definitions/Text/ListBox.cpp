// The list box: a list of the list manager inside a view, with its scroll bars embedded, the list-box frame and
// focus ring around it, and clicks, arrow and paging keys and the scroll wheel turned into list operations.

#include "Controls/Definitions/Text/ListBox.h"
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/Ports/DeviceLooper.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Definitions/Text/ClassicDefinitionSupport.h"
#include "Events/EventParameters.h"
#include "Lists/ListInternal.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Memory.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/ListsPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/TextControls.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/Windows.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// These tags carry the creation settings from CreateListBoxControl to ReadCreationSettings. Both
// ends must agree on the tag and on the type stored under it.
constexpr OSType kAutoSizeItem = 'auto';
constexpr OSType kRowsItem = 'nrow';
constexpr OSType kColumnsItem = 'ncol';
constexpr OSType kHorizontalItem = 'hscr';
constexpr OSType kVerticalItem = 'vscr';
constexpr OSType kCellHeightItem = 'celh';
constexpr OSType kCellWidthItem = 'celw';
constexpr OSType kGrowItem = 'grow';
constexpr OSType kDefinitionItem = 'ldef';

constexpr UInt32 kListBoxFeatures = kControlSupportsFocus | kControlWantsActivate | kControlHandlesTracking
    | kControlSupportsDataAccess | kControlGetsFocusOnClick;
// Taken off the right side of the bounds for a vertical bar and off the bottom for a horizontal
// one; AutoSize adds it back when it works out the outer height.
constexpr SInt16 kScrollBarRoom = 15;
/// The line of the frame around the list's view, which its scroll bars lie over.
constexpr SInt16 kFrameLineWidth = 1;
// Hilite values from here up mean an inactive box, which takes no hits or keys and draws its cells
// in grey.
constexpr UInt16 kFirstInactiveHilite = 254;
// The mask keeps bits 0 to 2 and 7 to 9 of a style's flags; HandleSetData drops the rest before
// the style is stored.
constexpr SInt16 kStyleFlagsKept = 0x0387;
constexpr RGBColor kInactiveForeColor { 0x8888, 0x8888, 0x8888 };
constexpr ResType kListDefinitionResource = 'LDEF';
constexpr OSStatus kResourceNotFoundErr = resNotFound;

// The arrows are recognised by character and the four keys after them by key code, so ActOnKey
// needs both values of a key.
constexpr SInt16 kLeftArrowCharacter = 28;
constexpr SInt16 kRightArrowCharacter = 29;
constexpr SInt16 kUpArrowCharacter = 30;
constexpr SInt16 kDownArrowCharacter = 31;
constexpr SInt16 kHomeKeyCode = 115;
constexpr SInt16 kEndKeyCode = 119;
constexpr SInt16 kPageUpKeyCode = 116;
constexpr SInt16 kPageDownKeyCode = 121;

struct PrivateDataRec {
    ListHandle list;
    // Disposed of together with the record by HandleDispose. It is null until MakeList has
    // succeeded.
    Rect lastRect;
    // The bounds that the list was last laid out for. SyncListBounds does nothing while the box
    // still has them.
    SInt16 focus;
    // Either kControlNoPart or kControlEditTextPart; HandleFocus is the one place that changes it.
    ControlKeyFilterUPP filter;
    // Null when keys go to the list unfiltered.
    ControlFontStyleRec style;
    bool autoSize;
    // The outcome of the last click tracked, kept so that it can be asked for through
    // kControlListBoxDoubleClickTag.
    bool doubleClick;
    bool drawFocusRing;
};
using PrivateData = PrivateDataRec**;

/// Made afresh for each message and event; set-up changes the port's font until the call ends.
struct CDEFGlobals {
    ControlRef control = nullptr;
    PxRefCon param = 0;
    GrafPtr fontStatePort = nullptr;
    FontState fontState {};
    PrivateData data = nullptr;
    // True between SetUp and CleanUp, while fontStatePort and fontState hold something to restore.
    bool shouldCleanup = false;
    bool useWindowFont = false;

    // Needs a record: call it only where data is known not to be null. List() makes that test
    // itself and answers null for a box without a record.
    PrivateDataRec& Data() const { return **data; }
    ListHandle List() const { return data != nullptr ? Data().list : nullptr; }
};

struct CreationSettings {
    bool autoSize = false;
    SInt16 rows = 0;
    SInt16 columns = 0;
    bool horizontal = false;
    bool vertical = false;
    SInt16 cellHeight = 0;
    SInt16 cellWidth = 0;
    bool grow = false;
    ListDefSpec definition { kListDefStandardTextType, { nullptr } };
};

// Shared by all list boxes. While one draws, a draw request that arrives from within is dropped by
// DrawOurControl.
bool sDrawing = false;

// Reads the record from the control each time, so data is null before initialization has stored it
// and after HandleDispose has cleared it.
CDEFGlobals GlobalsOf(ControlRef inControl, PxRefCon inParam = 0)
{
    CDEFGlobals globals;
    globals.control = inControl;
    globals.param = inParam;
    globals.data = reinterpret_cast<PrivateData>(GetControlDataHandle(inControl));
    globals.useWindowFont = (GetControlVariant(inControl) & kControlUsesOwningWindowsFontVariant) != 0;
    return globals;
}

// Puts the box's font into the current port, so the port must be chosen before the call. Each call
// needs a CleanUp while that port is still alive, since no destructor does it.
void SetUp(CDEFGlobals& ioGlobals)
{
    const ControlFontStyleRec style = ioGlobals.data != nullptr ? ioGlobals.Data().style : ControlFontStyleRec {};
    GetPort(&ioGlobals.fontStatePort);
    ThemeFontID font = kThemeSystemFont;
    PX_VERIFY_AS(CalculateControlFont(ioGlobals.control, ioGlobals.fontStatePort, &style, ioGlobals.useWindowFont,
                     &font, nullptr, &ioGlobals.fontState),
        "err == 0 ");
    // Set even if the font could not be worked out, as that failure is only reported.
    ioGlobals.shouldCleanup = true;
}

void CleanUp(CDEFGlobals& ioGlobals)
{
    // The exchange makes a second CleanUp do nothing, so the saved state is restored once per
    // SetUp.
    if (std::exchange(ioGlobals.shouldCleanup, false))
        RestorePortFontState(ioGlobals.fontStatePort, &ioGlobals.fontState);
}

Rect BoundsOf(ControlRef inControl)
{
    Rect bounds {};
    GetControlLocalBounds(inControl, &bounds);
    return bounds;
}

SInt32 Metric(ThemeMetric inMetric)
{
    // A metric that the theme does not fill in counts as zero, which leaves the rectangles inset
    // by it unchanged.
    SInt32 value = 0;
    GetThemeMetric(inMetric, &value);
    return value;
}

bool IsActiveBox(ControlRef inControl)
{
    return GetControlHilite(inControl) < kFirstInactiveHilite;
}

// A control without a window falls back on the current port, so the callers get a port to save and
// set either way.
GrafPtr OwnerPort(ControlRef inControl)
{
    const WindowRef owner = GetControlOwner(inControl);
    return owner != nullptr ? GetWindowPort(owner) : GetSkGlobalsThePort();
}

bool GetDrawingMode(ListHandle inList)
{
    return (GetListFlags(inList) & kListDrawingOff) == 0;
}

/// Lets the list draw for the scope, then puts its drawing mode back.
class [[nodiscard]] ListDrawing {
public:
    // MakeList leaves the list with drawing off, so code that wants list calls to show must hold
    // one of these. Scopes may nest: an inner one finds drawing on and leaves it on for the outer
    // one.
    explicit ListDrawing(ListHandle inList)
        : fList(inList)
        , fWasOn(GetDrawingMode(inList))
    {
        if (!fWasOn)
            LSetDrawingMode(true, fList);
    }
    ListDrawing(const ListDrawing&) = delete;
    ~ListDrawing()
    {
        if (!fWasOn)
            LSetDrawingMode(false, fList);
    }

private:
    ListHandle fList;
    bool fWasOn;
};

/// The list's view: the bounds less the room of its scroll bars.
Rect ListViewOf(const Rect& inBounds, bool inVertical, bool inHorizontal)
{
    // A box 200 wide and 100 high with only a vertical bar gives a view 185 wide and still 100
    // high.
    Rect view = inBounds;
    if (inVertical)
        view.right = static_cast<SInt16>(view.right - kScrollBarRoom);
    if (inHorizontal)
        view.bottom = static_cast<SInt16>(view.bottom - kScrollBarRoom);
    return view;
}

void SetSupervisors(ListHandle inList, ControlRef inBoss)
{
    // Either bar may be missing, depending on how the list was made. A null boss takes the
    // supervisor away.
    for (const ControlRef bar : { GetListVerticalScrollBar(inList), GetListHorizontalScrollBar(inList) }) {
        if (bar != nullptr)
            SetControlSupervisor(bar, inBoss);
    }
}

// Drawing.

/// Draws the white ground and the frame; answers false when no theme context could be made.
bool DrawWithContext(const CDEFGlobals& inGlobals, const Rect& inBounds, bool inActive)
{
    PortContext context;
    if (_PxThemeCreateContext(context.Out()) != noErr) {
        PX_REPORT("err == noErr", "CantCreateContext", noErr);
        return false;
    }
    // The ground reaches past the bounds by the frame's outset, so that the white also lies
    // beneath the frame drawn next.
    Rect white = inBounds;
    const SInt16 frame = static_cast<SInt16>(Metric(kThemeMetricListBoxFrameOutset));
    InsetRect(&white, -frame, -frame);
    DwContextSetRGBFillColor(context.Get(), 1, 1, 1, 1);
    DwContextFillRect(context.Get(), ToPxRect(white));
    const WindowRef owner = GetControlOwner(inGlobals.control);
    // The focus ring needs all of these: the box holds the focus, it is active, and its window is
    // the one with the user focus. A focused box in another window keeps its focus part but draws
    // no ring.
    const bool focused =
        inGlobals.Data().focus != kControlNoPart && inActive && owner != nullptr && owner == GetUserFocusWindow();
    const PxThemeFrameDrawInfo info { 0, kPxThemeFrameListBox, inActive ? kThemeStateActive : kThemeStateInactive,
        focused };
    const PxRect frameRect = ToPxRect(inBounds);
    PxThemeDrawFrame(&frameRect, &info, context.Get(), kPxThemeOrientationNormal);
    return true;
}

void DrawCells(ListHandle inList, bool inActive)
{
    // The bars are hidden without being redrawn so that LUpdate paints the cells alone. Only bars
    // that were visible are noted, so one that was already hidden stays hidden.
    std::vector<ControlRef> hidden;
    for (const ControlRef bar : { GetListVerticalScrollBar(inList), GetListHorizontalScrollBar(inList) }) {
        if (bar != nullptr && IsControlVisible(bar)) {
            SetControlVisibility(bar, false, false);
            hidden.push_back(bar);
        }
    }
    {
        // The scope ends before the bars come back, and the list has its old drawing mode again by
        // then.
        const ListDrawing drawing(inList);
        RGBForeColor(inActive ? &kBlackRGB : &kInactiveForeColor);
        const OwnedRegion visible;
        // The port's whole visible region is handed to LUpdate, so each visible cell is drawn and
        // not just changed ones.
        GetPortVisibleRegion(GetSkGlobalsThePort(), visible);
        LUpdate(visible, inList);
    }
    for (const ControlRef bar : hidden)
        SetControlVisibility(bar, true, false);
}

void MyDrawingProc(const CDEFGlobals& inGlobals, const DeviceLooper::Pass& inPass)
{
    const bool active = IsActiveBox(inGlobals.control);
    const Rect bounds = BoundsOf(inGlobals.control);
    const StSaveColorPenState saved;
    // Without compositing, nothing else repaints the ground under the box. The erased area
    // includes the focus ring's outset, or a ring from an earlier draw would remain after the
    // focus has gone.
    if (!_IsControlCompositingEnabled(inGlobals.control)) {
        SetUpControlBackground(inGlobals.control, inPass.depth, inPass.IsColor());
        Rect area = bounds;
        const SInt16 outset = static_cast<SInt16>(Metric(kThemeMetricFocusRectOutset));
        InsetRect(&area, -outset, -outset);
        EraseRect(&area);
    }
    NormalizeColorAndPen();
    const ListHandle list = inGlobals.List();
    // The list draws into the port it has on record, which need not be the current one. It is lent
    // the current port for this pass and gets its own back below, also when the frame could not be
    // drawn.
    const GrafPtr listPort = list != nullptr ? GetListPort(list) : nullptr;
    if (list != nullptr)
        SetListPort(list, GetSkGlobalsThePort());
    const bool framed = DrawWithContext(inGlobals, bounds, active);
    if (list != nullptr) {
        // Without a theme context there is no white ground, and the cells are left out as well.
        if (framed)
            DrawCells(list, active);
        SetListPort(list, listPort);
    }
}

void DrawOurControl(const CDEFGlobals& inGlobals)
{
    GrafPtr port = nullptr;
    Rect bounds {};
    // The visibility test also fills in the port and the bounds that the rest of the drawing uses.
    if (inGlobals.data == nullptr || !ControlIsVisible(inGlobals.control, &port, &bounds) || sDrawing)
        return;
    const ScopedValue drawing(sDrawing, true);
    const SInt16 outset = static_cast<SInt16>(Metric(kThemeMetricFocusRectOutset));
    // The clip is widened by the focus outset, since the ring lies outside the bounds and would be
    // cut off.
    InsetRect(&bounds, -outset, -outset);
    const SavedClip clip(bounds);
    const OwnedRegion area;
    GetClip(area);
    DeviceLooper::Draw(area.Get(), [&](const DeviceLooper::Pass& inPass) { MyDrawingProc(inGlobals, inPass); });
}

/// Draws the view in its window's port; a composited window draws it in its next pass.
void Redraw(const CDEFGlobals& inGlobals)
{
    if (_IsControlCompositingEnabled(inGlobals.control)) {
        PxViewSetNeedsDisplay(inGlobals.control, true);
        return;
    }
    // Drawing at once needs the window's port, which is put back when the function returns.
    const SavedPort port(OwnerPort(inGlobals.control));
    DrawOurControl(inGlobals);
}

// Selection and scrolling.

bool FirstSelected(ListHandle inList, Cell& outCell)
{
    // LGetSelect searches from the given cell onwards and moves it to the selected cell it finds.
    // Starting at (0, 0) therefore finds the first one in the list.
    outCell = { 0, 0 };
    return LGetSelect(true, &outCell, inList);
}

void DeselectAll(ListHandle inList)
{
    Cell cell {};
    // Each round clears the cell it has just found and searches again from the start, so the loop
    // ends when nothing is selected.
    while (FirstSelected(inList, cell))
        LSetSelect(false, cell, inList);
}

ListBounds DataOf(ListHandle inList)
{
    ListBounds data {};
    GetListDataBounds(inList, &data);
    return data;
}

// The old selection goes first, because LAutoScroll brings the first selected cell into view and a
// leftover one above would win.
void SelectAlone(ListHandle inList, Cell inCell)
{
    DeselectAll(inList);
    LSetSelect(true, inCell, inList);
    LAutoScroll(inList);
}

void SelectFirst(ListHandle inList)
{
    DeselectAll(inList);
    const ListBounds data = DataOf(inList);
    // An empty list ends up with no selection, as it has no cell (0, 0) to take.
    if (!EmptyRect(&data))
        SelectAlone(inList, { 0, 0 });
}

void SelectLast(ListHandle inList)
{
    DeselectAll(inList);
    const ListBounds data = DataOf(inList);
    // The bounds' bottom and right lie one past the last cell: ten rows and one column give cell
    // (9, 0).
    if (!EmptyRect(&data))
        SelectAlone(inList, { static_cast<SInt16>(data.bottom - 1), static_cast<SInt16>(data.right - 1) });
}

/// Moves the single selection a row or a column; cells are (row, column) in the list's Point form (v, h).
void MoveSelection(ListHandle inList, SInt16 inRows, SInt16 inColumns, bool inEmptyTakesLast)
{
    Cell cell {};
    // With several cells selected, the move starts from the first of them and leaves only its
    // target selected.
    if (!FirstSelected(inList, cell)) {
        // With nothing selected, Up and Left enter the list at its last cell, Down and Right at
        // its first.
        inEmptyTakesLast ? SelectLast(inList) : SelectFirst(inList);
        return;
    }
    const ListBounds data = DataOf(inList);
    const SInt16 row = static_cast<SInt16>(cell.v + inRows), column = static_cast<SInt16>(cell.h + inColumns);
    // A move past an edge is ignored rather than wrapped: Down on row 9 of ten would give row 10,
    // and the selection stays as it is.
    if (row < 0 || column < 0 || row >= data.bottom || column >= data.right)
        return;
    SelectAlone(inList, { row, column });
}

ListBounds VisibleOf(ListHandle inList)
{
    ListBounds visible {};
    GetListVisibleCells(inList, &visible);
    return visible;
}

// Home and End set the visible cells directly instead of through LScroll, so the cells have to be
// drawn here, over the whole current clip.
void RedrawClip(ListHandle inList)
{
    const OwnedRegion clip;
    GetClip(clip);
    LUpdate(clip, inList);
}

void ScrollToHome(ListHandle inList)
{
    ListBounds visible = VisibleOf(inList);
    // Shifts the window of visible cells without changing its size: rows 12 to 20 become rows 0 to
    // 8. The selection is not touched.
    OffsetRect(&visible, static_cast<SInt16>(-visible.left), static_cast<SInt16>(-visible.top));
    SetListVisibleCells(inList, &visible);
    RedrawClip(inList);
}

/// The end keeps the visible cells within the data when there are fewer rows or columns than show.
void ScrollToEnd(ListHandle inList)
{
    const ListBounds visible = VisibleOf(inList), data = DataOf(inList);
    const SInt16 rows = static_cast<SInt16>(visible.bottom - visible.top);
    const SInt16 columns = static_cast<SInt16>(visible.right - visible.left);
    // With 20 rows of which 8 show, this gives rows 12 to 20. With only 5 rows it gives -3 to 5,
    // and the shift below turns that into 0 to 8, so the list starts at its first row.
    ListBounds end { static_cast<SInt16>(data.bottom - rows), static_cast<SInt16>(data.right - columns), data.bottom,
        data.right };
    OffsetRect(&end, static_cast<SInt16>(std::max<int>(0, -end.left)), static_cast<SInt16>(std::max<int>(0, -end.top)));
    SetListVisibleCells(inList, &end);
    RedrawClip(inList);
}

void PageUp(ListHandle inList)
{
    const ListBounds visible = VisibleOf(inList), data = DataOf(inList);
    if (visible.top == 0)
        return;
    // A page is one row less than what shows, so one row stays in sight as a link. Eight visible
    // rows from 12 move up by 7 to start at 5.
    const SInt16 rows = static_cast<SInt16>(visible.bottom - visible.top - 1);
    // Near the top only the remaining rows are scrolled: from row 3 the step is 3, not 7. A
    // negative count moves towards the start.
    LScroll(0, static_cast<SInt16>(-std::min<SInt16>(static_cast<SInt16>(visible.top - data.top), rows)), inList);
}

void PageDown(ListHandle inList)
{
    const ListBounds visible = VisibleOf(inList), data = DataOf(inList);
    if (visible.bottom >= data.bottom)
        return;
    const SInt16 rows = static_cast<SInt16>(visible.bottom - visible.top - 1);
    // The step is cut to the rows still below: with 20 rows and 8 to 16 showing it is 4, which
    // ends exactly on the last row.
    LScroll(0, std::min<SInt16>(static_cast<SInt16>(data.bottom - visible.bottom), rows), inList);
}

// The character is tried first and the key code only if it is no arrow. Home, End and the paging
// keys scroll without changing the selection, and other keys do nothing.
void ActOnKey(ListHandle inList, SInt16 inKeyCode, SInt16 inCharacter)
{
    switch (inCharacter) {
    case kLeftArrowCharacter: MoveSelection(inList, 0, -1, true); return;
    case kRightArrowCharacter: MoveSelection(inList, 0, 1, false); return;
    case kUpArrowCharacter: MoveSelection(inList, -1, 0, true); return;
    case kDownArrowCharacter: MoveSelection(inList, 1, 0, false); return;
    default: break;
    }
    switch (inKeyCode) {
    case kHomeKeyCode: ScrollToHome(inList); return;
    case kEndKeyCode: ScrollToEnd(inList); return;
    case kPageUpKeyCode: PageUp(inList); return;
    case kPageDownKeyCode: PageDown(inList); return;
    default: return;
    }
}

// Messages.

SInt32 HandleKeyDown(const CDEFGlobals& inGlobals, const ControlKeyDownRec& inKey)
{
    // Only an active, visible box that holds the focus takes keys; otherwise kControlNoPart tells
    // the caller that the key was not used.
    const ListHandle list = inGlobals.List();
    if (list == nullptr || !IsActiveBox(inGlobals.control) || !IsControlVisible(inGlobals.control)
        || inGlobals.Data().focus == kControlNoPart)
        return kControlNoPart;
    const SavedPort port(OwnerPort(inGlobals.control));
    const FieldOrigin origin(inGlobals.control);
    const StSaveColorPenState saved;
    NormalizeColorAndPen();
    SInt16 keyCode = inKey.keyCode, character = inKey.charCode;
    EventModifiers modifiers = inKey.modifiers;
    // The filter gets pointers and may replace the key before the list sees it, or block it
    // altogether. A modifier that it changes goes no further, as ActOnKey takes only the key code
    // and the character.
    if (const ControlKeyFilterUPP filter = inGlobals.Data().filter) {
        if (filter(inGlobals.control, &keyCode, &character, &modifiers) == kControlKeyFilterBlockKey)
            return kControlNoPart;
    }
    const ListDrawing drawing(list);
    ActOnKey(list, keyCode, character);
    // This part is the answer for every key that gets past the filter, also for one that ActOnKey
    // has no use for.
    return kControlListBoxPart;
}

SInt32 HandleTracking(const CDEFGlobals& inGlobals, const ControlTrackingRec& inTracking)
{
    const ListHandle list = inGlobals.List();
    if (list == nullptr)
        return kControlNoPart;
    const SavedPort port(OwnerPort(inGlobals.control));
    const FieldOrigin origin(inGlobals.control);
    const StSaveColorPenState saved;
    NormalizeColorAndPen();
    // LClick handles clicks in the scroll bars itself, so the bars have no supervisor while it
    // runs. They must get the box back afterwards; a new early return between the two calls would
    // leave them without one.
    SetSupervisors(list, nullptr);
    bool doubleClick = false;
    {
        // A compositing window shows nothing drawn into its port while the mouse is tracked: there the list only
        // asks for the view to be drawn, which the window does at each step of a scroll bar's drag.
        std::optional<ListDrawing> drawing;
        if (!_IsControlCompositingEnabled(inGlobals.control))
            drawing.emplace(list);
        doubleClick = LClick(inTracking.startPt, inTracking.modifiers, list);
    }
    SetSupervisors(list, inGlobals.control);
    // Kept for later questions, while the part returned tells the caller at once whether this was
    // a double click.
    inGlobals.Data().doubleClick = doubleClick;
    return doubleClick ? kControlListBoxDoubleClickPart : kControlListBoxPart;
}

SInt32 HandleFocus(const CDEFGlobals& inGlobals, SInt16 inPart)
{
    const ListHandle list = inGlobals.List();
    if (list == nullptr)
        return kControlNoPart;
    const bool focused = inGlobals.Data().focus != kControlNoPart;
    // A request for any part works as a toggle: an unfocused box takes kControlEditTextPart, and
    // one that already has the focus gives it up, so that stepping through the controls moves on.
    // A request for no part always clears it.
    const SInt16 part = inPart == kControlNoPart ? kControlNoPart : focused ? kControlNoPart : kControlEditTextPart;
    // Nothing has changed, so the list is not touched and nothing is redrawn.
    if (part == inGlobals.Data().focus)
        return part;
    // Stored before the redraw, as DrawWithContext reads it to decide on the ring.
    inGlobals.Data().focus = part;
    {
        const SavedPort port(OwnerPort(inGlobals.control));
        const FieldOrigin origin(inGlobals.control);
        const StSaveColorPenState saved;
        NormalizeColorAndPen();
        const ListDrawing drawing(list);
        // The list is activated on gaining the focus, and only in an active box. Losing the focus
        // does not deactivate it.
        if (part == kControlEditTextPart && IsActiveBox(inGlobals.control))
            LActivate(true, list);
    }
    Redraw(inGlobals);
    return part;
}

// Activating the list only changes how it treats its selection. The text colour and the frame
// depend on the state too, so the whole box is redrawn afterwards.
void HandleActivate(const CDEFGlobals& inGlobals, bool inActive)
{
    const ListHandle list = inGlobals.List();
    if (list == nullptr)
        return;
    {
        const SavedPort port(OwnerPort(inGlobals.control));
        const FieldOrigin origin(inGlobals.control);
        const ListDrawing drawing(list);
        LActivate(inActive, list);
    }
    // Called once the saved port and origin are back, because Redraw chooses its own port.
    Redraw(inGlobals);
}

OSStatus HandleGetData(const CDEFGlobals& inGlobals, ControlDataAccessRec& ioAccess)
{
    const PrivateDataRec& data = inGlobals.Data();
    switch (ioAccess.tag) {
    case kControlFontStyleTag: return AnswerValue(ioAccess, data.style);
    case kControlKindTag:
        return AnswerValue(
            ioAccess, ControlKind { kControlKindSignatureOrvel, kControlKindListBox }, { .reportsSize = false });
    // Hands out the handle that the box itself goes on using; the box still disposes of it.
    case kControlListBoxListHandleTag: return AnswerValue(ioAccess, data.list);
    case kControlListBoxDoubleClickTag: return AnswerValue(ioAccess, Boolean { data.doubleClick });
    case kControlEditTextKeyFilterTag: return AnswerValue(ioAccess, data.filter);
    default: return kDataNotSupportedErr;
    }
}

/// Only a definition registered under the id, or one of the library's own, is taken: the bytes of an 'LDEF'
/// resource are never run.
OSStatus SetListDefinitionByID(const CDEFGlobals& inGlobals, SInt16 inID)
{
    // Everything that can be refused comes first: an unknown id or a failed load returns with the
    // old definition still at work. Only then is the old one closed and the new one installed.
    const ListHandle list = inGlobals.List();
    ListDefSpec spec {};
    if (list == nullptr || GetListDefSpecFromLDEFID(inID, &spec) != noErr)
        return kResourceNotFoundErr;
    ListDefUPP procedure = nullptr;
    Handle definition = nullptr;
    PX_PROPAGATE(LoadListDefinition(inID, &procedure, &definition));
    // Closes the old definition while its procedure is still set, so this has to come before the
    // setters below.
    ListDefinitionDispose(list);
    SetListHasNewDefProc(list, procedure != nullptr);
    SetListCellDrawingProc(list, procedure);
    SetListDefinition(list, definition);
    // The new definition gets its chance to initialize only after the list points to it; the
    // caller gets its status.
    return ListDefinitionInitialize(list);
}

OSStatus HandleSetData(const CDEFGlobals& inGlobals, const ControlDataAccessRec& inAccess)
{
    PrivateDataRec& data = inGlobals.Data();
    switch (inAccess.tag) {
    case kControlFontStyleTag: {
        const auto style = GivenValue<ControlFontStyleRec>(inAccess);
        if (!style)
            return kDataSizeMismatchErr;
        data.style = *style;
        // The flags outside the mask are dropped here, so a style read back may have fewer flags
        // than the one that was set.
        data.style.flags = static_cast<SInt16>(data.style.flags & kStyleFlagsKept);
        return noErr;
    }
    case kControlListBoxListHandleTag: {
        // A handle is read only from a buffer of its size, and the box is never left without a list.
        const auto list = GivenValue<ListHandle>(inAccess);
        if (!list)
            return kDataSizeMismatchErr;
        PX_REQUIRE(*list != nullptr, "NoListGiven", OSStatus { paramErr });
        // The former list is told that it no longer has a view, before the new one takes its place
        // in the record.
        if (data.list != nullptr)
            SetListHostView(data.list, nullptr);
        data.list = *list;
        SetListHostView(*list, inGlobals.control);
        const Rect bounds = BoundsOf(inGlobals.control);
        SetListViewBounds(*list, &bounds);
        return noErr;
    }
    case kControlEditTextKeyFilterTag: {
        // A buffer of another size is refused, as for the other tags, rather than read as a procedure.
        const auto filter = GivenValue<ControlKeyFilterUPP>(inAccess);
        if (!filter)
            return kDataSizeMismatchErr;
        // A null filter is accepted and turns the filtering off, as HandleKeyDown tests for it.
        data.filter = *filter;
        return noErr;
    }
    case kControlListBoxLDEFTag: {
        const auto id = GivenValue<SInt16>(inAccess);
        return id ? SetListDefinitionByID(inGlobals, *id) : kDataSizeMismatchErr;
    }
    default: return kDataNotSupportedErr;
    }
}

// Bounds and the wheel.

/// A list box that sizes itself keeps only whole rows.
bool AutoSize(const CDEFGlobals& inGlobals, ListHandle inList)
{
    Point cell {};
    GetListCellSize(inList, &cell);
    // Also keeps a cell height of zero away from the remainder below, which would divide by it.
    if (!inGlobals.Data().autoSize || cell.v == 0)
        return false;
    const Rect bounds = BoundsOf(inGlobals.control);
    const bool horizontal = GetListHorizontalScrollBar(inList) != nullptr;
    // Only the room for cells counts, so a horizontal bar is taken off first: a height of 115 with
    // a bar leaves 100.
    const SInt16 height = static_cast<SInt16>(ListViewOf(bounds, false, horizontal).bottom - bounds.top);
    const SInt16 remainder = static_cast<SInt16>(height % cell.v);
    if (remainder == 0)
        return false;
    Rect frame {};
    GetControlBounds(inGlobals.control, &frame);
    // With rows of 16, a height of 100 has a remainder of 4 and shrinks to 96; if there is a
    // horizontal bar, its 15 are added back for 111.
    frame.bottom = static_cast<SInt16>(frame.top + height - remainder + (horizontal ? kScrollBarRoom : 0));
    SetControlBounds(inGlobals.control, &frame);
    // Tells SyncListBounds to stop, because setting the bounds raises a bounds event of its own.
    // That one finds no remainder and lays the list out, so the resizing does not go on for ever.
    return true;
}

void SyncListBounds(const CDEFGlobals& inGlobals)
{
    const ListHandle list = inGlobals.List();
    const Rect bounds = BoundsOf(inGlobals.control);
    // Bounds events that change nothing end here.
    if (list == nullptr || EqualRect(&bounds, &inGlobals.Data().lastRect))
        return;
    if (AutoSize(inGlobals, list))
        return;
    // Drawing is on for the layout, so that the list can show its cells at the new size.
    const ListDrawing drawing(list);
    const ControlRef vertical = GetListVerticalScrollBar(list), horizontal = GetListHorizontalScrollBar(list);
    const Rect view = ListViewOf(bounds, vertical != nullptr, horizontal != nullptr);
    SetListViewBounds(list, &view);
    // Each bar takes the new length of the list's side and also moves with that side, which a change of size
    // alone does not carry the bars along: left in place they would lie over the cells.
    if (vertical != nullptr) {
        Rect bar {};
        GetControlBounds(vertical, &bar);
        // Moves the bar so that its left edge meets the view's right: when the box widens from 200
        // to 250, that edge goes from 185 to 235. Its length follows the view's height.
        OffsetRect(&bar, static_cast<SInt16>(view.right - bar.left), 0);
        bar.bottom = static_cast<SInt16>(bar.top + view.bottom - view.top);
        SetControlBounds(vertical, &bar);
    }
    if (horizontal != nullptr) {
        Rect bar {};
        GetControlBounds(horizontal, &bar);
        OffsetRect(&bar, 0, static_cast<SInt16>(view.bottom - bar.top));
        // The bar keeps its left edge and takes the view's width, as its thickness does not depend
        // on the box.
        bar.right = static_cast<SInt16>(bar.left + view.right - view.left);
        SetControlBounds(horizontal, &bar);
    }
    // Recorded last, once the list and both bars fit. An earlier return, such as the one after
    // AutoSize, leaves the old value so that the next event does the work.
    inGlobals.Data().lastRect = BoundsOf(inGlobals.control);
}

void ScrollByWheel(CDEFGlobals& ioGlobals, EventRef inEvent)
{
    const ListHandle list = ioGlobals.List();
    if (list == nullptr || !IsControlEnabled(ioGlobals.control) || !IsControlVisible(ioGlobals.control))
        return;
    const auto axis = GetParamOrZero<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis);
    // The wheel and LScroll count in opposite directions: a wheel delta of 3 becomes -3, which
    // scrolls towards the first row.
    const auto delta = static_cast<SInt16>(-GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelDelta));
    const SavedPort port(OwnerPort(ioGlobals.control));
    const FieldOrigin origin(ioGlobals.control);
    // The font is set up in the port that the list draws in.
    SetUp(ioGlobals);
    {
        const StSaveColorPenState saved;
        NormalizeColorAndPen();
        RGBForeColor(IsActiveBox(ioGlobals.control) ? &kBlackRGB : &kInactiveForeColor);
        const ListDrawing drawing(list);
        // LScroll takes columns first and rows second, so the delta goes into the argument of the
        // wheel's axis.
        axis == kEventMouseWheelAxisX ? LScroll(delta, 0, list) : LScroll(0, delta, list);
    }
    // Has to run before the saved port is put back at the end of the function, as it pairs with
    // the SetUp above.
    CleanUp(ioGlobals);
}

// Registered for two kinds of event only, so anything that is not a change of bounds is the wheel.
// A new kind in kListBoxEvents would need its own branch here.
OSStatus EventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    CDEFGlobals globals = GlobalsOf(static_cast<ControlRef>(inControl));
    if (IsEvent(inEvent, kEventClassControl, kEventControlBoundsChanged))
        SyncListBounds(globals);
    else
        ScrollByWheel(globals, inEvent);
    return noErr;
}

// Creation.

CreationSettings ReadCreationSettings(Collection inCollection)
{
    // A missing item takes its default, so a control made without any settings becomes an empty
    // list without scroll bars that uses the standard text definition.
    CreationSettings settings;
    settings.autoSize = READ_CREATION_ITEM(Boolean, inCollection, kAutoSizeItem).value_or(false);
    settings.rows = READ_CREATION_ITEM(SInt16, inCollection, kRowsItem).value_or(0);
    settings.columns = READ_CREATION_ITEM(SInt16, inCollection, kColumnsItem).value_or(0);
    settings.horizontal = READ_CREATION_ITEM(Boolean, inCollection, kHorizontalItem).value_or(false);
    settings.vertical = READ_CREATION_ITEM(Boolean, inCollection, kVerticalItem).value_or(false);
    settings.cellHeight = READ_CREATION_ITEM(SInt16, inCollection, kCellHeightItem).value_or(0);
    settings.cellWidth = READ_CREATION_ITEM(SInt16, inCollection, kCellWidthItem).value_or(0);
    settings.grow = READ_CREATION_ITEM(Boolean, inCollection, kGrowItem).value_or(false);
    if (const auto definition = READ_CREATION_ITEM(ListDefSpec, inCollection, kDefinitionItem))
        settings.definition = *definition;
    return settings;
}

/// Scroll bars embedded in the view go with it as its subviews, which the view core disposes of before the view,
/// also while the window tears down and no longer answers for its root: the list forgets them rather than dispose
/// of them again. Scroll bars that stayed outside the view go with the list.
void ForgetEmbeddedScrollBars(ControlRef inControl, ListHandle inList)
{
    const auto embedded = [inControl](ControlRef inBar) {
        ControlRef parent = nullptr;
        // A bar whose handle is no longer valid counts as embedded too, since its parent can no
        // longer be asked for and it must not be disposed of again.
        return inBar != nullptr
            && (!IsValidControlHandle(inBar) || (GetSuperControl(inBar, &parent) == noErr && parent == inControl));
    };
    if (embedded(GetListVerticalScrollBar(inList)))
        SetListVerticalScrollBar(inList, nullptr);
    if (embedded(GetListHorizontalScrollBar(inList)))
        SetListHorizontalScrollBar(inList, nullptr);
}

void HandleDispose(const CDEFGlobals& inGlobals)
{
    // Also runs after a failed initialization, so both the record and the list may be missing. The
    // bars are detached first, then the list goes, then the record that holds it.
    if (inGlobals.data != nullptr) {
        if (const ListHandle list = inGlobals.Data().list) {
            ForgetEmbeddedScrollBars(inGlobals.control, list);
            LDispose(list);
        }
        DisposeHandle(reinterpret_cast<Handle>(inGlobals.data));
    }
    // Later messages and events then find no record, and List() answers null for them.
    SetControlDataHandle(inGlobals.control, nullptr);
}

/// Puts the list's scroll bars into the view.
void AdoptScrollBars(const CDEFGlobals& inGlobals, ListHandle inList, bool inVisible)
{
    const struct {
        ControlRef bar;
        bool vertical;
    } bars[] = { { GetListVerticalScrollBar(inList), true }, { GetListHorizontalScrollBar(inList), false } };
    for (const auto& entry : bars) {
        if (entry.bar == nullptr)
            continue;
        // The bars of a hidden box start out hidden as well.
        if (!inVisible)
            SetControlVisibility(entry.bar, false, false);
        // Makes the box the supervisor of its bars; HandleTracking takes this away for the length
        // of a click and restores it.
        SetControlSupervisor(entry.bar, inGlobals.control);
        EmbedControl(entry.bar, inGlobals.control);
        // The list lays its bars over the line that frames its view; here the frame goes round the bars too, so
        // each bar loses that line at both ends and along its outer side. Lying over the frame, a bar drawn at the
        // theme's thickness would leave the line under it unpainted.
        Rect bounds {};
        GetControlBounds(entry.bar, &bounds);
        const SInt16 alongTop = entry.vertical ? kFrameLineWidth : 0, alongLeft = entry.vertical ? 0 : kFrameLineWidth;
        // A vertical bar from -1 to 101 in height and 185 to 201 across becomes 0 to 100 by 185 to
        // 200. Its inner side at 185 stays against the cells.
        bounds = InsetSides(bounds, alongTop, alongLeft, kFrameLineWidth, kFrameLineWidth);
        SetControlBounds(entry.bar, &bounds);
    }
}

OSStatus MakeList(CDEFGlobals& ioGlobals, const CreationSettings& inSettings)
{
    const Rect bounds = BoundsOf(ioGlobals.control);
    const Rect view = ListViewOf(bounds, inSettings.vertical, inSettings.horizontal);
    // The rectangle holds top, left, bottom and right, so the rows go in as the bottom and the
    // columns as the right; both count from zero.
    const ListBounds data { 0, 0, inSettings.rows, inSettings.columns };
    const Point cellSize { inSettings.cellHeight, inSettings.cellWidth };
    ListHandle list = nullptr;
    const SavedPort port(OwnerPort(ioGlobals.control));
    if (const OSStatus status =
            CreateCustomList(&view, &data, cellSize, &inSettings.definition, GetControlOwner(ioGlobals.control), false,
                inSettings.grow, inSettings.horizontal, inSettings.vertical, &list);
        status != noErr || list == nullptr) {
        PX_REPORT("err == noErr", "cantCreateListRef", status);
        // A call that reports success but gives no list is treated as a lack of memory, so that
        // the box never goes on without one.
        return status != noErr ? status : OSStatus { memFullErr };
    }
    // From here on HandleDispose takes care of the list.
    ioGlobals.Data().list = list;
    const bool visible = IsControlVisible(ioGlobals.control);
    if (!visible)
        LActivate(false, list);
    SetListRefCon(list, reinterpret_cast<PxRefCon>(ioGlobals.control));
    SetListHostView(list, ioGlobals.control);
    AdoptScrollBars(ioGlobals, list, visible);
    // The resting state of the list: calls to the list manager draw nothing unless a ListDrawing
    // scope or the drawing pass turns it on.
    LSetDrawingMode(false, list);
    return noErr;
}

OSStatus HandleInitializeCore(CDEFGlobals& ioGlobals, const CreationSettings& inSettings)
{
    ioGlobals.data = NewPrivateRecord<PrivateDataRec>(ioGlobals.control);
    PX_REQUIRE_AS(ioGlobals.data != nullptr, "handle != nil", "cantAllocatePrivateData", OSStatus { memFullErr });
    PrivateDataRec& data = ioGlobals.Data();
    // Set before the list is made, which is built for these same bounds. A bounds event with
    // unchanged bounds then has nothing to do.
    data.lastRect = BoundsOf(ioGlobals.control);
    data.autoSize = inSettings.autoSize;
    data.drawFocusRing = true;
    if (const OSStatus status = MakeList(ioGlobals, inSettings); status != noErr) {
        // The record already exists when the list fails, so it is given back and the control's
        // handle is cleared before the status is returned. Clearing the globals as well keeps the
        // caller from using a disposed record.
        HandleDispose(ioGlobals);
        ioGlobals.data = nullptr;
        return status;
    }
    return noErr;
}

OSStatus HandleInitialize(CDEFGlobals& ioGlobals, Collection inCollection)
{
    const OSStatus status = HandleInitializeCore(ioGlobals, ReadCreationSettings(inCollection));
    static constexpr EventTypeSpec kListBoxEvents[] = { { kEventClassControl, kEventControlBoundsChanged },
        { kEventClassMouse, kEventMouseWheelMoved } };
    // Installed whatever the outcome above. With a failed set-up the handler meets no list, and
    // both of its branches return early. The control itself is the user data, from which
    // EventHandler builds fresh globals.
    PX_VERIFY(InstallEventHandler(GetControlEventTarget(ioGlobals.control), EventHandler,
        static_cast<UInt32>(std::size(kListBoxEvents)), kListBoxEvents, ioGlobals.control, nullptr));
    return status;
}

void ControlRegion(const CDEFGlobals& inGlobals, RgnHandle ioRegion)
{
    Rect bounds = BoundsOf(inGlobals.control);
    const SInt16 outset = static_cast<SInt16>(Metric(kThemeMetricFocusRectOutset));
    // The region includes the space for the focus ring, so that the ring counts as part of what
    // the box covers.
    InsetRect(&bounds, -outset, -outset);
    RectRgn(ioRegion, &bounds);
}

SInt32 HitTest(const CDEFGlobals& inGlobals, Point inPoint)
{
    const Rect bounds = BoundsOf(inGlobals.control);
    // The test uses the bounds without the ring's outset, so a click on the ring is no hit; an
    // inactive box has no part to hit at all.
    return IsActiveBox(inGlobals.control) && PtInRect(inPoint, &bounds) ? kControlListBoxPart : kControlNoPart;
}

void PrintDebugInfo(const CDEFGlobals& inGlobals)
{
    std::fprintf(stderr, " List Box\n");
    std::fprintf(stderr, " Auto Size?:         %s\n", inGlobals.Data().autoSize ? "Yes" : "No");
    std::fprintf(stderr, " List Handle:        0x%.8lX\n",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(inGlobals.Data().list)));
}

/// The messages that run with the view's font set up.
PxRefCon AnswerSetUp(CDEFGlobals& ioGlobals, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    // Must cover the same messages as NeedsSetUp. One listed only here would never arrive, and one
    // listed only there would get the answer 0.
    switch (inMessage) {
    case kControlMsgDraw: DrawOurControl(ioGlobals); return 0;
    case kControlMsgHitTest: return HitTest(ioGlobals, UnpackPoint(static_cast<UInt32>(inParam)));
    case kCalcRegionsMessage:
        if (inParam > 0)
            ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam));
        return 0;
    case kControlMsgCalcControlRegion: ControlRegion(ioGlobals, reinterpret_cast<RgnHandle>(inParam)); return 0;
    case kControlMsgHandleTracking: return HandleTracking(ioGlobals, *reinterpret_cast<ControlTrackingRec*>(inParam));
    case kControlMsgFocus: return HandleFocus(ioGlobals, static_cast<SInt16>(inParam));
    case kControlMsgKeyDown: return HandleKeyDown(ioGlobals, *reinterpret_cast<ControlKeyDownRec*>(inParam));
    // Only the low byte tells the state, so higher bits in the parameter do not count as an
    // activation.
    case kControlMsgActivate: HandleActivate(ioGlobals, (inParam & 0xFF) != 0); return 0;
    default: return 0;
    }
}

bool NeedsSetUp(ControlDefProcMessage inMessage)
{
    switch (inMessage) {
    case kControlMsgDraw:
    case kControlMsgHitTest:
    case kCalcRegionsMessage:
    case kControlMsgCalcControlRegion:
    case kControlMsgHandleTracking:
    case kControlMsgFocus:
    case kControlMsgKeyDown:
    case kControlMsgActivate: return true;
    default: return false;
    }
}

}

// Messages are sorted by what they need: first those that work without a record, then the data and
// debug messages that need the record alone, and last those that run with the font set up.
PxRefCon ListBoxCDEF(SInt16, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    CDEFGlobals globals = GlobalsOf(inControl, inParam);
    switch (inMessage) {
    case kControlMsgInitialize: return HandleInitialize(globals, reinterpret_cast<Collection>(inParam));
    case kControlMsgDispose: HandleDispose(globals); return 0;
    case kControlMsgGetFeatures: return PxRefCon { kListBoxFeatures };
    case kControlMsgTestNewMsgSupport: return kControlSupportsNewMessages;
    default: break;
    }
    // Without a record, a data request gets an error status, while other messages get a plain 0,
    // as there is nothing to draw, hit or track.
    if (globals.data == nullptr)
        return inMessage == kControlMsgSetData || inMessage == kControlMsgGetData ? PxRefCon { memFullErr } : 0;
    switch (inMessage) {
    case kControlMsgSetData: return HandleSetData(globals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kControlMsgGetData: return HandleGetData(globals, *reinterpret_cast<ControlDataAccessRec*>(inParam));
    case kDebugInfoMessage: PrintDebugInfo(globals); return 0;
    default: break;
    }
    if (!NeedsSetUp(inMessage))
        return 0;
    SetUp(globals);
    // The answer is kept until the port's font has been restored, so each message leaves the port
    // as it found it.
    const PxRefCon answer = AnswerSetUp(globals, inMessage, inParam);
    CleanUp(globals);
    return answer;
}

OSStatus CreateListBoxControl(WindowRef inWindow, const Rect* inBounds, Boolean inAutoSize, SInt16 inRows,
    SInt16 inColumns, Boolean inHorizontalScroll, Boolean inVerticalScroll, SInt16 inCellHeight, SInt16 inCellWidth,
    Boolean inHasGrowSpace, const ListDefSpec* inDefinition, ControlRef* outControl)
try {
    // Both pointers are checked before anything is allocated, so a refused call leaves nothing
    // behind.
    PX_REQUIRE_AS(inBounds != nullptr, "boundsRect != NULL", "BoundsRectNotProvided", OSStatus { paramErr });
    PX_REQUIRE_AS(outControl != nullptr, "outControl != NULL", "ControlRefPointerNotProvided", OSStatus { paramErr });
    const Collection collection = NewCollection();
    PX_REQUIRE(collection != nullptr, "cantCreateCollection", OSStatus { memFullErr });
    // The collection only carries the settings into the creation of the control, so it is disposed
    // of on success and on each failure alike.
    const ScopeExit dispose([collection] { DisposeCollection(collection); });
    // The order matters, as the calls below pick the flags by index: automatic size, horizontal
    // bar, vertical bar, room for the grow box.
    const Boolean flags[] = { inAutoSize, inHorizontalScroll, inVerticalScroll, inHasGrowSpace };
    const auto add = [collection](OSType inTag, SInt32 inSize, const void* inData) {
        return AddCollectionItem(collection, inTag, kCreationItemID, inSize, inData);
    };
    PX_TRY(add(kAutoSizeItem, sizeof(Boolean), &flags[0]), "cantAddCollectionItem");
    PX_TRY(add(kRowsItem, sizeof(inRows), &inRows), "cantAddCollectionItem");
    PX_TRY(add(kColumnsItem, sizeof(inColumns), &inColumns), "cantAddCollectionItem");
    PX_TRY(add(kHorizontalItem, sizeof(Boolean), &flags[1]), "cantAddCollectionItem");
    PX_TRY(add(kVerticalItem, sizeof(Boolean), &flags[2]), "cantAddCollectionItem");
    PX_TRY(add(kCellHeightItem, sizeof(inCellHeight), &inCellHeight), "cantAddCollectionItem");
    PX_TRY(add(kCellWidthItem, sizeof(inCellWidth), &inCellWidth), "cantAddCollectionItem");
    PX_TRY(add(kGrowItem, sizeof(Boolean), &flags[3]), "cantAddCollectionItem");
    // Without a definition the item is left out, and ReadCreationSettings falls back on the
    // standard text list.
    if (inDefinition != nullptr)
        PX_TRY(add(kDefinitionItem, sizeof(*inDefinition), inDefinition), "cantAddCollectionItem");
    const ControlDefSpec definition { kControlDefProcPtr, { ListBoxCDEF } };
    // During this call the definition gets kControlMsgInitialize with the collection and reads the
    // settings, so all of them must have been added by now.
    PX_TRY(CreateCustomControl(inWindow, inBounds, &definition, collection, outControl), "cantCreateCustomControl");
    return noErr;
}
PX_CATCH(memFullErr)
