// What a document's activation and deactivation carry out: the menus of its services, the input sources it may
// choose and goes back to, the keyboard-layout override, the preferred script and the Unicode input.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"

#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputSources/LayoutFiles.h"
#include "InputSources/TextInputGlobals.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

constexpr MenuID kServiceMenuID = 500;

constexpr ResID kSecondLayoutID = 300;

constexpr std::size_t kMostAllocations = 2000;

SInt32 CurrentSourceID()
{
    return NumberValue<SInt32>(
        TSMGetInputSourceProperty(Adopted(TSMCurrentKeyboardInputSourceRefCreate()), kTSMInputSourcePropertyIdentifier))
        .value_or(-1);
}

UInt32 UnicodeInputFlags()
{
    UInt32 flags = 0;
    GetAppEnabledKeyScriptsInfo(nullptr, nullptr, &flags);
    return flags;
}

/// An installed keyboard input source that types no ASCII; none when there is none.
Ref<TSMInputSourceRef> FirstSourceThatTypesNoAscii()
{
    return FindInputSource([](TSMInputSourceRef inSource) {
        const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
        return kind != nullptr && KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod)
            && !TSMIsInputSourceAsciiCapable(inSource);
    });
}

/// Makes the source the one that the document used last.
void UseLastSource(TSMDocumentID inDocument, TSMInputSourceRef inSource)
{
    TSMInputSourceRef& last = RecordOf(inDocument).iDocLastUsedInputSource;
    KyRetain(inSource);
    if (last != nullptr)
        KyRelease(last);
    last = inSource;
}

/// The application is active as far as text input goes once the desk has run a little.
class ActivationTest : public TextServicesTest {
protected:
    void ActivateApplication() { fDesk.Wait(0.5).Run(); }

    /// Installs a second keyboard layout and enables its source, beside the built-in one. The layout folders and
    /// the input-source table are the process's own: the test runs in a fresh process.
    void InstallSecondLayout()
    {
        InstallLayoutCopy("second.rsrc", kSecondLayoutID, "Second");
        fSecond = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondLayoutID));
        fBuiltIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
        ASSERT_TRUE(fSecond != nullptr && fBuiltIn != nullptr);
        ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    }

    Desk fDesk;
    Ref<TSMInputSourceRef> fSecond;
    Ref<TSMInputSourceRef> fBuiltIn;
};

}

TEST_F(ActivationTest, AnOpenedServicesMenuLeavesTheMenuBarWithItsDocumentAndComesBackWithIt)
{
    TestTextService service('tsv1', smRoman);
    ASSERT_EQ(CreateNewMenu(kServiceMenuID, 0, &service.fMenu), noErr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ActivateApplication();
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenTextService(document, service.GetComponent(), &instance), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), service.fMenu);
    ASSERT_EQ(DeactivateTSMDocument(document), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), nullptr);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), service.fMenu);
    CloseTextService(document, instance);
    EXPECT_EQ(GetMenuHandle(kServiceMenuID), nullptr);
    service.fMenu = nullptr;
}

TEST_F(ActivationTest, ActivatingADocumentTellsTheServerWhichInputSourcesItMayChoose)
{
    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ActivateApplication();
    RunLoopBriefly();
    for (const Received& message : std::exchange(received, {}))
        if (message.data != nullptr)
            KyRelease(message.data);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    // Again for the document that is already active: its set may have changed.
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    RunLoopBriefly();
    const auto restricted = std::ranges::count_if(
        received, [](const Received& inMessage) { return inMessage.id == kUIServerRestrictSources; });
    EXPECT_EQ(restricted, 2);
    for (const Received& message : received)
        if (message.data != nullptr)
            KyRelease(message.data);
}

TEST_F(ActivationTest, ANewDocumentOpensTheSelectedInputMethodsWithoutActivatingThem)
{
    TestTextService selected('tsv2', smRoman);
    ASSERT_EQ(SelectIMInfoComponent('tsv2', selected.GetComponent()), noErr);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(selected.fOpen.size(), 1u);
    EXPECT_EQ(std::ranges::count(selected.fRequests, kCMActivateTextService), 0);
    DeselectIMInfoComponent('tsv2', selected.GetComponent());
    // The document goes before its input method does.
    ASSERT_EQ(DeleteTSMDocument(document), noErr);
    fDocuments.clear();
}

TEST_F(ActivationTest, ASelectedInputMethodThatCannotBeRecordedInTheDocumentIsClosedAgain)
{
    TestTextService selected('tsv2', smRoman);
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    const Component component = selected.GetComponent();
    const auto count = [&](SInt16 inSelector) { return std::ranges::count(selected.fRequests, inSelector); };
    // Allocations fail from each count in turn: once the document's selected input methods are closed, none of the
    // method's instances is left open and each activation is undone.
    SweepFailingAllocations("opening a selected input method", kMostAllocations, [&](FailingRun& inRun) {
        const auto activations = count(kCMActivateTextService);
        const auto deactivations = count(kCMDeactivateTextService);
        const size_t open = selected.fOpen.size();
        const OSErr err = inRun.During([&] {
            try {
                return utOpenSelectedInputMethodInDoc(component, document, 'tsv2', true);
            } catch (const std::bad_alloc&) {
                return OSErr { memFullErr };
            }
        });
        utCloseSelectedInputMethodInDoc(document, component, 'tsv2', true);
        EXPECT_EQ(selected.fOpen.size(), open) << "after " << inRun.Allowed() << ", answered " << err;
        EXPECT_EQ(count(kCMActivateTextService) - activations, count(kCMDeactivateTextService) - deactivations)
            << "after " << inRun.Allowed();
        if (!inRun.Refused()) {
            EXPECT_EQ(err, noErr);
        }
    });
}

