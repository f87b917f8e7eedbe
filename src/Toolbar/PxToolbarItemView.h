// The view of one toolbar item: its image or custom view and its label, as the toolbar's mode and size ask.
#pragma once

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Events/EventOwners.h"

#include <Platform/DwStyle.h>
#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/WindowTypes.h>

// Declares the view that stands for one item in a toolbar, with the state it caches between
// layouts. PxToolbarView creates it, then steers it mostly from outside: it sends events of the
// item view class for display mode, display size and configuration, reads the item back through a
// data tag, and calls ReleventWindowAttributesChanged when the window's look changes. The three
// dirty flags start raised, so the sizes and the layout in a new view do not count as computed
// yet.
class PxToolbarItem;

class PxToolbarItemView : public PxFocusableView {
public:
    // AppearanceOfWindowAttributes returns this type, and PxToolbarView casts the result to its
    // own enumeration by number. Values added or renumbered here must therefore be changed there
    // too.
    enum WindowAppearance {
        kStandard = 0,
        kMetal = 1,
        kPlastic = 2
    };

    explicit PxToolbarItemView(PxObjectRef inRef);
    ~PxToolbarItemView() override;

    static KyStringRef GetClassID();
    // The cast can yield null for a view of another class, so callers test the result before using
    // it, as the toolbar view does when it walks its children.
    static PxToolbarItemView* FromRef(ControlRef inRef) { return ViewCast<PxToolbarItemView>(inRef); }

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    PxToolbarItem* GetToolbarItem() const;
    void SetToolbarItem(PxToolbarItemRef inItem);
    void LoadCustomViewIfNecessary();
    void LayoutIfNecessary();
    // Takes the mode as an argument instead of reading fDisplayMode, so the question can also be
    // put for a mode other than the view's current one.
    bool ShouldDrawLabel(PxToolbarDisplayMode inMode) const;
    bool ShouldDrawIcon(PxToolbarDisplayMode inMode) const;
    bool CustomViewDrawsInLabelArea();
    // Not const, unlike ShouldDrawLabel: the size and its dirty flag are ordinary members, which a
    // const method could not refresh.
    PxSize GetLabelSize();
    PxSize GetImageSize();
    PxRect GetLabelDrawRect();
    bool IsItemEnabled() const;
    bool IsItemSelected() const;
    PxWindowScaleMode GetScaleMode() const;
    bool IsPressable();
    bool IsFocusable();
    bool HasMenu() const;

    // The toolbar view calls this for its ordered item views once its own appearance and border
    // are settled, and before it syncs the items for changed metrics. An override must not count
    // on the new layout being in place.
    virtual void ReleventWindowAttributesChanged(UInt32 inAttributes);

    // Hooks of the view
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kEventClassToolbarItemView }; }
    UInt32 GetBehaviors() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart) override;
    bool ControlHitSelf(ControlRef inView, ControlPartCode inPart, UInt32 inModifiers) override;
    bool GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult) override;
    OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool DragEnterSelf(DragRef inDrag) override;
    // Accepts every move without looking at the drag, so a decision that depends on what is
    // dragged has to be made on entering or on receiving.
    bool DragWithinSelf(DragRef) override { return true; }
    bool DragLeaveSelf(DragRef inDrag) override;
    OSStatus DragReceiveSelf(DragRef inDrag) override;
    bool SetFocusPartSelf(ControlFocusPart inPart, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;

    // Accessibility
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    KyStringRef CopyAccessibleTitleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

private:
    // Static, so that it can serve as a plain callback; the view it works for travels in inView.
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);
    OSStatus HandleEvent(EventRef inEvent);
    OSStatus HandleItemViewEvent(EventRef inEvent);
    OSStatus ForwardToCustomView(EventRef inEvent);
    void SetHelpText();
    void SetCommandID();
    void EnabledStateChanged();
    void SelectedStateChanged();
    void ConfigModeChanged();
    void SizesChanged(bool inLabel);
    OSStatus ShowMenu(ControlPartCode* outPart);
    void SetAppearanceFrom(UInt32 inWindowAttributes);
    bool IsAccessibleGroup(PxToolbarDisplayMode inMode) const;
    bool IsLabelElement(UInt64 inIdentifier) const;
    OSStatus BaseListStatus(UInt64 inIdentifier, OSStatus inStatus) const;
    void SetAccessibilityFocusPartForQueries();
    // The element comes back in an owning Ref, so a caller that needs it beyond the scope of that
    // Ref has to retain it.
    Ref<AXUIElementRef> MakeElement(UInt64 inIdentifier) const;
    OptionBits CombinedAttributes() const;
    /// The insets of the current mode, size and metrics, scaled.
    struct Insets {
        float top, gap, bottom;
    };
    Insets GetInsets() const;
    float Scaled(float inLength) const;
    void CaptureCustomViewForPalette();
    PxRect FocusClipInWindow(PxShapeRef inLimit);
    void DrawDebugFrames(DwContextRef inContext);

    OwnedEventHandler fEventHandler;
    OwnedEventHandler fToolbarItemHandler;
    // A bare reference without an owning wrapper: assigning it neither retains nor releases the
    // item, so code that replaces it has to settle ownership itself. The same goes for
    // fCustomView.
    PxToolbarItemRef fToolbarItem = nullptr;
    bool fDrawingForDrag = false;
    bool fInPalette = false;
    bool fIsLabelEnabled = true;
    ControlRef fCustomView = nullptr;
    // The zero size is a placeholder and not a measured empty label, since fLabelSizeDirty starts
    // out true. Read the size through GetLabelSize; fImageSize has the same pairing.
    PxSize fLabelSize {};
    PxSize fImageSize {};
    // A start value only. Straight after creation the toolbar view sends the toolbar's actual mode
    // and size as two events, before the view is added as a child.
    PxToolbarDisplayMode fDisplayMode = kPxToolbarDisplayModeIconAndLabel;
    PxToolbarDisplaySize fDisplaySize = kPxToolbarDisplaySizeNormal;
    PxSize fCustomViewSize {};
    // Kept apart from fCustomViewLoaded so that a load in progress can be told from a finished
    // one, should loading call back into this view.
    bool fCustomViewLoading = false;
    bool fCustomViewLoaded = false;
    bool fNeedsLayout = true;
    bool fLabelSizeDirty = true;
    bool fImageSizeDirty = true;
    bool fDrawLabel = true;
    /// The custom view's answer at the last layout: it stands in the label's place.
    bool fCustomViewInLabelArea = false;
    bool fTightMetrics = false;
    bool fLabelWasEmpty = false;
    WindowAppearance fWindowAppearance = kStandard;
    // One leaves lengths unchanged, which suits a view that has no window yet to take a factor
    // from.
    float fScaleFactor = 1;
};

/// Makes what is drawn next get the toolbar's focus ring, inside the clip rectangle.
void _SetFocusRingStyle(DwContextRef inContext, PxRect inClipRect, DwFocusRingOrdering inOrdering, SInt32 inAccumulate);
/// A clip rectangle for the focus ring that leaves it whole.
constexpr PxRect kWholeFocusClip { { 0, 0 }, { 1000, 1000 } };

/// The window appearance of a window's attributes, which the toolbar view and its item views share.
PxToolbarItemView::WindowAppearance AppearanceOfWindowAttributes(UInt32 inAttributes);
/// The factor by which a toolbar's views scale their lengths in a window.
float ToolbarScaleFactorOfWindow(WindowRef inWindow);
