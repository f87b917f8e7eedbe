// The scrap, toolbox messages, notification requests, preferences and file previews.

#include "Events/EventParameters.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"
#include "ToolboxUtils/Process/ManagedSession.h"

#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// The promise, listener and preview tests append to this from callbacks that capture nothing, so
// the order of calls can be compared as one string. It lives as long as the process: a test either
// clears it first or runs in a fresh process.
std::string sLog;

// Delivers what is already waiting, such as posted notifications and answered alerts, and returns
// once a pass handles no source. The time limit of zero keeps it from waiting for work that has
// yet to arrive.
void RunPendingWork()
{
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
}

// Empties the clipboard scrap and returns the reference to use from then on; references handed out
// earlier stop being valid. The check is an EXPECT because a gtest ASSERT cannot be used in a
// function that returns a value.
ScrapRef ClearedScrap()
{
    ScrapRef scrap = nullptr;
    EXPECT_EQ(GetScrapByName(kScrapClipboardScrap, kScrapClearNamedScrap, &scrap), noErr);
    return scrap;
}

}

TEST(ScrapTest, FlavorsAreWrittenOnceAndReadInPart)
{
    // Its first put needs a scrap that nothing has cleared yet.
    if (RanInFreshProcess())
        return;
    EXPECT_EQ(PutScrap(1, kScrapFlavorTypeText, "x"), noScrapErr);
    const ScrapRef scrap = ClearedScrap();
    const std::string text(100, 'a');
    ASSERT_EQ(PutScrap(100, kScrapFlavorTypeText, text.data()), noErr);
    // A type can be put once between clearings. The first 100 bytes stay, as the size and count
    // read below show.
    EXPECT_EQ(PutScrap(1, kScrapFlavorTypeText, "x"), duplicateScrapFlavorErr);
    // An unknown size is accepted only as a promise, which has null data; together with real data
    // it is refused and adds no flavor.
    EXPECT_EQ(PutScrap(kScrapFlavorSizeUnknown, 'othr', "x"), illegalScrapFlavorSizeErr);

    // Zeroed and two bytes longer than the capacity passed in, so the copied part ends in a null
    // and compares as a C string.
    char buffer[12] = {};
    Size size = 10;
    UInt32 count = 0;
    // The size goes in as the capacity and comes out as the flavor's full size: 10 bytes are
    // copied, yet 100 is reported. A caller can tell from this that it got only a part.
    EXPECT_EQ(GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, buffer), noErr);
    EXPECT_EQ(size, 100);
    EXPECT_EQ(buffer, text.substr(0, 10));
    EXPECT_EQ(GetScrapFlavorSize(scrap, 'othr', &size), noTypeErr);
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    EXPECT_EQ(count, 1u);
    // The flavor count worked with this reference just before; after the clearing the same call
    // gives badScrapRefErr rather than a count of zero.
    ClearCurrentScrap();
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), badScrapRefErr);
}

TEST(ScrapTest, ReservedTypesFlagsAndSizesAreRefusedAndAnEmptyFlavorIsKept)
{
    const ScrapRef scrap = ClearedScrap();
    // Both start at 1, so that the zeros expected later must have been written by the calls.
    UInt32 count = 1;
    Size size = 1;
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size), noTypeErr);

    // Each row breaks one rule and is otherwise acceptable, so the status tells which check
    // refused it.
    const struct {
        ScrapFlavorType type;
        ScrapFlavorFlags flags;
        Size size;
        OSStatus status;
    } refused[] = {
        { kScrapReservedFlavorType, 0, 1, illegalScrapFlavorTypeErr },
        { kScrapFlavorTypeText, 2, 1, illegalScrapFlavorFlagsErr },
        { kScrapFlavorTypeText, 0, -2, illegalScrapFlavorSizeErr },
    };
    for (const auto& r : refused)
        EXPECT_EQ(PutScrapFlavor(scrap, r.type, r.flags, r.size, "x"), r.status) << r.flags << " " << r.size;
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    EXPECT_EQ(count, 0u);

    // Size zero with null data stores a real flavor of no bytes. It is counted and has a size of
    // 0, unlike an absent type, which gives noTypeErr, and unlike a promise, which has the unknown
    // size.
    ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, 0, nullptr), noErr);
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size), noErr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    EXPECT_EQ(count, 1u);
}

