// The push button: a centred title, perhaps an icon beside it, and the pulse of a window's default button.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Definitions/Buttons/PxThemeButton.h"
#include "Controls/Definitions/Buttons/ViewContent.h"
#include "Controls/Definitions/PxStandardAnimator.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/DwPixelMemo.h>
#include <Platform/Fonts.h>
#include <Plexa/Application.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/PushButton.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <memory>
#include <new>

namespace {

// Carried as an SInt32 on both sides: CreatePushButtonWithIconControl adds it only along with an
// icon, and Initialize reads it only after it has found one.
constexpr EventParamName kEventParamIconAlignment = 'cpia';
// Added to the icon's width both when the button is measured and when its title is shifted aside,
// so an icon 16 wide takes 25 in each.
constexpr float kIconGap = 9;
// The floor for the whole width, padding included: a title and padding of 55 together still give a
// button of 70.
constexpr float kMinimumWidth = 70;
// How far the contents may pass each side of the label, except in a mini button: a label from 10
// to 110 is clipped at 7 and 113.
constexpr float kLabelOverhang = 3;

constexpr ArchiveKey<bool> kDefaultKey { "PxDefault", PX_KEY_LABELS("PxPushButton", "Default") };
constexpr ArchiveKey<bool> kCancelKey { "PxCancel", PX_KEY_LABELS("PxPushButton", "Cancel") };
constexpr ArchiveKey<SInt16> kIconResIDKey { "PxIconResID", PX_KEY_LABELS("PxPushButton", "IconResID") };
constexpr ArchiveKey<SInt16> kIconAlignmentKey { "PxIconAlignment", PX_KEY_LABELS("PxPushButton", "IconAlignment") };
constexpr ArchiveKey<bool> kMetalKey { "PxMetal", PX_KEY_LABELS("PxPushButton", "Metal") };

// Draws the button in DrawSelf, either afresh or by replaying the pixels that an earlier drawing
// recorded, and makes a default button pulse through the animator it inherits. Changes of title,
// size or font style drop the cached text size, and changes that bear on the pulse go to
// SyncDefaultButtonAnimationTimer, which alone starts or stops it. The pulse begins only after a
// normal drawing; Animate then advances it by invalidating the view or by drawing straight into
// the window's port. A pulsing button has no look to compare, so recorded pixels stand for a still
// button only.
class PxPushButton : public PxThemeButton, public PxStandardAnimator {
public:
    explicit PxPushButton(PxObjectRef inRef);
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxPushButton, PxView>(KYSTR("orvel.PxPushButton"), "PxPushButton");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    UInt32 GetBehaviors() override
    {
        return PxThemeButton::GetBehaviors() | kControlWantsActivate | kPxViewIsMadeForCompositing;
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override
    {
        return IsNormalSmallOrMini(inSize) || inSize == kControlSizeAuto;
    }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    bool GetSizeConstraintsSelf(PxSize* outMinimum, PxSize* outMaximum) override
    {
        // The optimal size serves as both minimum and maximum, so the button offers no range to
        // stretch in.
        GetOptimalSizeSelf(outMinimum, nullptr);
        *outMaximum = *outMinimum;
        return true;
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    // CurrentLook asks this too, so a highlighted button's drawing is not recorded either.
    bool ShouldUseImageCache() override { return GetRawHilite() == kControlNoPart; }
    void Animate() override;

    void TitleChangedSelf() override
    {
        // DrawButtonContents centres the title by this size, so one measured for the old title
        // would put the new one off centre.
        fTextSize.reset();
        if (fDrawn)
            fDrawn->look.reset();
    }
    // A pulse that stops here starts again only after another drawing, since stopping clears
    // fHasDrawnNormally.
    void ActivationChangedSelf() override { SyncDefaultButtonAnimationTimer(true); }
    void SizeChangedSelf(ControlSize) override
    {
        fTextSize.reset();
        ReshapeStructure();
    }
    void BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&) override
    {
        // A mere move leaves the text size valid; only a change of size calls for measuring again.
        if ((inChanges & kControlBoundsChangeSizeChanged) != 0)
            fTextSize.reset();
    }
    void UserSessionActiveStateChanged() override
    {
        SyncDefaultButtonAnimationTimer(true);
        // Stopping the pulse cleared fHasDrawnNormally, so the call above cannot restart it when
        // the session returns. Drawing again sets the flag and lets DrawSelf start the pulse.
        if (IsUserSessionActive())
            RedrawView(*this);
    }

private:
    // Archives hold these as the numbers 0, 1 and 2, so the order must not change. They are
    // separate from the public alignment constants, which SetIconAlignment and GetDataSelf
    // translate.
    enum IconAlignment : SInt16 {
        kNoIcon,
        kLeftIcon,
        kRightIcon
    };

    KyStringRef GetRole() override { return KYSTR("AXButton"); }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override;
    void TrackingChanged() override { SyncDefaultButtonAnimationTimer(true); }

    bool HasColorIcon() const { return fContent.Spec().contentType == kControlContentCIconRes; }
    // The default look gives way while this button or another one is tracked. fDefault itself
    // stays set, so the look and the pulse can return afterwards.
    bool LooksDefault() const { return fDefault && !IsTracking() && !fAnotherButtonTracking; }
    OSStatus SetContent(const ControlButtonContentInfo& inContent);
    OSStatus SetIconAlignment(SInt32 inAlignment);
    void SetDefault(bool inDefault);
    void SetIsMetal(bool inIsMetal);

    LoadedContent* IconToShow(LoadedContent& ioColorIcon);
    ThemeButtonKind GetThemeButtonKind() const;
    PxSize GetTextSize(ControlText& ioText);
    void DrawButtonContents(const PxRect& inLabel, ControlText& ioText, DwContextRef inContext);

    /// All that a button's drawing depends on, besides the pixels beneath and the context's state, which the memo
    /// of the drawing checks itself.
    struct Look {
        // IsSameLook leaves the animation times in here out of the comparison, which works because
        // a pulsing button has no look.
        PxThemeButtonDrawInfo info;
        PxThemeTextInfo text;
        /// What the text's port takes from it, as a meta font's added face and size.
        ControlFontStyleRec fontStyle;
        ThemeTextColor textColor;
        PxSize size;
        ControlSize controlSize;
        bool isRightToLeft;
        bool smoothsText;
        SInt16 smallestSmoothedSize;
        UInt32 generation;
    };
    /// None while the button looks different each time: pressed, pulsing, with an icon, or in the port's font.
    std::optional<Look> CurrentLook(const PxThemeButtonDrawInfo& inInfo, const PxThemeTextInfo& inText);
    static bool IsSameLook(const Look& inA, const Look& inB);
    ThemeTextColor TitleColor();
    /// The button's structure, where all of its drawing lands, in its own coordinates.
    PxRect StructureArea();

    void SyncDefaultButtonAnimationTimer(bool inAllowTimer);
    bool CanShowPulse();
    /// False when the step could not be drawn, the port being as it was.
    bool DrawPulseInPort();

    ControlFontStyleRec fFontStyle {};
    ContentData fContent;
    IconAlignment fIconAlignment = kNoIcon;
    // The moment the pulse counts from. Animate moves it forward while a mouse button is down,
    // which holds the pulse at its phase.
    KyAbsoluteTime fStartTime = 0;
    // When Animate last ran, or when the pulse started; the step since then is what fStartTime is
    // moved by.
    KyAbsoluteTime fLastTime = 0;
    // Empty when the title has to be measured again; GetTextSize fills it.
    std::optional<PxSize> fTextSize;
    /// What the last drawing did to the window's pixels, and how the button looked then.
    struct Drawn {
        // Stays null until the same look is drawn a second time, and is dropped when a different
        // look, or none, is drawn.
        Owned<DwPixelMemoRef, DwPixelMemoRelease> pixels;
        std::optional<Look> look;
        Ref<KyStringRef> title;
    };
    /// Made at the first drawing that has a look: a button that is never drawn stays small.
    std::unique_ptr<Drawn> fDrawn;
    bool fDefault = false;
    bool fCancel = false;
    bool fAnotherButtonTracking = false;
    // Set by DrawSelf and cleared when the pulse stops, so that a pulse starts only on a button
    // that has been drawn since.
    bool fHasDrawnNormally = false;
    bool fIsMetal = false;
};

PxPushButton::PxPushButton(PxObjectRef inRef)
    : PxThemeButton(inRef, kControlKindPushButton, kViewPartButton, kControlStructureMetaPart)
{
    SetAccessibilityAttributes(kAATitle);
    // Until a definite size is set, GetThemeButtonKind answers kThemePushButton instead of one of
    // the sized kinds.
    SetSizeInternal(kControlSizeAuto);
    ChangeAutoInvalidateFlags(kOnTitle, 0);
    ChangeAutoCacheFlushFlags(kOnActivation | kOnEnabling | kOnTitle | kOnSize, 0);
}

OSStatus PxPushButton::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), nullptr);
    TrackAsButton();
    const auto icon = GetContentParam(inEvent, kEventParamControlIconContent);
    if (!icon)
        return noErr;
    // SetContent picks a side by itself when none is set, and the alignment read next replaces it.
    // Content of the wrong type is reported as paramErr here, not as the kDataNotSupportedErr that
    // SetContent returns.
    PX_REQUIRE(SetContent(*icon) == noErr, "InvalidContentType", paramErr);
    SInt32 alignment = 0;
    PX_TRY(ReadParam(inEvent, kEventParamIconAlignment, alignment), "NoIconAlignmentProvided");
    return PX_VERIFY(SetIconAlignment(alignment), "InvalidIconAlignmentProvided");
}

