// What port-based views and their definitions share: the aggregate clip, and the colours of the current port.
#pragma once

#include <Plexa/Types.h>

class PxView;

/// The clip that holds for a view, its own or inherited, and the one that holds for its parent. Null without one.
RgnHandle GetControlAggregateClipRegion(const PxView* inView);
RgnHandle GetControlParentAggregateClipRegion(const PxView* inView);
void CalculateControlAggregateClipRegion(PxView* inView, bool inCalculateChildren);

struct AggregateClipRecord {
    GrafPtr savePort;
    RgnHandle saveClip;
};

/// Narrows the port's clip to the view's aggregate clip, if it has one. A caller that passes the current clip restores
/// it itself.
void BeginUsingAggregateClip(
    const PxView* inView, bool inSetPort, RgnHandle inCurrentClip, AggregateClipRecord* outRecord);
void EndUsingAggregateClip(AggregateClipRecord* ioRecord);

/// The two calls above around a scope.
class [[nodiscard]] UsingAggregateClip {
public:
    UsingAggregateClip(const PxView* inView, bool inSetPort)
    {
        BeginUsingAggregateClip(inView, inSetPort, nullptr, &fRecord);
    }
    UsingAggregateClip(const UsingAggregateClip&) = delete;
    ~UsingAggregateClip() { EndUsingAggregateClip(&fRecord); }

private:
    AggregateClipRecord fRecord;
};

/// Erases a visible port-based view and adds its area to the window's update region.
void ErasePaneInWindow(PxView* inView);

/// The depth at which views are drawn unless a caller names another.
constexpr SInt16 kViewDrawingDepth = 32;

/// paramErr when the control has no colour procedure.
OSStatus GetAndCallControlColorProc(ControlRef inControl, SInt16 inMessage, SInt16 inDepth, bool inColorDevice);
/// Makes the port's foreground colour the context's fill colour, half transparent for grey text. The context may be
/// null.
void ApplyCurrentPortForeColorToContext(DwContextRef inContext);
