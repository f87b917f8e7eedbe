// The test keys of client simulation that switch the palettes and the Japanese script's default input mode, and the
// character palette that comes with the library.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Support/FreshProcess.h"
#include "TextServicesMgr/Sources/Diagnostics.h"

#include <Platform/VirtualKeys.h>

namespace {

constexpr const char* kKanaBundle = "orvel.test.testkeys";
#define kKanaMode KYSTR("kana")

/// Presses shift-option and a letter key; the test action's status.
OSStatus PressTestKey(UInt8 inCharacter, UInt32 inKeyCode)
{
    EventRef typed = nullptr;
    EXPECT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, inCharacter, inKeyCode, shiftKey | optionKey, &typed), noErr);
    const OSStatus status = EventIsTSMKeyTest(typed);
    ReleaseEvent(typed);
    return status;
}

bool IsEnabled(Component inComponent)
{
    ComponentDescription description {};
    Handle name = NewHandle(0);
    EXPECT_EQ(GetComponentInfo(inComponent, &description, name, nullptr, nullptr), noErr);
    Str255 text {};
    std::memcpy(text, *name, static_cast<size_t>(GetHandleSize(name)));
    DisposeHandle(name);
    return IsInputMethodOfClassEnabled(description.componentSubType, text);
}

/// The Japanese script's default input mode; empty when it has none.
std::string DefaultJapaneseMode()
{
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    if (CopyDefaultInputMode(smJapanese, &mode, &component) != noErr || mode == nullptr)
        return {};
    return ToStdString(Adopted(mode));
}

class TestKeysTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        if ((fHandedOver = RanInFreshProcess()))
            return;
        fKana =
            RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, kKanaBundle, { { "kana", false } });
        GetTextServiceClasses();
    }

    Component fKana = nullptr;
    bool fHandedOver = false;
};

}

