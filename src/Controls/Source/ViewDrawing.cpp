// Where drawing starts, the switches for drawing and compositing, and contexts for views that were given none.
#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaContexts.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

using enum ViewState;

/// The window's own context, with its state saved and set up to draw just where the port would.
static DwContextRef BorrowWindowContext(WindowRef inWindow, GrafPtr inPort)
{
    const DwContextRef context = _GetWindowDwContext(inWindow);
    PX_REQUIRE(context != nullptr, "CantGetContext", DwContextRef {});
    // On success this saved state stays on the context, and ReleaseDrawContext takes it off. When
    // a step below fails, the restore at the end balances it here, so the window's context goes
    // back as it was found.
    DwContextSaveGState(context);
    if (PX_VERIFY(SyncDwContextOriginWithPort(context, inPort), "CantSyncOrigin") == noErr
        && PX_VERIFY(ClipDwSContextToSkClip(context, inPort), "CantSyncClip") == noErr
        && PX_VERIFY(_PxThemePrepareContext(inPort, context), "CantPrepContext") == noErr)
        return context;
    DwContextRestoreGState(context);
    return nullptr;
}

void PxView::Render(OptionBits inOptions, DwContextRef)
{
    // Comparing with the whole option instead of with zero makes this true only when every bit of
    // the option is set.
    const bool validates = (inOptions & kDrawControlOptionsValidateDraw) == kDrawControlOptionsValidateDraw;
    if (validates && (_PxViewGetDebugFlags() & kPxViewDebugFlashDirtyArea) != 0)
        PxViewFlashDirtyArea(GetWindowRef());
    Draw(kControlNoPart, GetSkPort(), inOptions);
}

void PxView::Draw(ControlPartCode inPart, GrafPtr inPort, OptionBits inOptions)
{
    PX_CHECK_AS(AreValidDrawOptions(inOptions), "valid_draw_options( options )");
    if (IsCompositingEnabled())
        DrawComposited(inPart, inPort, nullptr, inOptions, nullptr, nullptr);
    else
        DrawNonComposited(inPart, inPort, nullptr, inOptions);
}

// A subview counts one for its disabled parent, however deep the parent's own count goes.
void PxView::DisableDrawing()
{
    ++fDrawingDisabledCount;
    PX_CHECK(fDrawingDisabledCount != 0);
    // The count is 1 only on the step from enabled to disabled, so further calls do not descend.
    // Two calls on a fresh parent leave it at 2 and its subview at 1.
    for (PxView* subview = fFirstSubPane; fDrawingDisabledCount == 1 && subview != nullptr;
         subview = subview->fNextPane)
        subview->DisableDrawing();
}

void PxView::EnableDrawing()
{
    // While the parent is disabled, one of this view's counts belongs to it, and a caller cannot
    // take that one away: a count of 2 goes down to 1, but 1 is refused.
    const bool heldByParent = fParentPane != nullptr && !fParentPane->IsDrawingEnabled();
    PX_REQUIRE(fDrawingDisabledCount > (heldByParent ? 1 : 0), "DrawingAlreadyEnabled");
    // The count must drop before the loop, because each subview asks whether its parent is still
    // disabled before it gives up the count held for it.
    --fDrawingDisabledCount;
    for (PxView* subview = fFirstSubPane; IsDrawingEnabled() && subview != nullptr; subview = subview->fNextPane)
        subview->EnableDrawing();
}

void PxView::SetDrawingMode(ViewState inMode)
{
    // One of the two calls finds the view composited, if it is so before or after.
    const bool wasComposited = IsCompositingEnabled();
    InvalidateVisRgn();
    fDrawingMode = inMode;
    InvalidateVisRgn();
    InvalidateStructure();
    if (IsCompositingEnabled() == wasComposited)
        return;

    // Handlers of the event run arbitrary code and may dispose of the view, so it is tested again
    // before its subviews are visited.
    const ViewWatch self(this);
    SendControlCompositingModeChanged(this);
    if (self)
        ForEachSubview([&](PxView& ioSubview) {
            // Turning on wakes the subviews that were kPending; turning off sends those that were
            // kOn back to kPending. Those that are kOff match neither and keep their mode.
            ioSubview.AncestorDrawingModeChanged(wasComposited ? kOn : kPending, wasComposited ? kPending : kOn);
        });
}

