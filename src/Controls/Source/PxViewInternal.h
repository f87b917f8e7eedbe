// PxView, the one class behind every view and control.
//
// A class of view overrides the hooks, whose names end in Self. The core reaches them through control events, so that
// an application's handlers come first, and calls them directly where no handler takes the event.
// ViewClassSupport.h holds what such classes need again and again; DefinitionEvents.h the senders of those events.
#pragma once

#include "Controls/Source/Input/TrackingAreas.h"
#include "Controls/Source/ShapeUnion.h"
#include "Controls/Source/ViewWatch.h"
#include "Events/EventOwners.h"
#include "Events/EventsCore/InlineList.h"
#include "Support/FunctionRef.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TBObjects/PxObjectInternal.h"
#include "TBObjects/Shape.h"

#include <Plexa/Controls.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/ViewLayout.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct GlyphState;
struct HMHelpContentRec;
struct PxCommand;
class SubviewIndex;
class ViewLayout;

/// Visibility, activation, enabling, layout and compositing: a view has each only while its ancestors have it too.
enum class ViewState : SInt16 {
    kOff = 0,
    kOn = 1,
    kPending = 2, ///< On in the view itself, and held off by an ancestor.
};

class PxView : public PxObject {
public:
    struct Values {
        SInt32 value, minimum, maximum, viewSize;
    };

    /// The groups of events that reach a view's hooks only once it has asked for them.
    enum Interface {
        kCommand,
        kDragAndDrop,
        kKeyboardFocus,
        kMouseTracking,
        kScrollable,
        kSubviewTracking,
        kSubviewAddRemove,
        kUserSession
    };
    enum Notification {
        kOwningWindowChanged
    };
    enum HiliteAction {
        kHilite,
        kActivate,
        kDeactivate,
        kEnable,
        kDisable
    };
    enum FlashType {
        kInvert,
        kPaintRed,
        kPaintGreen
    };

    /// The changes that can invalidate a view, or flush its cached image, by themselves.
    enum Change : UInt32 {
        kOnActivation = 1u << 0,
        kOnHilite = 1u << 1,
        kOnEnabling = 1u << 2,
        kOnValue = 1u << 3,
        kOnTitle = 1u << 4,
        kOnSize = 1u << 5, ///< The cached image only.
    };

    enum AccessibilityAttributeBits : UInt32 {
        kAANoAttributes = 0,
        kAATitle = 1,
        kAAValueMinMax = 2,
        kAAValueMinMaxIsZeroToOne = 4,
        kAAEveryAttribute = ~0u
    };
    enum AccessibilityActionBits : UInt32 {
        kAANoActions = 0,
        kAAPress = 1
    };

    /// One bit for each event whose hook is called directly unless IsOurHandlerOverridden.
    enum OverrideFlag : UInt32 {
        kOverridesPartRegion = 1u << 1,
        kOverridesBoundsChanged = 1u << 2,
        kOverridesDraw = 1u << 3,
        kOverridesParentBoundsChanged = 1u << 4,
        kOverridesInvalidateForSizeChange = 1u << 5,
        kOverridesOptimalBounds = 1u << 6,
        kOverridesSizeConstraints = 1u << 7,
        kOverridesLayoutChildren = 1u << 8,
        kOverridesWantsMouseEvent = 1u << 9,
        kOverridesHitTest = 1u << 10,
        kOverridesOwningWindowChanged = 1u << 11,
        kOverridesRemovingSubControl = 1u << 12,
        kOverridesVisibilityChanged = 1u << 13,
    };

    static constexpr UInt8 kNewMessageSupportUndetermined = 42;
    /// The guard words at the two ends of a view's fields while it lives, and once it is destroyed.
    static constexpr UInt32 kLiveStart = 'PxVW', kLiveEnd = 'pxvw';
    static constexpr UInt32 kDeadStart = 'DEAD', kDeadEnd = 'END ';

    // Class and life (PxView.cpp)

    explicit PxView(PxObjectRef inRef);
    ~PxView() override;

    static KyStringRef GetClassID();
    static PxObjectClassRef RegisterSubclass(KyStringRef inClassID, Factory inFactory);
    /// Null, without a report, unless the reference is a live view.
    static PxView* FindPxView(ControlRef inRef);

    ControlRef GetControlRef() const { return reinterpret_cast<ControlRef>(GetEncodedRef()); }
    PxViewRef GetPxViewRef() const { return GetControlRef(); }

    PxView* AsView() override { return this; }
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus Destruct() override;
    OSStatus InitializeCommon(PxView* inParent, Collection inInitData);
    /// Until then, changes to the view send no notifications.
    bool IsFinalized() const { return fFinalized; }

    OSStatus ActivateInterface(Interface inGroup);
    /// Only kUserSession can be deactivated.
    void DeactivateInterface(Interface inGroup);
    /// An animated view hears of the user session only while it animates.
    void ListenToUserSession(bool inListen)
    {
        if (inListen)
            ActivateInterface(kUserSession);
        else
            DeactivateInterface(kUserSession);
    }
    void RequestNotification(Notification inNotification);
    /// Whether a handler newer than the view's own takes the event.
    bool IsOurHandlerOverridden(OverrideFlag inFlag, UInt32 inClass, UInt32 inKind);
    /// Who would see a control event of the kind that is sent to the view's own handlers.
    SendAudience GetOwnHandlerAudience(UInt32 inKind, bool inToEveryHandler) const;

    // Values, title, features and other plain attributes (ViewAttributes.cpp)

    SInt32 GetValue() const { return fValues.value; }
    SInt32 GetMinimum() const { return fValues.minimum; }
    SInt32 GetMaximum() const { return fValues.maximum; }
    SInt32 GetViewSize() const { return fValues.viewSize; }
    void SetValue(SInt32 inValue);
    void SetMinimum(SInt32 inMinimum);
    void SetMaximum(SInt32 inMaximum);
    void SetViewSize(SInt32 inViewSize);
    void DoControlValueUpdate(bool inClamp);
    OSStatus ValueFieldChanged();
    /// The low 15 bits and the sign.
    static SInt16 TruncateSInt32toSInt16(SInt32 inValue)
    {
        return static_cast<SInt16>((inValue & INT16_MAX) | (inValue < 0 ? INT16_MIN : 0));
    }
    SInt16 Get16BitValue() const { return TruncateSInt32toSInt16(GetValue()); }
    SInt16 Get16BitMinimum() const { return TruncateSInt32toSInt16(GetMinimum()); }
    SInt16 Get16BitMaximum() const { return TruncateSInt32toSInt16(GetMaximum()); }

    /// Never null.
    KyStringRef GetTitle() const { return fTitle; }
    Ref<KyStringRef> CopyTitle() const;
    void GetTitleAsPascalString(Str255 outTitle) const;
    OSStatus SetTitle(KyStringRef inTitle);

