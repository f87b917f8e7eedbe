// An inline session across input modes of other scripts: the mark that the switch leaves on the input method's
// instance, what it tells others, the primary script's mode written back when the session ends, and the switch to
// the session's last script that the next key completes.

#include "TextServicesMgr/Fixtures.h"

#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourceListeners.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <cstdlib>

namespace {

class InlineSessionsTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        // The key script and the default input modes are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        UseKeyScript(kPrimary);
        fMethod.Enable();
        fDocument = NewDocument({ kTSMDocumentUnicodePropertyTag });
        ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(fDocument, kPrimary, true), noErr);
        ASSERT_EQ(ActivateTSMDocument(fDocument), noErr);
        const DefaultIMInstanceElem* opened = FindDefIMInstanceElem(fDocument, kPrimary, kKeyboardInputMethodClass);
        ASSERT_TRUE(opened != nullptr && opened->openedDefIMCInstance != nullptr);
        fElement = FindComponentInstanceElem(opened->openedDefIMCInstance);
        ASSERT_NE(fElement, nullptr);
    }

    void TearDown() override
    {
        if (fHandedOver)
            return;
        if (fElement != nullptr)
            fElement->compIsVistraEnabled = true;
        utCloseAllIMForDoc(fDocument);
    }

    /// The session is open while the window-overview keys are off for the instance's unconfirmed input.
    InlineHolePrefsCleanupContext* OpenSession()
    {
        fElement->compIsVistraEnabled = false;
        InlineHolePrefsCleanupContext* context = nullptr;
        EXPECT_TRUE(TSMIsInlineHoleOpen(&context));
        EXPECT_NE(context, nullptr);
        return context;
    }

    static constexpr ScriptCode kPrimary = smJapanese;
    TestTextService fMethod { kKeyboardInputMethodClass, kPrimary, { kPrimary, smUnicodeScript } };
    TSMDocumentID fDocument = nullptr;
    ComponentInstanceXElem* fElement = nullptr;
    bool fHandedOver = false;
};

}

TEST_F(InlineSessionsTest, TheFirstModeIsKeptAcrossSwitchesAndTheSharedInfoTellsTheLastScript)
{
    if (fHandedOver)
        return;
    ScriptCode last = 0;
    EXPECT_FALSE(TSMGetSharedInlineHoleInfo(&last, nullptr, nullptr, nullptr));
    EXPECT_EQ(last, kNoScript);
    EXPECT_FALSE(TSMIsInlineHoleOpen(nullptr)) << "no unconfirmed input yet";

    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smRoman, KYSTR("hiragana"), kPrimary);
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smKorean, KYSTR("katakana"), kPrimary);
    ScriptCode script = 0;
    KyStringRef mode = nullptr;
    Component component = nullptr;
    ASSERT_TRUE(TSMGetSharedInlineHoleInfo(&last, &script, &mode, &component));
    EXPECT_EQ(last, smKorean);
    EXPECT_EQ(script, fElement->compInstanceSLRec.fScript);
    EXPECT_EQ(ToStdString(Adopted(mode)), "hiragana");
    EXPECT_EQ(component, fMethod.GetComponent());

    // Switching back to a mode of the primary script unmarks the session.
    TSMInlineHoleUnmarkForPrefsCleanup(OpenSession());
    EXPECT_FALSE(TSMGetSharedInlineHoleInfo(&last, nullptr, nullptr, nullptr));
    EXPECT_EQ(fElement->primaryScriptInputMode, nullptr);
}

TEST_F(InlineSessionsTest, TheEndOfAMarkedSessionWritesThePrimaryScriptsModeBack)
{
    if (fHandedOver)
        return;
    const TSMComponentID method = ConvertToTSMID(fMethod.GetComponent());
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smRoman, KYSTR("hiragana"), kPrimary);
    // The switch wrote the other script's mode as the primary script's default.
    ASSERT_EQ(WriteDefaultInputMode(kPrimary, KYSTR("roman"), kPrimary, method), noErr);

    TSMInlineHoleCleanupResetPrefs(fElement, true);
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    ASSERT_EQ(CopyDefaultInputMode(kPrimary, &mode, &component), noErr);
    EXPECT_EQ(ToStdString(Adopted(mode)), "hiragana");
    EXPECT_EQ(component, method);
    EXPECT_FALSE(fElement->inlineSessionNeedsPrefsCleanup);
    EXPECT_EQ(std::make_pair(fElement->lastInputModeScript, fElement->componentPrimaryScript),
        std::make_pair(ScriptCode { kNoScript }, ScriptCode { kNoScript }));
    // An element that is not marked is left alone.
    TSMInlineHoleCleanupResetPrefs(fElement, true);
    EXPECT_EQ(fElement->lastInputModeScript, kNoScript);
}

