// CEncodingTranslator converts text between UTF-16 and the legacy encodings or UTF-8 into an output of its own, read
// in place or taken over; it also turns UTF-16 into legacy text with a style scrap of one entry per script run.
// COffsetsTranslator maps offsets in the engine's UTF-16 text to offsets in its text stored run by run in legacy form.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/TextEncodings.h>

#include <functional>
#include <vector>

class CArray;
class CRunObject;
class CStyledText;
struct StScrpRec;

/// What `Translate` is asked for to produce legacy text from UTF-16.
constexpr OSType kTranslateToText = 'TEXT';
/// No font: the encoding comes from the script.
constexpr SInt16 kNoTranslationFont = -1;
/// As a provided encoding: none.
constexpr TextEncoding kNoProvidedEncoding = 0xFFFF;
/// The most entries the run conversion gives a style scrap.
constexpr SInt16 kMaxScrapRuns = 1600;
/// The end marker among the offsets of a selection, placed as it is.
constexpr UInt32 kOffsetsEndMarker = 0x7FFFFFFF;

class CEncodingTranslator : public DozaziruduBaseObject {
public:
    CEncodingTranslator();
    ~CEncodingTranslator();
    CEncodingTranslator(const CEncodingTranslator&) = delete;
    CEncodingTranslator& operator=(const CEncodingTranslator&) = delete;

    /// Towards 'TEXT': the source is sourceLength UTF-16 characters and the output text in the script's encoding (or
    /// the font's); oScriptCode, when given, gets the output's script after a conversion by script runs. Otherwise the
    /// source is sourceLength bytes of legacy text (in encodingProvided unless it is kNoProvidedEncoding) and the
    /// output UTF-16; the offsetCount byte offsets of inOffsets become UTF-16 byte offsets in outOffsets. The bytes
    /// produced go to destlength.
    OSErr Translate(const char* sourcePtr, UInt32 sourceLength, UInt32* destlength, const ByteOffset* inOffsets,
        ByteOffset* outOffsets, ItemCount offsetCount, OSType translateTo, ScriptCode theScript, SInt16 FONDId,
        ScriptCode* oScriptCode, TextEncoding encodingProvided);
    /// The source counted in bytes; destlength gets the bytes produced.
    OSStatus TranslateUTF8ToUnicode(const char* sourcePtr, SInt32 sourceLength, UInt32* destlength);
    /// The source counted in UTF-16 characters; destlength gets the bytes produced, with the 3-byte byte order mark.
    OSStatus TranslateUnicodeToUTF8(const char* sourcePtr, SInt32 sourceLength, UInt32* destlength);
    /// Fills dstData with legacy text and the style scrap with one entry per run of one encoding (at most 1600).
    OSStatus TranslateFromUnicodeToTxTRuns(
        const void* srcDataPtr, SInt32 srcDataLength, Handle dstData, StScrpRec* style);

    UInt32 GetTranslationSizeInBytes() const;
    /// Element startAt of the output, locked until TearDownStream; null when startAt is not below *bytesInStream.
    const void* StreamTranslatedBytes(const UInt32* bytesInStream, UInt32 startAt);
    OSStatus TearDownStream();
    /// The output's block, sized to the output, for the caller to dispose of; the translator starts a fresh output.
    /// None when no fresh output can be had: the translator then keeps its output.
    Handle ReleaseBuffer();

private:
    OSStatus TranslateFromUnicode(
        const UniChar* inSource, UInt32 inCount, TextEncoding inEncoding, UInt32* outLength, ScriptCode* outScript);
    OSStatus TranslateFromUnicodeToScriptRun(
        const UniChar* inSource, UInt32 inCount, UInt32* ioLength, ScriptCode* outScript);
    OSStatus TranslateToUnicode(const char* inSource, UInt32 inLength, TextEncoding inEncoding,
        const ByteOffset* inOffsets, ByteOffset* outOffsets, ItemCount inOffsetCount, UInt32* outLength);
    OSStatus ConvertUTF8(const char* inSource, UInt32 inLength, bool inToUTF8, UInt32* outLength);
    /// Converts once into that much room, and once more with the growth added when the output did not fit.
    OSStatus ConvertWithOneRetry(UInt32 inRoom, UInt32 inGrowth, SInt16 inUnitSize, UInt32* outLength,
        const std::function<OSStatus(UInt8*, UInt32, ByteCount*)>& inConvert);
    void ConvertTECStyleToScrapStyle(const TextEncodingRun* inRuns, ItemCount inCount, StScrpRec* ioStyle);

