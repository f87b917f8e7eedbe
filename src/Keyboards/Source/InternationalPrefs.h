// International preference values inside the library: the names of scripts in preferences, and the pass that lays
// the user's values over the international cache.
#pragma once

#include <Plexa/International.h>

#include <Platform/Scripts.h>

/// The name of a script in preferences ("smRoman" ... "smUnicodeScript"); -1 is the system script. Borrowed and
/// kept for the process; null outside the scripts.
KyStringRef GetScriptKeyString(ScriptCode inScript);

/// The script that a name stands for; 0 for a name that is none.
ScriptCode GetKeyStringScript(KyStringRef inKeyString);

/// Takes the cache that another process published, or lays every enabled script's customisations over the cache
/// and publishes it.
OSStatus InitIntlValue();

/// The preference keys that the keyboard code reads and writes.
#define kOrvelItlbKeysKey KYSTR("OrvelItlbKeys")
#define kOrvelItlcGenFlagsKey KYSTR("OrvelItlcGenFlags")
