// The drawing state guards of the data browser, its render context, and offscreen worlds to draw into first.
// Each guard undoes its change when its scope ends, so they end in the reverse order of their making.
#pragma once

#include "DataBrowser/Core/SmartPointers.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

/// The depth at which the browser sets up theme pens, backgrounds and text colours, and draws offscreen.
constexpr SInt16 kBrowserDrawingDepth = 32;

/// An owned region: made with the object and disposed of with it.
class TRegion {
public:
    TRegion();
    explicit TRegion(const Rect& inRect);
    /// A copy of the region's contents; an empty region for null.
    explicit TRegion(RgnHandle inRgn);
    TRegion(const TRegion& inOther);
    ~TRegion();

    /// Copies the contents; nothing for null.
    TRegion& operator=(RgnHandle inRgn);
    TRegion& operator=(const Rect& inRect);
    TRegion& operator=(const TRegion& inOther);

    operator RgnHandle() const { return fRgnHandle; }
    RgnHandle AsConst() const { return fRgnHandle; }

private:
    RgnHandle fRgnHandle;
};

Rect GetRegionBoundsHack(const TRegion& inRegion);

/// Keeps a copy of a region's contents and puts it back at the end of the scope.
class [[nodiscard]] TRegionSaver {
public:
    explicit TRegionSaver(RgnHandle inRegion);
    TRegionSaver(const TRegionSaver&) = delete;
    ~TRegionSaver();

private:
    RgnHandle fRegion;
    TRegion fBackup;
};

/// Keeps a port's clip, and a context's graphics state with it; a null port guards nothing.
class [[nodiscard]] TClipRegionSaver {
public:
    TClipRegionSaver(CGrafPtr inPort, DwContextRef inContext = nullptr);
    TClipRegionSaver(const TClipRegionSaver&) = delete;
    ~TClipRegionSaver();

protected:
    /// Starts guarding, for the derived guards that decide first whether to.
    TClipRegionSaver() = default;
    void Save(CGrafPtr inPort, DwContextRef inContext);

    CGrafPtr fPort = nullptr;
    TRegion fSavedClip;
    DwContextRef fDwSContext = nullptr;
};

/// Replaces the port's clip for the scope.
class [[nodiscard]] TClipRegionSetter : public TClipRegionSaver {
public:
    TClipRegionSetter(CGrafPtr inPort, RgnHandle inNewClip);
};

/// Narrows the port's clip, and the context's, to an area for the scope; a null port or area changes nothing.
class [[nodiscard]] TClipRegionIntersector : public TClipRegionSaver {
public:
    TClipRegionIntersector(CGrafPtr inPort, const Rect* inNewClip, DwContextRef inContext = nullptr);
    TClipRegionIntersector(CGrafPtr inPort, RgnHandle inNewClip, DwContextRef inContext = nullptr);
};

/// Keeps the current port and device, and makes them current again only when another became current.
class [[nodiscard]] TGrafPortSaver {
public:
    TGrafPortSaver();
    TGrafPortSaver(const TGrafPortSaver&) = delete;
    ~TGrafPortSaver();

    CGrafPtr Port() const { return fSavedPort; }
    GDHandle Device() const { return fSavedDevice; }

private:
    CGrafPtr fSavedPort = nullptr;
    GDHandle fSavedDevice = nullptr;
};

/// Makes a port current for the scope.
class [[nodiscard]] TGrafPortSetter : public TGrafPortSaver {
public:
    explicit TGrafPortSetter(CGrafPtr inPort);
};

/// Locks a pixel map's pixels for the scope, unless they were locked already.
class [[nodiscard]] LockThePixels {
public:
    explicit LockThePixels(PixMapHandle inPix);
    LockThePixels(const LockThePixels&) = delete;
    ~LockThePixels();

private:
    PixMapHandle pixMap;
    const bool wereLocked;
};

/// An offscreen world over a rectangle of the current port, current until it ends. Empty bounds, or no memory,
/// give one without a world, whose copies do nothing.
class TOffscreenGWorld {
public:
    /// A depth of 0 is the current port's.
    TOffscreenGWorld(const Rect& inBounds, bool inCopyBack, SInt16 inPixelDepth = 0);
    TOffscreenGWorld(const TOffscreenGWorld&) = delete;
    ~TOffscreenGWorld();

    void CopyTo(CGrafPtr inPort, const Rect& inRect) const;
    void CopyTo(const Rect& inRect) const { CopyTo(fOffscreen.savePort, inRect); }
    void CopyTo(CGrafPtr inPort) const { CopyTo(inPort, fOffscreen.bounds); }
    void CopyBack() const { CopyTo(fOffscreen.savePort, fOffscreen.bounds); }
    /// A null port is the saved one and a null rectangle the offscreen's bounds.
    void CopyFrom(CGrafPtr inPort, const Rect* inRect) const;
    /// Zeroes every byte of the pixels, alpha included.
    void ClearAlpha() const;

    const Rect& Bounds() const { return fOffscreen.bounds; }
    operator CGrafPtr() const { return fOffscreen.offWorld; }

private:
    const bool fCopyBack;
    OffscreenData fOffscreen;
};

using NonOwningSharedPtr_TOffscreenGWorld = NonOwningSharedPtr<TOffscreenGWorld>;

namespace TDeviceRenderer {

/// What every draw routine of the data browser is handed: the port, the area to draw, whether the view draws
/// composited, and the 2-D context. Without a context one is made for the port, with the port's coordinates.
/// The port's clip is narrowed to the area while the context lives; an empty area limits nothing.
class Context {
public:
    Context(bool inCompositing, DwContextRef inContext, RgnHandle inClipRgn, CGrafPtr inPort = nullptr,
        bool inWithAlpha = false);
    Context(bool inCompositing, DwContextRef inContext, const Rect& inClipRect, CGrafPtr inPort = nullptr,
        bool inWithAlpha = false);
    Context(const Context&) = delete;
    ~Context();

    CGrafPtr port() const { return _port; }
    DwContextRef dwsContext() const { return _dwsContextObj; }
    bool Compositing() const { return fCompositing; }
    /// Every rectangle when the area is empty, which limits nothing.
    bool RectInUpdateRgn(const Rect& inRect) const;

private:
    DwContextRef InitDwSContext(DwContextRef inContext, bool inWithAlpha);

    CGrafPtr _port;
    TRegion _updateRgn;
    Rect _updateRgnBounds {};
    bool _updateRgnEmpty : 1;
    bool fWeCreatedTheContext : 1;
    bool fCompositing : 1;
    TClipRegionIntersector _clip;
    DwContextRef _dwsContextObj;
};

} // namespace TDeviceRenderer
