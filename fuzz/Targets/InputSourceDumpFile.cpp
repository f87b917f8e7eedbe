// The input-source dump file as whatever left it in the shared folder wrote it: read back, and what comes back written
// and read again.

#include "FuzzTarget.h"

#include "InputSources/InputSourceCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

/// The dump file's folder, inside the scratch folder.
constexpr const char* kDumpFolder = "dump";
/// The size that comes before the data.
constexpr size_t kSizeBytes = sizeof(UInt32);

std::string DumpFolder()
{
    return ScratchFolder() + "/" + kDumpFolder;
}

/// The data that the file's own size says it holds, or none when it holds less than that.
std::optional<ByteSpan> ExpectedData(ByteSpan inFile)
{
    if (inFile.size() < kSizeBytes)
        return std::nullopt;
    UInt32 size = 0;
    std::memcpy(&size, inFile.data(), kSizeBytes);
    if (size > inFile.size() - kSizeBytes)
        return std::nullopt;
    return inFile.subspan(kSizeBytes, size);
}

bool SameBytes(const std::optional<std::vector<UInt8>>& inRead, const std::optional<ByteSpan>& inExpected)
{
    if (inRead.has_value() != inExpected.has_value())
        return false;
    return !inRead.has_value() || std::ranges::equal(*inRead, *inExpected);
}

void Run(ByteSpan inInput)
{
    WriteScratchFile(InputSourceDumpFilePath(kDumpFolder), inInput);
    const std::string folder = DumpFolder();
    const std::optional<std::vector<UInt8>> data = ReadInputSourceDumpFile(folder.c_str());
    if (!SameBytes(data, ExpectedData(inInput)))
        std::abort();
    if (!data.has_value())
        return;
    if (!WriteInputSourceDumpFile(*data, folder.c_str()) || ReadInputSourceDumpFile(folder.c_str()) != data)
        std::abort();
}

std::vector<UInt8> DumpOf(std::vector<UInt8> inData)
{
    const std::string folder = DumpFolder();
    std::filesystem::create_directories(folder);
    if (!WriteInputSourceDumpFile(inData, folder.c_str()))
        return {};
    return ReadScratchFile(InputSourceDumpFilePath(kDumpFolder));
}

std::vector<std::vector<UInt8>> Seeds()
{
    std::vector<UInt8> cut = DumpOf({ 'K', 'B', 'D', 'X', 0, 7, 0, 1 });
    cut.resize(cut.size() - 1);
    return { DumpOf({}), DumpOf({ 'K', 'B', 'D', 'X', 0, 7, 0, 1 }), cut };
}

}

PLEXA_FUZZ_TARGET(InputSourceDumpFile, Run, Seeds);
