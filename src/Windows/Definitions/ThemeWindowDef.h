// The definition of a window whose frame the theme measures, hit-tests and draws.
// It adds the title, the proxy icon, the rollover of the widgets and a toolbar above the content.
#pragma once

#include "Controls/Source/ViewWatch.h"
#include "Windows/Definitions/OrvelWindowDef.h"
#include "Windows/Definitions/ToolbarBand.h"

#include <Plexa/MouseTrackingRegions.h>
#include <Plexa/ThemeWindows.h>

#include <optional>

/// The regions that only these definitions have.
enum : WindowRegionCode {
    kWindowExtraWidgetRgn = 10,
    kWindowToolbarBandRgn = 37,
    kWindowWidgetProximityRgn = 42,
};

class ThemeWindowDef : public OrvelWindowDef {
public:
    /// The widgets that light up together.
    enum WidgetGroup : UInt32 {
        kWidgetProximityGroupOne,
        kWidgetProximityGroupTwo,
        kInvalidWidgetGroup = ~0u,
    };
    static constexpr WidgetGroup kWidgetGroups[] = { kWidgetProximityGroupOne, kWidgetProximityGroupTwo };

    explicit ThemeWindowDef(PxObjectRef inRef);

    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;

protected:
    using OrvelWindowDef::SetupProxyDragImage;

    virtual ThemeWindowType GetWindowFlavor() = 0;

    UInt32 GetFeatures() override;
    void InitializeWindowData() override;
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
    WindowDefPartCode HitSelf(Point inPoint) override;
    UInt32 GetGrowSides(Point inPoint) override;
    void DrawGrowOutline(const Rect& inPortRect) override;
    OSStatus GetGrowImageRegion(const Rect* inGlobalPortRect, RgnHandle ioRegion) override;
    void DragHilite(bool inHilite) override;
    void SetModified(bool inModified) override;
    void StateChanged(UInt32 inFlags) override;

    void DrawFrame() override;
    void DrawPart(WindowDefPartCode inPart) override;

    OSStatus MeasureTitle(SInt16* outFullWidth, SInt16* outTextWidth) override;
    OSStatus SetupProxyDragImage(RgnHandle outImageRgn, RgnHandle outOutlineRgn, GWorldPtr* outImage) override;

    bool Paint() override;
    void SetToolbar(PxToolbarRef inToolbar) override;
    void ShowHideToolbar(bool inShow, bool inAnimate) override;
    bool IsToolbarVisible() override;
    bool ToggleToolbarVisible() override;
    bool ProcessCommand(const PxCommand& inCommand) override;
    bool UpdateCommandStatus(const PxCommand& inCommand) override;

private:
    struct TitleSize {
        float width, height, baseline;
    };

    // Attributes and regions (ThemeWindowDef.cpp)
    OSStatus HandleOwnEvent(EventRef ioEvent);
    ThemeDrawState GetThemeDrawState() const { return IsHighlighted() ? kThemeStateActive : kThemeStateInactive; }
    ThemeWindowAttributes CalcThemeWindowAttributes();
    Rect GetContentRect();
    /// What the theme frames: the content and the toolbar band above it.
    Rect GetFramedRect();
    bool GetWindowState();
    OSStatus GetRegionInternal(
        WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect, bool inForGrowImage);
    OSStatus GetThemeRegion(WindowRegionCode inCode, const Rect& inFramed, ThemeDrawState inState, RgnHandle outRegion);
    Rect GetRegionBoundsOf(WindowRegionCode inCode);
    OSStatus UniteWidgetProximities(RgnHandle ioRegion);

    // The title and the proxy icon (ThemeWindowTitle.cpp)
    static void DrawWindowTitleProc(
        const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inDefinition, DwContextRef inContext);
    IconRef FindProxyIcon() const;
    bool HasProxyIcon() const { return FindProxyIcon() != nullptr; }
    SInt16 GetRoomForProxyIcon() const;
    /// A width of 0 is no limit; with any other the title is cut to it.
    OSStatus MeasureTitleText(TitleSize& outSize, float inWidth = 0);
    Rect GetTitleRect() { return GetRegionBoundsOf(kWindowTitleTextRgn); }
    void AdjustMetricsAndPortStateForTruncatedTitle();
    float FitTitleWidth(float inWidth);
    void DrawTitle(const Rect& inBounds, bool inHilited, RgnHandle ioCovered, DwContextRef inContext);
    void DrawTitleText(const Rect& inBounds, RgnHandle ioCovered, DwContextRef inContext);
    static Rect CalculateProxyIconRect(const Rect& inTitleBounds);
    void PrecacheProxyIconImage(const Rect& inTitleBounds);
    void DrawProxyIcon(const Rect& inTitleBounds, bool inForceHilite, RgnHandle outCovered, DwContextRef inContext);
    void RedrawProxyIcon();
    OSStatus GetProxyIconRgn(RgnHandle outRegion);
    Rect CalcProxyDragImageBounds(RgnHandle outImageRgn);

    // The widgets (ThemeWindowWidgets.cpp)
    Rect GetWidgetGroupProximityRect(WidgetGroup inGroup);
    void SetupTrackingRectForWidgetGroup(WidgetGroup inGroup);
    void AdjustTrackingRectEnabledState(WidgetGroup inGroup, bool inEnabled);
    OSStatus OnMouseCrossed(EventRef inEvent);
    void ProximityHighlightWidgetGroup(WidgetGroup inGroup);
    void DrawWidgetGroup(WidgetGroup inGroup);
    void DrawWidgetFromPartCode(WindowDefPartCode inPart, DwContextRef inContext);
    void ClearStructure(GrafPtr inPort, DwContextRef inContext);

    // The toolbar (ThemeWindowToolbar.cpp)
    static OSStatus ToolbarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition);
    static OSStatus RootHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition);
    void DetachToolbar();
    Rect GetToolbarRect(SInt16 inHeight);
    Rect GetOptimalToolbarRect();
    void PlaceToolbarView(Rect inBand);
    void DrawToolbarView();
    void FocusToolbar();
    void HandleToolbarDisplayModeChanged();
    void ResizeToolbar(SInt16 inNewHeight, bool inAnimate);
    OSStatus RunToolbarConfigSheet();
    void ToolbarConfigSheetDone();

    ThemeWindowMetrics fMetrics { sizeof(ThemeWindowMetrics), 0, 0, 0, 0, 0 };
    bool fDragHilited = false;
    bool fProxyIconImageVisible = false;
    Owned<MouseTrackingRef, ReleaseMouseTrackingRegion> fMouseTracker[std::size(kWidgetGroups)];
    WidgetGroup fWidgetGroupHighlight = kInvalidWidgetGroup;

    Ref<PxToolbarRef> fToolbar;
    ViewWatch fToolbarView;
    OwnedEventHandler fToolbarHandlerRef;
    OwnedEventHandler fRootHandler;
    SInt16 fToolbarHeight = 0;
    bool fIsToolbarAnimating = false;
    bool fShouldHideAfterConfig = false;
    std::unique_ptr<PxToolbarConfigSheet> fToolbarConfigSheet;
    Ref<DwImageRef> fToolbarImage;
    WindowSnapshot fWindowImage;
};
