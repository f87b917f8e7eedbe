// The per-context-input property, the keyboard-layout override and the window server's key-translation tables.

#include "InputSources/TextInputGlobals.h"
#include "Foundation/FailingAllocations.h"
#include "InputSources/InputSourcePrefs.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSInjection.h>
#include <Platform/KyPasteboard.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/International.h>

#include <gtest/gtest.h>

namespace {

// The same setting as kDisableKeyboardSyncBit, as the script manager's general flags carry it: the
// resource's byte is their high byte, so bit 3 of the byte moves up by 24 and becomes bit 27.
constexpr intptr_t kDisableKeyboardSyncFlag = intptr_t(1) << 27;
constexpr int kDisableKeyboardSyncBit = 1 << 3;

// Reads the byte from the system script's international values, not from smGenFlags, so a test can
// check the two copies apart. The number is read as SInt8 and passed through UInt8 so that a set
// top bit does not spread: a byte of 0x88 gives 136, not -120. No value reads as 0, the same as no
// flag set.
int SystemScriptGenFlags()
{
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    return UInt8(NumberValue<SInt8>(Adopted(IntlGetValue(script, KYSTR("OrvelItlcGenFlags")))).value_or(0));
}

// Looks at the pasteboard itself rather than asking TSMGetKeyboardLayoutOverride_Internal, so a
// test can tell what is published from what the process keeps to itself. Null means that no data
// was there; a cleared override comes back as an empty dictionary instead.
Ref<KyTypeRef> PublishedOverride()
{
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelKeyboardLayoutOverridePasteboard"));
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, 'KbdM', KYSTR("OrvelKeyboardLayoutOverrideFlavor"));
    const auto data = Adopted(copied.data);
    // The early return keeps "nothing published" apart from the property-list parser, which is
    // never handed a null.
    if (data == nullptr)
        return nullptr;
    return Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
}

KeyboardLayoutRef BuiltInLayout()
{
    KeyboardLayoutRef layout = nullptr;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failure is recorded here
    // and the test goes on with a null layout.
    EXPECT_EQ(KLGetKeyboardLayoutWithIdentifier(0, &layout), noErr);
    return layout;
}

// Returning from SetUp would not stop the test body, so the result is kept in fHandedOver and
// every body returns at once when it is set. A new test must begin with the same check, or it
// would run its steps in this process too, on state that other tests share.
class TextInputGlobalsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The stored and published answers, the script manager's flags and the override are the process's own.
        fHandedOver = RanInFreshProcess();
    }

    bool fHandedOver = false;
};

}

TEST_F(TextInputGlobalsTest, PerContextInputFollowsTheStoredValueElseTheScriptManagersFlag)
{
    if (fHandedOver)
        return;
    const auto key = kTSMTextInputGlobalPropertyPerContextInput;
    // An unknown property has no answer at all, which is null and not kKyBooleanFalse.
    EXPECT_EQ(TSMGetTextInputGlobalProperty(KYSTR("SomethingElse")), nullptr);
    // Nothing is stored and the script manager's flag is clear, so the answer is true. This first
    // request also publishes the answer, which the next step relies on.
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);

    // A second process finds the published answer whatever its own preferences say.
    isPrefsSetGlobalTextInputProperty(key, MakeNumber<SInt32>(0));
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);

    // The setter leaves the property alone when given a number, even 0; the same request with a
    // real boolean takes effect two lines on. Stored preferences are read more loosely, as
    // StoredNumbersAndStringsAreReadAsTheirValue shows.
    TSMSetTextInputGlobalProperty(key, MakeNumber<SInt32>(0));
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);
    TSMSetTextInputGlobalProperty(key, kKyBooleanFalse);
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanFalse);
    // The bit disables synchronization, so it runs opposite to the property: per-context input off
    // sets it, on clears it.
    EXPECT_NE(SystemScriptGenFlags() & kDisableKeyboardSyncBit, 0);
    // The script manager's own flag follows the resource's byte; with the byte still clear, it is set again.
    SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) | kDisableKeyboardSyncFlag);
    TSMSetTextInputGlobalProperty(key, kKyBooleanTrue);
    EXPECT_EQ(SystemScriptGenFlags() & kDisableKeyboardSyncBit, 0);
    // The setter writes the preferences as well as the published answer, so the 0 stored directly
    // above is replaced by a boolean.
    EXPECT_EQ(isPrefsGetGlobalTextInputProperty(key), kKyBooleanTrue);
}

