// The calls that draw the controls of a window that does not composite, and give them idle time.
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDrawing.h>
#include <Plexa/Windows.h>

/// A null region means everything, which is then also taken out of the window's update region.
static void DrawRootControl(WindowRef inWindow, RgnHandle inRegion)
{
    PxView* const root = PxView::GetNonCompositedRootForWindow(inWindow);
    if (root == nullptr)
        return;
    const GrafPtr port = GetWindowPort(inWindow);
    const SavedPort savedPort(port);
    const StSaveColorPenState savedPen;
    PenNormal();
    if (!PX_CHECK_MESSAGE(!root->IsCompositingEnabled(), "false",
            "DrawControls is being called in a composited window! You should call PxViewSetNeedsDisplay instead."))
        root->GetTrueRoot()->Draw(kControlNoPart, port, kDrawControlOptionsNone);
    else if (inRegion == nullptr || !EmptyRgn(inRegion))
        root->DrawNonComposited(kControlNoPart, port, inRegion, kDrawControlOptionsNone);
}

void DrawControls(WindowRef inWindow)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "invalidWindowPtr");
    DrawRootControl(inWindow, nullptr);
}
PX_CATCH()

void UpdateControls(WindowRef inWindow, RgnHandle inUpdateRegion)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "invalidWindowPtr");
    const OwnedRegion visible;
    PX_REQUIRE(visible != nullptr, "invalidUpdateRgn");
    DrawRootControl(
        inWindow, inUpdateRegion != nullptr ? inUpdateRegion : GetPortVisibleRegion(GetWindowPort(inWindow), visible));
}
PX_CATCH()

void Draw1Control(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "exception_DrawOneControl_InvalidControlRef");
    const bool isPortBased = PX_CHECK_MESSAGE(!view->IsCompositingEnabled(), "false",
        "Draw1Control is being called in a composited window! You should call PxViewSetNeedsDisplay instead.");
    view->Draw(
        kControlNoPart, view->GetSkPort(), isPortBased ? kDrawControlOptionsNone : kDrawControlOptionsDrawFromRoot);
}
PX_CATCH()

void DrawControlInCurrentPort(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControl");
    if (view->IsVisible())
        view->Draw(kControlNoPart, GetSkGlobalsThePort(), kDrawControlOptionsNone);
}
PX_CATCH()

void IdleControls(WindowRef inWindow)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "badWindowRef");
    PxView* const root = PxView::GetNonCompositedRootForWindow(inWindow);
    if (root == nullptr)
        return;
    DepthFirstTraversePanes(root, [](PxView* inView) {
        if (inView->HasClassicFeature(kControlWantsIdle)) {
            const SavedPort savedPort(inView->GetSkPort());
            const StSaveColorPenState savedColors;
            inView->ApplyBackColor(nullptr);
            SendControlDefArbitraryMessage(inView, kControlMsgIdle, 0, nullptr);
        }
        return true;
    });
}
PX_CATCH()

OSStatus _CopyControlAggregateClipRegion(ControlRef inControl, RgnHandle ioRegion, Boolean* outHasClip)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControlRef", kInvalidViewErr);
    PX_REQUIRE(outHasClip != nullptr, "InvalidParameter", paramErr);
    const RgnHandle aggregate = GetControlAggregateClipRegion(view);
    *outHasClip = aggregate != nullptr;
    if (aggregate != nullptr && ioRegion != nullptr)
        CopyRgn(aggregate, ioRegion);
    return noErr;
}
PX_CATCH(memFullErr)
