// The component registry of the process, its instances and the dispatch of requests to them.

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <memory>
#include <vector>

// Keeps the process's components in the order of their registration and carries requests to their
// entry procedures. A Component or ComponentInstance is the bare address of a record that the
// registry owns, so the functions look it up in the lists before they read through it. Opening
// adds an instance record, counts it on its component and sends the open request; closing sends
// the close request and undoes the rest. A request travels as a ComponentParameters block in which
// the word after the parameters names the instance, whether Send builds it or a caller hands it to
// CallComponentDispatch.
struct ComponentRecord {
    ComponentDescription description;
    ComponentRoutineProcPtr entry;
    std::vector<UInt8> name; ///< Length-prefixed, as given.
    std::vector<UInt8> info;
    std::vector<UInt8> icon;
    // UnregisterComponent refuses while this is above zero. That keeps the component pointer in
    // each instance record valid, so every path that adds or removes an instance must adjust the
    // count.
    SInt32 instanceCount = 0;
    UInt32 identifier = 0;
    KyURLRef bundleURL = nullptr;          ///< Retained.
    KyDictionaryRef builtInInfo = nullptr; ///< Retained; for a component without a bundle folder.

    // Declaring a destructor leaves the record with copies but no moves, and a copy would share
    // both references without retaining them. RegisterComponent copies a temporary whose
    // references are still null, so nothing is released twice. Set them only on the record in the
    // registry.
    ~ComponentRecord()
    {
        if (bundleURL != nullptr)
            KyRelease(bundleURL);
        if (builtInInfo != nullptr)
            KyRelease(builtInInfo);
    }
};

struct ComponentInstanceRecord {
    // Not owned.
    ComponentRecord* component;
};

namespace {

/// What a component's entry is given as its instance's storage: instances keep none here.
constexpr Handle kNoStorage = nullptr;

// The records are held through unique_ptr because their addresses serve as handles: a vector that
// grows or closes a gap moves the pointers, not the records.
struct Registry {
    std::vector<std::unique_ptr<ComponentRecord>> components;
    std::vector<std::unique_ptr<ComponentInstanceRecord>> instances;
    // Raised by each registration and removal, so a caller that remembers the value can tell that
    // the list has changed since.
    SInt32 seed = 1;
    UInt32 lastIdentifier = 0;
};

Registry& TheRegistry()
{
    static Registry sRegistry;
    return sRegistry;
}

// Compares addresses without reading through the one given, so a pointer to a record that is gone
// may be passed here.
bool IsRegistered(Component inComponent)
{
    const auto& all = TheRegistry().components;
    return inComponent != nullptr && std::ranges::any_of(all, [&](const auto& c) { return c.get() == inComponent; });
}

bool IsOpen(ComponentInstance inInstance)
{
    const auto& all = TheRegistry().instances;
    return inInstance != nullptr && std::ranges::any_of(all, [&](const auto& i) { return i.get() == inInstance; });
}

// Zero is a wildcard only on the wanted side: a component registered with code 0 is not found by a
// search for another code.
bool CodeMatches(OSType inWanted, OSType inHave)
{
    return inWanted == 0 || inWanted == inHave;
}

bool Matches(const ComponentDescription* inWanted, const ComponentDescription& inHave)
{
    if (inWanted == nullptr)
        return true;
    // Only the flags in the wanted mask count. With mask 6 and flags 2, a component with flags 3
    // matches, as 3 & 6 is 2, but one with flags 6 does not. A mask of 0 accepts any flags.
    return CodeMatches(inWanted->componentType, inHave.componentType)
        && CodeMatches(inWanted->componentSubType, inHave.componentSubType)
        && CodeMatches(inWanted->componentManufacturer, inHave.componentManufacturer)
        && (inWanted->componentFlags & inWanted->componentFlagsMask)
        == (inHave.componentFlags & inWanted->componentFlagsMask);
}

std::vector<UInt8> BytesOf(Handle inHandle)
{
    if (inHandle == nullptr || *inHandle == nullptr)
        return {};
    const auto* bytes = reinterpret_cast<const UInt8*>(*inHandle);
    return { bytes, bytes + GetHandleSize(inHandle) };
}

/// A name is kept as its length byte and at most that many of the bytes that follow it.
std::vector<UInt8> NameOf(Handle inHandle)
{
    std::vector<UInt8> bytes = BytesOf(inHandle);
    // A length byte of 2 followed by nine bytes keeps three bytes in all. A length byte of 5
    // followed by only three keeps all four, and the length is then rewritten to 3, so that it
    // never promises more than is stored.
    if (!bytes.empty())
        bytes.resize(std::min<size_t>(bytes.size(), size_t { bytes[0] } + 1));
    if (!bytes.empty())
        bytes[0] = static_cast<UInt8>(bytes.size() - 1);
    return bytes;
}

/// memFullErr when the handle cannot grow: an empty handle would read as an empty name.
OSErr CopyInto(Handle outHandle, const std::vector<UInt8>& inBytes)
{
    if (outHandle == nullptr)
        return noErr;
    static constexpr UInt8 kEmptyName = 0;
    // A component registered without a name or info yields a single zero byte, which is a counted
    // string of length 0.
    const std::vector<UInt8> bytes = inBytes.empty() ? std::vector { kEmptyName } : inBytes;
    return PtrToXHand(bytes.data(), outHandle, static_cast<Size>(bytes.size()));
}

// Puts the parameters first and the instance in the word after them. paramSize counts the
// parameters alone, which is how GetComponentParametersInstance finds the instance: with one
// parameter of 8 bytes, paramSize is 8 and the instance is in params[1]. The list must therefore
// leave one word of the block free.
ComponentResult Send(ComponentInstanceRecord* inInstance, SInt16 inSelector, std::initializer_list<intptr_t> inWords)
{
    ComponentParameters params {};
    params.what = inSelector;
    params.paramSize = static_cast<UInt8>(inWords.size() * sizeof(intptr_t));
    std::ranges::copy(inWords, params.params);
    params.params[inWords.size()] = reinterpret_cast<intptr_t>(inInstance);
    return inInstance->component->entry(&params, kNoStorage);
}

}

