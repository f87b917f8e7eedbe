// The input services' pasteboard records: their exact sizes, their growth, and readers that hold the counts found
// in published data to what the data has room for.

#include "InputServices/InputServicesPasteboard.h"
#include "FakeInputMethods.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Checks the input services' pasteboard records from both sides: what the library publishes is
// read back as raw bytes through Published, and what a peer might publish is laid out by hand and
// put there by Publish for the library's readers. The records share a form, a short header
// followed by elements of fixed size, so an expected length is written as header plus element size
// times count. Calls that add, append or mark records are followed by a Set call, which publishes
// the result. Several tests run in a process of their own, because the library keeps state for the
// process.
Ref<KyDataRef> Published(KyStringRef inPasteboard, KyStringRef inFlavor)
{
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, inPasteboard);
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputServicesPasteboardItem, inFlavor);
    return Adopted(copied.data);
}

void Publish(KyStringRef inPasteboard, KyStringRef inFlavor, const std::vector<UInt8>& inBytes)
{
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, inPasteboard);
    // A failed ASSERT_EQ returns from this helper alone; the calling test goes on with what the
    // pasteboard then holds.
    ASSERT_EQ(PublishPasteboardData(pasteboard, kInputServicesPasteboardItem, inFlavor,
                  MakeData(inBytes.data(), inBytes.size()), nullptr),
        noErr);
}

// The names are spelled out here, so a library that published under another name would fail these
// tests: other processes find the records by exactly these strings.
#define kInstalledPasteboard KYSTR("OrvelInputServicesIMPasteboard")
#define kEnabledIMPasteboard KYSTR("OrvelInputServicesEnabledIMPasteboard")
#define kTextServiceFlavor KYSTR("OrvelInputServicesTextServiceFlavor")
#define kMenuPasteboard KYSTR("OrvelKeyboardMenuPasteboard")
#define kMenuStateFlavor KYSTR("OrvelKeyboardMenuStateFlavor")
#define kClassDefaultFlavor KYSTR("OrvelKeyboardClassDefaultFlavor")
#define kSelectedPasteboard KYSTR("OrvelTextServiceComponentPasteboard")
#define kSelectedFlavor KYSTR("OrvelTextServiceComponentFlavor")

// A length byte of 5 and five characters, with no terminating zero: whoever reads it has to go by
// the length.
const UInt8 kName[] = { 5, 'K', 'a', 'n', 'j', 'i' };

/// Two input methods that a peer published as the installed text services, numbered 1 and 2; this process learns
/// their numbers as it converts.
class InstalledByAPeerTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are initialised, so both components are registered by the
    // time their numbers are published.
    void SetUp() override
    {
        const std::vector<TextServiceCollectionElem> installed {
            { 1, kKeyboardInputMethodClass, smJapanese, MakePasteboardName(PName("Kanji")) },
            { 2, kKeyboardInputMethodClass, smJapanese, MakePasteboardName(PName("Kana")) },
        };
        Publish(kInstalledPasteboard, kTextServiceFlavor, FlattenTextServiceCollection(2, 4, installed));
    }

    // Neither component has a bundle: the conversions have the name, class and script to match a
    // component with its published element.
    const Component fKanji = RegisterFakeInputMethod("Kanji", kKeyboardInputMethodClass, smJapanese);
    const Component fKana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese);
};

/// Two input methods of one name, and an installed text service that no component of this process is.
class SameNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Number 1 fits both components of the fixture, while number 2 fits none, since nothing
        // named "Gone" is registered.
        const std::vector<TextServiceCollectionElem> installed {
            { 1, kKeyboardInputMethodClass, smJapanese, MakePasteboardName(PName("Kana")) },
            { 2, kKeyboardInputMethodClass, smJapanese, MakePasteboardName(PName("Gone")) },
        };
        Publish(kInstalledPasteboard, kTextServiceFlavor, FlattenTextServiceCollection(2, 4, installed));
    }

    const Component fFirst = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese);
    const Component fSecond = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese);
};

// Each test runs with the process simulated as the frontmost one, and the state is put back
// afterwards so that it does not reach the tests of other fixtures.
class KeyboardMenuPasteboardTest : public ::testing::Test {
protected:
    void SetUp() override { SetTSMSimulatedFrontMostState(true); }
    void TearDown() override { SetTSMSimulatedFrontMostState(false); }
};

}

