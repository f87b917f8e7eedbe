// Dialogs.
#pragma once

#include <Plexa/ClassicEvents.h>
#include <Plexa/TextEdit.h>
#include <Plexa/TextServices.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef SInt16 DialogItemIndex;

/// A modal dialog's filter of the events of its loop: true when it handled the event, with the item hit.
typedef Boolean (*ModalFilterProcPtr)(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit);
typedef ModalFilterProcPtr ModalFilterUPP;

/// The dialog that a window belongs to, or NULL.
PLEXA_EXPORT DialogRef GetDialogFromWindow(WindowRef inWindow);
/// The dialog's window.
PLEXA_EXPORT WindowRef GetDialogWindow(DialogRef inDialog);
/// The edit record that the dialog's text items share; NULL for an invalid dialog.
PLEXA_EXPORT TEHandle GetDialogTextEditHandle(DialogRef inDialog);
/// The item number of the focused text field; 0 when there is none, -1 for an invalid dialog.
PLEXA_EXPORT DialogItemIndex GetDialogKeyboardFocusItem(DialogRef inDialog);
/// The index (item number - 1) of the first item whose rectangle holds the point, in the dialog's coordinates; -1
/// when none does.
PLEXA_EXPORT DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint);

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
