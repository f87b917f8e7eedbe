// The present state of the input devices and their settings.

#include "Events/EventDispatcher.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/Private.h>

#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>

#include <gtest/gtest.h>

TEST(InputStateTest, SecureInputStaysOnUntilEveryRequestIsWithdrawn)
{
    ASSERT_FALSE(IsSecureEventInputEnabled());
    EXPECT_EQ(EnableSecureEventInput(), noErr);
    EXPECT_EQ(EnableSecureEventInput(), noErr);
    EXPECT_EQ(DisableSecureEventInput(), noErr);
    EXPECT_TRUE(IsSecureEventInputEnabled());
    EXPECT_EQ(DisableSecureEventInput(), noErr);
    EXPECT_FALSE(IsSecureEventInputEnabled());
    EXPECT_EQ(DisableSecureEventInput(), paramErr);
    EXPECT_FALSE(IsSecureEventInputEnabled());
}

TEST(InputStateTest, KeyRepeatSettingsAreSeenOnlyAfterAFlush)
{
    LMSetKeyThresh(15);
    LMSetKeyRepThresh(2);
    FlushKeyboardParameters();
    EXPECT_EQ(LMGetKeyThresh(), 15);
    EXPECT_EQ(LMGetKeyRepThresh(), 2);
    EXPECT_DOUBLE_EQ(GetKeyRepeatThreshold(), 0.25);

    SetKeyRepeatThreshold(0.5);
    EXPECT_DOUBLE_EQ(GetKeyRepeatThreshold(), 0.25);
    FlushKeyboardParameters();
    EXPECT_EQ(LMGetKeyThresh(), 30);
}

TEST(InputStateTest, TheDoubleClickDistanceIsFiveAndTheTimeAgreesWithItsTicks)
{
    SInt16 distance = 0;
    GetDoubleClickParameters(nullptr, &distance);
    EXPECT_EQ(distance, 5);
    GetDoubleClickParameters(nullptr, nullptr);

    double seconds = 0;
    GetDoubleClickParameters(&seconds, nullptr);
    EXPECT_GT(seconds, 0);
    EXPECT_EQ(GetDblTime(), static_cast<UInt32>(seconds * 60 + 0.5));
}

TEST(InputStateTest, TheCaretBlinksAtTheUsersPeriodAndNeverFasterThanATick)
{
    // The time is read once for the process, so this test sets a period that shows the lower bound in a process that
    // has not read it yet.
    if (RanInFreshProcess())
        return;
    const SInt32 milliseconds = 10;
    const Ref<KyNumberRef> period = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &milliseconds));
    KyPreferencesSetAppValue(KYSTR("BzTextInsertionPointBlinkPeriod"), period, kKyPreferencesCurrentApplication);
    EXPECT_EQ(GetCaretTime(), 1u);
    KyPreferencesSetAppValue(KYSTR("BzTextInsertionPointBlinkPeriod"), nullptr, kKyPreferencesCurrentApplication);
}

TEST(InputStateTest, AButtonWithoutAChordJoinsTheButtonsAlreadyHeldEvenWhenTheirStateWasDropped)
{
    // The dispatcher's own handler takes the presses, so that none reaches a window or the menu bar.
    const EventTypeSpec presses[] = { { kEventClassMouse, kEventMouseDown }, { kEventClassMouse, kEventMouseUp } };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(
                  GetEventDispatcherTarget(), [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return noErr; },
                  GetEventTypeCount(presses), presses, nullptr, &handler),
        noErr);
    const auto press = [](UInt32 inKind, EventMouseButton inButton) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassMouse, inKind, 0, kEventAttributeUserEvent, &event), noErr);
        SetEventParameter(event, kEventParamMouseButton, typeMouseButton, sizeof(inButton), &inButton);
        EXPECT_EQ(ToolboxEventDispatcher(event), noErr);
        ReleaseEvent(event);
    };
    const struct {
        UInt32 kind;
        EventMouseButton button;
        UInt32 held;
    } steps[] = {
        { kEventMouseDown, kEventMouseButtonPrimary, 0x1 },
        { kEventMouseDown, kEventMouseButtonSecondary, 0x3 },
        { kEventMouseUp, kEventMouseButtonPrimary, 0x2 },
        { kEventMouseUp, kEventMouseButtonSecondary, 0x0 },
    };
    for (const auto& step : steps) {
        // The window server's source drops the state whenever it posts input.
        InvalidateCurrentButtonAndModifiersState();
        press(step.kind, step.button);
        EXPECT_EQ(GetCurrentEventButtonState(), step.held) << step.kind << " " << step.button;
    }
    RemoveEventHandler(handler);
}

TEST(InputStateTest, EachHeldKeyHasItsOwnBitInTheModifiers)
{
    Desk desk;
    const struct {
        DwSEventFlags held;
        UInt32 modifiers;
    } kCases[] = {
        { kDwSFlagShift, shiftKey },
        { kDwSFlagControl | kDwSFlagOption, controlKey | optionKey },
        { kDwSFlagCommand | kDwSFlagCapsLock, cmdKey | alphaLock },
        { kDwSFlagFunction, kEventKeyModifierFnMask },
        { 0, 0 },
    };
    for (const auto& c : kCases)
        desk.Hold(c.held).Then([&] { EXPECT_EQ(GetCurrentKeyModifiers(), c.modifiers) << std::hex << c.held; });
    desk.Run();
}

TEST(InputStateTest, TheMouseIsCapturedOnlyForAWindow)
{
    SInt32 notAWindowAtAll = 0;
    const auto notAWindow = reinterpret_cast<WindowRef>(&notAWindowAtAll);
    EXPECT_EQ(_SetMouseCapture(notAWindow), paramErr);
    EXPECT_EQ(_ReleaseMouseCapture(notAWindow), paramErr);
    EXPECT_EQ(_CancelMouseCapture(), noErr);
}
