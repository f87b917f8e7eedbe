// Enabling, disabling and selecting under the rules, and the current, previous, ASCII-capable and saved sources.

#include "Foundation/FailingAllocations.h"
#include "InputServices/FakeInputMethods.h"
#include "InputSources/DescriptorPasteboard.h"
#include "InputSources/InputSourceListeners.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "LayoutFiles.h"
#include "StoredSources.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/PreferenceMigration.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

namespace {

constexpr SInt32 kSecondID = 300;
// Together with the layout's name this id makes the sort order visible: by id the three layouts
// would be 0, 12, 300, but by name they are 12, 0, 300.
constexpr SInt32 kThirdID = 12;

SInt32 IdentifierOf(TSMInputSourceRef inSource)
{
    return NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier)).value_or(-1);
}

// Compares with the one shared true object, so a property that is missing counts as not true, just
// like one that is false.
bool IsTrue(TSMInputSourceRef inSource, KyStringRef inKey)
{
    return TSMGetInputSourceProperty(inSource, inKey) == kKyBooleanTrue;
}

// Opens a reader of its own for each call, so the answer is what the pasteboard holds now. The
// descriptor is retained because it has to outlive the reader, which goes when the function
// returns.
Ref<KyDictionaryRef> Published(const char* inName, const char* inFlavor)
{
    DescriptorPasteboard reader(inName, inFlavor, false);
    return Retained(reader.Read());
}

/// The installed source of a kind from the bundle, with that input mode when one is named.
Ref<TSMInputSourceRef> InstalledSource(KyStringRef inKind, const char* inBundleID, const char* inMode = nullptr)
{
    // Sources that are installed but not enabled are in the list only without the restriction.
    // This is a lasting side effect: nothing here restricts the list again, so a later count in
    // the same test covers every source.
    TSMUnrestrictInputSourceAccess();
    KyIndex count = 0;
    EXPECT_EQ(TSMGetInputSourceCount(&count), noErr);
    for (KyIndex i = 0; i < count; ++i) {
        TSMInputSourceRef found = nullptr;
        if (TSMCreateInputSourceRefForIndex(i, &found) != noErr)
            continue;
        auto source = Adopted(found);
        // Null for a source that is not an input mode. An input method and its modes share a
        // bundle, so the mode has to be part of the match.
        const KyTypeRef mode = TSMGetInputSourceProperty(source, kTSMInputSourcePropertyInputMode);
        // The tests run from kind to bundle to mode, and the mode is compared only once the first
        // two fit. Without a mode name the source must have none; with "orvel.a" only that one
        // mode of the bundle is taken.
        if (KyEqual(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyKind), inKind)
            && KyEqual(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyBundleID), MakeString(inBundleID))
            && (inMode == nullptr ? mode == nullptr : KyEqual(mode, MakeString(inMode))))
            return source;
    }
    // Records a failure without ending the test, and the caller gets null. Callers that go on to
    // use the source therefore assert on it first.
    ADD_FAILURE() << "no source of " << inBundleID << " " << (inMode != nullptr ? inMode : "");
    return nullptr;
}

class InputSourceRulesTest : public testing::Test {
protected:
    // Both layouts are installed before the first source is created, and only in the process that
    // goes on to run the body; in the other case the two source members stay null.
    void SetUp() override
    {
        // The input-source table, the layout folders and the preferences are the process's own.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        InstallLayoutCopy("second.rsrc", kSecondID, "Second");
        InstallLayoutCopy("third.rsrc", kThirdID, "another layout");
        fBuiltIn = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
        fSecond = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondID));
        // A fatal failure in SetUp keeps gtest from running the body, so the tests can use both
        // sources without testing them again.
        ASSERT_NE(fBuiltIn, nullptr);
        ASSERT_NE(fSecond, nullptr);
    }

    /// Selects the second layout in this process while the preferences name the built-in one as both current
    /// sources; answers the flattened built-in source that they name.
    Ref<KyDictionaryRef> SelectTheSecondWhileThePreferencesNameTheBuiltIn()
    {
        // Both are enabled before the selection, because selecting a source that is not enabled is
        // refused with paramErr.
        EXPECT_EQ(TSMEnableInputSource(fBuiltIn), noErr);
        EXPECT_EQ(TSMEnableInputSource(fSecond), noErr);
        EXPECT_EQ(TSMSelectInputSource(fSecond), noErr);
        KyDictionaryRef flat = nullptr;
        if (!_CreateFlattenedInputSource(fBuiltIn, &flat)) {
            ADD_FAILURE() << "the built-in source cannot be flattened";
            return {};
        }
        Ref<KyDictionaryRef> builtIn = Adopted(flat);
        // These setters write only the preferences and go round the selection. The process still
        // holds the second layout, 300, as its current source while the records now name 0, which
        // is the disagreement that the callers need.
        isPrefsSetCurrentInputSource(builtIn);
        isPrefsSetCurrentAsciiInputSource(builtIn);
        return builtIn;
    }

    // Created once in SetUp and kept for the whole test. They answer later questions about enabled
    // and selected with the state at that time, so the tests ask the same object before and after
    // a change.
    Ref<TSMInputSourceRef> fBuiltIn;
    Ref<TSMInputSourceRef> fSecond;
    // Has to be tested first in each body: where it is true, nothing was installed and both
    // sources above are null.
    bool fHandedOver = false;
};

}

