// Object calls for sibling libraries, and the library's own start and end.
#pragma once

#include <Plexa/PxObject.h>

PX_BEGIN_C

/// Starts the library. Later calls do nothing.
PLEXA_EXPORT void _InitPlexkit(void);

/// Does nothing: the library lives as long as the process.
PLEXA_EXPORT void _TermPlexkit(void);

/// The same as PxObjectRegisterSubclass.
PLEXA_EXPORT OSStatus _PxObjectRegisterSubclass(KyStringRef inClassID, KyStringRef inBaseClassID, OptionBits inOptions,
    EventHandlerUPP inConstructProc, ItemCount inNumEvents, const EventTypeSpec* inEventList, void* inConstructData,
    PxObjectClassRef* outClassRef);

/// Registers a class whose construct procedure makes the whole object itself and is installed on no instance.
PLEXA_EXPORT OSStatus _PxObjectRegisterDirectSubclass(KyStringRef inClassID, KyStringRef inBaseClassID,
    OptionBits inOptions, EventHandlerUPP inConstructProc, void* inConstructData, PxObjectClassRef* outClassRef);

/// Lists the registered classes on standard output.
PLEXA_EXPORT void _PxObjectClassPrintRegistry(void);

/// Whether two objects are the same, or are of one class that holds them equal.
PLEXA_EXPORT Boolean _PxObjectIsEqual(PxObjectRef inObject1, PxObjectRef inObject2);

/// The object's description, which the caller releases.
PLEXA_EXPORT KyStringRef _PxObjectCopyDescription(PxObjectRef inObject);

/// The same as PxObjectOverrideAccessibilityContainment.
PLEXA_EXPORT OSStatus _PxObjectOverrideAccessibilityContainment(PxObjectRef inObject, AXUIElementRef inDesiredParent,
    AXUIElementRef inDesiredWindow, AXUIElementRef inDesiredTopLevelUIElement);

/// Not offered: always unimpErr.
PLEXA_EXPORT OSStatus _PxObjectSetAutomaticAccessibilityAttributes(void);

PX_END_C
