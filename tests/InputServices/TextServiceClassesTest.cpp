// The input services of each class over text services registered in the process: their numbers, the enabled,
// selected and default input methods kept in the preferences, and the switch of a whole class.

#include "FakeInputMethods.h"
#include "Foundation/FailingAllocations.h"
#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyPreferences.h>
#include <Platform/Scripts.h>
#include <Plexa/Application.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>

namespace {

// Runs the input services against fake text services and checks three places that have to agree:
// the numbers given to components, the preferences, which Stored and Store reach directly, and the
// pasteboard copies that the library reads first. Since those copies outlive a change made with
// Store, a test invalidates or resets them before the library reads again. Tests that depend on
// numbers begin with RegisterAlone, which registers the same services in a new process. The later
// tests repeat calls while allocations are made to fail, and check that a shortage neither
// shortens what is stored nor is remembered as an answer.
KyTypeRef Stored(KyStringRef inKey)
{
    return KyPreferencesCopyValue(
        inKey, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

// Writes behind the library's back: nothing is announced, and copies that the library holds stay
// as they were. A null value leaves the key with nothing stored.
void Store(KyStringRef inKey, KyTypeRef inValue)
{
    KyPreferencesSetValue(
        inKey, inValue, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

// The array keeps its own hold on each string, as the temporary made for it is released at the end
// of the statement.
Ref<KyMutableArrayRef> Strings(std::initializer_list<const char*> inTexts)
{
    auto array = MakeMutableArray();
    for (const char* text : inTexts)
        KyArrayAppendValue(array, MakeString(text));
    return array;
}

// Gives each test the same services under known numbers: "Roman Writer" is 1, "Kana" 2 and
// "Palette" 3. A test has to return when RegisterAlone answers false, as nothing is registered in
// that process and the members below are still null.
class TextServiceClassesTest : public ::testing::Test {
protected:
    /// Registers the fixture's input methods in a new process, where they are the first and are numbered from 1:
    /// answers false in the process that handed the test over.
    bool RegisterAlone()
    {
        // True in the process that handed the test to a new one, false in the new one, which goes
        // on to register.
        if (RanInFreshProcess())
            return false;
        SetTSMSimulatedFrontMostState(true);
        fRoman = RegisterFakeInputMethod("Roman Writer", kKeyboardInputMethodClass, smRoman, "orvel.test.roman");
        // Registered between two named services to show that an empty name takes no number: "Kana"
        // after it is still 2.
        RegisterFakeInputMethod("", kKeyboardInputMethodClass, smRoman);
        // Both modes are on by default, but the second is not visible, so it is not among those
        // recorded as enabled by themselves.
        fKana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
            { { "orvel.inputmethod.Japanese.Hiragana" }, { "orvel.inputmethod.Japanese.Hidden", true, false } });
        // Flags of 0 leave out kTextServiceFlag, so this one is passed over in the numbering and
        // "Palette" gets 3.
        RegisterFakeInputMethod("Unflagged", kKeyboardInputMethodClass, smRoman, {}, {}, 0);
        fPalette = RegisterFakeInputMethod("Palette", kCharacterPaletteInputMethodClass, smRoman);
        // The first query numbers them and publishes the numbers.
        GetTextServiceClasses();
        return true;
    }
    // Also runs in the process that handed the test over, where the state was never set; setting
    // it to false there changes nothing.
    void TearDown() override { SetTSMSimulatedFrontMostState(false); }

    Component fRoman = nullptr;
    Component fKana = nullptr;
    Component fPalette = nullptr;
};

}

TEST_F(TextServiceClassesTest, TextServicesAreNumberedInOrderSkippingEmptyNamesAndUnflagged)
{
    if (!RegisterAlone())
        return;
    // The numbers go across classes, in the order of registration and without gaps for the two
    // services that were skipped.
    EXPECT_EQ(ConvertToTSMID(fRoman), 1);
    EXPECT_EQ(ConvertToTSMID(fKana), 2);
    EXPECT_EQ(ConvertToTSMID(fPalette), 3);
    EXPECT_EQ(ConvertToComponentID(2), fKana);
    // Zero and null stand for "none" in both directions, and a number that nobody was given also
    // converts to null.
    EXPECT_EQ(ConvertToComponentID(0), nullptr);
    EXPECT_EQ(ConvertToTSMID(nullptr), 0);
    EXPECT_EQ(ConvertToComponentID(9), nullptr);
    // The library's own keyboard input method for Japanese comes after the fixture's.
    EXPECT_EQ(GetInputMethodListOfClass({ kKeyboardInputMethodClass }).size(), 3u);
    EXPECT_EQ(GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smJapanese),
        (std::vector<TSMComponentID> { 2, 4 }));
    EXPECT_TRUE(GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smKorean).empty());
    // A list of two classes is answered with nothing, although the first class by itself has three
    // services.
    EXPECT_TRUE(GetInputMethodListOfClass({ kKeyboardInputMethodClass, kInkInputMethodClass }).empty());
    EXPECT_EQ(utTSMGetInputMethodComponent(smJapanese, kKeyboardInputMethodClass, PName("Kana")), 2);
    // The script an input method is asked for under is not compared.
    EXPECT_EQ(utTSMGetInputMethodComponent(smRoman, kKeyboardInputMethodClass, PName("Kana")), 2);
    // The class is compared even though the script is not: "Kana" is no palette, so the answer is
    // 0.
    EXPECT_EQ(utTSMGetInputMethodComponent(smJapanese, kCharacterPaletteInputMethodClass, PName("Kana")), 0);
    {
        // A missing name is answered like an unknown one, with 0, but it is reported as well.
        ReportLog log;
        EXPECT_EQ(utTSMGetInputMethodComponent(smJapanese, kKeyboardInputMethodClass, nullptr), 0);
        EXPECT_TRUE(log.HasLabel("utTSMGetInputMethodComponent_NoName"));
    }
    // Names are compared with their case: "kana" does not find "Kana".
    EXPECT_EQ(utTSMGetInputMethodComponentByNameAndClass(PName("kana"), kKeyboardInputMethodClass), 0);
    EXPECT_EQ(utTSMGetInputMethodComponentByNameAndClass(PName("Palette"), kCharacterPaletteInputMethodClass), 3);
}

TEST_F(TextServiceClassesTest, EnabledNamesAreAdjustedOnceAndTheOlderKeyIsConverted)
{
    if (!RegisterAlone())
        return;
    // The older key holds a plain list of names without a class. The first read moves it to the
    // newer key, ordered by class, and removes it.
    Store(KYSTR("OrvelInputMethods"), Strings({ "Kana", "Roman Writer" }));
    const KyArrayRef enabled = GetEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
    ASSERT_EQ(KyArrayGetCount(enabled), 2);
    EXPECT_EQ(Adopted(Stored(KYSTR("OrvelInputMethods"))), nullptr);
    EXPECT_TRUE(IsInputMethodOfClassEnabled(kKeyboardInputMethodClass, PName("Kana")));

    // "Kana" is on the list already. If this added it a second time, the single removal below
    // would leave one behind and the input method would still count as enabled.
    AdjustEnabledInputMethodsOfClass(kKeyboardInputMethodClass, PName("Kana"), true);
    AdjustEnabledInputMethodsOfClass(kKeyboardInputMethodClass, PName("Kana"), false);
    // Drops the copy that the library reads first, so the next question is answered from the
    // adjusted preference.
    InvalidateEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
    EXPECT_FALSE(IsInputMethodOfClassEnabled(kKeyboardInputMethodClass, PName("Kana")));
    const auto stored = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelEnabledInputMethodsOfClass")));
    // Of the two converted names "Roman Writer" is left.
    EXPECT_EQ(KyArrayGetCount(DictionaryValue<KyArrayRef>(stored, KYSTR("inpm"))), 1);

    // A class whose value is not an array reads as none and is removed by the repair.
    auto broken = MutableDictionaryCopy(stored);
    KyDictionarySetValue(broken, KYSTR("scrv"), MakeNumber<SInt32>(3));
    Store(KYSTR("OrvelEnabledInputMethodsOfClass"), broken);
    // Needed because the value was changed with Store: the collection on the pasteboard would
    // otherwise answer in its place.
    ResetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    EXPECT_EQ(Adopted(ReadEnabledInputMethodsOfClass(kInkInputMethodClass)), nullptr);
    ValidateEnabledInputMethodsPrefs();
    const auto repaired = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelEnabledInputMethodsOfClass")));
    EXPECT_EQ(KyDictionaryGetValue(repaired, KYSTR("scrv")), nullptr);
    // The repair takes out the broken class and leaves the sound one beside it.
    EXPECT_NE(KyDictionaryGetValue(repaired, KYSTR("inpm")), nullptr);
}

TEST_F(TextServiceClassesTest, SelectedInputMethodsAreInsertedOnceAndTheirClassGoesWithTheLast)
{
    if (!RegisterAlone())
        return;
    // The text services count a selected input method only while it is enabled.
    EXPECT_FALSE(_TSM_IsTextServiceSelected(2, kKeyboardInputMethodClass));
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // The second insertion answers noErr like the first but adds nothing, as the count of 1 below
    // shows.
    ASSERT_EQ(InsertSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2), noErr);
    ASSERT_EQ(InsertSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2), noErr);
    const auto stored = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelSelectedInputMethodsOfClass")));
    const auto entries = DictionaryValue<KyArrayRef>(stored, KYSTR("inpm"));
    ASSERT_EQ(KyArrayGetCount(entries), 1);
    // An entry is an array of its own: the name, a description as text and the flags as a number.
    const auto entry = KyCast<KyArrayRef>(KyArrayGetValueAtIndex(entries, 0));
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(entry, 1), KYSTR("...tsvcinpmtest")));
    KyArrayRef selected = nullptr;
    ASSERT_EQ(ReadSelectedInputMethodsOfClass(kKeyboardInputMethodClass, &selected), noErr);
    EXPECT_EQ(KyArrayGetCount(selected), 1);
    // The array handed back belongs to the caller, who has to release it.
    KyRelease(selected);
    EXPECT_TRUE(_TSM_IsTextServiceSelected(2, kKeyboardInputMethodClass));

    // While this counter is above zero a removal answers noErr but stores nothing, so the input
    // method is still selected afterwards. It is a counter, so each increment needs its decrement.
    ++gKeyboardMenuDontWrite;
    EXPECT_EQ(RemoveSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2), noErr);
    --gKeyboardMenuDontWrite;
    EXPECT_TRUE(_TSM_IsTextServiceSelected(2, kKeyboardInputMethodClass));
    ASSERT_EQ(RemoveSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2), noErr);
    const auto after = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelSelectedInputMethodsOfClass")));
    // With its last entry gone the class's key is removed too, instead of staying with an empty
    // list.
    EXPECT_EQ(KyDictionaryGetValue(after, KYSTR("inpm")), nullptr);
    EXPECT_FALSE(_TSM_IsTextServiceSelected(2, kKeyboardInputMethodClass));

    // Another process's broadcast sends the next reader to the preference, whose malformed entries are skipped.
    auto withBad = MakeMutableDictionary();
    auto badEntries = MakeMutableArray();
    // Wrong in two ways: the description has 46 bytes, and the flags are a string where a number
    // belongs.
    KyArrayAppendValue(badEntries, Strings({ "Kana", "a description far longer than thirty-one bytes", "x" }));
    // A description is measured in bytes of text encoding 0: twenty characters that the encoding lacks are none,
    // and 32 bytes are too many.
    for (const char* description : { "\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57"
                                     "\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57",
             "...tsvcinpmtest................." }) {
        auto entry = Strings({ "Kana", description });
        // The flags are right here, 1 << 8 = 256, so that the description alone makes the entry
        // malformed.
        KyArrayAppendValue(entry, MakeNumber<SInt32>(smJapanese << 8));
        KyArrayAppendValue(badEntries, entry);
    }
    KyDictionarySetValue(withBad, KYSTR("inpm"), badEntries);
    Store(KYSTR("OrvelSelectedInputMethodsOfClass"), withBad);
    _InvalidateSelectedInputMethodsPasteboard();
    ASSERT_EQ(ReadSelectedInputMethodsOfClass(kKeyboardInputMethodClass, &selected), noErr);
    // Skipped entries are no error: the call answers noErr and hands back an empty array.
    EXPECT_EQ(KyArrayGetCount(selected), 0);
    KyRelease(selected);
}

