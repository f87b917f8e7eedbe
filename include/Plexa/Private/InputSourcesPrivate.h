// Input sources for the library's siblings: input methods and panels that keep their own view of the input sources
// and must hear when another process changed them.
#pragma once

#include <Plexa/InputSources.h>

PX_BEGIN_C

/// Forgets what this process derived from the enabled input sources; the next query reads them again.
PLEXA_EXPORT void _InvalidateAllEnabledInputSourceState(void);
/// The same as _InvalidateAllEnabledInputSourceState.
PLEXA_EXPORT void ResetAllEnabledInputSources(void);
/// Forgets what this process derived from the selected, current and ASCII-capable input sources.
PLEXA_EXPORT void _InvalidateAllSelectedInputSourceState(void);

/// A new object for the keyboard or other input method of the bundle identifier, widening the search to every
/// installed input source when the enabled ones hold none; the caller releases it. NULL when there is none.
PLEXA_EXPORT TSMInputSourceRef CreateInputMethodRefFromBundleID(KyStringRef inBundleID);
/// A new object for the keyboard input method that owns an input mode; the caller releases it. NULL for a source
/// that is no input mode.
PLEXA_EXPORT TSMInputSourceRef _TSMParentInputMethodInputSourceForInputModeCreate(TSMInputSourceRef inInputSource);

/// The form in which an input source travels between processes: its preferences descriptor, retained for the caller
/// in *outFlatInputSource (NULL first). False, with NULL, for an object that stands for no input source.
PLEXA_EXPORT Boolean _CreateFlattenedInputSource(TSMInputSourceRef inInputSource, KyDictionaryRef* outFlatInputSource);
/// A new object for the input source of a flattened form, which the caller releases; NULL for a value that is no
/// dictionary or names no input source of this process.
PLEXA_EXPORT TSMInputSourceRef _CreateUnflattenedInputSource(KyTypeRef inFlatInputSource);

/// A property computed afresh, as it would be were the source enabled and selectable; the caller releases it.
PLEXA_EXPORT KyTypeRef _TSMCopyInputSourceHypotheticalProperty(
    TSMInputSourceRef inInputSource, KyStringRef inPropertyTag);

/// A new array of the enabled keyboard input modes of that name, each once; NULL when there is none.
PLEXA_EXPORT KyArrayRef _TSMCreateInputSourcesForInputMode(KyStringRef inInputMode);

/// A new array of the selectable keyboard input sources in the order that menus show them, the same in every
/// process; NULL when none is selectable.
PLEXA_EXPORT KyArrayRef _TSMCopySelectableInputSourcesInUIOrder(void);

/// A new array of the visible input modes of a keyboard input method, enabled or not, in the order that the input
/// method gives them; NULL for a source that is not a keyboard input method, or when it has none.
PLEXA_EXPORT KyArrayRef _CreateInputModeArrayForInputMethodInUIOrder(TSMInputSourceRef inInputSource);

PX_END_C
