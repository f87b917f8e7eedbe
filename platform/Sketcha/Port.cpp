// The life of ports, the current port, and the one path by which a port draws.
#include "Sketcha/Port.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "WindowServer/WindowSurface.h"

#include <Platform/SketchaDevices.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaPixels.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

using namespace Sketcha;

namespace {

// Keeps a locked set of the live ports and, for each thread, a pointer to its current port.
// Constructor and destructor enter and remove a port, so Exists can judge a caller's pointer
// without following it, and Of and Current fall back to Nowhere, a port without pixels, instead of
// null. PlacePixels keeps a port's pixel map in step with its surface, its lock count and its
// local coordinates, and so must run after kind and surface are set. To draw, InkFor turns the
// port's state into an ink, and Draw records it, paints it, or both.
struct Registry {
    std::mutex lock;
    std::unordered_set<Port*> ports;
};

Registry& TheRegistry()
{
    static Immortal<Registry> sRegistry;
    return *sRegistry;
}

// Each thread has its own current port, so SetPort on one does not change where another draws.
thread_local Port* sCurrentPort = nullptr;

bool operator==(const Pattern& inFirst, const Pattern& inSecond)
{
    return std::memcmp(&inFirst, &inSecond, sizeof(Pattern)) == 0;
}

Image ColorsOf(PixPatHandle inPattern)
{
    // An empty image tells InkFor that there are no colours to use and that the plain pattern
    // counts.
    if (inPattern == nullptr || (**inPattern).patMap == nullptr)
        return {};
    const Raster raster = Raster::Of(**(**inPattern).patMap, (**inPattern).patData);
    Image image = raster.Copy(raster.bounds);
    for (Pixel& pixel : image.pixels)
        pixel |= kAlphaBits;
    return image;
}

}

OpaqueGrafPtr::OpaqueGrafPtr(Kind inKind)
    : kind(inKind)
{
    // The map carries a pointer to its port, and copies of the map carry it too; Owning finds the
    // port by it.
    Map().pmExt = this;
    LMGetHiliteRGB(&state.hiliteColor);
    const std::lock_guard guard(TheRegistry().lock);
    TheRegistry().ports.insert(this);
}

OpaqueGrafPtr::~OpaqueGrafPtr()
{
    // Only an offscreen port disposes of its colour table. The others borrow the main device's in
    // PlacePixels.
    if (kind == Kind::Offscreen)
        DisposeCTable(Map().pmTable);
    // The device record lies inside this port, so it must stop being the current device before the
    // port's memory goes.
    if (GetGDevice() == ownDevice.Handle())
        SetGDevice(nullptr);
    if (sCurrentPort == this)
        sCurrentPort = nullptr;
    const std::lock_guard guard(TheRegistry().lock);
    TheRegistry().ports.erase(this);
}

Port& Port::Current()
{
    return sCurrentPort != nullptr ? *sCurrentPort : Nowhere();
}

bool Port::Exists(const void* inPort)
{
    // The thread's own current port is answered without taking the lock. Two nulls compare equal
    // here, hence the second test: null never exists.
    if (inPort == nullptr || inPort == sCurrentPort)
        return inPort != nullptr;
    const std::lock_guard guard(TheRegistry().lock);
    return TheRegistry().ports.contains(static_cast<Port*>(const_cast<void*>(inPort)));
}

Port& Port::Of(CGrafPtr inPort)
{
    return Exists(inPort) ? *inPort : Nowhere();
}

Port& Port::Nowhere()
{
    static Port* const sPort = [] {
        // Made once, on first use, and kept for good. It enters the registry like other ports, so
        // Exists accepts it and a caller may pass it back to SetPort.
        auto* port = new Port(Kind::Offscreen);
        port->surface = Dwend::Surface::Create(0, 0);
        port->SyncPixelMap();
        return port;
    }();
    return *sPort;
}

Port* Port::Owning(const BitMap* inBits)
{
    const PixMap* map = AsPixMap(inBits);
    if (map == nullptr || !Exists(map->pmExt))
        return nullptr;
    auto* port = static_cast<Port*>(map->pmExt);
    // The pointer in a copied map survives a change of its base address. A copy that has been
    // pointed at other pixels no longer belongs to the port.
    return port->Map().baseAddr == map->baseAddr ? port : nullptr;
}

