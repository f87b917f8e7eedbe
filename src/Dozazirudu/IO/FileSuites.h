// The suites of document files not in the engine's own format: plain text in the classic encoding with its styles
// in the resource fork ('styl' 128 or the settings record 'KWSR' 1005), and UTF-16 text with a byte-order mark; the
// classic style scrap that both the plain-text file and the clipboard use; and the choice of a file's kind.
#pragma once

#include "Dozazirudu/IO/IOSuite.h"

#include "Dozazirudu/Attributes/RunObject.h"

#include <Plexa/TextEdit.h>

#include <Platform/Files.h>
#include <Platform/Resources.h>

#include <filesystem>
#include <string_view>

enum : OSType {
    kStyleResourceType = 'styl',
    kSettingsResourceType = 'KWSR',
    kRichTextType = 'RTF ',
    kRichTextBundleType = 'RTFD',
};
constexpr ResID kStyleResourceID = 128;
constexpr ResID kSettingsResourceID = 1005;
constexpr SInt16 kNoResourceFork = -1;

/// The stored size of a style scrap's entry.
constexpr SInt32 kStoredStyleEntrySize = 20;
constexpr SInt32 kMaxStyleEntries = 32767;

/// The entries of a stored style scrap, as many as its bytes hold of the count it gives.
std::vector<ScrpSTElement> ParseStyleScrap(const UInt8* inBytes, SInt32 inSize);
std::vector<UInt8> StoreStyleScrap(const std::vector<ScrpSTElement>& inEntries);

/// A run with the entry's font, size, face and colour: the run given, or a new default run.
CRunObject* TEScrapStyleToTextObject(const ScrpSTElement& inEntry, CRunObject* ioRun);
/// The entry of a text run; fields of attributes the run lacks stay as they were. The start is the caller's.
void TextObjectToTEScrapStyle(CRunObject* inRun, ScrpSTElement* ioEntry);
/// The entry of a run that is not text: 12 points of the application font, black.
ScrpSTElement DefaultStyleEntry();

/// The stored settings record of a plain-text file.
struct KWSRRecord {
    SInt16 fontSize;
    std::array<UInt8, 32> fontName;
    SInt16 spaceWidth;
    SInt16 tabWidth;
    Rect zoomedOut;
    Rect zoomedIn;
    SInt32 lastEditDate;
    SInt32 selectionStart;
    SInt32 selectionEnd;
    SInt32 firstCharOffset;
    Boolean autoIndent;
    Boolean showInvisibles;
};
constexpr SInt32 kStoredSettingsSize = 76;

/// A record read as if padded with zeros to its full size.
KWSRRecord ParseSettingsRecord(const UInt8* inBytes, SInt32 inSize);
std::vector<UInt8> StoreSettingsRecord(const KWSRRecord& inRecord);

/// A suite that reads a document file's data from an input stream it owns, into its own chunks.
class CFileIOSuite : public CDozaziruduIOSuite {
public:
    /// Sets the suite up for a document's file: its resource fork (or kNoResourceFork), whether styles go to a
    /// 'styl' resource, and the stream, which is the input to read when local and the output to write otherwise.
    virtual OSStatus InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork,
        Boolean inWriteSTYL, char inLocal, CStream* inStream, Boolean inReset) = 0;
    void Free() override;
    /// Fills the suite from the input stream; what it holds goes to the flags (1 text, 2 runs, 4 rulers).
    virtual OSStatus ConvertFromPublicScrap(UInt8* outFlags) = 0;
    OSStatus PrepareForInput();
    OSStatus Input(SInt32 inOffset, SInt32 inLength, CObjectsRanges* ioRuns, CObjectsRanges* ioRulers, CArray* ioChars,
        CFormatter* ioFormatter, UInt8* outFlags, SInt32* outCharsCount, CDozazirudu* inClient) override;
    /// The selection that the file gave; (0, 0) unless a settings record gave one.
    void GetTextSelectionRange(TCharOffsetRange* outRange) const { *outRange = fSelRange; }

protected:
    /// A failed write leaves no bytes of the file's data behind (the stream holds the file's data, not a suite).
    void EmptyOutput()
    {
        if (fCanReset)
            fStream->Empty();
    }
    /// The input stream's bytes.
    OSStatus ReadInput(std::vector<UInt8>* outBytes) const;

    CStream* fInStream = nullptr;
    TCharOffsetRange fSelRange { 0, 0 };
    Boolean fPrepared = false;
};

