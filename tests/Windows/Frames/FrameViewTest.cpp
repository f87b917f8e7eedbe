// The views of a window's frame: which exist, where they lie, and what they do.

#include "Events/EventParameters.h"
#include "FrameTest.h"
#include "Support/Ref.h"
#include "Windows/Definitions/StandardDefinitions.h"

#include <Platform/DwColor.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace {

// Checks window frames from outside, through attributes, regions, hit tests, control data, events
// and pixels on the screen. ShowDocument makes the usual window, Buttons condenses the state of
// its title bar into four letters, and Send delivers a window event straight to it. Tests that
// compare pixels run the desk between a change and the reading, except where the look before the
// redraw is the very point. The desk's pointer, held keys and the system's modes outlast a single
// step, so tests set them outright or put them back.
class FrameViewTest : public FrameTest {
protected:
    /// One letter for each of close, collapse, zoom and toolbar: enabled, disabled or absent.
    static std::string Buttons(WindowRef inWindow)
    {
        std::string states;
        // The order of the identifiers fixes the place of each letter, and the expected strings in
        // the tests rely on it.
        for (const PxViewID id : { kPxViewWindowCloseBoxID, kPxViewWindowCollapseBoxID, kPxViewWindowZoomBoxID,
                 kPxViewWindowToolbarButtonID }) {
            const PxViewRef button = Part(inWindow, id);
            // A missing button is told apart first, so that PxViewIsEnabled is asked only about
            // views that exist.
            states += button == nullptr ? '-' : PxViewIsEnabled(button, nullptr) ? 'E' : 'd';
        }
        return states;
    }

    static void Send(WindowRef inWindow, UInt32 inKind, WindowRef inModal = nullptr)
    {
        EventRef event = nullptr;
        CreateWindowEvent(inKind, 0, inWindow, &event);
        // The parameter is set for each kind of event, even when the window is null: a
        // kEventWindowWentAppModal with a null window is how a test ends the application-modal
        // state.
        SetEventParameter(event, kEventParamModalWindow, typeWindowRef, sizeof(inModal), &inModal);
        // The option keeps the event at the window's own target instead of passing it on to
        // further ones, so what a test sees afterwards is the doing of the window alone.
        SendEventToEventTargetWithOptions(event, GetWindowEventTarget(inWindow), kEventTargetDontPropagate);
        ReleaseEvent(event);
    }

    // The default title matters: a document window without a title or a proxy icon has no title
    // view, and the tests that use its region or its identifier would find nothing.
    WindowRef ShowDocument(WindowAttributes inMore = 0, KyStringRef inTitle = KYSTR("Untitled"))
    {
        return Show(kDocumentWindowClass, kModern | kWindowStandardDocumentAttributes | inMore, inTitle);
    }
};

// A document window has its three left buttons whatever its attributes say, and a missing
// attribute only disables them. The toolbar button, by contrast, exists only with its attribute.
TEST_F(FrameViewTest, ButtonsFollowTheClassAndTheAttributes)
{
    // A floating window has no buttons until an attribute asks for one. The close attribute brings
    // the close button alone, while the zoom attribute brings all three, with the other two
    // disabled. A movable modal window has none, even when it is resizable.
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        const char* buttons;
    } cases[] = {
        { kDocumentWindowClass, 0, "ddd-" },
        { kDocumentWindowClass, kWindowCloseBoxAttribute | kWindowToolbarButtonAttribute, "EddE" },
        { kDocumentWindowClass, kWindowStandardDocumentAttributes, "EEE-" },
        { kFloatingWindowClass, 0, "----" },
        { kFloatingWindowClass, kWindowCloseBoxAttribute, "E---" },
        { kFloatingWindowClass, kWindowFullZoomAttribute, "ddE-" },
        { kMovableModalWindowClass, kWindowResizableAttribute, "----" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Buttons(Show(c.windowClass, kModern | c.attributes)), c.buttons)
            << c.windowClass << ", " << c.attributes;

    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    // The second argument holds the attributes to set and the third those to clear. From "EEEE"
    // the close button is only disabled and the toolbar button goes away.
    ChangeWindowAttributes(
        window, 0, kWindowCloseBoxAttribute | kWindowToolbarButtonAttribute | kWindowResizableAttribute);
    // The zoom button stays enabled although the window can no longer be resized: it follows the
    // zoom attribute, which is still set. The grow box follows the resizable attribute and
    // disappears.
    EXPECT_EQ(Buttons(window), "dEE-");
    EXPECT_EQ(Part(window, kPxViewWindowGrowBoxID), nullptr);
}

// The title has to be too long for the bar, because only then does it reach both of its limits. A
// short one would leave the distances to the neighbouring buttons unproved.
TEST_F(FrameViewTest, ButtonsLieInARowAndALongTitleStopsShortOfThem)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute,
        KYSTR("A title that is far too long for a window that is only three hundred pixels wide"));
    const Rect structure = Bounds(window, kWindowStructureRgn);
    const Rect close = Bounds(window, kWindowCloseBoxRgn);
    // With a structure that starts at 200, 200 the close button starts 8 pixels in and 4 down, at
    // left 208 and top 204. The next button follows 7 pixels after its right edge.
    EXPECT_EQ(close.left - structure.left, 8);
    EXPECT_EQ(close.top - structure.top, 4);
    EXPECT_EQ(Bounds(window, kWindowCollapseBoxRgn).left, close.right + 7);
    // The title keeps 4 pixels from the zoom button on its left and from the toolbar button on its
    // right.
    EXPECT_EQ(Bounds(window, kWindowTitleTextRgn).left, Bounds(window, kWindowZoomBoxRgn).right + 4);
    EXPECT_EQ(Bounds(window, kWindowTitleTextRgn).right, Bounds(window, kWindowToolbarButtonRgn).left - 4);
}

// Region and hit test are two separate answers of the frame. Taking the middle of the one and
// asking the other there proves that they agree.
TEST_F(FrameViewTest, EachPartIsHitWhereItsRegionIs)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    // The zoom button answers inZoomOut here because the window is not in its standard state, and
    // the text of the title counts as a place to drag the window by.
    const std::pair<WindowRegionCode, WindowPartCode> cases[] = { { kWindowCloseBoxRgn, inGoAway },
        { kWindowCollapseBoxRgn, inCollapseBox }, { kWindowZoomBoxRgn, inZoomOut }, { kWindowTitleTextRgn, inDrag },
        { kWindowToolbarButtonRgn, inToolbarButton }, { kWindowGrowRgn, inGrow }, { kWindowContentRgn, inContent } };
    for (const auto& [region, part] : cases)
        EXPECT_EQ(FindWindow(Middle(window, region), nullptr), part) << "region " << region;

    // The close button is only disabled by this, so its region still has a middle to ask about. A
    // hit there now belongs to the structure and to no button.
    ChangeWindowAttributes(window, 0, kWindowCloseBoxAttribute);
    EXPECT_EQ(FindWindow(Middle(window, kWindowCloseBoxRgn), nullptr), inStructure);
}

// Covers the search for a window by class and the two functions that pin a point to a rectangle.
TEST_F(FrameViewTest, AWindowOfAnotherClassIsNotFoundAndAPointIsPinnedJustInsideARectangle)
{
    const WindowRef window = ShowDocument(0);
    const Point middle = Middle(window, kWindowContentRgn);
    const struct {
        WindowClass windowClass;
        OSStatus status;
        WindowRef found;
        WindowPartCode part;
    } cases[] = { { kAllWindowClasses, noErr, window, inContent }, { kDocumentWindowClass, noErr, window, inContent },
        { kFloatingWindowClass, errWindowNotFound, nullptr, inDesk } };
    for (const auto& c : cases) {
        // Both results start with values that the failing row does not expect, so that row passes
        // only if the call writes a null window and inDesk even when it reports errWindowNotFound.
        WindowRef found = window;
        WindowPartCode part = inMenuBar;
        EXPECT_EQ(FindWindowOfClass(&middle, c.windowClass, &found, &part), c.status) << c.windowClass;
        EXPECT_EQ(found, c.found) << c.windowClass;
        EXPECT_EQ(part, c.part) << c.windowClass;
    }
    EXPECT_EQ(FindWindowOfClass(nullptr, kAllWindowClasses, nullptr, nullptr), paramErr);

    // The rectangle is top 10, left 20, bottom 30, right 40, and its bottom and right edges lie
    // outside it. So 30, 40 is pinned to 29, 39, and 99, -5 to 29, 20.
    constexpr Rect kArea { 10, 20, 30, 40 };
    const std::pair<Point, Point> pins[] = { { { 15, 25 }, { 15, 25 } }, { { 0, 0 }, { 10, 20 } },
        { { 30, 40 }, { 29, 39 } }, { { 99, -5 }, { 29, 20 } } };
    for (const auto& [point, pinned] : pins) {
        // PinRect packs the point into one number with the vertical part in the upper 16 bits: 15,
        // 25 becomes 15 * 65536 + 25, which is 983065.
        EXPECT_EQ(PinRect(&kArea, point), SInt32(pinned.v) << 16 | pinned.h) << point.v << "," << point.h;
        Point moved = point;
        // PinMouseToRect changes the point in place and says whether it had to. It answers false
        // for 15, 25, which already lies inside.
        EXPECT_EQ(PinMouseToRect(&kArea, &moved), point.v != pinned.v || point.h != pinned.h);
        EXPECT_EQ(std::pair(moved.v, moved.h), std::pair(pinned.v, pinned.h));
    }
}

