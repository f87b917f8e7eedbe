// Numbered events, and handlers made from lambdas.
#pragma once

#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

// Gives the event tests an owning wrapper for events, a way to install lambdas as handlers and a
// short post to the main queue. A TestEvent holds one reference and converts to EventRef, so it
// can be passed straight to the calls under test while it stays the owner.
constexpr OSType kTestClass = 'test';
constexpr EventTypeSpec kTestType { kTestClass, 1 };
constexpr EventParamName kValue = 'valu';

struct TestEvent : std::unique_ptr<OpaqueEventRef, void (*)(EventRef)> {
    // Takes over the caller's reference without retaining, so an event that is merely lent must
    // not be wrapped.
    explicit TestEvent(EventRef inEvent)
        : unique_ptr(inEvent, ReleaseEvent)
    {
    }
    explicit TestEvent(UInt32 inKind = 1, OSType inClass = kTestClass, EventTime inWhen = 0)
        : TestEvent(nullptr)
    {
        EventRef event = nullptr;
        CreateEvent(nullptr, inClass, inKind, inWhen, kEventAttributeNone, &event);
        reset(event);
    }
    operator EventRef() const { return get(); }

    template<typename T>
    const TestEvent& Set(EventParamType inType, T inValue, EventParamName inName = kValue) const
    {
        EXPECT_EQ(SetEventParameter(get(), inName, inType, sizeof(inValue), &inValue), noErr);
        return *this;
    }

    template<typename T>
    T Get(EventParamType inType, EventParamName inName = kValue) const
    {
        T value {};
        EXPECT_EQ(GetEventParameter(get(), inName, inType, nullptr, sizeof(value), nullptr, &value), noErr);
        return value;
    }
};

using HandlerFunction = std::function<OSStatus(EventHandlerCallRef, EventRef)>;

inline EventHandlerRef InstallFunction(EventTargetRef inTarget, HandlerFunction inFunction,
    EventTypeSpec inType = kTestType, decltype(InstallEventHandler)* inInstall = InstallEventHandler)
{
    // A list keeps its elements in place as it grows, and the handlers hold pointers to them as
    // their data. Nothing is ever erased, so what a lambda captures by reference must outlive its
    // handler, not this call.
    static std::list<HandlerFunction> sFunctions;
    const auto call = [](EventHandlerCallRef inCall, EventRef inEvent, void* inData) {
        return (*static_cast<HandlerFunction*>(inData))(inCall, inEvent);
    };
    EventHandlerRef handler = nullptr;
    EXPECT_EQ(inInstall(inTarget, call, 1, &inType, &sFunctions.emplace_back(std::move(inFunction)), &handler), noErr);
    return handler;
}

inline OSStatus Post(EventRef inEvent, EventPriority inPriority = kEventPriorityStandard)
{
    return PostEventToQueueInternal(GetMainEventQueue(), inEvent, inPriority, true);
}
