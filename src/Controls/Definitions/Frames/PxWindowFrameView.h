// The root view of a document, movable modal or utility window: its title bar, widgets, toolbar and content.
#pragma once

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Definitions/Frames/PxContentView.h"
#include "Controls/Definitions/Frames/PxGrowBoxView.h"
#include "Controls/Definitions/Frames/PxWindowButtonView.h"
#include "Controls/Definitions/Frames/PxWindowTitleView.h"
#include "Windows/Definitions/ToolbarBand.h"

#include <array>

// The frame keeps the window's attributes in fAttributes and derives its children from them.
// Joining a window builds the children; later attribute changes pass through AttributesChanged,
// which updates the children affected and then lays out or reshapes. The type flags, the
// appearance and the corner style decide sizes and drawing, so change them through their setters
// and not by assigning the fields.
class PxWindowFrameView : public PxView {
public:
    explicit PxWindowFrameView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(PxWindowFrameType inType, ControlRef* outControl);

    // Can be called on a live frame: it resizes the buttons and title, then reshapes. Initialize
    // uses TakeType instead, as there are no children at that point.
    void SetType(PxWindowFrameType inType);
    bool IsPalette() const { return fIsPalette; }
    bool HasSideTitle() const { return fHasSideTitle; }
    bool IsMetal() const { return fAppearanceType == Appearance::kMetal; }
    bool IsPlastic() const { return fAppearanceType == Appearance::kPlastic; }
    bool IsStandardAppearance() const { return fAppearanceType == Appearance::kStandard; }
    bool GetSquareBottomCorners() const { return fSquareBottomCorners; }
    // Does nothing if the value is unchanged. A later change of appearance overrides it: metal
    // gets round corners, the other two square ones.
    void SetSquareBottomCorners(bool inSquare);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override;
    OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    // Also called with a null new window when the frame leaves its window.
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;

    bool GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics) override;
    bool LayoutChildrenSelf() override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;

    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;

    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    bool GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult) override;
    bool TrackingAreaEnteredSelf(PxViewTrackingAreaRef inArea) override { return SetRollover(inArea, true); }
    bool TrackingAreaExitedSelf(PxViewTrackingAreaRef inArea) override { return SetRollover(inArea, false); }

