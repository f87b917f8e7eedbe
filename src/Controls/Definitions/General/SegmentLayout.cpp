// The segmented view on screen: its metrics, the widths of its segments, drawing through the theme, the smallest
// redraws, clicks, and the keyboard focus from segment to segment.

#include "Controls/Definitions/General/PxSegmentView.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"

#include <Plexa/Accessibility.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

constexpr float kStructureOutset = 3;
constexpr PxThemeTextBoxOptions kLabelOptions = kPxThemeTextBoxOptionAlwaysAntialias;

/// The metrics of a size variant that the theme gives, and those that are the view's own.
struct SizeMetrics {
    ThemeMetric leftCap, rightCap, middleCap, separator, height;
    SInt32 contentHeight, contentTopOffset, textPadding, iconRefWidth;
};

constexpr SizeMetrics kNormalMetrics { kThemeMetricSegmentLeftCapWidth, kThemeMetricSegmentRightCapWidth,
    kThemeMetricSegmentMiddleCapWidth, kThemeMetricSegmentSeparatorWidth, kThemeMetricSegmentHeight, 17, 3, 17, 16 };
constexpr SizeMetrics kSmallMetrics { kThemeMetricSmallSegmentLeftCapWidth, kThemeMetricSmallSegmentRightCapWidth,
    kThemeMetricSmallSegmentMiddleCapWidth, kThemeMetricSmallSegmentSeparatorWidth, kThemeMetricSmallSegmentHeight, 14,
    2, 12, 14 };
constexpr SizeMetrics kMiniMetrics { kThemeMetricMiniSegmentLeftCapWidth, kThemeMetricMiniSegmentRightCapWidth,
    kThemeMetricMiniSegmentMiddleCapWidth, kThemeMetricMiniSegmentSeparatorWidth, kThemeMetricMiniSegmentHeight, 11, 2,
    10, 11 };

void ReadMetric(ThemeMetric inMetric, SInt32& ioField)
{
    SInt32 value = 0;
    if (PX_VERIFY_AS(GetThemeMetric(inMetric, &value), "err == 0 ") == noErr)
        ioField = value;
}

ThemeMetric HeightMetricFor(ControlSize inSize)
{
    return ForSize(inSize, kThemeMetricSegmentHeight, kThemeMetricSmallSegmentHeight, kThemeMetricMiniSegmentHeight);
}

}

// Metrics and widths

void PxSegmentView::LoadMetrics()
{
    const ControlSize size = GetSizeInternal();
    const SizeMetrics& metrics = ForSize(size, kNormalMetrics, kSmallMetrics, kMiniMetrics);
    ReadMetric(metrics.leftCap, fMetrics.leftCapWidth);
    ReadMetric(metrics.rightCap, fMetrics.rightCapWidth);
    ReadMetric(metrics.middleCap, fMetrics.middleCapWidth);
    ReadMetric(metrics.separator, fMetrics.separatorWidth);
    const bool insetHeight = fIsInset && size != kControlSizeSmall && size != kControlSizeMini;
    ReadMetric(insetHeight ? kThemeMetricInsetSegmentHeight : metrics.height, fMetrics.height);
    fMetrics.contentHeight = metrics.contentHeight;
    fMetrics.contentTopOffset = metrics.contentTopOffset;
    fMetrics.textPadding = metrics.textPadding;
    fMetrics.iconRefWidth = metrics.iconRefWidth;
}

ThemeFontID PxSegmentView::LabelFont() const
{
    return ForSize(GetSizeInternal(), kThemeSystemFont, kThemeSmallSystemFont, kThemeMiniSystemFont);
}

