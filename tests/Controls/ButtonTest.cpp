// The standard buttons, clicked as a person clicks them, in both kinds of window.

#include "Controls/Definitions/PxStandardAnimator.h"
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/Bitmap.h"
#include "Support/ByteStream.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "Support/SystemResources.h"
#include "Support/TestFolder.h"
#include "Support/ViewStateChanges.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include "Controls/Definitions/Buttons/ViewContent.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Menus/Source/MenuWindows.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ButtonTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    ButtonTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    static Rect Row(int inRow) { return { SInt16(20 + 30 * inRow), 20, SInt16(40 + 30 * inRow), 140 }; }
    static DwPoint OnRow(int inRow) { return At(28, 30 + 30 * inRow); }
    static std::vector<UInt32> LookOfRow(int inRow)
    {
        Rect area = Row(inRow);
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    /// A radio group as fControl, with a button on each of the first three rows.
    std::array<ControlRef, 3> MakeRadioGroup()
    {
        const Rect area { 0, 0, 200, 200 };
        CreateRadioGroupControl(fWindow, &area, &fControl);
        std::array<ControlRef, 3> buttons {};
        for (size_t row = 0; row < buttons.size(); ++row) {
            const Rect bounds = Row(static_cast<int>(row));
            CreateRadioButtonControl(fWindow, &bounds, KYSTR("Choice"), 0, false, &buttons[row]);
            EmbedControl(buttons[row], fControl);
        }
        return buttons;
    }
    static Ref<DwImageRef> MakeImage()
    {
        const auto context = Adopted(
            DwBitmapContextCreate(nullptr, 16, 16, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
        DwContextSetRGBFillColor(context, 0.8f, 0.1f, 0.1f, 1);
        DwContextFillRect(context, { { 2, 2 }, { 12, 12 } });
        return Adopted(DwBitmapContextCreateImage(context));
    }
    static std::string FourCharString(OSType inCode)
    {
        return { char(inCode >> 24), char(inCode >> 16), char(inCode >> 8), char(inCode) };
    }
    /// The middle of a view, where a hit test of it looks.
    static Point CentreOf(ControlRef inView)
    {
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        return { SInt16(bounds.origin.y + bounds.size.height / 2), SInt16(bounds.origin.x + bounds.size.width / 2) };
    }
    static Ref<IconRef> SystemIcon(OSType inType)
    {
        Ref<IconRef> icon;
        GetIconRef(kOnSystemDisk, kSystemIconsCreator, inType, icon.Out());
        return icon;
    }

    ControlRef fControl = nullptr;
    const Rect fBounds = Row(0);
};

INSTANTIATE_TEST_SUITE_P(Compositing, ButtonTest, testing::Bool());

TEST_P(ButtonTest, PushButtonCommandsOnlyWhenReleasedInside)
{
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &fControl), noErr);
    SetControlCommandID(fControl, kCommand);
    NoteCommands();
    Settle();
    const auto atRest = LookOfRow(0);
    fDesk.Press(OnRow(0)).Then([&] { EXPECT_NE(LookOfRow(0), atRest); }).MoveTo(At(300, 200)).Release();
    EXPECT_EQ(Settle(), Log {});
    fDesk.Click(OnRow(0));
    EXPECT_EQ(Settle(), Log { "command" });
}

// A press takes only its own highlight away: an inactive button stays inactive when it is clicked or tracked, and one
// made inactive or disabled while it is held stays so.
TEST_P(ButtonTest, APressLeavesAnInactiveOrDisabledButtonSo)
{
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &fControl), noErr);
    SetControlCommandID(fControl, kCommand);
    NoteCommands();
    Settle();
    ASSERT_EQ(DeactivateControl(fControl), noErr);
    fDesk.Click(OnRow(0));
    EXPECT_EQ(Settle(), Log {});
    EXPECT_FALSE(IsControlActive(fControl)) << "clicked";
    HandleControlClick(fControl, Point { SInt16(fBounds.top + 10), SInt16(fBounds.left + 8) }, 0, nullptr);
    EXPECT_FALSE(IsControlActive(fControl)) << "tracked";
    ASSERT_EQ(ActivateControl(fControl), noErr);

    for (const ViewStateChange& state : kViewStateChanges) {
        fDesk.Press(OnRow(0)).Wait(0.1).Then([&] { state.change(fControl); }).Wait(0.1).Release();
        Settle();
        EXPECT_FALSE(state.holds(fControl)) << state.name;
        state.restore(fControl);
        Settle();
        EXPECT_EQ(GetControlHilite(fControl), kControlNoPart) << state.name;
    }
}

// A simulated press takes only its own highlight away: a button made inactive or disabled while it shows pressed stays
// so.
TEST_P(ButtonTest, ASimulatedPressLeavesAButtonMadeInactiveOrDisabledMeanwhileSo)
{
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &fControl), noErr);
    Settle();
    struct Change {
        const ViewStateChange* state;
        ControlRef control;
    };
    for (const ViewStateChange& state : kViewStateChanges) {
        Change change { &state, fControl };
        const auto during = [](EventLoopTimerRef, void* inChange) {
            const auto* const change = static_cast<const Change*>(inChange);
            change->state->change(change->control);
        };
        EventLoopTimerRef timer = nullptr;
        ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, during, &change, &timer), noErr);
        EXPECT_EQ(PxViewSimulateClick(fControl, kViewPartButton, 0, nullptr), noErr);
        RemoveEventLoopTimer(timer);
        EXPECT_FALSE(state.holds(fControl)) << state.name;
        state.restore(fControl);
        Settle();
        EXPECT_EQ(GetControlHilite(fControl), kControlNoPart) << state.name;
    }
}

TEST_P(ButtonTest, DefaultButtonPulses)
{
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    std::set<std::vector<UInt32>> looks;
    for (int step = 0; step < 4; ++step)
        fDesk.Wait(0.1).Then([&] { looks.insert(LookOfRow(0)); });
    fDesk.Run();
    EXPECT_GT(looks.size(), 2u);
}

TEST_P(ButtonTest, AButtonLooksAsItDoesAwayFromTheMouseUntilItIsPressed)
{
    if (!GetParam())
        GTEST_SKIP() << "the mouse is followed over the visible shapes of composited views only";
    const Rect rows[] = { Row(0), Row(1), Row(2), Row(3) };
    ControlRef controls[4] {};
    CreatePushButtonControl(fWindow, &rows[0], KYSTR("Push"), &controls[0]);
    CreateCheckBoxControl(fWindow, &rows[1], KYSTR("Check"), kViewValueOff, true, &controls[1]);
    CreateCheckBoxControl(fWindow, &rows[2], KYSTR("Checked"), kViewValueOn, true, &controls[2]);
    CreateRadioButtonControl(fWindow, &rows[3], KYSTR("Radio"), kViewValueOff, true, &controls[3]);
    const DwPoint away = At(300, 200);
    fDesk.MoveTo(away);
    DrawControls(fWindow);
    Settle();
    for (int row = 0; row < 4; ++row) {
        const auto resting = LookOfRow(row);
        std::vector<UInt32> over, pressed;
        fDesk.MoveTo(OnRow(row))
            .Wait(0.2)
            .Then([&] { over = LookOfRow(row); })
            .Press(OnRow(row))
            .Then([&] { pressed = LookOfRow(row); })
            .MoveTo(away)
            .Release()
            .Wait(0.2)
            .Run();
        EXPECT_EQ(over, resting) << row;
        EXPECT_NE(pressed, resting) << row;
        EXPECT_EQ(LookOfRow(row), resting) << row;
    }
}

TEST_P(ButtonTest, ClicksToggle)
{
    const Rect rows[] = { Row(0), Row(1), Row(2), Row(3) };
    ControlRef controls[4] {};
    CreateCheckBoxControl(fWindow, &rows[0], KYSTR("Check"), kViewValueMixed, true, &controls[0]);
    CreateRadioButtonControl(fWindow, &rows[1], KYSTR("Radio"), kViewValueOff, true, &controls[1]);
    CreateDisclosureTriangleControl(fWindow, &rows[2], 0, KYSTR("More"), 0, true, true, &controls[2]);
    CreateDisclosureButtonControl(fWindow, &rows[3], 0, true, &controls[3]);
    Settle();
    for (int row = 0; row < 4; ++row) {
        const auto before = LookOfRow(row);
        fDesk.Click(OnRow(row)).Wait(0.2).Run();
        EXPECT_EQ(GetControl32BitValue(controls[row]), kViewValueOn) << row;
        EXPECT_NE(LookOfRow(row), before) << row;
        fDesk.Click(OnRow(row)).Wait(0.2).Run();
        EXPECT_EQ(GetControl32BitValue(controls[row]), row == 1 ? kViewValueOn : kViewValueOff) << row;
    }
}

TEST_P(ButtonTest, RadioGroupKeepsOneOnAndRenumbers)
{
    const auto buttons = MakeRadioGroup();
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOn);
    fDesk.Click(OnRow(2)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 3);
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOff);
    DisposeControl(buttons[0]);
    EXPECT_EQ(GetControl32BitValue(fControl), 2);
    EXPECT_EQ(GetControl32BitMaximum(fControl), 2);
    // Without a draw in between, the button that was on stays on.
    EXPECT_EQ(GetControl32BitValue(buttons[1]), kViewValueOff);
    EXPECT_EQ(GetControl32BitValue(buttons[2]), kViewValueOn);
}

// A view's target is made when it is first asked for: it then has the groups of events that the view took on
// before, and a handler installed on it still comes before the view's own handling.
// Every subview has its number, the order of adding, whatever its kind; a group left with one mixed button chooses it.
TEST_P(ButtonTest, RadioGroupNumbersEverySubviewAndFollowsItsMixedButtons)
{
    const auto buttons = MakeRadioGroup();
    ControlRef label = nullptr;
    const Rect bounds = Row(3);
    ASSERT_EQ(CreateStaticTextControl(fWindow, &bounds, KYSTR("Note"), nullptr, &label), noErr);
    EmbedControl(label, fControl);
    EXPECT_EQ(GetControl32BitMaximum(fControl), 4);
    SetControl32BitValue(fControl, 2);
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOff);
    EXPECT_EQ(GetControl32BitValue(buttons[1]), kViewValueOn);
    SetControl32BitValue(fControl, 4);
    for (const ControlRef button : buttons)
        EXPECT_EQ(GetControl32BitValue(button), kViewValueOff) << "the fourth is the text";

    SetControl32BitValue(fControl, 3);
    DisposeControl(buttons[0]);
    EXPECT_EQ(GetControl32BitValue(fControl), 2) << "the value still names the third button";
    EXPECT_EQ(GetControl32BitValue(buttons[2]), kViewValueOn);

    SetControl32BitValue(buttons[1], kViewValueMixed);
    EXPECT_EQ(GetControl32BitValue(fControl), -1);
    EXPECT_EQ(GetControl32BitValue(buttons[2]), kViewValueMixed);
    SetControl32BitValue(buttons[2], kViewValueOff);
    EXPECT_EQ(GetControl32BitValue(fControl), 1) << "the one mixed button left is chosen";
    EXPECT_EQ(GetControl32BitValue(buttons[1]), kViewValueOn);
}

TEST_P(ButtonTest, RadioGroupsTargetAskedForLateTakesItsGroupsAfterNewerHandlers)
{
    const Rect area { 0, 0, 200, 200 };
    ASSERT_EQ(CreateRadioGroupControl(fWindow, &area, &fControl), noErr);
    const EventTargetRef target = GetControlEventTarget(fControl);
    EXPECT_EQ(GetControlEventTarget(fControl), target);
    EXPECT_TRUE(IsEventTargetValid(target));
    EXPECT_TRUE(IsTargetInterestedInEventType(target, kEventClassControl, kEventControlSubValueChanged));
    EXPECT_FALSE(IsTargetInterestedInEventType(target, kEventClassControl, kEventControlDragEnter));

    static SInt32 sMaximumSeen;
    sMaximumSeen = -1;
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        sMaximumSeen = GetControl32BitMaximum(GetParamOrZero<ControlRef>(inEvent, kEventParamDirectObject));
        return eventNotHandledErr;
    };
    const EventTypeSpec added { kEventClassControl, kEventControlAddedSubControl };
    ASSERT_EQ(InstallEventHandler(target, note, 1, &added, nullptr, nullptr), noErr);
    ControlRef button = nullptr;
    const Rect bounds = Row(0);
    ASSERT_EQ(CreateRadioButtonControl(fWindow, &bounds, KYSTR("Choice"), 0, false, &button), noErr);
    EmbedControl(button, fControl);
    EXPECT_EQ(sMaximumSeen, 0);
    EXPECT_EQ(GetControl32BitMaximum(fControl), 1);
}