OSStatus PxPushButton::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), nullptr);
    TrackAsButton();
    ArchiveReader reader(inArchive);
    // Goes through SetDefault rather than the field so that a default button also listens to the
    // user session. No pulse starts yet, because nothing has been drawn.
    SetDefault(reader.Find(kDefaultKey).value_or(false));
    reader.Get(kCancelKey, fCancel);
    // The alignment is read only together with an icon ID; without one the button stays at
    // kNoIcon, even if the archive holds an alignment.
    if (const auto iconID = reader.Find(kIconResIDKey)) {
        fContent.Assign({ kControlContentCIconRes, { .resID = *iconID } });
        reader.Get(kIconAlignmentKey, fIconAlignment);
    }
    GetFontStyle(reader, fFontStyle, "PxPushButton_CantDecodeFontStyle");
    return reader.Get(kMetalKey, fIsMetal).Status();
}

OSStatus PxPushButton::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxPushButton_CantEncodeSuperClass");
    ArchiveWriter writer(inArchive);
    // The icon's ID is written only for a colour icon, because the resID member of the content's
    // union has meaning only for that type.
    writer.PutUnless(kDefaultKey, fDefault, false)
        .PutUnless(kCancelKey, fCancel, false)
        .PutIf(fIconAlignment != kNoIcon && HasColorIcon(), kIconResIDKey, fContent.Spec().u.resID)
        .PutUnless(kIconAlignmentKey, fIconAlignment, kNoIcon);
    PutFontStyle(writer, fFontStyle, "PxPushButton_CantEncodeFontStyleData");
    return writer.PutUnless(kMetalKey, fIsMetal, false).Status();
}

