// The incoming-data filter of a text object, data taken out in a script's encoding, the clipboard calls and the
// type identifiers a range can be exported as.

#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/Scrap.h"
#include "Dozazirudu/Unicode/EncodingTranslator.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Platform/KyArray.h>
#include <Platform/Pasteboard.h>
#include <Platform/Scripts.h>
#include <Platform/TypeIdentifiers.h>

#include <atomic>
#include <cstring>

namespace {

/// The identifiers that a range of text alone is exported as, after the own format.
constexpr std::size_t kTextIdentifierCount = 4;

/// The preferred identifier of the own format's type, made once per process and kept; null while it cannot be made,
/// and made again by a later call.
KyStringRef OwnFormatIdentifier()
{
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the finished string.
    static std::atomic<KyStringRef> kept = nullptr;
    if (KyStringRef identifier = kept.load(std::memory_order_acquire); identifier != nullptr)
        return identifier;
    // Two threads can both get this far and make a string each; the exchange below decides which
    // one is kept.
    KyStringRef made = UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, KYSTR("rozo"), nullptr);
    if (made == nullptr)
        return nullptr;
    KyStringRef earlier = nullptr;
    // Only the first string is stored. The loser finds the stored one in earlier, releases its own
    // and returns the other, so all callers share one pointer. The strong form is needed: a
    // spurious failure would leave earlier null, and a good string would be released for nothing.
    if (kept.compare_exchange_strong(earlier, made, std::memory_order_acq_rel))
        return made;
    KyRelease(made);
    return earlier;
}

/// The UTF-16 characters in the keyboard script's encoding, in the translator's new handle.
OSStatus TranslateToKeyboardScript(
    const void* inChars, UInt32 inCount, Handle* outHandle, const char* inMemoryLabel, const char* inFailureLabel)
{
    // With the nothrow form a lack of memory shows as null and is reported under the caller's own
    // label instead of being thrown.
    auto* translator = new (std::nothrow) CEncodingTranslator;
    PX_REQUIRE(translator != nullptr, inMemoryLabel, OSStatus { memFullErr });
    UInt32 produced = 0;
    // The script is read at every call, so the same text can come out in another encoding after
    // the user switches keyboards.
    const auto script = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const OSStatus status = translator->Translate(static_cast<const char*>(inChars), inCount, &produced, nullptr,
        nullptr, 0, 'TEXT', script, 0, nullptr, kNoProvidedEncoding);
    // The handle is taken out of the translator before the translator is deleted. On failure the
    // caller's handle variable is left as it was.
    if (status == noErr)
        *outHandle = translator->ReleaseBuffer();
    // The delete stands before the checks because they return early and would otherwise leave the
    // translator behind.
    delete translator;
    PX_REQUIRE_AS(status == noErr, "status == 0 ", inFailureLabel, status);
    PX_REQUIRE(*outHandle != nullptr, inMemoryLabel, OSStatus { memFullErr });
    return noErr;
}

/// Putting the suite's flavours back fails when the clipboard holds them already, as after a copy in this process,
/// or when another program owns it. The clipboard then keeps what it has, which the filter reads as well: refusing the
/// filter there would let every such paste past it.
bool IsClipboardKeptAsItIs(OSStatus inStatus)
{
    return inStatus == duplicatePasteboardFlavorErr || inStatus == notPasteboardOwnerErr;
}

/// The local scrap takes the clipboard and gives it back in its own flavours, for the filter to read; the type of
/// what it holds.
bool ClipboardTypeForFilter(RUVDataType* outType)
{
    // The conversion in both directions shares one flags variable, filled by the first and handed
    // to the second. Any false result here means that the filter is not called for this paste.
    CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
    if (scrap == nullptr)
        return false;
    UInt8 flags = 0;
    if (const OSStatus status = scrap->ConvertFromPublicScrap(&flags); status != noErr) {
        PX_REPORT("err == noErr", "ConvertFromPublicScrap_failed", status);
        return false;
    }
    if (scrap->GetScrapType(outType) != noErr)
        return false;
    if (const OSStatus status = scrap->ConvertToPublicScrap(&flags);
        status != noErr && !IsClipboardKeptAsItIs(status)) {
        PX_REPORT("err == noErr", "ConvertToPublicScrap_failed", status);
        return false;
    }
    // The type is asked for again because the scrap has been converted since the first answer, and
    // the filter must be told what it holds now.
    if (const OSStatus status = scrap->GetScrapType(outType); status != noErr) {
        PX_REPORT("err == noErr", "lastGetScrapType_failed", status);
        return false;
    }
    return true;
}

}

// The filter.

