// The kinds and parameters of the events through which the Services menu reaches the user focus.
#pragma once

#include <Platform/KyString.h>
#include <Plexa/Events.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kEventClassService = 'serv',
};

enum PX_TYPED(UInt32) {
    kEventServiceCopy = 1,
    kEventServicePaste = 2,
    kEventServiceGetTypes = 3,
    kEventServicePerform = 4,
};

enum PX_TYPED(EventParamName) {
    kEventParamScrapRef = 'scrp',
    kEventParamPasteboardRef = 'pbrd',
    kEventParamServiceCopyTypes = 'svsd',
    kEventParamServicePasteTypes = 'svpt',
    kEventParamServiceMessageName = 'svmg',
    kEventParamServiceUserData = 'svud',
};

/// A four-character type as a string, for the answer to kEventServiceGetTypes. The caller releases it.
PLEXA_EXPORT KyStringRef CreateTypeStringWithOSType(OSType inType);

#define kPxServicesMenuCharCode KYSTR("kPxServicesMenuCharCode")
#define kPxServicesMenuKeyModifiers KYSTR("kPxServicesMenuKeyModifiers")
#define kPxServicesMenuProviderName KYSTR("kPxServicesMenuProviderName")
#define kPxServicesMenuItemName KYSTR("kPxServicesMenuItemName")

/// A dictionary with those keys for each service that has a key equivalent. The caller releases the array.
PLEXA_EXPORT OSStatus CopyServicesMenuCommandKeys(KyArrayRef* outCommandKeys);

PX_END_C