// A window is placed by its content, so a frame that grows or shrinks has to do so outwards. Each
// change is followed by a look at the insets and at the content, which must still be kContent.
TEST_F(FrameViewTest, AChangeOfTheFrameLeavesTheContentWhereItIs)
{
    const WindowRef floater = Show(kFloatingWindowClass, kModern | kWindowCloseBoxAttribute);
    EXPECT_EQ(Insets(floater), (Sides { 12, 0, 0, 0 }));
    SetWindowTitleWithKyString(floater, KYSTR("Tools"));
    // The title makes the bar of a floating window 4 pixels higher. With the content's top at 200,
    // the top of the structure moves from 188 to 184.
    EXPECT_EQ(Insets(floater), (Sides { 16, 0, 0, 0 }));
    EXPECT_EQ(SidesOf(Bounds(floater, kWindowContentRgn)), SidesOf(kContent));

    const WindowRef window = ShowDocument();
    // The height is measured and not written down, since the steps below are about it staying the
    // same.
    const int titleBar = Insets(window)[0];
    ChangeWindowAttributes(window, kWindowMetalAttribute, 0);
    // Metal adds a border of 5 pixels at the left, the bottom and the right and leaves the title
    // bar as high as it was.
    EXPECT_EQ(Insets(window), (Sides { titleBar, 5, 5, 5 }));
    EXPECT_EQ(Bounds(window, kWindowGrowRgn).right - Bounds(window, kWindowGrowRgn).left, 20);
    EXPECT_EQ(SidesOf(Bounds(window, kWindowContentRgn)), SidesOf(kContent));
    // Giving up the round corners takes the metal border away again, but not the title bar.
    EXPECT_EQ(SetWindowHasRoundedCorners(window, false), noErr);
    EXPECT_EQ(Insets(window), (Sides { titleBar, 0, 0, 0 }));
    EXPECT_EQ(SidesOf(Bounds(window, kWindowContentRgn)), SidesOf(kContent));
}

/// Answers a window's structure with its content while `*inFrameless` holds.
OSStatus AnswerFrameless(EventHandlerCallRef inCall, EventRef inEvent, void* inFrameless)
{
    WindowRegionCode code = 0;
    GetEventParameter(inEvent, kEventParamWindowRegionCode, typeWindowRegionCode, nullptr, sizeof code, nullptr, &code);
    // Only the question for the structure is answered differently. Other regions, and all of them
    // once the flag is false, go down the handler chain untouched.
    if (!*static_cast<const bool*>(inFrameless) || code != kWindowStructureRgn)
        return CallNextEventHandler(inCall, inEvent);
    const auto askFor = [&](WindowRegionCode inCode) {
        SetEventParameter(inEvent, kEventParamWindowRegionCode, typeWindowRegionCode, sizeof inCode, &inCode);
    };
    // The event itself is rewritten, so that the next handler fills the caller's region with the
    // content while believing it was asked for that.
    askFor(kWindowContentRgn);
    const OSStatus status = CallNextEventHandler(inCall, inEvent);
    // The code is put back because the event does not belong to this handler: whoever reads it
    // after the call must find the question that was asked.
    askFor(kWindowStructureRgn);
    return status;
}

// A handler takes the frame of a window away and gives it back. The danger is that the content
// takes the place of the missing title bar, or drifts with each reshape.
TEST_F(FrameViewTest, AFrameThatComesBackLeavesTheContentWhereItIs)
{
    const WindowRef window = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const Sides framed = Insets(window);
    // The handler reads this variable through a pointer, so changing it is enough to switch the
    // answer. It also means that the variable must live as long as the handler is installed.
    bool frameless = true;
    constexpr EventTypeSpec kGetRegion { kEventClassWindow, kEventWindowGetRegion };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(window), AnswerFrameless, 1, &kGetRegion, &frameless, &handler),
        noErr);
    ReshapeCustomWindow(window);
    // The second reshape starts from a window that is already frameless, so it would show a shift
    // that adds up from one call to the next.
    ReshapeCustomWindow(window);
    EXPECT_EQ(Insets(window), Sides {});
    // The place is recorded while there is no frame and compared once there is one again. Only the
    // top left corner is compared, not the size.
    const Rect content = Bounds(window, kWindowContentRgn);

    frameless = false;
    ReshapeCustomWindow(window);
    EXPECT_EQ(Insets(window), framed);
    const Rect framedContent = Bounds(window, kWindowContentRgn);
    EXPECT_EQ(framedContent.top, content.top);
    EXPECT_EQ(framedContent.left, content.left);
    // The window is disposed of in the fixture's destructor, after this function's variables are
    // gone. The handler has to go first, as it points at one of them.
    RemoveEventHandler(handler);
}

// Coordinates here are those of the root view, which start at 0, 0 in the top left corner of the
// structure and not of the content.
TEST_F(FrameViewTest, TheFramesPartsAreTheTitleBarTheRestAndForMetalTheBoundsLessTheirRoundCorners)
{
    const auto shapeOf = [](WindowRef inWindow, ControlPartCode inPart) {
        PxShapeRef shape = nullptr;
        EXPECT_EQ(PxViewCopyShape(PxViewGetRoot(inWindow), inPart, &shape), noErr) << inPart;
        // The copied shape belongs to the caller, and the returned reference takes it over and
        // releases it.
        return Adopted(shape);
    };
    const auto boundsOf = [&](WindowRef inWindow, ControlPartCode inPart) {
        PxRect bounds {};
        PxShapeGetBounds(shapeOf(inWindow, inPart), &bounds);
        return std::array { bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height };
    };

    const WindowRef document = ShowDocument();
    const Sides insets = Insets(document);
    // Without a title bar the parts below would be the whole frame, and the comparisons would say
    // nothing.
    ASSERT_GT(insets[0], 0);
    PxRect frame {};
    PxViewGetBounds(PxViewGetRoot(document), &frame);
    const float width = frame.size.width;
    const float height = frame.size.height;
    // The arrays deduce their element type from their values, which must all be of one type, so
    // the height has to be a float like the others.
    const float title = static_cast<float>(insets[0]);
    // With a title bar of 22 pixels the root view is 300 by 222. The title bar is then 0, 0, 300,
    // 22, and both of the other parts are 0, 22, 300, 200.
    EXPECT_EQ(boundsOf(document, kFramePartTitleBar), (std::array { 0.f, 0.f, width, title }));
    EXPECT_EQ(boundsOf(document, kFramePartBelowTitleBar), (std::array { 0.f, title, width, height - title }));
    EXPECT_EQ(boundsOf(document, kFramePartWithoutTitleBar), (std::array { 0.f, title, width, height - title }));

    const WindowRef metal = ShowDocument(kWindowMetalAttribute);
    PxViewGetBounds(PxViewGetRoot(metal), &frame);
    const Ref<PxShapeRef> opaque = shapeOf(metal, kControlOpaqueMetaPart);
    const auto covers = [&](float inX, float inY) {
        const PxPoint point { inX, inY };
        return PxShapeContainsPoint(opaque, &point);
    };
    // Half a pixel in is the centre of the last column or row. A metal frame 310 wide, 300 of
    // content and two borders of 5, gives 309.5.
    const float maxX = frame.size.width - 0.5f;
    const float maxY = frame.size.height - 0.5f;
    EXPECT_TRUE(covers(frame.size.width / 2, 0.5f));
    EXPECT_TRUE(covers(frame.size.width / 2, maxY));
    EXPECT_TRUE(covers(0.5f, frame.size.height / 2));
    // The centres of the four corner pixels must lie outside the opaque shape while the middles of
    // the edges lie inside. A window that called its corners opaque would hide what shows through
    // beside the curve.
    for (const auto& [x, y] : { std::pair { 0.5f, 0.5f }, { maxX, 0.5f }, { 0.5f, maxY }, { maxX, maxY } })
        EXPECT_FALSE(covers(x, y)) << x << ", " << y;
}

