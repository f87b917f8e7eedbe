// The views that show an icon, a picture, or either in a well.

#include "Controls/Definitions/Buttons/PxPressableView.h"
#include "Controls/Definitions/Buttons/ViewContent.h"

#include <Platform/Resources.h>
#include <Plexa/IconView.h>
#include <Plexa/ImageWell.h>
#include <Plexa/PictureView.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/Windows.h>

namespace {

#define VIEW_KEY(Type, owner, name, subject)                                                                           \
    ArchiveKey<Type>                                                                                                   \
    {                                                                                                                  \
        name, PX_KEY_LABELS(owner, subject)                                                                            \
    }

/// A passive image, or one that is clicked like a button.
class PxImageButton : public PxPressableView {
public:
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        if (inPart == PressablePart() || inPart == kViewPartIndicator)
            inPart = kControlStructureMetaPart;
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inEverything, ControlPartCode* outActual) override
    {
        return !fDontTrack && PxPressableView::SetFocusPartSelf(inDesired, inEverything || fFocusAlways, outActual);
    }

protected:
    PxImageButton(PxObjectRef inRef, OSType inKind, ControlPartCode inPart)
        : PxPressableView(inRef, inKind, inPart, kViewPartIndicator)
    {
        ChangeAutoInvalidateFlags(kOnActivation | kOnEnabling, 0);
    }

    KyStringRef GetRole() override { return fDontTrack ? KYSTR("AXImage") : KYSTR("AXButton"); }
    bool ShowsFocus() { return HasFocus() && IsActive() && GetWindowRef() == GetUserFocusWindow(); }
    void SetDontTrack(std::optional<bool> inDontTrack)
    {
        fDontTrack = inDontTrack.value_or(true);
        if (fDontTrack)
            return;
        SetAccessibilityActions(kAAPress);
        ChangeAutoInvalidateFlags(kOnHilite, 0);
    }

    LoadedContent fLoaded;
    bool fDontTrack = true;
    bool fFocusAlways = false;
};

class PxIconView : public PxImageButton {
public:
    explicit PxIconView(PxObjectRef inRef)
        : PxImageButton(inRef, kControlKindIcon, kViewPartIcon)
    {
    }
    static KyStringRef GetClassID() { return RegisteredClassID<PxIconView, PxView>(KYSTR("orvel.PxIconView")); }

