// The definition of a window whose frame is a tree of views.

#include "Windows/Definitions/PxViewWrapperDef.h"

#include "Controls/Source/ViewClassSupport.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WorkRegions.h"

#include <Plexa/Application.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

PX_BUILT_IN_CLASS(_PxViewWindowWrapperDefRegisterClass, PxViewWrapperDef)

static const PxViewID* ButtonOfPart(WindowDefPartCode inPart)
{
    switch (inPart) {
    case wInGoAway: return &kPxViewWindowCloseBoxID;
    case wInZoomIn:
    case wInZoomOut: return &kPxViewWindowZoomBoxID;
    case wInCollapseBox: return &kPxViewWindowCollapseBoxID;
    case wInToolbarButton: return &kPxViewWindowToolbarButtonID;
    default: return nullptr;
    }
}

KyStringRef PxViewWrapperDef::GetClassID()
{
    return RegisteredClassID<PxViewWrapperDef, WindowData>(KYSTR("orvel.plexa.window.viewadapter"));
}

PxView* PxViewWrapperDef::FindPartView(const PxViewID& inID)
{
    PxView* const root = GetStructureControl();
    return root != nullptr ? root->FindByID(inID) : nullptr;
}

void PxViewWrapperDef::DrawFrame()
{
    PxView* const root = GetStructureControl();
    if (!PX_CHECK(root != nullptr))
        return;
    std::optional<DrawingDisabled> contentLeftAlone;
    if (PxView* const content = FindPartView(kPxViewWindowContentID))
        contentLeftAlone.emplace(content);
    root->Render(kDrawControlOptionsValidateDraw, GetDwContext());
}

void PxViewWrapperDef::DrawPart(WindowDefPartCode inPart)
{
    const PxViewID* const id = ButtonOfPart(inPart);
    const ViewWatch button(id != nullptr ? FindPartView(*id) : nullptr);
    if (!button)
        return;
    WindowDefPartCode pressed = wNoHit;
    const bool isPressed = GetWindowWidgetHilite(GetWindowRef(), &pressed) == noErr && pressed == inPart;
    // The pressed look only: asked for no part, a button's highlight would enable it again while the window's state
    // keeps it disabled.
    HilitePane(button.Get(), isPressed ? kFramePartBody : kControlNoPart);
    if (button)
        button->Invalidate();
}

void PxViewWrapperDef::DragHilite(bool inHilite)
{
    if (PxView* const title = FindPartView(kPxViewWindowTitleID))
        title->SetHilite(inHilite ? kTitlePartProxyIcon : kControlNoPart);
}

OSStatus PxViewWrapperDef::SetupProxyDragImage(RgnHandle outImageRgn, DwImageRef* outImage)
{
    *outImage = nullptr;
    if (PxView* const title = FindPartView(kPxViewWindowTitleID)) {
        GetSubviewRegion(kPxViewWindowTitleID, outImageRgn);
        PX_PROPAGATE(PlexkitWindowToGlobalRegion(GetWindowRef(), outImageRgn));
        *outImage = title->CreateOffscreenImage(nullptr).Leak();
    }
    return noErr;
}

bool PxViewWrapperDef::GetWindowState()
{
    if (IsWindowInStandardState(GetWindowRef(), nullptr, nullptr))
        return true;
    if (const WorkRegion content; GetSubviewRegion(kPxViewWindowContentID, content) == noErr) {
        Rect bounds = BoundsOf(content.Get());
        PlexkitWindowToGlobalRect(GetWindowRef(), &bounds);
        SetWindowUserState(GetWindowRef(), &bounds);
    }
    return false;
}

WindowDefPartCode PxViewWrapperDef::HitSelf(Point inGlobalPoint)
{
    PlexkitGlobalToWindowPoint(GetWindowRef(), &inGlobalPoint);
    const PxPoint where = ToPxPoint(inGlobalPoint);
    PxView* const root = GetStructureControl();
    if (root == nullptr || !DwRectContainsPoint(root->GetFrame(), where))
        return wNoHit;
    PxView* const subview = root->FindSubPaneHit(where);
    if (subview == nullptr)
        return wInDrag;
    return subview->IsEnabled() ? PartOfSubview(*subview, where) : WindowDefPartCode { wInStructure };
}

