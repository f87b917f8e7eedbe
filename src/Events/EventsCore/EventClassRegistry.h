// What the event model asks of the registered classes: names, descriptions, and word of their handlers.
#pragma once

#include "Support/Ref.h"

#include <Plexa/Private/EventsPrivate.h>

#include <span>
#include <string>

/// An event type as one number, which sorts by class and then by kind.
using IndexKey = UInt64;

constexpr int kIndexKeyClassShift = 32;

constexpr IndexKey MakeKey(EventTypeSpec inType)
{
    return IndexKey { inType.eventClass } << kIndexKeyClassShift | inType.eventKind;
}

constexpr EventTypeSpec TypeOfKey(IndexKey inKey)
{
    return { static_cast<OSType>(inKey >> kIndexKeyClassShift), static_cast<UInt32>(inKey) };
}

/// The kind's registered name, or else its class code and number.
std::string EventTypeName(EventTypeSpec inType);

/// What the event's class says of it, or null.
Ref<KyStringRef> CopyClassDescription(EventRef inEvent);

/// Registers the standard event classes, once in the process. Memory that runs short takes away the classes that
/// this call registered, for the next call to try again: false then.
bool LoadStandardEventClasses();

/// Count one installation of a type up or down. A class that watches the type hears of the first and the last.
void GlobalRegistryEventRegistered(EventTypeSpec inType);
void GlobalRegistryEventUnregistered(EventTypeSpec inType);
/// The same for each of many types, in the order given, taking the registry's lock once. Whether any of them is of a
/// class that the registry holds types of.
bool GlobalRegistryEventsRegistered(std::span<const EventTypeSpec> inTypes);
bool GlobalRegistryEventsUnregistered(std::span<const EventTypeSpec> inTypes);

/// A number that changes whenever the classes that the registry holds types of may have changed.
UInt32 GlobalRegistryGeneration();

/// Unregisters every class, for a process that is ending. Nothing in the library calls it.
void TerminateEventClassRegistry();