    OSStatus Initialize(EventRef inEvent) override
    {
        SetDontTrack(GetParam<bool>(inEvent, kEventParamControlDontTrack));
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
        LoadIconData(GetContentParam(inEvent, kEventParamControlIconContent).value_or(ControlButtonContentInfo {}));
        return noErr;
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        SetDontTrack(reader.Find(kDontTrackKey));
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxIconView_CantInitializePxView");
        ControlButtonContentInfo spec {};
        reader.Get(kTypeKey, spec.contentType).Get(kIDKey, spec.u.resID).Get(kIconTypeKey, fNames.type);
        reader.Get(kCreatorKey, fNames.creator).Get(kAlignmentKey, fAlignment).Get(kTransformKey, fTransform);
        Ref<IconRef> icon;
        if (spec.contentType == kControlContentIconRef)
            PX_TRY(CopyArchivedIcon(fNames, icon.Out()), "PxIconView_CantCreateIconRef");
        // No other reference can come out of an archive.
        if ((spec.contentType & kControlContentIsReference) != 0)
            spec.u.iconRef = icon;
        LoadIconData(spec);
        return reader.Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxIconView_CantEncodeSuperClass");
        const bool isResource = IsResourceContent(fSpec.contentType),
                   isRef = fSpec.contentType == kControlContentIconRef;
        return ArchiveWriter(inArchive)
            .PutIf(isResource || (isRef && fLoaded), kTypeKey, fSpec.contentType)
            .PutIf(isResource, kIDKey, fSpec.u.resID)
            .PutIf(isRef, kIconTypeKey, fNames.type)
            .PutIf(isRef, kCreatorKey, fNames.creator)
            .PutUnless(kDontTrackKey, fDontTrack, true)
            .PutUnless(kAlignmentKey, fAlignment, 0)
            .PutUnless(kTransformKey, fTransform, 0)
            .Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            const PxDebugLog::Section section(ioLog, "PxIconView");
            const ControlContentType type = fSpec.contentType;
            if (IsResourceContent(type))
                ioLog.WriteProperty(NameAt(type - 1, { "Icon Suite Res ID:", "CIcon Res ID:", "", "ICON Res ID:" }),
                    "%d", fSpec.u.resID);
            else if (type >= kControlContentIconSuiteHandle)
                ioLog.WriteProperty(NameAt(type - kControlContentIconSuiteHandle,
                                        { "Icon Suite Handle: ", "CIcon Handle: ", "", "IconRef: " }),
                    "0x%.8lX", Printable(fSpec.u.iconRef));
            ioLog.WriteProperty("Don't Track?: ", "%s", YesOrNo(fDontTrack));
        }
        PxView::PrintDebugInfo(ioLog);
    }
    UInt32 GetBehaviors() override
    {
        return PxView::GetBehaviors() | (fDontTrack ? UInt32 { kControlHandlesTracking } : kBehaviorClickThrough);
    }

    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        case kControlContentTag:
            return inSize == sizeof(fSpec) ? AnswerData(fSpec, inSize, nullptr, outBuffer) : kDataSizeMismatchErr;
        case kControlIconResourceIDTag: return AnswerData(fSpec.u.resID, inSize, nullptr, outBuffer);
        case kControlIconAlignmentTag: return AnswerData(fAlignment, inSize, outSize, outBuffer);
        case kControlIconTransformTag: return AnswerData(fTransform, inSize, outSize, outBuffer);
        case kControlIconFocusAlwaysTag: return AnswerData<Boolean>(fFocusAlways, inSize, nullptr, outBuffer);
        case kControlIconHandleTag: return AnswerDataLeniently(fLoaded.Info().u.iconRef, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode, Size inSize, const void* inData) override
    {
        const bool isSingle = FormOf(fSpec) == ContentForm::kColorIcon || FormOf(fSpec) == ContentForm::kPlainIcon;
        ControlButtonContentInfo spec { isSingle ? kControlContentCIconRes : kControlContentIconSuiteRes, {} };
        switch (inTag) {
        case kControlContentTag: PX_PROPAGATE(TakeData(spec, inSize, inData)); return LoadIconData(spec);
        case kControlIconResourceIDTag:
            PX_PROPAGATE(TakeData(spec.u.resID, inSize, inData));
            fNames = {};
            return LoadIconData(spec);
        case kControlIconAlignmentTag: return TakeData(fAlignment, inSize, inData);
        case kControlIconTransformTag: return TakeData(fTransform, inSize, inData);
        case kControlIconFocusAlwaysTag: return TakeData(fFocusAlways, inSize, inData);
        case kControlIconTypeAndCreatorTag: return TakeData(fNames, inSize, inData);
        default: return kDataNotSupportedErr;
        }
    }

    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        const Point where = ToSkPoint(inPoint);
        const Rect bounds = GetSkBounds();
        const LoadedContent& icon = fSubstitute ? fSubstitute : fLoaded;
        bool isHit = fLoaded && PtInRect(where, &bounds);
        if (isHit && icon.Form() == ContentForm::kIconRef)
            isHit = PtInIconRef(&where, &bounds, fAlignment, kIconServicesNormalUsageFlag, icon.Info().u.iconRef);
        else if (isHit && icon.Form() == ContentForm::kIconSuite)
            isHit = PtInIconSuite(where, &bounds, fAlignment, icon.Info().u.iconSuite);
        return isHit ? kViewPartIcon : kControlNoPart;
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override
    {
        if (!fDontTrack)
            return PxView::TrackSelf(inEvent, outPart);
        *outPart = GetPartHitSelf(GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation));
        return noErr;
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        EraseBehindPortBasedView(*this, GetBounds());
        const SInt32 transform = fTransform | CalculateTransformForControl(GetControlRef(), kViewPartIcon)
            | (ShowsFocus() ? kTransformShadow : kTransformNone);
        (fSubstitute ? fSubstitute : fLoaded).Draw(*this, GetBounds(), fAlignment, LowHalf(transform), context);
    }

