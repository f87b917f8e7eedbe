// Run descriptions: the dictionaries, one per run, in which rich text is exchanged with the rich-text bundle.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Attributes/SkTextRun.h"
#include "Dozazirudu/Common/FixedPoint.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/IO/AttributeValues.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/IO/RichTextBundle.h"
#include "Dozazirudu/IO/UnicodeBytes.h"
#include "Dozazirudu/Media/ImageRun.h"
#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Unicode/RunaWrappers.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"

#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Files.h>
#include <Platform/Fonts.h>
#include <Platform/KyData.h>
#include <Platform/KyDate.h>
#include <Platform/KyNumber.h>
#include <Platform/KyNumberFormatter.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/RunaFonts.h>

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>

namespace {

constexpr SInt16 kDefaultPointSize = 12;
/// The alignment codes of a description.
enum : SInt32 {
    kAlignNatural = 0,
    kAlignRight = 1,
    kAlignCenter = 2,
    kAlignJustified = 3,
};

/// The trait bits of a description.
enum : SInt32 {
    kTraitItalic = 1,
    kTraitBold = 2,
    kTraitExpanded = 0x20,
    kTraitCondensed = 0x40,
};

constexpr std::pair<SInt32, SInt32> kFaceTraits[] = { { kFaceBold, kTraitBold }, { kFaceItalic, kTraitItalic },
    { kFaceCondense, kTraitCondensed }, { kFaceExtend, kTraitExpanded } };

SInt32 AlignmentOfJust(SInt32 inJust)
{
    switch (inJust) {
    case kJustRight: return kAlignRight;
    case kJustCenter: return kAlignCenter;
    case kJustFull:
    case kJustForcedFull: return kAlignJustified;
    default: return kAlignNatural;
    }
}

SInt8 JustOfAlignment(SInt32 inAlignment)
{
    switch (inAlignment) {
    case kAlignRight: return kJustRight;
    case kAlignCenter: return kJustCenter;
    case kAlignJustified: return kJustFull;
    default: return kJustLeft;
    }
}

/// The alignment of the ruler that holds the offset; natural when there are no rulers.
SInt32 AlignmentAt(const CObjectsRanges* inRulers, SInt32 inOffset)
{
    if (inRulers == nullptr || inRulers->CountRanges() == 0)
        return kAlignNatural;
    const SInt32 index = std::clamp(inRulers->OffsetToRangeIndex(inOffset), SInt32 { 0 }, inRulers->CountRanges() - 1);
    SInt8 just = 0;
    return GetObjectValue(inRulers->RangeIndexToObject(index), kAttrJustification, &just) ? AlignmentOfJust(just)
                                                                                          : kAlignNatural;
}

/// Where the ruler that holds the offset ends, at most at the limit.
SInt32 RulerEndAt(const CObjectsRanges* inRulers, SInt32 inOffset, SInt32 inLimit)
{
    if (inRulers == nullptr || inRulers->CountRanges() == 0)
        return inLimit;
    const SInt32 index = std::clamp(inRulers->OffsetToRangeIndex(inOffset), SInt32 { 0 }, inRulers->CountRanges() - 1);
    const SInt32 end = inRulers->GetRangeEnd(index);
    return end > inOffset ? std::min(end, inLimit) : inLimit;
}

bool EndsParagraph(UniChar inUnit)
{
    return IsParagraphTerminatorChar(inUnit);
}

/// A stretch of whole paragraphs that share one alignment.
struct AlignedStretch {
    SInt8 just;
    SInt32 length;
};

/// The end of a described run, and the alignment that it asks for, if any.
struct DescribedEnd {
    SInt32 end;
    std::optional<SInt32> alignment;
};

/// The alignment that most of the runs in a paragraph ask for; ties go to right, centre, justified, then left, and a
/// paragraph whose runs ask for none is flush left.
SInt8 JustOfVotes(const std::array<SInt32, 4>& inVotes)
{
    const SInt32 most = std::ranges::max(inVotes);
    if (most == 0)
        return kJustLeft;
    for (const SInt32 alignment : { kAlignRight, kAlignCenter, kAlignJustified })
        if (inVotes[static_cast<size_t>(alignment)] == most)
            return JustOfAlignment(alignment);
    return kJustLeft;
}

/// The rulers of a text from the runs described over it: each paragraph takes the alignment that most of its runs
/// ask for, and neighbours of one alignment share a ruler.
std::vector<AlignedStretch> StretchesOfParagraphs(
    std::span<const UniChar> inUnits, const std::vector<DescribedEnd>& inRuns)
{
    std::vector<AlignedStretch> stretches;
    const auto total = static_cast<SInt32>(inUnits.size());
    size_t first = 0;
    for (SInt32 start = 0; start < total;) {
        SInt32 end = start;
        while (end < total - 1 && !EndsParagraph(inUnits[static_cast<size_t>(end)]))
            ++end;
        while (first < inRuns.size() && inRuns[first].end <= start)
            ++first;
        std::array<SInt32, 4> votes {};
        for (size_t run = first; run < inRuns.size() && (run == first || inRuns[run - 1].end <= end); ++run)
            if (const auto alignment = inRuns[run].alignment)
                ++votes[static_cast<size_t>(
                    *alignment >= kAlignRight && *alignment <= kAlignJustified ? *alignment : kAlignNatural)];
        const SInt8 just = JustOfVotes(votes);
        if (!stretches.empty() && stretches.back().just == just)
            stretches.back().length += end + 1 - start;
        else
            stretches.push_back({ just, end + 1 - start });
        start = end + 1;
    }
    return stretches;
}

/// Appends a rulers chunk of one ruler a stretch.
OSStatus PutAlignedRulers(CDozaziruduIOSuite& ioSuite, const std::vector<AlignedStretch>& inStretches)
{
    const auto count = static_cast<SInt32>(inStretches.size());
    PX_REQUIRE(
        ioSuite.NewIOSuiteType(kIORulersType, count * kLocalObjectRangeSize) == noErr, "EXIT", OSStatus(paramErr));
    for (const AlignedStretch& stretch : inStretches) {
        CAttrObject* ruler = CDozaziruduIOSuite::GetDefaultObject(kIORulersType);
        PX_REQUIRE_AS(ruler != nullptr, "theRuler != NULL", "EXIT", OSStatus(memFullErr));
        ruler->SetDefaults(0, nullptr);
        SetObjectValue(ruler, kAttrJustification, stretch.just);
        PX_PROPAGATE(ioSuite.PutObjectRange(ruler, stretch.length));
    }
    return noErr;
}

/// The length that a description from outside gives, as a number: the range is checked before it is a count.
bool GetLength(KyDictionaryRef inDescription, double* outValue)
{
    const void* value = KyDictionaryGetValue(inDescription, KYSTR("Length"));
    return value != nullptr && KyGetTypeID(value) == KyNumberGetTypeID()
        && KyNumberGetValue(static_cast<KyNumberRef>(value), kKyNumberDoubleType, outValue);
}

KyMutableDictionaryRef NewDescription()
{
    return KyDictionaryCreateMutable(
        nullptr, 0, &kKyCopyStringDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks);
}

void SetPlacement(KyMutableDictionaryRef ioDescription, SInt32 inOffset, SInt32 inLength, SInt32 inAlignment)
{
    SetRTFRunLocation(ioDescription, static_cast<UInt32>(inOffset));
    SetRTFRunLength(ioDescription, static_cast<UInt32>(inLength));
    SetRTFRunAlignment(ioDescription, static_cast<UInt32>(inAlignment));
}

/// The font of a run's layout style, or the system script's preferred font where the style names none; kInvalidFont
/// for a run without a layout style, or when no font can be named.
RunaFontID FontOfRun(const CRunObject* inRun)
{
    const auto* run = dynamic_cast<const CUnicodeTextRun*>(inRun);
    if (run == nullptr || run->GetRunaiStyle() == nullptr)
        return kInvalidFont;
    RunaFontID font = kInvalidFont;
    ByteCount size = 0;
    if (RunaGetAttribute(run->GetRunaiStyle(), kRunaFontTag, sizeof(font), &font, &size) != noErr
        && RunaFONDtoFontIDWrapper(SystemScriptFont(), 0, &font) != noErr)
        return kInvalidFont;
    return font;
}

/// The name and kind of a font that rich text named and that is not installed, kept on the style of the run that its
/// stand-in draws, so that the text is written back in the font that it was read in: the kind (empty where the text
/// gave none), a NUL, then the name. Runa keeps the value with the style and gives it no meaning.
constexpr RunaAttributeTag kNamedFontTag = 'rtfn';
/// The kinds of font that rich text gives its fonts, in the words of the font configuration.
constexpr std::array<const char*, 5> kFontKinds { "serif", "sans-serif", "monospace", "cursive", "fantasy" };

struct NamedFont {
    std::string name;
    std::string kind;
};

std::optional<NamedFont> NamedFontOf(RunaStyle inStyle)
{
    ByteCount size = 0;
    if (inStyle == nullptr || RunaGetAttribute(inStyle, kNamedFontTag, 0, nullptr, &size) != noErr || size == 0)
        return std::nullopt;
    std::string value(size, '\0');
    RunaGetAttribute(inStyle, kNamedFontTag, size, value.data(), nullptr);
    const size_t split = value.find('\0');
    if (split == std::string::npos || split + 1 == value.size())
        return std::nullopt;
    return NamedFont { value.substr(split + 1), value.substr(0, split) };
}

void SetNamedFont(RunaStyle ioStyle, const std::string& inName, const std::string& inKind)
{
    const std::string value = inKind + '\0' + inName;
    const ByteCount size = value.size();
    const ConstRunaAttributeValuePtr bytes = value.data();
    PX_CHECK(RunaSetAttributes(ioStyle, 1, &kNamedFontTag, &size, &bytes) == noErr);
}

/// The family that draws a font that rich text named and that is not installed: the stand-in of its kind, or the
/// default script's font where the text gave it none that the font configuration knows.
FMFontFamily StandInFamily(FMFontFamily inFamilyOfKind)
{
    return inFamilyOfKind != kInvalidFontFamily ? inFamilyOfKind : SystemScriptFont();
}

/// The family that draws text set in the family, which may be a number that stands for another, as the script's
/// font does; none when it draws nothing.
FMFontFamily DrawingFamily(SInt16 inFamily)
{
    RunaFontID font = kInvalidFont;
    SInt16 family = kInvalidFontFamily;
    Style style = 0;
    if (RunaFONDtoFontIDWrapper(inFamily, 0, &font) != noErr || RunaFontIDtoFONDWrapper(font, &family, &style) != noErr)
        return kInvalidFontFamily;
    return family;
}

/// The kind of font for which the font configuration chooses the family; none when it chooses it for none.
const char* KindOfFamily(FMFontFamily inFamily)
{
    struct Chosen {
        FMGeneration generation = 0;
        std::array<FMFontFamily, kFontKinds.size()> families {};
    };
    // Each thread that writes rich text keeps its own choices, so that two writing at once share nothing.
    thread_local Chosen chosen;
    if (const FMGeneration generation = FMGetGeneration(); chosen.generation != generation) {
        std::ranges::transform(kFontKinds, chosen.families.begin(), FMGetFontFamilyForKind);
        chosen.generation = generation;
    }
    const auto found = std::ranges::find(chosen.families, inFamily);
    return inFamily != kInvalidFontFamily && found != chosen.families.end()
        ? kFontKinds[static_cast<size_t>(found - chosen.families.begin())]
        : nullptr;
}

/// Names the run's font in its description: the font that rich text named when its stand-in still draws the run, else
/// the installed font, with its kind where that is known.
void DescribeFont(KyMutableDictionaryRef ioDescription, const CRunObject* inRun)
{
    const RunaFontID font = FontOfRun(inRun);
    if (font == kInvalidFont)
        return;
    SInt16 family = kInvalidFontFamily;
    Style style = 0;
    if (RunaFontIDtoFONDWrapper(font, &family, &style) != noErr)
        family = kInvalidFontFamily;
    const auto* run = dynamic_cast<const CUnicodeTextRun*>(inRun);
    if (const auto named = NamedFontOf(run != nullptr ? run->GetRunaiStyle() : nullptr); named
        && family != kInvalidFontFamily
        && DrawingFamily(StandInFamily(FMGetFontFamilyForKind(named->kind.c_str()))) == family) {
        SetRTFRunFontNameAndKind(
            ioDescription, MakeString(named->name), named->kind.empty() ? nullptr : MakeString(named->kind));
        return;
    }
    SetRTFRunFontID(ioDescription, font);
    if (const char* kind = KindOfFamily(family))
        SetRTFRunFontNameAndKind(ioDescription, nullptr, MakeString(kind));
}

/// Whether the file is a regular file that lies, with every link resolved, inside the package.
bool IsFileInsidePackage(KyURLRef inFile, KyURLRef inPackage)
{
    UInt8 file[PATH_MAX];
    UInt8 package[PATH_MAX];
    if (inFile == nullptr || inPackage == nullptr || !KyURLGetFileSystemRepresentation(inFile, true, file, sizeof(file))
        || !KyURLGetFileSystemRepresentation(inPackage, true, package, sizeof(package)))
        return false;
    std::error_code error;
    const auto resolved = std::filesystem::canonical(reinterpret_cast<const char*>(file), error);
    const auto root =
        error ? std::filesystem::path() : std::filesystem::canonical(reinterpret_cast<const char*>(package), error);
    if (error || !std::filesystem::is_regular_file(resolved, error))
        return false;
    const auto [rootEnd, fileAt] = std::ranges::mismatch(root, resolved);
    return rootEnd == root.end() && fileAt != resolved.end();
}

}

