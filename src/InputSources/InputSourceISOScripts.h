// The ISO 15924 scripts that a layout or an input method types when it names none itself.
#pragma once

#include <Platform/KyBase.h>

/// The scripts of the language code, else those of the legacy script code; a new array, or null.
KyArrayRef isscCreateDefaultISOScriptsForScriptLangCodes(ScriptCode inGroupID, KyStringRef inISOCode);

/// The scripts of a legacy script code; a new array, or null for a code without a row.
KyArrayRef CreateDefaultISOScriptsForScriptCode(ScriptCode inGroupID);

/// Whether the array holds "Latn"; false for null.
Boolean isscContainsLatinScript(KyArrayRef inCharRepertoire);
