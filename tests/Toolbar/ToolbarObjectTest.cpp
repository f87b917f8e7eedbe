// The toolbar object: checked arguments, the item list and its admission rule, modes, sizes and standard items.

#include "Toolbar/PxToolbar.h"
#include "Toolbar/ToolbarFixture.h"

namespace {

using ToolbarObjectTest = ToolbarFixture;

// Toolbars and items share one reference type, so the compiler cannot keep them apart; the calls
// have to check the class themselves. Calls that return a status answer paramErr for the wrong
// class, while those that return a value answer null or false.
TEST_F(ToolbarObjectTest, CallsRefuseBadArgumentsAndOtherClasses)
{
    const ReportLog log;
    PxToolbarRef toolbar = nullptr;
    EXPECT_EQ(PxToolbarCreate(KYSTR("t"), 4, &toolbar), paramErr);
    EXPECT_EQ(PxToolbarCreate(nullptr, 0, &toolbar), paramErr);
    EXPECT_EQ(toolbar, nullptr);

    const PxToolbarRef good = MakeToolbar();
    const PxToolbarItemRef item = MakeItem("a");
    OptionBits attributes = 0;
    EXPECT_EQ(PxToolbarGetAttributes(item, &attributes), paramErr) << "an item is no toolbar";
    EXPECT_EQ(PxToolbarItemGetAttributes(good, &attributes), paramErr) << "a toolbar is no item";
    EXPECT_EQ(PxToolbarItemGetToolbar(good), nullptr);
    EXPECT_FALSE(PxToolbarItemIsEnabled(good));
    EXPECT_EQ(PxToolbarAppendItem(good, good), paramErr);

    // Unknown bits, a bit both set and cleared, and an empty change are refused. Since the refused
    // calls leave no trace, the last change brings the attributes from 0 to exactly 3.
    const struct {
        OptionBits set, clear;
        OSStatus result;
    } changes[] = { { 4, 0, paramErr }, { 0, 4, paramErr }, { 1, 1, paramErr }, { 0, 0, paramErr }, { 3, 0, noErr } };
    for (const auto& change : changes)
        EXPECT_EQ(PxToolbarChangeAttributes(good, change.set, change.clear), change.result) << change.set;
    PxToolbarGetAttributes(good, &attributes);
    EXPECT_EQ(attributes, 3u);
    EXPECT_EQ(PxToolbarSetDisplayMode(good, 4), paramErr);
    EXPECT_EQ(PxToolbarSetDisplaySize(good, 3), paramErr);
}

TEST_F(ToolbarObjectTest, ItemsAreAdmittedOnceUnlessDuplicatesAreAllowed)
{
    const PxToolbarRef toolbar = MakeToolbar();
    RecordKinds(toolbar, kEventClassToolbar, { kPxToolbarEventItemAdded, kPxToolbarEventItemRemoved });
    const PxToolbarItemRef first = MakeItem("a");
    EXPECT_EQ(PxToolbarAppendItem(toolbar, first), noErr);
    // Appending the same item again, or another item with the same identifier, is no error: the
    // call answers noErr and the list stays as it was, without an added event.
    EXPECT_EQ(PxToolbarAppendItem(toolbar, first), noErr);
    EXPECT_EQ(PxToolbarAppendItem(toolbar, MakeItem("a")), noErr);
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "a" }));

    const PxToolbarItemRef space = MakeItem("s", kPxToolbarItemAttrDuplicatesAllowed);
    PxToolbarAppendItem(toolbar, space);
    // This item does not carry the attribute itself. It is admitted because the "s" already in the
    // toolbar allows duplicates.
    PxToolbarAppendItem(toolbar, MakeItem("s"));
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "a", "s", "s" }));
    EXPECT_EQ(fKinds, (std::vector<UInt32> { 5, 5, 5 }));
    EXPECT_EQ(PxToolbarItemGetToolbar(first), toolbar);
}

