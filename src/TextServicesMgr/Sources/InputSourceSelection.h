// Enabling and selecting input sources, the keyboard-layout override and the selection of text services.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServicesPasteboard.h"

/// A keyboard source that may not be chosen now: the keyboard is locked, or the input mode is not enabled.
constexpr OSStatus kTSMInputSourceNotSelectableErr = -2533;

/// Whether this process has the key focus.
bool AmKeyFocusProcess();

OSStatus _TSMSetInputSourceEnabled(TSMInputSourceRef inSource, Boolean inEnable);
/// A keyboard source becomes the script's default input and the document's input method; with notify, the
/// interface server and the key-focus process hear of it. A palette is selected or deselected as a text service.
OSStatus _TSMSetInputSourceSelected(TSMInputSourceRef inSource, Boolean inSelect, Boolean inNotify);
/// Makes the component (null: the keyboard layout) the script's keyboard input method, in the script's default
/// input mode when that mode is the component's.
OSStatus SetDefaultInputSource(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass);
/// Tells the interface server, or the open instance, of the script's input mode.
OSStatus TSMUpdateUIServer(Component inComponent, const ScriptLanguageRecord& inRecord, OSType inClass);
/// The script to make current when a mode of the input method that has inline input open is chosen: its primary
/// script, while the mode belongs to another one.
ScriptCode CheckSwitchModesInSameParentWithInlineSession(
    Boolean inIsInputMode, ScriptCode inModeScript, TSMInputSourceRef inNewSource, TSMInputSourceRef inPrevious);
UInt32 GetKeyboardLayoutOverrideCallCount();
OSStatus MySetTextServiceSelected(TSMComponentID inComponent, OSType inClass, Boolean inSelect);
/// The location of the system's text-input menu extra, made once.
KyURLRef TextInputMenuURL();
