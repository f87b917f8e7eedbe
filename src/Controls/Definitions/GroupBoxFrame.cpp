// The geometry and the frame of a group box, whether its title is a text, a check box or a pop-up button.

#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "Controls/Source/PxViewInternal.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/SketchaDrawing.h>
#include <Plexa/ThemeElements.h>

namespace {

constexpr SInt16 kFrameThickness = 2;
constexpr SInt16 kCornerOval = 10;

SInt16 ExtraRoomBelowTitle(ControlSize inSize, bool inIsCheckBox)
{
    constexpr SInt16 kSmall = 1, kSmallCheckBox = 2, kMiniCheckBox = 4;
    if (inSize == kControlSizeSmall)
        return inIsCheckBox ? kSmallCheckBox : kSmall;
    return inSize == kControlSizeMini && inIsCheckBox ? kMiniCheckBox : 0;
}

/// The middle is left alone, since the subviews are there.
void EraseUnderPrimaryFrame(const Rect& inFrame)
{
    const SInt16 inset = MetricValue(kThemeMetricPrimaryGroupBoxContentInset) + kFrameThickness;
    Rect inner = inFrame;
    InsetRect(&inner, inset, inset);
    ++inner.top;

    const OwnedRegion middle;
    const OwnedRegion rim(inFrame);
    // Without the regions the rim cannot be told from the middle: erase the whole rectangle.
    if (!PX_CHECK(middle != nullptr && rim != nullptr)) {
        EraseRect(&inFrame);
        return;
    }
    OpenRgn();
    FrameRoundRect(&inner, kCornerOval, kCornerOval);
    CloseRgn(middle);
    DiffRgn(rim, middle, rim);
    EraseRgn(rim);
}

}

void GetGroupBoxContentBounds(bool inIsPrimary, bool inIsCheckBox, ControlSize inSize, const Rect* inGroupBounds,
    const Rect* inTitleBounds, Rect* outContentBounds)
{
    const SInt16 top = inTitleBounds->bottom + 1;
    *outContentBounds = *inGroupBounds;
    InsetRect(outContentBounds, kGroupBoxContentInset, kGroupBoxContentInset);
    outContentBounds->top = top;

    const ThemeMetric metric =
        inIsPrimary ? kThemeMetricPrimaryGroupBoxContentInset : kThemeMetricSecondaryGroupBoxContentInset;
    SInt32 inset = 0;
    if (PX_VERIFY(GetThemeMetric(metric, &inset), "CantGetMetric") != noErr)
        return;
    PX_CHECK(inset == LowHalf(inset));
    InsetRect(outContentBounds, LowHalf(inset), LowHalf(inset));
    outContentBounds->top += ExtraRoomBelowTitle(inSize, inIsCheckBox);
}

void GetGroupBoxContentRect(bool inIsPrimary, bool inIsCheckBox, ControlSize inSize, const PxRect* inGroupBounds,
    const PxRect* inTitleBounds, PxRect* outContentBounds)
{
    const Rect group = ToSkRect(*inGroupBounds);
    const Rect title = ToSkRect(*inTitleBounds);
    Rect content {};
    GetGroupBoxContentBounds(inIsPrimary, inIsCheckBox, inSize, &group, &title, &content);
    *outContentBounds = ToPxRect(content);
}

void DrawGroupBoxWithContext(ControlRef inControl, bool inIsPrimary, ThemeDrawState inState, const PxRect* inTitleRect,
    const PxRect* inContentRect, DwContextRef inContext)
{
    PxThemeGroupBoxDrawInfo info {};
    info.state = inState & (kThemeDrawStateBitField | kThemeDrawStateBitInactive | kThemeDrawStateBitDisabled);
    const Rect frame = ToSkRect(*inContentRect);
    if (_IsControlCompositingEnabled(inControl)) {
        info.kind = inIsPrimary ? kPxThemeGroupBoxKindPane : kPxThemeGroupBoxKindPaneAlternate;
    } else if (inIsPrimary) {
        info.kind = kPxThemeGroupBoxKindPrimary;
        EraseUnderPrimaryFrame(frame);
    } else {
        info.kind = kPxThemeGroupBoxKindSecondary;
        const Rect title = ToSkRect(*inTitleRect);
        EraseRect(&frame);
        EraseRect(&title);
    }

    const SavedGState saved(inContext);
    if (inIsPrimary)
        PunchPxRectFromPortContextClip(inTitleRect, GetSkGlobalsThePort(), inContext);
    PX_VERIFY(PxThemeDrawGroupBox(inContentRect, &info, inContext, kPxThemeOrientationNormal));
}