TEST_F(ToolbarObjectTest, InsertAndRemoveFollowTheirIndexes)
{
    const ReportLog log;
    const PxToolbarRef toolbar = MakeToolbar();
    EXPECT_EQ(PxToolbarRemoveItemAtIndex(toolbar, 0), noErr) << "an empty toolbar";
    std::vector<KyIndex> indexes;
    Listen(toolbar, { { kEventClassToolbar, kPxToolbarEventItemAdded } }, [&](EventRef inEvent) {
        KyIndex index = -1;
        GetEventParameter(inEvent, kEventParamIndex, typeKyIndex, nullptr, sizeof(index), nullptr, &index);
        indexes.push_back(index);
        return noErr;
    });
    // An index past the end is brought back to the end, and the event carries the corrected index.
    // The list grows from a, reported at 0, to b a, at 0, and to b a c, at 2. A negative index is
    // refused instead.
    PxToolbarInsertItemAtIndex(toolbar, MakeItem("a"), 5);
    PxToolbarInsertItemAtIndex(toolbar, MakeItem("b"), 0);
    PxToolbarInsertItemAtIndex(toolbar, MakeItem("c"), 2);
    EXPECT_EQ(PxToolbarInsertItemAtIndex(toolbar, MakeItem("d"), -1), paramErr);
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_EQ(indexes, (std::vector<KyIndex> { 0, 0, 2 }));
    EXPECT_EQ(PxToolbarRemoveItemAtIndex(toolbar, -1), paramErr);
    EXPECT_EQ(PxToolbarRemoveItemAtIndex(toolbar, 3), paramErr);
    EXPECT_EQ(PxToolbarRemoveItemAtIndex(toolbar, 1), noErr);
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "b", "c" }));
    // With two items left the last valid index is 1, so a move to 2 is refused, while a move from
    // 0 to 1 swaps them.
    EXPECT_EQ(_PxToolbarMoveItem(toolbar, 0, 2), paramErr);
    EXPECT_EQ(_PxToolbarMoveItem(toolbar, 0, 1), noErr);
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "c", "b" }));
}

TEST_F(ToolbarObjectTest, ReplacingTheListAnnouncesOnceAndSkipsWhatNobodyMakes)
{
    const ReportLog log;
    const PxToolbarRef toolbar = MakeToolbar("test.replace", kPxToolbarAttrAutoSavesConfig);
    RecordKinds(toolbar, kEventClassToolbar, { kPxToolbarEventItemAdded, kPxToolbarEventLayoutChanged });
    const Ref<KyArrayRef> list = Adopted(KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks));
    const auto entries = MakeMutableArray();
    // Five entries of which two can become items. The unknown identifier, the number and the empty
    // dictionary are passed over without failing the call, and the complaint about invalid data is
    // expected twice.
    KyArrayAppendValue(entries, kPxToolbarSeparatorIdentifier);
    KyArrayAppendValue(entries, KYSTR("nobody.makes.this"));
    KyArrayAppendValue(entries, MakeNumber<SInt32>(7));
    KyArrayAppendValue(entries, MakeMutableDictionary());
    KyArrayAppendValue(entries, kPxToolbarCustomizeIdentifier);
    EXPECT_EQ(PxToolbarSetItemsWithIdentifiers(toolbar, entries), noErr);
    EXPECT_EQ(IdentifiersOf(toolbar),
        (std::vector<std::string> { "orvel.plexa.toolbar.separator", "orvel.plexa.toolbar.customize" }));
    EXPECT_EQ(fKinds, (std::vector<UInt32> { kPxToolbarEventLayoutChanged }));
    EXPECT_EQ(std::ranges::count(log.Reports(), std::string("invalid config data"), &ReportLog::Report::message), 2);
    // The toolbar saves its configuration by itself, under a key that ends in its identifier. What
    // is stored are the two items that were made, not the five entries asked for.
    const auto stored = AdoptedAs<KyDictionaryRef>(
        KyPreferencesCopyAppValue(KYSTR("PxToolbar Config test.replace"), kKyPreferencesCurrentApplication));
    EXPECT_EQ(KyArrayGetCount(DictionaryValue<KyArrayRef>(stored, KYSTR("TBItems"))), 2);
}

