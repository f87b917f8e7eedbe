// Families, faces, their names, and the theme font table.

#include "Dwend/Font.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/Ref.h"
#include "Support/TestFolder.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <fstream>
#include <map>
#include <sstream>

TEST(FontTest, EveryFamilyIsFoundAgainByItsName)
{
    FMFontFamilyIterator iterator;
    ASSERT_EQ(FMCreateFontFamilyIterator(&iterator), noErr);
    std::set<FMFontFamily> seen;
    FMFontFamily family = 0;
    Str255 name;
    while (FMGetNextFontFamily(&iterator, &family) == noErr) {
        EXPECT_TRUE(seen.insert(family).second);
        GetFontName(family, name);
        EXPECT_EQ(FMGetFontFamilyFromName(name), family);
    }
    EXPECT_EQ(FMGetNextFontFamily(&iterator, &family), kFMIterationCompleted);
    EXPECT_TRUE(seen.contains(kOrvelSansFontFamily));

    GetFNum(reinterpret_cast<ConstStringPtr>("\007No Such"), &family);
    EXPECT_EQ(family, kSystemFontFamily);
    EXPECT_EQ(FMGetFontFamilyName(kInvalidFontFamily, name), kFMInvalidFontFamilyErr);
}

TEST(FontTest, EveryFaceHasLegacyFamilyAndStyleNames)
{
    ItemCount count = 0;
    RunaFontCount(&count);
    ASSERT_GT(count, 0u);
    std::vector<RunaFontID> fonts(count);
    RunaGetFontIDs(fonts.data(), count, nullptr);
    for (const RunaFontID font : fonts) {
        Str255 name;
        ByteCount length = 0;
        EXPECT_EQ(RunaFindFontName(font, kFontStyleName, kFontLegacyPlatform, kFontNoScriptCode, kFontNoLanguageCode, 0,
                      nullptr, &length, nullptr),
            noErr);
        ASSERT_EQ(RunaFindFontName(font, kFontFamilyName, kFontLegacyPlatform, kFontRomanScript, kFontEnglishLanguage,
                      sizeof name - 1, reinterpret_cast<Ptr>(name + 1), &length, nullptr),
            noErr);
        name[0] = length;
        FMFontFamily family = 0;
        FMGetFontFamilyInstanceFromFont(font, &family, nullptr);
        EXPECT_EQ(FMGetFontFamilyFromName(name), family);
    }
    EXPECT_EQ(RunaCountFontNames(kInvalidFont, &count), kRunaInvalidFontErr);
}

TEST(FontTest, PortFontLeadsToTheSameFaceAsTheThemeFont)
{
    constexpr UInt32 kEmphasizedSystemFont = 4;
    Style style = 0;
    FMFontFamily family = 0;
    GetFNum(OstrelGetSkFontForScript(kEmphasizedSystemFont, smRoman, nullptr, &style), &family);
    FMFont font = 0;
    FMFontStyle intrinsic = 0;
    ASSERT_EQ(FMGetFontFromFontFamilyInstance(family, style | kFaceUnderline, &font, &intrinsic), noErr);
    EXPECT_EQ(intrinsic, kFaceBold);

    Ref<KyStringRef> name;
    ASSERT_EQ(RunoFontGetPostScriptName(font, 0, name.Out()), noErr);
    char text[256];
    KyStringGetCString(name, text, sizeof text, kKyStringEncodingRoman);
    const auto drawingFont = Adopted(DwFontCreateWithName(text));
    ASSERT_NE(drawingFont.Get(), nullptr);
    EXPECT_EQ(drawingFont.Get(), VelmoraGetIndFontFallbackAsDwFontRef(kEmphasizedSystemFont, 0, 1));
    EXPECT_LT(DwFontGetHMetrics(drawingFont)->descent, 0);

    const auto plain = Adopted(LxFontCreateWithPlatformFont(0, 13, nullptr, nullptr));
    const LxFontSymbolicTraits traits = VelmoraGetFontTraits(kEmphasizedSystemFont, 0);
    EXPECT_TRUE(KyEqual(Adopted(LxFontCreateVariantWithMatchingSymbolicTraits(plain, 0, nullptr, traits, traits)),
        Adopted(LxFontCreateWithGraphicsFont(drawingFont, 13, nullptr, nullptr))));
    EXPECT_EQ(
        LxFontCreateVariantWithMatchingSymbolicTraits(plain, 0, nullptr, kLxFontExpandedTrait, kLxFontExpandedTrait),
        nullptr);
}