// Follows one collection through three published states: five elements, a reset that leaves no
// bytes at all, and an empty collection that still has its header. A reader has to tell the last
// two apart.
TEST(InputServicesPasteboardTest, CollectionsArePublishedAtTheirExactSizeAndGrowByFour)
{
    for (int i = 0; i < 5; ++i)
        AddPasteboardTextServiceComponentInfo(kPBEnabledInputMethods, nullptr, 0, 'inpm', 0, kName);
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    const auto data = Published(kEnabledIMPasteboard, kTextServiceFlavor);
    // A header of 6 bytes and 266 for each element: 6 + 266 * 5 = 1336. Room that was reserved but
    // not filled is not published.
    ASSERT_EQ(KyDataGetLength(data), 6 + 266 * 5);
    EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(data), 0), 5);
    EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(data), 2), 5);
    // The capacity goes up in steps of four, so the fifth element takes it from 4 to 8. It is
    // published as 8 although the data holds five elements.
    EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(data), 4), 8);

    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));
    Str255 name;
    TextServiceClass tsClass = 0;
    int count = 0;
    // Fields that are not wanted are passed as null. The call that ends the loop leaves the
    // outputs alone, so the checks below see the values of the fifth element.
    while (GetNextPasteboardTextServiceCollection(iterator, nullptr, &tsClass, nullptr, name))
        ++count;
    DisposePasteboardTextServiceCollectionIterator(iterator);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(tsClass, 'inpm');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Kanji");

    // A reset publishes zero bytes, which means that the collection is not known: no iterator can
    // be made over it.
    ResetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    EXPECT_EQ(KyDataGetLength(Published(kEnabledIMPasteboard, kTextServiceFlavor)), 0);
    EXPECT_FALSE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));

    // Setting with nothing added publishes the 6-byte header with no elements. That is a known,
    // empty collection: the iterator is made, and its first step answers false.
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    EXPECT_EQ(KyDataGetLength(Published(kEnabledIMPasteboard, kTextServiceFlavor)), 6);
    ASSERT_TRUE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));
    EXPECT_FALSE(GetNextPasteboardTextServiceCollection(iterator, nullptr, nullptr, nullptr, nullptr));
    DisposePasteboardTextServiceCollectionIterator(iterator);
}

TEST(InputServicesPasteboardTest, WithoutThePasteboardServiceTheInstalledCollectionIsKeptInTheProcess)
{
    // RanInFreshProcess answers true in the process that handed the test to a new one, which has
    // nothing more to do; the new process gets false and runs the body.
    if (RanInFreshProcess())
        return;
    // A session folder that cannot be made leaves the process without the pasteboard service.
    const std::string noSession = TestFolder() + "/no-session";
    // An ordinary file in the place of the session folder: no folder can be made at or below its
    // path. The variable has to be set before the process first asks for a pasteboard.
    std::ofstream(noSession) << "not a folder";
    setenv("XDG_RUNTIME_DIR", noSession.c_str(), true);
    ASSERT_EQ(GetIMPasteboardRef(kPBInstalledTextServiceComponent), nullptr);
    // Failing to get the pasteboard does not yet mark the service as unavailable; the attempt to
    // publish further down does.
    EXPECT_FALSE(IsPasteboardUnavailable());

    AddPasteboardTextServiceComponentInfo(kPBInstalledTextServiceComponent, nullptr, 1, 'inpm', smJapanese, kName);
    SetPasteboardTextServiceCollection(kPBInstalledTextServiceComponent);
    EXPECT_TRUE(IsPasteboardUnavailable());
    // The second pass shows that reading does not use the kept collection up: a new iterator
    // starts again at its first element.
    for (int pass = 0; pass < 2; ++pass) {
        PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
        ASSERT_TRUE(CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator));
        UInt32 id = 0;
        TextServiceClass tsClass = 0;
        ScriptCode script = 0;
        Str255 name {};
        ASSERT_TRUE(GetNextPasteboardTextServiceCollection(iterator, &id, &tsClass, &script, name)) << pass;
        EXPECT_EQ(id, 1u);
        EXPECT_EQ(tsClass, 'inpm');
        EXPECT_EQ(script, smJapanese);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Kanji");
        EXPECT_FALSE(GetNextPasteboardTextServiceCollection(iterator, nullptr, nullptr, nullptr, nullptr));
        DisposePasteboardTextServiceCollectionIterator(iterator);
    }

    // Only the installed collection stays: the enabled ones are not published, and so are not found.
    AddPasteboardTextServiceComponentInfo(kPBEnabledInputMethods, nullptr, 0, 'inpm', 0, kName);
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    EXPECT_FALSE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));
}

