// The scrolling text box's own state, held as the control's data handle.
#pragma once

#include <Plexa/ControlDefProcs.h>
#include <Plexa/EventTimers.h>
#include <Plexa/TextEdit.h>

struct ScrollTextBoxPrivateDataRec {
    // text: the styled record, owned; scrollBar: the embedded bar, owned, without auto-scroll only.
    // The delays are in ticks; autoScrollTime and snapBackTime are tick counts, 0 while nothing is due.
    TEHandle text;
    bool autoScroll;
    bool hasDrawnNormally;
    bool animate;
    ControlRef scrollBar;
    EventLoopTimerRef animationTimer;
    Rect lastControlRect;
    UInt32 delayBeforeAutoScroll;
    UInt32 delayBetweenAutoScroll;
    UInt16 autoScrollAmount;
    UInt32 autoScrollTime;
    UInt32 snapBackTime;
};
using ScrollTextBoxPrivateData = ScrollTextBoxPrivateDataRec**;

PxRefCon ScrollTextBoxCDEF(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);

/// The auto-scroll timer of the box inControl: one step where the box shows; where nothing of it shows, or the step
/// cannot run, the animation stops until the box is drawn again.
void ScrollTextBoxAnimationTimer(EventLoopTimerRef inTimer, void* inControl);
