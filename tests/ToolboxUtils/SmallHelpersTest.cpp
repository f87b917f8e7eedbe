// The definition registry, descriptor helpers, translation answers, process helpers and the preferred language.

#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Data/DefinitionRegistry.h"
#include "ToolboxUtils/Data/DescriptorHelpers.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Data/InternationalSupport.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Collections.h>
#include <Platform/KyPreferences.h>
#include <Platform/Memory.h>
#include <Platform/OvEvents.h>
#include <Platform/Processes.h>
#include <Platform/Resources.h>
#include <Plexa/LanguageManager.h>
#include <Plexa/SearchWindow.h>
#include <Plexa/Translation.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string_view>

namespace {

// Checks small toolbox helpers through their return codes and out parameters, mostly with one
// round of calls per test. The tests share no fixture, but some change state outside themselves:
// language preferences, an environment variable, and files under the test folder. Out values often
// start with filler, so an answer that was not written shows up. Refused and null input is checked
// beside the good case, because callers tell these apart by exact code. Where a helper hands back
// an owned object, the test adopts it or disposes of it by hand.
void SomeDefinition() { }
void OtherDefinition() { }

// The two values differ only so that a record can disagree with the type passed beside it; the
// registry accepts the first in these tests.
constexpr UInt32 kProcedureSpec = 0;
constexpr UInt32 kOtherSpec = 1;

TEST(DefinitionRegistryTest, AnIdKeepsItsFirstDefinitionUntilItIsUnregistered)
{
    DefRegistryRef registry = nullptr;
    ASSERT_EQ(TBCreateDefinitionRegistry(&registry), noErr);
    const GenericDefSpec some { kProcedureSpec, { reinterpret_cast<ProcPtr>(SomeDefinition) } };
    const GenericDefSpec other { kProcedureSpec, { reinterpret_cast<ProcPtr>(OtherDefinition) } };
    // The procedure is valid here, so the refusal below can come only from the record's type
    // differing from the type argument.
    const GenericDefSpec wrongType { kOtherSpec, { reinterpret_cast<ProcPtr>(OtherDefinition) } };
    const GenericDefSpec noProcedure { kProcedureSpec, { nullptr } };

    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &some), noErr);
    // A second definition for a taken id is an error rather than a replacement; the lookup below
    // must still give the first procedure.
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &other), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 129, &wrongType), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 129, &noProcedure), paramErr);
    ProcPtr found = nullptr;
    EXPECT_TRUE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(SomeDefinition));
    // Neither refused registration may leave an entry behind, so 129 stays unknown.
    EXPECT_FALSE(TBFindStdDefSpec(registry, 129, &found));

    // A null spec takes the entry out, so the lookup that follows misses.
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, nullptr), noErr);
    EXPECT_FALSE(TBFindStdDefSpec(registry, 128, &found));
    // The id is already gone by now, and unregistering it again still succeeds. After that the id
    // is free for the definition that was refused above.
    EXPECT_EQ(TBUnregisterDefinition(registry, 128), noErr);
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, 128, &other), noErr);
    EXPECT_TRUE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(OtherDefinition));

    // A negative id is a key of its own.
    EXPECT_EQ(TBRegisterStdDefSpec(registry, kProcedureSpec, -128, &some), noErr);
    EXPECT_TRUE(TBFindStdDefSpec(registry, -128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(SomeDefinition));
    // Adding -128 must leave the entry of 128 as it was, so both are looked up again.
    EXPECT_TRUE(TBFindStdDefSpec(registry, 128, &found));
    EXPECT_EQ(found, reinterpret_cast<ProcPtr>(OtherDefinition));

    // The two calls report a missing registry differently: the general one blames the parameter,
    // the standard one answers memFullErr. A lookup without a registry is a plain miss.
    EXPECT_EQ(TBRegisterDefinition(nullptr, 1, &some, sizeof(some)), paramErr);
    EXPECT_EQ(TBRegisterStdDefSpec(nullptr, kProcedureSpec, 1, &some), memFullErr);
    EXPECT_FALSE(TBFindDefinition(nullptr, 1, &found));
    DisposeCollection(registry);
}

