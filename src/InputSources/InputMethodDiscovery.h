// The input methods and input modes of the input-source cache: found in the component manager while a block is
// built, and compared with an opened block.
#pragma once

#include "Support/Ref.h"

#include <Platform/Components.h>

#include <utility>
#include <vector>

/// The input-mode lists of the mode-aware input methods, under their components' 32-bit ids, in the order found.
using ModeSavvyInputMethods = std::vector<std::pair<UInt32, Ref<KyDictionaryRef>>>;

struct CacheBuildContext {
    Ref<KyMutableArrayRef> inputSourceArray;
    ModeSavvyInputMethods modeSavvyInputMethods;
};

struct CacheCompareContext {
    ModeSavvyInputMethods modeSavvyInputMethods;
    /// The bundle identifiers of installed input methods that the block lacks; null for none.
    Ref<KyArrayRef> newComponentArray;
};

void BuildInputMethodInfoForCache(CacheBuildContext& ioContext);
void BuildInputModeInfoForCache(CacheBuildContext& ioContext);
Boolean DiffComponentMgrAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext);
Boolean DiffInputModesAndInpSrcCache(KyArrayRef inInpSrcArray, CacheCompareContext& ioContext);

/// The first text service whose bundle has the identifier.
Boolean islcGetComponentFromBundleID(KyStringRef inBundleID, Component* outComponent);
Boolean islcCanLoadInputMethodFromBundleID(KyStringRef inBundleID, SInt32 inInputMethodIndex);
/// An input method's mode list from its bundle, read without loading it; a new reference, or null.
KyDictionaryRef islcCopyInputModeInfo_NoLoad(KyURLRef inURL, KyStringRef inBundleID);
KyDictionaryRef islcCopyInputModeInfo(KyBundleRef inBundleRef, KyStringRef inBundleID);