TEST_F(ToolbarObjectTest, ModeAndSizeCycleThroughSixStepsAndBack)
{
    const PxToolbarRef toolbar = MakeToolbar();
    RecordKinds(toolbar, kEventClassToolbar, { 7, 8, 12, 13 });
    EXPECT_EQ(PxToolbarSetDisplayMode(toolbar, 0), noErr);
    EXPECT_TRUE(fKinds.empty()) << "mode 0 is mode 1, which it is already";

    PxToolbar* const object = FindObject<PxToolbar>(toolbar);
    // The cycle starts from mode 1 in size 1. The size changes at each step, and the mode goes on
    // whenever the size returns to 1, so six steps lead back to the start.
    const std::pair<PxToolbarDisplayMode, PxToolbarDisplaySize> cycle[] = { { 1, 2 }, { 2, 1 }, { 2, 2 }, { 3, 1 },
        { 3, 2 }, { 1, 1 } };
    for (const auto& [mode, size] : cycle) {
        object->SwitchToNextSizeAndDisplayMode();
        PxToolbarDisplayMode gotMode = 0;
        PxToolbarDisplaySize gotSize = 0;
        PxToolbarGetDisplayMode(toolbar, &gotMode);
        PxToolbarGetDisplaySize(toolbar, &gotSize);
        EXPECT_EQ(gotMode, mode);
        EXPECT_EQ(gotSize, size);
    }
    // A step that changes the size alone sends 12, 8, 13; one that changes the mode too sends 12,
    // 7, 8, 13. Three steps of each kind make the 21 events.
    EXPECT_EQ(
        fKinds, (std::vector<UInt32> { 12, 8, 13, 12, 7, 8, 13, 12, 8, 13, 12, 7, 8, 13, 12, 8, 13, 12, 7, 8, 13 }));
    // The toolbar stands at the last pair of the cycle, so going back must first reach the pair
    // before it. That leaves five steps to compare.
    for (auto it = std::rbegin(cycle) + 1; it != std::rend(cycle); ++it) {
        object->SwitchToPreviousSizeAndDisplayMode();
        PxToolbarDisplayMode gotMode = 0;
        PxToolbarGetDisplayMode(toolbar, &gotMode);
        EXPECT_EQ(gotMode, it->first);
    }
}

TEST_F(ToolbarObjectTest, StandardItemsHaveTheirAttributesCommandsAndViews)
{
    const PxToolbarRef toolbar = MakeToolbar();
    const struct {
        KyStringRef identifier;
        OptionBits attributes;
        MenuCommand command;
    } standards[] = {
        { kPxToolbarSeparatorIdentifier, 0x09, 0 },
        { kPxToolbarSpaceIdentifier, 0x09, 0 },
        { kPxToolbarFlexibleSpaceIdentifier, 0x09, 0 },
        { kPxToolbarPrintItemIdentifier, 0, 'prnt' },
        { kPxToolbarFontsItemIdentifier, 0, 'shfp' },
        { kPxToolbarCustomizeIdentifier, 0, 'tcfg' },
    };
    for (const auto& standard : standards) {
        PxToolbarItemRef item = nullptr;
        EXPECT_EQ(PxToolbarCreateItemWithIdentifier(toolbar, standard.identifier, nullptr, &item), noErr);
        // Keep hands the item back, so one expression lists it for release and tests that it was
        // made.
        ASSERT_NE(Keep(item), nullptr) << ToStdString(standard.identifier);
        OptionBits attributes = 0;
        MenuCommand command = 0;
        PxToolbarItemGetAttributes(item, &attributes);
        PxToolbarItemGetCommandID(item, &command);
        EXPECT_EQ(attributes, standard.attributes);
        EXPECT_EQ(command, standard.command);
        KyStringRef label = nullptr;
        PxToolbarItemCopyLabel(item, &label);
        EXPECT_GT(KyStringGetLength(label), 0);
        KyRelease(label);
        if (standard.command == 'prnt' || standard.command == 'shfp') {
            DwImageRef image = nullptr;
            PxToolbarItemCopyImage(item, &image);
            EXPECT_NE(image, nullptr);
            KyRelease(image);
        }
    }
    PxToolbarItemRef none = nullptr;
    // Differs from the print item's identifier in one capital letter. An identifier that nobody
    // makes is no error: the call succeeds and the item stays null.
    EXPECT_EQ(PxToolbarCreateItemWithIdentifier(toolbar, KYSTR("orvel.plexa.toolbar.Print"), nullptr, &none), noErr);
    EXPECT_EQ(none, nullptr) << "identifiers compare exactly";
}