void PxView::AncestorDrawingModeChanged(ViewState inMustBe, ViewState inNewMode)
{
    if (fDrawingMode == inMustBe)
        SetDrawingMode(inNewMode);
}

void PxView::EnableCompositing()
{
    // A view under a parent that is not composited can only wait as kPending.
    // AncestorDrawingModeChanged makes it kOn once the parent is composited.
    if (fDrawingMode == kOff)
        SetDrawingMode(fParentPane == nullptr || fParentPane->IsCompositingEnabled() ? kOn : kPending);
}

void PxView::DisableCompositing()
{
    if (fDrawingMode != kOff)
        SetDrawingMode(kOff);
}

GrafPtr PxView::GetSkPort() const
{
    if (!IsCompositingEnabled()) {
        const WindowRef window = GetWindowRef();
        return window != nullptr ? GetWindowPort(window) : nullptr;
    }
    // A composited view without a port of its own uses that of the nearest ancestor that has one.
    // The result is null when the search reaches the top without finding any.
    return fGrafPort != nullptr || fParentPane == nullptr ? fGrafPort : fParentPane->GetSkPort();
}

GrafPtr PxView::GetSkankyPortForFontWork()
{
    // The port is made on the first call and shared by all later ones. A failed creation is kept
    // too, since the initializer runs only once.
    static const GrafPtr sSkankyPort = [] {
        const SavedPort saved;
        return CreateNewPort();
    }();
    PX_CHECK(sSkankyPort != nullptr);
    return sSkankyPort;
}

DwContextRef PxView::CreateDrawContext()
{
    // ReleaseDrawContext reads this flag to learn how to give the context back. There is one flag
    // per view, so a context should be released before the next is created.
    fCreatedDrawContext = false;
    const WindowRef window = GetWindowRef();
    // The window's context is borrowed only while the window's port is the current one. Otherwise,
    // or when borrowing fails, a new context is made.
    if (PX_CHECK(window != nullptr) && GetSkGlobalsThePort() == GetWindowPort(window)) {
        if (const DwContextRef context = BorrowWindowContext(window, GetWindowPort(window)))
            return context;
    }
    DwContextRef context = nullptr;
    fCreatedDrawContext = PX_VERIFY(_PxThemeCreateContext(&context), "CantCreateContext") == noErr;
    return fCreatedDrawContext ? context : nullptr;
}

void PxView::ReleaseDrawContext(DwContextRef inContext)
{
    PX_REQUIRE(inContext != nullptr, "InvalidContext");
    DwContextSynchronize(inContext);
    if (fCreatedDrawContext)
        PX_VERIFY(_PxThemeReleaseContext(inContext));
    else
        DwContextRestoreGState(inContext);
}

DwContextRef PxView::BeginDwRendering()
{
    const GrafPtr port = GetSkGlobalsThePort();
    DwContextRef context = nullptr;
    if (PX_VERIFY(_PxThemeCreatePortContext(port, kPortContextUsualOptions, &context), "CantCreateContext") != noErr)
        return nullptr;
    // The shift leads to the lower left corner of the bounds, measured from the bottom of the
    // port. In a port 200 high, bounds at (10, 20) with height 50 end at 70, so the shift is (10,
    // 130).
    if (IsCompositingEnabled())
        DwContextTranslateCTM(context, fBounds.origin.x, RectHeight(BoundsOf(port)) - PxRectGetMaxY(&fBounds));
    return context;
}

void PxView::EndDwRendering(DwContextRef inContext)
{
    // The release is given the same options that BeginDwRendering used for the creation, so the
    // two must be changed together.
    _PxThemeReleasePortContext(inContext, kPortContextUsualOptions);
}