TEST_P(ButtonTest, PopupKeepsTheMenuThatItOwnsWhenGivenItAgain)
{
    MenuRef menu = nullptr;
    CreateNewMenu(200, 0, &menu);
    for (const KyStringRef name : { KYSTR("Small"), KYSTR("Medium"), KYSTR("Large") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    ASSERT_EQ(
        CreatePopupButtonControl(fWindow, &fBounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
        noErr);
    SetControlData(fControl, 0, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    SetControlPopupMenuHandle(fControl, menu);
    EXPECT_EQ(CountMenuItems(GetControlPopupMenuHandle(fControl)), 3);
}

// The menu closing takes only the popup's own highlight away: a popup made inactive or disabled while its menu is up
// stays so.
TEST_P(ButtonTest, APopupMadeInactiveOrDisabledWhileItsMenuIsUpStaysSo)
{
    MenuRef menu = nullptr;
    CreateNewMenu(200, 0, &menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Small"), 0, 0, nullptr);
    ASSERT_EQ(
        CreatePopupButtonControl(fWindow, &fBounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
        noErr);
    SetControlData(fControl, 0, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    Settle();
    for (const ViewStateChange& state : kViewStateChanges) {
        fDesk.Press(OnRow(0)).Release().Wait(0.3).Then([&] { state.change(fControl); }).Key(kVirtualKeyEscape);
        Settle();
        EXPECT_FALSE(state.holds(fControl)) << state.name;
        state.restore(fControl);
        Settle();
        EXPECT_EQ(GetControlHilite(fControl), kControlNoPart) << state.name;
    }
}

TEST_P(ButtonTest, ASpaceClicksAFocusedPopupWithoutTheKeysHeld)
{
    MenuRef menu = nullptr;
    CreateNewMenu(200, 0, &menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Small"), 0, 0, nullptr);
    ASSERT_EQ(
        CreatePopupButtonControl(fWindow, &fBounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
        noErr);
    SetControlData(fControl, 0, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    // The click is taken here, so no menu opens.
    struct Click {
        int count = 0;
        ControlPartCode part = kControlNoPart;
        UInt32 modifiers = UINT32_MAX;
    } click;
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inClick) -> OSStatus {
        auto& seen = *static_cast<Click*>(inClick);
        ++seen.count;
        GetEventParameter(
            inEvent, kEventParamControlPart, typeControlPartCode, nullptr, sizeof seen.part, nullptr, &seen.part);
        GetEventParameter(
            inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof seen.modifiers, nullptr, &seen.modifiers);
        return noErr;
    };
    const EventTypeSpec simulated { kEventClassControl, kEventControlSimulateClick };
    ASSERT_EQ(InstallEventHandler(GetControlEventTarget(fControl), note, 1, &simulated, &click, nullptr), noErr);
    _SetFullTabbingEnabled(true);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kControlPopupButtonPart), noErr);
    Settle();
    fDesk.Hold(kDwSFlagShift).Type(" ").Hold(0).Wait(0.2).Run();
    _SetFullTabbingEnabled(false);
    EXPECT_EQ(click.count, 1);
    EXPECT_EQ(click.part, kControlPopupButtonPart);
    EXPECT_EQ(click.modifiers, 0u);
}

TEST_P(ButtonTest, EveryClassDrawsInEveryStateAndSizeAndSurvivesAnArchive)
{
    ControlButtonContentInfo icon { kControlContentIconRef, {} };
    GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertCautionIcon, &icon.u.iconRef);
    Rect frame { 0, 0, 64, 64 };
    PicHandle picture = OpenPicture(&frame);
    PaintOval(&frame);
    ClosePicture();
    const ControlButtonContentInfo pictureContent { kControlContentPictHandle, { .picture = picture } };
    const KyStringRef title = KYSTR("Title");
    using Maker = std::function<OSStatus(WindowRef, const Rect*, ControlRef*)>;
    const struct {
        SInt16 width, height;
        Maker make;
    } classes[] = {
        { 80, 20, [&](auto w, auto r, auto c) { return CreatePushButtonControl(w, r, title, c); } },
        { 80, 18, [&](auto w, auto r, auto c) { return CreateCheckBoxControl(w, r, title, 1, true, c); } },
        { 80, 18, [&](auto w, auto r, auto c) { return CreateRadioButtonControl(w, r, title, 1, true, c); } },
        { 115, 50, [&](auto w, auto r, auto c) { return CreateCheckGroupBoxControl(w, r, title, 1, true, true, c); } },
        { 25, 25, [&](auto w, auto r, auto c) { return CreateRoundButtonControl(w, r, kControlSizeLarge, &icon, c); } },
        { 22, 22, [&](auto w, auto r, auto c) { return CreateDisclosureButtonControl(w, r, 0, true, c); } },
        { 80, 16,
            [&](auto w, auto r, auto c) { return CreateDisclosureTriangleControl(w, r, 0, title, 0, true, true, c); } },
        { 12, 12,
            [&](auto w, auto r, auto c) {
                return CreatePopupArrowControl(w, r, kControlPopupArrowOrientationSouth, 0, c);
            } },
        { 100, 44,
            [&](auto w, auto r, auto c) {
                const OSStatus status = CreateBevelButtonControl(w, r, title, 1, 0, &icon, 0, 0, 0, c);
                SetBevelButtonTextPlacement(*c, kControlBevelButtonPlaceToRightOfGraphic);
                return status;
            } },
        { 32, 32, [&](auto w, auto r, auto c) { return CreateIconControl(w, r, &icon, true, c); } },
        { 44, 44, [&](auto w, auto r, auto c) { return CreateImageWellControl(w, r, &icon, c); } },
        { 64, 64, [&](auto w, auto r, auto c) { return CreatePictureControl(w, r, &pictureContent, false, c); } },
        { 115, 20,
            [&](auto w, auto r, auto c) {
                return CreatePopupButtonControl(w, r, title, kControlPopupButtonNoMenuID, false, -1, 0, 0, c);
            } },
        { 115, 60,
            [&](auto w, auto r, auto c) {
                return CreatePopupGroupBoxControl(w, r, title, true, kControlPopupButtonNoMenuID, false, -1, 0, 0, c);
            } },
        { 120, 15,
            [](auto w, auto r, auto c) { return CreateScrollBarControl(w, r, 30, 0, 100, 20, true, nullptr, c); } },
        { 120, 20,
            [](auto w, auto r, auto c) { return CreateSliderControl(w, r, 30, 0, 100, 0, 5, true, nullptr, c); } },
        { 120, 14, [](auto w, auto r, auto c) { return CreateProgressBarControl(w, r, 40, 0, 100, false, c); } },
        { 120, 12, [](auto w, auto r, auto c) { return CreateRelevanceBarControl(w, r, 40, 0, 100, c); } },
        { 13, 23, [](auto w, auto r, auto c) { return CreateLittleArrowsControl(w, r, 5, 0, 10, 1, c); } },
        { 16, 16, [](auto w, auto r, auto c) { return CreateChasingArrowsControl(w, r, c); } },
        { 170, 85,
            [](auto w, auto r, auto c) {
                return CreateTabsControl(w, r, kControlTabSizeSmall, kControlTabDirectionNorth, 2, nullptr, c);
            } },
        { 170, 85, [&](auto w, auto r, auto c) { return CreateGroupBoxControl(w, r, title, true, c); } },
        { 170, 30, [](auto w, auto r, auto c) { return CreatePlacardControl(w, r, c); } },
        { 170, 30, [](auto w, auto r, auto c) { return CreateWindowHeaderControl(w, r, false, c); } },
        { 170, 10, [](auto w, auto r, auto c) { return CreateSeparatorControl(w, r, c); } },
        { 120, 20, [&](auto w, auto r, auto c) { return CreateStaticTextControl(w, r, title, nullptr, c); } },
    };
    ReleaseIconRef(icon.u.iconRef);
    const struct {
        const char* name;
        std::function<void(ControlRef)> apply, undo;
    } states[] = {
        { "plain", [](ControlRef) {}, [](ControlRef) {} },
        { "disabled", DisableControl, EnableControl },
        { "inactive", DeactivateControl, ActivateControl },
        { "pressed", [](ControlRef inControl) { HiliteControl(inControl, kViewPartButton); },
            [](ControlRef inControl) { HiliteControl(inControl, kControlNoPart); } },
    };
    const Rect place { 40, 40, 0, 0 };
    for (const auto& made : classes) {
        const Rect bounds { place.top, place.left, SInt16(place.top + made.height), SInt16(place.left + made.width) };
        ControlRef control = nullptr;
        ASSERT_EQ(made.make(fWindow, &bounds, &control), noErr) << &made - classes;
        ControlKind kind {}, decodedKind {};
        ASSERT_EQ(GetControlKind(control, &kind), noErr);
        Rect area = bounds;
        OffsetRect(&area, kContent.left, kContent.top);
        for (const ControlSize size : { kControlSizeNormal, kControlSizeSmall, kControlSizeMini, kControlSizeLarge }) {
            SetViewData(control, kControlSizeTag, size);
            for (const auto& state : states) {
                state.apply(control);
                DrawControls(fWindow);
                Settle();
                const auto pixels = Desk::Pixels(area);
                EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 1u)
                    << FourCharString(kind.kind) << " " << state.name << " " << size;
                state.undo(control);
            }
        }

        const Ref<KyTypeRef> decoded = RoundTrip(control);
        ASSERT_NE(decoded.Get(), nullptr) << FourCharString(kind.kind);
        GetControlKind(AsControl(decoded), &decodedKind);
        EXPECT_EQ(decodedKind.kind, kind.kind);
        DisposeControl(control);
    }
    KillPicture(picture);
}

// The system's arrows, placed as a round button places them, lie clear of its ring and are big enough to see.
TEST_P(ButtonTest, RoundButtonArrowsLieClearOfTheRing)
{
    const auto lightness = [](UInt32 inPixel) {
        return ((inPixel >> 16 & 0xFF) + (inPixel >> 8 & 0xFF) + (inPixel & 0xFF)) / 3.0;
    };
    for (const auto& [size, side] :
        { std::pair<ControlRoundButtonSize, SInt16> { kControlSizeNormal, 20 }, { kControlSizeLarge, 25 } }) {
        const Rect bounds { 40, 40, SInt16(40 + side), SInt16(40 + side) };
        Rect area = bounds;
        OffsetRect(&area, kContent.left, kContent.top);
        const auto look = [&](OSType inIcon) {
            const Ref<IconRef> icon = SystemIcon(inIcon);
            const ControlButtonContentInfo content { kControlContentIconRef, { .iconRef = icon } };
            ControlRef button = nullptr;
            EXPECT_EQ(CreateRoundButtonControl(fWindow, &bounds, size, icon ? &content : nullptr, &button), noErr);
            DrawControls(fWindow);
            Settle();
            const auto pixels = Desk::Pixels(area);
            DisposeControl(button);
            return pixels;
        };
        // Distances of pixels' centres from the middle of the button, round which the ring is drawn.
        const auto away = [&](size_t inIndex) {
            const double middle = side / 2.0;
            return std::hypot(double(inIndex % side) + 0.5 - middle, double(inIndex / side) + 0.5 - middle);
        };
        const auto blank = look(0);
        double ring = side;
        for (size_t index = 0; index < blank.size(); ++index) {
            if (lightness(blank[index]) < 235)
                ring = std::min(ring, away(index));
        }
        for (const OSType arrow : { kBackwardArrowIcon, kForwardArrowIcon, kAlternateBackwardArrowIcon }) {
            const auto pixels = look(arrow);
            double farthest = 0;
            size_t top = pixels.size(), bottom = 0;
            for (size_t index = 0; index < pixels.size(); ++index) {
                if (lightness(blank[index]) - lightness(pixels[index]) <= 8)
                    continue;
                farthest = std::max(farthest, away(index));
                top = std::min(top, index / side);
                bottom = std::max(bottom, index / side);
            }
            const std::string name = FourCharString(arrow) + " " + std::to_string(side);
            ASSERT_LE(top, bottom) << name;
            EXPECT_LE(farthest, ring - 1.5) << name << ": a gap to the ring";
            EXPECT_GE(bottom - top + 1, size_t(side / 3)) << name;
        }
    }
}

TEST_P(ButtonTest, StickyBevelButtonStaysOn)
{
    CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorSticky, nullptr, 0, 0, 0, &fControl);
    fDesk.Press(OnRow(0)).MoveTo(At(300, 200)).Release().Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOff);
    fDesk.Click(OnRow(0)).Click(OnRow(0)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOn);
}

// A bevel button that tracks itself takes only its press's highlight away, when the mouse leaves it as when it is
// released: made inactive or disabled while it is held, it stays so.
TEST_P(ButtonTest, ASelfTrackingBevelButtonMadeInactiveOrDisabledWhileHeldStaysSo)
{
    CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorSticky, nullptr, 0, 0, 0, &fControl);
    Settle();
    for (const bool leaves : { false, true }) {
        for (const ViewStateChange& state : kViewStateChanges) {
            fDesk.Press(OnRow(0)).Wait(0.1).Then([&] { state.change(fControl); }).Wait(0.1);
            if (leaves)
                fDesk.MoveTo(At(300, 200)).Wait(0.1).MoveTo(OnRow(0)).Wait(0.1);
            fDesk.Release();
            Settle();
            EXPECT_FALSE(state.holds(fControl)) << state.name << (leaves ? ", left and came back" : "");
            state.restore(fControl);
            Settle();
            EXPECT_EQ(GetControlHilite(fControl), kControlNoPart) << state.name;
        }
    }
}

TEST_P(ButtonTest, BevelButtonPressedWithoutTheMouseKeepsToItsBehaviour)
{
    const struct {
        ControlBevelButtonBehavior behavior;
        SInt32 afterFirst, afterSecond;
    } rows[] = {
        { kControlBehaviorPushbutton, kViewValueOff, kViewValueOff },
        { kControlBehaviorToggles, kViewValueOn, kViewValueOff },
        { kControlBehaviorSticky, kViewValueOn, kViewValueOn },
    };
    _SetFullTabbingEnabled(true);
    for (const auto& row : rows) {
        ASSERT_EQ(
            CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, row.behavior, nullptr, 0, 0, 0, &fControl),
            noErr);
        ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kViewPartButton), noErr);
        Settle();
        fDesk.Type(" ").Wait(0.2).Run();
        EXPECT_EQ(GetControl32BitValue(fControl), row.afterFirst) << row.behavior;
        EXPECT_EQ(PxViewSimulateClick(fControl, kViewPartButton, 0, nullptr), noErr);
        EXPECT_EQ(GetControl32BitValue(fControl), row.afterSecond) << row.behavior;
        DisposeControl(fControl);
    }
    _SetFullTabbingEnabled(false);
}

// A focus move that memory cannot make the dirty region for says so and is declined: the focus stays where it was.
TEST_P(ButtonTest, AFocusMoveWithoutMemoryForItsDirtyRegionIsDeclined)
{
    constexpr std::size_t kMostAllowed = 4000;
    constexpr const char* kLabel = "CantAllocateDirtyRegion";
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl), noErr);
    _SetFullTabbingEnabled(true);
    // The first move reads the keyboard access that was just stored; the moves of the sweep find it read.
    SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart);
    Settle();
    bool reported = false;
    SweepFailingAllocations(
        "a focus move", kMostAllowed,
        [&](FailingRun& ioRun) {
            ClearKeyboardFocus(fWindow);
            ioRun.Watch(kLabel);
            ioRun.During([&] { SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart); });
            if (!ioRun.WatchedWasReported())
                return;
            reported = true;
            ControlRef focused = nullptr;
            GetKeyboardFocus(fWindow, &focused);
            EXPECT_EQ(focused, nullptr) << "after " << ioRun.Allowed();
            PxViewPartCode part = kControlNoPart;
            PxViewGetFocusPart(fControl, &part);
            EXPECT_EQ(part, kControlNoPart) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    _SetFullTabbingEnabled(false);
    EXPECT_TRUE(reported) << kLabel;
}

TEST_P(ButtonTest, ShortBuffersAreRefusedAndLongerOnesServe)
{
    ControlButtonContentInfo icon { kControlContentIconRef, {} };
    GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertNoteIcon, &icon.u.iconRef);
    Rect frame { 0, 0, 64, 64 };
    const Ref<DwImageRef> image = MakeImage();
    PicHandle picture = OpenPicture(&frame);
    PaintRect(&frame);
    ClosePicture();
    ControlButtonContentInfo pictureContent { kControlContentPictHandle, { .picture = picture } };
    ControlRef well = nullptr, iconView = nullptr, pictureView = nullptr, pane = nullptr, triangle = nullptr;
    CreateImageWellControl(fWindow, &frame, &icon, &well);
    CreateIconControl(fWindow, &frame, &icon, false, &iconView);
    CreatePictureControl(fWindow, &frame, &pictureContent, false, &pictureView);
    CreateUserPaneControl(fWindow, &frame, 0, &pane);
    CreateDisclosureTriangleControl(fWindow, &frame, 0, KYSTR("More"), 0, true, true, &triangle);
    ReleaseIconRef(icon.u.iconRef);
    const struct {
        ControlRef control;
        OSType tag;
        Size size;
    } gets[] = {
        { well, kControlContentTag, sizeof(ControlButtonContentInfo) },
        { well, kControlImageWellTransformTag, sizeof(IconTransformType) },
        { iconView, kControlIconHandleTag, sizeof(Handle) },
        { pictureView, kControlPictureHandleTag, sizeof(PicHandle) },
        { pictureView, kControlPictureInterpolationQualityTag, sizeof(DwInterpolationQuality) },
        { pane, kControlUserPaneDrawProcTag, sizeof(ControlUserPaneDrawUPP) },
        { triangle, kControlTriangleLastValueTag, sizeof(UInt16) },
    };
    constexpr UInt8 kUntouched = 0xA5;
    for (const auto& row : gets) {
        std::vector<UInt8> buffer(row.size + 8, kUntouched);
        Size actual = 0;
        EXPECT_EQ(GetControlData(row.control, 0, row.tag, row.size - 1, buffer.data(), &actual), kDataSizeMismatchErr)
            << row.tag;
        EXPECT_EQ(buffer, std::vector<UInt8>(row.size + 8, kUntouched)) << row.tag;
        const Size longer = row.tag == kControlTriangleLastValueTag ? row.size : row.size + 8;
        EXPECT_EQ(GetControlData(row.control, 0, row.tag, longer, buffer.data(), &actual), noErr) << row.tag;
        EXPECT_EQ(actual, row.size) << row.tag;
    }

    const ControlButtonContentInfo imageContent { kControlContentDwImageRef, { .imageRef = image } };
    EXPECT_EQ(
        SetControlData(well, 0, kControlContentTag, sizeof(imageContent) - 1, &imageContent), kDataSizeMismatchErr);
    ControlButtonContentInfo readBack {};
    GetImageWellContentInfo(well, &readBack);
    EXPECT_EQ(readBack.contentType, kControlContentIconRef);
    const ControlFontStyleRec style { .flags = kControlUseSizeMask, .size = 20 };
    EXPECT_EQ(SetControlData(triangle, 0, kControlFontStyleTag, sizeof(style) - 1, &style), kDataSizeMismatchErr);
    ControlFontStyleRec kept {};
    GetViewData(triangle, kControlFontStyleTag, &kept);
    EXPECT_EQ(kept.size, 0);
    const UInt16 open = 1;
    EXPECT_EQ(SetControlData(triangle, 0, kControlTriangleLastValueTag, 1, &open), kDataSizeMismatchErr);
    UInt16 last = 7;
    GetViewData(triangle, kControlTriangleLastValueTag, &last);
    EXPECT_EQ(last, 0);
    DisposeControl(pictureView);
    KillPicture(picture);
}

TEST_P(ButtonTest, EachKindOfButtonTellsItsKindAndRoleAndRefusesATagItDoesNotKnow)
{
    constexpr OSType kUnknownTag = 'zzzz';
    const Rect& b = fBounds;
    const WindowRef w = fWindow;
    const struct {
        std::function<OSStatus(ControlRef*)> create;
        OSType kind;
        const char* role;
        const char* subRole; ///< What a part of the view is.
    } cases[] = {
        { [&](ControlRef* out) { return CreatePushButtonControl(w, &b, KYSTR("Go"), out); }, 'push', "AXButton",
            "AXUnknown" },
        { [&](ControlRef* out) { return CreateCheckBoxControl(w, &b, KYSTR("On"), 1, true, out); }, 'cbox',
            "AXCheckBox", "AXUnknown" },
        { [&](ControlRef* out) { return CreateCheckGroupBoxControl(w, &b, KYSTR("On"), 1, true, true, out); }, 'cgrp',
            "AXCheckBox", "AXUnknown" },
        { [&](ControlRef* out) { return CreateRoundButtonControl(w, &b, kControlSizeNormal, nullptr, out); }, 'rndb',
            "AXButton", "AXUnknown" },
        { [&](ControlRef* out) { return CreateRadioButtonControl(w, &b, KYSTR("One"), 0, true, out); }, 'rdio',
            "AXRadioButton", "AXUnknown" },
        { [&](ControlRef* out) { return CreateRadioGroupControl(w, &b, out); }, 'rgrp', "AXRadioGroup", "AXUnknown" },
        { [&](ControlRef* out) {
             return CreatePopupButtonControl(w, &b, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, out);
         },
            'popb', "AXPopUpButton", "AXPopUpButton" },
        { [&](ControlRef* out) {
             return CreateBevelButtonControl(
                 w, &b, KYSTR("B"), kControlBevelButtonNormalBevel, kControlBehaviorPushbutton, nullptr, 0, 0, 0, out);
         },
            'bevl', "AXButton", "AXUnknown" },
        { [&](ControlRef* out) {
             return CreatePopupArrowControl(
                 w, &b, kControlPopupArrowOrientationEast, kControlPopupArrowSizeNormal, out);
         },
            'parr', "AXUnknown", "AXUnknown" },
        { [&](ControlRef* out) { return CreateDisclosureButtonControl(w, &b, 0, true, out); }, 'disb', "AXCheckBox",
            "AXUnknown" },
        { [&](ControlRef* out) {
             return CreateDisclosureTriangleControl(
                 w, &b, kControlDisclosureTrianglePointDefault, nullptr, 0, false, true, out);
         },
            'dist', "AXDisclosureTriangle", "AXUnknown" },
        { [&](ControlRef* out) { return CreateIconControl(w, &b, nullptr, true, out); }, 'icon', "AXImage",
            "AXUnknown" },
        { [&](ControlRef* out) { return CreatePictureControl(w, &b, nullptr, false, out); }, 'pict', "AXButton",
            "AXUnknown" },
        { [&](ControlRef* out) { return CreateImageWellControl(w, &b, nullptr, out); }, 'well', "AXImage",
            "AXUnknown" },
    };
    const auto role = [](ControlRef inView, UInt64 inPart) {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inView), inPart));
        Ref<KyTypeRef> value;
        AXUIElementCopyAttributeValue(element, KYSTR("AXRole"), value.Out());
        return ToStdString(KyCast<KyStringRef>(value.Get()));
    };
    Settle();
    for (const auto& c : cases) {
        const std::string name = FourCharString(c.kind);
        ControlRef view = nullptr;
        ASSERT_EQ(c.create(&view), noErr) << name;
        ControlKind kind {};
        EXPECT_EQ(GetControlData(view, kControlNoPart, kControlKindTag, sizeof(kind), &kind, nullptr), noErr) << name;
        EXPECT_EQ(kind.signature, kControlKindSignatureOrvel) << name;
        EXPECT_EQ(kind.kind, c.kind) << name;
        EXPECT_TRUE(IsControlVisible(view)) << name;
        EXPECT_EQ(role(view, 0), c.role) << name;
        EXPECT_EQ(role(view, 3), c.subRole) << name;

        std::array<UInt8, 4> buffer {};
        Size actual = -1;
        EXPECT_EQ(GetControlData(view, kControlNoPart, kUnknownTag, buffer.size(), buffer.data(), &actual),
            kDataNotSupportedErr)
            << name;
        EXPECT_EQ(actual, -1) << name << ": the size of a tag that no one knows is left alone";
        EXPECT_EQ(SetControlData(view, kControlNoPart, kUnknownTag, buffer.size(), buffer.data()), kDataNotSupportedErr)
            << name;
        DisposeControl(view);
    }
}

TEST_P(ButtonTest, ARefusedBufferStillLearnsTheSizeThatTheDataNeeds)
{
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &fControl), noErr);
    const struct {
        OSType tag;
        Size given, needed;
    } cases[] = {
        { kControlKindTag, 4, sizeof(ControlKind) },
        { kControlSizeTag, 1, sizeof(ControlSize) },
        { kControlPushButtonIsMetalTag, 4, sizeof(Boolean) },
        { kControlPushButtonIconAlignmentTag, 1, sizeof(ControlPushButtonIconAlignment) },
    };
    for (const auto& c : cases) {
        std::array<UInt8, 16> buffer {};
        Size actual = 0;
        EXPECT_EQ(GetControlData(fControl, 0, c.tag, c.given, buffer.data(), &actual), kDataSizeMismatchErr)
            << FourCharString(c.tag);
        EXPECT_EQ(actual, c.needed) << FourCharString(c.tag);
    }
}

