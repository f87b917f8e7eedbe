// The views of a window's frame: which exist, where they lie, and what they do.

#include "FrameTest.h"

#include <string>

namespace {

class FrameViewTest : public FrameTest {
protected:
    /// One letter for each of close, collapse, zoom and toolbar: enabled, disabled or absent.
    static std::string Buttons(WindowRef inWindow)
    {
        std::string states;
        for (const PxViewID id : { kPxViewWindowCloseBoxID, kPxViewWindowCollapseBoxID, kPxViewWindowZoomBoxID,
                 kPxViewWindowToolbarButtonID }) {
            const PxViewRef button = Part(inWindow, id);
            states += button == nullptr ? '-' : PxViewIsEnabled(button, nullptr) ? 'E' : 'd';
        }
        return states;
    }

    static void Send(WindowRef inWindow, UInt32 inKind, WindowRef inModal = nullptr)
    {
        EventRef event = nullptr;
        CreateWindowEvent(inKind, 0, inWindow, &event);
        SetEventParameter(event, kEventParamModalWindow, typeWindowRef, sizeof(inModal), &inModal);
        SendEventToEventTargetWithOptions(event, GetWindowEventTarget(inWindow), kEventTargetDontPropagate);
        ReleaseEvent(event);
    }

    WindowRef ShowDocument(WindowAttributes inMore = 0, KyStringRef inTitle = KYSTR("Untitled"))
    {
        return Show(kDocumentWindowClass, kModern | kWindowStandardDocumentAttributes | inMore, inTitle);
    }
};

TEST_F(FrameViewTest, ButtonsFollowTheClassAndTheAttributes)
{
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
    ChangeWindowAttributes(
        window, 0, kWindowCloseBoxAttribute | kWindowToolbarButtonAttribute | kWindowResizableAttribute);
    EXPECT_EQ(Buttons(window), "dEE-");
    EXPECT_EQ(Part(window, kPxViewWindowGrowBoxID), nullptr);
}

TEST_F(FrameViewTest, ButtonsLieInARowAndALongTitleStopsShortOfThem)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute,
        KYSTR("A title that is far too long for a window that is only three hundred pixels wide"));
    const Rect structure = Bounds(window, kWindowStructureRgn);
    const Rect close = Bounds(window, kWindowCloseBoxRgn);
    EXPECT_EQ(close.left - structure.left, 8);
    EXPECT_EQ(close.top - structure.top, 4);
    EXPECT_EQ(Bounds(window, kWindowCollapseBoxRgn).left, close.right + 7);
    EXPECT_EQ(Bounds(window, kWindowTitleTextRgn).left, Bounds(window, kWindowZoomBoxRgn).right + 4);
    EXPECT_EQ(Bounds(window, kWindowTitleTextRgn).right, Bounds(window, kWindowToolbarButtonRgn).left - 4);
}

TEST_F(FrameViewTest, EachPartIsHitWhereItsRegionIs)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    const std::pair<WindowRegionCode, WindowPartCode> cases[] = { { kWindowCloseBoxRgn, inGoAway },
        { kWindowCollapseBoxRgn, inCollapseBox }, { kWindowZoomBoxRgn, inZoomOut }, { kWindowTitleTextRgn, inDrag },
        { kWindowToolbarButtonRgn, inToolbarButton }, { kWindowGrowRgn, inGrow }, { kWindowContentRgn, inContent } };
    for (const auto& [region, part] : cases)
        EXPECT_EQ(FindWindow(Middle(window, region), nullptr), part) << "region " << region;

    ChangeWindowAttributes(window, 0, kWindowCloseBoxAttribute);
    EXPECT_EQ(FindWindow(Middle(window, kWindowCloseBoxRgn), nullptr), inStructure);
}

TEST_F(FrameViewTest, AChangeOfTheFrameLeavesTheContentWhereItIs)
{
    const WindowRef floater = Show(kFloatingWindowClass, kModern | kWindowCloseBoxAttribute);
    EXPECT_EQ(Insets(floater), (Sides { 12, 0, 0, 0 }));
    SetWindowTitleWithKyString(floater, KYSTR("Tools"));
    EXPECT_EQ(Insets(floater), (Sides { 16, 0, 0, 0 }));
    EXPECT_EQ(SidesOf(Bounds(floater, kWindowContentRgn)), SidesOf(kContent));

    const WindowRef window = ShowDocument();
    const int titleBar = Insets(window)[0];
    ChangeWindowAttributes(window, kWindowMetalAttribute, 0);
    EXPECT_EQ(Insets(window), (Sides { titleBar, 5, 5, 5 }));
    EXPECT_EQ(Bounds(window, kWindowGrowRgn).right - Bounds(window, kWindowGrowRgn).left, 20);
    EXPECT_EQ(SidesOf(Bounds(window, kWindowContentRgn)), SidesOf(kContent));
    EXPECT_EQ(SetWindowHasRoundedCorners(window, false), noErr);
    EXPECT_EQ(Insets(window), (Sides { titleBar, 0, 0, 0 }));
    EXPECT_EQ(SidesOf(Bounds(window, kWindowContentRgn)), SidesOf(kContent));
}

TEST_F(FrameViewTest, ModalStatesDisableButtonsUntilTheyEnd)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    const WindowRef dialog = Show(kFloatingWindowClass, kModern);
    Send(window, kEventWindowBecameModalTarget);
    EXPECT_EQ(Buttons(window), "dEEd");
    Send(window, kEventWindowWentAppModal, dialog);
    EXPECT_EQ(Buttons(window), "dddd");
    Send(window, kEventWindowNoLongerModalTarget);
    EXPECT_EQ(Buttons(window), "dddd");
    Send(window, kEventWindowWentAppModal);
    EXPECT_EQ(Buttons(window), "EEEE");

    Send(dialog, kEventWindowBecameModalTarget);
    EXPECT_EQ(Buttons(dialog), "----");
}