// The outline is that of a window that does not exist yet: the event carries the content it would
// have, and the frame adds what belongs around it.
TEST_F(FrameViewTest, TheGrowOutlineFramesTheContentTheWholeWindowAndTheGrowBox)
{
    // This differs from the window's present content in place and in size, so an outline made from
    // the current bounds would fail.
    constexpr Rect kNewContent { 100, 100, 340, 460 };
    const WindowRef window = ShowDocument();
    const SInt16 titleBar = static_cast<SInt16>(Insets(window)[0]);
    // With no title bar the top of the window and the top of the content would be the same line,
    // and the checks below could not tell them apart.
    ASSERT_GT(titleBar, 0);
    const RgnHandle outline = NewRgn();
    EventRef event = nullptr;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassWindow, kEventWindowGetGrowImageRegion, 0, kEventAttributeNone, &event), noErr);
    SetEventParameter(event, kEventParamWindowGrowRect, typeSkRectangle, sizeof kNewContent, &kNewContent);
    // The region travels as a handle that stays the test's own: the handler fills it, and the test
    // disposes of it at the end.
    SetEventParameter(event, kEventParamRgnHandle, typeSkRgnHandle, sizeof outline, &outline);
    EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(window)), noErr);
    ReleaseEvent(event);

    const auto outlined = [&](SInt16 inV, SInt16 inH) { return PtInRgn(Point { inV, inH }, outline) != 0; };
    // This column lies well inside the content, which runs from 100 to 460, so neither the side
    // lines nor the grow box are met on the way down.
    const SInt16 middle = 250;
    // The lines are one pixel thick. With a title bar of 22 pixels, row 78 is outlined and row 79
    // is not, then rows 100 and 339 are again.
    EXPECT_TRUE(outlined(kNewContent.top - titleBar, middle)) << "the top of the whole window";
    EXPECT_FALSE(outlined(kNewContent.top - titleBar + 1, middle));
    EXPECT_TRUE(outlined(kNewContent.top, middle)) << "the top of the content";
    EXPECT_TRUE(outlined(kNewContent.bottom - 1, middle));
    EXPECT_FALSE(outlined(200, middle)) << "inside the content";
    bool growBox = false;
    // The search covers rows 320 to 338 and columns 440 to 458. It leaves out row 339 and column
    // 459, which are the content's own lines, so a hit can only come from the grow box.
    for (SInt16 v = kNewContent.bottom - 20; v < kNewContent.bottom - 1; ++v) {
        for (SInt16 h = kNewContent.right - 20; h < kNewContent.right - 1; ++h)
            growBox |= outlined(v, h);
    }
    EXPECT_TRUE(growBox);
    DisposeRgn(outline);
}

// The frame of a utility window has a small form without a title and a larger one with it, and the
// change has to work in both directions.
TEST_F(FrameViewTest, AUtilityWindowThatGetsOrLosesATitleKeepsItsContentSizeAndReshapesItsFrame)
{
    const WindowRef window = Show(kUtilityWindowClass, kModern | kWindowCloseBoxAttribute);
    const auto size = [&](WindowRegionCode inCode) {
        Rect bounds {};
        GetWindowBounds(window, inCode, &bounds);
        return std::pair { bounds.bottom - bounds.top, bounds.right - bounds.left };
    };
    const auto closeBoxSize = [&] {
        PxRect frame {};
        // The button is looked up again for each measurement, so the result does not depend on the
        // frame keeping the same view when its form changes.
        PxViewGetFrame(Part(window, kPxViewWindowCloseBoxID), &frame);
        return frame.size.width;
    };
    const auto content = size(kWindowContentRgn);
    const auto frame = size(kWindowStructureRgn);
    const float miniCloseBox = closeBoxSize();
    SetWindowTitleWithKyString(window, KYSTR("Tools"));
    fDesk.Run();
    EXPECT_EQ(size(kWindowContentRgn), content);
    // Only the height grows. The width of the structure must not change, since the title bar is
    // the only part that does.
    EXPECT_GT(size(kWindowStructureRgn).first, frame.first);
    EXPECT_EQ(size(kWindowStructureRgn).second, frame.second);
    EXPECT_GT(closeBoxSize(), miniCloseBox) << "the buttons are small beside a title";

    // An empty title counts as none: the title view goes away, and all sizes return to those
    // measured at the start.
    SetWindowTitleWithKyString(window, KYSTR(""));
    fDesk.Run();
    EXPECT_EQ(Part(window, kPxViewWindowTitleID), nullptr);
    EXPECT_EQ(size(kWindowContentRgn), content);
    EXPECT_EQ(size(kWindowStructureRgn), frame);
    EXPECT_EQ(closeBoxSize(), miniCloseBox);
}

// A frame keeps two separate modal states, one for being the target of a window-modal window and
// one for an application-modal window. Ending the one must not end the other.
TEST_F(FrameViewTest, ModalStatesDisableButtonsUntilTheyEnd)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    const WindowRef dialog = Show(kFloatingWindowClass, kModern);
    Send(window, kEventWindowBecameModalTarget);
    // A window that has become a modal target can still be collapsed and zoomed, but not closed,
    // and its toolbar cannot be switched.
    EXPECT_EQ(Buttons(window), "dEEd");
    Send(window, kEventWindowWentAppModal, dialog);
    EXPECT_EQ(Buttons(window), "dddd");
    Send(window, kEventWindowNoLongerModalTarget);
    // The buttons stay disabled because the application-modal state still holds. Only the next
    // event, with no modal window in it, ends that.
    EXPECT_EQ(Buttons(window), "dddd");
    Send(window, kEventWindowWentAppModal);
    EXPECT_EQ(Buttons(window), "EEEE");

    // A frame without buttons has to bear the same event and must not gain any by it.
    Send(dialog, kEventWindowBecameModalTarget);
    EXPECT_EQ(Buttons(dialog), "----");
}

// The close item follows the close button and passes on; the customise item is enabled only for a configurable
// toolbar while no sheet holds the window; a command that is not from a menu is left alone.
TEST_F(FrameViewTest, MenuItemsFollowTheCloseButtonAndTheFramesModalState)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Close"), 0, 0, nullptr), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Customise"), 0, 0, nullptr), noErr);
    PxToolbarRef toolbar = nullptr;
    ASSERT_EQ(PxToolbarCreate(KYSTR("frame.toolbar"), kPxToolbarAttrConfigurable, &toolbar), noErr);
    ASSERT_EQ(SetWindowToolbar(window, toolbar), noErr);
    // Builds the command for one menu item and returns the status of the event. Items count from 1
    // in the order they were appended, so 1 is the close item and 2 the customise item.
    const auto update = [&](UInt32 inCommandID, MenuItemIndex inItem, UInt32 inAttributes = kPxCommandFromMenu) {
        PxCommand command { inAttributes, inCommandID, {} };
        command.menu = { menu, inItem };
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof command, &command);
        const OSStatus status =
            SendEventToEventTargetWithOptions(event, GetWindowEventTarget(window), kEventTargetDontPropagate);
        ReleaseEvent(event);
        return status;
    };
    // The last row repeats the first, which shows that the items are enabled again and not merely
    // left as they started.
    const struct {
        UInt32 modalState;
        bool closeEnabled;
        bool customiseEnabled;
    } states[] = {
        { kEventWindowNoLongerModalTarget, true, true },
        { kEventWindowBecameModalTarget, false, false },
        { kEventWindowNoLongerModalTarget, true, true },
    };
    for (const auto& state : states) {
        Send(window, state.modalState);
        // The close item is changed and the event is still reported as not handled, whereas the
        // customise item is settled with noErr.
        EXPECT_EQ(update(kPxCommandClose, 1), eventNotHandledErr) << "others may still update it";
        EXPECT_EQ(IsMenuItemEnabled(menu, 1), state.closeEnabled) << state.modalState;
        EXPECT_EQ(update(kPxCommandCustomizeToolbar, 2), noErr);
        EXPECT_EQ(IsMenuItemEnabled(menu, 2), state.customiseEnabled) << state.modalState;
    }
    // The window is in no modal state after the loop, so a handler that acted would enable this
    // item. That it stays disabled proves that the handler kept away.
    DisableMenuItem(menu, 2);
    EXPECT_EQ(update(kPxCommandCustomizeToolbar, 2, kPxCommandFromWindow), eventNotHandledErr);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2)) << "not from a menu: left alone";
    // The window lives until the fixture is destroyed, so the toolbar is taken off it before the
    // test gives up its own reference.
    SetWindowToolbar(window, nullptr);
    KyRelease(toolbar);
    DisposeMenu(menu);
}