void PxPushButton::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The inner braces end this section before the base class writes its own lines.
        const PxDebugLog::Section section(ioLog, "PxPushButton");
        ioLog.WriteProperty("Default", "%s", YesOrNo(fDefault));
        ioLog.WriteProperty("Cancel", "%s", YesOrNo(fCancel));
        if (fIconAlignment != kNoIcon) {
            if (HasColorIcon())
                ioLog.WriteProperty("Icon ID", "%d", fContent.Spec().u.resID);
            else if (fContent.Loaded())
                ioLog.WriteProperty("DwImageRef", "%lx", Printable(fContent.Spec().u.imageRef));
            ioLog.WriteProperty("Icon Alignment", "%s", fIconAlignment == kLeftIcon ? "On Left" : "On Right");
        }
        DisplayDebugInfoForControlFontStyleRec(fFontStyle, UsesWindowFont(*this), ioLog);
    }
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxPushButton::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    const Size sizeOfRequiredBuffer = outBuffer != nullptr ? inSize : 0;
    // Demands a buffer of exactly the value's size. With no buffer the required size counts as 0,
    // so the caller gets kDataSizeMismatchErr even though AnswerData has been called with outSize.
    const auto answerIntoBuffer = [&](auto inValue) -> OSStatus {
        AnswerData(inValue, inSize, outSize, outBuffer);
        return sizeOfRequiredBuffer == sizeof(inValue) ? OSStatus { noErr } : kDataSizeMismatchErr;
    };
    switch (inTag) {
    case kControlPushButtonDefaultTag: return AnswerData<Boolean>(fDefault, inSize, outSize, outBuffer);
    case kControlPushButtonCancelTag: return AnswerData<Boolean>(fCancel, inSize, outSize, outBuffer);
    case kControlFontStyleTag: return AnswerData(fFontStyle, inSize, outSize, outBuffer);
    case kControlContentTag:
        // A colour icon is answered as it was assigned, since IconToShow reads it anew each time
        // and keeps no loaded copy in fContent; other content is answered from what fContent has
        // loaded.
        return AnswerData(HasColorIcon() ? fContent.Spec() : fContent.Loaded().Info(), inSize, outSize, outBuffer);
    case kControlPushButtonIsMetalTag: return answerIntoBuffer(Boolean { fIsMetal });
    case kControlPushButtonIconAlignmentTag: {
        // Stays 0 when the button has no icon.
        ControlPushButtonIconAlignment alignment = 0;
        if (fIconAlignment != kNoIcon)
            alignment = fIconAlignment == kLeftIcon ? kControlPushButtonIconOnLeft : kControlPushButtonIconOnRight;
        return answerIntoBuffer(alignment);
    }
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    }
}