// Describing the runs.

namespace {

/// The numbers of the next image, movie and sound of a description, from 1 in text order.
struct TAttachmentCounters {
    SInt32 images = 1;
    SInt32 movies = 1;
    SInt32 sounds = 1;
};
TAttachmentCounters gAttachmentCounters;

/// The run at offset 0 starts a description, whatever its kind: its attachments are numbered from 1.
void StartDescriptionAt(SInt32 inOffset)
{
    if (inOffset == 0)
        gAttachmentCounters = {};
}

}

bool IsSoundClassID(OSType inClassID)
{
    return inClassID == kSoundFileRunClassID || inClassID == kResourceSoundRunClassID;
}

OSStatus CDozaziruduIOSuite::SetTextRunInfo(
    KyMutableArrayRef ioRuns, CRunObject* inRun, SInt32 inOffset, SInt32 inLength, SInt32 inAlignment)
{
    StartDescriptionAt(inOffset);
    const auto description = Adopted(NewDescription());
    SInt16 size = kDefaultPointSize;
    GetObjectValue(inRun, kAttrSize, &size);
    SetRTFRunPointSize(description.Get(), ToFixed(size));
    if (SInt32 face = 0; GetObjectValue(inRun, kAttrFace, &face)) {
        SInt32 traits = 0;
        for (const auto& [faceBit, trait] : kFaceTraits)
            if ((face & faceBit) != 0)
                traits |= trait;
        SetRTFRunFontTraits(description.Get(), static_cast<UInt32>(traits));
        if ((face & kFaceUnderline) != 0)
            SetRTFRunUnderline(description.Get(), 1);
    }
    DescribeFont(description.Get(), inRun);
    if (RGBColor color; GetObjectValue(inRun, kAttrColor, &color))
        SetRTFRunForegroundColor(description.Get(), color);
    if (RGBColor color; GetObjectValue(inRun, kAttrBackColor, &color))
        SetRTFRunBackgroundColor(description.Get(), color);
    SetPlacement(description.Get(), inOffset, inLength, inAlignment);
    if (const auto* run = dynamic_cast<const CUnicodeTextRun*>(inRun);
        run != nullptr && run->GetRunaiStyle() != nullptr) {
        Fract kern = 0;
        Boolean noSplit = false;
        ByteCount read = 0;
        if (RunaGetAttribute(run->GetRunaiStyle(), kRunaKerningInhibitFactorTag, sizeof(kern), &kern, &read) == noErr)
            SetRTFRunKern(description.Get(), static_cast<float>(kern / static_cast<double>(kFractOne)));
        if (RunaGetAttribute(run->GetRunaiStyle(), kRunaNoLigatureSplitTag, sizeof(noSplit), &noSplit, &read) == noErr)
            SetRTFRunLigature(description.Get(), noSplit ? 0 : 1);
    }
    KyArrayAppendValue(ioRuns, description.Get());
    return noErr;
}