// The clicks go through the desk and not straight to a view, so the way from the pointer to the
// window event is covered as well.
TEST_F(FrameViewTest, AButtonSendsItsEventOrWithOptionTheOneForAllWindows)
{
    const WindowRef window = ShowDocument();
    std::vector<UInt32> kinds;
    // This is the order of the clicks below: three buttons without a key and then the same three
    // with the option key. It also serves as the list of events to listen for.
    const std::vector<UInt32> expected = { kEventWindowClose, kEventWindowCollapse, kEventWindowZoom,
        kEventWindowCloseAll, kEventWindowCollapseAll, kEventWindowZoomAll };
    std::vector<EventTypeSpec> types;
    for (const UInt32 kind : expected)
        types.push_back({ kEventClassWindow, kind });
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioKinds) -> OSStatus {
        static_cast<std::vector<UInt32>*>(ioKinds)->push_back(GetEventKind(inEvent));
        // The handler claims each event, so that nothing is really closed, collapsed or zoomed and
        // the one window can take all six clicks.
        return noErr;
    };
    InstallEventHandler(GetWindowEventTarget(window), note, types.size(), types.data(), &kinds, nullptr);
    for (const DwSEventFlags modifiers : { DwSEventFlags {}, DwSEventFlags { kDwSFlagOption } }) {
        fDesk.Hold(modifiers);
        for (const WindowRegionCode region : { kWindowCloseBoxRgn, kWindowCollapseBoxRgn, kWindowZoomBoxRgn })
            fDesk.Click(Middle(window, region));
    }
    // The held key is let go before the desk runs and the kinds are compared, so it does not reach
    // into later tests.
    fDesk.Hold({}).Run();
    EXPECT_EQ(kinds, expected);
}

// The buttons take a click in a back window without bringing it forward, but closing a modified window asks a
// question, so it comes forward first. The title and the grow box bring it forward unless the command key is down,
// and the grow box even then in a window that leaves its events to the application.
TEST_F(FrameViewTest, OnlyTheTitleTheGrowBoxAndTheCloseButtonOfAModifiedWindowBringTheirWindowForward)
{
    // Asks a view directly what a click on it would do to its window. No click is made and no
    // window has to be in the background.
    const auto activation = [](WindowRef inWindow, PxViewID inID, UInt32 inModifiers) {
        const ControlRef view = Part(inWindow, inID);
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassControl, kEventControlGetClickActivation, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof view, &view);
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof inModifiers, &inModifiers);
        EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(view)), noErr);
        // No row expects this starting value, so an answer that was never written shows up as a
        // failure.
        ClickActivationResult result = kActivateAndIgnoreClick;
        GetEventParameter(
            event, kEventParamClickActivation, typeClickActivationResult, nullptr, sizeof result, nullptr, &result);
        ReleaseEvent(event);
        return result;
    };
    constexpr auto kStay = kDoNotActivateAndHandleClick;
    constexpr auto kCome = kActivateAndHandleClick;
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    // This window lacks the standard handler attribute, which is what sets it apart in the last
    // row: its grow box activates it even with the command key.
    const WindowRef plain = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes, KYSTR("Plain"));
    const struct {
        WindowRef window;
        PxViewID part;
        ClickActivationResult plain, withCommandKey;
    } cases[] = {
        { window, kPxViewWindowCloseBoxID, kStay, kStay },
        { window, kPxViewWindowCollapseBoxID, kStay, kStay },
        { window, kPxViewWindowZoomBoxID, kStay, kStay },
        { window, kPxViewWindowToolbarButtonID, kStay, kStay },
        { window, kPxViewWindowTitleID, kCome, kStay },
        { window, kPxViewWindowGrowBoxID, kCome, kStay },
        { plain, kPxViewWindowGrowBoxID, kCome, kCome },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(activation(c.window, c.part, 0), c.plain) << c.part.id;
        EXPECT_EQ(activation(c.window, c.part, cmdKey), c.withCommandKey) << c.part.id;
    }
    // The same call as in the first row now gives the other answer, for the close button only. The
    // zoom button next to it stays as it was.
    SetWindowModified(window, true);
    EXPECT_EQ(activation(window, kPxViewWindowCloseBoxID, 0), kCome);
    EXPECT_EQ(activation(window, kPxViewWindowZoomBoxID, 0), kStay);
}

// A grow box is as large as the theme's resize control, the small one in a utility window; only a document window
// on metal, whose grow box lies on the textured background, makes it larger.
TEST_F(FrameViewTest, AGrowBoxIsSmallInAUtilityWindowAndLargerOnMetalOnlyInADocumentWindow)
{
    const auto growBoxOf = [&](WindowClass inClass, WindowAttributes inMore) {
        return Part(Show(inClass, kModern | kWindowResizableAttribute | inMore, KYSTR("Grow")), kPxViewWindowGrowBoxID);
    };
    const auto side = [](PxViewRef inGrowBox) {
        PxRect frame {};
        PxViewGetFrame(inGrowBox, &frame);
        // A grow box must be square, which is why one number is enough for its size.
        EXPECT_EQ(frame.size.width, frame.size.height);
        return frame.size.width;
    };
    // Reads the one-byte flag by which a grow box tells whether it lies on metal. It starts as
    // false, so only a written answer can make it true.
    const auto onMetal = [](PxViewRef inGrowBox) {
        Boolean value = false;
        EXPECT_EQ(GetControlData(inGrowBox, kControlNoPart, 'onme', 1, &value, nullptr), noErr);
        return value != 0;
    };
    const PxViewRef document = growBoxOf(kDocumentWindowClass, 0);
    const PxViewRef metalDocument = growBoxOf(kDocumentWindowClass, kWindowMetalAttribute);
    const PxViewRef utility = growBoxOf(kUtilityWindowClass, 0);
    const PxViewRef metalUtility = growBoxOf(kUtilityWindowClass, kWindowMetalAttribute);
    EXPECT_LT(side(utility), side(document));
    // The 5 additional pixels equal the width of the border that metal puts around the content of
    // a document window. A utility window on metal gets none.
    EXPECT_EQ(side(metalDocument), side(document) + 5);
    EXPECT_EQ(side(metalUtility), side(utility));
    EXPECT_FALSE(onMetal(document));
    EXPECT_TRUE(onMetal(metalDocument) && PxGrowBoxViewIsTransparent(metalDocument));

    Size size = 0;
    // A call without a buffer only reports the size of the data, here one byte.
    EXPECT_EQ(GetControlData(document, kControlNoPart, 'trns', 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 1);
    // A buffer of four bytes is too large and is refused in reading and in writing alike: the size
    // has to match exactly.
    UInt32 wide = 0;
    EXPECT_EQ(GetControlData(document, kControlNoPart, 'trns', sizeof wide, &wide, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(document, kControlNoPart, 'onme', sizeof wide, &wide), kDataSizeMismatchErr);
}

// The zoom button is watched while the pointer is over the close button, which shows that the
// three light up together and not one by one.
TEST_F(FrameViewTest, HoveringLightsAllThreeButtonsAndChangesMarkTheFirst)
{
    const WindowRef window = ShowDocument();
    // The mark of a modified window changes the look of the close button, so the state is set
    // outright before the plain look is recorded.
    SetWindowModified(window, false);
    // An earlier test may have left the mouse where the buttons now are.
    fDesk.MoveTo(Middle(window, kWindowContentRgn)).Run();
    const Rect zoom = Bounds(window, kWindowZoomBoxRgn);
    const Rect close = Bounds(window, kWindowCloseBoxRgn);
    const auto plainZoom = Desk::Pixels(zoom);
    const auto plainClose = Desk::Pixels(close);

    fDesk.MoveTo(Middle(window, kWindowCloseBoxRgn)).Run();
    EXPECT_NE(Desk::Pixels(zoom), plainZoom);
    fDesk.MoveTo(Middle(window, kWindowContentRgn)).Run();
    EXPECT_EQ(Desk::Pixels(zoom), plainZoom);

    // The pointer is over the content by now, so the only thing that can change the close button
    // is the mark. The zoom button must keep its plain look.
    SetWindowModified(window, true);
    fDesk.Run();
    EXPECT_NE(Desk::Pixels(close), plainClose);
    EXPECT_EQ(Desk::Pixels(zoom), plainZoom);
}

// After a resize only a part of the frame needs to be drawn again. Comparing the result with a
// full redraw finds whatever was left out or left behind.
TEST_F(FrameViewTest, AResizedFrameLooksAsItDoesWhenRedrawnWhole)
{
    for (const WindowAttributes look : { kWindowNoAttributes, kWindowMetalAttribute, kWindowPlasticAttribute }) {
        const WindowRef window = ShowDocument(look);
        // Points hold the height first. From 200 by 300 the window becomes wider, then narrower,
        // then lower and wider at once, so edges move in both directions.
        for (const Point size : { Point { 200, 340 }, Point { 200, 260 }, Point { 150, 300 } }) {
            fDesk.Run();
            SizeWindow(window, size.h, size.v, true);
            fDesk.Run();
            const auto resized = Desk::Pixels(Bounds(window, kWindowStructureRgn));
            // This marks the root view and all views in it, so the next run draws the frame anew
            // and leaves nothing of the earlier drawing.
            _PxViewSetSubtreeNeedsDisplay(PxViewGetRoot(window), true);
            fDesk.Run();
            // The vectors are compared inside EXPECT_TRUE, so that a failure prints the look and
            // the width and not thousands of pixels.
            EXPECT_TRUE(resized == Desk::Pixels(Bounds(window, kWindowStructureRgn))) << look << ", " << size.h;
        }
        // Each window of the loop opens at the same place, so the previous one is hidden before
        // the next is shown.
        HideWindow(window);
    }
}

// A frame redraws what its highlight changes: the title bar of a standard document, the buttons and the title of a
// metal or utility window.
TEST_F(FrameViewTest, AFrameHighlightedOnAndOffLooksAsItDoesWhenRedrawnWhole)
{
    const struct {
        WindowClass windowClass;
        WindowAttributes look;
    } cases[] = { { kDocumentWindowClass, kWindowNoAttributes }, { kDocumentWindowClass, kWindowMetalAttribute },
        { kDocumentWindowClass, kWindowPlasticAttribute }, { kFloatingWindowClass, kWindowNoAttributes },
        { kFloatingWindowClass, kWindowMetalAttribute } };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.windowClass << ", " << row.look);
        const WindowRef window = Show(row.windowClass,
            kModern | kWindowStandardDocumentAttributes | kWindowToolbarButtonAttribute | row.look, KYSTR("Untitled"));
        fDesk.Run();
        std::vector<std::vector<UInt32>> looks;
        // The state is turned off and then on. Both changes have to draw enough by themselves to
        // equal a full redraw.
        for (const bool highlighted : { false, true }) {
            HiliteWindow(window, highlighted);
            fDesk.Run();
            const auto drawn = Desk::Pixels(Bounds(window, kWindowStructureRgn));
            _PxViewSetSubtreeNeedsDisplay(PxViewGetRoot(window), true);
            fDesk.Run();
            EXPECT_TRUE(drawn == Desk::Pixels(Bounds(window, kWindowStructureRgn))) << highlighted;
            looks.push_back(drawn);
        }
        // Without this check the comparisons above would also pass if the highlight had no effect
        // on the frame at all.
        EXPECT_FALSE(looks[0] == looks[1]) << "the highlight shows";
        HideWindow(window);
    }
}

