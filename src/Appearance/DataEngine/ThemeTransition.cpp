// Stepping a transition's frames against the clock.

#include "Appearance/DataEngine/ThemeTransition.h"

#include "Appearance/AppearanceCore/PixMapDrawing.h"
#include "Appearance/AppearanceCore/ThemeAnimationTimeout.h"
#include "Appearance/Layouts/ThemeLayout.h"
#include "Appearance/Ports/DeviceLooper.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Clock.h>
#include <Plexa/Events.h>

namespace {

// Plays a transition as a blocking loop: the entry for the two states is looked up, its pixel-map
// lists are loaded, and frames are drawn at times counted from a single start time. PreAnimate has
// to succeed before DrawFrame is called, because it supplies the images and the rectangle that is
// erased and drawn.
constexpr double kMillisecondsPerSecond = 1000;

class PixListTransition {
public:
    explicit PixListTransition(const sThemeTransitionData& inData)
        : fData(inData)
    {
    }

    OSStatus PreAnimate(SInt16 inListID)
    {
        PX_TRY(fIndicator.Load(inListID, fData.rIndicator), "LoadPixmapListFailed");
        fBoundsRect = fIndicator.rect;
        if (fData.focusID != 0) {
            PX_TRY(fFocus.Load(fData.focusID, fData.rFocus), "LoadFocusPixFailed");
            UnionRect(&fBoundsRect, &fFocus.rect, &fBoundsRect);
        }
        return noErr;
    }

    void DrawFrame(SInt32 inFrame)
    {
        fIndicator.image.index = inFrame;
        const SavedPort saved(fData.port);
        DeviceLooper::Draw(fBoundsRect, [&](const DeviceLooper::Pass& inPass) {
            // The order matters: the erase clears the last frame, and the focus image goes on top
            // of the indicator. Only the indicator's index changes from frame to frame.
            fData.erase(ToPxRect(fBoundsRect), inPass.depth, inPass.IsColor());
            PlotPixMapList(fIndicator.rect, fIndicator.image, fIndicator.table, fData.context);
            if (fFocus.image.list)
                PlotPixMapList(fFocus.rect, fFocus.image, fFocus.table, fData.context);
            DwContextFlush(fData.context);
        });
    }

private:
    struct PlacedList {
        OSStatus Load(SInt16 inListID, const DwRect& inPlace)
        {
            image.listID = inListID;
            if (GetPixMapList(inListID, &image.list, &table) != noErr || !image.list)
                return paramErr;
            // Only the origin of the given place is used; the size comes from the images.
            rect = DwRectToRect({ inPlace.origin, ToPxRect(image.list.Bounds()).size });
            return noErr;
        }

        ListImage image;
        CTabHandle table = nullptr;
        Rect rect {};
    };

    const sThemeTransitionData& fData;
    PlacedList fIndicator;
    PlacedList fFocus;
    Rect fBoundsRect {};
};

void DelayUntil(EventTime inTime)
{
    constexpr double kTicksPerSecond = 60;
    // Rounds to the nearest tick: 25 ms is 1.5 ticks and waits 2, while 5 ms is 0.3 and waits
    // none.
    if (const EventTime left = inTime - GetCurrentEventTime(); left > 0)
        Delay(static_cast<UInt32>(left * kTicksPerSecond + 0.5), nullptr);
}

// These kinds end the call quietly, ahead of the check that reports a kind other than a pixel-map
// list.
bool NamesNoAnimation(OSType inKind)
{
    constexpr OSType kUnknownKind = 0x3F3F3F3F;
    constexpr OSType kBlankKind = '    ';
    return inKind == 0 || inKind == kUnknownKind || inKind == kBlankKind;
}

}

OSStatus DoThemeTransition(
    sTransitionList inList, UInt16 inStartState, UInt16 inEndState, const sThemeTransitionData& inData)
{
    const auto spec = std::ranges::find_if(inList, [&](const sTransitionSpec& inSpec) {
        return inSpec.startState == inStartState && inSpec.endState == inEndState;
    });
    if (HasAnimationTimedOut() || spec == inList.end() || NamesNoAnimation(spec->transKind))
        return noErr;
    PX_REQUIRE(spec->transKind == kTypePixMapList, "NoTransObjectErr", noErr);
    PixListTransition transition(inData);
    PX_TRY(transition.PreAnimate(spec->animID), "SkipAnimation");

    const SInt32 lastStep = std::abs(spec->endFrame - spec->startFrame);
    const SInt32 direction = spec->endFrame >= spec->startFrame ? 1 : -1;
    // Five frames have four gaps, so 100 ms gives 25 ms a frame. The lower limit of 1 keeps a
    // single-frame transition from dividing by zero.
    const EventTime frameTime = spec->duration / kMillisecondsPerSecond / std::max(lastStep, 1);
    const EventTime start = GetCurrentEventTime();
    for (SInt32 step = 0; step <= lastStep;) {
        transition.DrawFrame(spec->startFrame + direction * step++);
        const EventTime now = GetCurrentEventTime();
        if (step <= lastStep)
            DelayUntil(start + step * frameTime);
        // With 25 ms a frame, a first frame that takes 60 ms leaves steps 1 and 2 overdue, so step
        // 3 is drawn next. The last step can be dropped too.
        while (step <= lastStep && start + step * frameTime < now)
            ++step;
    }
    return noErr;
}