Component RegisterComponent(const ComponentDescription* inDescription, ComponentRoutineProcPtr inEntry, SInt16,
    Handle inName, Handle inInfo, Handle inIcon)
try {
    if (inDescription == nullptr || inEntry == nullptr)
        return nullptr;
    auto& registry = TheRegistry();
    // The info is trimmed as a counted string just like the name, while the icon keeps all its
    // bytes. Everything is copied, so the record does not depend on the caller's handles
    // afterwards.
    registry.components.push_back(std::make_unique<ComponentRecord>(
        ComponentRecord { *inDescription, inEntry, NameOf(inName), NameOf(inInfo), BytesOf(inIcon) }));
    ++registry.seed;
    // Counts from 1, which leaves 0 to mean no component. Removal does not lower the counter, so
    // the ID of a removed component does not pass to the next one registered.
    registry.components.back()->identifier = ++registry.lastIdentifier;
    return registry.components.back().get();
}
PX_CATCH(nullptr)

OSErr UnregisterComponent(Component inComponent)
try {
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    if (inComponent->instanceCount > 0)
        return validInstancesExist;
    auto& registry = TheRegistry();
    // Destroys the record, which releases its URL and built-in info. inComponent must not be read
    // after this.
    std::erase_if(registry.components, [&](const auto& c) { return c.get() == inComponent; });
    ++registry.seed;
    return noErr;
}
PX_CATCH(memFullErr)

