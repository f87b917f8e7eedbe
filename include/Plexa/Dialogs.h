// Dialogs: windows whose items the dialog manager keeps, draws and runs.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/TextEdit.h>
#include <Plexa/TextServices.h>
#include <Plexa/Types.h>
#include <Plexa/UserPane.h>

PX_BEGIN_C

typedef SInt16 DialogItemIndex;
typedef SInt16 DialogItemType;

/// A modal dialog's filter of the events of its loop: true when it handled the event, with the item hit.
typedef Boolean (*ModalFilterProcPtr)(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit);
typedef ModalFilterProcPtr ModalFilterUPP;
PLEXA_EXPORT ModalFilterUPP NewModalFilterUPP(ModalFilterProcPtr inProc);
PLEXA_EXPORT Boolean InvokeModalFilterUPP(
    DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit, ModalFilterUPP inUPP);
PLEXA_EXPORT void DisposeModalFilterUPP(ModalFilterUPP inUPP);

/// The kinds of item of an item list; an item's type adds kItemDisableBit when it is disabled.
enum PX_TYPED(DialogItemType) {
    kUserItemKind = 0,
    kHelpItemKind = 1,
    kButtonItemKind = 4,
    kCheckBoxItemKind = 5,
    kRadioButtonItemKind = 6,
    kResourceControlItemKind = 7,
    kStaticTextItemKind = 8,
    kEditTextItemKind = 16,
    kIconItemKind = 32,
    kPictureItemKind = 64,
    kItemDisableBit = 128,
};

/// Features of NewFeaturesDialog and of the extended templates.
enum PX_TYPED(UInt32) {
    kDialogFlagsUseThemeBackground = 0x01,
    kDialogFlagsUseControlHierarchy = 0x02,
    kDialogFlagsHandleMovableModal = 0x04,
    kDialogFlagsUseThemeControls = 0x08,
    kDialogFlagsUseRootFocusOrder = 0x20,
    kDialogFlagsUseCompositing = 0x40,
    kDialogFlagsUseRoundedCorners = 0x80,
};

/// The status of GetDialogTimeout for a dialog without a time-out, and of GetDialogItemAsControl for an item
/// without a view.
enum PX_TYPED(OSStatus) {
    kDialogSheetInvalidErr = -5600,
    kDialogNoTimeoutErr = -5640,
    kDialogItemNotViewErr = -30596,
};

/// The dialog that a window belongs to, or NULL.
PLEXA_EXPORT DialogRef GetDialogFromWindow(WindowRef inWindow);
/// The dialog's window.
PLEXA_EXPORT WindowRef GetDialogWindow(DialogRef inDialog);
/// The edit record that the dialog's text items share; NULL for an invalid dialog.
PLEXA_EXPORT TEHandle GetDialogTextEditHandle(DialogRef inDialog);
/// The default item's number; 0 when there is none or for an invalid dialog.
PLEXA_EXPORT DialogItemIndex GetDialogDefaultItem(DialogRef inDialog);
/// The cancel item's number; 0 when there is none, -1 for an invalid dialog.
PLEXA_EXPORT DialogItemIndex GetDialogCancelItem(DialogRef inDialog);
/// The item number of the focused text field; 0 when there is none, -1 for an invalid dialog.
PLEXA_EXPORT DialogItemIndex GetDialogKeyboardFocusItem(DialogRef inDialog);
PLEXA_EXPORT CGrafPtr GetDialogPort(DialogRef inDialog);
PLEXA_EXPORT void SetPortDialogPort(DialogRef inDialog);

/// Making dialogs. The storage must be NULL; a behind window of -1 puts the dialog in front. The item list, a
/// handle in the item-list resource's form, becomes the dialog's. NULL when the dialog cannot be made.
PLEXA_EXPORT DialogRef NewDialog(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems);
PLEXA_EXPORT DialogRef NewColorDialog(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle,
    Boolean inVisible, SInt16 inProcID, WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems);
PLEXA_EXPORT DialogRef NewFeaturesDialog(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle,
    Boolean inVisible, SInt16 inProcID, WindowRef inBehind, Boolean inGoAway, PxRefCon inRefCon, Handle inItems,
    UInt32 inFlags);