float PxSegmentView::CalcSegmentContentWidth(UInt32 inIndex)
{
    const SegmentEntry& entry = Entry(inIndex);
    float width = 0;
    if (entry.label != nullptr) {
        PxThemeTextInfo info {};
        info.state = kThemeStateActive;
        info.fontID = LabelFont();
        info.options = kLabelOptions;
        float measured = 0;
        if (PX_VERIFY_AS(PxThemeGetTextDimensions(entry.label, 0, &info, &measured, nullptr, nullptr),
                "PxThemeGetTextDimensions( fSegmentEntries[ inIndex-1 ].label, 0, &textInfo, &width, NULL, NULL ) == "
                "0 ")
            == noErr)
            width = measured + 2 * static_cast<float>(fMetrics.textPadding);
    }
    switch (entry.content.contentType) {
    case kControlNoContent: break;
    case kControlContentIconRef: width += static_cast<float>(fMetrics.iconRefWidth); break;
    case kControlContentDwImageRef: width += static_cast<float>(DwImageGetWidth(entry.content.u.imageRef)); break;
    default:
        PX_CHECK_MESSAGE(false, "known content type", "It should never come to this. The shame I must feel.");
        break;
    }
    return std::ceil(width);
}

float PxSegmentView::CalcSegmentWidth(UInt32 inIndex)
{
    const float content = GetSegmentContentWidth(inIndex, nullptr);
    const auto& m = fMetrics;
    if (inIndex == 1)
        return content + static_cast<float>(m.leftCapWidth + m.middleCapWidth + m.separatorWidth);
    if (inIndex == fSegmentCount)
        return content + static_cast<float>(m.middleCapWidth + m.rightCapWidth);
    return content + static_cast<float>(2 * m.middleCapWidth + m.separatorWidth);
}

PxRect PxSegmentView::CalcSegmentBounds()
{
    const PxRect bounds = GetBounds();
    float width = 0;
    for (UInt32 index = 1; index <= fSegmentCount; ++index)
        width += CalcSegmentWidth(index);
    return { bounds.origin, { width, static_cast<float>(fMetrics.height) } };
}

PxRect PxSegmentView::CalcOneSegmentBounds(UInt32 inIndex)
{
    const PxRect bounds = GetBounds();
    float x = bounds.origin.x;
    for (UInt32 index = 1; index < inIndex; ++index)
        x += CalcSegmentWidth(index);
    return { { x, bounds.origin.y }, { CalcSegmentWidth(inIndex), static_cast<float>(fMetrics.height) } };
}

std::vector<PxRect> PxSegmentView::CalcEverySegmentBounds()
{
    const PxRect bounds = GetBounds();
    std::vector<PxRect> segments;
    segments.reserve(fSegmentCount);
    float x = bounds.origin.x;
    for (UInt32 index = 1; index <= fSegmentCount; ++index) {
        const float width = CalcSegmentWidth(index);
        segments.push_back({ { x, bounds.origin.y }, { width, static_cast<float>(fMetrics.height) } });
        x += width;
    }
    return segments;
}

PxRect PxSegmentView::CalcContentBounds(UInt32 inIndex, const PxRect& inSegment)
{
    const SInt32 cap = inIndex == 1 ? fMetrics.leftCapWidth : fMetrics.middleCapWidth;
    return { { inSegment.origin.x + static_cast<float>(cap),
                 inSegment.origin.y + static_cast<float>(fMetrics.contentTopOffset) },
        { GetSegmentContentWidth(inIndex, nullptr), static_cast<float>(fMetrics.contentHeight) } };
}

// Sizes

bool PxSegmentView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    SInt32 height = 0;
    GetThemeMetric(HeightMetricFor(GetSizeInternal()), &height);
    StoreIfWanted(outSize, PxSize { CalcSegmentBounds().size.width, static_cast<float>(height) });
    StoreIfWanted(outBaseline, 0.f);
    return true;
}

bool PxSegmentView::GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum)
{
    PxSize size {};
    GetOptimalSizeSelf(&size, nullptr);
    StoreIfWanted(outMinimum, size);
    StoreIfWanted(outMaximum, size);
    return true;
}

OSStatus PxSegmentView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlStructureMetaPart && inPart != kControlContentMetaPart)
        return PxFocusableView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    return AnswerPartShape(DwRectInset(CalcSegmentBounds(), -kStructureOutset, -kStructureOutset), ioRegion, outShape);
}

void PxSegmentView::SizeChangedSelf(ControlSize)
{
    LoadMetrics();
    for (UInt32 index = 0; index < fSegmentCount; ++index) {
        if (fSegmentEntries[index].autoCalculateWidth)
            fSegmentEntries[index].contentWidth = -1;
    }
    ReshapeStructure();
}

