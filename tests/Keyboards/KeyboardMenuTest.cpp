// The keyboard menu and the key-script verbs over it: the menu of the installed layouts, switching inputs by
// item, by the next-input verb and by script, the restriction verbs, the JIS keys, and the per-script layout
// configuration kept in the preferences.

#include "Keyboards/Source/KeyboardMenu.h"
#include "../InputServices/FakeInputMethods.h"
#include "../InputSources/LayoutFiles.h"
#include "Foundation/FailingAllocations.h"
#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "Keyboards/Source/InputItems.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Keyboards/Source/KeyboardMenuConfig.h"
#include "Support/Bitmap.h"
#include "Support/CallGuard.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/EventTargets.h>
#include <Plexa/InputServices.h>
#include <Plexa/International.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/MenuItems.h>
#include <Plexa/MenuList.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/TextServices.h>

#include <Platform/Icons.h>
#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An id this low lands among the Roman layouts, while the script-range ids further down (16384 for
// Japanese, 19456 for Cyrillic) bring in a second script. The same number is the id of the
// installed copy, its `inputId` in the item array and the value that `smScriptKeys` reports.
constexpr SInt32 kSecondLayoutID = 300;
// With this bit in `smGenFlags`, a rebuild offers a menu even when one layout is the whole choice.
// Unsigned, so that the widening cast to `intptr_t` does not extend the top bit into a negative
// number.
constexpr UInt32 kShowAlways = 0x80000000;
// The mark character that `GetItemMark` gives for a checked item; `Marks` turns it into 'v'.
constexpr SInt16 kCheckMark = 18;

// An item whose text cannot be copied reads as the empty string, so a comparison with an expected
// name fails in the test instead of handing a null string on. The copied string is adopted, so its
// reference is released here.
std::string ItemText(MenuRef inMenu, MenuItemIndex inItem)
{
    KyStringRef text = nullptr;
    if (CopyMenuItemTextAsKyString(inMenu, inItem, &text) != noErr || text == nullptr)
        return "";
    return ToStdString(Adopted(text));
}

/// The built-in layout and a second Roman layout, both enabled, and the keyboard menu built over them.
SMgrRecord* MenuWithTwoLayouts()
{
    // The file has to be installed before the loop below, since the input source for the second
    // layout is looked up by this id.
    InstallLayoutCopy("Second.rsrc", kSecondLayoutID, "Second");
    for (const SInt32 layout : { 0, kSecondLayoutID }) {
        // `EXPECT` rather than `ASSERT` is used in this helper because the fatal assertions of
        // GoogleTest return without a value and so cannot stand in a function that returns one.
        // Callers check the menu handle themselves before they use it.
        const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(layout));
        EXPECT_EQ(TSMEnableInputSource(source), noErr) << layout;
    }
    // The record, its item array and the menu handle that the tests read are those left by this
    // rebuild, so it comes after both layouts are enabled.
    EXPECT_EQ(RebuildKeybdMenu(), noErr);
    return LMGetIntlSpec();
}

// Answers the layout of the Roman script, whatever the key script is at that moment. It therefore
// tells the two Roman layouts apart, but says nothing about a switch to Cyrillic or Japanese.
SInt32 CurrentLayout()
{
    return GetScriptVariable(smRoman, smScriptKeys);
}

/// Every keyboard-menu test runs in a process of its own, since the keyboard menu, the enabled layouts and text
/// services, the script states, the preferences and the environment are the process's own: the first process hands
/// the test over and returns from it at once.
class KeyboardMenuTest : public testing::Test {
protected:
    // Returning from `SetUp` does not keep GoogleTest from running the body, so the outcome is
    // kept in a flag that the test bodies look at first. True means that the test has already run
    // in the other process.
    void SetUp() override { fHandedOver = RanInFreshProcess(); }

    bool fHandedOver = false;
};

// The item array and the menu are separate results: the array is made and the one layout is
// recorded as the Roman input even when no menu is offered. The second half shows that the flag
// alone, with the same layout, brings the menu.
TEST_F(KeyboardMenuTest, OneLayoutWithoutTheFlagGivesNoMenu)
{
    if (fHandedOver)
        return;
    ASSERT_EQ(InitKeybdMenu(), noErr);
    SMgrRecord* record = LMGetIntlSpec();
    EXPECT_FALSE(record->smgrKbdMenuAvail);
    EXPECT_EQ(record->smgrInputMenuHandle, nullptr);
    ASSERT_NE(record->smgrKeyboardMenuPtr, nullptr);
    // Element 0 stands for no menu item, so one layout makes two elements. No divider and no
    // closing element are added while there is no menu.
    EXPECT_EQ(record->smgrKeyboardMenuPtr->size(), 2u);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1) << "the one layout is still the input";
    EXPECT_EQ(record->KeyScript(), smRoman);

    // The flag is read when the menu is built, so setting it needs a rebuild before the record
    // shows the change.
    SetScriptManagerVariable(smGenFlags, static_cast<intptr_t>(kShowAlways));
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    EXPECT_TRUE(record->smgrKbdMenuAvail);
    ASSERT_NE(record->smgrInputMenuHandle, nullptr);
    EXPECT_EQ(CountMenuItems(record->smgrInputMenuHandle), 3) << "the layout, a divider and the last item";
}

// Menu item n stands for element n of the array. With two layouts the array is element 0, the
// layouts at 1 and 2, a divider at 3 and the closing element at 4: five elements for four menu
// items.
TEST_F(KeyboardMenuTest, TheMenuListsTheLayoutsAndEndsWithTheCustomiseItem)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    ASSERT_TRUE(record->smgrKbdMenuAvail);
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuID(menu), -16491);
    EXPECT_EQ(GetMenuHandle(-16491), nullptr) << "the old in-application menu was not asked for";
    Str255 title {};
    GetMenuTitle(menu, title);
    // A Pascal string: the first byte is the length and the characters start at the second.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "input");
    ASSERT_EQ(CountMenuItems(menu), 4);
    EXPECT_EQ(ItemText(menu, 1), "Plexa Standard");
    EXPECT_EQ(ItemText(menu, 2), "Second");
    // The closing item carries a placeholder until the menu is first opened; the opening handler
    // below puts the real wording in.
    EXPECT_EQ(ItemText(menu, 4), "...");
    const auto& items = *record->smgrKeyboardMenuPtr;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].inputId, kSecondLayoutID);
    // The position counts the inputs within their script, from 1. It equals the item number here
    // because Roman is the first and only script in this menu.
    EXPECT_EQ(items[2].scriptPosition, 2);
    EXPECT_EQ(items.back().script, -1);
    EXPECT_EQ(items.back().inputType, 0u) << "the last element's words hold no handles";
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKCHRCount, 2);

    KeyboardMenuOpeningHandler(record, menu);
    EXPECT_EQ(ItemText(menu, 4), "Customize Menu...");
    EXPECT_TRUE(gKeyboardMenuOpeningDone);
}

// The menu bar entry follows the availability of the menu: it is there with two inputs and taken
// out again when disabling one leaves nothing to choose from.
TEST_F(KeyboardMenuTest, TheOldInApplicationMenuStandsInTheMenuBarWhileItHoldsTheInputs)
{
    if (fHandedOver)
        return;
    // Set before the menu is first built, so that the build finds it. The test has a process of
    // its own, so the variable does not reach other tests.
    setenv("TSMOldKeyboardMenuEnabled", "1", true);
    SMgrRecord* record = MenuWithTwoLayouts();
    ASSERT_NE(record->smgrInputMenuHandle, nullptr);
    EXPECT_EQ(GetMenuHandle(-16491), record->smgrInputMenuHandle);

    const auto second = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondLayoutID));
    ASSERT_EQ(TSMDisableInputSource(second), noErr);
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    EXPECT_FALSE(record->smgrKbdMenuAvail);
    EXPECT_EQ(GetMenuHandle(-16491), nullptr) << "one input is left";
}

// The allocation that makes the item array has no fixed number, so the loop lets one more
// allocation through on each pass until the watched report appears. On that pass the start-up has
// to answer `memFullErr` and keep the array it had.
TEST_F(KeyboardMenuTest, AnItemArrayThatMemoryRunsShortForIsReportedAndLeavesTheMenuAsItWas)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 1 << 16;
    FailingAllocations::LoadTheUnwinder();
    SMgrRecord* record = MenuWithTwoLayouts();
    bool reached = false;
    // Each allocation of a new start-up in turn fails once, until the item array's does.
    for (std::size_t allowed = 0; !reached && allowed < kMostAllocations; ++allowed) {
        // The address is enough to show whether the start-up replaced the array: a new one would
        // live elsewhere while the old one still exists, and the record has to go on pointing at
        // the old one.
        const std::vector<InputItemInfo>* const before = record->smgrKeyboardMenuPtr.get();
        OSStatus status = noErr;
        bool refused = false;
        {
            // The inner block ends the failing before the assertions run, so that an allocation
            // made by the test itself is not the one refused. What the failing object saw is
            // copied out first.
            FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            failing.Watch("Plexa: inputMenuData != NULL");
            // Its exported callers answer an allocation that fails elsewhere.
            status = CallGuarded(
                "InitKeybdMenu", [] { return InitKeybdMenu(); }, OSStatus(memFullErr));
            reached = failing.WatchedWasReported();
            refused = failing.Refused();
        }
        // A pass with neither a report nor a refusal means that the start-up finished within its
        // allowance, so larger allowances would change nothing. Stopping here gives a clear
        // message instead of running on to the limit of 65536.
        ASSERT_TRUE(reached || refused) << "the start-up made its item array, unreported, after " << allowed;
        if (reached) {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(record->smgrKeyboardMenuPtr.get(), before);
            EXPECT_TRUE(record->smgrKbdMenuAvail);
        }
    }
    EXPECT_TRUE(reached);
}

// The table of installed layouts that each script's configuration is checked against: one that memory is too short
// for is reported, and none is answered.
TEST_F(KeyboardMenuTest, ALayoutTableThatMemoryRunsShortForIsReportedAndNoneIsAnswered)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 100;
    PerScriptFlags flags {};
    SystemKCHRList cache;
    ScriptCode highest = 0;
    bool reported = false;
    for (std::size_t allowed = 0; !reported && allowed < kMostAllocations; ++allowed) {
        bool made = true;
        {
            FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            failing.Watch("Plexa: currentKCHRInfo != NULL");
            // The guard answers `true` when an allocation fails elsewhere in the call, so the
            // `false` expected below can come only from the function itself.
            made = CallGuarded(
                "CreateSysKCHRCache", [&] { return CreateSysKCHRCache(flags, cache, highest); }, true);
            reported = failing.WatchedWasReported();
        }
        if (reported) {
            EXPECT_FALSE(made);
            // The cache is an output that the caller could go on to use, so a failed call must not
            // leave a partly filled table in it.
            EXPECT_TRUE(cache.empty());
        }
    }
    EXPECT_TRUE(reported);
    // Run again with memory to spare and the same variables: the earlier shortage leaves nothing
    // behind, and the table holds the built-in layout and the second one.
    ASSERT_TRUE(CreateSysKCHRCache(flags, cache, highest));
    EXPECT_EQ(cache.size(), 2u);
}