    UInt32 GetFeatures() const { return fFeatures; }
    bool HasFeature(UInt32 inAnyOf) const { return (fFeatures & inAnyOf) != 0; }
    /// Stores the word and tells nobody, unlike ChangeFeatures.
    void SetFeatures(UInt32 inFeatures);
    OSStatus ChangeFeatures(UInt32 inSet, UInt32 inClear);
    /// The features that a definition announces: those that views share, and those that only it has.
    UInt32 GetClassicFeatures() const;
    bool HasClassicFeature(UInt32 inAnyOf) const { return (GetClassicFeatures() & inAnyOf) != 0; }
    void SetClassicFeatures(UInt32 inFeatures);
    bool GetFeaturesCached() const { return fFeaturesCached; }
    void SetFeaturesCached(bool inCached) { fFeaturesCached = inCached; }
    UInt8 GetSupportsNewMessages() const { return fSupportsNewMessages; }
    void SetSupportsNewMessages(UInt8 inSupport) { fSupportsNewMessages = inSupport; }
    bool GetIsEmbedder() const { return !fFinalized || HasFeature(kPxViewAllowsSubviews); }
    bool IsPxView() const { return IsCompositingEnabled() && HasFeature(kPxViewIsMadeForCompositing); }
    bool IsOrIsParentOfOpenGLView() const;
    OptionBits GetAttributes() const { return fAttributes; }
    OSStatus ChangeAttributes(OptionBits inSet, OptionBits inClear);

    /// Tagged data, asked of the view's handlers and then of GetDataSelf or SetDataSelf.
    OSStatus GetData(OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer);
    OSStatus SetData(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData);
    OSStatus GetKind(ControlKind* outKind);
    /// Whether the view is of one of the library's own kinds.
    bool IsOfKind(OSType inKind);
    /// The size variant: as stored, and as the definition has it through its data.
    ControlSize GetSizeInternal() const { return fSize; }
    void SetSizeInternal(ControlSize inSize);
    OSStatus GetSizeExternal(ControlSize* outSize);
    ControlSize GetSizeExternal();
    OSStatus SetSizeExternal(ControlSize inSize);

    ControlID GetID() const { return fID; }
    void SetID(const ControlID& inID) { fID = inID; }
    bool HasID(const ControlID& inID) const { return fID.signature == inID.signature && fID.id == inID.id; }
    UInt32 GetCommandID() const { return fCommandID; }
    void SetCommandID(UInt32 inCommandID) { fCommandID = inCommandID; }
    PxRefCon GetRefCon() const { return fRefCon; }
    void SetRefCon(PxRefCon inRefCon) { fRefCon = inRefCon; }
    ControlActionUPP GetContrlAction() const { return fControlAction; }
    void SetContrlAction(ControlActionUPP inAction) { fControlAction = inAction; }
    Handle GetContrlData() const { return fControlData; }
    void SetContrlData(Handle inData) { fControlData = inData; }
    ControlColorUPP GetColorProc() const { return fColorProc; }
    void SetColorProc(ControlColorUPP inProc) { fColorProc = inProc; }
    ControlDefProcPtr GetDefProc() const { return fDefProc; }
    void SetDefProc(ControlDefProcPtr inProc) { fDefProc = inProc; }
    ControlVariant GetVariant() const { return fVariant; }
    void SetVariant(ControlVariant inVariant) { fVariant = inVariant; }
    /// Null until the first property is set. The view disposes of it.
    Collection GetProperties() const { return fProperties; }
    void SetProperties(Collection inProperties) { fProperties = inProperties; }

    // The tree (ViewTree.cpp). The first subview is the frontmost, and a parent owns one reference to each.

    PxView* GetParent() const { return fParentPane; }
    PxView* GetFirstSubview() const { return fFirstSubPane; }
    PxView* GetNextView() const { return fNextPane; }
    PxView* GetParentPane() const { return fParentPane; }
    PxView* GetFirstSubPane() const { return fFirstSubPane; }
    PxView* GetLastSubPane() const { return fLastSubPane; }
    PxView* GetNextPane() const { return fNextPane; }
    PxView* GetPrevPane() const { return fPrevPane; }
    size_t CountSubviews() const { return fSubviewCount; }
    UInt16 CountSubPanes() const { return static_cast<UInt16>(fSubviewCount); }
    /// Index 1 is the last subview. Going through them in turn costs a step each.
    PxView* GetNthSubPane(UInt16 inIndex) const;

    /// Calls a function, front to back, for each subview that is still one when its turn comes. Use it in place of
    /// the links when the function can reach a handler. It stops if this view is destroyed. It asks for memory only
    /// to note the subviews first, and without it follows the links, taking each next subview before the call.
    void ForEachSubview(FunctionRef<void(PxView&)> inFunction);
    void ForEachLinkedSubview(FunctionRef<void(PxView&)> inFunction);

    OSStatus AddSubView(PxView* inChild);
    void RemoveFromSuperView(
        bool inNotifyWindowChange = true, bool inRecomputeVisibility = true, bool inWindowTearingDown = false);
    OSStatus AutoEmbed(PxView* inStartContainer);
    PxView* FindBestContainer(PxView* inContainer);
    bool IsContainedWithin(const PxView* inOther) const;
    /// A view contains itself.
    bool ContainsSubview(const PxView* inView) const;
    bool ContainsSubview(ControlRef inView) const { return ContainsSubview(FindPxView(inView)); }
    bool ContainsSubPane(const PxView* inView) const { return ContainsSubview(inView); }
    const PxView* GetAncestorSharedWithView(const PxView* inOther) const;
    /// This view first, then its subviews.
    PxView* FindByID(const ControlID& inID);

    /// A null sibling stands for the first one, or for OrderBelow the last.
    void OrderAbove(PxView* inSibling);
    void OrderBelow(PxView* inSibling);
    void EnsureOrderedAbove(PxView* inSibling);

    // The window (ViewWindowBinding.cpp)

    WindowRef GetWindowRef() const;
    /// For a view without a parent.
    void SetWindowRef(WindowRef inWindow);
    bool GetIsRoot() const { return fIsRoot; }
    void SetIsRoot(bool inIsRoot) { fIsRoot = inIsRoot; }
    /// The nearest view that is marked as a root, and the top of the tree.
    PxView* GetRoot();
    PxView* GetTrueRoot();
    /// Whether this is the root of a window that does not composite.
    bool IsContentRoot() const;
    bool IsWindowCompositing() const;
    static PxView* GetRootForWindow(WindowRef inWindow);
    static PxView* GetNonCompositedRootForWindow(WindowRef inWindow);
    static OSStatus SetNonCompositedRootForWindow(WindowRef inWindow, PxView* inRoot);

    // States (ViewStates.cpp). `inDraw` redraws a port-based view at once.

