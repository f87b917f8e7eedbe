// The toolbox's shared utilities when memory runs short: each call answers a failure or a sound result, and works
// once memory is back.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/Sanitizers.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than any of these calls asks for.
constexpr std::size_t kMostAllowed = 200;

// The count is shared by the listener tests in this process. HeardFromAnotherProcess zeroes it, so
// a reading holds only until the next call of that helper.
int sHeard = 0;

// The message is ignored on purpose: a listener called for a message it did not register for still
// raises the count, which is how a check on another name finds a mix-up.
void CountHearing(ToolboxMessage, void*, void*)
{
    ++sHeard;
}

void RunPendingWork()
{
    // With a timeout of zero nothing is waited for. Each pass returns after handling one source,
    // so the loop repeats until a pass finds none ready.
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
}

/// How often the listeners heard a post of that name from another process.
int HeardFromAnotherProcess(KyStringRef inName)
{
    // Only calls made from here on are counted, but a post still pending from earlier is delivered
    // by the same drain and counted too. Tests that broadcast therefore run the pending work
    // before they call this.
    sHeard = 0;
    // The post goes straight to the distributed center and not through BroadcastToolboxMessage, so
    // the library sees a post that it did not make itself.
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(), inName, nullptr, nullptr, true);
    RunPendingWork();
    return sHeard;
}

/// Registers a listener while memory runs short, over every allocation that the registration makes; a registration
/// that succeeds hears its own message once and no other, one that fails hears nothing. A fresh process starts with
/// no name string, no listener list and, unless made first, no notification center.
void ExpectAListenerHearsItsOwnMessageOnceOrNothing(FailingAllocations::Failures inFailures)
{
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef own = KYSTR("OrvelScreenShotFormatChanged");
    const KyStringRef other = KYSTR("OrvelFontPreferencesChangedNotification");
    // Each round lets one more allocation through before the refusal. If a registration made five
    // in every round, rounds 0 to 4 would each refuse one, and round 5 would refuse none and end
    // the sweep.
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        OSStatus status = noErr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, inFailures);
            status = RegisterToolboxListener(CountHearing, kToolboxMessageScreenShotFormatChanged, nullptr);
            // This is read while the failing scope still stands. The checks come after the scope,
            // because the test framework and the posts need memory of their own.
            refused = failing.Refused();
        }
        // The status decides, not whether an allocation was refused: a registration may succeed in
        // spite of a refusal, and then it must work in full.
        if (status == noErr) {
            EXPECT_EQ(HeardFromAnotherProcess(own), 1) << "after " << allowed;
            EXPECT_EQ(HeardFromAnotherProcess(other), 0) << "after " << allowed;
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << allowed;
            EXPECT_EQ(HeardFromAnotherProcess(own), 0) << "after " << allowed;
        }
        // This runs after a failed registration too, so unregistering a listener that was never
        // added must also answer noErr.
        EXPECT_EQ(UnregisterToolboxListener(CountHearing, kToolboxMessageScreenShotFormatChanged), noErr);
        EXPECT_EQ(HeardFromAnotherProcess(own) + HeardFromAnotherProcess(other), 0) << "after " << allowed;
        // Registering again with memory back shows that the round left nothing behind that blocks
        // the listener or makes it hear a post twice.
        ASSERT_EQ(RegisterToolboxListener(CountHearing, kToolboxMessageScreenShotFormatChanged, nullptr), noErr);
        EXPECT_EQ(HeardFromAnotherProcess(own), 1) << "registered again after " << allowed;
        EXPECT_EQ(UnregisterToolboxListener(CountHearing, kToolboxMessageScreenShotFormatChanged), noErr);
        if (!refused)
            return;
    }
    // This is reached only when all 201 rounds, 0 to 200, met a refusal. Without it, a limit that
    // is too low would pass as a finished sweep.
    ADD_FAILURE() << "a registration needs more than " << kMostAllowed << " allocations";
}

}

