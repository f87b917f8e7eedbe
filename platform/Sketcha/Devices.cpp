// The screen's device, the device loop, and telling the toolbox that the display changed.
#include "Sketcha/Port.h"
#include "Support/CallGuard.h"
#include "Support/DisplayScale.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"

#include <Platform/Displays.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPixels.h>

#include <atomic>
#include <utility>

using namespace Sketcha;

namespace {

constexpr SInt16 kDirectDeviceType = 2;
constexpr auto kScreenFlags =
    static_cast<SInt16>(1 << gdDevType | 1 << mainScreen | 1 << screenDevice | 1 << screenActive);
constexpr int kAttributeCount = 16;

struct Listener {
    UInt32 messages;
    SkDisplayNotifyProcPtr proc;
    void* userData;
};

class Screen {
public:
    Screen()
    {
        fTable.record.ctSeed = GetCTSeed();
        fMap.record.baseAddr = ScreenBaseAddress();
        fMap.record.pmTable = fTable.Handle();
        fDevice.record = { kDirectDeviceType, kScreenFlags, fMap.Handle(), nullptr, {} };
        Measure();
        Listen();
    }

    static Screen& Get()
    {
        static Immortal<Screen> sScreen;
        if (!sScreen->fMeasured.load(std::memory_order_acquire))
            sScreen->Measure();
        if (!sScreen->fListening.load(std::memory_order_acquire))
            sScreen->Listen();
        return *sScreen;
    }

    GDHandle Device() { return fDevice.Handle(); }
    void AddListener(const Listener& inListener) { fListeners.push_back(inListener); }

private:
    /// The screen's rectangle is in global coordinates, which count points; its pixels are the display's.
    /// An empty display is one that could not be measured, as when memory ran short while the window server started:
    /// it is measured again at the next use.
    void Measure()
    {
        const DwRect display = DwDisplayBounds(DwMainDisplayID());
        fMeasured.store(!DwRectIsEmpty(display), std::memory_order_release);
        const float factor = DisplayScaleFactor();
        const DwRect points = DwRectIntegral(DwRectMake(display.origin.x / factor, display.origin.y / factor,
            display.size.width / factor, display.size.height / factor));
        ConvertDwSRectToSkRect(&points, &fDevice.record.gdRect);
        Rect pixels {};
        const PixelBox bounds = ToBox(ConvertDwSRectToSkRect(&display, &pixels));
        DescribePixels(fMap.record, bounds, kDirectDepth, bounds.Width() * sizeof(Pixel));
    }

    /// The screen follows the display once the window server has taken its listener; one that memory kept the
    /// server from taking is handed over again at the next use.
    void Listen()
    {
        if (fListening.exchange(true, std::memory_order_acq_rel))
            return;
        const DwSError status =
            DwDisplayRegisterReconfigurationCallback([](DwDirectDisplayID, void*) { Get().DisplayChanged(); }, nullptr);
        if (status != kDwSErrorSuccess)
            fListening.store(false, std::memory_order_release);
    }

    void DisplayChanged()
    {
        const PixelBox old = ScreenBounds();
        Measure();
        for (Port* port : Port::All()) {
            if (port->kind == Port::Kind::Screen)
                FollowScreen(*port, old);
        }
        for (const Listener& listener : std::vector(fListeners)) {
            if (listener.messages & kNotifyScreenResolutionChanged)
                listener.proc(kNotifyScreenResolutionChanged, listener.userData);
        }
    }

    /// A port that covered the whole screen goes on covering it.
    static void FollowScreen(Port& ioPort, const PixelBox& inOldScreen)
    {
        if (ToBox(ioPort.bounds) == inOldScreen)
            ioPort.bounds = ToRect(ScreenBounds());
        if (ioPort.visible == inOldScreen)
            ioPort.visible = ScreenBounds();
        ioPort.SyncPixelMap();
    }

    Embedded<ColorTable> fTable;
    Embedded<PixMap> fMap;
    Embedded<GDevice> fDevice;
    std::vector<Listener> fListeners;
    std::atomic<bool> fMeasured = false;
    std::atomic<bool> fListening = false;
};

thread_local GDHandle sCurrentDevice = nullptr;

}

Ptr Sketcha::ScreenBaseAddress()
{
    static Pixel sToken;
    return reinterpret_cast<Ptr>(&sToken);
}

PixelBox Sketcha::ScreenBounds()
{
    return ToBox((**GetMainDevice()).gdRect);
}

