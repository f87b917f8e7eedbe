// A window's root view, its content view and its drawing context, each made on first use.

#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WindowData.h"

#include <Platform/DwContext.h>
#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Plexa/Private/ContainerViewPrivate.h>
#include <Plexa/PxGeometry.h>

namespace {

// The local gives the call something to point at, and its size goes along with it. The result is
// not looked at, so a view that does not take the tag is still used.
void SetFlag(ControlRef inView, OSType inTag)
{
    const Boolean flag = true;
    SetControlData(inView, kControlNoPart, inTag, sizeof(flag), &flag);
}

// The view gets the bounding box of the region, not its shape. Drawing is off at the root while
// the frame changes, so the two root calls must stay paired around it. The root may itself be the
// view that is fitted, as in SyncStructureControl.
void FitViewToRegion(PxView* inRoot, PxView* ioView, RgnHandle inRegion)
{
    inRoot->DisableDrawing();
    ioView->SetFrame(ToPxRect(BoundsOf(inRegion)));
    inRoot->EnableDrawing();
}

}

PxView* WindowData::GetStructureControl()
{
    // Once teardown has begun no root is made any more, so the answer can be null and callers have
    // to allow for it.
    if (fStructureControl != nullptr || IsTearingDown())
        return fStructureControl;

    ControlRef root = nullptr;
    PX_VERIFY_AS(_PxWindowViewCreate(GetWindowRef(), &root), "_PxWindowViewCreate( GetWindowRef(), &root ) == 0 ");
    fStructureControl = PxView::FindPxView(root);
    PX_REQUIRE(fStructureControl != NULL, "CantGetStructure", nullptr);
    fStructureControl->SetSkPort(fStructurePort);
    fStructureControl->Show(true);
    // This has to follow the assignment of fStructureControl, since the method does nothing while
    // that field is null.
    SyncStructureControl();
    return fStructureControl;
}

// Climbs from the watched view towards the root and forgets the view if the climb runs out of
// parents first. A view that was taken out of the window, or put into another one, is therefore
// not handed out again.
PxView* WindowData::KeptContentControl()
{
    PxView* view = fContentControl.Get();
    while (view != nullptr && view != fStructureControl)
        view = view->GetParent();
    if (view == nullptr)
        fContentControl = ViewWatch();
    return fContentControl.Get();
}

PxView* WindowData::GetContentControl()
{
    // GetStructureControl stands last because it may build the root, which must not happen for a
    // view that is already there or during teardown.
    if (KeptContentControl() != nullptr || IsTearingDown() || GetStructureControl() == nullptr)
        return fContentControl.Get();
    // Here the content view belongs to the supplied root and is looked up by its ID, never built.
    // The result can be null if the root has no view with that ID.
    if (IsBackedByView()) {
        fContentControl = ViewWatch(fStructureControl->FindByID(kPxViewWindowContentID));
        PX_CHECK_AS(fContentControl.Get() != NULL, "fContentControl != NULL");
        return fContentControl.Get();
    }

    ControlRef content = nullptr;
    PX_VERIFY(CreateWindowContentView(&content));
    // The view is ours until the root takes it over: one that the root could not take is released, and made again at
    // the next request.
    Ref<PxView> made = Adopted(PxView::FindPxView(content));
    PX_REQUIRE_AS(made != nullptr, "fContentControl != NULL", "CantGetContent", nullptr);
    SetFlag(content, kContentViewCompositedTag);
    SetFlag(content, kContentViewNoInvalidateTag);
    made->SetID(kPxViewWindowContentID);
    PX_VERIFY(PxViewAddSubview(RefOfView(fStructureControl), content));
    // The parent decides whether the root has taken the view, not the status of the call above.
    if (made->GetParent() != fStructureControl)
        return nullptr;
    fContentControl = ViewWatch(made.Leak());
    if (fClass == kOverlayWindowClass)
        SetFlag(content, kContentViewNoFillTag);
    fContentControl->Show(true);
    // Needs both the watch and the parent in place, because KeptContentControl drops a view that
    // lacks either.
    SyncContentControl();
    return fContentControl.Get();
}

