// The component manager: pieces of code registered in the process under a description, found by it, opened as
// instances and called through one request block.
#pragma once

#include <Platform/KyBase.h>

struct FSRef;

PX_BEGIN_C

typedef struct ComponentRecord* Component;
typedef struct ComponentInstanceRecord* ComponentInstance;
typedef SInt32 ComponentResult;

/// What a component is. In a description that is looked for, 0 in a code field matches any value, and only the
/// flags under the mask are compared.
typedef struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    UInt32 componentFlags;
    UInt32 componentFlagsMask;
} ComponentDescription;

/// The most words that a request carries, its instance included.
enum {
    kComponentParameterWordCount = 8
};

/// A request: its selector, the bytes of its parameter words, and the words, the last argument first. The instance
/// follows the parameters. Every word is wide enough for a pointer.
typedef struct ComponentParameters {
    UInt8 flags;
    UInt8 paramSize;
    SInt16 what;
    intptr_t params[kComponentParameterWordCount];
} ComponentParameters;

/// A component's entry: called with each request and the instance's storage.
typedef ComponentResult (*ComponentRoutineProcPtr)(ComponentParameters* inParams, Handle inStorage);

/// The requests that every component may be sent. Open carries the new instance as its one word, can-do the
/// selector asked about.
enum PX_TYPED(SInt16) {
    kComponentOpenSelect = -1,
    kComponentCloseSelect = -2,
    kComponentCanDoSelect = -3,
    kComponentVersionSelect = -4,
};

enum PX_TYPED(OSStatus) {
    invalidComponentID = -3000,
    validInstancesExist = -3001,
    badComponentInstance = (SInt32)0x80008001,
    badComponentSelector = (SInt32)0x80008002,
};

/// Registers a component for this process; the names are copied (a handle holding a length-prefixed name, or null).
/// Null when the description or the entry is missing.
PLEXA_EXPORT Component RegisterComponent(const ComponentDescription* inDescription, ComponentRoutineProcPtr inEntry,
    SInt16 inGlobal, Handle inName, Handle inInfo, Handle inIcon);

/// Removes a component; validInstancesExist while it has open instances.
PLEXA_EXPORT OSErr UnregisterComponent(Component inComponent);

/// The next registered component after the one given (null: the first) that matches; null at the end.
PLEXA_EXPORT Component FindNextComponent(Component inAfter, const ComponentDescription* inLookingFor);

/// How many registered components match; a null description counts them all.
PLEXA_EXPORT SInt32 CountComponents(const ComponentDescription* inLookingFor);

/// A component's description and, into the handles that are given, its name (length-prefixed), information string
/// and icon. An instance may stand for its component.
PLEXA_EXPORT OSErr GetComponentInfo(
    Component inComponent, ComponentDescription* outDescription, Handle outName, Handle outInfo, Handle outIcon);

/// Changes whenever a component is registered or removed.
PLEXA_EXPORT SInt32 GetComponentListModSeed(void);

/// Opens an instance; null, or an error, when the component refuses. The caller closes it; closing one that is not
/// open gives invalidComponentID.
PLEXA_EXPORT ComponentInstance OpenComponent(Component inComponent);
PLEXA_EXPORT OSErr OpenAComponent(Component inComponent, ComponentInstance* outInstance);
PLEXA_EXPORT OSErr CloseComponent(ComponentInstance inInstance);

/// The number of open instances of a component; negative for one that is not registered.
PLEXA_EXPORT SInt32 CountComponentInstances(Component inComponent);

/// The component of an instance; null for one that is not open.
PLEXA_EXPORT Component GetComponentFromInstance(ComponentInstance inInstance);

/// Whether the instance answers a selector (its can-do request); 0 for none.
PLEXA_EXPORT SInt32 ComponentFunctionImplemented(ComponentInstance inInstance, SInt16 inSelector);

/// The version that the instance gives for its component (its version request: interface in the high word,
/// revision in the low one); 0 when it answers none, badComponentInstance for one that is not open.
PLEXA_EXPORT SInt32 GetComponentVersion(ComponentInstance inInstance);

/// Hands a request to the instance that follows its parameters; badComponentInstance for one that is not open.
PLEXA_EXPORT ComponentResult CallComponentDispatch(ComponentParameters* ioParams);

/// The instance that a request is addressed to, read from after its parameters.
PLEXA_EXPORT ComponentInstance GetComponentParametersInstance(const ComponentParameters* inParams);

/// The number that stands for a registered component where only 32 bits are kept: 1 for the first component
/// registered in the process, never given again; 0 for none or one that is not registered.
PLEXA_EXPORT UInt32 GetComponentID(Component inComponent);

/// The registered component of that number; null for 0 or one that is gone.
PLEXA_EXPORT Component GetComponentFromID(UInt32 inID);

/// Gives a component the bundle folder that holds it: its information dictionary and resources. A null URL takes
/// the bundle away. invalidComponentID for one that is not registered.
PLEXA_EXPORT OSErr SetComponentBundleURL(Component inComponent, KyURLRef inBundleURL);

/// Gives a component that lives in the process, without a bundle folder, the information dictionary that a bundle
/// would hold; its bundle identifier is the dictionary's kKyBundleIdentifierKey. A null dictionary takes it away.
/// invalidComponentID for one that is not registered.
PLEXA_EXPORT OSErr SetComponentBuiltInInfo(Component inComponent, KyDictionaryRef inInfo);

/// The information dictionary given to a component that lives in the process (borrowed); NULL for a component with
/// a bundle folder, or none.
PLEXA_EXPORT KyDictionaryRef GetComponentBuiltInInfo(Component inComponent);

/// The file (the bundle folder) of a component; fnfErr when it has none or the folder is gone.
PLEXA_EXPORT OSStatus _GetComponentFSRef(Component inComponent, struct FSRef* outRef);

/// Opens the resource file of a component's bundle folder, "<executable name>.rsrc" or, for a bundle without code,
/// "<bundle name>.rsrc" among its resources, and makes it the current resource file. resFNotFound for a component
/// without such a file, invalidComponentID for one that is not registered; the number is kResFileNotOpened then.
PLEXA_EXPORT OSErr OpenAComponentResFile(Component inComponent, SInt16* outRefNum);
/// As above, answering the file's number, or kResFileNotOpened.
PLEXA_EXPORT SInt16 OpenComponentResFile(Component inComponent);
/// Closes a file that one of the two above opened.
PLEXA_EXPORT OSErr CloseComponentResFile(SInt16 inRefNum);

/// The identifier of the bundle that holds a component, or that of the information given to a component that lives
/// in the process, which the caller releases; NULL when it has none.
PLEXA_EXPORT KyStringRef _CopyComponentBundleIdentifier(Component inComponent);

PX_END_C
