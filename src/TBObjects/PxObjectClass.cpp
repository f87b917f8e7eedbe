// Object classes and their registry.

#include "TBObjects/PxObjectClass.h"

#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <Plexa/Private/PxObjectPrivate.h>

#include <atomic>
#include <cstdio>
#include <limits>

namespace {

constexpr OptionBits kPxObjectInvalidPublicOptions = ~OptionBits { 0 };

/// Made at its first use, and at each use after while memory was too short to make it. Classes are registered on the
/// main thread only.
KyMutableDictionaryRef Registry()
{
    static KyMutableDictionaryRef sRegistry = nullptr;
    if (sRegistry == nullptr)
        sRegistry = KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr);
    return sRegistry;
}

/// Counts every change of the registry, so that a class remembered from before a change is looked up again.
std::atomic<UInt32> sRegistryGeneration { 1 };

/// The class that this thread last found by a constant identifier. The objects of one class are made one after
/// another, and each creation looks its class up several times. Only constants are remembered: they never change and
/// never go, so their address names the same text for good.
struct LastFound {
    KyStringRef classID = nullptr;
    PxObjectClass* found = nullptr;
    UInt32 generation = 0;
};

// Its few bytes fit the reserve that the C library keeps for libraries opened late, so a look needs no lookup call.
thread_local __attribute__((tls_model("initial-exec"))) LastFound tLastFound;

bool IsConstant(KyStringRef inText)
{
    return KyGetRetainCount(inText) == std::numeric_limits<SInt32>::max();
}

void NoteRegistryChanged()
{
    sRegistryGeneration.fetch_add(1, std::memory_order_relaxed);
}

PxObjectClass* FindRegistered(KyStringRef inClassID)
{
    LastFound& last = tLastFound;
    const UInt32 generation = sRegistryGeneration.load(std::memory_order_relaxed);
    if (last.classID == inClassID && last.generation == generation)
        return last.found;
    auto* const found = static_cast<PxObjectClass*>(const_cast<void*>(KyDictionaryGetValue(Registry(), inClassID)));
    if (found != nullptr && IsConstant(inClassID))
        last = { inClassID, found, generation };
    return found;
}

bool AreRequiredEventsInList(ItemCount inNumEvents, const EventTypeSpec* inEventList)
{
    const auto holds = [list = EventTypes(inEventList, inNumEvents)](UInt32 inKind) {
        return std::ranges::find(list, EventTypeSpec { kEventClassPxObject, inKind }) != list.end();
    };
    return holds(kEventPxObjectConstruct) && holds(kEventPxObjectDestruct);
}

OSStatus RegisterForCaller(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions, OptionBits inKind,
    EventHandlerUPP inConstructProc, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructData,
    PxObjectClassRef* outClassRef)
{
    PX_REQUIRE((inOptions & kPxObjectInvalidPublicOptions) == 0, "InvalidOptions", paramErr);

    PxObjectClass* theClass = nullptr;
    PX_PROPAGATE(PxObjectClass::Register(
        inClassID, inBaseClassID, inKind, inConstructProc, inNumEvents, inEventList, inConstructData, &theClass));
    if (outClassRef != nullptr)
        *outClassRef = theClass->GetEncodedRef();
    return noErr;
}

}

PxObjectClass::PxObjectClass() = default;

PxObjectClass::~PxObjectClass()
{
    if (fBaseClass != nullptr)
        --fBaseClass->fNumSubclasses;
}

OSStatus PxObjectClass::Register(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructor, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructorData,
    PxObjectClass** outClass)
{
    PX_REQUIRE(inClassID != NULL, "InvalidClassID", paramErr);
    if (inConstructor != nullptr && (inOptions & (kPxObjectClassIsDirect | kPxObjectClassIsToolboxClass)) == 0) {
        PX_REQUIRE(inNumEvents > 0 && inEventList != NULL, "InvalidEventParams", paramErr);
        PX_REQUIRE_AS(AreRequiredEventsInList(inNumEvents, inEventList),
            "AreRequiredEventsInList( inNumEvents, inEventList )", "RequiredEventsMissing", paramErr);
    }

    PxObjectClass* const baseClass = Lookup(inBaseClassID, true);
    if (inBaseClassID != nullptr)
        PX_REQUIRE(baseClass != NULL, "InvalidBaseClass", paramErr);
    const PxObjectClass* const test = Lookup(inClassID, false);
    PX_REQUIRE(test == NULL, "ClassIDExists", pxObjectClassExistsErr);

    auto* const theClass = new (std::nothrow) PxObjectClass;
    PX_REQUIRE(theClass != NULL, "CantAllocateClass", memFullErr);
    // A class that cannot be made whole, or that the registry has no room for, goes.
    ScopeExit drop([&] { delete theClass; });
    theClass->fClassID = Adopted(KyStringCreateCopy(nullptr, inClassID));
    if (theClass->fClassID == nullptr)
        return memFullErr;
    theClass->fAttributes = inOptions;
    theClass->fConstructor = inConstructor;
    theClass->fConstructorData = inConstructorData;
    if (inEventList != nullptr)
        theClass->fEventList.assign(inEventList, inEventList + inNumEvents);
    theClass->SetBaseClass(baseClass);

    const OSStatus stored = StoreValue(Registry(), theClass->fClassID, theClass);
    NoteRegistryChanged();
    if (stored != noErr)
        return stored;
    drop.Dismiss();
    if (outClass != nullptr)
        *outClass = theClass;
    return noErr;
}

