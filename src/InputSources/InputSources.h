// Input-source objects inside the library: the calls that the text services build their own on.
#pragma once

#include <Plexa/InputSources.h>
#include <Plexa/Private/InputSourcesPrivate.h>

/// The list element that an object stands for, after checking it; null for an object that stands for none.
KyMutableDictionaryRef InputSourceElement(TSMInputSourceRef inInputSource);

/// A new object for the first place of the list that holds an element equal to this one.
TSMInputSourceRef CreateInputSourceForElement(KyMutableDictionaryRef inDict);

// Enabling, disabling, selecting and deselecting, under the rules that keep an ASCII-capable source usable. A
// change that the rules refuse is no error: it answers noErr and changes nothing.
OSStatus TSMEnableInputSource_Internal(TSMInputSourceRef inInputSource);
OSStatus TSMDisableInputSource_Internal(TSMInputSourceRef inInputSource);
OSStatus TSMSelectInputSource_Internal(TSMInputSourceRef inInputSource);
OSStatus TSMDeselectInputSource_Internal(TSMInputSourceRef inInputSource);
OSStatus isSetInputSourceSelected(TSMInputSourceRef inInputSource, Boolean inSelect, Boolean inNotify);
void InvalidateAllEnabledInputSourceState();
void CheckIfEnabledStateInvalidated();
void InvalidateEnabledInputSourceDependentState();

// The current, previous, ASCII-capable and saved sources, which this process caches.
OSStatus isSetPreviousInputSource(TSMInputSourceRef inInputSource, Boolean inNotify);
OSStatus isSetCurrentAsciiCapableInputSource(TSMInputSourceRef inInputSource, Boolean inNotify);
/// Makes the source the current keyboard source of this process and publishes it.
void isSetCurrentKeyboardInputSource(TSMInputSourceRef inInputSource);
/// Forgets the current keyboard source this process derived.
void ReleaseCurrentKeyboardInputSourceCache();
void InvalidateAllSelectedInputSourceState();
void CheckIfSelectedStateInvalidated();
void ResetAllSelectedInputSources();

// The selectable keyboard sources in menu order, shared by every process.
/// Sorts the sources again and publishes them; borrowed descriptors, or null.
KyArrayRef UpdatePBInputSourcesInUIOrder();
KyArrayRef ReadPBInputSourcesInUIOrder();
void InvalidateInputSourcesInUIOrder();
