// A toolbar's configuration in the preferences: what is written, when it is read, and what a stored value may hold.

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Growth.h"
#include "Toolbar/ToolbarFixture.h"

namespace {

// Checks how a toolbar's arrangement travels to the preferences and back. A toolbar made with the
// auto-save attribute writes a dictionary of mode, size and items when it changes, and reads the
// stored one when its items are first asked for, unless a change came earlier. Items that have
// data of their own are asked for it by an event when the toolbar is saved, and are made from
// identifier and data by another event when it is loaded. The tests go round the toolbar with
// Stored and Store to see or plant the value, so handlers have to be installed before the items
// are first asked for.
class ToolbarConfigurationTest : public ToolbarFixture {
protected:
    // Returns an owned reference to whatever is stored, of any type, so callers cast it and check
    // the result. The reference has to be kept while values taken out of it are in use.
    static Ref<KyTypeRef> Stored(const char* inIdentifier)
    {
        return Adopted(KyPreferencesCopyAppValue(
            FormatString(KYSTR("PxToolbar Config %s"), inIdentifier), kKyPreferencesCurrentApplication));
    }

    // Plants a value of any type, well formed or not. The key has to be spelled as the toolbar
    // spells it, or the toolbar would not find the value.
    static void Store(const char* inIdentifier, KyTypeRef inValue)
    {
        KyPreferencesSetAppValue(
            FormatString(KYSTR("PxToolbar Config %s"), inIdentifier), inValue, kKyPreferencesCurrentApplication);
    }

    /// An item that keeps the number 5 as its configuration data.
    PxToolbarItemRef MakeItemWithData(const char* inIdentifier)
    {
        const PxToolbarItemRef item = MakeItem(inIdentifier);
        Listen(item, { { kEventClassToolbarItem, kPxToolbarItemEventPersistentData } }, [](EventRef inEvent) {
            // Data that cannot be handed over is a failure to answer, not an answer of none.
            auto number = MakeNumber<SInt32>(5);
            if (number == nullptr)
                return OSStatus(memFullErr);
            KyTypeRef data = number.Get();
            // On success the reference passes to whoever reads the parameter, so it is given up
            // below. On failure nobody took it, and the wrapper releases it.
            const OSStatus status = SetParam(inEvent, kEventParamToolbarItemConfigData, typeKyTypeRef, data);
            if (status == noErr)
                (void)number.Leak();
            return status;
        });
        return item;
    }

    /// Makes the items of identifier "with.data" with their data; the data seen are kept.
    void MakeItemsFromConfiguration(PxToolbarRef inToolbar)
    {
        Listen(inToolbar, { { kEventClassToolbar, kPxToolbarEventCreateItem } }, [this](EventRef inEvent) {
            const auto identifier = GetParamOrZero<KyStringRef>(inEvent, kEventParamToolbarItemIdentifier);
            // Other identifiers are left unhandled, so the toolbar makes its standard items
            // itself.
            if (!KyEqual(identifier, KYSTR("with.data")))
                return OSStatus(eventNotHandledErr);
            // Missing data, or data that are not a number, are noted as -1, so a lost value
            // differs from the 5 that was saved.
            fSeenData.push_back(NumberValue<SInt32>(GetParamOrZero<KyTypeRef>(inEvent, 'tbid')).value_or(-1));
            PxToolbarItemRef item = nullptr;
            PxToolbarItemCreate(identifier, 0, &item);
            return SetParam(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, item);
        });
    }

    /// A stored configuration of nothing but separators.
    static Ref<KyMutableDictionaryRef> StoredSeparators(KyIndex inCount)
    {
        // Neither a mode nor a size is stored. The same identifier is repeated, so the list's
        // length is the one thing that varies.
        auto stored = MakeMutableDictionary();
        const auto items = MakeMutableArray();
        for (KyIndex item = 0; item < inCount; ++item)
            KyArrayAppendValue(items, kPxToolbarSeparatorIdentifier);
        KyDictionarySetValue(stored, KYSTR("TBItems"), items);
        return stored;
    }

