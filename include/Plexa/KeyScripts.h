// Choosing the script that the keyboard types.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    kKeyScriptUpdateKeyboardMenu = -18,
};

/// Switches to a script, or carries out one of the negative verbs.
PLEXA_EXPORT void KeyScript(SInt16 inCode);

/// Whether the keyboard menu may offer the script: Roman and the system script always, a script that is not
/// enabled never.
PLEXA_EXPORT Boolean GetKeyScriptState(ScriptCode inScript);

PX_END_C
