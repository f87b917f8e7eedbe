// A document's own instances of the input methods of a script: what the keyboard menu records of their activation,
// the script's input mode that an instance is given, the instance that scripts share, which classes are given a
// default at all, and what a change of the default or of the language does to the document and the keyboard viewer.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"

#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/KeyboardMenuServices.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/KyURL.h>

namespace {

// Drives the opening, activating, sharing and closing of a document's input method instances with
// fake components, then checks what the fakes were asked and what was recorded. The fixture
// registers the fakes, makes Japanese the key script and enables one method before a test body
// starts. Evidence comes from the fakes' request lists and callbacks, from the defaults and key
// scripts on the pasteboard, and from messages caught on a local port. Requests and pasteboard
// records outlive a single step, so tests that repeat a step either reset the record first or
// compare counts taken before and after.
constexpr OSType kOtherClass = 'tsv4';
constexpr std::size_t kMostAllocations = 2000;
const ScriptLanguageRecord kJapanese { smJapanese, langJapanese };
const ScriptLanguageRecord kKorean { smKorean, langKorean };

/// Gives the component a bundle that declares one input mode, as an input method with modes has.
void GiveInputModes(Component inComponent, const std::string& inBundleID)
{
    // The mode's name is derived from the bundle's: "orvel.test.shared" declares
    // "orvel.test.shared.mode", the name that a later test enables and sets on a document. Both
    // have to change together.
    const auto folder = MakeFakeBundle(inBundleID, { { inBundleID + ".mode" } });
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), KyIndex(folder.string().size()), true));
    // A failing ASSERT returns from this helper alone, so SetUp still runs to its end; GoogleTest
    // then skips the test body because a fatal failure is on record.
    ASSERT_EQ(SetComponentBundleURL(inComponent, url), noErr);
}

/// A Japanese input method, enabled, with Japanese as the key script; the process's state is the test's own.
class InputMethodsTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        // The result is kept, not just tested, because returning from SetUp does not stop
        // GoogleTest from running the body: each test reads fHandedOver and returns at once when
        // it is set.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        // The five fakes are members, so they are constructed before SetUp runs. The bundle is
        // attached here, ahead of the publication below.
        GiveInputModes(fWithModes.GetComponent(), "orvel.test.shared");
        // The text services are published once, with all of the test's.
        GetTextServiceClasses();
        UseKeyScript(smJapanese);
        // No other fake is enabled here. Tests that need another one pass its component outright,
        // make it the default or enable it themselves.
        fMethod.Enable();
    }

    /// The keyboard menu's record of the script's method is written when its key script is.
    void ForgetPasteboardDefault()
    {
        // The zero is stored first because recording the key script is what writes it out. The
        // assertion then proves the record reads 0, so a method found there later was put there by
        // the step under test.
        SetPasteboardDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, 0);
        RecordKeyScriptOnPasteboard(smJapanese);
        ASSERT_EQ(PasteboardDefault(), 0);
    }

    // Starts from 0, the value that ForgetPasteboardDefault stores, so a call that leaves the
    // variable untouched reads as no method recorded.
    TSMComponentID PasteboardDefault()
    {
        TSMComponentID recorded = 0;
        GetPasteboardDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, &recorded);
        return recorded;
    }

    // Three methods of one class and one script, so each can serve as the Japanese default. What
    // sets fWithModes apart is its bundle with an input mode, which the tests of sharing and of
    // language switches compare against fAnother.
    TestTextService fMethod { kKeyboardInputMethodClass, smJapanese };
    TestTextService fAnother { kKeyboardInputMethodClass, smJapanese };
    TestTextService fWithModes { kKeyboardInputMethodClass, smJapanese };
    // Not on Roman: the keyboard menu's record of the Roman layout stands in for a class that has none of its own.
    TestTextService fOfClass { kOtherClass, smGreek };
    // Has the class of fOfClass but another script, so a default found for Greek while the class
    // was enabled cannot answer for the round in which it is disabled.
    TestTextService fOfDisabledClass { kOtherClass, smCyrillic };
    bool fHandedOver = false;
};

}