TEST_F(TextInputGlobalsTest, StoredNumbersAndStringsAreReadAsTheirValue)
{
    if (fHandedOver)
        return;
    // The value has to be stored before the first request: once an answer is published, a change
    // to the preferences alone is not seen. The string "0" then counts as false.
    isPrefsSetGlobalTextInputProperty(kTSMTextInputGlobalPropertyPerContextInput, MakeString("0"));
    EXPECT_EQ(TSMGetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput), kKyBooleanFalse);
}

TEST_F(TextInputGlobalsTest, WithTheFlagSetAndNothingStoredPerContextInputIsOff)
{
    if (fHandedOver)
        return;
    // Set before the first request, while neither a published nor a stored answer exists, so the
    // flag is what decides. A set flag gives false.
    SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) | kDisableKeyboardSyncFlag);
    EXPECT_EQ(TSMGetTextInputGlobalProperty(kTSMTextInputGlobalPropertyPerContextInput), kKyBooleanFalse);
}

TEST_F(TextInputGlobalsTest, TheFrontProcessPublishesItsOverrideAndAClearedOneIsAnEmptyDictionary)
{
    if (fHandedOver)
        return;
    // Publishing depends on being the front process, so that state is simulated here and taken
    // back at the end of the test.
    SetTSMSimulatedFrontMostState(true);
    const KeyboardLayoutRef layout = BuiltInLayout();
    ASSERT_EQ(TSMSetKeyboardLayoutOverride_Internal(layout), noErr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), layout);
    const auto published = PublishedOverride();
    // The identifier is the 0 that BuiltInLayout asked for. An absent number would not pass as 0,
    // since NumberValue then holds no value.
    EXPECT_EQ(NumberValue<SInt32>(
                  KyDictionaryGetValue(KyCast<KyDictionaryRef>(published), KYSTR("KeyboardLayoutOverrideIDKey"))),
        0);
    ASSERT_EQ(TSMSetKeyboardLayoutOverride_Internal(nullptr), noErr);
    const auto cleared = PublishedOverride();
    EXPECT_EQ(KyDictionaryGetCount(KyCast<KyDictionaryRef>(cleared)), 0);
    // The count of 0 above is not enough by itself: this makes sure that a dictionary was
    // published, not that the data went missing.
    EXPECT_NE(KyCast<KyDictionaryRef>(cleared), nullptr);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), nullptr);

    // What another process publishes replaces this one's at the next look.
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelKeyboardLayoutOverridePasteboard"));
    KyPasteboardBeginGenerationReturn begun {};
    // Data is set under a generation's number, so a new generation is begun first. The dictionary
    // published earlier, with identifier 0, is then sent again, and the getter has to turn it back
    // into the same layout.
    KyPasteboardBeginGeneration(&begun, pasteboard);
    KyPasteboardSetData(pasteboard, begun.generation, 'KbdM', KYSTR("OrvelKeyboardLayoutOverrideFlavor"),
        Adopted(KyPropertyListCreateXMLData(nullptr, published)), 0);
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), layout);
    SetTSMSimulatedFrontMostState(false);
}

TEST_F(TextInputGlobalsTest, ABackgroundProcessKeepsItsOverrideUntilTheFrontOnePublishesAnother)
{
    if (fHandedOver)
        return;
    // The front process published "no override" before this process, in the back, ever looked.
    const auto publishNone = [] {
        // Stands in for the front process: a new generation holding an empty dictionary, the form
        // that a cleared override takes.
        KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelKeyboardLayoutOverridePasteboard"));
        KyPasteboardBeginGenerationReturn begun {};
        KyPasteboardBeginGeneration(&begun, pasteboard);
        KyPasteboardSetData(pasteboard, begun.generation, 'KbdM', KYSTR("OrvelKeyboardLayoutOverrideFlavor"),
            Adopted(KyPropertyListCreateXMLData(nullptr, MakeMutableDictionary())), 0);
    };
    publishNone();
    DwSInjectFocus(false);
    // Asserted because the front process would publish its override, and the checks below would
    // then test the other path.
    ASSERT_FALSE(IsTSMFrontProcess());
    const KeyboardLayoutRef layout = BuiltInLayout();
    ASSERT_EQ(TSMSetKeyboardLayoutOverride_Internal(layout), noErr);
    // The empty dictionary from publishNone is still what the pasteboard holds, so the background
    // process changed nothing there.
    EXPECT_EQ(KyDictionaryGetCount(KyCast<KyDictionaryRef>(PublishedOverride())), 0) << "kept private";
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), layout);
    // Asked twice on purpose: the first look could meet the older publication as if it were new,
    // and neither that look nor the next may drop the override.
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), layout);

    // The content is the same empty dictionary as before; the new generation alone makes the
    // getter give up the private override.
    publishNone();
    EXPECT_EQ(TSMGetKeyboardLayoutOverride_Internal(), nullptr);
    DwSInjectFocus(true);
}