TEST(ScrapTest, FlavorsWhoseIdentifiersNameNoFourCharacterCodeAreHidden)
{
    const ScrapRef scrap = ClearedScrap();
    PasteboardRef clipboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
    // As another process might put them, on the item that the scrap reads.
    const auto item = reinterpret_cast<PasteboardItemID>(uintptr_t { 'BOOP' });
    // The first four must stay hidden: two bytes, six bytes, four bytes that are all ones, and a
    // prefix in capitals. The last has the bytes 61 62 63 64, which are the characters of 'abcd',
    // and is the one flavor listed.
    for (const KyStringRef identifier :
        { KYSTR("dyn.orvel.ostype.6162"), KYSTR("dyn.orvel.ostype.616263646566"), KYSTR("dyn.orvel.ostype.ffffffff"),
            KYSTR("DYN.ORVEL.OSTYPE.61626364"), KYSTR("dyn.orvel.ostype.61626364") }) {
        const auto data = Adopted(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>("xy"), 2));
        ASSERT_EQ(PasteboardPutItemFlavor(clipboard, item, identifier, data, 0), noErr) << ToStdString(identifier);
    }
    UInt32 count = 0;
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    // Room for all five, so that a flavor wrongly let through shows up in the count instead of
    // being written past the array.
    ScrapFlavorInfo listed[5] {};
    EXPECT_EQ(GetScrapFlavorInfoList(scrap, &count, listed), noErr);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(listed[0].flavorType, ScrapFlavorType { 'abcd' });
    Size size = 0;
    EXPECT_EQ(GetScrapFlavorSize(scrap, listed[0].flavorType, &size), noErr);
    EXPECT_EQ(size, 2);
    KyRelease(clipboard);
}

TEST(ScrapTest, AnotherProcesssCopyIsPastedAndEndsTheReference)
{
    const ScrapRef scrap = ClearedScrap();
    // gtest runs the statement in a child process, so the scrap really is changed from outside.
    // The exit code is the value of the condition: 0 if both calls succeed, 1 as soon as one
    // fails.
    EXPECT_EXIT(_exit(ZeroScrap() != noErr || PutScrap(3, kScrapFlavorTypeText, "abc") != noErr),
        testing::ExitedWithCode(0), "");
    // The old reference serves one more call, which already sees the other process's 3 bytes. That
    // call also ends it, so the same question asked again gives badScrapRefErr.
    Size size = 0;
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size), noErr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size), badScrapRefErr);
    // After the reference has ended, this process cannot add to the scrap until it clears it
    // again.
    EXPECT_EQ(PutScrap(1, 'othr', "x"), noScrapErr);
}

TEST(ScrapTest, EachCallStampsOneNewReferenceAtMost)
{
    // The references count from the first that the process hands out.
    if (RanInFreshProcess())
        return;
    // A scrap that is made and cleared in one call gets one reference, as does one cleared after another process
    // changed it.
    const ScrapRef first = ClearedScrap();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first), uintptr_t { 0x08000000 });
    EXPECT_EXIT(_exit(ZeroScrap() != noErr || PutScrap(3, kScrapFlavorTypeText, "abc") != noErr),
        testing::ExitedWithCode(0), "");
    // ClearScrap replaces the reference through its pointer. References go up by 0x04000000: from
    // 0x08000000 to 0x0C000000 here, although the call both meets the other process's change and
    // clears. Two stamps would have given 0x10000000, which is what the next clearing gets.
    ScrapRef scrap = first;
    ASSERT_EQ(ClearScrap(&scrap), noErr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(scrap), uintptr_t { 0x0C000000 });
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ClearedScrap()), uintptr_t { 0x10000000 });
}

