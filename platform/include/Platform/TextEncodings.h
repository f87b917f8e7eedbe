// Text encodings, and the converters between them and Unicode. Lengths are in bytes.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

/// The encodings below 33 are those of the scripts with the same numbers.
enum PX_TYPED(TextEncoding) {
    kTextEncodingKivRoman = 0,
    kTextEncodingKivJapanese = 1,
    kTextEncodingKivChineseTrad = 2,
    kTextEncodingKivKorean = 3,
    kTextEncodingKivArabic = 4,
    kTextEncodingKivHebrew = 5,
    kTextEncodingKivGreek = 6,
    kTextEncodingKivCyrillic = 7,
    kTextEncodingKivThai = 21,
    kTextEncodingKivChineseSimp = 25,
    kTextEncodingKivCentralEurRoman = 29,
    kTextEncodingKivKeyboardGlyphs = 41,
    kTextEncodingKivUnicode = 126,
    kTextEncodingUnicodeDefault = 0x100,
    kTextEncodingISOLatin1 = 0x201,
    kTextEncodingWindowsLatin1 = 0x500,
    kTextEncodingASCII = 0x600,
    kTextEncodingUTF8 = 0x08000100,
    kTextEncodingUnknown = 0xFFFF,
};

enum PX_TYPED(UInt32) {
    kTextEncodingDefaultVariant = 0,
    kTextEncodingDefaultFormat = 0,
    kUnicodeUTF8Format = 2
};
enum PX_TYPED(SInt16) {
    kTextScriptDontCare = -128,
    kTextLanguageDontCare = -128,
    kTextRegionDontCare = -128
};

enum PX_TYPED(OSStatus) {
    kTextUnsupportedEncodingErr = -8738,
    kTextMalformedInputErr = -8739,
    kTECArrayFullErr = -8751,
    kTECPartialCharErr = -8753,
    kTECUnmappableElementErr = -8754,
    kTECUsedFallbacksStatus = -8783,
    kTECOutputBufferFullStatus = -8785,
};

/// Compose an encoding and take one apart.
PLEXA_EXPORT TextEncoding CreateTextEncoding(UInt32 inBase, UInt32 inVariant, UInt32 inFormat);
PLEXA_EXPORT UInt32 GetTextEncodingBase(TextEncoding inEncoding);

/// The encoding of a script; paramErr when the script is unknown. The font name may be null.
PLEXA_EXPORT OSStatus UpgradeScriptInfoToTextEncoding(ScriptCode inScript, LangCode inLanguage, RegionCode inRegion,
    ConstStr255Param inFontName, TextEncoding* outEncoding);

/// The script of an encoding; paramErr when it has none. Language and font name may be null. The name is always
/// empty: no encoding needs a font of its own.
PLEXA_EXPORT OSStatus RevertTextEncodingToScriptInfo(
    TextEncoding inEncoding, ScriptCode* outScript, LangCode* outLanguage, StringPtr outFontName);

typedef struct UnicodeMapping {
    TextEncoding unicodeEncoding;
    TextEncoding otherEncoding;
    SInt32 mappingVersion;
} UnicodeMapping;

typedef struct TextEncodingRun {
    ByteOffset offset;
    TextEncoding textEncoding;
} TextEncodingRun;

typedef struct OpaqueUnicodeToTextRunInfo* UnicodeToTextRunInfo;

enum PX_TYPED(OptionBits) {
    kUnicodeUseFallbacksMask = 0x1,
    kUnicodeLooseMappingsMask = 0x20,
    kUnicodeTextRunMask = 0x80,
    kUnicodeKeepSameEncodingMask = 0x100
};
enum PX_TYPED(OptionBits) {
    kUnicodeFallbackDefaultOnly = 0,
    kUnicodeFallbackCustomOnly = 1,
    kUnicodeFallbackDefaultFirst = 2,
    kUnicodeFallbackCustomFirst = 3
};

/// As a count of encodings: the list's one entry is preferred, and every script's encoding may be used.
enum PX_TYPED(ItemCount) {
    kUnicodePreferFirstEncoding = 0x80000000
};