TEST_F(TextServiceClassesTest, ASelectedInputMethodThatIsNotInstalledIsKeptAndOnlyARealDuplicateDropped)
{
    if (!RegisterAlone())
        return;
    // The flags of the stored entry, with the script from bit 8 up: 1 << 8 = 256.
    constexpr SInt32 kJapaneseFlags = smJapanese << 8;
    const auto entry = [](const char* inName, SInt32 inFlags) {
        auto array = Strings({ inName, "...tsvcinpmtest" });
        KyArrayAppendValue(array, MakeNumber<SInt32>(inFlags));
        return array;
    };
    // Two entries name input methods that are not registered and two are equal. The order matters,
    // since it shows which copy of the duplicate stays.
    auto entries = MakeMutableArray();
    for (const auto& [name, flags] :
        { std::pair { "Gone One", 0 }, { "Kana", kJapaneseFlags }, { "Gone Two", 0 }, { "Kana", kJapaneseFlags } })
        KyArrayAppendValue(entries, entry(name, flags));
    auto stored = MakeMutableDictionary();
    KyDictionarySetValue(stored, KYSTR("inpm"), entries);
    Store(KYSTR("OrvelSelectedInputMethodsOfClass"), stored);
    _InvalidateSelectedInputMethodsPasteboard();

    KyArrayRef selected = nullptr;
    ASSERT_EQ(ReadSelectedInputMethodsOfClass(kKeyboardInputMethodClass, &selected), noErr);
    // Takes the array over before the first assertion, so that it is released even when the test
    // stops there.
    const auto owned = Adopted(selected);
    ASSERT_EQ(KyArrayGetCount(selected), 1);
    // The set holds numbers, not names. The two that are not installed have none, so they are
    // missing from the answer, though not from the preference.
    EXPECT_EQ(NumberValue<SInt32>(KyArrayGetValueAtIndex(selected, 0)), 2);

    // An input method that is away for now, as on a volume that is not mounted, comes back selected.
    const auto after = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelSelectedInputMethodsOfClass")));
    std::vector<std::string> names;
    for (const KyTypeRef value : ValuesOfArray(DictionaryValue<KyArrayRef>(after, KYSTR("inpm"))))
        names.push_back(ToStdString(KyCast<KyStringRef>(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(value), 0))));
    // Four entries became three. "Kana" now comes after "Gone Two", so the earlier of its two
    // copies is the one that went.
    EXPECT_EQ(names, (std::vector<std::string> { "Gone One", "Gone Two", "Kana" }));
}

TEST_F(TextServiceClassesTest, SelectingMakesTheInputMethodCurrentAndDeselectingIsDeferred)
{
    if (!RegisterAlone())
        return;
    _InitInputServices();
    // Enabled before it is selected, so that there is an enabled input source to make current.
    ASSERT_EQ(EnableTextService(fRoman), noErr);
    EXPECT_TRUE(IsTextServiceEnabled(fRoman));
    EXPECT_EQ(SelectTextService(fRoman), noErr);
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    EXPECT_EQ(NumberValue<SInt32>(TSMGetInputSourceProperty(current, kTSMInputSourcePropertyIdentifier)),
        SInt32(GetComponentID(fRoman)));
    // Answers noErr at once, but all it has done so far is to post the event that is received
    // below.
    EXPECT_EQ(DeselectTextService(fRoman), noErr);
    EventRef event = nullptr;
    const EventTypeSpec deselected { 'text', 13 };
    // Takes the event off the queue without waiting: had the deselection not been posted, this
    // would time out. Nothing sends the event on, so this test stops short of the deselection
    // itself.
    ASSERT_EQ(ReceiveNextEvent(1, &deselected, kEventDurationNoWait, true, &event), noErr);
    UInt32 id = 0;
    // The event carries the service's number, 1 for "Roman Writer", so its handler can find the
    // service later.
    EXPECT_EQ(GetEventParameter(event, 'tdco', 'magn', nullptr, sizeof(id), nullptr, &id), noErr);
    EXPECT_EQ(id, 1u);
    ReleaseEvent(event);
}

