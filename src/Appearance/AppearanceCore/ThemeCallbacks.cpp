// The wrappers of the theme's callbacks.

#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeMenus.h>
#include <Plexa/ThemeTabs.h>
#include <Plexa/ThemeWindows.h>

ThemeEraseUPP NewThemeEraseUPP(ThemeEraseProcPtr inProc)
{
    return inProc;
}

void DisposeThemeEraseUPP(ThemeEraseUPP) { }

void InvokeThemeEraseUPP(
    const Rect* inBounds, PxRefCon inEraseData, SInt16 inDepth, Boolean inIsColorDevice, ThemeEraseUPP inUPP)
{
    inUPP(inBounds, inEraseData, inDepth, inIsColorDevice);
}

ThemeButtonDrawUPP NewThemeButtonDrawUPP(ThemeButtonDrawProcPtr inProc)
{
    return inProc;
}

void DisposeThemeButtonDrawUPP(ThemeButtonDrawUPP) { }

void InvokeThemeButtonDrawUPP(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo,
    PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice, ThemeButtonDrawUPP inUPP)
{
    inUPP(inBounds, inKind, inInfo, inUserData, inDepth, inIsColorDevice);
}

ThemeTabTitleDrawUPP NewThemeTabTitleDrawUPP(ThemeTabTitleDrawProcPtr inProc)
{
    return inProc;
}

void DisposeThemeTabTitleDrawUPP(ThemeTabTitleDrawUPP) { }

void InvokeThemeTabTitleDrawUPP(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, ThemeTabTitleDrawUPP inUPP)
{
    inUPP(inBounds, inStyle, inDirection, inDepth, inIsColorDevice, inUserData);
}

MenuItemDrawingUPP NewMenuItemDrawingUPP(MenuItemDrawingProcPtr inProc)
{
    return inProc;
}

void DisposeMenuItemDrawingUPP(MenuItemDrawingUPP) { }

void InvokeMenuItemDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuItemDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}

MenuTitleDrawingUPP NewMenuTitleDrawingUPP(MenuTitleDrawingProcPtr inProc)
{
    return inProc;
}

void DisposeMenuTitleDrawingUPP(MenuTitleDrawingUPP) { }

void InvokeMenuTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuTitleDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}

WindowTitleDrawingUPP NewWindowTitleDrawingUPP(WindowTitleDrawingProcPtr inProc)
{
    return inProc;
}

void DisposeWindowTitleDrawingUPP(WindowTitleDrawingUPP) { }

void InvokeWindowTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, WindowTitleDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}
