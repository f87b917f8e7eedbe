// Reading documents into a text object: the kind of a file or of data (the caller's type, the catalog type, the
// name's extension, a look at the first bytes), the reader of each kind, pictures as embedded runs, and the read as
// one undoable replacement of a range.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Document/EditCommand.h"
#include "Dozazirudu/IO/DocumentStream.h"
#include "Dozazirudu/IO/FileSuites.h"
#include "Dozazirudu/Media/EmbeddedRuns.h"
#include "Dozazirudu/Media/GraphicsRun.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Media/TempFile.h"
#include "Dozazirudu/Selection/Selection.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Plexa/InputState.h>
#include <Plexa/TextDocumentKeys.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <string_view>

namespace {

enum : OSType {
    kPlainTextAltType = 'trsr',
    kMovieFileType = 'MooV',
    kMovieType = 'moov',
    kUnknownCatalogType = '?' << 24 | '?' << 16 | '?' << 8 | '?',
    kJPEGType = 'JPG ',
    kSoundRunClass = 'AIFF',
};
constexpr UInt16 kOptionKeyModifier = 0x0800;
// Upper limit of both looks at content, the one through a file reference and the one through a
// stream. Shorter input is normal, so the count actually read always travels with the bytes.
constexpr SInt32 kPeekedBytes = 8;

// Chooses between the two roads of InsertFromFile: a type named here is read by a suite as text,
// and any other becomes a single embedded run. The match is exact, letter case included.
bool IsTextKind(OSType inType)
{
    switch (inType) {
    case kIOClassicTextType:
    case kPlainTextAltType:
    case kIOUnicodeTextType:
    case kIOSuiteDataType:
    case kRichTextType:
    case kRichTextBundleType: return true;
    default: return false;
    }
}

/// Whether two types are the same, letter case aside.
bool SameTypeIgnoringCase(OSType inFirst, OSType inSecond)
{
    using Letters = std::array<unsigned char, sizeof(OSType)>;
    // The codes are compared byte by byte, so 'MooV' equals 'moov' but 'JPG ' does not equal
    // 'JPEG'. The letters are unsigned because std::tolower is undefined for negative values other
    // than EOF, which a signed char above 127 would give.
    return std::ranges::equal(std::bit_cast<Letters>(inFirst), std::bit_cast<Letters>(inSecond),
        [](unsigned char inLeft, unsigned char inRight) { return std::tolower(inLeft) == std::tolower(inRight); });
}

// With a count of 0 the list pointer is not touched, so an empty answer from a component search
// simply means no match.
bool TypeInList(OSType inType, const UInt32* inTypes, UInt32 inCount)
{
    for (UInt32 index = 0; index < inCount; ++index)
        if (SameTypeIgnoringCase(inType, inTypes[index]))
            return true;
    return false;
}

std::string_view NameOf(const FSSpec& inSpec)
{
    // A Pascal string: the first byte holds the length and the characters follow it. The view
    // borrows the spec's own storage and has no terminating zero, so it must not outlive the spec
    // or be handed on as a C string.
    return { reinterpret_cast<const char*>(inSpec.name + 1), inSpec.name[0] };
}

/// The catalog's type and creator, and whether the item is a folder.
OSStatus CatalogInfo(const FSRef& inRef, FileInfo* outInfo, Boolean* outIsFolder, FSSpec* outSpec)
{
    FSCatalogInfo info {};
    // Each output may be null when the caller has no use for it. On failure the error goes back
    // before the file information or the folder flag is written.
    PX_PROPAGATE(FSGetCatalogInfo(&inRef, kFSCatInfoFileInfo | kFSCatInfoNodeFlags, &info, nullptr, outSpec, nullptr));
    if (outInfo != nullptr)
        *outInfo = info.fileInfo;
    if (outIsFolder != nullptr)
        *outIsFolder = (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
    return noErr;
}

// A failure at either step counts as "not a folder", so a caller that gets false cannot tell a
// plain file from an item that could not be looked up.
bool IsFolder(const FSSpec& inSpec)
{
    FSRef ref;
    Boolean folder = false;
    return FSpMakeFSRef(&inSpec, &ref) == noErr && CatalogInfo(ref, nullptr, &folder, nullptr) == noErr && folder;
}

/// The first bytes of an open file, its position kept.
OSStatus PeekFile(SInt16 inFileRef, std::array<UInt8, kPeekedBytes>* outBytes, SInt32* outCount, SInt32* outLength)
{
    SInt32 mark = 0;
    // The bytes are taken from the current position, not from the start of the file, while
    // outLength receives the length of the whole fork.
    PX_PROPAGATE(GetFPos(inFileRef, &mark));
    PX_PROPAGATE(GetEOF(inFileRef, outLength));
    *outCount = kPeekedBytes;
    // FSRead changes the count to what it really read and gives eofErr when the file ends early. A
    // file of 3 bytes thus gives a count of 3 and eofErr, which is reported as success below.
    const OSErr err = FSRead(inFileRef, outCount, outBytes->data());
    // The mark goes back even when the read failed, because the suite that reads the document
    // later uses the same file reference and would otherwise start after the peeked bytes.
    SetFPos(inFileRef, fsFromStart, mark);
    return err == eofErr ? OSStatus { noErr } : OSStatus { err };
}

// Gives 0 for no options, no type key, a value that is not a string, and a name outside the table.
// The type ID is checked before the comparison because a dictionary can hold a value of any class
// under the key. kRUVMovellaDocumentType is not in the table and so also gives 0; ReadFromKyURLRef
// asks OptionsNameType about it separately.
OSType DocumentTypeOfOptions(KyDictionaryRef inOptions)
{
    if (inOptions == nullptr)
        return 0;
    const auto* type = static_cast<KyStringRef>(KyDictionaryGetValue(inOptions, kRUVDataOptionDocumentTypeKey));
    if (type == nullptr || KyGetTypeID(type) != KyStringGetTypeID())
        return 0;
    static const std::pair<KyStringRef, OSType> kTypes[] = { { kRUVPlainTextDocumentType, kIOClassicTextType },
        { kRUVZOREDocumentType, kIOSuiteDataType }, { kRUVRTFDocumentType, kRichTextType },
        { kRUVRTFDDocumentType, kRichTextBundleType } };
    for (const auto& [name, fileType] : kTypes)
        if (KyStringCompare(type, name, 0) == kKyCompareEqualTo)
            return fileType;
    return 0;
}

bool OptionsNameType(KyDictionaryRef inOptions, KyStringRef inDocumentType)
{
    if (inOptions == nullptr)
        return false;
    const auto* type = static_cast<KyStringRef>(KyDictionaryGetValue(inOptions, kRUVDataOptionDocumentTypeKey));
    return type != nullptr && KyGetTypeID(type) == KyStringGetTypeID()
        && KyStringCompare(type, inDocumentType, 0) == kKyCompareEqualTo;
}

using OwnedSuite = Owned<CDozaziruduIOSuite*, FreeAndDelete<CDozaziruduIOSuite>>;
using OwnedStream = Owned<CStream*, FreeAndDelete<CStream>>;

}

// Type decisions.

Boolean OpaqueRUVObject::IsTypeSupported(OSType inType, OSType inClassID) const
{
    // Zero means "not known yet" throughout the type decisions, so no run class may claim it.
    if (inType == 0)
        return false;
    UInt32* types = nullptr;
    UInt32 count = 0;
    switch (inClassID) {
    case kUnicodeTextRunClassID:
    case kSkTextRunClassID: {
        // The same six types as in IsTextKind, but matched without regard to letter case. A type
        // added to one list has to be added to the other, or validation and the choice of road in
        // InsertFromFile will disagree.
        static constexpr UInt32 kTextKinds[] = { kIOClassicTextType, kPlainTextAltType, kIOUnicodeTextType,
            kIOSuiteDataType, kRichTextType, kRichTextBundleType };
        return TypeInList(inType, kTextKinds, std::size(kTextKinds));
    }
    case kMovieRunClassID: return SameTypeIgnoringCase(inType, kMovieType);
    case kSoundRunClass:
        // The engine's own two sound types are answered before the installed components are
        // searched, so they count as supported even when that search fails or finds nothing.
        if (SameTypeIgnoringCase(inType, CResourceSoundRun::kSoundFileType)
            || SameTypeIgnoringCase(inType, CResourceSoundRun::kSoundClippingType))
            return true;
        return FindAllSoundComponents(&types, &count) == noErr && TypeInList(inType, types, count);
    case kGraphicImportRunClassID:
        // Accepted by its code alone; other picture types depend on the importers that are
        // installed.
        if (SameTypeIgnoringCase(inType, kJPEGType))
            return true;
        return FindAllGIComponents(&types, &count) == noErr && TypeInList(inType, types, count);
    default: return false;
    }
}

// There are three outcomes. A type that can be read comes back with noErr; a type that nobody
// knows comes back as 0, also with noErr, so that the caller can look further; a known type whose
// media the client does not support gives kRUVUnsupportedDataTypeErr. The original type is passed
// by value, so a caller may pass the same variable as input and output, as ResolveFileType does,
// although the output is cleared first.
OSStatus OpaqueRUVObject::ValidateDataTypeOrZeroType(OSType inOrigType, OSType* outConvertedType) const
{
    *outConvertedType = 0;
    const Boolean system = fDozazirudu->IsSystemClient();
    if (IsTypeSupported(inOrigType, kUnicodeTextRunClassID)) {
        *outConvertedType = inOrigType;
    } else if (CResourceSoundRun::IsSoundResourceFile(inOrigType)) {
        // The engine's own sound run takes these without a media service for movies.
        PX_REQUIRE_AS(CResourceSoundRun::DoesClientSupportSound(system), "DoesClientSupportSound", "EXIT_ERROR",
            OSStatus { kRUVUnsupportedDataTypeErr });
        *outConvertedType = inOrigType;
    } else if (IsTypeSupported(inOrigType, kMovieRunClassID) || IsTypeSupported(inOrigType, kSoundRunClass)) {
        PX_REQUIRE_AS(CMovieRun::DoesClientSupportMovies(system), "DoesClientSupportMovies", "EXIT_ERROR",
            OSStatus { kRUVUnsupportedDataTypeErr });
        *outConvertedType = inOrigType;
    } else if (IsTypeSupported(inOrigType, kGraphicImportRunClassID)) {
        PX_REQUIRE_AS(CGraphicsRun::DoesClientSupportGraphics(system), "DoesClientSupportGraphics", "EXIT_ERROR",
            OSStatus { kRUVUnsupportedDataTypeErr });
        *outConvertedType = inOrigType;
    }
    return noErr;
}

Boolean OpaqueRUVObject::IsFileSupported(const FSSpec& inSpec) const
{
    // Support is found out by really opening an importer for the file. Only its existence matters,
    // so it is closed at once, and CreateGraphicsRunFromFile later reads the picture on its own.
    GraphicsImportComponent importer = nullptr;
    if (Media::GetGraphicsImporterForFile(&inSpec, &importer) != noErr || importer == nullptr)
        return false;
    Media::CloseGraphicsImporter(importer);
    return true;
}

// Has three answers: suite data, plain text, or 0 for a picture that an importer can open. The 0
// is meaningful: ResolveFileType passes it on, and InsertFromFile then tries the file as a
// picture. A file whose bytes cannot be read counts as plain text.
OSType OpaqueRUVObject::HeuristicFileType(const FSSpec& inSpec, SInt16 inFileRef) const
{
    std::array<UInt8, kPeekedBytes> first {};
    SInt32 count = 0;
    SInt32 length = 0;
    if (const OSStatus status = PeekFile(inFileRef, &first, &count, &length); status != noErr) {
        PX_REPORT("status == 0 ", "EXIT_ERROR", status);
        return kIOClassicTextType;
    }
    // The qualifier is needed: inside the class the member's name hides the free function that
    // judges the bytes.
    if (::HeuristicFileType(first.data(), count, length) == kIOSuiteDataType)
        return kIOSuiteDataType;
    return IsFileSupported(inSpec) ? OSType { 0 } : OSType { kIOClassicTextType };
}

OSType OpaqueRUVObject::TypeFromName(const FSSpec& inSpec, SInt16 inFileRef) const
{
    // The extension wins, and the content is looked at only when the name gives no type.
    // ResolveFileType therefore looks at the content again itself when the extension gives a type
    // that no reader takes.
    const OSType type = GetFileExtensionAsType(NameOf(inSpec));
    return type != 0 ? type : HeuristicFileType(inSpec, inFileRef);
}

Boolean OpaqueRUVObject::FileIsKnownProgramEditor(const FSSpec& inSpec) const
{
    FSRef ref;
    FileInfo info {};
    if (FSpMakeFSRef(&inSpec, &ref) != noErr || CatalogInfo(ref, &info, nullptr, nullptr) != noErr)
        return false;
    // The type and the creator must both match. A plain text file from any other creator keeps its
    // word wrap in ReadFromFile.
    return info.fileType == kIOClassicTextType
        && (info.fileCreator == 'R*ch' || info.fileCreator == 'CWIE' || info.fileCreator == 'KWS ');
}

Boolean OpaqueRUVObject::AllowFileType(OSType inType) const
{
    return fDozazirudu->AllowType(inType);
}

OSType OpaqueRUVObject::GetIndexedSupportedFileType(SInt16 inIndex) const
{
    // The index counts from zero. A negative index or one at or past the count gives 0, so a
    // caller can step upwards until it gets 0.
    return inIndex >= 0 && inIndex < fCountSupportedFiles ? fSupportedFileTypes[inIndex] : OSType { 0 };
}

// Run factories.

OSStatus OpaqueRUVObject::CreateMovieRunFromFile(const FSSpec& /*inSpec*/, CRunObject** outRun)
{
    *outRun = nullptr;
    // Without a media service for movies no movie can be made from a file.
    return kRUVUnsupportedDataTypeErr;
}

OSStatus OpaqueRUVObject::CreateSoundRunFromFile(const FSSpec& /*inSpec*/, CRunObject** outRun, OSType /*inType*/)
{
    *outRun = nullptr;
    PX_REQUIRE_AS(gRegisteredRuns.Search(kSoundRunClass) != nullptr, "registered", "EXIT_ERROR",
        OSStatus { kRUVUnsupportedDataTypeErr });
    return kRUVUnsupportedDataTypeErr;
}

namespace {

/// A new sound run of the engine that the reader fills; none when the reader fails or sounds are not registered.
template<typename Reader>
OSStatus NewResourceSoundRun(CDozazirudu* inEngine, CRunObject** outRun, Reader inRead)
{
    *outRun = nullptr;
    // No run class plays sounds as movies here: the engine's own sound run, registered when sound is wanted, is
    // the class that must be there.
    PX_REQUIRE_AS(gRegisteredRuns.Search(kResourceSoundRunClassID) != nullptr, "registered", "EXIT_ERROR",
        OSStatus { kRUVUnsupportedDataTypeErr });
    CResourceSoundRun* run = CResourceSoundRun::Make(inEngine);
    // Nothing has to be given back when the making fails. From here on the run belongs to this
    // function until the reader has succeeded.
    PX_REQUIRE(run != nullptr, "EXIT_ERROR", OSStatus { memFullErr });
    // A run that could not be filled is freed here and the output stays null, so the caller has
    // nothing to clean up after an error. On success the run passes to the caller.
    if (const OSStatus status = inRead(run); status != noErr) {
        run->Free();
        return status;
    }
    *outRun = run;
    return noErr;
}

}

OSStatus OpaqueRUVObject::CreateResourceSoundRunFromFile(const FSSpec& inSpec, CRunObject** outRun, OSType /*inType*/)
{
    // The reader is called before NewResourceSoundRun returns, so capturing the caller's spec by
    // reference is enough.
    return NewResourceSoundRun(
        fDozazirudu, outRun, [&inSpec](CResourceSoundRun* ioRun) { return ioRun->GetSoundDataFromFile(&inSpec); });
}

OSStatus OpaqueRUVObject::CreateResourceSoundRunFromHandle(Handle inSound, CRunObject** outRun)
{
    return NewResourceSoundRun(
        fDozazirudu, outRun, [inSound](CResourceSoundRun* ioRun) { return ioRun->ReadFromSndFormat(inSound); });
}

namespace {

/// An image run for the engine, with its defaults and no wider than the first frame; none when images are not
/// registered.
OSStatus NewImageRun(CDozazirudu* inEngine, CMvGraphicImportRun** outRun)
{
    *outRun = nullptr;
    // A plain return without a report: unregistered images are a setting of the client.
    // InsertFromFile reports the status itself before it falls back.
    if (gRegisteredRuns.Search(kGraphicImportRunClassID) == nullptr)
        return kRUVUnsupportedDataTypeErr;
    // The nothrow form gives null when memory is short, which the next line turns into memFullErr
    // instead of letting an exception out.
    auto* run = new (std::nothrow) CMvGraphicImportRun;
    PX_REQUIRE(run != nullptr, "EXIT_ERROR", OSStatus { memFullErr });
    run->IMvGraphicImportRun(nullptr);
    run->SetStyledTextObject(inEngine);
    run->SetDefaults(0, nullptr);
    Rect frame {};
    // The width limit comes from the text bounds of frame 0 at this moment. With bounds from 10 to
    // 510 the picture may be at most 500 wide, and a frame resized later does not change the limit
    // set here.
    inEngine->GetFrames()->GetTextBounds(0, &frame, true);
    run->SetMaxWidth(frame.right - frame.left);
    *outRun = run;
    return noErr;
}

}

OSStatus OpaqueRUVObject::CreateGraphicsRunFromFile(const FSSpec& inSpec, CRunObject** outRun)
{
    CMvGraphicImportRun* run = nullptr;
    PX_PROPAGATE(NewImageRun(fDozazirudu, &run));
    // Until the image data has been read the run belongs to this function, and a failed read frees
    // it. The output is written only on success, so the caller must have initialised it, as
    // InsertFromFile does.
    if (const OSStatus status = run->GetImageDataFromFile(inSpec); status != noErr) {
        run->Free();
        return status;
    }
    *outRun = run;
    return noErr;
}

OSStatus OpaqueRUVObject::CreateGraphicsRunFromHandleOfType(Handle inData, OSType inType, CRunObject** outRun)
{
    *outRun = nullptr;
    CMvGraphicImportRun* run = nullptr;
    PX_PROPAGATE(NewImageRun(fDozazirudu, &run));
    // Takes the same ownership course as the file version, but the data comes from memory under a
    // type that the caller names. The output is already null when this fails.
    if (const OSStatus status = run->ImportPublicDataAsType(inData, inType); status != noErr) {
        run->Free();
        return status;
    }
    *outRun = run;
    return noErr;
}

OSStatus OpaqueRUVObject::CreateUnshownImageRun(Handle inData, const std::string& inName, CRunObject** outRun)
{
    *outRun = nullptr;
    CMvGraphicImportRun* run = nullptr;
    PX_PROPAGATE(NewImageRun(fDozazirudu, &run));
    // The data is kept as it is and not decoded, so nothing can fail after the run is made. The
    // name goes with it, so the attachment keeps its identity although no picture is shown.
    run->KeepUnreadData(inData);
    run->SetAttachmentName(inName);
    *outRun = run;
    return noErr;
}

// Document attributes.

void OpaqueRUVObject::ConvertDocAttributes(
    KyDictionaryRef inAttributes, KyDictionaryRef* outAttributes, Boolean inFromZORE) const
{
    // The left column holds the public keys and the right column the names that rich text uses.
    // The result is always written under the left key; inFromZORE only decides which column the
    // lookup uses. A rich text title stored under BzTitleDocumentAttribute thus comes out under
    // kRUVDocumentAttributeTitleKey, and keys outside the table are dropped.
    static const std::array<std::pair<KyStringRef, KyStringRef>, 10> kKeys = { {
        { kRUVDocumentAttributeTitleKey, KYSTR("BzTitleDocumentAttribute") },
        { kRUVDocumentAttributeCompanyNameKey, KYSTR("BzCompanyDocumentAttribute") },
        { kRUVDocumentAttributeSubjectKey, KYSTR("BzSubjectDocumentAttribute") },
        { kRUVDocumentAttributeAuthorKey, KYSTR("BzAuthorDocumentAttribute") },
        { kRUVDocumentAttributeKeywordsKey, KYSTR("BzKeywordsDocumentAttribute") },
        { kRUVDocumentAttributeCommentKey, KYSTR("BzCommentDocumentAttribute") },
        { kRUVDocumentAttributeEditorKey, KYSTR("BzEditorDocumentAttribute") },
        { kRUVDocumentAttributeCreationTimeKey, KYSTR("BzCreationTimeDocumentAttribute") },
        { kRUVDocumentAttributeModificationTimeKey, KYSTR("BzModificationTimeDocumentAttribute") },
        { kRUVDocumentAttributeCopyrightKey, KYSTR("BzCopyrightDocumentAttribute") },
    } };
    // The output is left untouched here, not cleared, so the public calls set it to null before
    // reading starts.
    if (outAttributes == nullptr || inAttributes == nullptr)
        return;
    // The dictionary is created here and not released, so whoever receives the output owns it. It
    // is handed over even when no key matched, in which case it is empty.
    KyMutableDictionaryRef result =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    for (const auto& [ownKey, bundleKey] : kKeys)
        if (const void* value = KyDictionaryGetValue(inAttributes, inFromZORE ? ownKey : bundleKey); value != nullptr)
            KyDictionarySetValue(result, ownKey, value);
    *outAttributes = result;
}

// Reading.

OSStatus OpaqueRUVObject::ReadSuite(CDozaziruduIOSuite* inSuite, CStream* inStream, OSType inType,
    Boolean inSetSelection, KyDictionaryRef* oDocumentAttributes, const AttrObjModifier* inRange)
{
    // The suite travels inside the replace parameters, so the whole read is one command and is
    // undone in one step.
    TReplaceParams params(inSuite);
    // The text read takes the place of the range, or of the selection without one.
    TCharOffsetRange replaced;
    if (inRange != nullptr)
        replaced = TCharOffsetRange(
            AttrBufferSpanStart(inRange->fAttrValue.data()), AttrBufferSpanEnd(inRange->fAttrValue.data()));
    else
        fDozazirudu->GetSelectionRange(&replaced);
    // These figures must be taken before the command runs, since it changes the text. With 100
    // units and a range of 20 to 30, readStart is 20 and keptAfter is 70. The end is clamped
    // against readStart, so a range past the text shrinks to an empty one at its end.
    const SInt32 before = fDozazirudu->CountCharsBytes();
    const SInt32 readStart = std::clamp(replaced.Start(), 0, before);
    const SInt32 keptAfter = before - std::clamp(replaced.End(), readStart, before);
    const OSStatus status = NewCommand(kReplaceTextAction, inRange, nullptr, &params);
    if (status != noErr)
        return status;
    // The fallback when the source names no selection: an insertion point at the end of the new
    // text. The trailer or the file suite may replace it below.
    TCharOffsetRange selection(fDozazirudu->CountCharsBytes(), fDozazirudu->CountCharsBytes());
    if (inType == kIOSuiteDataType) {
        if (oDocumentAttributes != nullptr && inSuite->GetIODocAttributes() != nullptr)
            ConvertDocAttributes(inSuite->GetIODocAttributes(), oDocumentAttributes, true);
        // The selection record and the links follow the suite's data; the links are those of the text read.
        const KyRange read { readStart, std::max<SInt32>(fDozazirudu->CountCharsBytes() - keptAfter - readStart, 0) };
        const OSStatus links = ReadDocumentTrailer(
            inStream, *inSuite, fDozazirudu->GetRunsRanges(), fDozazirudu->CountCharsBytes(), read, &selection);
        // Bad links are reported but do not fail the read: the text is already in place, so the
        // method still ends with noErr.
        if (links != noErr)
            PX_REPORT("status == 0 ", "ReadHyperLinks", links);
        if (inSetSelection) {
            fDozazirudu->SetSelectionRange(selection, true, true, true);
            if (CSelection* handler = fDozazirudu->GetSelectionHandler(); handler != nullptr)
                handler->UpdateAnchors(selection, true, true);
        }
        return noErr;
    }
    // For rich text the attributes do not come from the suite but from fNewDocAttributes, so this
    // has to run after the command that does the reading.
    if ((inType == kRichTextType || inType == kRichTextBundleType) && oDocumentAttributes != nullptr
        && fNewDocAttributes != nullptr)
        ConvertDocAttributes(fNewDocAttributes, oDocumentAttributes, false);
    // Only suites derived from CFileIOSuite can tell a selection, so for any other suite the
    // selection stays as the command left it.
    if (auto* file = dynamic_cast<CFileIOSuite*>(inSuite); file != nullptr && inSetSelection) {
        file->GetTextSelectionRange(&selection);
        fDozazirudu->SetSelectionRange(selection, true, true, true);
    }
    return noErr;
}

CDozaziruduIOSuite* OpaqueRUVObject::MakeReadingSuite(OSType inType, const FSSpec& inSpec, CStream* inStream,
    Boolean inDataInMemory, KyDictionaryRef inOptions, OSStatus* outStatus)
{
    OwnedSuite suite;
    // The status starts as memFullErr, so a suite that could not be allocated needs no branch of
    // its own: no initialiser runs and the value stands.
    OSStatus status = memFullErr;
    if (inType == kIOClassicTextType || inType == kPlainTextAltType) {
        auto* plain = new (std::nothrow) CTersaIOSuite;
        suite.Reset(plain);
        if (plain != nullptr) {
            status = plain->ITersaIOSuite(
                inSpec, kNoResourceFork, fSaveResType == kStyleResourceType, false, true, inStream, inDataInMemory);
            plain->SetDocument(this);
        }
    } else if (inType == kIOUnicodeTextType) {
        auto* unicode = new (std::nothrow) CSimpleUnicodeIOSuite;
        suite.Reset(unicode);
        if (unicode != nullptr)
            status = unicode->ISimpleUnicodeIOSuite(false, true, inStream);
    } else if (inType == kRichTextType || inType == kRichTextBundleType) {
        // A bundle's folder is read with the files beside its text; a file under a bundle's name, flattened or of
        // plain rich text, holds its pictures inside, as rich text does.
        auto* rich = inType == kRichTextBundleType && !inDataInMemory && IsFolder(inSpec)
            ? new (std::nothrow) CRichTextAndMultimediaIOSuite
            : new (std::nothrow) CRichTextFormatIOSuite;
        // The suite is owned from its allocation on, so the return after a failed initialisation
        // deletes it. The caller then gets null and is left with the stream.
        suite.Reset(rich);
        if (rich != nullptr)
            status = rich->InitIOSuite(inSpec, this, kNoResourceFork, false, true, inStream, false);
    } else {
        suite.Reset(new (std::nothrow) CDozaziruduIOSuite);
        if (suite != nullptr)
            status = suite->IDozaziruduIOSuite(false, inStream, false, kIOClassicTextType, 0);
    }
    *outStatus = status;
    // Null always comes with an error status, but the reverse does not hold: after SetDataOptions
    // a suite can come back together with an error. Callers have to look at both.
    if (status != noErr)
        return nullptr;
    // A suite whose options memory is too short for is handed over all the same, with the status: it may own the
    // stream by now, and its caller frees the two together.
    if (inOptions != nullptr)
        *outStatus = suite->SetDataOptions(inOptions);
    return suite.Leak();
}

namespace {

/// Plain text that is really UTF-16 or rich text, from its first bytes.
OSType PeekedType(OSType inType, CStream* inStream)
{
    // Plain text is the weakest claim a source can make, so it alone is checked against the
    // content. Any other type is taken at its word.
    if (inType != kIOClassicTextType)
        return inType;
    std::array<UInt8, kPeekedBytes> first {};
    // A stream with 5 bytes left is peeked for 5. An empty stream gives 0 and keeps its type, as
    // does one that cannot be read.
    const SInt32 count = std::min<SInt32>(kPeekedBytes, inStream->GetRemainingBytes());
    const SInt32 position = inStream->GetPosition();
    if (count <= 0 || inStream->ReadBytes(first.data(), count, false) != noErr)
        return inType;
    // The suite reads from the stream's current position, so without this step the document would
    // lose its first bytes.
    inStream->SetPosition(position);
    return PeekTextType(first.data(), count);
}

}

// Goes from the strongest evidence to the weakest: the type given, the catalog type, the name,
// then the content. It can end with noErr and a type of 0, which InsertFromFile treats as a
// possible picture. The file must be open if its content is to be judged.
OSStatus OpaqueRUVObject::ResolveFileType(const FSSpec& inSpec, SInt16 inFileRef, OSType* ioType) const
{
    PX_TRY_AS(ValidateDataTypeOrZeroType(*ioType, ioType), "status == 0 ", "insertFromFile_unsupportedType");
    if (*ioType == 0) {
        FSRef ref;
        PX_TRY_AS(FSpMakeFSRef(&inSpec, &ref), "status == 0 ", "insertFromFile_CantMakeFSRef");
        FileInfo info {};
        PX_TRY_AS(CatalogInfo(ref, &info, nullptr, nullptr), "status == 0 ", "insertFromFile_CantGetCatInfoOnFile");
        PX_TRY_AS(ValidateDataTypeOrZeroType(info.fileType, ioType), "status == 0 ", "insertFromFile_unsupportedType");
        // A catalog type that no reader knows is kept all the same, unless it is the unknown type.
        // It is then neither 0 nor plain text, so the name is not consulted and InsertFromFile
        // tries the file as a picture.
        if (*ioType == 0 && info.fileType != kUnknownCatalogType)
            *ioType = info.fileType;
    }
    // Plain text is questioned as well as 0, whether the caller or the catalog said it. A file
    // catalogued as plain text whose extension stands for rich text is therefore read as rich
    // text.
    if (*ioType == 0 || *ioType == kIOClassicTextType) {
        // Kept aside because the validation below overwrites ioType, and the fallback to the
        // content needs to know that plain text was claimed.
        const OSType given = *ioType;
        const OSType named = TypeFromName(inSpec, inFileRef);
        PX_TRY_AS(ValidateDataTypeOrZeroType(named, ioType), "status == 0 ", "insertFromFile_unsupportedType");
        // A file said to hold plain text under a name that no reader takes, as scripts and settings files have, is
        // what its content says: a picture that an importer opens, or else text. A file of no kind at all is tried
        // as a picture.
        if (*ioType == 0 && given == kIOClassicTextType)
            *ioType = HeuristicFileType(inSpec, inFileRef);
        // The type from the name is put back even though no reader claimed it. It may itself be 0,
        // which leads to the attempt as a picture.
        if (*ioType == 0)
            *ioType = named;
    }
    return noErr;
}

// Takes over the run: if the command fails the run is freed here, so the caller must not free it
// or use it after an error.
OSStatus OpaqueRUVObject::InsertRun(CRunObject* inRun, const TCharOffsetRange& inRange, Boolean inSetSelection)
{
    TReplaceParams params(inRun);
    // The command below is given no range and so replaces the selection; the range has to become
    // the selection first.
    fDozazirudu->SetSelectionRange(inRange, true, true, true);
    const OSStatus status = NewCommand(kReplaceTextAction, nullptr, nullptr, &params);
    if (status != noErr) {
        inRun->Free();
        return status;
    }
    if (inSetSelection) {
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        fDozazirudu->SetSelectionRange(selection, true, true, true);
    }
    return noErr;
}

OSStatus OpaqueRUVObject::InsertFromFile(const FSSpec& inSpec, SInt16 inFileRef, OSType inFileType,
    const TCharOffsetRange& inRange, Boolean /*newDoc*/, UInt32 inBytesToRead, Boolean inSetSelection,
    KyDictionaryRef* oDocumentAttributes, KyDictionaryRef inOptions)
{
    OSType type = inFileType;
    PX_PROPAGATE(ResolveFileType(inSpec, inFileRef, &type));
    // Everything that is not text becomes one embedded run. The tests go from the particular to
    // the general, and a picture is the last guess, which also takes types that are unknown or 0.
    if (!IsTextKind(type)) {
        CRunObject* run = nullptr;
        OSStatus status = noErr;
        if (type == kMovieFileType) {
            status = CreateMovieRunFromFile(inSpec, &run);
        } else if (CResourceSoundRun::IsSoundResourceFile(type)) {
            status = CreateResourceSoundRunFromFile(inSpec, &run, type);
        } else if (IsTypeSupported(type, kSoundRunClass)) {
            status = CreateSoundRunFromFile(inSpec, &run, type);
        } else if ((status = CreateGraphicsRunFromFile(inSpec, &run)) != noErr) {
            // The importer's error is only reported. What the caller gets is the status of the
            // movie attempt, so a file that is no picture ends as kRUVUnsupportedDataTypeErr and
            // not with the importer's code.
            PX_REPORT("err == 0 ", "insertFromFile_createGraphicsRun", status);
            status = CreateMovieRunFromFile(inSpec, &run);
        }
        if (status != noErr)
            return status;
        return InsertRun(run, inRange, inSetSelection);
    }
    auto* stream = new (std::nothrow) CFileStream;
    PX_REQUIRE(stream != nullptr, "insertFromFile_memFullErr", OSStatus { memFullErr });
    stream->IFileStream(inFileRef, 0, false, inBytesToRead);
    // A rich text bundle arrives with file reference 0, since a folder has no open fork, so there
    // are no bytes to look at.
    if (inFileRef != 0)
        type = PeekedType(type, stream);
    OSStatus status = noErr;
    CDozaziruduIOSuite* suite = MakeReadingSuite(type, inSpec, stream, false, inOptions, &status);
    // No range is passed, so the text replaces the current selection and inRange plays no part on
    // this road. Callers have to select the range beforehand, as ReadRange does; for empty text
    // there is nothing to select.
    return ReadAndRelease(suite, stream, type, status, inSetSelection, oDocumentAttributes, nullptr);
}

// The common end of both reading roads. It takes over the suite and the stream, either of which it
// also releases when the status is already an error. A null suite means that nothing is read and
// the given status is passed back.
OSStatus OpaqueRUVObject::ReadAndRelease(CDozaziruduIOSuite* inSuite, CStream* inStream, OSType inType,
    OSStatus inStatus, Boolean inSetSelection, KyDictionaryRef* oDocumentAttributes, const AttrObjModifier* inRange)
{
    OSStatus status = inStatus;
    {
        // A file suite owns its input stream from its making on; the suite goes first.
        const OwnedStream stream(inSuite != nullptr && inType != kIOSuiteDataType ? nullptr : inStream);
        // Declared after the stream on purpose: locals are destroyed in reverse order, so the
        // suite is gone before a stream that it may still refer to.
        const OwnedSuite suite(inSuite);
        if (suite != nullptr && status == noErr)
            status = ReadSuite(suite, inStream, inType, inSetSelection, oDocumentAttributes, inRange);
    }
    // Stands outside the block, so the suite and the stream are already released when the controls
    // are adjusted.
    if (status != noErr)
        AdjustControls(false, true);
    return status;
}

OSStatus OpaqueRUVObject::InsertFromStream(KyDataRef inData, OSType inFileType, UInt32 /*encoding*/,
    const TCharOffsetRange& inRange, Boolean /*newDoc*/, UInt32 /*bytesToRead*/, Boolean inSetSelection,
    KyDictionaryRef* /*oDocumentAttributes*/)
{
    // The caller's data outlives the reading, so it is read where it lies rather than copied.
    PX_REQUIRE(KyDataGetLength(inData) <= std::numeric_limits<SInt32>::max(), "insertFromStream_dataStreamFailure",
        OSStatus { memFullErr });
    auto* stream = new (std::nothrow) CBorrowedStream;
    PX_REQUIRE(stream != nullptr, "insertFromStream_memFullErr", OSStatus { memFullErr });
    // The length check above makes this cast exact. The stream only points into the caller's data,
    // which must stay unchanged until ReadAndRelease has returned.
    stream->IBorrowedStream(KyDataGetBytePtr(inData), static_cast<SInt32>(KyDataGetLength(inData)));
    OSType type = inFileType;
    OSStatus status = ValidateDataTypeOrZeroType(inFileType, &type);
    // This only reports. Returning here would leak the stream, so the error runs on with a null
    // suite to ReadAndRelease, which frees it.
    PX_CHECK_AS(status == noErr, "status == 0 ", "insertFromStream_unsupportedType");
    CDozaziruduIOSuite* suite = nullptr;
    if (status == noErr) {
        type = PeekedType(type, stream);
        suite = MakeReadingSuite(type, FSSpec {}, stream, true, nullptr, &status);
    }
    // Unlike the file road, this one names the range explicitly, so what is replaced does not
    // depend on the selection. ReadSuite unpacks the same span to work out where the new text
    // lies.
    AttrObjModifier range;
    range.fMessage = kExplicitRangeMessage;
    SetAttrBufferSpan(range.fAttrValue.data(), inRange.Start(), inRange.End());
    if (suite != nullptr)
        fDozazirudu->SetSelectionRange(TCharOffsetRange(0, 0), true, true, true);
    return ReadAndRelease(suite, stream, type, status, inSetSelection, nullptr, &range);
}

OSStatus OpaqueRUVObject::ReadFromFile(const FSSpec* inFileSpec, Boolean inNewDoc, OSType inFileType)
{
    PX_REQUIRE(inFileSpec != nullptr, "readFromFile_paramErr", OSStatus { paramErr });
    // Set for the whole read and cleared at the end. From here on the method must not return
    // early: each step tests the status instead, so that the flag is cleared and the fork closed
    // on every path.
    fDozazirudu->SetIsNotEdit(true);
    SInt16 fileRef = 0;
    OSStatus status = FSpOpenDF(inFileSpec, fsRdPerm, &fileRef);
    PX_CHECK_AS(status == noErr, "status == 0 ", "readFromFile_cantOpenDataFork");
    FSRef ref;
    FileInfo info {};
    if (status == noErr) {
        status = FSpMakeFSRef(inFileSpec, &ref);
        PX_CHECK_AS(status == noErr, "status == 0 ", "readFromFile_cantChangeSpecToRef");
    }
    if (status == noErr) {
        status = CatalogInfo(ref, &info, nullptr, nullptr);
        PX_CHECK_AS(status == noErr, "status == 0 ", "readFromFile_CantGetCatInfoOnFile");
    }
    if (status == noErr) {
        OSType type = info.fileType;
        OSType validated = 0;
        // The catalog type has precedence. The caller's type steps in only when the catalog gives
        // 0 or a type that no reader takes, and when the caller's own type is one that can be
        // read. If neither will do, the catalog type goes on and InsertFromFile resolves it
        // further.
        if (inFileType != type && (type == 0 || ValidateDataTypeOrZeroType(type, &validated) != noErr || validated == 0)
            && inFileType != 0 && ValidateDataTypeOrZeroType(inFileType, &validated) == noErr && validated != 0)
            type = inFileType;
        // Holding the option key while the document opens turns word wrap off, as does a file from
        // one of the known program editors. This happens before the insertion, so the text is laid
        // out with the right setting.
        if ((GetCurrentKeyModifiers() & kOptionKeyModifier) != 0 || FileIsKnownProgramEditor(*inFileSpec))
            SetWordWrap(false);
        TCharOffsetRange selection {};
        fDozazirudu->GetSelectionRange(&selection);
        // The range is the present selection, which is also what the text road replaces, so the
        // two cannot differ here.
        status = InsertFromFile(*inFileSpec, fileRef, type, selection, inNewDoc, kAllBytes, true, nullptr, nullptr);
        PX_CHECK_AS(status == noErr, "status == 0 ", "readFromFile_cantInsertFromFile");
    }
    if (status == noErr) {
        if (!fDozazirudu->IsnotEdit())
            ShowSelection(true, true);
        if (DrawingIntoWindow())
            ShowFileNameAsTitle(*inFileSpec);
    }
    // A reference of 0 means the fork was never opened. Closing waits until here because the
    // stream and the suite read from it; InsertFromFile has released both by now.
    if (fileRef != 0)
        FSClose(fileRef);
    fDozazirudu->SetIsNotEdit(false);
    return status;
}

void OpaqueRUVObject::ShowFileNameAsTitle(const FSSpec& inSpec)
{
    // A file's name is kept in UTF-8, a classic title in the system script.
    const Ref<KyStringRef> name =
        Adopted(KyStringCreateWithBytes(nullptr, inSpec.name + 1, inSpec.name[0], kKyStringEncodingUTF8, false));
    // No string results when the name is not valid UTF-8. In that case, or when the window refuses
    // the title, the Pascal name is set as it stands. The window must exist, which the caller
    // makes sure of through DrawingIntoWindow.
    if (name == nullptr || SetWindowTitleWithKyString(fWindow, name) != noErr)
        SetWTitle(fWindow, inSpec.name);
}

// Succeeds in two ways: a file comes back open with its length, a rich text bundle with reference
// 0 and length 0. Callers must close a nonzero reference even after an error, because reading the
// length can fail once the fork is open.
OSStatus OpaqueRUVObject::OpenURLFile(
    KyURLRef inURL, OSType* ioType, FSSpec* outSpec, SInt16* outFileRef, SInt32* outLength) const
{
    *outFileRef = 0;
    *outLength = 0;
    FSRef ref;
    PX_REQUIRE(KyURLGetFSRef(inURL, &ref), "readFromKyURLRef_filesystemErr", OSStatus { fnfErr });
    FileInfo info {};
    Boolean folder = false;
    PX_TRY_AS(CatalogInfo(ref, &info, &folder, outSpec), "status == 0 ", "readFromKyURLRef_filesystemErr");
    if (folder) {
        // Only a rich-text bundle is read from a folder; any other is refused, whatever the type asked for.
        if (*ioType == kRichTextBundleType)
            return noErr;
        PX_REQUIRE_AS(*ioType == 0, "fileType == kRichTextBundleType", "readFromKyURLRef_unsupportedType",
            OSStatus { kRUVUnsupportedDataTypeErr });
        const std::string_view name = NameOf(*outSpec);
        // The last dot counts, and letter case does not: "Notes.v2.RTFD" gives "rtfd" and is
        // taken. A name without a dot is refused first, and "Notes." gives an empty extension,
        // which is refused as well.
        const size_t dot = name.rfind('.');
        PX_REQUIRE_AS(dot != std::string_view::npos, "extension", "readFromKyURLRef_unsupportedType",
            OSStatus { kRUVUnsupportedDataTypeErr });
        std::string extension(name.substr(dot + 1));
        for (char& letter : extension)
            letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        PX_REQUIRE_AS(extension == "rtfd", "result == kKyCompareEqualTo", "readFromKyURLRef_unsupportedType",
            OSStatus { kRUVUnsupportedDataTypeErr });
        *ioType = kRichTextBundleType;
        return noErr;
    }
    // Only a caller without a type of its own gets the catalog's. It may still be 0 afterwards,
    // which is no error: ResolveFileType goes on to the name and the content.
    if (*ioType == 0) {
        PX_TRY_AS(
            ValidateDataTypeOrZeroType(info.fileType, ioType), "status == 0 ", "readFromKyURLRef_unsupportedType");
    }
    PX_TRY_AS(FSpOpenDF(outSpec, fsRdPerm, outFileRef), "status == 0 ", "readFromKyURLRef_filesystemCantOpen");
    PX_TRY_AS(GetEOF(*outFileRef, outLength), "status == 0 ", "readFromKyURLRef_filesystemEOFerr");
    return noErr;
}

// Besides giving the range it makes it the selection, which the text road of InsertFromFile relies
// on. It also notes whether the text was empty; this must be asked before reading, and callers use
// it so that a file's own selection is taken over only in a fresh document.
TCharOffsetRange OpaqueRUVObject::ReadRange(RUVOffset inStart, RUVOffset inEnd, Boolean* outTextWasEmpty)
{
    TCharOffsetRange selection {};
    fDozazirudu->GetSelectionRange(&selection);
    *outTextWasEmpty = fDozazirudu->CountCharsBytes() == 0;
    // The marker is not an offset, so it is tested before the values are narrowed to SInt32. The
    // end offset is then ignored.
    if (inStart == kRUVUseCurrentSelection)
        return selection;
    const TCharOffsetRange range(static_cast<SInt32>(inStart), static_cast<SInt32>(inEnd), false, true);
    // Nothing is set when the range is already selected, nor in empty text, where no other range
    // could be selected.
    if (!(range == selection) && !*outTextWasEmpty)
        fDozazirudu->SetSelectionRange(range, true, true, true);
    return range;
}

OSStatus OpaqueRUVObject::ReadFromKyURLRef(KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd)
{
    // The URL is remembered before the read, so it stays the document's even if the read fails. A
    // null URL reads again from the remembered one, and is an error only when there is none.
    if (inURL != nullptr)
        SetDocumentURL(inURL);
    PX_REQUIRE(fFileURL != nullptr, "readFromKyURLRef_filesystemErr", OSStatus { paramErr });
    OSType type = 0;
    FSSpec spec {};
    SInt16 fileRef = 0;
    SInt32 length = 0;
    OSStatus status = OpenURLFile(fFileURL, &type, &spec, &fileRef, &length);
    if (status == noErr) {
        Boolean wasEmpty = false;
        const TCharOffsetRange range = ReadRange(inStart, inEnd, &wasEmpty);
        status =
            InsertFromFile(spec, fileRef, type, range, false, static_cast<UInt32>(length), wasEmpty, nullptr, nullptr);
        PX_CHECK_AS(status == noErr, "status == 0 ", "readFromKyURLRef_insertFromFile");
    }
    if (fileRef != 0)
        FSClose(fileRef);
    return status;
}

OSStatus OpaqueRUVObject::ReadFromKyURLRef(KyURLRef inURL, RUVOffset inStart, RUVOffset inEnd, OSType inFileType,
    KyDictionaryRef* oDocumentAttributes, KyDictionaryRef inOptions)
{
    PX_REQUIRE(inURL != nullptr, "readFromKyURLRef_filesystemErr", OSStatus { paramErr });
    OSType type = inFileType;
    FSSpec spec {};
    SInt16 fileRef = 0;
    SInt32 length = 0;
    OSStatus status = OpenURLFile(inURL, &type, &spec, &fileRef, &length);
    // Asked only after OpenURLFile has filled the spec and left the type open. The extension then
    // settles it without a check here; if it gives 0 again, ResolveFileType continues the search.
    if (status == noErr && type == 0 && OptionsNameType(inOptions, kRUVMovellaDocumentType))
        type = GetFileExtensionAsType(NameOf(spec));
    if (status == noErr) {
        Boolean wasEmpty = false;
        const TCharOffsetRange range = ReadRange(inStart, inEnd, &wasEmpty);
        status = InsertFromFile(
            spec, fileRef, type, range, false, static_cast<UInt32>(length), wasEmpty, oDocumentAttributes, inOptions);
        PX_CHECK_AS(status == noErr, "status == 0 ", "readFromKyURLRef_insertFromFile");
    }
    if (fileRef != 0)
        FSClose(fileRef);
    // Unlike the overload above, this one takes the URL as the document's only after a successful
    // read, so a failure leaves the earlier URL in place.
    if (status == noErr)
        SetDocumentURL(inURL);
    return status;
}

void OpaqueRUVObject::SetDocumentURL(KyURLRef inURL)
{
    // Retained before the old one is released, because both may be the same object: released
    // first, it could be gone before it is retained. Both callers here make sure that the URL is
    // not null.
    KyRetain(inURL);
    if (fFileURL != nullptr)
        KyRelease(fFileURL);
    fFileURL = inURL;
}

// The calls.

namespace {

// Visibility is not asked for, unlike in the event calls: a hidden object can still be given a
// document.
bool IsValid(RUVObject inObject)
{
    return inObject != nullptr && inObject->fDozazirudu != nullptr;
}

}

OSStatus RUVSetDataFromFile(RUVObject iRUVObject, SInt16 iFileRefNum, OSType iFileType, ByteCount iBytesToRead,
    RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    PX_REQUIRE(
        IsValid(iRUVObject) && !(iEndOffset < iStartOffset), "ruvSetDataFromFile_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvSetDataFromFile_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    FSRef ref;
    FSSpec spec {};
    // The caller gives only an open file, so its spec is recovered by way of the FSRef; the type
    // decisions need the name and the catalog entry. The file stays the caller's and is not closed
    // here.
    PX_TRY_AS(FSGetOpenFileRef(iFileRefNum, &ref), "status == 0 ", "ruvSetDataFromFile_pbGetFCBInfoSync");
    PX_TRY_AS(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), "status == 0 ",
        "ruvSetDataFromFile_pbGetFCBInfoSync");
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    // The checks work on copies, since both helpers receive the offsets by pointer and may change
    // them.
    PX_REQUIRE(
        VerifyOffsets(iRUVObject, &start, &end) == noErr, "ruvSetDataFromFile_illegalOffsets", OSStatus { paramErr });
    // The marker for the current selection is no position in the text, so it must not be
    // converted; ReadRange deals with it.
    if (start != kRUVUseCurrentSelection)
        SwapMetaOffset(iRUVObject, &start, &end);
    Boolean wasEmpty = false;
    const TCharOffsetRange range = iRUVObject->ReadRange(start, end, &wasEmpty);
    // The count is limited before it is narrowed. Where ByteCount has 64 bits, a request for
    // 4294967301 bytes would otherwise shrink to 5.
    PX_TRY_AS(iRUVObject->InsertFromFile(spec, iFileRefNum, iFileType, range, false,
                  static_cast<UInt32>(std::min<ByteCount>(iBytesToRead, OpaqueRUVObject::kAllBytes)), wasEmpty, nullptr,
                  nullptr),
        "status == 0 ", "ruvSetDataFromFile_insertFromFile");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVSetDataFromKyURLRef(RUVObject iRUVObject, KyURLRef iURL, RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iURL != nullptr, "ruvSetDataFromKyURLRef_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvSetDataFromKyURLRef_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvSetDataFromKyURLRef_illegalOffsets");
    if (start != kRUVUseCurrentSelection)
        SwapMetaOffset(iRUVObject, &start, &end);
    // Goes through the overload without a type, so the URL becomes the document's even when the
    // read fails, and the kind is found from the file alone.
    PX_TRY_AS(
        iRUVObject->ReadFromKyURLRef(iURL, start, end), "status == 0 ", "ruvSetDataFromKyURLRef_readFromKyURLRef");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RUVReadFromKyURL(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyURLRef iKyURL, KyDictionaryRef* oDocumentAttributes)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iKyURL != nullptr, "ruvReadFromKyURL_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvReadFromKyURL_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvReadFromKyURL_illegalOffsets");
    if (start != kRUVUseCurrentSelection)
        SwapMetaOffset(iRUVObject, &start, &end);
    // Cleared before reading, because a document without attributes leaves the output untouched
    // and the caller would otherwise see an old value.
    if (oDocumentAttributes != nullptr)
        *oDocumentAttributes = nullptr;
    // A type of 0, from absent options or an unlisted name, lets the file decide. The options are
    // passed along as well, since both the overload and the suite look into them.
    return iRUVObject->ReadFromKyURLRef(
        iKyURL, start, end, DocumentTypeOfOptions(iDataOptions), oDocumentAttributes, iDataOptions);
}
PX_CATCH(memFullErr)

