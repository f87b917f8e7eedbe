// What the keyboard menu asks of the text services manager.
#pragma once

#include "InputServices/TextServicesLinks.h"

#include <Plexa/InputSources.h>
#include <Plexa/TextServices.h>

/// Whether the document (null: the current one) types with its ASCII-capable source, handed retained when asked.
Boolean _IsTSMDocumentUsingAsciiInput(TSMDocumentID inDocument, TSMInputSourceRef* outInputSource);
Boolean _IsCurrentTSMDocumentUnicodePriv();
OSStatus SynchronizeAppTSMContextWithPrefsWithOptions(UInt32 inOptions);
