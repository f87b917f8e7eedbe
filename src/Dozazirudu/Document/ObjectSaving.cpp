// Writing and saving a text object's document: the writer of each document form, the own format with its selection
// and links, saves to open forks, to the file a URL names and into data, and the revert to the saved file.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/LineDirection.h"
#include "Dozazirudu/Engine/TSMDozazirudu.h"
#include "Dozazirudu/IO/DocumentStream.h"
#include "Dozazirudu/IO/FileSuites.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyData.h>
#include <Platform/KyNumber.h>
#include <Platform/KyURL.h>
#include <Plexa/TextDocumentKeys.h>

namespace {

/// The document forms of the writers.
enum : SInt16 {
    kOwnFormatForm = 1,
    kPlainStylForm = 2,
    kUnicodeForm = 3,
    kPlainSettingsForm = 4,
    // Goes to the same writer as kOwnFormatForm. The encoding is passed to that writer from the
    // object, not derived from the form.
    kOwnUnicodeForm = 6,
    kRichTextForm = 7,
    kRichTextBundleForm = 8,
};
// A status that stays inside this code: WriteStream turns it into kRUVWriteAbandonedErr before
// callers see it.
constexpr OSStatus kWriterCancelled = -1;
constexpr UInt32 kDefaultTextEncoding = 0x100;
constexpr SInt32 kLastUnicodeEncoding = 0x124;
constexpr SInt32 kUnicodeScriptEncoding = 126;
// Saving to a URL accepts this result of opening the data fork and writes through the reference it
// got, but does not close it.
constexpr OSErr kAlreadyOpenForWriting = -49;

// The object must exist and have its engine, since the calls below use fDozazirudu without testing
// it again.
bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

// Free has to come before delete, because it is called on the stream object itself.
void FreeStream(CStream* inStream)
{
    inStream->Free();
    delete inStream;
}

// Returns null when there is no memory for the object, which callers report as memFullErr. A
// stream that is returned belongs to the caller, who gives it back through FreeStream.
CHandleStream* NewHandleStream()
{
    auto* stream = new (std::nothrow) CHandleStream;
    if (stream != nullptr)
        stream->IHandleStream();
    return stream;
}

// Copies the stream from its start, so the position that the writer left does not matter. The
// result is empty for an empty stream and also when the read fails.
std::vector<UInt8> StreamBytes(CStream* inStream)
{
    std::vector<UInt8> bytes(static_cast<size_t>(inStream->GetSize()));
    inStream->SetPosition(0);
    if (!bytes.empty() && inStream->ReadBytes(bytes.data(), static_cast<SInt32>(bytes.size()), true) != noErr)
        bytes.clear();
    return bytes;
}

// The dictionary may hold a value of another type under this key, so the type is checked before
// the strings are compared. Null options or an absent key name no document type.
bool OptionsName(KyDictionaryRef inOptions, KyStringRef inDocumentType)
{
    const auto* type = inOptions != nullptr
        ? static_cast<KyStringRef>(KyDictionaryGetValue(inOptions, kRUVDataOptionDocumentTypeKey))
        : nullptr;
    return type != nullptr && KyGetTypeID(type) == KyStringGetTypeID()
        && KyStringCompare(type, inDocumentType, 0) == kKyCompareEqualTo;
}

}

// Plain text is split by the resource type the object keeps for its styles, and the own format by
// its permanent encoding. A type not listed here falls back to the own format and is not refused.
SInt16 OpaqueRUVObject::GetFileFormat(OSType inFileType) const
{
    switch (inFileType) {
    case kIOClassicTextType: return fSaveResType == kSettingsResourceType ? kPlainSettingsForm : kPlainStylForm;
    case kIOUnicodeTextType: return kUnicodeForm;
    case kRichTextType: return kRichTextForm;
    case kRichTextBundleType: return kRichTextBundleForm;
    default: return fDocumentPermanentEncoding == kRUVTextEncodingUnicode ? kOwnUnicodeForm : kOwnFormatForm;
    }
}

