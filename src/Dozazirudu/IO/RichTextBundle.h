// The rich-text bundle, loaded by path on first need: its five entry points, through which rich text is read into
// text, run descriptions and document attributes and written from them, and the accessors of a run description.
#pragma once

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyURL.h>
#include <Platform/RunaFonts.h>
#include <Platform/SketchaTypes.h>

#include <string>

/// The bundle cannot be loaded or lacks the entry point.
constexpr OSStatus kRichTextBundleUnavailableErr = -4960;
/// The bundle, in the PlugIns folder of the toolbox's bundle.
constexpr char kRichTextBundleName[] = "ZOREFile.bundle";

/// Whether the bundle's code is loaded; the bundle is made once and kept.
Boolean LoadRTFBundle();
/// Another place for the bundle (empty: the toolbox's own), made anew at the next need.
void SetRTFBundlePath(const char* inPath);

OSStatus CallReadRTFData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallReadRTFDData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallReadRTFDoc(KyURLRef inFile, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes);
OSStatus CallWriteRTFDoc(KyURLRef inFile, KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes);
/// The document attributes go to the bundle under its own keys.
OSStatus CallFlattenRTFDoc(KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes, KyDataRef* outData);
/// The attributes under the bundle's keys, in a new dictionary; the keywords stay behind.
KyDictionaryRef ConvertToBzDocAttributes(KyDictionaryRef inAttributes);

// The accessors of a run description: a getter writes its value and answers true only when the key is there; a
// setter replaces the value and answers true, or reports a null dictionary and answers false.

Boolean GetRTFRunLocation(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunLocation(KyMutableDictionaryRef ioRun, UInt32 inValue);
Boolean GetRTFRunLength(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunLength(KyMutableDictionaryRef ioRun, UInt32 inValue);
/// The face of the "FontName", found by its PostScript name, as this library writes it, or else by its family name, as
/// other programs do; kInvalidFont when neither is installed.
Boolean GetRTFRunFontID(KyDictionaryRef inRun, RunaFontID* outValue);
/// The installed family that stands for a font that is not installed, chosen by the "FontKind" that the rich text gave
/// it ("serif", "monospace" and the like); kInvalidFontFamily when it gave none.
FMFontFamily GetRTFRunStandInFamily(KyDictionaryRef inRun);
Boolean SetRTFRunFontID(KyMutableDictionaryRef ioRun, RunaFontID inValue);
/// The "FontName" and the "FontKind" (empty when there is none) as the rich text gave them; false without a name.
Boolean GetRTFRunFontNameAndKind(KyDictionaryRef inRun, std::string* outName, std::string* outKind);
/// Sets the "FontName", unless none is given, and the "FontKind" of a font, which need not be installed.
Boolean SetRTFRunFontNameAndKind(KyMutableDictionaryRef ioRun, KyStringRef inName, KyStringRef inKind);
Boolean GetRTFRunPointSize(KyDictionaryRef inRun, Fixed* outValue);
Boolean SetRTFRunPointSize(KyMutableDictionaryRef ioRun, Fixed inValue);
Boolean GetRTFRunForegroundColor(KyDictionaryRef inRun, RGBColor* ioValue);
Boolean SetRTFRunForegroundColor(KyMutableDictionaryRef ioRun, const RGBColor& inValue);
Boolean GetRTFRunBackgroundColor(KyDictionaryRef inRun, RGBColor* ioValue);
Boolean SetRTFRunBackgroundColor(KyMutableDictionaryRef ioRun, const RGBColor& inValue);
Boolean GetRTFRunFontTraits(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunFontTraits(KyMutableDictionaryRef ioRun, UInt32 inValue);
/// Underlined whenever the key is there, whatever its value.
Boolean GetRTFRunUnderline(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunUnderline(KyMutableDictionaryRef ioRun, UInt32 inValue);
Boolean GetRTFRunAttachmentFileName(KyDictionaryRef inRun, KyStringRef* outValue);
Boolean SetRTFRunAttachmentFileName(KyMutableDictionaryRef ioRun, KyStringRef inValue);
/// A new URL of the attachment's file, which the caller releases; none without the key.
KyURLRef CopyURLFromRTFRunAttachmentFilePath(KyDictionaryRef inRun);
Boolean SetRTFRunAttachmentData(KyMutableDictionaryRef ioRun, KyDataRef inValue);
Boolean SetRTFRunAttachmentFileType(KyMutableDictionaryRef ioRun, UInt32 inValue);
Boolean GetRTFRunAlignment(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunAlignment(KyMutableDictionaryRef ioRun, UInt32 inValue);
Boolean GetRTFRunTabStops(KyDictionaryRef inRun, KyArrayRef* outValue);
Boolean SetRTFRunTabStops(KyMutableDictionaryRef ioRun, KyArrayRef inValue);
Boolean GetRTFRunKern(KyDictionaryRef inRun, float* outValue);
Boolean SetRTFRunKern(KyMutableDictionaryRef ioRun, float inValue);
Boolean GetRTFRunLigature(KyDictionaryRef inRun, UInt32* outValue);
Boolean SetRTFRunLigature(KyMutableDictionaryRef ioRun, UInt32 inValue);
