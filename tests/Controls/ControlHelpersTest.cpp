// What every class of control leans on: its draw state, the font of its text, where a jump-drag of a thumb starts
// and the room inside a group box.

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Foundation/FailingAllocations.h"
#include "LowMem/FontInput.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ViewTest.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <tuple>

namespace {

// Gives each test a push button in the window that the base fixture opens, with that window's port
// current. The static helpers work on whichever port is current, so a test that switches ports
// must switch back before relying on them for `fWindow`.
class ControlHelpersTest : public WindowedViewTest {
protected:
    ControlHelpersTest()
        : WindowedViewTest(0)
    {
    }

    void SetUp() override
    {
        // The base runs first because the button is created in `fWindow`. A Rect lists top, left,
        // bottom, right, so the bounds below make a button 70 wide and 20 high.
        WindowedViewTest::SetUp();
        Settle();
        const Rect bounds { 10, 10, 30, 80 };
        ASSERT_EQ(CreatePushButtonControl(fWindow, &bounds, KYSTR("OK"), &fButton), noErr);
        SetPort(GetWindowPort(fWindow));
    }

    static FontState PortFont()
    {
        FontState state {};
        SaveFontState(&state);
        return state;
    }

    static void MakePortPlain()
    {
        // A known starting point: whatever a call under test leaves unset shows up as these values
        // and not as the remains of an earlier case.
        constexpr FontState kPlain { .font = 0, .size = 0, .face = 0, .mode = srcOr };
        RestoreFontState(&kPlain);
    }

    /// The port's font after the theme's own call for a theme font.
    static FontState ThemeFontInPort(ThemeFontID inFont)
    {
        const StSaveFontState saved;
        MakePortPlain();
        UseThemeFont(inFont, smSystemScript);
        // The return value is read before `saved` is destroyed, so it describes the theme font
        // while that is still in the port.
        return PortFont();
    }

    ControlRef fButton = nullptr;
};

// Packs the four font fields into a tuple, so that one EXPECT_EQ compares them all.
auto Fields(const FontState& inState)
{
    return std::tuple(inState.font, inState.size, inState.face, inState.mode);
}

TEST_F(ControlHelpersTest, DrawStateHasABitForEachWayAControlIsHeldBack)
{
    struct Case {
        bool active, enabled, pressed, clickThrough, inFocusWindow;
        ThemeDrawState state;
    };
    // 0x80000000 is present in every result, and the other bits are added to it. Being active,
    // enabled and in the focus window adds nothing; it is the lack of each that sets a bit.
    // Pressed and click-through work the other way round and set a bit when true, as the last row
    // shows with 4.
    const Case cases[] = {
        { true, true, false, false, true, 0x80000000 },
        { false, false, true, false, false, 0x80000000 | 0x40000000 | 0x20 | 2 | 1 },
        { true, true, false, true, true, 0x80000004 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            CalculateThemeDrawStateForControlState(c.active, c.enabled, c.pressed, c.clickThrough, c.inFocusWindow),
            c.state);

    // A pressed part is drawn selected; with no pressable part the hilite is not asked.
    HiliteControl(fButton, kViewPartButton);
    EXPECT_EQ(CalculateTransformForControl(fButton, kViewPartButton), kTransformSelected);
    EXPECT_EQ(CalculateTransformForControl(fButton, kControlNoPart), kTransformNone);
    EXPECT_EQ(CalculateThemeDrawStateForControl(fButton, kViewPartButton), 0x80000000 | 0x40000000);
    // The hilite is cleared before disabling, so the last state holds just the disabled bit, 2,
    // without the pressed bit, 0x40000000.
    HiliteControl(fButton, kControlNoPart);
    DisableControl(fButton);
    EXPECT_EQ(CalculateTransformForControl(fButton, kViewPartButton), kTransformDisabled);
    EXPECT_EQ(CalculateThemeDrawStateForControl(fButton, kViewPartButton), 0x80000000 | 2);
}

TEST_F(ControlHelpersTest, ARootIsMadeOnceForAWindowThatDoesNotComposite)
{
    EXPECT_EQ(CreateRootIfNotComposited(nullptr), nullptr);
    WindowRef bare = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &kContent, &bare), noErr);
    ControlRef root = nullptr;
    // Confirms that the window starts without a root, so the one returned next was made by the
    // helper. The second call must then hand back that same root.
    EXPECT_EQ(GetRootControl(bare, &root), kNoRootControlErr);
    root = CreateRootIfNotComposited(bare);
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(CreateRootIfNotComposited(bare), root);
    DisposeWindow(bare);
}