Component FindNextComponent(Component inAfter, const ComponentDescription* inLookingFor)
try {
    const auto& all = TheRegistry().components;
    auto from = all.begin();
    if (inAfter != nullptr) {
        // The search resumes behind inAfter, which must still be registered. A caller that removes
        // components while it walks the list has to fetch the next one before it removes the
        // current one.
        from = std::ranges::find_if(all, [&](const auto& c) { return c.get() == inAfter; });
        if (from == all.end())
            return nullptr;
        ++from;
    }
    const auto found =
        std::find_if(from, all.end(), [&](const auto& c) { return Matches(inLookingFor, c->description); });
    return found != all.end() ? found->get() : nullptr;
}
PX_CATCH(nullptr)

SInt32 CountComponents(const ComponentDescription* inLookingFor)
try {
    const auto& all = TheRegistry().components;
    return static_cast<SInt32>(
        std::ranges::count_if(all, [&](const auto& c) { return Matches(inLookingFor, c->description); }));
}
PX_CATCH(SInt32 {})

OSErr GetComponentInfo(
    Component inComponent, ComponentDescription* outDescription, Handle outName, Handle outInfo, Handle outIcon)
try {
    if (!IsRegistered(inComponent)) {
        // An open instance is accepted in place of a component and stands for the component it
        // belongs to. The cast pointer is only compared until IsOpen has found it.
        const auto instance = reinterpret_cast<ComponentInstance>(inComponent);
        if (!IsOpen(instance))
            return invalidComponentID;
        inComponent = instance->component;
    }
    if (outDescription != nullptr)
        *outDescription = inComponent->description;
    // A failure here or below returns at once, and what has been stored by then stays with the
    // caller.
    if (const OSErr status = CopyInto(outName, inComponent->name); status != noErr)
        return status;
    if (const OSErr status = CopyInto(outInfo, inComponent->info); status != noErr)
        return status;
    if (outIcon != nullptr)
        return PtrToXHand(inComponent->icon.data(), outIcon, static_cast<Size>(inComponent->icon.size()));
    return noErr;
}
PX_CATCH(memFullErr)

SInt32 GetComponentListModSeed()
try {
    return TheRegistry().seed;
}
PX_CATCH(SInt32 {})

OSErr OpenAComponent(Component inComponent, ComponentInstance* outInstance)
try {
    if (outInstance == nullptr)
        return paramErr;
    *outInstance = nullptr;
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    auto& instances = TheRegistry().instances;
    // Listed and counted before the open request is sent, so that the component's entry can
    // already use the instance: CallComponentDispatch, for one, turns down an instance that is not
    // in the list.
    instances.push_back(std::make_unique<ComponentInstanceRecord>(ComponentInstanceRecord { inComponent }));
    // The record's address is kept rather than a reference to the vector's element, because the
    // entry may open other components and make the vector grow.
    ComponentInstanceRecord* instance = instances.back().get();
    ++inComponent->instanceCount;
    const ComponentResult opened = Send(instance, kComponentOpenSelect, { reinterpret_cast<intptr_t>(instance) });
    if (opened != noErr) {
        // A component that refuses to open is told to close, as it may have set itself up already.
        Send(instance, kComponentCloseSelect, { reinterpret_cast<intptr_t>(instance) });
        --inComponent->instanceCount;
        // Searched for by address, as the last element may by now be an instance that the entry
        // opened during the calls above.
        std::erase_if(instances, [&](const auto& i) { return i.get() == instance; });
        return static_cast<OSErr>(opened);
    }
    *outInstance = instance;
    return noErr;
}
PX_CATCH(memFullErr)

ComponentInstance OpenComponent(Component inComponent)
try {
    ComponentInstance instance = nullptr;
    // The status can be dropped: the instance stays null unless opening succeeds.
    OpenAComponent(inComponent, &instance);
    return instance;
}
PX_CATCH(nullptr)

OSErr CloseComponent(ComponentInstance inInstance)
try {
    if (!IsOpen(inInstance))
        return invalidComponentID;
    // The component's answer is passed on to the caller but cannot keep the instance open.
    const ComponentResult result = Send(inInstance, kComponentCloseSelect, { reinterpret_cast<intptr_t>(inInstance) });
    // Must come before the erase, which frees the record that inInstance points to.
    --inInstance->component->instanceCount;
    std::erase_if(TheRegistry().instances, [&](const auto& i) { return i.get() == inInstance; });
    return static_cast<OSErr>(result);
}
PX_CATCH(memFullErr)

