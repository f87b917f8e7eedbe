// Buttons drawn wholly from their layouts: what is left out, the callbacks and the animated change.

#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/DataEngine/ButtonParameters.h"
#include "Appearance/DataEngine/DataEngine.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/PortFixture.h"

#include <Platform/Clock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Draws buttons through DataEngine::DrawButton into small bitmaps and checks the pixels, the
// callbacks and the returned status. The callbacks only count or record, into variables of the
// file, so the ink in a bitmap comes from the button itself. Other tests work out the covered
// bounds and the pulse from the button parameters and do not look at pixels. One test makes
// allocations fail during the draw call. Variables shared by the callbacks must be cleared before
// each drawing that is checked.
constexpr int kSide = 80;
// Spans 10 to 70 across and 30 to 50 down, which leaves at least 10 pixels of the bitmap on each
// side for whatever reaches beyond the rectangle.
constexpr DwRect kButton { { 10, 30 }, { 60, 20 } };

// At file scope because the callbacks are plain function pointers: a lambda that captures cannot
// become one.
int sErases = 0;
int sLabels = 0;

class LayoutButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        SimulatedClockStart();
        // The counters outlive a test, so without this the counts of one test would carry over
        // into the next.
        sErases = sLabels = 0;
    }

    /// The pixels of one drawing, on a context of its own.
    std::vector<UInt32> Draw(ThemeButtonKind inKind, const PxThemeButtonDrawInfo& inInfo,
        const PxThemeButtonDrawInfo* inPrevious = nullptr, DwRect* outLabel = nullptr)
    {
        // A new bitmap for each call, so the pixels returned show this drawing alone.
        const Bitmap bitmap(kSide, kSide);
        const ThemeEraseXUPP erase { [](const Rect*, PxRefCon, SInt16, Boolean) { ++sErases; } };
        ThemeButtonDrawXUPP label;
        label.classic = [](const Rect*, ThemeButtonKind, const ThemeButtonDrawInfo*, PxRefCon, SInt16, Boolean) {
            ++sLabels;
        };
        const TThemeButtonDrawInfo info(&inInfo);
        // Holds the converted record for as long as the call needs it. Without a previous info it
        // stays empty, and the call below is given a null pointer.
        const std::optional<TThemeButtonDrawInfo> previous =
            inPrevious != nullptr ? std::optional(TThemeButtonDrawInfo(inPrevious)) : std::nullopt;
        const OSStatus status = DataEngine::DrawButton(
            kButton, inKind, info, previous ? &*previous : nullptr, &erase, label, 0, bitmap, outLabel);
        // Not fatal, since this method returns the pixels.
        EXPECT_EQ(status, noErr);
        return bitmap.Pixels();
    }

    static bool IsBlank(const std::vector<UInt32>& inPixels)
    {
        // Compares the whole pixel with 0, so even a faint or partly transparent mark counts as
        // ink.
        return std::ranges::all_of(inPixels, [](UInt32 inPixel) { return inPixel == 0; });
    }

    // Built anew with the fixture for each test, before SetUp runs, and kept until the test has
    // ended.
    const PortTest::World fWorld { kSide, kSide };
};

TEST_F(LayoutButtonTest, NothingIsDoneWithoutAContextOrWhenBothShadowHalvesAreLeftOut)
{
    const PxThemeButtonDrawInfo plain { .state = kThemeStateActive };
    DwRect label {};
    Draw(kThemePushButton, plain, nullptr, &label);
    EXPECT_EQ(sErases, 1);
    EXPECT_EQ(sLabels, 1);
    DwRect content {};
    const TThemeButtonDrawInfo info(&plain);
    ASSERT_EQ(DataEngine::GetButtonContentBounds(kButton, kThemePushButton, info, &content), noErr);
    // The label rectangle that drawing reports must agree with what GetButtonContentBounds
    // computes without drawing.
    EXPECT_TRUE(DwRectEqualToRect(label, content));

    // The plain drawing above has raised both counters to 1; the sum at the end must count only
    // what follows.
    sErases = sLabels = 0;
    EXPECT_EQ(
        DataEngine::DrawButton(kButton, kThemePushButton, info, nullptr, nullptr, {}, 0, nullptr, nullptr), noErr);
    PxThemeButtonDrawInfo neither = plain;
    // Either adornment leaves out one half, so with both set there is no half left to draw.
    neither.adornment = kThemeAdornmentDisclosureFrame | kThemeAdornmentShadowOnly;
    EXPECT_TRUE(IsBlank(Draw(kThemePushButton, neither)));
    // Both counters only go up, so a sum of 0 means that neither callback has run.
    EXPECT_EQ(sLabels + sErases, 0);
}

