// Making windows by class and attributes or from a definition, what is refused, and counting their references.
#include "Events/EventParameters.h"
#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "WindowObjectFixture.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"

#include <Platform/SketchaRegions.h>

namespace {

class WindowCreationTest : public WindowObjectFixture { };

TEST_F(WindowCreationTest, AClassAndItsAttributesChooseTheDefinitionAndABadRequestMakesNoWindow)
{
    constexpr Rect kContent { 100, 100, 400, 500 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0x1F | kWindowRetiredAttribute, &kContent, &window), noErr);
    EXPECT_EQ(GetWindowData(window)->GetDefProcID(), kWindowDocumentProc + 7);
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    EXPECT_EQ(attributes & kWindowRetiredAttribute, 0u);
    EXPECT_FALSE(IsWindowVisible(window));
    DisposeWindow(window);

    const ReportLog log;
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        const Rect* bounds;
        OSStatus expected;
    } refused[] = {
        { 0, kWindowNoAttributes, &kContent, errUnrecognizedWindowClass },
        { kTearOffMenuWindowClass + 1, kWindowNoAttributes, &kContent, errUnrecognizedWindowClass },
        { kDocumentWindowClass, kWindowSideTitlebarAttribute, &kContent, errUnsupportedWindowAttributesForClass },
        { kDocumentWindowClass, kWindowNoAttributes, nullptr, paramErr },
    };
    for (const auto& c : refused) {
        window = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(CreateNewWindow(c.windowClass, c.attributes, c.bounds, &window), c.expected) << c.windowClass;
        EXPECT_EQ(window, nullptr) << c.windowClass;
    }
}

// A floating definition id brings the attributes of its odd variant; a spec without a definition, or with a class that
// is none, is refused.
TEST_F(WindowCreationTest, ACustomWindowTakesTheAttributesOfItsDefinition)
{
    constexpr SInt16 kFloatProc = kFloatingDefinitionResID * 16 + 2;
    const WindowDefSpec spec { kWindowDefProcID, { .procID = kFloatProc } };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateCustomWindow(&spec, kFloatingWindowClass, kWindowNoAttributes, &kBounds, &window), noErr);
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    EXPECT_NE(attributes & kWindowResizableAttribute, 0u);
    DisposeWindow(window);

    const ReportLog log;
    // A class that was never registered is no class for a window.
    const WindowDefSpec madeUpClass { kWindowDefObjectClass,
        { .classRef = reinterpret_cast<PxObjectClassRef>(0x1234) } };
    window = reinterpret_cast<WindowRef>(1);
    EXPECT_EQ(CreateCustomWindow(&madeUpClass, kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window),
        windowManagerInternalErr);
    EXPECT_EQ(window, nullptr);
    EXPECT_TRUE(log.HasLabel("CantDetermineObjectClass"));

    const WindowDefSpec noProcedure { kWindowDefProcPtr, { .defProc = nullptr } };
    const WindowDefSpec badKind { 7, { .procID = kFloatProc } };
    for (const WindowDefSpec* bad : { &noProcedure, &badKind, static_cast<const WindowDefSpec*>(nullptr) }) {
        window = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(CreateCustomWindow(bad, kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window), paramErr);
        EXPECT_EQ(window, nullptr);
    }
}

