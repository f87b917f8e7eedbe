// Keyed archives: the platform's keyed archiver, and how an object is written into it and made again.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/RuntimeType.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxObjectClass.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/KeyedArchiver.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/PxArchive.h>

#include <memory>

namespace {

struct FailedObject {
    Ref<KyTypeRef> object;
    OSStatus status;
};

/// An archive has one of the two coders.
struct ArchiveState {
    Ref<KyMutableDataRef> encodeData;
    Owned<BzKeyedArchiverRef, BzKeyedArchiverDispose> archiver;
    bool encodingComplete = false;

    /// The archiver asks for each object only once, so a refusal is remembered for every value that holds the object.
    std::vector<FailedObject> refusals;
    /// Why the value being written was given up: an object in it that memory ran short for.
    OSStatus shortage = noErr;

    Owned<BzKeyedUnarchiverRef, BzKeyedUnarchiverDispose> unarchiver;
    bool decodeSuperclass = false;

    /// The first failure among the objects of the value that is being decoded.
    OSStatus decodeFailure = noErr;
};

}

struct OpaquePxArchiveRef {
    KyRuntimeBase base;
    ArchiveState state;
};

namespace {

PxArchiveRef AsArchive(const void* inInstance)
{
    return static_cast<PxArchiveRef>(const_cast<void*>(inInstance));
}

Ref<PxArchiveRef> NewArchive()
{
    constexpr KyIndex kExtraBytes = sizeof(OpaquePxArchiveRef) - sizeof(KyRuntimeBase);
    const PxArchiveRef archive =
        AsArchive(_KyRuntimeCreateInstance(nullptr, PxArchiveGetTypeID(), kExtraBytes, nullptr));
    if (archive != nullptr)
        new (&archive->state) ArchiveState;
    return Adopted(archive);
}

/// The argument checks of one call, whose reports are labelled with the call's name and the reason.
class CallCheck {
public:
    explicit CallCheck(const char* inCall)
        : fCall(inCall)
    {
    }

    std::string Label(const char* inReason) const { return std::string(fCall) + '_' + inReason; }

    OSStatus CanEncode(PxArchiveRef inEncoder) const
    {
        PX_REQUIRE_AS(inEncoder->state.archiver != nullptr, "((inEncoder->flags)&archiveForEncoding) !=0",
            Label("PxArchiveNotForEncoding").c_str(), pxArchiveTypeMismatchErr);
        PX_REQUIRE_AS(!inEncoder->state.encodingComplete, "((inEncoder->flags)&encodingComplete) == 0",
            Label("PxArchiveEncodingComplete").c_str(), pxArchiveEncodingCompleteErr);
        return noErr;
    }

    OSStatus CanDecode(PxArchiveRef inDecoder) const
    {
        PX_REQUIRE_AS(inDecoder->state.unarchiver != nullptr, "((inDecoder->flags)&archiveForDecoding) !=0",
            Label("PxArchiveNotForDecoding").c_str(), pxArchiveTypeMismatchErr);
        return noErr;
    }

