// The group box: a primary or secondary frame whose top edge the title breaks, 10 points in from the side where
// the system's lines begin.

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/AXElement.h>
#include <Plexa/GroupBox.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

#include <cmath>

namespace {

// Draws a titled frame, archives it with its subviews, and presents the title to accessibility as
// an element of its own. CalcTitleRect is the centre of the geometry: the frame, the content area,
// the drawing, the tagged data and the hit test for the title build on it, so a change there moves
// them together. It takes the title's size from a cache that GetTitleDimensions refills once
// fTitleSizeDirty is set. For accessibility, identifier 0 stands for the box and 1 for its title,
// which is no view itself, so the box answers for both.
constexpr EventParamName kEventParamGroupBoxPrimary = 'prim';
constexpr float kHorizontalTitleInset = 10;
constexpr float kGroupBoxTitleHeightOffsetTweak = 4;
constexpr UInt64 kGroupBoxLabelIdentifier = 1;
constexpr SInt16 kPrimaryFrameMargin = 4;
constexpr float kContentInset = 3;
constexpr float kGapBelowTitle = 2;
constexpr float kSystemFontTweak = 2;
constexpr float kHigherTop = 6;
/// The colours and the justification of a style are not the title's.
constexpr SInt16 kAllowedFontFlags = kControlUseFontMask | kControlUseFaceMask | kControlUseSizeMask
    | kControlUseModeMask | kControlUseThemeFontIDMask | kControlAddFontSizeMask | kControlAddToMetaFontMask;

constexpr ArchiveKey<bool> kPrimaryKey { "PxPrimaryGroup", "PxGroupBox_CantEncodePrimaryGroupBox",
    "PxGroupBox_CantDecodePrimaryGroupBox" };

/// The margins of the frame around the title: top, left, bottom and right.
struct TitleOffsets {
    SInt16 top = 0, left = kPrimaryFrameMargin, bottom = 0, right = kPrimaryFrameMargin;
};

class PxGroupBox : public PxView {
public:
    explicit PxGroupBox(PxObjectRef inRef)
        : PxView(inRef)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling | kOnTitle, 0);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxGroupBox, PxView>(KYSTR("orvel.PxGroupBox"), "PxGroupBox");
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindGroupBox }; }
    UInt32 GetBehaviors() override
    {
        UInt32 behaviors = PxView::GetBehaviors() | kControlSupportsEmbedding;
        // The bit follows fPrimary, so fPrimary must have its final value before the base view
        // initializes.
        SetBits(behaviors, kControlHasSpecialBackground, !fPrimary);
        return behaviors;
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&) override
    {
        // A mere move keeps the measured title; a new size has it measured again.
        if ((inChanges & kControlBoundsChangeSizeChanged) != 0)
            fTitleSizeDirty = true;
    }
    void TitleChangedSelf() override
    {
        // Marked before the base runs, so that a title rectangle requested from there on is
        // measured from the new title.
        fTitleSizeDirty = true;
        PxView::TitleChangedSelf();
    }
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool ApplyBackgroundSelf(SInt16 inDepth, bool inIsColor, DwContextRef inContext) override;

private:
    /// The title's request of the theme: the system font and the small emphasized one give way to the small system
    /// font.
    class [[nodiscard]] TitleText : public ControlText {
    public:
        explicit TitleText(const PxGroupBox& inBox)
            : ControlText(inBox, inBox.fStyle, kControlNoPart)
            , wasSystemFont(info.fontID == kThemeSystemFont)
        {
            if (info.fontID == kThemeSystemFont || info.fontID == kThemeSmallEmphasizedSystemFont)
                info.fontID = kThemeSmallSystemFont;
        }

        // Initialized after the base class has filled in info and before the constructor's body
        // replaces the font. It thus records the font that was asked for, which CalcTitleRect
        // needs for its extra space.
        const bool wasSystemFont;
    };

    Ref<KyStringRef> CopyTitleIfAvailable() const;
    void GetTitleDimensions(KyStringRef inTitle, TitleText& ioText, PxSize* outSize, float* outBaseline);
    PxRect CalcTitleRect(TitleOffsets* outOffsets = nullptr, float* outContentTopTweak = nullptr);
    PxRect CalcContentFrameRect();
    void DrawTextTitle(DwContextRef inContext, const PxRect& inTitleRect);
    // Makes a new element from the box's own reference and the title's identifier; the returned
    // Ref owns it.
    Ref<AXUIElementRef> TitleElement() const
    {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), kGroupBoxLabelIdentifier));
    }
    OSStatus GetTitleAttribute(UInt32 inAttributeID, EventRef ioEvent);

    bool fPrimary = true;
    // Starts true so that the first use measures. A new size, title or font style and a load from
    // an archive set it again, and GetTitleDimensions clears it. Anything else that alters how the
    // title measures must set it too.
    bool fTitleSizeDirty = true;
    ControlFontStyleRec fStyle {};
    PxSize fTitleSize {};
    float fTitleBaseline = 0;
};

