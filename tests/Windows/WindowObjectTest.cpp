// Making, showing, activating and disposing of windows, and what is stored with them.

#include "Events/Application/PxApplication.h"
#include "Events/EventParameters.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Support/Archives.h"
#include "Support/Footprint.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "Support/SystemResources.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "WindowObjectFixture.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/ClassicWindows.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Platform.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

using WindowObjectTest = WindowObjectFixture;
using Kinds = std::vector<UInt32>;

namespace {

/// The window of each item of the menu, or null, once the menu has been populated as it is before it is shown.
std::vector<WindowRef> ListedWindows(MenuRef inMenu)
{
    // The list of windows is brought up to date by the populate event, so the items are counted
    // after it has been sent. Items that stand for no window, such as separators and the
    // application's own, give null and keep their place, which lets a test compare positions as
    // well as windows.
    EventRef populate = nullptr;
    CreateEvent(nullptr, kEventClassMenu, kEventMenuPopulate, 0, 0, &populate);
    SendEventToEventTarget(populate, GetMenuEventTarget(inMenu));
    ReleaseEvent(populate);
    std::vector<WindowRef> windows;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item)
        windows.push_back(GetWindowFromWindowMenu(inMenu, item));
    return windows;
}

// The items share one text, since the tests tell them apart by command and by position.
void AppendItemsWithCommands(MenuRef ioMenu, std::initializer_list<MenuCommand> inCommands)
{
    for (const MenuCommand command : inCommands)
        AppendMenuItemTextWithKyString(ioMenu, KYSTR("Item"), 0, command, nullptr);
}

}

TEST_F(WindowObjectTest, ClassDecidesWhichAttributesAWindowGets)
{
    const WindowRef document = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    WindowAttributes attributes = 0;
    GetWindowAttributes(document, &attributes);
    // The window gets what was asked for and, as a document, the attribute that lists it in the
    // Window menu as well.
    EXPECT_EQ(attributes, kWindowStandardDocumentAttributes | kWindowInWindowMenuAttribute);
    EXPECT_EQ(GetWVariant(document), 7);
    EXPECT_FALSE(IsWindowVisible(document));
    // A new window counts as modified from the start; the proxy drag in a later test is refused on
    // that ground.
    EXPECT_TRUE(IsWindowModified(document));
    // Compositing is settled when a window is made and cannot be added afterwards, while metal and
    // plastic exclude one another and are refused as a bad parameter.
    EXPECT_EQ(ChangeWindowAttributes(document, kWindowCompositingAttribute, 0), windowAttributeImmutableErr);
    EXPECT_EQ(ChangeWindowAttributes(document, kWindowMetalAttribute | kWindowPlasticAttribute, 0), paramErr);

    // The collapse box is dropped without an error, and hiding on suspension is added, so the
    // floater ends with an attribute that nobody asked for and without the one that was.
    GetWindowAttributes(Make(kFloatingWindowClass, kWindowCollapseBoxAttribute), &attributes);
    EXPECT_EQ(attributes, kWindowHideOnSuspendAttribute);

    // The variable starts with a real window, so that the null below can come from nowhere but the
    // refused call.
    WindowRef refused = document;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowSideTitlebarAttribute, &kBounds, &refused),
        errUnsupportedWindowAttributesForClass);
    EXPECT_EQ(refused, nullptr);
    // One past the tear-off menu class lies outside the known classes, which is another error than
    // a known class with attributes it does not support.
    EXPECT_EQ(CreateNewWindow(kTearOffMenuWindowClass + 1, 0, &kBounds, &refused), errUnrecognizedWindowClass);
}

TEST_F(WindowObjectTest, AnAttributeChangeThatIsRefusedLeavesTheWindowAsItWas)
{
    const WindowRef plastic = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowPlasticAttribute);
    const WindowRef plain = Make(kPlainWindowClass);
    // The rows name the reason by its report label, because several refusals share paramErr and
    // the status alone would not tell them apart. The last row also asks for the close box to be
    // cleared: the change is refused as a whole, so the box has to stay.
    const struct {
        WindowRef window;
        WindowAttributes set, clear;
        OSStatus status;
        const char* label;
    } cases[] = {
        { plastic, kWindowCloseBoxAttribute, kWindowCloseBoxAttribute, paramErr,
            "ChangeWindowAttributes_NoSpecifiedChanges" },
        { plastic, 0, 0, paramErr, "ChangeWindowAttributes_NoSpecifiedChanges" },
        { plastic, 0, kWindowCompositingAttribute, windowAttributeImmutableErr,
            "ChangeWindowAttributes_CantAlterImmutable" },
        { plastic, kWindowFrameworkScaledAttribute, 0, windowAttributeImmutableErr,
            "ChangeWindowAttributes_CantAlterImmutable" },
        { plain, kWindowAsyncDragAttribute, 0, paramErr, "ChangeWindowAttributes_WindowDoesntSupportAsyncDrag" },
        { plastic, kWindowMetalAttribute, 0, paramErr, "ChangeWindowAttributes_CantBeMetalAndPlastic" },
        { plastic, kWindowSideTitlebarAttribute, kWindowCloseBoxAttribute, errUnsupportedWindowAttributesForClass,
            "ChangeWindowAttributes_BadAttributes" },
    };
    for (const auto& c : cases) {
        WindowAttributes before = 0;
        GetWindowAttributes(c.window, &before);
        const SInt16 procID = GetWindowData(c.window)->GetDefProcID();
        // The log is made anew for each row, so a label left by an earlier refusal cannot satisfy
        // this one.
        const ReportLog log;
        EXPECT_EQ(ChangeWindowAttributes(c.window, c.set, c.clear), c.status) << c.label;
        EXPECT_TRUE(log.HasLabel(c.label)) << c.label;
        WindowAttributes after = 0;
        GetWindowAttributes(c.window, &after);
        EXPECT_EQ(after, before) << c.label;
        EXPECT_EQ(GetWindowData(c.window)->GetDefProcID(), procID) << c.label;
    }

    // Metal and plastic may be exchanged in a single call, since it is the resulting set that must
    // not hold both.
    EXPECT_EQ(ChangeWindowAttributes(plastic, kWindowMetalAttribute, kWindowPlasticAttribute), noErr);
    EXPECT_TRUE(_TestWindowAttribute(plastic, kWindowMetalAttribute));
    EXPECT_FALSE(_TestWindowAttribute(plastic, kWindowPlasticAttribute));
    EXPECT_EQ(ChangeWindowAttributes(plastic, kWindowPlasticAttribute, kWindowPlasticAttribute), paramErr)
        << "a bit in both masks is no change at all";
    // The masks differ by the close box, so this is a change and is accepted. Plastic is in both:
    // it is set and then cleared, and the metal that the window has by now meets no conflict.
    EXPECT_EQ(
        ChangeWindowAttributes(plastic, kWindowPlasticAttribute | kWindowCloseBoxAttribute, kWindowPlasticAttribute),
        noErr);
    EXPECT_FALSE(_TestWindowAttribute(plastic, kWindowPlasticAttribute)) << "a bit in both masks ends up cleared";
}

TEST_F(WindowObjectTest, AFrameWidgetChangeRemapsTheDefinitionAndKeepsTheZoomStates)
{
    // The resizable floater's definition lies two above the plain one. Adding the resize attribute
    // has to move the window to it, while the close box that follows leaves the id alone.
    constexpr SInt16 kResizableFloatProc = kWindowFloatProc + 2;
    const WindowRef floating = Make(kFloatingWindowClass);
    EXPECT_EQ(GetWindowData(floating)->GetDefProcID(), kWindowFloatProc);
    ASSERT_EQ(ChangeWindowAttributes(floating, kWindowResizableAttribute, 0), noErr);
    EXPECT_EQ(GetWindowData(floating)->GetDefProcID(), kResizableFloatProc);
    ASSERT_EQ(ChangeWindowAttributes(floating, kWindowCloseBoxAttribute, 0), noErr);
    EXPECT_EQ(GetWindowData(floating)->GetDefProcID(), kResizableFloatProc) << "a close box is the floater's option";

    const WindowRef document = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const Rect user { 60, 70, 260, 370 };
    const Rect standard { 40, 10, 500, 700 };
    // Both states are set by hand to rectangles that no default would give, so that a remapping
    // which set them up afresh would show. Clearing the zoom and collapse boxes changes the
    // frame's widgets and with them the definition.
    SetWindowUserState(document, &user);
    SetWindowStandardState(document, &standard);
    ASSERT_EQ(ChangeWindowAttributes(document, 0, kWindowFullZoomAttribute | kWindowCollapseBoxAttribute), noErr);
    Rect kept {};
    EXPECT_TRUE(EqualRect(GetWindowUserState(document, &kept), &user));
    EXPECT_TRUE(EqualRect(GetWindowStandardState(document, &kept), &standard));
}

TEST_F(WindowObjectTest, AsynchronousDraggingThatIsProhibitedIsLeftOutOfTheAttributesOnly)
{
    const WindowRef window =
        Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowCompositingAttribute);
    ASSERT_EQ(ChangeWindowAttributes(window, kWindowAsyncDragAttribute, 0), noErr);
    WindowAttributes attributes = 0;
    GetWindowAttributes(window, &attributes);
    EXPECT_NE(attributes & kWindowAsyncDragAttribute, 0u);

    // The prohibition masks the bit where the attributes are reported and leaves the stored one
    // set, which is what _TestWindowAttribute still sees. That is why allowing the drag again
    // brings the attribute back without another ChangeWindowAttributes.
    GetWindowData(window)->ProhibitAsyncDrag();
    GetWindowAttributes(window, &attributes);
    EXPECT_EQ(attributes & kWindowAsyncDragAttribute, 0u);
    EXPECT_TRUE(_TestWindowAttribute(window, kWindowAsyncDragAttribute));
    GetWindowData(window)->AllowAsyncDrag();
    GetWindowAttributes(window, &attributes);
    EXPECT_NE(attributes & kWindowAsyncDragAttribute, 0u);
}

TEST_F(WindowObjectTest, TheServerDragsAWindowByItsFrameOnlyWhileAsynchronousDraggingIsOn)
{
    const WindowRef window = Make(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowAsyncDragAttribute);
    WindowData* const data = GetWindowData(window);
    // Asks the window server itself for the window's tags. The tag says whether the server moves
    // the window without the application's help, which the window's own data could claim without
    // its being so.
    const auto serverDrags = [&] {
        UInt32 tags = 0;
        EXPECT_EQ(DwSGetWindowTags(GetDwSConnectionID(), data->GetPlatformWindow(), &tags, kDwSNumBitsInMask),
            kDwSErrorSuccess);
        return (tags & (1u << kDwSTagServerDrags)) != 0;
    };
    ShowWindow(window);
    // The state is read once the loop has run; by then the drag region has been passed on and is
    // no longer marked invalid.
    fDesk.Run();
    EXPECT_TRUE(serverDrags());
    EXPECT_TRUE(IsWindowDraggable(data));
    EXPECT_FALSE(data->GetDragRegionInvalid());

    // The prohibition is followed by an explicit synchronisation, and that call is what takes the
    // tag away from the server's window. Allowing the drag again needs the same second step.
    data->ProhibitAsyncDrag();
    EXPECT_EQ(SyncPlatformWindowAsyncDragRegion(data), noErr);
    EXPECT_FALSE(serverDrags());
    data->AllowAsyncDrag();
    EXPECT_EQ(SyncPlatformWindowAsyncDragRegion(data), noErr);
    EXPECT_TRUE(serverDrags());

    // A classic window is dragged by its definition's drag region; a plain one has none.
    EXPECT_TRUE(IsWindowDraggable(GetWindowData(Make(kDocumentWindowClass, kWindowStandardDocumentAttributes))));
    EXPECT_FALSE(IsWindowDraggable(GetWindowData(Make(kPlainWindowClass))));
}

// The proxy icon's title takes command-clicks of its own, so the server does not drag the window by it then.
TEST_F(WindowObjectTest, TheServerLeavesACommandDragOfATitleWithAProxyIconToTheWindow)
{
    constexpr SInt16 kDistance = 40;
    // The second and third rows differ by the command key alone, and the first and third by the
    // proxy alone. Together they show that neither is enough by itself to keep the server from
    // dragging.
    const struct {
        bool hasProxy;
        DwSEventFlags modifiers;
        bool moves;
    } cases[] = {
        { false, kDwSFlagCommand, true },
        { true, 0, true },
        { true, kDwSFlagCommand, false },
    };
    for (const auto& c : cases) {
        const WindowRef window = Make(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute | kWindowCompositingAttribute
                | kWindowAsyncDragAttribute);
        SetWindowTitleWithKyString(window, KYSTR("Untitled"));
        if (c.hasProxy) {
            ASSERT_EQ(SetWindowProxyCreatorAndType(window, 'ttxt', 'TEXT', kOnSystemDisk), noErr);
        }
        ShowWindow(window);
        SelectWindow(window);
        fDesk.Run();
        Rect title {};
        ASSERT_EQ(GetWindowBounds(window, kWindowTitleTextRgn, &title), noErr);
        // The middle of the title text is pressed, not just any place in the title bar, because it
        // is the text that takes the command-click.
        const Point from { SInt16((title.top + title.bottom) / 2), SInt16((title.left + title.right) / 2) };
        Rect before {};
        GetWindowBounds(window, kWindowStructureRgn, &before);

        // The modifiers are held for the whole drag and let go after it; held any longer they
        // would reach the next row's window.
        fDesk.Hold(c.modifiers).Drag(from, Point { SInt16(from.v + kDistance), SInt16(from.h + kDistance) }).Hold(0);
        fDesk.Run();
        Rect after {};
        GetWindowBounds(window, kWindowStructureRgn, &after);
        // The drag goes 40 down as well as 40 across, so a changed top edge is enough to tell that
        // the window followed.
        EXPECT_EQ(after.top != before.top, c.moves) << "proxy " << c.hasProxy << ", modifiers " << c.modifiers;
        // The windows of all rows have the same bounds, so each is disposed of before the next is
        // made and pressed.
        DisposeWindow(window);
    }
}

TEST_F(WindowObjectTest, ATitleIsCountedInUnitsOfUnicodeTextAndAnUntitledWindowHasAnEmptyOne)
{
    const WindowRef window = Make();
    KyStringRef title = nullptr;
    ASSERT_EQ(CopyWindowTitleAsKyString(window, &title), noErr);
    ASSERT_NE(title, nullptr) << "a window that never got a title has an empty one";
    EXPECT_EQ(KyStringGetLength(title), 0);
    KyRelease(title);
    // The length starts at 99 and the old-style title with a length byte of 9, so that zero in
    // either has to be written by the call.
    UInt32 length = 99;
    EXPECT_EQ(GetWindowTitleLength(window, &length), noErr);
    EXPECT_EQ(length, 0u);
    Str255 legacy { 9, 'x' };
    GetWTitle(window, legacy);
    EXPECT_EQ(legacy[0], 0);

    // A face and an accented letter: three and one units of Unicode text, more bytes than that in any encoding.
    const auto named =
        Adopted(KyStringCreateWithCString(nullptr, "A\xF0\x9F\x98\x80 caf\xC3\xA9", kKyStringEncodingUTF8));
    ASSERT_EQ(SetWindowTitleWithKyString(window, named), noErr);
    EXPECT_EQ(GetWindowTitleLength(window, &length), noErr);
    // One unit for the A, two for the face, one for the space, three for caf and one for the
    // accented letter make eight.
    EXPECT_EQ(length, 8u);
    // The first byte is the length, 4, and the characters follow it. The same layout is read back
    // below, where the text starts at index 1 and its count stands at index 0.
    ASSERT_EQ(SetWTitle(window, reinterpret_cast<ConstStr255Param>("\x04Memo")), noErr);
    GetWTitle(window, legacy);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(legacy + 1), legacy[0]), "Memo");

    const ReportLog log;
    // A constant string stands in the variable before the call fails. The failing copy must leave
    // null there, or a caller that releases the result would release a string it does not own.
    title = KYSTR("left alone");
    EXPECT_EQ(CopyWindowTitleAsKyString(nullptr, &title), errInvalidWindowRef);
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(CopyWindowTitleAsKyString(window, nullptr), paramErr);
    EXPECT_EQ(GetWindowTitleLength(nullptr, &length), errInvalidWindowRef);
    EXPECT_EQ(GetWindowTitleLength(window, nullptr), paramErr);
    EXPECT_EQ(SetWindowTitleWithKyString(window, nullptr), paramErr);
    // Each refused call above has left its own label, so the reason is told even where two calls
    // return the same status.
    for (const char* label : { "exception_CopyWindowTitleAsKyString_InvalidWindowPtr",
             "exception_CopyWindowTitleAsKyString_nilOutString", "exception_GetWindowTitleLength_InvalidWindowPtr",
             "exception_GetWindowTitleLength_InvalidLengthParam", "exception_SetWindowTitleWithKyString_nilInString" })
        EXPECT_TRUE(log.HasLabel(label)) << label;
}

TEST_F(WindowObjectTest, ADefinitionIdThatSeveralClassesShareGivesTheFirstOfThem)
{
    // The classic floating definitions are the odd ids from this one on; the last of them has a side title bar.
    constexpr SInt16 kClassicFloatProc = 1985;
    // The side title bar's definition is 1985 + 8 = 1993, an odd id like the others of the classic
    // floaters.
    constexpr SInt16 kClassicSideFloatProc = kClassicFloatProc + 8;
    const struct {
        SInt16 procID;
        WindowClass windowClass;
    } cases[] = {
        { kWindowFloatSideProc, kFloatingWindowClass },
        { kWindowSimpleProc, kSimpleWindowClass },
        { kWindowFramelessProc, kDesktopWindowClass },
        { kClassicSideFloatProc, kFloatingWindowClass },
    };
    const UInt8 title[] = { 1, 'x' };
    for (const auto& c : cases) {
        // The window is asked for by definition id alone, so its class has to be found by
        // searching the table backwards. Where several classes use an id, the first in the table
        // wins: the side floater comes out as floating and not as utility.
        const WindowRef window = NewCWindow(nullptr, &kBounds, title, false, c.procID, kFirstWindowOfClass, false, 0);
        ASSERT_NE(window, nullptr) << c.procID;
        WindowClass windowClass = 0;
        GetWindowClass(window, &windowClass);
        EXPECT_EQ(windowClass, c.windowClass) << c.procID;
        DisposeWindow(window);
    }

    SInt16 procID = 0;
    ASSERT_TRUE(
        MapClassAndAttributesToDefProc(kUtilityWindowClass, kWindowSideTitlebarAttribute, kUnknownProcID, &procID));
    EXPECT_EQ(procID, kWindowFloatSideProc);
    // The id 1986 is even and so none of the classic floaters; it comes back as it went in. The
    // odd 1993 is translated to the newer side floater.
    EXPECT_EQ(MapClassicToAppearanceDefProc(kClassicFloatProc + 1), kClassicFloatProc + 1);
    EXPECT_EQ(MapClassicToAppearanceDefProc(kClassicSideFloatProc), kWindowFloatSideProc);
}

TEST(WindowClassTest, DefinitionIdsAndAttributesMapBothWaysInTheTablesOrder)
{
    // The rows go from class and attributes to an id. A combination that the class has no
    // definition for gives false, and the id is then the fallback passed as the third argument,
    // here kUnknownProcID.
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        SInt16 procID;
    } toProcID[] = {
        { kDocumentWindowClass, kWindowNoAttributes, kWindowDocumentProc },
        { kDocumentWindowClass, kWindowResizableAttribute, kWindowDocumentProc + 1 },
        // The close and collapse boxes are optional for a document; only the grow box and the zooms choose the id.
        { kDocumentWindowClass, 0x1F, kWindowDocumentProc + 7 },
        { kDocumentWindowClass, kWindowSideTitlebarAttribute, kUnknownProcID },
        { kUtilityWindowClass, kWindowSideTitlebarAttribute, kWindowFloatSideProc },
        { kSheetWindowClass, kWindowResizableAttribute, kWindowSheetProc },
    };
    for (const auto& c : toProcID) {
        // Starts at zero, so that the expected kUnknownProcID of a refused row must have been
        // written by the call.
        SInt16 procID = 0;
        EXPECT_EQ(MapClassAndAttributesToDefProc(c.windowClass, c.attributes, kUnknownProcID, &procID),
            c.procID != kUnknownProcID)
            << c.windowClass << " " << c.attributes;
        EXPECT_EQ(procID, c.procID) << c.windowClass << " " << c.attributes;
    }

    const struct {
        SInt16 procID;
        WindowClass windowClass;
        WindowAttributes attributes;
    } toClass[] = {
        { kWindowFloatSideProc, kFloatingWindowClass, kWindowSideTitlebarAttribute },
        { kWindowSimpleProc, kSimpleWindowClass, kWindowNoAttributes },
        { kWindowFramelessProc, kDesktopWindowClass, kWindowNoAttributes },
        { 8, kDocumentWindowClass, 0x16 },
    };
    for (const auto& c : toClass) {
        WindowClass windowClass = 0;
        // All bits are set beforehand, so that a row expecting no attributes fails unless the call
        // writes the value.
        WindowAttributes attributes = ~0u;
        EXPECT_TRUE(MapDefProcToClassAndAttributes(c.procID, &windowClass, &attributes)) << c.procID;
        EXPECT_EQ(windowClass, c.windowClass) << c.procID;
        EXPECT_EQ(attributes, c.attributes) << c.procID;
    }
    WindowClass windowClass = 0;
    WindowAttributes attributes = ~0u;
    // An id that is not in the table returns false and still fills in both results, as a document
    // window without attributes. A caller that ignores the answer therefore gets usable values.
    EXPECT_FALSE(MapDefProcToClassAndAttributes(999, &windowClass, &attributes));
    EXPECT_EQ(windowClass, kDocumentWindowClass);
    EXPECT_EQ(attributes, kWindowNoAttributes);
}

TEST(WindowClassTest, AvailableAttributesAreThoseOfTheClassAdjusted)
{
    const WindowAttributes floating = GetAvailableWindowAttributes(kFloatingWindowClass);
    // The set that a class offers is not the bare table entry: hiding on suspension is added for
    // floaters, the Window menu for documents, and being left out of window cycling for sheets.
    EXPECT_NE(floating & kWindowHideOnSuspendAttribute, 0u);
    EXPECT_EQ(floating & kWindowCollapseBoxAttribute, 0u) << "optional for a floater, and taken away again";
    EXPECT_NE(GetAvailableWindowAttributes(kDocumentWindowClass) & kWindowInWindowMenuAttribute, 0u);
    EXPECT_NE(GetAvailableWindowAttributes(kSheetWindowClass) & kWindowDoesNotCycleAttribute, 0u);
    // The class for windows without retained contents is not accepted, and an unaccepted class
    // offers no attributes instead of an error.
    EXPECT_FALSE(IsValidWindowClass(kNonRetainedWindowClass));
    EXPECT_EQ(GetAvailableWindowAttributes(kNonRetainedWindowClass), kWindowNoAttributes);
    // The tear-off menu class is accepted and the number after it is not, which marks the upper
    // end of the range.
    EXPECT_TRUE(IsValidWindowClass(kTearOffMenuWindowClass));
    EXPECT_FALSE(IsValidWindowClass(kTearOffMenuWindowClass + 1));
}

