// Pixel maps, and offscreen worlds: ports with pixels of their own.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

using namespace Sketcha;

namespace {

// Creates and changes offscreen worlds and answers questions about pixel maps. The calls that make
// or update a world turn their arguments into a WorldRequest, and GivePixels makes the world's
// storage, pixel map, bounds and device agree with it. The pixels live in one of three places: the
// caller's memory, a surface at the direct depth, or the port's shallowPixels at other depths.
// UpdateGWorld also carries the old picture over, which it must copy before GivePixels replaces
// the storage.
constexpr int kDeepestIndexed = 8;
constexpr size_t kRowAlignment = sizeof(Pixel);

// The table stays the caller's, as a world gets a copy of it. The row bytes count only when the
// caller gives pixels too; otherwise GivePixels works them out.
struct WorldRequest {
    int depth;
    PixelBox bounds;
    CTabHandle table;
    Ptr pixels = nullptr; ///< The caller's own, if any.
    size_t rowBytes = 0;
};

WorldRequest MakeRequest(int inDepth, const Rect* inBounds, CTabHandle inTable)
{
    const PixelBox bounds = ToBox(inBounds);
    // A depth of 0 asks for the direct depth, drops the table and moves the bounds to the origin:
    // left 10, top 20, right 110, bottom 70 becomes 0, 0, 100, 50.
    if (inDepth == 0)
        return { kDirectDepth, bounds.Offset(-bounds.left, -bounds.top), nullptr };
    return { inDepth, bounds, inTable };
}

CTabHandle NewTableFor(const WorldRequest& inRequest)
{
    // The world needs a table of its own, because GivePixels disposes of it when the pixels are
    // next replaced.
    if (inRequest.table != nullptr)
        return reinterpret_cast<CTabHandle>(CopyToHandle(BytesOf(inRequest.table)));
    return inRequest.depth <= kDeepestIndexed ? GetCTable(inRequest.depth) : nullptr;
}

/// Replaces the world's pixels, unless that fails.
OSStatus GivePixels(Port& ioWorld, const WorldRequest& inRequest)
{
    const auto& [depth, bounds, table, pixels, givenRowBytes] = inRequest;
    if (!IsValidDepth(depth))
        return kSkInvalidDepthErr;
    if (bounds.IsEmpty())
        return paramErr;
    // Rows of the world's own are rounded up to whole Pixels: with a Pixel of 4 bytes, a least row
    // of 10 bytes takes 12. Rows of the caller's pixels are taken as given.
    const size_t leastRowBytes = RowBytesFor(bounds.Width(), depth);
    const size_t rowBytes =
        pixels != nullptr ? givenRowBytes : (leastRowBytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    // Also turns away a negative row size from NewGWorldFromPtr, which has become a huge number in
    // the conversion to size_t.
    if (rowBytes < leastRowBytes || rowBytes > kSkRowBytesMask)
        return paramErr;

    // Held in a local until it is known to exist. The checks and this step come before the first
    // change to the world, so an error returned here leaves its old pixels in place.
    std::shared_ptr<Dwend::Surface> surface;
    if (depth == kDirectDepth) {
        surface = pixels != nullptr ? Dwend::Surface::Wrap(pixels, bounds.Width(), bounds.Height(), rowBytes)
                                    : Dwend::Surface::Create(bounds.Width(), bounds.Height());
        if (surface == nullptr)
            return pixels != nullptr ? paramErr : memFullErr;
    }
    // Gets bytes only when neither a surface nor the caller holds the pixels, and is emptied
    // otherwise. This has to come before the map takes its address below.
    ioWorld.shallowPixels.assign(surface != nullptr || pixels != nullptr ? 0 : rowBytes * bounds.Height(), 0);
    ioWorld.surface = std::move(surface);

    PixMap& map = ioWorld.Map();
    map.baseAddr = pixels != nullptr ? pixels : reinterpret_cast<Ptr>(ioWorld.shallowPixels.data());
    // The new table is made before the old one is disposed of, so the request may name the world's
    // present table.
    DisposeCTable(std::exchange(map.pmTable, NewTableFor(inRequest)));
    DescribePixels(map, bounds, depth, rowBytes);
    ioWorld.SyncPixelMap();
    ioWorld.bounds = ToRect(bounds);
    ioWorld.visible = bounds;
    // The device is marked as a colour device only when it is deeper than 1 bit. Its record shares
    // the world's map handle and bounds, so it must be filled in again whenever these change.
    ioWorld.ownDevice.record = { 0, static_cast<SInt16>(depth > 1 ? 1 << gdDevType : 0), ioWorld.map.Handle(), nullptr,
        ioWorld.bounds };
    return noErr;
}

/// The offscreen world whose pixels the map describes, if any.
Port* WorldOwning(PixMapHandle inPixMap)
{
    // A map that belongs to another kind of port gives nullptr, so the calls that mark pixels
    // purgeable have no effect on it.
    Port* const port = Port::Owning(AsBitMap(inPixMap));
    return port != nullptr && port->kind == Port::Kind::Offscreen ? port : nullptr;
}

SkErr CreateWorld(GWorldPtr* outWorld, const WorldRequest& inRequest, GDHandle inDevice, GWorldFlags inFlags)
{
    if (outWorld == nullptr)
        return NoteStatus(paramErr);
    auto world = std::make_unique<Port>(Port::Kind::Offscreen);
    // With noNewDevice the world uses the device it was given, which may be null; GetGWorldDevice
    // then answers with the main device.
    world->device = (inFlags & noNewDevice) != 0 ? inDevice : world->ownDevice.Handle();
    // If this fails, the unique_ptr destroys the unfinished world and the caller receives nullptr
    // along with the error.
    const OSStatus status = GivePixels(*world, inRequest);
    *outWorld = status == noErr ? world.release() : nullptr;
    return NoteStatus(status);
}

}

PixMapHandle NewPixMap()
try {
    const auto map = NewRecord<PixMap>();
    if (map != nullptr)
        DescribePixels(**map, {}, kDirectDepth, 0);
    return map;
}
PX_CATCH(nullptr)

void DisposePixMap(PixMapHandle inPixMap)
try {
    if (!IsHandleValid(reinterpret_cast<Handle>(inPixMap)))
        return;
    // The table has to go first, since it is reached through the map. The pixels at baseAddr are
    // left alone.
    DisposeCTable((**inPixMap).pmTable);
    DisposeHandle(reinterpret_cast<Handle>(inPixMap));
}
PX_CATCH()

Ptr GetPixBaseAddr(PixMapHandle inPixMap)
try {
    return reinterpret_cast<Ptr>(Raster::Of(AsBitMap(inPixMap)).base);
}
PX_CATCH(nullptr)

SInt32 GetPixRowBytes(PixMapHandle inPixMap)
try {
    return static_cast<SInt32>(Raster::Of(AsBitMap(inPixMap)).rowBytes);
}
PX_CATCH(SInt32 {})

Rect* GetPixBounds(PixMapHandle inPixMap, Rect* outBounds)
try {
    StoreIfWanted(outBounds, inPixMap != nullptr ? (**inPixMap).bounds : Rect {});
    return outBounds;
}
PX_CATCH(nullptr)

SInt16 GetPixDepth(PixMapHandle inPixMap)
try {
    return inPixMap != nullptr ? (**inPixMap).pixelSize : 0;
}
PX_CATCH(SInt16 {})

Boolean LockPixels(PixMapHandle inPixMap)
try {
    // Nothing is locked here: the answer is only whether the map has an address for its pixels,
    // and UnlockPixels has nothing to undo.
    return inPixMap != nullptr && (**inPixMap).baseAddr != nullptr;
}
PX_CATCH(false)

void UnlockPixels(PixMapHandle) { }

void AllowPurgePixels(PixMapHandle inPixMap)
try {
    // Only sets the flag that GetPixelsState reports; the pixels stay where they are.
    if (Port* const world = WorldOwning(inPixMap))
        world->pixelsPurgeable = true;
}
PX_CATCH()

void NoPurgePixels(PixMapHandle inPixMap)
try {
    if (Port* const world = WorldOwning(inPixMap))
        world->pixelsPurgeable = false;
}
PX_CATCH()

GWorldFlags GetPixelsState(PixMapHandle inPixMap)
try {
    if (!LockPixels(inPixMap))
        return 0;
    const Port* const world = WorldOwning(inPixMap);
    return world != nullptr && world->pixelsPurgeable ? GWorldFlags { pixelsLocked | pixelsPurgeable }
                                                      : GWorldFlags { pixelsLocked };
}
PX_CATCH(GWorldFlags {})

SkErr NewGWorld(GWorldPtr* outWorld, SInt16 inDepth, const Rect* inBounds, CTabHandle inTable, GDHandle inDevice,
    GWorldFlags inFlags)
try {
    return CreateWorld(outWorld, MakeRequest(inDepth, inBounds, inTable), inDevice, inFlags);
}
PX_CATCH(memFullErr)

SkErr NewGWorldFromPtr(GWorldPtr* outWorld, UInt32 inDepth, const Rect* inBounds, CTabHandle inTable, GDHandle inDevice,
    GWorldFlags inFlags, Ptr inPixels, SInt32 inRowBytes)
try {
    if (inPixels == nullptr)
        return NoteStatus(paramErr);
    // Doesn't go through MakeRequest, so a depth of 0 has no special meaning here and the bounds
    // keep their origin.
    const WorldRequest request { static_cast<int>(inDepth), ToBox(inBounds), inTable, inPixels,
        static_cast<size_t>(inRowBytes) };
    return CreateWorld(outWorld, request, inDevice, inFlags);
}
PX_CATCH(memFullErr)

GWorldFlags UpdateGWorld(
    GWorldPtr* ioWorld, SInt16 inDepth, const Rect* inBounds, CTabHandle inTable, GDHandle, GWorldFlags)
try {
    if (ioWorld == nullptr || !IsPortOffscreen(*ioWorld) || &Port::Of(*ioWorld) == &Port::Nowhere()) {
        NoteStatus(kSkInvalidPortErr);
        return gwFlagErr;
    }
    Port& world = **ioWorld;
    const Raster old = world.Pixels();
    // A copy, because GivePixels is about to let go of the storage that the old raster refers to.
    Ink kept { .image = old.Copy(old.bounds) };
    if (NoteStatus(GivePixels(world, MakeRequest(inDepth, inBounds, inTable))) != noErr)
        return gwFlagErr;
    // Places the old picture at its own size in the new top left corner, so it is cropped and not
    // scaled. Going from 100 by 50 to 60 by 80 keeps a part of 60 by 50.
    kept.place = kept.image.Bounds().Offset(world.bounds.left, world.bounds.top);
    kept.Paint(world.Pixels(), kept.place);
    return reallocPix;
}
PX_CATCH(GWorldFlags {})

void DisposeGWorld(GWorldPtr inWorld)
try {
    DisposePort(inWorld);
}
PX_CATCH()

void GetGWorld(CGrafPtr* outPort, GDHandle* outDevice)
try {
    GetPort(outPort);
    StoreIfWanted(outDevice, GetGDevice());
}
PX_CATCH()

void SetGWorld(CGrafPtr inPort, GDHandle inDevice)
try {
    SetPort(inPort);
    // The port must be set first, since Port::Current() is asked for the device. For an offscreen
    // port its own device wins over the one passed in.
    SetGDevice(IsPortOffscreen(inPort) ? Port::Current().device : inDevice);
}
PX_CATCH()

PixMapHandle GetGWorldPixMap(GWorldPtr inWorld)
try {
    return Port::Exists(inWorld) ? GetPortPixMap(inWorld) : nullptr;
}
PX_CATCH(nullptr)

GDHandle GetGWorldDevice(GWorldPtr inWorld)
try {
    const GDHandle device = Port::Of(inWorld).device;
    return device != nullptr ? device : GetMainDevice();
}
PX_CATCH(nullptr)