void OpaqueRUVObject::SetDataFilter(RUVIncomingDataFilterProcPtr inFilter, UInt32 inFlags)
{
    fCallBack.fDataFilter = inFilter;
    // The flags are stored as 0 when there is no filter, so GetDataFilter never reports flags left
    // over from an earlier one.
    fCallBack.fFilterFlags = inFilter != nullptr ? inFlags : 0;
    // The cast gives null when the engine is missing or of another class, and then there is
    // nothing to register. Setting a null filter takes this object off the engine again.
    if (auto* engine = dynamic_cast<CTSMDozazirudu*>(fDozazirudu); engine != nullptr && CTSMDozazirudu::CanUseTSM())
        engine->SetDocumentCallBack(inFilter != nullptr ? this : nullptr);
}

RUVIncomingDataFilterProcPtr OpaqueRUVObject::GetDataFilter(UInt32* outFlags) const
{
    *outFlags = fCallBack.fFilterFlags;
    return fCallBack.fDataFilter;
}

// Returns what the filter answered, or false when it was not called at all. Before the call it
// records where the data lies, so that the filter can fetch it through GetReferencedData while it
// runs.
Boolean OpaqueRUVObject::CallDataFilter(SInt16 inCommand, CDozaziruduIOSuite* inSuite, OSType inType,
    const void* inChars, UInt32 inLength, SInt32 /*inInlineStart*/, SInt32 /*inInlineEnd*/, const EventRecord* inEvent)
{
    if (fCallBack.fDataFilter == nullptr)
        return false;
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    UInt32 offsets[2] = { static_cast<UInt32>(selection.Start()), static_cast<UInt32>(selection.End()) };
    if (fDocumentPermanentEncoding == kRUVTextEncodingClassic) {
        // The translator takes byte offsets into the Unicode text, two per character: a selection
        // from 3 to 5 goes in as 6 and 10. Its answers replace the character offsets, which stand
        // unchanged when there is no translator.
        const UInt32 bytes[2] = { offsets[0] * 2, offsets[1] * 2 };
        if (COffsetsTranslator* translator = SharedOffsetsTranslator(); translator != nullptr)
            translator->TranslateUnicodeOffsets(fDozazirudu, bytes, offsets);
    }
    RUVDataType type = 0;
    RUVDataSource source = 0;
    switch (inCommand) {
    case kFilterPasteCommand: {
        if ((fCallBack.fFilterFlags & kRUVFilterClipboardMask) == 0)
            return false;
        if (!ClipboardTypeForFilter(&type))
            return false;
        source = kRUVInputClipboardSource;
        // A paste has no event of its own to show the filter; only the inline and keyboard
        // commands pass theirs on.
        inEvent = nullptr;
        break;
    }
    case kFilterInlineCommand:
    case kFilterKeyboardCommand: {
        const UInt32 flag = inCommand == kFilterInlineCommand ? kRUVFilterInputMethodMask : kRUVFilterKeyboardMask;
        // The signed comparison turns away an empty text and also a length with the top bit set,
        // such as 0xFFFFFFFF, which reads as -1.
        if ((fCallBack.fFilterFlags & flag) == 0 || static_cast<SInt32>(inLength) <= 0)
            return false;
        // Only the pointer is kept, not a copy, so the characters are there just as long as the
        // caller's buffer. The length is in bytes.
        fCallBack.fTempDataPtr = inChars;
        fCallBack.fTempDataLength = inLength;
        type = 'utxt';
        source = inCommand == kFilterInlineCommand ? kRUVInputMethodSource : kRUVInputKeyboardSource;
        break;
    }
    case kFilterDragCommand:
        if (inSuite == nullptr)
            return false;
        fCallBack.fSuite = inSuite;
        // The own format is announced to the filter as Unicode text; every other type is passed on
        // as it is.
        type = inType == 'rozo' ? RUVDataType { 'utxt' } : inType;
        source = kRUVInputDragSource;
        inEvent = nullptr;
        break;
    default: return false;
    }
    // The tick count doubles as the reference that the filter hands back to fetch the data. Since
    // 0 stands for no running call, a tick count of 0 is raised to 1.
    fCallBack.fCallBackTimeStamp = std::max<UInt32>(1, TickCount());
    fCallBack.fCallBackSource = source;
    const Boolean claimed = fCallBack.fDataFilter(
        type, offsets[0], offsets[1], this, fCallBack.fCallBackTimeStamp, source, inEvent, fRefCon);
    // Resetting the time stamp ends the reference. A filter that kept it and asks later gets
    // paramErr instead of a pointer into a buffer that may be gone.
    fCallBack.fCallBackTimeStamp = 0;
    return claimed;
}