// A window looks like the class its features say: modal ones like alerts or dialogs, movable with a title bar; others
// like floaters when their definition draws one, else like documents.
TEST_F(WindowObjectTest, AWindowsVisualClassFollowsItsFeaturesAndDefinition)
{
    // Utility windows take the look of floaters and plain windows that of documents, so the visual
    // class may differ from the one a window was made with. The other rows keep their own.
    const struct {
        WindowClass windowClass;
        WindowClass looksLike;
    } cases[] = {
        { kAlertWindowClass, kAlertWindowClass },
        { kModalWindowClass, kModalWindowClass },
        { kMovableModalWindowClass, kMovableModalWindowClass },
        { kFloatingWindowClass, kFloatingWindowClass },
        { kUtilityWindowClass, kFloatingWindowClass },
        { kDocumentWindowClass, kDocumentWindowClass },
        { kPlainWindowClass, kDocumentWindowClass },
    };
    for (const auto& c : cases) {
        WindowClass visual = 0;
        EXPECT_EQ(GetWindowVisualClass(Make(c.windowClass), &visual), noErr) << c.windowClass;
        EXPECT_EQ(visual, c.looksLike) << c.windowClass;
    }
    WindowClass visual = 0;
    // The address of a local variable can be read but is no window. It has to be recognised as
    // such and refused before anything is taken from it.
    EXPECT_EQ(GetWindowVisualClass(reinterpret_cast<WindowRef>(&visual), &visual), errInvalidWindowRef);
}

TEST_F(WindowObjectTest, LastReleaseHidesClosesAndActivatesTheNextWindow)
{
    // A second window has to stand behind the one released, or there would be nothing for the
    // activation to pass to.
    const WindowRef behind = Shown();
    const WindowRef window = Make();
    RecordVisibility(window);
    ShowWindow(window);
    SelectWindow(window);
    // The extra reference is taken and given back. The window was shown in between the recording
    // and here, so the two showing events are all that may be recorded: a release that is not the
    // last has no visible effect.
    RetainWindow(window);
    ReleaseWindow(window);
    EXPECT_EQ(fKinds, (Kinds { kEventWindowShowing, kEventWindowShown }));

    fKinds.clear();
    ReleaseWindow(window);
    // The last release takes the same way as hiding a visible window, and the closing event comes
    // after both hiding events, while the handlers can still be called.
    EXPECT_EQ(fKinds, (Kinds { kEventWindowHiding, kEventWindowHidden, kEventWindowClosed }));
    // By now the reference names no window, so one release too many is answered with an error. The
    // window behind has become both the active window and the user focus.
    EXPECT_EQ(ReleaseWindow(window), errInvalidWindowRef);
    EXPECT_EQ(ActiveNonFloatingWindow(), behind);
    EXPECT_EQ(GetUserFocusWindow(), behind);
}

TEST_F(WindowObjectTest, FloaterShownWhileFloatersAreHiddenComesLaterUnlessHiddenMeanwhile)
{
    // The loop runs first so that the application is active; while it still counts as suspended
    // the floaters would be held back for that reason as well, and the exact comparison of reasons
    // below would fail.
    fDesk.Run();
    const WindowRef kept = Make(kFloatingWindowClass);
    const WindowRef withdrawn = Make(kFloatingWindowClass);
    RecordVisibility(kept);
    HideFloatingWindows();
    // Showing a floater while all are hidden just notes the wish: the window has a latent reason
    // and sends none of the recorded events. Hiding one in that state takes the wish back, so it
    // stays away when the others return.
    ShowWindow(kept);
    ShowWindow(withdrawn);
    HideWindow(withdrawn);
    WindowLatentVisibility reasons = 0;
    EXPECT_FALSE(IsWindowLatentVisible(kept, &reasons));
    EXPECT_EQ(reasons, kWindowLatentVisibleFloater);
    EXPECT_TRUE(fKinds.empty());

    ShowFloatingWindows();
    EXPECT_TRUE(IsWindowVisible(kept));
    EXPECT_FALSE(IsWindowVisible(withdrawn));
}

// A program shows its windows before its loop first runs, while it still counts as suspended: the activation that
// the loop takes first brings its floating window out, beside its document and utility windows.
TEST(WindowStartTest, WindowsShownBeforeTheFirstLoopAppearOnceItRuns)
{
    // The body needs a process whose event loop has not yet run, which earlier tests in this
    // process would have spoilt. Where the helper answers true, nothing is left to do here.
    if (RanInFreshProcess())
        return;
    const Rect bounds { 100, 100, 300, 400 };
    constexpr EventTimeout kLoopTime = 0.1;
    const WindowClass classes[] = { kDocumentWindowClass, kFloatingWindowClass, kUtilityWindowClass };
    std::vector<WindowRef> windows;
    for (const WindowClass windowClass : classes) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(windowClass, kWindowStandardHandlerAttribute, &bounds, &window), noErr);
        ShowWindow(window);
        windows.push_back(window);
    }
    // The timer fires once after a tenth of a second and ends the loop; without it
    // RunApplicationEventLoop would not return.
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), kLoopTime, 0, quit, nullptr, nullptr);
    RunApplicationEventLoop();
    for (size_t index = 0; index < windows.size(); ++index) {
        EXPECT_TRUE(IsWindowVisible(windows[index])) << classes[index];
        Boolean orderedIn = false;
        // The window server is asked too, because a window may count as visible for the toolbox
        // before the server has put it on the screen.
        DwSWindowIsOrderedIn(GetDwSConnectionID(), GetNativeWindowFromWindowRef(windows[index]), &orderedIn);
        EXPECT_TRUE(orderedIn) << classes[index];
        DisposeWindow(windows[index]);
    }
}

TEST_F(WindowObjectTest, WindowEventsAreMadeForALiveWindowAndBecomeClassicRecords)
{
    const WindowRef window = Make();
    const WindowRef disposed = Make();
    // A disposed window's reference is a likelier mistake than a null one, and making an event for
    // it has to fail just the same.
    DisposeWindow(disposed);
    EventRef event = nullptr;
    {
        const ReportLog reports;
        // One argument is wrong in each call: the window, the negative time, the missing result.
        // The first two have a place for the event, and it is still null after them.
        EXPECT_EQ(CreateWindowEvent(kEventWindowUpdate, 0, disposed, &event), paramErr);
        EXPECT_EQ(CreateWindowEvent(kEventWindowUpdate, -1, window, &event), paramErr);
        EXPECT_EQ(CreateWindowEvent(kEventWindowUpdate, 0, window, nullptr), paramErr);
        EXPECT_EQ(event, nullptr);
        for (const char* label : { "CreateWindowEvent_InvalidWindowParam", "CreateWindowEvent_InvalidTimeParam",
                 "CreateWindowEvent_InvalidEventParam" })
            EXPECT_TRUE(reports.HasLabel(label)) << label;
    }

    // A classic record has 32 bits for its message, so it holds the lower half of the reference
    // where pointers are wider. The expected value is narrowed in the same way.
    const auto message = static_cast<UInt32>(reinterpret_cast<uintptr_t>(window));
    const struct {
        UInt32 kind;
        EventKind what;
        UInt32 message;
        EventModifiers modifiers;
    } cases[] = {
        { kEventWindowUpdate, updateEvt, message, 0 },
        { kEventWindowActivated, activateEvt, message, activeFlag },
        { kEventWindowDeactivated, activateEvt, message, 0 },
        { kEventWindowCursorChange, osEvt, 0xFA000000, shiftKey },
        { kEventWindowShown, nullEvent, 0, 0 },
    };
    // Each event gets a mouse place and modifiers, but the record takes them over for the cursor
    // change alone. An activation instead reports activeFlag, an update and a deactivation no
    // modifier, and a kind without a classic counterpart becomes a null event.
    for (const auto& c : cases) {
        ASSERT_EQ(CreateWindowEvent(c.kind, 1.0, window, &event), noErr);
        const Ref<EventRef> made = Adopted(event);
        const Point where { 30, 40 };
        // The second bit lies above the sixteen that a record's modifiers hold. It has to
        // disappear in the conversion, leaving the shift key.
        const UInt32 modifiers = shiftKey | 0x10000;
        SetEventParameter(made, kEventParamMouseLocation, typeSkPoint, sizeof(where), &where);
        SetEventParameter(made, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
        EventRecord record {};
        ConvertEventRefToEventRecord(made, &record);
        // The event's time is 1.0 second, and the record counts in ticks of a sixtieth of a
        // second, hence 60.
        EXPECT_EQ(std::tuple(record.what, static_cast<UInt32>(record.message), record.modifiers, record.when),
            std::tuple(c.what, c.message, c.modifiers, 60U))
            << c.kind;
        if (c.kind == kEventWindowCursorChange) {
            EXPECT_EQ(std::tuple(record.where.v, record.where.h), std::tuple(30, 40));
        }
    }

    SetWindowTitleWithKyString(window, KYSTR("Notes"));
    // The description with the window's address and title belongs to the draw-content event. The
    // update event is run through the same comparison to show that its text is a different one.
    for (const UInt32 kind : { kEventWindowDrawContent, kEventWindowUpdate }) {
        ASSERT_EQ(CreateWindowEvent(kind, 0, window, &event), noErr);
        const Ref<EventRef> made = Adopted(event);
        const std::string description = ToStdString(Adopted(CopyEventDescription(made, false)));
        char expected[64] {};
        std::snprintf(expected, sizeof(expected), "kEventWindowDrawContent, 0x%lX \"Notes\"",
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
        EXPECT_EQ(description == expected, kind == kEventWindowDrawContent) << description;
    }
}

TEST_F(WindowObjectTest, AnyHandlerMayDisposeOfTheWindow)
{
    const WindowRef survivor = Shown();
    for (const UInt32 kind : { kEventWindowShowing, kEventWindowShown, kEventWindowActivated, kEventWindowDeactivated,
             kEventWindowHiding, kEventWindowHidden }) {
        const WindowRef window = Make();
        // Disposing of a visible window hides it, which sends the hiding events again, in part to
        // this same handler. The flag is set before the disposal, so a nested call does nothing;
        // it lives in the stored function and has to be mutable.
        On(window, kind, [window, isDone = false]() mutable {
            if (!std::exchange(isDone, true))
                DisposeWindow(window);
        });
        // The window may be gone after any of these three calls, depending on the kind of event.
        // The calls that follow then get a dead reference and must do nothing with it, and the
        // other window has to be in front at the end.
        ShowWindow(window);
        SelectWindow(window);
        HideWindow(window);
        EXPECT_FALSE(IsValidWindowPtr(window)) << kind;
        EXPECT_EQ(FrontWindow(), survivor) << kind;
    }
}

TEST_F(WindowObjectTest, ChangesOfTheActiveWindowThatCancelOutLeaveNoEvent)
{
    const WindowRef second = Shown();
    const WindowRef first = Shown();
    // Showing the two windows has queued events of its own; they are thrown away so that what is
    // found below comes from the selections alone.
    FlushEventQueue(GetMainEventQueue());
    SelectWindow(second);
    EXPECT_TRUE(IsQueued(kEventClassApplication, kEventAppActiveWindowChanged));
    // The active window is again the one from before the first selection. The waiting event would
    // announce a change that no longer exists, so it is withdrawn instead of being joined by a
    // second one.
    SelectWindow(first);
    EXPECT_FALSE(IsQueued(kEventClassApplication, kEventAppActiveWindowChanged));
}

TEST_F(WindowObjectTest, OnlyAWindowsReferenceFindsItsRecordAndAnyOtherIsReportedForWhatItIs)
{
    const WindowRef window = Make();
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    // Null, a live object of another type, and a number that is no object at all. The last two are
    // told apart in the report, since a menu passed as a window is a different mistake from a
    // stray value.
    const struct {
        WindowRef reference;
        const char* label;
    } others[] = {
        { nullptr, nullptr },
        { reinterpret_cast<WindowRef>(menu), "NotWindowData" },
        { reinterpret_cast<WindowRef>(uintptr_t { 0x5EED0001 }), "NotValidPxObject" },
    };
    for (const auto& other : others) {
        const ReportLog log;
        // This call is the one that reports. The two after it give the same answer silently, and
        // the count of reports further down shows it.
        EXPECT_EQ(GetWindowData(other.reference), nullptr);
        EXPECT_EQ(GetWindowDataQuietly(other.reference), nullptr);
        EXPECT_FALSE(IsValidWindowPtr(other.reference));
        if (other.label == nullptr) {
            EXPECT_TRUE(log.Reports().empty()) << "null names no window, and is not reported";
        } else {
            EXPECT_TRUE(log.HasLabel(other.label));
            EXPECT_EQ(log.Reports().size(), 1u) << other.label << ": the quiet calls report nothing";
        }
    }
    const ReportLog log;
    ASSERT_NE(GetWindowData(window), nullptr);
    EXPECT_EQ(GetWindowData(window)->GetWindowRef(), window);
    EXPECT_TRUE(log.Reports().empty());
    ReleaseMenu(menu);
}

TEST_F(WindowObjectTest, AFeatureInBothMasksIsClearedAndAnAvailabilityInBothIsSet)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowCompositingAttribute);
    // Both lambdas look at the same window from two sides: the features as the toolbox keeps them,
    // and the opacity as the window server has it. A change of kWindowIsOpaque has to arrive at
    // both.
    const auto features = [&] {
        UInt32 value = 0;
        EXPECT_EQ(GetWindowFeatures(window, &value), noErr);
        return value;
    };
    const auto serverSaysOpaque = [&] {
        Boolean opaque = false;
        DwSGetWindowOpacity(DwSMainConnectionID(), GetNativeWindowFromWindowRef(window), &opaque);
        return opaque != 0;
    };
    const UInt32 before = features();
    {
        const ReportLog log;
        // Equal masks succeed here and are just reported, unlike in ChangeWindowAttributes, where
        // they are an error.
        EXPECT_EQ(PxWindowChangeFeatures(window, kWindowCanZoom, kWindowCanZoom), noErr);
        EXPECT_TRUE(log.HasLabel("NoSpecifiedChanges"));
    }
    EXPECT_EQ(features(), before) << "equal masks change nothing";

    // The rows build on one another. The first has zooming in both masks and ends without it,
    // since clearing comes last; the second sets it for good, and the third clears opacity and has
    // to leave zooming as the second row left it.
    const struct {
        UInt64 set, clear;
        bool zooms, collapses, opaque;
    } changes[] = {
        { kWindowCanZoom | kWindowCanCollapse, kWindowCanZoom | kWindowIsOpaque, false, true, false },
        { kWindowCanZoom | kWindowIsOpaque, kWindowCanCollapse, true, false, true },
        { 0, kWindowIsOpaque, true, false, false },
    };
    for (const auto& change : changes) {
        ASSERT_EQ(PxWindowChangeFeatures(window, change.set, change.clear), noErr);
        const UInt32 now = features();
        EXPECT_EQ((now & kWindowCanZoom) != 0, change.zooms) << change.set << " " << change.clear;
        EXPECT_EQ((now & kWindowCanCollapse) != 0, change.collapses) << change.set << " " << change.clear;
        EXPECT_EQ(serverSaysOpaque(), change.opaque) << change.set << " " << change.clear;
    }

    const auto availability = [&] {
        PxWindowAvailability value = 0;
        EXPECT_EQ(PxWindowGetAvailability(window, &value), noErr);
        return value;
    };
    // Here clearing comes first: a bit in both masks ends up set, the opposite of what features
    // do. Whoever shares code between the two calls has to keep this difference.
    EXPECT_EQ(PxWindowChangeAvailability(window, kPxWindowHiddenInOverview, kPxWindowHiddenInOverview), noErr);
    EXPECT_EQ(availability(), PxWindowAvailability { kPxWindowHiddenInOverview });
    // One call takes the old bit out and puts the other in, so the two never have to stand
    // together in between.
    EXPECT_EQ(PxWindowChangeAvailability(window, kPxWindowAlwaysAvailable, kPxWindowHiddenInOverview), noErr);
    EXPECT_EQ(availability(), PxWindowAvailability { kPxWindowAlwaysAvailable });
    {
        const ReportLog log;
        // The value 4 is none of the bits that may be set. The call is refused, and the
        // availability read below is still that of the last accepted change.
        EXPECT_EQ(PxWindowChangeAvailability(window, 4, 0), paramErr);
        EXPECT_TRUE(log.HasLabel("exception_PxWindowChangeAvailability_InvalidAvailToSet"));
    }
    EXPECT_EQ(availability(), PxWindowAvailability { kPxWindowAlwaysAvailable });
}

TEST_F(WindowObjectTest, ALatentPositionCountsOnlyWhileSetAndATilesMenuIsHeldWhileItIsTheWindows)
{
    const WindowRef window = Make();
    const PxPoint place { 30, 40 };
    PxPoint read { 1, 2 };
    EXPECT_FALSE(GetWindowLatentPosition(window, &read));
    ASSERT_EQ(SetWindowLatentPosition(window, &place), noErr);
    EXPECT_TRUE(GetWindowLatentPosition(window, &read));
    EXPECT_EQ(std::tie(read.x, read.y), std::tie(place.x, place.y));
    ASSERT_EQ(RemoveWindowLatentPosition(window), noErr);
    // The point is filled with known values again, so that the next reading shows whether the
    // removed position, 30 and 40, is still written out. Being told false and handed an old
    // position would be easy to miss.
    read = { 1, 2 };
    EXPECT_FALSE(GetWindowLatentPosition(window, &read));
    EXPECT_EQ(read.x, 1) << "a removed position is not given";
    {
        const ReportLog log;
        EXPECT_FALSE(GetWindowLatentPosition(nullptr, &read));
        EXPECT_EQ(RemoveWindowLatentPosition(nullptr), errInvalidWindowRef);
        EXPECT_TRUE(log.HasLabel("exception_RemoveWindowLatentPosition_InvalidWindowPtr"));
    }

    const PxSize least { 50, 60 };
    PxSize min {};
    // The greatest size is passed as null in both calls, which means that it is neither set nor
    // asked for.
    ASSERT_EQ(SetWindowResizeLimits(window, &least, nullptr), noErr);
    ASSERT_EQ(GetWindowResizeLimits(window, &min, nullptr), noErr);
    EXPECT_EQ(std::tie(min.width, min.height), std::tie(least.width, least.height));

    MenuRef menu = nullptr, other = nullptr;
    ASSERT_EQ(CreateNewMenu(500, 0, &menu), noErr);
    ASSERT_EQ(CreateNewMenu(501, 0, &other), noErr);
    ASSERT_EQ(SetWindowQuayloTileMenu(window, menu), noErr);
    EXPECT_EQ(GetWindowQuayloTileMenu(window), menu);
    // One reference is held by this test and one by the window. Replacing the menu brings the
    // first back to one and takes the second to two, and setting null gives the window's last
    // reference back.
    EXPECT_EQ(GetMenuRetainCount(menu), 2u);
    ASSERT_EQ(SetWindowQuayloTileMenu(window, other), noErr);
    EXPECT_EQ(GetMenuRetainCount(menu), 1u);
    EXPECT_EQ(GetMenuRetainCount(other), 2u);
    ASSERT_EQ(SetWindowQuayloTileMenu(window, nullptr), noErr);
    EXPECT_EQ(GetMenuRetainCount(other), 1u);
    // The creator's own references are still open and are given back here, after the window has
    // let go of both menus.
    for (const MenuRef made : { menu, other })
        ReleaseMenu(made);
}

TEST_F(WindowObjectTest, PropertiesReportTheirTrueSize)
{
    const WindowRef window = Make();
    UInt8 bytes[4] = { 1, 2, 3, 4 };
    ByteCount size = 0;
    // The system's creator code is reserved: a property under it is refused through the public
    // call, while the system property calls below write there.
    EXPECT_EQ(SetWindowProperty(window, kWindowSystemCreator, 'data', 4, bytes), errInvalidWindowProperty);
    EXPECT_EQ(GetWindowPropertySize(window, 'test', 'data', &size), errWindowPropertyNotFound);
    EXPECT_EQ(SetWindowProperty(window, 'test', 'data', 4, bytes), noErr);

    UInt8 part[3] = {};
    // Two of four bytes are asked for and there is nowhere to report the true size, so a caller
    // could not know that the value was cut. With a place for the size the same request is
    // granted.
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 2, nullptr, part), paramErr);
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 2, &size, part), noErr);
    // The size is that of the whole property, 4, although two bytes were copied. The third byte of
    // the buffer is still zero, which shows that the copy stopped where the buffer was said to
    // end.
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(part[1], 2);
    EXPECT_EQ(part[2], 0);
    EXPECT_EQ(RemoveWindowProperty(window, 'test', 'data'), noErr);
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 2, &size, part), errWindowPropertyNotFound);

    const ReportLog log;
    EXPECT_EQ(SetWindowProperty(nullptr, 'test', 'data', 4, bytes), errInvalidWindowRef);
    EXPECT_EQ(SetWindowSystemProperty(nullptr, 'data', 4, bytes), errInvalidWindowRef);
    // Both calls with a null window are reported in the same words, one report for each.
    EXPECT_EQ(std::ranges::count(log.Reports(), std::string("Plexa: outStatus == 0 "), &ReportLog::Report::text), 2);
}

TEST_F(WindowObjectTest, OnlyANewSizeAsksTheWindowForNewRegions)
{
    const WindowRef window = Make();
    // The size to compare with is 100 high and 200 wide. The first row has the same size at
    // another place and needs no new regions; a difference of a single pixel in either direction
    // is enough to ask for them.
    constexpr Rect kBefore { 10, 10, 110, 210 };
    const struct {
        const char* change;
        Rect after;
        bool recalcs;
    } cases[] = {
        { "moved", { 50, 70, 150, 270 }, false },
        { "taller", { 10, 10, 111, 210 }, true },
        { "narrower", { 10, 10, 110, 209 }, true },
        { "moved and wider", { 0, 0, 100, 201 }, true },
    };
    for (const auto& c : cases) {
        NewEvent event(kEventClassWindow, kEventWindowShouldRecalcRegions);
        event.With(kEventParamDirectObject, window)
            .With(kEventParamOriginalBounds, kBefore)
            .With(kEventParamCurrentBounds, c.after);
        // The event is sent straight to the window's target and answered there, without moving or
        // sizing the window. Both bounds travel in the event, so the window's real ones play no
        // part.
        ASSERT_EQ(event.Send(GetWindowEventTarget(window)), noErr) << c.change;
        EXPECT_EQ(GetParamOrZero<Boolean>(event, kEventParamResult), c.recalcs) << c.change;
    }
}

