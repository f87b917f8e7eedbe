// The rich-text bundle bridge: the bundle is made from its path the first time rich text is read or written, its
// entry points are looked up by name at each call, and a missing bundle or entry point answers -4960.

#include "Dozazirudu/IO/RichTextBundle.h"

#include "Dozazirudu/Media/MediaLibrary.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Plexa/TextDocumentKeys.h>

#include <Platform/Fonts.h>
#include <Platform/KyBundle.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// The one reference to the bundle, shared by the calls below: LoadRTFBundle fills it, EntryPoint
// looks functions up in it, and SetRTFBundlePath releases it and sets it back to null. Null means
// that the next need makes the bundle from its path.
KyBundleRef gRTFSupportBundle = nullptr;

// The path set by SetRTFBundlePath; empty stands for the place that PlugInPath gives.
std::string& BundlePath()
{
    // Made on first use and never deleted, so the string is ready for a call made during static
    // initialisation and still there for one made while the program exits.
    static auto* const sPath = new std::string;
    return *sPath;
}

using ReadDataProc = OSStatus (*)(KyDataRef, KyStringRef*, KyArrayRef*, KyDictionaryRef*);
using ReadDocProc = OSStatus (*)(KyURLRef, KyStringRef*, KyArrayRef*, KyDictionaryRef*);
using WriteDocProc = OSStatus (*)(KyURLRef, KyStringRef, KyArrayRef, KyDictionaryRef);
using FlattenDocProc = OSStatus (*)(KyStringRef, KyArrayRef, KyDictionaryRef, KyDataRef*);

/// The entry point of that name, or none with a report under the caller's label and, in `outMissing`, what the call
/// answers: memFullErr when memory ran short while the bundle or the entry point was looked for, which may well be
/// there, else -4960.
template<typename Proc>
Proc EntryPoint(const char* inName, const char* inLabel, OSStatus& outMissing)
{
    // The watch starts before the bundle is looked for, so that a shortage during the load, the
    // making of the name or the lookup counts.
    const MemoryShortageWatch shortage;
    // Asked at the moment of failure, not here: the answer depends on what has happened by then.
    const auto missing = [&] { return shortage.Happened() ? OSStatus { memFullErr } : kRichTextBundleUnavailableErr; };
    if (!LoadRTFBundle()) {
        outMissing = missing();
        PX_REPORT("LoadRTFBundle()", inLabel, outMissing);
        return nullptr;
    }
    // The names passed in are plain ASCII literals, so the encoding cannot make this fail; a null
    // string is answered as a shortage without asking the watch.
    const auto name = Adopted(KyStringCreateWithCString(nullptr, inName, kKyStringEncodingUTF8));
    if (name == nullptr) {
        outMissing = memFullErr;
        PX_REPORT("entry point", inLabel, outMissing);
        return nullptr;
    }
    // The cast is unchecked: Proc must match the function that the bundle exports under this name,
    // or the call goes wrong at run time with no word from the compiler. The pointer belongs to
    // the bundle's code, so it is fetched for each call and not kept across SetRTFBundlePath.
    auto* proc = reinterpret_cast<Proc>(KyBundleGetFunctionPointerForName(gRTFSupportBundle, name));
    if (proc == nullptr) {
        outMissing = missing();
        PX_REPORT("entry point", inLabel, outMissing);
    }
    return proc;
}

/// Makes a write of the bundle: the objects that the bundle reads and makes answer a shortage of memory by leaving out
/// what they could not hold, so a write during which memory ran short answers memFullErr rather than a document with
/// its text or its styles missing.
template<typename Write>
OSStatus WrittenWhole(Write inWrite)
{
    // Started before the write, since the watch can only tell of shortages within its own life.
    const MemoryShortageWatch shortage;
    const OSStatus status = inWrite();
    // An error of the write's own goes back unchanged; only a success is turned into memFullErr. A
    // write that answers paramErr during a shortage still answers paramErr.
    return status == noErr && shortage.Happened() ? OSStatus { memFullErr } : status;
}

// Must equal the number of pairs in TranslatedKeys: one pair too many does not compile, but one
// too few leaves a pair of null keys at the end, which ConvertToBzDocAttributes would look up.
constexpr size_t kTranslatedKeyCount = 9;
/// The style of a family's plain face.
constexpr FMFontStyle kPlainFace = 0;

