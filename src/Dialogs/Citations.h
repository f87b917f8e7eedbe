// The citations "^0" to "^9" of a text and the strings that they stand for.
#pragma once

#include <Platform/Base.h>

#include <cstddef>

/// Replaces the citations of a text handle from an offset on, at most ten; a null citation is removed. Answers the
/// new length from the offset, or -1 when nothing could be changed.
SInt32 DoDFS(Handle ioText, size_t inOffset, SInt16 inCount, const ConstStr255Param* inCitations);
OSErr CitationsCH(Handle ioText, size_t inOffset, SInt16 inCount, const ConstStr255Param* inCitations);
/// The same for a counted string, whose length byte is set to the new length, at most 255.
OSErr CitationsSH(StringHandle ioString, SInt16 inCount, const ConstStr255Param* inCitations);
OSErr Cite4(StringHandle ioString, ConstStr255Param inCite0, ConstStr255Param inCite1, ConstStr255Param inCite2,
    ConstStr255Param inCite3);
