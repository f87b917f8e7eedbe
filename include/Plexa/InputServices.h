// Input services by class: turning text services, whole classes and input modes on and off, selecting text
// services, and the hooks through which a class of text services answers for itself.
#pragma once

#include <Plexa/TextServices.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// A class of text services: the subtype of their components ('inpm', 'scrv', 'cplt', 'kybl').
typedef OSType TextServiceClass;

/// A text service as every process numbers it: its 1-based place among the installed ones; 0 for none.
typedef SInt32 TSMComponentID;

/// How firmly a class is switched on or off in this process. A forced class refuses ordinary changes with
/// kTextServiceClassForcedErr until it is unforced.
enum PX_TYPED(UInt32) {
    kTSClassEnablingForceLevelNormal = 0,
    kTSClassEnablingForceLevelOrdinary = 1,
    kTSClassEnablingForceLevelForced = 2,
    kTSClassEnablingForceLevelUnforce = 3,
};

enum {
    kTextServiceClassForcedErr = -2530
};

/// Turns a text service on or off for the user: its class's enabled list, its input source and the keyboard menus
/// of every process follow. paramErr for a component that is not a text service.
PLEXA_EXPORT OSStatus EnableTextService(Component inComponent);
PLEXA_EXPORT OSStatus DisableTextService(Component inComponent);
PLEXA_EXPORT Boolean IsTextServiceEnabled(Component inComponent);

/// Switches a whole class on or off in this process. The force level, when asked, receives the class's own.
PLEXA_EXPORT OSStatus EnableTextServiceClass(TextServiceClass inClass, UInt32 inForceLevel);
PLEXA_EXPORT OSStatus DisableTextServiceClass(TextServiceClass inClass, UInt32 inForceLevel);
PLEXA_EXPORT Boolean IsTextServiceClassEnabled(TextServiceClass inClass, UInt32* outForceLevel);

/// Turns an input mode of an input method on or off for the user.
PLEXA_EXPORT OSStatus EnableInputMode(KyStringRef inInputMode, Component inComponent);
PLEXA_EXPORT OSStatus DisableInputMode(KyStringRef inInputMode, Component inComponent);
PLEXA_EXPORT Boolean IsInputModeEnabled(KyStringRef inInputMode, Component inComponent);

/// Switches a text service on or off now: recorded for its class and shown in every process.
PLEXA_EXPORT OSStatus SelectTextService(Component inComponent);
PLEXA_EXPORT OSStatus DeselectTextService(Component inComponent);
PLEXA_EXPORT Boolean IsTextServiceSelected(Component inComponent);

/// Whether an input method of a class is enabled: the library's own answer, which a hook may call or replace.
typedef Boolean (*IsInputMethodOfClassEnabledCoreProc)(TextServiceClass inClass, ConstStringPtr inComponentName);
typedef Boolean (*IsInputMethodOfClassEnabledHookPtr)(
    TextServiceClass inClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inCore);

/// Forgets the enabled input methods of a class: the library's own step, which a hook may call or replace.
typedef void (*InvalidateEnabledInputMethodsOfClassCoreProc)(TextServiceClass inClass);
typedef void (*InvalidateEnabledInputMethodsOfClassHookPtr)(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inCore);

/// Says whether the component of a selection is a text-service ID or a component's own 32-bit id.
typedef struct SetTextServiceSelectedKindContext {
    Boolean isTSMComponentID;
} SetTextServiceSelectedKindContext;

/// Selects or deselects a text service of a class: the library's own step, which a hook may call or replace.
typedef OSStatus (*SetTextServiceSelectedCoreProc)(TextServiceClass inClass, TSMComponentID inComponent,
    Boolean inSelect, SetTextServiceSelectedKindContext* inContext);
typedef OSStatus (*SetTextServiceSelectedHookPtr)(TextServiceClass inClass, TSMComponentID inComponent,
    Boolean inSelect, SetTextServiceSelectedKindContext* inContext, SetTextServiceSelectedCoreProc inCore);

/// Installs a class's hook in place of the one it had; NULL puts the library's own hook of the class back.
PLEXA_EXPORT void RegisterIsInputMethodOfClassEnabledHook(
    TextServiceClass inClass, IsInputMethodOfClassEnabledHookPtr inHook);
PLEXA_EXPORT void RegisterInvalidateInputMethodsOfClassHook(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassHookPtr inHook);
PLEXA_EXPORT void RegisterSetTextServiceSelectedHook(TextServiceClass inClass, SetTextServiceSelectedHookPtr inHook);

PX_END_C