TEST_F(LayoutButtonTest, AChangedDisclosureButtonTurnsThroughItsFramesFirst)
{
    const PxThemeButtonDrawInfo right { .state = kThemeStateActive, .value = kThemeDisclosureRight };
    const PxThemeButtonDrawInfo down { .state = kThemeStateActive, .value = kThemeDisclosureDown };
    // Without a previous info this button leaves no ink here, so any ink in the next drawing must
    // come from the frames of the turn.
    EXPECT_TRUE(IsBlank(Draw(kThemeDisclosureButton, down)));
    EXPECT_EQ(sErases, 1);

    sErases = 0;
    EXPECT_FALSE(IsBlank(Draw(kThemeDisclosureButton, down, &right))) << "the frames of the turn";
    EXPECT_EQ(sErases, 3) << "two frames of the turn, then the button";

    sErases = 0;
    // A previous info alone is not enough for the turn: the value must differ from it, or the
    // button is erased just once.
    Draw(kThemeDisclosureButton, down, &down);
    EXPECT_EQ(sErases, 1) << "an unchanged value is not animated";
}

TEST_F(LayoutButtonTest, OnlyADisclosureButtonErasesThePortForAnEraseRecordWithoutAProcedure)
{
    const PxThemeButtonDrawInfo info { .state = kThemeStateActive };
    const Bitmap bitmap(kSide, kSide);
    // The record is passed, but no procedure is set in it. That differs from passing a null
    // pointer for the record.
    const ThemeEraseXUPP empty;
    const OwnedRegion whole(fWorld.bounds);
    for (const ThemeButtonKind kind : { kThemeCheckBox, kThemeDisclosureButton }) {
        // Painted again for each kind, so the result for one does not depend on what the other has
        // erased.
        PortTest::PaintWith(redColor, fWorld.bounds);
        ASSERT_EQ(
            DataEngine::DrawButton(kButton, kind, TThemeButtonDrawInfo(&info), nullptr, &empty, {}, 0, bitmap, nullptr),
            noErr);
        // The button is drawn into the bitmap, so only erasing can change the port. The check box
        // must leave all of it marked and the disclosure button must not.
        EXPECT_EQ(EqualRgn(PortTest::Marked(), whole), kind != kThemeDisclosureButton) << kind;
    }
}

TEST_F(LayoutButtonTest, AFocusedBevelButtonHasItsRingInsideItsRectangle)
{
    PxThemeButtonDrawInfo info { .state = kThemeStateActive };
    // Shows first that the bevel button leaves no ink without focus, so that the ink measured
    // below is the ring alone.
    EXPECT_TRUE(IsBlank(Draw(kThemeBevelButton, info)));
    info.adornment = kThemeAdornmentFocus;
    const Bitmap bitmap(kSide, kSide);
    ASSERT_EQ(DataEngine::DrawButton(
                  kButton, kThemeBevelButton, TThemeButtonDrawInfo(&info), nullptr, nullptr, {}, 0, bitmap, nullptr),
        noErr);
    // The two checks hold the outer edge of the ring between 1 and 4 pixels inside the button:
    // within 58 by 18 at 11, 31, and around 52 by 12 at 14, 34.
    const DwRect ring = bitmap.Inked();
    EXPECT_TRUE(DwRectContainsRect(DwRectInset(kButton, 1, 1), ring)) << "only the ring is drawn, within the button";
    EXPECT_TRUE(DwRectContainsRect(ring, DwRectInset(kButton, 4, 4))) << "around the rectangle 4 inside";
}

