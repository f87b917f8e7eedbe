// What the window object and the definitions need of a window's proxy.
#pragma once

#include "Support/Ref.h"

#include <Platform/SketchaTypes.h>
#include <Plexa/WindowProxy.h>

class WindowData;

/// A definition fills in the image or the offscreen world, and the two regions, which it is given.
struct ProxyDragImageInfo {
    DwImageRef image = nullptr;
    GWorldPtr imageGWorld = nullptr;
    RgnHandle imageRgn = nullptr;
    RgnHandle outlineRgn = nullptr; ///< In global coordinates.
};

void DisposeAlias(AliasHandle inAlias);
using OwnedAlias = Owned<AliasHandle, DisposeAlias>;

void RemoveAnyExistingProxyIcon(WindowData* inWindow);
bool ProxyIsOnReadOnlyVolume(WindowRef inWindow);
