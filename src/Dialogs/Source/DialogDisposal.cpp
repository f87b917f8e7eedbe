// Ending dialogs, growing static text to its height, the globals, the speech hooks and the debug dump.
#include "Dialogs/DialogGlobals.h"
#include "Dialogs/DialogText.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TBObjects/PxDebugLog.h"
#include "TextEdit/TSMTEDialogs.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Memory.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Controls.h>
#include <Plexa/Private/DialogsPrivate.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

constexpr OSType kTextHeightTag = 'thei';
constexpr ControlID kAlertIconViewID { 'icon', 1 };

OSStatus MeasuredTextHeight(_DialogRec* inDialog, SInt16 inIndex, Handle inText, const Rect& inRect, SInt16* outHeight)
{
    if (inDialog->ItemsAreControls()) {
        const DialogItem* item = inDialog->GetItemPtr(inIndex);
        ControlRef view = item != nullptr ? item->View() : nullptr;
        return GetControlData(view, kControlNoPart, kTextHeightTag, sizeof(*outHeight), outHeight, nullptr);
    }
    const ItemTextStyle style(inDialog, inIndex);
    TEHandle record = TENew(&inRect, &inRect);
    if (record == nullptr)
        return memFullErr;
    ReplaceCitations(inText);
    TESetText(*inText, GetHandleSize(inText), record);
    *outHeight = static_cast<SInt16>(TEGetHeight((**record).nLines, 0, record));
    TEDispose(record);
    return noErr;
}

OSStatus AdjustDialogSize(_DialogRec* inDialog, SInt16 inItem, Handle inText, const Rect& inRect)
{
    SInt16 height = 0;
    PX_PROPAGATE(MeasuredTextHeight(inDialog, static_cast<SInt16>(inItem - 1), inText, inRect, &height));
    const SInt16 delta = static_cast<SInt16>(height - (inRect.bottom - inRect.top));
    if (delta < 1)
        return noErr;
    const DialogRef dialog = inDialog->GetDialogPtr();
    DialogItemType type = 0;
    Handle handle = nullptr;
    Rect box {};
    GetDialogItem(dialog, inItem, &type, &handle, &box);
    box.bottom = static_cast<SInt16>(box.top + height);
    SetDialogItem(dialog, inItem, type, handle, &box);
    for (SInt16 other = 1; other <= inDialog->CountItems(); ++other) {
        const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(other - 1));
        if (other != inItem && item->rect.top >= inRect.bottom)
            MoveDialogItem(dialog, other, item->rect.left, static_cast<SInt16>(item->rect.top + delta));
    }
    const Rect bounds = BoundsOf(inDialog->GetPort());
    SizeWindow(inDialog->GetWindow(), static_cast<SInt16>(bounds.right - bounds.left),
        static_cast<SInt16>(bounds.bottom - bounds.top + delta), false);
    return noErr;
}

}

DialogGlobals& Globals()
{
    static auto* const sGlobals = new DialogGlobals;
    return *sGlobals;
}

void CloseDialog(DialogRef inDialog)
{
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", "Passed nil dialog into CloseDialog"))
        return;
    const SavedPort port(dialog->GetPort());
    TerminateDialogForTSMTE(inDialog);
    StandardSetup(dialog);
    {
        const SavedClip clip;
        const OwnedRegion empty;
        SetClip(empty);
        ForEachDialogItem(dialog, DisposeItem, 0);
    }
    if (TEHandle record = dialog->GetTEHandle()) {
        (**record).hText = NewEmptyHandle();
        TEDispose(record);
        dialog->SetTEHandle(nullptr);
    }
}

