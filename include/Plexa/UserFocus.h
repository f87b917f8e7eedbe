// The user focus, commands, and the default and cancel buttons of windows.
#pragma once

#include <Plexa/CommandEvents.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// Passes events on to the focused view, or else to the focus window, or else to the application. Borrowed.
PLEXA_EXPORT EventTargetRef GetUserFocusEventTarget(void);

/// The commands that the application and its windows answer by themselves.
enum PX_TYPED(UInt32) {
    kPxCommandAbout = 'abou',
    kPxCommandQuit = 'quit',
    kPxCommandPreferences = 'pref',
    kPxCommandHide = 'hide',
    kPxCommandHideOthers = 'hido',
    kPxCommandShowAll = 'shal',
    kPxCommandAppHelp = 'ahlp',
    kPxCommandShowCharacterPalette = 'chrp',
    kPxCommandShowHideFontPanel = 'shfp',
    kPxCommandPrint = 'prnt',
    kPxCommandOK = 'ok  ',
    kPxCommandCancel = 'not!',
    kPxCommandOther = 'othr',
    kPxCommandHelp = 'help',
    kPxCommandCut = 'cut ',
    kPxCommandCopy = 'copy',
    kPxCommandPaste = 'past',
    kPxCommandClear = 'clea',
    // Undo, Redo and Select All have no names of their own: their command IDs are 'undo', 'redo' and 'sall', which
    // text fields and the data browser answer.
    kPxCommandSelectWindow = 'swin',
    kPxCommandMinimizeWindow = 'mini',
    kPxCommandMinimizeAll = 'mina',
    kPxCommandMaximizeWindow = 'maxi',
    kPxCommandZoomWindow = 'zoom',
    kPxCommandClose = 'clos',
    kPxCommandArrangeInFront = 'frnt',
    kPxCommandBringAllToFront = 'bfrt',
    kPxCommandRotateWindowsForward = 'rotw',
    kPxCommandRotateWindowsBackward = 'rotb',
    kPxCommandRotateFloatingWindowsForward = 'rtfw',
    kPxCommandRotateFloatingWindowsBackward = 'rtfb',
};

/// Send the event that processes a command: to its menu when it has one, else to the user focus.
/// An invalid command is not sent, and gives eventNotHandledErr.
PLEXA_EXPORT OSStatus ProcessPxCommand(const PxCommand* inCommand);
PLEXA_EXPORT OSStatus ProcessPxCommandWithModifiers(const PxCommand* inCommand, UInt32 inModifiers);
PLEXA_EXPORT OSStatus ProcessPxCommandWithContextAndModifiers(
    const PxCommand* inCommand, UInt32 inContext, UInt32 inModifiers);
/// The same, with a given target in place of the user focus.
PLEXA_EXPORT OSStatus SendPxCommandToTarget(const PxCommand* inCommand, UInt32 inModifiers, EventTargetRef inTarget);

/// Sends the event that asks for a command's status.
PLEXA_EXPORT OSStatus UpdatePxCommandStatus(const PxCommand* inCommand, UInt32 inContext);
/// The same for a run of commands. The first call leaves its event in *ioEvent, later ones use it again, and the
/// caller releases it at the end. A null target stands for the usual one.
PLEXA_EXPORT OSStatus UpdatePxCommandStatusWithCachedEvent(const PxCommand* inCommand, UInt32 inContext,
    EventTargetRef inMenuTarget, EventTargetRef inUserFocusTarget, EventRef* ioEvent);

/// The buttons that Return and Escape press. A window without one has null. Bad arguments give paramErr.
PLEXA_EXPORT OSStatus SetWindowDefaultButton(WindowRef inWindow, ControlRef inControl);
PLEXA_EXPORT OSStatus GetWindowDefaultButton(WindowRef inWindow, ControlRef* outControl);
PLEXA_EXPORT OSStatus SetWindowCancelButton(WindowRef inWindow, ControlRef inControl);
PLEXA_EXPORT OSStatus GetWindowCancelButton(WindowRef inWindow, ControlRef* outControl);

/// The control data, one Boolean each, by which a button is told that it is one of those.
enum PX_TYPED(OSType) {
    kControlPushButtonDefaultTag = 'dflt',
    kControlPushButtonCancelTag = 'cncl',
};

/// The items between which a Window menu lists the windows.
enum PX_TYPED(MenuCommand) {
    kPxCommandWindowListSeparator = 'wldv',
    kPxCommandWindowListTerminator = 'wlst',
};

PX_END_C