// A document type named in the options decides the file type; without one the encoding does.
// Encoding 0x100 gives Unicode text and encoding 0 classic text, as do options without an
// encoding. Null options keep the own format.
void OpaqueRUVObject::DataOptionsGetTypeAndEncoding(
    KyDictionaryRef inDataOptions, OSType* outFileType, UInt32* outEncoding) const
{
    *outFileType = kIOSuiteDataType;
    *outEncoding = kDefaultTextEncoding;
    if (inDataOptions == nullptr)
        return;
    SInt32 encoding = kDefaultTextEncoding;
    const auto* number =
        static_cast<KyNumberRef>(KyDictionaryGetValue(inDataOptions, kRUVDataOptionCharacterEncodingKey));
    // Whether an encoding was given is remembered apart from its value: an absent one also becomes
    // 0x100, yet must lead to classic text and not to Unicode.
    const bool given = number != nullptr;
    // A value that does not read as a number counts as the default encoding, which is Unicode.
    if (!given || KyGetTypeID(number) != KyNumberGetTypeID()
        || !KyNumberGetValue(number, kKyNumberSInt32Type, &encoding))
        encoding = kDefaultTextEncoding;
    *outEncoding = static_cast<UInt32>(encoding);
    // The document types are tested before the encoding, so options that name rich text and also
    // give a Unicode encoding still produce rich text.
    if (OptionsName(inDataOptions, kRUVZOREDocumentType))
        *outFileType = kIOSuiteDataType;
    else if (OptionsName(inDataOptions, kRUVRTFDocumentType))
        *outFileType = kRichTextType;
    else if (OptionsName(inDataOptions, kRUVRTFDDocumentType))
        *outFileType = kRichTextBundleType;
    else
        *outFileType = given
                && (encoding == kUnicodeScriptEncoding
                    || (encoding >= static_cast<SInt32>(kDefaultTextEncoding) && encoding <= kLastUnicodeEncoding))
            ? OSType { kIOUnicodeTextType }
            : OSType { kIOClassicTextType };
}

// Writers.

OSStatus OpaqueRUVObject::WriteDozaziruduIOSuite(CStream* ioStream, TCharOffsetRange inRange, UInt32 inEncoding)
{
    // The stream holds exactly the document and nothing of what it held before.
    ioStream->Empty();
    // The selection is read from the engine as it stands and stored with the document, even when
    // only part of the text is written.
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    // The writer wants a start and a length, not two ends: a range from 10 to 25 is passed as 10
    // and 15.
    return WriteDocumentStream(ioStream, inRange.Start(), inRange.Len(), fDozazirudu->GetRunsRanges(),
        fDozazirudu->GetRulersRanges(), fDozazirudu->GetCharArray(), selection, inEncoding, GetDocAttributes());
}

// Takes over the suite: it is freed and deleted on every way out, so callers pass a new one and do
// not keep the pointer. The steps form a chain in which the first failure becomes the result and
// keeps the text from being written.
OSStatus OpaqueRUVObject::WriteTersaIOSuite(CFileIOSuite* ioSuite, CStream* ioStream, TCharOffsetRange inRange,
    SInt16 inResRef, Boolean inSaveAsStylResources, KyDictionaryRef inOptions)
{
    const ScopeExit disposed([ioSuite] {
        ioSuite->Free();
        delete ioSuite;
    });
    // The position is kept across the setup of the suite and restored before output, so that the
    // text starts where the stream stood, even if the setup moved it.
    const SInt32 position = ioStream->GetPosition();
    OSStatus status = ioSuite->InitIOSuite(fFileSpec, this, inResRef, inSaveAsStylResources, false, ioStream, false);
    if (status == noErr && inOptions != nullptr)
        status = ioSuite->SetDataOptions(inOptions);
    ioStream->SetPosition(position);
    // Only the rich text suite can take document attributes and the note about attachments. Both
    // must be set before the text is put out, and the attributes only when the object has some.
    if (auto* rich = dynamic_cast<CRichTextFormatIOSuite*>(ioSuite); rich != nullptr) {
        rich->SetDocumentHasAttachments(ContainsEmbeddedMedia());
        if (status == noErr && GetDocAttributes() != nullptr)
            status = rich->SetIODocAttributes(GetDocAttributes());
    }
    if (status == noErr)
        status = fDozazirudu->OutputRangeIOSuite(&inRange, ioSuite, kIOFlagsAll);
    return status;
}

