// The atom view: one token of the keyword editor, made from a dictionary with its text and its qualified flag.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindAtomView = 'atmv',
};

/// The construct event's dictionary: "DescriptionString", a string, and "Qualified", a Boolean.
enum PX_TYPED(EventParamName) {
    kEventParamAtomData = 'ddct',
};

/// An atom in no window, sized to its text, which the caller releases or adds to a view. A click on it is its part
/// 100.
PLEXA_EXPORT OSStatus _PxAtomViewCreate(KyDictionaryRef inData, PxViewRef* outView);
/// The dictionary, which the view keeps.
PLEXA_EXPORT KyDictionaryRef _PxAtomViewGetDataDictionary(PxViewRef inView);

PX_END_C