TEST(DescriptorTest, AFetchIsCutToItsBufferAndAClearedDescriptorIsNull)
{
    // The array has eleven bytes with its terminator; the descriptor is given ten, so the
    // terminator is not part of its data.
    constexpr char kTen[] = "0123456789";
    ScopedDesc desc;
    ASSERT_EQ(OvCreateDesc(typeChar, kTen, 10, &desc), noErr);
    char buffer[4] = {};
    DescType type = 0;
    Size actual = 0;
    EXPECT_EQ(OvFetchDescData(&desc, &type, buffer, sizeof(buffer), &actual), noErr);
    EXPECT_EQ(type, typeChar);
    // The size reported is what was copied, 4, and not the 10 bytes that the descriptor holds. A
    // cut fetch still returns noErr, so the code alone does not tell a caller that data is left
    // over.
    EXPECT_EQ(actual, 4);
    // The four bytes fill the buffer and leave no room for a terminator, hence the explicit
    // length.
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
    // The answer is a Pascal string: byte 0 holds the length, 8 for this word, and the text starts
    // at byte 1.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(kind + 1), kind[0]), "Document");
}

TEST(TranslationTest, AskingHowToOpenADocumentClearsBothAnswers)
{
    const FSSpec file {};
    // Both calls end in the same two out parameters, so wrapping them in one signature lets a
    // single set of checks serve both.
    const std::function<OSErr(DocOpenMethod*, FileTranslationSpec*)> questions[] = {
        [&](DocOpenMethod* outHow, FileTranslationSpec* outTranslation) {
            return CanDocBeOpened(&file, 0, 'ttxt', nullptr, false, outHow, outTranslation);
        },
        [&](DocOpenMethod* outHow, FileTranslationSpec* outTranslation) {
            return GetPathFromTranslationDialog(&file, &file, nullptr, outHow, outTranslation);
        },
    };
    for (const auto& ask : questions) {
        // The answers start with filler, so the zeros below show that the call wrote them. It does
        // so while returning noErr, which means a caller has to read the method and not just the
        // error.
        DocOpenMethod how = 7;
        FileTranslationSpec translation = { 'junk', &file, 'TEXT', 'PICT' };
        EXPECT_EQ(ask(&how, &translation), noErr);
        EXPECT_EQ(how, kDocCannotBeOpened);
        EXPECT_EQ(translation.componentSignature, 0u);
        EXPECT_EQ(translation.translationSystemInfo, nullptr);
        EXPECT_EQ(translation.sourceType, 0u);
        EXPECT_EQ(translation.destinationType, 0u);
    }
}

TEST(SearchWindowTest, WithoutTheServerNothingIsSent)
{
    EXPECT_EQ(PxSearchWindowShow(KYSTR("needle")), procNotFound);
    // Null text gets the same answer as real text, so the missing server is what is reported and
    // not the argument.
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
    // The type still matches and only the signature differs, so one matching code is not enough.
    EXPECT_EQ(PlexkitFindProcess(info.processType, 'none', &found), procNotFound);

    EXPECT_FALSE(PlexkitIsTillo());
    EXPECT_FALSE(IsNullOrEmpty(GetCurrentAppNameAsKyString()));
    EXPECT_EQ(CopyTheEntireProcessName(&self, nullptr), paramErr);

    // A new name comes from the process services.
    KyStringRef processName = nullptr;
    ASSERT_EQ(CopyTheEntireProcessName(&self, &processName), noErr);
    const auto adopted = Adopted(processName);
    // The name was already asked for above, so the helper is told of the change before it is asked
    // again and compared with the full process name.
    CurrentAppNameChanged();
    EXPECT_TRUE(KyEqual(GetCurrentAppNameAsKyString(), processName));
}

