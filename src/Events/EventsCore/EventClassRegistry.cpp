// The process-wide registry of event classes, with the installation counts of the types that they watch.

#include "Events/EventsCore/EventClassRegistry.h"

#include "Events/EventOwners.h"
#include "Events/EventsCore/FastPointerList.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/RecursiveLock.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MenuEvents.h>
#include <Plexa/SystemEvents.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowEvents.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr size_t kEventNameSize = 256;

/// One registered class: a copy of its description, which stays where it is while the class is registered.
struct EventClassRec {
    EventClassInfo eventClass;
    /// How many of its watched types, from the first, the class entered in the registry: a type that another class
    /// watches already stops the entering, and stays that class's.
    UInt32 enteredCount = 0;
};

/// A type that some class watches, with how many installations it has.
struct RegistryEntry {
    UInt32 count;
    IndexKey key;
};

constexpr UInt16 kInlineRegistryEntries = 32;

/// A bit for each class of the types in the registry, by a hash of the class: a type whose bit is clear is not in
/// the registry, which is known without its lock.
class WatchedClassFilter {
public:
    void Set(std::span<const RegistryEntry> inEntries)
    {
        std::array<UInt64, kWords> bits {};
        for (const RegistryEntry& entry : inEntries) {
            const size_t bit = BitOf(TypeOfKey(entry.key).eventClass);
            bits[bit / kWordBits] |= UInt64 { 1 } << bit % kWordBits;
        }
        for (size_t word = 0; word < kWords; ++word)
            fBits[word].store(bits[word], std::memory_order_release);
        fGeneration.fetch_add(1, std::memory_order_acq_rel);
    }

    UInt32 Generation() const { return fGeneration.load(std::memory_order_acquire); }

    bool MayHold(OSType inClass) const
    {
        const size_t bit = BitOf(inClass);
        return (fBits[bit / kWordBits].load(std::memory_order_acquire) >> bit % kWordBits & 1) != 0;
    }

private:
    static constexpr size_t kWords = 4;
    static constexpr size_t kWordBits = 64;

    static size_t BitOf(OSType inClass)
    {
        constexpr UInt32 kGoldenRatio = 0x9E3779B1;
        constexpr int kHashShift = 24;
        return (inClass * kGoldenRatio) >> kHashShift;
    }

    std::array<std::atomic<UInt64>, kWords> fBits {};
    std::atomic<UInt32> fGeneration = 1;
};

struct Registry {
    std::list<EventClassRec> classes;           ///< In the order of registration.
    FastPointerList* sGlobalRegistry = nullptr; ///< Sorted as the handler index is; made on first use.
    WatchedClassFilter watchedClasses;
};

constinit std::mutex sLock;

Registry& TheRegistry()
{
    static Immortal<Registry> sRegistry;
    return *sRegistry;
}

EventClassRef RefOf(const EventClassInfo* inClass)
{
    return RecodeRef<EventClassRef>(inClass);
}

// The two searches need the lock.
const EventClassInfo* FindClass(OSType inClassID)
{
    const auto& classes = TheRegistry().classes;
    const auto found =
        std::ranges::find(classes, inClassID, [](const EventClassRec& inRec) { return inRec.eventClass.classID; });
    return found != classes.end() ? &found->eventClass : nullptr;
}

const EventClassInfo* FindClass(EventClassRef inRef)
{
    for (const EventClassRec& rec : TheRegistry().classes) {
        if (RefOf(&rec.eventClass) == inRef)
            return &rec.eventClass;
    }
    return nullptr;
}

/// A copy, whose procedures can be called without the lock; all zeros for an unknown class.
EventClassInfo InfoOfClass(OSType inClassID)
{
    const std::lock_guard lock(sLock);
    const EventClassInfo* info = FindClass(inClassID);
    return info != nullptr ? *info : EventClassInfo {};
}

std::span<const EventDebugNameMap> NamesOf(const EventClassInfo& inClass)
{
    if (inClass.version != kEventClassVersionTwo || inClass.debugNameMap == nullptr)
        return {};
    return { inClass.debugNameMap, inClass.debugNameMapSize };
}

EventTypes WatchedTypesOf(const EventClassInfo& inClass)
{
    if (inClass.installChanged == nullptr || inClass.events == nullptr)
        return {};
    return { inClass.events, inClass.eventCount };
}

SInt32 RegistryEntryComparison(const void* inKey, const void* inElement, void*)
{
    const IndexKey key = *static_cast<const IndexKey*>(inKey);
    const IndexKey element = static_cast<const RegistryEntry*>(inElement)->key;
    if (element == key)
        return 0;
    return element > key ? -1 : 1;
}