// The one place where a file type becomes a writer, shared by saves to files and into data. The
// stream receives the bytes, while inResRef is handed to the suites for what they keep in
// resources.
OSStatus OpaqueRUVObject::WriteStream(CStream* ioStream, OSType inFileType, SInt16 inResRef, RUVOffset inStart,
    RUVOffset inEnd, KyDictionaryRef inOptions, Boolean inIntoData)
{
    const TCharOffsetRange range(static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd), false, true);
    OSStatus status = noErr;
    switch (GetFileFormat(inFileType)) {
    case kOwnUnicodeForm:
    case kOwnFormatForm: status = WriteDozaziruduIOSuite(ioStream, range, fDocumentPermanentEncoding); break;
    case kPlainStylForm:
    case kPlainSettingsForm:
        // Both plain forms use the same suite. The flag, true only for kPlainStylForm, chooses how
        // the styles are saved.
        status = WriteTersaIOSuite(
            new CTersaIOSuite, ioStream, range, inResRef, GetFileFormat(inFileType) == kPlainStylForm, inOptions);
        break;
    case kUnicodeForm:
        status = WriteTersaIOSuite(new CSimpleUnicodeIOSuite, ioStream, range, inResRef, true, inOptions);
        break;
    case kRichTextForm:
        status = WriteTersaIOSuite(new CRichTextFormatIOSuite, ioStream, range, inResRef, true, nullptr);
        break;
    // GetFileFormat yields no other value than those above and the rich text bundle, so this case
    // is the bundle.
    default: {
        auto* bundle = new CRichTextAndMultimediaIOSuite;
        // Into data the bundle goes in its flattened form: a file or folder is written only when saving to one.
        bundle->SetWritesFlattened(inIntoData);
        status = WriteTersaIOSuite(bundle, ioStream, range, inResRef, true, inOptions);
    }
    }
    // Other failures pass through unchanged; only the cancelled status is translated.
    return status == kWriterCancelled ? OSStatus { kRUVWriteAbandonedErr } : status;
}

OSStatus OpaqueRUVObject::WriteFile(
    OSType inFileType, SInt16 inDataRef, SInt16 inResRef, RUVOffset inStart, RUVOffset inEnd, KyDictionaryRef inOptions)
{
    // The document is made in memory and then written from the file's start, the file ending where it ends.
    CHandleStream* stream = NewHandleStream();
    // Nothing has been written at this point, so running out of memory here leaves the file as it
    // was.
    PX_REQUIRE(stream != nullptr, "writeFile_err", OSStatus { memFullErr });
    const ScopeExit freed([stream] { FreeStream(stream); });
    OSStatus status = WriteStream(stream, inFileType, inResRef, inStart, inEnd, inOptions, false);
    // The data fork is touched only after the writer has succeeded, so a failed conversion does
    // not cut the existing text short. A bundle is left out, since its stream is not the content
    // of a single data fork.
    if (status == noErr && inDataRef != kNoResourceFork && inFileType != kRichTextBundleType)
        status = WriteStreamToFile(stream, inDataRef);
    return status;
}

// Writes the whole text. Offsets are counted in bytes and not in characters, hence CountCharsBytes
// as the end.
OSStatus OpaqueRUVObject::WriteFile(OSType inFileType, SInt16 inDataRef, SInt16 inResRef, KyDictionaryRef inOptions)
{
    return WriteFile(
        inFileType, inDataRef, inResRef, 0, static_cast<RUVOffset>(fDozazirudu->CountCharsBytes()), inOptions);
}