KyStringRef CreateAttachmentName(const char* inPrefix, SInt32 inNumber, const std::string& inExtension)
{
    const auto name = Adopted(KyStringCreateMutableCopy(nullptr, 0, MakeString(inPrefix)));
    const auto formatter =
        Adopted(KyNumberFormatterCreate(nullptr, Adopted(KyLocaleCopyCurrent()), kKyNumberFormatterDecimalStyle));
    const KyIndex number = inNumber;
    const auto digits =
        Adopted(KyNumberFormatterCreateStringWithValue(nullptr, formatter, kKyNumberKyIndexType, &number));
    // Without the locale's digits the number still tells one attachment's file from the next.
    KyStringAppend(name, digits != nullptr ? digits.Get() : MakeString(std::to_string(inNumber)).Get());
    KyStringAppend(name, MakeString(inExtension));
    return KyStringCreateCopy(nullptr, name);
}

namespace {

/// ".png" for 'png ', or for an extension of three letters that ends in a zero byte; ".unknown" for no type.
std::string ExtensionOfType(OSType inType)
{
    if (inType == 0)
        return ".unknown";
    std::string extension = ".";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto character = static_cast<char>((inType >> shift) & 0xFF);
        if (character == ' ' || character == '\0')
            break;
        extension += character;
    }
    return extension;
}

