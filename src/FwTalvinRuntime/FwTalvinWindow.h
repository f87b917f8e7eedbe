// A window of a design file, which builds a new window with its views each time it is asked.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

#include <Plexa/HelpTags.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowTypes.h>

class FwTalvinRootControl;

class FwTalvinWindow : public FwObject {
public:
    /// A switch that the file leaves to the window class.
    static constexpr Boolean kClassDefault = 255;

    ~FwTalvinWindow() override;
    void initWithDecoder(FwXDecoderRef inDecoder) override;
    FwObjectType getObjectType() const override { return FwTalvinWindowType; }
    void DropReferences() override;

    /// A new hidden window, the caller's; null when it cannot be made.
    Ref<WindowRef> instantiate();

private:
    /// The frame view of a window of a custom frame class; null without one, or when it cannot be made.
    Ref<PxViewRef> createCustomWindowFrame();
    WindowAttributes AttributesAtCreation() const;
    void ClearSwitchesLeftOff(WindowRef inWindow) const;
    void SetBackground(WindowRef inWindow) const;
    void Place(WindowRef inWindow) const;
    void PlaceBySprings(WindowRef inWindow) const;
    void SetSizeLimits(WindowRef inWindow) const;

    Rect fBoundsRect {};
    Ref<FwTalvinRootControl> fRootControl;
    Ref<KyStringRef> fTitle;
    WindowClass fTalvinWindowClass = kDocumentWindowClass;
    ThemeBrush fThemeBrush = 0;
    Ref<KyStringRef> fHelpTagText;
    Ref<KyStringRef> fHelpTagExtendedText;
    HMTagDisplaySide fHelpTagDisplaySide = 0;
    Ref<KyStringRef> fFrameClassID;
    Ref<FwDictionary> fFrameParameters;
    Boolean fReceiveActivates = true;
    Boolean fReceiveUpdates = true;
    Boolean fHasShadow = kClassDefault;
    Boolean fLiveResize = false;
    Boolean fToolbarButton = false;
    Boolean fCompositing = false;
    Boolean fMetal = false;
    Boolean fNoMetalContentSeparator = false;
    WindowPositionMethod fWindowPosition = 0;
    Boolean fStandardHandler = true;
    Boolean fHasSideTitle = false;
    Boolean fHasCloseBox = true;
    Boolean fHasCollapseBox = true;
    Boolean fHasHorizontalZoom = true;
    Boolean fHasVerticalZoom = true;
    Boolean fIsResizable = true;
    Boolean fHideOnSuspend = kClassDefault;
    Boolean fHideOnFullScreen = kClassDefault;
    Boolean fIsConstrained = true;
    Boolean fOpaqueForEvents = false;
    Boolean fIgnoreClicks = false;
    Boolean fAsyncDrag = false;
    Boolean fInWindowMenu = kClassDefault;
    Boolean fDoesNotCycle = kClassDefault;
    SInt32 fScalingMode = 0;
    SInt32 fMinWidth = 0;
    SInt32 fMinHeight = 0;
    SInt32 fMaxWidth = std::numeric_limits<SInt32>::max();
    SInt32 fMaxHeight = std::numeric_limits<SInt32>::max();
    Rect fDesignTimeScreenBounds {};
    SInt32 fSprings = 0;
    bool fIsInstantiating = false;
};

/// Moves one axis of a rectangle from the screen it was designed on to another, in proportion or keeping its
/// distance from the trailing edge. An axis whose design-time size is not positive stays.
void ApplySprings(SInt16& ioLeading, SInt16& ioTrailing, SInt32 inDeviceFirst, SInt32 inDesignFirst,
    SInt32 inDeviceSize, SInt32 inDesignSize, bool inProportional);