TEST_F(InlineSessionsTest, TheNextSynchronisationSwitchesTheKeyboardMenuToTheLastModesScript)
{
    if (fHandedOver)
        return;
    const TSMComponentID method = ConvertToTSMID(fMethod.GetComponent());
    // The keyboard menu lists the enabled input method.
    ASSERT_EQ(EnableTextService(fMethod.GetComponent()), noErr);
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    UseKeyScript(kPrimary);
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), kPrimary, nullptr, kPrimary);
    TSMInlineHoleCleanupResetPrefs(fElement, true);
    UseKeyScript(smRoman);

    TSMInlineHoleCleanupSyncWithPrefs();
    EXPECT_EQ(GetScriptManagerVariable(smKeyScript), kPrimary);
    SInt16 item = 0;
    ASSERT_TRUE(MapInputIDToInputItemIndex(kPrimary, kKeyboardInputMethodClass, method, &item, nullptr));
    EXPECT_EQ(LMGetIntlSpec()->smgrEntry[kPrimary].scriptKeysItemNum, item) << "the method's item is the current one";

    // The saved copy is used up: a second synchronisation switches nothing.
    UseKeyScript(smRoman);
    TSMInlineHoleCleanupSyncWithPrefs();
    EXPECT_EQ(GetScriptManagerVariable(smKeyScript), smRoman);
}

TEST_F(InlineSessionsTest, TheNextKeyEndsTheSessionsCleanUpInItsLastScriptWhetherOrNotAServiceTakesIt)
{
    if (fHandedOver)
        return;
    constexpr UInt16 kKeyA = 0;
    // The primary script types with the built-in layout.
    SetScriptVariable(kPrimary, smScriptKeys, 0);
    for (const bool taken : { true, false }) {
        SCOPED_TRACE(taken ? "the input method takes the key" : "no service takes the key");
        const ScriptLanguageRecord primary { kPrimary,
            static_cast<LangCode>(GetScriptVariable(kPrimary, smScriptLang)) };
        ASSERT_EQ(SetTextServiceLanguage(&primary), noErr);
        TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smRoman, KYSTR("hiragana"), kPrimary);
        // The session is confirmed from inside its input method: the switch to its last script waits for the
        // next key.
        TSMInlineHoleCleanupResetPrefs(fElement, true);
        ScriptLanguageRecord current {};
        ASSERT_EQ(GetTextServiceLanguage(&current), noErr);
        ASSERT_EQ(current.fScript, kPrimary);

        fMethod.fOnEvent = [taken](EventRef) -> ComponentResult { return taken ? 1 : 0; };
        EventRef key = nullptr;
        ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'a', kKeyA, 0, &key), noErr);
        EXPECT_TRUE(TSMKeyEvent(key, fDocument));
        ReleaseEvent(key);
        ASSERT_EQ(GetTextServiceLanguage(&current), noErr);
        EXPECT_EQ(current.fScript, smRoman);
    }
}

TEST_F(InlineSessionsTest, LeavingTheDocumentDuringAMarkedSessionWritesThePrimaryScriptsModeBack)
{
    if (fHandedOver)
        return;
    const TSMComponentID method = ConvertToTSMID(fMethod.GetComponent());
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smRoman, KYSTR("hiragana"), kPrimary);
    ASSERT_EQ(WriteDefaultInputMode(kPrimary, KYSTR("roman"), kPrimary, method), noErr);

    ASSERT_EQ(DeactivateTSMDocument(fDocument), noErr);
    KyStringRef mode = nullptr;
    TSMComponentID component = 0;
    ASSERT_EQ(CopyDefaultInputMode(kPrimary, &mode, &component), noErr);
    EXPECT_EQ(ToStdString(Adopted(mode)), "hiragana");
    // Its state is kept, not discarded: no switch waits for the next key.
    EXPECT_TRUE(fElement->inlineSessionNeedsPrefsCleanup);
}