TEST(ScrapTest, PromisesAreKeptOnReadingAndOnQuitting)
{
    sLog.clear();
    const ScrapRef scrap = ClearedScrap();
    // Logs which type was asked for, then replaces the promise with two bytes of data. It is
    // called only when a promise has to be kept, so the log shows when that happens.
    const auto keep = [](ScrapRef inScrap, ScrapFlavorType inType, void*) {
        sLog += inType == kScrapFlavorTypeText ? "text " : "other";
        return PutScrapFlavor(inScrap, inType, kScrapFlavorMaskNone, 2, "ok");
    };
    SetScrapPromiseKeeper(scrap, keep, nullptr);
    // Null data with an unknown size makes a promise. The keeper has to be set before anything
    // reads the flavor.
    PutScrap(kScrapFlavorSizeUnknown, kScrapFlavorTypeText, nullptr);
    PutScrap(kScrapFlavorSizeUnknown, 'othr', nullptr);
    // Asking for the size alone, with no handle to fill, is enough to have the promise kept: the
    // result is the 2 bytes the keeper put. The other promise stays open.
    EXPECT_EQ(GetScrap(nullptr, kScrapFlavorTypeText, nullptr), 2);
    EXPECT_EQ(sLog, "text ");

    // The quit event is posted and taken out again without being dispatched here, and the open
    // promise is kept all the same. The text flavor already has its data, so its keeper is not
    // called a second time.
    const NewEvent quit(kEventClassApplication, kEventAppQuit);
    quit.Post();
    RemoveEventFromQueue(GetMainEventQueue(), quit);
    EXPECT_EQ(sLog, "text other");
}

TEST(ListenerTest, EachHearsABroadcastOnceAndSystemListenersFirst)
{
    // Listeners stay registered for the rest of the process.
    if (RanInFreshProcess())
        return;
    const auto application = [](ToolboxMessage, void*, void*) { sLog += "a"; };
    const auto system = [](ToolboxMessage, void*, void*) { sLog += "s"; };
    // The same function is registered as an application and as a system listener, yet adds one "a"
    // per broadcast. The "s" comes first although it was registered last.
    for (const ToolboxMessage message :
        { ToolboxMessage { kToolboxMessageBeginMenuTracking }, ToolboxMessage { 'none' } }) {
        RegisterToolboxListener(application, message, nullptr);
        RegisterSystemToolboxListener(application, message, nullptr);
        RegisterSystemToolboxListener(system, message, nullptr);
    }
    // Running the pending work after the broadcast would bring back its own notification, if it
    // were heard a second time. The log holds one "sa" for this message and one for 'none', whose
    // listeners are called even though the broadcast returns paramErr.
    EXPECT_EQ(BroadcastToolboxMessage(kToolboxMessageBeginMenuTracking, nullptr), noErr);
    RunPendingWork();
    EXPECT_EQ(BroadcastToolboxMessage('none', nullptr), paramErr);
    EXPECT_EQ(sLog, "sasa");

    // Posted by name and not through BroadcastToolboxMessage, this is what a message from another
    // process looks like. It reaches the same listeners in the same order and adds one more "sa".
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("orvel.Plexa.beginMenuTrackingNotification"), nullptr, nullptr, true);
    RunPendingWork();
    EXPECT_EQ(sLog, "sasasa");
}