TEST_F(ActivationTest, AnOverrideThatNobodySetAgainGoesWithTheActivationAndOtherwiseTheViewerHearsTheLayout)
{
    if (RanInFreshProcess())
        return;
    std::vector<Received> received;
    const LocalPort viewer("orvel.tsm.keyboardviewer", Record, &received);
    ASSERT_TRUE(viewer.IsOpen());
    const KeyboardLayoutRef layout = BuiltInLayout();
    ASSERT_NE(layout, nullptr);
    TestTextService service('tsv1', smRoman);
    const TSMDocumentID first = NewDocument({ kTextServiceDocumentInterfaceType });
    const TSMDocumentID second = NewDocument({ kTextServiceDocumentInterfaceType });
    ComponentInstance instance = nullptr;
    ASSERT_EQ(OpenTextService(second, service.GetComponent(), &instance), noErr);
    ActivateApplication();

    ASSERT_EQ(TSMSetKeyboardLayoutOverride(layout), noErr);
    RunLoopBriefly();
    TakeMessageIds(received);
    ASSERT_EQ(ActivateTSMDocument(first), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride(), nullptr);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), std::vector<SInt32> { kViewerOverrideRemoved });

    // Without an override the viewer is told the layout; one that a service sets while it activates stays.
    service.fOnRequest = [layout](const ComponentParameters& inParams) {
        if (inParams.what == kCMActivateTextService)
            TSMSetKeyboardLayoutOverride(layout);
    };
    ASSERT_EQ(ActivateTSMDocument(second), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride(), layout);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), std::vector<SInt32> { kViewerOverrideSpecified });
    service.fOnRequest = nullptr;
    ASSERT_EQ(ActivateTSMDocument(first), noErr);
    ASSERT_EQ(TSMSetKeyboardLayoutOverride(nullptr), noErr);
    RunLoopBriefly();
    TakeMessageIds(received);
    ASSERT_EQ(ActivateTSMDocument(second), noErr);
    RunLoopBriefly();
    EXPECT_EQ(TakeMessageIds(received), std::vector<SInt32> { kViewerCurrentLayout });
    CloseTextService(second, instance);
}

TEST_F(ActivationTest, WithSourcesKeptPerDocumentEachDocumentGetsBackTheSourceLastUsedInIt)
{
    if (RanInFreshProcess())
        return;
    ASSERT_NO_FATAL_FAILURE(InstallSecondLayout());
    const TSMInputSourceRef second = fSecond, builtIn = fBuiltIn;
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanTrue);
    const TSMDocumentID first = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const TSMDocumentID other = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ActivateApplication();
    ASSERT_EQ(ActivateTSMDocument(first), noErr);
    ASSERT_EQ(TSMSelectInputSource(second), noErr);
    ASSERT_EQ(ActivateTSMDocument(other), noErr);
    ASSERT_EQ(TSMSelectInputSource(builtIn), noErr);

    // The script of the source becomes the document's.
    RecordOf(first).iDocUseThisScript = smJapanese;
    ASSERT_EQ(ActivateTSMDocument(first), noErr);
    EXPECT_EQ(CurrentSourceID(), kSecondLayoutID);
    EXPECT_EQ(RecordOf(first).iDocUseThisScript, smRoman);
    ASSERT_EQ(ActivateTSMDocument(other), noErr);
    EXPECT_EQ(CurrentSourceID(), 0);
}

// Removing the override of the active document gives back the source that was current before the document's own
// took its place, also when that own source was its last one rather than a stored override.
TEST_F(ActivationTest, RemovingTheActiveDocumentsOverrideGivesBackTheSavedSourceWhetherOrNotOneWasStored)
{
    if (RanInFreshProcess())
        return;
    ASSERT_NO_FATAL_FAILURE(InstallSecondLayout());
    const TSMInputSourceRef second = fSecond, builtIn = fBuiltIn;
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ActivateApplication();
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    for (const bool stored : { true, false }) {
        ASSERT_EQ(TSMSelectInputSource(builtIn), noErr);
        ASSERT_EQ(TSMSetSavedCurrentInputSource(builtIn), noErr);
        ASSERT_EQ(TSMSelectInputSource(second), noErr);
        if (stored) {
            ASSERT_EQ(
                SetTSMDocumentKyTypeProperty(document, kTSMDocumentInputSourceOverridePropertyTag, second), noErr);
        }
        EXPECT_EQ(TSMRemoveDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag), noErr);
        EXPECT_EQ(CurrentSourceID(), 0) << "stored " << stored;
        EXPECT_EQ(Adopted(TSMSavedCurrentInputSourceRefCreate()), nullptr) << "stored " << stored;
    }
}

