// The combo box's parts as the theme measures them: the frame, the text field and the disclosure button.

#include "Controls/Definitions/Text/ComboBoxThemeData.h"

#include "Appearance/AppearanceCore/ThemeImageMap.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/StandardControl.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <algorithm>

namespace {

constexpr ControlPartCode kComboBoxTextPart = kViewPartEditText;
constexpr ControlPartCode kComboBoxDisclosurePart = 28;

struct SizeMetrics {
    ThemeButtonKind kind;
    ThemeMetric disclosureWidth, bottomShadow, rightShadow;
    ThemeImageSize image; ///< The size of the frame's pieces.
};

constexpr SizeMetrics kNormalMetrics { kThemeComboBox, kThemeMetricComboBoxLargeDisclosureWidth,
    kThemeMetricComboBoxLargeBottomShadowOffset, kThemeMetricComboBoxLargeRightShadowOffset, kThemeImageSizeNormal };
constexpr SizeMetrics kSmallMetrics { kThemeComboBoxSmall, kThemeMetricComboBoxSmallDisclosureWidth,
    kThemeMetricComboBoxSmallBottomShadowOffset, kThemeMetricComboBoxSmallRightShadowOffset, kThemeImageSizeSmall };
constexpr SizeMetrics kMiniMetrics { kThemeComboBoxMini, kThemeMetricComboBoxMiniDisclosureWidth,
    kThemeMetricComboBoxMiniBottomShadowOffset, kThemeMetricComboBoxMiniRightShadowOffset, kThemeImageSizeMini };

SInt16 Narrow(SInt32 inValue)
{
    return static_cast<SInt16>(inValue);
}

}

TComboBoxThemeData::TComboBoxThemeData(const PxRect& inBounds, ControlPartCode inFocusPart, bool inEnabled,
    bool inActive, bool inWindowHasUserFocus, ControlSize inSize)
{
    PX_VERIFY(Init(inBounds, inFocusPart, inEnabled, inActive, inWindowHasUserFocus, inSize));
}

ThemeButtonKind TComboBoxThemeData::ButtonKind() const
{
    return ForSize(fControlSize, kNormalMetrics, kSmallMetrics, kMiniMetrics).kind;
}

OSStatus TComboBoxThemeData::Init(const PxRect& inBounds, ControlPartCode inFocusPart, bool inEnabled, bool inActive,
    bool inWindowHasUserFocus, ControlSize inSize)
{
    PX_CHECK(IsNormalSmallOrMini(inSize));
    fControlSize = inSize;
    fDrawFocus = inFocusPart != kControlNoPart && inEnabled && inActive && inWindowHasUserFocus;
    const SizeMetrics& metrics = ForSize(inSize, kNormalMetrics, kSmallMetrics, kMiniMetrics);
    PxThemeButtonDrawInfo info {};
    info.state = kThemeStateActive;
    info.kind = metrics.kind;
    PxRect background {};
    const auto step = [](OSStatus inStatus) { return PX_VERIFY(inStatus, "exception_CBTD_NoMetric") == noErr; };
    if (!step(PxThemeGetButtonBackgroundBounds(&inBounds, &info, &background))
        || !step(GetThemeMetric(metrics.disclosureWidth, &fDisclosureWidth))
        || !step(GetThemeMetric(metrics.bottomShadow, &fBottomShadowOffset))
        || !step(GetThemeMetric(metrics.rightShadow, &fRightShadowOffset)))
        return noErr;
    // The theme's background follows the bounds and takes in the focus ring around them, while the frame's pieces
    // keep their own height at the top: the button is as high as the pieces, whatever the bounds.
    const float artHeight = SizeOfThemeImage(kThemeImageEditTextLeft, metrics.image).height;
    const float height = artHeight > 0 ? std::min(artHeight, background.size.height) : background.size.height;
    fDisclosureHeight = static_cast<SInt32>(height) - fBottomShadowOffset;
    if (!step(GetThemeMetric(kThemeMetricEditTextWhitespace, &fWhiteSpaceOutset))
        || !step(GetThemeMetric(kThemeMetricEditTextFrameOutset, &fFrameOutset))
        || !step(GetThemeMetric(kThemeMetricFocusRectOutset, &fFocusOutset)))
        return noErr;
    SetBounds(ToSkRect(inBounds));
    return noErr;
}

void TComboBoxThemeData::SetBounds(const Rect& inBounds)
{
    fControlBounds = { inBounds.top, inBounds.left, Narrow(inBounds.top + fDisclosureHeight), inBounds.right };
}