TEST_F(TextInputGlobalsTest, SettingTheCurrentValueWritesNothingYetRealignsTheScriptManager)
{
    if (fHandedOver)
        return;
    const auto key = kTSMTextInputGlobalPropertyPerContextInput;
    ASSERT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelPerContextInputPasteboard"));
    // Taken after the first request, because that request publishes an answer of its own and would
    // otherwise be counted against the setter.
    const KyIndex generation = KyPasteboardGetGenerationCount(pasteboard);
    SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) | kDisableKeyboardSyncFlag);
    // Both copies of the flag are now set although the property is on, a mismatch that the setter
    // has to repair. The other bits of the byte are kept, and it is stored as SInt8, the type
    // SystemScriptGenFlags reads.
    IntlSetValue(static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript)), KYSTR("OrvelItlcGenFlags"),
        MakeNumber<SInt8>(SInt8(SystemScriptGenFlags() | kDisableKeyboardSyncBit)));

    // The value equals the current one, so no generation is begun and nothing reaches the
    // preferences, yet the byte is brought back in line.
    TSMSetTextInputGlobalProperty(key, kKyBooleanTrue);
    EXPECT_EQ(KyPasteboardGetGenerationCount(pasteboard), generation);
    EXPECT_EQ(isPrefsGetGlobalTextInputProperty(key), nullptr);
    EXPECT_EQ(SystemScriptGenFlags() & kDisableKeyboardSyncBit, 0) << "per-context input is on, so the bit is clear";
}

TEST_F(TextInputGlobalsTest, ALayoutWithOnlyByteDataSendsNoUnicodeTable)
{
    if (fHandedOver)
        return;
    IsSendWindowServerKeyboardLayoutUpdate(true);
    EXPECT_EQ(Adopted(DwSCopyKeyTranslationTable(DwSMainConnectionID(), 'uchr')), nullptr);
    const auto bytes = Adopted(DwSCopyKeyTranslationTable(DwSMainConnectionID(), 'KCHR'));
    ASSERT_NE(bytes, nullptr);
    const void* data = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutProperty(BuiltInLayout(), kKLKCHRSize, &data), noErr);
    // The size property comes back in the pointer itself, not in memory it points to, hence the
    // cast to an integer.
    EXPECT_EQ(KyDataGetLength(bytes), KyIndex(reinterpret_cast<uintptr_t>(data)));
}

TEST_F(TextInputGlobalsTest, ANewGenerationWithoutDataFallsBackToThePreferences)
{
    if (fHandedOver)
        return;
    const auto key = kTSMTextInputGlobalPropertyPerContextInput;
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);
    // Stored behind the published true, so a false answer below can come from the preferences and
    // not from the earlier publication.
    isPrefsSetGlobalTextInputProperty(key, kKyBooleanFalse);
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, KYSTR("OrvelPerContextInputPasteboard"));
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);

    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanFalse);
    KyPasteboardCopyDataReturn copied {};
    // The getter is expected to have filled the empty generation with the answer it took from the
    // preferences, so other processes find it there.
    KyPasteboardCopyData(&copied, pasteboard, -1, 'KbdM', KYSTR("OrvelPerContextInputFlavor"));
    const auto data = Adopted(copied.data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr)).Get(),
        kKyBooleanFalse);

    // Data that is no property list is reported, and the preferences decide again.
    isPrefsSetGlobalTextInputProperty(key, kKyBooleanTrue);
    KyPasteboardBeginGeneration(&begun, pasteboard);
    static constexpr UInt8 kNoList[] = { 'n', 'o', 'n', 'e' };
    KyPasteboardSetData(pasteboard, begun.generation, 'KbdM', KYSTR("OrvelPerContextInputFlavor"),
        Adopted(KyDataCreate(nullptr, kNoList, sizeof(kNoList))), 0);
    // Created before the request, so that the report about the bad data falls within its life.
    const ReportLog log;
    EXPECT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);
    EXPECT_TRUE(log.HasLabel("TSMGetTextInputGlobalProperty_BadData"));
}

