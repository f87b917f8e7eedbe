// The menu calls that store, measure and copy menus and find items by command when one allocation fails on the way:
// each answers a failure and leaves the menu as it was, or succeeds with the whole result.

#include "Foundation/FailingAllocations.h"
#include "Foundation/OneFailureRoad.h"
#include "Menus/Source/Element/MenuElementInterface.h"
#include "Menus/Source/Element/MenuElementKeys.h"
#include "Menus/Source/MenuData.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>

#include <Plexa/Plexa.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxArchive.h>

#include <Platform/Collections.h>
#include <Platform/KyPreferences.h>

namespace {

// Tests that need more menus count up from here, to 91 and 92.
constexpr MenuID kMenuID = 90;
constexpr OSType kCreator = 'test';
constexpr OSType kTag = 'prop';
// Not 0, because PropertyOf answers 0 for a property that is missing, and a lost value has to
// show.
constexpr UInt32 kPropertyValue = 77;

/// A length-prefixed copy of a C string, as the menu calls take their texts.
struct PascalText {
    explicit PascalText(const char* inText)
    {
        // One byte holds the length, so a text may have at most 255 characters. "One;Two" gives 7,
        // followed by its seven characters; the buffer's remaining bytes stay 0.
        bytes[0] = static_cast<UInt8>(std::strlen(inText));
        std::memcpy(bytes + 1, inText, bytes[0]);
    }
    // The pointer leads into this object. A temporary PascalText lives until the end of the full
    // expression it is made in, which covers the menu call it is passed to but nothing after it.
    operator ConstStr255Param() const { return bytes; }
    Str255 bytes {};
};

std::string ItemText(MenuRef inMenu, MenuItemIndex inItem)
{
    // Zeroed, so an item whose text cannot be read gives a length of 0 and thus an empty string.
    Str255 text {};
    GetMenuItemText(inMenu, inItem, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

UInt32 PropertyOf(MenuRef inMenu, MenuItemIndex inItem)
{
    // Stays 0 when the item has no such property, since the call's status is not looked at. Item 0
    // asks for the menu's own property.
    UInt32 value = 0;
    GetMenuItemProperty(inMenu, inItem, kCreator, kTag, sizeof value, nullptr, &value);
    return value;
}

/// Each item's text, command key, command ID, submenu and property, and the menu's own property.
std::string MenuState(MenuRef inMenu)
{
    std::string state = "p" + std::to_string(PropertyOf(inMenu, 0));
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        CharParameter key = 0;
        GetItemCmd(inMenu, item, &key);
        MenuCommand command = 0;
        GetMenuItemCommandID(inMenu, item, &command);
        MenuRef submenu = nullptr;
        GetMenuItemHierarchicalMenu(inMenu, item, &submenu);
        // Keys and commands are written as numbers: the second item of the menu made below, with
        // the key '2' and a property, reads " [Two k50 c0 p77]". Any part lost in a copy therefore
        // changes the text.
        state += " [" + ItemText(inMenu, item) + " k" + std::to_string(key) + " c" + std::to_string(command)
            + (submenu != nullptr ? " sub" : "") + " p" + std::to_string(PropertyOf(inMenu, item)) + "]";
    }
    return state;
}

/// The submenu bookkeeping of a menu: how many of its items name a submenu, and how many parents that submenu has.
std::string SubmenuState(MenuRef inMenu, MenuRef inSubmenu)
{
    // A link is recorded at both ends, as a count in the parent and as an entry in the submenu's
    // list of parents. Reading both shows a link that was made or undone halfway, such as
    // "submenus=1 parents=0".
    return " submenus=" + std::to_string(GetMenuData(inMenu)->GetSubmenuCount())
        + " parents=" + std::to_string(GetMenuData(inSubmenu)->GetParents().size());
}

/// A menu of three items, whose row 0 and second item carry a property.
MenuRef MakeMenuWithProperties()
{
    MenuRef menu = nullptr;
    EXPECT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    // Semicolons part the items and a slash gives the command key, so this makes One, Two and
    // Three with the keys 1, 2 and 3.
    AppendMenu(menu, PascalText("One/1;Two/2;Three/3"));
    EXPECT_EQ(SetMenuItemProperty(menu, 0, kCreator, kTag, sizeof kPropertyValue, &kPropertyValue), noErr);
    EXPECT_EQ(SetMenuItemProperty(menu, 2, kCreator, kTag, sizeof kPropertyValue, &kPropertyValue), noErr);
    SetMenuItemCommandID(menu, 3, 'thre');
    return menu;
}

}

TEST(MenuStoreMemoryTest, ADuplicateOfAMenuWithPropertiesIsWholeOrNotMade)
{
    MenuRef menu = MakeMenuWithProperties();
    MenuRef copy = nullptr;
    // The source is shared by all rounds, as duplicating should not change it. A refused call must
    // leave the copy null, or the state would describe a menu where "no copy" is expected.
    const OneFailureRoad road {
        [] {},
        [&] { return DuplicateMenu(menu, &copy) == noErr; },
        [&] { return copy != nullptr ? MenuState(copy) : std::string("no copy"); },
        [&] {
            if (copy != nullptr)
                DisposeMenu(copy);
            // A disposed copy must not be described or disposed of again if the next round is
            // refused.
            copy = nullptr;
        },
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("DuplicateMenu", road);
    DisposeMenu(menu);
}

TEST(MenuStoreMemoryTest, ACollectionCopyThatRunsOutOfMemoryMakesNothingAndKeepsItsTarget)
{
    FailingAllocations::LoadTheUnwinder();
    const Collection source = NewCollection();
    const Collection target = NewCollection();
    ASSERT_EQ(AddCollectionItem(source, kTag, 1, sizeof kPropertyValue, &kPropertyValue), noErr);
    ASSERT_EQ(AddCollectionItem(source, kTag, 2, sizeof kPropertyValue, &kPropertyValue), noErr);
    // This item has another tag than the source's two, so the target's old content can be told
    // from copied content by tag as well as by count.
    ASSERT_EQ(AddCollectionItem(target, kCreator, 1, sizeof kPropertyValue, &kPropertyValue), noErr);
    {
        // With nothing allowed, the first allocation is already refused. Both forms are tried:
        // making a new collection and copying into one the caller has.
        const FailingAllocations failing(0);
        EXPECT_EQ(CopyCollection(source, nullptr), nullptr);
        EXPECT_EQ(CopyCollection(source, target), nullptr);
    }
    EXPECT_EQ(CountCollectionItems(target), 1);
    SInt32 index = 0;
    // The count alone would not show that the one item left is still the target's own.
    EXPECT_EQ(GetCollectionItemInfo(target, kCreator, 1, &index, nullptr, nullptr), noErr);
    const Collection copy = CopyCollection(source, target);
    EXPECT_EQ(copy, target);
    // Two and not three: copying into a collection replaces what it held, so the item the target
    // began with is gone.
    EXPECT_EQ(CountCollectionItems(target), 2);
    DisposeCollection(source);
    DisposeCollection(target);
}

TEST(MenuStoreMemoryTest, AnItemWhoseTextCannotBeStoredIsNotInserted)
{
    MenuRef menu = nullptr;
    // A new menu is made for the rounds to start from, so an item that one round managed to add is
    // not counted in the next.
    const auto setUp = [&] {
        ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
        AppendMenu(menu, PascalText("One;Two"));
    };
    const auto state = [&] { return MenuState(menu); };
    const auto tearDown = [&] { DisposeMenu(menu); };
    ExpectEachFailureLeavesTheStateOrAWholeResult("AppendMenuItemText",
        { setUp, [&] { return AppendMenuItemText(menu, PascalText("Four")) == noErr; }, state, tearDown });
    // Inserting after item 1 puts the text between One and Two, where the following item has to
    // move, while appending above leaves the present items in place.
    ExpectEachFailureLeavesTheStateOrAWholeResult("InsertMenuItemText",
        { setUp, [&] { return InsertMenuItemText(menu, PascalText("Four"), 1) == noErr; }, state, tearDown });
}

TEST(MenuStoreMemoryTest, CopiedItemsAreWholeOrNotThere)
{
    MenuRef source = MakeMenuWithProperties();
    MenuRef destination = nullptr;
    const OneFailureRoad road {
        [&] {
            ASSERT_EQ(CreateNewMenu(kMenuID + 1, 0, &destination), noErr);
            // The item already there shows whether a refused copy disturbs the destination. The
            // whole result is Kept, One, Two, Three, since the three items go in after item 1.
            AppendMenu(destination, PascalText("Kept"));
        },
        [&] { return CopyMenuItems(source, 1, 3, destination, 1) == noErr; },
        [&] { return MenuState(destination); },
        [&] { DisposeMenu(destination); },
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("CopyMenuItems", road);
    DisposeMenu(source);
}

TEST(MenuStoreMemoryTest, SubmenuLinksStayInStepWhenAnItemIsRelinked)
{
    MenuRef menu = nullptr;
    MenuRef submenu = nullptr;
    MenuRef other = nullptr;
    const auto setUp = [&] {
        ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
        ASSERT_EQ(CreateNewMenu(kMenuID + 1, 0, &submenu), noErr);
        ASSERT_EQ(CreateNewMenu(kMenuID + 2, 0, &other), noErr);
        AppendMenu(menu, PascalText("One;Two;Three"));
        // Item 3 starts out linked, so giving it another submenu has two halves: letting go of the
        // old one and taking the new one. A failure between them must not leave one half done.
        ASSERT_EQ(SetMenuItemHierarchicalMenu(menu, 3, submenu), noErr);
    };
    const auto state = [&] {
        MenuRef attached = nullptr;
        GetMenuItemHierarchicalMenu(menu, 3, &attached);
        // Both submenus are described, because a relink changes the parents of each. Before it,
        // the old one has one parent and the new one none.
        return MenuState(menu) + SubmenuState(menu, submenu) + SubmenuState(menu, other)
            + (attached == other ? " other" : "");
    };
    const auto tearDown = [&] {
        DisposeMenu(menu);
        DisposeMenu(submenu);
        DisposeMenu(other);
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetMenuItemHierarchicalMenu",
        { setUp, [&] { return SetMenuItemHierarchicalMenu(menu, 3, other) == noErr; }, state, tearDown });
    // Here item 1 gets its first link while item 3 keeps its own, so the menu's count of submenus
    // goes from 1 to 2 instead of staying the same.
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetMenuItemHierarchicalMenu on an item without one",
        { setUp, [&] { return SetMenuItemHierarchicalMenu(menu, 1, other) == noErr; }, state, tearDown });
}

TEST(MenuStoreMemoryTest, KeyNamesThatRanOutOfMemoryAreMadeAtTheNextUse)
{
    // The tables are made once for the process: a fresh one has not named a key yet.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // The first use makes the tables, with one allocation failing on the way.
    constexpr std::size_t kAllowed = 3;
    {
        // Three allocations succeed, the next is refused and later ones succeed again, so the
        // building of the tables is interrupted partway instead of at its start.
        const FailingAllocations failing(kAllowed, FailingAllocations::Failures::kOne);
        _MenuElementGetExternalKeyName(AsElementKey(kMenuElementKeyLabel));
        // Without a refusal the rest of the test would prove nothing about a shortage.
        ASSERT_TRUE(failing.Refused());
    }
    const KyStringRef name = _MenuElementGetExternalKeyName(AsElementKey(kMenuElementKeyLabel));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(KyStringCompare(name, KYSTR("orvel.pxelement.label"), 0), kKyCompareEqualTo);
    // Asks the other way round, from the name to the key, and for another key, so one entry that
    // happened to survive is not enough.
    EXPECT_EQ(_MenuElementGetNormalizedKeyName(KYSTR("orvel.pxelement.menu.cmdkey")),
        AsElementKey(kMenuElementKeyCommandKey));
}

TEST(MenuStoreMemoryTest, AKeyNameThatMemoryWasTooShortToAddIsReportedAndTheTablesWait)
{
    // The tables are made once for the process: a fresh one has not named a key yet.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const std::string_view kCouldntAddKey = "exception_CreateKeyNameDict_CouldntAddKey";
    int reported = 0;
    // Tables that a refusal kept from being made are tried again in the next round, which is how
    // later allocations of the same build are reached. Once a build succeeds, later rounds find
    // the tables ready.
    SweepFailingAllocations(
        "naming the keys", 3000,
        [&](FailingRun& inRun) {
            const KyStringRef name =
                inRun.During([] { return _MenuElementGetExternalKeyName(AsElementKey(kMenuElementKeyLabel)); });
            const char* const label = inRun.LastLabel();
            // The label is null when nothing was reported. The comparison is with a string_view,
            // so it is the characters that are compared and not the pointers.
            if (label != nullptr && label == kCouldntAddKey) {
                ++reported;
                EXPECT_EQ(name, nullptr) << "a build without a name is kept, allocation " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
    // Guards against a sweep that does not come to the adding of a key, in which case the check
    // inside would not have run at all.
    EXPECT_GT(reported, 0);
    EXPECT_EQ(_MenuElementGetNormalizedKeyName(KYSTR("orvel.pxelement.menu.itemview")),
        AsElementKey(kMenuElementKeyItemView));
}

TEST(MenuStoreMemoryTest, FrameMetricsThatMemoryCutShortAreMeasuredAgain)
{
    const auto contentOf = [](MenuRef inMenu) {
        // Stays null when the frame has no view with that ID; the sweep asserts that it was found
        // before measuring it.
        PxViewRef content = nullptr;
        PxViewFindByID(GetMenuData(inMenu)->GetFrameView(), kPxViewWindowContentID, &content);
        return content;
    };
    // The four sides are put in a tuple so that the metrics can be compared in one step.
    const auto sides = [](const PxViewFrameMetrics& inMetrics) {
        return std::tuple { inMetrics.top, inMetrics.left, inMetrics.bottom, inMetrics.right };
    };
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    PxViewFrameMetrics expected {};
    ASSERT_EQ(_PxViewGetFrameMetrics(contentOf(menu), &expected), noErr);
    DisposeMenu(menu);
    // Metrics of all zeros would equal a structure that was not filled in, and the comparison in
    // the sweep could pass without anything having been measured.
    ASSERT_NE(sides(expected), sides(PxViewFrameMetrics {}));

    SweepFailingAllocations("frame metrics", 200, [&](FailingRun& ioRun) {
        // A new menu for each round, so its metrics have not been measured yet and the call under
        // shortage has the work to do.
        ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
        const PxViewRef content = contentOf(menu);
        ASSERT_NE(content, nullptr);
        PxViewFrameMetrics metrics {};
        ioRun.During([&] { return _PxViewGetFrameMetrics(content, &metrics); });
        // The first call's answer is left aside, as it may fail or not. What counts is that the
        // same view, asked again with memory available, gives the full metrics and not a result
        // kept from the shortage.
        EXPECT_EQ(_PxViewGetFrameMetrics(content, &metrics), noErr);
        EXPECT_EQ(sides(metrics), sides(expected)) << ioRun.Allowed();
        DisposeMenu(menu);
    });
}

TEST(MenuStoreMemoryTest, ARowThatCannotBeMadeAnElementOfItsOwnKeepsItsValues)
{
    Ref<MenuElementRef> element;
    Ref<MenuElementRef> made;
    const OneFailureRoad road {
        [&] {
            ASSERT_EQ(_MenuElementCreate(nullptr, nullptr, nullptr, element.Out()), noErr);
            // Three rows go in at index 1, and the first of them gets the identifier that has to
            // survive its becoming an element.
            ASSERT_EQ(_MenuElementInsert(element, 1, 3), noErr);
            ASSERT_EQ(_MenuElementSetIdentifier(element, 1, KYSTR("row one")), noErr);
        },
        [&] {
            // The element's own calls throw when memory runs out; the calls of the menus answer it.
            try {
                return _MenuElementCopyElementAtIndex(element, 1, made.Out()) == noErr;
            } catch (const std::bad_alloc&) {
                return false;
            }
        },
        [&] {
            // Read through the parent and the row's index, so the same question works whether the
            // row is still plain or has become an element. The expected text is "row one n=3"
            // either way.
            KyStringRef identifier = nullptr;
            _MenuElementCopyIdentifier(element, 1, &identifier);
            const auto owned = Adopted(identifier);
            return ToStdString(owned) + " n=" + std::to_string(_MenuElementGetCount(element));
        },
        [&] {
            made.Reset();
            element.Reset();
        },
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("_MenuElementCopyElementAtIndex", road);
}

TEST(MenuStoreMemoryTest, AnElementLetGoOfWhileMemoryRunsShortGoesWithTheValuesOfItsRows)
{
    // Taking the rows apart asks for memory; the element goes all the same, and its values with it, once.
    constexpr std::size_t kMostAllowed = 50;
    // Created at run time, not a constant string, so that its retain count really counts its
    // holders: 1 for this test, and more while a row holds it.
    const auto identifier = Adopted(KyStringCreateWithCString(nullptr, "the second row", kKyStringEncodingUTF8));
    SweepFailingAllocations("letting an element go", kMostAllowed, [&](FailingRun& ioRun) {
        MenuElementRef element = nullptr;
        ASSERT_EQ(_MenuElementCreate(nullptr, nullptr, nullptr, &element), noErr);
        ASSERT_EQ(_MenuElementInsert(element, 1, 3), noErr);
        ASSERT_EQ(_MenuElementSetIdentifier(element, 2, identifier), noErr);
        ioRun.During([&] { KyRelease(element); });
        // What is left is the test's own reference. A higher count would mean that the row's value
        // was not let go of; one release too many would take the test's reference as well.
        EXPECT_EQ(KyGetRetainCount(identifier), 1) << "after " << ioRun.Allowed();
    });
}

TEST(MenuStoreMemoryTest, AMenuReadFromAnArchiveIsWholeOrAFailure)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    AppendMenu(menu, PascalText("One/1;Two/2;Three/3"));
    Ref<PxArchiveRef> writer;
    ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
    ASSERT_EQ(PxArchiveEncodeKyType(writer, KYSTR("menu"), menu), noErr);
    Ref<KyDataRef> data;
    // The menu is encoded once, with memory to spare, so that the failures in the rounds below
    // fall on the decoding alone.
    ASSERT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
    Ref<PxArchiveRef> reader;
    Ref<KyTypeRef> decoded;
    const OneFailureRoad road {
        [&] { ASSERT_EQ(PxArchiveCreateForDecoding(data, 0, reader.Out()), noErr); },
        [&] { return PxArchiveCopyDecodedKyType(reader, KYSTR("menu"), decoded.Out()) == noErr; },
        [&] {
            // The decoded value is held as a general constant pointer, so the constness is cast
            // away before it can be used as a menu.
            return decoded != nullptr ? MenuState(static_cast<MenuRef>(const_cast<void*>(decoded.Get())))
                                      : std::string("none");
        },
        [&] {
            // Reset so that a refused round reads "none" and not the menu that an earlier round
            // decoded.
            decoded.Reset();
            reader.Reset();
        },
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("PxArchiveCopyDecodedKyType", road);
    DisposeMenu(menu);
}

TEST(MenuStoreMemoryTest, ACommandCacheThatCannotBeBuiltOnlyCostsSpeed)
{
    // The first submenu has no item with the command, so its cache is built before the second is searched.
    constexpr MenuCommand kSought = 'find';
    MenuRef menu = nullptr;
    MenuRef without = nullptr;
    MenuRef with = nullptr;
    for (MenuRef* each : { &menu, &without, &with }) {
        ASSERT_EQ(CreateNewMenu(kMenuID, 0, each), noErr);
        AppendMenu(*each, PascalText("One;Two"));
    }
    SetMenuItemCommandID(without, 1, 'none');
    // The sought command is on the second item of the second submenu, so a right answer reads
    // "with 2".
    SetMenuItemCommandID(with, 2, kSought);
    SetMenuItemHierarchicalMenu(menu, 1, without);
    SetMenuItemHierarchicalMenu(menu, 2, with);

    const auto found = [&](MenuCommand inCommand) {
        MenuRef where = nullptr;
        MenuItemIndex item = 0;
        // Asks for the first match. The text holds the menu and the item, or the status number
        // when there is none, so a changed error code shows as clearly as a wrong item.
        const OSStatus status = GetIndMenuItemWithCommandID(menu, inCommand, 1, &where, &item);
        return status != noErr ? std::to_string(status)
                               : std::string(where == with ? "with " : "? ") + std::to_string(item);
    };
    // The second command is in no menu, so the search goes through them all, and a shortage must
    // not change its answer from the usual "not found" status.
    for (const MenuCommand command : { kSought, MenuCommand { 'gone' } }) {
        const std::string whole = found(command);
        for (std::size_t allowed = 0;; ++allowed) {
            // Changing its items drops the first submenu's cache, which the search builds again.
            InsertMenuItemText(without, PascalText("Three"), 2);
            // The inserted item lands at index 3 and is deleted again, so the menu has its two
            // items as before and the expected answer stays valid.
            DeleteMenuItem(without, 3);
            std::string answer;
            bool refused = false;
            {
                const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
                answer = found(command);
                refused = failing.Refused();
            }
            // Nothing was refused, so the limit is past all that the search asks for and the
            // rounds are complete. The answer with full memory is checked after the loop.
            if (!refused)
                break;
            EXPECT_EQ(answer, whole) << "with allocation " << allowed << " refused";
        }
        EXPECT_EQ(found(command), whole);
    }
    for (MenuRef each : { menu, without, with })
        DisposeMenu(each);
}

TEST(MenuStoreMemoryTest, AUserKeyIsFoundByTitleWhenATitleOnTheItemsPathCannotBeHad)
{
    // The user's keys are read once per process.
    if (RanInFreshProcess())
        return;
    const KyStringRef preference = KYSTR("BzUserKeyEquivalents");
    const auto keys = MakeMutableDictionary();
    // The user's choice gives Save the key s, while the item itself is made with X further down,
    // so the key found tells where it came from.
    KyDictionarySetValue(keys, KYSTR("Save"), KYSTR("@s"));
    // The path that the item would have if its parent had no title.
    KyDictionarySetValue(keys, KYSTR("\x1B\x1BSave"), KYSTR("@w"));
    KyPreferencesSetAppValue(preference, keys, kKyPreferencesCurrentApplication);
    // The preference belongs to the whole application, so it is removed on any way out of the
    // test, including a failed assertion, which returns early.
    const ScopeExit forget([&] { KyPreferencesSetAppValue(preference, nullptr, kKyPreferencesCurrentApplication); });

    const auto commandKey = [](MenuRef inMenu) {
        CharParameter key = 0;
        GetItemCmd(inMenu, 1, &key);
        return key;
    };
    for (std::size_t allowed = 0;; ++allowed) {
        MenuRef parent = nullptr;
        MenuRef submenu = nullptr;
        // New menus for each round, because an item whose key was already looked up might not look
        // for it again.
        ASSERT_EQ(CreateNewMenu(kMenuID, 0, &parent), noErr);
        ASSERT_EQ(CreateNewMenu(kMenuID + 1, 0, &submenu), noErr);
        AppendMenu(parent, PascalText("File"));
        AppendMenu(submenu, PascalText("Save/X"));
        SetMenuItemHierarchicalMenu(parent, 1, submenu);
        if (allowed == 0) {
            // Reads the keys with memory to spare.
            ASSERT_EQ(commandKey(parent), 0);
        }
        CharParameter key = 0;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            key = commandKey(submenu);
            refused = failing.Refused();
        }
        DisposeMenu(parent);
        DisposeMenu(submenu);
        if (!refused) {
            // With all its memory the lookup has to find the user's key; this ends the loop.
            EXPECT_EQ(key, 's');
            break;
        }
        // Under shortage the item may get the user's s or keep its own X. A w would mean that the
        // missing title was taken for an empty one and the wrong path matched.
        EXPECT_TRUE(key == 's' || key == 'X') << char(key) << " with allocation " << allowed << " refused";
    }
}

TEST(MenuStoreMemoryTest, AMenuMeasuredWhileMemoryRunsOutKeepsItsContentShown)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    AppendMenu(menu, PascalText("Close/W;Close All/W;Other"));
    // Neighbouring dynamic items that share a key but differ in modifiers take turns in one place
    // in the menu, so measuring has to deal with hidden items as well.
    ChangeMenuItemAttributes(menu, 1, kMenuItemAttrDynamic, 0);
    ChangeMenuItemAttributes(menu, 2, kMenuItemAttrDynamic, 0);
    SetMenuItemModifiers(menu, 2, kMenuOptionModifier);
    // Measured once with memory to spare, so the view exists and is visible before the failures
    // begin; the assertions below confirm it.
    CalcMenuSize(menu);
    const PxViewRef view = GetMenuData(menu)->_GetPrimaryView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PxViewIsLatentlyVisible(view));

    FailingAllocations::LoadTheUnwinder();
    for (std::size_t allowed = 0;; ++allowed) {
        // Makes the size unknown again; otherwise the next measuring could answer from the round
        // before without asking for memory.
        InvalidateMenuSize(menu);
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            CalcMenuSize(menu);
            refused = failing.Refused();
        }
        // Comes before the way out of the loop, so the last round, in which nothing was refused,
        // is checked too.
        EXPECT_TRUE(PxViewIsLatentlyVisible(view)) << "with allocation " << allowed << " refused";
        if (!refused)
            break;
    }
    DisposeMenu(menu);
}

TEST(MenuStoreMemoryTest, DeletedItemsAreGoneWholeOrKeptWithTheirSubmenus)
{
    MenuRef menu = nullptr;
    MenuRef submenu = nullptr;
    const auto setUp = [&] {
        // The second item carries both a property and the submenu. Deleting two items from index 2
        // takes Two and Three, leaving One and a submenu without a parent.
        menu = MakeMenuWithProperties();
        ASSERT_EQ(CreateNewMenu(kMenuID + 1, 0, &submenu), noErr);
        SetMenuItemHierarchicalMenu(menu, 2, submenu);
    };
    const auto state = [&] { return MenuState(menu) + SubmenuState(menu, submenu); };
    const auto tearDown = [&] {
        DisposeMenu(menu);
        // The submenu is disposed of on its own, since the reference from its creation is still
        // the test's after the item has gone.
        DisposeMenu(submenu);
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult(
        "DeleteMenuItems", { setUp, [&] { return DeleteMenuItems(menu, 2, 2) == noErr; }, state, tearDown });
}

TEST(MenuStoreMemoryTest, AMenuWrittenToAnArchiveIsWholeOrAFailure)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    AppendMenu(menu, PascalText("One/1;Two/2;Three/3"));
    SetMenuItemCommandID(menu, 3, 'thre');
    // What a menu written with all the memory it asks for reads back as.
    const auto readBack = [&](PxArchiveRef inWriter) {
        Ref<KyDataRef> data;
        Ref<PxArchiveRef> reader;
        Ref<KyTypeRef> decoded;
        // A failure at any of the three steps gives one text that is neither "nothing written" nor
        // a menu, so an archive reported as written but not readable stands out.
        if (PxArchiveCopyEncodedData(inWriter, data.Out()) != noErr
            || PxArchiveCreateForDecoding(data, 0, reader.Out()) != noErr
            || PxArchiveCopyDecodedKyType(reader, KYSTR("menu"), decoded.Out()) != noErr)
            return std::string("unreadable");
        return MenuState(static_cast<MenuRef>(const_cast<void*>(decoded.Get())));
    };
    Ref<PxArchiveRef> writer;
    bool written = false; // Reading the data ends the archive, so only what was written is read.
    // The call both keeps and returns whether the encoding succeeded. The state relies on the kept
    // value to decide if the archive may be read, so the set-up has to clear it with every new
    // writer.
    const OneFailureRoad road {
        [&] {
            ASSERT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
            written = false;
        },
        [&] { return written = PxArchiveEncodeKyType(writer, KYSTR("menu"), menu) == noErr; },
        [&] { return written ? readBack(writer) : std::string("nothing written"); },
        [&] { writer.Reset(); },
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("PxArchiveEncodeKyType", road);
    DisposeMenu(menu);
}

TEST(MenuStoreMemoryTest, ShortagesAreReportedUnderTheCallsOwnLabels)
{
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    // A mutable text, so that the item's copy of it is made anew.
    const auto text = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("Four")));
    // A string's copy comes from the C allocator, which a sanitiser keeps for itself.
    constexpr bool kOfStrings = true;
    MenuRef withProperty = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID + 1, 0, &withProperty), noErr);
    ASSERT_EQ(AppendMenuItemTextWithKyString(withProperty, KYSTR("Item"), 0, 0, nullptr), noErr);
    // Gives the item a collection of properties, which the two copying cases need in order to have
    // something to copy.
    ASSERT_EQ(SetMenuItemProperty(withProperty, 1, kCreator, kTag, sizeof kPropertyValue, &kPropertyValue), noErr);
    const Owned<Collection, DisposeCollection> target(NewCollection());
    // The properties go into a collection that the call makes, or into the caller's.
    const auto copyProperties = [&](Collection inTarget) {
        MenuItemDataRec data {};
        data.whichData = kMenuItemDataProperties;
        // Null asks the call to make a collection, which is then disposed of below; otherwise the
        // properties go into the caller's, which stays the caller's.
        data.properties = inTarget;
        const OSStatus status = CopyMenuItemData(withProperty, 1, false, &data);
        if (inTarget == nullptr)
            DisposeCollection(data.properties);
        return status;
    };
    // For each case, the label expected in the report, the status the call answers with it,
    // whether the failing allocation is a string's, and the call itself.
    const struct {
        const char* label;
        OSStatus status;
        bool ofStrings;
        std::function<OSStatus()> call;
    } cases[] = {
        { "exception_AppendMenuItemTextWithKyString_CouldntCopyItem", kybaseUnknownErr, kOfStrings,
            [&] { return AppendMenuItemTextWithKyString(menu, text, 0, 0, nullptr); } },
        { "exception_InsertMenuItemTextWithKyString_CouldntCopyItem", kybaseUnknownErr, kOfStrings,
            [&] { return InsertMenuItemTextWithKyString(menu, text, 0, 0, 0); } },
        { "exception_MenuIterCreate_CouldntCreateIter", memFullErr, !kOfStrings,
            [&] {
                MenuIteratorRef iterator = nullptr;
                const OSStatus status = _MenuIterCreate(menu, true, &iterator);
                // The iterator exists in the rounds where the refused allocation was not needed
                // for it or nothing was refused, and has to be released there.
                if (iterator != nullptr)
                    _MenuIterRelease(iterator);
                return status;
            } },
        { "exception_CopyMenuItemData_CouldntMakeCollection", memFullErr, !kOfStrings,
            [&] { return copyProperties(nullptr); } },
        { "exception_CopyMenuItemData_CouldntCopyCollection", memFullErr, !kOfStrings,
            [&] { return copyProperties(target.Get()); } },
    };
    FailingAllocations::LoadTheUnwinder();
    for (const auto& c : cases) {
        // Cases that depend on a string's copy failing can be tried only where the C allocator can
        // be made to fail; elsewhere their label would not appear and the test would fail for no
        // reason.
        if (c.ofStrings && !FailingAllocations::FailsTheCAllocator())
            continue;
        bool reported = false;
        // Refuses the first allocation, then the second and so on, until the label turns up or the
        // call gets by without a refusal. The latter leaves the label unreported, which fails the
        // check after the loop.
        for (std::size_t allowed = 0; !reported; ++allowed) {
            OSStatus status = noErr;
            bool refused = false;
            {
                const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
                status = c.call();
                refused = failing.Refused();
                reported = failing.LastLabel() != nullptr && std::strcmp(failing.LastLabel(), c.label) == 0;
            }
            // The status is compared only in the round that reported this label, because another
            // allocation of the same call may fail with a different answer.
            EXPECT_TRUE(!reported || status == c.status) << c.label << " answers " << status;
            if (!refused)
                break;
        }
        EXPECT_TRUE(reported) << c.label;
    }
    DisposeMenu(withProperty);
    DisposeMenu(menu);
}