    OSStatus IsNumberType(KyNumberType inNumberType) const
    {
        PX_REQUIRE(inNumberType >= kKyNumberSInt8Type && inNumberType <= kKyNumberMaxType,
            Label("InvalidNumberType").c_str(), paramErr);
        return noErr;
    }

private:
    const char* fCall;
};

OSStatus EncodeObject(PxArchiveRef ioArchive, PxObject& inObject)
{
    const auto customData = Adopted(inObject.CopyCustomArchiveData());
    const auto classID = customData != nullptr
        ? Retained(DictionaryValue<KyStringRef>(customData, kPxObjectCustomDataClassIDKey))
        : Adopted(PxObjectCopyClassID(inObject.GetEncodedRef()));
    PX_REQUIRE(classID != NULL, "encodeWithCoder_CantGetCustomObjectClassID", kybaseUnknownErr);
    PX_TRY_AS(PxArchiveEncodeKyType(ioArchive, kPxObjectClassIDArchiveKey, classID), "err == 0 ",
        "encodeWithCoder_CantEncodeClassID");

    NewEvent event(kEventClassPxObject, kEventPxObjectEncode);
    PX_TRY_AS(event.Status(), "err == 0 ", "encodeWithCoder_CantCreateEncodeEvent");
    PX_TRY_AS(event.With(kEventParamPxArchive, typeKyTypeRef, ioArchive).Status(), "err == 0 ",
        "encodeWithCoder_CantSetArchiveParameter");
    // The target is made at its first use; one that memory is too short for is no fault of the object's.
    const EventTargetRef target = inObject.GetEventTarget();
    PX_REQUIRE(target != nullptr, "encodeWithCoder_CantGetEventTarget", memFullErr);
    return event.Send(target);
}

Boolean EncodeObjectProc(KyTypeRef inValue, void* inArchive)
{
    PxObject* const object = PxObject::Find(inValue);
    if (object == nullptr)
        return false;
    ArchiveState& state = AsArchive(inArchive)->state;
    const OSStatus status = EncodeObject(AsArchive(inArchive), *object);
    // Memory running short says nothing against the object, so it is not remembered as a refusal: the value that holds
    // it is given up whole, and a later value writes the object anew.
    if (RanShort(status)) {
        state.shortage = status;
        return false;
    }
    if (status != noErr)
        state.refusals.push_back({ Retained(inValue), status });
    return true;
}

OSStatus FirstRefusalIn(KyTypeRef inValue, const std::vector<FailedObject>& inRefusals)
{
    for (const FailedObject& refusal : inRefusals) {
        if (refusal.object == inValue)
            return refusal.status;
    }
    for (const KyTypeRef element : ValuesOfArray(KyCast<KyArrayRef>(inValue)))
        PX_PROPAGATE(FirstRefusalIn(element, inRefusals));

    const auto dictionary = KyCast<KyDictionaryRef>(inValue);
    for (const KyTypeRef key : KeysOfDictionary(dictionary))
        PX_PROPAGATE(FirstRefusalIn(KyDictionaryGetValue(dictionary, key), inRefusals));
    return noErr;
}

bool HoldsInitializeParameters(KyDictionaryRef inCustomData)
{
    return KyDictionaryContainsKey(inCustomData, kPxObjectCustomDataParameterNamesKey)
        && KyDictionaryContainsKey(inCustomData, kPxObjectCustomDataParameterTypesKey)
        && KyDictionaryContainsKey(inCustomData, kPxObjectCustomDataParameterValuesKey);
}

/// Builds an object into the empty reference by which the archive's other objects know it already.
OSStatus DecodeObject(PxArchiveRef ioArchive, PxObjectRef inSelf)
{
    Ref<KyTypeRef> storedClassID;
    PX_TRY_AS(PxArchiveCopyDecodedKyType(ioArchive, kPxObjectClassIDArchiveKey, storedClassID.Out()), "err == 0 ",
        "initWithCoder_CantDecodeClassID");

    NewEvent event(kEventClassPxObject, kEventPxObjectInitialize);
    PX_TRY_AS(event.Status(), "err == 0 ", "initWithCoder_CantCreateInitEvent");
    PX_TRY_AS(event.With(kEventParamPxArchive, typeKyTypeRef, ioArchive).Status(), "err == 0 ",
        "initWithCoder_CantSetArchiveParameter");

    Ref<KyTypeRef> storedCustomData;
    const OSStatus err = PxArchiveCopyDecodedKyType(ioArchive, kPxObjectCustomDataArchiveKey, storedCustomData.Out());
    PX_REQUIRE(err == noErr || err == pxArchiveKeyNotAvailableErr, "initWithCoder_CantDecodeCustomData", err);

    const auto customData = KyCast<KyDictionaryRef>(storedCustomData);
    const bool asSuperclass = customData != nullptr && ioArchive->state.decodeSuperclass;
    if (customData != nullptr && !asSuperclass && HoldsInitializeParameters(customData))
        FwSetEventParametersFromDictionary(event, customData, false);

    // Set last, so that no parameter from the archive can take the reference's place.
    PX_TRY_AS(
        event.With(kEventParamPxObjectInstance, inSelf).Status(), "err == 0 ", "initWithCoder_CantSetSelfParameter");

    const auto classID = asSuperclass ? DictionaryValue<KyStringRef>(customData, kPxObjectCustomDataSuperClassIDKey)
                                      : KyCast<KyStringRef>(storedClassID);
    PxObjectRef created = nullptr;
    PX_PROPAGATE(PxObjectCreate(classID, event, &created));
    if (created != inSelf) {
        KyRelease(created);
        return pxObjectIgnoresArchivingErr;
    }
    return asSuperclass ? PxObjectSetCustomArchiveData(inSelf, customData) : noErr;
}

Boolean DecodeObjectProc(KyTypeRef inObject, void* inArchive)
{
    const PxArchiveRef archive = AsArchive(inArchive);
    const OSStatus status = DecodeObject(archive, static_cast<PxObjectRef>(const_cast<void*>(inObject)));
    if (archive->state.decodeFailure == noErr)
        archive->state.decodeFailure = status;
    return status == noErr;
}

/// Passes an absent key on in silence; a value that cannot be read, as when memory runs out, is reported.
OSStatus CopyDecoded(PxArchiveRef inDecoder, KyStringRef inKey, KyTypeRef* outValue, const char* inLabel)
{
    ArchiveState& state = inDecoder->state;
    const ScopedValue<OSStatus> ownFailure(state.decodeFailure, noErr);
    Ref<KyTypeRef> value;
    const OSStatus status = BzKeyedUnarchiverCopyValue(state.unarchiver, inKey, value.Out());
    PX_TRY_AS(state.decodeFailure, "err == 0 ", inLabel);
    if (status == kBzArchiveKeyNotFoundErr)
        return pxArchiveKeyNotAvailableErr;
    PX_TRY(status, inLabel);
    *outValue = value.Leak();
    return noErr;
}

}

