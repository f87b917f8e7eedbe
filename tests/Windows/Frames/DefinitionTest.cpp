// The definitions that are not built from views: the plain ones, the theme's, and classic procedures.

#include "Events/EventParameters.h"
#include "FrameTest.h"
#include "Support/PortFixture.h"
#include "TBObjects/PxObjectClass.h"
#include "Windows/Definitions/ModalDialogDef.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Resource id and variant are packed into one window id, with the variant in the low four bits.
// Here 200 * 16 + 5 is 3205, so creating a window with kProcID finds the definition registered
// under 200 and hands its procedure variant 5, which the classic test checks.
constexpr SInt16 kResID = 200;
constexpr SInt16 kProcID = kResID * 16 + 5;
constexpr SInt16 kMeasuredTitleWidth = 77;

/// The registry of definitions lives for the process, so each test takes back what it registered.
class DefinitionTest : public FrameTest {
protected:
    // Registering a null definition is how an id is given up. This covers kResID alone and ignores
    // the result, so it also runs harmlessly after tests that registered nothing. A test that
    // registers another id has to free that one itself.
    ~DefinitionTest() override { RegisterWindowDefinition(kResID, nullptr); }
};

// A classic procedure is a bare function pointer with no context argument, so the tests talk to it
// through this global. The features go in, and the messages, variant and hit point come out. Set
// the whole struct again before making a window, because creation already sends messages.
struct {
    UInt32 features = 0;
    std::vector<SInt16> messages;
    SInt16 variant = 0;
    intptr_t hitPoint = 0;
} gClassic;

// Records every message before acting on it, so the front and back of the list are really the
// first and last messages of the window's life. Any message without a branch of its own is
// answered with noErr.
intptr_t ClassicProcedure(SInt16 inVariant, WindowRef, SInt16 inMessage, intptr_t inParam)
{
    gClassic.messages.push_back(inMessage);
    gClassic.variant = inVariant;
    // For this message the parameter is the address of a UInt32 to fill in, and the result of 1
    // says that it was filled in.
    if (inMessage == kWindowMsgGetFeatures) {
        *reinterpret_cast<UInt32*>(inParam) = gClassic.features;
        return 1;
    }
    // Only the full width is written, and control then falls through to noErr. The value is a
    // fixed 77 so that a measured title can be told from one whose width comes from its text.
    if (inMessage == kWindowMsgMeasureTitle)
        reinterpret_cast<MeasureWindowTitleRec*>(inParam)->fullTitleWidth = kMeasuredTitleWidth;
    // Every point counts as the drag area. The point arrives packed, vertical in the high 16 bits
    // and horizontal in the low 16, and is kept as it came so that a test can check the
    // coordinates.
    if (inMessage == kWindowMsgHitTest) {
        gClassic.hitPoint = inParam;
        return wInDrag;
    }
    if (inMessage == kWindowMsgGetRegion) {
        const auto* const request = reinterpret_cast<GetWindowRegionRec*>(inParam);
        // Only the two regions that a frame cannot do without are answered. For the others the
        // caller's region is left untouched and the error tells that the frame has no such part.
        if (request->regionCode != kWindowStructureRgn && request->regionCode != kWindowContentRgn)
            return errWindowRegionCodeInvalid;
        // SetRectRgn takes left, top, right, bottom. The structure starts at 190 and the content
        // at 200, while the other three sides coincide, which gives insets of 10, 0, 0, 0.
        SetRectRgn(request->winRgn, 200, request->regionCode == kWindowStructureRgn ? 190 : 200, 500, 400);
    }
    return noErr;
}

constexpr WindowDefSpec kClassicSpec { kWindowDefProcPtr, { .defProc = ClassicProcedure } };

TEST_F(DefinitionTest, AnIdIsRegisteredOnceAndNeverBelow128)
{
    // 127 is the last id below the allowed range, and it is refused although the definition itself
    // is good. 128 is accepted with the same definition further down.
    EXPECT_EQ(RegisterWindowDefinition(127, &kClassicSpec), paramErr);
    // A definition that only names another id cannot be registered. The failed attempt must not
    // occupy 128, or the registration after it would fail too.
    const WindowDefSpec byID { kWindowDefProcID, { .procID = 0 } };
    EXPECT_EQ(RegisterWindowDefinition(128, &byID), paramErr);
    EXPECT_EQ(RegisterWindowDefinition(128, &kClassicSpec), noErr);
    // A taken id is refused even for the very same definition. It has to be freed with null first,
    // as the next two calls show.
    EXPECT_EQ(RegisterWindowDefinition(128, &kClassicSpec), paramErr);
    EXPECT_EQ(RegisterWindowDefinition(128, nullptr), noErr);
    EXPECT_EQ(RegisterWindowDefinition(128, &kClassicSpec), noErr);
    // The registry is the process's: the id is free again for whoever registers it next.
    EXPECT_EQ(RegisterWindowDefinition(128, nullptr), noErr);
}

TEST_F(DefinitionTest, AClassicProcedureGetsTheMessagesThatItsFeaturesAskFor)
{
    RegisterWindowDefinition(kResID, &kClassicSpec);
    const Str255 title {};
    // One pass without any feature and one with drag highlighting. The unsigned features are the
    // only difference, so a change in the messages can come only from them.
    for (const UInt32 features : { 0u, UInt32 { kWindowSupportsDragHilite } }) {
        // This has to come before NewCWindow, which already asks for the features and sends the
        // initialize message.
        gClassic = { features, {}, 0, 0 };
        const WindowRef window = NewCWindow(nullptr, &kContent, title, true, kProcID, kFirstWindowOfClass, false, 0);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Insets(window), (Sides { 10, 0, 0, 0 }));
        WindowPartCode part = inDesk;
        // The point is given relative to the structure, and the procedure receives it in global
        // coordinates: 190 + 5 is 195 down and 200 + 100 is 300 across.
        _FindWindowPartHit(window, { 5, 100 }, &part);
        EXPECT_EQ(part, inDrag);
        EXPECT_EQ(gClassic.hitPoint, 195 << 16 | 300);
        // Highlighting twice in a row must reach the procedure once at most, because the second
        // call changes nothing.
        HiliteWindowFrameForDrag(window, true);
        HiliteWindowFrameForDrag(window, true);
        // The window goes before the checks because the clean-up message is sent only while it is
        // disposed of, and it is expected to be the last one in the list.
        DisposeWindow(window);

        EXPECT_EQ(gClassic.variant, 5);
        EXPECT_EQ(gClassic.messages.front(), kWindowMsgInitialize);
        EXPECT_EQ(gClassic.messages.back(), kWindowMsgCleanUp);
        // The comparison gives 0 or 1, which is also the expected count: no drag message without
        // the feature, and exactly one with it in spite of the two calls above.
        EXPECT_EQ(std::ranges::count(gClassic.messages, kWindowMsgDragHilite), features != 0);
    }
}