// A shortage must not be remembered as "no input method is enabled". During the shortage the
// answer may be wrong, so it is ignored; the call after it has to read the names again and find
// Kana.
TEST_F(KeyboardMenuTest, EnabledInputMethodNamesThatMemoryRunsShortForAreReportedAndReadAgainAtTheNextUse)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 1000;
    constexpr const char* kShortage = "Plexa: enabledInputMethodNames != NULL";
    FailingAllocations::LoadTheUnwinder();
    auto names = MakeMutableDictionary();
    auto kana = MakeMutableArray();
    KyArrayAppendValue(kana, KYSTR("Kana"));
    // The preference is a dictionary from the class, as a four-character string, to the array of
    // enabled names of that class.
    KyDictionarySetValue(names, KYSTR("inpm"), kana);
    KyPreferencesSetValue(KYSTR("OrvelEnabledInputMethodsOfClass"), names, PlexkitGetBundleIDName(),
        kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    // The value was written straight to the preferences, so the names already held in memory are
    // dropped to make the next question read it.
    InvalidateEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
    ASSERT_TRUE(IsInputMethodEnabled(PName("Kana")));
    bool reported = false;
    SweepFailingAllocations(
        "reading the enabled input methods' names", kMostAllocations,
        [&](FailingRun& ioRun) {
            // Without this the names read by the previous run would answer, and the run would not
            // reach the allocations that are to fail.
            InvalidateEnabledInputMethods();
            ioRun.Watch(kShortage);
            ioRun.During([] {
                return CallGuarded(
                    "IsInputMethodEnabled", [] { return IsInputMethodEnabled(PName("Kana")); }, Boolean(false));
            });
            // Gathered over the whole sweep, since the runs before and after the one that hits the
            // names do not report this text.
            reported = reported || ioRun.WatchedWasReported();
            // Asked after the failing part of the run has ended, so a wrong answer here would be
            // one kept from the shortage.
            EXPECT_TRUE(IsInputMethodEnabled(PName("Kana"))) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(reported) << "no shortage of the names was reported";
}

// The keyboard menu's items go to every process of the session: items gathered while memory ran short, short of an
// input or of its name, are not published, and the next gathering publishes them whole.
TEST_F(KeyboardMenuTest, ItemsGatheredWhileMemoryRunsShortAreNotPublished)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 1 << 16;
    FailingAllocations::LoadTheUnwinder();
    // A sanitizer's C allocator is its own and does not fail.
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    MenuWithTwoLayouts();
    // Reads what the pasteboard holds, as another process would. No published items gives an empty
    // list, which the sweep accepts; an item without a name becomes "(none)", which matches
    // neither accepted answer.
    const auto publishedNames = [] {
        InputItems items;
        std::vector<std::string> names;
        if (!GetPasteboardInputItemTempInfo(items, nullptr))
            return names;
        for (UInt32 i = 0; i < items.inputItemsCount; ++i)
            names.push_back(items.items[i].name != nullptr ? ToStdString(items.items[i].name) : "(none)");
        return names;
    };
    const std::vector<std::string> whole { "Plexa Standard", "Second" };
    ASSERT_EQ(publishedNames(), whole);
    SweepFailingAllocations(
        "a rebuild of the keyboard menu", kMostAllocations,
        [&](FailingRun& ioRun) {
            ioRun.During([] {
                return CallGuarded(
                    "RebuildKeybdMenu", [] { return RebuildKeybdMenu(); }, OSStatus(memFullErr));
            });
            const auto names = publishedNames();
            // Two outcomes are allowed: nothing published, or both names in order. One name, or a
            // nameless item, would mean that a partial gathering had reached the other processes.
            EXPECT_TRUE(names.empty() || names == whole) << "after " << ioRun.Allowed() << ": " << names.size();
        },
        FailingAllocations::Failures::kOne, kAllocators);
    // The last run of the sweep may have left nothing published, so one rebuild with memory to
    // spare shows that publishing was put off and not given up.
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    EXPECT_EQ(publishedNames(), whole);
}

// A change of one layout rewrites its script's configuration: one whose stored record memory was too short to read
// would be written over with a new record, losing every other layout the user enabled.
TEST_F(KeyboardMenuTest, ALayoutEnabledWhileMemoryRunsShortKeepsTheOthersEnabled)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 1 << 16;
    // 301, next to the second layout, so the three layouts belong to the same script and share one
    // stored record. That sharing is what puts the others at risk when one of them changes.
    constexpr SInt32 kThirdLayoutID = kSecondLayoutID + 1;
    FailingAllocations::LoadTheUnwinder();
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    InstallLayoutCopy("Second.rsrc", kSecondLayoutID, "Second");
    InstallLayoutCopy("Third.rsrc", kThirdLayoutID, "Third");
    ASSERT_EQ(EnableKeyboardLayout(kSecondLayoutID), noErr);
    ASSERT_EQ(EnableKeyboardLayout(0), noErr);
    // Reads the stored Roman record afresh and lists the enabled ids. They are sorted because the
    // test is about which layouts are kept and not about their order in the record.
    const auto enabled = [] {
        std::vector<SInt32> layouts;
        const auto context = GetConfigurationHandle(smRoman, nullptr, false);
        // `value_or` returns a new vector, whose life the range-based `for` extends to the end of
        // the loop. A missing record therefore reads as no enabled layouts.
        for (const ConfigEntry& entry : context->newConfigHandle.value_or(std::vector<ConfigEntry> {}))
            if ((entry.flags & kConfigEnabled) != 0)
                layouts.push_back(entry.kchrID);
        std::ranges::sort(layouts);
        return layouts;
    };
    ASSERT_EQ(enabled(), (std::vector<SInt32> { 0, kSecondLayoutID }));
    SweepFailingAllocations(
        "enabling a layout", kMostAllocations,
        [&](FailingRun& ioRun) {
            ioRun.During([] {
                return CallGuarded(
                    "EnableKeyboardLayout", [] { return EnableKeyboardLayout(kThirdLayoutID); }, OSStatus(memFullErr));
            });
            auto now = enabled();
            // Whether the third layout got in depends on which allocation failed, so it is left
            // out of the comparison. The two enabled earlier have to be there in either case.
            std::erase(now, kThirdLayoutID);
            EXPECT_EQ(now, (std::vector<SInt32> { 0, kSecondLayoutID })) << "after " << ioRun.Allowed();
            // A run in which nothing was refused is a complete success. It leaves the third layout
            // enabled, which the check after the sweep relies on.
            if (!ioRun.Refused())
                return;
            // Takes the third layout out again, so that the next run starts from the same record
            // and goes through the same enabling work.
            DisableKeyboardLayout(kThirdLayoutID);
        },
        FailingAllocations::Failures::kOne, kAllocators);
    EXPECT_EQ(enabled(), (std::vector<SInt32> { 0, kSecondLayoutID, kThirdLayoutID }));
}

// Menu item n stands for element n of the item array: a menu that memory ran short for while it was emptied or built
// would offer one input under the name of another. It is left empty, and the start-up answers memFullErr.
TEST_F(KeyboardMenuTest, AMenuThatMemoryRunsShortForNeverOffersAnInputUnderAnothersItem)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 1 << 16;
    FailingAllocations::LoadTheUnwinder();
    constexpr auto kAllocators = FailingAllocations::FailsTheCAllocator() ? FailingAllocations::Allocators::kBoth
                                                                          : FailingAllocations::Allocators::kCxxOnly;
    SMgrRecord* record = MenuWithTwoLayouts();
    SweepFailingAllocations(
        "a rebuild of the keyboard menu", kMostAllocations,
        [&](FailingRun& ioRun) {
            // The status is kept for the end of the run: a menu left out of step with its array is
            // acceptable only if the rebuild said so.
            const OSStatus status = ioRun.During([] {
                return CallGuarded(
                    "RebuildKeybdMenu", [] { return RebuildKeybdMenu(); }, OSStatus(memFullErr));
            });
            const MenuRef menu = record->smgrInputMenuHandle;
            ASSERT_NE(menu, nullptr);
            // A whole menu has one item fewer than the array, because element 0 has no item: 4 + 0
            // + 1 = 5 for two layouts. When only palettes are shown, the layout in element 1 has
            // no item either, so another 1 is added: 3 + 1 + 1 = 5.
            const bool matches = record->smgrKeyboardMenuPtr != nullptr
                && CountMenuItems(menu) + (gCharacterPalettesOnly ? 1 : 0) + 1 == ItemArrayCount(record);
            // An empty menu offers nothing and so cannot offer the wrong input. A count in between
            // would pair some items with another element's input, and that is the state ruled out
            // here.
            EXPECT_TRUE(matches || CountMenuItems(menu) == 0)
                << "after " << ioRun.Allowed() << ": " << CountMenuItems(menu) << " items";
            if (!matches) {
                EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne, kAllocators);
    // A rebuild with enough memory has to recover from whatever the last shortage left, including
    // an emptied menu.
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    EXPECT_EQ(CountMenuItems(record->smgrInputMenuHandle), 4);
    EXPECT_TRUE(record->smgrKbdMenuAvail);
}

// The item handler and the verb -4 end in the same state: the script's layout variable and the
// recorded item number change together. The key script stays Roman because both inputs belong to
// it.
TEST_F(KeyboardMenuTest, ItemsAndTheNextInputVerbSwitchLayoutsAndWrap)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    ASSERT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1);
    EXPECT_EQ(CurrentLayout(), 0);
    ASSERT_EQ(KeyboardMenuItemHandler(record, 2), noErr);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 2);
    EXPECT_EQ(record->KeyScript(), smRoman);

    KeyScript(-4);
    // Tells whether the verb just given did anything. The tests use it to tell a verb that was
    // ignored from one that found the state already as wanted.
    EXPECT_EQ(IsKeyScriptHandled(record), noErr);
    EXPECT_EQ(CurrentLayout(), 0) << "from the last input of the script to its first";
    KeyScript(-4);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID);

    // The verb depends on the stored state of its keyboard shortcut, so turning that off stops the
    // switch even when the verb is given by a program.
    ASSERT_EQ(SetCommandOptionSpaceState(false), noErr);
    KeyScript(-4);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID) << "with its shortcut off the verb does nothing";
    EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr);
}

/// The marks of the menu's items, one a character: 'v' for the check mark, '.' for none, '?' for another.
std::string Marks(MenuRef inMenu)
{
    std::string marks;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        SInt16 mark = 0;
        GetItemMark(inMenu, item, &mark);
        // Zero is no mark. The third case keeps an unexpected mark visible in a failed comparison
        // instead of counting it as unchecked.
        marks += mark == kCheckMark ? 'v' : mark == 0 ? '.' : '?';
    }
    return marks;
}

// The input can change through the layout calls, the key-script verb, the input-source calls or a
// rebuild. The mark has to move in all four cases, with the old item losing its mark as the new
// one gains it.
TEST_F(KeyboardMenuTest, TheCurrentInputsItemCarriesTheCheckMarkWhicheverWayTheInputChanges)
{
    if (fHandedOver)
        return;
    // The same menu reference is read to the end, also after the rebuild, so the test relies on
    // the rebuild refilling this menu in place.
    const MenuRef menu = MenuWithTwoLayouts()->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Marks(menu), "v...") << "built with the built-in layout current";

    KeyboardLayoutRef second = nullptr;
    ASSERT_EQ(KLGetKeyboardLayoutWithIdentifier(kSecondLayoutID, &second), noErr);
    ASSERT_EQ(KLSetCurrentKeyboardLayout(second), noErr);
    EXPECT_EQ(Marks(menu), ".v..") << "the layout calls";
    KeyScript(-4);
    EXPECT_EQ(Marks(menu), "v...") << "the next-input verb";
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondLayoutID));
    ASSERT_EQ(TSMSelectInputSource(source), noErr);
    EXPECT_EQ(Marks(menu), ".v..") << "the input-source calls";
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    EXPECT_EQ(Marks(menu), ".v..") << "a rebuilt menu";
}

// Three kinds of code are told apart: a plain script code, which is ignored while the key script
// is Unicode; the same code with the force bit, which switches regardless; and codes that do
// nothing and are reported as not handled.
TEST_F(KeyboardMenuTest, ScriptCodesSwitchUnlessTheKeyScriptIsUnicode)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    KeyScript(0);
    EXPECT_EQ(IsKeyScriptHandled(record), noErr) << "0 is Roman, a script";
    EXPECT_EQ(record->KeyScript(), smRoman);

    // Set directly in the record, because going through `KeyScript` would apply the very rules
    // that the next calls test.
    record->SetKeyScript(smUnicodeScript);
    KeyScript(smRoman);
    EXPECT_EQ(record->KeyScript(), smUnicodeScript) << "a plain code is ignored";
    EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr);
    KeyScript(smRoman | kKeyScriptForceBit);
    EXPECT_EQ(record->KeyScript(), smRoman) << "the forced code switches";
    EXPECT_EQ(IsKeyScriptHandled(record), noErr);

    // The checks cover both the answer and the key script, so that a code that is refused but
    // still changes something would be noticed.
    for (const SInt16 verb : { SInt16(-26), SInt16(-30), SInt16(33), SInt16(100), SInt16(125) }) {
        KeyScript(verb);
        EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr) << verb;
        EXPECT_EQ(record->KeyScript(), smRoman) << verb;
    }
}

// Turning switching off with -12 has to remember what was allowed, since -7 brings back that state
// and not simply "every script". The test runs the pair twice, once from an open state and once
// from a list.
TEST_F(KeyboardMenuTest, DisablingSwitchingKeepsTheScriptsThatEnablingRestores)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    // A value that none of the expected states has, so a call that leaves the output untouched
    // fails the comparison.
    UInt8 state = 9;
    UInt32 bits = 0;
    KeyScript(-12);
    GetAppEnabledKeyScriptsInfo(&state, &bits, nullptr);
    EXPECT_EQ(state, kKeyScriptsNoSwitching);
    KeyScript(-7);
    GetAppEnabledKeyScriptsInfo(&state, &bits, nullptr);
    EXPECT_EQ(state, kKeyScriptsAll) << "every script was allowed";

    const ScriptCode listed[] = { smJapanese };
    // The list names Japanese alone, yet the bits come out as 0b11. Bit n stands for script n, so
    // Japanese gives bit 1, and Roman, bit 0, is added by the call.
    KeyScriptEnable(1, listed);
    KeyScript(-12);
    KeyScript(-7);
    GetAppEnabledKeyScriptsInfo(&state, &bits, nullptr);
    EXPECT_EQ(state, kKeyScriptsListed);
    EXPECT_EQ(bits, 0b11u) << "Japanese and Roman, as listed";

    // Given while a list is in force, to show that the Roman-only verb replaces the list.
    KeyScript(-23);
    GetAppEnabledKeyScriptsInfo(&state, nullptr, nullptr);
    EXPECT_EQ(state, kKeyScriptsRomanOnly);
}

