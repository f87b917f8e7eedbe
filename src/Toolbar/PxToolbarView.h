// The view that shows a toolbar in a window: one item view per item in a row, an overflow view for what does not
// fit, the background and its border, and, in configuration mode, the rearranging of items by drag.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"

#include <Plexa/Private/ToolbarPrivate.h>
#include <Plexa/ThemeCursors.h>

#include <unordered_map>
#include <vector>

class PxToolbar;
class PxToolbarItem;
class PxToolbarItemView;

// fOrderedSubViews is the row from left to right, and the indexes taken by the animation methods
// are positions in it. The empty slot of a drag is an ordinary entry of that row, also reached
// through fEmptySlot and fEmptySlotIndex, so code that reorders the row has to keep those two in
// step with it.
class PxToolbarView : public PxView {
public:
    enum DragType {
        kDragNone = 0,
        kDragDefaultItems = 1,
        kDragExistingItem = 2,
        kDragItemFromPalette = 3,
        kDragDuplicate = 4,
        kDragDelay = 5
    };
    enum WindowAppearance {
        kStandard = 0,
        kMetal = 1,
        kPlastic = 2
    };
    struct LayoutInfo {
        PxSize min;
        PxSize max;
        PxRect frame;
    };

    explicit PxToolbarView(PxObjectRef inRef);
    ~PxToolbarView() override;

    static KyStringRef GetClassID();
    static PxToolbarView* FromRef(ControlRef inRef) { return ViewCast<PxToolbarView>(inRef); }
    static OSStatus Create(WindowRef inWindow, PxToolbarRef inToolbar, ControlRef* outView);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    // Hands out the ref that fToolbar holds without passing on that hold; a caller that keeps it
    // longer must retain it.
    PxToolbarRef GetToolbar() const { return fToolbar; }
    void SetToolbar(PxToolbarRef inToolbar);
    PxView* GetSubViewAtIndex(KyIndex inIndex) const;
    PxView* GetSubViewForItem(PxToolbarItemRef inItem) const;
    // Static, as it needs only the view itself. Callers must allow for null: insertion and removal
    // test the result before they touch fItemViewMap.
    static PxToolbarItemRef GetItemForSubView(PxView* inView);
    KyIndex GetIndexOfSubView(const PxView* inView) const;
    KyIndex GetIndexOfSubViewItem(PxView* inView) const;
    PxView* CreateSubViewForItem(PxToolbarItemRef inItem);
    void NotifySubView(PxView* inView, UInt32 inKind);
    void NotifySubViews(UInt32 inKind);
    bool IsPalette() const { return fIsPalette; }
    void SetIsPalette(bool inIsPalette);
    bool IsConfiguring() const { return fConfiguring; }
    void SetConfiguring(bool inConfiguring);
    // Just stores the flag; it asks for neither a redraw nor a layout.
    void SetUseWindowColor(bool inUse) { fUseWindowColor = inUse; }
    void SetRenderBackground(bool inRender);
    PxToolbarItemRef GetSelectedItem() const { return fSelectedItem; }
    void SetSelectedItem(PxToolbarItemRef inItem);
    void SetSelectedIdentifier(KyStringRef inIdentifier);
    KyStringRef CopySelectedIdentifier() const;
    PxToolbarItemRef GetFirstItemMatchingIdentifier(KyStringRef inIdentifier) const;
    // Inserting, removing and restoring with animation end with this call, once fOrderedSubViews
    // has its new order. Moving the empty slot does not call it.
    void CheckItems();
    void ReleventWindowAttributesChanged(UInt32 inAttributes);

