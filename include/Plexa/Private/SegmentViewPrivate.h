// What the design files and the toolbar ask of a segmented view beyond its public calls.
#pragma once

#include <Plexa/SegmentedView.h>

PX_BEGIN_C

/// One segment for _PxSegmentViewSetSegments.
typedef struct PxSegmentEntry {
    UInt32 version;
    UInt32 options; ///< The attributes to set.
    Boolean enabled;
    UInt8 filler[3];
    PxSegmentBehavior behavior;
    KyStringRef text;   ///< May be NULL.
    float contentWidth; ///< 0 for a width that follows the content.
    ControlButtonContentInfo content;
} PxSegmentEntry;

/// Makes the view hold this many segments, and sets each from its entry.
PLEXA_EXPORT OSStatus _PxSegmentViewSetSegments(ControlRef inView, UInt32 inCount, const PxSegmentEntry* inEntries);
PLEXA_EXPORT OSStatus _PxSegmentViewSetIsInset(ControlRef inView, Boolean inInset);
PLEXA_EXPORT Boolean _PxSegmentViewGetIsInset(ControlRef inView);
PLEXA_EXPORT OSStatus _PxSegmentViewSetSegmentEnabled(ControlRef inView, UInt32 inSegment, Boolean inEnabled);
PLEXA_EXPORT Boolean _PxSegmentViewGetSegmentEnabled(ControlRef inView, UInt32 inSegment);

PX_END_C