void PxGroupBox::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        const PxDebugLog::Section section(ioLog, "PxGroupBox");
        ioLog.WriteProperty("Primary", "%s", YesOrNo(fPrimary));
        DisplayDebugInfoForControlFontStyleRec(fStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxGroupBox::Initialize(EventRef inEvent)
{
    // Read ahead of the base's initialization because GetBehaviors depends on it.
    ReadParam(inEvent, kEventParamGroupBoxPrimary, fPrimary);
    PX_PROPAGATE(PxView::Initialize(inEvent));
    SetArchivingIgnored(false);
    return noErr;
}

OSStatus PxGroupBox::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    // The base keeps the behaviours that it asks for, and a secondary box has one more.
    ArchiveReader reader(inArchive);
    PX_PROPAGATE(reader.Get(kPrimaryKey, fPrimary).Status());
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxGroupBox_CantInitializePxView");
    SetArchivingIgnored(false);
    GetFontStyle(reader, fStyle, "PxGroupBox_CantDecodeFontStyle");
    GetSubviews(reader, *this, "PxGroupBox_CantDecodeEmbeddedSubViews");
    // The style was decoded after the base initialized, so a title measured in the meantime would
    // have the wrong font.
    fTitleSizeDirty = true;
    return reader.Status();
}

OSStatus PxGroupBox::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxGroupBox_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // Primary is the default and is not written. A missing key therefore has to keep meaning
    // primary, which the initial value of fPrimary provides.
    writer.PutUnless(kPrimaryKey, fPrimary, true);
    PutFontStyle(writer, fStyle, "PxGroupBox_CantEncodeFontStyleData");
    PutSubviews(writer, *this, "PxGroupBox_CantEncodeEmbeddedSubViews");
    return writer.Status();
}

OSStatus PxGroupBox::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    switch (inTag) {
    case kControlFontStyleTag: return AnswerData(fStyle, inSize, outSize, outBuffer);
    case kControlGroupBoxTitleRectTag: return AnswerData(ToSkRect(CalcTitleRect()), inSize, outSize, outBuffer);
    case kControlGroupBoxFrameRectTag: return AnswerData(ToSkRect(CalcContentFrameRect()), inSize, outSize, outBuffer);
    }
    return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
}

OSStatus PxGroupBox::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (inTag != kControlFontStyleTag)
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    if (const auto status = SetWithoutBuffer<ControlFontStyleRec>(inSize, inData))
        return *status;
    // A style that is refused returns here and leaves the measured title valid.
    PX_PROPAGATE(TakeFontStyle(fStyle, inSize, inData, kAllowedFontFlags));
    fTitleSizeDirty = true;
    return noErr;
}

// Geometry

Ref<KyStringRef> PxGroupBox::CopyTitleIfAvailable() const
{
    Ref<KyStringRef> title = CopyTitle();
    PX_REQUIRE(title != nullptr, "CantCopyControlTitle", Ref<KyStringRef> {});
    // An empty title is answered as null, just like one that could not be copied, so callers have
    // a single test for a box without a title.
    return IsNullOrEmpty(title) ? nullptr : title;
}

void PxGroupBox::GetTitleDimensions(KyStringRef inTitle, TitleText& ioText, PxSize* outSize, float* outBaseline)
{
    // The size of the current port's font cannot be kept: it depends on the port.
    if (fTitleSizeDirty || ioText.info.fontID == kThemeCurrentPortFont) {
        float baseline = 0;
        // A failed measurement leaves the previous size and baseline in place; the two are
        // replaced together.
        if (const auto size = ioText.Measure(inTitle, nullptr, &baseline)) {
            fTitleSize = *size;
            fTitleBaseline = baseline;
        }
        fTitleSizeDirty = false;
    }
    *outSize = fTitleSize;
    *outBaseline = fTitleBaseline;
}

