// File references, specifications, aliases, folders and resource files.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/Timing.h"
#include "System/Fixtures.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// The buffer starts as an empty string, so a reference that yields no path gives an empty one,
// which matches no expected path.
fs::path PathOf(const FSRef& inRef)
{
    char path[1024] = "";
    FSRefMakePath(&inRef, reinterpret_cast<UInt8*>(path), sizeof path);
    return path;
}

// Unlike MakeFile, this makes no folders: the name has to lie in a folder that is already there.
FSRef MakeResourceFile(const std::string& inName, const std::vector<RMResourceEntry>& inEntries)
{
    EXPECT_EQ(RMWriteResourceFile(TestPath(inName).c_str(), inEntries.data(), inEntries.size()), noErr);
    return RefTo(TestPath(inName));
}

}

TEST(FileTest, ASpecificationLeadsBackToItsFileWhateverTheName)
{
    // Plain ASCII, a character of two bytes in UTF-8, and 200 letters: whatever form the name
    // takes inside the specification, it has to lead back to the same file.
    for (const std::string& name : { std::string("plain"), std::string("caf\xC3\xA9"), std::string(200, 'n') }) {
        const FSRef file = MakeFile("specs/" + name);
        FSSpec spec;
        FSRef parent;
        FSRef again;
        ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, &parent), noErr);
        ASSERT_EQ(FSpMakeFSRef(&spec, &again), noErr) << name;
        EXPECT_EQ(FSCompareFSRefs(&file, &again), noErr);
        EXPECT_EQ(FSCompareFSRefs(&file, &parent), errFSRefsDifferent);
        EXPECT_EQ(PathOf(parent), TestPath("specs"));
    }
}

TEST(FileTest, AVolumesRootHasTheRootParentAndNoFolderHasItsNumber)
{
    const FSRef root = RefTo("/");
    FSCatalogInfo info;
    FSSpec spec;
    // The root lies in no folder, so its parent is given as fsRtParID, a number that stands for no
    // real folder.
    ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoParentDirID | kFSCatInfoVolume, &info, nullptr, &spec, nullptr), noErr);
    EXPECT_EQ(info.parentDirID, UInt32 { fsRtParID });
    EXPECT_EQ(spec.parID, fsRtParID);
    FSRef again;
    ASSERT_EQ(FSpMakeFSRef(&spec, &again), noErr);
    EXPECT_EQ(FSCompareFSRefs(&root, &again), noErr);
    // Under that parent an empty name means the volume itself, while any other name, as below, is
    // not found.
    ASSERT_EQ(FSMakeFSSpec(info.volume, fsRtParID, Counted(""), &spec), noErr);
    EXPECT_EQ(spec.parID, fsRtParID);
    EXPECT_EQ(FSMakeFSSpec(info.volume, fsRtParID, Counted("elsewhere"), &spec), fnfErr);

    // A folder numbered fsRtParID would make a specification with that parent ambiguous, so
    // neither the root nor an ordinary folder may have it.
    for (const fs::path& folder : { fs::path("/"), fs::path(TestFolder()) }) {
        FSCatalogInfo folderInfo;
        const FSRef ref = RefTo(folder);
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &folderInfo, nullptr, nullptr, nullptr), noErr);
        EXPECT_NE(folderInfo.nodeID, UInt32 { fsRtParID }) << folder;
    }
}

// The first folder that a process names is numbered as any other, and only a volume's root has the root's number, by
// which its items name it and are found again.
TEST(FileTest, OnlyAVolumesRootHasTheRootFoldersNumber)
{
    const FSRef folder = RefTo(TestFolder());
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_NE(info.nodeID, UInt32 { fsRtDirID });

    const FSRef root = RefTo("/");
    ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(info.nodeID, UInt32 { fsRtDirID });

    // The first element of an absolute path is "/" itself, so the second is the topmost folder:
    // "tmp" for "/tmp/tests".
    const fs::path top = *std::next(fs::path(TestFolder()).begin());
    const FSRef topRef = RefTo(fs::path("/") / top);
    FSSpec spec;
    ASSERT_EQ(
        FSGetCatalogInfo(&topRef, kFSCatInfoParentDirID | kFSCatInfoVolume, &info, nullptr, &spec, nullptr), noErr);
    EXPECT_EQ(info.parentDirID, UInt32 { fsRtDirID });
    EXPECT_EQ(spec.parID, fsRtDirID);
    // The way back: the volume, the root's number and the name alone have to find the folder that
    // they were taken from.
    ASSERT_EQ(FSMakeFSSpec(info.volume, fsRtDirID, Counted(top.string()), &spec), noErr);
    FSRef again;
    ASSERT_EQ(FSpMakeFSRef(&spec, &again), noErr);
    EXPECT_EQ(FSCompareFSRefs(&topRef, &again), noErr);
}