// The view core draws no view whose shape it cannot have, so the draw request is sent as a composited parent sends it.
TEST_P(ButtonTest, ARoundButtonWhoseBackgroundTheThemeCannotFindDrawsNothing)
{
    const Ref<IconRef> icon = SystemIcon(kLockedIcon);
    const ControlButtonContentInfo content { kControlContentIconRef, { .iconRef = icon } };
    ASSERT_EQ(CreateRoundButtonControl(fWindow, &fBounds, kControlSizeNormal, &content, &fControl), noErr);
    const PxRect upsideDown { { 20, 40 }, { 20, -20 } };
    ASSERT_EQ(PxViewSetFrame(fControl, &upsideDown), noErr);
    constexpr PxRect kCanvas { { 0, 0 }, { 60, 60 } };
    const auto context = Adopted(DwBitmapContextCreate(nullptr, size_t(kCanvas.size.width), size_t(kCanvas.size.height),
        8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    const auto everywhere = Adopted(PxShapeCreateWithRect(&kCanvas));
    const ReportLog log;
    EXPECT_EQ(NewEvent(kEventClassControl, kEventControlDraw)
                  .With(kEventParamDirectObject, fControl)
                  .With(kEventParamShape, everywhere.Get())
                  .With(kEventParamDwContextRef, context.Get())
                  .Send(GetControlEventTarget(fControl)),
        noErr);
    EXPECT_TRUE(log.HasLabel("CantGetButtonBackgroundBounds"));
    EXPECT_FALSE(log.HasLabel("CantDrawButton")) << "no body is drawn";
}

TEST_P(ButtonTest, RoundButtonMeasuresAndDrawsByItsSizeAndItsHelpState)
{
    const auto metric = [](ThemeMetric inMetric) {
        SInt32 value = 0;
        GetThemeMetric(inMetric, &value);
        return static_cast<float>(value);
    };
    const auto optimalSide = [&] {
        PxRect bounds {};
        float baseline = 0;
        EXPECT_EQ(PxViewGetOptimalBounds(fControl, &bounds, &baseline), noErr);
        EXPECT_EQ(bounds.size.width, bounds.size.height);
        return bounds.size.width;
    };
    const auto look = [&] {
        PxViewSetNeedsDisplay(fControl, true);
        DrawControls(fWindow);
        Settle();
        return LookOfRow(0);
    };

    // A size that is neither normal nor large is kept as given, and measured and drawn as the normal one.
    ASSERT_EQ(CreateRoundButtonControl(fWindow, &fBounds, 1, nullptr, &fControl), noErr);
    ControlRoundButtonSize size = 0;
    EXPECT_EQ(GetViewData(fControl, kControlSizeTag, &size), noErr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(optimalSide(), metric(kThemeMetricRoundButtonSize));
    const auto normal = look();
    EXPECT_EQ(SetViewData(fControl, kControlSizeTag, ControlRoundButtonSize { 1 }), kDataNotSupportedErr);
    EXPECT_EQ(SetViewData(fControl, kControlSizeTag, ControlRoundButtonSize { kControlSizeLarge }), noErr);
    EXPECT_EQ(optimalSide(), metric(kThemeMetricLargeRoundButtonSize));
    EXPECT_NE(look(), normal);
    EXPECT_EQ(SetViewData(fControl, kControlSizeTag, ControlRoundButtonSize { kControlSizeNormal }), noErr);

    ControlKind kind {};
    Size actual = 0;
    EXPECT_EQ(GetControlData(fControl, kControlNoPart, kControlKindTag, sizeof(kind), &kind, &actual), noErr);
    EXPECT_EQ(actual, Size { sizeof(kind) });
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindRoundButton);

    // The help icon makes the help button, whose look is the theme's alone: the icon itself is not drawn.
    ASSERT_EQ(SetViewData(fControl, kControlRoundButtonIsHelpTag, Boolean { true }), noErr);
    EXPECT_EQ(optimalSide(), metric(kThemeMetricSmallRoundButtonSize));
    const auto help = look();
    EXPECT_NE(help, normal);
    ASSERT_EQ(SetViewData(fControl, kControlRoundButtonIsHelpTag, Boolean { false }), noErr);
    const Ref<IconRef> helpIcon = SystemIcon(kHelpIcon);
    ASSERT_NE(helpIcon.Get(), nullptr);
    ASSERT_EQ(SetViewData(fControl, kControlContentTag,
                  ControlButtonContentInfo { kControlContentIconRef, { .iconRef = helpIcon.Get() } }),
        noErr);
    Boolean isHelp = false;
    EXPECT_EQ(GetViewData(fControl, kControlRoundButtonIsHelpTag, &isHelp), noErr);
    EXPECT_TRUE(isHelp);
    EXPECT_EQ(look(), help);
}

TEST_P(ButtonTest, ContentGivenBackIsKept)
{
    Ref<DwImageRef> image = MakeImage();
    const ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image.Get() } };
    const Rect second = Row(1), third = Row(2);
    ControlRef controls[3] {};
    CreateRoundButtonControl(fWindow, &fBounds, kControlSizeLarge, &content, &controls[0]);
    CreateBevelButtonControl(fWindow, &second, KYSTR("Pen"), 0, 0, &content, 0, 0, 0, &controls[1]);
    CreateImageWellControl(fWindow, &third, &content, &controls[2]);
    const KyIndex heldByViews = KyGetRetainCount(image) - 1;
    const DwImageRef held = image.Get();
    image = {};
    for (const ControlRef control : controls) {
        ControlButtonContentInfo given {};
        ASSERT_EQ(GetViewData(control, kControlContentTag, &given), noErr);
        EXPECT_EQ(given.u.imageRef, held);
        EXPECT_EQ(SetViewData(control, kControlContentTag, given), noErr);
        ControlButtonContentInfo again {};
        GetViewData(control, kControlContentTag, &again);
        EXPECT_EQ(again.contentType, kControlContentDwImageRef);
        EXPECT_EQ(again.u.imageRef, held);
    }
    EXPECT_EQ(KyGetRetainCount(held), heldByViews);
    DrawControls(fWindow);
    Settle();
}

TEST_P(ButtonTest, ArchivesKeepTheIconsThatTheyName)
{
    const ControlIconTypeAndCreator caution { kAlertCautionIcon, kSystemIconsCreator };
    const Ref<IconRef> cautionIcon = SystemIcon(kAlertCautionIcon);
    ControlButtonContentInfo content { kControlContentIconRef, { .iconRef = cautionIcon.Get() } };
    const Rect second = Row(1);
    ControlRef round = nullptr, well = nullptr, icon = nullptr, bare = nullptr;
    CreateRoundButtonControl(fWindow, &fBounds, kControlSizeLarge, &content, &round);
    CreateImageWellControl(fWindow, &second, &content, &well);
    CreateIconControl(fWindow, &second, &content, false, &icon);
    CreateRoundButtonControl(fWindow, &fBounds, kControlSizeNormal, nullptr, &bare);
    for (const ControlRef control : { round, well, icon }) {
        ASSERT_EQ(SetViewData(control, kControlIconTypeAndCreatorTag, caution), noErr);
        const Ref<KyTypeRef> once = RoundTrip(control);
        ASSERT_NE(once.Get(), nullptr);
        const Ref<KyTypeRef> twice = RoundTrip(AsControl(once));
        ASSERT_NE(twice.Get(), nullptr);
        ControlButtonContentInfo decoded {};
        ASSERT_EQ(GetViewData(AsControl(twice), kControlContentTag, &decoded), noErr);
        EXPECT_EQ(decoded.contentType, kControlContentIconRef);
        EXPECT_EQ(decoded.u.iconRef, cautionIcon.Get());
    }
    const Ref<KyTypeRef> bareCopy = RoundTrip(bare);
    ASSERT_NE(bareCopy.Get(), nullptr);
    ControlKind kind {};
    GetControlKind(AsControl(bareCopy), &kind);
    EXPECT_EQ(kind.kind, kControlKindRoundButton);
}

TEST_P(ButtonTest, ImageWellArchivesASubstitutedIconByTheResourceThatItWasGiven)
{
    // Resource 0 is shown as the system's stop icon once the well has drawn.
    const ControlButtonContentInfo stop { kControlContentIconSuiteRes, { .resID = 0 } };
    CreateImageWellControl(fWindow, &fBounds, &stop, &fControl);
    DrawControls(fWindow);
    const Ref<KyTypeRef> decoded = RoundTrip(fControl);
    ASSERT_NE(decoded.Get(), nullptr);
    ControlButtonContentInfo content { kControlContentIconRef, {} };
    ASSERT_EQ(GetImageWellContentInfo(AsControl(decoded), &content), noErr);
    EXPECT_EQ(content.contentType, kControlContentIconSuiteRes);
    EXPECT_EQ(content.u.resID, 0);
}

/// A black colour icon, 43 points wide and 8 high, of one bit a pixel.
CIconHandle MakeWideColorIcon()
{
    constexpr SInt16 kID = 5122, kWidth = 43, kHeight = 8, kRowBytes = 6, kDepth = 1;
    constexpr Rect kBounds { 0, 0, kHeight, kWidth };
    constexpr size_t kPixMapFieldsBeforeDepth = 18, kPixMapFieldsAfterDepth = 16, kAddress = 4;
    BigEndianWriter icon;
    const auto bitMap = [&] { icon.WriteZeros(kAddress).Write<UInt16>(kRowBytes).Write<Rect>(kBounds); };
    bitMap();
    icon.WriteZeros(kPixMapFieldsBeforeDepth).Write<SInt16>(kDepth).WriteZeros(kPixMapFieldsAfterDepth);
    bitMap();
    bitMap();
    icon.WriteZeros(kAddress);
    const std::vector<UInt8> allSet(kRowBytes * kHeight, 0xFF);
    icon.WriteBytes(allSet.data(), allSet.size()).WriteBytes(allSet.data(), allSet.size());
    icon.Write<SInt32>(0).Write<SInt16>(0).Write<SInt16>(1);
    icon.Write<SInt16>(0).Write<RGBColor>({ 0xFFFF, 0xFFFF, 0xFFFF }).Write<SInt16>(1).Write<RGBColor>({ 0, 0, 0 });
    icon.WriteBytes(allSet.data(), allSet.size());
    AddResource('cicn', kID, icon.Bytes());
    return GetCIcon(kID);
}

TEST_P(ButtonTest, ImageWellCentresAPictureExactlyAndAnIconByWholeOffsets)
{
    if (!GetParam())
        GTEST_SKIP() << "only a composited view draws into a context of the caller's";
    // The well's inside is 42 points across, one in from its bounds, so a picture 15 across lies from 14.5 to 29.5.
    // Drawn at twice the size, that half point falls on a whole pixel.
    constexpr SInt16 kWell = 44, kPicture = 15;
    constexpr int kScale = 2, kSide = kWell * kScale;
    Rect frame { 0, 0, kPicture, kPicture };
    const PicHandle picture = OpenPicture(&frame);
    PaintRect(&frame);
    ClosePicture();
    const CIconHandle icon = MakeWideColorIcon();
    ASSERT_NE(icon, nullptr);
    const Rect bounds { 20, 20, 20 + kWell, 20 + kWell };
    constexpr int kMiddle = kSide / 2;
    const int pictureLeft = kScale + (kWell - 2 - kPicture) * kScale / 2;
    const struct {
        ControlButtonContentInfo content;
        std::pair<int, int> across;
        std::pair<int, int> down;
    } cases[] = {
        { { kControlContentPictHandle, { .picture = picture } }, { pictureLeft, pictureLeft + kPicture * kScale - 1 },
            { pictureLeft, pictureLeft + kPicture * kScale - 1 } },
        // One point wider than the inside, the icon's offset of minus a half is halved to none: it starts on the
        // inside's first point and ends on the well's last. It lies 17 points down.
        { { kControlContentCIconHandle, { .cIconHandle = icon } }, { kScale, kWell * kScale - 1 },
            { 18 * kScale, 26 * kScale - 1 } },
    };
    constexpr UInt32 kBlack = 0xFF000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "content type " << c.content.contentType);
        ASSERT_EQ(CreateImageWellControl(fWindow, &bounds, &c.content, &fControl), noErr);
        const Bitmap bitmap(kSide, kSide);
        DwContextConcatCTM(bitmap, { kScale, 0, 0, -kScale, 0, kSide });
        ASSERT_EQ(PxViewRenderInContext(fControl, bitmap), noErr);

        const auto inked = [&](auto inPixelAt) {
            std::vector<int> at;
            for (int along = 0; along < kSide; ++along) {
                if (inPixelAt(along) == kBlack)
                    at.push_back(along);
            }
            return at.empty() ? std::pair(-1, -1) : std::pair(at.front(), at.back());
        };
        const auto& pixels = bitmap.Pixels();
        EXPECT_EQ(inked([&](int inX) { return pixels[kMiddle * kSide + inX]; }), c.across) << "across";
        EXPECT_EQ(inked([&](int inY) { return pixels[inY * kSide + kMiddle]; }), c.down) << "down";
        DisposeControl(fControl);
    }
    KillPicture(picture);
    DisposeCIcon(icon);
}

TEST_P(ButtonTest, ADisabledImageWellInAPortShowsItsPictureWhereItLiesBlendedTowardsTheBackground)
{
    if (GetParam())
        GTEST_SKIP() << "only a view without compositing draws into the current port";
    // Stripes of many colours, one row each, so that a picture drawn out of place shows.
    constexpr SInt16 kSide = 32, kPort = 60;
    Rect frame { 0, 0, kSide, kSide };
    const PicHandle picture = OpenPicture(&frame);
    for (SInt16 row = 0; row < kSide; ++row) {
        const RGBColor color { UInt16(0x0707 * row + 0x0303), UInt16(0xFFFF - 0x0505 * row), UInt16(0x0B0B * row) };
        RGBForeColor(&color);
        const Rect stripe { row, 0, SInt16(row + 1), kSide };
        PaintRect(&stripe);
    }
    ClosePicture();
    const ControlButtonContentInfo content { kControlContentPictHandle, { .picture = picture } };
    const Rect bounds { 20, 20, 20 + kSide + 2, 20 + kSide + 2 };
    ASSERT_EQ(CreateImageWellControl(fWindow, &bounds, &content, &fControl), noErr);

    const Rect inside { 21, 21, 21 + kSide, 21 + kSide };
    const SavedPort saved(GetSkGlobalsThePort());
    const auto drawn = [&] {
        const PortTest::World world(kPort, kPort);
        DrawControlInCurrentPort(fControl);
        return PortTest::ColorsIn(inside);
    };
    const std::vector<UInt32> plain = drawn();
    DisableControl(fControl);
    const std::vector<UInt32> dimmed = drawn();
    ASSERT_EQ(dimmed.size(), plain.size());
    // Over white, at an opacity of 0x77 in 0xFF.
    constexpr int kOpacity = 0x77, kFull = 0xFF;
    for (size_t at = 0; at < plain.size(); ++at) {
        for (const int shift : { 16, 8, 0 }) {
            const int colour = plain[at] >> shift & kFull,
                      expected = (colour * kOpacity + kFull * (kFull - kOpacity)) / kFull;
            EXPECT_NEAR(int(dimmed[at] >> shift & kFull), expected, 2)
                << "row " << at / kSide << " column " << at % kSide;
        }
    }
    DisposeControl(fControl);
    KillPicture(picture);
}

TEST_P(ButtonTest, PictureViewArchiveKeepsItsSettingsButNotAPictureHandedToIt)
{
    Rect frame { 0, 0, 40, 40 };
    PicHandle picture = OpenPicture(&frame);
    PaintRect(&frame);
    ClosePicture();
    const ControlButtonContentInfo content { kControlContentPictHandle, { .picture = picture } };
    ASSERT_EQ(CreatePictureControl(fWindow, &fBounds, &content, false, &fControl), noErr);
    ASSERT_EQ(
        SetViewData(fControl, kControlPictureInterpolationQualityTag, DwInterpolationQuality { kDwInterpolationNone }),
        noErr);

    const Ref<KyTypeRef> decoded = RoundTrip(fControl);
    ASSERT_NE(decoded.Get(), nullptr);
    const ControlRef copy = AsControl(decoded);
    PicHandle kept = picture;
    DwInterpolationQuality quality = kDwInterpolationHigh;
    EXPECT_EQ(GetViewData(copy, kControlPictureHandleTag, &kept), noErr);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(GetViewData(copy, kControlPictureInterpolationQualityTag, &quality), noErr);
    EXPECT_EQ(quality, kDwInterpolationNone);
    // It still tracks clicks.
    UInt32 features = 0;
    GetControlFeatures(copy, &features);
    EXPECT_NE(features & kControlHandlesTracking, 0u);
    EXPECT_EQ(features & kControlInvertsUpDownMeaning, 0u);
    DisposeControl(fControl);
    KillPicture(picture);
}

TEST_P(ButtonTest, APictureFromAResourceComesBackFromTheArchiveAndOneThatIsNotClickedIsHitNowhere)
{
    Rect frame { 0, 0, 40, 40 };
    PicHandle drawn = OpenPicture(&frame);
    PaintRect(&frame);
    ClosePicture();
    constexpr SInt16 kPictureID = 1210;
    static const std::vector<char> sBytes(*reinterpret_cast<Handle>(drawn),
        *reinterpret_cast<Handle>(drawn) + GetHandleSize(reinterpret_cast<Handle>(drawn)));
    static const bool sAdded = [] {
        const RMResourceEntry entry { 'PICT', kPictureID, nullptr, sBytes.data(), Size(sBytes.size()) };
        return RMAddSystemResource(&entry) == noErr;
    }();
    KillPicture(drawn);
    ASSERT_TRUE(sAdded);

    const ControlButtonContentInfo content { kControlContentPictRes, { .resID = kPictureID } };
    ASSERT_EQ(CreatePictureControl(fWindow, &fBounds, &content, true, &fControl), noErr);
    PicHandle shown = nullptr;
    EXPECT_EQ(GetViewData(fControl, kControlPictureHandleTag, &shown), noErr);
    EXPECT_NE(shown, nullptr);
    const Ref<KyTypeRef> decoded = RoundTrip(fControl);
    ASSERT_NE(decoded.Get(), nullptr);
    PicHandle reloaded = nullptr;
    EXPECT_EQ(GetViewData(AsControl(decoded), kControlPictureHandleTag, &reloaded), noErr);
    EXPECT_NE(reloaded, nullptr) << "an archived picture is loaded again from its resource";

    for (const bool dontTrack : { true, false }) {
        ControlRef picture = nullptr;
        ASSERT_EQ(CreatePictureControl(fWindow, &fBounds, &content, dontTrack, &picture), noErr);
        PxRect bounds {};
        PxViewGetBounds(picture, &bounds);
        const PxPoint middle { DwRectGetMidX(bounds), DwRectGetMidY(bounds) };
        PxViewPartCode part = -1;
        PxViewGetPartHit(picture, &middle, &part);
        EXPECT_EQ(part, dontTrack ? kControlNoPart : kViewPartPicture) << "don't track " << dontTrack;
        UInt32 features = 0;
        GetControlFeatures(picture, &features);
        const UInt32 always = kControlSupportsEmbedding | kControlSupportsDataAccess;
        EXPECT_EQ(features & always, always);
        EXPECT_EQ((features & kControlInvertsUpDownMeaning) != 0, dontTrack);
        EXPECT_EQ((features & kControlHandlesTracking) != 0, !dontTrack);
        DisposeControl(picture);
    }
    DisposeControl(fControl);
}

