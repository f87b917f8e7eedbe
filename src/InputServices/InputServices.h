// The input services of each text-service class: their enabled and selected input methods.
#pragma once

#include <Platform/KyBase.h>

/// The enabled keyboard layouts, input methods and input modes of the per-class preferences, as descriptors; a new
/// array, or null.
KyArrayRef CreateCompatibilityEnabledInputSourcesArray();

/// The selected input methods of the per-class preferences, as descriptors; a new array on the first call in a
/// process, null afterwards.
KyArrayRef CreateCompatibilitySelectedInputSourcesArray();