/// From the dialog template of that id and its companions in the resource chain.
PLEXA_EXPORT DialogRef GetNewDialog(SInt16 inResID, void* inStorage, WindowRef inBehind);
/// Disposes of the dialog, its items and its window.
PLEXA_EXPORT void DisposeDialog(DialogRef inDialog);
/// Grows each static text item to the height of its text, moving what lies below and the window with it.
PLEXA_EXPORT OSStatus AutoSizeDialog(DialogRef inDialog);

/// Items, numbered from 1. The out handle is the item's view, text handle, icon, picture or procedure.
PLEXA_EXPORT DialogItemIndex CountDITL(DialogRef inDialog);
PLEXA_EXPORT void GetDialogItem(
    DialogRef inDialog, DialogItemIndex inItem, DialogItemType* outType, Handle* outItem, Rect* outBox);
PLEXA_EXPORT void SetDialogItem(
    DialogRef inDialog, DialogItemIndex inItem, DialogItemType inType, Handle inHandle, const Rect* inBox);
PLEXA_EXPORT OSErr GetDialogItemAsControl(DialogRef inDialog, SInt16 inItem, ControlRef* outControl);
/// The index (item number - 1) of the first item whose rectangle holds the point, in the dialog's coordinates; -1
/// when none does.
PLEXA_EXPORT DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint);
PLEXA_EXPORT void HideDialogItem(DialogRef inDialog, DialogItemIndex inItem);
PLEXA_EXPORT void ShowDialogItem(DialogRef inDialog, DialogItemIndex inItem);
/// Moves the item's top-left corner to (h, v).
PLEXA_EXPORT OSErr MoveDialogItem(DialogRef inDialog, SInt16 inItem, SInt16 inHoriz, SInt16 inVert);
PLEXA_EXPORT OSErr SizeDialogItem(DialogRef inDialog, SInt16 inItem, SInt16 inWidth, SInt16 inHeight);
/// The rectangle of an item of a list in the item-list resource's form.
PLEXA_EXPORT void GetDITLItemRectangle(Handle inItems, DialogItemIndex inItem, Rect* outRect);
PLEXA_EXPORT OSStatus SetDialogItemRectangle(DialogRef inDialog, DialogItemIndex inItem, const Rect* inRect);

/// How AppendDITL places the new items: over the dialog at their own coordinates, to its right or below it; a
/// negative method -n places them relative to the top-left corner of item n.
typedef SInt16 DITLMethod;
enum PX_TYPED(DITLMethod) {
    kDITLOverlay = 0,
    kDITLAppendRight = 1,
    kDITLAppendBottom = 2,
};

/// Appends the items of a list in the item-list resource's form, which stays the caller's; the window grows to hold
/// them.
PLEXA_EXPORT void AppendDITL(DialogRef inDialog, Handle inItems, DITLMethod inMethod);
/// The same with the item-list resource of that id, and its font table; resNotFound when there is none.
PLEXA_EXPORT OSErr AppendDialogItemList(DialogRef inDialog, SInt16 inItemsID, DITLMethod inMethod);
/// Removes so many items from the end, with their views and handles.
PLEXA_EXPORT void ShortenDITL(DialogRef inDialog, DialogItemIndex inNumberItems);
/// Inserts an item with its handle or view as given after an item number (0 for first); nothing is made or drawn.
PLEXA_EXPORT OSStatus InsertDialogItem(
    DialogRef inDialog, DialogItemIndex inAfterItem, DialogItemType inType, Handle inHandle, const Rect* inBox);
/// Removes a range of items, disposing of their views and handles only when asked to.
PLEXA_EXPORT OSStatus RemoveDialogItems(
    DialogRef inDialog, DialogItemIndex inItemNo, DialogItemIndex inAmountToRemove, Boolean inDisposeItemData);

/// Text items: the handle is the one that GetDialogItem gives.
PLEXA_EXPORT void GetDialogItemText(Handle inItem, Str255 outText);
PLEXA_EXPORT void SetDialogItemText(Handle inItem, ConstStr255Param inText);
/// Opens the edit text item with that selection; an end of 32767 reaches the end of the text.
PLEXA_EXPORT void SelectDialogItemText(DialogRef inDialog, DialogItemIndex inItem, SInt16 inStart, SInt16 inEnd);