TEST(InternationalTest, TheFirstPreferredLanguageLeadsAndTablesAreKeptPastAMiss)
{
    // Writes the list for the current user across applications and hosts, so it outlasts the
    // lambda and each call replaces the list before it.
    const auto setLanguages = [](KyArrayRef inLanguages) {
        KyPreferencesSetValue(KYSTR("OrvelLanguages"), inLanguages, kKyPreferencesAnyApplication,
            kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    };
    setLanguages(MakeMutableArray());
    // An empty list has no first language, and the answer is null rather than a default.
    EXPECT_EQ(CopyPreferredLanguage(), nullptr);
    const auto languages = MakeMutableArray();
    KyArrayAppendValue(languages, KYSTR("fr"));
    KyArrayAppendValue(languages, KYSTR("en"));
    setLanguages(languages);
    EXPECT_EQ(ToStdString(Adopted(CopyPreferredLanguage())), "fr");

    const auto copy = [](const char* inKey) {
        return ToStdString(Adopted(PlexkitCopyPreferredLanguageString(MakeString(inKey), KYSTR("Toolbox"))));
    };
    // The table's text has a leading space that the key lacks. That tells a hit from a miss, which
    // gives back the key itself.
    EXPECT_EQ(copy("KB"), " KB");
    EXPECT_EQ(copy("NoSuchKey"), "NoSuchKey");
    // Asked again after the miss, since a failed lookup must not cost the table that was already
    // loaded.
    EXPECT_EQ(copy("KB"), " KB");
    EXPECT_EQ(PlexkitCopyPreferredLanguageString(KYSTR("KB"), nullptr), nullptr);
}

}

// A localisation that the core library does not know leaves the script and region to the language services.
TEST(InternationalTest, AnUnknownLocalisationTakesTheProcessScriptOfTheLanguageServices)
{
    // The body sets an environment variable that would stay set for every later test in this
    // process, so it runs in a process of its own.
    if (RanInFreshProcess())
        return;
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Unknown.app";
    std::filesystem::create_directories(folder / "Klingon.lang");
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Unknown</string></dict>";
    // The temporary stream creates an empty strings file and closes it at the end of the
    // statement.
    std::ofstream(folder / "Klingon.lang/Localizable.strings");
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    SInt32 language = 0;
    _KyBundleGetLanguageAndRegionCodes(&language, nullptr);
    // This is the precondition of the test: a negative code shows that the core library does not
    // know the localisation. Were it known, the fallback would not be reached.
    ASSERT_LT(language, 0);

    // The fillers differ from each other, so two calls that wrote nothing could not pass as equal.
    ScriptCode script = -1, expectedScript = -2;
    RegionCode region = -1, expectedRegion = -2;
    ASSERT_EQ(GetProcessScriptAndRegion(&script, &region), noErr);
    LNGGetProcessScript(nullptr, &expectedScript, &expectedRegion);
    EXPECT_EQ(script, expectedScript);
    EXPECT_EQ(region, expectedRegion);
    EXPECT_EQ(GetApplicationScript(), expectedScript);
}

TEST(InternationalTest, AnotherBundlesTextIsLookedUpEvenWhenTheLibrarysOwnIsGiven)
{
    const ReportLog log;
    EXPECT_EQ(ToStdString(Adopted(
                  PlexkitCopyPreferredLanguageStringFromBundle(PlexkitGetBundle(), KYSTR("KB"), KYSTR("Toolbox")))),
        " KB");
    // Naming the library's own bundle still finds the text, but leaves one report in the log.
    EXPECT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(ToStdString(Adopted(PlexkitCopyPreferredLanguageStringFromBundle(
                  PlexkitGetBundle(), KYSTR("NoSuchKey"), KYSTR("Toolbox")))),
        "NoSuchKey");
    EXPECT_EQ(PlexkitCopyPreferredLanguageStringFromBundle(PlexkitGetBundle(), KYSTR("KB"), nullptr), nullptr);
}

