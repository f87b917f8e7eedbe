// What the input services need of the key-script state, the keyboard menu and the international values.
#pragma once

#include "InputServices/InputServices.h"

#include <Plexa/International.h>
#include <Plexa/KeyScripts.h>

/// While non-zero, state read from another process is being applied and is not written back.
extern SInt32 gKeyboardMenuDontWrite;
/// While set, the keyboard class answers whether an input method is enabled from its list alone.
extern Boolean gIgnoreAtLeastOneInputMethodEnabled;

/// Makes sure that the system's text services are registered, once per process.
void CallRegisterSystemComponents();
OSStatus EnableKeyboardLayout(SInt32 inLayoutID);
OSStatus DisableKeyboardLayout(SInt32 inLayoutID);

/// The hooks of the keyboard class in the enabled-input-method registries.
Boolean IsInputMethodOfClassKeyboardEnabled(
    TextServiceClass inClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inCore);
void InvalidateEnabledInputMethodsOfClassKeyboard(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inCore);

/// The name of a script in preferences ("smRoman" ...); -1 is the system script, 126 the Unicode script. Borrowed,
/// or null for a script without one.
KyStringRef GetScriptKeyString(ScriptCode inScript);
/// The script of a name; 0 when unknown.
ScriptCode GetKeyStringScript(KyStringRef inKeyString);

/// Appends a preferences descriptor for every visible enabled keyboard layout; throws std::bad_alloc where memory is
/// too short for one, as the list stands for the enabled layouts and one left out of it would be disabled.
void ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(KyMutableArrayRef ioArray);
