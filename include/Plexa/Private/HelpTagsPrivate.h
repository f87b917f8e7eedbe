// Asking for the help content of an object, wherever it comes from.
#pragma once

#include <Plexa/HelpTags.h>
#include <Plexa/MenuTypes.h>

PX_BEGIN_C

typedef struct OpaqueHMContentProviderRef* HMContentProviderRef;

/// When there is content, these also give its provider. The caller hands both to _HMReleaseHelpContent.
PLEXA_EXPORT OSStatus _HMRequestControlHelpContent(ControlRef inControl, Point inGlobalMouse,
    HMContentProviderRef* outProvider, HMContentProvidedType* outProvided, HMHelpContentRec* outContent);
PLEXA_EXPORT OSStatus _HMRequestWindowHelpContent(WindowRef inWindow, Point inGlobalMouse,
    HMContentProviderRef* outProvider, HMContentProvidedType* outProvided, HMHelpContentRec* outContent);
PLEXA_EXPORT OSStatus _HMRequestMenuTitleHelpContent(MenuRef inMenu, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent);
PLEXA_EXPORT OSStatus _HMRequestMenuItemHelpContent(const MenuTrackingData* inItem, HMContentProviderRef* outProvider,
    HMContentProvidedType* outProvided, HMHelpContentRec* outContent);
PLEXA_EXPORT OSStatus _HMReleaseHelpContent(HMContentProviderRef inProvider, HMHelpContentRec* ioContent);
PLEXA_EXPORT HMContentProviderRef _HMRetainProvider(HMContentProviderRef inProvider);
PLEXA_EXPORT void _HMReleaseProvider(HMContentProviderRef inProvider);
PLEXA_EXPORT Boolean _HMAreProvidersEqual(HMContentProviderRef inFirst, HMContentProviderRef inSecond);

PX_END_C