TEST_P(ButtonTest, OnlyAPictureViewThatTracksClicksOffersItsFocusToAccessibility)
{
    for (const bool dontTrack : { true, false }) {
        ControlRef picture = nullptr;
        ASSERT_EQ(CreatePictureControl(fWindow, &fBounds, nullptr, dontTrack, &picture), noErr);
        Settle();
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(picture), 0));
        Ref<KyArrayRef> names;
        ASSERT_EQ(AXUIElementCopyAttributeNames(element, names.Out()), noErr);
        const bool offered = KyArrayContainsValue(names, WholeRange(names), KYSTR("AXFocused"));
        Boolean settable = false;
        AXUIElementIsAttributeSettable(element, KYSTR("AXFocused"), &settable);
        EXPECT_EQ(offered, !dontTrack) << "don't track " << dontTrack;
        EXPECT_EQ(bool(settable), !dontTrack) << "don't track " << dontTrack;
        DisposeControl(picture);
    }
}

TEST_P(ButtonTest, PopupGroupBoxFrameLiesBelowTheTitle)
{
    const Rect area { 20, 20, 160, 220 };
    ASSERT_EQ(CreatePopupGroupBoxControl(
                  fWindow, &area, KYSTR("Show:"), true, kControlPopupButtonNoMenuID, false, -1, 0, 0, &fControl),
        noErr);
    PxRect bounds {};
    PxViewGetBounds(fControl, &bounds);
    const Rect expected = ToSkRect(bounds);
    Rect frame {}, title {};
    ASSERT_EQ(GetViewData(fControl, kControlGroupBoxFrameRectTag, &frame), noErr);
    ASSERT_EQ(GetViewData(fControl, kControlGroupBoxTitleRectTag, &title), noErr);
    EXPECT_EQ(frame.left, expected.left);
    EXPECT_EQ(frame.right, expected.right);
    EXPECT_EQ(frame.bottom, expected.bottom);
    EXPECT_GT(frame.top, expected.top);
    EXPECT_LT(frame.top, title.bottom);
    EXPECT_EQ(title.top, expected.top);
}

namespace PaneCalls {
std::vector<std::string> sLog;

void Draw(ControlRef, ControlPartCode)
{
    sLog.push_back("draw");
}
ControlPartCode HitTest(ControlRef, Point)
{
    return sLog.push_back("hit"), kViewPartButton;
}
ControlPartCode Track(ControlRef, Point, ControlActionUPP)
{
    return sLog.push_back("track"), kViewPartButton;
}
void Idle(ControlRef)
{
    sLog.push_back("idle");
}
ControlPartCode Key(ControlRef, SInt16, SInt16, SInt16)
{
    return sLog.push_back("key"), kViewPartButton;
}
void Activate(ControlRef, Boolean inActive)
{
    sLog.push_back(inActive ? "active" : "inactive");
}
ControlPartCode Focus(ControlRef, ControlFocusPart)
{
    return sLog.push_back("focus"), kViewPartButton;
}
void Background(ControlRef, ControlBackgroundRec*)
{
    sLog.push_back("background");
}
}

TEST_P(ButtonTest, UserPaneCallsEachOfItsProcedures)
{
    const Rect area { 20, 20, 120, 160 }, inner { 40, 40, 60, 60 };
    constexpr UInt32 kFeatures = kControlSupportsEmbedding | kControlSupportsFocus | kControlHandlesTracking
        | kControlWantsIdle | kControlWantsActivate | kControlHasSpecialBackground | kControlGetsFocusOnClick;
    ASSERT_EQ(CreateUserPaneControl(fWindow, &area, kFeatures, &fControl), noErr);
    ControlRef child = nullptr;
    CreateUserPaneControl(fWindow, &inner, 0, &child);
    EmbedControl(child, fControl);
    SetViewData(fControl, kControlUserPaneDrawProcTag, &PaneCalls::Draw);
    SetViewData(fControl, kControlUserPaneHitTestProcTag, &PaneCalls::HitTest);
    SetViewData(fControl, kControlUserPaneTrackingProcTag, &PaneCalls::Track);
    SetViewData(fControl, kControlUserPaneIdleProcTag, &PaneCalls::Idle);
    SetViewData(fControl, kControlUserPaneKeyDownProcTag, &PaneCalls::Key);
    SetViewData(fControl, kControlUserPaneActivateProcTag, &PaneCalls::Activate);
    SetViewData(fControl, kControlUserPaneFocusProcTag, &PaneCalls::Focus);
    SetViewData(fControl, kControlUserPaneBackgroundProcTag, &PaneCalls::Background);
    const auto called = [](const char* inWhat) { return std::ranges::count(PaneCalls::sLog, inWhat) > 0; };
    PaneCalls::sLog.clear();

    DrawControls(fWindow);
    Settle();
    EXPECT_TRUE(called("draw"));
    fDesk.Click(At(100, 90)).Run();
    EXPECT_TRUE(called("hit"));
    EXPECT_TRUE(called("track"));
    SetKeyboardFocus(fWindow, fControl, kControlFocusNextPart);
    EXPECT_TRUE(called("focus"));
    fDesk.Type("a").Run();
    EXPECT_TRUE(called("key"));
    // Composited views are not idled by the window: they run timers of their own.
    IdleControls(fWindow);
    EXPECT_EQ(called("idle"), !GetParam());
    DeactivateControl(fControl);
    EXPECT_TRUE(called("inactive"));
    SetUpControlBackground(child, 32, true);
    EXPECT_TRUE(called("background"));
}

TEST_P(ButtonTest, IdleReachesEveryPaneThatWantsItDeepestFirstAndKeepsThePort)
{
    static std::vector<ControlRef> sIdled;
    sIdled.clear();
    const Rect outer { 20, 20, 120, 160 }, middle { 30, 30, 100, 140 }, inner { 40, 40, 60, 60 };
    ControlRef panes[3] = {};
    const Rect* const areas[] = { &outer, &middle, &inner };
    for (int i = 0; i < 3; ++i) {
        const UInt32 features = kControlSupportsEmbedding | (i == 1 ? 0u : UInt32 { kControlWantsIdle });
        ASSERT_EQ(CreateUserPaneControl(fWindow, areas[i], features, &panes[i]), noErr);
        SetViewData(panes[i], kControlUserPaneIdleProcTag,
            NewControlUserPaneIdleUPP([](ControlRef inPane) { sIdled.push_back(inPane); }));
        if (i > 0) {
            ASSERT_EQ(EmbedControl(panes[i], panes[i - 1]), noErr);
        }
    }
    fControl = panes[0];
    GrafPtr before = nullptr;
    GetPort(&before);

    IdleControls(fWindow);
    GrafPtr after = nullptr;
    GetPort(&after);
    EXPECT_EQ(after, before);
    // A composited window idles its views by timers of their own.
    const std::vector<ControlRef> expected = { panes[2], panes[0] };
    EXPECT_EQ(sIdled, GetParam() ? std::vector<ControlRef> {} : expected);
}

TEST_P(ButtonTest, UserPaneSetWithoutABufferKeepsItsProcedure)
{
    const Rect area { 20, 20, 120, 160 };
    ASSERT_EQ(CreateUserPaneControl(fWindow, &area, 0, &fControl), noErr);
    SetViewData(fControl, kControlUserPaneDrawProcTag, &PaneCalls::Draw);
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserPaneDrawProcTag, sizeof(ControlUserPaneDrawUPP), nullptr), noErr);
    ControlUserPaneDrawUPP kept = nullptr;
    EXPECT_EQ(GetViewData(fControl, kControlUserPaneDrawProcTag, &kept), noErr);
    EXPECT_EQ(kept, &PaneCalls::Draw);
}

TEST_P(ButtonTest, UserPaneHandsOutAProcedureOnlyIntoABufferThatHoldsIt)
{
    const Rect area { 20, 20, 120, 160 };
    ASSERT_EQ(CreateUserPaneControl(fWindow, &area, 0, &fControl), noErr);
    SetViewData(fControl, kControlUserPaneDrawProcTag, &PaneCalls::Draw);
    struct {
        UInt32 half;
        UInt32 after;
    } shortBuffer { 0, 0xA5A5A5A5 };
    Size size = 0;
    EXPECT_EQ(GetControlData(fControl, 0, kControlUserPaneDrawProcTag, sizeof(shortBuffer.half), &shortBuffer, &size),
        kDataSizeMismatchErr);
    EXPECT_EQ(size, Size(sizeof(ControlUserPaneDrawUPP))) << "the size needed is reported";
    EXPECT_EQ(std::tuple(shortBuffer.half, shortBuffer.after), std::tuple(0u, 0xA5A5A5A5u)) << "nothing is written";
    ControlUserPaneDrawUPP kept = nullptr;
    EXPECT_EQ(GetControlData(fControl, 0, kControlUserPaneDrawProcTag, sizeof(kept) + 4, &kept, nullptr), noErr);
    EXPECT_EQ(kept, &PaneCalls::Draw) << "a larger buffer serves";
}

TEST_P(ButtonTest, UserPaneTakesAProcedureOnlyFromABufferThatHoldsIt)
{
    const Rect area { 20, 20, 120, 160 };
    ASSERT_EQ(CreateUserPaneControl(fWindow, &area, 0, &fControl), noErr);
    SetViewData(fControl, kControlUserPaneDrawProcTag, &PaneCalls::Draw);
    const UInt32 half = 0xA5A5A5A5;
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserPaneDrawProcTag, sizeof(half), &half), kDataSizeMismatchErr);
    ControlUserPaneDrawUPP kept = nullptr;
    EXPECT_EQ(GetViewData(fControl, kControlUserPaneDrawProcTag, &kept), noErr);
    EXPECT_EQ(kept, &PaneCalls::Draw) << "a buffer too small for a pointer leaves the procedure";
    const ControlUserPaneKeyDownUPP key = &PaneCalls::Key;
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserPaneKeyDownProcTag, sizeof(key) + 4, &key), noErr);
    ControlUserPaneKeyDownUPP keptKey = nullptr;
    EXPECT_EQ(GetViewData(fControl, kControlUserPaneKeyDownProcTag, &keptKey), noErr);
    EXPECT_EQ(keptKey, &PaneCalls::Key) << "a larger buffer serves";
}

TEST_P(ButtonTest, UserPaneTakesAnItemNumberOnlyFromABufferThatHoldsIt)
{
    const Rect area { 20, 20, 120, 160 };
    ASSERT_EQ(CreateUserPaneControl(fWindow, &area, 0, &fControl), noErr);
    const UInt8 oneByte = 3;
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserItemNumberTag, sizeof(oneByte), &oneByte), kDataSizeMismatchErr);
    const SInt16 number = 3;
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserItemNumberTag, sizeof(number), &number), noErr);
    // A set without a buffer takes nothing, as for the procedures, and is no failure.
    EXPECT_EQ(SetControlData(fControl, 0, kControlUserItemNumberTag, sizeof(number), nullptr), noErr);
    static DialogItemIndex sDrawn = 0;
    const UserItemUPP item = [](DialogRef, DialogItemIndex inItem) { sDrawn = inItem; };
    SetViewData(fControl, kControlUserItemDrawProcTag, item);
    DrawControls(fWindow);
    Settle();
    EXPECT_EQ(sDrawn, number) << "the user item is drawn with the number it was given";
}

