// What a stretch of drawing did to a box of a context's pixels, kept so that the same drawing over the same pixels can
// be replayed as a copy. The caller vouches that its drawing is the same; the memo checks the rest: the context's
// state, that the clip holds the whole box, that the pixels there are as they were, and that the drawing stayed in the
// box.
#pragma once

#include <Platform/DwContext.h>

PX_BEGIN_C

typedef struct DwPixelMemo* DwPixelMemoRef;

/// An empty memo, owned by the caller.
PLEXA_EXPORT DwPixelMemoRef DwPixelMemoCreate(void);
PLEXA_EXPORT void DwPixelMemoRelease(DwPixelMemoRef inMemo);

/// Writes the memo's pixels and answers true when it may stand for drawing in a rectangle of user space; otherwise
/// answers false and changes nothing.
PLEXA_EXPORT Boolean DwContextReplayPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo, DwRect inRect);
/// Empties the memo and, where the context allows it, starts recording what drawing does inside the rectangle.
PLEXA_EXPORT void DwContextBeginPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo, DwRect inRect);
/// Ends the recording, which the memo keeps if the drawing stayed inside its box and left the state as it found it.
PLEXA_EXPORT void DwContextEndPixelMemo(DwContextRef inContext, DwPixelMemoRef inMemo);

PX_END_C
