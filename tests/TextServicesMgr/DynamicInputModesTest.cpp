// Input modes that an input method replaces at run time, and the look-up of text services by name and by bundle.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "InputServices/FakeInputMethods.h"
#include "InputServices/InputServices.h"
#include "InputSources/InputSourceListeners.h"
#include "Support/FreshProcess.h"
#include "TextServicesMgr/Sources/DynamicInputModes.h"

#include <Platform/KyPreferences.h>

namespace {

// The fake input method registered under this bundle declares Hiragana and Katakana only. Roman is
// therefore the mode that a dynamic list adds in these tests, and Katakana the one that it drops.
constexpr const char* kKanaBundle = "orvel.test.dynamic";
constexpr const char* kHiragana = "orvel.inputmethod.Japanese.Hiragana";
constexpr const char* kKatakana = "orvel.inputmethod.Japanese.Katakana";
constexpr const char* kRoman = "orvel.inputmethod.Japanese.Roman";

Ref<KyMutableSetRef> SetOf(std::initializer_list<const char*> inModes)
{
    auto set = Adopted(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
    for (const char* mode : inModes)
        KySetAddValue(set, MakeString(mode));
    return set;
}

// A null set and an empty one both give an empty list, so a caller cannot tell them apart here.
// The names are sorted because a set promises no order, and the expected lists are compared
// element by element.
std::vector<std::string> NamesOf(KySetRef inSet)
{
    std::vector<std::string> names;
    if (inSet == nullptr)
        return names;
    std::vector<const void*> values(static_cast<size_t>(KySetGetCount(inSet)));
    KySetGetValues(inSet, values.data());
    for (const void* value : values)
        names.push_back(ToStdString(static_cast<KyStringRef>(value)));
    std::ranges::sort(names);
    return names;
}

/// A mode dictionary that lists the modes.
Ref<KyDictionaryRef> ModesOf(std::initializer_list<const char*> inModes)
{
    // The modes are the keys and each value is an empty dictionary, so the order in which a test
    // names them carries no meaning.
    const auto list = MakeMutableDictionary();
    for (const char* mode : inModes)
        KyDictionarySetValue(list, MakeString(mode), MakeMutableDictionary());
    const auto modes = MakeMutableDictionary();
    KyDictionarySetValue(modes, KYSTR("tsInputModeListKey"), list);
    return modes;
}

// Reads the value kept under the bundle's identifier for any user on the current host; null means
// that no list is stored for the bundle.
Ref<KyTypeRef> StoredModes()
{
    return Adopted(KyPreferencesCopyValue(
        KYSTR("ComponentInputModeDict"), MakeString(kKanaBundle), kKyPreferencesAnyUser, kKyPreferencesCurrentHost));
}

/// The input source of one of the bundle's input modes, or of the bundle's input method without a mode; null when
/// there is none.
Ref<TSMInputSourceRef> ModeSource(const char* inBundleID, const char* inMode)
{
    // The method's own source and those of its modes share the bundle identifier. With a null mode
    // only a source without the input mode property matches, which singles out the method itself.
    return FindInputSource([&](TSMInputSourceRef inSource) {
        const KyTypeRef mode = TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyInputMode);
        return KyEqual(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyBundleID), MakeString(inBundleID))
            && (inMode == nullptr ? mode == nullptr : KyEqual(mode, MakeString(inMode)));
    });
}

// A missing source counts as not enabled, so a false answer proves a mode disabled only when the
// source is known to exist.
bool IsEnabled(TSMInputSourceRef inSource)
{
    return inSource != nullptr
        && TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIsEnabled) == kKyBooleanTrue;
}

class DynamicInputModesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A true answer ends the set-up before anything is registered, and fKana stays null.
        // Returning from here does not skip the test body, so every test of this fixture has to
        // check fHandedOver first.
        if ((fHandedOver = RanInFreshProcess()))
            return;
        fKana = RegisterFakeInputMethod(
            "Kana", kKeyboardInputMethodClass, smJapanese, kKanaBundle, { { kHiragana }, { kKatakana } });
        // Called for its effect, the result being dropped. A test that registers a further input
        // method calls it again afterwards.
        GetTextServiceClasses();
    }

    Component fKana = nullptr;
    bool fHandedOver = false;
};

}

