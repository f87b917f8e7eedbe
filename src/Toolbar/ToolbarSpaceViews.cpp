// The views of the standard spacing items: a space of fixed width, a flexible space and a dotted separator. They
// draw nothing in use, an outline while the toolbar is customised, and a picture in the customisation palette.

#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "Toolbar/PxToolbarItemView.h"
#include "Toolbar/ToolbarViewMaking.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Plexa/PxObject.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

constexpr UInt32 kSpacerFeatures = kPxViewIgnoresClicks | 0x8000;
constexpr float kSpaceWidth = 32;
// Serves as the greatest height of all three views and also as the greatest width of the flexible
// space.
constexpr float kTallest = 1000;
constexpr float kSeparatorWidth = 12;
constexpr float kSeparatorMinimumHeight = 5;
constexpr float kTickInset = 2;
constexpr float kTickLen = 1;
constexpr float kTickSpacing = 2;
constexpr float kOutlineTop = 3.5f;
constexpr float kOutlineShrink = 6;
constexpr float kMetalOutlineGrey = 0.53921f;
constexpr float kOutlineGrey = 0.73921f;
constexpr float kMetalDotGrey = 0.4f;
constexpr float kDotGrey = 0.5f;
/// Puts a one-pixel line on the middle of a pixel column.
constexpr float kPixelCenter = 0.5f;

// These two are sent to the view itself, whereas the menu request below is listened for on the
// toolbar item.
constexpr EventTypeSpec kConfigurationEvents[] = {
    { kEventClassToolbarItemView, kPxToolbarItemViewEventEnterConfiguration },
    { kEventClassToolbarItemView, kPxToolbarItemViewEventExitConfiguration },
};
constexpr EventTypeSpec kMenuRequest[] = { { kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem } };

// A missing window, or one whose attributes cannot be read, counts as not metal.
bool IsMetalWindow(WindowRef inWindow)
{
    WindowAttributes attributes = 0;
    return inWindow != nullptr && GetWindowAttributes(inWindow, &attributes) == noErr
        && (attributes & kWindowMetalAttribute) != 0;
}

/// Configuration mode lets the spacers take clicks, so that they can be dragged.
OSStatus FollowConfigurationMode(PxView& ioView, EventRef inEvent)
{
    if (!IsEvent(inEvent, kEventClassToolbarItemView, kPxToolbarItemViewEventEnterConfiguration)
        && !IsEvent(inEvent, kEventClassToolbarItemView, kPxToolbarItemViewEventExitConfiguration))
        return eventNotHandledErr;
    const bool entering = GetEventKind(inEvent) == kPxToolbarItemViewEventEnterConfiguration;
    // The first argument sets features and the second clears them. Only the click feature changes,
    // so the other bit of kSpacerFeatures stays set in both modes.
    ioView.ChangeFeatures(entering ? 0 : UInt32(kPxViewIgnoresClicks), entering ? UInt32(kPxViewIgnoresClicks) : 0);
    return noErr;
}

void MakeSpacer(PxView& ioView)
{
    ioView.SetAccessibilityIgnored(true);
    ioView.ChangeFeatures(kSpacerFeatures, 0);
}

// Holds two handlers: one on the view, installed by the constructor, which follows configuration
// mode, and one on the toolbar item, which can be installed only in Initialize, where the item is
// first known. What it draws and how large it is depend on whether its parent says that it is a
// palette.
class PxToolbarSpaceView : public PxView {
public:
    explicit PxToolbarSpaceView(PxObjectRef inRef)
        : PxView(inRef)
    {
        MakeSpacer(*this);
        InstallToolboxHandler(GetEventTarget(), EventHandler, kConfigurationEvents, this, fHandler.Out());
    }

