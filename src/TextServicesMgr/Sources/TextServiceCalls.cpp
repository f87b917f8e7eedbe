// The requests that the text services manager sends to text services, each one request block to the component.

#include "Support/CallGuard.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

namespace {

/// Sends a request whose words are given in the order of the call's arguments; the block holds them last first.
ComponentResult Request(ComponentInstance inInstance, SInt16 inSelector, std::initializer_list<intptr_t> inArguments)
{
    ComponentParameters params {};
    params.what = inSelector;
    params.paramSize = static_cast<UInt8>(inArguments.size() * sizeof(intptr_t));
    std::ranges::reverse_copy(inArguments, params.params);
    params.params[inArguments.size()] = reinterpret_cast<intptr_t>(inInstance);
    return CallComponentDispatch(&params);
}

template<typename T>
intptr_t Word(T* inPointer)
{
    return reinterpret_cast<intptr_t>(inPointer);
}

}

ComponentResult GetScriptLanguageSupport(ComponentInstance inInstance, ScriptLanguageSupportHandle* outSupport)
try {
    return Request(inInstance, kCMGetScriptLangSupport, { Word(outSupport) });
}
PX_CATCH(memFullErr)

ComponentResult InitiateTextService(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMInitiateTextService, {});
}
PX_CATCH(memFullErr)

ComponentResult TerminateTextService(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMTerminateTextService, {});
}
PX_CATCH(memFullErr)

ComponentResult ActivateTextService(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMActivateTextService, {});
}
PX_CATCH(memFullErr)

ComponentResult DeactivateTextService(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMDeactivateTextService, {});
}
PX_CATCH(memFullErr)

ComponentResult TextServiceEventRef(ComponentInstance inInstance, EventRef inEvent)
try {
    return Request(inInstance, kCMTextServiceEvent, { Word(inEvent) });
}
PX_CATCH(memFullErr)

ComponentResult GetTextServiceMenu(ComponentInstance inInstance, MenuRef* outMenu)
try {
    return Request(inInstance, kCMGetTextServiceMenu, { Word(outMenu) });
}
PX_CATCH(memFullErr)

ComponentResult FixTextService(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMFixTextService, {});
}
PX_CATCH(memFullErr)

ComponentResult HidePaletteWindows(ComponentInstance inInstance)
try {
    return Request(inInstance, kCMHidePaletteWindows, {});
}
PX_CATCH(memFullErr)

ComponentResult GetTextServiceProperty(ComponentInstance inInstance, OSType inSelector, intptr_t* outResult)
try {
    return Request(inInstance, kCMGetTextServiceProperty, { static_cast<intptr_t>(inSelector), Word(outResult) });
}
PX_CATCH(memFullErr)

ComponentResult SetTextServiceProperty(ComponentInstance inInstance, OSType inSelector, intptr_t inValue)
try {
    return Request(inInstance, kCMSetTextServiceProperty, { static_cast<intptr_t>(inSelector), inValue });
}
PX_CATCH(memFullErr)

ComponentResult CopyTextServiceInputModeList(ComponentInstance inInstance, KyDictionaryRef* outModes)
try {
    return Request(inInstance, kCMCopyTextServiceInputModeList, { Word(outModes) });
}
PX_CATCH(memFullErr)

ComponentResult InputModePaletteItemHit(ComponentInstance inInstance, OSType inItemID, UInt32 inItemState)
try {
    return Request(inInstance, kCMInputModePaletteItemHit, { static_cast<intptr_t>(inItemID), inItemState });
}
PX_CATCH(memFullErr)

ComponentResult GetInputModePaletteMenu(ComponentInstance inInstance, OSType inItemID, KyArrayRef* outMenuItems)
try {
    return Request(inInstance, kCMGetInputModePaletteMenu, { static_cast<intptr_t>(inItemID), Word(outMenuItems) });
}
PX_CATCH(memFullErr)
