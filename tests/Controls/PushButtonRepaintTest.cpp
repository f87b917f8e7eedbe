// A push button that is repainted with what holds it, and so may be drawn as a copy of its last drawing, must look as
// if it were drawn anew, whatever changed since.

#include "ViewTest.h"

#include <Plexa/Plexa.h>

#include <functional>

namespace {

constexpr Rect kButton { 20, 20, 40, 140 };
constexpr ThemeVariantIndex kBlue = 0, kGraphite = 2;

class PushButtonRepaintTest : public WindowedViewTest {
protected:
    void SetUp() override
    {
        WindowedViewTest::SetUp();
        ASSERT_EQ(CreatePushButtonControl(fWindow, &kButton, KYSTR("Repaint"), &fButton), noErr);
        Settle();
    }

    void TearDown() override
    {
        SetThemeCurrentVariant(kBlue);
        SetAntiAliasedTextEnabled(fSmooths, fSmallestSmoothed);
        WindowedViewTest::TearDown();
    }

    /// Marks only the root view, so that the button is drawn because its container is.
    std::vector<UInt32> RepaintAll()
    {
        PxViewSetNeedsDisplay(fRoot, true);
        Settle();
        return LookOfButton();
    }

    /// A new title and the old one again make the button draw itself.
    std::vector<UInt32> DrawnAnew()
    {
        SetControlTitleWithKyString(fButton, KYSTR("Other"));
        Settle();
        SetControlTitleWithKyString(fButton, KYSTR("Repaint"));
        Settle();
        return LookOfButton();
    }

    /// The button and the margin that its shadow and ring may take, wherever it was moved.
    std::vector<UInt32> LookOfButton() const
    {
        constexpr SInt16 kMargin = 6;
        Rect bounds {};
        GetControlBounds(fButton, &bounds);
        InsetRect(&bounds, -kMargin, -kMargin);
        OffsetRect(&bounds, kContent.left, kContent.top);
        return Desk::Pixels(bounds);
    }

    ControlRef fButton = nullptr;
    SInt16 fSmallestSmoothed = 0;
    const bool fSmooths = IsAntiAliasedTextEnabled(&fSmallestSmoothed);
};

TEST_F(PushButtonRepaintTest, ARepaintWithItsContainerShowsTheButtonAsDrawnAnew)
{
    const ControlFontStyleRec boldFace { kControlUseFaceMask, 0, 0, kFaceBold, 0, 0, {}, {} };
    const ControlFontStyleRec themeFont { kControlUseThemeFontIDMask, kThemeSmallSystemFont, 0, 0, 0, 0, {}, {} };
    const ControlFontStyleRec boldThemeFont { kControlUseThemeFontIDMask | kControlUseFaceMask
            | kControlAddToMetaFontMask,
        kThemeSmallSystemFont, 0, kFaceBold, 0, 0, {}, {} };
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "nothing", [] {} },
        { "the theme's variant", [] { SetThemeCurrentVariant(kGraphite); } },
        { "the variant back", [] { SetThemeCurrentVariant(kBlue); } },
        { "text not smoothed", [] { SetAntiAliasedTextEnabled(false, 0); } },
        { "text smoothed", [&] { SetAntiAliasedTextEnabled(fSmooths, fSmallestSmoothed); } },
        { "disabled", [&] { DisableControl(fButton); } },
        { "enabled", [&] { EnableControl(fButton); } },
        { "deactivated", [&] { DeactivateControl(fButton); } },
        { "activated", [&] { ActivateControl(fButton); } },
        { "pressed", [&] { HiliteControl(fButton, kViewPartButton); } },
        { "released", [&] { HiliteControl(fButton, kControlNoPart); } },
        { "a font style", [&] { SetControlFontStyle(fButton, &boldFace); } },
        { "a theme font", [&] { SetControlFontStyle(fButton, &themeFont); } },
        { "a theme font made bold", [&] { SetControlFontStyle(fButton, &boldThemeFont); } },
        { "wider", [&] { SizeControl(fButton, 160, 20); } },
        { "moved", [&] { MoveControl(fButton, 33, 61); } },
    };
    for (const auto& [name, change] : changes) {
        change();
        const auto repainted = RepaintAll();
        const auto anew = DrawnAnew();
        EXPECT_TRUE(repainted == anew) << name;
        EXPECT_TRUE(RepaintAll() == anew) << name << ", repainted again";
    }
}

}