OSStatus PxPushButton::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kControlPushButtonDefaultTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetDefault(inOn); });
    case kControlPushButtonCancelTag: return TakeData(fCancel, inSize, inData);
    case kControlPushButtonIsMetalTag: return TakeAndSet<bool>(inSize, inData, [&](bool inOn) { SetIsMetal(inOn); });
    case kControlContentTag: {
        ControlButtonContentInfo content {};
        // A record of the wrong size is reported as kDataNotSupportedErr, the same error as for an
        // unsupported content type.
        return TakeData(content, inSize, inData) == noErr ? SetContent(content) : kDataNotSupportedErr;
    }
    case kControlPushButtonIconAlignmentTag: {
        ControlPushButtonIconAlignment alignment = 0;
        PX_PROPAGATE(TakeData(alignment, inSize, inData));
        return SetIconAlignment(alignment);
    }
    case kControlFontStyleTag:
        // The cached size was measured in the old font. CurrentLook compares the style itself, so
        // the recorded look needs no reset here.
        fTextSize.reset();
        return TakeFontStyle(fFontStyle, inSize, inData, kButtonStyleLimitMask);
    case kControlPushButtonAnotherButtonTrackingTag:
        // While another button is tracked this one loses its default look, so the pulse has to be
        // brought into line at once.
        PX_PROPAGATE(TakeData(fAnotherButtonTracking, inSize, inData));
        SyncDefaultButtonAnimationTimer(true);
        return noErr;
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

OSStatus PxPushButton::SetContent(const ControlButtonContentInfo& inContent)
{
    // Checked before anything is assigned, so refused content leaves the present icon and its side
    // as they were.
    if (inContent.contentType != kControlContentCIconRes && inContent.contentType != kControlContentDwImageRef)
        return kDataNotSupportedErr;
    fContent.Assign(inContent);
    // A side chosen earlier survives new content; only a button without one is given a side by the
    // reading direction.
    if (fIconAlignment == kNoIcon)
        fIconAlignment = IsRightToLeft() ? kRightIcon : kLeftIcon;
    return noErr;
}

OSStatus PxPushButton::SetIconAlignment(SInt32 inAlignment)
{
    // Any value but the two public ones is refused, so an alignment can be changed here but not
    // taken back to kNoIcon.
    if (inAlignment != kControlPushButtonIconOnLeft && inAlignment != kControlPushButtonIconOnRight)
        return paramErr;
    fIconAlignment = inAlignment == kControlPushButtonIconOnLeft ? kLeftIcon : kRightIcon;
    return noErr;
}

void PxPushButton::SetDefault(bool inDefault)
{
    // The new value is stored first and compared with the old one returned, so setting the same
    // value twice neither touches the timer nor changes the session listening again.
    if (std::exchange(fDefault, inDefault) == inDefault)
        return;
    SyncDefaultButtonAnimationTimer(true);
    ListenToUserSession(fDefault);
}

