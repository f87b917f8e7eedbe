// Unicode strings, held as UTF-16. A range that reaches outside a string is cut to it.
#pragma once

#include <Platform/KyBase.h>
#include <stdarg.h>

PX_BEGIN_C

typedef UInt32 KyStringEncoding;
enum PX_TYPED(KyStringEncoding) {
    kKyStringEncodingRoman = 0,
    kKyStringEncodingJapanese = 1,
    kKyStringEncodingChineseTrad = 2,
    kKyStringEncodingKorean = 3,
    kKyStringEncodingArabic = 4,
    kKyStringEncodingHebrew = 5,
    kKyStringEncodingGreek = 6,
    kKyStringEncodingCyrillic = 7,
    kKyStringEncodingThai = 21,
    kKyStringEncodingChineseSimp = 25,
    kKyStringEncodingCentralEurRoman = 29,
    kKyStringEncodingKeyboardGlyphs = 41,
    /// UTF-16 in host order; as an external representation it has a byte-order mark, or is big-endian.
    kKyStringEncodingUnicode = 0x100,
    kKyStringEncodingUTF16 = 0x100,
    kKyStringEncodingISOLatin1 = 0x201,
    /// Western, as Windows has it: a character for every byte, those of ISO Latin 1 from 0xA0 on.
    kKyStringEncodingWindowsLatin1 = 0x500,
    kKyStringEncodingASCII = 0x600,
    kKyStringEncodingUTF8 = 0x08000100,
    kKyStringEncodingUTF16BE = 0x10000100,
    kKyStringEncodingUTF16LE = 0x14000100,
};
#define kKyStringEncodingInvalidId 0xFFFFFFFFU

typedef KyOptionFlags KyStringCompareFlags;
enum PX_TYPED(KyStringCompareFlags) {
    kKyCompareCaseInsensitive = 0x01,
    kKyCompareBackwards = 0x04,
    kKyCompareAnchored = 0x08,
    kKyCompareNonliteral = 0x10,
    kKyCompareLocalized = 0x20,
    kKyCompareNumerically = 0x40,
    kKyCompareDiacriticInsensitive = 0x80,
};

typedef KyIndex KyStringNormalizationForm;
enum PX_TYPED(KyStringNormalizationForm) {
    kKyStringNormalizationFormD = 0,
    kKyStringNormalizationFormKD = 1,
    kKyStringNormalizationFormC = 2,
    kKyStringNormalizationFormKC = 3,
};

PLEXA_EXPORT KyTypeID KyStringGetTypeID(void);

/// Strings from text. They give NULL for an unknown encoding or for bytes that are not valid in it.
PLEXA_EXPORT KyStringRef KyStringCreateWithCString(
    KyAllocatorRef inAllocator, const char* inText, KyStringEncoding inEncoding);
PLEXA_EXPORT KyStringRef KyStringCreateWithPascalString(
    KyAllocatorRef inAllocator, const UInt8* inText, KyStringEncoding inEncoding);
PLEXA_EXPORT KyStringRef KyStringCreateWithBytes(KyAllocatorRef inAllocator, const UInt8* inBytes, KyIndex inCount,
    KyStringEncoding inEncoding, Boolean inIsExternal);
PLEXA_EXPORT KyStringRef KyStringCreateWithCharacters(
    KyAllocatorRef inAllocator, const UniChar* inCharacters, KyIndex inCount);
/// A string over the caller's units, which must outlive it; the deallocator frees them with it (kKyAllocatorNull:
/// never). NULL units with a count other than 0 give NULL.
PLEXA_EXPORT KyStringRef KyStringCreateWithCharactersNoCopy(
    KyAllocatorRef inAllocator, const UniChar* inCharacters, KyIndex inCount, KyAllocatorRef inContentsDeallocator);
PLEXA_EXPORT KyStringRef KyStringCreateFromExternalRepresentation(
    KyAllocatorRef inAllocator, KyDataRef inData, KyStringEncoding inEncoding);
/// An immutable copy: for an immutable string, the same object. NULL gives NULL.
PLEXA_EXPORT KyStringRef KyStringCreateCopy(KyAllocatorRef inAllocator, KyStringRef inString);
/// Formats as printf does, whatever the locale, with "%@" for an object, "%C" for a UniChar and "%2$@" positions.
PLEXA_EXPORT KyStringRef KyStringCreateWithFormat(
    KyAllocatorRef inAllocator, KyDictionaryRef inOptions, KyStringRef inFormat, ...);
PLEXA_EXPORT KyStringRef KyStringCreateWithFormatAndArguments(
    KyAllocatorRef inAllocator, KyDictionaryRef inOptions, KyStringRef inFormat, va_list inArguments);
/// Splits at every separator; empty pieces are kept.
PLEXA_EXPORT KyArrayRef KyStringCreateArrayBySeparatingStrings(
    KyAllocatorRef inAllocator, KyStringRef inString, KyStringRef inSeparator);
/// The bytes of a string; NULL when a character has no code and inLossByte is 0.
PLEXA_EXPORT KyDataRef KyStringCreateExternalRepresentation(
    KyAllocatorRef inAllocator, KyStringRef inString, KyStringEncoding inEncoding, UInt8 inLossByte);

