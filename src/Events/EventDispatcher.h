// What the dispatcher remembers of the events that have passed through it, and how it treats modal windows.
#pragma once

#include <Plexa/Events.h>
#include <Plexa/WindowModality.h>

/// Null again after the mouse-up.
WindowRef GetLastMouseDownWindow();

/// Records the buttons and the modifiers that an event tells of, once for each event.
OSStatus UpdateCurrentEventState(EventRef inEvent);
/// Makes the next query read the devices.
void InvalidateCurrentButtonAndModifiersState();

/// Asks a window's handlers what blocks a click in it. The event and the outputs may be null.
PxModalClickResult GetWindowClickModality(WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers,
    EventRef inMouseEvent, WindowRef* outModalWindow, WindowModality* outModality);
/// The answer to that question when no handler of the window has one.
PxModalClickResult DetermineWindowClickModality(WindowRef inWindow, WindowPartCode inPart, UInt16 inModifiers,
    UInt32 inClickCount, WindowRef* outModalWindow, WindowModality* outModality);
/// eventNotHandledErr for a press or a release that may go on to the window.
OSStatus HandlePossibleModalClick(WindowRef inWindow, EventRef inEvent, WindowPartCode inPart);
void BringModalAndTargetWindowToFront(WindowRef inModalWindow, WindowRef inTargetWindow);

/// Whether a window is modal to this one. outModalWindow may be null.
Boolean IsWindowModalTarget(WindowRef inWindow, WindowRef* outModalWindow);
/// Whether the window is active, or the one that is modal to it.
Boolean IsActiveWindowOfGroup(WindowRef inWindow);
/// The state that BeginAppModalStateForWindow began; windowNoAppModalStateErr without one.
OSStatus GetWindowAppModalState(WindowRef inWindow, bool inRemove, struct ModalState** outState);

/// The window and the part that the event names, or else those under the mouse. Either output may be null.
OSStatus FindWindowAndPartFromMouseEvent(EventRef inEvent, WindowRef* outWindow, WindowPartCode* outPart);
/// Gives the text services their one look at a mouse event in a window's content.
OSStatus HandleTSMMouseDownLogic(WindowRef inWindow, EventRef inEvent);

/// Counted: the handler that tracks the menu bar stays until each installation has been removed.
void InstallStandardMenuBarHandler();
void RemoveStandardMenuBarHandler();