/// A frame that keeps only a strip of its title bar while the window is collapsed.
intptr_t FoldingProcedure(SInt16, WindowRef inWindow, SInt16 inMessage, intptr_t inParam)
{
    // Without this feature the window does not claim to be collapsible, and the test's calls to
    // CollapseWindow rest on it.
    if (inMessage == kWindowMsgGetFeatures) {
        *reinterpret_cast<UInt32*>(inParam) = kWindowCanCollapse;
        return 1;
    }
    if (inMessage != kWindowMsgGetRegion)
        return noErr;
    const auto* const request = reinterpret_cast<GetWindowRegionRec*>(inParam);
    if (request->regionCode != kWindowStructureRgn && request->regionCode != kWindowContentRgn)
        return errWindowRegionCodeInvalid;
    // The content top stays at 200 in both states. Only the structure reacts, starting at 195
    // while collapsed and at 190 otherwise. The procedure reads the window's state at the moment
    // it is asked, so the state must be current whenever the regions are recomputed.
    const SInt16 top = request->regionCode == kWindowContentRgn ? 200 : IsWindowCollapsed(inWindow) ? 195 : 190;
    SetRectRgn(request->winRgn, 200, top, 500, 400);
    return noErr;
}

TEST_F(DefinitionTest, AFrameWithoutViewsFoldsWhileCollapsedIsMeasuredExpandedAndUnfoldsAgain)
{
    const WindowDefSpec folding { kWindowDefProcPtr, { .defProc = FoldingProcedure } };
    RegisterWindowDefinition(kResID, &folding);
    const Str255 title {};
    const WindowRef window = NewCWindow(nullptr, &kContent, title, true, kProcID, kFirstWindowOfClass, false, 0);
    ASSERT_NE(window, nullptr);
    WindowData* const data = GetWindowData(window);
    // The test is about frames that have no view behind them. With a view-backed window the rest
    // would pass or fail for other reasons, so it stops here.
    ASSERT_FALSE(data->IsBackedByView());
    // The first pass expands a window that is already expanded, which must succeed and change
    // nothing. The last one shows that folding leaves no trace.
    for (const bool collapsed : { false, true, false }) {
        EXPECT_EQ(CollapseWindow(window, collapsed), noErr);
        Rect structure {};
        ASSERT_EQ(GetWindowBounds(window, kWindowStructureRgn, &structure), noErr);
        EXPECT_EQ(structure.top, collapsed ? 195 : 190) << collapsed;
        Rect widths {};
        // The widths describe the expanded frame even while the window is folded. Measured from
        // the folded structure the top would be 200 - 195, or 5, but 10 is expected in all three
        // passes.
        ASSERT_EQ(GetWindowStructureWidths(window, &widths), noErr);
        EXPECT_EQ((Sides { widths.top, widths.left, widths.bottom, widths.right }), (Sides { 10, 0, 0, 0 }))
            << collapsed;
        EXPECT_EQ(IsWindowCollapsed(window), collapsed);
    }
    DisposeWindow(window);
}

TEST_F(DefinitionTest, ATitleThatTheProcedureDoesNotMeasureHasTheWidthOfItsTextInTheStructurePortsFont)
{
    RegisterWindowDefinition(kResID, &kClassicSpec);
    const Str255 untitled {};
    // A Pascal string: the first byte holds the length, 10 for the ten characters that follow.
    // Keeping it in a literal of its own ends the hex escape before the text.
    const unsigned char kTitle[] = "\x0A"
                                   "Wide title";
    for (const UInt32 features : { 0u, UInt32 { kWindowCanMeasureTitle } }) {
        gClassic = { features, {}, 0, 0 };
        const WindowRef window =
            NewCWindow(nullptr, &kContent, untitled, false, kProcID, kFirstWindowOfClass, false, 0);
        ASSERT_NE(window, nullptr);
        SetWTitle(window, kTitle);

        // StringWidth measures with the font of the current port, so the window's structure port
        // is made current for the measurement, and the port that was current before is put back
        // afterwards.
        GrafPtr saved = nullptr;
        GetPort(&saved);
        const GrafPtr structure = GetWindowData(window)->GetStructurePort();
        SetPort(structure);
        const SInt16 size = GetPortTextSize(structure);
        // In QuickDraw a text size of 0 stands for the default size. The expected width is taken
        // at that size, whatever size the port happens to hold.
        TextSize(0);
        const SInt16 textWidth = StringWidth(kTitle);
        // TextSize acts on the current port, so the size has to be restored before SetPort
        // switches away. The other way round would change the saved port and leave the structure
        // port at 0.
        TextSize(size);
        SetPort(saved);
        // A text width of zero would let the comparison below succeed for a title that was never
        // measured at all.
        ASSERT_GT(textWidth, 0);

        // With the feature the procedure's 77 is used. Without it the procedure is not relied on
        // and the width is that of the text.
        EXPECT_EQ(GetWindowData(window)->GetTitleWidth(), features != 0 ? kMeasuredTitleWidth : textWidth)
            << "features " << features;
        DisposeWindow(window);
    }
}

TEST_F(DefinitionTest, AnIdRegisteredWithAClassMakesWindowsOfThatClass)
{
    // The registered definition is an object class here and not a procedure. NewCWindow is still
    // called with the same kProcID, so the id alone decides what kind of window comes out.
    const WindowDefSpec spec { kWindowDefObjectClass, { .classRef = PxObjectClassRef(GetPlainWindowClass()) } };
    ASSERT_EQ(RegisterWindowDefinition(kResID, &spec), noErr);
    const Str255 title {};
    fWindows.push_back(NewCWindow(nullptr, &kContent, title, true, kProcID, kFirstWindowOfClass, false, 0));
    EXPECT_EQ(Insets(fWindows.back()), (Sides { 1, 1, 1, 1 }));
}

TEST_F(DefinitionTest, ThePlainWindowClassMakesDocumentWindowsFramedOnlyWithoutShadow)
{
    // The plain window made in the ordinary way gives the reference insets that the custom windows
    // below have to match.
    EXPECT_EQ(Insets(Show(kPlainWindowClass, 0)), (Sides { 1, 1, 1, 1 }));
    const WindowDefSpec spec { kWindowDefObjectClass, { .classRef = PxObjectClassRef(GetPlainWindowClass()) } };
    const PortTest::World world(600, 600);
    for (const WindowAttributes attributes :
        { WindowAttributes { kWindowNoAttributes }, WindowAttributes { kWindowNoShadowAttribute } }) {
        WindowRef window = nullptr;
        // The utility class is asked for on purpose. The definition settles the class itself, so
        // the window is expected to report the document class.
        ASSERT_EQ(CreateCustomWindow(&spec, kUtilityWindowClass, attributes, &kContent, &window), noErr);
        fWindows.push_back(window);
        WindowClass windowClass = 0;
        GetWindowClass(window, &windowClass);
        EXPECT_EQ(windowClass, kDocumentWindowClass);
        // The init event is sent a second time by hand so that its parameters can be read back.
        // The features that the definition writes into it are not otherwise visible to the test in
        // this form.
        const NewEvent init(kEventClassWindow, kEventWindowInit);
        SetParam(init, kEventParamDirectObject, window);
        EXPECT_EQ(SendEventToEventTarget(init, GetWindowEventTarget(window)), noErr);
        EXPECT_EQ(GetParamOrZero<UInt32>(init, kEventParamWindowFeatures), UInt32 { kWindowCanGetWindowRegion });
        EXPECT_EQ(Insets(window), (Sides { 1, 1, 1, 1 }));
        EXPECT_EQ(GetWindowRegion(window, kWindowTitleBarRgn, OwnedRegion()), errWindowRegionCodeInvalid);

        // The pixels are cleared first, so what is found below was put there by the draw event
        // sent next and not by an earlier drawing of the window.
        world.Clear();
        const NewEvent draw(kEventClassWindow, kEventWindowDrawFrame);
        SetParam(draw, kEventParamDirectObject, window);
        EXPECT_EQ(SendEventToEventTarget(draw, GetWindowEventTarget(window)), noErr);
        // The line is drawn only with the no-shadow attribute. The insets checked above are 1 on
        // every side in both cases, so the frame keeps its room even when nothing is drawn in it.
        const bool framed = attributes != kWindowNoAttributes;
        // One point left of the content lies on the one-point frame line, ten points down to stay
        // clear of the corner. The first column of the content itself has to stay white in both
        // cases.
        EXPECT_EQ(PortTest::ColorAt(kContent.left - 1, kContent.top + 10) == PortTest::kBlack, framed);
        EXPECT_EQ(PortTest::ColorAt(kContent.left, kContent.top + 10), PortTest::kWhite);
    }
}