    // One entry for each item made by the handler above, in the order in which the toolbar asked
    // for them.
    std::vector<SInt32> fSeenData;
};

TEST_F(ToolbarConfigurationTest, SavesModeSizeAndEntriesAndLoadsThemBack)
{
    const PxToolbarRef toolbar = MakeToolbar("saved", kPxToolbarAttrAutoSavesConfig);
    PxToolbarSetDisplayMode(toolbar, kPxToolbarDisplayModeIconOnly);
    PxToolbarItemRef print = nullptr;
    PxToolbarCreateItemWithIdentifier(toolbar, kPxToolbarPrintItemIdentifier, nullptr, &print);
    PxToolbarAppendItem(toolbar, Keep(print));
    PxToolbarAppendItem(toolbar, MakeItemWithData("with.data"));

    // Nothing asks for a save: the mode change and the two appends have stored the configuration
    // by themselves.
    const auto stored = Stored("saved");
    const KyDictionaryRef config = KyCast<KyDictionaryRef>(stored);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(NumberValue<SInt32>(KyDictionaryGetValue(config, KYSTR("TBDisplayMode"))), 2);
    // The size was never set, and its default is written all the same.
    EXPECT_EQ(NumberValue<SInt32>(KyDictionaryGetValue(config, KYSTR("TBDisplaySize"))), 1);
    const KyArrayRef items = DictionaryValue<KyArrayRef>(config, KYSTR("TBItems"));
    ASSERT_EQ(KyArrayGetCount(items), 2);
    // An item without data is stored as its bare identifier, and one with data as a dictionary of
    // both. A reader has to accept the two forms in one list.
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(items, 0), kPxToolbarPrintItemIdentifier));
    const auto* entry = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(items, 1));
    EXPECT_TRUE(KyEqual(DictionaryValue<KyStringRef>(entry, KYSTR("identifier")), KYSTR("with.data")));
    EXPECT_EQ(NumberValue<SInt32>(KyDictionaryGetValue(entry, KYSTR("data"))), 5);

    const PxToolbarRef again = MakeToolbar("saved", kPxToolbarAttrAutoSavesConfig);
    MakeItemsFromConfiguration(again);
    // Recorded from before the load until the end of the test. Taking the mode from the
    // preferences must not be announced as a change.
    RecordKinds(again, kEventClassToolbar, { kPxToolbarEventDisplayModeChanged });
    EXPECT_EQ(IdentifiersOf(again), (std::vector<std::string> { "orvel.plexa.toolbar.print", "with.data" }));
    EXPECT_EQ(fSeenData, (std::vector<SInt32> { 5 }));
    PxToolbarDisplayMode mode = 0;
    PxToolbarGetDisplayMode(again, &mode);
    EXPECT_EQ(mode, 2u);
    EXPECT_TRUE(fKinds.empty());
}

TEST_F(ToolbarConfigurationTest, AnAppendBeforeTheFirstLoadKeepsTheStoredValueFromBeingRead)
{
    const auto stored = MakeMutableDictionary();
    const auto items = MakeMutableArray();
    KyArrayAppendValue(items, kPxToolbarSpaceIdentifier);
    KyArrayAppendValue(items, kPxToolbarSpaceIdentifier);
    KyDictionarySetValue(stored, KYSTR("TBItems"), items);
    Store("early", stored);
    const PxToolbarRef toolbar = MakeToolbar("early", kPxToolbarAttrAutoSavesConfig);
    // The append comes before anything asks for the items. From then on the toolbar's own
    // arrangement counts, and it is saved over the two stored spaces.
    PxToolbarAppendItem(toolbar, MakeItem("mine"));
    EXPECT_EQ(IdentifiersOf(toolbar), (std::vector<std::string> { "mine" }));
    const auto after = Stored("early");
    EXPECT_EQ(KyArrayGetCount(DictionaryValue<KyArrayRef>(KyCast<KyDictionaryRef>(after), KYSTR("TBItems"))), 1);
}