TEST_F(TextInputGlobalsTest, SwitchingPerContextInputOffAndOnAgainTurnsTheScriptManagersFlag)
{
    if (fHandedOver)
        return;
    const auto key = kTSMTextInputGlobalPropertyPerContextInput;
    const auto syncDisabled = [] { return (GetScriptManagerVariable(smGenFlags) & kDisableKeyboardSyncFlag) != 0; };
    ASSERT_EQ(TSMGetTextInputGlobalProperty(key), kKyBooleanTrue);
    ASSERT_FALSE(syncDisabled());

    TSMSetTextInputGlobalProperty(key, kKyBooleanFalse);
    EXPECT_EQ(SystemScriptGenFlags() & kDisableKeyboardSyncBit, kDisableKeyboardSyncBit);
    EXPECT_TRUE(syncDisabled()) << "the general flags carry the byte as their high byte";
    Ptr block = nullptr;
    Size size = 0;
    // The block is taken while per-context input is off, so it carries the byte with the bit set.
    // Handing it back after the property is on again must therefore set the flag once more.
    IntlGetInitValues(&block, &size);
    ASSERT_NE(block, nullptr);
    TSMSetTextInputGlobalProperty(key, kKyBooleanTrue);
    EXPECT_EQ(SystemScriptGenFlags() & kDisableKeyboardSyncBit, 0);
    EXPECT_FALSE(syncDisabled());

    // The cache that another process hands over brings its byte to the flags too.
    EXPECT_EQ(IntlSetInitValues(block, size), noErr);
    DisposePtr(block);
    EXPECT_TRUE(syncDisabled());
}

// A change that memory cuts short leaves the stored properties as they were, and says so; it never stores them short
// of another property. Only a change that was stored is published.
TEST_F(TextInputGlobalsTest, APropertyChangeThatMemoryRunsShortForKeepsTheStoredPropertiesWhole)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllowed = 400;
    // Done before the sweep, so that loading the unwinder does not itself run into a failing
    // allocation.
    FailingAllocations::LoadTheUnwinder();
    const auto key = kTSMTextInputGlobalPropertyPerContextInput;
    const KyStringRef prefsKey = KYSTR("OrvelGlobalTextInputProperties");
    // The second property is there to be lost: a change that rebuilt the dictionary without it
    // would match neither the state before nor the expected one.
    const auto withValue = [&](KyTypeRef inValue) {
        auto properties = MakeMutableDictionary();
        KyDictionarySetValue(properties, KYSTR("OrvelOtherProperty"), KYSTR("kept"));
        KyDictionarySetValue(properties, key, inValue);
        return properties;
    };
    const auto before = withValue(kKyBooleanTrue);
    const auto expected = withValue(kKyBooleanFalse);
    SweepFailingAllocations(
        "storing per-context input off", kMostAllowed,
        [&](FailingRun& ioRun) {
            // Each run starts from the stored "on" again, since a run that succeeds leaves "off"
            // behind.
            KyPreferencesSetValue(
                prefsKey, before, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
            // Only the change itself runs short of memory; the preferences are read back and
            // compared outside During.
            const bool stored = ioRun.During([&] { return isPrefsSetGlobalTextInputProperty(key, kKyBooleanFalse); });
            const auto after = Adopted(KyPreferencesCopyValue(
                prefsKey, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
            // The whole dictionaries are compared, so there are two permitted outcomes: the
            // complete new one when the call reports success, the untouched old one when it does
            // not.
            EXPECT_TRUE(KyEqual(after, stored ? expected : before)) << stored << " after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