TEST_F(InputSourceRulesTest, WithNothingRecordedTheCurrentSourceIsTheKeyScriptsLayout)
{
    if (fHandedOver)
        return;
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(IdentifierOf(current), 0);
    // The ASCII-capable record was looked for first, and found nothing to publish but the marker of none.
    const auto nonExistent = Adopted(islCreateNonExistentInputSourcePrefsDescriptor());
    EXPECT_TRUE(KyEqual(
        Published("OrvelCurrentAsciiInputSourcePasteboard", "OrvelCurrentAsciiInputSourceFlavor"), nonExistent));
    KyDictionaryRef flat = nullptr;
    ASSERT_TRUE(_CreateFlattenedInputSource(current, &flat));
    const auto owned = Adopted(flat);
    // A source that was worked out, and not read from a record, is published too, so other
    // processes find the same one.
    EXPECT_TRUE(KyEqual(Published("OrvelCurrentInputSourcePasteboard", "OrvelCurrentInputSourceFlavor"), flat));
    const auto again = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    // Here the same pointer is expected, not just an equal object: the current source is kept
    // after the first request and handed out again until something drops it.
    EXPECT_EQ(again.Get(), current.Get());
    EXPECT_EQ(TSMPreviousKeyboardInputSourceRefCreate(), nullptr);
}

TEST_F(InputSourceRulesTest, SelectingMakesTheOldCurrentSourceThePreviousOne)
{
    if (fHandedOver)
        return;
    // The second layout is installed but not yet enabled, and selection does not enable it on the
    // way: it fails and changes nothing.
    EXPECT_EQ(TSMSelectInputSource(fSecond), paramErr);
    EXPECT_EQ(TSMEnableInputSource(fBuiltIn), noErr);
    EXPECT_EQ(TSMEnableInputSource(fSecond), noErr);
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsSelectable));
    // Two selections are needed to have a previous source. After 0 and then 300, the current
    // source is 300 and the previous one 0. The ASCII-capable record follows to 300 as well, since
    // that layout can type ASCII.
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    ASSERT_EQ(TSMSelectInputSource(fSecond), noErr);

    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    const auto previous = Adopted(TSMPreviousKeyboardInputSourceRefCreate());
    const auto ascii = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
    EXPECT_EQ(IdentifierOf(current), kSecondID);
    EXPECT_EQ(IdentifierOf(previous), 0);
    EXPECT_EQ(IdentifierOf(ascii), kSecondID);
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsSelected));
    EXPECT_FALSE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsSelected));

    // Deselecting a keyboard source is refused: another must be selected in its place.
    EXPECT_EQ(TSMDeselectInputSource(fSecond), paramErr);
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsSelected));
    {
        const ReportLog log;
        // The internal form answers noErr for the same request that the public one refuses, and it
        // leaves the source selected as well. Success here does not mean that anything was
        // deselected; only the report tells.
        EXPECT_EQ(TSMDeselectInputSource_Internal(fSecond), noErr);
        EXPECT_TRUE(log.HasLabel("isSetInputSourceSelected_Keyboard"));
    }
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsSelected));
    // Selecting the source that is already current must not push it into the previous place: that
    // one stays 0 and does not become 300.
    EXPECT_EQ(TSMSelectInputSource(fSecond), noErr);
    EXPECT_EQ(IdentifierOf(Adopted(TSMPreviousKeyboardInputSourceRefCreate())), 0);
}

TEST_F(InputSourceRulesTest, AfterAResetTheCallerTooReadsItsCurrentSourcesFromThePreferences)
{
    if (fHandedOver)
        return;
    const auto builtIn = SelectTheSecondWhileThePreferencesNameTheBuiltIn();
    ASSERT_NE(builtIn, nullptr);
    // The records say 0, yet the answer is 300, because the process keeps using its own objects
    // until they are dropped. Without this check the test could not tell a working reset from a
    // process that reads the preferences each time.
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), kSecondID) << "its own objects hold";

    // Drops both the current and the ASCII-capable source at once, so each is read anew and
    // changes from 300 to 0.
    ResetAllSelectedInputSources();
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), 0);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentAsciiCapableInputSourceRefCreate())), 0);
    // The pasteboard still named the second layout from the selection, so the source that is read
    // again has to be published as well, or other processes would go on with 300.
    EXPECT_TRUE(KyEqual(Published("OrvelCurrentInputSourcePasteboard", "OrvelCurrentInputSourceFlavor"), builtIn));
}

TEST_F(InputSourceRulesTest, ReadingThePreferencesAgainRebuildsTheCurrentSourcesFromThem)
{
    if (fHandedOver)
        return;
    // The preferences name another current source than the one this process published.
    const auto builtIn = SelectTheSecondWhileThePreferencesNameTheBuiltIn();
    ASSERT_NE(builtIn, nullptr);

    constexpr UInt32 kNoMenuNoMessages = 7;
    // Starts from the same disagreement as the reset test, 300 in the process and 0 in the
    // preferences, but the caller asks only for synchronisation. It has to let go of its current
    // sources by itself for both answers to become 0.
    SynchronizeAppTSMContextWithPrefsWithOptions(kNoMenuNoMessages);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentKeyboardInputSourceRefCreate())), 0);
    EXPECT_EQ(IdentifierOf(Adopted(TSMCurrentAsciiCapableInputSourceRefCreate())), 0);
}