TEST_F(DefinitionTest, AClassThatHoldsADefinitionsIdentifierMakesNoWindow)
{
    constexpr EventTypeSpec kEvent { kEventClassWindow, kEventWindowInit };
    const auto handler = [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; };
    ToolboxObjectClassRef squatter = nullptr;
    // Takes the identifier that the selection window's definition needs. Class identifiers are
    // shared by the whole process, so if a selection window was made earlier the name is already
    // in use, the registration fails and the test has nothing to check.
    if (RegisterToolboxObjectClass(
            KYSTR("orvel.plexa.window.selection"), nullptr, 1, &kEvent, handler, nullptr, &squatter)
        != noErr)
        GTEST_SKIP() << "A selection window was made first.";
    // Starts as null so that the check after the failed creation shows that no window was handed
    // out along with the error.
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kSelectionWindowClass, 0, &kContent, &window), windowManagerInternalErr);
    EXPECT_EQ(window, nullptr);
    // The identifier has to be free again before the last line, where the same kind of window must
    // now be created normally. A failed creation therefore must not be remembered.
    EXPECT_EQ(UnregisterToolboxObjectClass(squatter), noErr);
    EXPECT_EQ(Insets(Show(kSelectionWindowClass, 0)), Sides {});
}

TEST_F(DefinitionTest, PlainFramesAreAsThickAsTheirLines)
{
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        // In the order top, left, bottom, right. The alternate plain frame is the uneven one, with
        // 1 at the top and left and 3 at the bottom and right, and empty braces mean no frame at
        // all.
        Sides insets;
    } cases[] = {
        { kPlainWindowClass, 0, { 1, 1, 1, 1 } },
        { kPlainWindowClass, kWindowCompositingAttribute, { 1, 1, 1, 1 } },
        { kAltPlainWindowClass, 0, { 1, 1, 3, 3 } },
        { kOverlayWindowClass, 0, {} },
        { kSimpleWindowClass, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Insets(Show(c.windowClass, c.attributes)), c.insets) << c.windowClass << ", " << c.attributes;
}

TEST_F(DefinitionTest, AnAlertAnswersOnlyTheRegionsAndPartsThatItHas)
{
    const WindowRef alert = Show(kAlertWindowClass, 0);
    // Without a toolbar, the frame less its title bar comes down to the content alone.
    EXPECT_EQ(SidesOf(Bounds(alert, kWindowFrameWithoutTitleBarRgn)), SidesOf(kContent));
    EXPECT_EQ(FindWindow(Middle(alert, kWindowContentRgn), nullptr), inContent);

    const RgnHandle region = NewRgn();
    // Three different refusals: a region the alert does not have, a missing region to write to,
    // and a missing window. Each has its own error code, so callers can tell them apart.
    EXPECT_EQ(GetWindowRegion(alert, kWindowTitleProxyIconRgn, region), errWindowRegionCodeInvalid);
    EXPECT_EQ(GetWindowRegion(alert, kWindowContentRgn, nullptr), paramErr);
    EXPECT_EQ(GetWindowRegion(nullptr, kWindowContentRgn, region), errInvalidWindowRef);
    DisposeRgn(region);

    // A part that no frame has draws nothing, in an alert's frame or a document window's.
    const WindowRef document =
        Show(kDocumentWindowClass, kWindowStandardDocumentAttributes, nullptr, { 200, 600, 400, 900 });
    for (const WindowRef window : { alert, document }) {
        // Pending drawing has to finish before the pixels are saved. Otherwise a late update could
        // change them and look like an effect of the highlighting.
        fDesk.Run();
        const auto before = Desk::Pixels(Bounds(window, kWindowStructureRgn));
        _HiliteWindowWidget(window, inStructure, true);
        fDesk.Run();
        EXPECT_TRUE(before == Desk::Pixels(Bounds(window, kWindowStructureRgn)));
    }
}

}

namespace {

TEST_F(DefinitionTest, ABoxIsPressedWhileTheMouseIsOverItAndChosenWhereItIsReleased)
{
    const WindowRef window = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes, KYSTR("Boxes"));
    const Rect box = Bounds(window, kWindowCloseBoxRgn);
    const Point inside = Middle(window, kWindowCloseBoxRgn), outside = Middle(window, kWindowContentRgn);
    // One point further down and still inside the box. A move to a different point gives the
    // tracking a mouse event while the button is held, and the pressed look is read then.
    const Point nearby { SInt16(inside.v + 1), inside.h };
    fDesk.MoveTo(inside).Run();
    const auto hovered = Desk::Pixels(box);
    for (const bool isReleasedInside : { true, false }) {
        // Starts as the opposite of the expected result, so the test fails if the tracking step
        // never runs.
        Boolean isChosen = !isReleasedInside;
        std::vector<UInt32> pressed;
        // The steps are queued and carried out by Run at the end of the chain. TrackGoAway keeps
        // control until the button is released, so the moves and looks queued after it happen
        // while it is still tracking.
        fDesk.MoveTo(inside).Press(inside).Then([&] { isChosen = TrackGoAway(window, inside); });
        fDesk.MoveTo(nearby).Then([&] {
            pressed = Desk::Pixels(box);
            EXPECT_NE(pressed, hovered);
        });
        // The button is still down here, but the mouse has left the box, so the box must no longer
        // look pressed.
        fDesk.MoveTo(outside).Then([&] { EXPECT_NE(Desk::Pixels(box), pressed); });
        fDesk.MoveTo(isReleasedInside ? inside : outside).Release().Run();
        EXPECT_EQ(isChosen, isReleasedInside);
        EXPECT_NE(Desk::Pixels(box), pressed);
    }
    // The button is up by now, and tracking the close box through TrackBox has to answer that
    // nothing was chosen.
    EXPECT_FALSE(TrackBox(window, inside, inGoAway));
}

