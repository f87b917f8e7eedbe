// The record of a view's tracking area, as the event source needs it.
#pragma once

#include "Events/EventParameters.h"
#include "TBObjects/Shape.h"

#include <Plexa/Views.h>

#include <optional>

/// The owner type under which these areas are registered with the window server.
constexpr OSType kViewTrackingAreaOwner = 'pxvw';

/// Its address identifies it to the window server. Test that with _PxViewIsTrackingAreaValid before following it.
struct PxTrackingArea {
    PxViewTrackingAreaID id;
    PxViewRef owner;
    std::optional<Shape> shape;   ///< None means the whole view.
    std::optional<Shape> lastRgn; ///< What the window server has, in window coordinates.

    /// Made by the event source on the first crossing, and used again.
    Ref<EventRef> enteredEvent;
    Ref<EventRef> exitedEvent;
};
