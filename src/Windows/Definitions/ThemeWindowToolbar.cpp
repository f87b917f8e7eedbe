// The theme's window definition: the band above the content in which a toolbar shows.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/ThemeWindowDef.h"
#include "Windows/Source/WindowBounds.h"

#include <Platform/DwSConnection.h>
#include <Platform/Resources.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/PxObject.h>

namespace {

constexpr EventTime kSlideDuration = 0.35;

constexpr EventTypeSpec kToolbarEvents[] = {
    { kEventClassToolbar, kEventToolbarDisplayModeChanged },
    { kEventClassToolbar, kEventToolbarDisplaySizeChanged },
};
constexpr EventTypeSpec kRootEvents[] = { { kEventClassControl, kEventControlBoundsChanged } };

}

void ThemeWindowDef::SetToolbar(PxToolbarRef inToolbar)
{
    if (inToolbar == fToolbar)
        return;
    ToolbarConfigSheetDone();
    if (inToolbar == nullptr)
        return DetachToolbar();

    if (!fToolbarView)
        fToolbarView = ViewWatch(CreateToolbarView(GetWindowRef(), inToolbar));
    if (fToolbarView)
        _PxToolbarViewSetToolbar(fToolbarView->GetControlRef(), inToolbar);
    InstallToolboxHandler(
        PxObjectGetEventTarget(inToolbar), ToolbarEventHandler, kToolbarEvents, this, fToolbarHandlerRef.Out());
    // A view's own handler runs before the library's on its target, and with none but it the view hears of its
    // bounds without an event: this one is installed as an application's, to run first.
    if (PxView* const root = GetStructureControl()) {
        InstallEventHandler(
            root->GetEventTarget(), RootHandler, std::size(kRootEvents), kRootEvents, this, fRootHandler.Out());
    }
    fToolbar = Retained(inToolbar);
    HandleToolbarDisplayModeChanged();
}

void ThemeWindowDef::DetachToolbar()
{
    ShowHideToolbar(false, false);
    fToolbarHandlerRef.Reset();
    fRootHandler.Reset();
    ChildView(std::exchange(fToolbarView, {}).Get()).Remove();
    fToolbar.Reset();
}

OSStatus ThemeWindowDef::ToolbarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition)
{
    const Ref<ThemeWindowDef> self = Retained(static_cast<ThemeWindowDef*>(inDefinition));
    CallNextEventHandler(inCall, inEvent);
    self->HandleToolbarDisplayModeChanged();
    return noErr;
}

/// The root view spans the frame, so the toolbar takes the band's width, the content's, rather than the root's.
OSStatus ThemeWindowDef::RootHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition)
{
    const Ref<ThemeWindowDef> self = Retained(static_cast<ThemeWindowDef*>(inDefinition));
    if (!self->fToolbarView || !self->IsComposited())
        return eventNotHandledErr;
    CallNextEventHandler(inCall, inEvent);
    if (const ViewWatch view = self->fToolbarView) {
        const float width = RectWidth(self->GetToolbarRect(self->fToolbarHeight));
        view->SetFrame(PxRect { view->GetFrame().origin, { width, view->GetFrame().size.height } });
    }
    return noErr;
}

bool ThemeWindowDef::IsToolbarVisible()
{
    return fToolbarView && fToolbarView->IsLatentlyVisible();
}

bool ThemeWindowDef::ToggleToolbarVisible()
{
    if (!fToolbarView)
        return false;
    ShowHideToolbar(!IsToolbarVisible(), true);
    return true;
}

void ThemeWindowDef::FocusToolbar()
{
    if (IsToolbarVisible() && !fToolbarView->SubtreeContainsKeyboardFocus(false))
        PxViewAdvanceFocus(fToolbarView->GetControlRef(), 0);
}

Rect ThemeWindowDef::GetToolbarRect(SInt16 inHeight)
{
    Rect band = GetFramedRect();
    band.bottom = band.top + inHeight;
    return band;
}

Rect ThemeWindowDef::GetOptimalToolbarRect()
{
    return GetToolbarRect(fToolbarView ? ToCoordinate(OptimalSizeOf(*fToolbarView.Get()).height) : 0);
}

void ThemeWindowDef::PlaceToolbarView(Rect inBand)
{
    PlexkitLocalToWindowRect(GetStructurePort(), &inBand);
    fToolbarView->SetFrame(inBand);
}

void ThemeWindowDef::DrawToolbarView()
{
    if (!IsToolbarVisible())
        return;
    {
        const DrawingDisabled quiet(fToolbarView.Get());
        PlaceToolbarView(GetToolbarRect(fToolbarHeight));
    }
    Draw1Control(RefOfView(fToolbarView.Get()));
}

void ThemeWindowDef::ShowHideToolbar(bool inShow, bool inAnimate)
{
    if (!fToolbarView || IsToolbarVisible() == inShow)
        return;
    const Ref<ThemeWindowDef> self = Retained(this);
    if (!inShow) {
        fToolbarView->Hide(false);
        ResizeToolbar(0, inAnimate);
        return _PxToolbarNotifyWindowWillHide(fToolbar);
    }

    _PxToolbarNotifyWindowWillShow(fToolbar);
    ResizeToolbar(RectHeight(GetOptimalToolbarRect()), inAnimate);
    if (fToolbarView) {
        fToolbarView->Show(false);
        fToolbarView->ValidateSubtree();
    }
}