// A component that cannot be read, or whose name finds no memory, is reported once, under the label of the call that
// asked, and the call fails.
TEST_F(TextServiceClassesTest, AComponentThatCannotBeReadIsReportedOnceUnderTheCallsOwnLabel)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 50;
    int unregistered = 0;
    // The address of a local variable: a component that was never registered, so reading its
    // description fails.
    const Component unknown = reinterpret_cast<Component>(&unregistered);
    const auto mode = MakeString("orvel.inputmethod.Japanese.Hiragana");
    // One row for each public call: a lambda that turns its kind of failure into true, the label
    // it reports under, and the text reported when the name's handle cannot be made.
    const struct {
        /// Answers whether the call failed as it should.
        std::function<bool(Component)> failed;
        const char* label;
        /// What the call reports when no handle for the name can be made.
        const char* nameText;
    } calls[] = {
        { [](Component c) { return SelectTextService(c) == -43; }, "SelectTextService_Err", "Plexa: name != NULL" },
        { [](Component c) { return DeselectTextService(c) == -43; }, "DeselectTextService_Err", "Plexa: name != NULL" },
        { [&](Component c) { return !IsInputModeEnabled(mode, c); }, "IsInputModeEnabled_Err",
            "Plexa: componentName != NULL" },
        { [&](Component c) { return EnableInputMode(mode, c) != noErr; }, "SetInputModeEnabled_Err",
            "Plexa: componentName != NULL" },
        { [](Component c) { return EnableTextService(c) != noErr; }, "SetTextServiceEnabled_Err",
            "Plexa: componentName != NULL" },
        { [](Component c) { return !IsTextServiceEnabled(c); }, "IsTextServiceEnabled_Err",
            "Plexa: componentName != NULL" },
        { [](Component c) {
             // Starts as null and has to stay so: a failed copy leaves the caller nothing to
             // release.
             KyArrayRef modes = nullptr;
             return !CopyEnabledInputModesForComponent(ConvertToTSMID(c), &modes) && modes == nullptr;
         },
            "CopyEnabledInputModesForComponent_Err", "Plexa: componentName != NULL" },
    };
    for (const auto& c : calls) {
        bool nameRefused = false;
        // Allows one allocation more each time, until the refused one is the handle for the name.
        // How many come before it differs from call to call, so the place is found by its report.
        for (std::size_t allowed = 0; allowed < kMostAllocations && !nameRefused; ++allowed) {
            bool failed = false;
            {
                // Refuses a single allocation and makes those after it, so the call can go on to
                // report. The block ends the shortage before the result is checked.
                const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
                const ReportLog reports;
                failed = c.failed(fKana);
                const auto& log = reports.Reports();
                const auto named = std::ranges::find(log, std::string(c.nameText), &ReportLog::Report::text);
                nameRefused = named != log.end();
                // The refusal fell on something else, which this test does not judge; the next
                // count is tried.
                if (!nameRefused)
                    continue;
                EXPECT_EQ(named->label, c.label);
                // Counted by label, not by text: a second report of the same failure, made further
                // up under this label, would show here.
                EXPECT_EQ(std::ranges::count(log, std::string(c.label), &ReportLog::Report::label), 1) << c.label;
            }
            EXPECT_TRUE(failed) << c.label;
        }
        EXPECT_TRUE(nameRefused) << c.label;
        const ReportLog reports;
        // The same call on the unknown component fails one step earlier, at reading the
        // description, which gives one report with the text for a bad status.
        EXPECT_TRUE(c.failed(unknown)) << c.label;
        ASSERT_EQ(reports.Reports().size(), 1u) << c.label;
        EXPECT_EQ(reports.Reports()[0].label, c.label);
        EXPECT_EQ(reports.Reports()[0].text, "Plexa: status == 0 ") << c.label;
    }
}

// A conversion that finds no room for a component's name says which of the two conversions it was.
TEST_F(TextServiceClassesTest, AConversionWithoutRoomForANameIsReportedUnderItsOwnLabel)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 50;
    // No service has this number, the last being 4, so the conversion has to go through the names
    // and needs room for them.
    constexpr TSMComponentID kNotInstalled = 9;
    // Registered after the numbering: no conversion knows it yet.
    const Component late = RegisterFakeInputMethod("Late", kKeyboardInputMethodClass, smRoman);
    // Each conversion is one that cannot be answered from what is recorded. Otherwise it would
    // need no name, and the report would never come.
    const struct {
        std::function<void()> convert;
        const char* label;
    } conversions[] = {
        { [] { ConvertToComponentID(kNotInstalled); }, "GetComponentIDFromTSMID_Exit" },
        { [&] { ConvertToTSMID(late); }, "GetTSMIDFromComponentID_Exit" },
    };
    for (const auto& c : conversions) {
        std::vector<std::string> labels;
        // Stops at the first count that refuses a name's handle; kMostAllocations ends the loop if
        // none does, and the comparison below then fails on an empty list.
        for (std::size_t allowed = 0; allowed < kMostAllocations && labels.empty(); ++allowed) {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            const ReportLog reports;
            // The conversions are the library's own, and its C calls catch what they throw.
            try {
                c.convert();
            } catch (const std::bad_alloc&) {
            }
            for (const ReportLog::Report& report : reports.Reports()) {
                // Other reports are passed over: an allocation refused elsewhere says nothing
                // about the label tested here.
                if (report.text == "Plexa: name != NULL")
                    labels.push_back(report.label);
            }
        }
        EXPECT_EQ(labels, (std::vector<std::string> { c.label }));
    }
}

// A process that finds the text services numbered by another takes that numbering, whatever order its own component
// manager lists them in, and publishes nothing of its own.
TEST(TextServiceCollectionsTest, AProcessTakesTheNumbersThatAnotherPublished)
{
    if (RanInFreshProcess())
        return;
    const Component roman = RegisterFakeInputMethod("Roman Writer", kKeyboardInputMethodClass, smRoman);
    const Component kana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese);
    const auto element = [](TSMComponentID inID, ScriptCode inScript, const char* inName) {
        return TextServiceCollectionElem { static_cast<UInt32>(inID), kKeyboardInputMethodClass, inScript,
            MakePasteboardName(PName(inName)) };
    };
    // The opposite of the order of registration: "Kana" is 1 and "Roman Writer" 2. A process that
    // numbered them itself would give 1 to "Roman Writer", so the two numberings cannot be
    // confused.
    const auto bytes =
        FlattenTextServiceCollection(2, 4, { element(1, smJapanese, "Kana"), element(2, smRoman, "Roman Writer") });
    const KyPasteboardRef pasteboard = GetIMPasteboardRef(kPBInstalledTextServiceComponent);
    ASSERT_NE(pasteboard, nullptr);
    ASSERT_EQ(PublishPasteboardData(pasteboard, kInputServicesPasteboardItem,
                  KYSTR("OrvelInputServicesTextServiceFlavor"), MakeData(bytes.data(), bytes.size()), nullptr),
        noErr);
    // Taken after the test's own publication and before the first query, so that any later
    // publication raises the count.
    const KyIndex published = KyPasteboardGetGenerationCount(pasteboard);

    // The published collection is taken as it is: the library's own Japanese input method, which
    // is not in it, does not appear.
    EXPECT_EQ(
        GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smJapanese), (std::vector<TSMComponentID> { 1 }));
    EXPECT_EQ(
        GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smRoman), (std::vector<TSMComponentID> { 2 }));
    EXPECT_EQ(ConvertToTSMID(kana), 1);
    EXPECT_EQ(ConvertToComponentID(2), roman);
    EXPECT_EQ(KyPasteboardGetGenerationCount(pasteboard), published) << "nothing was published again";
}

// A numbering that memory runs short for finds no text service, and keeps none of those it found, for now only: the
// next query numbers them all.
TEST(TextServiceCollectionsTest, ANumberingThatMemoryCutsShortIsMadeAgainAtTheNextQuery)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 200;
    RegisterFakeInputMethod("Roman Writer", kKeyboardInputMethodClass, smRoman);
    // What the process keeps once it has it is made first, so that the queries run short where they number.
    CallRegisterSystemComponents();
    ASSERT_NE(GetIMPasteboardRef(kPBInstalledTextServiceComponent), nullptr);
    bool refusedName = false;
    // Moves the start of the shortage one allocation further each time and ends with the first
    // query that is refused nothing.
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        FailingAllocations failing(allowed);
        failing.Watch("BuildAllTextServiceCollections_Err");
        // Stays empty when the query throws, so an exception and an empty answer are judged alike
        // below.
        std::vector<TextServiceClass> classes;
        try {
            classes = GetTextServiceClasses();
        } catch (const std::bad_alloc&) {
        }
        // Remembers whether any query failed at a name's handle; without that the loop could pass
        // and never have cut a numbering short.
        refusedName = refusedName || failing.WatchedWasReported();
        if (!failing.Refused())
            break;
        EXPECT_TRUE(classes.empty()) << "a numbering cut short at " << allowed;
    }
    EXPECT_TRUE(refusedName) << "no query ran short of a name's handle";
    // Still number 1: the attempts that were cut short used up no numbers.
    EXPECT_EQ(
        GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, smRoman), (std::vector<TSMComponentID> { 1 }));
}