TEST_F(ToolbarObjectTest, TheDelegateMakesItemsWithTheirConfigurationData)
{
    const PxToolbarRef toolbar = MakeToolbar();
    KyTypeRef seenData = nullptr;
    Listen(toolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [&](EventRef inEvent) {
        KyStringRef identifier = nullptr;
        GetEventParameter(inEvent, kEventParamToolbarItemIdentifier, typeKyStringRef, nullptr, sizeof(identifier),
            nullptr, &identifier);
        // Both returns are cast to OSStatus because a lambda with several returns must deduce one
        // type for them.
        if (!KyEqual(identifier, KYSTR("mine")))
            return OSStatus(eventNotHandledErr);
        GetEventParameter(
            inEvent, kEventParamToolbarItemConfigData, typeKyTypeRef, nullptr, sizeof(seenData), nullptr, &seenData);
        PxToolbarItemRef item = nullptr;
        PxToolbarItemCreate(identifier, 0, &item);
        return OSStatus(SetEventParameter(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, sizeof(item), &item));
    });
    const auto five = MakeNumber<SInt32>(5);
    PxToolbarItemRef item = nullptr;
    PxToolbarCreateItemWithIdentifier(toolbar, KYSTR("mine"), five, &item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(seenData, five.Get());
    // The caller holds the only reference to the new item. It is released below after the toolbar
    // has taken its own, and the item is still listed then.
    EXPECT_EQ(KyGetRetainCount(item), 1);
    PxToolbarAppendItem(toolbar, item);
    KyRelease(item);
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "mine" }));
}

TEST_F(ToolbarObjectTest, AnItemForgetsItsToolbarOnceTheToolbarIsGone)
{
    PxToolbarRef toolbar = nullptr;
    // Created without the fixture's helper because the test releases the toolbar itself; a kept
    // one would be released again at the end.
    PxToolbarCreate(KYSTR("gone"), 0, &toolbar);
    const PxToolbarItemRef item = MakeItem("a");
    PxToolbarAppendItem(toolbar, item);
    PxToolbarRemoveItemAtIndex(toolbar, 0);
    EXPECT_EQ(PxToolbarItemGetToolbar(item), toolbar) << "removal keeps the link";
    KyRelease(toolbar);
    EXPECT_EQ(PxToolbarItemGetToolbar(item), nullptr);
    EXPECT_EQ(PxToolbarItemConfigDataChanged(item), noErr);
}

TEST_F(ToolbarObjectTest, TheDebugDumpCallsPrintWhateverObjectTheyAreGiven)
{
    const ReportLog log;
    const PxToolbarRef toolbar = MakeToolbar("dumped");
    const PxToolbarItemRef item = MakeItem("dumped.item");
    // Runs a dump call and answers what it printed. The status is checked after the capture has
    // ended, so that a failure message is not swallowed with the dump.
    const auto dump = [](auto inCall, PxObjectRef inObject, OSStatus inResult = noErr) {
        testing::internal::CaptureStdout();
        const OSStatus status = inCall(inObject);
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, inResult);
        return text;
    };
    const std::string toolbarDump = dump(_PxToolbarPrintDebugInfo, toolbar);
    EXPECT_NE(toolbarDump.find("PxToolbar\n"), std::string::npos);
    EXPECT_NE(toolbarDump.find(": tbar\n"), std::string::npos) << "the signature high byte first:\n" << toolbarDump;
    // The toolbar's call prints an item as an item, and the item's call prints a toolbar as a
    // toolbar: the object decides, not the call. Neither mismatch is reported, whereas null is
    // refused and prints nothing.
    const std::string itemDump = dump(_PxToolbarPrintDebugInfo, item);
    EXPECT_NE(itemDump.find("Toolbar Item\n"), std::string::npos) << "the item's own";
    EXPECT_NE(itemDump.find(": tbit\n"), std::string::npos) << "the signature high byte first:\n" << itemDump;
    EXPECT_NE(dump(_PxToolbarItemPrintDebugInfo, item).find("dumped.item"), std::string::npos);
    EXPECT_NE(dump(_PxToolbarItemPrintDebugInfo, toolbar).find("PxToolbar\n"), std::string::npos);
    EXPECT_TRUE(log.Reports().empty());
    EXPECT_EQ(dump(_PxToolbarPrintDebugInfo, nullptr, paramErr), "") << "no object, no success";
    EXPECT_EQ(dump(_PxToolbarItemPrintDebugInfo, nullptr, paramErr), "");
}

}