    // Layout (ToolbarLayout.cpp)
    bool LayoutChildrenSelf() override;
    void LayoutItemsIfNecessary();
    KyIndex LayoutRowStartingAtIndex(
        KyIndex inStartIndex, PxPoint inStartPoint, float inGridWidth, std::vector<LayoutInfo>& ioLayout);
    PxRect GetAvailableLayoutBounds(bool inAssumeOverflow);
    float DetermineRowHeight();
    float GetMinimumHeight();
    float DetermineGridWidth() const;
    float DetermineMinimumWidth();
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    void LoadClippedItemViewIfNecessary();
    // Distance from the left edge of the bounds to the first view. Insertion at index 0 places the
    // view there, so this has to agree with what the layout uses, or views would jump at the next
    // layout.
    float Margin() const;
    // Space between neighbouring views. The animation code adds it to a view's width to find where
    // the next view starts, and closes or opens a gap by width plus this value.
    float Gap() const;

    // Animated movement (ToolbarAnimation.cpp)
    void MoveSubViewWithAnimation(PxView* inView, PxPoint inNewOrigin, EventTime inStartTime, EventTime inDuration);
    // Returns true while the view still has some way to go, false when it has arrived or has no
    // animation record.
    bool UpdateSubViewAnimation(PxView* inView, EventTime inTime);
    void UpdateAnimation();
    // Drops the records and the timer but moves nothing: views stay where the last tick left them,
    // not at their targets.
    void KillAnimation();
    // Fills outRect in either case. A view at rest gives its present frame and
    // controlPropertyNotFoundErr, so a caller that just wants the place can ignore the status.
    OSStatus GetSubViewFinalLocation(PxView* inView, PxRect* outRect) const;
    // An index outside the row is clamped to its nearest end. The view itself is placed at once
    // and left hidden; the views after it slide.
    void InsertSubViewAtIndexWithAnimation(PxView* inView, KyIndex inIndex);
    void RemoveSubViewAtIndexWithAnimation(KyIndex inIndex);
    // Needs a slot in place and an index inside the row that differs from fEmptySlotIndex; the
    // range is not checked.
    void MoveEmptySlotToIndexWithAnimation(KyIndex inNewIndex);
    // Needs fOrigEmptySlotIndex and fOrigViewFrame to describe the place the slot came from.
    void RestoreEmptySlotWithAnimation();
    // Takes a width or distance and returns seconds. The time grows with the logarithm of the
    // distance, so wide items do not take much longer than narrow ones.
    static EventTime ComputeTravelTimeForInsertionOfItemViewer(float inDistance);

    // Customisation by drag (ToolbarDrag.cpp)
    bool WantsMouseEventSelf(EventRef inEvent, bool* outIntercept) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    PxView* GetDragSubviewSelf(DragRef inDrag) override;
    bool DragEnterSelf(DragRef inDrag) override;
    bool DragWithinSelf(DragRef inDrag) override;
    bool DragLeaveSelf(DragRef inDrag) override;
    OSStatus DragReceiveSelf(DragRef inDrag) override;
    void HandleDragEnterWithItem(PxToolbarItemRef inItem);
    KyIndex GetDragInsertionIndex(Point inWindowPoint) const;
    PxView* CreateItemViewFromDrag(DragRef inDrag);
    PxView* CreateItemViewFromItem(PxToolbarItemRef inItem);
    PxToolbarItemRef GetToolbarItemFromDrag(DragRef inDrag, Rect* outBounds) const;
    void ResetDragEnterTimer();
    void RemoveDragEnterTimer();

    // The contextual menu (ToolbarContextMenu.cpp)
    bool ContextualMenuClickSelf(const PxPoint& inPoint) override;

    // Hooks of the view
    OSStatus HandleEvent(EventHandlerCallRef inCall, EventRef inEvent) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kEventClassToolbar }; }
    UInt32 GetBehaviors() override;
    // Every point hits the same part, so a hit test here cannot tell one item from another.
    ControlPartCode GetPartHitSelf(const PxPoint&) override { return kPxToolbarViewPart; }
    OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void VisibilityChangedSelf() override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;

    // Accessibility
    KyStringRef GetAccessibleRoleSelf(UInt64) override { return KYSTR("AXToolbar"); }
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;
    virtual OSStatus CountAccessibleChildrenSelf(UInt64 inIdentifier, UInt32* ioCount);
    virtual OSStatus GetAccessibleChildAtIndexSelf(
        UInt64 inIdentifier, UInt32 inIndex, PxView** outChild, UInt64* outChildIdentifier, UInt32* ioCount);
    virtual OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, PxView** outChild);