TEST_F(ToolbarConfigurationTest, StoredValuesOfTheWrongKindOrRangeCountAsAbsent)
{
    const ReportLog log;
    const struct {
        const char* name;
        // Used by the first row alone. The values of the other rows are built below and joined
        // with it in an array of the same order.
        Ref<KyTypeRef> value;
        PxToolbarDisplayMode mode;
        PxToolbarDisplaySize size;
        std::vector<std::string> items;
    } cases[] = {
        { "string", Ref<KyTypeRef>::Retain(KYSTR("nonsense")), 1, 1, { "orvel.plexa.toolbar.space" } },
        { "size only", nullptr, 1, 2, {} },
        { "out of range", nullptr, 1, 1, { "orvel.plexa.toolbar.space" } },
        { "items not an array", nullptr, 3, 1, {} },
    };
    // A dictionary counts as a configuration even if it has no usable list of items. The toolbar
    // then stays empty and does not fall back on the defaults, unlike in the first case, where the
    // value is no dictionary at all.
    auto sizeOnly = MakeMutableDictionary();
    KyDictionarySetValue(sizeOnly, KYSTR("TBDisplaySize"), MakeNumber<SInt32>(2));
    auto outOfRange = MakeMutableDictionary();
    // The mode is a number outside the range and the size is a string, so both fall back to 1,
    // while the list beside them is still used.
    KyDictionarySetValue(outOfRange, KYSTR("TBDisplayMode"), MakeNumber<SInt32>(9));
    KyDictionarySetValue(outOfRange, KYSTR("TBDisplaySize"), KYSTR("2"));
    KyDictionarySetValue(outOfRange, KYSTR("TBItems"), MakeMutableArray());
    KyArrayAppendValue(
        static_cast<KyMutableArrayRef>(const_cast<void*>(KyDictionaryGetValue(outOfRange, KYSTR("TBItems")))),
        kPxToolbarSpaceIdentifier);
    auto notArray = MakeMutableDictionary();
    KyDictionarySetValue(notArray, KYSTR("TBDisplayMode"), MakeNumber<SInt32>(3));
    KyDictionarySetValue(notArray, KYSTR("TBItems"), KYSTR("orvel.plexa.toolbar.space"));
    const KyTypeRef values[] = { cases[0].value.Get(), sizeOnly.Get(), outOfRange.Get(), notArray.Get() };

    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string identifier = std::string("bad.") + std::to_string(i);
        Store(identifier.c_str(), values[i]);
        const PxToolbarRef toolbar = MakeToolbar(identifier.c_str(), kPxToolbarAttrAutoSavesConfig);
        AnswerIdentifiers(toolbar, kPxToolbarEventDefaultIdentifiers, { "orvel.plexa.toolbar.space" });
        // The items are asked for first because that makes the toolbar read its configuration; the
        // mode and the size are looked at after it.
        const std::vector<std::string> got = IdentifiersOf(toolbar);
        PxToolbarDisplayMode mode = 0;
        PxToolbarDisplaySize size = 0;
        PxToolbarGetDisplayMode(toolbar, &mode);
        PxToolbarGetDisplaySize(toolbar, &size);
        EXPECT_EQ(got, cases[i].items) << cases[i].name;
        EXPECT_EQ(mode, cases[i].mode) << cases[i].name;
        EXPECT_EQ(size, cases[i].size) << cases[i].name;
    }
    EXPECT_EQ(_PxToolbarSetConfigurationWithDictionary(MakeToolbar(), nullptr), paramErr);
}