OSStatus OpaqueRUVObject::OutputForFilter(Handle* outHandle)
{
    // This serves typed and input method text, which is held as Unicode. A document in the classic
    // encoding gets it translated, and the byte length is halved to a character count first: 10
    // bytes are 5 characters.
    if (fDocumentPermanentEncoding == kRUVTextEncodingClassic)
        return TranslateToKeyboardScript(fCallBack.fTempDataPtr, fCallBack.fTempDataLength / sizeof(UniChar), outHandle,
            "NoMemory_For_Translator", "Translation_Failed");
    Handle data = NewHandle(static_cast<Size>(fCallBack.fTempDataLength));
    PX_REQUIRE(data != nullptr, "Translation_Failed", OSStatus { memFullErr });
    // An empty text gives an empty handle. The copy is skipped then, because memcpy must not be
    // given a null pointer even for 0 bytes.
    if (fCallBack.fTempDataLength != 0)
        std::memcpy(*data, fCallBack.fTempDataPtr, fCallBack.fTempDataLength);
    *outHandle = data;
    return noErr;
}

OSStatus OpaqueRUVObject::GetReferencedData(UInt32 inReference, UInt32 inSource, Handle* outHandle)
{
    // The test for 0 is needed besides the comparison: between calls the field is 0, and a
    // reference of 0 would match it.
    if (fCallBack.fCallBackTimeStamp == 0 || inReference != fCallBack.fCallBackTimeStamp)
        return paramErr;
    // Only the running call's data is still there: what an earlier call handed the filter is its caller's, and gone.
    if (inSource != fCallBack.fCallBackSource)
        return paramErr;
    switch (inSource) {
    case kRUVInputClipboardSource: {
        CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
        if (scrap == nullptr)
            return memFullErr;
        UInt8 flags = 0;
        // The clipboard is taken in again for every request, and a failure goes straight back to
        // the filter's call.
        PX_PROPAGATE(scrap->ConvertFromPublicScrap(&flags));
        return scrap->OutputForFilter(outHandle, fDocumentPermanentEncoding);
    }
    case kRUVInputDragSource:
        if (fCallBack.fSuite == nullptr)
            return memFullErr;
        return fCallBack.fSuite->GetSuiteText(outHandle, fDocumentPermanentEncoding);
    // What remains is keyboard and input method text, because the source has just been matched
    // with the one that CallDataFilter recorded.
    default: return OutputForFilter(outHandle);
    }
}

// The calls.

OSStatus RUVSetDataFilter(RUVObject iRUVObject, RUVIncomingDataFilterProcPtr iFilter, UInt32 iFlags)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL",
        "ruvSetDataFilter_paramErr", OSStatus { paramErr });
    // A filter without flags is refused. A null filter is accepted with any flags, since that is
    // how a filter is removed.
    if (iFilter != nullptr && iFlags == 0)
        return paramErr;
    iRUVObject->SetDataFilter(iFilter, iFlags);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetDataFilter(RUVObject iRUVObject, RUVIncomingDataFilterProcPtr* oFilter, UInt32* oFlags)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && oFilter != nullptr && oFlags != nullptr, "iRUVObject != NULL",
        "ruvGetDataFilter_paramErr", OSStatus { paramErr });
    *oFilter = iRUVObject->GetDataFilter(oFlags);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetReferencedData(
    RUVObject iRUVObject, UInt32 iDataReference, RUVDataSource iDataSource, Handle* oBufferHandle)
try {
    // The range test only turns away values beyond the last source. Whether the source fits the
    // running call is decided in GetReferencedData.
    PX_REQUIRE_AS(iRUVObject != nullptr && oBufferHandle != nullptr && iDataSource <= kRUVInputKeyboardSource,
        "iDataSource <= kRUVInputKeyboardSource", "ruvGetReferencedData_paramErr", OSStatus { paramErr });
    PX_TRY_AS(iRUVObject->GetReferencedData(iDataReference, iDataSource, oBufferHandle), "status == 0 ",
        "ruvGetReferencedData_getReferencedData");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVGetDataEncoded(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, Handle* oDataHandle, OSType iEncoding)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr && oDataHandle != nullptr,
        "oDataHandle != NULL", "ruvGetDataEncoded_paramErr", OSStatus { paramErr });
    // Resolved here, a start taken from the selection keeps the end that the caller gave.
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    SwapMetaOffset(iRUVObject, &start, &end);
    PX_TRY_AS(RUVGetData(iRUVObject, start, end, oDataHandle), "status == 0 ", "ruvGetDataEncoded_ruvGetData");
    // For any encoding other than 'TEXT' the data stays as RUVGetData delivered it. An absent
    // handle also ends here, before it could be dereferenced.
    if (iEncoding != 'TEXT' || *oDataHandle == nullptr)
        return noErr;
    Handle unicode = *oDataHandle;
    Handle encoded = nullptr;
    // The translation allocates memory, which can move an unlocked block while its address is in
    // use. The handle is therefore locked for the call, and its earlier state is put back before
    // any return.
    const SInt8 state = HGetState(unicode);
    HLock(unicode);
    const OSStatus status = TranslateToKeyboardScript(*unicode, static_cast<UInt32>(GetHandleSize(unicode) / 2),
        &encoded, "ruvGetDataEncoded_memFullErr", "ruvGetDataEncoded_translate");
    HSetState(unicode, state);
    if (status != noErr)
        return status;
    // The Unicode handle is given up only once the translated one exists, which then takes its
    // place in the caller's variable.
    DisposeHandle(unicode);
    *oDataHandle = encoded;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVConvertToPublicScrap()
{
    return noErr;
}

