// What the dialog manager calls so that the text items of a dialog take inline input, or leave it to the bottom-line
// window: the process's list of dialogs, their documents and the two modal filters.
#pragma once

#include <Plexa/Dialogs.h>

OSErr RegisterTSMTEDialog(DialogRef inDialog);
OSErr RegisterNonTSMTEDialog(DialogRef inDialog);
/// Makes the document of a registered dialog; tsmNeverRegisteredErr for any other dialog, which is then listed
/// without inline input.
OSErr PrepareNewDialogForTSMTE(DialogRef inDialog);
/// The filter of the dialog's modal loop: it confirms pending input before a click elsewhere takes effect.
OSErr PrepareModalDialogForTSMTE(DialogRef inDialog, ModalFilterUPP* outFilter);
/// Ends the dialog's document and forgets the dialog; tsmNeverRegisteredErr for a dialog without inline input.
OSErr TerminateDialogForTSMTE(DialogRef inDialog);

Boolean TSMTE_MDFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItem);
Boolean SWM_MDFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItem);
/// Whether the click lands on another item than the focused field.
Boolean ClickIsOutsideCurrTERec(DialogRef inDialog, const EventRecord& inEvent);
