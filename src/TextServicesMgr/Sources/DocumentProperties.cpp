// The properties of documents: their interface types, their reference value and the tags that applications choose,
// kept in a collection of each document.

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServicesPasteboard.h"
#include "InputSources/InputSources.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyBase.h>

#include <algorithm>
#include <limits>

namespace {

constexpr UInt32 kTypePropertyValue = 0;

bool IsInterfaceTag(OSType inTag)
{
    return inTag == kTextServiceDocumentInterfaceType || inTag == kTSMDocumentUnicodePropertyTag
        || inTag == kTSMDocumentTSMTEPropertyTag;
}

bool IsRetainedTag(OSType inTag)
{
    return inTag == kTSMDocumentEnabledInputSourcesPropertyTag || inTag == kTSMDocumentInputSourceOverridePropertyTag;
}

Collection GetTSMDocPropertyCollection(TSMDocumentID inDocument, bool inCreate)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    if (record.iDocProperties == nullptr && inCreate)
        record.iDocProperties = NewCollection();
    return record.iDocProperties;
}

OSStatus SetTSMDocumentPropertyCore(
    TSMDocumentID inDocument, CollectionTag inTag, SInt32 inID, UInt32 inSize, const void* inData)
{
    if (inDocument == nullptr || inData == nullptr)
        return paramErr;
    const Collection collection = GetTSMDocPropertyCollection(inDocument, true);
    if (collection == nullptr)
        return memFullErr;
    return AddCollectionItem(collection, inTag, inID, static_cast<SInt32>(inSize), inData);
}

OSStatus GetTSMDocumentPropertyCore(TSMDocumentID inDocument, CollectionTag inTag, SInt32 inID, UInt32 inBufferSize,
    UInt32* outActualSize, void* outBuffer)
{
    if (inDocument == nullptr || (outActualSize == nullptr && outBuffer == nullptr)
        || (outBuffer != nullptr && inBufferSize == 0))
        return paramErr;
    const Collection collection = GetTSMDocPropertyCollection(inDocument, false);
    SInt32 size = 0;
    if (collection == nullptr || GetCollectionItem(collection, inTag, inID, &size, nullptr) != noErr)
        return tsmDocPropertyNotFoundErr;
    // The collection copies no more than the buffer has room for, straight into it: a read needs no memory.
    if (outBuffer != nullptr) {
        size = static_cast<SInt32>(std::min<UInt32>(inBufferSize, std::numeric_limits<SInt32>::max()));
        GetCollectionItem(collection, inTag, inID, &size, outBuffer);
    }
    if (outActualSize != nullptr)
        *outActualSize = static_cast<UInt32>(size);
    return noErr;
}

OSStatus RemoveTSMDocumentPropertyCore(TSMDocumentID inDocument, CollectionTag inTag, SInt32 inID)
{
    if (inDocument == nullptr)
        return paramErr;
    const Collection collection = GetTSMDocPropertyCollection(inDocument, false);
    if (collection == nullptr || RemoveCollectionItem(collection, inTag, inID) != noErr)
        return tsmDocPropertyNotFoundErr;
    return noErr;
}

/// The object stored under a tag, or null.
KyTypeRef StoredObject(TSMDocumentID inDocument, OSType inTag)
{
    KyTypeRef object = nullptr;
    if (GetTSMDocumentSystemProperty(inDocument, inTag, sizeof(object), nullptr, &object) != noErr)
        return nullptr;
    return object;
}

void ReleaseStoredObject(TSMDocumentID inDocument, OSType inTag)
{
    if (const KyTypeRef object = StoredObject(inDocument, inTag); object != nullptr)
        KyRelease(object);
}

