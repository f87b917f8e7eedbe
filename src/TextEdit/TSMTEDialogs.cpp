// Inline input in dialogs: the dialogs that the dialog manager has seen, the document of each that takes inline
// input in its shared edit record, and the modal filters that confirm pending input before a click on another item.

#include "TextEdit/TSMTEDialogs.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "TextEdit/TextEditInternal.h"
#include "TextServicesMgr/Sources/EditRecordDocuments.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Controls.h>
#include <Plexa/EventQueue.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/Windows.h>

#include <cstdlib>

namespace {

// Keeps a process-wide list of dialogs, each with or without an inline-input document, and steers
// the input window as they open, run and close. A dialog is registered first, then prepared, which
// makes its document and notes whether the input window was in force. Preparing its modal loop
// picks a filter, which on each event brings the active document and the window into line with the
// focus. Closing brings back the earlier document and window state and drops the list entry. Both
// filters finish pending input before a click outside the focused field, by posting that click
// again.
constexpr OSType kTSMTESignature = 'tmTE';
constexpr OSType kUnicodeEditTextKind = 'eutx';
constexpr UInt16 kRepostedModifiersMask = 0xFB7E;
constexpr EventKind kNullEventKind = 0;
constexpr EventKind kMouseDownKind = 1;
constexpr SInt32 kScrollInlineInputIntoView = 1;

// The inline-input state of one dialog. It starts zeroed at registration, gets its document in
// PrepareNewDialogForTSMTE and loses it in TerminateDialogForTSMTE; a null fDocID means there is
// no document to use.
struct TSMTEDialogInfo {
    TSMDocumentID fDocID;
    TSMTERecHandle fTSMTERecH;
    // The document that was active before this dialog's own took over, to be activated again on
    // closing. Null if there was none.
    TSMDocumentID fDocIDSave;
    ModalFilterUPP fFilterSave;
    OSType fTSMTESignature;
};

// One listed dialog. The entry owns its info, and a null info marks a dialog registered without
// inline input.
struct TSMDialogListElem {
    DialogRef fDialogRef;
    TSMTEDialogInfo* fDialogInfo;
    TSMDialogListElem* fNextDialog;
    TSMDialogListElem* fPrevDialog;
};

// Dialogs in the order they were registered, oldest first. The first entry has a null fPrevDialog.
TSMDialogListElem* gTSMTEDialogList = nullptr;

TSMDialogListElem* FindTSMTEDialog(DialogRef inDialog)
{
    for (TSMDialogListElem* item = gTSMTEDialogList; item != nullptr; item = item->fNextDialog) {
        if (item->fDialogRef == inDialog)
            return item;
    }
    return nullptr;
}

// Null both for a dialog that is not listed and for one listed without inline input. Use
// FindTSMTEDialog where the two must be told apart.
TSMTEDialogInfo* FindTSMTEDialogInfo(DialogRef inDialog)
{
    TSMDialogListElem* item = FindTSMTEDialog(inDialog);
    return item != nullptr ? item->fDialogInfo : nullptr;
}

TSMDialogListElem* AllocDialogItem(DialogRef inDialog, bool inIsTSMTEDialog)
{
    // Zeroed memory matters here: the null links let the entry end the list, and the null document
    // keeps the dialog from passing as valid before it is prepared.
    auto* item = static_cast<TSMDialogListElem*>(std::calloc(1, sizeof(TSMDialogListElem)));
    if (!PX_CHECK_AS(item != nullptr, "dialogItem != NULL"))
        return nullptr;
    item->fDialogRef = inDialog;
    if (inIsTSMTEDialog) {
        item->fDialogInfo = static_cast<TSMTEDialogInfo*>(std::calloc(1, sizeof(TSMTEDialogInfo)));
        if (!PX_CHECK_AS(item->fDialogInfo != nullptr, "dialogItem != NULL")) {
            // An entry without its info would look like a dialog without inline input, so it is
            // given up as a whole.
            std::free(item);
            return nullptr;
        }
    }
    return item;
}

// Frees memory only. The document must already have been deleted, as TerminateDialogForTSMTE does;
// a null info is fine for free.
void DisposeDialogItem(TSMDialogListElem* inItem)
{
    std::free(inItem->fDialogInfo);
    std::free(inItem);
}

void AppendDialogInTSMTEList(TSMDialogListElem* inItem)
{
    // Walking the links rather than the entries lets an empty list and a filled one end in the
    // same store: the link found is either the list head or the last entry's fNextDialog.
    TSMDialogListElem** link = &gTSMTEDialogList;
    TSMDialogListElem* previous = nullptr;
    while (*link != nullptr) {
        previous = *link;
        link = &(*link)->fNextDialog;
    }
    inItem->fPrevDialog = previous;
    *link = inItem;
}

// A dialog may be listed only once, since lookups stop at the first match and removal takes out a
// single entry. The result is noErr even when nothing was added, so only a lookup tells whether
// the dialog is listed.
OSErr RegisterDialog(DialogRef inDialog, bool inIsTSMTEDialog)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != NULL", "RegisterTSMTEDialog_InvalDialog")
        || !PX_CHECK_AS(FindTSMTEDialog(inDialog) == nullptr, "FindTSMTEDialog( dialog ) == NULL",
            "RegisterTSMTEDialog_AlreadyReg"))
        return noErr;
    if (TSMDialogListElem* item = AllocDialogItem(inDialog, inIsTSMTEDialog))
        AppendDialogInTSMTEList(item);
    return noErr;
}