GDHandle GetMainDevice()
try {
    return Screen::Get().Device();
}
PX_CATCH(nullptr)

GDHandle GetDeviceList()
try {
    return GetMainDevice();
}
PX_CATCH(nullptr)

GDHandle GetNextDevice(GDHandle inDevice)
try {
    return inDevice != nullptr ? (**inDevice).gdNextGD : nullptr;
}
PX_CATCH(nullptr)

GDHandle DMGetFirstScreenDevice(Boolean)
try {
    return GetDeviceList();
}
PX_CATCH(nullptr)

GDHandle DMGetNextScreenDevice(GDHandle inDevice, Boolean)
try {
    return GetNextDevice(inDevice);
}
PX_CATCH(nullptr)

GDHandle GetMaxDevice(const Rect* inGlobalRect)
try {
    if (inGlobalRect == nullptr)
        return nullptr;
    GDHandle deepest = nullptr;
    for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device)) {
        Rect common {};
        if (!SectRect(inGlobalRect, &(**device).gdRect, &common))
            continue;
        if (deepest == nullptr || (**(**device).gdPMap).pixelSize > (**(**deepest).gdPMap).pixelSize)
            deepest = device;
    }
    return deepest;
}
PX_CATCH(nullptr)

Boolean TestDeviceAttribute(GDHandle inDevice, SInt16 inAttribute)
try {
    return inDevice != nullptr && inAttribute >= 0 && inAttribute < kAttributeCount
        && ((**inDevice).gdFlags >> inAttribute & 1);
}
PX_CATCH(false)

GDHandle GetGDevice()
try {
    return sCurrentDevice != nullptr ? sCurrentDevice : GetMainDevice();
}
PX_CATCH(nullptr)

void SetGDevice(GDHandle inDevice)
{
    sCurrentDevice = inDevice;
}

UInt32 SkGetDwDirectDisplayID(GDHandle inDevice)
try {
    return inDevice == GetMainDevice() ? DwMainDisplayID() : UInt32 { kDwNullDirectDisplay };
}
PX_CATCH(UInt32 {})

OSErr DMGetGDeviceByDisplayID(UInt32 inDisplay, GDHandle* outDevice, Boolean inFailToMain)
try {
    const bool isFound = inFailToMain || inDisplay == DwMainDisplayID();
    StoreIfWanted(outDevice, isFound ? GetMainDevice() : nullptr);
    return isFound ? noErr : OSStatus { kSkNoSuchDisplayErr };
}
PX_CATCH(memFullErr)

BitMap* GetSkGlobalsScreenBits(BitMap* outBits)
try {
    const PixMap& map = **(**GetMainDevice()).gdPMap;
    StoreIfWanted(outBits, { map.baseAddr, static_cast<SInt16>(map.rowBytes & kSkRowBytesMask), map.bounds });
    return outBits;
}
PX_CATCH(nullptr)

void DeviceLoop(RgnHandle inRegion, DeviceLoopDrawingUPP inProc, PxRefCon inUserData, DeviceLoopFlags inFlags)
try {
    Port* port = &Port::Current();
    Area narrowed = inFlags & allDevices ? port->visible : port->visible & AreaOf(inRegion);
    if (inProc == nullptr || (narrowed.IsEmpty() && !(inFlags & allDevices) && !port->openPicture))
        return;

    const Rect bounds = port->bounds;
    const GDHandle device = GetGWorldDevice(port);
    const SInt16 depth = port->Map().pixelSize;
    // The port's own region waits aside while the procedure draws, and goes back without asking for memory, so that
    // nothing leaves the port narrowed.
    std::swap(port->visible, narrowed);
    const ScopeExit restore([&] {
        // The procedure may have moved the origin, or disposed of the port.
        if (!Port::Exists(port))
            return;
        narrowed.Move(port->bounds.left - bounds.left, port->bounds.top - bounds.top);
        port->visible = std::move(narrowed);
    });
    inProc(depth, (**device).gdFlags, device, inUserData);
}
PX_CATCH()

OSStatus SkRegisterPlexkitCallback(UInt32 inMessages, SkDisplayNotifyProcPtr inProc, void* inUserData)
try {
    if (inProc == nullptr)
        return paramErr;
    Screen::Get().AddListener({ inMessages, inProc, inUserData });
    return noErr;
}
PX_CATCH(memFullErr)
