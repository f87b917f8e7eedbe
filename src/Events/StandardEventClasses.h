// What the standard event classes offer the rest of the library: registration, classic records and notifications.
#pragma once

#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>

#include <span>

/// An entry of a class's table of kind names.
#define PX_EVENT_NAME(kind)                                                                                            \
    EventDebugNameMap                                                                                                  \
    {                                                                                                                  \
        kind, #kind                                                                                                    \
    }

/// A class of the library's own. Its tables are constants.
struct StandardEventClass {
    OSType classID;
    std::span<const EventDebugNameMap> names;
    decltype(EventClassInfo::describe) describe = nullptr;
    std::span<const EventTypeSpec> watchedTypes = {};
    decltype(EventClassInfo::installChanged) installChanged = nullptr;
};

/// Reports nothing: each class's own file reports a failure in its own words.
OSStatus RegisterStandardEventClass(const StandardEventClass& inClass);

/// Whether unregistering a class that is not registered is reported, or quietly does nothing.
constexpr bool kOnlyIfRegistered = true;
constexpr bool kEvenIfMissing = false;

/// Unregisters a class for a process that is ending. Nothing in the library does so.
void UnregisterStandardEventClass(OSType inClassID, bool inOnlyIfRegistered);

void InitializeMouseEvents();
void InitializeKeyboardEvents();
void InitializeTextInputEvents();
void InitializeControlEvents();
void InitializeWindowEvents();
void InitializeApplicationEvents();
void InitializeMenuEvents();
void InitializeCommandEvents();
void InitializeSystemEvents();
OSStatus RegisterVolumeClass();
void InitializeHighLevelEvents();

void TerminateMouseEvents();
void TerminateKeyboardEvents();
void TerminateTextInputEvents();
void TerminateCommandEvents();
void TerminateControlEvents();
void TerminateWindowEvents();
void TerminateMenuEvents();
void TerminateHighLevelEvents();

constexpr UInt32 kMouseMovedOSMessage = mouseMovedMessage << kOSMessageShift;

/// The primary button, unless the event names another.
EventMouseButton MouseButtonOf(EventRef inEvent);

/// A classic record shows the secondary button as a click with the control key, and knows no others.
constexpr bool IsClassicMouseButton(EventMouseButton inButton)
{
    return inButton == kEventMouseButtonPrimary || inButton == kEventMouseButtonSecondary;
}

/// Each is given a null event with its time and the mouse location, and fills in what the class knows.
void ConvertMouseEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);
void ConvertKeyboardEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);
void ConvertControlEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);
void ConvertWindowEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);
void ConvertApplicationEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);
void ConvertHighLevelEventToEventRecord(EventRef inEvent, EventRecord* ioRecord);

/// Not 0 while any handler in the process takes kEventMenuMatchKey.
UInt32 GetMatchKeyInstallCount();

/// Posts kEventMenuBarShown or kEventMenuBarHidden for the application.
void PostMenuBarVisEvent(UInt32 inEventKind);

/// The one display-update event, for the caller to release; null while nobody handles it.
EventRef CopyDisplayUpdateEvent(EventTime inNextUpdate);

/// Whether the user's session is on the console.
Boolean IsUserSessionActive();

/// Posts kEventSystemUserSessionDeactivated for the application when the window server says that the user's session
/// is not on the console.
void PostUserSessionDeactivatedIfNecessary();

/// Hands the message of a high-level event to the inter-application event library, once.
OSStatus ProcessHighLevelEvent(EventRef inEvent);

/// Posts kEventVolumeMounted or kEventVolumeUnmounted for the application.
OSStatus PostVolumeEvent(UInt32 inKind, SInt16 inVolume);