/// The standard filter, and the items that it presses for Return, Enter, Escape and Command-period.
PLEXA_EXPORT OSStatus GetStdFilterProc(ModalFilterUPP* outProc);
PLEXA_EXPORT Boolean StdFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit);
PLEXA_EXPORT OSStatus SetDialogDefaultItem(DialogRef inDialog, DialogItemIndex inItem);
PLEXA_EXPORT OSStatus SetDialogCancelItem(DialogRef inDialog, DialogItemIndex inItem);
PLEXA_EXPORT OSStatus SetDialogTracksCursor(DialogRef inDialog, Boolean inTracks);
/// Whether the event is a press of Escape or Command-period.
PLEXA_EXPORT Boolean IsUserCancelEvent(const EventRecord* inEvent);

/// Drawing.
PLEXA_EXPORT void DrawDialog(DialogRef inDialog);
PLEXA_EXPORT void UpdateDialog(DialogRef inDialog, RgnHandle inUpdateRegion);
/// Does nothing.
PLEXA_EXPORT void SetDialogFont(SInt16 inFontNumber);

/// The modal loop of the frontmost dialog, until an item is hit; the filter may be NULL.
PLEXA_EXPORT void ModalDialog(ModalFilterUPP inFilter, DialogItemIndex* outItemHit);
/// Whether the event is one for a dialog, which DialogSelect then handles.
PLEXA_EXPORT Boolean IsDialogEvent(const EventRecord* inEvent);
PLEXA_EXPORT Boolean DialogSelect(const EventRecord* inEvent, DialogRef* outDialog, DialogItemIndex* outItemHit);
PLEXA_EXPORT OSStatus SetModalDialogEventMask(DialogRef inDialog, EventMask inMask);
PLEXA_EXPORT OSStatus GetModalDialogEventMask(DialogRef inDialog, EventMask* outMask);
/// After so many seconds without input the item is pressed; 0 seconds ends the time-out.
PLEXA_EXPORT OSStatus SetDialogTimeout(DialogRef inDialog, SInt16 inButtonToPress, UInt32 inSecondsToWait);
/// kDialogNoTimeoutErr when the dialog has none. Any output may be NULL.
PLEXA_EXPORT OSStatus GetDialogTimeout(
    DialogRef inDialog, SInt16* outButtonToPress, UInt32* outSecondsToWait, UInt32* outSecondsRemaining);
/// The edit commands, on the field that has the focus.
PLEXA_EXPORT void DialogCut(DialogRef inDialog);
PLEXA_EXPORT void DialogCopy(DialogRef inDialog);
PLEXA_EXPORT void DialogPaste(DialogRef inDialog);
PLEXA_EXPORT void DialogDelete(DialogRef inDialog);

/// The alert icon ids.
enum PX_TYPED(SInt16) {
    kStopIcon = 0,
    kNoteIcon = 1,
    kCautionIcon = 2,
};

/// Classic alerts: the alert template of that id is run through its current stage, which may beep or show nothing.
/// The item hit, or -1 when the alert was not shown. The filter may be NULL.
PLEXA_EXPORT DialogItemIndex Alert(SInt16 inAlertID, ModalFilterUPP inFilter);
PLEXA_EXPORT DialogItemIndex StopAlert(SInt16 inAlertID, ModalFilterUPP inFilter);
PLEXA_EXPORT DialogItemIndex NoteAlert(SInt16 inAlertID, ModalFilterUPP inFilter);
PLEXA_EXPORT DialogItemIndex CautionAlert(SInt16 inAlertID, ModalFilterUPP inFilter);
/// The stage, 0 to 3, of the next alert of the last alert's id.
PLEXA_EXPORT SInt16 GetAlertStage(void);
PLEXA_EXPORT void ResetAlertStage(void);

/// Standard alerts and sheets: a message, an optional explanation, up to three buttons and a help button.
enum PX_TYPED(SInt16) {
    kStdAlertOKButton = 1,
    kStdOkItemIndex = kStdAlertOKButton,
    kStdAlertCancelButton = 2,
    kStdAlertOtherButton = 3,
    kStdAlertHelpButton = 4,
    kStdAlertMainText = 5,
    kStdAlertDescText = 6,
};

/// The alert types choose the icon; any other type shows none.
typedef SInt16 AlertType;
enum PX_TYPED(AlertType) {
    kAlertStopAlert = 0,
    kAlertNoteAlert = 1,
    kAlertCautionAlert = 2,
    kAlertPlainAlert = 3,
};

enum PX_TYPED(UInt32) {
    kStdKyStringAlertVersionOne = 1
};