// Drawing

void PxSegmentView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!IsVisible() || fSegmentCount == 0)
        return;
    const PxRect row = CalcSegmentBounds();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE_AS(context.Get() != nullptr, "context != NULL", "CantCreateContext");
    if (!IsCompositingEnabled()) {
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
        const Rect area = ToSkRect(row);
        EraseRect(&area);
    }
    const auto value = static_cast<UInt32>(std::max<SInt32>(GetValue(), 0));
    const UInt32 hilite = GetRawHilite();
    const auto focus = static_cast<UInt32>(std::max<ControlPartCode>(GetFocusPartSelf(), 0));
    const std::vector<PxRect> segments = CalcEverySegmentBounds();
    const auto draw = [&](UInt32 inIndex, bool inLeading, bool inTrailing, bool inFocus) {
        if (inIndex == 0 || inIndex > fSegmentCount)
            return;
        PX_VERIFY_AS(DrawSegment(segments[inIndex - 1], inIndex, inLeading, inTrailing, inFocus, context),
            "DrawSegment( segmentBounds, index, leadingSeparator, trailingSeparator, drawFocus, context ) == 0 ");
    };
    const auto isSpecial = [&](UInt32 inIndex) { return inIndex == hilite || inIndex == value || inIndex == focus; };
    for (UInt32 index = 1; index <= fSegmentCount; ++index) {
        if (!isSpecial(index))
            draw(index, false, !isSpecial(index + 1), false);
    }
    if (value != 0) {
        const auto nextTo = [&](UInt32 inIndex) { return inIndex == hilite || inIndex == focus; };
        draw(value, !nextTo(value - 1), !nextTo(value + 1), value == focus);
    }
    if (hilite != 0 && hilite != value)
        draw(hilite, hilite - 1 != focus, hilite + 1 != focus, hilite == focus);
    if (focus != 0 && focus != hilite && focus != value)
        draw(focus, true, true, true);
}

OSStatus PxSegmentView::DrawSegment(const PxRect& inBounds, UInt32 inIndex, bool inLeadingSeparator,
    bool inTrailingSeparator, bool inDrawFocus, DwContextRef inContext)
{
    const SegmentEntry& entry = Entry(inIndex);
    const auto part = static_cast<ControlPartCode>(inIndex);
    PxThemeSegmentDrawInfo info {};
    info.state = GetThemeDrawState(part);
    PX_CHECK((info.state & kThemeDrawStateBitField) != 0, "(drawInfo.state & kThemeDrawStateBitField) != 0");
    if (!entry.enabled)
        info.state |= kThemeDrawStateBitDisabled;
    info.value = entry.behavior == kPxSegmentBehaviorRadio ? (GetValue() == static_cast<SInt32>(inIndex) ? 1 : 0)
                                                           : static_cast<SInt16>(entry.value & 0xFFFF);
    info.size = GetSizeInternal();
    info.kind =
        fIsInset && GetSizeInternal() == kControlSizeNormal ? kPxThemeSegmentKindInset : kPxThemeSegmentKindNormal;
    info.position = fSegmentCount == 1 ? kPxThemeSegmentPositionOnly
        : inIndex == 1                 ? kPxThemeSegmentPositionFirst
        : inIndex == fSegmentCount     ? kPxThemeSegmentPositionLast
                                       : kPxThemeSegmentPositionMiddle;
    if (inLeadingSeparator)
        info.adornment |= kPxThemeSegmentAdornmentLeadingSeparator;
    if (inTrailingSeparator)
        info.adornment |= kPxThemeSegmentAdornmentTrailingSeparator;
    if (inDrawFocus && IsEnabled() && IsActive())
        info.adornment |= kPxThemeSegmentAdornmentFocus;
    const IconTransformType transform =
        entry.enabled ? CalculateTransformForControl(GetControlRef(), part) : IconTransformType { kTransformDisabled };
    const OSStatus status = _PxThemeDrawSegment(&inBounds, &info, inContext, kPxThemeOrientationNormal);
    DrawSegmentContent(inBounds, inIndex, info.state, transform, inContext);
    return status;
}