std::vector<Port*> Port::All()
{
    // The result is a snapshot: once the lock is released, another thread may add or dispose of
    // ports.
    const std::lock_guard guard(TheRegistry().lock);
    return { TheRegistry().ports.begin(), TheRegistry().ports.end() };
}

Port* Port::Find(FunctionRef<bool(const Port&)> inTest)
{
    const std::lock_guard guard(TheRegistry().lock);
    const auto& ports = TheRegistry().ports;
    const auto found = std::ranges::find_if(ports, [&](const Port* inPort) { return inTest(*inPort); });
    return found != ports.end() ? *found : nullptr;
}

std::shared_ptr<Dwend::Surface> Port::Surface() const
{
    return kind == Kind::Screen ? WindowServer::ScreenSurface() : surface;
}

Raster Port::Pixels(int inLeft, int inTop) const
{
    if (const auto pixels = Surface())
        return Raster::Of(*pixels, inLeft, inTop);
    // Without a surface, the port's own map says where the pixels are. Its bounds are shifted so
    // that the top left becomes the requested point, and the mask strips the flag bits that share
    // rowBytes with the row length.
    const PixMap& own = Map();
    return { reinterpret_cast<UInt8*>(own.baseAddr), static_cast<size_t>(own.rowBytes & kSkRowBytesMask), own.pixelSize,
        ToBox(own.bounds).Offset(inLeft - own.bounds.left, inTop - own.bounds.top), own.pmTable };
}

void Port::PlacePixels(int inLeft, int inTop)
{
    if (kind != Kind::Offscreen) {
        Map().pmTable = (**(**GetMainDevice()).gdPMap).pmTable;
        Map().baseAddr = ScreenBaseAddress();
    }
    if (kind == Kind::Screen && lockCount == 0) {
        const PixelBox screen = ScreenBounds();
        DescribePixels(Map(), screen.Offset(inLeft, inTop), kDirectDepth, screen.Width() * sizeof(Pixel));
        return;
    }
    // An offscreen port shows its real address at all times, a window or screen port only while it
    // is locked.
    const bool handsOutPixels = kind == Kind::Offscreen || lockCount > 0;
    if (const auto pixels = Surface(); pixels && !handsOutPixels) {
        // The map only describes the pixels, which drawing reaches through the port: they are not handed out.
        DescribePixels(Map(), pixels->Bounds().Offset(inLeft, inTop), kDirectDepth, pixels->RowBytes());
        return;
    }
    const Raster raster = Pixels(inLeft, inTop);
    DescribePixels(Map(), raster.bounds, raster.depth, raster.rowBytes);
    if (handsOutPixels)
        Map().baseAddr = reinterpret_cast<Ptr>(raster.base);
}

Transfer Port::TransferFor(SInt16 inMode) const
{
    // Dithering is dropped from the mode: srcCopy with ditherCopy becomes plain srcCopy.
    Transfer transfer { static_cast<SInt16>(inMode & ~ditherCopy), ToPixel(state.foreColor), ToPixel(state.backColor),
        ToPixel(state.opColor), ToPixel(state.hiliteColor) };
    if (transfer.mode == grayishTextOr) {
        // Greyed text becomes ordinary text in an even mix of the two colours, so black on white
        // comes out mid-grey.
        transfer.mode = srcOr;
        transfer.fore = Mix(transfer.fore, transfer.back, UniformWeight(kFull / 2));
    }
    // A clear bit means that a highlight is pending, and it serves one exclusive-or drawing:
    // setting the bit uses it up. Although the method is const, each call can change this global,
    // so call it once for each drawing.
    if ((transfer.mode == srcXor || transfer.mode == patXor) && (LMGetHiliteMode() & kSkHiliteModeOffMask) == 0) {
        transfer.mode = kSkModeHilite;
        LMSetHiliteMode(LMGetHiliteMode() | kSkHiliteModeOffMask);
    }
    return transfer;
}

Ink Port::InkFor(const Brush& inBrush, SInt16 inMode) const
{
    // Tiles are anchored to the port's bounds, moved by the pattern origin, and not to the shape
    // being drawn, so neighbouring shapes share one unbroken pattern.
    const PixelBox start = ToBox(bounds).Offset(state.patternOrigin.h, state.patternOrigin.v);
    Ink ink { TransferFor(inMode), kBlack, ColorsOf(inBrush.pixels), start, true };
    if (!ink.image.IsEmpty()) {
        // A pixel pattern brings its own colours, so black and white replace the port's.
        ink.transfer.fore = kBlack;
        ink.transfer.back = kWhite;
    } else if (inBrush.plain == Pattern {}) {
        ink.solid = kWhite;
    } else if (inBrush.plain != kAllSet) {
        // A mixed pattern becomes an image of 8 by 8 bits, one byte to a row. An all-clear or
        // all-set pattern needs none and stays a solid white or black.
        const Raster bits = Raster::Of(inBrush.plain.pat, sizeof(Pattern), sizeof(Pattern), 1);
        ink.image = bits.Copy(bits.bounds);
    }
    return ink;
}

