// Until the language manager is built, every language and the process use the system's script.

#include "LanguageMgr/Source/LanguageManager.h"

#include <Platform/Scripts.h>

ScriptCode LNGLanguageToScript(LangCode)
{
    return static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
}

OSStatus LNGGetProcessScript(const ProcessSerialNumber* inProcess, ScriptCode* outScript, RegionCode* outRegion)
{
    if (inProcess != nullptr)
        return paramErr;
    *outScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    *outRegion = static_cast<RegionCode>(GetScriptManagerVariable(smRegionCode));
    return noErr;
}
