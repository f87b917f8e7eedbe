// The definition of a drawer.

#include "Windows/Definitions/DrawerWindowDef.h"

#include "Controls/Definitions/Frames/PxDrawerFrameView.h"
#include "Events/EventParameters.h"
#include "Events/WindowHandlers/WindowEventHandler.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/SketchaGeometry.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowGroups.h>

// Ties a window to the parent that it slides out of. The parent and the current edge, both set
// from outside, decide which sides can be dragged, how the region for the server is cut and when
// the regions must be worked out anew. Text input is offered to the parent first. What is left
// goes to PxViewWrapperDef, and without a parent the drawer is not cut and grows from whichever
// side the mouse is on.
KyStringRef DrawerWindowDef::GetClassID()
{
    return RegisteredClassID<DrawerWindowDef, WindowData>(KYSTR("orvel.plexa.window.drawer"));
}

DrawerWindowDef::~DrawerWindowDef()
{
    if (fHandler != nullptr)
        RemoveEventHandler(fHandler);
}

OSStatus DrawerWindowDef::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxViewWrapperDef::Initialize(inEvent));
    RegisterForEvent(kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    return noErr;
}

OSStatus DrawerWindowDef::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    // The keys that press the default and cancel buttons are the parent's business.
    if (fParent != nullptr && GetEventClass(inEvent) == kEventClassTextInput) {
        PX_CHECK(GetEventKind(inEvent) == kEventTextInputUnicodeForKeyEvent);
        const auto key = GetParam<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
        // A parent without the standard handler, or an event without its keyboard event, leaves
        // the key to the ordinary path below. Once the parent is asked its answer is final, even
        // when it did not handle the key.
        if (key && _TestWindowAttribute(fParent, kWindowStandardHandlerAttribute))
            return HandleStandardWindowKeyEvent(*key, fParent, false);
    }
    return PxViewWrapperDef::HandleEvent(inCall, inEvent);
}

KyStringRef DrawerWindowDef::GetAccessibleRoleSelf(UInt64)
{
    return KYSTR("AXDrawer");
}

bool DrawerWindowDef::IsHorizontal() const
{
    // An edge must have been set first: the initial kWindowEdgeDefault is neither left nor right
    // and has no direction to tell.
    PX_CHECK(fCurrentEdge != kWindowEdgeDefault);
    return fCurrentEdge == kWindowEdgeLeft || fCurrentEdge == kWindowEdgeRight;
}

void DrawerWindowDef::SetParent(WindowRef inParent)
{
    fParent = inParent;
    // Without a structure control there is no frame view to tell, and only the field changes.
    if (const PxView* const root = PeekStructureControl())
        PxDrawerViewParentChanged(root->GetControlRef(), inParent);
}

WindowDefPartCode DrawerWindowDef::HitSelf(Point inGlobalPoint)
{
    const WorkRegion content;
    // A content region that cannot be had is no answer: taken as empty, it would make the content a place to drag.
    if (content == nullptr || GetWindowRegion(GetWindowRef(), kWindowContentRgn, content) != noErr)
        return wNoHit;
    if (PtInRgn(inGlobalPoint, content))
        return wInContent;
    return HasAttribute(kWindowResizableAttribute) ? wInGrow : wInDrag;
}

UInt32 DrawerWindowDef::GetGrowSides(Point inGlobalPoint)
{
    if (fParent != nullptr) {
        // An attached drawer grows only on the side away from its parent, wherever the point is.
        // The edge value itself serves as the side bit, and any value but left, top or right
        // counts as bottom.
        const bool isKnownEdge =
            fCurrentEdge == kWindowEdgeLeft || fCurrentEdge == kWindowEdgeTop || fCurrentEdge == kWindowEdgeRight;
        return isKnownEdge ? fCurrentEdge : kWindowEdgeBottom;
    }

    Rect content {};
    GetWindowBounds(GetWindowRef(), kWindowGlobalPortRgn, &content);
    UInt32 sides = 0;
    // Right and bottom lie just outside a Rect, hence >= there and < for the others. With content
    // from 100 to 300 across, h = 99 is the left side, 299 none and 300 the right. A corner sets
    // two bits.
    SetBits(sides, kWindowEdgeLeft, inGlobalPoint.h < content.left);
    SetBits(sides, kWindowEdgeTop, inGlobalPoint.v < content.top);
    SetBits(sides, kWindowEdgeRight, inGlobalPoint.h >= content.right);
    SetBits(sides, kWindowEdgeBottom, inGlobalPoint.v >= content.bottom);
    return sides;
}

OSStatus DrawerWindowDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    if (inCode != kWindowServerClipRgn)
        return PxViewWrapperDef::GetRegion(inCode, outRegion, inGlobalPortRect);

    // The server's clip starts as the whole structure, so a closed or parentless drawer keeps all
    // of it.
    PX_PROPAGATE(PxViewWrapperDef::GetRegion(kWindowStructureRgn, outRegion, inGlobalPortRect));
    if (sClipDrawerRegion && fDrawerState != kWindowDrawerClosed && fParent != nullptr)
        CutAwayBeyondParent(outRegion);
    return noErr;
}

/// A drawer that is larger than its parent would stick out of the far side while it slides.
void DrawerWindowDef::CutAwayBeyondParent(RgnHandle ioRegion)
{
    Rect parent {};
    GetWindowBounds(fParent, kWindowStructureRgn, &parent);
    PlexkitGlobalToWindowRect(GetWindowRef(), &parent);

    // Starts as the drawer's bounds and is narrowed to the part past the parent's far side. For a
    // left drawer reaching from 0 to 500 and a parent whose right is 400, that is 400 to 500. With
    // the parent's right at 600 the rectangle turns out empty and nothing is cut.
    Rect beyond = BoundsOf(ioRegion);
    switch (fCurrentEdge) {
    case kWindowEdgeLeft: beyond.left = parent.right; break;
    case kWindowEdgeRight: beyond.right = parent.left; break;
    case kWindowEdgeTop: beyond.top = parent.bottom; break;
    default: beyond.bottom = parent.top; break;
    }
    if (!EmptyRect(&beyond))
        DiffRgn(ioRegion, OwnedRegion(beyond), ioRegion);
}

bool DrawerWindowDef::ShouldRecalcRegionsSelf(const Rect* inOldBounds, const Rect* inNewBounds)
{
    if (PxViewWrapperDef::ShouldRecalcRegionsSelf(inOldBounds, inNewBounds))
        return true;
    if (fParent == nullptr)
        return false;
    WindowGroupAttributes attributes = 0;
    GetWindowGroupAttributes(GetWindowGroup(fParent), &attributes);
    // The clip depends on where the parent is. In a group that moves together the two keep their
    // distance, otherwise a move alone can change what must be cut away.
    return (attributes & kWindowGroupAttrMoveTogether) == 0 && fDrawerState != kWindowDrawerClosed;
}