void WindowData::SyncStructureControl()
{
    if (!IsBackedByView() && fStructureControl != nullptr)
        FitViewToRegion(fStructureControl, fStructureControl, fStructureRegion);
}

void WindowData::SyncContentControl()
{
    // A kept content view proves that the root exists, since the climb ended at it; that is why
    // fStructureControl needs no test of its own.
    if (!IsBackedByView() && KeptContentControl() != nullptr)
        FitViewToRegion(fStructureControl, fContentControl.Get(), fContentRegion);
}

// The context is marked too, because its transform is built from the height of the window. The
// next GetDwContext then sets it up again.
void WindowData::SyncControlBounds()
{
    SyncStructureControl();
    SyncContentControl();
    SetContextInvalid(true);
}

Rect WindowData::GetFrameMetricsFromView()
{
    // The root is not built just to be asked: until it exists, the stored metrics are the answer.
    if (!IsBackedByView() || fStructureControl == nullptr)
        return fFrameMetrics;
    PxViewFrameMetrics metrics {};
    fStructureControl->GetFrameMetrics(&metrics);
    return { ToCoordinate(metrics.top), ToCoordinate(metrics.left), ToCoordinate(metrics.bottom),
        ToCoordinate(metrics.right) };
}

DwContextRef WindowData::GetDwContext()
{
    if (!IsBuffered() && !IsComposited())
        return fDwContext;
    if (fDwContext == nullptr) {
        fDwContext = Adopted(DwWindowContextCreate(GetDwSConnectionID(), fPlatformWindow, nullptr));
        // A new context has not been flipped yet; the mark makes the test below run ResetDwContext
        // on it.
        SetContextInvalid(true);
        if (fDwContext != nullptr && fScaleMode == kPxWindowScaleModeFrameworkScaled) {
            const float scale = PxGetScaleFactor();
            DwContextSetBaseCTM(fDwContext, DwAffineTransformScale(DwContextGetBaseCTM(fDwContext), scale, scale));
        }
    }
    if (IsContextInvalid())
        ResetDwContext();
    return fDwContext;
}

void WindowData::ResetDwContext()
{
    if (fDwContext == nullptr)
        return;
    DwContextResetCTM(fDwContext);
    DwContextResetClip(fDwContext);

    DwRect bounds {};
    DwSGetWindowBounds(GetDwSConnectionID(), fPlatformWindow, &bounds);
    // Puts the origin at the top left with y running down. In a window 300 high, y = 10 lands at
    // 300 - 10 = 290. With framework scaling by 2, the same point lands at 300 - 20 = 280.
    DwContextTranslateCTM(fDwContext, 0, bounds.size.height);
    DwContextScaleCTM(fDwContext, 1, -1);
    if (fScaleMode == kPxWindowScaleModeFrameworkScaled)
        DwContextScaleCTM(fDwContext, PxGetScaleFactor(), PxGetScaleFactor());
    // Without a context the method has returned before this, so the mark stays for the context
    // that is made later.
    SetContextInvalid(false);
}

// A move alone does not count. From { 0, 0, 100, 200 } to { 50, 50, 150, 250 } the size stays 200
// by 100, and the answer is false.
bool WindowData::ShouldRecalcRegionsSelf(const Rect* inOldBounds, const Rect* inNewBounds)
{
    const auto sizeOf = [](const Rect& inRect) { return MakePoint(RectWidth(inRect), RectHeight(inRect)); };
    return sizeOf(*inOldBounds) != sizeOf(*inNewBounds);
}

ControlRef _GetWindowStructureControl(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", nullptr);
    return RefOfView(data->GetStructureControl());
}
PX_CATCH(nullptr)

ControlRef _GetWindowContentControl(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", nullptr);
    return RefOfView(data->GetContentControl());
}
PX_CATCH(nullptr)

DwContextRef _GetWindowDwContext(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow", nullptr);
    return data->GetDwContext();
}
PX_CATCH(nullptr)

void _PxWindowResetDwContext(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindow");
    data->ResetDwContext();
}
PX_CATCH()