TEST_F(TestKeysTest, ShowCharacterPaletteSelectsTheLibrarysOwnPalette)
{
    if (fHandedOver)
        return;
    const TestTextService otherMaker { kCharacterPaletteInputMethodClass, smRoman };
    // The application's command, as its menu item sends it.
    PxCommand command {};
    command.commandID = kPxCommandShowCharacterPalette;
    ASSERT_EQ(ProcessPxCommand(&command), noErr);
    const Component palette = TSMGetComponentForBundle(MakeString("orvel.CharacterPaletteIM"));

    ASSERT_NE(palette, nullptr);
    ComponentDescription description {};
    ASSERT_EQ(GetComponentInfo(palette, &description, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(description.componentSubType, kCharacterPaletteInputMethodClass);
    EXPECT_EQ(description.componentManufacturer, OSType('oset'));
    EXPECT_TRUE(IsTextServiceSelected(palette));
    EXPECT_FALSE(IsTextServiceSelected(otherMaker.GetComponent()));
    // The active document opens the selected palette.
    SetTSMContextActiveState(true);
    SetTSMSimulatedFrontMostState(true);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_GT(CountComponentInstances(palette), 0);
    DeactivateTSMDocument(document);
}

TEST_F(TestKeysTest, PaletteKeysSwitchTheirPaletteOnAndThenOff)
{
    if (fHandedOver)
        return;
    const struct {
        UInt8 key;
        UInt32 keyCode;
        const char* bundle;
    } cases[] = {
        { 'p', kVirtualKeyP, "orvel.CharacterPaletteIM" },
        { 'o', kVirtualKeyO, "orvel.50onPaletteIM" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        const Component palette = TSMGetComponentForBundle(MakeString(c.bundle));
        ASSERT_NE(palette, nullptr);
        EXPECT_FALSE(IsTextServiceSelected(palette));
        EXPECT_EQ(PressTestKey(c.key, c.keyCode), noErr);
        EXPECT_TRUE(IsEnabled(palette));
        EXPECT_TRUE(IsTextServiceSelected(palette));
        EXPECT_EQ(PressTestKey(c.key, c.keyCode), noErr);
        EXPECT_FALSE(IsTextServiceSelected(palette));
        EXPECT_FALSE(IsEnabled(palette));
    }
}

TEST_F(TestKeysTest, ModeKeysStoreTheKanaModeAsTheDefaultAndRemoveIt)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(DefaultJapaneseMode(), "");
    ASSERT_FALSE(IsInputModeEnabled(kKanaMode, fKana));
    EXPECT_EQ(PressTestKey('s', kVirtualKeyS), noErr);
    EXPECT_EQ(DefaultJapaneseMode(), "kana");
    EXPECT_TRUE(IsInputModeEnabled(kKanaMode, fKana));
    // The reading keys change nothing.
    EXPECT_EQ(PressTestKey('i', kVirtualKeyI), noErr);
    EXPECT_EQ(PressTestKey('m', kVirtualKeyM), noErr);
    EXPECT_EQ(DefaultJapaneseMode(), "kana");
    EXPECT_TRUE(IsInputModeEnabled(kKanaMode, fKana));
    EXPECT_EQ(PressTestKey('d', kVirtualKeyD), noErr);
    EXPECT_EQ(DefaultJapaneseMode(), "");
    EXPECT_FALSE(IsInputModeEnabled(kKanaMode, fKana));
}

TEST_F(TestKeysTest, ATestKeyIsReadThroughTheKeyboardLayoutOverride)
{
    if (fHandedOver)
        return;
    // A copy of the built-in layout whose plain X key types a p, the character palette's test key.
    const KeyboardLayoutRef swapped = InstallSwappedLayout(303, kVirtualKeyX, 'p');
    ASSERT_NE(swapped, nullptr);
    const Component palette = TSMGetComponentForBundle(MakeString("orvel.CharacterPaletteIM"));
    ASSERT_NE(palette, nullptr);

    EXPECT_EQ(PressTestKey('x', kVirtualKeyX), eventNotHandledErr);
    ASSERT_EQ(TSMSetKeyboardLayoutOverride(swapped), noErr);
    EXPECT_EQ(PressTestKey('x', kVirtualKeyX), noErr);
    EXPECT_TRUE(IsTextServiceSelected(palette));
    EXPECT_EQ(PressTestKey('x', kVirtualKeyX), noErr);
    EXPECT_FALSE(IsTextServiceSelected(palette));
    ASSERT_EQ(TSMSetKeyboardLayoutOverride(nullptr), noErr);
}

TEST_F(TestKeysTest, ATestKeyTypedOverAPendingDeadKeyClearsIt)
{
    if (fHandedOver)
        return;
    for (const int turn : { 0, 1 }) {
        SCOPED_TRACE(turn);
        TSMSetDeadKeyState(5);
        EventRef typed = nullptr;
        ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'f', kVirtualKeyF, shiftKey | optionKey, &typed), noErr);
        // The general state, as a layout with legacy data only leaves it.
        SetKeyboardEventDeadKeyState(typed, 5);
        EXPECT_EQ(EventIsTSMKeyTest(typed), noErr);
        EXPECT_EQ(TSMGetDeadKeyState(), 0U);
        ReleaseEvent(typed);
    }
}

TEST_F(TestKeysTest, AnInputModeSetOnADocumentSelectsItsSourceOrTheAsciiOne)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // A mode typed with ASCII needs no input method of its own.
    const KyStringRef roman = KYSTR("orvel.inputmethod.Roman");
    EXPECT_EQ(TSMSetDocumentProperty(document, kTextServiceInputModePropertyTag, sizeof(roman), &roman), noErr);
    EXPECT_TRUE(TSMIsInputSourceAsciiCapable(Adopted(TSMCurrentKeyboardInputSourceRefCreate())));
    // The mode of an input method that is not open in the document: its source is selected.
    ASSERT_EQ(EnableInputMode(kKanaMode, fKana), noErr);
    const KyStringRef kana = kKanaMode;
    EXPECT_EQ(TSMSetDocumentProperty(document, kTextServiceInputModePropertyTag, sizeof(kana), &kana), noErr);
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    EXPECT_TRUE(KyEqual(TSMGetInputSourceProperty(current, kTSMInputSourcePropertyInputMode), kana));
    DeactivateTSMDocument(document);
}
