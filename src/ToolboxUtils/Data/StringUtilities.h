// Conversions between strings and legacy text, and two small string routines.
#pragma once

#include <Platform/KyString.h>
#include <Plexa/International.h>

/// These two return a string that the caller releases, or null.
KyStringRef TBStringCreateWithPascalString(
    ConstStr255Param inPascalString, TextEncoding inEncoding, bool inAllowSysFontGlyphs);
KyMutableStringRef TBStringCreateMutableWithBytes(const UInt8* inBytes, ByteCount inLength, TextEncoding inEncoding);

void TBStringSetCharacterAtIndex(KyMutableStringRef inString, SInt32 inIndex, UniChar inChar);

/// Stores as much of a string as fits. Returns the encoding, or kKyStringEncodingInvalidId when not all was stored.
TextEncoding KyStringGetBestEncodingAndString(KyStringRef inString, Str255 outString);

/// sscanf on a string. False only for a value that is not one.
[[gnu::format(scanf, 2, 3)]] bool ScanString(KyTypeRef inType, const char* inFormat, ...);

/// Turn a counted string into a C string, and back, in place. A C string is cut to 255 characters.
char* Plexkitp2cstr(StringPtr ioString);
StringPtr Plexkitc2pstr(char* ioString);