PxRect PxGroupBox::CalcTitleRect(TitleOffsets* outOffsets, float* outContentTopTweak)
{
    // The outputs get their defaults before the early return. Without a title the top offset is
    // thus 0, and the frame starts at the top of the bounds.
    if (outOffsets != nullptr)
        *outOffsets = TitleOffsets {};
    StoreIfWanted(outContentTopTweak, 0.f);
    const Ref<KyStringRef> title = CopyTitleIfAvailable();
    if (title == nullptr)
        return {};

    PxSize size {};
    float baseline = 0;
    // Without a font the title is measured as nothing; the request has reported why.
    if (TitleText text(*this); text.Status() == noErr) {
        // The extra space depends on the font requested, not on the small one that replaces it,
        // hence the remembered flag.
        if (outContentTopTweak != nullptr && text.wasSystemFont)
            *outContentTopTweak = kSystemFontTweak;
        GetTitleDimensions(title, text, &size, &baseline);
    }

    PxRect titleRect = GetBounds();
    titleRect.size.height = size.height;
    // The title may use the width between the two insets. In a box from 0 to 200 that is 10 to
    // 190: a title 60 wide takes 10 to 70, or 130 to 190 from right to left. One that is 300 wide
    // keeps the full 180, so it cannot run past the frame's corners.
    titleRect = DwRectInset(titleRect, kHorizontalTitleInset, 0);
    if (!IsRightToLeft()) {
        if (DwRectGetMinX(titleRect) + size.width < DwRectGetMaxX(titleRect))
            titleRect.size.width = size.width;
    } else if (DwRectGetMaxX(titleRect) - size.width > DwRectGetMinX(titleRect)) {
        titleRect.origin.x = DwRectGetMaxX(titleRect) - size.width;
        titleRect.size.width = size.width;
    }
    // With a baseline of 12.6 the top offset is 12.6 - 1 + 4 = 15.6, cut to 15. A secondary box
    // gets no side margins.
    if (outOffsets != nullptr) {
        const SInt16 margin = fPrimary ? kPrimaryFrameMargin : 0;
        outOffsets->left = outOffsets->right = margin;
        // The theme's baseline counts from the top of the title, so the frame's top edge runs just under its letters.
        outOffsets->top = static_cast<SInt16>(std::trunc(baseline - 1 + kGroupBoxTitleHeightOffsetTweak));
    }
    return titleRect;
}

// Lowers the top edge to the title's offset and takes the same amount off the height, so the
// bottom edge stays put. In bounds 100 high with an offset of 15, the frame runs from 15 to 100.
// Where the higher top applies, it begins at 9 and is 91 high, still ending at 100.
PxRect PxGroupBox::CalcContentFrameRect()
{
    PxRect frame = GetBounds();
    TitleOffsets offsets;
    CalcTitleRect(&offsets);
    frame.origin.y += offsets.top;
    if (!IsCompositingEnabled() && ShouldNonCompTextGroupBoxHaveHigherTop()) {
        frame.origin.y -= kHigherTop;
        frame.size.height += kHigherTop;
    }
    frame.size.height -= offsets.top;
    return frame;
}

OSStatus PxGroupBox::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kControlContentMetaPart)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    PxRect content = DwRectInset(GetBounds(), kContentInset, kContentInset);
    float tweak = 0;
    const PxRect title = CalcTitleRect(nullptr, &tweak);
    // Only a title pushes the content down: the empty title rectangle of a box without one lies at the origin,
    // above a box in a window's coordinates, and would otherwise lift the content out of the box.
    const float top = DwRectGetMaxY(title) + kGapBelowTitle + tweak;
    if (top > content.origin.y) {
        // The height shrinks by as much as the top moves down, which keeps the bottom edge. For
        // bounds 100 high the content starts at 3 and is 94 high; a title 16 high puts its top at
        // 16 + 2 = 18 and leaves 79, ending at 97 as before.
        content.size.height -= top - content.origin.y;
        content.origin.y = top;
    }
    const ThemeMetric metric =
        fPrimary ? kThemeMetricPrimaryGroupBoxContentInset : kThemeMetricSecondaryGroupBoxContentInset;
    SInt32 inset = 0;
    PX_TRY_AS(GetThemeMetric(metric, &inset), "err == 0 ", "GetThemeMetricFailed");
    // The insets below use the low half of the metric alone, so a larger value would be cut.
    PX_CHECK(inset == LowHalf(inset));
    content = DwRectInset(content, LowHalf(inset), LowHalf(inset));
    return AnswerPartShape(content, ioRegion, outShape);
}

// Drawing