    bool IsVisible() const { return fVisibleState == ViewState::kOn; }
    bool IsLatentlyVisible() const { return fVisibleState != ViewState::kOff; }
    /// Hidden itself, or inside a hidden view.
    bool IsHidden() const;
    /// Pending, as every ancestor is: visible once the window is.
    bool IsPendingVisible() const;
    void Show(bool inDraw);
    void Hide(bool inDraw);
    void SetVisible(bool inVisible, bool inDraw = true) { inVisible ? Show(inDraw) : Hide(inDraw); }
    void SetPendingVisible();

    bool IsActive() const { return fActiveState == ViewState::kOn; }
    bool IsPendingActive() const { return fActiveState == ViewState::kPending; }
    void Activate(bool inDraw);
    void Deactivate(bool inDraw);

    bool IsEnabled() const { return fEnableState == ViewState::kOn; }
    bool IsPendingEnabled() const { return fEnableState == ViewState::kPending; }
    void Enable(bool inDraw);
    void Disable(bool inDraw);

    bool GetClickThrough() const { return fClickThrough; }
    void SetClickThrough(bool inClickThrough) { fClickThrough = inClickThrough; }
    bool ShouldAcceptInput() const { return IsEnabled() && (IsActive() || fClickThrough); }

    UInt8 GetRawHilite() const { return fRawHilite; }
    void SetRawHilite(UInt8 inHilite) { fRawHilite = inHilite; }
    /// The hilited part, or kControlInactivePart or kControlDisabledPart.
    ControlPartCode GetSyntheticHilite() const;
    HiliteAction GetHiliteAction(ControlPartCode inHilite) const;
    /// What HiliteControl does.
    void SetHilite(ControlPartCode inHilite);
    OSStatus HiliteChanged(ControlPartCode inOldPart, ControlPartCode inNewPart);

    // Geometry (ViewGeometry.cpp, ViewScrolling.cpp)

    PxRect GetFrame() const { return fFrame; }
    /// A port-based view draws in its port's coordinates, so its bounds are its frame.
    PxRect GetBounds() const { return IsCompositingEnabled() ? fBounds : fFrame; }
    Rect GetSkFrame() const;
    Rect GetSkBounds() const;
    void SetFrame(const PxRect& inFrame);
    void SetFrame(const Rect& inFrame);
    void MoveBy(float inDX, float inDY);
    void SetBoundsOrigin(float inX, float inY);
    /// As set, in a window of either kind; only a composited view draws from it.
    PxPoint GetBoundsOrigin() const { return fBounds.origin; }
    /// These two store and tell nobody.
    void SetBoundsSize(float inWidth, float inHeight) { fBounds.size = { inWidth, inHeight }; }
    void MoveBoundsTo(PxPoint inOrigin);

    OSStatus GetSizeConstraints(PxSize* outMinimum, PxSize* outMaximum);
    OSStatus GetOptimalSize(PxSize* outSize, float* outBaseline);
    OSStatus GetFrameMetrics(PxViewFrameMetrics* outMetrics);
    OSStatus LayoutChildren();

    OSStatus ScrollRect(const PxRect* inRect, float inDX, float inDY, OptionBits inOptions);
    bool IsLocalRectObscured(const PxRect& inRect);
    OSStatus GetScrollingInfo(PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin);
    OSStatus ScrollToLocation(const PxPoint& inLocation);
    void NotifyScrollableInfoChanged();

    // Coordinates (ViewCoordinates.cpp). A null view stands for the window.

    void ConvertPointToView(PxPoint& ioPoint, const PxView* inOther) const;
    void ConvertPointFromView(PxPoint& ioPoint, const PxView* inOther) const;
    void ConvertRectToView(PxRect& ioRect, const PxView* inOther) const { ConvertPointToView(ioRect.origin, inOther); }
    void ConvertRectFromView(PxRect& ioRect, const PxView* inOther) const
    {
        ConvertPointFromView(ioRect.origin, inOther);
    }
    void ConvertRegionToView(RgnHandle ioRegion, const PxView* inOther) const;
    void ConvertRegionFromView(RgnHandle ioRegion, const PxView* inOther) const;
    void ConvertShapeToView(Shape& ioShape, const PxView* inOther) const;
    void ConvertShapeFromView(Shape& ioShape, const PxView* inOther) const;
    void ConvertPointToSuperView(PxPoint& ioPoint) const;
    void ConvertPointFromSuperView(PxPoint& ioPoint) const;
    void ConvertRegionToSuperView(RgnHandle ioRegion) const;
    void ConvertRegionFromSuperView(RgnHandle ioRegion) const;
    void ConvertShapeToSuperView(Shape& ioShape) const { ioShape = ShapeToSuperViewShape(ioShape); }
    void ConvertShapeFromSuperView(Shape& ioShape) const { ioShape = ShapeFromSuperViewShape(ioShape); }
    Shape ShapeToSuperViewShape(const Shape& inShape) const;
    Shape ShapeFromSuperViewShape(const Shape& inShape) const;
    Shape ShapeToViewShape(const Shape& inShape, const PxView* inOther) const;
    Shape ShapeFromViewShape(const Shape& inShape, const PxView* inOther) const;
    /// These answer why the window's place cannot be read, if it cannot, and then leave the point as it was.
    [[nodiscard]] OSStatus GlobalToWindowPoint(PxPoint* ioPoint) const;
    void WindowToLocalPoint(const PxPoint& inPoint, PxPoint* outPoint) const;
    [[nodiscard]] OSStatus GlobalToLocalPoint(const PxPoint& inPoint, PxPoint* outPoint) const;
    [[nodiscard]] OSStatus LocalToGlobalPoint(const PxPoint& inPoint, PxPoint* outPoint) const;

    // The shapes of parts (ViewShapes.cpp), in the view's coordinates

    /// Everything that a composited view draws. It is cached until the frame changes or the view says that it has.
    Shape GetStructureRegion();
    /// The same, or nothing when the view cannot answer it (for lack of memory, say); that answer is not kept.
    std::optional<Shape> FindStructureShape();
    void InvalidateStructure();
    /// The same, and redraws the old area and the new.
    void ReshapeStructure();
    void RegionChanged(ControlPartCode inMetaPart);
    OSStatus CopyPartShape(ControlPartCode inPart, PxShapeRef* outShape);
    /// Empty when the view has no such part.
    Shape GetPartShape(ControlPartCode inPart);
    OSStatus CopyPartRangeShape(ControlPartCode inFirst, ControlPartCode inLast, PxShapeRef* outShape);
    OSStatus GetPartRegion(ControlPartCode inPart, RgnHandle outRegion);
    /// The caller disposes of the region, also when the part has no shape.
    OSStatus CopyPartRegion(ControlPartCode inPart, RgnHandle* outRegion);
    OSStatus GetPartBounds(ControlPartCode inPart, PxRect* outBounds);
    OSStatus GetPartBounds(ControlPartCode inPart, Rect* outBounds);
    Shape CopyOpaqueShape();
    Shape GetOpaqueRegionForSubtree();
    bool AffectsOpaqueShape();
    /// Where a click lands on this view and on none of its subviews.
    Shape CopyClickableShape();
    Shape CopyCommandClickableShape();

