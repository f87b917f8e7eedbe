// A clock's text asked by accessibility clients while memory runs short: the text arrives whole, or the request fails;
// it never arrives short of a field.

#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ShownWindowTest.h"

#include <Platform/AXElement.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

/// More than any of these requests asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr Rect kClockBounds { 20, 20, 44, 200 };

using ClockTextMemoryTest = ShownWindowTest;

}

TEST_F(ClockTextMemoryTest, AClocksTextThatMemoryRunsOutForFailsAndNeverArrivesShortOfAField)
{
    for (const ControlClockType type : { kControlClockTypeHourMinuteSecond, kControlClockTypeMonthDayYear }) {
        ControlRef clock = nullptr;
        ASSERT_EQ(CreateClockControl(fWindow, &kClockBounds, type, kControlClockFlagStandard, &clock), noErr);
        // Identifier 0 asks for the text of the clock as a whole, and the part code for one field
        // of it: the seconds of the first type, the year of the second.
        for (const UInt64 identifier : { UInt64(0), UInt64(kControlClockSecondYearPart) }) {
            const auto element =
                Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(clock), identifier));
            // Read while memory is plentiful, this is the yardstick for each starved request
            // below.
            Ref<KyTypeRef> whole;
            ASSERT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXValue"), whole.Out()), noErr);
            for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
                SweepFailingAllocations(
                    "the clock's text", kMostAllowed,
                    [&](FailingRun& ioRun) {
                        // The text starts as null and is adopted after the run, so that whatever a
                        // request hands out is released at the end of that run.
                        KyTypeRef text = nullptr;
                        const AXError error = ioRun.During(
                            [&] { return AXUIElementCopyAttributeValue(element, KYSTR("AXValue"), &text); });
                        const auto held = Adopted(text);
                        // A failing request may give any error, since only a reported success is
                        // held to the whole text. A success with a field missing is what this
                        // catches.
                        if (error == noErr) {
                            EXPECT_TRUE(KyEqual(text, whole))
                                << ToStdString(KyCast<KyStringRef>(text)) << " of " << type << ", element "
                                << identifier << ", with " << ioRun.Allowed() << " allocations allowed";
                        }
                    },
                    failures);
            }
        }
        // The elements were made and released inside the inner loop, so none of them is left when
        // their clock goes.
        DisposeControl(clock);
    }
}