// The codes 104 and 102 are the Kana and Eisu keys of a JIS keyboard. With two Roman layouts there
// is no Japanese input to go to, so the results show which requests are swallowed and which are
// passed on, with the key script staying Roman.
TEST_F(KeyboardMenuTest, TheJISKeysGoToTheirVerbsAndARepeatedKanaIsConsumed)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    EXPECT_EQ(ProcessKanaEisuKey(1, 104), noErr) << "Kana: Japanese cannot be had, so the request is consumed";
    EXPECT_EQ(LMGetIntlSpec()->KeyScript(), smRoman);
    EXPECT_EQ(ProcessKanaEisuKey(1, 102), eventNotHandledErr) << "Eisu switches to Japanese, which is not offered";
    EXPECT_EQ(ProcessKanaEisuKey(2, 104), noErr);
    EXPECT_EQ(ProcessKanaEisuKey(2, 102), eventNotHandledErr);
    // Neither another key nor another first argument is taken: key code 0 and the value 3 both
    // come back as not handled.
    EXPECT_EQ(ProcessKanaEisuKey(1, 0), eventNotHandledErr);
    EXPECT_EQ(ProcessKanaEisuKey(3, 104), eventNotHandledErr);
}

// A missing list and an empty one are different states. Flushing with nothing to record creates no
// list, while turning off the last extra script empties a list that exists.
TEST_F(KeyboardMenuTest, TurningTheKeyScriptOffGoesBackToTheSystemScriptAndEmptiesTheStoredList)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    // Keeps three cases apart in one number: -1 for no stored value, -2 for a value that is not an
    // array, and otherwise the number of scripts. A plain count could not tell "missing" from
    // "empty".
    const auto storedCount = [] {
        const auto stored = Adopted(KyPreferencesCopyValue(KYSTR("OrvelKeyboardScripts"), PlexkitGetBundleIDName(),
            kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
        const auto array = KyCast<KyArrayRef>(stored);
        return stored == nullptr ? -1 : array == nullptr ? -2 : KyArrayGetCount(array);
    };
    ASSERT_EQ(FlushKeyScriptStates(), noErr);
    EXPECT_EQ(storedCount(), -1) << "with no other script on, a missing list stays missing";
    ASSERT_EQ(SetKeyScriptState(smJapanese, true), noErr);
    EXPECT_EQ(storedCount(), 2) << "Roman, which is always on, and Japanese";

    // Makes the script that is about to be turned off the current one, so that turning it off also
    // has to leave it.
    record->SetKeyScript(smJapanese);
    ASSERT_EQ(SetKeyScriptState(smJapanese, false), noErr);
    EXPECT_EQ(record->KeyScript(), smRoman);
    EXPECT_FALSE(GetKeyScriptState(smJapanese));
    EXPECT_EQ(storedCount(), 0) << "the stored list is emptied, not removed";
}

// The default is kept as a preference of the script. When the layout it names is disabled, the
// next enabled one takes its place, both in the preference and as the layout in use.
TEST_F(KeyboardMenuTest, DisablingTheDefaultLayoutMakesTheNextEnabledOneTheDefault)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    // Reads the stored default rather than the one in use, which `CurrentLayout` gives. The test
    // needs both, because the two could drift apart.
    const auto defaultLayout = [] {
        return NumberValue<SInt32>(Adopted(IntlGetValue(smRoman, KYSTR("OrvelItlbKeys"))));
    };
    EXPECT_EQ(defaultLayout(), 0) << "a second layout leaves the default alone";
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(0));
    ASSERT_EQ(TSMDisableInputSource(source), noErr);
    EXPECT_EQ(defaultLayout(), kSecondLayoutID);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID) << "the key script takes its new default at once";
}

// Preparing already performs the switch: layout, item number and last script have changed before
// anything is committed. Backing out must therefore restore all of them from what the context
// kept.
TEST_F(KeyboardMenuTest, ABackedOutSwitchPutsTheScriptsLayoutAndItemBack)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    // A last script that differs from the key script, so that the test can see it being
    // overwritten by the preparation and put back afterwards.
    record->SetLastScript(smJapanese);
    ActivateNewInputContext* context = nullptr;
    // With the check asked for, item 1 is found to be current already. The answer is `noErr` with
    // a null context, which means that there is nothing to commit or back out.
    ASSERT_EQ(ActivateNewInput_Prepare(1, true, &context), noErr);
    EXPECT_EQ(context, nullptr) << "the current item is not switched to again";
    ASSERT_EQ(ActivateNewInput_Prepare(2, true, &context), noErr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 2);
    EXPECT_EQ(record->LastScript(), smRoman);

    // Puts back the whole earlier state, including the last script set by hand above, and not
    // merely the layout.
    ActivateNewInput_BackOut(context);
    EXPECT_EQ(CurrentLayout(), 0);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1);
    EXPECT_EQ(record->KeyScript(), smRoman);
    EXPECT_EQ(record->LastScript(), smJapanese);
}

// A layout whose input source is gone cannot be made the script's input: the switch is refused and undone.
TEST_F(KeyboardMenuTest, AFailedSwitchPutsTheKeyScriptsLayoutAndItemBack)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    // Marks the state before the failed switch, as in the test of the backed-out one, so that a
    // last script left at Roman would show.
    record->SetLastScript(smJapanese);
    (*record->smgrKeyboardMenuPtr)[2].inputId = kSecondLayoutID + 1;

    // Created before the switch so that it gathers the report made on the way. The space at the
    // end of the expected text belongs to the report and has to match.
    const ReportLog reports;
    EXPECT_NE(ActivateNewInput(2, true), noErr);
    EXPECT_TRUE(std::ranges::any_of(reports.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.label == "TSMFailure" && inReport.text == "Plexa: result == 0 ";
    }));
    EXPECT_EQ(record->KeyScript(), smRoman);
    EXPECT_EQ(record->LastScript(), smJapanese);
    EXPECT_EQ(CurrentLayout(), 0);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1);
}

/// The key-translation data of a layout, as the keyboard swap makes it current.
const void* LayoutKeyData(SInt32 inLayoutID)
{
    KeyboardLayoutRef layout = nullptr;
    const void* data = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout) != noErr || layout == nullptr
        || KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &data) != noErr)
        return nullptr;
    return data;
}

// A rebuild of the menu that memory runs short for while it activates the current input leaves the later switches
// swapping the keyboard and keeping the layout in the preferences.
TEST_F(KeyboardMenuTest, ARebuildThatMemoryRunsShortForLeavesLaterSwitchesSwappingAndStoring)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    // The later comparison with the second layout's data proves a swap only if the two layouts
    // have different data, so that is settled first.
    ASSERT_NE(LayoutKeyData(0), LayoutKeyData(kSecondLayoutID));
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations(
        "rebuilding the menu", kMostAllocations,
        [&](FailingRun& ioRun) {
            // A rebuild that answers the shortage leaves no menu, which the next rebuild makes.
            if (ioRun.During([] { return RebuildKeybdMenu_NoReset(); }) != noErr) {
                // A recovery rebuild without failures. If even this fails, the rest of the run has
                // no menu to switch in, so the assertion leaves the lambda.
                ASSERT_EQ(RebuildKeybdMenu_NoReset(), noErr) << ioRun.Allowed();
            }
            for (const SInt16 item : { 1, 2 })
                EXPECT_EQ(ActivateNewInput(item, false), noErr) << ioRun.Allowed();
            // The layout variable alone would not show whether the keyboard was swapped, so the
            // translation data in use is compared with that of the second layout, where the loop
            // above ended.
            const void* current = nullptr;
            EXPECT_EQ(KLGetCurrentKCHRitlk(&current, nullptr), noErr);
            EXPECT_EQ(current, LayoutKeyData(kSecondLayoutID)) << "swapped, with " << ioRun.Allowed();
            // The second half of a switch: the layout must also have been written as the script's
            // stored default. A shortage during the rebuild must not leave this step turned off.
            const auto stored = Adopted(IntlGetValue(smRoman, KYSTR("OrvelItlbKeys")));
            EXPECT_EQ(NumberValue<SInt32>(stored), std::optional<SInt32>(kSecondLayoutID))
                << "stored, with " << ioRun.Allowed();
            // Back to the first layout without the check, so that the next run's rebuild activates
            // the same input as this one did.
            EXPECT_EQ(ActivateNewInput(1, false), noErr);
        },
        FailingAllocations::Failures::kOne);
}

// The second argument of `ActivateNewInput` decides whether an input that is already current is
// skipped. The test also covers the way back from an input's id to its item number.
TEST_F(KeyboardMenuTest, TheCurrentLayoutIsSwitchedToAgainOnlyWhenNotCheckedAndItsIDMapsToItsItem)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    ASSERT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1);
    // `smMunged` grows when the script settings change, which shows a switch that ends on the same
    // layout and would otherwise leave no trace.
    const auto changes = [] { return GetScriptManagerVariable(smMunged); };
    const intptr_t before = changes();
    EXPECT_EQ(ActivateNewInput(1, true), noErr);
    EXPECT_EQ(changes(), before) << "the current layout, checked, is left alone";
    EXPECT_EQ(ActivateNewInput(1, false), noErr);
    EXPECT_GT(changes(), before) << "unchecked, it is switched to again";
    EXPECT_EQ(CurrentLayout(), 0);

    EXPECT_EQ(ActivateNewInput(2, true), noErr);
    EXPECT_EQ(CurrentLayout(), kSecondLayoutID);
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 2);
    EXPECT_EQ(ActivateNewInput_Commit(nullptr), noErr) << "a switch with nothing prepared commits nothing";

    SInt16 item = 0;
    // Starts as true so that the false expected below must have been written by the call.
    Boolean selected = true;
    EXPECT_TRUE(MapInputIDToInputItemIndex(smRoman, kKeyboardLayoutInputClass, 0, &item, &selected));
    EXPECT_EQ(item, 1) << "the built-in layout's own item";
    EXPECT_FALSE(selected);
    // Unknown ids still answer true: the script's current item, 2 since the switch above, is given
    // in their place. A null pointer for the selected state is accepted.
    EXPECT_TRUE(MapInputIDToInputItemIndex(smRoman, kKeyboardLayoutInputClass, 4711, &item, nullptr));
    EXPECT_EQ(item, 2) << "an input that is not in the menu gives the script's default item";
}

// The item number is kept in a signed byte, so 1 to 127 can be recorded and anything else leaves
// the field as it was. Without the range check 200 would turn into -56, and 40000 would be cut to
// 64, which looks like a real item.
TEST_F(KeyboardMenuTest, ItemNumbersAboveASignedByteAreNotRecorded)
{
    if (fHandedOver)
        return;
    ScriptRecord record;
    for (const SInt32 item : { 0, -1, 128, 200, 40000 }) {
        SetScriptKeysItemNum(record, item);
        EXPECT_EQ(record.scriptKeysItemNum, 0) << item;
    }
    SetScriptKeysItemNum(record, 127);
    EXPECT_EQ(record.scriptKeysItemNum, 127);
}

// A key script travels with its layout in one 32-bit value, the layout in the upper half and the
// script in the lower. -28673 is 0x8FFF in 16 bits, so its sign must neither spread into the
// script when packing nor be lost when unpacking.
TEST_F(KeyboardMenuTest, KeyScriptsKeepNegativeLayoutIDsApartFromTheScript)
{
    if (fHandedOver)
        return;
    constexpr SInt16 kNegativeLayoutID = -28673;
    InstallLayoutCopy("Second.rsrc", kNegativeLayoutID, "Negative");
    ASSERT_EQ(SetScriptVariable(smRoman, smScriptKeys, kNegativeLayoutID), noErr);
    ASSERT_EQ(WriteKeyScript(smRoman, smRoman), noErr);
    // Moves the layout away from the one just written, so that the last check can succeed only if
    // reading the key script also puts its layout back.
    ASSERT_EQ(SetScriptVariable(smRoman, smScriptKeys, 0), noErr);
    EXPECT_EQ(ReadKeyScript(), smRoman);
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptKeys), kNegativeLayoutID);
}

// Follows one script's configuration from nothing stored, through two layouts enabled in turn, to
// one disabled again. The list holds the installed layouts whether or not they are enabled; the
// flags carry the choice.
TEST_F(KeyboardMenuTest, ConfigurationsListTheInstalledLayoutsAndKeepTheirFlags)
{
    if (fHandedOver)
        return;
    InstallLayoutCopy("Second.rsrc", kSecondLayoutID, "Second");
    auto context = GetConfigurationHandle(smRoman, nullptr, false);
    ASSERT_TRUE(context->newConfigHandle);
    // Nothing has been stored yet, but the context still has a list, made from the two installed
    // layouts.
    EXPECT_EQ(context->prefFileState, UInt32(kConfigNotStored));
    ASSERT_EQ(context->newConfigHandle->size(), 2u);
    EXPECT_EQ(LMGetIntlSpec()->smgrReservedG, 1);

    EXPECT_EQ(EnableKeyboardLayout(kSecondLayoutID), noErr);
    // The second layout is enabled first, so it becomes the default even though the built-in
    // layout has the lower id.
    EXPECT_EQ(EnabledKeyboardLayoutsForScript(smRoman), 1) << "the first enabled layout becomes the default";
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptKeys), kSecondLayoutID);
    EXPECT_EQ(EnableKeyboardLayout(0), noErr);
    EXPECT_EQ(EnabledKeyboardLayoutsForScript(smRoman), 2);
    // True with two enabled layouts and false further down with one: it tells whether there is a
    // choice of keyboards, not whether one exists.
    EXPECT_TRUE(AreKBsAvailableInPrefs());
    // The stored record keeps no working marks.
    context = GetConfigurationHandle(smRoman, nullptr, false);
    EXPECT_TRUE(context->validResource);
    for (const ConfigEntry& entry : *context->newConfigHandle)
        EXPECT_EQ(entry.flags & ~UInt16(kConfigLastingFlags), 0) << entry.kchrID;

    EXPECT_EQ(DisableKeyboardLayout(kSecondLayoutID), noErr);
    EXPECT_EQ(EnabledKeyboardLayoutsForScript(smRoman), 1);
    EXPECT_FALSE(AreKBsAvailableInPrefs());
}

