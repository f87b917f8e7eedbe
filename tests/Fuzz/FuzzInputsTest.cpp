// Every fuzz target fed its seeds and every input that once made it crash, so that the sanitizer builds of the tests
// keep the readers mended.

#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The inputs lie in a folder for each target under corpus and crashes, and the dictionaries lie
// together in one folder. The folder names must match the targets' names exactly, since the paths
// are built from them.
const std::filesystem::path kFuzzFolder = std::filesystem::path(PLEXA_SOURCE_DIR) / "fuzz";

// A folder that does not exist gives an empty list instead of an exception, so a target without
// kept crashes needs no empty folder.
std::vector<std::filesystem::path> InputsIn(const std::filesystem::path& inFolder)
{
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(inFolder)) {
        for (const auto& entry : std::filesystem::directory_iterator(inFolder))
            inputs.push_back(entry.path());
    }
    // The directory iterator gives entries in no stated order; sorting makes every run take the
    // inputs in the same order.
    std::ranges::sort(inputs);
    return inputs;
}

// A file that cannot be opened reads as empty, because its stream is at its end from the start.
std::vector<UInt8> Contents(const std::filesystem::path& inPath)
{
    std::ifstream file(inPath, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// The names are sorted because the folder test searches them with a binary search.
std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const FuzzTarget& target : FuzzTargets())
        names.emplace_back(target.name);
    std::ranges::sort(names);
    return names;
}

// The result of the search is dereferenced at once, so the name must be that of a target. The
// callers' names come from TargetNames.
const FuzzTarget& TargetNamed(std::string_view inName)
{
    return *std::ranges::find(FuzzTargets(), inName, &FuzzTarget::name);
}

/// Whether the fuzzer can read a line of a dictionary: a comment, or a quoted entry, perhaps named, in which a
/// backslash escapes a backslash, a quote or two hexadecimal digits after an x.
bool IsDictionaryLine(std::string_view inLine)
{
    if (inLine.empty() || inLine.starts_with('#'))
        return true;
    const size_t open = inLine.find('"');
    // A lone quote would be both the opening and the closing one; with the quote at 0 and a size
    // of 1, the size test refuses it.
    if (open == inLine.npos || inLine.size() < open + 2 || !inLine.ends_with('"'))
        return false;
    // For name="ab" the quote is at 5 and the size is 9, so the entry is the 9 - 5 - 2 = 2
    // characters from 6 on, ab.
    const std::string_view entry = inLine.substr(open + 1, inLine.size() - open - 2);
    for (size_t index = 0; index < entry.size(); ++index) {
        if (entry[index] != '\\')
            continue;
        // A backslash at the very end has nothing to escape; the null character stands in for it
        // and falls through to the refusal.
        const char escaped = index + 1 < entry.size() ? entry[index + 1] : '\0';
        if (escaped == 'x') {
            // The length test comes first, so that neither digit is read past the end of the
            // entry.
            const bool isByte = index + 3 < entry.size() && std::isxdigit(static_cast<unsigned char>(entry[index + 2]))
                && std::isxdigit(static_cast<unsigned char>(entry[index + 3]));
            if (!isByte)
                return false;
            // The loop adds one more: an escape at 0 such as \x41 moves the index to 3 and then to
            // 4.
            index += 3;
        } else if (escaped == '\\' || escaped == '"') {
            // Stepping over the second character keeps the latter half of a doubled backslash from
            // starting another escape.
            ++index;
        } else {
            return false;
        }
    }
    return true;
}

class FuzzInputsTest : public testing::TestWithParam<std::string> { };

// Nothing is expected of what a reader returns; a bad read shows itself by ending the process.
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

TEST_P(FuzzInputsTest, TheDictionaryCanBeRead)
{
    const std::filesystem::path folder = kFuzzFolder / "dictionaries";
    std::vector<std::filesystem::path> files { folder / "Common.dict", folder / (GetParam() + ".dict") };
    // The list grows while it is walked, and growth may move its elements, so the loop goes by
    // index and asks for the size each time.
    for (size_t index = 0; index < files.size(); ++index) {
        SCOPED_TRACE(files[index].string());
        ASSERT_TRUE(std::filesystem::is_regular_file(files[index]));
        const std::vector<UInt8> bytes = Contents(files[index]);
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        for (std::string line; std::getline(lines, line);) {
            constexpr std::string_view kInclude = "#include ";
            // The included file joins the end of the list. The line itself then passes the check
            // below as a comment, since it starts with a number sign.
            if (line.starts_with(kInclude))
                files.push_back(folder / line.substr(kInclude.size()));
            EXPECT_TRUE(IsDictionaryLine(line)) << line;
        }
    }
}

// The target's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputsTest, testing::ValuesIn(TargetNames()),
    [](const testing::TestParamInfo<std::string>& inInfo) { return inInfo.param; });

// A folder left behind by a renamed target would otherwise go unnoticed, because the tests above
// open only the folders of existing targets.
TEST(FuzzFoldersTest, EveryKeptInputBelongsToATarget)
{
    const std::vector<std::string> names = TargetNames();
    for (const char* kind : { "corpus", "crashes" }) {
        for (const auto& folder : InputsIn(kFuzzFolder / kind))
            EXPECT_TRUE(std::ranges::binary_search(names, folder.filename().string())) << folder;
    }
}

}
