// Elements and observers, and the road from a client's request to the server.

#include <Platform/AXElement.h>

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/RuntimeType.h"

#include <Platform/KyData.h>
#include <Platform/KyNumber.h>

#include <vector>

// Wraps a run of bytes and a type code in a runtime object, and passes requests about it to the
// one callback table that a server has registered. The public element calls go through Ask, which
// checks the arguments, finds the server and hands it the element's bytes and type in place of the
// element. Observers travel to the server as client IDs and come back through
// _AXUIElementPostNotification, which queues the notification in Mailbox for the main run loop. A
// server has to be registered before a request can succeed.
struct __AXUIElement {
    KyRuntimeBase base;
    OSType type;
    KyDataRef data;
};

// The callback doubles as the sign of life: AXObserverInvalidate sets it to null, and Mailbox then
// skips the observer. The refCon is handed back to the callback untouched.
struct __AXObserver {
    KyRuntimeBase base;
    AXObserverCallback callback;
    void* refCon;
};

namespace {

// Null until a server registers, and Ask then answers kAXErrorCannotComplete. This is the caller's
// own table and not a copy, so the table must stay in place while it is registered.
const AXUIElementServerCallbacks* gServer;

// Elements have no identity beyond type and data: two that were created apart from the same bytes
// and type are equal and can stand for each other as keys. The finalizer adopts the data into a
// temporary, whose end releases the reference that the element owned.
constexpr KyRuntimeClass kElementClass {
    .className = "AXUIElement",
    .finalize = [](KyTypeRef inElement) { Adopted(static_cast<AXUIElementRef>(inElement)->data); },
    .equal = [](KyTypeRef inLeft, KyTypeRef inRight) -> Boolean {
        const auto left = static_cast<AXUIElementRef>(inLeft);
        const auto right = static_cast<AXUIElementRef>(inRight);
        // The pointer test comes first so that two elements without data match; KyEqual is reached
        // only when both have some.
        return left->type == right->type
            && (left->data == right->data || (left->data && right->data && KyEqual(left->data, right->data)));
    },
    .hash = [](KyTypeRef inElement) -> KyHashCode {
        const auto element = static_cast<AXUIElementRef>(inElement);
        // The type is left out when there is data. Equal elements still hash alike, as the rule
        // for hashes demands; elements that differ only in type merely collide.
        return element->data != nullptr ? KyHash(element->data) : element->type;
    },
};

KyTypeID ObserverTypeID()
{
    static constexpr KyRuntimeClass kObserverClass { .className = "AXObserver" };
    static RuntimeType sType(kObserverClass);
    return sType.ID();
}

// The runtime is told only the bytes that follow the base, hence the subtraction. Instance must
// therefore begin with its KyRuntimeBase. The fields are for the caller to fill in, and the result
// may be null.
template<typename Instance>
Instance* CreateInstance(KyTypeID inType)
{
    return static_cast<Instance*>(const_cast<void*>(
        _KyRuntimeCreateInstance(nullptr, inType, sizeof(Instance) - sizeof(KyRuntimeBase), nullptr)));
}

// Picks the server's entry by member pointer, so that one body serves all the requests. Checks run
// in order: a foreign object or a null pointer among the arguments is kAXErrorIllegalArgument even
// when no server is registered; only then does a missing server count.
template<typename Callback, typename... Arguments>
AXError Ask(Callback AXUIElementServerCallbacks::*inEntry, AXUIElementRef inElement, Arguments... inArguments)
{
    const auto isNull = [](auto inArgument) {
        // Numbers such as an index or a coordinate pass unchecked, since zero is a proper value
        // for them.
        if constexpr (std::is_pointer_v<decltype(inArgument)>)
            return inArgument == nullptr;
        return false;
    };
    if (KyGetTypeID(inElement) != AXUIElementGetTypeID() || (isNull(inArguments) || ...))
        return kAXErrorIllegalArgument;
    if (gServer == nullptr)
        return kAXErrorCannotComplete;
    // Each entry of the table takes the data and the type first and one more pointer last, which
    // is always null here.
    return (gServer->*inEntry)(inElement->data, inElement->type, inArguments..., nullptr);
}

/// Notifications wait for the main loop, because the server is walking its registry when it posts one.
class Mailbox {
public:
    static Mailbox& Get()
    {
        // Allocated once and never destroyed, so the run loop source cannot fire into a mailbox
        // that is gone at exit.
        static auto* const sMailbox = new Mailbox;
        return *sMailbox;
    }

