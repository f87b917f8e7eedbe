// The chasing arrows, which spin while work without a measure goes on.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef UInt16 ControlChasingArrowsVariant;
enum PX_TYPED(ControlChasingArrowsVariant) {
    kControlChasingArrowsStandard = 0,
    kControlChasingArrowsAlternate = 1,
    kControlChasingArrowsSecondAlternate = 2,
};

enum PX_TYPED(OSType) {
    kControlKindChasingArrows = 'carr',
    kControlChasingArrowsAnimatingTag = 'anim', ///< Boolean; true at first.
    kControlChasingArrowsVariantTag = 'chva',   ///< ControlChasingArrowsVariant.
};

/// Makes visible arrows that the window owns. They spin from the first time they are drawn.
PLEXA_EXPORT OSStatus CreateChasingArrowsControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

PX_END_C