// A window is built only around a view that nothing else holds: a view that a parent or another window holds would be
// released from under it.
TEST_F(WindowCreationTest, AWindowIsBuiltOnlyAroundAViewThatNothingElseHolds)
{
    const WindowRef other = Make(kDocumentWindowClass, kWindowCompositingAttribute);
    ControlRef otherRoot = nullptr;
    ASSERT_EQ(GetRootControl(other, &otherRoot), noErr);
    const Rect place { 10, 10, 30, 60 };
    ControlRef embedded = nullptr;
    ASSERT_EQ(CreateUserPaneControl(other, &place, 0, &embedded), noErr);
    const ControlRef parent = PxViewGetSuperview(embedded);

    const ReportLog log;
    for (const ControlRef held : { embedded, otherRoot, static_cast<ControlRef>(nullptr) }) {
        const WindowDefSpec spec { kWindowDefRootView, { .rootView = held } };
        WindowRef window = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(
            CreateCustomWindow(&spec, kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), paramErr);
        EXPECT_EQ(window, nullptr);
    }
    EXPECT_EQ(PxViewGetSuperview(embedded), parent);
    EXPECT_EQ(GetControlOwner(otherRoot), other);

    PxViewRemoveFromSuperview(embedded);
    const WindowDefSpec spec { kWindowDefRootView, { .rootView = embedded } };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateCustomWindow(&spec, kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
    EXPECT_EQ(GetControlOwner(embedded), window);
    DisposeWindow(other);
    ShowWindow(window);
    fDesk.Run();
    EXPECT_TRUE(PxViewIsValid(embedded));
    DisposeWindow(window);
}

// An empty content area stays empty, unless the application is one for which that fix is withdrawn: its window then
// gets a content area of one pixel at the same place.
TEST_F(WindowCreationTest, AnEmptyContentAreaBecomesAPixelOnlyWhereTheFixIsWithdrawn)
{
    constexpr Rect kEmpty { 20, 30, 20, 30 };
    const auto content = [&] {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kEmpty, &window), noErr);
        Rect bounds {};
        GetWindowBounds(window, kWindowContentRgn, &bounds);
        DisposeWindow(window);
        return std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right);
    };
    // The switch is decided once in a process, so the withdrawn fix is tried in a process of its own.
    if (RanInFreshProcess()) {
        EXPECT_EQ(content(), std::tuple(20, 30, 20, 30));
        return;
    }
    setenv("PLEXA_WITHDRAWN_FIXES", "3338718", true);
    EXPECT_EQ(content(), std::tuple(20, 30, 21, 31));
    unsetenv("PLEXA_WITHDRAWN_FIXES");
}

TEST_F(WindowCreationTest, ReferencesAreCountedAndAMadeUpOneIsRefused)
{
    const WindowRef window = Make();
    EXPECT_EQ(GetWindowRetainCount(window), 1u);
    EXPECT_EQ(RetainWindow(window), noErr);
    ItemCount count = 0;
    EXPECT_EQ(GetWindowOwnerCount(window, &count), noErr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ReleaseWindow(window), noErr);
    EXPECT_EQ(GetWindowRetainCount(window), 1u);

    const ReportLog log;
    const auto madeUp = reinterpret_cast<WindowRef>(0x1234);
    EXPECT_EQ(ReleaseWindow(madeUp), errInvalidWindowRef);
    EXPECT_EQ(GetWindowOwnerCount(madeUp, &count), errInvalidWindowRef);
    EXPECT_EQ(GetWindowRetainCount(madeUp), 0u);
    EXPECT_TRUE(log.HasLabel("exception_ReleaseWindow_InvalidWindow"));
}

}

namespace {

class WindowBaseHandlerTest : public WindowObjectFixture {
protected:
    /// A window of a class that answers nothing itself, so that its window's own handler does.
    WindowRef MakeBare()
    {
        static const ToolboxObjectClassRef sBare = [] {
            ToolboxObjectClassRef bare = nullptr;
            static constexpr EventTypeSpec kUnrelated { 'test', 1 };
            const auto none = [](EventHandlerCallRef, EventRef, void*) { return OSStatus { eventNotHandledErr }; };
            EXPECT_EQ(
                RegisterToolboxObjectClass(KYSTR("test.window.bare"), nullptr, 1, &kUnrelated, none, nullptr, &bare),
                noErr);
            return bare;
        }();
        const WindowDefSpec spec { kWindowDefObjectClass, { .classRef = PxObjectClassRef(sBare) } };
        WindowRef window = nullptr;
        EXPECT_EQ(CreateCustomWindow(&spec, kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window), noErr);
        return window;
    }