void DisposeDialog(DialogRef inDialog)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", "Passed nil dialog into DisposeDialog"))
        return;
    dialog->DisposeItemColorTable();
    dialog->SetItemColorTable(nullptr);
    CloseDialog(inDialog);
    dialog->SetItems(nullptr);
    const WindowRef window = dialog->GetWindow();
    ControlRef icon = nullptr;
    if (GetControlByID(window, &kAlertIconViewID, &icon) == noErr && icon != nullptr)
        DisposeControl(icon);
    if (Globals().speakableDialog == dialog)
        Globals().speakableDialog = nullptr;
    DisposeWindow(window);
    FreeDialogRecord(dialog);
}
PX_CATCH()

OSStatus AutoSizeDialog(DialogRef inDialog)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK(dialog != nullptr))
        return noErr;
    const SavedPort port(dialog->GetPort());
    for (SInt16 item = 1; item <= dialog->CountItems(); ++item) {
        DialogItemType type = 0;
        Handle handle = nullptr;
        Rect box {};
        GetDialogItem(inDialog, item, &type, &handle, &box);
        if ((type & ~kDialogItemDisabled) == kDialogItemStaticText)
            AdjustDialogSize(dialog, item, handle, box);
    }
    const Rect bounds = BoundsOf(dialog->GetPort());
    InvalWindowRect(dialog->GetWindow(), &bounds);
    return noErr;
}
PX_CATCH(memFullErr)

void InitDialogs()
{
    static bool sInitialized = false;
    if (std::exchange(sInitialized, true))
        return;
    DialogGlobals& globals = Globals();
    globals.alertCount = 0;
    globals.alertID = -1;
}

void InstallDialogSpeechCallbacks(DialogSpeechCheckProc inCheck, DialogSpeechProc inStart, DialogSpeechProc inStop)
{
    Globals().checkProc = inCheck;
    Globals().startProc = inStart;
    Globals().stopProc = inStop;
}

bool LikeSpeakableDialog(UInt32 inEventTime, UInt32* outStartTime)
{
    DialogGlobals& globals = Globals();
    UInt32 delay = 0;
    if (globals.checkProc == nullptr || globals.speakableDialog == nullptr
        || !globals.checkProc(globals.speakableDialog->GetDialogPtr(), &delay))
        return false;
    *outStartTime = inEventTime + delay;
    return true;
}

void StartSpeech(_DialogRec* inDialog)
{
    if (Globals().startProc != nullptr)
        Globals().startProc(inDialog->GetDialogPtr());
}

void StopSpeech(_DialogRec* inDialog)
{
    if (Globals().stopProc != nullptr && inDialog != nullptr)
        Globals().stopProc(inDialog->GetDialogPtr());
}

void GDBShowDialogInfo(DialogRef inDialog)
try {
    PxDebugLog log;
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialog != nil", "noDialogPtr")) {
        log.Write("Passed nil dialog into GDBShowDialogInfo\n");
        return;
    }
    log.Write("Dialog %p\n", static_cast<void*>(inDialog));
    log.IncrementIndent();
    log.WriteProperty("Window", "%p", static_cast<void*>(dialog->GetWindow()));
    log.WriteProperty("TextHandle", "%p", static_cast<void*>(dialog->GetTEHandle()));
    log.WriteProperty("Default Item", "%d", dialog->GetDefaultItem());
    log.WriteProperty("Cancel Item", "%d", dialog->GetCancelItem());
    log.WriteProperty("Keyboard Focus Item", "%d", GetDialogKeyboardFocusItem(inDialog));
    log.WriteProperty("RefCon", "%d", static_cast<int>(GetWRefCon(dialog->GetWindow())));
    log.WriteProperty("NumItems", "%d", dialog->CountItems());
    log.IncrementIndent();
    for (SInt16 index = 0; index < dialog->CountItems(); ++index) {
        const DialogItem* item = dialog->GetItemPtr(index);
        log.Write("%4i: 0x%.8lX (%d %d %d %d)\n", index + 1,
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item->handle)), item->rect.top, item->rect.left,
            item->rect.bottom, item->rect.right);
    }
    log.DecrementIndent();
    log.DecrementIndent();
}
PX_CATCH()