TEST_P(ButtonTest, PlainWindowGetsAUserPaneRootByItself)
{
    WindowRef window = nullptr;
    const Rect bounds { 50, 50, 250, 350 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    ControlRef root = nullptr;
    EXPECT_EQ(GetRootControl(window, &root), kNoRootControlErr);
    ControlRef button = nullptr;
    const Rect place { 10, 10, 30, 90 };
    ASSERT_EQ(CreatePushButtonControl(window, &place, KYSTR("Go"), &button), noErr);
    ASSERT_EQ(GetRootControl(window, &root), noErr);
    ControlKind kind {};
    GetControlKind(root, &kind);
    EXPECT_EQ(kind.kind, kControlKindUserPane);
    Rect everywhere {};
    GetControlBounds(root, &everywhere);
    EXPECT_EQ(std::tuple(everywhere.top, everywhere.left, everywhere.bottom, everywhere.right),
        std::tuple(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX))
        << "the root covers the whole legacy coordinate space";
    ControlRef parent = nullptr;
    GetSuperControl(button, &parent);
    EXPECT_EQ(parent, root);
    DisposeWindow(window);
}

TEST_P(ButtonTest, MenuOutlivesAViewDisposedWhileItIsOpen)
{
    MenuRef menu = nullptr;
    CreateNewMenu(201, 0, &menu);
    for (const KyStringRef name : { KYSTR("Small"), KYSTR("Medium"), KYSTR("Large") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    RetainMenu(menu);
    const Rect second = Row(1);
    ControlRef popup = nullptr, bevel = nullptr;
    ASSERT_EQ(CreatePopupButtonControl(fWindow, &fBounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &popup),
        noErr);
    SetControlPopupMenuHandle(popup, menu);
    SetControl32BitValue(popup, 2);
    ASSERT_EQ(CreateBevelButtonControl(fWindow, &second, KYSTR("Pen"), 0, 0, nullptr, 0, 0, 0, &bevel), noErr);
    SetViewData(bevel, kControlBevelButtonOwnedMenuRefTag, menu);
    RetainMenu(menu);
    Settle();
    for (const int row : { 0, 1 }) {
        ControlRef& view = row == 0 ? popup : bevel;
        fDesk.Press(OnRow(row))
            .Wait(0.5)
            .Then([&] {
                MenuTrackingData open {};
                EXPECT_EQ(GetMenuTrackingData(menu, &open), noErr) << row;
                DisposeControl(view);
                view = nullptr;
            })
            .Release()
            .Wait(0.2)
            .Run();
        EXPECT_EQ(view, nullptr) << row;
        EXPECT_EQ(CountMenuItems(menu), 3) << row;
        for (MenuItemIndex item = 1; item <= 3; ++item) {
            SInt16 mark = 0;
            GetItemMark(menu, item, &mark);
            EXPECT_EQ(mark, 0) << row << " " << item;
        }
    }
    ReleaseMenu(menu);
}

TEST_P(ButtonTest, PopupShowsItsItemsSmallIconListedOrASuiteByNumberOnlyWithoutCompositing)
{
    // A list of four small icons is as long as one large icon, but only its first is shown: a black square.
    constexpr Size kSmallIconBytes = 32, kListLength = 4;
    constexpr UInt32 kBlack = 0xFF000000;
    Handle square = NewHandle(kSmallIconBytes * kListLength);
    std::memset(*square, 0, kSmallIconBytes * kListLength);
    std::memset(*square, 0xFF, kSmallIconBytes);
    // An icon suite named by the item's icon number, a byte, with the tiny-icon command: a black square and its mask.
    constexpr SInt16 kTinyIconNumber = 100, kSuiteID = kTinyIconNumber - 4000;
    static const std::vector<UInt8> sSuite(2 * kSmallIconBytes, 0xFF);
    static const bool sAdded = [] {
        const RMResourceEntry entry { kSmall1BitMask, kSuiteID, nullptr, sSuite.data(), Size(sSuite.size()) };
        return RMAddSystemResource(&entry) == noErr;
    }();
    ASSERT_TRUE(sAdded);

    // A suite named only by its number is plotted into the port, so a compositing window leaves it out and says so.
    constexpr const char* kCannotDrawByID = "Cannot draw iconID in compositing mode";
    const struct {
        const char* form;
        std::function<void(MenuRef)> giveIcon;
        bool drawnWithCompositing;
    } forms[] = {
        { "small icon list", [&](MenuRef inMenu) { SetMenuItemIconHandle(inMenu, 1, kMenuSmallIconType, square); },
            true },
        { "icon suite by number",
            [](MenuRef inMenu) {
                SetItemCmd(inMenu, 1, kMenuCmdTinyIcon);
                SetItemIcon(inMenu, 1, kTinyIconNumber);
            },
            false },
    };
    for (const auto& form : forms) {
        MenuRef menu = nullptr;
        CreateNewMenu(202, 0, &menu);
        AppendMenuItemTextWithKyString(menu, KYSTR("Pen"), 0, 0, nullptr);
        form.giveIcon(menu);
        const Rect wide { 20, 20, 44, 180 };
        ASSERT_EQ(
            CreatePopupButtonControl(fWindow, &wide, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
            noErr);
        SetViewData(fControl, kControlPopupButtonOwnedMenuRefTag, menu);
        // A menu bound after creation leaves the range as it was.
        SetControl32BitMaximum(fControl, 1);
        SetControl32BitValue(fControl, 1);
        const ReportLog log;
        DrawControls(fWindow);
        Settle();
        Rect area = wide;
        OffsetRect(&area, kContent.left, kContent.top);
        const auto pixels = Desk::Pixels(area);
        const bool drawn = !GetParam() || form.drawnWithCompositing;
        if (drawn)
            EXPECT_GE(std::ranges::count(pixels, kBlack), 16 * 12) << form.form;
        else
            EXPECT_LT(std::ranges::count(pixels, kBlack), 16 * 12) << form.form;
        EXPECT_EQ(std::ranges::count(log.Reports(), kCannotDrawByID, &ReportLog::Report::message) > 0, !drawn)
            << form.form;
        // The icon handle stays the caller's: the menu that the pop-up owns goes with it, the handle after it.
        DisposeControl(fControl);
    }
    DisposeHandle(square);
}

TEST_P(ButtonTest, IconViewShowsAlertIconsForTheirIdsAndIsHitOnItsMask)
{
    const Rect big { 20, 20, 84, 84 };
    for (const SInt16 id : { 0, 1, 2 }) {
        const ControlButtonContentInfo alert { kControlContentAlertIconRes, { .resID = id } };
        ASSERT_EQ(CreateIconControl(fWindow, &big, &alert, false, &fControl), noErr) << id;
        DrawControls(fWindow);
        Settle();
        Rect area = big;
        OffsetRect(&area, kContent.left, kContent.top);
        const auto pixels = Desk::Pixels(area);
        EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 8u) << id;
        PxRect bounds {};
        PxViewGetBounds(fControl, &bounds);
        const Point centre { SInt16(bounds.origin.y + bounds.size.height / 2),
            SInt16(bounds.origin.x + bounds.size.width / 2) };
        const Point corner { SInt16(bounds.origin.y + 1), SInt16(bounds.origin.x + 1) };
        EXPECT_EQ(TestControl(fControl, centre), kViewPartIcon) << id;
        EXPECT_EQ(TestControl(fControl, corner), kControlNoPart) << id;
        DisposeControl(fControl);
    }
}

TEST_P(ButtonTest, IconViewShowsAnAlertIconAsAlertsShowIt)
{
    // The stop and note icons are the application's own; the caution icon wears it as a badge on its right half.
    IconRef application = nullptr;
    ASSERT_EQ(GetCurrentAppIcon(&application), noErr);
    const Rect left { 20, 20, 84, 84 }, right { 20, 100, 84, 164 };
    const auto look = [&](Rect inArea, bool inLeftHalfOnly = false) {
        OffsetRect(&inArea, kContent.left, kContent.top);
        if (inLeftHalfOnly)
            inArea.right = SInt16((inArea.left + inArea.right) / 2);
        return Desk::Pixels(inArea);
    };
    const auto show = [&](const Rect& inArea, const ControlButtonContentInfo& inContent) {
        ControlRef view = nullptr;
        EXPECT_EQ(CreateIconControl(fWindow, &inArea, &inContent, true, &view), noErr);
        return view;
    };
    const auto alert = [](SInt16 inID) {
        return ControlButtonContentInfo { kControlContentAlertIconRes, { .resID = inID } };
    };
    const auto icon = [](IconRef inIcon) {
        return ControlButtonContentInfo { kControlContentIconRef, { .iconRef = inIcon } };
    };

    ControlRef plain = show(right, icon(application));
    for (const SInt16 id : { kStopIcon, kNoteIcon }) {
        const ControlRef shown = show(left, alert(id));
        DrawControls(fWindow);
        Settle();
        EXPECT_EQ(look(left), look(right)) << id;
        DisposeControl(shown);
    }
    DisposeControl(plain);

    const Ref<IconRef> caution = SystemIcon(kAlertCautionIcon);
    plain = show(right, icon(caution));
    ControlRef shown = show(left, alert(kCautionIcon));
    DrawControls(fWindow);
    Settle();
    EXPECT_EQ(look(left, true), look(right, true));
    EXPECT_NE(look(left), look(right));
    DisposeControl(shown);

    // An id that names no alert icon shows nothing.
    shown = show(left, alert(-3822));
    DrawControls(fWindow);
    Settle();
    const auto nothing = look(left);
    EXPECT_EQ(std::set(nothing.begin(), nothing.end()).size(), 1u);
}

TEST_P(ButtonTest, IconViewFallsBackToThePlainIconAndStaysEmptyForAMissingOne)
{
    // Only a plain icon has this id, and nothing has the next one.
    constexpr SInt16 kPlainOnly = 5131, kMissing = 5132;
    constexpr size_t kPlainIconBytes = 128;
    AddResource('ICON', kPlainOnly, std::vector<UInt8>(kPlainIconBytes, 0xFF));
    const Rect area { 20, 20, 52, 52 };
    const struct {
        SInt16 id;
        ControlContentType shown;
        ControlPartCode hit;
    } cases[] = {
        { kPlainOnly, kControlContentICONRes, kViewPartIcon },
        { kMissing, kControlContentIconRef, kControlNoPart },
    };
    for (const auto& c : cases) {
        const ControlButtonContentInfo asked { kControlContentCIconRes, { .resID = c.id } };
        ASSERT_EQ(CreateIconControl(fWindow, &area, &asked, false, &fControl), noErr) << c.id;
        ControlButtonContentInfo content {};
        ASSERT_EQ(GetViewData(fControl, kControlContentTag, &content), noErr);
        EXPECT_EQ(content.contentType, c.shown) << c.id;
        EXPECT_EQ(TestControl(fControl, CentreOf(fControl)), c.hit) << c.id;
        DisposeControl(fControl);
    }
}

TEST_P(ButtonTest, IconViewShowsTheSystemsIconForAnIconFamilyIDThatNamesOne)
{
    const Rect left { 20, 20, 52, 52 }, right { 20, 100, 52, 132 };
    const auto look = [&](Rect inArea) {
        OffsetRect(&inArea, kContent.left, kContent.top);
        return Desk::Pixels(inArea);
    };
    // Family 1 once named the note icon, -3998 a kind of document; 5133 names nothing, and its family has no icons.
    const struct {
        SInt16 id;
        OSType shown;
    } cases[] = { { 1, kAlertNoteIcon }, { -3998, kGenericDocumentIcon }, { 5133, 0 } };
    for (const auto& c : cases) {
        const Ref<IconRef> expected = SystemIcon(c.shown != 0 ? c.shown : OSType { kAlertNoteIcon });
        const ControlButtonContentInfo system { kControlContentIconRef, { .iconRef = expected.Get() } };
        ControlRef plain = nullptr;
        ASSERT_EQ(CreateIconControl(fWindow, &right, &system, true, &plain), noErr);
        const ControlButtonContentInfo family { kControlContentIconSuiteRes, { .resID = c.id } };
        ASSERT_EQ(CreateIconControl(fWindow, &left, &family, true, &fControl), noErr) << c.id;
        DrawControls(fWindow);
        Settle();
        EXPECT_EQ(look(left) == look(right), c.shown != 0) << c.id;
        EXPECT_EQ(TestControl(fControl, CentreOf(fControl)), c.shown != 0 ? kViewPartIcon : kControlNoPart) << c.id;
        DisposeControl(fControl);
        DisposeControl(plain);
    }
}

TEST_P(ButtonTest, SystemIconIDsAreFoundInTheWholeTableUpToTwo)
{
    constexpr OSType kNoName = 0x3F3F3F3F; // '????'
    const struct {
        SInt16 id;
        bool found;
    } cases[] = { { -20271, true }, { -16509, true }, { -3960, true }, { -3773, true }, { 2, true }, { -32768, false },
        { -20000, false }, { -3990, false }, { -3700, false }, { 3, false }, { 5133, false } };
    for (const auto& c : cases) {
        OSType name = 0;
        EXPECT_EQ(IsSystemIcon(c.id, &name), c.found) << c.id;
        if (c.found)
            EXPECT_NE(name, kNoName) << c.id;
        else
            EXPECT_EQ(name, kNoName) << c.id;
    }
    OSType name = 0;
    ASSERT_TRUE(IsSystemIcon(-3820, &name));
    EXPECT_EQ(name, OSType { kAlertNoteIcon });
}

TEST_P(ButtonTest, IconViewGivenAResourceIDKeepsTheKindOfIconThatItShows)
{
    const CIconHandle handle = MakeWideColorIcon();
    ASSERT_NE(handle, nullptr);
    const Rect area { 20, 20, 52, 72 };
    const ControlButtonContentInfo given { kControlContentCIconHandle, { .cIconHandle = handle } };
    ASSERT_EQ(CreateIconControl(fWindow, &area, &given, false, &fControl), noErr);
    const SInt16 id = 5122;
    ASSERT_EQ(SetViewData(fControl, kControlIconResourceIDTag, id), noErr);
    ControlButtonContentInfo content {};
    ASSERT_EQ(GetViewData(fControl, kControlContentTag, &content), noErr);
    EXPECT_EQ(content.contentType, kControlContentCIconRes);
    EXPECT_EQ(content.u.resID, id);
    DisposeControl(fControl);
    DisposeCIcon(handle);
}

TEST_P(ButtonTest, PopupInAGroupBoxIsAsTallAsOneInARow)
{
    const auto buttonHeight = [&](bool inGroup, bool inMenu) {
        const Rect area { 20, 20, SInt16(inGroup ? 120 : 40), 200 };
        ControlRef view = nullptr;
        EXPECT_EQ(inGroup ? CreatePopupGroupBoxControl(
                      fWindow, &area, KYSTR("Show:"), true, kControlPopupButtonNoMenuID, false, -1, 0, 0, &view)
                          : CreatePopupButtonControl(
                              fWindow, &area, KYSTR("Show:"), kControlPopupButtonNoMenuID, false, -1, 0, 0, &view),
            noErr);
        if (inMenu) {
            MenuRef menu = nullptr;
            CreateNewMenu(203, 0, &menu);
            for (const KyStringRef name : { KYSTR("Small"), KYSTR("Large") })
                AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
            SetControlPopupMenuHandle(view, menu);
        }
        OwnedRegion region;
        GetControlRegion(view, kControlPopupButtonPart, region);
        Rect box {};
        GetRegionBounds(region, &box);
        DisposeControl(view);
        return box.bottom - box.top;
    };
    for (const bool menu : { false, true })
        EXPECT_EQ(buttonHeight(true, menu), buttonHeight(false, menu)) << menu;
}

TEST_P(ButtonTest, DefaultButtonStandsStillUnlessActiveEnabledAndUnpressed)
{
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    Settle();
    const auto looksWhile = [&](bool inMouseDown) {
        std::set<std::vector<UInt32>> looks;
        if (inMouseDown)
            fDesk.Press(At(300, 250));
        for (int step = 0; step < 4; ++step)
            fDesk.Wait(0.1).Then([&] { looks.insert(LookOfRow(0)); });
        if (inMouseDown)
            fDesk.Release();
        fDesk.Run();
        return looks.size();
    };
    EXPECT_GT(looksWhile(false), 2u);
    DisableControl(fControl);
    EXPECT_EQ(looksWhile(false), 1u) << "disabled";
    EnableControl(fControl);
    DeactivateControl(fControl);
    EXPECT_EQ(looksWhile(false), 1u) << "inactive";
    ActivateControl(fControl);
    DrawControls(fWindow);
    EXPECT_EQ(looksWhile(true), 1u) << "mouse down";
    EXPECT_GT(looksWhile(false), 2u) << "after the release";

    // While another push button is held, the default one looks like any other.
    const Rect other = Row(1), reference = Row(2);
    ControlRef pushed = nullptr, plain = nullptr;
    CreatePushButtonControl(fWindow, &other, KYSTR("Other"), &pushed);
    CreatePushButtonControl(fWindow, &reference, KYSTR("OK"), &plain);
    DrawControls(fWindow);
    Settle();
    bool plainWhileHeld = false;
    fDesk.Press(OnRow(1)).Wait(0.2).Then([&] { plainWhileHeld = LookOfRow(0) == LookOfRow(2); }).Release().Run();
    EXPECT_TRUE(plainWhileHeld);
    EXPECT_GT(looksWhile(false), 2u) << "after the other click";
}

TEST_P(ButtonTest, DefaultButtonStandsStillWhileTheUserSessionIsAwayAndPulsesAgainOnItsReturn)
{
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    Settle();
    const auto looksAfter = [&](const char* inSessionNotice) {
        if (inSessionNotice != nullptr)
            KyNotificationCenterPostNotification(
                KyNotificationCenterGetDistributedCenter(), MakeString(inSessionNotice), nullptr, nullptr, true);
        fDesk.Wait(0.1).Run();
        std::set<std::vector<UInt32>> looks;
        for (int step = 0; step < 4; ++step)
            fDesk.Wait(0.1).Then([&] { looks.insert(LookOfRow(0)); });
        fDesk.Run();
        return looks.size();
    };
    EXPECT_GT(looksAfter(nullptr), 2u);
    EXPECT_EQ(looksAfter("orvel.sessionDidMoveOffConsole"), 1u) << "away";
    // Back on the console, the button is drawn again at once, and that starts the pulse.
    EXPECT_GT(looksAfter("orvel.sessionDidMoveOnConsole"), 2u) << "back";
}

// A handler that the application installs for a push button's track event runs first: calling through, it has the
// button tracked as it would be without it, the default button looking plain meanwhile; taking the event, it has no
// tracking at all.
TEST_P(ButtonTest, AnApplicationsTrackHandlerRunsBeforeThePushButtonsOwnTracking)
{
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    const Rect other = Row(1), reference = Row(2);
    ControlRef pushed = nullptr, plain = nullptr;
    CreatePushButtonControl(fWindow, &other, KYSTR("Other"), &pushed);
    CreatePushButtonControl(fWindow, &reference, KYSTR("OK"), &plain);
    struct Handling {
        bool callsThrough = false;
        int calls = 0;
    } handling;
    const auto tracks = [](EventHandlerCallRef inCall, EventRef inEvent, void* ioHandling) -> OSStatus {
        auto& seen = *static_cast<Handling*>(ioHandling);
        ++seen.calls;
        return seen.callsThrough ? CallNextEventHandler(inCall, inEvent) : OSStatus { noErr };
    };
    const EventTypeSpec track { kEventClassControl, kEventControlTrack };
    ASSERT_EQ(InstallEventHandler(GetControlEventTarget(pushed), tracks, 1, &track, &handling, nullptr), noErr);
    DrawControls(fWindow);
    Settle();
    for (const bool callsThrough : { true, false }) {
        handling = { callsThrough };
        bool plainWhileHeld = false;
        fDesk.Press(OnRow(1)).Wait(0.2).Then([&] { plainWhileHeld = LookOfRow(0) == LookOfRow(2); }).Release().Run();
        EXPECT_EQ(handling.calls, 1) << callsThrough;
        EXPECT_EQ(plainWhileHeld, callsThrough);
        Settle();
    }
}

TEST_P(ButtonTest, PushButtonIsAtLeastSeventyWideAndOfTheMetricHeight)
{
    SInt32 height = 0;
    ASSERT_EQ(GetThemeMetric(kThemeMetricPushButtonHeight, &height), noErr);
    const struct {
        KyStringRef title;
        bool wide;
    } cases[] = { { KYSTR("A"), false }, { KYSTR("A much longer title than seventy pixels"), true } };
    for (const auto& row : cases) {
        ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, row.title, &fControl), noErr);
        Rect best {};
        SInt16 baseline = 0;
        ASSERT_EQ(GetBestControlRect(fControl, &best, &baseline), noErr);
        EXPECT_EQ(best.right - best.left > 70, row.wide);
        EXPECT_GE(best.right - best.left, 70);
        EXPECT_EQ(best.bottom - best.top, height);
        DisposeControl(fControl);
    }
}

// An icon widens the button by its own width and the gap to the title; a colour icon that cannot be loaded is none.
TEST_P(ButtonTest, APushButtonsIconWidensItByItsWidthAndTheGapUnlessItCannotBeLoaded)
{
    constexpr SInt16 kMissingIcon = 32000;
    const auto bestWidth = [&](const ControlButtonContentInfo* inIcon) {
        EXPECT_EQ(CreatePushButtonWithIconControl(fWindow, &fBounds, KYSTR("A title wider than seventy pixels"), inIcon,
                      kControlPushButtonIconOnLeft, &fControl),
            noErr);
        Rect best {};
        SInt16 baseline = 0;
        EXPECT_EQ(GetBestControlRect(fControl, &best, &baseline), noErr);
        DisposeControl(fControl);
        return best.right - best.left;
    };
    const Ref<DwImageRef> image = MakeImage();
    const ControlButtonContentInfo picture { kControlContentDwImageRef, { .imageRef = image.Get() } };
    const ControlButtonContentInfo missing { kControlContentCIconRes, { .resID = kMissingIcon } };
    const int plain = bestWidth(nullptr);
    EXPECT_EQ(bestWidth(&picture), plain + int(DwImageGetWidth(image)) + 9);
    EXPECT_EQ(bestWidth(&missing), plain);
}

// A push button's icon is a colour icon or an image on one side of the title. Content set later takes the side that
// the system's direction reads from first; an archive keeps only a colour icon, by its resource.
TEST_P(ButtonTest, APushButtonsIconTakesASideAndOnlyAColourIconGoesIntoAnArchive)
{
    const auto alignmentOf = [](ControlRef inButton) {
        ControlPushButtonIconAlignment alignment = 99;
        EXPECT_EQ(GetViewData(inButton, kControlPushButtonIconAlignmentTag, &alignment), noErr);
        return alignment;
    };
    const auto contentTypeOf = [](ControlRef inButton) {
        ControlButtonContentInfo content { 99, {} };
        EXPECT_EQ(GetViewData(inButton, kControlContentTag, &content), noErr);
        return content.contentType;
    };
    const Ref<DwImageRef> image = MakeImage();
    const ControlButtonContentInfo picture { kControlContentDwImageRef, { .imageRef = image.Get() } };
    const ControlButtonContentInfo colorIcon { kControlContentCIconRes, { .resID = 300 } };
    const ControlButtonContentInfo iconSuite { kControlContentIconSuiteRes, { .resID = 300 } };

    ControlRef refused = nullptr;
    EXPECT_EQ(CreatePushButtonWithIconControl(fWindow, &fBounds, KYSTR("OK"), &iconSuite, 6, &refused), paramErr);
    EXPECT_EQ(CreatePushButtonWithIconControl(fWindow, &fBounds, KYSTR("OK"), &colorIcon, 5, &refused), paramErr);
    EXPECT_EQ(refused, nullptr);

    for (const SInt16 direction : { 0, -1 }) {
        const SInt16 systemDirection = GetSysDirection();
        SetSysDirection(direction);
        ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl), noErr);
        EXPECT_EQ(alignmentOf(fControl), 0);
        EXPECT_EQ(contentTypeOf(fControl), kControlNoContent);
        EXPECT_EQ(SetViewData(fControl, kControlContentTag, iconSuite), kDataNotSupportedErr);
        EXPECT_EQ(SetViewData(fControl, kControlContentTag, colorIcon), noErr);
        SetSysDirection(systemDirection);
        EXPECT_EQ(contentTypeOf(fControl), kControlContentCIconRes);
        EXPECT_EQ(alignmentOf(fControl), direction == 0 ? kControlPushButtonIconOnLeft : kControlPushButtonIconOnRight);
        EXPECT_EQ(
            SetViewData<ControlPushButtonIconAlignment>(fControl, kControlPushButtonIconAlignmentTag, 5), paramErr);
        DisposeControl(fControl);
    }

    const std::pair<const ControlButtonContentInfo*, ControlContentType> archived[] = {
        { &colorIcon, kControlContentCIconRes }, { &picture, kControlNoContent }
    };
    for (const auto& [icon, typeAfter] : archived) {
        ASSERT_EQ(CreatePushButtonWithIconControl(
                      fWindow, &fBounds, KYSTR("OK"), icon, kControlPushButtonIconOnRight, &fControl),
            noErr);
        const Ref<KyTypeRef> copy = RoundTrip(fControl);
        ASSERT_NE(copy.Get(), nullptr);
        EXPECT_EQ(contentTypeOf(AsControl(copy)), typeAfter);
        EXPECT_EQ(
            alignmentOf(AsControl(copy)), typeAfter == kControlContentCIconRes ? kControlPushButtonIconOnRight : 0);
        DisposeControl(fControl);
    }
}