TEST(MenuStoreMemoryTest, ASubmenuAttachedAfterTheFirstMenuRanOutOfMemoryIsHeldByItsItem)
{
    // The first menu of a process registers the types of the values that items store.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("the first menu", 3000, [](FailingRun& inRun) {
        // Some rounds give no menu, so the result may be null. A menu that was made is disposed of
        // at once, so that nothing of it remains but what the process registered.
        const MenuRef first = inRun.During([] { return NewMenu(kMenuID, PascalText("First")); });
        if (first != nullptr)
            DisposeMenu(first);
        return first != nullptr;
    });
    const MenuRef menu = NewMenu(kMenuID, PascalText("Menu"));
    AppendMenu(menu, PascalText("Parent"));
    const MenuRef submenu = NewMenu(kMenuID + 1, PascalText("Submenu"));
    ASSERT_EQ(SetMenuItemHierarchicalMenu(menu, 1, submenu), noErr);
    // One reference is the test's and one is the item's. If the item stored the submenu without
    // holding it, the count would be 1 here, and disposing of the parent could not bring it down
    // properly.
    EXPECT_EQ(GetMenuRetainCount(submenu), 2u);
    DisposeMenu(menu);
    // The parent's item let go of its reference, and the test's own is left for the last disposal.
    EXPECT_EQ(GetMenuRetainCount(submenu), 1u);
    DisposeMenu(submenu);
}

