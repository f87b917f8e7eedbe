// The check box, on its own or as the title of a group box.

#include "Controls/Definitions/Buttons/PxMarkButton.h"
#include "Support/CallGuard.h"

#include <Plexa/CheckBox.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

namespace {

// Implements one class that serves both as a plain check box and as a group box whose title is a
// check box, with fGroupBox telling the two apart. The create functions send their arguments in an
// event to Initialize, while archived controls come in through InitializeFromArchive. For a group
// box, GetGroupLayout works out the title, the gap and the frame, and drawing, hit testing, data
// requests and the content region all start from that layout, so they agree with each other.
// Behaviours depend on fGroupBox and fPrimary, so both have to be settled before the base class
// initializes.
constexpr ArchiveKey<bool> kAutoToggleKey { "PxAutoToggle", PX_KEY_LABELS("PxCheckBox", "AutoToggle") };
constexpr ArchiveKey<bool> kGroupBoxKey { "PxGroupBox", "PxCheckBox_CantEncodeGroupBox",
    "PxCheckBox_CantDecodeIsGroupBox" };
constexpr ArchiveKey<bool> kPrimaryKey { "PxPrimaryGroup", "PxCheckBox_CantEncodePrimaryGroup",
    "PxCheckBox_CantDecodePrimaryGroupBox" };

// The title is first inset by this much from both sides of the bounds, then moved by a shift that
// depends on the control size.
constexpr SInt16 kTitleInset = 12;
constexpr SInt16 kTitleMargin = 2;

class PxCheckBox : public PxMarkButton {
public:
    enum Adornment {
        kAdornmentNone,
        kAdornmentGroupBox
    };

    // The base gets the plain check box kind in both cases; GetKindSelf is what reports the group
    // box kind.
    PxCheckBox(PxObjectRef inRef, Adornment inAdornment)
        : PxMarkButton(inRef, kControlKindCheckBox)
        , fGroupBox(inAdornment == kAdornmentGroupBox)
    {
    }

    // The adornment is a template argument too, so each class ID has a registration of its own.
    static KyStringRef GetClassID(Adornment inAdornment)
    {
        return inAdornment == kAdornmentGroupBox
            ? RegisteredBuiltInClassID<PxCheckBox, PxView, kAdornmentGroupBox>(
                KYSTR("orvel.PxCheckBoxGroup"), "PxCheckBoxGroup")
            : RegisteredBuiltInClassID<PxCheckBox, PxView, kAdornmentNone>(KYSTR("orvel.PxCheckBox"), "PxCheckBox");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        PrintSettings(ioLog, fGroupBox ? "PxCheckBoxGroup" : "PxCheckBox");
    }

    ControlKind GetKindSelf() override
    {
        return { kControlKindSignatureOrvel, fGroupBox ? kControlKindCheckGroupBox : kControlKindCheckBox };
    }
    UInt32 GetBehaviors() override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    bool IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        // The base call has to come first. It fills in the size and baseline that GetGroupLayout
        // uses even though a group box returns false here; with the operands swapped, a group box
        // would leave both at zero.
        return PxMarkButton::GetOptimalSizeSelf(outSize, outBaseline) && !fGroupBox;
    }
    bool ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext) override
    {
        // The condition matches the one for kControlHasSpecialBackground in GetBehaviors; change
        // them together.
        return fGroupBox && !fPrimary && ApplySecondaryGroupBackground(*this, GetGroupLayout().frame, inContext);
    }

private:
    struct GroupLayout {
        PxRect title;
        PxRect gap; ///< Where the title breaks the frame.
        PxRect frame;
    };

    KyStringRef GetRole() override { return KYSTR("AXCheckBox"); }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override
    {
        return MakeDirectedDrawInfo(
            ForSize(GetSizeInternal(), kThemeCheckBox, kThemeSmallCheckBox, kThemeMiniCheckBox));
    }
    ThemeMetric HeightMetric() const override
    {
        return ForSize(GetSizeInternal(), kThemeMetricCheckBoxHeight, kThemeMetricSmallCheckBoxHeight,
            kThemeMetricMiniCheckBoxHeight);
    }
    bool ClipsTitle() const override { return false; }
    // For a group box the button is just the title, so clicks inside the frame but below the title
    // do not toggle it.
    PxRect ButtonRect() override { return fGroupBox ? GetGroupLayout().title : GetBounds(); }
    void DrawBehindButton(ThemeDrawState inState, DwContextRef inContext) override;

    // Computed afresh on each call, so a change of bounds, title or control size needs no
    // invalidation.
    GroupLayout GetGroupLayout();

    bool fGroupBox;
    // Matters for group boxes alone. Encode leaves it out when true, so this default has to stay
    // in step with the one there.
    bool fPrimary = true;
};