TEST(DynamicInputModeSetsTest, TheDifferenceOfTwoSetsIsWhatEachHoldsAlone)
{
    struct Case {
        std::initializer_list<const char*> current;
        std::initializer_list<const char*> next;
        bool differ;
        std::vector<std::string> removed;
        std::vector<std::string> added;
    };
    // In the second case Hiragana is in both sets and appears in neither result; Katakana is only
    // in the current set, so it is removed, and Roman only in the next, so it is added. The third
    // case only adds, and its removed list must come out empty.
    const Case cases[] = {
        { { kHiragana, kKatakana }, { kHiragana, kKatakana }, false, {}, {} },
        { { kHiragana, kKatakana }, { kHiragana, kRoman }, true, { kKatakana }, { kRoman } },
        { { kHiragana }, { kHiragana, kRoman }, true, {}, { kRoman } },
    };
    for (const Case& test : cases) {
        // Both start as null, so a result that the comparison leaves unset reads as an empty list.
        KyMutableSetRef removed = nullptr;
        KyMutableSetRef added = nullptr;
        EXPECT_EQ(DiffNewOldInputModeSets(SetOf(test.current), SetOf(test.next), &removed, &added), test.differ);
        EXPECT_EQ(NamesOf(removed), test.removed);
        EXPECT_EQ(NamesOf(added), test.added);
        // The sets that the comparison hands back belong to the caller, which releases each one
        // that was made.
        for (KyMutableSetRef made : { removed, added }) {
            if (made != nullptr)
                KyRelease(made);
        }
    }
    // Without a current set there is no difference to report, even though the next set holds a
    // mode; the outputs may then be null too.
    EXPECT_FALSE(DiffNewOldInputModeSets(nullptr, SetOf({ kHiragana }), nullptr, nullptr));
}

TEST(DynamicInputModeSetsTest, AComparisonThatMemoryRunsOutForStopsWithoutAnException)
{
    // Both sets are built before the sweep, so the refused allocations fall in the comparison and
    // not in the preparation.
    const auto current = SetOf({ kHiragana });
    const auto next = SetOf({ kKatakana });
    constexpr std::size_t kMostAllocations = 50;
    SweepFailingAllocations("a comparison", kMostAllocations, [&](FailingRun& inRun) {
        KyMutableSetRef removed = nullptr;
        KyMutableSetRef added = nullptr;
        Boolean differ = false;
        // The exception is caught inside the measured call and turned into a flag. The
        // expectations stay outside it, because reporting a failure allocates memory as well.
        const bool threw = inRun.During([&] {
            try {
                differ = DiffNewOldInputModeSets(current, next, &removed, &added);
                return false;
            } catch (...) {
                return true;
            }
        });
        EXPECT_FALSE(threw) << "after " << inRun.Allowed();
        for (KyMutableSetRef made : { removed, added }) {
            if (made != nullptr)
                KyRelease(made);
        }
        // A run that was refused memory may give either answer; it only must not throw. The true
        // result is required once the comparison ran without a refusal.
        if (!inRun.Refused()) {
            EXPECT_TRUE(differ);
        }
    });
}

TEST_F(DynamicInputModesTest, AListOfItsOwnIsStoredAndTheDeclaredListRemovesIt)
{
    if (fHandedOver)
        return;
    const auto before = Adopted(TSMCopyDynamicInputModes(fKana));
    ASSERT_NE(before, nullptr);
    // Against the declared Hiragana and Katakana this list drops one mode and adds another, so it
    // has to be stored. The copy read next must hold Roman and no longer Katakana.
    TSMRegisterDynamicInputModes(fKana, ModesOf({ kHiragana, kRoman }));
    EXPECT_NE(StoredModes(), nullptr);
    const auto after = Adopted(TSMCopyDynamicInputModes(fKana));
    const auto list = DictionaryValue<KyDictionaryRef>(after, KYSTR("tsInputModeListKey"));
    ASSERT_NE(list, nullptr);
    EXPECT_NE(KyDictionaryGetValue(list, MakeString(kRoman)), nullptr);
    EXPECT_EQ(KyDictionaryGetValue(list, MakeString(kKatakana)), nullptr);

    // These are the declared modes in reverse order. They still count as the declared list, so the
    // stored value goes away instead of being replaced.
    TSMRegisterDynamicInputModes(fKana, ModesOf({ kKatakana, kHiragana }));
    EXPECT_EQ(StoredModes(), nullptr);
}

