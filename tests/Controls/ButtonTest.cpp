// The standard buttons, clicked as a person clicks them, in both kinds of window.

#include "InputTest.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <set>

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
    const Rect area { 0, 0, 200, 200 };
    CreateRadioGroupControl(fWindow, &area, &fControl);
    ControlRef buttons[3] {};
    for (int row = 0; row < 3; ++row) {
        const Rect bounds = Row(row);
        CreateRadioButtonControl(fWindow, &bounds, KYSTR("Choice"), 0, false, &buttons[row]);
        EmbedControl(buttons[row], fControl);
    }
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOn);
    fDesk.Click(OnRow(2)).Run();
    EXPECT_EQ(GetControl32BitValue(fControl), 3);
    EXPECT_EQ(GetControl32BitValue(buttons[0]), kViewValueOff);
    DisposeControl(buttons[0]);
    EXPECT_EQ(GetControl32BitValue(fControl), 2);
    EXPECT_EQ(GetControl32BitMaximum(fControl), 2);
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

TEST_P(ButtonTest, ControlsDrawAndSurviveAnArchive)
{
    ControlButtonContentInfo icon { kControlContentIconRef, {} };
    GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertCautionIcon, &icon.u.iconRef);
    std::vector<ControlRef> made;
    Rect r {};
    const auto next = [&](SInt16 inWidth, SInt16 inHeight) {
        const SInt16 left = 15 + 130 * (made.size() % 3), top = 12 + 56 * (made.size() / 3);
        r = { top, left, SInt16(top + inHeight), SInt16(left + inWidth) };
        return &made.emplace_back();
    };
    const KyStringRef title = KYSTR("Title");
    CreatePushButtonControl(fWindow, &r, title, next(80, 20));
    CreateCheckBoxControl(fWindow, &r, title, 1, true, next(80, 18));
    CreateRadioButtonControl(fWindow, &r, title, 1, true, next(80, 18));
    CreateCheckGroupBoxControl(fWindow, &r, title, 1, true, true, next(115, 50));
    CreateRoundButtonControl(fWindow, &r, kControlSizeLarge, &icon, next(25, 25));
    CreateDisclosureButtonControl(fWindow, &r, 0, true, next(22, 22));
    CreateDisclosureTriangleControl(fWindow, &r, 0, title, 0, true, true, next(80, 16));
    CreatePopupArrowControl(fWindow, &r, kControlPopupArrowOrientationSouth, 0, next(12, 12));
    CreateBevelButtonControl(fWindow, &r, title, 1, 0, &icon, 0, 0, 0, next(100, 44));
    SetBevelButtonTextPlacement(made.back(), kControlBevelButtonPlaceToRightOfGraphic);
    CreateIconControl(fWindow, &r, &icon, true, next(32, 32));
    CreateImageWellControl(fWindow, &r, &icon, next(44, 44));
    CreatePopupButtonControl(fWindow, &r, title, kControlPopupButtonNoMenuID, false, -1, 0, 0, next(115, 20));
    ReleaseIconRef(icon.u.iconRef);
    DrawControls(fWindow);
    Settle();

    for (const ControlRef control : made) {
        ControlKind kind {}, decodedKind {};
        ASSERT_EQ(GetControlKind(control, &kind), noErr);
        Rect area {};
        OffsetRect(GetControlBounds(control, &area), kContent.left, kContent.top);
        const auto pixels = Desk::Pixels(area);
        EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 2u) << kind.kind;

        Ref<PxArchiveRef> writer, reader;
        Ref<KyDataRef> data;
        Ref<KyTypeRef> decoded;
        PxArchiveCreateForEncoding(writer.Out());
        EXPECT_EQ(PxArchiveEncodeKyType(writer, title, control), noErr);
        PxArchiveCopyEncodedData(writer, data.Out());
        PxArchiveCreateForDecoding(data, 0, reader.Out());
        ASSERT_EQ(PxArchiveCopyDecodedKyType(reader, title, decoded.Out()), noErr) << kind.kind;
        GetControlKind(static_cast<ControlRef>(const_cast<void*>(decoded.Get())), &decodedKind);
        EXPECT_EQ(decodedKind.kind, kind.kind);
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