// The state is kept with the dialog's edit record, not in the list entry, so it works for dialogs
// without inline input too. Without an edit record nothing is stored, and reading it back gives
// false.
void SetInputWindowStatusOnClose(DialogRef inDialog, Boolean inStatus)
{
    const TEHandle hTE = GetDialogTextEditHandle(inDialog);
    if (hTE != nullptr)
        Dispatch(hTE).fInputWindowStatusOnClose = inStatus;
}

Boolean InputWindowStatusOnClose(DialogRef inDialog)
{
    const TEHandle hTE = GetDialogTextEditHandle(inDialog);
    return hTE != nullptr && Dispatch(hTE).fInputWindowStatusOnClose;
}

void RemoveDialogFromTSMTEList(DialogRef inDialog)
{
    TSMDialogListElem* item = FindTSMTEDialog(inDialog);
    if (!PX_CHECK_AS(item != nullptr, "dialogItem != NULL", "RemoveDialogFromTSMTEList_NotInList"))
        return;
    if (item == gTSMTEDialogList) {
        PX_CHECK_AS(item->fPrevDialog == nullptr, "dialogItem->fPrevDialog == NULL");
        gTSMTEDialogList = item->fNextDialog;
    } else {
        // An entry other than the head has a predecessor, because entries are appended with their
        // previous link set.
        item->fPrevDialog->fNextDialog = item->fNextDialog;
    }
    // Say A opened while the window was in force and B after A had turned it off. If A closes
    // first, B takes over A's true, so closing B turns the window on again. The last entry has no
    // later dialog to hand its state to.
    if (item->fNextDialog != nullptr) {
        item->fNextDialog->fPrevDialog = item->fPrevDialog;
        // The state to restore passes to the dialog opened after this one.
        SetInputWindowStatusOnClose(item->fNextDialog->fDialogRef, InputWindowStatusOnClose(inDialog));
    }
    DisposeDialogItem(item);
}

// Valid means registered for inline input and holding a document. A registered dialog that is not
// yet prepared, or whose document could not be made, gives null.
TSMTEDialogInfo* IsTSMTEDialogValid(DialogRef inDialog)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != NULL", "TSMDialogIsValid_Not"))
        return nullptr;
    TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
    if (info == nullptr)
        return nullptr;
    return PX_CHECK_AS(info->fDocID != nullptr, "dialogInfo->fDocID != NULL") ? info : nullptr;
}

// More than a question: when the focus is on a Unicode edit control, it also turns the input
// window off, as that control takes its input without it.
Boolean IsUnicodeTextControlActive(DialogRef inDialog)
{
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(GetDialogWindow(inDialog), &focus) != noErr || focus == nullptr)
        return false;
    ControlKind kind {};
    if (PX_VERIFY_AS(GetControlKind(focus, &kind), "status == 0 ") != noErr || kind.kind != kUnicodeEditTextKind)
        return false;
    if (IsInputWindowInForce())
        UseInputWindow(nullptr, false);
    return true;
}

Boolean TSMHandledByApp(DialogRef inDialog)
{
    return IsUnicodeTextControlActive(inDialog);
}

/// The dialog's focused field has an active edit record.
bool HasActiveFocusRecord(DialogRef inDialog)
{
    const TEHandle hTE = GetDialogTextEditHandle(inDialog);
    return GetDialogKeyboardFocusItem(inDialog) > 0 && hTE != nullptr && (**hTE).active != 0;
}

void SyncTSMDocument(DialogRef inDialog, TSMTEDialogInfo& ioInfo)
{
    // The earlier document is saved only when this one is not active yet. The filter calls this on
    // each event, and saving every time would overwrite the saved document with the dialog's own.
    if (GetAppActiveTSMDocument() != ioInfo.fDocID) {
        ioInfo.fDocIDSave = GetAppActiveTSMDocument();
        ActivateTSMDocument(ioInfo.fDocID);
    }
    if (IsUnicodeTextControlActive(inDialog)) {
        UseInputWindow(ioInfo.fDocID, false);
        return;
    }
    // The window is used only while no edit field is active; an active field takes the input
    // inline.
    UseInputWindow(ioInfo.fDocID, !HasActiveFocusRecord(inDialog));
}

