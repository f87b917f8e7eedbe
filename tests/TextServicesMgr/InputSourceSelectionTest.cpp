// Enabling and selecting input sources through the text services: the menu extra, the script's defaults, the
// keyboard-layout override and what the interface server and the keyboard viewer hear of it.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputSources.h"
#include "InputSources/LayoutFiles.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/Messages.h"

namespace {

constexpr SInt32 kSecondID = 300;

SInt32 IdentifierOf(TSMInputSourceRef inSource)
{
    return NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier)).value_or(-1);
}

std::vector<SInt32> IdsOf(const std::vector<Received>& inReceived)
{
    std::vector<SInt32> ids;
    for (const Received& message : inReceived) {
        ids.push_back(message.id);
        if (message.data != nullptr)
            KyRelease(message.data);
    }
    return ids;
}

void RunLoopBriefly()
{
    for (int turn = 0; turn < 5; ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
}

class InputSourceSelectionTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        // The layout folders and the input-source table are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        InstallLayoutCopy("second.rsrc", kSecondID, "Second");
        fBuiltIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
        fSecond = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondID));
        ASSERT_NE(fBuiltIn, nullptr);
        ASSERT_NE(fSecond, nullptr);
    }

    Ref<TSMInputSourceRef> fBuiltIn;
    Ref<TSMInputSourceRef> fSecond;
    bool fHandedOver = false;
};

}

TEST_F(InputSourceSelectionTest, TheTextInputMenuExtraIsShownWhileThereIsAChoiceOfSources)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    EXPECT_TRUE(TSMShouldTextInputMenuBeDisplayed());
    EXPECT_TRUE(MenuBarExtraIsPresent(TextInputMenuURL()));
    EXPECT_EQ(MenuBarExtraGetPosition(TextInputMenuURL()), -10016);
    ASSERT_EQ(TSMDisableInputSource(fSecond), noErr);
    EXPECT_FALSE(TSMShouldTextInputMenuBeDisplayed());
    EXPECT_FALSE(MenuBarExtraIsPresent(TextInputMenuURL()));
}

TEST_F(InputSourceSelectionTest, SelectingALayoutMakesItCurrentAndTellsTheServer)
{
    if (fHandedOver)
        return;
    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    ASSERT_EQ(TSMSelectInputSource(fSecond), noErr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), kSecondID);
    Ref<KyStringRef> mode;
    TSMComponentID modeComponent = -1;
    CopyDefaultInputMode(smRoman, mode.Out(), &modeComponent);
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(modeComponent, 0);
    // Deselecting a keyboard source is refused: another one takes its place instead.
    EXPECT_EQ(TSMDeselectInputSource(fSecond), paramErr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), kSecondID);
    RunLoopBriefly();
    const auto ids = IdsOf(received);
    EXPECT_NE(std::ranges::find(ids, kUIServerSourceChanged), ids.end());
}

TEST_F(InputSourceSelectionTest, TheLayoutOverrideIsCountedAndTheViewerHearsOfItEitherWay)
{
    if (fHandedOver)
        return;
    std::vector<Received> received;
    const LocalPort viewer("orvel.tsm.keyboardviewer", Record, &received);
    ASSERT_TRUE(viewer.IsOpen());
    const UInt32 before = GetKeyboardLayoutOverrideCallCount();
    KeyboardLayoutRef layout = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(kSecondID, &layout), noErr);
    EXPECT_EQ(TSMSetKeyboardLayoutOverride(layout), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride(), layout);
    EXPECT_EQ(TSMSetKeyboardLayoutOverride(nullptr), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride(), nullptr);
    EXPECT_EQ(GetKeyboardLayoutOverrideCallCount(), before + 2);
    RunLoopBriefly();
    EXPECT_EQ(IdsOf(received), (std::vector<SInt32> { kViewerOverrideSpecified, kViewerOverrideRemoved }));
}

TEST_F(InputSourceSelectionTest, AnInputModeNeedsAComponentAndAModeAndAnUnknownOneSelectsNothing)
{
    if (fHandedOver)
        return;
    const auto mode = MakeString("orvel.inputmethod.Nothing");
    EXPECT_EQ(TSMSelectInputMode(nullptr, mode), paramErr);
    TestTextService service(kKeyboardInputMethodClass, smJapanese);
    EXPECT_EQ(TSMSelectInputMode(service.GetComponent(), nullptr), paramErr);
    EXPECT_EQ(TSMSelectInputMode(service.GetComponent(), mode), noErr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), 0);
}