void ThemeWindowDef::HandleToolbarDisplayModeChanged()
{
    if (!IsToolbarVisible())
        return;
    const Rect band = GetOptimalToolbarRect();
    PlaceToolbarView(band);
    if (const SInt16 change = RectHeight(band) - fToolbarHeight; change != 0) {
        ResizeToolbar(RectHeight(band), false);
        MoveToolbarConfigSheet(fToolbarConfigSheet.get(), change);
    }
}

void ThemeWindowDef::ResizeToolbar(SInt16 inNewHeight, bool inAnimate)
{
    if (inNewHeight == fToolbarHeight)
        return;
    const ScopedValue animating(fIsToolbarAnimating, IsVisible());
    if (fIsToolbarAnimating) {
        fWindowImage.Reset(CreateDwSWindowCopy(GetPlatformWindow()));
        if (inNewHeight > 0 && fToolbarView) {
            PlaceToolbarView(GetOptimalToolbarRect());
            fToolbarImage = fToolbarView->CreateOffscreenImage(nullptr);
        }
    }
    const EventTime duration = inAnimate && fIsToolbarAnimating ? kSlideDuration : 0;
    SlideToolbarBand(fToolbarHeight, inNewHeight, duration, [this](SInt16 inHeight, SInt16 inChange) {
        fToolbarHeight = inHeight;
        OffsetWindowContent(GetWindowRef(), inChange);
    });
    fToolbarImage.Reset();
    fWindowImage.Reset();
}

/// While the band slides, no view draws: the toolbar comes from its image, and what lies below from the snapshot.
bool ThemeWindowDef::Paint()
{
    if (!fIsToolbarAnimating || !PX_CHECK(fWindowImage != kDwSNullWindowID))
        return false;
    Rect band = GetToolbarRect(fToolbarHeight);
    PlexkitLocalToWindowRect(GetStructurePort(), &band);
    if (fToolbarImage != nullptr) {
        const DwContextRef context = GetDwContext();
        const SavedGState saved(context);
        const PxRect clip = ToPxRect(band);
        DwContextClipToRect(context, clip);
        const PxSize size { clip.size.width, SizeOfImage(fToolbarImage).height };
        DrawDwImageFlipped(context, RectInCorner(clip, Corner::kBottomLeft, size), fToolbarImage);
    }

    DwRect snapshot {};
    DwSGetWindowBounds(DwSMainConnectionID(), fWindowImage, &snapshot);
    // The window grows and shrinks with the band, so the former content is copied to lie flush under the band:
    // all of it that fits, counted from the snapshot's bottom. Skipping the band's height at the snapshot's top
    // instead would drop the content's top rows while the band grows, and leave the rows under the band unpainted.
    const float bandBottom = fToolbarImage != nullptr ? band.bottom : band.top;
    const float height = std::min(BoundsOf(GetStructureRegion()).bottom - bandBottom, snapshot.size.height);
    const DwRect source = DwRectMake(0, snapshot.size.height - height, snapshot.size.width, height);
    CopyWindowImageRect(fWindowImage, GetPlatformWindow(), &source, DwPointZero);
    return true;
}

OSStatus ThemeWindowDef::RunToolbarConfigSheet()
{
    if (fToolbar == nullptr)
        return kNoToolbarErr;
    auto sheet = PxToolbarConfigSheet::Create(fToolbar, GetWindowRef());
    if (sheet == nullptr)
        return resNotFound;
    // A sheet whose end the window could not hear of would leave the toolbar being customised for good.
    PX_PROPAGATE(AddEventType(kEventClassToolbarConfigSheet, kEventToolbarConfigSheetDone));

    const Ref<ThemeWindowDef> self = Retained(this);
    fShouldHideAfterConfig = !IsToolbarVisible();
    ShowHideToolbar(true, true);
    fToolbarConfigSheet = std::move(sheet);
    SetToolbarViewFlag(fToolbarView.Get(), kPxToolbarViewConfigModeTag, true);
    fToolbarConfigSheet->Show();
    return noErr;
}

void ThemeWindowDef::ToolbarConfigSheetDone()
{
    if (EndToolbarConfigSheet(std::move(fToolbarConfigSheet), fToolbarView.Get()) && fShouldHideAfterConfig)
        ShowHideToolbar(false, true);
}

bool ThemeWindowDef::ProcessCommand(const PxCommand& inCommand)
{
    const bool available = fToolbar != nullptr && fToolbarConfigSheet == nullptr;
    if (inCommand.commandID == kPxCommandCustomizeToolbar) {
        if (available && IsToolbarConfigurable(fToolbar))
            RunToolbarConfigSheet();
        return true;
    }
    const bool shows = inCommand.commandID == kPxCommandShowToolbar;
    if (!available || (!shows && inCommand.commandID != kPxCommandHideToolbar))
        return false;
    ShowHideToolbar(shows, true);
    return true;
}

bool ThemeWindowDef::UpdateCommandStatus(const PxCommand& inCommand)
{
    const UInt32 id = inCommand.commandID;
    const bool customizes = id == kPxCommandCustomizeToolbar;
    if ((inCommand.attributes & kPxCommandFromMenu) == 0
        || (!customizes && id != kPxCommandShowToolbar && id != kPxCommandHideToolbar))
        return false;
    SetCommandItemEnabled(inCommand,
        fToolbar != nullptr && fToolbarConfigSheet == nullptr && (!customizes || IsToolbarConfigurable(fToolbar)));
    return true;
}