/// An image is written under the name of the file it came in; another gets a name of its own, whose extension is
/// that of its format. Its file type is the first four bytes of that extension; that of another kind of picture run,
/// its public type.
RefFor<const OpaqueKyString> ImageAttachmentName(const CRunObject* inRun, OSType* outFileType)
{
    const auto* image = dynamic_cast<const CMvGraphicImportRun*>(inRun);
    *outFileType = image != nullptr ? image->GetMIMEType() : inRun->GetPublicType();
    if (image != nullptr && !image->GetAttachmentName().empty())
        if (auto kept = MakeString(image->GetAttachmentName()); kept != nullptr)
            return kept;
    return Adopted(CreateAttachmentName("image", gAttachmentCounters.images++, ExtensionOfType(*outFileType)));
}

}

OSStatus CDozaziruduIOSuite::SetAttachmentRunInfo(
    KyMutableArrayRef ioRuns, CRunObject* inRun, SInt32 inOffset, SInt32 inLength, SInt32 inAlignment)
{
    StartDescriptionAt(inOffset);
    const OSType classID = inRun->GetClassId();
    OSType fileType = 0;
    RefFor<const OpaqueKyString> name;
    if (classID == kMovieRunClassID) {
        name = Adopted(CreateAttachmentName("movie", gAttachmentCounters.movies++, ".mov"));
    } else if (IsSoundClassID(classID)) {
        name = Adopted(CreateAttachmentName("sound", gAttachmentCounters.sounds++, ".mov"));
    } else {
        name = ImageAttachmentName(inRun, &fileType);
    }
    // An image goes out whole, as a file of its format holds it.
    auto* image = dynamic_cast<CMvGraphicImportRun*>(inRun);
    Handle data = nullptr;
    const OSStatus exported = image != nullptr ? image->ExportPublicData(&data, true) : inRun->ExportPublicData(&data);
    if (exported != noErr || data == nullptr) {
        PX_REPORT("data != NULL", "setupAttachmentInfo_Err", noErr);
        return noErr;
    }
    const auto contents = Adopted(
        KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(*data), static_cast<KyIndex>(GetHandleSize(data))));
    DisposeHandle(data);
    if (!PX_CHECK_AS(contents != nullptr, "contents", "setupAttachmentInfo_Err"))
        return noErr;
    const auto description = Adopted(NewDescription());
    SetRTFRunAttachmentData(description.Get(), contents.Get());
    SetRTFRunAttachmentFileName(description.Get(), name.Get());
    SetRTFRunAttachmentFileType(description.Get(), fileType);
    SetPlacement(description.Get(), inOffset, inLength, inAlignment);
    KyArrayAppendValue(ioRuns, description.Get());
    return noErr;
}

