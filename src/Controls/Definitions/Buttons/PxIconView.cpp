// The view that shows an icon, and stands the system's icons in for the ids that once named them.

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Controls/Definitions/Buttons/PxImageButton.h"
#include "Dialogs/Alerts.h"
#include "Support/CallGuard.h"

#include <Plexa/IconView.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>

namespace {

/// The icon that an alert icon id shows, without the badge that may be drawn over it.
LoadedContent AlertIcon(SInt16 inID)
{
    AlertIcons icons;
    if (!GetIconRefForAlertIcon(inID, icons))
        return {};
    // Both references are adopted so that both are released on return; the badge is not used
    // otherwise.
    const Ref<IconRef> main = Adopted(icons.main), badge = Adopted(icons.badge);
    return LoadedContent({ kControlContentIconRef, { .iconRef = main } });
}

// Shows an icon given as a resource ID, a handle or an IconRef. Creation, archives and the data
// tags all bring new content in through LoadIconData, which keeps three things in step: fSpec says
// what was asked for, fLoaded holds what was loaded from it, and fSubstitute holds an icon that
// takes its place. Drawing and hit testing both prefer fSubstitute when it is not empty, so a
// click is judged against the icon on show. fNames is kept apart, since it is what lets an IconRef
// be archived.
class PxIconView : public PxImageButton {
public:
    explicit PxIconView(PxObjectRef inRef)
        : PxImageButton(inRef, kControlKindIcon, kViewPartIcon)
    {
    }
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxIconView, PxView>(KYSTR("orvel.PxIconView"), "PxIconView");
    }

