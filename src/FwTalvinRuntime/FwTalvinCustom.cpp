// The views of a design file that the loader knows only by a control definition or a class: custom controls and
// views of any registered view class. Either falls back to a user pane.

#include "Events/EventParameters.h"
#include "FwTalvinRuntime/FwTalvinAuxiliaryValues.h"
#include "FwTalvinRuntime/FwTalvinClasses.h"
#include "FwTalvinRuntime/FwTalvinControl.h"
#include "FwTalvinRuntime/FwTalvinDecoding.h"
#include "Support/Report.h"

#include <Platform/Collections.h>
#include <Plexa/ControlDefProcs.h>
#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/PxObject.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/UserPane.h>
#include <Plexa/Views.h>

namespace {

enum : UInt32 {
    kControlDefinitionResource = 0,
    kToolboxObjectClass = 1,
};

constexpr SInt16 kNoDefinition = -1;
/// A procedure id is the definition's resource id times this, plus the variation.
constexpr SInt16 kVariationsPerDefinition = 16;

/// The items of a class-based control's collection that its class reads, if it wants them, beside the view's own.
enum : CollectionTag {
    kCollectionBounds = 'boun',
    kCollectionVisible = 'visi',
};

/// The string's length-prefixed form in the system's Roman encoding, as much of it as converts.
const UInt8* pascalStringFromKyString(KyStringRef inString, Str255 ioBuffer)
{
    ioBuffer[0] = 0;
    KyStringGetPascalString(inString, ioBuffer, sizeof(Str255), kKyStringEncodingRoman);
    return ioBuffer;
}

template<typename T>
OSStatus AddItem(Collection ioCollection, CollectionTag inTag, const T& inValue)
{
    return AddCollectionItem(ioCollection, inTag, 0, sizeof(T), &inValue);
}

OSStatus FillCollection(const Rect& inBounds, SInt32 inValue, Boolean inVisible, SInt32 inMaximum, SInt32 inMinimum,
    PxRefCon inRefCon, KyStringRef inTitle, Collection ioCollection)
{
    PX_PROPAGATE(AddItem(ioCollection, kCollectionBounds, inBounds));
    PX_PROPAGATE(AddItem(ioCollection, kControlCollectionTagValue, inValue));
    PX_PROPAGATE(AddItem(ioCollection, kCollectionVisible, inVisible));
    PX_PROPAGATE(AddItem(ioCollection, kControlCollectionTagMaximum, inMaximum));
    PX_PROPAGATE(AddItem(ioCollection, kControlCollectionTagMinimum, inMinimum));
    PX_PROPAGATE(AddItem(ioCollection, kControlCollectionTagRefCon, inRefCon));
    if (inTitle == nullptr)
        return noErr;
    Str255 buffer;
    const UInt8* title = pascalStringFromKyString(inTitle, buffer);
    PX_PROPAGATE(AddCollectionItem(ioCollection, kControlCollectionTagTitle, 0, title[0], title + 1));
    // The Unicode title is the string's external representation, its UTF-16 units after a byte-order mark, as the
    // item is declared to every class: the view core and a class that decodes the item as an external
    // representation take the title whole in either byte order, and bare units would read as big-endian.
    const auto units = Adopted(KyStringCreateExternalRepresentation(nullptr, inTitle, kKyStringEncodingUnicode, 0));
    const ByteSpan bytes = BytesOfData(units);
    return AddCollectionItem(
        ioCollection, kControlCollectionTagUnicodeTitle, 0, static_cast<SInt32>(bytes.size()), bytes.data());
}

/// The pane that stands in for a view that cannot be made. It takes the object's subviews, when it has any, so that
/// they are built in their place.
ControlRef MakeUserPane(WindowRef inWindow, const Rect& inBounds, bool inHoldsSubviews)
{
    const UInt32 features = inHoldsSubviews ? UInt32 { kControlSupportsEmbedding } : 0;
    ControlRef control = nullptr;
    return CreateUserPaneControl(inWindow, &inBounds, features, &control) == noErr ? control : nullptr;
}

class FwTalvinCustom : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        DecodeIntInto(inDecoder, "controlDefType", fControlDefType);
        DecodeIntInto(inDecoder, "CDEFResID", fCDEFResID);
        DecodeIntInto(inDecoder, "variation", fVariation);
        fClassID = DecodeString(inDecoder, KYSTR("classID"), fClassID);
        DecodeIntInto(inDecoder, "minimum", fMinimum);
        DecodeIntInto(inDecoder, "maximum", fMaximum);
        DecodeIntInto(inDecoder, "value", fValue);
        DecodeBooleanInto(inDecoder, "allowsSubviews", fAllowsSubviews);
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        ControlRef control = nullptr;
        if (fControlDefType == kControlDefinitionResource && fCDEFResID != kNoDefinition)
            control = FromDefinition(inWindow);
        else if (fControlDefType == kToolboxObjectClass && fClassID != nullptr)
            control = FromClass(inWindow);
        return control != nullptr ? control : MakeUserPane(inWindow, getBounds(), HasSubviews());
    }

