// A radio group whose buttons come and go while memory runs out: whatever the call answers, the group goes on
// following its buttons once memory is back.
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include <functional>

namespace {

using RadioGroupMemoryTest = InputTest;

TEST_F(RadioGroupMemoryTest, TheGroupFollowsItsButtonsAfterAButtonCameOrWentShortOfMemory)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect area { 0, 0, 200, 200 }, bounds { 10, 10, 30, 110 };
    struct Road {
        const char* name;
        bool firstInGroup; ///< Whether the first button is in the group before the call.
        std::function<OSStatus(ControlRef inGroup, ControlRef inFirst)> call;
    };
    const Road roads[] = {
        { "adding a button", false,
            [](ControlRef inGroup, ControlRef inFirst) { return EmbedControl(inFirst, inGroup); } },
        { "taking a button out", true,
            [this](ControlRef, ControlRef inFirst) { return EmbedControl(inFirst, fRoot); } },
    };
    for (const Road& road : roads) {
        SweepFailingAllocations(
            road.name, 300,
            [&](FailingRun& ioRun) {
                ControlRef group = nullptr, first = nullptr, second = nullptr;
                CreateRadioGroupControl(fWindow, &area, &group);
                CreateRadioButtonControl(fWindow, &bounds, KYSTR("First"), 0, true, &first);
                CreateRadioButtonControl(fWindow, &bounds, KYSTR("Second"), 0, true, &second);
                if (road.firstInGroup)
                    EmbedControl(first, group);
                ioRun.During([&] { return road.call(group, first); });

                EmbedControl(second, group);
                SetControl32BitValue(second, kViewValueOn);
                ControlRef parent = nullptr;
                GetSuperControl(first, &parent);
                UInt16 count = 0;
                CountSubControls(group, &count);
                EXPECT_EQ(GetControl32BitValue(group), count) << road.name << ", " << ioRun.Allowed() << " allowed";
                if (parent == group) {
                    EXPECT_EQ(GetControl32BitValue(first), kViewValueOff) << road.name << ", " << ioRun.Allowed();
                }
                DisposeControl(group);
                if (parent != group)
                    DisposeControl(first);
            },
            FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    }
}

}