TEST_F(ToolbarConfigurationTest, ASaveThatRunsOutOfMemoryKeepsTheWholeStoredArrangement)
{
    const PxToolbarRef toolbar = MakeToolbar("short", kPxToolbarAttrAutoSavesConfig);
    PxToolbarAppendItem(toolbar, MakeItem("one"));
    PxToolbarAppendItem(toolbar, MakeItemWithData("two"));
    constexpr size_t kMostAllocations = 400;
    PxToolbarDisplaySize size = kPxToolbarDisplaySizeNormal;
    SweepFailingAllocations(
        "saving a toolbar", kMostAllocations,
        [&](FailingRun& ioRun) {
            // The size alternates between the runs, so that each one has a real change to save.
            size = size == kPxToolbarDisplaySizeNormal ? kPxToolbarDisplaySizeSmall : kPxToolbarDisplaySizeNormal;
            ioRun.During([&] { PxToolbarSetDisplaySize(toolbar, size); });
            // What is stored is the arrangement before the save or after it, never a part of one.
            const auto stored = Stored("short");
            const KyDictionaryRef config = KyCast<KyDictionaryRef>(stored);
            ASSERT_NE(config, nullptr) << ioRun.Allowed() << " allocations";
            // The three keys are the mode, the size and the items. The old and the new arrangement
            // both have all of them, so a smaller count would mean a partial save.
            EXPECT_EQ(KyDictionaryGetCount(config), 3) << ioRun.Allowed() << " allocations";
            const KyArrayRef items = DictionaryValue<KyArrayRef>(config, KYSTR("TBItems"));
            ASSERT_EQ(KyArrayGetCount(items), 2) << ioRun.Allowed() << " allocations";
            // The second item has data and is therefore stored as a dictionary. A bare identifier
            // here would mean that its data were lost without the save being given up.
            EXPECT_NE(KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(items, 1)), nullptr) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ToolbarConfigurationTest, AToolbarThatDoesNotAutoSaveNeverTouchesThePreferences)
{
    // A string, which no toolbar would write, so that a save of any kind would show.
    Store("quiet", KYSTR("untouched"));
    const PxToolbarRef toolbar = MakeToolbar("quiet");
    AnswerIdentifiers(toolbar, kPxToolbarEventDefaultIdentifiers, { "orvel.plexa.toolbar.space" });
    EXPECT_EQ(IdentifiersOf(toolbar).size(), 1u);
    // With the attribute this change would be stored; without it the planted string has to stay.
    PxToolbarSetDisplaySize(toolbar, kPxToolbarDisplaySizeSmall);
    EXPECT_TRUE(KyEqual(Stored("quiet"), KYSTR("untouched")));
}

TEST_F(ToolbarConfigurationTest, AStoredListOfAbsurdlyManyItemsIsRefusedAndTheDefaultsAreUsed)
{
    constexpr KyIndex kLargestCount = 1000;
    // The limit itself is still accepted and one more is not: 1000 separators load as 1000 items,
    // while 1001 give the single default item.
    for (const KyIndex count : { kLargestCount, kLargestCount + 1, KyIndex { 100'000 } }) {
        const std::string identifier = "many." + std::to_string(count);
        Store(identifier.c_str(), StoredSeparators(count));
        const PxToolbarRef toolbar = MakeToolbar(identifier.c_str(), kPxToolbarAttrAutoSavesConfig);
        AnswerIdentifiers(toolbar, kPxToolbarEventDefaultIdentifiers, { "orvel.plexa.toolbar.space" });
        // Created before the items are asked for, since the load, and with it the report, happens
        // inside that call.
        const ReportLog log;
        const size_t expected = count <= kLargestCount ? size_t(count) : 1;
        EXPECT_EQ(IdentifiersOf(toolbar).size(), expected) << count << " stored";
        EXPECT_EQ(log.HasLabel("TooManyStoredItems"), count > kLargestCount) << count << " stored";
    }
}

TEST_F(ToolbarConfigurationTest, AListOfItemsIsMadeInTimeAndMemoryLinearInItsLength)
{
    constexpr KyIndex kItems = 1'000;
    // The larger list exceeds what a stored one may hold. It is set directly on a toolbar that
    // does not auto-save, so that limit does not come into it.
    const auto small = StoredSeparators(kItems), large = StoredSeparators(kItems * KyIndex(kTenTimes));
    const PxToolbarRef toolbar = MakeToolbar();
    const auto items = DictionaryValue<KyArrayRef>(small, KYSTR("TBItems"));
    const auto largeItems = DictionaryValue<KyArrayRef>(large, KYSTR("TBItems"));
    const auto none = MakeMutableArray();
    // The arrays are borrowed from the two dictionaries and the empty one is captured by
    // reference, so all three have to live until the measurement is over.
    const auto make = [toolbar, &none](KyArrayRef inItems) {
        return [toolbar, inItems, &none] {
            ASSERT_EQ(PxToolbarSetItemsWithIdentifiers(toolbar, inItems), noErr);
            ASSERT_EQ(IdentifiersOf(toolbar).size(), size_t(KyArrayGetCount(inItems)));
            // Emptied at the end of each round, so that the next one starts from the same state
            // and measures making the items, not replacing the previous ones.
            ASSERT_EQ(PxToolbarSetItemsWithIdentifiers(toolbar, none), noErr);
        };
    };
    ExpectLinearGrowth(GrowthOf(make(items), make(largeItems)), "a list of items");
}

}
