// Switching input sources with the two hot keys of the window server, and the JIS Kana and Eisu keys.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/DwSConnection.h>

/// How the next press of a switching key moves.
enum : UInt32 {
    kSwitchCycle = 1,  ///< On through the selectable sources.
    kSwitchToggle = 2, ///< Between the starting source and the previous one.
};

/// The one switch that may be in progress.
struct InputSourceSwitchContext {
    UInt32 nextState = 0;
    /// The selectable sources of the active document in menu order; owned.
    KyArrayRef array = nullptr;
    KyIndex origIndex = -1;
    KyIndex prevIndex = -1;
    /// Owned, or null.
    TSMInputSourceRef origInputSource = nullptr;
    TSMInputSourceRef prevInputSource = nullptr;
    /// The source shown now.
    KyIndex index = -1;
};

OSStatus CmdSpaceKeyDownHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);
void InstallCmdSpaceKeyDownHandler();
/// Starts a switch; the record is null when the current source is not selectable, or there is nothing to toggle to.
void InitInputSourceSwitchContext(UInt32 inNextState, InputSourceSwitchContext** outContext);
/// The source to toggle to from the one at the index; retained for the caller, or null.
TSMInputSourceRef DeterminePreviousInputSource(KyIndex inStartIndex, KyArrayRef inArray);
OSStatus ShowNextInputSource(InputSourceSwitchContext* ioContext);
/// Selects the source shown and disposes of the record.
OSStatus CommitDisplayedInputSource(InputSourceSwitchContext* inContext);
void DisposeShowInputSourceState(InputSourceSwitchContext* inContext);
/// The window server turns every hot key off or on.
void GlobalHotKeyModeChanged(DwSNotificationType inType, void* inData, UInt32 inDataSize, void* inUserData);
void RegisterGlobalHotKeyModeNotifications();
Boolean AreHotKeysGloballyEnabled();
/// The switch in progress, or null.
InputSourceSwitchContext* CurrentInputSourceSwitch();