private:
    static constexpr auto kTypeKey = VIEW_KEY(SInt16, "PxIconView", "PxContentType", "ContentType");
    static constexpr auto kIDKey = VIEW_KEY(SInt16, "PxIconView", "PxResourceID", "ResourceID");
    static constexpr auto kIconTypeKey = VIEW_KEY(SInt32, "PxIconView", "PxIconType", "IconType");
    static constexpr auto kCreatorKey = VIEW_KEY(SInt32, "PxIconView", "PxIconCreator", "IconCreator");
    static constexpr auto kDontTrackKey = VIEW_KEY(bool, "PxIconView", "PxDontTrack", "DontTrack");
    static constexpr auto kAlignmentKey = VIEW_KEY(SInt16, "PxIconView", "PxAlignment", "Alignment");
    static constexpr auto kTransformKey = VIEW_KEY(SInt16, "PxIconView", "PxTransform", "Transform");

    OSStatus LoadIconData(ControlButtonContentInfo inSpec)
    {
        const ControlContentType type = inSpec.contentType;
        const ContentForm form = FormOf(inSpec);
        const bool isIcon = form != ContentForm::kNone && form != ContentForm::kPicture && form != ContentForm::kImage;
        PX_REQUIRE(
            (isIcon && type != kControlContentICON) || type == kControlNoContent || type == kControlContentAlertIconRes,
            "cantLoadIconData", kDataNotSupportedErr);
        LoadedContent loaded(inSpec);
        if (!loaded && type == kControlContentCIconRes) {
            inSpec.contentType = kControlContentICONRes;
            loaded = LoadedContent(inSpec);
        }
        PX_REQUIRE(loaded || !IsResourceContent(type), "cantLoadIconData", resNotFound);
        fLoaded = std::move(loaded);
        fSpec = inSpec;
        if (type == kControlContentAlertIconRes)
            inSpec.contentType = kControlContentICONRes;
        fSubstitute = LoadedContent::Substitute(inSpec);
        return noErr;
    }

    ControlButtonContentInfo fSpec { kControlContentIconRef, { .iconRef = nullptr } };
    LoadedContent fSubstitute;
    IconAlignmentType fAlignment = kAlignNone;
    IconTransformType fTransform = kTransformNone;
    ControlIconTypeAndCreator fNames {};
};

class PxPictureView : public PxImageButton {
public:
    explicit PxPictureView(PxObjectRef inRef)
        : PxImageButton(inRef, kControlKindPicture, kViewPartPicture)
    {
        ChangeAutoInvalidateFlags(kOnHilite | kOnValue, 0);
    }
    static KyStringRef GetClassID() { return RegisteredClassID<PxPictureView, PxView>(KYSTR("orvel.PxPictureView")); }