void PxPushButton::SetIsMetal(bool inIsMetal)
{
    if (std::exchange(fIsMetal, inIsMetal) != inIsMetal)
        Invalidate();
}

ThemeButtonKind PxPushButton::GetThemeButtonKind() const
{
    const ControlSize size = GetSizeInternal();
    // Metal has a small kind and one other, so a mini metal button takes kThemePushButtonMetal.
    if (fIsMetal)
        return size == kControlSizeSmall ? kThemePushButtonMetalSmall : kThemePushButtonMetal;
    return IsNormalSmallOrMini(size)
        ? ForSize(size, kThemePushButtonNormal, kThemePushButtonSmall, kThemePushButtonMini)
        : kThemePushButton;
}

PxThemeButtonDrawInfo PxPushButton::GetThemeButtonDrawInfo()
{
    PxThemeButtonDrawInfo info = MakeDirectedDrawInfo(GetThemeButtonKind());
    SetBits(info.adornment, kThemeAdornmentDefault, LooksDefault());
    SetBits(info.adornment, kThemeAdornmentCancel, fCancel);
    // The current time is 0 unless the button is animating. While it pulses, the phase comes from
    // the distance between the two times.
    info.animation.time = { fStartTime, IsAnimating() ? KyAbsoluteTimeGetCurrent() : 0 };
    return info;
}

/// A colour icon is read anew each time, and no system icon stands in for it.
LoadedContent* PxPushButton::IconToShow(LoadedContent& ioColorIcon)
{
    if (fIconAlignment == kNoIcon)
        return nullptr;
    // The caller owns the object that a colour icon is loaded into, so the returned pointer is
    // good only while that object lives. Other content is loaded into fContent and stays there.
    // Null means that there is no icon to show or that it did not load.
    LoadedContent& icon = HasColorIcon() ? ioColorIcon = LoadedContent(fContent.Spec()) : fContent.Load();
    return icon ? &icon : nullptr;
}

bool PxPushButton::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    const float standardHeight = MetricValue(kThemeMetricPushButtonHeight);
    *outSize = { kMinimumWidth, standardHeight };
    StoreIfWanted(outBaseline, 0);

    ControlText text(*this, fFontStyle, kViewPartButton, ControlText::kMeasuring);
    text.SetDefaultFont(kThemePushButtonFont);
    float baseline = 0;
    // When measuring fails, the minimum width, the standard height and a baseline of 0 stored
    // above stand as the answer, and the method still returns true.
    auto size = text.Measure(GetTitle(), "CantGetThemeTextDimensions", &baseline);
    if (!size)
        return true;
    // Turns the baseline into an offset from the bottom of the text, before an icon can make the
    // height larger.
    baseline -= size->height;

    LoadedContent colorIcon;
    if (const LoadedContent* icon = IconToShow(colorIcon)) {
        size->width += icon->NaturalSize().width + kIconGap;
        size->height = std::max(size->height, icon->NaturalSize().height);
    }
    // The height missing from the standard one is shared equally above and below. For a standard
    // height of 20 and text 14 high with its baseline at 11, extra is 6, the height becomes 20 and
    // the baseline is 11 - 14 - 3 = -6. Contents taller than the standard get no extra and keep
    // their height.
    const float extra = std::max(standardHeight - size->height, 0.f);
    *outSize = { std::max(size->width + HorizontalPadding(), kMinimumWidth), size->height + extra };
    StoreIfWanted(outBaseline, baseline - extra / 2);
    return true;
}

PxSize PxPushButton::GetTextSize(ControlText& ioText)
{
    // The port's font can change without the button being told, so in that font the title is
    // measured each time. A failed measurement is kept as an empty size until something resets it.
    if (!fTextSize || ioText.info.fontID == kThemeCurrentPortFont)
        fTextSize = ioText.Measure(GetTitle()).value_or(PxSize {});
    return *fTextSize;
}