private:
    ControlRef FromDefinition(WindowRef inWindow) const
    {
        Str255 buffer;
        const auto procID = static_cast<SInt16>(fCDEFResID * kVariationsPerDefinition + fVariation);
        const ControlRef control = NewControl(inWindow, &getBounds(), pascalStringFromKyString(getTitle(), buffer),
            !fHidden, fValue, fMinimum, fMaximum, procID, 0);
        // The length-prefixed title lacks what the Roman encoding cannot hold.
        if (control != nullptr && !IsNullOrEmpty(getTitle()))
            SetControlTitleWithKyString(control, getTitle());
        return control;
    }

    ControlRef FromClass(WindowRef inWindow) const
    {
        ToolboxObjectClassRef objectClass = nullptr;
        if (FindToolboxObjectClass(fClassID, &objectClass) != noErr || objectClass == nullptr)
            return nullptr;
        ControlDefSpec spec { kControlDefObjectClass, {} };
        spec.u.classRef = objectClass;
        const Owned<Collection, DisposeCollection> collection(NewCollection());
        FillCollection(getBounds(), fValue, !fHidden, fMaximum, fMinimum, 0,
            IsNullOrEmpty(getTitle()) ? nullptr : getTitle(), collection);
        ControlRef control = nullptr;
        CreateCustomControl(inWindow, &getBounds(), &spec, collection, &control);
        if (control != nullptr && fAllowsSubviews)
            PxViewChangeFeatures(control, kPxViewAllowsSubviews, 0);
        return control;
    }

    UInt32 fControlDefType = kToolboxObjectClass;
    SInt16 fCDEFResID = kNoDefinition;
    SInt16 fVariation = 0;
    Ref<KyStringRef> fClassID;
    SInt16 fMinimum = 0;
    SInt16 fMaximum = 1;
    SInt16 fValue = 0;
    bool fAllowsSubviews = false;
};

class FwTalvinPxView : public FwTalvinContainer {
public:
    void initWithDecoder(FwXDecoderRef inDecoder) override
    {
        FwTalvinContainer::initWithDecoder(inDecoder);
        fClassID = DecodeString(inDecoder, KYSTR("classID"), fClassID);
        fParameters = DecodeObject<FwDictionary>(inDecoder, KYSTR("parameters"));
    }

    void DropReferences() override
    {
        FwTalvinContainer::DropReferences();
        fParameters = nullptr;
    }

    ControlRef newControlRef(WindowRef inWindow) override
    {
        const ControlRef control = FromClass();
        return control != nullptr ? control : MakeUserPane(inWindow, getBounds(), HasSubviews());
    }

private:
    ControlRef FromClass() const
    {
        Ref<EventRef> event;
        if (CreateEvent(nullptr, kEventClassPxObject, kEventPxObjectInitialize, 0, kEventAttributeNone, event.Out())
            != noErr) {
            PX_REPORT("err == 0 ", "CantCreateEvent", eventInternalErr);
            return nullptr;
        }
        if (const OSStatus status =
                SetEventParameter(event, kEventParamBounds, typePxRect, sizeof(PxRect), &fViewFrame);
            status != noErr) {
            PX_REPORT("err == 0 ", "CantSetEventParameter", status);
            return nullptr;
        }
        if (fParameters != nullptr)
            FwSetEventParametersFromDictionary(event, *fParameters);

        PxObjectRef object = nullptr;
        OSStatus status = PxObjectCreate(fClassID != nullptr ? fClassID.Get() : kPxViewClassID, event, &object);
        // Any class may be named: only a view takes the view's place.
        if (status == noErr && !PxObjectIsOfClass(object, kPxViewClassID)) {
            KyRelease(std::exchange(object, nullptr));
            status = paramErr;
        }
        if (status != noErr) {
            PX_REPORT("err == 0 ", "CantCreateObject", status);
            return nullptr;
        }
        const auto control = reinterpret_cast<ControlRef>(object);
        if (!IsNullOrEmpty(getTitle()))
            SetControlTitleWithKyString(control, getTitle());
        return control;
    }

    Ref<KyStringRef> fClassID;
    Ref<FwDictionary> fParameters;
};

}

const FwMakeFunction makeFwTalvinCustom = MakeFwObject<FwTalvinCustom>;
const FwMakeFunction makeFwTalvinPxView = MakeFwObject<FwTalvinPxView>;