OSStatus PxCheckBox::Initialize(EventRef inEvent)
{
    // Read before the base initializes because GetBehaviors looks at fPrimary.
    ReadParam(inEvent, kEventParamControlGroupIsPrimary, fPrimary);
    PX_PROPAGATE(PxMarkButton::Initialize(inEvent));
    // This has to follow the base initialization, which sets up the range. A maximum other than
    // zero is kept as it came.
    if (GetMaximum() == 0)
        AllowMixedValue();
    return noErr;
}

OSStatus PxCheckBox::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // The base asks for the behaviours, which depend on these.
    ArchiveReader reader(inArchive);
    reader.Get(kAutoToggleKey, fAutoToggles).Get(kGroupBoxKey, fGroupBox);
    if (fGroupBox)
        reader.Get(kPrimaryKey, fPrimary);
    // Goes straight to PxView, past PxMarkButton, so the settings of the check box are all read in
    // this method.
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), nullptr);
    if (fGroupBox)
        GetSubviews(reader, *this, "PxCheckBox_CantDecodeEmbeddedSubViews");
    GetFontStyle(reader, fFontStyle, "PxCheckBox_CantDecodeFontStyle");
    if (GetMaximum() == 0)
        AllowMixedValue();
    // The reads above are not checked one by one; their outcome is collected in the reader and
    // returned here.
    return reader.Status();
}

OSStatus PxCheckBox::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxCheckBox_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Values equal to their defaults are left out: a plain check box that toggles itself writes
    // neither key.
    writer.PutUnless(kAutoToggleKey, fAutoToggles, true).PutUnless(kGroupBoxKey, fGroupBox, false);
    if (fGroupBox)
        PutSubviews(writer.PutUnless(kPrimaryKey, fPrimary, true), *this, "PxCheckBox_CantEncodeEmbeddedSubViews");
    PutFontStyle(writer, fFontStyle, "PxCheckBox_CantEncodeFontStyleData");
    return writer.Status();
}

UInt32 PxCheckBox::GetBehaviors()
{
    UInt32 behaviors = PxMarkButton::GetBehaviors();
    // A plain check box can report its best size but holds no subviews. A group box is the
    // reverse, and asks for a special background only if it is secondary.
    SetBits(behaviors, kControlSupportsCalcBestRect, !fGroupBox);
    SetBits(behaviors, kControlSupportsEmbedding, fGroupBox);
    SetBits(behaviors, kControlHasSpecialBackground, fGroupBox && !fPrimary);
    return behaviors;
}

// Example for normal size, left to right, with bounds from 0 to 300 and an optimal width of 100:
// width is 96, and the inset and shift give a title from 14 to 290. The text fits, so the right
// edge becomes 14 + 96 + 2 = 112 and the left edge 12, which restores the full 100. The gap then
// runs from 11 to 112.
PxCheckBox::GroupLayout PxCheckBox::GetGroupLayout()
{
    PxSize size {};
    float baseline = 0;
    // The result is ignored on purpose: it is false for a group box, though the size and baseline
    // are filled in.
    GetOptimalSizeSelf(&size, &baseline);
    const SInt32 width = ToCoordinate(size.width) - 2 * kTitleMargin;
    const SInt16 shift = ForSize<SInt16>(GetSizeInternal(), 2, 3, 4);
    const SInt16 frameDrop = ForSize<SInt16>(GetSizeInternal(), 7, 8, 7);

    Rect title = GetSkBounds();
    InsetRect(&title, kTitleInset, 0);
    OffsetRect(&title, shift, 0);
    title.bottom = title.top + ToCoordinate(size.height);
    const bool fits = width <= RectWidth(title);
    float leftGap = 1, rightGap = 1;
    // Right to left, the title keeps its right end and a short text pulls in the left edge. A text
    // that is too wide keeps the whole inset width in either direction.
    if (IsRightToLeft()) {
        title.left = fits ? title.right - width - kTitleMargin : title.left;
        title.right += kTitleMargin;
        leftGap += fits ? 0 : kTitleMargin;
    } else {
        title.right = fits ? title.left + width + kTitleMargin : title.right;
        title.left -= kTitleMargin;
        rightGap += fits ? 0 : kTitleMargin;
    }

    GroupLayout layout { ToPxRect(title), ToPxRect(title), GetBounds() };
    layout.gap.origin.x -= leftGap;
    layout.gap.size.width += rightGap;
    // With a height of 18, a baseline of -14 and normal size, the frame starts 18 - 14 - 1 + 7 =
    // 10 below the top. Taking the same amount off its height keeps the bottom edge on the bounds.
    const float top = ToCoordinate(size.height + baseline - 1 + frameDrop);
    layout.frame.origin.y += top;
    layout.frame.size.height -= top;
    return layout;
}