TEST_P(ButtonTest, StructureOfAThemeButtonIsTheBackgroundThatTheThemeDraws)
{
    ControlRef arrows = nullptr;
    const Rect arrowsBounds { 100, 20, 123, 33 };
    ASSERT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &fControl), noErr);
    ASSERT_EQ(CreateLittleArrowsControl(fWindow, &arrowsBounds, 5, 0, 10, 1, &arrows), noErr);
    const std::pair<ControlRef, ThemeButtonKind> cases[] = { { fControl, kThemePushButton },
        { arrows, kThemeIncDecButton } };
    for (const auto& [control, kind] : cases) {
        PxRect bounds {}, expected {}, structure {};
        PxViewGetBounds(control, &bounds);
        PxThemeButtonDrawInfo info {};
        info.state = kThemeStateActive;
        info.kind = kind;
        ASSERT_EQ(PxThemeGetButtonBackgroundBounds(&bounds, &info, &expected), noErr);
        Ref<PxShapeRef> shape;
        ASSERT_EQ(PxViewCopyShape(control, kControlStructureMetaPart, shape.Out()), noErr);
        EXPECT_EQ(*PxShapeGetBounds(shape, &structure), expected) << kind;
        EXPECT_FALSE(DwRectEqualToRect(expected, bounds)) << kind;
    }
}

TEST_P(ButtonTest, CheckGroupBoxIsHitOnlyOnItsTitleAndSpacePressesTheFocus)
{
    const Rect area { 20, 20, 120, 200 };
    ASSERT_EQ(CreateCheckGroupBoxControl(fWindow, &area, KYSTR("Group"), 0, true, true, &fControl), noErr);
    Rect title {};
    ASSERT_EQ(GetViewData(fControl, kControlGroupBoxTitleRectTag, &title), noErr);
    const Point onTitle { SInt16((title.top + title.bottom) / 2), SInt16(title.left + 6) };
    const Point inBox { SInt16(area.top + 60), SInt16(area.left + 90) };
    EXPECT_EQ(TestControl(fControl, onTitle), kViewPartCheckBox);
    EXPECT_EQ(TestControl(fControl, inBox), kControlNoPart);
    // A composited view answers in its own coordinates.
    const SInt16 dx = GetParam() ? area.left : 0, dy = GetParam() ? area.top : 0;
    fDesk.Click(At(inBox.h + dx, inBox.v + dy)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOff);
    fDesk.Click(At(onTitle.h + dx, onTitle.v + dy)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOn);

    // Buttons take the focus only while every control does.
    _SetFullTabbingEnabled(true);
    Settle();
    ASSERT_EQ(SetKeyboardFocus(fWindow, fControl, kViewPartCheckBox), noErr);
    fDesk.Type(" ").Wait(0.2).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOff);
    fDesk.Type("x").Wait(0.2).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOff);

    const Rect below = Row(5);
    ControlRef push = nullptr;
    CreatePushButtonControl(fWindow, &below, KYSTR("Go"), &push);
    SetControlCommandID(push, kCommand);
    NoteCommands();
    ASSERT_EQ(SetKeyboardFocus(fWindow, push, kViewPartButton), noErr);
    Settle();
    fDesk.Type(" ").Wait(0.2).Run();
    EXPECT_EQ(Settle(), Log { "command" });
    _SetFullTabbingEnabled(false);
}

TEST_P(ButtonTest, RadioGroupReportsItsOwnHitWhenAPressChangesItsChoice)
{
    const auto buttons = MakeRadioGroup();
    std::vector<std::pair<ControlPartCode, UInt32>> groupHits;
    On(fControl, kEventControlHit, [&](EventRef inEvent) {
        if (GetParamOrZero<ControlRef>(inEvent, kEventParamDirectObject) == fControl) {
            groupHits.emplace_back(GetParamOrZero<ControlPartCode>(inEvent, kEventParamControlPart),
                GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
        }
        return OSStatus { eventNotHandledErr };
    });

    EXPECT_EQ(PxViewSimulateClick(buttons[2], kViewPartCheckBox, shiftKey, nullptr), noErr);
    EXPECT_EQ(GetControl32BitValue(fControl), 3);
    EXPECT_EQ(PxViewSimulateClick(buttons[2], kViewPartCheckBox, 0, nullptr), noErr);
    const std::vector<std::pair<ControlPartCode, UInt32>> once { { kViewPartRadioGroup, shiftKey } };
    EXPECT_EQ(groupHits, once) << "a press that leaves the choice as it was is not the group's hit";
}

TEST_P(ButtonTest, RadioGroupShowsMixedAndLightsButtonsThatDoNotToggle)
{
    const auto buttons = MakeRadioGroup();
    SetControl32BitValue(fControl, -1);
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueMixed);
    EXPECT_EQ(GetControl32BitValue(buttons[1]), kViewValueOff);
    fDesk.Click(OnRow(1)).Run();
    EXPECT_EQ(GetControl32BitValue(buttons[1]), kViewValueOn);
    EXPECT_EQ(GetControl32BitValue(fControl), 2);
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOff);

    ControlRef alone = nullptr;
    const Rect bounds = Row(5);
    CreateRadioButtonControl(fWindow, &bounds, KYSTR("Alone"), 0, false, &alone);
    fDesk.Click(OnRow(5)).Run();
    EXPECT_EQ(GetControl32BitValue(alone), kViewValueOff);
}

TEST_P(ButtonTest, BevelButtonMenuWaitsOnlyWhenTheButtonHoldsAValue)
{
    MenuRef menu = nullptr;
    CreateNewMenu(203, 0, &menu);
    for (const KyStringRef name : { KYSTR("Red"), KYSTR("Green") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    const struct {
        ControlBevelButtonBehavior behavior;
        bool openEarly;
    } cases[] = {
        { kControlBehaviorPushbutton, true },
        { kControlBehaviorToggles, false },
        { kControlBehaviorSticky, false },
    };
    for (const auto& row : cases) {
        RetainMenu(menu);
        ASSERT_EQ(
            CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, row.behavior, nullptr, 0, 0, 0, &fControl),
            noErr);
        SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
        Settle();
        bool early = false, late = false;
        MenuTrackingData open {};
        // Twenty ticks are a third of a second.
        fDesk.Press(OnRow(0))
            .Wait(0.15)
            .Then([&] { early = GetMenuTrackingData(menu, &open) == noErr; })
            .Wait(0.4)
            .Then([&] { late = GetMenuTrackingData(menu, &open) == noErr; })
            .Release()
            .Wait(0.2)
            .Run();
        EXPECT_EQ(early, row.openEarly) << row.behavior;
        EXPECT_TRUE(late) << row.behavior;
        DisposeControl(fControl);
    }
    ReleaseMenu(menu);
}

TEST_P(ButtonTest, HeldTogglingBevelButtonIsOnAfterItsMenuAndComingBackRestartsTheDelay)
{
    MenuRef menu = nullptr;
    CreateNewMenu(204, 0, &menu);
    for (const KyStringRef name : { KYSTR("Red"), KYSTR("Green") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    ASSERT_EQ(CreateBevelButtonControl(
                  fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorToggles, nullptr, 0, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
    Settle();
    MenuTrackingData open {};
    const auto isOpen = [&] { return GetMenuTrackingData(menu, &open) == noErr; };
    // Twenty ticks are a third of a second: the menu would be open by the first look, had leaving not reset the wait.
    bool openAfterComingBack = true, openLater = false;
    fDesk.Press(OnRow(0))
        .Wait(0.1)
        .MoveTo(At(300, 200))
        .Wait(0.15)
        .MoveTo(OnRow(0))
        .Wait(0.1)
        .Then([&] { openAfterComingBack = isOpen(); })
        .Wait(0.8)
        .Then([&] { openLater = isOpen(); })
        .Release()
        .Wait(0.2)
        .Run();
    EXPECT_FALSE(openAfterComingBack);
    EXPECT_TRUE(openLater);
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOn) << "the menu was shown, though nothing was chosen";

    // Held again, the menu shows once more and the button stays on instead of toggling off.
    fDesk.Press(OnRow(0)).Wait(0.8).Then([&] { openLater = isOpen(); }).Release().Wait(0.2).Run();
    EXPECT_TRUE(openLater);
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOn);
    fDesk.Click(OnRow(0)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOff) << "a quick click toggles";
}

TEST_P(ButtonTest, DisclosureButtonIsClosedOrOpenSizedByItsMetricsAndKeepsWhetherItToggles)
{
    ASSERT_EQ(CreateDisclosureButtonControl(fWindow, &fBounds, 3, true, &fControl), noErr);
    EXPECT_EQ(GetControl32BitMaximum(fControl), kViewValueOn);
    EXPECT_EQ(GetControl32BitValue(fControl), kViewValueOn);
    EXPECT_EQ(SetViewData(fControl, kControlSizeTag, ControlSize { 2 }), kDataNotSupportedErr);

    const struct {
        ControlSize size;
        ThemeMetric width, height;
    } sizes[] = {
        { kControlSizeNormal, kThemeMetricDisclosureButtonWidth, kThemeMetricDisclosureButtonHeight },
        { kControlSizeSmall, kThemeMetricSmallDisclosureButtonWidth, kThemeMetricSmallDisclosureButtonHeight },
        { kControlSizeMini, kThemeMetricMiniDisclosureButtonWidth, kThemeMetricMiniDisclosureButtonHeight },
    };
    for (const auto& row : sizes) {
        ASSERT_EQ(SetViewData(fControl, kControlSizeTag, row.size), noErr);
        SInt32 width = 0, height = 0;
        GetThemeMetric(row.width, &width);
        GetThemeMetric(row.height, &height);
        Rect best {};
        SInt16 baseline = 1;
        ASSERT_EQ(GetBestControlRect(fControl, &best, &baseline), noErr);
        EXPECT_EQ(std::tuple(best.right - best.left, best.bottom - best.top, +baseline), std::tuple(width, height, 0))
            << row.size;
    }
    DisposeControl(fControl);

    for (const bool toggles : { true, false }) {
        ASSERT_EQ(CreateDisclosureButtonControl(fWindow, &fBounds, 0, toggles, &fControl), noErr);
        const Ref<KyTypeRef> decoded = RoundTrip(fControl);
        ASSERT_NE(decoded.Get(), nullptr);
        UInt32 features = 0;
        GetControlFeatures(AsControl(decoded), &features);
        EXPECT_EQ((features & kControlAutoToggles) != 0, toggles);
        DisposeControl(fControl);
    }
}

TEST_P(ButtonTest, DisclosureTriangleShowsAnInBetweenFrameOnlyForAChange)
{
    // The in-between frame stays on the screen for four ticks, within the drawing.
    constexpr double kFrameSeconds = 4.0 / 60;
    const auto animates = [&](SInt32 inValue) {
        const KyAbsoluteTime before = KyAbsoluteTimeGetCurrent();
        SetControl32BitValue(fControl, inValue);
        Draw1Control(fControl);
        Settle();
        return KyAbsoluteTimeGetCurrent() - before >= kFrameSeconds - 1e-6;
    };
    ASSERT_EQ(CreateDisclosureTriangleControl(fWindow, &fBounds, 0, KYSTR("More"), 1, true, true, &fControl), noErr);
    EXPECT_FALSE(animates(1)) << "first draw";
    EXPECT_TRUE(animates(0)) << "closing";
    EXPECT_FALSE(animates(0)) << "no change";
    SetDisclosureTriangleLastValue(fControl, 1);
    EXPECT_FALSE(animates(1)) << "told the last value";
    EXPECT_TRUE(animates(0)) << "closing again";
}

TEST_P(ButtonTest, TitledButtonsMirrorForRightToLeft)
{
    using Maker = std::function<OSStatus(const Rect*, ControlRef*)>;
    const Maker makers[] = {
        [&](auto r, auto c) { return CreateCheckBoxControl(fWindow, r, KYSTR("Check"), 1, true, c); },
        [&](auto r, auto c) { return CreateRadioButtonControl(fWindow, r, KYSTR("Radio"), 1, true, c); },
        [&](auto r, auto c) { return CreateDisclosureTriangleControl(fWindow, r, 0, KYSTR("More"), 0, true, true, c); },
        [&](auto r, auto c) {
            return CreatePopupButtonControl(
                fWindow, r, KYSTR("Size:"), kControlPopupButtonNoMenuID, false, -1, 0, 0, c);
        },
    };
    for (const auto& make : makers) {
        const auto look = [&] {
            ControlRef control = nullptr;
            EXPECT_EQ(make(&fBounds, &control), noErr);
            DrawControls(fWindow);
            Settle();
            const auto pixels = LookOfRow(0);
            DisposeControl(control);
            return pixels;
        };
        const auto leftToRight = look();
        SetScriptVariable(smSystemScript, smScriptRight, 1);
        const auto rightToLeft = look();
        SetScriptVariable(smSystemScript, smScriptRight, 0);
        EXPECT_NE(leftToRight, rightToLeft) << &make - makers;
    }
}

TEST_P(ButtonTest, PopupOpensOverItselfAndMarksItsItemOnlyWhileOpen)
{
    MenuRef menu = nullptr;
    CreateNewMenu(204, 0, &menu);
    for (const KyStringRef name : { KYSTR("Small"), KYSTR("Medium"), KYSTR("Large") })
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    const Rect wide { 20, 20, 40, 260 };
    constexpr SInt16 kTitleWidth = 40;
    ASSERT_EQ(CreatePopupButtonControl(
                  fWindow, &wide, KYSTR("Size:"), kControlPopupButtonNoMenuID, false, kTitleWidth, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlPopupButtonOwnedMenuRefTag, menu);
    SetControl32BitMaximum(fControl, 3);
    SetControl32BitValue(fControl, 2);

    Rect best {};
    SInt16 baseline = 0;
    ASSERT_EQ(GetBestControlRect(fControl, &best, &baseline), noErr);
    const int height = best.bottom - best.top;
    const int arrow = height < 16 ? 16 : height < 19 ? 19 : 22;
    CalcMenuSize(menu);
    EXPECT_EQ(best.right - best.left, GetMenuWidth(menu) + kTitleWidth + arrow);

    Settle();
    MenuTrackingData open {};
    SInt16 markWhileOpen = 0, markAfter = 0;
    SInt16 widthWhileOpen = 0;
    fDesk.Press(At(150, 30))
        .Wait(0.3)
        .Then([&] {
            ASSERT_EQ(GetMenuTrackingData(menu, &open), noErr);
            GetItemMark(menu, 2, &markWhileOpen);
            widthWhileOpen = GetMenuWidth(menu);
        })
        .MoveTo(At(400, 290))
        .Release()
        .Wait(0.2)
        .Run();
    GetItemMark(menu, 2, &markAfter);
    EXPECT_NE(markWhileOpen, 0);
    EXPECT_EQ(markAfter, 0);
    EXPECT_EQ(GetControl32BitValue(fControl), 2);
    EXPECT_GE(widthWhileOpen, wide.right - wide.left - kTitleWidth - 22);
    // The current item lies over the button, in screen coordinates.
    EXPECT_EQ(open.itemSelected, 2);
    EXPECT_LE(open.itemRect.top, kContent.top + wide.bottom);
    EXPECT_GE(open.itemRect.bottom, kContent.top + wide.top);
}

namespace {

/// A menu of items named by a letter each.
MenuRef MakeLetters(MenuID inID, std::string_view inLetters)
{
    MenuRef menu = nullptr;
    CreateNewMenu(inID, 0, &menu);
    for (const char letter : inLetters) {
        const Ref<KyStringRef> name = Adopted(KyStringCreateWithBytes(
            nullptr, reinterpret_cast<const UInt8*>(&letter), 1, kKyStringEncodingASCII, false));
        AppendMenuItemTextWithKyString(menu, name, 0, 0, nullptr);
    }
    return menu;
}

/// Moves to the middle of an item of a menu that is open by then.
void MoveToItem(Desk& ioDesk, MenuRef inMenu, MenuItemIndex inItem)
{
    ioDesk.Then([=] {
        Rect item {};
        EXPECT_EQ(GetMenuItemBounds(inMenu, inItem, &item), noErr);
        DwSInjectMouseMove({ float(item.left + item.right) / 2, float(item.top + item.bottom) / 2 });
    });
}

}

TEST_P(ButtonTest, PopupChoiceInASubmenuSelectsTheItemThatOpensIt)
{
    constexpr MenuItemIndex kParent = 4;
    const MenuRef menu = MakeLetters(205, "ABCD");
    const MenuRef submenu = MakeLetters(206, "xyz");
    SetMenuItemHierarchicalMenu(menu, kParent, submenu);
    ReleaseMenu(submenu);
    const Rect wide { 20, 20, 40, 260 };
    ASSERT_EQ(CreatePopupButtonControl(fWindow, &wide, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlPopupButtonOwnedMenuRefTag, menu);
    SetControl32BitMaximum(fControl, 4);
    SetControl32BitValue(fControl, 1);
    Settle();
    fDesk.Press(At(150, 30)).Wait(0.3);
    MoveToItem(fDesk, menu, kParent);
    // A submenu opens once the mouse has rested on its parent for eight ticks.
    fDesk.Wait(0.3);
    MoveToItem(fDesk, submenu, 2);
    MenuTrackingData open {};
    fDesk.Wait(0.2).Then([&] { GetMenuTrackingData(submenu, &open); }).Release().Wait(0.3).Run();
    EXPECT_EQ(open.itemSelected, 2);
    EXPECT_EQ(GetControl32BitValue(fControl), kParent);
}

// The open menu is as wide as the button without its arrow, and only while it is open; a choice past the maximum
// raises it, and a menu dismissed keeps the value.
TEST_P(ButtonTest, PopupChoicePastTheMaximumRaisesItAndTheMenuIsWidenedOnlyWhileOpen)
{
    const MenuRef menu = MakeLetters(207, "ABC");
    const Rect wide { 20, 20, 40, 260 };
    ASSERT_EQ(CreatePopupButtonControl(fWindow, &wide, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlPopupButtonOwnedMenuRefTag, menu);
    SetControl32BitMaximum(fControl, 1);
    SetControl32BitValue(fControl, 1);
    Settle();
    UInt32 widthWhileOpen = 0, widthAfter = UINT32_MAX;
    fDesk.Press(At(150, 30)).Wait(0.3).Then([&] { _GetMenuMinimumWidth(menu, &widthWhileOpen); });
    MoveToItem(fDesk, menu, 3);
    fDesk.Wait(0.1).Release().Wait(0.3).Run();
    _GetMenuMinimumWidth(menu, &widthAfter);
    EXPECT_GE(widthWhileOpen, UInt32(wide.right - wide.left - 25));
    EXPECT_LT(widthWhileOpen, UInt32(wide.right - wide.left));
    EXPECT_EQ(widthAfter, 0u);
    EXPECT_EQ(GetControl32BitMaximum(fControl), 3);
    EXPECT_EQ(GetControl32BitValue(fControl), 3);

    fDesk.Press(At(150, 30)).Wait(0.3).MoveTo(At(400, 290)).Release().Wait(0.3).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 3);
}

// The arrow's broad side is opposite its point; an orientation it does not know points east, and only size 1 is
// small.
TEST_P(ButtonTest, PopupArrowPointsAsItsOrientationSaysAndOnlyASizeOfOneIsSmall)
{
    constexpr SInt16 kSide = 16, kSpacing = 24, kInset = 20;
    constexpr ControlPopupArrowOrientation kUnknownOrientation = 7;
    constexpr ControlPopupArrowSize kUnknownSize = 2;
    struct Ink {
        int top = 0, bottom = 0, left = 0, right = 0;
        int Total() const { return top + bottom + left + right; }
    };
    const UInt32 background = Desk::Pixel(At(4, 4));
    int slot = 0;
    ControlRef last = nullptr;
    Rect lastArea {};
    const auto look = [&](ControlPopupArrowOrientation inOrientation, ControlPopupArrowSize inSize) {
        const auto left = SInt16(kInset + kSpacing * slot++);
        const Rect bounds { kInset, left, SInt16(kInset + kSide), SInt16(left + kSide) };
        ControlRef arrow = nullptr;
        EXPECT_EQ(CreatePopupArrowControl(fWindow, &bounds, inOrientation, inSize, &arrow), noErr);
        DrawControls(fWindow);
        Settle();
        Rect area = bounds;
        OffsetRect(&area, kContent.left, kContent.top);
        last = arrow;
        lastArea = area;
        const std::vector<UInt32> pixels = Desk::Pixels(area);
        // The halves are those of the ink's own bounds, wherever the theme puts the arrow in the view.
        const auto inked = [&](int inX, int inY) { return pixels[size_t(inY * kSide + inX)] != background; };
        int minX = kSide, maxX = -1, minY = kSide, maxY = -1;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!inked(x, y))
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        Ink ink;
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                if (!inked(x, y))
                    continue;
                ink.top += 2 * y < minY + maxY;
                ink.bottom += 2 * y > minY + maxY;
                ink.left += 2 * x < minX + maxX;
                ink.right += 2 * x > minX + maxX;
            }
        }
        return std::pair(pixels, ink);
    };
    const auto [east, eastInk] = look(kControlPopupArrowOrientationEast, kControlPopupArrowSizeNormal);
    const auto [west, westInk] = look(kControlPopupArrowOrientationWest, kControlPopupArrowSizeNormal);
    const auto [north, northInk] = look(kControlPopupArrowOrientationNorth, kControlPopupArrowSizeNormal);
    const auto [south, southInk] = look(kControlPopupArrowOrientationSouth, kControlPopupArrowSizeNormal);
    const auto [smallSouth, smallSouthInk] = look(kControlPopupArrowOrientationSouth, kControlPopupArrowSizeSmall);
    ASSERT_GT(eastInk.Total(), 0);
    EXPECT_GT(eastInk.left, eastInk.right);
    EXPECT_GT(westInk.right, westInk.left);
    EXPECT_GT(northInk.bottom, northInk.top);
    EXPECT_GT(southInk.top, southInk.bottom);
    EXPECT_GT(smallSouthInk.top, smallSouthInk.bottom);
    EXPECT_LT(smallSouthInk.Total(), southInk.Total());
    EXPECT_EQ(look(kUnknownOrientation, kControlPopupArrowSizeNormal).first, east);
    EXPECT_EQ(look(kControlPopupArrowOrientationSouth, kUnknownSize).first, south);

    // Deactivated, it draws itself again in its inactive state, with nothing asking it to.
    DeactivateControl(last);
    Settle();
    EXPECT_NE(Desk::Pixels(lastArea), south);
}

TEST_P(ButtonTest, PopupArrowKeepsToTheRightEndOfItsButtonInEitherDirection)
{
    constexpr SInt16 kTitleWidth = 40, kStrip = 30;
    static constexpr Rect wide { 20, 20, 40, 260 };
    const auto strip = [](SInt16 inRight) {
        const Rect area { SInt16(kContent.top + wide.top - 2), SInt16(kContent.left + inRight - kStrip),
            SInt16(kContent.top + wide.bottom + 2), SInt16(kContent.left + inRight) };
        return Desk::Pixels(area);
    };
    const auto draw = [&](bool inRightToLeft) {
        SetScriptVariable(smSystemScript, smScriptRight, inRightToLeft);
        EXPECT_EQ(CreatePopupButtonControl(
                      fWindow, &wide, KYSTR("Size:"), kControlPopupButtonNoMenuID, false, kTitleWidth, 0, 0, &fControl),
            noErr);
        DrawControls(fWindow);
        Settle();
    };
    draw(false);
    const auto arrow = strip(wide.right);
    DisposeControl(fControl);
    // Right to left, the title takes the right end and the button, its arrow still on the right, the rest.
    draw(true);
    const auto mirroredEnd = strip(wide.right - kTitleWidth);
    const auto leftEnd = strip(wide.left + kStrip);
    SetScriptVariable(smSystemScript, smScriptRight, 0);
    EXPECT_EQ(mirroredEnd, arrow);
    EXPECT_NE(leftEnd, arrow);
}

TEST_P(ButtonTest, APulseThatMemoryRunsShortForLeavesTheWindowsClipAsItWas)
{
    if (GetParam())
        GTEST_SKIP() << "only a port-based button draws its pulse into the window's port";
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    Settle();
    const auto clip = [&] {
        OwnedRegion region;
        GetPortClipRegion(GetWindowPort(fWindow), region);
        return BoundsOf(region);
    };
    const Rect before = clip();
    // The pulse's steps come while no allocation succeeds.
    std::optional<FailingAllocations> failing;
    bool refused = false;
    fDesk.Wait(0.05)
        .Then([&] { failing.emplace(0); })
        .Wait(0.2)
        .Then([&] {
            refused = failing->Refused();
            failing.reset();
        })
        .Run();
    EXPECT_TRUE(refused);
    const Rect after = clip();
    EXPECT_TRUE(EqualRect(&after, &before))
        << after.top << " " << after.left << " " << after.bottom << " " << after.right;
}

TEST_P(ButtonTest, APulseStepThatMemoryRunsShortForLeavesAClipOfTwoBoxesAsItWas)
{
    if (GetParam())
        GTEST_SKIP() << "only a port-based button draws its pulse into the window's port";
    // More than one step of the pulse asks for.
    constexpr std::size_t kMostAllowed = 4000;
    FailingAllocations::LoadTheUnwinder();
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &fControl);
    SetWindowDefaultButton(fWindow, fControl);
    Settle();
    const CGrafPtr port = GetWindowPort(fWindow);
    // Two boxes, so that no copy of the clip is made without an allocation.
    const OwnedRegion clip(MakeRect(0, 0, 60, 300));
    UnionRgn(clip, OwnedRegion(MakeRect(70, 0, 400, 300)), clip);
    for (std::size_t allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, kMostAllowed) << "a pulse step needs more allocations";
        // A step that could not draw stops the pulse until the button is drawn again.
        Draw1Control(fControl);
        SetPortClipRegion(port, clip);
        FailingAllocationsFrom failing(allowed, FailingAllocations::Failures::kAll);
        fDesk.Then([&] { failing.Begin(); })
            .Wait(PxStandardAnimator::kDefaultTimerInterval)
            .Then([&] { failing.End(); })
            .Run();
        const OwnedRegion now;
        GetPortClipRegion(port, now);
        EXPECT_TRUE(EqualRgn(now, clip)) << "after " << allowed;
        if (!failing.Refused())
            break;
    }
}