KyTypeID PxArchiveGetTypeID()
try {
    static constexpr KyRuntimeClass kClass = {
        .className = "PxArchive",
        .finalize = [](KyTypeRef inArchive) { std::destroy_at(&AsArchive(inArchive)->state); },
    };
    static RuntimeType sType(kClass);
    return sType.ID();
}
PX_CATCH(KyTypeID {})

OSStatus PxArchiveCreateForEncoding(PxArchiveRef* outEncoder)
try {
    PX_REQUIRE(outEncoder != NULL, "PxArchiveCreateForEncoding_NullParam", paramErr);
    auto archive = NewArchive();
    PX_REQUIRE(archive != NULL, "PxArchiveCreateForEncoding_CantCreatePxArchivePtr", kybaseUnknownErr);

    const auto& encodeData = archive->state.encodeData = Adopted(KyDataCreateMutable(nullptr, 0));
    PX_REQUIRE(encodeData != NULL, "PxArchiveCreateForEncoding_CantCreateEncodeData", kybaseUnknownErr);
    auto& coder = archive->state.archiver;
    coder.Reset(BzKeyedArchiverCreate(encodeData, EncodeObjectProc, archive));
    PX_REQUIRE(coder != NULL, "PxArchiveCreateForEncoding_CantCreateBzCoder", memFullErr);

    *outEncoder = archive.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxArchiveEncodeBoolean(PxArchiveRef inEncoder, KyStringRef inKey, Boolean inBoolean)
try {
    PX_REQUIRE(inEncoder != NULL && inKey != NULL, "PxArchiveEncodeBoolean_NullParam", paramErr);
    PX_PROPAGATE(CallCheck(__func__).CanEncode(inEncoder));
    return PxArchiveEncodeKyType(inEncoder, inKey, BooleanObject(inBoolean));
}
PX_CATCH(memFullErr)

OSStatus PxArchiveEncodeNumber(
    PxArchiveRef inEncoder, KyStringRef inKey, KyNumberType inNumberType, const void* inNumberValue)
try {
    PX_REQUIRE(
        inEncoder != NULL && inKey != NULL && inNumberValue != NULL, "PxArchiveEncodeNumber_NullParam", paramErr);
    const CallCheck check(__func__);
    PX_PROPAGATE(check.CanEncode(inEncoder));
    PX_PROPAGATE(check.IsNumberType(inNumberType));

    const auto number = Adopted(KyNumberCreate(nullptr, inNumberType, inNumberValue));
    PX_REQUIRE(number != NULL, "PxArchiveEncodeNumber_CantCreateKyNumber", kybaseUnknownErr);
    return PxArchiveEncodeKyType(inEncoder, inKey, number);
}
PX_CATCH(memFullErr)

OSStatus PxArchiveEncodeKyType(PxArchiveRef inEncoder, KyStringRef inKey, KyTypeRef inKyType)
try {
    PX_REQUIRE(inEncoder != NULL && inKey != NULL && inKyType != NULL, "PxArchiveEncodeKyType_NullParam", paramErr);
    PX_PROPAGATE(CallCheck(__func__).CanEncode(inEncoder));

    ArchiveState& state = inEncoder->state;
    const OSStatus encoded = BzKeyedArchiverEncode(state.archiver, inKey, inKyType);
    // An object that memory ran short for was reported where it ran short.
    if (const OSStatus shortage = std::exchange(state.shortage, noErr); encoded != noErr && shortage != noErr)
        return shortage;
    // Memory running out says nothing against the value.
    if (encoded == memFullErr)
        return PX_VERIFY(encoded, "PxArchiveEncodeKyType_CantEncodeKyType");
    PX_REQUIRE(encoded == noErr, "PxArchiveEncodeKyType_CantEncodeKyType", paramErr);
    return state.refusals.empty() ? noErr : FirstRefusalIn(inKyType, state.refusals);
}
PX_CATCH(memFullErr)

OSStatus PxArchiveCopyEncodedData(PxArchiveRef inEncoder, KyDataRef* outData)
try {
    PX_REQUIRE(inEncoder != NULL && outData != NULL, "PxArchiveCopyEncodedData_NullParam", paramErr);
    PX_PROPAGATE(CallCheck(__func__).CanEncode(inEncoder));

    BzKeyedArchiverFinish(inEncoder->state.archiver);
    inEncoder->state.encodingComplete = true;
    *outData = Ref(inEncoder->state.encodeData).Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxArchiveCreateForDecoding(KyDataRef inData, OptionBits inOptions, PxArchiveRef* outDecoder)
try {
    PX_REQUIRE(inOptions <= kPxArchiveDecodeSuperclassForUnregisteredObjects,
        "PxArchiveCreateForDecoding_InvalidOption", paramErr);
    PX_REQUIRE(inData != NULL && outDecoder != NULL, "PxArchiveCreateForDecoding_NullParam", paramErr);
    auto archive = NewArchive();
    PX_REQUIRE(archive != NULL, "PxArchiveCreateForDecoding_CantCreatePxArchivePtr", kybaseUnknownErr);

    const BzObjectDecoder decoder = { [](void*) -> KyTypeRef { return PxObject::AllocateRef(); }, DecodeObjectProc,
        archive };
    auto& coder = archive->state.unarchiver;
    coder.Reset(BzKeyedUnarchiverCreate(inData, &decoder));
    PX_REQUIRE(coder != NULL, "PxArchiveCreateForDecoding_CantCreateBzCoder", memFullErr);

    archive->state.decodeSuperclass = inOptions == kPxArchiveDecodeSuperclassForUnregisteredObjects;
    *outDecoder = archive.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxArchiveDecodeBoolean(PxArchiveRef inDecoder, KyStringRef inKey, Boolean* outBoolean)
try {
    PX_REQUIRE(inDecoder != NULL && inKey != NULL && outBoolean != NULL, "PxArchiveDecodeBoolean_NullParam", paramErr);
    PX_PROPAGATE(CallCheck(__func__).CanDecode(inDecoder));

    Ref<KyTypeRef> value;
    PX_PROPAGATE(CopyDecoded(inDecoder, inKey, value.Out(), "PxArchiveDecodeBoolean_CantDecodeBoolean"));
    const auto boolean = KyCast<KyBooleanRef>(value);
    if (boolean == nullptr)
        return pxArchiveKeyNotAvailableErr;
    *outBoolean = KyBooleanGetValue(boolean);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxArchiveDecodeNumber(
    PxArchiveRef inDecoder, KyStringRef inKey, KyNumberType inNumberType, void* outNumberValue)
try {
    PX_REQUIRE(
        inDecoder != NULL && inKey != NULL && outNumberValue != NULL, "PxArchiveDecodeNumber_NullParam", paramErr);
    const CallCheck check(__func__);
    PX_PROPAGATE(check.CanDecode(inDecoder));
    PX_PROPAGATE(check.IsNumberType(inNumberType));

    Ref<KyTypeRef> value;
    PX_PROPAGATE(CopyDecoded(inDecoder, inKey, value.Out(), "PxArchiveDecodeNumber_CantDecodeNumber"));

    // A conversion that loses something still stores, so it is tried on a scratch value first.
    const auto number = KyCast<KyNumberRef>(value);
    std::max_align_t scratch;
    if (number == nullptr || !KyNumberGetValue(number, inNumberType, &scratch))
        return pxArchiveKeyNotAvailableErr;
    KyNumberGetValue(number, inNumberType, outNumberValue);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxArchiveCopyDecodedKyType(PxArchiveRef inDecoder, KyStringRef inKey, KyTypeRef* outKyType)
try {
    PX_REQUIRE(
        inDecoder != NULL && inKey != NULL && outKyType != NULL, "PxArchiveCopyDecodedKyType_NullParam", paramErr);
    PX_PROPAGATE(CallCheck(__func__).CanDecode(inDecoder));
    return CopyDecoded(inDecoder, inKey, outKyType, "PxArchiveCopyDecodedKyType_CantDecodeKyType");
}
PX_CATCH(memFullErr)
