// The common panels library's entries, which the toolbox looks up by name.

#include "FontPanel.h"

#define PANELS_EXPORT extern "C" __attribute__((visibility("default")))

PANELS_EXPORT OSStatus FPShowHideFontPanel()
{
    return FontPanel::Shared().ShowHide();
}

PANELS_EXPORT Boolean FPIsFontPanelVisible()
{
    return FontPanel::Shared().IsVisible();
}

PANELS_EXPORT OSStatus SetFontInfoForSelection(
    OSType inStyleType, UInt32 inNumStyles, void* inStyles, EventTargetRef inEventTarget)
{
    return FontPanel::Shared().SetSelection(inStyleType, inNumStyles, inStyles, inEventTarget);
}