void PxGroupBox::DrawSelf(ControlPartCode inPart, PxShapeRef, DwContextRef inContext)
{
    std::optional<StSaveColorPenState> savedColors;
    if (!IsCompositingEnabled()) {
        // Held in an optional outside this block, so that the saved colours are restored when the
        // method ends and not before the box is drawn.
        savedColors.emplace();
        savedColors->Normalize();
        // Prepares the port's background, which EraseRect paints with further down.
        SetUpControlBackground(GetControlRef(), kViewDrawingDepth, true);
    }
    if (inPart != kControlNoPart)
        return;
    const ThemeDrawState state = GetThemeDrawState(kControlNoPart);
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateDrawContext");
    const PxRect frame = CalcContentFrameRect();
    TitleOffsets offsets;
    const PxRect title = CalcTitleRect(&offsets);
    DrawGroupBoxWithContext(GetControlRef(), fPrimary, state, &title, &frame, context);
    // Without compositing, the line behind a primary title is wiped out after the frame is drawn
    // and before the text, or the erasing would take the text with it. The gap is 4 wider on
    // either side: a title from 10 to 70 clears 6 to 74.
    if (fPrimary && !IsCompositingEnabled() && !DwRectIsEmpty(title)) {
        Rect gap = ToSkRect(title);
        gap.left -= offsets.left;
        gap.right += offsets.right;
        EraseRect(&gap);
    }
    DrawTextTitle(context, title);
}

void PxGroupBox::DrawTextTitle(DwContextRef inContext, const PxRect& inTitleRect)
{
    const StSaveColorPenState saved;
    // The same request of the theme as in CalcTitleRect, so the title is drawn in the font it was
    // measured in.
    TitleText text(*this);
    if (text.Status() != noErr)
        return;
    SetUpTextColorForAnything(inContext, true);
    const Ref<KyStringRef> title = CopyTitle();
    PX_REQUIRE(title != nullptr, "CantCopyControlTitle");
    if (!IsNullOrEmpty(title))
        text.Draw(title, inTitleRect, inContext);
}

bool PxGroupBox::ApplyBackgroundSelf(SInt16, bool, DwContextRef inContext)
{
    // A primary box outside compositing answers that it applied no background.
    if (!IsCompositingEnabled() && fPrimary)
        return false;
    return ApplyThemeBackground(
        *this, CalcContentFrameRect(), kThemeBackgroundSecondaryGroupBox, kThemeBackgroundPrimaryGroupBox, inContext);
}

// Accessibility

KyStringRef PxGroupBox::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == 0)
        return KYSTR("AXGroup");
    return inIdentifier == kGroupBoxLabelIdentifier ? KYSTR("AXStaticText")
                                                    : PxView::GetAccessibleRoleSelf(inIdentifier);
}

OSStatus PxGroupBox::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    const OSStatus status = PxView::GetAccessibleChildrenSelf(inIdentifier, ioChildren);
    // Identifiers other than the box's have no children, so the title is a leaf.
    if (inIdentifier != 0)
        return eventNotHandledErr;
    // The title follows the children that the base has listed, and is left out when it is empty.
    if (CopyTitleIfAvailable() != nullptr) {
        const auto title = TitleElement();
        PX_REQUIRE(title != nullptr, "CantCreateAccessibleObject", memFullErr);
        KyArrayAppendValue(ioChildren, title);
    }
    return status;
}

OSStatus PxGroupBox::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    // The title's parent is the box itself, under identifier 0. The element is newly created and
    // passes to the caller.
    if (inIdentifier != kGroupBoxLabelIdentifier)
        return PxView::GetAccessibleParentSelf(inIdentifier, outParent);
    *outParent = AXUIElementCreateWithPxObjectAndIdentifier(GetEncodedRef(), 0);
    PX_REQUIRE(*outParent != nullptr, "CantCreateAccessibleObject", memFullErr);
    return noErr;
}

OSStatus PxGroupBox::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    const OSStatus status = PxView::GetAccessibleChildAtPointSelf(inIdentifier, inGlobalPoint, outChild);
    if (inIdentifier != 0)
        return status;
    PxPoint where {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    // The title wins over whatever the base found at the point. The test needs the local point,
    // because the title's rectangle is in the view's coordinates.
    if (!DwRectContainsPoint(CalcTitleRect(), where))
        return status;
    const auto title = TitleElement();
    PX_REQUIRE(title != nullptr, "CantCreateAccessibleObject", memFullErr);
    // The base's answer is released before it is overwritten, or its reference would leak. The
    // copy of the title's Ref then gives its own reference up to the caller.
    if (*outChild != nullptr)
        KyRelease(*outChild);
    *outChild = Ref<AXUIElementRef>(title).Leak();
    return noErr;
}