OSStatus RUVConvertFromPublicScrap()
try {
    CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
    PX_REQUIRE(scrap != nullptr, "ruvConvertFromPublicScrap_convert", OSStatus { memFullErr });
    // The flags are required by the conversion but are of no use to this caller, so they are
    // dropped.
    UInt8 flags = 0;
    PX_TRY_AS(scrap->ConvertFromPublicScrap(&flags), "status == 0 ", "ruvConvertFromPublicScrap_convert");
    return noErr;
}
PX_CATCH(memFullErr)

Boolean RUVIsScrapPastable()
try {
    // The call takes no text object, so it does the start itself before it asks for the scrap. A
    // failed start counts as nothing to paste.
    if (StartForRecordedOptions() != noErr)
        return false;
    CDozaziruduScrap* scrap = CDozazirudu::GetLocalScrap();
    return scrap != nullptr && scrap->CanPaste();
}
PX_CATCH(false)

OSStatus RUVCopyTypeIdentifiersForRange(
    RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset, KyArrayRef* oTypeIdentifiersForRange)
try {
    PX_REQUIRE(oTypeIdentifiersForRange != nullptr, "EXIT", OSStatus { paramErr });
    *oTypeIdentifiersForRange = nullptr;
    // By now the caller's array variable is null, so this and every later failure leaves it null.
    PX_REQUIRE_AS(iRUVObject != nullptr && iRUVObject->fDozazirudu != nullptr, "iRUVObject != NULL", "EXIT",
        OSStatus { paramErr });
    // The identifier is fetched before the runs are counted, since no list can be given without
    // it.
    KyStringRef const ownFormat = OwnFormatIdentifier();
    PX_REQUIRE_AS(ownFormat != nullptr, "*oTypeIdentifiersForRange != NULL", "EXIT", OSStatus { memFullErr });
    ItemCount runCount = 0;
    PX_PROPAGATE(RUVCountRunsInRange(iRUVObject, iStartOffset, iEndOffset, &runCount));
    bool holdsObjects = false;
    // One run that is not text settles the question, so the loop stops at the first.
    for (ItemCount index = 0; index < runCount && !holdsObjects; ++index) {
        RUVDataType type = 0;
        const OSStatus status = RUVGetIndexedRunInfoFromRange(
            iRUVObject, index, iStartOffset, iEndOffset, nullptr, nullptr, &type, 0, nullptr);
        // An empty range at the end of the text counts one run that is not there: no object lies past the end.
        if (status == kRUVNoSuchRunErr)
            break;
        PX_TRY(status, "EXIT");
        holdsObjects = !IsTextDataType(type);
    }
    KyMutableArrayRef identifiers = KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks);
    PX_REQUIRE_AS(identifiers != nullptr, "*oTypeIdentifiersForRange != NULL", "EXIT", OSStatus { memFullErr });
    // The own format comes first in the list and is the only entry when the range holds an object,
    // because the other three describe plain or styled text alone.
    KyArrayAppendValue(identifiers, ownFormat);
    if (!holdsObjects)
        for (KyStringRef identifier : { kUTTypeRTF, kUTTypeUTF16PlainText, kUTTypeUTF16ExternalPlainText })
            KyArrayAppendValue(identifiers, identifier);
    // An append that finds no room leaves the array as it was.
    const KyIndex expected = holdsObjects ? 1 : static_cast<KyIndex>(kTextIdentifierCount);
    // A text range must have 4 entries, the own format and the three text types, and a range with
    // objects 1. Another type added to the list above needs the constant raised too, or every text
    // range would fail here.
    if (KyArrayGetCount(identifiers) != expected) {
        // A short list is released and not handed out, so the caller gets either the full list or
        // null with memFullErr.
        KyRelease(identifiers);
        PX_REQUIRE_AS(false, "*oTypeIdentifiersForRange != NULL", "EXIT", OSStatus { memFullErr });
    }
    *oTypeIdentifiersForRange = identifiers;
    // The caller owns the array and has to release it.
    return noErr;
}
PX_CATCH(memFullErr)