TEST_F(ActivationTest, ActivationLeavesThePreferredScriptThatTheKeyboardMenuRecordedAlone)
{
    if (RanInFreshProcess())
        return;
    TestTextService method(kKeyboardInputMethodClass, smJapanese);
    UseKeyScript(smJapanese);
    method.Enable();
    const TSMDocumentID document = NewDocument({ kTextServiceDocumentInterfaceType });
    ActivateApplication();
    // The method's activation records its script, which the user did not prefer.
    SetPasteboardPreferredKeyScript(smRoman);
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    ASSERT_GT(std::ranges::count(method.fRequests, kCMActivateTextService), 0);
    EXPECT_EQ(GetPasteboardPreferredKeyScript(), smRoman);
}

TEST_F(ActivationTest, ActivationTurnsUnicodeInputOffOnlyForADocumentThatCannotTakeIt)
{
    if (RanInFreshProcess())
        return;
    ActivateApplication();
    UInt8 state = 0;
    UInt32 scripts = 0;
    GetAppEnabledKeyScriptsInfo(&state, &scripts, nullptr);
    const struct {
        OSType type;
        UInt32 after;
    } cases[] = {
        { kTextServiceDocumentInterfaceType, kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask },
        { kTSMDocumentUnicodePropertyTag, kUnicodeScriptEnabledMask },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type == kTSMDocumentUnicodePropertyTag ? "a Unicode document" : "a plain document");
        const TSMDocumentID document = NewDocument({ c.type });
        SetAppEnabledKeyScriptsInfo(state, scripts, kUnicodeScriptEnabledMask);
        ASSERT_EQ(ActivateTSMDocument(document), noErr);
        EXPECT_EQ(UnicodeInputFlags(), c.after);
    }
}

TEST_F(ActivationTest, ADocumentThatCannotTakeUnicodeLeavesTheUnicodeScriptForTheSystemScriptUnlessItTypesAscii)
{
    // The input sources and the script variables are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Probe Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana");
    const auto kana = FirstSourceThatTypesNoAscii();
    ASSERT_NE(kana, nullptr);
    const auto builtIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
    // The document's own source is the one that counts.
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanTrue);
    ActivateApplication();
    const struct {
        OSType type;
        ScriptCode system;
        bool ascii;
        ScriptCode after;
    } cases[] = {
        { kTextServiceDocumentInterfaceType, smRoman, false, smRoman },
        { kTextServiceDocumentInterfaceType, smUnicodeScript, false, smRoman },
        { kTextServiceDocumentInterfaceType, smRoman, true, smJapanese },
        { kTSMDocumentUnicodePropertyTag, smRoman, false, smJapanese },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.type == kTSMDocumentUnicodePropertyTag ? "Unicode" : "plain")
                                        << " document, system script " << c.system << (c.ascii ? ", ASCII" : ""));
        const TSMDocumentID document = NewDocument({ c.type });
        UseLastSource(document, c.ascii ? builtIn.Get() : kana.Get());
        SetScriptManagerVariable(smSysScript, c.system);
        SetScriptManagerVariable(smKeyScript, smJapanese);
        utAdjustType4InputState(document, smUnicodeScript);
        EXPECT_EQ(GetScriptManagerVariable(smKeyScript), c.after);
    }
    SetScriptManagerVariable(smSysScript, smRoman);
}

TEST_F(ActivationTest, AnActivationThatRunsShortLeavesNoDocumentNamedAsBeingActivated)
{
    const TSMDocumentID first = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ActivateApplication();
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    const auto subset = Adopted(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
    KySetAddValue(subset, current.Get());
    // The allocations fail from each in turn on while a second document, which may choose only the current source,
    // is activated: afterwards no document is being activated, and once the second is deleted the calls that fall
    // back on the document being activated find none that is gone.
    OSType types[] = { kTSMDocumentUnicodePropertyTag };
    SweepFailingAllocations("activation", kMostAllocations, [&](FailingRun& inRun) {
        TSMDocumentID second = nullptr;
        ASSERT_EQ(NewTSMDocument(std::size(types), types, &second, 0), noErr);
        ASSERT_EQ(SetTSMDocumentKyTypeProperty(second, kTSMDocumentEnabledInputSourcesPropertyTag, subset), noErr);
        ASSERT_EQ(ActivateTSMDocument(first), noErr);
        inRun.During([&] { ActivateTSMDocument(second); });
        EXPECT_EQ(gActivatingDocID, nullptr) << "after " << inRun.Allowed();
        ASSERT_EQ(DeleteTSMDocument(second), noErr);
        _IsCurrentTSMDocumentUnicodePriv();
        _IsTSMDocumentUsingAsciiInput(nullptr, nullptr);
    });
}
