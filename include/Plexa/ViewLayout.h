// Layout: keeping a view in place relative to its parent or to other views.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(UInt32) {
    kPxLayoutInfoVersionZero = 0
};

typedef UInt16 PxBindingKind;
enum PX_TYPED(PxBindingKind) {
    kPxLayoutBindNone = 0,
    kPxLayoutBindMin = 1, ///< To the relative's top or left edge.
    kPxLayoutBindMax = 2, ///< To its bottom or right edge.
};

typedef UInt16 PxScaleKind;

typedef UInt16 PxPositionKind;
enum PX_TYPED(PxPositionKind) {
    kPxLayoutPositionNone = 0,
    kPxLayoutPositionCenter = 1,
    kPxLayoutPositionMin = 2,
    kPxLayoutPositionMax = 3,
};

// In each record a null `toView` means the parent. The views named are not retained.

typedef struct PxSideBinding {
    PxViewRef toView;
    PxBindingKind kind;
    float offset; ///< Kept, and not used.
} PxSideBinding;

typedef struct PxBinding {
    PxSideBinding top;
    PxSideBinding left;
    PxSideBinding bottom;
    PxSideBinding right;
} PxBinding;

typedef struct PxAxisScale {
    PxViewRef toView;
    PxScaleKind kind; ///< Kept, and not used.
    float ratio;      ///< Of the relative's size; 0 means no scaling.
} PxAxisScale;

typedef struct PxScaling {
    PxAxisScale x;
    PxAxisScale y;
} PxScaling;

typedef struct PxAxisPosition {
    PxViewRef toView;
    PxPositionKind kind;
    float offset;
} PxAxisPosition;

typedef struct PxPositioning {
    PxAxisPosition x;
    PxAxisPosition y;
} PxPositioning;

typedef struct PxLayoutInfo {
    UInt32 version;
    PxBinding binding;
    PxScaling scale;
    PxPositioning position;
} PxLayoutInfo;

/// Set the record's version to kPxLayoutInfoVersionZero first; any other gives paramErr.
PLEXA_EXPORT OSStatus PxViewGetLayoutInfo(PxViewRef inView, PxLayoutInfo* outInfo);
/// From now on the view follows its relatives. It does not move until one changes, or the layout is applied.
PLEXA_EXPORT OSStatus PxViewSetLayoutInfo(PxViewRef inView, const PxLayoutInfo* inInfo);
/// Positions and scales the view now, even while its layout is suspended.
PLEXA_EXPORT OSStatus PxViewApplyLayout(PxViewRef inView);
/// Stop and start the layout of the view and of everything inside it.
PLEXA_EXPORT OSStatus PxViewSuspendLayout(PxViewRef inView);
PLEXA_EXPORT OSStatus PxViewResumeLayout(PxViewRef inView);
PLEXA_EXPORT Boolean PxViewIsLayoutActive(PxViewRef inView);
/// True while only an ancestor's suspension holds the layout back.
PLEXA_EXPORT Boolean PxViewIsLayoutLatentlyActive(PxViewRef inView);

PX_END_C
