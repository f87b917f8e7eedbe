// The script and the legacy text encoding that the application runs in, and conversions to and from legacy text.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The application's legacy text encoding, as it was when first asked for.
PLEXA_EXPORT TextEncoding GetApplicationTextEncoding(void);

/// The application's script, as it was when first asked for.
PLEXA_EXPORT ScriptCode GetApplicationScript(void);

/// A string, which the caller releases, or NULL. The bytes 0x11 to 0x14 may stand for the system font's glyphs.
PLEXA_EXPORT KyStringRef TBStringCreateWithBytes(
    const UInt8* inBytes, ByteCount inLength, TextEncoding inEncoding, Boolean inAllowSysFontGlyphs);

/// Converts a string to the legacy encoding that holds it best, the application's for choice. `outEncoding` may be
/// NULL. When the text does not fit, what does is stored and the result is kTECOutputBufferFullStatus.
PLEXA_EXPORT OSStatus GetTextAndEncodingFromKyString(KyStringRef inString, UInt8* outText, ByteCount inTextMaxLength,
    ByteCount* outTextLength, TextEncoding* outEncoding);

/// A script's international value under a key ("OrvelDecimalSeparator", "OrvelItlbKeys" and the others): the
/// user's own when there is one, else what the script's resources hold; a value the caller releases, or NULL.
PLEXA_EXPORT KyTypeRef IntlGetValue(ScriptCode inScript, KyStringRef inKey);

/// Keeps the user's own value (NULL removes it) and makes it the script's; a value equal to the resource's removes
/// the customisation instead. paramErr for a key that is not known or a value that the field cannot hold, and
/// resNotFound for a resource id ("OrvelNumberResID" and the others) that names no resource; neither is then kept.
PLEXA_EXPORT OSStatus IntlSetValue(ScriptCode inScript, KyStringRef inKey, KyTypeRef inData);

/// Whether the user keeps a value of the key that differs from the resource's.
PLEXA_EXPORT Boolean IntlIsCustom(ScriptCode inScript, KyStringRef inKey);

PX_END_C
