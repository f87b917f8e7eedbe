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
    // One way in which the first button's place changes. Each is run in a sweep of its own.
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
                // Each run makes its own group and buttons, so that whatever one failed call left
                // behind cannot affect the next run.
                ControlRef group = nullptr, first = nullptr, second = nullptr;
                CreateRadioGroupControl(fWindow, &area, &group);
                CreateRadioButtonControl(fWindow, &bounds, KYSTR("First"), 0, true, &first);
                CreateRadioButtonControl(fWindow, &bounds, KYSTR("Second"), 0, true, &second);
                if (road.firstInGroup)
                    EmbedControl(first, group);
                // Only this call runs short of memory. Its status is ignored, since it may fail or
                // succeed; the checks below ask where the button ended up instead.
                ioRun.During([&] { return road.call(group, first); });

                EmbedControl(second, group);
                // The second button is embedded last, so its place in the group equals the number
                // of buttons there. Turning it on must give the group the value 2 if the first
                // button is in it, and 1 if not.
                SetControl32BitValue(second, kViewValueOn);
                ControlRef parent = nullptr;
                GetSuperControl(first, &parent);
                UInt16 count = 0;
                CountSubControls(group, &count);
                EXPECT_EQ(GetControl32BitValue(group), count) << road.name << ", " << ioRun.Allowed() << " allowed";
                // A button outside the group is not governed by it, so its value is checked only
                // when the group holds it.
                if (parent == group) {
                    EXPECT_EQ(GetControl32BitValue(first), kViewValueOff) << road.name << ", " << ioRun.Allowed();
                }
                // Disposing of the group takes the buttons in it along. The first button is
                // disposed of separately only if it stands elsewhere, or it would be freed twice;
                // its parent was read above, while the group still existed.
                DisposeControl(group);
                if (parent != group)
                    DisposeControl(first);
            },
            FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST_F(RadioGroupMemoryTest, TheValueOfAGroupIsAnElementOrAFailureButNeverNothing)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect area { 0, 0, 200, 200 }, bounds { 10, 10, 30, 110 };
    ControlRef group = nullptr;
    CreateRadioGroupControl(fWindow, &area, &group);
    constexpr int kButtons = 3;
    for (int made = 0; made < kButtons; ++made) {
        ControlRef button = nullptr;
        CreateRadioButtonControl(fWindow, &bounds, nullptr, 0, true, &button);
        EmbedControl(button, group);
    }
    // The identifier 0 names the group itself rather than a part of it. The element is made once,
    // before any allocation is made to fail.
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(PxObjectRef(group), 0));
    for (const SInt32 value : { SInt32 { 2 }, SInt32 { kRadioGroupValueMixed } }) {
        // Both rounds start from the second button being on, so the mixed value has a known choice
        // to replace.
        SetControl32BitValue(group, 2);
        SetControl32BitValue(group, value);
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            SweepFailingAllocations(
                "the group's value", 300,
                [&](FailingRun& ioRun) {
                    // The event is built outside the failing call and anew for each run, so an
                    // answer found in it can only come from this run.
                    NewEvent ask = NewEvent(kEventClassAccessibility, kEventAccessibleGetNamedAttribute)
                                       .With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()))
                                       .With(kEventParamAccessibleAttributeName, KyStringRef(KYSTR("AXValue")));
                    const OSStatus status = ioRun.During([&] { return ask.Send(GetControlEventTarget(group)); });
                    const KyTypeRef answer = GetParamOrZero<KyTypeRef>(ask, kEventParamAccessibleAttributeValue);
                    // A failure is a fair answer to a lack of memory. Only success has to bring a
                    // value.
                    if (status != noErr)
                        return;
                    SCOPED_TRACE(testing::Message() << value << ", " << ioRun.Allowed() << " allowed");
                    // This leaves the run when the answer is null, so the cast and the type query
                    // below do not meet one.
                    ASSERT_NE(answer, nullptr);
                    // A mixed group answers with an array, here expected to hold one entry,
                    // whereas a single choice answers with the element itself.
                    if (value == kRadioGroupValueMixed) {
                        EXPECT_EQ(KyArrayGetCount(static_cast<KyArrayRef>(answer)), 1);
                    } else {
                        EXPECT_EQ(KyGetTypeID(answer), AXUIElementGetTypeID());
                    }
                },
                failures);
        }
    }
    DisposeControl(group);
}

}
