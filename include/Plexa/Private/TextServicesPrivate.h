// The text services' queries for the library's siblings: which kind of text the document in use takes.
#pragma once

#include <Plexa/InputSources.h>
#include <Plexa/TextServices.h>

PX_BEGIN_C

/// Whether the document in use takes Unicode: the active one, else the one being activated, else the default one;
/// false when there is none.
PLEXA_EXPORT Boolean _IsCurrentTSMDocumentUnicodePriv(void);
/// Whether the document (NULL: the one in use) types with an ASCII-capable input source: its own last one where
/// sources are kept per document, else the current keyboard source. When it does and outInputSource is not NULL, the
/// source is handed out retained, for the caller to release.
PLEXA_EXPORT Boolean _IsTSMDocumentUsingAsciiInput(TSMDocumentID inDocument, TSMInputSourceRef* outInputSource);

PX_END_C