/// Writes the stand-in for one character that no encoding holds, or returns kTECUnmappableElementErr.
typedef OSStatus (*UnicodeToTextFallbackProcPtr)(const UniChar* inSource, ByteCount inSourceLength,
    ByteCount* outSourceUsed, UInt8* outText, ByteCount inTextRoom, ByteCount* outTextLength, void* inInfo,
    const UnicodeMapping* inMapping);
typedef UnicodeToTextFallbackProcPtr UnicodeToTextFallbackUPP;

/// Makes a converter to the listed encodings (every script's for a count of 0); the caller disposes of it.
PLEXA_EXPORT OSStatus CreateUnicodeToTextRunInfoByEncoding(
    ItemCount inCount, const TextEncoding* inEncodings, UnicodeToTextRunInfo* outConverter);
PLEXA_EXPORT OSStatus DisposeUnicodeToTextRunInfo(UnicodeToTextRunInfo* ioConverter);

/// Forgets the encoding that the last conversion ended in.
PLEXA_EXPORT OSStatus ResetUnicodeToTextRunInfo(UnicodeToTextRunInfo ioConverter);

/// Sets the fallback and its turn. The default one writes a look-alike; the last resort is a question mark.
PLEXA_EXPORT OSStatus SetFallbackUnicodeToTextRun(
    UnicodeToTextRunInfo ioConverter, UnicodeToTextFallbackUPP inFallback, OptionBits inSequence, void* inInfo);

/// Converts to runs of encodings: without kUnicodeTextRunMask to one run, in the encoding that holds the most.
/// Offsets into the source, ascending, become offsets into the text. Gives kTECUsedFallbacksStatus after a fallback,
/// and kTECOutputBufferFullStatus, kTECArrayFullErr or kTECUnmappableElementErr with what was converted so far.
PLEXA_EXPORT OSStatus ConvertFromUnicodeToTextRun(UnicodeToTextRunInfo ioConverter, ByteCount inSourceLength,
    const UniChar* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inTextRoom, ByteCount* outSourceUsed,
    ByteCount* outTextLength, void* outText, ItemCount inRunRoom, ItemCount* outRunCount, TextEncodingRun* outRuns);

typedef struct OpaqueTextToUnicodeInfo* TextToUnicodeInfo;
typedef struct OpaqueUnicodeToTextInfo* UnicodeToTextInfo;

enum PX_TYPED(SInt32) {
    kTextEncodingLatestMappingVersion = -1
};

/// Converters between one encoding and Unicode (UTF-16); the caller disposes of them. A mapping names the Unicode
/// side and the other side; the Unicode side must be UTF-16. kTextUnsupportedEncodingErr for an encoding without
/// characters here.
PLEXA_EXPORT OSStatus CreateTextToUnicodeInfo(const UnicodeMapping* inMapping, TextToUnicodeInfo* outConverter);
PLEXA_EXPORT OSStatus CreateTextToUnicodeInfoByEncoding(TextEncoding inEncoding, TextToUnicodeInfo* outConverter);
PLEXA_EXPORT OSStatus CreateUnicodeToTextInfo(const UnicodeMapping* inMapping, UnicodeToTextInfo* outConverter);
PLEXA_EXPORT OSStatus CreateUnicodeToTextInfoByEncoding(TextEncoding inEncoding, UnicodeToTextInfo* outConverter);
PLEXA_EXPORT OSStatus DisposeTextToUnicodeInfo(TextToUnicodeInfo* ioConverter);
PLEXA_EXPORT OSStatus DisposeUnicodeToTextInfo(UnicodeToTextInfo* ioConverter);

/// Points a converter at another mapping; it keeps its old one when the new one is refused.
PLEXA_EXPORT OSStatus ChangeTextToUnicodeInfo(TextToUnicodeInfo ioConverter, const UnicodeMapping* inMapping);
PLEXA_EXPORT OSStatus ChangeUnicodeToTextInfo(UnicodeToTextInfo ioConverter, const UnicodeMapping* inMapping);