TEST_F(InlineSessionsTest, FixingTheDocumentCompletesTheCleanUpOfASessionConfirmedFromItsInputMethod)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(EnableTextService(fMethod.GetComponent()), noErr);
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    UseKeyScript(kPrimary);
    // Only an active input method is asked to fix.
    ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(fDocument, kPrimary, true), noErr);
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), kPrimary, nullptr, kPrimary);
    TSMInlineHoleCleanupResetPrefs(fElement, true);

    const auto fixes = std::ranges::count(fMethod.fRequests, kCMFixTextService);
    ASSERT_EQ(FixTSMDocument(fDocument), noErr);
    ASSERT_EQ(std::ranges::count(fMethod.fRequests, kCMFixTextService), fixes + 1);
    // The switch was made by the fix: a later synchronisation has nothing left to switch.
    UseKeyScript(smRoman);
    TSMInlineHoleCleanupSyncWithPrefs();
    EXPECT_EQ(GetScriptManagerVariable(smKeyScript), smRoman);
}

TEST_F(InlineSessionsTest, AnInstanceClosedAfterLeavingTheDocumentDuringAMarkedSessionLetsGoOfTheSavedMode)
{
    if (fHandedOver)
        return;
    const Ref<KyStringRef> saved = Adopted(KyStringCreateWithCString(nullptr, "hiragana", kKyStringEncodingASCII));
    TSMInlineHoleMarkForPrefsCleanup(OpenSession(), smRoman, saved, kPrimary);
    // Leaving the document keeps the session's state, and the preferences take the mode too; closing the instance
    // then clears its element.
    ASSERT_EQ(DeactivateTSMDocument(fDocument), noErr);
    ASSERT_TRUE(fElement->inlineSessionNeedsPrefsCleanup);
    const KyIndex held = KyGetRetainCount(saved);
    utCloseAllIMForDoc(fDocument);
    fElement = nullptr;
    EXPECT_EQ(KyGetRetainCount(saved), held - 1);
}

TEST_F(InlineSessionsTest, ChoosingAModeOfAnotherScriptDuringTheSessionKeepsThePrimaryScriptAndMarksTheSession)
{
    if (fHandedOver)
        return;
    const auto folder =
        MakeFakeBundle("orvel.test.sessionmodes", { { "orvel.kana" }, { "orvel.roman", true, true, "smRoman" } });
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), KyIndex(folder.string().size()), true));
    ASSERT_EQ(SetComponentBundleURL(fMethod.GetComponent(), url), noErr);
    RebuildInputMethodCache();
    const auto id = static_cast<SInt32>(GetComponentID(fMethod.GetComponent()));
    const auto modeSource = [id](const char* inMode) {
        return Adopted(_CreateInputSourceRefForParams(id, kKeyboardInputMethodClass, MakeString(inMode)));
    };
    const auto kana = modeSource("orvel.kana");
    const auto roman = modeSource("orvel.roman");
    ASSERT_TRUE(kana != nullptr && roman != nullptr);
    const TSMComponentID method = ConvertToTSMID(fMethod.GetComponent());
    const auto primaryMode = [&] {
        KyStringRef mode = nullptr;
        TSMComponentID component = 0;
        EXPECT_EQ(CopyDefaultInputMode(kPrimary, &mode, &component), noErr);
        EXPECT_EQ(component, method);
        return ToStdString(Adopted(mode));
    };
    const auto marked = [] { return TSMGetSharedInlineHoleInfo(nullptr, nullptr, nullptr, nullptr); };

    // Without unconfirmed input a mode of another script is its own script's.
    ASSERT_EQ(CheckSwitchModesInSameParentWithInlineSession(true, smRoman, roman, kana), smRoman);
    EXPECT_FALSE(marked());

    // Only the open session counts here; its clean-up context is the caller's to free.
    std::free(OpenSession());
    EXPECT_EQ(CheckSwitchModesInSameParentWithInlineSession(true, smRoman, roman, kana), kPrimary);
    EXPECT_EQ(primaryMode(), "orvel.roman") << "the primary script types the new mode while the session lasts";
    ScriptCode last = kNoScript;
    ASSERT_TRUE(TSMGetSharedInlineHoleInfo(&last, nullptr, nullptr, nullptr));
    EXPECT_EQ(last, smRoman);
    EXPECT_EQ(CheckSwitchModesInSameParentWithInlineSession(false, smRoman, roman, kana), smRoman)
        << "only a switch between two modes is one";

    EXPECT_EQ(CheckSwitchModesInSameParentWithInlineSession(true, kPrimary, kana, roman), kPrimary);
    EXPECT_FALSE(marked()) << "back in the primary script, the session is no longer marked";
}