// The header claims three elements, but after it there is room for two and 100 of the 266 bytes of
// a third. The count has to come down to 2, and the capacity has to follow from that count.
TEST(InputServicesPasteboardTest, APeersCapacityIsRecomputedAndPartialElementsAreIgnored)
{
    // Two whole elements and half a third, with a capacity of 1 that a later add would trust.
    std::vector<UInt8> bytes(6 + 266 * 2 + 100, 0);
    WritePackedField<UInt16>(bytes.data(), 0, 3);
    WritePackedField<UInt16>(bytes.data(), 2, 3);
    WritePackedField<UInt16>(bytes.data(), 4, 1);
    Publish(kEnabledIMPasteboard, kTextServiceFlavor, bytes);
    ASSERT_TRUE(GetPasteboardTextServiceCollection(kPBEnabledInputMethods));
    // Two elements read and three added make five, and the capacity for five is 8. Growing from
    // the peer's capacity of 1 would leave it out of step with the elements held.
    for (int i = 0; i < 3; ++i)
        AddPasteboardTextServiceComponentInfo(kPBEnabledInputMethods, nullptr, 0, 'scrv', 0, kName);
    SetPasteboardTextServiceCollection(kPBEnabledInputMethods);
    const auto data = Published(kEnabledIMPasteboard, kTextServiceFlavor);
    ASSERT_EQ(KyDataGetLength(data), 6 + 266 * 5);
    EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(data), 4), 8);

    // Four bytes are fewer than the 6 of the header, so there is no count to rely on and the read
    // as a whole fails.
    Publish(kEnabledIMPasteboard, kTextServiceFlavor, { 1, 0, 1, 0 });
    EXPECT_FALSE(GetPasteboardTextServiceCollection(kPBEnabledInputMethods));
}

// An iterator walks every element of a peer's collection, past the largest signed 16-bit place.
TEST(InputServicesPasteboardTest, AnIteratorWalksEveryElementOfALargeCollection)
{
    // Above 32767, so a place kept in a signed 16-bit number would turn negative before the walk
    // ends.
    constexpr UInt16 kElements = 40000;
    // The elements are all zero: one with an empty name, class 0 and number 0 still counts as an
    // element.
    std::vector<UInt8> bytes(6 + 266 * size_t { kElements }, 0);
    WritePackedField<UInt16>(bytes.data(), 0, kElements);
    WritePackedField<UInt16>(bytes.data(), 2, kElements);
    Publish(kEnabledIMPasteboard, kTextServiceFlavor, bytes);
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardTextServiceCollectionIterator(kPBEnabledInputMethods, &iterator));
    size_t count = 0;
    while (GetNextPasteboardTextServiceCollection(iterator, nullptr, nullptr, nullptr, nullptr))
        ++count;
    DisposePasteboardTextServiceCollectionIterator(iterator);
    EXPECT_EQ(count, kElements);
}

// Both components of one name take the number of the first element of that name, which converts back to the first
// component found; an element that no component matches converts to none.
TEST_F(SameNameTest, ComponentsOfOneNameShareTheFirstNumberAndItNamesTheFirstComponent)
{
    // The second component is converted first on purpose. Number 1 is then recorded for it, and
    // the later conversion of the first component must not replace that record.
    EXPECT_EQ(ConvertToTSMID(fSecond), 1);
    EXPECT_EQ(ConvertToTSMID(fFirst), 1);
    EXPECT_EQ(ConvertToComponentID(1), fSecond) << "the number is recorded for the component that took it first";
    EXPECT_EQ(ConvertToComponentID(2), nullptr);
    EXPECT_EQ(ConvertToTSMID(fFirst), 1);
}