TEST(MenuStoreMemoryTest, AnElementThatCannotBeAllocatedIsReportedAsNotConstructed)
{
    constexpr std::size_t kMostAllowed = 40;
    constexpr const char* kLabel = "exception_MenuElementCreate_CouldntConstruct";
    // The class is registered by a first element, so that the sweep meets only the making of one.
    Ref<MenuElementRef> first;
    ASSERT_EQ(_MenuElementCreate(nullptr, nullptr, nullptr, first.Out()), noErr);
    int reported = 0;
    SweepFailingAllocations(
        "making an element", kMostAllowed,
        [&](FailingRun& ioRun) {
            // The label is set before the call, so that a report made during it is noticed.
            ioRun.Watch(kLabel);
            Ref<MenuElementRef> element;
            const OSStatus status =
                ioRun.During([&] { return _MenuElementCreate(nullptr, nullptr, nullptr, element.Out()); });
            if (ioRun.WatchedWasReported()) {
                ++reported;
                EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
                // A refused creation must leave the caller's reference empty, with nothing half
                // made to release.
                EXPECT_EQ(element.Get(), nullptr);
            }
        },
        FailingAllocations::Failures::kOne);
    // One allocation is refused per round, and the element itself is a single allocation, so
    // exactly one round reports it. None would mean the sweep missed it, more that another failure
    // goes by the same label.
    EXPECT_EQ(reported, 1);
}