OSStatus CDozaziruduIOSuite::ConvertRunsToKyArray(KyMutableArrayRef* outRuns)
{
    *outRuns = nullptr;
    // The arrays and dictionaries answer a shortage of memory by leaving out what they could not hold: descriptions
    // made while memory ran short would pass for the whole of the runs, so none are handed out.
    const MemoryShortageWatch shortage;
    // The attachments of one run array are numbered from 1, also when its first run is of a kind not described.
    StartDescriptionAt(0);
    // Each run is described with the alignment of its paragraphs: a text run over paragraphs of several rulers is
    // described piece by piece.
    CObjectsRanges* rulers = nullptr;
    CObjectsRanges* runs = nullptr;
    const ScopeExit disposing([&] {
        DisposeContainer(runs);
        DisposeContainer(rulers);
    });
    if (ReadChunkRanges(kIORulersType, &rulers) != noErr)
        rulers = nullptr;
    PX_TRY_AS(ReadChunkRanges(kIORunsType, &runs), "err == 0 ", "GetObjectsRanges_Failure");
    PX_REQUIRE_AS(runs != nullptr, "err == 0 ", "SearchIOSuiteType_Failure", OSStatus(kIOSuiteNoChunkErr));
    auto described = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (SInt32 index = 0; index < runs->CountRanges(); ++index) {
        auto* run = static_cast<CRunObject*>(runs->RangeIndexToObject(index));
        const OSType classID = run != nullptr ? run->GetClassId() : 0;
        const SInt32 offset = runs->GetRangeStart(index);
        const SInt32 end = runs->GetRangeEnd(index);
        if (classID == kTSMRunClassID || classID == kSkTextRunClassID || classID == kUnicodeTextRunClassID) {
            for (SInt32 piece = offset; piece < end;) {
                const SInt32 pieceEnd = RulerEndAt(rulers, piece, end);
                SetTextRunInfo(described.Get(), run, piece, pieceEnd - piece, AlignmentAt(rulers, piece));
                piece = pieceEnd;
            }
        } else if (classID == kGraphicImportRunClassID || classID == kMovieRunClassID || IsSoundClassID(classID)) {
            SetAttachmentRunInfo(described.Get(), run, offset, end - offset, AlignmentAt(rulers, offset));
        }
    }
    PX_REQUIRE_AS(described != nullptr && !shortage.Happened(), "err == 0 ", "ConvertRunsToKyArray_Failure",
        OSStatus(memFullErr));
    if (KyArrayGetCount(described.Get()) != 0)
        *outRuns = described.Leak();
    return noErr;
}