// Pairs of the key that callers use, first, and the bundle's key for the same attribute, second;
// ConvertToBzDocAttributes relies on that order.
const std::array<std::pair<KyStringRef, KyStringRef>, kTranslatedKeyCount>& TranslatedKeys()
{
    static const std::array<std::pair<KyStringRef, KyStringRef>, kTranslatedKeyCount> sKeys { {
        { kRUVDocumentAttributeTitleKey, KYSTR("BzTitleDocumentAttribute") },
        { kRUVDocumentAttributeCompanyNameKey, KYSTR("BzCompanyDocumentAttribute") },
        { kRUVDocumentAttributeSubjectKey, KYSTR("BzSubjectDocumentAttribute") },
        { kRUVDocumentAttributeAuthorKey, KYSTR("BzAuthorDocumentAttribute") },
        { kRUVDocumentAttributeCommentKey, KYSTR("BzCommentDocumentAttribute") },
        { kRUVDocumentAttributeEditorKey, KYSTR("BzEditorDocumentAttribute") },
        { kRUVDocumentAttributeCreationTimeKey, KYSTR("BzCreationTimeDocumentAttribute") },
        { kRUVDocumentAttributeModificationTimeKey, KYSTR("BzModificationTimeDocumentAttribute") },
        { kRUVDocumentAttributeCopyrightKey, KYSTR("BzCopyrightDocumentAttribute") },
    } };
    return sKeys;
}

// Run description values.

KyStringRef KeyOf(const char* inKey)
{
    // The callers use the string as a borrowed constant and do not release it.
    return _KyStringMakeConstant(inKey);
}

// Reads a number of whatever stored type as a double, so one reader serves the SInt32, SInt64,
// float and double setters below. The type is checked before the cast because descriptions come
// from files: a string under the key reads as if the key were absent.
bool GetDouble(KyDictionaryRef inRun, const char* inKey, double* outValue)
{
    if (inRun == nullptr)
        return false;
    const void* value = KyDictionaryGetValue(inRun, KeyOf(inKey));
    return value != nullptr && KyGetTypeID(value) == KyNumberGetTypeID()
        && KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberDoubleType, outValue);
}

// Goes through SInt64 because turning a negative double straight into an unsigned type is
// undefined. The last step keeps the low 32 bits: 3.7 gives 3, and -1 gives 4294967295, which
// undoes the signed form in which the setters store large values. The limit 9.2e18 lies just under
// 2 to the 63rd, so the first cast fits.
bool GetInteger(KyDictionaryRef inRun, const char* inKey, UInt32* outValue)
{
    double value = 0;
    if (!GetDouble(inRun, inKey, &value))
        return false;
    // The numbers come from files: NaN reads as 0, and a number past the 64-bit range as the nearer end of it.
    constexpr double kWidest = 9.2e18;
    *outValue = static_cast<UInt32>(static_cast<SInt64>(std::isnan(value) ? 0 : std::clamp(value, -kWidest, kWidest)));
    return true;
}

// A null value is not reported and leaves an earlier value under the key in place; it is how a
// number that could not be made, or an optional object, arrives here.
Boolean SetValue(KyMutableDictionaryRef ioRun, const char* inKey, const void* inValue)
{
    PX_REQUIRE_AS(ioRun != nullptr, "runAttrsDic != NULL", "Bail", Boolean { false });
    if (inValue == nullptr)
        return false;
    KyDictionarySetValue(ioRun, KeyOf(inKey), inValue);
    return true;
}

// The type code must describe T exactly, as KyNumberCreate reads the value through a bare pointer:
// SInt32 with kKyNumberSInt32Type, double with kKyNumberDoubleType. The number made here is
// released on return, so the dictionary must retain its values, as one with the type value
// callbacks does.
template<typename T>
Boolean SetNumber(KyMutableDictionaryRef ioRun, const char* inKey, KyNumberType inType, T inValue)
{
    PX_REQUIRE_AS(ioRun != nullptr, "runAttrsDic != NULL", "Bail", Boolean { false });
    const auto number = Adopted(KyNumberCreate(nullptr, inType, &inValue));
    return SetValue(ioRun, inKey, number.Get());
}

// T must be the reference type that goes with the type ID. The object is borrowed from the
// dictionary: a caller that needs it longer than the dictionary holds it must retain it. On false
// the output is untouched.
template<typename T>
Boolean GetObject(KyDictionaryRef inRun, const char* inKey, KyTypeID inType, T* outValue)
{
    if (inRun == nullptr)
        return false;
    const void* value = KyDictionaryGetValue(inRun, KeyOf(inKey));
    if (value == nullptr || KyGetTypeID(value) != inType)
        return false;
    *outValue = static_cast<T>(value);
    return true;
}