private:
    static OSStatus ToolbarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);
    OSStatus HandleToolbarEvent(EventRef inEvent);
    // inView is the bare view pointer given when the timer was installed; the callback retains the
    // view for the time it runs.
    static void AnimationTimer(EventLoopTimerRef inTimer, void* inView);
    static void DragEnterTimer(EventLoopTimerRef inTimer, void* inView);
    void LoadViewsIfNecessary();
    void AddSubViewForItem(PxToolbarItemRef inItem, KyIndex inIndex);
    void RemoveSubViewForItem(PxToolbarItemRef inItem);
    void SyncItems();
    void NoteToolbarLayoutChanged();
    void NoteDisplayModeChanged();
    void NoteDisplaySizeChanged();
    void DisposeItemViews();
    void SetAppearanceFrom(UInt32 inWindowAttributes);
    void SetDrawBorder(bool inDrawBorder);
    bool IsCustomizable() const;
    OptionBits ItemAttributesHere(PxToolbarItemRef inItem) const;
    std::vector<PxView*> AccessibleChildren();
    void ClearSlot();
    KyIndex InsertionIndexForDrag(DragRef inDrag) const;
    void SetCursor(ThemeCursor inCursor) const;

    Ref<PxObjectRef> fToolbar;
    PxToolbar* fToolbarObj = nullptr;
    bool fNeedsLayout = false;
    OwnedEventHandler fToolbarHandler;
    // Lookup from item to view. Views without an item have no entry, so this can be smaller than
    // fOrderedSubViews.
    std::unordered_map<PxToolbarItemRef, PxView*> fItemViewMap;
    bool fLoadViews = false;
    std::vector<PxView*> fOrderedSubViews;
    PxView* fClippedView = nullptr;
    float fMinHeight = 0;
    float fScaleFactor = 1;
    // Position to which RestoreEmptySlotWithAnimation returns the slot. The initial -1 is no valid
    // index and must be replaced before that call.
    KyIndex fOrigEmptySlotIndex = -1;
    PxView* fEmptySlot = nullptr;
    // Position of fEmptySlot in fOrderedSubViews, updated with each swap as the slot moves; -1 at
    // the start.
    KyIndex fEmptySlotIndex = -1;
    DragType fDragType = kDragNone;
    DragRef fCurrentDrag = nullptr;
    // Complete frame, size included, that the slot gets back on restoring. Its width also sets how
    // far the other views slide.
    PxRect fOrigViewFrame {};
    Ref<PxObjectRef> fCreatedItem;
    bool fStopConfiguringOnDragExit = false;
    // A plain reference, unlike fCreatedItem: this member neither retains nor releases the item by
    // itself.
    PxToolbarItemRef fSelectedItem = nullptr;
    // One timer serves all moving views. Null means that no animation runs, which is what starting
    // and killing an animation test.
    OwnedEventTimer fAnimationTimer;
    OwnedEventTimer fDragEnterTimer;
    /// Where the drag was when the drag-enter timer was last set: it must rest there until the timer fires.
    Point fDragEnterMouse {};
    bool fForceItemsToMinSize = false;
    bool fDrawBorder = true;
    bool fRenderBackground = true;
    bool fUseWindowColor = false;
    bool fIsPalette = false;
    bool fConfiguring = false;
    bool fMinHeightValid = false;
    bool fTightMetrics = false;
    WindowAppearance fWindowAppearance = kStandard;
    MenuRef fCurrentlyDisplayedContextualMenu = nullptr;
};
