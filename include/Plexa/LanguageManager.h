// The language, region and script that this process's user interface uses.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The script and the region of this process; either output may be null. paramErr for any process but null,
/// memFullErr without the manager's globals.
PLEXA_EXPORT OSErr LNGGetProcessScript(
    const ProcessSerialNumber* inProcess, ScriptCode* outScript, RegionCode* outRegion);
/// The script that a language is written in; the map's default for a language beyond it, 0 without a map.
PLEXA_EXPORT ScriptCode LNGLanguageToScript(LangCode inLanguage);
/// The process's region; paramErr for a null output.
PLEXA_EXPORT OSErr LNGGetProcessRegion(RegionCode* outRegion);
/// The language of the process's region and that language's script; either output may be null.
PLEXA_EXPORT OSErr LNGGetProcessLanguage(ScriptCode* outScript, LangCode* outLanguage);
/// The language of a region; the map's default for a region beyond it, 0 without a map.
PLEXA_EXPORT LangCode LNGRegionToLanguage(RegionCode inRegion);
/// The script of a region's language.
PLEXA_EXPORT ScriptCode LNGRegionToScript(RegionCode inRegion);
/// The script's default language; 0 for a script beyond the map.
PLEXA_EXPORT LangCode LNGGetDefaultLanguage(ScriptCode inScript);
/// The script of the font that views use.
PLEXA_EXPORT ScriptCode LNGGetViewsScript(void);

PX_END_C