TEST_F(WindowObjectTest, PropertiesKeepTheirCollectionOnlyWhileTheyLastAndChangeTheirPersistenceSetThenClear)
{
    const WindowRef window = Make();
    // The collection that holds the properties is looked up afresh at each call, because it comes
    // and goes and a kept handle would soon be out of date.
    const auto collection = [&] { return GetWindowData(window)->GetCollection(); };
    UInt8 bytes[8] = { 1, 2, 3, 4 };
    ByteCount size = 99;
    UInt32 attributes = 7;
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 4, &size, bytes), errWindowPropertyNotFound);
    EXPECT_EQ(GetWindowPropertyAttributes(window, 'test', 'data', &attributes), errWindowPropertyNotFound);
    EXPECT_EQ(RemoveWindowProperty(window, 'test', 'data'), noErr) << "removing what is not there succeeds";
    // Asking for a property, asking for its attributes and removing it must not create the
    // collection as a side effect.
    EXPECT_EQ(collection(), nullptr);

    ASSERT_EQ(SetWindowProperty(window, 'test', 'data', 4, bytes), noErr);
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 8, &size, bytes), noErr);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 0, &size, bytes), paramErr) << "no room with a buffer";
    size = 99;
    EXPECT_EQ(GetWindowProperty(window, 'test', 'data', 4, &size, nullptr), paramErr);
    // The call fails before it writes any result, so the 99 is still there.
    EXPECT_EQ(size, 99u) << "a missing buffer leaves the size alone";
    EXPECT_EQ(GetWindowProperty(window, kWindowSystemCreator, 'data', 4, &size, nullptr), errInvalidWindowProperty);

    // The rows are applied one after another to the same property. The third has the bit in both
    // masks and ends without it, as setting comes before clearing. The last sets two other bits,
    // and neither is kept.
    const struct {
        UInt32 set, clear, after;
    } changes[] = { { 1, 0, 1 }, { 0, 1, 0 }, { 1, 1, 0 }, { 6, 0, 0 } };
    for (const auto& change : changes) {
        EXPECT_EQ(ChangeWindowPropertyAttributes(window, 'test', 'data', change.set, change.clear), noErr);
        EXPECT_EQ(GetWindowPropertyAttributes(window, 'test', 'data', &attributes), noErr);
        EXPECT_EQ(attributes, change.after) << change.set << " " << change.clear;
    }
    EXPECT_EQ(ChangeWindowPropertyAttributes(window, 'test', 'gone', 1, 0), errWindowPropertyNotFound);
    EXPECT_EQ(GetWindowSystemPropertyAttributes(nullptr, 'data', &attributes), errInvalidWindowRef);

    // A value of another size is no value of the type.
    constexpr WindowProperty<UInt32> kWide { 'wide' };
    // Two bytes are stored under a tag that is then read as a value of four. The typed read
    // answers with an error instead of a half-filled number.
    ASSERT_EQ(SetWindowSystemProperty(window, 'wide', 2, bytes), noErr);
    UInt32 wide = 0;
    EXPECT_EQ(kWide.Read(window, &wide), paramErr);
    // A property without any bytes is still a property: its size can be asked for and is zero,
    // which is not the same as not being found.
    ASSERT_EQ(SetWindowSystemProperty(window, 'none', 0, bytes), noErr);
    EXPECT_EQ(GetWindowSystemPropertySize(window, 'none', &size), noErr);
    EXPECT_EQ(size, 0u);

    // The two system properties go and the one under the test's own creator stays, so the
    // collection must still be there. Removing that last one then takes the collection away, and
    // setting it anew makes a new collection.
    for (const OSType tag : { 'wide', 'none' })
        RemoveWindowSystemProperty(window, tag);
    EXPECT_NE(collection(), nullptr);
    RemoveWindowProperty(window, 'test', 'data');
    EXPECT_EQ(collection(), nullptr) << "the last property takes the collection with it";
    ASSERT_EQ(SetWindowProperty(window, 'test', 'data', 4, bytes), noErr);
    EXPECT_NE(collection(), nullptr);
}

TEST_F(WindowObjectTest, TemplateIsNeverReadPastItsEnd)
{
    // The template promises a longer title than it has bytes for. The window is titled with the
    // two characters that are there, and its reference value and close box are read as usual.
    const UInt8 stored[] = { 0, 50, 0, 50, 0, 200, 0, 250, 0, 4, 0, 0, 1, 0, 0, 0, 0, 9, 200, 'H', 'i' };
    for (const RMResourceEntry& entry : { RMResourceEntry { 'WIND', 128, nullptr, stored, sizeof(stored) },
             RMResourceEntry { 'WIND', 129, nullptr, stored, 17 } })
        RMAddSystemResource(&entry);

    const WindowRef window = GetNewCWindow(128, nullptr, kFirstWindowOfClass);
    EXPECT_TRUE(HasTitle(window, KYSTR("Hi")));
    EXPECT_EQ(GetWRefCon(window), 9);
    EXPECT_TRUE(_TestWindowAttribute(window, kWindowCloseBoxAttribute));
    // The second entry is the same data cut off after 17 bytes, before the fixed part is complete,
    // and gives no window at all.
    EXPECT_EQ(GetNewCWindow(129, nullptr, kFirstWindowOfClass), nullptr);
}

TEST_F(WindowObjectTest, AClassicResourceIsReadLoadedOrNotFromTheChainOrTheCurrentFileAlone)
{
    constexpr ResType kType = 'test';
    constexpr ResID kLoaded = 700, kUnloaded = 701, kAbsent = 702;
    // The third id is left out on purpose; it stands for a resource that is in no open file.
    for (const ResID id : { kLoaded, kUnloaded })
        AddResource(kType, id, "abc", 3);
    const std::string path = TestFolder() + "/newer.rsrc";
    const RMResourceEntry newer { 'othr', 1, nullptr, "x", 1 };
    ASSERT_EQ(RMWriteResourceFile(path.c_str(), &newer, 1), noErr);
    FSRef file {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
    // The file is opened after the resources above were added elsewhere, so it is now the current
    // one and comes first in the chain. The searches below rely on that.
    const ResFileRefNum opened = FSOpenResFile(&file, fsRdPerm);
    ASSERT_GT(opened, 0);
    // Closed on every way out of the test, including the assertions that leave early; otherwise
    // the file would remain the current one for later tests.
    const ScopeExit closed([&] { CloseResFile(opened); });

    Handle found = nullptr;
    SetResLoad(false);
    // The loading flag of the call counts and not the global setting, which is off at this point.
    // The global setting has to be unchanged afterwards, so a call that switches it for a while
    // must switch it back.
    EXPECT_EQ(PxGetResource(kType, kLoaded, kPxResourceLoad, &found), noErr);
    EXPECT_EQ(GetHandleSize(found), 3);
    EXPECT_FALSE(LMGetResLoad());
    SetResLoad(true);
    EXPECT_EQ(PxGetResource(kType, kUnloaded, 0, &found), noErr);
    // The handle is there and empty: the resource was found in the chain, but its data was not
    // read, although loading is on globally.
    EXPECT_EQ(*found, nullptr);
    EXPECT_TRUE(LMGetResLoad());
    // The resource exists, but in a file other than the current one, and the flag ends the search
    // there. The next call finds the current file's own resource under the same flag.
    EXPECT_EQ(PxGetResource(kType, kLoaded, kPxResourceLoad | kPxResourceCurrentFileOnly, &found), resNotFound);
    EXPECT_EQ(PxGetResource('othr', 1, kPxResourceLoad | kPxResourceCurrentFileOnly, &found), noErr);
    EXPECT_EQ(PxGetResource(kType, kAbsent, kPxResourceLoad, &found), resNotFound);

    const ReportLog log;
    EXPECT_EQ(PxGetResource(kType, kLoaded, kPxResourceLoad, nullptr), paramErr);
    EXPECT_TRUE(std::ranges::any_of(log.Reports(),
        [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: outResource != NULL"; }));
}

TEST_F(WindowObjectTest, AWindowWhoseBufferWouldPassTheLimitIsRefusedWithoutTakingIt)
{
    // Content 28,157 wide and 11,009 high at (50, 50): 1.24 GB of buffer from a template of 21 bytes.
    const UInt8 stored[] = { 0, 50, 0, 50, 0x2B, 0x33, 0x6E, 0x2F, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 'H', 'i' };
    const RMResourceEntry entry { 'WIND', 134, nullptr, stored, sizeof(stored) };
    RMAddSystemResource(&entry);
    // The same rectangle as the template's: 28,207 - 50 = 28,157 wide and 11,059 - 50 = 11,009
    // high. The limit has to hold for both ways of making a window.
    constexpr Rect kHuge { 50, 50, 11059, 28207 };
    WindowRef made = nullptr;
    // Measures the most memory in use during the three attempts. A null result alone would also
    // come from a window that first took its buffer and then gave it up.
    const size_t peak = PeakBytesOf([&] {
        EXPECT_EQ(GetNewCWindow(134, nullptr, kFirstWindowOfClass), nullptr);
        EXPECT_EQ(GetNewWindow(134, nullptr, kFirstWindowOfClass), nullptr);
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kHuge, &made), memFullErr);
    });
    EXPECT_EQ(made, nullptr);
    EXPECT_LT(peak, kMostBytesOfARefusal);

    // A content just within the limit, which only the frame takes past it.
    constexpr SInt16 kWide = 16384, kHighWithinTheLimit = 8192 - 4;
    constexpr Rect kFramedPast { 40, 0, 40 + kHighWithinTheLimit, kWide };
    // The content is 16,384 wide and 8,188 high. The title bar above it takes more than the four
    // rows that remain up to 8,192, so the check has to count the frame and not just the content.
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kFramedPast, &made), memFullErr);
    EXPECT_EQ(made, nullptr);
    const UInt8 framedPast[] = { 0, 40, 0, 0, 0x20, 0x24, 0x40, 0x00, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 'H', 'i' };
    const RMResourceEntry framedEntry { 'WIND', 135, nullptr, framedPast, sizeof(framedPast) };
    RMAddSystemResource(&framedEntry);
    EXPECT_EQ(GetNewCWindow(135, nullptr, kFirstWindowOfClass), nullptr);
}

TEST_F(WindowObjectTest, AWindowAsLargeAsFourLargeScreensIsMadeAndAGrowPastTheLimitKeepsItAsItWas)
{
    // Four screens of 7,680 by 4,320 pixels, side by side two and two.
    constexpr SInt16 kWidth = 15360, kHeight = 8640;
    constexpr Rect kLarge { 40, 0, 40 + kHeight, kWidth };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kLarge, &window), noErr);
    // Returned as a pair of int because the differences of two SInt16 values are int; the expected
    // sizes are converted to match.
    const auto contentSize = [&] {
        Rect content {};
        GetWindowBounds(window, kWindowContentRgn, &content);
        return std::pair(content.right - content.left, content.bottom - content.top);
    };
    EXPECT_EQ(contentSize(), std::pair(int(kWidth), int(kHeight)));

    // SizeWindow returns nothing, so a refusal can be seen in the unchanged size alone.
    // SetWindowBounds asks for the same growth below and does say memFullErr.
    SizeWindow(window, kWidth + 1024, kHeight + 1024, false);
    EXPECT_EQ(contentSize(), std::pair(int(kWidth), int(kHeight))) << "the grow cannot be had";
    Rect asked { 40, 0, 40 + kHeight + 1024, kWidth + 1024 };
    EXPECT_EQ(SetWindowBounds(window, kWindowContentRgn, &asked), memFullErr);
    EXPECT_EQ(contentSize(), std::pair(int(kWidth), int(kHeight)));

    // Shrinking works after the refusals, which shows that the window kept a buffer it can go on
    // with.
    SizeWindow(window, kWidth - 1024, kHeight, false);
    EXPECT_EQ(contentSize(), std::pair(kWidth - 1024, int(kHeight)));
}

TEST_F(WindowObjectTest, TemplateMayCentreItsWindowOnTheScreen)
{
    // Content 200 wide and 150 high at (50, 50); "Hi" and a pad byte; then a word that centres both ways.
    const UInt8 stored[] = { 0, 50, 0, 50, 0, 200, 0, 250, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 'H', 'i', 0, 0x28, 0x0A };
    // The first row has all of the template, the second lacks the last byte of the closing word,
    // and the third ends with the title. Half a word must not be taken for a position, so the last
    // two windows stay at the template's own place.
    const struct {
        ResID id;
        Size size;
        bool isCentred;
    } cases[] = { { 130, sizeof(stored), true }, { 131, sizeof(stored) - 1, false }, { 132, 21, false } };
    Rect screen {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    for (const auto& c : cases) {
        const RMResourceEntry entry { 'WIND', c.id, nullptr, stored, c.size };
        RMAddSystemResource(&entry);
        const WindowRef window = GetNewCWindow(c.id, nullptr, kFirstWindowOfClass);
        ASSERT_NE(window, nullptr) << c.id;
        Rect frame {}, content {};
        GetWindowBounds(window, kWindowStructureRgn, &frame);
        GetWindowBounds(window, kWindowContentRgn, &content);
        EXPECT_EQ(content.right - content.left, 200) << c.id;
        // The sums of opposite edges are compared, which avoids halves; a difference of one is
        // allowed for a frame and a screen whose sizes are not both even or both odd.
        const bool isCentred = std::abs((frame.left + frame.right) - (screen.left + screen.right)) <= 1
            && std::abs((frame.top + frame.bottom) - (screen.top + screen.bottom)) <= 1;
        // It is the whole frame that is centred, title bar included, and so the content's corner
        // cannot be used to check the centring. It does show whether the template's place was
        // kept, at (50, 50).
        EXPECT_EQ(isCentred, c.isCentred) << c.id;
        EXPECT_EQ(content.left == 50 && content.top == 50, !c.isCentred) << c.id;
        DisposeWindow(window);
    }
}

TEST_F(WindowObjectTest, ColourTableIsReadOnlyAsFarAsItGoes)
{
    const UInt8 stored[] = { 0, 50, 0, 50, 0, 200, 0, 250, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 'C' };
    // Five entries of part and colour, though the count claims a hundred; the content's is the third.
    const UInt8 colours[] = { 0, 0, 0, 0, 0, 0, 0, 99,                                            //
        0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0, 2, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, //
        0, 3, 0x80, 0, 0x80, 0, 0x80, 0, 0, 4, 0x40, 0, 0x40, 0, 0x40, 0 };
    for (const RMResourceEntry& entry : { RMResourceEntry { 'WIND', 133, nullptr, stored, sizeof(stored) },
             RMResourceEntry { 'wctb', 133, nullptr, colours, sizeof(colours) } })
        RMAddSystemResource(&entry);
    const WindowRef window = GetNewCWindow(133, nullptr, kFirstWindowOfClass);
    ASSERT_NE(window, nullptr);
    RGBColor colour {};
    EXPECT_EQ(GetWindowContentColor(window, &colour), noErr);
    // The third entry is beyond the first and before the end of the data, so it is read correctly
    // although the count promises far more entries than there are.
    EXPECT_EQ(std::tie(colour.red, colour.green, colour.blue), std::make_tuple(0xFFFF, 0, 0));
    fDesk.Run();
    // The point lies well inside the content, which begins at (50, 50), so the colour has reached
    // the screen and not just the window's record.
    EXPECT_EQ(Desk::Pixel(Point { 100, 100 }), 0xFFFF0000);
    DisposeWindow(window);
}

TEST_F(WindowObjectTest, ATemplatesPaletteIsAttachedAndMarkedToGoWithItsWindow)
{
    const UInt8 stored[] = { 0, 50, 0, 50, 0, 200, 0, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'P' };
    // One entry after the count and seven fields: its colour, usage, tolerance and three private words.
    const UInt8 palette[] = { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0xFF, 0xFF, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (const RMResourceEntry& entry : { RMResourceEntry { 'WIND', 140, nullptr, stored, sizeof(stored) },
             RMResourceEntry { 'pltt', 140, nullptr, palette, sizeof(palette) } })
        RMAddSystemResource(&entry);
    const WindowRef window = GetNewCWindow(140, nullptr, kFirstWindowOfClass);
    ASSERT_NE(window, nullptr);
    const PaletteHandle attached = WhatPal(window);
    // The palette was found because it has the same id as the window's template; nothing in this
    // test attaches it.
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ((*attached)->pmEntries, 1);
    // The mark is what makes the window dispose of the palette along with itself, since the
    // program that merely asked for a window has no other reason to know of it.
    EXPECT_NE((*attached)->pmDataFields[kPaletteFlagsField] & kPaletteDisposeWithWindowFlag, 0);
    DisposeWindow(window);
}

TEST_F(WindowObjectTest, CollectionKeepsAWindowAndDamageIsCaught)
{
    const auto title = Adopted(KyStringCreateWithCString(nullptr, "Σημειώσεις", kKyStringEncodingUTF8));
    const Owned<Collection, DisposeCollection> stored(NewCollection());
    // The window stored is a visible one with a title outside the legacy encodings' common range,
    // so the copy shows two things: the title survives, and the visibility is not carried over.
    ASSERT_EQ(StoreWindowIntoCollection(Shown(title), stored), noErr);
    WindowRef copy = nullptr;
    ASSERT_EQ(CreateWindowFromCollection(stored, &copy), noErr);
    EXPECT_TRUE(HasTitle(copy, title));
    EXPECT_FALSE(IsWindowVisible(copy));

    const UInt8 shortTitle[] = { 200, 'O', 'K' };
    // The Unicode title is taken out and a legacy one put in, so the reading has to fall back on
    // it. The legacy title claims 200 characters and has two, and ends up as those two.
    RemoveCollectionItem(stored, 'orvl', 'kyst');
    AddCollectionItem(stored, 'orvl', 's255', sizeof(shortTitle), shortTitle);
    ASSERT_EQ(CreateWindowFromCollection(stored, &copy), noErr);
    EXPECT_TRUE(HasTitle(copy, KYSTR("OK")));

    // The description is replaced by one of 40 bytes, fewer than the 44 that the next test reads
    // back. The window is refused as corrupt, and the result is null and not the copy from before.
    AddCollectionItem(stored, 'orvl', 'sbas', 40, nullptr);
    EXPECT_EQ(CreateWindowFromCollection(stored, &copy), errCorruptWindowDescription);
    EXPECT_EQ(copy, nullptr);
}

TEST_F(WindowObjectTest, ACollectionsDescriptionMustSayItsSizeAndVersionAndItsTitleIsKeptWholeAtAnyLength)
{
    // Past 16 bits of stored bytes, with units outside the first plane of Unicode text.
    std::vector<UniChar> units(40000);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = i % 2 == 0 ? UniChar { 0xD83D } : UniChar(0xDE00 + i % 64);
    const auto title = Adopted(KyStringCreateWithCharacters(nullptr, units.data(), std::ssize(units)));
    const Owned<Collection, DisposeCollection> stored(NewCollection());
    ASSERT_EQ(StoreWindowIntoCollection(Shown(title), stored), noErr);
    WindowRef copy = nullptr;
    ASSERT_EQ(CreateWindowFromCollection(stored, &copy), noErr);
    EXPECT_TRUE(HasTitle(copy, title));
    DisposeWindow(copy);

    constexpr size_t kSizeField = 3, kVersionField = 35;
    UInt8 description[44] = {};
    // Goes in as the room in the buffer; the size is passed by address, so the call can write to
    // it.
    SInt32 size = sizeof(description);
    ASSERT_EQ(GetCollectionItem(stored, 'orvl', 'sbas', &size, description), noErr);
    const struct {
        size_t offset;
        UInt8 value;
    } damages[] = { { kSizeField, 40 }, { kVersionField, 3 }, { kVersionField, 0 } };
    // Each round starts from the intact description and changes one byte, then stores it under the
    // same tag in place of the last. The copy starts as a value that is no window, so the null at
    // the end has to be written by the refusal.
    for (const auto& damage : damages) {
        UInt8 damaged[sizeof(description)];
        std::ranges::copy(description, damaged);
        damaged[damage.offset] = damage.value;
        AddCollectionItem(stored, 'orvl', 'sbas', sizeof(damaged), damaged);
        copy = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(CreateWindowFromCollection(stored, &copy), errCorruptWindowDescription) << damage.offset;
        EXPECT_EQ(copy, nullptr) << damage.offset;
    }
}

TEST_F(WindowObjectTest, ALegacyTitleIsInTheApplicationsEncodingBothWaysAndNeverLongerThanItsBuffer)
{
    const WindowRef window = Make();
    // The accented letter is the single byte 0x8E here and two bytes in UTF-8. It has to be
    // converted on the way in and come back as the same byte on the way out.
    const UInt8 legacy[] = { 5, 'C', 'r', 0x8E, 'm', 'e' };
    ASSERT_EQ(SetWTitle(window, legacy), noErr);
    EXPECT_TRUE(HasTitle(window, Adopted(KyStringCreateWithCString(nullptr, "Cr\xC3\xA9me", kKyStringEncodingUTF8))));
    Str255 back {};
    GetWTitle(window, back);
    // Six bytes are compared, the length and the five characters; the rest of the buffer says
    // nothing.
    EXPECT_TRUE(std::ranges::equal(std::span(back, 6), legacy));

    // A title of 300 characters is more than the length byte can say. It is cut to 255 when read
    // the old way, and index 255 is the last place of the buffer.
    const std::string longer(300, 'w');
    ASSERT_EQ(SetWindowTitleWithKyString(
                  window, Adopted(KyStringCreateWithCString(nullptr, longer.c_str(), kKyStringEncodingUTF8))),
        noErr);
    GetWTitle(window, back);
    EXPECT_EQ(back[0], 255);
    EXPECT_EQ(back[255], 'w');
}

TEST_F(WindowObjectTest, APropertyPastSixteenBitsOfBytesIsKeptWhole)
{
    const WindowRef window = Make();
    // The count is well above 65,535, so a size kept in 16 bits anywhere on the way would show as
    // a shorter or different value. The bytes vary, so that a piece copied to the wrong place
    // would show as well.
    std::vector<UInt8> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = UInt8(i * 7);
    ASSERT_EQ(SetWindowProperty(window, 'test', 'big ', bytes.size(), bytes.data()), noErr);
    ByteCount size = 0;
    EXPECT_EQ(GetWindowPropertySize(window, 'test', 'big ', &size), noErr);
    EXPECT_EQ(size, bytes.size());
    std::vector<UInt8> back(bytes.size());
    // No place for the size is given, and that is allowed because the buffer takes the whole
    // value; nothing about the result needs explaining to the caller.
    EXPECT_EQ(GetWindowProperty(window, 'test', 'big ', back.size(), nullptr, back.data()), noErr);
    EXPECT_EQ(back, bytes);
}

TEST_F(WindowObjectTest, AClassicWindowComesBackFromACollectionWithItsCloseBoxReferenceAndEmptyTitle)
{
    constexpr SInt32 kReference = 0x12345;
    const UInt8 noTitle[] = { 0 };
    const WindowRef classic =
        NewCWindow(nullptr, &kBounds, noTitle, false, kWindowDocumentProc, kFirstWindowOfClass, true, kReference);
    ASSERT_NE(classic, nullptr);
    const Owned<Collection, DisposeCollection> stored(NewCollection());
    ASSERT_EQ(StoreWindowIntoCollection(classic, stored), noErr);
    DisposeWindow(classic);
    SInt32 size = -1;
    // A window with a legacy title is stored with the legacy item alone. Its size is 1: the length
    // byte of an empty title, which is different from having no title item.
    EXPECT_EQ(GetCollectionItem(stored, 'orvl', 'kyst', &size, nullptr), collectionItemNotFoundErr);
    EXPECT_EQ(GetCollectionItem(stored, 'orvl', 's255', &size, nullptr), noErr);
    EXPECT_EQ(size, 1);

    WindowRef copy = nullptr;
    ASSERT_EQ(CreateWindowFromCollection(stored, &copy), noErr);
    WindowAttributes attributes = 0;
    GetWindowAttributes(copy, &attributes);
    EXPECT_NE(attributes & kWindowCloseBoxAttribute, 0u);
    EXPECT_EQ(GetWRefCon(copy), kReference);
    EXPECT_TRUE(HasTitle(copy, KYSTR("")));
    DisposeWindow(copy);

    // Without either title the window is not made; nor into a collection that is not there, whatever the window.
    RemoveCollectionItem(stored, 'orvl', 's255');
    // With neither title left the description counts as incomplete. An empty title would have been
    // accepted, as the copy above was.
    EXPECT_EQ(CreateWindowFromCollection(stored, &copy), collectionItemNotFoundErr);
    EXPECT_EQ(copy, nullptr);
    // The window is not a valid one either, but the missing collection is noticed first and
    // decides the status.
    EXPECT_EQ(StoreWindowIntoCollection(reinterpret_cast<WindowRef>(1), nullptr), paramErr);
}

TEST_F(WindowObjectTest, AWindowResourceIsAFlattenedCollection)
{
    constexpr SInt16 kStored = 600, kMissing = 601;
    const Owned<Collection, DisposeCollection> stored(NewCollection());
    ASSERT_EQ(StoreWindowIntoCollection(Shown(KYSTR("Stored")), stored), noErr);
    // The handle starts empty, and the flattening makes it as large as it needs to be, so the size
    // is asked for afterwards.
    const Owned<Handle, DisposeHandle> flat(NewHandle(0));
    ASSERT_EQ(FlattenCollectionToHdl(stored, flat), noErr);
    const RMResourceEntry entry { 'wind', kStored, nullptr, *flat.Get(), GetHandleSize(flat) };
    // The system file keeps for the process the same resource that a run before this one added.
    const OSStatus added = RMAddSystemResource(&entry);
    ASSERT_TRUE(added == noErr || added == addResFailed) << added;

    WindowRef made = nullptr;
    ASSERT_EQ(CreateWindowFromResource(kStored, &made), noErr);
    EXPECT_TRUE(HasTitle(made, KYSTR("Stored")));
    DisposeWindow(made);
    // The variable still names the window just disposed of; the failed call has to replace it by
    // null.
    EXPECT_EQ(CreateWindowFromResource(kMissing, &made), resNotFound);
    EXPECT_EQ(made, nullptr);
}

TEST_F(WindowObjectTest, ArchiveKeepsClassTitleAndLimits)
{
    const WindowRef window = Make(kFloatingWindowClass, kWindowCloseBoxAttribute | kWindowCompositingAttribute);
    // The fraction is deliberate: the limit comes out of the archive as 200, without the 0.7.
    const PxSize least { 200.7f, 100 };
    SetWindowResizeLimits(window, &least, nullptr);
    SetWindowTitleWithKyString(window, KYSTR("Tools"));
    const Rect place { 10, 10, 30, 90 };
    ControlRef button = nullptr;
    ASSERT_EQ(CreatePushButtonControl(window, &place, KYSTR("Apply"), &button), noErr);
    SetWindowDefaultButton(window, button);
    // Windows are left out of archives unless they are told otherwise, so the mark has to be
    // cleared before encoding. The other archive tests do the same.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);

    const Ref<KyTypeRef> decoded = ArchiveRoundTrip(window, KYSTR("window"));
    ASSERT_NE(decoded.Get(), nullptr);
    // The decoded object is the window itself under the general type, so a cast is all that is
    // needed. The reference is held by the decoded value for the length of the test.
    const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
    PxSize limit {};
    GetWindowResizeLimits(copy, &limit, nullptr);
    EXPECT_EQ(limit.width, 200);
    // The group is compared with that of the floating class, because the class itself would not
    // show whether the copy had been put where its class belongs.
    EXPECT_EQ(GetWindowGroup(copy), GetWindowGroupOfClass(kFloatingWindowClass));
    EXPECT_TRUE(HasTitle(copy, KYSTR("Tools")));
    WindowAttributes attributes = 0;
    GetWindowAttributes(copy, &attributes);
    EXPECT_EQ(attributes & kWindowCloseBoxAttribute, kWindowCloseBoxAttribute);
    Rect bounds {}, original {};
    GetWindowBounds(copy, kWindowContentRgn, &bounds);
    GetWindowBounds(window, kWindowContentRgn, &original);
    EXPECT_EQ(std::tie(bounds.top, bounds.left, bounds.bottom, bounds.right),
        std::tie(original.top, original.left, original.bottom, original.right));

    PxViewRef content = nullptr, copied = nullptr;
    // The copy's controls are looked for below its content view and not below its root, which also
    // holds the views of the frame.
    PxViewFindByID(PxViewGetRoot(copy), kPxViewWindowContentID, &content);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(PxViewCountSubviews(content), 1);
    ControlRef defaultButton = nullptr;
    EXPECT_EQ(GetWindowDefaultButton(copy, &defaultButton), noErr);
    copied = PxViewGetFirstSubview(content);
    // The default button has to be the copy's own button. A reference to the original's would work
    // until the first window went away, and so both comparisons are made.
    EXPECT_EQ(defaultButton, copied);
    EXPECT_NE(copied, button);
}

TEST_F(WindowObjectTest, ArchiveKeepsTheBackgroundBrushAndTheWayTheWindowWasPlaced)
{
    const WindowRef window = Make();
    // Neither the brush nor the position method is a default, so finding them on the copy means
    // that they went through the archive.
    ASSERT_EQ(SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false), noErr);
    ASSERT_EQ(RepositionWindow(window, nullptr, kWindowAlertPositionOnMainScreen), noErr);
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);

    const Ref<KyTypeRef> decoded = ArchiveRoundTrip(window, KYSTR("window"));
    ASSERT_NE(decoded.Get(), nullptr);
    const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
    ThemeBrush brush = 0;
    ASSERT_EQ(_GetWindowThemeBrush(copy, &brush), noErr);
    EXPECT_EQ(brush, kThemeBrushDialogBackgroundActive);
    EXPECT_EQ(GetWindowData(copy)->GetPositionMethod(), kWindowAlertPositionOnMainScreen);
    Rect placed {}, original {};
    // The structure and not the content is compared, since the placement works on the whole frame.
    GetWindowBounds(copy, kWindowStructureRgn, &placed);
    GetWindowBounds(window, kWindowStructureRgn, &original);
    EXPECT_EQ(std::tie(placed.top, placed.left, placed.bottom, placed.right),
        std::tie(original.top, original.left, original.bottom, original.right));
}