TEST_F(InputSourceRulesTest, TheLastAsciiCapableSelectableSourceStaysEnabled)
{
    if (fHandedOver)
        return;
    // The second layout is not enabled yet, so there is nothing to disable and the answer is
    // false. The same call is meaningful only after the enabling below.
    EXPECT_FALSE(TSMCanDisableInputSource(fSecond));
    EXPECT_EQ(TSMEnableInputSource(fBuiltIn), noErr);
    // Enabling a source twice is no error, so a caller need not ask for the state first.
    EXPECT_EQ(TSMEnableInputSource(fBuiltIn), noErr);
    EXPECT_EQ(TSMEnableInputSource(fSecond), noErr);
    EXPECT_TRUE(TSMCanChangeInputSourceEnabledState(fSecond));
    // Allowed because the built-in layout remains as an enabled source that types ASCII. After
    // this it is the last one, and the same request for it has no effect.
    EXPECT_EQ(TSMDisableInputSource(fSecond), noErr);
    EXPECT_FALSE(IsTrue(fSecond, kTSMInputSourcePropertyIsEnabled));
    EXPECT_FALSE(TSMCanDisableInputSource(fBuiltIn));
    // The call answers noErr although the layout stays enabled. A caller that needs to know has to
    // ask TSMCanDisableInputSource before, or read the property after.
    EXPECT_EQ(TSMDisableInputSource(fBuiltIn), noErr);
    EXPECT_TRUE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsEnabled));
}

TEST_F(InputSourceRulesTest, AModeFollowsItsInputMethodAndAMethodKeepsAVisibleModeEnabled)
{
    if (fHandedOver)
        return;
    // The first flag of a mode says whether it is on by default, the second whether it is visible.
    // The set has two ordinary modes, one that is on but invisible, and one that is visible but
    // off.
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.a" }, { "orvel.b" }, { "orvel.hidden", true, false }, { "orvel.off", false } });
    // The method was registered after the fixture had already created sources, so the cache has to
    // be rebuilt before the list can show the method and its modes.
    RebuildInputMethodCache();
    const auto method = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.kana");
    const auto mode = [](const char* inName) {
        return InstalledSource(kTSMInputSourceKindKeyboardInputMode, "orvel.test.kana", inName);
    };
    const auto a = mode("orvel.a");
    const auto b = mode("orvel.b");
    const auto off = mode("orvel.off");
    ASSERT_NE(method, nullptr);
    ASSERT_NE(off, nullptr);
    // With none of its modes stored, those on by default count as enabled, the invisible one too.
    for (const char* name : { "orvel.a", "orvel.b", "orvel.hidden" })
        ASSERT_TRUE(IsTrue(mode(name), kTSMInputSourcePropertyIsEnabled)) << name;

    EXPECT_FALSE(TSMCanEnableInputSource(off)) << "its input method is disabled";
    EXPECT_FALSE(TSMCanDisableInputSource(b)) << "its input method is disabled";
    // The internal call answers noErr but leaves the mode off, because a mode cannot be enabled on
    // its own while its input method is disabled.
    EXPECT_EQ(TSMEnableInputSource_Internal(off), noErr);
    EXPECT_FALSE(IsTrue(off, kTSMInputSourcePropertyIsEnabled));
    // From here on the method is enabled, and the same mode that was refused can be switched on
    // and off again. It ends switched off, so it does not count among the enabled modes in the
    // steps below.
    ASSERT_EQ(TSMEnableInputSource_Internal(method), noErr);
    EXPECT_TRUE(TSMCanEnableInputSource(off));
    ASSERT_EQ(TSMEnableInputSource_Internal(off), noErr);
    ASSERT_EQ(TSMDisableInputSource_Internal(off), noErr);
    EXPECT_FALSE(IsTrue(off, kTSMInputSourcePropertyIsEnabled));

    EXPECT_TRUE(TSMCanChangeInputSourceEnabledState(b));
    // With this mode disabled, "orvel.a" is the only visible mode left enabled. "orvel.hidden" is
    // still on but does not count, since a user could not choose it.
    ASSERT_EQ(TSMDisableInputSource_Internal(b), noErr);
    EXPECT_FALSE(IsTrue(b, kTSMInputSourcePropertyIsEnabled));
    // The last visible mode stays, although an invisible sibling is enabled.
    EXPECT_FALSE(TSMCanDisableInputSource(a));
    EXPECT_FALSE(TSMCanChangeInputSourceEnabledState(a));
    // Refused without an error: the mode is still enabled afterwards, so the input method never
    // stands enabled with no visible mode.
    EXPECT_EQ(TSMDisableInputSource_Internal(a), noErr);
    EXPECT_TRUE(IsTrue(a, kTSMInputSourcePropertyIsEnabled));
}

TEST_F(InputSourceRulesTest, AnInputMethodEnabledWithNoModeEnabledEnablesItsDefaultModes)
{
    if (fHandedOver)
        return;
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.a" }, { "orvel.b" }, { "orvel.off", false } });
    RebuildInputMethodCache();
    const auto method = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.kana");
    const auto mode = [](const char* inName) {
        return InstalledSource(kTSMInputSourceKindKeyboardInputMode, "orvel.test.kana", inName);
    };
    ASSERT_NE(method, nullptr);
    ASSERT_FALSE(IsTrue(method, kTSMInputSourcePropertyIsEnabled));
    // As another program may leave them: every mode disabled, which the rules here never do.
    for (const char* name : { "orvel.a", "orvel.b" })
        ASSERT_EQ(islSetInputSourceEnabled(InputSourceElement(mode(name)), false, false), noErr) << name;

    // Enabling the method has to repair the state left above. It brings back the two modes that
    // are on by default and leaves "orvel.off" alone, so the method's defaults decide and not
    // simply all of its modes.
    ASSERT_EQ(TSMEnableInputSource_Internal(method), noErr);
    EXPECT_TRUE(IsTrue(method, kTSMInputSourcePropertyIsEnabled));
    const struct {
        const char* name;
        bool enabled;
    } modes[] = { { "orvel.a", true }, { "orvel.b", true }, { "orvel.off", false } };
    for (const auto& m : modes)
        EXPECT_EQ(IsTrue(mode(m.name), kTSMInputSourcePropertyIsEnabled), m.enabled) << m.name;
}