OSStatus PxCheckBox::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (!fGroupBox || (inTag != kControlGroupBoxFrameRectTag && inTag != kControlGroupBoxTitleRectTag))
        return PxMarkButton::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    const GroupLayout layout = GetGroupLayout();
    return AnswerData(
        ToSkRect(inTag == kControlGroupBoxFrameRectTag ? layout.frame : layout.title), inSize, outSize, outBuffer);
}

OSStatus PxCheckBox::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    const PxRect bounds = GetBounds();
    // The structure of a group box is its whole bounds, not just the title.
    if (inPart == kControlStructureMetaPart && fGroupBox)
        return AnswerPartShape(bounds, ioRegion, outShape);
    if (inPart != kControlContentMetaPart)
        return PxMarkButton::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);

    // Only the content part gets this far, and a plain check box has none, so asking for it is an
    // error.
    PX_REQUIRE(fGroupBox, "CantAskNormalCheckBoxForContentRegion", kInvalidPartCodeErr);
    const PxRect title = ButtonRect();
    PxRect content {};
    GetGroupBoxContentRect(fPrimary, true, GetSizeInternal(), &bounds, &title, &content);
    return AnswerPartShape(content, ioRegion, outShape);
}

bool PxCheckBox::IsHitByPointSelf(const PxPoint& inPoint, ControlPartCode* outPart)
{
    // A title taller than the view reaches outside the bounds, hence both tests. For a plain check
    // box the two rectangles are the same.
    const bool isHit = DwRectContainsPoint(GetBounds(), inPoint) && DwRectContainsPoint(ButtonRect(), inPoint);
    *outPart = isHit ? kViewPartCheckBox : kControlNoPart;
    return isHit;
}

void PxCheckBox::DrawBehindButton(ThemeDrawState inState, DwContextRef inContext)
{
    if (!fGroupBox)
        return;
    // The gap is passed with the frame so that the line is left open where the title goes.
    const GroupLayout layout = GetGroupLayout();
    DrawGroupBoxWithContext(GetControlRef(), fPrimary, inState, &layout.gap, &layout.frame, inContext);
}

}

KyStringRef _PxCheckBoxRegisterClass()
try {
    // Both classes are registered, but only the ID of the group box is returned.
    PxCheckBox::GetClassID(PxCheckBox::kAdornmentNone);
    return PxCheckBox::GetClassID(PxCheckBox::kAdornmentGroupBox);
}
PX_CATCH(nullptr)

OSStatus CreateCheckBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, SInt32 inValue,
    Boolean inAutoToggles, ControlRef* outControl)
try {
    return MarkButtonBuilder(inWindow, inBounds, inTitle, inValue, inAutoToggles)
        .Create(PxCheckBox::GetClassID(PxCheckBox::kAdornmentNone), outControl);
}
// An exception ends here as an error code instead of passing into the caller.
PX_CATCH(memFullErr)

OSStatus CreateCheckGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, SInt32 inValue,
    Boolean inPrimary, Boolean inAutoToggles, ControlRef* outControl)
try {
    // Initialize reads this extra parameter into fPrimary; everything else is built as for a plain
    // check box.
    return MarkButtonBuilder(inWindow, inBounds, inTitle, inValue, inAutoToggles)
        .With(kEventParamControlGroupIsPrimary, inPrimary)
        .Create(PxCheckBox::GetClassID(PxCheckBox::kAdornmentGroupBox), outControl);
}
PX_CATCH(memFullErr)
