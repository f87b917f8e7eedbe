// The well that shows an icon, a picture or an image.

#include "Controls/Definitions/Buttons/ViewContent.h"
#include "Support/CallGuard.h"

#include <Plexa/ImageWell.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ThemeElements.h>

namespace {

// Draws a themed well with an icon, picture or image inside, and lets a client set that content by
// tag or restore it from an archive. Content enters through Initialize, InitializeFromArchive or
// SetDataSelf, which all hand it to fContent. DrawSelf paints the frame and then has DrawContent
// load the content and place it in the area that is left. The client's specification is kept
// beside the loaded content: archiving and kControlContentTag use the first, drawing uses the
// second. The functions at the end create a well or reach it through the same tags.
class PxImageWell : public PxView {
public:
    explicit PxImageWell(PxObjectRef inRef)
        : PxView(inRef)
    {
        SetArchivingIgnored(false);
        // GetThemeDrawState and ShouldAcceptInput feed the drawing, so a change of activation,
        // hilite or enabling has to redraw the well.
        ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling, 0);
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxImageWell, PxView>(KYSTR("orvel.PxImageWell"), "PxImageWell");
    }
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
        // The content is optional: without the parameter the well starts empty and the base is
        // still initialized.
        if (const auto spec = GetContentParam(inEvent, kEventParamControlButtonContent))
            fContent.Assign(*spec);
        return PX_VERIFY(PxView::Initialize(inEvent));
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), nullptr);
        ArchiveReader reader(inArchive);
        // Only a resource type is taken from this key, since a handle or reference would mean
        // nothing once the process that wrote it is gone. A missing id reads as 0.
        if (const auto type = reader.Find(kTypeKey); type && IsResourceContent(*type))
            fContent.Assign({ *type, { .resID = reader.Find(kIDKey).value_or(0) } });
        reader.Get(kIconTypeKey, fNames.type).Get(kCreatorKey, fNames.creator);
        // An icon reference is archived as its type and creator and looked up again here. A type
        // of 0 means that no icon was named. If the lookup fails, the content stays as it was and
        // the rest of the archive is still read.
        if (Ref<IconRef> icon; fNames.type != 0 && CopyArchivedIcon(fNames, icon.Out()) == noErr)
            fContent.Assign({ kControlContentIconRef, { .iconRef = icon } });
        // Encode leaves out values that equal the defaults, so a field whose key is absent has to
        // keep its initial value.
        return reader.Get(kDropKey, fIsDragDestination)
            .Get(kTransformKey, fTransform)
            .Get(kQualityKey, fQuality)
            .Status();
    }
    OSStatus Encode(PxArchiveRef inArchive) override
    {
        PX_TRY(PxView::Encode(inArchive), "PxImageWell_CantEncodeSuperClass");
        // The content is archived as the client gave it, not as it was loaded: a resource icon shown as its
        // system substitute keeps its resource id, where the icon's names, which only 'itac' sets, would lose it.
        const ControlButtonContentInfo& spec = fContent.Spec();
        // A well writes either a resource type and id or an icon's type and creator. Content given
        // as another handle or as an image matches neither flag and is not written.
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
            // This is the type of the loaded content, which can differ from the client's when a
            // system icon stands in for a resource. The resource id printed below therefore comes
            // from the specification.
            const auto [type, value] = fContent.Loaded().Info();
            // The types form two runs, and the second is counted from
            // kControlContentIconSuiteHandle. Type 2 prints "CIcon Res", and the type three above
            // kControlContentIconSuiteHandle prints "Icon Ref".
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
            // The data is read into a local first, so data that is refused leaves the present
            // content in place.
            PX_PROPAGATE(TakeDataLeniently(spec, inSize, inData));
            fContent.Assign(spec);
            return noErr;
        case kControlImageWellTransformTag: return TakeData(fTransform, inSize, inData);
        case kControlImageWellIsDragDestinationTag: return TakeData(fIsDragDestination, inSize, inData);
        case kControlImageWellInterpolationQuality: return TakeData(fQuality, inSize, inData);
        // Only the names are stored. The icon on show does not change, and Encode writes the names
        // only while the content is an icon reference.
        case kControlIconTypeAndCreatorTag: return TakeData(fNames, inSize, inData);
        default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
        }
    }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override
    {
        // The frame reaches outside the bounds, so the structure has to be the grown rectangle
        // that DrawSelf also clips to.
        return inPart == kControlStructureMetaPart ? AnswerPartShape(WellRect(), ioRegion, outShape)
                                                   : PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        // Takes back the clip below at the end of the method, so that it does not limit later
        // drawing in the same context.
        const SavedGState saved(context);
        DwContextClipToRect(context, WellRect());
        EraseBehindPortBasedView(*this, DwRectInset(WellRect(), -1, -1));
        PxThemeButtonDrawInfo info {};
        info.state = GetThemeDrawState(kControlNoPart);
        // A drag destination is shown through the theme's rollover look.
        SetBits(info.state, kThemeDrawStateBitRollover, fIsDragDestination);
        info.value = static_cast<ThemeButtonValue>(GetValue());
        info.adornment = kThemeAdornmentDefault;
        // The frame and the content share the bounds less one point on each side. Bounds of 34 by
        // 34 leave 32 by 32, just enough for the largest icon size in DrawContent.
        const PxRect inside = DwRectInset(GetBounds(), 1, 1);
        {
            // The inner scope ends before DrawContent, so the content is drawn with the colours
            // and pen that were set before the frame.
            const StSaveColorPenState savedColors;
            PxThemeDrawGenericWell(&inside, &info, context, kPxThemeOrientationNormal);
        }
        DrawContent(inside, context);
    }