TEST(ListenerTest, AWindowServerMessageIsHeardHereAndPostedNowhere)
{
    // Static because the callbacks capture nothing and become plain function pointers. They
    // outlive the test, so they are reset for a repeated run.
    static int sHeard = 0;
    static std::vector<std::string> sPosts;
    sHeard = 0;
    sPosts.clear();
    const auto listener = [](ToolboxMessage, void*, void*) { ++sHeard; };
    const auto observer = [](KyNotificationCenterRef, void*, KyStringRef inName, const void*, KyDictionaryRef) {
        sPosts.push_back(ToStdString(inName));
    };
    // Delivers what earlier tests left behind, before an observer is there to record it.
    RunPendingWork();
    const KyNotificationCenterRef center = KyNotificationCenterGetDistributedCenter();
    int token = 0;
    // The null name asks for notifications of every name, so a post under an unexpected name would
    // be recorded too. The address of the token identifies this observer when it is removed.
    ASSERT_TRUE(KyNotificationCenterAddObserver(
        center, &token, observer, nullptr, nullptr, kKyNotificationSuspensionBehaviorDeliverImmediately));
    ASSERT_EQ(RegisterToolboxListener(listener, kToolboxMessageMenuBarHidden, nullptr), noErr);
    EXPECT_EQ(BroadcastToolboxMessage(kToolboxMessageMenuBarHidden, nullptr), noErr);
    RunPendingWork();
    EXPECT_EQ(sHeard, 1);
    EXPECT_EQ(sPosts, std::vector<std::string> {});
    // The listener and the observer are both taken away because this test shares its process with
    // others, and the token is gone when the test returns.
    EXPECT_EQ(UnregisterToolboxListener(listener, kToolboxMessageMenuBarHidden), noErr);
    KyNotificationCenterRemoveObserver(center, &token, nullptr, nullptr);
}

TEST(ListenerTest, AnotherProcesssEventDataArrivesUntilTheLastListenerGoes)
{
    static std::vector<intptr_t> sData;
    sData.clear();
    const auto listener = [](ToolboxMessage, void* inData, void*) {
        sData.push_back(reinterpret_cast<intptr_t>(inData));
    };
    const auto post = [](KyDictionaryRef inUserInfo) {
        KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
            KYSTR("orvel.KeyboardUIModeDidChange"), nullptr, inUserInfo, true);
        RunPendingWork();
    };
    // The event data must be a number: 7 arrives as 7, while missing user info and the string "7"
    // both arrive as 0. The listener is still called in those two cases.
    const auto withSeven = MakeMutableDictionary();
    KyDictionarySetValue(withSeven, KYSTR("ToolboxMessageEventData"), MakeNumber(SInt32 { 7 }));
    const auto wrongType = MakeMutableDictionary();
    KyDictionarySetValue(wrongType, KYSTR("ToolboxMessageEventData"), KYSTR("7"));

    ASSERT_EQ(RegisterToolboxListener(listener, kToolboxMessageKeyboardUIModeChanged, nullptr), noErr);
    post(withSeven);
    post(nullptr);
    post(wrongType);
    EXPECT_EQ(sData, (std::vector<intptr_t> { 7, 0, 0 }));

    // With no listener left, the next post is not heard and the count stays at 3. Registering
    // again makes posts arrive as before, which brings it to 4.
    EXPECT_EQ(UnregisterToolboxListener(listener, kToolboxMessageKeyboardUIModeChanged), noErr);
    post(withSeven);
    EXPECT_EQ(sData.size(), 3u);
    ASSERT_EQ(RegisterToolboxListener(listener, kToolboxMessageKeyboardUIModeChanged, nullptr), noErr);
    post(withSeven);
    EXPECT_EQ(sData.size(), 4u);
    EXPECT_EQ(UnregisterToolboxListener(listener, kToolboxMessageKeyboardUIModeChanged), noErr);
}

