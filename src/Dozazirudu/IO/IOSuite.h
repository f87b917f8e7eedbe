// CDozaziruduIOSuite, the container in which a range of text travels with its style runs and rulers: its chunked
// stream format, written and read, the translation of its text between UTF-16 and the classic encodings, its
// document attributes and data options; and the registries through which flattened runs and rulers are made again.
#pragma once

#include "Dozazirudu/Storage/Ranges.h"
#include "Dozazirudu/Storage/Stream.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyURL.h>

#include <span>
#include <string>
#include <vector>

class CDozazirudu;
class CFormatter;
class CRunObject;
struct ScrpSTElement;
struct OpaqueRUVObject;

/// The chunk kinds of the stream.
enum : OSType {
    kIOUnicodeTextType = 'utxt',
    kIOClassicTextType = 'TEXT',
    kIORunsType = 'runs',
    kIORulersType = 'rlrs',
    kIOInfoType = 'info',
};

/// The engine's own data type, and the class ids that a reader maps to others.
enum : OSType {
    kIOSuiteDataType = 'rozo',
    kUnflattenedMovieClassID = 'mooS',
    kSoundFileRunClassID = 'AIFF',
    kBarePictClassID = 'pict',
    kBarePICTClassID = 'PICT',
};

/// The sound that movies play, and the engine's own sound run, which holds a document's sounds where no media
/// service plays them: both are sounds.
bool IsSoundClassID(OSType inClassID);

/// What a write puts and what a read took: characters, style runs, rulers.
enum : UInt8 {
    kIOFlagText = 1,
    kIOFlagRuns = 2,
    kIOFlagRulers = 4,
    kIOFlagsAll = 7,
};

/// The encoding in which a suite keeps its text when a write asks for the permanent one.
enum : UInt32 {
    kPermanentEncodingDefault = 0,
    kPermanentEncodingClassic = 1,
    kPermanentEncodingUnicode = 2,
};

/// No chunk of the kind asked for; readers take it, and a pasteboard's missing flavour, as the end of the data.
constexpr OSStatus kIOSuiteNoChunkErr = -102;
constexpr OSStatus kIOSuiteNoFlavorErr = -25133;

/// A reader reserves one formatter line for this many characters.
constexpr SInt32 kAvCharsPerLine = 50;
/// The number of document attribute keys, and so of 'info' pairs that one read keeps.
constexpr size_t kDocAttributeKeyCount = 10;

struct TDataHeader {
    OSType dataType;
    SInt32 dataSize;
};
constexpr SInt32 kDataHeaderSize = 8;
/// A local object range: its length and an in-process address.
constexpr SInt32 kLocalObjectRangeSize = static_cast<SInt32>(sizeof(SInt32) + sizeof(void*));
/// A public object range before its data: length, class id, data length.
constexpr SInt32 kPublicObjectRangeHeaderSize = 12;

/// Whether a read or search ended only because the data did.
inline bool IsEndOfData(OSStatus inStatus)
{
    return inStatus == kIOSuiteNoChunkErr || inStatus == kIOSuiteNoFlavorErr;
}

/// The prototypes from which flattened objects are made again; the first one is the default class.
class CRegisteredObjects {
public:
    static constexpr SInt16 kCapacity = 6;

    void IRegisteredObjects() { fCount = 0; }
    /// Frees every prototype and forgets them.
    void Free();
    SInt16 GetCountObjects() const { return fCount; }
    CAttrObject* GetIndObject(SInt16 inIndex) const;
    /// Takes over the prototype; a seventh is reported and freed.
    void Add(CAttrObject* inPrototype);
    CAttrObject* Search(OSType inClassID) const;

private:
    SInt16 fCount = 0;
    std::array<CAttrObject*, kCapacity> fTable {};
};

extern CRegisteredObjects gRegisteredRuns;
extern CRegisteredObjects gRegisteredRulers;
/// Set only while a document is saved with its movies flattened.
extern Boolean gFlattenMoviesDuringSave;

