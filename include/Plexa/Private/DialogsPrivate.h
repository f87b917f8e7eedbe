// Dialog calls for the library's own windows and for sibling libraries.
#pragma once

#include <Plexa/Dialogs.h>

PX_BEGIN_C

/// Makes a window made elsewhere a dialog without items. memFullErr when the record cannot be had.
PLEXA_EXPORT OSStatus _CreatePrivateDialogRefAndBindToWindowRef(WindowRef inWindow, UInt32 inFeatures);
/// The dialog's modal flags; paramErr for a NULL or foreign dialog or a NULL output.
PLEXA_EXPORT OSStatus __GetDialogFlags(DialogRef inDialog, UInt32* outFlags);
/// Replaces them; only the low 8 bits are kept.
PLEXA_EXPORT OSStatus __SetDialogFlags(DialogRef inDialog, UInt32 inFlags);
/// Writes the dialog's record and items to the debug log.
PLEXA_EXPORT void GDBShowDialogInfo(DialogRef inDialog);

PX_END_C