// Disabling the layout that the user made the script's default leaves Roman and Greek without a
// usable default, so there it stays enabled but out of the menu. In the Japanese, Chinese and
// Korean scripts, and for a layout that is not the default, the flags are simply cleared.
TEST_F(KeyboardMenuTest, TheOnlyEnabledDefaultLayoutIsHiddenInsteadOfDisabledExceptInTheDoubleByteScripts)
{
    if (fHandedOver)
        return;
    constexpr SInt16 kLayout = 300, kOther = 301;
    const struct {
        ScriptCode script;
        bool customisedDefault;
        UInt16 flags;
    } cases[] = {
        { smRoman, true, kConfigEnabled | kConfigInvisible },
        { smGreek, true, kConfigEnabled | kConfigInvisible },
        { smRoman, false, 0 },
        { smJapanese, true, 0 },
        { smTradChinese, true, 0 },
        { smKorean, true, 0 },
        { smSimpChinese, true, 0 },
    };
    for (const auto& test : cases) {
        // The preference makes the layout the customised default, and the script variable below is
        // set to agree with it. In the third case both name the other layout, so layout 300 can be
        // dropped outright.
        ASSERT_EQ(IntlSetValue(test.script, KYSTR("OrvelItlbKeys"),
                      MakeNumber<SInt16>(test.customisedDefault ? kLayout : kOther)),
            noErr);
        // The layout being disabled is the script's default when it is the customised one.
        ASSERT_EQ(SetScriptVariable(test.script, smScriptKeys, test.customisedDefault ? kLayout : kOther), noErr);
        // The context is built by hand with one enabled and one disabled layout, so the case
        // depends neither on a stored record nor on installed files.
        ConfigurationContext context;
        context.validResource = true;
        context.newConfigHandle = { { kLayout, kConfigEnabled }, { kOther, 0 } };
        SInt16 enabled = -1;
        DisableLayoutInConfig(test.script, kLayout, false, context, &enabled);
        const ConfigEntry& entry = context.newConfigHandle->front();
        // Working marks that the call may leave in the entry are masked out, since the expected
        // values are made of lasting flags.
        EXPECT_EQ(entry.flags & kConfigLastingFlags, test.flags) << test.script << " " << test.customisedDefault;
        EXPECT_TRUE(context.resourceChanged);
        if (test.customisedDefault) {
            // A hidden layout still counts as enabled: Roman with 300 as its default gives 1,
            // while Japanese, where the entry is really cleared, gives 0.
            EXPECT_EQ(enabled, test.flags != 0 ? 1 : 0) << test.script;
        }
    }
}

// The default layout gets enabled when a script's record has none enabled. Hiding it as well takes
// three conditions together: Japanese as the user's language, the Roman script, and a record that
// was stored earlier. The last three cases drop one condition each.
TEST_F(KeyboardMenuTest, AJapaneseUserGetsTheRomanDefaultLayoutEnabledAndHiddenInAStoredRecordWithNoneEnabled)
{
    if (fHandedOver)
        return;
    constexpr SInt16 kLayout = 300, kOther = 301;
    const struct {
        const char* language;
        ScriptCode script;
        bool recordWasCreated;
        UInt16 flags;
    } cases[] = {
        { "ja", smRoman, false, kConfigEnabled | kConfigInvisible },
        { "ja", smRoman, true, kConfigEnabled },
        { "en", smRoman, false, kConfigEnabled },
        { "ja", smGreek, false, kConfigEnabled },
    };
    for (const auto& test : cases) {
        // The preferred languages are a setting for all applications, so they are written to that
        // domain. Each case replaces the list of the one before.
        const auto languages = MakeMutableArray();
        KyArrayAppendValue(languages, MakeString(test.language));
        KyPreferencesSetValue(KYSTR("OrvelLanguages"), languages, kKyPreferencesAnyApplication,
            kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
        ASSERT_EQ(SetScriptVariable(test.script, smScriptKeys, kLayout), noErr);
        // The default stands second, so a choice of simply the first entry would show up as flags
        // on the wrong one.
        std::vector<ConfigEntry> entries = { { kOther, 0 }, { kLayout, 0 } };
        Boolean changed = false;
        SetDefaultKCHR(test.script, entries, changed, false, test.recordWasCreated, false, false);
        // The default mark is expected in each case next to the flags under test, because the
        // chosen entry is marked as the default whether or not it is hidden.
        EXPECT_EQ(entries[1].flags, test.flags | kConfigDefault) << test.language << " " << test.script;
        EXPECT_EQ(entries[0].flags, 0);
        EXPECT_EQ(GetScriptVariable(test.script, smScriptKeys), kLayout);
    }
}

// Runs the accessors with a kind that does not exist and then with the real one. The wrong kind
// has to be refused by all of them with `paramErr`, and the order leaves the results of the valid
// kind for the checks after the loop.
TEST_F(KeyboardMenuTest, TheKeyboardMenuPreferenceHasOneKindAndKeepsRecordsByTagAndID)
{
    if (fHandedOver)
        return;
    constexpr SInt32 kOtherKind = 1;
    constexpr OSType kTag = 'test';
    const char* name = nullptr;
    ASSERT_EQ(GetKeyboardMenuPrefString(kKeyboardMenuPrefs, &name), noErr);
    EXPECT_STREQ(name, "Keyboard Menu");
    const UInt8 bytes[] = { 1, 2, 3 };
    UInt32 size = 0;
    // Starts empty, so the three bytes found after the loop show that reading a record resizes the
    // handle.
    const Handle handle = NewHandle(0);
    for (const SInt32 kind : { kOtherKind, SInt32 { kKeyboardMenuPrefs } }) {
        const OSStatus expected = kind == kKeyboardMenuPrefs ? noErr : paramErr;
        EXPECT_EQ(GetKeyboardMenuPrefString(kind, &name), expected) << kind;
        EXPECT_EQ(SetKeyboardMenuPref(kind, kTag, 7, sizeof bytes, bytes), expected) << kind;
        EXPECT_EQ(GetKeyboardMenuPref(kind, kTag, 7, &size, nullptr), expected) << kind;
        EXPECT_EQ(GetKeyboardMenuPrefHandle(kind, kTag, 7, handle), expected) << kind;
        // Writes what the line before has just read under another id. In the valid pass the record
        // with id 8 therefore becomes a copy of the one with id 7, three bytes long.
        EXPECT_EQ(SetKeyboardMenuPrefHandle(kind, kTag, 8, handle), expected) << kind;
    }
    EXPECT_EQ(size, sizeof bytes);
    EXPECT_EQ(GetHandleSize(handle), Size(sizeof bytes)) << "the read resizes the handle";
    size = 0;
    EXPECT_EQ(GetKeyboardMenuPref(kKeyboardMenuPrefs, kTag, 8, &size, nullptr), noErr);
    EXPECT_EQ(size, sizeof bytes) << "the handle is written whole";
    EXPECT_EQ(HGetState(handle), 0) << "and left unlocked";
    DisposeHandle(handle);
}

// The stored form is a four-byte header followed by entries of four bytes, a layout id and its
// flags, two bytes each. The length decides what is read: less than a header is no configuration
// at all, and leftover bytes after the last full entry are ignored.
TEST_F(KeyboardMenuTest, StoredConfigurationsAreReadByTheirLength)
{
    if (fHandedOver)
        return;
    const UInt8 tooShort[] = { 0, 0, 0 };
    EXPECT_FALSE(UnflattenConfig(tooShort));
    const UInt8 header[] = { 0, 0, 0, 0, 0xFF };
    ASSERT_TRUE(UnflattenConfig(header));
    EXPECT_TRUE(UnflattenConfig(header)->empty()) << "a partial entry is no entry";
    const std::vector<ConfigEntry> entries { { -28673, kConfigEnabled }, { 300, kConfigInvisible | kConfigEnabled } };
    const auto bytes = FlattenConfig(entries);
    // 4 bytes of header and 2 entries of 4 bytes make 12.
    ASSERT_EQ(bytes.size(), 12u);
    // The first byte after the header is the upper half of the first id: -28673 is 0x8FFF, so 0x8F
    // comes first. The round trip below shows that the sign survives.
    EXPECT_EQ(bytes[4], 0x8F) << "big-endian";
    const auto back = UnflattenConfig(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].kchrID, -28673);
    EXPECT_EQ((*back)[1].flags, kConfigInvisible | kConfigEnabled);
}

}

namespace {

/// Whether every opaque pixel of the icon, plotted small, is a grey.
bool IsInGreys(IconRef inIcon)
{
    // The colours of a grey pixel may lie up to 8 apart, which leaves room for rounding when the
    // icon is drawn. Values of 100, 104 and 108 pass; 100, 104 and 109 do not.
    constexpr int kSide = 16, kLeastChroma = 8;
    Bitmap bitmap(kSide, kSide);
    const DwRect rect { {}, { kSide, kSide } };
    PlotIconRefInContext(bitmap, &rect, kAlignNone, kTransformNone, nullptr, 0, inIcon);
    return std::ranges::all_of(bitmap.Pixels(), [](UInt32 inPixel) {
        const int red = (inPixel >> 16) & 0xFF, green = (inPixel >> 8) & 0xFF, blue = inPixel & 0xFF;
        // Pixels that are not fully opaque are skipped, since their colours are mixed with the
        // background or carry no meaning. An icon without a single opaque pixel therefore also
        // answers true.
        return (inPixel >> 24) != 0xFF
            || std::max({ red, green, blue }) - std::min({ red, green, blue }) <= kLeastChroma;
    });
}

TEST(KeyboardMenuIconsTest, TheSystemFileHoldsTheKeyboardMenusIcons)
{
    // The keyboard menu, the enabled layouts and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    IconRef icon = nullptr;
    // The output pointer is required, and this is checked even for an id that has an icon.
    EXPECT_EQ(GetInputIconRef(nullptr, -16491, nullptr), paramErr);
    ASSERT_EQ(GetInputIconRef(nullptr, -16491, &icon), noErr);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(IsValidIconRef(icon));
    EXPECT_TRUE(IsInGreys(icon)) << "the keyboard";
    // Each successful lookup gives the caller a reference, so the icon is released before the
    // variable is used for the next one.
    ReleaseIconRef(icon);
    ASSERT_EQ(GetInputIconRef(nullptr, -16492, &icon), noErr);
    EXPECT_TRUE(IsDataAvailableInIconRef('ics4', icon));
    EXPECT_TRUE(IsInGreys(icon)) << "the input method's framed character";
    ReleaseIconRef(icon);
    // An id without an icon of its own falls back on the keyboard.
    ASSERT_EQ(GetInputIconRef(nullptr, 300, &icon), noErr);
    EXPECT_TRUE(IsValidIconRef(icon));
    ReleaseIconRef(icon);
}

}

