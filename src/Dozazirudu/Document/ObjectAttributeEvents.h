// Style changes that events ask of a text object, each applied to the selection as one change that undoes.
#pragma once

#include <Plexa/Types.h>
#include <Plexa/UnicodeTextObjects.h>

/// The offsets of an accessibility range value; false for another value, a negative range or one past what an
/// offset holds.
bool ReadAccessibleRange(KyTypeRef inValue, RUVOffset* outStart, RUVOffset* outEnd);
/// The characters of a range, held to the text, as a new string for the caller to release: an embedded object is the
/// object replacement character that stands for it in the text. Null when memory is short.
KyStringRef CopyAccessibleText(RUVObject inObject, RUVOffset inStart, RUVOffset inEnd);
/// Answers an accessibility request for the attributed string of the range in its parameter: the characters with,
/// per style run, the font, the colour and the underline. The status of the last call that gives one.
OSStatus SetTextAttributeString(EventRef inEvent, RUVObject iRUVObject);

/// Applies the font panel's typography: font features, single layout attributes and font variations, each array
/// taken as far as the shortest that goes with it; failures of single items are passed over.
void SetTypographicFeatures(KyDictionaryRef typographyDictionary, RUVObject iRUVObject);
OSStatus SetFontFeature(UInt16 iType, UInt16 iSelector, RUVObject iRUVObject);
OSStatus SetFontVariation(UInt32 variationAxis, SInt32 variationValue, RUVObject iRUVObject);
OSStatus SetRunaiTag(UInt32 iTag, RUVAttributeData iValue, UInt32 iSize, RUVObject iRUVObject);
/// The size, style and layout font that the whole selection shares; outputs of attributes it does not share are
/// left alone. The flags say which are shared (none when the query fails).
RUVContinuousFlags GetStyle(SInt16* oSize, SInt16* oFace, UInt32* oFontID, RUVObject iRUVObject);
