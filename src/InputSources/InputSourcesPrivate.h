// The process's list of input sources, the descriptors that name them outside the process, and their properties.
//
// An element of the list is a mutable dictionary that remembers where its source lies in the input-source cache
// and keeps every property asked of it. The list only grows: an element keeps its position for the process's life.
#pragma once

#include <Plexa/InputSources.h>

#define kInputSourceCacheIndexKey KYSTR("InputSourceCacheIndex")
#define kInputSourceCacheDataKey KYSTR("InputSourceCacheData")
#define kInputSourcePrefsDescriptorKey KYSTR("InputSourcePrefsDescriptor")

// The preferences descriptor: its kind key and values, and the keys of each kind.
#define kInpSrcPrefsKindKey KYSTR("InputSourceKind")
#define kInpSrcPrefsKeyboardLayoutKind KYSTR("Keyboard Layout")
#define kInpSrcPrefsKeyboardInputMethodKind KYSTR("Keyboard Input Method")
#define kInpSrcPrefsNonKeyboardInputMethodKind KYSTR("Non Keyboard Input Method")
#define kInpSrcPrefsInputModeKind KYSTR("Input Mode")
#define kInpSrcPrefsNonExistentKind KYSTR("NonExistent")
#define kInpSrcPrefsResyncPasteboardKind KYSTR("ResyncPasteboard")
#define kInpSrcPrefsLayoutIDKey KYSTR("KeyboardLayout ID")
#define kInpSrcPrefsLayoutNameKey KYSTR("KeyboardLayout Name")
#define kInpSrcPrefsBundleIDKey KYSTR("Bundle ID")
#define kInpSrcPrefsInputModeKey KYSTR("Input Mode")

constexpr KyIndex kInpSrcPrefsKBLayoutKindItemCount = 3;
constexpr KyIndex kInpSrcPrefsKBInputMethodKindItemCount = 2;
constexpr KyIndex kInpSrcPrefsNonKBInputMethodKindItemCount = 2;
constexpr KyIndex kInpSrcPrefsInputModeKindItemCount = 3;

// The list.

/// The list, grown first when the cache or the enabled state changed; null while it is being built.
KyArrayRef islGetInputSourceList();
void InvalidateInputSourceArray();
Boolean islInputSourceListRestricted();
/// Lifts the restriction to the enabled sources; answers whether there was one.
Boolean islUnrestrictInputSourceAccess(Boolean inUnrestrictGrowList);
void islInvalidateEnabledInputSourceState();
void islInvalidateSelectedInputSourceState();
void CheckInputSourceStateInvalidated();

// Identity of an element, borrowed from it.
KyStringRef islGetInputSourceInputKind(KyMutableDictionaryRef inDict);
KyNumberRef islGetInputSourceIdentifier(KyMutableDictionaryRef inDict);
KyStringRef islGetInputSourceInputMode(KyMutableDictionaryRef inDict);
KyStringRef islGetComponentInputSourceBundleID(KyMutableDictionaryRef inDict);
KyBundleRef islGetComponentInputSourceBundleRef(KyMutableDictionaryRef inDict);
Boolean islGetInputSourceCacheIndex(KyMutableDictionaryRef inDict, SInt32* outCacheIndex);

// State of an element, kept in the preferences; paramErr for an element without a descriptor.
OSStatus islSetInputSourceEnabled(KyMutableDictionaryRef inDict, Boolean inEnable, Boolean inNotifyOtherProcesses);
OSStatus islSetInputSourceSelected(KyMutableDictionaryRef inDict, Boolean inSelect, Boolean inNotifyOtherProcesses);
OSStatus islSetCurrentInputSource(KyMutableDictionaryRef inDict, Boolean inNotifyOtherProcesses);
OSStatus islSetPreviousInputSource(KyMutableDictionaryRef inDict, Boolean inNotifyOtherProcesses);
OSStatus islSetCurrentAsciiInputSource(KyMutableDictionaryRef inDict, Boolean inNotifyOtherProcesses);
OSStatus islSetDefaultAsciiKeyboardLayoutInputSource(KyMutableDictionaryRef inDict, Boolean inNotifyOtherProcesses);
OSStatus islSetSavedCurrentInputSource(KyMutableDictionaryRef inDict, Boolean inNotifyOtherProcesses);
void islBroadcastInputSourceEnabled(KyMutableDictionaryRef inDict);
void islBroadcastInputSourceSelected(KyMutableDictionaryRef inDict);
/// Debugging aids, which nothing calls: the whole list, or one element of it, shown on standard error; a missing
/// list or element is reported.
void DebugDumpInputSourceList();
void DebugDumpInputSourceDict(KyMutableDictionaryRef inDict);

// Preferences descriptors.

/// A new descriptor from an input-source kind, a layout id (number) or a bundle identifier, and a mode.
KyDictionaryRef islCreateInputSourcePrefsDescriptor_Common(
    KyStringRef inInputSourceKind, KyTypeRef inIdentifier, KyStringRef inInputMode);
KyDictionaryRef islCreateInputSourcePrefsDescriptor_Compatibility(
    OSType inClass, KyTypeRef inIdentifier, KyStringRef inInputMode);
KyDictionaryRef islCreateNonExistentInputSourcePrefsDescriptor();
KyDictionaryRef islCreateResyncPasteboardInputSourcePrefsDescriptor();
KyDictionaryRef islGetInputSourcePrefsDescriptor(KyMutableDictionaryRef inDict);
KyMutableDictionaryRef islGetInputSourceDictFromPrefsDescriptor(KyDictionaryRef inPrefsDescriptor);
Boolean IsInputSourceDictValid(KyTypeRef inDict);
/// When some elements are invalid, `outArray` receives a new array of the others.
Boolean IsInputSourceArrayValid(KyArrayRef inArray, KyArrayRef* outArray);

// Properties.

/// Borrowed from the element, which keeps it.
KyTypeRef islGetInputSourceProperty(KyMutableDictionaryRef inDict, KyStringRef inKey);
void islPopulateInputSourceProperty(KyMutableDictionaryRef inDict, KyStringRef inKey);
/// Computed afresh and not kept; the caller releases it.
KyTypeRef islCopyInputSourceHypotheticalProperty(KyMutableDictionaryRef inDict, KyStringRef inKey);
KyMutableDictionaryRef islFindParentInputMethodForInputMode(KyMutableDictionaryRef inDict);
KyDictionaryRef islCopyInputMethodModeInfo(KyMutableDictionaryRef inDict);
KyDictionaryRef islCopyInputModeDict(KyMutableDictionaryRef inDict);
/// The input-mode list (name to input-mode dictionary) of a keyboard input method that has modes in the list, read
/// from its bundle without loading it; a new reference, or none.
KyDictionaryRef islCopyInputModeDictForParentInputMethod(KyMutableDictionaryRef inDict);