OSStatus RePostMouseDownEvent(const EventRecord& inEvent)
{
    EventRef event = nullptr;
    const PxPoint where { static_cast<Float32>(inEvent.where.h), static_cast<Float32>(inEvent.where.v) };
    // The new event keeps the place of the click and its modifiers, except bits 0, 7 and 10, which
    // the mask clears.
    const OSStatus status = CreateMouseEvent(
        kEventMouseDown, 0, where, static_cast<UInt32>(inEvent.modifiers & kRepostedModifiersMask), &event);
    if (status != noErr) {
        PX_REPORT("status == 0 ", "RePostMouseDownEvent_Err", status);
        return status;
    }
    const OSStatus posted = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    // The queue holds its own reference to a posted event, so the one from creation is released
    // whether or not posting succeeded.
    ReleaseEvent(event);
    return posted;
}

/// A click that must wait until the pending input is confirmed: it is posted again, and this one becomes null.
void DeferClick(EventRecord* ioEvent)
{
    RePostMouseDownEvent(*ioEvent);
    ioEvent->what = kNullEventKind;
}

}

OSErr RegisterTSMTEDialog(DialogRef inDialog)
{
    return RegisterDialog(inDialog, true);
}

OSErr RegisterNonTSMTEDialog(DialogRef inDialog)
{
    return RegisterDialog(inDialog, false);
}

Boolean IsTSMTEDialog(DialogRef inDialog)
try {
    return IsTSMTEDialogValid(inDialog) != nullptr;
}
PX_CATCH(false)

TSMDocumentID GetTSMTEDialogDocumentID(DialogRef inDialog)
try {
    const TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
    return PX_CHECK_AS(info != nullptr, "dialogExpPtr != NULL", "GetTSMDialogDocumentID_BadDialog") ? info->fDocID
                                                                                                    : nullptr;
}
PX_CATCH(nullptr)

void SetTSMTEDialogDocumentID(DialogRef inDialog, TSMDocumentID inDocument)
try {
    // Only the value is stored. The document it replaces is not deleted, and
    // TerminateDialogForTSMTE deletes the one found here at closing.
    if (TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
        PX_CHECK_AS(info != nullptr, "dialogExpPtr != NULL", "SetTSMTEDialogDocumentID_BadDialog"))
        info->fDocID = inDocument;
}
PX_CATCH()

TSMTERecHandle GetTSMTEDialogTSMTERecHandle(DialogRef inDialog)
try {
    const TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
    return PX_CHECK_AS(info != nullptr, "dialogExpPtr != NULL", "GetTSMTEDialogTSMTERecHandle_BadDialog")
        ? info->fTSMTERecH
        : nullptr;
}
PX_CATCH(nullptr)

void SetTSMTEDialogTSMTERecHandle(DialogRef inDialog, TSMTERecHandle inRecord)
try {
    if (TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
        PX_CHECK_AS(info != nullptr, "dialogExpPtr != NULL", "SetTSMTEDialogTSMTERecHandle_BadDialog"))
        info->fTSMTERecH = inRecord;
}
PX_CATCH()

OSErr PrepareNewDialogForTSMTE(DialogRef inDialog)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != NULL", "PrepareNewDialogForTSMTE_Exit"))
        return noErr;
    OSErr result = noErr;
    if (TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog)) {
        OSType type = kTSMDocumentTSMTEPropertyTag;
        // The last argument is the address of the record handle's field, through which the new
        // document hands back its edit-record link; the code below fills in that record.
        result = NewTSMDocument(1, &type, &info->fDocID, reinterpret_cast<PxRefCon>(&info->fTSMTERecH));
        if (result != noErr && info->fDocID == nullptr) {
            info->fTSMTERecH = nullptr;
        } else if (info->fTSMTERecH != nullptr) {
            TSMTERec& record = **info->fTSMTERecH;
            // Ties the document to the dialog's shared edit record. TSMTE_MDFilterProc later
            // checks that the two still agree.
            record.textH = GetDialogTextEditHandle(inDialog);
            record.preUpdateProc = nullptr;
            record.postUpdateProc = nullptr;
            record.updateFlag = kScrollInlineInputIntoView;
            record.refCon = 0;
            info->fTSMTESignature = kTSMTESignature;
            info->fDocIDSave = nullptr;
            info->fFilterSave = nullptr;
        }
    } else {
        result = tsmNeverRegisteredErr;
        // The dialog may already be listed without inline input, and registering it again would be
        // reported as a mistake.
        if (FindTSMTEDialog(inDialog) == nullptr)
            RegisterNonTSMTEDialog(inDialog);
    }
    // The state to restore is the one in force: an application new to text services, which cannot tell its state yet,
    // does not use the window, and must not be left using it when the dialog closes.
    SetInputWindowStatusOnClose(inDialog, IsInputWindowInForce());
    return result;
}