namespace {

// The same inputs come out in two shapes: an array in menu order whose elements describe one input
// each, and a dictionary by class and then by name. The test compares both with the two enabled
// layouts.
TEST_F(KeyboardMenuTest, TheEnabledLayoutsComeOutByClassAndInOrder)
{
    if (fHandedOver)
        return;
    MenuWithTwoLayouts();
    EXPECT_EQ(CopyEnabledInputSourcesAndInputModes(nullptr), paramErr);
    KyDictionaryRef result = nullptr;
    ASSERT_EQ(CopyEnabledInputSourcesAndInputModes(&result), noErr);
    // The caller owns the copied dictionary. Adopting it keeps it, and the arrays and dictionaries
    // read out of it below, alive to the end of the test.
    const auto owned = Adopted(result);
    const auto ordered = DictionaryValue<KyArrayRef>(result, KYSTR("orvel.tsm.inputSourceArrayKey"));
    ASSERT_NE(ordered, nullptr);
    ASSERT_EQ(KyArrayGetCount(ordered), 2);
    std::vector<std::string> names;
    for (const KyTypeRef element : ValuesOfArray(ordered)) {
        const auto dict = KyCast<KyDictionaryRef>(element);
        EXPECT_EQ(ToStdString(DictionaryValue<KyStringRef>(dict, KYSTR("orvel.tsm.inputSourceItemClassKey"))), "kybl");
        EXPECT_EQ(
            ToStdString(DictionaryValue<KyStringRef>(dict, KYSTR("orvel.tsm.inputSourceItemScriptKey"))), "smRoman");
        names.push_back(ToStdString(DictionaryValue<KyStringRef>(dict, KYSTR("orvel.tsm.inputSourceItemNameKey"))));
    }
    EXPECT_EQ(names, (std::vector<std::string> { "Plexa Standard", "Second" }));
    const auto byClass = DictionaryValue<KyDictionaryRef>(result, KYSTR("orvel.tsm.inputSourceDictKey"));
    const auto layouts = DictionaryValue<KyDictionaryRef>(byClass, KYSTR("kybl"));
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(KyDictionaryGetCount(layouts), 2);

    // A separate route to the same layouts, which appends a description of each to an array that
    // the caller provides.
    auto descriptors = MakeMutableArray();
    ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(descriptors);
    EXPECT_EQ(KyArrayGetCount(descriptors), 2);
}

// The converted list is stored with the enabled input sources: a layout left out of it for want of memory would be
// disabled for good, so a shortage leaves no list and the next read converts again.
TEST_F(KeyboardMenuTest, AConvertedListOfEnabledSourcesThatMemoryRunsShortForIsNoneAndIsMadeAgain)
{
    if (fHandedOver)
        return;
    constexpr std::size_t kMostAllocations = 3000;
    FailingAllocations::LoadTheUnwinder();
    MenuWithTwoLayouts();
    // Null is the answer to a shortage, either from the function itself or from the guard around
    // it, so the sweep has one case to check for "no list".
    const auto convert = [] {
        return Adopted(CallGuarded(
            "CreateCompatibilityEnabledInputSourcesArray", [] { return CreateCompatibilityEnabledInputSourcesArray(); },
            KyArrayRef(nullptr)));
    };
    _BumpCompatibilityPrefsReadLevel();
    const auto whole = convert();
    ASSERT_EQ(KyArrayGetCount(whole), 2);

    SweepFailingAllocations(
        "the converted enabled input sources", kMostAllocations,
        [&](FailingRun& ioRun) {
            // Bumping the level makes the run convert the list instead of answering with the one
            // made before, so that there is work for the failing allocations to hit.
            _BumpCompatibilityPrefsReadLevel();
            const auto answer = ioRun.During(convert);
            if (answer != nullptr) {
                EXPECT_TRUE(KyEqual(answer, whole)) << "a list short of a layout after " << ioRun.Allowed();
                return;
            }
            // The level is not bumped here on purpose: a conversion that failed must not count as
            // done, and the next call has to make the list by itself.
            const auto again = convert();
            EXPECT_TRUE(again != nullptr && KyEqual(again, whole)) << "not made again after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

}

namespace {

// With one layout there is nothing to choose between, so the layout gets no item and the palette
// comes first. The array still holds the layout, which moves the two out of step by one: menu item
// n stands for element n + 1.
TEST_F(KeyboardMenuTest, WithOneLayoutAndAPaletteTheMenuShowsThePaletteAlone)
{
    if (fHandedOver)
        return;
    const Component palette = RegisterFakeInputMethod("Palette", 'cplt', smRoman, "orvel.test.palette");
    ASSERT_EQ(EnableTextService(palette), noErr);
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    SMgrRecord* record = LMGetIntlSpec();
    // The flag records this shift, and code that goes from a menu item to an element has to take
    // it into account.
    ASSERT_TRUE(gCharacterPalettesOnly);
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMenuItems(menu), 3) << "the palette, a divider and the last item";
    EXPECT_EQ(ItemText(menu, 1), "Palette");
    EXPECT_EQ(ItemText(menu, 3), "...");
    // The array keeps the layout in element 1, and the palette after it.
    const auto& items = *record->smgrKeyboardMenuPtr;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[1].inputClass, kKeyboardLayoutInputClass);
    EXPECT_EQ(items[2].inputClass, OSType('cplt'));
    EXPECT_EQ(items[2].inputId, GetComponentID(palette));
    EXPECT_EQ(record->smgrEntry[smRoman].scriptKeysItemNum, 1);

    // Opening the menu turns the plain name into an action, "Show" or "Hide", according to whether
    // the palette is selected.
    KeyboardMenuOpeningHandler(record, menu);
    EXPECT_EQ(ItemText(menu, 1), "Show Palette");
    // The first menu item stands for the palette, whose choice selects it and then deselects it.
    ASSERT_EQ(KeyboardMenuItemHandler(record, 1), noErr);
    EXPECT_TRUE(IsTextServiceSelected(palette));
    // `items` refers to the record's own array. It can still be read here because choosing a
    // palette changes its element in place and does not rebuild the menu.
    EXPECT_TRUE(items[2].isSelectedInput);
    EXPECT_EQ(ItemText(menu, 1), "Hide Palette");
    ASSERT_EQ(KeyboardMenuItemHandler(record, 1), noErr);
    EXPECT_FALSE(items[2].isSelectedInput);
    EXPECT_EQ(ItemText(menu, 1), "Show Palette");
    EXPECT_EQ(CurrentLayout(), 0) << "the layout stays the input";

    // A menu that no longer matches its items is told of when a palette's selection changes.
    const UInt8 stray[] = "\x05stray";
    // The additional item makes the count 4. With the layout and element 0 that gives 6, while the
    // array has 5 elements, and this is the mismatch that gets reported.
    AppendMenu(menu, stray);
    const ReportLog log;
    ASSERT_EQ(KeyboardMenuItemHandler(record, 1), noErr);
    EXPECT_TRUE(std::ranges::any_of(log.Reports(),
        [](const ReportLog::Report& inReport) { return inReport.text.find("CountMenuItems") != std::string::npos; }));
}

/// The bundle of the test palette, whose code is "PaletteCode", so that its resource file is "PaletteCode.rsrc".
std::filesystem::path MakePaletteBundleWithCode()
{
    const auto folder = MakeFakeBundle("orvel.test.palette", {});
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, kKyBundleIdentifierKey, KYSTR("orvel.test.palette"));
    // The name of the bundle's code decides the name of its resource file, so the tests below have
    // to write exactly "PaletteCode.rsrc" into this folder.
    KyDictionarySetValue(info, kKyBundleExecutableKey, KYSTR("PaletteCode"));
    WriteBundleInfo(folder, info);
    return folder;
}

// The palette's resource file holds the identifier of another bundle, and that bundle's name
// replaces the component's own once the menu is opened. The names therefore come from three
// places: the component, the resource and the second bundle.
TEST_F(KeyboardMenuTest, ATextServiceGoesByTheNameOfTheBundleThatItsResourcesName)
{
    if (fHandedOver)
        return;
    const Component palette = RegisterFakeInputMethod("Palette", 'cplt', smRoman, "orvel.test.palette");
    // The palette's resource file names another bundle, which the program has opened.
    const auto named = MakeFakeBundle("orvel.test.named", {});
    auto namedInfo = MakeMutableDictionary();
    KyDictionarySetValue(namedInfo, kKyBundleIdentifierKey, KYSTR("orvel.test.named"));
    KyDictionarySetValue(namedInfo, kKyBundleNameKey, KYSTR("Deluxe"));
    WriteBundleInfo(named, namedInfo);
    const auto namedURL = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(named.c_str()), KyIndex(named.string().size()), true));
    // Held in a variable for the rest of the test, because a bundle is found by its identifier
    // while it is open. The next test shows what happens when nothing has opened it.
    const auto namedBundle = Adopted(KyBundleCreate(nullptr, namedURL));
    const auto folder = MakePaletteBundleWithCode();
    const PName identifier("orvel.test.named");
    // The resource holds a Pascal string, so its size is the length byte and the characters:
    // `bytes[0]` + 1.
    const RMResourceEntry entry { 'cbnm', 0, nullptr, identifier.bytes, Size(identifier.bytes[0] + 1) };
    ASSERT_EQ(RMWriteResourceFile((folder / "PaletteCode.rsrc").c_str(), &entry, 1), noErr);

    ASSERT_EQ(EnableTextService(palette), noErr);
    ASSERT_EQ(RebuildKeybdMenu(), noErr);
    SMgrRecord* record = LMGetIntlSpec();
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    // Building the menu uses the component's own name; the bundle's name appears with the opening
    // handler.
    EXPECT_EQ(ItemText(menu, 1), "Palette");
    // Opening the palette's resource file changes the current one. It is noted here so that the
    // test can see it put back, since resource lookups made later depend on it.
    const ResFileRefNum current = CurResFile();
    KeyboardMenuOpeningHandler(record, menu);
    EXPECT_EQ(ItemText(menu, 1), "Show Deluxe");
    EXPECT_EQ(CurResFile(), current);
}

// Three ways in which the resource can fail to give a name. In each case the component's
// registered name stays in the menu, and the current resource file is again the one from before.
TEST_F(KeyboardMenuTest, ATextServiceKeepsItsNameWhenItsResourcesNameNoBundleThatCanBeRead)
{
    if (fHandedOver)
        return;
    const Component palette = RegisterFakeInputMethod("Palette", 'cplt', smRoman, "orvel.test.palette");
    const auto folder = MakePaletteBundleWithCode();
    ASSERT_EQ(EnableTextService(palette), noErr);
    const PName unopened("orvel.test.unopened");
    // Claims 200 characters in a resource of four bytes, so the length byte has to be checked
    // against the size before the text is read.
    const UInt8 overlong[] = { 200, 'o', 'r', 'v' };
    const struct {
        const char* what;
        std::vector<UInt8> bytes;
    } kCases[] = {
        { "a length beyond the resource", { std::begin(overlong), std::end(overlong) } },
        { "an empty resource", {} },
        { "a bundle that nothing opened", { unopened.bytes, unopened.bytes + unopened.bytes[0] + 1 } },
    };
    for (const auto& testCase : kCases) {
        const RMResourceEntry entry { 'cbnm', 0, nullptr, testCase.bytes.data(), Size(testCase.bytes.size()) };
        // Writes over the file of the case before, so the rebuild and the opening that follow read
        // the new contents.
        ASSERT_EQ(RMWriteResourceFile((folder / "PaletteCode.rsrc").c_str(), &entry, 1), noErr);
        ASSERT_EQ(RebuildKeybdMenu(), noErr);
        SMgrRecord* record = LMGetIntlSpec();
        const MenuRef menu = record->smgrInputMenuHandle;
        ASSERT_NE(menu, nullptr);
        const ResFileRefNum current = CurResFile();
        KeyboardMenuOpeningHandler(record, menu);
        EXPECT_EQ(ItemText(menu, 1), "Show Palette") << testCase.what;
        EXPECT_EQ(CurResFile(), current) << testCase.what;
    }
}

// The callbacks are reached through the table that the script layer uses, and not by their own
// names, so the test also shows that the table was filled in.
TEST(ScriptServicesTest, TheScriptLayerIsGivenTheFontCallbacks)
{
    const ScriptHLProcs* procs = SMGetHighLevelProcs();
    ASSERT_NE(procs, nullptr);
    SInt16 fonts[32] {};
    // The flags have one bit for a script, and bit 0 is Roman.
    EXPECT_NE(procs->getScriptFontFlags(fonts) & 1, 0u) << "Roman always has a font";
    // Which fonts are installed depends on the machine, so the validator is asked about the Roman
    // font only if one was found.
    if (fonts[smRoman] != 0) {
        EXPECT_TRUE(procs->scriptFontValidator(fonts[smRoman]));
    }
    EXPECT_FALSE(procs->scriptFontValidator(-12345));
    EXPECT_EQ(procs->getFontScript(100), smRoman);
    EXPECT_GT(GetScriptManagerVariable(smEnabled), 0);
    // A family that is not installed is given its script by its number: 512 families to a script from 16384 on.
    const struct {
        SInt16 family;
        ScriptCode script;
    } guesses[] = { { 16384, smJapanese }, { 16895, smJapanese }, { 16896, smTradChinese }, { 17408, smKorean } };
    // Traced from 16384: 16895 is 511 above and still in the first range, 16896 is 512 above and
    // starts the second, and 17408 is 1024 above and starts the third. Japanese, script 1, has the
    // first range.
    for (const auto& guess : guesses)
        EXPECT_EQ(procs->getFontScript(guess.family), guess.script) << guess.family;
}

// Initialising checks the system script against the enabled scripts. A disabled one is replaced by
// Roman; the second half enables the same script and shows that it is then kept.
TEST(ScriptServicesTest, ASystemScriptThatIsNotEnabledGivesWayToRoman)
{
    // The script states are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(SetScriptVariable(smThai, smScriptEnabled, 0), noErr);
    SetScriptManagerVariable(smSysScript, smThai);
    EXPECT_EQ(SMGetHighLevelProcs()->initialize(), noErr);
    EXPECT_EQ(GetScriptManagerVariable(smSysScript), smRoman);
    // The shift binds more tightly than the `&`, so this moves the bit for Thai to the lowest
    // place and tests it.
    EXPECT_EQ(GetUnicodeConverterInstalledScripts() >> smThai & 1, 0u)
        << "a script that is not enabled is not installed";

    ASSERT_EQ(SetScriptVariable(smThai, smScriptEnabled, 1), noErr);
    SetScriptManagerVariable(smSysScript, smThai);
    EXPECT_EQ(SMGetHighLevelProcs()->initialize(), noErr);
    EXPECT_EQ(GetScriptManagerVariable(smSysScript), smThai);
}

}