TEST_F(FrameViewTest, OnlyAGrowBoxCanBeMadeTransparent)
{
    const WindowRef window = ShowDocument();
    const PxViewRef growBox = Part(window, kPxViewWindowGrowBoxID);
    EXPECT_FALSE(PxGrowBoxViewIsTransparent(growBox));
    EXPECT_EQ(PxGrowBoxViewSetTransparent(growBox, true), noErr);
    EXPECT_TRUE(PxGrowBoxViewIsTransparent(growBox));
    // The root view is a valid view of another kind: the setter refuses it with paramErr, and the
    // getter answers false.
    EXPECT_EQ(PxGrowBoxViewSetTransparent(PxViewGetRoot(window), true), paramErr);
    EXPECT_FALSE(PxGrowBoxViewIsTransparent(PxViewGetRoot(window)));
}

// A sheet has no title bar and no borders, so its grow box has to lie over the content, and it is
// transparent without being asked.
TEST_F(FrameViewTest, ASheetHasAGrowBoxWhileItIsResizable)
{
    const WindowRef sheet = Show(kSheetWindowClass, kModern);
    EXPECT_EQ(Insets(sheet), (Sides {}));
    ChangeWindowAttributes(sheet, kWindowResizableAttribute, 0);
    EXPECT_TRUE(PxGrowBoxViewIsTransparent(Part(sheet, kPxViewWindowGrowBoxID)));
    // The grow region ends where the content ends, at 400, because there is no frame below it.
    EXPECT_EQ(Bounds(sheet, kWindowGrowRgn).bottom, kContent.bottom);
    ChangeWindowAttributes(sheet, 0, kWindowResizableAttribute);
    EXPECT_EQ(Part(sheet, kPxViewWindowGrowBoxID), nullptr);
}

// The frame answers with eventNotHandledErr as the part code, not as a status. It does so inside
// its bounds and outside them.
TEST_F(FrameViewTest, TheFrameOfADrawerAnswersNotHandledEverywhereUnlessItIsResizable)
{
    const WindowRef drawer = Show(kDrawerWindowClass, kModern);
    const PxPoint border { 2, 50 };
    const PxPoint outside { -40, -40 };
    // The part starts with a value that is neither of the expected answers, so a call that writes
    // nothing is noticed.
    PxViewPartCode part = -1;
    PxViewGetPartHit(PxViewGetRoot(drawer), &border, &part);
    EXPECT_EQ(part, eventNotHandledErr);
    PxViewGetPartHit(PxViewGetRoot(drawer), &outside, &part);
    EXPECT_EQ(part, eventNotHandledErr);
    // Once the drawer is resizable, the point near the border that was refused above belongs to
    // part 1.
    ChangeWindowAttributes(drawer, kWindowResizableAttribute, 0);
    PxViewGetPartHit(PxViewGetRoot(drawer), &border, &part);
    EXPECT_EQ(part, 1);
}

}

namespace {

// The same states as with the events sent by hand, but brought about by real sheets and dialogs,
// and checked in the pixels as well as in the views.
TEST_F(FrameViewTest, SheetsAndApplicationModalWindowsDisableTheButtonsOnScreen)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    SetWindowModified(window, false);
    fDesk.Run();
    const Rect close = Bounds(window, kWindowCloseBoxRgn);
    const auto enabled = Desk::Pixels(close);

    // The sheet is created here and not by Show, because it has to be shown attached to its
    // parent. It is therefore added to the list by hand.
    WindowRef sheet = nullptr;
    const Rect sheetBounds { 0, 0, 100, 200 };
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kModern, &sheetBounds, &sheet), noErr);
    fWindows.push_back(sheet);
    ASSERT_EQ(ShowSheetWindow(sheet, window), noErr);
    fDesk.Wait(1).Run();
    EXPECT_EQ(Buttons(window), "dEEd");
    // A disabled button must also be drawn differently, and once the sheet is gone the pixels must
    // be exactly those from before.
    EXPECT_NE(Desk::Pixels(close), enabled);
    HideSheetWindow(sheet);
    fDesk.Wait(1).Run();
    EXPECT_EQ(Buttons(window), "EEEE");
    EXPECT_EQ(Desk::Pixels(close), enabled);

    // The dialog lies at 500, 500, clear of the window that ends at 400, 500, so the pixels of the
    // close button are not covered by it.
    const WindowRef dialog = Show(kMovableModalWindowClass, kModern, nullptr, { 500, 500, 600, 700 });
    fDesk.Run();
    EXPECT_EQ(Buttons(window), "dddd");
    EXPECT_NE(Desk::Pixels(close), enabled);
    HideWindow(dialog);
    fDesk.Run();
    EXPECT_EQ(Buttons(window), "EEEE");
    EXPECT_EQ(Desk::Pixels(close), enabled);
}

}