TEST(ListenerMemoryTest, AListenerRegisteredAsEachAllocationFailsHearsItsOwnMessageOnceOrNothing)
{
    // The body is run in a process of its own, as an earlier test here could already have made
    // what a first registration makes.
    if (RanInFreshProcess())
        return;
    ExpectAListenerHearsItsOwnMessageOnceOrNothing(FailingAllocations::Failures::kOne);
}

TEST(ListenerMemoryTest, AListenerThatMemoryWasTooShortForIsRegisteredWholeOnceItIsBack)
{
    // The notification center is made at the first registration of a process.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    OSStatus status = memFullErr;
    // Nothing is unregistered between the attempts, so each one starts from what the failed ones
    // before it left. The loop stops at the first success, and that registration is the one
    // checked below.
    for (std::size_t allowed = 0; allowed <= kMostAllowed && status != noErr; ++allowed) {
        status = FailingAllocations::During(allowed,
            [] { return RegisterToolboxListener(CountHearing, kToolboxMessageScreenShotFormatChanged, nullptr); });
        EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << allowed;
    }
    ASSERT_EQ(status, noErr);
    EXPECT_EQ(HeardFromAnotherProcess(KYSTR("OrvelScreenShotFormatChanged")), 1);
    EXPECT_EQ(HeardFromAnotherProcess(KYSTR("OrvelFontPreferencesChangedNotification")), 0);
}

// The shortage covers the broadcast alone. The test then shows that no listener was called, at
// once or later, and that the listener is still registered.
TEST(ListenerMemoryTest, ABroadcastThatCannotCopyTheListenersReportsItAndCallsNone)
{
    const KyStringRef name = KYSTR("orvel.KeyboardUIModeDidChange");
    ASSERT_EQ(RegisterToolboxListener(CountHearing, kToolboxMessageKeyboardUIModeChanged, nullptr), noErr);
    sHeard = 0;
    OSStatus status = noErr;
    const char* label = nullptr;
    {
        const FailingAllocations failing;
        status = BroadcastToolboxMessage(kToolboxMessageKeyboardUIModeChanged, nullptr);
        // The label is taken inside the scope that recorded it. It ties the memFullErr to the
        // copying of the list, so that the same status from some other step does not pass.
        label = failing.LastLabel();
    }
    EXPECT_EQ(status, memFullErr);
    EXPECT_STREQ(label, "exception_BroadcastInternal_CouldntCopyList");
    // Pending work is run before the zero is checked, so a call that was only put off would be
    // counted as well.
    RunPendingWork();
    EXPECT_EQ(sHeard, 0);
    // The listener outlives the failed broadcast: a post of the same name is heard once.
    EXPECT_EQ(HeardFromAnotherProcess(name), 1);

    EXPECT_EQ(UnregisterToolboxListener(CountHearing, kToolboxMessageKeyboardUIModeChanged), noErr);
}

// The sweep refuses one allocation per round, each time further into the broadcast, and then posts
// the same name from outside. A count of 0 would mean that the cut-short broadcast made its
// listeners miss a post that was not its own.
TEST(ListenerMemoryTest, ABroadcastWhosePostMemoryCutsShortLeavesTheNextPostOfAnotherProcessHeard)
{
    const KyStringRef name = KYSTR("orvel.KeyboardUIModeDidChange");
    ASSERT_EQ(RegisterToolboxListener(CountHearing, kToolboxMessageKeyboardUIModeChanged, nullptr), noErr);
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            // The status is dropped, since either answer is allowed here and only the post that
            // follows is judged.
            BroadcastToolboxMessage(kToolboxMessageKeyboardUIModeChanged, nullptr);
            refused = failing.Refused();
        }
        // What the broadcast itself posted is delivered first. Left pending, it would be drained
        // inside the helper and could be counted as the other post.
        RunPendingWork();
        EXPECT_EQ(HeardFromAnotherProcess(name), 1) << "after " << allowed;
        // The loop is left with a break and not a return, so that the listener is still
        // unregistered below.
        if (!refused)
            break;
    }
    EXPECT_EQ(UnregisterToolboxListener(CountHearing, kToolboxMessageKeyboardUIModeChanged), noErr);
}

