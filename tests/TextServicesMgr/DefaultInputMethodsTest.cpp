// The default input method of a script in a process that starts: what the user stored before, or the first
// enabled input method of the script, and the keyboard layout when that was the user's choice.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/FakeInputMethods.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/FreshProcess.h"

#include <memory>

namespace {

const ScriptLanguageRecord kJapanese { smJapanese, langJapanese };

void Store(Component inComponent)
{
    ASSERT_EQ(
        WriteDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, ConvertToTSMID(inComponent)), noErr);
}

class DefaultInputMethodsTest : public TextServicesTest {
protected:
    // The installed input methods are published, as a process that stored a default had found them.
    void SetUp() override { GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smJapanese); }

    TestTextService fFirst { kKeyboardInputMethodClass, smJapanese };
    TestTextService fSecond { kKeyboardInputMethodClass, smJapanese };
    /// Installed while the process starts, so that it is published, and removable afterwards.
    std::unique_ptr<TestTextService> fRemovable =
        std::make_unique<TestTextService>(kKeyboardInputMethodClass, smJapanese);
};

}

TEST_F(DefaultInputMethodsTest, TheStoredDefaultOfAScriptIsItsDefaultWhileItIsEnabled)
{
    if (RanInFreshProcess())
        return;
    fFirst.Enable();
    fSecond.Enable();
    Store(fSecond.GetComponent());
    Component found = nullptr;
    EXPECT_EQ(GetDefaultInputMethodOfClass(&found, &kJapanese, kKeyboardInputMethodClass), noErr);
    EXPECT_EQ(found, fSecond.GetComponent());
}

TEST_F(DefaultInputMethodsTest, ADisabledStoredDefaultGivesWayToTheFirstEnabledInputMethodWhichIsStored)
{
    if (RanInFreshProcess())
        return;
    fSecond.Enable();
    Store(fFirst.GetComponent());
    Component found = nullptr;
    EXPECT_EQ(GetDefaultInputMethod(&found, const_cast<ScriptLanguageRecord*>(&kJapanese)), noErr);
    EXPECT_EQ(found, fSecond.GetComponent());
    TSMComponentID stored = 0;
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, &stored), noErr);
    EXPECT_EQ(ConvertToComponentID(stored), fSecond.GetComponent());
}

// An input method that is no longer installed leaves the script with its keyboard layout: none is chosen in its
// place, and what the user stored stays.
TEST_F(DefaultInputMethodsTest, AStoredDefaultThatIsNoLongerInstalledLeavesTheKeyboardLayout)
{
    if (RanInFreshProcess())
        return;
    fFirst.Enable();
    fRemovable->Enable();
    const TSMComponentID goneID = ConvertToTSMID(fRemovable->GetComponent());
    ASSERT_NE(goneID, 0);
    Store(fRemovable->GetComponent());
    fRemovable.reset();
    ASSERT_EQ(ConvertToComponentID(goneID), nullptr);
    Component found = fFirst.GetComponent();
    EXPECT_EQ(
        GetDefaultInputMethodOfClass(&found, &kJapanese, kKeyboardInputMethodClass), tsmDefaultIsNotInputMethodErr);
    EXPECT_EQ(found, nullptr);
    TSMComponentID stored = 0;
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, &stored), noErr);
    EXPECT_EQ(stored, goneID);
}

TEST_F(DefaultInputMethodsTest, AScriptWhoseStoredDefaultIsItsKeyboardLayoutHasNoInputMethod)
{
    if (RanInFreshProcess())
        return;
    fFirst.Enable();
    Store(fFirst.GetComponent());
    // Choosing the layout, with the script at the keyboard, takes the input method out of the stored defaults.
    SetScriptManagerVariable(smKeyScript, smJapanese);
    ASSERT_EQ(WriteDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, 0), noErr);
    Component found = fFirst.GetComponent();
    EXPECT_EQ(
        GetDefaultInputMethodOfClass(&found, &kJapanese, kKeyboardInputMethodClass), tsmDefaultIsNotInputMethodErr);
    EXPECT_EQ(found, nullptr);
}

TEST_F(DefaultInputMethodsTest, AScriptThatWantsNoInputMethodHasItsKeyboardLayoutWhenNothingIsStored)
{
    if (RanInFreshProcess())
        return;
    TestTextService roman { kKeyboardInputMethodClass, smRoman };
    roman.Enable();
    const ScriptLanguageRecord record { smRoman, langEnglish };
    Component found = roman.GetComponent();
    EXPECT_EQ(GetDefaultInputMethodOfClass(&found, &record, kKeyboardInputMethodClass), tsmDefaultIsNotInputMethodErr);
    EXPECT_EQ(found, nullptr);
}

