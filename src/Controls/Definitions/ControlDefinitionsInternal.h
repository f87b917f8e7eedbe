// What the standard controls share with each other and with the view core.
#pragma once

#include <Platform/Icons.h>
#include <Platform/SketchaPictures.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/ThemeText.h>

struct FontState;

/// The parent for a new control in a window. A window that does not composite gets its root first; null gives null.
ControlRef CreateRootIfNotComposited(WindowRef inWindow);

/// The view that serves as the root of a window that does not composite.
extern "C" PLEXA_EXPORT OSStatus _PxViewCreateCompatibilityRoot(ControlRef* outControl);

ThemeDrawState CalculateThemeDrawStateForControlState(
    bool inActive, bool inEnabled, bool inPressed, bool inClickThrough, bool inInUserFocusWindow);
/// A pressable part of 0 is never pressed.
ThemeDrawState CalculateThemeDrawStateForControl(ControlRef inControl, ControlPartCode inPressablePart);
IconTransformType CalculateTransformForControl(ControlRef inControl, ControlPartCode inPressablePart);

/// Gives the current port the font for a control's text. The style and the last two results may be null.
OSStatus CalculateControlFont(ControlRef inControl, GrafPtr inCurrentPort, const ControlFontStyleRec* inStyle,
    bool inConsiderWindowFont, ThemeFontID* outThemeFont, SInt16* outJustification, FontState* outSavedState);
/// The theme font that CalculateControlFont gives for a style with no control and no window font, found without
/// touching the port. The style may be null.
ThemeFontID CalculateControlThemeFont(const ControlFontStyleRec* inStyle);
/// The same, and fills a request for the theme. See ControlText, which also puts the port's font back.
OSStatus CalculateControlTextInfo(ControlRef inControl, GrafPtr inCurrentPort, const ControlFontStyleRec* inStyle,
    bool inConsiderWindowFont, ControlPartCode inPressablePart, PxThemeTextInfo* outTextInfo, FontState* outSavedState);
void UseWindowFont(ControlRef inControl);

/// Whether a click in a scroll track jumps there. The option key reverses the user's choice.
bool IsScrollToHereDesired(UInt16 inModifiers);
/// The point of the thumb that is to come under the click, so that the thumb is centred there as far as it can be.
void CalculateScrollToHereStartPoint(
    bool inHorizontal, Point inClickPos, const Rect* inThumbBounds, const Rect* inDragRect, Point* outStartPoint);

void GetControlLocalBounds(ControlRef inControl, Rect* outRect);
/// Adds the control's area to its window's update region.
void InvalidateControl(ControlRef inControl);

/// The caller releases the image. Null on failure.
DwImageRef CreateDwImageFromPict(PicHandle inPicture);
/// The icon of a file among the application's resources, which the caller releases; else noSuchIconErr.
OSStatus CopyIconRefFromResource(KyStringRef inResource, IconRef* outIcon);

void ClipContextToRegion(DwContextRef inContext, RgnHandle inClip);
/// Clips the context to the port's clip less the rectangle.
void PunchPxRectFromPortContextClip(const PxRect* inRect, GrafPtr inPort, DwContextRef inContext);

constexpr SInt16 kGroupBoxContentInset = 3;
void GetGroupBoxContentBounds(bool inIsPrimary, bool inIsCheckBox, ControlSize inSize, const Rect* inGroupBounds,
    const Rect* inTitleBounds, Rect* outContentBounds);
void GetGroupBoxContentRect(bool inIsPrimary, bool inIsCheckBox, ControlSize inSize, const PxRect* inGroupBounds,
    const PxRect* inTitleBounds, PxRect* outContentBounds);
/// Draws the frame in the content rectangle. The title breaks a primary frame.
void DrawGroupBoxWithContext(ControlRef inControl, bool inIsPrimary, ThemeDrawState inState, const PxRect* inTitleRect,
    const PxRect* inContentRect, DwContextRef inContext);