TEST(FileTest, IsCreatedWrittenAndDeletedOnlyInsideItsFolder)
{
    const FSRef folder = RefTo(TestFolder());
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    FSSpec spec;
    // A name may not climb out of its folder: this is refused as a bad name, not looked up and
    // reported missing.
    EXPECT_EQ(FSMakeFSSpec(info.volume, info.nodeID, Counted("../escape"), &spec), bdNamErr);
    // The answer is fnfErr, but the specification is filled in all the same. FSpCreate needs it to
    // make the file.
    ASSERT_EQ(FSMakeFSSpec(info.volume, info.nodeID, Counted("log"), &spec), fnfErr);
    ASSERT_EQ(FSpCreate(&spec, 'test', 'TEXT', smSystemScript), noErr);
    EXPECT_EQ(FSpCreate(&spec, 'test', 'TEXT', smSystemScript), dupFNErr);

    SInt16 file = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &file), noErr);
    SInt32 count = 5;
    EXPECT_EQ(FSWrite(file, &count, "hello"), noErr);
    EXPECT_EQ(FSClose(file), noErr);
    // Closing gives the reference number up, so a second close finds no open file behind it.
    EXPECT_EQ(FSClose(file), rfNumErr);
    EXPECT_EQ(ContentsOf(TestPath("log")), "hello");
    EXPECT_EQ(FSpDelete(&spec), noErr);
    EXPECT_FALSE(fs::exists(TestPath("log")));
}

TEST(FileTest, AStandardFolderIsMadeOnRequestAndListedInBatches)
{
    FSRef folder;
    // Asked first without leave to create, while the folder is still missing; the next call makes
    // it.
    EXPECT_EQ(FSFindFolder(kUserDomain, kContextualMenuItemsFolderType, kDontCreateFolder, &folder), fnfErr);
    ASSERT_EQ(FSFindFolder(kUserDomain, kContextualMenuItemsFolderType, kCreateFolder, &folder), noErr);
    // Made out of order on purpose: the batches below are expected by name, "a" and "b" first and
    // then "c".
    for (const char* name : { "c", "a", "b" })
        MakeFile(PathOf(folder) / name);

    FSRef refs[2];
    FSCatalogBulkParam batch { .maximumItems = 2, .refs = refs };
    ASSERT_EQ(FSOpenIterator(&folder, kFSIterateFlat, &batch.iterator), noErr);
    EXPECT_EQ(PBGetCatalogInfoBulkSync(&batch), noErr);
    EXPECT_EQ(PathOf(refs[1]).filename(), "b");
    // The last batch answers errFSNoMoreItems and still hands over the one item left. A caller has
    // to use actualItems before it stops at the error.
    EXPECT_EQ(PBGetCatalogInfoBulkSync(&batch), errFSNoMoreItems);
    EXPECT_EQ(batch.actualItems, 1u);
    EXPECT_EQ(PathOf(refs[0]).filename(), "c");
    FSCloseIterator(batch.iterator);
}