// Kept outside the test because the erase procedure cannot capture a local variable.
Rect sErased {};

// What is erased is what the button covers, the room for its focus ring included, so that no ring of an earlier
// drawing stays behind the new one.
TEST_F(LayoutButtonTest, TheEraseProcedureIsGivenWhatTheButtonCoversItsFocusRingIncluded)
{
    const ThemeEraseXUPP erase { [](const Rect* inArea, PxRefCon, SInt16, Boolean) { sErased = *inArea; } };
    // Guards the test itself: if every button covered just its rectangle, erasing only that
    // rectangle would pass too.
    bool someCoverMore = false;
    for (const ThemeButtonKind kind : { kThemePushButton, kThemeCheckBox, kThemeRadioButton, kThemePopupButton }) {
        for (const ThemeButtonAdornment adornment : { kThemeAdornmentNone, kThemeAdornmentFocus }) {
            const PxThemeButtonDrawInfo info { .state = kThemeStateActive, .adornment = adornment };
            const TThemeButtonDrawInfo request(&info);
            ThemeButtonDrawParam button;
            // The expected area is computed apart from the drawing. The parameters must be set up
            // first, since CalcButtonBounds works on them and leaves the result in rBounds.
            ASSERT_EQ(SetupButtonParms(kind, request, kButton, &button), noErr);
            ASSERT_EQ(CalcButtonBounds(button, OwnedRegion()), noErr);
            // The erase procedure is given a Rect, so the computed bounds are converted to one
            // before the two are compared.
            const Rect covered = DwRectToRect(button.rBounds);
            someCoverMore = someCoverMore || !DwRectEqualToRect(button.rBounds, kButton);

            // Cleared in each round, or a drawing that never called the procedure could pass with
            // the area of the round before.
            sErased = {};
            const Bitmap bitmap(kSide, kSide);
            ASSERT_EQ(DataEngine::DrawButton(kButton, kind, request, nullptr, &erase, {}, 0, bitmap, nullptr), noErr);
            EXPECT_TRUE(EqualRect(&sErased, &covered)) << kind << " " << adornment << ": " << sErased.top << ","
                                                       << sErased.left << "," << sErased.bottom << "," << sErased.right;
        }
    }
    EXPECT_TRUE(someCoverMore) << "a button that covers only its rectangle shows nothing";
}

}

