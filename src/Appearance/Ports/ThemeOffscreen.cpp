// Making and filling the worlds of a theme offscreen.

#include "Appearance/Ports/ThemeOffscreen.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/OffscreenDrawing.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <algorithm>
#include <memory>
#include <utility>

// Keeps one offscreen world for each device pass over a rectangle of a port and fills those worlds
// from the port. SetThemeOffscreenBounds drops the old sections and has AddSection build new ones;
// ThemeOffscreenFromPort walks the devices again, and CopyFromPort finds the world for each pass
// through FindOffscreenWorld. The bounds must therefore be set before pixels are copied, and
// setting them again discards what was copied. Each world takes fBounds as its own bounds, so one
// rectangle serves as both source and destination.
OSStatus ThemeOffscreen::SetThemeOffscreenBounds(GrafPtr inPort, const Rect* inBounds)
{
    if (!PX_CHECK(inPort != NULL || fPort != NULL))
        return paramErr;
    fPort = inPort != nullptr ? inPort : fPort;
    fBounds = inBounds != nullptr ? *inBounds : fBounds;
    fSections.clear();

    const SavedPort saved(fPort);
    const OwnedRegion area(fBounds);
    if (area == nullptr)
        return memFullErr;
    OSStatus status = noErr;
    ForEachDevice(area, fAllDepths ? DeviceLoopFlags(allDevices) : 0, [&](const DeviceLooper::Pass& inPass) {
        // After a failure the later passes do nothing, so the first error is the one returned.
        if (status == noErr)
            status = CallGuarded(
                __func__, [&] { return AddSection(inPass); }, memFullErr);
    });
    // A partial set is dropped whole; otherwise FindOffscreenWorld could answer another device's
    // world for the one that failed.
    if (status != noErr)
        fSections.clear();
    return status;
}

OSStatus ThemeOffscreen::AddSection(const DeviceLooper::Pass& inPass)
{
    Section section { inPass.device, {}, inPass.depth, TestDeviceAttribute(inPass.device, gdDevType) != 0 };
    PX_TRY(
        NewGWorld(section.world.Out(), inPass.depth, &fBounds, nullptr, inPass.device, noNewDevice), "CantCreateWorld");

    // Read before SavedPort switches to the new world, so this is the state of the port that was
    // current until then.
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
    // Without a world of its own, a device gets the first one of equal depth and colour kind: a
    // grey device at depth 8 does not match a colour section at depth 8.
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
    // The region of the whole bounds is needed only without a mask, so its failure does not matter
    // when there is one.
    if (inMask == nullptr && whole == nullptr)
        return memFullErr;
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
    const PixMapHandle pixels = GetGWorldPixMap(world);
    PX_REQUIRE(pixels != NULL && LockPixels(pixels), "CantLockPixels", OSStatus { SkError() });
    const ScopeExit unlock([pixels] { UnlockPixels(pixels); });
    {
        const SavedPort saved(world);
        // Erases all the bounds, not just the mask, so nothing from an earlier copy stays outside
        // the mask.
        EraseRect(&fBounds);
    }
    // CopyBits tints its result with the current colours unless they are black on white.
    RGBForeColor(&kBlackRGB);
    RGBBackColor(&kWhiteRGB);
    CopyBits(GetPortBitMap(fPort), GetPortBitMap(world), &fBounds, &fBounds, srcCopy, inMask);
    return noErr;
}

OSStatus NewThemeOffscreen(ThemeOffscreenRef* outOffscreen, GrafPtr inPort, const Rect& inBounds, bool inAllDepths)
{
    PX_REQUIRE(outOffscreen != NULL, "outOffscreen != NULL", paramErr);
    *outOffscreen = nullptr;
    auto offscreen = MakeUniqueOrNull<ThemeOffscreen>(inAllDepths);
    if (offscreen == nullptr)
        return memFullErr;
    // On failure the unique pointer frees the offscreen.
    PX_TRY(offscreen->SetThemeOffscreenBounds(inPort, &inBounds), "CantSetBounds");
    *outOffscreen = offscreen.release();
    return noErr;
}

OSStatus DisposeThemeOffscreen(ThemeOffscreenRef* ioOffscreen)
{
    if (!PX_CHECK(ioOffscreen != NULL && *ioOffscreen != NULL, "*offscreen != NULL"))
        return noErr;
    const std::unique_ptr<ThemeOffscreen> offscreen(std::exchange(*ioOffscreen, nullptr));
    return noErr;
}
