// Guards that put back the current port, its clip or a context's state when their scope ends.
// SavedDrawingState, StSaveFontState and StSaveColorPenState are in DrawingState.h.
#pragma once

#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/DwContext.h>
#include <Platform/SketchaPorts.h>

/// Restores the current port. Given a port, makes that one current meanwhile.
class [[nodiscard]] SavedPort {
public:
    SavedPort() { GetPort(&fSaved); }
    explicit SavedPort(GrafPtr inPort) { SkSwapPort(inPort, &fSaved); }
    SavedPort(const SavedPort&) = delete;
    ~SavedPort() { SetPort(fSaved); }

    GrafPtr Previous() const { return fSaved; }

private:
    GrafPtr fSaved = nullptr;
};

/// Restores the clip of the port that is current now. Given an area, narrows the clip to it meanwhile.
/// The clip is put aside whole, not copied, and comes back whole however short memory is. Should memory not let the
/// clip in force meanwhile be made, the port draws nothing until the clip comes back.
class [[nodiscard]] SavedClip {
public:
    SavedClip() { SkPutClipAside(fPort, &fSaved); }
    /// A null area, as one that memory did not let be made, lets nothing be drawn.
    explicit SavedClip(RgnHandle inArea) { SkPutClipAsideWithin(fPort, inArea, &fSaved); }
    explicit SavedClip(const Rect& inArea)
        : SavedClip(OwnedRegion(inArea).Get())
    {
    }
    SavedClip(const SavedClip&) = delete;
    ~SavedClip() { SkPutClipBack(fPort, &fSaved); }

private:
    GrafPtr fPort = GetSkGlobalsThePort();
    SkClipAside fSaved;
};

/// Restores a context's graphics state. The context may be null.
class [[nodiscard]] SavedGState {
public:
    explicit SavedGState(DwContextRef inContext)
        : fContext(inContext)
    {
        DwContextSaveGState(fContext);
    }
    SavedGState(const SavedGState&) = delete;
    ~SavedGState() { DwContextRestoreGState(fContext); }

private:
    DwContextRef fContext;
};

inline Rect BoundsOf(GrafPtr inPort)
{
    Rect bounds {};
    return *GetPortBounds(inPort, &bounds);
}
