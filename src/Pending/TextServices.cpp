// What the text services do not do yet: handwriting and tablets.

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
