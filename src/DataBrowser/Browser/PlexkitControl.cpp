// The control wrapper and the definition base, with the entry point that turns classic messages into calls.
#include "DataBrowser/Browser/PlexkitControl.h"

#include "Controls/Source/ViewMessages.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Clock.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Events.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

namespace {

PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

PxViewRef ContentViewOf(WindowRef inWindow)
{
    PxViewRef root = nullptr;
    GetRootControl(inWindow, reinterpret_cast<ControlRef*>(&root));
    return root;
}

bool Compositing(ControlRef inControl)
{
    return _IsControlCompositingEnabled(inControl) == 1;
}

/// Window coordinates and view coordinates, through a floating-point point.
Point ConvertPoint(Point inPoint, PxViewRef inSource, PxViewRef inDestination)
{
    PxPoint point = ToPxPoint(inPoint);
    PxViewConvertPoint(&point, inSource, inDestination);
    return ToSkPoint(point);
}

/// Reports a feature that the control does not announce; the message is handled all the same.
#define PX_REQUIRE_FEATURE(control, feature)                                                                           \
    PX_CHECK_AS(((control).GetControlFeatures() & (feature)) != 0, "theControl->GetControlFeatures() & " #feature)

template<typename Record>
Record& RecordOf(PxRefCon inParam)
{
    return *reinterpret_cast<Record*>(inParam);
}

/// What the default hit test answers for a point in the bounds.
constexpr ControlPartCode kPlexkitHitPart = -2;

PxRefCon Dispatch(Plexkit_CDEF& ioControl, ControlDefProcMessage inMessage, PxRefCon inParam, const Rect& inBounds)
{
    switch (inMessage) {
    case kControlMsgDraw:
    case kControlMsgDispose: return 0;
    case kControlMsgHitTest: {
        const Point where = UnpackPoint(static_cast<UInt32>(inParam));
        return PtInRect(where, &inBounds) ? ioControl.HitTest(where) : 0;
    }
    case kControlMsgCalcControlRegion: {
        const auto region = reinterpret_cast<RgnHandle>(inParam);
        RectRgn(region, &inBounds);
        return ioControl.CalcRegion(region, -1);
    }
    case kControlMsgCalcBestRect:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsCalcBestRect);
        return ioControl.CalcBestRect(RecordOf<ControlCalcSizeRec>(inParam));
    case kControlMsgHandleTracking: {
        PX_REQUIRE_FEATURE(ioControl, kControlHandlesTracking);
        const auto& tracking = RecordOf<ControlTrackingRec>(inParam);
        PX_CHECK_AS(ioControl.Contains(tracking.startPt), "theControl->Contains(trackingRec->startPt)");
        return ioControl.Track(tracking.startPt, static_cast<SInt32>(TickCount()), tracking.modifiers);
    }
    case kControlMsgFocus:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsFocus);
        return ioControl.Focus(static_cast<ControlPartCode>(LowHalf(static_cast<UInt32>(inParam))));
    case kControlMsgKeyDown: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsFocus);
        const auto& key = RecordOf<ControlKeyDownRec>(inParam);
        return ioControl.KeyDown(key.keyCode, key.charCode, key.modifiers, GetCurrentEventTime(), false);
    }
    case kControlMsgIdle:
        PX_REQUIRE_FEATURE(ioControl, kControlWantsIdle);
        ioControl.Idle();
        return 0;
    case kControlMsgGetFeatures: return ioControl.GetControlFeatures();
    case kControlMsgSetData: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDataAccess);
        const auto& access = RecordOf<ControlDataAccessRec>(inParam);
        const OSStatus status = ioControl.SetData(static_cast<ControlPartCode>(access.part), access.tag, access.size,
            reinterpret_cast<char*>(access.dataPtr));
        const bool consume = access.tag == kDataBrowserSelectedItemsTag && ShouldConsumeSetDataBrowserSelectionErrors();
        return consume ? 0 : status;
    }
    case kControlMsgGetData: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDataAccess);
        const auto& access = RecordOf<ControlDataAccessRec>(inParam);
        return ioControl.GetData(static_cast<ControlPartCode>(access.part), access.tag, access.size,
            reinterpret_cast<char*>(access.dataPtr), nullptr);
    }
    case kControlMsgActivate:
        PX_REQUIRE_FEATURE(ioControl, kControlWantsActivate);
        ioControl.ActiveStateChanged(inParam != 0);
        return 0;
    case kControlMsgTestNewMsgSupport: return kControlSupportsNewMessages;
    case kControlMsgSubControlAdded:
    case kControlMsgSubControlRemoved:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsEmbedding);
        ioControl.AddRemoveSubControl(reinterpret_cast<ControlRef>(inParam), inMessage == kControlMsgSubControlAdded);
        return 0;
    case kControlMsgGetRegion: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsGetRegion);
        const auto& region = RecordOf<ControlGetRegionRec>(inParam);
        return ioControl.CalcRegion(region.region, region.part);
    }
    case kControlMsgSetCursor: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsSetCursor);
        auto& cursor = RecordOf<ControlSetCursorRec>(inParam);
        cursor.cursorWasSet = ioControl.SetCursor(cursor.localPoint, cursor.modifiers);
        return 0;
    }
    case kControlMsgDragEnter:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDragAndDrop);
        return ioControl.DragEnter(reinterpret_cast<DragRef>(inParam));
    case kControlMsgDragLeave:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDragAndDrop);
        return ioControl.DragLeave(reinterpret_cast<DragRef>(inParam));
    case kControlMsgDragWithin:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDragAndDrop);
        return ioControl.DragWithin(reinterpret_cast<DragRef>(inParam));
    case kControlMsgDragReceive:
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsDragAndDrop);
        return ioControl.DragReceive(reinterpret_cast<DragRef>(inParam));
    case kControlMsgContextualMenuClick: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsContextualMenus);
        auto& click = RecordOf<ControlContextualMenuClickRec>(inParam);
        click.menuDisplayed = ioControl.ShowContextualMenu(click.localPoint, true);
        return 0;
    }
    case kControlMsgGetClickActivation: {
        PX_REQUIRE_FEATURE(ioControl, kControlSupportsClickActivation);
        auto& activation = RecordOf<ControlClickActivationRec>(inParam);
        Point where = activation.localPoint;
        if (Compositing(ioControl.GetControlRef()))
            where = ConvertPoint(where, ContentViewOf(ioControl.GetWindow()), ViewOf(ioControl.GetControlRef()));
        activation.result = ioControl.GetClickActivation(where, activation.modifiers);
        return 0;
    }
    default: return ioControl.SendMessage(inMessage, reinterpret_cast<void*>(inParam));
    }
}

}