/// The bytes of a text translated by TranslateRuns.
using TTranslatedText = std::vector<UInt8>;

/// Holds a copy of the dictionary in place of the one held, or none for null, releasing that one. A copy that memory
/// is too short for leaves the held dictionary as it was, and answers memFullErr.
OSStatus ReplaceDictionary(KyDictionaryRef* ioHeld, KyDictionaryRef inNew);

class CDozaziruduIOSuite : public DozaziruduBaseObject {
public:
    CDozaziruduIOSuite() = default;
    virtual ~CDozaziruduIOSuite() = default;
    CDozaziruduIOSuite(const CDozaziruduIOSuite&) = delete;
    CDozaziruduIOSuite& operator=(const CDozaziruduIOSuite&) = delete;

    /// The text type is not used: text goes out as 'utxt' until SetTextType. With a stream, a suite already in it
    /// is opened; without one the suite makes its own.
    OSStatus IDozaziruduIOSuite(
        char inLocal, CStream* inStream, Boolean inResetPosition, UInt32 inTextType, UInt32 inEncoding);

    virtual void Free();
    /// Writes the range; flags as kIOFlag*, where 1 asks for the permanent encoding. Leaves an empty suite on failure;
    /// the tables are never changed.
    virtual OSStatus Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers,
        CArray* inChars, UInt8 inFlags);
    /// Replaces the span of the character array and the tables with the suite's data. The tables, the formatter and
    /// the client may be absent.
    virtual OSStatus Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers,
        CArray* ioChars, CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient);
    virtual OSStatus WriteGraphicsChar();
    virtual OSStatus PutText(const void* inText, SInt32 inByteCount);
    virtual OSStatus PutText(const void* inText, SInt32 inByteCount, OSType inType);
    /// Puts UTF-16 in the order of this machine as the suite's Unicode text, stored piece by piece.
    OSStatus PutStoredUnicode(std::span<const UniChar> inUnits);
    virtual Boolean IsIOToScrapOrDrag() const { return fIsDragOrScrap; }
    virtual void SetIOToScrapOrDrag(Boolean inScrapOrDrag) { fIsDragOrScrap = inScrapOrDrag; }
    /// Marks the suite as a text's own contents, kept to be put back: its input brings back every run it holds,
    /// whatever its client would take from outside.
    void SetHoldsOwnContents(Boolean inOwn) { fHoldsOwnContents = inOwn; }

    void Empty();
    Boolean IsEmpty() const { return fSize == 0; }
    SInt32 GetSize() const { return fSize; }
    CStream* GetStream() const { return fStream; }
    Boolean IsLocal() const { return fLocal != 0; }
    void SetLocal(Boolean inLocal) { fLocal = inLocal ? 1 : 0; }
    void SetTextType(OSType inType) { fTextType = inType; }

    /// Releases the references that a local suite holds.
    void FreeSuiteObjects();
    void FreeSuiteObjects(OSType inKind);
    /// Writes the end mark; the position stays.
    void SizeChanged();
    OSStatus NewIOSuiteType(OSType inKind, SInt32 inDataSize);
    /// Finds a chunk (any for kind 0), leaving the stream at its data; kIOSuiteNoChunkErr when there is none.
    OSStatus SearchIOSuiteType(OSType inKind, TDataHeader* outHeader, Boolean inFromStart);
    OSStatus OutputObjects(SInt32 inOffset, SInt32 inLength, const CObjectsRanges* inObjects, OSType inKind);
    OSStatus PutObjectRange(CAttrObject* inObject, SInt32 inRangeLength);
    /// Reads one object range of a chunk that ends at the given position; the object made, if any, is the caller's.
    OSStatus GetObjectRange(
        OSType inKind, SInt32 inChunkEnd, CAttrObject** outObject, SInt32* outLength, CDozazirudu* inClient);
    /// Reads the ranges of the chunk whose header was just read; a length other than -1 keeps the first object only,
    /// over that length.
    OSStatus GetObjectsRanges(
        const TDataHeader& inHeader, CObjectsRanges** outRanges, SInt32 inLength, CDozazirudu* inClient);
    static CAttrObject* GetDefaultObject(OSType inKind);

    /// Translates the characters run by run to 'TEXT' or 'utxt' and moves the ends of the tables to the translated
    /// text. The array's element size is the source's: 1 for bytes, 2 for UTF-16.
    /// The script of the run at the offset and the characters from there to the run's end (the rest of the text,
    /// in the system script, without runs): 0, or -1 past the last run.
    static SInt16 ObjectsRangesIterator(const CArray* inChars, CObjectsRanges* inRuns, SInt32 inOffset,
        SInt32* outLength, SInt16* outScript, CAttrObject** outRun = nullptr);
    OSStatus TranslateRuns(CObjectsRanges* ioRuns, CObjectsRanges* ioRulers, const CArray* inChars, OSType inTargetType,
        TTranslatedText* outText, Boolean inWriteOut);
    /// The suite's text in a new handle: translated for encoding 1, else as stored. The caller disposes of it.
    OSStatus GetSuiteText(Handle* outText, UInt32 inEncoding);
    OSStatus TranslateCharacters(Handle* outText, UInt32 inToEncoding);
    /// Rewrites the suite with its text in the other encoding.
    OSStatus TranslateLocalStream(UInt32 inToEncoding);
    /// Gives every run from the offset that the client does not allow a default text run, and its character a '?'.
    void CleanRuns(CObjectsRanges* ioRuns, CArray* ioChars, SInt32 inOffset, SInt32 inLength, CDozazirudu* inClient);
    /// Frees the suite's stream and sets the suite up again over another.
    OSStatus NewIOStream(char inLocal, CStream* inStream, Boolean inResetPosition);

    /// Keep a copy of the dictionary, or of none for null; memFullErr, with the one held before kept, when memory is
    /// too short for the copy.
    OSStatus SetIODocAttributes(KyDictionaryRef inAttributes);
    KyDictionaryRef GetIODocAttributes() const { return fIONewDocAttributes; }
    OSStatus SetDataOptions(KyDictionaryRef inOptions);
    Boolean IOSuiteDataOptionsHasFileType(KyStringRef inDocumentType) const;
    /// The encoding of the data options, or kTextEncodingUnknown.
    SInt32 GetIOSuiteTextEncoding() const;
    OSStatus PutDocAttributes();
    /// The run descriptions of the suite's 'runs' chunk, for the rich-text bundle; none when no run was described.
    OSStatus ConvertRunsToKyArray(KyMutableArrayRef* outRuns);
    virtual OSStatus SetTextRunInfo(
        KyMutableArrayRef ioRuns, CRunObject* inRun, SInt32 inOffset, SInt32 inLength, SInt32 inAlignment);
    virtual OSStatus SetAttachmentRunInfo(
        KyMutableArrayRef ioRuns, CRunObject* inRun, SInt32 inOffset, SInt32 inLength, SInt32 inAlignment);
    /// Replaces the suite's data by the text, one run per description and one ruler for each stretch of paragraphs of
    /// one alignment.
    OSStatus CopyRTFData(KyArrayRef inRuns, KyStringRef inText, KyDictionaryRef inAttributes,
        OpaqueRUVObject* inTextObject, KyURLRef inPackage);
    virtual CRunObject* CreateTextRun(KyDictionaryRef inDescription);
    virtual CRunObject* CreateMultimediaRun(
        KyDictionaryRef inDescription, KyStringRef inFileName, OpaqueRUVObject* inTextObject);
    virtual CRunObject* CreateMultimediaRun(KyURLRef inFile, KyStringRef inFileName, OpaqueRUVObject* inTextObject);
    /// Writes a 'runs' chunk of local ranges from a classic style scrap over text of the length in bytes.
    OSStatus PutRunsFromTEStyles(const std::vector<ScrpSTElement>& inEntries, SInt32 inTextSize);