// Makes a new data object that the caller must release. The result is set to null first, so it is
// never left undefined when a later step fails.
OSStatus OpaqueRUVObject::WriteKyDataRef(OSType inFileType, KyDataRef* outData)
{
    *outData = nullptr;
    CHandleStream* stream = NewHandleStream();
    PX_REQUIRE(stream != nullptr, "writeKyDataRef_err2", OSStatus { memFullErr });
    const ScopeExit freed([stream] { FreeStream(stream); });
    const OSStatus status = WriteStream(
        stream, inFileType, kNoResourceFork, 0, static_cast<RUVOffset>(fDozazirudu->CountCharsBytes()), nullptr, true);
    PX_CHECK_AS(status == noErr, "status == 0 ", "writeKyDataRef_err");
    if (status != noErr)
        return status;
    const std::vector<UInt8> bytes = StreamBytes(stream);
    // A result without bytes is reported but still answers noErr, and the data stays null. Callers
    // therefore have to test the reference as well as the status.
    PX_REQUIRE_AS(!bytes.empty(), "dataSize != 0", "writeKyDataRef_err", OSStatus { noErr });
    *outData = KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size()));
    return *outData != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

// Appends a range to data that the caller owns, behind what it already holds. Type and encoding
// come from the options, and an empty range is refused with paramErr before anything is written.
OSStatus OpaqueRUVObject::WriteKyDataRef(KyMutableDataRef ioData, RUVOffset inStart, RUVOffset inEnd,
    KyDictionaryRef /*inDocAttributes*/, ByteCount* outDataLength, KyDictionaryRef inOptions)
{
    OSType type = 0;
    UInt32 encoding = 0;
    DataOptionsGetTypeAndEncoding(inOptions, &type, &encoding);
    CHandleStream* stream = NewHandleStream();
    PX_REQUIRE(stream != nullptr, "writeKyDataRef_err2", OSStatus { memFullErr });
    const ScopeExit freed([stream] { FreeStream(stream); });
    PX_REQUIRE_AS(inStart != inEnd, "dataSize != 0", "writeKyDataRef_err", OSStatus { paramErr });
    const OSStatus status = WriteStream(stream, type, kNoResourceFork, inStart, inEnd, inOptions, true);
    PX_CHECK_AS(status == noErr, "status == 0 ", "writeKyDataRef_err");
    if (status != noErr)
        return status;
    const std::vector<UInt8> bytes = StreamBytes(stream);
    // The append answers nothing: one that memory was too short for leaves the caller's data as it was.
    const KyIndex before = KyDataGetLength(ioData);
    KyDataAppendBytes(ioData, bytes.data(), static_cast<KyIndex>(bytes.size()));
    // The length is the only sign of success: data that held 10 bytes must hold 260 after 250 are
    // appended.
    PX_REQUIRE_AS(KyDataGetLength(ioData) == before + static_cast<KyIndex>(bytes.size()),
        "KyDataGetLength(iData) == oldLength + dataSize", "writeKyDataRef_err", OSStatus { memFullErr });
    // Counts the bytes added by this call, 250 in that case, and not the length of the whole data.
    if (outDataLength != nullptr)
        *outDataLength = bytes.size();
    return noErr;
}

// Saving.

void OpaqueRUVObject::ConfirmInlineInput()
{
    // Closes text that is still being composed through an input method, so that it is part of the
    // document before lengths are taken and bytes written. For an engine of another class this
    // does nothing.
    if (auto* engine = dynamic_cast<CTSMDozazirudu*>(fDozazirudu); fROZOObjectIsTSM && engine != nullptr)
        engine->ForceCloseInlineHole();
}

// Sets the whole text flush to the side where its lines start: left for line direction 0, right
// for any other.
void OpaqueRUVObject::SetWholeTextJustification()
{
    const auto justification = static_cast<SInt8>(GetDefaultLineDirection() == 0 ? kRUVFlushLeft : kRUVFlushRight);
    // The modifier is given the address of the local value, so that value has to live until the
    // rulers are updated.
    const AttrObjModifier modifier(kAttrJustification, &justification, sizeof(justification), 0);
    const TCharOffsetRange all(0, fDozazirudu->CountCharsBytes(), false, true);
    fDozazirudu->UpdateRangeRulers(all, modifier, false);
}

