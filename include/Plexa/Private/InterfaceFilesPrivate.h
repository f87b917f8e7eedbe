// Design-file calls for sibling libraries.
#pragma once

#include <Plexa/InterfaceFiles.h>

PX_BEGIN_C

/// Opens the design file at a URL. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReferenceFromURLInSimulator(KyURLRef inURL, FwBrevRef* outBrevRef, Boolean inSimulator);

/// Sets the parameters that a dictionary lists, in a design file's form or else in that of custom archive data.
PLEXA_EXPORT void FwSetEventParametersFromDictionary(
    EventRef ioEvent, KyDictionaryRef inDictionary, Boolean inIsFwDictionary);

/// In the simulator: the names of the top-level objects, of the windows among them, and of the first menu.
/// The caller releases them. Null when there are none.
PLEXA_EXPORT KyArrayRef GetTopLevelObjectsFromBrevRef(FwBrevRef inBrevRef);
PLEXA_EXPORT KyArrayRef GetWindowNamesFromBrevRef(FwBrevRef inBrevRef);
PLEXA_EXPORT KyStringRef GetMainMenuNameFromBrevRef(FwBrevRef inBrevRef);

// The control properties and initialise parameters of a design file's objects, as a design tool edits them: a mutable
// dictionary of mutable arrays of strings. A type is a row of the value types, from 0 (a Unicode string) to 10
// (a rectangle).

/// Whether the text, trimmed of white space, is a value of the type. Null counts as the empty string.
PLEXA_EXPORT Boolean FwTalvinControlIsValidAuxiliaryValueForType(KyStringRef inText, UInt32 inType);
/// Makes the lists of a dictionary read from a file editable, with a list of property keys.
PLEXA_EXPORT void FwTalvinControlPrepareAuxiliaryValuesForFw(KyMutableDictionaryRef ioDictionary);
/// Removes the list of property keys, which the file does not keep.
PLEXA_EXPORT void FwTalvinControlPrepareAuxiliaryValuesForSave(KyMutableDictionaryRef ioDictionary);
/// Adds the property of the key, or replaces its entries.
PLEXA_EXPORT void FwTalvinControlSetAuxiliaryValue(KyMutableDictionaryRef ioDictionary, KyStringRef inKey,
    KyStringRef inCreator, KyStringRef inTag, UInt32 inType, KyStringRef inValue);
/// The entries of the key's property, borrowed; null texts and the type untouched when there is none.
PLEXA_EXPORT void FwTalvinControlGetAuxiliaryValue(KyDictionaryRef inDictionary, KyStringRef inKey,
    KyStringRef* outCreator, KyStringRef* outTag, UInt32* outType, KyStringRef* outValue);
/// Removing the last property empties the dictionary.
PLEXA_EXPORT void FwTalvinControlRemoveAuxiliaryValue(KyMutableDictionaryRef ioDictionary, KyStringRef inKey);
/// The names of the types, in order. The caller releases the array.
PLEXA_EXPORT KyArrayRef FwTalvinControlCreateOrderedAuxiliaryDataTypeNames(void);
/// Borrowed, or null.
PLEXA_EXPORT KyArrayRef FwTalvinControlGetAuxiliaryKeys(KyDictionaryRef inDictionary);
/// Borrowed texts that describe a type's form and give an example value.
PLEXA_EXPORT KyStringRef FwTalvinControlGetFormatForAuxiliaryDataType(UInt32 inType);
PLEXA_EXPORT KyStringRef FwTalvinControlGetDefaultValueForAuxiliaryDataType(UInt32 inType);

/// The same for the parameters of an initialise event, listed as names, type codes and values.
PLEXA_EXPORT void FwTalvinPxViewPrepareParameterValuesForFw(KyMutableDictionaryRef ioDictionary);
PLEXA_EXPORT KyArrayRef FwTalvinPxViewGetParameterNames(KyDictionaryRef inDictionary);
PLEXA_EXPORT void FwTalvinPxViewSetParameterValue(
    KyMutableDictionaryRef ioDictionary, KyStringRef inName, UInt32 inType, KyStringRef inValue);
PLEXA_EXPORT void FwTalvinPxViewGetParameterValue(
    KyDictionaryRef inDictionary, KyStringRef inName, UInt32* outType, KyStringRef* outValue);
PLEXA_EXPORT void FwTalvinPxViewRemoveParameterValue(KyMutableDictionaryRef ioDictionary, KyStringRef inName);

PX_END_C
