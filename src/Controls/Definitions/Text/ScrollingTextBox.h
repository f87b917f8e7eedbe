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