void PxSegmentView::DrawSegmentContent(const PxRect& inSegment, UInt32 inIndex, ThemeDrawState inState,
    IconTransformType inTransform, DwContextRef inContext)
{
    const SegmentEntry& entry = Entry(inIndex);
    const PxRect content = CalcContentBounds(inIndex, inSegment);
    if (entry.label != nullptr) {
        PxThemeTextInfo info {};
        info.state = inState;
        info.fontID = LabelFont();
        info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
        info.options = kLabelOptions;
        const ThemeTextColor color =
            ShouldAcceptInput() && entry.enabled ? kThemeTextColorPushButtonActive : kThemeTextColorPushButtonInactive;
        PX_VERIFY_AS(_SetThemeTextColorWithContext(color, kViewDrawingDepth, true, inContext),
            "_SetThemeTextColorWithContext( textColor, 32, true, inContext ) == 0 ");
        PX_VERIFY(PxThemeDrawTextBox(entry.label, &content, &info, inContext, kPxThemeOrientationNormal));
        return;
    }
    if (entry.content.contentType == kControlContentIconRef) {
        const float flip = 2 * content.origin.y + content.size.height;
        PX_VERIFY(_PxThemeFlipContext(inContext, flip));
        const RGBColor noLabel {};
        PX_VERIFY(PlotIconRefInContext(inContext, &content, kAlignAbsoluteCenter, inTransform, &noLabel,
            kPlotIconRefNormalFlags, entry.content.u.iconRef));
        PX_VERIFY(_PxThemeUnflipContext(inContext, flip));
    } else if (entry.content.contentType == kControlContentDwImageRef) {
        if (const DwImageRef image = entry.imageSet.GetImage(inTransform))
            PX_VERIFY(PxViewDrawDwImage(inContext, &content, image));
    }
}

void PxSegmentView::InvalidateMinimally()
{
    if (!IsCompositingEnabled())
        return;
    if (GetFocusPartSelf() > 0)
        return Invalidate();
    const std::vector<PxRect> segments = CalcEverySegmentBounds();
    for (UInt32 index = 1; index <= fSegmentCount; ++index) {
        PxRect segment = segments[index - 1];
        if (IsSegmentOn(index)) {
            segment.origin.x -= 1;
            segment.size.width += 1;
            Invalidate(segment);
        } else {
            Invalidate(CalcContentBounds(index, segment));
        }
    }
}

// Clicks

bool PxSegmentView::IsHitByPointInternal(const PxPoint& inPoint, ControlPartCode* outPart, bool inForAccessibility)
{
    StoreIfWanted(outPart, ControlPartCode { kControlNoPart });
    if (!DwRectContainsPoint(CalcSegmentBounds(), inPoint))
        return false;
    const std::vector<PxRect> segments = CalcEverySegmentBounds();
    for (UInt32 index = 1; index <= fSegmentCount; ++index) {
        if (!DwRectContainsPoint(segments[index - 1], inPoint))
            continue;
        if (inForAccessibility || IsSegmentEnabled(index))
            StoreIfWanted(outPart, static_cast<ControlPartCode>(index));
        break;
    }
    return true;
}

OSStatus PxSegmentView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const ViewWatch self(this);
    const OSStatus status = PxFocusableView::TrackSelf(inEvent, outPart);
    if (status != noErr || !self)
        return status;
    UInt32 modifiers = 0;
    PX_VERIFY(ReadParam(inEvent, kEventParamKeyModifiers, typeUInt32, modifiers));
    ReactToPartHit(*outPart, modifiers);
    return status;
}

OSStatus PxSegmentView::SimulateHitSelf(ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart)
{
    ControlPartCode part = kControlNoPart;
    const ViewWatch self(this);
    const OSStatus status = PxFocusableView::SimulateHitSelf(inPart, inModifiers, &part);
    StoreIfWanted(outPart, part);
    if (status == noErr && self)
        ReactToPartHit(part, inModifiers);
    return status;
}