TEST_F(ControlHelpersTest, ControlFontFollowsTheStyleFlags)
{
    constexpr SInt16 kPlainFont = 3, kSize = 12;
    struct Case {
        SInt16 flags, font, size, style;
        ThemeFontID themeFont;
        FontState port;
    };
    // Taken from the theme at run time, so the expected values follow the theme's small system
    // font and no font number or size is fixed here.
    const FontState smallSystem = ThemeFontInPort(kThemeSmallSystemFont);
    const Case cases[] = {
        // A meta font names a theme font; a face without the flag that applies it on top is dropped.
        { kControlUseFontMask, kControlFontSmallSystemFont, 0, 0, kThemeSmallSystemFont, smallSystem },
        { kControlUseFontMask | kControlUseFaceMask, kControlFontSmallSystemFont, 0, kFaceBold, kThemeCurrentPortFont,
            smallSystem },
        { kControlUseFontMask | kControlUseSizeMask, kPlainFont, kSize, 0, kThemeCurrentPortFont,
            { kPlainFont, kSize, 0, srcOr } },
    };
    for (const Case& c : cases) {
        ControlFontStyleRec style {};
        style.flags = c.flags;
        style.font = c.font;
        style.size = c.size;
        style.style = c.style;
        MakePortPlain();
        // Starts at a value that no row expects, so a call that fails to write the ID cannot pass.
        ThemeFontID font = -1;
        EXPECT_EQ(CalculateControlFont(fButton, GetWindowPort(fWindow), &style, false, &font, nullptr, nullptr), noErr);
        EXPECT_EQ(font, c.themeFont) << c.flags;
        EXPECT_EQ(Fields(PortFont()), Fields(c.port)) << c.flags;
    }

    // No style: the port is left plain, unless the control takes its window's font.
    ThemeFontID font = -1;
    // The last row left font 3 at size 12 in the port, so finding it plain afterwards shows that
    // the call itself resets the font.
    CalculateControlFont(fButton, GetWindowPort(fWindow), nullptr, false, &font, nullptr, nullptr);
    EXPECT_EQ(font, kThemeSystemFont);
    EXPECT_EQ(Fields(PortFont()), std::tuple(0, 0, 0, srcOr));
    // Sets the font in the port of the button's own window, then makes another window's port
    // current. The call must carry font 3 at size 12 across to that second port, which shows that
    // the font comes from the control's window and not from the port passed in.
    TextFont(kPlainFont);
    TextSize(kSize);
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &kContent, &other), noErr);
    SetPort(GetWindowPort(other));
    CalculateControlFont(fButton, GetWindowPort(other), nullptr, true, &font, nullptr, nullptr);
    EXPECT_EQ(font, kThemeCurrentPortFont);
    EXPECT_EQ(Fields(PortFont()), std::tuple(kPlainFont, kSize, 0, srcOr));
    // The port goes back to `fWindow` before the other window is disposed of, so the current port
    // never belongs to a dead window.
    SetPort(GetWindowPort(fWindow));
    DisposeWindow(other);
}

TEST_F(ControlHelpersTest, RelativeSizeIsAddedToTheProcessDefaultSize)
{
    ControlFontStyleRec style {};
    style.flags = kControlUseFontMask | kControlUseSizeMask | kControlAddFontSizeMask;
    style.font = 3;
    style.size = 2;
    // The default size is shared by the process, so it is put back after the loop. The checks in
    // between do not return early, so the restore is reached even when one fails.
    const SInt16 saved = LMGetFMDefaultSize();
    for (const SInt16 processDefault : { 0, 10 }) {
        LMSetFMDefaultSize(processDefault);
        ThemeFontID font = -1;
        CalculateControlFont(fButton, GetWindowPort(fWindow), &style, false, &font, nullptr, nullptr);
        // The style's size counts as an increment here: with a process default of 10 the result is
        // 2 + 10 = 12. A default of 0 means none is set, and GetDefFontSize() supplies the base
        // instead.
        EXPECT_EQ(PortFont().size, style.size + (processDefault != 0 ? processDefault : GetDefFontSize()));
    }
    LMSetFMDefaultSize(saved);
}

TEST_F(ControlHelpersTest, TextRequestFlushesAsTheStyleJustifies)
{
    // Each pair is the style's justification and the flushness expected from it: -1 (right) gives
    // 2, 1 (centre) gives 1, and 2 gives 0. Only the justification flag is set, so the font ID
    // stays the system font.
    for (const auto& [just, flushness] : { std::pair { -1, 2 }, { 1, 1 }, { 2, 0 } }) {
        ControlFontStyleRec style {};
        style.flags = kControlUseJustMask;
        style.just = SInt16(just);
        PxThemeTextInfo info {};
        EXPECT_EQ(CalculateControlTextInfo(fButton, GetWindowPort(fWindow), &style, false, 0, &info, nullptr), noErr);
        EXPECT_EQ(info.horizontalFlushness, UInt32(flushness)) << just;
        EXPECT_EQ(info.options, 0x000A0000u);
        EXPECT_EQ(info.fontID, kThemeSystemFont);
    }
}

