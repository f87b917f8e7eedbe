// Enabling and selecting input sources through the text services: the menu extra, the script's defaults, the
// keyboard-layout override and what the interface server and the keyboard viewer hear of it.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"

#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSources.h"
#include "InputSources/LayoutFiles.h"
#include "InputSources/TextInputGlobals.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/InputSourceSelection.h"
#include "TextServicesMgr/Sources/InputSourceSwitching.h"
#include "TextServicesMgr/Sources/Messages.h"

namespace {

// Enables, selects, overrides and switches input sources, and checks both the source that ends up
// current and the messages sent to the interface server and the keyboard viewer. The fixture
// installs a second layout beside the built-in one, whose identifier is 0; it starts disabled, so
// tests that need a choice enable it first. Local ports collect messages, which arrive once the
// run loop turns, so tests run it before they read them. For the switching keys, a press starts or
// advances a switch and letting go of the modifiers commits it.
constexpr SInt32 kSecondID = 300;
/// The most allocations that enabling or selecting a layout is let make before it is expected to succeed.
constexpr std::size_t kMostSelectionAllocations = 100000;

// A source without a number for its identifier gives -1, which keeps it apart from the built-in
// layout's valid 0.
SInt32 IdentifierOf(TSMInputSourceRef inSource)
{
    return NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier)).value_or(-1);
}

// Besides listing the identifiers, this releases the data of each message, while the caller's
// vector stays filled. It may be called once for the same messages; a caller that goes on
// collecting has to clear the vector before the next call.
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

/// Runs the call with allocations failing from the `inAllowed`th on; whether any was refused.
template<typename Function>
bool RanShortOfMemory(std::size_t inAllowed, Function&& inCall)
{
    // The failing stretch lasts as long as this object, up to the return, so whatever the caller
    // does next has its memory back.
    const FailingAllocations failing(inAllowed);
    inCall();
    return failing.Refused();
}

bool IsEnabled(TSMInputSourceRef inSource)
{
    // Compares with the one shared true value, so a source that has no such property counts as not
    // enabled.
    return TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIsEnabled) == kKyBooleanTrue;
}

class InputSourceSelectionTest : public TextServicesTest {
protected:
    void SetUp() override
    {
        // The layout folders and the input-source table are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        // The layout file has to be installed before a source is asked for by its identifier.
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
    // The second layout makes two sources to choose from, so the menu extra appears; disabling it
    // leaves one, and the extra has to go again.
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
    // Choosing a layout leaves the Roman script without a default input mode. The component starts
    // at -1 so that the 0 expected below has to be written by the call, not merely left over.
    Ref<KyStringRef> mode;
    TSMComponentID modeComponent = -1;
    CopyDefaultInputMode(smRoman, mode.Out(), &modeComponent);
    EXPECT_EQ(mode, nullptr);
    EXPECT_EQ(modeComponent, 0);
    // Deselecting a keyboard source is refused: another one takes its place instead.
    EXPECT_EQ(TSMDeselectInputSource(fSecond), paramErr);
    // The refused call must also have no side effect, so the second layout is still current.
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), kSecondID);
    RunLoopBriefly();
    const auto ids = IdsOf(received);
    // Only the presence of the message is checked, because enabling the layout happened with the
    // port already open and may have sent messages of its own.
    EXPECT_NE(std::ranges::find(ids, kUIServerSourceChanged), ids.end());
}

TEST_F(InputSourceSelectionTest, TheLayoutOverrideIsCountedAndTheViewerHearsOfItEitherWay)
{
    if (fHandedOver)
        return;
    std::vector<Received> received;
    const LocalPort viewer("orvel.tsm.keyboardviewer", Record, &received);
    ASSERT_TRUE(viewer.IsOpen());
    // The count belongs to the process, so it is compared with its value here. Setting the
    // override and clearing it with null each add one, which makes 2.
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
    // A well-formed mode that no source matches is not an error: the call answers noErr and the
    // built-in layout, identifier 0, stays current.
    EXPECT_EQ(TSMSelectInputMode(service.GetComponent(), mode), noErr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), 0);
}

