// Dynamic input modes: the comparison of two lists of modes and the appliers that act on each mode.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/KySet.h>

/// A dictionary applier that adds each key to the set behind the context, making it on first use.
void CreateInputModeSetIterator(const void* inKey, const void* inValue, void* ioSet);
/// Set appliers that disable or enable the input source of a mode of the component given as the context.
void DeinstallingInputModeSetIterator(const void* inMode, void* inComponent);
void InstallingInputModeSetIterator(const void* inMode, void* inComponent);
/// Whether the two sets differ; what only the current one holds goes into the removed set, what only the new one
/// holds into the added set, each made when first needed and when asked for.
Boolean DiffNewOldInputModeSets(
    KySetRef inCurrent, KySetRef inNew, KyMutableSetRef* outRemoved, KyMutableSetRef* outAdded);