// Memory too short to record what a conversion found is reported, and the conversion still gives it; the number is
// recorded once memory allows.
TEST_F(InstalledByAPeerTest, AConversionGivesWhatItFoundWhenMemoryIsTooShortToRecordIt)
{
    // A fresh process starts with an empty table of conversions; pairs recorded by an earlier test
    // would hide the shortage.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // Names are compared by the Unicode library, which cannot load itself while memory is short.
    ASSERT_TRUE(EqualString(kName, kName, true, true));
    constexpr std::size_t kMostAllowed = 500;
    // Each case names the report that its conversion makes when it cannot record the pair. The
    // cases go in opposite directions and use different components, so the second cannot be
    // answered from what the first recorded.
    const struct {
        const char* what;
        std::function<bool()> convertsRight;
        const char* shortage;
    } cases[] = {
        { "a component to its number", [&] { return ConvertToTSMID(fKana) == 2; }, "AppendIDRec_Err_4" },
        // The table holds the first pair now: the second has to grow it.
        { "a number to its component", [&] { return ConvertToComponentID(1) == fKanji; }, "AppendIDRec_Err_3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set once a run has failed at the recording itself. Without the check after the sweep,
        // the test would pass even if no shortage had ever fallen there.
        bool shortageMet = false;
        SweepFailingAllocations(c.what, kMostAllowed, [&](FailingRun& ioRun) {
            ioRun.Watch(c.shortage);
            bool right = false;
            EXPECT_NO_THROW(right = ioRun.During(c.convertsRight)) << ioRun.Allowed() << " allowed";
            // The watched report means that the search was over and only the recording failed, so
            // the answer has to be right. A shortage earlier in the search may cost the answer,
            // and nothing is expected of it then.
            if (ioRun.WatchedWasReported()) {
                shortageMet = true;
                EXPECT_TRUE(right) << ioRun.Allowed() << " allowed";
            }
            // A run that was refused nothing is an ordinary conversion and has to be right.
            if (!ioRun.Refused()) {
                EXPECT_TRUE(right);
            }
        });
        EXPECT_TRUE(shortageMet);
    }
    // Both pairs were recorded at last: neither conversion reads the installed collection again.
    Publish(kInstalledPasteboard, kTextServiceFlavor, {});
    // Each pair is asked for in the direction opposite to the one that recorded it, which shows
    // that one record serves both conversions.
    EXPECT_EQ(ConvertToTSMID(fKanji), 1);
    EXPECT_EQ(ConvertToComponentID(2), fKana);
}

TEST_F(KeyboardMenuPasteboardTest, TheFirstCommitMakesOneRecordAndTheClassDefault)
{
    // The menu records are kept for the process.
    if (RanInFreshProcess())
        return;
    // The default input method is given first and the key script after it; the call for the key
    // script is the one that commits the pair as a record.
    SetPasteboardDefaultInputMethodOfClass(1, 'inpm', 7);
    // The low half is the script and the high half further data: 1 | (16384 << 16) is 0x40000001.
    // The record and the key script keep the whole value.
    ASSERT_TRUE(SetPasteboardKeyScript(1 | (16384 << 16)));
    const auto state = Published(kMenuPasteboard, kMenuStateFlavor);
    // A header of 10 bytes and 14 for the one record, in which the class is at offset 2, the
    // script at 6 and the component's number at 10.
    ASSERT_EQ(KyDataGetLength(state), 10 + 14);
    const UInt8* bytes = KyDataGetBytePtr(state);
    EXPECT_EQ(ReadPackedField<UInt16>(bytes, 0), 1);
    EXPECT_EQ(ReadPackedField<SInt32>(bytes, 2), -1);
    EXPECT_EQ(ReadPackedField<SInt32>(bytes, 6), -1);
    EXPECT_EQ(ReadPackedField<UInt32>(bytes, 10 + 2), UInt32('inpm'));
    EXPECT_EQ(ReadPackedField<UInt32>(bytes, 10 + 6), UInt32(1 | (16384 << 16)));
    EXPECT_EQ(ReadPackedField<UInt32>(bytes, 10 + 10), 7u);
    const auto defaults = Published(kMenuPasteboard, kClassDefaultFlavor);
    // A count of 2 bytes, then 6 for each class: the class itself and a 16-bit index.
    ASSERT_EQ(KyDataGetLength(defaults), 2 + 6);
    EXPECT_EQ(ReadPackedField<UInt32>(KyDataGetBytePtr(defaults), 2), UInt32('inpm'));

    SInt32 script = 0;
    ASSERT_TRUE(GetPasteboardKeyScript(&script));
    EXPECT_EQ(script, 1 | (16384 << 16));
    TSMComponentID component = 0;
    // Script 1 finds the record stored under 0x40000001, so the lookup goes by the low half.
    EXPECT_TRUE(GetPasteboardDefaultInputMethodOfClass(1, 'inpm', &component));
    EXPECT_EQ(component, 7);
    EXPECT_FALSE(GetPasteboardDefaultInputMethodOfClass(0, 'inpm', &component));
}

TEST_F(KeyboardMenuPasteboardTest, ACommitAfterAResetStartsAgainAndOnlyAStateThatCannotBeReadIsReported)
{
    // The menu records are kept for the process.
    if (RanInFreshProcess())
        return;
    // Empty state is what a reset leaves and calls for no report. Three bytes are neither empty
    // nor enough for the 10-byte header, so that state is reported before it is replaced.
    const struct {
        const char* what;
        std::vector<UInt8> stateBefore; ///< Empty: what a reset leaves.
        bool reported;
    } cases[] = {
        { "after a reset", {}, false },
        { "over a state too short to read", { 0, 1, 0 }, true },
    };
    for (const auto& c : cases) {
        // Commits a record first, so that the reset has something to clear and a record left over
        // would show in the length below.
        SetPasteboardDefaultInputMethodOfClass(1, 'inpm', 7);
        SetPasteboardKeyScript(1);
        ResetKeyboardMenuState();
        if (!c.stateBefore.empty())
            Publish(kMenuPasteboard, kMenuStateFlavor, c.stateBefore);
        // Opened only now, so that reports made by the preparation are not counted.
        const ReportLog log;
        SetPasteboardDefaultInputMethodOfClass(0, 'inpm', 0);
        ASSERT_TRUE(SetPasteboardKeyScript(0)) << c.what;
        EXPECT_EQ(log.HasLabel("SetPasteboardKeyScript_Err"), c.reported) << c.what;
        // Either way the commit publishes the one record that it was given.
        const auto state = Published(kMenuPasteboard, kMenuStateFlavor);
        ASSERT_EQ(KyDataGetLength(state), 10 + 14) << c.what;
        EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(state), 0), 1) << c.what;
    }
}