namespace {

/// What a toolbox message carries: the id of the process that sent it, this one or another.
void* SenderData(bool inElsewhere)
{
    return reinterpret_cast<void*>(intptr_t(getpid() + (inElsewhere ? 1 : 0)));
}

struct SenderCase {
    const char* sender;
    bool elsewhere;
};

// The process's own messages come first, so the first pass of a test starts from a state that no
// message from elsewhere has changed.
constexpr SenderCase kSenders[] = { { "this process", false }, { "another process", true } };

/// A keyboard menu of two layouts, kept in step with other processes by the script services.
SMgrRecord* KeyboardMenuInStep()
{
    MenuWithTwoLayouts();
    // The handler is what listens for messages from other processes; the menu start-up then runs
    // with it in place.
    InstallScriptMgrEventHandler();
    EXPECT_EQ(InitKeybdMenu(), noErr);
    return LMGetIntlSpec();
}

// The debug assertions of the keyboard menu and the script services report their conditions as their own texts.
TEST_F(KeyboardMenuTest, AssertionsReportTheirConditionsInTheirOwnWords)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoLayouts();
    ASSERT_NE(record->smgrInputMenuHandle, nullptr);
    InstallScriptMgrEventHandler();
    const struct {
        const char* text;
        std::function<void()> provoke;
    } cases[] = {
        { "Plexa: inputsInfo->script == smSystemScript",
            [&] {
                // The element after the last input is the closing one, of no script.
                InputItemInfo& closing = record->smgrKeyboardMenuPtr->back();
                closing.script = smRoman;
                // Marks the opening work as not yet done, so that the handler goes through the
                // items again and meets the altered element.
                gKeyboardMenuOpeningDone = false;
                KeyboardMenuOpeningHandler(record, record->smgrInputMenuHandle);
                closing.script = -1;
            } },
        { "Plexa: currentDefaultInfo->script == scriptID",
            [&] {
                // Japanese names the first item, a Roman layout.
                record->smgrEntry[smJapanese].scriptKeysItemNum = 1;
                SInt16 item = 0;
                GetScriptDefaultEntry(record, smJapanese, &item, false);
                record->smgrEntry[smJapanese].scriptKeysItemNum = 0;
            } },
        { "Plexa: GetScriptManagerVariable( smEnabled ) != 0",
            [] {
                // The count of enabled scripts is saved and put back, as the script services go on
                // using it after this case.
                const auto enabled = GetScriptManagerVariable(smEnabled);
                SetScriptManagerVariable(smEnabled, 0);
                SMGetHighLevelProcs()->initialize();
                SetScriptManagerVariable(smEnabled, enabled);
            } },
        { "Plexa: ! gThisAppIsActive",
            [] {
                // Another process changed the key script without saying which, while this application is in front.
                SMHandleAppActivatedEvent();
                // Clears the key script kept on the pasteboard. The message that follows then
                // announces a change without a value to go with it, which is expected only while
                // another application is in front.
                ResetKeyboardMenuState();
                BroadcastToolboxMessage(kToolboxMessageKeyboardPreferencesChanged, SenderData(true));
            } },
    };
    for (const auto& c : cases) {
        // A log for each case, so that a report made by an earlier one cannot satisfy a later
        // check.
        const ReportLog log;
        c.provoke();
        EXPECT_TRUE(std::ranges::any_of(log.Reports(), [&](const ReportLog::Report& inReport) {
            return inReport.text == c.text;
        })) << c.text;
    }
}

// The message carries its sender, and a process has already applied its own changes when its
// message arrives. The test sends the same two messages from both senders and looks at which of
// them has an effect.
TEST(ScriptServicesTest, KeyboardChangesFromOtherProcessesAreAppliedAndOwnOnesAreNot)
{
    // The keyboard menu, the listeners and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    SMgrRecord* record = KeyboardMenuInStep();
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    // The proper text of the item, kept because the loop overwrites it to find out whether the
    // menu was rebuilt.
    const std::string firstItem = ItemText(menu, 1);

    for (const auto& [sender, elsewhere] : kSenders) {
        SCOPED_TRACE(sender);
        // The keyboard menu changed: the caches go either way, the menu is rebuilt on activation only for others.
        SetMenuItemTextWithKyString(menu, 1, MakeString("stale"));
        BroadcastToolboxMessage(kToolboxMessageKeyboardMenuPreferencesChanged, SenderData(elsewhere));
        // The rebuild waits until the application comes to the front, so the test goes through a
        // deactivation and an activation. The text "stale" survives exactly when no rebuild took
        // place.
        SMHandleAppDeactivatedEvent();
        SMHandleAppActivatedEvent();
        EXPECT_EQ(ItemText(record->smgrInputMenuHandle, 1), elsewhere ? firstItem : "stale");

        // The key script changed: the packed one on the pasteboard names the script and its layout.
        SetScriptVariable(smRoman, smScriptKeys, 0);
        // Layout 300 in the upper half and script 0 in the lower: 300 * 65536 + 0 = 19660800. The
        // unsigned arithmetic keeps the shift well defined.
        ASSERT_TRUE(SetPasteboardKeyScript(SInt32(UInt32(kSecondLayoutID) << 16 | UInt32(smRoman))));
        BroadcastToolboxMessage(kToolboxMessageKeyboardPreferencesChanged, SenderData(elsewhere));
        EXPECT_EQ(CurrentLayout(), elsewhere ? kSecondLayoutID : 0);
    }
}

// The first activation may fail to rebuild the menu, but the attempt must not leave behind a state
// that makes later activations skip the work. The second one, with memory, has to replace the
// stale text.
TEST(ScriptServicesTest, AnActivationThatRunsOutOfMemoryLeavesTheNextOneWhole)
{
    // The keyboard menu, the listeners and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    SMgrRecord* record = KeyboardMenuInStep();
    ASSERT_NE(record->smgrInputMenuHandle, nullptr);
    const std::string firstItem = ItemText(record->smgrInputMenuHandle, 1);
    // Spoils the item, announces a change from another process and leaves the application in the
    // background. The next activation is therefore one that has a rebuild to do.
    const auto changedElsewhere = [&] {
        SetMenuItemTextWithKyString(record->smgrInputMenuHandle, 1, MakeString("stale"));
        BroadcastToolboxMessage(kToolboxMessageKeyboardMenuPreferencesChanged, SenderData(true));
        SMHandleAppDeactivatedEvent();
    };
    changedElsewhere();
    // An allowance of 0 refuses the very first allocation of the activation.
    FailingAllocations::During(0, [] { SMHandleAppActivatedEvent(); });
    changedElsewhere();
    SMHandleAppActivatedEvent();
    EXPECT_EQ(ItemText(record->smgrInputMenuHandle, 1), firstItem);
}

/// Runs the work in a child process, as another application of the session would, and waits for it.
void InAnotherProcess(const std::function<bool()>& inWork)
{
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        _exit(inWork() ? EXIT_SUCCESS : EXIT_FAILURE);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
}

// Two effects are kept apart: reading the preferences from disk again, seen in a marker written by
// another process, and reloading the international values, seen in the decimal separator. The
// messages here should cause the first and not the second.
TEST(ScriptServicesTest, HandwritingAndSelectionChangesSynchroniseThePreferencesWithoutReloadingTheValues)
{
    // The listeners, the preferences and the international values are the process's own.
    if (RanInFreshProcess())
        return;
    InstallScriptMgrEventHandler();
    const KyStringRef domain = PlexkitGetBundleIDName();
    const KyStringRef marker = KYSTR("TestValueOfAnotherProcess");
    const KyStringRef separator = KYSTR("OrvelDecimalSeparator");
    // Answers with what this process currently knows of the marker, and 0 if it knows none. The
    // value is behind the stored one until the preferences are synchronised.
    const auto storedHere = [&] {
        return NumberValue<SInt32>(Adopted(KyPreferencesCopyAppValue(marker, domain))).value_or(0);
    };
    const auto decimalSeparator = [&] {
        return ToStdString(KyCast<KyStringRef>(Adopted(IntlGetValue(smRoman, separator)).Get()));
    };
    ASSERT_EQ(decimalSeparator(), ".");
    ASSERT_EQ(storedHere(), 0);
    SMHandleAppActivatedEvent();

    // Another application publishes international values of its own, and keeps no customisation of them.
    InAnotherProcess([&] {
        // Sets a comma and then removes it, so the other process publishes a change while the
        // preferences end up without a customised separator. This process has to go on answering
        // with a full stop.
        return IntlSetValue(smRoman, separator, KYSTR(",")) == noErr
            && IntlSetValue(smRoman, separator, nullptr) == noErr;
    });
    const struct {
        const char* change;
        std::optional<ToolboxMessage> message;
        bool elsewhere;
        bool activate;
        bool synchronised;
    } cases[] = {
        { "an activation with nothing changed", std::nullopt, true, true, false },
        { "the handwriting services", kToolboxMessageScrivaEnabledListChanged, true, true, true },
        { "the handwriting switch", kToolboxMessageScrivaMasterSwitchChanged, true, true, true },
        { "this process's own selections", kToolboxMessageKeyboardSelectedItemsChanged, false, false, false },
        { "the selections, in front", kToolboxMessageKeyboardSelectedItemsChanged, true, false, true },
    };
    SInt32 stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A new number for each case, so that an old value cannot pass for a fresh one. Traced:
        // the marker here reads 0 after the first case, then 2, 3, still 3 after this process's
        // own message, and 5 at the end.
        const SInt32 value = ++stored;
        InAnotherProcess([&] {
            KyPreferencesSetAppValue(marker, MakeNumber(value), domain);
            return KyPreferencesAppSynchronize(domain) != 0;
        });
        // Read after the other process has written and before the message is sent, which shows
        // that writing alone does not change what this process sees.
        const SInt32 before = storedHere();
        if (c.message)
            BroadcastToolboxMessage(*c.message, SenderData(c.elsewhere));
        // The handwriting messages are followed by an activation, while the selections are tested
        // without one, so their effect has to come from the message itself.
        if (c.activate) {
            SMHandleAppDeactivatedEvent();
            SMHandleAppActivatedEvent();
        }
        EXPECT_EQ(storedHere(), c.synchronised ? value : before);
        EXPECT_EQ(decimalSeparator(), ".") << "the international values are not reloaded";
    }
    // Removes the marker from the stored preferences as well, since a null value deletes the key
    // and the synchronisation writes that out.
    KyPreferencesSetAppValue(marker, nullptr, domain);
    KyPreferencesAppSynchronize(domain);
}

}

TEST(EnabledInputSourcesTest, NoInputOfferedGivesAnEmptyDictionary)
{
    // The script states are the process's own.
    if (RanInFreshProcess())
        return;
    // With both scripts turned off no input is left to offer, not even the built-in layout.
    for (const ScriptCode script : { smRoman, smUnicodeScript })
        SetScriptVariable(script, smScriptEnabled, 0);
    KyDictionaryRef sources = nullptr;
    ASSERT_EQ(CopyEnabledInputSourcesAndInputModes(&sources), noErr);
    // No inputs is not an error: the caller still gets a dictionary, which is empty and has to be
    // released like a full one.
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(KyDictionaryGetCount(sources), 0);
    KyRelease(sources);
}

namespace {

/// A keyboard input method of script 0 whose bundle declares the given mode list and, when given, visible order.
Component InputMethodWithModes(
    const std::string& inName, const std::string& inBundleID, KyDictionaryRef inList, KyArrayRef inOrder)
{
    // The component is registered first and tied to its bundle at the end, after the bundle's
    // information has been written. The bundle is what tells the text services about the modes.
    const Component component = RegisterFakeInputMethod(inName, kKeyboardInputMethodClass, smRoman);
    // Relies on `XDG_DATA_HOME` being set by the test environment, since the path is made straight
    // from its value.
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Components" / (inBundleID + ".bundle");
    std::filesystem::create_directories(folder);
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), inList);
    // Without the key the input method declares no order, and its modes are then gone through as
    // the list gives them. Tests pass null to reach that path.
    if (inOrder != nullptr)
        KyDictionarySetValue(declaration, KYSTR("tsVisibleInputModeOrderedArrayKey"), inOrder);
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), MakeString(inBundleID));
    KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), declaration);
    WriteBundleInfo(folder, info);
    const auto url = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), KyIndex(folder.string().size()), true));
    EXPECT_EQ(SetComponentBundleURL(component, url), noErr);
    return component;
}

}

// There are two ways through the modes and each has its own test with its own text. An input
// method with a visible order looks each id up in the list, and one without an order walks the
// list itself.
TEST(EnabledInputSourcesTest, AModeThatIsNoDictionaryIsReportedInTheWordsOfItsTest)
{
    // The text services, the keyboard menu and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    auto visible = MakeMutableDictionary();
    KyDictionarySetValue(visible, KYSTR("tsInputModeIsVisibleKey"), kKyBooleanTrue);
    KyDictionarySetValue(visible, KYSTR("tsInputModeScriptKey"), KYSTR("smRoman"));
    auto listed = MakeMutableDictionary();
    KyDictionarySetValue(listed, KYSTR("orvel.a"), visible);
    auto order = MakeMutableArray();
    KyArrayAppendValue(order, KYSTR("orvel.a"));
    // Named in the order but absent from the list, so the lookup fails. The other id in the order
    // is a proper mode.
    KyArrayAppendValue(order, KYSTR("orvel.missing"));
    auto broken = MakeMutableDictionary();
    // A number where a mode's dictionary should be. As this input method has no order, it is the
    // type test of the second path that fails.
    KyDictionarySetValue(broken, KYSTR("orvel.x"), MakeNumber<SInt32>(3));
    const Component ordered = InputMethodWithModes("Ordered", "orvel.test.ordered", listed, order);
    const Component unordered = InputMethodWithModes("Unordered", "orvel.test.unordered", broken, nullptr);
    ASSERT_EQ(EnableTextService(ordered), noErr);
    ASSERT_EQ(EnableTextService(unordered), noErr);

    const ReportLog log;
    KyDictionaryRef sources = nullptr;
    ASSERT_EQ(CopyEnabledInputSourcesAndInputModes(&sources), noErr);
    KyRelease(sources);
    std::vector<std::string> texts;
    for (const auto& report : log.Reports())
        texts.push_back(report.text);
    // The report adds a fixed beginning to the condition as it is written in the code. Each
    // expected text therefore has to follow that condition's spelling and spacing.
    const auto reported = [&](const std::string& inText) { return std::ranges::count(texts, "Plexa: " + inText) > 0; };
    EXPECT_TRUE(reported("KyDictionaryGetValueIfPresent( enabledInputModeContext->modeListDict, inputMode, "
                         "&inputModeDict ) && (KyGetTypeID( inputModeDict) == KyDictionaryGetTypeID())"));
    EXPECT_TRUE(reported("KyGetTypeID( inputModeDict) == KyDictionaryGetTypeID()"));
}