TEST_F(FrameViewTest, AButtonSendsItsEventOrWithOptionTheOneForAllWindows)
{
    const WindowRef window = ShowDocument();
    std::vector<UInt32> kinds;
    const std::vector<UInt32> expected = { kEventWindowClose, kEventWindowCollapse, kEventWindowZoom,
        kEventWindowCloseAll, kEventWindowCollapseAll, kEventWindowZoomAll };
    std::vector<EventTypeSpec> types;
    for (const UInt32 kind : expected)
        types.push_back({ kEventClassWindow, kind });
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioKinds) -> OSStatus {
        static_cast<std::vector<UInt32>*>(ioKinds)->push_back(GetEventKind(inEvent));
        return noErr;
    };
    InstallEventHandler(GetWindowEventTarget(window), note, types.size(), types.data(), &kinds, nullptr);
    for (const DwSEventFlags modifiers : { DwSEventFlags {}, DwSEventFlags { kDwSFlagOption } }) {
        fDesk.Hold(modifiers);
        for (const WindowRegionCode region : { kWindowCloseBoxRgn, kWindowCollapseBoxRgn, kWindowZoomBoxRgn })
            fDesk.Click(Middle(window, region));
    }
    fDesk.Hold({}).Run();
    EXPECT_EQ(kinds, expected);
}

TEST_F(FrameViewTest, HoveringLightsAllThreeButtonsAndChangesMarkTheFirst)
{
    const WindowRef window = ShowDocument();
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

    SetWindowModified(window, true);
    fDesk.Run();
    EXPECT_NE(Desk::Pixels(close), plainClose);
    EXPECT_EQ(Desk::Pixels(zoom), plainZoom);
}

TEST_F(FrameViewTest, AResizedFrameLooksAsItDoesWhenRedrawnWhole)
{
    for (const WindowAttributes look : { kWindowNoAttributes, kWindowMetalAttribute, kWindowPlasticAttribute }) {
        const WindowRef window = ShowDocument(look);
        for (const Point size : { Point { 200, 340 }, Point { 200, 260 }, Point { 150, 300 } }) {
            fDesk.Run();
            SizeWindow(window, size.h, size.v, true);
            fDesk.Run();
            const auto resized = Desk::Pixels(Bounds(window, kWindowStructureRgn));
            _PxViewSetSubtreeNeedsDisplay(PxViewGetRoot(window), true);
            fDesk.Run();
            EXPECT_TRUE(resized == Desk::Pixels(Bounds(window, kWindowStructureRgn))) << look << ", " << size.h;
        }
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
    EXPECT_EQ(PxGrowBoxViewSetTransparent(PxViewGetRoot(window), true), paramErr);
    EXPECT_FALSE(PxGrowBoxViewIsTransparent(PxViewGetRoot(window)));
}

TEST_F(FrameViewTest, ASheetHasAGrowBoxWhileItIsResizable)
{
    const WindowRef sheet = Show(kSheetWindowClass, kModern);
    EXPECT_EQ(Insets(sheet), (Sides {}));
    ChangeWindowAttributes(sheet, kWindowResizableAttribute, 0);
    EXPECT_TRUE(PxGrowBoxViewIsTransparent(Part(sheet, kPxViewWindowGrowBoxID)));
    EXPECT_EQ(Bounds(sheet, kWindowGrowRgn).bottom, kContent.bottom);
    ChangeWindowAttributes(sheet, 0, kWindowResizableAttribute);
    EXPECT_EQ(Part(sheet, kPxViewWindowGrowBoxID), nullptr);
}

TEST_F(FrameViewTest, TheFrameOfADrawerIsHitOnlyWhileItIsResizable)
{
    const WindowRef drawer = Show(kDrawerWindowClass, kModern);
    const PxPoint border { 2, 50 };
    PxViewPartCode part = -1;
    PxViewGetPartHit(PxViewGetRoot(drawer), &border, &part);
    EXPECT_EQ(part, kControlNoPart);
    ChangeWindowAttributes(drawer, kWindowResizableAttribute, 0);
    PxViewGetPartHit(PxViewGetRoot(drawer), &border, &part);
    EXPECT_EQ(part, 1);
}

}

namespace {

TEST_F(FrameViewTest, SheetsAndApplicationModalWindowsDisableTheButtonsOnScreen)
{
    const WindowRef window = ShowDocument(kWindowToolbarButtonAttribute);
    SetWindowModified(window, false);
    fDesk.Run();
    const Rect close = Bounds(window, kWindowCloseBoxRgn);
    const auto enabled = Desk::Pixels(close);

    WindowRef sheet = nullptr;
    const Rect sheetBounds { 0, 0, 100, 200 };
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kModern, &sheetBounds, &sheet), noErr);
    fWindows.push_back(sheet);
    ASSERT_EQ(ShowSheetWindow(sheet, window), noErr);
    fDesk.Wait(1).Run();
    EXPECT_EQ(Buttons(window), "dEEd");
    EXPECT_NE(Desk::Pixels(close), enabled);
    HideSheetWindow(sheet);
    fDesk.Wait(1).Run();
    EXPECT_EQ(Buttons(window), "EEEE");
    EXPECT_EQ(Desk::Pixels(close), enabled);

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
