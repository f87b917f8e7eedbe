// Making and filling the worlds of a theme offscreen.

#include "Appearance/Ports/ThemeOffscreen.h"

#include "Support/Report.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <algorithm>

OSStatus ThemeOffscreen::SetThemeOffscreenBounds(GrafPtr inPort, const Rect* inBounds)
{
    fPort = inPort != nullptr ? inPort : fPort;
    fBounds = inBounds != nullptr ? *inBounds : fBounds;
    fSections.clear();
    if (!PX_CHECK(fPort != NULL))
        return paramErr;

    const SavedPort saved(fPort);
    OSStatus status = noErr;
    ForEachDevice(
        OwnedRegion(fBounds), fAllDepths ? DeviceLoopFlags(allDevices) : 0, [&](const DeviceLooper::Pass& inPass) {
            if (status == noErr)
                status = AddSection(inPass);
        });
    if (status != noErr)
        fSections.clear();
    return status;
}

OSStatus ThemeOffscreen::AddSection(const DeviceLooper::Pass& inPass)
{
    Section section { inPass.device, {}, inPass.depth, TestDeviceAttribute(inPass.device, gdDevType) != 0 };
    PX_TRY(
        NewGWorld(section.world.Out(), inPass.depth, &fBounds, nullptr, inPass.device, noNewDevice), "CantCreateWorld");

    ColorPenState colors {};
    FontState font {};
    GetColorAndPenState(&colors);
    SaveFontState(&font);
    const SavedPort saved(section.world);
    ClipRect(&fBounds);
    SetColorAndPenState(&colors);
    RestoreFontState(&font);
    EraseRect(&fBounds);
    fSections.push_back(std::move(section));
    return noErr;
}

GWorldPtr ThemeOffscreen::FindOffscreenWorld(GDHandle inDevice, SInt16 inDepth) const
{
    auto found = std::ranges::find(fSections, inDevice, &Section::device);
    if (found == fSections.end()) {
        const bool isColor = TestDeviceAttribute(inDevice, gdDevType);
        found = std::ranges::find_if(fSections,
            [=](const Section& inSection) { return inSection.depth == inDepth && inSection.isColor == isColor; });
    }
    return found != fSections.end() ? found->world.Get() : nullptr;
}

OSStatus ThemeOffscreen::ThemeOffscreenFromPort(RgnHandle inMask)
{
    const SavedPort saved(fPort);
    const OwnedRegion whole(fBounds);
    OSStatus status = noErr;
    ForEachDevice(inMask != nullptr ? inMask : whole.Get(), 0, [&](const DeviceLooper::Pass& inPass) {
        if (status == noErr)
            status = CopyFromPort(inPass, inMask);
    });
    return status;
}

OSStatus ThemeOffscreen::CopyFromPort(const DeviceLooper::Pass& inPass, RgnHandle inMask) const
{
    const GWorldPtr world = FindOffscreenWorld(inPass.device, inPass.depth);
    if (world == nullptr)
        return paramErr;
    {
        const SavedPort saved(world);
        EraseRect(&fBounds);
    }
    RGBForeColor(&kBlackRGB);
    RGBBackColor(&kWhiteRGB);
    CopyBits(GetPortBitMap(fPort), GetPortBitMap(world), &fBounds, &fBounds, srcCopy, inMask);
    return noErr;
}
