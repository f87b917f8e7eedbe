// The system-wide keys that move the focus or rotate the windows, and the stack of modes that holds them off.

#include "RoutingFixture.h"

#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSHotKeys.h>
#include <Platform/VirtualKeys.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

/// Whether a key press is a symbolic hot key, which one, and whether it is in force.
std::tuple<bool, DwSSymbolicHotKey, bool> RecogniseKey(UInt32 inKeyCode, UInt32 inModifiers)
{
    EventRef key = nullptr;
    CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, 0, kEventAttributeNone, &key);
    SetParam(key, kEventParamKeyCode, inKeyCode);
    SetParam(key, kEventParamKeyModifiers, inModifiers);
    DwSSymbolicHotKey hotKey = 0;
    Boolean enabled = false;
    const bool isHotKey = _IsSymbolicHotKeyEvent(key, &hotKey, &enabled);
    ReleaseEvent(key);
    return std::tuple { isHotKey, hotKey, enabled != 0 };
}

TEST_F(RoutingTest, ShiftWithTheRotateKeyRotatesTheOtherWay)
{
    const WindowRef window = Open(kDocumentWindowClass, kLeft, kWindowStandardDocumentAttributes);
    std::vector<UInt32> commands;
    Watch(GetWindowEventTarget(window), { kEventClassCommand, kEventCommandProcess }, [&](EventRef inEvent) {
        const UInt32 command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID;
        if (command == kPxCommandRotateWindowsForward || command == kPxCommandRotateWindowsBackward)
            commands.push_back(command);
    });

    fDesk.Key(kVirtualKeyGrave, kDwSFlagCommand).Key(kVirtualKeyGrave, kDwSFlagCommand | kDwSFlagShift).Run();
    EXPECT_EQ(commands, (std::vector<UInt32> { kPxCommandRotateWindowsForward, kPxCommandRotateWindowsBackward }));
}

TEST_F(RoutingTest, TheNextFloatingWindowTakesTheFocusFirstAndThenTurnsTheFloatingWindowsEitherWay)
{
    const WindowRef document = Open(kDocumentWindowClass, kLeft, kWindowStandardDocumentAttributes);
    const WindowRef floating = Open(kFloatingWindowClass, kRight);
    fDesk.Run();
    std::vector<UInt32> commands;
    Watch(GetWindowEventTarget(floating), { kEventClassCommand, kEventCommandProcess }, [&](EventRef inEvent) {
        const PxCommand command = GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject);
        if ((command.attributes & kPxCommandFromWindow) != 0)
            commands.push_back(command.commandID);
    });
    const auto focusNextFloating = [](UInt32 inModifiers) {
        EventRef event = nullptr;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, kEventAppFocusNextFloatingWindow, 0, 0, &event), noErr);
        SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
        EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr);
        ReleaseEvent(event);
    };

    ASSERT_EQ(SetUserFocusWindow(document), noErr);
    focusNextFloating(0);
    EXPECT_EQ(GetUserFocusWindow(), floating);
    EXPECT_TRUE(commands.empty());
    focusNextFloating(shiftKey);
    focusNextFloating(0);
    EXPECT_EQ(commands,
        (std::vector<UInt32> { kPxCommandRotateFloatingWindowsBackward, kPxCommandRotateFloatingWindowsForward }));
}

TEST_F(RoutingTest, AFocusKeyIsKnownButOutOfForceWhileTheServerHoldsTheSymbolicHotKeysOff)
{
    Open(kDocumentWindowClass, kLeft, kWindowStandardDocumentAttributes);
    Open(kDocumentWindowClass, kRight, kWindowStandardDocumentAttributes);
    int nextDocument = 0;
    Watch(GetApplicationEventTarget(), { kEventClassApplication, kEventAppFocusNextDocumentWindow },
        [&](EventRef) { ++nextDocument; });
    const auto press = [](UInt32 inModifiers) { return RecogniseKey(kVirtualKeyF4, inModifiers); };

    EXPECT_EQ(press(controlKey), std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, true));
    EXPECT_EQ(press(controlKey | shiftKey), std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, true));
    EXPECT_EQ(std::get<0>(press(cmdKey)), false);

    ASSERT_EQ(DwSSetGlobalHotKeyOperatingMode(GetDwSConnectionID(), kDwSGlobalHotKeysDisabled), kDwSErrorSuccess);
    const ScopeExit restore([] { DwSSetGlobalHotKeyOperatingMode(GetDwSConnectionID(), kDwSGlobalHotKeysEnabled); });
    EXPECT_EQ(press(controlKey), std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, false));
    fDesk.Key(kVirtualKeyF4, kDwSFlagControl).Run();
    EXPECT_EQ(nextDocument, 0);
}

