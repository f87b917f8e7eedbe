// Posting a window's update events, and highlighting it with its activate events.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowData;

/// Regions are in window coordinates. Clearing with no region clears everything. A change of the update region that
/// memory is too short for leaves it as it was and answers memFullErr.
OSStatus PostUpdateEvent(WindowData* inWindow, RgnHandle inRegion);
OSStatus ClearUpdateEvent(WindowData* inWindow, RgnHandle inValidRegion);

void PostActivateEvent(WindowData* inWindow, bool inActive);
void HighlightWindowCore(WindowData* inWindow, bool inHighlight);
void HiliteAndActivateWindow(
    WindowData* inWindow, bool inActive, bool inUpdateActiveWindowAndGroup, bool inDisableUpdatesForHighlight);

/// Sends the window an event that has no parameter but the window.
void SendSimpleWindowEvent(WindowData* inWindow, UInt32 inKind, OptionBits inOptions);

/// The same, to every handler of the window itself. Returns whether the window has outlived that.
bool NotifyWindow(WindowData* inWindow, UInt32 inKind);