TEST_F(InputSourceRulesTest, AnInputMethodStaysWhenOneOfItsModesIsTheLastAsciiCapableSource)
{
    if (fHandedOver)
        return;
    // The last field gives the second mode a Roman script and so makes it ASCII-capable, while the
    // method itself is Japanese and is not. A check that looked at the method alone would miss
    // what goes away with it.
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.kana" }, { "orvel.roman", true, true, "smRoman" } });
    RebuildInputMethodCache();
    const auto method = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.kana");
    const auto roman = InstalledSource(kTSMInputSourceKindKeyboardInputMode, "orvel.test.kana", "orvel.roman");
    ASSERT_NE(roman, nullptr);
    ASSERT_TRUE(TSMIsInputSourceAsciiCapable(roman));
    ASSERT_FALSE(TSMIsInputSourceAsciiCapable(method));
    ASSERT_EQ(TSMEnableInputSource_Internal(method), noErr);
    ASSERT_TRUE(IsTrue(roman, kTSMInputSourcePropertyIsSelectable));

    EXPECT_TRUE(TSMCanDisableInputSource(method)) << "the built-in layout types ASCII too";
    // Takes away the other source that types ASCII; the second layout was never enabled in this
    // test. Now "orvel.roman" is the last one.
    ASSERT_EQ(TSMDisableInputSource_Internal(fBuiltIn), noErr);
    ASSERT_FALSE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsEnabled));
    // Disabling the method would take its modes with it, so the check has to look at them too and
    // refuse both the method and the mode.
    EXPECT_FALSE(TSMCanDisableInputSource(method));
    EXPECT_FALSE(TSMCanDisableInputSource(roman));
    EXPECT_EQ(TSMDisableInputSource_Internal(method), noErr);
    EXPECT_TRUE(IsTrue(method, kTSMInputSourcePropertyIsEnabled));
}

TEST_F(InputSourceRulesTest, TheSavedSourceIsWrittenOnlyWhenItChanges)
{
    if (fHandedOver)
        return;
    EXPECT_EQ(TSMSavedCurrentInputSourceRefCreate(), nullptr);
    // Clearing is accepted when nothing is saved, so a caller need not test for a saved source
    // first.
    EXPECT_EQ(TSMSetSavedCurrentInputSource(nullptr), noErr);
    EXPECT_EQ(TSMSetSavedCurrentInputSource(fSecond), noErr);
    const auto saved = Adopted(TSMSavedCurrentInputSourceRefCreate());
    EXPECT_TRUE(KyEqual(saved, fSecond));
    // Reads the record back from the preferences as well, since the object above could come from
    // what the process holds in memory.
    const auto stored = Adopted(isPrefsCopySavedCurrentInputSource());
    EXPECT_EQ(NumberValue<SInt32>(KyDictionaryGetValue(stored, kInpSrcPrefsLayoutIDKey)), kSecondID);
    EXPECT_EQ(TSMSetSavedCurrentInputSource(nullptr), noErr);
    EXPECT_EQ(TSMSavedCurrentInputSourceRefCreate(), nullptr);

    // Unlike the saved source, these two records cannot be cleared with null: both calls refuse
    // it.
    EXPECT_EQ(TSMSetCurrentAsciiCapableInputSource(nullptr), paramErr);
    EXPECT_EQ(TSMSetDefaultAsciiCapableKeyboardLayout(nullptr), paramErr);
    KeyboardLayoutRef second = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(kSecondID, &second), noErr);
    // The second layout was not enabled before this call. Making it the default enables it too, as
    // the last line of the test shows, so this setter changes more than its own record.
    EXPECT_EQ(TSMSetDefaultAsciiCapableKeyboardLayout(second), noErr);
    EXPECT_EQ(TSMGetDefaultAsciiCapableKeyboardLayout(), second);
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsEnabled));
}

TEST_F(InputSourceRulesTest, WithNoDefaultAsciiLayoutRecordedThereIsNoneAndNothingIsReported)
{
    if (fHandedOver)
        return;
    // Opened before the question and expected to stay empty: having no default recorded is an
    // ordinary state and differs from a record that cannot be used.
    const ReportLog log;
    EXPECT_EQ(TSMGetDefaultAsciiCapableKeyboardLayout(), nullptr);
    log.ExpectOnly({});
}