TEST(ListenerMemoryTest, ABroadcastThatMemoryCutsShortPostsItsEventDataOrAnswersMemFullErr)
{
    const KyStringRef name = KYSTR("OrvelScreenShotFormatChanged");
    struct Heard {
        int posts = 0;
        // This is empty until a post is heard. Comparing it with 7 fails for an empty value just
        // as it does for a wrong number.
        std::optional<SInt32> eventData;
    } heard;
    // The lambda captures nothing, so that it converts to a plain callback. It reaches the record
    // through the observer pointer, which is the address of heard.
    const auto note = [](KyNotificationCenterRef, void* ioHeard, KyStringRef, const void*, KyDictionaryRef inInfo) {
        auto& heard = *static_cast<Heard*>(ioHeard);
        ++heard.posts;
        heard.eventData = NumberValue<SInt32>(DictionaryValue<KyNumberRef>(inInfo, KYSTR("ToolboxMessageEventData")));
    };
    const auto center = KyNotificationCenterGetDistributedCenter();
    ASSERT_TRUE(KyNotificationCenterAddObserver(
        center, &heard, note, name, nullptr, kKyNotificationSuspensionBehaviorDeliverImmediately));
    // The event data is pointer-sized, so the number 7 travels as a pointer value that is not
    // followed here. The observer expects to find it as a number under the event data key.
    void* const kEventData = reinterpret_cast<void*>(intptr_t { 7 });
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        // The record is reset in place, because the center holds its address as the observer.
        heard = {};
        OSStatus status = noErr;
        bool refused = false;
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            status = BroadcastToolboxMessage(kToolboxMessageScreenShotFormatChanged, kEventData);
            refused = failing.Refused();
        }
        RunPendingWork();
        // A post that memory cuts short on its way is lost without a word; one that arrives carries the data.
        EXPECT_LE(heard.posts, 1) << "after " << allowed;
        if (heard.posts > 0) {
            EXPECT_EQ(heard.eventData, 7) << "after " << allowed;
        }
        // Three outcomes pass: success with one post, success with the post lost, and memFullErr
        // with no post. A failure whose post still arrives does not.
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr) << "after " << allowed;
            EXPECT_EQ(heard.posts, 0) << "after " << allowed;
        }
        if (!refused)
            break;
    }
    // The observer is removed by the same address and name that it was added with. It points at a
    // local, so it must be gone before the test returns.
    KyNotificationCenterRemoveObserver(center, &heard, name, nullptr);
}

// The sweep runs until a narrowing succeeds. Every failure before that must leave the clip as it
// was and the record empty, so that the next round starts from the same clip.
TEST(ClipMemoryTest, ANarrowingThatMemoryIsTooShortForAnswersMemFullErrAndLeavesNothingToRestore)
{
    const PortTest::World world;
    const Rect clip = MakeRect(3, 6, 21, 19);
    // The two rectangles overlap in part, so the result differs from both: the larger of 3 and 10
    // and of 6 and 10, the smaller of 21 and 30 and of 19 and 30, which gives 10, 10, 21, 19.
    const Rect narrow = MakeRect(10, 10, 30, 30);
    ClipRect(&clip);
    const auto clipIs = [](const Rect& inRect) {
        const OwnedRegion current;
        GetClip(current);
        return EqualRgn(current, OwnedRegion(inRect));
    };
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        // The record still holds the regions of a narrowing undone before, which are no longer its own.
        const OwnedRegion earlierSave, earlierResult;
        // The record starts with regions that are not null, so the nulls expected after a failure
        // can only have been written by the call.
        ClipSaveInfo save { earlierSave, earlierResult };
        const OSStatus status =
            FailingAllocations::During(allowed, [&] { return IntersectClipToRect(&narrow, &save); });
        if (status == noErr) {
            EXPECT_TRUE(clipIs(MakeRect(10, 10, 21, 19)));
            RestoreClip(&save);
            EXPECT_TRUE(clipIs(clip));
            return;
        }
        EXPECT_EQ(status, memFullErr) << "after " << allowed;
        EXPECT_EQ(save.saveClip, nullptr) << "after " << allowed;
        EXPECT_EQ(save.resultClip, nullptr) << "after " << allowed;
        EXPECT_TRUE(clipIs(clip)) << "after " << allowed;
        // Restoring from the emptied record must change nothing, so a caller may restore without
        // asking first whether the narrowing succeeded.
        RestoreClip(&save);
        EXPECT_TRUE(clipIs(clip)) << "after " << allowed;
    }
    ADD_FAILURE() << "a narrowing needs more than " << kMostAllowed << " allocations";
}