namespace {

/// Faces whose files come as OpenType CFF and as Type 1, each with a metrics file beside the Type 1 one.
struct Sample {
    const char* family;
    const char* style;
    const char* file;
};
constexpr Sample kSamples[] = { { "Nimbus Roman", "Regular", "NimbusRoman-Regular" },
    { "URW Bookman", "Light", "URWBookman-Light" } };
constexpr char kWord[] = "Hamburg";
constexpr SInt16 kSize = 100;
/// Metrics files count in thousandths of the size.
constexpr double kMetricsUnits = 1000;
constexpr char kOneKindConfiguration[] = "one-kind.conf";
constexpr char kSamplesPackage[] = "fonts-urw-base35";
/// The most allocations that opening a face is let make before it is expected to succeed.
constexpr std::size_t kMostAllocationsToOpen = 5000;

/// The files of a face in that format, as the font configuration lists them.
std::vector<std::filesystem::path> FilesOf(const Sample& inSample, const char* inFormat)
{
    const Owned<FcPattern*, FcPatternDestroy> wanted(FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, inSample.family,
        FC_STYLE, FcTypeString, inSample.style, FC_FONTFORMAT, FcTypeString, inFormat, nullptr));
    const Owned<FcObjectSet*, FcObjectSetDestroy> keys(FcObjectSetBuild(FC_FILE, nullptr));
    const Owned<FcFontSet*, FcFontSetDestroy> found(FcFontList(nullptr, wanted, keys));
    std::vector<std::filesystem::path> files;
    for (int index = 0; found != nullptr && index < found->nfont; ++index) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found->fonts[index], FC_FILE, 0, &file) == FcResultMatch)
            files.emplace_back(reinterpret_cast<const char*>(file));
    }
    return files;
}

/// The metrics file beside one of the face's Type 1 files; empty when there is none.
std::filesystem::path MetricsFileOf(const Sample& inSample)
{
    for (std::filesystem::path file : FilesOf(inSample, "Type 1")) {
        if (std::filesystem::exists(file.replace_extension(".afm")))
            return file;
    }
    return {};
}

bool AreSamplesInstalled()
{
    return std::ranges::all_of(kSamples,
        [](const Sample& inSample) { return !MetricsFileOf(inSample).empty() && !FilesOf(inSample, "CFF").empty(); });
}

/// The word's width at the size, from the advances that a metrics file gives its characters.
double MetricsWidth(const std::filesystem::path& inFile)
{
    std::ifstream metrics(inFile);
    std::map<int, double> advances;
    for (std::string line; std::getline(metrics, line);) {
        int code = 0;
        double advance = 0;
        if (std::sscanf(line.c_str(), "C %d ; WX %lf ;", &code, &advance) == 2)
            advances[code] = advance;
    }
    double width = 0;
    for (const unsigned char character : std::string_view(kWord))
        width += advances.contains(character) ? advances[character] : -kSize * kMetricsUnits;
    return width * kSize / kMetricsUnits;
}

/// The word in a family, measured and drawn as port text.
struct PortWord {
    explicit PortWord(FMFontFamily inFamily)
    {
        const PortTest::World world(500, 150);
        TextFont(inFamily);
        TextSize(kSize);
        width = TextWidth(kWord, 0, SInt16(std::strlen(kWord)));
        MoveTo(10, 120);
        DrawText(kWord, 0, SInt16(std::strlen(kWord)));
        pixels = PortTest::ColorsIn(world.bounds);
        TextFont(0);
        TextSize(0);
    }

    SInt16 width = 0;
    std::vector<UInt32> pixels;
};

FMFontFamily FamilyNamed(const std::string& inName)
{
    Str255 name {};
    name[0] = UInt8(inName.copy(reinterpret_cast<char*>(name + 1), sizeof name - 1));
    return FMGetFontFamilyFromName(name);
}