// Makes the present text the unchanged state. It may run only after a successful write, or unsaved
// changes would no longer count as changes.
void OpaqueRUVObject::SavedNow()
{
    // Dropping the last command, its change kept, would leave the older commands to undo over text that has moved.
    CloseLastCommand();
    fChangeCount.ZeroCount();
}

OSStatus OpaqueRUVObject::Save(
    OSType inFileType, SInt16 inDataRef, SInt16 inResRef, KyDataRef* outData, KyDictionaryRef inOptions)
{
    // There must be somewhere to write to: a data fork, a data result, or a bundle, which needs no
    // open fork.
    PX_REQUIRE(inDataRef != kNoResourceFork || outData != nullptr || inFileType == kRichTextBundleType, "save_paramErr",
        OSStatus { paramErr });
    // This must come before the write, since WriteKyDataRef and WriteFile take the text's length
    // when they start.
    ConfirmInlineInput();
    // A data result takes precedence: when outData is given, the two fork references are not used.
    const OSStatus status = outData != nullptr ? WriteKyDataRef(inFileType, outData)
                                               : WriteFile(inFileType, inDataRef, inResRef, inOptions);
    if (status == noErr)
        SavedNow();
    return status;
}

// The form of the save that appends to the caller's data. The change count goes back to zero only
// when the bytes have arrived there, so a failed save leaves the document marked as changed.
OSStatus OpaqueRUVObject::Save(KyMutableDataRef ioData, RUVOffset inStart, RUVOffset inEnd,
    KyDictionaryRef inDocAttributes, ByteCount* outDataSize, KyDictionaryRef inOptions)
{
    ConfirmInlineInput();
    const OSStatus status = WriteKyDataRef(ioData, inStart, inEnd, inDocAttributes, outDataSize, inOptions);
    if (status == noErr)
        SavedNow();
    return status;
}

// Turns the URL into a file specification, then writes either a bundle or the data fork of one
// file. The two strings are only for failure reports, so that each caller's failures can be told
// apart.
OSStatus OpaqueRUVObject::SaveToFileOfURL(
    KyURLRef inURL, OSType inFileType, KyDictionaryRef inOptions, const char* inNoFileText, const char* inLabel)
{
    FSRef ref;
    // A URL that does not lead to a file reference ends the save with paramErr, before the
    // object's file specification changes.
    if (!KyURLGetFSRef(inURL, &ref)) {
        ReportFailure(inNoFileText, inLabel, nullptr, __FILE__, __LINE__, paramErr);
        return paramErr;
    }
    FSSpec spec {};
    PX_TRY_AS(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), "status == 0 ", inLabel);
    // Has to be set before writing, because WriteTersaIOSuite hands fFileSpec to the suite. With
    // the old value a bundle would be set up with the former file.
    fFileSpec = spec;
    if (inFileType == kRichTextBundleType) {
        ConfirmInlineInput();
        // The bundle suite writes the folder itself.
        const OSStatus status = WriteFile(inFileType, kNoResourceFork, kNoResourceFork, inOptions);
        if (status == noErr)
            SavedNow();
        return status;
    }
    SInt16 dataRef = 0;
    const OSErr opened = FSpOpenDF(&spec, fsRdWrPerm, &dataRef);
    // A fork that is already open for writing is no failure: the save goes on with the reference
    // that the call gave.
    PX_REQUIRE_AS(opened == noErr || opened == kAlreadyOpenForWriting, "status == 0 ", inLabel, OSStatus { opened });
    ConfirmInlineInput();
    const OSStatus status = WriteFile(inFileType, dataRef, kNoResourceFork, inOptions);
    if (status == noErr)
        SavedNow();
    // Only a fork opened here is closed here. One that was open before belongs to whoever opened
    // it and must stay usable.
    if (opened == noErr)
        FSClose(dataRef);
    return status;
}