namespace {

/// The key and modifiers of a switching hot key.
struct SwitchKey {
    UInt32 keyCode = 0;
    UInt32 modifiers = 0;
};

// The bindings are looked up, not written into the tests, so the keys pressed below are the ones
// that the hot keys have at that moment.
SwitchKey KeyOf(DwSSymbolicHotKey inHotKey)
{
    SwitchKey key;
    _GetSymbolicHotKeyValue(inHotKey, &key.keyCode, &key.modifiers, nullptr);
    return key;
}

OSStatus Press(const SwitchKey& inKey)
{
    // The call takes the modifiers before the key code, the reverse of the order in SwitchKey.
    // Both are plain integers, so swapping them would still compile.
    return ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, inKey.modifiers, inKey.keyCode);
}

OSStatus ReleaseModifiers()
{
    // A change to no modifiers at all is what ends a switch. With none under way the answer is
    // eventNotHandledErr, which the tests use to show that nothing is left to commit.
    return ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyModifiersChanged, 0, 0);
}

}

TEST_F(InputSourceSelectionTest, ThePreviousSourceKeyTogglesUntilTheModifiersAreReleased)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    std::vector<Received> received;
    // Opened after the layout was enabled, so the list of messages begins with the switch itself.
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    const SInt32 starting = IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate()));
    // Works from either start: if the built-in layout (0) is current, the other one is 300, and
    // the reverse.
    const SInt32 other = starting == kSecondID ? 0 : kSecondID;
    const SwitchKey toggle = KeyOf(kDwSHotKeyPreviousInputSource);
    // Shown: the other source, the starting one, the other again; the release commits it.
    EXPECT_EQ(Press(toggle), noErr);
    EXPECT_EQ(Press(toggle), noErr);
    EXPECT_EQ(Press(toggle), noErr);
    // An ASSERT, since the next line reads through the pointer and it is null when no switch is
    // under way.
    ASSERT_NE(CurrentInputSourceSwitch(), nullptr);
    // Starting at 0, the three presses show 300, 0 and 300, so an odd number of them ends on the
    // previous source.
    EXPECT_EQ(CurrentInputSourceSwitch()->index, CurrentInputSourceSwitch()->prevIndex);
    EXPECT_EQ(ReleaseModifiers(), noErr);
    EXPECT_EQ(CurrentInputSourceSwitch(), nullptr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), other);
    RunLoopBriefly();
    const std::vector<SInt32> ids = IdsOf(received);
    // Committing selects a source, which may send more messages, so the list is cut right after
    // the commit. Its front is not trimmed: nothing may come before the beginning of the switch.
    const std::vector<SInt32> switching(ids.begin(), std::ranges::find(ids, kUIServerSwitchCommit) + 1);
    EXPECT_EQ(switching,
        (std::vector<SInt32> { kUIServerSwitchBegin, kUIServerSwitchShow, kUIServerSwitchShow, kUIServerSwitchShow,
            kUIServerSwitchCommit }));
    // Releasing again commits nothing.
    EXPECT_EQ(ReleaseModifiers(), eventNotHandledErr);
}

TEST_F(InputSourceSelectionTest, TheNextSourceKeyCyclesAndAddingTheOtherModifiersTogglesFromWhatIsShown)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    const SInt32 starting = IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate()));
    const SwitchKey cycle = KeyOf(kDwSHotKeyNextInputSource);
    const SwitchKey toggle = KeyOf(kDwSHotKeyPreviousInputSource);
    EXPECT_EQ(Press(cycle), noErr);
    ASSERT_NE(CurrentInputSourceSwitch(), nullptr);
    EXPECT_EQ(CurrentInputSourceSwitch()->nextState, kSwitchCycle);
    // The first press already moves away from the starting source; it does not merely open the
    // switch on it.
    EXPECT_NE(CurrentInputSourceSwitch()->index, CurrentInputSourceSwitch()->origIndex);
    // No key goes down here. The change of modifiers alone turns the running switch from cycling
    // to toggling, and the same switch goes on from the source that it shows.
    ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyModifiersChanged, toggle.modifiers, 0);
    EXPECT_EQ(CurrentInputSourceSwitch()->nextState, kSwitchToggle);
    // Holding the key does not step.
    EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyRepeat, cycle.modifiers, cycle.keyCode),
        eventNotHandledErr);
    EXPECT_EQ(ReleaseModifiers(), noErr);
    // Nothing has moved the switch since the first press, as the repeat was refused, so the
    // release commits a source other than the starting one.
    EXPECT_NE(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), starting);
}

