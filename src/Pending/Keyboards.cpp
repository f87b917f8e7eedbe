// Key scripts while the built-in layout's script is the only one.

#include "Keyboards/Source/KeyboardLayoutAccess.h"

#include <Plexa/InputState.h>
#include <Plexa/KeyScripts.h>

UInt8 LMGetKbdType()
{
    return GetKeyboardType();
}

// The built-in layout is the same on every keyboard.
void LMSetKbdType(UInt8) { }

void InstallScriptMgrEventHandler() { }

// With one layout there is nothing to switch to.
void KeyScript(SInt16) { }
