// Style changes that events ask of a text object, each applied to the selection as one change that undoes.
#pragma once

#include <Plexa/UnicodeTextObjects.h>

/// Applies the font panel's typography: font features, single layout attributes and font variations, each array
/// taken as far as the shortest that goes with it; failures of single items are passed over.
void SetTypographicFeatures(KyDictionaryRef typographyDictionary, RUVObject iRUVObject);
OSStatus SetFontFeature(UInt16 iType, UInt16 iSelector, RUVObject iRUVObject);
OSStatus SetFontVariation(UInt32 variationAxis, SInt32 variationValue, RUVObject iRUVObject);
OSStatus SetRunaiTag(UInt32 iTag, RUVAttributeData iValue, UInt32 iSize, RUVObject iRUVObject);
/// The size, style and layout font that the whole selection shares; outputs of attributes it does not share are
/// left alone. The flags say which are shared (none when the query fails).
RUVContinuousFlags GetStyle(SInt16* oSize, SInt16* oFace, UInt32* oFontID, RUVObject iRUVObject);