// A colour channel runs from 0 to 65535, so a stored 1.0 is a full channel.
constexpr double kColorScale = 65535;
// One whole point in 16.16 fixed point: 12 points are 786432.
constexpr double kFixedScale = 65536;
/// Room for the longest kind of font, "sans-serif", and its end.
constexpr size_t kLongestFontKind = 16;

// Looks up one key a channel, such as "ForegroundColorRed", and writes only the channels it finds;
// the others keep what the caller put there, so the colour must be initialised first. One channel
// is enough for true: from black, a lone red of 1.0 gives pure red. Values are held to 0 to 1
// before scaling, so 1.5 gives 65535 and 0.5 gives 32767.
Boolean GetColor(KyDictionaryRef inRun, const std::string& inPrefix, RGBColor* ioColor)
{
    PX_REQUIRE_AS(ioColor != nullptr, "color != NULL", "Bail", Boolean { false });
    bool found = false;
    for (auto [suffix, channel] : { std::pair { "Red", &ioColor->red }, std::pair { "Green", &ioColor->green },
             std::pair { "Blue", &ioColor->blue } })
        if (double value = 0; GetDouble(inRun, (inPrefix + suffix).c_str(), &value)) {
            *channel = static_cast<UInt16>(std::clamp(value, 0.0, 1.0) * kColorScale);
            found = true;
        }
    return found;
}

// The scale is a double, so the division keeps the fraction: a channel of 13107 is stored as 0.2.
Boolean SetColor(KyMutableDictionaryRef ioRun, const std::string& inPrefix, const RGBColor& inColor)
{
    PX_REQUIRE_AS(ioRun != nullptr, "runAttrsDic != NULL", "Bail", Boolean { false });
    for (auto [suffix, channel] :
        { std::pair { "Red", inColor.red }, std::pair { "Green", inColor.green }, std::pair { "Blue", inColor.blue } })
        SetNumber(ioRun, (inPrefix + suffix).c_str(), kKyNumberDoubleType, channel / kColorScale);
    return true;
}

}

// Null and the empty string both bring back the toolbox's own place. The old bundle is let go at
// once, so this must not run while one of its functions is in use.
void SetRTFBundlePath(const char* inPath)
{
    BundlePath() = inPath != nullptr ? inPath : "";
    if (gRTFSupportBundle != nullptr)
        KyRelease(gRTFSupportBundle);
    gRTFSupportBundle = nullptr;
}

Boolean LoadRTFBundle()
{
    // Found once, the bundle is not looked for again; code that failed to load is loaded again by the lookup of
    // an entry point, and its absence shows there.
    if (gRTFSupportBundle != nullptr)
        return true;
    // Held in a local string so that the bytes passed on the next lines stay valid through the
    // call.
    const std::string path = BundlePath().empty() ? PlugInPath(kRichTextBundleName) : BundlePath();
    // The last argument marks the path as a directory, which a bundle is.
    const auto libUrl = Adopted(KyURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<KyIndex>(path.size()), true));
    PX_REQUIRE(libUrl != NULL, "LoadRTFBundle_Err", Boolean { false });
    // When this fails the global stays null, so the next call looks for the bundle again.
    gRTFSupportBundle = KyBundleCreate(nullptr, libUrl);
    PX_REQUIRE(gRTFSupportBundle != NULL, "LoadRTFBundle_Err", Boolean { false });
    if (!KyBundleIsExecutableLoaded(gRTFSupportBundle))
        KyBundleLoadExecutable(gRTFSupportBundle);
    // Asked of the bundle afresh, so it holds both for code that was loaded before and for code
    // loaded just now.
    return KyBundleIsExecutableLoaded(gRTFSupportBundle);
}

// Here and in the other calls, `missing` is meaningful only when there is no entry point;
// otherwise the bundle's own status goes back. Reads are not passed through WrittenWhole.
OSStatus CallReadRTFData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    OSStatus missing = noErr;
    const auto proc = EntryPoint<ReadDataProc>("ZOREFile_ReadRTFData", "CallReadRTFData_Err", missing);
    return proc != nullptr ? proc(inData, outText, outRuns, outAttributes) : missing;
}