TEST(NotificationTest, TheResponseWaitsOnlyForAnAlert)
{
    static KyUserNotificationRef sAlert;
    // Stands in for the display of alerts and keeps the alert, so that the test can answer it as a
    // user would.
    KyUserNotificationSetPresenter(
        [](KyUserNotificationRef inAlert, KyDictionaryRef, double, OptionBits, void*) { sAlert = inAlert; }, nullptr);
    // Without a string there is no alert to wait for, so the response runs inside NMInstall: the
    // count is 1 before any pending work has run.
    NMRec request = { .qType = nmType, .nmResp = [](NMRecPtr inRequest) { ++inRequest->nmRefCon; } };
    ASSERT_EQ(NMInstall(&request), noErr);
    EXPECT_EQ(request.nmRefCon, 1);

    // A Pascal string: the first byte is the length, 2, followed by the characters.
    Str255 text = "\2Hi";
    request.nmStr = text;
    ASSERT_EQ(NMInstall(&request), noErr);
    // Shows that the response is waiting for the answer and not just for the run loop: the count
    // is still 1 after this and becomes 2 once the alert is answered and the work has run.
    RunPendingWork();
    EXPECT_EQ(request.nmRefCon, 1);
    KyUserNotificationRespond(sAlert, kKyUserNotificationDefaultResponse);
    RunPendingWork();
    EXPECT_EQ(request.nmRefCon, 2);
    EXPECT_EQ(NMRemove(&request), noErr);
}

TEST(NotificationTest, AnAlertShowsTheRequestsTextAndARequestThatRemovesItselfGoesOnceAnswered)
{
    static KyUserNotificationRef sAlert;
    static std::string sMessage;
    static int sCancels;
    sAlert = nullptr;
    sCancels = 0;
    KyUserNotificationSetPresenter(
        [](KyUserNotificationRef inAlert, KyDictionaryRef inContents, double, OptionBits, void*) {
            // Without contents, the alert is taken down.
            if (inContents == nullptr) {
                ++sCancels;
                return;
            }
            sAlert = inAlert;
            sMessage = ToStdString(DictionaryValue<KyStringRef>(inContents, kKyUserNotificationAlertMessageKey));
        },
        nullptr);
    Str255 text = "\5Hello";
    // An address with all bits set is a marker and not a function to call. It asks for the request
    // to be removed once it is done.
    const auto removesItself = reinterpret_cast<NMUPP>(~uintptr_t { 0 });

    NMRec refused = { .qType = 5, .nmPrivate = 7 };
    EXPECT_EQ(NMInstall(&refused), paramErr);
    EXPECT_EQ(refused.nmPrivate, 7) << "a refused request is left as it was";
    EXPECT_EQ(NMRemove(&refused), paramErr);

    // Has no text, so no alert is pending and nmPrivate is 0 at once.
    NMRec quiet = { .qType = nmType, .nmResp = removesItself };
    EXPECT_EQ(NMInstall(&quiet), noErr);
    EXPECT_EQ(quiet.nmPrivate, 0);

    NMRec request = { .qType = nmType, .nmStr = text, .nmResp = removesItself };
    ASSERT_EQ(NMInstall(&request), noErr);
    ASSERT_NE(sAlert, nullptr);
    EXPECT_EQ(sMessage, "Hello");
    EXPECT_NE(request.nmPrivate, 0) << "the alert is pending";
    KyUserNotificationRespond(sAlert, kKyUserNotificationDefaultResponse);
    RunPendingWork();
    EXPECT_EQ(request.nmPrivate, 0) << "answered, the request removed itself";
    EXPECT_EQ(NMRemove(&request), noErr) << "removing it again is harmless";
    EXPECT_EQ(NMRemove(&quiet), noErr);
    EXPECT_EQ(sCancels, 0) << "an answered alert is not taken down";

    // No response is set, so this request stays installed with its alert open until NMRemove,
    // which has to take the alert down and reset nmPrivate.
    NMRec unanswered = { .qType = nmType, .nmStr = text };
    ASSERT_EQ(NMInstall(&unanswered), noErr);
    EXPECT_EQ(NMRemove(&unanswered), noErr);
    EXPECT_EQ(sCancels, 1) << "removed before the answer, the alert is taken down";
    EXPECT_EQ(unanswered.nmPrivate, 0);
    // The presenter writes to this test's statics; without this, alerts of later tests would end
    // up there.
    KyUserNotificationSetPresenter(nullptr, nullptr);
}

