// The library's own resources, which every application's resources come before.
#pragma once

#include <Platform/Resources.h>

/// The about dialog's template, item list, extension and strings, and the credits view's control template.
constexpr ResID kAboutDialogID = -20701;

/// Puts the library's resources into the system file, once: the about dialog's, its credits text, the library's
/// version 'vers' 1 and the text list definition 'LDEF' 0, which the list manager knows by its handle.
void ProvideLibraryResources();
