// Views: their tree, states, geometry, drawing, hit testing, focus and tracking areas.
//
// Unless a call says otherwise, an invalid view gives kInvalidViewErr (or 0, false or null) and a missing argument
// paramErr.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

/// The class that every view class derives from.
#define kPxViewClassID KYSTR("orvel.pxview")

/// The views of a window's frame, and a menu's content.
PLEXA_EXPORT extern const PxViewID kPxViewWindowContentID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowCloseBoxID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowCollapseBoxID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowZoomBoxID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowToolbarButtonID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowTitleID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowGrowBoxID;
PLEXA_EXPORT extern const PxViewID kPxViewWindowToolbarID;
PLEXA_EXPORT extern const PxViewID kPxViewMenuContentID;

PLEXA_EXPORT Boolean PxViewIsValid(PxViewRef inView);
PLEXA_EXPORT EventTargetRef PxViewGetEventTarget(PxViewRef inView);

// The tree. The first subview is the frontmost.

/// The view that holds the window's frame and content.
PLEXA_EXPORT PxViewRef PxViewGetRoot(WindowRef inWindow);
PLEXA_EXPORT WindowRef PxViewGetWindow(PxViewRef inView);
/// Puts the child in front of the parent's other subviews; the parent takes over the caller's reference.
/// kNotEmbedderErr when the parent takes no subviews, kCannotEmbedIntoSelfErr when it lies inside the child.
PLEXA_EXPORT OSStatus PxViewAddSubview(PxViewRef inParent, PxViewRef inChild);
/// Hands the parent's reference back to the caller.
PLEXA_EXPORT OSStatus PxViewRemoveFromSuperview(PxViewRef inView);
PLEXA_EXPORT PxViewRef PxViewGetSuperview(PxViewRef inView);
PLEXA_EXPORT PxViewRef PxViewGetFirstSubview(PxViewRef inView);
PLEXA_EXPORT PxViewRef PxViewGetLastSubview(PxViewRef inView);
PLEXA_EXPORT PxViewRef PxViewGetNextView(PxViewRef inView);
PLEXA_EXPORT PxViewRef PxViewGetPreviousView(PxViewRef inView);
/// 0 for a view that does not allow subviews.
PLEXA_EXPORT SInt32 PxViewCountSubviews(PxViewRef inView);
/// Index 1 is the last subview.
PLEXA_EXPORT OSStatus PxViewGetIndexedSubview(PxViewRef inView, SInt32 inIndex, PxViewRef* outSubview);
/// Searches the subtree, a parent before its subviews. kUnknownViewErr when no view has the id.
PLEXA_EXPORT OSStatus PxViewFindByID(PxViewRef inStartView, PxViewID inID, PxViewRef* outView);

typedef UInt32 PxViewZOrderOp;
enum PX_TYPED(PxViewZOrderOp) {
    kPxViewZOrderAbove = 1,
    kPxViewZOrderBelow = 2
};

/// Orders the view next to a sibling, or above or below all of them when that is null.
PLEXA_EXPORT OSStatus PxViewSetZOrder(PxViewRef inView, PxViewZOrderOp inOp, PxViewRef inOther);

// States. A state is latent while the view has it and an ancestor does not.

