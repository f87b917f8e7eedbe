// The picture of a toolbar's default set in the customisation sheet, which the user drags into the toolbar to
// put its items back as they were.

#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/ToolbarViewMaking.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/Drag.h>
#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/PxObject.h>

namespace {

constexpr float kFrameGrey = 0.5f;
constexpr OptionBits kSizeChanged = 0x4;
const KyStringRef kDefaultToolbarIdentifier = KYSTR("orvel.plexa.toolbar.default");

// Shows a cached picture of the default set and starts a drag that carries just a marker flavour.
// The picture comes from a temporary toolbar built by CreateImage, and it also decides the view's
// size, so a question about size may be what first builds it. What happens on a drop is up to the
// toolbar that receives the marker.
class PxToolbarDefaultItemsView : public PxView {
public:
    using PxView::PxView;

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxToolbarDefaultItemsView, PxView>(KYSTR("orvel.plexa.view.toolbar.defaultitemsview"));
    }

    // The toolbar arrives as an event parameter that _PxToolbarDefaultItemsViewCreate passes in.
    // Without it fToolbar stays null, CreateImage gives nothing, and the view draws its frame
    // alone.
    OSStatus Initialize(EventRef inEvent) override
    {
        const OSStatus status = PxView::Initialize(inEvent);
        if (status == noErr)
            fToolbar = GetParam<PxToolbarRef>(inEvent, kEventParamToolbar, typePxToolbarRef).value_or(nullptr);
        return status;
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxToolbarDefaultItemsView\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, 'tspc' }; }
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXImage"); }
    ControlPartCode GetPartHitSelf(const PxPoint&) override { return kPxToolbarViewPart; }

    // Minimum and maximum are the same, which fixes the view at the size of its picture. Without a
    // picture both are zero.
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        *outMinimum = *outMaximum = PictureSize();
        return true;
    }

    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        const PxSize size = PictureSize();
        *outSize = { static_cast<float>(ToCoordinate(size.width)), static_cast<float>(ToCoordinate(size.height)) };
        StoreIfWanted(outBaseline, 0.0f);
        return true;
    }

    // CreateImage lays the temporary toolbar out in this view's width, so a new size makes the
    // picture stale. It is rebuilt at the next draw or size question; a mere move keeps it.
    void BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&) override
    {
        if ((inChanges & kSizeChanged) != 0)
            fToolbarImage.Reset();
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
        const PxRect bounds = GetBounds();
        LoadToolbarImageIfNecessary();
        if (fToolbarImage != nullptr) {
            // The picture is drawn at its own size from the origin of the bounds, so it isn't
            // stretched when the view is larger.
            const PxRect picture { bounds.origin, PictureSize() };
            PxViewDrawDwImage(context, &picture, fToolbarImage);
        }
        const SavedGState saved(context);
        DwContextSetLineWidth(context, 1);
        PxDwContextSetRGBStrokeColor(context, kFrameGrey, kFrameGrey, kFrameGrey, 1);
        // A stroke is centred on its path, so half of this one-unit line falls inside the bounds
        // and half outside.
        DwContextStrokeRect(context, bounds);
    }

    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;

private:
    PxSize PictureSize()
    {
        LoadToolbarImageIfNecessary();
        if (fToolbarImage == nullptr)
            return {};
        return { static_cast<float>(DwImageGetWidth(fToolbarImage)),
            static_cast<float>(DwImageGetHeight(fToolbarImage)) };
    }

    // A failed attempt isn't remembered: fToolbarImage stays null and the next call tries again.
    void LoadToolbarImageIfNecessary()
    {
        if (fToolbarImage == nullptr)
            fToolbarImage = CreateImage(false);
    }

    Ref<DwImageRef> CreateImage(bool inForDrag);

    PxToolbarRef fToolbar = nullptr;
    Ref<DwImageRef> fToolbarImage;
};