/// The number of UTF-16 units; 0 for NULL.
PLEXA_EXPORT KyIndex KyStringGetLength(KyStringRef inString);
/// One unit; 0 outside the string.
PLEXA_EXPORT UniChar KyStringGetCharacterAtIndex(KyStringRef inString, KyIndex inIndex);
/// Copies units out.
PLEXA_EXPORT void KyStringGetCharacters(KyStringRef inString, KyRange inRange, UniChar* outCharacters);
/// The string's own units, valid until it changes. Never NULL for a string.
PLEXA_EXPORT const UniChar* KyStringGetCharactersPtr(KyStringRef inString);
/// Convert into a buffer; false when a character has no code or the text does not fit (the buffer then holds what came
/// before).
PLEXA_EXPORT Boolean KyStringGetCString(
    KyStringRef inString, char* outBuffer, KyIndex inBufferSize, KyStringEncoding inEncoding);
PLEXA_EXPORT Boolean KyStringGetPascalString(
    KyStringRef inString, UInt8* outBuffer, KyIndex inBufferSize, KyStringEncoding inEncoding);
/// The string's own 8-bit text if it keeps one. None does: callers convert instead.
PLEXA_EXPORT const char* KyStringGetCStringPtr(KyStringRef inString, KyStringEncoding inEncoding);
/// Converts whole characters while they fit and have a code (or inLossByte is not 0), and returns the units converted.
/// A NULL buffer only measures.
PLEXA_EXPORT KyIndex KyStringGetBytes(KyStringRef inString, KyRange inRange, KyStringEncoding inEncoding,
    UInt8 inLossByte, Boolean inIsExternal, UInt8* outBuffer, KyIndex inBufferSize, KyIndex* outUsed);
/// The most bytes that inLength units can need, without a terminator.
PLEXA_EXPORT KyIndex KyStringGetMaximumSizeForEncoding(KyIndex inLength, KyStringEncoding inEncoding);
/// The 8-bit encoding of the system's language.
PLEXA_EXPORT KyStringEncoding KyStringGetSystemEncoding(void);
/// The number that the string begins with, after white space; else 0. Integers saturate; the locale plays no part.
PLEXA_EXPORT SInt32 KyStringGetIntValue(KyStringRef inString);
PLEXA_EXPORT double KyStringGetDoubleValue(KyStringRef inString);

/// Orders two strings, or a range of the first and the second.
PLEXA_EXPORT KyComparisonResult KyStringCompare(
    KyStringRef inLeft, KyStringRef inRight, KyStringCompareFlags inOptions);
/// Finds a text; the location is kKyNotFound when it is absent or empty.
PLEXA_EXPORT KyRange KyStringFind(KyStringRef inString, KyStringRef inSought, KyStringCompareFlags inOptions);
/// Find a text, or a member of a set, within a range. outFound may be NULL.
PLEXA_EXPORT Boolean KyStringFindWithOptions(
    KyStringRef inString, KyStringRef inSought, KyRange inRange, KyStringCompareFlags inOptions, KyRange* outFound);
/// Literal tests; false for an empty affix.
PLEXA_EXPORT Boolean KyStringHasPrefix(KyStringRef inString, KyStringRef inPrefix);
/// The character, with its combining marks, that holds a unit.
PLEXA_EXPORT KyRange KyStringGetRangeOfComposedCharactersAtIndex(KyStringRef inString, KyIndex inIndex);

/// Mutable strings. The capacity is only a hint.
PLEXA_EXPORT KyMutableStringRef KyStringCreateMutable(KyAllocatorRef inAllocator, KyIndex inCapacity);
PLEXA_EXPORT KyMutableStringRef KyStringCreateMutableCopy(
    KyAllocatorRef inAllocator, KyIndex inCapacity, KyStringRef inString);
/// Add to the end.
PLEXA_EXPORT void KyStringAppend(KyMutableStringRef ioString, KyStringRef inText);
PLEXA_EXPORT void KyStringAppendPascalString(
    KyMutableStringRef ioString, const UInt8* inText, KyStringEncoding inEncoding);
/// Edit in place.
PLEXA_EXPORT void KyStringReplace(KyMutableStringRef ioString, KyRange inRange, KyStringRef inText);
PLEXA_EXPORT void KyStringReplaceAll(KyMutableStringRef ioString, KyStringRef inText);
/// Replaces every occurrence within a range, and returns how many there were.
PLEXA_EXPORT KyIndex KyStringFindAndReplace(KyMutableStringRef ioString, KyStringRef inSought, KyStringRef inText,
    KyRange inRange, KyStringCompareFlags inOptions);
/// Change case; a NULL locale means no language's special rules.
PLEXA_EXPORT void KyStringLowercase(KyMutableStringRef ioString, KyLocaleRef inLocale);
PLEXA_EXPORT void KyStringUppercase(KyMutableStringRef ioString, KyLocaleRef inLocale);
/// Brings the string to a Unicode normalisation form.
PLEXA_EXPORT void KyStringNormalize(KyMutableStringRef ioString, KyStringNormalizationForm inForm);

PX_END_C