TEST_F(InputSourceSelectionTest, AnInputModeTogglesToThePrimaryModeOfTheOtherKindInItsInputMethod)
{
    if (fHandedOver)
        return;
    // Katakana comes first among the modes that do not type ASCII, so a choice that skipped the walk over the
    // input method's modes would take it from an ASCII start, and the layout from the other.
    const Component method =
        RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.switching",
            { { "orvel.roman", true, true, "smRoman", {}, true }, { "orvel.katakana" },
                { "orvel.hiragana", true, true, {}, {}, true } });
    // The modes are looked up right below, so the cache has to take in the newly registered method
    // first.
    RebuildInputMethodCache();
    const auto id = static_cast<SInt32>(GetComponentID(method));
    const auto mode = [id](const char* inName) {
        return Adopted(_CreateInputSourceRefForParams(id, kKeyboardInputMethodClass, MakeString(inName)));
    };
    const auto roman = mode("orvel.roman");
    const auto katakana = mode("orvel.katakana");
    const auto hiragana = mode("orvel.hiragana");
    ASSERT_TRUE(roman != nullptr && katakana != nullptr && hiragana != nullptr);
    // The cases depend on Roman typing ASCII and Katakana not doing so; checking it here keeps a
    // mistake in the fake from looking like a wrong choice.
    ASSERT_TRUE(TSMIsInputSourceAsciiCapable(roman));
    ASSERT_FALSE(TSMIsInputSourceAsciiCapable(katakana));
    // The order decides the cases: the built-in layout is at 0, Roman at 1, Katakana at 2 and
    // Hiragana at 3.
    const auto sources = MakeMutableArray();
    for (const TSMInputSourceRef source : { fBuiltIn.Get(), roman.Get(), katakana.Get(), hiragana.Get() })
        KyArrayAppendValue(sources, source);
    // From Roman at 1 the answer is Hiragana, although Katakana stands before it in the array.
    // From Katakana at 2 it is Roman, although the built-in layout at 0 types ASCII too and comes
    // first.
    const struct {
        KyIndex start;
        TSMInputSourceRef expected;
    } cases[] = { { 1, hiragana }, { 2, roman } };
    for (const auto& c : cases) {
        const auto previous = Adopted(DeterminePreviousInputSource(c.start, sources));
        EXPECT_TRUE(previous != nullptr && KyEqual(previous, c.expected)) << "from " << c.start;
    }
}

TEST_F(InputSourceSelectionTest, ASwitchThatMemoryRunsOutForStartsNothingAndKeepsNothing)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    // Fixes the starting source, which every run of the sweep then has to leave current for the
    // next one.
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    const SwitchKey toggle = KeyOf(kDwSHotKeyPreviousInputSource);
    const auto pressOnce = [&](FailingRun& inRun) {
        // Taken anew for each run, because a run that does start a switch may leave other counts
        // behind than it found.
        const KyIndex held[] = { KyGetRetainCount(fBuiltIn), KyGetRetainCount(fSecond) };
        // Only the first press runs short of memory. The second press and the release below work
        // normally and bring the switch to its end.
        const OSStatus status = inRun.During([&] { return Press(toggle); });
        const std::string where = "after " + std::to_string(inRun.Allowed());
        // Whether a switch exists decides what is checked, not whether an allocation was refused:
        // some refusals still let the switch start.
        if (CurrentInputSourceSwitch() == nullptr) {
            // A switch that could not be started is a key that was not handled, and holds on to no source.
            EXPECT_EQ(status, eventNotHandledErr) << where;
            EXPECT_EQ(KyGetRetainCount(fBuiltIn), held[0]) << where;
            EXPECT_EQ(KyGetRetainCount(fSecond), held[1]) << where;
            return;
        }
        // Shown back to the starting source, the switch commits what is current already.
        EXPECT_EQ(Press(toggle), noErr) << where;
        // Ends the switch, so that the next run begins with none pending.
        EXPECT_EQ(ReleaseModifiers(), noErr) << where;
    };
    // One allocation refused at a time: the others go on, and the record is made as far as memory lets it.
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations("starting a switch", kMostAllocations, pressOnce, FailingAllocations::Failures::kOne);
}