OSStatus CallReadRTFDData(KyDataRef inData, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    OSStatus missing = noErr;
    const auto proc = EntryPoint<ReadDataProc>("ZOREFile_ReadRTFDData", "CallReadRTFDData_Err", missing);
    return proc != nullptr ? proc(inData, outText, outRuns, outAttributes) : missing;
}

// ReadDocProc differs from ReadDataProc only in its first argument, a URL in place of data, so the
// type given to EntryPoint must be changed together with the name.
OSStatus CallReadRTFDoc(KyURLRef inFile, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    OSStatus missing = noErr;
    const auto proc = EntryPoint<ReadDocProc>("ZOREFile_ReadRTFDoc", "CallReadRTFDoc_Err", missing);
    return proc != nullptr ? proc(inFile, outText, outRuns, outAttributes) : missing;
}

// The attributes go on as they come, without the translation that CallFlattenRTFDoc makes.
OSStatus CallWriteRTFDoc(KyURLRef inFile, KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes)
{
    OSStatus missing = noErr;
    const auto proc = EntryPoint<WriteDocProc>("ZOREFile_WriteRTFDoc", "CallWriteRTFDoc_Err", missing);
    if (proc == nullptr)
        return missing;
    return WrittenWhole([&] { return proc(inFile, inText, inRuns, inAttributes); });
}

OSStatus CallFlattenRTFDoc(KyStringRef inText, KyArrayRef inRuns, KyDictionaryRef inAttributes, KyDataRef* outData)
{
    OSStatus missing = noErr;
    const auto proc = EntryPoint<FlattenDocProc>("ZOREFile_FlattenRTFDoc", "CallWriteRTFDoc_Err", missing);
    if (proc == nullptr)
        return missing;
    // The attributes are translated inside the watched write, so a shortage that drops one of them
    // also fails the write. The translated dictionary lives until the bundle returns; null
    // attributes stay null and do not become an empty dictionary.
    const OSStatus status = WrittenWhole([&] {
        const auto translated = Adopted(inAttributes != nullptr ? ConvertToBzDocAttributes(inAttributes) : nullptr);
        return proc(inText, inRuns, translated.Get(), outData);
    });
    // WrittenWhole can turn a success that already made its data into memFullErr, and a caller
    // that sees an error does not expect data to release. The caller must set *outData to null
    // beforehand, since whatever it holds after such a failure is released.
    if (status == memFullErr && outData != nullptr && *outData != nullptr) {
        KyRelease(*outData);
        *outData = nullptr;
    }
    return status;
}

// The caller owns the result, which is empty, not null, for null attributes. Attributes outside
// the table are dropped.
KyDictionaryRef ConvertToBzDocAttributes(KyDictionaryRef inAttributes)
{
    KyMutableDictionaryRef translated =
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
    if (inAttributes == nullptr)
        return translated;
    // A document read from rich text holds its attributes under the bundle's own keys: they go back as they came.
    for (const auto& [key, bundleKey] : TranslatedKeys()) {
        // The caller's key comes first, so it wins when a dictionary holds the same attribute
        // under both keys.
        const void* value = KyDictionaryGetValue(inAttributes, key);
        if (value == nullptr)
            value = KyDictionaryGetValue(inAttributes, bundleKey);
        if (value != nullptr)
            KyDictionarySetValue(translated, bundleKey, value);
    }
    return translated;
}

// Accessors.

Boolean GetRTFRunLocation(KyDictionaryRef inRun, UInt32* outValue)
{
    return GetInteger(inRun, "Location", outValue);
}