    OSStatus Initialize(EventRef inEvent) override
    {
        // Set before the view initializes because GetBehaviors depends on it.
        SetDontTrack(GetParam<bool>(inEvent, kEventParamControlDontTrack));
        PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
        // Without a content parameter an empty record is loaded. The result is not passed on, so a
        // view whose icon cannot be loaded is still created.
        LoadIconData(GetContentParam(inEvent, kEventParamControlIconContent).value_or(ControlButtonContentInfo {}));
        return noErr;
    }
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override
    {
        ArchiveReader reader(inArchive);
        SetDontTrack(reader.Find(kDontTrackKey));
        PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxIconView_CantInitializePxView");
        ControlButtonContentInfo spec {};
        // The ID is read whatever the type is; for references the lines below replace it, as both
        // share one union.
        reader.Get(kTypeKey, spec.contentType).Get(kIDKey, spec.u.resID).Get(kIconTypeKey, fNames.type);
        reader.Get(kCreatorKey, fNames.creator).Get(kAlignmentKey, fAlignment).Get(kTransformKey, fTransform);
        Ref<IconRef> icon;
        // An IconRef means nothing outside the process that made it, so it is looked up again from
        // the archived type and creator.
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
        // What is written depends on the content: a resource gives its type and ID, an IconRef its
        // icon type and creator, and any other handle nothing that describes the content. The
        // content type of an IconRef is written only if the icon was loaded.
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
            // Resource types count from 1, so the index is one less: type 2 prints "CIcon Res
            // ID:". Handle types count from kControlContentIconSuiteHandle in the same order.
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
        // With fDontTrack the view does its own tracking, which TrackSelf answers at once.
        // Otherwise it lets clicks through.
        return PxView::GetBehaviors() | (fDontTrack ? UInt32 { kControlHandlesTracking } : kBehaviorClickThrough);
    }

    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override
    {
        switch (inTag) {
        case kControlContentTag:
            // The whole record is handed out only for an exact size match.
            return inSize == sizeof(fSpec) ? AnswerData(fSpec, inSize, nullptr, outBuffer) : kDataSizeMismatchErr;
        case kControlIconResourceIDTag: return AnswerData(fSpec.u.resID, inSize, nullptr, outBuffer);
        case kControlIconAlignmentTag: return AnswerData(fAlignment, inSize, outSize, outBuffer);
        case kControlIconTransformTag: return AnswerData(fTransform, inSize, outSize, outBuffer);
        case kControlIconFocusAlwaysTag: return AnswerData<Boolean>(fFocusAlways, inSize, nullptr, outBuffer);
        // Taken from fLoaded, not fSpec, so a resource yields the handle that was loaded for it. A
        // substitute is not reported.
        case kControlIconHandleTag: return AnswerDataLeniently(fLoaded.Info().u.iconRef, inSize, outSize, outBuffer);
        default: return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
        }
    }
    OSStatus SetDataSelf(OSType inTag, ControlPartCode, Size inSize, const void* inData) override
    {
        // A bare resource ID does not say what kind of icon it names, so the current form decides.
        // A color or plain icon is followed by a color icon, and anything else by an icon suite.
        const bool isSingle = FormOf(fSpec) == ContentForm::kColorIcon || FormOf(fSpec) == ContentForm::kPlainIcon;
        ControlButtonContentInfo spec { isSingle ? kControlContentCIconRes : kControlContentIconSuiteRes, {} };
        switch (inTag) {
        // The record from the caller replaces the prepared spec completely, including its type.
        case kControlContentTag: PX_PROPAGATE(TakeData(spec, inSize, inData)); return LoadIconData(spec);
        case kControlIconResourceIDTag:
            PX_PROPAGATE(TakeData(spec.u.resID, inSize, inData));
            // The type and creator belonged to the previous icon and must not be archived with the
            // new one.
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
        // The same choice as in DrawSelf, so that hits match what is drawn; the two have to change
        // together.
        const LoadedContent& icon = fSubstitute ? fSubstitute : fLoaded;
        bool isHit = icon && PtInRect(where, &bounds);
        // An IconRef or an icon suite is tested against its own shape, using the alignment it is
        // drawn with. For other forms a point inside the bounds is enough, and with no icon
        // nothing is hit.
        if (isHit && icon.Form() == ContentForm::kIconRef)
            isHit = PtInIconRef(&where, &bounds, fAlignment, kIconServicesNormalUsageFlag, icon.Info().u.iconRef);
        else if (isHit && icon.Form() == ContentForm::kIconSuite)
            isHit = PtInIconSuite(where, &bounds, fAlignment, icon.Info().u.iconSuite);
        return isHit ? kViewPartIcon : kControlNoPart;
    }
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override
    {
        // When tracking is off, the part under the mouse is returned straight away, without
        // waiting for the button to be released.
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
        // Combines the transform set by the client, the one for the control's present state and a
        // shadow for focus. Both drawing paths take just the low 16 bits.
        const SInt32 transform = fTransform | CalculateTransformForControl(GetControlRef(), kViewPartIcon)
            | (ShowsFocus() ? kTransformShadow : kTransformNone);
        // Everything except an alert icon is drawn here, from the substitute if there is one.
        if (fSpec.contentType != kControlContentAlertIconRes)
            return (fSubstitute ? fSubstitute : fLoaded)
                .Draw(*this, GetBounds(), fAlignment, LowHalf(transform), context);
        // As the alerts of dialogs show it, with the application's icon standing in or worn as a badge.
        const Flipped flipped = Flipped::Upward(context, kPxThemeOrientationNormal, GetBounds());
        const Rect bounds = GetSkBounds();
        PlotIconRefForAlertIcon(fSpec.u.resID, &bounds, fAlignment, LowHalf(transform), context);
    }

private:
    static constexpr auto kTypeKey = ArchiveKey<SInt16> { "PxContentType", PX_KEY_LABELS("PxIconView", "ContentType") };
    static constexpr auto kIDKey = ArchiveKey<SInt16> { "PxResourceID", PX_KEY_LABELS("PxIconView", "ResourceID") };
    static constexpr auto kIconTypeKey = ArchiveKey<SInt32> { "PxIconType", PX_KEY_LABELS("PxIconView", "IconType") };
    static constexpr auto kCreatorKey =
        ArchiveKey<SInt32> { "PxIconCreator", PX_KEY_LABELS("PxIconView", "IconCreator") };
    static constexpr auto kDontTrackKey = ArchiveKey<bool> { "PxDontTrack", PX_KEY_LABELS("PxIconView", "DontTrack") };
    static constexpr auto kAlignmentKey =
        ArchiveKey<SInt16> { "PxAlignment", PX_KEY_LABELS("PxIconView", "Alignment") };
    static constexpr auto kTransformKey =
        ArchiveKey<SInt16> { "PxTransform", PX_KEY_LABELS("PxIconView", "Transform") };

    // Checks and loads first and stores afterwards, so a failure leaves the previous icon, spec
    // and substitute in place.
    OSStatus LoadIconData(ControlButtonContentInfo inSpec)
    {
        const ControlContentType type = inSpec.contentType;
        const ContentForm form = FormOf(inSpec);
        const bool isIcon = form != ContentForm::kNone && form != ContentForm::kPicture && form != ContentForm::kImage;
        // Pictures, images and kControlContentICON are refused. Empty content and alert icon IDs
        // have no ordinary icon form, so they are let through by type.
        PX_REQUIRE(
            (isIcon && type != kControlContentICON) || type == kControlNoContent || type == kControlContentAlertIconRes,
            "cantLoadIconData", kDataNotSupportedErr);
        LoadedContent loaded(inSpec);
        // If there is no color icon with this ID, a plain one is tried. For ID 200 with only an
        // 'ICON' resource, fSpec ends up as kControlContentICONRes with 200, which is also what
        // gets archived. SetDataSelf relies on this when a view with a plain icon is given a new
        // ID.
        if (!loaded && type == kControlContentCIconRes) {
            inSpec.contentType = kControlContentICONRes;
            loaded = LoadedContent(inSpec);
        }
        // A resource that cannot be found is an error, whereas a null handle or IconRef is
        // accepted and leaves the view empty.
        PX_REQUIRE(loaded || !IsResourceContent(type), "cantLoadIconData", resNotFound);
        fLoaded = std::move(loaded);
        fSpec = inSpec;
        // What an alert icon shows is what it is hit on.
        fSubstitute =
            type == kControlContentAlertIconRes ? AlertIcon(inSpec.u.resID) : LoadedContent::Substitute(inSpec);
        return noErr;
    }

    // Starts as a null IconRef, so the spec is valid before any content has been loaded.
    ControlButtonContentInfo fSpec { kControlContentIconRef, { .iconRef = nullptr } };
    LoadedContent fSubstitute;
    IconAlignmentType fAlignment = kAlignNone;
    IconTransformType fTransform = kTransformNone;
    // Names the icon for the archive. It comes from the archive or from
    // kControlIconTypeAndCreatorTag and is not derived from the IconRef, so a client that wants
    // its IconRef archived has to set it.
    ControlIconTypeAndCreator fNames {};
};

}

PX_BUILT_IN_CLASS(_PxIconViewRegisterClass, PxIconView)

OSStatus CreateIconControl(WindowRef inWindow, const Rect* inBounds, const ControlButtonContentInfo* inContent,
    Boolean inDontTrack, ControlRef* outControl)
try {
    // The content travels in the event as a whole record, which Initialize reads back and passes
    // to LoadIconData.
    return ControlBuilder(inWindow, inBounds, nullptr, "cantSetEventParameter")
        .WithRecord(kEventParamControlIconContent, inContent)
        .With(kEventParamControlDontTrack, inDontTrack)
        .Create(PxIconView::GetClassID(), outControl);
}
PX_CATCH(memFullErr)