TEST_F(InputSourceSelectionTest, TheSwitchingKeysStartNothingWhileHotKeysAreOffOrThereIsNoChoice)
{
    if (fHandedOver)
        return;
    const SwitchKey toggle = KeyOf(kDwSHotKeyPreviousInputSource);
    // One selectable source: nothing to toggle to.
    EXPECT_EQ(Press(toggle), eventNotHandledErr);
    EXPECT_EQ(CurrentInputSourceSwitch(), nullptr);
    // From here on there is a choice of sources, so a refused press can only be due to the hot
    // keys being off.
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    // Each way of turning the hot keys off is followed by its counterpart that turns them on, so
    // each step changes the state and the loop ends with the keys on.
    for (const auto& [notification, enabled] : { std::pair { kDwSEventNotificationHotKeysGloballyDisabled, false },
             std::pair { kDwSEventNotificationHotKeysGloballyEnabled, true },
             std::pair { kDwSEventNotificationHotKeysGloballyDisabledExceptAccess, false },
             std::pair { kDwSEventNotificationHotKeysGloballyEnabledExceptAccess, true } }) {
        GlobalHotKeyModeChanged(notification, nullptr, 0, nullptr);
        EXPECT_EQ(AreHotKeysGloballyEnabled(), enabled) << notification;
    }
    GlobalHotKeyModeChanged(kDwSEventNotificationHotKeysGloballyDisabled, nullptr, 0, nullptr);
    EXPECT_EQ(Press(toggle), eventNotHandledErr);
    GlobalHotKeyModeChanged(kDwSEventNotificationHotKeysGloballyEnabled, nullptr, 0, nullptr);
    // The same press that was refused a moment ago now starts a switch, which shows that the state
    // was read anew and the refusal left nothing behind.
    EXPECT_EQ(Press(toggle), noErr);
    // Commits the switch, so that none stays open in the process.
    EXPECT_EQ(ReleaseModifiers(), noErr);
}

TEST_F(InputSourceSelectionTest, KanaAndEisuAreSwallowedWithoutTheJapaneseKeyScriptOrWithCommand)
{
    if (fHandedOver)
        return;
    // A precondition: with the Japanese key script available these keys may do more than be
    // swallowed.
    ASSERT_FALSE(GetKeyScriptState(smJapanese));
    for (const UInt32 key : { UInt32(kVirtualKeyKana), UInt32(kVirtualKeyEisu) }) {
        // Here noErr means that the key was taken although nothing was switched. The Return key
        // below gets eventNotHandledErr, so the function does not simply take whatever it is
        // given.
        EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, 0, key), noErr);
        EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, cmdKey, key), noErr);
        EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyRepeat, 0, key), noErr);
    }
    EXPECT_EQ(ProcessInputSourceSwitchKeySequenceCandidate(kEventRawKeyDown, 0, kVirtualKeyReturn), eventNotHandledErr);
}

namespace {

// The caller owns the returned set and has to adopt it. The set retains its members, so they stay
// alive for as long as it does.
KySetRef NewSet(std::vector<const void*> inMembers)
{
    KyMutableSetRef set = KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks);
    for (const void* member : inMembers)
        KySetAddValue(set, member);
    return set;
}

}