namespace {

// The three windows do not overlap, so a point in one grow box cannot be answered by another
// window.
TEST_F(FrameViewTest, TheGrowBoxOfABackWindowResizesOnlyWhenTheWindowHandlesItsOwnEvents)
{
    constexpr WindowAttributes kDocument = kWindowCompositingAttribute | kWindowStandardDocumentAttributes;
    const WindowRef plain = Show(kDocumentWindowClass, kDocument);
    const WindowRef handled =
        Show(kDocumentWindowClass, kDocument | kWindowStandardHandlerAttribute, nullptr, { 100, 700, 300, 900 });
    const WindowRef front = Show(kDocumentWindowClass, kDocument, nullptr, { 500, 600, 600, 800 });
    SelectWindow(front);
    fDesk.Run();
    // Both windows have to be in the background, since the difference between them is tested
    // there.
    ASSERT_FALSE(IsWindowHilited(plain) || IsWindowHilited(handled));
    // Without the standard handler the grow box of a back window counts as content. With it the
    // window can be resized where it stands.
    EXPECT_EQ(FindWindow(Middle(plain, kWindowGrowRgn), nullptr), inContent);
    EXPECT_EQ(FindWindow(Middle(handled, kWindowGrowRgn), nullptr), inGrow);
}

// Finding the zoom box means comparing the window with its standard state. That question must not
// disturb the user state, to which a later zoom returns.
TEST_F(FrameViewTest, AskingForTheZoomBoxOutOfTheStandardStateKeepsTheUserState)
{
    const WindowRef window = ShowDocument();
    MoveWindow(window, 250, 220, false);
    EXPECT_EQ(FindWindow(Middle(window, kWindowZoomBoxRgn), nullptr), inZoomOut);
    Rect user {};
    GetWindowIdealUserState(window, &user);
    // The user state has to be where the window is now, after the move, and not where it was
    // opened.
    EXPECT_EQ(SidesOf(user), SidesOf(Bounds(window, kWindowContentRgn)));
}

TEST_F(FrameViewTest, AFramelessFrameHidesItsButtonsUntilItHasAFrameAgain)
{
    const WindowRef window = ShowDocument();
    const ControlRef root = PxViewGetRoot(window);
    const PxViewRef close = Part(window, kPxViewWindowCloseBoxID);
    for (const Boolean frameless : { true, false }) {
        EXPECT_EQ(SetControlData(root, kControlNoPart, kFrameViewIsFramelessTag, 1, &frameless), noErr);
        // The answer starts as the opposite of what is expected, so a call that leaves it alone
        // fails in both rounds.
        Boolean answer = !frameless;
        Size size = 0;
        EXPECT_EQ(GetControlData(root, kControlNoPart, kFrameViewIsFramelessTag, 1, &answer, &size), noErr);
        EXPECT_EQ(answer, frameless);
        EXPECT_EQ(size, 1);
        // The button is the same view throughout. It is only hidden while there is no frame, and
        // it is shown again afterwards.
        EXPECT_EQ(PxViewIsVisible(close), !frameless);
    }
    // The flag is one byte, so two are refused. The literal is two bytes long with its closing
    // zero, so the given size fits it.
    EXPECT_EQ(SetControlData(root, kControlNoPart, kFrameViewIsFramelessTag, 2, "\1"), kDataSizeMismatchErr);
}

// A double-click on the title bar shows the collapse button pressed while the window collapses, and takes only that
// highlight away again: a button that the system's mode disabled stays so.
TEST_F(FrameViewTest, ATitleBarDoubleClickLeavesADisabledCollapseButtonSo)
{
    // The action is a setting shared beyond this window, so the old value is kept and put back at
    // the end.
    const WindowDoubleClickAction action = GetWindowDoubleClickAction();
    SetWindowDoubleClickAction(kWindowDoubleClickActionMinimize);
    const WindowRef window = ShowDocument();
    // This mode disables the collapse button alone, which is the state that the double-click must
    // not undo.
    SetSystemUIMode(kUIModeContentHidden, 0);
    fDesk.Run();
    EXPECT_EQ(Buttons(window), "EdE-");
    fDesk.DoubleClick(Middle(window, kWindowTitleBarRgn)).Run();
    EXPECT_EQ(Buttons(window), "EdE-");
    // The highlight is checked besides the letters: it has to be the disabled part again and not
    // the pressed one.
    EXPECT_EQ(GetControlHilite(Part(window, kPxViewWindowCollapseBoxID)), kControlDisabledPart);

    // Back in the normal mode the button is enabled and has no highlight, so nothing of the
    // double-click was left behind it.
    SetSystemUIMode(kUIModeNormal, 0);
    SetWindowDoubleClickAction(action);
    fDesk.Run();
    EXPECT_EQ(Buttons(window), "EEE-");
    EXPECT_EQ(GetControlHilite(Part(window, kPxViewWindowCollapseBoxID)), kControlNoPart);
}

// Neither window is given a title text, so whatever title view appears can only come from the
// proxy icon.
TEST_F(FrameViewTest, AProxyIconAloneGivesADocumentWindowATitleButNotAUtilityWindow)
{
    const WindowRef document = Show(kDocumentWindowClass, kModern | kWindowStandardDocumentAttributes);
    const WindowRef floater = Show(kFloatingWindowClass, kModern | kWindowCloseBoxAttribute);
    EXPECT_EQ(Part(document, kPxViewWindowTitleID), nullptr);
    for (const WindowRef window : { document, floater })
        EXPECT_EQ(SetWindowProxyCreatorAndType(window, 'TEST', 'TEXT', kOnSystemDisk), noErr);
    EXPECT_EQ(Part(floater, kPxViewWindowTitleID), nullptr);
    ASSERT_NE(Part(document, kPxViewWindowTitleID), nullptr);
    const Rect title = Bounds(document, kWindowTitleTextRgn);
    // There is no text, so the region has to make room for the icon by itself.
    EXPECT_GE(title.right - title.left, 19);
    EXPECT_GE(title.bottom - title.top, 16);
}

TEST_F(FrameViewTest, ADrawerIsMetalExactlyWhileItsParentIs)
{
    const WindowRef metal = ShowDocument(kWindowMetalAttribute);
    const WindowRef standard = ShowDocument();
    WindowRef drawer = nullptr;
    ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kModern, &kContent, &drawer), noErr);
    fWindows.push_back(drawer);
    const auto isMetal = [drawer] {
        WindowAttributes attributes = 0;
        GetWindowAttributes(drawer, &attributes);
        return (attributes & kWindowMetalAttribute) != 0;
    };
    // The drawer takes the metal attribute from each new parent and loses it again. Without a
    // parent it is not metal, which the last step shows directly after a metal one.
    const std::pair<WindowRef, bool> steps[] = { { metal, true }, { standard, false }, { metal, true },
        { nullptr, false } };
    for (const auto& [parent, becomesMetal] : steps) {
        EXPECT_EQ(SetDrawerParent(drawer, parent), noErr);
        EXPECT_EQ(isMetal(), becomesMetal);
    }
}

// Compares the pixels of the line and those around it before and after the drawer becomes
// resizable. It thereby finds a line that is missing as well as one that is too long or misplaced.
TEST_F(FrameViewTest, AResizableDrawerShowsAShortLineCentredNextToItsFreeEdge)
{
    constexpr int kLineLength = 12;
    const WindowRef parent = ShowDocument();
    WindowRef drawer = nullptr;
    ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kModern, &kContent, &drawer), noErr);
    fWindows.push_back(drawer);
    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    // The drawer hangs below its parent, so its free edge is the bottom one.
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeBottom, false), noErr);
    fDesk.Run();

    const Rect frame = Bounds(drawer, kWindowStructureRgn);
    // In a frame from 200 to 500 the line starts at 200 + (300 - 12) / 2 = 344 and ends before
    // 356. With a bottom of 400 its row is 398, and one row remains beneath it.
    const SInt16 left = frame.left + (frame.right - frame.left - kLineLength) / 2;
    const SInt16 row = frame.bottom - 2;
    const Rect line { row, left, SInt16(row + 1), SInt16(left + kLineLength) };
    // The neighbours are the row above the line and two pixels beyond each of its ends.
    const Rect around[] = { { SInt16(row - 1), left, row, line.right }, { row, SInt16(left - 2), line.bottom, left },
        { row, line.right, line.bottom, SInt16(line.right + 2) } };
    const auto before = Desk::Pixels(line);
    std::vector<std::vector<UInt32>> aroundBefore;
    for (const Rect& area : around)
        aroundBefore.push_back(Desk::Pixels(area));

    ChangeWindowAttributes(drawer, kWindowResizableAttribute, 0);
    fDesk.Run();
    const auto after = Desk::Pixels(line);
    // Each pixel is compared by itself, since two unequal vectors would already be satisfied by a
    // single pixel that changed.
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NE(after[i], before[i]) << i;
    for (size_t i = 0; i < std::size(around); ++i)
        EXPECT_EQ(Desk::Pixels(around[i]), aroundBefore[i]) << i;
}

