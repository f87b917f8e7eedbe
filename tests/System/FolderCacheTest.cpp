// The folder cache: a component's data is built from what its folders hold, and a process whose folders are not
// those of the data's builder never takes that data for its own.

#include "Foundation/FailingAllocations.h"

#include <Platform/FolderCache.h>
#include <Platform/Platform.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr OSType kComponent = 'tstc';

/// Builds a block that holds the name of the first file found.
OSStatus NameTheFirstFile(
    void*, const IntlFCFileInfo* inInfo, UInt32 inCount, const IntlFCCachedData*, IntlFCCachedData* outData)
{
    if (inCount == 0)
        return kIntlFCInterrogatorFailed;
    UInt8 path[1024] {};
    if (!KyURLGetFileSystemRepresentation(inInfo[0].info.url, true, path, sizeof path))
        return kIntlFCInterrogatorFailed;
    const std::string name = fs::path(reinterpret_cast<const char*>(path)).filename();
    void* block = std::malloc(name.size());
    std::memcpy(block, name.data(), name.size());
    *outData = { block, UInt32(name.size()), nullptr };
    return noErr;
}

/// Builds a block that holds the number of files handed over.
OSStatus CountTheFiles(
    void*, const IntlFCFileInfo* inInfo, UInt32 inCount, const IntlFCCachedData*, IntlFCCachedData* outData)
{
    UInt32 files = 0;
    for (UInt32 index = 0; index < inCount; ++index)
        files += inInfo[index].info.url != nullptr ? 1 : 0;
    void* block = std::malloc(sizeof files);
    if (block == nullptr)
        return kIntlFCInterrogatorFailed;
    std::memcpy(block, &files, sizeof files);
    *outData = { block, UInt32(sizeof files), nullptr };
    return noErr;
}

class FolderCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        IntlFCComponentObject object = nullptr;
        ASSERT_EQ(IntlFCCreateNewComponentObject(kComponent, &object), noErr);
        const IntlFCFolderManagerAccessMethod folder { kUserDomain, kKeyboardLayoutsFolderType };
        IntlFCFileExtension extension { 9, "keylayout" };
        EXPECT_EQ(IntlFCAddSearchDirectory(kIntlFCFolderManagerAccess, &folder, object), noErr);
        EXPECT_EQ(IntlFCAddSearchCriteria(kIntlFCFileExtensionCriteria, &extension, object), noErr);
        EXPECT_EQ(IntlFCWriteComponentObject(object), noErr);
        IntlFCDisposeComponentObject(&object);
    }

    /// Makes the user's data lie in a folder of that name, whose layouts folder holds one file of the same name.
    static void UseDataFolder(const std::string& inName)
    {
        const fs::path data = fs::path(std::getenv("XDG_CACHE_HOME")).parent_path() / inName;
        const fs::path layouts = data / "Plexa/Keyboard Layouts";
        fs::create_directories(layouts);
        std::ofstream(layouts / (inName + ".keylayout")) << inName;
        setenv("XDG_DATA_HOME", data.c_str(), 1);
    }

    /// The data that an open with these options gives, as text; empty when it gives none.
    static std::string Open(UInt32 inOptions)
    {
        IntlFCCachedData* data = nullptr;
        if (IntlFCOpenComponentData(kComponent, NameTheFirstFile, nullptr, inOptions, &data) != noErr
            || data == nullptr)
            return {};
        const std::string text(static_cast<const char*>(data->data), data->size);
        IntlFCCloseComponentData(&data);
        return text;
    }
};

}

TEST_F(FolderCacheTest, DataBuiltFromOtherFoldersIsNeverTakenAsOnesOwn)
{
    // Two processes of one user share the cache but may watch other folders, as each has a layouts folder of its own
    // for the keyboard of its display.
    UseDataFolder("first");
    EXPECT_EQ(Open(kIntlFCBuildIfMissing), "first.keylayout");
    UseDataFolder("second");
    EXPECT_EQ(Open(kIntlFCBuildIfMissing), "second.keylayout");
    UseDataFolder("first");
    EXPECT_EQ(Open(kIntlFCBuildIfMissing), "first.keylayout");
    // Without leave to build, another's data is none.
    UseDataFolder("second");
    EXPECT_EQ(Open(0), "");
    EXPECT_EQ(Open(kIntlFCRebuildIfStale | kIntlFCBuildIfMissing), "second.keylayout");
}

TEST_F(FolderCacheTest, DataOfTheSameFoldersIsKeptUntilTheyChangeAndThenOnlyAsTheOptionsSay)
{
    // A folder of its own for each run: what an earlier run built stays in the cache, and its folder changed.
    static int sRuns = 0;
    const std::string name = "kept" + std::to_string(++sRuns);
    const std::string kept = name + ".keylayout";
    UseDataFolder(name);
    EXPECT_EQ(Open(kIntlFCBuildIfMissing), kept);
    EXPECT_EQ(Open(0), kept);
    const fs::path layouts = fs::path(std::getenv("XDG_DATA_HOME")) / "Plexa/Keyboard Layouts";
    fs::rename(layouts / kept, layouts / "again.keylayout");
    EXPECT_EQ(Open(kIntlFCBuildIfMissing), kept);
    EXPECT_EQ(Open(kIntlFCRebuildIfStale), "again.keylayout");
}

TEST_F(FolderCacheTest, DataIsBuiltFromEveryFileFoundOrNotAtAll)
{
    constexpr UInt32 kFiles = 3;
    constexpr std::size_t kMostAllocations = 2000;
    FailingAllocations::LoadTheUnwinder();
    UseDataFolder("counted");
    const fs::path layouts = fs::path(std::getenv("XDG_DATA_HOME")) / "Plexa/Keyboard Layouts";
    for (UInt32 file = 1; file < kFiles; ++file)
        std::ofstream(layouts / ("more" + std::to_string(file) + ".keylayout")) << file;
    // Each allocation in turn fails once while the data is built again: what is built and kept counts every file.
    SweepFailingAllocations(
        "a build", kMostAllocations,
        [&](FailingRun& inRun) {
            IntlFCCachedData* data = nullptr;
            const OSStatus status = inRun.During([&] {
                return IntlFCOpenComponentData(kComponent, CountTheFiles, nullptr, kIntlFCBuildIfMissing, &data);
            });
            if (status == noErr && data != nullptr) {
                UInt32 files = 0;
                ASSERT_EQ(data->size, sizeof files);
                std::memcpy(&files, data->data, sizeof files);
                EXPECT_EQ(files, kFiles) << "after " << inRun.Allowed();
                IntlFCCloseComponentData(&data);
            }
            // The next run builds again.
            IntlFCDeleteComponent(kComponent);
            SetUp();
        },
        FailingAllocations::Failures::kOne);
}