TEST(AliasTest, FollowsItsFileAndSaysWhenItWasUpdated)
{
    const FSRef file = MakeFile("top/work/drafts/letter");
    fs::create_directory(TestPath("top/work/sent"));
    AliasHandle alias = nullptr;
    ASSERT_EQ(FSNewAlias(nullptr, &file, &alias), noErr);
    // Owns the same handle as alias, which stays in use below, and disposes of it at the end.
    const OwnedHandle owner(reinterpret_cast<Handle>(alias));

    fs::path present = TestPath("top/work/drafts/letter");
    FSRef found;
    Boolean changed = false;
    // The file is first renamed within its folder, then moved to another one.
    for (const char* name : { "top/work/drafts/renamed", "top/work/sent/moved" }) {
        fs::rename(present, TestPath(name));
        // The exchange hands back the old path, where another file is put, and moves present on to
        // the new one. The rename has to come first, or the impostor's text would overwrite the
        // letter itself. An alias that trusted the path alone would now find the impostor.
        MakeFile(std::exchange(present, TestPath(name)), "an impostor");
        ASSERT_EQ(FSResolveAlias(nullptr, alias, &found, &changed), noErr);
        EXPECT_EQ(PathOf(found), present);
        EXPECT_TRUE(changed);
        // The first resolution brought the alias up to date, so the second finds the same file
        // with nothing to change.
        EXPECT_EQ(FSResolveAlias(nullptr, alias, &found, &changed), noErr);
        EXPECT_FALSE(changed);
    }

    fs::remove(present);
    // Impostors still lie at both earlier paths, but neither is taken for the file that is gone.
    EXPECT_EQ(FSResolveAlias(nullptr, alias, &found, &changed), fnfErr);
    // An alias one byte short is refused as a bad parameter rather than looked up.
    SetHandleSize(owner, GetHandleSize(owner) - 1);
    EXPECT_EQ(FSResolveAlias(nullptr, alias, &found, &changed), paramErr);
}

