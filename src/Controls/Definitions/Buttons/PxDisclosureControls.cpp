// The disclosure button and the disclosure triangle, which are closed or open.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/Buttons/PxThemeButton.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/Clock.h>
#include <Platform/DateTime.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/DisclosureControls.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

namespace {

// Implements two controls with just two states, closed and open, on a shared base that fixes their
// range and decides whether they toggle themselves. The create functions pack their arguments into
// an event that Initialize reads, and archived controls are restored through
// InitializeFromArchive. The button shows its state by the direction of an arrow. The triangle
// also remembers the state it last drew: when DrawSelf finds that the value has changed since, it
// shows an in-between frame for a moment before the final one. Settings that affect behaviours are
// read before the base view initializes.
constexpr EventParamName kEventParamDrawTitle = 'cdti';
// A tick is a sixtieth of a second, so the in-between frame stays for about 67 milliseconds.
constexpr UInt32 kTurningTicks = 4;

// Button and triangle archive this setting under the same name; just the labels differ.
constexpr ArchiveKey<bool> kButtonTogglesKey { "PxAutoToggle", PX_KEY_LABELS("PxDisclosureButton", "AutoToggle") };
constexpr ArchiveKey<bool> kTogglesKey { "PxAutoToggle", PX_KEY_LABELS("PxDisclosureTriangle", "AutoToggle") };
constexpr ArchiveKey<SInt16> kOrientationKey { "PxOrientation", PX_KEY_LABELS("PxDisclosureTriangle", "Orientation") };
constexpr ArchiveKey<bool> kDrawTitleKey { "PxDrawTitle", PX_KEY_LABELS("PxDisclosureTriangle", "DrawTitle") };

class PxDisclosureControl : public PxThemeButton {
public:
    OSStatus Initialize(EventRef inEvent) override
    {
        // Has to come before the base initialization, since GetBehaviors depends on it.
        ReadParam(inEvent, kEventParamControlAutoToggle, fAutoToggles);
        // The range is written into the event itself, replacing any that the caller put there, so
        // that the base view starts out with off and on as its limits.
        SetParam(inEvent, kEventParamControlMinimum, SInt32 { kViewValueOff });
        SetParam(inEvent, kEventParamControlMaximum, SInt32 { kViewValueOn });
        return PX_VERIFY(PxView::Initialize(inEvent));
    }
    UInt32 GetBehaviors() override
    {
        return PxThemeButton::GetBehaviors() | (fAutoToggles ? UInt32 { kControlAutoToggles } : 0);
    }

protected:
    PxDisclosureControl(PxObjectRef inRef, OSType inKind, ControlPartCode inPart)
        : PxThemeButton(inRef, inKind, inPart, kViewPartIndicator)
    {
        // A change of value has to cause a redraw, since the triangle notices a turn only when it
        // is drawn.
        ChangeAutoInvalidateFlags(kOnValue, 0);
    }

    // Encode writes this only when it is false, so an archive without the key stands for true.
    bool fAutoToggles = true;
};

class PxDisclosureButton : public PxDisclosureControl {
public:
    explicit PxDisclosureButton(PxObjectRef inRef)
        : PxDisclosureControl(inRef, kControlKindDisclosureButton, kViewPartButton)
    {
        SetAccessibilityAttributes(kAAValueMinMax);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxDisclosureButton, PxView>(
            KYSTR("orvel.PxDisclosureButton"), "PxDisclosureButton");
    }

    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        // Read before the view initializes, as the behaviours depend on it. A failure here returns
        // before the base is touched.
        PX_PROPAGATE(ArchiveReader(inArchive).Get(kButtonTogglesKey, fAutoToggles).Status());
        return PX_VERIFY(PxView::InitializeFromArchive(inEvent, inArchive), "PxDisclosureButton_CantInitializePxView");
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxDisclosureButton_CantEncodeSuperClass");
        return ArchiveWriter(inArchive).PutUnless(kButtonTogglesKey, fAutoToggles, true).Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            // The inner braces end this section before PxView writes its own.
            const PxDebugLog::Section section(ioLog, "PxDisclosureButton");
            ioLog.WriteProperty("Auto Toggles", "%s", YesOrNo(fAutoToggles));
        }
        PxView::PrintDebugInfo(ioLog);
    }

    bool IsSizeAllowedSelf(ControlSize inSize) override { return IsNormalSmallOrMini(inSize); }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        // The indicator and the structure are both answered with the shape of the drawn button,
        // which need not fill the bounds. Other parts are left to the base.
        if (inPart != kViewPartIndicator && inPart != kControlStructureMetaPart)
            return PxThemeButton::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
        return AnswerButtonBackground(GetBounds(), GetThemeButtonDrawInfo(), "CantGetShape", ioRegion, outShape);
    }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        outSize->width = MetricValue(ForSize(GetSizeInternal(), kThemeMetricDisclosureButtonWidth,
            kThemeMetricSmallDisclosureButtonWidth, kThemeMetricMiniDisclosureButtonWidth));
        outSize->height = MetricValue(ForSize(GetSizeInternal(), kThemeMetricDisclosureButtonHeight,
            kThemeMetricSmallDisclosureButtonHeight, kThemeMetricMiniDisclosureButtonHeight));
        // The caller may pass no place for the baseline, so it is not written to directly.
        StoreIfWanted(outBaseline, 0);
        return true;
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        if (!IsVisible())
            return;
        const ViewDrawContext context(*this, inContext);
        // Without a context there is nothing to draw into, so drawing stops here.
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        DrawBody(GetThemeButtonDrawInfo(), context);
    }

