// Recognising the click that asks for a contextual menu.
#include <Plexa/ContextualMenus.h>

#include "Events/EventParameters.h"

#include <Plexa/KeyCodes.h>

Boolean IsShowContextualMenuEvent(EventRef inEvent)
{
    const auto button = GetParamOrZero<EventMouseButton>(inEvent, kEventParamMouseButton);
    const UInt32 modifiers =
        GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers) & (cmdKey | shiftKey | optionKey | controlKey);
    return button == kEventMouseButtonSecondary || (button == kEventMouseButtonPrimary && modifiers == controlKey);
}
