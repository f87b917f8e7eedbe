// Recognising the click that asks for a contextual menu.
#include <Plexa/ContextualMenus.h>

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"

#include <Plexa/KeyCodes.h>

Boolean IsShowContextualMenuEvent(EventRef inEvent)
try {
    const auto button = GetParam<EventMouseButton>(inEvent, kEventParamMouseButton);
    const auto modifiers = GetParam<UInt32>(inEvent, kEventParamKeyModifiers);
    if (!button || !modifiers)
        return false;
    const UInt32 held = *modifiers & (cmdKey | shiftKey | optionKey | controlKey);
    return *button == kEventMouseButtonSecondary || (*button == kEventMouseButtonPrimary && held == controlKey);
}
PX_CATCH(false)