TEST_F(DefinitionTest, TheTitleBarBoxesLightUpTogetherWhileTheMouseIsNearThemButNotBehindAModalWindow)
{
    const WindowRef window = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes, KYSTR("Boxes"));
    const Rect zoom = Bounds(window, kWindowZoomBoxRgn);
    const Point close = Middle(window, kWindowCloseBoxRgn), away = Middle(window, kWindowContentRgn);
    // The mouse is parked over the content first, since an earlier position near the boxes would
    // make the lit look pass for the resting one.
    fDesk.MoveTo(away).Run();
    const auto resting = Desk::Pixels(zoom);
    fDesk.MoveTo(close).Run();
    EXPECT_NE(Desk::Pixels(zoom), resting) << "the zoom box lights with the close box";
    fDesk.MoveTo(away).Run();
    EXPECT_EQ(Desk::Pixels(zoom), resting);

    const WindowRef modal = Show(kMovableModalWindowClass, kWindowNoAttributes, nullptr, { 450, 600, 550, 800 });
    ASSERT_EQ(BeginAppModalStateForWindow(modal), noErr);
    // A new resting look is taken because the window may be drawn differently behind a modal one.
    // Comparing with the first one would mix that change up with the rollover.
    fDesk.MoveTo(away).Run();
    const auto behind = Desk::Pixels(zoom);
    fDesk.MoveTo(close).Run();
    EXPECT_EQ(Desk::Pixels(zoom), behind) << "no rollover behind an application-modal window";
    // Ends the state begun above by hand, as it is not bound to the scope of the test.
    EndAppModalStateForWindow(modal);
}

}