private:
    KyStringRef GetRole() override { return KYSTR("AXCheckBox"); }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override
    {
        PxThemeButtonDrawInfo info =
            MakeDrawInfo(ForSize(GetSizeInternal(), kThemeArrowButton, kThemeArrowButtonSmall, kThemeArrowButtonMini));
        // The value stays off in both states, because the arrow alone tells them apart: up when
        // open, down when closed.
        info.value = kThemeButtonOff;
        info.adornment |= GetValue() == kViewValueOn ? kThemeAdornmentArrowUp : kThemeAdornmentArrowDown;
        return info;
    }
};

// A triangle with an optional title beside it. fLastIsOpen, fFirstDraw and fAnimating together
// decide whether a draw shows the turn or simply the current state.
class PxDisclosureTriangle : public PxDisclosureControl {
public:
    explicit PxDisclosureTriangle(PxObjectRef inRef)
        : PxDisclosureControl(inRef, kControlKindDisclosureTriangle, kViewPartTriangle)
    {
        // The title is part of what is drawn here, so a change of title needs a redraw as well.
        ChangeAutoInvalidateFlags(kOnTitle, 0);
    }

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxDisclosureTriangle, PxView>(
            KYSTR("orvel.PxDisclosureTriangle"), "PxDisclosureTriangle");
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        ReadParam(inEvent, kEventParamControlOrientation, typeControlOrientation, fOrientation);
        ReadParam(inEvent, kEventParamDrawTitle, fDrawTitle);
        // A triangle whose base view could not be made, as when its title cannot be copied, is not created at all
        // rather than handed out half made.
        PX_PROPAGATE(PxDisclosureControl::Initialize(inEvent));
        // IsOpen reads the control's value, which is not in place until the base has initialized.
        // Starting from it keeps the initial state from counting as a turn.
        fLastIsOpen = IsOpen();
        return noErr;
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        // These are read ahead of the view because fAutoToggles affects its behaviours. Failures
        // are held in the reader until the end.
        reader.Get(kTogglesKey, fAutoToggles).Get(kOrientationKey, fOrientation).Get(kDrawTitleKey, fDrawTitle);
        GetFontStyle(reader, fStyle, "PxDisclosureTriangle_CantDecodeFontStyle");
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxDisclosureTriangle_CantInitializePxView");
        fLastIsOpen = IsOpen();
        return reader.Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxDisclosureTriangle_CantEncodeSuperClass");
        ArchiveWriter writer(inArchive);
        // Defaults are omitted, so a triangle with default orientation, a drawn title and
        // automatic toggling writes none of the three keys.
        writer.PutUnless(kTogglesKey, fAutoToggles, true)
            .PutUnless(kOrientationKey, fOrientation, 0)
            .PutUnless(kDrawTitleKey, fDrawTitle, true);
        PutFontStyle(writer, fStyle, "PxDisclosureTriangle_CantEncodeFontStyleData");
        return writer.Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            const PxDebugLog::Section section(ioLog, "PxDisclosureTriangle");
            // The orientation is used as an index into the names: 0 prints Default, 1 Right and 2
            // Left.
            ioLog.WriteProperty("Orientation", "%s", NameAt(fOrientation, { "Default", "Right", "Left" }));
            ioLog.WriteProperty("Draw Title?", "%s", YesOrNo(fDrawTitle));
            ioLog.WriteProperty("Auto Toggles", "%s", YesOrNo(fAutoToggles));
        }
        PxView::PrintDebugInfo(ioLog);
    }

    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        // Answered as a 16-bit 0 or 1, the width that SetDataSelf also takes.
        case kControlTriangleLastValueTag: return AnswerData<UInt16>(fLastIsOpen, inSize, outSize, outBuffer);
        case kControlFontStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override
    {
        if (inTag == kControlFontStyleTag)
            return TakeDataLeniently(fStyle, inSize, inData);
        if (inTag != kControlTriangleLastValueTag)
            return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        UInt16 value = 0;
        PX_PROPAGATE(TakeDataLeniently(value, inSize, inData));
        // Any value but zero counts as open. Storing the opposite of the current state makes a
        // later draw show the turn; storing the current state suppresses it.
        fLastIsOpen = value != 0;
        return noErr;
    }

    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        if (inPart != kViewPartTriangle && inPart != kViewPartIndicator)
            return PxThemeButton::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
        PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
        // Leaves the title out, so the part covers the triangle alone even when a title is drawn.
        info.adornment |= kThemeAdornmentMarkOnly;
        return AnswerPartShape(BackgroundBounds(GetBounds(), info), ioRegion, outShape);
    }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        // The optimal size is a square for the triangle alone; the title is not counted, and the
        // control size makes no difference.
        outSize->width = outSize->height = MetricValue(kThemeMetricDisclosureTriangleHeight);
        StoreIfWanted(outBaseline, 0);
        return true;
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        // Returning before fLastIsOpen is updated means that a change made while the view is empty
        // is still noticed at the first draw with room for it.
        if (!(GetBounds().size.width > 0 && GetBounds().size.height > 0))
            return;
        // Stores the current state and compares the previous one with it. If the triangle was
        // closed and is now on, the exchange returns false and stores true, so it has turned.
        const bool hasTurned = std::exchange(fLastIsOpen, IsOpen()) != IsOpen();
        // The exchange stands first so that fFirstDraw is cleared by whichever draw comes first,
        // turned or not; that draw never animates. The draws that ShowTurning sets off find
        // fLastIsOpen already updated, so they go to DrawFrame.
        if (!std::exchange(fFirstDraw, false) && hasTurned && !fAnimating)
            ShowTurning();
        else
            DrawFrame(inContext);
    }

    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override
    {
        const OSStatus status = PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
        // Identifier 0 is the view itself. The value is added on top of what the base lists, and
        // the base's status is returned unchanged.
        if (inIdentifier == 0)
            KyArrayAppendValue(ioNames, KYSTR("AXValue"));
        return status;
    }
    OSStatus GetNamedAccessibleAttributeSelf(UInt64 inID, KyStringRef inName, UInt32 inWhich, EventRef ioEvent) override
    {
        if (inID != 0 || inWhich != kAXAttributeValue)
            return PxView::GetNamedAccessibleAttributeSelf(inID, inName, inWhich, ioEvent);
        // The state is reported as 0 or 1.
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, UInt32 { IsOpen() });
    }
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inID, KyStringRef inName, UInt32 inWhich, Boolean* outSettable) override
    {
        if (inID != 0 || inWhich != kAXAttributeValue)
            return PxView::IsNamedAccessibleAttributeSettableSelf(inID, inName, inWhich, outSettable);
        *outSettable = false;
        return noErr;
    }
    KyStringRef CopyAccessibleTitleSelf(UInt64 inIdentifier) override
    {
        // Leak gives up ownership of the copied title, so the caller has to release it. If the
        // title is not drawn, the base decides what to answer.
        return inIdentifier == 0 && fDrawTitle ? CopyTitle().Leak() : PxView::CopyAccessibleTitleSelf(inIdentifier);
    }