TEST_P(ButtonTest, DefaultButtonStartsToPulseAtItsFirstDraw)
{
    // How far apart two looks are, over all channels of all pixels.
    const auto distance = [](const std::vector<UInt32>& inOne, const std::vector<UInt32>& inOther) {
        long sum = 0;
        for (size_t pixel = 0; pixel < inOne.size(); ++pixel) {
            for (const int shift : { 0, 8, 16 })
                sum += std::abs(int(inOne[pixel] >> shift & 0xFF) - int(inOther[pixel] >> shift & 0xFF));
        }
        return sum;
    };
    // The application adds the button and does something slow before its loop runs; then the looks are sampled.
    const auto looks = [&](double inBusyFor, const std::vector<double>& inAfter) {
        Settle();
        ControlRef button = nullptr;
        EXPECT_EQ(CreatePushButtonControl(fWindow, &fBounds, KYSTR("OK"), &button), noErr);
        SetWindowDefaultButton(fWindow, button);
        DelaySeconds(inBusyFor);
        std::vector<std::vector<UInt32>> seen;
        double last = 0;
        for (const double after : inAfter) {
            fDesk.Wait(after - last - Desk::kStepTime).Then([&] { seen.push_back(LookOfRow(0)); });
            last = after;
        }
        fDesk.Run();
        DisposeControl(button);
        return seen;
    };
    // The pulse goes round once a second; half a second in, it is far from how it starts.
    constexpr double kBusy = 0.5, kSoon = 0.05;
    const auto unhurried = looks(0, { kSoon, kBusy + kSoon });
    const auto hurried = looks(kBusy, { kSoon });
    ASSERT_EQ(unhurried.size(), 2u);
    ASSERT_EQ(hurried.size(), 1u);
    const bool looksJustStarted = distance(hurried[0], unhurried[0]) < distance(hurried[0], unhurried[1]);
    // Without compositing the button is drawn as it is made; with it, only once the loop runs.
    EXPECT_EQ(looksJustStarted, GetParam());
}

TEST_P(ButtonTest, BevelButtonMenuOpensAboveOnlyWhenShortOfRoomBelow)
{
    const struct {
        SInt16 room;
        const char* items;
        bool above;
    } cases[] = {
        { 120, "ABCDEFGHIJKL", true },
        { 120, "AB", false },
        { 154, "ABCDEFGHIJKL", true },
        { 200, "ABCDEFGHIJKL", false },
    };
    Rect available {};
    GetAvailableMenuPositioningBounds(Point { 300, 300 }, kThemeMenuTypePopUp, &available);
    for (const auto& row : cases) {
        // The button's bottom edge lies the room above the bottom of the space for menus.
        MoveWindow(fWindow, kContent.left, SInt16(available.bottom - row.room - fBounds.bottom), false);
        const MenuRef menu = MakeLetters(207, row.items);
        ASSERT_EQ(CreateBevelButtonControl(
                      fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr, 0, 0, 0, &fControl),
            noErr);
        SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
        Settle();
        const Point corner { SInt16(available.bottom - row.room - fBounds.bottom + fBounds.top),
            SInt16(kContent.left + fBounds.left) };
        Rect first {};
        fDesk.Press(Point { SInt16(corner.v + 8), SInt16(corner.h + 8) })
            .Wait(0.2)
            .Then([&] { GetMenuItemBounds(menu, 1, &first); })
            .Wait(0.4)
            .Release()
            .Wait(0.2)
            .Run();
        EXPECT_EQ(first.top < corner.v, row.above) << row.room << " " << row.items;
        EXPECT_GT(first.bottom, first.top);
        DisposeControl(fControl);
    }
}

// A menu on the right hangs from the button's top right corner. Short of room below that corner it is raised to end 4
// pixels above the bottom of the space for menus, or, taller than that space less 10, starts 4 pixels below its top.
TEST_P(ButtonTest, BevelButtonMenuOnTheRightIsRaisedOnlyWhenShortOfRoomBelowItsTop)
{
    Rect available {};
    GetAvailableMenuPositioningBounds(Point { 300, 300 }, kThemeMenuTypePopUp, &available);
    const std::string tall(RectHeight(available) / 10, 'T');
    enum class Place {
        kAtTheButton,
        kAboveTheBottom,
        kBelowTheTop
    };
    const struct {
        SInt16 room;
        std::string items;
        Place place;
    } cases[] = { { 200, "ABC", Place::kAtTheButton }, { 40, "ABC", Place::kAboveTheBottom },
        { 40, tall, Place::kBelowTheTop } };
    for (const auto& row : cases) {
        // The button's top edge lies the room above the bottom of the space for menus.
        const SInt16 top = SInt16(available.bottom - row.room);
        MoveWindow(fWindow, kContent.left, SInt16(top - fBounds.top), false);
        const MenuRef menu = MakeLetters(212, row.items);
        ASSERT_EQ(CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr, 0,
                      0, kControlBevelButtonMenuOnRight, &fControl),
            noErr);
        SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
        Settle();
        CalcMenuSize(menu);
        const SInt16 height = GetMenuHeight(menu);
        Rect first {};
        fDesk.Press(Point { SInt16(top + 8), SInt16(kContent.left + fBounds.left + 8) })
            .Wait(0.2)
            .Then([&] { GetMenuItemBounds(menu, 1, &first); })
            .Wait(0.4)
            .Release()
            .Wait(0.2)
            .Run();
        const SInt16 expected = row.place == Place::kAtTheButton ? top
            : row.place == Place::kAboveTheBottom                ? SInt16(available.bottom - 4 - height)
                                                                 : SInt16(available.top + 4);
        EXPECT_EQ(first.top, expected) << row.room << " " << row.items.size();
        EXPECT_GE(first.left, kContent.left + fBounds.right) << "beside the button";
        DisposeControl(fControl);
    }
}

TEST_P(ButtonTest, MultiValueBevelMenuTogglesTheMarksOfItsChoices)
{
    const MenuRef menu = MakeLetters(208, "ABC");
    ASSERT_EQ(CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr, 0,
                  kControlBehaviorMultiValueMenu, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
    Settle();
    const auto choose = [&](MenuItemIndex inItem) {
        fDesk.Press(OnRow(0)).Wait(0.2);
        MoveToItem(fDesk, menu, inItem);
        fDesk.Wait(0.2).Release().Wait(0.3).Run();
        std::string marked;
        for (MenuItemIndex item = 1; item <= 3; ++item) {
            SInt16 mark = 0;
            GetItemMark(menu, item, &mark);
            marked += mark != 0 ? '+' : '-';
        }
        SInt16 value = 0;
        GetBevelButtonMenuValue(fControl, &value);
        return std::to_string(value) + marked;
    };
    EXPECT_EQ(choose(2), "2-+-");
    EXPECT_EQ(choose(3), "3-++");
    EXPECT_EQ(choose(2), "2--+");
}

TEST_P(ButtonTest, SingleValueBevelMenuMarksItsItemOnlyWhileOpenAndNamesTheButtonItsParent)
{
    constexpr MenuID kID = 210;
    const MenuRef menu = MakeLetters(kID, "ABCDE");
    ASSERT_EQ(CreateBevelButtonControl(
                  fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr, 0, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
    SetBevelButtonMenuValue(fControl, 3);
    Settle();
    const auto button = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fControl), 0));
    const auto menuElement =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(menu), 0));
    const auto marks = [&] {
        std::string marked;
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
            SInt16 mark = 0;
            GetItemMark(menu, item, &mark);
            marked += mark != 0 ? '+' : '-';
        }
        return marked;
    };
    std::string whileOpen;
    Ref<KyTypeRef> parent, children;
    fDesk.Press(OnRow(0)).Wait(0.2).Then([&] {
        whileOpen = marks();
        AXUIElementCopyAttributeValue(menuElement, KYSTR("AXParent"), parent.Out());
        AXUIElementCopyAttributeValue(button, KYSTR("AXChildren"), children.Out());
    });
    MoveToItem(fDesk, menu, 5);
    fDesk.Wait(0.2).Release().Wait(0.3).Run();

    EXPECT_EQ(whileOpen, "--+--");
    EXPECT_TRUE(KyEqual(parent, button)) << "the open menu's parent is the button";
    ASSERT_NE(children.Get(), nullptr);
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children)), 1);
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(children), 0), menuElement));
    EXPECT_EQ(marks(), "-----");
    SInt16 value = 0;
    GetBevelButtonMenuValue(fControl, &value);
    EXPECT_EQ(value, 5);
    MenuID last = 0;
    GetControlData(fControl, kControlNoPart, kControlBevelButtonLastMenuTag, sizeof(last), &last, nullptr);
    EXPECT_EQ(last, kID);
    Ref<KyTypeRef> closed;
    AXUIElementCopyAttributeValue(button, KYSTR("AXChildren"), closed.Out());
    EXPECT_TRUE(closed == nullptr || KyArrayGetCount(KyCast<KyArrayRef>(closed)) == 0) << "no menu once it closed";
    DisposeControl(fControl);
}

TEST_P(ButtonTest, BevelMenuOfAButtonInAHighWindowOpensAboveThatWindowWhileItIsTracked)
{
    const MenuRef menu = MakeLetters(211, "AB");
    WindowGroupRef high = nullptr;
    ASSERT_EQ(CreateWindowGroup(0, &high), noErr);
    SetWindowGroupLevel(high, DwWindowLevelForKey(kDwPopUpMenuWindowLevelKey) + 10);
    const WindowGroupRef usualGroup = GetWindowGroup(fWindow);
    SetWindowGroup(fWindow, high);
    ASSERT_EQ(CreateBevelButtonControl(
                  fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr, 0, 0, 0, &fControl),
        noErr);
    SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
    Settle();
    const SInt32 usual = _GetMenuWindowLevel(menu);
    SInt32 whileOpen = 0;
    bool isOpen = false;
    MenuTrackingData open {};
    fDesk.Press(OnRow(0))
        .Wait(0.2)
        .Then([&] {
            isOpen = GetMenuTrackingData(menu, &open) == noErr;
            whileOpen = _GetMenuWindowLevel(menu);
        })
        .Wait(0.4)
        .Release()
        .Wait(0.3)
        .Run();
    EXPECT_TRUE(isOpen);
    EXPECT_EQ(whileOpen, _GetWindowLevel(fWindow) + 1);
    EXPECT_NE(whileOpen, usual);
    EXPECT_EQ(_GetMenuWindowLevel(menu), usual);
    DisposeControl(fControl);
    SetWindowGroup(fWindow, usualGroup);
    ReleaseWindowGroup(high);
}

