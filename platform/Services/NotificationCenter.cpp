// The distributed notification center. A post goes by mail to the other processes, and by a queue to this one.

#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNotificationCenter.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyRunLoop.h>

#include "Kybase/Strings.h"
#include "Services/Mailbox.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

namespace {

struct Notification {
    Ref<KyStringRef> name;
    Ref<KyStringRef> object;
    Ref<KyDictionaryRef> userInfo;
    bool isUrgent = false;
};

struct Observation {
    const void* observer;
    KyNotificationCallback callback;
    Ref<KyStringRef> name;
    Ref<KyStringRef> object;
    KyNotificationSuspensionBehavior behavior;
};

struct Delivery {
    std::shared_ptr<const Observation> observation;
    Notification notification;
};

/// A copy of what is a string, none for anything else; throws where memory is too short for the copy, which must not
/// become the null that stands for any.
Ref<KyStringRef> CopyOfString(const void* inString)
{
    const KyStringRef string = Kybase::AsString(inString);
    if (string == nullptr)
        return nullptr;
    auto copy = Adopted(KyStringCreateCopy(nullptr, string));
    if (copy == nullptr)
        throw std::bad_alloc();
    return copy;
}

/// A null pattern matches anything.
bool Matches(KyTypeRef inPattern, KyTypeRef inValue)
{
    return inPattern == nullptr || (inValue != nullptr && KyEqual(inPattern, inValue));
}

std::optional<ByteVector> Flatten(const Notification& inNotification)
{
    const auto info = inNotification.userInfo != nullptr
        ? Adopted(KyPropertyListCreateXMLData(nullptr, inNotification.userInfo))
        : nullptr;
    if (inNotification.userInfo != nullptr && info == nullptr)
        return std::nullopt;
    BigEndianWriter writer;
    writer.Write<Boolean>(inNotification.isUrgent).Write<Boolean>(inNotification.object != nullptr);
    WriteBlock(writer, BytesOf(Kybase::ToUTF8(inNotification.name)));
    WriteBlock(writer, BytesOf(Kybase::ToUTF8(inNotification.object)));
    WriteBlock(writer, info != nullptr ? BytesOf(KyDataGetBytePtr(info), KyDataGetLength(info)) : ByteSpan());
    return writer.Take();
}

std::optional<Notification> Unflatten(ByteSpan inMessage)
{
    BigEndianReader reader(inMessage);
    Notification notification { .isUrgent = reader.Read<Boolean>() != 0 };
    const bool hasObject = reader.Read<Boolean>() != 0;
    notification.name = Kybase::MakeString(TextOf(ReadBlock(reader)));
    if (const ByteSpan object = ReadBlock(reader); hasObject)
        notification.object = Kybase::MakeString(TextOf(object));
    if (const ByteSpan info = ReadBlock(reader); !info.empty()) {
        const auto data = Adopted(KyDataCreate(nullptr, info.data(), info.size()));
        const auto list =
            Ref<KyTypeRef>::Adopt(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
        notification.userInfo = Retained(Kybase::As<KyDictionaryRef>(list, KyDictionaryGetTypeID()));
        if (notification.userInfo == nullptr)
            return std::nullopt;
    }
    return reader.Ok() ? std::optional(notification) : std::nullopt;
}

}

struct OpaqueKyNotificationCenter {
public:
    OpaqueKyNotificationCenter()
    {
        const KyRunLoopSourceContext context { .info = this,
            .perform = [](void* inCenter) { static_cast<KyNotificationCenterRef>(inCenter)->DeliverAll(); } };
        fSource = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    }

    /// Whether it has all it needs: a center without its source would never deliver.
    bool IsWhole() const { return fSource != nullptr; }

    /// Throws where memory is too short for all that the observation needs.
    void Add(Observation inObservation)
    {
        auto observation = std::make_shared<const Observation>(std::move(inObservation));
        ListenForMail(MailKind::Notification,
            [](ByteSpan inMessage) { KyNotificationCenterGetDistributedCenter()->Receive(inMessage); });
        KyRunLoopAddSource(KyRunLoopGetMain(), fSource, kKyRunLoopCommonModes);
        if (!KyRunLoopContainsSource(KyRunLoopGetMain(), fSource, kKyRunLoopDefaultMode))
            throw std::bad_alloc();
        const std::lock_guard guard(fLock);
        fObservations.push_back(std::move(observation));
    }

    void Remove(const void* inObserver, KyStringRef inName, const void* inObject)
    {
        const auto ends = [&](const std::shared_ptr<const Observation>& inObservation) {
            return inObservation->observer == inObserver && Matches(inName, inObservation->name)
                && Matches(inObject, inObservation->object);
        };
        const std::lock_guard guard(fLock);
        std::erase_if(fObservations, ends);
        for (auto* deliveries : { &fDue, &fHeld })
            std::erase_if(*deliveries, [&](const Delivery& inDelivery) { return ends(inDelivery.observation); });
    }