TEST_F(DynamicInputModesTest, ARemovedModeIsDisabledWhileItsSourceLastsAndAnAddedOneIsEnabledOnceItHasOne)
{
    if (fHandedOver)
        return;
    RebuildInputMethodCache();
    // The method's modes can be switched only while the method itself is enabled.
    ASSERT_EQ(TSMEnableInputSource(ModeSource(kKanaBundle, nullptr)), noErr);
    // The source is fetched before the list changes and held, so that its state can still be asked
    // after its mode has left the list.
    const auto katakana = ModeSource(kKanaBundle, kKatakana);
    ASSERT_TRUE(IsEnabled(katakana));
    // Roman must have no source yet; otherwise finding an enabled one below would not show that
    // the registration brought it about.
    ASSERT_EQ(ModeSource(kKanaBundle, kRoman), nullptr);

    TSMRegisterDynamicInputModes(fKana, ModesOf({ kHiragana, kRoman }));
    EXPECT_FALSE(IsEnabled(katakana));
    // Looked up afresh, since this source came into being only with the registration. Hiragana,
    // which is in both lists, must have stayed enabled.
    EXPECT_TRUE(IsEnabled(ModeSource(kKanaBundle, kRoman)));
    EXPECT_TRUE(IsEnabled(ModeSource(kKanaBundle, kHiragana)));
}

TEST_F(DynamicInputModesTest, AComponentWithoutModesOrADictionaryOfAnotherTypeChangesNothing)
{
    if (fHandedOver)
        return;
    // Registered without a mode list, unlike the method of the fixture.
    const Component plain = RegisterFakeInputMethod("Plain", kKeyboardInputMethodClass, smRoman, "orvel.test.plain");
    GetTextServiceClasses();
    TSMRegisterDynamicInputModes(plain, ModesOf({ kRoman }));
    EXPECT_EQ(Adopted(KyPreferencesCopyValue(KYSTR("ComponentInputModeDict"), MakeString("orvel.test.plain"),
                  kKyPreferencesAnyUser, kKyPreferencesCurrentHost)),
        nullptr);
    // A string stands in for the dictionary, so the cast only gets past the compiler and the
    // callee has to notice the type. The temporary string lives until the call returns.
    TSMRegisterDynamicInputModes(fKana, reinterpret_cast<KyDictionaryRef>(MakeString(kRoman).Get()));
    TSMRegisterDynamicInputModes(nullptr, ModesOf({ kRoman }));
    // Covers both calls above: neither the wrong type nor the null component may leave anything
    // stored for the kana method.
    EXPECT_EQ(StoredModes(), nullptr);
}

TEST_F(DynamicInputModesTest, TextServicesAreFoundByNameInTheScriptsEncodingAndByBundle)
{
    if (fHandedOver)
        return;
    Component found = nullptr;
    EXPECT_TRUE(
        TSMGetComponentFromNameAndClass(MakeString("Kana"), kKeyboardInputMethodClass, smUnicodeScript, &found));
    EXPECT_EQ(found, fKana);
    // The output still holds the component found by the previous call, so the null expected next
    // shows that a failed look-up clears it.
    EXPECT_FALSE(
        TSMGetComponentFromNameAndClass(MakeString("Kana"), kCharacterPaletteInputMethodClass, smRoman, &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(TSMGetComponentFromNameAndClass(MakeString("Kana"), kKeyboardInputMethodClass, smRoman, nullptr));
    EXPECT_EQ(TSMGetComponentForBundle(MakeString(kKanaBundle)), fKana);
    EXPECT_EQ(TSMGetComponentForBundle(MakeString("orvel.test.none")), nullptr);
}
