// A registered class of objects, and the registry that holds them by identifier.
#pragma once

#include "Support/Ref.h"

#include <Plexa/PxObject.h>

#include <vector>

enum PX_TYPED(OptionBits) {
    kPxObjectClassIsToolboxClass = 1u << 30,
    kPxObjectClassIsDirect = 1u << 31, ///< The construct procedure makes the whole object itself.
};

/// What an archive holds of any object, beside the keys of the object's class.
#define kPxObjectClassIDArchiveKey KYSTR("PxClassID")
#define kPxObjectCustomDataArchiveKey KYSTR("PxCustomData")

class PxObjectClass {
public:
    PxObjectClass(const PxObjectClass&) = delete;

    /// `outClass` may be null.
    static OSStatus Register(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
        EventHandlerUPP inConstructor, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructorData,
        PxObjectClass** outClass);

    /// Deletes the class, unless it has instances or subclasses.
    OSStatus Unregister();

    /// The class or null. A lazy search registers a built-in class that is not registered yet.
    static PxObjectClass* Lookup(KyStringRef inClassID, bool inSearchLazy);
    static void PrintRegistry();

    static PxObjectClass* GetPxObjectClassFromRef(PxObjectClassRef inRef);
    /// The class of a reference that a caller gives, or null when no registered class has it.
    static PxObjectClass* FindRegisteredRef(PxObjectClassRef inRef);
    PxObjectClassRef GetEncodedRef() const;

    /// Whether this class is the other one or derives from it.
    bool IsOfClass(const PxObjectClass* inClass) const;
    bool IsOfClass(KyStringRef inClassID) const;

    /// Grafts the topmost class of this chain under the named class.
    void MakeSubclassOf(KyStringRef inClassID);

    KyStringRef GetClassID() const { return fClassID; }
    PxObjectClass* GetBaseClass() const { return fBaseClass; }
    OptionBits GetAttributes() const { return fAttributes; }
    EventHandlerUPP GetConstructor() const { return fConstructor; }
    void* GetConstructorData() const { return fConstructorData; }
    ItemCount GetNumEvents() const;
    const EventTypeSpec* GetEventList() const;

    void AddInstance() { ++fNumInstances; }
    void RemoveInstance() { --fNumInstances; }

private:
    PxObjectClass();
    ~PxObjectClass();

    void SetBaseClass(PxObjectClass* inBaseClass);

    Ref<KyStringRef> fClassID;
    PxObjectClass* fBaseClass = nullptr;
    OptionBits fAttributes = 0;
    EventHandlerUPP fConstructor = nullptr;
    void* fConstructorData = nullptr;
    std::vector<EventTypeSpec> fEventList;
    UInt32 fNumSubclasses = 0;
    SInt32 fNumInstances = 0;
};

/// Runs the entry point that registers a built-in class, if the identifier has one.
void PlexkitRegisterLazyPxObjectClass(KyStringRef inClassID);

/// Whether the identifier is that of a built-in class.
bool PlexkitAssertLazyPxObjectClassPresent(KyStringRef inClassID);