Boolean SetRTFRunLocation(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    // A value above the signed range is stored as negative and comes back whole: 3000000000 is
    // stored as -1294967296, and GetInteger returns 3000000000.
    return SetNumber(ioRun, "Location", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}

Boolean GetRTFRunLength(KyDictionaryRef inRun, UInt32* outValue)
{
    return GetInteger(inRun, "Length", outValue);
}

Boolean SetRTFRunLength(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "Length", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}

// True means only that a name is there: for a font that is not installed the answer is true with
// kInvalidFont, so a caller must test both, as CreateTextRun does.
Boolean GetRTFRunFontID(KyDictionaryRef inRun, RunaFontID* outValue)
{
    KyStringRef name = nullptr;
    if (!GetObject(inRun, "FontName", KyStringGetTypeID(), &name))
        return false;
    RunaFontID font = kInvalidFont;
    if (FindRunaFontFromName(name, kFontPostScriptName, &font) == noErr) {
        *outValue = font;
        return true;
    }
    // A family name, as other programs write it, stands for the family's plain face, not the first that is listed.
    FMFontFamily family = kInvalidFontFamily;
    FMFont plain = kInvalidFont;
    // The name may find whichever face of the family, so its family is asked for and then that
    // family's face of style 0. If either of these steps fails, the face first found is kept.
    if (FindRunaFontFromName(name, kFontFamilyName, &font) != noErr)
        font = kInvalidFont;
    else if (FMGetFontFamilyInstanceFromFont(font, &family, nullptr) == noErr
        && FMGetFontFromFontFamilyInstance(family, kPlainFace, &plain, nullptr) == noErr)
        font = plain;
    *outValue = font;
    return true;
}

// A kind too long for the 16 bytes fails the conversion and counts as no kind; "sans-serif" takes
// 11 with its end. StandInFamily then falls back to the system script's font.
FMFontFamily GetRTFRunStandInFamily(KyDictionaryRef inRun)
{
    KyStringRef kind = nullptr;
    char text[kLongestFontKind] = {};
    if (!GetObject(inRun, "FontKind", KyStringGetTypeID(), &kind)
        || !KyStringGetCString(kind, text, sizeof text, kKyStringEncodingUTF8))
        return kInvalidFontFamily;
    return FMGetFontFamilyForKind(text);
}

// A font without a PostScript name writes nothing, so an empty "FontName" never gets into a
// description from here.
Boolean SetRTFRunFontID(KyMutableDictionaryRef ioRun, RunaFontID inValue)
{
    PX_REQUIRE_AS(ioRun != nullptr, "runAttrsDic != NULL", "Bail", Boolean { false });
    const auto text = Adopted(CopyRunaFontName(inValue, kFontPostScriptName));
    if (text == nullptr || KyStringGetLength(text.Get()) == 0)
        return false;
    return SetValue(ioRun, "FontName", text.Get());
}

// Without a name both outputs are untouched; with an empty one both are written and the answer is
// still false, which keeps CreateTextRun from marking a style with a nameless font.
Boolean GetRTFRunFontNameAndKind(KyDictionaryRef inRun, std::string* outName, std::string* outKind)
{
    KyStringRef name = nullptr;
    KyStringRef kind = nullptr;
    if (!GetObject(inRun, "FontName", KyStringGetTypeID(), &name))
        return false;
    *outName = ToStdString(name);
    *outKind = GetObject(inRun, "FontKind", KyStringGetTypeID(), &kind) ? ToStdString(kind) : std::string {};
    return !outName->empty();
}

// The answer speaks for the kind alone: a name with a null kind is stored and answers false. A
// null name adds the kind to a "FontName" already written, as DescribeFont does after
// SetRTFRunFontID.
Boolean SetRTFRunFontNameAndKind(KyMutableDictionaryRef ioRun, KyStringRef inName, KyStringRef inKind)
{
    PX_REQUIRE_AS(ioRun != nullptr, "runAttrsDic != NULL", "Bail", Boolean { false });
    if (inName != nullptr)
        SetValue(ioRun, "FontName", inName);
    return inKind != nullptr && SetValue(ioRun, "FontKind", inKind);
}

// Scales to fixed point and holds the result to 32 bits before the cast: 12.5 points give 819200,
// while 40000 points would give 2621440000 and are held to 2147483647, just under 32768 points.
Boolean GetRTFRunPointSize(KyDictionaryRef inRun, Fixed* outValue)
{
    double value = 0;
    if (!GetDouble(inRun, "PointSize", &value))
        return false;
    *outValue = static_cast<Fixed>(std::trunc(std::clamp(value * kFixedScale, -2147483647.0, 2147483647.0)));
    return true;
}

// A float holds sizes up to 256 points without loss, as their fixed-point values fit its 24 bits
// of precision.
Boolean SetRTFRunPointSize(KyMutableDictionaryRef ioRun, Fixed inValue)
{
    return SetNumber(ioRun, "PointSize", kKyNumberFloatType, static_cast<float>(inValue / kFixedScale));
}

Boolean GetRTFRunForegroundColor(KyDictionaryRef inRun, RGBColor* ioValue)
{
    return GetColor(inRun, "ForegroundColor", ioValue);
}

Boolean SetRTFRunForegroundColor(KyMutableDictionaryRef ioRun, const RGBColor& inValue)
{
    return SetColor(ioRun, "ForegroundColor", inValue);
}

Boolean GetRTFRunBackgroundColor(KyDictionaryRef inRun, RGBColor* ioValue)
{
    return GetColor(inRun, "BackgroundColor", ioValue);
}

Boolean SetRTFRunBackgroundColor(KyMutableDictionaryRef ioRun, const RGBColor& inValue)
{
    return SetColor(ioRun, "BackgroundColor", inValue);
}

// The bits come back unfiltered; CreateTextRun picks out those it knows, so 3 means italic (1) and
// bold (2).
Boolean GetRTFRunFontTraits(KyDictionaryRef inRun, UInt32* outValue)
{
    return GetInteger(inRun, "FontTraits", outValue);
}

Boolean SetRTFRunFontTraits(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "FontTraits", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}

Boolean GetRTFRunUnderline(KyDictionaryRef inRun, UInt32* outValue)
{
    if (inRun == nullptr || !KyDictionaryContainsKey(inRun, KeyOf("Underline")))
        return false;
    *outValue = 1;
    return true;
}

// Storing 0 does not take the underline away, because GetRTFRunUnderline looks only for the key; a
// run that is not underlined must go without it, as SetTextRunInfo leaves it.
Boolean SetRTFRunUnderline(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "Underline", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}

// The string is borrowed from the description and must not be released.
Boolean GetRTFRunAttachmentFileName(KyDictionaryRef inRun, KyStringRef* outValue)
{
    return GetObject(inRun, "AttachmentFileName", KyStringGetTypeID(), outValue);
}

Boolean SetRTFRunAttachmentFileName(KyMutableDictionaryRef ioRun, KyStringRef inValue)
{
    return SetValue(ioRun, "AttachmentFileName", inValue);
}

// The string is parsed as a URL, not as a plain file path, and one that does not parse gives null.
// Where the URL points is not checked here.
KyURLRef CopyURLFromRTFRunAttachmentFilePath(KyDictionaryRef inRun)
{
    KyStringRef path = nullptr;
    if (!GetObject(inRun, "AttachmentFilePath", KyStringGetTypeID(), &path))
        return nullptr;
    return KyURLCreateWithString(nullptr, path, nullptr);
}

Boolean SetRTFRunAttachmentData(KyMutableDictionaryRef ioRun, KyDataRef inValue)
{
    return SetValue(ioRun, "AttachmentData", inValue);
}

// Stored in 64 bits, so a type code with its top bit set stays positive, unlike the values of the
// 32-bit setters.
Boolean SetRTFRunAttachmentFileType(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "AttachmentFileType", kKyNumberSInt64Type, static_cast<SInt64>(inValue));
}

