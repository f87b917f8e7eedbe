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

// The text services manager's side of the keyboard menu that is not built yet.

#include "InputServices/InputServices.h"
#include "InputSources/InputSources.h"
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