void PxPushButton::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
    fHasDrawnNormally = true;
    // Must come before CurrentLook, which asks whether the button is animating: the drawing that
    // starts a pulse then has no look and is not recorded.
    SyncDefaultButtonAnimationTimer(true);

    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != NULL, "CantPrepareContext");
    ControlText text(*this, fFontStyle, kViewPartButton);
    text.SetDefaultFont(kThemePushButtonFont);
    text.info.horizontalFlushness = kPxThemeTextHorizontalFlushCenter;
    text.info.verticalFlushness = kPxThemeTextVerticalFlushCenter;

    // A repaint of a button that looks as it did over the same pixels is a copy of what its last drawing left. Only
    // a look drawn a second time is recorded: a button drawn once, as most are, keeps no pixels.
    const std::optional<Look> look = inContext != nullptr ? CurrentLook(info, text.info) : std::nullopt;
    const PxRect area = look ? StructureArea() : PxRect {};
    // The title is compared by its text, apart from the look, which does not hold it.
    const bool looksAsDrawn = look && fDrawn && fDrawn->look && IsSameLook(*look, *fDrawn->look) && fDrawn->title
        && KyStringCompare(fDrawn->title, GetTitle(), 0) == kKyCompareEqualTo;
    // If the replay does not succeed, the button is drawn in full below and its pixels are
    // recorded again.
    if (looksAsDrawn && DwContextReplayPixelMemo(context, fDrawn->pixels, area))
        return;
    if (fDrawn) {
        // Cleared before drawing starts and set again only at the end, so a drawing cut short by
        // an exception leaves no look that claims to match the pixels.
        fDrawn->look.reset();
        if (!looksAsDrawn) {
            // What was recorded of another look must never stand for this one.
            fDrawn->pixels.Reset();
        } else {
            if (!fDrawn->pixels)
                fDrawn->pixels.Reset(DwPixelMemoCreate());
            DwContextBeginPixelMemo(context, fDrawn->pixels, area);
        }
    }

    if (const auto label = DrawBody(info, context); label && label->size.width > 0)
        DrawButtonContents(*label, text, context);

    // When memory is short fDrawn stays null, and the next drawing is simply done in full.
    if (look && !fDrawn)
        fDrawn.reset(new (std::nothrow) Drawn);
    if (look && fDrawn) {
        DwContextEndPixelMemo(context, fDrawn->pixels);
        // After a first drawing only the look and the title are known. A second with the same look
        // records the pixels, and a third can replay them.
        fDrawn->look = look;
        // The button keeps a copy of its own, so the comparison is with the title as it was drawn.
        fDrawn->title = Adopted(KyStringCreateCopy(nullptr, GetTitle()));
    }
}

std::optional<PxPushButton::Look> PxPushButton::CurrentLook(
    const PxThemeButtonDrawInfo& inInfo, const PxThemeTextInfo& inText)
{
    // Each of these can change the drawing without a difference that IsSameLook would notice, so
    // none of them may yield a look.
    if (!ShouldUseImageCache() || IsAnimating() || fIconAlignment != kNoIcon || HasColorIcon()
        || inText.fontID == kThemeCurrentPortFont || gButtonDrawCallback != nullptr)
        return std::nullopt;
    SInt16 smallestSmoothedSize = 0;
    const bool smoothsText = IsAntiAliasedTextEnabled(&smallestSmoothedSize);
    // The values follow the order of Look's fields, which has to be kept when a field is added.
    return Look { inInfo, inText, fFontStyle, TitleColor(), GetBounds().size, GetSizeInternal(), IsRightToLeft(),
        smoothsText, smallestSmoothedSize, DrawingGeneration() };
}