namespace {

TEST_F(DefinitionTest, TransparentWindowsHaveNothingOpaqueAndAreContentEverywhere)
{
    for (const WindowClass windowClass : { kOverlayWindowClass, kSelectionWindowClass }) {
        const WindowRef window = Show(windowClass, 0);
        const RgnHandle region = NewRgn();
        // A new region is empty to begin with, so the emptiness check alone proves little. The
        // noErr shows that the request was answered and not refused.
        EXPECT_EQ(GetWindowRegion(window, kWindowOpaqueRgn, region), noErr);
        EXPECT_TRUE(EmptyRgn(region)) << windowClass;
        DisposeRgn(region);
        // The points are relative to the window, which is 200 high and 300 wide: the first corner,
        // a point inside, and 199, 299 as the last point that still belongs to it.
        for (const Point where : { Point { 0, 0 }, Point { 50, 150 }, Point { 199, 299 } }) {
            WindowPartCode part = inDesk;
            EXPECT_EQ(_FindWindowPartHit(window, where, &part), noErr);
            EXPECT_EQ(part, inContent) << windowClass;
        }
    }
}

TEST_F(DefinitionTest, AnAlertsStructureIsARectangleAndItHasNoToolbarBand)
{
    constexpr WindowRegionCode kToolbarBand = 37;
    const WindowRef alert = Show(kAlertWindowClass, 0);
    const RgnHandle region = NewRgn();
    EXPECT_EQ(GetWindowRegion(alert, kToolbarBand, region), errWindowRegionCodeInvalid);
    EXPECT_TRUE(EmptyRgn(region));
    EXPECT_EQ(GetWindowRegion(alert, kWindowStructureRgn, region), noErr);
    const Rect bounds = Bounds(alert, kWindowStructureRgn);
    const RgnHandle rectangle = NewRgn();
    // Comparing with a region made from the bounding box proves the shape. A frame with rounded
    // corners has the same bounds but would not be equal.
    RectRgn(rectangle, &bounds);
    EXPECT_TRUE(EqualRgn(region, rectangle));
    DisposeRgn(rectangle);
    DisposeRgn(region);
}

// A dialog that the theme frames and that can zoom proposes as its standard state the largest content whose frame
// stays 3 points inside the room for windows, and notes where it is as its user state.
TEST_F(DefinitionTest, AThemeFramedDialogThatZoomsProposesTheLargestContentThatFitsTheScreen)
{
    const WindowDefSpec modal { kWindowDefProcID, { .procID = kWindowModalDialogProc } };
    // The attribute without zoom comes first and must leave both states empty. Only the second
    // pass goes on to the calculation.
    for (const WindowAttributes attributes : { kWindowNoAttributes, kWindowFullZoomAttribute }) {
        WindowRef dialog = nullptr;
        ASSERT_EQ(CreateCustomWindow(&modal, kModalWindowClass, attributes, &kContent, &dialog), noErr);
        fWindows.push_back(dialog);
        Rect standard {}, user {};
        GetWindowStandardState(dialog, &standard);
        GetWindowUserState(dialog, &user);
        if (attributes == kWindowNoAttributes) {
            EXPECT_TRUE(EmptyRect(&standard) && EmptyRect(&user)) << "a dialog that cannot zoom has no states";
            continue;
        }
        // Indexed in the order top, left, bottom, right. The standard state is a content
        // rectangle, so the frame is taken off each side in addition to the margin: with the room
        // starting at 22 and a frame 10 high, the content would start at 22 + 3 + 10, which is 35.
        const Sides frame = Insets(dialog);
        Rect room {};
        GetAvailableWindowPositioningBounds(GetMainDevice(), &room);
        EXPECT_EQ(SidesOf(standard),
            (Sides { room.top + 3 + frame[0], room.left + 3 + frame[1], room.bottom - 3 - frame[2],
                room.right - 3 - frame[3] }));
        // The window has not been moved since it was made, so its user state is the content it was
        // created with.
        EXPECT_EQ(SidesOf(user), SidesOf(kContent));
    }
}

TEST_F(DefinitionTest, AnAlertIsAModalDialogThatSaysItIsAnAlert)
{
    const WindowRef dialog = Show(kModalWindowClass, 0);
    const WindowRef alert = Show(kAlertWindowClass, 0);
    UInt32 dialogFeatures = 0, alertFeatures = 0;
    ASSERT_EQ(GetWindowFeatures(dialog, &dialogFeatures), noErr);
    ASSERT_EQ(GetWindowFeatures(alert, &alertFeatures), noErr);
    // The mask includes the alert bit so that its absence from a dialog is checked too, and not
    // only the presence of the other two.
    EXPECT_EQ(dialogFeatures & (kWindowIsModal | kWindowIsOpaque | kWindowIsAlert), kWindowIsModal | kWindowIsOpaque);
    // The whole sets are compared here, so any further difference between the two kinds fails the
    // test.
    EXPECT_EQ(alertFeatures, dialogFeatures | kWindowIsAlert);

    for (const WindowRegionCode code : { kWindowStructureRgn, kWindowContentRgn, kWindowTitleBarRgn, kWindowDragRgn,
             kWindowTitleTextRgn, kWindowOpaqueRgn }) {
        const RgnHandle ofDialog = NewRgn(), ofAlert = NewRgn();
        // Both windows have the same content rectangle, so their regions can be compared directly.
        // The results are compared as well, so a code that one kind refuses must be refused by the
        // other with the same error.
        EXPECT_EQ(GetWindowRegion(alert, code, ofAlert), GetWindowRegion(dialog, code, ofDialog)) << code;
        EXPECT_TRUE(EqualRgn(ofAlert, ofDialog)) << code;
        DisposeRgn(ofAlert);
        DisposeRgn(ofDialog);
    }
    // Only the agreement of the two kinds is checked, not which part each point belongs to.
    for (const Point where : { Point { 201, 300 }, Point { 195, 300 }, Point { 399, 499 }, Point { 150, 150 } }) {
        WindowPartCode ofDialog = inDesk, ofAlert = inDesk;
        _FindWindowPartHit(dialog, where, &ofDialog);
        _FindWindowPartHit(alert, where, &ofAlert);
        EXPECT_EQ(ofAlert, ofDialog) << where.v << ", " << where.h;
    }
}

TEST_F(DefinitionTest, ADialogsToolbarViewIsFoundAsADocumentWindowsIs)
{
    for (const WindowClass windowClass : { kDocumentWindowClass, kModalWindowClass, kAlertWindowClass }) {
        const WindowRef window = Show(windowClass, kWindowCompositingAttribute);
        PxToolbarRef toolbar = nullptr;
        ASSERT_EQ(PxToolbarCreate(KYSTR("dialog.toolbar"), 0, &toolbar), noErr);
        PxToolbarItemRef item = nullptr;
        ASSERT_EQ(PxToolbarCreateItemWithIdentifier(toolbar, kPxToolbarPrintItemIdentifier, nullptr, &item), noErr);
        PxToolbarAppendItem(toolbar, item);
        SetWindowToolbar(window, toolbar);
        // The second argument shows the toolbar and the third asks for the slide. Without the
        // slide a single run of the desk is enough before looking for the views.
        ShowHideWindowToolbar(window, true, false);
        fDesk.Run();

        EXPECT_NE(_PxWindowGetToolbarView(window), nullptr) << windowClass;
        EXPECT_NE(_PxWindowGetToolbarItemView(window, item), nullptr) << windowClass;
        PxToolbarItemRef selected = item;
        EXPECT_EQ(PxToolbarGetSelectedItemInWindow(toolbar, window, &selected), noErr) << windowClass;
        // The window lets go of the toolbar before the test drops its own references to the item
        // and the toolbar.
        SetWindowToolbar(window, nullptr);
        KyRelease(item);
        KyRelease(toolbar);
    }
}

TEST_F(DefinitionTest, ADialogsToolbarStaysAsWideAsItsContent)
{
    for (const WindowAttributes attributes : { kWindowNoAttributes, kWindowCompositingAttribute }) {
        const WindowRef dialog = Show(kModalWindowClass, attributes);
        PxToolbarRef toolbar = nullptr;
        ASSERT_EQ(PxToolbarCreate(KYSTR("dialog.toolbar"), 0, &toolbar), noErr);
        SetWindowToolbar(dialog, toolbar);
        ShowHideWindowToolbar(dialog, true, false);
        fDesk.Run();

        // The content goes from 300 by 200 to 400 by 240 while the toolbar is showing, so a band
        // that kept its first width would be 100 too narrow.
        SizeWindow(dialog, 400, 240, true);
        fDesk.Run();
        PxRect band {};
        PxViewGetFrame(_PxWindowGetToolbarView(dialog), &band);
        const Rect content = Bounds(dialog, kWindowContentRgn);
        EXPECT_EQ(band.size.width, content.right - content.left) << attributes;
        SetWindowToolbar(dialog, nullptr);
        KyRelease(toolbar);
    }
}

// A dialog's toolbar band lies inside its frame, directly above the content, which it pushes down: the window grows
// at the bottom and the content keeps its size. The commands show and hide it; one to customise a toolbar that cannot
// be is taken and does nothing.
TEST_F(DefinitionTest, ADialogsToolbarBandLiesInItsFrameAboveItsContentAndFollowsTheCommands)
{
    constexpr WindowRegionCode kToolbarBand = 37;
    const WindowRef dialog = Show(kModalWindowClass, kWindowNoAttributes);
    // Taken before the toolbar is shown. It is the starting point for the growth checked below and
    // the size that hiding the toolbar must bring back.
    const Rect structure = Bounds(dialog, kWindowStructureRgn);
    Ref<PxToolbarRef> toolbar;
    ASSERT_EQ(PxToolbarCreate(KYSTR("dialog.toolbar"), 0, toolbar.Out()), noErr);
    SetWindowToolbar(dialog, toolbar);
    ShowHideWindowToolbar(dialog, true, false);
    fDesk.Run();

    const Rect content = Bounds(dialog, kWindowContentRgn);
    const Rect band = Bounds(dialog, kToolbarBand);
    // With an empty band every comparison below would hold although nothing had moved.
    ASSERT_GT(band.bottom - band.top, 0);
    const SInt16 height = band.bottom - band.top;
    // For a band 30 high the content would move from 200 to 400 down to 230 to 430, the band would
    // fill 200 to 230, and the structure would keep its top and reach 30 further down.
    EXPECT_EQ(
        SidesOf(content), (Sides { kContent.top + height, kContent.left, kContent.bottom + height, kContent.right }));
    EXPECT_EQ(SidesOf(band), (Sides { kContent.top, content.left, content.top, content.right }));
    EXPECT_EQ(SidesOf(Bounds(dialog, kWindowStructureRgn)),
        (Sides { structure.top, structure.left, structure.bottom + height, structure.right }));
    for (const WindowRegionCode code : { kWindowFrameWithoutTitleBarRgn, kWindowSheetAlignRgn })
        EXPECT_EQ(SidesOf(Bounds(dialog, code)), (Sides { band.top, content.left, content.bottom, content.right }))
            << code;

    // Sends one command to the dialog's own target and returns its answer. The desk runs before
    // the answer is returned, so a toolbar that was shown or hidden is in place when the caller
    // looks at it.
    const auto command = [&](UInt32 inCommandID) {
        const PxCommand request { 0, inCommandID, {} };
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
        SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof request, &request);
        // Without propagation the status is the window's own. Otherwise a handler further up could
        // take a command that the window leaves alone, and the unknown command at the end would
        // not prove anything.
        const OSStatus status =
            SendEventToEventTargetWithOptions(event, GetWindowEventTarget(dialog), kEventTargetDontPropagate);
        ReleaseEvent(event);
        fDesk.Run();
        return status;
    };
    EXPECT_EQ(command(kPxCommandCustomizeToolbar), noErr);
    EXPECT_TRUE(IsWindowToolbarVisible(dialog));
    EXPECT_EQ(command(kPxCommandHideToolbar), noErr);
    EXPECT_FALSE(IsWindowToolbarVisible(dialog));
    // Hiding must undo the growth completely. Any remainder would add up each time the toolbar is
    // toggled.
    EXPECT_EQ(SidesOf(Bounds(dialog, kWindowStructureRgn)), SidesOf(structure));
    EXPECT_EQ(SidesOf(Bounds(dialog, kWindowContentRgn)), SidesOf(kContent));
    EXPECT_EQ(command(kPxCommandShowToolbar), noErr);
    EXPECT_TRUE(IsWindowToolbarVisible(dialog));
    EXPECT_EQ(command('what'), eventNotHandledErr);
    SetWindowToolbar(dialog, nullptr);
}

