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
