// The tracks that are drawn from images, and their geometry. All of it is in a space whose y axis points up.
#pragma once

#include "Appearance/Widgets/WidgetSupport.h"

inline bool HasAttribute(const PxThemeTrackDrawInfo& inInfo, ThemeTrackAttributes inAttribute)
{
    return (inInfo.attributes & inAttribute) != 0;
}

inline bool IsHorizontal(const PxThemeTrackDrawInfo& inInfo)
{
    return HasAttribute(inInfo, kThemeTrackHorizontal);
}

inline bool ShowsFocus(const PxThemeTrackDrawInfo& inInfo)
{
    return inInfo.enableState == kThemeTrackActive && HasAttribute(inInfo, kThemeTrackHasFocus);
}

inline Converted<PxThemeTrackDrawInfo> ConvertedTrackInfo(const ThemeTrackDrawInfo* inInfo)
{
    return { inInfo, TrackDrawInfoToPxTheme };
}

ThemeDrawState ThemeTrackEnableStateToThemeDrawState(ThemeTrackEnableState inEnableState);
ThemeDrawState ThemeTrackPressStateToThemeDrawStateForArrows(
    ThemeTrackPressState inPressState, ThemeScrollBarArrowStyle inScrollBarStyle);

/// 0 for a kind that has no thumb.
float GetMinimumThumbSize(const PxThemeTrackDrawInfo& inInfo);
float CalculateThumbSize(const PxThemeTrackDrawInfo& inInfo, float inTrackSize);

/// The distance from the start of the track to the thumb's near edge, or for a reversed track to its far edge.
/// It has a half added, for the caller to round.
float CalculateThumbPosition(const PxThemeTrackDrawInfo& inInfo, float inTrackSize, float inThumbSize);

/// The part of the travel that a thumb of this length takes.
Box ThumbBounds(const PxThemeTrackDrawInfo& inInfo, const Box& inDragBounds, float inThumbSize);

/// The part of a bar that its value fills.
Box FilledBounds(const PxThemeTrackDrawInfo& inInfo, const Box& inDragBounds, bool inHorizontal);

/// Two caps and a fill along a track, from the lengths of the caps and the track's thickness.
Draw3PieceInfo TrackPieces(ThemeImageID inStart, ThemeImageID inEnd, ThemeImageID inFill, bool inHorizontal,
    float inStartLength, float inEndLength, float inThickness);

/// Where the thumb travels.
Box _GetScrollBarDragBounds(const PxThemeTrackDrawInfo& inInfo);
Box _GetSliderDragBounds(const PxThemeTrackDrawInfo& inInfo);
Box _GetProgressBarDragBounds(const PxThemeTrackDrawInfo& inInfo);
Box _GetRelevanceBarDragBounds(const PxThemeTrackDrawInfo& inInfo);
OSStatus _GetTrackDragBounds(const PxThemeTrackDrawInfo& inInfo, DwRect* outDragBounds);

/// The ghost is in the caller's space, or null.
OSStatus _PxThemeDrawScrollBar(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, DwContextRef inContext);
OSStatus _PxThemeDrawSlider(const PxThemeTrackDrawInfo& inInfo, const DwRect* inGhost, DwContextRef inContext);
OSStatus _PxThemeDrawRelevanceBar(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext);
OSStatus _PxThemeDrawProgressBar(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext);