// The archive does not hold the parent that a window was placed on, so the copy keeps the place that was written.
TEST_F(WindowObjectTest, ArchiveOfAWindowPlacedOnItsParentIsReadBackWhereItStood)
{
    const WindowRef parent = Make();
    const WindowRef window = Make();
    ASSERT_EQ(RepositionWindow(window, parent, kWindowCenterOnParentWindow), noErr);
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);

    const Ref<KyTypeRef> decoded = ArchiveRoundTrip(window, KYSTR("window"));
    ASSERT_NE(decoded.Get(), nullptr);
    const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
    // The method is kept although it cannot be carried out again without the parent; the place
    // below therefore has to come from the stored bounds.
    EXPECT_EQ(GetWindowData(copy)->GetPositionMethod(), kWindowCenterOnParentWindow) << "and writes it again";
    Rect placed {}, original {};
    GetWindowBounds(copy, kWindowContentRgn, &placed);
    GetWindowBounds(window, kWindowContentRgn, &original);
    EXPECT_EQ(std::tie(placed.top, placed.left, placed.bottom, placed.right),
        std::tie(original.top, original.left, original.bottom, original.right));
}

// A titled window without a file to stand for takes a command-click on its title text, and refuses the path menu for
// the missing proxy. A window without a title has no title text to click or to put the menu at. Neither refusal
// touches the caller's menu result.
TEST_F(WindowObjectTest, APathSelectOnAWindowWithoutAProxyIsRefusedForIt)
{
    const struct {
        KyStringRef title;
        OSStatus status;
    } cases[] = { { KYSTR("Untitled"), errWindowDoesNotHaveProxy }, { KYSTR(""), errWindowRegionCodeInvalid } };
    // Classic and composited windows are both tried, as the title text is laid out for each and
    // the refusals must be the same.
    for (const WindowAttributes attributes : { 0U, UInt32 { kWindowCompositingAttribute } }) {
        for (const auto& c : cases) {
            const WindowRef window = Make(kDocumentWindowClass, attributes | kWindowStandardDocumentAttributes);
            SetWindowTitleWithKyString(window, c.title);
            ShowWindow(window);
            const std::string what = std::to_string(attributes) + " " + std::to_string(KyStringGetLength(c.title));
            // A value that no menu choice gives, so that either refusal which wrote a result would
            // be seen.
            SInt32 result = -1;
            EXPECT_EQ(WindowPathSelect(window, nullptr, &result), c.status) << what;
            EXPECT_EQ(result, -1) << what;
            const OwnedRegion text;
            // The region can be had for the titled window. For the one without a title the request
            // fails, and the other branch checks that this is the row which expects exactly that.
            if (GetWindowRegion(window, kWindowTitleTextRgn, text) == noErr) {
                Rect bounds {};
                GetRegionBounds(text, &bounds);
                const Point inText { SInt16((bounds.top + bounds.bottom) / 2),
                    SInt16((bounds.left + bounds.right) / 2) };
                // Caps lock does not matter, but shift does: a command-click with shift is no
                // request for the path menu.
                EXPECT_TRUE(_IsWindowPathSelectClickAtPointWithModifiers(window, inText, cmdKey | alphaLock)) << what;
                EXPECT_FALSE(_IsWindowPathSelectClickAtPointWithModifiers(window, inText, cmdKey | shiftKey)) << what;
            } else {
                EXPECT_EQ(c.status, errWindowRegionCodeInvalid) << what;
            }
            DisposeWindow(window);
        }
    }
}

namespace {

/// The texts of the items of a menu.
std::vector<std::string> ItemNames(MenuRef inMenu)
{
    // An item without text adds an empty name, so the number of names is the number of items.
    std::vector<std::string> names;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        KyStringRef text = nullptr;
        CopyMenuItemTextAsKyString(inMenu, item, &text);
        names.push_back(text != nullptr ? ToStdString(text) : std::string());
        if (text != nullptr)
            KyRelease(text);
    }
    return names;
}

}

// A command-click's menu names the proxy file and each folder above it, to the top of the volume or to the trash, under
// the first menu id that no installed menu has. Dismissing it is a cancel; a folder chosen is shown in the file
// browser, whose absence is the choice's failure, and the file itself does nothing.
TEST_F(WindowObjectTest, APathMenuNamesTheFoldersAboveTheProxyAndRevealsTheOneChosen)
{
    namespace fs = std::filesystem;
    // The folders are named before any other, so that a folder that is the first the process names stands among them.
    const fs::path nested = fs::canonical(TestFolder()) / "outer" / "inner" / "notes";
    // The path was made canonical, without links, so that its parts match the folders that the
    // menu will name one for one.
    fs::create_directories(nested.parent_path());
    FSRef outer {};
    ASSERT_EQ(
        FSPathMakeRef(reinterpret_cast<const UInt8*>(nested.parent_path().parent_path().c_str()), &outer, nullptr),
        noErr);
    FSRef trash {};
    ASSERT_EQ(FSFindFolder(kUserDomain, kTrashFolderType, kCreateFolder, &trash), noErr);
    char trashPath[PATH_MAX] = {};
    ASSERT_EQ(FSRefMakePath(&trash, reinterpret_cast<UInt8*>(trashPath), sizeof(trashPath)), noErr);
    const fs::path thrown = fs::path(trashPath) / "old notes";
    for (const fs::path& path : { nested, thrown })
        std::ofstream(path) << "text";
    constexpr UInt8 kTitle[] = { 1, 'M' };
    // Two installed menus take the ids 1024 and 1025, which leaves 1026 as the first free one for
    // the path menu.
    const MenuRef installed[] = { NewMenu(1024, kTitle), NewMenu(1025, kTitle) };
    for (const MenuRef menu : installed)
        InsertMenu(menu, 0);
    constexpr MenuID kPathMenuID = 1026;

    // Makes a window for the file, opens its path menu and answers it. The choice 0 presses
    // Escape; another number is the item to choose, counted from 1 with the file itself on top.
    const auto select = [&](const fs::path& inFile, MenuItemIndex inChoice, std::vector<std::string>* outNames,
                            SInt32* outResult) {
        FSRef file {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inFile.c_str()), &file, nullptr), noErr);
        const WindowRef window = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
        SetWindowTitleWithKyString(window, KYSTR("notes"));
        EXPECT_EQ(PxWindowSetProxyFSRef(window, &file), noErr);
        ShowWindow(window);
        // The steps are queued before the menu is opened, because WindowPathSelect does not return
        // until the menu is gone. They run while it is being tracked, and that is the one time at
        // which its items and id can be read.
        fDesk.Wait(0.2).Then([&] {
            MenuTrackingData data {};
            EXPECT_EQ(GetMenuTrackingData(nullptr, &data), noErr);
            *outNames = ItemNames(data.menu);
            EXPECT_EQ(GetMenuID(data.menu), kPathMenuID);
            Rect bounds {};
            if (inChoice != 0 && GetMenuItemBounds(data.menu, inChoice, &bounds) == noErr)
                DwSInjectMouseMove({ float(bounds.left + bounds.right) / 2, float(bounds.top + bounds.bottom) / 2 });
        });
        if (inChoice == 0)
            fDesk.Key(kVirtualKeyEscape);
        else
            fDesk.Then([] { DwSInjectMouseButton(Desk::kLeft, true, 1); }).Release();
        OSStatus status = noErr;
        fDesk.Run([&] { status = WindowPathSelect(window, nullptr, outResult); });
        DisposeWindow(window);
        return status;
    };

    std::vector<std::string> names;
    SInt32 result = -1;
    EXPECT_EQ(select(nested, 0, &names, &result), userCanceledErr);
    // The cancelled call sets the result to 0, where it stood at -1.
    EXPECT_EQ(result, 0);
    // A path's parts include the root, which stands for the volume in the menu. For /a/notes that
    // makes three on both sides: the file, the folder and the volume.
    ASSERT_EQ(names.size(), size_t(std::distance(nested.begin(), nested.end())));
    EXPECT_EQ(std::vector(names.begin(), names.begin() + 3), (std::vector<std::string> { "notes", "inner", "outer" }));

    EXPECT_EQ(select(thrown, 0, &names, &result), userCanceledErr);
    // The trash goes by its own name, not by that of its folder on disk.
    EXPECT_EQ(names, (std::vector<std::string> { "old notes", "Trash" }));

    {
        const ReportLog reports;
        EXPECT_NE(select(nested, 3, &names, &result), noErr);
        // The menu's id is in the upper half and the item in the lower, so 1026 and item 3 give
        // 1026 * 65,536 + 3 = 67,239,939. The choice is reported even though showing the folder
        // fails.
        EXPECT_EQ(result, kPathMenuID << 16 | 3);
        EXPECT_TRUE(reports.HasLabel("exception_SendSingleFileOrvelEventToTillo_CannotGetAddressOfTillo"));
    }
    {
        const ReportLog reports;
        // The file itself is item 1. Choosing it counts as a choice like any other, but no request
        // is sent, and so the missing file browser goes unnoticed.
        EXPECT_EQ(select(nested, 1, &names, &result), noErr);
        EXPECT_EQ(result, kPathMenuID << 16 | 1);
        EXPECT_FALSE(reports.HasLabel("exception_SendSingleFileOrvelEventToTillo_CannotGetAddressOfTillo"));
    }
    // The menus were put into the menu bar and have to be taken out before they are disposed of.
    for (const MenuRef menu : installed) {
        DeleteMenu(GetMenuID(menu));
        DisposeMenu(menu);
    }
}

TEST_F(WindowObjectTest, ProxyFollowsARenamedFileAndIsNotDraggedWhileModified)
{
    // The settings folder of the test run serves as a place for files, so the variable has to be
    // set.
    const std::filesystem::path folder = getenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "draft") << "text";
    FSRef file {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((folder / "draft").c_str()), &file, nullptr), noErr);

    const WindowRef window = Make();
    // The call is refused and must leave the reference alone, since the next line hands that same
    // reference over as the proxy.
    EXPECT_EQ(PxWindowGetProxyFSRef(window, &file), errWindowDoesNotHaveProxy);
    ASSERT_EQ(PxWindowSetProxyFSRef(window, &file), noErr);
    // The name changes behind the window's back. The window must not rely on the path it was
    // given, but find the file again by what it keeps about it.
    std::filesystem::rename(folder / "draft", folder / "final");
    ASSERT_EQ(PxWindowGetProxyFSRef(window, &file), noErr);
    char path[PATH_MAX] = {};
    FSRefMakePath(&file, reinterpret_cast<UInt8*>(path), sizeof(path));
    EXPECT_EQ(std::filesystem::path(path).filename(), "final");

    IconRef icon = nullptr;
    EXPECT_EQ(GetWindowProxyIcon(window, &icon), noErr);
    EXPECT_TRUE(IsValidIconRef(icon));
    // A new window counts as modified, and an unsaved document's icon may not be dragged, as the
    // file does not have its contents.
    EXPECT_EQ(TrackWindowProxyDrag(window, {}), windowWrongStateErr);
}

TEST_F(WindowObjectTest, AProxyIconAloneHasNoFileAndAFilesIconIsComputedOnceUntilTheFileChanges)
{
    const std::filesystem::path folder = getenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "notes") << "text";
    FSRef file {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((folder / "notes").c_str()), &file, nullptr), noErr);
    IconRef folderIcon = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folderIcon), noErr);
    const ScopeExit releaseIcon([&] { ReleaseIconRef(folderIcon); });

    const WindowRef window = Make();
    // The window is checked first: one that is no window is refused, whatever the icon.
    EXPECT_EQ(SetWindowProxyIcon(reinterpret_cast<WindowRef>(1), nullptr), paramErr);
    // Removing a proxy that was never set is no error, and it leaves the window without an icon to
    // give out.
    EXPECT_EQ(RemoveWindowProxy(window), noErr);
    IconRef icon = nullptr;
    EXPECT_EQ(GetWindowProxyIcon(window, &icon), errWindowPropertyNotFound);

    ASSERT_EQ(SetWindowProxyIcon(window, folderIcon), noErr);
    EXPECT_EQ(GetWindowProxyIcon(window, &icon), noErr);
    EXPECT_EQ(icon, folderIcon);
    FSRef found {};
    AliasHandle alias = nullptr;
    FSSpec spec {};
    // An icon can stand in the title bar with no file behind it. The three ways of asking for the
    // file then agree that there is none, and the alias is not given a value.
    EXPECT_EQ(PxWindowGetProxyFSRef(window, &found), errWindowDoesNotHaveProxy);
    EXPECT_EQ(GetWindowProxyAlias(window, &alias), errWindowDoesNotHaveProxy);
    EXPECT_EQ(alias, nullptr);
    EXPECT_EQ(GetWindowProxyFSSpec(window, &spec), errWindowDoesNotHaveProxy);

    // The file's own icon takes the place of the one that was set, and is kept once computed.
    ASSERT_EQ(PxWindowSetProxyFSRef(window, &file), noErr);
    IconRef fileIcon = nullptr;
    ASSERT_EQ(GetWindowProxyIcon(window, &fileIcon), noErr);
    EXPECT_NE(fileIcon, folderIcon);
    // Asked a second time, the window gives the same icon reference, so it was kept and not looked
    // up again.
    EXPECT_EQ(GetWindowProxyIcon(window, &icon), noErr);
    EXPECT_EQ(icon, fileIcon);

    // The alias handed out is a copy; the window's file stays when an icon is set again.
    ASSERT_EQ(GetWindowProxyAlias(window, &alias), noErr);
    ASSERT_NE(alias, nullptr);
    // The copy belongs to the caller. The window's own alias must not suffer from its disposal,
    // which the calls below would show.
    DisposeHandle(reinterpret_cast<Handle>(alias));
    ASSERT_EQ(SetWindowProxyIcon(window, folderIcon), noErr);
    EXPECT_EQ(PxWindowGetProxyFSRef(window, &found), noErr);
    // Setting an icon replaces the picture alone; the reference found has to be to the same file
    // as before.
    EXPECT_EQ(FSCompareFSRefs(&found, &file), noErr);
    EXPECT_EQ(GetWindowProxyFSSpec(window, &spec), noErr);

    EXPECT_EQ(RemoveWindowProxy(window), noErr);
    EXPECT_EQ(GetWindowProxyIcon(window, &icon), errWindowPropertyNotFound);
    EXPECT_EQ(PxWindowGetProxyFSRef(window, &found), errWindowDoesNotHaveProxy);
}

