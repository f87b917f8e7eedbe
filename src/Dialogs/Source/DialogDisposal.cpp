// Ending dialogs, growing static text to its height, the globals, the speech hooks and the debug dump.
#include "Dialogs/DialogGlobals.h"
#include "Dialogs/DialogText.h"
#include "Dialogs/Source/ParamText.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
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

#include <algorithm>
#include <limits>
#include <vector>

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

// The items' rectangles while a dialog's static texts are sized, in 32 bits so that no growth wraps, and what the
// window grows by. Sizing works on this copy and changes the dialog once at the end, so that each item moves and the
// window is sized once however many texts grow.
struct ItemLayout {
    std::vector<Rect> before;
    std::vector<SInt32> tops, bottoms;
    SInt32 growth = 0;
};

SInt16 SaturatedCoordinate(SInt32 inValue)
{
    using Limits = std::numeric_limits<SInt16>;
    return static_cast<SInt16>(std::clamp<SInt32>(inValue, Limits::min(), Limits::max()));
}

ItemLayout LayoutOf(DialogRef inDialog, SInt32 inCount)
{
    ItemLayout layout;
    layout.before.resize(static_cast<size_t>(inCount));
    for (SInt32 index = 0; index < inCount; ++index) {
        DialogItemType type = 0;
        Handle handle = nullptr;
        GetDialogItem(inDialog, static_cast<DialogItemIndex>(index + 1), &type, &handle, &layout.before[index]);
        layout.tops.push_back(layout.before[index].top);
        layout.bottoms.push_back(layout.before[index].bottom);
    }
    return layout;
}

Rect CurrentRect(const ItemLayout& inLayout, size_t inIndex)
{
    const Rect& before = inLayout.before[inIndex];
    return { SaturatedCoordinate(inLayout.tops[inIndex]), before.left, SaturatedCoordinate(inLayout.bottoms[inIndex]),
        before.right };
}

OSStatus AdjustDialogSize(_DialogRec* inDialog, SInt16 inItem, Handle inText, ItemLayout& ioLayout)
{
    const auto index = static_cast<size_t>(inItem - 1);
    const Rect rect = CurrentRect(ioLayout, index);
    SInt16 height = 0;
    PX_PROPAGATE(MeasuredTextHeight(inDialog, static_cast<SInt16>(inItem - 1), inText, rect, &height));
    const SInt32 oldBottom = ioLayout.bottoms[index];
    const SInt32 delta = height - (oldBottom - ioLayout.tops[index]);
    if (delta < 1)
        return noErr;
    ioLayout.bottoms[index] = ioLayout.tops[index] + height;
    for (size_t other = 0; other < ioLayout.tops.size(); ++other) {
        if (other != index && ioLayout.tops[other] >= oldBottom) {
            ioLayout.tops[other] += delta;
            ioLayout.bottoms[other] += delta;
        }
    }
    ioLayout.growth += delta;
    return noErr;
}

bool HoldsEditField(_DialogRec* inDialog)
{
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        if ((inDialog->GetItemPtr(index)->type & kDialogItemEditText) != 0)
            return true;
    }
    return false;
}

// Gives each item that sizing moved or grew its new rectangle, and the window its new height.
void ApplyLayout(_DialogRec* inDialog, const ItemLayout& inLayout)
{
    const DialogRef dialog = inDialog->GetDialogPtr();
    for (size_t index = 0; index < inLayout.before.size(); ++index) {
        const Rect& before = inLayout.before[index];
        const Rect after = CurrentRect(inLayout, index);
        const auto item = static_cast<DialogItemIndex>(index + 1);
        if (after.bottom - after.top != before.bottom - before.top) {
            DialogItemType type = 0;
            Handle handle = nullptr;
            Rect box {};
            GetDialogItem(dialog, item, &type, &handle, &box);
            SetDialogItem(dialog, item, type, handle, &after);
        } else if (after.top != before.top) {
            MoveDialogItem(dialog, static_cast<SInt16>(item), after.left, after.top);
        }
    }
    if (inLayout.growth == 0)
        return;
    const Rect bounds = BoundsOf(inDialog->GetPort());
    SizeWindow(inDialog->GetWindow(), static_cast<SInt16>(bounds.right - bounds.left),
        SaturatedCoordinate(bounds.bottom - bounds.top + inLayout.growth), false);
}

}

DialogGlobals& Globals()
{
    // Made with the program rather than at the first use, which may be a disposal while memory runs short.
    constinit static DialogGlobals sGlobals;
    return sGlobals;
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
    const ScopedValue setupHeld(dialog->SetupHeld(), !HoldsEditField(dialog));
    const SInt32 count = dialog->CountItems();
    ItemLayout layout = LayoutOf(inDialog, count);
    for (SInt32 item = 1; item <= count; ++item) {
        DialogItemType type = 0;
        Handle handle = nullptr;
        Rect box {};
        GetDialogItem(inDialog, static_cast<DialogItemIndex>(item), &type, &handle, &box);
        if ((type & ~kDialogItemDisabled) == kDialogItemStaticText)
            AdjustDialogSize(dialog, static_cast<SInt16>(item), handle, layout);
    }
    ApplyLayout(dialog, layout);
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
    ForgetParamTexts();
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
