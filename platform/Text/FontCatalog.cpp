// Finding the system font, listing the installed ones through fontconfig, and choosing among them.

#include "Text/FontCatalog.h"

#include "Kybase/LazyLibrary.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/ScopeGuard.h"

#include <atomic>
#include <bit>
#include <deque>
#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <strings.h>
#include <unistd.h>

namespace Text {

namespace {

using Pattern = Owned<FcPattern*, FcPatternDestroy>;

constexpr Style kSystemStyles = kFaceBold | kFaceItalic;
constexpr FMFont kFirstSystemFace = 1;
constexpr FMFont kFirstListedFace = kFirstSystemFace + kSystemStyles + 1;
/// Numbers from 0x4000 on would stand for scripts other than Roman.
constexpr int kFirstListedFamily = 0x800;
constexpr int kListedFamilyCount = 0x4000 - kFirstListedFamily;

constexpr const char* kStyleNames[] = { "Regular", "Bold", "Italic", "Bold Italic" };
constexpr const char* kSystemPostScriptNames[] = { "OrvelSans", "OrvelSans-Bold", "OrvelSans-Italic",
    "OrvelSans-BoldItalic" };
constexpr char kSystemFontPattern[] = "Inter,DejaVu Sans,sans-serif";

/// Where distributions put the fonts that nearly all text is set in, by style.
constexpr const char* kUsualFolders[] = { "/usr/share/fonts/opentype/inter/", "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/rsms-inter-fonts/", "/usr/share/fonts/dejavu-sans-fonts/", "/usr/share/fonts/inter/",
    "/usr/share/fonts/TTF/" };
constexpr const char* kSystemFiles[] = { "Inter-Regular.otf", "Inter-Bold.otf", "Inter-Italic.otf",
    "Inter-BoldItalic.otf" };
constexpr const char* kFallbackFiles[] = { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
    "DejaVuSans-BoldOblique.ttf" };

// Fontconfig takes no allocator of ours, and where one of its allocations fails while it reads its configuration,
// lists fonts or matches one, it crashes or keeps what it made half made: it does each of these apart, with memory to
// spare (Kybase::MadeApart).

/// The process's configuration of fontconfig, made at its first use and kept, and handed to every call that takes
/// one, so that fontconfig never makes one of its own. While memory is short, or where the configuration cannot be
/// made, this throws, and a later use makes it.
FcConfig* Configuration()
{
    static std::atomic<FcConfig*> sConfiguration;
    FcConfig* const configuration =
        KeptOnceFound(sConfiguration, [] { return Kybase::MadeApart(FcInitLoadConfigAndFonts); });
    if (configuration == nullptr)
        throw std::bad_alloc();
    return configuration;
}

/// The font that the configuration matches to a pattern, which it completes first; null where memory ran short.
Pattern Matched(FcPattern* ioWanted)
{
    FcConfig* const configuration = Configuration();
    return Pattern(Kybase::MadeApart([&] {
        FcConfigSubstitute(configuration, ioWanted, FcMatchPattern);
        FcDefaultSubstitute(ioWanted);
        FcResult result;
        return FcFontMatch(configuration, ioWanted, &result);
    }));
}

std::string FindInUsualFolders(const char* inFile)
{
    for (const char* folder : kUsualFolders) {
        if (std::string path = std::string(folder) + inFile; access(path.c_str(), R_OK) == 0)
            return path;
    }
    return {};
}

std::string StringOf(const FcPattern* inPattern, const char* inKey)
{
    FcChar8* text = nullptr;
    return FcPatternGetString(inPattern, inKey, 0, &text) == FcResultMatch ? reinterpret_cast<const char*>(text) : "";
}

int IntegerOf(const FcPattern* inPattern, const char* inKey, int inDefault)
{
    FcPatternGetInteger(inPattern, inKey, 0, &inDefault);
    return inDefault;
}

void ReadFileAndStyle(const FcPattern* inPattern, Face& outFace)
{
    const int weight = IntegerOf(inPattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int width = IntegerOf(inPattern, FC_WIDTH, FC_WIDTH_NORMAL);
    const bool isBold = weight >= FC_WEIGHT_DEMIBOLD;
    const bool isItalic = IntegerOf(inPattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    outFace.path = StringOf(inPattern, FC_FILE);
    outFace.index = IntegerOf(inPattern, FC_INDEX, 0);
    outFace.style = isBold * kFaceBold | isItalic * kFaceItalic | (width < FC_WIDTH_NORMAL) * kFaceCondense
        | (width > FC_WIDTH_NORMAL) * kFaceExtend;
    outFace.weightDistance = std::abs(weight - (isBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR));
}

void MatchSystemFont(Style inStyle, Face& outFace)
{
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(kSystemFontPattern)));
    if (!wanted)
        throw std::bad_alloc();
    FcPatternAddInteger(wanted, FC_WEIGHT, inStyle & kFaceBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(wanted, FC_SLANT, inStyle & kFaceItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    const Pattern match = Matched(wanted);
    // The configuration always matches some font unless memory runs short; the face is described again next time.
    if (!match)
        throw std::bad_alloc();
    ReadFileAndStyle(match, outFace);
    outFace.style &= inStyle;
}

void DescribeSystemFace(Style inStyle, Face& outFace)
{
    outFace.id = kFirstSystemFace + inStyle;
    outFace.family = kOrvelSansFontFamily;
    outFace.style = inStyle;
    outFace.familyName = kSystemFamilyName;
    outFace.styleName = kStyleNames[inStyle];
    outFace.postScriptName = kSystemPostScriptNames[inStyle];
    outFace.path = FindInUsualFolders(kSystemFiles[inStyle]);
    if (outFace.path.empty())
        MatchSystemFont(inStyle, outFace);
}

/// Lower is nearer. A style that is missing can be synthesised; one that is not wanted cannot be taken away.
auto StyleDistance(const Face& inFace, Style inStyle)
{
    return std::tuple(std::popcount(Style(inFace.style & ~inStyle)),
        std::popcount(Style(inStyle & kIntrinsicStyles & ~inFace.style)), inFace.weightDistance);
}

struct IgnoringCase {
    bool operator()(const std::string& inLeft, const std::string& inRight) const
    {
        return strcasecmp(inLeft.c_str(), inRight.c_str()) < 0;
    }
};

/// A family's number comes from its name, so that it stays when other fonts are installed.
FMFontFamily NumberFamily(std::string_view inName, std::set<int>& ioTaken)
{
    constexpr UInt32 kMultiplier = 31;
    UInt32 hash = 0;
    for (const UInt8 byte : inName)
        hash = hash * kMultiplier + byte;
    int slot = hash % kListedFamilyCount;
    while (!ioTaken.insert(slot).second)
        slot = (slot + 1) % kListedFamilyCount;
    return FMFontFamily(kFirstListedFamily + slot);
}

class Catalog {
public:
    static Catalog& Shared()
    {
        static Immortal<Catalog> sCatalog;
        return *sCatalog;
    }

    Catalog()
    {
        const Owned<FcFontSet*, FcFontSetDestroy> list(ListFonts(Configuration()));
        std::map<std::string, std::map<std::string, const FcPattern*>, IgnoringCase> byName;
        for (const FcPattern* pattern : std::span(list->fonts, list->nfont)) {
            if (!HasOutlines(pattern) && !IsColour(pattern))
                continue;
            const auto [entry, isNew] =
                byName[StringOf(pattern, FC_FAMILY)].try_emplace(StringOf(pattern, FC_STYLE), pattern);
            if (!isNew && !HasTables(entry->second) && HasTables(pattern))
                entry->second = pattern;
        }
        byName.erase("");
        byName[kSystemFamilyName].clear();

        std::set<int> taken;
        for (const auto& [name, styles] : byName) {
            if (styles.empty())
                AddSystemFamily();
            else if (taken.size() < kListedFamilyCount)
                AddFamily(NumberFamily(name, taken), name, styles);
        }
    }

    bool Covers(const Face& inFace, UTF32Char inCharacter) const
    {
        return FcCharSetHasChar(fCoverage[inFace.id - kFirstListedFace], inCharacter);
    }

    std::deque<Face> faces;
    std::vector<Family> families;

private:
    /// A face that comes in several files is read from one with tables, whose shaping and kerning the others lack.
    static bool HasTables(const FcPattern* inPattern)
    {
        const std::string format = StringOf(inPattern, FC_FONTFORMAT);
        return format == "TrueType" || format == "CFF";
    }

    static bool HasOutlines(const FcPattern* inPattern)
    {
        FcBool outline = FcFalse;
        return FcPatternGetBool(inPattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
    }

    /// A face of colour glyphs, which may be strikes of pixels to be scaled rather than outlines.
    static bool IsColour(const FcPattern* inPattern)
    {
        FcBool colour = FcFalse;
        return FcPatternGetBool(inPattern, FC_COLOR, 0, &colour) == FcResultMatch && colour;
    }

    /// Faces with outlines and faces of colour glyphs; other faces of pixels come in a few sizes, not to be scaled.
    static FcFontSet* ListFonts(FcConfig* inConfiguration)
    {
        const Pattern wanted(FcPatternBuild(nullptr, FC_VARIABLE, FcTypeBool, FcFalse, nullptr));
        const Owned<FcObjectSet*, FcObjectSetDestroy> keys(
            FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                FC_CHARSET, FC_FONTFORMAT, FC_OUTLINE, FC_COLOR, nullptr));
        // Only memory keeps these from being made, and the list is made again at the next use.
        FcFontSet* list =
            wanted && keys ? Kybase::MadeApart([&] { return FcFontList(inConfiguration, wanted, keys); }) : nullptr;
        if (list == nullptr)
            throw std::bad_alloc();
        return list;
    }

    void AddSystemFamily()
    {
        Family& family = families.emplace_back(Family { kOrvelSansFontFamily, kSystemFamilyName });
        for (Style style = 0; style <= kSystemStyles; ++style) {
            if (const Face& face = SystemFace(style); face.style == style)
                family.faces.push_back(&face);
        }
    }

    void AddFamily(
        FMFontFamily inID, const std::string& inName, const std::map<std::string, const FcPattern*>& inStyles)
    {
        Family& family = families.emplace_back(Family { inID, inName });
        for (const auto& [styleName, pattern] : inStyles) {
            Face& face = faces.emplace_back();
            ReadFileAndStyle(pattern, face);
            face.id = kFirstListedFace + fCoverage.size();
            face.family = inID;
            face.familyName = inName;
            face.styleName = styleName.empty() ? kStyleNames[face.style & kSystemStyles] : styleName;
            face.postScriptName = StringOf(pattern, FC_POSTSCRIPT_NAME);
            face.hasColour = IsColour(pattern);
            family.faces.push_back(&face);
            FcCharSet* characters = nullptr;
            FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters);
            fCoverage.emplace_back(FcCharSetCopy(characters));
        }
    }

    /// The characters of each face.
    std::vector<Owned<FcCharSet*, FcCharSetDestroy>> fCoverage;
};

struct OpenedFaces {
    std::mutex mutex;
    std::map<DwFontRef, const Face*> byFont;
};

OpenedFaces& Opened()
{
    static Immortal<OpenedFaces> sOpened;
    return *sOpened;
}

bool IsSystemFamily(FMFontFamily inFamily)
{
    return inFamily == kSystemFontFamily || inFamily == kApplicationFontFamily || inFamily == kOrvelSansFontFamily;
}

/// Null while it cannot be opened: it is tried again at the next use.
DwFontRef UsualFallback(Style inStyle)
{
    static std::atomic<DwFontRef> sFonts[kSystemStyles + 1];
    if (const DwFontRef font = sFonts[inStyle])
        return font;
    return sFonts[inStyle] = DwFont::Open(FindInUsualFolders(kFallbackFiles[inStyle]), 0);
}

}

DwFontRef Face::Font() const
{
    if (const DwFontRef font = opened)
        return font;
    const DwFontRef font = DwFont::Open(path, index);
    if (font != nullptr) {
        const std::lock_guard lock(Opened().mutex);
        Opened().byFont.try_emplace(font, this);
    }
    return opened = font;
}

DwFontRef OpenedFont(const Face& inFace)
{
    const DwFontRef font = inFace.Font();
    if (font == nullptr)
        throw std::bad_alloc();
    return font;
}

const std::vector<Family>& AllFamilies()
{
    return Catalog::Shared().families;
}

const Face& SystemFace(Style inStyle)
{
    // Not made under a once flag: the first exception that leaves one loads the C library's unwinder, which itself
    // needs memory, and ends the process where there is none.
    static std::atomic<const Face*> sFaces[kSystemStyles + 1];
    const Style style = inStyle & kSystemStyles;
    return *KeptOnceFound(
        sFaces[style],
        [style] {
            auto described = std::make_unique<Face>();
            DescribeSystemFace(style, *described);
            return described.release();
        },
        [](const Face* inFace) { delete inFace; });
}

const Face* FaceWithID(FMFont inID)
{
    if (inID < kFirstListedFace)
        return inID >= kFirstSystemFace ? &SystemFace(Style(inID - kFirstSystemFace)) : nullptr;
    const std::deque<Face>& faces = Catalog::Shared().faces;
    return inID - kFirstListedFace < faces.size() ? &faces[inID - kFirstListedFace] : nullptr;
}

const Face* FaceWithPostScriptName(std::string_view inName)
{
    for (Style style = 0; style <= kSystemStyles; ++style) {
        if (inName == kSystemPostScriptNames[style])
            return &SystemFace(style);
    }
    const std::deque<Face>& faces = Catalog::Shared().faces;
    const auto found = std::ranges::find(faces, inName, &Face::postScriptName);
    return found != faces.end() && !inName.empty() ? &*found : nullptr;
}

const Face* FaceOf(DwFontRef inFont)
{
    {
        const std::lock_guard lock(Opened().mutex);
        const auto found = Opened().byFont.find(inFont);
        if (found != Opened().byFont.end())
            return found->second;
    }
    // A usual fallback is opened from its file, before the catalogue is read: it is the listed face of that file.
    if (inFont == nullptr)
        return nullptr;
    const std::deque<Face>& faces = Catalog::Shared().faces;
    const auto listed = std::ranges::find_if(faces,
        [&](const Face& inFace) { return inFace.path == inFont->FilePath() && inFace.index == inFont->FileIndex(); });
    return listed != faces.end() && listed->Font() == inFont ? &*listed : nullptr;
}

const Face* NearestFace(FMFontFamily inFamily, Style inStyle)
{
    if (IsSystemFamily(inFamily))
        return &SystemFace(inStyle);
    if (inFamily < kFirstListedFamily)
        return nullptr;
    const auto family = std::ranges::find(AllFamilies(), inFamily, &Family::id);
    if (family == AllFamilies().end())
        return nullptr;
    return std::ranges::min(family->faces, {}, [=](const Face* inFace) { return StyleDistance(*inFace, inStyle); });
}

FMFontFamily FamilyNamed(const std::string& inName)
{
    if (inName.empty())
        return kInvalidFontFamily;
    if (strcasecmp(inName.c_str(), kSystemFamilyName) == 0)
        return kOrvelSansFontFamily;
    const auto found = std::ranges::lower_bound(AllFamilies(), inName, IgnoringCase(), &Family::name);
    return found != AllFamilies().end() && !IgnoringCase()(inName, found->name) ? found->id
                                                                                : FMFontFamily(kInvalidFontFamily);
}

FMFontFamily FamilyForKind(const char* inKind)
{
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>(inKind)));
    if (!wanted)
        return kInvalidFontFamily;
    const Pattern match = Matched(wanted);
    return match ? FamilyNamed(StringOf(match, FC_FAMILY)) : FMFontFamily(kInvalidFontFamily);
}