/// Stores an object that the document holds a reference to. The new one is held and stored before the old one is
/// given up, which may be itself: a store that fails leaves the old one stored with its reference, and holds
/// nothing of the new one.
OSStatus StoreRetainedObject(TSMDocumentID inDocument, OSType inTag, KyTypeRef inObject)
{
    const KyTypeRef old = StoredObject(inDocument, inTag);
    auto held = Retained(inObject);
    PX_PROPAGATE(SetTSMDocumentSystemProperty(inDocument, inTag, sizeof(inObject), &inObject));
    (void)held.Leak();
    if (old != nullptr)
        KyRelease(old);
    return noErr;
}

/// The document that a call with a null document stands for: the default one, made when there is none.
OSStatus ResolveDocument(TSMDocumentID& ioDocument)
{
    if (ioDocument != nullptr)
        return noErr;
    if (gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    ioDocument = gDefaultDocID;
    return noErr;
}

/// The open instance of the current script's keyboard input method in the document; with a component, only an
/// instance of that component.
ComponentInstance KeyboardInputMethodOf(TSMDocumentID inDocument, Component inMethod = nullptr)
{
    const DefaultIMInstanceElem* element =
        FindDefIMInstanceElem(inDocument, utGetCurrentScript(), kKeyboardInputMethodClass);
    if (element == nullptr || (inMethod != nullptr && element->openedDefIMComponent != inMethod))
        return nullptr;
    return element->openedDefIMCInstance;
}

/// A setting of the active document takes effect at once: its input sources, its override, its Unicode input.
void ApplyToActiveDocument(TSMDocumentID inDocument, OSType inTag)
{
    if (inDocument != gActiveDocID)
        return;
    switch (inTag) {
    case kTSMDocumentEnabledInputSourcesPropertyTag: SendSelectableInputSources(inDocument); break;
    case kTSMDocumentUnicodePublishedPropertyTag: utAdjustType4InputState(inDocument, utGetCurrentScript()); break;
    case kTSMDocumentInputSourceOverridePropertyTag: {
        const auto subset = Adopted(static_cast<KySetRef>(
            CopyTSMDocumentKyTypeProperty(inDocument, kTSMDocumentEnabledInputSourcesPropertyTag)));
        const auto stored = Adopted(static_cast<TSMInputSourceRef>(
            const_cast<void*>(CopyTSMDocumentKyTypeProperty(inDocument, kTSMDocumentInputSourceOverridePropertyTag))));
        // Without an override, the source that the override replaced comes back.
        const auto source = Adopted(stored != nullptr ? ValidateInputSourceOverride(subset, stored) : nullptr);
        PushPopCurrentInputSource(source);
        break;
    }
    default: break;
    }
}

/// The input modes that an application may ask for without an input method: they are typed with ASCII.
bool IsAsciiMode(KyStringRef inMode)
{
    for (const KyStringRef ascii : { KYSTR("orvel.inputmethod.Password"), KYSTR("orvel.inputmethod.PasswordAscii"),
             KYSTR("orvel.inputmethod.Roman") }) {
        if (KyEqual(inMode, ascii))
            return true;
    }
    return false;
}

/// Among the mode's sources, the one of the input method; paramErr when a source does not say whose it is.
OSStatus FindSourceOfInputMethod(KyArrayRef inSources, Component inMethod, TSMInputSourceRef* outSource)
{
    *outSource = nullptr;
    if (inMethod == nullptr)
        return noErr;
    const TSMComponentID wanted = ConvertToTSMID(inMethod);
    for (const KyTypeRef value : ValuesOfArray(inSources)) {
        const auto source = static_cast<TSMInputSourceRef>(const_cast<void*>(value));
        const auto id = NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIdentifier));
        if (!id)
            return paramErr;
        if (static_cast<TSMComponentID>(*id) == wanted) {
            *outSource = source;
            return noErr;
        }
    }
    return noErr;
}