TEST(TextServiceDeselectionTest, APaletteIsDeselectedOnlyWhenTheLoopDeliversTheDeferredDeselection)
{
    if (RanInFreshProcess())
        return;
    const Component palette =
        RegisterFakeInputMethod("Palette", kCharacterPaletteInputMethodClass, smRoman, "orvel.test.palette");
    // The first query numbers the services; it comes before the input services are set up and the
    // palette is used.
    GetTextServiceClasses();
    _InitInputServices();
    ASSERT_EQ(EnableTextService(palette), noErr);
    ASSERT_EQ(SelectTextService(palette), noErr);
    ASSERT_TRUE(IsTextServiceSelected(palette));
    EXPECT_EQ(DeselectTextService(palette), noErr);
    EXPECT_TRUE(IsTextServiceSelected(palette)) << "not before the event loop delivers it";

    EventRef event = nullptr;
    const EventTypeSpec deselected { 'text', 13 };
    ASSERT_EQ(ReceiveNextEvent(1, &deselected, kEventDurationNoWait, true, &event), noErr);
    // Here the class is read from the event, where the keyboard test reads the number: the event
    // carries both.
    OSType tsClass = 0;
    EXPECT_EQ(GetEventParameter(event, 'tdcc', typeType, nullptr, sizeof(tsClass), nullptr, &tsClass), noErr);
    EXPECT_EQ(tsClass, kCharacterPaletteInputMethodClass);
    // Delivers the event as the application's event loop would. The handler it reaches does the
    // deselection.
    EXPECT_EQ(SendEventToEventTarget(event, GetApplicationEventTarget()), noErr);
    ReleaseEvent(event);
    EXPECT_FALSE(IsTextServiceSelected(palette));
    // The queue has to be empty now. A handler that went through the deferring call would post
    // another event each time and never finish.
    EXPECT_EQ(ReceiveNextEvent(1, &deselected, kEventDurationNoWait, true, &event), eventLoopTimedOutErr)
        << "the handler's own deselection is not deferred again";
}

TEST_F(TextServiceClassesTest, TheFirstJapaneseInputMethodEnabledKeepsTheRomanOnesEnabled)
{
    if (!RegisterAlone())
        return;
    // Without a list every input method of the system script counts as enabled; the first list records them.
    ASSERT_EQ(Adopted(ReadEnabledInputMethodsOfClass(kKeyboardInputMethodClass)), nullptr);
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // Read back after a single call: enabling "Kana" wrote the first list, and that list has to
    // name "Roman Writer" too, or it would have been disabled by being left out.
    const auto enabled = Adopted(ReadEnabledInputMethodsOfClass(kKeyboardInputMethodClass));
    ASSERT_NE(enabled, nullptr);
    std::vector<std::string> names;
    for (const KyTypeRef name : ValuesOfArray(enabled))
        names.push_back(ToStdString(KyCast<KyStringRef>(name)));
    // Sorted because the order in which the names were recorded does not matter here.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string> { "Kana", "Roman Writer" }));
    EXPECT_TRUE(IsTextServiceEnabled(fRoman));
    EXPECT_TRUE(IsTextServiceEnabled(fKana));
}

// A text service without a bundle has no input source to turn on: the call still succeeds, as the input source
// layer's own call back into it does, but nothing is recorded and nothing is announced.
TEST_F(TextServiceClassesTest, AServiceWithoutAnInputSourceStaysAsItWasAndNothingIsAnnounced)
{
    if (!RegisterAlone())
        return;
    // Static because the listener is a lambda without captures, which is what lets it be passed as
    // a plain function; it has no other way to reach a counter.
    static int sAnnounced = 0;
    RegisterSystemToolboxListener(
        [](ToolboxMessage, void*, void*) { ++sAnnounced; }, kToolboxMessageKeyboardMenuPreferencesChanged, nullptr);
    const ReportLog log;
    ASSERT_FALSE(IsTextServiceEnabled(fPalette));
    EXPECT_EQ(EnableTextService(fPalette), noErr);
    EXPECT_FALSE(IsTextServiceEnabled(fPalette));
    // Not even an empty list was written for the class, so the preference is as it was before the
    // call.
    EXPECT_EQ(Adopted(ReadEnabledInputMethodsOfClass(kCharacterPaletteInputMethodClass)), nullptr);
    EXPECT_EQ(sAnnounced, 0);
}

TEST_F(TextServiceClassesTest, AScriptHasKeyboardInputWhileOneOfItsInputMethodsIsEnabled)
{
    if (!RegisterAlone())
        return;
    // "Kana" is registered but not enabled, and that alone gives Japanese no keyboard input.
    ASSERT_FALSE(GetKeyScriptState(smJapanese));
    ASSERT_EQ(EnableTextService(fKana), noErr);
    EXPECT_TRUE(GetKeyScriptState(smJapanese));
    ASSERT_EQ(DisableTextService(fKana), noErr);
    EXPECT_FALSE(IsTextServiceEnabled(fKana));
    EXPECT_FALSE(GetKeyScriptState(smJapanese)) << "its last keyboard input is gone";
    EXPECT_TRUE(GetKeyScriptState(smRoman)) << "the built-in layout is still enabled";
}

TEST_F(TextServiceClassesTest, ClassDefaultsAreWrittenOnceAndTheOlderKeyConverted)
{
    if (!RegisterAlone())
        return;
    // The older key has one entry for each script, under the script's name and without a class.
    auto old = MakeMutableDictionary();
    auto entry = Strings({ "Kana", "...tsvcinpmtest" });
    // 0x8000 for the text service flag and 1 << 8 for Japanese, as RegisterFakeInputMethod builds
    // them.
    KyArrayAppendValue(entry, MakeNumber<SInt32>(0x8100));
    KyDictionarySetValue(old, KYSTR("smJapanese"), entry);
    Store(KYSTR("OrvelInputMethod"), old);

    TSMComponentID id = 0;
    ASSERT_EQ(ReadDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, &id), noErr);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(Adopted(Stored(KYSTR("OrvelInputMethod"))), nullptr);
    const auto stored = AdoptedAs<KyDictionaryRef>(Stored(KYSTR("OrvelDefaultInputMethodOfClass")));
    // The newer key goes by class first and then by script. The converted entry belongs to the
    // keyboard class.
    EXPECT_NE(
        KyDictionaryGetValue(DictionaryValue<KyDictionaryRef>(stored, KYSTR("inpm")), KYSTR("smJapanese")), nullptr);

    // Writing number 0 takes the default away: the write succeeds, and the next read finds none
    // and answers -43.
    EXPECT_EQ(WriteDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, 0), noErr);
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, &id), -43);
    // A missing output is a mistake of the caller and answers paramErr, not the -43 of a default
    // that is absent.
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, nullptr), paramErr);
}

TEST_F(TextServiceClassesTest, EnablingAModeAsksTheInputMethodForItsDefaultModesFirst)
{
    if (!RegisterAlone())
        return;
    // The input method itself is enabled first, by its name and past the public calls, so that no
    // mode has been recorded for it yet.
    AdjustEnabledInputMethodsOfClass(kKeyboardInputMethodClass, PName("Kana"), true);
    InvalidateEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
    KyDictionaryRef modes = nullptr;
    ASSERT_TRUE(GetComponentInputModeDict(2, &modes));
    // "Roman Writer" has a bundle, but it declares no modes, so there is no dictionary to give.
    EXPECT_FALSE(GetComponentInputModeDict(1, &modes));
    AdjustEnabledInputModes(KYSTR("orvel.inputmethod.Japanese.Hiragana"), smJapanese, PName("Kana"), true);
    EXPECT_TRUE(IsInputModeEnabled(KYSTR("orvel.inputmethod.Japanese.Hiragana"), fKana));
    // The hidden mode is on by default too, but adjusting one mode brings in just those that are
    // also visible.
    EXPECT_FALSE(IsInputModeEnabled(KYSTR("orvel.inputmethod.Japanese.Hidden"), fKana));

    // The repair makes the enabled mode that begins with the script's identifier its default.
    UpdateDefaultInputModeDict();
    KyStringRef mode = nullptr;
    TSMComponentID id = 0;
    ASSERT_EQ(CopyDefaultInputMode(smJapanese, &mode, &id), noErr);
    EXPECT_TRUE(KyEqual(Adopted(mode), KYSTR("orvel.inputmethod.Japanese.Hiragana")));
    EXPECT_EQ(id, 2);
    // No mode is enabled for Korean, so the repair made no default for it.
    EXPECT_EQ(CopyDefaultInputMode(smKorean, &mode, &id), -43);
}

