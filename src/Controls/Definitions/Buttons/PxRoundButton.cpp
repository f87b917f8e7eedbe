// The round button, which shows an icon or an image and no title.

#include "Controls/Definitions/Buttons/PxThemeButton.h"
#include "Controls/Definitions/Buttons/ViewContent.h"
#include "Support/CallGuard.h"

#include <Platform/Files.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/RoundButton.h>

namespace {

// Implements a round push button that holds an icon or an image and comes in a normal, a large and
// a help variant. Content arrives with the creation event, from an archive or by SetDataSelf, and
// each path ends in SetContent, which loads it and works out anew whether this is a help button.
// That flag and the size together pick the metric and the theme kind through ForVariant. Drawing
// paints the body first and then the content. An archive holds the type and creator of an icon,
// not the content itself.
constexpr EventParamName kEventParamRoundButtonSize = 'crbs';
constexpr EventParamType typeRoundButtonSize = 'rbsz';
constexpr PxSize kLockSize { 16, 16 };

constexpr ArchiveKey<SInt16> kSizeKey { "PxRoundButtonSize", PX_KEY_LABELS("PxRoundButton", "RoundButtonSize") };
constexpr ArchiveKey<SInt32> kIconTypeKey { "PxIconType", PX_KEY_LABELS("PxRoundButton", "IconType") };
constexpr ArchiveKey<SInt32> kIconCreatorKey { "PxIconCreator", PX_KEY_LABELS("PxRoundButton", "IconCreator") };
constexpr ArchiveKey<bool> kHelpKey { "PxHelpButton", PX_KEY_LABELS("PxRoundButton", "HelpButtonState") };

// Asks for the system's icon of this type and compares the references. If the system has none to
// give, the answer is false.
bool IsSystemIconOfType(IconRef inIcon, OSType inType)
{
    Ref<IconRef> icon;
    return GetIconRef(kOnSystemDisk, kSystemIconsCreator, inType, icon.Out()) == noErr && icon == inIcon;
}

/// Some of the system's icons look centred only when they are not.
PxRect AreaForIcon(IconRef inIcon, const PxRect& inBounds)
{
    // The lock icons get a fixed 16 by 16 area, centred and then moved by one. In bounds of 20 by
    // 20 at the origin, the area starts at (2, 2) and ends up at (2, 3).
    if (IsSystemIconOfType(inIcon, kLockedIcon) || IsSystemIconOfType(inIcon, kUnlockedIcon))
        return DwRectOffset(CenteredIn(inBounds, kLockSize), 0, 1);
    if (IsSystemIconOfType(inIcon, kBackwardArrowIcon) || IsSystemIconOfType(inIcon, kForwardArrowIcon))
        return DwRectOffset(inBounds, 0, 1);
    return IsSystemIconOfType(inIcon, kAlternateBackwardArrowIcon) ? DwRectOffset(inBounds, 0, 2) : inBounds;
}

class PxRoundButton : public PxThemeButton {
public:
    explicit PxRoundButton(PxObjectRef inRef)
        : PxThemeButton(inRef, kControlKindRoundButton, kViewPartButton, kControlStructureMetaPart)
    {
    }

    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxRoundButton, PxView>(KYSTR("orvel.PxRoundButton"), "PxRoundButton");
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        PX_TRY(PxView::Initialize(inEvent), nullptr);
        TrackAsButton();
        // The status is not looked at, because a creator need not give a size.
        ReadParam(inEvent, kEventParamRoundButtonSize, typeRoundButtonSize, fButtonSize);
        // A button without content is archived all the same, as every button is.
        const auto content = GetContentParam(inEvent, kEventParamControlButtonContent);
        // Missing content and content of the empty kind both give a valid button that shows only
        // its body. Any other kind that IsCountedContent does not accept fails the creation.
        if (!content || content->contentType == kControlNoContent)
            return noErr;
        PX_REQUIRE(IsCountedContent(content->contentType), "InvalidContentType", paramErr);
        SetContent(*content);
        return noErr;
    }

    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), nullptr);
        TrackAsButton();
        bool isHelp = false;
        PX_PROPAGATE(ArchiveReader(inArchive)
                         .Get(kSizeKey, fButtonSize)
                         .Get(kIconTypeKey, fIconNames.type)
                         .Get(kIconCreatorKey, fIconNames.creator)
                         .Get(kHelpKey, isHelp)
                         .Status());
        Ref<IconRef> icon;
        // The icon is looked up again from its archived type and creator, and a failed lookup
        // fails the whole initialization.
        PX_TRY(CopyArchivedIcon(fIconNames, icon.Out()), "PxRoundButton_CantCreateIconRef");
        SetContent({ kControlContentIconRef, { .iconRef = icon } });
        // Must follow SetContent, which overwrites the flag. An archived true makes any icon a
        // help button, while an archived false does not undo what SetContent found from the
        // system's help icon.
        fIsHelpButton |= isHelp;
        return noErr;
    }

    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxRoundButton_CantEncodeSuperClass");
        // The size is always written, while the names and the flag are left out when they are zero
        // or false. The names are those last read from an archive or set by tag; they are not
        // derived from the current content.
        return ArchiveWriter(inArchive)
            .Put(kSizeKey, fButtonSize)
            .PutUnless(kIconTypeKey, fIconNames.type, 0)
            .PutUnless(kIconCreatorKey, fIconNames.creator, 0)
            .PutUnless(kHelpKey, fIsHelpButton, false)
            .Status();
    }

    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        // The section is declared within the condition, so it is opened even for a button without
        // content and is closed before the base class prints its part.
        if (const PxDebugLog::Section section(ioLog, "Round Button"); fContent)
            ioLog.WriteProperty(HasIcon() ? "IconRef" : "DwImageRef", "%lx", Printable(fContent.Info().u.iconRef));
        PxView::PrintDebugInfo(ioLog);
    }

    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        case kControlContentTag: return AnswerData(fContent.Info(), inSize, outSize, outBuffer);
        case kControlRoundButtonIsHelpTag: return AnswerData<Boolean>(fIsHelpButton, inSize, outSize, outBuffer);
        case kControlSizeTag: return AnswerData(fButtonSize, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }

    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override
    {
        // Content and size are taken into locals first, so a refused value leaves the button as it
        // was.
        ControlButtonContentInfo content {};
        ControlRoundButtonSize size = 0;
        switch (inTag) {
        case kControlContentTag:
            // The content information holds its references in a union, so testing the icon
            // reference serves for the other kinds of reference too.
            if (TakeData(content, inSize, inData) != noErr || !IsCountedContent(content.contentType)
                || content.u.iconRef == nullptr)
                return kDataNotSupportedErr;
            SetContent(content);
            return noErr;
        case kControlRoundButtonIsHelpTag:
            // Written straight to the field, so the caller's choice overrides what the icon
            // suggested, until new content is set.
            return TakeData(fIsHelpButton, inSize, inData) == noErr ? OSStatus { noErr } : kDataNotSupportedErr;
        case kControlSizeTag:
            // Only these two sizes are accepted. The small look cannot be asked for as a size; it
            // comes with the help flag.
            if (TakeData(size, inSize, inData) != noErr || (size != kControlSizeNormal && size != kControlSizeLarge))
                return kDataNotSupportedErr;
            fButtonSize = size;
            return noErr;
        // Only the names for the archive change here; the content on show stays the same.
        case kControlIconTypeAndCreatorTag: return TakeData(fIconNames, inSize, inData);
        default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        }
    }

    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        // A hidden button, or one that takes no input, has no part to hit even inside its bounds.
        return PartIfInBounds(*this, inPoint, IsVisible() && ShouldAcceptInput() ? kViewPartButton : kControlNoPart);
    }

    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override
    {
        // The button is a square whose side comes from the theme, whatever its content is.
        const float side = MetricValue(ForVariant(
            kThemeMetricRoundButtonSize, kThemeMetricLargeRoundButtonSize, kThemeMetricSmallRoundButtonSize));
        *outSize = { side, side };
        StoreIfWanted(outBaseline, 0);
        return true;
    }

    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        if (!IsVisible())
            return;
        const PxThemeButtonDrawInfo info = GetThemeButtonDrawInfo();
        // Without a background area nothing is drawn at all, the icon included.
        const auto background = FindBackgroundBounds(GetBounds(), info);
        if (!background)
            return;
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        const auto label = DrawBody(info, *background, context);
        const IconTransformType transform = CalculateTransformForControl(GetControlRef(), kViewPartButton);
        // The icon is placed by the bounds alone, so a body that failed to draw still has it; an image is centred
        // in the label, which only a drawn body gives.
        if (HasIcon()) {
            // A help button's picture is its body alone, so its icon is kept but not drawn.
            if (!fIsHelpButton)
                DrawIcon(transform, context);
        } else if (fContent && label) {
            fContent.Draw(*this, CenteredIn(*label, fContent.NaturalSize()), kAlignAbsoluteCenter, transform, context);
        }
    }

