// Toolbars and items made for a test, a delegate that answers from lists, and a record of the events sent.
#pragma once

#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Makes toolbars and items that live as long as the test, routes their events to lambdas, and
// keeps a log of event kinds. Created objects pass through Keep, whose list the destructor
// releases. Listen is the one way to the event system: RecordKinds and AnswerIdentifiers build
// their handlers on it, and Dispatch leads an event back to the function it was installed with.
// Handlers, objects and functions depend on each other, so they are taken down in that order.
class ToolbarFixture : public testing::Test {
protected:
    // Handlers come off while the objects they are attached to still exist. The functions they
    // call are owned by fCallbacks, a member, and so are destroyed after this body has run. A
    // derived fixture's destructor runs before this one, with the handlers still installed.
    ~ToolbarFixture() override
    {
        for (EventHandlerRef handler : fHandlers)
            RemoveEventHandler(handler);
        for (PxObjectRef object : fObjects)
            KyRelease(object);
    }

    PxToolbarRef MakeToolbar(const char* inIdentifier = "test.toolbar", OptionBits inAttributes = 0)
    {
        PxToolbarRef toolbar = nullptr;
        EXPECT_EQ(PxToolbarCreate(MakeString(inIdentifier), inAttributes, &toolbar), noErr);
        return Keep(toolbar);
    }

    PxToolbarItemRef MakeItem(const char* inIdentifier, OptionBits inAttributes = 0)
    {
        PxToolbarItemRef item = nullptr;
        EXPECT_EQ(PxToolbarItemCreate(MakeString(inIdentifier), inAttributes, &item), noErr);
        return Keep(item);
    }

    // Takes over the caller's reference, to be released once at the end of the test. An object
    // kept twice would be released twice. Null passes through unlisted, so the result can be
    // tested directly.
    PxObjectRef Keep(PxObjectRef inObject)
    {
        if (inObject != nullptr)
            fObjects.push_back(inObject);
        return inObject;
    }

    /// Calls the function for each event of the types on the object's target; answers what it answers.
    void Listen(PxObjectRef inObject, std::vector<EventTypeSpec> inTypes, std::function<OSStatus(EventRef)> inHandler)
    {
        // Allocated on the heap because the event system holds its bare address as user data; that
        // address must not change when fCallbacks grows.
        auto* const handler = new std::function<OSStatus(EventRef)>(std::move(inHandler));
        fCallbacks.emplace_back(handler);
        EventHandlerRef ref = nullptr;
        InstallEventHandler(PxObjectGetEventTarget(inObject), Dispatch, static_cast<UInt32>(inTypes.size()),
            inTypes.data(), handler, &ref);
        fHandlers.push_back(ref);
    }

    /// Records the kinds of every notification of the class on the object's target.
    void RecordKinds(PxObjectRef inObject, OSType inClass, std::initializer_list<UInt32> inKinds)
    {
        std::vector<EventTypeSpec> types;
        for (UInt32 kind : inKinds)
            types.push_back({ inClass, kind });
        Listen(inObject, types, [this](EventRef inEvent) {
            fKinds.push_back(GetEventKind(inEvent));
            return eventNotHandledErr;
        });
    }

    /// Answers the default (or allowed) request with identifiers.
    void AnswerIdentifiers(PxToolbarRef inToolbar, UInt32 inKind, std::vector<std::string> inIdentifiers)
    {
        // The identifiers are captured by copy, since the event arrives after this call has
        // returned. The answer is given by appending to the array that comes with the event.
        Listen(inToolbar, { { kEventClassToolbar, inKind } }, [inIdentifiers](EventRef inEvent) {
            KyMutableArrayRef list = nullptr;
            GetEventParameter(
                inEvent, kEventParamMutableArray, typeKyMutableArrayRef, nullptr, sizeof(list), nullptr, &list);
            for (const std::string& identifier : inIdentifiers)
                KyArrayAppendValue(list, MakeString(identifier));
            return noErr;
        });
    }

    static std::vector<std::string> IdentifiersOf(PxToolbarRef inToolbar)
    {
        KyArrayRef items = nullptr;
        PxToolbarCopyItems(inToolbar, &items);
        std::vector<std::string> identifiers;
        for (KyTypeRef item : ValuesOfArray(items)) {
            KyStringRef identifier = nullptr;
            PxToolbarItemCopyIdentifier(static_cast<PxObjectRef>(const_cast<void*>(item)), &identifier);
            identifiers.push_back(ToStdString(identifier));
            KyRelease(identifier);
        }
        KyRelease(items);
        return identifiers;
    }

    std::vector<UInt32> fKinds;

private:
    static OSStatus Dispatch(EventHandlerCallRef, EventRef inEvent, void* inHandler)
    {
        return (*static_cast<std::function<OSStatus(EventRef)>*>(inHandler))(inEvent);
    }

    std::vector<PxObjectRef> fObjects;
    std::vector<EventHandlerRef> fHandlers;
    std::vector<std::unique_ptr<std::function<OSStatus(EventRef)>>> fCallbacks;
};
