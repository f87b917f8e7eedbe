// What the dispatcher, the application object and the window handlers share among themselves.
#pragma once

#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Platform/DwSTypes.h>
#include <Platform/Processes.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <vector>

constexpr ProcessSerialNumber kThisProcess { 0, kCurrentProcess };

/// The modifiers that make one key combination differ from another.
constexpr UInt32 kSignificantModifiers = cmdKey | shiftKey | optionKey | controlKey;

/// The duration that goes with the beep for a refused click.
constexpr SInt16 kRefusalBeep = 10;

/// A button's bit in a chord; none for a button that a chord has no room for.
constexpr UInt32 BitOfButton(EventMouseButton inButton)
{
    const UInt32 index = (inButton - 1u) % 64;
    return index < 32 ? 1u << index : 0;
}

inline UInt32 ModifiersOf(EventRef inEvent)
{
    return GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers);
}

/// A parameter that ought to be there: a missing one is reported, and reads as zero.
template<typename T, typename... TypeCode>
T ExpectedParam(EventRef inEvent, EventParamName inName, TypeCode... inType)
{
    T value {};
    PX_VERIFY(ReadParam(inEvent, inName, inType..., value));
    return value;
}

inline bool IsKeyPress(EventRef inEvent)
{
    return IsEvent(inEvent, kEventClassKeyboard, kEventRawKeyDown)
        || IsEvent(inEvent, kEventClassKeyboard, kEventRawKeyRepeat);
}

/// The 8-bit characters of a raw key event.
OSStatus ReadKeyCharacters(EventRef inKeyEvent, std::vector<UInt8>& outCharacters);

// Each of these is zero for a window that is not valid.
WindowClass ClassOfWindow(WindowRef inWindow);
WindowAttributes ExpectedWindowAttributes(WindowRef inWindow);
WindowActivationScope ScopeOfWindow(WindowRef inWindow);

/// The window that a window-modal window blocks; for any other, the window itself.
WindowRef ModalTargetOrSelf(WindowRef inWindow);
/// Whether the window is visible, or would be but for these reasons.
bool IsWindowVisibleButFor(WindowRef inWindow, WindowLatentVisibility inReasons);

/// The first window that passes a test, from a given one towards the back.
template<typename Test>
WindowRef FindWindowFrom(WindowRef inStart, Test inTest)
{
    WindowRef window = inStart;
    while (window != nullptr && !inTest(window))
        window = GetNextWindow(window);
    return window;
}

/// The file whose presence means that the user lets applications watch keys and switch system-wide shortcuts off.
inline constexpr char kAccessibilityAccessFile[] = "/var/db/.AccessibilityAPIEnabled";

/// Whether that file is there.
bool IsAccessibilityAccessEnabled();

/// The body of every loop that takes events from the thread's queue and dispatches them.
void DispatchEventsWhile(const bool& inRunning);

// The dispatcher's roads for what goes to the user focus.
OSStatus HandleKeyboardEvent(EventRef inEvent, EventTargetOptions inOptions);
OSStatus HandleTextInputEvent(EventRef inEvent);
OSStatus HandleTabletEvent(EventRef inEvent);
OSStatus HandleScrivaEvent(EventRef inEvent);
OSStatus HandleTSMDocumentAccessEvent(EventRef inEvent);

EventHandlerRef InstallCompatibilityMenuBarHandler();
/// Zero while nothing is monitored.
DwSConnectionID GetEventMonitorConnection();

/// Answers a request for a launcher tile's menu with a reference for the receiver; passes when there is no menu.
OSStatus AnswerWithMenu(EventRef ioEvent, MenuRef inMenu);