TEST_F(TextServiceClassesTest, DisablingAnInputMethodDropsTheClassDefaultsThatItsDefaultModesNamed)
{
    if (!RegisterAlone())
        return;
    const auto hiragana = KYSTR("orvel.inputmethod.Japanese.Hiragana");
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // Korean's default mode is one of the Japanese input method's; so is its default input method.
    ASSERT_EQ(WriteDefaultInputMode(smKorean, hiragana, smJapanese, 2), noErr);
    ASSERT_EQ(WriteDefaultInputMethodOfClass(smKorean, kKeyboardInputMethodClass, 2), noErr);
    TSMComponentID id = 0;
    ASSERT_EQ(ReadDefaultInputMethodOfClass(smKorean, kKeyboardInputMethodClass, &id), noErr);

    // Another input method's disabling leaves it.
    UpdateDefaultInputModesForDisabledComponent(1);
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smKorean, kKeyboardInputMethodClass, &id), noErr);
    EXPECT_EQ(id, 2);

    ASSERT_EQ(DisableTextService(fKana), noErr);
    // The default of Korean is gone although a Japanese input method was disabled: its default
    // mode was one of that input method's.
    EXPECT_EQ(ReadDefaultInputMethodOfClass(smKorean, kKeyboardInputMethodClass, &id), -43);
}

TEST_F(TextServiceClassesTest, AModeIsEnabledWithItsInputMethodAndOnlyARealChangeIsAnnounced)
{
    if (!RegisterAlone())
        return;
    static int sAnnounced = 0;
    RegisterSystemToolboxListener(
        [](ToolboxMessage, void*, void*) { ++sAnnounced; }, kToolboxMessageKeyboardMenuPreferencesChanged, nullptr);
    const auto hidden = KYSTR("orvel.inputmethod.Japanese.Hidden");
    // Counts the stored items anew at each call and goes to the preference itself, so that a copy
    // held by the library cannot hide a missing or doubled item.
    const auto storedItems = [] {
        return KyArrayGetCount(AdoptedAs<KyArrayRef>(Stored(KYSTR("OrvelEnabledInputModes"))));
    };

    // Nothing is recorded yet: asking records the modes that are on by default and visible.
    EXPECT_TRUE(IsInputModeEnabled(KYSTR("orvel.inputmethod.Japanese.Hiragana"), fKana));
    EXPECT_FALSE(IsInputModeEnabled(hidden, fKana));
    EXPECT_EQ(storedItems(), 1);

    // Without a list every input method counts as enabled; the first change makes one.
    ASSERT_EQ(EnableTextService(fKana), noErr);
    ASSERT_EQ(DisableTextService(fKana), noErr);
    ASSERT_FALSE(IsTextServiceEnabled(fKana));
    // The two changes above are announced as well; from here on the counter shows only what
    // enabling a mode announces.
    sAnnounced = 0;
    // Both the mode and its input method are off at this point. The call has to turn on both and
    // announce them as one change.
    ASSERT_EQ(EnableInputMode(hidden, fKana), noErr);
    EXPECT_TRUE(IsTextServiceEnabled(fKana)) << "its input method first";
    EXPECT_TRUE(IsInputModeEnabled(hidden, fKana));
    EXPECT_EQ(storedItems(), 2);
    EXPECT_EQ(sAnnounced, 1) << "the mode's change alone, not its input method's";
    ASSERT_EQ(EnableInputMode(hidden, fKana), noErr);
    // Enabling it again neither stores a second item nor announces anything.
    EXPECT_EQ(storedItems(), 2);
    EXPECT_EQ(sAnnounced, 1) << "a mode already enabled is no change";

    // Without a mode the component stands for a keyboard layout, whose change is always announced.
    ASSERT_EQ(EnableInputMode(nullptr, nullptr), noErr);
    EXPECT_EQ(sAnnounced, 2);
    EXPECT_EQ(EnableInputMode(hidden, fPalette), paramErr) << "a palette has no modes";
}

TEST_F(TextServiceClassesTest, AModeThatThePasteboardCannotCarryIsReadFromThePreferenceWithTheOthers)
{
    if (!RegisterAlone())
        return;
    // A mode identifier outside the one-byte character set of the pasteboard's strings.
    const auto wide = Adopted(KyStringCreateWithCString(
        nullptr, "orvel.inputmethod.Japanese.\xE3\x81\x8B\xE3\x81\xAA", kKyStringEncodingUTF8));
    const auto hiragana = KYSTR("orvel.inputmethod.Japanese.Hiragana");
    const auto katakana = KYSTR("orvel.inputmethod.Japanese.Katakana");
    // The wide identifier stands between two plain ones, so a reader that stopped at it would lose
    // the last mode, and one that skipped it would lose the wide one.
    for (const KyStringRef mode : { hiragana, wide.Get(), katakana })
        AdjustEnabledInputModes(mode, smJapanese, PName("Kana"), true);
    for (const KyStringRef mode : { hiragana, wide.Get(), katakana })
        EXPECT_TRUE(IsInputModeEnabled(mode, fKana)) << KyStringGetLength(mode);
    // Removing it has to leave its neighbours enabled: the list must not be rebuilt from a copy
    // that could not hold all three.
    AdjustEnabledInputModes(wide, smJapanese, PName("Kana"), false);
    EXPECT_FALSE(IsInputModeEnabled(wide, fKana));
    EXPECT_TRUE(IsInputModeEnabled(hiragana, fKana));
    EXPECT_TRUE(IsInputModeEnabled(katakana, fKana));
}

TEST(TextServiceClassSwitchTest, AForcedClassStateTakesOnlyAForcingOrUnforcingChange)
{
    // The class switches are kept for the process.
    if (RanInFreshProcess())
        return;
    EXPECT_TRUE(IsTextServiceClassEnabled(kInkInputMethodClass, nullptr));
    // Forcing the class off answers noErr and shuts out ordinary changes until the force is
    // lifted.
    EXPECT_EQ(SetClassEnabledInProcess(kInkInputMethodClass, false, kTSClassEnablingForceLevelForced), noErr);
    // An ordinary change is refused with -2530 and leaves the class off, as the next line checks.
    EXPECT_EQ(SetClassEnabledInProcess(kInkInputMethodClass, true, kTSClassEnablingForceLevelOrdinary), -2530);
    EXPECT_FALSE(IsTextServiceClassEnabled(kInkInputMethodClass, nullptr));
    // Lifts the force and sets the new state in one call, so the class is on again and can be
    // changed in the ordinary way.
    EXPECT_EQ(SetClassEnabledInProcess(kInkInputMethodClass, true, kTSClassEnablingForceLevelUnforce), noErr);
    UInt32 level = 0;
    EXPECT_TRUE(IsTextServiceClassEnabled(kInkInputMethodClass, &level));
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(SetClassEnabledInProcess(kInkInputMethodClass, true, kTSClassEnablingForceLevelForced), noErr);
    EXPECT_EQ(level, 1u);
}

TEST(TextServiceClassSwitchTest, TheHandwritingSwitchIsOffWithoutAPreferenceAndPublished)
{
    // The class switches are kept for the process.
    if (RanInFreshProcess())
        return;
    EXPECT_FALSE(GetScrivaClassEnabledSwitch());
    // Starts as true, so that the false below must have been read from the pasteboard.
    Boolean published = true;
    ASSERT_TRUE(GetPasteboardScrivaEnabled(&published));
    EXPECT_FALSE(published);
    // Takes back what was published. Asking about the class still answers that it is off, but does
    // not publish the switch again, so the last read finds nothing.
    InvalidateScrivaClassEnabledSwitch();
    EXPECT_FALSE(IsTextServiceClassEnabled(kInkInputMethodClass, nullptr));
    EXPECT_FALSE(GetPasteboardScrivaEnabled(&published));
}