    // What shows of a composited view (ViewVisibility.cpp)

    /// The part of the structure that nothing opaque hides, as of the last SyncVisRgnIfNeeded.
    Shape GetVisRegion() const { return fVisRgn.value_or(Shape()); }
    /// The part of the parent that nothing in front of this view hides, in the parent's coordinates. It is worked out
    /// on each call: the core itself keeps only the piece that lies in the view's structure.
    Shape GetVisAbove();
    void InvalidateVisRgn();
    void SyncVisRgnIfNeeded();
    void ForceVisRgnRecalc();
    void RecalcVisAndPropagate();

    // Needing display (ViewInvalidation.cpp). A null shape or region means the whole view.

    void Invalidate(std::nullptr_t = nullptr) { Invalidate(PxShapeRef {}); }
    void Invalidate(PxShapeRef inShape);
    void Invalidate(const PxRect& inRect);
    void Invalidate(RgnHandle inRegion);
    void InvalidateSubtree(std::nullptr_t = nullptr) { InvalidateSubtree(PxShapeRef {}); }
    void InvalidateSubtree(PxShapeRef inShape);
    void InvalidateSubtree(const PxRect& inRect);
    void InvalidateSubtree(RgnHandle inRegion);
    void InvalidateBehind(PxShapeRef inShape = nullptr);
    void InvalidateBehind(const PxRect& inRect);
    /// Clears an area (null: all of it). An area that memory is too short to take off is not taken off, or taken off
    /// a view inside only in part, and answers memFullErr: the rest stays invalid, and is drawn again.
    OSStatus Validate(std::nullptr_t = nullptr) { return Validate(PxShapeRef {}); }
    OSStatus Validate(PxShapeRef inShape);
    OSStatus Validate(RgnHandle inRegion);
    void ValidateSubtree();
    /// Whether this view or one inside it does.
    bool GetNeedsDisplay() const { return fNeedsDisplay || fInvalidSubViews != 0; }
    bool IsCompletelyInvalid() const { return fNeedsDisplay && fInvalidRgn.IsEmpty(); }
    /// Everything of the subtree that is invalid and shows.
    Shape BuildAggregateInvalidRegion();
    /// Invalidates only what a resize has added. True when it did.
    bool InvalidateForSizeChangeOptimally(const PxRect& inOldBounds, const PxRect& inNewBounds);
    /// These take Change bits.
    UInt32 GetAutoInvalidateFlags() const { return fAutoInvalidateFlags; }
    void ChangeAutoInvalidateFlags(UInt32 inSet, UInt32 inClear)
    {
        fAutoInvalidateFlags = (fAutoInvalidateFlags | inSet) & ~inClear;
    }
    UInt32 GetAutoCacheFlushFlags() const { return fAutoCacheFlushFlags; }
    void ChangeAutoCacheFlushFlags(UInt32 inSet, UInt32 inClear)
    {
        fAutoCacheFlushFlags = (fAutoCacheFlushFlags | inSet) & ~inClear;
    }

    // Drawing (ViewDrawing.cpp, ViewCompositing.cpp, ViewImageCache.cpp, ViewPortDrawing.cpp, ViewColors.cpp)