TEST_F(WindowObjectTest, TheUserFocusIsToldOnlyOfAChangeAndEachWindowMayOverrideTheTabbingSetting)
{
    const WindowRef first = Shown();
    const WindowRef second = Shown();
    SelectWindow(second);
    // The counts outlive the test's body: the windows are disposed of, and tell their focus, after it.
    const auto acquired = std::make_shared<int>(0);
    const auto relinquished = std::make_shared<int>(0);
    On(first, kEventWindowFocusAcquired, [acquired] { ++*acquired; });
    On(first, kEventWindowFocusRelinquish, [relinquished] { ++*relinquished; });

    EXPECT_EQ(SetUserFocusWindow(nullptr), paramErr);
    // The automatic focus is the active window, here the second one. Null is not taken to mean
    // this and is refused.
    EXPECT_EQ(SetUserFocusWindow(kUserFocusAuto), noErr);
    EXPECT_EQ(GetUserFocusWindow(), second);
    EXPECT_EQ(SetUserFocusWindow(first), noErr);
    // Repeated on purpose: the window already has the focus, so the count of events below must
    // stay at one.
    EXPECT_EQ(SetUserFocusWindow(first), noErr);
    EXPECT_EQ(GetUserFocusWindow(), first);
    EXPECT_EQ(*acquired, 1);
    EXPECT_EQ(SetUserFocusWindow(kUserFocusAuto), noErr);
    EXPECT_EQ(GetUserFocusWindow(), second);
    EXPECT_EQ(*relinquished, 1);

    const Boolean system = _IsFullTabbingEnabled();
    // Both values are tried, so one of them differs from the system's setting whatever that is.
    // The other window has no override and follows the system throughout.
    for (const Boolean own : { true, false }) {
        ASSERT_EQ(_SetWindowFullTabbingOverride(first, own), noErr);
        EXPECT_EQ(_IsFullTabbingEnabledForWindow(first), own);
        EXPECT_EQ(_IsFullTabbingEnabledForWindow(second), system);
    }
    // The override is the opposite of the system's setting, so that a clearing which did nothing
    // would be noticed.
    ASSERT_EQ(_SetWindowFullTabbingOverride(first, !system), noErr);
    ASSERT_EQ(_ClearWindowFullTabbingOverride(first), noErr);
    EXPECT_EQ(_IsFullTabbingEnabledForWindow(first), system);
    EXPECT_EQ(_ClearWindowFullTabbingOverride(nullptr), errInvalidWindowRef);
    EXPECT_FALSE(_IsFullTabbingEnabledForWindow(nullptr));
}

TEST_F(WindowObjectTest, TileMenuListsWindowsInOrderOfAppearance)
{
    Shown(KYSTR("A"));
    const WindowRef second = Shown(KYSTR("B"));
    SetWindowAlternateTitle(Shown(KYSTR("x")), KYSTR("C"));
    // Hidden and shown again, the window goes to the end of the list: the order is that of the
    // latest appearance and not that of creation.
    HideWindow(second);
    ShowWindow(second);

    Ref<KyArrayRef> entries;
    ASSERT_EQ(CoreQuayloSendClientMessage(kCoreQuayloMessageGetApplicationMenu, 0, entries.Out()), noErr);
    std::string names;
    for (KyIndex i = 0; i < KyArrayGetCount(entries); ++i) {
        const auto entry = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(entries, i));
        // The first letter of each name is enough to tell the order. The third window's comes from
        // its alternate title, C, and not from its title, x.
        names += static_cast<char>(KyStringGetCharacterAtIndex(DictionaryValue<KyStringRef>(entry, KYSTR("name")), 0));
    }
    EXPECT_EQ(names, "ACB");
}

TEST_F(WindowObjectTest, TheTileMenuMarksOnlyTheFrontVisibleDocumentWindow)
{
    // The key is built from a plain string, so the same lambda serves all the numeric fields of an
    // entry; a field that is absent gives no value.
    const auto numberOf = [](KyDictionaryRef inEntry, const char* inKey) {
        const auto key = Adopted(KyStringCreateWithCString(nullptr, inKey, kKyStringEncodingUTF8));
        return NumberValue<SInt32>(KyDictionaryGetValue(inEntry, key));
    };
    const auto marked = [&] {
        // The list is made anew at each call, which is how a mark can be followed as windows are
        // hidden.
        const Ref<KyArrayRef> entries = Adopted(CreateWindowMenuForQuaylo());
        EXPECT_NE(entries, nullptr);
        std::vector<WindowRef> windows;
        for (KyIndex i = 0; i < KyArrayGetCount(entries); ++i) {
            const auto entry = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(entries, i));
            EXPECT_EQ(numberOf(entry, "tag"), SInt32('wind'));
            EXPECT_EQ(numberOf(entry, "system-icon"), SInt32('gwin'));
            // The mark is looked up as an optional value, since an entry without it is the usual
            // case. A marked entry's command holds the number of the native window, which leads
            // back to the window reference.
            if (const auto mark = numberOf(entry, "mark")) {
                EXPECT_EQ(*mark, 2);
                windows.push_back(
                    GetWindowRefFromNativeWindow(static_cast<UInt32>(numberOf(entry, "command").value_or(0))));
            }
        }
        return windows;
    };
    const WindowRef back = Shown(KYSTR("A"));
    const WindowRef front = Shown(KYSTR("B"));
    // Two windows are listed and one mark is expected, so the vector's length matters as much as
    // what it holds.
    EXPECT_EQ(marked(), std::vector<WindowRef> { front });
    HideWindow(front);
    EXPECT_EQ(marked(), std::vector<WindowRef> { back }) << "the front one of those still shown";
    HideWindow(back);
    EXPECT_EQ(marked(), std::vector<WindowRef> {});
}

TEST_F(WindowObjectTest, AWindowListWithoutItsEndGetsOneHiddenAfterTheSeparator)
{
    constexpr MenuID kOwnMenuID = 301;
    Ref<MenuRef> own;
    ASSERT_EQ(CreateNewMenu(kOwnMenuID, 0, own.Out()), noErr);
    // The menu gets the separator and not the item that ends the list, as an application might
    // well leave it.
    AppendItemsWithCommands(own, { kPxCommandWindowListSeparator });
    InsertMenu(own, 0);
    const WindowRef window = Shown();
    // The window is placed between the separator and an added third item, which gives no window.
    // That item is the missing end, and it is hidden so that the user does not see it.
    EXPECT_EQ(ListedWindows(own), (std::vector<WindowRef> { nullptr, window, nullptr }));
    MenuCommand command = 0;
    GetMenuItemCommandID(own, 3, &command);
    EXPECT_EQ(command, kPxCommandWindowListTerminator);
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(own, 3, &attributes);
    EXPECT_NE(attributes & kMenuItemAttrHidden, 0u);
    GetMenuItemAttributes(own, 1, &attributes);
    EXPECT_EQ(attributes & kMenuItemAttrHidden, 0u) << "the separator shows above the windows";

    HideWindow(window);
    // The added end stays for the next time, so two items remain once the window is gone.
    EXPECT_EQ(ListedWindows(own), (std::vector<WindowRef> { nullptr, nullptr }));
    GetMenuItemAttributes(own, 1, &attributes);
    EXPECT_NE(attributes & kMenuItemAttrHidden, 0u) << "with no windows below it the separator hides";
    DeleteMenu(kOwnMenuID);
}

TEST_F(WindowObjectTest, DesktopPatternThatCannotBeReadIsNotStored)
{
    Owned<Handle, DisposeHandle> pattern;
    Str255 name {};
    ASSERT_EQ(GetDesktopPattern(pattern.Out(), name), noErr);
    const UInt8 newName[] = "\001N";
    // A good pattern is stored first under a name of its own, so that there is a known state to
    // find again.
    EXPECT_EQ(SetDesktopPattern(pattern, newName), noErr);
    const Size size = GetHandleSize(pattern);

    // Cut to three bytes, the pattern cannot be read. The refusal has to come before anything is
    // stored: size and name below are those of the last good one.
    SetHandleSize(pattern, 3);
    EXPECT_NE(SetDesktopPattern(pattern, name), noErr);
    ASSERT_EQ(GetDesktopPattern(pattern.Out(), name), noErr);
    EXPECT_EQ(GetHandleSize(pattern), size);
    EXPECT_EQ(name[1], 'N');
}

TEST_F(WindowObjectTest, DesktopPatternAskedForAloneIsReadEvenWithoutItsStoredName)
{
    const std::vector<UInt8> stored = StorePatternThatLosesItsName();
    // An empty result means that the preparation failed, and there is nothing to compare with
    // then.
    ASSERT_FALSE(stored.empty());
    Owned<Handle, DisposeHandle> pattern;
    // No name is asked for, so its absence from the preferences must not matter to the answer.
    ASSERT_EQ(GetDesktopPattern(pattern.Out(), nullptr), noErr);
    EXPECT_EQ(std::vector<UInt8>(*pattern, *pattern + GetHandleSize(pattern)), stored);
}

TEST_F(WindowObjectTest, AskingForTheNameOfAStoredPatternThatHasLostItKeepsThePattern)
{
    const std::vector<UInt8> stored = StorePatternThatLosesItsName();
    ASSERT_FALSE(stored.empty());
    Owned<Handle, DisposeHandle> pattern;
    Str255 name {};
    // A length of 9 stands there beforehand, so the zero below has to be written by the call.
    name[0] = 9;
    // The name alone is asked for, and it is missing. Falling back on the default pattern for that
    // would lose the user's pattern; the second call shows that it is still there, byte for byte.
    ASSERT_EQ(GetDesktopPattern(nullptr, name), noErr);
    EXPECT_EQ(name[0], 0) << "the stored pattern has no name";
    ASSERT_EQ(GetDesktopPattern(pattern.Out(), name), noErr);
    EXPECT_EQ(std::vector<UInt8>(*pattern, *pattern + GetHandleSize(pattern)), stored);
    EXPECT_EQ(name[0], 0);
}

TEST_F(WindowObjectTest, TheDesktopLeavesOutTheShownMenuBarWhenTheScreenChanges)
{
    Shown();
    fDesk.Run();
    // A point halfway down the menu bar and ten pixels from its right end. It moves with the width
    // of the screen, so a menu bar region left at the old width would be found out.
    const auto barEnd = [](int inWidth) {
        return Point { static_cast<SInt16>(GetMBarHeight() / 2), SInt16(inWidth - 10) };
    };
    const int width = int(DwDisplayBounds(DwMainDisplayID()).size.width);
    const int height = int(DwDisplayBounds(DwMainDisplayID()).size.height);
    ASSERT_FALSE(PtInRgn(barEnd(width), GetGrayRgn()));
    // A smaller screen and then the first size again, which also leaves the screen as later tests
    // expect it.
    for (const auto& [newWidth, newHeight] : { std::pair { 800, 600 }, std::pair { width, height } }) {
        fDesk.ResizeScreen(newWidth, newHeight).Run();
        Rect desktop {};
        GetRegionBounds(GetGrayRgn(), &desktop);
        EXPECT_EQ(desktop.right, newWidth);
        EXPECT_FALSE(PtInRgn(barEnd(newWidth), GetGrayRgn())) << newWidth;
    }
}

TEST_F(WindowObjectTest, ADisposedPaletteLeavesItsWindowsAndTheDefaultOneOutlivesThem)
{
    // Both palettes are marked to go with their window. For the default one that would be wrong,
    // as it serves all the windows that have none of their own.
    const auto goesWithWindow = [] {
        const PaletteHandle palette = NewPalette(2, nullptr, pmCourteous, 0);
        (*palette)->pmDataFields[kPaletteFlagsField] |= kPaletteDisposeWithWindowFlag;
        return palette;
    };
    const PaletteHandle shared = goesWithWindow();
    SetPalette(kDefaultPaletteWindow, shared, false);
    const WindowRef window = Make();
    const PaletteHandle own = goesWithWindow();
    SetPalette(window, own, false);
    ASSERT_EQ(WhatPal(window), own);

    DisposePalette(own);
    // The disposed palette has been taken off the window, which now uses the default. Without that
    // it would hold on to a palette that no longer exists.
    EXPECT_EQ(WhatPal(window), shared);
    // The window goes while it uses the shared palette. The mark on it must not take effect here,
    // for the window never had the palette as its own.
    DisposeWindow(window);
    EXPECT_EQ(LMGetLayerPalette(), shared);
    // The default is global, so it is taken away again before other tests make windows.
    SetPalette(kDefaultPaletteWindow, nullptr, false);
}

TEST_F(WindowObjectTest, AChangedPaletteRedrawsTheWindowsInFrontOfTheFirstHiddenOne)
{
    const WindowRef back = Shown();
    const WindowRef hidden = Make();
    const WindowRef front = Shown();
    // The redrawing stops at the first hidden window counting from the front. There must be none
    // before the window under test, or it would not be reached for a reason that has nothing to do
    // with this test.
    for (WindowRef inFront = GetWindowList(); inFront != front; inFront = GetNextWindow(inFront))
        ASSERT_TRUE(inFront != nullptr && IsWindowVisible(inFront));
    ASSERT_EQ(GetNextWindow(front), hidden);
    ASSERT_EQ(GetNextWindow(hidden), back);
    // Larger than any window, so that validating it leaves no update waiting from the showing.
    constexpr Rect kEverything { -32767, -32767, 32767, 32767 };
    for (const WindowRef window : { front, hidden, back })
        ValidWindowRect(window, &kEverything);

    const PaletteHandle palette = NewPalette(1, nullptr, pmCourteous, 0);
    NSetPalette(front, palette, static_cast<SInt16>(pmAllUpdates));
    EXPECT_TRUE(IsWindowUpdatePending(front));
    EXPECT_FALSE(IsWindowUpdatePending(back)) << "it lies behind a hidden window";

    ValidWindowRect(front, &kEverything);
    // Setting the palette that is already there is no change, so the freshly validated window must
    // stay valid.
    NSetPalette(front, palette, static_cast<SInt16>(pmAllUpdates));
    EXPECT_FALSE(IsWindowUpdatePending(front)) << "the palette is the one the window has";
    // Taken off the window before it is disposed of.
    SetPalette(front, nullptr, false);
    DisposePalette(palette);
}

TEST_F(WindowObjectTest, ArchiveOfACompatibilityRootKeepsItsControlsOneLevelDown)
{
    const WindowRef window = Make();
    ControlRef root = nullptr, button = nullptr;
    // A root control is made on a window that does not composite, and the button made next is put
    // into it.
    ASSERT_EQ(CreateRootControl(window, &root), noErr);
    const Rect place { 10, 10, 30, 90 };
    ASSERT_EQ(CreatePushButtonControl(window, &place, KYSTR("Go"), &button), noErr);
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);

    const Ref<KyTypeRef> decoded = ArchiveRoundTrip(window, KYSTR("window"));
    ASSERT_NE(decoded.Get(), nullptr);
    const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
    ControlRef copiedRoot = nullptr, first = nullptr;
    ASSERT_EQ(GetRootControl(copy, &copiedRoot), noErr);
    UInt16 count = 0;
    CountSubControls(copiedRoot, &count);
    // The button has to be found as the one control directly inside the copied root. The kind is
    // checked as well, since the count alone would accept any control in its place.
    ASSERT_EQ(count, 1);
    GetIndexedSubControl(copiedRoot, 1, &first);
    ControlKind kind {};
    GetControlKind(first, &kind);
    EXPECT_EQ(kind.kind, OSType { kControlKindPushButton });
}

TEST_F(WindowObjectTest, ArchiveWithAnUnknownClassOrBoundsThatAreNotTextIsRefusedAndAWrongTitleOrIdealIgnored)
{
    struct Damage {
        const char* key;
        SInt32 number;
        OSStatus status;
    };
    // A class or bounds that make no sense stop the window, because it cannot be made without
    // them. A wrong ideal size or title has a substitute, and the window comes back.
    for (const Damage& damage : { Damage { "PxClass", 99, errUnrecognizedWindowClass },
             Damage { "PxClass", 0, errUnrecognizedWindowClass }, Damage { "PxBounds", 5, paramErr },
             Damage { "PxIdealBounds", 5, noErr }, Damage { "PxTitle", 7, noErr } }) {
        SCOPED_TRACE(damage.key);
        const WindowRef window = Make();
        SetWindowTitleWithKyString(window, KYSTR("Kept"));
        PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);
        Ref<PxArchiveRef> archive;
        Ref<KyDataRef> data;
        ASSERT_EQ(PxArchiveCreateForEncoding(archive.Out()), noErr);
        const EventTypeSpec encode { kEventClassPxObject, kEventPxObjectEncode };
        // The window first writes itself through the next handler, and the wrong number is then
        // stored under the same key. In the other order the window would put the right value back.
        const auto spoil = [](EventHandlerCallRef inCall, EventRef inEvent, void* inContext) -> OSStatus {
            const auto& [spoilt, into] = *static_cast<const std::pair<Damage, PxArchiveRef>*>(inContext);
            CallNextEventHandler(inCall, inEvent);
            const auto name = Adopted(KyStringCreateWithCString(nullptr, spoilt.key, kKyStringEncodingUTF8));
            return PxArchiveEncodeNumber(into, name, kKyNumberSInt32Type, &spoilt.number);
        };
        // The handler gets a pointer to this pair, which must outlive the encoding. The archive in
        // it is the one used for encoding; the same variable receives the decoding archive later
        // on.
        const std::pair<Damage, PxArchiveRef> context { damage, archive.Get() };
        EventHandlerRef handler = nullptr;
        InstallEventHandler(GetWindowEventTarget(window), spoil, 1, &encode,
            const_cast<void*>(static_cast<const void*>(&context)), &handler);
        ASSERT_EQ(PxArchiveEncodeKyType(archive, KYSTR("window"), window), noErr);
        RemoveEventHandler(handler);
        ASSERT_EQ(PxArchiveCopyEncodedData(archive, data.Out()), noErr);
        ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, archive.Out()), noErr);

        // The front of the window list is remembered, to see that a refused window does not stay
        // behind half made.
        const WindowRef before = GetWindowList();
        Ref<KyTypeRef> decoded;
        EXPECT_EQ(PxArchiveCopyDecodedKyType(archive, KYSTR("window"), decoded.Out()), damage.status);
        if (damage.status != noErr) {
            EXPECT_EQ(GetWindowList(), before);
            continue;
        }
        const auto copy = static_cast<WindowRef>(const_cast<void*>(decoded.Get()));
        if (std::string_view(damage.key) == "PxTitle") {
            // A title that is not text is replaced by a fixed one. It is neither the original
            // title nor an empty one.
            EXPECT_TRUE(HasTitle(copy, KYSTR("Archived Window")));
        }
        if (std::string_view(damage.key) == "PxIdealBounds") {
            Rect ideal {}, bounds {};
            GetWindowIdealUserState(copy, &ideal);
            GetWindowBounds(copy, kWindowContentRgn, &bounds);
            EXPECT_TRUE(EqualRect(&ideal, &bounds)) << "an ideal state that is not text is the bounds";
        }
    }
}

// A frame that cannot be read back stops the window that holds it, and the report names the key and the statuses
// that reading accepts.
TEST_F(WindowObjectTest, AFrameThatCannotBeReadIsReportedUnderItsKey)
{
    struct Extra {
        const char* key;
        KyTypeRef value;
        PxArchiveRef archive;
    };
    // As in the test before, the window writes itself first and the extra value follows under its
    // key.
    const auto addExtra = [](EventHandlerCallRef inCall, EventRef inEvent, void* inContext) -> OSStatus {
        const Extra& extra = *static_cast<const Extra*>(inContext);
        CallNextEventHandler(inCall, inEvent);
        const auto name = Adopted(KyStringCreateWithCString(nullptr, extra.key, kKyStringEncodingUTF8));
        return PxArchiveEncodeKyType(extra.archive, name, extra.value);
    };
    const EventTypeSpec encode { kEventClassPxObject, kEventPxObjectEncode };
    const WindowRef inner = Make();
    const WindowRef outer = Make();
    for (const WindowRef window : { inner, outer })
        PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);
    Ref<PxArchiveRef> archive;
    ASSERT_EQ(PxArchiveCreateForEncoding(archive.Out()), noErr);
    // The inner window's bounds are not text, which it refuses; the outer one holds it as its frame.
    const Ref<KyNumberRef> five = MakeNumber(SInt32 { 5 });
    // The two windows get different extras through the same handler: a number in place of the
    // inner one's bounds, and the inner window as the outer one's frame.
    const Extra spoilt { "PxBounds", five.Get(), archive.Get() };
    const Extra frame { "PxCustomFrame", inner, archive.Get() };
    EventHandlerRef handlers[2] = {};
    InstallEventHandler(GetWindowEventTarget(inner), addExtra, 1, &encode, const_cast<Extra*>(&spoilt), &handlers[0]);
    InstallEventHandler(GetWindowEventTarget(outer), addExtra, 1, &encode, const_cast<Extra*>(&frame), &handlers[1]);
    ASSERT_EQ(PxArchiveEncodeKyType(archive, KYSTR("window"), outer), noErr);
    for (const EventHandlerRef handler : handlers)
        RemoveEventHandler(handler);
    Ref<KyDataRef> data;
    ASSERT_EQ(PxArchiveCopyEncodedData(archive, data.Out()), noErr);
    ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, archive.Out()), noErr);

    const ReportLog log;
    Ref<KyTypeRef> decoded;
    // The status is the inner window's own, passed on by the outer one.
    EXPECT_EQ(PxArchiveCopyDecodedKyType(archive, KYSTR("window"), decoded.Out()), paramErr);
    const auto& reports = log.Reports();
    const auto report = std::ranges::find(reports, "WindowData_CantDecodeWindowFrame", &ReportLog::Report::label);
    ASSERT_NE(report, reports.end());
    // The text quotes the condition that failed: a frame may be read without error or be missing,
    // and any other status stops the window.
    EXPECT_EQ(report->text, "Plexa: err == noErr || err == pxArchiveKeyNotAvailableErr");
}

TEST_F(WindowObjectTest, InvalidationsShareOneUpdateEventUntilAllIsValid)
{
    const WindowRef window = Shown();
    const Rect all { 0, 0, 300, 400 }, left { 0, 0, 10, 10 }, right { 0, 20, 10, 30 };
    // The showing has made the content invalid. It is declared valid first, so that the two small
    // areas are all that is waiting.
    ValidWindowRect(window, &all);
    const UInt32 before = GetNumEventsInQueue(GetMainEventQueue());
    InvalWindowRect(window, &left);
    InvalWindowRect(window, &right);
    // Two invalidations add one event to the queue, because the second finds one already waiting
    // for the window.
    EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), before + 1);
    ValidWindowRect(window, &left);
    // One area is still invalid, so the event stays; once the second is valid too, the event has
    // nothing left to announce and is withdrawn.
    EXPECT_TRUE(IsQueued(kEventClassWindow, kEventWindowUpdate));
    ValidWindowRect(window, &right);
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowUpdate));
}