private:
    KyStringRef GetRole() override { return KYSTR("AXDisclosureTriangle"); }
    // Tests against off, so every other value counts as open.
    bool IsOpen() const { return GetValue() != kViewValueOff; }
    bool PointsLeft() const { return fOrientation == kControlDisclosureTrianglePointLeft; }

    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override
    {
        PxThemeButtonDrawInfo info = MakeDirectedDrawInfo(kThemeDisclosureButton);
        // An open triangle points down whatever its orientation. A closed one points left only if
        // asked to, so the default orientation points right.
        info.value = IsOpen() ? kThemeDisclosureDown : PointsLeft() ? kThemeDisclosureLeft : kThemeDisclosureRight;
        SetBits(info.adornment, kThemeAdornmentMarkOnly, !fDrawTitle);
        return info;
    }

    void DrawNow()
    {
        RedrawView(*this);
        // With compositing, the view is rendered at once rather than at the next update; otherwise
        // the in-between frame would not be up before the delay begins.
        if (IsCompositingEnabled())
            Render(kDrawControlOptionsValidateDraw);
    }

    // Draws the in-between frame, waits, then draws the final one. Delay blocks the thread, so no
    // events are handled in the meantime.
    void ShowTurning()
    {
        // Keeps the view alive while it is redrawn. It is declared outside the inner scope so that
        // it also outlives the guard that writes fAnimating back.
        const Ref<PxView> self = Retained<PxView>(this);
        {
            const ScopedValue animating(fAnimating, true);
            DrawNow();
            // Drawing may still sit in the port's buffer; without the flush the wait could pass
            // with the old picture on screen.
            SkFlushPortBuffer(GetSkPort(), nullptr);
            Delay(kTurningTicks, nullptr);
        }
        // fAnimating has been restored by now, so this draws the triangle in its final direction.
        DrawNow();
    }

    void DrawFrame(DwContextRef inContext)
    {
        // A triangle whose title's font cannot be worked out draws nothing, not even the triangle.
        ControlText text(*this, fStyle, kViewPartTriangle, ControlText::kDrawing, false);
        if (text.Status() != noErr)
            return;
        text.AlignAsLabel();
        PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
        // The turning frame adds to the usual adornments: the down arrow goes with the left arrow
        // for a triangle that points left, and with the disclosure frame for any other.
        if (fAnimating)
            info.adornment |=
                kThemeAdornmentArrowDown | (PointsLeft() ? kThemeAdornmentArrowLeft : kThemeAdornmentDisclosureFrame);
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "DrawOurControl_NoDraw");
        std::optional<PxRect> label;
        {
            // The clip to the bounds applies to the triangle only. The state is restored before
            // the title is drawn.
            const SavedGState saved(context);
            DwContextClipToRect(context, GetBounds());
            label = DrawBody(info, context);
        }
        // Text needs both the setting and a label area returned by DrawBody.
        if (!fDrawTitle || !label)
            return;
        // The text mode and color are set on the current port, so its earlier state is saved and
        // comes back when this goes out of scope.
        const StSaveColorPenState savedColors;
        TextMode(srcOr);
        SetUpTextColorForAnything(context, true);
        text.Draw(GetTitle(), *label, context);
    }

    ControlDisclosureTriangleOrientation fOrientation = kControlDisclosureTrianglePointDefault;
    ControlFontStyleRec fStyle {};
    bool fDrawTitle = true;
    bool fAnimating = false;
    bool fFirstDraw = true;
    // The state at the last draw, or the one given through kControlTriangleLastValueTag. It may
    // differ from the value until the next draw.
    bool fLastIsOpen = false;
};

}

