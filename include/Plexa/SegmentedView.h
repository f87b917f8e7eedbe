// The segmented view: a row of segments drawn as one control, each with a label or an image, a behaviour, a value
// and a command that a click sends.
#pragma once

#include <Plexa/ControlContent.h>
#include <Plexa/PxGeometry.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindSegmentedView = 'sgmt',
};

/// How a segment reacts to a click. Any other value shows the segment's own value, as the last two do.
typedef UInt32 PxSegmentBehavior;
enum PX_TYPED(PxSegmentBehavior) {
    kPxSegmentBehaviorMomentary = 1, ///< Looks pressed only while it is clicked.
    kPxSegmentBehaviorRadio = 2,     ///< On while the view's value is its index; a click makes it the value.
    kPxSegmentBehaviorToggles = 3,
    kPxSegmentBehaviorSticky = 4,
};

enum PX_TYPED(UInt32) {
    kPxSegmentSendCmdToUserFocus = 1u << 0, ///< The segment's command goes to the user focus, not to the view.
};

/// Makes a segmented view without segments in no window, which the caller releases or adds to a view. The bounds
/// may be NULL.
PLEXA_EXPORT OSStatus PxSegmentedViewCreate(const PxRect* inBounds, ControlRef* outView);

/// Segments count from 1. A view that is no segmented view gives kInvalidViewErr, a segment that it lacks
/// paramErr; a getter then gives the value of a new segment, or 0.
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentCount(ControlRef inView, UInt32 inCount);
PLEXA_EXPORT UInt32 PxSegmentedViewGetSegmentCount(ControlRef inView);
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentBehavior(
    ControlRef inView, UInt32 inSegment, PxSegmentBehavior inBehavior);
PLEXA_EXPORT PxSegmentBehavior PxSegmentedViewGetSegmentBehavior(ControlRef inView, UInt32 inSegment);
PLEXA_EXPORT OSStatus PxSegmentedViewChangeSegmentAttributes(
    ControlRef inView, UInt32 inSegment, UInt32 inAttributesToSet, UInt32 inAttributesToClear);
PLEXA_EXPORT UInt32 PxSegmentedViewGetSegmentAttributes(ControlRef inView, UInt32 inSegment);
/// A radio segment's value is whether it is the view's value: setting any value selects it.
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentValue(ControlRef inView, UInt32 inSegment, SInt32 inValue);
PLEXA_EXPORT SInt32 PxSegmentedViewGetSegmentValue(ControlRef inView, UInt32 inSegment);
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentEnabled(ControlRef inView, UInt32 inSegment, Boolean inEnabled);
PLEXA_EXPORT Boolean PxSegmentedViewIsSegmentEnabled(ControlRef inView, UInt32 inSegment);
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentCommand(ControlRef inView, UInt32 inSegment, UInt32 inCommand);
PLEXA_EXPORT UInt32 PxSegmentedViewGetSegmentCommand(ControlRef inView, UInt32 inSegment);
/// An empty label, or NULL, removes it.
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentLabel(ControlRef inView, UInt32 inSegment, KyStringRef inLabel);
/// The label, which the caller releases; NULL without one.
PLEXA_EXPORT OSStatus PxSegmentedViewCopySegmentLabel(ControlRef inView, UInt32 inSegment, KyStringRef* outLabel);
/// An automatic width follows the label and the image.
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentContentWidth(
    ControlRef inView, UInt32 inSegment, Boolean inAutoCalculateWidth, float inWidth);
PLEXA_EXPORT float PxSegmentedViewGetSegmentContentWidth(
    ControlRef inView, UInt32 inSegment, Boolean* outAutoCalculateWidth);
/// No content, an icon reference or an image, which the view retains; paramErr for another type.
PLEXA_EXPORT OSStatus PxSegmentedViewSetSegmentImage(
    ControlRef inView, UInt32 inSegment, const ControlButtonContentInfo* inImage);
PLEXA_EXPORT ControlContentType PxSegmentedViewGetSegmentImageContentType(ControlRef inView, UInt32 inSegment);
/// The caller names the type that it expects (paramErr for another), and releases the reference that it gets.
PLEXA_EXPORT OSStatus PxSegmentedViewCopySegmentImage(
    ControlRef inView, UInt32 inSegment, ControlButtonContentInfo* ioImage);

PX_END_C