TEST_F(KeyboardMenuPasteboardTest, RecordsAreReplacedAndMarkedOnesOtherThanTheDefaultDropped)
{
    // The menu records are kept for the process.
    if (RanInFreshProcess())
        return;
    // Three commits leave two records, since the third is for the same script and class as the
    // second: 10 + 14 * 2 = 38 bytes.
    SetPasteboardDefaultInputMethodOfClass(1, 'inpm', 7);
    SetPasteboardKeyScript(1);
    SetPasteboardDefaultInputMethodOfClass(0, 'inpm', 0);
    SetPasteboardKeyScript(0);
    SetPasteboardDefaultInputMethodOfClass(0, 'inpm', 0);
    SetPasteboardKeyScript(0);
    EXPECT_EQ(KyDataGetLength(Published(kMenuPasteboard, kMenuStateFlavor)), 10 + 14 * 2);
    EXPECT_EQ(GetPasteboardPreferredKeyScript(), 0);

    // The default (script 0) and the other record are both marked; only the other goes.
    ASSERT_EQ(MarkDeletePasteboardInputMethodComponent(1, 'inpm', 7), noErr);
    ASSERT_EQ(MarkDeletePasteboardInputMethodComponent(0, 'inpm', 0), noErr);
    // Between these two calls a commit updates the records but leaves the preferred key script as
    // it was.
    BeginPasteboardDontWritePreferredScript();
    SetPasteboardDefaultInputMethodOfClass(0, 'inpm', 0);
    // 3 << 16 has 0 in its low half, so this commit replaces the record of script 0 instead of
    // adding one. The marked record of script 1 goes in the same commit.
    SetPasteboardKeyScript(0 | (3 << 16));
    EndPasteboardDontWritePreferredScript();
    const auto state = Published(kMenuPasteboard, kMenuStateFlavor);
    ASSERT_EQ(KyDataGetLength(state), 10 + 14);
    EXPECT_EQ(ReadPackedField<UInt32>(KyDataGetBytePtr(state), 10 + 6), UInt32(3 << 16));
    // Still 0, not the 0x30000 just committed, because the commit was made while the preferred
    // script was held back.
    EXPECT_EQ(GetPasteboardPreferredKeyScript(), 0);
}