private:
    KyStringRef GetRole() override { return KYSTR("AXButton"); }
    PxThemeButtonDrawInfo GetThemeButtonDrawInfo() override
    {
        return MakeDrawInfo(ForVariant(kThemeRoundButton, kThemeLargeRoundButton, kThemeSmallRoundButton));
    }

    // The help flag wins over the size: a large button that is a help button gets the third value,
    // which both callers fill with the small kind.
    template<typename T>
    T ForVariant(T inNormal, T inLarge, T inHelp) const
    {
        return fIsHelpButton ? inHelp : fButtonSize == kControlSizeLarge ? inLarge : inNormal;
    }
    bool HasIcon() const { return fContent.Form() == ContentForm::kIconRef; }
    void DrawIcon(IconTransformType inTransform, DwContextRef inContext)
    {
        // The drawing state is set to normal for the icon, and the saved one comes back when this
        // goes out of scope.
        const StSaveColorPenState saved;
        saved.Normalize();
        fContent.Draw(
            *this, AreaForIcon(fContent.Info().u.iconRef, GetBounds()), kAlignAbsoluteCenter, inTransform, inContext);
    }
    void SetContent(const ControlButtonContentInfo& inContent)
    {
        // The content must be stored first, because HasIcon looks at it. The flag is worked out
        // anew each time, so a help flag set earlier by tag does not outlive a change of content.
        fContent = LoadedContent(inContent);
        fIsHelpButton = HasIcon() && IsSystemIconOfType(inContent.u.iconRef, kHelpIcon);
    }

    LoadedContent fContent;
    ControlRoundButtonSize fButtonSize = kControlSizeNormal;
    // What Encode writes to identify the icon. Both names start at zero, and a zero is not
    // written.
    ControlIconTypeAndCreator fIconNames {};
    bool fIsHelpButton = false;
};

}

PX_BUILT_IN_CLASS(_PxRoundButtonRegisterClass, PxRoundButton)

OSStatus CreateRoundButtonControl(WindowRef inWindow, const Rect* inBounds, ControlRoundButtonSize inSize,
    const ControlButtonContentInfo* inContent, ControlRef* outControl)
try {
    // The size travels under this file's own parameter name and type, which Initialize must read
    // with the same pair.
    return ControlBuilder(inWindow, inBounds)
        .With(kEventParamRoundButtonSize, typeRoundButtonSize, inSize)
        .WithRecord(kEventParamControlButtonContent, inContent)
        .Create(PxRoundButton::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