TEST_F(DefinitionTest, ASlidingToolbarKeepsTheContentFlushUnderItsBand)
{
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    // The same red as above in 32-bit form: alpha in the top byte, then red, green and blue, with
    // the 16-bit components cut down to 8 bits.
    constexpr UInt32 kRedPixel = 0xFFFF0000;
    constexpr SInt16 kStripe = 4;
    const WindowRef dialog = Show(kModalWindowClass, kWindowNoAttributes);
    PxToolbarRef toolbar = nullptr;
    ASSERT_EQ(PxToolbarCreate(KYSTR("dialog.toolbar"), 0, &toolbar), noErr);
    SetWindowToolbar(dialog, toolbar);
    fDesk.Run();
    SetPortWindowPort(dialog);
    // A stripe along the top edge of the content, in its local coordinates: 4 high and 300 wide.
    // It marks the row that has to touch the band during the slide.
    const Rect stripe { 0, 0, kStripe, kContent.right - kContent.left };
    RGBForeColor(&kRed);
    PaintRect(&stripe);
    fDesk.Run();

    // Each step of the slide moves the content and then paints: what the screen shows when the content moves is
    // the paint of the step before.
    struct Frame {
        SInt16 contentTop;
        UInt32 pixelThere;
    };
    std::vector<Frame> frames;
    // An event handler is a plain function, so the capturing function arrives through the user
    // data. It answers that the event was not handled, so that the view's own handling goes on.
    const auto look = [](EventHandlerCallRef, EventRef, void* inLooker) -> OSStatus {
        (*static_cast<std::function<void()>*>(inLooker))();
        return eventNotHandledErr;
    };
    // Trails one step behind on purpose. It holds the content top that the screen already shows,
    // not the one that the view has just been given.
    SInt16 shownTop = Bounds(dialog, kWindowContentRgn).top;
    std::function<void()> looker = [&] {
        const SInt16 middle = (kContent.left + kContent.right) / 2;
        // Reads the pixel before shownTop is updated. With the new top the check would look at a
        // row that has not been painted yet.
        frames.push_back({ shownTop, Desk::Pixel(Point { shownTop, middle }) });
        shownTop = Bounds(dialog, kWindowContentRgn).top;
    };
    constexpr EventTypeSpec kMoved { kEventClassControl, kEventControlBoundsChanged };
    InstallEventHandler(PxViewGetEventTarget(Part(dialog, kPxViewWindowContentID)), look, 1, &kMoved, &looker, nullptr);
    ShowHideWindowToolbar(dialog, true, true);

    // The frames are counted straight after the call, so the slide has to be over when it returns.
    // More than two steps are required, because a toolbar that jumps into place would not test
    // anything.
    ASSERT_GT(frames.size(), 2u);
    for (const Frame& frame : frames)
        EXPECT_EQ(frame.pixelThere, kRedPixel) << frame.contentTop;
    SetWindowToolbar(dialog, nullptr);
    KyRelease(toolbar);
}
}

namespace {

/// How the test's handler answers for the content: as the frame does, as the whole structure, or once as the structure
/// less a line.
enum class ContentAnswer {
    kFrame,
    kStructure,
    kStructureLessALine
};

/// Answers the content of a window through its structure region, when the test wants it so.
OSStatus AnswerContent(EventHandlerCallRef inNext, EventRef inEvent, void* inAnswer)
{
    // The handler and the test share this variable: the test sets it before each reshape, and the
    // handler changes it back itself after the one-time answer.
    auto& answer = *static_cast<ContentAnswer*>(inAnswer);
    const auto code = GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode);
    if (answer == ContentAnswer::kFrame || code != kWindowContentRgn)
        return eventNotHandledErr;
    // The event is passed on with the structure's code in place of the content's, so the next
    // handler fills the region with the structure. The code is put back afterwards, because the
    // event still belongs to a request for the content.
    SetParam(inEvent, kEventParamWindowRegionCode, WindowRegionCode { kWindowStructureRgn });
    const OSStatus status = CallNextEventHandler(inNext, inEvent);
    SetParam(inEvent, kEventParamWindowRegionCode, code);
    if (answer == ContentAnswer::kStructureLessALine) {
        // One point less on each side is enough to make the content differ from the structure, and
        // with that the window has a frame again.
        InsetRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle), 1, 1);
        // Once the frame is back, the frame view answers for itself again.
        answer = ContentAnswer::kFrame;
    }
    return status;
}

TEST_F(DefinitionTest, AFrameThatAnApplicationTakesAwayAndGivesBackGrowsTheRootViewAroundTheContent)
{
    const WindowRef window = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const ControlRef root = PxViewGetRoot(window);
    const auto isFrameless = [root] {
        Boolean frameless = false;
        GetControlData(root, kControlNoPart, kFrameViewIsFramelessTag, sizeof frameless, &frameless, nullptr);
        return frameless != 0;
    };
    PxViewFrameMetrics framed {};
    // The metrics of the untouched frame are kept as the expected values for when it comes back.
    // Later they could be read only after the change that is being tested.
    _PxViewGetFrameMetrics(root, &framed);
    ASSERT_GT(framed.top, 0);

    ContentAnswer answer = ContentAnswer::kStructure;
    static constexpr EventTypeSpec kGetRegion { kEventClassWindow, kEventWindowGetRegion };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(
        InstallEventHandler(GetWindowEventTarget(window), AnswerContent, 1, &kGetRegion, &answer, &handler), noErr);
    // The handler only changes the answers. The window has to be reshaped before it asks for its
    // regions again and notices that the content now fills the structure.
    ReshapeCustomWindow(window);
    EXPECT_TRUE(isFrameless());
    EXPECT_EQ(Insets(window), Sides {});
    const Rect content = Bounds(window, kWindowContentRgn);

    answer = ContentAnswer::kStructureLessALine;
    ReshapeCustomWindow(window);
    EXPECT_FALSE(isFrameless());
    EXPECT_EQ(Insets(window), (Sides { int(framed.top), int(framed.left), int(framed.bottom), int(framed.right) }));
    PxRect rootFrame {};
    PxViewGetFrame(root, &rootFrame);
    // The root view covers content and frame together, so it must grow by the frame's two sides in
    // each direction. If it kept its size the content would shrink instead.
    EXPECT_EQ(rootFrame.size.width, RectWidth(content) + framed.left + framed.right);
    EXPECT_EQ(rootFrame.size.height, RectHeight(content) + framed.top + framed.bottom);
    // The window moves by the frame that comes back, so that the content stays where it was.
    EXPECT_EQ(SidesOf(Bounds(window, kWindowContentRgn)), SidesOf(content));
    // The handler points at a local variable and the window outlives this function, so the handler
    // has to be removed before the variable is gone.
    RemoveEventHandler(handler);
}

