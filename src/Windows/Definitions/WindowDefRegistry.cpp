// The definitions that applications have registered for resource ids.

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "Windows/Definitions/DefinitionRequests.h"

static constexpr SInt16 kFirstApplicationResID = 128;

static DefRegistryRef GetWindowDefRegistry()
{
    static DefRegistryRef sRegistry = nullptr;
    if (sRegistry == nullptr)
        TBCreateDefinitionRegistry(&sRegistry);
    return sRegistry;
}

OSStatus RegisterWindowDefinition(SInt16 inResID, const WindowDefSpec* inSpec)
try {
    PX_REQUIRE(inResID >= kFirstApplicationResID, "exception_RegisterWindowDefinition_CantRegisterSystemID", paramErr);
    PX_REQUIRE(inSpec == NULL || inSpec->defType == kWindowDefProcPtr || inSpec->defType == kWindowDefObjectClass,
        "exception_RegisterWindowDefinition_InvalidDefType", paramErr);
    return RegisterSystemWindowDefinition(inResID, inSpec);
}
PX_CATCH(memFullErr)

OSStatus RegisterSystemWindowDefinition(SInt16 inResID, const WindowDefSpec* inSpec)
{
    if (inSpec == nullptr)
        return TBUnregisterDefinition(GetWindowDefRegistry(), inResID);
    return TBRegisterDefinition(GetWindowDefRegistry(), inResID, inSpec, sizeof(*inSpec));
}

bool GetWindowDefSpec(SInt16 inResID, WindowDefSpec* outSpec)
{
    return TBFindDefinition(GetWindowDefRegistry(), inResID, outSpec);
}