PX_BUILT_IN_CLASS(_PxDisclosureButtonRegisterClass, PxDisclosureButton)
PX_BUILT_IN_CLASS(_PxDisclosureTriangleRegisterClass, PxDisclosureTriangle)

OSStatus CreateDisclosureButtonControl(
    WindowRef inWindow, const Rect* inBounds, SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl)
try {
    // No range is passed, since Initialize sets it for both kinds of control.
    return ControlBuilder(inWindow, inBounds, "CantBuildEvent", "CantSetParameter")
        .With(kEventParamControlValue, inValue)
        .With(kEventParamControlAutoToggle, inAutoToggles)
        .Create(PxDisclosureButton::GetClassID(), outControl);
}
PX_CATCH(memFullErr)

OSStatus CreateDisclosureTriangleControl(WindowRef inWindow, const Rect* inBounds,
    ControlDisclosureTriangleOrientation inOrientation, KyStringRef inTitle, SInt32 inValue, Boolean inDrawTitle,
    Boolean inAutoToggles, ControlRef* outControl)
try {
    return ControlBuilder(inWindow, inBounds, "CantBuildEvent", "CantSetParameter")
        .WithTitle(inTitle)
        .With(kEventParamControlOrientation, inOrientation)
        .With(kEventParamControlValue, inValue)
        .With(kEventParamDrawTitle, inDrawTitle)
        .With(kEventParamControlAutoToggle, inAutoToggles)
        .Create(PxDisclosureTriangle::GetClassID(), outControl);
}
PX_CATCH(memFullErr)

OSStatus SetDisclosureTriangleLastValue(ControlRef inTriangle, UInt16 inValue)
try {
    // For an open triangle, passing 0 makes the next draw show the turn, unless it is the first
    // draw.
    return SetViewData(inTriangle, kControlTriangleLastValueTag, inValue);
}
PX_CATCH(memFullErr)