// The counter is sampled from inside the fake's activation request, since it is back at 0 once the
// opening call returns. The first activation has to record the method and its key script; the
// second has to reach the method and record nothing.
TEST_F(InputMethodsTest, ActivationKeepsTheKeyboardMenuFromWritingAndThenRecordsTheMethodUnlessItIsSuspended)
{
    if (fHandedOver)
        return;
    std::vector<SInt32> counters;
    fMethod.fOnRequest = [&](const ComponentParameters& inParams) {
        if (inParams.what == kCMActivateTextService)
            counters.push_back(gKeyboardMenuDontWrite);
    };
    // The document is made before the record is cleared, so anything that making it may have
    // written cannot pass for the work of the activation.
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ForgetPasteboardDefault();
    ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(document, smJapanese, true), noErr);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_GT(counters[0], 0) << "the method's own key-script changes are not written";
    EXPECT_EQ(gKeyboardMenuDontWrite, 0);
    EXPECT_EQ(PasteboardDefault(), ConvertToTSMID(fMethod.GetComponent()));
    // Masked with 0xFFFF, -1 gives 65535, which is no script that the test expects, so a value
    // that was never filled in fails the comparison.
    SInt32 keyScript = -1;
    ASSERT_TRUE(GetPasteboardKeyScript(&keyScript));
    EXPECT_EQ(keyScript & 0xFFFF, smJapanese);

    // An activation made while the keyboard menu is not to be written records nothing.
    utDeactivateAllIM4Document(document, smJapanese, false);
    ForgetPasteboardDefault();
    {
        // Lives until the end of the inner block, so the suspension covers the activation and is
        // over when the results are read.
        const KeyboardMenuWriteSuspension suspended;
        ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(document, smJapanese, true), noErr);
    }
    // Two samples in all show that the method was activated a second time. Without this, the 0
    // below could also mean that no activation took place.
    EXPECT_EQ(counters.size(), 2u);
    EXPECT_EQ(PasteboardDefault(), 0);
}

TEST_F(InputMethodsTest, AnActivationThatTheKeyboardMenuCannotRecordIsStillUndoneWhenTheMethodCloses)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    // Closes any instance that making the document opened, so the first run of the sweep starts
    // from the same state as the later ones, which each end with a close.
    utCloseAllIMForDoc(document);
    const auto count = [&](SInt16 inSelector) { return std::ranges::count(fMethod.fRequests, inSelector); };
    // Allocations fail from each count in turn: whatever opening and activating answers, the method is deactivated
    // as often as it was activated once it is closed.
    SweepFailingAllocations("an activation", kMostAllocations, [&](FailingRun& inRun) {
        // The request list keeps growing over the sweep, so each run looks at the difference from
        // its own start.
        const auto activations = count(kCMActivateTextService);
        const auto deactivations = count(kCMDeactivateTextService);
        inRun.During([&] {
            // The exception is caught inside the failing section so that a run cut short by it
            // still goes on to the close and the comparison.
            try {
                utOpenIM4Document(document, fMethod.GetComponent(), smJapanese, kKeyboardInputMethodClass, true, false);
            } catch (const std::bad_alloc&) {
            }
        });
        // Closing stays outside During, because the sweep is about a failing activation followed
        // by an ordinary close.
        utCloseIM4Document(document, smJapanese, kKeyboardInputMethodClass, false);
        EXPECT_EQ(count(kCMActivateTextService) - activations, count(kCMDeactivateTextService) - deactivations)
            << "after " << inRun.Allowed();
        // A run that fails early may show 0 activations and 0 deactivations, which balance. The
        // run that was refused nothing must show exactly 1, or the sweep would pass without ever
        // activating the method.
        if (!inRun.Refused()) {
            EXPECT_EQ(count(kCMActivateTextService) - activations, 1);
        }
    });
}

