// The calls on views that are exported for sibling libraries only. They fail as those of <Plexa/Views.h> do.
#pragma once

#include <Plexa/ControlDefProcs.h>
#include <Plexa/Views.h>

PX_BEGIN_C

/// The event that initialises a new view; the caller releases it. Parent, bounds and data may each be null.
PLEXA_EXPORT OSStatus CreateControlConstructEvent(
    ControlRef inParent, const Rect* inBounds, Collection inInitData, EventRef* outEvent);
PLEXA_EXPORT OSStatus CreatePxViewConstructEvent(
    PxViewRef inParent, const PxRect* inBounds, Collection inInitData, EventRef* outEvent);
/// As RegisterControlDefinition, for any id.
PLEXA_EXPORT OSStatus RegisterSystemControlDefinition(
    SInt16 inID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc);

// The tree and its states

/// Makes a view without a parent the root of a window; null takes it out again.
PLEXA_EXPORT OSStatus _PxViewSetWindow(PxViewRef inView, WindowRef inWindow);
/// The subviews from the first to the last, in a new array that does not retain them.
PLEXA_EXPORT OSStatus _PxViewCopySubViews(PxViewRef inView, KyArrayRef* outSubviews);
/// Makes a root latently visible. paramErr for any other view.
PLEXA_EXPORT OSStatus _PxViewSetPendingVisible(PxViewRef inRoot);
PLEXA_EXPORT OSStatus _GetControlClickThrough(ControlRef inControl, Boolean* outClickThrough);
PLEXA_EXPORT OSStatus _SetControlClickThrough(ControlRef inControl, Boolean inClickThrough);

// The properties of kControlSystemCreator

PLEXA_EXPORT OSStatus SetControlSystemProperty(ControlRef inControl, OSType inTag, UInt32 inSize, const void* inData);
PLEXA_EXPORT OSStatus GetControlSystemProperty(
    ControlRef inControl, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer);
PLEXA_EXPORT OSStatus GetControlSystemPropertySize(ControlRef inControl, OSType inTag, UInt32* outSize);
PLEXA_EXPORT OSStatus RemoveControlSystemProperty(ControlRef inControl, OSType inTag);
PLEXA_EXPORT OSStatus GetControlSystemPropertyAttributes(ControlRef inControl, OSType inTag, OptionBits* outAttributes);
PLEXA_EXPORT OSStatus ChangeControlSystemPropertyAttributes(
    ControlRef inControl, OSType inTag, OptionBits inSet, OptionBits inClear);
/// kControlPropertyPersistent when the collection item's attributes are persistent, else 0.
PLEXA_EXPORT OptionBits TranslateCollectionAttributesToControlPropertyAttributes(SInt32 inAttributes);

// Geometry and shapes

PLEXA_EXPORT OSStatus _PxViewSetBoundsSize(PxViewRef inView, float inWidth, float inHeight);
PLEXA_EXPORT OSStatus _PxViewGetOptimalSize(PxViewRef inView, PxSize* outSize);
PLEXA_EXPORT OSStatus _PxViewGetFrameMetrics(PxViewRef inView, PxViewFrameMetrics* outMetrics);
PLEXA_EXPORT OSStatus _PxViewGetPartBounds(PxViewRef inView, PxViewPartCode inPart, PxRect* outBounds);
/// The union of a run of parts; the caller releases it.
PLEXA_EXPORT OSStatus _PxViewCopyPartRangeShape(
    PxViewRef inView, PxViewPartCode inFirst, PxViewPartCode inLast, PxShapeRef* outShape);
PLEXA_EXPORT OSStatus _PxViewGetVisibleRegion(PxViewRef inView, RgnHandle outRegion);
/// Work out what shows of each view of a window: now, or only if something has changed.
PLEXA_EXPORT void _PxViewForceVisRgnRecalc(WindowRef inWindow);
PLEXA_EXPORT OSStatus _PxViewRecalcVisIfNecessary(PxViewRef inRoot);
/// Forgets the view's structure shape, without redrawing.
PLEXA_EXPORT OSStatus _InvalidateControlStructure(ControlRef inControl);
/// Where the mouse is now, in the view's coordinates.
PLEXA_EXPORT OSStatus _PxViewGetCurrentMouse(PxViewRef inView, PxPoint* outPoint);