TEST_F(WindowObjectTest, AWindowWithAPictureDrawsItInsteadOfGettingUpdates)
{
    const WindowRef window = Shown();
    const Rect all { 0, 0, 300, 400 }, corner { 0, 0, 10, 10 };
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    constexpr UInt32 kRedPixel = 0xFFFF0000;
    fDesk.Run();
    // The picture records what is drawn into the current port, so the window's port has to be
    // current. The painting goes into the picture and not onto the screen, or the second pixel
    // below would be red already.
    SetPortWindowPort(window);
    const Owned<PicHandle, KillPicture> picture(OpenPicture(&all));
    RGBForeColor(&kRed);
    PaintRect(&all);
    ClosePicture();
    SetWindowPic(window, picture);
    EXPECT_EQ(GetWindowPic(window), picture.Get());

    ValidWindowRect(window, &all);
    // Just the corner of 10 by 10 becomes invalid. The picture covers the whole content, so what
    // is drawn of it shows whether the invalid area limits the drawing.
    InvalWindowRect(window, &corner);
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowUpdate));
    EventRecord record {};
    // The classic way of asking for updates has to behave the same: the picture takes care of the
    // window, and there is no update to hand out.
    EXPECT_FALSE(CheckUpdate(&record));
    fDesk.Run();
    // Five pixels into the content is inside the corner, and fifty pixels is outside it.
    EXPECT_EQ(Desk::Pixel(Point { SInt16(kBounds.top + 5), SInt16(kBounds.left + 5) }), kRedPixel);
    EXPECT_NE(Desk::Pixel(Point { SInt16(kBounds.top + 50), SInt16(kBounds.left + 50) }), kRedPixel)
        << "only what needed drawing is drawn";
    // The window lets go of the picture here, since the picture's owner kills it at the end of
    // this test and the window lives a little longer.
    SetWindowPic(window, nullptr);
}

TEST_F(WindowObjectTest, WindowMenuListsWindowsAfterTheApplicationsOwnItems)
{
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateStandardWindowMenu(0, menu.Out()), noErr);
    // The application's own item stands between the separator and the end of the list. It keeps
    // its place, and the windows follow it from the third item on.
    AppendItemsWithCommands(menu, { kPxCommandWindowListSeparator, 'mine', kPxCommandWindowListTerminator });
    const auto listed = [&] { return ListedWindows(menu); };

    const WindowRef first = Shown();
    const WindowRef second = Shown();
    EXPECT_EQ(listed(), (std::vector<WindowRef> { nullptr, nullptr, first, second, nullptr }));
    // Hidden and shown again, a window moves to the end, so the order in the menu is that of
    // appearance.
    HideWindow(first);
    ShowWindow(first);
    EXPECT_EQ(listed(), (std::vector<WindowRef> { nullptr, nullptr, second, first, nullptr }));

    SetWindowAlternateTitle(second, KYSTR("Chapter Two"));
    // The menu is populated again for its effect; the list itself is not needed, just the new text
    // of the third item.
    listed();
    KyStringRef text = nullptr;
    CopyMenuItemTextAsKyString(menu, 3, &text);
    EXPECT_TRUE(KyEqual(text, KYSTR("Chapter Two")));
    KyRelease(text);

    // The other window is brought forward first, so that the choice of the third item has
    // something to change.
    SelectWindow(first);
    PxCommand choice { kPxCommandFromMenu, kPxCommandSelectWindow, {} };
    choice.menu = { menu, 3 };
    EXPECT_EQ(ProcessPxCommand(&choice), noErr);
    EXPECT_EQ(ActiveNonFloatingWindow(), second);

    // A window hidden with its application keeps its entry, which goes when the attribute is cleared meanwhile.
    const ProcessSerialNumber self { 0, kCurrentProcess };
    TPSPostHideReq(&self);
    fDesk.Run();
    ASSERT_FALSE(IsWindowVisible(first));
    // The attribute is cleared while the window is hidden along with the application. The entry
    // must not return with the window, nor stay because it was kept over the hiding.
    EXPECT_EQ(ChangeWindowAttributes(first, 0, kWindowInWindowMenuAttribute), noErr);
    TPSPostShowReq(&self);
    SetFrontProcess(&self);
    fDesk.Run();
    ASSERT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(listed(), (std::vector<WindowRef> { nullptr, nullptr, second, nullptr }));
}

TEST_F(WindowObjectTest, AUtilityWindowAndAMenuWindowShowWhileTheirApplicationIsHidden)
{
    const ProcessSerialNumber self { 0, kCurrentProcess };
    TPSPostHideReq(&self);
    fDesk.Run();
    // The last column is the full set of reasons that hold a window back; none means that it shows
    // at once. The same class appears with and without the utility attribute, so the attribute is
    // seen to lift the reason of the hidden application and leave that of the suspension.
    const struct {
        WindowClass windowClass;
        WindowAttributes attributes;
        WindowLatentVisibility reasons;
    } cases[] = {
        { kDocumentWindowClass, kWindowNoAttributes, kWindowLatentVisibleAppHidden },
        { kUtilityWindowClass, kWindowUtilityAttribute, 0 },
        // A floating window goes with its suspended application all the same.
        { kFloatingWindowClass, kWindowNoAttributes, kWindowLatentVisibleSuspend | kWindowLatentVisibleAppHidden },
        { kFloatingWindowClass, kWindowUtilityAttribute, kWindowLatentVisibleSuspend },
        { kMenuWindowClass, kWindowNoAttributes, 0 },
    };
    // The windows are made after the application was hidden, so what decides is the showing and
    // not the hiding.
    for (const auto& c : cases) {
        const WindowRef window = Make(c.windowClass, c.attributes);
        ShowWindow(window);
        WindowLatentVisibility reasons = 0;
        EXPECT_EQ(IsWindowLatentVisible(window, &reasons), c.reasons == 0) << int(c.windowClass);
        EXPECT_EQ(reasons, c.reasons) << int(c.windowClass);
    }
    TPSPostShowReq(&self);
    // Showing the application does not bring it to the front again, so that is asked for
    // separately; the later tests expect both.
    SetFrontProcess(&self);
    fDesk.Run();
}

TEST_F(WindowObjectTest, AWindowMenuPopulatedForAKeyOrCommandSearchKeepsItsListOfWindows)
{
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateStandardWindowMenu(0, menu.Out()), noErr);
    const WindowRef window = Shown();
    // Sends the populate event with a context that says what the menu is wanted for, and counts
    // the items that select a window.
    const auto populate = [&](UInt32 inContext) {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassMenu, kEventMenuPopulate, 0, 0, &event);
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof(inContext), &inContext);
        SendEventToEventTarget(event, GetMenuEventTarget(menu));
        ReleaseEvent(event);
        return CountMenuItemsWithCommandID(menu, kPxCommandSelectWindow);
    };
    // A search for a key needs the fixed items and their shortcuts but no windows, and leaving
    // these out saves the work at each key press. The same holds for a search by command.
    EXPECT_EQ(populate(kMenuContextKeyMatching | kMenuContextMenuBar), 0u);
    EXPECT_GT(CountMenuItems(menu), 0) << "the fixed items are made all the same";
    EXPECT_EQ(populate(kMenuContextCommandIDSearch), 0u);
    // The menu is about to be seen, so now the window is listed. That it is the right one is
    // checked by going through the items, as its position depends on the fixed ones.
    EXPECT_EQ(populate(kMenuContextMenuBarTracking), 1u);
    bool listed = false;
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item)
        listed |= GetWindowFromWindowMenu(menu, item) == window;
    EXPECT_TRUE(listed);
}

TEST_F(WindowObjectTest, AWindowMenuOfTheBarListsWindowsWhileAHeldStandardOneHasLostItsSeparator)
{
    const ReportLog log;
    Ref<MenuRef> standard;
    ASSERT_EQ(CreateStandardWindowMenu(0, standard.Out()), noErr);
    MenuItemIndex separator = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(standard, kPxCommandWindowListSeparator, 1, nullptr, &separator), noErr);
    // The program still holds the standard menu, but has taken out the item that marks where the
    // windows go.
    DeleteMenuItem(standard, separator);

    constexpr MenuID kOwnMenuID = 300;
    Ref<MenuRef> own;
    ASSERT_EQ(CreateNewMenu(kOwnMenuID, 0, own.Out()), noErr);
    AppendItemsWithCommands(own, { kPxCommandWindowListSeparator, kPxCommandWindowListTerminator });
    // The menu of the bar has both markers. It has to be used although the damaged standard menu
    // is still alive.
    InsertMenu(own, 0);
    const WindowRef first = Shown();
    EXPECT_EQ(ListedWindows(own), (std::vector<WindowRef> { nullptr, first, nullptr }));
    // A second window is added after the first listing, so the menu must go on being kept up to
    // date and not just be filled once.
    const WindowRef second = Shown();
    EXPECT_EQ(ListedWindows(own), (std::vector<WindowRef> { nullptr, first, second, nullptr }));
    DeleteMenu(kOwnMenuID);
    // No report at all is expected, so the missing separator of the other menu must be passed over
    // in silence.
    log.ExpectOnly({});
}

TEST_F(WindowObjectTest, ANewStandardWindowMenuListsTheWindowsThatAnotherListedBeforeIt)
{
    const ReportLog log;
    Ref<MenuRef> first, left;
    ASSERT_EQ(CreateStandardWindowMenu(0, first.Out()), noErr);
    ASSERT_EQ(CreateStandardWindowMenu(0, left.Out()), noErr);
    // The later of the two menus goes first, although it was the one being kept up to date.
    left.Reset();
    // The menu held only as the live one goes, and no menu of the bar takes its place.
    const WindowRef window = Shown();
    // The window is counted and not merely looked for: an entry that was listed twice would be as
    // wrong as one that is missing.
    EXPECT_EQ(std::ranges::count(ListedWindows(first), window), 1);

    Ref<MenuRef> latest;
    ASSERT_EQ(CreateStandardWindowMenu(0, latest.Out()), noErr);
    EXPECT_EQ(std::ranges::count(ListedWindows(latest), window), 1);
    constexpr const char* kListOfAnotherMenu[] { "Plexa: !sLiveMenuValid" };
    log.ExpectOnly(kListOfAnotherMenu);
    // Together with the line above, this allows the one known report and no repetition of it.
    EXPECT_EQ(log.Reports().size(), 1u);
}

TEST_F(WindowObjectTest, TheMasterListOfWindowsIsKeptUntilAWindowEntersLeavesOrIsRetitled)
{
    // Returns the menu along with its windows, so that a test can tell a list that was kept from
    // one that was rebuilt. Each of its items has to be one that selects a window, with no
    // separators or fixed items among them.
    const auto masterWindows = [] {
        MenuRef master = nullptr;
        EXPECT_EQ(GetWindowMenuMasterList(&master), noErr);
        std::vector<WindowRef> windows;
        for (MenuItemIndex item = 1; item <= CountMenuItems(master); ++item) {
            MenuCommand command = 0;
            GetMenuItemCommandID(master, item, &command);
            EXPECT_EQ(command, kPxCommandSelectWindow);
            windows.push_back(GetWindowFromWindowMenu(master, item));
        }
        return std::pair { master, windows };
    };
    const WindowRef first = Shown();
    const WindowRef second = Shown();
    const auto [master, listed] = masterWindows();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(listed, (std::vector<WindowRef> { first, second }));

    // Nothing changed: the same list, as it was left.
    SetMenuItemTextWithKyString(master, 1, KYSTR("Kept"));
    EXPECT_EQ(masterWindows().first, master);
    // Reads the item at the time of the call, as the texts change when the list is rebuilt.
    const auto itemText = [&](MenuItemIndex inItem) {
        KyStringRef text = nullptr;
        CopyMenuItemTextAsKyString(master, inItem, &text);
        return Adopted(text);
    };
    EXPECT_TRUE(KyEqual(itemText(1), KYSTR("Kept")));

    // The first item was overwritten with a text of the test's own. A new title for the second
    // window makes the list out of date, and rebuilding it removes the foreign text.
    SetWindowAlternateTitle(second, KYSTR("Chapter Two"));
    EXPECT_EQ(masterWindows().second, (std::vector<WindowRef> { first, second }));
    EXPECT_FALSE(KyEqual(itemText(1), KYSTR("Kept")));
    EXPECT_TRUE(KyEqual(itemText(2), KYSTR("Chapter Two")));
    // Leaving the list and entering it again are changes too, and the window that comes back is
    // placed last.
    HideWindow(first);
    EXPECT_EQ(masterWindows().second, (std::vector<WindowRef> { second }));
    ShowWindow(first);
    EXPECT_EQ(masterWindows().second, (std::vector<WindowRef> { second, first }));
}

// The launcher-bar tile's menu lists the windows of the Window menu in its order, and marks the front one of the
// visible document windows.
TEST_F(WindowObjectTest, TheTilesWindowListNamesTheListedWindowsAndMarksTheFrontDocumentWindow)
{
    // The comparison is generated from the members, so a whole list can be compared in one step,
    // including its order and its length.
    struct Entry {
        std::string name;
        SInt32 command;
        bool marked;
        bool operator==(const Entry&) const = default;
    };
    const auto entries = [] {
        std::vector<Entry> listed;
        const auto list = Adopted(CreateWindowMenuForQuaylo());
        for (const KyTypeRef value : ValuesOfArray(list)) {
            const auto entry = KyCast<KyDictionaryRef>(value);
            const auto number = [&](KyStringRef inKey) {
                return NumberValue<SInt32>(DictionaryValue<KyNumberRef>(entry, inKey));
            };
            EXPECT_EQ(number(KYSTR("tag")), SInt32 { 'wind' });
            EXPECT_EQ(number(KYSTR("system-icon")), SInt32 { 'gwin' });
            const auto mark = number(KYSTR("mark"));
            // A mark is either absent or has this one value; anything else would be taken for a
            // mark by the entry below.
            EXPECT_TRUE(!mark || *mark == 2);
            listed.push_back({ ToStdString(DictionaryValue<KyStringRef>(entry, KYSTR("name"))),
                number(KYSTR("command")).value_or(0), mark.has_value() });
        }
        return listed;
    };
    // The command of an entry is the number of the window at the server, which is how a choice in
    // the tile's menu finds its window.
    const auto numberOf = [](WindowRef inWindow) {
        return static_cast<SInt32>(GetWindowDataQuietly(inWindow)->GetPlatformWindow());
    };

    const WindowRef first = Shown(KYSTR("First"));
    const WindowRef second = Shown(KYSTR("Second"));
    const Entry firstEntry { "First", numberOf(first), false }, secondEntry { "Second", numberOf(second), false };
    // Takes the entry by value, so the unmarked original can be used again in the next comparison.
    const auto marked = [](Entry inEntry) {
        inEntry.marked = true;
        return inEntry;
    };
    EXPECT_EQ(entries(), (std::vector<Entry> { firstEntry, marked(secondEntry) }));
    // The order of the entries does not follow the selection; the mark alone moves to the other
    // window.
    SelectWindow(first);
    EXPECT_EQ(entries(), (std::vector<Entry> { marked(firstEntry), secondEntry }));

    // Windows hidden with their application still count as shown, and stay listed and marked.
    const ProcessSerialNumber self { 0, kCurrentProcess };
    TPSPostHideReq(&self);
    fDesk.Run();
    ASSERT_FALSE(IsWindowVisible(first));
    EXPECT_EQ(entries(), (std::vector<Entry> { marked(firstEntry), secondEntry }));
    TPSPostShowReq(&self);
    SetFrontProcess(&self);
    fDesk.Run();

    // Hidden one by one, the windows are really gone from the list, unlike those hidden with their
    // application above.
    HideWindow(first);
    HideWindow(second);
    EXPECT_EQ(entries(), std::vector<Entry> {});
}

TEST_F(WindowObjectTest, MinimisedWindowCanBeHiddenWhileTheApplicationIs)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowCollapseBoxAttribute);
    ShowWindow(window);
    ASSERT_EQ(CollapseWindow(window, true), noErr);
    const ProcessSerialNumber self { 0, kCurrentProcess };
    TPSPostHideReq(&self);
    fDesk.Run();
    // A minimised window counts as visible even now: hiding the application has not put it among
    // the windows that wait to come back.
    ASSERT_TRUE(IsWindowVisible(window));

    // The window has to lose both states. If it stayed minimised it would be neither visible nor
    // fully away.
    HideWindow(window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowCollapsed(window));
    // Hiding the application also sent it back; it ends as it began, shown and in front.
    TPSPostShowReq(&self);
    SetFrontProcess(&self);
    fDesk.Run();
}

TEST_F(WindowObjectTest, WindowsThatStepAsideComeBackUnlessHiddenMeanwhile)
{
    const ProcessSerialNumber self { 0, kCurrentProcess };
    const Point middle { (kBounds.top + kBounds.bottom) / 2, (kBounds.left + kBounds.right) / 2 };
    fDesk.Run();
    // The colour at the middle of the windows' place, taken before any of them is there. It serves
    // below to tell whether a window covers that point.
    const UInt32 desktop = Desk::Pixel(middle);
    const struct {
        const char* name;
        WindowClass windowClass;
        WindowAttributes attributes;
        WindowLatentVisibility reason;
        // Each row has its own way of leaving and of coming back, and the body below is the same
        // for all of them.
        std::function<void()> leave, back;
    } ways[] = {
        { "mode 3", kDocumentWindowClass, kWindowHideOnFullScreenAttribute, kWindowLatentVisibleFullScreen,
            [] { SetSystemUIMode(kUIModeAllHidden, 0); }, [] { SetSystemUIMode(kUIModeNormal, 0); } },
        { "mode 4", kDocumentWindowClass, kWindowHideOnFullScreenAttribute, kWindowLatentVisibleFullScreen,
            [] { SetSystemUIMode(kUIModeAllSuppressed, 0); }, [] { SetSystemUIMode(kUIModeNormal, 0); } },
        { "suspension", kFloatingWindowClass, kWindowNoAttributes, kWindowLatentVisibleSuspend,
            [this] { fDesk.SwitchAway().Run(); }, [this] { fDesk.SwitchBack().Run(); } },
        { "hidden application", kDocumentWindowClass, kWindowNoAttributes, kWindowLatentVisibleAppHidden,
            [&] { TPSPostHideReq(&self); },
            // Hiding also sent the application to the back; showing it does not bring it forward.
            [&] {
                TPSPostShowReq(&self);
                SetFrontProcess(&self);
            } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Three windows for three stories: one shown before and kept, one hidden by the program
        // while away, and one first shown while away.
        const WindowRef kept = Make(way.windowClass, way.attributes);
        const WindowRef withdrawn = Make(way.windowClass, way.attributes);
        const WindowRef late = Make(way.windowClass, way.attributes);
        ShowWindow(kept);
        ShowWindow(withdrawn);
        way.leave();
        fDesk.Run();
        WindowLatentVisibility reasons = 0;
        EXPECT_FALSE(IsWindowLatentVisible(kept, &reasons));
        EXPECT_EQ(reasons, way.reason);
        // The pixel is checked along with the answer, since the window must be gone from the
        // screen and not just counted as hidden.
        EXPECT_EQ(Desk::Pixel(middle), desktop);

        RecordVisibility(late);
        // Showing the late window in this state is just a wish. It sends no event yet and names
        // the same reason as the others.
        ShowWindow(late);
        HideWindow(withdrawn);
        EXPECT_TRUE(fKinds.empty());
        EXPECT_FALSE(IsWindowLatentVisible(late, &reasons));
        EXPECT_EQ(reasons, way.reason);
        fDesk.Run();
        EXPECT_EQ(Desk::Pixel(middle), desktop);

        way.back();
        fDesk.Run();
        EXPECT_TRUE(IsWindowVisible(kept));
        EXPECT_TRUE(IsWindowVisible(late));
        // The hiding was asked for by the program and holds after the return, although the window
        // was shown when the application stepped aside.
        EXPECT_FALSE(IsWindowVisible(withdrawn));
        EXPECT_NE(Desk::Pixel(middle), desktop);
        for (const WindowRef window : { kept, withdrawn, late })
            DisposeWindow(window);
        // The late window has now recorded its showing and its disposal, and the next row begins
        // by expecting an empty record.
        fKinds.clear();
    }
}

TEST_F(WindowObjectTest, ModeChangesReachViewWindowsWithACollapseBoxOnlyWhileOneIsShown)
{
    constexpr WindowAttributes kViewDocument = kWindowStandardDocumentAttributes | kWindowCompositingAttribute;
    const WindowRef shown = Make(kDocumentWindowClass, kViewDocument);
    const WindowRef neverShown = Make(kDocumentWindowClass, kViewDocument);
    // Counts how often the shown window hears that its ability to be minimised may have changed.
    int told = 0;
    On(shown, kEventWindowCollapsableChanged, [&] { ++told; });
    const auto changeMode = [&](SystemUIMode inMode) {
        SetSystemUIMode(inMode, 0);
        fDesk.Run();
    };
    // The application listens throughout, so that it hears every mode change whatever the windows do.
    const EventTypeSpec modeChanged { kEventClassApplication, kEventAppSystemUIModeChanged };
    EventHandlerRef listener = nullptr;
    // The listener does nothing with the event, but its presence keeps the mode changes coming to
    // the application. The quiet at the end is then due to the hidden window and not to a lack of
    // events.
    InstallEventHandler(
        GetApplicationEventTarget(),
        [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return eventNotHandledErr; }, 1, &modeChanged, nullptr,
        &listener);

    // A hiding that was never counted is reported and must not leave the count one short.
    {
        const ReportLog log;
        EventRef hidden = nullptr;
        // An event that says a window was hidden is made by hand for a window that was never
        // shown. The count of shown windows would drop below zero; after the report it has to be
        // as it was, or the window shown next would not be counted.
        ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowHidden, 0, kEventAttributeNone, &hidden), noErr);
        SetEventParameter(hidden, kEventParamDirectObject, typeWindowRef, sizeof(neverShown), &neverShown);
        SendEventToEventTarget(hidden, GetWindowEventTarget(neverShown));
        ReleaseEvent(hidden);
        EXPECT_TRUE(std::ranges::any_of(
            log.Reports(), [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: sCount >= 0"; }));
    }
    ShowWindow(shown);
    changeMode(kUIModeAllHidden);
    EXPECT_EQ(told, 1);

    // With the one shown window of this kind gone, the change back to the normal mode is passed on
    // to nobody, and the count stays at one.
    HideWindow(shown);
    changeMode(kUIModeNormal);
    EXPECT_EQ(told, 1);
    RemoveEventHandler(listener);
}

// The mode of the front process is kept only while the application hears of each change: here only a shown view
// window with a collapse box listens.
TEST_F(WindowObjectTest, AWindowMinimisesInTheModeOfNowOnceTheLastModeListenerHasGone)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowCollapseBoxAttribute);
    const WindowRef listening =
        Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowCompositingAttribute);
    // Showing this window starts the listening, which also makes it possible to keep the mode
    // instead of asking for it each time.
    ShowWindow(listening);
    SetSystemUIMode(kUIModeContentHidden, 0);
    fDesk.Run();
    EXPECT_EQ(CollapseWindow(window, true), kMessageNotSupportedErr) << "no minimising while content is hidden";

    // Hiding it ends the listening. The mode changes right afterwards, unheard, so a kept value
    // would still say that content is hidden and minimising would be refused wrongly.
    HideWindow(listening);
    SetSystemUIMode(kUIModeNormal, 0);
    fDesk.Run();
    EXPECT_EQ(CollapseWindow(window, true), noErr);
    EXPECT_TRUE(IsWindowCollapsed(window));
}

