// Distributed notifications and user notifications.

#include <Platform/Platform.h>

#include "Services/Peer.h"
#include "Support/Ref.h"

namespace {

KyNotificationCenterRef Center()
{
    return KyNotificationCenterGetDistributedCenter();
}

Ref<KyDictionaryRef> DictionaryWith(KyTypeRef inKey, KyTypeRef inValue)
{
    // The dictionary retains its key and value through these callbacks, so a caller may pass a
    // temporary that is released right after the call.
    return Adopted(KyDictionaryCreate(
        nullptr, &inKey, &inValue, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

/// Whether this process's own observers will hear it.
bool Post(SInt32 inNumber, KyStringRef inObject = nullptr, bool inIsUrgent = false)
{
    const auto info = DictionaryWith(KYSTR("number"), Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &inNumber)));
    return KyNotificationCenterPostNotification(Center(), KYSTR("news"), inObject, info, inIsUrgent);
}

// Handles one source after another without waiting and returns once a pass finds none ready. Posts
// reach the observers of this process in here, not in Post.
void RunWhatIsDue()
{
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
}

/// Collects the numbers that are posted.
struct Listener {
    explicit Listener(KyNotificationSuspensionBehavior inBehavior = kKyNotificationSuspensionBehaviorCoalesce,
        KyStringRef inObject = nullptr)
    {
        // The lambda captures nothing, so that it can serve as a plain callback; the listener
        // comes back as the observer pointer.
        const auto hear = [](KyNotificationCenterRef, void* inListener, KyStringRef, const void*,
                              KyDictionaryRef inInfo) {
            const auto number = static_cast<KyNumberRef>(KyDictionaryGetValue(inInfo, KYSTR("number")));
            // Appends a zero and has the number written straight into that new element.
            KyNumberGetValue(number, kKyNumberSInt32Type, &static_cast<Listener*>(inListener)->heard.emplace_back());
        };
        // The center knows the listener by its address, so it must stay where it is until the
        // destructor removes it.
        KyNotificationCenterAddObserver(Center(), this, hear, KYSTR("news"), inObject, inBehavior);
    }
    ~Listener() { KyNotificationCenterRemoveObserver(Center(), this, nullptr, nullptr); }

    std::vector<SInt32> heard;
};

}

TEST(NotificationTest, APostComesBackOnceAndLaterToThoseWhoStillWantIt)
{
    Listener any;
    Listener choosy(kKyNotificationSuspensionBehaviorCoalesce, KYSTR("weather"));
    Listener leaver;
    EXPECT_TRUE(Post(1));
    EXPECT_TRUE(Post(2, KYSTR("weather")));
    // The leaver goes after both posts were made but before they are delivered, so it must hear
    // neither.
    KyNotificationCenterRemoveObserver(Center(), &leaver, KYSTR("news"), nullptr);
    EXPECT_TRUE(any.heard.empty());
    RunWhatIsDue();
    EXPECT_EQ(any.heard, (std::vector { 1, 2 }));
    EXPECT_EQ(choosy.heard, (std::vector { 2 }));
    EXPECT_TRUE(leaver.heard.empty());
}

TEST(NotificationTest, SuspensionDropsCoalescesOrHolds)
{
    Listener dropper(kKyNotificationSuspensionBehaviorDrop);
    Listener coalescer;
    Listener holder(kKyNotificationSuspensionBehaviorHold);
    KyNotificationCenterSetSuspended(Center(), true);
    // While suspended, a post counts as heard only if no observer here will drop it. An urgent one
    // is delivered in spite of the suspension and so counts.
    EXPECT_FALSE(Post(1)) << "the dropper never hears it";
    EXPECT_FALSE(Post(2));
    EXPECT_TRUE(Post(3, nullptr, true));
    RunWhatIsDue();
    EXPECT_EQ(holder.heard, (std::vector { 3 }));
    KyNotificationCenterSetSuspended(Center(), false);
    RunWhatIsDue();
    EXPECT_EQ(dropper.heard, (std::vector { 3 }));
    // Of the posts 1 and 2 made during the suspension, the coalescer gets the last and the holder
    // both. The urgent 3 came before them.
    EXPECT_EQ(coalescer.heard, (std::vector { 3, 2 }));
    EXPECT_EQ(holder.heard, (std::vector { 3, 1, 2 }));
}

TEST(NotificationTest, APostThatNoObserverHereWantsIsNotHeardHere)
{
    EXPECT_FALSE(Post(1));
    // An observer that asks for an object does not count for a post without one.
    Listener choosy(kKyNotificationSuspensionBehaviorCoalesce, KYSTR("weather"));
    EXPECT_FALSE(Post(2));
    EXPECT_TRUE(Post(3, KYSTR("weather")));
    EXPECT_FALSE(KyNotificationCenterPostNotification(nullptr, KYSTR("news"), nullptr, nullptr, false));
    RunWhatIsDue();
    EXPECT_EQ(choosy.heard, (std::vector { 3 }));
}

TEST(NotificationTest, ABusyProcessMissesNoneOfABurstFromAnother)
{
    constexpr SInt32 kBurst = 600;
    const Peer peer([](Peer&) {
        for (SInt32 number = 0; number < kBurst; ++number)
            Post(number);
    });
    // The listener has to exist before the turn passes to the other process, which then posts its
    // whole burst while this one is not running its loop.
    Listener listener;
    peer.PassTurn();
    RunWhatIsDue();
    EXPECT_EQ(std::ssize(listener.heard), kBurst);
    EXPECT_TRUE(std::ranges::is_sorted(listener.heard));
}

TEST(UserNotificationTest, TheAnswerComesThroughTheSourceUnlessTheAlertIsWithdrawn)
{
    // Static, because the callbacks below can capture nothing, and set to zero here so that the
    // test can be repeated in one process.
    static int sShown;
    static int sAnswers;
    sShown = 0;
    sAnswers = 0;
    // Showing an alert adds one and withdrawing it, which comes with null contents, takes one
    // away. So the count is back at 0 after the first round and is 1 again in the second.
    KyUserNotificationSetPresenter([](KyUserNotificationRef, KyDictionaryRef inContents, double, OptionBits,
                                       void*) { sShown += inContents != nullptr ? 1 : -1; },
        nullptr);
    // The withdrawn alert has to come first: an answer counted in an earlier round would upset the
    // check for no answers below.
    for (const bool withdraws : { true, false }) {
        const auto alert = Adopted(KyUserNotificationCreate(nullptr, 0, kKyUserNotificationNoteAlertLevel, nullptr,
            DictionaryWith(kKyUserNotificationAlertMessageKey, KYSTR("Done"))));
        const auto source = Adopted(KyUserNotificationCreateRunLoopSource(
            nullptr, alert, [](KyUserNotificationRef, OptionBits) { ++sAnswers; }, 0));
        KyRunLoopAddSource(KyRunLoopGetCurrent(), source, kKyRunLoopCommonModes);
        RunWhatIsDue();
        EXPECT_EQ(std::pair(sShown, sAnswers), std::pair(1, 0));
        if (withdraws)
            KyUserNotificationCancel(alert);
        // The response only makes the source ready; the callback runs in the next pass of the
        // loop. After a cancellation it has no effect.
        KyUserNotificationRespond(alert, kKyUserNotificationDefaultResponse);
        RunWhatIsDue();
        EXPECT_EQ(sAnswers, withdraws ? 0 : 1);
    }
}
