// The font panel's calls, forwarded to the common panels library in the PlugIns folder when that is installed. Each
// entry is looked up once, at its first call.

#include "Dozazirudu/Media/MediaLibrary.h"
#include "Support/CallGuard.h"

#include <Plexa/FontPanel.h>
#include <Plexa/Types.h>

namespace {

constexpr char kCommonPanelsLibraryName[] = "libPlexaCommonPanels.so";

template<typename Function>
Function* PanelsEntry(const char* inName)
{
    static auto* const sPath = new std::string(PlugInPath(kCommonPanelsLibraryName));
    return reinterpret_cast<Function*>(LookupOrNullSymbol(inName, sPath->c_str()));
}

}

OSStatus FPShowHideFontPanel()
try {
    static const auto sEntry = PanelsEntry<decltype(FPShowHideFontPanel)>(__func__);
    return sEntry != nullptr ? sEntry() : unimpErr;
}
PX_CATCH(memFullErr)

Boolean FPIsFontPanelVisible()
try {
    static const auto sEntry = PanelsEntry<decltype(FPIsFontPanelVisible)>(__func__);
    return sEntry != nullptr && sEntry();
}
PX_CATCH(false)

OSStatus SetFontInfoForSelection(OSType inStyleType, UInt32 inNumStyles, void* inStyles, EventTargetRef inEventTarget)
try {
    static const auto sEntry = PanelsEntry<decltype(SetFontInfoForSelection)>(__func__);
    return sEntry != nullptr ? sEntry(inStyleType, inNumStyles, inStyles, inEventTarget) : unimpErr;
}
PX_CATCH(memFullErr)