FastPointerList* GlobalRegistry()
{
    FastPointerList*& registry = TheRegistry().sGlobalRegistry;
    if (registry == nullptr)
        registry = FPListNewList(sizeof(RegistryEntry), kInlineRegistryEntries);
    return registry;
}

/// The type's entry, or null; valid until the registry changes.
RegistryEntry* FindRegistryEntry(EventTypeSpec inType, UInt32* outPosition = nullptr)
{
    UInt32 position = 0;
    if (!FPListSearch<RegistryEntry>(
            TheRegistry().sGlobalRegistry, MakeKey(inType), RegistryEntryComparison, &position))
        return nullptr;
    if (outPosition != nullptr)
        *outPosition = position;
    return &FPListEntries<RegistryEntry>(TheRegistry().sGlobalRegistry)[position];
}

/// Stops with paramErr at a type that is watched already, or with memFullErr at one that the registry has no room for;
/// the types before it stay, and outEntered counts them.
OSStatus RegisterEventsWithEventRegistry(const EventTypeSpec* inEvents, UInt32 inEventCount, UInt32* outEntered)
{
    *outEntered = 0;
    PX_REQUIRE(inEvents != NULL, nullptr, paramErr);
    PX_REQUIRE(inEventCount > 0, nullptr, paramErr);
    FastPointerList* registry = GlobalRegistry();
    PX_REQUIRE(registry != NULL, nullptr, memFullErr);
    const ScopeExit filter([registry] { TheRegistry().watchedClasses.Set(FPListEntries<RegistryEntry>(registry)); });
    for (const EventTypeSpec type : std::span(inEvents, inEventCount)) {
        UInt32 position = 0;
        if (FPListSearch<RegistryEntry>(registry, MakeKey(type), RegistryEntryComparison, &position))
            return paramErr;
        const UInt16 countBefore = FPListGetCount(registry);
        FPListInsert(registry, RegistryEntry { 0, MakeKey(type) }, static_cast<UInt16>(position));
        if (FPListGetCount(registry) == countBefore)
            return memFullErr;
        ++*outEntered;
    }
    return noErr;
}

OSStatus UnregisterEventsWithEventRegistry(const EventTypeSpec* inEvents, UInt32 inEventCount)
{
    for (const EventTypeSpec type : std::span(inEvents, inEventCount)) {
        UInt32 position = 0;
        if (FindRegistryEntry(type, &position) != nullptr)
            FPListRemove<RegistryEntry>(TheRegistry().sGlobalRegistry, static_cast<UInt16>(position));
    }
    TheRegistry().watchedClasses.Set(FPListEntries<RegistryEntry>(TheRegistry().sGlobalRegistry));
    return noErr;
}

/// Whether this is the first installation of a watched type, or the removal of its last. The lock is held.
bool CountInstallation(EventTypeSpec inType, EventClassHandlerAction inAction)
{
    RegistryEntry* entry = FindRegistryEntry(inType);
    if (entry == nullptr)
        return false;
    if (inAction == kEventClassFirstHandlerInstalled)
        return entry->count++ == 0;
    return entry->count != 0 && --entry->count == 0;
}

/// Counts the types in the order given, and tells the class of each whose first installation or last removal this is
/// as soon as it is counted: counting needs no memory, so a change that was counted is always told. The registry
/// holds a few types of a few classes: a type of another class is not in it, which spares most of a view's types the
/// search, and most installations the lock. Whether any type may be watched.
bool TellClassesOfInstallations(EventTypes inTypes, EventClassHandlerAction inAction)
{
    const WatchedClassFilter& filter = TheRegistry().watchedClasses;
    bool anyWatched = false;
    for (const EventTypeSpec type : inTypes) {
        if (!filter.MayHold(type.eventClass))
            continue;
        anyWatched = true;
        bool changed = false;
        {
            const std::lock_guard lock(sLock);
            changed = CountInstallation(type, inAction);
        }
        if (!changed)
            continue;
        const EventClassInfo info = InfoOfClass(type.eventClass);
        if (info.version != 0
            && PX_CHECK_AS(info.installChanged != nullptr, "classPtr->eventClass.installChanged != NULL"))
            info.installChanged(type.eventKind, inAction);
    }
    return anyWatched;
}

/// The classes that the first installation in the process registers.
constexpr OSType kStandardClasses[] = {
    kEventClassMouse,
    kEventClassKeyboard,
    kEventClassTextInput,
    kEventClassControl,
    kEventClassWindow,
    kEventClassApplication,
    kEventClassMenu,
    kEventClassCommand,
    kEventClassSystem,
    kEventClassVolume,
};

bool IsStandardClassRegistered(OSType inClassID)
{
    return GetEventClassRef(inClassID) != nullptr;
}

RecursiveLock& MainQueueLock()
{
    static Immortal<RecursiveLock> sMutex;
    return *sMutex;
}

}