TEST(PreferenceTest, ATaggedReadStaysInsideItsBuffer)
{
    const KyStringRef host = kKyPreferencesAnyHost;
    TBSetToolboxPreference(host, "Windows", 'dtpn', 0, 6, "abcdef");
    // Tagged values are stored under the tag, a space and the id, so this plants a string where
    // the value for id 1 would be. The tagged read accepts data only and reports the item as not
    // found.
    TBSetPreference(host, KYSTR("Windows"), KYSTR("dtpn 1"), KYSTR("not data"));
    char buffer[8] = {};
    // Room for 4 of the 6 stored bytes: "abcd" is copied and 6 is reported. The rest of the zeroed
    // buffer ends the string.
    UInt32 size = 4;
    EXPECT_EQ(TBGetToolboxPreference(host, "Windows", 'dtpn', 1, &size, buffer), collectionItemNotFoundErr);
    EXPECT_EQ(TBGetToolboxPreference(host, "Windows", 'dtpn', 0, &size, buffer), noErr);
    EXPECT_EQ(size, 6u);
    EXPECT_STREQ(buffer, "abcd");
}

// Tagged values of one name share a group; each is found by its tag and id alone, and a handle takes its size.
TEST(PreferenceTest, TaggedValuesOfOneNameShareTheirGroup)
{
    const KyStringRef host = kKyPreferencesAnyHost;
    const UInt8 pattern[] = { 1, 2, 3, 4 };
    ASSERT_EQ(TBSetToolboxPreference(host, "Windows", 'dtpn', 0, sizeof(pattern), pattern), noErr);
    const Handle stored = NewHandle(3);
    std::memcpy(*stored, "xyz", 3);
    ASSERT_EQ(TBSetToolboxPrefHandle(host, "Windows", 'dtpt', -2, stored), noErr);
    // Disposed of before the value is read back, so the stored bytes have to be a copy and not the
    // handle's own.
    DisposeHandle(stored);

    // A null buffer asks for the size alone, and the capacity of 0 does not matter.
    UInt32 size = 0;
    EXPECT_EQ(TBGetToolboxPreference(host, "Windows", 'dtpn', 0, &size, nullptr), noErr);
    EXPECT_EQ(size, sizeof(pattern));
    UInt8 read[4] = {};
    EXPECT_EQ(TBGetToolboxPreference(host, "Windows", 'dtpn', 0, &size, read), noErr);
    EXPECT_EQ(std::memcmp(read, pattern, sizeof(pattern)), 0);
    // A value that could not be mistaken for a real size, to show that a failed read leaves the
    // caller's size alone.
    size = 99;
    EXPECT_EQ(TBGetToolboxPreference(host, "Windows", 'dtpn', 1, &size, nullptr), collectionItemNotFoundErr);
    EXPECT_EQ(size, 99u);

    // Starts empty and is resized by the read to the 3 stored bytes.
    const Handle handle = NewHandle(0);
    EXPECT_EQ(TBGetToolboxPrefHandle(host, "Windows", 'dtpt', -2, handle), noErr);
    ASSERT_EQ(GetHandleSize(handle), 3);
    EXPECT_EQ(std::memcmp(*handle, "xyz", 3), 0);
    DisposeHandle(handle);
    // The untagged call finds the same value under its spelled-out key, the negative id with its
    // sign, and as data.
    const auto group = AdoptedAs<KyDataRef>(TBGetPreference(host, KYSTR("Windows"), KYSTR("dtpt -2")));
    EXPECT_NE(group, nullptr);
}