TEST_F(InputSourceSelectionTest, ADocumentsSubsetKeepsOnlyUsableSourcesAndItsOverrideFallsBackWithinIt)
{
    if (fHandedOver)
        return;
    // Fixes the current source, which the fallback cases below answer with.
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    const auto both = Adopted(NewSet({ fBuiltIn.Get(), fSecond.Get() }));
    const auto onlySecond = Adopted(NewSet({ fSecond.Get() }));
    EXPECT_EQ(ValidateEnabledInputSourceSubset(nullptr), nullptr);

    // The second layout is disabled: it is dropped, unless nothing would be left.
    const auto kept = Adopted(ValidateEnabledInputSourceSubset(both));
    ASSERT_NE(kept, nullptr);
    // The set that was passed in is not altered; a subset that loses a member comes back as a new
    // set.
    EXPECT_NE(kept.Get(), both.Get());
    EXPECT_EQ(KySetGetCount(kept), 1);
    EXPECT_TRUE(KySetContainsValue(kept, fBuiltIn));
    // Dropping the disabled layout would leave this subset empty, so the same set comes back. It
    // is returned with a reference of its own, which is why it is adopted even though the caller
    // already holds it.
    EXPECT_EQ(Adopted(ValidateEnabledInputSourceSubset(onlySecond)).Get(), onlySecond.Get());
    // Turns the answer into a number for the table: -1 stands for no source, which the built-in
    // layout's 0 could not express.
    const auto chosen = [](KySetRef inSubset, TSMInputSourceRef inOverride) {
        const auto source = Adopted(ValidateInputSourceOverride(inSubset, inOverride));
        return source != nullptr ? IdentifierOf(source) : -1;
    };
    // The second layout is still disabled, so the override cannot be honoured and the built-in
    // layout takes its place.
    EXPECT_EQ(chosen(both, fSecond), 0);

    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    // Selected again after enabling the other layout, so the cases below do not depend on whether
    // enabling changed the current source.
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    EXPECT_EQ(Adopted(ValidateEnabledInputSourceSubset(both)).Get(), both.Get());
    // An override within the subset is taken: both with the second gives 300. Without an override
    // the current source, 0, serves if the subset has it. An override outside the subset gives way
    // to a member, so onlySecond with the built-in layout gives 300. Without a subset the override
    // stands alone, and with neither there is no source.
    const struct {
        KySetRef subset;
        TSMInputSourceRef override;
        SInt32 expected;
    } cases[] = {
        { both, fSecond, kSecondID },
        { both, nullptr, 0 },
        { onlySecond, fBuiltIn, kSecondID },
        { nullptr, fSecond, kSecondID },
        { nullptr, nullptr, -1 },
    };
    for (const auto& test : cases)
        EXPECT_EQ(chosen(test.subset, test.override), test.expected);

    // A document whose setting names the second layout starts with it.
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // Set while the document is not active, so it is the activation below that has to apply it.
    ASSERT_EQ(SetTSMDocumentKyTypeProperty(document, kTSMDocumentInputSourceOverridePropertyTag, fSecond), noErr);
    Desk desk;
    desk.Wait(0.5).Then([document] { EXPECT_EQ(ActivateTSMDocument(document), noErr); }).Run();
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), kSecondID);
    DeactivateTSMDocument(document);
}

TEST_F(InputSourceSelectionTest, WithSourcesKeptPerDocumentADocumentReturnsToTheSourceItWasActivatedWith)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    // This setting holds for the whole process, so it is turned off again before the result is
    // checked.
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanTrue);
    const TSMDocumentID first = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const TSMDocumentID second = NewDocument({ kTSMDocumentUnicodePropertyTag });
    // An ASSERT that fails in the lambda leaves only the lambda. The value then stays at -1 and
    // the check at the end fails as well.
    SInt32 current = -1;
    Desk desk;
    desk.Wait(0.5)
        .Then([&] {
            // The first document takes the source that is current, and keeps it while the user types elsewhere.
            ASSERT_EQ(ActivateTSMDocument(first), noErr);
            ASSERT_EQ(ActivateTSMDocument(second), noErr);
            // The second document is active at this point, so the change to 300 is its own. Going
            // back to the first document has to bring back 0, the source that it was activated
            // with.
            ASSERT_EQ(TSMSelectInputSource(fSecond), noErr);
            ASSERT_EQ(ActivateTSMDocument(first), noErr);
            current = IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate()));
        })
        .Run();
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanFalse);
    DeactivateTSMDocument(first);
    EXPECT_EQ(current, 0);
}

