// Animating a control from one state to another through the frames of a pixel-map list.
#pragma once

#include "Appearance/AppearanceCore/ThemeContext.h"

#include <span>

struct sTransitionSpec {
    UInt16 startState;
    UInt16 endState;
    UInt16 startFrame;
    UInt16 endFrame; ///< Below the first, the frames run backward.
    OSType transKind;
    SInt16 animID;
    SInt16 animVariant;
    UInt16 duration; ///< In milliseconds.
};

using sTransitionList = std::span<const sTransitionSpec>;

struct sThemeTransitionData {
    GrafPtr port = nullptr;
    DwRect rIndicator {};
    DwRect rFocus {};
    ThemeEraseXUPP erase;
    SInt16 focusID = 0; ///< A list whose first image lies over every frame, or 0.
    DwContextRef context = nullptr;
};

/// Blocks for the animation's duration, and drops frames rather than take longer. A change that the list does not
/// have, or that comes after the animation time-out, is not animated, and is no error.
OSStatus DoThemeTransition(
    sTransitionList inList, UInt16 inStartState, UInt16 inEndState, const sThemeTransitionData& inData);
