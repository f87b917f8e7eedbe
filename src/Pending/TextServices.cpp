// What the text services do not do yet: switching, handwriting and tablets.

#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

Boolean TSMIsScrivaWithMouseEnabled()
{
    return false;
}

OSStatus TSMProcessTabletEvent(EventRef)
{
    return eventNotHandledErr;
}

OSStatus TSMProcessScrivaEvent(EventRef)
{
    return eventNotHandledErr;
}

OSStatus LaunchOrvelCharacterPalette()
{
    return tsmTextServiceNotFoundErr;
}

#include "InputSources/InputSources.h"

// Without documents to switch, selecting and enabling are the input sources' own; a keyboard layout that is
// selected becomes the key script's input through the keyboard menu.
static void ActivateKeyboardMenuItemOf(TSMInputSourceRef inInputSource);

OSStatus TSMSelectInputSource(TSMInputSourceRef inInputSource)
{
    const OSStatus status = TSMSelectInputSource_Internal(inInputSource);
    if (status == noErr)
        ActivateKeyboardMenuItemOf(inInputSource);
    return status;
}

OSStatus TSMDeselectInputSource(TSMInputSourceRef inInputSource)
{
    return TSMDeselectInputSource_Internal(inInputSource);
}

static void FollowInKeyboardMenu(TSMInputSourceRef inInputSource, bool inEnable);

OSStatus TSMEnableInputSource(TSMInputSourceRef inInputSource)
{
    const OSStatus status = TSMEnableInputSource_Internal(inInputSource);
    if (status == noErr)
        FollowInKeyboardMenu(inInputSource, true);
    return status;
}

OSStatus TSMDisableInputSource(TSMInputSourceRef inInputSource)
{
    const OSStatus status = TSMDisableInputSource_Internal(inInputSource);
    if (status == noErr)
        FollowInKeyboardMenu(inInputSource, false);
    return status;
}

// The text services manager's side of default input methods and of input sources by component: until its own
// records stand, the process's default-input-method records answer, and a keyboard layout is the only input.

#include "InputServices/InputServices.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/KyValues.h"

namespace {

constexpr UInt32 kNextInputModifier = optionKey;

}

Boolean _IsTSMDocumentUsingAsciiInput(TSMDocumentID, TSMInputSourceRef* outInputSource)
{
    if (outInputSource != nullptr)
        *outInputSource = nullptr;
    return false;
}

Boolean _IsCurrentTSMDocumentUnicodePriv()
{
    return gActiveDocID != nullptr && utIsTSMDocUnicodeAware(gActiveDocID);
}

OSStatus TSMSelectInputMode(Component inComponent, KyStringRef inInputMode)
{
    if (inComponent == nullptr || inInputMode == nullptr)
        return paramErr;
    const auto source = Adopted(_CreateInputSourceRefForParams(
        static_cast<SInt32>(GetComponentID(inComponent)), kKeyboardInputMethodClass, inInputMode));
    return source != nullptr ? TSMSelectInputSource(source) : OSStatus(noErr);
}

OSStatus SynchronizeAppTSMContextWithPrefsWithOptions(UInt32)
{
    InvalidateAllEnabledInputSourceState();
    InvalidateAllSelectedInputSourceState();
    return noErr;
}

OSStatus ProcessInputSourceSwitchKeySequenceCandidate(UInt32 inEventKind, UInt32 inModifiers, UInt32)
{
    // Without the switching sequence, each key of the hot key moves on by one.
    if (inEventKind == 1)
        KeyScript((inModifiers & kNextInputModifier) != 0 ? -4 : -1);
    return noErr;
}

static void ActivateKeyboardMenuItemOf(TSMInputSourceRef inInputSource)
{
    if (!KyEqual(
            TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyKind), kTSMInputSourceKindKeyboardLayout))
        return;
    const auto layoutID =
        NumberValue<SInt32>(TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyIdentifier));
    KeyboardLayoutRef layout = nullptr;
    intptr_t group = 0;
    if (!layoutID || KLGetKeyboardLayoutWithIdentifier(*layoutID, &layout) != noErr || layout == nullptr
        || KLGetKeyboardLayoutProperty(layout, kKLGroupIdentifier, reinterpret_cast<const void**>(&group)) != noErr)
        return;
    if (!gKeybdMenuInitialized)
        InitKeybdMenu();
    SInt16 item = 0;
    if (!MapInputIDToInputItemIndex(static_cast<ScriptCode>(group), kKeyboardLayoutClass, *layoutID, &item, nullptr))
        return;
    ActivateNewInputContext* context = nullptr;
    ActivateNewInput_Prepare(item, false, &context);
    ActivateNewInput_Commit(context);
}

/// The keyboard menu's configuration follows a keyboard layout's enabled state.
static void FollowInKeyboardMenu(TSMInputSourceRef inInputSource, bool inEnable)
{
    if (!KyEqual(
            TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyKind), kTSMInputSourceKindKeyboardLayout))
        return;
    const auto layoutID =
        NumberValue<SInt32>(TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyIdentifier));
    const auto enabled =
        KyCast<KyBooleanRef>(TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyIsEnabled));
    if (!layoutID || enabled == nullptr || KyBooleanGetValue(enabled) != inEnable)
        return;
    if (inEnable)
        EnableKeyboardLayout(*layoutID);
    else
        DisableKeyboardLayout(*layoutID);
}