TEST_F(InputSourceSelectionTest, WithSourcesKeptPerDocumentALimitedDocumentReturnsToTheSourceLastUsedInIt)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    const auto both = Adopted(NewSet({ fBuiltIn.Get(), fSecond.Get() }));
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(SetTSMDocumentKyTypeProperty(document, kTSMDocumentEnabledInputSourcesPropertyTag, both), noErr);
    // The record holds a reference of its own to this source, and the assignment below bypasses
    // the code that would take one, so it is retained by hand.
    KyRetain(fSecond.Get());
    RecordOf(document).iDocLastUsedInputSource = fSecond.Get();
    const auto activate = [this, document] {
        Desk desk;
        desk.Wait(0.5)
            .Then([this, document] {
                // The built-in layout is made current just before each activation, so a result of
                // 300 can only come from the document's last-used source.
                ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
                EXPECT_EQ(ActivateTSMDocument(document), noErr);
            })
            .Run();
        // Read before the document is deactivated, since leaving it may change the current source.
        const SInt32 current = IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate()));
        DeactivateTSMDocument(document);
        return current;
    };
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanTrue);
    // The subset allows both layouts, so either answer would be valid; the setting decides between
    // the last-used 300 and the current 0.
    EXPECT_EQ(activate(), kSecondID);
    // With one source for all documents the last-used one is not taken.
    TSMSetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput, kKyBooleanFalse);
    EXPECT_EQ(activate(), 0);
}

TEST_F(InputSourceSelectionTest, TheActiveDocumentsOverrideAndSubsetTakeEffectWhenTheyAreSet)
{
    if (fHandedOver)
        return;
    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    const auto current = [] { return IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())); };
    // Delivers what is waiting, counts the restriction messages and empties the list, so each call
    // reports only what was sent since the one before.
    const auto restrictions = [&received] {
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.1, true);
        const auto count = std::ranges::count_if(
            received, [](const Received& inMessage) { return inMessage.id == kUIServerRestrictSources; });
        // The exchange leaves the vector empty before the data is released, so no later call can
        // release it a second time.
        for (const Received& message : std::exchange(received, {}))
            if (message.data != nullptr)
                KyRelease(message.data);
        return count;
    };
    Desk desk;
    desk.Wait(0.5)
        .Then([&] {
            ASSERT_EQ(ActivateTSMDocument(document), noErr);
            ASSERT_EQ(
                SetTSMDocumentKyTypeProperty(document, kTSMDocumentInputSourceOverridePropertyTag, fSecond), noErr);
            EXPECT_EQ(current(), kSecondID);
            // Removing the override has to bring back the source that was current before it, not
            // leave the second layout selected.
            ASSERT_EQ(TSMRemoveDocumentProperty(document, kTSMDocumentInputSourceOverridePropertyTag), noErr);
            EXPECT_EQ(current(), 0);
        })
        .Run();
    // Called for its emptying alone: the activation and the override may have sent restrictions
    // that must not count towards the 1 expected below.
    restrictions();
    const auto both = Adopted(NewSet({ fBuiltIn.Get(), fSecond.Get() }));
    ASSERT_EQ(SetTSMDocumentKyTypeProperty(document, kTSMDocumentEnabledInputSourcesPropertyTag, both), noErr);
    EXPECT_EQ(restrictions(), 1);
    // A null subset removes the limit, and the server hears of that too.
    ASSERT_EQ(SetTSMDocumentKyTypeProperty(document, kTSMDocumentEnabledInputSourcesPropertyTag, nullptr), noErr);
    EXPECT_EQ(restrictions(), 1);
    DeactivateTSMDocument(document);
}

