// The wrappers of the theme's callbacks.

#include "Support/ProcedureWrappers.h"
#include <Plexa/ThemeButtons.h>
#include <Plexa/ThemeMenus.h>
#include <Plexa/ThemeTabs.h>
#include <Plexa/ThemeWindows.h>

PX_PROCEDURE_WRAPPERS(ThemeErase)

void InvokeThemeEraseUPP(
    const Rect* inBounds, PxRefCon inEraseData, SInt16 inDepth, Boolean inIsColorDevice, ThemeEraseUPP inUPP)
{
    inUPP(inBounds, inEraseData, inDepth, inIsColorDevice);
}

PX_PROCEDURE_WRAPPERS(ThemeButtonDraw)

void InvokeThemeButtonDrawUPP(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo,
    PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice, ThemeButtonDrawUPP inUPP)
{
    inUPP(inBounds, inKind, inInfo, inUserData, inDepth, inIsColorDevice);
}

PX_PROCEDURE_WRAPPERS(ThemeTabTitleDraw)

void InvokeThemeTabTitleDrawUPP(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, ThemeTabTitleDrawUPP inUPP)
{
    inUPP(inBounds, inStyle, inDirection, inDepth, inIsColorDevice, inUserData);
}

PX_PROCEDURE_WRAPPERS(MenuItemDrawing)

void InvokeMenuItemDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuItemDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}

PX_PROCEDURE_WRAPPERS(MenuTitleDrawing)

void InvokeMenuTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuTitleDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}

PX_PROCEDURE_WRAPPERS(WindowTitleDrawing)

void InvokeWindowTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, WindowTitleDrawingUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData);
}

PX_PROCEDURE_WRAPPERS(ThemeButtonDrawWithContext)

void InvokeThemeButtonDrawWithContextUPP(const Rect* inBounds, ThemeButtonKind inKind,
    const PxThemeButtonDrawInfo* inInfo, PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice,
    DwContextRef inContext, ThemeButtonDrawWithContextUPP inUPP)
{
    inUPP(inBounds, inKind, inInfo, inUserData, inDepth, inIsColorDevice, inContext);
}

PX_PROCEDURE_WRAPPERS(MenuItemDrawingWithContext)

void InvokeMenuItemDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, MenuItemDrawingWithContextUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData, inContext);
}

PX_PROCEDURE_WRAPPERS(MenuTitleDrawingWithContext)

void InvokeMenuTitleDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, MenuTitleDrawingWithContextUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData, inContext);
}

PX_PROCEDURE_WRAPPERS(ThemeTabTitleDrawWithContext)

void InvokeThemeTabTitleDrawWithContextUPP(const Rect* inBounds, ThemeTabStyle inStyle, ThemeTabDirection inDirection,
    SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext,
    ThemeTabTitleDrawWithContextUPP inUPP)
{
    inUPP(inBounds, inStyle, inDirection, inDepth, inIsColorDevice, inUserData, inContext);
}

PX_PROCEDURE_WRAPPERS(WindowTitleDrawingWithContext)

void InvokeWindowTitleDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, WindowTitleDrawingWithContextUPP inUPP)
{
    inUPP(inBounds, inDepth, inIsColorDevice, inUserData, inContext);
}
