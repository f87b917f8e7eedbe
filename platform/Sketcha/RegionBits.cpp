// Saving the pixels under a region of a port and putting them back, as a highlight drawn straight onto the screen
// does to remove itself without a redraw.
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include "Sketcha/Ink.h"
#include "Support/CallGuard.h"

#include <memory>
#include <new>

struct OpaqueSkRegionBits {
    Rect bounds;
    GWorldPtr world;
};

namespace {

CGrafPtr CurrentPort()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    return reinterpret_cast<CGrafPtr>(port);
}

} // namespace

SkRegionBitsRef SkSaveRegionBits(RgnHandle inRegion)
try {
    const CGrafPtr port = CurrentPort();
    if (inRegion == nullptr || EmptyRgn(inRegion) || port == nullptr)
        return nullptr;
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr || world == nullptr)
        return nullptr;
    auto bits = std::unique_ptr<OpaqueSkRegionBits, decltype(&SkDisposeRegionBits)>(
        new (std::nothrow) OpaqueSkRegionBits { bounds, world }, &SkDisposeRegionBits);
    if (bits == nullptr) {
        DisposeGWorld(world);
        return nullptr;
    }
    // Pixels that memory ran out for are not saved at all.
    Sketcha::CopyPixels(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(reinterpret_cast<CGrafPtr>(world)),
        &bounds, &bounds, srcCopy, nullptr);
    return bits.release();
}
PX_CATCH(nullptr)

OSStatus SkRestoreRegionBits(RgnHandle inRegion, SkRegionBitsRef inBits)
try {
    if (inBits == nullptr)
        return paramErr;
    // The saved pixels go whether or not they could be put back.
    const std::unique_ptr<OpaqueSkRegionBits, decltype(&SkDisposeRegionBits)> bits(inBits, &SkDisposeRegionBits);
    const CGrafPtr port = CurrentPort();
    if (port == nullptr)
        return paramErr;
    Sketcha::CopyPixels(GetPortBitMapForCopyBits(reinterpret_cast<CGrafPtr>(inBits->world)),
        GetPortBitMapForCopyBits(port), &inBits->bounds, &inBits->bounds, srcCopy, inRegion);
    return noErr;
}
PX_CATCH(memFullErr)

void SkDisposeRegionBits(SkRegionBitsRef inBits)
try {
    if (inBits == nullptr)
        return;
    DisposeGWorld(inBits->world);
    delete inBits;
}
PX_CATCH()