/// The option bits of a standard alert or sheet.
enum PX_TYPED(UInt32) {
    kStdAlertDoNotDisposeSheet = 0x01,
    kStdAlertDoNotAnimateOnDefault = 0x02,
    kStdAlertDoNotAnimateOnCancel = 0x04,
    kStdAlertDoNotAnimateOnOther = 0x08,
    kStdAlertDoNotCloseOnHelp = 0x10,
};

/// A button title of this value takes the title of the library's own alert.
#define kAlertDefaultKyStringText ((KyStringRef)(intptr_t)-1)
#define kAlertDefaultPascalText ((StringPtr)(intptr_t)-1)

typedef struct AlertStdKyStringAlertParamRec {
    UInt32 version;
    Boolean movable;
    Boolean helpButton;
    KyStringRef defaultText; ///< NULL or kAlertDefaultKyStringText: the library's title.
    KyStringRef cancelText;  ///< NULL: no such button.
    KyStringRef otherText;   ///< NULL: no such button.
    SInt16 defaultButton;    ///< 1, 2 or 3.
    SInt16 cancelButton;     ///< 0 for none, 1, 2 or 3.
    UInt16 position;         ///< An automatic position; 0 centres the alert on the main screen.
    UInt32 flags;
} AlertStdKyStringAlertParamRec;

typedef struct AlertStdAlertParamRec {
    Boolean movable;
    Boolean helpButton;
    ModalFilterUPP filterProc;
    StringPtr defaultText;
    StringPtr cancelText;
    StringPtr otherText;
    SInt16 defaultButton;
    SInt16 cancelButton;
    UInt16 position;
} AlertStdAlertParamRec;

/// Makes, runs and disposes of a standard alert; the record may be NULL. The item hit is one of the buttons.
PLEXA_EXPORT OSErr StandardAlert(AlertType inType, ConstStr255Param inError, ConstStr255Param inExplanation,
    const AlertStdAlertParamRec* inParams, SInt16* outItemHit);
PLEXA_EXPORT OSStatus GetStandardAlertDefaultParams(AlertStdKyStringAlertParamRec* outParams, UInt32 inVersion);
/// Makes a hidden standard alert, which RunStandardAlert shows, runs and disposes of. The explanation and the record
/// may be NULL.
PLEXA_EXPORT OSStatus CreateStandardAlert(AlertType inType, KyStringRef inError, KyStringRef inExplanation,
    const AlertStdKyStringAlertParamRec* inParams, DialogRef* outAlert);
PLEXA_EXPORT OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP inFilter, DialogItemIndex* outItemHit);
/// Makes a hidden standard sheet, which the caller shows on its parent. Its buttons close it and send their
/// commands to the target, which may be NULL.
PLEXA_EXPORT OSStatus CreateStandardSheet(AlertType inType, KyStringRef inError, KyStringRef inExplanation,
    const AlertStdKyStringAlertParamRec* inParams, EventTargetRef inNotifyTarget, DialogRef* outSheet);
/// Closes the sheet and sends the command, unless it is 0, to its target. kDialogSheetInvalidErr for no sheet.
PLEXA_EXPORT OSStatus CloseStandardSheet(DialogRef inSheet, UInt32 inResultCommand);

/// Stores the four texts that the citations "^0" to "^3" of dialog and static texts stand for, each a copy of its
/// length-prefixed string, for the whole process. A NULL argument keeps that text as it was.
PLEXA_EXPORT void ParamText(
    ConstStr255Param inParam0, ConstStr255Param inParam1, ConstStr255Param inParam2, ConstStr255Param inParam3);
/// Copies the stored texts into the buffers that are not NULL; an unset text is copied as an empty string.
PLEXA_EXPORT void GetParamText(StringPtr outParam0, StringPtr outParam1, StringPtr outParam2, StringPtr outParam3);

/// The inline-input state of a dialog that takes inline input through a document of the classic edit record's
/// interface: its document and that document's interface record. NULL for a dialog that is not prepared.
PLEXA_EXPORT Boolean IsTSMTEDialog(DialogRef inDialog);
PLEXA_EXPORT TSMDocumentID GetTSMTEDialogDocumentID(DialogRef inDialog);
PLEXA_EXPORT void SetTSMTEDialogDocumentID(DialogRef inDialog, TSMDocumentID inDocument);
PLEXA_EXPORT TSMTERecHandle GetTSMTEDialogTSMTERecHandle(DialogRef inDialog);
PLEXA_EXPORT void SetTSMTEDialogTSMTERecHandle(DialogRef inDialog, TSMTERecHandle inRecord);

PX_END_C