protected:
    /// The end of the suite's data in the stream.
    SInt32 DataEnd() const { return static_cast<SInt32>(std::min<SInt64>(SInt64(fSize) + 4, INT32_MAX)); }
    /// As far as a reader may go: an end mark from outside may claim more than the stream holds, and no length read
    /// is ever checked against more than is there.
    SInt32 ReadableEnd() const { return std::min(DataEnd(), fStream->GetSize()); }
    /// The two roads of Output: the text as UTF-16, or converted to the classic encoding with its tables.
    OSStatus OutputUnicode(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers,
        CArray* inChars, UInt8 inFlags);
    OSStatus OutputClassic(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers,
        CArray* inChars, UInt8 inFlags);
    OSStatus ReadTextChunk(const TDataHeader& inHeader, SInt32 inDataStart, CArray* ioChars, SInt32 inOffset);
    OSStatus ReadDocAttribute(KyStringRef* outKey, KyStringRef* outValue);
    /// One counted string of an attribute; the text is what a string that cannot be made is reported with.
    OSStatus ReadDocString(KyStringRef* outString, const char* inUnmadeText);
    /// The text of the first chunk of the kind into a new array of the given element size, and its runs and rulers.
    OSStatus ReadSourceText(OSType inSourceType, SInt16 inElementSize, CArray** outChars, CObjectsRanges** outRuns,
        CObjectsRanges** outRulers);
    OSStatus ReadChunkRanges(OSType inKind, CObjectsRanges** outRanges);
    /// Writes UTF-16 in the order of this machine to the stream as stored bytes, a piece at a time, so that a long
    /// text needs no stored copy of its own.
    OSStatus WriteStoredUnicode(std::span<const UniChar> inUnits);
    /// The first text chunk, 'utxt' or 'TEXT', leaving the stream at its data.
    OSStatus FindTextChunk(TDataHeader* outHeader);
    /// Puts what a read found into the caller's array and tables.
    OSStatus InsertReadData(const TDataHeader* inText, SInt32 inTextPosition, CObjectsRanges** ioRead,
        CObjectsRanges** ioReadRulers, SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns,
        CObjectsRanges* ioRulers, CArray* ioChars, UInt8* outFlags, SInt32* ioCharsCount);

    KyDictionaryRef fIONewDocAttributes = nullptr;
    KyDictionaryRef fDataOptions = nullptr;
    CStream* fStream = nullptr;
    SInt32 fSize = 0;
    Boolean fCanReset = false;
    SInt32 fStreamStart = 0;
    Boolean fIsDragOrScrap = false;
    Boolean fHoldsOwnContents = false;
    char fLocal = 0;
    char fExternalStream = 0;
    OSType fTextType = kIOUnicodeTextType;
    OSType fInputTextType = 0;
    UInt32 fPermanentEncoding = kPermanentEncodingDefault;
    /// The objects whose references the local ranges hold. The ranges keep each address at whatever byte the data
    /// before it ends, and a leak checker looks for addresses only where a pointer may be aligned; this list keeps
    /// them where it looks, from PutObjectRange until FreeSuiteObjects. Nothing reads it.
    std::vector<const CAttrObject*> fLocalObjects;
};

/// The name of an attachment: the prefix, the number in decimal and the extension; the caller releases it.
KyStringRef CreateAttachmentName(const char* inPrefix, SInt32 inNumber, const std::string& inExtension);

/// Makes the containers asked for (a null address asks for none): tables that free their objects, and a character
/// array of the element size. memFullErr, with none made, when one cannot be.
OSStatus AllocateOutputContainers(
    CObjectsRanges** outRuns, CObjectsRanges** outRulers, CArray** outChars, SInt16 inElementSize);
/// Frees and deletes a table or an array made for one call; null is allowed.
void DisposeContainer(CArray* inContainer);

/// A table over the same ranges holding a copy of each object, so that a conversion can change the copy's ends and
/// objects without touching the original. Null when memory runs out.
CObjectsRanges* CopyObjectsRanges(const CObjectsRanges* inSource, SInt32 inOffset, SInt32 inLength);