// Over a strip 8 points deep along a resizable drawer's free edge the cursor shows the resize arrows; leaving the strip
// brings the arrow back.
TEST_F(FrameViewTest, AResizableDrawerShowsTheResizeCursorOverAStripAlongItsFreeEdge)
{
    constexpr SInt16 kStrip = 8;
    const auto isCustom = [] {
        // The cursor starts as the arrow, so if the call wrote nothing it would count as not
        // custom.
        DwSCursorID cursor = kDwSCursorArrow;
        DwSGetCurrentCursor(DwSMainConnectionID(), &cursor, nullptr, nullptr);
        return cursor == kDwSCursorCustom;
    };
    for (const OptionBits edge : { kWindowEdgeBottom, kWindowEdgeRight }) {
        const WindowRef parent = ShowDocument();
        WindowRef drawer = nullptr;
        ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kModern | kWindowResizableAttribute, &kContent, &drawer), noErr);
        fWindows.push_back(drawer);
        ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
        ASSERT_EQ(OpenDrawer(drawer, edge, false), noErr);
        SelectWindow(parent);
        fDesk.Run();
        const Rect frame = Bounds(drawer, kWindowStructureRgn);
        const auto inFromFreeEdge = [&](SInt16 inDepth) {
            // Depth counts inwards from the free edge. The bottom and the right lie just outside
            // the frame, so depth 1 is its last pixel, and depth 8 is the last that belongs to the
            // strip.
            return edge == kWindowEdgeBottom
                ? Point { SInt16(frame.bottom - inDepth), SInt16((frame.left + frame.right) / 2) }
                : Point { SInt16((frame.top + frame.bottom) / 2), SInt16(frame.right - inDepth) };
        };
        for (const SInt16 depth : { SInt16(1), kStrip, SInt16(kStrip + 1) }) {
            fDesk.MoveTo(inFromFreeEdge(depth)).Run();
            EXPECT_EQ(isCustom(), depth <= kStrip) << edge << " at " << depth;
            // The pointer leaves for the content after each depth, so the next one starts with the
            // arrow and not with what the previous one left.
            fDesk.MoveTo(Middle(drawer, kWindowContentRgn)).Run();
            EXPECT_FALSE(isCustom()) << edge;
        }
        // The drawer is closed before the next parent is shown at the same place.
        CloseDrawer(drawer, false);
    }
}

// The window's proxy icon is one of its attributes for accessibility clients, an image in the title, only while the
// window has one.
TEST_F(FrameViewTest, AWindowHasAProxyForAccessibilityOnlyWhileItHasAProxyIcon)
{
    const WindowRef window = ShowDocument();
    fDesk.Run();
    const Ref<AXUIElementRef> element =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(window), 0));
    const auto hasProxyName = [&] {
        Ref<KyArrayRef> names;
        EXPECT_EQ(AXUIElementCopyAttributeNames(element, names.Out()), noErr);
        // The list may be null, and the range is then empty. The containment is asked only if
        // there is a list.
        const KyRange all { 0, names ? KyArrayGetCount(names) : 0 };
        return names && KyArrayContainsValue(names, all, KYSTR("AXProxy"));
    };
    Ref<KyTypeRef> proxy;
    EXPECT_FALSE(hasProxyName());
    // The attribute is missing from the list of names, and asking for its value all the same gives
    // a clear error.
    EXPECT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXProxy"), proxy.Out()), kAXErrorAttributeUnsupported);

    ASSERT_EQ(SetWindowProxyCreatorAndType(window, 'TEST', 'TEXT', kOnSystemDisk), noErr);
    fDesk.Run();
    EXPECT_TRUE(hasProxyName());
    ASSERT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXProxy"), proxy.Out()), noErr);
    // The element is only borrowed from proxy, which has to keep its reference for as long as this
    // pointer is used. The cast is needed because a general reference is constant.
    const auto proxyElement = static_cast<AXUIElementRef>(const_cast<void*>(proxy.Get()));
    Ref<KyTypeRef> role;
    ASSERT_EQ(AXUIElementCopyAttributeValue(proxyElement, KYSTR("AXRole"), role.Out()), noErr);
    EXPECT_TRUE(KyEqual(role, KYSTR("AXImage")));
    // It starts as true, so the check below passes only if the call writes false.
    Boolean settable = true;
    EXPECT_EQ(AXUIElementIsAttributeSettable(element, KYSTR("AXProxy"), &settable), noErr);
    EXPECT_FALSE(settable);
}

// An option-click of the toolbar button shows or hides, as this window's toolbar is hidden or shown, the toolbars of
// every window of its class whose toolbar has the same identifier, visible or not.
TEST_F(FrameViewTest, AnOptionClickOfTheToolbarButtonTogglesTheToolbarsOfTheWindowsOfItsClassAndIdentifier)
{
    // Windows 0, 1 and 4 share class and identifier. Window 2 differs in its identifier and window
    // 3 in its class, so those two must never change.
    const std::pair<WindowClass, KyStringRef> kinds[] = { { kDocumentWindowClass, KYSTR("tools.a") },
        { kDocumentWindowClass, KYSTR("tools.a") }, { kDocumentWindowClass, KYSTR("tools.b") },
        { kUtilityWindowClass, KYSTR("tools.a") }, { kDocumentWindowClass, KYSTR("tools.a") } };
    std::vector<WindowRef> windows;
    std::vector<Ref<PxToolbarRef>> toolbars;
    SInt16 offset = 0;
    for (const auto& [windowClass, identifier] : kinds) {
        const Rect content { SInt16(100 + offset), SInt16(100 + offset), SInt16(300 + offset), SInt16(400 + offset) };
        offset += 30;
        windows.push_back(Show(
            windowClass, kModern | kWindowCloseBoxAttribute | kWindowToolbarButtonAttribute, KYSTR("Tools"), content));
        toolbars.emplace_back();
        ASSERT_EQ(PxToolbarCreate(identifier, 0, toolbars.back().Out()), noErr);
        SetWindowToolbar(windows.back(), toolbars.back());
    }
    // One window of the group is hidden and another already shows its toolbar. The group thus
    // starts mixed, which tells setting all to one state from turning each one over.
    HideWindow(windows[4]);
    ShowHideWindowToolbar(windows[1], true, false);
    const auto visibility = [&] {
        std::string shown;
        for (const WindowRef window : windows)
            shown += IsWindowToolbarVisible(window) ? 'V' : '-';
        return shown;
    };
    const auto optionClick = [&] {
        // The event that the button would send is made directly, with the option key as its
        // modifier.
        const NewEvent event(kEventClassWindow, kEventWindowToolbarSwitchMode);
        SetParam(event, kEventParamKeyModifiers, UInt32 { optionKey });
        EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(windows[0])), noErr);
        fDesk.Run();
    };
    ASSERT_EQ(visibility(), "-V---");
    optionClick();
    // Window 0 was without its toolbar, so the whole group shows theirs. Window 1 keeps its
    // toolbar instead of losing it, and the hidden window 4 gets one too.
    EXPECT_EQ(visibility(), "VV--V");
    optionClick();
    EXPECT_EQ(visibility(), "-----");
    // The windows outlive the references in this function, so they give up their toolbars first.
    for (const WindowRef window : windows)
        SetWindowToolbar(window, nullptr);
}

TEST_F(FrameViewTest, TheContentFillDecidesWhetherTheContentIsOpaqueAndDrawn)
{
    // These two features go together: content without a fill neither draws nor takes clicks.
    constexpr PxViewFeatures kUnfilled = kPxViewDoesNotDraw | kPxViewIgnoresClicks;
    const PxViewRef content = Part(ShowDocument(), kPxViewWindowContentID);
    const auto features = [content] {
        PxViewFeatures all = 0;
        PxViewGetFeatures(content, &all);
        // Other features of the view are masked out, so the comparisons are not tied to them.
        return all & (kUnfilled | kPxViewIsOpaque);
    };
    EXPECT_EQ(features(), kPxViewIsOpaque);
    // Only a true 'nofl' takes the fill away; any other value fills white.
    for (const auto& [noFill, expected] : { std::pair<Boolean, PxViewFeatures> { 1, kUnfilled }, { 2, kPxViewIsOpaque },
             { 1, kUnfilled }, { 0, kPxViewIsOpaque } }) {
        EXPECT_EQ(SetControlData(content, kControlNoPart, kContentViewNoFillTag, 1, &noFill), noErr);
        EXPECT_EQ(features(), expected) << int { noFill };
    }
    const ThemeBrush seeThrough = kThemeBrushSheetBackgroundTransparent;
    EXPECT_EQ(SetControlData(content, kControlNoPart, kPxWindowContentViewBrushTag, 2, &seeThrough), noErr);
    // With a see-through brush the view is not opaque, but it still draws and takes clicks, unlike
    // one without a fill.
    EXPECT_EQ(features(), 0u);
    EXPECT_EQ(
        SetControlData(content, kControlNoPart, kPxWindowContentViewBrushTag, 4, &seeThrough), kDataSizeMismatchErr);
}

