// The definition registry, descriptor helpers, translation answers, process helpers and the preferred language.

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Collections.h>
#include <Platform/KyPreferences.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>
#include <Plexa/SearchWindow.h>
#include <Plexa/Translation.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

void SomeDefinition() { }
void OtherDefinition() { }

constexpr UInt32 kProcedureSpec = 0;
constexpr UInt32 kOtherSpec = 1;

TEST(DefinitionRegistryTest, AnIdKeepsItsFirstDefinitionUntilItIsUnregistered)
{
    DefRegistryRef registry = nullptr;
    ASSERT_EQ(TBCreateDefinitionRegistry(&registry), noErr);
    const GenericDefSpec some { kProcedureSpec, { reinterpret_cast<ProcPtr>(SomeDefinition) } };
    const GenericDefSpec other { kProcedureSpec, { reinterpret_cast<ProcPtr>(OtherDefinition) } };
    const GenericDefSpec wrongType { kOtherSpec, { reinterpret_cast<ProcPtr>(OtherDefinition) } };
    const GenericDefSpec noProcedure { kProcedureSpec, { nullptr } };

    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &some), noErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &other), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 129, &wrongType), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 129, &noProcedure), paramErr);
    ProcPtr found = nullptr;
    EXPECT_TRUE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(SomeDefinition));
    EXPECT_FALSE(TBFindStdDefSpec(registry, 129, &found));

    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, nullptr), noErr);
    EXPECT_FALSE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(TBUnregisterDefinition(registry, 128), noErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &other), noErr);
    EXPECT_TRUE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(OtherDefinition));

    EXPECT_EQ(TBRegisterDefinition(nullptr, 1, &some, sizeof(some)), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(nullptr, kProcedureSpec, 1, &some), memFullErr);
    EXPECT_FALSE(TBFindDefinition(nullptr, 1, &found));
    DisposeCollection(registry);
}

TEST(DescriptorTest, AFetchIsCutToItsBufferAndAClearedDescriptorIsNull)
{
    constexpr char kTen[] = "0123456789";
    ScopedDesc desc;
    ASSERT_EQ(OvCreateDesc(typeChar, kTen, 10, &desc), noErr);
    char buffer[4] = {};
    DescType type = 0;
    Size actual = 0;
    EXPECT_EQ(OvFetchDescData(&desc, &type, buffer, sizeof(buffer), &actual), noErr);
    EXPECT_EQ(type, typeChar);
    EXPECT_EQ(actual, 4);
    EXPECT_EQ(std::string_view(buffer, 4), "0123");

    EXPECT_FALSE(OvDescIsNull(&desc));
    EXPECT_EQ(OvClearDesc(&desc), noErr);
    EXPECT_TRUE(OvDescIsNull(&desc));
}

TEST(TranslationTest, NothingTranslatesAndEveryFileIsADocument)
{
    const FSSpec file {};
    EXPECT_EQ(TranslateFile(&file, &file, nullptr), paramErr);
    Str63 kind = {};
    EXPECT_EQ(GetDocumentKindString(0, 'TEXT', 'ttxt', kind), noErr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(kind + 1), kind[0]), "Document");
}

TEST(SearchWindowTest, WithoutTheServerNothingIsSent)
{
    EXPECT_EQ(PxSearchWindowShow(KYSTR("needle")), procNotFound);
    EXPECT_EQ(PxSearchWindowShow(nullptr), procNotFound);
}

TEST(ProcessHelperTest, TheCurrentProcessIsFoundByItsTypeAndSignature)
{
    ProcessSerialNumber self { 0, kCurrentProcess };
    ProcessInfoRec info = { sizeof(info) };
    ASSERT_EQ(GetProcessInformation(&self, &info), noErr);
    ProcessSerialNumber found {};
    EXPECT_EQ(PlexkitFindProcess(info.processType, info.processSignature, &found), noErr);
    EXPECT_TRUE(PlexkitIsCurrentProcess(&found));
    EXPECT_EQ(PlexkitFindProcess(info.processType, 'none', &found), procNotFound);

    EXPECT_FALSE(PlexkitIsTillo());
    EXPECT_FALSE(IsNullOrEmpty(GetCurrentAppNameAsKyString()));
    EXPECT_EQ(CopyTheEntireProcessName(&self, nullptr), paramErr);
}

TEST(InternationalTest, TheFirstPreferredLanguageLeadsAndTablesAreKeptPastAMiss)
{
    const auto setLanguages = [](KyArrayRef inLanguages) {
        KyPreferencesSetValue(KYSTR("OrvelLanguages"), inLanguages, kKyPreferencesAnyApplication,
            kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    };
    setLanguages(MakeMutableArray());
    EXPECT_EQ(CopyPreferredLanguage(), nullptr);
    const auto languages = MakeMutableArray();
    KyArrayAppendValue(languages, KYSTR("fr"));
    KyArrayAppendValue(languages, KYSTR("en"));
    setLanguages(languages);
    EXPECT_EQ(ToStdString(Adopted(CopyPreferredLanguage())), "fr");

    const auto copy = [](const char* inKey) {
        return ToStdString(Adopted(PlexkitCopyPreferredLanguageString(MakeString(inKey), KYSTR("Toolbox"))));
    };
    EXPECT_EQ(copy("KB"), " KB");
    EXPECT_EQ(copy("NoSuchKey"), "NoSuchKey");
    EXPECT_EQ(copy("KB"), " KB");
    EXPECT_EQ(PlexkitCopyPreferredLanguageString(KYSTR("KB"), nullptr), nullptr);
}

}

TEST(FileHelperTest, ADraggedFileCarriesItsOwnTypeAndAFolderOrAVolumeTheSystemsCodes)
{
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Drafts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "note") << "text";
    const auto refOf = [](const std::filesystem::path& inPath) {
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr) << inPath;
        return ref;
    };
    constexpr UInt16 kNoteFlags = 0x0800;
    const FSRef note = refOf(folder / "note");
    FSCatalogInfo info {};
    info.fileInfo.fileType = 'TEXT';
    info.fileInfo.fileCreator = 'Edit';
    info.fileInfo.fileFlags = kNoteFlags;
    ASSERT_EQ(FSSetCatalogInfo(&note, kFSCatInfoFileInfo, &info), noErr);

    const struct {
        FSRef ref;
        OSType type;
        OSType creator;
    } cases[] = {
        { note, 'TEXT', 'Edit' },
        { refOf(folder), 'fold', 'KIVS' },
        { refOf("/"), 'disk', 'KIVS' },
    };
    for (const auto& [ref, type, creator] : cases) {
        FileFlavor flavor {};
        ASSERT_EQ(BuildDragFileFlavor(&ref, &flavor), noErr);
        EXPECT_EQ(flavor.fileType, type) << FourCharText(type).chars;
        EXPECT_EQ(flavor.fileCreator, creator) << FourCharText(type).chars;
    }
    FileFlavor flavor {};
    ASSERT_EQ(BuildDragFileFlavor(&note, &flavor), noErr);
    EXPECT_EQ(flavor.fdFlags, kNoteFlags);
    EXPECT_EQ(flavor.fileSpec.name[0], 4);
}
