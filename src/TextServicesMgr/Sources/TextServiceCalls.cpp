// The requests that the text services manager sends to text services, each one request block to the component.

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
{
    return Request(inInstance, kCMGetScriptLangSupport, { Word(outSupport) });
}

ComponentResult InitiateTextService(ComponentInstance inInstance)
{
    return Request(inInstance, kCMInitiateTextService, {});
}

ComponentResult TerminateTextService(ComponentInstance inInstance)
{
    return Request(inInstance, kCMTerminateTextService, {});
}

ComponentResult ActivateTextService(ComponentInstance inInstance)
{
    return Request(inInstance, kCMActivateTextService, {});
}

ComponentResult DeactivateTextService(ComponentInstance inInstance)
{
    return Request(inInstance, kCMDeactivateTextService, {});
}

ComponentResult TextServiceEventRef(ComponentInstance inInstance, EventRef inEvent)
{
    return Request(inInstance, kCMTextServiceEvent, { Word(inEvent) });
}

ComponentResult GetTextServiceMenu(ComponentInstance inInstance, MenuRef* outMenu)
{
    return Request(inInstance, kCMGetTextServiceMenu, { Word(outMenu) });
}

ComponentResult FixTextService(ComponentInstance inInstance)
{
    return Request(inInstance, kCMFixTextService, {});
}

ComponentResult HidePaletteWindows(ComponentInstance inInstance)
{
    return Request(inInstance, kCMHidePaletteWindows, {});
}

ComponentResult GetTextServiceProperty(ComponentInstance inInstance, OSType inSelector, intptr_t* outResult)
{
    return Request(inInstance, kCMGetTextServiceProperty, { static_cast<intptr_t>(inSelector), Word(outResult) });
}

ComponentResult SetTextServiceProperty(ComponentInstance inInstance, OSType inSelector, intptr_t inValue)
{
    return Request(inInstance, kCMSetTextServiceProperty, { static_cast<intptr_t>(inSelector), inValue });
}

ComponentResult CopyTextServiceInputModeList(ComponentInstance inInstance, KyDictionaryRef* outModes)
{
    return Request(inInstance, kCMCopyTextServiceInputModeList, { Word(outModes) });
}

ComponentResult InputModePaletteItemHit(ComponentInstance inInstance, OSType inItemID, UInt32 inItemState)
{
    return Request(inInstance, kCMInputModePaletteItemHit, { static_cast<intptr_t>(inItemID), inItemState });
}

ComponentResult GetInputModePaletteMenu(ComponentInstance inInstance, OSType inItemID, KyArrayRef* outMenuItems)
{
    return Request(inInstance, kCMGetInputModePaletteMenu, { static_cast<intptr_t>(inItemID), Word(outMenuItems) });
}