Presentation PresentationOf(UTF32Char inCharacter, UTF32Char inNext)
{
    constexpr UTF32Char kTextSelector = 0xFE0E;
    constexpr UTF32Char kEmojiSelector = 0xFE0F;
    namespace Unicode = Kybase::Unicode;
    if (inNext == kEmojiSelector && Unicode::u_hasBinaryProperty(inCharacter, UCHAR_EMOJI))
        return Presentation::kEmoji;
    // No character of Basic Latin is shown as an emoji unless it asks to be.
    constexpr UTF32Char kBasicLatinEnd = 0x80;
    if (inNext == kTextSelector || inCharacter < kBasicLatinEnd)
        return Presentation::kText;
    return Unicode::u_hasBinaryProperty(inCharacter, UCHAR_EMOJI_PRESENTATION) ? Presentation::kEmoji
                                                                               : Presentation::kText;
}

namespace {

/// The listed face that has the character and is nearest in style, among those that pass a test.
template<typename Test>
DwFontRef NearestCovering(UTF32Char inCharacter, Style inStyle, Test inPasses)
{
    const Catalog& catalog = Catalog::Shared();
    const Face* best = nullptr;
    for (const Face& face : catalog.faces) {
        if ((best == nullptr || StyleDistance(face, inStyle) < StyleDistance(*best, inStyle))
            && catalog.Covers(face, inCharacter) && inPasses(face) && face.Font() != nullptr)
            best = &face;
    }
    return best != nullptr ? best->Font() : nullptr;
}

}

DwFontRef FallbackFor(UTF32Char inCharacter, DwFontRef inFont, Presentation inPresentation)
{
    const Face* original = FaceOf(inFont);
    const Style style = original != nullptr ? original->style & kSystemStyles : kFacePlain;
    if (inPresentation == Presentation::kEmoji) {
        const DwFontRef colour = NearestCovering(inCharacter, style, [](const Face& inFace) {
            return inFace.hasColour && inFace.Font() != nullptr && inFace.Font()->HasColourGlyphs();
        });
        if (colour != nullptr)
            return colour;
    }
    for (const DwFontRef font : { SystemFace(style).Font(), UsualFallback(style) }) {
        if (font != nullptr && font->GlyphFor(inCharacter) != 0)
            return font;
    }
    return NearestCovering(inCharacter, style, [](const Face&) { return true; });
}

}
