// Choosing the script that the keyboard types.
#pragma once

#include <Plexa/Types.h>

#include <Platform/Components.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    kKeyScriptUpdateKeyboardMenu = -18,
    /// Every input of the Unicode script may be chosen, or only its ASCII-capable ones.
    kKeyScriptEnableType4Input = -21,
    kKeyScriptDisableType4Input = -22,
};

/// Switches to a script (0x80 added forces it), or carries out one of the negative verbs: -1 the next script, -2
/// the system script, -3 the previous one, -4 the next input of the script, -6 the system script and Roman only, -7
/// every script again, -12 no switching, -13 and -14 disable and enable the menu's last item, -17 Roman, -18 keep
/// in step with the restriction, -19 and -20 the Kana and Eisu keys, -21 and -22 every or only the ASCII-capable
/// input of the Unicode script, -23 Roman only, -24 the views script and Roman, -25 the previous key script.
PLEXA_EXPORT void KeyScript(SInt16 inCode);

/// Restricts switching to the listed scripts (and Roman).
PLEXA_EXPORT void KeyScriptEnable(SInt16 inKeyScriptCount, const ScriptCode* inKeyScriptCodes);

/// Whether the keyboard menu may offer the script: Roman and the system script always, a script that is not
/// enabled never, the others as the user keeps them.
PLEXA_EXPORT Boolean GetKeyScriptState(ScriptCode inScript);
PLEXA_EXPORT OSStatus SetKeyScriptState(ScriptCode inScript, Boolean inState);

/// Whether command-space selects the next script and command-option-space the next input; both at first.
PLEXA_EXPORT Boolean GetCommandSpaceState(void);
PLEXA_EXPORT Boolean GetCommandOptionSpaceState(void);
PLEXA_EXPORT OSStatus SetCommandSpaceState(Boolean inState);
PLEXA_EXPORT OSStatus SetCommandOptionSpaceState(Boolean inState);

/// Throws the keyboard menu away and builds it again from the enabled inputs.
PLEXA_EXPORT OSStatus RebuildKeybdMenu(void);

/// The icon of an input method's script (with a component) or of a resource id (without one), from the system's
/// resources when the component has none; paramErr without an output.
PLEXA_EXPORT OSStatus GetInputIconRef(Component inComponent, SInt16 inScriptOrResourceID, IconRef* outIconRef);

/// The steps of the hot key that selects the next input source: 0 begins (the context is made), 1 and 2 the next
/// input, 3 the next script, 4 ends (the context is freed).
PLEXA_EXPORT void SelectNextInputSource(UInt32 inAction, void** ioContext);

/// The script services' part of the application coming to the front.
PLEXA_EXPORT void SMHandleAppActivatedEvent(void);

/// Registers the script services with the platform's script layer.
PLEXA_EXPORT void INIT_ScriptHL(void);

/// Sets the Gestalt values 'scri' and 'scr#'.
PLEXA_EXPORT void SMInitializeGestaltValues(void);

PX_END_C