TEST_F(LayoutButtonTest, AButtonThatMemoryRunsShortForDrawsWholeOrNothing)
{
    // Comes first, while no allocation is being made to fail.
    FailingAllocations::LoadTheUnwinder();
    const PxThemeButtonDrawInfo shadow { .state = kThemeStateActive, .adornment = kThemeAdornmentShadowOnly };
    for (const ThemeButtonKind kind : { kThemePushButton, kThemeComboBox }) {
        Draw(kind, shadow); // what the theme keeps is made before memory fails
        // Gathered over all runs of the sweep for one kind, since a single run can report only one
        // label last.
        bool drawRegionFailed = false, adornRegionFailed = false;
        SweepFailingAllocations(
            "a button", 400,
            [&](FailingRun& inRun) {
                sErases = sLabels = 0;
                // The bitmap, the callbacks and the info are made outside During, so that the
                // failures fall on the draw call alone.
                const Bitmap bitmap(kSide, kSide);
                const ThemeEraseXUPP erase { [](const Rect*, PxRefCon, SInt16, Boolean) { ++sErases; } };
                ThemeButtonDrawXUPP label;
                label.classic = [](const Rect*, ThemeButtonKind, const ThemeButtonDrawInfo*, PxRefCon, SInt16,
                                    Boolean) { ++sLabels; };
                const TThemeButtonDrawInfo info(&shadow);
                const OSStatus status = inRun.During([&] {
                    return DataEngine::DrawButton(kButton, kind, info, nullptr, &erase, label, 0, bitmap, nullptr);
                });
                // A string view must not be made from a null pointer, so a run without a label is
                // read as an empty text.
                const std::string_view reported = inRun.LastLabel() != nullptr ? inRun.LastLabel() : "";
                // Noted before the return for success, so a label counts whatever status the run
                // ended with. Comparing with a string view compares the text and not the
                // addresses.
                for (const auto& [region, failed] : { std::pair("CantAllocateDrawRgn", &drawRegionFailed),
                         std::pair("CantAllocateAdornRgn", &adornRegionFailed) })
                    *failed = *failed || reported == region;
                if (status == noErr)
                    return;
                // A failed run must name the shortage of memory and must have called neither
                // callback: no background is erased for a button that does not follow.
                EXPECT_EQ(status, memFullErr) << kind << " " << inRun.Allowed();
                EXPECT_EQ(sErases + sLabels, 0) << "nothing is drawn: " << kind << " " << inRun.Allowed();
            },
            FailingAllocations::Failures::kOne);
        // Shows that the sweep did reach the allocations of both regions. Otherwise it could pass
        // without ever trying those two failures.
        EXPECT_TRUE(drawRegionFailed) << kind;
        EXPECT_TRUE(adornRegionFailed) << kind;
    }
}

namespace {

/// The pulse of a button of that kind and look, a time after its animation started; the current time 0 is none.
float PulseAt(ThemeButtonKind inKind, PxThemeButtonDrawInfo inInfo, KyAbsoluteTime inSinceStart)
{
    // Not 0, because a current time of 0 stands for no animation.
    constexpr KyAbsoluteTime kStart = 100;
    // A time of 0 leaves the info as it came, so it means no animation time and not the moment of
    // the start.
    if (inSinceStart != 0)
        inInfo.animation.time = { .start = kStart, .current = kStart + inSinceStart };
    const TThemeButtonDrawInfo info(&inInfo);
    ThemeButtonDrawParam button;
    EXPECT_EQ(SetupButtonParms(inKind, info, kButton, &button), noErr);
    return ButtonPulse(button);
}

TEST(LayoutButtonPulseTest, ADefaultPushButtonPulsesOnceASecondAndOthersDoNot)
{
    const PxThemeButtonDrawInfo byDefault { .state = kThemeStateActive, .adornment = kThemeAdornmentDefault };
    // From the start the pulse climbs to 1 at half a second and is back at 0 after a whole one;
    // 1.25 gives the same 0.5 as 0.25. A pulse of 1 is also the answer for a button that does not
    // pulse: one without the default adornment, an inactive one, a bevel button, or one without a
    // time.
    const struct {
        ThemeButtonKind kind;
        PxThemeButtonDrawInfo info;
        KyAbsoluteTime since;
        float pulse;
    } cases[] = {
        { kThemePushButton, byDefault, 0.25, 0.5f },
        { kThemePushButton, byDefault, 0.5, 1 }, // the top of the pulse: the plain layout
        { kThemePushButton, byDefault, 0.75, 0.5f },
        { kThemePushButton, byDefault, 1, 0 },
        { kThemePushButtonMini, byDefault, 1.25, 0.5f },
        { kThemePushButton, byDefault, 0, 1 }, // no animation time
        { kThemePushButton, { .state = kThemeStateActive }, 0.25, 1 },
        { kThemePushButton, { .state = kThemeStateInactive, .adornment = kThemeAdornmentDefault }, 0.25, 1 },
        { kThemeBevelButton, byDefault, 0.25, 1 },
    };
    // Compared with a small tolerance, since the pulse is a computed float.
    for (const auto& c : cases)
        EXPECT_NEAR(PulseAt(c.kind, c.info, c.since), c.pulse, 1e-5) << c.kind << " at " << c.since;
}

}
