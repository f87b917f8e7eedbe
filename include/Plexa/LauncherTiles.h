// The tiles in the launcher bar: the application's, and those of its minimised windows. A tile is 128 pixels square.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Replace the picture of the application's tile, draw over it, or go back to the application's icon.
PLEXA_EXPORT OSStatus SetApplicationQuayloTileImage(DwImageRef inImage);
PLEXA_EXPORT OSStatus OverlayApplicationQuayloTileImage(DwImageRef inImage);
PLEXA_EXPORT OSStatus RestoreApplicationQuayloTileImage(void);

/// A port or a context that draws into the application's tile, or NULL. The matching End call disposes of it.
PLEXA_EXPORT CGrafPtr BeginSkContextForApplicationQuayloTile(void);
PLEXA_EXPORT void EndSkContextForApplicationQuayloTile(CGrafPtr inPort);
PLEXA_EXPORT DwContextRef BeginDwContextForApplicationQuayloTile(void);
PLEXA_EXPORT void EndDwContextForApplicationQuayloTile(DwContextRef inContext);

/// A port on a minimised window's tile, until it is released. windowWrongStateErr for any other window.
PLEXA_EXPORT OSStatus CreateSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr* outContext);
PLEXA_EXPORT OSStatus ReleaseSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr inContext);

/// Has the launcher bring a minimised window's tile up to date.
PLEXA_EXPORT OSStatus UpdateCollapsedWindowQuayloTile(WindowRef inWindow);

/// The menus that the tiles offer. The setters retain the menu, and NULL removes it; the getters lend it.
PLEXA_EXPORT OSStatus SetApplicationQuayloTileMenu(MenuRef inMenu);
PLEXA_EXPORT MenuRef GetApplicationQuayloTileMenu(void);
PLEXA_EXPORT OSStatus SetWindowQuayloTileMenu(WindowRef inWindow, MenuRef inMenu);
PLEXA_EXPORT MenuRef GetWindowQuayloTileMenu(WindowRef inWindow);

/// An image, which the caller releases, with the colours of one pixel map and opaque where the other is black.
PLEXA_EXPORT OSStatus CreateDwImageFromPixMaps(PixMapHandle inSource, PixMapHandle inMask, DwImageRef* outImage);

PX_END_C