    /// Room for that many bytes after the output, or null when the memory is not there.
    UInt8* ReserveBytes(UInt32 inRoom);
    /// Takes the bytes written after the output into it, in units of the given size.
    void CommitBytes(UInt32 inProduced, SInt16 inUnitSize);
    /// Drops everything after the first bytes of the output.
    void TruncateBytes(UInt32 inByteCount);

    TextToUnicodeInfo fTxToUCInfo = nullptr;
    UnicodeToTextInfo fUCToTextInfo = nullptr;
    UnicodeToTextRunInfo fUCToTextRunInfo = nullptr;
    TECObjectRef fTextEncodingConverterObjectRef = nullptr;
    CArray* fDestArray = nullptr;
    /// The output's bytes per element: 2 after a conversion into UTF-16, else 1.
    SInt16 fUnitSize = 1;
};

/// Whether the translator reads a font's text in that encoding.
bool isEncodingSupported(TextEncoding inEncoding);

/// Grows a locked block and moves the pointer into it along; a block that cannot grow is left as it was, with the
/// failure answered.
OSErr ResizeOutputHandle(Handle h, char** outputPtr, ByteCount resizeBy);

/// A port the engine shares for measuring, made on first use and kept; the current port does not change.
void GetTempGPort(GrafPtr* outPort);

class COffsetsTranslator {
public:
    COffsetsTranslator();
    ~COffsetsTranslator();
    COffsetsTranslator(const COffsetsTranslator&) = delete;
    COffsetsTranslator& operator=(const COffsetsTranslator&) = delete;

    /// Two UTF-16 byte offsets in start become two byte offsets in the text stored run by run in each run's script.
    /// paramErr for an odd start offset; a conversion's status when one fails; else how many were not placed.
    OSStatus TranslateUnicodeOffsets(CStyledText* inText, const UInt32* start, UInt32* converted);
    /// The reverse: two byte offsets in the stored text become two UTF-16 character offsets; how many were not placed.
    OSStatus TranslateOffsetsToUnicode(CStyledText* inText, const UInt32* start, UInt32* converted);
    /// paramErr when any of the first nb - 1 offsets is odd: the last may be the odd end marker.
    static OSStatus CheckOffsetsValidity(const UInt32* start, UInt32 nb);
    /// How many bytes of legacy text give at most outputLen bytes of UTF-16, and how many those give.
    OSErr TranslateToUnicode(const char* inputPtr, ByteOffset inputLen, ByteOffset outputLen, ByteOffset* oSourceRead,
        ByteOffset* oUnicodeLen, ScriptCode fromScript);

private:
    /// The run's characters as they are stored, in the script of its font; false for a run without text.
    bool StoredFormOf(CStyledText* inText, SInt32 inOffset, SInt32 inLength, CRunObject* inRun, ScriptCode* outScript,
        std::vector<UInt8>* outBytes);

    UnicodeMapping ucMapping { kTextEncodingUnicodeDefault, 0, kTextEncodingLatestMappingVersion };
    TextToUnicodeInfo fTxToUCInfo = nullptr;
    UnicodeToTextInfo fUCToTextInfo = nullptr;
};

/// The engine's one offsets translator, made when the first engine starts.
COffsetsTranslator* SharedOffsetsTranslator();