// Taking rich text in.

namespace {

template<typename Value>
void SetStyleValue(RunaStyle ioStyle, RunaAttributeTag inTag, Value inValue)
{
    const ByteCount size = sizeof inValue;
    const ConstRunaAttributeValuePtr value = &inValue;
    PX_CHECK(RunaSetAttributes(ioStyle, 1, &inTag, &size, &value) == noErr);
}

/// The kerning inhibit and the ligature setting of a description, on the run's style.
void SetKerningAndLigatures(RunaStyle ioStyle, KyDictionaryRef inDescription)
{
    if (ioStyle == nullptr)
        return;
    if (float inhibit = 0; GetRTFRunKern(inDescription, &inhibit))
        SetStyleValue(ioStyle, kRunaKerningInhibitFactorTag,
            static_cast<Fract>(std::clamp(static_cast<double>(inhibit), 0.0, 1.0) * kFractOne));
    if (UInt32 ligatures = 0; GetRTFRunLigature(inDescription, &ligatures))
        SetStyleValue(ioStyle, kRunaNoLigatureSplitTag, Boolean { ligatures == 0 });
}

}

CRunObject* CDozaziruduIOSuite::CreateTextRun(KyDictionaryRef inDescription)
{
    auto* run = static_cast<CRunObject*>(GetDefaultObject(kIORunsType));
    PX_REQUIRE_AS(run != nullptr, "runObject != NULL", "createTextRun_Err", static_cast<CRunObject*>(nullptr));
    run->SetDefaults(0, nullptr);
    RunaFontID hint = 0;
    bool hasHint = false;
    bool standsIn = false;
    if (const void* name = KyDictionaryGetValue(inDescription, KYSTR("FontName"));
        name != nullptr && KyGetTypeID(name) == KyStringGetTypeID()) {
        if (GetRTFRunFontID(inDescription, &hint) && hint != kInvalidFont) {
            SInt16 font = 0;
            Style style = 0;
            hasHint = PX_CHECK(RunaFontIDtoFONDWrapper(hint, &font, &style) == noErr);
            if (!hasHint)
                font = SystemScriptFont();
            SetObjectValue<SInt16>(run, kAttrFont, font);
        } else {
            SetObjectValue<SInt16>(run, kAttrFont, StandInFamily(GetRTFRunStandInFamily(inDescription)));
            standsIn = true;
        }
    }
    if (Fixed size = 0; GetRTFRunPointSize(inDescription, &size)) {
        auto points = static_cast<SInt16>(std::clamp<SInt32>(size / kFixedOne, 0, INT16_MAX));
        if (points == 0)
            points = SystemScriptFontSize();
        SetObjectValue<SInt16>(run, kAttrSize, points);
    }
    if (RGBColor color {}; GetRTFRunForegroundColor(inDescription, &color))
        SetObjectValue(run, kAttrColor, color);
    if (RGBColor color {}; GetRTFRunBackgroundColor(inDescription, &color))
        SetObjectValue(run, kAttrBackColor, color);
    SInt32 face = 0;
    if (UInt32 traits = 0; GetRTFRunFontTraits(inDescription, &traits))
        for (const auto& [faceBit, trait] : kFaceTraits)
            if ((static_cast<SInt32>(traits) & trait) != 0)
                face |= faceBit;
    if (UInt32 underline = 0; GetRTFRunUnderline(inDescription, &underline))
        face |= kFaceUnderline;
    if (face != 0)
        SetObjectValue<SInt32>(run, kAttrFace, face);
    if (auto* unicode = dynamic_cast<CUnicodeTextRun*>(run)) {
        unicode->MapSkAttributesToRunoAttributes(hasHint ? &hint : nullptr);
        SetKerningAndLigatures(unicode->GetRunaiStyle(), inDescription);
        if (std::string name, kind;
            standsIn && unicode->GetRunaiStyle() != nullptr && GetRTFRunFontNameAndKind(inDescription, &name, &kind))
            SetNamedFont(unicode->GetRunaiStyle(), name, kind);
    }
    return run;
}

