// The order in which the next-script verb moves through the installed scripts.

#include "Keyboards/Source/KeyboardMenu.h"

#include <Platform/Scripts.h>

#include <span>

namespace {

constexpr SInt16 kBitsInArray = 32;

// The range test must come before the shift. It also turns away smUnicodeScript (126), which has
// no bit and is tried separately in GetNextScript.
bool IsOffered(ScriptCode inScript, UInt32 inBits)
{
    return inScript >= 0 && inScript < kBitsInArray && ((inBits >> inScript) & 1) != 0 && GetKeyScriptState(inScript);
}

}

ScriptCode GetNextScript(ScriptCode inScript, UInt32 inActiveKeyScriptsBitArray, UInt32 inUnicodeInputEnabled)
{
    const SInt16* cache = LMGetItlSysCachePtr();
    const std::span<const SInt16> scripts(cache + 1, static_cast<size_t>(cache[0]));
    // A script missing from the cache leaves next at the end, so the search goes on with Unicode
    // and then the first script.
    size_t next = scripts.size();
    if (inScript == smUnicodeScript) {
        next = 0;
    } else if (const auto found = std::ranges::find(scripts, inScript); found != scripts.end()) {
        next = static_cast<size_t>(found - scripts.begin()) + 1;
    }
    for (size_t i = next; i < scripts.size(); ++i) {
        if (IsOffered(scripts[i], inActiveKeyScriptsBitArray))
            return scripts[i];
    }
    if ((inUnicodeInputEnabled & kUnicodeScriptEnabledMask) != 0 && GetKeyScriptState(smUnicodeScript))
        return smUnicodeScript;
    // The wrap covers the whole list, so a sole offered script yields itself.
    for (const SInt16 script : scripts) {
        if (IsOffered(script, inActiveKeyScriptsBitArray))
            return script;
    }
    return inScript;
}