TEST_F(InputSourceRulesTest, ANewAsciiCapableSourceIsSelectedOnlyWhileTheKeyboardTypesASCII)
{
    if (fHandedOver)
        return;
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana");
    RebuildInputMethodCache();
    const auto kana = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.kana");
    ASSERT_NE(kana, nullptr);
    ASSERT_FALSE(TSMIsInputSourceAsciiCapable(kana));
    // All three have to be enabled first, because both kinds of selection below would be refused
    // for a disabled source.
    for (const TSMInputSourceRef source : { fBuiltIn.Get(), fSecond.Get(), kana.Get() })
        ASSERT_EQ(TSMEnableInputSource(source), noErr);
    ASSERT_EQ(TSMSelectInputSource(fBuiltIn), noErr);
    // Both lambdas ask again on each use, so every expectation below sees the state after the
    // latest change and not a source held from before.
    const auto current = [] { return Adopted(TSMCurrentKeyboardInputSourceRefCreate()); };
    const auto ascii = [] { return Adopted(TSMCurrentAsciiCapableInputSourceRefCreate()); };

    // The keyboard types ASCII: the new source is selected, and so becomes both current sources.
    ASSERT_EQ(TSMSetCurrentAsciiCapableInputSource(fSecond), noErr);
    EXPECT_EQ(IdentifierOf(current()), kSecondID);
    EXPECT_EQ(IdentifierOf(ascii()), kSecondID);
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsSelected));

    // It does not: only the record changes, and the keyboard keeps typing with the current source.
    ASSERT_EQ(TSMSelectInputSource(kana), noErr);
    ASSERT_TRUE(KyEqual(current(), kana));
    // The current source is the Japanese method, which types no ASCII. The record moves from 300
    // to 0 while the current source stays, so the built-in layout becomes the ASCII-capable one
    // without being selected.
    ASSERT_EQ(TSMSetCurrentAsciiCapableInputSource(fBuiltIn), noErr);
    EXPECT_TRUE(KyEqual(current(), kana));
    EXPECT_EQ(IdentifierOf(ascii()), 0);
    EXPECT_FALSE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsSelected));
    // The change has to reach the preferences as well, even though no selection took place that
    // would have stored it.
    const auto stored = Adopted(isPrefsCopyCurrentAsciiInputSource());
    EXPECT_EQ(NumberValue<SInt32>(KyDictionaryGetValue(stored, kInpSrcPrefsLayoutIDKey)), 0);
    // A source that cannot type ASCII is refused for this record, even though it is enabled and is
    // the current source.
    EXPECT_EQ(TSMSetCurrentAsciiCapableInputSource(kana), paramErr);
}

TEST_F(InputSourceRulesTest, ARecordThatNamesNothingIsRepairedOrNone)
{
    if (fHandedOver)
        return;
    // The preferences and the pasteboard name a layout that is no longer installed.
    KyDictionaryRef flat = nullptr;
    // The stale record starts as a copy of a real descriptor, so it stays well formed and is not
    // refused for its shape; only the layout that it names is missing.
    ASSERT_TRUE(_CreateFlattenedInputSource(fSecond, &flat));
    const auto gone = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, flat));
    KyRelease(flat);
    KyDictionarySetValue(gone, kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(9999));
    // The name has to change along with the id. A stored layout is found again by its name, so
    // with "Second" left in place the record would lead back to the installed layout.
    KyDictionarySetValue(gone, kInpSrcPrefsLayoutNameKey, MakeString("Gone"));
    isPrefsSetPreviousInputSource(gone);
    isPrefsSetCurrentInputSource(gone);
    // The current source is recorded in the preferences and on the pasteboard. Both are made
    // stale, so that neither can supply a usable source in place of the other.
    DescriptorPasteboard("OrvelCurrentInputSourcePasteboard", "OrvelCurrentInputSourceFlavor", true).Update(gone);

    EXPECT_EQ(TSMPreviousKeyboardInputSourceRefCreate(), nullptr) << "the previous source is not repaired";
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(IdentifierOf(current), 0);
    KyDictionaryRef repaired = nullptr;
    ASSERT_TRUE(_CreateFlattenedInputSource(current, &repaired));
    // The repaired choice replaces the stale record on the pasteboard; otherwise each process
    // would meet the missing layout again.
    EXPECT_TRUE(KyEqual(Published("OrvelCurrentInputSourcePasteboard", "OrvelCurrentInputSourceFlavor"), repaired));
    KyRelease(repaired);
}

TEST_F(InputSourceRulesTest, AMenuOrderThatCannotBeReadIsReportedAndSortedAgain)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    // Makes and publishes the order once, so what follows is a change to an order that exists and
    // not the first sort.
    ASSERT_NE(Adopted(_TSMCopySelectableInputSourcesInUIOrder()), nullptr);
    // Another process publishes what is no property list, and announces a change of the enabled sources.
    const KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelInputSourcesInUIOrderPasteboard"));
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    // Four characters that are no property list, so the flavor is present but cannot be decoded.
    static constexpr UInt8 kNoList[] = { 'n', 'o', 'n', 'e' };
    KyPasteboardSetData(pasteboard, begun.generation, kInputSourcePasteboardItem,
        KYSTR("OrvelInputSourcesInUIOrderFlavor"), Adopted(KyDataCreate(nullptr, kNoList, sizeof(kNoList))), 0);
    // Drops the order that this process holds. Without it the next request would be answered from
    // memory and the unreadable data would not be looked at.
    InvalidateAllEnabledInputSourceState();

    const ReportLog log;
    const auto order = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    EXPECT_TRUE(log.HasLabel("ReadPBInputSourcesInUIOrder_BadData"));
    ASSERT_NE(order, nullptr);
    // The second and the default layout: nothing is lost through the unreadable data, since the
    // order is sorted from the enabled sources.
    EXPECT_EQ(KyArrayGetCount(order), 2);
    EXPECT_NE(KyPasteboardGetGenerationCount(pasteboard), begun.generation) << "the order is published again";
}