    void Render(OptionBits inOptions, DwContextRef inContext = nullptr);
    void Draw(ControlPartCode inPart, GrafPtr inPort, OptionBits inOptions);
    /// A null context means the window's.
    void DrawComposited(ControlPartCode inPart, GrafPtr inPort, PxShapeRef inLimit, OptionBits inOptions,
        PxView* inValidateView, DwContextRef inContext);
    void DrawNonComposited(ControlPartCode inPart, GrafPtr inPort, RgnHandle inUpdateRegion, OptionBits inOptions);
    void DrawCacheOrSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext);
    void ValidateControlInWindow(bool inRespectClip, RgnHandle ioStructure, GrafPtr inDrawPort);

    bool IsDrawingEnabled() const { return fDrawingDisabledCount == 0; }
    void DisableDrawing();
    void EnableDrawing();
    ViewState GetDrawingMode() const { return fDrawingMode; }
    bool IsCompositingEnabled() const { return fDrawingMode == ViewState::kOn; }
    void EnableCompositing();
    void DisableCompositing();
    GrafPtr GetSkPort() const;
    void SetSkPort(GrafPtr inPort) { fGrafPort = inPort; }
    /// A port of its own for measuring text.
    static GrafPtr GetSkankyPortForFontWork();

    bool IsImageCachingEnabled() const { return fImageCaching; }
    void FlushImageCache() { fImageCache.Reset(); }
    /// Also says where the view's frame lies in the image, if that is wanted.
    Ref<DwImageRef> CreateOffscreenImage(PxRect* outFrame);

    /// For a DrawSelf that was given no context; see ViewDrawContext.
    DwContextRef CreateDrawContext();
    void ReleaseDrawContext(DwContextRef inContext);
    DwContextRef BeginDwRendering();
    void EndDwRendering(DwContextRef inContext);

    /// Set up the colours that suit what lies behind the view, in the current port and in the context if there is one.
    OSStatus ApplyBackColor(DwContextRef inContext);
    OSStatus ApplyBackColorForDepthAndDevice(SInt16 inDepth, bool inColorDevice, DwContextRef inContext);
    OSStatus ApplyTextColorForDepthAndDevice(SInt16 inDepth, bool inColorDevice, DwContextRef inContext);
    /// The same for text, falling back on black.
    void SetUpTextColorForAnything(DwContextRef inContext, bool inCallColorProc);
    ThemeDrawState GetThemeDrawState(ControlPartCode inPressablePart) const;

    /// The clip of a port-based view, and that combined with its ancestors'. It has both or neither, and owns them.
    RgnHandle GetClipRegion() const { return fClipRegion; }
    void SetClipRegion(RgnHandle inRegion) { fClipRegion = inRegion; }
    RgnHandle GetAggregateClipRegion() const { return fAggregateClipRegion; }
    void SetAggregateClipRegion(RgnHandle inRegion) { fAggregateClipRegion = inRegion; }
    void SetClipOptions(OptionBits inOptions) { fClipOptions = inOptions; }

    // Layout (ViewLayout.cpp)

    OSStatus GetLayoutInfo(PxLayoutInfo* outInfo) const;
    OSStatus SetLayoutInfo(const PxLayoutInfo* inInfo);
    /// Whether a layout was ever set, and whether it binds, scales or positions anything.
    bool HasLayoutData() const { return fLayoutData != nullptr; }
    bool IsLayoutPertinent() const;
    OSStatus ApplyLayout();
    bool IsLayoutActive() const { return fLayoutActiveState == ViewState::kOn; }
    bool IsLayoutPendingActive() const { return fLayoutActiveState == ViewState::kPending; }
    void SetLayoutActiveState(ViewState inState);

    // Events to the view's own definition (DefinitionEvents.cpp)

    static OSStatus CreateControlEvent(UInt32 inKind, EventTime inWhen, PxView* inView, EventRef* outEvent);
    OSStatus SendHitTest(const PxPoint& inPoint, ControlPartCode* outPart);
    OSStatus SendDraw(ControlPartCode inPart, GrafPtr inPort, PxShapeRef inShape, DwContextRef inContext);
    OSStatus SendGetPartRegionOrShape(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape);
    OSStatus SendGetOptimalBounds(PxRect* outBounds, float* outBaseline);
    OSStatus SendBoundsChanged(const PxRect& inOld, const PxRect& inNew);
    OSStatus SendParentBoundsChangedToChildren(const PxRect& inOld, const PxRect& inNew);
    void SendAncestorPositionChangedToChildren(const PxRect& inOld, const PxRect& inNew);
    OSStatus SendOwningWindowChanged(OptionBits inAttributes, WindowRef inOld, WindowRef inNew);
    OSStatus SendVisibilityChanged();
    OSStatus SendRemovingSubControl(PxView* inSubview);

    // The view's own event handler, which turns those events into calls of the hooks

    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);
    static EventTargetRef GetNextTarget(EventTargetRef inTarget, EventRef inEvent, void* inView);

    // Hit testing and clicks

    ControlPartCode GetRawPartHit(const PxPoint& inPoint);
    ControlPartCode GetPartHit(const PxPoint& inPoint);
    PxView* FindSubPaneHit(const PxPoint& inPoint) { return FindSubPaneHitCore(inPoint, false); }
    PxView* FindSubPaneHitCore(const PxPoint& inPoint, bool inConsiderAccessibilityContainment);
    PxView* FindDeepSubPaneHit(const PxPoint& inPoint);
    PxView* GetClickTarget(EventRef inEvent);
    bool SendWantsMouseEvent(EventRef inEvent, bool* outIntercept);
    /// Null again once the supervisor has been destroyed.
    PxView* GetSupervisor() const { return fSupervisor.Get(); }
    void SetSupervisor(PxView* inSupervisor) { fSupervisor = ViewWatch(inSupervisor); }
    bool IsCurrentlyClickable(bool inIgnoreActiveState) const;
    OSStatus Click(EventRef inEvent);
    OSStatus ContextualMenuClick(const PxPoint& inPoint);
    OSStatus SimulateClick(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
    OSStatus SimulateHit(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
    OSStatus GetAutoToggleValue(ControlPartCode inPart, SInt32* outValue);
    OSStatus NotifyControlHit(ControlPartCode inPart, UInt32 inModifiers);

    // Tracking

    ControlPartCode ClickInternal(const PxPoint& inWhere, UInt32 inModifiers, ControlActionUPP inAction,
        EventRef inMouseEvent, bool inTrackInactiveControls);
    OSStatus Track(const PxPoint& inWhere, UInt32* ioModifiers, ControlActionUPP inAction, EventRef inMouseEvent,
        ControlPartCode* outPart);
    ControlPartCode BasicTrackInternal(const PxPoint& inStart, UInt32 inModifiers, ControlPartCode inStartPart,
        ControlActionUPP inAction, bool inPlaySound, const GlyphState* inGlyphState, UInt32* outFinalModifiers);
    ControlPartCode ArchaicAutoTrackInternal(bool inPlaySound, ControlPartCode inPart);
    ControlPartCode DragIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
        const GlyphState* inGlyphState, bool inPlaySound, bool inScrollToHere);
    /// The indicator itself follows the mouse.
    ControlPartCode DragLiveIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
        const GlyphState* inGlyphState, bool inPlaySound, bool inScrollToHere);
    /// A ghost of the indicator follows the mouse, and the value changes on release.
    ControlPartCode DragShadowIndicator(const PxPoint& inStart, UInt32* ioModifiers, ControlActionUPP inAction,
        const GlyphState* inGlyphState, bool inPlaySound, bool inScrollToHere);
    OSStatus DrawIndicator(RgnHandle inIndicator, RgnHandle inOriginalClip, bool inIsGhosting);
    /// Inverts the outlines of either region, so that passing the last and the new one moves the outline.
    void DrawClassicIndicator(RgnHandle inLast, RgnHandle inCurrent, RgnHandle inClip);

    // The keyboard focus

    static PxView* GetFocusForWindow(WindowRef inWindow);
    static OSStatus SetFocusForWindow(WindowRef inWindow, PxView* inView);
    static PxView* GetDefaultFocusConstraintForWindow(WindowRef inWindow);
    static OSStatus SetDefaultFocusConstraintForWindow(WindowRef inWindow, PxView* inView);
    OSStatus SetFocusPart(ControlFocusPart inPart, bool inFocusEverything);
    OSStatus SetFocusPartInternal(ControlFocusPart inDesired, bool inFocusEverything, bool inAllowDrawing,
        ControlPartCode* outNewFocus, ControlPartCode inOriginalFocus);
    OSStatus GetFocusPart(ControlPartCode* outPart);
    ControlPartCode GetFocusPart();
    void SetCachedFocusPart(ControlPartCode inPart) { fFocusPart = inPart; }
    bool SubtreeContainsKeyboardFocus(bool inConsiderAccessibilityContainment);
    bool GetIsFocusConstraint() const { return fIsFocusConstraint; }
    void SetIsFocusConstraint(bool inIsConstraint) { fIsFocusConstraint = inIsConstraint; }
    OSStatus AdvanceFocus(bool inForward, bool inFocusEverything);
    OSStatus SetNextFocusOverride(PxView* inNext);
    OSStatus SetChildFocusOverride(PxView* inChild);
    bool SpaciallyFollows(const PxView* inOther) const;

    // Tracking areas. A null shape means the whole view.

    static bool IsTrackingAreaValid(PxViewTrackingAreaRef inArea);
    OSStatus AddTrackingArea(PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea);
    OSStatus AddTrackingArea(const PxRect& inRect, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea);
    OSStatus ChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape);
    OSStatus ChangeTrackingArea(PxViewTrackingAreaRef inArea, const PxRect& inRect);
    OSStatus SetTrackingAreaEnabled(PxViewTrackingAreaRef inArea, bool inEnabled);
    OSStatus RemoveTrackingArea(PxViewTrackingAreaRef inArea);
    /// Before the area's address leaves the view, to a caller or to the window server: from then on it is valid.
    void PublishTrackingArea(PxViewTrackingAreaRef inArea);
    void UpdateTrackingAreas();
    void InvalidateTrackingAreas(bool inRecurse, WindowRef inOldWindow);
    void DisableTrackingAreaUpdates();
    void EnableTrackingAreaUpdates();

    // Drag and drop

    bool GetTracksDrags() const { return fTracksDrags; }
    void SetTracksDrags(bool inTracks) { fTracksDrags = inTracks; }
    void DragEnter(DragRef inDrag, Boolean* outAccept);
    void DragWithin(DragRef inDrag, Boolean* outAccept);
    void DragLeave(DragRef inDrag, Boolean* outAccept);
    OSStatus DragReceive(DragRef inDrag);
    OSStatus DragEnterOne(DragRef inDrag, Boolean* outAccept);
    OSStatus DragWithinOne(DragRef inDrag, Boolean* outAccept);
    OSStatus DragLeaveOne(DragRef inDrag, Boolean* outAccept);
    OSStatus DragReceiveOne(DragRef inDrag);
    PxView* GetDragSubView(DragRef inDrag);
    PxView* GetBestDragTarget();

    // Archives. A class that has a font style or subviews writes and reads them itself, with these calls.

    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    static OSStatus EncodeFontStyle(PxArchiveRef inArchive, const ControlFontStyleRec& inStyle);
    static OSStatus DecodeFontStyle(PxArchiveRef inArchive, ControlFontStyleRec* ioStyle);
    OSStatus EncodeEmbeddedSubviews(PxArchiveRef inArchive);
    OSStatus DecodeEmbeddedSubviews(PxArchiveRef inArchive);
    static OSStatus EncodeHelpContent(PxArchiveRef inArchive, const HMHelpContentRec& inContent);
    static OSStatus DecodeHelpContent(PxArchiveRef inArchive, HMHelpContentRec* outContent);

    // Accessibility

    void SetAccessibilityAttributes(UInt32 inBits) { fAccessibilityAttributeBits = inBits; }
    void SetAccessibilityActions(UInt32 inBits) { fAccessibilityActionBits = inBits; }
    void SetAccessibilityFocusPart(ControlPartCode inPart) { fAccessibilityFocusPart = inPart; }
    OSStatus GetNamedAccessibleAttribute(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
    {
        return GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
    }
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef CopyAccessibleTitleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

    // Debugging

    KyStringRef CopyDescription() override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    virtual void PrintLayoutInfo();
    void DumpToLog(PxDebugLog& ioLog);
    static void DisplayDebugInfoForControlSize(ControlSize inSize, PxDebugLog& ioLog);
    static void DisplayDebugInfoForControlFontStyleRec(
        const ControlFontStyleRec& inStyle, bool inUsesWindowFont, PxDebugLog& ioLog);
    /// memFullErr when the region to flash cannot be made.
    OSStatus FlashRegion(PxShapeRef inShape, FlashType inType, UInt32 inTicks);
    void FlashRegion(RgnHandle inRegion, FlashType inType, UInt32 inTicks);
    void FlashVisRgn();
    void FlashInvalidRgn();
    void FlashClickableRgn();

    // The hooks. One that returns bool says whether it answered; if it did not, the event goes on.

    virtual ControlKind GetKindSelf() { return { kControlKindSignatureOrvel, kControlKindBaseView }; }
    /// The features that the view announces when it is initialised.
    virtual UInt32 GetBehaviors() { return kControlSupportsDataAccess | kControlSupportsGetRegion; }
    virtual OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer);
    virtual OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData);
    virtual bool IsSizeAllowedSelf(ControlSize) { return false; }

    /// The context is null in a window that does not composite.
    virtual void DrawSelf(ControlPartCode, PxShapeRef /*inLimit*/, DwContextRef) { }
    virtual bool ApplyBackgroundSelf(SInt16 /*inDepth*/, bool /*inIsColor*/, DwContextRef) { return false; }
    virtual bool ApplyTextColorSelf(DwContextRef, bool /*inIsActive*/) { return false; }
    virtual bool ShouldUseImageCache() { return true; }
    virtual void InvalidateForSizeChangeSelf(const PxRect& /*inOldBounds*/, const PxRect& /*inNewBounds*/)
    {
        Invalidate();
    }

    /// Fills the region if there is one, else hands out a shape; see AnswerPartShape.
    virtual OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape);
    virtual OSStatus GetPartBoundsSelf(ControlPartCode inPart, PxRect* outBounds);
    virtual bool GetSizeConstraintsSelf(PxSize* /*outMinimum*/, PxSize* /*outMaximum*/) { return false; }
    virtual bool GetOptimalSizeSelf(PxSize* /*outSize*/, float* /*outBaseline*/) { return false; }
    virtual bool GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics);
    virtual bool LayoutChildrenSelf() { return false; }
    virtual bool GetScrollingInfoSelf(
        PxSize* /*outImageSize*/, PxSize* /*outViewSize*/, PxSize* /*outLineSize*/, PxPoint* /*outOrigin*/)
    {
        return false;
    }
    virtual void ScrollToLocationSelf(const PxPoint&) { }

    virtual ControlPartCode GetPartHitSelf(const PxPoint&) { return kControlNoPart; }
    virtual bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart);
    virtual bool WantsMouseEventSelf(EventRef inEvent, bool* outIntercept);
    virtual bool InterceptSubviewClickSelf(EventRef) { return false; }
    virtual bool GetClickActivationSelf(EventRef, ClickActivationResult*) { return false; }
    virtual OSStatus ClickSelf(EventRef inEvent);
    virtual bool ContextualMenuClickSelf(const PxPoint&) { return false; }
    virtual OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart);
    virtual OSStatus SimulateClickSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
    virtual OSStatus SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
    virtual OSStatus GetAutoToggleValueSelf(ControlPartCode inPart, SInt32* outValue);
    virtual bool ControlHitSelf(ControlRef, ControlPartCode, UInt32 /*inModifiers*/) { return false; }
    virtual bool ProcessCommandSelf(const PxCommand&) { return false; }
    virtual bool TrackingAreaEnteredSelf(PxViewTrackingAreaRef) { return false; }
    virtual bool TrackingAreaExitedSelf(PxViewTrackingAreaRef) { return false; }
    virtual ControlPartCode GetAccessiblePressActionPartSelf() { return kViewPartButton; }

    virtual PxView* GetDragSubviewSelf(DragRef inDrag);
    virtual bool DragEnterSelf(DragRef) { return false; }
    virtual bool DragWithinSelf(DragRef) { return false; }
    virtual bool DragLeaveSelf(DragRef) { return false; }
    virtual OSStatus DragReceiveSelf(DragRef inDrag);

    virtual PxView* GetNextFocusCandidateSelf(PxView* inStart, ControlFocusPart inDirection);
    virtual bool SetFocusPartSelf(ControlFocusPart, bool /*inFocusEverything*/, ControlPartCode* /*outActual*/)
    {
        return false;
    }
    virtual ControlPartCode GetFocusPartSelf() { return fFocusPart; }
    virtual bool AcceptKeyInputSelf(char /*inCharCode*/, SInt16 /*inKeyCode*/, UInt32 /*inModifiers*/) { return false; }
    virtual bool AcceptTextInputSelf(UniChar, UInt32 /*inModifiers*/, EventRef) { return false; }
    virtual void HandleEditCommandSelf(ControlDefProcMessage) { }
    virtual void HandleIdleSelf() { }

    virtual void ValueFieldChangedSelf();
    virtual void HiliteChangedSelf(ControlPartCode /*inOldPart*/, ControlPartCode /*inNewPart*/) { }
    virtual void ActivationChangedSelf() { }
    virtual void EnabledStateChangedSelf() { }
    virtual void VisibilityChangedSelf() { }
    virtual void TitleChangedSelf() { }
    virtual void SizeChangedSelf(ControlSize) { }
    virtual void BoundsChangedSelf(OptionBits, const PxRect& /*inOldFrame*/, const PxRect& /*inNewFrame*/) { }
    virtual void ParentBoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame);
    virtual void OwningWindowChangedSelf(WindowRef /*inOld*/, WindowRef /*inNew*/) { }
    virtual void SubviewAddedSelf(PxView*) { }
    virtual void SubviewRemovedSelf(PxView*) { }
    virtual void SubviewValueChangedSelf(PxView*) { }
    virtual void UserSessionActiveStateChanged() { }