    void Post(AXObserverRef inObserver, KyStringRef inNotification, AXUIElementRef inElement)
    {
        // The letter holds its own references, because the poster may release all three objects
        // before the main loop gets round to the delivery.
        fLetters.push_back({ Retained(inObserver), Retained(inNotification), Retained(inElement) });
        KyRunLoopSourceSignal(fSource);
        // Signalling only marks the source as ready; a main loop that is asleep would not notice
        // until something else woke it.
        KyRunLoopWakeUp(KyRunLoopGetMain());
    }

private:
    struct Letter {
        Ref<AXObserverRef> observer;
        Ref<KyStringRef> notification;
        Ref<AXUIElementRef> element;
    };

    Mailbox()
    {
        const KyRunLoopSourceContext context { .perform = [](void*) { Get().Deliver(); } };
        fSource = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
        KyRunLoopAddSource(KyRunLoopGetMain(), fSource, kKyRunLoopCommonModes);
    }

    void Deliver()
    {
        // The queue is emptied before the first callback runs. A callback that posts again thus
        // adds to a fresh vector instead of the one being walked, and its letter goes out in a
        // later round.
        for (const Letter& letter : std::exchange(fLetters, {})) {
            // Tested at delivery and not at posting: an observer may be invalidated while its
            // letter waits, or by an earlier letter of the same round.
            if (letter.observer->callback != nullptr)
                letter.observer->callback(letter.element, letter.notification, letter.observer->refCon);
        }
    }

    std::vector<Letter> fLetters;
    Ref<KyRunLoopSourceRef> fSource;
};

using Server = AXUIElementServerCallbacks;

}

KyTypeID AXUIElementGetTypeID()
try {
    static RuntimeType sType(kElementClass);
    return sType.ID();
}
PX_CATCH(KyTypeID {})

AXUIElementRef AXUIElementCreateApplication()
try {
    // The application element has a type but no bytes, which is why null data has to be legal
    // everywhere else.
    return _AXUIElementCreateWithPtr(nullptr, 0, kAXApplicationElementType);
}
PX_CATCH(nullptr)

AXUIElementRef _AXUIElementCreateWithPtr(const void* inBytes, KyIndex inLength, OSType inType)
try {
    auto* element = CreateInstance<__AXUIElement>(AXUIElementGetTypeID());
    if (element == nullptr)
        return nullptr;
    element->type = inType;
    element->data = inBytes != nullptr ? KyDataCreate(nullptr, static_cast<const UInt8*>(inBytes), inLength) : nullptr;
    // An element without the bytes that it was made with would name nothing.
    if (inBytes != nullptr && element->data == nullptr) {
        KyRelease(element);
        return nullptr;
    }
    return element;
}
PX_CATCH(nullptr)

AXError _AXUIElementGetData(AXUIElementRef inElement, KyDataRef* outData, OSType* outType)
try {
    // The data goes out as the element's own reference, without an extra retain, so it is good
    // only as long as the element lives.
    if (KyGetTypeID(inElement) != AXUIElementGetTypeID())
        return kAXErrorIllegalArgument;
    *outData = inElement->data;
    *outType = inElement->type;
    return noErr;
}
PX_CATCH(kAXErrorCannotComplete)