TEST_F(RoutingTest, AChangedFocusKeyIsAnnouncedToTheApplicationAndRecognisedAtOnce)
{
    using Notice = std::tuple<UInt32, DwSSymbolicHotKey, UInt32, UInt32>;
    constexpr DwSSymbolicHotKey kUnknownHotKey = 40;
    constexpr UInt32 kNewModifiers = controlKey | optionKey;
    std::vector<Notice> notices;
    for (const UInt32 kind : { kEventSymbolicHotKeyChanged, kEventSymbolicHotKeyDisabled, kEventSymbolicHotKeyEnabled })
        Watch(GetApplicationEventTarget(), { kEventClassKeyboard, kind }, [&](EventRef inEvent) {
            notices.emplace_back(GetEventKind(inEvent),
                GetParamOrZero<DwSSymbolicHotKey>(inEvent, kEventParamSymbolicHotKey),
                GetParamOrZero<UInt32>(inEvent, kEventParamKeyCode),
                GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
        });
    const ScopeExit restore([] {
        DwSSetSymbolicHotKeyValue(kDwSHotKeyFocusNextDocument, kDwSNoHotKeyCharacter, kVirtualKeyF4, kDwSFlagControl);
        DwSSetSymbolicHotKeyEnabled(kDwSHotKeyFocusNextDocument, true);
    });
    // The first key loads the keys and starts listening to the window server.
    ASSERT_EQ(RecogniseKey(kVirtualKeyF4, controlKey),
        std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, true));

    ASSERT_EQ(DwSSetSymbolicHotKeyValue(
                  kDwSHotKeyFocusNextDocument, kDwSNoHotKeyCharacter, kVirtualKeyF9, kDwSFlagControl | kDwSFlagOption),
        kDwSErrorSuccess);
    EXPECT_EQ(RecogniseKey(kVirtualKeyF9, kNewModifiers),
        std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, true));
    EXPECT_EQ(std::get<0>(RecogniseKey(kVirtualKeyF4, controlKey)), false);

    ASSERT_EQ(DwSSetSymbolicHotKeyEnabled(kDwSHotKeyFocusNextDocument, false), kDwSErrorSuccess);
    EXPECT_EQ(RecogniseKey(kVirtualKeyF9, kNewModifiers),
        std::tuple(true, DwSSymbolicHotKey { kDwSHotKeyFocusNextDocument }, false));
    // A hot key that the application does not use is not announced.
    ASSERT_EQ(DwSSetSymbolicHotKeyValue(kUnknownHotKey, kDwSNoHotKeyCharacter, kVirtualKeyF10, kDwSFlagControl),
        kDwSErrorSuccess);

    const std::vector<Notice> expected {
        { kEventSymbolicHotKeyChanged, kDwSHotKeyFocusNextDocument, kVirtualKeyF9, kNewModifiers },
        { kEventSymbolicHotKeyDisabled, kDwSHotKeyFocusNextDocument, kVirtualKeyF9, kNewModifiers },
    };
    EXPECT_EQ(notices, expected);
}