TEST_F(KeyboardMenuPasteboardTest, APeersCountsAndDefaultIndexAreHeldToItsData)
{
    std::vector<UInt8> state(10 + 14, 0);
    // Claims 500 records where the data has room for one.
    WritePackedField<UInt16>(state.data(), 0, 500);
    WritePackedField<UInt32>(state.data(), 10 + 2, 'inpm');
    WritePackedField<UInt32>(state.data(), 10 + 6, 2);
    WritePackedField<UInt32>(state.data(), 10 + 10, 9);
    std::vector<UInt8> defaults(2 + 6, 0);
    WritePackedField<UInt16>(defaults.data(), 0, 900);
    WritePackedField<UInt32>(defaults.data(), 2, 'inpm');
    // An index of 40000, far past the one record; as a signed 16-bit number it would even be
    // negative.
    WritePackedField<UInt16>(defaults.data(), 6, 40000);
    KyPasteboardRef pasteboard = KyPasteboardCreate(nullptr, kMenuPasteboard);
    // Both flavors are set in one generation, so that the state and the class defaults are seen
    // together.
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    KyPasteboardSetData(
        pasteboard, begun.generation, 'KbdM', kMenuStateFlavor, MakeData(state.data(), state.size()), 0);
    KyPasteboardSetData(
        pasteboard, begun.generation, 'KbdM', kClassDefaultFlavor, MakeData(defaults.data(), defaults.size()), 0);

    TSMComponentID component = 0;
    // The lookup has to find the record for script 2 despite the index, and must not follow the
    // index out of the data.
    ASSERT_TRUE(GetPasteboardDefaultInputMethodOfClass(2, 'inpm', &component));
    EXPECT_EQ(component, 9);
    PasteboardInputMethodIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardInputMethodIterator(&iterator));
    int count = 0;
    while (GetNextPasteboardInputMethod(iterator, nullptr, nullptr, nullptr))
        ++count;
    DisposePasteboardInputMethodIterator(iterator);
    EXPECT_EQ(count, 1);
}

// Follows the selected records through an unused slot, a repeated record and the removal of all of
// them, checking after each that the length published covers the live ones alone.
TEST(InputServicesPasteboardTest, SelectedRecordsKeepOneSlotAndPublishOnlyLiveOnes)
{
    // A slot of nothing but zeros is not live: the publication has its 4-byte header and no
    // record.
    AppendPasteboardSelectedInputMethodOfClass(0, 0, 0);
    ASSERT_TRUE(SetPasteboardSelectedInputMethods());
    EXPECT_EQ(KyDataGetLength(Published(kSelectedPasteboard, kSelectedFlavor)), 4);
    PasteboardSelectedInputMethodIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardSelectedInputMethodIterator(&iterator));
    EXPECT_FALSE(GetNextPasteboardSelectedInputMethod(iterator, nullptr, nullptr, nullptr));
    DisposePasteboardSelectedInputMethodIterator(iterator);

    AppendPasteboardSelectedInputMethodOfClass(1, 'inpm', 3);
    // The same record again takes no second slot, so with the one below there are two: 4 + 16 * 2
    // = 36 bytes.
    AppendPasteboardSelectedInputMethodOfClass(1, 'inpm', 3);
    AppendPasteboardSelectedInputMethodOfClass(0, 'cplt', 4);
    ASSERT_TRUE(SetPasteboardSelectedInputMethods());
    EXPECT_EQ(KyDataGetLength(Published(kSelectedPasteboard, kSelectedFlavor)), 4 + 16 * 2);

    ASSERT_TRUE(CreatePasteboardSelectedInputMethodIterator(&iterator));
    // Marking applies to the record that the iterator has just given, so it comes after each step.
    // The marked records are gone at the next publication.
    while (GetNextPasteboardSelectedInputMethod(iterator, nullptr, nullptr, nullptr))
        MarkDeletePasteboardSelectedInputMethod(iterator);
    DisposePasteboardSelectedInputMethodIterator(iterator);
    ASSERT_TRUE(SetPasteboardSelectedInputMethods());
    EXPECT_EQ(KyDataGetLength(Published(kSelectedPasteboard, kSelectedFlavor)), 4);
}

