// What other processes announce about input sources, and the requests to rebuild the input-source cache.
#pragma once

#include <Plexa/InputSources.h>
#include <Plexa/Private/ListenersPrivate.h>

/// Registers for the messages of installed, enabled and selected input sources; once for the process.
void InstallInputSourceMgrHandlers();
void InputSourceToolboxListener(ToolboxMessage inMessage, void* inMessageData, void* inUserData);

/// Enables, on the next pass of the event loop, the input methods with these bundle identifiers; with none, says
/// that the input modes changed.
void InstallNewComponentsInstalled_Timer(KyArrayRef inNewComponentsInstalled);

void RebuildInputSourceCacheAll();
void RebuildKeyboardLayoutCache();
void RebuildInputMethodCache();
void RebuildInputModeCache();
/// A debugging aid, which nothing calls: the list element of a valid input-source object, on standard error.
void DebugDumpInputSource(TSMInputSourceRef inInputSource);
