// The road that every way of making a window takes.
#pragma once

#include "Windows/Source/WindowData.h"

#include <Plexa/Events.h>

#include <optional>

/// The construction event's parameters, beside kEventParamBounds and kEventParamWindowRef.
enum : EventParamName {
    kEventParamNewWindowClass = 'wcls',
    kEventParamNewWindowAttributes = 'watt',
    kEventParamNewWindowTitle = 'titl',        ///< The address of a counted string.
    kEventParamNewWindowServerWindow = 'plat', ///< A 32-bit number, though its type is typeVoidPtr.
    kEventParamNewWindowRootView = 'rtvw',
    kEventParamNewWindowDefSpec = 'wdef',
};

/// A server window number that makes the buffer external without naming a window yet.
constexpr PlatformWindowRef kNoExternalWindow = ~0u;

/// How a window from a classic template wants to be placed.
struct AutoPosition {
    static constexpr UInt16 kCheckValue = 10;
    // The word's fields, from the low bits up: the check value, then the vertical and horizontal placement, then
    // which screen the placement is relative to.
    static constexpr UInt16 kCheckMask = 0x7FF;
    static constexpr int kVerticalShift = 11;
    static constexpr UInt16 kVerticalMask = 3;
    static constexpr int kHorizontalShift = 13;
    static constexpr UInt16 kHorizontalMask = 1;
    static constexpr int kScreenControlShift = 14;

    bool IsValid() const { return (word & kCheckMask) == kCheckValue; }
    UInt8 Vertical() const { return word >> kVerticalShift & kVerticalMask; }
    UInt8 Horizontal() const { return word >> kHorizontalShift & kHorizontalMask; }
    UInt8 ScreenControl() const { return word >> kScreenControlShift; }

    UInt16 word;
};

struct NewWindowRequest {
    WindowClass windowClass;
    WindowAttributes attributes;
    WindowDefSpec defSpec;
    Rect bounds;
    ConstStr255Param title = nullptr;
    bool visible = false;
    WindowRef behind = kFirstWindowOfClass;
    PxRefCon refCon = 0;
    PlatformWindowRef serverWindow = 0;
    std::optional<AutoPosition> position = std::nullopt;
};

inline WindowDefSpec DefSpecForProcID(SInt16 inProcID)
{
    return { kWindowDefProcID, { .procID = inProcID } };
}

OSStatus NewWindowCommon(const NewWindowRequest& inRequest, WindowData** outWindow);

/// The same from a classic definition id. A null title is reported and taken for an empty one.
OSStatus NewWindow1984Common(WindowRef* outWindow, const Rect* inBounds, ConstStr255Param inTitle, bool inVisible,
    SInt16 inProcID, WindowRef inBehind, bool inHasCloseBox, PxRefCon inRefCon, WindowAttributes inExtraAttributes);

/// The frame view that such a window is built around, which the caller owns; null when it has none.
ControlRef CreateRootViewFromClassID(WindowClass inClass, WindowAttributes inAttributes);