// The colour is read right after the window has grown, before it could draw, so the pixel shows
// what the server put there.
TEST_F(FrameViewTest, AWindowThatDoesNotCompositeHasTheServerFillWhatAResizeAddsWithItsLastPlainColour)
{
    constexpr Rect kSmall { 200, 200, 300, 300 };
    const WindowRef window = Show(
        kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute, nullptr, kSmall);
    fDesk.Run();
    // The point lies outside the window of 100 by 100 that starts at 200, 200 and inside the one
    // of 200 by 200.
    const Point added { 350, 350 };
    const auto filledAfterGrowing = [&] {
        // Shrinking first takes the point out of the window again, so each step sees a fresh fill
        // and not the pixel left by the step before.
        SizeWindow(window, 100, 100, false);
        fDesk.Run();
        SizeWindow(window, 200, 200, false);
        return Desk::Pixel(added);
    };
    constexpr UInt32 kRed = 0xFFFF0000;
    constexpr UInt32 kWhite = 0xFFFFFFFF;
    const RGBColor red { 0xFFFF, 0, 0 };
    constexpr float kGreen[] = { 0, 1, 0, 1 };
    const auto green = Adopted(DwColorCreate(Adopted(DwColorSpaceCreateDeviceRGB()), kGreen));
    const Owned<PixPatHandle, DisposePixPat> pattern(NewPixPat());
    const RGBColor blue { 0, 0, 0xFFFF };
    // The pattern is made from a plain blue, yet the fill turns white and not blue: a pattern does
    // not count as a plain colour.
    MakeRGBPat(pattern, &blue);
    const PxViewRef content = Part(window, kPxViewWindowContentID);
    const Boolean noFill = true;
    // The order matters, as each step builds on the one before. The RGB colour returns between the
    // others, so that each white is a change from red.
    const struct {
        const char* step;
        std::function<void()> change;
        UInt32 filled;
    } steps[] = {
        { "an RGB colour", [&] { SetWindowContentColor(window, &red); }, kRed },
        { "a 2-D colour after it", [&] { _PxWindowSetContentColor(window, green); }, kRed },
        { "a pattern", [&] { SetWindowContentPattern(window, pattern); }, kWhite },
        { "the RGB colour again", [&] { SetWindowContentColor(window, &red); }, kRed },
        { "a theme brush", [&] { SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false); },
            kWhite },
        { "the RGB colour once more", [&] { SetWindowContentColor(window, &red); }, kRed },
        { "no fill, then a 2-D colour",
            [&] {
                SetControlData(content, kControlNoPart, kContentViewNoFillTag, sizeof noFill, &noFill);
                // The 2-D colour is green. It never becomes the fill, neither here nor after the
                // red one above.
                _PxWindowSetContentColor(window, green);
            },
            kWhite },
    };
    for (const auto& [step, change, filled] : steps) {
        change();
        EXPECT_EQ(filledAfterGrowing(), filled) << step;
    }
}

}

namespace {

// The plain dialog has a line of one pixel around its content, and the other two classes have
// none. Root feature and content feature must agree on whether the window is opaque.
TEST_F(FrameViewTest, APlainRootViewInsetsItsContentByItsLineAndSaysWhetherTheWindowIsOpaque)
{
    constexpr PxViewKind kPlainRootKind { kControlKindSignatureOrvel, 'plnv' };
    const struct {
        WindowClass windowClass;
        float inset;
        bool isOpaque;
    } cases[] = {
        { kPlainWindowClass, 1, true },
        { kSimpleWindowClass, 0, true },
        { kOverlayWindowClass, 0, false },
    };
    for (const auto& c : cases) {
        const WindowRef window = Show(c.windowClass, kWindowCompositingAttribute);
        const PxViewRef root = PxViewGetRoot(window);
        PxViewKind kind {};
        ASSERT_EQ(PxViewGetKind(root, &kind), noErr);
        EXPECT_EQ(kind.kind, kPlainRootKind.kind) << c.windowClass;
        UInt32 windowFeatures = 0;
        GetWindowFeatures(window, &windowFeatures);
        EXPECT_EQ((windowFeatures & kWindowIsOpaque) != 0, c.isOpaque) << c.windowClass;
        const PxViewRef content = Part(window, kPxViewWindowContentID);
        PxViewFeatures contentFeatures = 0;
        PxViewGetFeatures(content, &contentFeatures);
        EXPECT_EQ((contentFeatures & kPxViewIsOpaque) != 0, c.isOpaque) << c.windowClass;

        // A resized window lays its content out again, and a moved one keeps it inset in the same place.
        for (const PxRect rootFrame : { PxRect { { 0, 0 }, { 160, 90 } }, PxRect { { 10, 20 }, { 160, 90 } },
                 PxRect { { 10, 20 }, { 300, 200 } } }) {
            PxViewSetFrame(root, &rootFrame);
            PxRect frame {};
            PxViewGetFrame(content, &frame);
            // The content's frame is relative to the root view, so the origin stays at the inset
            // wherever the root lies. A root of 160 by 90 with an inset of 1 holds a content of
            // 158 by 88.
            EXPECT_EQ(frame.origin.x, c.inset) << c.windowClass;
            EXPECT_EQ(frame.origin.y, c.inset) << c.windowClass;
            EXPECT_EQ(frame.size.width, rootFrame.size.width - 2 * c.inset) << c.windowClass;
            EXPECT_EQ(frame.size.height, rootFrame.size.height - 2 * c.inset) << c.windowClass;
        }
    }
}

// The outermost pixels must all be line and the next ones all fill, which rules out a line that is
// too thick, shifted or blurred over two pixels.
TEST_F(FrameViewTest, APlainDialogsLineCoversExactlyItsOuterPixels)
{
    const WindowRef window = Show(kPlainWindowClass, kWindowCompositingAttribute);
    fDesk.Run();
    const Rect outer = Bounds(window, kWindowStructureRgn);
    const auto row = [&](SInt16 inV) {
        // The strip leaves out two pixels at each end, so a row just inside the line does not meet
        // the lines at the sides. The columns do the same at the top and the bottom.
        return Desk::Pixels({ inV, SInt16(outer.left + 2), SInt16(inV + 1), SInt16(outer.right - 2) });
    };
    const auto column = [&](SInt16 inH) {
        return Desk::Pixels({ SInt16(outer.top + 2), inH, SInt16(outer.bottom - 2), SInt16(inH + 1) });
    };
    // Two neighbouring pixels at the top serve as samples of the line and of the fill. They have
    // to differ, or the comparisons below would mean nothing.
    const UInt32 line = Desk::Pixel(Point { outer.top, SInt16(outer.left + 10) });
    const UInt32 fill = Desk::Pixel(Point { SInt16(outer.top + 1), SInt16(outer.left + 10) });
    ASSERT_NE(line, fill);
    // The bottom and the right lie just outside the window, so its last row and column are one
    // less.
    for (const auto& edge :
        { row(outer.top), row(SInt16(outer.bottom - 1)), column(outer.left), column(SInt16(outer.right - 1)) })
        EXPECT_EQ(edge, std::vector<UInt32>(edge.size(), line));
    for (const auto& inside : { row(SInt16(outer.top + 1)), row(SInt16(outer.bottom - 2)),
             column(SInt16(outer.left + 1)), column(SInt16(outer.right - 2)) })
        EXPECT_EQ(inside, std::vector<UInt32>(inside.size(), fill));
}

// The overlay paints nothing of its own, so the screen must look the same with it and without it.
TEST_F(FrameViewTest, AnOverlaysRootClearsWhatWasDrawnBeneathIt)
{
    const WindowRef window = Show(kOverlayWindowClass, kWindowCompositingAttribute);
    fDesk.Run();
    const Rect outer = Bounds(window, kWindowStructureRgn);
    // Overlays lie above documents: nothing of this one hides the document beneath it.
    Show(kDocumentWindowClass, kModern, nullptr, outer);
    fDesk.Run();
    // These pixels are taken through the overlay while it is in front. Hiding it then shows the
    // document directly, and any leftover in the overlay would make a difference.
    const auto seen = Desk::Pixels(outer);
    HideWindow(window);
    fDesk.Run();
    EXPECT_EQ(Desk::Pixels(outer), seen);
}

}