AXError _AXUIElementRegisterServerWithRunLoop(const AXUIElementServerCallbacks* inCallbacks, KyRunLoopRef, KyStringRef)
try {
    gServer = inCallbacks;
    return inCallbacks != nullptr ? AXError(noErr) : AXError(kAXErrorIllegalArgument);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyAttributeNames(AXUIElementRef inElement, KyArrayRef* outNames)
try {
    return Ask(&Server::copyAttributeNames, inElement, outNames);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef* outValue)
try {
    return Ask(&Server::copyAttributeValue, inElement, inAttribute, outValue);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyAttributeValues(
    AXUIElementRef inElement, KyStringRef inAttribute, SInt32 inIndex, SInt32 inMaxValues, KyArrayRef* outValues)
try {
    return Ask(&Server::copyAttributeValues, inElement, inAttribute, inIndex, inMaxValues, outValues);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyMultipleAttributeValues(
    AXUIElementRef inElement, KyArrayRef inAttributes, UInt32 inOptions, KyArrayRef* outValues)
try {
    return Ask(&Server::copyMultipleAttributeValues, inElement, inAttributes, inOptions, outValues);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementIsAttributeSettable(AXUIElementRef inElement, KyStringRef inAttribute, Boolean* outSettable)
try {
    // Checked here because Ask sees only the address of the local variable, which is never null.
    if (outSettable == nullptr)
        return kAXErrorIllegalArgument;
    // The server answers one of the two constant Boolean objects, which are not released.
    KyBooleanRef settable = nullptr;
    const AXError status = Ask(&Server::isAttributeSettable, inElement, inAttribute, &settable);
    *outSettable = status == noErr && settable != nullptr && KyBooleanGetValue(settable);
    return status;
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementSetAttributeValue(AXUIElementRef inElement, KyStringRef inAttribute, KyTypeRef inValue)
try {
    return Ask(&Server::setAttributeValue, inElement, inAttribute, inValue);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyActionNames(AXUIElementRef inElement, KyArrayRef* outNames)
try {
    return Ask(&Server::copyActionNames, inElement, outNames);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementPerformAction(AXUIElementRef inElement, KyStringRef inAction)
try {
    return Ask(&Server::performAction, inElement, inAction);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXUIElementCopyElementAtPosition(AXUIElementRef inRoot, float inX, float inY, AXUIElementRef* outElement)
try {
    return Ask(&Server::copyElementAtPosition, inRoot, inX, inY, outElement);
}
PX_CATCH(kAXErrorCannotComplete)

AXObserverRef AXObserverCreate(AXObserverCallback inCallback, void* inRefCon)
try {
    auto* observer = CreateInstance<__AXObserver>(ObserverTypeID());
    if (observer == nullptr)
        return nullptr;
    observer->callback = inCallback;
    observer->refCon = inRefCon;
    return observer;
}
PX_CATCH(nullptr)

AXError AXObserverAddNotification(AXObserverRef inObserver, AXUIElementRef inElement, KyStringRef inNotification)
try {
    return Ask(&Server::addObserver, inElement, inObserver, inNotification);
}
PX_CATCH(kAXErrorCannotComplete)

AXError AXObserverRemoveNotification(AXObserverRef inObserver, AXUIElementRef inElement, KyStringRef inNotification)
try {
    return Ask(&Server::removeObserver, inElement, inObserver, inNotification);
}
PX_CATCH(kAXErrorCannotComplete)

void AXObserverInvalidate(AXObserverRef inObserver)
try {
    // Cleared before the server hears of it, so that letters already queued no longer reach a
    // callback whose refCon the client may be about to free.
    const_cast<__AXObserver*>(inObserver)->callback = nullptr;
    if (gServer != nullptr)
        gServer->observerClientDied(inObserver, nullptr);
}
PX_CATCH()

AXError _AXUIElementPostNotification(KyTypeRef inClientID, KyStringRef inNotification, AXUIElementRef inElement)
try {
    // The server passes back whatever client ID it holds. One that is not an observer is passed
    // over, and the call still reports noErr.
    if (KyGetTypeID(inClientID) == ObserverTypeID())
        Mailbox::Get().Post(static_cast<AXObserverRef>(inClientID), inNotification, inElement);
    return noErr;
}
PX_CATCH(kAXErrorCannotComplete)