    OSStatus Initialize(EventRef inEvent) override
    {
        SetDontTrack(GetParam<bool>(inEvent, kEventParamControlDontTrack));
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
        if (const auto spec = GetContentParam(inEvent, kEventParamControlButtonContent);
            spec && FormOf(*spec) == ContentForm::kPicture)
            SetPicture(*spec);
        return noErr;
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        SetDontTrack(reader.Find(kDontTrackKey));
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxPictureView_CantInitializePxView");
        if (const auto resourceID = reader.Find(kIDKey))
            SetPicture({ kControlContentPictRes, { .resID = *resourceID } });
        return reader.Get(kQualityKey, fQuality).Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxPictureView_CantEncodeSuperClass");
        return ArchiveWriter(inArchive)
            .PutIf(fResourceID.has_value(), kIDKey, fResourceID.value_or(0))
            .PutUnless(kDontTrackKey, fDontTrack, true)
            .PutUnless(kQualityKey, fQuality, kDwInterpolationHigh)
            .Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            const PxDebugLog::Section section(ioLog, "PxPictureView");
            ioLog.WriteProperty("PICT Handle: ", "0x%.8lX", Printable(fLoaded.Info().u.picture));
            ioLog.WriteProperty("Don't Track?: ", "%s", YesOrNo(fDontTrack));
        }
        PxView::PrintDebugInfo(ioLog);
    }
    UInt32 GetBehaviors() override
    {
        return PxView::GetBehaviors() | kControlSupportsEmbedding
            | (fDontTrack ? kBehaviorClickThrough : UInt32 { kControlHandlesTracking });
    }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        return PartIfInBounds(*this, inPoint, fDontTrack ? kControlNoPart : kViewPartPicture);
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        case kControlPictureHandleTag: return AnswerDataLeniently(fLoaded.Info().u.picture, inSize, outSize, outBuffer);
        case kControlPictureInterpolationQualityTag: return AnswerDataLeniently(fQuality, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode, Size inSize, const void* inData) override
    {
        if (inTag == kControlPictureHandleTag)
            return TakeAndSet<PicHandle>(inSize, inData, [&](PicHandle inNew) {
                SetPicture({ kControlContentPictHandle, { .picture = inNew } });
            });
        return inTag == kControlPictureInterpolationQualityTag ? TakeData(fQuality, inSize, inData)
                                                               : kDataNotSupportedErr;
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        if (fLoaded)
            fLoaded.DrawPicture(
                *this, GetBounds(), CalculateTransformForControl(GetControlRef(), kViewPartPicture), fQuality, context);
        if (!ShowsFocus() || !IsEnabled())
            return;
        const float outset = MetricValue(kThemeMetricFocusRectOutset);
        const PxRect ring = DwRectInset(GetBounds(), -outset, -outset);
        PxThemeDrawFocusRect(&ring, true, context, kPxThemeOrientationNormal);
    }

private:
    static constexpr auto kIDKey = VIEW_KEY(SInt16, "PxPictureView", "PxResourceID", "ResourceID");
    static constexpr auto kDontTrackKey = VIEW_KEY(bool, "PxPictureView", "PxDontTrack", "DontTrack");
    static constexpr auto kQualityKey = VIEW_KEY(SInt16, "PxPictureView", "PxInterpolation", "InterpolationQuality");

    void SetPicture(const ControlButtonContentInfo& inSpec)
    {
        fLoaded = LoadedContent(inSpec);
        if (fLoaded && inSpec.contentType == kControlContentPictRes)
            fResourceID = inSpec.u.resID;
    }

    DwInterpolationQuality fQuality = kDwInterpolationHigh;
    std::optional<SInt16> fResourceID;
};

