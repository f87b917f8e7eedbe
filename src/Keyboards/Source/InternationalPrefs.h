// International preference values inside the library: the names of scripts in preferences, and the pass that lays
// the user's values over the international cache.
#pragma once

#include <Plexa/International.h>

#include <Platform/Scripts.h>

#include <string_view>
#include <vector>

/// The name of a script in preferences ("smRoman" ... "smUnicodeScript"); -1 is the system script. Borrowed and
/// kept for the process; null outside the scripts.
KyStringRef GetScriptKeyString(ScriptCode inScript);

/// The script that a name stands for; 0 for a name that is none.
ScriptCode GetKeyStringScript(KyStringRef inKeyString);

/// Takes the cache that another process published, or lays every enabled script's customisations over the cache
/// and publishes it.
OSStatus InitIntlValue();

/// A key's value as the script's resources hold it, before any customisation; null for a key outside the table or
/// a field that its resource does not hold. The caller releases it.
KyTypeRef CopyResourceIntlValue(ScriptCode inScript, KyStringRef inKey);

/// Makes sure that the system's international resources are in the resource chain before one is looked for.
void PrepareInternationalResources();

/// The keys of the table, in its order.
std::vector<std::string_view> IntlValueKeys();

/// The preference keys that the keyboard code reads and writes.
#define kOrvelItlbKeysKey KYSTR("OrvelItlbKeys")
#define kOrvelItlcGenFlagsKey KYSTR("OrvelItlcGenFlags")