OSStatus RegisterEventClass(const EventClassInfo* inClass, EventClassRef* outRef)
try {
    PX_REQUIRE(inClass != NULL, "RegisterEventClass_NilClassInfoPassedIn", paramErr);
    PX_REQUIRE(outRef != NULL, "RegisterEventClass_NilRefPtrPassedIn", paramErr);
    *outRef = nullptr;
    PX_REQUIRE(inClass->version == kEventClassVersionOne || inClass->version == kEventClassVersionTwo,
        "RegisterEventClass_InvalidClassVersion", paramErr);

    const std::lock_guard lock(sLock);
    *outRef = RefOf(FindClass(inClass->classID));
    if (*outRef != nullptr)
        return eventClassAlreadyRegisteredErr;

    EventClassRec& rec = TheRegistry().classes.emplace_back(*inClass);
    if (inClass->installChanged != nullptr && PX_CHECK(inClass->events != NULL) && PX_CHECK(inClass->eventCount != 0)) {
        const EventTypes watched = WatchedTypesOf(*inClass);
        const OSStatus entered = PX_VERIFY_AS(
            RegisterEventsWithEventRegistry(watched.data(), static_cast<UInt32>(watched.size()), &rec.enteredCount),
            "RegisterEventsWithEventRegistry( inClass->events, inClass->eventCount ) == 0 ");
        // A type that another class watches stays that class's; a class whose types found no room would never hear of
        // their installations, and goes again.
        if (entered == memFullErr) {
            UnregisterEventsWithEventRegistry(watched.data(), rec.enteredCount);
            TheRegistry().classes.pop_back();
            return memFullErr;
        }
    }
    *outRef = RefOf(&rec.eventClass);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UnregisterEventClass(EventClassRef inToken)
try {
    PX_REQUIRE_AS(inToken != nullptr, "ptr != NULL", "UnregisterEventClass_NilClassRefPassedIn", eventClassInvalidErr);

    const std::lock_guard lock(sLock);
    auto& classes = TheRegistry().classes;
    const auto rec = std::ranges::find_if(
        classes, [inToken](const EventClassRec& inRec) { return RefOf(&inRec.eventClass) == inToken; });
    PX_REQUIRE_AS(rec != classes.end(), "IsValidClassRef( inToken )", "UnregisterEventClass_BadClassRefPassedIn",
        eventClassInvalidErr);
    const EventClassInfo& info = rec->eventClass;
    if (info.installChanged != nullptr && PX_CHECK_AS(info.events != NULL, "ptr->eventClass.events != NULL")
        && PX_CHECK_AS(info.eventCount != 0, "ptr->eventClass.eventCount != 0")) {
        const EventTypes watched = WatchedTypesOf(info).first(rec->enteredCount);
        PX_VERIFY_AS(UnregisterEventsWithEventRegistry(watched.data(), static_cast<UInt32>(watched.size())),
            "UnregisterEventsWithEventRegistry( ptr->eventClass.events, ptr->eventClass.eventCount ) == 0 ");
    }
    classes.erase(rec);
    return noErr;
}
PX_CATCH(memFullErr)

void TerminateEventClassRegistry()
{
    for (;;) {
        EventClassRef first = nullptr;
        {
            const std::lock_guard lock(sLock);
            if (TheRegistry().classes.empty())
                return;
            first = RefOf(&TheRegistry().classes.front().eventClass);
        }
        UnregisterEventClass(first);
    }
}

OSType DebugOSTypeFromChars(const char* inChars)
try {
    if (inChars == nullptr)
        return 0;
    OSType code = 0;
    for (size_t i = 0; i < sizeof(OSType); ++i)
        code = code << CHAR_BIT | static_cast<UInt8>(inChars[i]);
    return code;
}
PX_CATCH(OSType {})

EventClassRef GetEventClassRef(OSType inClassID)
try {
    const std::lock_guard lock(sLock);
    return RefOf(FindClass(inClassID));
}
PX_CATCH(nullptr)

OSType GetEventClassID(EventClassRef inRef)
try {
    const std::lock_guard lock(sLock);
    const EventClassInfo* info = FindClass(inRef);
    return info != nullptr ? info->classID : 0;
}
PX_CATCH(OSType {})

Boolean IsValidClassRef(EventClassRef inRef)
try {
    const std::lock_guard lock(sLock);
    return FindClass(inRef) != nullptr;
}
PX_CATCH(false)

std::string EventTypeName(EventTypeSpec inType)
{
    for (const EventDebugNameMap& entry : NamesOf(InfoOfClass(inType.eventClass))) {
        if (entry.eventID == inType.eventKind)
            return entry.eventName;
    }
    char name[kEventNameSize];
    std::snprintf(name, sizeof(name), "%4.4s %ld", FourCharText(inType.eventClass).chars,
        static_cast<long>(static_cast<SInt32>(inType.eventKind)));
    return name;
}

void GetEventNameByTypeSpec(const EventTypeSpec* inSpec, char* outName)
try {
    // Cleared first, so that a name that memory cuts short leaves the caller an empty text.
    outName[0] = 0;
    std::snprintf(outName, kEventNameSize, "%s", EventTypeName(*inSpec).c_str());
}
PX_CATCH()

Boolean GetEventTypeSpecByName(const char* inName, EventTypeSpec* outSpec)
try {
    const std::lock_guard lock(sLock);
    const auto& classes = TheRegistry().classes;
    for (auto rec = classes.rbegin(); rec != classes.rend(); ++rec) {
        for (const EventDebugNameMap& entry : NamesOf(rec->eventClass)) {
            if (std::strcmp(entry.eventName, inName) == 0) {
                *outSpec = { rec->eventClass.classID, entry.eventID };
                return true;
            }
        }
    }
    return false;
}
PX_CATCH(false)

Ref<KyStringRef> CopyClassDescription(EventRef inEvent)
{
    const auto describe = InfoOfClass(GetEventClass(inEvent)).describe;
    return describe != nullptr ? Adopted(describe(inEvent, kEventClassDescribeEvent)) : nullptr;
}

bool LoadStandardEventClasses()
{
    static bool sLoadedStandardClasses = false;
    static bool sLoading = false;
    if (sLoadedStandardClasses || sLoading)
        return true;
    sLoading = true;
    const ScopeExit loaded([] { sLoading = false; });
    std::array<bool, std::size(kStandardClasses)> wereRegistered {};
    std::ranges::transform(kStandardClasses, wereRegistered.begin(), IsStandardClassRegistered);
    _RegisterStandardEventClasses();
    if (std::ranges::all_of(kStandardClasses, IsStandardClassRegistered)) {
        sLoadedStandardClasses = true;
        return true;
    }
    for (size_t index = 0; index < std::size(kStandardClasses); ++index) {
        if (!wereRegistered[index])
            UnregisterStandardEventClass(kStandardClasses[index], kOnlyIfRegistered);
    }
    return false;
}

bool GlobalRegistryEventsRegistered(EventTypes inTypes)
{
    LoadStandardEventClasses();
    return TellClassesOfInstallations(inTypes, kEventClassFirstHandlerInstalled);
}

UInt32 GlobalRegistryGeneration()
{
    return TheRegistry().watchedClasses.Generation();
}

bool GlobalRegistryEventsUnregistered(EventTypes inTypes)
{
    return TellClassesOfInstallations(inTypes, kEventClassLastHandlerRemoved);
}

void GlobalRegistryEventRegistered(EventTypeSpec inType)
{
    GlobalRegistryEventsRegistered({ &inType, 1 });
}

void GlobalRegistryEventUnregistered(EventTypeSpec inType)
{
    GlobalRegistryEventsUnregistered({ &inType, 1 });
}

OSStatus RegisterStandardEventClass(const StandardEventClass& inClass)
{
    const EventClassInfo info {
        .version = kEventClassVersionTwo,
        .classID = inClass.classID,
        .installChanged = inClass.installChanged,
        .events = inClass.watchedTypes.data(),
        .eventCount = static_cast<UInt32>(inClass.watchedTypes.size()),
        .describe = inClass.describe,
        .debugNameMap = inClass.names.data(),
        .debugNameMapSize = static_cast<UInt32>(inClass.names.size()),
    };
    EventClassRef ref = nullptr;
    return RegisterEventClass(&info, &ref);
}

void UnregisterStandardEventClass(OSType inClassID, bool inOnlyIfRegistered)
{
    const EventClassRef registered = GetEventClassRef(inClassID);
    if (registered != nullptr || !inOnlyIfRegistered)
        UnregisterEventClass(registered);
}

OSStatus _RegisterStandardEventClasses()
try {
    InitializeMouseEvents();
    InitializeKeyboardEvents();
    InitializeTextInputEvents();
    InitializeControlEvents();
    InitializeWindowEvents();
    InitializeApplicationEvents();
    InitializeMenuEvents();
    InitializeCommandEvents();
    InitializeSystemEvents();
    return RegisterVolumeClass();
}
PX_CATCH(memFullErr)

OSStatus _EventThreadLock(EventThreadLockID inLock)
try {
    if (inLock != kEventThreadLockMainQueue)
        return paramErr;
    MainQueueLock().Lock();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _EventThreadUnlock(EventThreadLockID inLock)
try {
    if (inLock != kEventThreadLockMainQueue)
        return paramErr;
    return MainQueueLock().Unlock();
}
PX_CATCH(memFullErr)