    /// Whether the message is for some observer and every one that it is for will hear it. Throws where memory is
    /// too short to schedule it.
    bool Receive(ByteSpan inMessage)
    {
        const auto notification = Unflatten(inMessage);
        if (!notification)
            return false;
        const std::lock_guard guard(fLock);
        bool matched = false, heard = true;
        for (const auto& observation : fObservations) {
            if (Matches(observation->name, notification->name) && Matches(observation->object, notification->object)) {
                matched = true;
                heard = Schedule({ observation, *notification }) && heard;
            }
        }
        return matched && heard;
    }

    void SetSuspended(bool inSuspended)
    {
        const std::lock_guard guard(fLock);
        fIsSuspended = inSuspended;
        if (!inSuspended) {
            for (Delivery& delivery : std::exchange(fHeld, {}))
                Schedule(std::move(delivery));
        }
    }

private:
    /// Whether the delivery is due or held, rather than dropped.
    bool Schedule(Delivery inDelivery)
    {
        const KyNotificationSuspensionBehavior behavior = inDelivery.observation->behavior;
        if (!fIsSuspended || inDelivery.notification.isUrgent
            || behavior == kKyNotificationSuspensionBehaviorDeliverImmediately) {
            fDue.push_back(std::move(inDelivery));
            Signal();
            return true;
        }
        if (behavior == kKyNotificationSuspensionBehaviorCoalesce) {
            std::erase_if(fHeld, [&](const Delivery& inHeld) {
                return inHeld.observation == inDelivery.observation
                    && Matches(inHeld.notification.name, inDelivery.notification.name)
                    && Kybase::View(inHeld.notification.object) == Kybase::View(inDelivery.notification.object);
            });
        }
        if (behavior == kKyNotificationSuspensionBehaviorDrop)
            return false;
        fHeld.push_back(std::move(inDelivery));
        return true;
    }

    void Signal()
    {
        KyRunLoopSourceSignal(fSource);
        KyRunLoopWakeUp(KyRunLoopGetMain());
    }

    // What the observers post meanwhile waits for the next pass of the loop.
    void DeliverAll()
    {
        std::unique_lock guard(fLock);
        for (size_t left = fDue.size(); left > 0 && !fDue.empty(); --left) {
            const auto [observation, notification] = std::move(fDue.front());
            fDue.pop_front();
            guard.unlock();
            observation->callback(this, const_cast<void*>(observation->observer), notification.name,
                notification.object, notification.userInfo);
            guard.lock();
        }
    }

    std::mutex fLock;
    Ref<KyRunLoopSourceRef> fSource;
    std::vector<std::shared_ptr<const Observation>> fObservations;
    std::deque<Delivery> fDue;
    std::deque<Delivery> fHeld;
    bool fIsSuspended = false;
};

KyNotificationCenterRef KyNotificationCenterGetDistributedCenter()
{
    static std::atomic<KyNotificationCenterRef> sCenter;
    const auto make = [] {
        auto center = MakeUniqueOrNull<OpaqueKyNotificationCenter>();
        return center != nullptr && center->IsWhole() ? center.release() : nullptr;
    };
    return KeptOnceFound(sCenter, make, [](KyNotificationCenterRef inCenter) { delete inCenter; });
}

Boolean KyNotificationCenterAddObserver(KyNotificationCenterRef inCenter, const void* inObserver,
    KyNotificationCallback inCallback, KyStringRef inName, const void* inObject,
    KyNotificationSuspensionBehavior inBehavior)
try {
    if (inCenter == nullptr || inCallback == nullptr)
        return false;
    inCenter->Add({ inObserver, inCallback, CopyOfString(inName), CopyOfString(inObject), inBehavior });
    return true;
}
PX_CATCH(false)

void KyNotificationCenterRemoveObserver(
    KyNotificationCenterRef inCenter, const void* inObserver, KyStringRef inName, const void* inObject)
try {
    if (inCenter != nullptr)
        inCenter->Remove(inObserver, inName, inObject);
}
PX_CATCH()

Boolean KyNotificationCenterPostNotification(KyNotificationCenterRef inCenter, KyStringRef inName, const void* inObject,
    KyDictionaryRef inUserInfo, Boolean inDeliverImmediately)
try {
    if (inCenter == nullptr || inName == nullptr)
        return false;
    const auto message =
        Flatten({ Retained(inName), CopyOfString(inObject), Retained(inUserInfo), inDeliverImmediately != 0 });
    if (!message)
        return false;
    SendMailToOthers(MailKind::Notification, *message);
    return inCenter->Receive(*message);
}
PX_CATCH(false)

void KyNotificationCenterSetSuspended(KyNotificationCenterRef inCenter, Boolean inSuspended)
try {
    if (inCenter != nullptr)
        inCenter->SetSuspended(inSuspended);
}
PX_CATCH()