PLEXA_EXPORT OSStatus PxViewSetVisible(PxViewRef inView, Boolean inVisible);
PLEXA_EXPORT Boolean PxViewIsVisible(PxViewRef inView);
/// True for a visible view too.
PLEXA_EXPORT Boolean PxViewIsLatentlyVisible(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetActivated(PxViewRef inView, Boolean inActivated);
PLEXA_EXPORT Boolean PxViewIsActive(PxViewRef inView, Boolean* outIsLatent);
PLEXA_EXPORT OSStatus PxViewSetEnabled(PxViewRef inView, Boolean inEnabled);
PLEXA_EXPORT Boolean PxViewIsEnabled(PxViewRef inView, Boolean* outIsLatent);
/// As HiliteControl.
PLEXA_EXPORT OSStatus PxViewSetHilite(PxViewRef inView, PxViewPartCode inHilite);
/// Whether the view takes clicks while it is inactive.
PLEXA_EXPORT OSStatus PxViewSetClickThrough(PxViewRef inView, Boolean inClickThrough);
PLEXA_EXPORT Boolean PxViewGetClickThrough(PxViewRef inView);

// Values, text and identity

PLEXA_EXPORT SInt32 PxViewGetValue(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetValue(PxViewRef inView, SInt32 inValue);
PLEXA_EXPORT SInt32 PxViewGetMinimum(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetMinimum(PxViewRef inView, SInt32 inMinimum);
PLEXA_EXPORT SInt32 PxViewGetMaximum(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetMaximum(PxViewRef inView, SInt32 inMaximum);
PLEXA_EXPORT SInt32 PxViewGetViewSize(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetViewSize(PxViewRef inView, SInt32 inViewSize);
/// The text of a view that has one, else its title. The caller releases the copy.
PLEXA_EXPORT OSStatus PxViewSetText(PxViewRef inView, KyStringRef inText);
PLEXA_EXPORT KyStringRef PxViewCopyText(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewSetID(PxViewRef inView, PxViewID inID);
PLEXA_EXPORT OSStatus PxViewGetID(PxViewRef inView, PxViewID* outID);
PLEXA_EXPORT OSStatus PxViewSetCommandID(PxViewRef inView, UInt32 inCommandID);
PLEXA_EXPORT OSStatus PxViewGetCommandID(PxViewRef inView, UInt32* outCommandID);
PLEXA_EXPORT OSStatus PxViewGetKind(PxViewRef inView, PxViewKind* outKind);
PLEXA_EXPORT OSStatus PxViewGetFeatures(PxViewRef inView, PxViewFeatures* outFeatures);
/// Sets, then clears. paramErr for the bits that only classic definitions and the library's classes have.
PLEXA_EXPORT OSStatus PxViewChangeFeatures(PxViewRef inView, PxViewFeatures inSet, PxViewFeatures inClear);
PLEXA_EXPORT OSStatus PxViewGetAttributes(PxViewRef inView, OptionBits* outAttributes);
/// Sets, then clears. paramErr for unknown bits, and when both words are the same.
PLEXA_EXPORT OSStatus PxViewChangeAttributes(PxViewRef inView, OptionBits inSet, OptionBits inClear);

// Geometry. The frame is in the parent's coordinates, the bounds in the view's own.

PLEXA_EXPORT OSStatus PxViewGetFrame(PxViewRef inView, PxRect* outFrame);
PLEXA_EXPORT OSStatus PxViewSetFrame(PxViewRef inView, const PxRect* inFrame);
/// The frame, in a window that does not composite.
PLEXA_EXPORT OSStatus PxViewGetBounds(PxViewRef inView, PxRect* outBounds);
PLEXA_EXPORT OSStatus PxViewMoveBy(PxViewRef inView, float inDX, float inDY);
/// Moves the view to an offset from the corner of its parent's bounds.
PLEXA_EXPORT OSStatus PxViewPlaceInSuperviewAt(PxViewRef inView, float inX, float inY);
/// Scrolls the view's coordinates. Nothing is redrawn: see PxViewScrollRect.
PLEXA_EXPORT OSStatus PxViewSetBoundsOrigin(PxViewRef inView, float inX, float inY);
/// Moves the pixels of a rectangle of the bounds (null: all) and invalidates what that uncovers.
PLEXA_EXPORT OSStatus PxViewScrollRect(PxViewRef inView, const PxRect* inRect, float inDX, float inDY);
/// The frame with the size that fits the content, which is 0 by 0 for a view that has none. Either output may be null.
PLEXA_EXPORT OSStatus PxViewGetOptimalBounds(PxViewRef inView, PxRect* outBounds, float* outBaseline);
/// eventNotHandledErr for a view without constraints.
PLEXA_EXPORT OSStatus PxViewGetSizeConstraints(PxViewRef inView, PxSize* outMinimum, PxSize* outMaximum);
/// Convert between two views' coordinates. A null view, which only one may be, stands for the window.
PLEXA_EXPORT OSStatus PxViewConvertPoint(PxPoint* ioPoint, PxViewRef inSource, PxViewRef inDestination);
PLEXA_EXPORT OSStatus PxViewConvertRect(PxRect* ioRect, PxViewRef inSource, PxViewRef inDestination);
PLEXA_EXPORT OSStatus PxViewConvertRegion(RgnHandle ioRegion, PxViewRef inSource, PxViewRef inDestination);

// Shapes

/// The area of a part; the caller releases it. kInvalidPartCodeErr for a part that the view does not have.
PLEXA_EXPORT OSStatus PxViewCopyShape(PxViewRef inView, PxViewPartCode inPart, PxShapeRef* outShape);
/// What shows of a composited view; the caller releases it.
PLEXA_EXPORT PxShapeRef PxViewCopyVisibleShape(PxViewRef inView);
/// The view now draws in a different area.
PLEXA_EXPORT OSStatus PxViewReshapeStructure(PxViewRef inView);
/// The view's structure, opaque or clickable meta-part has changed.
PLEXA_EXPORT OSStatus PxViewRegionChanged(PxViewRef inView, PxViewPartCode inMetaPart);

// Drawing. Marking a composited view draws nothing: the window is rendered once, before it is flushed.

PLEXA_EXPORT OSStatus PxViewSetNeedsDisplay(PxViewRef inView, Boolean inNeedsDisplay);
/// paramErr for an invalid view.
PLEXA_EXPORT OSStatus PxViewSetNeedsDisplayInRect(PxViewRef inView, const PxRect* inRect, Boolean inNeedsDisplay);
PLEXA_EXPORT OSStatus PxViewSetNeedsDisplayInShape(PxViewRef inView, PxShapeRef inShape, Boolean inNeedsDisplay);
PLEXA_EXPORT OSStatus PxViewSetNeedsDisplayInRegion(PxViewRef inView, RgnHandle inRegion, Boolean inNeedsDisplay);
/// Whether the view or any view inside it needs display.
PLEXA_EXPORT Boolean PxViewGetNeedsDisplay(PxViewRef inView);
/// Draws now whatever needs display in the view.
PLEXA_EXPORT OSStatus PxViewRender(PxViewRef inView);
/// Draws the view and its subviews into a context. kNeedsCompositingWindowErr for a view that is not composited.
PLEXA_EXPORT OSStatus PxViewRenderInContext(PxViewRef inView, DwContextRef inContext);
/// An image of the view, which the caller releases, and where the view lies in it. The options must be 0.
PLEXA_EXPORT OSStatus PxViewCreateOffscreenImage(
    PxViewRef inView, OptionBits inOptions, PxRect* outFrame, DwImageRef* outImage);
/// Switches drawing of the whole subtree. The calls nest.
PLEXA_EXPORT OSStatus PxViewSetDrawingEnabled(PxViewRef inView, Boolean inEnabled);
PLEXA_EXPORT Boolean PxViewIsDrawingEnabled(PxViewRef inView);
PLEXA_EXPORT Boolean PxViewIsCompositingEnabled(PxViewRef inView);
/// Draws an image the right way up in a context whose y grows downward.
PLEXA_EXPORT OSStatus PxViewDrawDwImage(DwContextRef inContext, const PxRect* inBounds, DwImageRef inImage);
/// For debugging: inverts for a moment what is waiting to be redrawn.
PLEXA_EXPORT OSStatus PxViewFlashDirtyArea(WindowRef inWindow);

// The mouse

PLEXA_EXPORT OSStatus PxViewGetPartHit(PxViewRef inView, const PxPoint* inPoint, PxViewPartCode* outPart);
/// The visible subview, or the deepest visible view, whose frame holds the point; null when none does.
PLEXA_EXPORT OSStatus PxViewGetSubviewHit(PxViewRef inView, const PxPoint* inPoint, Boolean inDeep, PxViewRef* outView);
/// The view of the subtree that should get a mouse event; null when none wants it.
PLEXA_EXPORT OSStatus PxViewGetViewForMouseEvent(PxViewRef inView, EventRef inEvent, PxViewRef* outView);
/// Hands a mouse-down to the view, which tracks it.
PLEXA_EXPORT OSStatus PxViewClick(PxViewRef inView, EventRef inEvent);
/// Acts as a click on the part would. The part clicked, if wanted, is 0 when a handler took the hit.
PLEXA_EXPORT OSStatus PxViewSimulateClick(
    PxViewRef inView, PxViewPartCode inPart, UInt32 inModifiers, PxViewPartCode* outPartClicked);
/// Whether drags over the window are handed to its views.
PLEXA_EXPORT OSStatus PxWindowSetAutomaticViewTracking(WindowRef inWindow, Boolean inEnabled);
PLEXA_EXPORT OSStatus PxWindowIsAutomaticViewDragTrackingEnabled(WindowRef inWindow, Boolean* outEnabled);

// Tracking areas: the view gets an event when the mouse enters or leaves one. A disposed area gives paramErr.

typedef struct PxTrackingArea* PxViewTrackingAreaRef;
typedef UInt64 PxViewTrackingAreaID;

/// A null shape means the whole view. The area ends with its view at the latest.
PLEXA_EXPORT OSStatus PxViewNewTrackingArea(
    PxViewRef inView, PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea);
PLEXA_EXPORT OSStatus PxViewChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape);
PLEXA_EXPORT OSStatus PxViewGetTrackingAreaID(PxViewTrackingAreaRef inArea, PxViewTrackingAreaID* outID);
PLEXA_EXPORT OSStatus PxViewDisposeTrackingArea(PxViewTrackingAreaRef inArea);

// The keyboard focus

/// Moves the focus on within the subtree: backward with shift, and with full keyboard access inverted by option.
PLEXA_EXPORT OSStatus PxViewAdvanceFocus(PxViewRef inRootForFocus, UInt16 inModifiers);
/// These three answer kUnknownViewErr for an invalid view.
PLEXA_EXPORT OSStatus PxViewGetFocusPart(PxViewRef inView, PxViewPartCode* outFocusPart);
PLEXA_EXPORT OSStatus PxViewSetNextFocus(PxViewRef inView, PxViewRef inNextFocus);
PLEXA_EXPORT OSStatus PxViewSetFirstSubViewFocus(PxViewRef inParent, PxViewRef inSubView);
PLEXA_EXPORT Boolean PxViewSubtreeContainsFocus(PxViewRef inView);

PX_END_C