TEST_F(WindowObjectTest, ANewHotKeyForCyclingReachesTheLatestWindowMenu)
{
    // The present key is read first, as the setting belongs to the system and is put back at the
    // end.
    UInt16 character = 0, keyCode = 0;
    DwSEventFlags modifiers = 0;
    DwSGetSymbolicHotKeyValue(kDwSHotKeyRotateWindows, &character, &keyCode, &modifiers);
    // Finds the item by its command, as its place depends on what else the menu has, and asks for
    // the virtual key instead of the character.
    const auto keyOf = [](MenuRef inMenu) {
        MenuItemIndex item = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(inMenu, kPxCommandRotateWindowsForward, 1, nullptr, &item), noErr);
        UInt16 key = 0;
        GetMenuItemCommandKey(inMenu, item, true, &key);
        return key;
    };
    {
        // The first menu lives in this block alone. It is gone when the key changes, so the news
        // has to reach the menu made after it.
        Ref<MenuRef> first;
        ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, first.Out()), noErr);
        EXPECT_EQ(keyOf(first), keyCode);
    }
    Ref<MenuRef> second;
    ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, second.Out()), noErr);
    constexpr UInt16 kOtherKey = kVirtualKeyEscape;
    DwSSetSymbolicHotKeyValue(kDwSHotKeyRotateWindows, 0x1B, kOtherKey, modifiers);
    // The change is announced through the event loop, so the item has its new key after the loop
    // has run.
    fDesk.Run();
    EXPECT_EQ(keyOf(second), kOtherKey);
    DwSSetSymbolicHotKeyValue(kDwSHotKeyRotateWindows, character, keyCode, modifiers);
}

TEST_F(WindowObjectTest, TheRotateItemsTakeTheNextWindowKeyAndLoseItWhileItIsOff)
{
    Ref<MenuRef> menu;
    // The bit next to the only option used here is not known, and the call refuses it without
    // making a menu.
    EXPECT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate << 1, menu.Out()), paramErr);
    EXPECT_EQ(menu, nullptr);
    ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, menu.Out()), noErr);
    struct Item {
        UInt16 virtualKey = 0;
        UInt16 character = 0;
        UInt8 modifiers = 0;
        MenuItemAttributes attributes = 0;
    };
    // The key is read in both forms: true asks for the virtual key and false for the character.
    // The owner comes from the search, since the item might be in a submenu.
    const auto itemOf = [&](MenuCommand inCommand) {
        MenuRef owner = nullptr;
        MenuItemIndex index = 0;
        EXPECT_EQ(GetIndMenuItemWithCommandID(menu, inCommand, 1, &owner, &index), noErr);
        Item item;
        GetMenuItemCommandKey(owner, index, true, &item.virtualKey);
        GetMenuItemCommandKey(owner, index, false, &item.character);
        GetMenuItemModifiers(owner, index, &item.modifiers);
        GetMenuItemAttributes(owner, index, &item.attributes);
        return item;
    };
    UInt16 character = 0, keyCode = 0;
    DwSEventFlags flags = 0;
    DwSGetSymbolicHotKeyValue(kDwSHotKeyRotateWindows, &character, &keyCode, &flags);
    const Item forward = itemOf(kPxCommandRotateWindowsForward);
    const Item backward = itemOf(kPxCommandRotateWindowsBackward);
    EXPECT_EQ(forward.virtualKey, keyCode);
    // Masked by both bits and compared with one: the item uses a virtual key and is not hidden.
    EXPECT_EQ(forward.attributes & (kMenuItemAttrHidden | kMenuItemAttrUseVirtualKey), kMenuItemAttrUseVirtualKey);
    EXPECT_EQ(backward.virtualKey, keyCode);
    // Both items share the key, and the shift modifier is what turns the direction round.
    EXPECT_EQ(backward.modifiers, forward.modifiers | kMenuShiftModifier);
    const MenuItemAttributes hiddenButMatched = kMenuItemAttrHidden | kMenuItemAttrIncludeInCmdKeyMatching;
    // The backward item is not shown, yet it takes part in the matching of keys; a hidden item
    // would otherwise be skipped there.
    EXPECT_EQ(backward.attributes & hiddenButMatched, hiddenButMatched);

    // Switched off, the key leaves both items; the forward one still shows.
    ASSERT_EQ(DwSSetSymbolicHotKeyEnabled(kDwSHotKeyRotateWindows, false), 0);
    fDesk.Run();
    const Item forwardOff = itemOf(kPxCommandRotateWindowsForward);
    const Item backwardOff = itemOf(kPxCommandRotateWindowsBackward);
    // The key is switched on again before anything is compared, so a failing expectation does not
    // leave the system's setting off.
    DwSSetSymbolicHotKeyEnabled(kDwSHotKeyRotateWindows, true);
    fDesk.Run();
    for (const Item& item : { forwardOff, backwardOff }) {
        EXPECT_EQ(item.character, 0);
        EXPECT_EQ(item.attributes & kMenuItemAttrUseVirtualKey, 0u);
    }
    // Without a key the modifiers have to go as well, or the item would show a bare modifier.
    EXPECT_EQ(forwardOff.modifiers, 0);
    EXPECT_EQ(forwardOff.attributes & kMenuItemAttrHidden, 0u);
    EXPECT_EQ(backwardOff.attributes & hiddenButMatched, hiddenButMatched);
    // Switched on again, the key returns to the same menu without its being made anew.
    EXPECT_EQ(itemOf(kPxCommandRotateWindowsForward).virtualKey, keyCode);
}

TEST_F(WindowObjectTest, TheStandardWindowMenuClassMakesAMenuWithTheOptionsOfItsEvent)
{
    Ref<PxObjectRef> object;
    // The menu is made by way of its class name, without the call that the other tests use.
    ASSERT_EQ(PxObjectCreate(KYSTR("orvel.Plexa.Windows.StdWindowMenu"), nullptr, object.Out()), noErr);
    EventRef construct = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassToolboxObject, kEventToolboxObjectConstruct, 0, 0, &construct), noErr);
    // Takes over the event just created, so that it is released on the early exits below too.
    const Owned<EventRef, ReleaseEvent> event(construct);
    const OptionBits options = kWindowMenuIncludeRotate;
    SetEventParameter(event, kEventParamOptionBits, typeUInt32, sizeof(options), &options);
    ASSERT_EQ(SendEventToEventTarget(event, PxObjectGetEventTarget(object)), noErr);
    void* instance = nullptr;
    ASSERT_EQ(GetEventParameter(
                  event, kEventParamToolboxObjectInstance, typeVoidPtr, nullptr, sizeof(instance), nullptr, &instance),
        noErr);
    // The menu comes back through a parameter of the event as a plain pointer, and the reference
    // to it is the caller's from here on.
    const Ref<MenuRef> menu = Adopted(static_cast<MenuRef>(instance));
    ASSERT_TRUE(IsValidMenu(menu));
    MenuItemIndex item = 0;
    ASSERT_EQ(GetIndMenuItemWithCommandID(menu, kPxCommandRotateWindowsForward, 1, nullptr, &item), noErr);
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, item, &attributes);
    EXPECT_EQ(attributes & kMenuItemAttrHidden, 0u) << "the options of the event reach the menu";
}

TEST_F(WindowObjectTest, AccessibilityClientsReadMoveMinimiseAndPressTheWindow)
{
    const WindowRef window = Make(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute);
    SetWindowTitleWithKyString(window, KYSTR("Report"));
    ShowWindow(window);
    fDesk.Run();
    // The element stands for the window as a whole, which the identifier 0 means; its parts have
    // elements of their own, as the close button below.
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(window), 0));
    const auto text = [&](const char* inAttribute) {
        Ref<KyTypeRef> value;
        const auto name = Adopted(KyStringCreateWithCString(nullptr, inAttribute, kKyStringEncodingUTF8));
        EXPECT_EQ(AXUIElementCopyAttributeValue(element, name, value.Out()), AXError { noErr }) << inAttribute;
        return Ref<KyTypeRef>(value);
    };
    EXPECT_TRUE(KyEqual(text("AXRole"), KYSTR("AXWindow")));
    EXPECT_TRUE(KyEqual(text("AXSubrole"), KYSTR("AXStandardWindow")));
    EXPECT_TRUE(KyEqual(text("AXTitle"), KYSTR("Report")));

    Rect frame {};
    GetWindowBounds(window, kWindowStructureRgn, &frame);
    DwPoint position {};
    // The position is wrapped in a value object and has to be unpacked before it can be compared.
    // It is the corner of the whole frame, title bar included.
    ASSERT_TRUE(AXValueGetValue(static_cast<AXValueRef>(text("AXPosition").Get()), kAXValueDwPointType, &position));
    EXPECT_EQ(position.x, frame.left);
    EXPECT_EQ(position.y, frame.top);

    const DwPoint moved { 300, 250 };
    EXPECT_EQ(AXUIElementSetAttributeValue(
                  element, KYSTR("AXPosition"), Adopted(AXValueCreate(kAXValueDwPointType, &moved)).Get()),
        AXError { noErr });
    // Read back from the window and not through accessibility, so that a value merely remembered
    // by the element would not pass.
    GetWindowBounds(window, kWindowStructureRgn, &frame);
    EXPECT_EQ(frame.left, 300);
    EXPECT_EQ(frame.top, 250);

    EXPECT_EQ(AXUIElementSetAttributeValue(element, KYSTR("AXMinimized"), kKyBooleanTrue), AXError { noErr });
    // Minimising takes a while, so the desk waits and lets the loop run before the state is read.
    fDesk.Wait(1).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_EQ(AXUIElementSetAttributeValue(element, KYSTR("AXMinimized"), kKyBooleanFalse), AXError { noErr });
    fDesk.Wait(1).Run();
    EXPECT_FALSE(IsWindowCollapsed(window));

    const Ref<KyTypeRef> closeButton = text("AXCloseButton");
    ASSERT_NE(closeButton, nullptr);
    // Pressing goes through the button's own element. The window has the standard handler, which
    // carries out the close, and its reference is no longer valid afterwards.
    EXPECT_EQ(
        AXUIElementPerformAction(static_cast<AXUIElementRef>(const_cast<void*>(closeButton.Get())), KYSTR("AXPress")),
        AXError { noErr });
    fDesk.Run();
    EXPECT_FALSE(IsValidWindowPtr(window));
}

TEST_F(WindowObjectTest, AccessibilityResizesOnlyAResizableWindowAndNoFurtherThanItsLimits)
{
    const auto elementOf = [](WindowRef inWindow) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inWindow), 0));
    };
    const auto structure = [](WindowRef inWindow) {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
        return bounds;
    };
    // Smaller than any limit in this test, in both directions.
    const DwSize tiny { 10, 10 };
    const auto setSize = [&](WindowRef inWindow) {
        return AXUIElementSetAttributeValue(
            elementOf(inWindow), KYSTR("AXSize"), Adopted(AXValueCreate(kAXValueDwSizeType, &tiny)).Get());
    };

    const WindowRef resizable = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const WindowRef fixed = Make(kDocumentWindowClass, kWindowCloseBoxAttribute);
    const WindowRef tag = Make(kHelpWindowClass);
    fDesk.Run();
    const PxSize least { 120, 90 };
    ASSERT_EQ(SetWindowResizeLimits(resizable, &least, nullptr), noErr);
    // The request succeeds although the size asked for is not the one given: the window stops at
    // its least size, 120 by 90, instead of refusing.
    EXPECT_EQ(setSize(resizable), AXError { noErr });
    // The limits are those of the content.
    Rect bounds {};
    GetWindowBounds(resizable, kWindowContentRgn, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, least.width);
    EXPECT_EQ(bounds.bottom - bounds.top, least.height);

    const Rect before = structure(fixed);
    // A window without a resize box refuses, and its width is checked as well, since an error that
    // came after the change would be no better.
    EXPECT_NE(setSize(fixed), AXError { noErr });
    const Rect after = structure(fixed);
    EXPECT_EQ(after.right - after.left, before.right - before.left);

    // A help tag is neither main nor minimisable.
    Ref<KyArrayRef> names;
    ASSERT_EQ(AXUIElementCopyAttributeNames(elementOf(tag), names.Out()), AXError { noErr });
    const auto lists = [&](const char* inName) {
        return KyArrayContainsValue(names, WholeRange(names), MakeString(inName));
    };
    // Size and position are listed even for the help tag, because any window has them.
    EXPECT_TRUE(lists("AXSize") && lists("AXPosition"));
    EXPECT_FALSE(lists("AXMain") || lists("AXMinimized"));
}

TEST_F(WindowObjectTest, AWindowHangsFromTheApplicationElementAndASheetFromItsWindow)
{
    const WindowRef parent = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const WindowRef sheet = Make(kSheetWindowClass);
    // Never shown on a parent, so it has no window to hang from; it belongs to the application
    // like a document.
    const WindowRef alert = Make(kSheetAlertWindowClass);
    ShowWindow(parent);
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    fDesk.Run();
    const auto elementOf = [](WindowRef inWindow) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inWindow), 0));
    };
    const auto application = Adopted(AXUIElementCreateApplication());
    const auto parentElement = elementOf(parent);
    // The elements made here must be kept alive by the variables above, because the rows hold
    // plain references to them.
    const std::tuple<const char*, WindowRef, KyTypeRef> cases[] = { { "document", parent, application.Get() },
        { "sheet", sheet, parentElement.Get() }, { "sheet alert", alert, application.Get() } };
    for (const auto& [name, window, expected] : cases) {
        Ref<KyTypeRef> found;
        ASSERT_EQ(AXUIElementCopyAttributeValue(elementOf(window), KYSTR("AXParent"), found.Out()), AXError { noErr });
        // The elements are compared by what they stand for. The one found is not the same object
        // as the one expected.
        EXPECT_TRUE(KyEqual(found, expected)) << name;
    }
    // The sheet is taken off its parent before the windows are disposed of.
    HideSheetWindow(sheet);
}

// The application's children are the menu bar and then its shown windows front to back, help tags among them; its
// windows are the same without the help tags.
TEST_F(WindowObjectTest, TheApplicationElementHoldsTheMenuBarAndTheShownWindowsFrontToBack)
{
    ShowMenuBar();
    const WindowRef back = Shown(KYSTR("back"));
    const WindowRef front = Shown(KYSTR("front"));
    const WindowRef hidden = Make();
    const WindowRef tag = Make(kHelpWindowClass);
    ShowWindow(tag);
    fDesk.Run();
    const auto elementOf = [](void* inObject) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(static_cast<PxObjectRef>(inObject), 0));
    };
    // Turns the elements of an array attribute back into the objects behind them, so that the
    // lists can be compared with windows and menus directly.
    const auto objectsIn = [&](const char* inAttribute) {
        Ref<KyTypeRef> found;
        EXPECT_EQ(AXUIElementCopyAttributeValue(
                      Adopted(AXUIElementCreateApplication()), MakeString(inAttribute), found.Out()),
            AXError { noErr });
        std::vector<void*> objects;
        const auto array = static_cast<KyArrayRef>(found.Get());
        // An attribute that could not be read leaves no array, and the list is then empty instead
        // of being asked for its count.
        for (KyIndex i = 0; array != nullptr && i < KyArrayGetCount(array); ++i)
            objects.push_back(
                _PxAccessibleObjectGetPxObject(static_cast<PxAccessibleObjectRef>(KyArrayGetValueAtIndex(array, i))));
        return objects;
    };
    const auto rootMenu = Adopted(AcquireRootMenu());
    // The menu bar comes first whatever the order of the windows. The help tag follows, as it lies
    // in front of the documents, and the window that was never shown is in neither list.
    EXPECT_EQ(objectsIn("AXChildren"), (std::vector<void*> { rootMenu.Get(), tag, front, back }));
    EXPECT_EQ(objectsIn("AXWindows"), (std::vector<void*> { front, back }));
    Ref<KyTypeRef> menuBar;
    ASSERT_EQ(AXUIElementCopyAttributeValue(Adopted(AXUIElementCreateApplication()), KYSTR("AXMenuBar"), menuBar.Out()),
        AXError { noErr });
    EXPECT_TRUE(KyEqual(menuBar, elementOf(rootMenu.Get())));
    EXPECT_FALSE(IsWindowVisible(hidden));
}

// Being frontmost and hidden can be set, the rest of the application's own attributes only read; the enhanced
// interface, which it does not list, can be set all the same.
TEST_F(WindowObjectTest, TheApplicationElementSaysWhichOfItsAttributesCanBeSet)
{
    // Accessibility starts with the event system.
    fDesk.Run();
    const auto application = Adopted(AXUIElementCreateApplication());
    for (const auto& [name, settable] : std::initializer_list<std::pair<const char*, bool>> { { "AXFrontmost", true },
             { "AXHidden", true }, { "AXTitle", false }, { "AXWindows", false }, { "AXFocusedUIElement", false } }) {
        // The answer starts as the opposite of the expected one, so a call that leaves it alone is
        // found out for both values.
        Boolean answer = !settable;
        EXPECT_EQ(AXUIElementIsAttributeSettable(application, MakeString(name), &answer), AXError { noErr }) << name;
        EXPECT_EQ(bool(answer), settable) << name;
    }
    Ref<KyArrayRef> names;
    ASSERT_EQ(AXUIElementCopyAttributeNames(application, names.Out()), AXError { noErr });
    const auto lists = [&](const char* inName) {
        return KyArrayContainsValue(names, WholeRange(names), MakeString(inName));
    };
    EXPECT_TRUE(lists("AXFrontmost") && lists("AXMainWindow") && lists("AXRole"));
    // An attribute can be set without being listed, so a client has to know of it beforehand.
    EXPECT_FALSE(lists("AXParent") || lists("AXEnhancedUserInterface"));

    ASSERT_EQ(
        AXUIElementSetAttributeValue(application, KYSTR("AXEnhancedUserInterface"), kKyBooleanTrue), AXError { noErr });
    EXPECT_TRUE(PxApplication::IsUIEnhancedForAX());
    // The mode holds for the whole process, and it is switched off again so that later tests do
    // not find it on.
    ASSERT_EQ(AXUIElementSetAttributeValue(application, KYSTR("AXEnhancedUserInterface"), kKyBooleanFalse),
        AXError { noErr });
    EXPECT_FALSE(PxApplication::IsUIEnhancedForAX());
}

TEST_F(WindowObjectTest, AShownWindowAppearsAtOnceAndAlreadyDrawn)
{
    fDesk.Run();
    const WindowRef window =
        Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowCompositingAttribute);
    // One point in the middle of the title bar, ten pixels above the content, and one on the close
    // button. Both lie in the frame, which has to be drawn at the first appearance like the
    // content.
    const Point title { SInt16(kBounds.top - 10), SInt16((kBounds.left + kBounds.right) / 2) };
    const Point close { SInt16(kBounds.top - 11), SInt16(kBounds.left + 14) };
    const auto look = [&] { return std::vector<UInt32> { Desk::Pixel(title), Desk::Pixel(close) }; };
    const std::vector<UInt32> desktop = look();
    std::vector<UInt32> atShown;
    // Screen updates are held while the window is shown, so that it appears in one piece.
    On(window, kEventWindowShown, [&] { atShown = look(); });
    ShowWindow(window);
    // Taken right after the call and before the loop runs, so nothing drawn later can be in it.
    const std::vector<UInt32> appeared = look();
    fDesk.Run();
    // While the handler for the shown event ran, the screen still had the desktop there. The frame
    // came up afterwards, in one piece.
    EXPECT_EQ(atShown, desktop);
    EXPECT_NE(appeared, desktop);
    // It is activated afterwards, by the loop; drawn inactive it looks as it did when it appeared.
    ASSERT_TRUE(IsWindowActive(window));
    // The activation has changed the look of the title bar, so it is undone for the comparison:
    // what appeared has to be the finished inactive frame and not a part of it.
    HiliteWindow(window, false);
    fDesk.Run();
    EXPECT_EQ(appeared, look());
}

// A composited window draws its views itself on its way to the screen, and sends no paint event for it; one whose
// content was drawn beforehand draws nothing and has every view taken as drawn.
TEST_F(WindowObjectTest, AShownCompositedWindowRendersItsViewsUnlessItsContentWasPrerendered)
{
    const Rect paneBounds { 10, 10, 60, 110 };
    // The prerendered window is the second round. Each round has its own window, pane and
    // counters, and the handlers refer to these; the window is therefore disposed of before the
    // round ends.
    for (const bool prerendered : { false, true }) {
        SCOPED_TRACE(prerendered ? "prerendered" : "not prerendered");
        const WindowRef window =
            Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowCompositingAttribute);
        ControlRef pane = nullptr;
        ASSERT_EQ(CreateUserPaneControl(window, &paneBounds, 0, &pane), noErr);
        int draws = 0;
        const EventTypeSpec drawType { kEventClassControl, kEventControlDraw };
        // The handler answers noErr, which settles the drawing of the pane, and counts how often
        // it was asked.
        InstallEventHandler(
            GetControlEventTarget(pane),
            [](EventHandlerCallRef, EventRef, void* ioDraws) {
                ++*static_cast<int*>(ioDraws);
                return OSStatus { noErr };
            },
            1, &drawType, &draws, nullptr);
        int paints = 0;
        On(window, kEventWindowPaint, [&] { ++paints; });
        // Empty until the shown event arrives, and an empty value equals neither 0 nor 1. The flag
        // after it starts as true for the same reason: the handler has to run for the test to
        // pass.
        std::optional<int> drawsWhenShown;
        bool paneNeededDisplay = true;
        On(window, kEventWindowShown, [&] {
            drawsWhenShown = draws;
            paneNeededDisplay = PxViewGetNeedsDisplay(pane);
        });
        if (prerendered) {
            ASSERT_EQ(_SetWindowPrerendered(window, true), noErr);
        }

        ShowWindow(window);
        // By the time the shown event is sent, the pane has been drawn exactly once or, with
        // content drawn beforehand, not at all. In both cases nothing is left marked for drawing.
        EXPECT_EQ(drawsWhenShown, prerendered ? 0 : 1);
        EXPECT_FALSE(paneNeededDisplay);
        EXPECT_EQ(paints, 0);
        DisposeWindow(window);
    }
}