class PxImageWell : public PxView {
public:
    explicit PxImageWell(PxObjectRef inRef)
        : PxView(inRef)
    {
        SetArchivingIgnored(false);
        ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    }
    static KyStringRef GetClassID() { return RegisteredClassID<PxImageWell, PxView>(KYSTR("orvel.PxImageWell")); }
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindImageWell }; }
    ControlPartCode GetPartHitSelf(const PxPoint& inAt) override
    {
        return PartIfInBounds(*this, inAt, kViewPartImageWell);
    }
    KyStringRef GetAccessibleRoleSelf(UInt64 inID) override
    {
        return inID == 0 ? KYSTR("AXImage") : PxView::GetAccessibleRoleSelf(inID);
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        if (const auto spec = GetContentParam(inEvent, kEventParamControlButtonContent))
            fContent.Assign(*spec);
        return PX_VERIFY(PxView::Initialize(inEvent));
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), nullptr);
        ArchiveReader reader(inArchive);
        if (const auto type = reader.Find(kTypeKey); type && IsResourceContent(*type))
            fContent.Assign({ *type, { .resID = reader.Find(kIDKey).value_or(0) } });
        reader.Get(kIconTypeKey, fNames.type).Get(kCreatorKey, fNames.creator);
        if (Ref<IconRef> icon; fNames.type != 0 && CopyArchivedIcon(fNames, icon.Out()) == noErr)
            fContent.Assign({ kControlContentIconRef, { .iconRef = icon } });
        return reader.Get(kDropKey, fIsDragDestination)
            .Get(kTransformKey, fTransform)
            .Get(kQualityKey, fQuality)
            .Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxImageWell_CantEncodeSuperClass");
        const ControlButtonContentInfo& spec = fContent.Spec();
        const bool isResource = IsResourceContent(spec.contentType), isRef = spec.contentType == kControlContentIconRef;
        return ArchiveWriter(inArchive)
            .PutIf(isResource, kTypeKey, spec.contentType)
            .PutIf(isResource, kIDKey, spec.u.resID)
            .PutIf(isRef, kIconTypeKey, fNames.type)
            .PutIf(isRef, kCreatorKey, fNames.creator)
            .PutUnless(kDropKey, fIsDragDestination, false)
            .PutUnless(kTransformKey, fTransform, 0)
            .PutUnless(kQualityKey, fQuality, kDwInterpolationHigh)
            .Status();
    }
    void PrintDebugInfo(PxDebugLog& ioLog) override
    {
        {
            const PxDebugLog::Section section(ioLog, "PxImageWell");
            const auto [type, value] = fContent.Loaded().Info();
            ioLog.WriteProperty("ContentType", "%s",
                type < kControlContentIsReference
                    ? NameAt(type, { "<none>", "Icon Suite Res", "CIcon Res", "PICT Res", "ICON Res" })
                    : NameAt(type - kControlContentIconSuiteHandle,
                        { "Icon Suite Handle", "CIcon Handle", "PICT Handle", "Icon Ref", "Icon Handle",
                            "DwImageRef" }));
            if (IsResourceContent(type))
                ioLog.WriteProperty("ResID", "%d", fContent.Spec().u.resID);
            else if (type != kControlNoContent)
                ioLog.WriteProperty(
                    IsCountedContent(type) ? "Ref" : "Handle", "%p", static_cast<void*>(value.iconSuite));
        }
        PxView::PrintDebugInfo(ioLog);
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        case kControlContentTag: return AnswerDataLeniently(fContent.Spec(), inSize, outSize, outBuffer);
        case kControlImageWellTransformTag: return AnswerDataLeniently(fTransform, inSize, outSize, outBuffer);
        case kControlImageWellInterpolationQuality: return AnswerDataLeniently(fQuality, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override
    {
        ControlButtonContentInfo spec {};
        switch (inTag) {
        case kControlContentTag:
            PX_PROPAGATE(TakeDataLeniently(spec, inSize, inData));
            fContent.Assign(spec);
            return noErr;
        case kControlImageWellTransformTag: return TakeData(fTransform, inSize, inData);
        case kControlImageWellIsDragDestinationTag: return TakeData(fIsDragDestination, inSize, inData);
        case kControlImageWellInterpolationQuality: return TakeData(fQuality, inSize, inData);
        case kControlIconTypeAndCreatorTag: return TakeData(fNames, inSize, inData);
        default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        }
    }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        return inPart == kControlStructureMetaPart ? AnswerPartShape(WellRect(), ioRegion, outShape)
                                                   : PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        const SavedGState saved(context);
        DwContextClipToRect(context, WellRect());
        EraseBehindPortBasedView(*this, DwRectInset(WellRect(), -1, -1));
        PxThemeButtonDrawInfo info {};
        info.state = GetThemeDrawState(kControlNoPart);
        SetBits(info.state, kThemeDrawStateBitRollover, fIsDragDestination);
        info.value = static_cast<ThemeButtonValue>(GetValue());
        info.adornment = kThemeAdornmentDefault;
        const PxRect inside = DwRectInset(GetBounds(), 1, 1);
        PxThemeDrawGenericWell(&inside, &info, context, kPxThemeOrientationNormal);
        DrawContent(inside, context);
    }

private:
    static constexpr auto kTypeKey = VIEW_KEY(SInt16, "PxImageWell", "PxContentType", "ContentType");
    static constexpr auto kIDKey = VIEW_KEY(SInt16, "PxImageWell", "PxResourceID", "ResourceID");
    static constexpr auto kIconTypeKey = VIEW_KEY(SInt32, "PxImageWell", "PxIconType", "IconType");
    static constexpr auto kCreatorKey = VIEW_KEY(SInt32, "PxImageWell", "PxIconCreator", "IconCreator");
    static constexpr auto kDropKey = VIEW_KEY(bool, "PxImageWell", "PxDropTarget", "DropTarget");
    static constexpr auto kTransformKey = VIEW_KEY(SInt16, "PxImageWell", "PxTransform", "Transform");
    static constexpr auto kQualityKey = VIEW_KEY(SInt16, "PxImageWell", "PxInterpolation", "InterpolationQuality");

    PxRect WellRect() const
    {
        const float outset = MetricValue(kThemeMetricImageWellThickness) - 1;
        return DwRectInset(GetBounds(), -outset, -outset);
    }

    void DrawContent(const PxRect& inArea, DwContextRef inContext)
    {
        constexpr PxSize kIconSizes[] = { { 32, 32 }, { 16, 16 }, { 16, 12 } };
        LoadedContent& content = fContent.Load();
        const IconTransformType transform = fTransform | (ShouldAcceptInput() ? kTransformNone : kTransformDisabled);
        PxSize size = content.NaturalSize();
        if (content.Form() == ContentForm::kIconRef || content.Form() == ContentForm::kIconSuite) {
            const auto fitting = std::ranges::find_if(kIconSizes, [&](PxSize inSize) {
                return inSize.width <= inArea.size.width && inSize.height <= inArea.size.height;
            });
            if (fitting == std::end(kIconSizes))
                return;
            size = *fitting;
        }
        const SavedClip portClip(ToSkRect(inArea));
        if (content.Form() == ContentForm::kPicture)
            content.DrawPicture(*this, CenteredIn(inArea, size), transform, fQuality, inContext);
        else
            content.Draw(*this, CenteredIn(inArea, size), kAlignAbsoluteCenter, transform, inContext);
    }

    ContentData fContent;
    IconTransformType fTransform = kTransformNone;
    DwInterpolationQuality fQuality = kDwInterpolationHigh;
    ControlIconTypeAndCreator fNames {};
    bool fIsDragDestination = false;
};

}

