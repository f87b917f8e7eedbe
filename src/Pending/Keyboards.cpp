// Key scripts while the built-in layout's script is the only one.

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "TextServicesMgr/Sources/Activation.h"

#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyScripts.h>

#include <Platform/Scripts.h>

// The script services' own handling of activation is not built; the text services are told of it.
static OSStatus ApplicationActivationHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    if (GetEventKind(inEvent) == kEventAppActivated)
        TSMHandleAppActivatedEvent();
    else
        TSMHandleAppDeactivate();
    return eventNotHandledErr;
}

void InstallScriptMgrEventHandler()
{
    static constexpr EventTypeSpec kActivation[] = { { kEventClassApplication, kEventAppActivated },
        { kEventClassApplication, kEventAppDeactivated } };
    InstallEventHandler(GetApplicationEventTarget(), ApplicationActivationHandler, std::size(kActivation), kActivation,
        nullptr, nullptr);
}

// With one layout there is nothing to switch to.
void KeyScript(SInt16) { }

// Until the key-script states are kept, every enabled script may be offered.
Boolean GetKeyScriptState(ScriptCode inScript)
{
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    if (inScript == smRoman || inScript == smSystemScript || inScript == systemScript)
        return true;
    return GetScriptVariable(inScript, smScriptEnabled) != 0;
}

// Until the keyboard menu is built, there is none.
bool IsKeyboardMenuAvailable()
{
    return false;
}