/// The open instance of the default input method takes the mode; otherwise the mode's source is selected, or for
/// a mode typed with ASCII and no source of its own, the current ASCII-capable source.
OSStatus SetInputMode(TSMDocumentID inDocument, UInt32 inSize, const void* inData)
{
    if (inSize != sizeof(KyStringRef) || inData == nullptr || *static_cast<const KyStringRef*>(inData) == nullptr)
        return paramErr;
    const KyStringRef mode = *static_cast<const KyStringRef*>(inData);
    const auto sources = Adopted(_TSMCreateInputSourcesForInputMode(mode));
    if (sources == nullptr || KyArrayGetCount(sources) == 0) {
        if (!IsAsciiMode(mode))
            return noErr;
        const auto ascii = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
        return ascii != nullptr ? TSMSelectInputSource(ascii) : OSStatus { noErr };
    }
    const Component method = GetDefIMInfoComponent(utGetCurrentScript(), kKeyboardInputMethodClass);
    TSMInputSourceRef found = nullptr;
    PX_PROPAGATE(FindSourceOfInputMethod(sources, method, &found));
    if (found != nullptr) {
        // An instance of a method that was the default before does not know the mode: its source is selected.
        if (const ComponentInstance instance = KeyboardInputMethodOf(inDocument, method)) {
            SetTextServiceProperty(instance, kTextServiceInputModePropertyTag, reinterpret_cast<intptr_t>(mode));
            return noErr;
        }
    }
    const auto first = static_cast<TSMInputSourceRef>(const_cast<void*>(KyArrayGetValueAtIndex(sources, 0)));
    return TSMSelectInputSource(found != nullptr ? found : first);
}

}

OSStatus SetTSMDocumentSystemProperty(TSMDocumentID inDocument, OSType inTag, UInt32 inSize, const void* inData)
{
    return SetTSMDocumentPropertyCore(
        inDocument, kTSMDocumentPropertyCollectionTag, static_cast<SInt32>(inTag), inSize, inData);
}

OSStatus GetTSMDocumentSystemProperty(
    TSMDocumentID inDocument, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer)
{
    return GetTSMDocumentPropertyCore(inDocument, kTSMDocumentPropertyCollectionTag, static_cast<SInt32>(inTag),
        inBufferSize, outActualSize, outBuffer);
}

OSStatus RemoveTSMDocumentSystemProperty(TSMDocumentID inDocument, OSType inTag)
{
    return RemoveTSMDocumentPropertyCore(inDocument, kTSMDocumentPropertyCollectionTag, static_cast<SInt32>(inTag));
}

OSStatus SetTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag)
{
    return SetTSMDocumentSystemProperty(inDocument, inTag, sizeof(kTypePropertyValue), &kTypePropertyValue);
}

OSStatus ClearTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag)
{
    const OSStatus status = RemoveTSMDocumentSystemProperty(inDocument, inTag);
    return status == tsmDocPropertyNotFoundErr ? noErr : status;
}

Boolean GetTSMDocumentTypeProperty(TSMDocumentID inDocument, OSType inTag)
{
    UInt32 size = 0;
    return GetTSMDocumentSystemProperty(inDocument, inTag, 0, &size, nullptr) == noErr;
}

void DisposeTSMDocumentCollection(TSMDocumentID inDocument)
{
    TSMDocumentRecord& record = RecordOf(inDocument);
    if (record.iDocProperties == nullptr)
        return;
    ReleaseStoredObject(inDocument, kTSMDocumentEnabledInputSourcesPropertyTag);
    ReleaseStoredObject(inDocument, kTSMDocumentInputSourceOverridePropertyTag);
    DisposeCollection(record.iDocProperties);
    record.iDocProperties = nullptr;
}

PxRefCon GetTSMDocumentRefCon(TSMDocumentID inDocument)
{
    PxRefCon refCon = 0;
    GetTSMDocumentSystemProperty(inDocument, kTSMDocumentRefConPropertyTag, sizeof(refCon), nullptr, &refCon);
    return refCon;
}