TEST_P(ButtonTest, OnlyASingleValueBevelMenuStartsAtItsFirstItem)
{
    constexpr MenuID kListed = 209;
    const MenuRef menu = MakeLetters(kListed, "ABC");
    InsertMenu(menu, 0);
    const struct {
        ControlBevelButtonMenuBehavior behavior;
        SInt16 value;
    } cases[] = {
        { 0, 1 },
        { kControlBehaviorMultiValueMenu, 0 },
        { kControlBehaviorCommandMenu, 0 },
        { kControlBehaviorCommandMenu | kControlBehaviorMultiValueMenu, 0 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(CreateBevelButtonControl(fWindow, &fBounds, KYSTR("Pen"), 0, kControlBehaviorPushbutton, nullptr,
                      kListed, c.behavior, 0, &fControl),
            noErr);
        SInt16 value = -1;
        EXPECT_EQ(GetBevelButtonMenuValue(fControl, &value), noErr);
        EXPECT_EQ(value, c.value) << "menu behaviour " << c.behavior;
        // A button read back starts its menu afresh, whatever value it was written with.
        SetBevelButtonMenuValue(fControl, 3);
        const Ref<KyTypeRef> decoded = RoundTrip(fControl);
        ASSERT_NE(decoded.Get(), nullptr);
        value = -1;
        EXPECT_EQ(GetBevelButtonMenuValue(AsControl(decoded), &value), noErr);
        EXPECT_EQ(value, c.value) << "decoded, menu behaviour " << c.behavior;
        DisposeControl(fControl);
    }
    DeleteMenu(kListed);
    ReleaseMenu(menu);
}

TEST_P(ButtonTest, BevelButtonIconTakesTheLargestTierThatFitsAndTitlesAddTheirPadding)
{
    const auto best = [&](const Rect& inBounds, KyStringRef inTitle, const ControlButtonContentInfo* inContent) {
        EXPECT_EQ(CreateBevelButtonControl(
                      fWindow, &inBounds, inTitle, 0, kControlBehaviorPushbutton, inContent, 0, 0, 0, &fControl),
            noErr);
        SetViewData(fControl, kControlBevelButtonScaleIconTag, Boolean { true });
        Rect size {};
        SInt16 baseline = 0;
        GetBestControlRect(fControl, &size, &baseline);
        DisposeControl(fControl);
        return std::pair { size.right - size.left, size.bottom - size.top };
    };
    const Rect square { 0, 0, 150, 150 };
    const auto [inset, insetHeight] = best(square, nullptr, nullptr);
    EXPECT_EQ(insetHeight, inset);

    // With scaled icons the room alone picks the tier; the graphic is padded by 6.
    const Ref<IconRef> icon = SystemIcon(kAlertNoteIcon);
    ControlButtonContentInfo content { kControlContentIconRef, {} };
    content.u.iconRef = icon;
    const struct {
        SInt16 side;
        int width, height;
    } tiers[] = { { 150, 128, 128 }, { 100, 48, 48 }, { 45, 32, 32 }, { 28, 16, 16 }, { 12, 16, 12 } };
    for (const auto& tier : tiers) {
        const Rect bounds { 0, 0, tier.side, tier.side };
        EXPECT_EQ(best(bounds, nullptr, &content), std::pair(tier.width + 6 + inset, tier.height + 6 + inset))
            << tier.side;
    }

    // A title is padded by 12 across and 6 down.
    Point text {};
    GetThemeTextDimensions(KYSTR("Pencil"), kThemeLabelFont, kThemeStateActive, false, &text, nullptr);
    EXPECT_EQ(best(square, KYSTR("Pencil"), nullptr), std::pair(text.h + 12 + inset, text.v + 6 + inset));
}

// The one application that gives its pop-up buttons upside-down bounds, singled out by its signature, read once per
// process.
TEST_P(ButtonTest, BevelButtonOptionsKeepToTheirRules)
{
    const auto create = [&](ControlBevelThickness inThickness, ControlBevelButtonBehavior inBehavior) {
        EXPECT_EQ(CreateBevelButtonControl(
                      fWindow, &fBounds, KYSTR("Pen"), inThickness, inBehavior, nullptr, 0, 0, 0, &fControl),
            noErr);
        return fControl;
    };
    const auto get = [&](OSType inTag) {
        SInt16 value = -99;
        EXPECT_EQ(GetViewData(fControl, inTag, &value), noErr) << FourCharString(inTag);
        return value;
    };

    // Each thickness has its kind of bevel, and any other the middle one; a held menu waits only on a button that
    // holds a value.
    const struct {
        ControlBevelThickness thickness;
        ControlBevelButtonBehavior behavior;
        ThemeButtonKind kind;
        SInt32 menuDelay;
    } made[] = {
        { kControlBevelButtonSmallBevel, kControlBehaviorPushbutton, kThemeSmallBevelButton, 0 },
        { kControlBevelButtonNormalBevel, kControlBehaviorToggles, kThemeBevelButton, 20 },
        { kControlBevelButtonLargeBevel, kControlBehaviorSticky, kThemeLargeBevelButton, 20 },
        { 7, kControlBehaviorSticky | kControlBehaviorOffsetContents, kThemeBevelButton, 20 },
    };
    for (const auto& row : made) {
        create(row.thickness, row.behavior);
        EXPECT_EQ(get(kControlBevelButtonKindTag), SInt16(row.kind)) << row.thickness;
        SInt32 delay = -1;
        GetViewData(fControl, kControlBevelButtonMenuDelayTag, &delay);
        EXPECT_EQ(delay, row.menuDelay) << row.thickness;
        DisposeControl(fControl);
    }

    // Offsets are never negative, and a placement beside the graphic or around it aligns the title to suit.
    create(kControlBevelButtonNormalBevel, kControlBehaviorPushbutton);
    SetViewData(fControl, kControlBevelButtonTextOffsetTag, SInt16 { -4 });
    EXPECT_EQ(get(kControlBevelButtonTextOffsetTag), 0);
    SetBevelButtonGraphicAlignment(fControl, kControlBevelButtonAlignLeft, 7, 3);
    SetViewData(fControl, kControlBevelButtonGraphicOffsetTag, MakePoint(7, -1));
    Point offset {};
    GetViewData(fControl, kControlBevelButtonGraphicOffsetTag, &offset);
    EXPECT_EQ(offset.h, 7);
    EXPECT_EQ(offset.v, 0);
    const struct {
        ControlButtonTextPlacement placement;
        ControlButtonTextAlignment alignment;
    } placements[] = {
        { kControlBevelButtonPlaceToRightOfGraphic, kControlBevelButtonAlignTextFlushLeft },
        { kControlBevelButtonPlaceToLeftOfGraphic, kControlBevelButtonAlignTextFlushRight },
        { kControlBevelButtonPlaceSysDirection, kControlBevelButtonAlignTextSysDirection },
        { kControlBevelButtonPlaceBelowGraphic, kControlBevelButtonAlignTextCenter },
        { kControlBevelButtonPlaceAboveGraphic, kControlBevelButtonAlignTextCenter },
        { kControlBevelButtonPlaceNormally, kControlBevelButtonAlignTextFlushRight },
    };
    for (const auto& row : placements) {
        SetBevelButtonTextAlignment(fControl, kControlBevelButtonAlignTextFlushRight, 9);
        EXPECT_EQ(SetBevelButtonTextPlacement(fControl, row.placement), noErr);
        EXPECT_EQ(get(kControlBevelButtonTextAlignTag), row.alignment) << row.placement;
        EXPECT_EQ(get(kControlBevelButtonTextOffsetTag), 0) << row.placement;
    }

    // The menu value needs a menu, and stays among its items.
    EXPECT_EQ(SetBevelButtonMenuValue(fControl, 2), kDataNotSupportedErr);
    EXPECT_EQ(get(kControlBevelButtonMenuValueTag), 0);
    MenuRef menu = nullptr;
    CreateNewMenu(400, 0, &menu);
    for (int item = 0; item < 5; ++item)
        AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, 0, nullptr);
    SetViewData(fControl, kControlBevelButtonOwnedMenuRefTag, menu);
    for (const auto& [given, kept] : { std::pair<SInt16, SInt16> { 0, 1 }, { 99, 5 }, { 3, 3 }, { -7, 1 } }) {
        EXPECT_EQ(SetBevelButtonMenuValue(fControl, given), noErr) << given;
        EXPECT_EQ(get(kControlBevelButtonMenuValueTag), kept) << given;
    }

    // A menu that becomes one of a single value loses its marks; a set without a buffer changes nothing.
    SetViewData(fControl, kControlBevelButtonIsMultiValueMenuTag, Boolean { true });
    for (MenuItemIndex item = 1; item <= 5; ++item)
        CheckMenuItem(menu, item, true);
    EXPECT_EQ(SetControlData(fControl, 0, kControlBevelButtonIsMultiValueMenuTag, sizeof(Boolean), nullptr), noErr);
    CharParameter mark = 0;
    GetItemMark(menu, 4, &mark);
    EXPECT_NE(mark, 0);
    SetViewData(fControl, kControlBevelButtonIsMultiValueMenuTag, Boolean { false });
    for (MenuItemIndex item = 1; item <= 5; ++item) {
        GetItemMark(menu, item, &mark);
        EXPECT_EQ(mark, 0) << item;
    }
}

TEST_P(ButtonTest, BevelButtonGraphicIsOffsetFromTheEdgesThatItIsAlignedTo)
{
    const Ref<DwImageRef> image = MakeImage();
    const ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image.Get() } };
    const Rect bounds { 20, 20, 100, 100 };
    ASSERT_EQ(CreateBevelButtonControl(fWindow, &bounds, nullptr, kControlBevelButtonNormalBevel,
                  kControlBehaviorPushbutton, &content, 0, 0, 0, &fControl),
        noErr);
    // The top left corner of the image's red square on the screen.
    const auto place = [&](ControlButtonGraphicAlignment inAlignment, SInt16 inH, SInt16 inV) {
        SetBevelButtonGraphicAlignment(fControl, inAlignment, inH, inV);
        Draw1Control(fControl);
        Settle();
        Rect area = bounds;
        OffsetRect(&area, kContent.left, kContent.top);
        const auto pixels = Desk::Pixels(area);
        const int width = area.right - area.left;
        std::pair corner { width, width };
        for (size_t i = 0; i < pixels.size(); ++i) {
            const UInt32 red = (pixels[i] >> 16) & 0xFF, green = (pixels[i] >> 8) & 0xFF;
            if (red > 0xB0 && green < 0x60)
                corner = { std::min<int>(corner.first, int(i) % width), std::min<int>(corner.second, int(i) / width) };
        }
        return corner;
    };
    const struct {
        ControlButtonGraphicAlignment alignment;
        int dx, dy;
    } cases[] = {
        { kControlBevelButtonAlignCenter, 0, 0 },
        { kControlBevelButtonAlignLeft, 4, 0 },
        { kControlBevelButtonAlignRight, -4, 0 },
        { kControlBevelButtonAlignTop, 0, 2 },
        { kControlBevelButtonAlignBottom, 0, -2 },
        { kControlBevelButtonAlignTopLeft, 4, 2 },
        { kControlBevelButtonAlignBottomRight, -4, -2 },
    };
    for (const auto& c : cases) {
        const auto [x, y] = place(c.alignment, 0, 0);
        const auto [offsetX, offsetY] = place(c.alignment, 4, 2);
        EXPECT_LT(x, 80) << c.alignment;
        EXPECT_EQ(offsetX - x, c.dx) << c.alignment;
        EXPECT_EQ(offsetY - y, c.dy) << c.alignment;
    }
    // The edges that the graphic is aligned to are those of the same room on each side.
    const auto [left, top] = place(kControlBevelButtonAlignTopLeft, 0, 0);
    const auto [right, bottom] = place(kControlBevelButtonAlignBottomRight, 0, 0);
    const auto [middleX, middleY] = place(kControlBevelButtonAlignCenter, 0, 0);
    EXPECT_NEAR(middleX, (left + right) / 2, 1);
    EXPECT_NEAR(middleY, (top + bottom) / 2, 1);
}

TEST_P(ButtonTest, ButtonClassesTakeOnlyTheirSizesAndAnswerOnlyTheirParts)
{
    ControlRef push = nullptr, check = nullptr, popup = nullptr, group = nullptr;
    const Rect groupBounds { 20, 200, 180, 380 };
    CreatePushButtonControl(fWindow, &fBounds, KYSTR("Save"), &push);
    CreateCheckBoxControl(fWindow, &fBounds, KYSTR("Check"), 0, true, &check);
    CreatePopupButtonControl(fWindow, &fBounds, KYSTR("Size:"), kControlPopupButtonNoMenuID, false, 0, 0, 0, &popup);
    CreatePopupGroupBoxControl(
        fWindow, &groupBounds, KYSTR("Group"), true, kControlPopupButtonNoMenuID, false, 0, 0, 0, &group);

    // The push button sizes itself but has no large size; the check box has neither.
    const struct {
        ControlRef control;
        ControlSize size;
        OSStatus status;
    } sizes[] = {
        { push, kControlSizeAuto, noErr },
        { push, kControlSizeLarge, kDataNotSupportedErr },
        { check, kControlSizeSmall, noErr },
        { check, kControlSizeAuto, kDataNotSupportedErr },
        { check, kControlSizeLarge, kDataNotSupportedErr },
    };
    for (const auto& row : sizes) {
        ControlSize before = 0, after = 0;
        GetViewData(row.control, kControlSizeTag, &before);
        EXPECT_EQ(SetViewData(row.control, kControlSizeTag, row.size), row.status) << row.size;
        GetViewData(row.control, kControlSizeTag, &after);
        EXPECT_EQ(after, row.status == noErr ? row.size : before) << row.size;
    }

    // Only a group has a content part, and a pop-up group's structure reaches above its bounds to its title.
    const OwnedRegion area;
    EXPECT_EQ(GetControlRegion(check, kControlContentMetaPart, area), kInvalidPartCodeErr);
    EXPECT_EQ(GetControlRegion(popup, kControlContentMetaPart, area), kInvalidPartCodeErr);
    ASSERT_EQ(GetControlRegion(group, kControlStructureMetaPart, area), noErr);
    Rect structure {};
    GetRegionBounds(area, &structure);
    Rect bounds {};
    GetControlBounds(group, &bounds);
    // A composited view answers in its own coordinates.
    if (GetParam())
        OffsetRect(&bounds, SInt16(-bounds.left), SInt16(-bounds.top));
    EXPECT_EQ(structure.top, bounds.top - 3);
    EXPECT_EQ(structure.bottom, bounds.bottom);
}

TEST(PopupCompatibilityTest, UpsideDownBoundsDrawNothingAndStillTakeTheClick)
{
    if (RanInFreshProcess())
        return;
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Inverted.app";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Inverted</string>"
                                          "<key>KyBundleSignature</key><string>Px09</string></dict>";
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);

    Desk desk;
    const Rect windowBounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &windowBounds, &window), noErr);
    ShowWindow(window);
    MenuRef menu = nullptr;
    CreateNewMenu(201, 0, &menu);
    AppendMenuItemTextWithKyString(menu, KYSTR("Only"), 0, 0, nullptr);
    const Rect upsideDown { 60, 20, 40, 140 };
    ControlRef popup = nullptr;
    ASSERT_EQ(
        CreatePopupButtonControl(window, &upsideDown, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, 0, &popup),
        noErr);
    SetControlPopupMenuHandle(popup, menu);
    desk.Run();

    Rect content {};
    GetWindowBounds(window, kWindowContentRgn, &content);
    const Rect area { SInt16(content.top + 30), SInt16(content.left + 10), SInt16(content.top + 70),
        SInt16(content.left + 150) };
    const auto drawn = Desk::Pixels(area);
    EXPECT_EQ(std::set(drawn.begin(), drawn.end()).size(), 1u) << "nothing but the window's background";
    EXPECT_EQ(TestControl(popup, Point { 150, 250 }), kControlPopupButtonPart) << "a point below the bounds";
    DisposeWindow(window);
}

TEST_P(ButtonTest, BevelButtonMovesItsGraphicWhenPressedAndItsFlushLeftTitleByItsOffset)
{
    const Rect bounds { 20, 20, 80, 160 };
    // Left, top, right and bottom of what the predicate picks in the button, after drawing.
    using Ink = std::array<int, 4>;
    const auto inkOf = [&](bool (*inIsInk)(UInt32)) {
        DrawControls(fWindow);
        Settle();
        Rect area = bounds;
        OffsetRect(&area, kContent.left, kContent.top);
        const std::vector<UInt32> pixels = Desk::Pixels(area);
        const auto width = static_cast<size_t>(RectWidth(area));
        Ink ink { kSkMaxCoordinate, kSkMaxCoordinate, -kSkMaxCoordinate, -kSkMaxCoordinate };
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int x = int(i % width), y = int(i / width);
            if (inIsInk(pixels[i]))
                ink = { std::min(ink[0], x), std::min(ink[1], y), std::max(ink[2], x), std::max(ink[3], y) };
        }
        return ink;
    };
    const auto moved = [](Ink inInk, int inX, int inY) {
        return Ink { inInk[0] + inX, inInk[1] + inY, inInk[2] + inX, inInk[3] + inY };
    };
    const auto isRed = [](UInt32 inPixel) {
        const int red = int(inPixel >> 16 & 0xFF), green = int(inPixel >> 8 & 0xFF), blue = int(inPixel & 0xFF);
        return red > 2 * std::max(green, blue) + 20;
    };
    const Ref<DwImageRef> image = MakeImage();
    const ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image.Get() } };
    ASSERT_EQ(CreateBevelButtonControl(
                  fWindow, &bounds, nullptr, 0, kControlBehaviorOffsetContents, &content, 0, 0, 0, &fControl),
        noErr);
    const Ink released = inkOf(isRed);
    HiliteControl(fControl, kViewPartButton);
    EXPECT_EQ(inkOf(isRed), moved(released, 1, 1));
    DisposeControl(fControl);

    const auto isDark = [](UInt32 inPixel) {
        return std::max({ inPixel >> 16 & 0xFF, inPixel >> 8 & 0xFF, inPixel & 0xFF }) < 0x50;
    };
    Ink title {};
    for (const SInt16 offset : { 0, 5 }) {
        ASSERT_EQ(CreateBevelButtonControl(fWindow, &bounds, KYSTR("Pen"), 0, 0, nullptr, 0, 0, 0, &fControl), noErr);
        SetViewData(fControl, kControlBevelButtonTextAlignTag,
            ControlButtonTextAlignment { kControlBevelButtonAlignTextFlushLeft });
        SetViewData(fControl, kControlBevelButtonTextOffsetTag, offset);
        const Ink ink = inkOf(isDark);
        if (offset == 0)
            title = ink;
        EXPECT_EQ(ink, moved(title, offset, 0)) << offset;
        DisposeControl(fControl);
    }
}