TEST_F(ControlHelpersTest, JumpDragStartsSoTheThumbCentresOnTheClickOrStopsAtTheEnd)
{
    const Rect thumb { 0, 10, 16, 30 }, drag { 0, 0, 16, 100 };
    // The thumb spans 10 to 30, so its centre is 20. A click at 50 starts the drag at 20, and the
    // travel of 30 puts the centre under the click. A click at 5 would push the thumb past the
    // left end, so the start becomes 15 and the travel of -10 stops it at 0. Clicks at 10 and 90
    // are the last at which centring still fits.
    for (const auto& [click, start] : { std::pair { 50, 20 }, { 95, 24 }, { 5, 15 }, { 90, 20 }, { 10, 20 } }) {
        Point out {};
        // Point stores v before h, so the click goes second for a horizontal track. The coordinate
        // across the track, 8, must come back unchanged.
        CalculateScrollToHereStartPoint(true, Point { 8, SInt16(click) }, &thumb, &drag, &out);
        EXPECT_EQ(std::pair(out.h, out.v), std::pair(SInt16(start), SInt16(8))) << click;
    }
    const Rect upright { 10, 0, 30, 16 }, track { 0, 0, 100, 16 };
    Point out {};
    CalculateScrollToHereStartPoint(false, Point { 95, 8 }, &upright, &track, &out);
    EXPECT_EQ(std::pair(out.h, out.v), std::pair(SInt16(8), SInt16(24)));
}

TEST_F(ControlHelpersTest, GroupBoxContentLeavesRoomForASmallTitle)
{
    const Rect group { 0, 0, 200, 300 }, title { 0, 10, 16, 100 };
    // The tops are compared with the normal size and not with fixed numbers, so the test does not
    // depend on the theme's own insets.
    const auto top = [&](bool inIsCheckBox, ControlSize inSize) {
        Rect content {};
        GetGroupBoxContentBounds(true, inIsCheckBox, inSize, &group, &title, &content);
        return content.top;
    };
    const SInt16 normal = top(false, kControlSizeNormal);
    EXPECT_EQ(top(true, kControlSizeNormal), normal);
    EXPECT_EQ(top(false, kControlSizeSmall), normal + 1);
    EXPECT_EQ(top(true, kControlSizeSmall), normal + 2);
    EXPECT_EQ(top(false, kControlSizeMini), normal);
    EXPECT_EQ(top(true, kControlSizeMini), normal + 4);

    SInt32 inset = 0;
    GetThemeMetric(kThemeMetricSecondaryGroupBoxContentInset, &inset);
    Rect content {};
    GetGroupBoxContentBounds(false, false, kControlSizeNormal, &group, &title, &content);
    // The top is measured from the title, 16 + 1 + inset, while the other three sides move in from
    // the group's edges by the fixed inset plus the theme's.
    EXPECT_EQ(std::tuple(content.top, content.left, content.bottom, content.right),
        std::tuple(title.bottom + 1 + inset, kGroupBoxContentInset + inset,
            group.bottom - kGroupBoxContentInset - inset, group.right - kGroupBoxContentInset - inset));
}

TEST_F(ControlHelpersTest, IconOfAFileThatIsNotThereIsNone)
{
    // A non-null start value proves that the failing call itself clears the output. The lookup is
    // then repeated, because a first failure must not change the answer to the second.
    IconRef icon = reinterpret_cast<IconRef>(1);
    EXPECT_EQ(CopyIconRefFromResource(KYSTR("NoSuchIcon.icns"), &icon), noSuchIconErr);
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(CopyIconRefFromResource(KYSTR("NoSuchIcon.icns"), &icon), noSuchIconErr);
}

TEST_F(ControlHelpersTest, APictureThatMemoryRunsShortForGivesNoImageAndLeavesNoBytes)
{
    Rect frame { 0, 0, 16, 16 };
    // Drawing between OpenPicture and ClosePicture is recorded into the picture, which gives the
    // conversion real content to work on.
    const PicHandle picture = OpenPicture(&frame);
    PaintOval(&frame);
    ClosePicture();
    // What the first picture keeps for good is not counted.
    ASSERT_NE(Adopted(CreateDwImageFromPict(picture)), nullptr);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("Turning a picture into an image", 1000, [&](FailingRun& ioRun) {
        const std::ptrdiff_t before = footprint_detail::BytesInUse();
        const auto image = Adopted(ioRun.During([&] { return CreateDwImageFromPict(picture); }));
        // A finished image rightly holds memory, so the byte count is compared only for runs that
        // produced none.
        if (image != nullptr)
            return true;
        if (CanMeasureFootprint()) {
            EXPECT_EQ(footprint_detail::BytesInUse() - before, 0) << "after " << ioRun.Allowed() << " allocations";
        }
        return false;
    });
    KillPicture(picture);
}

TEST_F(ControlHelpersTest, IconOfAFileWantsMemoryToFindAndAnswersForItsWant)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("Looking for an icon file", 1000, [](FailingRun& ioRun) {
        IconRef icon = reinterpret_cast<IconRef>(1);
        const OSStatus status = ioRun.During(
            [&] { return CopyIconRefFromResource(KYSTR("A name too long to be kept inline.icns"), &icon); });
        // Either error is right, depending on whether the allowance ran out before the search
        // could finish. The output must be null in both cases.
        EXPECT_TRUE(status == memFullErr || status == noSuchIconErr) << status << " after " << ioRun.Allowed();
        EXPECT_EQ(icon, nullptr) << ioRun.Allowed();
    });
}

}
