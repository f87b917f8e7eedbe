// What the tracking loops of views share.
#pragma once

#include <Plexa/ControlTypes.h>

struct GlyphState;

constexpr EventTime TicksToEventTime(UInt32 inTicks)
{
    constexpr double kTicksInASecond = 60;
    return inTicks / kTicksInASecond;
}

constexpr bool IsUpOrDownButtonPart(ControlPartCode inPart)
{
    return inPart == kViewPartUpButton || inPart == kViewPartDownButton || inPart == kViewPartSecondUpButton
        || inPart == kViewPartSecondDownButton;
}

inline bool IsCallableAction(ControlActionUPP inAction)
{
    return inAction != nullptr && inAction != kControlOwnAction;
}

/// Calls an action procedure with the text state that the application had before tracking normalised it.
void CallControlActionProcGlyphState(
    ControlActionUPP inAction, ControlRef inControl, ControlPartCode inPart, const GlyphState* inGlyphState);

/// Waits until a repeating action is due again, or the button is pressed or released.
OSStatus ScrollDelay(UInt32 inStartTicks, UInt32 inActionTicks, ControlPartCode inPart);