    // Each class needs an identifier of its own, as the create functions at the end pick the class
    // by it.
    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxToolbarSpaceView, PxView>(KYSTR("orvel.pxtoolbarspaceview"));
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        // The view core finishes every view here, whatever event made it.
        PX_PROPAGATE(PxView::Initialize(inEvent));
        PxToolbarItemRef item = nullptr;
        PX_PROPAGATE(ReadParam(inEvent, kEventParamToolbarItem, typePxToolbarItemRef, item));
        // The item view lets go of the item before its subviews go, and the handler must be removed from a target
        // that still exists: the view holds the item until then.
        fToolbarItem = Retained(item);
        return InstallToolboxHandler(
            PxObjectGetEventTarget(fToolbarItem), ToolbarItemHandler, kMenuRequest, this, fToolbarItemHandler.Out());
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxToolbarSpaceView\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, 'tspc' }; }
    // The picture is loaded on first use and not in the constructor, so a subclass's override is
    // the one that is called.
    virtual KyStringRef GetPaletteImageName() const { return KYSTR("PxToolbarSpace"); }

    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        // Equal limits fix the view at the size of its picture, or at zero size if there is no
        // picture.
        if (InPalette()) {
            *outMinimum = *outMaximum = PalettePictureSize();
            return true;
        }
        *outMinimum = { Scaled(kSpaceWidth), Scaled(1) };
        *outMaximum = { Scaled(kSpaceWidth), Scaled(kTallest) };
        // The width is fixed, so the toolbar's layout gives this view no share of the leftover
        // width, while the height may follow the row.
        return true;
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
        const PxRect bounds = GetBounds();
        // The palette is tested first, so the picture is shown there whatever the configuration
        // mode.
        if (InPalette()) {
            LoadPaletteImageIfNecessary();
            if (fPaletteImage == nullptr)
                return;
            // The picture is centred, with the offsets floored to whole units so that it is not
            // blurred by falling between pixels.
            const PxSize size = PalettePictureSize();
            const PxRect picture { { bounds.origin.x + std::floor((bounds.size.width - size.width) / 2),
                                       bounds.origin.y + std::floor((bounds.size.height - size.height) / 2) },
                size };
            DrawDwImageFlipped(context, picture, fPaletteImage);
            return;
        }
        if (!fConfigMode)
            return;
        // Puts back the stroke colour when the method ends.
        const SavedGState saved(context);
        const float grey = IsMetalWindow(GetWindowRef()) ? kMetalOutlineGrey : kOutlineGrey;
        PxDwContextSetRGBStrokeColor(context, grey, grey, grey, 1);
        PxRect outline = bounds;
        // Scaled floors the constant: at a scale factor of 1 the top moves down by 3 and the
        // height shrinks by 6, so a view 32 high gets an outline from 3 to 29.
        outline.origin.y += Scaled(kOutlineTop);
        outline.size.height -= Scaled(kOutlineShrink);
        DwContextStrokeRect(context, outline);
    }

protected:
    // Asks the window for its factor at each call, so a move to a window with another factor needs
    // no update here. At a factor of 1.25 a length of 32 becomes 40.
    float Scaled(float inLength) const { return std::floor(inLength * ToolbarScaleFactorOfWindow(GetWindowRef())); }

    // Asked of the parent each time, since the answer changes with the parent. A view without a
    // parent, or with one that does not answer the tag, is not in a palette.
    bool InPalette() const
    {
        Boolean inPalette = false;
        return GetParent() != nullptr
            && GetParent()->GetData(kPxToolbarViewPaletteTag, kControlNoPart, sizeof(inPalette), nullptr, &inPalette)
            == noErr
            && inPalette != 0;
    }

private:
    void LoadPaletteImageIfNecessary()
    {
        // A load that failed is tried again at the next call, as the null reference is the only
        // record kept.
        if (fPaletteImage == nullptr)
            fPaletteImage = Adopted(PlexkitGetFrameworkImage(GetPaletteImageName(), KYSTR("png")));
    }

    // Loads the picture if need be, so asking for the size constraints in a palette can already
    // read the image.
    PxSize PalettePictureSize()
    {
        LoadPaletteImageIfNecessary();
        if (fPaletteImage == nullptr)
            return {};
        return { Scaled(static_cast<float>(DwImageGetWidth(fPaletteImage))),
            Scaled(static_cast<float>(DwImageGetHeight(fPaletteImage))) };
    }

    static OSStatus EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
    {
        auto* const self = static_cast<PxToolbarSpaceView*>(inView);
        // Success comes back for the two configuration events alone, so the test of the kind below
        // tells entering from leaving without looking at the class again.
        const OSStatus status = FollowConfigurationMode(*self, inEvent);
        if (status != noErr)
            return status;
        self->fConfigMode = GetEventKind(inEvent) == kPxToolbarItemViewEventEnterConfiguration;
        // The outline appears or goes with the mode, so a visible view has to be drawn anew.
        if (self->IsVisible())
            self->Invalidate();
        return noErr;
    }

    /// Spaces have no entry in the overflow menu.
    static OSStatus ToolbarItemHandler(EventHandlerCallRef, EventRef inEvent, void*)
    {
        return IsEvent(inEvent, kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem) ? noErr : eventNotHandledErr;
    }

    Ref<DwImageRef> fPaletteImage;
    OwnedEventHandler fHandler;
    bool fConfigMode = false;
    // Must stay declared before fToolbarItemHandler: members are destroyed in reverse order, so
    // the handler is removed while the item is still held.
    Ref<PxObjectRef> fToolbarItem;
    OwnedEventHandler fToolbarItemHandler;
};

// Differs from the fixed space in its identifiers, picture and size limits; the handlers, drawing
// and hold on the item are inherited.
class PxToolbarFlexibleSpaceView : public PxToolbarSpaceView {
public:
    using PxToolbarSpaceView::PxToolbarSpaceView;

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxToolbarFlexibleSpaceView, PxView>(KYSTR("orvel.pxflexiblespaceview"));
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, 'tflx' }; }
    KyStringRef GetPaletteImageName() const override { return KYSTR("PxToolbarFlexibleSpace"); }

    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        // In a palette it must be as rigid as the other views there, so the base class answers
        // with the picture's size.
        if (InPalette())
            return PxToolbarSpaceView::GetSizeConstraintsSelf(outMinimum, outMaximum);
        *outMinimum = { Scaled(1), Scaled(1) };
        *outMaximum = { Scaled(kTallest), Scaled(kTallest) };
        // A minimum width of 1 against a maximum of 1000 makes the view flexible to the toolbar's
        // layout, which widens it with the room left over.
        return true;
    }
};