PlexkitControl::PlexkitControl(ControlRef inControl, bool)
    : fControl(inControl)
{
}

PlexkitControl::~PlexkitControl()
{
    if (GetControlDataHandle(fControl) == reinterpret_cast<Handle>(this))
        SetControlDataHandle(fControl, nullptr);
}

void PlexkitControl::GetFrame(Rect& outFrame) const
{
    PxRect frame {};
    PxViewGetFrame(ViewOf(fControl), &frame);
    outFrame = ToSkRect(frame);
}

void PlexkitControl::SetFrame(const Rect& inFrame)
{
    const PxRect frame = ToPxRect(inFrame);
    const bool visible = Visible();
    Visible(false, false);
    PxViewSetFrame(ViewOf(fControl), &frame);
    Visible(visible, false);
}

void PlexkitControl::GetBounds(Rect& outBounds) const
{
    PxRect bounds {};
    PxViewGetBounds(ViewOf(fControl), &bounds);
    outBounds = ToSkRect(bounds);
}

WindowRef PlexkitControl::GetWindow() const
{
    return GetControlOwner(fControl);
}

bool PlexkitControl::Active() const
{
    return IsControlActive(fControl);
}

bool PlexkitControl::Visible() const
{
    return IsControlVisible(fControl);
}

void PlexkitControl::Visible(bool inVisible, bool inDraw)
{
    SetControlVisibility(fControl, inVisible, inDraw);
}