TEST_F(InputMethodsTest, AnActivationRecordsTheKeyScriptThatItReplacesAsThePreviousOne)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    // The previous script is planted as Greek in both rounds. Going from Roman to Japanese has to
    // replace Greek with Roman; going from Japanese to Japanese has to leave Greek in place.
    const struct {
        ScriptCode keyScript;
        ScriptCode previous;
    } cases[] = {
        { smRoman, smRoman },
        // The same key script again leaves the previous one as it was.
        { smJapanese, smGreek },
    };
    for (const auto& c : cases) {
        // Takes back the activation of the round before, so that the call below has something to
        // activate in the second round too.
        utDeactivateAllIM4Document(document, smJapanese, false);
        SetPasteboardDefaultInputMethodOfClass(c.keyScript, kKeyboardInputMethodClass, 0);
        SetPasteboardPreviousKeyScript(smGreek);
        RecordKeyScriptOnPasteboard(c.keyScript);
        ASSERT_EQ(utActivateIM4Document(document, smJapanese, kKeyboardInputMethodClass), noErr);
        SInt32 keyScript = -1;
        ASSERT_TRUE(GetPasteboardKeyScript(&keyScript));
        EXPECT_EQ(keyScript & 0xFFFF, smJapanese) << "from " << c.keyScript;
        ScriptCode previous = -1;
        ASSERT_TRUE(GetPasteboardPreviousKeyScript(&previous));
        EXPECT_EQ(previous, c.previous) << "from " << c.keyScript;
    }
}

TEST_F(InputMethodsTest, TheScriptsDefaultInputModeGoesToTheInstanceWhenItIsTheMethodsOwn)
{
    if (fHandedOver)
        return;
    // The document's method is fMethod in both rounds, and only the recorded owner of the mode
    // changes. With fAnother as owner the list of given modes must stay empty.
    for (const Component owner : { fMethod.GetComponent(), fAnother.GetComponent() }) {
        const bool own = owner == fMethod.GetComponent();
        SCOPED_TRACE(own ? "the method's mode" : "another method's mode");
        ASSERT_EQ(
            WriteDefaultInputMode(smJapanese, KYSTR("orvel.test.katakana"), smJapanese, ConvertToTSMID(owner)), noErr);
        std::vector<std::string> given;
        // Installed before the document is made, because the mode is handed over while NewDocument
        // runs. The callback would miss the request if it were set afterwards.
        fMethod.fOnRequest = [&](const ComponentParameters& inParams) {
            // The arguments come last first: the tag, then its value.
            if (inParams.what == kCMSetTextServiceProperty && inParams.params[1] == kTextServiceInputModePropertyTag)
                given.push_back(ToStdString(reinterpret_cast<KyStringRef>(inParams.params[0])));
        };
        NewDocument({ kTextServiceDocumentInterfaceType });
        EXPECT_EQ(given, own ? std::vector<std::string> { "orvel.test.katakana" } : std::vector<std::string> {});
        // The callback refers to this round's vector, so it has to go before the vector does.
        fMethod.fOnRequest = nullptr;
    }
}

TEST_F(InputMethodsTest, AScriptThatNoInputMethodServesIsStoredAsTheKeyScriptBeforeAnyKeyboardMenuState)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    // Reset after the document is made, so that no state left by making it is found by the call
    // below.
    ResetKeyboardMenuState();
    ASSERT_FALSE(IsPasteboardKeyboardMenuStateAvailable());
    // None of the fixture's methods is for Arabic, so what remains to be seen of this call is the
    // key script that it stores.
    utActivateAllIMForScriptInDoc(document, smArabic, true, smJapanese);
    SInt32 keyScript = -1;
    ASSERT_TRUE(GetPasteboardKeyScript(&keyScript));
    EXPECT_EQ(keyScript & 0xFFFF, smArabic);
    // The preferences hold it for a process that finds no state at all.
    ResetKeyboardMenuState();
    EXPECT_EQ(ReadKeyScript(), smArabic);
}