// Builds a second toolbar holding the default items, puts its view into this window just long
// enough to render it offscreen, then disposes of the view. The view's background is switched off
// for the picture shown in the sheet and left as it is for the drag. An empty result means
// failure, and callers test for it.
Ref<DwImageRef> PxToolbarDefaultItemsView::CreateImage(bool inForDrag)
{
    if (fToolbar == nullptr || GetWindowRef() == nullptr)
        return {};
    Ref<PxObjectRef> toolbar;
    if (PxToolbarCreate(kDefaultToolbarIdentifier, 0, toolbar.Out()) != noErr)
        return {};
    // The temporary toolbar borrows the real one's delegate before any items are set, because the
    // delegate is what can make items from their identifiers.
    if (PxObjectRef delegate = PxToolbarGetDelegate(fToolbar); delegate != nullptr)
        PxToolbarSetDelegate(toolbar, delegate);
    PxToolbarSetDisplayMode(toolbar, kPxToolbarDisplayModeIconAndLabel);

    ControlRef view = nullptr;
    if (_PxToolbarViewCreate(GetWindowRef(), toolbar, &view) != noErr || view == nullptr)
        return {};
    SetViewData<Boolean>(view, kPxToolbarViewDrawBorderTag, false);
    if (!inForDrag)
        SetViewData<Boolean>(view, kPxToolbarViewRenderBackgroundTag, false);
    KyArrayRef identifiers = nullptr;
    // The array comes from a copy call, so it is released here. If the call fails, the toolbar is
    // rendered without items.
    if (_PxToolbarCopyDefaultIdentifiers(fToolbar, &identifiers) == noErr) {
        PxToolbarSetItemsWithIdentifiers(toolbar, identifiers);
        KyRelease(identifiers);
    }
    Rect frame {};
    GetControlBounds(GetControlRef(), &frame);
    Rect best = frame;
    SInt16 baseline = 0;
    GetBestControlRect(view, &best, &baseline);
    // Top, left and right come from this view and just the height from the best size. With a frame
    // from top 10 to right 400 and a best height of 60, the bottom is 70 and the right stays 400.
    const Rect placed { static_cast<SInt16>(frame.top), frame.left,
        static_cast<SInt16>(frame.top + (best.bottom - best.top)), frame.right };
    SetControlBounds(view, &placed);
    // The view is made visible for the offscreen rendering without being drawn in the window, and
    // is hidden again before it is disposed of.
    SetControlVisibility(view, true, false);
    DwImageRef image = nullptr;
    PxRect imageFrame {};
    PxViewCreateOffscreenImage(view, 0, &imageFrame, &image);
    SetControlVisibility(view, false, false);
    DisposeControl(view);
    return Adopted(image);
}

// Starts the drag once the mouse has moved; a plain click does nothing. Failures on the way also
// return noErr, so the click counts as handled.
OSStatus PxToolbarDefaultItemsView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    StoreIfWanted(outPart, kPxToolbarViewPart);
    const PxPoint mouse = GetParam<PxPoint>(inEvent, kEventParamMouseLocation).value_or(PxPoint {});
    PxPoint inWindow = mouse;
    ConvertPointToView(inWindow, nullptr);
    Point global { ToCoordinate(inWindow.y), ToCoordinate(inWindow.x) };
    PlexkitWindowToGlobalPoint(GetWindowRef(), &global);
    if (!WaitMouseMoved(global))
        return noErr;
    DragRef drag = nullptr;
    if (NewDrag(&drag) != noErr)
        return noErr;
    const Owned<RgnHandle, DisposeRgn> region(NewRgn());
    const PxRect bounds = GetBounds();
    EventRecord record {};
    ConvertEventRefToEventRecord(inEvent, &record);
    // The offset runs from the mouse to the picture's corner: with bounds at 0, 0 and the mouse at
    // 30, 12 it is -30, -12, which keeps the picture where it was under the pointer.
    const PxPoint offset { bounds.origin.x - mouse.x, bounds.origin.y - mouse.y };
    PxRect area = bounds;
    ConvertRectToView(area, nullptr);
    Rect outline { ToCoordinate(area.origin.y), ToCoordinate(area.origin.x), ToCoordinate(DwRectGetMaxY(area)),
        ToCoordinate(DwRectGetMaxX(area)) };
    PlexkitWindowToGlobalRect(GetWindowRef(), &outline);
    RectRgn(region, &outline);
    const Ref<DwImageRef> picture = CreateImage(true);
    if (picture != nullptr)
        PX_VERIFY(SetDragImageWithDwImage(drag, picture, &offset, 0));
    // The byte's value carries no meaning. PxToolbarView::DragEnterSelf looks just for the
    // presence of the flavour.
    const UInt8 present = 1;
    AddDragItemFlavor(drag, 1, kPxToolbarDefaultItemsFlavor, &present, sizeof(present), flavorSenderOnly);
    SetDragAllowableActions(drag, kDragActionNothing, false);
    // The converted record gets the same global point that was used to wait for the movement, so
    // the drag starts from where the press was.
    record.where = global;
    TrackDrag(drag, &record, region);
    DisposeDrag(drag);
    return noErr;
}

}

// The new view is returned hidden, so the caller has to show it. Visibility is touched only on
// success, when outView holds a view.
OSStatus _PxToolbarDefaultItemsViewCreate(PxToolbarRef inToolbar, ControlRef* outView)
try {
    const OSStatus status = CreateToolbarView(
        PxToolbarDefaultItemsView::GetClassID(), kEventParamToolbar, typePxToolbarRef, &inToolbar, outView);
    if (status == noErr)
        SetControlVisibility(*outView, false, false);
    return status;
}
PX_CATCH(memFullErr)