private:
    // Encode and InitializeFromArchive share these keys. Changing a key's string would leave that
    // field unread in archives written before.
    static constexpr auto kTypeKey =
        ArchiveKey<SInt16> { "PxContentType", PX_KEY_LABELS("PxImageWell", "ContentType") };
    static constexpr auto kIDKey = ArchiveKey<SInt16> { "PxResourceID", PX_KEY_LABELS("PxImageWell", "ResourceID") };
    static constexpr auto kIconTypeKey = ArchiveKey<SInt32> { "PxIconType", PX_KEY_LABELS("PxImageWell", "IconType") };
    static constexpr auto kCreatorKey =
        ArchiveKey<SInt32> { "PxIconCreator", PX_KEY_LABELS("PxImageWell", "IconCreator") };
    static constexpr auto kDropKey = ArchiveKey<bool> { "PxDropTarget", PX_KEY_LABELS("PxImageWell", "DropTarget") };
    static constexpr auto kTransformKey =
        ArchiveKey<SInt16> { "PxTransform", PX_KEY_LABELS("PxImageWell", "Transform") };
    static constexpr auto kQualityKey =
        ArchiveKey<SInt16> { "PxInterpolation", PX_KEY_LABELS("PxImageWell", "InterpolationQuality") };

    PxRect WellRect() const
    {
        // The frame overlaps the bounds by one point. A thickness of 3 gives an outset of 2, so
        // bounds of 40 by 40 become 44 by 44.
        const float outset = MetricValue(kThemeMetricImageWellThickness) - 1;
        return DwRectInset(GetBounds(), -outset, -outset);
    }

    void DrawContent(const PxRect& inArea, DwContextRef inContext)
    {
        // The search stops at the first size that fits, so the sizes must run from largest to
        // smallest. An area of 20 by 14 refuses the first two and takes 16 by 12.
        constexpr PxSize kIconSizes[] = { { 32, 32 }, { 16, 16 }, { 16, 12 } };
        LoadedContent& content = fContent.Load();
        // The disabled look is added for this drawing only; fTransform keeps what the client set.
        const IconTransformType transform = fTransform | (ShouldAcceptInput() ? kTransformNone : kTransformDisabled);
        PxSize size = content.NaturalSize();
        if (content.Form() == ContentForm::kIconRef || content.Form() == ContentForm::kIconSuite) {
            const auto fitting = std::ranges::find_if(kIconSizes, [&](PxSize inSize) {
                return inSize.width <= inArea.size.width && inSize.height <= inArea.size.height;
            });
            // An area narrower than 16 or lower than 12 shows no icon at all.
            if (fitting == std::end(kIconSizes))
                return;
            size = *fitting;
        }
        // Forms other than icon references and suites keep their natural size, so larger content
        // has to be cut off at the edge of the area.
        const SavedClip portClip(ToSkRect(inArea));
        // A picture is drawn where its middle falls, between whole points if need be, and an image on a whole point;
        // an icon lies a whole number of points in from the area, which keeps an icon wider than the area at its
        // left edge.
        if (content.Form() == ContentForm::kPicture)
            content.DrawPicture(*this, CenteredExactlyIn(inArea, size), transform, fQuality, inContext);
        else if (content.Form() == ContentForm::kImage)
            content.Draw(*this, CenteredIn(inArea, size), kAlignAbsoluteCenter, transform, inContext);
        else
            content.Draw(*this, CenteredByWholeOffsetsIn(inArea, size), kAlignAbsoluteCenter, transform, inContext);
    }

    ContentData fContent;
    IconTransformType fTransform = kTransformNone;
    DwInterpolationQuality fQuality = kDwInterpolationHigh;
    // The names under which an icon reference is archived.
    ControlIconTypeAndCreator fNames {};
    bool fIsDragDestination = false;
};

}

PX_BUILT_IN_CLASS(_PxImageWellRegisterClass, PxImageWell)

OSStatus CreateImageWellControl(
    WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent, ControlRef* outControl)
try {
    // The content travels as an event parameter and reaches the view in PxImageWell::Initialize.
    return ControlBuilder(inWindow, inBounds)
        .WithRecord(kEventParamControlButtonContent, inContent)
        .Create(PxImageWell::GetClassID(), outControl);
}
// An exception must not leave a call that reports by status, so it is answered as memFullErr.
PX_CATCH(memFullErr)

OSStatus GetImageWellContentInfo(ControlRef inWell, ControlButtonContentInfo* outContent)
try {
    return GetViewData(inWell, kControlContentTag, outContent);
}
PX_CATCH(memFullErr)

OSStatus SetImageWellContentInfo(ControlRef inWell, const ControlButtonContentInfo* inContent)
try {
    return SetControlData(inWell, kControlNoPart, kControlContentTag, sizeof(*inContent), inContent);
}
PX_CATCH(memFullErr)

OSStatus SetImageWellTransform(ControlRef inWell, IconTransformType inTransform)
try {
    return SetViewData(inWell, kControlImageWellTransformTag, inTransform);
}
PX_CATCH(memFullErr)
