// What the keyboard menu asks of the text services manager.
#pragma once

#include "InputServices/TextServicesLinks.h"

#include <Plexa/InputSources.h>
#include <Plexa/TextServices.h>

/// Whether the document (null: the current one) types with its ASCII-capable source, handed retained when asked.
Boolean _IsTSMDocumentUsingAsciiInput(TSMDocumentID inDocument, TSMInputSourceRef* outInputSource);
Boolean _IsCurrentTSMDocumentUnicodePriv();
OSStatus TSMSelectInputMode(Component inComponent, KyStringRef inInputMode);
OSStatus SynchronizeAppTSMContextWithPrefsWithOptions(UInt32 inOptions);
/// Steps the switching sequence of the symbolic hot keys: kind 1 a key, 4 its end.
OSStatus ProcessInputSourceSwitchKeySequenceCandidate(UInt32 inEventKind, UInt32 inModifiers, UInt32 inKeyCode);
