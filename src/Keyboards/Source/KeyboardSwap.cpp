// The keyboard swap: the classic key-translation data follows the key script.

#include "Keyboards/Source/KeyboardSwap.h"

#include "Support/Report.h"

#include <Plexa/KeyboardLayouts.h>

#include <Platform/Scripts.h>

namespace {

bool IsFoundOrAbsent(OSStatus inStatus)
{
    return PX_CHECK_AS(inStatus == noErr || inStatus == resNotFound, "(status == noErr) || (status == resNotFound)",
        "CheckKCHR_DoesNotExist");
}

}

const void* GetKCHR(SInt32 inLayoutID, const void** outItlk)
{
    *outItlk = nullptr;
    KeyboardLayoutRef layout = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout) != noErr || layout == nullptr)
        return nullptr;
    const void* kchr = nullptr;
    if (!IsFoundOrAbsent(KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &kchr)) || kchr == nullptr)
        return nullptr;
    const void* itlk = nullptr;
    if (!IsFoundOrAbsent(KLGetKeyboardLayoutProperty(layout, kKLitlkData, &itlk)))
        return nullptr;
    *outItlk = itlk;
    return kchr;
}

void xSwapKybd()
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    const SInt32 candidates[] = { GetScriptVariable(keyScript, smScriptKeys),
        GetScriptVariable(keyScript, smScriptIcon), GetScriptVariable(systemScript, smScriptIcon), 0 };
    const void* kchr = nullptr;
    const void* itlk = nullptr;
    for (const SInt32 candidate : candidates) {
        if ((kchr = GetKCHR(candidate, &itlk)) != nullptr)
            break;
    }
    if (!PX_CHECK_AS(kchr != nullptr, "kchrPtr != NULL", "EndOfSwapKybd"))
        return;
    const void* current = nullptr;
    if (!PX_CHECK_AS(KLGetCurrentKCHRitlk(&current, nullptr) == noErr, "status == 0 ", "SwapKybd_GetCurrentFailed"))
        return;
    if (current != kchr)
        PX_CHECK_AS(KLSetCurrentKCHRitlk(kchr, itlk) == noErr, "status == 0 ", "SwapKybd_SetCurrentFailed");
}
