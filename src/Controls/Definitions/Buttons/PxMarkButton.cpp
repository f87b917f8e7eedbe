// Measuring and drawing a mark with its title.

#include "Controls/Definitions/Buttons/PxMarkButton.h"

#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Plexa/International.h>

#include <cmath>

// Measures, draws and invalidates a button made of a mark and a title, leaving subclasses to name
// the height metric and to say whether the title is clipped. GetOptimalSizeSelf and DrawSelf set
// the title in the same fFontStyle, so that the measured size suits what is drawn. MarkArea asks
// the theme where the mark alone lies, and serves both the indicator's region and the redraw after
// a value or hilite change. MarkButtonBuilder gathers the creation parameters, of which Initialize
// reads the auto-toggle flag itself.
PxMarkButton::PxMarkButton(PxObjectRef inRef, OSType inKind)
    : PxThemeButton(inRef, inKind, kViewPartCheckBox, kViewPartIndicator)
{
    SetAccessibilityAttributes(kAATitle | kAAValueMinMax);
    ChangeAutoInvalidateFlags(kOnValue | kOnTitle, 0);
}

OSStatus PxMarkButton::Initialize(EventRef inEvent)
{
    // The result is not checked because the parameter is optional: without it fAutoToggles stays
    // true.
    ReadParam(inEvent, kEventParamControlAutoToggle, fAutoToggles);
    return PX_VERIFY(PxView::Initialize(inEvent), "CantInitPxView");
}

void PxMarkButton::AllowMixedValue()
{
    // Holds off drawing while the maximum changes.
    const DrawingDisabled quiet(this);
    SetMaximum(kViewValueMixed);
}

UInt32 PxMarkButton::GetBehaviors()
{
    return PxThemeButton::GetBehaviors() | (fAutoToggles ? UInt32 { kControlAutoToggles } : 0);
}

void PxMarkButton::PrintSettings(PxDebugLog& ioLog, const char* inClassName)
{
    {
        const PxDebugLog::Section section(ioLog, inClassName);
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
        ioLog.WriteProperty("Auto Toggles", "%s", YesOrNo(fAutoToggles));
        DisplayDebugInfoForControlFontStyleRec(fFontStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxMarkButton::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    return inTag == kControlFontStyleTag ? AnswerData(fFontStyle, inSize, outSize, outBuffer)
                                         : PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxMarkButton::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    return inTag == kControlFontStyleTag ? TakeFontStyle(fFontStyle, inSize, inData, kButtonStyleLimitMask)
                                         : PxView::SetDataSelf(inTag, inPart, inSize, inData);
}

bool PxMarkButton::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    constexpr float kWidthIfUnmeasured = 150;
    const float markHeight = MetricValue(HeightMetric());
    *outSize = { kWidthIfUnmeasured, markHeight };
    // The answer is complete before the title is measured, so a title that cannot be measured
    // still gives 150 by the mark's height and a baseline of 0.
    StoreIfWanted(outBaseline, 0);

    ControlText text(*this, fFontStyle, kViewPartCheckBox, ControlText::kMeasuring);
    const auto size = text.Measure(GetTitle(), "CantGetThemeTextDimensions");
    if (!size)
        return true;
    FontInfo font {};
    PX_VERIFY(GetThemeFontInfo(text.info.fontID, GetApplicationTextEncoding(), kThemeStateActive, &font));
    // A title lower than the mark is given the mark's height, with half the difference below it. A
    // title 14 high beside a mark of 18 gives an extra of 4 and a height of 18, and the baseline
    // moves up by 2. A taller title gives an extra of 0.
    const float extra = std::max(markHeight - size->height, 0.f);
    *outSize = { size->width + std::trunc(HorizontalPadding()), size->height + extra };
    StoreIfWanted(outBaseline, -(font.descent + font.leading) - extra / 2);
    return true;
}

PxRect PxMarkButton::MarkArea()
{
    PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    // Narrows the theme's answer to the mark, so that a changed value does not redraw the title.
    info.adornment |= kThemeAdornmentMarkOnly;
    return BackgroundBounds(ButtonRect(), info);
}

OSStatus PxMarkButton::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart == kViewPartIndicator)
        return AnswerPartShape(MarkArea(), ioRegion, outShape);
    const PxRect bounds = GetBounds();
    const bool hasNoSize = bounds.size.width == 0 && bounds.size.height == 0;
    // Both sides have to be 0 and the compatibility switch on for an empty structure. Bounds 0
    // wide and 20 high still go to the base.
    if (inPart == kControlStructureMetaPart && hasNoSize && ShouldReturnZeroStructureForZeroBounds())
        return AnswerPartShape(bounds, ioRegion, outShape);
    return PxThemeButton::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

void PxMarkButton::InvalidateMark()
{
    if (IsCompositingEnabled() && IsVisible())
        Invalidate(MarkArea());
}

void PxMarkButton::ValueFieldChangedSelf()
{
    InvalidateMark();
    PxView::ValueFieldChangedSelf();
}

void PxMarkButton::DrawSelf(ControlPartCode inPart, PxShapeRef, DwContextRef inContext)
{
    if (!IsVisible())
        return;
    // The title is left out for the check box part, for the indicator under compositing, and when
    // there is none. Without compositing, drawing the indicator draws the title too.
    const bool drawsTitle = inPart != kViewPartCheckBox && !(inPart == kViewPartIndicator && IsCompositingEnabled())
        && !IsNullOrEmpty(GetTitle());
    PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    // Has to be settled before info is used below, so that the erased area and the button drawn
    // agree on whether there is a title.
    SetBits(info.adornment, kThemeAdornmentMarkOnly, !drawsTitle);
    const PxRect button = ButtonRect();

    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
    EraseBehindPortBasedView(*this, BackgroundBounds(button, info));
    if (inPart != kViewPartCheckBox && inPart != kViewPartIndicator)
        DrawBehindButton(info.state, context);
    PxRect label {};
    // Drawing the button also yields the title's rectangle, so this has to come before the text.
    PX_VERIFY(PxThemeDrawButton(&button, &info, context, kPxThemeOrientationNormal, &label));
    if (!drawsTitle)
        return;

    ControlText text(*this, fFontStyle, kViewPartCheckBox);
    text.AlignAsLabel();
    const SavedGState saved(context);
    if (ClipsTitle())
        DwContextClipToRect(context, label);
    SetUpTextColorForAnything(context, true);
    text.Draw(GetTitle(), label, context);
}

ControlBuilder MarkButtonBuilder(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, SInt32 inValue, bool inAutoToggles)
{
    // The maximum is the mixed value, so inValue may be off, on or mixed.
    return ControlBuilder(inWindow, inBounds, "CantCreateConstructEvent")
        .WithTitle(inTitle)
        .With(kEventParamControlMaximum, SInt32 { kViewValueMixed })
        .With(kEventParamControlValue, inValue)
        .With(kEventParamControlAutoToggle, inAutoToggles);
}
