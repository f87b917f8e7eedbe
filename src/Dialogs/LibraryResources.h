// The library's own resources, which every application's resources come before.
#pragma once

#include <Platform/Resources.h>

/// The about dialog's template, item list, extension and strings, and the credits view's control template.
constexpr ResID kAboutDialogID = -20701;

/// Puts the library's resources into the system file, once: the about dialog's, its credits text and the
/// library's version 'vers' 1.
void ProvideLibraryResources();