// The installed text services that a process published name an input method for every process: that name, and not
// the one this process's component manager gives, is the one the enabled input methods are matched with.
TEST_F(DefaultInputMethodsTest, AStoredDefaultIsKnownByTheNameThatTheInstalledTextServicesPublish)
{
    if (RanInFreshProcess())
        return;
    const UInt8 kPublishedName[] = { 9, 'P', 'u', 'b', 'l', 'i', 's', 'h', 'e', 'd' };
    for (const Component component : { fFirst.GetComponent(), fSecond.GetComponent() }) {
        ComponentDescription description {};
        Str255 name {};
        ASSERT_EQ(ReadComponentDescriptionAndName(component, &description, name), noErr);
        AddPasteboardTextServiceComponentInfo(kPBInstalledTextServiceComponent, component, ConvertToTSMID(component),
            kKeyboardInputMethodClass, smJapanese, component == fSecond.GetComponent() ? kPublishedName : name);
    }
    SetPasteboardTextServiceCollection(kPBInstalledTextServiceComponent);
    // Were the stored default not found enabled, the first enabled input method would take its place.
    fFirst.Enable();
    AdjustEnabledInputMethodsOfClass(kKeyboardInputMethodClass, kPublishedName, true);
    // With the script at the keyboard, the keyboard menu's state holds the default by its number.
    SetScriptManagerVariable(smKeyScript, smJapanese);
    Store(fSecond.GetComponent());
    Component found = nullptr;
    EXPECT_EQ(GetDefaultInputMethodOfClass(&found, &kJapanese, kKeyboardInputMethodClass), noErr);
    EXPECT_EQ(found, fSecond.GetComponent());
}

// Setting a default selects the input method's source; what it selected is what is read back, for the script at the
// keyboard as for another.
TEST(DefaultInputMethodOfClassTest, ADefaultSetForAScriptIsTheOneThatIsReadBackForIt)
{
    if (RanInFreshProcess())
        return;
    const Component roman = RegisterFakeInputMethod("Roman", kKeyboardInputMethodClass, smRoman, "orvel.test.roman");
    const Component kana = RegisterFakeInputMethod(
        "Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", {}, kTextServiceFlag | langJapanese);
    for (const Component component : { roman, kana })
        ASSERT_EQ(EnableTextService(component), noErr);
    for (const auto& [record, component] :
        { std::pair { kJapanese, kana }, std::pair { ScriptLanguageRecord { smRoman, langEnglish }, roman } }) {
        SCOPED_TRACE(record.fScript);
        ASSERT_EQ(SetDefaultInputMethodOfClass(component, &record, kKeyboardInputMethodClass), noErr);
        Component found = nullptr;
        EXPECT_EQ(GetDefaultInputMethodOfClass(&found, &record, kKeyboardInputMethodClass), noErr);
        EXPECT_EQ(found, component);
    }
}

// The classic call selects the input method's source, or with no input method the script's keyboard layout; a
// default set for a script other than the current one makes that script the text-service language.
TEST(DefaultInputMethodOfClassTest, TheClassicCallSelectsTheMethodOrTheLayoutAndItsScriptBecomesTheLanguage)
{
    if (RanInFreshProcess())
        return;
    const Component kana = RegisterFakeInputMethod(
        "Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", {}, kTextServiceFlag | langJapanese);
    ASSERT_EQ(EnableTextService(kana), noErr);
    ScriptLanguageRecord roman { smRoman, static_cast<LangCode>(GetScriptVariable(smRoman, smScriptLang)) };
    ASSERT_EQ(SetTextServiceLanguage(&roman), noErr);
    const auto language = [] {
        ScriptLanguageRecord current {};
        EXPECT_EQ(GetTextServiceLanguage(&current), noErr);
        return current.fScript;
    };
    const auto current = [] { return Adopted(TSMCurrentKeyboardInputSourceRefCreate()); };

    ScriptLanguageRecord japanese = kJapanese;
    ASSERT_EQ(SetDefaultInputMethod(kana, &japanese), noErr);
    EXPECT_EQ(language(), smJapanese);
    const auto method = Adopted(
        _CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(kana)), kKeyboardInputMethodClass, nullptr));
    EXPECT_TRUE(KyEqual(current(), method));

    ASSERT_EQ(SetDefaultInputMethod(nullptr, &roman), noErr);
    EXPECT_EQ(language(), smRoman);
    const auto layout = Adopted(_CreateInputSourceRefForParams(
        static_cast<SInt16>(GetScriptVariable(smRoman, smScriptKeys)), kKeyboardLayoutInputClass, nullptr));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(KyEqual(current(), layout));
}
