// Keyboard layouts while the built-in one is the only one.

#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Plexa/InputState.h>
#include <Plexa/KeyScripts.h>

struct OpaqueKeyboardLayoutRef {
    std::vector<UInt8> data = MakeDefaultKeyLayout();
};

static KeyboardLayoutRef DefaultLayout()
{
    static Immortal<OpaqueKeyboardLayoutRef> sLayout;
    return &*sLayout;
}

OSStatus KLGetKeyboardLayoutWithIdentifier(SInt32 inIdentifier, KeyboardLayoutRef* outLayout)
{
    if (inIdentifier != kKLDefaultIdentifier)
        return resNotFound;
    *outLayout = DefaultLayout();
    return noErr;
}

OSStatus KLGetKeyboardLayoutProperty(KeyboardLayoutRef inLayout, UInt32 inProperty, const void** outValue)
{
    if (inProperty != kKLKCHRData)
        return resNotFound;
    *outValue = inLayout->data.data();
    return noErr;
}

OSStatus KLGetCurrentKCHRitlk(const void** outKCHR, const void** outItlk)
{
    StoreIfWanted(outKCHR, DefaultLayout()->data.data());
    StoreIfWanted(outItlk, nullptr);
    return noErr;
}

UInt8 LMGetKbdType()
{
    return GetKeyboardType();
}

// The built-in layout is the same on every keyboard.
void LMSetKbdType(UInt8) { }

void InstallScriptMgrEventHandler() { }

// With one layout there is nothing to switch to.
void KeyScript(SInt16) { }