TEST_F(DefinitionTest, ALocalContentRegionIsRelativeToTheStructureAndALocalUpdateRegionToTheContent)
{
    const WindowRef window = Show(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const Sides insets = Insets(window);
    ASSERT_GT(insets[0], 0);
    // The mask is combined with the region code. For the content the origin is the structure's top
    // left corner, so the local top and left are exactly the insets.
    const Rect local = Bounds(window, kWindowContentRgn | kWindowLocalRgnMask);
    EXPECT_EQ(local.top, insets[0]);
    EXPECT_EQ(local.left, insets[1]);
    // The content in its own coordinates, 0, 0 to 200, 300. The same rectangle must come back as
    // the local update region, and kContent as the global one.
    const Rect whole = { 0, 0, SInt16(RectHeight(kContent)), SInt16(RectWidth(kContent)) };
    InvalWindowRect(window, &whole);
    EXPECT_EQ(SidesOf(Bounds(window, kWindowUpdateRgn | kWindowLocalRgnMask)), SidesOf(whole));
    EXPECT_EQ(SidesOf(Bounds(window, kWindowUpdateRgn)), SidesOf(kContent));
}

// A window without a frame keeps the base definition's answers: no toolbar, no frame, a grow image of nothing, the
// content hit everywhere, and a request it does not take left to the window.
TEST_F(DefinitionTest, AFramelessDefinitionGivesTheAnswersOfTheBaseDefinition)
{
    const WindowRef window = Show(kSimpleWindowClass, 0);
    const auto request = [&](UInt32 inKind) {
        NewEvent event(kEventClassWindow, inKind);
        SetParam(event, kEventParamDirectObject, window);
        return event;
    };
    const auto send = [&](const NewEvent& inEvent) {
        return SendEventToEventTarget(inEvent, GetWindowEventTarget(window));
    };

    const NewEvent visible = request(kEventWindowIsToolbarVisible);
    // The parameter goes in as true, so reading false afterwards proves that the definition wrote
    // its answer and did not merely leave the event alone.
    SetParam(visible, kEventParamVisible, true);
    EXPECT_EQ(send(visible), noErr);
    EXPECT_EQ(GetParam<bool>(visible, kEventParamVisible), std::optional<bool>(false));
    EXPECT_EQ(send(request(kEventWindowSetToolbar)), noErr) << "without a toolbar nothing is set";

    const NewEvent metrics = request(kEventWindowGetFrameMetrics);
    EXPECT_EQ(send(metrics), noErr);
    const auto frame = GetParam<Rect>(metrics, kEventParamWindowFrameMetrics);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(SidesOf(*frame), Sides {});

    // The region is not empty at the start, so an empty one at the end shows that the definition
    // cleared it.
    const OwnedRegion image(Rect { 1, 2, 3, 4 });
    const NewEvent grow = request(kEventWindowGetGrowImageRegion);
    SetParam(grow, kEventParamWindowGrowRect, kContent);
    SetParam(grow, kEventParamRgnHandle, RgnHandle(image));
    EXPECT_EQ(send(grow), noErr);
    EXPECT_TRUE(EmptyRgn(image));

    const NewEvent hit = request(kEventWindowHitTest);
    SetParam(hit, kEventParamMouseLocation, Point { 300, 300 });
    EXPECT_EQ(send(hit), noErr);
    EXPECT_EQ(GetParam<WindowDefPartCode>(hit, kEventParamWindowDefPart), std::optional<WindowDefPartCode>(wInContent));

    // The title request is left unhandled, while the requests above are taken and answered with
    // nothing. Callers can therefore tell a window that has no measurement from one that measured
    // zero.
    EXPECT_EQ(send(request(kEventWindowMeasureTitle)), eventNotHandledErr);
    const OwnedRegion title(Rect { 1, 2, 3, 4 });
    EXPECT_EQ(GetWindowRegion(window, kWindowTitleBarRgn, title), errWindowRegionCodeInvalid);
}

/// A modal dialog that draws its proxy icon, which the library's own kinds do not.
class ProxyModalDef : public ModalDialogDef {
public:
    using ModalDialogDef::ModalDialogDef;

    // The class is registered under an identifier of its own, so windows made from it do not share
    // the definition of the library's modal windows.
    static KyStringRef GetClassID()
    {
        return RegisteredClassID<ProxyModalDef, WindowData>(KYSTR("orvel.plexa.window.test.proxymodal"));
    }

protected:
    // Adds one feature to those of the base class. The proxy icon's region and its drawing in the
    // drag image are expected only for a kind that has it.
    UInt32 GetFeatures() override { return ModalDialogDef::GetFeatures() | kWindowCanSetupProxyDragImage; }
};

/// Modal windows drawn by the theme's definition, which leaves room in the title for a proxy icon.
class TitledModalTest : public FrameTest {
protected:
    WindowRef OpenModal()
    {
        WindowRef window = nullptr;
        // The function returns a window, so a fatal assertion is not possible here. A failed
        // creation is reported and the null window is passed on.
        EXPECT_EQ(CreateNewWindow(kModalWindowClass, kWindowNoAttributes, &kContent, &window), noErr);
        return Opened(window);
    }

    WindowRef OpenProxyModal()
    {
        // Asking for the class identifier comes first, since the lookup can only find a class that
        // is registered.
        const PxObjectClass* const definition = PxObjectClass::Lookup(ProxyModalDef::GetClassID(), false);
        const WindowDefSpec spec { kWindowDefObjectClass, { .classRef = definition->GetEncodedRef() } };
        WindowRef window = nullptr;
        EXPECT_EQ(CreateCustomWindow(&spec, kModalWindowClass, kWindowNoAttributes, &kContent, &window), noErr);
        return Opened(window);
    }

    static NewEvent Request(WindowRef inWindow, UInt32 inKind)
    {
        NewEvent event(kEventClassWindow, inKind);
        SetParam(event, kEventParamDirectObject, inWindow);
        return event;
    }

    static OSStatus Send(WindowRef inWindow, const NewEvent& inEvent)
    {
        return SendEventToEventTarget(inEvent, GetWindowEventTarget(inWindow));
    }

    /// The full width and the text width.
    static std::pair<SInt16, SInt16> MeasuredTitle(WindowRef inWindow)
    {
        // The definition writes both widths into the event it is sent. They are read back from it
        // after the call, and a missing one reads as zero.
        const NewEvent measure = Request(inWindow, kEventWindowMeasureTitle);
        EXPECT_EQ(Send(inWindow, measure), noErr);
        return { GetParamOrZero<SInt16>(measure, kEventParamWindowTitleFullWidth),
            GetParamOrZero<SInt16>(measure, kEventParamWindowTitleTextWidth) };
    }

    static void SetProxyIcon(WindowRef inWindow)
    {
        IconRef icon = nullptr;
        // A failed assertion leaves only this helper, and the calling test goes on without an
        // icon.
        ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericDocumentIcon, &icon), noErr);
        EXPECT_EQ(SetWindowProxyIcon(inWindow, icon), noErr);
        ReleaseIconRef(icon);
    }

    /// The image and outline regions, and the image, that the definition makes for dragging the proxy icon.
    struct DragImage {
        // Regions and image are owned by the struct and freed with it. The bounds stay empty when
        // the definition made no image, so check world before reading any pixels.
        OwnedRegion image;
        OwnedRegion outline;
        Owned<GWorldPtr, DisposeGWorld> world;
        Rect bounds {};
    };
    static DragImage SetUpDragImage(WindowRef inWindow)
    {
        DragImage drag;
        const NewEvent setup = Request(inWindow, kEventWindowSetupProxyDragImage);
        // The regions belong to the test and are lent to the definition to fill in. The image goes
        // the other way: the definition makes it and the struct takes it over to dispose of it.
        SetParam(setup, kEventParamWindowProxyImageRgn, RgnHandle(drag.image));
        SetParam(setup, kEventParamWindowProxyOutlineRgn, RgnHandle(drag.outline));
        EXPECT_EQ(Send(inWindow, setup), noErr);
        drag.world.Reset(GetParam<GWorldPtr>(setup, kEventParamWindowProxyGWorldPtr, typeGWorldPtr).value_or(nullptr));
        if (drag.world != nullptr)
            GetPortBounds(drag.world, &drag.bounds);
        return drag;
    }

    static UInt32 PixelAt(const DragImage& inDrag, Point inWhere)
    {
        const PixMapHandle pixels = GetGWorldPixMap(inDrag.world);
        // The bounds need not start at zero, so the point is made relative to them first. With a
        // top of 190, a point at 200 is in row 10, and the row length in bytes leads to its start.
        // The point must lie inside the bounds, and each pixel is read as 32 bits.
        const char* row =
            GetPixBaseAddr(pixels) + static_cast<size_t>(inWhere.v - inDrag.bounds.top) * GetPixRowBytes(pixels);
        UInt32 pixel = 0;
        std::memcpy(&pixel, row + static_cast<size_t>(inWhere.h - inDrag.bounds.left) * sizeof(pixel), sizeof(pixel));
        return pixel;
    }

    /// Where the icon goes in a title's bounds: 16 square, one in from the left, centred from top to bottom.
    static Rect ProxyIconPlace(const Rect& inTitle)
    {
        // For a title from 180 to 200 that starts at 300 across, the middle is 190 and the icon
        // goes from 182 to 198 and from 301 to 317.
        const auto middle = SInt16(inTitle.top + RectHeight(inTitle) / 2);
        return { SInt16(middle - 8), SInt16(inTitle.left + 1), SInt16(middle + 8), SInt16(inTitle.left + 17) };
    }

