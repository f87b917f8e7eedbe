// Placing a window: centred, at the alert position or cascaded, on a screen or on a parent.

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowVisibility.h"
#include "Windows/Source/WindowWatch.h"

#include <algorithm>

namespace {

// Works out where a window goes from three choices, which are the reference area, the horizontal
// rule and the vertical rule, then moves it there. RepositionWindow takes the choices from a table
// row and AutoPositionWindow from raw bytes; both pass through AutoPositionWindowCore, which finds
// a parent before PositionWindowCore measures and moves. Staggering goes through the Stagger
// search, the other vertical rules through AlignedPosition. Both yield the content's top left,
// since that is what MoveWindow takes, so frame thicknesses are added to structure positions on
// the way. Measuring needs the window's regions, so it has to happen while PositionWindowCore
// keeps them in being.
constexpr SInt16 kPositioningSlop = 10;
constexpr SInt32 kAlertVerticalCenterRatio = 5;

// AutoPositionWindow casts a caller's byte straight to this type, and to the two below, so the
// order of the values is part of its interface.
enum Where : UInt8 {
    kOnMainScreen,
    kOnParentScreen,
    kOnParent,
    kFromParentOverScreen
};

enum HorizontalControl : UInt8 {
    hcNone,
    hcCenter
};

enum VerticalControl : UInt8 {
    vcNone,
    vcCenter,
    vcAlert,
    vcStagger
};

struct PositioningMethod {
    Where where;
    HorizontalControl horizontalControl;
    VerticalControl verticalControl;

    bool RequiresParent() const { return where != kOnMainScreen; }
    // A window can serve as its own parent for kOnParentScreen, where the parent merely picks the
    // screen, but it cannot be centred on or cascaded from itself.
    bool RequiresDifferentParent() const { return where == kOnParent || where == kFromParentOverScreen; }
};

/// From kWindowCenterOnMainScreen on.
constexpr PositioningMethod kMethods[] = {
    { kOnMainScreen, hcCenter, vcCenter },
    { kOnParent, hcCenter, vcCenter },
    { kOnParentScreen, hcCenter, vcCenter },
    { kOnMainScreen, hcNone, vcStagger },
    { kOnParent, hcNone, vcStagger },
    { kOnParentScreen, hcNone, vcStagger },
    { kOnMainScreen, hcCenter, vcAlert },
    { kOnParent, hcCenter, vcAlert },
    { kOnParentScreen, hcCenter, vcAlert },
    { kFromParentOverScreen, hcNone, vcStagger },
};

/// The search for a free place along diagonals. Positions are those of the content's top left.
class Stagger {
public:
    // The corners come from the windows behind this one in the list, so windows in front of it do
    // not block a place. The size is read from the content region, which must exist by now.
    Stagger(WindowData* inWindow, const Rect& inArea)
        : fArea(inArea)
        , fFrame(TopLeftOf(inWindow->GetFrameMetrics()))
        , fSize(SizeOf(WindowBoundsOf(inWindow->GetWindowRef(), kWindowContentRgn)))
    {
        for (WindowData* other = inWindow->GetNextWindow(); other != nullptr; other = other->GetNextWindow())
            fCorners.push_back(TopLeftOf(WindowBoundsOf(other->GetWindowRef(), kWindowContentRgn)));
    }

    // Walks down a diagonal from inFirst until a place is free, then goes on with further
    // diagonals to the right. With inOverScreen the first diagonal starts at the parent, while
    // later ones are counted from the left and top of the screen.
    Point FindPosition(Point inFirst, bool inOverScreen)
    {
        Point column = inOverScreen ? MakePoint(fArea.left + fFrame.h, fArea.top + fFrame.v) : inFirst;
        Point position = inFirst;
        bool foundWindow = false;
        for (;;) {
            // With a frame 4 wide at the left and 20 high at the top, the step is (14, 30), so a
            // taken (104, 120) leads to (118, 150).
            for (; FitsAt(position); AddPt(Step(), &position)) {
                if (!TakeWindowAt(position))
                    return position;
                foundWindow = true;
            }

            // A new diagonal starts one content width and one step to the right: column 4, width
            // 300 and step 14 give 318. The sum is held in 32 bits and tested against the area
            // before it becomes a coordinate.
            const SInt32 next = column.h + fSize.h + Step().h;
            if (next >= fArea.left && next <= fArea.right) {
                // This place may not fit either. The inner loop then ends at once and the next
                // column is tried, until one lies beyond the right edge.
                position = column = MakePoint(next, column.v);
                continue;
            }
            // Each round uses up a window, so the search ends.
            if (!PX_CHECK_MESSAGE(std::exchange(foundWindow, false), "", "window doesn’t fit onscreen!"))
                return inFirst;
            // Windows met so far have been struck off the list, so places that were taken in the
            // last round can now be free.
            position = inFirst;
        }
    }

private:
    Point Step() const { return MakePoint(fFrame.h + kPositioningSlop, fFrame.v + kPositioningSlop); }

