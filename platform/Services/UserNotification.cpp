// User notifications: alerts that a presenter shows, and the sources that bring back their answers.

#include <Platform/KyDictionary.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyUserNotification.h>

#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"

#include <cstdio>
#include <mutex>

namespace {

// Shows alerts through a replaceable presenter, or on standard error when there is none, and
// brings the answer back through a run loop source. A notification goes from Shown to Answered to
// Over, and cancelling takes it to Over from anywhere. The answer and the source may come in
// either order: whichever is second signals the source, whose callback then runs on the run loop.
// One lock guards the presenter and the state of all notifications.
struct Presenter {
    KyUserNotificationPresenter proc;
    void* userData;
};

// Recursive because a presenter is called with the lock held and may respond or cancel from inside
// that call.
std::recursive_mutex sLock;
Presenter sPresenter;

}

struct OpaqueKyUserNotification : KyRuntimeBase {
    static constexpr const char* kName = "KyUserNotification";

    // Answered means that a response is stored but not delivered yet; Over means that nothing more
    // will be delivered.
    enum class State {
        Shown,
        Answered,
        Over
    };

    ~OpaqueKyUserNotification()
    {
        // Withdraws an alert that is still shown. The source holds a bare pointer to this object,
        // so it is invalidated too.
        KyUserNotificationCancel(this);
        if (source != nullptr)
            KyRunLoopSourceInvalidate(source);
    }

    // Callers hold sLock. The wake-up is needed because the answer may come from another thread
    // while the loop sleeps.
    void SignalIfAnswered() const
    {
        if (state != State::Answered || source == nullptr)
            return;
        KyRunLoopSourceSignal(source);
        KyRunLoopWakeUp(loop);
    }

    void CallBack()
    {
        std::unique_lock guard(sLock);
        // The exchange lets the callback run once at most, and not at all after a cancellation.
        const bool isDue = std::exchange(state, State::Over) == State::Answered;
        // The lock is released first, so that the client's code does not run under it.
        guard.unlock();
        if (isDue)
            callback(Retained(this), response);
    }

    // A copy from the time of creation, so a cancellation reaches the presenter that showed the
    // alert even if another has been set since.
    Presenter presenter {};
    State state = State::Shown;
    OptionBits response = kKyUserNotificationDefaultResponse;
    KyUserNotificationCallBack callback = nullptr;
    Ref<KyRunLoopSourceRef> source;
    Ref<KyRunLoopRef> loop;
};

KyUserNotificationRef KyUserNotificationCreate(
    KyAllocatorRef, double inTimeout, OptionBits inFlags, SInt32* outError, KyDictionaryRef inContents)
try {
    const auto text = [&](KyStringRef inKey) {
        return inContents != nullptr ? Kybase::AsString(KyDictionaryGetValue(inContents, inKey)) : nullptr;
    };
    const KyStringRef header = text(kKyUserNotificationAlertHeaderKey);
    const KyStringRef message = text(kKyUserNotificationAlertMessageKey);
    const bool hasText = header != nullptr || message != nullptr;
    StoreIfWanted(outError, hasText ? noErr : paramErr);
    if (!hasText)
        return nullptr;

    // Held while the alert is presented, so an answer from another thread waits until this
    // function is done.
    const std::lock_guard guard(sLock);
    const KyUserNotificationRef notification = Kybase::New<OpaqueKyUserNotification>();
    notification->presenter = sPresenter;
    if (sPresenter.proc != nullptr) {
        sPresenter.proc(notification, inContents, inTimeout, inFlags, sPresenter.userData);
    } else {
        // The default answer is given at once. No source exists yet, so it stays stored until one
        // is made.
        fprintf(stderr, "%s: %s\n", Kybase::ToUTF8(header).c_str(), Kybase::ToUTF8(message).c_str());
        KyUserNotificationRespond(notification, kKyUserNotificationDefaultResponse);
    }
    return notification;
}
PX_CATCH(nullptr)

KyRunLoopSourceRef KyUserNotificationCreateRunLoopSource(
    KyAllocatorRef, KyUserNotificationRef inNotification, KyUserNotificationCallBack inCallback, SInt32 inOrder)
try {
    if (inNotification == nullptr || inCallback == nullptr)
        return nullptr;
    const std::lock_guard guard(sLock);
    inNotification->callback = inCallback;
    // A second call replaces the callback but returns the same source, and its order is ignored.
    if (inNotification->source == nullptr) {
        const KyRunLoopSourceContext context { .info = inNotification,
            .perform = [](void* inInfo) { static_cast<KyUserNotificationRef>(inInfo)->CallBack(); } };
        inNotification->source = Adopted(KyRunLoopSourceCreate(nullptr, inOrder, &context));
        inNotification->loop = Retained(KyRunLoopGetCurrent());
        // Delivers an answer that came before there was a source.
        inNotification->SignalIfAnswered();
    }
    return Ref(inNotification->source).Leak();
}
PX_CATCH(nullptr)

SInt32 KyUserNotificationCancel(KyUserNotificationRef inNotification)
try {
    if (inNotification == nullptr)
        return paramErr;
    using State = OpaqueKyUserNotification::State;
    const std::lock_guard guard(sLock);
    const Presenter& presenter = inNotification->presenter;
    // Null contents tell the presenter to withdraw the alert. An answer not yet delivered is
    // dropped, and cancelling again does nothing.
    if (std::exchange(inNotification->state, State::Over) == State::Shown && presenter.proc != nullptr)
        presenter.proc(inNotification, nullptr, 0, 0, presenter.userData);
    return noErr;
}
PX_CATCH(SInt32 {})

void KyUserNotificationSetPresenter(KyUserNotificationPresenter inPresenter, void* inUserData)
try {
    const std::lock_guard guard(sLock);
    sPresenter = { inPresenter, inUserData };
}
PX_CATCH()

void KyUserNotificationRespond(KyUserNotificationRef inNotification, OptionBits inResponse)
try {
    using State = OpaqueKyUserNotification::State;
    const std::lock_guard guard(sLock);
    // The first answer wins; one that comes after it, or after a cancellation, is ignored.
    if (inNotification == nullptr || inNotification->state != State::Shown)
        return;
    inNotification->state = State::Answered;
    inNotification->response = inResponse;
    inNotification->SignalIfAnswered();
}
PX_CATCH()