TEST(ImageMemoryTest, ALookThatMemoryIsTooShortForAnswersMemFullErrAndLeavesNoBytesBehind)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitiser's allocator counts no bytes";
    constexpr size_t kSide = 64;
    const auto context = Adopted(
        DwBitmapContextCreate(nullptr, kSide, kSide, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    const auto image = Adopted(DwBitmapContextCreateImage(context));
    DwImageRef look = nullptr;
    // One look is made and released with memory at hand, so that whatever the library keeps from a
    // first look is not counted as bytes left behind in the sweep.
    ASSERT_EQ(PxCreateTransformedDwImage(image, kTransformDisabled, &look), noErr);
    DwImageRelease(look);
    for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
        look = nullptr;
        std::ptrdiff_t before = 0, after = 0;
        OSStatus status = noErr;
        {
            const FailingAllocations failing(allowed);
            // Both readings stand right next to the call, inside the shortage, so that nothing but
            // the look lies between them.
            before = footprint_detail::BytesInUse();
            status = PxCreateTransformedDwImage(image, kTransformDisabled, &look);
            after = footprint_detail::BytesInUse();
        }
        // The byte counts are not compared on success, because the look then holds memory of its
        // own until it is released here.
        if (status == noErr) {
            EXPECT_NE(look, nullptr);
            DwImageRelease(look);
            return;
        }
        EXPECT_EQ(status, memFullErr) << "after " << allowed;
        EXPECT_EQ(after - before, 0) << "after " << allowed;
    }
    ADD_FAILURE() << "a look needs more than " << kMostAllowed << " allocations";
}

TEST(ScreenMemoryTest, ScreensAreChosenWithoutMemory)
{
    // The screen has its size once a window has been made.
    WindowRef window = nullptr;
    const Rect bounds = MakeRect(40, 40, 140, 140);
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &window), noErr);
    DisposeWindow(window);
    // The rectangle lies right below the menu bar and measures 20 by 10, which is the area of 200
    // expected later.
    const Rect below = MakeRect(10, GetMBarHeight(), 30, GetMBarHeight() + 10);
    // This point is off the screen, so the lookup has to fall back, and the main device is the
    // expected answer.
    const Point beyond = { -100, -100 };
    GDHandle greatest = nullptr, closest = nullptr, fromPoint = nullptr;
    UInt32 area = 0;
    int visited = 0;
    bool threw = false;
    {
        const FailingAllocations failing;
        // An exception is caught inside the shortage and only noted in a flag. The checks wait
        // until the scope has ended, as reporting a failure needs memory.
        try {
            PlexkitGetGreatestAreaDevice(&below, &greatest, &area);
            PlexkitGetClosestDevice(&below, &closest);
            fromPoint = PlexkitGetDeviceFromPoint(beyond);
            PlexkitIterateScreenDevices(
                [](SInt16, SInt16, GDHandle, PxRefCon inVisited) { ++*reinterpret_cast<int*>(inVisited); },
                reinterpret_cast<PxRefCon>(&visited));
        } catch (...) {
            threw = true;
        }
    }
    EXPECT_FALSE(threw);
    EXPECT_EQ(greatest, GetMainDevice());
    EXPECT_EQ(area, 200u);
    EXPECT_EQ(closest, GetMainDevice());
    EXPECT_EQ(fromPoint, GetMainDevice());
    EXPECT_EQ(visited, 1);
}

