// Key scripts while the built-in layout's script is the only one.

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "TextServicesMgr/Sources/Activation.h"

#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyScripts.h>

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
