// Named pasteboards with generations: small state that one process of the session publishes and the others read,
// each item and flavour belonging to the generation in which it was set.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef struct OpaqueKyPasteboard* KyPasteboardRef;

enum PX_TYPED(SInt32) {
    kKyPasteboardGenerationErr = -25137, ///< The generation asked for is not the one that holds the data.
    kKyPasteboardNoDataErr = -25138,     ///< Nothing was set for this item and flavour in the current generation.
    kKyPasteboardUnavailableErr = -25139 ///< The session folder cannot be used.
};

/// The generation that the next set belongs to, and whether one could be begun.
typedef struct KyPasteboardBeginGenerationReturn {
    SInt32 error;
    KyIndex generation;
} KyPasteboardBeginGenerationReturn;

typedef struct KyPasteboardCopyDataReturn {
    SInt32 error;
    KyIndex generation; ///< The generation that the data belongs to.
    KyDataRef data;     ///< The caller releases it; NULL on error.
    UInt32 flags;
} KyPasteboardCopyDataReturn;

/// The pasteboard of that name, the same object for every request in the process; NULL when the session folder
/// cannot be used. It is never released.
PLEXA_EXPORT KyPasteboardRef KyPasteboardCreate(KyAllocatorRef inAllocator, KyStringRef inName);

/// Starts a new generation, which replaces everything set before.
PLEXA_EXPORT void KyPasteboardBeginGeneration(
    KyPasteboardBeginGenerationReturn* outResult, KyPasteboardRef inPasteboard);

/// The current generation, 0 before the first; a read of shared memory, cheap enough for every event.
PLEXA_EXPORT KyIndex KyPasteboardGetGenerationCount(KyPasteboardRef inPasteboard);

/// Stores the data of an item in a flavour, in the generation given, which must be the current one.
PLEXA_EXPORT SInt32 KyPasteboardSetData(KyPasteboardRef inPasteboard, KyIndex inGeneration, UInt32 inItemCode,
    KyStringRef inFlavor, KyDataRef inData, UInt32 inFlags);

/// Copies the data of an item in a flavour from the generation given, or the current one for -1.
PLEXA_EXPORT void KyPasteboardCopyData(KyPasteboardCopyDataReturn* outResult, KyPasteboardRef inPasteboard,
    KyIndex inGeneration, UInt32 inItemCode, KyStringRef inFlavor);

PX_END_C