PX_BUILT_IN_CLASS(_PxIconViewRegisterClass, PxIconView)
PX_BUILT_IN_CLASS(_PxImageWellRegisterClass, PxImageWell)

OSStatus CreateIconControl(WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent,
    Boolean inDontTrack, ControlRef* outControl)
{
    return ControlBuilder(inWindow, inBounds, nullptr, "cantSetEventParameter")
        .WithRecord(kEventParamControlIconContent, inContent)
        .With(kEventParamControlDontTrack, inDontTrack)
        .Create(PxIconView::GetClassID(), outControl);
}

OSStatus CreatePictureControl(WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent,
    Boolean inDontTrack, ControlRef* outControl)
{
    return ControlBuilder(inWindow, inBounds, nullptr, "cantSetEventParameter")
        .WithRecord(kEventParamControlButtonContent, inContent)
        .With(kEventParamControlDontTrack, inDontTrack)
        .Create(PxPictureView::GetClassID(), outControl);
}

OSStatus CreateImageWellControl(
    WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent, ControlRef* outControl)
{
    return ControlBuilder(inWindow, inBounds)
        .WithRecord(kEventParamControlButtonContent, inContent)
        .Create(PxImageWell::GetClassID(), outControl);
}

OSStatus GetImageWellContentInfo(ControlRef inWell, ControlButtonContentInfo* outContent)
{
    return GetViewData(inWell, kControlContentTag, outContent);
}

OSStatus SetImageWellContentInfo(ControlRef inWell, const ControlButtonContentInfo* inContent)
{
    return SetControlData(inWell, kControlNoPart, kControlContentTag, sizeof(*inContent), inContent);
}

OSStatus SetImageWellTransform(ControlRef inWell, IconTransformType inTransform)
{
    return SetViewData(inWell, kControlImageWellTransformTag, inTransform);
}