class CTersaIOSuite : public CFileIOSuite {
public:
    /// Reading takes the file's data from the stream (which the suite then owns) and its resources from the fork of
    /// the file, unless the data is in memory; writing puts the resources in the fork given, or none without one.
    OSStatus ITersaIOSuite(const FSSpec& inFile, SInt16 inResFork, Boolean inWriteSTYL, Boolean inReset, char inLocal,
        CStream* inStream, Boolean inDataInMemory);
    OSStatus InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork, Boolean inWriteSTYL,
        char inLocal, CStream* inStream, Boolean inReset) override;

    OSStatus ConvertFromPublicScrap(UInt8* outFlags) override;
    /// Writes the range as classic-encoded bytes onto the stream, and with flag 4 its styles into the fork.
    OSStatus Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars,
        UInt8 inFlags) override;
    /// The document whose window states and selection a settings record carries, and whose lines give the heights
    /// of the style entries.
    void SetDocument(OpaqueRUVObject* inDocument) { fDocument = inDocument; }

    /// Writes a style entry per text run of the written range, whose byte offsets are given; each run's first
    /// character in the document is at its index in the starts.
    OSStatus RunsToSTYLResource(
        const CObjectsRanges* inRuns, SInt32 inByteLength, const std::vector<SInt32>& inCharacterStarts);
    OSStatus RunsToKWSRResource(SInt32 inOffset, const CObjectsRanges* inRuns, const CObjectsRanges* inRulers);
    /// One run and one ruler over the text from a settings record, and its selection.
    OSStatus PutSettingsRuns(const KWSRRecord& inRecord, SInt32 inTextSize);

    /// Looks the resource up in the file's fork. With an output, hands out the resource detached from its file (the
    /// caller disposes of it), or resNotFound; without one, noErr when the fork holds that type and -1 when not.
    /// A fork that cannot be opened answers the resource manager's error.
    OSStatus HasResType(ResType inType, Handle* outHandle, ResID inID) const;

private:
    WindowRef DocumentWindow() const;
    /// The height of the document's line at the character; 0 without a document that has a display.
    SInt16 LineHeightAt(SInt32 inCharacter) const;

    FSSpec fFileSpec {};
    SInt16 fResForkRef = kNoResourceFork;
    Boolean fSaveStyleInfoHasSTYLResources = false;
    Boolean fDataInMemory = false;
    OpaqueRUVObject* fDocument = nullptr;
};

class CSimpleUnicodeIOSuite : public CFileIOSuite {
public:
    OSStatus ISimpleUnicodeIOSuite(Boolean inReset, char inLocal, CStream* inStream);
    OSStatus InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork, Boolean inWriteSTYL,
        char inLocal, CStream* inStream, Boolean inReset) override;
    OSStatus ConvertFromPublicScrap(UInt8* outFlags) override;
    /// Writes one byte-order mark and the range's characters, big-endian.
    OSStatus Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars,
        UInt8 inFlags) override;
};

/// Rich text, read and written through the rich-text bundle.
class CRichTextFormatIOSuite : public CFileIOSuite {
public:
    OSStatus InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork, Boolean inWriteSTYL,
        char inLocal, CStream* inStream, Boolean inReset) override;
    /// Rich text with attachments is written only for a document that holds an embedded object.
    void SetDocumentHasAttachments(Boolean inHas) { fDocumentHasAttachments = inHas; }
    OSStatus ConvertFromPublicScrap(UInt8* outFlags) override;
    /// Describes the range's runs and has the bundle write them; without flag 1 nothing is written.
    OSStatus Output(SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars,
        UInt8 inFlags) override;

protected:
    /// Writes the text and its runs as rich text onto the stream.
    virtual OSStatus CallZOREFileBundle(KyStringRef inText, KyArrayRef inRuns);
    /// Rich text, or its flattened form, from the input stream: what a suite reads without a file.
    OSStatus ReadRichTextData(KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes) const;

    FSSpec fFileSpec {};
    /// The document read into, which makes the runs of the pictures it embeds; not owned.
    OpaqueRUVObject* fClientDoc = nullptr;
    Boolean fWithAttachments = false;
    Boolean fDocumentHasAttachments = false;

private:
    /// The range described and written by the bundle, once the checks of Output have passed.
    OSStatus WriteRichText(
        SInt32 inOffset, SInt32 inLength, CObjectsRanges* inRuns, CObjectsRanges* inRulers, CArray* inChars);
};

/// Rich text with attachments, which the bundle reads from and writes to the file itself.
class CRichTextAndMultimediaIOSuite : public CRichTextFormatIOSuite {
public:
    OSStatus InitIOSuite(const FSSpec& inFile, OpaqueRUVObject* inDocument, SInt16 inResFork, Boolean inWriteSTYL,
        char inLocal, CStream* inStream, Boolean inReset) override;
    /// Writes the bundle's flattened form onto the stream in place of the bundle on disk, as data takes it.
    void SetWritesFlattened(Boolean inFlattened) { fWritesFlattened = inFlattened; }

protected:
    OSStatus CallZOREFileBundle(KyStringRef inText, KyArrayRef inRuns) override;

private:
    /// The bundle's write beside the document, and its hidden names there while it is made and while it replaces it.
    static constexpr char kFreshSuffix[] = "-saving";
    static constexpr char kOldSuffix[] = "-replaced";

    /// Has the bundle write the text beside the document, and puts what it wrote in the document's place.
    OSStatus WriteBundleInPlaceOf(const std::filesystem::path& inDocument, KyStringRef inText, KyArrayRef inRuns);

    Boolean fWritesFlattened = false;
};

/// The type that a file name's extension of 1 to 4 characters stands for, compared exactly; 0 without one.
OSType GetFileExtensionAsType(std::string_view inFileName);
/// 'rozo' for a document in the engine's own format without links, else 'TEXT'.
OSType HeuristicFileType(const UInt8* inFirstBytes, SInt32 inCount, SInt32 inFileLength);
/// Plain text that starts with a big-endian byte-order mark is UTF-16, and one that starts as rich text is that.
OSType PeekTextType(const UInt8* inFirstBytes, SInt32 inCount);

/// Writes the stream's bytes into an open file from its start and ends the file there, so that nothing of a
/// longer earlier content is left.
OSStatus WriteStreamToFile(CStream* inStream, SInt16 inRefNum);