// A global number may be spelled as a string; a value of another kind gives the default, as an absent one does.
TEST(PreferenceTest, AGlobalKeyOfAnotherKindGivesTheDefault)
{
    const auto set = [](KyStringRef inKey, KyPropertyListRef inValue) {
        KyPreferencesSetValue(
            inKey, inValue, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    };
    const SInt32 five = 5;
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &five));
    set(KYSTR("ProbeSpelled"), KYSTR("12"));
    set(KYSTR("ProbeNumber"), number);
    set(KYSTR("ProbeBoolean"), kKyBooleanTrue);

    EXPECT_EQ(TBGetNumberPref(KYSTR("ProbeSpelled"), 7), 12);
    EXPECT_EQ(TBGetNumberPref(KYSTR("ProbeNumber"), 7), 5);
    // A boolean does not count as 1 or 0 here; the default is returned.
    EXPECT_EQ(TBGetNumberPref(KYSTR("ProbeBoolean"), 7), 7);
    EXPECT_EQ(TBGetNumberPref(KYSTR("ProbeAbsent"), 7), 7);
    EXPECT_TRUE(TBGetBooleanPref(KYSTR("ProbeBoolean"), false));
    // Asked with both defaults, since the true result alone could also come from turning 5 into
    // true.
    EXPECT_TRUE(TBGetBooleanPref(KYSTR("ProbeNumber"), true));
    EXPECT_FALSE(TBGetBooleanPref(KYSTR("ProbeNumber"), false));

    const KyStringRef fallback = KYSTR("fallback");
    // Compares references, not text: the default itself comes back. A string that is found is
    // adopted below, so that it is released.
    EXPECT_EQ(TBGetStringPref(KYSTR("ProbeNumber"), fallback), fallback);
    const auto spelled = Adopted(TBGetStringPref(KYSTR("ProbeSpelled"), fallback));
    EXPECT_TRUE(KyEqual(spelled, KYSTR("12")));

    void* pool = PxPushAutoreleasePool();
    EXPECT_NE(pool, nullptr);
    // Takes the variable's address because popping also sets it to null, which keeps a pool from
    // being popped twice through it.
    PxPopAutoreleasePool(&pool);
    EXPECT_EQ(pool, nullptr);
}

TEST(ManagedSessionTest, TheDenyListBeatsTheAccessList)
{
    // "a" is on both lists and is restricted, "b" is only on the access list and is allowed, and
    // "c" is on neither: while there is an access list, names missing from it are restricted.
    const auto denied = MakeMutableArray();
    const auto allowed = MakeMutableDictionary();
    KyArrayAppendValue(denied, KYSTR("a"));
    for (const KyStringRef name : { KYSTR("a"), KYSTR("b") })
        KyDictionarySetValue(allowed, name, kKyBooleanTrue);
    // Both lists have to be in place before the first question, because the restrictions read for
    // it are kept.
    KyPreferencesSetAppValue(KYSTR("DenyList"), denied, KYSTR("orvel.applicationaccess"));
    KyPreferencesSetAppValue(KYSTR("AccessList"), allowed, KYSTR("orvel.applicationaccess"));
    EXPECT_TRUE(KivManagerIsBundleIDRestricted(KYSTR("a")));
    EXPECT_FALSE(KivManagerIsBundleIDRestricted(KYSTR("b")));
    EXPECT_TRUE(KivManagerIsBundleIDRestricted(KYSTR("c")));
}

