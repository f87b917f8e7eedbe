// The keyword editor: a field in which recognised words become atom views in rows, with the typed text between
// them. Its handlers answer the editor's events for the candidates of a word and for making an atom.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindKeywordEditor = 'kywd',
};

/// The events the editor sends to its target.
enum PX_TYPED(OSType) {
    kEventClassKeywordEditor = 'kwde',
};
enum PX_TYPED(UInt32) {
    kEventKeywordEditorSearch = 1,     ///< After a pause in typing: the handler gives the candidate strings.
    kEventKeywordEditorCreateAtom = 2, ///< The handler gives a new atom view for the string.
};
enum PX_TYPED(EventParamName) {
    kEventParamFieldContentsString = 'fldc', ///< typeKyStringRef: the typed text.
    kEventParamFromListSelection = 'lssl',   ///< typeBoolean: the string was chosen from the completion list.
    kEventParamCandidates = 'cnda',          ///< typeKyArrayRef of KyStringRef: the handler's answer.
    kEventParamAtom = 'atom',                ///< typeControlRef: the handler's answer; the editor takes its reference.
};

/// Makes an editor in no window with no atoms, which the caller releases or adds to a view. The bounds may be NULL
/// for an empty rectangle; the options and the atoms are not used. paramErr for no out-parameter.
PLEXA_EXPORT OSStatus _PxKeywordEditorCreate(
    const PxRect* inBounds, OptionBits inOptions, KyArrayRef inAtoms, PxViewRef* outView);
/// Appends the atom views in their order. paramErr for a view that is no editor or no array.
PLEXA_EXPORT OSStatus _PxKeywordEditorAddAtoms(PxViewRef inView, KyArrayRef inAtoms);
/// A copy of the editor's atoms, which the caller releases.
PLEXA_EXPORT OSStatus _PxKeywordEditorCreateAtomArray(PxViewRef inView, KyArrayRef* outAtoms);

PX_END_C
