// The about boxes: the standard, modeless one of the running application and the modal one of the library's template.
#pragma once

#include <Platform/KyDictionary.h>
#include <Plexa/Dialogs.h>
#include <Plexa/Types.h>

PX_BEGIN_C

/// Shows the standard about box, one window per process, filled with the application's icon, name, version,
/// description and rights notice. The options may be NULL; their keys, all optional Ky strings, are
/// "PxAboutBoxStringFile" (a strings table of the main bundle holding the keys that follow), "PxAboutBoxName",
/// "PxAboutBoxVersion" (or a number), "PxAboutBoxDescription" and "PxAboutBoxCopyright". The bundle's information
/// and the application's resources give what they lack.
PLEXA_EXPORT OSStatus PxAboutBox(KyDictionaryRef inOptions);

/// Runs the library's modal about dialog until its OK button is pressed: strings 1 to 4 of the string list are its
/// title, the name, the version and the rights notice; the icon family and the 'TEXT' of the credits are resources.
/// The filter may be NULL.
PLEXA_EXPORT OSStatus StandardInternalAboutBox(
    SInt16 inStringListResID, SInt16 inIconSuiteResID, SInt16 inCreditsResID, ModalFilterUPP inEventFilter);

PX_END_C