// Scripts come first, and within a script the layouts, then plain input methods, then modes in
// their declared order. The inputs are named and declared so that sorting by name, or by order of
// registration, would give another result.
TEST(EnabledInputSourcesTest, TheOrderedArrayGoesByScriptThenLayoutsInputMethodsAndModes)
{
    // The keyboard menu, the enabled text services and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    InstallLayoutCopy("Second.rsrc", kSecondLayoutID, "Second");
    // Makes the declaration of one mode: on by default, of the given script, and shown or hidden.
    // The default state matters because the test does not enable single modes itself.
    const auto mode = [](const char* inScript, bool inVisible) {
        auto info = MakeMutableDictionary();
        KyDictionarySetValue(info, KYSTR("tsInputModeDefaultStateKey"), kKyBooleanTrue);
        KyDictionarySetValue(info, KYSTR("tsInputModeIsVisibleKey"), inVisible ? kKyBooleanTrue : kKyBooleanFalse);
        KyDictionarySetValue(info, KYSTR("tsInputModeScriptKey"), MakeString(inScript));
        return info;
    };
    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.kana"), mode("smJapanese", true));
    KyDictionarySetValue(list, KYSTR("orvel.wide"), mode("smRoman", true));
    KyDictionarySetValue(list, KYSTR("orvel.narrow"), mode("smRoman", true));
    KyDictionarySetValue(list, KYSTR("orvel.hidden"), mode("smRoman", false));
    auto order = MakeMutableArray();
    // The hidden mode stands between the two visible Roman ones, so leaving it out must not
    // disturb their order. The Japanese mode is declared first and still has to come last in the
    // answer.
    for (const KyStringRef id :
        { KYSTR("orvel.kana"), KYSTR("orvel.wide"), KYSTR("orvel.hidden"), KYSTR("orvel.narrow") })
        KyArrayAppendValue(order, id);
    // Names that sort the input methods before the layouts in the menu's own order.
    const Component modes = InputMethodWithModes("Beta Modes", "orvel.test.modes", list, order);
    const Component plain =
        RegisterFakeInputMethod("Alpha Plain", kKeyboardInputMethodClass, smRoman, "orvel.test.plain");
    const Component palette =
        RegisterFakeInputMethod("Aardvark Palette", kCharacterPaletteClass, smRoman, "orvel.test.palette");
    for (const Component component : { modes, plain, palette })
        ASSERT_EQ(EnableTextService(component), noErr);
    for (const SInt32 layout : { 0, kSecondLayoutID })
        ASSERT_EQ(TSMEnableInputSource(Adopted(TSMCreateInputSourceForKeyboardLayoutID(layout))), noErr) << layout;

    KyDictionaryRef result = nullptr;
    ASSERT_EQ(CopyEnabledInputSourcesAndInputModes(&result), noErr);
    const auto owned = Adopted(result);
    std::vector<std::string> elements;
    for (const KyTypeRef value :
        ValuesOfArray(DictionaryValue<KyArrayRef>(result, KYSTR("orvel.tsm.inputSourceArrayKey")))) {
        const auto element = KyCast<KyDictionaryRef>(value);
        const auto text = [&](const char* inKey) {
            return ToStdString(DictionaryValue<KyStringRef>(element, MakeString(inKey)));
        };
        elements.push_back(text("orvel.tsm.inputSourceItemScriptKey") + " " + text("orvel.tsm.inputSourceItemClassKey")
            + " " + text("orvel.tsm.inputSourceItemNameKey"));
    }
    // The Japanese mode follows the Roman inputs although its input method is registered for
    // Roman: a mode goes by its own script. The hidden mode and the palette are missing from the
    // array.
    EXPECT_EQ(elements,
        (std::vector<std::string> { "smRoman kybl Plexa Standard", "smRoman kybl Second", "smRoman inpm Alpha Plain",
            "smRoman inpm orvel.wide", "smRoman inpm orvel.narrow", "smJapanese inpm orvel.kana" }));

    // The palette and the input method with modes are listed by class, with the modes enabled per script.
    const auto byClass = DictionaryValue<KyDictionaryRef>(result, KYSTR("orvel.tsm.inputSourceDictKey"));
    EXPECT_NE(DictionaryValue<KyDictionaryRef>(
                  DictionaryValue<KyDictionaryRef>(byClass, KYSTR("cplt")), KYSTR("Aardvark Palette")),
        nullptr);
    const auto withModes =
        DictionaryValue<KyDictionaryRef>(DictionaryValue<KyDictionaryRef>(byClass, KYSTR("inpm")), KYSTR("Beta Modes"));
    ASSERT_NE(withModes, nullptr);
    const auto perScript = DictionaryValue<KyDictionaryRef>(withModes, KYSTR("orvel.tsm.component.inputModesDictKey"));
    // Two for Roman, the wide and the narrow mode. The hidden one is not counted here either.
    EXPECT_EQ(KyArrayGetCount(DictionaryValue<KyArrayRef>(perScript, KYSTR("smRoman"))), 2);
    EXPECT_EQ(KyArrayGetCount(DictionaryValue<KyArrayRef>(perScript, KYSTR("smJapanese"))), 1);
}

// The inputs cover each kind of part that an answer is put together from: layouts, a plain input
// method, one with modes, and a palette. A shortage in any of them has to fail the whole call
// rather than leave that part out.
TEST(EnabledInputSourcesTest, MemoryTooShortForAnyPartOfTheAnswerGivesMemFullErrAndNoDictionary)
{
    // The text services, the keyboard menu and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    constexpr std::size_t kMostAllocations = 5000;
    FailingAllocations::LoadTheUnwinder();
    InstallLayoutCopy("Second.rsrc", kSecondLayoutID, "Second");
    auto roman = MakeMutableDictionary();
    KyDictionarySetValue(roman, KYSTR("tsInputModeIsVisibleKey"), kKyBooleanTrue);
    KyDictionarySetValue(roman, KYSTR("tsInputModeScriptKey"), KYSTR("smRoman"));
    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.wide"), roman);
    const Component modes = InputMethodWithModes("Modes", "orvel.test.shortmodes", list, nullptr);
    const Component plain = RegisterFakeInputMethod("Plain", kKeyboardInputMethodClass, smRoman, "orvel.test.short");
    const Component palette =
        RegisterFakeInputMethod("Palette", kCharacterPaletteClass, smRoman, "orvel.test.shortpalette");
    for (const Component component : { modes, plain, palette })
        ASSERT_EQ(EnableTextService(component), noErr);
    for (const SInt32 layout : { 0, kSecondLayoutID })
        ASSERT_EQ(TSMEnableInputSource(Adopted(TSMCreateInputSourceForKeyboardLayoutID(layout))), noErr) << layout;
    // One answer made with memory to spare is the measure for the sweep: a run that reports
    // success has to give an equal dictionary.
    KyDictionaryRef whole = nullptr;
    ASSERT_EQ(CopyEnabledInputSourcesAndInputModes(&whole), noErr);
    const auto ownedWhole = Adopted(whole);

    SweepFailingAllocations(
        "the enabled input sources", kMostAllocations,
        [&](FailingRun& ioRun) {
            KyDictionaryRef answer = nullptr;
            const OSStatus status = ioRun.During([&] {
                return CallGuarded(
                    "CopyEnabledInputSourcesAndInputModes",
                    [&] { return CopyEnabledInputSourcesAndInputModes(&answer); }, OSStatus(memFullErr));
            });
            // Adopted in both cases, so that a dictionary returned by a successful run is released
            // before the next one.
            const auto owned = Adopted(answer);
            if (status == noErr) {
                EXPECT_TRUE(KyEqual(answer, whole)) << "an answer short of a part after " << ioRun.Allowed();
            } else {
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed();
                // The output has to stay null along with the error, so that a caller is not left
                // with a partial dictionary to release or use.
                EXPECT_EQ(answer, nullptr) << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

// The default is stored for a pair of script and language, and an input method counts as the
// default when the language in its component flags fits that pair. Both components belong to the
// Japanese script and differ in the language.
TEST_F(KeyboardMenuTest, AnInputMethodIsItsScriptsDefaultForTheLanguageThatItsComponentNames)
{
    if (fHandedOver)
        return;
    const Component kana = RegisterFakeInputMethod(
        "Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", {}, kTextServiceFlag | langJapanese);
    const Component english = RegisterFakeInputMethod("English Kana", kKeyboardInputMethodClass, smJapanese,
        "orvel.test.english", {}, kTextServiceFlag | langEnglish);
    ASSERT_EQ(EnableTextService(kana), noErr);
    ASSERT_EQ(EnableTextService(english), noErr);
    // An empty result means that no item has this name. Comparing it with true or false then
    // fails, so a missing input method is not mistaken for one that is not the default.
    const auto isDefault = [](const char* inName) {
        const InputItems items = BuildTempInputMenuItemsInfo();
        for (UInt32 i = 0; i < items.inputItemsCount; ++i) {
            if (items.items[i].name != nullptr && ToStdString(items.items[i].name) == inName)
                return std::optional<bool>(items.items[i].isDefaultInput);
        }
        return std::optional<bool>();
    };
    const ScriptLanguageRecord japanese { smJapanese, langJapanese };
    ASSERT_EQ(SetDefaultInputMethodOfClass(kana, &japanese, kKeyboardInputMethodClass), noErr);
    EXPECT_EQ(isDefault("Kana"), true);
    EXPECT_EQ(isDefault("English Kana"), false);
    // The default of Japanese for Japanese is no default for a component that says it writes English.
    ASSERT_EQ(SetDefaultInputMethodOfClass(english, &japanese, kKeyboardInputMethodClass), noErr);
    EXPECT_EQ(isDefault("Kana"), false);
    EXPECT_EQ(isDefault("English Kana"), false);
}

namespace {

// Each script has 512 layout ids from 16384 on, beginning with script 1. Cyrillic is script 7, so
// its range starts at 16384 + 6 * 512 = 19456.
constexpr SInt32 kCyrillicLayoutID = 19456;

/// The built-in layout and a copy of it in the first id of the Cyrillic range, which its script makes a layout that is
/// not ASCII-capable, both enabled, under a built menu.
SMgrRecord* MenuWithTwoScripts()
{
    InstallLayoutCopy("Cyrillic.rsrc", kCyrillicLayoutID, "Cyrillic Copy");
    for (const SInt32 layout : { 0, kCyrillicLayoutID }) {
        const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(layout));
        EXPECT_EQ(TSMEnableInputSource(source), noErr) << layout;
    }
    EXPECT_EQ(RebuildKeybdMenu(), noErr);
    return LMGetIntlSpec();
}

// The first script's group is followed by a divider, the second script's by another, and then
// comes the closing item. A divider takes up an element of the array too, so item and element
// numbers stay equal.
TEST_F(KeyboardMenuTest, EachScriptOpensItsOwnGroupOfItemsAfterADivider)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMenuItems(menu), 5);
    EXPECT_EQ(ItemText(menu, 1), "Plexa Standard");
    EXPECT_EQ(ItemText(menu, 3), "Cyrillic Copy");
    EXPECT_EQ(ItemText(menu, 5), "...");
    for (const MenuItemIndex divider : { 2, 4 }) {
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu, divider, &attributes);
        EXPECT_NE(attributes & kMenuItemAttrSeparator, 0u) << divider;
    }
    const auto& items = *record->smgrKeyboardMenuPtr;
    ASSERT_EQ(items.size(), 6u) << "element 0, two layouts, two dividers and the last item";
    // A divider's element is recognised by its input type of 0, so code that walks the array can
    // step over it.
    EXPECT_EQ(items[2].inputType, 0u);
    EXPECT_EQ(items[3].inputId, kCyrillicLayoutID);
    EXPECT_EQ(items[3].script, smCyrillic);
    EXPECT_EQ(items[3].scriptPosition, 1) << "positions count again in each script";
    // The item number counts through the whole menu, dividers included, and is 3 here, while the
    // position within the script is 1. The two must not be exchanged.
    EXPECT_EQ(record->smgrEntry[smCyrillic].scriptKeysItemNum, 3);
    EXPECT_EQ(record->smgrEntry[smCyrillic].scriptKCHRCount, 1);
}

// The key script is Cyrillic before each restriction, and none of the restrictions leaves Cyrillic
// allowed. Restricting must therefore also switch to a script that is still allowed, which is
// Roman in all five cases.
TEST_F(KeyboardMenuTest, RestrictingVerbsLeaveAKeyScriptThatTheyNoLongerAllow)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    const ScriptCode elsewhere[] = { smTradChinese };
    const struct {
        const char* what;
        std::function<void()> restrict;
        UInt8 state;
        bool handled;
    } cases[] = {
        { "system script and Roman", [] { KeyScript(-6); }, kKeyScriptsSystemAndRoman, true },
        { "Roman only", [] { KeyScript(-23); }, kKeyScriptsRomanOnly, true },
        { "views script and Roman", [] { KeyScript(-24); }, kKeyScriptsViewsAndRoman, true },
        { "a list without Cyrillic", [&] { KeyScriptEnable(1, elsewhere); }, kKeyScriptsListed, false },
        { "kept in step with Roman only",
            [] {
                // Sets the restriction without acting on it, so the key script stays Cyrillic
                // until the update verb on the next line brings it into step.
                SetAppEnabledKeyScriptsInfo(kKeyScriptsRomanOnly, 0xFFFFFFFF, kUnicodeScriptEnabledMask);
                KeyScript(kKeyScriptUpdateKeyboardMenu);
            },
            kKeyScriptsRomanOnly, false },
    };
    // Lifts the restriction left by the case before. Otherwise the switch to Cyrillic that starts
    // the next case would be refused.
    const auto allowEverything = [] {
        SetAppEnabledKeyScriptsInfo(kKeyScriptsAll, 0xFFFFFFFF, kUnicodeScriptEnabledMask);
        KeyScript(-7);
    };
    for (const auto& c : cases) {
        allowEverything();
        KeyScript(smCyrillic);
        ASSERT_EQ(record->KeyScript(), smCyrillic);
        c.restrict();
        UInt8 state = 0;
        GetAppEnabledKeyScriptsInfo(&state, nullptr, nullptr);
        EXPECT_EQ(state, c.state) << c.what;
        EXPECT_EQ(record->KeyScript(), smRoman) << c.what;
        // The last two cases do not go through a verb that counts as handled, so their answer is
        // left out of the check.
        if (c.handled) {
            EXPECT_EQ(IsKeyScriptHandled(record), noErr) << c.what;
        }
    }

    allowEverything();
    KeyScript(smCyrillic);
    KeyScript(kKeyScriptUpdateKeyboardMenu);
    EXPECT_EQ(record->KeyScript(), smCyrillic) << "every script allowed: nothing to leave";
    EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr) << "keeping in step never counts as handled";
}

