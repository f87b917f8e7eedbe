// The built-in timings of showing a menu and of scanning the bar.
#include "Menus/Source/Tracking/TrackingInternal.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"
#include "ToolboxUtils/Process/ToolboxPerformance.h"

#include <Platform/DwSConnection.h>
#include <Platform/SketchaDevices.h>

#include <cstdio>

namespace {

constexpr SInt32 kDefaultShowCount = 100;
constexpr SInt32 kDefaultScanCount = 25;

SInt32 ReadCount(KyStringRef inKey, SInt32 inDefault)
{
    const SInt32 count = TBGetNumberPref(inKey, inDefault);
    return count != 0 ? count : inDefault;
}

const char* DescribeCaching(bool inWithoutCache)
{
    return inWithoutCache ? "without using menu image cache" : "using menu image cache";
}

/// Keeps menus from using their saved images for a scope.
class UncachedMenus {
public:
    ~UncachedMenus()
    {
        for (MenuData* menu : fMenus)
            ChangeMenuSystemAttributes(menu, 0, kMenuAttrDoNotCacheImage);
    }

    void Add(MenuData* inMenu)
    {
        if (TestMenuSystemAttributes(inMenu, kMenuAttrDoNotCacheImage))
            return;
        ChangeMenuSystemAttributes(inMenu, kMenuAttrDoNotCacheImage, 0);
        fMenus.push_back(Retained(inMenu));
    }

private:
    std::vector<Ref<MenuData>> fMenus;
};

/// Does what the loop does when the mouse comes to a title or, for null, to an empty part of the bar.
void GoToMenu(MenuSelectData& ioData, MenuData* inMenu)
{
    if (ioData.canceled)
        return;
    ioData.currInBar = true;
    ioData.SetCurrentMenu(inMenu);
    ioData.menuResult.SetMenu(inMenu);
    ioData.trueResult.SetMenu(inMenu);
    MenuChanged(ioData);
}

void ScanBar(MenuSelectData& ioData, UncachedMenus* ioUncached = nullptr)
{
    for (MenuWalk walk(ioData.rootData, kMenuIterRetain | kMenuIterVisibleOnly); MenuData* menu = walk.Next();) {
        if (ioUncached != nullptr)
            ioUncached->Add(menu);
        GoToMenu(ioData, menu);
    }
}

/// Reading them starts a new period.
struct ServerRates {
    ServerRates() { DwSGetPerformanceData(GetDwSConnectionID(), &updates, &pixels, &contextSwitches, &calls); }

    float updates = 0;
    float pixels = 0;
    float contextSwitches = 0;
    float calls = 0;
};

void DumpMenuPrologue(SInt32 inCount, const char* inDescription)
{
    std::fprintf(stderr, "\nShowing menu %d times %s\n", inCount, inDescription);
    const ServerRates before;
}

void DumpMenuEpilogue(EventTime inElapsed)
{
    const ServerRates rates;
    std::fprintf(stderr,
        "total time %f\n\tscreen updates/sec: %.1f\n\tpixels-drawn/sec: %.1f\n\tcontext-switches/sec: %.1f\n"
        "\trpcs/sec: %.1f\n",
        inElapsed, rates.updates, rates.pixels, rates.contextSwitches, rates.calls);
}

class PxPerfMenuIterator : public PxPerfIterator {
public:
    explicit PxPerfMenuIterator(MenuSelectData& ioData)
        : fData(ioData)
    {
    }

    void Step() override { ScanBar(fData); }

private:
    MenuSelectData& fData;
};

}

void MenuPerfShowMenu(MenuSelectData& ioData, bool inWithoutCache)
{
    // Only a menu of the bar can be closed and opened again by itself.
    MenuData* menu = ioData.currMenu != nullptr ? ioData.firstMenu : nullptr;
    if (menu == nullptr)
        return;
    static const SInt32 sCount = ReadCount(KYSTR("PxMenuShowCount"), kDefaultShowCount);
    UncachedMenus uncached;
    if (inWithoutCache)
        uncached.Add(menu);
    DumpMenuPrologue(sCount, DescribeCaching(inWithoutCache));
    const EventTime start = GetCurrentEventTime();
    for (SInt32 i = 0; i < sCount; ++i) {
        GoToMenu(ioData, nullptr);
        GoToMenu(ioData, menu);
    }
    DumpMenuEpilogue(GetCurrentEventTime() - start);
}

void MenuPerfScanBar(MenuSelectData& ioData, bool inWithoutCache)
{
    // A pop-up session owns no bar whose titles it could open.
    if (ioData.popUpMenuSelect)
        return;
    static const SInt32 sCount = ReadCount(KYSTR("PxMenuScanBarCount"), kDefaultScanCount);
    std::fprintf(stderr, "\nScanning menubar %d times %s\n", sCount, DescribeCaching(inWithoutCache));
    GoToMenu(ioData, nullptr);

    // The first scan warms up, and is not timed.
    UncachedMenus uncached;
    ScanBar(ioData, inWithoutCache ? &uncached : nullptr);
    const EventTime start = GetCurrentEventTime();
    for (SInt32 i = 0; i < sCount; ++i)
        ScanBar(ioData);
    std::fprintf(stderr, "total time %f\n", GetCurrentEventTime() - start);
}

OSStatus PxPerfTestMenuBarScan(const PxPerfInfo* inPerfInfo, PxPerfResults* outResults)
try {
    PX_REQUIRE_AS(inPerfInfo != nullptr, "inPerfInfo != NULL", "PerfMenuBarScan_ParamErr", paramErr);
    PX_REQUIRE_AS(outResults != nullptr, "outResults != NULL", "PerfMenuBarScan_ParamErr", paramErr);
    const auto root = Retained(InternalGetRootMenu());
    MenuSelectData data;
    if (!SetupMenuTracking(data, { .startTime = GetCurrentEventTime(), .root = root, .device = GetMainDevice() }))
        return userCanceledErr;
    PxPerfMenuIterator iterator(data);
    const OSStatus status = PxPerfMedianIterationCalculator(&iterator, inPerfInfo->tolerance)
                                .TestAndCollectData(inPerfInfo->iterationCount, outResults);
    _CancelMenuTracking(true);
    return status;
}
PX_CATCH(memFullErr)
