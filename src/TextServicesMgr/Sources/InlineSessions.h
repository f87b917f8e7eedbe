// Inline sessions that span input modes of other scripts, and the preference changes that they force.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

struct InlineHolePrefsCleanupContext {
    ComponentInstanceXElem* compInstanceElemPtr = nullptr;
};

ComponentInstanceXElem* GetInlineHoleCleanupContextCompInstance(InlineHolePrefsCleanupContext* inContext);
/// Marks the session: the mode chosen belongs to inModeScript; the primary script's mode from before the first such
/// switch is kept.
void TSMInlineHoleMarkForPrefsCleanup(InlineHolePrefsCleanupContext* inContext, ScriptCode inModeScript,
    KyStringRef inPreviousMode, ScriptCode inPrimaryScript);
void TSMInlineHoleUnmarkForPrefsCleanup(InlineHolePrefsCleanupContext* inContext);
/// At the end of a marked session: the primary script's mode and input method are written back; with discard, the
/// state moves to a copy that the next synchronisation consumes.
void TSMInlineHoleCleanupResetPrefs(ComponentInstanceXElem* ioElement, Boolean inDiscardState);
/// Completes a switch deferred by a session that ended: the text-service script becomes the last mode's.
void TSMInlineHoleCleanupSyncWithPrefs();
/// Writes the primary script's kept mode back, and makes the input method its default again.
void RestoreInputModeOfPrimaryScript(const ComponentInstanceXElem& inElement);
