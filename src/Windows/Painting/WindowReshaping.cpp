// Repainting what a change of a window's shape has touched.

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"

// Repaints what a change of shape has touched by comparing the window's regions from before and
// after it. The Begin step must run while the old regions still stand, then CalculateWindowRegions
// replaces them, and the End step works out the area and paints it. Windows that repaint
// completely or are composited skip the comparison and leave the record empty. If such a window
// reports true through the flag, screen updates have been disabled and the caller has to enable
// them again.
OSStatus BeginWindowReshape(WindowData* inWindow, ReshapeWindowInfo* outInfo, bool* outEnableUpdates)
{
    *outInfo = {};
    const bool paintsAll = inWindow->IsCompleteRepaint() || inWindow->IsComposited();
    if (outEnableUpdates != nullptr) {
        *outEnableUpdates = paintsAll;
        if (paintsAll)
            DisableScreenUpdates();
    }
    if (paintsAll)
        return noErr;

    WorkRegion paint;
    PX_REQUIRE_AS(paint != nullptr, "info->paintRgn != NULL", "CannotAllocatePaintRgn", paramErr);
    WorkRegion frame;
    PX_REQUIRE_AS(frame != nullptr, "info->oldStructureRgn != NULL", "CannotAllocateOldStructureRgn", paramErr);
    WorkRegion content(inWindow->GetContentRegion());
    PX_REQUIRE_AS(content != nullptr, "info->oldContentRgn != NULL", "CannotAllocateOldContentRgn", paramErr);

    DiffRgn(inWindow->GetStructureRegion(), content, frame);
    *outInfo = { std::move(frame), std::move(content), std::move(paint) };
    return noErr;
}

void EndWindowReshape(WindowData* inWindow, ReshapeWindowInfo* ioInfo, bool inPostUpdates)
{
    const auto [oldFrame, oldContent, paint] = std::move(*ioInfo);
    // An empty record has a null paint region, which goes on to PaintWindow as it is, just as in
    // _ReshapeWindowAndPaintAll.
    if (paint != nullptr) {
        // In one dimension, structure 0..110 with content 5..105 growing by 20 gives 105..125
        // here. The old frame adds 0..5 and 105..110, and the new structure outside the old
        // content extends the area to 130.
        XorRgn(oldContent, inWindow->GetContentRegion(), paint);
        UnionRgn(paint, oldFrame, paint);
        // The old frame is already merged into the paint region, so its handle can take the next
        // result.
        const RgnHandle outsideOldContent = oldFrame;
        DiffRgn(inWindow->GetStructureRegion(), oldContent, outsideOldContent);
        UnionRgn(paint, outsideOldContent, paint);
    }
    PaintWindow(inWindow, paint, kPaintReasonReshape, inPostUpdates);
}

OSStatus ReshapeCustomWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(windowObject, inWindow, "exception_ReshapeCustomWindow_InvalidWindowPtr", errInvalidWindowRef);
    const SavedPort savedPort(windowObject->GetStructurePort());
    if (!windowObject->IsVisible()) {
        CalculateWindowRegions(windowObject, false);
        return noErr;
    }

    const UpdateHold hold(UpdateHold::kNow);
    ReshapeWindowInfo info;
    // The hold above already covers the whole reshape, so no flag is passed and updates are not
    // disabled a second time.
    BeginWindowReshape(windowObject, &info, nullptr);
    CalculateWindowRegions(windowObject, false);
    EndWindowReshape(windowObject, &info, true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _ReshapeWindowAndPaintAll(WindowRef inWindow, Boolean inKeepTopLeft)
try {
    PX_REQUIRE_WINDOW(windowObject, inWindow, "exception_ReshapeCustomWindow_InvalidWindowPtr", errInvalidWindowRef);
    const SavedPort savedPort(windowObject->GetStructurePort());
    const bool visible = windowObject->IsVisible();
    const UpdateHold hold(visible ? UpdateHold::kNow : UpdateHold::kWhenNeeded);
    CalculateWindowRegions(windowObject, inKeepTopLeft);
    if (visible)
        PaintWindow(windowObject, nullptr, kPaintReasonJustBecause, true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _InvalidateWindowStructure(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(windowObject, inWindow, "InvalidWindowPtr", paramErr);
    windowObject->InvalidateStructure();
    return noErr;
}
PX_CATCH(memFullErr)