TEST_F(WindowObjectTest, AccessibilityHearsOfMovesResizesAndMinimisingAndOfAUsersDragOnlyAtItsEnd)
{
    const WindowRef window = Make(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute);
    ShowWindow(window);
    fDesk.Run();
    std::vector<std::string> heard;
    // The observer's function writes the names into the vector it was given, in the order in which
    // they come.
    const auto record = [](AXUIElementRef, KyStringRef inName, void* ioHeard) {
        static_cast<std::vector<std::string>*>(ioHeard)->push_back(ToStdString(inName));
    };
    const auto observer = Adopted(AXObserverCreate(record, &heard));
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(window), 0));
    for (const KyStringRef name : { KYSTR("AXMoved"), KYSTR("AXWindowMoved"), KYSTR("AXResized"),
             KYSTR("AXWindowResized"), KYSTR("AXWindowMiniaturized"), KYSTR("AXWindowDeminiaturized") })
        ASSERT_EQ(AXObserverAddNotification(observer, element, name), noErr);
    // Clears the record, makes one change and lets the loop run, so each expectation sees the
    // names of its own change alone.
    const auto heardAfter = [&](const std::function<void()>& inChange) {
        heard.clear();
        inChange();
        fDesk.Run();
        return heard;
    };
    using Names = std::vector<std::string>;

    EXPECT_EQ(heardAfter([&] { MoveWindow(window, 150, 120, false); }), (Names { "AXMoved", "AXWindowMoved" }));
    EXPECT_EQ(heardAfter([&] { SizeWindow(window, 320, 200, true); }), (Names { "AXResized", "AXWindowResized" }));
    const Rect both { 140, 160, 300, 500 };
    // Moved and resized in one call, the window tells both, and the move comes first.
    EXPECT_EQ(heardAfter([&] { SetWindowBounds(window, kWindowContentRgn, &both); }),
        (Names { "AXMoved", "AXWindowMoved", "AXResized", "AXWindowResized" }));

    Rect title {};
    GetWindowBounds(window, kWindowDragRgn, &title);
    // The middle of the drag region, a place where a press is sure to start a drag.
    const DwPoint grab { float(title.left + title.right) / 2, float(title.top + title.bottom) / 2 };
    EXPECT_EQ(heardAfter([&] {
        fDesk.Drag(grab, DwPoint { grab.x + 40, grab.y + 30 });
    }),
        Names { "AXWindowMoved" })
        << "a drag by the user is told once, when it ends, not with each move";
    Rect dragged {};
    GetWindowBounds(window, kWindowDragRgn, &dragged);
    // Without this the single notification could also come from a press that moved nothing.
    EXPECT_EQ(dragged.left, title.left + 40) << "the drag moved the window";

    EXPECT_EQ(heardAfter([&] { CollapseWindow(window, true); }), Names { "AXWindowMiniaturized" });
    EXPECT_EQ(heardAfter([&] { CollapseWindow(window, false); }), Names { "AXWindowDeminiaturized" });
}

// The server drags a window by itself; the window hears of it as of any drag, and accessibility once, at its end.
TEST_F(WindowObjectTest, ADragByTheServerIsToldAsADragAndAccessibilityHearsOfItOnceWhenTheWindowMoved)
{
    const WindowRef window = Make(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute
            | kWindowAsyncDragAttribute);
    ShowWindow(window);
    fDesk.Run();
    std::vector<std::string> heard;
    const auto record = [](AXUIElementRef, KyStringRef inName, void* ioHeard) {
        static_cast<std::vector<std::string>*>(ioHeard)->push_back(ToStdString(inName));
    };
    const auto observer = Adopted(AXObserverCreate(record, &heard));
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(window), 0));
    ASSERT_EQ(AXObserverAddNotification(observer, element, KYSTR("AXWindowMoved")), noErr);
    // The events of the drag are recorded beside what accessibility hears: the window learns of
    // the beginning and the end, even when it ends where it began.
    for (const UInt32 kind : { kEventWindowDragStarted, kEventWindowDragCompleted })
        On(window, kind, [this, kind] { fKinds.push_back(kind); });
    std::vector<UInt32> changes;
    const EventTypeSpec changed { kEventClassWindow, kEventWindowBoundsChanged };
    // Keeps the attributes of each change of bounds and lets the event go on.
    const auto recordChange = [](EventHandlerCallRef, EventRef inEvent, void* ioChanges) -> OSStatus {
        UInt32 attributes = 0;
        GetEventParameter(
            inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(attributes), nullptr, &attributes);
        static_cast<std::vector<UInt32>*>(ioChanges)->push_back(attributes);
        return eventNotHandledErr;
    };
    InstallEventHandler(GetWindowEventTarget(window), recordChange, 1, &changed, &changes, nullptr);

    // What the server has already done to the window when the application hears that a drag began is no part of
    // where the drag began.
    const struct {
        const char* drag;
        std::vector<DwPoint> steps;
        std::vector<std::string> heard;
    } drags[] = {
        { "in steps", { { 20, 15 }, { 40, 30 } }, { "AXWindowMoved" } },
        { "in one motion", { { -30, 20 } }, { "AXWindowMoved" } },
        { "away and back", { { 25, 0 }, { 0, 0 } }, {} },
    };
    for (const auto& d : drags) {
        Rect title {};
        GetWindowBounds(window, kWindowDragRgn, &title);
        const DwPoint grab { float(title.left + title.right) / 2, float(title.top + title.bottom) / 2 };
        heard.clear();
        fKinds.clear();
        changes.clear();
        fDesk.Press(grab);
        for (const DwPoint& step : d.steps)
            fDesk.MoveTo(DwPoint { grab.x + step.x, grab.y + step.y });
        fDesk.Release().Run();

        Rect dragged {};
        GetWindowBounds(window, kWindowDragRgn, &dragged);
        const DwPoint last = d.steps.back();
        // The last step alone gives the final place: for the first row 40 to the right and 30
        // down, and not the sum of both steps.
        EXPECT_EQ(std::make_tuple(dragged.left, dragged.top),
            std::make_tuple(title.left + SInt16(last.x), title.top + SInt16(last.y)))
            << d.drag;
        EXPECT_EQ(heard, d.heard) << d.drag;
        EXPECT_EQ(fKinds, (Kinds { kEventWindowDragStarted, kEventWindowDragCompleted })) << d.drag;
        // Two steps may be reported as one change if the record catches up after the second, so
        // the number of steps is an upper bound.
        EXPECT_LE(changes.size(), d.steps.size()) << d.drag << ": a step that the record catches up with late is one";
        // A change that came from the server has to be marked as a drag by the user and as a
        // change of place, with nothing about the size.
        for (const UInt32 attributes : changes)
            EXPECT_EQ(attributes,
                kWindowBoundsChangeUserDrag | kWindowBoundsChangeOriginChanged
                    | kWindowBoundsChangeStructureOriginChanged)
                << d.drag;
    }
}

TEST_F(WindowObjectTest, CommandsGoOnToTheModalParentTheDrawersParentOrTheFocusAndThenToTheApplication)
{
    constexpr WindowAttributes kDocument = kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute;
    const WindowRef parent = Make(kDocumentWindowClass, kDocument);
    const WindowRef focus = Make(kDocumentWindowClass, kDocument);
    const WindowRef drawer = Make(kDrawerWindowClass, kWindowStandardHandlerAttribute);
    const WindowRef sheet = Make(kSheetWindowClass, kWindowStandardHandlerAttribute);
    for (const WindowRef window : { parent, focus })
        ShowWindow(window);
    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    // The drawer is opened on its parent without the asynchronous way, so it is there for the
    // routing that follows.
    ASSERT_EQ(OpenDrawer(drawer, kWindowEdgeRight, false), noErr);
    fDesk.Run();

    struct Stop {
        std::string* reached;
        char letter;
    };
    std::string reached;
    // The letters stand in the same order as the targets below, since one index serves both
    // arrays.
    const Stop stops[] = { { &reached, 'P' }, { &reached, 'F' }, { &reached, 'D' }, { &reached, 'S' },
        { &reached, 'A' } };
    const EventTargetRef targets[] = { GetWindowEventTarget(parent), GetWindowEventTarget(focus),
        GetWindowEventTarget(drawer), GetWindowEventTarget(sheet), GetApplicationEventTarget() };
    const EventTypeSpec process { kEventClassCommand, kEventCommandProcess };
    // Adds its letter and lets the command go on. The finished string is the way that the command
    // took.
    const auto note = [](EventHandlerCallRef, EventRef, void* inStop) {
        const auto* stop = static_cast<const Stop*>(inStop);
        stop->reached->push_back(stop->letter);
        return OSStatus { eventNotHandledErr };
    };
    std::vector<EventHandlerRef> handlers(std::size(targets));
    for (size_t i = 0; i < std::size(targets); ++i)
        InstallEventHandler(targets[i], note, 1, &process, const_cast<Stop*>(&stops[i]), &handlers[i]);
    const auto route = [&](WindowRef inFrom) {
        reached.clear();
        PxCommand command {};
        // A command of the test's own, which no handler takes; otherwise the way would end early.
        command.commandID = 'tst1';
        SendPxCommandToTarget(&command, 0, GetWindowEventTarget(inFrom));
        return reached;
    };

    SetUserFocusWindow(focus);
    // The command is sent to the parent, goes on to the window with the focus and ends at the
    // application. Sent to the focus itself it skips the second stop, as it has been there.
    EXPECT_EQ(route(parent), "PFA") << "to the user focus";
    EXPECT_EQ(route(focus), "FA") << "not back to itself";
    EXPECT_EQ(route(drawer), "DPFA") << "a drawer to its parent";
    SetUserFocusWindow(drawer);
    EXPECT_EQ(route(parent), "PA") << "never to a drawer that has the focus";
    CloseDrawer(drawer, false);

    SetUserFocusWindow(focus);
    ASSERT_EQ(ShowSheetWindow(sheet, parent), noErr);
    // Set once more, as showing the sheet may have moved the focus. The focus has to be on the
    // other window for the next line to show that it is left out.
    SetUserFocusWindow(focus);
    EXPECT_EQ(route(sheet), "SPA") << "a sheet to its parent, which then leaves the focus alone";
    HideSheetWindow(sheet);
    // The handlers point at local variables, and the application's target outlives this test, so
    // they are removed by hand.
    for (const EventHandlerRef handler : handlers)
        RemoveEventHandler(handler);
}

TEST(WindowStandardHandlerTest, AWindowThatCannotBeReadGetsNoHandlerAndSaysWhy)
{
    // An integer's address can be read without harm and is no window, which both calls have to
    // notice. The first has no target either, and the window still decides the status.
    int notAWindow = 0;
    const auto window = reinterpret_cast<WindowRef>(&notAWindow);
    EXPECT_EQ(RemoveStandardHandlerHook(nullptr, window), errInvalidWindowRef);
    EXPECT_EQ(InstallStandardHandlerHook(GetApplicationEventTarget(), window), errInvalidWindowRef);
}

TEST_F(WindowObjectTest, TheDrawingContextPutsItsOriginAtTheTopLeftOfTheWindowAsItIsNow)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowCompositingAttribute);
    ShowWindow(window);
    // The transform of the context turns the vertical axis round, hence the -1, and moves the
    // origin up by the window's height, which is the value returned.
    const auto heightOfOrigin = [&] {
        const DwContextRef context = _GetWindowDwContext(window);
        EXPECT_NE(context, nullptr);
        const DwAffineTransform transform = DwContextGetCTM(context);
        EXPECT_EQ(transform.d, -1);
        return transform.ty;
    };
    Rect frame {};
    GetWindowBounds(window, kWindowStructureRgn, &frame);
    // The height is that of the whole frame, because the context covers the title bar as well as
    // the content.
    EXPECT_EQ(heightOfOrigin(), frame.bottom - frame.top);
    SizeWindow(window, 300, 150, true);
    GetWindowBounds(window, kWindowStructureRgn, &frame);
    EXPECT_EQ(heightOfOrigin(), frame.bottom - frame.top) << "the context is made again for the new size";
    MoveWindow(window, 40, 60, false);
    // Moving changes the place and not the size, so the origin has to be the same as before.
    EXPECT_EQ(heightOfOrigin(), frame.bottom - frame.top);
}

TEST_F(WindowObjectTest, AContentViewThatLeavesItsWindowIsNoLongerUsedByIt)
{
    // The view can leave in two ways, disposed of or just taken out, and both are tried with and
    // without compositing, since the window draws through different paths.
    const struct {
        const char* what;
        WindowAttributes attributes;
        bool disposed;
    } cases[] = {
        { "composited, disposed of", kWindowCompositingAttribute, true },
        { "composited, removed", kWindowCompositingAttribute, false },
        { "classic, disposed of", kWindowNoAttributes, true },
        { "classic, removed", kWindowNoAttributes, false },
    };
    for (const auto& c : cases) {
        const WindowRef window = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | c.attributes);
        ShowWindow(window);
        PxViewRef content = nullptr;
        ASSERT_EQ(PxViewFindByID(PxViewGetRoot(window), kPxViewWindowContentID, &content), noErr) << c.what;
        if (c.disposed)
            DisposeControl(content);
        else
            PxViewRemoveFromSuperview(content);
        // Resizing, measuring and drawing the window would reach a content view that is gone.
        SizeWindow(window, 320, 240, true);
        // The calls are made for what they must not do. A window that kept the old pointer would
        // use it here, above all after the disposal.
        Rect bounds {};
        EXPECT_EQ(GetWindowBounds(window, kWindowContentRgn, &bounds), noErr) << c.what;
        DrawControls(window);
        if (c.disposed)
            continue;
        // The view still exists in this case, so a window that held on to it would show no other
        // sign; it has to be asked for its content directly.
        EXPECT_NE(_GetWindowContentControl(window), content) << c.what << ": the window's content is a view taken out";
        // Once taken out the view no longer goes with the window, and so it is disposed of here.
        DisposeControl(content);
    }
}

TEST_F(WindowObjectTest, AContentViewGoneFromAWindowThatDoesNotCompositeLeavesTheServersFillWhite)
{
    const WindowRef window = Make();
    ControlRef content = nullptr;
    ASSERT_EQ(PxViewFindByID(PxViewGetRoot(window), kPxViewWindowContentID, &content), noErr);
    // The server fills newly uncovered parts of a window by itself, and this asks it for the
    // colour, with its three parts between 0 and 1.
    const auto fill = [window] {
        float red = 0, green = 0, blue = 0;
        EXPECT_EQ(
            DwSGetWindowAutofillColor(DwSMainConnectionID(), GetNativeWindowFromWindowRef(window), &red, &green, &blue),
            kDwSErrorSuccess);
        return std::tuple { red, green, blue };
    };
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    // The full red of the 16-bit colour, 0xFFFF, arrives at the server as 1.0.
    ASSERT_EQ(SetControlData(content, kControlNoPart, 'colr', sizeof(kRed), &kRed), noErr);
    EXPECT_EQ(fill(), std::tuple(1.0f, 0.0f, 0.0f));
    // A colour of the drawing library keeps the server's fill as the last RGB colour left it.
    const auto space = Adopted(DwColorSpaceCreateDeviceRGB());
    constexpr float kBlue[] = { 0, 0, 1, 1 };
    const auto blue = Adopted(DwColorCreate(space, kBlue));
    const DwColorRef blueRef = blue.Get();
    // The drawing library's colour is passed by reference, so the size is that of the pointer and
    // not of the colour.
    ASSERT_EQ(SetControlData(content, kControlNoPart, 'dwcl', sizeof(blueRef), &blueRef), noErr);
    EXPECT_EQ(fill(), std::tuple(1.0f, 0.0f, 0.0f));
    // Every other fill gives the server white again, whatever RGB colour came before it.
    const ThemeBrush brush = kThemeBrushDialogBackgroundActive;
    const Boolean noFill = true;
    const struct {
        const char* what;
        OSType tag;
        Size size;
        const void* data;
    } others[] = {
        { "a theme brush", 'brsh', sizeof brush, &brush },
        { "no fill", 'nofl', sizeof noFill, &noFill },
    };
    for (const auto& other : others) {
        // Red is set again before each of the other fills, or the second would find the white that
        // the first left and prove nothing.
        ASSERT_EQ(SetControlData(content, kControlNoPart, 'colr', sizeof(kRed), &kRed), noErr) << other.what;
        ASSERT_EQ(fill(), std::tuple(1.0f, 0.0f, 0.0f)) << other.what;
        ASSERT_EQ(SetControlData(content, kControlNoPart, other.tag, other.size, other.data), noErr) << other.what;
        EXPECT_EQ(fill(), std::tuple(1.0f, 1.0f, 1.0f)) << other.what;
    }
    DisposeControl(content);
    // With the view gone nothing provides a colour, and the server's fill is white.
    EXPECT_EQ(fill(), std::tuple(1.0f, 1.0f, 1.0f));
}

TEST_F(WindowObjectTest, TheClassicUpdateSearchGoesFromTheFrontAndOnFromTheWindowItLastFound)
{
    const WindowRef back = Shown();
    const WindowRef front = Shown();
    // Moved aside so that the two windows do not overlap. An invalid corner of the back window
    // that was covered by the front one would not need drawing.
    MoveWindow(front, kBounds.left + 500, kBounds.top, false);
    const Rect all { 0, 0, 300, 400 }, corner { 0, 0, 10, 10 };
    for (const WindowRef window : { back, front })
        ValidWindowRect(window, &all);
    // Gives the window of an update found by the classic call, or null. The record's message holds
    // the window's reference.
    const auto found = [] {
        EventRecord record {};
        return CheckUpdate(&record) && record.what == updateEvt ? reinterpret_cast<WindowRef>(record.message) : nullptr;
    };
    EXPECT_EQ(found(), nullptr);
    // The back window is made invalid first and is still found second, so the search follows the
    // order of the windows and not that of the invalidations.
    InvalWindowRect(back, &corner);
    InvalWindowRect(front, &corner);
    EXPECT_EQ(found(), front);
    EXPECT_EQ(found(), front) << "the window found last is looked at first";
    // Beginning and ending the update makes the window's area valid. Until then the same window is
    // found each time, as asking does not count as drawing.
    BeginUpdate(front);
    EndUpdate(front);
    EXPECT_EQ(found(), back);
    BeginUpdate(back);
    EndUpdate(back);
    EXPECT_EQ(found(), nullptr);
}

TEST_F(WindowObjectTest,
    ADeactivationThatNoHandlerTakesWithdrawsTheWaitingActivationAndAWindowWithoutThemIsStillMadeActive)
{
    const WindowRef window = Shown();
    // Showing the window has queued activations of its own, which would be mistaken for those
    // posted below.
    FlushEventQueue(GetMainEventQueue());
    PostWindowActivateEvent(window, true);
    ASSERT_TRUE(IsQueued(kEventClassWindow, kEventWindowActivated)) << "no handler took it";
    PostWindowActivateEvent(window, false);
    // An activation and a deactivation that both wait would cancel each other out, so the later
    // one takes the place of the earlier. The next lines show the same in the other direction.
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowActivated));
    EXPECT_TRUE(IsQueued(kEventClassWindow, kEventWindowDeactivated));
    PostWindowActivateEvent(window, true);
    EXPECT_TRUE(IsQueued(kEventClassWindow, kEventWindowActivated));
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowDeactivated));
    const EventTypeSpec activations[] = { { kEventClassWindow, kEventWindowActivated },
        { kEventClassWindow, kEventWindowDeactivated } };
    // The events still waiting are thrown away, so that the second half starts from an empty queue
    // for these kinds.
    EXPECT_EQ(FlushEventsMatchingListFromQueue(GetMainEventQueue(), 2, activations), noErr);

    // A window that asks for no activations is still hilited and made the active window.
    const WindowRef quiet = Make(kDocumentWindowClass, kWindowNoActivatesAttribute);
    int activated = 0;
    On(quiet, kEventWindowActivated, [&activated] { ++activated; });
    ShowWindow(quiet);
    SelectWindow(quiet);
    // The window gets no event, neither at once nor by way of the queue. The title bar and the
    // record of the active window change all the same, as these are not up to the handler.
    EXPECT_EQ(activated, 0);
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowActivated));
    EXPECT_TRUE(IsWindowHilited(quiet));
    EXPECT_EQ(ActiveNonFloatingWindow(), quiet);
}

// An application at the back activates none of its windows: the one asked for is activated once the application comes
// to the front. A utility window is activated at the back all the same.
TEST_F(WindowObjectTest, AWindowActivatedAtTheBackWaitsForTheFrontButAUtilityWindowDoesNot)
{
    const WindowRef asked = Shown();
    const WindowRef front = Shown();
    ASSERT_EQ(ActiveNonFloatingWindow(), front);
    int activations = 0;
    On(asked, kEventWindowActivated, [&activations] { ++activations; });
    // The application goes to the back, and its front window loses its hilite; this is the state
    // in which the activations below are asked for.
    fDesk.SwitchAway().Run();
    ASSERT_FALSE(IsWindowHilited(front));

    PostWindowActivateEvent(asked, true);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(IsWindowHilited(asked));
    EXPECT_FALSE(IsQueued(kEventClassWindow, kEventWindowActivated));
    // The request is remembered without any outward sign: no event, no hilite, and the window is
    // not yet the active one.
    EXPECT_NE(ActiveNonFloatingWindow(), asked);

    const WindowRef utility = Make(kUtilityWindowClass, kWindowUtilityAttribute);
    int utilityActivations = 0;
    On(utility, kEventWindowActivated, [&utilityActivations] { ++utilityActivations; });
    ShowWindow(utility);
    // Showing may already have activated the utility window. It is deactivated and the counter is
    // set back, so that exactly one activation can be expected from the next call.
    PostWindowActivateEvent(utility, false);
    ASSERT_FALSE(IsWindowHilited(utility));
    utilityActivations = 0;
    PostWindowActivateEvent(utility, true);
    EXPECT_EQ(utilityActivations, 1);
    EXPECT_TRUE(IsWindowHilited(utility));

    // No handler takes the activation, so that it is queued as well and counted once more as the loop runs.
    fDesk.SwitchBack().Run();
    EXPECT_GT(activations, 0);
    // The window asked for while at the back is active now, and not the one that was active when
    // the application left.
    EXPECT_TRUE(IsWindowHilited(asked));
    EXPECT_FALSE(IsWindowHilited(front));
    EXPECT_EQ(ActiveNonFloatingWindow(), asked);
}
