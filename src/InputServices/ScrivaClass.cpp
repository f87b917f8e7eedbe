// The handwriting class: whether it is enabled is one switch for the login session, from its pasteboard or else
// the user's preference, and its hooks make its input methods count as enabled only while the class is.

#include "InputServices/InputServices.h"

#include "InputSources/InputSourcePrefs.h"

#include <Platform/KyString.h>

namespace {

#define kScrivaClassEnabledKey KYSTR("OrvelScrivaClassEnabled")

struct ScrivaSwitch {
    bool initialised = false;
    Boolean enabled = false;
};

ScrivaSwitch sSwitch;

}

Boolean GetScrivaClassEnabledSwitch()
{
    if (!sSwitch.initialised) {
        Boolean enabled = false;
        if (!GetPasteboardScrivaEnabled(&enabled)) {
            enabled = GetBooleanFromKyPrefs(kScrivaClassEnabledKey, false);
            SetPasteboardScrivaEnabled(enabled);
        }
        sSwitch = { true, enabled };
    }
    return sSwitch.enabled;
}

void InvalidateScrivaClassEnabledSwitch()
{
    sSwitch.initialised = false;
    SetClassEnabledInProcess(kInkInputMethodClass, GetScrivaClassEnabledSwitch(), kTSClassEnablingForceLevelOrdinary);
    ResetPasteboardScrivaInfo();
}

Boolean IsTextServiceClassScrivaEnabled(Boolean (*inBaseEnabledHook)())
{
    return inBaseEnabledHook();
}

Boolean IsInputMethodOfClassScrivaEnabled(
    TextServiceClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inBaseEnabledHook)
{
    if (!IsTextServiceClassEnabled(kInkInputMethodClass, nullptr))
        return false;
    return inBaseEnabledHook(kInkInputMethodClass, inComponentName);
}

void InvalidateEnabledInputMethodsOfClassScriva(TextServiceClass, InvalidateEnabledInputMethodsOfClassCoreProc inHook)
{
    inHook(kInkInputMethodClass);
    EstablishSelectedInputMethodsOfClassesIn_NoSave({ kInkInputMethodClass });
}