OSStatus TSMSetDocumentProperty(TSMDocumentID inDocument, OSType inTag, UInt32 inSize, const void* inData)
try {
    PX_PROPAGATE(ResolveDocument(inDocument));
    if (IsInterfaceTag(inTag))
        return paramErr;
    if (inTag == kTextServiceInputModePropertyTag)
        return SetInputMode(inDocument, inSize, inData);
    if (inTag == kTSMDocumentUnicodePublishedPropertyTag
        && !GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUnicodePropertyTag))
        return paramErr;
    if (IsRetainedTag(inTag)) {
        if (inSize != sizeof(KyTypeRef) || inData == nullptr)
            return paramErr;
        const KyTypeRef object = *static_cast<const KyTypeRef*>(inData);
        if (object == nullptr)
            return TSMRemoveDocumentProperty(inDocument, inTag);
        PX_PROPAGATE(StoreRetainedObject(inDocument, inTag, object));
        ApplyToActiveDocument(inDocument, inTag);
        return noErr;
    }
    if (inTag == kTSMDocumentUseInputWindowPropertyTag) {
        if (inDocument == gDefaultDocID)
            return paramErr;
        return UseInputWindow(inDocument, true);
    }
    PX_PROPAGATE(SetTSMDocumentSystemProperty(inDocument, inTag, inSize, inData));
    ApplyToActiveDocument(inDocument, inTag);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TSMGetDocumentProperty(
    TSMDocumentID inDocument, OSType inTag, UInt32 inBufferSize, UInt32* outActualSize, void* outBuffer)
try {
    PX_PROPAGATE(ResolveDocument(inDocument));
    if (inTag == kTextServiceInputModePropertyTag) {
        if (inBufferSize != sizeof(KyStringRef) || outBuffer == nullptr)
            return paramErr;
        const ComponentInstance instance = KeyboardInputMethodOf(inDocument);
        if (instance == nullptr)
            return tsmTSNotOpenErr;
        intptr_t mode = 0;
        PX_PROPAGATE(GetTextServiceProperty(instance, kTextServiceInputModePropertyTag, &mode));
        *static_cast<KyStringRef*>(outBuffer) = reinterpret_cast<KyStringRef>(mode);
        return noErr;
    }
    PX_PROPAGATE(GetTSMDocumentSystemProperty(inDocument, inTag, inBufferSize, outActualSize, outBuffer));
    if (IsRetainedTag(inTag) && outBuffer != nullptr && inBufferSize >= sizeof(KyTypeRef)) {
        if (const KyTypeRef object = *static_cast<const KyTypeRef*>(outBuffer); object != nullptr)
            KyRetain(object);
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TSMRemoveDocumentProperty(TSMDocumentID inDocument, OSType inTag)
try {
    PX_PROPAGATE(ResolveDocument(inDocument));
    if (IsInterfaceTag(inTag))
        return paramErr;
    if (IsRetainedTag(inTag))
        ReleaseStoredObject(inDocument, inTag);
    if (inTag == kTSMDocumentUseInputWindowPropertyTag) {
        if (inDocument == gDefaultDocID)
            return paramErr;
        return UseInputWindow(inDocument, false);
    }
    // A missing item is no error, and the active document still takes back what the tag changes.
    const OSStatus status = RemoveTSMDocumentSystemProperty(inDocument, inTag);
    if (status != noErr && status != tsmDocPropertyNotFoundErr)
        return status;
    ApplyToActiveDocument(inDocument, inTag);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag, KyTypeRef inObject)
{
    return TSMSetDocumentProperty(inDocument, inTag, sizeof(inObject), &inObject);
}

KyTypeRef CopyTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag)
{
    KyTypeRef object = nullptr;
    if (TSMGetDocumentProperty(inDocument, inTag, sizeof(object), nullptr, &object) != noErr)
        return nullptr;
    if (object != nullptr && !IsRetainedTag(inTag))
        KyRetain(object);
    return object;
}

OSStatus ReleaseTSMDocumentKyTypeProperty(TSMDocumentID inDocument, OSType inTag)
{
    return TSMRemoveDocumentProperty(inDocument, inTag);
}