namespace {

/// An image made from a file of a package keeps the file's name, to be written back under it.
void KeepAttachmentName(CRunObject* ioRun, const std::string& inName)
{
    if (auto* image = dynamic_cast<CMvGraphicImportRun*>(ioRun); image != nullptr)
        image->SetAttachmentName(inName);
}

/// A run that keeps an attachment no importer reads, so that a save writes it back; takes the block, and leaves
/// it when no run is made.
CRunObject* UnshownAttachment(Handle inBlock, const std::string& inName, OpaqueRUVObject* inTextObject)
{
    CRunObject* run = nullptr;
    if (inTextObject->CreateUnshownImageRun(inBlock, inName, &run) != noErr)
        DisposeHandle(inBlock);
    return run;
}

/// An attachment that no importer reads: a sound, in the resource form in which a sound is written out, becomes a
/// sound run again; anything else is kept unshown. Takes the block, and leaves it when no run is made.
CRunObject* UnreadAttachment(Handle inBlock, const std::string& inName, OpaqueRUVObject* inTextObject)
{
    CRunObject* sound = nullptr;
    if (CResourceSoundRun::IsSoundResource(*inBlock, GetHandleSize(inBlock))
        && inTextObject->CreateResourceSoundRunFromHandle(inBlock, &sound) == noErr) {
        DisposeHandle(inBlock);
        return sound;
    }
    return UnshownAttachment(inBlock, inName, inTextObject);
}

/// The bytes of a file, or none.
Handle ReadFileBlock(KyURLRef inFile)
{
    UInt8 path[PATH_MAX];
    if (!KyURLGetFileSystemRepresentation(inFile, true, path, sizeof(path)))
        return nullptr;
    std::ifstream file(reinterpret_cast<const char*>(path), std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || size > INT32_MAX)
        return nullptr;
    Handle block = NewHandle(static_cast<Size>(size));
    file.seekg(0);
    if (block != nullptr && !file.read(*block, size)) {
        DisposeHandle(block);
        block = nullptr;
    }
    return block;
}

}

CRunObject* CDozaziruduIOSuite::CreateMultimediaRun(
    KyDictionaryRef inDescription, KyStringRef inFileName, OpaqueRUVObject* inTextObject)
{
    const void* data = KyDictionaryGetValue(inDescription, inFileName);
    PX_REQUIRE_AS(data != nullptr && KyGetTypeID(data) == KyDataGetTypeID(), "graphicsData != NULL",
        "KyDictionaryGetValue_Failure", static_cast<CRunObject*>(nullptr));
    const auto bytes = static_cast<KyDataRef>(data);
    char name[PATH_MAX] = {};
    PX_REQUIRE_AS(KyStringGetCString(inFileName, name, sizeof(name), kKyStringEncodingUTF8), "url != NULL",
        "KyURLCreateWithString_Failure", static_cast<CRunObject*>(nullptr));
    const std::string extension = std::filesystem::path(name).extension().string();
    const OSType type = extension.size() > 1 ? CMvGraphicImportRun::TypeForExtension(extension.substr(1)) : 0;
    if (inTextObject == nullptr)
        return nullptr;
    Handle block = nullptr;
    PX_REQUIRE_AS(PtrToHand(KyDataGetBytePtr(bytes), &block, KyDataGetLength(bytes)) == noErr, "status == 0 ",
        "PtrToHand_Failure", static_cast<CRunObject*>(nullptr));
    // Data that nothing here reads still belongs to the document, as a package's file does.
    if (type == 0)
        return UnreadAttachment(block, name, inTextObject);
    // The run keeps the block; one that cannot be made leaves it here.
    CRunObject* run = nullptr;
    if (!PX_CHECK_AS(inTextObject->CreateGraphicsRunFromHandleOfType(block, type, &run) == noErr, "err == 0 "))
        DisposeHandle(block);
    KeepAttachmentName(run, name);
    return run;
}

CRunObject* CDozaziruduIOSuite::CreateMultimediaRun(
    KyURLRef inFile, KyStringRef inFileName, OpaqueRUVObject* inTextObject)
{
    if (inFile == nullptr || inTextObject == nullptr)
        return nullptr;
    const auto file = inFileName != nullptr
        ? Adopted(KyURLCreateCopyAppendingPathComponent(nullptr, inFile, inFileName, false))
        : Retained(inFile);
    // A name from the text names a file of the package and nothing outside it.
    if (file == nullptr || (inFileName != nullptr && !IsFileInsidePackage(file.Get(), inFile)))
        return nullptr;
    FSRef ref;
    FSSpec spec {};
    if (!KyURLGetFSRef(file.Get(), &ref) || FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr))
        return nullptr;
    CRunObject* run = nullptr;
    if (inTextObject->IsFileSupported(spec)) {
        if (inTextObject->CreateGraphicsRunFromFile(spec, &run) != noErr)
            inTextObject->CreateMovieRunFromFile(spec, &run);
        else if (inFileName != nullptr)
            KeepAttachmentName(run, ToStdString(inFileName));
    }
    // A file of the package that nothing here reads still belongs to the document.
    if (run == nullptr && inFileName != nullptr)
        if (Handle block = ReadFileBlock(file.Get()); block != nullptr)
            run = UnreadAttachment(block, ToStdString(inFileName), inTextObject);
    return run;
}