// Compares member by member, so a field added to Look must be added here too; otherwise a replay
// could show the button as it was before that field changed.
bool PxPushButton::IsSameLook(const Look& inA, const Look& inB)
{
    const auto sameInfo = [](const PxThemeButtonDrawInfo& inX, const PxThemeButtonDrawInfo& inY) {
        return inX.version == inY.version && inX.state == inY.state && inX.kind == inY.kind && inX.value == inY.value
            && inX.adornment == inY.adornment;
    };
    const auto sameText = [](const PxThemeTextInfo& inX, const PxThemeTextInfo& inY) {
        return inX.version == inY.version && inX.state == inY.state && inX.fontID == inY.fontID
            && inX.horizontalFlushness == inY.horizontalFlushness && inX.verticalFlushness == inY.verticalFlushness
            && inX.options == inY.options && inX.truncationPosition == inY.truncationPosition
            && inX.truncationMaxLines == inY.truncationMaxLines;
    };
    const auto sameColor = [](const RGBColor& inX, const RGBColor& inY) {
        return inX.red == inY.red && inX.green == inY.green && inX.blue == inY.blue;
    };
    const auto sameStyle = [&](const ControlFontStyleRec& inX, const ControlFontStyleRec& inY) {
        return inX.flags == inY.flags && inX.font == inY.font && inX.size == inY.size && inX.style == inY.style
            && inX.mode == inY.mode && inX.just == inY.just && sameColor(inX.foreColor, inY.foreColor)
            && sameColor(inX.backColor, inY.backColor);
    };
    return sameInfo(inA.info, inB.info) && sameText(inA.text, inB.text) && sameStyle(inA.fontStyle, inB.fontStyle)
        && inA.textColor == inB.textColor && inA.size.width == inB.size.width && inA.size.height == inB.size.height
        && inA.controlSize == inB.controlSize && inA.isRightToLeft == inB.isRightToLeft
        && inA.smoothsText == inB.smoothsText && inA.smallestSmoothedSize == inB.smallestSmoothedSize
        && inA.generation == inB.generation;
}

ThemeTextColor PxPushButton::TitleColor()
{
    // The pressed colour comes first, whether or not the button accepts input; only then does that
    // decide between active and inactive.
    return GetSyntheticHilite() == kViewPartButton ? kThemeTextColorPushButtonPressed
        : ShouldAcceptInput()                      ? kThemeTextColorPushButtonActive
                                                   : kThemeTextColorPushButtonInactive;
}

PxRect PxPushButton::StructureArea()
{
    // The shape and the frame share one coordinate system, so their difference is added to the
    // origin of the bounds. With the frame at (20, 30), the structure at (18, 28) and bounds
    // starting at (0, 0), the area starts at (-2, -2).
    const PxRect structure = GetPartShape(kControlStructureMetaPart).Bounds();
    const PxRect frame = ToPxRect(GetSkBounds());
    const PxPoint origin = GetBounds().origin;
    return { { origin.x + structure.origin.x - frame.origin.x, origin.y + structure.origin.y - frame.origin.y },
        structure.size };
}

void PxPushButton::DrawButtonContents(const PxRect& inLabel, ControlText& ioText, DwContextRef inContext)
{
    // Puts back the clip and the text colour set below when the method ends.
    const SavedGState saved(inContext);
    DwContextClipToRect(
        inContext, GetSizeInternal() == kControlSizeMini ? inLabel : DwRectInset(inLabel, -kLabelOverhang, 0));

    LoadedContent colorIcon;
    LoadedContent* const icon = IconToShow(colorIcon);
    const PxSize iconSize = icon != nullptr ? icon->NaturalSize() : PxSize {};
    const float iconRoom = icon != nullptr ? iconSize.width + kIconGap : 0;
    const bool iconIsOnLeft = (fIconAlignment == kLeftIcon) != IsRightToLeft();

    PxRect textArea = inLabel;
    textArea.size.width = GetTextSize(ioText).width;
    // Negative when the title is wider than the label. Without an icon the text area then passes
    // both edges equally and the clip trims it.
    const float slack = inLabel.size.width - textArea.size.width;
    // Centres the title together with the icon's room. With a label 100 wide, a title of 40 and an
    // icon of 16, iconRoom is 25 and slack 60: the title starts at 17.5, or at 42.5 when the icon
    // is on the left.
    textArea.origin.x += (slack - iconRoom) / 2 + (iconIsOnLeft ? iconRoom : 0);

    PX_VERIFY(_SetThemeTextColorWithContext(TitleColor(), kViewDrawingDepth, true, inContext));
    ioText.Draw(GetTitle(), textArea, inContext);

    if (icon == nullptr)
        return;
    // Continuing those numbers, the margin is 22: an icon on the left covers 22 to 38, and one on
    // the right 62 to 78. The position is cut to a whole number to keep the icon off fractional
    // coordinates.
    const float margin = (slack - iconSize.width) / 2;
    PxRect iconArea = CenteredIn(inLabel, iconSize);
    iconArea.origin.x =
        std::trunc(iconIsOnLeft ? inLabel.origin.x + margin : DwRectGetMaxX(inLabel) - margin - iconSize.width);
    icon->Draw(*this, iconArea, kAlignNone, CalculateTransformForControl(GetControlRef(), kViewPartButton), inContext);
}

