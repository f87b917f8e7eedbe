// The window server's key-focus notifications: a user-interface element process that takes typing without coming to
// the front gets a simulated activation and deactivation, and any process that gets the key focus back selects the
// current keyboard input source again when its document last used another one.

#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyBase.h>
#include <Platform/Processes.h>
#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>

namespace {

/// The process notification of the key focus coming and going; its first extra word is 1 for a gain.
constexpr UInt16 kKeyFocusChangedNotification = 0xF102;
constexpr UInt32 kFocusGained = 1;
constexpr UInt32 kFocusLost = 0;

bool sIgnoreNextFocusChangedNotification = false;

bool IsUIElementNotFrontmost()
{
    return PlexkitIsCurrentProcessUIElement() && !PlexkitIsCurrentProcessFrontProcess();
}

/// The document selects the current keyboard input source when it last used another one.
void ReselectCurrentInputSource()
{
    if (gActiveDocID == nullptr)
        return;
    TSMInputSourceRef current = TSMCurrentKeyboardInputSourceRefCreate();
    if (current == nullptr)
        return;
    const TSMInputSourceRef last = RecordOf(gActiveDocID).iDocLastUsedInputSource;
    if (last == nullptr || !KyEqual(last, current))
        TSMSelectInputSource(current);
    KyRelease(current);
}

bool KeyFocusProcessKnown()
{
    ProcessSerialNumber focus {};
    const OSStatus err = TPSGetKeyFocusProcess(&focus);
    if (err != noErr)
        PX_REPORT("err == noErr", "TSMHandleDwNotification_Exit", err);
    return err == noErr;
}

}

void TSMSimulateAppActivated()
{
    SetTSMSimulatedFrontMostState(true);
    SMHandleAppActivatedEvent();
}

void TSMSimulateAppDeactivated()
{
    SetTSMSimulatedFrontMostState(false);
    SMHandleAppDeactivatedEvent();
}

void SetTSMIgnoreNextFocusChangedNotification()
{
    sIgnoreNextFocusChangedNotification = true;
}

Boolean GetTSMIgnoreNextFocusChangedNotification()
{
    return sIgnoreNextFocusChangedNotification;
}

void ResetTSMIgnoreNextFocusChangedNotification()
{
    sIgnoreNextFocusChangedNotification = false;
}

void TSMHandleDwNotification(const DwSEventRecord* inRecord)
{
    if (inRecord == nullptr)
        return;
    const DwSProcessData& notice = inRecord->data.process;
    const ProcessSerialNumber target { notice.targetHiPSN, notice.targetLoPSN };
    const ProcessSerialNumber current { 0, kCurrentProcess };
    const bool ours = TPSEqualProcess(&target, &current);
    switch (notice.notifyCode) {
    case kTPSNotifyKeyFocusReturned:
        if (!ours)
            return;
        if (!sIgnoreNextFocusChangedNotification) {
            if (IsUIElementNotFrontmost())
                TSMSimulateAppActivated();
            else
                ReselectCurrentInputSource();
        }
        ResetTSMIgnoreNextFocusChangedNotification();
        return;
    case kTPSNotifyLostKeyFocus:
        if (ours && IsUIElementNotFrontmost())
            TSMSimulateAppDeactivated();
        return;
    case kKeyFocusChangedNotification:
        // Only a gain or a loss of the focus says anything.
        if ((notice.misc1 != kFocusGained && notice.misc1 != kFocusLost) || !KeyFocusProcessKnown())
            return;
        if (notice.misc1 == kFocusGained && ours) {
            if (!sIgnoreNextFocusChangedNotification && IsUIElementNotFrontmost())
                TSMSimulateAppActivated();
            ResetTSMIgnoreNextFocusChangedNotification();
        } else if (!ours && IsUIElementNotFrontmost() && (notice.misc1 != kFocusGained || IsTSMSimulatedFrontMost())) {
            TSMSimulateAppDeactivated();
        }
        return;
    default: return;
    }
}
