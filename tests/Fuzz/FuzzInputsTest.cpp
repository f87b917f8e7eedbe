// Every fuzz target fed its seeds and every input that once made it crash, so that the sanitizer builds of the tests
// keep the readers mended.

#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path kFuzzFolder = std::filesystem::path(PLEXA_SOURCE_DIR) / "fuzz";

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& inFolder)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(inFolder)) {
        for (const auto& entry : std::filesystem::directory_iterator(inFolder))
            inputs.push_back(entry.path());
    }
    std::ranges::sort(inputs);
    return inputs;
}

std::vector<UInt8> Contents(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const FuzzTarget& target : FuzzTargets())
        names.emplace_back(target.name);
    std::ranges::sort(names);
    return names;
}

const FuzzTarget& TargetNamed(std::string_view inName)
{
    return *std::ranges::find(FuzzTargets(), inName, &FuzzTarget::name);
}

class FuzzInputsTest : public testing::TestWithParam<std::string> { };

TEST_P(FuzzInputsTest, SeedsAndKeptCrashesAreReadSafely)
{
    const FuzzTarget& target = TargetNamed(GetParam());
    const auto seeds = InputsIn(kFuzzFolder / "corpus" / target.name);
    EXPECT_FALSE(seeds.empty()) << "no seeds for " << target.name;
    auto inputs = InputsIn(kFuzzFolder / "crashes" / target.name);
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        const std::vector<UInt8> bytes = Contents(input);
        target.run(ByteSpan(bytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputsTest, testing::ValuesIn(TargetNames()),
    [](const testing::TestParamInfo<std::string>& inInfo) { return inInfo.param; });

TEST(FuzzFoldersTest, EveryKeptInputBelongsToATarget)
{
    const std::vector<std::string> names = TargetNames();
    for (const char* kind : { "corpus", "crashes" }) {
        for (const auto& folder : InputsIn(kFuzzFolder / kind))
            EXPECT_TRUE(std::ranges::binary_search(names, folder.filename().string())) << folder;
    }
}

}