void PxSegmentView::ReactToPartHit(ControlPartCode inPart, UInt32 inModifiers)
{
    if (inPart < 1 || static_cast<UInt32>(inPart) > fSegmentCount)
        return;
    const auto index = static_cast<UInt32>(inPart);
    if (GetSegmentBehavior(index) == kPxSegmentBehaviorRadio)
        SetValue(inPart);
    const UInt32 commandID = GetSegmentCommand(index);
    if (commandID == 0)
        return;
    PxCommand command {};
    command.attributes = kPxCommandFromControl;
    command.commandID = commandID;
    command.control = GetControlRef();
    if ((GetSegmentAttributes(index) & kPxSegmentSendCmdToUserFocus) != 0)
        ProcessPxCommandWithModifiers(&command, inModifiers);
    else
        SendPxCommandToTarget(&command, inModifiers, GetEventTarget());
}

// The keyboard focus

UInt32 PxSegmentView::GetNextFocusableSegment(UInt32 inStart, bool inForward, bool inWrap) const
{
    if (fSegmentCount == 0)
        return 0;
    UInt32 index = inStart;
    if (inForward && index > fSegmentCount)
        index = 1;
    if (!inForward && index < 1)
        index = fSegmentCount;
    const UInt32 start = index;
    while (!IsSegmentEnabled(index)) {
        if (inForward)
            index = index < fSegmentCount ? index + 1 : (inWrap ? 1 : 0);
        else
            index = index > 1 ? index - 1 : (inWrap ? fSegmentCount : 0);
        if (index == 0 || index == start)
            return 0;
    }
    return index;
}

bool PxSegmentView::SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    if (fSegmentCount == 0)
        return false;
    const ControlPartCode current = GetFocusPartSelf();
    const auto last = static_cast<ControlPartCode>(fSegmentCount);
    ControlFocusPart desired = inDesired;
    ControlPartCode focusable = current;
    switch (inDesired) {
    case kControlFocusNextPart:
        desired = focusable = current == last
            ? ControlPartCode { kControlNoPart }
            : static_cast<ControlPartCode>(GetNextFocusableSegment(static_cast<UInt32>(current + 1), true, false));
        break;
    case kControlFocusPrevPart:
        if (current == 1)
            desired = focusable = kControlNoPart;
        else if (current > 1)
            desired = focusable =
                static_cast<ControlPartCode>(GetNextFocusableSegment(static_cast<UInt32>(current - 1), false, false));
        else
            desired = focusable = static_cast<ControlPartCode>(GetNextFocusableSegment(fSegmentCount, false, false));
        break;
    case kControlNoPart: focusable = current; break;
    default:
        if (inDesired > 0 && inDesired <= last && IsSegmentEnabled(static_cast<UInt32>(inDesired))) {
            focusable = inDesired;
        } else {
            focusable = current;
            desired = kControlNoPart;
        }
    }
    ControlPartCode actual = kControlNoPart;
    const bool answered =
        SetFocusPartSimple(desired, inFocusEverything, false, focusable, kControlStructureMetaPart, &actual);
    *outActual = actual;
    const bool stepped = inDesired == kControlFocusNextPart || inDesired == kControlFocusPrevPart;
    if (stepped && current == kControlNoPart && actual == kControlNoPart)
        return false;
    if (answered && desired > 0 && GetWindowRef() != nullptr && GetWindowRef() == GetUserFocusWindow())
        AXNotificationPxObjectNotify(KYSTR("AXFocusedUIElementChanged"), GetEncodedRef(), static_cast<UInt64>(desired));
    return answered;
}

bool PxSegmentView::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef)
{
    const auto focus = static_cast<UInt32>(std::max<ControlPartCode>(GetFocusPartSelf(), 0));
    switch (inChar) {
    case kLeftArrowCharCode: {
        const UInt32 previous = GetNextFocusableSegment(focus > 0 ? focus - 1 : 0, false, true);
        return SetFocusPart(static_cast<ControlFocusPart>(previous), true) == noErr;
    }
    case kRightArrowCharCode: {
        const UInt32 next = GetNextFocusableSegment(focus + 1, true, true);
        return SetFocusPart(static_cast<ControlFocusPart>(next), true) == noErr;
    }
    case kSpaceCharCode:
        return PxViewSimulateClick(GetPxViewRef(), static_cast<ControlPartCode>(focus), 0, nullptr) == noErr;
    }
    return false;
}
