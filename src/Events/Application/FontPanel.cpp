// The font panel's calls, forwarded to the common panels library when that is installed.

#include <Plexa/FontPanel.h>
#include <Plexa/Types.h>

#include <dlfcn.h>

namespace {

template<typename Function>
Function* PanelsEntry(const char* inName)
{
    static void* const sLibrary = dlopen("libPlexaCommonPanels.so", RTLD_LAZY | RTLD_LOCAL);
    return sLibrary != nullptr ? reinterpret_cast<Function*>(dlsym(sLibrary, inName)) : nullptr;
}

}

OSStatus FPShowHideFontPanel()
{
    static const auto sEntry = PanelsEntry<decltype(FPShowHideFontPanel)>(__func__);
    return sEntry != nullptr ? sEntry() : unimpErr;
}

Boolean FPIsFontPanelVisible()
{
    static const auto sEntry = PanelsEntry<decltype(FPIsFontPanelVisible)>(__func__);
    return sEntry != nullptr && sEntry();
}

OSStatus SetFontInfoForSelection(OSType inStyleType, UInt32 inNumStyles, void* inStyles, EventTargetRef inEventTarget)
{
    static const auto sEntry = PanelsEntry<decltype(SetFontInfoForSelection)>(__func__);
    return sEntry != nullptr ? sEntry(inStyleType, inNumStyles, inStyles, inEventTarget) : unimpErr;
}
