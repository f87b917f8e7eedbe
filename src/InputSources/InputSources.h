// Input-source objects inside the library: the calls that the text services build their own on.
#pragma once

#include <Plexa/InputSources.h>

/// Computed afresh, not kept; the caller releases it.
KyTypeRef _TSMCopyInputSourceHypotheticalProperty(TSMInputSourceRef inInputSource, KyStringRef inPropertyTag);

/// New objects, which the caller releases, or null.
TSMInputSourceRef CreateInputMethodRefFromBundleID(KyStringRef inBundleID);
KyArrayRef _TSMCreateInputSourcesForInputMode(KyStringRef inInputMode);
TSMInputSourceRef _TSMParentInputMethodInputSourceForInputModeCreate(TSMInputSourceRef inInputSource);

/// The preferences descriptor of an input source, retained for the caller, and the input source of one.
Boolean _CreateFlattenedInputSource(TSMInputSourceRef inInputSource, KyDictionaryRef* outFlatInputSource);
TSMInputSourceRef _CreateUnflattenedInputSource(KyTypeRef inFlatInputSource);

/// The list element that an object stands for, after checking it; null for an object that stands for none.
KyMutableDictionaryRef InputSourceElement(TSMInputSourceRef inInputSource);

/// A new object for the first place of the list that holds an element equal to this one.
TSMInputSourceRef CreateInputSourceForElement(KyMutableDictionaryRef inDict);