OSStatus CDozaziruduIOSuite::CopyRTFData(KyArrayRef inRuns, KyStringRef inText, KyDictionaryRef inAttributes,
    OpaqueRUVObject* inTextObject, KyURLRef inPackage)
{
    PX_PROPAGATE(SetIODocAttributes(inAttributes));
    if (inTextObject != nullptr)
        PX_PROPAGATE(inTextObject->SetDocAttributes(inAttributes));
    const KyIndex length = inText != nullptr ? KyStringGetLength(inText) : 0;
    PX_REQUIRE_AS(length > 0, "textLength > 0", "EXIT", OSStatus(noErr));
    PX_REQUIRE(length <= INT32_MAX / 2, "EXIT", OSStatus(paramErr));
    // The string's own units: a long text is not copied whole again on its way into the suite.
    const std::span<const UniChar> units(KyStringGetCharactersPtr(inText), static_cast<size_t>(length));
    Empty();
    SetLocal(true);
    PX_PROPAGATE(PutStoredUnicode(units));

    // The descriptions come from outside: their lengths must cover the text exactly, or one default run does.
    const KyIndex count = inRuns != nullptr ? KyArrayGetCount(inRuns) : 0;
    SInt64 total = 0;
    bool valid = count > 0;
    for (KyIndex index = 0; valid && index < count; ++index) {
        double runLength = -1;
        const auto description = static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(inRuns, index));
        valid = KyGetTypeID(description) == KyDictionaryGetTypeID() && GetLength(description, &runLength)
            && runLength >= 0 && runLength <= static_cast<double>(length);
        total += valid ? static_cast<SInt64>(runLength) : 0;
    }
    valid = valid && total == length;
    const KyIndex described = valid ? count : 1;
    PX_REQUIRE(NewIOSuiteType(kIORunsType, static_cast<SInt32>(described) * kLocalObjectRangeSize) == noErr, "EXIT",
        (SizeChanged(), OSStatus(paramErr)));
    const SInt32 headerPosition = DataEnd() - kDataHeaderSize;
    SInt32 written = 0;
    std::vector<DescribedEnd> describedEnds;
    SInt32 runEnd = 0;
    bool aligned = false;
    OSStatus result = noErr;
    for (KyIndex index = 0; index < described && result == noErr; ++index) {
        const auto description = valid ? static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(inRuns, index)) : nullptr;
        CRunObject* run = nullptr;
        double runLength = static_cast<double>(length);
        if (description != nullptr) {
            GetLength(description, &runLength);
            const void* name = KyDictionaryGetValue(description, KYSTR("AttachmentFileName"));
            const void* path = KyDictionaryGetValue(description, KYSTR("AttachmentFilePath"));
            if (name != nullptr && KyGetTypeID(name) == KyStringGetTypeID()) {
                run = inPackage != nullptr
                    ? CreateMultimediaRun(inPackage, static_cast<KyStringRef>(name), inTextObject)
                    : CreateMultimediaRun(description, static_cast<KyStringRef>(name), inTextObject);
            } else if (path != nullptr && KyGetTypeID(path) == KyStringGetTypeID()) {
                // A path names a file of the document's own package and nothing outside it.
                const auto url = Adopted(KyURLCreateWithString(nullptr, static_cast<KyStringRef>(path), nullptr));
                if (IsFileInsidePackage(url.Get(), inPackage))
                    run = CreateMultimediaRun(url.Get(), nullptr, inTextObject);
            } else {
                run = CreateTextRun(description);
            }
            runEnd += static_cast<SInt32>(runLength);
            DescribedEnd& described = describedEnds.emplace_back(DescribedEnd { runEnd, std::nullopt });
            if (UInt32 alignment = 0; GetRTFRunAlignment(description, &alignment)) {
                described.alignment = static_cast<SInt32>(alignment);
                aligned = true;
            }
        }
        if (run == nullptr && (run = static_cast<CRunObject*>(GetDefaultObject(kIORunsType))) != nullptr)
            run->SetDefaults(0, nullptr);
        if (run == nullptr) {
            PX_REPORT("runObject", "EXIT", memFullErr);
            break;
        }
        result = PutObjectRange(run, static_cast<SInt32>(runLength));
        written += kLocalObjectRangeSize;
    }
    fStream->WriteLongAt(headerPosition + 4, written);
    if (result == noErr && aligned)
        result = PutAlignedRulers(*this, StretchesOfParagraphs(units, describedEnds));
    SizeChanged();
    return result;
}
