// The view that shows a picture scaled into its bounds.

#include "Controls/Definitions/Buttons/PxImageButton.h"
#include "Support/CallGuard.h"

#include <Plexa/PictureView.h>
#include <Plexa/ThemeElements.h>

namespace {

// Shows a picture scaled to the view's bounds, with a focus ring around it when it has the focus
// and is enabled. Pictures from creation, an archive or the handle tag all pass through
// SetPicture, which loads them into the fLoaded that DrawSelf draws from. The don't-track setting
// decides whether the view handles clicks or lets them through, and it governs the behaviours, the
// part hit and the accessible focus part together. SetTracking must therefore be used to change
// it, and is called before the base is initialized.
class PxPictureView : public PxImageButton {
public:
    explicit PxPictureView(PxObjectRef inRef)
        : PxImageButton(inRef, kControlKindPicture, kViewPartPicture)
    {
        ChangeAutoInvalidateFlags(kOnHilite | kOnValue, 0);
        SetAccessibilityFocusPart(kControlNoPart);
    }
    static KyStringRef GetClassID() { return RegisteredClassID<PxPictureView, PxView>(KYSTR("orvel.PxPictureView")); }

    OSStatus Initialize(EventRef inEvent) override
    {
        // Comes before the base's initialization because GetBehaviors depends on fDontTrack.
        SetTracking(GetParam<bool>(inEvent, kEventParamControlDontTrack));
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
        // Content of another form is passed over without an error, and the view then starts empty.
        if (const auto spec = GetContentParam(inEvent, kEventParamControlButtonContent);
            spec && FormOf(*spec) == ContentForm::kPicture)
            SetPicture(*spec);
        return noErr;
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        // Encode leaves this key out when fDontTrack is true, so an absent key stands for a
        // picture that is not tracked.
        SetTracking(reader.Find(kDontTrackKey));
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
        // The view either lets clicks through or handles tracking, never both. It can hold other
        // views in either case.
        return PxView::GetBehaviors() | kControlSupportsEmbedding
            | (fDontTrack ? kBehaviorClickThrough : UInt32 { kControlHandlesTracking });
    }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override
    {
        // An untracked picture answers no part even for a point inside the bounds, in keeping with
        // its click-through behaviour.
        return PartIfInBounds(*this, inPoint, fDontTrack ? kControlNoPart : kViewPartPicture);
    }
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        // The handle is taken from the loaded content, so a picture that came from a resource is
        // answered too.
        case kControlPictureHandleTag: return AnswerDataLeniently(fLoaded.Info().u.picture, inSize, outSize, outBuffer);
        case kControlPictureInterpolationQualityTag: return AnswerDataLeniently(fQuality, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode, Size inSize, const void* inData) override
    {
        if (inTag == kControlPictureHandleTag)
            return TakeAndSet<PicHandle>(inSize, inData, [&](PicHandle inNew) {
                // Wrapping the handle in a content record lets it take the same path as a picture
                // from a resource.
                SetPicture({ kControlContentPictHandle, { .picture = inNew } });
            });
        return inTag == kControlPictureInterpolationQualityTag ? TakeData(fQuality, inSize, inData)
                                                               : kDataNotSupportedErr;
    }
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override
    {
        const ViewDrawContext context(*this, inContext);
        PX_REQUIRE(context.Get() != NULL, "CantCreateContext");
        // An empty view skips the picture but can still draw its focus ring.
        if (fLoaded)
            fLoaded.DrawPicture(
                *this, GetBounds(), CalculateTransformForControl(GetControlRef(), kViewPartPicture), fQuality, context);
        if (!ShowsFocus() || !IsEnabled())
            return;
        // The ring lies outside the picture. With an outset of 3, bounds of 100 by 50 give a ring
        // of 106 by 56.
        const float outset = MetricValue(kThemeMetricFocusRectOutset);
        const PxRect ring = DwRectInset(GetBounds(), -outset, -outset);
        PxThemeDrawFocusRect(&ring, true, context, kPxThemeOrientationNormal);
    }

private:
    static constexpr auto kIDKey = ArchiveKey<SInt16> { "PxResourceID", PX_KEY_LABELS("PxPictureView", "ResourceID") };
    // The key's string ties Encode to InitializeFromArchive, and changing it would lose the
    // setting in archives written before.
    static constexpr auto kDontTrackKey =
        ArchiveKey<bool> { "PxDontTrack", PX_KEY_LABELS("PxPictureView", "DontTrack") };
    static constexpr auto kQualityKey =
        ArchiveKey<SInt16> { "PxInterpolation", PX_KEY_LABELS("PxPictureView", "InterpolationQuality") };

    /// Unlike the icon view, a picture that is not clicked takes no part in the focus, not even an accessible one.
    void SetTracking(std::optional<bool> inDontTrack)
    {
        // Has to come first, since the next line reads the fDontTrack that it settles.
        SetDontTrack(inDontTrack);
        SetAccessibilityFocusPart(fDontTrack ? kControlNoPart : kViewPartPicture);
    }

    void SetPicture(const ControlButtonContentInfo& inSpec)
    {
        // The old picture is replaced even if the new one cannot be loaded, which leaves the view
        // empty.
        fLoaded = LoadedContent(inSpec);
        if (fLoaded && inSpec.contentType == kControlContentPictRes)
            fResourceID = inSpec.u.resID;
    }

    DwInterpolationQuality fQuality = kDwInterpolationHigh;
    std::optional<SInt16> fResourceID;
};

}

OSStatus CreatePictureControl(WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent,
    Boolean inDontTrack, ControlRef* outControl)
try {
    // GetClassID registers the class on the way, so a picture can be created without calling
    // _PxPictureViewRegisterClass first.
    return ControlBuilder(inWindow, inBounds, nullptr, "cantSetEventParameter")
        .WithRecord(kEventParamControlButtonContent, inContent)
        .With(kEventParamControlDontTrack, inDontTrack)
        .Create(PxPictureView::GetClassID(), outControl);
}
// An exception raised during creation is answered as a status, memFullErr.
PX_CATCH(memFullErr)

/// Registers the class, which is not among the built-in ones that are found by name: a picture view can be
/// made from its class id only once the process has made one through CreatePictureControl or this.
KyStringRef _PxPictureViewRegisterClass();

KyStringRef _PxPictureViewRegisterClass()
{
    return PxPictureView::GetClassID();
}