TEST_F(InputSourceSelectionTest, TheKeyFocusComingBackSelectsTheCurrentSourceForADocumentThatUsedAnother)
{
    if (fHandedOver)
        return;
    const TSMDocumentID document = NewDocument({ kTSMDocumentUnicodePropertyTag });
    ASSERT_EQ(ActivateTSMDocument(document), noErr);
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_NE(current, nullptr);
    // The test needs the second layout to differ from the current source, or storing it as last
    // used would make no difference to the handler.
    ASSERT_FALSE(KyEqual(current, fSecond));
    // A reference into the document's record, so what the handler stores there shows up in the
    // checks without another lookup.
    TSMInputSourceRef& last = RecordOf(document).iDocLastUsedInputSource;
    // The new source is retained before the old one is released, so storing the source that is
    // already there does not free it on the way.
    const auto useLast = [&last](TSMInputSourceRef inSource) {
        KyRetain(inSource);
        if (last != nullptr)
            KyRelease(last);
        last = inSource;
    };
    // Zeroed first; the handler is then given just the kind of notification and the current
    // process as its target.
    DwSEventRecord returned {};
    returned.data.process.notifyCode = kTPSNotifyKeyFocusReturned;
    returned.data.process.targetLoPSN = kCurrentProcess;

    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    const auto selections = [&] {
        RunLoopBriefly();
        const auto ids = IdsOf(received);
        // IdsOf has released the data but left the entries in place, so they must go before the
        // next delivery.
        received.clear();
        return std::ranges::count(ids, kUIServerSourceChanged);
    };
    useLast(fSecond);
    TSMHandleDwNotification(&returned);
    // Two effects are expected together: the record now names the current source, and the server
    // has been told of a selection.
    EXPECT_TRUE(KyEqual(last, current));
    EXPECT_GT(selections(), 0);

    // The document last used the current source: nothing is selected.
    TSMHandleDwNotification(&returned);
    // The call before made the two sources equal, so the same notification now has nothing to
    // bring in line.
    EXPECT_EQ(selections(), 0);

    // Right after menu tracking the focus comes back unheeded, once.
    useLast(fSecond);
    SetTSMIgnoreNextFocusChangedNotification();
    TSMHandleDwNotification(&returned);
    // The ignored notification leaves the second layout on record. The mark is used up by it, so
    // the next notification is heeded again.
    EXPECT_TRUE(KyEqual(last, fSecond));
    EXPECT_EQ(selections(), 0);
    EXPECT_FALSE(GetTSMIgnoreNextFocusChangedNotification());

    // A document that has recorded no source yet is given the current one.
    KyRelease(std::exchange(last, nullptr));
    TSMHandleDwNotification(&returned);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(KyEqual(last, current));
    EXPECT_GT(selections(), 0);
    DeactivateTSMDocument(document);
}

TEST_F(InputSourceSelectionTest, EnablingAndSelectingASourceWorkAgainOnceMemoryThatRanOutIsBack)
{
    if (fHandedOver)
        return;
    // Each change runs out of memory ever later, until it needs no more than it is let have; each time the same
    // change is then made again, and must take effect.
    const auto later = [](std::size_t inAllowed) { return inAllowed * 2 + 1; };
    std::size_t allowed = 0;
    for (bool refused = true; refused && allowed < kMostSelectionAllocations; allowed = later(allowed)) {
        // Disabling comes first in each round; otherwise the layout would be enabled already and
        // the short call would have nothing to do.
        ASSERT_EQ(TSMDisableInputSource(fSecond), noErr) << "after " << allowed;
        ASSERT_FALSE(IsEnabled(fSecond)) << "after " << allowed;
        // The status of the short call is left aside, since it may fail or succeed. What counts is
        // whether memory was refused, which decides if another round follows.
        refused = RanShortOfMemory(allowed, [&] { TSMEnableInputSource(fSecond); });
        // Repeated with memory available, the change has to succeed whatever the interrupted
        // attempt left half done.
        ASSERT_EQ(TSMEnableInputSource(fSecond), noErr) << "after " << allowed;
        ASSERT_TRUE(IsEnabled(fSecond)) << "after " << allowed;
    }
    ASSERT_LT(allowed, kMostSelectionAllocations) << "enabling a layout needs more allocations";

    const auto current = [] { return IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())); };
    allowed = 0;
    for (bool refused = true; refused && allowed < kMostSelectionAllocations; allowed = later(allowed)) {
        // Going back to the built-in layout makes selecting the second one a real change in each
        // round, and shows that the round before left selection working.
        ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr) << "after " << allowed;
        ASSERT_EQ(current(), IdentifierOf(fBuiltIn)) << "after " << allowed;
        refused = RanShortOfMemory(allowed, [&] { TSMSelectInputSource(fSecond); });
        ASSERT_EQ(TSMSelectInputSource(fSecond), noErr) << "after " << allowed;
        ASSERT_EQ(current(), kSecondID) << "after " << allowed;
    }
    EXPECT_LT(allowed, kMostSelectionAllocations) << "selecting a layout needs more allocations";
}
