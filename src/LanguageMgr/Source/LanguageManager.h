// The language manager's calls inside the library: the system font that follows the process's script.
#pragma once

#include <Plexa/LanguageManager.h>

#include "Support/ByteStream.h"

#include <optional>
#include <vector>

/// The saved system-font state of a process whose script is not the system's.
struct LNGSysFontState {
    UInt16 valid; ///< kLNGSysFontStateValid when saved.
    SInt16 systemFondID;
    SInt16 systemFondSize;
    SInt16 systemTEJust;
    SInt16 appFondID;
    SInt16 defaultFontSize;
};
constexpr UInt16 kLNGSysFontStateValid = 0x8C49;

/// Makes the system and application fonts follow a script (-5: the process's; -1: nothing to do), saving the
/// state before when asked. paramErr for another negative script or one that is not enabled.
OSErr LNGSetSystemFont(ScriptCode inScript, LNGSysFontState* outSaveState);

OSErr LNGTermLanguages();

/// The region map: the language of each region code 0 to maxCode.
struct LNGRegionMap {
    SInt16 maxCode = 0;
    SInt16 defaultCode = 0;
    std::vector<LangCode> langCode;
};

/// The region map of an 'itlm' resource's region data; nothing when its offsets, lengths or counts pass its end.
std::optional<LNGRegionMap> RegionMapOfItlm(ByteSpan inItlm);