OSStatus PxObjectClass::Unregister()
{
    if (fNumInstances != 0)
        return pxObjectClassHasInstancesErr;
    if (fNumSubclasses != 0)
        return pxObjectClassHasSubclassesErr;
    KyDictionaryRemoveValue(Registry(), fClassID);
    NoteRegistryChanged();
    delete this;
    return noErr;
}

PxObjectClass* PxObjectClass::Lookup(KyStringRef inClassID, bool inSearchLazy)
{
    if (inClassID == nullptr)
        return nullptr;
    PxObjectClass* const found = FindRegistered(inClassID);
    if (found != nullptr || !inSearchLazy)
        return found;

    PlexkitRegisterLazyPxObjectClass(inClassID);
    return Lookup(inClassID, false);
}

void PxObjectClass::PrintRegistry()
{
    const auto name = [](const PxObjectClass* inClass) {
        return inClass != nullptr ? ToStdString(inClass->fClassID, kKyStringEncodingASCII) : "<none>";
    };

    std::printf("Printing PxObject Class Registry...\n");
    for (const KyTypeRef classID : KeysOfDictionary(Registry())) {
        const PxObjectClass* theClass = Lookup(static_cast<KyStringRef>(classID), false);
        std::printf("  Class: %s\n", name(theClass).c_str());
        std::printf("      Base Class: %s\n", name(theClass->fBaseClass).c_str());
        std::printf("      Num Subclasses: %u\n", theClass->fNumSubclasses);
        std::printf("      Num Instances: %ld\n", static_cast<long>(theClass->fNumInstances));
    }
}

PxObjectClass* PxObjectClass::GetPxObjectClassFromRef(PxObjectClassRef inRef)
{
    return RecodeRef<PxObjectClass*>(inRef);
}

PxObjectClass* PxObjectClass::FindRegisteredRef(PxObjectClassRef inRef)
{
    // Only a class in the registry may be read: any other address is the caller's mistake.
    struct Search {
        const PxObjectClass* wanted;
        bool found;
    } search { GetPxObjectClassFromRef(inRef), false };
    const auto compare = [](const void*, const void* inClass, void* ioSearch) {
        auto& search = *static_cast<Search*>(ioSearch);
        search.found |= inClass == search.wanted;
    };
    KyDictionaryApplyFunction(Registry(), compare, &search);
    return search.found ? const_cast<PxObjectClass*>(search.wanted) : nullptr;
}

PxObjectClassRef PxObjectClass::GetEncodedRef() const
{
    return RecodeRef<PxObjectClassRef>(this);
}

bool PxObjectClass::IsOfClass(const PxObjectClass* inClass) const
{
    for (const PxObjectClass* level = this; level != nullptr; level = level->fBaseClass) {
        if (level == inClass)
            return true;
    }
    return false;
}

bool PxObjectClass::IsOfClass(KyStringRef inClassID) const
{
    return IsOfClass(Lookup(inClassID, false));
}

void PxObjectClass::MakeSubclassOf(KyStringRef inClassID)
{
    PxObjectClass* const target = Lookup(inClassID, false);
    PX_REQUIRE(target != NULL, nullptr);

    PxObjectClass* top = this;
    while (top->fBaseClass != nullptr)
        top = top->fBaseClass;

    // A class of this very chain would close it into a ring.
    if (!target->IsOfClass(top))
        top->SetBaseClass(target);
}

ItemCount PxObjectClass::GetNumEvents() const
{
    return static_cast<ItemCount>(fEventList.size());
}

const EventTypeSpec* PxObjectClass::GetEventList() const
{
    return fEventList.data();
}

void PxObjectClass::SetBaseClass(PxObjectClass* inBaseClass)
{
    fBaseClass = inBaseClass;
    if (fBaseClass != nullptr)
        ++fBaseClass->fNumSubclasses;
}

OSStatus PxObjectRegisterSubclass(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructProc, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructData,
    PxObjectClassRef* outClassRef)
try {
    return RegisterForCaller(inClassID, inBaseClassID, inOptions, 0, inConstructProc, inNumEvents, inEventList,
        inConstructData, outClassRef);
}
PX_CATCH(memFullErr)

OSStatus _PxObjectRegisterSubclass(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructProc, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructData,
    PxObjectClassRef* outClassRef)
try {
    return PxObjectRegisterSubclass(
        inClassID, inBaseClassID, inOptions, inConstructProc, inNumEvents, inEventList, inConstructData, outClassRef);
}
PX_CATCH(memFullErr)

OSStatus _PxObjectRegisterDirectSubclass(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructProc, void* inConstructData, PxObjectClassRef* outClassRef)
try {
    return RegisterForCaller(inClassID, inBaseClassID, inOptions, kPxObjectClassIsDirect, inConstructProc, 0, nullptr,
        inConstructData, outClassRef);
}
PX_CATCH(memFullErr)

OSStatus PxObjectUnregisterClass(PxObjectClassRef inClassRef)
try {
    PX_REQUIRE(inClassRef != NULL, "InvalidClassRef", paramErr);
    PxObjectClass* const theClass = PxObjectClass::FindRegisteredRef(inClassRef);
    PX_REQUIRE(theClass != NULL, "InvalidClassRef", paramErr);
    return theClass->Unregister();
}
PX_CATCH(memFullErr)

void _PxObjectClassPrintRegistry()
try {
    PxObjectClass::PrintRegistry();
}
PX_CATCH()