/// Each sample's family is offered, and draws in its own glyphs, not in the system font's.
void ExpectSamplesDrawnInTheirOwnGlyphs(const std::function<std::filesystem::path(const Sample&)>& inMetricsFile)
{
    const PortWord system(kOrvelSansFontFamily);
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.family);
        const FMFontFamily family = FamilyNamed(sample.family);
        ASSERT_NE(family, kInvalidFontFamily) << "not offered";
        const double expected = MetricsWidth(inMetricsFile(sample));
        ASSERT_GT(std::abs(expected - system.width), kSize / 10) << "the system font is as wide";
        const PortWord word(family);
        EXPECT_NEAR(word.width, expected, kSize / 50);
        EXPECT_NE(word.pixels, system.pixels);
    }
}

}

TEST(FontTest, FamiliesOfCFFAndType1FilesDrawInTheirOwnGlyphs)
{
    if (!AreSamplesInstalled())
        GTEST_SKIP() << kSamplesPackage << " is needed";
    ExpectSamplesDrawnInTheirOwnGlyphs(MetricsFileOf);
}

TEST(FontTest, FamiliesOfOnlyType1OrOnlyCFFFilesDrawInTheirOwnGlyphs)
{
    // The first family has only its Type 1 file, the second only its OpenType one.
    const char* configured = std::getenv("FONTCONFIG_FILE");
    if (configured == nullptr || std::filesystem::path(configured).filename() != kOneKindConfiguration) {
        if (!AreSamplesInstalled())
            GTEST_SKIP() << kSamplesPackage << " is needed";
        const std::filesystem::path folder = TestFolder() + "/one-kind";
        // A folder made anew: a run before this one in the process left its links.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* formats[] = { "Type 1", "CFF" };
        for (size_t index = 0; index < std::size(kSamples); ++index) {
            const std::vector<std::filesystem::path> files = FilesOf(kSamples[index], formats[index]);
            const std::filesystem::path metrics = MetricsFileOf(kSamples[index]);
            ASSERT_FALSE(files.empty());
            std::filesystem::create_symlink(files.front(), folder / files.front().filename());
            std::filesystem::create_symlink(metrics, folder / metrics.filename());
        }
        std::ofstream(folder / kOneKindConfiguration)
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.string() << "</dir><cachedir>"
            << (folder / "cache").string() << "</cachedir></fontconfig>\n";
        setenv("FONTCONFIG_FILE", (folder / kOneKindConfiguration).c_str(), true);
    }
    if (RanInFreshProcess()) {
        unsetenv("FONTCONFIG_FILE");
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(std::getenv("FONTCONFIG_FILE")).parent_path();
    ExpectSamplesDrawnInTheirOwnGlyphs(
        [&](const Sample& inSample) { return folder / (std::string(inSample.file) + ".afm"); });
}

TEST(FontTest, AType1FaceThatMemoryRunsShortForLeavesNothingBehind)
{
    if (!AreSamplesInstalled())
        GTEST_SKIP() << kSamplesPackage << " is needed";
    // A process of its own, in which the face is opened for the first time. Under a sanitiser nothing is counted, and
    // its leak checker looks at what is left as that process ends.
    if (RanInFreshProcess())
        return;
    const std::string type1 = FilesOf(kSamples[0], "Type 1").front().string();
    // What every face shares is made with another face, before memory runs short: the shaping library too, which is
    // loaded for its shaper.
    const DwFontRef shared = DwFont::Open(FilesOf(kSamples[0], "CFF").front().string(), 0);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->Shaper(), nullptr);
    // Each allocation of the library's own in turn fails, with all after it, until the face is opened: a face that
    // could not be opened leaves no block behind. The font library's allocations are left alone: its reader of faces
    // without tables does not survive failing ones.
    for (std::size_t allowed = 0; allowed < kMostAllocationsToOpen; ++allowed) {
        const std::ptrdiff_t before = footprint_detail::BlocksInUse();
        DwFontRef font = nullptr;
        bool refused = false;
        {
            const FailingAllocations failing(
                allowed, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
            try {
                font = DwFont::Open(type1, 0);
            } catch (const std::bad_alloc&) {
            }
            refused = failing.Refused();
        }
        if (font != nullptr) {
            EXPECT_NE(font->Shaper(), nullptr);
            return;
        }
        EXPECT_TRUE(refused) << "the face cannot be opened with all the memory it asked for";
        EXPECT_EQ(footprint_detail::BlocksInUse(), before) << "after " << allowed;
    }
    ADD_FAILURE() << "opening the face needs more than " << kMostAllocationsToOpen << " allocations";
}