// Scrolling

enum PX_TYPED(OptionBits) {
    kScrollRectOptionMoveInvalidArea = 1u << 0, ///< What needs display moves with the pixels.
    kScrollRectOptionDontInvalidate = 1u << 1,
};

PLEXA_EXPORT OSStatus _PxViewScrollRectWithOptions(
    PxViewRef inView, const PxRect* inRect, float inDX, float inDY, OptionBits inOptions);
/// Asks a scrollable view; each output may be null.
PLEXA_EXPORT OSStatus _PxViewGetScrollingInfo(
    PxViewRef inView, PxSize* outImageSize, PxSize* outViewSize, PxSize* outLineSize, PxPoint* outOrigin);
PLEXA_EXPORT OSStatus _PxViewScrollToLocation(PxViewRef inView, const PxPoint* inLocation);

// Drawing

enum PX_TYPED(OptionBits) {
    kDrawControlOptionsNone = 0,
    kDrawControlOptionsDrawFromRoot = 1u << 0, ///< Composited: what lies behind and in front is drawn too.
    kDrawControlOptionsClipToParent = kDrawControlOptionsDrawFromRoot, ///< What that bit does in a port.
    kDrawControlOptionsDontDrawSubviews = 1u << 1,
    kDrawControlOptionsDontDrawSubControls = kDrawControlOptionsDontDrawSubviews,
    kDrawControlOptionsDrawInvalid = 1u << 2, ///< Only what needs display is drawn.
    kDrawControlOptionsValidateDraw = kDrawControlOptionsDrawInvalid | kDrawControlOptionsDrawFromRoot,
};

/// Draws into the window, whatever the context.
PLEXA_EXPORT OSStatus _PxViewRender(PxViewRef inView, OptionBits inOptions, DwContextRef inContext);
PLEXA_EXPORT OSStatus _PxViewSetSubtreeNeedsDisplay(PxViewRef inView, Boolean inNeedsDisplay);
PLEXA_EXPORT OSStatus _PxViewSetNeedsDisplayInRect(PxViewRef inView, const PxRect* inRect, Boolean inNeedsDisplay);
PLEXA_EXPORT OSStatus _PxViewInvalidateRectBehind(PxViewRef inView, const PxRect* inRect);
/// A null region means the whole view.
PLEXA_EXPORT OSStatus _InvalidateControl(ControlRef inControl, RgnHandle inRegion);
PLEXA_EXPORT OSStatus _PxViewSetCompositingEnabled(PxViewRef inView, Boolean inEnabled);
PLEXA_EXPORT Boolean _PxViewIsCompositingEnabled(PxViewRef inView);
PLEXA_EXPORT Boolean _IsControlCompositingEnabled(ControlRef inControl);
PLEXA_EXPORT OSStatus _PxViewSetSkPort(PxViewRef inView, GrafPtr inPort);
PLEXA_EXPORT OSStatus _PxViewGetSkPort(PxViewRef inView, GrafPtr* outPort);
/// The caller releases the image. Null on failure.
PLEXA_EXPORT DwImageRef _PxViewCreateOffscreenImage(PxViewRef inView);
/// Plots an icon the right way up in a context whose y grows downward.
PLEXA_EXPORT OSStatus _PxViewPlotIconRef(DwContextRef inContext, const PxRect* inBounds, SInt16 inAlignment,
    SInt16 inTransform, const RGBColor* inLabelColor, UInt32 inFlags, IconRef inIcon);
/// As SetUpControlTextColor, and makes it the fill colour of the context too.
PLEXA_EXPORT OSStatus _SetUpControlTextColorWithContext(
    ControlRef inControl, SInt16 inDepth, Boolean inIsColorDevice, DwContextRef inContext);
/// The same with the choice of asking the colour procedure first; the context may be null.
PLEXA_EXPORT OSStatus SetupControlContextTextColorWithColorProc(
    ControlRef inControl, DwContextRef inContext, Boolean inCallColorProc, SInt16 inDepth, Boolean inColorDevice);