TEST(ResourceTest, ASearchRunsFromTheCurrentFileToTheOlderOnes)
{
    const FSRef olderFile =
        MakeResourceFile("older", { { 'note', 1, "One", "old one", 7 }, { 'note', 2, "Two", "old two", 7 } });
    const FSRef newerFile = MakeResourceFile("newer", { { 'note', 1, nullptr, "new one", 7 } });
    const ResFileRefNum older = FSOpenResFile(&olderFile, fsRdPerm);
    // The file opened last becomes the current one, so its resource 1 hides the older file's.
    const ResFileRefNum newer = FSOpenResFile(&newerFile, fsRdPerm);
    EXPECT_EQ(TextOf(GetResource('note', 1)), "new one");
    EXPECT_EQ(TextOf(GetNamedResource('note', Counted("Two"))), "old two");
    // Get1Resource looks in the current file alone; resource 2 is in the older one.
    EXPECT_EQ(Get1Resource('note', 2), nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    // From here a search starts at the older file and never reaches the newer one. CountResources
    // still counts both open files, 2 + 1 = 3.
    UseResFile(older);
    EXPECT_EQ(TextOf(GetResource('note', 1)), "old one");
    EXPECT_EQ(CountResources('note'), 3);
    CloseResFile(older);
    CloseResFile(newer);
    // With both closed, the system file is the current one again.
    EXPECT_EQ(CurResFile(), kSystemResFile);
    EXPECT_EQ(GetResource('note', 1), nullptr);
}

TEST(ResourceTest, AHandleIsSharedUntilItIsDetachedOrDisposedOf)
{
    const FSRef file = MakeResourceFile("file", { { 'note', -5, "Name", "text", 4 } });
    const ResFileRefNum refNum = FSOpenResFile(&file, fsRdPerm);
    // With loading off, a resource comes back as a handle whose master pointer is null: its ID and
    // name can be asked for, but its bytes have not been read. The setting holds until it is
    // changed, so it is put back at once.
    SetResLoad(false);
    const Handle resource = GetIndResource('note', 1);
    SetResLoad(true);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(*resource, nullptr);
    ResID id = 0;
    Str255 name;
    GetResInfo(resource, &id, nullptr, name);
    EXPECT_EQ(id, -5);
    EXPECT_TRUE(EqualString(name, Counted("Name"), true, true));
    // The same handle as before, and this call, with loading on, reads the bytes that the last
    // check finds in it.
    EXPECT_EQ(GetResource('note', -5), resource);

    // Detaching makes the handle the caller's own. The file forgets it, and the next request makes
    // another.
    DetachResource(resource);
    const OwnedHandle detached(resource);
    EXPECT_NE(GetResource('note', -5), resource);
    // Even a handle disposed of directly, not through ReleaseResource, is forgotten by the file:
    // the next request reads the text afresh.
    DisposeHandle(GetResource('note', -5));
    EXPECT_EQ(TextOf(GetResource('note', -5)), "text");
    CloseResFile(refNum);
    // A detached handle is no resource any more, so the release is refused and the block keeps its
    // text.
    ReleaseResource(detached);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(TextOf(detached), "text");
}

TEST(ResourceTest, AnIndexLongerThanItsFirstReadingIsReadWhole)
{
    constexpr int kCount = 3000; // With their names, far more index than one reading of the front takes.
    std::vector<std::string> names, texts;
    std::vector<RMResourceEntry> entries;
    for (int id = 0; id < kCount; ++id) {
        names.push_back(std::string(60, 'n') + std::to_string(id));
        texts.push_back(id == 0 ? "" : "text " + std::to_string(id));
    }
    // The entries hold pointers into names and texts, so they are made only once both vectors are
    // complete: growing a vector moves its strings and would leave earlier pointers dangling.
    for (int id = 0; id < kCount; ++id)
        entries.push_back({ 'note', ResID(id), names[id].c_str(), texts[id].data(), Size(texts[id].size()) });
    const FSRef file = MakeResourceFile("long index", entries);
    MappedResourceFileRef opened = nullptr;
    ASSERT_EQ(RMOpenResourceFileRef(&file, 0, 0, &opened), noErr);
    for (const int id : { 1, kCount / 2, kCount - 1 }) {
        Size size = 0;
        const auto* bytes = static_cast<const char*>(RMGetResource(opened, 'note', ResID(id), &size, 0));
        EXPECT_EQ(std::string_view(bytes, size), texts[id]);
    }
    // Resource 0 is empty. It is told from a missing one by an address that is not null, a size of
    // 0 and no error; the -1 shows that the size was really written.
    Size size = -1;
    EXPECT_NE(RMGetResource(opened, 'note', 0, &size, 0), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(ResError(), noErr);
    Str255 name {};
    // Indexes count from 1, so kCount is the last resource, whose ID is kCount - 1.
    EXPECT_NE(RMGetIndexedResource(opened, 'note', kCount, nullptr, nullptr, name), nullptr);
    // The first byte of the name is its length and the characters follow, with no zero needed at
    // the end.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]), names.back());
    RMCloseResourceFile(opened);

    const ResFileRefNum refNum = FSOpenResFile(&file, fsRdPerm);
    EXPECT_EQ(TextOf(Get1Resource('note', kCount - 1)), texts.back());
    EXPECT_EQ(GetHandleSize(Get1Resource('note', 0)), 0);
    CloseResFile(refNum);
}

TEST(ResourceTest, ReadingAllOfATypeByIndexWalksItsResourcesOnce)
{
    // Nearly the most resources an index reaches. Walked from the first at each index, reading them all took
    // seconds; walked once, it takes a small part of one.
    constexpr int kCount = INT16_MAX - 1;
    constexpr double kMostSeconds = 1.0;
    std::vector<RMResourceEntry> entries;
    for (int id = 0; id < kCount; ++id)
        entries.push_back({ 'note', ResID(id), nullptr, "x", 1 });
    // A type after the long one: an index past the last 'note' must not run on into it.
    entries.push_back({ 'zzzz', 1, nullptr, "z", 1 });
    const FSRef olderFile = MakeResourceFile("older by index", { { 'note', -1, nullptr, "old", 3 } });
    const FSRef file = MakeResourceFile("by index", entries);
    const ResFileRefNum older = FSOpenResFile(&olderFile, fsRdPerm);
    const ResFileRefNum refNum = FSOpenResFile(&file, fsRdPerm);
    const auto idAt = [](Handle inResource) {
        // No resource here has this ID, so a null handle, which leaves it untouched, counts as out
        // of order.
        ResID id = INT16_MIN;
        GetResInfo(inResource, &id, nullptr, nullptr);
        return id;
    };
    int outOfOrder = 0;
    // Loading is off so that the time measured is that of finding the resources, not of reading
    // their bytes.
    SetResLoad(false);
    const double seconds = Quickest<1>([&] {
        for (int index = 1; index <= kCount; ++index)
            outOfOrder += idAt(Get1IndResource('note', SInt16(index))) != index - 1;
    });
    SetResLoad(true);
    EXPECT_LT(seconds, kMostSeconds);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(Get1IndResource('note', kCount + 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    // Get1IndResource stops at the current file, but GetIndResource counts on into the older one,
    // whose only 'note' follows the 32766 of this file.
    EXPECT_EQ(TextOf(GetIndResource('note', kCount + 1)), "old");
    // The indexes now jump back, from the older file to the end of this one and then near its
    // start. A place remembered from the last walk must not give a wrong answer.
    EXPECT_EQ(idAt(GetIndResource('note', kCount)), kCount - 1);
    EXPECT_EQ(idAt(GetIndResource('note', 2)), 1);

    // A change of current file must not be answered from a place remembered in the other, and
    // neither must the closing of that other below.
    UseResFile(older);
    EXPECT_EQ(idAt(Get1IndResource('note', 1)), -1);
    CloseResFile(refNum);
    EXPECT_EQ(TextOf(GetIndResource('note', 1)), "old");
    EXPECT_EQ(GetIndResource('note', 2), nullptr);
    CloseResFile(older);
}

TEST(ResourceTest, AFileIsReadOnRequestAndADamagedOneIsRefused)
{
    const FSRef file =
        MakeResourceFile("whole", { { 'zzzz', 1, "odd", "abc", 3 }, { 'aaaa', 2, nullptr, "defgh", 5 } });
    MappedResourceFileRef mapped = nullptr;
    ASSERT_EQ(RMOpenResourceFileRef(&file, 0, 0, &mapped), noErr);
    Size size = 0;
    const auto* bytes = static_cast<const char*>(RMGetResource(mapped, 'aaaa', 2, &size, 0));
    EXPECT_EQ(std::string_view(bytes, size), "defgh");
    // ID 1 exists only under 'zzzz': an ID counts within its own type.
    EXPECT_EQ(RMGetResource(mapped, 'aaaa', 1, nullptr, 0), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    Str255 name {};
    ResID id = 0;
    EXPECT_NE(RMGetIndexedResource(mapped, 'zzzz', 1, nullptr, &id, name), nullptr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]), "odd");
    EXPECT_EQ(id, 1);
    RMCloseResourceFile(mapped);

    const std::string whole = ContentsOf(TestPath("whole"));
    // Cut at every length from nothing to one byte short, the file has to be refused each time.
    for (size_t length = 0; length < whole.size(); ++length) {
        const FSRef cut = MakeFile("cut", whole.substr(0, length));
        EXPECT_EQ(RMOpenResourceFileRef(&cut, 0, 0, &mapped), mapReadErr) << length;
    }
    // Same length as the whole file, but with the four bytes from offset 4 set to 0xFF, so its
    // size alone does not give the damage away.
    const FSRef boastful = MakeFile("boastful", whole.substr(0, 4) + "\xFF\xFF\xFF\xFF" + whole.substr(8));
    EXPECT_EQ(FSOpenResFile(&boastful, fsRdPerm), kResFileNotOpened);
}

TEST(ResourceTest, AnOpenThatRunsOutOfMemoryAnswersNoFileAndTheShortage)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the sanitiser's C allocator cannot be made to fail";
    const FSRef file = MakeResourceFile("short", { { 'note', 1, "One", "one", 3 } });
    FSSpec spec;
    ASSERT_EQ(FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    FailingAllocations::LoadTheUnwinder();
    for (const bool bySpec : { false, true }) {
        SweepFailingAllocations("opening a resource file", 2000, [&](FailingRun& run) {
            ResFileRefNum refNum = kResFileNotOpened;
            // ResError is read inside the run, straight after the open, because later resource
            // calls set it anew.
            const OSErr error = run.During([&] {
                refNum = bySpec ? FSpOpenResFile(&spec, fsRdPerm) : FSOpenResFile(&file, fsRdPerm);
                return ResError();
            });
            // A shortage has to show both ways at once, with no file and memFullErr. An open that
            // succeeds has to deliver a file that can be read.
            if (refNum == kResFileNotOpened) {
                EXPECT_EQ(error, memFullErr) << run.Allowed();
                return;
            }
            ASSERT_NE(refNum, kSystemResFile) << "the system file answered at " << run.Allowed();
            EXPECT_EQ(error, noErr) << run.Allowed();
            EXPECT_EQ(TextOf(Get1Resource('note', 1)), "one") << run.Allowed();
            // Closed, so that each run opens the file anew.
            CloseResFile(refNum);
        });
    }
}

TEST(ResourceTest, TheCurrentFileThatMemoryIsTooShortToFindIsNoFileAndTheShortage)
{
    // The chain of files is made at its first use, once per process.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    bool refused = false;
    SweepFailingAllocations("finding the current resource file", 2000, [&](FailingRun& run) {
        ResFileRefNum current = kSystemResFile;
        const OSErr error = run.During([&] {
            current = CurResFile();
            return ResError();
        });
        // At least one run has to be refused memory. Otherwise the chain was already made and the
        // sweep has shown nothing.
        refused |= run.Refused();
        if (current == kResFileNotOpened) {
            EXPECT_EQ(error, memFullErr) << run.Allowed();
            return;
        }
        EXPECT_EQ(current, kSystemResFile) << run.Allowed();
        EXPECT_EQ(error, noErr) << run.Allowed();
        // A file is answered only once the chain is there, which the next answer then needs no memory for.
        bool needed = true;
        ResFileRefNum again = kResFileNotOpened;
        {
            // The block holds only the call and the reading of its result: the expectations after
            // it may need memory of their own.
            const FailingAllocations none;
            again = CurResFile();
            needed = none.Refused();
        }
        EXPECT_EQ(again, kSystemResFile) << run.Allowed();
        EXPECT_FALSE(needed) << "a file answered where memory ran short, at " << run.Allowed();
    });
    EXPECT_TRUE(refused) << "the chain of files was made before the sweep";
}

// The application's own resource file joins the chain when the chain is made: memory that runs short for it leaves
// no chain, and the next call, with memory back, makes it with the application's resources.
TEST(ResourceTest, TheApplicationsFileThatMemoryRanShortForWhenTheChainWasMadeJoinsItLater)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const fs::path bundle = TestPath("Resourced.app");
    fs::create_directories(bundle);
    // The array includes its closing zero, so the handle's bytes can be compared as a C string
    // below.
    constexpr char kData[] = "own";
    const RMResourceEntry entry { 'Ownr', 128, nullptr, kData, sizeof kData };
    // The resource file bears the running program's name inside the bundle, which has to be
    // complete before the variable names it and the main bundle is first asked for.
    ASSERT_EQ(RMWriteResourceFile((bundle / (std::string(program_invocation_short_name) + ".rsrc")).c_str(), &entry, 1),
        noErr);
    setenv("PLEXA_MAIN_BUNDLE", bundle.c_str(), true);
    // The bundle is found first, as the libraries that start an application find it.
    ASSERT_NE(KyBundleGetMainBundle(), nullptr);
    bool shortForTheChain = false;
    SweepFailingAllocations("making the chain of resource files", 2000, [&](FailingRun& run) {
        const ResFileRefNum current = run.During(CurResFile);
        shortForTheChain = shortForTheChain || current == kResFileNotOpened;
        // Without a chain there is nothing more to check in this run. Once a file is answered, the
        // application's resources have to be there: a chain made without them is the failure
        // looked for.
        if (current == kResFileNotOpened)
            return false;
        const Handle own = Get1Resource('Ownr', 128);
        EXPECT_NE(own, nullptr) << "after " << run.Allowed();
        EXPECT_NE(CurResFile(), kSystemResFile) << "after " << run.Allowed();
        if (own != nullptr) {
            EXPECT_EQ(std::string(*own), kData);
        }
        return true;
    });
    EXPECT_TRUE(shortForTheChain) << "the chain was made before the sweep";
}

TEST(FileTest, AnOpenFileIsReadFromItsMarkAndItsLengthSet)
{
    MakeFile("marks", "0123456789");
    FSSpec spec;
    const FSRef ref = RefTo(TestPath("marks"));
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    SInt16 file = 0;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &file), noErr);
    char buffer[16] = {};
    SInt32 count = 4;
    EXPECT_EQ(FSRead(file, &count, buffer), noErr);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Two bytes before the end of ten puts the mark at 8. The read of five then gets "89", sets
    // count to 2 and answers eofErr: a short read still delivers what there was.
    EXPECT_EQ(SetFPos(file, fsFromLEOF, -2), noErr);
    count = 5;
    EXPECT_EQ(FSRead(file, &count, buffer), eofErr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(SetFPos(file, fsFromStart, -1), posErr);
    // A place before the start is refused with posErr, and one past the end with eofErr. The mark
    // stands at the end, 10, after both.
    EXPECT_EQ(SetFPos(file, fsFromStart, 20), eofErr);
    SInt32 mark = 0;
    EXPECT_EQ(GetFPos(file, &mark), noErr);
    EXPECT_EQ(mark, 10);

    // A shorter length cuts the file and brings the mark back with it.
    EXPECT_EQ(SetEOF(file, 3), noErr);
    SInt32 length = 0;
    EXPECT_EQ(GetEOF(file, &length), noErr);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(GetFPos(file, &mark), noErr);
    EXPECT_EQ(mark, 3);
    // A negative length is refused and the file keeps its three bytes.
    EXPECT_EQ(SetEOF(file, -1), paramErr);
    EXPECT_EQ(FSClose(file), noErr);
    EXPECT_EQ(ContentsOf(TestPath("marks")), "012");
    EXPECT_EQ(GetEOF(file, &length), rfNumErr);
}

TEST(ResourceTest, ADataFileKeepsItsResourcesInAForkThatIsWrittenWhenAsked)
{
    // A folder made anew: the fork that a run before this one in the process wrote lies beside the file.
    std::filesystem::remove_all(TestPath("forked"));
    MakeFile("forked/document.txt", "plain text");
    FSSpec spec;
    const FSRef ref = RefTo(TestPath("forked/document.txt"));
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    // An ordinary file has no fork until one is created, even when it is opened for writing.
    EXPECT_EQ(FSpOpenResFile(&spec, fsRdWrPerm), kResFileNotOpened);
    EXPECT_EQ(ResError(), fnfErr);

    FSpCreateResFile(&spec, 'test', 'TEXT', smSystemScript);
    ASSERT_EQ(ResError(), noErr);
    // Making the fork leaves the document's own bytes as they were.
    EXPECT_EQ(ContentsOf(TestPath("forked/document.txt")), "plain text");
    const ResFileRefNum fork = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(fork, kResFileNotOpened);
    OwnedHandle added = HandleWith("styles");
    AddResource(added.Get(), 'styl', 128, nullptr);
    ASSERT_EQ(ResError(), noErr);
    // The type and ID are already taken, so this handle is refused and stays the test's own to
    // dispose of.
    const OwnedHandle other = HandleWith("again");
    AddResource(other.Get(), 'styl', 128, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    // Once added, the handle belongs to the resource file, so the owner lets go of it here;
    // otherwise it would be disposed of twice.
    WriteResource(added.Leak());
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(fork);

    const ResFileRefNum reading = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_NE(reading, kResFileNotOpened);
    Handle read = Get1Resource('styl', 128);
    EXPECT_EQ(TextOf(read), "styles");
    // The fork was opened for reading only, so a change cannot even be marked.
    ChangedResource(read);
    EXPECT_EQ(ResError(), wrPermErr);
    CloseResFile(reading);

    // A change to a resource read from the fork is kept when the file is closed.
    const ResFileRefNum changing = FSpOpenResFile(&spec, fsRdWrPerm);
    Handle changed = Get1Resource('styl', 128);
    // Cut to "st" and only marked as changed: with no WriteResource here, it is the closing that
    // has to write it.
    SetHandleSize(changed, 2);
    ChangedResource(changed);
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(changing);
    const ResFileRefNum again = FSpOpenResFile(&spec, fsRdPerm);
    EXPECT_EQ(TextOf(Get1Resource('styl', 128)), "st");
    CloseResFile(again);
}