UInt32 PlexkitControl::GetControlFeatures() const
{
    UInt32 features = 0;
    return ::GetControlFeatures(fControl, &features) == noErr ? features : 0;
}

void PlexkitControl::Idle()
{
    if ((GetControlFeatures() & kControlWantsIdle) != 0)
        SendControlMessage(fControl, kControlMsgIdle, nullptr);
}

void PlexkitControl::Draw() const
{
    DrawControlInCurrentPort(fControl);
}

ControlPartCode PlexkitControl::Track(const EventRecord& inEvent, ControlActionUPP inAction)
{
    Point where = inEvent.where;
    GlobalToLocalPoint(GetWindowPort(GetWindow()), &where);
    return HandleControlClick(fControl, where, inEvent.modifiers, inAction);
}

ControlPartCode PlexkitControl::KeyDown(const EventRecord& inEvent)
{
    const auto keyCode = static_cast<SInt16>((inEvent.message & keyCodeMask) >> kKeyCodeShift);
    const auto charCode = static_cast<SInt16>(inEvent.message & charCodeMask);
    return HandleControlKey(fControl, keyCode, charCode, inEvent.modifiers);
}

void ControlGlobalToViewPoint(ControlRef inControl, Point* ioPoint)
{
    PlexkitGlobalToWindowPoint(GetControlOwner(inControl), ioPoint);
    *ioPoint = ConvertPoint(*ioPoint, nullptr, ViewOf(inControl));
}

void ControlViewToGlobalPoint(ControlRef inControl, Point* ioPoint)
{
    *ioPoint = ConvertPoint(*ioPoint, ViewOf(inControl), nullptr);
    PlexkitWindowToGlobalPoint(GetControlOwner(inControl), ioPoint);
}

void ControlViewToGlobalRect(ControlRef inControl, Rect* ioRect)
{
    PxRect rect = ToPxRect(*ioRect);
    PxViewConvertRect(&rect, ViewOf(inControl), nullptr);
    *ioRect = ToSkRect(rect);
    PlexkitWindowToGlobalRect(GetControlOwner(inControl), ioRect);
}

void PlexkitControl::GlobalToViewPoint(Point* ioPoint) const
{
    ControlGlobalToViewPoint(fControl, ioPoint);
}

void PlexkitControl::ViewToGlobalPoint(Point* ioPoint) const
{
    ControlViewToGlobalPoint(fControl, ioPoint);
}

void PlexkitControl::ViewToGlobalRect(Rect* ioRect) const
{
    ControlViewToGlobalRect(fControl, ioRect);
}

const HMControlContentUPP Plexkit_CDEF::sHelpContentProc = &Plexkit_CDEF::HMControlContent;

Plexkit_CDEF::Plexkit_CDEF(ControlRef inControl, Collection, SInt16)
    : PlexkitControl(inControl)
{
    if (!Compositing(inControl))
        CheckOrigin(kControlMsgInitialize);
    const PrepPort prepared(*this, true);
    GetControlBounds(inControl, &fBoundsCache);
    HMInstallControlContentCallback(inControl, sHelpContentProc);
}

void Plexkit_CDEF::AddRemoveSubControl(ControlRef, bool) { }

void Plexkit_CDEF::HelpContent(Point, SInt16, SInt16*, HMHelpContentRec*) const { }

bool Plexkit_CDEF::DragEnter(DragRef)
{
    return false;
}

bool Plexkit_CDEF::DragLeave(DragRef)
{
    return false;
}

bool Plexkit_CDEF::DragWithin(DragRef)
{
    return false;
}

