// What both kinds of frame share in keeping a toolbar above a window's content.

#include "Windows/Definitions/ToolbarBand.h"

#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Animation/ToolboxAnimation.h"

#include <Platform/Clock.h>
#include <Platform/DwSConnection.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MenuItems.h>
#include <Plexa/WindowGeometry.h>

static constexpr double kSlowMotionFactor = 10;
static constexpr UInt32 kTicksPerStep = 1;

void ReleaseWindowSnapshot(DwSWindowID inSnapshot)
{
    DwSReleaseWindow(DwSMainConnectionID(), inSnapshot);
}

PxView* CreateToolbarView(WindowRef inWindow, PxToolbarRef inToolbar)
{
    ControlRef view = nullptr;
    PX_VERIFY_AS(_PxToolbarViewCreate(inWindow, inToolbar, &view), "_PxToolbarViewCreate");
    PxView* const toolbarView = PxView::FindPxView(view);
    if (toolbarView != nullptr)
        toolbarView->SetID(kPxViewWindowToolbarID);
    return toolbarView;
}

bool IsToolbarConfigurable(PxToolbarRef inToolbar)
{
    OptionBits attributes = 0;
    return PxToolbarGetAttributes(inToolbar, &attributes) == noErr && (attributes & kPxToolbarAttrConfigurable) != 0;
}

void SetToolbarViewFlag(PxView* inView, OSType inTag, bool inValue)
{
    if (inView != nullptr)
        SetViewData<Boolean>(inView->GetControlRef(), inTag, inValue);
}

void SlideToolbarBand(SInt16 inFrom, SInt16 inTo, EventTime inDuration,
    const std::function<void(SInt16 inHeight, SInt16 inChange)>& inStep)
{
    SInt16 last = inFrom;
    const auto stepTo = [&](SInt16 inHeight) {
        if (inHeight != last)
            inStep(inHeight, inHeight - std::exchange(last, inHeight));
    };
    if (inDuration > 0) {
        const bool slowly = (GetCurrentKeyModifiers() & shiftKey) != 0;
        const ToolboxAnimation::StEase ease(slowly ? inDuration * kSlowMotionFactor : inDuration);
        for (; !ease.IsDone(); Delay(kTicksPerStep, nullptr))
            stepTo(inFrom + ToCoordinate((inTo - inFrom) * ease.GetPercentComplete()));
    }
    stepTo(inTo);
}

void MoveToolbarConfigSheet(const PxToolbarConfigSheet* inSheet, SInt16 inDistance)
{
    Rect bounds {};
    if (inSheet == nullptr || GetWindowBounds(inSheet->GetWindowRef(), kWindowStructureRgn, &bounds) != noErr)
        return;
    OffsetRect(&bounds, 0, inDistance);
    SetWindowBounds(inSheet->GetWindowRef(), kWindowStructureRgn, &bounds);
}

bool EndToolbarConfigSheet(std::unique_ptr<PxToolbarConfigSheet> inSheet, PxView* inToolbarView)
{
    if (inSheet == nullptr)
        return false;
    SetToolbarViewFlag(inToolbarView, kPxToolbarViewConfigModeTag, false);
    inSheet->Hide();
    return true;
}

void SetCommandItemEnabled(const PxCommand& inCommand, bool inEnabled)
{
    (inEnabled ? EnableMenuItem : DisableMenuItem)(inCommand.menu.menuRef, inCommand.menu.menuItemIndex);
}
