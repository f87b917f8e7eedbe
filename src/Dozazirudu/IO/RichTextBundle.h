// The rich-text bundle's five entry points, through which rich text is read into text and run descriptions and
// written from them.
#pragma once

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyURL.h>

/// The bundle cannot be loaded or lacks the entry point.
constexpr OSStatus kRichTextBundleUnavailableErr = -4960;

OSStatus CallReadRTFData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallReadRTFDData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallReadRTFDoc(KyURLRef inFile, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallWriteRTFDoc(KyURLRef inFile, KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes);
OSStatus CallFlattenRTFDoc(KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes, KyDataRef* outData);