    // More than half of the content must show in each direction. Content 300 wide on a screen
    // ending at 1024 fits at 870, where 154 show, but not at 880, where 144 do.
    bool FitsAt(Point inPosition) const
    {
        const Rect visible = Intersection(RectAt(inPosition, fSize), fArea);
        return !EmptyRect(&visible) && RectWidth(visible) > fSize.h / 2 && RectHeight(visible) > fSize.v / 2;
    }

    /// A window is in the way only once, so a full screen starts to fill again.
    bool TakeWindowAt(Point inPosition)
    {
        // PtInRect leaves out the right and bottom edges, so for a position at 100 a corner from
        // 90 to 109 counts as being there.
        Rect slop = RectAt(inPosition, {});
        InsetRect(&slop, -kPositioningSlop, -kPositioningSlop);
        const auto corner = std::ranges::find_if(fCorners, [&](Point inCorner) { return PtInRect(inCorner, &slop); });
        if (corner == fCorners.end())
            return false;
        // One corner goes at a time, so two windows stacked on the same spot block it twice.
        fCorners.erase(corner);
        return true;
    }

    const Rect fArea;
    const Point fFrame;
    const Point fSize;
    std::vector<Point> fCorners;
};

bool CanBeParent(const WindowData* inCandidate, const WindowData* inWindow)
{
    // A window of all-activation scope takes a parent of that same scope and no other.
    if (inWindow->GetScope() == kWindowActivationScopeAll && inCandidate->GetScope() != kWindowActivationScopeAll)
        return false;
    // A window hidden just because the application is suspended or hidden still counts as shown,
    // so positions do not depend on whether the application is in front.
    const bool shown = inCandidate->IsVisible()
        || WindowIsInvisibleOnlyForThisReason(
            inCandidate->GetLatentVisible(), kWindowLatentVisibleSuspend | kWindowLatentVisibleAppHidden);
    return shown && !inCandidate->IsCollapsed() && !inCandidate->IsDesktopWindow();
}

WindowData* FindParent(WindowData* inWindow, WindowData* inParent, Where inWhere)
{
    if (inWhere == kOnMainScreen)
        return nullptr;
    // The window itself is accepted without the CanBeParent test, as it is usually still hidden
    // and would fail.
    if (inParent == inWindow)
        return inWindow;
    // The given parent is where the search starts, not a fixed choice: it must pass CanBeParent
    // too. Without one, the search starts at the window behind.
    return FindWindowFrom(inParent != nullptr ? inParent : inWindow->GetNextWindow(),
        [&](const WindowData* inCandidate) { return CanBeParent(inCandidate, inWindow); });
}

Point StaggeredPosition(WindowData* inWindow, WindowData* inParent, const Rect& inReference, Where inWhere)
{
    const bool overScreen = inParent != nullptr && inWhere == kFromParentOverScreen;
    Rect area = inReference;
    Point start = TopLeftOf(area);
    // With no parent, or the window as its own, the cascade starts at the top left of the
    // reference area.
    if (inParent != nullptr && inParent != inWindow) {
        const Rect parent = StructureBoundsOf(inParent->GetWindowRef());
        area = GetScreenWithMostOf(parent);
        start = TopLeftOf(parent);
        // Cutting the area off at the parent's top left keeps the later diagonals level with the
        // parent or below it, and to its right. From parent over screen, the whole screen stays
        // available.
        if (!overScreen)
            area = MakeRect(start.h, start.v, area.right, area.bottom);
    }
    // Turns a structure corner into a content corner. If the frames are alike, this is the
    // parent's own content corner, so a parent behind the window is found there and the window
    // lands one step further on.
    AddPt(TopLeftOf(inWindow->GetFrameMetrics()), &start);
    return Stagger(inWindow, area).FindPosition(start, overScreen);
}

Point AlignedPosition(WindowData* inWindow, const Rect& inReference, const PositioningMethod& inMethod)
{
    const Rect structure = StructureBoundsOf(inWindow->GetWindowRef());
    const Rect frame = inWindow->GetFrameMetrics();
    // Clamped at zero so that a window taller than the reference keeps its top edge inside it. The
    // width is not clamped, so a wider window hangs over equally on both sides.
    const SInt32 extraHeight = std::max(RectHeight(inReference) - RectHeight(structure), 0);

    SInt32 h = inReference.left + frame.left;
    SInt32 v = inReference.top + frame.top;
    if (inMethod.horizontalControl == hcCenter)
        h += (RectWidth(inReference) - RectWidth(structure)) / 2;
    // A structure 224 high on a screen of 768 leaves 544. Centring puts 272 above the window, the
    // alert position 108, and the frame's top is added to either.
    if (inMethod.verticalControl != vcNone)
        v += extraHeight / (inMethod.verticalControl == vcAlert ? kAlertVerticalCenterRatio : 2);
    return MakePoint(h, v);
}

void PositionWindowCore(WindowData* ioWindow, WindowData* inParent, const PositioningMethod& inMethod)
{
    PX_REQUIRE_AS(inMethod.horizontalControl <= hcCenter && inMethod.verticalControl <= vcStagger,
        "(horizontalControl <= hcCenter) && (verticalControl <= vcStagger)",
        "exception_PositionWindow_InvalidControlValues");
    // Without any rule the window stays where it is, and its regions are not touched.
    if (inMethod.horizontalControl == hcNone && inMethod.verticalControl == vcNone)
        return;

    // An unbuffered window has regions only while it is visible.
    const SavedPort savedPort(ioWindow->GetStructurePort());
    const bool lacksRegions = !ioWindow->IsVisible() && !ioWindow->IsBuffered();
    // The window can be disposed of during the move, so this is asked before its visibility is put
    // back.
    const WindowWatch watch(ioWindow);
    // Does nothing for a window that already has regions. Otherwise it sets the visible flag and
    // recalculates the regions to match, with nothing shown on screen.
    const auto pretendVisible = [&](bool inVisible) {
        if (!lacksRegions || watch.IsGone())
            return;
        ioWindow->SetVisible(inVisible);
        CalculateWindowRegions(ioWindow, false);
    };
    pretendVisible(true);
    // A window that memory ran short for is hidden again as it was, or it would count as shown from then on.
    try {
        // A null parent means the main screen, even for methods that ask for a parent, so a failed
        // search still gives a place.
        Rect reference = inParent != nullptr ? StructureBoundsOf(inParent->GetWindowRef()) : GetMainScreenRect();
        if (inParent != nullptr && (inMethod.where == kOnParentScreen || inMethod.where == kFromParentOverScreen))
            reference = GetScreenWithMostOf(reference);
        const Point position = inMethod.verticalControl == vcStagger
            ? StaggeredPosition(ioWindow, inParent, reference, inMethod.where)
            : AlignedPosition(ioWindow, reference, inMethod);
        // The last argument keeps the window at its level instead of bringing it to the front.
        MoveWindow(ioWindow->GetWindowRef(), position.h, position.v, false);
    } catch (...) {
        pretendVisible(false);
        throw;
    }
    pretendVisible(false);
}

void AutoPositionWindowCore(WindowData* ioWindow, WindowData* inParent, const PositioningMethod& inMethod)
{
    // Taken before the move, so that ioWindow is not read after it.
    const WindowRef window = ioWindow->GetWindowRef();
    PositionWindowCore(ioWindow, FindParent(ioWindow, inParent, inMethod.where), inMethod);
    // A parent near a screen edge can carry the window off the screen with it. The other choices
    // place it against a screen and skip this.
    if (inMethod.where == kOnParent)
        ConstrainWindowToScreen(window, kWindowStructureRgn, kWindowConstrainMoveRegardlessOfFit, nullptr, nullptr);
}

}