    static OSStatus AskRegion(WindowRef inWindow, WindowRegionCode inCode, RgnHandle ioRegion)
    {
        NewEvent event(kEventClassWindow, kEventWindowGetRegion);
        event.With(kEventParamDirectObject, inWindow)
            .With(kEventParamWindowRegionCode, inCode)
            .With(kEventParamRgnHandle, ioRegion);
        return event.Send(GetWindowEventTarget(inWindow), kEventTargetDontPropagate);
    }
};

// Structure and content are the window's bounds, the opaque region is asked of the window in its own coordinates,
// and any other code is refused; the request to recalculate the regions is always answered, with the window's own
// answer.
TEST_F(WindowBaseHandlerTest, AnswersTheRegionsItKnowsAndWhetherToRecalculateThem)
{
    const WindowRef window = MakeBare();
    ASSERT_NE(window, nullptr);
    const OwnedRegion region, expected;
    Rect bounds {};
    GetWindowGlobalBounds(window, &bounds);
    for (const WindowRegionCode code : { kWindowStructureRgn, kWindowContentRgn }) {
        EXPECT_EQ(AskRegion(window, code, region), noErr) << code;
        const Rect answered = BoundsOf(region);
        EXPECT_TRUE(EqualRect(&answered, &bounds)) << code;
    }
    EXPECT_EQ(AskRegion(window, kWindowOpaqueRgn, region), noErr);
    ASSERT_EQ(GetWindowRegion(window, kWindowLocalRgnMask | kWindowContentRgn, expected), noErr);
    EXPECT_TRUE(EqualRgn(region, expected));
    for (const WindowRegionCode code : { WindowRegionCode { 31 }, WindowRegionCode { 34 }, WindowRegionCode { 36 } })
        EXPECT_EQ(AskRegion(window, code, region), errWindowRegionCodeInvalid) << code;

    const Rect oldBounds { 0, 0, 100, 100 }, newBounds { 0, 0, 100, 200 };
    NewEvent recalc(kEventClassWindow, kEventWindowShouldRecalcRegions);
    recalc.With(kEventParamOriginalBounds, oldBounds).With(kEventParamCurrentBounds, newBounds);
    EXPECT_EQ(recalc.Send(GetWindowEventTarget(window), kEventTargetDontPropagate), noErr);
    const auto answer = GetParam<bool>(recalc, kEventParamResult);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, GetWindowData(window)->ShouldRecalcRegionsSelf(&oldBounds, &newBounds));
    DisposeWindow(window);
}

// A window made around a server window answers for itself as the least definition does: all of it is content, any
// other region is refused, and it draws nothing.
TEST_F(WindowBaseHandlerTest, AWindowAroundAServerWindowIsAllContentAndDrawsNothing)
{
    WindowRef window = nullptr;
    ASSERT_EQ(CreateWindowWithDwSWindow(kDocumentWindowClass, kWindowNoAttributes, 0, &window), noErr);
    const EventTargetRef target = GetWindowEventTarget(window);
    NewEvent init(kEventClassWindow, kEventWindowInit);
    EXPECT_EQ(init.With(kEventParamDirectObject, window).Send(target, kEventTargetDontPropagate), noErr);
    EXPECT_EQ(GetParam<UInt32>(init, kEventParamWindowFeatures), UInt32 { kWindowCanGetWindowRegion });
    NewEvent hit(kEventClassWindow, kEventWindowHitTest);
    EXPECT_EQ(hit.With(kEventParamDirectObject, window).Send(target, kEventTargetDontPropagate), noErr);
    EXPECT_EQ(GetParam<WindowDefPartCode>(hit, kEventParamWindowDefPart), WindowDefPartCode { wInContent });
    using Answer = std::pair<UInt32, OSStatus>;
    for (const auto& [kind, status] :
        { Answer { kEventWindowPaint, noErr }, Answer { kEventWindowDrawFrame, eventNotHandledErr } }) {
        NewEvent event(kEventClassWindow, kind);
        EXPECT_EQ(event.With(kEventParamDirectObject, window).Send(target, kEventTargetDontPropagate), status) << kind;
    }

    const OwnedRegion region;
    Rect bounds {};
    GetWindowGlobalBounds(window, &bounds);
    for (const WindowRegionCode code : { kWindowStructureRgn, kWindowContentRgn }) {
        EXPECT_EQ(AskRegion(window, code, region), noErr) << code;
        const Rect answered = BoundsOf(region);
        EXPECT_TRUE(EqualRect(&answered, &bounds)) << code;
    }
    for (const WindowRegionCode code : { kWindowTitleBarRgn, kWindowOpaqueRgn })
        EXPECT_EQ(AskRegion(window, code, region), errWindowRegionCodeInvalid) << code;
    DisposeWindow(window);
}

}