private:
    WindowRef Opened(WindowRef inWindow)
    {
        // The window is listed with the fixture's windows before it is shown, so the tests need
        // not dispose of it.
        fWindows.push_back(inWindow);
        ShowWindow(inWindow);
        return inWindow;
    }
};

TEST_F(TitledModalTest, ATitleIsMeasuredWithRoomForTheProxyIconEvenWhenEmpty)
{
    const WindowRef window = OpenModal();
    SetWindowTitleWithKyString(window, KYSTR(""));
    // Without an icon an empty title takes no room at all, so the 20 in the next measurement comes
    // from the icon alone.
    EXPECT_EQ(MeasuredTitle(window), std::make_pair(SInt16 { 0 }, SInt16 { 0 }));
    SetProxyIcon(window);
    EXPECT_EQ(MeasuredTitle(window), std::make_pair(SInt16 { 20 }, SInt16 { 0 }));

    SetWindowTitleWithKyString(window, KYSTR("Modal title"));
    const auto [full, text] = MeasuredTitle(window);
    EXPECT_GT(text, 0);
    // The icon adds to the full width only: a text of 70 would give 90, and the text width stays
    // at 70.
    EXPECT_EQ(full, text + 20);
    // The library's modal kinds do not draw the icon, so it has no region to be found in.
    EXPECT_EQ(GetWindowRegion(window, kWindowTitleProxyIconRgn, OwnedRegion()), errWindowRegionCodeInvalid);
}

TEST_F(TitledModalTest, AKindThatDrawsTheProxyIconPutsItSixteenSquareOneInFromTheTitlesLeft)
{
    const WindowRef window = OpenProxyModal();
    SetWindowTitleWithKyString(window, KYSTR("Modal title"));
    EXPECT_EQ(GetWindowRegion(window, kWindowTitleProxyIconRgn, OwnedRegion()), errWindowRegionCodeInvalid)
        << "without an icon";
    SetProxyIcon(window);
    const Rect place = ProxyIconPlace(Bounds(window, kWindowTitleTextRgn));
    const Rect icon = Bounds(window, kWindowTitleProxyIconRgn);
    Rect inside {};
    EXPECT_FALSE(EmptyRect(&icon));
    // The intersection with the expected place has to be the icon's own bounds, which means that
    // the icon lies wholly inside it. It may be smaller, since a mask need not fill the 16 by 16
    // square.
    EXPECT_TRUE(SectRect(&icon, &place, &inside) && EqualRect(&inside, &icon))
        << icon.top << ", " << icon.left << ", " << icon.bottom << ", " << icon.right;
}

TEST_F(TitledModalTest, TheDragImageIsTheTitlesWidthAnd22AndAtLeast20Tall)
{
    for (const bool drawsIcon : { false, true }) {
        const WindowRef window = drawsIcon ? OpenProxyModal() : OpenModal();
        SetWindowTitleWithKyString(window, KYSTR("Modal title"));
        SetProxyIcon(window);
        // The second value is the width of the text without the icon's 20, and the expected width
        // of the image is built on it: a text of 70 gives an image 92 wide.
        const SInt16 textWidth = MeasuredTitle(window).second;
        const Rect title = Bounds(window, kWindowTitleTextRgn);

        const DragImage drag = SetUpDragImage(window);
        ASSERT_NE(drag.world.Get(), nullptr) << drawsIcon;
        // The image's bounds start at the title's own top left corner, so points computed from
        // them can be used both for the pixels and for the regions.
        EXPECT_EQ(std::make_pair(drag.bounds.top, drag.bounds.left), std::make_pair(title.top, title.left));
        EXPECT_EQ(RectWidth(drag.bounds), textWidth + 22) << drawsIcon;
        EXPECT_GE(RectHeight(drag.bounds), 20) << drawsIcon;
        EXPECT_TRUE(EqualRgn(drag.image, drag.outline)) << drawsIcon;

        // The icon is drawn selected, and its mask joins the image, only for a kind that draws it.
        const Rect place = ProxyIconPlace(drag.bounds);
        const Point iconMiddle { SInt16((place.top + place.bottom) / 2), SInt16((place.left + place.right) / 2) };
        // Both sides are yes or no. The middle of the icon's place must be painted for a kind that
        // draws the icon, and must be zero for one that does not, although the window has an icon
        // in both cases.
        EXPECT_EQ(PixelAt(drag, iconMiddle) != 0, drawsIcon);
        EXPECT_EQ(PtInRgn(iconMiddle, drag.image), drawsIcon);
        // The bottom and right edges are not part of the bounds, so one less on each gives the
        // last pixel. It has to stay zero, which shows that the background around the title is
        // left clear.
        const Point corner { SInt16(drag.bounds.bottom - 1), SInt16(drag.bounds.right - 1) };
        EXPECT_EQ(PixelAt(drag, corner), 0u) << drawsIcon;
    }
}

}