void Port::Draw(const Area& inArea, const Ink& inInk)
{
    // Opening a picture hides the pen once; only further hiding stops the recording.
    if (openPicture && penVisibility >= -1)
        Record(*openPicture, inArea & clip, inInk);
    // With a picture open, a visibility of 0 records and paints, -1 only records, and -2 does
    // neither. The recorded area is cut by the clip but not by the visible region, so it does not
    // depend on what is showing.
    if (IsPenHidden())
        return;
    if (const Area area = inArea & clip & visible; !area.IsEmpty())
        inInk.Paint(Pixels(), area);
}

void SetPort(GrafPtr inPort)
try {
    // An unknown port is not an error: the thread is left without a port, and Current then answers
    // with Nowhere.
    sCurrentPort = Port::Exists(inPort) ? inPort : nullptr;
}
PX_CATCH()

void GetPort(GrafPtr* outPort)
try {
    StoreIfWanted(outPort, &Port::Current());
}
PX_CATCH()

GrafPtr GetSkGlobalsThePort()
try {
    return &Port::Current();
}
PX_CATCH(nullptr)

Boolean SkSwapPort(CGrafPtr inPort, CGrafPtr* outOldPort)
try {
    Port* previous = &Port::Current();
    StoreIfWanted(outOldPort, previous);
    SetPort(inPort);
    // False when the port was current already, or when there was none before and the new one does
    // not exist.
    return previous != &Port::Current();
}
PX_CATCH(false)

CGrafPtr CreateNewPort()
try {
    auto* port = new Port(Port::Kind::Screen);
    port->bounds = ToRect(ScreenBounds());
    port->visible = ScreenBounds();
    port->SyncPixelMap();
    NoteStatus(noErr);
    return sCurrentPort = port;
}
PX_CATCH(nullptr)

CGrafPtr CreateSubPort(CGrafPtr inParent)
try {
    // An offscreen world's pixels can be shared only when a surface keeps them.
    if (NoteStatus(Port::Exists(inParent) && inParent->Surface() ? noErr : OSStatus { kSkInvalidPortErr }) != noErr)
        return nullptr;
    auto* port = new Port(inParent->kind);
    port->bounds = inParent->bounds;
    // Both ports hold the same surface, so drawing in one shows in the other. Clip, visible region
    // and state are copies that change separately from here on.
    port->surface = inParent->surface;
    port->window = inParent->window;
    port->clip = inParent->clip;
    port->visible = inParent->visible;
    port->shape = inParent->shape;
    port->state = inParent->state;
    port->PlacePixels(inParent->Map().bounds.left, inParent->Map().bounds.top);
    return port;
}
PX_CATCH(nullptr)

void DisposePort(CGrafPtr inPort)
try {
    // Nowhere must outlive every caller, since Current and Of hand it out in place of missing
    // ports.
    if (Port::Exists(inPort) && inPort != &Port::Nowhere())
        delete inPort;
}
PX_CATCH()

Boolean IsValidPort(CGrafPtr inPort)
try {
    return Port::Exists(inPort);
}
PX_CATCH(false)

SkPortList** LMGetPortList()
try {
    static SkPortList** sList = nullptr;
    std::vector<Port*> ports = Port::All();
    // The count is a signed 16-bit field, so at most 32767 ports are listed.
    ports.resize(std::min<size_t>(ports.size(), INT16_MAX));
    // One list serves all calls: asking again disposes of the list returned before, so callers
    // must not keep or dispose of it.
    DisposeHandle(reinterpret_cast<Handle>(sList));
    sList = NewRecord<SkPortList>(ports.size() * sizeof(CGrafPtr));
    if (sList != nullptr) {
        (**sList).count = static_cast<SInt16>(ports.size());
        std::ranges::copy(ports, &(**sList).ports[0]);
    }
    return sList;
}
PX_CATCH(nullptr)