OSStatus RUVReadFromKyData(RUVObject iRUVObject, RUVOffset iStartOffset, RUVOffset iEndOffset,
    KyDictionaryRef iDataOptions, KyDataRef iData, KyDictionaryRef* oDocumentAttributes)
try {
    PX_REQUIRE(IsValid(iRUVObject) && iData != nullptr, "ruvReadFromKyData_paramErr", OSStatus { paramErr });
    PX_REQUIRE_AS(iRUVObject->UserCanModify(), "iRUVObject->UserCanModify()", "ruvReadFromKyData_readOnly",
        OSStatus { kRUVErrReadOnlyText });
    if (oDocumentAttributes != nullptr)
        *oDocumentAttributes = nullptr;
    RUVOffset start = iStartOffset;
    RUVOffset end = iEndOffset;
    SwapMetaOffset(iRUVObject, &start, &end);
    PX_TRY_AS(VerifyOffsets(iRUVObject, &start, &end), "status == 0 ", "ruvReadFromKyData_illegalOffsets");
    // Data has no name or catalog entry to ask, so without a named type it counts as plain text.
    // PeekedType still examines that claim, so unlabelled UTF-16 or rich text can be recognised
    // from its first bytes.
    const bool named = iDataOptions != nullptr && KyDictionaryGetValue(iDataOptions, kRUVDataOptionDocumentTypeKey);
    const OSType type = named ? DocumentTypeOfOptions(iDataOptions) : OSType { kIOClassicTextType };
    return iRUVObject->InsertFromStream(iData, type, 0,
        TCharOffsetRange(static_cast<SInt32>(start), static_cast<SInt32>(end)), false, OpaqueRUVObject::kAllBytes,
        false, oDocumentAttributes);
}
PX_CATCH(memFullErr)