OSStatus PxGroupBox::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (inIdentifier == 0) {
        PX_TRY_AS(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames), "err == 0 ", "CantGetAllNames");
        KyArrayAppendValue(ioNames, KYSTR("AXTitleUIElement"));
        return noErr;
    }
    if (inIdentifier != kGroupBoxLabelIdentifier)
        return eventNotHandledErr;
    // The title has this fixed list in place of the base's names. A name added here needs an
    // answer in GetTitleAttribute, unless the base can give it.
    for (const KyStringRef name : { KYSTR("AXRole"), KYSTR("AXRoleDescription"), KYSTR("AXWindow"),
             KYSTR("AXTopLevelUIElement"), KYSTR("AXParent"), KYSTR("AXValue"), KYSTR("AXPosition"), KYSTR("AXSize") })
        KyArrayAppendValue(ioNames, name);
    return noErr;
}

OSStatus PxGroupBox::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == 0 && inAttributeID == kAXAttributeTitleUIElement) {
        const auto title = TitleElement();
        PX_REQUIRE(title != nullptr, "CantCreateTitleElement", memFullErr);
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, title.Get());
    }
    if (inIdentifier == kGroupBoxLabelIdentifier) {
        // Not handled means that GetTitleAttribute does not know the attribute or has no value for
        // it. Role and parent take this way to the base, which gets them with the title's
        // identifier.
        if (const OSStatus status = GetTitleAttribute(inAttributeID, ioEvent); status != eventNotHandledErr)
            return status;
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxGroupBox::GetTitleAttribute(UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeRoleDescription: {
        const auto description = Adopted(_AXCopyRoleDescription(KYSTR("AXStaticText")));
        // Without a title there is nothing to describe, and the question goes on to the base.
        if (description == nullptr || CopyTitleIfAvailable() == nullptr)
            return eventNotHandledErr;
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, description.Get());
    }
    case kAXAttributeValue: {
        const Ref<KyStringRef> title = CopyTitleIfAvailable();
        if (title == nullptr)
            return eventNotHandledErr;
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, title.Get());
    }
    case kAXAttributeWindow:
        // Asked for identifier 0, since the title is in the same window as its box.
        return PxView::GetNamedAccessibleAttributeSelf(0, KYSTR("AXWindow"), inAttributeID, ioEvent);
    case kAXAttributeTopLevelUIElement:
        return PxView::GetNamedAccessibleAttributeSelf(0, KYSTR("AXTopLevelUIElement"), inAttributeID, ioEvent);
    case kAXAttributePosition: {
        PxPoint position {};
        // Accessibility positions are global, while the title's rectangle is local. The size needs
        // no such conversion.
        PX_PROPAGATE(LocalToGlobalPoint(CalcTitleRect().origin, &position));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, position);
    }
    case kAXAttributeSize: return SetParam(ioEvent, kEventParamAccessibleAttributeValue, CalcTitleRect().size);
    }
    return eventNotHandledErr;
}

OSStatus PxGroupBox::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    // The listed attributes are answered here as read-only: for the box its title element, for the
    // title its value, windows, position and size. Others, such as the title's role, are left to
    // the base.
    const bool ours = inIdentifier == 0 ? inAttributeID == kAXAttributeTitleUIElement
                                        : inIdentifier == kGroupBoxLabelIdentifier
            && (inAttributeID == kAXAttributeValue || inAttributeID == kAXAttributeWindow
                || inAttributeID == kAXAttributePosition || inAttributeID == kAXAttributeSize
                || inAttributeID == kAXAttributeTopLevelUIElement);
    if (!ours)
        return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
    *outSettable = false;
    return noErr;
}

}

KyStringRef _PxGroupBoxRegisterClass()
try {
    return PxGroupBox::GetClassID();
}
PX_CATCH(nullptr)

OSStatus CreateGroupBoxControl(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, Boolean inPrimary, ControlRef* outControl)
try {
    // The primary flag reaches Initialize through the creation event, in time for the base's
    // question about behaviours.
    return ControlBuilder(inWindow, inBounds)
        .WithTitle(inTitle)
        .With(kEventParamGroupBoxPrimary, typeBoolean, inPrimary)
        .Create(PxGroupBox::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
