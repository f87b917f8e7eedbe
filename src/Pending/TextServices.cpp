// What the text services do not do yet: the bottom-line input window, switching, handwriting and tablets.

#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

void TSMHandleDwNotification(const DwSEventRecord*) { }

void TSMUpdateHotKeySettings() { }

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

void SetTSMIgnoreNextFocusChangedNotification() { }

bool IsOldKeyboardMenuEnabled()
{
    return false;
}

// The bottom-line input window is not made yet: its context is an empty record, and it takes no events.
struct BottomLineContext { };

OSErr swmDoOpen(void** outContext)
{
    *outContext = new BottomLineContext;
    return noErr;
}

void swmDoClose(void* inContext)
{
    delete static_cast<BottomLineContext*>(inContext);
}

OSStatus swmDoEvent(void*, EventRef)
{
    return eventNotHandledErr;
}

void utCloseSWMWindow(TSMDocumentID, Boolean) { }

#include "InputSources/InputSources.h"

// Without documents to switch, selecting and enabling are the input sources' own.
OSStatus TSMSelectInputSource(TSMInputSourceRef inInputSource)
{
    return TSMSelectInputSource_Internal(inInputSource);
}

OSStatus TSMDeselectInputSource(TSMInputSourceRef inInputSource)
{
    return TSMDeselectInputSource_Internal(inInputSource);
}

OSStatus TSMEnableInputSource(TSMInputSourceRef inInputSource)
{
    return TSMEnableInputSource_Internal(inInputSource);
}

OSStatus TSMDisableInputSource(TSMInputSourceRef inInputSource)
{
    return TSMDisableInputSource_Internal(inInputSource);
}

// No input-method interface server runs here to be told.
OSStatus TSMSendInputModesConfigChangedNotificaton()
{
    return noErr;
}