// Derives from PxView directly and has neither a palette picture nor a configuration flag.
// DrawSelf therefore draws the same dots in every mode, and configuration mode changes only
// whether the view takes clicks.
class PxToolbarSeparatorItemView : public PxView {
public:
    explicit PxToolbarSeparatorItemView(PxObjectRef inRef)
        : PxView(inRef)
    {
        MakeSpacer(*this);
        InstallToolboxHandler(GetEventTarget(), EventHandler, kConfigurationEvents, this);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredClassID<PxToolbarSeparatorItemView, PxView>(KYSTR("orvel.pxtoolbarseparatorview"));
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        ioLog.Write("PxToolbarSeparatorItemView\n");
        PxView::PrintDebugInfo(ioLog);
    }

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, 'tsep' }; }

    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        const float factor = ToolbarScaleFactorOfWindow(GetWindowRef());
        *outMinimum = { std::floor(kSeparatorWidth * factor), std::floor(kSeparatorMinimumHeight * factor) };
        *outMaximum = { std::floor(kSeparatorWidth * factor), std::floor(kTallest * factor) };
        // Only the height may vary, so the separator takes no share of the leftover width.
        return true;
    }

    // Draws the dots as one dashed vertical line, after working out how many fit and moving the
    // line down so that they stand centred.
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
        const PxRect bounds = GetBounds();
        const float factor = ToolbarScaleFactorOfWindow(GetWindowRef());
        const float inset = std::ceil(kTickInset * factor);
        // At a middle of 6 the line runs at 6.5, so that a line one unit wide covers a single
        // pixel column evenly.
        const float x = std::trunc(DwRectGetMidX(bounds)) + kPixelCenter;
        float y1 = DwRectGetMinY(bounds) + inset;
        float y2 = DwRectGetMaxY(bounds) - inset;
        const float height = y2 - y1;
        const float step = (kTickLen + kTickSpacing) * factor;
        // The last dot needs no space after it, hence one dot's length comes off before the
        // division and 1 is added. A view 34 high has 30 left within the insets: 29 / 3 + 1
        // truncates to 10 dots.
        const float dots = std::trunc((height - factor) / step + 1);
        // Ten dots cover 9 * 3 + 1 = 28 of those 30, which leaves a slack of 1 above them. The
        // 0.49 rounds an odd half downwards, so that the dots sit higher rather than lower.
        const float slack = std::floor((height - ((dots - 1) * step + 1)) / 2 + 0.49f);
        y1 = std::floor(y1 + slack + 0.5f);
        // Both ends move together, so the line keeps its length: from 3 to 33 in the example, with
        // the last dot at 30 and the next one due just where the line stops.
        y2 = std::floor(y2 + slack + 0.5f);
        const SavedGState saved(context);
        const float dash[] = { std::floor(kTickLen * factor), std::floor(kTickSpacing * factor) };
        DwContextBeginPath(context);
        DwContextSetLineWidth(context, factor);
        // The pattern starts at phase 0, so the first dot begins exactly at y1.
        DwContextSetLineDash(context, 0, dash, std::size(dash));
        DwContextMoveToPoint(context, x, y1);
        DwContextAddLineToPoint(context, x, y2);
        const float grey = IsMetalWindow(GetWindowRef()) ? kMetalDotGrey : kDotGrey;
        PxDwContextSetRGBStrokeColor(context, grey, grey, grey, 1);
        DwContextStrokePath(context);
    }

private:
    static OSStatus EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
    {
        return FollowConfigurationMode(*static_cast<PxToolbarSeparatorItemView*>(inView), inEvent);
    }
};

/// Space views are made from an object's initialisation event, the separator from a view's construct event.
OSStatus CreateSpaceView(KyStringRef inClassID, PxToolbarItemRef inItem, ControlRef* outView)
{
    Ref<EventRef> event;
    PX_TRY(CreateEvent(nullptr, kEventClassPxObject, kEventPxObjectInitialize, 0, 0, event.Out()),
        "CantCreateInitializeEvent");
    // The item travels as the event parameter that PxToolbarSpaceView::Initialize reads back and
    // holds on to.
    return CreateToolbarViewOfClass(inClassID, event, kEventParamToolbarItem, typePxToolbarItemRef, &inItem, outView);
}

}

OSStatus _PxToolbarSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
try {
    return CreateSpaceView(PxToolbarSpaceView::GetClassID(), inItem, outView);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarFlexibleSpaceViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
try {
    return CreateSpaceView(PxToolbarFlexibleSpaceView::GetClassID(), inItem, outView);
}
PX_CATCH(memFullErr)

OSStatus _PxToolbarSeparatorViewCreate(PxToolbarItemRef inItem, ControlRef* outView)
try {
    // The separator's class has no Initialize of its own, so unlike the spaces it neither reads
    // nor holds the item passed here.
    return CreateToolbarView(
        PxToolbarSeparatorItemView::GetClassID(), kEventParamToolbarItem, typePxToolbarItemRef, &inItem, outView);
}
PX_CATCH(memFullErr)
