// Input sources: the keyboard layouts, input methods and input modes by which text is typed, as counted objects.
#pragma once

#include <Plexa/KeyboardLayouts.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef struct __TSMInputSource* TSMInputSourceRef;

// The keys of an input source's properties.
#define kTSMInputSourcePropertyKind KYSTR("TSMInputSourcePropertyKind")
#define kTSMInputSourcePropertyIdentifier KYSTR("TSMInputSourcePropertyIdentifier")
#define kTSMInputSourcePropertyBundleID KYSTR("TSMInputSourcePropertyBundleID")
#define kTSMInputSourcePropertyBundleRef KYSTR("TSMInputSourcePropertyBundleRef")
#define kTSMInputSourcePropertyInputMode KYSTR("TSMInputSourcePropertyInputMode")
#define kTSMInputSourcePropertyIsEnabled KYSTR("TSMInputSourcePropertyIsEnabled")
#define kTSMInputSourcePropertyIsSelected KYSTR("TSMInputSourcePropertyIsSelected")
#define kTSMInputSourcePropertyIsSelectable KYSTR("TSMInputSourcePropertyIsSelectable")
#define kTSMInputSourcePropertyWouldBeSelectable KYSTR("TSMInputSourcePropertyWouldBeSelectable")
#define kTSMInputSourcePropertyLocalizedName KYSTR("TSMInputSourcePropertyLocalizedName")
#define kTSMInputSourcePropertyIcon KYSTR("TSMInputSourcePropertyIcon")
#define kTSMInputSourcePropertyAlternateIcon KYSTR("TSMInputSourcePropertyAlternateIcon")
#define kTSMInputSourcePropertyButtonIcon KYSTR("TSMInputSourcePropertyButtonIcon")
#define kTSMInputSourcePropertyCharacterRepertoire KYSTR("TSMInputSourcePropertyCharacterRepertoire")
#define kTSMInputSourcePropertyISOLanguage KYSTR("TSMInputSourcePropertyISOLanguage")
#define kTSMInputSourcePropertyScriptCode KYSTR("TSMInputSourcePropertyScriptCode")
#define kTSMInputSourcePropertyIsInvisible KYSTR("TSMInputSourcePropertyIsInvisible")
#define kTSMInputSourcePropertyDictionary KYSTR("TSMInputSourcePropertyDictionary")

// The kinds of input source.
#define kTSMInputSourceKindKeyboardLayout KYSTR("TSMInputSourceKindKeyboardLayout")
#define kTSMInputSourceKindKeyboardInputMethod KYSTR("TSMInputSourceKindKeyboardInputMethod")
#define kTSMInputSourceKindKeyboardInputMode KYSTR("TSMInputSourceKindKeyboardInputMode")
#define kTSMInputSourceKindNonKeyboardInputMethod KYSTR("TSMInputSourceKindNonKeyboardInputMethod")

/// The type of input-source objects. Two objects are equal when they stand at the same place in the list.
PLEXA_EXPORT KyTypeID TSMInputSourceGetTypeID(void);

/// The number of input sources: the enabled ones until access is unrestricted, then every installed one.
PLEXA_EXPORT OSStatus TSMGetInputSourceCount(KyIndex* outCount);

/// A new object, which the caller releases; paramErr for an index outside the count.
PLEXA_EXPORT OSStatus TSMCreateInputSourceRefForIndex(KyIndex inIndex, TSMInputSourceRef* outInputSource);

/// A property, borrowed from the input source; NULL when it has none.
PLEXA_EXPORT KyTypeRef TSMGetInputSourceProperty(TSMInputSourceRef inInputSource, KyStringRef inPropertyTag);

/// The input source of a keyboard layout, which the caller releases; NULL when there is none.
PLEXA_EXPORT TSMInputSourceRef TSMCreateInputSourceForKeyboardLayoutRef(KeyboardLayoutRef inKeyboardLayout);
PLEXA_EXPORT TSMInputSourceRef TSMCreateInputSourceForKeyboardLayoutID(SInt32 inKeyboardLayoutID);

/// Whether the input source types the Latin script.
PLEXA_EXPORT Boolean TSMIsInputSourceAsciiCapable(TSMInputSourceRef inInputSource);

/// Whether every installed input source is listed, not only the enabled ones.
PLEXA_EXPORT Boolean TSMIsInputSourceAccessUnrestricted(void);
PLEXA_EXPORT void TSMUnrestrictInputSourceAccess(void);

/// Whether the rules let the input source be enabled now: an input mode only while its input method is enabled.
PLEXA_EXPORT Boolean TSMCanEnableInputSource(TSMInputSourceRef inInputSource);
/// Whether they let it be disabled: an enabled input method keeps a visible input mode, and some ASCII-capable
/// keyboard source stays selectable. A source that is not a keyboard source can always be disabled.
PLEXA_EXPORT Boolean TSMCanDisableInputSource(TSMInputSourceRef inInputSource);
/// For an enabled source whether it may be disabled, else whether it may be enabled; false for an invalid one.
PLEXA_EXPORT Boolean TSMCanChangeInputSourceEnabledState(TSMInputSourceRef inInputSource);

/// The keyboard source that typing uses now, repaired from the ASCII-capable one, the first enabled and selected
/// keyboard source, or the key script's layout when none is recorded; a new reference, or NULL.
PLEXA_EXPORT TSMInputSourceRef TSMCurrentKeyboardInputSourceRefCreate(void);

/// The keyboard source before the current one; a new reference, or NULL.
PLEXA_EXPORT TSMInputSourceRef TSMPreviousKeyboardInputSourceRefCreate(void);

/// The source to return to where Roman input is needed; a new reference, or NULL.
PLEXA_EXPORT TSMInputSourceRef TSMCurrentAsciiCapableInputSourceRefCreate(void);

/// paramErr for a source that cannot type ASCII.
PLEXA_EXPORT OSStatus TSMSetCurrentAsciiCapableInputSource(TSMInputSourceRef inInputSource);

/// The default ASCII-capable keyboard layout, or NULL.
PLEXA_EXPORT KeyboardLayoutRef TSMGetDefaultAsciiCapableKeyboardLayout(void);
PLEXA_EXPORT OSStatus TSMSetDefaultAsciiCapableKeyboardLayout(KeyboardLayoutRef inKeyboardLayout);

/// The source put aside while another is forced; a new reference, or NULL. Setting NULL clears it.
PLEXA_EXPORT TSMInputSourceRef TSMSavedCurrentInputSourceRefCreate(void);
PLEXA_EXPORT OSStatus TSMSetSavedCurrentInputSource(TSMInputSourceRef inInputSource);

// The settings of text input across the session.
#define kTSMTextInputGlobalPropertyPerContextInput KYSTR("TSMTextInputGlobalPropertyPerContextInput")

/// A global text-input property, borrowed; NULL for a key that is not one.
PLEXA_EXPORT KyTypeRef TSMGetTextInputGlobalProperty(KyStringRef inPropertyTag);
/// The same, which the caller releases.
PLEXA_EXPORT KyTypeRef TSMCopyTextInputGlobalProperty(KyStringRef inPropertyTag);
/// Stores and publishes a global text-input property, a Boolean; a key that is not one is refused.
PLEXA_EXPORT void TSMSetTextInputGlobalProperty(KyStringRef inPropertyTag, KyTypeRef inPropertyValue);

PX_END_C