// While a menu is tracked the keys that move the focus between windows are the application's hot keys, so that they
// reach it whatever holds the keyboard; the kana and eisu keys are known without the window server.
TEST_F(RoutingTest, TheWindowFocusKeysAreHotKeysOnlyWhileAMenuIsTracked)
{
    UInt32 keyCode = 0, modifiers = 0;
    Boolean enabled = false;
    ASSERT_EQ(_GetSymbolicHotKeyValue(kDwSHotKeyFocusNextDocument, &keyCode, &modifiers, &enabled), noErr);
    ASSERT_TRUE(enabled);
    EXPECT_EQ(_GetSymbolicHotKeyValue(kDwSHotKeyRotateWindows + 1, &keyCode, &modifiers, &enabled), paramErr);
    const auto isTaken = [&] {
        EventHotKeyRef hotKey = nullptr;
        const OSStatus status =
            RegisterEventHotKey(keyCode, modifiers, { 'test', 1 }, GetApplicationEventTarget(), 0, &hotKey);
        if (status == noErr)
            UnregisterEventHotKey(hotKey);
        return status == eventHotKeyExistsErr;
    };
    const auto sendTracking = [](UInt32 inKind) {
        Ref<EventRef> event;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassMenu, inKind, 0, 0, event.Out()), noErr);
        EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr);
    };

    EXPECT_FALSE(isTaken());
    sendTracking(kEventMenuBeginTracking);
    EXPECT_TRUE(isTaken());
    sendTracking(kEventMenuEndTracking);
    EXPECT_FALSE(isTaken());

    EXPECT_EQ(RecogniseKey(kVirtualKeyKana, 0), std::tuple(true, DwSSymbolicHotKey { kPxHotKeyKana }, true));
    EXPECT_EQ(RecogniseKey(kVirtualKeyEisu, shiftKey), std::tuple(true, DwSSymbolicHotKey { kPxHotKeyEisu }, true));
}

TEST(HotKeyCopyTest, TheCopiedHotKeysKeepTheirWholeKeyCodes)
{
    constexpr UInt16 kWideKeyCode = 300;
    ASSERT_EQ(DwSSetSymbolicHotKeyValue(kDwSHotKeyFocusDrawer, 0, kWideKeyCode, kDwSFlagControl), kDwSErrorSuccess);
    KyArrayRef hotKeys = nullptr;
    ASSERT_EQ(CopySymbolicHotKeys(&hotKeys), noErr);
    std::vector<SInt32> codes;
    for (KyIndex index = 0; index < KyArrayGetCount(hotKeys); ++index) {
        const auto entry = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(hotKeys, index));
        codes.push_back(NumberValue<SInt32>(KyDictionaryGetValue(entry, kPxSymbolicHotKeyCode)).value_or(-1));
    }
    KyRelease(hotKeys);
    EXPECT_EQ(std::ranges::count(codes, SInt32 { kWideKeyCode }), 1);
    EXPECT_EQ(std::ranges::count(codes, SInt32 { kWideKeyCode & 0xFF }), 0);
}

TEST(HotKeyModeTest, TheTopModeIsInForceAndReachesTheServerOnlyWithAccessibilityAccess)
{
    const auto serverMode = [] {
        DwSGlobalHotKeyOperatingMode mode = kDwSGlobalHotKeysEnabled;
        DwSGetGlobalHotKeyOperatingMode(GetDwSConnectionID(), &mode);
        return mode;
    };
    const OptionBits before = GetSymbolicHotKeyMode();
    void* const lower = PushSymbolicHotKeyMode(kPxHotKeyModeAllDisabled);
    void* const upper = PushSymbolicHotKeyMode(kPxHotKeyModeAllDisabledExceptAccess);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, lower);
    // The front process marks the modes that it pushes.
    EXPECT_EQ(GetSymbolicHotKeyMode() & ~0x80000000u, OptionBits { kPxHotKeyModeAllDisabledExceptAccess });

    PopSymbolicHotKeyMode(lower);
    EXPECT_EQ(GetSymbolicHotKeyMode() & ~0x80000000u, OptionBits { kPxHotKeyModeAllDisabledExceptAccess });
    if (access(kAccessibilityAccessFile, F_OK) != 0) {
        EXPECT_EQ(serverMode(), DwSGlobalHotKeyOperatingMode { kDwSGlobalHotKeysEnabled });
    }
    PopSymbolicHotKeyMode(upper);
    EXPECT_EQ(GetSymbolicHotKeyMode(), before);
}

}