WindowDefPartCode PxViewWrapperDef::PartOfSubview(PxView& inSubview, PxPoint inWindowPoint)
{
    if (inSubview.HasID(kPxViewWindowContentID))
        return wInContent;
    if (inSubview.HasID(kPxViewWindowCloseBoxID))
        return wInGoAway;
    if (inSubview.HasID(kPxViewWindowCollapseBoxID))
        return wInCollapseBox;
    if (inSubview.HasID(kPxViewWindowZoomBoxID))
        return GetWindowState() ? wInZoomIn : wInZoomOut;
    if (inSubview.HasID(kPxViewWindowToolbarButtonID))
        return wInToolbarButton;
    if (inSubview.HasID(kPxViewWindowTitleID)) {
        inSubview.ConvertPointFromView(inWindowPoint, nullptr);
        return inSubview.GetPartHit(inWindowPoint) == kTitlePartProxyIcon ? wInProxyIcon : wInDrag;
    }
    if (inSubview.HasID(kPxViewWindowGrowBoxID)) {
        const bool grows = IsHighlighted() || HasStandardHandler() || (GetCurrentEventKeyModifiers() & cmdKey) != 0;
        return grows ? wInGrow : wInContent;
    }
    return wInStructure;
}

OSStatus PxViewWrapperDef::GetSubviewRegion(const PxViewID& inID, RgnHandle outRegion, ControlPartCode inPart)
{
    PxView* const view = FindPartView(inID);
    if (view == nullptr)
        return errWindowRegionCodeInvalid;
    PX_VERIFY(view->GetPartRegion(inPart, outRegion));
    view->ConvertRegionToView(outRegion, GetStructureControl());
    return noErr;
}

OSStatus PxViewWrapperDef::GetContentViewRegion(RgnHandle outRegion)
{
    PX_PROPAGATE(GetSubviewRegion(kPxViewWindowContentID, outRegion));
    if (const WorkRegion growBox; GetSubviewRegion(kPxViewWindowGrowBoxID, growBox) == noErr)
        DiffRgn(outRegion, growBox, outRegion);
    return noErr;
}

/// Where the root view does not show, an opaque subview does.
OSStatus PxViewWrapperDef::GetOpaqueRegion(RgnHandle outRegion)
{
    const WorkRegion work;
    // Without the root view's visible region to take away, the whole frame would pass for opaque.
    if (work == nullptr)
        return errWindowRegionCodeInvalid;
    PxView* const root = GetStructureControl();
    PX_VERIFY(root->GetPartRegion(kControlStructureMetaPart, outRegion));
    _PxViewGetVisibleRegion(root->GetControlRef(), work);
    DiffRgn(outRegion, work, outRegion);
    if (root->GetPartRegion(kControlOpaqueMetaPart, work) == noErr)
        UnionRgn(outRegion, work, outRegion);
    return noErr;
}

OSStatus PxViewWrapperDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect*)
{
    PxView* const root = GetStructureControl();
    if (!PX_CHECK(root != nullptr))
        return errWindowRegionCodeInvalid;
    const auto partOfRoot = [&](ControlPartCode inPart) -> OSStatus {
        return root->GetPartRegion(inPart, outRegion) == noErr ? OSStatus { noErr } : errWindowRegionCodeInvalid;
    };

    switch (inCode) {
    case kWindowStructureRgn: return PX_VERIFY(root->GetPartRegion(kControlStructureMetaPart, outRegion));
    case kWindowContentRgn: return GetContentViewRegion(outRegion);
    case kWindowOpaqueRgn: return GetOpaqueRegion(outRegion);
    case kWindowTitleTextRgn: return GetSubviewRegion(kPxViewWindowTitleID, outRegion);
    case kWindowTitleProxyIconRgn: return GetSubviewRegion(kPxViewWindowTitleID, outRegion, kTitlePartProxyIcon);
    case kWindowGrowRgn: return GetSubviewRegion(kPxViewWindowGrowBoxID, outRegion);
    case kWindowCloseBoxRgn: return GetSubviewRegion(kPxViewWindowCloseBoxID, outRegion);
    case kWindowCollapseBoxRgn: return GetSubviewRegion(kPxViewWindowCollapseBoxID, outRegion);
    case kWindowZoomBoxRgn: return GetSubviewRegion(kPxViewWindowZoomBoxID, outRegion);
    case kWindowToolbarButtonRgn: return GetSubviewRegion(kPxViewWindowToolbarButtonID, outRegion);
    case kWindowTitleBarRgn: return partOfRoot(kFramePartTitleBar);
    case kWindowDragRgn: return partOfRoot(kFramePartDragArea);
    case kWindowSheetAlignRgn: return partOfRoot(kFramePartBelowTitleBar);
    case kWindowFrameWithoutTitleBarRgn: return partOfRoot(kFramePartWithoutTitleBar);
    case kWindowServerClipRgn: return partOfRoot(kFramePartServerClip);
    default: return errWindowRegionCodeInvalid;
    }
}