private:
    friend class ViewWatch;
    friend class SubviewIndex;
    friend class CompositedPass;
    friend class OffscreenPose;
    struct InheritedState;
    struct LayoutDeleter {
        void operator()(ViewLayout* inLayout) const;
    };

    static OSStatus UserSessionListener(EventHandlerCallRef inCall, EventRef inEvent, void* inView);
    /// The view's hooks and own handler go on its target as the target is made, with the types of every request
    /// that came before.
    OSStatus MakeOwnHandlers(EventTargetRef inTarget) override;
    bool OwnHandlersTake(EventTypeSpec inType) const override;
    /// Adds the types of an event group or notification to the view's own handler.
    OSStatus AddOwnTypes(UInt16 inRequest, EventTypes inTypes);
    void NameTarget(EventTargetRef inTarget);
    OSStatus ReadBasicDataFromEvent(EventRef inEvent);
    OSStatus ReadBasicDataFromCollection(Collection inData);
    void Finalize();
    void TearDown();
    /// Hides a view that goes, which must go whatever memory that asks for.
    void HideAsItGoes(bool inDraw);
    void SetValueField(SInt32& ioField, SInt32 inValue, bool inClamp);
    /// Flushes the cached image and invalidates the view, as far as its flags ask for that.
    void ReactToChange(Change inChange);

    void LinkIntoContainer(PxView* inContainer);
    void UnlinkFromCurrentParent(bool inWindowTearingDown);
    void DisposeSubPanes(bool inWindowTearingDown);
    void MoveIntoContainer(PxView* inContainer);
    void InsertAmongSiblings(PxView* inAfter);
    void RemoveFromSiblings();
    void ForgetLinksToSiblings();
    void Reorder(PxView* inAfter);
    /// The visible subviews whose structure may meet a rectangle, in no particular order.
    std::vector<PxView*> SubviewsMeeting(const PxRect& inRect);

    void NotifyOwningWindowChanged(WindowRef inFrom, WindowRef inTo, bool inWindowTearingDown);
    void NotifySubtreeWindowChanged(WindowRef inFrom, WindowRef inTo, bool inWindowTearingDown);
    void ClearFocusAndSpecialButtons(WindowRef inWindow);
    void ResignAsContentRoot(WindowRef inWindow);

    void InheritStates();
    void SetVisibleState(ViewState inState);
    void AncestorBecomingVisible();
    void AncestorBecomingHidden();
    void SetActiveState(ViewState inState);
    void SetEnableState(ViewState inState);
    void RedrawIfPortBased(bool inDraw);
    void SetDrawingMode(ViewState inMode);
    void AncestorDrawingModeChanged(ViewState inMustBe, ViewState inNewMode);
    void AdjustLayoutHandlersForNewParent();
    void ReportCoverageChanged(bool inAffectedOpaqueShape);
    bool MattersToWindowOpacity();

    PxPoint OffsetInParent() const
    {
        return { fFrame.origin.x - fBounds.origin.x, fFrame.origin.y - fBounds.origin.y };
    }
    PxRect StructureBounds();
    PxRect StructureBoundsInParent();
    /// The view's place among its siblings' areas is no longer known.
    void NoteAreaChanged();
    Shape CopyEffectiveStructureForMove();
    void InvalidateForFrameChange(const PxRect& inOldFrame, const PxRect& inOldBounds, const Shape& inOldArea);
    void InvalidateForSizeChange(const PxRect& inOldBounds, const PxRect& inNewBounds);
    void InvalidateForOrderChange(PxView* inAfter);
    void SetNeedsDisplay(bool inNeedsDisplay);
    /// The subviews that need display or hold a view that does, front to back.
    std::vector<PxView*> SubviewsNeedingDisplay() const;
    /// Takes a shape off the invalid area of a view that is invalid in part.
    OSStatus TakeOffInvalidArea(PxShapeRef inShape);
    /// Validates an area in the superview's coordinates.
    OSStatus ValidateFromSuperView(PxShapeRef inShape);
    void ClearNeedsDisplayInSubtree();
    void SendBitScrollToOpenGLViewsInSubHierarchy(UInt32 inKind);

    /// Returns the top of the tree.
    PxView* MarkVisStale();
    void RecalcVis(const Shape& inExposed);
    Shape RecalcVisOfSubviews();
    /// On the top of a tree: every shape of it is worked out again before it is used.
    void MarkTreeVisStale();
    void ClearVis();
    void SetVisRegion(const Shape& inVisible);
    Shape DetermineAreaToPaint(OptionBits inOptions, PxShapeRef inLimit);
    void RecursiveValidate(OptionBits inOptions, const PxView* inValidateView);
    void RecursiveDrawNonComposited(ControlPartCode inPart, GrafPtr inPort, RgnHandle inArea, bool inClipToParent,
        bool inDrawSubviews, bool inValidate);

    void UpdateTrackingArea(PxViewTrackingAreaRef inArea);
    /// Takes the areas off the window that they are registered with.
    void RemoveTrackingAreas(WindowRef inWindow, bool inWindowTearingDown);
    /// Starts to load what RemoveTrackingAreas looks up.
    void PrefetchTrackingAreaRemoval() const;
    /// Keeps fTrackingAreasInSubtree of this view and its ancestors; call it for each area that comes or goes.
    void CountTrackingAreas(SInt32 inChange);
    bool IsTrackingAreaPublished(PxViewTrackingAreaRef inArea) const;

    UInt32 fDebugStart = kLiveStart;
    // What a walk over many siblings reads comes first.
    PxView* fParentPane = nullptr;
    PxView* fNextPane = nullptr;
    PxView* fPrevPane = nullptr;
    PxRect fFrame {};
    PxRect fBounds {};
    ViewState fVisibleState = ViewState::kOff;
    ViewState fActiveState = ViewState::kOn;
    ViewState fEnableState = ViewState::kOn;
    ViewState fLayoutActiveState = ViewState::kOn;
    ViewState fDrawingMode = ViewState::kOn;
    UInt16 fDrawingDisabledCount = 0;
    UInt32 fFeatures = 0;
    UInt32 fInvalidSubViews = 0; ///< How many views inside this one, at any depth, need display.
    bool fNeedsDisplay = false;
    bool fVisStale = true;      ///< Something in the subtree has changed since its visible shapes were worked out.
    bool fVisRgnInvalid = true; ///< On the top of a tree: they must be worked out before they are used.
    PxRect fStructureBounds {};

    std::optional<Shape> fStructRgn;
    std::optional<Shape> fExposed; ///< The part of the structure that nothing in front hides; none while hidden.
    std::optional<Shape> fVisRgn;  ///< The same, less what the subviews hide; none until first worked out.
    Shape fCovered;                ///< The part of fExposed in which the subtree hides what lies behind it.
    ShapeUnion fInvalidRgn;        ///< Empty while fNeedsDisplay is set means the whole view.

    PxView* fFirstSubPane = nullptr;
    PxView* fLastSubPane = nullptr;
    size_t fSubviewCount = 0;
    SInt64 fDepth = 0;                           ///< Grows from the frontmost sibling to the backmost.
    std::unique_ptr<SubviewIndex> fSubviewIndex; ///< Only a view with many subviews has one.
    mutable PxView* fLastIndexedSubview = nullptr;
    mutable size_t fLastIndex = 0;
    WindowRef fWindow = nullptr;
    GrafPtr fGrafPort = nullptr;
    bool fIsRoot = false;

    Values fValues {};
    Ref<KyStringRef> fTitle;
    ControlID fID {};
    UInt32 fCommandID = 0;
    PxRefCon fRefCon = 0;
    Handle fControlData = nullptr;
    ControlActionUPP fControlAction = nullptr;
    ControlColorUPP fColorProc = nullptr;
    ControlDefProcPtr fDefProc = nullptr;
    Collection fProperties = nullptr;
    UInt32 fNonPxViewFeatures = 0;
    OptionBits fAttributes = 0;
    ControlVariant fVariant = 0;
    ControlSize fSize = kControlSizeNormal;
    UInt8 fRawHilite = 0;
    UInt8 fSupportsNewMessages = kNewMessageSupportUndetermined;
    bool fFinalized = false;
    bool fFeaturesCached = false;
    bool fClickThrough = false;

    UInt32 fAutoInvalidateFlags = 0;
    UInt32 fAutoCacheFlushFlags = 0;
    Ref<DwImageRef> fImageCache;
    PxRect fImageCacheFrame {};
    RgnHandle fClipRegion = nullptr;
    RgnHandle fAggregateClipRegion = nullptr;
    OptionBits fClipOptions = 0;
    bool fDontInvalidateOnVisChange = false;
    bool fImageCaching = false;
    bool fIsCachingImage = false;
    bool fIsDrawingOffscreen = false;
    bool fCreatedDrawContext = false;

    PxView* fNextFocusOverride = nullptr;
    PxView* fPrevFocusOverride = nullptr;
    PxView* fChildFocusOverride = nullptr;
    ControlPartCode fFocusPart = kControlNoPart;
    bool fIsFocusConstraint = false;

    ViewWatch fSupervisor;
    PxView* fDragSubPane = nullptr;
    bool fTracksDrags = false;
    bool fDragEntered = false;

    /// A button has one, which needs no allocation of its own, and whose record lies in the view.
    InlineList<PxViewTrackingAreaRef, 1> fTrackingAreas;
    /// The view's first area; any later one is a record of its own, so that no other ever has the first's address.
    std::optional<PxTrackingArea> fFirstTrackingArea;
    bool fMadeFirstTrackingArea = false;
    /// Whether the first area is among the live ones. Every button has a first area, which only the button knows of
    /// until its window shows it; a later area is entered when made.
    bool fFirstTrackingAreaPublished = false;
    UInt32 fTrackingAreasInSubtree = 0; ///< The view's own included; a walk for them skips a subtree that has none.
    UInt8 fTrackingAreaUpdateLevel = 0;
    bool fTrackingAreasInvalid = false;
    bool fMouseTrackingInterfaceIsActivated = false;
    /// The groups and notifications asked for before the target was made, one bit each.
    UInt16 fRequestsBeforeTarget = 0;

    UInt32 fAccessibilityAttributeBits = kAANoAttributes;
    UInt32 fAccessibilityActionBits = kAANoActions;
    ControlPartCode fAccessibilityFocusPart = kControlNoPart;

    std::unique_ptr<ViewLayout, LayoutDeleter> fLayoutData;
    ViewWatch* fWatches = nullptr; ///< The newest first.
    bool fUnwatchable = false;     ///< Once the view is being destroyed.
    OwnEventHandler fHandler;
    EventHandlerRef fUserSessionHandler = nullptr;
    UInt32 fLastTargetModificationCount = 0;
    UInt32 fOverriddenFlags = 0;
    UInt32 fCheckedOverriddenFlags = 0;
    UInt32 fDebugEnd = kLiveEnd;
};