SInt32 CountComponentInstances(Component inComponent)
try {
    // An unknown component gives an error code in place of a count.
    return IsRegistered(inComponent) ? inComponent->instanceCount : invalidComponentID;
}
PX_CATCH(SInt32 {})

Component GetComponentFromInstance(ComponentInstance inInstance)
try {
    return IsOpen(inInstance) ? inInstance->component : nullptr;
}
PX_CATCH(nullptr)

SInt32 ComponentFunctionImplemented(ComponentInstance inInstance, SInt16 inSelector)
try {
    if (!IsOpen(inInstance))
        return 0;
    // The selector asked about travels as the only parameter; the request itself is
    // kComponentCanDoSelect. A closed instance is reported as implementing nothing.
    return Send(inInstance, kComponentCanDoSelect, { inSelector });
}
PX_CATCH(SInt32 {})

SInt32 GetComponentVersion(ComponentInstance inInstance)
try {
    if (!IsOpen(inInstance))
        return badComponentInstance;
    // Without parameters, paramSize is 0 and the instance is in params[0].
    return static_cast<SInt32>(Send(inInstance, kComponentVersionSelect, {}));
}
PX_CATCH(SInt32 {})

ComponentInstance GetComponentParametersInstance(const ComponentParameters* inParams)
try {
    const size_t words = inParams->paramSize / sizeof(intptr_t);
    // paramSize is whatever the block's maker put there, so an index outside the block is answered
    // with null, which CallComponentDispatch then reports as badComponentInstance.
    if (words >= kComponentParameterWordCount)
        return nullptr;
    return reinterpret_cast<ComponentInstance>(inParams->params[words]);
}
PX_CATCH(nullptr)

ComponentResult CallComponentDispatch(ComponentParameters* ioParams)
try {
    if (ioParams == nullptr)
        return paramErr;
    ComponentInstance instance = GetComponentParametersInstance(ioParams);
    if (!IsOpen(instance))
        return badComponentInstance;
    // The block goes on unchanged, so the entry sees the caller's own selector and parameters.
    return instance->component->entry(ioParams, kNoStorage);
}
PX_CATCH(memFullErr)

UInt32 GetComponentID(Component inComponent)
try {
    return IsRegistered(inComponent) ? inComponent->identifier : 0;
}
PX_CATCH(UInt32 {})

Component GetComponentFromID(UInt32 inID)
try {
    const auto& all = TheRegistry().components;
    const auto found = std::ranges::find_if(all, [&](const auto& c) { return inID != 0 && c->identifier == inID; });
    return found != all.end() ? found->get() : nullptr;
}
PX_CATCH(nullptr)