OSStatus OpaqueRUVObject::Save(OSType inFileType, KyURLRef inURL)
{
    SetDocumentURL(inURL);
    return SaveToFileOfURL(inURL, inFileType, nullptr, PX_REPORT_PREFIX "KyURLGetFSRef( url, &fileRef )", "save_Err");
}

// The attributes are set first, since the writers read them from the object and not from an
// argument.
OSStatus OpaqueRUVObject::Save(KyURLRef inURL, RUVOffset /*inStart*/, RUVOffset /*inEnd*/,
    KyDictionaryRef inDocumentAttributes, KyDictionaryRef inOptions)
{
    // Attributes that memory is too short to keep fail the save before anything changes, rather than saving none.
    PX_PROPAGATE(SetDocAttributes(inDocumentAttributes));
    SetDocumentURL(inURL);
    // Without options the own format is written. Options that are given but name neither a type
    // nor an encoding select classic text instead.
    OSType type = kIOSuiteDataType;
    UInt32 encoding = 0;
    if (inOptions != nullptr)
        DataOptionsGetTypeAndEncoding(inOptions, &type, &encoding);
    const OSStatus status =
        SaveToFileOfURL(inURL, type, inOptions, PX_REPORT_PREFIX "KyURLGetFSRef( iURLRef, &fileRef )", "saveURL_Err");
    ConfirmInlineInput();
    if (status == noErr)
        SavedNow();
    return status;
}

// Goes back to the saved file, or to an empty text when the object has none. The last command is
// closed first, so that it does not take up the changes made here.
OSStatus OpaqueRUVObject::Revert()
{
    CloseLastCommand();
    // The name is a Pascal string, so a first byte of 0 means that no file was ever set. With
    // neither URL nor file there is nothing to read, and the text is removed.
    if (fFileURL == nullptr && fFileSpec.name[0] == 0) {
        const OSStatus status =
            fDozazirudu->ReplaceRange(0, fDozazirudu->CountCharsBytes(), TReplaceParams(), false, false);
        // The text went without a command, so no command fits what is left.
        EmptyUndoStack();
        fChangeCount.ZeroCount();
        return status;
    }
    const TCharOffsetRange all(0, fDozazirudu->CountCharsBytes(), false, true);
    fDozazirudu->SetSelectionRange(all, true, true, true);
    SetWholeTextJustification();
    // The URL is preferred when the object has both a URL and a file specification.
    const OSStatus status =
        fFileURL != nullptr ? ReadFromKyURLRef(nullptr, 0, kRUVEndOffset) : ReadFromFile(&fFileSpec, false, 0);
    // A failed read leaves the change count alone, so the document still counts as changed.
    if (status == noErr)
        fChangeCount.ZeroCount();
    return status;
}

// The calls.

OSStatus RUVSave(RUVObject iRUVObject, OSType iType, OSType iResType, UInt32 iPermanentEncoding,
    const FSSpec* iFileSpecification, SInt16 iDataReference, SInt16 iResourceReference)