TEST_F(InputMethodsTest, AnInputModeGoesToTheDocumentsInstanceOnlyWhenItIsOfTheDefaultMethod)
{
    if (fHandedOver)
        return;
    const KyStringRef mode = KYSTR("orvel.test.shared.mode");
    ASSERT_EQ(EnableInputMode(mode, fWithModes.GetComponent()), noErr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    const auto modesGiven = [](TestTextService& ioMethod, int& outCount) {
        // The callback keeps a reference to the caller's counter, which is why both callbacks are
        // removed at the end of each round.
        ioMethod.fOnRequest = [&outCount](const ComponentParameters& inParams) {
            if (inParams.what == kCMSetTextServiceProperty && inParams.params[1] == kTextServiceInputModePropertyTag)
                ++outCount;
        };
    };
    // The document may still hold an instance of the method that was the default before; the mode then selects its
    // source. Nothing has selected that source before.
    for (TestTextService* opened : { &fWithModes, &fAnother }) {
        const bool own = opened == &fWithModes;
        SCOPED_TRACE(own ? "the default method's instance" : "another method's instance");
        utCloseIM4Document(document, smJapanese, kKeyboardInputMethodClass, false);
        ASSERT_EQ(
            utOpenIM4Document(document, opened->GetComponent(), smJapanese, kKeyboardInputMethodClass, false, false),
            noErr);
        // The default is fWithModes in both rounds, set after the instance is opened. In the
        // second round the document therefore holds an instance of fAnother that is no longer of
        // the default method.
        SetDefIMInfoComponent(smJapanese, kKeyboardInputMethodClass, fWithModes.GetComponent());
        int toDefault = 0, toOther = 0;
        modesGiven(fWithModes, toDefault);
        modesGiven(fAnother, toOther);
        // The value is the string reference itself, so its address and the size of a reference are
        // passed, not the characters.
        EXPECT_EQ(TSMSetDocumentProperty(document, kTextServiceInputModePropertyTag, sizeof(mode), &mode), noErr);
        EXPECT_EQ(toDefault, own ? 1 : 0);
        EXPECT_EQ(toOther, 0);
        const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
        // The mode's source becomes current just when the instance did not take the mode. The
        // round with the default method's own instance has to come first: once the other round has
        // selected the source, it would be found current here.
        EXPECT_EQ(KyEqual(TSMGetInputSourceProperty(current, kTSMInputSourcePropertyInputMode), mode), !own);
        fWithModes.fOnRequest = nullptr;
        fAnother.fOnRequest = nullptr;
    }
    utCloseAllIMForDoc(document);
}

TEST_F(InputMethodsTest, OnlyAnInputMethodWithInputModesServesTwoScriptsOfADocumentFromOneInstance)
{
    if (fHandedOver)
        return;
    for (TestTextService* method : { &fAnother, &fWithModes }) {
        const bool modes = method == &fWithModes;
        SCOPED_TRACE(modes ? "with input modes" : "without input modes");
        const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
        // Counted from here on, so instances that were open before do not matter.
        const size_t before = method->fOpen.size();
        for (const ScriptCode script : { smJapanese, smKorean })
            ASSERT_EQ(
                utOpenIM4Document(document, method->GetComponent(), script, kKeyboardInputMethodClass, false, false),
                noErr);
        EXPECT_EQ(method->fOpen.size() - before, modes ? 1u : 2u);
        // Closed for one script, a shared instance goes on serving the other.
        utCloseIM4Document(document, smKorean, kKeyboardInputMethodClass, false);
        // Without input modes, closing Korean takes 2 instances down to 1. With them, the single
        // instance stays at 1 because Japanese still uses it.
        EXPECT_EQ(method->fOpen.size() - before, 1u);
        utCloseAllIMForDoc(document);
    }
}

TEST_F(InputMethodsTest, AnotherClassIsGivenADefaultOnlyWhileTheClassIsEnabled)
{
    if (fHandedOver)
        return;
    for (const TestTextService* service : { &fOfClass, &fOfDisabledClass }) {
        const bool enabled = service == &fOfClass;
        SCOPED_TRACE(enabled ? "class enabled" : "class disabled");
        service->Enable();
        const ScriptCode script = enabled ? smGreek : smCyrillic;
        // The service is enabled in both rounds, so the class setting is what makes the answers
        // differ.
        ASSERT_EQ(enabled ? EnableTextServiceClass(kOtherClass, kTSClassEnablingForceLevelNormal)
                          : DisableTextServiceClass(kOtherClass, kTSClassEnablingForceLevelNormal),
            noErr);
        const ScriptLanguageRecord record { script, static_cast<LangCode>(GetScriptVariable(script, smScriptLang)) };
        Component found = nullptr;
        EXPECT_EQ(GetDefaultInputMethodOfClass(&found, &record, kOtherClass),
            enabled ? noErr : tsmDefaultIsNotInputMethodErr);
        EXPECT_EQ(found, enabled ? service->GetComponent() : nullptr);
    }
}

TEST_F(InputMethodsTest, ANewDefaultTellsTheViewerTheLayoutOrRemovesTheOverrideAndNoChangeTellsNothing)
{
    if (fHandedOver)
        return;
    std::vector<Received> received;
    const LocalPort viewer("orvel.tsm.keyboardviewer", Record, &received);
    ASSERT_TRUE(viewer.IsOpen());
    const KeyboardLayoutRef layout = BuiltInLayout();
    ASSERT_NE(layout, nullptr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // Messages arrive when the run loop turns. Those caused by activating the document are drained
    // here, so that the lists below hold one change each.
    RunLoopBriefly();
    TakeMessageIds(received);

    ASSERT_EQ(MySetDefaultInputMethodOfClass(fAnother.GetComponent(), kJapanese, kKeyboardInputMethodClass), noErr);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), std::vector<SInt32> { kViewerCurrentLayout });

    // The override sends one message and the new default sends the other: with an override in
    // force, the change removes it and reports that in place of the current layout.
    ASSERT_EQ(TSMSetKeyboardLayoutOverride(layout), noErr);
    ASSERT_EQ(MySetDefaultInputMethodOfClass(fMethod.GetComponent(), kJapanese, kKeyboardInputMethodClass), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride(), nullptr);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), (std::vector<SInt32> { kViewerOverrideSpecified, kViewerOverrideRemoved }));

    // fMethod is the default already since the call before, so the viewer must hear nothing.
    ASSERT_EQ(MySetDefaultInputMethodOfClass(fMethod.GetComponent(), kJapanese, kKeyboardInputMethodClass), noErr);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), std::vector<SInt32> {});
}

