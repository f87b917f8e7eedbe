// The base of the buttons whose body the theme draws.
#pragma once

#include "Controls/Definitions/Buttons/PxPressableView.h"

#include <Plexa/ThemeButtons.h>

/// The flags of a font style that most buttons keep: their colours and their alignment are their own.
constexpr SInt16 kButtonStyleLimitMask = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask
    | kControlUseModeMask | kControlUseThemeFontIDMask | kControlAddFontSizeMask | kControlAddToMetaFontMask;

class PxThemeButton : public PxPressableView {
public:
    /// The structure is all that the theme draws, which may be more than the bounds.
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    UInt32 GetBehaviors() override;

protected:
    PxThemeButton(PxObjectRef inRef, OSType inKind, ControlPartCode inPart, ControlPartCode inFocusRingPart);

    virtual PxThemeButtonDrawInfo GetThemeButtonDrawInfo() = 0;

    /// A request with the view's state, value and focus. The second also has the system's direction.
    PxThemeButtonDrawInfo MakeDrawInfo(ThemeButtonKind inKind);
    PxThemeButtonDrawInfo MakeDirectedDrawInfo(ThemeButtonKind inKind);

    /// Nothing when the theme cannot say, which is reported.
    static std::optional<PxRect> FindBackgroundBounds(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo);
    /// As above, and empty when the theme cannot say.
    static PxRect BackgroundBounds(const PxRect& inBounds, const PxThemeButtonDrawInfo& inInfo);
    /// How much wider the button is than its label.
    float HorizontalPadding();

    /// Erases first if the view is port-based. Returns the label's rectangle, or nothing on failure.
    std::optional<PxRect> DrawBody(const PxThemeButtonDrawInfo& inInfo, DwContextRef inContext);
    /// As above, with the background that a port-based view erases already found.
    std::optional<PxRect> DrawBody(
        const PxThemeButtonDrawInfo& inInfo, const PxRect& inBackground, DwContextRef inContext);

    /// Has the window's default button look plain while this one is tracked.
    void TrackAsButton() { fTracksAsButton = true; }
    bool IsTracking() const { return fTracking; }
    virtual void TrackingChanged() { }

    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;

private:
    void SetTracking(bool inTracking);

    bool fTracksAsButton = false;
    bool fTracking = false;
};