// An iterator walks every selected input method that a peer published, past the largest signed 16-bit place.
TEST(InputServicesPasteboardTest, ASelectedIterationWalksEverySlotOfALargeList)
{
    constexpr UInt16 kSlots = 40000;
    std::vector<UInt8> bytes(4 + 16 * size_t { kSlots }, 0);
    // Here the header says that the zero slots are in use, so the iterator counts them: the
    // published count decides, not a slot's contents.
    WritePackedField<UInt16>(bytes.data(), 0, kSlots);
    WritePackedField<UInt16>(bytes.data(), 2, kSlots);
    Publish(kSelectedPasteboard, kSelectedFlavor, bytes);
    PasteboardSelectedInputMethodIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardSelectedInputMethodIterator(&iterator));
    size_t count = 0;
    while (GetNextPasteboardSelectedInputMethod(iterator, nullptr, nullptr, nullptr))
        ++count;
    DisposePasteboardSelectedInputMethodIterator(iterator);
    EXPECT_EQ(count, kSlots);
}

TEST(InputServicesPasteboardTest, APeersSelectedCountIsHeldToItsSlots)
{
    std::vector<UInt8> bytes(4 + 16, 0);
    // Claims 60000 slots, while the 20 bytes hold the header and one slot.
    WritePackedField<UInt16>(bytes.data(), 0, 60000);
    WritePackedField<UInt32>(bytes.data(), 4 + 4, 'inpm');
    WritePackedField<UInt32>(bytes.data(), 4 + 12, 5);
    Publish(kSelectedPasteboard, kSelectedFlavor, bytes);
    PasteboardSelectedInputMethodIteratorRef iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardSelectedInputMethodIterator(&iterator));
    int count = 0;
    TSMComponentID id = 0;
    while (GetNextPasteboardSelectedInputMethod(iterator, nullptr, nullptr, &id))
        ++count;
    DisposePasteboardSelectedInputMethodIterator(iterator);
    EXPECT_EQ(count, 1);
    // The next publication is sized by the clamped count, not the peer's.
    AppendPasteboardSelectedInputMethodOfClass(2, 'inpm', 6);
    ASSERT_TRUE(SetPasteboardSelectedInputMethods());
    EXPECT_EQ(KyDataGetLength(Published(kSelectedPasteboard, kSelectedFlavor)), 4 + 16 * 2);
}

TEST(InputServicesPasteboardTest, InputModeCollectionsGrowByFourAndReadBackEmptyNames)
{
    // A null mode stands for a mode without a name, which is stored as an empty string and read
    // back with a length of 0.
    for (int i = 0; i < 5; ++i)
        AddPasteboardEnabledInputModeInfo(nullptr, 1, kName);
    SetPasteboardEnabledInputModeCollection();
    PasteboardInputModeIterator* iterator = nullptr;
    ASSERT_TRUE(CreatePasteboardEnabledInputModeIterator(&iterator));
    Str255 mode;
    Str255 name;
    ScriptCode script = 0;
    int count = 0;
    while (GetNextPasteboardEnabledInputMode(iterator, mode, &script, name))
        ++count;
    DisposePasteboardEnabledInputModeIterator(iterator);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(mode[0], 0);
    EXPECT_EQ(script, 1);
    EXPECT_EQ(name[0], 5);
    const auto data = Published(KYSTR("OrvelEnabledInputModesPasteboard"), KYSTR("OrvelEnabledInputModesFlavor"));
    // Each element takes 514 bytes, so five make 6 + 2570 = 2576. The capacity behaves as for text
    // services: 8 for five elements.
    ASSERT_EQ(KyDataGetLength(data), 6 + 514 * 5);
    EXPECT_EQ(ReadPackedField<UInt16>(KyDataGetBytePtr(data), 4), 8);

    AddPasteboardDefaultInputModeInfo(1, kName, 1, kName);
    SetPasteboardDefaultInputModeCollection();
    // A default mode takes 516 bytes, two more than an enabled one: it is added with one number
    // more.
    EXPECT_EQ(
        KyDataGetLength(Published(KYSTR("OrvelDefaultInputModesPasteboard"), KYSTR("OrvelDefaultInputModesFlavor"))),
        6 + 516);
}