TEST_F(InputSourceRulesTest, AnotherProgramsMenuOrderStandsWithoutWhatThisOneLacksAndWithWhatOnlyItHas)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    ASSERT_NE(Adopted(_TSMCopySelectableInputSourcesInUIOrder()), nullptr);
    // Returns an owning reference, since the descriptors have to live as long as the table of
    // cases, which holds only plain references to them.
    const auto flattened = [](TSMInputSourceRef inSource) {
        KyDictionaryRef flat = nullptr;
        EXPECT_TRUE(_CreateFlattenedInputSource(inSource, &flat));
        return Adopted(flat);
    };
    // A program on the X screen has the host's layout, which this program does not have.
    const auto host = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, flattened(fSecond)));
    KyDictionarySetValue(host, kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(kDwSHostKeyboardLayoutID));
    const auto second = flattened(fSecond);
    const auto builtIn = flattened(fBuiltIn);
    // Both cases expect exactly the two sources that this process has. In the first, the published
    // 300 before 0 is kept, although sorting by name would give 0, 300. In the second, the
    // built-in layout is not published and is put in by name, "Plexa Standard" before "Second",
    // which gives 0, 300.
    const struct {
        const char* what;
        std::vector<KyTypeRef> published;
        std::vector<SInt32> shown;
    } cases[] = {
        // By name the built-in layout would come first: the published order stands.
        { "the host's layout and ours the other way round", { host.Get(), second.Get(), builtIn.Get() },
            { kSecondID, 0 } },
        // A program that lacks the built-in layout left it out; here it takes its place by the order.
        { "the host's layout and only the second of ours", { host.Get(), second.Get() }, { 0, kSecondID } },
    };
    const KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelInputSourcesInUIOrderPasteboard"));
    for (const auto& c : cases) {
        auto published = MakeMutableArray();
        for (const KyTypeRef descriptor : c.published)
            KyArrayAppendValue(published, descriptor);
        KyPasteboardBeginGenerationReturn begun {};
        KyPasteboardBeginGeneration(&begun, pasteboard);
        KyPasteboardSetData(pasteboard, begun.generation, kInputSourcePasteboardItem,
            KYSTR("OrvelInputSourcesInUIOrderFlavor"), Adopted(KyPropertyListCreateXMLData(nullptr, published)), 0);
        // Comes after the data is set, so the next request reads the order published just now and
        // not the one from the case before.
        InvalidateAllEnabledInputSourceState();

        const ReportLog log;
        const auto order = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
        EXPECT_TRUE(log.Reports().empty()) << c.what;
        ASSERT_NE(order, nullptr) << c.what;
        std::vector<SInt32> shown;
        for (const KyTypeRef source : ValuesOfArray(order))
            shown.push_back(IdentifierOf(static_cast<TSMInputSourceRef>(const_cast<void*>(source))));
        EXPECT_EQ(shown, c.shown) << c.what;
        // The generation is still the one begun here. What this process leaves out or adds holds
        // for itself alone, and the order that the other program published stays as it is.
        EXPECT_EQ(KyPasteboardGetGenerationCount(pasteboard), begun.generation) << c.what << ": nothing is published";
    }
}

TEST_F(InputSourceRulesTest, MenuOrderPutsTheUsersPreferredLanguagesFirst)
{
    if (fHandedOver)
        return;
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana");
    RegisterFakeInputMethod("Writer", kKeyboardInputMethodClass, smRoman, "orvel.test.writer");
    RebuildInputMethodCache();
    const auto kana = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.kana");
    const auto writer = InstalledSource(kTSMInputSourceKindKeyboardInputMethod, "orvel.test.writer");
    ASSERT_NE(kana, nullptr);
    ASSERT_NE(writer, nullptr);
    // The order holds objects of its own for the sources, so the place is found by comparing
    // values and not by the pointer that InstalledSource returned.
    const auto placeOf = [](KyArrayRef inOrder, TSMInputSourceRef inSource) {
        return KyArrayGetFirstIndexOfValue(inOrder, WholeRange(inOrder), inSource);
    };
    // By their names "English" would come before "Japanese"; the user puts Japanese first.
    auto preferred = MakeMutableArray();
    for (const char* language : { "ja", "en" })
        KyArrayAppendValue(preferred, MakeString(language));
    // Stored before the first request for the order, so the first sort already sees it, and for
    // any application, since the language list is not this library's own preference.
    KyPreferencesSetValue(KYSTR("OrvelLanguages"), preferred, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser,
        kKyPreferencesAnyHost);
    ASSERT_EQ(TSMEnableInputSource_Internal(kana), noErr);
    ASSERT_EQ(TSMEnableInputSource_Internal(writer), noErr);
    const auto order = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(placeOf(order, kana), 0);
    // Only the relation is checked: the method of the first preferred language leads, and the
    // other one comes somewhere after it, since the default layout is in the order too.
    EXPECT_GT(placeOf(order, writer), 0);
}

