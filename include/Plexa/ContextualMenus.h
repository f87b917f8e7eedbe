// Contextual menus.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// Whether a mouse event asks for one: the secondary button, or the primary one with control and no other modifier.
PLEXA_EXPORT Boolean IsShowContextualMenuEvent(EventRef inEvent);

PX_END_C
