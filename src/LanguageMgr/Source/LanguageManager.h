// The scripts of languages and of processes.
#pragma once

#include <Platform/Base.h>

/// The script that a language is written in; the default script for a language that is not known.
ScriptCode LNGLanguageToScript(LangCode inLanguage);

/// The script and the region of this process. Any process but null gives paramErr.
OSStatus LNGGetProcessScript(const ProcessSerialNumber* inProcess, ScriptCode* outScript, RegionCode* outRegion);
