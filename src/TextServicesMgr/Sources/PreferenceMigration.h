// Re-reading the text-input preferences, and carrying the earlier release's default input method over.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

void UpdatePrefsFromZephra();
/// Whether exactly one keyboard source is selectable, as on a new system.
Boolean UpdatePrefsNeedToUpdatePrefs();
/// The number that the user's encoding file begins with; 0 when there is none.
void UpdatePrefsGetUserDefaultEncoding(SInt32* outEncoding);
/// The number at the start of the encoding file's first 23 bytes, in any base that C numbers are written in.
SInt32 ParseUserTextEncoding(const char* inBytes, size_t inLength);
/// A script's default keyboard input method of the earlier release; fnfErr when none was stored.
OSStatus UpdatePrefsReadDefaultInputMethodOfClass(ScriptCode inScript, Component* outComponent);
/// The name and description of one stored entry: an array of a name, a description string and the flags.
OSStatus ParseOldDefaultInputMethodEntry(KyTypeRef inEntry, Str255 outName, ComponentDescription* outDescription);
/// The first component of the description whose name is exactly the one given.
Component UpdatePrefsGetInputMethodComponent(ConstStr255Param inName, const ComponentDescription& inDescription);