bool WindowPositionMethodNeedsParent(WindowPositionMethod inMethod)
{
    // The range test must come first, as it guards the table index. Unknown methods give false.
    return inMethod >= kWindowCenterOnMainScreen && inMethod <= kWindowCascadeStartAtParentWindowScreen
        && kMethods[inMethod - kWindowCenterOnMainScreen].RequiresParent();
}

OSStatus RepositionWindow(WindowRef window, WindowRef parentWindow, WindowPositionMethod method)
try {
    PX_REQUIRE((method >= kWindowCenterOnMainScreen) && (method <= kWindowCascadeStartAtParentWindowScreen),
        "exception_RepositionWindow_UnknownWindowPositioningMethod", paramErr);
    const PositioningMethod& row = kMethods[method - kWindowCenterOnMainScreen];
    if (row.RequiresParent())
        PX_REQUIRE(parentWindow != NULL, "exception_RepositionWindow_nilParentWindow", paramErr);
    if (row.RequiresDifferentParent())
        PX_REQUIRE(window != parentWindow, "exception_RepositionWindow_ParentWindowIsInputWindow", paramErr);
    PX_REQUIRE_WINDOW(data, window, "exception_RepositionWindow_InvalidWindowPtr", errInvalidWindowRef);

    data->SetPositionMethod(method);
    AutoPositionWindowCore(data, GetWindowDataQuietly(parentWindow), row);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus AutoPositionWindow(WindowRef inWindow, UInt8 inWhere, UInt8 inHorizontalControl, UInt8 inVerticalControl)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_AutoPositionWindow_InvalidWindowPtr", errInvalidWindowRef);
    PositioningMethod method { Where { inWhere }, HorizontalControl { inHorizontalControl },
        VerticalControl { inVerticalControl } };
    // StaggeredPosition works out the same place for both values, so the effect is that the final
    // constraint to the screen is skipped.
    if (method.verticalControl == vcStagger && method.where == kOnParent)
        method.where = kOnParentScreen;
    AutoPositionWindowCore(data, nullptr, method);
    return noErr;
}
PX_CATCH(memFullErr)
