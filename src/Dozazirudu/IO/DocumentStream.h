// A document stored in the engine's own format: the suite of its text, runs, rulers and attributes, its selection
// record, and, when a run of the text has a link, one link record for each run.
#pragma once

#include "Dozazirudu/IO/IOSuite.h"

constexpr SInt32 kSelectionRecordSize = 16;

/// Writes the range as a document at the stream's position: a public suite of everything in the encoding, the
/// selection, and the link records of the runs written, when any of them has a link.
OSStatus WriteDocumentStream(CStream* ioStream, SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns,
    CObjectsRanges* inRulers, CArray* inChars, const TCharOffsetRange& inSelection, UInt32 inEncoding,
    KyDictionaryRef inAttributes);

/// Reads what follows a document's suite once the suite has been read into the tables: the selection, held to the
/// text (one that cannot be read becomes an insertion point at its end), then a link record for each run of the text
/// read, which stands at inRead among the text of the tables, in text order. The status is that of the links; the
/// selection is always given.
OSStatus ReadDocumentTrailer(CStream* ioStream, const CDozaziruduIOSuite& inSuite, CObjectsRanges* ioRuns,
    SInt32 inTextLength, const KyRange& inRead, TCharOffsetRange* outSelection);