TEST_F(TextServiceClassesTest, StoredModesOfTheWrongFormAreReportedByTheirWrongElementAndSkipped)
{
    if (!RegisterAlone())
        return;
    // Takes values of any type, so that a number can be put in the place of each string in turn.
    const auto item = [](KyTypeRef inMode, KyTypeRef inScript, KyTypeRef inName) {
        auto array = MakeMutableArray();
        for (const KyTypeRef value : { inMode, inScript, inName })
            KyArrayAppendValue(array, value);
        return array;
    };
    const auto number = MakeNumber<SInt32>(7);
    auto stored = MakeMutableArray();
    // One good item, then three with a number in the first, second and third place, and last one
    // that is too short. Each has a single fault, so each report can be matched to its item.
    KyArrayAppendValue(stored, item(KYSTR("orvel.good"), KYSTR("smJapanese"), KYSTR("Kana")));
    KyArrayAppendValue(stored, item(number, KYSTR("smJapanese"), KYSTR("Kana")));
    KyArrayAppendValue(stored, item(KYSTR("orvel.a"), number, KYSTR("Kana")));
    KyArrayAppendValue(stored, item(KYSTR("orvel.b"), KYSTR("smJapanese"), number));
    KyArrayAppendValue(stored, Strings({ "too short" }));
    Store(KYSTR("OrvelEnabledInputModes"), stored);

    {
        const ReportLog log;
        const auto modes = Adopted(ReadEnabledInputModes());
        ASSERT_NE(modes, nullptr);
        EXPECT_EQ(KyArrayGetCount(modes), 1) << "the one good item";
        // The items are read from the end: the wrong name comes first, then the wrong script, then
        // the wrong mode. The last two share a label and differ in their text.
        const std::vector<std::pair<std::string, std::string>> expected {
            { "Plexa: KyGetTypeID( kyComponentName ) == KyStringGetTypeID()", "ReadEnabledInputModes_BadComponent" },
            { "Plexa: KyGetTypeID( kyScript ) == KyStringGetTypeID()", "ReadEnabledInputModes_BadInputMode" },
            { "Plexa: KyGetTypeID( kyInputModeName ) == KyStringGetTypeID()", "ReadEnabledInputModes_BadInputMode" },
        };
        std::vector<std::pair<std::string, std::string>> reported;
        for (const auto& report : log.Reports())
            reported.emplace_back(report.text, report.label);
        EXPECT_EQ(reported, expected) << "the last item first; the short one is skipped without a word";
    }
    {
        const ReportLog log;
        auto descriptors = MakeMutableArray();
        // A second reader of the same preference, limited here to the modes of "Kana". It has to
        // skip the same items, under labels of its own.
        ReadAllEnabledInputModesIntoInputSourceArray(descriptors, Strings({ "Kana" }));
        EXPECT_EQ(KyArrayGetCount(descriptors), 1);
        EXPECT_TRUE(log.HasLabel("ReadAllEnabledInputModesIntoInputSourceArray_BadComponent"));
        EXPECT_TRUE(log.HasLabel("ReadAllEnabledInputModesIntoInputSourceArray_BadInputMode"));
    }
    {
        // A palette has no modes.
        const ReportLog log;
        EXPECT_FALSE(IsInputModeEnabled(KYSTR("orvel.good"), fPalette));
        EXPECT_EQ(SetInputModeEnabled(KYSTR("orvel.good"), fPalette, true, false), paramErr);
        std::vector<std::string> texts;
        for (const auto& report : log.Reports())
            texts.push_back(report.text);
        // Two reports for two calls: the question allows the keyboard class alone, while the
        // change also allows the class of keyboard layouts.
        EXPECT_EQ(texts,
            (std::vector<std::string> { "Plexa: componentClass == kKeyboardInputMethodClass",
                "Plexa: ( componentClass == kKeyboardInputMethodClass ) || ( componentClass == "
                "kKeyboardLayoutInputClass )" }));
    }
}

TEST_F(TextServiceClassesTest, AClassWithNothingStoredIsMarkedOnThePasteboardAsOneWithoutEnabledInputMethods)
{
    if (!RegisterAlone())
        return;
    Store(KYSTR("OrvelEnabledInputMethodsOfClass"), nullptr);
    // The read itself puts a mark on the pasteboard, from which a later reader learns that the
    // class has none without going to the preference.
    EXPECT_EQ(Adopted(ReadEnabledInputMethodsOfClass(kInkInputMethodClass)), nullptr);
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));
    std::vector<std::pair<TextServiceClass, UInt8>> elements;
    TextServiceClass tsClass = 0;
    Str255 name {};
    while (GetNextPasteboardTextServiceCollection(iterator, nullptr, &tsClass, nullptr, name))
        elements.emplace_back(tsClass, name[0]);
    DisposePasteboardTextServiceCollectionIterator(iterator);
    EXPECT_EQ(elements, (std::vector<std::pair<TextServiceClass, UInt8>> { { kInkInputMethodClass, 0 } }))
        << "one element of the class, with an empty name";
}

TEST(TextServiceModesTest, ABundleThatDeclaresModesWithoutAnIdentifierHasNoneAndIsReported)
{
    // The text services and their numbers are the process's own.
    if (RanInFreshProcess())
        return;
    const Component nameless = RegisterFakeInputMethod(
        "Nameless", kKeyboardInputMethodClass, smJapanese, "orvel.test.nameless", { { "orvel.a" } });
    // The bundle's information, written again before anything reads it, declares the mode without an identifier.
    auto mode = MakeMutableDictionary();
    KyDictionarySetValue(mode, KYSTR("tsInputModeIsVisibleKey"), BooleanObject(true));
    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.a"), mode);
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), declaration);
    // MakeFakeBundle is called for its path; it writes a dictionary with an identifier, which
    // WriteBundleInfo at once replaces with the one that has none. The folder stays the one tied
    // to the component.
    WriteBundleInfo(MakeFakeBundle("orvel.test.nameless", {}), info);
    // Numbers the component before the log is opened, so that the one report counted below comes
    // from reading its modes.
    GetTextServiceClasses();

    const ReportLog log;
    KyDictionaryRef modes = nullptr;
    EXPECT_FALSE(GetComponentInputModeDict(ConvertToTSMID(nameless), &modes));
    EXPECT_EQ(modes, nullptr);
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports().front().text, "Plexa: compBundleID != NULL");
    EXPECT_EQ(log.Reports().front().label, "GetComponentInputModeDict_BadComponent");
}

// An input method whose modes memory was too short to read has them at the next look: only one that declares none is
// kept as one without modes.
TEST_F(TextServiceClassesTest, ModesThatMemoryRanShortForAreReadAgainAtTheNextLook)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 400;
    const TSMComponentID kana = ConvertToTSMID(fKana);
    for (std::size_t allowed = 0; allowed < kMostAllocations; ++allowed) {
        // Forgets the modes, so that every pass reads the bundle again instead of answering from
        // what the last one kept.
        InvalidateComponentInputModeDict(kana);
        // Declared outside the block, because the check needs the result after the shortage has
        // ended and allocations are made again.
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            KyDictionaryRef modes = nullptr;
            try {
                GetComponentInputModeDict(kana, &modes);
            } catch (const std::bad_alloc&) {
            }
            refused = failing.Refused();
        }
        KyDictionaryRef modes = nullptr;
        // The modes are not invalidated in between. A failed read that was kept as "no modes"
        // would answer false here.
        EXPECT_TRUE(GetComponentInputModeDict(kana, &modes)) << "after a shortage at " << allowed;
        if (!refused)
            break;
    }
}

namespace {

constexpr std::size_t kMostAllowed = 4000;

/// A stored entry of the Kana input method, as the selected and default input methods keep it.
Ref<KyMutableArrayRef> KanaEntry()
{
    auto entry = Strings({ "Kana", "...tsvcinpmtest" });
    KyArrayAppendValue(entry, MakeNumber<SInt32>(0x8100));
    return entry;
}

// The values may be temporaries in the argument list: they last until the call returns, and by
// then the dictionary has its own hold on them.
Ref<KyMutableDictionaryRef> Dictionary(std::initializer_list<std::pair<const char*, KyTypeRef>> inPairs)
{
    auto dict = MakeMutableDictionary();
    for (const auto& [key, value] : inPairs)
        KyDictionarySetValue(dict, MakeString(key), value);
    return dict;
}

// For the message of a failed comparison: the value as text, or "none" when there is no
// description.
std::string Description(KyTypeRef inValue)
{
    const auto text = Adopted(KyCopyDescription(inValue));
    return text != nullptr ? ToStdString(text) : "none";
}

/// A write of an input-service preference: what is stored before it, and the call, with its status when it has one.
/// The calls are the library's own: a shortage that throws out of one is answered memFullErr by the public call
/// around it.
struct PreferenceWrite {
    const char* what;
    KyStringRef key;
    // Run before every attempt, so that each starts from the same stored value whatever the last
    // one did.
    std::function<void()> setUp;
    // Gives no status for calls that return nothing; for those, just the stored value can be
    // judged.
    std::function<std::optional<OSStatus>()> write;
};

}

