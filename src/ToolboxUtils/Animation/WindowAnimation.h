// Effects that the window server performs on a window, frame by frame; and the one that pours it into an icon.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/DwSTypes.h>

/// An effect. Its owner drives it with the calls below.
class PlexkitWindowAnimation {
public:
    virtual ~PlexkitWindowAnimation() = default;

    void ShowFrame(float inProgress);
    void SetOrigin(DwPoint inOrigin) { fWindowRect.origin = inOrigin; }

    /// Leaves the windows as they are to stay, without the warp.
    void Finish();

protected:
    PlexkitWindowAnimation(DwSConnectionID inConnection, DwSWindowID inWindow, const DwRect& inWindowRect);

    // Screen updates are held back around both.
    virtual void SetProgress(float inProgress) = 0;
    virtual void FinishSelf() = 0;

    const DwSConnectionID fConnection;
    const DwSWindowID fWindow;
    DwRect fWindowRect;
};

/// Makes the minimise-to-icon effect: at progress 0 the full window is in its place, at 1 inside the icon.
/// A full window that is off screen is ordered in with the first frame. The icon window is ordered out at the end.
OSStatus PlexkitCreateSwirlaWindowAnimation(DwSConnectionID inConnection, DwSWindowID inFullWindow,
    DwSOrderOp inFullOrderOp, DwSWindowID inFullOtherWindow, DwSWindowID inIconWindow, DwSOrderOp inIconOrderOp,
    DwSWindowID inIconOtherWindow, PlexkitWindowAnimation** outEffect);

/// Shows the frame for a progress from 0 to 1; any other gives kDwSErrorIllegalArgument.
OSStatus PlexkitSetWindowAnimationProgress(PlexkitWindowAnimation* inEffect, float inProgress);

/// Tells the effect that its window has moved.
OSStatus PlexkitUpdateWindowAnimationOrigin(PlexkitWindowAnimation* inEffect, DwPoint inOrigin);

/// Ends the effect and frees it.
OSStatus PlexkitReleaseWindowAnimation(PlexkitWindowAnimation* inEffect);