private:
    // Exactly one applies at a time, though the window's attributes can have both the metal and
    // the plastic bit set; metal then wins.
    enum class Appearance {
        kStandard,
        kMetal,
        kPlastic
    };
    using Button = ChildView<PxWindowButtonView>;
    /// A stretch along the title bar.
    struct Span {
        float start, end;
    };

    // True if at least one of the bits is set, not just if all are. The palette masks depend on
    // this: a mask of three attributes matches a window that has any one of them.
    bool Has(WindowAttributes inAnyOf) const { return (fAttributes & inAnyOf) != 0; }
    bool IsMetalDocument() const { return IsMetal() && !fIsPalette; }
    /// The widgets that exist: the group of three in their order, and those with the toolbar button.
    std::vector<PxWindowButtonView*> StoplightButtons() const;
    // Returns fresh vectors of raw pointers that the frame's ChildView members still manage, so
    // don't keep them across an update of the children.
    std::vector<PxWindowButtonView*> Buttons() const;
    std::vector<PxView*> ButtonsAndTitle() const;

    // The children (PxWindowFrameView.cpp)
    void TakeType(PxWindowFrameType inType);
    void SetFrameless(bool inFrameless);
    void SetKey(bool inIsKey);
    void CreateButtonViews();
    // ioButton is the slot to fill or empty, and inWanted is the caller's decision before modality
    // and the title bar are considered.
    void UpdateButton(Button& ioButton, UInt32 inKind, const PxViewID& inID, bool inWanted);
    void UpdateCloseBox();
    void UpdateCollapseBox();
    void UpdateZoomBox();
    void UpdateToolbarButton();
    // Decides by the title length given in advance, if there is one, and otherwise by the window's
    // title bar, title and proxy icon.
    bool NeedsTitleView() const;
    void AddTitleView();
    // Pass true if the window's title text has changed, and false if just the surroundings have,
    // so that a length given in advance remains in force.
    void UpdateTitle(bool inTitleChanged);
    void ResizeWidgets(ControlSize inSize);
    void UpdateGrowBox();
    void RecalculateGrowBoxSettings();
    void AttributesChanged();
    void UpdateChildren(WindowAttributes inChanged);
    void RecalculateStructureKind(WindowAttributes inAttributes);
    void InvalidateShadow();

    // Layout (WindowFrameLayout.cpp)
    const PxViewFrameMetrics& Metrics();
    // Const, so it cannot store its result in fMetrics; keeping the cache is left to the non-const
    // caller.
    PxViewFrameMetrics ComputeMetrics() const;
    float TitleBarHeight();
    PxRect TitleBarBounds();
    // Asks for the window's scale on each call, so the result follows a change of scale and
    // shouldn't be kept.
    float Scaled(float inLength) const { return ScaledLength(inLength, FrameScaleOfWindow(GetWindowRef())); }
    Span AlongTitleBar(const PxRect& inRect) const;
    PxRect LayOutContent();
    Span LayOutButtons(const PxRect& inContentArea);
    void PlaceWidget(PxView& ioWidget, PxPoint inOffset);
    void LayOutTitle(Span inLimits);
    void LayOutGrowBox();
    void ReshapeFrame(bool inKeepTopLeft = false);
    void SetupZoomStates();

    // Drawing and shapes (WindowFrameDrawing.cpp)
    void SetContentFillForType();
    void InvalidateForHiliteChange();
    Shape OpaqueShape() const;
    OSStatus GetGrowImageRegion(const Rect& inGlobalPortRect, RgnHandle ioRegion);

    // Events and modality (WindowFrameEvents.cpp)
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inFrame);
    void WatchWindow(WindowRef inWindow);
    OSStatus HandleWindowEvent(EventHandlerCallRef inCall, EventRef ioEvent);
    OSStatus HandleCommandEvent(EventRef inEvent);
    OSStatus SwitchToolbarMode(UInt32 inModifiers);
    OSStatus FocusToolbar();
    OSStatus HandlePaint(EventHandlerCallRef inCall, EventRef inEvent);
    bool ProcessCommand(const PxCommand& inCommand);
    bool UpdateCommandStatus(const PxCommand& inCommand);
    void AdjustTrackingAreas();
    bool SetRollover(PxViewTrackingAreaRef inArea, bool inRollover);
    // UpdateButton ends with this, so it has to cope with button slots that are still empty while
    // the set is being built.
    void EnableButtons();
    void CollapsableChanged(bool inCollapsingAllowed);
    void BecomeModalTarget(bool inModalNow);
    void AppModalityChanged(WindowRef inModalWindow);

    // The toolbar (WindowFrameToolbar.cpp)
    static OSStatus ToolbarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inFrame);
    void SetToolbar(PxToolbarRef inToolbar);
    void AttachToolbar(PxToolbarRef inToolbar);
    void DetachToolbar();
    // The pointer is tested first, so a frame without a toolbar view answers false.
    bool IsToolbarVisible() const { return fToolbarView && fToolbarView->IsLatentlyVisible(); }
    void ShowHideToolbar(bool inShow, bool inAnimate);
    bool ToggleToolbarVisible();
    bool ToggleAllToolbarsVisible();
    bool CycleToolbarMode(bool inBackwards);
    void HandleToolbarDisplayModeChanged();
    PxRect GetToolbarRect(float inHeight);
    PxRect GetOptimalToolbarRect();
    void ResizeToolbar(SInt16 inNewHeight, bool inAnimate);
    void PrepareToolbarImage();
    void OffsetWindowContent(WindowRef inWindow, SInt16 inNewHeight, SInt16 inChange);
    bool PaintWindow();
    void DrawToolbarImage(DwContextRef inContext);
    // The pointer itself is the state: it is non-null for as long as the sheet exists.
    bool IsToolbarConfigSheetRunning() const { return fToolbarConfigSheet != nullptr; }
    OSStatus RunToolbarConfigSheet();
    void ToolbarConfigSheetDone();

    // TakeType sets this and the next two from the frame type. Modal and palette exclude each
    // other there, and a side title implies a palette; AttributesChanged can also alter the side
    // title later.
    bool fIsModal = false;
    bool fIsPalette = false;
    bool fHasSideTitle = false;
    bool fIsKey = false;
    bool fHacked = false; ///< The frame has collapsed onto the content.
    // Starts true to agree with the standard appearance, whose corners are square.
    bool fSquareBottomCorners = true;
    bool fIsModalTarget = false;
    bool fIsAppModalTarget = false;
    // Has no default here, so the constructor must initialize it.
    bool fCollapsingAllowed;
    Appearance fAppearanceType = Appearance::kStandard;
    // A copy of the window's attributes. AttributesChanged compares it with the current ones to
    // find what changed, so overwriting it elsewhere would hide a change.
    WindowAttributes fAttributes = kWindowNoAttributes;
    /// The length of a title that was given before the window had one. The string itself is the caller's.
    std::optional<size_t> fInitialTitle;
    // Empty means out of date. Whatever alters the frame's measurements must reset it before the
    // next layout.
    std::optional<PxViewFrameMetrics> fMetrics;
    OwnedEventHandler fHandlerRef;

    ChildView<PxContentView> fContent;
    // An empty slot means that the window has no such button, so test it before use.
    Button fCloseBox;
    Button fCollapseBox;
    Button fZoomBox;
    Button fToolbarButton;
    ChildView<PxWindowTitleView> fTitle;
    ChildView<PxGrowBoxView> fGrowBox;
    RectTrackingArea fStoplightArea;
    RectTrackingArea fToolbarPillArea;

    Ref<PxToolbarRef> fToolbar;
    ChildView<PxView> fToolbarView;
    OwnedEventHandler fToolbarHandlerRef;
    // Signed 16 bits wide, like the heights that the toolbar methods take.
    SInt16 fToolbarHeight = 0;
    bool fIsToolbarAnimating = false;
    bool fIsToolbarChanging = false;
    bool fToolbarShouldHideAfterConfig = false;
    // Owned here, so resetting the pointer destroys the sheet and makes
    // IsToolbarConfigSheetRunning false.
    std::unique_ptr<PxToolbarConfigSheet> fToolbarConfigSheet;
    Ref<DwImageRef> fToolbarImage;
    WindowSnapshot fWindowImage;
};