namespace {

/// What another process posts when an administrator changes the application-access restrictions.
void PostApplicationAccessChanged()
{
    // The domain is passed as the notification's object and also as a key of its user info.
    const KyStringRef domain = KYSTR("orvel.applicationaccess");
    const auto changed = MakeMutableDictionary();
    KyDictionarySetValue(changed, domain, kKyBooleanTrue);
    KyNotificationCenterPostNotification(KyNotificationCenterGetDistributedCenter(),
        KYSTR("orvel.vesk.ManagedPreferencesChanged"), domain, changed, true);
    // Delivers the notification before returning, so a caller can ask about the new restrictions
    // straight away.
    RunPendingWork();
}

// Changes the stored preferences only; the kept restrictions stay as they are until
// PostApplicationAccessChanged. Setting the access list to null removes it, so names that are not
// denied are allowed.
void DenyOnly(KyStringRef inBundleID)
{
    const auto denied = MakeMutableArray();
    KyArrayAppendValue(denied, inBundleID);
    KyPreferencesSetAppValue(KYSTR("DenyList"), denied, KYSTR("orvel.applicationaccess"));
    KyPreferencesSetAppValue(KYSTR("AccessList"), nullptr, KYSTR("orvel.applicationaccess"));
}

}

// The restrictions are read once and kept until their domain is said to have changed.
TEST(ManagedSessionTest, AChangeOfTheAccessDomainHasTheRestrictionsReadAgain)
{
    // The answer does not matter. Asking makes sure that restrictions have been read and kept, so
    // that the next ones can only come from reading again.
    KivManagerIsBundleIDRestricted(KYSTR("first"));
    DenyOnly(KYSTR("first"));
    PostApplicationAccessChanged();
    EXPECT_TRUE(KivManagerIsBundleIDRestricted(KYSTR("first")));

    DenyOnly(KYSTR("second"));
    // The deny list now names "second" alone, but the kept one still answers.
    EXPECT_TRUE(KivManagerIsBundleIDRestricted(KYSTR("first"))) << "read again before any change was posted";
    PostApplicationAccessChanged();
    EXPECT_FALSE(KivManagerIsBundleIDRestricted(KYSTR("first")));
    EXPECT_TRUE(KivManagerIsBundleIDRestricted(KYSTR("second")));
}

// The mode is decided once for the session, by the first process to ask.
TEST(ManagedSessionTest, TheFileBrowsersSimpleInterfaceLevelTurnsTheSimplifiedModeOn)
{
    if (RanInFreshProcess())
        return;
    // Set before the question, since the answer is settled by the first call.
    KyPreferencesSetAppValue(KYSTR("InterfaceLevel"), KYSTR("Simple"), KYSTR("orvel.tillo"));
    EXPECT_TRUE(KivManagerIsTilloForKidsEnabled());
}

TEST(PreviewTest, DimensionsJoinTheListWhenMetadataArrives)
{
    sLog.clear();
    const std::string path = TestFolder() + "/a.png";
    // The start of a PNG file: its signature, then the length and name of the IHDR chunk, then the
    // width 0x20 and the height 0x10, both big-endian. That makes 32 by 16, with no image data
    // following.
    const char head[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x10";
    // The array's size is used because the text has null bytes inside, where a string length would
    // stop. The stream is a temporary, so the file is written and closed before the node is made
    // from its path.
    std::ofstream(path).write(head, sizeof(head));
    Owned<NodeRef, DisposeNode> node;
    Owned<NavPreviewMDRef, NavDisposePreviewMDReference> preview;
    ASSERT_EQ(NodeCreateWithPath(path.c_str(), node.Out()), noErr);
    ASSERT_EQ(NavCreatePreviewMDReference(
                  node, [](NavPreviewMDRef, void*) { sLog += "!"; }, nullptr, preview.Out()),
        noErr);
    // The metadata is announced through the run loop, and the lists are copied only after the
    // callback has logged its one mark.
    RunPendingWork();
    EXPECT_EQ(sLog, "!");

    Ref<KyArrayRef> labels, values;
    NavCopyPreviewMetadata(preview, labels.Out(), values.Out());
    // An ASSERT, since taking the first and last of an empty list would be undefined. The name
    // comes first and the dimensions, read from the header above, come last.
    ASSERT_EQ(KyArrayGetCount(labels), 7);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(ValuesOfArray(values).front())), "a.png");
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(ValuesOfArray(values).back())), "32 × 16");
}