/// A clip of the control's own, in port coordinates, that holds for its subviews too; null removes it.
PLEXA_EXPORT OSStatus _SetControlClipRegion(ControlRef inControl, RgnHandle inRegion, OptionBits inOptions);
/// Copy the control's own clip, or that combined with its ancestors'. Without one the region is left alone.
PLEXA_EXPORT OSStatus _CopyControlClipRegion(ControlRef inControl, RgnHandle ioRegion, Boolean* outHasClip);
PLEXA_EXPORT OSStatus _CopyControlAggregateClipRegion(ControlRef inControl, RgnHandle ioRegion, Boolean* outHasClip);

// Clicks, focus and tracking areas

/// Asks the view, which may be null, and then the window what a click should do.
PLEXA_EXPORT OSStatus _PxViewGetClickActivation(
    PxViewRef inView, EventRef inEvent, Boolean inWindowIsActive, ClickActivationResult* outResult);
PLEXA_EXPORT OSStatus _PxViewClickSelf(PxViewRef inView, EventRef inEvent);
/// Clears the focus even when the view that has it refuses.
PLEXA_EXPORT OSStatus _ClearKeyboardFocusWithExtremePrejudice(WindowRef inWindow);
/// Tabbing stays inside a view that is a focus constraint.
PLEXA_EXPORT OSStatus _PxViewSetIsFocusConstraint(PxViewRef inView, Boolean inIsConstraint);
PLEXA_EXPORT Boolean _PxViewIsFocusConstraint(PxViewRef inView);
PLEXA_EXPORT OSStatus _PxViewClearFocusConstraintForWindow(WindowRef inWindow);
PLEXA_EXPORT OSStatus _PxViewNewTrackingArea(
    PxViewRef inView, PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea);
PLEXA_EXPORT OSStatus _PxViewChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape);
PLEXA_EXPORT OSStatus _PxViewGetTrackingAreaID(PxViewTrackingAreaRef inArea, PxViewTrackingAreaID* outID);
PLEXA_EXPORT OSStatus _PxViewDisposeTrackingArea(PxViewTrackingAreaRef inArea);
PLEXA_EXPORT Boolean _PxViewIsTrackingAreaValid(PxViewTrackingAreaRef inArea);
/// While updates are off, the window server is not told of changes to the subtree's areas. The calls nest.
PLEXA_EXPORT OSStatus _PxViewSetTrackingAreaUpdatesEnabled(PxViewRef inView, Boolean inEnabled);
/// Takes away the handlers that pass drags over the window to its views; nothing happens when there are none.
PLEXA_EXPORT void RemoveControlOwningWindowDragHandlers(WindowRef inWindow);

// Debugging

enum PX_TYPED(OptionBits) {
    kPxViewDebugFlashDirtyArea = 1u << 0,
    kPxViewDebugFlashInvalidation = 1u << 1
};

PLEXA_EXPORT OptionBits _PxViewGetDebugFlags(void);
PLEXA_EXPORT void _PxViewChangeDebugFlags(OptionBits inSet, OptionBits inClear);
/// Reports each time this view comes to need display; null ends that.
PLEXA_EXPORT void _PxViewWatchInvalidation(PxViewRef inView);
PLEXA_EXPORT OSStatus _PxViewFlashVisRgn(PxViewRef inView);
PLEXA_EXPORT OSStatus _PxViewFlashInvalidRgn(PxViewRef inView);
PLEXA_EXPORT OSStatus _PxViewFlashClickableRgn(PxViewRef inView);
PLEXA_EXPORT void _PxViewPrintHierarchy(PxViewRef inView);
PLEXA_EXPORT void _PxViewPrintLayoutInfo(PxViewRef inView);
PLEXA_EXPORT OSStatus _PrintEntireControlHierarchy(WindowRef inWindow);
/// Opens a window that describes the view under the mouse.
PLEXA_EXPORT void _OpenMouseTracker(void);

PX_END_C