OSErr PrepareModalDialogForTSMTE(DialogRef inDialog, ModalFilterUPP* outFilter)
{
    if (inDialog == nullptr || outFilter == nullptr)
        return noErr;
    *outFilter = nullptr;
    // There are three outcomes. A dialog with a document gets the inline filter; one whose focus
    // is a Unicode edit control gets no filter; the rest use the input window and its filter.
    if (TSMTEDialogInfo* info = IsTSMTEDialogValid(inDialog)) {
        *outFilter = TSMTE_MDFilterProc;
        // The window is turned off first, and SyncTSMDocument then decides for this document
        // whether it is used.
        if (IsInputWindowInForce())
            UseInputWindow(nullptr, false);
        SyncTSMDocument(inDialog, *info);
    } else if (!TSMHandledByApp(inDialog)) {
        if (!IsInputWindowInForce())
            UseInputWindow(nullptr, true);
        *outFilter = SWM_MDFilterProc;
    }
    return noErr;
}

OSErr TerminateDialogForTSMTE(DialogRef inDialog)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != NULL", "TerminateDialogForTSMTE_InvalDialog"))
        return noErr;
    OSErr result = tsmNeverRegisteredErr;
    if (TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog)) {
        // The earlier document is activated before this one is deleted, so that the dialog's
        // document is not the active one when it goes.
        if (info->fDocIDSave != nullptr)
            ActivateTSMDocument(info->fDocIDSave);
        if (info->fDocID != nullptr)
            DeleteTSMDocument(info->fDocID);
        info->fDocID = nullptr;
        info->fTSMTESignature = 0;
        result = noErr;
    }
    // Dialogs without inline input come through here as well: their window state is restored and
    // their entry removed, though the result is an error code.
    const Boolean restore = InputWindowStatusOnClose(inDialog);
    RemoveDialogFromTSMTEList(inDialog);
    UseInputWindow(nullptr, restore);
    return result;
}

// A hit on index 2 is item 3, which is inside if item 3 has the focus. A click on no item gives
// index -1, thus 0, and counts as outside, since callers first make sure that the focused number
// is above 0.
Boolean ClickIsOutsideCurrTERec(DialogRef inDialog, const EventRecord& inEvent)
{
    Point where = inEvent.where;
    GrafPtr saved = nullptr;
    // GlobalToLocal converts by the current port, so the dialog's port is set for the conversion
    // and the caller's port put back at once.
    GetPort(&saved);
    SetPortWindowPort(GetDialogWindow(inDialog));
    GlobalToLocal(&where);
    SetPort(saved);
    // The item's index is its number less one; the focused field is named by its number.
    return FindDialogItem(inDialog, where) + 1 != GetDialogKeyboardFocusItem(inDialog);
}

// The result is false on every path, so the dialog manager goes on to handle the event itself; a
// deferred click reaches it as a null event.
Boolean TSMTE_MDFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex*)
{
    TSMTEDialogInfo* info = FindTSMTEDialogInfo(inDialog);
    if (info == nullptr || info->fDocID == nullptr)
        return false;
    SyncTSMDocument(inDialog, *info);
    const TEHandle hTE = GetDialogTextEditHandle(inDialog);
    PX_CHECK_AS(
        info->fTSMTERecH != nullptr && (**info->fTSMTERecH).textH == hTE, "(**dialogInfo->fTSMTERecH).textH == hTE");
    if (!HasActiveFocusRecord(inDialog) || ioEvent->what != kMouseDownKind
        || !ClickIsOutsideCurrTERec(inDialog, *ioEvent))
        return false;
    // No hole, or one that begins at -1, means no input is pending, and the click passes
    // unchanged.
    const TEInlineHoleRec* hole = FindInlineInputHole(hTE);
    if (hole == nullptr || hole->fInlineHoleBegin == -1)
        return false;
    // Confirming comes before posting the click again. With the input still pending when the click
    // returns, it would be deferred once more.
    FixTSMDocument(info->fDocID);
    DeferClick(ioEvent);
    return false;
}

// The counterpart for dialogs that use the bottom-line window: pending text is looked for there
// instead of in the edit record, and no document is needed.
Boolean SWM_MDFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex*)
{
    if (HasActiveFocusRecord(inDialog) && TSMBottomLineWindowHasText() && ioEvent->what == kMouseDownKind
        && ClickIsOutsideCurrTERec(inDialog, *ioEvent)) {
        // Flushed before the click is posted again, so that on its return the window has no text
        // left to hold it back.
        FlushTSMBottomLineWindow();
        DeferClick(ioEvent);
    }
    return false;
}
