// Window animations, and the minimise-to-icon effect.

#include "ToolboxUtils/Animation/WindowAnimation.h"

#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ServerUpdateHold.h"
#include "ToolboxUtils/Animation/SwirlaMesh.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSWindows.h>

namespace {

using ServerRegion = Owned<DwSRegionObj, DwSReleaseObj>;

// The getter is a parameter so that one body serves both the shape and the clip shape. The region
// is owned here and released on every return, the early one included.
DwSError GetShapeBounds(auto inGetShape, DwSConnectionID inConnection, DwSWindowID inWindow, DwRect& outBounds)
{
    ServerRegion shape;
    PX_PROPAGATE(inGetShape(inConnection, inWindow, shape.Out()));
    return DwSGetRegionBounds(shape, &outBounds);
}

class SwirlaAnimation final : public PlexkitWindowAnimation {
public:
    struct Icon {
        DwSWindowID window;
        DwRect rect;
        DwRect clip;
    };

    // The direction is chosen once, from the rectangles at creation, and stays fixed. The icon or
    // the window may move during the effect, and choosing again for each frame could make the mesh
    // jump from one axis to the other.
    SwirlaAnimation(DwSConnectionID inConnection, DwSWindowID inWindow, const DwRect& inWindowRect,
        DwSOrderOp inOrderOp, DwSWindowID inOtherWindow, const Icon& inIcon)
        : PlexkitWindowAnimation(inConnection, inWindow, inWindowRect)
        , fIcon(inIcon)
        , fDirection(ChooseSwirlaDirection(inWindowRect, inIcon.rect))
        , fOrderOp(inOrderOp)
        , fOtherWindow(inOtherWindow)
    {
        // Tells the first SetProgress whether it has to order the window in.
        DwSWindowIsOrderedIn(fConnection, fWindow, &fIsOrderedIn);
    }

    // A frame that the server cannot show whole, as when memory runs short, is not answered as a failure: the
    // effect goes on, and the next frame installs its own mesh, so there is nothing a caller could do about this one.
    void SetProgress(float inProgress) override
    {
        // The warp goes on before the window is ordered in. An effect that starts at progress 1
        // thus shows the window first inside the icon, not at full size for a moment.
        setSwirlaEffect(fDirection, inProgress);
        // The exchange returns the old state and leaves true behind, so the window is ordered in
        // at most once, however many frames follow.
        if (!std::exchange(fIsOrderedIn, true))
            DwSOrderWindow(fConnection, fWindow, fOrderOp, fOtherWindow);
    }

private:
    /// Installs on the window the mesh of that progress toward the icon, wherever the icon is now; where it was when
    /// the effect was made, when the server cannot say.
    void setSwirlaEffect(SwirlaDirection inDirection, float inProgress) const
    {
        DwRect icon {};
        if (DwSGetScreenRectForWindow(fConnection, fIcon.window, &icon) != kDwSErrorSuccess)
            icon = fIcon.rect;
        // The window's rectangle keeps the size read at creation; only its origin changes, through
        // SetOrigin. A resize during the effect is not followed.
        const SwirlaMesh mesh = MakeSwirlaMesh(fWindowRect, icon, inDirection, inProgress);
        // The array always has room for kMostPoints, but only the first columns * rows entries are
        // filled and meant to be read.
        DwSSetWindowWarp(fConnection, fWindow, mesh.columns, mesh.rows, mesh.points.data());
    }

    void FinishSelf() override
    {
        // The icon window gets back the clip bounds that were read when the effect was made, and
        // is then taken off screen.
        ServerRegion clip;
        DwSNewRegionWithRect(&fIcon.clip, clip.Out());
        DwSSetWindowClipShape(fConnection, fIcon.window, clip);
        DwSOrderWindow(fConnection, fIcon.window, kDwSOrderOut, kDwSNullWindowID);
    }

    Icon fIcon;
    const SwirlaDirection fDirection;
    const DwSOrderOp fOrderOp;
    const DwSWindowID fOtherWindow;
    Boolean fIsOrderedIn = false;
};

}

PlexkitWindowAnimation::PlexkitWindowAnimation(
    DwSConnectionID inConnection, DwSWindowID inWindow, const DwRect& inWindowRect)
    : fConnection(inConnection)
    , fWindow(inWindow)
    , fWindowRect(inWindowRect)
{
}

void PlexkitWindowAnimation::ShowFrame(float inProgress)
{
    // Taken before SetProgress, so that the first frame's warp and its ordering in reach the
    // screen as one change.
    const ServerUpdateHold hold(fConnection);
    SetProgress(inProgress);
}

void PlexkitWindowAnimation::Finish()
{
    // Spans both steps below, so that the icon window's going and the full window's return to its
    // plain shape appear together.
    const ServerUpdateHold hold(fConnection);
    FinishSelf();
    // An empty mesh takes the warp off. This happens whatever the last progress was.
    DwSSetWindowWarp(fConnection, fWindow, 0, 0, nullptr);
}

// The icon's own order operation and other window are accepted but not used. The effect is written
// out only on success; the caller then owns it and ends it with PlexkitReleaseWindowAnimation.
OSStatus PlexkitCreateSwirlaWindowAnimation(DwSConnectionID inConnection, DwSWindowID inFullWindow,
    DwSOrderOp inFullOrderOp, DwSWindowID inFullOtherWindow, DwSWindowID inIconWindow, DwSOrderOp, DwSWindowID,
    PlexkitWindowAnimation** outEffect)
{
    // Only the window is given here; both rectangles start as zeros and are filled by the calls
    // below.
    SwirlaAnimation::Icon icon = { inIconWindow };
    DwRect windowRect {};
    PX_PROPAGATE(GetShapeBounds(DwSGetWindowShape, inConnection, inIconWindow, icon.rect));
    PX_PROPAGATE(GetShapeBounds(DwSGetWindowClipShape, inConnection, inIconWindow, icon.clip));
    PX_PROPAGATE(GetShapeBounds(DwSGetWindowShape, inConnection, inFullWindow, windowRect));
    auto effect = MakeUniqueOrNull<SwirlaAnimation>(
        inConnection, inFullWindow, windowRect, inFullOrderOp, inFullOtherWindow, icon);
    PX_REQUIRE(effect != nullptr, "PlexkitCreateSwirlaWindowAnimation_CantAllocateEffect", OSStatus { memFullErr });
    *outEffect = effect.release();
    return noErr;
}

OSStatus PlexkitSetWindowAnimationProgress(PlexkitWindowAnimation* inEffect, float inProgress)
{
    // The range test is negated as a whole so that NaN, for which both comparisons are false, is
    // refused too.
    if (inEffect == nullptr || !(inProgress >= 0 && inProgress <= 1))
        return kDwSErrorIllegalArgument;
    inEffect->ShowFrame(inProgress);
    return noErr;
}

OSStatus PlexkitUpdateWindowAnimationOrigin(PlexkitWindowAnimation* inEffect, DwPoint inOrigin)
{
    if (inEffect == nullptr)
        return kDwSErrorIllegalArgument;
    // Nothing is redrawn here; the new origin takes effect with the next frame.
    inEffect->SetOrigin(inOrigin);
    return noErr;
}

OSStatus PlexkitReleaseWindowAnimation(PlexkitWindowAnimation* inEffect)
{
    if (inEffect == nullptr)
        return kDwSErrorIllegalArgument;
    // Must come before the delete: it calls the virtual FinishSelf, which the base class's
    // destructor could no longer reach in the derived class.
    inEffect->Finish();
    delete inEffect;
    return noErr;
}