OSErr SetComponentBundleURL(Component inComponent, KyURLRef inBundleURL)
try {
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    // The new URL is retained before the old one is released: if both are the same object,
    // releasing first could destroy it. Null just clears the field.
    if (inBundleURL != nullptr)
        KyRetain(inBundleURL);
    if (inComponent->bundleURL != nullptr)
        KyRelease(inComponent->bundleURL);
    inComponent->bundleURL = inBundleURL;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr SetComponentBuiltInInfo(Component inComponent, KyDictionaryRef inInfo)
try {
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    // The same order as in SetComponentBundleURL, for the same reason.
    if (inInfo != nullptr)
        KyRetain(inInfo);
    if (inComponent->builtInInfo != nullptr)
        KyRelease(inComponent->builtInInfo);
    inComponent->builtInInfo = inInfo;
    return noErr;
}
PX_CATCH(memFullErr)

KyDictionaryRef GetComponentBuiltInInfo(Component inComponent)
try {
    // A bundle URL takes precedence and hides the built-in info. The result is not retained for
    // the caller: the component's own reference lasts only until the info is replaced or the
    // component is unregistered.
    return IsRegistered(inComponent) && inComponent->bundleURL == nullptr ? inComponent->builtInInfo : nullptr;
}
PX_CATCH(nullptr)

OSStatus _GetComponentFSRef(Component inComponent, FSRef* outRef)
try {
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    if (outRef == nullptr || inComponent->bundleURL == nullptr || !KyURLGetFSRef(inComponent->bundleURL, outRef))
        return fnfErr;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr OpenAComponentResFile(Component inComponent, SInt16* outRefNum)
try {
    if (outRefNum == nullptr)
        return paramErr;
    *outRefNum = kResFileNotOpened;
    if (!IsRegistered(inComponent))
        return invalidComponentID;
    const KyBundleRef bundle =
        inComponent->bundleURL != nullptr ? KyBundleCreate(nullptr, inComponent->bundleURL) : nullptr;
    if (bundle == nullptr)
        return resFNotFound;
    const KyDictionaryRef info = KyBundleGetInfoDictionary(bundle);
    const KyTypeRef executable = KyDictionaryGetValue(info, kKyBundleExecutableKey);
    // The resource file is named after the executable: "Mixer" leads to Mixer.rsrc. The bundle's
    // name is tried only when there is no executable entry; an entry that is not a string ends in
    // resFNotFound.
    const KyTypeRef name = executable != nullptr ? executable : KyDictionaryGetValue(info, kKyBundleNameKey);
    KyURLRef url = name != nullptr && KyGetTypeID(name) == KyStringGetTypeID()
        ? KyBundleCopyResourceURL(bundle, static_cast<KyStringRef>(name), KYSTR("rsrc"), nullptr)
        : nullptr;
    // The info dictionary and the name in it are borrowed from the bundle, so it can go only once
    // the URL has been made.
    KyRelease(bundle);
    FSRef file;
    const bool found = url != nullptr && KyURLGetFSRef(url, &file);
    if (url != nullptr)
        KyRelease(url);
    if (!found)
        return resFNotFound;
    *outRefNum = FSOpenResFile(&file, fsRdPerm);
    // ResError tells of the latest resource call, so nothing may come between the opening and
    // this.
    return *outRefNum != kResFileNotOpened ? OSErr(noErr) : ResError();
}
PX_CATCH(memFullErr)

SInt16 OpenComponentResFile(Component inComponent)
try {
    SInt16 refNum = kResFileNotOpened;
    OpenAComponentResFile(inComponent, &refNum);
    return refNum;
}
PX_CATCH(SInt16 { kResFileNotOpened })

OSErr CloseComponentResFile(SInt16 inRefNum)
try {
    CloseResFile(inRefNum);
    return ResError();
}
PX_CATCH(memFullErr)

KyStringRef _CopyComponentBundleIdentifier(Component inComponent)
try {
    if (!IsRegistered(inComponent))
        return nullptr;
    if (inComponent->bundleURL == nullptr) {
        const auto identifier = inComponent->builtInInfo != nullptr
            ? static_cast<KyStringRef>(KyDictionaryGetValue(inComponent->builtInInfo, kKyBundleIdentifierKey))
            : nullptr;
        // The dictionary comes from whoever set it, so the value's type is checked before it is
        // handed out as a string.
        if (identifier == nullptr || KyGetTypeID(identifier) != KyStringGetTypeID())
            return nullptr;
        // The caller must release the result, whether it comes from here or from the bundle below.
        KyRetain(identifier);
        return identifier;
    }
    const KyBundleRef bundle = KyBundleCreate(nullptr, inComponent->bundleURL);
    if (bundle == nullptr)
        return nullptr;
    const KyStringRef identifier = KyBundleGetIdentifier(bundle);
    // The identifier belongs to the bundle and could vanish with it, so it is retained before the
    // bundle is released.
    if (identifier != nullptr)
        KyRetain(identifier);
    KyRelease(bundle);
    return identifier;
}
PX_CATCH(nullptr)
