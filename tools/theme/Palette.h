// The theme's colours, and the looks that a control can have.
#pragma once

#include "Canvas.h"

constexpr Color kWhite { 0xFFFFFF };
constexpr Color kBlack { 0x000000 };
constexpr Color kInk { 0x1C1F24 };
constexpr Color kDimInk { 0x686F7A };
constexpr Color kGlyph { 0x454B55 };
constexpr Color kWindowSurface { 0xF2F3F5 };
constexpr Color kPaneSurface { 0xFAFBFC };
constexpr Color kSunkenSurface { 0xE9EBEE };
constexpr Color kMetalSurface { 0xDDE0E5 };
constexpr Color kMenuSurface { 0xFCFCFD };
constexpr Color kEdge { 0xB4BAC3 };
constexpr Color kSoftEdge { 0xD5D9DF };
constexpr Color kShadow { 0x10182B, 0.09 };

/// What differs between the theme's variants. Labels are dark whatever lies under them, so only a control
/// without a label may be filled with the strong colours.
struct Accent {
    Color strong;
    Color strongPressed;
    Color edge;
    Color soft;
    Color softPressed;
};

constexpr Accent kBlue { { 0x2563D9 }, { 0x1A49A6 }, { 0x4A7FE3 }, { 0xD9E6FD }, { 0xB4CDF8 } };
constexpr Accent kGraphite { { 0x565F6B }, { 0x3A414B }, { 0x727B88 }, { 0xDDE1E6 }, { 0xC1C7CF } };

enum class Look {
    Normal,
    Rollover,
    Pressed,
    PressedSecond, ///< The second of a pair of arrows.
    Inactive,
    Disabled,
    On,
    OnPressed,
    OnRollover,
    OnInactive,
    OnDisabled,
    Ghost,
};

/// The colours of a control's body.
struct Face {
    Color fill;
    Color edge;
    Color glyph;
    bool raised = false;
};

/// All that a painter is told.
struct Shade {
    const Accent& accent;
    Look look;
    int phase = 0; ///< The frame of an animation.

    bool IsDimmed() const;
    Shade With(Look inLook) const { return { accent, inLook, phase }; }

    /// The same look for a control that is on.
    Shade TurnedOn() const;

    /// For a control with a label: a pale tint when it is on.
    Face ButtonFace() const;

    /// For a control without one: the full accent when it is on.
    Face MarkFace() const;
};

/// Draws a control's body, with its edge inside the box and its shadow one pixel below.
void DrawFace(Canvas& ioCanvas, Box inBox, double inRadius, const Face& inFace);