// A write that memory cuts short leaves the preference as it was and says so when it answers a status; it never
// stores a dictionary or a list short of what it held.
TEST_F(TextServiceClassesTest, APreferenceWriteThatMemoryRunsShortForKeepsTheOldValueOrAnswersTheShortage)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    const auto palette = Strings({ "Palette" });
    const PreferenceWrite writes[] = {
        { "enabling a name", KYSTR("OrvelEnabledInputMethodsOfClass"),
            [] {
                Store(
                    KYSTR("OrvelEnabledInputMethodsOfClass"), Dictionary({ { "inpm", Strings({ "Roman Writer" }) } }));
            },
            [] {
                AdjustEnabledInputMethodsOfClass(kKeyboardInputMethodClass, PName("Kana"), true);
                return std::nullopt;
            } },
        { "repairing the enabled names", KYSTR("OrvelEnabledInputMethodsOfClass"),
            [] {
                auto names = Strings({ "Kana", "Roman Writer" });
                // A number among the names gives the repair something to remove. The second class
                // beside it would be lost if the repaired dictionary were stored short.
                KyArrayInsertValueAtIndex(names, 1, MakeNumber<SInt32>(3));
                Store(KYSTR("OrvelEnabledInputMethodsOfClass"),
                    Dictionary({ { "inpm", names }, { "cplt", Strings({ "Palette" }) } }));
            },
            [] {
                ValidateEnabledInputMethodsPrefs();
                return std::nullopt;
            } },
        { "adding a class's enabled names", KYSTR("OrvelEnabledInputMethodsOfClass"),
            [] {
                // Another class is stored already, so a new dictionary that failed to copy it
                // would show.
                Store(KYSTR("OrvelEnabledInputMethodsOfClass"), Dictionary({ { "inpm", Strings({ "Kana" }) } }));
            },
            [&] {
                WriteEnabledInputMethodsOfClass(kCharacterPaletteInputMethodClass, palette);
                return std::nullopt;
            } },
        { "selecting an input method", KYSTR("OrvelSelectedInputMethodsOfClass"),
            [] {
                // The stored class is empty but present, so a write that lost it can be told from
                // one that kept it.
                Store(KYSTR("OrvelSelectedInputMethodsOfClass"), Dictionary({ { "cplt", MakeMutableArray() } }));
                _InvalidateSelectedInputMethodsPasteboard();
            },
            [] { return InsertSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2); } },
        { "deselecting an input method", KYSTR("OrvelSelectedInputMethodsOfClass"),
            [] {
                auto entries = MakeMutableArray();
                KyArrayAppendValue(entries, KanaEntry());
                Store(KYSTR("OrvelSelectedInputMethodsOfClass"),
                    Dictionary({ { "inpm", entries }, { "cplt", MakeMutableArray() } }));
                _InvalidateSelectedInputMethodsPasteboard();
            },
            [] { return RemoveSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2); } },
        { "writing a default input mode", KYSTR("OrvelDefaultInputMode"),
            [] {
                Store(KYSTR("OrvelDefaultInputMode"),
                    Dictionary({ { "smRoman", Strings({ "a", "smRoman", "Roman Writer" }) } }));
            },
            [] {
                return WriteDefaultInputMode(smJapanese, KYSTR("orvel.inputmethod.Japanese.Hiragana"), smJapanese, 2);
            } },
        { "enabling a mode", KYSTR("OrvelEnabledInputModes"),
            [] {
                auto items = MakeMutableArray();
                KyArrayAppendValue(items, Strings({ "orvel.inputmethod.Japanese.Hiragana", "smJapanese", "Kana" }));
                Store(KYSTR("OrvelEnabledInputModes"), items);
            },
            [] {
                AdjustEnabledInputModes(KYSTR("orvel.inputmethod.Japanese.Katakana"), smJapanese, PName("Kana"), true);
                return std::nullopt;
            } },
        { "removing a class default", KYSTR("OrvelDefaultInputMethodOfClass"),
            [] {
                // Two scripts below one class: removing Japanese has to leave the other in place.
                const auto inpm = Dictionary({ { "smJapanese", KanaEntry() }, { "smRoman", KanaEntry() } });
                Store(KYSTR("OrvelDefaultInputMethodOfClass"), Dictionary({ { "inpm", inpm } }));
            },
            [] { return RemoveDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass); } },
    };
    for (const PreferenceWrite& write : writes) {
        // A run without any shortage, which gives the two values that are allowed later: the one
        // before the write and the one after it.
        write.setUp();
        const auto before = Adopted(Stored(write.key));
        write.write();
        const auto expected = Adopted(Stored(write.key));
        // If the write changed nothing, the old and new values would be equal and the sweep could
        // not show a failure to store.
        ASSERT_FALSE(KyEqual(before, expected)) << write.what << " changes nothing";
        // Once with a single refusal, after which the write may carry on with a piece missing, and
        // once with all allocations refused from that point.
        for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
            SweepFailingAllocations(
                write.what, kMostAllowed,
                [&](FailingRun& inRun) {
                    // Outside During, so the preparation has all the memory it needs and the
                    // shortage falls on the write alone.
                    write.setUp();
                    std::optional<OSStatus> status;
                    try {
                        status = inRun.During(write.write);
                    } catch (const std::bad_alloc&) {
                        status = memFullErr;
                    }
                    // No status counts as success, so the second half, and the message that prints
                    // the status, are reached only when there is one.
                    EXPECT_TRUE(status.value_or(noErr) == noErr || *status == memFullErr)
                        << write.what << " answered " << *status << " after " << inRun.Allowed();
                    const auto after = Adopted(Stored(write.key));
                    // The old value is accepted even after noErr: a shortage may prevent the
                    // write, but what is stored has to be one whole value or the other.
                    EXPECT_TRUE(KyEqual(after, expected) || KyEqual(after, before))
                        << write.what << " stored a value cut short after " << inRun.Allowed() << ": "
                        << Description(after);
                },
                failures);
        }
    }
}

TEST_F(TextServiceClassesTest, ASelectedSetThatMemoryCutsShortAnswersTheShortageRatherThanFewerInputMethods)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(EnableTextService(fKana), noErr);
    ASSERT_EQ(InsertSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2), noErr);
    constexpr std::size_t kMostAllocations = 64;
    SweepFailingAllocations("reading the selected set", kMostAllocations, [&](FailingRun& ioRun) {
        KyArrayRef selected = nullptr;
        // The pasteboard's reader may throw: the exported calls above this one answer that as a shortage.
        OSStatus status = memFullErr;
        try {
            status =
                ioRun.During([&] { return ReadSelectedInputMethodsOfClass(kKeyboardInputMethodClass, &selected); });
        } catch (const std::bad_alloc&) {
        }
        const auto owned = Adopted(selected);
        if (status == noErr) {
            // Success has to mean the whole set. An empty set answered with noErr would look as if
            // nothing were selected.
            EXPECT_EQ(KyArrayGetCount(selected), 1) << "after " << ioRun.Allowed();
        } else {
            // On failure the output is left null, so a caller has nothing to release.
            EXPECT_EQ(selected, nullptr) << "after " << ioRun.Allowed();
        }
    });
}