void PxPushButton::SyncDefaultButtonAnimationTimer(bool inAllowTimer)
{
    // Every condition must hold at once; passing false for inAllowTimer stops the pulse whatever
    // the button's state.
    const bool shouldPulse =
        inAllowTimer && LooksDefault() && fHasDrawnNormally && IsActive() && IsEnabled() && IsUserSessionActive();
    // Returns when nothing changes, so repeated calls, as from each drawing, do not set the start
    // time back and make the pulse jump.
    if (shouldPulse == IsAnimating())
        return;
    if (shouldPulse) {
        StartAnimating();
        fLastTime = fStartTime = KyAbsoluteTimeGetCurrent();
    } else {
        StopAnimating();
        // Another DrawSelf is needed before the pulse may start again, which keeps a button that
        // cannot be seen from restarting its timer over and over.
        fHasDrawnNormally = false;
    }
}

bool PxPushButton::CanShowPulse()
{
    if (!IsVisible() || !IsWindowVisible(GetWindowRef()) || GetSyntheticHilite() != kControlNoPart)
        return false;
    // With compositing on there is no port clip to test, and a null region is taken as nothing
    // hiding the button.
    const RgnHandle clip = IsCompositingEnabled() ? nullptr : GetControlAggregateClipRegion(this);
    if (clip == nullptr)
        return true;
    const Rect area = ToSkRect(BackgroundBounds(GetBounds(), GetThemeButtonDrawInfo()));
    // False when no part of the button's background lies inside the clip, so the pulse stops for a
    // button that is wholly covered.
    return RectInRgn(&area, clip);
}

bool PxPushButton::DrawPulseInPort()
try {
    // The saved states are put back in reverse order: clip, origin, then port. The clip and the
    // origin belong to this port, so it must still be current when they are restored.
    const SavedPort savedPort(GetWindowPort(GetWindowRef()));
    const SavedDrawingState savedOrigin(kDrawingStateOrigin);
    SetOrigin(0, 0);
    const Rect area = ToSkRect(BackgroundBounds(GetBounds(), GetThemeButtonDrawInfo()));
    // The window's clip is put aside whole rather than copied: one that could not be put back would leave the whole
    // window drawing in the button alone.
    const SavedClip savedClip;
    ClipRect(&area);
    Draw1Control(GetControlRef());
    return true;
} catch (const std::bad_alloc&) {
    // The saved states have already been destroyed when this handler runs, so the port is restored
    // before Animate learns of the failure.
    return false;
}

void PxPushButton::Animate()
{
    // Stops the timer rather than skipping a step; the next normal drawing starts the pulse again.
    if (!CanShowPulse())
        return SyncDefaultButtonAnimationTimer(false);
    const KyAbsoluteTime now = KyAbsoluteTimeGetCurrent();
    // Stores the present time for the next step and gets the length of this one.
    const KyAbsoluteTime elapsed = now - std::exchange(fLastTime, now);
    if (GetCurrentEventButtonState() != 0)
        fStartTime += elapsed;
    else if (IsCompositingEnabled())
        Invalidate();
    else if (!DrawPulseInPort())
        SyncDefaultButtonAnimationTimer(false);
}

}

PX_BUILT_IN_CLASS(_PxPushButtonRegisterClass, PxPushButton)

OSStatus CreatePushButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, ControlRef* outControl)
try {
    // The alignment of 0 is never sent, because it is added only along with an icon.
    return CreatePushButtonWithIconControl(inWindow, inBounds, inTitle, nullptr, 0, outControl);
}
PX_CATCH(memFullErr)

OSStatus CreatePushButtonWithIconControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    const ControlButtonContentInfo* inIcon, ControlPushButtonIconAlignment inIconAlignment, ControlRef* outControl)
try {
    ControlBuilder builder(inWindow, inBounds, "CantCreateEvent", "CantAddParameter");
    builder.WithTitle(inTitle).WithRecord(kEventParamControlIconContent, inIcon);
    // Initialize insists on an alignment once it finds an icon, so the two parameters travel
    // together.
    if (inIcon != nullptr)
        builder.With(kEventParamIconAlignment, SInt32 { inIconAlignment });
    return builder.Create(PxPushButton::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