// A design file is taken from the user's localisation, else from the bundle itself.
TEST(InternationalTest, TheLibrarysDesignFilesAreFoundLocalisedOrInTheBundleAndAMissingOneIsNone)
{
    for (const auto& [name, found] :
        { std::pair("Toolbar", true), std::pair("MouseTracker", true), std::pair("NoSuchDesign", false) }) {
        const FwBrevRef brev = PlexkitLoadPreferredLanguageBrev(MakeString(name));
        EXPECT_EQ(brev != nullptr, found) << name;
        if (brev != nullptr)
            DisposeBrevReference(brev);
    }

    int calls = 0;
    // The lambda captures nothing and reaches the counter through the context pointer, so it can
    // be passed as a plain function.
    const auto count = [](KyURLRef, void* ioCalls) {
        ++*static_cast<int*>(ioCalls);
        return false;
    };
    ForEachPreferredLocalizationDo(PlexkitGetBundle(), KYSTR("Toolbox"), KYSTR("strings"), count, &calls);
    EXPECT_EQ(calls, 1) << "the library has one localisation of its table";
    calls = 0;
    ForEachPreferredLocalizationDo(PlexkitGetBundle(), KYSTR("NoSuchTable"), KYSTR("strings"), count, &calls);
    EXPECT_EQ(calls, 0);
}

TEST(FileHelperTest, ADraggedFileCarriesItsOwnTypeAndAFolderOrAVolumeTheSystemsCodes)
{
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Drafts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "note") << "text";
    // A lambda that returns a value cannot use ASSERT, so a failure is recorded and a zeroed ref
    // is returned.
    const auto refOf = [](const std::filesystem::path& inPath) {
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr) << inPath;
        return ref;
    };
    constexpr UInt16 kNoteFlags = 0x0800;
    const FSRef note = refOf(folder / "note");
    // Just the Finder information is selected when this is stored, so the other zeroed fields are
    // not applied to the file.
    FSCatalogInfo info {};
    info.fileInfo.fileType = 'TEXT';
    info.fileInfo.fileCreator = 'Edit';
    info.fileInfo.fileFlags = kNoteFlags;
    ASSERT_EQ(FSSetCatalogInfo(&note, kFSCatInfoFileInfo, &info), noErr);

    // The file answers with the codes stored above, while the folder and the root volume have none
    // of their own set here and get the system's.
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
    // The Pascal name's first byte is its length, 4 for "note".
    EXPECT_EQ(flavor.fileSpec.name[0], 4);

    // An open file names the same file again.
    SInt16 refNum = 0;
    ASSERT_EQ(FSpOpenDF(&flavor.fileSpec, fsRdPerm, &refNum), noErr);
    FSSpec opened {};
    EXPECT_EQ(GetFSSpecFromFileRefNum(refNum, &opened), noErr);
    EXPECT_TRUE(FSpEqual(&opened, &flavor.fileSpec));
    FSClose(refNum);
}