TEST_F(TextServiceClassesTest, AnInsertionThatMemoryCutsShortReportsThePieceOfTheEntryThatCouldNotBeMade)
{
    // The pieces are core objects, which come from the C allocator.
    if (!FailingAllocations::FailsTheCAllocator() || !RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    std::set<std::string> labels;
    constexpr std::size_t kMostAllocations = 1000;
    SweepFailingAllocations(
        "inserting a selected input method", kMostAllocations,
        [&](FailingRun& ioRun) {
            // Clears the entry that an earlier run may have stored: an insertion that finds it
            // there has nothing to make and would not fail in these places.
            Store(KYSTR("OrvelSelectedInputMethodsOfClass"), nullptr);
            _InvalidateSelectedInputMethodsPasteboard();
            try {
                ioRun.During([] { return InsertSpecificSelectedInputMethodOfClass(kKeyboardInputMethodClass, 2); });
            } catch (const std::bad_alloc&) {
            }
            // Null when the run reported nothing. The labels are gathered over all runs, since
            // each run can fail at one piece only.
            if (ioRun.LastLabel() != nullptr)
                labels.insert(ioRun.LastLabel());
        },
        FailingAllocations::Failures::kOne);
    // Every piece of the entry has to have failed at least once under its own label: the name, the
    // description, the flags and the array that holds them.
    for (const char* label :
        { "InsertSpecificSelectedInputMethodOfClass_NULL", "InsertSpecificSelectedInputMethodOfClass_NULLComponentDesc",
            "InsertSpecificSelectedInputMethodOfClass_NULLComponentFlags",
            "InsertSpecificSelectedInputMethodOfClass_NULLArray" })
        EXPECT_EQ(labels.count(label), 1u) << label;
}

TEST_F(TextServiceClassesTest, AnEnabledListThatMemoryCutsShortIsReadAgainWhole)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // Two names, because the first list also records "Roman Writer". Losing either to a shortage
    // is what the sweep looks for.
    ASSERT_EQ(KyArrayGetCount(Adopted(ReadEnabledInputMethodsOfClass(kKeyboardInputMethodClass))), 2);
    // One allocation fails, and those after it are made: a list that lost a name to it is read again.
    constexpr std::size_t kMostAllocations = 64;
    SweepFailingAllocations(
        "reading the enabled input methods", kMostAllocations,
        [&](FailingRun& ioRun) {
            // The pasteboard's reader may throw: the exported calls above this one answer that as a shortage.
            try {
                const auto enabled =
                    Adopted(ioRun.During([] { return ReadEnabledInputMethodsOfClass(kKeyboardInputMethodClass); }));
                // A call that returns has to give both names, even though one of its allocations
                // was refused; throwing is the other outcome allowed.
                EXPECT_EQ(KyArrayGetCount(enabled), 2) << "after " << ioRun.Allowed();
            } catch (const std::bad_alloc&) {
            }
        },
        FailingAllocations::Failures::kOne);
}

namespace {

/// Whether the converted list holds the source of the input method.
bool HoldsInputMethod(KyArrayRef inConverted, const char* inBundleID)
{
    // Builds the descriptor that the input source list would hold for this bundle. It is a new
    // object, so it is found in the list by equality.
    const auto descriptor = Adopted(
        islCreateInputSourcePrefsDescriptor_Compatibility(kKeyboardInputMethodClass, MakeString(inBundleID), nullptr));
    return inConverted != nullptr && KyArrayContainsValue(inConverted, WholeRange(inConverted), descriptor);
}

}

// The converted list of the older enabled input methods is stored with the enabled input sources: an input method
// left out of it for want of memory would be disabled for good, so a shortage leaves no list and the next read
// converts again.
TEST_F(TextServiceClassesTest, AConvertedListOfEnabledInputMethodsThatMemoryRunsShortForIsNoneAndIsMadeAgain)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // An exception becomes a null array here, as for a caller outside the library, so the sweep
    // has just null or a list to tell apart.
    const auto convert = [] {
        return Adopted(CallGuarded(
            "CreateCompatibilityEnabledInputSourcesArray", [] { return CreateCompatibilityEnabledInputSourcesArray(); },
            KyArrayRef(nullptr)));
    };
    // Raising the read level makes the next conversion read the older preferences again instead of
    // giving what it has.
    _BumpCompatibilityPrefsReadLevel();
    // Made without a shortage: the list that every later one is compared with.
    const auto whole = convert();
    ASSERT_TRUE(HoldsInputMethod(whole, "orvel.test.kana"));
    SweepFailingAllocations(
        "the converted enabled input methods", 3000,
        [&](FailingRun& ioRun) {
            _BumpCompatibilityPrefsReadLevel();
            const auto answer = ioRun.During(convert);
            // A list given in spite of the shortage has to be the whole one, since a shorter list
            // would be stored and believed.
            if (answer != nullptr) {
                EXPECT_TRUE(KyEqual(answer, whole)) << "a list short of a source after " << ioRun.Allowed();
                return;
            }
            // The read level is not raised again here. If the failed attempt had counted as done,
            // this call would have nothing to give.
            const auto again = convert();
            EXPECT_TRUE(again != nullptr && KyEqual(again, whole)) << "not made again after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// The older selected input methods are converted once in a process: a conversion that memory runs short for is made
// again at the next read, rather than lost.
TEST_F(TextServiceClassesTest, TheSelectedInputMethodsThatMemoryRanShortForWhileTheyWereConvertedAreConvertedLater)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    // The older preferences alone, as a process that comes after them finds them: enabled and selected per class.
    auto enabled = MakeMutableDictionary();
    KyDictionarySetValue(enabled, KYSTR("inpm"), Strings({ "Kana" }));
    Store(KYSTR("OrvelEnabledInputMethodsOfClass"), enabled);
    auto entries = MakeMutableArray();
    // An entry of the older form with a name and nothing else, which the conversion has to accept.
    KyArrayAppendValue(entries, Strings({ "Kana" }));
    auto selected = MakeMutableDictionary();
    KyDictionarySetValue(selected, KYSTR("inpm"), entries);
    Store(KYSTR("OrvelSelectedInputMethodsOfClass"), selected);
    SweepFailingAllocations("the converted selected input methods", 3000, [&](FailingRun& ioRun) {
        // Forgets the converted selection, so that each run converts from the older preferences
        // again.
        isPrefsInvalidateSelectedInputSources();
        // The answer is not looked at, since it may well be null. What counts is the read after
        // it.
        ioRun.During([] {
            return CallGuarded(
                "GetCompatibilitySelectedInputSources", [] { return GetCompatibilitySelectedInputSources(); },
                KyArrayRef(nullptr));
        });
        EXPECT_TRUE(HoldsInputMethod(GetCompatibilitySelectedInputSources(), "orvel.test.kana"))
            << "after " << ioRun.Allowed();
    });
}

// The enabled input sources are read once and kept, with the older enabled input methods converted into them: a set
// that memory ran short for on the way, short of a converted input method, is not kept, and the next read is whole.
TEST_F(TextServiceClassesTest, AnEnabledSetThatMemoryRanShortForIsNotKeptShortOfAConvertedInputMethod)
{
    if (!RegisterAlone())
        return;
    FailingAllocations::LoadTheUnwinder();
    ASSERT_EQ(EnableTextService(fKana), noErr);
    // A stored set without the input method, which the conversion adds to it.
    auto layout = MakeMutableDictionary();
    KyDictionarySetValue(layout, kInpSrcPrefsKindKey, kInpSrcPrefsKeyboardLayoutKind);
    KyDictionarySetValue(layout, kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(0));
    KyDictionarySetValue(layout, kInpSrcPrefsLayoutNameKey, MakeString("Plexa Standard"));
    auto stored = MakeMutableArray();
    KyArrayAppendValue(stored, Adopted(KyDictionaryCreateCopy(nullptr, layout)));
    Store(kOrvelEnabledInputSourcesKey, stored);
    // Drops both the kept set and the record that the older preferences were read, so the whole
    // path from the preference is taken again.
    const auto read = [] {
        isPrefsInvalidateEnabledInputSources();
        _BumpCompatibilityPrefsReadLevel();
        return CallGuarded(
            "GetInputSourceEnabledPrefs", [] { return GetInputSourceEnabledPrefs(); }, KyArrayRef {});
    };
    // Shows first that the conversion adds "Kana" when memory is plentiful; otherwise the sweep
    // would fail for a reason that has nothing to do with a shortage.
    ASSERT_TRUE(HoldsInputMethod(read(), "orvel.test.kana"));
    SweepFailingAllocations(
        "the enabled set", 3000,
        [&](FailingRun& ioRun) {
            ioRun.During(read);
            // Asks without invalidating anything, so a short set that the failed run had kept
            // would be given back here.
            EXPECT_TRUE(HoldsInputMethod(GetInputSourceEnabledPrefs(), "orvel.test.kana"))
                << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