TEST_F(InputMethodsTest, ALanguageSwitchBetweenScriptsOfOneMethodFixesTheDocumentUnlessTheMethodHasInputModes)
{
    if (fHandedOver)
        return;
    for (TestTextService* method : { &fAnother, &fWithModes }) {
        const bool modes = method == &fWithModes;
        SCOPED_TRACE(modes ? "with input modes" : "without input modes");
        // The round before ended in Korean. Without going back to Japanese, the switch below would
        // not change the language.
        ASSERT_EQ(SetTextServiceLanguage(&kJapanese), noErr);
        // Both scripts get the same default method, so the switch stays within one method and
        // whether it has input modes decides the outcome.
        for (const ScriptCode script : { smJapanese, smKorean })
            SetDefIMInfoComponent(script, kKeyboardInputMethodClass, method->GetComponent());
        const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
        ASSERT_EQ(ActivateTSMDocument(document), noErr);
        ASSERT_EQ(utOpenActivateAllIMForScriptInDoc(document, smJapanese, true), noErr);
        // Taken after the activation, so that only fixes caused by the language switch count.
        const auto fixes = std::ranges::count(method->fRequests, kCMFixTextService);
        ASSERT_EQ(SetTextServiceLanguage(&kKorean), noErr);
        EXPECT_EQ(std::ranges::count(method->fRequests, kCMFixTextService) - fixes, modes ? 0 : 1);
        utCloseAllIMForDoc(document);
    }
}

TEST_F(InputMethodsTest, ADocumentActivatedWhileTheContextIsInactiveHasItsInputMethodsActivatedByTheNextActivation)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    const auto activations = [this] {
        return std::ranges::count(fMethod.fRequests, SInt16 { kCMActivateTextService });
    };
    SetTSMContextActiveState(false);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // The document becomes the active one even though its method has not been activated yet; the
    // next activation has to make up for that.
    EXPECT_EQ(TSMGetActiveDocument(), document);
    EXPECT_EQ(activations(), 0);

    SetTSMContextActiveState(true);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(activations(), 1);
    // The document is activated in full already: activating it again leaves its input methods as they are.
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(activations(), 1);
    SetTSMContextActiveState(false);
}
