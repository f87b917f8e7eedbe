// Saving the port's drawing state and drawing or erasing a focus ring when memory runs out: the caller gets a
// failure and no state to restore, or a port that nothing was drawn in; a focus ring never covers what it surrounds,
// and a call that answers noErr has drawn.

#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>

namespace {

constexpr std::size_t kMostAllowed = 20;
constexpr std::size_t kMostForFocus = 400;

}

TEST(ThemeDrawingStateMemoryTest, AStateThatCannotBeMadeLeavesTheOutputNull)
{
    FailingAllocations::LoadTheUnwinder();
    int unrelated = 0;
    SweepFailingAllocations("saving the drawing state", kMostAllowed, [&](FailingRun& inRun) {
        auto state = reinterpret_cast<ThemeDrawingState>(&unrelated);
        const OSStatus status = inRun.During([&] { return GetThemeDrawingState(&state); });
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(state, nullptr);
            return;
        }
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(SetThemeDrawingState(state, true), noErr);
    });
}

TEST(ThemeDrawingStateMemoryTest, AFocusRegionThatMemoryCutsShortDrawsNothing)
{
    FailingAllocations::LoadTheUnwinder();
    const PortTest::World world(60, 60);
    const Rect all { 0, 0, 60, 60 };
    const Rect square = MakeRect(20, 20, 40, 40);
    const OwnedRegion focused(square);
    struct Focus {
        const char* name;
        std::function<OSStatus()> draw;
        /// The label of the report when no allocation at all is let through.
        const char* firstLabel;
    };
    const Focus drawings[] = {
        { "region erased", [&] { return DrawThemeFocusRegion(focused, false); }, "CantCreateFocusRegion" },
        { "region drawn", [&] { return DrawThemeFocusRegion(focused, true); }, "CantCreateWorkRegion" },
        { "rectangle erased", [&] { return DrawThemeFocusRect(&square, false); }, "CantCreateRegion" },
    };
    for (const auto& [name, draw, label] : drawings) {
        bool firstRun = true;
        SweepFailingAllocations(name, kMostForFocus, [&](FailingRun& inRun) {
            PortTest::PaintWith(blackColor, all);
            const auto before = PortTest::ColorsIn(all);
            const OSStatus status = inRun.During(draw);
            if (std::exchange(firstRun, false)) {
                ASSERT_NE(inRun.LastLabel(), nullptr) << name;
                EXPECT_STREQ(inRun.LastLabel(), label);
            }
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << name << ", run " << inRun.Allowed();
                EXPECT_EQ(PortTest::ColorsIn(all), before)
                    << "drawn by a failed call: " << name << ", run " << inRun.Allowed();
                return;
            }
            EXPECT_EQ(PortTest::ColorAt(30, 30), PortTest::kBlack) << "inside: " << name << ", run " << inRun.Allowed();
            // A call that answers noErr has drawn its ring, or erased the ring's place.
            EXPECT_NE(PortTest::ColorsIn(all), before) << "nothing drawn: " << name << ", run " << inRun.Allowed();
        });
    }
}