// The toggle works with a stored previous key script, and each switch stores the script it leaves.
// Two toggles in a row therefore go to Roman and back to Cyrillic.
TEST_F(KeyboardMenuTest, TheToggleVerbGoesBackToThePreviousKeyScript)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    KeyScript(smCyrillic);
    ASSERT_EQ(record->KeyScript(), smCyrillic);
    EXPECT_EQ(ReadPreviousKeyScript(), smRoman) << "the switch keeps the script it left";
    for (const ScriptCode expected : { smRoman, smCyrillic }) {
        KeyScript(-25);
        EXPECT_EQ(IsKeyScriptHandled(record), noErr);
        EXPECT_EQ(record->KeyScript(), expected);
    }

    // The toggle belongs to the command-space shortcut, as the next-input verb does to its own.
    // Turning the shortcut off stops the verb as well.
    ASSERT_EQ(SetCommandSpaceState(false), noErr);
    KeyScript(-25);
    EXPECT_EQ(record->KeyScript(), smCyrillic) << "with command-space off the toggle does nothing";
    EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr);
}

TEST_F(KeyboardMenuTest, ThePositiveVerbKeepsAStoredKeyScriptUnlessForced)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    KeyScript(smCyrillic);
    ASSERT_EQ(record->KeyScript(), smCyrillic);
    // The flag is added to those already set, so that the other general flags keep their values.
    // With it the stored key script wins over a plain script code, and the force bit overrides
    // that.
    SetScriptManagerVariable(smGenFlags, GetScriptManagerVariable(smGenFlags) | intptr_t { kForceStoredKeyScriptFlag });
    KeyScript(smRoman);
    EXPECT_EQ(record->KeyScript(), smCyrillic);
    EXPECT_EQ(IsKeyScriptHandled(record), eventNotHandledErr);
    KeyScript(smRoman | kKeyScriptForceBit);
    EXPECT_EQ(record->KeyScript(), smRoman);
    EXPECT_EQ(IsKeyScriptHandled(record), noErr);
}

// The verbs -13 and -14 act on the closing item alone; the first layout stays enabled, so inputs
// can still be chosen.
TEST_F(KeyboardMenuTest, TheAboutVerbsDisableAndEnableTheLastItem)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    const MenuRef menu = record->smgrInputMenuHandle;
    ASSERT_NE(menu, nullptr);
    const MenuItemIndex last = CountMenuItems(menu);
    KeyScript(-13);
    EXPECT_FALSE(IsMenuItemEnabled(menu, last));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_EQ(IsKeyScriptHandled(record), noErr);
    KeyScript(-14);
    EXPECT_TRUE(IsMenuItemEnabled(menu, last));
}

// Values are written to the preferences and also held in memory or on the pasteboard. The test
// drops the held copies before reading, so that the answers must come from what was stored.
TEST_F(KeyboardMenuTest, KeyScriptsAndShortcutsAreKeptInThePreferences)
{
    if (fHandedOver)
        return;
    MenuWithTwoScripts();
    // The host is a parameter because the two groups are kept differently: the key scripts for
    // this machine, the shortcuts for the user on any machine.
    const auto stored = [](KyStringRef inKey, KyStringRef inHost) {
        return Adopted(KyPreferencesCopyValue(inKey, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, inHost));
    };
    ASSERT_EQ(WriteKeyScript(smCyrillic, smRoman), noErr);
    EXPECT_TRUE(KyEqual(stored(KYSTR("OrvelKeyboardScript"), kKyPreferencesCurrentHost), KYSTR("smCyrillic")));
    EXPECT_TRUE(KyEqual(stored(KYSTR("OrvelKeyboardPreviousScript"), kKyPreferencesCurrentHost), KYSTR("smRoman")));
    ResetKeyboardMenuState();
    EXPECT_EQ(ReadKeyScript(), smCyrillic) << "from the preferences once the pasteboard holds none";
    EXPECT_EQ(ReadPreviousKeyScript(), smRoman);

    ASSERT_EQ(SetCommandSpaceState(false), noErr);
    EXPECT_TRUE(KyEqual(stored(KYSTR("OrvelCommandSpace"), kKyPreferencesAnyHost), kKyBooleanFalse));
    InvalidateKeyboardMenuShortcuts();
    EXPECT_FALSE(GetCommandSpaceState());
    EXPECT_TRUE(GetCommandOptionSpaceState());

    // Written past the setter, which would store a proper Boolean. The string has the wrong type,
    // so reading it reports the fault and keeps the state that the switch had, which is on.
    KyPreferencesSetValue(KYSTR("OrvelCommandOptionSpace"), KYSTR("no"), PlexkitGetBundleIDName(),
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    InvalidateKeyboardMenuShortcuts();
    const ReportLog log;
    EXPECT_TRUE(GetCommandOptionSpaceState()) << "a value of another type leaves the switch as it was";
    EXPECT_EQ(log.Reports().size(), 1u);
    if (!log.Reports().empty()) {
        EXPECT_EQ(
            log.Reports()[0].text, "Plexa: OrvelKeyboardMenu has a wrong KyType. it should be KyBoolean or KyNumber.");
    }
}

}

namespace {

// Enabling and disabling a layout also changes whether its script can be a key script. When the
// last layout of Cyrillic goes, so does the script's state, since nothing would be left to type it
// with.
TEST_F(KeyboardMenuTest, DisablingAScriptsLastLayoutTurnsItsKeyScriptOff)
{
    if (fHandedOver)
        return;
    MenuWithTwoScripts();
    EXPECT_TRUE(GetKeyScriptState(smCyrillic)) << "enabling its layout turned it on";
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kCyrillicLayoutID));
    ASSERT_EQ(TSMDisableInputSource(source), noErr);
    EXPECT_FALSE(GetKeyScriptState(smCyrillic));
}

// An input method that is missing from the enabled names still counts as enabled while it is the
// stored default of the system script. The global flag turns this exception off and leaves the
// stored names to decide.
TEST_F(KeyboardMenuTest, TheSystemScriptsStoredDefaultInputMethodCountsAsEnabled)
{
    if (fHandedOver)
        return;
    const Component writer = RegisterFakeInputMethod("Roman Writer", kKeyboardInputMethodClass, smRoman);
    auto names = MakeMutableDictionary();
    auto kana = MakeMutableArray();
    KyArrayAppendValue(kana, KYSTR("Kana"));
    KyDictionarySetValue(names, KYSTR("inpm"), kana);
    KyPreferencesSetValue(KYSTR("OrvelEnabledInputMethodsOfClass"), names, PlexkitGetBundleIDName(),
        kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    // Drops the names held in memory, as the preference was written directly.
    InvalidateEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
    EXPECT_TRUE(IsInputMethodEnabled(PName("Kana")));
    EXPECT_FALSE(IsInputMethodEnabled(PName("Roman Writer")));

    ASSERT_EQ(WriteDefaultInputMethodOfClass(smRoman, kKeyboardInputMethodClass, ConvertToTSMID(writer)), noErr);
    EXPECT_TRUE(IsInputMethodEnabled(PName("Roman Writer"))) << "the system script's stored default";
    // The flag belongs to the whole process, so it is set for the one question and cleared again.
    gIgnoreAtLeastOneInputMethodEnabled = true;
    EXPECT_FALSE(IsInputMethodEnabled(PName("Roman Writer")));
    gIgnoreAtLeastOneInputMethodEnabled = false;
}

}

namespace {

// The first id of the first script range, which belongs to Japanese, script 1.
constexpr SInt32 kJapaneseLayoutID = 16384;

// A stored default input method that is not enabled is forgotten, and the script's layout serves from the first
// switch to the script on, not only from the second.
TEST_F(KeyboardMenuTest, TheFirstSwitchToAScriptWhoseDefaultInputMethodIsNotEnabledTakesItsLayout)
{
    if (fHandedOver)
        return;
    InstallLayoutCopy("Japanese.rsrc", kJapaneseLayoutID, "Japanese Copy");
    const Component kana = RegisterFakeInputMethod("Idle Kana", kKeyboardInputMethodClass, smJapanese);
    // Stores an input method as the Japanese default although it was registered without being
    // enabled, which is the state that the switch has to cope with.
    ASSERT_EQ(WriteDefaultInputMethodOfClass(smJapanese, kKeyboardInputMethodClass, ConvertToTSMID(kana)), noErr);
    const auto japanese = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kJapaneseLayoutID));
    for (const SInt32 layout : { 0, kJapaneseLayoutID })
        ASSERT_EQ(TSMEnableInputSource(Adopted(TSMCreateInputSourceForKeyboardLayoutID(layout))), noErr) << layout;

    // Done once on purpose: a second switch would find the useless default already forgotten and
    // would hide a failure of the first.
    KeyScript(smJapanese);
    EXPECT_EQ(GetScriptManagerVariable(smKeyScript), smJapanese);
    EXPECT_TRUE(KyEqual(Adopted(TSMCurrentKeyboardInputSourceRefCreate()), japanese));
}

// At file level because the callback is a plain function pointer: a lambda can be converted to one
// only if it captures nothing, so it cannot reach a local variable.
std::vector<std::tuple<UInt8, UInt32, UInt32>> sToldRestrictions;

// An application's restriction is turned into the menu's own terms when the system asks for the
// items to be enabled, and the registered callback is told the result. The test sends that menu
// event itself instead of opening the menu.
TEST_F(KeyboardMenuTest, EnablingTheMenusItemsAppliesTheApplicationsRestriction)
{
    if (fHandedOver)
        return;
    SMgrRecord* record = MenuWithTwoScripts();
    ASSERT_NE(record->smgrInputMenuHandle, nullptr);
    // Kept so that the callback registered before can be put back once the event has been handled.
    const AppEnabledKeyScriptsInfoChangedProcPtr previous = GetAppEnabledKeyScriptsInfoChangedCallback();
    RegisterAppEnabledKeyScriptsInfoChangedCallback(
        [](UInt8 inState, UInt32 inBits, UInt32 inFlags) { sToldRestrictions.emplace_back(inState, inBits, inFlags); });
    SetAppEnabledKeyScriptsInfo(kKeyScriptsRomanOnly, 0xFFFFFFFF, kUnicodeScriptEnabledMask);
    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassMenu, kEventMenuEnableItems, GetCurrentEventTime(), 0, &event), noErr);
    // Sending, unlike posting to the queue, runs the handlers before it returns, so the callback's
    // record is complete by the checks below.
    EXPECT_EQ(SendEventToEventTarget(event, GetMenuEventTarget(record->smgrInputMenuHandle)), noErr);
    ReleaseEvent(event);
    RegisterAppEnabledKeyScriptsInfoChangedCallback(previous);
    ASSERT_EQ(sToldRestrictions.size(), 1u);
    // All 32 script bits were passed in, but in the Roman-only state bit 0 alone is left, which
    // gives 1. The mask for ASCII-capable inputs is added to the flag that was set.
    EXPECT_EQ(sToldRestrictions[0],
        std::tuple(
            UInt8 { kKeyScriptsRomanOnly }, UInt32 { 1 }, kUnicodeScriptEnabledMask | kUnicodeScriptASCIIOnlyMask))
        << "Roman alone, and only the ASCII-capable inputs of the Unicode script";
}

}