TEST_F(InputSourceRulesTest, MenuOrderPutsAsciiCapableLayoutsByNameAndLeavesOutTheDisabled)
{
    if (fHandedOver)
        return;
    const auto third = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kThirdID));
    const auto atFirst = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_NE(atFirst, nullptr);
    EXPECT_EQ(KyArrayGetCount(atFirst), 1) << "only the default layout is enabled at first";
    // The three are enabled as 300, 12, 0, which is neither their order by id nor by name, so the
    // result checked below has to come from the sort.
    for (const TSMInputSourceRef source : { fSecond.Get(), third.Get(), fBuiltIn.Get() })
        ASSERT_EQ(TSMEnableInputSource(source), noErr);
    const auto ordered = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_NE(ordered, nullptr);
    std::vector<SInt32> identifiers;
    for (KyIndex i = 0; i < KyArrayGetCount(ordered); ++i)
        identifiers.push_back(
            IdentifierOf(static_cast<TSMInputSourceRef>(const_cast<void*>(KyArrayGetValueAtIndex(ordered, i)))));
    // Case does not count: "another layout", "Plexa Standard", "Second".
    EXPECT_EQ(identifiers, (std::vector<SInt32> { kThirdID, 0, kSecondID }));

    // Other processes adopt the published order: the descriptors, in that order.
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, KyPasteboardCreate(nullptr, KYSTR("OrvelInputSourcesInUIOrderPasteboard")), -1,
        kInputSourcePasteboardItem, KYSTR("OrvelInputSourcesInUIOrderFlavor"));
    ASSERT_EQ(copied.error, noErr);
    // The pasteboard carries the order as an XML property list, so it is decoded before it is
    // compared; what this process holds in memory would prove nothing about what the others see.
    const auto published = AdoptedAs<KyArrayRef>(
        KyPropertyListCreateFromXMLData(nullptr, Adopted(copied.data), kKyPropertyListImmutable, nullptr));
    ASSERT_NE(published, nullptr);
    ASSERT_EQ(KyArrayGetCount(published), 3);
    KyDictionaryRef first = nullptr;
    ASSERT_TRUE(_CreateFlattenedInputSource(third, &first));
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(published, 0), Adopted(first)));

    // Disabling is enough to renew the order: no invalidation is called here, and the next request
    // already has 2 sources instead of 3.
    ASSERT_EQ(TSMDisableInputSource(third), noErr);
    const auto fewer = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    EXPECT_EQ(KyArrayGetCount(fewer), 2);
}

TEST_F(InputSourceRulesTest, AnInvalidationBeforeTheFirstChangeKeepsTheConvertedSources)
{
    if (fHandedOver)
        return;
    // Nothing is stored: the built-in layout is enabled by the conversion of the older preferences alone, which runs
    // once in a process. Each way of dropping the enabled state must find it enabled again.
    const std::pair<const char*, void (*)()> invalidations[] = {
        { "_InvalidateAllEnabledInputSourceState", _InvalidateAllEnabledInputSourceState },
        { "ResetAllEnabledInputSources", ResetAllEnabledInputSources },
        { "another process's announcement",
            [] {
                // The sender is given as a process id other than this one, since the listener
                // ignores this process's own announcements and would then drop nothing.
                InputSourceToolboxListener(kToolboxMessageEnabledInputSourcesChanged,
                    reinterpret_cast<void*>(intptr_t(getpid() + 1)), nullptr);
            } },
    };
    for (const auto& [name, invalidate] : invalidations) {
        // Asked for before each invalidation, so that the conversion has run and its result is
        // held; otherwise the first pass would test only a first reading and not a second.
        const auto before = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
        ASSERT_NE(before, nullptr) << name;
        invalidate();
        const auto after = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
        ASSERT_NE(after, nullptr) << name;
        EXPECT_EQ(KyArrayGetCount(after), 1) << name;
        EXPECT_TRUE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsEnabled)) << name;
    }
    // Asks the preferences directly and not through the library. The enabled state survived three
    // invalidations without being stored, so it cannot have come back from this key.
    EXPECT_EQ(KyPreferencesCopyValue(kOrvelEnabledInputSourcesKey, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
                  kKyPreferencesCurrentHost),
        nullptr)
        << "reading stores nothing";

    // Once a set is stored, that set is the truth: the conversion is not merged into it again.
    KyDictionaryRef flat = nullptr;
    ASSERT_TRUE(_CreateFlattenedInputSource(fSecond, &flat));
    auto stored = MakeMutableArray();
    // Only the second layout is stored. If the conversion were still merged in, the built-in
    // layout would be enabled as well, and the last check would fail.
    KyArrayAppendValue(stored, Adopted(flat));
    KyPreferencesSetValue(kOrvelEnabledInputSourcesKey, stored, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
        kKyPreferencesCurrentHost);
    _InvalidateAllEnabledInputSourceState();
    EXPECT_TRUE(IsTrue(fSecond, kTSMInputSourcePropertyIsEnabled));
    EXPECT_FALSE(IsTrue(fBuiltIn, kTSMInputSourcePropertyIsEnabled));
}