/// The view of a reference if it is live and a Class, else null.
template<typename Class>
Class* ViewCast(ControlRef inRef)
{
    return FindObject<Class>(inRef);
}

template<typename Class>
Class* ViewCast(PxView* inView)
{
    return dynamic_cast<Class*>(inView);
}

/// Null for null.
inline ControlRef RefOfView(const PxView* inView)
{
    return inView != nullptr ? inView->GetControlRef() : nullptr;
}

/// Declares `view` for a caller's reference. If that is no view, reports and returns the last argument.
#define PX_REQUIRE_VIEW(view, ref, label, ...)                                                                         \
    PxView* const view = PxView::FindPxView(ref);                                                                      \
    PX_REQUIRE_AS(view != nullptr, #view " != NULL", label __VA_OPT__(, ) __VA_ARGS__)

constexpr bool AreValidDrawOptions(OptionBits inOptions)
{
    return (inOptions & ~(kDrawControlOptionsValidateDraw | kDrawControlOptionsDontDrawSubviews)) == 0;
}

/// Stores the hilite, whatever its value, and redraws.
void HilitePane(PxView* inView, ControlPartCode inHilite);

/// Visits the subviews before their parent, until the function returns false. Returns whether it got through.
bool DepthFirstTraversePanes(PxView* inStart, const std::function<bool(PxView*)>& inFunction);

/// The window in which the mouse is tracked for a view.
WindowRef GetWindowForTML(PxView* inView);

/// Whether the window composites, or has a root for port-based views.
bool HasNecessaryContentRootForWindow(WindowRef inWindow);

void InstallControlOwningWindowDragHandlersAsNecessary(PxView* inView, WindowRef inWindow);

/// Answers an accessibility request with a number of floating-point type; kybaseUnknownErr when it cannot be made.
OSStatus AnswerAccessibleFloat(EventRef ioEvent, float inValue);