// Each switch is decided once for the process, from the setting as it is at that first use.
TEST(SwitchMemoryTest, ASwitchThatMemoryIsTooShortToDecideAppliesNoWorkaroundAndIsDecidedAtItsNextUse)
{
    SKIP_UNDER_ADDRESS_SANITIZER(
        "the standard alert's switch, left undecided by a shortage, answers false at its next use");
    // A switch already decided by an earlier test would not look at the setting made below, so the
    // body needs a fresh process.
    if (RanInFreshProcess())
        return;
    // Numbers too long to be held without the heap, and the fix behind the validation of standard alerts.
    setenv("PLEXA_WITHDRAWN_FIXES", "1000000001,2984689,1000000003,1000000004", 1);
    // It starts as the opposite of the expected answer, so a false can only come from the call.
    bool adjustsOnlyWhenFocused = true;
    {
        const FailingAllocations failing(
            0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
        adjustsOnlyWhenFocused = ShouldOnlyAdjustButtonBoundsWhenFocused();
    }
    {
        // Left undecided, or decided where the allocations that it needs do not fail.
        const FailingAllocations failing;
        ShouldValidateStandardAlert();
    }
    EXPECT_FALSE(adjustsOnlyWhenFocused);
    EXPECT_FALSE(ShouldOnlyAdjustButtonBoundsWhenFocused());
    // This is the proof that the shortage's answer was not kept: the switch asked during the
    // shortage now follows the setting.
    EXPECT_TRUE(ShouldValidateStandardAlert());
}

// The strings that the library keeps for the process are made at their first use. While memory is short, a call inside
// the library may throw for its caller at the interface to answer.
TEST(StringsMemoryTest, ALibraryTextThatMemoryIsTooShortToFetchIsFetchedAtItsNextUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const auto key = MakeString("Hyphen");
    // With nothing allowed, the first allocation is refused, in one round alone and in the other
    // with all that follow it.
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        const FailingAllocations failing(0, failures);
        try {
            ToolboxString(key);
        } catch (const std::bad_alloc&) {
        }
    }
    // The expected text differs from its key, so a fallback that answers the key itself, "Hyphen",
    // would fail here.
    EXPECT_EQ(ToStdString(ToolboxString(key)), "–");
}

TEST(StringsMemoryTest, ATableThatMemoryWasTooShortToKeepIsKeptAtItsNextUse)
{
    if (!CanMeasureFootprint())
        GTEST_SKIP() << "the sanitiser's allocator counts no bytes";
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const auto key = MakeString("Hyphen");
    const auto table = MakeString("Toolbox");
    // Each call asks for a copy and releases it, so both measurements below cover the same work,
    // apart from the loading of the table.
    const auto text = [&] { return ToStdString(Adopted(PlexkitCopyPreferredLanguageString(key, table))); };
    {
        const FailingAllocations failing;
        try {
            text();
        } catch (const std::bad_alloc&) {
        }
    }
    std::string loaded, kept;
    // The order matters: the first call with memory at hand loads the table, and the second must
    // find it kept. Swapping the two measurements would compare the wrong way round.
    const size_t loading = PeakBytesOf([&] { loaded = text(); });
    const size_t keeping = PeakBytesOf([&] { kept = text(); });
    EXPECT_EQ(loaded, "–");
    EXPECT_EQ(kept, "–");
    // A kept table is only looked in, where loading it reads and parses its file.
    EXPECT_LT(keeping * 4, loading);
}

// The application's script and encoding are worked out once for the process, from its localisation.
TEST(ScriptMemoryTest, AScriptThatMemoryWasTooShortToWorkOutIsWorkedOutAtItsNextUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Localised.app";
    std::filesystem::create_directories(folder / "Japanese.lang");
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Localised</string></dict>";
    // An empty file is enough, as the test needs the localisation to exist but reads no text from
    // it. The temporary stream closes at the end of the statement, so the file is there before it
    // is looked for.
    std::ofstream(folder / "Japanese.lang/Localizable.strings");
    // The variable has to be set before the process first asks for its main bundle.
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    // The bundle and the libraries that read its localisation are found first.
    SInt32 language = -1;
    _KyBundleGetLanguageAndRegionCodes(&language, nullptr);
    ASSERT_EQ(language, langJapanese);
    // Wrapping the functions as std::function<void()> drops their differing results, so one loop
    // can call both under a shortage.
    for (const auto& use :
        { std::function<void()>(GetApplicationScript), std::function<void()>(GetApplicationTextEncoding) }) {
        const FailingAllocations failing;
        // No exception is caught here, unlike in the tests of the strings: one that left either
        // call would fail the test.
        use();
    }
    EXPECT_EQ(GetApplicationScript(), smJapanese);
    EXPECT_EQ(GetApplicationTextEncoding(), TextEncoding { kTextEncodingKivJapanese });
}