TEST(FileHelperTest, AFolderSearchWantsTypeAndCreatorBothAndAnEmptyFolderHasNoFile)
{
    const std::filesystem::path root = std::filesystem::path(TestFolder()) / "Search";
    std::filesystem::create_directories(root / "Empty");
    const auto make = [&](const char* inName, OSType inType, OSType inCreator) {
        std::ofstream(root / inName) << "x";
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((root / inName).c_str()), &ref, nullptr), noErr);
        FSCatalogInfo info {};
        info.fileInfo.fileType = inType;
        info.fileInfo.fileCreator = inCreator;
        EXPECT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFileInfo, &info), noErr);
    };
    // The first two files each match one of the two codes and come before the wanted one by name,
    // so a search that compared a single code could stop at the wrong file.
    make("a-other-creator", 'TEXT', 'Othr');
    make("b-other-type", 'PICT', 'Edit');
    make("c-wanted", 'TEXT', 'Edit');
    // The search takes a volume and a folder's node id instead of a path, so this looks both up.
    const auto folderOf = [&](const std::filesystem::path& inPath) {
        FSRef ref {};
        FSCatalogInfo info {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
        return std::pair { info.volume, static_cast<SInt32>(info.nodeID) };
    };

    const auto [volume, folder] = folderOf(root);
    FSSpec found {};
    ASSERT_EQ(FindFileInFolderByTypeAndCreator(volume, folder, 'TEXT', 'Edit', &found), noErr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(found.name + 1), found.name[0]), "c-wanted");
    EXPECT_EQ(found.parID, folder);
    EXPECT_EQ(FindFileInFolderByTypeAndCreator(volume, folder, 'TEXT', 'None', &found), fnfErr);
    const auto [emptyVolume, empty] = folderOf(root / "Empty");
    EXPECT_EQ(FindFileInFolderByTypeAndCreator(emptyVolume, empty, 'TEXT', 'Edit', &found), fnfErr);

    // Upper-casing starts past the length byte. Names that differ only in case count as the same
    // file, but the same name under another parent does not.
    FSSpec shouted = found;
    std::ranges::transform(shouted.name + 1, shouted.name + 1 + shouted.name[0], shouted.name + 1, ::toupper);
    EXPECT_TRUE(FSpEqual(&found, &shouted));
    ++shouted.parID;
    EXPECT_FALSE(FSpEqual(&found, &shouted));
}

TEST(StoredCollectionTest, IsFoundInOlderFilesOnlyWhenAskedAndDamagedBytesGiveNone)
{
    const Owned<Collection, DisposeCollection> original(NewCollection());
    constexpr SInt32 kValue = 42;
    AddCollectionItem(original, 'size', 1, sizeof(kValue), &kValue);
    // The handle starts empty and is resized by the flattening, so its size is read afterwards.
    const Owned<Handle, DisposeHandle> flat(NewHandle(0));
    ASSERT_EQ(FlattenCollectionToHdl(original, flat), noErr);
    const std::string damaged = "not a collection";
    // The first entry points straight into the handle's block, so the handle must stay alive and
    // unchanged until the file is written.
    const RMResourceEntry stored[] = {
        { 'tbdf', 5, nullptr, *flat, GetHandleSize(flat) },
        { 'tbdf', 6, nullptr, damaged.data(), static_cast<Size>(damaged.size()) },
    };
    const RMResourceEntry other[] = { { 'note', 1, nullptr, "x", 1 } };
    const auto open = [](const char* inName, std::span<const RMResourceEntry> inEntries) {
        const std::string path = std::string(TestFolder()) + "/" + inName;
        EXPECT_EQ(RMWriteResourceFile(path.c_str(), inEntries.data(), inEntries.size()), noErr);
        FSRef ref {};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        return FSOpenResFile(&ref, fsRdPerm);
    };
    // The order matters: the file opened last becomes the current one, which leaves the collection
    // in the file behind it.
    const ResFileRefNum older = open("stored", stored);
    const ResFileRefNum newer = open("other", other);

    // Without the flag the search stays in the current file, which has no such resource.
    EXPECT_EQ(TBGetStoredCollection('tbdf', 5, false), nullptr);
    const Owned<Collection, DisposeCollection> found(TBGetStoredCollection('tbdf', 5, true));
    ASSERT_NE(found, nullptr);
    SInt32 value = 0;
    EXPECT_EQ(GetCollectionItem(found, 'size', 1, nullptr, &value), noErr);
    EXPECT_EQ(value, kValue);
    // The resource exists but its 16 bytes are no flattened collection. The answer is the same
    // null as for id 7, which is in neither file.
    EXPECT_EQ(TBGetStoredCollection('tbdf', 6, true), nullptr);
    EXPECT_EQ(TBGetStoredCollection('tbdf', 7, true), nullptr);
    CloseResFile(newer);
    CloseResFile(older);
}