OSStatus Plexkit_CDEF::DragReceive(DragRef)
{
    return noErr;
}

OSStatus Plexkit_CDEF::CalcBestRect(ControlCalcSizeRec&) const
{
    return noErr;
}

OSStatus Plexkit_CDEF::CalcRegion(RgnHandle, ControlPartCode) const
{
    return noErr;
}

ControlPartCode Plexkit_CDEF::HitTest(Point inWhere) const
{
    return Contains(inWhere) ? kPlexkitHitPart : ControlPartCode { kControlNoPart };
}

void Plexkit_CDEF::SynchronizeBounds()
{
    Rect bounds {};
    GetBounds(bounds);
    if (bounds == fBoundsCache)
        return;
    const Rect previous = fBoundsCache;
    fBoundsCache = bounds;
    SetBounds(bounds, previous);
}

void Plexkit_CDEF::CheckOrigin(SInt16) const { }

void Plexkit_CDEF::CheckOrigin(const char*) const { }

bool Plexkit_CDEF::BadOrigin() const
{
    Rect bounds {};
    GetPortBounds(GetWindowPort(GetWindow()), &bounds);
    return bounds.top != 0 || bounds.left != 0;
}

bool Plexkit_CDEF::Contains(Point inWhere) const
{
    return PtInRect(inWhere, &fBoundsCache);
}

Plexkit_CDEF* Plexkit_CDEF::FromControl(ControlRef inControl)
{
    return reinterpret_cast<Plexkit_CDEF*>(GetControlDataHandle(inControl));
}

PxRefCon Plexkit_CDEF::EntryPoint(SInt16, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    PX_CHECK_AS(inMessage != kControlMsgInitialize, "message != initCntl");
    Plexkit_CDEF* control = FromControl(inControl);
    if (control == nullptr)
        return 0;
    PX_CHECK_AS(control->GetControlRef() == inControl, "theControl->GetControlRef() == control");
    control->SynchronizeBounds();
    control->CheckOrigin(inMessage);
    const PrepPort prepared(*control, false);
    return Dispatch(*control, inMessage, inParam, control->fBoundsCache);
}

OSStatus Plexkit_CDEF::HMControlContent(ControlRef inControl, Point inGlobalMouse, HMContentRequest inRequest,
    HMContentProvidedType* ioProvided, HMHelpContentRec* ioContent)
{
    const Plexkit_CDEF* control = FromControl(inControl);
    if (control == nullptr)
        return noErr;
    PX_CHECK_AS(control->GetControlRef() == inControl, "theControl->GetControlRef() == control");
    Point where = inGlobalMouse;
    control->GlobalToViewPoint(&where);
    control->HelpContent(where, inRequest, ioProvided, ioContent);
    return noErr;
}

Plexkit_CDEF::PrepPort::PrepPort(const Plexkit_CDEF& inControl, bool inUseWindowPort)
{
    if (Compositing(inControl.GetControlRef()))
        return;
    if (inUseWindowPort) {
        // A view that has left its window, or has none yet, has no port to prepare.
        const WindowRef window = inControl.GetWindow();
        if (window == nullptr)
            return;
        fPortSetter = std::make_unique<TGrafPortSetter>(GetWindowPort(window));
    }
    GrafPtr port = nullptr;
    GetPort(&port);
    Rect bounds {};
    GetPortBounds(port, &bounds);
    fOldOrigin = TopLeftOf(bounds);
    SetOrigin(0, 0);
    fDidWork = true;
}

Plexkit_CDEF::PrepPort::~PrepPort()
{
    if (fDidWork)
        SetOrigin(fOldOrigin.h, fOldOrigin.v);
    fPortSetter.reset();
}

PxRefCon DataBrowserCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    if (inMessage == kControlMsgInitialize)
        return 0;
    return Plexkit_CDEF::EntryPoint(inVariant, inControl, inMessage, inParam);
}
