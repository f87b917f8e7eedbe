// An offscreen copy of a rectangle of a port, kept at the depth of each screen that it lies on.
#pragma once

#include "Appearance/Ports/DeviceLooper.h"
#include "Support/Ref.h"

#include <Platform/SketchaPixels.h>

#include <vector>

class ThemeOffscreen {
public:
    explicit ThemeOffscreen(bool inAllDepths)
        : fAllDepths(inAllDepths)
    {
    }

    /// Makes new, erased worlds. A null port or rectangle stays as it was.
    OSStatus SetThemeOffscreenBounds(GrafPtr inPort, const Rect* inBounds);

    /// Copies what the port shows within the mask, which may be null.
    OSStatus ThemeOffscreenFromPort(RgnHandle inMask);

    /// The device's own world, or else one of the same kind, or null.
    GWorldPtr FindOffscreenWorld(GDHandle inDevice, SInt16 inDepth) const;

private:
    struct Section {
        GDHandle device;
        Owned<GWorldPtr, DisposeGWorld> world;
        SInt16 depth;
        bool isColor;
    };

    OSStatus AddSection(const DeviceLooper::Pass& inPass);
    OSStatus CopyFromPort(const DeviceLooper::Pass& inPass, RgnHandle inMask) const;

    const bool fAllDepths;
    GrafPtr fPort = nullptr;
    Rect fBounds {};
    std::vector<Section> fSections;
};

using ThemeOffscreenRef = ThemeOffscreen*;

/// A new offscreen of the rectangle of the port, in the port's coordinates; the output is null on failure.
OSStatus NewThemeOffscreen(ThemeOffscreenRef* outOffscreen, GrafPtr inPort, const Rect& inBounds, bool inAllDepths);

/// Clears the caller's reference, then frees the offscreen and its worlds.
OSStatus DisposeThemeOffscreen(ThemeOffscreenRef* ioOffscreen);