/// Forgets a character cut at the end of the last conversion.
PLEXA_EXPORT OSStatus ResetUnicodeToTextInfo(UnicodeToTextInfo ioConverter);

/// Converts bytes to UTF-16. Offsets into the source, ascending, become offsets into the result (both in bytes);
/// offsets that fall inside a character go to its start. Gives kTECOutputBufferFullStatus, kTECPartialCharErr for a
/// source cut inside a character, kTextMalformedInputErr or kTECArrayFullErr, with what was converted so far.
PLEXA_EXPORT OSStatus ConvertFromTextToUnicode(TextToUnicodeInfo ioConverter, ByteCount inSourceLength,
    const void* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inOutputRoom, ByteCount* outSourceRead,
    ByteCount* outUnicodeLength, UniChar* outUnicode);

/// Converts UTF-16 to bytes, as above. A character that the encoding lacks stops the conversion with
/// kTECUnmappableElementErr, or with kUnicodeLooseMappingsMask or kUnicodeUseFallbacksMask becomes a look-alike
/// (fallbacks: or a question mark, with kTECUsedFallbacksStatus).
PLEXA_EXPORT OSStatus ConvertFromUnicodeToText(UnicodeToTextInfo ioConverter, ByteCount inSourceLength,
    const UniChar* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inOutputRoom, ByteCount* outSourceRead,
    ByteCount* outTextLength, void* outText);

/// The scripts that are installed, bit n standing for script n: a converter to runs of every script's encoding
/// takes these alone. Until told, every script that the system has counts as installed.
PLEXA_EXPORT void SetUnicodeConverterInstalledScripts(UInt32 inScripts);
PLEXA_EXPORT UInt32 GetUnicodeConverterInstalledScripts(void);

/// Makes a converter to runs of the mappings' encodings (every installed script's for a count of 0); the caller
/// disposes of it with DisposeUnicodeToTextRunInfo.
PLEXA_EXPORT OSStatus CreateUnicodeToTextRunInfo(
    ItemCount inCount, const UnicodeMapping* inMappings, UnicodeToTextRunInfo* outConverter);

typedef struct ScriptCodeRun {
    ByteOffset offset;
    ScriptCode script;
} ScriptCodeRun;

/// As ConvertFromUnicodeToTextRun, with the script of each run in place of its encoding.
PLEXA_EXPORT OSStatus ConvertFromUnicodeToScriptCodeRun(UnicodeToTextRunInfo ioConverter, ByteCount inSourceLength,
    const UniChar* inSource, OptionBits inFlags, ItemCount inOffsetCount, const ByteOffset* inOffsets,
    ItemCount* outOffsetCount, ByteOffset* outOffsets, ByteCount inTextRoom, ByteCount* outSourceUsed,
    ByteCount* outTextLength, void* outText, ItemCount inRunRoom, ItemCount* outRunCount, ScriptCodeRun* outRuns);

typedef struct OpaqueTECObjectRef* TECObjectRef;

/// A converter between two encodings, either of which may be UTF-8 or UTF-16 (host order); the caller disposes of it.
/// kTextUnsupportedEncodingErr for an encoding without characters here.
PLEXA_EXPORT OSStatus TECCreateConverter(TECObjectRef* outConverter, TextEncoding inInput, TextEncoding inOutput);
PLEXA_EXPORT OSStatus TECDisposeConverter(TECObjectRef inConverter);

/// Converts whole characters. Gives kTECOutputBufferFullStatus when the next one does not fit, kTECPartialCharErr for
/// an input cut inside a character, kTextMalformedInputErr or kTECUnmappableElementErr, with the counts of what was
/// converted so far.
PLEXA_EXPORT OSStatus TECConvertText(TECObjectRef inConverter, const void* inInput, ByteCount inInputLength,
    ByteCount* outInputRead, void* outOutput, ByteCount inOutputRoom, ByteCount* outOutputLength);

PX_END_C
