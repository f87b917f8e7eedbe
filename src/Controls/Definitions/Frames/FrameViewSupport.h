// What the views of a window's frame share.
#pragma once

#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Windows/Definitions/StandardDefinitions.h"

#include <Platform/DwContext.h>
#include <Platform/KyArray.h>
#include <Platform/KyString.h>
#include <Plexa/ThemeTypes.h>
#include <Plexa/WindowTypes.h>

class PxContentView;
class PxGrowBoxView;

/// A subview that its parent keeps track of. It turns null when anybody disposes of the view.
template<typename Class>
class ChildView {
public:
    ChildView() = default;
    explicit ChildView(Class* inView)
        : fWatch(inView)
    {
    }

    Class* Get() const { return static_cast<Class*>(fWatch.Get()); }
    Class* operator->() const { return Get(); }
    explicit operator bool() const { return static_cast<bool>(fWatch); }

    /// Takes the view out of its parent, even if somebody else holds on to it.
    void Remove()
    {
        PxView* const view = std::exchange(fWatch, ViewWatch()).Get();
        if (view == nullptr || view->GetParent() == nullptr)
            return;
        view->RemoveFromSuperView();
        view->Release();
    }

private:
    ViewWatch fWatch;
};

/// A view just made, disposed of unless a parent takes it: the parent owns its subviews.
using MadeView = Owned<ControlRef, DisposeControl>;

/// Makes the view a subview of the parent, which owns it from then on.
inline OSStatus HandToParent(PxView& ioParent, MadeView& ioMade)
{
    PX_PROPAGATE(ioParent.AddSubView(PxView::FindPxView(ioMade)));
    static_cast<void>(ioMade.Leak());
    return noErr;
}

/// A tracking area that follows a rectangle. An empty rectangle means no area.
class RectTrackingArea {
public:
    void Set(PxView& ioView, const PxRect& inRect);
    void Remove(PxView& ioView) { Set(ioView, DwRectZero); }
    bool Is(PxViewTrackingAreaRef inArea) const { return fArea != nullptr && fArea == inArea; }

private:
    PxViewTrackingAreaRef fArea = nullptr;
    PxRect fRect {};
};

/// Makes a view of a class, without a parent or bounds. `inPrepare` may add to the construction event; a construction
/// event that cannot be made is reported under `inEventLabel`, when there is one.
OSStatus CreateFrameView(KyStringRef inClassID, ControlRef* outControl,
    const std::function<void(EventRef)>& inPrepare = nullptr, const char* inEventLabel = nullptr);

/// Makes the content view of a root view, and shows it.
OSStatus AddContentView(PxView& ioRoot, ChildView<PxContentView>& outContent);
/// Makes a grow box in a root view, and shows it. A failure is reported and gives none.
ChildView<PxGrowBoxView> AddGrowBox(PxView& ioRoot, bool inTransparent);

PxSize OptimalSizeOf(PxView& inView);
/// Gives a view its optimal size, and keeps its origin.
void AutoSizeButton(PxView& ioView);

/// A null window has no attributes, is not highlighted and is not scaled.
WindowAttributes AttributesOfWindow(WindowRef inWindow);
ThemeDrawState DrawStateOfWindow(WindowRef inWindow);
bool IsScaledByApplication(WindowRef inWindow);
/// The factor by which the frame's own measures grow.
float FrameScaleOfWindow(WindowRef inWindow);
float ScaledLength(float inLength, float inFactor);
PxSize ScaledSize(PxSize inSize, float inFactor);

/// Removes the handler, and installs it again on the window, if there is one.
void MoveHandlerToWindow(OwnedEventHandler& ioHandler, WindowRef inWindow, EventHandlerUPP inProc, EventTypes inTypes,
    void* inUserData, KyStringRef inDebugName);

ControlPartCode PartIfInside(const PxView& inView, const PxPoint& inPoint);
/// Where the mouse of a view's track event is on the screen.
Point GlobalMouseOfTrackEvent(const PxView& inView, EventRef inEvent);
/// With the command key, a click leaves the order of the windows alone.
ClickActivationResult ActivationUnlessCommandKey(EventRef inEvent);

PxRect InsetByMetrics(const PxRect& inRect, const PxViewFrameMetrics& inMetrics);

enum class Corner {
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight
};
PxRect RectInCorner(const PxRect& inBounds, Corner inCorner, PxSize inSize);

/// Adds the outline of a grow box in the corner of a window's content; memFullErr when memory runs short for it.
OSStatus AddGrowBoxOutline(const Rect& inContent, PxSize inGrowBoxSize, RgnHandle ioRegion);

/// Invalidates what a resize has added to a view, and says whether it has added anything.
bool InvalidateGrownArea(PxView& ioView, const PxRect& inOldBounds, const PxRect& inNewBounds);
/// Has patterns start at a point of the context's user space.
void SetPatternOrigin(DwContextRef inContext, PxPoint inOrigin);

/// A rectangle without its four corners, which are as wide and as high as the insets say.
Shape ShapeWithoutCorners(const PxRect& inBounds, const PxViewFrameMetrics& inCorners);