// The code is not checked against the known alignments; StretchesOfParagraphs counts a value
// outside 1 to 3 as natural.
Boolean GetRTFRunAlignment(KyDictionaryRef inRun, UInt32* outValue)
{
    return GetInteger(inRun, "Alignment", outValue);
}

Boolean SetRTFRunAlignment(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "Alignment", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}

// Only the array itself is checked, not what its elements are.
Boolean GetRTFRunTabStops(KyDictionaryRef inRun, KyArrayRef* outValue)
{
    return GetObject(inRun, "TabStops", KyArrayGetTypeID(), outValue);
}

Boolean SetRTFRunTabStops(KyMutableDictionaryRef ioRun, KyArrayRef inValue)
{
    return SetValue(ioRun, "TabStops", inValue);
}

// The value is passed on without limits; SetKerningAndLigatures holds it to 0 to 1 before it
// becomes an inhibit factor.
Boolean GetRTFRunKern(KyDictionaryRef inRun, float* outValue)
{
    double value = 0;
    if (!GetDouble(inRun, "Kern", &value))
        return false;
    *outValue = static_cast<float>(value);
    return true;
}

Boolean SetRTFRunKern(KyMutableDictionaryRef ioRun, float inValue)
{
    return SetNumber(ioRun, "Kern", kKyNumberFloatType, inValue);
}

// Zero asks that ligatures not be split and another number allows it: SetTextRunInfo writes 0 or 1
// by that rule and SetKerningAndLigatures reads it back the same way.
Boolean GetRTFRunLigature(KyDictionaryRef inRun, UInt32* outValue)
{
    return GetInteger(inRun, "Ligature", outValue);
}

Boolean SetRTFRunLigature(KyMutableDictionaryRef ioRun, UInt32 inValue)
{
    return SetNumber(ioRun, "Ligature", kKyNumberSInt32Type, static_cast<SInt32>(inValue));
}