// What the library knows of its own process is found at its first use of a process.
TEST(ProcessMemoryTest, WhatTheProcessIsThatMemoryWasTooShortToFindIsFoundAtItsNextUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Named.app";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Named</string>"
                                          "<key>KyBundleSignature</key><string>Namd</string></dict>";
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    const UInt8 version[] = { 0x02, 0x15, 0x80, 0x00 };
    const RMResourceEntry entry { 'vers', 1, nullptr, version, sizeof version };
    ASSERT_EQ(RMAddSystemResource(&entry), noErr);
    const std::function<void()> uses[] = { PlexkitGetProcessID, PlexkitGetProcessSignature, PlexkitGetProcessVersion };
    // All three are first asked while memory is short, and their answers are dropped. Only the
    // answers given after the loop are judged.
    for (const auto& use : uses) {
        const FailingAllocations failing;
        try {
            use();
        } catch (const std::bad_alloc&) {
        }
    }
    EXPECT_EQ(ToStdString(PlexkitGetProcessID()), "test.Named");
    EXPECT_EQ(PlexkitGetProcessSignature(), OSType { 'Namd' });
    // The expected number is made of the first two bytes of the version resource: 0x02 and 0x15
    // give 0x0215.
    EXPECT_EQ(PlexkitGetProcessVersion(), 0x0215);
}

// The type identifiers that the scrap asks for are made at its first read of a process.
TEST(ScrapMemoryTest, AClassicReadThatMemoryIsTooShortForAnswersTheSizeOrANegativeStatus)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // Text put by another application, which names its flavor by its type identifier.
    constexpr char kText[] = "copied";
    Ref<PasteboardRef> clipboard;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, clipboard.Out()), noErr);
    ASSERT_EQ(PasteboardClear(clipboard), noErr);
    // The size of the array takes in the closing zero, so seven bytes are put for the six letters,
    // and seven is the size expected from the read.
    const auto data = Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(kText), sizeof kText));
    ASSERT_EQ(PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1),
                  MakeString("orvel.traditional-kiv-plain-text"), data, kPasteboardFlavorNoFlags),
        noErr);

    for (const auto allocators : { FailingAllocations::Allocators::kCxxOnly, FailingAllocations::Allocators::kBoth }) {
        SInt32 size = 0;
        // A negative status keeps the loop going with one more allocation allowed, and the first
        // positive size ends it.
        for (std::size_t allowed = 0; allowed <= kMostAllowed && size <= 0; ++allowed) {
            SInt32 offset = -1;
            {
                const FailingAllocations failing(allowed, FailingAllocations::Failures::kAll, allocators);
                size = GetScrap(nullptr, kScrapFlavorTypeText, &offset);
            }
            // Zero is ruled out because it would tell the caller that the flavor is there but
            // empty, which hides the shortage.
            EXPECT_NE(size, 0) << "after " << allowed;
        }
        // This also fails when the allowances run out without a successful read, as the size is
        // then still not positive.
        EXPECT_EQ(size, SInt32 { sizeof kText });
    }
}