try {
    PX_REQUIRE(IsValid(iRUVObject), "ruvSave_paramErr", OSStatus { paramErr });
    // Encoding and resource type are set before the save because GetFileFormat chooses the form by
    // the values kept in the object. They stay set for later saves too.
    iRUVObject->SetPermanentTypeEncoding(iPermanentEncoding);
    iRUVObject->SetPlainTextResType(iResType);
    // Null keeps the file specification that the object already has.
    if (iFileSpecification != nullptr)
        iRUVObject->SetFileSpec(iFileSpecification);
    PX_TRY_AS(
        iRUVObject->Save(iType, iDataReference, iResourceReference, nullptr, nullptr), "status == 0 ", "ruvSave_save");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVRevert(RUVObject iRUVObject)
try {
    PX_REQUIRE(IsValid(iRUVObject), "ruvRevert_paramErr", OSStatus { paramErr });
    // Reverting replaces the text, so it is refused for an object the user cannot modify, and in
    // the next check for one that is not visible.
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvRevert_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    PX_REQUIRE_AS(iRUVObject->fDozazirudu->GetVisibilityState(), "iRUVObject->fDozazirudu->GetVisibilityState()",
        "ruvRevert_paramErr", OSStatus { paramErr });
    PX_PROPAGATE(iRUVObject->Revert());
    // Redrawing and showing the selection follow only a successful revert, since PX_PROPAGATE
    // leaves with any other status.
    iRUVObject->ForceUpdate();
    iRUVObject->ShowSelection(true, true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVFlattenObjectToKyDataRef(RUVObject iRUVObject, RUVDataType iRUVDataType, KyDataRef* oDataRef)
try {
    PX_REQUIRE(
        IsValid(iRUVObject) && oDataRef != nullptr, "ruvFlattenObjectToKyDataRef_paramErr", OSStatus { paramErr });
    // The rich text bundle is not among the types accepted here, while RUVSaveObjectToKyURLRef
    // does take it.
    const bool known = iRUVDataType == kIOClassicTextType || iRUVDataType == kIOUnicodeTextType
        || iRUVDataType == kIOSuiteDataType || iRUVDataType == kRichTextType;
    PX_REQUIRE_AS(known, "status == 0 ", "ruvFlattenObjectToKyDataRef_paramErr", OSStatus { paramErr });
    // Neither fork is given; the save accepts this because the data reference is not null. For a
    // document that yields no bytes the call succeeds and the reference stays null.
    PX_TRY_AS(iRUVObject->Save(iRUVDataType, kNoResourceFork, kNoResourceFork, oDataRef, nullptr), "status == 0 ",
        "ruvFlattenObjectToKyDataRef_paramErr");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVSaveObjectToKyURLRef(RUVObject iRUVObject, RUVDataType iRUVDataType, KyURLRef iURLRef)
try {
    const bool known = iRUVDataType == kIOClassicTextType || iRUVDataType == kIOUnicodeTextType
        || iRUVDataType == kIOSuiteDataType || iRUVDataType == kRichTextType || iRUVDataType == kRichTextBundleType;
    // The type is checked together with the arguments, so an unknown one is refused here and does
    // not fall back to the own format in GetFileFormat.
    PX_REQUIRE(
        IsValid(iRUVObject) && iURLRef != nullptr && known, "saveObjectToKyURLRef_paramErr", OSStatus { paramErr });
    PX_TRY_AS(iRUVObject->Save(iRUVDataType, iURLRef), "status == 0 ", "saveObjectToKyURLRef_paramErr");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVWriteRangeToKyData(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDictionaryRef iDocumentAttributes, KyMutableDataRef iData, ByteCount* oDataLength)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iData != nullptr, "ruvWriteRangeToKyData_paramErr", OSStatus { paramErr });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    // Works on copies of the offsets, since both calls take their addresses. The offsets are
    // verified before they are put in order, so illegal ones never reach the writer.
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvWriteRangeToKyData_illegalOffsets");
    SwapMetaOffset(iRUVObject, &start, &end);
    return iRUVObject->Save(iData, start, end, iDocumentAttributes, oDataLength, iDataOptions);
}
PX_CATCH(memFullErr)

OSStatus RUVWriteRangeToKyURL(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDictionaryRef iDocumentAttributes, KyURLRef iKyURL)
try {
    // This document type is refused before the object is looked at, and without a report. Null
    // options name no type and pass.
    if (OptionsName(iDataOptions, kRUVMovellaDocumentType))
        return paramErr;
    PX_REQUIRE(IsValid(iRUVObject) && iKyURL != nullptr, "ruvWriteRangeToKyURL_paramErr", OSStatus { paramErr });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvWriteRangeToKyURL_illegalOffsets");
    return iRUVObject->Save(iKyURL, start, end, iDocumentAttributes, iDataOptions);
}
PX_CATCH(memFullErr)