TEST(ConvertedSelectionTest, AnInvalidationBeforeTheFirstSelectionKeepsTheSelectedInputMethods)
{
    // The palette must be registered before the text services are first numbered, in a process of its own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Palette", kCharacterPaletteInputMethodClass, smRoman, "orvel.test.palette");
    // Wraps a value as the older preferences keep it: a dictionary whose "cplt" entry is an array
    // holding that value. For the enabled methods the value is a name; for the selected ones it is
    // itself an array.
    const auto ofPalette = [](KyTypeRef inValue) {
        auto array = MakeMutableArray();
        KyArrayAppendValue(array, inValue);
        auto dict = MakeMutableDictionary();
        KyDictionarySetValue(dict, KYSTR("cplt"), array);
        return dict;
    };
    Store(KYSTR("OrvelEnabledInputMethodsOfClass"), ofPalette(MakeString("Palette")));
    // A selected entry has three parts: the name, a second string and a number. They are appended
    // in this order.
    auto entry = MakeMutableArray();
    KyArrayAppendValue(entry, MakeString("Palette"));
    KyArrayAppendValue(entry, MakeString("...tsvccplttest"));
    KyArrayAppendValue(entry, MakeNumber<SInt32>(kTextServiceFlag));
    Store(KYSTR("OrvelSelectedInputMethodsOfClass"), ofPalette(entry));
    // Nothing is stored under the selected sources: the palette is selected by the older per-class preferences
    // alone, whose conversion runs once in a process. Dropping the selected state must find it selected again.
    const auto palette = InstalledSource(kTSMInputSourceKindNonKeyboardInputMethod, "orvel.test.palette");
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(IsTrue(palette, kTSMInputSourcePropertyIsSelected));
    // The first check above already made the conversion run. After this call the palette can be
    // selected only if the converted result was kept apart from the state that is dropped here.
    _InvalidateAllSelectedInputSourceState();
    EXPECT_TRUE(IsTrue(palette, kTSMInputSourcePropertyIsSelected));
    EXPECT_EQ(Stored(kOrvelSelectedInputSourcesKey), nullptr) << "reading stores nothing";
    // Synchronising selects the key script's layout, which stores the palette with it.
    SynchronizeAppTSMContextWithPrefs();
    EXPECT_TRUE(IsTrue(palette, kTSMInputSourcePropertyIsSelected));

    // A stored set is the truth, even an empty one: another process stored it without the palette.
    Store(kOrvelSelectedInputSourcesKey, MakeMutableArray());
    // The empty set differs from a missing key: with the key missing the converted palette counts
    // as selected, with an empty array it does not. The state has to be dropped first, or the
    // palette would still be answered from memory.
    _InvalidateAllSelectedInputSourceState();
    EXPECT_FALSE(IsTrue(palette, kTSMInputSourcePropertyIsSelected));
}

// A menu order that memory ran short for may lack a source: this process does not keep it, nor show it to the others.
TEST_F(InputSourceRulesTest, AMenuOrderThatMemoryRunsShortForIsNeitherKeptNorPublished)
{
    if (fHandedOver)
        return;
    // Done before the sweep starts, while allocations still succeed.
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 3000;
    const auto third = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kThirdID));
    for (const TSMInputSourceRef source : { fSecond.Get(), third.Get(), fBuiltIn.Get() })
        ASSERT_EQ(TSMEnableInputSource(source), noErr);
    // The full order, taken while memory suffices, is the measure for every run below: a kept
    // order that lacks a source would not equal it.
    const auto whole = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_EQ(KyArrayGetCount(whole), 3);
    // Answers how many sources the others would see: 3 for the full order, and -1 when the
    // pasteboard has no data or data that cannot be decoded. A short order would show as a number
    // in between.
    const auto published = [] {
        KyPasteboardCopyDataReturn copied {};
        KyPasteboardCopyData(&copied, KyPasteboardCreate(nullptr, KYSTR("OrvelInputSourcesInUIOrderPasteboard")), -1,
            kInputSourcePasteboardItem, KYSTR("OrvelInputSourcesInUIOrderFlavor"));
        const auto data = Adopted(copied.data);
        const auto order = AdoptedAs<KyArrayRef>(data != nullptr
                ? KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr)
                : nullptr);
        return order != nullptr ? KyArrayGetCount(order) : -1;
    };
    SweepFailingAllocations(
        "the menu order", kMostAllowed,
        [&](FailingRun& ioRun) {
            // As after another process's change of the enabled sources: the order is sorted again.
            InvalidateAllEnabledInputSourceState();
            ioRun.During([] { KyRelease(_TSMCopySelectableInputSourcesInUIOrder()); });
            // A generation that memory left without its data shows nothing, and the others sort for themselves.
            const KyIndex count = published();
            // Either the whole order or nothing may be on the pasteboard. A count of 1 or 2 would
            // be adopted by other processes as if it were complete.
            EXPECT_TRUE(count == 3 || count == -1) << count << " after " << ioRun.Allowed();
            // Asked again once allocations succeed. A short order kept from the failed call would
            // be returned here and differ from the full one; a dropped one is sorted anew and is
            // equal.
            EXPECT_TRUE(KyEqual(Adopted(_TSMCopySelectableInputSourcesInUIOrder()), whole))
                << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(InputSourceRulesTest, ADisableCheckThatMemoryRunsShortForKeepsNoShortListOfSelectableSources)
{
    if (fHandedOver)
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 3000;
    ASSERT_EQ(TSMEnableInputSource(fBuiltIn), noErr);
    ASSERT_EQ(TSMEnableInputSource(fSecond), noErr);
    // Has to hold before the sweep, or the same check after each run would say nothing about the
    // shortage of memory.
    ASSERT_TRUE(TSMCanDisableInputSource(fSecond)) << "the built-in layout types ASCII too";
    SweepFailingAllocations(
        "the disable check", kMostAllowed,
        [&](FailingRun& ioRun) {
            // As after another process's change of the enabled sources: the selectable sources are gathered again.
            InvalidateAllEnabledInputSourceState();
            // The answer given during the shortage is not checked, since it may rest on an
            // incomplete list; what counts is that no such list remains for the next call.
            ioRun.During([&] { return TSMCanDisableInputSource(fSecond); });
            // If a list without the built-in layout had been kept, the second layout would look
            // like the last source that types ASCII, and this would answer false.
            EXPECT_TRUE(TSMCanDisableInputSource(fSecond)) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