void TComboBoxThemeData::GetFrameSkRect(Rect* outRect) const
{
    *outRect = fControlBounds;
    InsetRect(outRect, Narrow(-fFocusOutset), Narrow(-fFocusOutset));
}

void TComboBoxThemeData::GetTextFieldSkRect(Rect* outRect) const
{
    Rect field = fControlBounds;
    field.right = Narrow(field.right - fDisclosureWidth);
    const SInt16 inset = Narrow(fWhiteSpaceOutset + fFrameOutset);
    InsetRect(&field, inset, inset);
    field.bottom = Narrow(field.bottom + 1);
    if (fControlSize == kControlSizeSmall)
        field.bottom = Narrow(field.bottom + 1);
    else if (fControlSize == kControlSizeMini)
        field.top = Narrow(field.top - 1);
    *outRect = field;
}

void TComboBoxThemeData::GetTextFieldRect(PxRect* outRect) const
{
    Rect field {};
    GetTextFieldSkRect(&field);
    *outRect = ToPxRect(field);
}

void TComboBoxThemeData::GetDisclosureWidgetBounds(Rect* outRect) const
{
    const SInt32 top = fControlBounds.top + (RectHeight(fControlBounds) - fDisclosureHeight) / 2;
    *outRect = { Narrow(top), Narrow(fControlBounds.right - fDisclosureWidth), Narrow(top + fDisclosureHeight),
        fControlBounds.right };
}

void TComboBoxThemeData::GetDisclosureWidgetBounds(PxRect* outRect) const
{
    Rect button {};
    GetDisclosureWidgetBounds(&button);
    *outRect = ToPxRect(button);
}

ControlPartCode TComboBoxThemeData::GetPart(Point inPoint) const
{
    Rect field {}, button {};
    GetTextFieldSkRect(&field);
    GetDisclosureWidgetBounds(&button);
    const bool inField = PtInRect(inPoint, &field);
    const bool inButton = PtInRect(inPoint, &button);
    PX_CHECK(!(inField && inButton));
    if (inButton)
        return kComboBoxDisclosurePart;
    return inField ? kComboBoxTextPart : ControlPartCode { kControlNoPart };
}

void TComboBoxThemeData::GetOptimalMetricsForTextMetrics(
    float, float inTextWidth, float* outHeight, float* outWidth) const
{
    *outHeight = static_cast<float>(fDisclosureHeight);
    *outWidth = inTextWidth + static_cast<float>(2 * (fWhiteSpaceOutset + fFrameOutset) + fDisclosureWidth);
}

void TComboBoxThemeData::GetListGlobalPosition(Point, Point* outTopLeft, Rect* outFrame) const
{
    Rect frame {};
    GetTextFieldSkRect(&frame);
    const SInt16 outset = Narrow(fWhiteSpaceOutset + fFrameOutset);
    InsetRect(&frame, Narrow(-outset), Narrow(-outset));
    *outFrame = frame;
    *outTopLeft = { Narrow(frame.bottom + 1), Narrow(frame.left + 1) };
}

UInt16 TComboBoxThemeData::GetIdealListPixelWidth(const Rect& inScrollBarInset) const
{
    const SInt32 width = RectWidth(fControlBounds);
    if (inScrollBarInset.right != inScrollBarInset.left)
        return static_cast<UInt16>(
            width - fRightShadowOffset - fDisclosureWidth + (inScrollBarInset.right - inScrollBarInset.left) + 1);
    return static_cast<UInt16>(width - fDisclosureWidth - 2 * fFrameOutset);
}

OSStatus TComboBoxThemeData::Draw(ThemeDrawState inState, DwContextRef inContext) const
{
    PX_REQUIRE(inContext != nullptr, nullptr, OSStatus { paramErr });
    PxThemeButtonDrawInfo info {};
    info.state = inState;
    info.kind = ButtonKind();
    info.value = kThemeButtonOn;
    info.adornment = fDrawFocus ? kThemeAdornmentFocus : kThemeAdornmentNone;
    const PxRect bounds = ToPxRect(fControlBounds);
    const OSStatus status = PxThemeDrawButton(&bounds, &info, inContext, kPxThemeOrientationNormal, nullptr);
    PxRect field {};
    GetTextFieldRect(&field);
    const SavedGState saved(inContext);
    PxDwContextSetRGBFillColor(inContext, 1, 1, 1, 1);
    DwContextFillRect(inContext, field);
    return status;
}