TEST(PreviewMemoryTest, ListsThatMemoryIsTooShortForAnswerMemFullErrOrComeInPairs)
{
    FailingAllocations::LoadTheUnwinder();
    const std::string path = TestFolder() + "/notes.txt";
    std::ofstream(path) << "notes";
    Owned<NodeRef, DisposeNode> node;
    // It is declared after the node, so it is destroyed first, and the preview is gone before the
    // node it was made from.
    Owned<NavPreviewMDRef, NavDisposePreviewMDReference> preview;
    ASSERT_EQ(NodeCreateWithPath(path.c_str(), node.Out()), noErr);
    ASSERT_EQ(NavCreatePreviewMDReference(
                  node, [](NavPreviewMDRef, void*) {}, nullptr, preview.Out()),
        noErr);
    // Work that making the preview left on the run loop is done here, with memory at hand, so that
    // the sweep meets only the listing.
    RunPendingWork();

    // The dates are formatted by a library in C that fails badly when its own allocations do.
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "a preview's lists", kMostAllowed,
            [&](FailingRun& ioRun) {
                Ref<KyArrayRef> labels, values;
                const OSStatus status =
                    ioRun.During([&] { return NavCopyPreviewMetadata(preview, labels.Out(), values.Out()); });
                if (status != noErr) {
                    EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
                    return;
                }
                // An ASSERT inside the lambda leaves only this run, not the whole test.
                ASSERT_NE(labels, nullptr) << "after " << ioRun.Allowed();
                ASSERT_NE(values, nullptr) << "after " << ioRun.Allowed();
                EXPECT_EQ(KyArrayGetCount(labels), KyArrayGetCount(values)) << "after " << ioRun.Allowed();
                // Two empty lists would also match in length, so a success has to bring at least
                // one entry.
                EXPECT_GT(KyArrayGetCount(values), 0) << "after " << ioRun.Allowed();
            },
            failures, FailingAllocations::Allocators::kCxxOnly);
    }
}

// A preview that memory runs short for is made without its queue, or not at all when its copy of the node cannot be
// had; what is made can be listed and disposed of.
TEST(PreviewMemoryTest, APreviewThatMemoryIsTooShortForIsNotMadeOrCanBeListed)
{
    FailingAllocations::LoadTheUnwinder();
    const std::string path = TestFolder() + "/short.txt";
    std::ofstream(path) << "short";
    Owned<NodeRef, DisposeNode> node;
    ASSERT_EQ(NodeCreateWithPath(path.c_str(), node.Out()), noErr);
    SweepFailingAllocations(
        "making a preview", kMostAllowed,
        [&](FailingRun& ioRun) {
            // The owner lives inside the run, so each preview that is made is disposed of before
            // the next run starts.
            Owned<NavPreviewMDRef, NavDisposePreviewMDReference> preview;
            const OSStatus status = ioRun.During([&] {
                return NavCreatePreviewMDReference(
                    node, [](NavPreviewMDRef, void*) {}, nullptr, preview.Out());
            });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
                EXPECT_EQ(preview, nullptr) << "after " << ioRun.Allowed();
                return;
            }
            RunPendingWork();
            Ref<KyArrayRef> labels, values;
            // The listing happens after the shortage. It has to succeed whichever allocation was
            // refused while the preview was made.
            EXPECT_EQ(NavCopyPreviewMetadata(preview, labels.Out(), values.Out()), noErr)
                << "after " << ioRun.Allowed();
            EXPECT_EQ(KyArrayGetCount(labels), KyArrayGetCount(values)) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

// Each run sets a key of its own, which the group of preferences must make room for.
TEST(PreferenceMemoryTest, APreferenceSetIsKeptOrItsFailureIsAnswered)
{
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef host = kKyPreferencesAnyHost;
    const auto value = MakeString("kept");
    int run = 0;
    SweepFailingAllocations(
        "setting a preference", kMostAllowed,
        [&](FailingRun& inRun) {
            // The key is made before the shortage begins, so its own allocations are not part of
            // the sweep. The count goes up first, giving "key 1", "key 2" and so on, and no run
            // merely overwrites an older entry.
            const auto key = MakeString("key " + std::to_string(++run));
            const OSStatus status =
                inRun.During([&] { return TBSetPreference(host, KYSTR("MemoryTest"), key, value); });
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed();
                return;
            }
            // The value is read back with memory at hand. A call that answered noErr in spite of a
            // refused allocation must really have kept it.
            const auto kept = Adopted(TBGetPreference(host, KYSTR("MemoryTest"), key));
            EXPECT_TRUE(KyEqual(kept, value))
                << "a preference answered as set after " << inRun.Allowed() << " is not kept";
        },
        FailingAllocations::Failures::kOne);
}
